/*
 * Builds the outlines as lists of points in a unit box, each point tagged with a segment kind.
 * YwStitchElementPoints empties the list and picks the outline by kind and variant. The helpers
 * only append to it, so an outline can be put together from several calls, and the order of the
 * calls is the order of the points.
 */
#include "viewer/ystitchelement.h"

#include <cmath>

#include "canvas/yshapedraw.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

void Point(YShapePoints& points, double x, double y, int32_t kind)
{
    YShape_Point_Type p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    points.Append(p);
}

void Stroke(YShapePoints& points, double x1, double y1, double x2, double y2)
{
    Point(points, x1, y1, kYwSegMove);
    Point(points, x2, y2, kYwSegLine);
}

void WovenBar(YShapePoints& points, bool turned)
{
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i <= 5; ++i) {
            const double at = i * 0.2, from = half ? 0.55 : 0.0, to = half ? 1.0 : 0.45;
            if (turned)
                Stroke(points, from, at, to, at);
            else
                Stroke(points, at, from, at, to);
        }
}

// Spokes from a corner to an arc of a quarter circle, and the arc between them. The signs
// turn the fan round the corner (cx, cy).
void Fan(YShapePoints& points, double cx, double cy, double sx, double sy)
{
    // Point j of the arc, 22.5 degrees apart from j = 0 to 4. For the corner (0, 1) with signs 1
    // and -1, j = 0 gives (1, 1) and j = 4 gives (0, 0).
    auto arc = [&](int j, double& x, double& y) {
        x = cx + sx * std::cos(22.5 * j * kDegree);
        y = cy + sy * std::sin(22.5 * j * kDegree);
    };
    double x = 0, y = 0, px = 0, py = 0;
    arc(0, x, y);
    Stroke(points, cx, cy, x, y);
    for (int j = 1; j <= 4; ++j) {
        arc(j - 1, px, py);
        arc(j, x, y);
        Stroke(points, cx, cy, x, y);
        Stroke(points, px, py, x, y);
    }
}

}  // namespace

bool YwStitchElementPoints(YShapePoints& points, int32_t kind, int32_t variant)
{
    if (kind < kYwElementKloster || kind > kYwElementButtonhole)
        return false;
    points.Clear();
    // Any other variant leaves both flags false, so the kinds that test them add no points, yet
    // the call still returns true.
    const bool even = variant == 0 || variant == 2, odd = variant == 1 || variant == 3;
    switch (kind) {
    case kYwElementKloster:
        if (even || odd)
            YwAppendStripes(points, odd);
        break;
    case kYwElementKnot:
        Point(points, 1.0 / 3, 1.0 / 3, kYwSegLine);
        Point(points, 2.0 / 3, 2.0 / 3, kYwSegFilledEllipse);
        break;
    case kYwElementFrame:
        Point(points, 0, 0, kYwSegLine);
        Point(points, 1, 1, kYwSegFrame);
        break;
    case kYwElementEyelet: {
        // The outer ends go round the border from the middle of the right side, in step with the
        // angle of the inner ends: i = 4 joins (0.5, 1) to (0.5, 0.7).
        static const double kBorder[16][2] = {
            {1, 0.5}, {1, 0.75}, {1, 1}, {0.75, 1}, {0.5, 1}, {0.25, 1}, {0, 1}, {0, 0.75},
            {0, 0.5}, {0, 0.25}, {0, 0}, {0.25, 0}, {0.5, 0}, {0.75, 0}, {1, 0}, {1, 0.25},
        };
        for (int i = 0; i < 16; ++i)
            Stroke(points, kBorder[i][0], kBorder[i][1], 0.5 + 0.2 * std::cos(22.5 * i * kDegree),
                   0.5 + 0.2 * std::sin(22.5 * i * kDegree));
        break;
    }
    case kYwElementDovesEye:
        Stroke(points, 0.5, 0, 0.5, 0.3);
        Stroke(points, 0, 0.5, 0.3, 0.5);
        Stroke(points, 0.5, 1, 0.5, 0.7);
        Stroke(points, 1, 0.5, 0.7, 0.5);
        Point(points, 0.5, 0.3, kYwSegMove);
        Point(points, 0.3, 0.5, kYwSegLine);
        Point(points, 0.5, 0.7, kYwSegLine);
        Point(points, 0.7, 0.5, kYwSegLine);
        Point(points, 0.5, 0.3, kYwSegLine);
        break;
    case kYwElementWovenBar:
        if (even || odd)
            WovenBar(points, odd);
        break;
    case kYwElementPicot:
        if (even || odd) {
            Point(points, even ? 0.2 : 0.3, even ? 0.3 : 0.2, kYwSegLine);
            Point(points, even ? 0.8 : 0.7, even ? 0.7 : 0.8, kYwSegEllipse);
        }
        break;
    case kYwElementButtonhole:
        // The even variants add a line along one side to the stripes: 10 right, 12 top, 14 left,
        // 16 bottom.
        switch (variant) {
        case 10: YwAppendStripes(points, false); Stroke(points, 1, 0, 1, 1); break;
        case 14: YwAppendStripes(points, false); Stroke(points, 0, 0, 0, 1); break;
        case 12: YwAppendStripes(points, true); Stroke(points, 0, 0, 1, 0); break;
        case 16: YwAppendStripes(points, true); Stroke(points, 0, 1, 1, 1); break;
        case 11: Fan(points, 0, 1, 1, -1); break;
        case 13: Fan(points, 1, 1, -1, -1); break;
        case 15: Fan(points, 1, 0, -1, 1); break;
        case 17: Fan(points, 0, 0, 1, 1); break;
        default: break;
        }
        break;
    }
    return true;
}
