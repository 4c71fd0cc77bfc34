/*
 * Holds independent helpers for ranges, sorting, colours, rectangles and the printing of points
 * and sizes. The sorter partitions an array until only short ranges are left, then finishes with
 * one insertion pass; its bound stack and order settings stay in the object between sorts. The
 * formatters pack their values and a template pointer into a YFormatter, which YwFormatPointSize
 * later expands into the target string.
 */
#include "base/yutil.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "base/ystr.h"

void YRange::Normalize()
{
    if (low > high)
        std::swap(low, high);
}

// Needs low <= high, so Normalize comes first when the bounds may be reversed: with low 10, high 0
// and value 5 the result would be 10.
int32_t YRange::ClampValue()
{
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
    return value;
}

// ---------------------------------------------------------------------------------------
// Sorter

int YSorter::CompareInts(YSortItem a, YSortItem b, YSorter*, void*)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

void YSorter::SetComparator(YwSortCompareFn fn) { comparator_ = fn ? fn : CompareInts; }

void YSorter::SetOrder(int order)
{
    order_ = order == kAscending ? kAscending : kDescending;
    // Descending order only swaps which comparator result counts as greater; the sorting loops
    // stay the same. They test for equality with these values, so a comparator must return exactly
    // -1 or 1, not just a negative or positive number.
    less_ = order_ == kAscending ? -1 : 1;
    greater_ = -less_;
}

bool YSorter::AllocStack(int32_t n)
{
    // The old stacks go first, so a failure leaves capacity 0 and the next Sort tries the default
    // size.
    FreeStack();
    if (n < 1)
        return false;
    lowStack_ = new (std::nothrow) int32_t[static_cast<size_t>(n)];
    highStack_ = new (std::nothrow) int32_t[static_cast<size_t>(n)];
    if (!lowStack_ || !highStack_) {
        FreeStack();
        return false;
    }
    stackCapacity_ = n;
    return true;
}

void YSorter::FreeStack()
{
    delete[] lowStack_;
    delete[] highStack_;
    lowStack_ = highStack_ = nullptr;
    stackCapacity_ = 0;
}

bool YSorter::Push(int32_t& top, int32_t lo, int32_t hi)
{
    if (top >= stackCapacity_) {
        error_ = kErrStackOverflow;
        return false;
    }
    lowStack_[top] = lo;
    highStack_[top] = hi;
    ++top;
    return true;
}

bool YSorter::Sort(YSortItem* items, int32_t n, void* user)
{
    error_ = kErrNone;
    if (stackCapacity_ == 0 && !AllocStack(kDefaultStack)) {
        error_ = kErrNoStack;
        return false;
    }
    user_ = user;
    if (!items || n <= 0)
        return true;

    const YwSortCompareFn cmp = comparator_;
    int32_t lo = 0;
    int32_t hi = n - 1;
    int32_t top = 0;
    for (;;) {
        // Ranges of at most 11 items are left to the insertion sort.
        if (hi - lo < 11) {
            // No range is waiting any more, so partitioning is done and the insertion pass can
            // start.
            if (top == 0)
                break;
            --top;
            lo = lowStack_[top];
            hi = highStack_[top];
            continue;
        }
        // A copy, because the swaps below may move the pivot item to another place.
        const YSortItem pivot = items[lo + (hi - lo) / 2];
        int32_t i = lo;
        int32_t j = hi;
        for (;;) {
            // The bounds only matter for a comparator that contradicts itself.
            while (i < hi && cmp(pivot, items[i], this, user) == greater_)
                ++i;
            while (j > lo && cmp(pivot, items[j], this, user) == less_)
                --j;
            if (i >= j)
                break;
            std::swap(items[i], items[j]);
            ++i;
            --j;
        }
        // Continue with the smaller part, so the stack never holds more than log2(n) ranges.
        const int32_t leftSize = i - lo;
        // When both scans stop on the same item, it equals the pivot and belongs to neither part:
        // lo 0, hi 20 and i = j = 6 give parts 0..5 and 7..20, sizes 6 and 14. The right one is
        // pushed and the left continued.
        const int32_t rightSize = hi - j;
        if (leftSize > rightSize) {
            if (leftSize > 10 && !Push(top, lo, i - 1))
                return false;
            lo = j + 1;
        } else {
            if (rightSize > 10 && !Push(top, j + 1, hi))
                return false;
            hi = i - 1;
        }
    }
    // Each item moves down only past greater ones: equal keys stop it at once, so a run of
    // equal items costs one comparison each.
    for (int32_t k = 1; k < n; ++k) {
        // Taken out first, since the shifting overwrites its slot. Partitioning has already put
        // each item within a range of at most 11, so with a consistent comparator it moves 10
        // places at most.
        const YSortItem v = items[k];
        int32_t m = k;
        while (m > 0 && cmp(items[m - 1], v, this, user) == greater_) {
            items[m] = items[m - 1];
            --m;
        }
        items[m] = v;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Colours

void YwRgbToHsv(YHsvF& out, const YRgbF& rgb)
{
    const double r = rgb.r, g = rgb.g, b = rgb.b;
    const double mx = std::fmax(r, std::fmax(g, b));
    const double mn = std::fmin(r, std::fmin(g, b));
    out.v = mx;
    out.s = mx != 0 ? (mx - mn) / mx : 0;
    // Leaves before the divisions by d, which is 0 for a grey.
    if (out.s == 0) {
        out.h = -0.001;  // no hue
        return;
    }
    const double d = mx - mn;
    const double rc = (mx - r) / d;
    const double gc = (mx - g) / d;
    const double bc = (mx - b) / d;
    double h;
    // The largest component picks the third of the circle, and the other two give the offset in
    // it: r 1, g 0.5, b 0 gives 1 - 0.5 = 0.5, that is 30 degrees.
    if (r == mx)
        h = bc - gc;
    else if (g == mx)
        h = 2 + rc - bc;
    else
        h = 4 + gc - rc;
    h *= 60;
    // Reds with more blue than green come out negative: r 1, g 0, b 0.5 gives -30, which becomes
    // 330.
    if (h < 0)
        h += 360;
    out.h = h / 360;
}

void YwHsvToRgb(YRgbF& out, const YHsvF& hsv)
{
    const double v = hsv.v, s = hsv.s;
    if (s == 0) {
        out.r = out.g = out.b = v;
        return;
    }
    // Any hue is taken round the circle: the no-hue mark or a hue past 1 still picks a sector.
    double h = std::fmod(hsv.h * 360, 360);
    // fmod keeps the sign, so the no-hue mark -0.001 arrives as -0.36 and becomes 359.64.
    if (h < 0)
        h += 360;
    if (!(h < 360))  // 360 itself, or a hue that is no number (NaN, infinity): red
        h = 0;
    const double sector = std::floor(h / 60);
    // The position within the sector, 0 up to 1. A hue of 90 degrees is sector 1 with f 0.5; at
    // full saturation and value that gives p 0 and q 0.5, so the colour is (0.5, 1, 0).
    const double f = h / 60 - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (static_cast<int>(sector)) {
    case 0: out = {v, t, p}; break;
    case 1: out = {q, v, p}; break;
    case 2: out = {p, v, t}; break;
    case 3: out = {p, q, v}; break;
    case 4: out = {t, p, v}; break;
    default: out = {v, p, q}; break;
    }
}

YRect& YwNormalizeRect(YRect& rect)
{
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    // Edges 5 and 2 become 2 and 6. A second call on the same rectangle would enlarge it again.
    ++rect.right;
    ++rect.bottom;
    return rect;
}

// ---------------------------------------------------------------------------------------
// Point and size formatters

namespace {

enum : uint32_t { kIntPairs = 0, kDoublePairs = 1 };
enum : uint32_t { kPointTemplate = 0, kSizeTemplate = 1 };

YFormatter MakePairs(double x, double y, double w, double h, uint32_t kind, uint32_t defaultTemplate,
                     const YStr* templ)
{
    YFormatter f;
    f.fn = YwFormatPointSize;
    // Only the address is kept, so the template is read when the formatter runs, not here.
    f.word3 = reinterpret_cast<uintptr_t>(templ);
    f.word5 = kind;
    f.word6 = defaultTemplate;
    f.real[0] = x;
    f.real[1] = y;
    f.real[2] = w;
    f.real[3] = h;
    return f;
}

void AppendValue(YStr& target, double v, bool doubles)
{
    // The longest "%f" text, that of the largest negative double, takes 318 bytes with its
    // terminator.
    char text[400];
    if (!doubles)
        YwIntToText(text, static_cast<int32_t>(v), 10, 'a', false);
    else if (const char* nonFinite = YwNonFiniteText(v))
        std::snprintf(text, sizeof text, "%s", nonFinite);
    else
        std::snprintf(text, sizeof text, "%f", v);
    target.PutCStr(text, true);
}

}  // namespace

YFormatter YwFmtPointFFormat(const YPointF& point, const YStr* templ)
{
    // The second pair is zero, so %w or %h in a point's template prints a zero.
    return MakePairs(point.x, point.y, 0, 0, kDoublePairs, kPointTemplate, templ);
}

YFormatter YwFmtSizeFFormat(const YPointF& size, const YStr* templ)
{
    return MakePairs(0, 0, size.x, size.y, kDoublePairs, kSizeTemplate, templ);
}

YFormatter YwFmtPointF(const YPointF& point) { return YwFmtPointFFormat(point, nullptr); }

YFormatter YwFmtPointFormat(const YPoint& point, const YStr* templ)
{
    return MakePairs(point.x, point.y, 0, 0, kIntPairs, kPointTemplate, templ);
}

YFormatter YwFmtSizeFormat(const YSize& size, const YStr* templ)
{
    return MakePairs(0, 0, size.x, size.y, kIntPairs, kSizeTemplate, templ);
}

YFormatter YwFmtPoint(const YPoint& point) { return YwFmtPointFormat(point, nullptr); }

int32_t YwFormatPointSize(YStr& target, const YFormatter& f, bool append)
{
    const bool doubles = f.word5 == kDoublePairs;
    YStr own;
    const YStr* templ = f.Format();
    if (!templ || templ->Length() == 0) {
        own.InitOnCStr(f.word6 == kSizeTemplate ? "(%w,%h)" : "(%x,%y)");
        templ = &own;
    }
    // Read before the target is cleared: the template may be the target itself.
    const std::vector<YChar> chars = YwReadChars(*templ);
    if (!append)
        target.Clear();
    // Counted after the clearing, so the result is the number of characters added in either mode.
    const int32_t before = target.CharCount();
    const size_t n = chars.size();
    for (size_t i = 0; i < n; ++i) {
        const YChar ch = chars[i];
        if (!YwIsBasicChar(ch, '%') || i + 1 >= n) {
            target.AppendChar(ch.code, ch.tag);
            continue;
        }
        const YChar next = chars[i + 1];
        int pair = 0;
        int index = 0;
        if (YwIsBasicChar(next, 'x') || YwIsBasicChar(next, 'y')) {
            index = YwIsBasicChar(next, 'x') ? 0 : 1;
            pair = 1;
            // The digit counts only after x or y; in "%w2" the width is printed and the 2 follows
            // as ordinary text.
            if (i + 2 < n && (YwIsBasicChar(chars[i + 2], '1') || YwIsBasicChar(chars[i + 2], '2'))) {
                pair = YwIsBasicChar(chars[i + 2], '2') ? 2 : 1;
                ++i;
            }
        } else if (YwIsBasicChar(next, 'w') || YwIsBasicChar(next, 'h')) {
            index = YwIsBasicChar(next, 'w') ? 0 : 1;
            pair = 2;
        }
        if (pair == 0) {
            // There is no escape for a percent sign: in "%%x" the first one is printed and the
            // second still starts %x, so x = 5 gives "%5".
            target.AppendChar(ch.code, ch.tag);  // the '%'; the character after it follows
            continue;
        }
        ++i;
        // Pair 2 with index 0 reads real[2], so %x2 prints the width.
        AppendValue(target, f.real[(pair - 1) * 2 + index], doubles);
    }
    return target.CharCount() - before;
}
