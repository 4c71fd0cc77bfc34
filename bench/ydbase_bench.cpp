// A full paint of the canvas: a 1600 x 1000 view of a 2000 x 1400 image at x10 with the grid,
// the rulers and the status strip, into a memory DC, against one StretchDIBits of the same
// area (the least any paint of that view costs).
// Usage: ydbase_bench [frames]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "canvas/yimgview.h"
#include "gdi/ydc.h"
#include "gdi/ydib.h"
#include "win/ywin.h"
#include "ybench.h"

namespace {

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 1000;
constexpr int32_t kImageW = 2000;
constexpr int32_t kImageH = 1400;
constexpr double kZoom = 10.0;

struct Surface : YBenchSurface {
    Surface() : YBenchSurface(kWidth, kHeight) {}
};

class Host : public YWin {
public:
    Host() { SetKind(kYwKindTopLevel, false); }
};

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, and the floor of 1 makes sure that each minimum
    // below is taken over at least one timed frame.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    Host host;
    host.SetLayoutRect(0, 0, kWidth + 100, kHeight + 100);
    if (!host.CreateDefault(nullptr, 0))
        return 1;
    YImgView view;
    view.InitCanvas(2);
    view.YWin::SetFrameStyle(kYwFrameNone);
    // YRect holds inclusive edges, so a width of 1600 pixels runs from 0 to 1599; the + 1 in srcW
    // and srcH below follows from the same convention.
    if (!view.Create(&host, 40, YRect(0, 0, kWidth - 1, kHeight - 1)) || !view.CreateImage(kImageW, kImageH, 24))
        return 1;
    YDIB* plane = view.GetImage()->Plane(0);
    // RGB keeps the low byte of each argument, so the products wrap: x = 40 gives 280, stored as
    // 24. Neighbouring pixels therefore differ, and the enlarged picture has no large flat areas.
    for (int32_t y = 0; y < kImageH; ++y)
        for (int32_t x = 0; x < kImageW; ++x)
            plane->SetPixel(x, y, RGB(x * 7, y * 5, (x ^ y) * 3));
    view.SetZoom(kZoom);
    view.ShowGrid(true);
    view.ScrollToX(500, false);
    view.ScrollToY(300, false);

    Surface target;
    // The view paints into the same surface as the plain StretchDIBits, so both timings have the
    // same destination.
    YBorrowedDC dc(target.hdc);
    const YRect visible = view.GetVisibleRect();
    const int32_t srcW = visible.right - visible.left + 1;
    const int32_t srcH = visible.bottom - visible.top + 1;

    double stretch = 1e300;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        // The source y of a bottom-up DIB counts from its last row, hence the subtraction: with
        // top 300 and srcH 100 it is 1400 - 300 - 100 = 1000.
        StretchDIBits(target.hdc, 0, 0, kWidth, kHeight, visible.left, kImageH - visible.top - srcH, srcW, srcH,
                      plane->Pixels(), plane->Info(), DIB_RGB_COLORS, SRCCOPY);
        // GDI may batch calls; the flush makes the drawing finish inside the timed span instead of
        // spilling into the next one.
        GdiFlush();
        stretch = std::min(stretch, Ms(t0));
    }
    // Captures the view by reference, so each call times whatever settings the view has at that
    // moment and returns the fastest frame in milliseconds.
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
    // The three measurements depend on their order: each strips one more part from the view and
    // nothing is switched back on, so moving one changes what its printed label describes.
    const double paint = best();
    view.ShowGrid(false);
    const double noGrid = best();
    view.SetFrameStyle(0);
    const double bare = best();

    std::printf("%d x %d view of a %d x %d image at x%g, best of %d frames\n", kWidth, kHeight, kImageW, kImageH,
                kZoom, frames);
    std::printf("%-34s %10s %12s\n", "", "ms/frame", "x stretch");
    std::printf("%-34s %10.3f %12.1f\n", "one StretchDIBits of the area", stretch, 1.0);
    // A stretch time of 0 would make the ratio meaningless, so 0.0 is printed instead of dividing.
    std::printf("%-34s %10.3f %12.2f\n", "paint: grid, rulers, strip", paint, stretch > 0 ? paint / stretch : 0.0);
    std::printf("%-34s %10.3f %12.2f\n", "paint: rulers, strip", noGrid, stretch > 0 ? noGrid / stretch : 0.0);
    std::printf("%-34s %10.3f %12.2f\n", "paint: the picture alone", bare, stretch > 0 ? bare / stretch : 0.0);
    view.DestroyHandle();
    host.DestroyHandle();
    return 0;
}
