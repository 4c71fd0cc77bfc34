/*
 * Computes day numbers and weekdays, reads the local clock, and writes dates and times through a
 * template. The YwFmt functions only pack pointers and a kind into a YFormatter; the work happens
 * later in YwFormatDateTime, which gets the record back from those words. It copies the template,
 * then walks it once from left to right, sending numbers through AppendNumber and copying other
 * characters as they are. The AM/PM state is carried along that walk, so the order of tokens
 * matters.
 */
#include "base/ydatetime.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/yformatvalue.h"
#include "base/ystr.h"

namespace {

const char* const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kFullDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                  "Saturday"};

// The % operator takes the sign of its left side: -1 % 7 is -1, which becomes 6 here.
int FlooredMod7(int32_t v)
{
    int r = static_cast<int>(v % 7);
    return r < 0 ? r + 7 : r;
}

}  // namespace

// January and February count as months 13 and 14 of the year before, which puts the leap day at
// the end of the counted year. For 2000-01-01, m is 13 and y is 1999: 336 + 730134 + 1 + 4 - 19 -
// 678912 = 51544. Each division must truncate by itself, so the terms cannot be merged. The year
// comes from an int16_t, so y * 36525 fits in 32 bits.
int32_t YDate::DayNumber() const
{
    int32_t y = year;
    int32_t m = month;
    if (m == 1 || m == 2) {
        m += 12;
        y -= 1;
    }
    return (m - 2) * 3059 / 100 + y * 36525 / 100 + day + y / 400 - y / 100 - 678912;
}

// Floored, so dates before 1858-11-21 (day numbers below 4) have a weekday too.
int YDate::Weekday() const { return FlooredMod7(DayNumber() - 4); }

int YDate::Compare(const YDate& a, const YDate& b)
{
    if (a.year != b.year)
        return a.year < b.year ? -1 : 1;
    if (a.month != b.month)
        return a.month < b.month ? -1 : 1;
    if (a.day != b.day)
        return a.day < b.day ? -1 : 1;
    return 0;
}

YDate YDate::Today()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return YDate(st.wYear, st.wMonth, st.wDay);
}

void YDateTime::SetNow()
{
    SYSTEMTIME st;
    // One reading serves both parts; two could fall on either side of midnight and pair a date
    // with the wrong time.
    GetLocalTime(&st);
    date = YDate(st.wYear, st.wMonth, st.wDay);
    time = YTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

const char* YwWeekdayName(int weekday, bool full)
{
    const int i = FlooredMod7(weekday);
    return full ? kFullDays[i] : kShortDays[i];
}

int32_t YwTimeZoneBias()
{
    TIME_ZONE_INFORMATION tzi;
    if (GetTimeZoneInformation(&tzi) == TIME_ZONE_ID_INVALID)
        return 0;
    return tzi.Bias;
}

// ---------------------------------------------------------------------------------------
// Formatting

namespace {

// Only addresses are stored, so the template, like the record, must live until the formatter is
// applied.
YFormatter MakeDateTime(const void* record, uint32_t kind, const YStr* templ)
{
    YFormatter f;
    f.fn = YwFormatDateTime;
    f.word3 = reinterpret_cast<uintptr_t>(templ);
    f.word4 = reinterpret_cast<uintptr_t>(record);
    f.word5 = kind;
    return f;
}

void AppendNumber(YStr& target, int32_t value, const char* format)
{
    YStr fmt;
    fmt.InitOnCStr(format);
    YwFormatValue(target, YwFmtIntFormat(value, &fmt), true);
}

}  // namespace

YFormatter YwFmtDateTimeFormat(const YDateTime& record, const YStr* templ)
{
    return MakeDateTime(&record, kYwDateTimeBoth, templ);
}

YFormatter YwFmtDateTime(const YDateTime& record) { return YwFmtDateTimeFormat(record, nullptr); }

YFormatter YwFmtDateFormat(const YDate& record, const YStr* templ)
{
    return MakeDateTime(&record, kYwDateTimeDateOnly, templ);
}

YFormatter YwFmtTimeFormat(const YTime& record, const YStr* templ)
{
    return MakeDateTime(&record, kYwDateTimeTimeOnly, templ);
}

int32_t YwFormatDateTime(YStr& target, const YFormatter& f, bool append)
{
    // The fields a kind lacks read as 0.
    YDate date;
    YTime time;
    // The kind decides which type the untyped pointer is cast to, so it must match the record. Any
    // value other than the two tested below is taken as a whole YDateTime.
    const uint32_t kind = f.word5;
    const void* record = reinterpret_cast<const void*>(f.word4);
    const char* defaultTemplate = "%YYYY/%MM/%DD %hh:%mm:%ss";
    if (kind == kYwDateTimeTimeOnly) {
        defaultTemplate = "%hh:%mm:%ss";
        if (record)
            time = *static_cast<const YTime*>(record);
    } else if (kind == kYwDateTimeDateOnly) {
        defaultTemplate = "%YYYY/%MM/%DD";
        if (record)
            date = *static_cast<const YDate*>(record);
    } else if (record) {
        date = static_cast<const YDateTime*>(record)->date;
        time = static_cast<const YDateTime*>(record)->time;
    }

    YStr fallback;
    const YStr* templ = f.Format();
    if (!templ) {
        fallback.InitOnCStr(defaultTemplate);
        templ = &fallback;
    }
    // Read before the target is cleared: the template may be the target itself.
    const std::vector<YChar> chars = YwReadChars(*templ);
    if (!append)
        target.Clear();
    // Taken after the clearing, so the result counts just the characters this call adds.
    const int32_t before = target.CharCount();

    bool pm = false;  // set by the 12-hour tokens; AM until one comes
    const size_t n = chars.size();
    size_t i = 0;
    while (i < n) {
        const YChar ch = chars[i++];
        // A backslash at the very end writes nothing.
        if (YwIsBasicChar(ch, '\\')) {
            if (i < n) {
                target.AppendChar(chars[i].code, chars[i].tag);
                ++i;
            }
            continue;
        }
        if (!YwIsBasicChar(ch, '%')) {
            target.AppendChar(ch.code, ch.tag);
            continue;
        }
        // Text in brackets changes the format of a single letter: "%[03]D" uses "%03d". Doubled
        // letters and J have fixed formats and ignore it.
        std::string numberFormat = "%d";
        if (i < n && YwIsBasicChar(chars[i], '[')) {
            std::string flags;
            // Characters of other tags are skipped. Without a closing bracket this runs to the end
            // of the template, and the check below then writes a lone "%".
            for (++i; i < n && !YwIsBasicChar(chars[i], ']'); ++i) {
                if (chars[i].tag == kYwTagBasic)
                    flags += static_cast<char>(chars[i].code);
            }
            if (i < n)
                ++i;  // the ']'
            numberFormat = "%" + flags + "d";
        }
        if (i >= n) {
            target.AppendChar('%', kYwTagBasic);
            break;
        }
        const YChar letterChar = chars[i];
        // Anything outside basic ASCII becomes NUL, which matches no case and so takes the default
        // branch.
        const char letter = letterChar.tag == kYwTagBasic && letterChar.code < 128
                                ? static_cast<char>(letterChar.code)
                                : '\0';
        // Counts equal letters up to four, the longest token. Letters beyond a token's length are
        // copied as text: "%MMM" in May gives "05M".
        size_t run = 1;
        while (run < 4 && i + run < n && chars[i + run] == letterChar)
            ++run;
        const bool doubled = run >= 2;
        size_t used = doubled ? 2 : 1;
        auto number = [&](int32_t value, const char* twoDigits) {
            AppendNumber(target, value, doubled ? twoDigits : numberFormat.c_str());
        };
        switch (letter) {
        case 'Y':
            if (run >= 4) {
                AppendNumber(target, date.year, "%04d");
                used = 4;
            } else if (run == 3) {
                used = 3;  // three Y letters are no token and write nothing
            } else if (doubled) {
                AppendNumber(target, date.year % 100, "%02d");
            } else {
                AppendNumber(target, date.year, numberFormat.c_str());
            }
            break;
        case 'M': number(date.month, "%02d"); break;
        case 'D': number(date.day, "%02d"); break;
        case 'W': target.PutCStr(YwWeekdayName(date.Weekday(), doubled), true); break;
        // J has no doubled form, so in "%JJ" the second J is copied as text.
        case 'J':
            AppendNumber(target, date.DayNumber(), "%02d");
            used = 1;
            break;
        case 'h': number(time.hour, "%02d"); break;
        case 'm': number(time.minute, "%02d"); break;
        case 's': number(time.second, "%02d"); break;
        case 'c': number(time.millisecond, "%04d"); break;
        case 'a': {
            // Noon stays 12 AM; 13-23 are 1-11 PM; 24 and above wrap to AM.
            int32_t hour = time.hour;
            pm = hour >= 13 && hour <= 23;
            if (pm)
                hour -= 12;
            else if (hour >= 24)
                hour -= 24;
            number(hour, "%02d");
            break;
        }
        // Reports what the last 12-hour token before it found: at 15:00 "%a %P" gives "3 PM", but
        // "%P %a" gives "AM 3".
        case 'P':
            target.PutCStr(pm ? "PM" : "AM", true);
            used = 1;
            break;
        case 'p':
            target.PutCStr(pm ? "pm" : "am", true);
            used = 1;
            break;
        // An unknown letter is written back with its "%", but text in brackets before it is lost:
        // "%[03]x" gives "%x".
        default:
            target.AppendChar('%', kYwTagBasic);
            target.AppendChar(letterChar.code, letterChar.tag);
            used = 1;
            break;
        }
        i += used;
    }
    return target.CharCount() - before;
}
