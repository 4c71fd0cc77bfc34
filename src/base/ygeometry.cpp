/*
 * Measures rectangles whose edges are inclusive and fills in transform and view-mapping records by
 * plain assignment.
 */
#include "base/ygeometry.h"

#include <cstdlib>

// Corners may come in either order: 10 to 19 and 19 to 10 both give 10.
int32_t YRect::GetWidth() const { return std::abs(right - left) + 1; }
int32_t YRect::GetHeight() const { return std::abs(bottom - top) + 1; }

void YRectF::DivideBy(double d)
{
    if (d == 0)
        return;
    left /= d;
    top /= d;
    right /= d;
    bottom /= d;
}

void YXform::SetFromRect(const YRect& r)
{
    ox = r.left;
    oy = r.top;
    xx = r.right - r.left;
    xy = 0;
    yx = 0;
    yy = r.bottom - r.top;
}

void YXform::SetFromRectF(const YRectF& r)
{
    ox = r.left;
    oy = r.top;
    // One less than GetWidth, so that GetFarCorner lands exactly on right and bottom.
    xx = r.right - r.left;
    xy = 0;
    yx = 0;
    yy = r.bottom - r.top;
}

void YViewMapping::Init(const YRect& r, double v1, double v2, double v3, double v5, double v4)
{
    rect1 = r;
    d1 = v1;
    d2 = v2;
    d3 = v3;
    d4 = v4;
    d5 = v5;
    mode = 0;
    rect2 = YRect();
}

void YViewMapping::Set(const YRect& r2, const YRect& r1, double v1, double v2, double v3, double v5,
                       double v4, uint16_t m)
{
    rect2 = r2;
    rect1 = r1;
    d1 = v1;
    d2 = v2;
    d3 = v3;
    d4 = v4;
    d5 = v5;
    // Bits above the low three survive: mode 0x18 with m 0xD becomes 0x1D.
    mode = static_cast<uint16_t>((mode & ~7u) | (m & 7u));
}
