// Printing a large chart: 999 x 714 stitches in 240 colours with Fill, Mark and Mesh on, on
// A4 portrait at 2.6 mm. Times the page preparation, a chart page in the preview's page
// image at 100 % and 200 % (goal: 200 ms or less at 100 %) and the table page; with
// "print" it also prints the first pages on the default printer and gives the time a page.
// Usage: yprintdoz_bench [repeats] [print [pages]]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ylog.h"
#include "base/yuilang.h"
#include "canvas/ypreviewpage.h"
#include "gdi/ydib.h"
#include "gdi/yprinter.h"
#include "viewer/yprintdoz.h"
#include "viewer/yprintdoz_testing.h"
#include "win/yprintjob.h"
#include "ybench.h"

namespace {

// Stitches in runs of a few colours, as a chart's areas are.
void Paint(YTestPrintChart& chart)
{
    // The colour and mark planes hold two by two pixels for each stitch, so half of each extent
    // counts the stitches.
    for (int32_t y = 0; y < chart.colour.Height() / 2; y++) {
        for (int32_t x = 0; x < chart.colour.Width() / 2; x++) {
            // One index covers a block 7 stitches wide and 5 high. The remainder plus 1 keeps it
            // within 1 to 227, so index 0 is not written: stitch (7, 5) gives 31 + 17 = 48, hence
            // index 49.
            const int32_t index = ((x / 7) * 31 + (y / 5) * 17) % 227 + 1;
            const COLORREF c = RGB((index * 53) & 255, (index * 97) & 255, (index * 151) & 255);
            // The low bit of d picks the column and the high bit the row, so 0 to 3 fill all four
            // pixels of the stitch with one value.
            for (int32_t d = 0; d < 4; d++) {
                chart.colour.SetPixelValue(2 * x + (d & 1), 2 * y + (d >> 1), c);
                chart.marks.SetPixelValue(2 * x + (d & 1), 2 * y + (d >> 1), static_cast<uint32_t>(index));
            }
        }
    }
    // The same colour formula as for the pixels, so that each entry's colour agrees with the
    // stitches that carry its index.
    for (int32_t i = 1; i <= 227; i++) {
        YStitch_MarkTableEntry* e = chart.markTable.Entry(i);
        e->colour = RGB((i * 53) & 255, (i * 97) & 255, (i * 151) & 255);
        // Entries 1 to 93 take the printable codes 34 to 126; from 94 on the codes start at 0x2024
        // and stay within 0x2021 to 0x207B, under the other tag.
        e->markCode = static_cast<uint32_t>(i < 94 ? 33 + i : 0x2020 + (i % 91) + 1);
        e->markTag = static_cast<uint8_t>(i < 94 ? kYwTagBasic : kYwTagMark);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so at least one timing is taken and
    // no division by zero follows.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bool print = argc > 2 && std::strcmp(argv[2], "print") == 0;
    const int printPages = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    YwSetUILanguage(2);
    YTestPrintChart chart(999, 714, 240);
    Paint(chart);
    chart.chart.colourCount = 240;
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    body.SetOptions(kYwPrintFill | kYwPrintMarks | kYwPrintMesh);
    // The hook does nothing, so it adds no work of its own to the timings.
    body.SetPumpHook([]() {});

    YPrinter printer;
    printer.SetPaper(kYwPaperA4, DMORIENT_PORTRAIT);
    printer.UpdateLayout();
    YPrintJob job;
    job.printer = &printer;
    job.body = &body;

    // The least of the repeats is kept, since other activity on the machine can only lengthen a
    // run; the start value is far above any real time.
    double prepare = 1e9;
    for (int i = 0; i < repeats; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        job.Prepare();
        prepare = std::min(prepare, Ms(t0));
    }
    std::printf("chart 999 x 714, 240 colours, A4 portrait: %d pages (%d x %d chart pages, table page %d)\n",
                job.pageCount, job.pagesAcross, job.pagesDown, body.GetPages().tablePage);
    std::printf("%-34s %10.2f ms\n", "PreparePages", prepare);

    // Built after Prepare because the table page's number comes from its result. The first and
    // third cases differ in the marks alone, so their difference is what the marks cost.
    const struct {
        const char* name;
        int32_t page;
        int32_t magnification;
        uint16_t options;
    } cases[] = {{"chart page 1 at 100 %", 1, 100, kYwPrintFill | kYwPrintMarks | kYwPrintMesh},
                 {"chart page 1 at 200 %", 1, 200, kYwPrintFill | kYwPrintMarks | kYwPrintMesh},
                 {"  the same without marks at 100 %", 1, 100, kYwPrintFill | kYwPrintMesh},
                 {"table page at 100 %", body.GetPages().tablePage, 100, kYwPrintFill | kYwPrintMarks | kYwPrintMesh}};
    for (const auto& c : cases) {
        // The options change without another Prepare, so the page numbers found above stay in use.
        // The last case sets all three options again, which is what the print below then draws
        // with.
        body.SetOptions(c.options);
        const YRect page = printer.GetPageRect();
        const YSize size = YwPreviewImageSize(page.GetWidth(), page.GetHeight(), c.magnification);
        // Each case needs an image of its own, as the size follows the magnification; creating it
        // stays outside the timing.
        YDIB image;
        if (!image.Create(size.x, size.y, 24)) {
            std::printf("no page image\n");
            return 1;
        }
        job.magnification = c.magnification;
        job.page = c.page;
        double best = 1e9;
        for (int i = 0; i < repeats; i++) {
            const auto t0 = std::chrono::steady_clock::now();
            YwDrawPreviewPage(&job, &image, RGB(128, 128, 128));
            best = std::min(best, Ms(t0));
        }
        std::printf("%-34s %10.2f ms\n", c.name, best);
    }

    if (print) {
        // The print has its own printer and job, and shares only the body and its chart with the
        // preview cases.
        YPrinter real;
        if (!real.OpenDefault()) {
            std::printf("no default printer\n");
            return 1;
        }
        real.SetPaper(kYwPaperA4, DMORIENT_PORTRAIT);
        real.ApplyDevMode();
        YPrintJob printJob;
        printJob.printer = &real;
        printJob.body = &body;
        printJob.SetDocName("yprintdoz-bench");
        printJob.Prepare();
        YStr list;
        for (int32_t n = 1; n <= printPages; n++) {
            char number[16];
            // Only the first number goes without a comma: 3 pages give "1,2,3".
            std::snprintf(number, sizeof number, n > 1 ? ",%d" : "%d", n);
            list.PutCStr(number, true);
        }
        printJob.pageList = list;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = printJob.Print();
        const double total = Ms(t0);
        std::printf("%-34s %10.2f ms a page (%d pages, %s)\n", "printed to the default printer", total / printPages,
                    printPages, ok ? "done" : "failed");
    }
    return 0;
}
