/*
 * Checks the arithmetic of points, rectangles and mappings at its edges. Integer rectangles
 * include their right and bottom edges, so sizes are one more than the difference, while the
 * transform's axes use the plain difference.
 */
#include "base/ygeometry.h"

#include <gtest/gtest.h>

TEST(YRect, EdgesAreInside)
{
    // Left equals right and still gives width 1; 25 - 20 + 1 gives height 6.
    YRect r(10, 20, 10, 25);
    EXPECT_EQ(r.GetWidth(), 1);
    EXPECT_EQ(r.GetHeight(), 6);
    for (YPoint p : {YPoint(10, 20), YPoint(10, 25)})
        EXPECT_TRUE(r.Contains(p));
    for (YPoint p : {YPoint(9, 20), YPoint(11, 20), YPoint(10, 19), YPoint(10, 26)})
        EXPECT_FALSE(r.Contains(p));
    // Reversed corners are measured as if ordered: 10 - 0 + 1 is 11.
    YRect flipped(10, 10, 0, 0);
    EXPECT_EQ(flipped.GetSize(), YSize(11, 11));
}

TEST(YRect, PosSizeOfZeroEndsBeforeStart)
{
    YRect r;
    // The end is start + size - 1, so size 0 puts it at 4.
    r.InitPosSize(YPoint(5, 5), YSize(0, 0));
    EXPECT_EQ(r, YRect(5, 5, 4, 4));
    r.InitXYWH(1, 2, 3, 4);
    EXPECT_EQ(r, YRect(1, 2, 3, 5));
}

TEST(YRectF, DivideByZeroLeavesItUnchanged)
{
    YRectF r{2, 4, 6, 8};
    r.DivideBy(0);
    EXPECT_EQ(r.right, 6);
    r.DivideBy(2);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
}

TEST(YViewMapping, DefaultsAndModeBits)
{
    YViewMapping m;
    EXPECT_EQ(m.d1, 1.0);
    EXPECT_EQ(m.d5, 1.0);
    EXPECT_EQ(m.mode, 0);
    m.mode = 0xF0;
    // Only the low three bits of the mode are replaced: 0xF0 keeps its high bits and gains 7. The
    // value 5 goes to d5 and 6 to d4.
    m.Set(YRect(1, 1, 2, 2), YRect(3, 3, 4, 4), 2, 3, 4, 5, 6, 0xFF);
    EXPECT_EQ(m.mode, 0xF7);
    EXPECT_EQ(m.d5, 5.0);
    EXPECT_EQ(m.d4, 6.0);
    m.Init(YRect(0, 0, 9, 9), 7, 8, 9, 10, 11);
    EXPECT_EQ(m.mode, 0);
    EXPECT_EQ(m.rect2, YRect());
    EXPECT_EQ(m.d5, 10.0);
}

TEST(YXform, AxesSpanTheRectangle)
{
    YXform x;
    x.SetFromRect(YRect(10, 20, 40, 25));
    EXPECT_EQ(x.ox, 10);
    EXPECT_EQ(x.oy, 20);
    EXPECT_EQ(x.xx, 30);
    EXPECT_EQ(x.xy, 0);
    EXPECT_EQ(x.yx, 0);
    EXPECT_EQ(x.yy, 5);
    x.SetFromRectF(YRectF{0.5, 1.5, 0.0, 4.0});
    EXPECT_EQ(x.ox, 0.5);
    // A reversed edge keeps its sign: 0.0 - 0.5.
    EXPECT_EQ(x.xx, -0.5);
    EXPECT_EQ(x.yy, 2.5);
}

TEST(YPoint, ZeroAndInequality)
{
    YPoint p(3, 4);
    EXPECT_TRUE(p != YPoint(3, 5));
    EXPECT_TRUE(p != YPoint(2, 4));
    EXPECT_FALSE(p != YPoint(3, 4));
    p.InitZero();
    EXPECT_EQ(p, YPoint());
}
