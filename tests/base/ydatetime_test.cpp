/*
 * Checks the calendar records and the formatter that turns them into text through templates. Day
 * numbers and weekdays are tested first, against fixed values and then by stepping day by day
 * through more than a century, since the formatter prints both. Format() and At() serve the
 * formatting tests: a record and a template go in, Formatted() runs the formatter, and the
 * resulting text is compared. The last tests cover the default templates, text in other charsets
 * and a string that serves as its own template.
 */
#include "base/ydatetime.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ystr.h"
#include "yformat_testing.h"

namespace {

std::string Format(const YDateTime& dt, const char* templ)
{
    // The formatter is given the address of this string, so the string has to live until
    // Formatted() has returned.
    YStr t(templ);
    return Formatted(YwFmtDateTimeFormat(dt, &t));
}

YDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return YDateTime(YDate(y, mo, d), YTime(h, mi, s, ms));
}

}  // namespace

TEST(YDate, DayNumbersAndWeekdays)
{
    // Day 0 is 17 November 1858 and weekdays count from Sunday as 0, so the weekday is (day + 3)
    // mod 7: day 4 gives 0 and day 51544 gives 6. For day -21504 the sum is -21501, whose
    // remainder in C++ is -4, and 7 must be added to reach 3.
    struct Case {
        YDate date;
        int32_t dayNumber;
        int weekday;
    } cases[] = {
        {{1858, 11, 17}, 0, 3},    // a Wednesday: before the 21st the weekday must not go negative
        {{1858, 11, 20}, 3, 6},
        {{1858, 11, 21}, 4, 0},
        {{2000, 1, 1}, 51544, 6},
        {{2000, 2, 29}, 51603, 2},
        {{2000, 3, 1}, 51604, 3},
        {{1970, 1, 1}, 40587, 4},
        {{1900, 1, 1}, 15020, 1},
        {{1800, 1, 1}, -21504, 3},
        {{1600, 1, 1}, -94553, 6},
        {{2009, 3, 5}, 54895, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.DayNumber(), c.dayNumber) << c.date.year << "-" << int(c.date.month);
        EXPECT_EQ(c.date.Weekday(), c.weekday) << c.date.year << "-" << int(c.date.month);
    }
}

TEST(YDate, WeekdaysFollowEachOtherAcrossTheEpoch)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The day before the loop starts, so that 1 January 1800 has a predecessor to be compared
    // with.
    YDate previous(1799, 12, 31);
    for (int y = 1800; y <= 1900; ++y) {
        for (int m = 1; m <= 12; ++m) {
            // 1800 and 1900 divide by 100 but not by 400, so both ends of the range test a
            // February of 28 days.
            const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
            const int days = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
            for (int d = 1; d <= days; ++d) {
                const YDate date(y, m, d);
                ASSERT_EQ(date.DayNumber(), previous.DayNumber() + 1) << y << "-" << m << "-" << d;
                ASSERT_EQ(date.Weekday(), (previous.Weekday() + 1) % 7) << y << "-" << m << "-" << d;
                previous = date;
            }
        }
    }
}

TEST(YDate, Compare)
{
    EXPECT_EQ(YDate::Compare(YDate(2000, 1, 2), YDate(2000, 1, 2)), 0);
    EXPECT_EQ(YDate::Compare(YDate(1999, 12, 31), YDate(2000, 1, 1)), -1);
    EXPECT_EQ(YDate::Compare(YDate(2000, 2, 1), YDate(2000, 1, 31)), 1);
    EXPECT_EQ(YDate::Compare(YDate(2000, 1, 1), YDate(2000, 1, 2)), -1);
}

TEST(YDateTime, RecordsAndTheClock)
{
    YDateTime zero;
    EXPECT_EQ(zero.date.year, 0);
    EXPECT_EQ(zero.time.millisecond, 0);
    YDateTime a = At(2001, 2, 3, 4, 5, 6, 7);
    YDateTime b;
    b.Assign(a);
    EXPECT_EQ(b.date.day, 3);
    EXPECT_EQ(b.time.millisecond, 7);

    YDateTime now;
    now.SetNow();
    EXPECT_GE(now.date.year, 2000);
    EXPECT_GE(now.date.month, 1);
    EXPECT_LE(now.date.month, 12);
    EXPECT_LE(now.time.hour, 23);
    // Read after now, so if midnight passes between the two calls this is one day later; the upper
    // limit allows for that.
    const YDate today = YDate::Today();
    EXPECT_GE(today.DayNumber(), now.date.DayNumber());
    EXPECT_LE(today.DayNumber(), now.date.DayNumber() + 1);
    // The bias is in minutes and negative for zones ahead of UTC: UTC+14 gives -840 and UTC-12
    // gives 720.
    const int32_t bias = YwTimeZoneBias();
    EXPECT_GE(bias, -14 * 60);
    EXPECT_LE(bias, 12 * 60);
}

TEST(YwFormatDateTime, Templates)
{
    // The longest known token wins, so %YYYYY is %YYYY and a plain Y. A number format in brackets
    // pads with blanks ([2]), with zeros ([02]) or on the right ([<3]). A backslash takes the
    // meaning from the next character, while an unknown token, a doubled percent sign or one at
    // the end stays as written.
    struct Case {
        YDateTime at;
        const char* templ;
        const char* text;
    } cases[] = {
        {At(2009, 3, 5, 7, 8, 9), "%YYYY/%MM/%DD %hh:%mm:%ss", "2009/03/05 07:08:09"},
        {At(2009, 3, 5), "%D.%M.%YY", "5.3.09"},
        {At(2009, 3, 5), "%[2]D.%M", " 5.3"},
        {At(2009, 3, 5), "%[02]D|%[<3]M|", "05|3  |"},
        {At(2009, 3, 5), "%Y %YYY|", "2009 |"},
        {At(2009, 3, 5), "%YYYYY", "2009Y"},
        {At(2000, 1, 1), "%WW", "Saturday"},
        {At(2000, 1, 1), "%W, %J", "Sat, 51544"},
        {At(1858, 11, 17), "%J %WW", "00 Wednesday"},
        {At(1858, 11, 16), "%WW", "Tuesday"},
        {At(1, 1, 1, 15, 4), "%aa:%mm %P", "03:04 PM"},
        {At(1, 1, 1, 12, 30), "%aa:%mm %P", "12:30 AM"},
        {At(1, 1, 1, 0, 10), "%aa:%mm %P", "00:10 AM"},
        {At(1, 1, 1, 25, 0), "%aa %p", "01 am"},
        {At(1, 1, 1, 15, 4), "%P %a%p", "AM 3pm"},
        {At(1, 1, 1, 7, 8, 9, 45), "%h:%m:%s.%cc %c", "7:8:9.0045 45"},
        {At(2009, 3, 5), "\\%D \\\\ %q %", "%D \\ %q %"},
        {At(2009, 3, 5), "100%% at %D", "100%% at 5"},
        {At(2009, 3, 5), "%[5", "%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.at, c.templ), c.text) << c.templ;
    // A number format asking for more than any field is held at 99 characters.
    EXPECT_EQ(Format(At(2009, 3, 5), "%[500]D").size(), 99u);
}

TEST(YwFormatDateTime, DefaultTemplatesByKind)
{
    const YDateTime at = At(2009, 3, 5, 7, 8, 9);
    EXPECT_EQ(Formatted(YwFmtDateTime(at)), "2009/03/05 07:08:09");
    EXPECT_EQ(Formatted(YwFmtDateFormat(at.date, nullptr)), "2009/03/05");
    EXPECT_EQ(Formatted(YwFmtTimeFormat(at.time, nullptr)), "07:08:09");

    // A time-only record has no date: its date tokens read 0, its weekday is still a name.
    YStr t("%YYYY-%MM %W");
    const std::string text = Formatted(YwFmtTimeFormat(at.time, &t));
    EXPECT_EQ(text.substr(0, 8), "0000-00 ");
    // Eight characters of date and blank, then a weekday name of three letters.
    EXPECT_EQ(text.size(), 11u);
}

TEST(YwFormatDateTime, KeepsOtherCharsetsAndAppends)
{
    const YDateTime at = At(2009, 3, 5);
    YStr t;
    t.AppendChar(0x8391, 36).AppendChar('%', kYwTagBasic).AppendChar('D', kYwTagBasic);
    YStr out("x");
    out.AppendFormatter(YwFmtDateTimeFormat(at, &t));
    YStr expected("x");
    expected.AppendChar(0x8391, 36).AppendChar('5', kYwTagBasic);
    EXPECT_EQ(Bytes(out), Bytes(expected));
    EXPECT_EQ(out.CharCount(), 3);

    // Template and target are the same string, so the template must be read before the result
    // replaces it.
    YStr self("%DD");
    self.AssignFormatter(YwFmtDateTimeFormat(at, &self));
    EXPECT_EQ(Bytes(self), "05");
    YStr grows("%D|");
    grows.AppendFormatter(YwFmtDateTimeFormat(at, &grows));
    EXPECT_EQ(Bytes(grows), "%D|5|");
}
