// Calendar dates and clock times, the day number and weekday, the local clock, and the
// formatter that writes them through a template.
//
// Template tokens follow a '%' (a '\' makes the next character literal): YYYY YY Y year,
// MM M month, DD D day, W WW weekday (short, full), J day number, hh h hour, mm m minute,
// ss s second, cc c millisecond, a aa hour on the 12-hour clock, P p AM/PM (am/pm). A
// doubled letter has two digits (YYYY four, cc four); a single letter uses the number
// format: "%d", or '%' + the text in square brackets before the letter + 'd' (the '%' engine).
#pragma once

#include <cstdint>

#include "base/yformat.h"

struct YDate {
    int16_t year = 0;
    int8_t month = 0;  // 1-12
    int8_t day = 0;

    YDate() = default;
    YDate(int y, int m, int d)
        : year(static_cast<int16_t>(y)), month(static_cast<int8_t>(m)), day(static_cast<int8_t>(d)) {}

    // The Modified Julian Day number: 0 on 1858-11-17.
    int32_t DayNumber() const;
    // 0 = Sunday to 6 = Saturday, for any date.
    int Weekday() const;
    // -1, 0 or 1 by year, then month, then day.
    static int Compare(const YDate& a, const YDate& b);
    // The local date.
    static YDate Today();
};

struct YTime {
    int16_t hour = 0;  // 0-23
    int8_t minute = 0;
    int8_t second = 0;
    int16_t millisecond = 0;

    YTime() = default;
    YTime(int h, int m, int s, int ms = 0)
        : hour(static_cast<int16_t>(h)), minute(static_cast<int8_t>(m)), second(static_cast<int8_t>(s)),
          millisecond(static_cast<int16_t>(ms)) {}
};

struct YDateTime {
    YDate date;
    YTime time;

    YDateTime() = default;
    YDateTime(const YDate& d, const YTime& t) : date(d), time(t) {}

    void Assign(const YDateTime& other)
    {
        date = other.date;
        CopyTime(other);
    }
    void CopyTime(const YDateTime& other) { time = other.time; }
    // The local date and time, milliseconds included.
    void SetNow();
};

// The weekday's name (0 = Sunday); out-of-range indices wrap.
const char* YwWeekdayName(int weekday, bool full);

// What a date-time formatter's record points to (word5).
enum : uint32_t { kYwDateTimeTimeOnly = 0, kYwDateTimeDateOnly = 1, kYwDateTimeBoth = 2 };

// The formatters read the record when they are applied: it must outlive them. A null
// template means the kind's default: "%hh:%mm:%ss", "%YYYY/%MM/%DD" or both with a blank.
YFormatter YwFmtDateTimeFormat(const YDateTime& record, const YStr* templ);
YFormatter YwFmtDateTime(const YDateTime& record);
YFormatter YwFmtDateFormat(const YDate& record, const YStr* templ);
YFormatter YwFmtTimeFormat(const YTime& record, const YStr* templ);
int32_t YwFormatDateTime(YStr& target, const YFormatter& f, bool append);

// The time-zone bias in minutes (UTC = local time + bias); 0 when the system cannot say.
int32_t YwTimeZoneBias();
