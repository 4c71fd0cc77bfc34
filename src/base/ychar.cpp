/*
 * Converts between plain character codes and the codes stored in a text, and picks a charset tag
 * for a language or code page. One compile-time table gives every tag its width and packing kind,
 * and the code that packs, checks, writes or reads a character looks there first. A plain code
 * goes through YwCharPack into a YChar and YwCharEncode writes that as bytes; YwCharDecode and
 * YwCharUnpack undo the two steps. Comparison works on stored codes, while the letter-case and
 * word-break rules unpack first. The tables are constant, so no call depends on an earlier one.
 */
#include "base/ychar.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <iterator>

#include "base/ystr.h"
#include "base/ysystem.h"

namespace {

// Kind 2 does not settle the packing alone: the width picks the 14-bit form (2 bytes) or the
// 16-bit form (4 bytes).
struct TagForm {
    uint8_t width;
    uint8_t kind;
};

// Both ends are included. The counter is an int so that last may be 255; a uint8_t would wrap to 0
// and the loop would not end.
constexpr void SetForm(std::array<TagForm, 256>& t, int first, int last, uint8_t width, uint8_t kind)
{
    for (int tag = first; tag <= last; ++tag)
        t[tag] = TagForm{width, kind};
}

// Widths and packing kinds are part of the stored format: never change an entry.
constexpr std::array<TagForm, 256> MakeForms()
{
    std::array<TagForm, 256> t{};
    // Tags not set below keep this form, one byte stored as it is: 32, 54, 98, 240 and 252 among
    // them.
    for (auto& f : t)
        f = TagForm{1, 0};
    for (int tag : {33, 34, 48, 50, 52, 55, 110, 111, 247, 250})
        SetForm(t, tag, tag, 2, 2);
    SetForm(t, 36, 46, 2, 2);
    SetForm(t, 65, 97, 2, 2);
    SetForm(t, 99, 108, 2, 2);
    for (int tag : {35, 47, 49, 51, 56, 58, 60, 62, 63, 64, 109, 112})
        SetForm(t, tag, tag, 4, 2);
    for (int tag : {53, 57, 59, 61, 253})
        SetForm(t, tag, tag, 2, 0);
    for (int tag : {241, 249})
        SetForm(t, tag, tag, 4, 0);
    SetForm(t, 248, 248, 4, 4);
    return t;
}

constexpr std::array<TagForm, 256> kForms = MakeForms();

// Names of tags 32 to 98, in order.
const char* const kScriptNames[] = {
    "Latin (Basic)", "Latin", "Vietnamese", "Latin (Ext)", "Greek", "Greek Ploytonic",
    "Greek (Ext)", "Cyrillic", "Cyrillic (Ext)", "IPA", "Armenian", "Georgian Mkhedruli",
    "Georgian Khutsuri", "Georgian", "Hebrew", "Hebrew (Ext)", "Arabic", "Arabic (Ext)", "Urdu",
    "Urdu (Ext)", "Thai", "Japanese Kanji", "Japanese Hankaku", "Jananese (UC)", "Kanbun",
    "Korean", "Korean (UC)", "Traditional Chinese", "Traditional Chinese (UC)",
    "Simplified Chinese", "Simplified Chinese (UC)", "Yijing Hexagram", "CJK", "Kangxi",
    "Syriac", "Thaana", "Devanagari", "Bengali", "Gurumikhi", "Gujarati", "Oriya", "Tamil",
    "Telugu", "Kannada", "Malayalam", "Sinhala", "Lao", "Tibetan", "Myanmar", "Ethiopic",
    "Cherokee", "UC Aboriginal", "Ogham", "Runic", "Tagalog", "Hanunoo", "Buhid", "Tagbanwa",
    "Khmer", "Mongolian", "Limbu", "Tai Le", "Yi", "Symbol Basic", "Symbol (Ext1)",
    "Symbol (Ext2)", "Symbol (Windows)",
};
// Names are found by position, so a lost entry or a missing comma would shift all names after it.
// The count catches that, but not two names swapped.
static_assert(std::size(kScriptNames) == 98 - 32 + 1, "one name for each tag from 32 to 98");

struct TagName {
    uint8_t tag;
    const char* name;
};

const TagName kSpecialNames[] = {
    {247, "Unicode (16-4)"}, {248, "Unicode (32-4)"}, {250, "Unicode (16-2)"},
    {252, "Control"},        {253, "YVMark"},
};

const char* TagNameOf(uint8_t tag)
{
    if (tag >= 32 && tag <= 98)
        return kScriptNames[tag - 32];
    for (const TagName& n : kSpecialNames)
        if (n.tag == tag)
            return n.name;
    return nullptr;
}

struct CodePageTag {
    uint32_t codePage;
    uint8_t tag;
};

const CodePageTag kCodePageTags[] = {
    {1252, 32}, {1250, 33}, {1254, 33}, {1257, 33}, {1258, 34}, {1253, 36}, {1251, 39},
    {1255, 46}, {1256, 48}, {874, 52},  {932, 53},  {949, 57},  {950, 59},  {936, 61},
};

const uint16_t kLang32[] = {
    1027, 1030, 1031, 1033, 1034, 1035, 1036, 1039, 1040, 1043, 1044, 1046, 1053, 1057, 1069,
    1078, 1080, 1086, 1089, 2055, 2057, 2058, 2060, 2064, 2067, 2068, 2070, 2077, 2110, 3079,
    3081, 3082, 3084, 4103, 4105, 4106, 4108, 5127, 5129, 5130, 5132, 6153, 6154, 6156, 7177,
    7178, 8201, 8202, 9225, 9226, 10249, 10250, 11273, 11274, 12297, 12298, 13321, 13322,
    14346, 15370, 16394, 17418, 18442, 19466, 20490,
};
const uint16_t kLang33[] = {1029, 1038, 1045, 1048, 1050, 1051, 1052, 1055,
                            1060, 1061, 1062, 1063, 1068, 1091, 2074};
const uint16_t kLang34[] = {1066};
const uint16_t kLang36[] = {1032};
const uint16_t kLang39[] = {1026, 1049, 1058, 1059, 1071, 1087, 1092, 2092, 2115, 3098};
const uint16_t kLang44[] = {1079};
const uint16_t kLang46[] = {1037};
const uint16_t kLang48[] = {1025, 1065, 2049, 3073, 4097, 5121, 6145, 7169, 8193,
                            9217, 10241, 11265, 12289, 13313, 14337, 15361, 16385};
const uint16_t kLang50[] = {1056};
const uint16_t kLang52[] = {1054};
const uint16_t kLang53[] = {1041};
const uint16_t kLang57[] = {1042};
const uint16_t kLang59[] = {1028, 3076, 5124};
const uint16_t kLang61[] = {2052, 4100};
const uint16_t kLang68[] = {1081, 1102, 1103, 1111};
const uint16_t kLang73[] = {1097};
const uint16_t kLang102[] = {1067};

struct LangGroup {
    uint8_t tag;
    const uint16_t* ids;
    size_t count;
};

// The argument serves as the tag value and is also pasted onto kLang, so it must be a literal
// number with an array of that name.
#define YW_LANG_GROUP(tag) {tag, kLang##tag, std::size(kLang##tag)}
const LangGroup kLangGroups[] = {
    YW_LANG_GROUP(32), YW_LANG_GROUP(33), YW_LANG_GROUP(34), YW_LANG_GROUP(36),
    YW_LANG_GROUP(39), YW_LANG_GROUP(44), YW_LANG_GROUP(46), YW_LANG_GROUP(48),
    YW_LANG_GROUP(50), YW_LANG_GROUP(52), YW_LANG_GROUP(53), YW_LANG_GROUP(57),
    YW_LANG_GROUP(59), YW_LANG_GROUP(61), YW_LANG_GROUP(68), YW_LANG_GROUP(73),
    YW_LANG_GROUP(102),
};
#undef YW_LANG_GROUP

bool InRange(uint32_t c, uint32_t lo, uint32_t hi) { return c >= lo && c <= hi; }

// Packs and unpacks by the form of the tag's width, without moving to tag 248.
uint32_t PackByForm(uint32_t code, const TagForm& f)
{
    if (f.kind == 4)
        return YwCharCodePackQuad(code);
    if (f.kind == 2)
        return f.width == 2 ? YwCharCodePack(code) : YwCharCodePackWide(code);
    return code;
}

uint32_t UnpackByForm(uint32_t code, const TagForm& f)
{
    if (f.kind == 4)
        return YwCharCodeUnpackQuad(code);
    if (f.kind == 2)
        return f.width == 2 ? YwCharCodeUnpack(code) : YwCharCodeUnpackWide(code);
    return code;
}

// The largest plain code a tag can hold.
uint32_t MaxPlainCode(const TagForm& f)
{
    // 16 bits of code and 7 bits of plane.
    if (f.kind == 4)
        return 0x7FFFFF;
    if (f.kind == 2)
        return f.width == 2 ? 0x3FFF : 0xFFFF;
    // Width 4 is handled apart because shifting a 32-bit value by 32 is undefined.
    return f.width == 4 ? 0xFFFFFFFFu : (1u << (8 * f.width)) - 1;
}

int Sign(int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

int YwCharsetWidth(uint8_t tag) { return kForms[tag].width; }

int YwCharsetCodeKind(uint8_t tag) { return kForms[tag].kind; }

void YwCharsetName(YStr& str, uint8_t tag)
{
    if (const char* name = TagNameOf(tag)) {
        str.PutCStr(name, false);
        return;
    }
    // The longest text is "(FF)", five bytes with its NUL.
    char text[8];
    std::snprintf(text, sizeof text, "(%X)", tag);
    str.PutCStr(text, false);
}

// Bit 15 keeps the high byte at 0x80 or more, and a low byte below 32 is raised by 32 with bit 14
// as the reminder: 0x010A becomes 0xC12A, while 0x3042 becomes 0xB042. Bits 14 and 15 of the input
// are dropped, so callers must check the range first, as YwCharPack does.
uint32_t YwCharCodePack(uint32_t code)
{
    uint32_t low = code & 0xFF;
    uint32_t packed = 0x8000 | (code & 0x3F00);
    if (low < 32)
        packed |= 0x4000 | (low + 32);
    else
        packed |= low;
    return packed;
}

uint32_t YwCharCodeUnpack(uint32_t packed)
{
    uint32_t low = packed & 0xFF;
    if (packed & 0x4000)
        low = (low - 32) & 0xFF;
    return (packed & 0x3F00) | low;
}

// Both lower bytes may need raising here, each with its own flag: 0x0A05 becomes 0x83802A25. The
// constant sets the top bit of the two upper bytes, so these are never below 32 either, and it
// leaves bits 16 to 22 free for the plane.
uint32_t YwCharCodePackWide(uint32_t code)
{
    uint32_t low = code & 0xFF;
    uint32_t high = (code >> 8) & 0xFF;
    uint32_t packed = 0x80800000;
    if (low < 32) {
        packed |= 0x01000000;
        low += 32;
    }
    if (high < 32) {
        packed |= 0x02000000;
        high += 32;
    }
    return packed | (high << 8) | low;
}

uint32_t YwCharCodeUnpackWide(uint32_t packed)
{
    uint32_t low = packed & 0xFF;
    uint32_t high = (packed >> 8) & 0xFF;
    if (packed & 0x01000000)
        low = (low - 32) & 0xFF;
    if (packed & 0x02000000)
        high = (high - 32) & 0xFF;
    return (high << 8) | low;
}

// The plane needs no raising because bit 23 of the same byte is already set: 0x1F600 becomes
// 0x8181F620. Bits from 23 up are masked off.
uint32_t YwCharCodePackQuad(uint32_t codePoint)
{
    return YwCharCodePackWide(codePoint & 0xFFFF) | (codePoint & 0x7F0000);
}

uint32_t YwCharCodeUnpackQuad(uint32_t packed)
{
    return YwCharCodeUnpackWide(packed) | (packed & 0x7F0000);
}

// The result's tag can differ from the one asked for, so callers must use the tag in the YChar.
// For tag 36, 0x03B1 fits and gives 0x83B1, but 0x4E00 is above 0x3FFF and gives 0x81804E20 in tag
// 248.
YChar YwCharPack(uint32_t code, uint8_t tag)
{
    const TagForm& f = kForms[tag];
    if (code <= MaxPlainCode(f))
        return YChar(PackByForm(code, f), tag);
    return YChar(YwCharCodePackQuad(code), kYwTagUnicode32);
}

uint32_t YwCharUnpack(const YChar& ch) { return UnpackByForm(ch.code, kForms[ch.tag]); }

// For packed tags the round trip also rejects a raise flag that was not needed: 0xC141 unpacks to
// 0x0121, which packs to 0x8121, so it is no stored code.
bool YwCharIsStoredForm(uint32_t code, uint8_t tag)
{
    const TagForm& f = kForms[tag];
    if (f.kind == 0)
        return code <= MaxPlainCode(f);
    if (f.width == 2 && code > 0xFFFF)
        return false;
    // A packed code is valid exactly when packing its plain code gives it back.
    return PackByForm(UnpackByForm(code, f), f) == code;
}

// The stored reading is tried first, so a value that could be either, such as 0x8141 in a 2-byte
// packed tag, is kept as it is. In tag 36 both the plain 0x03B1 and its 4-byte form 0x828023B1 end
// as 0x83B1.
YChar YwCharNormalize(uint32_t code, uint8_t tag)
{
    if (YwCharIsStoredForm(code, tag))
        return YChar(code, tag);
    const TagForm& f = kForms[tag];
    uint32_t plain = code;
    // A code packed in the 4-byte form for a 2-byte tag.
    if (f.kind == 2 && f.width == 2 && code > 0xFFFF && YwCharCodePackWide(YwCharCodeUnpackWide(code)) == code)
        plain = YwCharCodeUnpackWide(code);
    return YwCharPack(plain, tag);
}

int YwCharEncode(const YChar& ch, void* buffer, int size, bool terminate)
{
    const int width = YwCharsetWidth(ch.tag);
    // A character is written whole or not at all, so a full buffer never ends in half a character.
    if (!buffer || size < width)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < width; ++i)
        out[i] = static_cast<uint8_t>(ch.code >> (8 * (width - 1 - i)));
    if (terminate && size > width)
        out[width] = 0;
    // The NUL is not counted, so a caller can advance by the result and write the next character
    // over it.
    return width;
}

// The bytes are joined without checking that they form a stored code; YwCharIsStoredForm does
// that. On short input the result has tag 32 and code 0, whatever tag was asked for.
YChar YwCharDecode(const void* bytes, int n, uint8_t tag)
{
    const int width = YwCharsetWidth(tag);
    if (!bytes || n < width)
        return YChar();
    const auto* in = static_cast<const uint8_t*>(bytes);
    uint32_t code = 0;
    for (int i = 0; i < width; ++i)
        code = (code << 8) | in[i];
    return YChar(code, tag);
}

// Within a packed tag this is the order of stored codes, not of plain ones: 0x0101 is stored as
// 0xC121 and so sorts after 0x0121, stored as 0x8121. The difference is taken in 64 bits because
// two 32-bit codes can lie further apart than an int32_t holds.
int YwCharCompare(const YChar& a, const YChar& b)
{
    if (a.tag != b.tag)
        return a.tag < b.tag ? -1 : 1;
    return Sign(static_cast<int64_t>(a.code) - static_cast<int64_t>(b.code));
}

// The tags are not folded: the same letter in two tags stays different.
int YwCharCompareNoCase(const YChar& a, const YChar& b)
{
    if (a.tag != b.tag)
        return a.tag < b.tag ? -1 : 1;
    return Sign(static_cast<int64_t>(YwCharToLower(a).code) - static_cast<int64_t>(YwCharToLower(b).code));
}

int YwCharCompareCode(const YChar& ch, uint32_t code) { return YwCharCompare(ch, YChar(code, kYwTagBasic)); }

bool YwCharDiffers(const YChar& a, const YChar& b) { return YwCharCompare(a, b) != 0; }

namespace {

// Tag 32 holds Latin-1 codes and the packed tags hold Unicode code points, whose Latin-1
// range is the same; every other tag's codes are bytes of another meaning (half-width
// katakana, Shift-JIS, control marks, symbols, style codes) that the letter rule would
// corrupt.
bool HasLatin1Codes(uint8_t tag) { return tag == kYwTagBasic || YwCharsetCodeKind(tag) != 0; }

}  // namespace

// The ranges hold for plain codes, hence the unpacking: "a" in tag 33 is stored as 0x8061 and
// comes back as 0x8041. 247 is the division sign and 255 has its capital outside Latin-1, so both
// stay as they are.
YChar YwCharToUpper(const YChar& ch)
{
    if (!HasLatin1Codes(ch.tag))
        return ch;
    const TagForm& f = kForms[ch.tag];
    const uint32_t c = UnpackByForm(ch.code, f);
    if (InRange(c, 97, 122) || InRange(c, 224, 246) || InRange(c, 248, 254))
        return YChar(PackByForm(c - 32, f), ch.tag);
    return ch;
}

// Mirrors YwCharToUpper: 215, the multiplication sign, and 223, the sharp s, are left out. Letters
// beyond Latin-1, such as Greek ones, are unchanged.
YChar YwCharToLower(const YChar& ch)
{
    if (!HasLatin1Codes(ch.tag))
        return ch;
    const TagForm& f = kForms[ch.tag];
    const uint32_t c = UnpackByForm(ch.code, f);
    if (InRange(c, 65, 90) || InRange(c, 192, 214) || InRange(c, 216, 222))
        return YChar(PackByForm(c + 32, f), ch.tag);
    return ch;
}

bool YwIsBlank(uint32_t code) { return code == 32 || code == 9; }

// Works on the plain code whatever the tag. The caller decides about the underscore, which is why
// no range below contains 95.
bool YwIsWordBreakChar(const YChar& ch, bool underscore)
{
    const uint32_t c = YwCharUnpack(ch);
    if (YwIsBlank(c))
        return true;
    if (c == 95)
        return underscore;
    // The gaps from 128 to 159 (131, 138, 140, 142, 154, 156, 158 and 159) are letters in
    // Windows-1252. Codes above 247 never break a word.
    static const uint8_t kRanges[][2] = {
        {33, 47},   {58, 63},   {91, 94},   {123, 130}, {132, 137}, {139, 139}, {141, 141},
        {143, 153}, {155, 155}, {157, 157}, {160, 191}, {215, 215}, {247, 247},
    };
    for (const auto& r : kRanges)
        if (InRange(c, r[0], r[1]))
            return true;
    return false;
}

uint8_t YwDefaultCharset()
{
    const uint32_t codePage = YwAnsiCodePage();
    for (const CodePageTag& e : kCodePageTags)
        if (e.codePage == codePage)
            return e.tag;
    // Reached for a code page without an entry, such as 65001 (UTF-8).
    return kYwTagUnicode16_2;
}

HKL__* YwGetKeyboardLayout() { return YwKeyboardLayout(); }

uint8_t YwKeyboardCharset()
{
    // The low word of a keyboard layout handle is the language identifier: 0x04090409 gives
    // 0x0409, which is 1033 and so tag 32.
    const auto layout = reinterpret_cast<uintptr_t>(YwGetKeyboardLayout());
    return YwCharsetFromLangId(static_cast<uint32_t>(layout & 0xFFFF));
}

// Compares the whole identifier, not just the primary language, so each regional variant needs its
// own entry: 1033 and 2057 are both listed under 32. The first match wins.
uint8_t YwCharsetFromLangId(uint32_t langId)
{
    for (const LangGroup& g : kLangGroups)
        for (size_t i = 0; i < g.count; ++i)
            if (g.ids[i] == langId)
                return g.tag;
    return kYwTagUnicode16_2;
}
