/*
 * Checks characters that pair a code with a one-byte charset tag: the tag fixes how many bytes the
 * code takes and whether it is kept plain or packed. A code goes through packing, encoding to
 * bytes, decoding and unpacking, and must come out unchanged; comparison, case mapping and
 * word-break tests then work on such packed or plain characters. The last tests pick a tag from a
 * code page, a language id or the keyboard layout. They put process-wide state in place for a
 * case, so the hook they replace has to be put back afterwards.
 */
#include "base/ychar.h"

#include <gtest/gtest.h>

#include "base/ystr.h"
#include "base/ysystem.h"

TEST(YwCharset, WidthAndKindTable)
{
    // Width and kind vary separately: tags 35 and 241 both take 4 bytes, but only 35 has kind 2.
    // Kind 0 codes are stored as they are; the other kinds are packed so that no stored byte falls
    // below 32.
    const struct {
        uint8_t tag;
        int width, kind;
    } cases[] = {
        {0, 1, 0},   {31, 1, 0},  {32, 1, 0},  {33, 2, 2},  {35, 4, 2},  {46, 2, 2},  {47, 4, 2},
        {53, 2, 0},  {54, 1, 0},  {55, 2, 2},  {56, 4, 2},  {64, 4, 2},  {96, 2, 2},  {97, 2, 2},
        {98, 1, 0},  {99, 2, 2},  {109, 4, 2}, {110, 2, 2}, {112, 4, 2}, {113, 1, 0}, {240, 1, 0},
        {241, 4, 0}, {247, 2, 2}, {248, 4, 4}, {249, 4, 0}, {250, 2, 2}, {252, 1, 0}, {253, 2, 0},
        {254, 1, 0}, {255, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YwCharsetWidth(c.tag), c.width) << int(c.tag);
        EXPECT_EQ(YwCharsetCodeKind(c.tag), c.kind) << int(c.tag);
    }
}

TEST(YwCharset, Names)
{
    // A tag without a name gives its number in hex, in parentheses and without a leading zero: 99
    // gives "(63)" and 0 gives "(0)".
    const struct {
        uint8_t tag;
        const char* name;
    } cases[] = {
        {32, "Latin (Basic)"}, {37, "Greek Ploytonic"},   {55, "Jananese (UC)"}, {70, "Gurumikhi"},
        {98, "Symbol (Windows)"}, {247, "Unicode (16-4)"}, {248, "Unicode (32-4)"}, {250, "Unicode (16-2)"},
        {252, "Control"},      {253, "YVMark"},           {240, "(F0)"},         {0, "(0)"},
        {99, "(63)"},          {255, "(FF)"},
    };
    // The string starts out filled and is reused for each row, so a function that appended instead
    // of replacing would fail at once.
    YStr name("previous text");
    for (const auto& c : cases) {
        YwCharsetName(name, c.tag);
        EXPECT_STREQ(name.CStr(), c.name);
    }
}

TEST(YwCharCode, PackingExamples)
{
    // 0x0105 has the low byte 0x05, which becomes 0x25 by adding 0x20; with bits 15 and 14 set and
    // the high byte 0x01 kept, that gives 0xC125. In 0x0141 the low byte is already 32 or more, so
    // only bit 15 is set.
    EXPECT_EQ(YwCharCodePack(0x0105), 0xC125u);  // the low byte is raised: bit 14 says so
    EXPECT_EQ(YwCharCodePack(0x0005), 0xC025u);
    EXPECT_EQ(YwCharCodePack(0x0141), 0x8141u);
    EXPECT_EQ(YwCharCodeUnpack(0xC125), 0x0105u);
    EXPECT_EQ(YwCharCodeUnpack(0xC025), 0x0005u);
    // The wide form spreads a 16-bit code over the two lower bytes and raises each one separately:
    // 0x01 becomes 0x21 and 0x05 becomes 0x25, and the leading byte 0x83 instead of 0x80 records
    // both. 0x4142 needs no raising and keeps 0x80.
    EXPECT_EQ(YwCharCodePackWide(0x0105), 0x83802125u);
    EXPECT_EQ(YwCharCodePackWide(0x4142), 0x80804142u);
    EXPECT_EQ(YwCharCodeUnpackWide(0x83802125), 0x0105u);
    EXPECT_EQ(YwCharCodeUnpackQuad(YwCharCodePackQuad(0x10FFFF)), 0x10FFFFu);
    // The wide unpacking gives back just 16 bits, so a code above 0xFFFF has to go through the
    // quad form: 0x1F600 comes out here as 0xF600.
    EXPECT_EQ(YwCharCodeUnpackWide(YwCharCodePackQuad(0x1F600)), 0xF600u);
}

namespace {

// Empty when the code makes the whole trip in the tag; otherwise what went wrong.
const char* PackingFault(uint32_t code, uint8_t tag)
{
    const int width = YwCharsetWidth(tag);
    const int kind = YwCharsetCodeKind(tag);
    // Two packed bytes leave 14 bits for the code, since bits 15 and 14 are taken as marks; hence
    // 0x3FFF. Kind 4 has no limit here, and the check below lets it keep its tag whatever the
    // code.
    const uint32_t maxCode = kind == 2 ? (width == 2 ? 0x3FFF : 0xFFFF) : (width == 1 ? 0xFF : 0xFFFF);
    const YChar ch = YwCharPack(code, tag);
    // Code 0x4000 in tag 33 is one above the limit and must move to kYwTagUnicode32, while 0x3FFF
    // stays. From here on ch.tag has to be used instead of tag, because width and kind may have
    // changed with the move.
    if (ch.tag != (code <= maxCode || kind == 4 ? tag : kYwTagUnicode32))
        return "wrong tag";
    uint8_t bytes[4];
    const int n = YwCharEncode(ch, bytes, sizeof bytes, false);
    if (n != YwCharsetWidth(ch.tag))
        return "wrong width";
    // Kind 0 is left out because its bytes are the code itself, so code 5 in tag 32 is rightly
    // stored as the byte 5.
    if (YwCharsetCodeKind(ch.tag) != 0) {
        for (int i = 0; i < n; ++i)
            if (bytes[i] < 32)
                return "stored byte below 32";
    }
    const YChar back = YwCharDecode(bytes, n, ch.tag);
    if (back != ch)
        return "bytes decode to another character";
    if (YwCharUnpack(back) != code)
        return "unpacks to another code";
    // Normalizing must recognize a code that is already packed and leave it alone; packing it a
    // second time would change the character.
    if (!YwCharIsStoredForm(ch.code, ch.tag) || YwCharNormalize(ch.code, ch.tag) != ch)
        return "not taken as stored";
    return nullptr;
}

}  // namespace

// Every 16-bit code in every tag: stored bytes of packed tags are never below 32, a code
// that the tag cannot hold moves to tag 248, and the bytes decode to the same code.
TEST(YwCharCode, EveryCodeInEveryTagRoundTrips)
{
    for (int tag = 0; tag < 256; ++tag) {
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            // FAIL leaves the test at the first fault, so one broken rule gives a single message
            // instead of up to 256 * 65536 of them.
            if (const char* fault = PackingFault(code, static_cast<uint8_t>(tag)))
                FAIL() << fault << ": tag " << tag << ", code 0x" << std::hex << code;
        }
    }
    // The step 0x1F3 is odd, so the low byte runs through all 256 values, including those below 32
    // that need raising, without a visit to every code point. Tag 33 cannot hold any of these
    // codes.
    for (uint32_t cp = 0x10000; cp <= 0x10FFFF; cp += 0x1F3) {
        const YChar ch = YwCharPack(cp, 33);
        ASSERT_EQ(ch.tag, kYwTagUnicode32);
        uint8_t bytes[4];
        YwCharEncode(ch, bytes, 4, false);
        for (uint8_t b : bytes)
            ASSERT_GE(b, 32);
        ASSERT_EQ(YwCharUnpack(YwCharDecode(bytes, 4, ch.tag)), cp);
    }
}

TEST(YwCharCode, EncodeNeedsTheWholeWidth)
{
    uint8_t buffer[5] = {9, 9, 9, 9, 9};
    const YChar wide = YwCharPack(0x0105, 35);
    // Too small a buffer gives 0 and stays untouched; half a character is never written. The
    // terminator is less strict: it is dropped when just the character fits, as in the next call
    // with 4 bytes.
    EXPECT_EQ(YwCharEncode(wide, buffer, 2, true), 0);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(YwCharEncode(wide, buffer, 4, true), 4);  // no room for the NUL
    EXPECT_EQ(buffer[0], 0x83);
    EXPECT_EQ(buffer[3], 0x25);
    EXPECT_EQ(YwCharEncode(YChar(0xC125, 33), buffer, 5, true), 2);
    EXPECT_EQ(buffer[0], 0xC1);
    EXPECT_EQ(buffer[1], 0x25);
    EXPECT_EQ(buffer[2], 0);
    // One byte is less than the width of tag 33, so decoding gives the default character.
    EXPECT_EQ(YwCharDecode(buffer, 1, 33), YChar());
}

TEST(YwChar, Compare)
{
    const YChar a32('a', 32), z32(0x7A, 32), A33 = YwCharPack('A', 33), a33 = YwCharPack('a', 33);
    EXPECT_EQ(YwCharCompare(YChar(0x41, 33), z32), 1);  // the tag decides first
    EXPECT_EQ(YwCharCompare(z32, YChar(0x41, 33)), -1);
    EXPECT_EQ(YwCharCompare(a32, z32), -1);
    EXPECT_EQ(YwCharCompare(a32, a32), 0);
    EXPECT_EQ(YwCharCompare(A33, a33), -1);
    EXPECT_EQ(YwCharCompareNoCase(A33, a33), 0);
    EXPECT_EQ(YwCharCompareNoCase(YChar('A', 32), a32), 0);
    // Ignoring case does not ignore the tag: the same letter in tags 32 and 33 still differs, and
    // the lower tag sorts first.
    EXPECT_EQ(YwCharCompareNoCase(YChar('A', 32), A33), -1);
    EXPECT_EQ(YwCharCompareCode(a32, 'a'), 0);
    // The code is not compared with the unpacked value: A33 unpacks to 'A' and still does not
    // compare as equal.
    EXPECT_EQ(YwCharCompareCode(A33, 'A'), 1);
    EXPECT_TRUE(YwCharDiffers(a32, YChar('a', 33)));
    EXPECT_FALSE(YwCharDiffers(a32, YChar('a', 32)));
}

TEST(YwChar, CaseMapping)
{
    // Both mappings return the character in its stored form and tag. A letter whose partner lies
    // outside Latin-1 stays as it is: 255 has its capital at 0x178, so it has no upper case here.
    // 215 and 247 lie among the letters but are signs.
    const struct {
        YChar ch, upper, lower;
    } cases[] = {
        {YChar('a', 32), YChar('A', 32), YChar('a', 32)},
        {YChar('A', 32), YChar('A', 32), YChar('a', 32)},
        {YChar(224, 32), YChar(192, 32), YChar(224, 32)},
        {YChar(222, 32), YChar(222, 32), YChar(254, 32)},
        {YChar(215, 32), YChar(215, 32), YChar(215, 32)},
        {YChar(247, 32), YChar(247, 32), YChar(247, 32)},
        {YChar(255, 32), YChar(255, 32), YChar(255, 32)},
        {YChar('{', 32), YChar('{', 32), YChar('{', 32)},
        {YwCharPack('a', 33), YwCharPack('A', 33), YwCharPack('a', 33)},
        {YwCharPack('A', 33), YwCharPack('A', 33), YwCharPack('a', 33)},
        {YwCharPack(0xE9, 35), YwCharPack(0xC9, 35), YwCharPack(0xE9, 35)},
        {YwCharPack('q', 248), YwCharPack('Q', 248), YwCharPack('q', 248)},
        {YwCharPack(0xC0, 250), YwCharPack(0xC0, 250), YwCharPack(0xE0, 250)},
        {YwCharPack(0x0161, 33), YwCharPack(0x0161, 33), YwCharPack(0x0161, 33)},
        // Tags whose codes are not Latin-1 letters keep them: half-width katakana (0xC0 is
        // TA), Shift-JIS codes, control marks, symbols, raw bytes and style codes.
        {YChar(0xC0, 54), YChar(0xC0, 54), YChar(0xC0, 54)},
        {YChar(0xDE, 54), YChar(0xDE, 54), YChar(0xDE, 54)},
        {YChar('a', 53), YChar('a', 53), YChar('a', 53)},
        {YChar('A', 252), YChar('A', 252), YChar('A', 252)},
        {YChar('a', 98), YChar('a', 98), YChar('a', 98)},
        {YChar('a', 240), YChar('a', 240), YChar('a', 240)},
        {YChar('b', 255), YChar('b', 255), YChar('b', 255)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YwCharToUpper(c.ch), c.upper) << std::hex << c.ch.code << " tag " << std::dec << int(c.ch.tag);
        EXPECT_EQ(YwCharToLower(c.ch), c.lower) << std::hex << c.ch.code << " tag " << std::dec << int(c.ch.tag);
    }
}

TEST(YwChar, WordBreaks)
{
    const uint32_t breaks[] = {9, 32, 33, 47, 58, 63, 91, 94, 123, 130, 132, 137, 139, 141,
                               143, 153, 155, 157, 160, 191, 215, 247};
    const uint32_t letters[] = {48, 57, 64, 65, 90, 96, 97, 122, 131, 138, 140, 142, 154, 156,
                                158, 159, 192, 214, 216, 246, 248, 0x3042};
    for (uint32_t c : breaks) {
        EXPECT_TRUE(YwIsWordBreakChar(YChar(c, 32), false)) << c;
        // Code 9 is stored in tag 33 as 0xC029, so a test on the stored value would not see a tab.
        EXPECT_TRUE(YwIsWordBreakChar(YwCharPack(c, 33), false)) << c;  // unpacked first
    }
    for (uint32_t c : letters) {
        // The flag is true here, the setting that adds '_' to the breaks, so these codes are shown
        // not to be affected by it.
        EXPECT_FALSE(YwIsWordBreakChar(YwCharPack(c, 250), true)) << c;
    }
    EXPECT_FALSE(YwIsWordBreakChar(YChar('_', 32), false));
    EXPECT_TRUE(YwIsWordBreakChar(YChar('_', 32), true));
    EXPECT_TRUE(YwIsBlank(9));
    EXPECT_TRUE(YwIsBlank(32));
    EXPECT_FALSE(YwIsBlank(10));
}

TEST(YwCharset, DefaultFollowsTheAnsiCodePage)
{
    const struct {
        uint32_t codePage;
        uint8_t tag;
    } cases[] = {
        {1252, 32}, {1250, 33}, {1254, 33}, {1257, 33}, {1258, 34}, {1253, 36}, {1251, 39}, {1255, 46},
        {1256, 48}, {874, 52},  {932, 53},  {949, 57},  {950, 59},  {936, 61},  {437, 250}, {65001, 250},
    };
    for (const auto& c : cases) {
        // The object lives for one pass of the loop, so two code pages are never in force
        // together.
        YwScopedCodePage scoped(c.codePage);
        EXPECT_EQ(YwDefaultCharset(), c.tag) << c.codePage;
    }
}

TEST(YwCharset, FromLanguageId)
{
    // The low ten bits, the primary language, do not settle the tag alone. 1028, 2052, 4100 and
    // 5124 all have 4 there, but give 59, 61, 61 and 59; likewise 2074 and 3098 share 0x1A and
    // give 33 and 39.
    const struct {
        uint32_t langId;
        uint8_t tag;
    } cases[] = {
        {1041, 53},  {2052, 61},  {1067, 102}, {1024, 250}, {0, 250},    {1033, 32},  {20490, 32},
        {2110, 32},  {1029, 33},  {2074, 33},  {1066, 34},  {1032, 36},  {1049, 39},  {3098, 39},
        {1079, 44},  {1037, 46},  {1025, 48},  {16385, 48}, {1056, 50},  {1054, 52},  {1042, 57},
        {1028, 59},  {5124, 59},  {4100, 61},  {1081, 68},  {1111, 68},  {1097, 73},  {1067, 102},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YwCharsetFromLangId(c.langId), c.tag) << c.langId;
}

namespace {

// The hook is a plain function pointer and can carry no data, so the layout to report is passed
// through this variable.
uintptr_t g_layout = 0;
HKL__* StandInLayout() { return reinterpret_cast<HKL__*>(g_layout); }

}  // namespace

// The language is the low word of the layout: an input method's layout carries its device
// in the high word.
TEST(YwCharset, KeyboardLayoutGivesItsLanguagesTag)
{
    const struct {
        uintptr_t layout;
        uint8_t tag;
    } cases[] = {
        {0x04090409, 32}, {0xE0010411, 53}, {0x04110411, 53}, {0xE0200804, 61},
        {0xE0010412, 57}, {0x04190419, 39}, {0x00000400, 250},
    };
    const YwKeyboardLayoutFn previous = YwSetKeyboardLayoutFn(StandInLayout);
    for (const auto& c : cases) {
        g_layout = c.layout;
        EXPECT_EQ(YwGetKeyboardLayout(), StandInLayout());
        EXPECT_EQ(YwKeyboardCharset(), c.tag) << std::hex << c.layout;
    }
    // The previous function must be back before the lines below, which query the real layout; they
    // can only check that tag and language agree, since the layout depends on the machine.
    YwSetKeyboardLayoutFn(previous);
    const auto system = reinterpret_cast<uintptr_t>(YwGetKeyboardLayout());
    EXPECT_EQ(YwKeyboardCharset(), YwCharsetFromLangId(static_cast<uint32_t>(system & 0xFFFF)));
}
