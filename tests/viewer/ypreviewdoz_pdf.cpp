// Charts printed whole from the chart preview on the PDF printer, checked by
// tests/print_pdf.sh: the PDF's page count is the preview's, its paper the chosen one, and
// every page rendered at 72 dpi shows the preview's page there (cell fills and swatches at
// the same places within two pixels, colours within 24 a channel: fonts differ through the
// PDF path, so texts are read back by pdftotext instead).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/ylog.h"
#include "base/yuilang.h"
#include "canvas/ypreviewpage.h"
#include "gdi/ygdisystem.h"
#include "gdi/yimagefile.h"
#include "viewer/ypreviewdoz.h"
#include "yprintdoz_testing.h"
#include "yprint_pdf_testing.h"

namespace {

struct PdfCase {
    int32_t language;
    int32_t across, down, colours;
    int32_t commentLines;
    bool beads;
    uint16_t options;
    int32_t paperEntry;  // the preview's paper list: 3 A4 portrait, 2 Letter landscape
    uint32_t paper, orientation;
    int32_t widthPt, heightPt;
    int32_t currentPage;  // 0: every page
    bool longComment = false;  // a comment of lines wider than the page, English and Japanese
    bool sizedComment = false;  // a comment line set at 20 points, wider than the page
    bool longTitle = false;     // a title and an author wider than the page
};

// Marks are left out: their fonts differ between the preview and the PDF.
constexpr uint16_t kOn = kYwPrintFill | kYwPrintMesh;

const PdfCase kSample = {2, 140, 100, 3, 0, false, kOn, 3, kYwPaperA4, DMORIENT_PORTRAIT, 595, 842, 0};
const PdfCase kSampleJa = {1, 140, 100, 3, 0, false, kOn, 3, kYwPaperA4, DMORIENT_PORTRAIT, 595, 842, 0};
const PdfCase kBeads = {2, 10, 70, 3, 0, true, kOn | kYwPrintBeadsTable, 3, kYwPaperA4, DMORIENT_PORTRAIT, 595, 842, 0};
const PdfCase kComment = {2, 10, 10, 3, 41, false, kOn, 2, kYwPaperLetter, DMORIENT_LANDSCAPE, 792, 612, 0};
const PdfCase k240 = {2, 20, 20, 240, 0, false, kOn | kYwPrintSeparateTable, 3, kYwPaperA4, DMORIENT_PORTRAIT,
                      595, 842, 0};
const PdfCase kCurrent = {2, 140, 100, 3, 0, false, kOn, 3, kYwPaperA4, DMORIENT_PORTRAIT, 595, 842, 2};
const PdfCase kLongComment = {2, 10, 10, 3, 0, false, kOn, 3, kYwPaperA4, DMORIENT_PORTRAIT, 595, 842, 0, true};
const PdfCase kSizedComment = {2, 10, 10, 3, 0, false, kOn, 3, kYwPaperA4, DMORIENT_PORTRAIT, 595, 842, 0, false, true};
const PdfCase kLongTitle = {2, 10, 10, 3, 0, false, kOn, 1, kYwPaperLetter, DMORIENT_PORTRAIT, 612, 792, 0, false,
                            false, true};

// Words for the sized comment line and the long title, told apart from each other.
std::vector<std::string> CaseWords(const char* stem, int32_t n)
{
    std::vector<std::string> words;
    for (int32_t i = 1; i <= n; i++)
        words.push_back(stem + std::to_string(i));
    return words;
}
std::string Joined(const std::vector<std::string>& words)
{
    std::string all;
    for (const std::string& w : words)
        all += (all.empty() ? "" : " ") + w;
    return all;
}

// The long comment: ninety words in one line, then a Japanese line of two hundred characters
// with no blank.
std::wstring LongEnglishLine()
{
    std::wstring line;
    for (int32_t i = 1; i <= 90; i++)
        line += L"stitch" + std::to_wstring(i) + L" ";
    return line + L"stitchend";
}
std::wstring LongJapaneseLine()
{
    std::wstring line;
    for (int32_t i = 0; i < 40; i++)
        line += L"\u523A\u7E4D\u306E\u56F3\u6848";
    return line;
}

std::unique_ptr<YTestPrintChart> MakeChart(const PdfCase& c)
{
    std::unique_ptr<YTestPrintChart> chart(new YTestPrintChart(c.across, c.down, c.colours));
    chart->info.header.countUnit = 1;
    chart->info.header.threads = 1;
    chart->info.fb2.hCount = 14.0f;
    if (c.beads) {
        chart->info.fb2.chartType = 0x10;
        chart->chart.hasBeadProcedure = true;
    }
    chart->SetComment(c.commentLines);
    if (c.longComment) {
        YStr english, japanese;
        YwStrFromUIText(english, LongEnglishLine().c_str());
        YwStrFromUIText(japanese, LongJapaneseLine().c_str());
        chart->chart.comment = {english, japanese};
    }
    if (c.sizedComment) {
        YStr line;
        line.AppendSpan(YwMakeTextSpan("h200", kYwTagStyle));
        line.PutCStr(Joined(CaseWords("wider", 14)).c_str(), true);
        chart->chart.comment = {line, YStr("plain line")};
    }
    if (c.longTitle) {
        chart->info.title = YStr(Joined(CaseWords("Title", 12)).c_str());
        chart->info.author = YStr(Joined(CaseWords("Author", 24)).c_str());
    }
    // Swatches without their marks: a mark's font differs between the preview and the PDF,
    // a swatch's fill does not.
    for (YStitch_ColTable_Item& row : chart->table)
        row.mark = YChar(32, kYwTagBasic);
    return chart;
}

// The pages as the preview lays them out on the paper without a driver.
int32_t ExpectedPages(const PdfCase& c, YTestPrintChart& chart)
{
    YRect page, printable;
    YTestPaperRects(c.paper, c.orientation, page, printable);
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    body.SetOptions(c.options);
    body.PrepareFor(page, printable);
    return body.GetPages().pageCount;
}

void PrintCase(const PdfCase& c)
{
    const std::string doc = YTestPdfDocName();
    if (doc.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YwSetUILanguage(c.language);
    YwInitColorScheme(0);
    std::unique_ptr<YTestPrintChart> chart = MakeChart(c);
    YPrintDOZ body;
    body.SetChart(&chart->chart);
    body.SetOptions(c.options);
    YPreviewDOZ preview;
    preview.SetHasBeads(c.beads);
    ASSERT_TRUE(preview.SetPrintBody(&body));
    preview.SetLayoutRect(0, 0, 999, 799);
    ASSERT_TRUE(preview.CreateDefault(nullptr, 0));
    ASSERT_TRUE(preview.GetPrinter().IsOpen()) << "no default printer";
    preview.ShowPreview();
    preview.SelectPaperEntry(c.paperEntry);
    // The options as the boxes give them.
    body.SetOptions(c.options);
    preview.Rebuild();
    ASSERT_EQ(preview.GetJob().pageCount, ExpectedPages(c, *chart));
    preview.GetJob().SetDocName(doc.c_str());
    if (c.currentPage) {
        preview.ShowPageNumber(c.currentPage);
        preview.SetPrintCurrentPage(true);
    }
    preview.SendCommand(&preview, YPreview::kIdPrint, 1);
    EXPECT_EQ(preview.GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    preview.DestroyHandle();
}

// A colour within tol of another in every channel.
bool Close(COLORREF a, COLORREF b, int tol)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

void CheckCase(const PdfCase& c, const std::vector<std::string>& texts)
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YwSetUILanguage(c.language);
    std::unique_ptr<YTestPrintChart> chart = MakeChart(c);
    const int32_t pages = c.currentPage ? 1 : ExpectedPages(c, *chart);

    std::ifstream infoFile(dir + "\\info.txt");
    ASSERT_TRUE(infoFile.good());
    std::stringstream info;
    info << infoFile.rdbuf();
    const std::string infoText = info.str();
    int count = -1;
    double w = 0, h = 0;
    int rotation = 0;
    const size_t p = infoText.find("Pages:");
    ASSERT_NE(p, std::string::npos) << infoText;
    std::sscanf(infoText.c_str() + p, "Pages: %d", &count);
    const size_t s = infoText.find("Page size:");
    ASSERT_NE(s, std::string::npos);
    std::sscanf(infoText.c_str() + s, "Page size: %lf x %lf", &w, &h);
    const size_t r = infoText.find("Page rot:");
    if (r != std::string::npos)
        std::sscanf(infoText.c_str() + r, "Page rot: %d", &rotation);
    if (rotation % 180 != 0)
        std::swap(w, h);
    EXPECT_EQ(count, pages) << infoText;
    EXPECT_NEAR(w, c.widthPt, 1.0);
    EXPECT_NEAR(h, c.heightPt, 1.0);

    std::ifstream textFile(dir + "\\text.txt");
    std::stringstream text;
    text << textFile.rdbuf();
    for (const std::string& t : texts)
        EXPECT_NE(text.str().find(t), std::string::npos) << "no \"" << t << "\" in the PDF's text";

    // Each page against the preview's page: wherever the preview shows a thread colour (a
    // cell fill or a swatch) well inside an area of it, the PDF shows it too.
    YPrinter printer;
    printer.SetPaper(c.paper, c.orientation);
    printer.UpdateLayout();
    YPrintDOZ body;
    body.SetChart(&chart->chart);
    body.SetOptions(c.options);
    YPrintJob job;
    job.printer = &printer;
    job.body = &body;
    ASSERT_TRUE(job.Prepare());
    const YRect paper = printer.GetPageRect();
    for (int32_t i = 1; i <= pages; i++) {
        const int32_t n = c.currentPage ? c.currentPage : i;
        YDIB pdf;
        int32_t status = 0;
        const std::string png = dir + "\\page-" + std::to_string(i) + ".png";
        ASSERT_TRUE(YwLoadImageFile(pdf, YStr(png.c_str()), 0, status)) << png;
        job.page = n;
        const YSize size = YwPreviewImageSize(paper.GetWidth(), paper.GetHeight(), 100);
        YDIB shown;
        ASSERT_TRUE(shown.Create(size.x, size.y, 32));
        ASSERT_TRUE(YwDrawPreviewPage(&job, &shown, RGB(0x40, 0x40, 0x40)));
        int32_t compared = 0;
        int32_t matched = 0;
        for (int32_t y = 200; y < paper.GetHeight() - 200; y += 97) {
            for (int32_t x = 200; x < paper.GetWidth() - 200; x += 97) {
                auto previewAt = [&](int32_t px, int32_t py) {
                    return shown.GetPixel(kYwPreviewMargin + px * (size.x - 2 * kYwPreviewMargin) / paper.GetWidth(),
                                          kYwPreviewMargin + py * (size.y - 2 * kYwPreviewMargin) / paper.GetHeight());
                };
                const COLORREF here = previewAt(x, y);
                bool thread = false;
                for (COLORREF t : YTestPrintChart::kColours)
                    thread = thread || here == t;
                // Only points inside an area of one colour 0.6 mm each way: texts and lines
                // fall elsewhere.
                bool solid = thread;
                for (int32_t dy = -60; solid && dy <= 60; dy += 20)
                    for (int32_t dx = -60; solid && dx <= 60; dx += 20)
                        solid = previewAt(x + dx, y + dy) == here;
                if (!solid)
                    continue;
                compared++;
                // The printer centres the page on its printable area, which may sit a
                // little off the paper's centre: two pixels (0.7 mm) either way.
                const int32_t px = static_cast<int32_t>(x * 72.0 / 2540.0);
                const int32_t py = static_cast<int32_t>(y * 72.0 / 2540.0);
                bool found = false;
                for (int32_t dy = -2; !found && dy <= 2; dy++)
                    for (int32_t dx = -2; !found && dx <= 2; dx++)
                        found = Close(pdf.GetPixel(px + dx, py + dy), here, 24);
                if (found)
                    matched++;
            }
        }
        const YPrintDOZPages& laid = body.GetPages();
        const bool textOnly = (laid.firstCommentPage && n >= laid.firstCommentPage) ||
                              (laid.firstBeadPage && n >= laid.firstBeadPage);
        if (!textOnly) {
            EXPECT_GT(compared, 10) << "page " << n << ": too few thread-coloured places to compare";
        }
        EXPECT_EQ(matched, compared) << "page " << n;
    }
}

}  // namespace

TEST(PdfPrint, ChartSample) { PrintCase(kSample); }
TEST(PdfCheck, ChartSample)
{
    CheckCase(kSample, {"Stitch Count:140w x 100h", "Finished Size:25.40 cm x 18.14 cm (14.00 ct./inch)",
                        "Total 3 Colors", "Color Table", "Cross Stitch", "(120 ct)",
                        "(This chart is printed using Tavlin Viewer.)", "Sampler"});
}
TEST(PdfPrint, ChartSampleJapanese) { PrintCase(kSampleJa); }
TEST(PdfCheck, ChartSampleJapanese) { CheckCase(kSampleJa, {"Tavlin Viewer", "Cross Stitch", "(120 ct)"}); }
TEST(PdfPrint, ChartBeads) { PrintCase(kBeads); }
TEST(PdfCheck, ChartBeads) { CheckCase(kBeads, {"Count:10w x 70h", "Beads Procedure", "Beads"}); }
TEST(PdfPrint, ChartComment) { PrintCase(kComment); }
TEST(PdfCheck, ChartComment) { CheckCase(kComment, {"Comment", "Comment line 1", "Comment line 41"}); }
TEST(PdfPrint, Chart240Colours) { PrintCase(k240); }
TEST(PdfCheck, Chart240Colours) { CheckCase(k240, {"Color Table", "DMC 300", "DMC 539", "Total 3 Colors"}); }
// Every word in the PDF's text, each followed by a blank or a line end, and no ink within
// 1.4 mm of the paper's left and right edges on any page.
namespace {
void CheckWordsInsideThePaper(const PdfCase& c, const std::vector<std::string>& words);
}  // namespace

TEST(PdfPrint, ChartLongComment) { PrintCase(kLongComment); }
TEST(PdfCheck, ChartLongComment)
{
    // Every word of the English line in the text (each followed by a blank or a line end, so
    // that "stitch1" is not found inside "stitch10"), and no ink within 1.5 mm of the paper's
    // left and right edges.
    std::vector<std::string> words;
    for (int32_t i = 1; i <= 90; i++)
        words.push_back("stitch" + std::to_string(i));
    words.push_back("stitchend");
    CheckCase(kLongComment, {"Comment"});
    CheckWordsInsideThePaper(kLongComment, words);
}
TEST(PdfPrint, ChartCurrentPage) { PrintCase(kCurrent); }
TEST(PdfCheck, ChartCurrentPage) { CheckCase(kCurrent, {"71", "140", "Tavlin Viewer"}); }

// The colour table's line-stitch samples on swatches filled with their thread colour, printed
// on the table's own page: each swatch shows its sample in the contrasting ink.
namespace {

struct SampleRow {
    int32_t kind;
    COLORREF colour;
};
const SampleRow kSampleRows[] = {{4, RGB(0x20, 0x80, 0x20)}, {8, RGB(0x80, 0x20, 0x80)}, {10, RGB(0x20, 0x70, 0x70)}};
constexpr int kSampleDpi = 300;

std::unique_ptr<YTestPrintChart> SampleChart()
{
    std::unique_ptr<YTestPrintChart> chart(new YTestPrintChart(20, 20, 3));
    for (const SampleRow& r : kSampleRows) {
        YStitch_ColTable_Item heading;
        heading.kind = r.kind;
        heading.count = -1;
        chart->table.push_back(heading);
        YStitch_ColTable_Item row;
        row.kind = r.kind;
        row.colour = r.colour;
        row.textColour = YwContrastTextColour(r.colour);
        row.count = 4;
        row.name = YStr("DMC 900");
        chart->table.push_back(row);
    }
    return chart;
}

}  // namespace

TEST(PdfPrint, LineSamplesOnFilledSwatches)
{
    const std::string doc = YTestPdfDocName();
    if (doc.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YwSetUILanguage(2);
    YwInitColorScheme(0);
    std::unique_ptr<YTestPrintChart> chart = SampleChart();
    YPrintDOZ body;
    body.SetChart(&chart->chart);
    YPreviewDOZ preview;
    ASSERT_TRUE(preview.SetPrintBody(&body));
    preview.SetLayoutRect(0, 0, 999, 799);
    ASSERT_TRUE(preview.CreateDefault(nullptr, 0));
    ASSERT_TRUE(preview.GetPrinter().IsOpen()) << "no default printer";
    preview.ShowPreview();
    preview.SelectPaperEntry(3);
    body.SetOptions(kYwPrintFill | kYwPrintSeparateTable);
    preview.Rebuild();
    preview.GetJob().SetDocName(doc.c_str());
    preview.ShowPageNumber(body.GetPages().tablePage);
    preview.SetPrintCurrentPage(true);
    std::printf("pdf-render-dpi=%d\n", kSampleDpi);
    std::fflush(stdout);
    preview.SendCommand(&preview, YPreview::kIdPrint, 1);
    EXPECT_EQ(preview.GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    preview.DestroyHandle();
}

TEST(PdfCheck, LineSamplesOnFilledSwatches)
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    const std::string png = dir + "\\hires-1.png";
    YDIB page;
    int32_t status = 0;
    ASSERT_TRUE(YwLoadImageFile(page, YStr(png.c_str()), 0, status)) << png;
    const int32_t swatch = 400 * kSampleDpi / 2540;  // 4 mm
    for (const SampleRow& r : kSampleRows) {
        SCOPED_TRACE(r.kind);
        // The swatch: where the thread colour is.
        YRect box(page.Width(), page.Height(), -1, -1);
        for (int32_t y = 0; y < page.Height(); y++)
            for (int32_t x = 0; x < page.Width(); x++)
                if (Close(page.GetPixel(x, y), r.colour, 24)) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
        ASSERT_LE(box.left, box.right) << "no swatch";
        EXPECT_NEAR(box.GetWidth(), swatch, 4);
        EXPECT_NEAR(box.GetHeight(), swatch, 4);
        // The sample in the contrasting ink inside it.
        const COLORREF ink = YwContrastTextColour(r.colour);
        int32_t inked = 0;
        for (int32_t y = box.top + 3; y <= box.bottom - 3; y++)
            for (int32_t x = box.left + 3; x <= box.right - 3; x++)
                inked += Close(page.GetPixel(x, y), ink, 48);
        EXPECT_GT(inked, swatch * swatch / 20);
    }
}

// One mark of every charset tag in the cells of a chart page, printed with fill off and on:
// each cell of the PDF carries ink of its mark, of about the size and amount the view's own
// mark path gives it at the same scale.
namespace {

constexpr int kMarkDpi = 300;
constexpr double kMarkMesh = 14.0;  // mm a stitch

void PrintMarkTags(bool fill)
{
    const std::string doc = YTestPdfDocName();
    if (doc.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YwSetUILanguage(2);
    YwInitColorScheme(0);
    YTestPrintChart chart(kYTestTagMarkCount, 1);
    YTestMakeTagMarkChart(chart);
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    YPreviewDOZ preview;
    ASSERT_TRUE(preview.SetPrintBody(&body));
    preview.SetLayoutRect(0, 0, 999, 799);
    ASSERT_TRUE(preview.CreateDefault(nullptr, 0));
    ASSERT_TRUE(preview.GetPrinter().IsOpen()) << "no default printer";
    preview.ShowPreview();
    preview.SelectPaperEntry(3);
    body.SetOptions(kYwPrintMarks | (fill ? kYwPrintFill : 0));
    preview.SetMeshSize(kMarkMesh);
    preview.Rebuild();
    ASSERT_EQ(body.GetPages().unitWidth, 700);
    preview.GetJob().SetDocName(doc.c_str());
    preview.ShowPageNumber(1);
    preview.SetPrintCurrentPage(true);
    std::printf("pdf-render-dpi=%d\n", kMarkDpi);
    std::fflush(stdout);
    preview.SendCommand(&preview, YPreview::kIdPrint, 1);
    EXPECT_EQ(preview.GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    preview.DestroyHandle();
}

// Ink of a cell: its count and the height and width of its bounding box.
struct CellInk {
    int32_t count = 0;
    int32_t width = 0, height = 0;
};

CellInk InkIn(const YDIB& image, const YRect& r, COLORREF ground)
{
    CellInk ink;
    YRect bounds(r.right + 1, r.bottom + 1, r.left - 1, r.top - 1);
    for (int32_t y = std::max(0, r.top); y <= std::min(image.Height() - 1, r.bottom); y++)
        for (int32_t x = std::max(0, r.left); x <= std::min(image.Width() - 1, r.right); x++) {
            if (Close(image.GetPixel(x, y), ground, 96))
                continue;
            ink.count++;
            bounds.left = std::min(bounds.left, x);
            bounds.right = std::max(bounds.right, x);
            bounds.top = std::min(bounds.top, y);
            bounds.bottom = std::max(bounds.bottom, y);
        }
    if (ink.count) {
        ink.width = bounds.right - bounds.left + 1;
        ink.height = bounds.bottom - bounds.top + 1;
    }
    return ink;
}

void CheckMarkTags(bool fill)
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YDIB pdf;
    int32_t status = 0;
    const std::string png = dir + "\\hires-1.png";
    ASSERT_TRUE(YwLoadImageFile(pdf, YStr(png.c_str()), 0, status)) << png;
    // The cells where the body lays them out on this paper.
    YTestPrintChart chart(kYTestTagMarkCount, 1);
    YTestMakeTagMarkChart(chart);
    YPrinter printer;
    printer.SetPaper(kYwPaperA4, DMORIENT_PORTRAIT);
    printer.UpdateLayout();
    const YRect paper = printer.GetPageRect();
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    body.SetOptions(kYwPrintMarks | (fill ? kYwPrintFill : 0));
    body.SetMeshSize(kMarkMesh * 50.0);
    body.PrepareFor(paper, printer.GetPrintableRect());
    const int32_t u = body.GetPages().unitWidth;
    const int32_t left = (paper.GetWidth() - 2 * kYTestTagMarkCount * u) / 2;
    const int32_t top = 3900;
    // The reference: the marks by the view's path, on a page image of the PDF's scale.
    YTestMarkSheet sheet;
    for (int32_t k = 0; k < kYTestTagMarkCount; k++) {
        const YRect cell(left + 2 * k * u, top, left + 2 * (k + 1) * u - 1, top + 2 * u - 1);
        const COLORREF ground = fill ? YTestTagMarkColour(k) : RGB(255, 255, 255);
        const COLORREF ink = fill ? YwContrastTextColour(YTestTagMarkColour(k)) : RGB(0, 0, 0);
        sheet.items.push_back({kYTestTagMarks[k], cell, YTestMarkBox(cell), ground, ink});
    }
    YPrintJob job;
    job.printer = &printer;
    job.body = &sheet;
    ASSERT_TRUE(job.Prepare());
    job.page = 1;
    const int32_t margin = kYwPreviewMargin;
    auto px = [](int32_t units) { return static_cast<int32_t>(units * static_cast<double>(kMarkDpi) / 2540.0); };
    YDIB reference;
    ASSERT_TRUE(reference.Create(px(paper.GetWidth()) + 2 * margin, px(paper.GetHeight()) + 2 * margin, 32));
    ASSERT_TRUE(YwDrawPreviewPage(&job, &reference, RGB(255, 255, 255)));
    for (int32_t k = 0; k < kYTestTagMarkCount; k++) {
        SCOPED_TRACE("mark " + std::to_string(k) + " tag " + std::to_string(kYTestTagMarks[k].tag));
        const YTestMarkSheet::Item& item = sheet.items[static_cast<size_t>(k)];
        // Inside the cell, clear of its edges (the PDF may sit a few pixels off the layout).
        const YRect cell(px(item.cell.left) + 12, px(item.cell.top) + 12, px(item.cell.right) - 12,
                         px(item.cell.bottom) - 12);
        const CellInk printed = InkIn(pdf, cell, item.fill);
        const CellInk drawn = InkIn(reference, YRect(cell.left + margin, cell.top + margin, cell.right + margin,
                                                     cell.bottom + margin),
                                    item.fill);
        ASSERT_GT(drawn.count, 50);
        EXPECT_GT(printed.count, drawn.count / 2) << printed.count << " against " << drawn.count;
        EXPECT_LT(printed.count, drawn.count * 2) << printed.count << " against " << drawn.count;
        EXPECT_NEAR(printed.width, drawn.width, drawn.width / 4 + 3);
        EXPECT_NEAR(printed.height, drawn.height, drawn.height / 4 + 3);
    }
}

}  // namespace

TEST(PdfPrint, ChartMarkTags) { PrintMarkTags(false); }
TEST(PdfCheck, ChartMarkTags) { CheckMarkTags(false); }
TEST(PdfPrint, ChartMarkTagsFilled) { PrintMarkTags(true); }
TEST(PdfCheck, ChartMarkTagsFilled) { CheckMarkTags(true); }

// "inch" chosen in the preview gives the finished size on the page in inches.
namespace {

const PdfCase kInch = {2, 140, 100, 3, 0, false, static_cast<uint16_t>(kOn | 2), 3, kYwPaperA4, DMORIENT_PORTRAIT,
                       595, 842, 0};

}  // namespace

TEST(PdfPrint, ChartInInches) { PrintCase(kInch); }
TEST(PdfCheck, ChartInInches)
{
    CheckCase(kInch, {"Finished Size:10.00 inch x 7.14 inch (14.00 ct./inch)", "Color Table"});
}

// "Print" pressed again while a print runs (it lets messages through between its rows), and
// the other controls that would change the job with it: the job prints once, whole, with
// the options it started with; the driver's dialog does not open; a page step waits for
// the print's end.
namespace {

class CountingBody : public YPrintDOZ {
public:
    bool DrawPage(YDC* dc, YPrinter* printer, YPrintJob* job) override
    {
        if (job->command == kYwJobPrintPage)
            printed.push_back(job->page);
        return YPrintDOZ::DrawPage(dc, printer, job);
    }
    std::vector<int32_t> printed;
};

int g_settingsDialogs = 0;

LONG CountedSettingsDialog(HWND owner, HANDLE printer, const char* name, DEVMODEA* out, DEVMODEA* in)
{
    (void)owner;
    (void)printer;
    (void)name;
    (void)out;
    (void)in;
    ++g_settingsDialogs;
    return IDCANCEL;
}

}  // namespace

TEST(PdfPrint, ChartPrintedOnce)
{
    const std::string doc = YTestPdfDocName();
    if (doc.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    YwSetUILanguage(kSample.language);
    YwInitColorScheme(0);
    std::unique_ptr<YTestPrintChart> chart = MakeChart(kSample);
    CountingBody body;
    body.SetChart(&chart->chart);
    YPreviewDOZ preview;
    ASSERT_TRUE(preview.SetPrintBody(&body));
    preview.SetLayoutRect(0, 0, 999, 799);
    ASSERT_TRUE(preview.CreateDefault(nullptr, 0));
    ASSERT_TRUE(preview.GetPrinter().IsOpen()) << "no default printer";
    preview.ShowPreview();
    preview.SelectPaperEntry(kSample.paperEntry);
    body.SetOptions(kSample.options);
    preview.Rebuild();
    const int32_t pages = preview.GetJob().pageCount;
    ASSERT_EQ(pages, ExpectedPages(kSample, *chart));
    ASSERT_GT(pages, 1);
    preview.GetJob().SetDocName(doc.c_str());
    const YwPrinterSettingsDialogFn previous = YwSetPrinterSettingsDialogFn(CountedSettingsDialog);
    g_settingsDialogs = 0;

    // On the print's first let-through: a user's click on "Print", on "Setup", on "Fill
    // Color" and on the next page's button.
    bool clicked = false;
    body.SetPumpHook([&] {
        if (!clicked) {
            clicked = true;
            const HWND window = preview.GetHandle();
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(YPreview::kIdPrint, 1), 0);
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(YPreview::kIdSetup, 1), 0);
            const HWND fill = preview.FillBox().GetHandle();
            PostMessageW(fill, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 10));
            PostMessageW(fill, WM_LBUTTONUP, 0, MAKELPARAM(6, 10));
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(YPreview::kIdPageStep, kYwSbPageForward), 0);
        }
        YwPumpMessages();
    });
    preview.SendCommand(&preview, YPreview::kIdPrint, 1);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(preview.GetJob().status, static_cast<uint32_t>(kYwPrintDone));
    // What came in afterwards, as the message loop gives it.
    for (int i = 0; i < 5; ++i)
        YwPumpMessages();
    std::vector<int32_t> once;
    for (int32_t n = 1; n <= pages; ++n)
        once.push_back(n);
    EXPECT_EQ(body.printed, once);
    EXPECT_EQ(g_settingsDialogs, 0);
    EXPECT_EQ(body.GetOptions() & kYwPrintFill, kSample.options & kYwPrintFill);
    EXPECT_EQ(preview.FillBox().Text().IsChecked(), (kSample.options & kYwPrintFill) != 0);
    EXPECT_EQ(preview.GetJob().page, 2);
    // Once the print is over the controls work again.
    EXPECT_TRUE(IsWindowEnabled(preview.FillBox().GetHandle()));
    body.SetPumpHook(nullptr);
    YwSetPrinterSettingsDialogFn(previous);
    preview.DestroyHandle();
}
TEST(PdfCheck, ChartPrintedOnce) { CheckCase(kSample, {"Stitch Count:140w x 100h", "Color Table"}); }

namespace {

// Every word in the PDF's text, each followed by a blank or a line end, and no ink within
// 1.4 mm of the paper's left and right edges on any page.
void CheckWordsInsideThePaper(const PdfCase& c, const std::vector<std::string>& words)
{
    const std::string dir = YTestPdfFolder();
    if (dir.empty())
        GTEST_SKIP() << "run by print_pdf.sh with the PDF printer";
    std::ifstream textFile(dir + "\\text.txt");
    std::stringstream text;
    text << textFile.rdbuf();
    std::string all = text.str();
    for (char& ch : all)
        if (ch == '\n' || ch == '\r' || ch == '\f')
            ch = ' ';
    for (const std::string& w : words)
        EXPECT_NE(all.find(w + " "), std::string::npos) << "no \"" << w << "\" in the PDF's text";
    std::unique_ptr<YTestPrintChart> chart = MakeChart(c);
    const int32_t pages = ExpectedPages(c, *chart);
    for (int32_t i = 1; i <= pages; i++) {
        YDIB page;
        int32_t status = 0;
        const std::string png = dir + "\\page-" + std::to_string(i) + ".png";
        ASSERT_TRUE(YwLoadImageFile(page, YStr(png.c_str()), 0, status)) << png;
        const int32_t edge = 4;  // 1.4 mm at 72 dpi
        int32_t ink = 0;
        for (int32_t y = 0; y < page.Height(); y++)
            for (int32_t x = 0; x < page.Width(); x++) {
                if (x >= edge && x < page.Width() - edge)
                    continue;
                const COLORREF p = page.GetPixel(x, y);
                ink += GetRValue(p) < 160 && GetGValue(p) < 160 && GetBValue(p) < 160;
            }
        EXPECT_EQ(ink, 0) << "page " << i;
    }
}

}  // namespace

// A comment line set at 20 points wraps at that size on the paper: every word printed, none
// cut at the paper's edge.
TEST(PdfPrint, ChartSizedComment) { PrintCase(kSizedComment); }
TEST(PdfCheck, ChartSizedComment)
{
    CheckCase(kSizedComment, {"Comment", "plain line"});
    CheckWordsInsideThePaper(kSizedComment, CaseWords("wider", 14));
}
// A title and an author line wider than Letter paper are printed whole, in rows inside the
// paper.
TEST(PdfPrint, ChartLongTitle) { PrintCase(kLongTitle); }
TEST(PdfCheck, ChartLongTitle)
{
    CheckCase(kLongTitle, {"Color Table"});
    std::vector<std::string> words = CaseWords("Title", 12);
    for (const std::string& w : CaseWords("Author", 24))
        words.push_back(w);
    CheckWordsInsideThePaper(kLongTitle, words);
}
