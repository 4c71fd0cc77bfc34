/*
 * Exercises the string operations of the base library on texts that mix tags: views by position,
 * search, comparison, case change, trimming, replacement and byte counting. Expected texts are
 * mostly built by Fresh from a list of characters and compared through Bytes, so a switch left
 * over or missing between two tags fails a test just as a wrong character does. Views are first
 * copied into a string, since they only describe a part of another one. The last test repeats the
 * in-place changes on cut texts placed against a guard page.
 */
#include "base/ystrops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "base/ytext_fixture.h"

using ytest::Bytes;
using ytest::Chars;
using ytest::C;
using ytest::Fresh;
using ytest::P;
using ytest::kCyr;
using ytest::kExt;

namespace {

// The cast to uint8_t comes first so that a char above 127 is not sign-extended into a much larger
// code.
YChar S(char c) { return YChar(static_cast<uint8_t>(c), kYwTagStyle); }

// Copies the view into a string of its own, so that its text, with the switches it needs, can be
// compared byte for byte with a string built by Fresh.
std::string RangeText(const YStrRange& r)
{
    YStr s;
    s.AssignFromRange(r);
    return Bytes(s);
}

}  // namespace

TEST(YwStrMid, ViewsByCharacterPosition)
{
    const YStr s = Fresh({P('a'), kCyr, P('c'), kExt, P('e')});
    struct Case {
        const char* name;
        YStrRange range;
        std::vector<YChar> chars;
    };
    // Positions start at 1 and negative ones count from the end: in these five characters -2 is
    // position 4, and the count 5 is cut to the two characters left. Positions 0, 6 and -6 name no
    // character and give an empty view; they are not moved to the nearest end. YwStrRight does cut
    // a count that is too large, so 9 gives the whole text.
    const Case cases[] = {
        {"mid 2,2", YwStrMid(s, 2, 2), {kCyr, P('c')}},
        {"mid -2,5", YwStrMid(s, -2, 5), {kExt, P('e')}},
        {"mid 0", YwStrMid(s, 0, 2), {}},
        {"mid past", YwStrMid(s, 6, 1), {}},
        {"mid -6", YwStrMid(s, -6, 1), {}},
        {"mid count 0", YwStrMid(s, 1, 0), {}},
        {"from 3", YwStrFrom(s, 3), {P('c'), kExt, P('e')}},
        {"left 2", YwStrLeft(s, 2), {P('a'), kCyr}},
        {"left 0", YwStrLeft(s, 0), {}},
        {"right 2", YwStrRight(s, 2), {kExt, P('e')}},
        {"right 9", YwStrRight(s, 9), {P('a'), kCyr, P('c'), kExt, P('e')}},
        {"right -1", YwStrRight(s, -1), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RangeText(c.range), Bytes(Fresh(c.chars))) << c.name;
        // The count is checked apart from the text, because copying the right bytes would not
        // reveal a wrong charCount.
        EXPECT_EQ(c.range.charCount, static_cast<int32_t>(c.chars.size())) << c.name;
    }
    // The whole string is the view after its opening switch and before its closing one.
    const YStr wide = Fresh({kCyr, kCyr});
    const YStrRange all = YwStrRight(wide, 5);
    // The offset counts from 0 and skips the three-byte switch; two characters of two bytes each
    // make the 4 below. The view holds no switches, so the tags 39 at both ends are what lets a
    // copy write them again.
    EXPECT_EQ(all.offset, 3);
    EXPECT_EQ(all.byteCount, 4);
    EXPECT_EQ(all.leadTag, 39);
    EXPECT_EQ(all.trailTag, 39);
    EXPECT_EQ(RangeText(all), Bytes(wide));
    EXPECT_EQ(RangeText(wide.GetRange()), Bytes(wide));
}

TEST(YwStrMid, RawByteViews)
{
    const YStr s("abcdef");
    // Byte positions also start at 1: position 5 is offset 4, and of the 10 bytes asked for only
    // "ef" is there. The view points into the string's own buffer, as the GetData check shows.
    const YStrRange r = YwStrBytesMid(s, 5, 10);
    EXPECT_TRUE(r.IsRaw());
    EXPECT_EQ(r.byteCount, 2);
    EXPECT_EQ(RangeText(r), "ef");
    EXPECT_EQ(YwStrBytesMid(s, 0, 2).byteCount, 0);
    EXPECT_EQ(YwStrBytesMid(s, 7, 2).byteCount, 0);
    EXPECT_EQ(r.GetData(), s.Buffer() + 4);

    YStrRange copy;
    copy.CopyFrom(YwStrLeft(s, 2));
    EXPECT_EQ(RangeText(copy), "ab");
    YStrRange raw = r;
    raw.CopyFrom(copy);  // a raw view keeps its bytes
    EXPECT_EQ(RangeText(raw), "ef");
    YStrRange none;
    EXPECT_EQ(none.GetData(), nullptr);
    YStr target("x");
    // The last argument chooses between appending and replacing: an empty view appended adds 0 and
    // leaves "x", while the same view assigned empties the target.
    EXPECT_EQ(YwStrSetRange(target, none, true), 0);
    EXPECT_EQ(Bytes(target), "x");
    YwStrSetRange(target, none, false);
    EXPECT_EQ(target.Length(), 0);

    // A view left behind by a string that got shorter reads no further than the string.
    YStr shrinking("abcdef");
    // This view starts at offset 2. Once the string holds only the two bytes of "ab", that offset
    // is its end, so no valid bytes remain.
    const YStrRange stale = YwStrFrom(shrinking, 3);
    shrinking.AssignStr(YStr("ab"));
    EXPECT_EQ(stale.ValidBytes(), 0);
    EXPECT_EQ(stale.GetSpan().byteCount, 0);
}

TEST(YwStrFind, CharactersFromAPosition)
{
    const YStr s = Fresh({P('a'), P('b'), kCyr, P('a'), P('b'), P('a')});
    struct Case {
        int32_t from;
        YChar ch;
        int32_t n;
        bool other;
        int32_t index;
    };
    // The result counts from the start of the string, not from the start of the search: from 2,
    // the first 'a' is at 4. With other set, characters that differ from ch are counted: 'b' at 2,
    // then kCyr at 3, so the second is 3. A start of -1 is position 6, which holds 'a', so no 'b'
    // follows. A result of 0 means not found, which also covers n = 0 and a start past the end.
    const Case cases[] = {
        {1, P('a'), 1, false, 1}, {1, P('a'), 3, false, 6}, {1, P('a'), 4, false, 0},
        {2, P('a'), 1, false, 4}, {1, P('a'), 2, true, 3},  {-1, P('b'), 1, false, 0},
        {-2, P('b'), 1, false, 5}, {9, P('a'), 1, false, 0}, {1, kCyr, 1, false, 3},
        {1, P('a'), 0, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YwStrFindCharFrom(s, c.from, c.ch, c.n, c.other), c.index) << c.from << " " << c.n;
    EXPECT_EQ(YwStrFindChar(s, P('b'), 2, false), 5);
    EXPECT_EQ(YwStrFindChar(s, P('z'), 1, false), 0);
}

TEST(YwStrCompare, OrderAndEquality)
{
    struct Case {
        std::vector<YChar> a, b;
        bool nocase;
        int result;
    };
    // Results are exactly -1, 0 or 1, and a text that is the beginning of another sorts before it.
    // 'z' (122) has a higher code than 'A' (65) and still comes first here, because its tag is
    // lower.
    const Case cases[] = {
        {{P('a'), P('b')}, {P('a'), P('b'), P('c')}, false, -1},
        {{P('a'), P('b'), P('c')}, {P('a'), P('b')}, false, 1},
        {{P('A')}, {P('a')}, true, 0},
        {{P('A')}, {P('a')}, false, -1},
        {{P('z')}, {C('A', 33)}, false, -1},  // the tag decides first
        {{kCyr, P('x')}, {kCyr, P('x')}, false, 0},
        {{}, {}, false, 0},
        {{}, {P('a')}, false, -1},
    };
    for (const Case& c : cases) {
        const YStr a = Fresh(c.a);
        const YStr b = Fresh(c.b);
        EXPECT_EQ(YwStrCompare(a, b, c.nocase), c.result);
        EXPECT_EQ(YwRangeCompare(a.GetRange(), b.GetRange(), c.nocase), c.result);
    }
    const YStr abc("abc");
    EXPECT_TRUE(YwStrEqual(abc, YStr("abc")));
    EXPECT_TRUE(YwStrNotEqual(abc, YStr("abd")));
    EXPECT_TRUE(YwStrEqualsCStr(abc, "abc"));
    EXPECT_EQ(YwStrCompareCStr(abc, "abcd"), -1);
    EXPECT_EQ(YwStrCompareCStr(abc, "ab"), 1);
    // A null C string compares equal to an empty string.
    EXPECT_EQ(YwStrCompareCStr(YStr(), nullptr), 0);
    // Style codes are no characters.
    YStr styled("a");
    styled.AppendSpan(YwMakeTextSpan("C02", kYwTagStyle));
    styled.AppendChar('b', kYwTagBasic);
    EXPECT_TRUE(YwStrEqualsCStr(styled, "ab"));
}

// Half-width katakana share their byte values with Latin-1 letters: a case change must not
// turn them into other bytes (0xC0 TA as 0xE0 would read back as a kanji lead byte).
TEST(YwStrCase, HalfWidthKatakanaAndControlMarksKeepTheirCodes)
{
    for (const uint32_t codePage : {1252u, 932u}) {
        YwScopedCodePage cp(codePage);
        YStr s;
        YwStrFromWide(s, L"A\uFF80\uFF9E\uFF71b");
        const std::string before = Bytes(s);
        // Makes sure that the byte at risk is really stored; without it the checks below could
        // pass without testing anything. The letters around the katakana show that the case change
        // did run.
        ASSERT_NE(before.find('\xC0'), std::string::npos) << codePage;
        YwStrToLower(s);
        EXPECT_EQ(YwStrToWString(s), L"a\uFF80\uFF9E\uFF71b") << codePage;
        YwStrToUpper(s);
        EXPECT_EQ(YwStrToWString(s), L"A\uFF80\uFF9E\uFF71B") << codePage;
    }
    // 'A' under the control tag is a mark and not a letter. Since 'x' is lower case already,
    // lowering must leave the bytes exactly as they were.
    YStr marks = Fresh({P('x'), YChar('A', kYwTagControl), YChar('@', kYwTagControl)});
    YwStrToLower(marks);
    EXPECT_EQ(Bytes(marks), Bytes(Fresh({P('x'), YChar('A', kYwTagControl), YChar('@', kYwTagControl)})));
}

TEST(YwStrCase, UpperAndLowerInEveryTag)
{
    // In tag 33, 0xE9 and 0xC9 are a case pair, while the digit and the character 0x82A0 have no
    // case. Lowering afterwards does not restore the start: 'Z' ends as 'z'.
    YStr s = Fresh({P('a'), P('Z'), C('b', 33), C(0xE9, 33), P('1'), YChar(0x82A0, 53)});
    YwStrToUpper(s);
    EXPECT_EQ(Bytes(s), Bytes(Fresh({P('A'), P('Z'), C('B', 33), C(0xC9, 33), P('1'), YChar(0x82A0, 53)})));
    YwStrToLower(s);
    EXPECT_EQ(Bytes(s), Bytes(Fresh({P('a'), P('z'), C('b', 33), C(0xE9, 33), P('1'), YChar(0x82A0, 53)})));

    const YStr ab("ab");
    const YStr cd("cd");
    YStr target("x");
    // PutFormatter with true appends and returns what was added, 2, not the new length 3. The
    // source stays as it was, as the check on ab shows.
    EXPECT_EQ(target.PutFormatter(YwFmtUpper(ab), true), 2);
    EXPECT_EQ(Bytes(target), "xAB");
    target.AssignFormatter(YwFmtUpper(cd));
    EXPECT_EQ(Bytes(target), "CD");
    EXPECT_EQ(Bytes(ab), "ab");

    YStr literal;
    // The string is set on the literal's own memory, which must not be written to, so the case
    // change has to leave it alone.
    literal.InitOnCStr("abc");
    YwStrToUpper(literal);
    EXPECT_EQ(Bytes(literal), "abc");
}

TEST(YwStrTrim, LeadingTrailingAndEverything)
{
    struct Case {
        std::vector<YChar> text;
        int sides;
        std::vector<YChar> left;
    };
    const YChar b = P(' ');
    // The sides value is a bit mask: 1 for leading, 2 for trailing, 3 for both. Blanks between
    // kept characters stay. A style run does not stop the trimming: in the case that ends in a
    // blank, a style run and another blank, both blanks go and the run remains.
    const Case cases[] = {
        {{b, b, P('a'), b, P('c'), b}, 3, {P('a'), b, P('c')}},
        {{b, P('a'), b}, 1, {P('a'), b}},
        {{b, P('a'), b}, 2, {b, P('a')}},
        {{b, kCyr, b}, 3, {kCyr}},
        {{b, b, b}, 3, {}},
        {{b, b, b}, 2, {}},
        {{}, 3, {}},
        {{P('a')}, 3, {P('a')}},
        // Style codes stay where they were, around the characters kept.
        {{S('b'), S('+'), P('a'), b, S('b'), S('-')}, 3, {S('b'), S('+'), P('a'), S('b'), S('-')}},
        {{b, S('b'), S('+'), P('a'), b, S('b'), S('-'), b}, 3, {S('b'), S('+'), P('a'), S('b'), S('-')}},
        {{P('a'), S('i'), S('+'), b, kCyr, b, S('i'), S('-')}, 2, {P('a'), S('i'), S('+'), b, kCyr, S('i'), S('-')}},
        // Nothing but the character: nothing at all is left.
        {{S('b'), S('+'), b, b}, 3, {}},
    };
    for (const Case& c : cases) {
        YStr s = Fresh(c.text);
        YwStrTrimChar(s, b, c.sides);
        EXPECT_EQ(Bytes(s), Bytes(Fresh(c.left))) << c.text.size() << " sides " << c.sides;
        EXPECT_EQ(s.CharCount(), Fresh(c.left).CharCount());
    }
    YStr dashes("--x-");
    YwStrTrim(dashes, P('-'));
    EXPECT_EQ(Bytes(dashes), "x");

    const YStr padded("  hi ");
    YStr target("x");
    EXPECT_EQ(target.PutFormatter(YwFmtTrimmed(padded, b), true), 2);
    EXPECT_EQ(Bytes(target), "xhi");
    // Side 2 trims only the end, so the two leading blanks survive.
    target.AssignFormatter(YwFmtTrimmed(padded, b, 2));
    EXPECT_EQ(Bytes(target), "  hi");
}

TEST(YwStrReplaceChar, AcrossTags)
{
    YStr s = Fresh({P('a'), P('-'), kCyr, P('-'), P('-')});
    // The return value is the number of characters replaced. The text grows here, as '-' takes one
    // byte and kExt four, and shrinks on the way back, where switches that are no longer needed
    // must vanish too.
    EXPECT_EQ(YwStrReplaceChar(s, P('-'), kExt), 3);
    EXPECT_EQ(Bytes(s), Bytes(Fresh({P('a'), kExt, kCyr, kExt, kExt})));
    EXPECT_EQ(YwStrReplaceChar(s, kExt, P('.')), 3);
    EXPECT_EQ(Bytes(s), Bytes(Fresh({P('a'), P('.'), kCyr, P('.'), P('.')})));
    EXPECT_EQ(YwStrReplaceChar(s, P('z'), P('y')), 0);
}

TEST(YStrOps, CountCharBytesLeavesOutSwitches)
{
    // One byte for each letter, two for kCyr and four for kExt make 8.
    EXPECT_EQ(Fresh({P('a'), kCyr, kExt, P('b')}).CountCharBytes(), 8);
    EXPECT_EQ(YStr().CountCharBytes(), 0);
    YStr styled("a");
    styled.AppendSpan(YwMakeTextSpan("b+", kYwTagStyle));
    // The letters of a style run do count here, although they are no characters for comparison:
    // 'a' plus "b+" is 3.
    EXPECT_EQ(styled.CountCharBytes(), 3);
    // A character cut by the end of the text is no character, as for every reader.
    const std::string cut = "a" + ytest::Sw(39, 32) + "\xC4";
    YStr s;
    s.Write(cut.data(), static_cast<int32_t>(cut.size()), false);
    EXPECT_EQ(s.CountCharBytes(), 1);
}

// Texts cut anywhere, changed in place at the very end of a readable page: a read or a
// write past the last byte faults the test program. The characters that are whole change
// as in any text; the cut bytes stay.
TEST(YStrOps, ChangesStayInsideCutTexts)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    const std::string esc(1, ytest::kEsc);
    const std::string cases[] = {
        "ab" + esc,
        "ab" + esc + "!",
        "a" + esc + esc,
        "a" + ytest::Sw(35, 32) + "AB",
        "a" + ytest::Sw(39, 32) + "\xC4",
        "a" + ytest::Sw(255, 32) + "b+",
        ytest::Sw(39, 32) + "\xC4\x36" + esc + " ",
        "aa" + ytest::Sw(39, 32) + "\xC4\x36\x81\x61",
    };
    using Op = void (*)(YStr&);
    // The lambdas capture nothing, so they convert to plain function pointers and fit in one
    // table. Some of them ask for longer text, such as 'a' replaced by kCyr; the length check
    // below requires that the string still does not outgrow its original bytes.
    const Op ops[] = {
        [](YStr& s) { YwStrToUpper(s); },
        [](YStr& s) { YwStrToLower(s); },
        [](YStr& s) { YwStrTrim(s, P('a')); },
        [](YStr& s) { YwStrReplaceChar(s, P('a'), P('q')); },
        [](YStr& s) { YwStrReplaceChar(s, P('a'), kCyr); },
        [](YStr& s) {
            for (YStrIter it(s); it.OnChar(); it.Next()) {
                it.ReplaceChar(kExt);
                it.InsertChar(P('z'));
            }
        },
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        for (const Op op : ops) {
            // The operations change the wrapped bytes in place, so the text is laid out afresh for
            // each one.
            YStr s;
            guard.Wrap(s, bytes, 1000);
            op(s);
            EXPECT_LE(s.Length(), static_cast<int32_t>(bytes.size()));
        }
        YStr s;
        guard.Wrap(s, bytes, 1000);
        // The expected result is built from the characters read before the change, each raised on
        // its own. Cut bytes are not among them, so only whole characters are compared.
        std::vector<YChar> upper = Chars(s);
        for (YChar& c : upper)
            c = YwCharToUpper(c);
        YwStrToUpper(s);
        EXPECT_EQ(Chars(s), upper);
    }
}
