// What one printed page costs the printer: a chart page whose marks mix a Japanese, a Korean
// and a Latin face cell by cell ("marks"), and the finished-image page of a 999 x 714 chart
// ("finished"). The page is drawn on the default printer's own DC, as a print draws it, with
// the driver's output going to a file: the figures are the time of drawing and ending the
// page, the bytes the driver wrote, and the process's peak memory (run each case in a
// process of its own, since the peak only grows).
// The "-before" cases draw the same on the same DC as the page drew it before: the marks
// cell by cell in row order, each in its cell's colour, and the picture stretched whole in
// one call.
// Usage: yprintdozpage_bench marks|marks-before|finished|finished-before OUTPUT-FILE [SIDE]
// (OUTPUT-FILE a Windows path, e.g. Z:\tmp\p.ps; SIDE the marks chart's stitches each way,
// 120 unless given)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "base/ylog.h"
#include "base/yuilang.h"
#include "gdi/ydc.h"
#include "gdi/ydib.h"
#include "viewer/yprintdoz.h"
#include "viewer/yprintdoz_testing.h"
#include "viewer/ystitchdraw.h"
#include "ybench.h"
#include "ybenchprinter.h"

namespace {

double PeakMb()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1.0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// Marks of three faces side by side: a Japanese kana, a Korean syllable and a Latin letter
// in turn along every row, each in a colour of its own.
void MixedMarks(YTestPrintChart& chart)
{
    for (int32_t i = 1; i <= 39; i++) {
        YStitch_MarkTableEntry* e = chart.markTable.Entry(i);
        e->colour = RGB((i * 53) & 255, (i * 97) & 255, (i * 151) & 255);
        switch (i % 3) {
        case 1:
            e->markCode = static_cast<uint32_t>(0x82A0 + i);  // Shift-JIS hiragana
            e->markTag = 53;
            break;
        case 2:
            e->markCode = static_cast<uint32_t>(0xB0A1 + i);  // KS X 1001 hangul
            e->markTag = 57;
            break;
        default:
            e->markCode = static_cast<uint32_t>('A' + i % 26);
            e->markTag = kYwTagBasic;
            break;
        }
    }
    for (int32_t y = 0; y < chart.colour.Height() / 2; y++)
        for (int32_t x = 0; x < chart.colour.Width() / 2; x++) {
            const int32_t i = (x + 4 * y) % 39 + 1;
            for (int32_t d = 0; d < 4; d++) {
                chart.colour.SetPixelValue(2 * x + (d & 1), 2 * y + (d >> 1), chart.markTable.Entry(i)->colour);
                chart.marks.SetPixelValue(2 * x + (d & 1), 2 * y + (d >> 1), static_cast<uint32_t>(i));
            }
        }
}

// A real view's picture: soft areas of colour with thread-like stripes.
void PaintFinished(YDIB& image)
{
    for (int32_t y = 0; y < image.Height(); y++)
        for (int32_t x = 0; x < image.Width(); x++) {
            const int32_t cell = (x / 16) * 7 + (y / 16) * 13;
            const int32_t shade = ((x + y) & 7) * 6;
            image.SetPixelValue(x, y, RGB((cell * 53 + shade) & 255, (cell * 97 + shade) & 255, (cell * 151) & 255));
        }
}

// The marks of the chart page as the page set them before: cell by cell along the rows.
void MarksCellByCell(YDC& dc, YTestPrintChart& chart, const YPrintDOZPages& p, const YRect& page)
{
    const int32_t x1 = p.columnCuts[1] - 1;
    const int32_t y1 = p.rowCuts[1] - 1;
    const int32_t uw = p.unitWidth, uh = p.unitHeight;
    const int32_t left = (page.GetWidth() - (x1 + 1) * uw) / 2 + page.left;
    const int32_t top = 3700 + 200;  // no author
    std::map<std::tuple<uint32_t, uint8_t, int32_t, int32_t>, YMarkFit> fits;
    for (int32_t sy = 0; sy <= y1; sy += 2)
        for (int32_t sx = 0; sx <= x1; sx += 2) {
            const uint32_t index = chart.marks.GetPixelValue(sx, sy);
            YChar mark;
            uint32_t textColour = 0;
            chart.markTable.GetMark(static_cast<int32_t>(index), chart.colour.GetPixel(sx, sy), mark, textColour);
            dc.SetTextColor(RGB(0, 0, 0));
            const YRect cell(left + sx * uw, top + sy * uh, left + (sx + 2) * uw - 1, top + (sy + 2) * uh - 1);
            const int32_t dx = std::max(1, cell.GetWidth() / 10), dy = std::max(1, cell.GetHeight() / 10);
            const YRect box(cell.left + dx, cell.top + dy, cell.right - dx, cell.bottom - dy);
            // Each mark measured once a box size, as the page did.
            const auto key = std::make_tuple(mark.code, mark.tag, box.GetWidth(), box.GetHeight());
            auto found = fits.find(key);
            if (found == fits.end())
                found = fits.emplace(key, YwFitMarkText(dc, mark, box.GetWidth(), box.GetHeight())).first;
            YwDrawMark(dc, mark, box, &found->second);
        }
}

// The picture where the finished-image page puts it, stretched whole.
void PictureWhole(YDC& dc, YDIB& image, const YRect& page, const YRect& printable)
{
    const int32_t top = 3700 + 200;
    const double iw = image.Width(), ih = image.Height();
    double h = printable.GetHeight() - top - 2500.0;
    double w = h * iw / ih;
    if (w > printable.GetWidth() - 1600) {
        w = printable.GetWidth() - 1600;
        h = w * ih / iw;
    }
    const int32_t dw = static_cast<int32_t>(w + 0.5), dh = static_cast<int32_t>(h + 0.5);
    const int32_t left = (page.GetWidth() - dw) / 2 + page.left;
    dc.StretchDrawDIB(YRect(left, top, left + dw - 1, top + dh - 1), image, YRect(0, 0, image.Width() - 1, image.Height() - 1));
}

}  // namespace

int main(int argc, char** argv)
{
    const char* modes[] = {"marks", "marks-before", "finished", "finished-before"};
    int mode = -1;
    for (int i = 0; i < 4 && argc >= 3; i++)
        if (std::strcmp(argv[1], modes[i]) == 0)
            mode = i;
    if (mode < 0) {
        std::printf("usage: yprintdozpage_bench marks|marks-before|finished|finished-before OUTPUT-FILE\n");
        return 2;
    }
    const bool finished = mode >= 2;
    const bool before = mode % 2 == 1;
    YwSetUILanguage(2);

    // The chart and, for the finished image, its picture at the print's magnification (4 a
    // unit for a chart this large), made before the print as the viewer makes it.
    const int32_t side = argc > 3 ? std::max(2, std::min(400, std::atoi(argv[3]))) : 120;
    YTestPrintChart chart(finished ? 999 : side, finished ? 714 : side, 3);
    YDIB picture;
    if (finished) {
        if (!picture.Create(999 * 2 * 2, 714 * 2 * 2, 24)) {
            std::printf("no finished image\n");
            return 1;
        }
        PaintFinished(picture);
        chart.chart.finishedImage = &picture;
    } else {
        MixedMarks(chart);
    }
    const double startPeak = PeakMb();

    YPrintDOZ body;
    body.SetChart(&chart.chart);
    body.SetOptions(finished ? static_cast<uint16_t>(kYwPrintFinishedImage)
                             : static_cast<uint16_t>(kYwPrintMarks));
    body.SetPumpHook([]() {});

    YBenchPrintFile print(argv[2]);
    if (!print.Ready())
        return 1;
    YPrinter& printer = print.Printer();
    body.PrepareFor(printer.GetPageRect(), printer.GetPrintableRect());
    YDC& dc = print.Dc();
    const int32_t dpi = print.Dpi();
    const int32_t n = finished ? body.GetPages().finishedImagePage : body.GetPages().firstChartPage;
    const auto t0 = std::chrono::steady_clock::now();
    if (!before) {
        body.DrawPageOn(dc, n);
    } else if (finished) {
        PictureWhole(dc, picture, printer.GetPageRect(), printer.GetPrintableRect());
    } else {
        MarksCellByCell(dc, chart, body.GetPages(), printer.GetPageRect());
    }
    print.EndPage();
    const double ms = Ms(t0);
    const long long bytes = print.Finish();

    std::printf("%-16s page %d at %d dpi: %8.0f ms to draw and end, %11lld bytes from the driver, peak memory "
                "%7.1f MB (%.1f MB before the page)\n",
                argv[1], n, dpi, ms, bytes, PeakMb(), startPeak);
    return 0;
}
