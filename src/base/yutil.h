// Small value types and algorithms that widgets, lists and the canvas share: an integer
// range, a sorter for arrays of item words with a comparator, RGB/HSV conversion,
// rectangle normalising, and formatters that print points and sizes through a template.
#pragma once

#include <cstdint>

#include "base/yformat.h"
#include "base/ygeometry.h"

// A double as a 32-bit integer: truncated toward zero, NaN as 0, and values beyond the
// range clamped to its ends. Zooms, scales, font sizes and coordinates read from files all
// pass through here, since a plain cast of an out-of-range double is undefined.
constexpr int32_t YwDoubleToInt(double value)
{
    if (!(value == value))  // NaN
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A position and its bounds (scroll bars and spin edits keep theirs in one).
struct YRange {
    int32_t low = 0;
    int32_t high = 0;
    int32_t value = 0;

    // Swaps low and high when low > high.
    void Normalize();
    // Below low the value becomes low, above high it becomes high; returns it.
    int32_t ClampValue();
};

// One item of a sorted array: an integer or a pointer, whatever the caller keeps there.
using YSortItem = intptr_t;
class YSorter;
// -1, 0 or 1 for a before, equal to, or after b in ascending order.
using YwSortCompareFn = int (*)(YSortItem a, YSortItem b, YSorter* sorter, void* user);

// Quicksort on an explicit stack of bounds (the smaller part is always continued), small
// ranges finished by one insertion sort. Not stable.
class YSorter {
public:
    enum : int { kErrNone = 0, kErrNoStack = 1, kErrStackOverflow = 2 };
    enum : int { kAscending = 1, kDescending = 2 };
    static constexpr int32_t kDefaultStack = 50;

    YSorter() = default;
    ~YSorter() { FreeStack(); }
    YSorter(const YSorter&) = delete;
    YSorter& operator=(const YSorter&) = delete;

    // Null restores the default, which compares the items as signed integers.
    void SetComparator(YwSortCompareFn fn);
    // 1 ascending, any other value descending.
    void SetOrder(int order);
    int Order() const { return order_; }
    // What the comparator sorts by (a column, say); 1 unless set.
    void SetKey(int32_t key) { key_ = key; }
    int32_t Key() const { return key_; }
    void* UserData() const { return user_; }
    int Error() const { return error_; }
    int32_t StackCapacity() const { return stackCapacity_; }

    // Both bound stacks of n entries; when either fails both are freed and false returned.
    bool AllocStack(int32_t n);
    void FreeStack();

    // Sorts n items in place; user is handed to the comparator. False when no stack could be
    // had (error 1) or the stack overflowed (error 2, the array partly sorted).
    bool Sort(YSortItem* items, int32_t n, void* user);

private:
    static int CompareInts(YSortItem a, YSortItem b, YSorter* sorter, void* user);
    bool Push(int32_t& top, int32_t lo, int32_t hi);

    YwSortCompareFn comparator_ = CompareInts;
    int32_t stackCapacity_ = 0;
    int32_t* lowStack_ = nullptr;
    int32_t* highStack_ = nullptr;
    int less_ = -1;
    int greater_ = 1;
    void* user_ = nullptr;
    int error_ = kErrNone;
    int order_ = kAscending;
    int32_t key_ = 1;
};

// Colours as fractions: r, g, b in 0..1; hue as a fraction of 360 degrees, saturation and
// value in 0..1. A grey has hue -0.001 (no hue).
struct YRgbF {
    double r = 0, g = 0, b = 0;
};
struct YHsvF {
    double h = 0, s = 0, v = 0;
};
void YwRgbToHsv(YHsvF& out, const YRgbF& rgb);
void YwHsvToRgb(YRgbF& out, const YHsvF& hsv);

// Orders the corners (left <= right, top <= bottom), then makes right and bottom exclusive
// (+1), as the system's rectangles want them. Returns the rectangle.
YRect& YwNormalizeRect(YRect& rect);

// Points and sizes through a template: %x and %y insert the first pair (x, y), %w and %h
// the second (width, height); a 1 or 2 after x or y picks the pair (%x2 is the width).
// Doubles print as "%f", ints in decimal. A null or empty template means "(%x,%y)" for
// points and "(%w,%h)" for sizes. The template must outlive the formatter.
YFormatter YwFmtPointFFormat(const YPointF& point, const YStr* templ);
YFormatter YwFmtSizeFFormat(const YPointF& size, const YStr* templ);
YFormatter YwFmtPointF(const YPointF& point);
YFormatter YwFmtPointFormat(const YPoint& point, const YStr* templ);
YFormatter YwFmtSizeFormat(const YSize& size, const YStr* templ);
YFormatter YwFmtPoint(const YPoint& point);
int32_t YwFormatPointSize(YStr& target, const YFormatter& f, bool append);
