/*
 * Checks the base library's error log, interface language, cycle timer and byte-string helpers on
 * Windows. The log tests write a real file beside the running program and read it back, and one
 * repeats that check in a child process started from a copy in another folder. The language and
 * timer tests change settings that outlive a single call, so they set the state they need first.
 * The calibration test swaps in a scripted counter, so its results don't depend on the machine's
 * speed.
 */
#include "base/ylog.h"

#include "base/ystr.h"
#include "base/ysystem.h"
#include "base/yuilang.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadWholeFile(const std::wstring& path)
{
    // Binary mode keeps the \r\n pairs that the log tests search for. A file that can't be opened
    // yields an empty string, so a missing log shows up as a failed search.
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::wstring ProgramPath()
{
    wchar_t buffer[4096];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    return std::wstring(buffer, n);
}

}  // namespace

TEST(YwLogError, AppendsOneLineBesideTheProgramAndCounts)
{
    EXPECT_EQ(YwProgramFileName(), ProgramPath());
    std::wstring expected = ProgramPath() + L".log";
    EXPECT_EQ(std::wstring(YwLogPath()), expected);

    // The counter may already hold errors from earlier tests in this process, so the check is on
    // the difference.
    uint32_t before = YErrorCheck();
    // A code of this process's own so that parallel test processes cannot be confused with it.
    int32_t code = 100000 + static_cast<int32_t>(GetCurrentProcessId() % 100000);
    YwLogError(code, "ylog_source.cpp", 60);
    YwLogError(code, nullptr, 61);
    EXPECT_EQ(YErrorCheck(), before + 2);

    std::string log = ReadWholeFile(expected);
    std::string c = std::to_string(code);
    EXPECT_NE(log.find("ERR:" + c + ":ylog_source.cpp:60\r\nERR:" + c + ":??:61\r\n"), std::string::npos)
        << log;
}

TEST(YwLogError, UnwritableLogStillCounts)
{
    // A folder with the log's name makes the file impossible to open.
    std::wstring path = YwLogPath();
    // CreateDirectoryW fails if a file of that name exists, so a log left by an earlier test has
    // to go first. The result is ignored because there may be no such file.
    DeleteFileW(path.c_str());
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    uint32_t before = YErrorCheck();
    YwLogError(129, "yapp", 60);
    EXPECT_EQ(YErrorCheck(), before + 1);
    // While the folder stands, no later test in this process could write its log.
    RemoveDirectoryW(path.c_str());
}

TEST(YwLogError, ProgramInAFolderOutsideTheCodePageStillLogs)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Katakana, an accented Latin letter and a Cyrillic letter share one name, and the process id
    // keeps parallel runs apart.
    std::wstring folder = std::wstring(temp) + L"ywlog \x30ed\x30b0 \x00e9\x0434 " +
                          std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // A long program name as well: the log path has no fixed size.
    std::wstring exe = folder + L"\\" + std::wstring(150, L'x') + L".exe";
    ASSERT_TRUE(CopyFileW(ProgramPath().c_str(), exe.c_str(), FALSE));

    // The filter limits the child to the plain logging test. Without it the child would run this
    // test too and start further copies of itself.
    std::wstring cmd = L"\"" + exe + L"\" --gtest_filter=YwLogError.AppendsOneLineBesideTheProgramAndCounts";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write to its command line, so it gets the string's own buffer and not a
    // constant.
    ASSERT_TRUE(CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    // Starts as a failure, so an exit code that can't be read doesn't pass for success.
    DWORD rc = 1;
    GetExitCodeProcess(pi.hProcess, &rc);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(rc, 0u);

    std::string log = ReadWholeFile(exe + L".log");
    EXPECT_NE(log.find(":ylog_source.cpp:60\r\n"), std::string::npos);

    // The order matters: the program file can be deleted once the child has ended, and
    // RemoveDirectoryW takes only an empty folder.
    DeleteFileW((exe + L".log").c_str());
    DeleteFileW(exe.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(YwUILanguage, FollowsTheCodePageUntilSet)
{
    struct Case {
        uint32_t codePage;
        uint32_t language;
        int32_t ui;
    } cases[] = {
        {1252, kYwBytesOther, YW_UI_ENGLISH},  {932, kYwBytesShiftJis, YW_UI_JAPANESE},
        {949, kYwBytesKorean, YW_UI_ENGLISH},  {936, kYwBytesSimplifiedChinese, YW_UI_ENGLISH},
        {950, kYwBytesTraditionalChinese, YW_UI_ENGLISH}, {1251, kYwBytesOther, YW_UI_ENGLISH},
    };
    for (const Case& c : cases) {
        YwScopedCodePage cp(c.codePage);
        // Zero drops an explicit choice, so the code page decides again.
        YwSetUILanguage(0);
        EXPECT_EQ(YwLanguageFromCodePage(), c.language) << c.codePage;
        EXPECT_EQ(YwGetUILanguage(), c.ui) << c.codePage;
    }
    // Under 932 the automatic choice is Japanese, so the English result below can come only from
    // the explicit setting.
    YwScopedCodePage cp(932);
    YwSetUILanguage(0);
    EXPECT_EQ(YwGetUILanguage(), YW_UI_JAPANESE);
    YwSetUILanguage(YW_UI_ENGLISH);
    EXPECT_EQ(YwGetUILanguage(), YW_UI_ENGLISH);
}

// The program's own Japanese texts are one Shift-JIS run whatever the system's code page: a
// kanji left in the generic CJK tag has no font that draws it.
TEST(YwUIText, JapaneseTextsTakeTheJapaneseTagOnEveryCodePage)
{
    const wchar_t text[] = L"A \u51FA\u6765\u4E0A\u304C\u308A\u30B5\u30A4\u30BA \u5168 3 \u8272";
    char sjis[64] = {};
    // A length of -1 makes the count include the terminator, which is taken off here. A failed
    // conversion returns 0 and becomes -1, which the next check catches.
    const int n = WideCharToMultiByte(932, 0, text, -1, sjis, sizeof sjis, nullptr, nullptr) - 1;
    ASSERT_GT(n, 0);
    YStr expected;
    YwBytesToStrByLanguage(expected, kYwBytesShiftJis, sjis, n);
    for (uint32_t codePage : {1252u, 932u, 1251u}) {
        YwScopedCodePage cp(codePage);
        YwSetUILanguage(YW_UI_JAPANESE);
        YStr s;
        YwStrFromUIText(s, text);
        EXPECT_EQ(std::string(s.CStr()), std::string(expected.CStr())) << codePage;
        EXPECT_EQ(YwUITextCharset(), 53) << codePage;
        YwSetUILanguage(YW_UI_ENGLISH);
        EXPECT_EQ(YwUITextCharset(), kYwTagBasic) << codePage;
        YwStrFromUIText(s, L"Total 3 Color");
        EXPECT_STREQ(s.CStr(), "Total 3 Color") << codePage;
    }
    YwSetUILanguage(0);
}

TEST(YwTimer, SlotsWrapAtSixteen)
{
    YwTimerStart(1);
    Sleep(5);
    // Slot 17 is slot 1 again (17 - 16), so this stops the timer started above.
    YwTimerStop(17);
    EXPECT_GT(YwTimerTicks(1), 0u);
    EXPECT_EQ(YwTimerTicks(17), YwTimerTicks(1));
    EXPECT_GT(YwMillisecondsPerTick(), 0.0);
    YCycleTimer t;
    EXPECT_EQ(t.elapsed, t.stop - t.start);
}

namespace {

// The calibration reads the counter six times: start and stop of the overhead timer, start
// and stop of the second timer's construction, then its start and stop around the sleep.
const uint64_t* g_counts = nullptr;
int g_reads = 0;
// Reads past the sixth repeat the last value, so the index never leaves the array.
uint64_t ScriptedCounter() { return g_counts[g_reads < 6 ? g_reads++ : 5]; }

}  // namespace

TEST(YwTimer, CalibrationNeverDividesByZero)
{
    // In the first case the overhead is 110 - 100 = 10 and the sleep spans 2310 - 300 = 2010,
    // leaving 2000 ticks: 200 ms / 2000 = 0.1. In the last, the sleep spans 10 ticks against an
    // overhead of 50, and the rate becomes 0 instead of negative.
    const struct {
        const char* name;
        uint64_t counts[6];
        double msPerTick;
    } cases[] = {
        {"200 ms are 2000 ticks past the overhead", {100, 110, 200, 210, 300, 2310}, 0.1},
        {"a stopped counter", {5, 5, 5, 5, 5, 5}, 0.0},
        {"a counter that moved less than its overhead", {0, 50, 60, 70, 80, 90}, 0.0},
    };
    for (const auto& c : cases) {
        g_counts = c.counts;
        g_reads = 0;
        const YwTimeStampCounterFn previous = YwSetTimeStampCounterFn(ScriptedCounter);
        YwCalibrateCycleCounter();
        // The real counter returns before the check, and the computed rate stays readable.
        YwSetTimeStampCounterFn(previous);
        EXPECT_DOUBLE_EQ(YwMillisecondsPerTick(), c.msPerTick) << c.name;
    }
    // Leave the process with the processor's own rate.
    YwCalibrateCycleCounter();
}

TEST(YwCStr, CopyN)
{
    char out[8];
    std::memset(out, 'z', sizeof out);
    // The size includes the terminator: 4 leaves room for "abc" and the result counts 3. The byte
    // after the terminator stays 'z', so the rest isn't padded. A size of 0 writes nothing, not
    // even a terminator.
    EXPECT_EQ(YwCStrCopyN(out, "abcdef", 4), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(out[4], 'z');
    EXPECT_EQ(YwCStrCopyN(out, "abcdef", 1), 0);
    EXPECT_EQ(out[0], '\0');
    out[0] = 'q';
    EXPECT_EQ(YwCStrCopyN(out, "abcdef", 0), 0);
    EXPECT_EQ(out[0], 'q');
    EXPECT_EQ(YwCStrCopyN(out, nullptr, 4), 0);
    EXPECT_EQ(YwCStrCopyN(out, "ab", 8), 2);
    EXPECT_STREQ(out, "ab");
}

TEST(YwCStr, Compare)
{
    // With equal leading bytes the shorter run sorts first, and a null pointer of length 0 equals
    // an empty run.
    EXPECT_EQ(YwBytesCompare("ab", 2, "abc", 3), -1);
    EXPECT_EQ(YwBytesCompare("abc", 3, "ab", 2), 1);
    EXPECT_EQ(YwBytesCompare("", 0, nullptr, 0), 0);
    EXPECT_EQ(YwBytesCompare(nullptr, 0, "a", 1), -1);
    EXPECT_EQ(YwBytesCompare("abd", 3, "abc", 3), 1);
    // Signed byte order: 0x80 sorts before 'a'.
    EXPECT_EQ(YwBytesCompare("\x80", 1, "a", 1), -1);
    EXPECT_EQ(YwCStrCompare("abc", "abc"), 0);
    EXPECT_EQ(YwCStrCompare(nullptr, ""), 0);

    // A null C string counts as empty here, so two bytes sort after it and zero bytes equal it.
    EXPECT_EQ(YwBytesCompareCStr("ab", 2, nullptr), 1);
    EXPECT_EQ(YwBytesCompareCStr(nullptr, 0, nullptr), 0);
    EXPECT_EQ(YwBytesCompareCStr(nullptr, 0, ""), 0);
    EXPECT_EQ(YwBytesCompareCStr("", 0, "a"), -1);
    EXPECT_EQ(YwBytesCompareCStr("abc", 3, "ab"), 1);
    EXPECT_EQ(YwBytesCompareCStr("ab", 2, "ab"), 0);
    EXPECT_EQ(YwBytesCompareCStr("ab", 2, "abc"), -1);
    EXPECT_EQ(YwBytesCompareCStr("ax", 2, "ab"), -1);
}

TEST(YwCStr, FillPatternAndFindByte)
{
    char out[8];
    std::memset(out, '.', sizeof out);
    // The last argument is the total number of bytes, not of repeats: 7 gives abc, abc, a, and the
    // eighth byte keeps its dot.
    YwFillPattern(out, "abc", 3, 7);
    EXPECT_EQ(std::string(out, 8), "abcabca.");
    YwFillPattern(out, "z", 1, 3);
    EXPECT_EQ(std::string(out, 8), "zzzabca.");
    YwFillPattern(out, "abc", 0, 7);  // an empty pattern fills nothing
    EXPECT_EQ(std::string(out, 8), "zzzabca.");

    const char text[] = "ab\ncd\n";
    EXPECT_EQ(YwFindByte(text, 6, '\n', 0), 2);
    // The search includes the start offset, but the result counts from the beginning of the text:
    // from 3 it finds 5, not 2. A start equal to the length finds nothing.
    EXPECT_EQ(YwFindByte(text, 6, '\n', 3), 5);
    EXPECT_EQ(YwFindByte(text, 6, '\n', 6), -1);
    EXPECT_EQ(YwFindByte(text, 6, 'q', 0), -1);
}
