/*
 * Turns style-code bytes into commands one at a time, finds where runs and formula groups end, and
 * writes a string out in readable form. The reader takes a command letter, lends its own pointer
 * and position to the colour and number parsers, which advance both, and returns at the first
 * command that has an effect; the font parser reports a count that the reader adds itself. Pointer
 * and position must move together, because the bytes left are computed as length - pos + 1. The
 * dump is independent of this: one method sizes a temporary buffer, the other fills it through a
 * bounded writer.
 */
#include "base/ystylecode.h"

#include <climits>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Codes refer to these entries by index, so reordering them changes the colours of existing text.
// Entry 7 is the darker grey and entry 8 the lighter one.
constexpr Rgb kStyleColors[16] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

struct FaceLetter {
    uint8_t letter;
    const char* face;
};

constexpr FaceLetter kFaceLetters[] = {
    {'A', "Arial"}, {'C', "Courier New"}, {'S', "Symbol"}, {'T', "Times New Roman"}, {'W', "Wingdings"},
};

// Returns 0 for a letter that sets no emphasis, which the reader takes as "skip it". Case matters:
// 'b' is bold here, while 'B' is handled by the reader as background colour.
uint32_t EmphasisBit(uint8_t letter)
{
    switch (letter) {
    case 'u': return kYwEmphasisUnderline;
    case 'b': return kYwEmphasisBold;
    case 'i': return kYwEmphasisItalic;
    case 'e': return kYwEmphasisEmboss;
    case 'P': return kYwEmphasisFontItalic;
    default: return 0;
    }
}

}  // namespace

void YwStyleTableColor(int index, uint8_t& r, uint8_t& g, uint8_t& b)
{
    // The mask keeps any index inside the table: 16 gives entry 0 and -1 gives entry 15.
    const Rgb& c = kStyleColors[index & 15];
    r = c.r;
    g = c.g;
    b = c.b;
}

int YwHexDigitValue(uint8_t ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return 0;
}

void YwByteToHex2(char* out, uint8_t byte)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out[0] = kDigits[byte >> 4];
    out[1] = kDigits[byte & 15];
}

bool YwParseStyleColor(const uint8_t*& text, int32_t& pos, int32_t length, uint8_t& r, uint8_t& g, uint8_t& b)
{
    // Counts the current character too: at position 4 of 10 there are 7 left, just enough for '#'
    // and six digits.
    const int32_t left = length - pos + 1;
    if (left >= 1 && (text[0] == '#' || text[0] == '@')) {
        if (left < 7)
            return false;
        r = static_cast<uint8_t>(YwHexDigitValue(text[1]) * 16 + YwHexDigitValue(text[2]));
        g = static_cast<uint8_t>(YwHexDigitValue(text[3]) * 16 + YwHexDigitValue(text[4]));
        b = static_cast<uint8_t>(YwHexDigitValue(text[5]) * 16 + YwHexDigitValue(text[6]));
        text += 7;
        pos += 7;
        return true;
    }
    if (left < 2)
        return false;
    const int index = YwHexDigitValue(text[0]) * 16 + YwHexDigitValue(text[1]);
    // Consumed before the range check, so that the caller can tell a bad index from a missing one
    // by whether pos moved. "0A" gives entry 10 (0, 255, 0); "1F" gives 31 and fails, but is
    // stepped over.
    text += 2;
    pos += 2;
    if (index > 15)
        return false;
    YwStyleTableColor(index, r, g, b);
    return true;
}

bool YwParseStyleNumber(const uint8_t*& text, int32_t& pos, int32_t length, int32_t& out)
{
    if (length - pos + 1 < 3)
        return false;
    out = 0;
    // "12x" builds 1, 12, 120. On the early return above, out keeps its old value.
    for (int i = 0; i < 3; ++i)
        out = out * 10 + (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0);
    text += 3;
    pos += 3;
    return true;
}

int32_t YwParseStyleFont(const uint8_t* text, int32_t n, YStr& face)
{
    face.Clear();
    if (n < 1)
        return 0;
    // Either closing bracket ends either opening one. For "<Arial>b" the scan stops at index 6 and
    // 7 is returned, so the caller goes on at 'b'.
    if (text[0] == '<' || text[0] == '[') {
        int32_t end = 1;
        while (end < n && text[end] != '>' && text[end] != ']')
            ++end;
        // Only the bytes a tag-32 text may hold go into the name.
        for (int32_t i = 1; i < end; ++i)
            if (text[i] >= 32 && text[i] != kYwEsc)
                face.AppendChar(text[i], kYwTagBasic);
        return end < n ? end + 1 : n;
    }
    for (const FaceLetter& f : kFaceLetters)
        if (f.letter == text[0]) {
            face.PutCStr(f.face, false);
            return 1;
        }
    return 0;
}

int32_t YwFindEscOrEnd(const uint8_t* text, int32_t n)
{
    if (n < 1)
        return 1;
    for (int32_t i = 0; i < n; ++i)
        if (text[i] == 0 || text[i] == kYwEsc)
            return i + 1;
    return n + 1;
}

// Starts at depth 1 for the group already open. For 'a', 15, 'b', 14, 14 the depth goes 1, 2, 2,
// 1, 0 and the result is 5.
int32_t YwFindGroupEnd(const uint8_t* text, int32_t n)
{
    int32_t depth = 1;
    for (int32_t i = 0; i < n; ++i) {
        if (text[i] == 0)
            return i + 1;
        if (text[i] == kYwGroupOpen) {
            ++depth;
        } else if (text[i] == kYwGroupClose && --depth == 0) {
            return i + 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- YStyleCodeReader

YStyleCodeReader::YStyleCodeReader(const void* text, int32_t length)
    : text_(static_cast<const uint8_t*>(text)), length_(text ? length : 0)
{
}

// Sets only the fields that belong to the returned kind; the others keep what an earlier call left
// in them, so look at kind before reading any.
bool YStyleCodeReader::Next(YStyleCode& code)
{
    while (pos_ <= length_) {
        const uint8_t letter = *text_++;
        ++pos_;
        const int32_t left = length_ - pos_ + 1;
        switch (letter) {
        case 'T':
            if (left < 1)
                return false;
            ++text_;
            ++pos_;
            if (text_[-1] == 'T' || text_[-1] == 'O') {
                code.kind = YStyleCode::kBackMode;
                code.flag = text_[-1] == 'T';
                return true;
            }
            break;
        case '0':
            code.kind = YStyleCode::kReset;
            return true;
        case 'B':
        case 'C':
            if (YwParseStyleColor(text_, pos_, length_, code.r, code.g, code.b)) {
                code.kind = letter == 'B' ? YStyleCode::kBackColor : YStyleCode::kTextColor;
                return true;
            }
            if (length_ - pos_ + 1 == left)  // nothing consumed: the colour did not fit
                return false;
            break;
        case 'F': {
            if (left < 1)
                return false;
            // An unknown selector uses 0 bytes and still yields kFace with an empty name. Its
            // letter is then read as the next command: "Fb" gives an empty face, then bold.
            const int32_t used = YwParseStyleFont(text_, left, code.face);
            text_ += used;
            pos_ += used;
            code.kind = YStyleCode::kFace;
            return true;
        }
        case 'H':
        case 'h':
            if (!YwParseStyleNumber(text_, pos_, length_, code.value))
                return false;
            code.kind = letter == 'H' ? YStyleCode::kHeight : YStyleCode::kPointSize;
            return true;
        default: {
            const uint32_t bit = EmphasisBit(letter);
            // This break leaves only the switch, so the loop goes on with the next letter.
            if (!bit)
                break;
            code.kind = YStyleCode::kEmphasis;
            code.bit = bit;
            code.flag = true;
            // A sign belongs to the letter; anything else is the next command.
            if (left >= 1 && (*text_ == '+' || *text_ == '-')) {
                code.flag = *text_ == '+';
                ++text_;
                ++pos_;
            }
            return true;
        }
        }
    }
    return false;
}

// ---------------------------------------------------------------- Readable dump

namespace {

// Appends to a caller's buffer, whole items only, keeping one byte for the NUL.
class DumpWriter {
public:
    DumpWriter(char* buffer, int32_t size) : buffer_(buffer), size_(buffer ? size : 0) {}

    // Once an item does not fit, full_ stays set and later, shorter items are refused too; the
    // output is therefore a prefix without gaps.
    bool Put(const char* bytes, int32_t n)
    {
        if (full_ || n > size_ - 1 - count_) {
            full_ = true;
            return false;
        }
        for (int32_t i = 0; i < n; ++i)
            buffer_[count_++] = bytes[i];
        return true;
    }
    // Formats n bytes as one item, such as "(0A1F)". The local array has room for 4 bytes, so n
    // must not exceed 4.
    bool PutHex(const uint8_t* bytes, int32_t n)
    {
        char item[2 + 2 * 4];
        int32_t k = 0;
        item[k++] = '(';
        for (int32_t i = 0; i < n; ++i, k += 2)
            YwByteToHex2(item + k, bytes[i]);
        item[k++] = ')';
        return Put(item, k);
    }
    int32_t Finish()
    {
        // False only when there is no usable buffer, since Put keeps count_ below size_ otherwise.
        if (count_ < size_)
            buffer_[count_] = 0;
        return count_;
    }

private:
    char* buffer_;
    int32_t size_;
    int32_t count_ = 0;
    bool full_ = false;
};

}  // namespace

// Walks the string with the current tag and its character width, starting from the basic tag at
// width 1. The first item that does not fit ends the walk.
int32_t YStr::DumpToBuffer(const YStr& str, char* buffer, int32_t size)
{
    DumpWriter out(buffer, size);
    const uint8_t* p = str.Buffer();
    const int32_t n = p ? str.Length() : 0;
    uint8_t tag = kYwTagBasic;
    int32_t width = 1;
    int32_t i = 0;
    bool room = true;
    while (i < n && room) {
        if (p[i] == kYwEsc) {
            if (n - i < 3) {  // a switch cut short ends the text
                room = out.PutHex(p + i, n - i);
                break;
            }
            // The byte after the tag is printed first: ESC, 20, 00 (hex) becomes "[00:20]".
            char item[7] = {'[', 0, 0, ':', 0, 0, ']'};
            YwByteToHex2(item + 1, p[i + 2]);
            YwByteToHex2(item + 4, p[i + 1]);
            room = out.Put(item, 7);
            tag = p[i + 1];
            width = YwCharsetWidth(tag);
            i += 3;
            continue;
        }
        // A last character cut short by the end of the string is taken as the bytes that remain; w
        // then differs from width, which sends it to the hex form below.
        const int32_t w = n - i < width ? n - i : width;
        uint32_t code = 0;
        bool printable = true;
        for (int32_t k = 0; k < w; ++k) {
            code = code << 8 | p[i + k];
            printable = printable && p[i + k] >= 32 && p[i + k] != 127;
        }
        const bool unpacked = YwCharsetCodeKind(tag) == 0 && w == width;
        if (unpacked && code >= 32 && w == 1 && code < 127)
            room = out.Put(reinterpret_cast<const char*>(p + i), 1);
        else if (unpacked && printable && (tag == 53 || tag == 54) && w <= 2)
            room = out.Put(reinterpret_cast<const char*>(p + i), w);
        else
            room = out.PutHex(p + i, w);
        i += w;
    }
    return out.Finish();
}

int32_t YStr::DumpTo(const YStr& str, YStr& target)
{
    const int32_t n = str.Buffer() ? str.Length() : 0;
    // The limit keeps 4 * n + 1 within int32_t. Four output characters per byte are enough: a lone
    // byte becomes at most "(XX)", and a three-byte switch takes 7.
    if (target.IsReadOnly() || n > (INT32_MAX - 1) / 4)
        return 0;
    const int32_t size = 4 * n + 1;
    char* dump = static_cast<char*>(YwMemAlloc(size, false));
    if (!dump)
        return 0;
    const int32_t count = DumpToBuffer(str, dump, size);
    // The source has been read completely by now, so target changes only after the dump is
    // finished.
    const int32_t written = target.Write(dump, count, false);
    YwMemFree(dump);
    target.SetLengths(written, written);
    return written;
}
