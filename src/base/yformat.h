// Formatting records and number text.
//
// A YFormatter is a function with its arguments, copied by value; a YStr inserts it by
// calling the function with itself as the target. Numbers, repeated characters, dates,
// points and upper-cased copies all enter strings this way.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ychar.h"

class YStr;
struct YFormatter;

// Every formatter function: the target, the whole record, and the append flag (false: the
// target is cleared first). Returns a count (characters or bytes written) or 0.
using YwFormatFn = int32_t (*)(YStr& target, const YFormatter& f, bool append);

struct YFormatter {
    YwFormatFn fn = nullptr;
    uint32_t reserved = 0;  // always 0
    // The arguments; what each holds is fixed by the builder that fills it.
    uintptr_t word3 = 0;    // a value, or a format, template or source string
    uintptr_t word4 = 0;    // a value, or a pointer to the record or text to insert
    uint32_t word5 = 0;     // kind, letter or count
    uint32_t word6 = 0;
    int64_t wide = 0;       // a 64-bit integer value
    double real[4] = {};    // a floating-point value; the point and size records use all four

    const YStr* Format() const { return reinterpret_cast<const YStr*>(word3); }
};

// Calls the record's function; a record without one writes nothing.
int32_t YwApplyFormatter(YStr& target, const YFormatter& f, bool append);
// The same for the wide records (points and sizes); kept so callers can say which they hold.
int32_t YwApplyFormatter10(YStr& target, const YFormatter& f, bool append);

// Kinds of value that the '%' engine formats (word5 of its records).
enum : uint32_t {
    kYwValueInt = 0,      // signed 32-bit in word4
    kYwValueUInt = 1,     // unsigned 32-bit in word4
    kYwValueInt64 = 2,    // 64-bit in wide
    kYwValueString = 10,  // a YStr pointed to by word4
    kYwValueFloat = 11,   // the number text of YwFormatFloating (a C string in word4)
};

// Precision kinds of the floating-point records: 7, 15 or 18 significant digits.
enum : uint32_t { kYwFloatSingle = 1, kYwFloatDouble = 2, kYwFloatExtended = 3 };

// Builders. A null format means the kind's plain conversion.
YFormatter YwFmtUIntRadix(uint32_t value, int radix, char letter);
YFormatter YwFmtIntRadix(int32_t value, int radix, char letter);
YFormatter YwFmtDecimal(int32_t value);
YFormatter YwFmtRepeatChar(uint32_t code, uint8_t tag, int32_t count);
YFormatter YwAppendPadding(int32_t count);
YFormatter YwFmtIntFormat(int32_t value, const YStr* format);
YFormatter YwFmtUIntFormat(uint32_t value, const YStr* format);
YFormatter YwFmtInt(int32_t value);
YFormatter YwFmtUInt(uint32_t value);
YFormatter YwFmtInt64Format(int64_t value, const YStr* format);
YFormatter YwFmtFloatFormat(float value, const YStr* format);
YFormatter YwFmtDoubleFormat(double value, const YStr* format);
YFormatter YwFmtFloat(float value);
YFormatter YwFmtDouble(double value);
// Any precision kind, 18 digits (kYwFloatExtended) among them.
YFormatter YwFmtFloatingFormat(double value, const YStr* format, uint32_t precisionKind);
// A string through a format ("%s" with width and justification).
YFormatter YwFmtStrFormat(const YStr* str, const YStr* format);

// Formatter functions.
int32_t YwFormatUIntRadix(YStr& target, const YFormatter& f, bool append);
int32_t YwFormatIntRadix(YStr& target, const YFormatter& f, bool append);
int32_t YwFormatRepeatChar(YStr& target, const YFormatter& f, bool append);
int32_t YwFormatFloating(YStr& target, const YFormatter& f, bool append);

// Digits of a value in radix 2 to 35 (digits above 9 from letter on), NUL-terminated, most
// significant first. Any other radix writes nothing. Returns the digit count. The buffer
// must hold 33 bytes (65 for the 64-bit forms) plus a sign.
int YwUIntToText(char* buffer, uint32_t value, int radix, char letter);
int YwUInt64ToText(char* buffer, uint64_t value, int radix, char letter);
// A '-' before the magnitude of a negative value, or '+' when plus is set; returns sign
// plus digits, 0 when no digit was written.
int YwIntToText(char* buffer, int32_t value, int radix, char letter, bool plus);
int YwInt64ToText(char* buffer, int64_t value, int radix, char letter, bool plus);

// The number text of a floating-point value with 7, 15 or 18 significant digits (by
// precision kind): fixed form while the decimal exponent fits the digits, else exponent
// form; trailing fraction zeros dropped. NaN and infinity give "nan", "inf" and "-inf".
// The buffer must hold kYwFloatTextSize bytes; returns the text's length.
constexpr int kYwFloatTextSize = 64;
int YwFloatToText(char* buffer, double value, uint32_t precisionKind);
// The text of a value that is not a finite number ("nan", "inf", "-inf"); null for any other.
const char* YwNonFiniteText(double value);
// The value rounded to n significant decimal digits (1 to 40) the way the C runtime's
// ecvt reports it: the digits (NUL-terminated), the position of the decimal point and the
// sign. False for NaN and infinity.
bool YwFloatDigits(double value, int n, char* digits, int* point, bool* negative);

// Text to numbers.
// Leading blanks, a sign, then digits of the radix until a blank or any other character;
// overflow wraps in 32 bits. Either output may be null.
void YwStrToNumber(const YStr& str, int radix, int32_t* signedOut, uint32_t* unsignedOut);
int32_t YwStrToInt(const YStr& str, int radix);
uint32_t YwStrToUInt(const YStr& str, int radix);
// The C runtime's reading of the string's bytes as a double.
double YwStrToDouble(const YStr& str);
// How many characters equal ch from character position first to last (last below 0 or
// past the count: the last character).
int32_t YwStrCountChar(const YStr& str, const YChar& ch, int32_t first, int32_t last);

// True when ch is the tag-32 character c (the characters formats and templates are made of).
inline bool YwIsBasicChar(const YChar& ch, char c) { return YwCharCompareCode(ch, static_cast<uint8_t>(c)) == 0; }

// Every character of a string, style codes included, for walking a format by index.
std::vector<YChar> YwReadChars(const YStr& str);
