#include "viewer/ystitchdraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/yshapedraw_testing.h"
#include "gdi/ydc.h"
#include "gdi/ydib.h"
#include "gdi/ygdi_testing.h"
#include "gdi/ygdiobj.h"

namespace {

constexpr COLORREF kThread = RGB(200, 100, 40);
constexpr COLORREF kCloth = RGB(250, 240, 230);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The shade of a colour by a sample, as the real view computes it.
COLORREF Shade(COLORREF c, int sample)
{
    const int f = std::min(sample + 30, 255);
    return RGB(GetRValue(c) * f / 256, GetGValue(c) * f / 256, GetBValue(c) * f / 256);
}

// A texture whose three variants of a size-4 tile at (1, 1) hold one value each.
struct Texture {
    YDIB dib;
    explicit Texture(int cloth, int stitch, int32_t width = 16, int32_t height = 8, int32_t bits = 8)
    {
        dib.Create(width, height, bits);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                dib.SetPixelValue(x, y, x >= 11 ? stitch : cloth);
    }
};

struct Buffer {
    YDIB dib;
    explicit Buffer(int32_t bits = 24)
    {
        dib.Create(12, 12, bits);
        dib.Fill(kWhite);
    }
    COLORREF At(int32_t x, int32_t y) const { return dib.GetPixel(x, y); }
};

const YRect kTile(1, 1, 4, 4);  // variants at x 1, 6 and 11

}  // namespace

TEST(ShadeTextureCell, WholeStitchesTakeTheThreadOnlyInsideTheirSampleRange)
{
    struct Case {
        int stitch;    // the whole-stitch sample
        bool whole;
        COLORREF expected;
    };
    const int cloth = 100;
    const Case cases[] = {
        {100, true, Shade(kThread, 100)}, {6, true, Shade(kThread, 6)},       {254, true, Shade(kThread, 254)},
        {240, true, Shade(kThread, 225)},  // the factor stops at 255
        {5, true, Shade(kCloth, cloth)},  {0, true, Shade(kCloth, cloth)},    {255, true, Shade(kCloth, cloth)},
        {100, false, Shade(kCloth, cloth)},
    };
    for (int32_t bits : {24, 32})
        for (const Case& c : cases) {
            Texture texture(cloth, c.stitch);
            Buffer buffer(bits);
            YwShadeTextureCell(buffer.dib, kThread, kCloth, texture.dib, 10, 0, c.whole, YRect(2, 2, 5, 5), kTile);
            EXPECT_EQ(buffer.At(2, 2), c.expected) << c.stitch << " " << c.whole << " " << bits;
            EXPECT_EQ(buffer.At(5, 5), c.expected) << c.stitch;
            EXPECT_EQ(buffer.At(1, 2), kWhite);
            EXPECT_EQ(buffer.At(6, 5), kWhite);
            EXPECT_EQ(buffer.At(2, 6), kWhite);
        }
}

TEST(ShadeTextureCell, TheTileIsStretchedOverTheCell)
{
    // One sample per texture column: an 8-pixel cell shows each of the 4 tile columns twice.
    YDIB texture;
    texture.Create(8, 8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            texture.SetPixelValue(x, y, static_cast<uint32_t>(10 * x + y));
    Buffer buffer;
    YwShadeTextureCell(buffer.dib, kThread, kCloth, texture, 0, 0, false, YRect(0, 0, 7, 7), YRect(1, 1, 4, 4));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(buffer.At(x, y), Shade(kCloth, 10 * (1 + x / 2) + 1 + y / 2)) << x << "," << y;
}

TEST(ShadeTextureCell, ReadsAndWritesStayInsideTheirPictures)
{
    // A texture cut short: the whole-stitch variant lies outside and reads 0 (cloth shows);
    // a tile beyond the picture's edge is cut to it.
    Texture narrow(100, 200, 9, 8);
    Buffer buffer;
    YwShadeTextureCell(buffer.dib, kThread, kCloth, narrow.dib, 10, 0, true, YRect(0, 0, 3, 3), kTile);
    EXPECT_EQ(buffer.At(0, 0), Shade(kCloth, 100));
    Texture tiny(100, 200, 3, 3);
    YwShadeTextureCell(buffer.dib, kThread, kCloth, tiny.dib, 0, 0, false, YRect(4, 4, 7, 7), YRect(1, 1, 20, 20));
    EXPECT_EQ(buffer.At(7, 7), Shade(kCloth, 100));

    // A cell over the buffer's edges paints only the part inside.
    Texture texture(100, 200);
    Buffer edge;
    YwShadeTextureCell(edge.dib, kThread, kCloth, texture.dib, 10, 0, true, YRect(-3, 9, 2, 20), kTile);
    EXPECT_EQ(edge.At(0, 11), Shade(kThread, 200));
    EXPECT_EQ(edge.At(2, 9), Shade(kThread, 200));
    EXPECT_EQ(edge.At(3, 9), kWhite);

    // No texture, or one that is not 8-bit: nothing painted.
    YDIB empty;
    Texture colour(100, 200, 16, 8, 24);
    for (const YDIB* t : {&empty, &colour.dib}) {
        Buffer untouched;
        YwShadeTextureCell(untouched.dib, kThread, kCloth, *t, 10, 0, true, YRect(0, 0, 11, 11), kTile);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x)
                ASSERT_EQ(untouched.At(x, y), kWhite) << x << "," << y;
    }
}

TEST(RealViewTile, TilesByLevelClothAndBeads)
{
    struct Case {
        int32_t level;
        bool beads;
        int32_t clothKind;
        YRect rect;
        double weight;
    };
    const Case cases[] = {
        {2, false, 0, YRect(1, 1, 4, 4), 1.0},        {4, false, 0, YRect(22, 1, 29, 8), 1.0},
        {7, false, 0, YRect(51, 1, 64, 14), 2.0},     {8, false, 0, YRect(51, 16, 66, 31), 2.0},
        {9, false, 0, YRect(102, 1, 121, 20), 3.0},   {15, false, 0, YRect(102, 1, 121, 20), 3.0},
        {6, false, 1, YRect(1, 100, 12, 111), 1.0},   {6, true, 1, YRect(1, 62, 12, 73), 1.0},
        {3, true, 0, YRect(1, 44, 6, 49), 1.0},
    };
    for (const Case& c : cases) {
        YRealViewTile tile;
        ASSERT_TRUE(YwRealViewTile(c.level, c.beads, c.clothKind, tile)) << c.level;
        EXPECT_EQ(tile.rect, c.rect) << c.level;
        EXPECT_EQ(tile.size, c.rect.right - c.rect.left + 1) << c.level;
        EXPECT_EQ(tile.lineWeight, c.weight) << c.level;
    }
    YRealViewTile tile;
    EXPECT_FALSE(YwRealViewTile(1, false, 0, tile));
    EXPECT_FALSE(YwRealViewTile(0, true, 1, tile));
}

TEST(StitchLines, PlainLinesUseThePen)
{
    YTestRecorder recorder;
    {
        YPen pen(RGB(255, 0, 0), 2);
        recorder.Dc().Select(pen);
        YwDrawStitchLine(recorder.Dc(), kThread, false, 1, 2, 7, 8, 1.0);
        YwDrawStitchCross(kThread, false, 10, 10, 15, 14, 1.0, recorder.Dc());
        recorder.Dc().RestoreObjects();
    }
    EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{"line 1,2 7,8 #ff0000/2", "line 10,10 15,14 #ff0000/2",
                                                          "line 15,10 10,14 #ff0000/2"}));
}

TEST(StitchLines, ThreadCrossCoversBothDiagonalsToTheCorners)
{
    YTestCanvas canvas(12, 12);
    {
        YBorrowedDC dc(canvas.Hdc());
        YwDrawStitchCross(kThread, true, 2, 2, 7, 7, 1.0, dc);
    }
    // Every corner of the quarter is reached, the middle of the far edges and beyond is not.
    for (const YPoint& p : {YPoint(2, 2), YPoint(7, 7), YPoint(7, 2), YPoint(2, 7), YPoint(4, 4), YPoint(5, 4)})
        EXPECT_NE(canvas.Pixel(p.x, p.y), kWhite) << p.x << "," << p.y;
    for (const YPoint& p : {YPoint(7, 4), YPoint(4, 7), YPoint(9, 9), YPoint(0, 0)})
        EXPECT_EQ(canvas.Pixel(p.x, p.y), kWhite) << p.x << "," << p.y;

    YTestCanvas line(12, 12);
    {
        YBorrowedDC dc(line.Hdc());
        YwDrawStitchLine(dc, kThread, true, 1, 1, 6, 6, 1.0);
    }
    EXPECT_NE(line.Pixel(1, 1), kWhite);
    EXPECT_NE(line.Pixel(4, 4), kWhite);
    EXPECT_EQ(line.Pixel(1, 6), kWhite);
}

TEST(MarkText, DrawsTheCharacterInTheCellScaledToIt)
{
    // The ink of an 'H' lies inside its cell, and a cell twice as high gives a taller one.
    int heights[2] = {};
    const int32_t sizes[2] = {14, 28};
    for (int i = 0; i < 2; ++i) {
        YTestCanvas canvas(60, 60);
        const YRect cell(10, 10, 10 + sizes[i] - 1, 10 + sizes[i] - 1);
        {
            YBorrowedDC dc(canvas.Hdc());
            dc.SetTextColor(RGB(255, 0, 0));
            YwDrawMarkText(dc, YChar('H', kYwTagBasic), cell);
        }
        int top = 99, bottom = -1;
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 60; ++x) {
                if (canvas.Pixel(x, y) == kWhite)
                    continue;
                EXPECT_TRUE(x >= cell.left && x <= cell.right && y >= cell.top && y <= cell.bottom)
                    << x << "," << y << " size " << sizes[i];
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        ASSERT_GE(bottom, top) << "no ink at size " << sizes[i];
        EXPECT_EQ(bottom, cell.bottom - 2) << sizes[i];  // the baseline: the cell's bottom less one
        heights[i] = bottom - top + 1;
    }
    EXPECT_GT(heights[1], heights[0] * 3 / 2);
}
