/*
 * Pins down the format language for integers, floating-point numbers and strings. Small helpers
 * turn a C string into a format, build the record and return what it inserts into an empty string,
 * so the tables can pair a format and a value with the expected text. Later tests look at what
 * surrounds a conversion: charset runs, appending, formats that are also the target, and the field
 * limits. A format whose letter does not suit a number comes out as written.
 */
#include "base/yformatvalue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "base/ystr.h"
#include "yformat_testing.h"

namespace {

// The record takes the address of f, so f is a named local that lives until Formatted has
// returned.
std::string Int(const char* format, int32_t value)
{
    YStr f(format);
    return Formatted(YwFmtIntFormat(value, &f));
}

std::string UInt(const char* format, uint32_t value)
{
    YStr f(format);
    return Formatted(YwFmtUIntFormat(value, &f));
}

std::string Double(const char* format, double value)
{
    YStr f(format);
    return Formatted(YwFmtDoubleFormat(value, &f));
}

// The value stays a float on its way into the record; as a double it would get up to 15 digits
// instead of 7.
std::string Float(const char* format, float value)
{
    YStr f(format);
    return Formatted(YwFmtFloatFormat(value, &f));
}

}  // namespace

// The width covers the digits and not the sign, which goes in front of the padding: "%5d" with -42
// gives '-' and then "   42", six characters. A width never cuts, so "%1d" shows all of 12345.
TEST(YwFormatValue, IntegerConversions)
{
    // Padding comes before grouping, so separators add to the width: "%010,d" pads 1234567 to ten
    // digits and three commas make it 13 characters. With blank padding, a separator that has no
    // digit before it becomes a blank too. A precision keeps that many last digits out of the
    // grouping: "%.2,d" groups 1234567 and then adds 89.
    struct Case {
        const char* format;
        int32_t value;
        const char* text;
    } cases[] = {
        {"%d", -42, "-42"},
        {"%+d", 42, "+42"},
        {"%-d", 42, "+42"},
        {"%5d", 42, "   42"},
        {"%<5d", 42, "42   "},
        {"%>5d", 42, "   42"},
        {"%05d", 42, "00042"},
        {"%+05d", 42, "+00042"},
        {"%5d", -42, "-   42"},
        {"%05d", -42, "-00042"},
        {"%1d", 12345, "12345"},
        {"%,d", 1234567, "1,234,567"},
        {"%,=.d", 1234567, "1.234.567"},
        {"%,4d", 1234567, "123,4567"},
        {"%,d", 123, "123"},
        {"%,d", -1234, "-1,234"},
        {"%10,d", 1234567, "    1,234,567"},
        {"%010,d", 1234567, "0,001,234,567"},
        {"%<10,d", 1234567, "1,234,567   "},
        {"%8,d", 123456, "   123,456"},
        {"%.2,d", 123456789, "1,234,56789"},
        {"%,0d", 1234567, "1234567"},
        {"%,10d", 1234567, "1234567"},  // the digits after ',' are the group size
        {"%,.2d", 1234567, "%,.2d"},    // grouping comes last: '.' is no letter
        {"%X", 255, "FF"},
        {"%x", 255, "ff"},
        {"%02X", 10, "0A"},
        {"%b", 5, "101"},
        {"%o", 8, "10"},
        {"%u", -1, "4294967295"},
        {"%x", -1, "ffffffff"},
        {"%c", 65, "A"},
        {"%3c", 65, "  A"},
        {"%d", INT32_MIN, "-2147483648"},
        {"%4d / ", 3, "   3 / "},
        {"Size: %d px", 7, "Size: 7 px"},
        {"%d%d", 7, "7%d"},
        {"no conversion", 7, "no conversion"},
        {"", 7, ""},
        // No letter, or one the value does not take: the format as written.
        {"a%5qb", 3, "a%5qb"},
        {"x%", 3, "x%"},
        {"%5", 3, "%5"},
        {"[%s]", 3, "[%s]"},
        {"%f", 3, "%f"},
    };
    // Just the first conversion is replaced, so "%d%d" keeps its second one as text.
    for (const Case& c : cases)
        EXPECT_EQ(Int(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(YwFormatValue, UnsignedAnd64BitKinds)
{
    EXPECT_EQ(UInt("%u", 4000000000u), "4000000000");
    // The letter decides how the bits are read: the same 32 bits are 4294967295 under 'u' and -1
    // under 'd'.
    EXPECT_EQ(UInt("%d", 0xFFFFFFFFu), "-1");
    EXPECT_EQ(Formatted(YwFmtUInt(4000000000u)), "4000000000");
    EXPECT_EQ(Formatted(YwFmtInt(-5)), "-5");

    YStr d("%d"), x("%X"), c("%c"), grouped("%,d");
    EXPECT_EQ(Formatted(YwFmtInt64Format(INT64_MIN, &d)), "-9223372036854775808");
    // All 64 bits are shown, giving 16 digits where a 32-bit -1 gives 8.
    EXPECT_EQ(Formatted(YwFmtInt64Format(-1, &x)), "FFFFFFFFFFFFFFFF");
    // The character comes from the low byte: 0x100000041 ends in 0x41, which is 'A'.
    EXPECT_EQ(Formatted(YwFmtInt64Format(0x100000041LL, &c)), "A");
    EXPECT_EQ(Formatted(YwFmtInt64Format(1234567890123LL, &grouped)), "1,234,567,890,123");
    // A 64-bit value needs a format.
    YStr s("old");
    // Assigning still empties the string, so "old" does not survive. The 32-bit and floating-point
    // records differ here: without a format they insert the plain number.
    s.AssignFormatter(YwFmtInt64Format(5, nullptr));
    EXPECT_EQ(Bytes(s), "");
}

TEST(YwFormatValue, CharacterConversionNeverBreaksTheText)
{
    // Code 0 would end the text and 27 is the 0x1b that opens a charset switch, so both insert
    // nothing.
    EXPECT_EQ(Int("<%c>", 0), "<>");
    EXPECT_EQ(Int("<%c>", 27), "<>");
    EXPECT_EQ(Int("<%c>", 0x141), "<A>");
}

// Number texts under precision: cut, never rounded; the fraction padded with zeros after
// ".0" and with blanks otherwise; the exponent padded to its width.
TEST(YwFormatValue, FloatConversions)
{
    // The sign again stands outside the width: "%08.02f" with -2.5 is '-' and then the eight
    // characters 00002.50. A precision of 0 keeps the point, and the letter 'd' ignores the
    // precision. With ',' the field is padded first: 000001234.50 has 12 characters and gains two
    // commas. Zeros do not pad nan; it gets blanks.
    struct Case {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"%.2f", 1234.5678, "1234.56"},
        {"%.05f", 1234.5678, "1234.56780"},
        {"%.2,f", 1234.5678, "1,234.56"},
        {"%0.02f", 2.5, "2.50"},
        {"%0.02f", 10, "10.00"},
        {"%0.02f", 0.125, "0.12"},
        {"%0.02f", -0.5, "-0.50"},
        {"%.2f", 2.5, "2.5 "},
        {"%,.2f", 1234.5, "%,.2f"},
        {"(%.2f", 1.25, "(1.25"},
        {"%.0f", 2.5, "2."},
        {"%f", -2.5, "-2.5"},
        {"%d", 2.5, "2.5"},
        {"%.1d", 2.25, "2.25"},
        {"%+.1f", 2.5, "+2.5"},
        {"%+.1f", -2.5, "-2.5"},
        {"%8f", -2.5, "-     2.5"},
        {"%08.02f", -2.5, "-00002.50"},
        {"%<8.02f|", 2.5, "2.50    |"},
        {"%012.02,f", 1234.5, "000,001,234.50"},
        {"%.02F", 1e20, "1.00E+20"},
        {"%0.02f", std::nan(""), "nan"},
        {"%08.2f", std::nan(""), "     nan"},
        {"%.2f", -HUGE_VAL, "-inf"},
        {"%s", 2.5, "%s"},
        {"%x", 2.5, "%x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Double(c.format, c.value), c.text) << c.format << " " << c.value;

    // The float text of 123456789 is 1.234568e+8.
    EXPECT_EQ(Float("%.6^03f", 123456789.0f), "1.234568e+08");
    // The number after '^' is the exponent width with its sign: 3 with zero padding turns "+8"
    // into "+08". A capital letter also raises the 'e'.
    EXPECT_EQ(Float("%.6^03F", 123456789.0f), "1.234568E+08");
    // Without the leading zero the exponent is filled with a blank on the right, again to three
    // characters.
    EXPECT_EQ(Float("%.6^3f", 123456789.0f), "1.234568e+8 ");
    // The cut applies to the fraction alone; the exponent stays whole, or the value would change
    // its size.
    EXPECT_EQ(Float("%.3f", 123456789.0f), "1.234e+8");
    // The fraction is padded to the precision less the exponent width.
    EXPECT_EQ(Float("%.08^3f", 123456789.0f), "1.234568e+8 ");
    // Precision 9 less exponent width 1 leaves 8 places, so two zeros follow 234568. With 8 and 3
    // just 5 places remain, fewer than the six digits present, and none are added.
    EXPECT_EQ(Float("%.09^1f", 123456789.0f), "1.23456800e+8");
    EXPECT_EQ(Formatted(YwFmtDouble(-2.5)), "-2.5");
}

TEST(YwFormatValue, StringConversions)
{
    YStr abc("abc");
    auto str = [&](const char* format) {
        YStr f(format);
        return Formatted(YwFmtStrFormat(&abc, &f));
    };
    // Strings stand on the left unless '>' is given, whereas numbers stand on the right unless '<'
    // is given.
    EXPECT_EQ(str("%8s|"), "abc     |");
    EXPECT_EQ(str("%<8s|"), "abc     |");
    EXPECT_EQ(str("%>8s|"), "     abc|");
    EXPECT_EQ(str("%2s|"), "abc|");
    EXPECT_EQ(str("[%s]"), "[abc]");
    // A letter that is not for strings gives the bare string and drops the rest of the format,
    // unlike numbers, which leave the format as written.
    EXPECT_EQ(str("%d!"), "abc");
    EXPECT_EQ(Formatted(YwFmtStrFormat(&abc, nullptr)), "abc");
    // A null string counts as empty.
    EXPECT_EQ(Formatted(YwFmtStrFormat(nullptr, nullptr)), "");

    // The width counts characters, not bytes.
    YStr greek;
    // These two characters take four code bytes plus their switches, so a width of 4 measured in
    // bytes would add no blanks.
    greek.AppendChar(0x8391, 36).AppendChar(0x8392, 36);
    YStr f("%>4s");
    YStr out;
    out.AssignFormatter(YwFmtStrFormat(&greek, &f));
    EXPECT_EQ(out.CharCount(), 4);
    YStr expected("  ");
    expected.PutStr(greek, true);
    EXPECT_EQ(Bytes(out), Bytes(expected));
}

TEST(YwFormatValue, KeepsTheCharsetRunsAroundTheConversion)
{
    YStr format;
    // The conversion stands in a basic run of its own between two runs of tag 36, so the digits
    // have to go in after one switch and before the next.
    format.AppendChar('A', kYwTagBasic).AppendChar(0x8391, 36).AppendChar('%', kYwTagBasic);
    format.AppendChar('d', kYwTagBasic).AppendChar(0x8392, 36).AppendChar('B', kYwTagBasic);
    YStr out;
    out.AssignFormatter(YwFmtIntFormat(42, &format));
    YStr expected;
    expected.AppendChar('A', kYwTagBasic).AppendChar(0x8391, 36).AppendChar('4', kYwTagBasic);
    expected.AppendChar('2', kYwTagBasic).AppendChar(0x8392, 36).AppendChar('B', kYwTagBasic);
    // Comparing bytes covers the switches as well, which a comparison of characters alone would
    // miss.
    EXPECT_EQ(Bytes(out), Bytes(expected));
    EXPECT_EQ(out.CharCount(), 6);

    // A packed code whose low byte is '%' is no conversion.
    YStr packed;
    // The low byte 0x25 is '%', so the search has to step by whole characters.
    packed.AppendChar(0x8125, 36);
    out.AssignFormatter(YwFmtIntFormat(42, &packed));
    EXPECT_EQ(Bytes(out), Bytes(packed));
}

TEST(YwFormatValue, AppendsOrReplacesAndMayFormatIntoItsOwnFormat)
{
    YStr f("%03d");
    YStr s("n=");
    s.AppendFormatter(YwFmtIntFormat(7, &f));
    EXPECT_EQ(Bytes(s), "n=007");
    s.AssignFormatter(YwFmtIntFormat(8, &f));
    EXPECT_EQ(Bytes(s), "008");

    YStr self("[%d]");
    // The template is overwritten by its own result, so it must be read in full before the first
    // write.
    self.AssignFormatter(YwFmtIntFormat(9, &self));
    EXPECT_EQ(Bytes(self), "[9]");
    YStr grows("<%d>");
    // Appending keeps the template in front, and the new part is made from the template as it was
    // before the call.
    grows.AppendFormatter(YwFmtIntFormat(5, &grows));
    EXPECT_EQ(Bytes(grows), "<%d><5>");
    YStr selfString("ab");
    YStr sf("%>4s");
    // Here the target is the value and not the format, and it too has to be read before it is
    // replaced.
    selfString.AssignFormatter(YwFmtStrFormat(&selfString, &sf));
    EXPECT_EQ(Bytes(selfString), "  ab");
}

// A width or precision larger than any field is held at 99 characters.
TEST(YwFormatValue, LongFieldsAreHeldAtTheLimit)
{
    // The field is 98 blanks and the digit.
    const std::string wide = Int("%500d", 1);
    EXPECT_EQ(wide.size(), 99u);
    EXPECT_EQ(wide.back(), '1');
    // This width has more digits than a 32-bit or 64-bit integer holds, so it must be limited
    // while it is read and not after it has overflowed.
    EXPECT_EQ(Int("%0999999999999999999d", 1).size(), 99u);
    // The fraction is held at 99 places: the 5 and 98 zeros.
    EXPECT_EQ(Double("%.0500f", 1.5), "1.5" + std::string(98, '0'));
    // The limit applies to the field before grouping. 99 positions in groups of three need 32
    // separators, so the result has 131 characters.
    EXPECT_EQ(Int("%500,d", 1).size(), 99u + 32u);
    YStr abc("abc");
    YStr f("%>500s");
    EXPECT_EQ(Formatted(YwFmtStrFormat(&abc, &f)).size(), 99u);
}
