// The chart's printed pages as the preview draws them: the texts the body sets (recorded on
// their way to the DC) and the pixels of the page image.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "gdi/yglyphs_testing.h"
#include "canvas/ypreviewpage.h"
#include "canvas/yshape.h"
#include "viewer/ychartblocks.h"
#include "viewer/yprintdoz.h"
#include "ychartshapes.h"
#include "yprintdoz_testing.h"

namespace {

std::wstring Wide(const YStr& s)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(s.Length()) * 2 + 8);
    const int n = YwStrToUtf16(buffer.data(), static_cast<int>(buffer.size()), s);
    return std::wstring(buffer.data(), static_cast<size_t>(std::max(0, n)));
}

struct Said {
    std::wstring text;
    int32_t size;
    bool bold;
    int32_t x, y;
    int32_t missingGlyphs;
};

class RecordingBody : public YPrintDOZ {
public:
    std::vector<Said> said;

    bool Has(const std::wstring& text) const { return Find(text) != nullptr; }
    const Said* Find(const std::wstring& text) const
    {
        for (const Said& s : said)
            if (s.text == text)
                return &s;
        return nullptr;
    }
    // The first text holding part.
    const Said* Holding(const std::wstring& part) const
    {
        for (const Said& s : said)
            if (s.text.find(part) != std::wstring::npos)
                return &s;
        return nullptr;
    }
    std::wstring All() const
    {
        std::wstring all;
        for (const Said& s : said)
            all += L"[" + s.text + L"]";
        return all;
    }

protected:
    int32_t PutText(YDC& dc, const YPrintText& text, bool draw) override
    {
        const int32_t width = YPrintDOZ::PutText(dc, text, draw);
        if (draw)
            said.push_back({Wide(text.text), text.size, text.bold, text.x, text.y, YTestMissingGlyphs(text.text)});
        return width;
    }
};

// Draws page n of the body as the preview does, on A4 portrait unless told otherwise.
struct PageImage {
    YPrinter printer;
    YPrintJob job;
    YDIB image;

    explicit PageImage(uint32_t paper = kYwPaperA4, uint32_t orientation = DMORIENT_PORTRAIT)
    {
        printer.SetPaper(paper, orientation);
        printer.UpdateLayout();
        job.printer = &printer;
    }
    bool Draw(YPrintDOZ& body, int32_t n, int32_t magnification = 100)
    {
        job.body = &body;
        job.magnification = magnification;
        if (!job.Prepare())
            return false;
        job.page = n;
        const YRect page = printer.GetPageRect();
        const YSize size = YwPreviewImageSize(page.GetWidth(), page.GetHeight(), magnification);
        if (!image.Create(size.x, size.y, 32))
            return false;
        return YwDrawPreviewPage(&job, &image, RGB(0x40, 0x40, 0x40));
    }
    // The pixel of a page point (0.01 mm).
    int32_t PX(double x) const
    {
        return kYwPreviewMargin +
               static_cast<int32_t>(x * (image.Width() - 2 * kYwPreviewMargin) / printer.GetPageRect().GetWidth());
    }
    int32_t PY(double y) const
    {
        return kYwPreviewMargin +
               static_cast<int32_t>(y * (image.Height() - 2 * kYwPreviewMargin) / printer.GetPageRect().GetHeight());
    }
    COLORREF At(double x, double y) const { return image.GetPixel(PX(x), PY(y)); }
    // Whether colour lies within a pixel of the point.
    bool Near(double x, double y, COLORREF colour, int32_t reach = 1) const
    {
        for (int32_t dy = -reach; dy <= reach; dy++)
            for (int32_t dx = -reach; dx <= reach; dx++)
                if (image.GetPixel(PX(x) + dx, PY(y) + dy) == colour)
                    return true;
        return false;
    }
    int32_t Count(const YRect& pixels, COLORREF colour) const
    {
        int32_t n = 0;
        for (int32_t y = pixels.top; y <= pixels.bottom; y++)
            for (int32_t x = pixels.left; x <= pixels.right; x++)
                n += image.GetPixel(x, y) == colour;
        return n;
    }
};

constexpr uint16_t kDefault = kYwPrintMarks | kYwPrintMesh;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Where the chart block of the body's page stands: contentTop and the left edge.
int32_t BlockLeft(const PageImage& p, const YPrintDOZ& body, int32_t units)
{
    (void)body;
    return (p.printer.GetPageRect().GetWidth() - units * body.GetPages().unitWidth) / 2;
}
constexpr int32_t kTop = 3900;  // no author: title block ends at 3700, 200 more

void AddLines(YTestPrintChart& chart, YShapeSet& set, const std::vector<YChartLine>& lines)
{
    std::string bytes, error;
    ASSERT_TRUE(YChartLinesToShapeSet(lines, bytes, error)) << error;
    YByteReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    YwParseChartLineSet(reader, set);
    ASSERT_EQ(set.GetCount(), static_cast<int32_t>(lines.size()));
    chart.chart.lines = &set;
}

}  // namespace

TEST(YPrintDOZText, TitleBlockAndNoteInBothLanguages)
{
    for (int32_t language : {2, 1}) {
        SCOPED_TRACE(language);
        YwSetUILanguage(language);
        YTestPrintChart chart(20, 20);
        chart.info.title.Clear();
        RecordingBody body;
        body.SetChart(&chart.chart);
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 1));
        const Said* title = body.Find(language == 2 ? L"Untitled" : L"\u7121\u984C");
        ASSERT_NE(title, nullptr) << body.All();
        EXPECT_EQ(title->size, 140);
        EXPECT_TRUE(title->bold);
        EXPECT_EQ(title->y, 3100);
        const Said* note = body.Find(language == 2
                                         ? L"(This chart is printed using Tavlin Viewer.)"
                                         : L"(\u3053\u306E\u56F3\u6848\u306F\u3001Tavlin Viewer "
                                           L"\u3092\u4F7F\u7528\u3057\u3066\u5370\u5237\u3055\u308C\u305F\u3082\u306E"
                                           L"\u3067\u3059\u3002)");
        ASSERT_NE(note, nullptr) << body.All();
        EXPECT_EQ(note->size, 60);
        EXPECT_GT(note->y, kTop + 40 * 130);  // under the 40-unit block
    }
    YwSetUILanguage(2);
    // Copyright lines: the updated year only when it is set and differs.
    const struct {
        uint16_t created, updated;
        const wchar_t* line;
    } cases[] = {{2008, 2009, L"Copyright (C) 2008-2009 Ann"},
                 {2008, 2008, L"Copyright (C) 2008 Ann"},
                 {2008, 0, L"Copyright (C) 2008 Ann"}};
    for (const auto& c : cases) {
        YTestPrintChart chart(20, 20);
        chart.info.author = YStr("Ann");
        chart.info.header.created.year = c.created;
        chart.info.header.updated.year = c.updated;
        RecordingBody body;
        body.SetChart(&chart.chart);
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 1));
        const Said* line = body.Find(c.line);
        ASSERT_NE(line, nullptr) << body.All();
        EXPECT_EQ(line->size, 90);
        EXPECT_EQ(line->y, 3700);
        EXPECT_TRUE(body.Has(L"Sampler"));
    }
}

TEST(YPrintDOZText, InformationAndColourTableInBothLanguages)
{
    struct Case {
        int32_t language;
        bool beads;
        bool perInch;
        const wchar_t* count;
        const wchar_t* size;
        const wchar_t* total;
        const wchar_t* cloth;
        const wchar_t* table;
        const wchar_t* section;
    };
    const Case cases[] = {
        {2, false, true, L"Stitch Count:140w x 100h", L"Finished Size:25.40 cm x 18.14 cm (14.00 ct./inch)",
         L"Total 3 Colors", L"Cloth:Linen     Cloth's Color:", L"Color Table", L"Cross Stitch"},
        {1, false, false, L"\u30B9\u30C6\u30C3\u30C1\u30AB\u30A6\u30F3\u30C8:140w x 100h",
         L"\u51FA\u6765\u4E0A\u304C\u308A\u30B5\u30A4\u30BA:10.00 cm x 7.14 cm (14.00 \u76EE/cm)",
         L"\u5168 3 \u8272", L"\u5E03\u306E\u7A2E\u985E:\u30EA\u30CD\u30F3     \u5E03\u306E\u8272:",
         L"\u30AB\u30E9\u30FC\u30C6\u30FC\u30D6\u30EB", L"Cross Stitch"},
        {2, true, false, L"Count:140w x 100h", L" linen thread/cm)", L"Total 3 Colors", L"Cloth:", L"Color Table",
         L"Beads"},
        {1, true, false, L"\u30AB\u30A6\u30F3\u30C8:140\u76EE x 100\u6BB5", L" \u76EE/cm)", L"\u5168 3 \u8272",
         L"\u5E03\u306E\u7A2E\u985E:", L"\u30AB\u30E9\u30FC\u30C6\u30FC\u30D6\u30EB", L"Beads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + (c.beads ? " beads" : " cross"));
        YwScopedCodePage codePage(1252);
        YwSetUILanguage(c.language);
        YTestPrintChart chart(140, 100);
        chart.info.header.countUnit = c.perInch ? 1 : 2;
        chart.info.header.threads = 1;
        chart.info.fb2.hCount = 14.0f;
        if (c.beads)
            chart.info.fb2.chartType = 0x10;
        YStitch_ColTable_Item back;
        back.kind = kYwStitchBack;
        back.count = -1;
        chart.table.push_back(back);
        YStitch_ColTable_Item line;
        line.kind = kYwStitchBack;
        line.colour = RGB(0, 0x80, 0);
        line.count = 7;
        line.name = YStr("DMC 700");
        chart.table.push_back(line);
        RecordingBody body;
        body.SetChart(&chart.chart);
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 4));  // the last chart page carries the table
        ASSERT_EQ(body.GetPages().tablePage, 4);
        for (const wchar_t* text : {c.count, c.size, c.total, c.cloth}) {
            const Said* s = body.Holding(text);
            ASSERT_NE(s, nullptr) << "no " << std::string(text, text + wcslen(text)).size() << " in "
                                  << body.All().size();
            EXPECT_EQ(s->size, 90);
            // Kanji keep the Japanese font whatever the system's code page.
            EXPECT_EQ(s->missingGlyphs, 0);
        }
        // The table below the chart: count and finished size on one line.
        EXPECT_NE(body.Holding(std::wstring(c.count) + L" // "), nullptr);
        const Said* heading = body.Holding(c.table);
        ASSERT_NE(heading, nullptr);
        EXPECT_NE(heading->text.find(L"DMC"), std::wstring::npos);  // the brand
        const Said* section = body.Find(c.section);
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->bold);
        EXPECT_EQ(section->size, 90);
        const Said* backSection = body.Find(L"Back Stitch");
        ASSERT_NE(backSection, nullptr);
        const Said* name = body.Find(L"DMC 301");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->size, 70);
        const Said* count = nullptr;
        for (const Said& s : body.said)
            if (s.text == L"(120 ct)" && s.y == name->y)
                count = &s;
        ASSERT_NE(count, nullptr);
        EXPECT_GE(count->x, name->x + 1300);
        EXPECT_EQ(count->y, name->y);
        EXPECT_NE(body.Find(L"(7 ct)"), nullptr);
    }
    YwSetUILanguage(2);
}

// The preview's unit gives the finished size on the page: in inches when "inch" is chosen,
// in centimetres with "cm", in both languages; the count keeps the chart's own unit.
TEST(YPrintDOZText, TheFinishedSizeIsInTheChosenUnit)
{
    const struct {
        int32_t language;
        uint16_t unit;
        const wchar_t* size;
    } cases[] = {
        {2, 0, L"Finished Size:25.40 cm x 18.14 cm (14.00 ct./inch)"},
        {2, 2, L"Finished Size:10.00 inch x 7.14 inch (14.00 ct./inch)"},
        {1, 2, L"\u51FA\u6765\u4E0A\u304C\u308A\u30B5\u30A4\u30BA:10.00 inch x 7.14 inch (14.00 ct./inch)"},
        {1, 0, L"\u51FA\u6765\u4E0A\u304C\u308A\u30B5\u30A4\u30BA:25.40 cm x 18.14 cm (14.00 ct./inch)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " unit " + std::to_string(c.unit));
        YwSetUILanguage(c.language);
        YTestPrintChart chart(140, 100);
        chart.info.header.countUnit = 1;
        chart.info.header.threads = 1;
        chart.info.fb2.hCount = 14.0f;
        RecordingBody body;
        body.SetChart(&chart.chart);
        body.SetOptions(static_cast<uint16_t>((body.GetOptions() & ~kYwPrintUnitMask) | c.unit));
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 4));  // the last chart page carries the table
        ASSERT_EQ(body.GetPages().tablePage, 4);
        ASSERT_NE(body.Holding(c.size), nullptr);
        // The size the real-size mesh works from stays in centimetres.
        EXPECT_NEAR(body.GetPages().finishedWidth, 25.4, 1e-9);
    }
    YwSetUILanguage(2);
}

TEST(YPrintDOZText, StitchNumbersCommentAndBeadPages)
{
    YwSetUILanguage(2);
    {
        YTestPrintChart chart(140, 100);
        RecordingBody body;
        body.SetChart(&chart.chart);
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 2));
        std::vector<int32_t> columns;
        std::vector<int32_t> rows;
        const int32_t left = BlockLeft(p, body, 140);
        for (const Said& s : body.said) {
            if (s.size != 40)
                continue;
            const int32_t n = std::stoi(s.text);
            if (s.y < kTop)
                columns.push_back(n);
            else if (s.x < left)
                rows.push_back(n);
        }
        EXPECT_EQ(columns, (std::vector<int32_t>{71, 80, 90, 100, 110, 120, 130, 140}));
        EXPECT_EQ(rows, (std::vector<int32_t>{1, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    }
    for (int32_t language : {2, 1}) {
        YwSetUILanguage(language);
        YTestPrintChart chart(10, 10);
        chart.SetComment(41);
        RecordingBody body;
        body.SetChart(&chart.chart);
        PageImage p(kYwPaperLetter, DMORIENT_LANDSCAPE);
        ASSERT_TRUE(p.Draw(body, 3));
        const Said* heading = body.Find(language == 2 ? L"Comment" : L"\u8AAC\u660E/\u30B3\u30E1\u30F3\u30C8");
        ASSERT_NE(heading, nullptr) << body.All().size();
        EXPECT_EQ(heading->size, 90);
        const Said* line = body.Find(L"Comment line 41");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->size, 70);
        EXPECT_FALSE(body.Has(L"Comment line 40"));

        YTestPrintChart beads(10, 70);
        beads.info.fb2.chartType = 0x10;
        beads.chart.hasBeadProcedure = true;
        RecordingBody beadBody;
        beadBody.SetChart(&beads.chart);
        beadBody.SetOption(kYwPrintBeadsTable, true);
        PageImage b;
        ASSERT_TRUE(b.Draw(beadBody, 2));
        const Said* beadHeading = beadBody.Find(language == 2 ? L"Beads Procedure" : L"\u76EE\u6570\u8868");
        ASSERT_NE(beadHeading, nullptr);
        EXPECT_EQ(beadHeading->x, 2000);
        EXPECT_EQ(beadHeading->y, 3700 + 400);
        EXPECT_NE(beadBody.Holding(L"1 /   70"), nullptr);
        EXPECT_NE(beadBody.Holding(L"70 /    1"), nullptr);
    }
    YwSetUILanguage(2);
}

TEST(YPrintDOZPixels, FillMeshAndMarks)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(20, 20);
    chart.SetStitch(0, 0, 1);  // dark blue: a white mark
    chart.SetStitch(1, 0, 2);  // yellow: a black mark
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    body.SetOptions(kYwPrintFill);
    PageImage p;
    ASSERT_TRUE(p.Draw(body, 1, 200));
    const int32_t left = BlockLeft(p, body, 40);
    const int32_t cell = 260;
    auto centre = [&](int32_t sx, int32_t sy) { return std::make_pair(left + sx * cell + 130, kTop + sy * cell + 130); };
    for (int32_t s : {3, 7, 15}) {
        const auto c = centre(s, 2);
        EXPECT_EQ(p.At(c.first, c.second), YTestPrintChart::kColours[(s + 2) % 3]) << s;
    }
    // Mesh off, marks off: a cell is all one colour.
    const YRect cellPixels(p.PX(left + 2 * cell + 20), p.PY(kTop + 20), p.PX(left + 3 * cell - 20), p.PY(kTop + cell - 20));
    EXPECT_EQ(p.Count(cellPixels, YTestPrintChart::kColours[2]), cellPixels.GetWidth() * cellPixels.GetHeight());

    // Mesh: every stitch 0x828282, every tenth 0x6e6e6e.
    body.SetOptions(kYwPrintMesh);
    ASSERT_TRUE(p.Draw(body, 1, 200));
    EXPECT_TRUE(p.Near(left + 3 * cell, kTop + 5 * cell + 100, RGB(0x82, 0x82, 0x82)));
    EXPECT_TRUE(p.Near(left + 10 * cell, kTop + 5 * cell + 100, RGB(0x6E, 0x6E, 0x6E)));
    EXPECT_TRUE(p.Near(left + 5 * cell + 100, kTop + 10 * cell, RGB(0x6E, 0x6E, 0x6E)));
    EXPECT_FALSE(p.Near(left + 3 * cell, kTop + 5 * cell + 100, RGB(0x6E, 0x6E, 0x6E), 0));
    EXPECT_EQ(p.At(left + 3 * cell + 130, kTop + 5 * cell + 130), kWhite);

    // Marks: black on paper; on fills, the mark table's contrast colour.
    body.SetOptions(kYwPrintMarks);
    ASSERT_TRUE(p.Draw(body, 1, 200));
    YRect first(p.PX(left + 10), p.PY(kTop + 10), p.PX(left + cell - 10), p.PY(kTop + cell - 10));
    EXPECT_GT(p.Count(first, kBlack), 0);
    body.SetOptions(kYwPrintMarks | kYwPrintFill);
    ASSERT_TRUE(p.Draw(body, 1, 200));
    EXPECT_GT(p.Count(first, kWhite), 0);
    YRect second(p.PX(left + cell + 10), p.PY(kTop + 10), p.PX(left + 2 * cell - 10), p.PY(kTop + cell - 10));
    EXPECT_GT(p.Count(second, kBlack), 0);
    EXPECT_EQ(p.Count(second, kWhite), 0);
}

TEST(YPrintDOZPixels, PartialStitchesLinesAndFinishedImage)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(20, 20);
    // Stitch (2, 2): only its top-left quarter is thread, a three-quarter stitch; stitch (5, 2):
    // a half stitch (kind 2) and a quarter (kind 4) over the background.
    const COLORREF red = YTestPrintChart::kColours[0];
    for (int32_t x = 0; x < 40; x++)
        for (int32_t y = 0; y < 40; y++) {
            chart.colour.SetPixelValue(x, y, kWhite);
            chart.marks.SetPixelValue(x, y, 0);
        }
    chart.colour.SetPixelValue(4, 4, red);
    chart.kinds.SetPixelValue(4, 4, 3);
    chart.colour.SetPixelValue(10, 4, red);
    chart.kinds.SetPixelValue(10, 4, 2);
    chart.colour.SetPixelValue(14, 4, red);
    chart.kinds.SetPixelValue(14, 4, 4);
    chart.colour.SetPixelValue(18, 4, red);  // a plain quarter: no partial pass
    YShapeSet set;
    // A back stitch along a stitch edge, and one that leaves the 20-stitch block.
    AddLines(chart, set, {{kYLineBack, RGB(0, 0x80, 0), 3, 6, 3, 9, 0}, {kYLineBack, RGB(0, 0x80, 0), 1, 12, 40, 12, 0}});
    YDIB picture;
    ASSERT_TRUE(picture.Create(30, 20, 24));
    picture.Fill(RGB(0, 0xC0, 0));
    chart.chart.finishedImage = &picture;
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    body.SetOptions(kYwPrintFill | kYwPrintMesh);
    PageImage p;
    ASSERT_TRUE(p.Draw(body, 1, 200));
    const int32_t left = BlockLeft(p, body, 40);
    const int32_t u = 130;
    // Kind 3 fills the half of the cell at its corner, beyond its quarter.
    EXPECT_EQ(p.At(left + 4 * u + 170, kTop + 4 * u + 40), red);
    EXPECT_EQ(p.At(left + 4 * u + 40, kTop + 4 * u + 170), red);
    EXPECT_EQ(p.At(left + 4 * u + 220, kTop + 4 * u + 220), kWhite);
    // Kinds 2 and 4: the quarter's off-diagonal becomes background, the line remains.
    EXPECT_EQ(p.At(left + 10 * u + 100, kTop + 4 * u + 30), kWhite);
    EXPECT_TRUE(p.Near(left + 10 * u + 65, kTop + 4 * u + 65, red));
    EXPECT_EQ(p.At(left + 14 * u + 100, kTop + 4 * u + 30), kWhite);
    EXPECT_EQ(p.At(left + 18 * u + 100, kTop + 4 * u + 30), red);
    // The back stitch on the edge x = 3 stitches lies on the mesh line.
    const COLORREF green = RGB(0, 0x80, 0);
    EXPECT_TRUE(p.Near(left + 3 * 2 * u, kTop + 7 * 2 * u, green, 2));
    EXPECT_FALSE(p.Near(left + 3 * 2 * u + 130, kTop + 7 * 2 * u, green, 1));
    // The long line stops at the block's edge.
    EXPECT_TRUE(p.Near(left + 19 * 2 * u, kTop + 12 * 2 * u, green, 2));
    EXPECT_FALSE(p.Near(left + 40 * u + 150, kTop + 12 * 2 * u, green, 2));

    // With the finished image, page 1 shows it and the chart moves to page 2.
    body.SetOption(kYwPrintFinishedImage, true);
    ASSERT_TRUE(p.Draw(body, 1, 100));
    EXPECT_EQ(body.GetPages().firstChartPage, 2);
    const int32_t w = p.printer.GetPageRect().GetWidth();
    EXPECT_EQ(p.At(w / 2, kTop + 3000), RGB(0, 0xC0, 0));
    ASSERT_TRUE(p.Draw(body, 2, 100));
    EXPECT_NE(p.At(w / 2, kTop + 3000), RGB(0, 0xC0, 0));
}

TEST(YPrintDOZPixels, NothingOutsideThePrintableArea)
{
    YwSetUILanguage(2);
    struct Case {
        const char* name;
        int32_t rows;
        double mesh, aspect;
        uint16_t options;
        int32_t page;  // 0: every page
    };
    const Case cases[] = {
        {"30 mm tall cells", 3, 1500, 256, kDefault | kYwPrintFill, 1},
        {"flat cells", 3, 5, 1.0 / 256, kDefault | kYwPrintFill, 1},
        {"240 colours", 240, 130, 1.0, kDefault | kYwPrintFill | kYwPrintSeparateTable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YTestPrintChart chart(40, 30, c.rows);
        chart.info.author = YStr("Somebody with a long name");
        chart.chart.aspect = c.aspect;
        chart.SetComment(5);
        YPrintDOZ body;
        body.SetChart(&chart.chart);
        body.SetOptions(c.options);
        body.SetMeshSize(c.mesh);
        PageImage p;
        p.job.body = &body;
        ASSERT_TRUE(p.job.Prepare());
        const int32_t count = p.job.pageCount;
        for (int32_t n = c.page ? c.page : 1; n <= (c.page ? c.page : count); n++) {
            ASSERT_TRUE(p.Draw(body, n));
            const YRect printable = p.printer.GetPrintableRect();
            const YRect page = p.printer.GetPageRect();
            // The paper outside the printable area stays white (the frame's edge aside).
            int32_t ink = 0;
            for (int32_t y = p.PY(page.top) + 2; y < p.PY(page.bottom) - 2; y++)
                for (int32_t x = p.PX(page.left) + 2; x < p.PX(page.right) - 2; x++) {
                    const bool inside = x >= p.PX(printable.left) - 1 && x <= p.PX(printable.right) + 1 &&
                                        y >= p.PY(printable.top) - 1 && y <= p.PY(printable.bottom) + 1;
                    if (!inside && p.image.GetPixel(x, y) != kWhite)
                        ink++;
                }
            EXPECT_EQ(ink, 0) << "page " << n;
        }
    }
}

// Each line-stitch sample of the colour table can be read: on a swatch filled with its
// thread colour it is drawn in the ink that shows there (white on dark, black on light), and
// without fill its shape spreads over the swatch (a frame, loops, a fan) instead of one
// diagonal stroke.
TEST(YPrintDOZPixels, LineStitchSamplesShowOnTheirSwatches)
{
    YwSetUILanguage(2);
    const struct {
        int32_t kind;
        COLORREF colour;
        const wchar_t* name;
        bool spreads;  // a shape over the whole swatch, not a line
    } rows[] = {
        {kYwStitchBack, RGB(0x20, 0x60, 0x20), L"Back 1", false},
        {4, RGB(0x80, 0x10, 0x60), L"Four 1", true},
        {8, RGB(0xF0, 0xD0, 0x80), L"Picot 1", true},
        {10, RGB(0x10, 0x10, 0x50), L"Button 1", true},
        {5, RGB(0xA0, 0xE0, 0xF0), L"Eyelet 1", true},
    };
    YTestPrintChart chart(20, 20);
    for (const auto& r : rows) {
        YStitch_ColTable_Item heading;
        heading.kind = r.kind;
        heading.count = -1;
        chart.table.push_back(heading);
        YStitch_ColTable_Item row;
        row.kind = r.kind;
        row.colour = r.colour;
        row.textColour = YwContrastTextColour(r.colour);
        row.count = 3;
        row.name = YStr(std::string(r.name, r.name + wcslen(r.name)).c_str());
        chart.table.push_back(row);
    }
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "fill" : "no fill");
        RecordingBody body;
        body.SetChart(&chart.chart);
        body.SetOptions(kYwPrintSeparateTable | (fill ? kYwPrintFill : 0));
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 1, 200));
        ASSERT_TRUE(p.Draw(body, body.GetPages().tablePage, 200));
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.name, r.name + wcslen(r.name)));
            const Said* name = body.Find(r.name);
            ASSERT_NE(name, nullptr);
            // The swatch: 400 square, its name 600 to the right and 330 down.
            const int32_t sx = name->x - 600, sy = name->y - 330;
            const COLORREF ink = fill ? YwContrastTextColour(r.colour) : r.colour;
            if (fill) {
                const YRect inside(p.PX(sx + 40), p.PY(sy + 40), p.PX(sx + 360), p.PY(sy + 360));
                EXPECT_GT(p.Count(inside, r.colour), 0);
                EXPECT_GT(p.Count(inside, ink), inside.GetWidth() * inside.GetHeight() / 20);
            }
            // Ink in each corner square of the swatch, clear of its middle (a diagonal through
            // the middle reaches only two).
            int32_t quarters = 0;
            for (int32_t q = 0; q < 4; q++) {
                const int32_t qx = sx + (q & 1) * 200 + 30, qy = sy + (q >> 1) * 200 + 30;
                quarters += p.Count(YRect(p.PX(qx), p.PY(qy), p.PX(qx + 140), p.PY(qy + 140)), ink) > 0;
            }
            if (r.spreads) {
                EXPECT_EQ(quarters, 4);
            } else {
                EXPECT_GE(quarters, 2);
            }
        }
    }
}
