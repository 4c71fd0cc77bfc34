// Naming a custom cloth colour: the hidden background-colour dialog made, its DMC grid
// loaded from the data file, searched and destroyed, as a chart with a DMC cloth colour
// needs once when it opens. Beside it, the grid's load alone.
// Usage: ydmcname_bench <data file> [runs]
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
#include "viewer/ydlgselbackcolor.h"
#include "viewer/ypalettegrid.h"
#include "widgets/ywidget.h"
#include "ybench.h"

namespace {

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: ydmcname_bench <data file> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    YStr dataFile;
    std::vector<wchar_t> wide(MAX_PATH * 4);
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, wide.data(), static_cast<int>(wide.size()));
    YwStrFromUtf16(dataFile, wide.data(), kYwTagBasic);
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

    std::vector<double> load, name;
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
    }
    std::sort(load.begin(), load.end());
    std::sort(name.begin(), name.end());
    std::printf("%d runs: best / median / worst\n", runs);
    std::printf("%-40s %8.2f %8.2f %8.2f ms\n", "grid load alone (window-less grid)", load.front(),
        load[load.size() / 2], load.back());
    std::printf("%-40s %8.2f %8.2f %8.2f ms\n", "naming through the hidden dialog", name.front(),
        name[name.size() / 2], name.back());
    const std::wstring shown = YwStrToWString(found);
    char text[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, shown.c_str(), -1, text, sizeof text - 1, nullptr, nullptr);
    std::printf("name of the last cell: \"%s\"\n", text);
    return found.Length() > 0 ? 0 : 1;
}
