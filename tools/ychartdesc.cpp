/*
 * Translates stitch charts between a line-based text description and a YChartDesc. YChartParse
 * stores plain fields as it meets them but collects picture changes in a list, and applies that
 * list after the last line, when the cloth colour and the entries are known. The picture is three
 * planes of equal size (colour, entry index, stitch kind) with two by two pixels for a stitch.
 * YChartFormat goes the other way on a copy that YChartSettle has first reduced to what the
 * chart's version, omitted blocks and damage leave. Entry numbers count from 1 throughout, and 0
 * means no entry.
 */
#include "ychartdesc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "base/ychar.h"
#include "viewer/ystitchmarktable.h"

const char kYChartDocNameI[] = "DODOZ/VAZ5004   /I  ";
const char kYChartDocNameApp[] = "DODOZ/VAZ5004   /APP";

namespace {

// The eight standard cloth colours by index: an empty cell of the picture holds the cloth.
constexpr uint32_t kClothColours[8] = {0xFFFFFF, 0xBCFAFF, 0x82BFD4, 0x3D3D3D,
                                       0x3C3CB4, 0xB43C3C, 0xFAFAD2, 0xDCDCFF};

// Keys of the canonical form, one character each (two when there are more entries).
const char kKeys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&*+-/:;<=>?@^_~";
// Leaves out the terminating zero, which gives 80 keys. The set has no '.', since that marks an
// empty cell, and no '#', which starts a colour or a remark.
constexpr int kKeyCount = sizeof kKeys - 1;

// The position of a name is its index in YChartDesc::texts, so the order must not change. The
// fifth text is printed only from version kYChartFinalColours on.
const char* const kTextNames[5] = {"author", "title", "third", "password", "clothname"};
// Position q gives the pixel inside the stitch: q % 2 is the column and q / 2 the row, so "bl" (2)
// is column 0, row 1.
const char* const kQuarterNames[4] = {"tl", "tr", "bl", "br"};

struct KindName {
    int32_t kind;
    const char* name;
};
// Read in both directions, by LineKindOf and LineKindName, so one row is enough to name a kind for
// the parser and the formatter.
constexpr KindName kLineKinds[] = {
    {kYLineBack, "back"},          {kYLineKnot, "knot"},         {kYLineKloster, "kloster"},
    {kYLineFourSided, "foursided"}, {kYLineEyelet, "eyelet"},     {kYLineDovesEye, "doveseye"},
    {kYLineWovenBar, "wovenbar"},  {kYLinePicot, "picot"},       {kYLineCut, "cut"},
    {kYLineButtonhole, "buttonhole"},
};

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Red is the lowest byte, so 0xBCFAFF prints as #FFFABC. A value with anything in its top byte
// does not fit that form and prints as eight hex digits; ToColour reads both.
std::string Colour(uint32_t c)
{
    char buf[16];
    if (c > 0xFFFFFF)
        std::snprintf(buf, sizeof buf, "0x%08X", c);
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

// Nine significant digits bring a float back exactly, and %g drops trailing zeros, so 5.5 stays
// "5.5".
std::string Number(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// A text in quotes on one line: a quote and a backslash after a backslash, line ends and
// tabs as \n, \r and \t, any other control character as \x and two hex digits (Tokens
// reads them back).
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char ch : text) {
        // Without the unsigned cast, bytes of UTF-8 sequences could be negative and pass for
        // control characters below 0x20; this way they are copied unchanged.
        const uint8_t b = static_cast<uint8_t>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The form ToDate reads back, split there at the space into a day and a time. The hour is a signed
// field, hence %02d among the %02u.
std::string Date(const YChartDate& d)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02d:%02u:%02u.%03u", d.year, d.month, d.day, d.hour, d.minute,
                  d.second, d.millis);
    return buf;
}

// Up to 80 entries take one character each; from 81 on each key has two, the early ones included,
// so that the rows of the stitch grid stay aligned.
int KeyWidth(const YChartDesc& chart)
{
    return chart.entries.size() <= static_cast<size_t>(kKeyCount) ? 1 : 2;
}

// Writes the entry number less one in base 80, high digit first. With width 2, entry 1 is "AA",
// entry 80 is "A~" and entry 81 is "BA".
std::string Key(int entry, int width)
{
    const int i = entry - 1;
    if (width == 1)
        return std::string(1, kKeys[i % kKeyCount]);
    return std::string(1, kKeys[(i / kKeyCount) % kKeyCount]) + kKeys[i % kKeyCount];
}

// ---- Tokens of one description line ----

// The byte two hex digits give; -1 when they are not two hex digits.
int HexByte(char high, char low)
{
    auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    const int h = digit(high), l = digit(low);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

// Splits a line at spaces and tabs, one token a call. It keeps a reference to the line, which must
// outlive it and stay unchanged while tokens are read. Next returns false both at the end and at
// an unclosed quote, so Bad has to be asked to tell them apart.
class Tokens {
public:
    explicit Tokens(const std::string& line) : line_(line) {}
    // The next token; quoted text loses its quotes and escapes. False at the end.
    bool Next(std::string& out, bool* quoted = nullptr)
    {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t'))
            ++at_;
        if (at_ >= line_.size())
            return false;
        out.clear();
        if (quoted)
            *quoted = false;
        if (line_[at_] == '"') {
            if (quoted)
                *quoted = true;
            ++at_;
            while (at_ < line_.size() && line_[at_] != '"') {
                if (line_[at_] == '\\' && at_ + 1 < line_.size()) {
                    ++at_;
                    const char e = line_[at_];
                    int hex = -1;
                    // Both digits must lie inside the line before they are looked at; otherwise
                    // hex stays -1 and the 'x' is taken literally.
                    if (e == 'x' && at_ + 2 < line_.size())
                        hex = HexByte(line_[at_ + 1], line_[at_ + 2]);
                    if (hex >= 0) {
                        out += static_cast<char>(hex);
                        // The position is on the 'x', so this passes it and its two digits.
                        at_ += 3;
                        continue;
                    }
                    if (e == 'n' || e == 'r' || e == 't') {
                        out += e == 'n' ? '\n' : e == 'r' ? '\r' : '\t';
                        ++at_;
                        continue;
                    }
                }
                // After a backslash the position is already on the escaped character, so an
                // escaped quote is added here instead of ending the loop.
                out += line_[at_++];
            }
            // The line ended before the closing quote. The flag stays set for the rest of the
            // line, and YChartParse checks it once all values are read.
            if (at_ >= line_.size()) {
                bad_ = true;
                return false;
            }
            ++at_;
            return true;
        }
        // In an unquoted token, quotes and backslashes are ordinary characters.
        while (at_ < line_.size() && line_[at_] != ' ' && line_[at_] != '\t')
            out += line_[at_++];
        return true;
    }
    bool Bad() const { return bad_; }

private:
    const std::string& line_;
    size_t at_ = 0;
    bool bad_ = false;
};

// Base 0 takes decimal, 0x hex and octal after a leading zero, so "010" is 8. The whole text must
// be used up and both limits are inclusive; a number too large for strtoll is clamped to the end
// of its range and fails the limits callers pass. On failure out keeps its value.
bool ToInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 0);
    if (*end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Infinity and NaN are refused although strtod reads them. Unlike ToInt, this can change out even
// when it returns false.
bool ToDouble(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// Turns the written order of red, green, blue into the stored one with red lowest: #FFFABC becomes
// 0xBCFAFF.
bool ToColour(const std::string& s, uint32_t& out)
{
    if (s.size() == 7 && s[0] == '#') {
        char* end = nullptr;
        const unsigned long rgb = std::strtoul(s.c_str() + 1, &end, 16);
        if (*end != '\0')
            return false;
        out = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        return true;
    }
    int64_t v = 0;
    // The prefix is required, so a plain decimal number is not taken for a colour. All 32 bits may
    // be set, as Colour prints them.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && ToInt(s, 0, 0xFFFFFFFF, v)) {
        out = static_cast<uint32_t>(v);
        return true;
    }
    return false;
}

// The extra %c catches text after the last number: if it reads anything, the count is one too high
// and the date is refused. Milliseconds are a plain number, not a fraction, so ".7" means 7.
bool ToDate(const std::string& day, const std::string& time, YChartDate& out)
{
    unsigned y, mo, d, h, mi, s, ms;
    char tail;
    if (std::sscanf(day.c_str(), "%4u-%2u-%2u%c", &y, &mo, &d, &tail) != 3 ||
        std::sscanf(time.c_str(), "%2u:%2u:%2u.%3u%c", &h, &mi, &s, &ms, &tail) != 4)
        return false;
    out = YChartDate{static_cast<uint16_t>(y), static_cast<uint8_t>(mo), static_cast<uint8_t>(d),
                     static_cast<int16_t>(h), static_cast<uint8_t>(mi), static_cast<uint8_t>(s),
                     static_cast<uint16_t>(ms)};
    return mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h < 24 && mi < 60 && s < 60;
}

// A mark: "pool N", "none", "TAG:CODE" (plain code, stored packed) or "TAG:=CODE" (as stored).
bool ToMark(Tokens& t, const std::string& first, YChartEntry& e)
{
    std::string tok;
    if (first == "pool") {
        int64_t n = 0;
        if (!t.Next(tok) || !ToInt(tok, 1, kYwMarkPoolSize, n))
            return false;
        // Pool numbers count from 1 to kYwMarkPoolSize, and the result is already in stored form.
        const YChar ch = YwMarkPoolAt(static_cast<int>(n));
        e.markCode = ch.code;
        e.markTag = ch.tag;
        return true;
    }
    if (first == "none") {
        e.markCode = 0;
        e.markTag = 32;
        return true;
    }
    const size_t colon = first.find(':');
    int64_t tag = 0, code = 0;
    if (colon == std::string::npos || !ToInt(first.substr(0, colon), 0, 255, tag))
        return false;
    // An "=" straight after the colon means the code is taken as it is. In "65:" nothing follows,
    // which the comparison allows, and ToInt then refuses the empty code.
    const bool stored = first.compare(colon + 1, 1, "=") == 0;
    if (!ToInt(first.substr(colon + 1 + (stored ? 1 : 0)), 0, 0xFFFFFFFF, code))
        return false;
    if (stored) {
        e.markCode = static_cast<uint32_t>(code);
        e.markTag = static_cast<uint8_t>(tag);
        return true;
    }
    const YChar ch = YwCharPack(static_cast<uint32_t>(code), static_cast<uint8_t>(tag));
    if (ch.tag != tag)
        return false;  // the tag cannot hold the code
    e.markCode = ch.code;
    e.markTag = ch.tag;
    return true;
}

// The reverse of ToMark. The plain form is used only when packing it again gives exactly the
// stored mark; otherwise ":=" keeps the code bit for bit.
std::string MarkText(const YChartEntry& e)
{
    if (e.markCode == 0 && e.markTag == 32)
        return "none";
    const YChar stored{e.markCode, e.markTag};
    const uint32_t plain = YwCharUnpack(stored);
    if (YwCharPack(plain, e.markTag) == stored)
        return std::to_string(e.markTag) + ":" + Hex(plain);
    return std::to_string(e.markTag) + ":=" + Hex(e.markCode);
}

// Takes a name from the table or a number from 1 to 10. The result 0 means unknown, which the
// parser treats as an error.
int32_t LineKindOf(const std::string& name)
{
    for (const KindName& k : kLineKinds)
        if (name == k.name)
            return k.kind;
    int64_t v = 0;
    return ToInt(name, 1, 10, v) ? static_cast<int32_t>(v) : 0;
}

const char* LineKindName(int32_t kind)
{
    for (const KindName& k : kLineKinds)
        if (kind == k.kind)
            return k.name;
    return "?";
}

// Buttonhole edging has no variant 0: its plain form is the strokes with the right edge.
int32_t DefaultVariant(int32_t kind)
{
    return kind == kYLineButtonhole ? 10 : 0;
}

// What a description sets in the picture; applied once the cloth colour is known.
struct PixelOp {
    // Pixel coordinates are twice the stitch coordinates, plus 0 or 1 for the quarter.
    int32_t x, y;       // pixels
    int32_t entry;      // 0: raw values below
    // Colour and index count only when entry is 0; otherwise both are taken from the entry when
    // the change is applied. The kind is used either way.
    uint32_t colour;
    int32_t index, kind;
    // True fills the two by two pixels of a stitch starting at x, y; false sets one pixel.
    bool whole;
};

// A large chart of many colours without a hand-written grid: colours spread over the
// colour cube, each used in a diagonal band.
void Generate(YChartDesc& chart, int colours, std::vector<PixelOp>& ops)
{
    for (int n = 1; n <= colours; ++n) {
        YChartEntry e;
        // Multiplying and wrapping at 256 scatters the colours: n = 1 gives red 53, green 97 and
        // blue 233.
        const uint32_t r = static_cast<uint32_t>((n * 53) % 256), g = static_cast<uint32_t>((n * 97) % 256),
                       b = static_cast<uint32_t>((n * 193 + 40) % 256);
        e.colour = r | (g << 8) | (b << 16);
        e.name = "G" + std::to_string(n);
        // Starts the mark pool again from 1 when there are more colours than marks.
        const YChar m = YwMarkPoolAt((n - 1) % kYwMarkPoolSize + 1);
        e.markCode = m.code;
        e.markTag = m.tag;
        chart.entries.push_back(e);
    }
    // Leaves one cell in eleven of a row as cloth, in row 0 at x = 0, 11, 22. The others form
    // diagonal bands three cells wide: x + y from 0 to 2 is entry 1, from 3 to 5 entry 2, starting
    // over after the last colour.
    for (int32_t y = 0; y < chart.sizeY; ++y)
        for (int32_t x = 0; x < chart.sizeX; ++x)
            if ((x * 7 + y * 3) % 11 != 0)
                ops.push_back(PixelOp{x * 2, y * 2, ((x + y) / 3) % colours + 1, 0, 0, 0, true});
}

}  // namespace

bool YChartDesc::Omits(const std::string& block) const
{
    return std::find(omit.begin(), omit.end(), block) != omit.end();
}

bool YChartDesc::Gzips(const std::string& block) const
{
    return std::find(gzip.begin(), gzip.end(), block) != gzip.end();
}

// An index from 0 to 7 chooses a standard colour and overrides clothColour; any other index uses
// clothColour itself.
uint32_t YChartDesc::ClothPixel() const
{
    return clothIndex >= 0 && clothIndex <= 7 ? kClothColours[clothIndex] : clothColour;
}

// When entries share a colour the first one wins, so the result can differ from the entry a stitch
// was made with.
int32_t YChartDesc::EntryOfColour(uint32_t c) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].colour == c)
            return static_cast<int32_t>(i + 1);
    return 0;
}

// Starts from a fresh chart, so nothing of the old content of out remains. On failure it returns
// false with the line number in error, and out holds whatever had been read by then. Checks made
// after the last line report that line's number.
bool YChartParse(const std::string& text, YChartDesc& out, std::string& error)
{
    out = YChartDesc();
    // Maps the key text to the entry number, counted from 1, and refuses a key used twice.
    std::map<std::string, int32_t> keys;
    std::vector<PixelOp> ops;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Inside a block the lines are raw rows and do not go through Tokens.
    enum class Block { None, Stitches, Comment } block = Block::None;
    int32_t stitchRow = 0;
    // Set by "keys", which must come before the entries and rows that use two characters.
    int keyWidth = 1;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };

    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (block == Block::Comment) {
            if (line.compare(0, 1, "|") == 0) {
                // One space after the bar belongs to the form and is dropped; further spaces are
                // kept, and a bare "|" is an empty line.
                out.comment.push_back(line.size() > 1 && line[1] == ' ' ? line.substr(2) : line.substr(1));
                continue;
            }
            // The first line without a bar ends the comment and is itself read below as an
            // ordinary line.
            block = Block::None;
        }
        if (block == Block::Stitches) {
            if (line == "end") {
                block = Block::None;
                continue;
            }
            // With 10 stitches across and two-character keys a row has exactly 20 characters, so
            // blank lines are refused here. Fewer rows than the height are allowed and leave the
            // rest as cloth.
            if (stitchRow >= out.sizeY || line.size() != static_cast<size_t>(out.sizeX * keyWidth))
                return fail("a stitch row must have one key a stitch, and no more rows than the size");
            for (int32_t x = 0; x < out.sizeX; ++x) {
                const std::string key = line.substr(static_cast<size_t>(x * keyWidth), static_cast<size_t>(keyWidth));
                // A cell of dots adds no change, so it shows the cloth or whatever an earlier line
                // put there.
                if (key == std::string(static_cast<size_t>(keyWidth), '.'))
                    continue;
                auto it = keys.find(key);
                if (it == keys.end())
                    return fail("unknown key '" + key + "'");
                ops.push_back(PixelOp{x * 2, stitchRow * 2, it->second, 0, 0, 0, true});
            }
            ++stitchRow;
            continue;
        }
        Tokens t(line);
        std::string word, a, b, c;
        if (!t.Next(word) || word[0] == '#')
            continue;
        int64_t v = 0, v2 = 0;
        double d = 0;
        // The field readers each take one token, so joining them with && reads values from left to
        // right and stops at the first bad one. They share a and v, which the next call
        // overwrites. This one also accepts negative numbers: -1 is stored as 0xFFFFFFFF.
        auto u32 = [&](uint32_t& field) {
            if (!t.Next(a) || !ToInt(a, INT32_MIN, UINT32_MAX, v))
                return false;
            field = static_cast<uint32_t>(v);
            return true;
        };
        auto i32 = [&](int32_t& field) {
            if (!t.Next(a) || !ToInt(a, INT32_MIN, INT32_MAX, v))
                return false;
            field = static_cast<int32_t>(v);
            return true;
        };
        // Accepts the signed and the unsigned spelling of the 16 bits, so 65535 and -1 store the
        // same value.
        auto i16 = [&](int16_t& field) {
            if (!t.Next(a) || !ToInt(a, INT16_MIN, 0xFFFF, v))
                return false;
            field = static_cast<int16_t>(v);
            return true;
        };
        auto u16 = [&](uint16_t& field) {
            if (!t.Next(a) || !ToInt(a, 0, 0xFFFF, v))
                return false;
            field = static_cast<uint16_t>(v);
            return true;
        };
        auto u8 = [&](uint8_t& field) {
            if (!t.Next(a) || !ToInt(a, 0, 255, v))
                return false;
            field = static_cast<uint8_t>(v);
            return true;
        };
        auto f32 = [&](float& field) {
            if (!t.Next(a) || !ToDouble(a, d))
                return false;
            field = static_cast<float>(d);
            return true;
        };
        bool ok = true;
        // Gives 5, one past the last index, when the word is not the name of a text.
        const int textIndex = static_cast<int>(std::find(std::begin(kTextNames), std::end(kTextNames), word) -
                                               std::begin(kTextNames));
        if (textIndex < 5) {
            bool quoted = false;
            YChartText& text = out.texts[textIndex];
            ok = t.Next(a, &quoted);
            if (ok && quoted) {
                text.utf8 = a;
            } else if (ok && a == "len") {
                // Records a bare length instead of a text. Negative values are allowed, and
                // YChartSettle gives 0 and -1 a meaning of their own.
                ok = t.Next(b) && ToInt(b, INT32_MIN, INT32_MAX, v);
                text.raw = true;
                text.rawLength = static_cast<int32_t>(v);
            } else {
                ok = false;
            }
        } else if (word == "notpack") {
            out.notPack = true;
        } else if (word == "docname") {
            bool quoted = false;
            ok = t.Next(a, &quoted);
            out.docName = quoted ? a : a == "I" ? kYChartDocNameI : a == "APP" ? kYChartDocNameApp : "";
            ok = ok && !out.docName.empty();
        } else if (word == "doctype") {
            ok = u16(out.docType);
        } else if (word == "gzip" || word == "omit") {
            std::vector<std::string>& list = word == "gzip" ? out.gzip : out.omit;
            while (t.Next(a))
                list.push_back(a);
            // "all" is replaced by the block names here, so Gzips can compare plain names. Both
            // line block names are listed; YChartSettle keeps the one that fits the version.
            if (word == "gzip" && std::find(list.begin(), list.end(), "all") != list.end())
                list = {"INF", "CTBL", "IMG", "ATTR", "ATTR2", "BACKSTH", "BACKSTH2", "COMMENT"};
        } else if (word == "damage") {
            ok = t.Next(a) && t.Next(b);
            // The forms are "damage img notpng", "damage img cut" and "damage attr size W H". An
            // unknown image word leaves None, which the check below refuses.
            if (ok && a == "img")
                out.imgDamage = b == "notpng" ? YImgDamage::NotPng : b == "cut" ? YImgDamage::Cut : YImgDamage::None;
            ok = ok && (a == "attr" ? b == "size" && i32(out.attrWidth) && i32(out.attrHeight) &&
                                          out.attrWidth > 0 && out.attrHeight > 0
                                    : a == "img" && out.imgDamage != YImgDamage::None);
        } else if (word == "pnglevel") {
            ok = t.Next(a) && ToInt(a, 0, 9, v);
            out.pngLevel = static_cast<int>(v);
        } else if (word == "version") {
            ok = u32(out.version);
        } else if (word == "version2") {
            ok = u32(out.version2);
        } else if (word == "created" || word == "updated") {
            ok = t.Next(a) && t.Next(b) && ToDate(a, b, word == "created" ? out.created : out.updated);
        } else if (word == "cellunit") {
            ok = u16(out.cellUnit);
        } else if (word == "size") {
            // The upper limit keeps the picture at 4000 by 4000 pixels at most, so the row length
            // and pixel arithmetic fit in 32 bits.
            ok = i32(out.sizeX) && i32(out.sizeY) && out.sizeX >= 1 && out.sizeY >= 1 && out.sizeX <= 2000 &&
                 out.sizeY <= 2000;
        } else if (word == "countunit") {
            ok = u16(out.countUnit);
        } else if (word == "infreserved") {
            ok = u32(out.infReserved[0]) && u32(out.infReserved[1]);
        } else if (word == "oldcount") {
            ok = i16(out.oldCount);
        } else if (word == "threads") {
            ok = i16(out.threads);
        } else if (word == "fb2") {
            ok = t.Next(a) && (a == "yes" || a == "no");
            out.hasFb2 = a == "yes";
        } else if (word == "brand") {
            ok = i32(out.brand);
        } else if (word == "fb2version") {
            ok = u32(out.fb2Version);
        } else if (word == "fb2reserved") {
            ok = u32(out.fb2Reserved[0]) && u32(out.fb2Reserved[1]) && u32(out.fb2Reserved[2]);
        } else if (word == "fb2other") {
            for (uint32_t& w : out.fb2Other)
                ok = ok && u32(w);
            // The third and fourth words are limited to 16 bits, though they are held in 32-bit
            // fields.
            ok = ok && out.fb2Other[2] <= 0xFFFF && out.fb2Other[3] <= 0xFFFF;
        } else if (word == "clothkind") {
            ok = t.Next(a);
            out.clothKind = a == "linen" ? 0 : a == "aida" ? 1 : static_cast<int16_t>(std::atoi(a.c_str()));
        } else if (word == "clothindex") {
            ok = i16(out.clothIndex);
        } else if (word == "clothcolor") {
            ok = t.Next(a) && ToColour(a, out.clothColour);
        } else if (word == "oldvcount") {
            ok = i32(out.oldVCount);
        } else if (word == "mesh") {
            ok = i32(out.mesh);
        } else if (word == "paper") {
            ok = i32(out.paper);
        } else if (word == "separate") {
            ok = u32(out.separate);
        } else if (word == "hcount") {
            ok = f32(out.hCount);
        } else if (word == "vcount") {
            ok = f32(out.vCount);
        } else if (word == "charttype") {
            ok = u16(out.chartType);
        } else if (word == "tz") {
            ok = i16(out.tzCreated) && i16(out.tzUpdated);
        } else if (word == "ruler") {
            ok = u8(out.ruler);
        } else if (word == "parity") {
            ok = u8(out.parity);
        } else if (word == "closing") {
            ok = i32(out.closing);
        } else if (word == "keys") {
            ok = t.Next(a) && ToInt(a, 1, 2, v);
            keyWidth = static_cast<int>(v);
        } else if (word == "entry") {
            // entry KEY COLOUR "NAME" mark MARK [number N] [words A B C] [spare N]
            YChartEntry e;
            bool quoted = false;
            // The key must have the current width, must not be all dots, which mean an empty cell,
            // and must be new. The name must be in quotes even when it is one word.
            ok = t.Next(a) && a.size() == static_cast<size_t>(keyWidth) && a != std::string(a.size(), '.') &&
                 !keys.count(a) && t.Next(b) && ToColour(b, e.colour) && t.Next(c, &quoted) && quoted;
            e.name = c;
            // Saved because the field readers used for the options below overwrite a.
            const std::string key = a;
            std::string opt;
            // Options may come in any order, and a repeated one replaces the earlier value.
            while (ok && t.Next(opt)) {
                if (opt == "mark")
                    ok = t.Next(b) && ToMark(t, b, e);
                else if (opt == "number")
                    ok = u32(e.number);
                else if (opt == "words")
                    ok = u32(e.words[0]) && u32(e.words[1]) && u32(e.words[2]);
                else if (opt == "spare")
                    ok = u8(e.markSpare);
                else
                    ok = false;
            }
            out.entries.push_back(e);
            // The size after the push is the new entry's number, so the first entry is 1. A bad
            // entry is added too, but the check after the chain then ends the parse.
            keys[key] = static_cast<int32_t>(out.entries.size());
        } else if (word == "stitches") {
            // Rows are checked against the size as they are read, so it must be known by now.
            if (out.sizeX < 1)
                return fail("the size comes before the stitches");
            block = Block::Stitches;
            stitchRow = 0;
        } else if (word == "partial") {
            // partial KEY X Y QUARTER KIND
            int32_t x = 0, y = 0;
            std::string key;
            ok = t.Next(key) && keys.count(key) && i32(x) && i32(y) && t.Next(b) && t.Next(c) && ToInt(c, 1, 4, v2);
            // An unknown quarter name gives 4, which the next check refuses.
            const int q = static_cast<int>(std::find(std::begin(kQuarterNames), std::end(kQuarterNames), b) -
                                           std::begin(kQuarterNames));
            ok = ok && q < 4 && x >= 0 && y >= 0 && x < out.sizeX && y < out.sizeY;
            // For stitch 3, 5 and quarter "br" (q = 3) the pixel is 3 * 2 + 1 = 7, 5 * 2 + 1 = 11.
            if (ok)
                ops.push_back(PixelOp{x * 2 + q % 2, y * 2 + q / 2, keys[key], 0, 0, static_cast<int32_t>(v2), false});
        } else if (word == "pixel") {
            // pixel X Y COLOUR INDEX KIND (raw values of one quarter cell)
            PixelOp op{0, 0, 0, 0, 0, 0, false};
            // X and Y count quarter cells here, not stitches, so they run up to twice the size.
            // Index and kind must fit in the byte planes.
            ok = i32(op.x) && i32(op.y) && t.Next(a) && ToColour(a, op.colour) && i32(op.index) && i32(op.kind) &&
                 op.x >= 0 && op.y >= 0 && op.x < out.sizeX * 2 && op.y < out.sizeY * 2 && op.index >= 0 &&
                 op.index <= 255 && op.kind >= 0 && op.kind <= 255;
            ops.push_back(op);
        } else if (word == "line") {
            // line KIND COLOUR X1 Y1 X2 Y2 [variant V]; COLOUR a key, #RRGGBB or - (cut line)
            YChartLine l;
            ok = t.Next(a) && (l.kind = LineKindOf(a)) != 0 && t.Next(b);
            // Set before the optional variant is read, because the default depends on the kind.
            l.variant = DefaultVariant(l.kind);
            if (ok && b == "-")
                l.colour = 0xFF;
            else if (ok && keys.count(b))
                l.colour = out.entries[static_cast<size_t>(keys[b] - 1)].colour;
            else
                ok = ok && ToColour(b, l.colour);
            ok = ok && t.Next(a) && ToDouble(a, l.x1) && t.Next(a) && ToDouble(a, l.y1) && t.Next(a) &&
                 ToDouble(a, l.x2) && t.Next(a) && ToDouble(a, l.y2);
            if (ok && t.Next(a))
                ok = a == "variant" && i32(l.variant);
            out.lines.push_back(l);
        } else if (word == "oldnonline") {
            int32_t w = 0;
            ok = i32(w) && w != 0;
            out.oldNonLines.push_back(w);
        } else if (word == "comment") {
            ok = t.Next(a) && (a == "own" || a == "plain");
            out.hasComment = true;
            // The rows follow on their own lines; a comment without rows is still a comment,
            // because hasComment is already set.
            out.commentOwnForm = a == "own";
            block = Block::Comment;
        } else if (word == "generate") {
            // The limit of 255 is the highest entry number the index plane can hold.
            ok = t.Next(a) && ToInt(a, 1, 255, v) && out.sizeX > 0;
            if (ok)
                Generate(out, static_cast<int>(v), ops);
        } else {
            return fail("unknown word '" + word + "'");
        }
        // Bad is needed as well as ok: an unclosed quote where an option may stand looks like the
        // end of the line and leaves ok true.
        if (!ok || t.Bad())
            return fail("bad values for '" + word + "'");
        // Refuses leftover tokens, including a remark at the end of a line; '#' starts a remark
        // only as the first character of the first word.
        if (t.Next(a))
            return fail("too much on the line for '" + word + "'");
    }
    // A comment, by contrast, may run to the end of the text.
    if (block == Block::Stitches)
        return fail("stitches without end");
    if (out.sizeX < 1)
        return fail("no size");

    out.width = out.sizeX * 2;
    out.height = out.sizeY * 2;
    const size_t n = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
    // The planes start as bare cloth. Doing this after the loop lets the cloth lines stand before
    // or after the stitches.
    out.img.assign(n, out.ClothPixel());
    out.attr.assign(n, 0);
    out.attr2.assign(n, 0);
    // Changes are applied in the order written and the last one wins, so a partial stitch after
    // the grid replaces a quarter of what the grid put there.
    for (const PixelOp& op : ops) {
        uint32_t colour = op.colour;
        int32_t index = op.index;
        if (op.entry > 0) {
            // More than 255 entries may be listed, but a stitch can use only the first 255, since
            // its number is stored in a byte.
            if (op.entry > 255)
                return fail("a stitch of entry " + std::to_string(op.entry) + ", past what the index plane holds");
            colour = out.entries[static_cast<size_t>(op.entry - 1)].colour;
            index = op.entry;
        }
        for (int dy = 0; dy < (op.whole ? 2 : 1); ++dy)
            for (int dx = 0; dx < (op.whole ? 2 : 1); ++dx) {
                // Rows follow one another without padding: with width 20, pixel 7, 11 is at 11 *
                // 20 + 7 = 227.
                const size_t at = static_cast<size_t>(op.y + dy) * static_cast<size_t>(out.width) +
                                  static_cast<size_t>(op.x + dx);
                out.img[at] = colour;
                out.attr[at] = static_cast<uint8_t>(index);
                out.attr2[at] = static_cast<uint8_t>(op.kind);
            }
    }
    return true;
}

// Resets what the written chart could not give back. The order matters: the header comes first
// because the version decides about texts, lines and comment; the index plane is rebuilt after the
// cloth colour and the entries have settled; the block lists come last because they depend on the
// version and on hasComment.
void YChartSettle(YChartDesc& chart)
{
    const YChartDesc defaults;
    if (chart.Omits("INF")) {
        // Nothing of the header can be read back: the reader takes the newest layout.
        const YChartDesc keep = chart;
        chart = defaults;
        chart.notPack = keep.notPack;
        chart.docName = keep.docName;
        chart.docType = keep.docType;
        chart.gzip = keep.gzip;
        chart.omit = keep.omit;
        chart.entries = keep.entries;
        chart.width = keep.width;
        chart.height = keep.height;
        chart.img = keep.img;
        chart.attr = keep.attr;
        chart.attr2 = keep.attr2;
        chart.imgDamage = keep.imgDamage;
        chart.attrWidth = keep.attrWidth;
        chart.attrHeight = keep.attrHeight;
        chart.lines = keep.lines;
        chart.oldNonLines = keep.oldNonLines;
        chart.hasComment = keep.hasComment;
        chart.commentOwnForm = keep.commentOwnForm;
        chart.comment = keep.comment;
    }
    // Versions before this one have no fifth text.
    if (chart.version < kYChartFinalColours)
        chart.texts[4] = YChartText();
    for (int i = 0; i < 5; ++i) {
        if (chart.texts[i].raw && chart.texts[i].rawLength == 0)
            chart.texts[i] = YChartText();  // a length of 0 is an empty text
        // A length of -1 ends the header at that text, so the later texts, the second part and the
        // closing value return to their defaults.
        if (chart.texts[i].raw && chart.texts[i].rawLength == -1) {
            for (int j = i + 1; j < 5; ++j)
                chart.texts[j] = YChartText();
            chart.hasFb2 = false;
            chart.closing = defaults.closing;
            break;
        }
    }
    // The cloth fields belong to this part, so without it the cloth colour used below is the
    // default one.
    if (!chart.hasFb2) {
        const YChartDesc& d = defaults;
        chart.brand = d.brand;
        chart.fb2Version = d.fb2Version;
        std::copy(std::begin(d.fb2Reserved), std::end(d.fb2Reserved), std::begin(chart.fb2Reserved));
        std::copy(std::begin(d.fb2Other), std::end(d.fb2Other), std::begin(chart.fb2Other));
        chart.clothKind = d.clothKind;
        chart.oldVCount = d.oldVCount;
        chart.mesh = d.mesh;
        chart.paper = d.paper;
        chart.separate = d.separate;
        chart.hCount = d.hCount;
        chart.vCount = d.vCount;
        chart.chartType = d.chartType;
        chart.tzCreated = d.tzCreated;
        chart.tzUpdated = d.tzUpdated;
        chart.ruler = d.ruler;
        chart.parity = d.parity;
        chart.clothIndex = d.clothIndex;
        chart.clothColour = d.clothColour;
    }
    if (chart.Omits("CTBL"))
        chart.entries.clear();
    // Without a readable picture the other two planes have nothing to belong to, so all three are
    // emptied and a wrong index size no longer matters.
    if (chart.Omits("IMG") || chart.imgDamage != YImgDamage::None) {
        chart.width = chart.height = 0;
        chart.img.clear();
        chart.attr.clear();
        chart.attr2.clear();
        chart.attrWidth = chart.attrHeight = 0;
    } else {
        // With the index plane left out or of the wrong size, indexes are worked out from colours:
        // cloth gives 0, otherwise the first entry of that colour, at most 255, or 0 when there is
        // none. A stitch in the cloth's own colour thus becomes an empty cell.
        if (chart.Omits("ATTR") || chart.attrWidth != 0) {
            const uint32_t cloth = chart.ClothPixel();
            for (size_t i = 0; i < chart.img.size(); ++i)
                chart.attr[i] =
                    chart.img[i] == cloth ? 0 : static_cast<uint8_t>(std::min(chart.EntryOfColour(chart.img[i]), 255));
        }
        // Without its plane the kind is 0 everywhere, so partial stitches lose theirs.
        if (chart.Omits("ATTR2"))
            std::fill(chart.attr2.begin(), chart.attr2.end(), 0);
    }
    // Only the line block that belongs to the version counts; omitting the other one changes
    // nothing.
    if (chart.Omits(chart.version < kYChartLinesInSet ? "BACKSTH" : "BACKSTH2")) {
        chart.lines.clear();
        chart.oldNonLines.clear();
    }
    if (chart.Omits("COMMENT")) {
        chart.hasComment = false;
        chart.commentOwnForm = false;
        chart.comment.clear();
    }
    if (chart.version < kYChartOwnComment)
        chart.commentOwnForm = false;
    // Only blocks a chart of this version writes can be left out or compressed; a missing
    // comment is no comment.
    const std::string lineBlock = chart.version < kYChartLinesInSet ? "BACKSTH" : "BACKSTH2";
    // Drops unknown names and duplicates and sorts the rest, so equal charts give equal lists. A
    // block that is left out cannot be compressed as well, and COMMENT is kept only in the gzip
    // list and only when there is a comment.
    auto keep = [&](std::vector<std::string>& names, bool forGzip) {
        std::vector<std::string> kept;
        for (const std::string& n : names) {
            const bool known = n == "INF" || n == "CTBL" || n == "IMG" || n == "ATTR" || n == "ATTR2" ||
                               n == lineBlock || (n == "COMMENT" && forGzip && chart.hasComment);
            if (known && (!forGzip || !chart.Omits(n)) && std::find(kept.begin(), kept.end(), n) == kept.end())
                kept.push_back(n);
        }
        std::sort(kept.begin(), kept.end());
        names = kept;
    };
    keep(chart.gzip, true);
    keep(chart.omit, false);
    // YChartFormat prints no level, so it goes back to the default.
    chart.pngLevel = defaults.pngLevel;
}

// Works on a settled copy and leaves source alone. The order of the output is one YChartParse can
// follow: size before stitches, key width before entries, entries before the rows and lines that
// use their keys.
std::string YChartFormat(const YChartDesc& source)
{
    YChartDesc chart = source;
    YChartSettle(chart);
    std::ostringstream o;
    if (chart.notPack) {
        o << "notpack\n";
        return o.str();
    }
    if (chart.docName == kYChartDocNameI)
        o << "docname I\n";
    else if (chart.docName == kYChartDocNameApp)
        o << "docname APP\n";
    else
        o << "docname " << Quoted(chart.docName) << "\n";
    o << "doctype " << chart.docType << "\n";
    auto list = [&](const char* word, std::vector<std::string> names) {
        // An empty list prints nothing, not even its word.
        if (names.empty())
            return;
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        o << word;
        for (const std::string& n : names)
            o << " " << n;
        o << "\n";
    };
    list("gzip", chart.gzip);
    list("omit", chart.omit);
    if (chart.imgDamage != YImgDamage::None)
        o << "damage img " << (chart.imgDamage == YImgDamage::Cut ? "cut" : "notpng") << "\n";
    if (chart.attrWidth != 0)
        o << "damage attr size " << chart.attrWidth << " " << chart.attrHeight << "\n";
    if (!chart.Omits("INF")) {
        o << "version " << Hex(chart.version) << "\n"
          << "version2 " << Hex(chart.version2) << "\n"
          << "created " << Date(chart.created) << "\n"
          << "updated " << Date(chart.updated) << "\n"
          << "cellunit " << chart.cellUnit << "\n"
          << "size " << chart.sizeX << " " << chart.sizeY << "\n"
          << "countunit " << chart.countUnit << "\n"
          << "infreserved " << chart.infReserved[0] << " " << chart.infReserved[1] << "\n"
          << "oldcount " << chart.oldCount << "\n"
          << "threads " << chart.threads << "\n";
        // Becomes true after a text of length -1; nothing of the header that would follow it is
        // printed.
        bool ended = false;
        for (int i = 0; i < (chart.version >= kYChartFinalColours ? 5 : 4) && !ended; ++i) {
            const YChartText& t = chart.texts[i];
            o << kTextNames[i] << " ";
            if (t.raw)
                o << "len " << t.rawLength << "\n";
            else
                o << Quoted(t.utf8) << "\n";
            ended = t.raw && t.rawLength == -1;
        }
        if (!ended) {
            if (!chart.hasFb2) {
                o << "fb2 no\n";
            } else {
                o << "brand " << chart.brand << "\n"
                  << "fb2version " << Hex(chart.fb2Version) << "\n"
                  << "fb2reserved " << chart.fb2Reserved[0] << " " << chart.fb2Reserved[1] << " "
                  << chart.fb2Reserved[2] << "\n";
                // These words are printed only when at least one is not 0, and then all of them,
                // because the parser expects the full set.
                if (std::any_of(std::begin(chart.fb2Other), std::end(chart.fb2Other), [](uint32_t w) { return w != 0; })) {
                    o << "fb2other";
                    for (uint32_t w : chart.fb2Other)
                        o << " " << w;
                    o << "\n";
                }
                // The temporary string for an unnamed cloth kind lives until the end of this whole
                // statement, so the pointer into it is valid while it is printed. Ruler and parity
                // are bytes and are cast because a stream would print them as characters.
                o
                  << "clothkind " << (chart.clothKind == 0 ? "linen" : chart.clothKind == 1 ? "aida"
                                                                       : std::to_string(chart.clothKind).c_str())
                  << "\n"
                  << "clothindex " << chart.clothIndex << "\n"
                  << "clothcolor " << Colour(chart.clothColour) << "\n"
                  << "oldvcount " << chart.oldVCount << "\n"
                  << "mesh " << chart.mesh << "\n"
                  << "paper " << Hex(static_cast<uint32_t>(chart.paper)) << "\n"
                  << "separate " << chart.separate << "\n"
                  << "hcount " << Number(chart.hCount) << "\n"
                  << "vcount " << Number(chart.vCount) << "\n"
                  << "charttype " << Hex(chart.chartType) << "\n"
                  << "tz " << chart.tzCreated << " " << chart.tzUpdated << "\n"
                  << "ruler " << static_cast<int>(chart.ruler) << "\n"
                  << "parity " << static_cast<int>(chart.parity) << "\n";
            }
            o << "closing " << chart.closing << "\n";
        }
    }

    const int width = KeyWidth(chart);
    if (!chart.entries.empty())
        o << "keys " << width << "\n";
    for (size_t i = 0; i < chart.entries.size(); ++i) {
        const YChartEntry& e = chart.entries[i];
        o << "entry " << Key(static_cast<int>(i + 1), width) << " " << Colour(e.colour) << " " << Quoted(e.name)
          << " mark " << MarkText(e);
        // A number equal to the position says nothing new: the third entry prints no number for 0
        // or 3, but does for 7.
        if (e.number != 0 && e.number != i + 1)
            o << " number " << e.number;
        // Versions before kYChartLinesInSet print no words even when the chart holds some.
        if (chart.version >= kYChartLinesInSet && (e.words[0] || e.words[1] || e.words[2]))
            o << " words " << e.words[0] << " " << e.words[1] << " " << e.words[2];
        if (e.markSpare)
            o << " spare " << static_cast<int>(e.markSpare);
        o << "\n";
    }

    if (chart.width > 0) {
        // A whole stitch: four quarters of one entry's colour and index, no partial kind.
        auto entryAt = [&](size_t at) -> int32_t {
            // Gives the entry number only when the index points at an existing entry and the pixel
            // has exactly that entry's colour; otherwise 0, and the pixel must be written raw.
            const int32_t v = chart.attr[at];
            if (v < 1 || static_cast<size_t>(v) > chart.entries.size() ||
                chart.entries[static_cast<size_t>(v - 1)].colour != chart.img[at])
                return 0;
            return v;
        };
        const size_t w = static_cast<size_t>(chart.width);
        // Collects the partial and pixel lines while the grid is printed, since between "stitches"
        // and "end" the parser accepts rows only.
        std::ostringstream rest;
        o << "stitches\n";
        for (int32_t y = 0; y < chart.height / 2; ++y) {
            std::string row;
            for (int32_t x = 0; x < chart.width / 2; ++x) {
                // The quarters are in the order of kQuarterNames. With w = 20, stitch 3, 5 has its
                // pixels at 206, 207, 226 and 227.
                const size_t at[4] = {static_cast<size_t>(y * 2) * w + static_cast<size_t>(x * 2),
                                      static_cast<size_t>(y * 2) * w + static_cast<size_t>(x * 2 + 1),
                                      static_cast<size_t>(y * 2 + 1) * w + static_cast<size_t>(x * 2),
                                      static_cast<size_t>(y * 2 + 1) * w + static_cast<size_t>(x * 2 + 1)};
                const int32_t whole = entryAt(at[0]);
                bool isWhole = whole != 0;
                // One differing quarter, or one with a partial kind, makes the cell a row of dots
                // and sends its quarters to the lines below the grid.
                for (size_t q = 0; q < 4 && isWhole; ++q)
                    isWhole = chart.attr2[at[q]] == 0 && entryAt(at[q]) == whole;
                if (isWhole) {
                    row += Key(whole, width);
                    continue;
                }
                row += std::string(static_cast<size_t>(width), '.');
                for (size_t q = 0; q < 4; ++q) {
                    const size_t p = at[q];
                    // Bare cloth needs no line, because the parser starts from it.
                    if (chart.img[p] == chart.ClothPixel() && chart.attr[p] == 0 && chart.attr2[p] == 0)
                        continue;
                    const int32_t e = entryAt(p);
                    // The partial form carries only kinds 1 to 4 and an entry that matches.
                    // Everything else, such as a lone quarter of kind 0, keeps its raw colour,
                    // index and kind.
                    if (e != 0 && chart.attr2[p] >= 1 && chart.attr2[p] <= 4)
                        rest << "partial " << Key(e, width) << " " << x << " " << y << " " << kQuarterNames[q] << " "
                             << static_cast<int>(chart.attr2[p]) << "\n";
                    else
                        rest << "pixel " << (p % w) << " " << (p / w) << " " << Colour(chart.img[p]) << " "
                             << static_cast<int>(chart.attr[p]) << " " << static_cast<int>(chart.attr2[p]) << "\n";
                }
            }
            o << row << "\n";
        }
        // The quarter lines come after the grid; their cells are dots in it, so nothing is
        // overwritten.
        o << "end\n" << rest.str();
    }

    for (const YChartLine& l : chart.lines) {
        o << "line " << LineKindName(l.kind) << " ";
        // Looks the colour up among the entries, so a line written with a plain colour comes out
        // with a key when an entry has that colour.
        const int32_t e = chart.EntryOfColour(l.colour);
        // Tested before the entries, so a cut line of this colour prints "-" even if an entry
        // shares it.
        if (l.kind == kYLineCut && l.colour == 0xFF)
            o << "-";
        else if (e != 0)
            o << Key(e, width);
        else
            o << Colour(l.colour);
        o << " " << Number(l.x1) << " " << Number(l.y1) << " " << Number(l.x2) << " " << Number(l.y2);
        // The default depends on the kind, so a buttonhole line prints variant 0 but not 10.
        if (l.variant != DefaultVariant(l.kind))
            o << " variant " << l.variant;
        o << "\n";
    }
    for (int32_t w : chart.oldNonLines)
        o << "oldnonline " << w << "\n";

    if (chart.hasComment) {
        o << "comment " << (chart.commentOwnForm ? "own" : "plain") << "\n";
        // Adds the bar and the one space that the parser takes away, so leading spaces of a
        // comment line survive.
        for (const std::string& l : chart.comment)
            o << "| " << l << "\n";
    }
    return o.str();
}
