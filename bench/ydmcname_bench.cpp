// Naming a custom cloth colour: the hidden background-colour dialog made, its DMC grid
// loaded from the data file, searched and destroyed, as a chart with a DMC cloth colour
// needs once when it opens. Beside it, the grid's load alone and, given a chart with such a
// cloth colour, that chart's own reading (the window-less loader).
// Usage: ydmcname_bench <data file> [runs] [chart]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/ystrconv.h"
#include "canvas/ypalwin.h"
#include "gdi/ybitmap.h"
#include "gdi/ygdiobj.h"
#include "viewer/ychartload.h"
#include "viewer/ydlgselbackcolor.h"
#include "viewer/ypalettegrid.h"
#include "widgets/ywidget.h"
#include "ybench.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: ydmcname_bench <data file> [runs] [chart]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    auto path = [](const char* text) {
        YStr out;
        std::vector<wchar_t> wide(MAX_PATH * 4);
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), static_cast<int>(wide.size()));
        YwStrFromUtf16(out, wide.data(), kYwTagBasic);
        return out;
    };
    const YStr dataFile = path(argv[1]);
    const YStr chart = argc > 3 ? path(argv[3]) : YStr();
    YwInitColorScheme(0);
    YwCreateSharedGdiObjects();
    YwEnsurePatternBrushes();

    // The last cell's colour: the search runs through the whole grid.
    COLORREF last = 0;
    {
        YPalWin grid;
        grid.SetImagePlanes(8, 0);
        grid.InitGrid(0, 0);
        if (!YwLoadDmcPaletteGrid(&grid, nullptr, dataFile)) {
            std::printf("the data file's grid could not be loaded\n");
            return 1;
        }
        YSize size;
        grid.GetImageSize(size);
        last = grid.GetPixel(size.x - 1, size.y - 1);
        std::printf("grid %d x %d cells\n", size.x, size.y);
    }

    std::vector<double> load, name, chartLoad;
    YStr found;
    for (int run = 0; run < runs; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        {
            YPalWin grid;
            grid.SetImagePlanes(8, 0);
            grid.InitGrid(0, 0);
            YwLoadDmcPaletteGrid(&grid, nullptr, dataFile);
        }
        load.push_back(Ms(t0));
        t0 = std::chrono::steady_clock::now();
        YwFindDmcColorName(nullptr, dataFile, last, found);
        name.push_back(Ms(t0));
        if (chart.Length() > 0) {
            t0 = std::chrono::steady_clock::now();
            YChartLoad read;
            read.dataFile = dataFile;
            if (YwReadChartFile(chart, read) != YChartLoadStatus::kLoaded) {
                std::printf("the chart could not be read\n");
                return 1;
            }
            chartLoad.push_back(Ms(t0));
        }
    }
    std::sort(load.begin(), load.end());
    std::sort(name.begin(), name.end());
    std::sort(chartLoad.begin(), chartLoad.end());
    std::printf("%d runs: best / median / worst\n", runs);
    std::printf("%-40s %8.2f %8.2f %8.2f ms\n", "grid load alone (window-less grid)", load.front(),
        load[load.size() / 2], load.back());
    std::printf("%-40s %8.2f %8.2f %8.2f ms\n", "naming through the hidden dialog", name.front(),
        name[name.size() / 2], name.back());
    if (!chartLoad.empty())
        std::printf("%-40s %8.2f %8.2f %8.2f ms\n", "reading the chart (window-less)", chartLoad.front(),
            chartLoad[chartLoad.size() / 2], chartLoad.back());
    const std::wstring shown = YwStrToWString(found);
    char text[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, shown.c_str(), -1, text, sizeof text - 1, nullptr, nullptr);
    std::printf("name of the last cell: \"%s\"\n", text);
    return found.Length() > 0 ? 0 : 1;
}
