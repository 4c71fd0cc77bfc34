// Prints of the fake body on the PDF printer, checked by tests/print_pdf.sh (see
// yprint_pdf_testing.h). Each case is a PdfPrint half and a PdfCheck half.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/yprinter.h"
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
