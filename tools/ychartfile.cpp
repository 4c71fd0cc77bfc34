/*
 * Turns a chart record into the bytes of a document pack and a pack's bytes back into a record. On
 * the way out YChartFileBytes builds the block bodies in memory, wraps them in entry headers and
 * joins them behind the pack header; YChartWriteFile then saves the result. On the way in
 * YChartReadPack splits and unpacks the entries, and YChartRead hands each block to its own
 * reader. The version number shared through YChartDesc decides which fields and blocks exist, so
 * INF is read before the blocks that depend on it. Texts inside blocks pass through
 * YChartTextBytes and YChartTextFromBytes, which use "{TAG:text}" runs for characters that plain
 * UTF-8 would not bring back unchanged.
 */
#include "ychartfile.h"

#include <windows.h>
#include <zlib.h>

#include <cmath>
#include <cstring>

#include "base/ybytereader.h"
#include "base/yfilesys.h"
#include "base/ystr.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "ychartpng.h"
#include "ychartshapes.h"
#include "ypackwriter.h"

namespace {

// Twenty bytes, the two trailing spaces included. The compare calls match against the whole
// constant, so losing a space here would make real packs fail the test.
const char kPackMagic[] = "DODOZ/YDOCF_PACK/L  ";
const char kOwnTextHeader[] = "$DODOZ/YSTR_TEXT /002";
// Must stay as long as kOwnTextHeader: ReadComment takes the length of that one and compares both
// with it.
const char kOwnTextHeaderV1[] = "$DODOZ/YSTR_TEXT /001";
const char kOwnTextBody[] = "$BODY(YSTR_TEXT)";
constexpr uint8_t kHintKanji = 53;  // Han characters are taken as Japanese
constexpr int32_t kFb2Marker = -3;
// The size counts the marker word itself, which is why ReadInf asks for kFb2Size - 4 more bytes
// once it has read the marker.
constexpr size_t kFb2Size = 96;
constexpr uint32_t kCutLineColour = 0xFF;

// ---- Little-endian output ----

class Out {
public:
    // Keeps the low byte and drops the rest, which the wider writers rely on: U16(0x1234) sends
    // 0x1234 and then 0x12, so 34 12 is stored.
    Out& U8(uint32_t v) { s.push_back(static_cast<char>(v & 0xFF)); return *this; }
    Out& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    Out& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Out& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Out& F32(float v)
    {
        // The bits are copied with memcpy because reading a float through an integer pointer is
        // undefined behaviour in C++.
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    Out& Bytes(const std::string& b) { s += b; return *this; }
    // Ten bytes, in the same field order as In::Date; the two must change together.
    Out& Date(const YChartDate& d)
    {
        return U16(d.year).U8(d.month).U8(d.day).U16(static_cast<uint16_t>(d.hour)).U8(d.minute).U8(d.second).U16(
            d.millis);
    }
    std::string s;
};

// ---- Fields in order, through the library's bounds-checked reader ----

// Once a field does not fit, every later read gives 0 and Ok() stays false, so a block is
// read straight through and checked once at the end.
class In {
public:
    explicit In(const std::string& bytes) : r_(bytes.data(), bytes.size()) {}
    size_t Left() const { return r_.Left(); }
    bool Ok() const { return ok_; }
    uint8_t U8() { return Get<uint8_t>(&YByteReader::ReadU8); }
    uint16_t U16() { return Get<uint16_t>(&YByteReader::ReadU16); }
    int16_t I16() { return Get<int16_t>(&YByteReader::ReadI16); }
    uint32_t U32() { return Get<uint32_t>(&YByteReader::ReadU32); }
    int32_t I32() { return Get<int32_t>(&YByteReader::ReadI32); }
    float F32() { return Get<float>(&YByteReader::ReadF32); }
    // After an earlier failure no read is tried, the span stays null and the reader stays failed.
    // A caller that needs to tell an empty result from a failed one has to ask Ok().
    std::string Bytes(size_t n)
    {
        const uint8_t* span = ok_ ? r_.ReadSpan(n) : nullptr;
        ok_ = span != nullptr;
        return span ? std::string(reinterpret_cast<const char*>(span), n) : std::string();
    }
    YChartDate Date()
    {
        YChartDate d;
        d.year = U16();
        d.month = U8();
        d.day = U8();
        d.hour = I16();
        d.minute = U8();
        d.second = U8();
        d.millis = U16();
        return d;
    }

private:
    // Takes the library's read method as a member pointer, so the sticky failure test is written
    // once for the number types. A failed read returns zero rather than a half-filled value.
    template <typename T>
    T Get(bool (YByteReader::*read)(T&))
    {
        T v{};
        ok_ = ok_ && (r_.*read)(v);
        return ok_ ? v : T{};
    }

    YByteReader r_;
    bool ok_ = true;
};

bool Fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

// The first API call measures and the second converts. Empty input is answered first because the
// API treats a zero length as an error. Invalid UTF-8 makes the measuring call return 0, so the
// result is an empty string.
std::wstring Utf16(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

// Characters the code page lacks are replaced, not reported, because no "used default" flag is
// passed. Where such a loss has to be an error, as in YChartCommentBytes, the API is called
// directly with that flag.
std::string FromUtf16(const std::wstring& wide, UINT codePage)
{
    if (wide.empty())
        return std::string();
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::string StrBytes(const YStr& s)
{
    return std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()));
}

bool IsAscii(const std::string& text)
{
    // The cast matters where char is signed: there a byte such as 0xE3 is negative and would pass
    // a plain comparison with 0x80.
    for (char ch : text)
        if (static_cast<uint8_t>(ch) >= 0x80)
            return false;
    return true;
}

std::string Gunzip(const std::string& data, bool& ok)
{
    ok = false;
    z_stream s = {};
    // 15 is zlib's largest window, and adding 16 makes it accept a gzip wrapper instead of a zlib
    // one.
    if (inflateInit2(&s, 15 + 16) != Z_OK)
        return std::string();
    std::string out;
    char buffer[1 << 15];
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    // A cut stream ends the loop too: with no input left inflate stops making progress and returns
    // Z_BUF_ERROR, which is not Z_OK.
    while (result == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(buffer);
        s.avail_out = sizeof buffer;
        result = inflate(&s, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - s.avail_out);
        if (out.size() > (256u << 20))
            break;  // far past any chart: a hostile stream
    }
    // Success needs both the end of the stream and no input left over, so trailing bytes or a
    // second gzip member count as failure. Stopping at the size limit leaves result at Z_OK and
    // fails here as well.
    ok = result == Z_STREAM_END && s.avail_in == 0;
    inflateEnd(&s);
    return out;
}

// Writes one INF text as a 32-bit byte count followed by the stored string. A raw length is
// written alone, without scrambling, even for the password.
void Put(Out& o, const YChartText& t, bool scramble)
{
    if (t.raw) {
        o.I32(t.rawLength);
        return;
    }
    std::string bytes = YChartTextBytes(t.utf8);
    if (scramble && !bytes.empty()) {
        YStr plain, scrambled;
        plain.Write(bytes.data(), static_cast<int32_t>(bytes.size()), false);
        // The same library call scrambles here and unscrambles in ReadInf, so the round trip
        // depends on it being its own inverse. The destination is the first argument.
        YwDescrambleStr(scrambled, plain);
        bytes = StrBytes(scrambled);
    }
    o.I32(static_cast<int32_t>(bytes.size())).Bytes(bytes);
}

}  // namespace

namespace {

// Gives 0 for a tag with no Windows code page; callers use that as the test for going on to the
// packed or direct code forms.
uint32_t CodePageOfTag(uint8_t tag)
{
    switch (tag) {
    case 53:
    case 54: return 932;
    case 57: return 949;
    case 59: return 950;
    case 61: return 936;
    default: return 0;
    }
}

// Builds a surrogate pair above U+FFFF. For U+1F600 the rest is 0xF600, whose upper part 0x3D
// gives D83D and whose low ten bits 0x200 give DE00.
std::wstring FromCodePoint(uint32_t c)
{
    if (c > 0xFFFF) {
        c -= 0x10000;
        return {static_cast<wchar_t>(0xD800 + (c >> 10)), static_cast<wchar_t>(0xDC00 + (c & 0x3FF))};
    }
    return std::wstring(1, static_cast<wchar_t>(c));
}

// The character of one code point in a tag given by a "{TAG:text}" run; false when the tag
// cannot hold it.
bool TaggedChar(uint32_t c, uint8_t tag, YChar& out)
{
    const int width = YwCharsetWidth(tag);
    if (const uint32_t page = CodePageOfTag(tag)) {
        const std::string b = FromUtf16(FromCodePoint(c), page);
        // The page must give exactly as many bytes as the tag's characters take. In a two-byte tag
        // this also drops a character the page lacks, since that comes back as a one-byte
        // replacement.
        if (static_cast<int>(b.size()) != width)
            return false;
        // The bytes are joined with the lead byte on top: U+3042 is 82 A0 in page 932 and becomes
        // code 0x82A0. TaggedCodePoint takes the code apart in the same order.
        uint32_t code = 0;
        for (char ch : b)
            code = code << 8 | static_cast<uint8_t>(ch);
        out = YChar(code, tag);
        return YwCharIsStoredForm(code, tag);
    }
    if (YwCharsetCodeKind(tag) != 0) {
        // Packing may answer with another tag when this one cannot take the character, so the tag
        // that comes back decides the result.
        out = YwCharPack(c, tag);
        return out.tag == tag;
    }
    out = YChar(c, tag);
    return c != 0 && YwCharIsStoredForm(c, tag);
}

// The code point a "{TAG:text}" run writes for a character (the inverse of TaggedChar); 0
// when there is none.
uint32_t TaggedCodePoint(const YChar& ch)
{
    if (const uint32_t page = CodePageOfTag(ch.tag)) {
        const int width = YwCharsetWidth(ch.tag);
        // The high byte comes first, as the code page expects. A one-byte character sits in the
        // low byte, so the conversion then starts at b + 1.
        char b[2] = {static_cast<char>(ch.code >> 8), static_cast<char>(ch.code)};
        wchar_t w[2] = {};
        const char* from = width == 1 ? b + 1 : b;
        // Exactly one UTF-16 unit must come out; an invalid code or one that gives two units
        // returns 0, and YChartTextFromBytes then leaves the character out.
        return MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, from, width, w, 2) == 1 ? w[0] : 0;
    }
    return YwCharsetCodeKind(ch.tag) != 0 ? YwCharUnpack(ch) : ch.code;
}

// True when a "{TAG:text}" run starts at the position; its tag and where its text begins.
bool TaggedRunAt(const std::wstring& w, size_t at, uint8_t& tag, size_t& body)
{
    if (w[at] != L'{')
        return false;
    size_t i = at + 1;
    uint32_t v = 0;
    // Takes at most three digits, so v cannot overflow before the test against 255. "{255:" is a
    // run start, while "{256:" and "{1234:" stay ordinary text.
    while (i < w.size() && i - at <= 3 && w[i] >= L'0' && w[i] <= L'9')
        v = v * 10 + static_cast<uint32_t>(w[i++] - L'0');
    // A closing brace must exist further on, otherwise the opening brace is plain text.
    // YChartTextBytes relies on this when it looks for the same brace without testing the result.
    if (i == at + 1 || i >= w.size() || w[i] != L':' || v > 255 || w.find(L'}', i) == std::wstring::npos)
        return false;
    tag = static_cast<uint8_t>(v);
    body = i + 1;
    return true;
}

// Uses the same hint as the read-back test in YChartTextFromBytes. With different hints, text
// judged fit to be written plain could come back with other bytes.
void AppendPlain(YStr& s, const std::wstring& plain)
{
    if (plain.empty())
        return;
    YStr part;
    YwStrFromUtf16(part, plain.c_str(), kHintKanji);
    s.PutStr(part, true);
}

}  // namespace

// Gathers plain characters until a tagged run starts, flushes them and then adds the run's
// characters one by one, so the stored order follows the text. Characters the tag cannot hold are
// left out without an error.
std::string YChartTextBytes(const std::string& utf8)
{
    if (utf8.empty())
        return std::string();
    const std::wstring w = Utf16(utf8);
    YStr s;
    std::wstring plain;
    for (size_t at = 0; at < w.size();) {
        uint8_t tag = 0;
        size_t body = 0;
        if (!TaggedRunAt(w, at, tag, body)) {
            plain += w[at++];
            continue;
        }
        AppendPlain(s, plain);
        plain.clear();
        const size_t end = w.find(L'}', body);
        for (size_t i = body; i < end; ++i) {
            uint32_t c = w[i];
            // Joins a surrogate pair inside the run: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The test against end keeps the closing brace from being taken as
            // the second half.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < end) {
                c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
                ++i;
            }
            YChar ch;
            if (TaggedChar(c, tag, ch))
                s.AppendChar(ch.code, ch.tag);
        }
        at = end + 1;
    }
    AppendPlain(s, plain);
    return StrBytes(s);
}

// Splits the stored string into runs of one tag and chooses a form for each. Returns false when
// the library does not take all the bytes; empty input is a valid empty text.
bool YChartTextFromBytes(const std::string& bytes, std::string& utf8, bool oneLine)
{
    utf8.clear();
    if (bytes.empty())
        return true;
    YStr s;
    if (s.Write(bytes.data(), static_cast<int32_t>(bytes.size()), false) != static_cast<int32_t>(bytes.size()))
        return false;
    YwStrRecount(s);
    // Run by run: a run whose plain UTF-16 form reads back as itself is written plain.
    std::wstring out;
    YStr run;
    uint8_t runTag = 0;
    // A run of style codes holds no characters but is a run all the same: written as one
    // "{255:...}", not joined to the run after it.
    auto flush = [&]() {
        if (run.Length() == 0)
            return;
        const std::wstring wide = YwStrToWString(run);
        YStr back;
        YwStrFromUtf16(back, wide.c_str(), kHintKanji);
        // On a line of its own (a comment line) a line end cannot stand plain.
        const bool breaks = oneLine && wide.find_first_of(L"\r\n") != std::wstring::npos;
        // The comparison is on stored bytes, not on looks: a character that shows the same but
        // would come back under another tag keeps its "{TAG:...}" form. A run with no visible text
        // fails the first test and is tagged too.
        if (!wide.empty() && !breaks && StrBytes(back) == StrBytes(run)) {
            out += wide;
        } else {
            out += L"{" + std::to_wstring(runTag) + L":";
            YTextWalker walker(run.GetRange());
            YChar c;
            while (walker.Next(&c, false))
                if (const uint32_t point = TaggedCodePoint(c))
                    out += FromCodePoint(point);
            out += L"}";
        }
        run.Clear();
    };
    YTextWalker walker(s.GetRange());
    YChar ch;
    while (walker.Next(&ch, false)) {
        // The flush has to come before runTag changes, because the lambda writes runTag into the
        // run it closes. For the first character the run is still empty and the flush does
        // nothing.
        if (ch.tag != runTag)
            flush();
        runTag = ch.tag;
        run.AppendChar(ch.code, ch.tag);
    }
    flush();
    utf8 = FromUtf16(out, CP_UTF8);
    return true;
}

// Field order and widths mirror ReadInf, which has no field names or offsets to fall back on, so a
// change in one needs the same change in the other.
std::string YChartInfBytes(const YChartDesc& c)
{
    Out o;
    o.U32(c.version).U32(c.version2);
    o.Date(c.created).Date(c.updated).U16(c.cellUnit).I32(c.sizeX).I32(c.sizeY).U16(c.countUnit);
    o.U32(c.infReserved[0]).U32(c.infReserved[1]).U16(static_cast<uint16_t>(c.oldCount));
    o.U16(static_cast<uint16_t>(c.threads));
    // The fifth text, the cloth name, exists from 0x10700 on; older files go straight from the
    // password to the marker word.
    const int texts = c.version >= kYChartFinalColours ? 5 : 4;
    for (int i = 0; i < texts; ++i) {
        Put(o, c.texts[i], i == 3);
        if (c.texts[i].raw && c.texts[i].rawLength == -1)
            return o.s;  // the reader stops here: nothing more belongs to the block
    }
    if (c.hasFb2) {
        // The record takes 96 bytes from the marker on. The fb2Other values fill its gaps: 0 and 1
        // at offset 32, 2 at 66, 3 at 74 and 4 to 8 from 76.
        o.I32(kFb2Marker).I32(c.brand).U32(c.fb2Version);
        o.U32(c.fb2Reserved[0]).U32(c.fb2Reserved[1]).U32(c.fb2Reserved[2]);
        o.U16(static_cast<uint16_t>(c.clothKind)).U16(static_cast<uint16_t>(c.clothIndex)).U32(c.clothColour);
        o.U32(c.fb2Other[0]).U32(c.fb2Other[1]);
        o.I32(c.oldVCount).I32(c.mesh).I32(c.paper).U32(c.separate).F32(c.hCount).F32(c.vCount);
        o.U16(c.chartType).U16(c.fb2Other[2]);
        o.U16(static_cast<uint16_t>(c.tzCreated)).U16(static_cast<uint16_t>(c.tzUpdated));
        o.U8(c.ruler).U8(c.parity).U16(c.fb2Other[3]);
        for (int i = 4; i < 9; ++i)
            o.U32(c.fb2Other[i]);
    }
    // The reader tells the FB2 record from the closing word by value alone, so a chart without FB2
    // must not use -3 as its closing word.
    o.I32(c.closing);
    return o.s;
}

std::string YChartCtblBytes(const YChartDesc& c)
{
    Out o;
    o.I32(static_cast<int32_t>(c.entries.size()));
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const YChartEntry& e = c.entries[i];
        const std::string name = YChartTextBytes(e.name);
        o.U32(e.colour).U32(e.markCode).U8(e.markTag).U8(e.markSpare);
        o.I32(static_cast<int32_t>(name.size())).Bytes(name);
        // Number 0 stands for the entry's own position: the third entry with number 0 is stored as
        // 3, and ReadCtbl turns a 3 found in third place back into 0.
        o.U32(e.number != 0 ? e.number : static_cast<uint32_t>(i + 1));
        if (c.version >= kYChartLinesInSet)
            o.U32(e.words[0]).U32(e.words[1]).U32(e.words[2]);
    }
    return o.s;
}

// Makes the three PNG blocks, including the deliberately damaged forms a description can ask for.
// The planes must match width times height even when a damaged form will replace them.
bool YChartPlaneBytes(const YChartDesc& c, std::string& img, std::string& attr, std::string& attr2,
                      std::string& error)
{
    const size_t n = static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
    if (c.width < 1 || c.height < 1 || c.img.size() != n || c.attr.size() != n || c.attr2.size() != n)
        return Fail(error, "the picture planes do not match the chart's size");
    YPngImage colour;
    colour.width = c.width;
    colour.height = c.height;
    colour.colourType = kYPngRgb;
    colour.pixels.reserve(n * 3);
    // A COLORREF holds red in its low byte, so taking the bytes from the bottom up gives PNG's R,
    // G, B order: 0x0000FF becomes FF 00 00, pure red.
    for (uint32_t p : c.img) {
        colour.pixels.push_back(static_cast<uint8_t>(p & 0xFF));
        colour.pixels.push_back(static_cast<uint8_t>((p >> 8) & 0xFF));
        colour.pixels.push_back(static_cast<uint8_t>((p >> 16) & 0xFF));
    }
    img = YPngEncode(colour, c.pngLevel);
    // The two damages are told apart on reading by the PNG signature: the text lacks it, while the
    // first half of a real picture still starts with it and reads as Cut.
    if (c.imgDamage == YImgDamage::NotPng)
        img = "This is a text, not a picture.\r\n";
    else if (c.imgDamage == YImgDamage::Cut)
        img.resize(img.size() / 2);

    YPngImage grey;
    grey.colourType = kYPngGrey;
    // A nonzero attrWidth asks for an ATTR block of the wrong size. It is filled with zeros and
    // c.attr is not stored.
    if (c.attrWidth != 0) {
        grey.width = c.attrWidth;
        grey.height = c.attrHeight;
        grey.pixels.assign(static_cast<size_t>(c.attrWidth) * static_cast<size_t>(c.attrHeight), 0);
    } else {
        grey.width = c.width;
        grey.height = c.height;
        grey.pixels = c.attr;
    }
    attr = YPngEncode(grey, c.pngLevel);
    // The grey image is used again for ATTR2, so its size has to be set back in case ATTR was
    // given a wrong one.
    grey.width = c.width;
    grey.height = c.height;
    grey.pixels = c.attr2;
    attr2 = YPngEncode(grey, c.pngLevel);
    if (img.empty() || attr.empty() || attr2.empty())
        return Fail(error, "a picture plane could not be encoded");
    return true;
}

bool YChartOldLinesBytes(const YChartDesc& c, std::string& out, std::string& error)
{
    Out o;
    // One count covers both sorts of record. The single-word ones go first, so a file that mixed
    // them is rewritten in this order. None of those words may be 0, since 0 opens a full line
    // record.
    o.I32(static_cast<int32_t>(c.oldNonLines.size() + c.lines.size()));
    for (int32_t w : c.oldNonLines)
        o.I32(w);
    for (const YChartLine& l : c.lines) {
        // Ends are stored in image pixels: with a cellUnit of 2, 1.5 stitches become 3. An end at
        // 1.25 stitches gives 2.5 and is refused below instead of being rounded.
        const double px[4] = {l.x1 * c.cellUnit, l.y1 * c.cellUnit, l.x2 * c.cellUnit, l.y2 * c.cellUnit};
        if (l.kind != kYLineBack || l.variant != 0)
            return Fail(error, "files before 0x10500 hold back stitches only");
        o.I32(0).U32(l.colour);
        for (double v : px) {
            // The bound of 1e8 keeps the value well inside a 32-bit integer, where a larger double
            // would make the cast undefined.
            if (v != std::floor(v) || std::fabs(v) > 1e8)
                return Fail(error, "old line ends must lie on image pixels");
            o.I32(static_cast<int32_t>(v));
        }
    }
    out = o.s;
    return true;
}

bool YChartShapeSetBytes(const YChartDesc& c, std::string& out, std::string& error)
{
    return YChartLinesToShapeSet(c.lines, out, error);
}

// The version picks the encoding: code page 932 before 0x10800, then either ASCII or the library's
// text file. In each form a line ends with CR LF, the last one included, which ReadComment insists
// on.
bool YChartCommentBytes(const YChartDesc& c, std::string& out, std::string& error)
{
    out.clear();
    if (c.version < kYChartOwnComment) {
        for (const std::string& line : c.comment) {
            const std::wstring wide = Utf16(line);
            // Two bytes for each UTF-16 unit are enough, as page 932 uses at most two bytes a
            // character, so a single call can convert without measuring first.
            std::string bytes(wide.size() * 2, '\0');
            BOOL lost = FALSE;
            const int n = wide.empty() ? 0
                                       : WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()),
                                                             &bytes[0], static_cast<int>(bytes.size()), nullptr, &lost);
            // The lost flag reports a replaced character. An empty line also has n == 0, so it is
            // told apart from a failed conversion by the length of its source.
            if (lost || (n == 0 && !wide.empty()))
                return Fail(error, "a comment line has a character code page 932 does not hold");
            bytes.resize(static_cast<size_t>(n));
            out += bytes + "\r\n";
        }
        return true;
    }
    if (!c.commentOwnForm) {
        for (const std::string& line : c.comment) {
            if (!IsAscii(line))
                return Fail(error, "a plain comment holds ASCII only: use the own form");
            out += line + "\r\n";
        }
        return true;
    }
    out = std::string(kOwnTextHeader) + "\r\n" + kOwnTextBody + "\r\n";
    for (const std::string& line : c.comment)
        out += YChartTextBytes(line) + "\r\n";
    return true;
}

// The planes and lines are encoded before omitted blocks are skipped, so they must be valid even
// for blocks named in omit.
bool YChartFileBytes(const YChartDesc& c, std::string& out, std::string& error)
{
    if (c.notPack) {
        out = "Plain text: this file is no document pack.\r\n";
        return true;
    }
    std::string img, attr, attr2, lines, comment;
    if (!YChartPlaneBytes(c, img, attr, attr2, error))
        return false;
    const bool oldLines = c.version < kYChartLinesInSet;
    if (!(oldLines ? YChartOldLinesBytes(c, lines, error) : YChartShapeSetBytes(c, lines, error)))
        return false;
    if (c.hasComment && !YChartCommentBytes(c, comment, error))
        return false;
    // The order here is the order in the file. The null pointers of INF and CTBL are filled in by
    // name inside the loop, whereas a null COMMENT means the chart has none and the block is
    // skipped.
    const std::pair<const char*, const std::string*> blocks[] = {
        {"INF", nullptr},   {"CTBL", nullptr}, {"IMG", &img},
        {"ATTR", &attr},    {"ATTR2", &attr2}, {oldLines ? "BACKSTH" : "BACKSTH2", &lines},
        {"COMMENT", c.hasComment ? &comment : nullptr},
    };
    const std::string inf = YChartInfBytes(c), ctbl = YChartCtblBytes(c);
    out = YPackHeaderBytes(c.docName, c.docType);
    for (const auto& block : blocks) {
        const std::string name = block.first;
        const std::string* data = name == "INF" ? &inf : name == "CTBL" ? &ctbl : block.second;
        if (!data || c.Omits(name))
            continue;
        // The entry header carries the stored size, so a compressed block gives its compressed
        // length. YChartReadPack steps over the data by that size before unpacking it.
        const bool gzip = c.Gzips(name);
        const std::string body = gzip ? YPackGzip(*data) : *data;
        if (gzip && body.empty())
            return Fail(error, "block " + name + " could not be compressed");
        out += YPackEntryHeaderBytes(gzip ? kYPackFlagGzip : 0, 0, static_cast<uint32_t>(body.size()), name) + body;
    }
    return true;
}

// The whole file is built in memory first, so a chart that cannot be encoded fails before anything
// on disk is touched.
bool YChartWriteFile(const YChartDesc& chart, const std::wstring& path, std::string& error)
{
    std::string bytes;
    if (!YChartFileBytes(chart, bytes, error))
        return false;
    if (!YChartSaveFile(path, bytes))
        return Fail(error, "the file cannot be written");
    return true;
}

// ---- Reading ----

const YChartPackEntry* YChartPack::Find(const std::string& name) const
{
    for (const YChartPackEntry& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

// Splits a pack into entries and unpacks the compressed ones, leaving the block contents
// unchecked. On failure, out may hold the entries read so far.
bool YChartReadPack(const std::string& file, YChartPack& out, std::string& error)
{
    out = YChartPack();
    if (file.size() < 48 || file.compare(0, 20, kPackMagic) != 0)
        return Fail(error, "not a document pack");
    out.docName = file.substr(24, 20);
    In in(file);
    // Skips to the document type at offset 46, so the entries start at 48. An entry header is 26
    // bytes plus the name: the data of a first entry called INF begins at 48 + 26 + 3 = 77.
    in.Bytes(46);
    out.docType = in.U16();
    while (in.Left() > 0) {
        YChartPackEntry e;
        e.flags = in.U16();
        e.tag = in.U16();
        const uint32_t size = in.U32();
        in.Bytes(16);
        const int16_t nameLength = in.I16();
        // The name length is signed in the file and is tested before the cast, which would turn a
        // negative value into a huge size.
        if (!in.Ok() || nameLength < 0 || static_cast<size_t>(nameLength) > in.Left())
            return Fail(error, "an entry header is cut or has a bad name length");
        e.name = in.Bytes(static_cast<size_t>(nameLength));
        if (size > in.Left())
            return Fail(error, "entry " + e.name + " is cut");
        e.data = in.Bytes(size);
        if (e.flags & kYPackFlagGzip) {
            bool ok = false;
            e.data = Gunzip(e.data, ok);
            if (!ok)
                return Fail(error, "entry " + e.name + " is not a whole gzip stream");
        }
        out.entries.push_back(e);
    }
    return true;
}

namespace {

// Reads the block YChartInfBytes writes and fails if bytes are missing or left over. The version
// it stores in c steers the later readers.
bool ReadInf(const std::string& bytes, YChartDesc& c, std::string& error)
{
    In in(bytes);
    c.version = in.U32();
    c.version2 = in.U32();
    c.created = in.Date();
    c.updated = in.Date();
    c.cellUnit = in.U16();
    c.sizeX = in.I32();
    c.sizeY = in.I32();
    c.countUnit = in.U16();
    c.infReserved[0] = in.U32();
    c.infReserved[1] = in.U32();
    c.oldCount = in.I16();
    c.threads = in.I16();
    const int texts = c.version >= kYChartFinalColours ? 5 : 4;
    for (int i = 0; i < texts; ++i) {
        const int32_t n = in.I32();
        YChartText& t = c.texts[i];
        // A length of 0 is an ordinary empty text, not a raw one, since both leave the same bytes.
        // Other negative lengths than -1 stand alone, and the next text follows at once.
        if (n < 0) {
            t.raw = true;
            t.rawLength = n;
            if (n == -1) {
                // A length of -1 ends the block in place, so there is neither an FB2 record nor a
                // closing word; the closing field keeps its default.
                c.hasFb2 = false;
                return in.Left() == 0 && in.Ok() ? true : Fail(error, "INF: bytes after a text length of -1");
            }
            continue;
        }
        if (static_cast<size_t>(n) > in.Left())
            return Fail(error, "INF: a text runs past the block");
        std::string text = in.Bytes(static_cast<size_t>(n));
        if (i == 3 && !text.empty()) {
            YStr scrambled, plain;
            scrambled.Write(text.data(), n, false);
            YwDescrambleStr(plain, scrambled);
            text = StrBytes(plain);
        }
        if (!YChartTextFromBytes(text, t.utf8))
            return Fail(error, "INF: a text is not a stored string");
    }
    // One word serves two purposes: -3 opens the FB2 record, and another value is already the
    // closing word of a block without it.
    const int32_t marker = in.I32();
    c.hasFb2 = marker == kFb2Marker;
    if (c.hasFb2) {
        if (in.Left() < kFb2Size - 4)
            return Fail(error, "INF: the FB2 record is cut");
        c.brand = in.I32();
        c.fb2Version = in.U32();
        for (uint32_t& w : c.fb2Reserved)
            w = in.U32();
        c.clothKind = in.I16();
        c.clothIndex = in.I16();
        c.clothColour = in.U32();
        c.fb2Other[0] = in.U32();
        c.fb2Other[1] = in.U32();
        c.oldVCount = in.I32();
        c.mesh = in.I32();
        c.paper = in.I32();
        c.separate = in.U32();
        c.hCount = in.F32();
        c.vCount = in.F32();
        c.chartType = in.U16();
        c.fb2Other[2] = in.U16();
        c.tzCreated = in.I16();
        c.tzUpdated = in.I16();
        c.ruler = in.U8();
        c.parity = in.U8();
        c.fb2Other[3] = in.U16();
        for (int i = 4; i < 9; ++i)
            c.fb2Other[i] = in.U32();
        c.closing = in.I32();
    } else {
        c.closing = marker;
    }
    // A cut among the fixed fields shows up here: the reads after it gave zeros, which the loops
    // above passed through without harm.
    if (!in.Ok())
        return Fail(error, "INF: the block is cut");
    if (in.Left() != 0)
        return Fail(error, "INF: bytes after the closing word");
    return true;
}

bool ReadCtbl(const std::string& bytes, YChartDesc& c, std::string& error)
{
    In in(bytes);
    const int32_t n = in.I32();
    // The smallest entry, one with an empty name, takes 4+4+1+1+4+4 = 18 bytes, or 30 with the
    // three extra words. With 60 bytes left at 30 each, a count above 2 is refused before the loop
    // starts.
    const size_t least = c.version >= kYChartLinesInSet ? 30 : 18;
    if (!in.Ok() || n < 0 || static_cast<size_t>(n) > in.Left() / least)
        return Fail(error, "CTBL: a bad entry count");
    for (int32_t i = 0; i < n; ++i) {
        YChartEntry e;
        e.colour = in.U32();
        e.markCode = in.U32();
        e.markTag = in.U8();
        e.markSpare = in.U8();
        const int32_t length = in.I32();
        if (!in.Ok() || length < 0 || static_cast<size_t>(length) > in.Left())
            return Fail(error, "CTBL: a name runs past the block");
        if (!YChartTextFromBytes(in.Bytes(static_cast<size_t>(length)), e.name))
            return Fail(error, "CTBL: a name is not a stored string");
        e.number = in.U32();
        if (e.number == static_cast<uint32_t>(i + 1))
            e.number = 0;
        if (c.version >= kYChartLinesInSet)
            for (uint32_t& w : e.words)
                w = in.U32();
        c.entries.push_back(e);
    }
    if (!in.Ok())
        return Fail(error, "CTBL: the block is cut");
    return in.Left() == 0 ? true : Fail(error, "CTBL: bytes after the last entry");
}

// Rebuilds the pixel planes. A missing or undecodable IMG is a state the record can describe, so
// it returns true with no planes; a bad ATTR or ATTR2 that does not decode is an error.
bool ReadPlanes(const YChartPack& pack, YChartDesc& c, std::string& error)
{
    // Done before IMG is looked at, so that missing ATTR blocks are noted even when the function
    // returns early.
    for (const char* name : {"ATTR", "ATTR2"})
        if (!pack.Find(name))
            c.omit.push_back(name);
    const YChartPackEntry* img = pack.Find("IMG");
    if (!img) {
        c.omit.push_back("IMG");
        return true;
    }
    YPngImage colour;
    std::string why;
    if (!YPngDecode(img->data, colour, why)) {
        c.imgDamage = img->data.compare(0, 4, "\x89PNG") == 0 ? YImgDamage::Cut : YImgDamage::NotPng;
        return true;
    }
    if (colour.colourType != kYPngRgb)
        return Fail(error, "IMG: not an RGB picture");
    c.width = colour.width;
    c.height = colour.height;
    const size_t n = static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
    c.img.resize(n);
    // Undoes the byte order of YChartPlaneBytes: red goes to the low byte and blue to bits 16 to
    // 23.
    for (size_t i = 0; i < n; ++i)
        c.img[i] = colour.pixels[i * 3] | (colour.pixels[i * 3 + 1] << 8) |
                   (static_cast<uint32_t>(colour.pixels[i * 3 + 2]) << 16);
    // Zeroed first, so that both planes have one value a pixel even when a block is missing or,
    // for ATTR, has the wrong size.
    c.attr.assign(n, 0);
    c.attr2.assign(n, 0);
    for (const char* name : {"ATTR", "ATTR2"}) {
        const YChartPackEntry* e = pack.Find(name);
        if (!e)
            continue;
        YPngImage grey;
        if (!YPngDecode(e->data, grey, why))
            return Fail(error, std::string(name) + ": " + why);
        if (grey.colourType != kYPngGrey)
            return Fail(error, std::string(name) + ": not a grey picture");
        const bool isAttr = std::strcmp(name, "ATTR") == 0;
        // For ATTR a wrong size is kept as a fact about the file and its pixels are dropped. For
        // ATTR2 the record has no field for it, so reading fails.
        if (grey.width != c.width || grey.height != c.height) {
            if (!isAttr)
                return Fail(error, "ATTR2: not the picture's size");
            c.attrWidth = grey.width;
            c.attrHeight = grey.height;
            continue;
        }
        (isAttr ? c.attr : c.attr2) = grey.pixels;
    }
    return true;
}

bool ReadOldLines(const std::string& bytes, YChartDesc& c, std::string& error)
{
    In in(bytes);
    const int32_t n = in.I32();
    // The bound is four bytes a record because a record with a nonzero first word is that word
    // alone; a full line takes 24. A cut inside a line is found by the Ok test after the loop.
    if (!in.Ok() || n < 0 || static_cast<size_t>(n) > in.Left() / 4)
        return Fail(error, "BACKSTH: a bad record count");
    for (int32_t i = 0; i < n; ++i) {
        const int32_t first = in.I32();
        if (first != 0) {
            c.oldNonLines.push_back(first);
            continue;
        }
        YChartLine l;
        l.colour = in.U32();
        // A cellUnit of 0 would divide by zero, so 2 is used in its place. Stored as a double, the
        // unit keeps half stitches: 3 / 2 gives 1.5. INF must have been read before this.
        const double unit = c.cellUnit != 0 ? c.cellUnit : 2;
        l.x1 = in.I32() / unit;
        l.y1 = in.I32() / unit;
        l.x2 = in.I32() / unit;
        l.y2 = in.I32() / unit;
        c.lines.push_back(l);
    }
    if (!in.Ok())
        return Fail(error, "BACKSTH: the block is cut");
    return in.Left() == 0 ? true : Fail(error, "BACKSTH: bytes after the last record");
}

// Cuts the block at CR LF and then decodes each line in the form the version calls for. An empty
// block still sets hasComment, with no lines.
bool ReadComment(const std::string& bytes, YChartDesc& c, std::string& error)
{
    c.hasComment = true;
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos)
            return Fail(error, "COMMENT: a line without CR LF");
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    if (c.version < kYChartOwnComment) {
        for (const std::string& l : lines) {
            const int n = MultiByteToWideChar(932, 0, l.data(), static_cast<int>(l.size()), nullptr, 0);
            std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
            if (n > 0)
                MultiByteToWideChar(932, 0, l.data(), static_cast<int>(l.size()), &wide[0], n);
            c.comment.push_back(FromUtf16(wide, CP_UTF8));
        }
        return true;
    }
    // The own form as the viewer takes it: a first line that starts with either version's
    // header, any header lines, then the body line; the text is the lines after it.
    const auto ownHeader = [](const std::string& line) {
        const size_t n = sizeof kOwnTextHeader - 1;
        // A prefix is enough, so extra text after the version on that first line is accepted.
        return line.size() >= n && (line.compare(0, n, kOwnTextHeader) == 0 || line.compare(0, n, kOwnTextHeaderV1) == 0);
    };
    if (!lines.empty() && ownHeader(lines[0])) {
        size_t body = 1;
        while (body < lines.size() && lines[body] != kOwnTextBody)
            ++body;
        c.commentOwnForm = true;  // without a body line: no text, as the viewer reads it
        // When no body line was found, body equals lines.size() and this loop does not run.
        for (size_t i = body + 1; i < lines.size(); ++i) {
            std::string text;
            if (!YChartTextFromBytes(lines[i], text, true))
                return Fail(error, "COMMENT: a line is not a stored string");
            c.comment.push_back(text);
        }
        return true;
    }
    for (const std::string& l : lines) {
        if (!IsAscii(l))
            return Fail(error, "COMMENT: plain text that is not ASCII");
        c.comment.push_back(l);
    }
    return true;
}

}  // namespace

// Reads a file into a fresh record. Something that is not a pack at all is a valid result with
// notPack set, while a pack that breaks the format returns false with a reason.
bool YChartRead(const std::string& file, YChartDesc& c, std::string& error)
{
    c = YChartDesc();
    YChartPack pack;
    if (file.size() < 20 || file.compare(0, 20, kPackMagic) != 0) {
        c.notPack = true;
        return true;
    }
    if (!YChartReadPack(file, pack, error))
        return false;
    c.docName = pack.docName;
    c.docType = pack.docType;
    // Noted per entry so that the record can say how each block was stored; the data itself is
    // already unpacked by YChartReadPack.
    for (const YChartPackEntry& e : pack.entries) {
        if (e.tag != 0)
            return Fail(error, "entry " + e.name + " has a tag other than 0");
        if (e.flags & kYPackFlagGzip)
            c.gzip.push_back(e.name);
    }
    // Comes first because the version and cellUnit are needed below. Without an INF block the
    // record's defaults stay, so the file is taken as version 0x10906.
    if (const YChartPackEntry* inf = pack.Find("INF")) {
        if (!ReadInf(inf->data, c, error))
            return false;
    } else {
        c.omit.push_back("INF");
    }
    if (const YChartPackEntry* ctbl = pack.Find("CTBL")) {
        if (!ReadCtbl(ctbl->data, c, error))
            return false;
    } else {
        c.omit.push_back("CTBL");
    }
    if (!ReadPlanes(pack, c, error))
        return false;
    // A stitch is two pixels each way, so 40 stitches need a width of 80. The test is skipped
    // without INF, where the stitch counts are unknown, and without a readable IMG, where width is
    // 0.
    if (!c.Omits("INF") && c.width > 0 && (c.width != c.sizeX * 2 || c.height != c.sizeY * 2))
        return Fail(error, "IMG: not twice the chart's size");
    // The version decides which line block counts. The other one, if present, is accepted as a
    // known name but not read.
    if (c.version < kYChartLinesInSet) {
        if (const YChartPackEntry* lines = pack.Find("BACKSTH")) {
            if (!ReadOldLines(lines->data, c, error))
                return false;
        } else {
            c.omit.push_back("BACKSTH");
        }
    } else if (const YChartPackEntry* lines = pack.Find("BACKSTH2")) {
        if (!YChartShapeSetToLines(lines->data, c.lines, error))
            return false;
    } else {
        c.omit.push_back("BACKSTH2");
    }
    if (const YChartPackEntry* comment = pack.Find("COMMENT"))
        if (!ReadComment(comment->data, c, error))
            return false;
    // An unknown entry is refused because the record has nowhere to keep it, and a dump would drop
    // it in silence.
    for (const YChartPackEntry& e : pack.entries) {
        static const char* const kKnown[] = {"INF", "CTBL", "IMG", "ATTR", "ATTR2", "BACKSTH", "BACKSTH2", "COMMENT"};
        bool known = false;
        for (const char* k : kKnown)
            known = known || e.name == k;
        if (!known)
            return Fail(error, "an entry the chart does not know: " + e.name);
    }
    // Has to be last, as it works from the planes, the omit list and the ATTR size gathered above.
    YChartSettle(c);
    return true;
}

bool YChartReadFile(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // The limit of 1 GiB also keeps the size within the DWORD that ReadFile takes.
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart < (1LL << 30);
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file counts as read without a call. A short read is a failure, though bytes
        // then keeps its full size, so callers must go by the return value.
        ok = bytes.empty() || (ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                               got == bytes.size());
    }
    CloseHandle(h);
    return ok;
}

bool YChartSaveFile(const std::wstring& path, const std::string& bytes)
{
    // Through a temporary file and a replace: a failed write never leaves half a file.
    const std::wstring temp = path + L".part";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    const bool ok = bytes.empty() ||
                    (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size());
    // The handle was opened without sharing, so the move below would fail while it is still open.
    CloseHandle(h);
    // If the write or the move fails, the temporary file is removed and the file at path is left
    // as it was.
    if (!ok || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}
