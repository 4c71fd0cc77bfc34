// Opening a large chart (999 x 714 stitches, 240 colours) to its first paint against the bare
// decoding of its blocks (pack extraction and PNG decoding), and painting the chart's cells at x10 with marks
// (1600 x 1000 buffer pixels) against one blit of that area, and the strip a one-cell scroll
// repaints against a whole repaint.
// Usage: ychartload_bench [runs]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ydocpack.h"
#include "base/yfilesys.h"
#include "base/ystrconv.h"
#include "gdi/ydc.h"
#include "gdi/ydib.h"
#include "gdi/yimagefile.h"
#include "gdi/ymemdc.h"
#include "viewer/ychartconvert.h"
#include "viewer/ychartload.h"
#include "viewer/ystitchcount.h"
#include "viewer/ystitchdraw.h"
#include "ychartfile.h"
#include "ybench.h"

namespace {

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

// Runs of stitches in 240 colours with a few empty cells, as charts made from photographs are.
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
    return chart;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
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

    // Open: the loader against extraction and decoding alone.
    std::vector<double> open, bare;
    YChartLoad keep;
    for (int run = 0; run < runs; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        YChartLoad load;
        if (YwReadChartFile(pack, load) != YChartLoadStatus::kLoaded) {
            std::printf("the chart did not load\n");
            return 1;
        }
        open.push_back(Ms(t0));

        t0 = std::chrono::steady_clock::now();
        const YStr out = PathStr(std::wstring(tempDir) + L"ychartload_bench.blk");
        for (const char* name : {"INF", "CTBL", "IMG", "ATTR", "ATTR2", "BACKSTH2", "COMMENT"}) {
            if (!YwDocPackExtract(pack, YStr(name), out, nullptr, nullptr))
                continue;
            if ((name[0] == 'I' && name[1] == 'M') || name[0] == 'A') {
                HANDLE h = CreateFileW((std::wstring(tempDir) + L"ychartload_bench.blk").c_str(), GENERIC_READ, 0,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
                const DWORD size = GetFileSize(h, nullptr);
                std::vector<uint8_t> bytes(size);
                DWORD got = 0;
                ReadFile(h, bytes.data(), size, &got, nullptr);
                CloseHandle(h);
                YDIB dib;
                int32_t status = 0;
                YwDecodePNGMemory(dib, bytes.data(), bytes.size(), status);
            }
        }
        YwDeleteFile(out);
        bare.push_back(Ms(t0));
    }
    YwReadChartFile(pack, keep);

    // What the window does with the record before its first paint: takes the planes, keeps
    // the undo snapshot, rebuilds the mark plane from the colours and counts the chart.
    std::vector<double> take;
    for (int run = 0; run < runs; ++run) {
        YChartLoad load;
        YwReadChartFile(pack, load);
        auto t0 = std::chrono::steady_clock::now();
        YADIB viewImage;
        viewImage.Swap(load.image);
        YADIB snapshot;
        snapshot.CopyFrom(viewImage);
        YStitch_MarkTable table;
        table.CopyFrom(load.marks);
        YwRebuildMarkPlane(viewImage, table, chart.ClothPixel(), chart.clothIndex, nullptr, [](COLORREF) {});
        std::vector<YChartListColour> entries;
        for (const YChartColourEntry& e : load.colours) {
            YChartListColour c;
            c.colour = e.colour;
            c.name = e.name;
            entries.push_back(c);
        }
        YChartCount count;
        YwCountChart(viewImage.Plane(0), chart.width, chart.height, 2, chart.ClothPixel(), load.lines, entries, table,
                     count);
        take.push_back(Ms(t0));
    }
    DeleteFileW(path.c_str());
    std::printf("open %d x %d stitches, %d colours: loader %.1f ms, bare decode %.1f ms, ratio %.2f (goal <= 1.2)\n",
                chart.sizeX, chart.sizeY, static_cast<int>(chart.entries.size()), Median(open), Median(bare),
                Median(open) / Median(bare));

    // Painting at x10 with marks.
    const int32_t w = 1600, h = 1000;
    YDIB buffer;
    buffer.Create(w, h, 32);
    YDIB picture;
    picture.Create(w, h, 32);
    YMemDC dc{YDCWindow(nullptr)};
    dc.SelectObject(&buffer);
    YMemDC source{YDCWindow(nullptr)};
    source.SelectObject(&picture);
    YStitchDrawView view;
    view.image = &keep.image;
    view.zoomX = view.zoomY = 10.0;
    view.marks = true;
    view.table = &keep.marks;
    YStitchMarkCache marks;  // the view keeps its drawn marks between paints
    view.marksCache = &marks;
    const YRect clip(0, 0, w - 1, h - 1);
    const YRect src(0, 0, w / 10 - 1, h / 10 - 1);
    // The first paint draws every mark once; the view keeps them for the paints after it.
    auto t1 = std::chrono::steady_clock::now();
    YwDrawStitchCells(dc, buffer, view, clip, src);
    GdiFlush();
    const double first = Ms(t1);
    std::vector<double> paint, blit, strip;
    for (int run = 0; run < runs; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        YwDrawStitchCells(dc, buffer, view, clip, src);
        GdiFlush();
        paint.push_back(Ms(t0));
        t0 = std::chrono::steady_clock::now();
        BitBlt(dc.GetHDC(), 0, 0, w, h, source.GetHDC(), 0, 0, SRCCOPY);
        GdiFlush();
        blit.push_back(Ms(t0));
        // One cell scrolled: the buffer moves by 20 pixels and the new column is painted.
        t0 = std::chrono::steady_clock::now();
        BitBlt(dc.GetHDC(), 0, 0, w - 20, h, dc.GetHDC(), 20, 0, SRCCOPY);
        view.origin = YPoint(2, 0);
        YwDrawStitchCells(dc, buffer, view, YRect(w - 20, 0, w - 1, h - 1), YRect(w / 10 - 2, 0, w / 10 + 1, h / 10 - 1));
        view.origin = YPoint(0, 0);
        GdiFlush();
        strip.push_back(Ms(t0));
    }
    const double toPaint = Median(open) + Median(take) + first;
    std::printf("open to the first paint: loader %.1f ms + window %.1f ms + first paint %.1f ms = %.1f ms, "
                "ratio %.2f to the bare decode (goal <= 1.2)\n",
                Median(open), Median(take), first, toPaint, toPaint / Median(bare));
    std::printf("paint %d x %d at x10 with marks: first %.1f ms (%d marks drawn), then %.2f ms; one blit %.2f ms, "
                "ratio %.2f (goal <= 2)\n",
                w, h, first, static_cast<int>(marks.Size()), Median(paint), Median(blit), Median(paint) / Median(blit));
    std::printf("one-cell scroll and repaint: %.2f ms against a whole repaint %.1f ms (%.0f%%)\n", Median(strip),
                Median(paint), 100.0 * Median(strip) / Median(paint));
    return 0;
}
