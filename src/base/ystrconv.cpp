/*
 * Converts text between the tagged runs of a YStr and outside forms: code-page bytes, UTF-16,
 * single Unicode codes and first-version tags. Byte input goes through RunWriter and is appended
 * to the string; UTF-16 input goes through FromUnits, which rebuilds the string and lets
 * YwCharFromUnicode pick a tag from the code's range and a hint. Both exports share ExportUnits
 * with a converter for one character, run once without a buffer to count and again to write. The
 * splitter at the end cuts tagged text into fields joined by LF. The tables are constant, so the
 * calls share no changing state here.
 */
#include "base/ystrconv.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "base/ystr.h"
#include "base/ystriter.h"

// The UTF-16 paths read wchar_t text as pairs of bytes and size their buffers at two bytes a unit,
// so a wider wchar_t would break both directions.
static_assert(sizeof(wchar_t) == 2, "UTF-16 units");

namespace {

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kLineBreakMark = '@';  // CR LF as one character of tag 252
constexpr uint8_t kNothingMark = 'A';    // a tag-252 character that exports as nothing

bool In(uint32_t c, uint32_t lo, uint32_t hi) { return c >= lo && c <= hi; }

// ---------------------------------------------------------------- code-page bytes in

// Collects characters of one tag and appends them as spans, so that consecutive
// characters of a tag make one run.
class RunWriter {
public:
    explicit RunWriter(YStr& str) : str_(str) {}

    bool Add(uint8_t tag, uint8_t b0) { return Add(tag, &b0, 1); }
    bool Add(uint8_t tag, uint8_t b0, uint8_t b1)
    {
        const uint8_t bytes[2] = {b0, b1};
        return Add(tag, bytes, 2);
    }
    // Must follow the last Add: up to 256 bytes still wait in chunk_ until then. The result counts
    // the text bytes that WriteSpan took, not the bytes offered.
    int Finish()
    {
        Flush();
        return written_;
    }

private:
    bool Add(uint8_t tag, const uint8_t* bytes, int n)
    {
        // The flush comes before the new bytes are stored, so a two-byte character is never
        // divided between two spans: with 255 bytes waiting and n = 2, 257 exceeds 256 and the
        // chunk goes out first.
        if (tag != tag_ || used_ + n > kChunk)
            Flush();
        // The refusal may come from the flush just above or from an earlier one. The character is
        // not taken, and the callers end their loops on false.
        if (failed_)
            return false;
        tag_ = tag;
        std::memcpy(chunk_ + used_, bytes, static_cast<size_t>(n));
        used_ += n;
        ++chars_;
        return true;
    }

    void Flush()
    {
        if (used_ == 0 || failed_)
            return;
        YTextSpan span;
        span.Set(tag_, tag_, reinterpret_cast<const char*>(chunk_), used_, chars_);
        const int32_t r = str_.WriteSpan(span, true);
        // A fixed buffer that refuses a run takes no later one: no text with a gap.
        if (r < used_)
            failed_ = true;
        written_ += r;
        used_ = 0;
        chars_ = 0;
    }

    static constexpr int kChunk = 256;
    YStr& str_;
    uint8_t chunk_[kChunk];
    int used_ = 0;
    int chars_ = 0;
    uint8_t tag_ = kYwTagBasic;
    int written_ = 0;
    bool failed_ = false;
};

// A byte below 128: tag 32, or a control byte in tag 252 (LF kept in tag 32 when asked).
bool AddSingle(RunWriter& w, uint8_t b, bool keepLf)
{
    // The shift by 32 keeps a control byte out of the stored text, where it could pass for a
    // switch or an end: a tab, 9, is stored as 41 in tag 252. Both export converters subtract the
    // 32 again.
    if (b < 32 && !(keepLf && b == kLf))
        return w.Add(kYwTagControl, static_cast<uint8_t>(b + 32));
    return w.Add(kYwTagBasic, b);
}

// The bytes between the two ranges, 160 to 223, are not leads; half-width katakana live there and
// take one byte each.
bool IsShiftJisLead(uint8_t b) { return In(b, 129, 159) || In(b, 224, 252); }

// ---------------------------------------------------------------- export

// The bytes of one character in the export to bytes.
int CharToBytes(const YChar& ch, uint8_t* out)
{
    if (ch.tag != kYwTagControl)
        return YwCharEncode(ch, out, 4, false);
    // Must be tested before the subtraction below, which would turn '@' (64) into a blank (32).
    if (ch.code == kLineBreakMark) {
        out[0] = kCr;
        out[1] = kLf;
        return 2;
    }
    if (ch.code == kNothingMark || ch.code < 32)
        return 0;
    // The reverse of AddSingle: the stored code 45 gives back 13.
    out[0] = static_cast<uint8_t>(ch.code - 32);
    return 1;
}

// Tags 53 and 54 are the two-byte and one-byte halves of the same code page; CharToUtf16 tells
// them apart by the width of the tag. 0 means that the tag's codes are not code-page bytes.
uint32_t CodePageOfTag(uint8_t tag)
{
    switch (tag) {
    case 53:
    case 54:
        return 932;
    case 57:
        return 949;
    case 59:
        return 950;
    case 61:
        return 936;
    default:
        return 0;
    }
}

// The UTF-16 units of one character (at most 2); 0 for a character that has none.
int CharToUtf16(const YChar& ch, wchar_t* out)
{
    int k = 0;
    if (YwCharsetCodeKind(ch.tag) != 0) {
        const uint32_t cp = YwCharUnpack(ch);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // For 0x1F600 the offset is 0xF600: its upper bits give 0xD800 + 0x3D = 0xD83D, its
            // lower ten bits 0xDC00 + 0x200 = 0xDE00.
            out[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            out[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            return 2;
        }
        if (cp > 0xFFFF)
            return 0;
        out[0] = static_cast<wchar_t>(cp);
        k = 1;
    } else if (ch.tag == kYwTagBasic) {
        // A tag-32 code is used as the Unicode code itself, so 233 becomes U+00E9 without a table.
        out[0] = static_cast<wchar_t>(ch.code);
        k = 1;
    } else if (const uint32_t codePage = CodePageOfTag(ch.tag)) {
        k = YwCodePageCharToWide(ch.code, YwCharsetWidth(ch.tag), out, codePage);
    } else if (ch.tag == kYwTagControl) {
        if (ch.code == kLineBreakMark) {
            out[0] = kCr;
            out[1] = kLf;
            return 2;
        }
        // Below 32 the unsigned subtraction would wrap around to a huge value, so such a code
        // gives no unit.
        if (ch.code < 32)
            return 0;
        out[0] = static_cast<wchar_t>(ch.code - 32);
        k = 1;
    }
    // A unit 0 is not written.
    int kept = 0;
    // Packs in place: kept never runs ahead of i, so no unit is overwritten before it is read. A
    // zero unit in the output would end the text early for a reader that stops at NUL.
    for (int i = 0; i < k; ++i)
        if (out[i] != 0)
            out[kept++] = out[i];
    return kept;
}

// Exports up to limit units (out null: only counts), whole characters only; returns the
// units. Style codes are characters here: each converter decides what they give.
template <typename Unit>
int ExportUnits(const YStr& str, uint8_t* out, int limit, int (*convert)(const YChar&, Unit*))
{
    int written = 0;
    YTextWalker walk(str.Buffer(), str.Length(), kYwTagBasic);
    for (YChar ch; walk.Next(&ch, false);) {
        // Four slots hold the largest result of either converter: CharToBytes lets YwCharEncode
        // write up to 4 bytes, CharToUtf16 gives at most 2 units.
        Unit units[4];
        const int k = convert(ch, units);
        // Stops at the first character that does not fit, even if a shorter one follows, so the
        // output is an unbroken beginning of the text. With limit 3 and 2 units written, a CR LF
        // needs 2 more, 2 > 1, and the export ends at 2. Subtracting from limit avoids the
        // overflow that written + k could meet when limit is INT_MAX.
        if (written > limit - k)
            break;
        if (out)
            std::memcpy(out + sizeof(Unit) * written, units, sizeof(Unit) * static_cast<size_t>(k));
        written += k;
    }
    return written;
}

int ExportBytes(const YStr& str, uint8_t* out, int limit) { return ExportUnits<uint8_t>(str, out, limit, CharToBytes); }

// UTF-16 units go out as little-endian bytes.
int ExportUtf16(const YStr& str, uint8_t* out, int limit) { return ExportUnits<wchar_t>(str, out, limit, CharToUtf16); }

// Exports str into target's own buffer, grown to the whole export (sized by the export
// itself: CR LF takes two units for the one character '@'; a fixed buffer takes what
// fits), in units of unitBytes, NUL-terminated; lengths = (bytes, units). Returns the units.
int ExportInto(YStr& target, const YStr& str, int unitBytes, int (*exportTo)(const YStr&, uint8_t*, int))
{
    // The target is cleared before the second pass reads the source, so a string exported into
    // itself needs a copy to read from.
    if (&target == &str) {
        const YStr copy(str);
        return ExportInto(target, copy, unitBytes, exportTo);
    }
    // This refusal and the one for size come before Clear, so the target keeps its text in both
    // cases.
    if (target.IsReadOnly())
        return 0;
    // First pass: no buffer, so nothing is stored and the result is the full size in units. The
    // limit passed to exportTo counts units, not bytes.
    const int units = exportTo(str, nullptr, INT_MAX);
    if (units > INT_MAX / unitBytes - 64)
        return 0;
    target.Clear();
    target.Reserve(unitBytes * units, false);
    if (!target.Buffer())
        return 0;
    // A caller's buffer is not grown by Reserve, so the room is taken from the capacity that is
    // really there. The smaller of the two counts then limits the second pass.
    const int room = target.Capacity() / unitBytes;
    const int written = exportTo(str, target.Buffer(), units < room ? units : room);
    // The two bytes every buffer keeps after its capacity always take the NUL unit.
    std::memset(target.Buffer() + unitBytes * written, 0, static_cast<size_t>(unitBytes));
    // From here on the target holds plain exported data, not tagged text: its character count is
    // the number of units, and a CR LF counts as two.
    target.SetLengths(unitBytes * written, written);
    return written;
}

// ---------------------------------------------------------------- UTF-16 in

int FromUnits(YStr& str, const uint8_t* p, int n, uint8_t hint)
{
    // The source must lie outside the string's own buffer, because it is read while the string is
    // rewritten. The callers make a copy when it does not.
    str.Clear();
    // Only a first guess: two bytes a unit plus 6 for an opening and a closing switch of 3 bytes.
    // WriteChar still grows an owned buffer when text needs more, and for a huge n the guess drops
    // to n so that the doubling cannot overflow.
    str.Reserve(n < INT_MAX / 2 - 8 ? 2 * n + 6 : n, false);
    auto unit = [p](int i) { return static_cast<uint32_t>(p[2 * i] | p[2 * i + 1] << 8); };
    for (int i = 0; i < n;) {
        const uint32_t u = unit(i);
        // A zero unit ends the text even when n promises more.
        if (u == 0)
            break;
        YChar ch;
        if (u == kCr) {
            const bool pair = i + 1 < n && unit(i + 1) == kLf;
            // CR LF becomes the single character '@' of tag 252, which the exports turn back into
            // two. A CR alone is stored as 13 + 32 = 45. A lone LF takes the last branch and
            // becomes 42 in tag 252, not an LF in tag 32.
            ch = YChar(pair ? kLineBreakMark : kCr + 32, kYwTagControl);
            i += pair ? 2 : 1;
        } else if (In(u, 0xD800, 0xDBFF) && i + 1 < n && In(unit(i + 1), 0xDC00, 0xDFFF)) {
            // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            ch = YwCharFromUnicode(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00), hint);
            i += 2;
        } else {
            // A surrogate without its partner also comes here and is stored under its own code, so
            // it is kept and not dropped.
            ch = YwCharFromUnicode(u, hint);
            ++i;
        }
        // Zero means the character was refused, as by a full fixed buffer. What was written before
        // it stays, and the count returned covers just that part.
        if (str.WriteChar(ch.code, ch.tag, 1, true) == 0)
            break;
    }
    return str.CharCount();
}

// ---------------------------------------------------------------- Unicode to tags

// Codes above 383 that the pan-European fonts hold (330 codes).
const uint16_t kPanEuropean[][2] = {
    {402, 402},   {506, 511},   {710, 711},   {713, 713},   {728, 733},   {900, 906},   {908, 908},
    {910, 929},   {931, 974},   {1025, 1036}, {1038, 1103}, {1105, 1116}, {1118, 1119}, {1168, 1169},
    {7808, 7813}, {7922, 7923}, {8211, 8213}, {8215, 8222}, {8224, 8226}, {8230, 8230}, {8240, 8240},
    {8242, 8243}, {8249, 8250}, {8252, 8252}, {8254, 8254}, {8260, 8260}, {8319, 8319}, {8355, 8356},
    {8359, 8359}, {8364, 8364}, {8453, 8453}, {8467, 8467}, {8470, 8470}, {8482, 8482}, {8486, 8486},
    {8494, 8494}, {8539, 8542}, {8592, 8597}, {8616, 8616}, {8706, 8706}, {8710, 8710}, {8719, 8719},
    {8721, 8722}, {8725, 8725}, {8729, 8730}, {8734, 8735}, {8745, 8745}, {8747, 8747}, {8776, 8776},
    {8800, 8801}, {8804, 8805}, {8962, 8962}, {8976, 8976}, {8992, 8993}, {9472, 9472}, {9474, 9474},
    {9484, 9484}, {9488, 9488}, {9492, 9492}, {9496, 9496}, {9500, 9500}, {9508, 9508}, {9516, 9516},
    {9524, 9524}, {9532, 9532}, {9552, 9580}, {9600, 9600}, {9604, 9604}, {9608, 9608}, {9612, 9612},
    {9616, 9619}, {9632, 9633}, {9642, 9644}, {9650, 9650}, {9658, 9658}, {9660, 9660}, {9668, 9668},
    {9674, 9675}, {9679, 9679}, {9688, 9689}, {9702, 9702}, {9786, 9788}, {9792, 9792}, {9794, 9794},
    {9824, 9824}, {9827, 9827}, {9829, 9830}, {9834, 9835},
};

struct ScriptRange {
    uint16_t lo;
    uint16_t hi;
    uint8_t tag;
};

// The ranges do not overlap, so the linear search gives the same tag in any order. Both ends
// belong to the range.
const ScriptRange kScripts[] = {
    {1792, 1871, 66}, {1920, 1983, 67}, {2304, 2431, 68}, {2432, 2559, 69}, {2560, 2687, 70},
    {2688, 2815, 71}, {2816, 2943, 72}, {2944, 3071, 73}, {3072, 3199, 74}, {3200, 3327, 75},
    {3328, 3455, 76}, {3456, 3583, 77}, {3712, 3839, 78}, {3840, 4095, 79}, {4096, 4255, 80},
    {4608, 4991, 81}, {5024, 5119, 82}, {5120, 5759, 83}, {5760, 5791, 84}, {5792, 5887, 85},
    {5888, 5919, 86}, {5920, 5951, 87}, {5952, 5983, 88}, {5984, 6015, 89}, {6016, 6143, 90},
    {6144, 6319, 91}, {6400, 6479, 92}, {6480, 6527, 93},
};

bool IsPacked(uint8_t tag) { return YwCharsetCodeKind(tag) != 0; }

// The packed form in a tag; a code the tag cannot hold goes to tag 248.
YChar Packed(uint32_t c, uint8_t tag) { return YwCharPack(c, tag); }

// Japanese: the code page 932 form, else tag 55.
YChar Japanese(uint32_t c)
{
    // A one-byte result goes to tag 54 and a two-byte one to tag 53: U+3042 has the bytes 0x82
    // 0xA0 and becomes code 0x82A0 in tag 53.
    YChar ch;
    if (YwWideToCodePageChar(c, &ch, 932, 54, 53))
        return ch;
    return Packed(c, 55);
}

YChar Korean(uint32_t c)
{
    YChar ch;
    if (YwWideToCodePageChar(c, &ch, 949, kYwTagBasic, 57))
        return ch;
    return Packed(c, 58);
}

YChar Chinese(uint32_t c, uint32_t codePage, uint8_t tag, uint8_t fallback)
{
    YChar ch;
    if (YwWideToCodePageChar(c, &ch, codePage, kYwTagBasic, tag))
        return ch;
    return Packed(c, fallback);
}

bool IsKoreanRange(uint32_t c)
{
    return In(c, 4352, 4607) || In(c, 44032, 55203) || In(c, 12592, 12687) || In(c, 65441, 65503) ||
           In(c, 13312, 19903);
}

// ---------------------------------------------------------------- first-version tags

struct OldTag {
    uint8_t old;
    uint8_t tag;
    uint16_t codePage;  // 0: the bytes stay as they are
};

// Two kinds of row: with a code page the bytes are decoded to Unicode and given a tag anew,
// without one they are copied under the new tag. Several old tags may share one new tag, as 37, 40
// and 43 do with 33, because the code page has already settled the character.
const OldTag kOldTags[] = {
    {0, 240, 0},      {33, 54, 0},      {34, 53, 0},      {35, 98, 0},   {37, 33, 1250}, {38, 39, 1251},
    {39, 36, 1253},   {40, 33, 1254},   {41, 46, 1255},   {42, 48, 1256}, {43, 33, 1257}, {44, 34, 1258},
    {48, 57, 0},      {49, 61, 0},      {50, 59, 0},      {51, 52, 874}, {249, 249, 0},  {250, 250, 0},
    {251, 248, 0},    {252, 252, 0},    {253, 253, 0},    {254, 254, 0}, {255, 255, 0},
};

OldTag UpgradeOf(uint8_t old)
{
    for (const OldTag& t : kOldTags)
        if (t.old == old)
            return t;
    // An old tag without a row, 32 included, keeps its bytes and continues in tag 32.
    return OldTag{old, kYwTagBasic, 0};
}

void AppendUpgradedRun(YStr& out, uint8_t old, const uint8_t* p, int32_t n)
{
    const OldTag t = UpgradeOf(old);
    if (t.codePage) {
        // These code pages use one byte a character, so each byte is converted alone. A byte that
        // has no character, or gives zero, is left out.
        for (int32_t i = 0; i < n; ++i) {
            wchar_t w = 0;
            if (MultiByteToWideChar(t.codePage, 0, reinterpret_cast<const char*>(p + i), 1, &w, 1) != 1 || w == 0)
                continue;
            // The new tag is only a hint, so one old run can come out in several tags: with old
            // tag 38, byte 0xC0 is U+0410 and goes to tag 39, while a Latin 'A' from the same run
            // goes to tag 32.
            const YChar ch = YwCharFromUnicode(w, t.tag);
            out.WriteChar(ch.code, ch.tag, 1, true);
        }
        return;
    }
    // Whole characters of the new tag only: a cut one would swallow the next switch.
    const int w = YwCharsetWidth(t.tag);
    const int32_t chars = n / w;
    if (chars < 1)
        return;
    YTextSpan span;
    // Style codes are not characters of the text, so their run adds bytes but a count of 0.
    span.Set(t.tag, t.tag, reinterpret_cast<const char*>(p), chars * w, t.tag == kYwTagStyle ? 0 : chars);
    out.WriteSpan(span, true);
}

// ---------------------------------------------------------------- language names

struct LanguageName {
    uint16_t id;
    const char* name;
};

// Windows language identifiers and their standard English names.
const LanguageName kLanguageNames[] = {
    {0x0436, "Afrikaans"},
    {0x041C, "Albanian"},
    {0x1401, "Arabic (Algeria)"},
    {0x3C01, "Arabic (Bahrain)"},
    {0x0C01, "Arabic (Egypt)"},
    {0x0801, "Arabic (Iraq)"},
    {0x2C01, "Arabic (Jordan)"},
    {0x3401, "Arabic (Kuwait)"},
    {0x3001, "Arabic (Lebanon)"},
    {0x1001, "Arabic (Libya)"},
    {0x1801, "Arabic (Morocco)"},
    {0x2001, "Arabic (Oman)"},
    {0x4001, "Arabic (Qatar)"},
    {0x0401, "Arabic (Saudi Arabia)"},
    {0x2801, "Arabic (Syria)"},
    {0x1C01, "Arabic (Tunisia)"},
    {0x3801, "Arabic (UAE)"},
    {0x2401, "Arabic (Yemen)"},
    {0x042B, "Armenian"},
    {0x082C, "Azeri (Cyrillic)"},
    {0x042C, "Azeri (Latin)"},
    {0x042D, "Basque"},
    {0x0423, "Belarusian"},
    {0x0402, "Bulgarian"},
    {0x0403, "Catalan"},
    {0x0C04, "Chinese (Hong Kong)"},
    {0x1404, "Chinese (Macau)"},
    {0x0804, "Chinese (PRC)"},
    {0x1004, "Chinese (Singapore)"},
    {0x0404, "Chinese (Taiwan)"},
    {0x041A, "Croatian"},
    {0x0405, "Czech"},
    {0x0406, "Danish"},
    {0x0813, "Dutch (Belgian)"},
    {0x0413, "Dutch (Standard)"},
    {0x0C09, "English (Australian)"},
    {0x2809, "English (Belize)"},
    {0x1009, "English (Canadian)"},
    {0x2409, "English (Caribbean)"},
    {0x1809, "English (Irish)"},
    {0x2009, "English (Jamaica)"},
    {0x1409, "English (New Zealand)"},
    {0x3409, "English (Philippines)"},
    {0x1C09, "English (South Africa)"},
    {0x2C09, "English (Trinidad)"},
    {0x0809, "English (United Kingdom)"},
    {0x0409, "English (United States)"},
    {0x3009, "English (Zimbabwe)"},
    {0x0425, "Estonian"},
    {0x0438, "Faeroese"},
    {0x0429, "Farsi"},
    {0x040B, "Finnish"},
    {0x080C, "French (Belgian)"},
    {0x0C0C, "French (Canadian)"},
    {0x140C, "French (Luxembourg)"},
    {0x180C, "French (Monaco)"},
    {0x040C, "French (Standard)"},
    {0x100C, "French (Swiss)"},
    {0x0437, "Georgian"},
    {0x0C07, "German (Austrian)"},
    {0x1407, "German (Liechtenstein)"},
    {0x1007, "German (Luxembourg)"},
    {0x0407, "German (Standard)"},
    {0x0807, "German (Swiss)"},
    {0x0408, "Greek"},
    {0x040D, "Hebrew"},
    {0x0439, "Hindi"},
    {0x040E, "Hungarian"},
    {0x040F, "Icelandic"},
    {0x0421, "Indonesian"},
    {0x0410, "Italian (Standard)"},
    {0x0810, "Italian (Swiss)"},
    {0x0411, "Japanese"},
    {0x043F, "Kazakh"},
    {0x0457, "Konkani"},
    {0x0412, "Korean"},
    {0x0426, "Latvian"},
    {0x0427, "Lithuanian"},
    {0x042F, "Macedonian"},
    {0x083E, "Malay (Brunei Darussalam)"},
    {0x043E, "Malay (Malaysia)"},
    {0x044E, "Marathi"},
    {0x0414, "Norwegian (Bokmal)"},
    {0x0814, "Norwegian (Nynorsk)"},
    {0x0415, "Polish"},
    {0x0416, "Portuguese (Brazilian)"},
    {0x0816, "Portuguese (Standard)"},
    {0x0418, "Romanian"},
    {0x0419, "Russian"},
    {0x044F, "Sanskrit"},
    {0x0C1A, "Serbian (Cyrillic)"},
    {0x081A, "Serbian (Latin)"},
    {0x041B, "Slovak"},
    {0x0424, "Slovenian"},
    {0x2C0A, "Spanish (Argentina)"},
    {0x400A, "Spanish (Bolivia)"},
    {0x340A, "Spanish (Chile)"},
    {0x240A, "Spanish (Colombia)"},
    {0x140A, "Spanish (Costa Rica)"},
    {0x1C0A, "Spanish (Dominican Republic)"},
    {0x300A, "Spanish (Ecuador)"},
    {0x440A, "Spanish (El Salvador)"},
    {0x100A, "Spanish (Guatemala)"},
    {0x480A, "Spanish (Honduras)"},
    {0x080A, "Spanish (Mexican)"},
    {0x0C0A, "Spanish (Modern Sort)"},
    {0x4C0A, "Spanish (Nicaragua)"},
    {0x180A, "Spanish (Panama)"},
    {0x3C0A, "Spanish (Paraguay)"},
    {0x280A, "Spanish (Peru)"},
    {0x500A, "Spanish (Puerto Rico)"},
    {0x040A, "Spanish (Traditional Sort)"},
    {0x380A, "Spanish (Uruguay)"},
    {0x200A, "Spanish (Venezuela)"},
    {0x0441, "Swahili"},
    {0x041D, "Swedish"},
    {0x081D, "Swedish (Finland)"},
    {0x0449, "Tamil"},
    {0x0444, "Tatar"},
    {0x041E, "Thai"},
    {0x041F, "Turkish"},
    {0x0422, "Ukrainian"},
    {0x0420, "Urdu"},
    {0x0843, "Uzbek (Cyrillic)"},
    {0x0443, "Uzbek (Latin)"},
    {0x042A, "Vietnamese"},
};
static_assert(std::size(kLanguageNames) == 126, "the 126 named languages");

// ---------------------------------------------------------------- splitting

bool IsBlankChar(const YChar& c) { return c.tag == kYwTagBasic && c.code == ' '; }
// Only the two plain quotes of tag 32 count; the same code in another tag is ordinary text.
bool IsQuoteChar(const YChar& c) { return c.tag == kYwTagBasic && (c.code == '"' || c.code == '\''); }

}  // namespace

// ---------------------------------------------------------------- code-page bytes in

int YwBytesFromSingleByte(YStr& str, const char* bytes, int n, bool keepLf)
{
    if (!bytes)
        return 0;
    RunWriter w(str);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    for (int i = 0; i < n; ++i) {
        const uint8_t b = p[i];
        // Bytes from 128 on stay in tag 32 under their own value, which CharToUtf16 later reads as
        // the Unicode code.
        const bool ok = b < 128 ? AddSingle(w, b, keepLf) : w.Add(kYwTagBasic, b);
        if (!ok)
            break;
    }
    return w.Finish();
}

int YwBytesFromShiftJis(YStr& str, const char* bytes, int n)
{
    if (!bytes)
        return 0;
    RunWriter w(str);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    for (int i = 0; i < n;) {
        const uint8_t b = p[i];
        bool ok;
        if (b < 128) {
            ok = AddSingle(w, b, true);
            ++i;
        } else if (IsShiftJisLead(b) && i + 1 < n && p[i + 1] >= 32) {
            // A second byte below 32 is not accepted as part of a character, since stored bytes
            // must stay at 32 or above. 0x82 followed by LF therefore gives 0x82 alone in tag 54,
            // and the LF is handled on the next round.
            ok = w.Add(53, b, p[i + 1]);
            i += 2;
        } else {
            ok = w.Add(54, b);
            ++i;
        }
        if (!ok)
            break;
    }
    return w.Finish();
}

int YwBytesFromDoubleByte(YStr& str, const char* bytes, int n, uint8_t tag)
{
    if (!bytes)
        return 0;
    RunWriter w(str);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    for (int i = 0; i < n;) {
        const uint8_t b = p[i];
        bool ok;
        if (b < 128) {
            ok = AddSingle(w, b, true);
            ++i;
        } else if (i + 1 < n && p[i + 1] >= 32) {
            // Unlike the Shift-JIS reader, this one takes any byte from 128 on as a first byte;
            // the next byte alone decides whether there is a pair.
            ok = w.Add(tag, b, p[i + 1]);
            i += 2;
        } else {
            // A first byte at the end of the input, or before a control byte, is kept as a single
            // tag-32 character so that the byte is not lost.
            ok = w.Add(kYwTagBasic, b);
            ++i;
        }
        if (!ok)
            break;
    }
    return w.Finish();
}

int YwBytesToStrByLanguage(YStr& str, uint32_t language, const char* bytes, int n)
{
    // The two calls of the single-byte reader differ only in LF: kYwBytesSingle moves it to tag
    // 252, and a language without a case of its own keeps it in tag 32.
    switch (language) {
    case kYwBytesSingle:
        return YwBytesFromSingleByte(str, bytes, n, false);
    case kYwBytesShiftJis:
        return YwBytesFromShiftJis(str, bytes, n);
    case kYwBytesKorean:
        return YwBytesFromDoubleByte(str, bytes, n, 57);
    case kYwBytesSimplifiedChinese:
        return YwBytesFromDoubleByte(str, bytes, n, 61);
    case kYwBytesTraditionalChinese:
        return YwBytesFromDoubleByte(str, bytes, n, 59);
    default:
        return YwBytesFromSingleByte(str, bytes, n, true);
    }
}

// ---------------------------------------------------------------- bytes out

int YwStrToBytes(char* buffer, int size, const YStr& str)
{
    if (!buffer || size < 1)
        return 0;
    // One byte is held back for the NUL, so a buffer of size 1 receives just the terminator. A cut
    // text ends at a whole character.
    const int written = ExportBytes(str, reinterpret_cast<uint8_t*>(buffer), size - 1);
    buffer[written] = 0;
    return written;
}

// The count leaves out the NUL, so a buffer for YwStrToBytes needs one byte more than this.
int YwStrBytesLength(const YStr& str) { return ExportBytes(str, nullptr, INT_MAX); }

int YwStrToBytesStr(YStr& target, const YStr& str) { return ExportInto(target, str, 1, ExportBytes); }

// ---------------------------------------------------------------- UTF-16

int YwStrFromUtf16N(YStr& str, const wchar_t* text, int n, uint8_t hint)
{
    if (!text || n < 1) {
        str.Clear();
        return 0;
    }
    // Lengths in bytes are 32-bit, and 2 * n is computed below, so longer text is cut to what can
    // be counted.
    if (n > INT_MAX / 2)
        n = INT_MAX / 2;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    // Text inside the string's own buffer would be overwritten as the string is rebuilt.
    if (str.Overlaps(p, 2 * n)) {
        void* copy = YwMemAlloc(2 * n, false);
        // Without memory for the copy the string is left empty, as the text cannot be read safely
        // while it is being overwritten.
        if (!copy) {
            str.Clear();
            return 0;
        }
        std::memcpy(copy, p, 2 * static_cast<size_t>(n));
        const int count = FromUnits(str, static_cast<const uint8_t*>(copy), n, hint);
        YwMemFree(copy);
        return count;
    }
    return FromUnits(str, p, n, hint);
}

int YwStrFromUtf16(YStr& str, const wchar_t* text, uint8_t hint)
{
    const size_t n = text ? std::wcslen(text) : 0;
    return YwStrFromUtf16N(str, text, n > INT_MAX ? INT_MAX : static_cast<int>(n), hint);
}

int YwStrFromUtf16Str(YStr& str, const YStr& wide, uint8_t hint)
{
    // FromUnits clears its target first, so converting a string in place has to read from a copy.
    if (&str == &wide) {
        const YStr copy(wide);
        return YwStrFromUtf16Str(str, copy, hint);
    }
    // An odd last byte is half a unit and is ignored.
    const int units = wide.Buffer() ? wide.Length() / 2 : 0;
    if (units < 1) {
        str.Clear();
        return 0;
    }
    return FromUnits(str, wide.Buffer(), units, hint);
}

int YwStrFromWide(YStr& str, const wchar_t* text) { return YwStrFromUtf16(str, text, YwDefaultCharset()); }

int YwStrToUtf16(wchar_t* buffer, int capacity, const YStr& str)
{
    if (!buffer || capacity < 1)
        return 0;
    // The capacity is in units with the NUL included; a surrogate pair or a CR LF that would need
    // the last place is left out whole.
    const int written = ExportUtf16(str, reinterpret_cast<uint8_t*>(buffer), capacity - 1);
    buffer[written] = 0;
    return written;
}

int YwStrUtf16Length(const YStr& str) { return ExportUtf16(str, nullptr, INT_MAX); }

// ExportInto answers units, but this call returns bytes, unlike YwStrToUtf16 and YwStrUtf16Length.
int YwStrToWide(YStr& target, const YStr& str) { return 2 * ExportInto(target, str, 2, ExportUtf16); }

std::wstring YwStrToWString(const YStr& str)
{
    YStr wide;
    YwStrToWide(wide, str);
    // Building from a NUL-terminated pointer loses nothing, because CharToUtf16 never passes on a
    // zero unit.
    return std::wstring(wide.WStr());
}

// ---------------------------------------------------------------- one character

bool YwControlChar(uint32_t code, YChar* out)
{
    if (code >= 32)
        return false;
    // With a null out the call is just a test, and the answer is the same.
    if (out)
        *out = YChar(code + 32, kYwTagControl);
    return true;
}

bool YwWideToCodePageChar(uint32_t code, YChar* out, uint32_t codePage, uint8_t tag1, uint8_t tag2)
{
    // Just one UTF-16 unit is converted below, so codes above 0xFFFF and halves of surrogate pairs
    // have no form here. Zero is refused as well.
    if (code == 0 || code > 0xFFFF || In(code, 0xD800, 0xDFFF))
        return false;
    const auto w = static_cast<wchar_t>(code);
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    // No best fit: a character without an exact form must not become a look-alike (the
    // systems' best-fit tables differ, and the text would not come back).
    const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &w, 1, bytes, sizeof bytes, nullptr,
                                      &usedDefault);
    // usedDefault reports that the system put its replacement character in place of one the page
    // lacks; such a result would be a different character.
    if (n < 1 || n > 2 || usedDefault)
        return false;
    wchar_t back[2] = {};
    // The bytes must lead back to the same unit. A mapping that works in one direction only would
    // change the text on its way out.
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, n, back, 2) != 1 || back[0] != w)
        return false;
    const auto b0 = static_cast<uint8_t>(bytes[0]);
    const auto b1 = static_cast<uint8_t>(bytes[1]);
    // Stored bytes stay at 32 or above.
    if (b0 < 32 || (n == 2 && b1 < 32))
        return false;
    // The number of bytes chooses the tag: one byte goes under tag1, two under tag2 with the first
    // byte in the upper half of the code.
    if (out)
        *out = n == 1 ? YChar(b0, tag1) : YChar(static_cast<uint32_t>(b0) << 8 | b1, tag2);
    return true;
}

int YwCodePageCharToWide(uint32_t code, int n, wchar_t* out, uint32_t codePage)
{
    if (!out || (n != 1 && n != 2))
        return 0;
    char bytes[2];
    // The caller gives the width because the code alone does not show it; the upper byte comes
    // first, matching how YwWideToCodePageChar builds the code.
    if (n == 2) {
        bytes[0] = static_cast<char>(code >> 8);
        bytes[1] = static_cast<char>(code);
    } else {
        bytes[0] = static_cast<char>(code);
    }
    const int k = MultiByteToWideChar(codePage, 0, bytes, n, out, 2);
    return k > 0 ? k : 0;
}

uint32_t YwCharCodePoint(const YChar& ch)
{
    wchar_t units[4] = {};
    const int k = CharToUtf16(ch, units);
    // Two units are not always a pair: the line-break character gives CR and LF, which have no
    // single code, so the answer is 0. A real pair is joined, 0xD83D and 0xDE00 giving 0x1F600.
    if (k == 2 && In(units[0], 0xD800, 0xDBFF) && In(units[1], 0xDC00, 0xDFFF))
        return 0x10000 + ((static_cast<uint32_t>(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00);
    return k == 1 ? units[0] : 0;
}

namespace {

// The Symbol charset from byte 0x20 on, by the charset's published layout: Greek letters on
// the Latin keys, mathematics, arrows and the pieces of large brackets above 0xA0.
const uint16_t kSymbolToUnicode[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,  // 20
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,  // 40
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,  // 48
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,  // 50
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,  // 58
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,  // 60
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,  // 68
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,  // 70
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000,  // 78
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 80
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 88
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 90
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 98
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,  // A0
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,  // A8
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,  // B0
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,  // B8
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,  // C0
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,  // C8
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,  // D0
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,  // D8
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,  // E0
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,  // E8
    0x0000, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,  // F0
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0000,  // F8
};

}  // namespace

// Zero stands for a byte without a character. The table starts at 0x20, so 'a' (0x61) reads entry
// 65, the Greek alpha U+03B1.
uint16_t YwSymbolCharToUnicode(uint8_t byte) { return byte < 0x20 ? 0 : kSymbolToUnicode[byte - 0x20]; }

bool YwIsPanEuropeanChar(uint32_t code)
{
    if (In(code, 32, 383))
        return true;
    // A binary search over lo to hi, hi excluded, so the rows of kPanEuropean must stay ascending
    // and apart. 8250 falls in the row 8249 to 8250 and is found; 8251 lies between two rows and
    // is not.
    size_t lo = 0;
    size_t hi = std::size(kPanEuropean);
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (code < kPanEuropean[mid][0])
            hi = mid;
        else if (code > kPanEuropean[mid][1])
            lo = mid + 1;
        else
            return true;
    }
    return false;
}

bool YwIsCjkChar(uint32_t c)
{
    return In(c, 11904, 12031) || In(c, 12288, 12351) || In(c, 12800, 13311) || In(c, 13312, 19903) ||
           In(c, 19968, 40879) || In(c, 63744, 64255) || In(c, 65072, 65103) || In(c, 65280, 65376);
}

// Picks the tag for a Unicode code; h is the tag preferred where several could hold it. The first
// matching test wins, so the order is part of the result: special cases stand before the wider
// ranges that contain them, and control codes leave before anything else.
YChar YwCharFromUnicode(uint32_t c, uint8_t h)
{
    YChar ch;
    if (YwControlChar(c, &ch))
        return ch;
    // Combining marks join the script of the text around them.
    if (In(c, 768, 879) || In(c, 8400, 8447) || In(c, 12272, 12287))
        return Packed(c, IsPacked(h) ? h : kYwTagUnicode16_2);
    // Half-width katakana have one-byte forms: U+FF71 becomes 0xB1 in tag 54. If the system has no
    // such conversion, the code goes on to the later tests.
    if (In(c, 65377, 65439) && YwWideToCodePageChar(c, &ch, 932, 54, 53))
        return ch;
    if (In(c, 12352, 12543))
        return Japanese(c);
    // Has to stand before the general Greek test, which knows only tags 36 and 38 and would ignore
    // this hint.
    if (h == 37 && (In(c, 880, 1023) || In(c, 7936, 8191)))
        return Packed(c, 37);
    if (In(c, 880, 1023))
        return Packed(c, YwIsPanEuropeanChar(c) && h != 38 ? 36 : 38);
    if (In(c, 1024, 1279))
        return Packed(c, YwIsPanEuropeanChar(c) && h != 40 ? 39 : 40);
    if (In(c, 1424, 1535))
        return Packed(c, h == 47 ? 47 : 46);
    if (In(c, 64285, 64335))
        return Packed(c, 47);
    // Either hint keeps the base letters in its own tag, but the presentation forms go to 51 for
    // both.
    const bool urdu = h == 50 || h == 51;
    if (In(c, 1536, 1791))
        return Packed(c, urdu ? h : 48);
    if (In(c, 64336, 65023) || In(c, 65136, 65279))
        return Packed(c, urdu ? 51 : 49);
    // The plain Latin codes stay in tag 32 unless the surrounding text is in 33 or 34; following
    // the hint there avoids a switch at each letter in such text.
    if (In(c, 32, 255))
        return h == 33 || h == 34 ? Packed(c, h) : YChar(c, kYwTagBasic);
    // The codes in the pan-European table go to 33, or 34 when hinted; the others go to 35. So
    // 7922 can stay in 34, while 7840, which is not in the table, takes 35.
    if (In(c, 256, 591) || In(c, 688, 767) || In(c, 7680, 7935)) {
        if (YwIsPanEuropeanChar(c))
            return Packed(c, h == 34 ? 34 : 33);
        return Packed(c, 35);
    }
    if (In(c, 592, 687))
        return Packed(c, 41);
    if (In(c, 1328, 1423))
        return Packed(c, 42);
    if (In(c, 4256, 4351)) {
        // Hint 45 overrides both smaller ranges, so a text already in 45 does not break into runs
        // of 43 and 44.
        if (h != 45 && In(c, 4256, 4293))
            return Packed(c, 43);
        if (h != 45 && In(c, 4304, 4336))
            return Packed(c, 44);
        return Packed(c, 45);
    }
    if (IsKoreanRange(c))
        return Korean(c);
    if (YwIsCjkChar(c)) {
        // The same ideograph is used by several languages, so the hint decides. With 61, U+4E2D
        // becomes 0xD6D0 in tag 61; without one of these four hints it is packed in 64, which
        // names no code page.
        switch (h) {
        case 61:
            return Chinese(c, 936, 61, 62);
        case 59:
            return Chinese(c, 950, 59, 60);
        case 57:
            return Korean(c);
        case 53:
            return Japanese(c);
        default:
            return Packed(c, 64);
        }
    }
    if (In(c, 8192, 11263)) {
        // Codes up to 8527, arrows and mathematics, 9216 to 9279, and 9472 to 9727 belong to 95,
        // the rest to 96: 8594 gives 95, 8984 gives 96.
        const bool ext = c > 8527 && !In(c, 8592, 8959) && !In(c, 9216, 9279) && !In(c, 9472, 9727);
        return Packed(c, ext ? 96 : 95);
    }
    if (In(c, 65504, 65535))
        return Packed(c, 97);
    if (In(c, 12688, 12703))
        return Packed(c, 56);
    if (In(c, 12032, 12255))
        return Packed(c, 65);
    for (const ScriptRange& r : kScripts)
        if (In(c, r.lo, r.hi))
            return Packed(c, r.tag);
    if (In(c, 19904, 19967))
        return Packed(c, 63);
    if (c > 0xFFFF)
        return Packed(c, kYwTagUnicode32);
    // Reached by codes that no range above claims.
    return Packed(c, c >= 16384 ? kYwTagUnicode16_4 : kYwTagUnicode16_2);
}

YChar YwCharFromUnicodeHint(uint32_t code, uint8_t tag)
{
    YChar ch;
    if (YwControlChar(code, &ch))
        return ch;
    // For a tag whose codes are not packed Unicode the tag serves as a hint only, and the
    // character may land elsewhere. A packed tag is used directly, without the choice by range.
    if (!IsPacked(tag))
        return YwCharFromUnicode(code, tag);
    return Packed(code, tag);
}

// ---------------------------------------------------------------- first-version tags

void YwStrUpgradeCharsets(YStr& str)
{
    if (str.IsReadOnly() || !str.Buffer())
        return;
    YStr out;
    // The text is rebuilt in out while b still points into str, so str must not be changed before
    // the final assignment.
    const uint8_t* b = str.Buffer();
    const int32_t n = str.Length();
    uint8_t old = kYwTagBasic;
    int32_t runStart = 0;
    int32_t pos = 0;
    while (pos < n) {
        if (b[pos] != kYwEsc) {
            ++pos;
            continue;
        }
        AppendUpgradedRun(out, old, b + runStart, pos - runStart);
        // A switch cut off by the end is dropped. Setting runStart and pos to n leaves an empty
        // run for the call after the loop, so the preceding text is not added twice.
        if (n - pos < 3) {
            runStart = pos = n;
            break;
        }
        // Of the three switch bytes only the new tag is used; the previous tag is skipped, since
        // out writes switches of its own.
        old = b[pos + 1];
        pos += 3;
        runStart = pos;
    }
    AppendUpgradedRun(out, old, b + runStart, pos - runStart);
    str.AssignStr(out);
}

// ---------------------------------------------------------------- names

void YwLanguageName(YStr& str, uint32_t langId)
{
    for (const LanguageName& l : kLanguageNames) {
        // Compares the whole identifier, region included: 0x0809 and 0x0409 are different rows,
        // and a value with bits set above the lower 16 matches none. An unknown identifier empties
        // the string.
        if (l.id == langId) {
            str.PutCStr(l.name, false);
            return;
        }
    }
    str.Clear();
}

// ---------------------------------------------------------------- splitting

bool YwCharInSet(const YStr& set, const YChar& ch)
{
    // An empty set matches nothing, so a split with it yields at most one field.
    YTextWalker w(set.Buffer(), set.Length(), kYwTagBasic);
    for (YChar c; w.Next(&c);)
        if (YwCharCompare(c, ch) == 0)
            return true;
    return false;
}

// Quoting: a double quote after a blank, or first in the field, opens a stretch that the
// next double quote closes (single quotes the same); inside a stretch nothing separates.
// The opening quote is left out (the field starts after it); the closing one stays unless
// it ends the field. Blanks at the end of a field are left out, then one quote that ends it.
void YwStrSplitQuoted(YStr& target, const YStr& text, const YStr& set)
{
    // The target is cleared before the text is read, so if it is also the text or the set, both
    // are copied first.
    if (&target == &text || &target == &set) {
        const YStr t(text);
        const YStr s(set);
        YwStrSplitQuoted(target, t, s);
        return;
    }
    target.Clear();
    bool firstField = true;
    YStrIter it(text);
    for (;;) {
        // Blanks before a field are skipped even when a blank is itself a separator, which makes a
        // row of blanks act as one.
        while (it.OnChar() && IsBlankChar(it.GetChar()))
            it.Next();
        // Nothing but blanks left means no further field, so "a," gives one field. In "a,,b" the
        // second comma is still a character, and the middle field comes out empty.
        if (!it.OnChar())
            break;
        YStrIter start(it);
        YStrIter last;  // the last character that is not a blank
        bool any = false;
        uint32_t quote = 0;
        bool first = true;
        YChar prev;
        for (; it.OnChar(); it.Next()) {
            const YChar c = it.GetChar();
            if (quote) {
                if (c.tag == kYwTagBasic && c.code == quote)
                    quote = 0;
            } else if (IsQuoteChar(c) && (first || IsBlankChar(prev))) {
                quote = c.code;
                // The field now begins after the quote. Clearing any makes a quote with only
                // blanks behind it an empty field, and keeps last from pointing before start.
                start = it;
                start.Next();
                any = false;
                prev = c;
                first = false;
                continue;
            } else if (YwCharInSet(set, c)) {
                // The loop leaves the iterator on the separator; the step at the end of the outer
                // loop passes over it.
                break;
            }
            if (!IsBlankChar(c)) {
                last = it;
                any = true;
            }
            prev = c;
            first = false;
        }
        YStrRange field;
        field.Clear(&text);
        if (any) {
            YStrIter end(last);
            bool keep = true;
            if (IsQuoteChar(end.GetChar()))
                keep = end.Offset() != start.Offset() && end.Prev();
            if (keep)
                field = start.SubStrBetween(end);
        }
        // The LF goes before each field but the first, and is written for empty fields too, so
        // their places are kept and no LF trails the last one.
        if (!firstField)
            target.AppendChar(kLf, kYwTagBasic);
        YwStrSetRange(target, field, true);
        firstField = false;
        if (it.OnChar())
            it.Next();
    }
}

void YwStrSplitAtBlanks(YStr& target, const YStr& text)
{
    YStr blank;
    // Wraps the literal without copying it; a literal lives as long as the program, so the
    // borrowed text outlasts the string.
    blank.InitOnCStr(" ");
    YwStrSplitQuoted(target, text, blank);
}
