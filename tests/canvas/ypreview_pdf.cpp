// Prints through the preview on the PDF printer, checked by tests/print_pdf.sh (see
// yprint_pdf_testing.h).
#include <gtest/gtest.h>

#include <string>

#include "base/ylog.h"
#include "canvas/ypreview.h"
#include "win/yprintbody_testing.h"
#include "yprint_pdf_testing.h"

// "Curent page" on page 2 of 5 prints one page, and it is page 2.
TEST(PdfPrint, CurrentPageTwoOfFive)
{
    YTEST_NEEDS_PDF_SCRIPT(YTestPdfDocName());
    YwSetUILanguage(2);
    YwInitColorScheme(0);
    YTestPrintBody body(5);
    YPreview preview;
    ASSERT_TRUE(preview.SetPrintBody(&body));
    preview.SetLayoutRect(0, 0, 999, 799);
    ASSERT_TRUE(preview.CreateDefault(nullptr, 0));
    ASSERT_TRUE(preview.GetPrinter().IsOpen()) << "no default printer";
    ASSERT_GE(preview.GetSelectedPrinter(), 1);
    preview.ShowPreview();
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
