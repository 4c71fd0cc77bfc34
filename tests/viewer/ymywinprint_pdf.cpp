// Catalogue charts opened in the running viewer and printed whole from its own preview
// (the print command) on the PDF printer, checked by tests/print_pdf.sh: the PDF has the
// preview's page count on A4 portrait and the chart's texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/yviewer_testing.h"

namespace {

struct ViewerPdfCase {
    const wchar_t* chart;
    const char* ini;  // the user's settings before the start
    std::vector<std::string> texts;
};

const ViewerPdfCase kViewerSample = {L"sample-strawberry", "",
    {"Strawberry", "Cross Stitch", "Tavlin Viewer", "Cloth's Color:"}};
const ViewerPdfCase kViewerBeads = {L"sample-heart-beads", "[Print]\r\nBeadsTable=1\r\n",
    {"Heart", "Beads Procedure", "Beads"}};

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The viewer started on the chart with its preview open on A4 portrait; null when not.
YPreviewDOZ* OpenPreview(YTestViewer& viewer, const YTestTempDir& dir, const ViewerPdfCase& c)
{
    if (!viewer.UseDataFile(YTestViewer::kDataNormal) || !viewer.WriteUserIni(c.ini))
        return nullptr;
    viewer.SetArgs(L"-L:eng");
    if (!viewer.Start())
        return nullptr;
    std::string bytes, error;
    if (!YChartFileBytes(YTestChart(c.chart), bytes, error))
        return nullptr;
    const std::wstring path = dir / (std::wstring(c.chart) + L".doz");
    if (!YTestWriteFile(path, bytes) || !viewer.Window()->LoadChart(YTestStr(path)) ||
        !viewer.MenuCommand(kYwCmdPrint))
        return nullptr;
    YPreviewDOZ* preview = viewer.Window()->GetPreview();
    if (preview) {
        preview->SelectPaperEntry(3);
        preview->Rebuild();
    }
    return preview;
}

void PrintViewerCase(const ViewerPdfCase& c)
{
    const std::string doc = Env("YW_PDF_DOC");
    if (doc.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YTestViewer viewer;
    YTestTempDir dir;
    YPreviewDOZ* preview = OpenPreview(viewer, dir, c);
    ASSERT_NE(nullptr, preview);
    ASSERT_TRUE(preview->GetPrinter().IsOpen()) << "no default printer";
    preview->GetJob().SetDocName(doc.c_str());
    preview->SendCommand(preview, YPreview::kIdPrint, 1);
    EXPECT_EQ(preview->GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    preview->SendCommand(preview, YPreview::kIdBack, 1);
    viewer.Pump();
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}

void CheckViewerCase(const ViewerPdfCase& c)
{
    const std::string dir = Env("YW_PDF_DIR");
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    // The pages the same preview lays out.
    YTestViewer viewer;
    YTestTempDir charts;
    YPreviewDOZ* preview = OpenPreview(viewer, charts, c);
    ASSERT_NE(nullptr, preview);
    const int32_t pages = preview->GetJob().pageCount;

    std::ifstream infoFile(dir + "\\info.txt");
    std::stringstream info;
    info << infoFile.rdbuf();
    const std::string infoText = info.str();
    int count = -1;
    double w = 0, h = 0;
    const size_t p = infoText.find("Pages:");
    const size_t s = infoText.find("Page size:");
    ASSERT_TRUE(p != std::string::npos && s != std::string::npos) << infoText;
    std::sscanf(infoText.c_str() + p, "Pages: %d", &count);
    std::sscanf(infoText.c_str() + s, "Page size: %lf x %lf", &w, &h);
    EXPECT_EQ(pages, count) << infoText;
    EXPECT_NEAR(595, w, 1.0);
    EXPECT_NEAR(842, h, 1.0);

    std::ifstream textFile(dir + "\\text.txt");
    std::stringstream text;
    text << textFile.rdbuf();
    for (const std::string& t : c.texts)
        EXPECT_NE(text.str().find(t), std::string::npos) << "no \"" << t << "\" in the PDF's text";
}

}  // namespace

TEST(PdfPrint, ViewerSample) { PrintViewerCase(kViewerSample); }
TEST(PdfCheck, ViewerSample) { CheckViewerCase(kViewerSample); }
TEST(PdfPrint, ViewerBeads) { PrintViewerCase(kViewerBeads); }
TEST(PdfCheck, ViewerBeads) { CheckViewerCase(kViewerBeads); }
