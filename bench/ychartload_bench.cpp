// Opening a large chart (999 x 714 stitches, 240 colours, back stitches) and painting its view,
// each against the floor of the same job, in interleaved rounds of one process:
// - the loader against the in-memory decode of the same blocks (ychartdecode.h);
// - the open to the first painted view (the loader, what the window does with the chart: its
//   planes, the undo snapshot the canvas keeps, the mark plane rebuilt, the count; then the
//   first paint) against that decode plus one full repaint of the view;
// - a whole repaint of a 1600 x 1000 chart view at x10 (YStitch::Paint: picture, grid,
//   marks, lines, rulers) against one BitBlt of that area.
// Each figure is the median of the rounds' own ratios.
// Usage: ychartload_bench [rounds]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "gdi/ydc.h"
#include "gdi/ydib.h"
#include "viewer/ychartconvert.h"
#include "viewer/ychartload.h"
#include "viewer/ystitch.h"
#include "viewer/ystitchcount.h"
#include "win/ywin.h"
#include "ybench.h"
#include "ychartdecode.h"
#include "ychartfile.h"

namespace {

constexpr int32_t kViewW = 1600;
constexpr int32_t kViewH = 1000;

uint32_t g_seed = 2026;
uint32_t Next()
{
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

YStr PathStr(const std::wstring& w)
{
    YStr s;
    YwStrFromWide(s, w.c_str());
    return s;
}

// Runs of stitches in 240 colours with a few empty cells, as charts made from photographs are,
// and short back stitches all over.
YChartDesc LargeChart()
{
    YChartDesc chart;
    chart.sizeX = 999;
    chart.sizeY = 714;
    chart.width = chart.sizeX * 2;
    chart.height = chart.sizeY * 2;
    chart.hCount = 14.0f;
    chart.pngLevel = 6;
    const int32_t colours = 240;
    for (int32_t i = 0; i < colours; ++i) {
        YChartEntry e;
        e.colour = (Next() & 0xFFFFFE) | 1;
        e.markCode = static_cast<uint32_t>('A' + i % 26);
        e.markTag = 32;
        e.name = std::to_string(100 + i);
        chart.entries.push_back(e);
    }
    chart.img.assign(static_cast<size_t>(chart.width) * chart.height, chart.ClothPixel());
    chart.attr.assign(chart.img.size(), 0);
    chart.attr2.assign(chart.img.size(), 0);
    for (int32_t cy = 0; cy < chart.sizeY; ++cy) {
        int32_t entry = static_cast<int32_t>(Next() % colours);
        for (int32_t cx = 0; cx < chart.sizeX; ++cx) {
            if (Next() % 7 == 0)
                entry = static_cast<int32_t>(Next() % colours);
            if (Next() % 23 == 0)
                continue;
            for (int32_t q = 0; q < 4; ++q) {
                const size_t at = static_cast<size_t>(cy * 2 + q / 2) * chart.width + cx * 2 + q % 2;
                chart.img[at] = chart.entries[static_cast<size_t>(entry)].colour;
                chart.attr[at] = static_cast<uint8_t>(entry + 1 > 227 ? 0 : entry + 1);
            }
        }
    }
    for (int32_t i = 0; i < 20000; ++i) {
        YChartLine line;
        line.colour = chart.entries[Next() % colours].colour;
        line.x1 = Next() % chart.sizeX;
        line.y1 = Next() % chart.sizeY;
        line.x2 = line.x1 + Next() % 4;
        line.y2 = line.y1 + Next() % 4;
        chart.lines.push_back(line);
    }
    return chart;
}

class Host : public YWin {
public:
    Host() { SetKind(kYwKindTopLevel, false); }
};

// The chart view as the main window makes it.
bool MakeView(Host& host, YStitch& view)
{
    host.SetLayoutRect(0, 0, kViewW + 100, kViewH + 100);
    if (!host.CreateDefault(nullptr, 0))
        return false;
    view.SetImagePlanes(8, 8);
    view.InitEditableCanvas(2);
    if (!view.Create(&host, 40, YRect(0, 0, kViewW - 1, kViewH - 1)))
        return false;
    view.SetStateFlags(static_cast<uint16_t>(view.GetStateFlags() | YDBase::kStateRightDrags));
    view.SetOptionFlag(YDBase::kOptCentreMark, true);
    view.SetShapeScale(0.01);
    view.SetScale(50.0, 0.0);
    view.SetMode(YDBase::kModeView, 0);
    view.ShowGrid(true);
    return true;
}

// What the main window does with a loaded chart before its first paint (the colour list and
// the comment editor aside): the chart's state and planes into the view, the canvas's undo
// reset (its snapshot), the mark plane rebuilt from the colours, the stitches counted.
void TakeChart(YStitch& view, YChartLoad& load, COLORREF cloth)
{
    view.info = load.info;
    view.SetBackgroundColour(cloth);
    view.markTable.CopyFrom(load.marks);
    view.ClearShapes(0);
    view.FreeFloatingArea();
    if (YADIB* image = view.GetImage())
        image->Swap(load.image);
    if (YShapeSet* lines = view.GetShapeSet())
        lines->CopyFrom(load.lines);
    view.AfterImageChange(false);
    YwRebuildMarkPlane(*view.GetImage(), view.markTable, cloth, view.info.fb2.clothIndex, nullptr,
                       [](COLORREF) {});
    std::vector<YChartListColour> entries;
    for (const YChartColourEntry& e : load.colours) {
        YChartListColour c;
        c.colour = e.colour;
        c.name = e.name;
        entries.push_back(c);
    }
    YSize size;
    view.GetImageSize(size);
    YChartCount count;
    YwCountChart(view.GetImage()->Plane(0), size.x, size.y, 2, cloth, *view.GetShapeSet(), entries, view.markTable,
                 count);
    view.SetZoomXY(10.0, 10.0);
    view.UpdateScrollArea();
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(7, std::atoi(argv[1])) : 9;
    wchar_t tempDir[MAX_PATH];
    GetTempPathW(MAX_PATH, tempDir);
    const std::wstring path = std::wstring(tempDir) + L"ychartload_bench.doz";
    std::string error;
    const YChartDesc chart = LargeChart();
    if (!YChartWriteFile(chart, path, error)) {
        std::printf("the chart could not be written: %s\n", error.c_str());
        return 1;
    }
    const YStr pack = PathStr(path);
    const COLORREF cloth = chart.ClothPixel();

    Host host;
    YStitch view;
    if (!MakeView(host, view)) {
        std::printf("the view could not be made\n");
        return 1;
    }
    YBenchSurface target(kViewW, kViewH);
    YBenchSurface source(kViewW, kViewH, true);
    YBorrowedDC dc(target.hdc);

    std::vector<double> load, decode, take, first, open, openRatio, loadRatio, paint, again, bare, blit, paintRatio,
        againRatio, bareRatio;
    int32_t decodedWidth = 0;
    for (int round = 0; round < rounds; ++round) {
        // The open, to its first painted view.
        auto t0 = std::chrono::steady_clock::now();
        YChartLoad loaded;
        if (YwReadChartFile(pack, loaded) != YChartLoadStatus::kLoaded) {
            std::printf("the chart did not load\n");
            return 1;
        }
        load.push_back(Ms(t0));
        auto t1 = std::chrono::steady_clock::now();
        TakeChart(view, loaded, cloth);
        take.push_back(Ms(t1));
        t1 = std::chrono::steady_clock::now();
        view.Paint(&dc);
        GdiFlush();
        first.push_back(Ms(t1));
        open.push_back(Ms(t0));

        // The floor: the blocks decoded from memory, and one full repaint.
        t0 = std::chrono::steady_clock::now();
        {
            YBenchDecoded decoded;
            if (!YBenchDecodeChart(path, decoded)) {
                std::printf("the chart did not decode\n");
                return 1;
            }
            decodedWidth = decoded.colour.Width();
        }
        decode.push_back(Ms(t0));
        t0 = std::chrono::steady_clock::now();
        view.Paint(&dc);
        GdiFlush();
        paint.push_back(Ms(t0));
        // The repaint that follows a repaint, as scrolling makes them: the one above comes
        // after the decode has run through the caches.
        t0 = std::chrono::steady_clock::now();
        view.Paint(&dc);
        GdiFlush();
        again.push_back(Ms(t0));
        t0 = std::chrono::steady_clock::now();
        BitBlt(target.hdc, 0, 0, kViewW, kViewH, source.hdc, 0, 0, SRCCOPY);
        GdiFlush();
        blit.push_back(Ms(t0));
        // The same without the marks.
        view.SetDisplayFlag(YStitch::kShowMarks, false);
        t0 = std::chrono::steady_clock::now();
        view.Paint(&dc);
        GdiFlush();
        bare.push_back(Ms(t0));
        view.SetDisplayFlag(YStitch::kShowMarks, true);

        loadRatio.push_back(load.back() / decode.back());
        openRatio.push_back(open.back() / (decode.back() + paint.back()));
        paintRatio.push_back(paint.back() / blit.back());
        againRatio.push_back(again.back() / blit.back());
        bareRatio.push_back(bare.back() / blit.back());
    }
    DeleteFileW(path.c_str());
    if (decodedWidth != chart.width) {
        std::printf("the decode gave the wrong picture\n");
        return 1;
    }

    std::printf("chart %d x %d stitches, %d colours, %d lines; %d interleaved rounds, medians\n", chart.sizeX,
                chart.sizeY, static_cast<int>(chart.entries.size()), static_cast<int>(chart.lines.size()), rounds);
    std::printf("%-52s %9.1f ms\n", "loader (YwReadChartFile)", Median(load));
    std::printf("%-52s %9.1f ms\n", "  in-memory decode of the same blocks", Median(decode));
    std::printf("%-52s %9.2f    (goal <= 1.2)\n", "  loader / decode", Median(loadRatio));
    std::printf("%-52s %9.1f ms\n", "window's take (planes, snapshot, mark plane, count)", Median(take));
    std::printf("%-52s %9.1f ms\n", "first paint at x10", Median(first));
    std::printf("%-52s %9.1f ms\n", "open to the first painted view", Median(open));
    std::printf("%-52s %9.1f ms\n", "  decode + one full repaint", Median(decode) + Median(paint));
    std::printf("%-52s %9.2f    (goal <= 1.2)\n", "  open / (decode + repaint)", Median(openRatio));
    std::printf("%-52s %9.2f ms\n", "repaint 1600 x 1000 at x10: marks, grid, lines", Median(paint));
    std::printf("%-52s %9.2f ms\n", "  the same right after another repaint", Median(again));
    std::printf("%-52s %9.2f ms\n", "  without the marks", Median(bare));
    std::printf("%-52s %9.2f ms\n", "  one BitBlt of 1600 x 1000", Median(blit));
    std::printf("%-52s %9.2f    (goal <= 2)\n", "  repaint / BitBlt", Median(paintRatio));
    std::printf("%-52s %9.2f    (goal <= 2)\n", "  repaint after a repaint / BitBlt", Median(againRatio));
    std::printf("%-52s %9.2f\n", "  repaint without marks / BitBlt", Median(bareRatio));
    view.DestroyHandle();
    host.DestroyHandle();
    return 0;
}
