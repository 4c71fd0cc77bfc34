/*
 * Turns integers, floating-point values, strings and repeated characters into text for a YStr, and
 * reads numbers back out of one. A builder packs a formatter function and its arguments into a
 * YFormatter, and YwApplyFormatter later calls that function with the target string. Radix records
 * go straight to the digit templates; records with a '%' format go to YwFormatValue, and
 * floating-point ones first pass through YwFloatDigits and YwFloatToText. Format and source
 * strings are held as bare pointers, so they must outlive the record that names them.
 */
#include "base/yformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/yformatvalue.h"
#include "base/ystr.h"
#include "base/ystriter.h"

// ---------------------------------------------------------------------------------------
// Records

int32_t YwApplyFormatter(YStr& target, const YFormatter& f, bool append)
{
    // An empty record still honours the append flag: replacing a string with it leaves that string
    // empty.
    if (!f.fn) {
        if (!append)
            target.Clear();
        return 0;
    }
    return f.fn(target, f, append);
}

int32_t YwApplyFormatter10(YStr& target, const YFormatter& f, bool append)
{
    return YwApplyFormatter(target, f, append);
}

namespace {

// Sets the four common members; a builder with a 64-bit or floating-point value fills wide or real
// afterwards.
YFormatter MakeRecord(YwFormatFn fn, uintptr_t w3, uintptr_t w4, uint32_t w5)
{
    YFormatter f;
    f.fn = fn;
    f.word3 = w3;
    f.word4 = w4;
    f.word5 = w5;
    return f;
}

// Going through uint32_t keeps a negative value from being sign-extended where the word has 64
// bits: -1 is stored as 0xFFFFFFFF, and ToInt turns it back into -1.
uintptr_t FromInt(int32_t v) { return static_cast<uint32_t>(v); }
int32_t ToInt(uintptr_t w) { return static_cast<int32_t>(static_cast<uint32_t>(w)); }
uintptr_t FromPtr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

YFormatter YwFmtUIntRadix(uint32_t value, int radix, char letter)
{
    return MakeRecord(YwFormatUIntRadix, value, FromInt(radix), static_cast<uint8_t>(letter));
}

YFormatter YwFmtIntRadix(int32_t value, int radix, char letter)
{
    return MakeRecord(YwFormatIntRadix, FromInt(value), FromInt(radix), static_cast<uint8_t>(letter));
}

YFormatter YwFmtDecimal(int32_t value) { return YwFmtIntRadix(value, 10, 'a'); }

YFormatter YwFmtRepeatChar(uint32_t code, uint8_t tag, int32_t count)
{
    // A negative count survives the unsigned word, because YwFormatRepeatChar casts it back and
    // then writes no characters.
    return MakeRecord(YwFormatRepeatChar, code, tag, static_cast<uint32_t>(count));
}

YFormatter YwAppendPadding(int32_t count) { return YwFmtRepeatChar(' ', kYwTagBasic, count); }

YFormatter YwFmtIntFormat(int32_t value, const YStr* format)
{
    // The format takes word3 here, so the value moves to word4; the radix records keep their value
    // in word3. YwFormatValue tells the kinds apart by word5.
    return MakeRecord(YwFormatValue, FromPtr(format), FromInt(value), kYwValueInt);
}

YFormatter YwFmtUIntFormat(uint32_t value, const YStr* format)
{
    return MakeRecord(YwFormatValue, FromPtr(format), value, kYwValueUInt);
}

YFormatter YwFmtInt(int32_t value) { return YwFmtIntFormat(value, nullptr); }
YFormatter YwFmtUInt(uint32_t value) { return YwFmtUIntFormat(value, nullptr); }

YFormatter YwFmtInt64Format(int64_t value, const YStr* format)
{
    // The value goes in wide because a pointer-sized word has just 32 bits in a 32-bit program.
    // With a null format YwFormatValue writes no text for this kind.
    YFormatter f = MakeRecord(YwFormatValue, FromPtr(format), 0, kYwValueInt64);
    f.wide = value;
    return f;
}

YFormatter YwFmtStrFormat(const YStr* str, const YStr* format)
{
    return MakeRecord(YwFormatValue, FromPtr(format), FromPtr(str), kYwValueString);
}

YFormatter YwFmtFloatingFormat(double value, const YStr* format, uint32_t precisionKind)
{
    // word4 carries the precision kind, which YwFormatFloating reads; the number itself travels in
    // real[0].
    YFormatter f = MakeRecord(YwFormatFloating, FromPtr(format), precisionKind, 0);
    f.real[0] = value;
    return f;
}

YFormatter YwFmtFloatFormat(float value, const YStr* format)
{
    // Widening to double exposes digits beyond a float's precision, and the single kind cuts them
    // off: 0.1f widens to 0.10000000149..., but 7 digits round that to 1000000, which prints as
    // "0.1".
    return YwFmtFloatingFormat(value, format, kYwFloatSingle);
}

YFormatter YwFmtDoubleFormat(double value, const YStr* format)
{
    return YwFmtFloatingFormat(value, format, kYwFloatDouble);
}

YFormatter YwFmtFloat(float value) { return YwFmtFloatFormat(value, nullptr); }
YFormatter YwFmtDouble(double value) { return YwFmtDoubleFormat(value, nullptr); }

// ---------------------------------------------------------------------------------------
// Integer digits

namespace {

template <typename U>
int UnsignedDigits(char* buffer, U value, int radix, char letter)
{
    if (!buffer)
        return 0;
    // Terminated before the radix check, so a rejected radix leaves an empty string and not stale
    // bytes.
    buffer[0] = '\0';
    if (radix < 2 || radix > 35)
        return 0;
    // Room for the 64 digits of a 64-bit value in radix 2.
    char reversed[72];
    int n = 0;
    const U r = static_cast<U>(radix);
    // Remainders come out least significant first and are reversed below: 254 in radix 16 with
    // letter 'a' gives 'e', then 'f', and ends as "fe". The body runs once even for 0, which
    // therefore yields "0".
    do {
        const int digit = static_cast<int>(value % r);
        reversed[n++] = static_cast<char>(digit <= 9 ? '0' + digit : letter + digit - 10);
        value /= r;
    } while (value != 0);
    for (int i = 0; i < n; ++i)
        buffer[i] = reversed[n - 1 - i];
    buffer[n] = '\0';
    return n;
}

template <typename S, typename U>
int SignedDigits(char* buffer, S value, int radix, char letter, bool plus)
{
    if (!buffer)
        return 0;
    const bool negative = value < 0;
    // The magnitude in unsigned arithmetic, so the most negative value has one too.
    const U magnitude = negative ? U(0) - static_cast<U>(value) : static_cast<U>(value);
    // The digits start one byte later when a sign is due, so nothing has to be moved once they are
    // written.
    char* digits = buffer;
    if (negative || plus)
        ++digits;
    const int n = UnsignedDigits(digits, magnitude, radix, letter);
    // A rejected radix put its terminator at digits, which may be buffer[1]; the first byte must
    // then be cleared here.
    if (n == 0) {
        buffer[0] = '\0';
        return 0;
    }
    if (digits != buffer) {
        buffer[0] = negative ? '-' : '+';
        return n + 1;
    }
    return n;
}

}  // namespace

int YwUIntToText(char* buffer, uint32_t value, int radix, char letter)
{
    return UnsignedDigits(buffer, value, radix, letter);
}

int YwUInt64ToText(char* buffer, uint64_t value, int radix, char letter)
{
    return UnsignedDigits(buffer, value, radix, letter);
}

int YwIntToText(char* buffer, int32_t value, int radix, char letter, bool plus)
{
    return SignedDigits<int32_t, uint32_t>(buffer, value, radix, letter, plus);
}

int YwInt64ToText(char* buffer, int64_t value, int radix, char letter, bool plus)
{
    return SignedDigits<int64_t, uint64_t>(buffer, value, radix, letter, plus);
}

int32_t YwFormatUIntRadix(YStr& target, const YFormatter& f, bool append)
{
    char text[80];
    // A radix outside 2 to 35 leaves text empty, so PutCStr receives an empty string.
    YwUIntToText(text, static_cast<uint32_t>(f.word3), ToInt(f.word4), static_cast<char>(f.word5));
    return target.PutCStr(text, append);
}

int32_t YwFormatIntRadix(YStr& target, const YFormatter& f, bool append)
{
    char text[80];
    YwIntToText(text, ToInt(f.word3), ToInt(f.word4), static_cast<char>(f.word5), false);
    return target.PutCStr(text, append);
}

int32_t YwFormatRepeatChar(YStr& target, const YFormatter& f, bool append)
{
    if (!append)
        target.Clear();
    const int32_t count = static_cast<int32_t>(f.word5);
    if (count < 1)
        return 0;
    // Appending is right in both modes, since the target was already cleared if it had to be.
    target.WriteChar(static_cast<uint32_t>(f.word3), static_cast<uint8_t>(f.word4), count, true);
    return count;
}

// ---------------------------------------------------------------------------------------
// Floating-point text

bool YwFloatDigits(double value, int n, char* digits, int* point, bool* negative)
{
    // The outputs are left untouched on this path, so a caller must test the result or rule out
    // such values first.
    if (!std::isfinite(value))
        return false;
    if (n < 1)
        n = 1;
    if (n > 40)
        n = 40;
    *negative = std::signbit(value);
    // The MinGW runtime's own conversion (the build selects it for every printf call): the
    // same correctly rounded digits in the 32-bit and the 64-bit program.
    char text[96];
    // One digit before the point and n - 1 after it make n significant digits. With n = 7, 1234.5
    // prints as "1.234500e+03": the digits are 1234500 and the point is 4, the number of digits
    // before it.
    std::snprintf(text, sizeof text, "%.*e", n - 1, std::fabs(value));
    int k = 0;
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
        // Keeping digits alone also drops the decimal separator, whatever character the locale
        // uses.
        if (*p >= '0' && *p <= '9')
            digits[k++] = *p;
    }
    digits[k] = '\0';
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    *point = exponent + 1;
    return true;
}

const char* YwNonFiniteText(double value)
{
    // Tested before infinity and sign, as comparisons with NaN are false. A null result tells the
    // caller that the value is finite.
    if (std::isnan(value))
        return "nan";  // whatever its sign bit
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    return nullptr;
}

int YwFloatToText(char* buffer, double value, uint32_t precisionKind)
{
    // An unknown precision kind is treated as double, with 15 digits.
    const int n = precisionKind == kYwFloatSingle ? 7 : precisionKind == kYwFloatExtended ? 18 : 15;
    char* out = buffer;
    if (const char* text = YwNonFiniteText(value))
        return std::snprintf(buffer, kYwFloatTextSize, "%s", text);
    char digits[48];
    int d = 0;
    bool negative = false;
    YwFloatDigits(value, n, digits, &d, &negative);
    if (value < 0)  // not for -0: zero has no sign in this text
        *out++ = '-';
    const char* mantissa = out;
    bool exponentForm = false;
    // With n = 15, 1234.5 has d = 4 and gives "1234.50000000000", while 0.001234 has d = -2 and
    // gets two zeros after "0." before its digits. 1e15 has d = 16 and goes to the exponent form.
    if (std::abs(d) <= n) {
        if (d > 0) {
            for (int i = 0; i < d; ++i)
                *out++ = digits[i];
            // When d equals n the digits are all integer digits; without a point the trimming
            // below leaves their zeros alone.
            if (d < n) {
                *out++ = '.';
                for (int i = d; i < n; ++i)
                    *out++ = digits[i];
            }
        } else {
            *out++ = '0';
            *out++ = '.';
            for (int i = 0; i < -d; ++i)
                *out++ = '0';
            for (int i = 0; i < n; ++i)
                *out++ = digits[i];
        }
    } else {
        exponentForm = true;
        *out++ = digits[0];
        *out++ = '.';
        for (int i = 1; i < n; ++i)
            *out++ = digits[i];
    }
    // Trailing fraction zeros, then a bare point, go; integer digits keep theirs.
    bool hasPoint = false;
    for (const char* p = mantissa; p < out; ++p)
        hasPoint |= *p == '.';
    if (hasPoint) {
        // The loop stops at the point, so zero goes from "0.000000" to "0." and then to "0".
        while (out > mantissa && out[-1] == '0')
            --out;
        if (out > mantissa && out[-1] == '.')
            --out;
    }
    // Added after the trimming, which would otherwise eat the last zero of "e+20". The exponent is
    // d - 1 because one digit stands before the point: 1.5e-10 has d = -9 and gives "e-10". In
    // this form d is beyond n either way, so d and d - 1 share a sign.
    if (exponentForm) {
        *out++ = 'e';
        *out++ = d < 0 ? '-' : '+';
        out += std::snprintf(out, 8, "%d", std::abs(d - 1));
    }
    if (out == buffer)
        *out++ = '0';
    *out = '\0';
    return static_cast<int>(out - buffer);
}

int32_t YwFormatFloating(YStr& target, const YFormatter& f, bool append)
{
    char text[kYwFloatTextSize];
    YwFloatToText(text, f.real[0], static_cast<uint32_t>(f.word4));
    if (!f.Format())
        return target.PutCStr(text, append);
    // The finished text is passed on through a second record with the same format. It points at
    // the local buffer, which is sound because YwFormatValue runs before this function returns.
    // The target is not touched before that call, so the format may be the target itself.
    YFormatter value;
    value.fn = YwFormatValue;
    value.word3 = f.word3;
    value.word4 = reinterpret_cast<uintptr_t>(text);
    value.word5 = kYwValueFloat;
    return YwFormatValue(target, value, append);
}

// ---------------------------------------------------------------------------------------
// Text to numbers

void YwStrToNumber(const YStr& str, int radix, int32_t* signedOut, uint32_t* unsignedOut)
{
    YStrIter it(str);
    while (YwIsBasicChar(it.GetChar(), ' '))
        it.Next();
    bool negative = false;
    if (YwIsBasicChar(it.GetChar(), '+') || YwIsBasicChar(it.GetChar(), '-')) {
        negative = YwIsBasicChar(it.GetChar(), '-');
        it.Next();
    }
    // Built unsigned: an overflow wraps in 32 bits without undefined behaviour.
    uint32_t value = 0;
    const uint32_t r = static_cast<uint32_t>(radix);
    // The last decimal digit the radix accepts: '7' for radix 8, '9' from radix 10 up.
    const int lastDecimal = radix > 10 ? '9' : '0' + radix - 1;
    for (; it.OnChar(); it.Next()) {
        const YChar ch = it.GetChar();
        if (ch.tag != kYwTagBasic || ch.code == ' ')
            break;
        int c = static_cast<int>(ch.code);
        int digit = -1;
        if (c >= '0' && c <= lastDecimal) {
            digit = c - '0';
        } else if (radix > 10) {
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
            // The bound is the radix's last letter: for radix 16 it is 'a' + 5, or 'f'. "-1Fg"
            // therefore reads 1, then 31, stops at 'g' and gives -31.
            if (c >= 'a' && c <= 'z' && c <= 'a' + radix - 11)
                digit = c - 'a' + 10;
        }
        if (digit < 0)
            break;
        value = value * r + static_cast<uint32_t>(digit);
    }
    // Both outputs share one bit pattern: "-1" gives -1 signed and 4294967295 unsigned. Text
    // without digits gives 0, the same as "0".
    const uint32_t result = negative ? 0u - value : value;
    if (unsignedOut)
        *unsignedOut = result;
    if (signedOut)
        *signedOut = static_cast<int32_t>(result);
}

int32_t YwStrToInt(const YStr& str, int radix)
{
    int32_t v = 0;
    YwStrToNumber(str, radix, &v, nullptr);
    return v;
}

uint32_t YwStrToUInt(const YStr& str, int radix)
{
    uint32_t v = 0;
    YwStrToNumber(str, radix, nullptr, &v);
    return v;
}

double YwStrToDouble(const YStr& str)
{
    // A copy, so a read-only or full fixed buffer is never written to.
    std::string bytes;
    if (str.Buffer())
        bytes.assign(reinterpret_cast<const char*>(str.Buffer()), static_cast<size_t>(str.Length()));
    // A null buffer leaves bytes empty, and strtod gives 0 for text that does not start with a
    // number.
    return std::strtod(bytes.c_str(), nullptr);
}

int32_t YwStrCountChar(const YStr& str, const YChar& ch, int32_t first, int32_t last)
{
    const int32_t count = str.CharCount();
    // A last of 0 is not widened to the whole string; it fails the next test and counts nothing.
    if (last < 0 || last > count)
        last = count;
    // Positions start at 1. This also covers an empty string, where last ends up as 0.
    if (first < 1 || first > last)
        return 0;
    YStrIter it(str);
    int32_t found = 0;
    for (it.Seek(first); it.OnChar() && it.Index() <= last; it.Next()) {
        if (YwCharCompare(it.GetChar(), ch) == 0)
            ++found;
    }
    return found;
}

// ---------------------------------------------------------------------------------------
// Reading characters

std::vector<YChar> YwReadChars(const YStr& str)
{
    std::vector<YChar> chars;
    YStrIter it(str);
    // The loop advances before it reads, so it relies on this call leaving the iterator ahead of
    // the first character. The result is a separate copy, which lets YwFormatValue clear a target
    // that is also its format.
    it.SetEnd(0);
    while (it.Next(false))  // style codes too: a format keeps them
        chars.push_back(it.GetChar());
    return chars;
}
