// Prints through the preview on the PDF printer, checked by tests/print_pdf.sh (see
// yprint_pdf_testing.h).
#include <gtest/gtest.h>

#include <string>

#include "base/ylog.h"
#include "base/yuilang.h"
#include "canvas/ypreview.h"
#include "win/yprintbody_testing.h"
#include "yprint_pdf_testing.h"

namespace {

// The preview of body, 1000 x 800, shown on the default printer (the PDF queue), in English.
void OpenPreview(YPreview& preview, YTestPrintBody& body)
{
    YwSetUILanguage(2);
    YwInitColorScheme(0);
    ASSERT_TRUE(preview.SetPrintBody(&body));
    preview.SetLayoutRect(0, 0, 999, 799);
    ASSERT_TRUE(preview.CreateDefault(nullptr, 0));
    ASSERT_TRUE(preview.GetPrinter().IsOpen()) << "no default printer";
    ASSERT_GE(preview.GetSelectedPrinter(), 1);
    preview.ShowPreview();
}

}  // namespace

// "Curent page" on page 2 of 5 prints one page, and it is page 2.
TEST(PdfPrint, CurrentPageTwoOfFive)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfDocName());
    YTestPrintBody body(5);
    YPreview preview;
    ASSERT_NO_FATAL_FAILURE(OpenPreview(preview, body));
    preview.SelectPaperEntry(3);  // A4 portrait
    preview.GetJob().SetDocName(YTestPdfDocName().c_str());
    preview.SendCommand(&preview, YPreview::kIdPageStep, kYwSbPageForward);
    ASSERT_EQ(preview.GetJob().page, 2);
    preview.SetPrintCurrentPage(true);
    body.calls.clear();
    preview.SendCommand(&preview, YPreview::kIdPrint, 1);
    EXPECT_EQ(preview.GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    EXPECT_EQ(preview.GetStatusText().Length(), 0);
    std::vector<std::string> printed;
    for (const std::string& call : body.calls)
        if (call.rfind("draw11", 0) == 0)
            printed.push_back(call);
    EXPECT_EQ(printed, std::vector<std::string>{"draw11 2"});
    preview.DestroyHandle();
}

TEST(PdfCheck, CurrentPageTwoOfFive)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfFolder());
    YTestCheckPdf({595, 842, {2}});
}

// Every entry of the paper list prints on the paper it names, whatever was chosen before:
// each is chosen after the entry that is its other orientation (or, for the first, after
// A3 landscape), and the PDF's page is that paper with the frame whole along its edges.
namespace {

struct PaperPdfCase {
    int32_t entry;
    int32_t before;
    int32_t widthPt, heightPt;
};

const PaperPdfCase kPaperCases[] = {
    {1, 8, 612, 792}, {2, 1, 792, 612}, {3, 4, 595, 842},   {4, 3, 842, 595},
    // B4 is the queue's JIS B4, 256.4 x 363.0 mm.
    {5, 6, 727, 1029}, {6, 5, 1029, 727}, {7, 8, 842, 1191}, {8, 7, 1191, 842},
};

void PrintPaperEntry(int32_t entry)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfDocName());
    const PaperPdfCase& c = kPaperCases[entry - 1];
    YTestPrintBody body(1);
    YPreview preview;
    ASSERT_NO_FATAL_FAILURE(OpenPreview(preview, body));
    preview.SelectPaperEntry(c.before);
    ASSERT_EQ(preview.GetSelectedPaperEntry(), c.before);
    preview.SelectPaperEntry(c.entry);
    // The PDF queue takes every paper of the list: none is refused.
    ASSERT_EQ(preview.GetSelectedPaperEntry(), c.entry);
    preview.GetJob().SetDocName(YTestPdfDocName().c_str());
    preview.SendCommand(&preview, YPreview::kIdPrint, 1);
    EXPECT_EQ(preview.GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    preview.DestroyHandle();
}

void CheckPaperEntry(int32_t entry)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfFolder());
    const PaperPdfCase& c = kPaperCases[entry - 1];
    YTestCheckPdf({c.widthPt, c.heightPt, {1}});
}

}  // namespace

TEST(PdfPrint, PaperEntry1) { PrintPaperEntry(1); }
TEST(PdfCheck, PaperEntry1) { CheckPaperEntry(1); }
TEST(PdfPrint, PaperEntry2) { PrintPaperEntry(2); }
TEST(PdfCheck, PaperEntry2) { CheckPaperEntry(2); }
TEST(PdfPrint, PaperEntry3) { PrintPaperEntry(3); }
TEST(PdfCheck, PaperEntry3) { CheckPaperEntry(3); }
TEST(PdfPrint, PaperEntry4) { PrintPaperEntry(4); }
TEST(PdfCheck, PaperEntry4) { CheckPaperEntry(4); }
TEST(PdfPrint, PaperEntry5) { PrintPaperEntry(5); }
TEST(PdfCheck, PaperEntry5) { CheckPaperEntry(5); }
TEST(PdfPrint, PaperEntry6) { PrintPaperEntry(6); }
TEST(PdfCheck, PaperEntry6) { CheckPaperEntry(6); }
TEST(PdfPrint, PaperEntry7) { PrintPaperEntry(7); }
TEST(PdfCheck, PaperEntry7) { CheckPaperEntry(7); }
TEST(PdfPrint, PaperEntry8) { PrintPaperEntry(8); }
TEST(PdfCheck, PaperEntry8) { CheckPaperEntry(8); }
