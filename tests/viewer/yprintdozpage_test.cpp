// The chart's printed pages as the preview draws them: the texts the body sets (recorded on
// their way to the DC) and the pixels of the page image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "base/ytext_fixture.h"
#include "base/yuilang.h"
#include "canvas/ypreviewpage.h"
#include "canvas/yshape.h"
#include "gdi/ycolors_testing.h"
#include "gdi/yglyphs_testing.h"
#include "viewer/ychartblocks.h"
#include "viewer/yprintdoz.h"
#include "ychartshapes.h"
#include "yprintdoz_testing.h"

namespace {

struct Said {
    std::wstring text;
    int32_t size;
    bool bold;
    int32_t x, y;
    int32_t missingGlyphs;
    int32_t width;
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
            said.push_back(
                {YTestUtf16(text.text), text.size, text.bold, text.x, text.y, YTestMissingGlyphs(text.text), width});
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
        {"30 mm tall cells", 3, 1500, 256, kYTestPrintDefault | kYwPrintFill, 1},
        {"flat cells", 3, 5, 1.0 / 256, kYTestPrintDefault | kYwPrintFill, 1},
        {"240 colours", 240, 130, 1.0, kYTestPrintDefault | kYwPrintFill | kYwPrintSeparateTable, 0},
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

// ---- Marks of every charset tag, long comment lines, long colour tables ----

// Each mark prints in its cell and in its colour-table swatch as the view's mark path draws
// it there, with and without fill: ink in every cell, the same pixels as the reference, and
// nothing of it outside its box.
TEST(YPrintDOZPixels, MarksOfEveryTagPrintAsTheViewDrawsThem)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(kYTestTagMarkCount, 1);
    YTestMakeTagMarkChart(chart);
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "fill" : "no fill");
        RecordingBody body;
        body.SetChart(&chart.chart);
        body.SetOptions(kYwPrintMarks | (fill ? kYwPrintFill : 0));
        body.SetMeshSize(700);  // cells of 14 mm
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 1, 200));
        ASSERT_EQ(body.GetPages().pageCount, 1);
        const int32_t u = body.GetPages().unitWidth;
        const int32_t left = BlockLeft(p, body, 2 * kYTestTagMarkCount);
        YTestMarkSheet sheet;
        for (int32_t k = 0; k < kYTestTagMarkCount; k++) {
            const YRect cell(left + 2 * k * u, kTop, left + 2 * (k + 1) * u - 1, kTop + 2 * u - 1);
            const COLORREF ink = fill ? YwContrastTextColour(YTestTagMarkColour(k)) : kBlack;
            sheet.items.push_back({kYTestTagMarks[k], cell, YTestMarkBox(cell), fill ? YTestTagMarkColour(k) : kWhite, ink});
            const Said* name = body.Find(L"Mark " + std::to_wstring(k));
            ASSERT_NE(name, nullptr) << body.All();
            const YRect swatch(name->x - 600, name->y - 330, name->x - 600 + 399, name->y - 330 + 399);
            sheet.items.push_back({kYTestTagMarks[k], swatch, YTestMarkBox(swatch), fill ? YTestTagMarkColour(k) : kWhite, ink});
        }
        PageImage r;
        r.job.body = &sheet;
        ASSERT_TRUE(r.job.Prepare());
        r.job.page = 1;
        const YRect page = r.printer.GetPageRect();
        const YSize size = YwPreviewImageSize(page.GetWidth(), page.GetHeight(), 200);
        ASSERT_TRUE(r.image.Create(size.x, size.y, 32));
        ASSERT_TRUE(YwDrawPreviewPage(&r.job, &r.image, RGB(0x40, 0x40, 0x40)));
        for (size_t i = 0; i < sheet.items.size(); i++) {
            const YTestMarkSheet::Item& item = sheet.items[i];
            SCOPED_TRACE(std::string(i % 2 ? "swatch " : "cell ") + std::to_string(i / 2));
            // Inside the outline and the fill's edges.
            const YRect pixels(p.PX(item.cell.left) + 2, p.PY(item.cell.top) + 2, p.PX(item.cell.right) - 2,
                               p.PY(item.cell.bottom) - 2);
            const YRect box(p.PX(item.box.left) - 1, p.PY(item.box.top) - 1, p.PX(item.box.right) + 1,
                            p.PY(item.box.bottom) + 1);
            int32_t ink = 0, reference = 0, differ = 0, outside = 0;
            for (int32_t y = pixels.top; y <= pixels.bottom; y++)
                for (int32_t x = pixels.left; x <= pixels.right; x++) {
                    const COLORREF printed = p.image.GetPixel(x, y);
                    const COLORREF drawn = r.image.GetPixel(x, y);
                    ink += printed != item.fill;
                    reference += drawn != item.fill;
                    differ += printed != drawn;
                    const bool inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
                    outside += !inBox && printed != item.fill;
                }
            EXPECT_GT(reference, 20);
            EXPECT_GT(ink, 20);
            EXPECT_LE(differ, reference / 50) << ink << " ink, " << reference << " in the reference";
            EXPECT_EQ(outside, 0);
        }
    }
}

// A colour table of every mark of the pool on its own pages: every row printed once, each
// whole above the printable area's bottom, in both languages and on each paper.
TEST(YPrintDOZText, NoColourTableRowIsCutOrLeftOut)
{
    const struct {
        uint32_t paper, orientation;
    } papers[] = {{kYwPaperA4, DMORIENT_PORTRAIT}, {kYwPaperA4, DMORIENT_LANDSCAPE},
                  {kYwPaperLetter, DMORIENT_PORTRAIT}, {kYwPaperLetter, DMORIENT_LANDSCAPE}};
    // A cloth name wider than the paper takes rows of its own above the table; with it, tables
    // of 12 and 24 colours, which would stand under the chart on the landscape and the
    // portrait papers without those rows.
    std::string cloth;
    for (int32_t i = 1; i <= 150; i++)
        cloth += "weave" + std::to_string(i) + " ";
    for (int32_t language : {2, 1}) {
        YwSetUILanguage(language);
        for (const auto& paper : papers) {
          for (int32_t colours : {228, 12, 24}) {
            for (bool longCloth : {false, true}) {
                if (colours != 228 && !longCloth)
                    continue;
                SCOPED_TRACE(std::to_string(language) + " paper " + std::to_string(paper.paper) + "/" +
                             std::to_string(paper.orientation) + " colours " + std::to_string(colours) +
                             (longCloth ? " long cloth name" : ""));
                YTestPrintChart chart(20, 20, colours);
                chart.info.author = YStr("Orvendel");
                if (longCloth)
                    chart.info.clothName = YStr(cloth.c_str());
                for (size_t i = 1; i < chart.table.size(); i++)
                    chart.table[i].mark = YwMarkPoolAt(static_cast<int>(i));
                RecordingBody body;
                body.SetChart(&chart.chart);
                PageImage p(paper.paper, paper.orientation);
                ASSERT_TRUE(p.Draw(body, 1));
                const YRect printable = p.printer.GetPrintableRect();
                for (int32_t n = 2; n <= body.GetPages().pageCount; n++)
                    ASSERT_TRUE(p.Draw(body, n));
                std::vector<std::wstring> names;
                for (const Said& s : body.said) {
                    if (s.size != 70 || s.text.compare(0, 4, L"DMC ") != 0)
                        continue;
                    names.push_back(s.text);
                    EXPECT_LE(s.y - 330 + 400, printable.bottom) << std::string(s.text.begin(), s.text.end());
                }
                std::sort(names.begin(), names.end());
                EXPECT_EQ(names.size(), static_cast<size_t>(colours));
                EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
            }
          }
        }
    }
    YwSetUILanguage(2);
}

namespace {

YStr UIText(const std::wstring& text)
{
    YStr s;
    YwStrFromUIText(s, text.c_str());
    return s;
}

std::vector<std::wstring> Words(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : text) {
        if (c == L' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

}  // namespace

// Comment lines wider than the page wrap at blanks (English), between characters (Japanese)
// and inside a word only where it alone is wider; every row is printed once, within the
// printable area less its edge, and the pages follow the rows.
TEST(YPrintDOZText, LongCommentLinesWrapOntoThePages)
{
    std::wstring english;
    for (int32_t i = 1; i <= 90; i++)
        english += L"stitch" + std::to_wstring(i) + L" ";
    english += L"stitchend";
    std::wstring japanese;
    for (int32_t i = 0; i < 40; i++)
        japanese += L"\u523A\u7E4D\u306E\u56F3\u6848";  // five characters, no blanks
    const std::wstring word(150, L'w');
    for (int32_t language : {2, 1}) {
        SCOPED_TRACE(language);
        YwSetUILanguage(language);
        YTestPrintChart chart(10, 10);
        chart.chart.comment = {UIText(english), UIText(japanese), UIText(word), YStr("short line")};
        RecordingBody body;
        body.SetChart(&chart.chart);
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 1, 200));
        const YRect printable = p.printer.GetPrintableRect();
        const std::vector<YStr>& rows = body.GetCommentRows();
        ASSERT_GT(rows.size(), 7u);
        std::vector<std::wstring> texts;
        for (const YStr& r : rows)
            texts.push_back(YTestUtf16(r));
        // The English line's words in order, whole; the Japanese line and the long word in
        // pieces that give them back.
        std::vector<std::wstring> words;
        size_t i = 0;
        std::wstring joined;
        for (; i < texts.size() && texts[i].find(L"stitch") != std::wstring::npos; i++)
            for (const std::wstring& w : Words(texts[i]))
                words.push_back(w);
        EXPECT_EQ(words, Words(english));
        EXPECT_GT(i, 1u);
        size_t j = i;
        for (; j < texts.size() && texts[j].find(L'w') == std::wstring::npos && texts[j] != L"short line"; j++)
            joined += texts[j];
        EXPECT_EQ(joined, japanese);
        EXPECT_GT(j - i, 1u);
        joined.clear();
        size_t k = j;
        for (; k < texts.size() && texts[k] != L"short line"; k++)
            joined += texts[k];
        EXPECT_EQ(joined, word);
        EXPECT_GT(k - j, 1u);
        ASSERT_EQ(k + 1, texts.size());

        // Every row on the pages once, inside the printable area less 2 mm.
        for (int32_t n = 2; n <= body.GetPages().pageCount; n++)
            ASSERT_TRUE(p.Draw(body, n, 200));
        const YPrintDOZPages& pages = body.GetPages();
        if (body.HasOption(kYwPrintOwnCommentPages)) {
            EXPECT_EQ(pages.commentPages,
                      static_cast<int32_t>((rows.size() + pages.commentLinesPerPage - 1) / pages.commentLinesPerPage));
        }
        for (const std::wstring& t : texts) {
            // Rows of a long word or of a repeated phrase may read alike: each as often as
            // the rows hold it.
            const int32_t alike = static_cast<int32_t>(std::count(texts.begin(), texts.end(), t));
            int32_t found = 0;
            for (const Said& s : body.said) {
                if (s.size != 70 || s.text != t)
                    continue;
                found++;
                EXPECT_LE(s.x + s.width, printable.right - 200) << std::string(t.begin(), t.end()).size();
                EXPECT_GE(s.x, printable.left);
            }
            EXPECT_EQ(found, alike);
        }
    }
    YwSetUILanguage(2);
}

// A style line's reset in a comment line leaves the rest of the line at the comment's size.
TEST(YPrintDOZPixels, AResetInACommentLineKeepsTheCommentSize)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(10, 10);
    YStr reset;
    reset.AppendSpan(YwMakeTextSpan("b+", kYwTagStyle));
    reset.PutCStr("HHHH", true);
    reset.AppendSpan(YwMakeTextSpan("0", kYwTagStyle));
    reset.PutCStr("HHHHHHHHHHHH", true);
    chart.chart.comment = {YStr("HHHHHHHHHHHH"), reset};
    RecordingBody body;
    body.SetChart(&chart.chart);
    PageImage p;
    ASSERT_TRUE(p.Draw(body, 1, 200));
    ASSERT_FALSE(body.HasOption(kYwPrintOwnCommentPages));
    const Said* plain = body.Find(L"HHHHHHHHHHHH");
    const Said* styled = body.Find(L"HHHHHHHHHHHHHHHH");
    ASSERT_TRUE(plain && styled) << body.All();
    // The ink's height on each row: the capitals after the reset as tall as the plain ones.
    auto inkHeight = [&](const Said& s, int32_t fromX) {
        int32_t top = 1 << 30, bottom = -1;
        for (int32_t y = p.PY(s.y - 300); y <= p.PY(s.y + 80); y++)
            for (int32_t x = p.PX(fromX); x <= p.PX(s.x + s.width); x++)
                if (p.image.GetPixel(x, y) != kWhite) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    const int32_t plainHeight = inkHeight(*plain, plain->x);
    EXPECT_GT(plainHeight, 3);
    EXPECT_NEAR(inkHeight(*styled, styled->x + styled->width * 3 / 4), plainHeight, 1);
    // The row as wide as four bold capitals and the twelve plain ones: neither larger nor
    // smaller after the reset.
    EXPECT_GT(styled->width, plain->width * 6 / 5);
    EXPECT_LT(styled->width, plain->width * 31 / 20);
}

// Every row of a wrapped comment line goes on in the codes before it, the first row too: a
// line that opens with a colour prints in it from its first character.
TEST(YPrintDOZText, EveryRowOfAWrappedLineKeepsTheCodesBeforeIt)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(10, 10);
    YStr line;
    line.AppendSpan(YwMakeTextSpan("C09", kYwTagStyle));
    for (int32_t i = 1; i <= 90; i++)
        line.PutCStr(("stitch" + std::to_string(i) + " ").c_str(), true);
    chart.chart.comment = {line};
    RecordingBody body;
    body.SetChart(&chart.chart);
    PageImage p;
    ASSERT_TRUE(p.Draw(body, 1, 200));
    const std::vector<YStr>& rows = body.GetCommentRows();
    ASSERT_GT(rows.size(), 1u);
    for (const YStr& row : rows) {
        YTextWalker walker(row.Buffer(), row.Length(), kYwTagBasic);
        YChar first;
        ASSERT_TRUE(walker.Next(&first, false));
        EXPECT_EQ(first.tag, kYwTagStyle) << YTestUtf16(row).substr(0, 10);
    }
}

// A colour a comment line leaves open is the line's own: the next line prints black, as the
// comment tab shows it.
TEST(YPrintDOZPixels, AColourLeftOpenEndsWithItsCommentLine)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(10, 10);
    YStr open;
    open.PutCStr("RRRR", false);
    open.AppendSpan(YwMakeTextSpan("C09", kYwTagStyle));
    open.PutCStr("RRRR", true);
    chart.chart.comment = {open, YStr("KKKKKKKK")};
    RecordingBody body;
    body.SetChart(&chart.chart);
    PageImage p;
    ASSERT_TRUE(p.Draw(body, 1, 200));
    const Said* first = body.Find(L"RRRRRRRR");
    const Said* second = body.Find(L"KKKKKKKK");
    ASSERT_TRUE(first && second) << body.All();
    auto inks = [&](const Said& s, bool red) {
        int32_t n = 0;
        for (int32_t y = p.PY(s.y - 300); y <= p.PY(s.y + 80); y++)
            for (int32_t x = p.PX(s.x); x <= p.PX(s.x + s.width); x++) {
                const COLORREF c = p.image.GetPixel(x, y);
                const bool isRed = GetRValue(c) > 160 && GetGValue(c) < 100 && GetBValue(c) < 100;
                const bool isDark = GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
                n += red ? isRed : isDark;
            }
        return n;
    };
    EXPECT_GT(inks(*first, true), 0);
    EXPECT_GT(inks(*first, false), 0);
    EXPECT_EQ(inks(*second, true), 0);
    EXPECT_GT(inks(*second, false), 0);
}

// The information lines keep 2 mm inside the printable area wherever the colour table stands:
// a line too long for it goes on in rows of its own, every word of it printed, the centred
// pair under the chart and the lines beside the chart and on the table's own page alike, and
// the table goes down by the rows. A line longer than eight rows ends its eighth in "...".
TEST(YPrintDOZText, InformationLinesStayInsideThePrintableArea)
{
    YwSetUILanguage(2);
    const struct {
        const char* name;
        int32_t across, down;
        uint16_t options;
        int32_t placement;
    } cases[] = {{"under the chart", 20, 20, kYTestPrintDefault, kYwTableBelow},
                 {"beside the chart", 30, 90, kYTestPrintDefault, kYwTableBeside},
                 {"on the table's page", 20, 20, kYTestPrintDefault | kYwPrintSeparateTable, kYwTableOwnPage}};
    for (const auto& c : cases) {
        for (int32_t weaves : {40, 400}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(weaves));
            std::string cloth;
            for (int32_t i = 1; i <= weaves; i++)
                cloth += "weave" + std::to_string(i) + " ";
            YTestPrintChart chart(c.across, c.down);
            chart.info.clothName = YStr(cloth.c_str());
            RecordingBody body;
            body.SetChart(&chart.chart);
            body.SetOptions(c.options);
            PageImage p;
            p.job.body = &body;
            ASSERT_TRUE(p.job.Prepare());
            ASSERT_EQ(body.GetPages().placement, c.placement);
            ASSERT_TRUE(p.Draw(body, body.GetPages().tablePage));
            const YRect printable = p.printer.GetPrintableRect();
            std::wstring all;
            int32_t rows = 0, lastY = 0;
            for (const Said& s : body.said) {
                if (s.size != 90 || s.bold)
                    continue;
                EXPECT_GE(s.x, printable.left + 200) << s.text.size();
                EXPECT_LE(s.x + s.width, printable.right - 200) << s.text.size();
                all += s.text + L" ";
                rows += s.text.find(L"weave") != std::wstring::npos;
                lastY = std::max(lastY, s.y);
            }
            EXPECT_NE(all.find(L"Stitch Count:" + std::to_wstring(c.across) + L"w x " + std::to_wstring(c.down) +
                               L"h "),
                      std::wstring::npos);
            // The colour table goes down by the rows.
            const Said* heading = body.Holding(L"Color Table");
            ASSERT_NE(heading, nullptr);
            EXPECT_GT(heading->y, lastY + 300);
            if (weaves == 40) {
                EXPECT_GT(rows, 1);
                for (int32_t i = 1; i <= weaves; i++)
                    EXPECT_NE(all.find(L"weave" + std::to_wstring(i) + L" "), std::wstring::npos) << i;
                continue;
            }
            // The words that fit in eight rows, whole and in order, the last followed by "...".
            EXPECT_EQ(rows, 8);
            std::vector<std::wstring> woven;
            for (const std::wstring& w : Words(all)) {
                const size_t at = w.find(L"weave");
                if (at != std::wstring::npos)
                    woven.push_back(w.substr(at));
            }
            ASSERT_GT(woven.size(), 40u);
            ASSERT_LT(woven.size(), static_cast<size_t>(weaves));
            for (size_t i = 0; i + 1 < woven.size(); i++)
                EXPECT_EQ(woven[i], L"weave" + std::to_wstring(i + 1));
            EXPECT_EQ(woven.back(), L"weave" + std::to_wstring(woven.size()) + L"...");
        }
    }
}

// A short comment with the colour table on a page of its own is printed under that table,
// not left off the paper.
TEST(YPrintDOZText, AShortCommentPrintsUnderATableOfItsOwnPage)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(20, 20, 10);
    chart.SetComment(3);
    RecordingBody body;
    body.SetChart(&chart.chart);
    body.SetOptions(kYTestPrintDefault | kYwPrintSeparateTable);
    PageImage p;
    ASSERT_TRUE(p.Draw(body, 1));
    const YPrintDOZPages& pages = body.GetPages();
    ASSERT_EQ(pages.placement, kYwTableOwnPage);
    ASSERT_EQ(pages.firstCommentPage, 0);
    for (int32_t n = 2; n <= pages.pageCount; n++)
        ASSERT_TRUE(p.Draw(body, n));
    const Said* last = body.Find(L"DMC 309");
    ASSERT_NE(last, nullptr);
    for (int32_t i = 1; i <= 3; i++) {
        const Said* line = body.Find(L"Comment line " + std::to_wstring(i));
        ASSERT_NE(line, nullptr) << i;
        EXPECT_GT(line->y, last->y);
        EXPECT_LE(line->y, p.printer.GetPrintableRect().bottom);
    }
}

namespace {

// A comment line of style codes, then text.
YStr Styled(const char* codes, const std::wstring& text)
{
    YStr line;
    line.AppendSpan(YwMakeTextSpan(codes, kYwTagStyle));
    line.PutStr(UIText(text), true);
    return line;
}

// The rows of the comment the page set that hold part, in order.
std::vector<Said> CommentRows(const RecordingBody& body, const std::wstring& part)
{
    std::vector<Said> rows;
    for (const Said& s : body.said)
        if (s.size == 70 && s.text.find(part) != std::wstring::npos)
            rows.push_back(s);
    return rows;
}

// The height of the ink of a row set at baseline y, from its left edge to its width's end.
int32_t InkHeight(const PageImage& p, const Said& s, int32_t above)
{
    int32_t top = 1 << 30, bottom = -1;
    for (int32_t y = p.PY(s.y - above); y <= p.PY(s.y + 100); y++)
        for (int32_t x = p.PX(s.x); x <= p.PX(s.x + s.width); x++)
            if (p.image.GetPixel(x, y) != kWhite) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom - top + 1;
}

}  // namespace

// A point size in a comment ("h") is the point on the paper in the preview too: ten points
// as tall and wide as the height of ten points given in 0.01 mm ("H353"), twenty points as
// "H706", and twice ten.
TEST(YPrintDOZPixels, CommentPointSizesDrawAtTheirSizeInThePreview)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(10, 10);
    chart.chart.comment = {Styled("h100", L"HHHHHHHH"), YStr(), Styled("H353", L"HHHHHHHH"), YStr(), YStr(),
                           Styled("h200", L"HHHH"),     YStr(), YStr(), Styled("H706", L"HHHH"), YStr()};
    RecordingBody body;
    body.SetChart(&chart.chart);
    PageImage p;
    ASSERT_TRUE(p.Draw(body, 1, 200));
    ASSERT_FALSE(body.HasOption(kYwPrintOwnCommentPages));
    const std::vector<Said> rows = CommentRows(body, L"HHHH");
    ASSERT_EQ(rows.size(), 4u) << body.All();
    // In order: "h100", "H353", "h200", "H706".
    EXPECT_NEAR(rows[0].width, rows[1].width, rows[1].width / 30 + 1);
    EXPECT_NEAR(rows[2].width, rows[3].width, rows[3].width / 30 + 1);
    EXPECT_NEAR(rows[2].width, rows[0].width, rows[0].width / 20 + 1);
    // Eight capitals of ten points are some 2 cm wide, not a millimetre or two.
    EXPECT_GT(rows[0].width, 1500);
    const int32_t ten = InkHeight(p, rows[0], 350);
    const int32_t twenty = InkHeight(p, rows[2], 700);
    EXPECT_NEAR(ten, InkHeight(p, rows[1], 350), 1);
    EXPECT_NEAR(twenty, InkHeight(p, rows[3], 700), 1);
    EXPECT_NEAR(twenty, 2 * ten, 2);
}

// A comment line set large wraps at its own size, as a plain one does at the comment's: every
// row within the printable area less its edge, every word printed, in order.
TEST(YPrintDOZText, ACommentLineSetLargeWrapsAtItsSize)
{
    std::wstring words;
    for (int32_t i = 1; i <= 14; i++)
        words += L"far" + std::to_wstring(i) + L" wider ";
    for (int32_t language : {2, 1}) {
        SCOPED_TRACE(language);
        YwSetUILanguage(language);
        YTestPrintChart chart(10, 10);
        chart.chart.comment = {Styled("h200", words), UIText(words)};
        RecordingBody body;
        body.SetChart(&chart.chart);
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 1, 100));
        for (int32_t n = 2; n <= body.GetPages().pageCount; n++)
            ASSERT_TRUE(p.Draw(body, n, 100));
        const YRect printable = p.printer.GetPrintableRect();
        const std::vector<Said> rows = CommentRows(body, L"wider");
        std::vector<std::wstring> large, plain;
        int32_t largeRows = 0;
        for (const Said& s : rows) {
            EXPECT_LE(s.x + s.width, printable.right - 200) << std::string(s.text.begin(), s.text.end());
            EXPECT_GE(s.x, printable.left);
            const bool first = largeRows >= 0 && large.size() < Words(words).size();
            for (const std::wstring& w : Words(s.text))
                (first ? large : plain).push_back(w);
            if (first)
                largeRows++;
        }
        EXPECT_EQ(large, Words(words));
        EXPECT_EQ(plain, Words(words));
        // Twenty points are nearly three times the comment's seven: the large line takes
        // more rows than the plain one.
        EXPECT_GE(largeRows, 3);
        EXPECT_GT(largeRows, static_cast<int32_t>(rows.size()) - largeRows);
    }
    YwSetUILanguage(2);
}

// A title wider than the paper is not cut at the paper's edge: it goes on in rows above its
// line, every word printed in order, each row inside the printable area less its edge; a
// short title stays one row on its line.
TEST(YPrintDOZText, ATitleWiderThanThePaperWrapsInsideIt)
{
    std::wstring title;
    for (int32_t i = 1; i <= 12; i++)
        title += L"Title" + std::to_wstring(i) + L" ";
    for (int32_t language : {2, 1}) {
        SCOPED_TRACE(language);
        YwSetUILanguage(language);
        for (uint32_t paper : {kYwPaperLetter, kYwPaperA4}) {
            YTestPrintChart chart(10, 10);
            chart.info.title = UIText(title);
            RecordingBody body;
            body.SetChart(&chart.chart);
            PageImage p(paper);
            ASSERT_TRUE(p.Draw(body, 1, 100));
            const YRect printable = p.printer.GetPrintableRect();
            std::vector<std::wstring> words;
            int32_t rows = 0, lastY = -1;
            for (const Said& s : body.said) {
                if (!s.bold || s.text.find(L"Title") == std::wstring::npos)
                    continue;
                rows++;
                EXPECT_GE(s.x, printable.left + 200);
                EXPECT_LE(s.x + s.width, printable.right - 200);
                EXPECT_GT(s.y, lastY);  // rows downwards
                EXPECT_GE(s.y - s.size * 2540 / 720, printable.top);
                lastY = s.y;
                for (const std::wstring& w : Words(s.text))
                    words.push_back(w);
            }
            EXPECT_EQ(words, Words(title));
            EXPECT_GE(rows, 2);
            EXPECT_EQ(lastY, 3100);  // the last row on the title's line: the page below stays
        }
    }
    YwSetUILanguage(2);
}

// The title, the author line and the information lines under the chart break into the same
// rows in the preview, at every magnification, as on paper (a printer of some 300 dots an
// inch), in either language and on either code page (this suite runs on code page 932 too,
// YPrintDOZTitle.cp932): they are laid out on one DC for both.
TEST(YPrintDOZTitle, ThePreviewBreaksTheTitleAsThePaperDoes)
{
    if (const char* page = std::getenv("YW_EXPECT_CODE_PAGE")) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(page))) << "the system's code page";
    }
    const std::wstring titles[] = {
        L"Strawberries and cream on a summer afternoon in the old garden by the river, stitched for "
        L"Anna's ninetieth birthday in twenty-four colours",
        L"\u3044\u3061\u3054\u3068\u30AF\u30EA\u30FC\u30E0 Strawberries and cream \u590F\u306E\u5348\u5F8C\u306E"
        L"\u5EAD\u3067 on a summer afternoon in the old garden by the river \u5DDD\u8FBA\u306E\u53E4\u3044"
        L"\u5EAD\u3067\u523A\u3057\u3085\u3046\u3057\u307E\u3057\u305F"};
    for (int32_t language : {2, 1}) {
        YwSetUILanguage(language);
        for (const std::wstring& title : titles) {
            SCOPED_TRACE(std::to_string(language) + " " + std::to_string(title.size()));
            YTestPrintChart chart(10, 10);
            chart.info.title = UIText(title);
            chart.info.clothName = UIText(title);  // the information's second line wraps
            chart.info.author = UIText(title);
            std::vector<std::vector<std::wstring>> seen;
            for (int32_t magnification : {25, 50, 100, 200, 300}) {
                RecordingBody body;
                body.SetChart(&chart.chart);
                PageImage p;
                ASSERT_TRUE(p.Draw(body, 1, magnification));
                std::vector<std::wstring> rows;
                for (const Said& s : body.said)
                    if ((s.bold && s.y <= 3100) || (!s.bold && s.size == 90) ||
                        (!s.bold && s.size > 40 && s.y > 3150 && s.y < 4500))
                        rows.push_back(std::to_wstring(s.size) + L" " + s.text);
                EXPECT_GE(rows.size(), 5u) << magnification;
                seen.push_back(rows);
            }
            for (size_t i = 1; i < seen.size(); i++)
                EXPECT_EQ(seen[i], seen[0]) << "magnification " << i;
        }
    }
    YwSetUILanguage(2);
}

// An author line wider than the paper keeps to the title block, inside the printable area less
// its edge: its rows go down from its line, made smaller where they would come near what the
// page sets under the block (the chart's stitch numbers, the comment's heading), every word
// whole and in order; only a line too long for the smallest size ends in "...". Nothing else
// on the page moves. In either language, on either code page (YPrintDOZTitle.cp932).
TEST(YPrintDOZTitle, AnAuthorWiderThanThePaperStaysInTheTitleBlock)
{
    if (const char* page = std::getenv("YW_EXPECT_CODE_PAGE")) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(page))) << "the system's code page";
    }
    std::wstring english, japanese, endless;
    for (int32_t i = 1; i <= 14; i++)
        english += L"Embroiderer" + std::to_wstring(i) + L" ";
    const std::wstring scripts =
        L"\u0432\u044B\u0448\u0438\u0432\u043A\u0430 \u043A\u0440\u0435\u0441\u0442\u0438\u043A\u043E\u043C "
        L"\u043D\u0438\u0442\u043A\u0438 \u043C\u0443\u043B\u0438\u043D\u0435 \u043A\u0430\u043D\u0432\u0430 "
        L"\u043F\u044F\u043B\u044C\u0446\u044B \u0438\u0433\u043E\u043B\u043A\u0430 "
        L"\u043D\u043E\u0436\u043D\u0438\u0446\u044B \u043D\u0430\u043F\u0451\u0440\u0441\u0442\u043E\u043A "
        L"\u03BE\u03B5\u03BA\u03B9\u03BD\u03AC\u03BC\u03B5 \u03BA\u03AD\u03BD\u03C4\u03B7\u03BC\u03B1 "
        L"\u03B2\u03B5\u03BB\u03CC\u03BD\u03B1 \u03BA\u03BB\u03C9\u03C3\u03C4\u03AE "
        L"\u03BA\u03B1\u03BC\u03B2\u03AC\u03C2 \u03C3\u03C7\u03AD\u03B4\u03B9\u03BF "
        L"\u03C0\u03BB\u03B1\u03AF\u03C3\u03B9\u03BF \u03C8\u03B1\u03BB\u03AF\u03B4\u03B9 "
        L"\u03B4\u03B1\u03C7\u03C4\u03C5\u03BB\u03AE\u03B8\u03C1\u03B1";
    for (int32_t i = 0; i < 20; i++)
        japanese += L"\u523A\u7E4D\u306E\u56F3\u6848";
    for (int32_t i = 1; i <= 150; i++)
        endless += L"Needlework" + std::to_wstring(i) + L" ";
    const struct {
        const char* name;
        const std::wstring& author;
        bool blanks;  // written with blanks: the words are checked, else the characters
        bool whole;   // false: too long even at the smallest size
    } cases[] = {{"English", english, true, true},
                 {"Cyrillic and Greek", scripts, true, true},
                 {"Japanese", japanese, false, true},
                 {"beyond the smallest size", endless, true, false}};
    const auto strip = [](const std::wstring& text) {
        std::wstring out;
        for (wchar_t c : text)
            if (c != L' ')
                out += c;
        return out;
    };
    for (int32_t language : {2, 1}) {
        YwSetUILanguage(language);
        for (const auto& c : cases) {
            for (uint32_t paper : {kYwPaperLetter, kYwPaperA4}) {
                SCOPED_TRACE(std::to_string(language) + " " + c.name + " " + std::to_string(paper));
                // The same chart with a short author: the pages differ by the author's ink only.
                YTestPrintChart chart(10, 10), plain(10, 10);
                for (YTestPrintChart* one : {&chart, &plain}) {
                    one->info.header.created.year = 2024;
                    one->info.header.updated.year = 0;
                    one->SetComment(60);  // pages of its own, under its heading
                }
                chart.info.author = UIText(c.author);
                plain.info.author = YStr("A");
                RecordingBody body, plainBody;
                body.SetChart(&chart.chart);
                plainBody.SetChart(&plain.chart);
                PageImage p(paper), q(paper);
                ASSERT_TRUE(p.Draw(body, 1, 200));
                const YRect printable = p.printer.GetPrintableRect();

                std::vector<const Said*> rows;
                for (const Said& s : body.said)
                    if (!s.bold && s.size > 40 && s.y > 3150 && s.y < 4500)
                        rows.push_back(&s);
                ASSERT_FALSE(rows.empty()) << body.All();
                EXPECT_GE(rows.size(), 2u);
                EXPECT_EQ(rows.front()->y, 3700);  // on the author's line, the rest below
                std::wstring printed;
                for (const Said* s : rows) {
                    EXPECT_GE(s->x, printable.left + 200) << s->size;
                    EXPECT_LE(s->x + s->width, printable.right - 200) << s->size;
                    EXPECT_EQ(s->size, rows.front()->size);
                    EXPECT_GE(s->size, 60);
                    printed += (printed.empty() || !c.blanks ? L"" : L" ") + s->text;
                }
                const std::wstring line = L"Copyright (C) 2024 " + c.author;
                if (!c.blanks) {
                    EXPECT_EQ(strip(printed), strip(line));
                } else if (c.whole) {
                    EXPECT_EQ(Words(printed), Words(line));
                } else {
                    // The words that fit, whole and in order, the last one followed by "...".
                    std::vector<std::wstring> words = Words(printed);
                    ASSERT_GE(words.size(), 2u);
                    std::wstring& last = words.back();
                    ASSERT_GE(last.size(), 3u);
                    EXPECT_EQ(last.substr(last.size() - 3), L"...");
                    last.resize(last.size() - 3);
                    const std::vector<std::wstring> all = Words(line);
                    ASSERT_LT(words.size(), all.size());
                    EXPECT_EQ(words, std::vector<std::wstring>(all.begin(), all.begin() + words.size()));
                    EXPECT_EQ(rows.front()->size, 60);
                }

                // The author's ink, where the two pages differ, stays inside the printable area
                // less its edge and clear of the first ink under it, on a chart page and on a
                // comment page alike.
                for (int32_t n : {1, body.GetPages().lastCommentPage}) {
                    SCOPED_TRACE("page " + std::to_string(n));
                    ASSERT_GT(n, 0);
                    ASSERT_TRUE(p.Draw(body, n, 200));
                    ASSERT_TRUE(q.Draw(plainBody, n, 200));
                    const int32_t left = p.PX(printable.left + 200) - 1, right = p.PX(printable.right - 200) + 1;
                    int32_t below = p.PY(3900);
                    while (below < p.PY(6000) && q.Count(YRect(left, below, right, below), kWhite) == right - left + 1)
                        below++;
                    int32_t outside = 0, ink = 0;
                    for (int32_t y = 0; y < p.PY(6000); y++)
                        for (int32_t x = 0; x < p.image.Width(); x++) {
                            if (p.image.GetPixel(x, y) == q.image.GetPixel(x, y))
                                continue;
                            ink++;
                            outside += x < left || x > right || y < p.PY(3160) || y >= below - 1;
                        }
                    EXPECT_GT(ink, 0);
                    EXPECT_EQ(outside, 0) << "the first ink under the author at pixel row " << below;
                }
            }
        }
    }
    YwSetUILanguage(2);
}

namespace {

// What a metafile's text records say: each text set, with the face, text colour and background
// mode in effect for it.
struct MetaText {
    std::wstring face, text;
    COLORREF colour;
    int32_t backMode;
};

struct MetaTextState {
    std::map<DWORD, std::wstring> fonts;
    std::wstring face;
    COLORREF colour = RGB(0, 0, 0);
    int32_t backMode = OPAQUE;
    std::vector<MetaText> texts;
};

int CALLBACK CollectMetaTexts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    MetaTextState& state = *reinterpret_cast<MetaTextState*>(data);
    switch (record->iType) {
    case EMR_EXTCREATEFONTINDIRECTW: {
        const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
        state.fonts[font->ihFont] = font->elfw.elfLogFont.lfFaceName;
        break;
    }
    case EMR_SELECTOBJECT: {
        const auto* select = reinterpret_cast<const EMRSELECTOBJECT*>(record);
        const auto found = state.fonts.find(select->ihObject);
        if (found != state.fonts.end())
            state.face = found->second;
        break;
    }
    case EMR_SETTEXTCOLOR: state.colour = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor; break;
    case EMR_SETBKMODE: state.backMode = static_cast<int32_t>(reinterpret_cast<const EMRSETBKMODE*>(record)->iMode); break;
    case EMR_EXTTEXTOUTW: {
        const auto* out = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) + out->emrtext.offString);
        state.texts.push_back({state.face, std::wstring(chars, out->emrtext.nChars), state.colour, state.backMode});
        break;
    }
    case EMR_EXTTEXTOUTA: state.texts.push_back({state.face, L"", state.colour, state.backMode}); break;
    default: break;
    }
    return 1;
}

// Pages first .. last of the body drawn in turn on one DC, as the paper's pages are, and the
// texts they set.
std::vector<MetaText> PagesTexts(YPrintDOZ& body, const YRect& page, int32_t first, int32_t last)
{
    const RECT frame = {0, 0, page.GetWidth(), page.GetHeight()};
    HDC metafile = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    EXPECT_NE(metafile, nullptr);
    if (!metafile)
        return {};
    {
        YBorrowedDC dc(metafile);
        dc.SetMapMode(MM_HIMETRIC);
        dc.SetOrigin(0, 0);
        for (int32_t n = first; n <= last; n++)
            EXPECT_TRUE(body.DrawPageOn(dc, n)) << n;
        dc.RestoreObjects();
    }
    HENHMETAFILE picture = CloseEnhMetaFile(metafile);
    EXPECT_NE(picture, nullptr);
    MetaTextState state;
    if (picture) {
        EnumEnhMetaFile(nullptr, picture, CollectMetaTexts, &state, nullptr);
        DeleteEnhMetaFile(picture);
    }
    return state.texts;
}

}  // namespace

// Marks of two scripts side by side print face by face: the page changes its face a few
// times, not at every cell (a printer's driver may send a face again each time it comes
// back), and every mark is still set.
TEST(YPrintDOZPixels, APagesMarksAreSetFaceByFace)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(30, 30);
    for (int32_t i = 1; i <= 6; i++) {
        YStitch_MarkTableEntry* e = chart.markTable.Entry(i);
        e->colour = RGB(40 * i, 200 - 20 * i, 30 * i);
        e->markCode = i % 2 ? static_cast<uint32_t>(0x82A0 + i) : static_cast<uint32_t>('A' + i);
        e->markTag = i % 2 ? 53 : kYwTagBasic;
    }
    for (int32_t y = 0; y < 30; y++)
        for (int32_t x = 0; x < 30; x++)
            for (int32_t d = 0; d < 4; d++) {
                const int32_t i = (x + 2 * y) % 6 + 1;
                chart.colour.SetPixelValue(2 * x + (d & 1), 2 * y + (d >> 1), chart.markTable.Entry(i)->colour);
                chart.marks.SetPixelValue(2 * x + (d & 1), 2 * y + (d >> 1), static_cast<uint32_t>(i));
            }
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    body.SetOptions(kYwPrintMarks);
    YRect page, printable;
    YTestPaperRects(kYwPaperA4, DMORIENT_PORTRAIT, page, printable);
    body.PrepareFor(page, printable);
    ASSERT_EQ(body.GetPages().pagesAcross * body.GetPages().pagesDown, 1);

    const int32_t n = body.GetPages().firstChartPage;
    const std::vector<MetaText> texts = PagesTexts(body, page, n, n);

    // 900 marks, half of them kana.
    int32_t changes = 0, marks = 0;
    for (size_t i = 0; i < texts.size(); i++) {
        if (i > 0 && texts[i].face != texts[i - 1].face)
            changes++;
    }
    for (const MetaText& t : texts)
        marks += !t.face.empty();
    EXPECT_GE(marks, 900);
    EXPECT_LE(changes, 12) << texts.size() << " texts";
}

// The colour table's swatch marks are set face by face, as the chart pages' are: a table whose
// marks take turns over six faces changes the face a few times, not twice a row, every row's
// mark is still set, and the marks in Western faces, which the page's texts share, come first
// (a printer's driver that keeps a couple of faces at a time keeps the texts' face for them).
TEST(YPrintDOZText, TheColourTablesMarksAreSetFaceByFace)
{
    YwSetUILanguage(2);
    // Latin, Japanese, Korean, traditional and simplified Chinese, the Symbol charset.
    const struct {
        uint8_t tag;
        uint32_t first;
    } faces[] = {{kYwTagBasic, 'A'}, {53, 0x82A0}, {57, 0xB0A1}, {59, 0xA440}, {61, 0xB0A1}, {98, 'a'}};
    YTestPrintChart chart(8, 6, 48);
    for (size_t i = 1; i < chart.table.size(); i++) {
        const auto& f = faces[(i - 1) % 6];
        chart.table[i].mark = YChar(f.first + static_cast<uint32_t>((i - 1) / 6), f.tag);
    }
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    body.SetOptions(kYTestPrintDefault | kYwPrintSeparateTable);
    YRect page, printable;
    YTestPaperRects(kYwPaperA4, DMORIENT_PORTRAIT, page, printable);
    body.PrepareFor(page, printable);
    ASSERT_EQ(body.GetPages().tablePages, 1);
    const std::vector<MetaText> texts = PagesTexts(body, page, body.GetPages().tablePage, body.GetPages().tablePage);
    int32_t changes = 0;
    for (size_t i = 1; i < texts.size(); i++)
        changes += texts[i].face != texts[i - 1].face;
    EXPECT_LE(changes, 16) << texts.size() << " texts";
    // Each row's mark is one text of one character; the Western faces' marks come before the
    // others, next to the page's own texts.
    std::wstring marks;
    for (const MetaText& t : texts)
        if (t.text.size() == 1)
            marks += t.text[0] < 0x3000 ? L'W' : L'E';
    EXPECT_EQ(marks, std::wstring(16, L'W') + std::wstring(32, L'E'));
}

// The bead procedure's marks are set face by face too, after the page's other texts: items
// whose marks take turns over three faces change the face a few times, not twice an item, and
// each item's mark still stands just before its count.
TEST(YPrintDOZText, TheBeadProceduresMarksAreSetFaceByFace)
{
    YwSetUILanguage(2);
    YTestPrintChart chart(10, 20);
    const YChar marks[] = {YChar(0x82A0, 53), YChar('K', kYwTagBasic), YChar(0xB0A1, 57)};  // あ, K, 가
    for (int32_t i = 0; i < 3; i++) {
        chart.markTable.Entry(i + 1)->markCode = marks[i].code;
        chart.markTable.Entry(i + 1)->markTag = marks[i].tag;
    }
    chart.info.fb2.chartType = 0x10;
    chart.chart.hasBeadProcedure = true;
    RecordingBody body;
    body.SetChart(&chart.chart);
    body.SetOption(kYwPrintBeadsTable, true);
    YRect page, printable;
    YTestPaperRects(kYwPaperA4, DMORIENT_PORTRAIT, page, printable);
    body.PrepareFor(page, printable);
    const int32_t n = body.GetPages().firstBeadPage;
    ASSERT_GT(n, 0);
    const std::vector<MetaText> texts = PagesTexts(body, page, n, n);
    int32_t changes = 0, shown = 0;
    for (size_t i = 1; i < texts.size(); i++)
        changes += texts[i].face != texts[i - 1].face;
    for (const MetaText& t : texts)
        shown += t.text == L"\u3042" || t.text == L"K" || t.text == L"\uAC00";
    EXPECT_LE(changes, 8) << texts.size() << " texts";
    EXPECT_EQ(shown, 200);  // 20 rows of 10 stitches, each a colour of its own beside the one before
    // Each count (three places, right-aligned) just after its mark.
    for (const Said& s : body.said) {
        if (s.size != 60 || s.text.size() != 1)
            continue;
        const Said* count = nullptr;
        for (const Said& c : body.said)
            if (c.y == s.y && c.x > s.x && c.text == L"  1" && (!count || c.x < count->x))
                count = &c;
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->x, s.x + s.width);
    }
}

// Every printed field starts plain and black: a title, author, cloth name or colour name that
// ends inside a colour or an opaque background leaves nothing of it to what is printed after
// it, on its page or, on paper, whose pages share one DC, on the next page. A code inside a
// text still applies to the rest of that text.
TEST(YPrintDOZText, EveryPrintedFieldStartsPlainAndBlack)
{
    YwSetUILanguage(2);
    auto ending = [](const std::string& text, const char* codes) {
        YStr s(text.c_str());
        s.AppendSpan(YwMakeTextSpan(codes, kYwTagStyle));
        return s;
    };
    const char* const open[] = {"C0D", "TOB0B"};  // magenta text; an opaque yellow background
    YTestPrintChart chart(10, 10, 4);
    chart.info.title = ending("Title", open[0]);
    chart.info.author = ending("Author", open[1]);
    chart.info.clothName = ending("Cloth", open[0]);
    for (size_t i = 1; i < chart.table.size(); i++)
        chart.table[i].name = ending("DMC " + std::to_string(300 + i), open[i % 2]);
    chart.SetComment(60);  // on pages of its own, after the table's page
    YStr last = ending("Last ", open[0]);
    last.PutCStr("magenta", true);
    chart.chart.comment.push_back(last);
    YPrintDOZ body;
    body.SetChart(&chart.chart);
    YRect page, printable;
    YTestPaperRects(kYwPaperA4, DMORIENT_PORTRAIT, page, printable);
    body.PrepareFor(page, printable);
    ASSERT_GT(body.GetPages().firstCommentPage, body.GetPages().tablePage);

    std::wstring coloured;
    int32_t texts = 0;
    for (const MetaText& t : PagesTexts(body, page, 1, body.GetPages().pageCount)) {
        texts++;
        if (t.colour != RGB(0, 0, 0) || t.backMode != TRANSPARENT)
            coloured += L"[" + t.text + L"]";
    }
    EXPECT_GT(texts, 80);
    EXPECT_EQ(coloured, L"[magenta]");
}

// Rows of a comment set large neither lose their size nor touch their neighbours: every row
// of a line that starts with a size starts with it (its first row too), and each row stands
// below the one before by at least the two rows' sizes, on the pages of its own as under the
// table.
TEST(YPrintDOZText, CommentRowsSetLargeKeepTheirSizeAndNeverTouch)
{
    std::wstring words;
    for (int32_t i = 1; i <= 14; i++)
        words += L"far" + std::to_wstring(i) + L" wider ";
    for (int32_t own : {0, 1}) {
        SCOPED_TRACE(own);
        YwSetUILanguage(2);
        YTestPrintChart chart(10, 10);
        chart.chart.comment = {Styled("h200", words), UIText(L"small wider"), Styled("h240", L"wider big"),
                               UIText(L"small wider again")};
        for (int32_t i = 0; own && i < 60; i++)
            chart.chart.comment.push_back(UIText(L"filler wider " + std::to_wstring(i)));
        RecordingBody body;
        body.SetChart(&chart.chart);
        PageImage p;
        ASSERT_TRUE(p.Draw(body, 1, 100));
        for (int32_t n = 2; n <= body.GetPages().pageCount; n++)
            ASSERT_TRUE(p.Draw(body, n, 100));
        EXPECT_EQ(body.HasOption(kYwPrintOwnCommentPages), own == 1);
        const std::vector<YStr>& rows = body.GetCommentRows();
        ASSERT_GE(rows.size(), 4u);
        // The large line's rows, up to "small wider": each starts with its size code.
        for (size_t i = 0; i < rows.size() && YTestUtf16(rows[i]) != L"small wider"; i++) {
            ASSERT_GE(rows[i].Length(), 3) << i;
            EXPECT_EQ(rows[i].Buffer()[0], kYwEsc) << i;
            EXPECT_EQ(rows[i].Buffer()[1], kYwTagStyle) << i;
        }
        // Set rows in order (on one page), each clear of the one before.
        const std::vector<Said> set = CommentRows(body, L"wider");
        ASSERT_GE(set.size(), rows.size() > 4 ? 5u : 4u);
        auto em = [&](const Said& s) {
            const bool large = s.text.find(L"far") != std::wstring::npos || s.text.find(L"big") != std::wstring::npos;
            const int32_t points = s.text.find(L"big") != std::wstring::npos ? 240 : (large ? 200 : 70);
            return points * 2540 / 720;
        };
        for (size_t i = 1; i < set.size(); i++) {
            if (set[i].y <= set[i - 1].y)
                continue;  // the next page
            // Room for this row's ascent and the row before's descent (at least seven and
            // two tenths of their sizes).
            EXPECT_GE(set[i].y - set[i - 1].y, em(set[i]) * 7 / 10 + em(set[i - 1]) * 2 / 10)
                << std::string(set[i].text.begin(), set[i].text.end());
        }
        // Every row set once, and inside the printable area.
        EXPECT_EQ(set.size() + 0, static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [](const YStr& r) {
                      return YTestUtf16(r).find(L"wider") != std::wstring::npos;
                  })));
        for (const Said& s : set)
            EXPECT_LE(s.y, p.printer.GetPrintableRect().bottom);
    }
}
