// What a colour-table page of its own costs the printer: 48 rows whose marks take turns over
// six faces, row by row (Latin, Japanese, Korean, traditional and simplified Chinese, the
// Symbol charset: "mixed"), against the same page whose marks all share one face ("one-face",
// the yardstick: the table as cheap as it can be). The page is drawn on the default printer's
// own DC, as a print draws it, with the driver's output going to a file: the figures are the
// time of drawing and ending the page, the bytes the driver wrote and the faces it sent.
// Usage: yprintdoztable_bench mixed|one-face OUTPUT-FILE [eng|jpn]
// (OUTPUT-FILE a Windows path, e.g. Z:\tmp\t.ps; the interface English unless jpn)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/yuilang.h"
#include "gdi/ydc.h"
#include "viewer/yprintdoz.h"
#include "viewer/yprintdoz_testing.h"
#include "ybench.h"
#include "ybenchprinter.h"

namespace {

constexpr int32_t kRows = 48;

// Mark k of a row: in face k % 6, or all in the Latin face.
YChar RowMark(int32_t k, bool mixed)
{
    static const struct {
        uint8_t tag;
        uint32_t first;
    } faces[] = {{kYwTagBasic, 'A'}, {53, 0x82A0}, {57, 0xB0A1}, {59, 0xA440}, {61, 0xB0A1}, {98, 'a'}};
    if (!mixed)
        return YChar(static_cast<uint32_t>('A' + k % 26), kYwTagBasic);
    return YChar(faces[k % 6].first + static_cast<uint32_t>(k / 6), faces[k % 6].tag);
}

// The fonts the driver's PostScript defines: each face as often as it was sent (the driver
// keeps a couple at a time and sends a face again that it dropped).
int32_t FontsSent(const char* windowsPath)
{
    std::ifstream file(windowsPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string ps = text.str();
    const std::string name = "/FontName /";
    int32_t n = 0;
    for (size_t at = ps.find(name); at != std::string::npos; at = ps.find(name, at + name.size()))
        ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool known = argc >= 3 && (std::strcmp(argv[1], "mixed") == 0 || std::strcmp(argv[1], "one-face") == 0);
    if (!known) {
        std::printf("usage: yprintdoztable_bench mixed|one-face OUTPUT-FILE [eng|jpn]\n");
        return 2;
    }
    const bool mixed = std::strcmp(argv[1], "mixed") == 0;
    const bool japanese = argc > 3 && std::strcmp(argv[3], "jpn") == 0;
    YwSetUILanguage(japanese ? 1 : 2);

    YTestPrintChart chart(8, 6, kRows);
    for (int32_t k = 0; k < kRows; k++)
        chart.table[static_cast<size_t>(k) + 1].mark = RowMark(k, mixed);
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    body.SetOptions(kYTestPrintDefault | kYwPrintSeparateTable);
    body.SetPumpHook([]() {});

    YBenchPrintFile print(argv[2]);
    if (!print.Ready())
        return 1;
    body.PrepareFor(print.Printer().GetPageRect(), print.Printer().GetPrintableRect());
    const int32_t n = body.GetPages().tablePage;
    const int32_t dpi = print.Dpi();
    const auto t0 = std::chrono::steady_clock::now();
    body.DrawPageOn(print.Dc(), n);
    print.EndPage();
    const double ms = Ms(t0);
    const long long bytes = print.Finish();
    std::printf("%-8s %s table page %d (%d rows) at %d dpi: %8.0f ms to draw and end, %11lld bytes from the driver, "
                "%3d fonts sent\n",
                argv[1], japanese ? "jpn" : "eng", n, kRows, dpi, ms, bytes, FontsSent(argv[2]));
    return 0;
}
