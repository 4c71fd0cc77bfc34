/*
 * Checks the conversions between numbers and text, and the formatter records that write into a
 * YStr. The buffer functions are judged by the text they leave and by the length they return,
 * while a record usually goes through Formatted, which assigns it to an empty string and gives
 * back the stored bytes. The parsing tests run the other way, from a YStr to integers or doubles,
 * and the counting and reading tests walk a string character by character. The last test applies a
 * list of formatters to strings they also read from, and compares each result with that of a
 * separate source string.
 */
#include "base/yformat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/ydatetime.h"
#include "base/yfilesys.h"
#include "base/ystr.h"
#include "base/ystrops.h"
#include "base/yutil.h"
#include "yformat_testing.h"

// The letter argument stands for digit 10 and sets the case of those after it: 34 in radix 35 with
// 'a' is 'a' + 24, which is 'y'. Radix 35 is the highest accepted here; 36, 1 and 0 give an empty
// text and length 0.
TEST(YwUIntToText, DigitsInEveryRadix)
{
    struct Case {
        uint32_t value;
        int radix;
        char letter;
        const char* text;
    } cases[] = {
        {0, 2, 'a', "0"},          {0, 10, 'a', "0"},     {0, 35, 'a', "0"},
        {255, 16, 'A', "FF"},      {255, 16, 'a', "ff"},  {34, 35, 'a', "y"},
        {35, 35, 'a', "10"},       {8, 8, 'a', "10"},     {5, 2, 'a', "101"},
        {UINT32_MAX, 10, 'a', "4294967295"},
        {UINT32_MAX, 2, 'a', "11111111111111111111111111111111"},
        {123, 36, 'a', ""},        {123, 1, 'a', ""},     {123, 0, 'a', ""},
    };
    for (const Case& c : cases) {
        // The buffer starts with other text, so a refused radix passes only if the function still
        // writes the terminator. The longest text is 32 binary digits, which fits in 40 with its
        // terminator.
        char buffer[40] = "junk";
        const int n = YwUIntToText(buffer, c.value, c.radix, c.letter);
        EXPECT_STREQ(buffer, c.text) << c.value << " radix " << c.radix;
        // The returned length leaves out the terminator.
        EXPECT_EQ(n, static_cast<int>(std::string(c.text).size()));
    }
}

TEST(YwIntToText, SignsAndExtremes)
{
    char buffer[80];
    EXPECT_EQ(YwIntToText(buffer, -5, 10, 'a', false), 2);
    EXPECT_STREQ(buffer, "-5");
    // The last argument asks for a '+' on positive values, and that sign is part of the returned
    // length.
    EXPECT_EQ(YwIntToText(buffer, 5, 10, 'a', true), 2);
    EXPECT_STREQ(buffer, "+5");
    // The magnitude 2147483648 does not fit in an int32_t, so this value catches a conversion that
    // negates in the signed type. The length is the sign plus ten digits.
    EXPECT_EQ(YwIntToText(buffer, INT32_MIN, 10, 'a', false), 11);
    EXPECT_STREQ(buffer, "-2147483648");
    // A refused radix suppresses the minus sign too, so nothing is left half written.
    EXPECT_EQ(YwIntToText(buffer, -5, 36, 'a', false), 0);
    EXPECT_STREQ(buffer, "");
    // The same edge in 64 bits: the sign plus 19 digits.
    EXPECT_EQ(YwInt64ToText(buffer, INT64_MIN, 10, 'a', false), 20);
    EXPECT_STREQ(buffer, "-9223372036854775808");
    EXPECT_EQ(YwUInt64ToText(buffer, UINT64_MAX, 16, 'A'), 16);
    EXPECT_STREQ(buffer, "FFFFFFFFFFFFFFFF");
}

TEST(YwFmtRadix, RecordsWriteTagBasicText)
{
    EXPECT_EQ(Formatted(YwFmtUIntRadix(255, 16, 'A')), "FF");
    // A negative value in another radix is a sign and a magnitude, not the two's complement bits;
    // those would read ffffff01.
    EXPECT_EQ(Formatted(YwFmtIntRadix(-255, 16, 'a')), "-ff");
    EXPECT_EQ(Formatted(YwFmtDecimal(-42)), "-42");
    EXPECT_EQ(Formatted(YwFmtDecimal(INT32_MIN)), "-2147483648");

    // Appending keeps what the string holds and assigning replaces it. The character count has to
    // follow the new text, so it is 1 after "8" and not 4.
    YStr s("x=");
    s.AppendFormatter(YwFmtDecimal(7));
    EXPECT_EQ(Bytes(s), "x=7");
    s.AssignFormatter(YwFmtDecimal(8));
    EXPECT_EQ(Bytes(s), "8");
    EXPECT_EQ(s.CharCount(), 1);
    // A string can also be built straight from a record.
    YStr made(YwFmtDecimal(12));
    EXPECT_EQ(Bytes(made), "12");
}

TEST(YwFmtRepeatChar, RepeatsAnyCharacter)
{
    EXPECT_EQ(Formatted(YwFmtRepeatChar('*', kYwTagBasic, 3)), "***");
    EXPECT_EQ(Formatted(YwAppendPadding(2)), "  ");

    YStr s("keep");
    // A count of zero or less produces no characters, but the mode still matters: appending leaves
    // "keep" alone, while assigning empties the string.
    s.AppendFormatter(YwFmtRepeatChar('*', kYwTagBasic, 0));
    EXPECT_EQ(Bytes(s), "keep");
    s.AssignFormatter(YwFmtRepeatChar('*', kYwTagBasic, -1));
    EXPECT_EQ(Bytes(s), "");

    // Two Greek characters: one run with its switches, two characters counted.
    s.AssignFormatter(YwFmtRepeatChar(0x8391, 36, 2));
    EXPECT_EQ(s.CharCount(), 2);
    // Each switch is 0x1b, the tag entered and the tag left: 0x24 is 36 and 0x20 is 32. The
    // two-byte code is stored high byte first, and the string returns to tag 32 at its end.
    EXPECT_EQ(Bytes(s), std::string("\x1b\x24\x20\x83\x91\x83\x91\x1b\x20\x24"));
}

// Number texts by precision kind: 7 digits for floats, 15 for doubles, 18 for the widest.
TEST(YwFloatToText, TextsOfFloatsAndDoubles)
{
    // Trailing zeros are dropped, and a number too long for its digits moves to an exponent: as a
    // double 1e14 is written out with 15 digits, while 1e15 would need 16. A float is widened
    // exactly, so 123456789.0f arrives as 123456792 and rounds to 1.234568e+8 at 7 digits. Zero
    // and nan lose their sign, infinity keeps it.
    struct Case {
        double value;
        uint32_t kind;
        const char* text;
    } cases[] = {
        {0.5f, kYwFloatSingle, "0.5"},
        {100.0f, kYwFloatSingle, "100"},
        {1000000.0f, kYwFloatSingle, "1000000"},
        {123456789.0f, kYwFloatSingle, "1.234568e+8"},
        {1e20, kYwFloatDouble, "1e+20"},
        {0.001, kYwFloatDouble, "0.001"},
        {-2.5, kYwFloatDouble, "-2.5"},
        {-2.5f, kYwFloatSingle, "-2.5"},
        {0.0, kYwFloatDouble, "0"},
        {0.0f, kYwFloatSingle, "0"},
        {-0.0, kYwFloatDouble, "0"},
        {0.1f, kYwFloatSingle, "0.1"},
        {9.9999999f, kYwFloatSingle, "10"},
        {1.0 / 3, kYwFloatDouble, "0.333333333333333"},
        {2.0 / 3, kYwFloatDouble, "0.666666666666667"},
        {1e14, kYwFloatDouble, "100000000000000"},
        {1e15, kYwFloatDouble, "1e+15"},
        {1e-20, kYwFloatDouble, "1e-20"},
        {1.5e-15, kYwFloatDouble, "0.0000000000000015"},
        {-1.25e-16, kYwFloatDouble, "-0.000000000000000125"},
        {1.25e-17, kYwFloatDouble, "1.25e-17"},
        {123456789012345678.0, kYwFloatDouble, "1.23456789012346e+17"},
        {1.7976931348623157e308, kYwFloatDouble, "1.79769313486232e+308"},
        {4.9406564584124654e-324, kYwFloatDouble, "4.94065645841247e-324"},
        // 18 digits show the double's exact value: the MinGW runtime's digits, not msvcrt's
        // (which stops at 17 and pads with zeros).
        {0.1, kYwFloatExtended, "0.100000000000000006"},
        {1.0 / 3, kYwFloatExtended, "0.333333333333333315"},
        {std::nan(""), kYwFloatDouble, "nan"},
        {-std::nan(""), kYwFloatDouble, "nan"},
        {HUGE_VAL, kYwFloatDouble, "inf"},
        {-HUGE_VAL, kYwFloatSingle, "-inf"},
    };
    for (const Case& c : cases) {
        char text[kYwFloatTextSize];
        const int n = YwFloatToText(text, c.value, c.kind);
        EXPECT_STREQ(text, c.text) << c.value;
        // The length must agree for nan and inf as well as for digits.
        EXPECT_EQ(n, static_cast<int>(std::string(c.text).size()));
    }
}

TEST(YwFmtFloat, RecordsWithoutFormatInsertTheText)
{
    EXPECT_EQ(Formatted(YwFmtFloat(123456789.0f)), "1.234568e+8");
    EXPECT_EQ(Formatted(YwFmtDouble(-2.5)), "-2.5");
    EXPECT_EQ(Formatted(YwFmtDouble(1e20)), "1e+20");
    // A null format means the bare number text, here with the 18 digits of the widest kind.
    EXPECT_EQ(Formatted(YwFmtFloatingFormat(0.1, nullptr, kYwFloatExtended)), "0.100000000000000006");
    YStr s("v=");
    s.AppendFormatter(YwFmtFloat(0.5f));
    EXPECT_EQ(Bytes(s), "v=0.5");
}

TEST(YwFloatDigits, RoundsToTheAskedDigits)
{
    // The digits come back without sign or decimal point; those are reported through the two other
    // outputs.
    char digits[48];
    int point = 0;
    bool negative = false;
    // Rounding carries through every digit: 99.96 at three digits becomes 100, so the point moves
    // from 2 to 3.
    ASSERT_TRUE(YwFloatDigits(-99.96, 3, digits, &point, &negative));
    EXPECT_STREQ(digits, "100");
    EXPECT_EQ(point, 3);
    EXPECT_TRUE(negative);
    ASSERT_TRUE(YwFloatDigits(0.00123, 2, digits, &point, &negative));
    EXPECT_STREQ(digits, "12");
    // The value is 0.DIGITS times ten to the power of point: "12" with -2 is 0.12 * 0.01, or
    // 0.0012.
    EXPECT_EQ(point, -2);
    EXPECT_FALSE(negative);
    // A nan has no digits, which the return value reports.
    EXPECT_FALSE(YwFloatDigits(std::nan(""), 7, digits, &point, &negative));
}

TEST(YwStrToNumber, ReadsSignDigitsAndStops)
{
    // Leading blanks and one sign are accepted, then reading stops at the first character that is
    // no digit of the radix, so "19" in radix 8 gives 1. Letters count in either case. Values wrap
    // modulo 2^32, which turns 4294967295 into -1 and 4294967296 into 0. A radix of 0 or below
    // gives 0.
    struct Case {
        const char* text;
        int radix;
        int32_t value;
    } cases[] = {
        {" -12x", 10, -12}, {"ff", 16, 255},  {"FF", 16, 255},   {"12 34", 10, 12},
        {"z", 36, 35},      {"Z", 36, 35},    {"+7", 10, 7},     {"  +", 10, 0},
        {"", 10, 0},        {"12", 2, 1},     {"19", 8, 1},      {"g", 16, 0},
        {"4294967295", 10, -1},               {"4294967296", 10, 0},
        {"2147483648", 10, INT32_MIN},        {"-2147483648", 10, INT32_MIN},
        {"12", 0, 0},       {"12", -5, 0},    {"z", 40, 35},
    };
    for (const Case& c : cases) {
        YStr s(c.text);
        EXPECT_EQ(YwStrToInt(s, c.radix), c.value) << '"' << c.text << "\" radix " << c.radix;
    }
    // The sign is applied before the value is seen as unsigned, so -1 becomes the largest value
    // and is not refused.
    YStr minus("-1");
    EXPECT_EQ(YwStrToUInt(minus, 10), UINT32_MAX);
    int32_t sv = 0;
    uint32_t uv = 0;
    YStr big("4000000000");
    // Both outputs carry the same 32 bits: 4000000000 does not fit in an int32_t and reads there
    // as -294967296.
    YwStrToNumber(big, 10, &sv, &uv);
    EXPECT_EQ(uv, 4000000000u);
    EXPECT_EQ(sv, static_cast<int32_t>(4000000000u));
}

TEST(YwStrToNumber, LongFieldsWrapAndOtherTagsEndTheNumber)
{
    // Far more digits than a 32-bit number needs, so a reader that copies a limited field or stops
    // on overflow gives another result.
    YStr nines(std::string(500, '9').c_str());
    // Unsigned arithmetic is defined to wrap, so this loop gives the exact value modulo 2^32 to
    // compare with.
    uint32_t expected = 0;
    for (int i = 0; i < 500; ++i)
        expected = expected * 10 + 9;
    EXPECT_EQ(YwStrToUInt(nines, 10), expected);

    // A CR (control tag, stored as '-') is no minus sign, a control-tag '5' no digit.
    YStr s;
    // Reading ends at the first character, so the basic '5' behind it is not reached and the
    // result is 0, neither -5 nor 5.
    s.AppendChar('-', kYwTagControl).AppendChar('5', kYwTagBasic);
    EXPECT_EQ(YwStrToInt(s, 10), 0);
    // The digits before the foreign tag still count: 4, not 45.
    s.AssignChar('4', kYwTagBasic).AppendChar('5', kYwTagControl);
    EXPECT_EQ(YwStrToInt(s, 10), 4);
}

TEST(YwStrToDouble, ReadsTheBytes)
{
    EXPECT_EQ(YwStrToDouble(YStr("2.5")), 2.5);
    // Blanks in front are skipped and the 'x' ends the number, as with integers.
    EXPECT_EQ(YwStrToDouble(YStr(" -1e3x")), -1000.0);
    EXPECT_EQ(YwStrToDouble(YStr()), 0.0);
    // 500 nines are beyond the largest double, about 1.8e308, so the result is infinity.
    EXPECT_TRUE(std::isinf(YwStrToDouble(YStr((std::string(500, '9')).c_str()))));
    YStr wrapped;
    // A string set up with InitOnCStr has to read the same as one built from the text.
    wrapped.InitOnCStr("0.25");
    EXPECT_EQ(YwStrToDouble(wrapped), 0.25);
}

TEST(YwStrCountChar, CountsInsideTheRange)
{
    // The a's stand at positions 2, 4 and 6, counted from 1. An end of -1 means the last
    // character, and an end past it is cut back to it. A start of 0 or an end before the start
    // selects nothing.
    YStr s("banana");
    const YChar a('a', kYwTagBasic);
    EXPECT_EQ(YwStrCountChar(s, a, 1, -1), 3);
    EXPECT_EQ(YwStrCountChar(s, a, 3, 4), 1);
    EXPECT_EQ(YwStrCountChar(s, a, 1, 100), 3);
    EXPECT_EQ(YwStrCountChar(s, a, 0, -1), 0);
    EXPECT_EQ(YwStrCountChar(s, a, 5, 4), 0);
    // Positions count characters, not bytes: a two-byte character before the a's.
    YStr mixed;
    mixed.AppendChar(0x8391, 36).AppendChar('a', kYwTagBasic).AppendChar('a', kYwTagBasic);
    // Position 2 is the first 'a'. Counted in bytes it would fall before that letter, and the
    // result would be 0.
    EXPECT_EQ(YwStrCountChar(mixed, a, 2, 2), 1);
    EXPECT_EQ(YwStrCountChar(mixed, YChar(0x8391, 36), 1, -1), 1);
    // A match needs code and tag alike: the same code under tag 32 is another character.
    EXPECT_EQ(YwStrCountChar(mixed, YChar(0x8391, 32), 1, -1), 0);
}

TEST(YwReadChars, ReadsRunsOfEveryTagStyleCodesIncluded)
{
    YStr s;
    s.AppendChar('b', kYwTagStyle).AppendChar('A', kYwTagBasic).AppendChar(0x8391, 36);
    s.AppendChar('u', kYwTagStyle).AppendChar('C', kYwTagBasic);
    // Style codes come back in their place as characters with tag 255, so a caller that wants text
    // alone must filter them.
    const std::vector<YChar> expected = {{'b', 255}, {'A', 32}, {0x8391, 36}, {'u', 255}, {'C', 32}};
    EXPECT_EQ(YwReadChars(s), expected);
    EXPECT_TRUE(YwReadChars(YStr()).empty());
}

// A string given a formatter that reads the string itself (its template, its text or its
// path) receives what a copy of it would have given: the formatter reads before it writes.
TEST(YFormatter, EveryFormatterMayReadItsOwnTarget)
{
    using Make = YFormatter (*)(const YStr& s);
    // The lambdas capture nothing, so they convert to the plain function pointer Make and can be
    // called once with the copy and once with the target.
    const struct {
        const char* name;
        Make make;
    } formatters[] = {
        {"upper", [](const YStr& s) { return YwFmtUpper(s); }},
        {"trimmed", [](const YStr& s) { return YwFmtTrimmed(s, YChar(' ', kYwTagBasic)); }},
        {"int", [](const YStr& s) { return YwFmtIntFormat(-42, &s); }},
        {"uint", [](const YStr& s) { return YwFmtUIntFormat(42, &s); }},
        {"int64", [](const YStr& s) { return YwFmtInt64Format(-4200000000LL, &s); }},
        {"float", [](const YStr& s) { return YwFmtFloatFormat(1.5f, &s); }},
        {"double", [](const YStr& s) { return YwFmtDoubleFormat(-2.25, &s); }},
        {"floating", [](const YStr& s) { return YwFmtFloatingFormat(3.125, &s, kYwFloatExtended); }},
        {"string as text", [](const YStr& s) { return YwFmtStrFormat(&s, nullptr); }},
        {"string as format", [](const YStr& s) { return YwFmtStrFormat(&s, &s); }},
        {"date and time",
         [](const YStr& s) { return YwFmtDateTimeFormat(YDateTime(YDate(2024, 2, 29), YTime(13, 5, 9)), &s); }},
        {"date", [](const YStr& s) { return YwFmtDateFormat(YDate(1999, 12, 31), &s); }},
        {"time", [](const YStr& s) { return YwFmtTimeFormat(YTime(23, 59, 58), &s); }},
        {"path part", [](const YStr& s) { return YwFmtPathPart(&s, 6); }},
        {"point f", [](const YStr& s) { return YwFmtPointFFormat(YPointF{0.5, 2}, &s); }},
        {"size f", [](const YStr& s) { return YwFmtSizeFFormat(YPointF{3, 4}, &s); }},
        {"point", [](const YStr& s) { return YwFmtPointFormat(YPoint(3, -4), &s); }},
        {"size", [](const YStr& s) { return YwFmtSizeFormat(YSize(5, 6), &s); }},
    };
    // The texts give each kind of reader something to find: blanks and a path to trim and split,
    // conversions for points, sizes and dates, a padded number, a string conversion, and nothing
    // at all.
    const char* const texts[] = {"  C:\\Dir\\Name.Ext  ", "%d %x%y %w,%h %Y-%m-%d %H:%M", "<%08.3f>", "%s", ""};
    for (const auto& f : formatters) {
        for (const char* text : texts) {
            for (const bool append : {false, true}) {
                const YStr original(text);
                YStr expected(original);
                // The reference result reads from original while writing to another string, so the
                // write cannot disturb its source.
                expected.PutFormatter(f.make(original), append);
                YStr s(original);
                // Here source and target are one string. A formatter that wrote while still
                // reading would see its own output instead of the template.
                s.PutFormatter(f.make(s), append);
                EXPECT_EQ(std::string(s.CStr()), std::string(expected.CStr()))
                    << f.name << " on \"" << text << "\"" << (append ? " appended" : "");
            }
        }
    }
}
