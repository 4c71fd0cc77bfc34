#include "canvas/yraster.h"

#include <gtest/gtest.h>

#include <string>

#include "gdi/ydib.h"

namespace {

// An 8-bit image of zeros.
struct Canvas {
    YDIB dib{false, true};
    Canvas(int32_t w, int32_t h) { EXPECT_TRUE(dib.Create(w, h, 8)); }

    // One line a row: '.' for 0, the digit of any other value.
    std::string Map() const
    {
        std::string s;
        for (int32_t y = 0; y < dib.Height(); ++y) {
            for (int32_t x = 0; x < dib.Width(); ++x) {
                const uint32_t v = dib.GetPixelValue(x, y);
                s += v == 0 ? '.' : static_cast<char>('0' + v % 10);
            }
            s += '\n';
        }
        return s;
    }
};

std::string Rows(std::initializer_list<const char*> rows)
{
    std::string s;
    for (const char* r : rows)
        s += std::string(r) + "\n";
    return s;
}

}  // namespace

TEST(YRasterTest, RectanglesAndRuns)
{
    Canvas c(8, 4);
    YwFillRectValue(c.dib, 5, 0, 4, 3, 9);  // x1 > x2: nothing
    YwFillRectValue(c.dib, 1, -5, 1, 100, 1);  // a column, clipped
    YwFillRectValue(c.dib, 6, 2, 1000, 1000, 2);
    Canvas mask(2, 2);
    mask.dib.SetPixelValue(1, 0, 1);
    YwFillRectMasked(c.dib, 3, 0, 5, 3, 3, &mask.dib);  // only inside the 2 x 2 mask, where it is 0
    YwFillRectMasked(c.dib, 0, 0, 7, 3, 4, nullptr);
    EXPECT_EQ(c.Map(), Rows({".1.3....", ".1.33...", ".1....22", ".1....22"}));

    Canvas runs(8, 4);
    YwDashRunH(runs.dib, 5, 0, 0, 1, 2);
    YwDotRunH(runs.dib, 0, 1, 4, 3, 4);  // odd length: the last b lies past the end
    YwDashRunV(runs.dib, 7, 0, 3, 5, 6);
    YwDotRunV(runs.dib, 6, 2, 2, 7, 8);
    EXPECT_EQ(runs.Map(), Rows({"112211.5", "343434.5", "......76", "......86"}));
}

TEST(YRasterTest, SelectionFrameAndThickPixels)
{
    Canvas c(8, 6);
    YwDrawSelectionFrame(c.dib, 0, 0, 7, 5, 1, 2);  // the runs leave the first corner pixel open
    EXPECT_EQ(c.Map(), Rows({".1122111", "11221111", "12....12", "22....22", "21122112", "11221122"}));

    Canvas t(4, 3);
    YwThickPixel(t.dib, 0, 0, 1, 2);
    YwThickPixel(t.dib, 3, 2, 2, 2);  // the block's other pixels lie outside
    YwThickPixel(t.dib, 2, 0, 3, 3);  // other sizes: one pixel
    EXPECT_EQ(t.Map(), Rows({"113.", "11..", "...2"}));
}

TEST(YRasterTest, ParsePattern)
{
    struct Case {
        const char* text;
        uint32_t pattern, mask;
    } const cases[] = {
        {nullptr, 255, 255},
        {"1111", 15, 15},
        {"10", 1, 3},
        {"0110", 6, 15},
        {"", 0, 0},
        {"1000000000000000000000000000000111111111", 0x80000001u, 0xFFFFFFFFu},  // 32 characters read
    };
    for (const Case& c : cases) {
        uint32_t p = 1234, m = 1234;
        YwParsePattern(c.text, &p, &m);
        EXPECT_EQ(p, c.pattern) << (c.text ? c.text : "(none)");
        EXPECT_EQ(m, c.mask) << (c.text ? c.text : "(none)");
    }
}

TEST(YRasterTest, CellLinesFramesAndPatterns)
{
    uint32_t p, m;
    YwParsePattern("1010", &p, &m);
    Canvas c(10, 7);
    YwCellLine(c.dib, 0, 0, 9, 0, 1, 1, p, m);       // every other cell, and the end by its own bit
    YwCellLine(c.dib, 0, 2, 9, 5, 2, 1, 15, 15);     // a shallow slope
    YwCellLine(c.dib, 9, 6, 9, 6, 3, 0, 0, 0);       // one cell, drawn whatever the pattern; size 0 as 1
    EXPECT_EQ(c.Map(), Rows({"1.1.1.1.11", "..........", "22........", "..222.....", ".....222..",
                             "........22", ".........3"}));

    Canvas d(10, 6);
    YwCellLine(d.dib, 1, 1, 9, 1, 4, 2, 15, 15);  // cells of 2: blocks at even pixels
    YwCellFrame(d.dib, 0, 3, 9, 5, 5, 0, 15, 15);  // n = 0: nothing
    EXPECT_EQ(d.Map(), Rows({"4444444444", "4444444444", "..........", "..........", "..........",
                             ".........."}));

    Canvas f(8, 6);
    YwCellFrame(f.dib, 0, 0, 7, 5, 6, 1, 15, 15);
    YwCellRect(f.dib, 2, 2, 5, 3, 7, 1, 15, 15);
    EXPECT_EQ(f.Map(), Rows({"66666666", "6......6", "6.7777.6", "6.7777.6", "6......6", "66666666"}));
}

TEST(YRasterTest, EllipsesSpanTheirCornerCells)
{
    Canvas c(9, 7);
    YwCellEllipse(c.dib, 0, 0, 8, 6, 1, 1, 15, 15);  // odd width and height: one centre
    EXPECT_EQ(c.Map(), Rows({"..11111..", ".1.....1.", "1.......1", "1.......1", "1.......1",
                             ".1.....1.", "..11111.."}));

    Canvas e(8, 6);
    YwCellEllipseFill(e.dib, 0, 0, 7, 5, 2, 1);  // even cell counts: the halves turn about two centres
    EXPECT_EQ(e.Map(), Rows({"..2222..", ".222222.", "22222222", "22222222", ".222222.", "..2222.."}));

    Canvas d(8, 6);
    YwCellEllipseFill(d.dib, 0, 0, 5, 5, 3, 2);  // cells of 2: a 3 x 3 cell disc
    YwCellEllipse(d.dib, 6, 0, 7, 3, 4, 1, 0, 0);  // a pattern without dots draws nothing
    EXPECT_EQ(d.Map(), Rows({"..33....", "..33....", "333333..", "333333..", "..33....", "..33...."}));
}

TEST(YRasterTest, FloodFillFillsTheWholeRegion)
{
    // A comb: every second column a wall with a gap at alternating ends, so the region is one
    // long winding path that needs far more than a few hundred pending runs.
    const int32_t w = 801, h = 20;
    Canvas c(w, h);
    for (int32_t x = 1; x < w; x += 2)
        YwFillRectValue(c.dib, x, (x / 2) % 2 ? 1 : 0, x, (x / 2) % 2 ? h - 1 : h - 2, 1);
    YRect changed(-1, -1, -1, -1);
    EXPECT_TRUE(YwFloodFill(c.dib, 0, 0, 2, &changed));
    int32_t left = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            left += c.dib.GetPixelValue(x, y) == 0;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(changed, YRect(0, 0, w - 1, h - 1));

    YRect untouched(7, 7, 7, 7);
    EXPECT_FALSE(YwFloodFill(c.dib, 0, 0, 2, &untouched));  // already the value
    EXPECT_FALSE(YwFloodFill(c.dib, -1, 0, 3, &untouched));  // outside
    EXPECT_FALSE(YwFloodFill(c.dib, w, 0, 3, &untouched));
    EXPECT_EQ(untouched, YRect(7, 7, 7, 7));

    Canvas small(5, 3);
    YwFillRectValue(small.dib, 2, 0, 2, 2, 1);
    YRect r;
    EXPECT_TRUE(YwFloodFill(small.dib, 4, 1, 3, &r));
    EXPECT_EQ(small.Map(), Rows({"..133", "..133", "..133"}));
    EXPECT_EQ(r, YRect(3, 0, 4, 2));
}
