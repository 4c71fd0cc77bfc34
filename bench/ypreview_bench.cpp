// Showing a page in the print preview: an A4 page whose body fills a grid of 200 x 280 cells
// (one filled rectangle and a frame each, the chart's work per cell) is drawn into the page
// image at 100 % and 200 %, through the same call the preview makes; against one fill of the
// page image. Goal: 200 ms a page or less.
// Usage: ypreview_bench [pages]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/ylog.h"
#include "base/yuilang.h"
#include "canvas/ypreviewpage.h"
#include "gdi/ydib.h"
#include "gdi/ygdiobj.h"
#include "gdi/ymemdc.h"
#include "gdi/yprinter.h"
#include "win/yprintjob.h"
#include "ybench.h"

namespace {

constexpr int32_t kColumns = 200;
constexpr int32_t kRows = 280;

// Cells of 1 mm with 16 colours, each outlined like a chart's mesh.
class GridBody : public YPrintBody {
public:
    bool PreparePages(YPrinter* printer, YPrintJob* job) override
    {
        (void)printer;
        job->pageCount = 1;
        return true;
    }
    bool DrawPage(YDC* dc, YPrinter* printer, YPrintJob* job) override
    {
        (void)printer;
        (void)job;
        YBrush brushes[16];
        for (int i = 0; i < 16; i++)
            brushes[i].Create(RGB(i * 15, 255 - i * 13, (i * 71) & 255));
        YPen mesh(RGB(96, 96, 96), 1);
        dc->SelectObject(&mesh);
        const int32_t cell = 100;  // 1 mm
        const int32_t left = 500;
        const int32_t top = 1000;
        for (int32_t r = 0; r < kRows; r++) {
            for (int32_t c = 0; c < kColumns; c++) {
                const int32_t x = left + c * cell;
                const int32_t y = top + r * cell;
                dc->FillRect(YRect(x, y, x + cell - 1, y + cell - 1), brushes[(r * 7 + c) & 15]);
            }
        }
        for (int32_t r = 0; r <= kRows; r++)
            dc->DrawLine(left, top + r * cell, left + kColumns * cell, top + r * cell);
        for (int32_t c = 0; c <= kColumns; c++)
            dc->DrawLine(left + c * cell, top, left + c * cell, top + kRows * cell);
        dc->RestoreObjects();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    YwSetUILanguage(1);  // A4
    YPrinter printer;
    GridBody body;
    YPrintJob job;
    job.printer = &printer;
    job.body = &body;
    job.Prepare();
    std::printf("A4 page, %d x %d cells, %d pages each\n", kColumns, kRows, pages);
    std::printf("%-6s %-12s %10s %10s %8s\n", "zoom", "image", "ms/page", "ms/fill", "ratio");
    for (int32_t magnification : {100, 200}) {
        job.magnification = magnification;
        const YRect page = printer.GetPageRect();
        const YSize size = YwPreviewImageSize(page.GetWidth(), page.GetHeight(), magnification);
        YDIB image;
        if (!image.Create(size.x, size.y, 24)) {
            std::printf("%d%%: no image\n", magnification);
            return 1;
        }
        YwDrawPreviewPage(&job, &image, RGB(128, 128, 128));  // warm-up
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < pages; i++)
            YwDrawPreviewPage(&job, &image, RGB(128, 128, 128));
        const double perPage = Ms(t0) / pages;
        YMemDC dc(YDCWindow(nullptr));
        HGDIOBJ old = dc.SelectHandle(image.Section());
        YBrush fill(RGB(128, 128, 128));
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < pages; i++)
            dc.FillRect(YRect(0, 0, size.x - 1, size.y - 1), fill);
        GdiFlush();
        const double perFill = Ms(t0) / pages;
        dc.SelectHandle(old);
        char dims[32];
        std::snprintf(dims, sizeof dims, "%dx%d", size.x, size.y);
        std::printf("%-6d %-12s %10.2f %10.3f %8.1f\n", magnification, dims, perPage, perFill,
                    perFill > 0 ? perPage / perFill : 0.0);
    }
    return 0;
}
