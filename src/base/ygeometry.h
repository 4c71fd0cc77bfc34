// Small value records for positions, sizes and rectangles, passed by value everywhere.
#pragma once

#include <algorithm>
#include <cstdint>

struct YPoint {
    int32_t x = 0;
    int32_t y = 0;  // the same record carries a size: x = width, y = height

    YPoint() = default;
    YPoint(int32_t px, int32_t py) : x(px), y(py) {}
    void InitZero() { x = y = 0; }
    friend bool operator!=(const YPoint& a, const YPoint& b) { return a.x != b.x || a.y != b.y; }
    friend bool operator==(const YPoint& a, const YPoint& b) { return !(a != b); }
};

using YSize = YPoint;

// Right and bottom lie inside the rectangle: a rectangle from 10 to 10 is one unit wide.
struct YRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    YRect() = default;
    YRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    void Set(int32_t l, int32_t t, int32_t r, int32_t b) { left = l; top = t; right = r; bottom = b; }
    void Assign(const YRect& other) { *this = other; }
    void InitPoints(const YPoint& a, const YPoint& b) { Set(a.x, a.y, b.x, b.y); }
    void InitPosSize(const YPoint& pos, const YSize& size) { SetXYWH(pos.x, pos.y, size.x, size.y); }
    void SetXYWH(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        Set(x, y, x + width - 1, y + height - 1);
    }
    void InitXYWH(int32_t x, int32_t y, int32_t width, int32_t height) { SetXYWH(x, y, width, height); }

    int32_t GetWidth() const;
    int32_t GetHeight() const;
    YSize GetSize() const { return YSize(GetWidth(), GetHeight()); }
    bool Contains(const YPoint& p) const
    {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    friend bool operator==(const YRect& a, const YRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// Rectangles with inside edges, as the canvas works on them.
// A rectangle whose right lies left of its left (or bottom above top) holds nothing.
inline bool YwRectIsEmpty(const YRect& r) { return r.left > r.right || r.top > r.bottom; }
// The part two rectangles share; empty (above) when they do not meet.
inline YRect YwRectIntersect(const YRect& a, const YRect& b)
{
    return YRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}
// The rectangle with its corners in order: left <= right and top <= bottom.
inline YRect YwRectSorted(const YRect& r)
{
    return YRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom));
}
// Down to a multiple of unit (above 0), also below 0.
inline int32_t YwSnapDown(int32_t v, int32_t unit)
{
    const int32_t q = v / unit;
    return (v % unit != 0 && v < 0 ? q - 1 : q) * unit;
}

// A point (or size) of doubles.
struct YPointF {
    double x = 0, y = 0;
};

struct YRectF {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    void DivideBy(double d);
};

// Placement of a drawn shape: origin, then the x-axis and y-axis vectors.
struct YXform {
    double ox = 0, oy = 0;
    double xx = 0, xy = 0;
    double yx = 0, yy = 0;

    void SetFromRect(const YRect& r);
    void SetFromRectF(const YRectF& r);
    void Assign(const YXform& other) { *this = other; }
    // Origin + x-axis + y-axis: the corner opposite the origin.
    YPointF GetFarCorner() const { return YPointF{ox + xx + yx, oy + xy + yy}; }
};

// What the canvas fills in before drawing; the canvas gives the doubles their meaning.
struct YViewMapping {
    YRect rect1;
    double d1 = 1.0, d2 = 1.0;
    double d3 = 1.0, d4 = 1.0;
    uint16_t mode = 0;  // low 3 bits
    double d5 = 1.0;
    YRect rect2;

    YViewMapping() = default;
    void Init(const YRect& r, double v1, double v2, double v3, double v5, double v4);
    void Set(const YRect& r2, const YRect& r1, double v1, double v2, double v3, double v5, double v4,
             uint16_t m);
};
