/*
 * Checks range clamping, number conversion, sorting, colour conversion, rectangle normalisation
 * and coordinate formatting. Most tests run small tables of inputs and expected results, chosen
 * around the limits. The larger sorting tests compare against std::sort on a copy of the same
 * items, using generated data that repeats exactly from run to run. Comparators receive the
 * pointer given to Sort, which the tests use to count calls or to carry generator state.
 */
#include "base/yutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/ystr.h"
#include "yformat_testing.h"

TEST(YRange, NormalizeAndClamp)
{
    YRange r{10, 2, 0};
    r.Normalize();
    EXPECT_EQ(r.low, 2);
    EXPECT_EQ(r.high, 10);
    struct Case {
        int32_t low, high, value, clamped;
    } cases[] = {
        {0, 10, -3, 0}, {0, 10, 4, 4}, {0, 10, 11, 10},
        // Not normalised: below low gives low, anything else high.
        {5, 1, 4, 5},   {5, 1, 5, 1},  {5, 1, 100, 1},
    };
    for (const Case& c : cases) {
        YRange range{c.low, c.high, c.value};
        // ClampValue both returns the result and stores it in the range, so both are checked.
        EXPECT_EQ(range.ClampValue(), c.clamped);
        EXPECT_EQ(range.value, c.clamped);
    }
}

TEST(YwDoubleToInt, TruncatesTowardZeroAndSaturates)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // The values lie on both sides of each limit. 2147483646.99 still truncates to 2147483646,
    // while 2147483648.0 is one too large and saturates. A plain cast would be undefined for NaN
    // and for values out of range, so the results for these have to be fixed by the function.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {0.0, 0}, {-0.0, 0}, {0.9999, 0}, {-0.9999, 0}, {2.5, 2}, {-2.5, -2}, {1e-310, 0},
        {2147483646.99, 2147483646}, {2147483647.0, INT32_MAX}, {2147483647.75, INT32_MAX},
        {2147483648.0, INT32_MAX}, {1e300, INT32_MAX}, {kInf, INT32_MAX},
        {-2147483647.99, -2147483647}, {-2147483648.0, INT32_MIN}, {-2147483648.75, INT32_MIN},
        {-2147483649.0, INT32_MIN}, {-1e300, INT32_MIN}, {-kInf, INT32_MIN},
        {kNaN, 0}, {-kNaN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YwDoubleToInt(c.value), c.expected) << c.value;
    // Stops the build if the function can no longer be evaluated at compile time.
    static_assert(YwDoubleToInt(-7.9) == -7, "usable in constant expressions");
}

namespace {

// A fixed pseudo-random sequence, the same on every run.
std::vector<YSortItem> RandomItems(size_t n, uint32_t seed, uint32_t modulo)
{
    std::vector<YSortItem> v(n);
    for (auto& x : v) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and keeps the sequence the
        // same everywhere.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so eight are dropped. Subtracting half
        // the modulo gives negative items too: modulo 10 yields -5 to 4. The modulo must not be
        // zero.
        x = static_cast<YSortItem>((seed >> 8) % modulo) - static_cast<YSortItem>(modulo / 2);
    }
    return v;
}

// user must point to an int. Comparing instead of subtracting avoids overflow with items far
// apart.
int CountingCompare(YSortItem a, YSortItem b, YSorter*, void* user)
{
    ++*static_cast<int*>(user);
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

TEST(YSorter, SmallRangesAreLeftToTheInsertionSort)
{
    YSorter sorter;
    sorter.SetComparator(CountingCompare);
    // Eleven sorted items: the insertion sort alone, one comparison each after the first.
    std::vector<YSortItem> v = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    int calls = 0;
    ASSERT_TRUE(sorter.Sort(v.data(), 11, &calls));
    EXPECT_EQ(calls, 10);
    // Twelve partition once first.
    v.push_back(12);
    calls = 0;
    ASSERT_TRUE(sorter.Sort(v.data(), 12, &calls));
    // Insertion sort alone would need 11 comparisons for twelve sorted items, so a higher count
    // shows that a partition took place.
    EXPECT_GT(calls, 11);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_EQ(sorter.Error(), YSorter::kErrNone);
    // The test allocates no stack itself, so this is the default capacity the sorter works with.
    EXPECT_EQ(sorter.StackCapacity(), YSorter::kDefaultStack);
}

TEST(YSorter, DescendingIsTheReverseOfAscending)
{
    // The sizes include 11, 12 and 13, around the point where partitioning starts.
    for (size_t n : {2u, 11u, 12u, 13u, 100u, 1000u}) {
        std::vector<YSortItem> up(n);
        // 7919 is prime and divides none of these sizes, so each remainder occurs once. For n = 12
        // the items begin 0, 11, 10, 9.
        for (size_t i = 0; i < n; ++i)
            up[i] = static_cast<YSortItem>((i * 7919) % n);  // a permutation of 0..n-1
        std::vector<YSortItem> down = up;
        YSorter sorter;
        ASSERT_TRUE(sorter.Sort(up.data(), static_cast<int32_t>(n), nullptr));
        sorter.SetOrder(2);
        EXPECT_EQ(sorter.Order(), YSorter::kDescending);
        ASSERT_TRUE(sorter.Sort(down.data(), static_cast<int32_t>(n), nullptr));
        std::reverse(down.begin(), down.end());
        EXPECT_EQ(up, down) << n;
        // As the items are a permutation of 0 to n-1, item i must end up at index i.
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(up[i], static_cast<YSortItem>(i));
    }
}

TEST(YSorter, ManySizesAndDuplicates)
{
    // Starts with an empty array and goes up to 294 items.
    for (uint32_t n = 0; n < 300; n += 7) {
        // Modulo 2 leaves only the values -1 and 0, so nearly all items are duplicates; a million
        // leaves few.
        for (uint32_t modulo : {2u, 10u, 1000000u}) {
            std::vector<YSortItem> v = RandomItems(n, n * 31 + modulo, modulo);
            std::vector<YSortItem> expected = v;
            std::sort(expected.begin(), expected.end());
            YSorter sorter;
            ASSERT_TRUE(sorter.Sort(v.data(), static_cast<int32_t>(n), nullptr));
            ASSERT_EQ(v, expected) << n << " " << modulo;
        }
    }
}

// Two million items in the orders that break careless sorts; each must come out as std::sort
// has it. Equal keys must not make the final insertion sort quadratic.
namespace {

// Takes the items by value, so the caller's vector keeps its order and can be reversed for the
// next run.
void SortLikeStdSort(std::vector<YSortItem> items)
{
    std::vector<YSortItem> expected = items;
    std::sort(expected.begin(), expected.end());
    YSorter sorter;
    ASSERT_TRUE(sorter.Sort(items.data(), static_cast<int32_t>(items.size()), nullptr));
    EXPECT_EQ(sorter.Error(), YSorter::kErrNone);
    EXPECT_TRUE(items == expected);
}

}  // namespace

TEST(YSorter, SortsTwoMillionOrderedItems)
{
    const size_t n = 2000000;
    std::vector<YSortItem> items(n);
    for (size_t i = 0; i < n; ++i)
        items[i] = static_cast<YSortItem>(i);
    SortLikeStdSort(items);
    // Turns the ascending items into strictly descending ones; the last run has one value
    // throughout.
    std::reverse(items.begin(), items.end());
    SortLikeStdSort(items);
    SortLikeStdSort(std::vector<YSortItem>(n, 42));
}

TEST(YSorter, SortsTwoMillionRandomItems)
{
    SortLikeStdSort(RandomItems(2000000, 12345, 0x7FFFFFFF));
    // Only sixteen values, -8 to 7, so each occurs about 125,000 times.
    SortLikeStdSort(RandomItems(2000000, 54321, 16));
}

TEST(YSorter, PassesKeyAndUserDataAndSortsPointers)
{
    struct Row {
        const char* name;
        int age;
    } rows[] = {{"carol", 35}, {"alice", 30}, {"bob", 25}, {"dave", 40}};
    std::vector<YSortItem> items;
    // Each item is the address of a row. Sorting moves the addresses and leaves the rows in place,
    // so rows must outlive the sort.
    for (Row& r : rows)
        items.push_back(reinterpret_cast<YSortItem>(&r));
    // Captures nothing: the column comes from the sorter's key and the counter from the user
    // pointer. Any key other than 1 compares ages.
    auto byColumn = [](YSortItem a, YSortItem b, YSorter* sorter, void* user) {
        ++*static_cast<int*>(user);
        const Row* ra = reinterpret_cast<const Row*>(a);
        const Row* rb = reinterpret_cast<const Row*>(b);
        const int c = sorter->Key() == 1 ? std::strcmp(ra->name, rb->name) : ra->age - rb->age;
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    YSorter sorter;
    EXPECT_EQ(sorter.Key(), 1);
    sorter.SetComparator(byColumn);
    int calls = 0;
    ASSERT_TRUE(sorter.Sort(items.data(), 4, &calls));
    EXPECT_GT(calls, 0);
    // The user pointer can still be read after Sort has returned.
    EXPECT_EQ(sorter.UserData(), &calls);
    EXPECT_STREQ(reinterpret_cast<const Row*>(items[0])->name, "alice");
    EXPECT_STREQ(reinterpret_cast<const Row*>(items[3])->name, "dave");
    // The comparator stays set, so changing the key and the order is enough: the second sort runs
    // by age from 40 down to 25.
    sorter.SetKey(2);
    sorter.SetOrder(2);
    ASSERT_TRUE(sorter.Sort(items.data(), 4, &calls));
    EXPECT_EQ(reinterpret_cast<const Row*>(items[0])->age, 40);
    EXPECT_EQ(reinterpret_cast<const Row*>(items[3])->age, 25);
}

TEST(YSorter, StacksAndErrors)
{
    YSorter sorter;
    // A stack of zero entries is refused and leaves none allocated.
    EXPECT_FALSE(sorter.AllocStack(0));
    EXPECT_EQ(sorter.StackCapacity(), 0);
    // A null array is accepted as nothing to sort, yet the call still allocates the default stack.
    EXPECT_TRUE(sorter.Sort(nullptr, 5, nullptr));
    EXPECT_EQ(sorter.StackCapacity(), YSorter::kDefaultStack);

    // A one-entry stack overflows on an array that needs two pending ranges.
    ASSERT_TRUE(sorter.AllocStack(1));
    std::vector<YSortItem> v = RandomItems(10000, 7, 1000000);
    EXPECT_FALSE(sorter.Sort(v.data(), static_cast<int32_t>(v.size()), nullptr));
    EXPECT_EQ(sorter.Error(), YSorter::kErrStackOverflow);
    // Sort keeps a stack that is already allocated, even one too small. Freeing it lets the next
    // Sort allocate the default, and that successful call also clears the error.
    sorter.FreeStack();
    EXPECT_EQ(sorter.StackCapacity(), 0);
    EXPECT_TRUE(sorter.Sort(v.data(), static_cast<int32_t>(v.size()), nullptr));
    EXPECT_EQ(sorter.Error(), YSorter::kErrNone);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));

    // A comparator that contradicts itself gives some order, never a read outside the array.
    auto coin = [](YSortItem, YSortItem, YSorter*, void* user) {
        uint32_t& s = *static_cast<uint32_t*>(user);
        s = s * 1664525u + 1013904223u;
        // Gives -1, 0 or 1 whatever the two items are, so the answers follow no order.
        return static_cast<int>((s >> 16) % 3) - 1;
    };
    sorter.SetComparator(coin);
    uint32_t state = 1;
    std::vector<YSortItem> w = RandomItems(5000, 3, 100);
    std::vector<YSortItem> before = w;
    EXPECT_TRUE(sorter.Sort(w.data(), static_cast<int32_t>(w.size()), &state));
    // The order after such a comparator is arbitrary. Sorting both copies compares their contents
    // alone and would reveal a lost or doubled item.
    std::sort(w.begin(), w.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(w, before);  // the same items, only moved
}

TEST(YwRgbToHsv, HuesSaturationsValues)
{
    // Hue is a fraction of a full turn, so green is 1/3 and blue 2/3. Greys have no hue and get
    // the mark -0.001. For {0.5, 0.25, 0} the spread is 0.5: hue is (0.25 - 0) / 0.5 / 6 = 1/12,
    // saturation 0.5 / 0.5 = 1 and value 0.5.
    struct Case {
        YRgbF rgb;
        YHsvF hsv;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 1, 0}, {1.0 / 3, 1, 1}},
        {{0, 0, 1}, {2.0 / 3, 1, 1}},
        {{1, 0, 1}, {5.0 / 6, 1, 1}},
        {{0.5, 0.5, 0.5}, {-0.001, 0, 0.5}},
        {{0, 0, 0}, {-0.001, 0, 0}},
        {{0.5, 0.25, 0}, {1.0 / 12, 1, 0.5}},
    };
    for (const Case& c : cases) {
        YHsvF hsv;
        YwRgbToHsv(hsv, c.rgb);
        EXPECT_NEAR(hsv.h, c.hsv.h, 1e-12);
        EXPECT_NEAR(hsv.s, c.hsv.s, 1e-12);
        EXPECT_NEAR(hsv.v, c.hsv.v, 1e-12);
    }
}

TEST(YwHsvToRgb, InvertsAndStaysInRange)
{
    // Runs through 125 colours in steps of a quarter, which doubles hold exactly. The greys among
    // them check that the no-hue mark converts back.
    for (int r = 0; r <= 4; ++r)
        for (int g = 0; g <= 4; ++g)
            for (int b = 0; b <= 4; ++b) {
                const YRgbF in{r / 4.0, g / 4.0, b / 4.0};
                YHsvF hsv;
                YwRgbToHsv(hsv, in);
                YRgbF out;
                YwHsvToRgb(out, hsv);
                EXPECT_NEAR(out.r, in.r, 1e-12);
                EXPECT_NEAR(out.g, in.g, 1e-12);
                EXPECT_NEAR(out.b, in.b, 1e-12);
            }
    // A whole turn is red again; the no-hue mark with a saturation still gives a colour, and
    // so does a hue that is no number.
    for (double h : {1.0, -0.001, 2.5, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        YRgbF out;
        YwHsvToRgb(out, YHsvF{h, 1, 1});
        for (double c : {out.r, out.g, out.b}) {
            // A NaN component would fail these comparisons as well, so they also prove that the
            // result is a number.
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 1);
        }
    }
    // Compared exactly, without a tolerance: hue 1.0 has to wrap round to the same red as hue 0.
    YRgbF red;
    YwHsvToRgb(red, YHsvF{1.0, 1, 1});
    EXPECT_EQ(red.r, 1);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
}

TEST(YwNormalizeRect, OrdersCornersAndMakesThemExclusive)
{
    YRect r(10, 7, 2, 3);
    // The function changes its argument and returns a reference to that same rectangle.
    EXPECT_EQ(&YwNormalizeRect(r), &r);
    // The corners are swapped into order first, then the right and bottom edges grow by one: 10
    // becomes 11 and 7 becomes 8.
    EXPECT_EQ(r, YRect(2, 3, 11, 8));
    // A single point becomes a rectangle one pixel wide and high.
    YRect one(5, 5, 5, 5);
    EXPECT_EQ(YwNormalizeRect(one), YRect(5, 5, 6, 6));
}

TEST(YwFmtPoint, TemplatesAndDefaults)
{
    EXPECT_EQ(Formatted(YwFmtPoint(YPoint(3, -4))), "(3,-4)");
    EXPECT_EQ(Formatted(YwFmtPointF(YPointF{0.5, 2})), "(0.500000,2.000000)");
    // For a point, %x1 and %x mean its coordinates and the second corner is 0.
    YStr t1("%x2|%x1|%y2|%y");
    EXPECT_EQ(Formatted(YwFmtPointFormat(YPoint(3, 4), &t1)), "0|3|0|4");
    // For a size, the first corner is 0 and %w and %h carry the extent.
    YStr t2("%x,%y,%w,%h");
    EXPECT_EQ(Formatted(YwFmtSizeFormat(YSize(5, 6), &t2)), "0,0,5,6");
    // Here %x2 and %y2 give the extent. There is no %w2, so it reads as %w followed by a literal
    // 2, giving 52. An unknown letter and a lone percent sign at the end are kept as they stand.
    YStr t3("%x2x%y2 %w2 %q %");
    EXPECT_EQ(Formatted(YwFmtSizeFormat(YSize(5, 6), &t3)), "5x6 52 %q %");
    YStr t4("[%w,%h]");
    EXPECT_EQ(Formatted(YwFmtSizeFFormat(YPointF{1.5, 2}, &t4)), "[1.500000,2.000000]");
    // An empty template gives the default form, just as a null one does.
    YStr empty;
    EXPECT_EQ(Formatted(YwFmtSizeFormat(YSize(5, 6), &empty)), "(5,6)");
    EXPECT_EQ(Formatted(YwFmtSizeFFormat(YPointF{-0.25, 1e6}, nullptr)), "(-0.250000,1000000.000000)");
    EXPECT_EQ(Formatted(YwFmtPointF(YPointF{std::nan(""), -HUGE_VAL})), "(nan,-inf)");

    YStr s("at ");
    s.AppendFormatter(YwFmtPoint(YPoint(1, 2)));
    EXPECT_EQ(Bytes(s), "at (1,2)");
    // Three characters were there before and the formatter adds five.
    EXPECT_EQ(s.CharCount(), 8);

    // The template is also the destination, so it must be read correctly although the result
    // replaces it.
    YStr self("<%x>");
    self.AssignFormatter(YwFmtPointFormat(YPoint(7, 8), &self));
    EXPECT_EQ(Bytes(self), "<7>");
    // When appending to its own template, only the original "%y;" is expanded; the text being
    // added is not read as more template.
    YStr grows("%y;");
    grows.AppendFormatter(YwFmtPointFormat(YPoint(7, 8), &grows));
    EXPECT_EQ(Bytes(grows), "%y;8;");
}
