// YSorter beside std::sort on the same arrays of two million items: sorted, reversed, all
// equal, random, and random with few distinct keys. Prints milliseconds, best of a few runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/yutil.h"

namespace {

// The seed is fixed, so each call with the same arguments gives the same array and results can be
// compared between runs of the program.
std::vector<YSortItem> Random(size_t n, uint32_t modulo)
{
    std::vector<YSortItem> v(n);
    uint32_t seed = 12345;
    for (auto& x : v) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few steps, so four are dropped. What is
        // left is below 268,435,456: modulo 0x7FFFFFFF does not change it, while modulo 16 gives
        // the keys 0 to 15.
        x = static_cast<YSortItem>((seed >> 4) % modulo);
    }
    return v;
}

// Each run sorts a fresh copy, since a second sort of the same vector would meet sorted input.
// Copying and checking stay outside the timed span.
template <typename Sort>
double BestMs(const std::vector<YSortItem>& input, int runs, Sort sort)
{
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        std::vector<YSortItem> v = input;
        const auto t0 = std::chrono::steady_clock::now();
        sort(v);
        const auto t1 = std::chrono::steady_clock::now();
        // A wrong order ends the whole program with code 1, so no time is printed for a sort that
        // failed.
        if (!std::is_sorted(v.begin(), v.end())) {
            std::printf("not sorted!\n");
            std::exit(1);
        }
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const size_t n = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 2000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    std::vector<YSortItem> random = Random(n, 0x7FFFFFFF);
    std::vector<YSortItem> sorted = random;
    std::sort(sorted.begin(), sorted.end());
    std::vector<YSortItem> reversed(sorted.rbegin(), sorted.rend());
    // Parentheses matter: braces would ask for a list of two values instead of n items of 42.
    const std::vector<YSortItem> equal(n, 42);
    const std::vector<YSortItem> fewKeys = Random(n, 16);
    struct Case {
        const char* name;
        const std::vector<YSortItem>* items;
    } cases[] = {{"sorted", &sorted}, {"reversed", &reversed}, {"equal", &equal},
                 {"random", &random}, {"16 keys", &fewKeys}};

    std::printf("%zu items, best of %d runs (ms)\n", n, runs);
    std::printf("%-10s %12s %12s %8s\n", "array", "YSorter", "std::sort", "ratio");
    for (const Case& c : cases) {
        const double ys = BestMs(*c.items, runs, [](std::vector<YSortItem>& v) {
            YSorter sorter;
            sorter.Sort(v.data(), static_cast<int32_t>(v.size()), nullptr);
        });
        const double ss = BestMs(*c.items, runs, [](std::vector<YSortItem>& v) { std::sort(v.begin(), v.end()); });
        // A ratio above 1 means YSorter took longer: 150 ms against 100 ms prints 1.50.
        std::printf("%-10s %12.1f %12.1f %8.2f\n", c.name, ys, ss, ss > 0 ? ys / ss : 0.0);
    }
    return 0;
}
