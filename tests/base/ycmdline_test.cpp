/*
 * Checks how a command line is split into a program name and arguments, and how options and plain
 * arguments are then looked up among them. Text comes in through the constructor, through Split on
 * an object built from a null pointer, or from the process itself when no argument is given.
 * Argument 0 is the program name and is not counted, so valid indices run from 0 to Count()
 * inclusive.
 */
#include "base/ycmdline.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ysystem.h"
#include "ytempdir_testing.h"

namespace {

std::vector<std::wstring> Args(const YCommandLine& cl)
{
    // The loop includes Count() itself, so even an empty command line yields one entry, the empty
    // argument 0.
    std::vector<std::wstring> args;
    for (int32_t i = 0; i <= cl.Count(); ++i)
        args.push_back(YTestWide(cl.GetArg(i)));
    return args;
}

}  // namespace

TEST(YCommandLine, SplitsAtBlanksOutsideQuotes)
{
    const struct {
        const wchar_t* text;
        int32_t count;
        std::vector<std::wstring> args;  // 0..count
    } cases[] = {
        {L"prog.exe -L:eng file.doz", 2, {L"prog.exe", L"-L:eng", L"file.doz"}},
        {L"  prog  \"my file.doz\"  x", 2, {L"prog", L"my file.doz", L"x"}},
        {L"\"C:\\Program Files\\v.exe\"", 0, {L"C:\\Program Files\\v.exe"}},
        {L"prog", 0, {L"prog"}},
        {L"   ", 0, {L""}},  // blanks alone: no arguments, never a count below 0
        {L"", 0, {L""}},
    };
    for (const auto& c : cases) {
        YCommandLine cl(nullptr);
        EXPECT_EQ(cl.Split(YTestStr(c.text)), c.count) << c.text;
        EXPECT_EQ(cl.Count(), c.count) << c.text;
        EXPECT_EQ(Args(cl), c.args) << c.text;
        // An index on either side of the range gives an empty string, so callers can ask without
        // checking Count() first.
        EXPECT_EQ(cl.GetArg(-1).CharCount(), 0);
        EXPECT_EQ(cl.GetArg(c.count + 1).CharCount(), 0);
    }
}

TEST(YCommandLine, OptionsAreAMinusAndOneLetterWithOrWithoutAColon)
{
    // The value is what follows the letter, less one colon if there is one, and the first match
    // wins: "-La -Lb" gives "a". In "--L" the character after the minus is another minus, so the
    // letter does not match.
    const struct {
        const wchar_t* text;
        char letter;
        bool found;
        const wchar_t* value;
    } cases[] = {
        {L"prog.exe -L:eng file.doz", 'L', true, L"eng"},
        {L"prog.exe -l:eng file.doz", 'L', false, L""},  // case counts
        {L"prog.exe -Ljpn", 'L', true, L"jpn"},
        {L"prog.exe -L", 'L', true, L""},
        {L"prog.exe -L:", 'L', true, L""},
        {L"prog.exe -La -Lb", 'L', true, L"a"},
        {L"-L:eng prog.exe", 'L', false, L""},  // the program name is no option
        {L"prog.exe L:eng --L", 'L', false, L""},
        {L"prog.exe \"-L:a b\"", 'L', true, L"a b"},
    };
    for (const auto& c : cases) {
        YCommandLine cl(c.text);
        // The old text must be gone even when the option is not found, so a caller never reads a
        // left-over value.
        YStr value("stale");
        EXPECT_EQ(cl.FindOption(c.letter, value), c.found) << c.text;
        EXPECT_EQ(YTestWide(value), c.value) << c.text;
    }
}

TEST(YCommandLine, PlainArgumentsSkipOptionsAndEmptyOnes)
{
    // Plain arguments are numbered from 1 after skipping: "first.doz" is argument 3 but plain
    // argument 1, and "second.doz" is argument 5 but plain argument 2.
    YCommandLine cl(L"prog.exe -L:eng \"\" first.doz -x second.doz");
    YStr text;
    ASSERT_TRUE(cl.GetPlainArg(1, text));
    EXPECT_EQ(YTestWide(text), L"first.doz");
    ASSERT_TRUE(cl.GetPlainArg(2, text));
    EXPECT_EQ(YTestWide(text), L"second.doz");
    EXPECT_FALSE(cl.GetPlainArg(3, text));
    EXPECT_EQ(text.CharCount(), 0);
    EXPECT_FALSE(cl.GetPlainArg(0, text));
}

TEST(YCommandLine, APathOutsideTheCodePageSurvives)
{
    // Greek and Japanese are both outside code page 1252: the wide command line keeps them.
    YwScopedCodePage cp1252(1252);
    const std::wstring chart = L"C:\\Charts\\\u03C8\u65E5\u672C \u00E9.doz";
    // The chart path contains a blank, so it needs its quotes to arrive as one argument.
    YCommandLine cl((L"\"C:\\Prog\\v.exe\" \"" + chart + L"\" -L:eng").c_str());
    YStr path;
    ASSERT_TRUE(cl.GetPlainArg(1, path));
    EXPECT_EQ(YTestWide(path), chart);
}

TEST(YCommandLine, ReadsTheProcesssOwnCommandLine)
{
    YCommandLine cl;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    ASSERT_NE(argv, nullptr);
    ASSERT_GE(argc, 1);
    // The strings are copied before LocalFree, which releases the pointer array and the texts
    // together.
    std::vector<std::wstring> expected(argv, argv + argc);
    LocalFree(argv);
    // argc counts the program name and Count() does not, hence the difference of one.
    EXPECT_EQ(cl.Count(), argc - 1);
    EXPECT_EQ(Args(cl), expected);
}

TEST(YCommandLine, WithoutACommandLineItStaysEmpty)
{
    // A null pointer differs from no argument at all: it means no text, and the process's own
    // command line is not read instead.
    YCommandLine cl(nullptr);
    EXPECT_EQ(cl.Count(), 0);
    EXPECT_EQ(cl.GetArg(0).CharCount(), 0);
    YStr value;
    EXPECT_FALSE(cl.FindOption('L', value));
}
