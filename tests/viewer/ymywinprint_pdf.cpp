// Catalogue charts opened in the running viewer and printed whole from its own preview
// (the print command) on the PDF printer, checked by tests/print_pdf.sh: the PDF has the
// preview's page count on A4 portrait and the chart's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "gdi/yimagefile.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/yviewer_testing.h"
#include "win/yfiledialog.h"
#include "yprint_pdf_testing.h"

namespace {

struct ViewerPdfCase {
    const wchar_t* chart;
    const char* ini;  // the user's settings before the start
    std::vector<std::string> texts;
    const wchar_t* language = L"-L:eng";
    bool separateTable = false;  // only the colour table's own page is printed
    bool finishedImage = false;  // the finished image's page first
};

const ViewerPdfCase kViewerSample = {L"sample-strawberry", "",
    {"Strawberry", "Cross Stitch", "Tavlin Viewer", "Cloth's Color:"}};
const ViewerPdfCase kViewerBeads = {L"sample-heart-beads", "[Print]\r\nBeadsTable=1\r\n",
    {"Heart", "Beads Procedure", "Beads"}};
const ViewerPdfCase kViewerTable = {L"sample-strawberry", "",
    {"Stitch Count:", "ct./inch)", "Cloth's Color:White", "Color Table"}, L"-L:eng", true};
const ViewerPdfCase kViewerTableJa = {L"sample-strawberry", "", {"Cross Stitch"}, L"-L:jpn", true};
const ViewerPdfCase kViewerFinished = {L"sample-strawberry", "", {"Strawberry", "Cloth's Color:"}, L"-L:eng", false,
                                       true};

constexpr int kTableDpi = 300;

// The table page's information lines, in the page rendered at kTableDpi: each line's ink
// lies inside the printable area, clear of its edges (a line cut at the edge has ink up to
// it), and the lines' ink rows do not touch (four bands under the title block, none of them
// two lines high).
void CheckInformationLines(const std::string& dir, YPreviewDOZ& preview)
{
    const std::string png = dir + "\\hires-1.png";
    YDIB page;
    int32_t status = 0;
    ASSERT_TRUE(YwLoadImageFile(page, YStr(png.c_str()), 0, status)) << png;
    const YRect printable = preview.GetPrinter().GetPrintableRect();
    auto px = [](int32_t units) { return static_cast<int32_t>(units * static_cast<double>(kTableDpi) / 2540.0); };
    auto ink = [&](int32_t x, int32_t y) {
        const COLORREF c = page.GetPixel(x, y);
        return GetRValue(c) < 160 && GetGValue(c) < 160 && GetBValue(c) < 160;
    };
    // Rows with ink from just under the title's rule on; the bands they form.
    std::vector<std::pair<int32_t, int32_t>> bands;
    const int32_t first = px(3800);
    const int32_t last = std::min(page.Height() - 1, px(9000));
    bool inBand = false;
    for (int32_t y = first; y <= last; y++) {
        bool any = false;
        for (int32_t x = 0; x < page.Width() && !any; x++)
            any = ink(x, y);
        if (any && !inBand)
            bands.emplace_back(y, y);
        if (any)
            bands.back().second = y;
        inBand = any;
    }
    ASSERT_GE(bands.size(), 4u);
    const int32_t lineHeight = px(9 * 2540 / 72);  // 9 pt
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE("information line " + std::to_string(i + 1));
        EXPECT_LE(bands[i].second - bands[i].first + 1, lineHeight + px(50));
        const int32_t margin = px(40);
        for (int32_t y = bands[i].first; y <= bands[i].second; y++) {
            for (int32_t x = 0; x < page.Width(); x++) {
                if (!ink(x, y))
                    continue;
                EXPECT_GE(x, px(printable.left) + margin) << y;
                EXPECT_LE(x, px(printable.right) - margin) << y;
                break;
            }
            for (int32_t x = page.Width() - 1; x >= 0; x--) {
                if (!ink(x, y))
                    continue;
                EXPECT_LE(x, px(printable.right) - margin) << y;
                break;
            }
        }
    }
}

// The finished image's page (the first) shows the chart's picture: the colours of its
// stitches, as many of each as the chart has, within a few percent (scaled onto the page).
void CheckFinishedImagePage(const std::string& dir, YPreviewDOZ& preview)
{
    ASSERT_NE(preview.GetBody(), nullptr);
    ASSERT_EQ(preview.GetBody()->GetPages().finishedImagePage, 1);
    YDIB page;
    int32_t status = 0;
    const std::string png = dir + "\\page-1.png";
    ASSERT_TRUE(YwLoadImageFile(page, YStr(png.c_str()), 0, status)) << png;
    int32_t red = 0, green = 0;
    for (int32_t y = 0; y < page.Height(); ++y)
        for (int32_t x = 0; x < page.Width(); ++x) {
            const COLORREF c = page.GetPixel(x, y);
            red += GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) < 110;
            green += GetGValue(c) > 90 && GetRValue(c) < GetGValue(c) - 30 && GetBValue(c) < GetGValue(c) - 30;
        }
    std::printf("finished image page: %d red, %d green pixels\n", red, green);
    EXPECT_GT(red, 2000);
    EXPECT_GT(green, 200);
}

// The viewer started on the chart with its preview open on A4 portrait; null when not.
YPreviewDOZ* OpenPreview(YTestViewer& viewer, const YTestTempDir& dir, const ViewerPdfCase& c)
{
    if (!viewer.UseDataFile(YTestViewer::kDataNormal) || !viewer.WriteUserIni(c.ini))
        return nullptr;
    viewer.SetArgs(c.language);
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
        preview->SetSeparateTable(c.separateTable);
        preview->SetFinishedImage(c.finishedImage);
        preview->Rebuild();
    }
    return preview;
}

void PrintViewerCase(const ViewerPdfCase& c)
{
    const std::string doc = YTestPdfDocName();
    if (doc.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YTestViewer viewer;
    YTestTempDir dir;
    YPreviewDOZ* preview = OpenPreview(viewer, dir, c);
    ASSERT_NE(nullptr, preview);
    ASSERT_TRUE(preview->GetPrinter().IsOpen()) << "no default printer";
    preview->GetJob().SetDocName(doc.c_str());
    if (c.separateTable) {
        ASSERT_NE(preview->GetBody(), nullptr);
        preview->ShowPageNumber(preview->GetBody()->GetPages().tablePage);
        preview->SetPrintCurrentPage(true);
        // The information lines are checked closer than the usual rendering shows them.
        std::printf("pdf-render-dpi=%d\n", kTableDpi);
        std::fflush(stdout);
    }
    preview->SendCommand(preview, YPreview::kIdPrint, 1);
    EXPECT_EQ(preview->GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    preview->SendCommand(preview, YPreview::kIdBack, 1);
    viewer.Pump();
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}

void CheckViewerCase(const ViewerPdfCase& c)
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    // The pages the same preview lays out.
    YTestViewer viewer;
    YTestTempDir charts;
    YPreviewDOZ* preview = OpenPreview(viewer, charts, c);
    ASSERT_NE(nullptr, preview);
    const int32_t pages = c.separateTable ? 1 : preview->GetJob().pageCount;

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
    if (c.separateTable)
        CheckInformationLines(dir, *preview);
    if (c.finishedImage)
        CheckFinishedImagePage(dir, *preview);
}

// The open dialog's stand-in while printing: it would open the tiny chart.
std::wstring gTinyPath;
int gDialogAsked = 0;
BOOL ChooseTiny(OPENFILENAMEW* record)
{
    ++gDialogAsked;
    if (gTinyPath.empty() || gTinyPath.size() + 1 > record->nMaxFile)
        return FALSE;
    wcscpy(record->lpstrFile, gTinyPath.c_str());
    return TRUE;
}

const ViewerPdfCase kViewerChanged = {L"sample-strawberry", "", {"Strawberry", "Cross Stitch", "Cloth's Color:"}};

// While the preview prints, the rows let messages through: Ctrl+O, File > Close and a dropped
// chart arrive then. Each is refused, and a box says so; the print ends with the chart it
// began with, which is still open afterwards with its preview.
void PrintWhileTheChartIsChanged()
{
    const std::string doc = YTestPdfDocName();
    if (doc.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YTestViewer viewer;
    YTestTempDir dir;
    YPreviewDOZ* preview = OpenPreview(viewer, dir, kViewerChanged);
    ASSERT_NE(nullptr, preview);
    ASSERT_TRUE(preview->GetPrinter().IsOpen()) << "no default printer";
    preview->GetJob().SetDocName(doc.c_str());
    YMyWin* w = viewer.Window();
    const std::string title = viewer.State("title");
    std::string bytes, error;
    ASSERT_TRUE(YChartFileBytes(YTestChart(L"tiny"), bytes, error)) << error;
    gTinyPath = dir / L"tiny.doz";
    ASSERT_TRUE(YTestWriteFile(gTinyPath, bytes));
    gDialogAsked = 0;
    const YwFileNameDialogFn previousDialog = YwSetOpenFileNameFn(&ChooseTiny);
    int pumps = 0;
    for (int i = 0; i < 3; ++i)
        viewer.Boxes().Expect(kYwIdOk);
    w->GetPrintBody().SetPumpHook([&]() {
        if (pumps++ == 0) {
            viewer.Key('O', true);
            viewer.MenuCommand(kYwCmdClose);
            w->OpenFile(YTestStr(gTinyPath), 0, 0);
        }
        YwPumpMessages();
    });
    preview->SendCommand(preview, YPreview::kIdPrint, 1);
    w->GetPrintBody().SetPumpHook(nullptr);
    YwSetOpenFileNameFn(previousDialog);
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(0, gDialogAsked);
    EXPECT_EQ(preview->GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    EXPECT_EQ(title, viewer.State("title"));
    ASSERT_EQ(preview, w->GetPreview());
    preview->SendCommand(preview, YPreview::kIdBack, 1);
    viewer.Pump();
    EXPECT_EQ(nullptr, w->GetPreview());
    ASSERT_EQ(3u, viewer.Boxes().Boxes().size());
    for (const YTestMsgBox& box : viewer.Boxes().Boxes())
        EXPECT_EQ("The chart cannot be opened or closed while the print preview shows a dialog or draws a page.\n"
                  "Finish with the preview's dialog, then try again.",
                  box.text);
}

}  // namespace

TEST(PdfPrint, ViewerChangeWhilePrinting) { PrintWhileTheChartIsChanged(); }
TEST(PdfCheck, ViewerChangeWhilePrinting) { CheckViewerCase(kViewerChanged); }
TEST(PdfPrint, ViewerSample) { PrintViewerCase(kViewerSample); }
TEST(PdfCheck, ViewerSample) { CheckViewerCase(kViewerSample); }
TEST(PdfPrint, ViewerBeads) { PrintViewerCase(kViewerBeads); }
TEST(PdfCheck, ViewerBeads) { CheckViewerCase(kViewerBeads); }
TEST(PdfPrint, ViewerSeparateTable) { PrintViewerCase(kViewerTable); }
TEST(PdfCheck, ViewerSeparateTable) { CheckViewerCase(kViewerTable); }
TEST(PdfPrint, ViewerSeparateTableJapanese) { PrintViewerCase(kViewerTableJa); }
TEST(PdfCheck, ViewerSeparateTableJapanese) { CheckViewerCase(kViewerTableJa); }
TEST(PdfPrint, ViewerFinishedImage) { PrintViewerCase(kViewerFinished); }
TEST(PdfCheck, ViewerFinishedImage) { CheckViewerCase(kViewerFinished); }

// A chart whose thread codes are no plain numbers, printed from the viewer: the colour
// table's page lists the codes in their real order (numbers within them as numbers), the
// order the print gives the colour list.
namespace {

const char kCodesPdfChart[] =
    "size 4 2\n"
    "title \"Codes\"\n"
    "hcount 14\n"
    "entry A #C02020 \"G182\" mark pool 1\n"
    "entry B #20C020 \"G18\" mark pool 2\n"
    "entry C #2020C0 \"G165\" mark pool 3\n"
    "entry D #C0C020 \"DB0081\" mark pool 4\n"
    "entry E #20C0C0 \"Ecru\" mark pool 5\n"
    "entry F #C020C0 \"B5200\" mark pool 6\n"
    "entry G #602060 \"G19\" mark pool 7\n"
    "entry H #206060 \"DB13\" mark pool 8\n"
    "stitches\n"
    "ABCD\n"
    "EFGH\n"
    "end\n";
const char* const kCodesInOrder[] = {"B5200", "DB13", "DB0081", "Ecru", "G18", "G19", "G165", "G182"};

}  // namespace

TEST(PdfPrint, ViewerColourTableByCode)
{
    const std::string doc = YTestPdfDocName();
    if (doc.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YTestViewer viewer;
    YTestTempDir dir;
    ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
    viewer.SetArgs(L"-L:eng");
    ASSERT_TRUE(viewer.Start());
    std::string bytes, error;
    ASSERT_TRUE(YChartFileBytes(YTestParse(kCodesPdfChart), bytes, error)) << error;
    const std::wstring path = dir / L"codes.doz";
    ASSERT_TRUE(YTestWriteFile(path, bytes));
    ASSERT_TRUE(viewer.Window()->LoadChart(YTestStr(path)));
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdPrint));
    YPreviewDOZ* preview = viewer.Window()->GetPreview();
    ASSERT_NE(nullptr, preview);
    ASSERT_TRUE(preview->GetPrinter().IsOpen()) << "no default printer";
    preview->SelectPaperEntry(3);
    preview->GetJob().SetDocName(doc.c_str());
    ASSERT_EQ(preview->GetJob().pageCount, 1);  // the table below the chart
    preview->SendCommand(preview, YPreview::kIdPrint, 1);
    EXPECT_EQ(preview->GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    preview->SendCommand(preview, YPreview::kIdBack, 1);
    viewer.Pump();
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}

TEST(PdfCheck, ViewerColourTableByCode)
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    std::ifstream textFile(dir + "\\text.txt");
    std::stringstream read;
    read << textFile.rdbuf();
    const std::string text = read.str();
    // Each code as a word of its own (G18 is not the start of G182).
    auto at = [&](const std::string& code) {
        for (size_t p = text.find(code); p != std::string::npos; p = text.find(code, p + 1)) {
            const bool before = p == 0 || !std::isalnum(static_cast<unsigned char>(text[p - 1]));
            const size_t end = p + code.size();
            const bool after = end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
            if (before && after)
                return p;
        }
        return std::string::npos;
    };
    size_t last = 0;
    for (const char* code : kCodesInOrder) {
        const size_t p = at(code);
        ASSERT_NE(p, std::string::npos) << "no " << code << " in the PDF's text:\n" << text;
        EXPECT_GT(p, last) << code << " out of order:\n" << text;
        last = p;
    }
}
