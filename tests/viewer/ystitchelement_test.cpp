#include "viewer/ystitchelement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

YShape_Point_Type At(const YShapePoints& points, int32_t i)
{
    const YShape_Point_Type* p = points.GetAt(i);
    return p ? *p : YShape_Point_Type{-9, -9, -9, 9, -9};
}

void ExpectPoint(const YShapePoints& points, int32_t i, double x, double y, int32_t kind)
{
    const YShape_Point_Type p = At(points, i);
    EXPECT_NEAR(p.x, x, 1e-12) << "point " << i;
    EXPECT_NEAR(p.y, y, 1e-12) << "point " << i;
    EXPECT_EQ(p.kind, kind) << "point " << i;
    EXPECT_EQ(p.word, 0u);
    EXPECT_EQ(p.weight, 1.0);
}

}  // namespace

TEST(StitchElement, EachKindAndVariantHasItsOutline)
{
    struct Case {
        int32_t kind, variant, count;
    };
    const Case cases[] = {
        {1, 0, 10}, {1, 1, 10}, {1, 2, 10}, {1, 3, 10}, {1, 10, 0}, {2, 0, 2},   {2, 7, 2},   {3, 0, 2},
        {4, 0, 32}, {5, 0, 13}, {6, 0, 24}, {6, 1, 24}, {6, 4, 0},  {7, 0, 2},   {7, 1, 2},   {7, 5, 0},
        {8, 0, 0},  {8, 10, 12}, {8, 12, 12}, {8, 14, 12}, {8, 16, 12}, {8, 11, 18}, {8, 13, 18}, {8, 15, 18},
        {8, 17, 18}, {8, 18, 0},
    };
    for (const Case& c : cases) {
        YShapePoints points;
        points.Append(YShape_Point_Type{});  // a known kind empties the array first
        EXPECT_TRUE(YwStitchElementPoints(points, c.kind, c.variant));
        EXPECT_EQ(points.GetCount(), c.count) << "kind " << c.kind << " variant " << c.variant;
    }
    // Kinds outside 1 to 8 leave the array as it was.
    for (int32_t kind : {0, 9, -1}) {
        YShapePoints points;
        points.Append(YShape_Point_Type{0.5, 0.5, 0, 0, 1.0});
        EXPECT_FALSE(YwStitchElementPoints(points, kind, 0));
        ASSERT_EQ(points.GetCount(), 1);
        ExpectPoint(points, 1, 0.5, 0.5, kYwSegLine);
    }
}

TEST(StitchElement, OutlinesLieWhereTheStitchIsDrawn)
{
    YShapePoints points;
    // Kloster block: horizontal strokes for even variants, vertical for odd.
    YwStitchElementPoints(points, 1, 0);
    ExpectPoint(points, 3, 0, 0.25, kYwSegMove);
    ExpectPoint(points, 4, 1, 0.25, kYwSegLine);
    YwStitchElementPoints(points, 1, 3);
    ExpectPoint(points, 3, 0.25, 0, kYwSegMove);
    ExpectPoint(points, 4, 0.25, 1, kYwSegLine);
    // French knot: a filled ellipse in the middle third.
    YwStitchElementPoints(points, 2, 0);
    ExpectPoint(points, 1, 1.0 / 3, 1.0 / 3, kYwSegLine);
    ExpectPoint(points, 2, 2.0 / 3, 2.0 / 3, kYwSegFilledEllipse);
    // Four-sided stitch: the frame of the box.
    YwStitchElementPoints(points, 3, 0);
    ExpectPoint(points, 2, 1, 1, kYwSegFrame);
    // Eyelet: ray 4 from the bottom-middle border point to the inner circle at 90 degrees.
    YwStitchElementPoints(points, 4, 0);
    ExpectPoint(points, 9, 0.5, 1, kYwSegMove);
    ExpectPoint(points, 10, 0.5, 0.7, kYwSegLine);
    // Dove's eye: the diamond closes where it began.
    YwStitchElementPoints(points, 5, 0);
    ExpectPoint(points, 9, 0.5, 0.3, kYwSegMove);
    ExpectPoint(points, 13, 0.5, 0.3, kYwSegLine);
    // Woven bar: the second row of strokes starts below the gap.
    YwStitchElementPoints(points, 6, 0);
    ExpectPoint(points, 13, 0, 0.55, kYwSegMove);
    YwStitchElementPoints(points, 6, 1);
    ExpectPoint(points, 2, 0.45, 0, kYwSegLine);
    // Picot: a wide ellipse, or a tall one.
    YwStitchElementPoints(points, 7, 0);
    ExpectPoint(points, 2, 0.8, 0.7, kYwSegEllipse);
    YwStitchElementPoints(points, 7, 1);
    ExpectPoint(points, 1, 0.3, 0.2, kYwSegLine);
    // Buttonhole edging: strokes and the right edge; fans round each corner.
    YwStitchElementPoints(points, 8, 10);
    ExpectPoint(points, 11, 1, 0, kYwSegMove);
    ExpectPoint(points, 12, 1, 1, kYwSegLine);
    struct Fan {
        int32_t variant;
        double cx, cy, lastX, lastY;  // the corner, and the arc's end at 90 degrees
    };
    for (const Fan& f : {Fan{11, 0, 1, 0, 0}, Fan{13, 1, 1, 1, 0}, Fan{15, 1, 0, 1, 1}, Fan{17, 0, 0, 0, 1}}) {
        SCOPED_TRACE(f.variant);
        YwStitchElementPoints(points, 8, f.variant);
        ExpectPoint(points, 1, f.cx, f.cy, kYwSegMove);
        ExpectPoint(points, 2, f.cx == 0 ? 1 : 0, f.cy, kYwSegLine);
        ExpectPoint(points, 15, f.cx, f.cy, kYwSegMove);
        ExpectPoint(points, 16, f.lastX, f.lastY, kYwSegLine);
        ExpectPoint(points, 18, f.lastX, f.lastY, kYwSegLine);
    }
}

TEST(StitchElement, FourSidedRaysStartAtTheRightMiddle)
{
    YShapePoints points;
    ASSERT_TRUE(YwStitchElementPoints(points, 4, 0));
    ExpectPoint(points, 1, 1, 0.5, kYwSegMove);
    ExpectPoint(points, 2, 0.7, 0.5, kYwSegLine);
}
