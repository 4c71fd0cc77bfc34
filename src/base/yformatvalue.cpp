#include "base/yformatvalue.h"

#include <string>
#include <vector>

#include "base/ystr.h"

namespace {

struct Conversion {
    bool sign = false;        // positive values carry their sign character too
    bool zeroFill = false;
    bool left = false;
    int width = 0;
    bool precisionGiven = false;
    bool fractionZeros = false;
    int precision = 0;
    bool exponentZeros = false;
    int exponentWidth = 0;
    bool grouping = false;
    char separator = ',';
    int groupSize = 3;
};

bool IsDigitChar(const YChar& ch) { return ch.tag == kYwTagBasic && ch.code >= '0' && ch.code <= '9'; }

// Decimal digits from chars[i]; saturates well above the field limit.
int ReadNumber(const std::vector<YChar>& chars, size_t& i, bool* any = nullptr)
{
    int v = 0;
    bool seen = false;
    while (i < chars.size() && IsDigitChar(chars[i])) {
        seen = true;
        v = v * 10 + static_cast<int>(chars[i].code - '0');
        if (v > 10000)
            v = 10000;
        ++i;
    }
    if (any)
        *any = seen;
    return v;
}

int Clamp(int v) { return v > kYwFormatFieldMax ? kYwFormatFieldMax : v; }

// Parses the conversion that follows the '%' at chars[i - 1]; i ends on the letter.
Conversion ParseConversion(const std::vector<YChar>& chars, size_t& i, bool left)
{
    Conversion c;
    c.left = left;
    auto at = [&](char code) { return i < chars.size() && YwIsBasicChar(chars[i], code); };
    if (at('+') || at('-')) {
        c.sign = true;
        ++i;
    }
    if (at('0')) {
        c.zeroFill = true;
        ++i;
    } else if (at('<')) {
        c.left = true;
        ++i;
    } else if (at('>')) {
        c.left = false;
        ++i;
    }
    c.width = Clamp(ReadNumber(chars, i));
    if (at('.')) {
        ++i;
        c.precisionGiven = true;
        if (at('0')) {
            c.fractionZeros = true;
            ++i;
        }
        c.precision = Clamp(ReadNumber(chars, i));
    }
    if (at('^')) {
        ++i;
        if (at('0')) {
            c.exponentZeros = true;
            ++i;
        }
        c.exponentWidth = Clamp(ReadNumber(chars, i));
    }
    if (at(',')) {
        ++i;
        c.grouping = true;
        if (at('=')) {
            ++i;
            if (i < chars.size()) {
                const auto sep = static_cast<uint8_t>(chars[i].code & 0xFF);
                // A control byte (NUL, ESC among them) would break the stored text.
                if (sep >= 32)
                    c.separator = static_cast<char>(sep);
                ++i;
            }
        }
        bool any = false;
        const int size = ReadNumber(chars, i, &any);
        if (any)
            c.groupSize = size;
    }
    return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number text cut (never rounded) to the precision, its fraction and exponent padded.
std::string RebuildNumber(const std::string& text, const Conversion& c, bool upper)
{
    std::string out;
    size_t i = 0;
    while (i < text.size() && text[i] != '.' && text[i] != 'e' && text[i] != 'E')
        out += text[i++];
    // The point is written even for a precision of 0 ("2."), so the text still reads as a float.
    out += '.';
    int copied = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (copied < c.precision) {
                out += text[i];
                ++copied;
            }
            ++i;
        }
    }
    const int wanted = c.precision - c.exponentWidth;
    for (; copied < wanted; ++copied)
        out += c.fractionZeros ? '0' : ' ';
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        out += upper ? 'E' : 'e';
        std::string sign;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            sign = text[i++];
        const std::string digits = text.substr(i);
        const int have = static_cast<int>(sign.size() + digits.size());
        const int missing = c.exponentWidth > have ? c.exponentWidth - have : 0;
        out += sign;
        if (c.exponentZeros)
            out += std::string(missing, '0') + digits;
        else
            out += digits + std::string(missing, ' ');
    }
    return out;
}

struct NumberText {
    std::string text;      // without its sign
    bool negative = false;
    bool alnumDigits = false;  // hexadecimal letters count as digits when grouping
    bool notANumber = false;   // "nan" or "inf": never zero-filled
    int ungrouped = 0;         // last integer digits left out of the groups
};

// The number text of an integer conversion; false when the letter is not one of them.
bool IntegerText(const YFormatter& f, uint32_t kind, char letter, NumberText& out)
{
    const bool wide = kind == kYwValueInt64;
    const uint64_t bits = wide ? static_cast<uint64_t>(f.wide) : static_cast<uint32_t>(f.word4);
    char digits[72] = "";
    int radix = 0;
    char letterBase = 'a';
    switch (letter) {
    case 'd':
        if (wide) {
            const int64_t v = f.wide;
            out.negative = v < 0;
            YwUInt64ToText(digits, out.negative ? 0 - bits : bits, 10, 'a');
        } else {
            const auto v = static_cast<int32_t>(static_cast<uint32_t>(bits));
            out.negative = v < 0;
            const uint32_t low = static_cast<uint32_t>(bits);
            YwUIntToText(digits, out.negative ? 0u - low : low, 10, 'a');
        }
        out.text = digits;
        return true;
    case 'u': radix = 10; break;
    case 'o': radix = 8; break;
    case 'x': radix = 16; break;
    case 'X': radix = 16; letterBase = 'A'; break;
    case 'b': radix = 2; break;
    case 'c': {
        const auto byte = static_cast<uint8_t>(bits & 0xFF);
        // NUL and ESC would end or corrupt the stored text: they give no character.
        if (byte != 0 && byte != kYwEsc)
            out.text = std::string(1, static_cast<char>(byte));
        return true;
    }
    default:
        return false;
    }
    YwUInt64ToText(digits, bits, radix, letterBase);
    out.text = digits;
    out.alnumDigits = true;
    return true;
}

// The field of a number: sign, fill, groups; see the header for the grammar.
std::string AssembleField(const NumberText& n, const Conversion& c)
{
    std::string t = n.text;
    bool filling = false;
    char fill = '0';
    const int length = static_cast<int>(t.size());
    if (!c.zeroFill && c.width > length) {
        fill = ' ';
        filling = true;
    }
    if (c.zeroFill) {
        filling = true;
        if (n.notANumber)
            fill = ' ';
    }
    const bool showSign = n.negative || c.sign;
    std::string field;
    if (showSign)
        field += n.negative ? '-' : '+';
    if (!c.grouping && !filling)
        return field + t;
    if (c.left && static_cast<int>(t.size()) < c.width)
        t.append(static_cast<size_t>(c.width) - t.size(), fill);
    // The integer digits: the leading run of digits.
    size_t end = 0;
    while (end < t.size() && (n.alnumDigits ? IsAlnum(t[end]) : IsDigit(t[end])))
        ++end;
    size_t grouped = end > static_cast<size_t>(n.ungrouped) ? end - static_cast<size_t>(n.ungrouped) : 0;
    std::string head;  // fill and grouped digits, most significant first
    if (!c.left && filling && c.width > static_cast<int>(t.size()))
        head.assign(static_cast<size_t>(c.width) - t.size(), fill);
    head += t.substr(0, grouped);
    if (c.grouping && c.groupSize > 0) {
        std::string out;
        const size_t size = static_cast<size_t>(c.groupSize);
        for (size_t k = 0; k < head.size(); ++k) {
            const size_t fromRight = head.size() - k;
            if (k > 0 && fromRight % size == 0)
                out += head[k - 1] == ' ' ? ' ' : c.separator;
            out += head[k];
        }
        head = out;
    }
    return field + head + t.substr(grouped);
}

void AppendChars(YStr& target, const std::vector<YChar>& chars, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < chars.size(); ++i)
        target.AppendChar(chars[i].code, chars[i].tag);
}

// Writes the value by one conversion. False when the kind does not take the letter (nothing
// written then). dropRest is set when the rest of the format is not to follow.
bool WriteValue(YStr& target, const YFormatter& f, const Conversion& c, const YChar& letterChar,
                const YStr* source, bool& dropRest)
{
    const uint32_t kind = f.word5;
    const char letter = letterChar.tag == kYwTagBasic && letterChar.code < 128
                            ? static_cast<char>(letterChar.code)
                            : '\0';
    if (kind == kYwValueString) {
        const int32_t n = source ? source->CharCount() : 0;
        if (letter != 's') {
            if (source)
                target.PutStr(*source, true);
            dropRest = true;
            return true;
        }
        const int32_t pad = c.width > n ? c.width - n : 0;
        if (!c.left && pad > 0)
            target.WriteChar(' ', kYwTagBasic, pad, true);
        if (source)
            target.PutStr(*source, true);
        if (c.left && pad > 0)
            target.WriteChar(' ', kYwTagBasic, pad, true);
        return true;
    }
    NumberText n;
    if (kind == kYwValueInt || kind == kYwValueUInt || kind == kYwValueInt64) {
        if (!IntegerText(f, kind, letter, n))
            return false;
        if (c.precisionGiven)
            n.ungrouped = c.precision;
    } else if (kind == kYwValueFloat) {
        if (letter != 'f' && letter != 'F' && letter != 'd')
            return false;
        std::string text = f.word4 ? reinterpret_cast<const char*>(f.word4) : "";
        // The '-' is the sign in every form, so sign flag and fill treat it alike.
        if (!text.empty() && text[0] == '-') {
            n.negative = true;
            text.erase(0, 1);
        }
        bool numeric = false;
        for (char ch : text)
            numeric |= IsDigit(ch);
        if (letter != 'd' && c.precisionGiven && numeric)
            text = RebuildNumber(text, c, letter == 'F');
        n.text = text;
        n.notANumber = !numeric;
    } else {
        return false;
    }
    const std::string field = AssembleField(n, c);
    target.PutCStr(field.c_str(), true);
    return true;
}

}  // namespace

int32_t YwFormatValue(YStr& target, const YFormatter& f, bool append)
{
    const uint32_t kind = f.word5;
    const YStr* format = f.Format();
    const YStr* source = kind == kYwValueString ? reinterpret_cast<const YStr*>(f.word4) : nullptr;
    // Format and source are read before the target changes: either may be the target itself.
    const std::vector<YChar> chars = format ? YwReadChars(*format) : std::vector<YChar>();
    YStr sourceCopy;
    if (source == &target) {
        sourceCopy.AssignStr(target);
        source = &sourceCopy;
    }
    if (!append)
        target.Clear();

    bool dropRest = false;
    if (!format) {
        Conversion c;
        c.left = kind == kYwValueString;
        char letter = 0;
        switch (kind) {
        case kYwValueInt: letter = 'd'; break;
        case kYwValueUInt: letter = 'u'; break;
        case kYwValueString: letter = 's'; break;
        case kYwValueFloat: letter = 'f'; break;
        default: return 0;  // a 64-bit value needs a format
        }
        WriteValue(target, f, c, YChar(static_cast<uint8_t>(letter), kYwTagBasic), source, dropRest);
        return 0;
    }

    size_t percent = 0;
    while (percent < chars.size() && !YwIsBasicChar(chars[percent], '%'))
        ++percent;
    AppendChars(target, chars, 0, percent);
    if (percent == chars.size())
        return 0;

    size_t i = percent + 1;
    // Strings are left-justified unless the format says '>'.
    const Conversion c = ParseConversion(chars, i, kind == kYwValueString);
    if (i >= chars.size()) {
        // No conversion letter: the format's own text stays as it was written.
        AppendChars(target, chars, percent, chars.size());
        return 0;
    }
    if (!WriteValue(target, f, c, chars[i], source, dropRest)) {
        // A letter the value's kind does not take: the conversion is shown as written.
        AppendChars(target, chars, percent, i + 1);
    }
    if (!dropRest)
        AppendChars(target, chars, i + 1, chars.size());
    return 0;
}
