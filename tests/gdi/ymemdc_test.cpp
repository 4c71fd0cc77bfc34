#include "gdi/ymemdc.h"

#include <gtest/gtest.h>

#include "gdi/ycolors_testing.h"
#include "gdi/ydraw_testing.h"
#include "gdi/ygdi_testing.h"

namespace {

const std::map<COLORREF, char> kMemLegend = {{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}, {kBlack, '#'}};

using YMemDCTest = YLiveObjectsTest;

// A 4 x 3 source whose rows differ: red, blue, then one black pixel at the left.
void PaintSource(YTestCanvas& source)
{
    YBorrowedDC dc(source.Hdc());
    YBrush red(kRed), blue(kBlue), black(kBlack);
    dc.FillRect(YRect(0, 0, 3, 0), red);
    dc.FillRect(YRect(0, 1, 3, 1), blue);
    dc.FillRect(YRect(0, 2, 0, 2), black);
}

}  // namespace

// A memory DC is counted while it lives, holds its own 1 x 1 bitmap until one is selected,
// and is deleted with the object; asking again for a DC it has keeps it.
TEST_F(YMemDCTest, MemoryDCIsCreatedOnceAndDeletedWithTheObject)
{
    YTestCanvas canvas(4, 4);
    YBorrowedDC target(canvas.Hdc());
    const int32_t before = YwGetGdiCounts().liveDCs;
    {
        YMemDC memory(target);
        ASSERT_TRUE(memory.IsAttached());
        EXPECT_EQ(memory.Kind(), kYwDCCreated);
        EXPECT_EQ(YwGetGdiCounts().liveDCs, before + 1);
        HDC held = memory.GetHDC();
        EXPECT_TRUE(memory.CreateCompatible(target));
        EXPECT_EQ(memory.GetHDC(), held);
    }
    EXPECT_EQ(YwGetGdiCounts().liveDCs, before);

    YMemDC later;
    EXPECT_FALSE(later.IsAttached());
    EXPECT_TRUE(later.CreateCompatible(target));
    YMemDC screen{YDCWindow(nullptr)};
    EXPECT_TRUE(screen.IsAttached());
}

// Copies go through the origin; on a y-up DC the copy is mirrored: the source's top row lands
// on the row the target y names, the rows below it going up the device.
TEST_F(YMemDCTest, BlitsHonourOriginAndYDirection)
{
    YTestCanvas source(4, 3);
    PaintSource(source);
    YBorrowedDC from(source.Hdc());

    YTestCanvas plain(8, 6);
    YBorrowedDC to(plain.Hdc());
    to.SetOrigin(-1, -2);
    EXPECT_TRUE(to.BitBlt(0, 0, from, YRect(0, 0, 3, 2), SRCCOPY));
    EXPECT_EQ(Picture(plain, {0, 0, 7, 5}, kMemLegend),
              "........\n"
              "........\n"
              ".rrrr...\n"
              ".bbbb...\n"
              ".#......\n"
              "........\n");

    YTestCanvas flipped(8, 8);
    YBorrowedDC up(flipped.Hdc());
    up.SetMapMode(MM_ANISOTROPIC);  // y-up for the library, one pixel a unit for GDI
    up.SetOrigin(0, 6);
    EXPECT_TRUE(up.BitBlt(2, 2, from, YRect(0, 0, 3, 2), SRCCOPY));
    EXPECT_EQ(Picture(flipped, {0, 0, 7, 7}, kMemLegend),
              "........\n"
              "........\n"
              "..#.....\n"
              "..bbbb..\n"
              "..rrrr..\n"
              "........\n"
              "........\n"
              "........\n");
}

TEST_F(YMemDCTest, StretchPatAndInvertBlits)
{
    YTestCanvas source(4, 3);
    PaintSource(source);
    YBorrowedDC from(source.Hdc());

    YTestCanvas canvas(10, 8);
    YBorrowedDC dc(canvas.Hdc());
    SetStretchBltMode(canvas.Hdc(), COLORONCOLOR);
    EXPECT_TRUE(dc.StretchBlt(YRect(0, 0, 7, 5), from, YRect(0, 0, 3, 2), SRCCOPY));
    EXPECT_EQ(Picture(canvas, {0, 0, 9, 7}, kMemLegend),
              "rrrrrrrr..\n"
              "rrrrrrrr..\n"
              "bbbbbbbb..\n"
              "bbbbbbbb..\n"
              "##........\n"
              "##........\n"
              "..........\n"
              "..........\n");

    canvas.Fill(kWhite);
    dc.SetOrigin(1, 1);
    EXPECT_TRUE(dc.PatBlt(YRect(3, 2, 5, 3), BLACKNESS));  // through the origin
    EXPECT_TRUE(dc.InvertRect(YRect(5, 3, 3, 2)));            // device pixels, either way round
    EXPECT_EQ(Picture(canvas, {0, 0, 9, 4}, kMemLegend),
              "..........\n"
              "..###.....\n"
              "..#..#....\n"
              "...###....\n"
              "..........\n");
}

// Scrolling moves the pixels in device coordinates and answers the strip they left.
TEST_F(YMemDCTest, ScrollRectAnswersTheUncoveredStrip)
{
    YTestCanvas canvas(8, 4);
    YBorrowedDC dc(canvas.Hdc());
    YBrush red(kRed);
    dc.FillRect(YRect(0, 0, 0, 3), red);
    const YRect uncovered = dc.ScrollRect(YRect(0, 0, 7, 3), 3, 0);
    EXPECT_EQ(uncovered, YRect(0, 0, 2, 3));
    EXPECT_EQ(canvas.Bounds(kRed), YRect(0, 0, 3, 3));  // the strip keeps its old pixels
}

// The kept off-screen buffer: a second use no larger than the first makes nothing, a use
// inside another gets a buffer of its own, each use starts from a fresh DC's state, and a
// release deletes what was kept.
TEST_F(YMemDCTest, KeptOffscreenIsReusedOneUseAtATime)
{
    YTestCanvas canvas(4, 4);
    YBorrowedDC target(canvas.Hdc());
    HDC first = nullptr;
    {
        YKeptOffscreen use(target, 40, 30);
        ASSERT_NE(use.Get(), nullptr);
        first = use.Get()->GetHDC();
        use.Get()->SetOrigin(5, 5);
        use.Get()->SetTextColor(kRed);
        YBrush brush(kBlue);
        use.Get()->SelectObject(&brush);

        YKeptOffscreen nested(target, 10, 10);
        ASSERT_NE(nested.Get(), nullptr);
        EXPECT_NE(nested.Get()->GetHDC(), first);
    }
    const YwGdiCounts kept = YwGetGdiCounts();
    {
        YKeptOffscreen again(target, 20, 30);
        ASSERT_NE(again.Get(), nullptr);
        EXPECT_EQ(again.Get()->GetHDC(), first);
        EXPECT_EQ(again.Get()->GetOrigin().x, 0);
        EXPECT_EQ(GetTextColor(first), kBlack);
        EXPECT_EQ(GetCurrentObject(first, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
        // Drawn into at its far corner: the bitmap is at least as large as asked.
        again.Get()->SetPixel(19, 29, kRed);
        EXPECT_EQ(GetPixel(first, 19, 29), kRed);
    }
    EXPECT_EQ(YwGetGdiCounts().objectsMade, kept.objectsMade);
    EXPECT_EQ(YwGetGdiCounts().liveDCs, kept.liveDCs);
    {
        YKeptOffscreen larger(target, 41, 30);
        ASSERT_NE(larger.Get(), nullptr);
        EXPECT_GT(YwGetGdiCounts().objectsMade, kept.objectsMade);
    }
    YwReleaseKeptOffscreen();
    EXPECT_LT(YwGetGdiCounts().liveDCs, kept.liveDCs);
}
