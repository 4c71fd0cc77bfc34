// Drawing a chart's back stitches: 10,000 lines between cell corners, 1 to 6 cells long, at
// the magnifications x4 and x10, plain and in the thread look, into a 1600 x 1000 DIB, against
// one blit of that DIB (the copy every paint of the chart view makes anyway).
// Usage: yshapedraw_bench [lines] [frames]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "canvas/yshape.h"
#include "canvas/yshapedraw.h"
#include "gdi/ydc.h"
#include "ybench.h"

namespace {

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 1000;

struct Surface : YBenchSurface {
    Surface() : YBenchSurface(kWidth, kHeight, true) {}
};

}  // namespace

int main(int argc, char** argv)
{
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    // The chart's stitches in cell units over 200 x 125 cells: all of it shows at x4 (two
    // image pixels a cell, 4 window pixels an image pixel), a quarter of it at x10.
    YShapeSet set;
    uint32_t seed = 12345;
    const auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>((seed >> 8) % n);
    };
    for (int i = 0; i < lines; ++i) {
        const int32_t length = 1 + next(6);
        const int32_t dx = next(3) - 1, dy = dx == 0 ? (next(2) ? 1 : -1) : next(3) - 1;
        YShape* s = new YShape();
        s->Create(YShape::kLine, next(200), next(125), dx * length, 0, 0, dy * length);
        s->lineColor = static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFF;
        set.Add(s, true);
    }

    Surface target, copy;
    double blit = 1e300;
    for (int i = 0; i < frames * 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        BitBlt(copy.hdc, 0, 0, kWidth, kHeight, target.hdc, 0, 0, SRCCOPY);
        GdiFlush();
        blit = std::min(blit, Ms(t0));
    }

    std::printf("%d back stitches into a %d x %d DIB, best of %d frames\n", lines, kWidth, kHeight, frames);
    std::printf("%-22s %10s %14s\n", "", "ms/frame", "x one blit");
    std::printf("%-22s %10.3f %14.1f\n", "blit of the DIB", blit, 1.0);
    for (double zoom : {4.0, 10.0})
        for (bool thread : {false, true}) {
            YViewMapping m;
            m.Set(YRect(0, 0, kWidth - 1, kHeight - 1), YRect(), zoom, zoom, 2.0, 1.0, 1.0, 0);
            if (thread)
                m.mode |= kYwViewThreadLook;
            double best = 1e300;
            for (int f = 0; f < frames; ++f) {
                PatBlt(target.hdc, 0, 0, kWidth, kHeight, WHITENESS);
                YBorrowedDC dc(target.hdc);
                const auto t0 = std::chrono::steady_clock::now();
                set.Draw(dc, m);
                GdiFlush();
                best = std::min(best, Ms(t0));
            }
            char what[40];
            std::snprintf(what, sizeof(what), "x%d %s", static_cast<int>(zoom), thread ? "thread look" : "plain");
            std::printf("%-22s %10.3f %14.1f\n", what, best, blit > 0 ? best / blit : 0.0);
        }
    return 0;
}
