#include "gdi/ytextrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "base/ystrops.h"
#include "base/ytext_fixture.h"

using ytest::Sw;

namespace {

std::string Runs(const std::string& text, uint8_t leadTag = kYwTagBasic)
{
    ytest::GuardPage guard;
    EXPECT_TRUE(guard.Ok());
    const auto* p = reinterpret_cast<const uint8_t*>(guard.Place(text));
    YTextRunWalker walker(p, static_cast<int32_t>(text.size()), leadTag);
    YTextRun run;
    std::string out;
    while (walker.Next(run)) {
        out += "[" + std::to_string(run.tag) + (run.malformed ? "!" : "") + ":" +
               std::string(reinterpret_cast<const char*>(run.bytes), static_cast<size_t>(run.n)) + "]";
    }
    return out;
}

const std::string kSup = Sw(254, 32) + "SUP" + Sw(32, 254) + "\x0f" "2\x0e\x0e";

TEST(TextRunWalker, HandsOutRunsByTagWithFormulasWhole)
{
    const struct {
        std::string text;
        std::string runs;
    } cases[] = {
        {"", ""},
        {"ab", "[32:ab]"},
        {"ab" + Sw(53, 32) + "\x82\xA0" + Sw(32, 53) + "c", "[32:ab][53:\x82\xA0][32:c]"},
        {Sw(255, 32) + "b+" + Sw(32, 255) + "x", "[255:b+][32:x]"},
        {"x" + kSup + Sw(32, 254) + "y", "[32:x][254:SUP" + Sw(32, 254) + "\x0f" "2\x0e][32:y]"},
        // A group opening after a formula keeps the tag: a second formula follows.
        {Sw(254, 32) + "SUB" + Sw(32, 254) + "\x0f" "a\x0e\x0e\x0f" "SUP" + Sw(32, 254) + "\x0f" "b\x0e\x0e",
         "[254:SUB" + Sw(32, 254) + "\x0f" "a\x0e][254:SUP" + Sw(32, 254) + "\x0f" "b\x0e]"},
        // Cut short: a switch, a two-byte character, a formula, a NUL.
        {"ab\x1b\x35", "[32:ab]"},
        {"ab\x1b", "[32:ab]"},
        {"ab" + Sw(53, 32) + "\x82\xA0\x82", "[32:ab][53:\x82\xA0]"},
        {"ab" + Sw(53, 32) + "\x82", "[32:ab]"},
        {"x" + Sw(254, 32) + "SUP" + Sw(32, 254) + "\x0f" "2", "[32:x][254!:SUP" + Sw(32, 254) + "\x0f" "2]"},
        {"x" + Sw(254, 32) + "SUP" + std::string("\0\x0e", 2) + "y", "[32:x][254!:SUP]"},
        {std::string("ab\0cd", 5), "[32:ab]"},
        {"ab\x0e" "cd", "[32:ab\x0e" "cd]"},  // a stray 14 outside a formula is text
    };
    for (const auto& c : cases)
        EXPECT_EQ(Runs(c.text), c.runs) << c.text;
    EXPECT_EQ(Runs("\x82\xA0", 53), "[53:\x82\xA0]");
}

TEST(TextRunWalker, CountsCharactersAndCutsPrefixes)
{
    const std::string text = Sw(255, 32) + "b+" + Sw(32, 255) + "ab" + Sw(53, 32) + "\x82\xA0\x82\xA1" + Sw(32, 53) +
                             "c" + kSup + Sw(32, 254) + "d";
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    EXPECT_EQ(YwTextCharCount(p, n, kYwTagBasic), 7);  // a b, two kanji, c, the formula, d

    const size_t ab = 8, kanji = ab + 2 + 3, c = kanji + 4 + 3;
    const size_t formula = c + 1 + kSup.size();
    const struct {
        int32_t chars;
        size_t bytes;
    } prefixes[] = {
        {0, 0}, {1, ab + 1}, {2, ab + 2}, {3, kanji + 2}, {4, kanji + 4}, {5, c + 1}, {6, formula}, {7, text.size()},
        {99, text.size()},
    };
    for (const auto& pr : prefixes)
        EXPECT_EQ(YwTextPrefixBytes(p, n, kYwTagBasic, pr.chars), static_cast<int32_t>(pr.bytes)) << pr.chars;
}

TEST(FitPrefix, FindsWhatTheLongestFirstRuleFindsWithFewShortMeasurements)
{
    // Prefix widths of characters 1..count with widths from a small repeating pattern and
    // some zero-width characters.
    const int widths[] = {7, 3, 0, 12, 5, 5, 1, 9, 0, 4};
    for (int32_t count : {1, 2, 3, 5, 17, 100, 1000, 10000}) {
        std::vector<int32_t> prefix(static_cast<size_t>(count) + 1, 0);
        for (int32_t i = 1; i <= count; ++i)
            prefix[static_cast<size_t>(i)] = prefix[static_cast<size_t>(i - 1)] + widths[i % 10];
        for (int32_t limit : {0, 1, 6, 8, 10, 11, 34, 100, 999, 5000, 1000000}) {
            int32_t expected = 0;
            for (int32_t k = count - 1; k >= 1; --k)
                if (prefix[static_cast<size_t>(k)] < limit) {
                    expected = k;
                    break;
                }
            int32_t calls = 0, longest = 0;
            const int32_t got = YwFitPrefix(count, limit, [&](int32_t k) {
                EXPECT_GE(k, 1);
                EXPECT_LE(k, count - 1);
                ++calls;
                longest = std::max(longest, k);
                return prefix[static_cast<size_t>(k)];
            });
            EXPECT_EQ(got, expected) << count << " " << limit;
            EXPECT_LE(calls, 2 * 15 + 2) << count << " " << limit;
            EXPECT_LE(longest, std::max(2 * expected + 2, 1)) << count << " " << limit;
        }
    }
}

}  // namespace

namespace {

YStr Stored(const std::string& bytes)
{
    YStr s;
    s.Write(bytes.data(), static_cast<int32_t>(bytes.size()), false);
    YwStrRecount(s);
    return s;
}

std::string BytesOf(const YStr& s) { return std::string(reinterpret_cast<const char*>(s.Buffer()), s.Length()); }

}  // namespace

// A part of a line takes the style codes that stand before it there, in order, and its own
// characters: the first characters of a line that opens with codes keep them too.
TEST(StyledPart, APartTakesTheStyleCodesBeforeIt)
{
    const std::string codes = Sw(255, 32) + "C09b+" + Sw(32, 255);
    const std::string line = codes + "ab" + Sw(255, 32) + "h200" + Sw(32, 255) + "cd";
    const YStr text = Stored(line);
    const struct {
        int32_t first, count;
        std::string want;
    } cases[] = {
        {1, 2, codes + "ab"},
        {1, 4, line},
        {2, 1, codes + "b"},
        {3, 2, Sw(255, 32) + "C09b+h200" + Sw(32, 255) + "cd"},
        {4, 1, Sw(255, 32) + "C09b+h200" + Sw(32, 255) + "d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.count));
        EXPECT_EQ(BytesOf(YwStyledPart(YwStrMid(text, c.first, c.count))), c.want);
    }
    const YStr plain = Stored("abc");
    EXPECT_EQ(BytesOf(YwStyledPart(YwStrMid(plain, 2, 2))), "bc");
    YStrRange raw;
    raw.InitOnBytes("xy", 2);
    EXPECT_EQ(BytesOf(YwStyledPart(raw)), "xy");
}

namespace {

// A row as it reads: its characters, runs of style codes in braces.
std::wstring RowLabel(const YStr& row)
{
    std::wstring out;
    YStr plain;
    bool inCodes = false;
    YTextWalker walker(row.Buffer(), row.Length(), kYwTagBasic);
    YChar ch;
    auto flush = [&]() {
        out += YwStrToWString(plain);
        plain.Clear();
    };
    while (walker.Next(&ch, false)) {
        if (ch.tag == kYwTagStyle) {
            if (!inCodes)
                flush(), out += L"{";
            inCodes = true;
            out += static_cast<wchar_t>(ch.code);
            continue;
        }
        if (inCodes)
            out += L"}";
        inCodes = false;
        plain.AppendChar(ch.code, ch.tag);
    }
    flush();
    if (inCodes)
        out += L"}";
    return out;
}

// Japanese characters (Shift-JIS, tag 53) between their switches.
std::string Kana(const std::string& sjis) { return Sw(53, 32) + sjis + Sw(32, 53); }

}  // namespace

// One wrap for every styled line: rows end at blanks or beside the characters of a script
// without blanks, a word is cut only where it alone is wider than the row, and each row
// carries the style codes before it and is measured with them. The widths here are ten a
// Latin character and twenty a Japanese one, doubled in a row that carries the size code
// "h200". A caller may ask for the first rows only.
TEST(StyledWrap, RowsEndAtBlanksAndCarryTheirCodes)
{
    const std::string bold = Sw(255, 32) + "b+" + Sw(32, 255);
    const std::string red = Sw(255, 32) + "C09" + Sw(32, 255);
    const std::string large = Sw(255, 32) + "h200" + Sw(32, 255);
    const std::string aiueo = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8";  // five kana
    const struct {
        const char* name;
        std::string line;
        int32_t limit;
        std::vector<std::wstring> rows;
        size_t most = SIZE_MAX;  // rows asked for
    } cases[] = {
        {"fits", "abc", 50, {L"abc"}},
        {"empty", "", 50, {L""}},
        {"plain", "aaa bb cc dd", 50, {L"aaa", L"bb cc", L"dd"}},
        {"blanks between rows belong to neither", "aaa    bbb", 50, {L"aaa", L"bbb"}},
        {"blanks at the end", "aaaaa   ", 50, {L"aaaaa"}},
        {"a word wider than the row", "ab cdefghijkl mn", 50, {L"ab", L"cdefg", L"hijkl", L"mn"}},
        {"one character a row at least", "WW", 5, {L"W", L"W"}},
        {"one character wider than the row", "W", 5, {L"W"}},
        {"Japanese without blanks", Kana(aiueo + aiueo), 50,
         {L"\u3042\u3044", L"\u3046\u3048", L"\u304A\u3042", L"\u3044\u3046", L"\u3048\u304A"}},
        {"a Latin word after Japanese stays whole", Kana(aiueo.substr(0, 6)) + "abcd", 50,
         {L"\u3042\u3044", L"\u3046", L"abcd"}},
        {"styled", bold + "aaa bbb " + red + "ccc ddd", 70, {L"{b+}aaa bbb", L"{b+C09}ccc ddd"}},
        {"measured with the carried size", large + "aa bb cc", 50, {L"{h200}aa", L"{h200}bb", L"{h200}cc"}},
        {"as many rows as asked for", "aaa bb cc dd", 50, {L"aaa", L"bb cc"}, 2},
        {"a line that fits is one row", "abc", 50, {L"abc"}, 1},
    };
    auto widthOf = [](const YStr& row) {
        int32_t width = 0;
        for (YStrIter it(row); it.OnChar(); it.Next())
            width += it.GetChar().tag == kYwTagBasic ? 10 : 20;
        const std::string bytes = BytesOf(row);
        return bytes.find("h200") != std::string::npos ? 2 * width : width;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<YStr> rows;
        YwWrapStyledLine(Stored(c.line), c.limit, widthOf, rows, c.most);
        std::vector<std::wstring> labels;
        for (const YStr& row : rows)
            labels.push_back(RowLabel(row));
        EXPECT_EQ(labels, c.rows);
        for (const YStr& row : rows) {
            if (row.CharCount() > 1) {
                EXPECT_LE(widthOf(row), c.limit) << std::string(BytesOf(row));
            }
        }
    }
}

// A row is found by measuring about its own characters, not the rest of the line: the first
// rows of a line of 100,000 characters, and all the rows of one of 10,000, measure a few
// times the characters they hold.
TEST(StyledWrap, ARowMeasuresAboutItsOwnCharacters)
{
    int64_t measured = 0;
    auto widthOf = [&](const YStr& row) {
        const int32_t n = row.CharCount();
        measured += n;
        return 10 * n;
    };
    std::string line;
    while (line.size() < 100000)
        line += "abcd ";
    std::vector<YStr> rows;
    YwWrapStyledLine(Stored(line), 100, widthOf, rows, 3);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_LT(measured, 1000);
    line.resize(10000);
    rows.clear();
    measured = 0;
    YwWrapStyledLine(Stored(line), 100, widthOf, rows);
    EXPECT_EQ(rows.size(), 1000u);
    EXPECT_LT(measured, 20 * 10000);
}

namespace {

// A line of one script as a chart stores it: from UTF-16 with the tag a system of that script
// gives its text (a Central European one stores its blanks in its own tag too), or, for the
// scripts no code page reaches, each letter packed in the script's tag.
YStr ScriptLine(const std::wstring& text, uint8_t hint, bool packLetters = false)
{
    YStr line;
    if (!packLetters) {
        YwStrFromUtf16(line, text.c_str(), hint);
        return line;
    }
    for (wchar_t c : text) {
        const YChar ch = c < 0x80 ? YwCharFromUnicode(c, kYwTagBasic) : YwCharFromUnicodeHint(c, hint);
        line.AppendChar(ch.code, ch.tag);
    }
    return line;
}

}  // namespace

// Whether a row may end inside a word is the word's script's, whatever tag carries it: the
// scripts written with blanks keep their words whole (Cyrillic and Greek in their tags or
// in the Japanese code page's, Polish stored in its own tag blanks and all, Korean), the ones
// written without (ideographs, kana of both widths, Thai, Lao, ideographs above the first
// plane) end a row beside any character. Every character is ten wide here.
TEST(StyledWrap, WordsOfScriptsWrittenWithBlanksStayWhole)
{
    const struct {
        const char* name;
        YStr line;
        int32_t limit;
        std::vector<std::wstring> rows;
    } cases[] = {
        {"Cyrillic", ScriptLine(L"\u043D\u0438\u0442\u043E\u043A \u0432 \u0438\u0433\u043B\u0435", 39), 60,
         {L"\u043D\u0438\u0442\u043E\u043A", L"\u0432 \u0438\u0433\u043B\u0435"}},
        {"Greek", ScriptLine(L"\u03BE\u03B5\u03BA\u03B9\u03BD\u03AC\u03BC\u03B5 \u03C4\u03CE\u03C1\u03B1", 36), 100,
         {L"\u03BE\u03B5\u03BA\u03B9\u03BD\u03AC\u03BC\u03B5", L"\u03C4\u03CE\u03C1\u03B1"}},
        {"Polish, blanks in its tag", ScriptLine(L"\u0142\u00F3d\u017A i ko\u0144", 33), 60,
         {L"\u0142\u00F3d\u017A i", L"ko\u0144"}},
        {"Vietnamese", ScriptLine(L"xin ch\u00E0o b\u1EA1n", 34), 80, {L"xin ch\u00E0o", L"b\u1EA1n"}},
        {"Armenian", ScriptLine(L"\u0532\u0561\u0580\u0565\u0582 \u0571\u0565\u0566", 42), 60,
         {L"\u0532\u0561\u0580\u0565\u0582", L"\u0571\u0565\u0566"}},
        {"Hebrew", ScriptLine(L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 46), 50,
         {L"\u05E9\u05DC\u05D5\u05DD", L"\u05E2\u05D5\u05DC\u05DD"}},
        {"Korean", ScriptLine(L"\uD55C\uAD6D\uC5B4 \uBB38\uC7A5", 57), 50, {L"\uD55C\uAD6D\uC5B4", L"\uBB38\uC7A5"}},
        {"Cyrillic in the Japanese code page", Stored(Kana("\x84\x40\x84\x41\x84\x42") + " " +
                                                      Kana("\x84\x43\x84\x44\x84\x45")),
         50, {L"\u0410\u0411\u0412", L"\u0413\u0414\u0415"}},
        {"Japanese", ScriptLine(L"\u3042\u3044\u3046\u3048\u304A\u304B\u304D", 53), 50,
         {L"\u3042\u3044\u3046\u3048\u304A", L"\u304B\u304D"}},
        {"half-width kana", ScriptLine(L"ab \uFF71\uFF72\uFF73\uFF74\uFF75\uFF76", 53), 50,
         {L"ab \uFF71\uFF72", L"\uFF73\uFF74\uFF75\uFF76"}},
        {"Chinese", ScriptLine(L"\u7B80\u4F53\u4E2D\u6587\u5B57", 61), 30, {L"\u7B80\u4F53\u4E2D", L"\u6587\u5B57"}},
        {"Thai", ScriptLine(L"ab \u0E01\u0E02\u0E04\u0E07\u0E08\u0E09", 52, true), 50,
         {L"ab \u0E01\u0E02", L"\u0E04\u0E07\u0E08\u0E09"}},
        {"Lao", ScriptLine(L"ab \u0EAA\u0EB0\u0E9A\u0EB2\u0E8D\u0E94", 78, true), 50,
         {L"ab \u0EAA\u0EB0", L"\u0E9A\u0EB2\u0E8D\u0E94"}},
        {"ideographs above the first plane", ScriptLine(L"ab \U0002070E\U0002070E\U0002070E\U0002070E", 32), 50,
         {L"ab \U0002070E\U0002070E", L"\U0002070E\U0002070E"}},
    };
    auto widthOf = [](const YStr& row) { return 10 * row.CharCount(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<YStr> rows;
        YwWrapStyledLine(c.line, c.limit, widthOf, rows);
        std::vector<std::wstring> labels;
        for (const YStr& row : rows)
            labels.push_back(RowLabel(row));
        EXPECT_EQ(labels, c.rows);
    }
}
