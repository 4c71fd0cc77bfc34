// Prints of the fake body on the PDF printer, checked by tests/print_pdf.sh (see
// yprint_pdf_testing.h). Each case is a PdfPrint half and a PdfCheck half.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "gdi/yimagefile.h"
#include "gdi/yprinter.h"
#include "gdi/yrichtext.h"
#include "win/yprintbody_testing.h"
#include "win/yprintjob.h"
#include "yprint_pdf_testing.h"

namespace {

// How near the page rectangle (in 0.01 mm) comes to the paper table's size: a paper the driver
// has exactly differs by its rounding to whole points; B4 is printed on the driver's own JIS
// B4, which is 0.6 x 1.0 mm smaller than the table's.
constexpr int32_t kExactPaper = 20;
constexpr int32_t kDriverB4 = 150;

// Prints pages of the body on the default printer with the paper given; the body's calls
// are checked against the pages the list names.
void PrintOnPdf(uint32_t paper, uint32_t orientation, int32_t pages, const char* list,
                const std::vector<int32_t>& printed, int32_t tolerance = kExactPaper)
{
    const std::string doc = YTestPdfDocName();
    YPrinter printer;
    ASSERT_TRUE(printer.OpenDefault()) << "no default printer";
    ASSERT_TRUE(printer.SetPaper(paper, orientation));
    // The layout follows the paper the driver will really use: the one asked for, in the
    // driver's own sizes (whole points, so A4 is 209.9 mm wide, and its own JIS B4).
    YSize size;
    EXPECT_TRUE(YwPaperSize(paper, 0, &size)) << paper;
    if (orientation == DMORIENT_LANDSCAPE)
        size = YSize(size.y, size.x);
    EXPECT_NEAR(printer.GetPageRect().GetWidth(), size.x * 10, tolerance);
    EXPECT_NEAR(printer.GetPageRect().GetHeight(), size.y * 10, tolerance);

    YTestPrintBody body(pages);
    YPrintJob job;
    job.printer = &printer;
    job.body = &body;
    job.SetDocName(doc.c_str());
    job.pageList.PutCStr(list, false);
    ASSERT_TRUE(job.Prepare());
    ASSERT_TRUE(job.Print());
    EXPECT_EQ(job.status, static_cast<uint32_t>(kYwPrintDone));
    std::vector<std::string> calls = {"prepare"};
    for (int32_t n : printed) {
        calls.push_back("begin " + std::to_string(n));
        calls.push_back("draw11 " + std::to_string(n));
    }
    EXPECT_EQ(body.calls, calls);
    EXPECT_EQ(printer.GetFlags(), YPrinter::kSettingsValid);  // document and DC gone
}

}  // namespace

TEST(PdfPrint, ThreePagesOfA4)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfDocName());
    PrintOnPdf(kYwPaperA4, DMORIENT_PORTRAIT, 3, "", {1, 2, 3});
}

TEST(PdfCheck, ThreePagesOfA4)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfFolder());
    YTestCheckPdf({595, 842, {1, 2, 3}});
}

TEST(PdfPrint, LandscapeA4)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfDocName());
    PrintOnPdf(kYwPaperA4, DMORIENT_LANDSCAPE, 2, "", {1, 2});
}

TEST(PdfCheck, LandscapeA4)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfFolder());
    YTestCheckPdf({842, 595, {1, 2}});
}

TEST(PdfPrint, PageListOfFivePages)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfDocName());
    PrintOnPdf(kYwPaperA4, DMORIENT_PORTRAIT, 5, "1,3,9", {1, 3});
}

TEST(PdfCheck, PageListOfFivePages)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfFolder());
    YTestCheckPdf({595, 842, {1, 3}});
}

// The queue knows B4 by a code of its own (its JIS B4, 256.4 x 363.0 mm): B4 is printed on
// B4, and the layout takes the paper the driver reports, so the frame along the page's edges
// is printed whole.
TEST(PdfPrint, B4PrintsOnB4)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfDocName());
    PrintOnPdf(kYwPaperB4, DMORIENT_PORTRAIT, 1, "", {1}, kDriverB4);
}

TEST(PdfCheck, B4PrintsOnB4)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfFolder());
    YTestCheckPdf({727, 1029, {1}});
}

namespace {

// One long run of a script a row, in 0.01 mm: each drawn from the left margin as the renderer
// measures it on the printer's DC, with a bar a millimetre after its measured end.
constexpr int32_t kRunLeft = 2000;
constexpr int32_t kRunTop = 3000;
constexpr int32_t kRunPitch = 1200;
constexpr int32_t kRunHeight = 400;
constexpr int32_t kRunBarGap = 100;
constexpr int32_t kRunDpi = 300;

struct ScriptRun {
    const char* what;
    const wchar_t* text;
    uint8_t hint;
};

const ScriptRun kRuns[] = {
    {"Japanese", L"\u523A\u7E4D\u306E\u56F3\u6848\u3092\u5370\u5237\u3057\u307E\u3059\u3002\u523A\u7E4D"
                 L"\u306E\u56F3\u6848\u3092\u5370\u5237\u3057\u307E\u3059\u3002\u523A\u7E4D\u306E\u56F3",
     53},
    {"Latin-1", L"Le point de croix \u00E0 l'\u00E9tamine, tr\u00E8s fin et r\u00E9gulier", 32},
    {"Cyrillic", L"\u0412\u044B\u0448\u0438\u0432\u043A\u0430 \u043A\u0440\u0435\u0441\u0442\u043E\u043C "
                 L"\u043F\u043E \u0441\u0445\u0435\u043C\u0435 \u0441 \u043D\u0438\u0442\u043A\u0430\u043C\u0438",
     39},
    {"Korean", L"\uC2ED\uC790\uC218 \uB3C4\uC548\uC744 \uC778\uC1C4\uD569\uB2C8\uB2E4 \uC2ED\uC790\uC218 "
               L"\uB3C4\uC548", 57},
    {"simplified Chinese", L"\u5341\u5B57\u7EE3\u56FE\u6848\u6253\u5370\u5341\u5B57\u7EE3\u56FE\u6848\u6253"
                           L"\u5370\u5341\u5B57\u7EE3\u56FE\u6848\u6253\u5370", 61},
    {"above the first plane", L"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", 32},
};

class RunsBody : public YPrintBody {
public:
    bool PreparePages(YPrinter*, YPrintJob* job) override
    {
        job->pageCount = 1;
        return true;
    }
    bool BeginJob(YDC*, YPrinter*, YPrintJob*) override { return true; }
    bool DrawPage(YDC* dc, YPrinter*, YPrintJob*) override
    {
        YBrush black(RGB(0, 0, 0));
        int32_t base = kRunTop;
        for (const ScriptRun& r : kRuns) {
            YStr text;
            YwStrFromUtf16(text, r.text, r.hint);
            YTextStyle style(dc);
            style.SetHeight(kRunHeight);
            YwMeasureRichText(*dc, text.GetRange(), style);
            const int32_t width = style.extent.width;
            YTextStyle drawn(dc);
            drawn.SetHeight(kRunHeight);
            YwDrawRichText(*dc, kRunLeft, base, text.GetRange(), drawn, true);
            const int32_t bar = kRunLeft + width + kRunBarGap;
            dc->FillRect(YRect(bar, base - kRunHeight - 200, bar + 50, base + 200), black);
            base += kRunPitch;
        }
        return true;
    }
};

}  // namespace

namespace {

void PrintRuns()
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfDocName());
    // A case run under the Japanese system's code page says so: a machine without its locale
    // would quietly print under the Western one.
    if (const char* page = std::getenv("YW_EXPECT_CODE_PAGE")) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(page))) << "the system's code page";
    }
    YPrinter printer;
    ASSERT_TRUE(printer.OpenDefault()) << "no default printer";
    ASSERT_TRUE(printer.SetPaper(kYwPaperA4, DMORIENT_PORTRAIT));
    RunsBody body;
    YPrintJob job;
    job.printer = &printer;
    job.body = &body;
    job.SetDocName(YTestPdfDocName().c_str());
    std::printf("pdf-render-dpi=%d\n", kRunDpi);
    std::fflush(stdout);
    ASSERT_TRUE(job.Prepare());
    ASSERT_TRUE(job.Print());
    EXPECT_EQ(job.status, static_cast<uint32_t>(kYwPrintDone));
}

void CheckRuns()
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfFolder());
    const std::string png = YTestPdfFolder() + "\\hires-1.png";
    YDIB page;
    int32_t status = 0;
    ASSERT_TRUE(YwLoadImageFile(page, YStr(png.c_str()), 0, status)) << png;
    auto px = [](int32_t units) { return static_cast<int32_t>(static_cast<int64_t>(units) * kRunDpi / 2540); };
    auto dark = [&](int32_t x, int32_t y) {
        const COLORREF c = page.GetPixel(x, y);
        return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
    };
    const int32_t gap = px(kRunBarGap);
    const int32_t em = px(kRunHeight);
    int32_t base = kRunTop;
    for (const ScriptRun& r : kRuns) {
        SCOPED_TRACE(r.what);
        // The bar: the rightmost column dark from above the text to below it.
        const int32_t top = px(base - kRunHeight - 150), bottom = px(base + 150);
        int32_t bar = -1;
        for (int32_t x = page.Width() - px(1500); x > px(kRunLeft) && bar < 0; --x) {
            bool whole = true;
            for (int32_t y = top; y <= bottom && whole; ++y)
                whole = dark(x, y);
            if (whole)
                bar = x;
        }
        ASSERT_GT(bar, 0) << "no bar";
        while (bar > 0 && dark(bar - 1, top))
            --bar;
        // The text's last ink left of the bar, in the text's own band.
        int32_t ink = -1;
        for (int32_t x = bar - 1; x > px(kRunLeft) && ink < 0; --x)
            for (int32_t y = px(base - kRunHeight); y <= px(base + kRunHeight / 4) && ink < 0; ++y)
                if (dark(x, y))
                    ink = x;
        ASSERT_GT(ink, 0) << "no text";
        EXPECT_GT(bar - ink, gap / 2) << "the text runs into what follows it";
        EXPECT_LT(bar - ink, gap + em / 3) << "the text ends before its measured end";
        base += kRunPitch;
    }
}

}  // namespace

// On paper a run of every script ends where it was measured (a printer's driver that sets a
// run in advances of its own ends it elsewhere, and what follows it on the line leaves a gap
// or runs into it): the ink of each row ends just before its bar, a millimetre after the
// measured end. On a Western system and on a Japanese one.
TEST(PdfPrint, TextRunsEndWhereMeasured) { PrintRuns(); }
TEST(PdfCheck, TextRunsEndWhereMeasured) { CheckRuns(); }
TEST(PdfPrint, TextRunsEndWhereMeasuredCp932) { PrintRuns(); }
TEST(PdfCheck, TextRunsEndWhereMeasuredCp932) { CheckRuns(); }
