/*
 * Checks that text survives conversion between tagged strings and code-page bytes or UTF-16, and
 * covers the helpers that renumber old tags, name languages and split quoted text. Imports are
 * compared with the exact stored bytes, switches between tags included; exports are compared with
 * the expected text at full and at cut sizes. Text starts in tag 32, and a three-byte switch ahead
 * of a run names the tag that run is read in. Several tests pass one string as both source and
 * target. The last two place their input against the end of a readable page, so that reading too
 * far faults.
 */
#include "base/ystrconv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ystr.h"
#include "base/ystriter.h"
#include "base/ysystem.h"
#include "base/ytext_fixture.h"

using ytest::Bytes;
using ytest::C;
using ytest::Fresh;
using ytest::P;
using ytest::Sw;

namespace {

// The length is passed along with the bytes, so a NUL among them is converted like other control
// codes instead of ending the text.
YStr FromBytes(const std::string& bytes, uint32_t language)
{
    YStr s;
    YwBytesToStrByLanguage(s, language, bytes.data(), static_cast<int>(bytes.size()));
    return s;
}

// size counts the NUL. The buffer has one element more than the export is told of, filled with
// '#': if the export used up size without writing a NUL, buffer[n] would still lie inside the
// vector, and the check would fail on the '#' instead of reading out of bounds.
std::string ToBytes(const YStr& s, int size)
{
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
    const int n = YwStrToBytes(buffer.data(), size, s);
    EXPECT_EQ(buffer[static_cast<size_t>(n)], 0);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

std::wstring ToUtf16(const YStr& s, int capacity)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(capacity) + 1, L'#');
    const int n = YwStrToUtf16(buffer.data(), capacity, s);
    EXPECT_EQ(buffer[static_cast<size_t>(n)], 0);
    return std::wstring(buffer.data(), static_cast<size_t>(n));
}

YStr FromUtf16(const std::wstring& text, uint8_t hint)
{
    YStr s;
    YwStrFromUtf16(s, text.c_str(), hint);
    return s;
}

}  // namespace

TEST(YwBytesToStr, ShiftJisSplitsIntoRunsByKind)
{
    // Two letters, a two-byte character and a half-width katakana byte.
    const YStr s = FromBytes("ab\x88\x9F\xB1", kYwBytesShiftJis);
    // Between the kanji and the katakana byte the text switches straight from tag 53 to tag 54;
    // only the end of the text goes back to 32. The five input bytes count as four characters,
    // since 88 9F is one.
    EXPECT_EQ(Bytes(s), "ab" + Sw(53, 32) + "\x88\x9F" + Sw(54, 53) + "\xB1" + Sw(32, 54));
    EXPECT_EQ(s.CharCount(), 4);
    EXPECT_EQ(ToBytes(s, 64), "ab\x88\x9F\xB1");

    struct Case {
        const char* name;
        std::string bytes;
        std::string stored;
    };
    // A control code is stored in tag 252 with 32 added, which keeps the byte clear of kYwEsc: CR,
    // 13, becomes 45 or '-', and tab, 9, becomes 41 or ')'. A lead byte without a usable second
    // byte is stored alone in tag 54. The input holding a NUL is built with an explicit length, as
    // the literal alone would end there.
    const Case cases[] = {
        {"control bytes, LF kept", std::string("a\r\n\tb", 5), "a" + Sw(252, 32) + "-" + Sw(32, 252) + "\n" +
                                                                  Sw(252, 32) + ")" + Sw(32, 252) + "b"},
        // A lead byte never swallows a control byte, nor reads past the end.
        {"lead byte before LF", "\x88\n", Sw(54, 32) + "\x88" + Sw(32, 54) + "\n"},
        {"lead byte before NUL", std::string("\x88\0", 2), Sw(54, 32) + "\x88" + Sw(252, 54) + " " + Sw(32, 252)},
        {"lead byte last", "a\xE0", "a" + Sw(54, 32) + "\xE0" + Sw(32, 54)},
        {"ESC byte", "\x1B", Sw(252, 32) + ";" + Sw(32, 252)},
        {"two kanji, one run", "\x88\x9F\x88\xA0", Sw(53, 32) + "\x88\x9F\x88\xA0" + Sw(32, 53)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(FromBytes(c.bytes, kYwBytesShiftJis)), c.stored) << c.name;
}

TEST(YwBytesToStr, LanguagesPickTheirSplitter)
{
    struct Case {
        uint32_t language;
        std::string bytes;
        std::string stored;
    };
    // The languages differ over LF: kYwBytesSingle stores it as a control character, while
    // kYwBytesOther and the unlisted 777 leave it as a plain byte. In A4 40 A4 the second byte is
    // ASCII '@' but belongs to the pair; the last A4 has no partner and stays in tag 32, unlike a
    // lone Shift-JIS lead byte, which goes to 54.
    const Case cases[] = {
        {kYwBytesSingle, "a\r\nb", "a" + Sw(252, 32) + "-*" + Sw(32, 252) + "b"},
        {kYwBytesOther, "a\r\nb\xE9", "a" + Sw(252, 32) + "-" + Sw(32, 252) + "\nb\xE9"},
        {777, "a\nb", "a\nb"},
        {kYwBytesKorean, "a\xB0\xA1", "a" + Sw(57, 32) + "\xB0\xA1" + Sw(32, 57)},
        {kYwBytesSimplifiedChinese, "\xD2\xBB" "b", Sw(61, 32) + "\xD2\xBB" + Sw(32, 61) + "b"},
        {kYwBytesTraditionalChinese, "\xA4\x40\xA4", Sw(59, 32) + "\xA4\x40" + Sw(32, 59) + "\xA4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(FromBytes(c.bytes, c.language)), c.stored) << c.language;

    // Language 0 keeps CR LF as two control characters, and gives them back.
    const YStr s = FromBytes("a\r\nb", kYwBytesSingle);
    EXPECT_EQ(s.CharCount(), 4);
    EXPECT_EQ(ToBytes(s, 64), "a\r\nb");

    // Through the span writer of the string record.
    YStr viaSpan("x");
    viaSpan.AppendSpan(YwMakeForeignSpan("\x88\x9F", kYwBytesShiftJis));
    EXPECT_EQ(Bytes(viaSpan), "x" + Sw(53, 32) + "\x88\x9F" + Sw(32, 53));
}

TEST(YwBytesToStr, AFullFixedBufferTakesNoLaterRun)
{
    char buffer[10];
    YStr s;
    s.InitOnBuffer(buffer, sizeof buffer);
    // The kanji run needs 3 + 2 + 3 bytes. After "ab" that makes 10, which leaves nothing of the
    // 10-byte buffer for a terminator. "cd" would fit by itself, so the import has to stop at the
    // first run that does not fit, or the text would read "abcd" with a character missing in the
    // middle.
    YwBytesToStrByLanguage(s, kYwBytesShiftJis, "ab\x88\x9F" "cd", 6);
    // "ab" fits; the kanji run with its switches does not, and "cd" must not follow it.
    EXPECT_EQ(Bytes(s), "ab");
    EXPECT_EQ(s.CharCount(), 2);
}

TEST(YwStrToBytes, NeverSplitsALineBreakAndAlwaysEndsWithNul)
{
    YStr s("ab");
    // In the control tag '@', 64, stands for a whole line break and exports as CR LF, while 'A',
    // 65, exports as nothing. The byte length is therefore 1 + 1 + 2 + 0 + 1 + 2 = 7.
    s.AppendChar('@', kYwTagControl).AppendChar('A', kYwTagControl).AppendChar(kYwEsc + 32, kYwTagControl);
    s.AppendChar(0x889F, 53);
    EXPECT_EQ(YwStrBytesLength(s), 7);
    EXPECT_EQ(ToBytes(s, 64), "ab\r\n\x1B\x88\x9F");
    // With size 4 three bytes are usable and "ab" takes two, so the line break is dropped whole
    // instead of leaving a lone CR. With size 7 the six usable bytes hold the five up to ESC, and
    // the kanji would make seven.
    const struct {
        int size;
        std::string bytes;
    } cases[] = {{1, ""}, {3, "ab"}, {4, "ab"}, {5, "ab\r\n"}, {6, "ab\r\n\x1B"}, {7, "ab\r\n\x1B"}, {8, "ab\r\n\x1B\x88\x9F"}};
    for (const auto& c : cases)
        EXPECT_EQ(ToBytes(s, c.size), c.bytes) << c.size;
    char one = '#';
    EXPECT_EQ(YwStrToBytes(&one, 0, s), 0);
    EXPECT_EQ(one, '#');

    // Exported into a string: the export can be longer than the source.
    YStr breaks;
    for (int i = 0; i < 40; ++i)
        breaks.AppendChar('@', kYwTagControl);
    YStr out;
    // Each '@' is one stored byte but two exported ones, so 40 of them give 80. When source and
    // target are the same string, as in the second call, the longer output must not overwrite text
    // that is still to be read.
    EXPECT_EQ(YwStrToBytesStr(out, breaks), 80);
    EXPECT_EQ(out.Length(), 80);
    EXPECT_EQ(Bytes(out).substr(0, 4), "\r\n\r\n");
    EXPECT_EQ(out.Buffer()[80], 0);
    EXPECT_EQ(YwStrToBytesStr(breaks, breaks), 80);
    EXPECT_EQ(breaks.Length(), 80);
}

TEST(YwStrUtf16, LineBreaksAndLoneCarriageReturns)
{
    // CR LF becomes the single character '@', a lone CR becomes '-' and a lone LF '*', so that
    // each can come back as it was. Seven units give six characters.
    const YStr s = FromUtf16(L"a\r\nb\rc\n", 32);
    EXPECT_EQ(Bytes(s), "a" + Sw(252, 32) + "@" + Sw(32, 252) + "b" + Sw(252, 32) + "-" + Sw(32, 252) + "c" +
                            Sw(252, 32) + "*" + Sw(32, 252));
    EXPECT_EQ(s.CharCount(), 6);
    EXPECT_EQ(ToUtf16(s, 64), L"a\r\nb\rc\n");
    EXPECT_EQ(YwStrUtf16Length(s), 7);

    // Capacity counts the NUL; a CR LF goes out whole or not at all.
    const struct {
        int capacity;
        std::wstring text;
    } cases[] = {{1, L""}, {2, L"a"}, {3, L"a"}, {4, L"a\r\n"}, {8, L"a\r\nb\rc\n"}};
    for (const auto& c : cases)
        EXPECT_EQ(ToUtf16(s, c.capacity), c.text) << c.capacity;
    wchar_t none = L'#';
    EXPECT_EQ(YwStrToUtf16(&none, 0, s), 0);
    EXPECT_EQ(none, L'#');
}

TEST(YwStrUtf16, WideTargetsAlwaysHoldTheirNul)
{
    const YStr s = FromUtf16(L"x\r\ny\x3042\xD83D\xDE00", 32);
    YStr wide;
    EXPECT_EQ(YwStrToWide(wide, s), 14);
    EXPECT_EQ(std::wstring(wide.WStr()), L"x\r\ny\x3042\xD83D\xDE00");

    // Back from the wide string.
    YStr again;
    YwStrFromUtf16Str(again, wide, 32);
    EXPECT_EQ(Bytes(again), Bytes(s));
    YwStrFromUtf16Str(wide, wide, 32);
    EXPECT_EQ(Bytes(wide), Bytes(s));

    // A fixed buffer takes what fits, and the NUL after it.
    char buffer[6];
    YStr fixed;
    fixed.InitOnBuffer(buffer, sizeof buffer);
    // Of the 6 bytes, 2 go to the wide NUL. 'x' takes 2 of the other 4, and the CR LF would need 4
    // where 2 are left.
    EXPECT_EQ(YwStrToWide(fixed, s), 2);  // x and the whole CR LF do not fit in 4 bytes
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(buffer)), L"x");

    // Text inside the target's own buffer.
    YStr self;
    YwStrToWide(self, FromUtf16(L"abc", 32));
    // The source pointer leads into the buffer that the call is about to fill, so the units must
    // be taken out before that buffer is rewritten.
    YwStrFromUtf16(self, reinterpret_cast<const wchar_t*>(self.Buffer()), 32);
    EXPECT_EQ(Bytes(self), "abc");
}

TEST(YwStrUtf16, SurrogatePairsBecomeOneCharacterWithItsPlane)
{
    const YStr s = FromUtf16(L"\xD83D\xDE00", 32);  // U+1F600
    YStrIter it(s);
    ASSERT_TRUE(it.OnChar());
    EXPECT_EQ(it.GetChar().tag, kYwTagUnicode32);
    EXPECT_EQ((it.GetChar().code >> 16) & 0x7F, 1u);
    EXPECT_EQ(YwCharUnpack(it.GetChar()), 0x1F600u);
    EXPECT_EQ(YwCharCodePoint(it.GetChar()), 0x1F600u);
    EXPECT_EQ(s.CharCount(), 1);
    EXPECT_EQ(ToUtf16(s, 8), L"\xD83D\xDE00");
    EXPECT_EQ(ToUtf16(s, 2), L"");  // the pair goes out whole

    // The two pairs are the first and the last code point above the Basic Multilingual Plane,
    // U+10000 and U+10FFFF. The others hold a surrogate without a partner, which comes back as the
    // single unit it was. The literal with DC00 ends before the a because a hex escape would take
    // the a as another digit.
    const std::wstring planes[] = {L"\xD800\xDC00", L"\xDBFF\xDFFF", L"\xD800", L"\xDC00" L"a", L"a\xDBFF"};
    for (const std::wstring& text : planes)
        EXPECT_EQ(ToUtf16(FromUtf16(text, 32), 8), text);
}

TEST(YwCharFromUnicode, OneCodePointForEachRuleAndHint)
{
    const uint8_t k248 = kYwTagUnicode32;
    struct Case {
        uint32_t cp;
        uint8_t hint;
        uint8_t tag;
        uint32_t code;  // 0: the plain code packed in the tag
    };
    // Rows with the same code point show what the hint decides. U+4E00 takes its code-page form
    // 0xD2BB in tag 61, 0xA440 in 59, 0xECE9 in 57 and 0x88EA in 53, while with hint 32 it is
    // packed in tag 64. A hint that does not suit the code point has no effect: U+3042 with hint
    // 61 still goes to tag 53.
    const Case cases[] = {
        // 1 control codes
        {0x0A, 61, 252, '*'},
        {0x0D, 32, 252, '-'},
        {0x01, 32, 252, 33},
        // 2, 3 combining marks: a packed hint, else 250; a 4-byte hint gets the 4-byte form
        {0x0301, 33, 33, 0},
        {0x0301, 32, 250, 0},
        {0x20D0, 53, 250, 0},
        {0x0301, 35, 35, 0},
        {12272, 36, 36, 0},
        {12272, 32, 250, 0},
        // 4, 5 Japanese
        {0xFF71, 32, 54, 0xB1},
        {0x3042, 61, 53, 0x82A0},
        {0x3094, 32, 55, 0},
        // 6, 7 Greek
        {0x0391, 37, 37, 0},
        {0x1F00, 37, 37, 0},
        {0x0391, 32, 36, 0},
        {0x0391, 38, 38, 0},
        {0x0370, 32, 38, 0},
        // 8 Cyrillic
        {0x0416, 32, 39, 0},
        {0x0416, 40, 40, 0},
        {0x0460, 32, 40, 0},
        // 9, 10 Hebrew
        {0x05D0, 32, 46, 0},
        {0x05D0, 47, 47, 0},
        {0xFB1D, 32, 47, 0},
        // 11 Arabic and Urdu
        {0x0627, 32, 48, 0},
        {0x0627, 50, 50, 0},
        {0x0627, 51, 51, 0},
        {0xFB50, 32, 49, 0},
        {0xFE70, 50, 51, 0},
        // 12 Latin-1
        {0x41, 39, 32, 0x41},
        {0xE9, 32, 32, 0xE9},
        {0xE9, 33, 33, 0},
        {0xE9, 34, 34, 0},
        // 13 Latin extended
        {0x0100, 32, 33, 0},
        {0x0100, 34, 34, 0},
        {0x0180, 32, 35, 0},
        {0x1E80, 34, 34, 0},
        // 14 IPA, Armenian
        {0x0250, 32, 41, 0},
        {0x0531, 32, 42, 0},
        // 15 Georgian
        {0x10A0, 32, 43, 0},
        {0x10D0, 32, 44, 0},
        {0x10F1, 32, 45, 0},
        {0x10A0, 45, 45, 0},
        // 16 Korean
        {0xAC00, 32, 57, 0xB0A1},
        {0x1100, 32, 58, 0},
        // 17 CJK by hint
        {0x4E00, 61, 61, 0xD2BB},
        {0x4E00, 59, 59, 0xA440},
        {0x4E00, 57, 57, 0xECE9},
        {0x4E00, 53, 53, 0x88EA},
        {0x4E00, 32, 64, 0},
        {0x9FAF, 61, 62, 0},
        {0x9FAF, 59, 60, 0},
        {0x9FAF, 53, k248, 0},  // tag 55 holds no code above 14 bits
        // 18 symbols
        {0x2000, 32, 95, 0},
        {0x2190, 32, 95, 0},
        {0x2400, 32, 95, 0},
        {0x2500, 32, 95, 0},
        {0x2160, 32, 96, 0},
        {0x2A00, 32, 96, 0},
        // 19
        {0xFFE0, 32, k248, 0},  // tag 97 is two bytes wide: it holds no 16-bit code
        {0x3190, 32, 56, 0},
        {0x2F00, 32, 65, 0},
        // 20 scripts
        {0x0710, 32, 66, 0},
        {0x0E81, 32, 78, 0},
        {0x1780, 32, 90, 0},
        {0x1950, 32, 93, 0},
        // 21
        {0x4DC0, 32, 63, 0},
        // 22 the rest
        {0x0E01, 32, 250, 0},
        {0xA000, 32, k248, 0},  // tag 247 is two bytes wide too
        {0x1F600, 32, k248, 0},
    };
    for (const Case& c : cases) {
        const YChar got = YwCharFromUnicode(c.cp, c.hint);
        const YChar want = c.code ? YChar(c.code, c.tag) : YwCharPack(c.cp, c.tag);
        // Checks the expected value itself: if packing gave a tag other than the row's, the next
        // comparison would be made against the wrong form.
        EXPECT_EQ(want.tag, c.tag) << std::hex << c.cp;
        EXPECT_EQ(got, want) << std::hex << c.cp << " hint " << std::dec << int(c.hint) << " tag " << int(got.tag);
        // Every stored byte is 32 or above.
        uint8_t bytes[4];
        const int n = YwCharEncode(got, bytes, sizeof bytes, false);
        for (int i = 0; i < n; ++i)
            EXPECT_GE(bytes[i], 32) << std::hex << c.cp;
    }

    // The 2-byte hint form: packed in the given tag, controls as ever.
    EXPECT_EQ(YwCharFromUnicodeHint(0x0E01, 52), YwCharPack(0x0E01, 52));
    EXPECT_EQ(YwCharFromUnicodeHint(0x0A, 52), YChar('*', 252));
    EXPECT_EQ(YwCharFromUnicodeHint(0x3042, 53), YChar(0x82A0, 53));
    YChar ctl;
    EXPECT_TRUE(YwControlChar(0x1B, &ctl));
    EXPECT_EQ(ctl, YChar(59, 252));
    EXPECT_FALSE(YwControlChar(32, &ctl));
}

TEST(YwCharFromUnicode, CodePagesGiveOnlyExactForms)
{
    YChar ch;
    // The last two arguments are the tags for one-byte and two-byte results: 0x3042 maps to the
    // two bytes 82 A0 and gets 53, 0xFF71 to the one byte B1 and gets 54.
    EXPECT_TRUE(YwWideToCodePageChar(0x3042, &ch, 932, 54, 53));
    EXPECT_EQ(ch, YChar(0x82A0, 53));
    EXPECT_TRUE(YwWideToCodePageChar(0xFF71, &ch, 932, 54, 53));
    EXPECT_EQ(ch, YChar(0xB1, 54));
    // No best fit: e-acute is not 'e' in code page 932.
    EXPECT_FALSE(YwWideToCodePageChar(0xE9, &ch, 932, 54, 53));
    EXPECT_FALSE(YwWideToCodePageChar(0x1F600, &ch, 932, 54, 53));
    EXPECT_FALSE(YwWideToCodePageChar(0xD800, &ch, 932, 54, 53));

    wchar_t out[2] = {};
    EXPECT_EQ(YwCodePageCharToWide(0x82A0, 2, out, 932), 1);
    EXPECT_EQ(out[0], 0x3042);
    EXPECT_EQ(YwCodePageCharToWide(0xB1, 1, out, 932), 1);
    EXPECT_EQ(out[0], 0xFF71);
    EXPECT_EQ(YwCodePageCharToWide(0xB1, 3, out, 932), 0);
}

TEST(YwCharFromUnicode, PanEuropeanAndCjkSets)
{
    int above383 = 0;
    // Counts over the whole range, so a code point added to the set or lost from it changes the
    // total even where the lists below do not look.
    for (uint32_t c = 384; c <= 0xFFFF; ++c)
        above383 += YwIsPanEuropeanChar(c);
    EXPECT_EQ(above383, 330);
    for (uint32_t c : {32u, 383u, 402u, 506u, 511u, 8364u, 9835u})
        EXPECT_TRUE(YwIsPanEuropeanChar(c)) << c;
    for (uint32_t c : {31u, 384u, 505u, 512u, 9836u, 0x10000u})
        EXPECT_FALSE(YwIsPanEuropeanChar(c)) << c;
    for (uint32_t c : {11904u, 12351u, 12800u, 19903u, 19968u, 40879u, 63744u, 65072u, 65376u})
        EXPECT_TRUE(YwIsCjkChar(c)) << c;
    for (uint32_t c : {11903u, 12352u, 12799u, 19904u, 40880u, 64256u, 65377u})
        EXPECT_FALSE(YwIsCjkChar(c)) << c;
}

// Every code point of the Basic Multilingual Plane but the surrogates (and NUL, which
// ends the text) goes into a string and comes back unchanged, whatever the hint; no
// byte of a stored character is below 32.
TEST(YwStrUtf16, EveryPlaneZeroCodePointComesBack)
{
    std::wstring all;
    // The code points go in ascending order, so 0x0D is followed by 0x0E and not by LF. No CR LF
    // forms, and the character count can equal the number of units: 65535 less 2048 surrogates, or
    // 63487.
    for (uint32_t c = 1; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            all += static_cast<wchar_t>(c);
    const uint8_t hints[] = {32, 33, 34, 35, 37, 38, 40, 45, 47, 50, 51, 53, 57, 59, 61, 64, 250, 248};
    for (uint8_t hint : hints) {
        const YStr s = FromUtf16(all, hint);
        EXPECT_EQ(s.CharCount(), static_cast<int32_t>(all.size())) << int(hint);
        const std::wstring back = ToUtf16(s, static_cast<int>(all.size()) + 1);
        ASSERT_EQ(back.size(), all.size()) << int(hint);
        for (size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(back[i], all[i]) << "hint " << int(hint) << " code " << std::hex << int(all[i]);
        // Each character alone stands for the code point it came from.
        size_t i = 0;
        // Decodes the characters one at a time instead of through the exporter, so two errors that
        // cancel out on the way in and back would still show here.
        for (YStrIter it(s); it.OnChar(); it.Next(), ++i)
            ASSERT_EQ(YwCharCodePoint(it.GetChar()), static_cast<uint32_t>(all[i]))
                << "hint " << int(hint) << " code " << std::hex << int(all[i]);
        // Outside the switches, no byte below 32.
        const uint8_t* b = s.Buffer();
        uint8_t tag = kYwTagBasic;
        // Walks the stored bytes without the iterator. A switch has the new tag in its second byte
        // and is stepped over whole, because its tag bytes are not characters; between switches
        // the width of the current tag gives the step.
        for (int32_t pos = 0; pos < s.Length();) {
            if (b[pos] == kYwEsc) {
                tag = b[pos + 1];
                pos += 3;
                continue;
            }
            for (int k = 0; k < YwCharsetWidth(tag); ++k)
                ASSERT_GE(b[pos + k], 32) << "hint " << int(hint) << " tag " << int(tag) << " at " << pos;
            pos += YwCharsetWidth(tag);
        }
    }
}

TEST(YwStrUtf16, TheAnsiCodePageChoosesTheHint)
{
    const struct {
        uint32_t codePage;
        YChar ch;
    } cases[] = {
        {932, YChar(0x88EA, 53)},
        {936, YChar(0xD2BB, 61)},
        {949, YChar(0xECE9, 57)},
        {950, YChar(0xA440, 59)},
        {1252, YwCharPack(0x4E00, 64)},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop. YwStrFromWide is given no hint, so the tag has to follow
        // from the code page chosen here: 932 leads to tag 53, and 1252 to the packed form in 64.
        YwScopedCodePage cp(c.codePage);
        YStr s;
        EXPECT_EQ(YwStrFromWide(s, L"\x4E00"), 1);
        EXPECT_EQ(YwCharAt(YStrCharRef{&s, 1}), c.ch) << c.codePage;
        EXPECT_EQ(ToUtf16(s, 4), L"\x4E00");
    }
}

TEST(YwStrUpgradeCharsets, RenumbersFirstVersionTags)
{
    // Old tags: 34 Shift-JIS kanji, 38 bytes of code page 1251, 45 unknown (tag 32),
    // 51 bytes of code page 874.
    YStr s;
    const std::string old = "a" + Sw(34, 32) + "\x88\x9F" + Sw(38, 34) + "\xC6" "A" + Sw(45, 38) + "z" +
                            Sw(51, 45) + "\xA1" + Sw(32, 51);
    s.Write(old.data(), static_cast<int32_t>(old.size()), false);
    YwStrUpgradeCharsets(s);
    // One old run can end up in different tags: of the two bytes of code page 1251, C6 is U+0416
    // and goes to tag 39, while 41 is a plain A. The byte A1 of code page 874 is U+0E01, which
    // lands in 250.
    const YStr want = Fresh({P('a'), YChar(0x889F, 53), C(0x416, 39), P('A'), P('z'), C(0x0E01, 250)});
    EXPECT_EQ(Bytes(s), Bytes(want));
    EXPECT_EQ(s.CharCount(), 6);

    // Raw bytes keep their run; a run cut inside a wide character keeps whole ones only.
    const std::string raw = Sw(0, 32) + "\x01\x02" + Sw(251, 0) + "\x80\x81\x20\x41\x42" + Sw(32, 251);
    s.Write(raw.data(), static_cast<int32_t>(raw.size()), false);
    YwStrUpgradeCharsets(s);
    // Tag 0 becomes 240 and 251 becomes 248, with the bytes left as they are, even those below 32.
    // A character in 248 takes four bytes, so the fifth byte of that run, 42, belongs to a cut
    // character and is dropped.
    EXPECT_EQ(Bytes(s), Sw(240, 32) + "\x01\x02" + Sw(248, 240) + "\x80\x81\x20\x41" + Sw(32, 248));
}

TEST(YwLanguageName, StandardNamesOfLanguageIds)
{
    const struct {
        uint32_t id;
        const char* name;
    } cases[] = {
        {1041, "Japanese"},          {18442, "Spanish (Honduras)"}, {1033, "English (United States)"},
        {2052, "Chinese (PRC)"},     {3082, "Spanish (Modern Sort)"}, {1034, "Spanish (Traditional Sort)"},
        {2115, "Uzbek (Cyrillic)"},  {1078, "Afrikaans"},           {1066, "Vietnamese"},
        {0, ""},                     {1024, ""},
    };
    // One string serves the whole loop. It starts with other text, and the row for id 0 comes
    // right after "Vietnamese", so an id without a name passes only if the target is cleared.
    YStr s("stale");
    for (const auto& c : cases) {
        YwLanguageName(s, c.id);
        EXPECT_EQ(Bytes(s), c.name) << c.id;
    }
}

TEST(YwStrSplitQuoted, FieldsAndQuotedStretches)
{
    // A quote at the start of a field opens a stretch in which separators are plain text, and is
    // itself left out. One in the middle stays, as in a"b, and one at the end goes, so x' gives x.
    // Repeated blanks act as one separator, but a,,b keeps its empty field. A stretch left open
    // runs to the end of the text.
    const struct {
        std::string text;
        std::string set;
        std::string fields;
    } cases[] = {
        {"  prog \"my file\"  x", " ", "prog\nmy file\nx"},
        {"x'", " ", "x"},
        {"a\"b c", " ", "a\"b\nc"},
        {"'one, two',three", ",", "one, two\nthree"},
        {"a,,b ,", ",", "a\n\nb"},
        {"\"open to the end", " ", "open to the end"},
        {"\"\"", " ", ""},
        {"say \"a\"b c\"", " ", "say\na\"b\nc"},
        {"   ", " ", ""},
        {"", " ", ""},
    };
    for (const auto& c : cases) {
        YStr text(c.text.c_str());
        YStr set(c.set.c_str());
        YStr out("stale");
        YwStrSplitQuoted(out, text, set);
        EXPECT_EQ(Bytes(out), c.fields) << c.text;
    }
    YStr text("  prog \"my file\"  x");
    YStr out;
    YwStrSplitAtBlanks(out, text);
    EXPECT_EQ(Bytes(out), "prog\nmy file\nx");
    YwStrSplitAtBlanks(text, text);
    EXPECT_EQ(Bytes(text), "prog\nmy file\nx");

    // Fields keep their runs.
    YStr mixed = Fresh({P('a'), C(0x416, 39), P(' '), C(0x416, 39)});
    YwStrSplitAtBlanks(out, mixed);
    EXPECT_EQ(Bytes(out), Bytes(Fresh({P('a'), C(0x416, 39), P('\n'), C(0x416, 39)})));
    EXPECT_TRUE(YwCharInSet(mixed, C(0x416, 39)));
    EXPECT_FALSE(YwCharInSet(mixed, P('b')));
}

TEST(YwStrConv, ConversionsStayInsideCutTexts)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    const std::string esc(1, ytest::kEsc);
    const std::string cases[] = {
        "ab" + esc,
        "ab" + esc + "!",
        "a" + Sw(35, 32) + "AB",
        "a" + Sw(248, 32) + "\x80\x81\x82",
        "a" + Sw(255, 32) + "b+",
        Sw(252, 32) + "@",
        Sw(53, 32) + "\x88",
        "\"quoted" + esc,
        "odd",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        YStr s;
        guard.Wrap(s, bytes, 1000);
        const int units = YwStrUtf16Length(s);
        // The bound is two units per byte because '@' in tag 252 turns one stored byte into CR LF.
        EXPECT_LE(units, 2 * static_cast<int>(bytes.size()));
        EXPECT_EQ(static_cast<int>(ToUtf16(s, 64).size()), units);
        const int n = YwStrBytesLength(s);
        EXPECT_EQ(static_cast<int>(ToBytes(s, 64).size()), n);
        YStr out;
        EXPECT_EQ(YwStrToBytesStr(out, s), n);
        EXPECT_EQ(YwStrToWide(out, s), 2 * units);
        YwStrFromUtf16Str(out, s, 32);  // the bytes read as UTF-16, an odd last byte left out
        YwStrSplitAtBlanks(out, s);
        YwCharInSet(s, P('z'));
        YStr copy(s);
        YwStrUpgradeCharsets(copy);
        YwStrUpgradeCharsets(s);
    }
}

// Code-page bytes and UTF-16 units that end at the last readable byte: a lead byte, a CR
// or a high surrogate at the very end is read alone.
TEST(YwStrConv, ImportsStayInsideTheirBytes)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    const uint32_t languages[] = {kYwBytesSingle,  kYwBytesOther,  kYwBytesShiftJis, kYwBytesKorean,
                                  kYwBytesSimplifiedChinese, kYwBytesTraditionalChinese};
    for (uint32_t language : languages) {
        for (const std::string& bytes : {std::string("a\xE0"), std::string("\x88"), std::string("a\r")}) {
            // The bytes end where the readable page ends, with no NUL behind them. The count must
            // be one character per byte, which shows that a last byte that could have opened a
            // pair or a CR LF was stored alone.
            const char* p = guard.Place(bytes);
            YStr s;
            YwBytesToStrByLanguage(s, language, p, static_cast<int>(bytes.size()));
            EXPECT_EQ(s.CharCount(), static_cast<int32_t>(bytes.size())) << language;
            EXPECT_EQ(ToBytes(s, 64), bytes) << language;
        }
    }
    for (const std::wstring& units : {std::wstring(L"a\r"), std::wstring(L"a\xD83D"), std::wstring(L"\xDE00")}) {
        // Places the units so that the last one ends at guard.End(). No NUL follows, so the import
        // has to go by the count it is given, even after a CR or a high surrogate, where a second
        // unit would matter.
        auto* p = reinterpret_cast<wchar_t*>(guard.End()) - units.size();
        std::memcpy(p, units.data(), 2 * units.size());
        YStr s;
        EXPECT_EQ(YwStrFromUtf16N(s, p, static_cast<int>(units.size()), 32), static_cast<int>(units.size()));
        EXPECT_EQ(ToUtf16(s, 8), units);
    }
}
