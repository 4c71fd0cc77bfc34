// The main window's work on a large chart (999 x 714 stitches, 240 colours), in the whole
// viewer as the program runs it: the open to the first painted window against the floor of
// that job (the in-memory decode of the same blocks plus one full repaint of the view), in
// interleaved rounds; the memory the open chart takes above the empty viewer, a stitch; the
// information box (the count and the box's text); the finished image at x4 (7992 x 5712
// pixels) with the memory it takes; and a change of magnification from x1 to x10 with its
// repaint. Another size gives the scaling curve (one process a size, so that the memory
// figure starts from an empty viewer).
// Usage: ymywinview_bench [rounds [stitches across [stitches down]]]
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/yapp.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "base/yuilang.h"
#include "gdi/ydib.h"
#include "viewer/ymenustrings.h"
#include "viewer/ymywin.h"
#include "widgets/ymsgbox.h"
#include "win/ywinapp.h"
#include "ychartdesc.h"
#include "ychartfile.h"
#include "ybench.h"
#include "ybenchviewer.h"
#include "ychartdecode.h"

namespace {

uint64_t WorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}
uint64_t PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(7, std::atoi(argv[1])) : 7;
    const int32_t across = argc > 2 ? std::max(1, std::atoi(argv[2])) : 999;
    const int32_t down = argc > 3 ? std::max(1, std::atoi(argv[3])) : (argc > 2 ? across : 714);
    // A program folder of its own with the build's data file, settings of its own.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"ymywinview_bench";
    YBenchViewer viewer(root);
    if (!viewer.CopyDataFile()) {
        std::printf("no data file in %ls\n", YBenchBuildDir().c_str());
        return 1;
    }
    YChartDesc chart;
    std::string error;
    const std::string desc =
        "size " + std::to_string(across) + " " + std::to_string(down) + "\nhcount 14\ngenerate 240\n";
    if (!YChartParse(desc, chart, error) ||
        !YChartWriteFile(chart, root + L"\\large.doz", error)) {
        std::printf("the chart could not be made: %s\n", error.c_str());
        return 1;
    }
    YMyWin* w = viewer.Start();
    if (!w) {
        std::printf("the viewer did not start\n");
        return 1;
    }
    YStr path;
    YwStrFromWide(path, (root + L"\\large.doz").c_str());
    const std::wstring widePath = root + L"\\large.doz";
    YStitch& view = w->GetStitch();
    // The empty viewer, painted.
    UpdateWindow(w->GetHandle());
    YBenchViewer::Pump();
    const uint64_t emptySet = WorkingSet();
    std::vector<double> open, decode, repaint, ratio;
    uint64_t chartSet = 0;
    for (int round = 0; round < runs; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        if (!w->LoadChart(path)) {
            std::printf("the chart did not open\n");
            return 1;
        }
        UpdateWindow(w->GetHandle());
        YBenchViewer::Pump();
        GdiFlush();
        open.push_back(Ms(t0));
        if (round == 0) {
            chartSet = WorkingSet();
        }
        t0 = std::chrono::steady_clock::now();
        {
            YBenchDecoded decoded;
            if (!YBenchDecodeChart(widePath, decoded) || decoded.colour.Width() != chart.width) {
                std::printf("the chart did not decode\n");
                return 1;
            }
        }
        decode.push_back(Ms(t0));
        t0 = std::chrono::steady_clock::now();
        InvalidateRect(view.GetHandle(), nullptr, FALSE);
        UpdateWindow(view.GetHandle());
        GdiFlush();
        repaint.push_back(Ms(t0));
        ratio.push_back(open.back() / (decode.back() + repaint.back()));
    }
    const YRect inner = view.GetInnerRect();
    const double stitches = static_cast<double>(chart.sizeX) * chart.sizeY;
    std::printf("chart %d x %d stitches, %d colours; %d interleaved rounds, medians\n", chart.sizeX, chart.sizeY,
                w->GetColourList().GetCount(), runs);
    std::printf("%-50s %9.1f ms\n", "open to the first painted window (LoadChart)", YBenchMedian(open));
    std::printf("%-50s %9.1f ms\n", "  in-memory decode of the same blocks", YBenchMedian(decode));
    std::printf("%-50s %9.1f ms  (view %d x %d)\n", "  one full repaint of the view", YBenchMedian(repaint),
                inner.right - inner.left + 1, inner.bottom - inner.top + 1);
    std::printf("%-50s %9.2f    (goal <= 1.2)\n", "  open / (decode + repaint)", YBenchMedian(ratio));
    std::printf("%-50s %9.1f bytes a stitch (working set %.1f MB -> %.1f MB)  (goal <= 25)\n",
                "memory above the empty viewer, working set", (chartSet - static_cast<double>(emptySet)) / stitches,
                emptySet / 1048576.0, chartSet / 1048576.0);
    auto t0 = std::chrono::steady_clock::now();

    std::vector<double> info, render, zoom;
    // A point of the scaling curve is the open and its memory alone.
    const int views = argc > 2 ? 0 : runs;
    for (int run = 0; run < views; ++run) {
        t0 = std::chrono::steady_clock::now();
        w->ExecuteCommand(kYwCmdInformation);
        info.push_back(Ms(t0));
    }
    if (views > 0)
        std::printf("601 (count and box): %.1f ms (%d boxes)\n", YBenchMedian(info), YBenchViewer::Boxes());

    const uint64_t before = WorkingSet();
    int32_t width = 0, height = 0;
    for (int run = 0; run < views; ++run) {
        YDIB image;
        t0 = std::chrono::steady_clock::now();
        const bool made = w->RenderFinishedImage(&image, 4);
        render.push_back(Ms(t0));
        if (!made) {
            std::printf("the finished image was not made\n");
            break;
        }
        width = image.Width();
        height = image.Height();
    }
    const uint64_t peak = PeakWorkingSet();
    const double imageBytes = static_cast<double>((width * 3 + 3) / 4 * 4) * height;
    if (views > 0)
        std::printf("finished image x4 %d x %d: %.0f ms, peak working set %.0f MB above the open chart's (image %.0f MB), "
                "peak / image %.2f (goal <= 1.5)\n",
                width, height, YBenchMedian(render), (peak > before ? peak - before : 0) / 1048576.0, imageBytes / 1048576.0,
                imageBytes > 0 ? (peak > before ? peak - before : 0) / imageBytes : 0.0);

    for (int run = 0; run < views; ++run) {
        w->ExecuteCommand(kYwCmdZoom1);
        YBenchViewer::Pump();
        t0 = std::chrono::steady_clock::now();
        w->ExecuteCommand(kYwCmdZoom10);
        zoom.push_back(Ms(t0));
        YBenchViewer::Pump();
    }
    if (views > 0)
        std::printf("x1 -> x10 with its repaint: %.1f ms\n", YBenchMedian(zoom));

    viewer.Finish();
    return 0;
}
