#include "viewer/ychartconvert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "canvas/yadib.h"
#include "canvas/yshape.h"
#include "gdi/ydib.h"
#include "tools/ychart_testing.h"
#include "viewer/ybrandpalettemap.h"
#include "viewer/ychartblocks.h"
#include "viewer/ychartinfo.h"
#include "viewer/ystitchmarktable.h"
#include "ychartpng.h"
#include "ydatafile.h"
#include "ypackwriter.h"

namespace {

// Rows of plane i, each pixel as a hex value.
std::vector<std::vector<uint32_t>> Rows(const YADIB& image, int plane)
{
    std::vector<std::vector<uint32_t>> rows;
    const YDIB* p = image.Plane(plane);
    for (int32_t y = 0; p && y < p->Height(); ++y) {
        rows.emplace_back();
        for (int32_t x = 0; x < p->Width(); ++x)
            rows.back().push_back(p->GetPixelValue(x, y));
    }
    return rows;
}

void SetRow(YADIB& image, int plane, int32_t y, std::initializer_list<uint32_t> values)
{
    int32_t x = 0;
    for (uint32_t v : values)
        image.Plane(plane)->SetPixelValue(x++, y, v);
}

// The window's part in a rebuild: every colour the table lacks is noted and added to it.
YChartColourAdder AddingTo(YStitch_MarkTable& table, std::vector<uint32_t>& added)
{
    return [&table, &added](COLORREF colour) {
        added.push_back(colour);
        int32_t index = 0;
        YChar mark;
        table.AddColor(colour, index, mark);
    };
}

YShape* Line(int32_t tag, uint32_t colour)
{
    YShape* shape = new YShape(YShape::kLine);
    shape->tag = tag;
    shape->lineColor = colour;
    return shape;
}

// Old DMC colours 0x10, 0x20, 0x30 are now 0xA0, 0xB0, 0xC0.
class ChartConvert : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pack = YPackHeaderBytes(kYDataDocName, 257);
        pack += YPackEntryBytes("C11", YTestRgbPng(3, 1, {0x10, 0x20, 0x30}), 0, false);
        pack += YPackEntryBytes("C11B", YTestRgbPng(3, 1, {0xA0, 0xB0, 0xC0}), 0, true);
        ASSERT_TRUE(YTestWriteFile(dir_ / L"VAZ5004.DAT", pack));
        ASSERT_TRUE(map_.Load(YTestStr(dir_ / L"VAZ5004.DAT"), kYwBrandDmc));
        info_.SetDefaults(kYwChartPaperLetter);
        info_.fb2.version = 0x10600;
    }

    YTestTempDir dir_;
    YBrandPaletteMap map_;
    YChartInfo info_;
};

}  // namespace

TEST_F(ChartConvert, OldColoursBecomeCurrentWhereStitched)
{
    YADIB image;
    ASSERT_TRUE(image.Create(4, 4, 24, 8, 8, true));
    SetRow(image, 0, 0, {0x10, 0x20, 0x30, 0x10});
    SetRow(image, 0, 1, {0x10, 0x10, 0x10, 0x10});
    SetRow(image, 0, 2, {0x20, 0x20, 0x30, 0x30});
    SetRow(image, 0, 3, {0x20, 0x20, 0x30, 0x20});
    // Cells: whole, three quarters of index 5, empty, three quarters of index 7.
    SetRow(image, 1, 0, {5, 5, 5, 0});
    SetRow(image, 1, 1, {5, 5, 5, 5});
    SetRow(image, 1, 2, {0, 0, 7, 7});
    SetRow(image, 1, 3, {0, 0, 7, 0});
    YShapeSet lines;
    lines.Add(Line(kYwLineBackStitch, 0x30), true);
    lines.Add(Line(kYwLineCut, 0x77), true);

    EXPECT_TRUE(YwConvertOldChart(image, &lines, map_, info_, 2));
    EXPECT_EQ(Rows(image, 0), (std::vector<std::vector<uint32_t>>{{0xA0, 0xB0, 0xC0, 0x10},
                                                                  {0xA0, 0xA0, 0xA0, 0xA0},
                                                                  {0x20, 0x20, 0xC0, 0xC0},
                                                                  {0x20, 0x20, 0xC0, 0x20}}));
    EXPECT_EQ(Rows(image, 2), (std::vector<std::vector<uint32_t>>{{0, 0, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 1},
                                                                  {0, 0, 1, 0}}));
    EXPECT_EQ(lines.GetAt(1)->lineColor, 0xC0u);
    EXPECT_EQ(lines.GetAt(1)->options & YShape::kOptionNoThreadLook, 0u);
    // A cut line has no thread colour: it loses the thread look and keeps its colour.
    EXPECT_EQ(lines.GetAt(2)->lineColor, 0x77u);
    EXPECT_EQ(lines.GetAt(2)->options & YShape::kOptionNoThreadLook, YShape::kOptionNoThreadLook);
    EXPECT_EQ(info_.fb2.version, kYwChartFinalColours);
}

TEST_F(ChartConvert, UntranslatableColoursStayAndFailTheConversion)
{
    struct Case {
        uint32_t pixel;
        uint32_t line;
        bool whole;
    };
    const Case cases[] = {{0x10, 0x20, true}, {0x99, 0x20, false}, {0x10, 0x98, false}};
    for (const Case& c : cases) {
        YADIB image;
        ASSERT_TRUE(image.Create(2, 2, 24, 8, 8, true));
        image.Fill(c.pixel, 3, 0);
        YShapeSet lines;
        lines.Add(Line(kYwLineBackStitch, c.line), true);
        EXPECT_EQ(YwConvertOldChart(image, &lines, map_, info_, 2), c.whole) << c.pixel << " " << c.line;
        EXPECT_EQ(image.Plane(0)->GetPixelValue(1, 1), c.pixel == 0x10 ? 0xA0u : c.pixel);
        EXPECT_EQ(lines.GetAt(1)->lineColor, c.line == 0x20 ? 0xB0u : c.line);
    }
}

TEST_F(ChartConvert, PlanesOfOtherSizesAreWorkedWhereTheyOverlap)
{
    YADIB image;
    ASSERT_TRUE(image.Create(5, 3, 24, 8, 8, true));
    image.Fill(0x10, 1, 0);
    ASSERT_TRUE(image.Plane(1)->Create(3, 1, 8));  // a marks plane cut short
    image.Plane(1)->Fill(4);
    ASSERT_TRUE(image.Plane(2)->Create(1, 1, 8));
    image.Plane(2)->Fill(0);
    image.Plane(1)->SetPixelValue(1, 0, 6);
    EXPECT_TRUE(YwConvertOldChart(image, nullptr, map_, info_, 2));
    EXPECT_EQ(Rows(image, 0)[0], (std::vector<uint32_t>{0xA0, 0xA0, 0xA0, 0x10, 0x10}));
    EXPECT_EQ(Rows(image, 0)[2][0], 0x10u);
    EXPECT_EQ(Rows(image, 2), (std::vector<std::vector<uint32_t>>{{1}}));

    YStitch_MarkTable table;
    std::vector<uint32_t> asked;
    YwRebuildMarkPlane(image, table, 0xFFFFFF, 0, &map_, AddingTo(table, asked));
    EXPECT_EQ(Rows(image, 1), (std::vector<std::vector<uint32_t>>{{1, 1, 1}}));
    EXPECT_EQ(asked, (std::vector<uint32_t>{0xA0}));
}

TEST_F(ChartConvert, MarkPlaneFollowsTheColours)
{
    struct Case {
        int32_t clothIndex;
        std::vector<uint32_t> colours;
        std::vector<uint32_t> marks;
        std::vector<uint32_t> expectedColours;
        std::vector<uint32_t> expectedMarks;
        std::vector<uint32_t> added;
    };
    const uint32_t kW = 0xFFFFFF;
    const Case cases[] = {
        // Cloth is no stitch; a known colour takes its first index; a new one is added once.
        {0, {kW, kW, 0xA0, 0xB0, 0xB0, 0xD0, 0xD0}, {0, 3, 0, 2, 9, 0, 0},
         {kW, kW, 0xA0, 0xB0, 0xB0, 0xD0, 0xD0}, {0, 0, 1, 2, 2, 4, 4}, {0xD0}},
        // A cloth of its own colour is a thread colour where stitched.
        {255, {kW, kW, 0xA0}, {0, 5, 1}, {kW, kW, 0xA0}, {0, 4, 1}, {kW}},
    };
    // Down a column and along a row: along a row a pixel like the one before it takes its
    // answer, which must still follow the mark value it had.
    for (const Case& c : cases)
        for (const bool row : {false, true}) {
            YStitch_MarkTable table;
            int32_t i = 0;
            YChar mark;
            table.AddColor(0xA0, i, mark);
            table.AddColor(0xB0, i, mark);
            table.AddColor(0xA0, i, mark);  // a second entry of a colour is never chosen
            YADIB image;
            const int32_t n = static_cast<int32_t>(c.colours.size());
            ASSERT_TRUE(image.Create(row ? n : 1, row ? 1 : n, 24, 8, 8, true));
            const auto at = [&](int32_t k) { return row ? YPoint(k, 0) : YPoint(0, k); };
            for (int32_t y = 0; y < n; ++y) {
                image.Plane(0)->SetPixelValue(at(y).x, at(y).y, c.colours[y]);
                image.Plane(1)->SetPixelValue(at(y).x, at(y).y, c.marks[y]);
            }
            std::vector<uint32_t> added;
            YwRebuildMarkPlane(image, table, kW, c.clothIndex, &map_, AddingTo(table, added));
            std::vector<uint32_t> colours, marks;
            for (int32_t y = 0; y < n; ++y) {
                colours.push_back(image.Plane(0)->GetPixelValue(at(y).x, at(y).y));
                marks.push_back(image.Plane(1)->GetPixelValue(at(y).x, at(y).y));
            }
            EXPECT_EQ(colours, c.expectedColours) << c.clothIndex << " row " << row;
            EXPECT_EQ(marks, c.expectedMarks) << c.clothIndex << " row " << row;
            EXPECT_EQ(added, c.added) << c.clothIndex << " row " << row;
        }
}

TEST_F(ChartConvert, ColoursTheTableRefusesTakeTheNearestThread)
{
    YStitch_MarkTable table;
    int32_t i = 0;
    YChar mark;
    table.AddColor(0xA0, i, mark);
    YADIB image;
    ASSERT_TRUE(image.Create(4, 1, 24, 8, 8, true));
    SetRow(image, 0, 0, {0xA5, 0xA5, 0xC4, 0xC4});
    SetRow(image, 1, 0, {0, 7, 7, 0});
    std::vector<uint32_t> asked;
    const auto refuse = [&](COLORREF c) { asked.push_back(c); };

    // 0xA5 is nearest 0xA0, which the table holds; 0xC4 is nearest 0xC0, which it refuses too.
    YwRebuildMarkPlane(image, table, 0xFFFFFF, 0, &map_, refuse);
    EXPECT_EQ(Rows(image, 0)[0], (std::vector<uint32_t>{0xA0, 0xA0, 0xC4, 0xC4}));
    EXPECT_EQ(Rows(image, 1)[0], (std::vector<uint32_t>{1, 1, 7, 0}));
    EXPECT_EQ(asked, (std::vector<uint32_t>{0xA5, 0xC4, 0xC0}));  // each once

    // Without a map the refused colours stay as they are.
    SetRow(image, 0, 0, {0xA5, 0xC4, 0xA5, 0xC4});
    SetRow(image, 1, 0, {0, 0, 0, 0});
    asked.clear();
    YwRebuildMarkPlane(image, table, 0xFFFFFF, 0, nullptr, refuse);
    EXPECT_EQ(Rows(image, 0)[0], (std::vector<uint32_t>{0xA5, 0xC4, 0xA5, 0xC4}));
    EXPECT_EQ(Rows(image, 1)[0], (std::vector<uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(asked, (std::vector<uint32_t>{0xA5, 0xC4}));
}

// New colours join the table in the order a walk down each column meets them, whatever way
// the planes are read: the marks they get, and the colour list's numbering, depend on it.
TEST_F(ChartConvert, NewColoursJoinColumnByColumn)
{
    YStitch_MarkTable table;
    int32_t i = 0;
    YChar mark;
    table.AddColor(0xA0, i, mark);
    YADIB image;
    ASSERT_TRUE(image.Create(3, 2, 24, 8, 8, true));
    // Read by rows, 0xD0 comes before 0xE0 and 0xF0; down the columns 0xF0, then 0xE0, then 0xD0.
    SetRow(image, 0, 0, {0xA0, 0xE0, 0xD0});
    SetRow(image, 0, 1, {0xF0, 0xA0, 0xD0});
    std::vector<uint32_t> added;
    YwRebuildMarkPlane(image, table, 0xFFFFFF, 0, &map_, AddingTo(table, added));
    EXPECT_EQ(added, (std::vector<uint32_t>{0xF0, 0xE0, 0xD0}));
    EXPECT_EQ(Rows(image, 1), (std::vector<std::vector<uint32_t>>{{1, 3, 4}, {2, 1, 4}}));
}

// The second pass reads only the runs of the colours the table lacked, unless there are too
// many of them to keep: then it reads the planes whole. Both ways write the same marks.
TEST_F(ChartConvert, ColoursSettledLateAreMarkedWhereverTheyLie)
{
    for (const int32_t width : {40, 400}) {  // about 700 and 7,000 runs of new colours
        YStitch_MarkTable table;
        int32_t i = 0;
        YChar mark;
        table.AddColor(0xA0, i, mark);
        YADIB image;
        const int32_t height = 70;
        ASSERT_TRUE(image.Create(width, height, 24, 8, 8, true));
        // Cloth, the known colour and two new ones in runs of one to three pixels.
        const uint32_t kinds[] = {0xFFFFFF, 0xA0, 0xD0, 0xE0};
        uint32_t seed = 7;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width;) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t colour = kinds[(seed >> 16) % 4];
                for (int32_t n = 1 + static_cast<int32_t>((seed >> 8) % 3); n > 0 && x < width; --n, ++x) {
                    image.Plane(0)->SetPixelValue(x, y, colour);
                    image.Plane(1)->SetPixelValue(x, y, (seed >> 4) % 3);  // stale marks
                }
            }
        std::vector<uint32_t> added;
        YwRebuildMarkPlane(image, table, 0xFFFFFF, 0, &map_, AddingTo(table, added));
        ASSERT_EQ(added.size(), 2u) << width;
        int wrong = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t colour = image.Plane(0)->GetPixelValue(x, y);
                int32_t expected = 0;
                if (colour != 0xFFFFFF)
                    table.FindColor(colour, expected);
                wrong += image.Plane(1)->GetPixelValue(x, y) != static_cast<uint32_t>(expected);
            }
        EXPECT_EQ(wrong, 0) << width;
    }
}
