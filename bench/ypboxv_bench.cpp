// A full paint of the chart view with its lines: a 1600 x 1000 view at x10 of a chart of
// 300 x 200 stitches holding 10,000 back stitches (one or two stitches long, on the cell
// edges, spread over the whole chart), drawn plain and in the thread look, against the same
// paint without lines.
// Usage: ypboxv_bench [frames]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "canvas/ypboxv.h"
#include "gdi/ydc.h"
#include "win/ywin.h"
#include "ybench.h"

namespace {

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 1000;
constexpr int32_t kStitchesX = 300;
constexpr int32_t kStitchesY = 200;
constexpr int32_t kLines = 10000;
constexpr double kZoom = 10.0;

struct Surface : YBenchSurface {
    Surface() : YBenchSurface(kWidth, kHeight) {}
};

class Host : public YWin {
public:
    Host() { SetKind(kYwKindTopLevel, false); }
};

// The chart view's units: shape scale 0.01, so 200 shape units a stitch.
class ChartBox : public YPBoxV {
public:
    void SetShapeScale(double scale) { shapeScale_ = scale; }
};

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    Host host;
    host.SetLayoutRect(0, 0, kWidth + 100, kHeight + 100);
    if (!host.CreateDefault(nullptr, 0))
        return 1;
    ChartBox view;
    view.SetImagePlanes(8, 8);
    view.InitEditableCanvas(2);
    view.YWin::SetFrameStyle(kYwFrameNone);
    if (!view.Create(&host, 200, YRect(0, 0, kWidth - 1, kHeight - 1)) ||
        !view.CreateImage(2 * kStitchesX, 2 * kStitchesY, 24))
        return 1;
    view.SetUnitSize(2);
    view.SetShapeScale(0.01);
    view.SetScale(50.0, 0.0);
    view.ShowGrid(true);
    view.SetZoom(kZoom);
    view.ScrollToX(100, false);
    view.ScrollToY(60, false);

    YShapeSet& set = *view.GetShapeSet();
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int32_t i = 0; i < kLines; ++i) {
        const double x = 200.0 * next(kStitchesX - 2), y = 200.0 * next(kStitchesY - 2);
        const double dx = 200.0 * next(3), dy = 200.0 * next(3);
        YShape* s = new YShape();
        s->Create(YShape::kLine, x, y, dx, 0.0, 0.0, dx == 0.0 && dy == 0.0 ? 200.0 : dy);
        s->lineColor = RGB(next(256), next(256), next(256));
        set.Add(s, true);
    }

    Surface target;
    YBorrowedDC dc(target.hdc);
    const auto best = [&]() {
        double t = 1e300;
        for (int i = 0; i < frames; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            view.Paint(&dc);
            GdiFlush();
            t = std::min(t, Ms(t0));
        }
        return t;
    };
    const double plain = best();
    view.SetThreadLook(true);
    const double thread = best();
    view.SetThreadLook(false);
    view.ClearShapes(0);
    const double none = best();

    std::printf("%d x %d chart view at x%g, %d x %d stitches, %d back stitches, best of %d frames\n", kWidth,
                kHeight, kZoom, kStitchesX, kStitchesY, kLines, frames);
    std::printf("%-30s %10s %14s\n", "", "ms/frame", "x no lines");
    std::printf("%-30s %10.3f %14.2f\n", "without lines", none, 1.0);
    std::printf("%-30s %10.3f %14.2f\n", "lines, plain", plain, none > 0 ? plain / none : 0.0);
    std::printf("%-30s %10.3f %14.2f\n", "lines, thread look", thread, none > 0 ? thread / none : 0.0);
    view.DestroyHandle();
    host.DestroyHandle();
    return 0;
}
