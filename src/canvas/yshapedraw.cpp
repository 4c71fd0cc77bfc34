/*
 * Paints shapes and their line styles on a GDI device context, and fills point lists with
 * ready-made figures. YShape::Draw maps a shape's placement to pixels, draws its child shapes
 * first, then its points, then the figure of its type. Line work goes down to a thread, dashed,
 * patterned or plain renderer, which asks the DC for its visible area and leaves out what cannot
 * show. Steps are numbered from the start of the whole line, so a partly visible line keeps its
 * phase. SavedTools takes the local pens and brushes out of the DC before they are destroyed.
 */
#include "canvas/yshapedraw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/yutil.h"
#include "canvas/ysplinecurve.h"
#include "gdi/ydc.h"
#include "gdi/ygdiobj.h"

namespace {

// The thread look's constants are single-precision values of the drawing code it imitates.
constexpr double kThreadSlant = static_cast<double>(1.6f);
constexpr double kDarkFactor = static_cast<double>(0.7f);
// Can push the brightness past 1, so the light shade is capped; the dark factor is below 1 and
// needs no cap.
constexpr double kLightFactor = 2.5;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr COLORREF kHighlightColour = 0x0000FF;
// Rectangles and ellipses reaching this far beyond the visible area are cut there: GDI
// cannot take coordinates much larger, and nothing beyond shows.
constexpr double kFarMargin = 67108864.0;  // 2^26

// The visible area in the caller's coordinates (edges inside, widened as asked).
struct Area {
    double left = 0, top = 0, right = 0, bottom = 0;

    Area Widened(double by) const { return Area{left - by, top - by, right + by, bottom + by}; }
    // Points on the edges count as inside.
    bool Holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// What the DC can show, through the DC's own origin and y direction; false when nothing
// can (no DC, an empty clip region).
bool VisibleArea(const YDC& dc, Area* out)
{
    // Works out the area in three steps: get the clip box in logical units, sort its edges, then
    // undo the DC's origin and y direction so that the result can be compared with the coordinates
    // callers pass to the drawing calls. out is written only on success.
    HDC hdc = dc.GetHDC();
    if (!hdc)
        return false;
    RECT box{};
    const int kind = GetClipBox(hdc, &box);
    if (kind == NULLREGION)
        return false;
    if (kind == ERROR) {
        // A metafile knows no clip of its own: its reference device's surface stands in.
        POINT corners[2] = {{0, 0}, {GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)}};
        // A device that reports no size gets a large square instead, so that drawing goes on
        // rather than being cut to nothing.
        if (corners[1].x <= 0 || corners[1].y <= 0)
            corners[1] = POINT{32767, 32767};
        // The clip box is in logical units while the device caps are in pixels, so the corners are
        // converted before the two can stand for each other.
        DPtoLP(hdc, corners, 2);
        box = RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                   std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    }
    // A mapping whose y axis grows upwards (a printer page, the print preview) reports the
    // box with its top below its bottom.
    if (box.left > box.right)
        std::swap(box.left, box.right);
    if (box.top > box.bottom)
        std::swap(box.top, box.bottom);
    const YPoint origin = dc.GetOrigin();
    out->left = static_cast<double>(box.left) + origin.x;
    out->right = static_cast<double>(box.right) + origin.x;
    // With a negative sign the logical y is the origin less the caller's y, so top and bottom
    // change places: origin 100 and a box from 10 to 80 give a top of 20 and a bottom of 90.
    if (dc.GetYSign() > 0) {
        out->top = static_cast<double>(box.top) + origin.y;
        out->bottom = static_cast<double>(box.bottom) + origin.y;
    } else {
        out->top = static_cast<double>(origin.y) - box.bottom;
        out->bottom = static_cast<double>(origin.y) - box.top;
    }
    return true;
}

// Width of the DC's current pen, at least 1; the widest pen when it cannot be told.
double CurrentPenWidth(const YDC& dc)
{
    // The width only serves as a clipping margin. Guessing too wide merely draws a little more,
    // while guessing too narrow would cut strokes that show; hence the widest pen on failure.
    LOGPEN pen{};
    HGDIOBJ handle = GetCurrentObject(dc.GetHDC(), OBJ_PEN);
    if (!handle || GetObjectW(handle, sizeof(pen), &pen) != sizeof(pen))
        return kYwMaxPenWidth;
    // GDI draws a pen of width 0 one pixel wide, so 0 counts as 1.
    return std::clamp<double>(pen.lopnWidth.x, 1.0, kYwMaxPenWidth);
}

// The part [t0, t1] of the segment (x, y) + t (dx, dy), t in 0..1, inside the area.
bool ClipParams(const Area& a, double x, double y, double dx, double dy, double* t0, double* t1)
{
    // Liang-Barsky clipping: the range starts as the whole segment and each of the four edges may
    // narrow it. For an area from x = 0 to 10 and a segment from x = -10 to 10, the left edge
    // gives r = -10 / -20 = 0.5 and the right edge r = 1, so the part left is 0.5 to 1. On failure
    // t0 and t1 are not written.
    double lo = 0.0, hi = 1.0;
    // One edge: p t <= q.
    const auto edge = [&](double p, double q) {
        // The segment runs parallel to this edge: there is no crossing to compute, and dividing
        // would be by zero. It is either wholly on the inner side or wholly out.
        if (p == 0.0)
            return q >= 0.0;
        const double r = q / p;
        // A negative p means the segment is entering across this edge, so the start moves up; a
        // positive p means it is leaving, so the end moves down. Once lo passes hi nothing is
        // left.
        if (p < 0.0)
            lo = std::max(lo, r);
        else
            hi = std::min(hi, r);
        return lo <= hi;
    };
    if (!edge(-dx, x - a.left) || !edge(dx, a.right - x) || !edge(-dy, y - a.top) || !edge(dy, a.bottom - y))
        return false;
    *t0 = lo;
    *t1 = hi;
    return true;
}

// A straight walk from (x1, y1) to (x2, y2) in n steps: the anchors i = 0..n, each at
// x1 + dx * i / n (exact at both ends). The strokes a renderer draws at anchor i reach at
// most `reach` from it.
struct Walk {
    double x1, y1, dx, dy;
    int64_t n;

    // Multiplies before dividing instead of adding up steps, so rounding errors do not build up
    // along a long line. n must be at least 1, which StepCount ensures.
    double X(int64_t i) const { return x1 + dx * static_cast<double>(i) / static_cast<double>(n); }
    double Y(int64_t i) const { return y1 + dy * static_cast<double>(i) / static_cast<double>(n); }
    double StepX() const { return dx / static_cast<double>(n); }
    double StepY() const { return dy / static_cast<double>(n); }

    // The anchors first..last (within 0..last) whose strokes can meet the area; false when
    // none can.
    bool Visible(const Area& area, double reach, int64_t last, int64_t* from, int64_t* to) const
    {
        // The anchors are treated as one segment of last steps and clipped against the area
        // widened by reach. The range is then opened by one anchor at each end to absorb rounding
        // in the clip. last may exceed n: the tail of a very short thread line has anchors beyond
        // its end.
        const double span = static_cast<double>(last);
        double t0, t1;
        if (!ClipParams(area.Widened(reach), x1, y1, StepX() * span, StepY() * span, &t0, &t1))
            return false;
        *from = std::max<int64_t>(0, static_cast<int64_t>(std::floor(t0 * span)) - 1);
        *to = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(t1 * span)) + 1);
        return *from <= *to;
    }
};

// n = trunc(length / step), at least 1. A step below one unit counts as one, so a line is
// never cut into more pieces than it has pixels.
int64_t StepCount(double length, double step)
{
    // Written as a negation so that a NaN step also becomes 1.
    if (!(step >= 1.0))
        step = 1.0;
    const double n = std::floor(length / step);
    // Rounding down makes the real step at least as long as the one asked for: length 10 with step
    // 4 gives 2 steps of 5. The upper bound keeps the conversion to a 64-bit integer in range.
    return n < 1.0 ? 1 : static_cast<int64_t>(std::min(n, 1e15));
}

void Line(YDC& dc, double x1, double y1, double x2, double y2)
{
    dc.DrawLine(YwDoubleToInt(x1), YwDoubleToInt(y1), YwDoubleToInt(x2), YwDoubleToInt(y2));
}

// A plain line with the DC's pen; its ends are moved in to the visible area (widened by
// the pen) when they lie outside it.
void PlainLine(YDC& dc, double x1, double y1, double x2, double y2)
{
    // A line that needs no cut keeps its exact ends, because moving them could shift its pixels
    // slightly. A cut line ends beyond the visible area by the pen width and two pixels, so
    // neither the new ends nor their caps show.
    Area area;
    if (!VisibleArea(dc, &area))
        return;
    const Area wide = area.Widened(CurrentPenWidth(dc) + 2.0);
    if (wide.Holds(x1, y1) && wide.Holds(x2, y2)) {
        Line(dc, x1, y1, x2, y2);
        return;
    }
    // Meeting the bounding area is not enough; a slanted line may pass a corner without entering,
    // and then nothing is drawn.
    double t0, t1;
    const double dx = x2 - x1, dy = y2 - y1;
    if (!ClipParams(wide, x1, y1, dx, dy, &t0, &t1))
        return;
    Line(dc, x1 + dx * t0, y1 + dy * t0, x1 + dx * t1, y1 + dy * t1);
}

// The rectangle (corners in either order) sorted and cut to the area widened by margin:
// what lies beyond never shows.
YRect CutRect(const Area& area, double margin, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const Area wide = area.Widened(margin);
    // Clamps each edge separately: with a visible area from 0 to 100 and a margin of 2, edges at
    // -500 and 50 become -2 and 50. The cut edge stays outside the view, so an outline drawn along
    // it does not appear. A rectangle wholly outside collapses onto the widened border, also out
    // of view.
    const auto cut = [](double v, double lo, double hi) { return YwDoubleToInt(std::clamp(v, lo, hi)); };
    return YRect(cut(std::min(x1, x2), wide.left, wide.right), cut(std::min(y1, y2), wide.top, wide.bottom),
                 cut(std::max(x1, x2), wide.left, wide.right), cut(std::max(y1, y2), wide.top, wide.bottom));
}

// Puts the DC's pen and brush back as they were when the scope began. Declared after the
// tools of a scope, so that they are no longer selected when they are deleted.
class SavedTools {
public:
    explicit SavedTools(YDC& dc) : dc_(dc)
    {
        // Records both the wrapper object and the raw GDI handle, since a tool may be selected
        // without a wrapper. The two constants also index the arrays, so they have to be 0 and 1.
        // Nothing is owned here: the recorded tools must outlive this scope.
        for (int32_t k : {kYwGdiPen, kYwGdiBrush}) {
            objects_[k] = dc.GetSelected(k);
            handles_[k] = dc.GetHDC() ? GetCurrentObject(dc.GetHDC(), k == kYwGdiPen ? OBJ_PEN : OBJ_BRUSH)
                                      : nullptr;
        }
    }
    ~SavedTools()
    {
        for (int32_t k : {kYwGdiPen, kYwGdiBrush}) {
            // A wrapper known to the DC is selected again directly, which is all that is needed
            // for it.
            if (objects_[k]) {
                dc_.SelectObject(objects_[k]);
                continue;
            }
            // Without a wrapper the DC first drops the tool of this scope. If that leaves a
            // different handle from the one found at the start, that handle is selected
            // explicitly.
            dc_.RestoreObject(k);
            if (handles_[k] && dc_.GetHDC() &&
                GetCurrentObject(dc_.GetHDC(), k == kYwGdiPen ? OBJ_PEN : OBJ_BRUSH) != handles_[k])
                dc_.SelectHandle(handles_[k]);
        }
    }
    SavedTools(const SavedTools&) = delete;
    SavedTools& operator=(const SavedTools&) = delete;

private:
    YDC& dc_;
    YGDIOBJ* objects_[2] = {};  // borrowed
    HGDIOBJ handles_[2] = {};   // borrowed
};

COLORREF ShadeOf(COLORREF colour, double factor, bool cap)
{
    // Scales only the HSV value, so the shade keeps the hue and saturation of the thread colour.
    const YRgbF rgb{GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0};
    YHsvF hsv;
    YwRgbToHsv(hsv, rgb);
    hsv.v *= factor;
    // Without the cap a brightened channel would exceed 255 and wrap round to a dark one in
    // YwRgbDoublesToColor.
    if (cap && hsv.v > 1.0)
        hsv.v = 1.0;
    YRgbF out;
    YwHsvToRgb(out, hsv);
    return YwRgbDoublesToColor(out.r, out.g, out.b);
}

int32_t PenWidthFrom(double v, int32_t least)
{
    // least must not exceed kYwMaxPenWidth, or the clamp has no valid range.
    return std::clamp(YwDoubleToInt(v), least, kYwMaxPenWidth);
}

}  // namespace

COLORREF YwRgbDoublesToColor(double r, double g, double b)
{
    // Keeps the low eight bits and does not saturate: a channel that comes to 256 turns into 0.
    // Callers keep their values within 0 to 1.
    const auto channel = [](double v) { return static_cast<uint32_t>(YwDoubleToInt(v * 255.0)) & 255u; };
    return RGB(channel(r), channel(g), channel(b));
}

// Imitates twisted thread with many short slanted strokes, one starting at each step, that cross
// the line from one side to the other. The strokes are drawn with pens one unit wide, so the width
// argument has no effect.
void YwDrawThreadLine(YDC& dc, COLORREF colour, double /*width*/, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    const double length = std::hypot(dx, dy);
    if (length == 0.0)
        return;
    Area area;
    if (!VisibleArea(dc, &area))
        return;
    const Walk walk{static_cast<double>(x1), static_cast<double>(y1), dx, dy, StepCount(length, 1.0)};
    const int64_t n = walk.n;
    const double ux = walk.StepX(), uy = walk.StepY();
    // The step vector turned by a right angle and scaled by the slant: half the thickness of the
    // thread. For a line running right with steps of 1 this is (0, -1.6), so the strokes go from y
    // - 1.6 to y + 1.6.
    const double px = kThreadSlant * uy, py = -kThreadSlant * ux;
    // Anchors 0 (the head) to body + 2 (the last tail stroke); every stroke ends within four
    // steps and one slant of its anchor.
    const int64_t body = std::max<int64_t>(n - 3, 0);
    // From three steps up, the last strokes end at the line's end. With n = 10 the body is 7:
    // strokes 0 to 6 each span four steps, the last reaching anchor 10, and the tail strokes from
    // anchors 7, 8 and 9 shorten to meet there too.
    int64_t from, to;
    if (!walk.Visible(area, 4.0 * std::hypot(ux, uy) + std::hypot(px, py) + 2.0, body + 2, &from, &to))
        return;

    YPen light(ShadeOf(colour, kLightFactor, true), 1);
    YPen own(colour, 1);
    YPen dark(ShadeOf(colour, kDarkFactor, false), 1);
    SavedTools saved(dc);
    // The pens go round light, own, own, dark by the stroke's number along the whole line,
    // so a line cut by the clip keeps its shading.
    const auto stroke = [&](int64_t s, double ax, double ay, double bx, double by) {
        // Numbers 0 to 2 belong to the head, and anchor j of the body or tail is number 3 + j, so
        // the shading runs on without a jump between the three parts.
        switch (s % 4) {
        case 0: dc.SelectObject(&light); break;
        case 3: dc.SelectObject(&dark); break;
        default: dc.SelectObject(&own); break;
        }
        Line(dc, ax, ay, bx, by);
    };
    // The head fills the corner before the first full stroke: three strokes from around the start
    // point reach 1, 2 and 3 steps ahead. They share anchor 0, so they are drawn together or not
    // at all.
    if (from == 0) {
        const double cx = walk.X(0), cy = walk.Y(0);
        stroke(0, cx - px / 2, cy - py / 2, walk.X(1) - px, walk.Y(1) - py);
        stroke(1, cx, cy, walk.X(2) - px, walk.Y(2) - py);
        stroke(2, cx + px / 2, cy + py / 2, walk.X(3) - px, walk.Y(3) - py);
    }
    // The visible range covers body and tail together, so it is split here: body anchors are below
    // body, and the three tail anchors are counted from it by t.
    for (int64_t j = from; j <= std::min(to, body - 1); ++j)
        stroke(3 + j, walk.X(j) + px, walk.Y(j) + py, walk.X(j + 4) - px, walk.Y(j + 4) - py);
    for (int64_t t = std::max<int64_t>(0, from - body); t <= std::min<int64_t>(2, to - body); ++t) {
        const int64_t a = body + t;
        const double cx = walk.X(a) + px, cy = walk.Y(a) + py;
        if (t == 0)
            stroke(3 + a, cx, cy, walk.X(a + 3) - px / 2, walk.Y(a + 3) - py / 2);
        else if (t == 1)
            stroke(3 + a, cx, cy, walk.X(a + 2), walk.Y(a + 2));
        else
            stroke(3 + a, cx, cy, walk.X(a + 1) + px, walk.Y(a + 1) + py);
    }
}

void YwDrawDashedLine(YDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t mask, int32_t period,
                      double step)
{
    // Uses the pen already selected in the DC, for the solid line and for the dashes alike; the
    // mask only decides which steps are drawn.
    if (mask == 0) {
        PlainLine(dc, x1, y1, x2, y2);
        return;
    }
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    const double length = std::hypot(dx, dy);
    if (length == 0.0)
        return;
    Area area;
    if (!VisibleArea(dc, &area))
        return;
    const Walk walk{static_cast<double>(x1), static_cast<double>(y1), dx, dy, StepCount(length, step)};
    int64_t from, to;
    if (!walk.Visible(area, std::hypot(walk.StepX(), walk.StepY()) + CurrentPenWidth(dc) + 2.0, walk.n, &from, &to))
        return;
    // Step i draws when bit (i mod (period + 1)) of the mask is set; bits past the mask's
    // width are never set.
    const int64_t cycle = static_cast<int64_t>(std::max(period, 0)) + 1;
    // Mask 0x3 with period 3 repeats every 4 steps: steps 0 and 1 are drawn, 2 and 3 are gaps, and
    // step 4 starts again at bit 0. A negative period counts as 0, leaving bit 0 to decide for the
    // whole line. The test for 32 comes before the shift, as shifting a 32-bit value that far is
    // undefined.
    const auto drawn = [&](int64_t i) {
        const int64_t bit = i % cycle;
        return bit < 32 && (mask >> bit & 1u) != 0;
    };
    // Step i joins anchors i and i + 1, so the last full step is n - 1 even when anchor n is
    // visible.
    for (int64_t i = from; i <= std::min(to, walk.n - 1); ++i)
        if (drawn(i))
            Line(dc, walk.X(i), walk.Y(i), walk.X(i + 1), walk.Y(i + 1));
    // The rest up to the exact end point.
    if (to == walk.n && drawn(walk.n))
        Line(dc, walk.X(walk.n), walk.Y(walk.n), x2, y2);
}

// Patterns 5 to 9 are parallel lines drawn over the full length in one go; the others repeat a
// small motif at every step. Pattern 0 is a plain line with the DC's own pen, so colour and size
// do not apply to it.
void YwDrawPatternLine(YDC& dc, COLORREF colour, double size, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       uint32_t pattern, double step)
{
    if (pattern == 0) {
        PlainLine(dc, x1, y1, x2, y2);
        return;
    }
    // Numbers beyond the last pattern draw nothing. Without this test they would fall into the
    // default motif of the pass below.
    if (pattern > kYwLastLinePattern)
        return;
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    const double length = std::hypot(dx, dy);
    if (length == 0.0)
        return;
    Area area;
    if (!VisibleArea(dc, &area))
        return;
    // Also catches NaN. A positive step below 1 is raised later by StepCount.
    if (!(step > 0.0))
        step = 4.0;
    const Walk walk{static_cast<double>(x1), static_cast<double>(y1), dx, dy, StepCount(length, step)};
    const double ux = walk.StepX(), uy = walk.StepY();
    // Half a step at right angles to the line, so the motifs grow with the step and are as wide as
    // they are long. A step of 4 to the right gives (0, -2).
    const double hx = 0.5 * uy, hy = -0.5 * ux;

    YPen pen(colour, 1);
    // Declared before the saved tools although they are created later: they must be deleted after
    // the DC has let go of them.
    YPen first, second;  // the wide pens of patterns 7 to 9
    SavedTools saved(dc);
    dc.SelectObject(&pen);
    // A null pen keeps the one already selected. These lines run the full length and may reach far
    // outside the view, so they go through PlainLine to be cut.
    const auto lineWith = [&](YPen* p, double ax, double ay, double bx, double by) {
        if (p)
            dc.SelectObject(p);
        PlainLine(dc, ax, ay, bx, by);
    };
    const double ex = x2, ey = y2;
    switch (pattern) {
    case 5:
    case 6:
        if (pattern == 6)
            lineWith(nullptr, x1, y1, ex, ey);
        lineWith(nullptr, x1 + hx, y1 + hy, ex + hx, ey + hy);
        lineWith(nullptr, x1 - hx, y1 - hy, ex - hx, ey - hy);
        return;
    case 7:
    case 8: {
        // The least widths keep the two lines distinct for thin shapes: a size of 0 still gives 1
        // and 2. Pattern 8 is pattern 7 with the sides exchanged.
        const int32_t narrow = PenWidthFrom(0.25 * size, 1), wide = PenWidthFrom(0.5 * size, 2);
        first.Create(colour, pattern == 7 ? narrow : wide);
        second.Create(colour, pattern == 7 ? wide : narrow);
        lineWith(&first, x1 + hx, y1 + hy, ex + hx, ey + hy);
        lineWith(&second, x1 - hx, y1 - hy, ex - hx, ey - hy);
        return;
    }
    case 9:
        // A heavy centre line between two lines of half its width.
        first.Create(colour, PenWidthFrom(0.34 * size, 2));
        second.Create(colour, PenWidthFrom(0.17 * size, 1));
        lineWith(&first, x1, y1, ex, ey);
        lineWith(&second, x1 + hx, y1 + hy, ex + hx, ey + hy);
        lineWith(&second, x1 - hx, y1 - hy, ex - hx, ey - hy);
        return;
    default:
        break;
    }

    int64_t from, to;
    if (!walk.Visible(area, std::hypot(ux, uy) + std::hypot(hx, hy) + 2.0, walk.n, &from, &to))
        return;
    // A motif needs anchor i + 1 as well, so the last one starts at n - 1.
    to = std::min(to, walk.n - 1);
    // The steps of one pass; side is +1 or -1 for the phase of the zigzags.
    const auto pass = [&](double side) {
        for (int64_t i = from; i <= to; ++i) {
            const double cx = walk.X(i), cy = walk.Y(i), nx = walk.X(i + 1), ny = walk.Y(i + 1);
            switch (pattern) {
            case 1:
            case 2: {
                // Even steps go from the centre line out to one side and odd steps come back, so
                // each stroke starts where the one before ended. Deciding by the step number keeps
                // the zigzag in place when only part of the line is drawn.
                const double s = side * (i % 2 ? 1.0 : 0.0), e = side * (i % 2 ? 0.0 : 1.0);
                Line(dc, cx + s * hx, cy + s * hy, nx + e * hx, ny + e * hy);
                break;
            }
            case 3: {
                // The centre line with a cross tick halfway along each step, drawn as two halves
                // that meet in the middle.
                const double mx = cx + ux / 2, my = cy + uy / 2;
                Line(dc, cx, cy, nx, ny);
                Line(dc, mx + hx, my + hy, mx, my);
                Line(dc, mx - hx, my - hy, mx, my);
                break;
            }
            case 4:
                // Separate slanted strokes, each crossing the centre line from one side to the
                // other.
                Line(dc, cx + hx, cy + hy, nx - hx, ny - hy);
                break;
            case 10:
                // Both strokes start at the next anchor and open backwards, giving an arrowhead
                // that points towards the second end; swapping the line's ends turns the arrows
                // round.
                Line(dc, nx, ny, cx + hx, cy + hy);
                Line(dc, nx, ny, cx - hx, cy - hy);
                break;
            case 11:
                // The centre line with a cross over each step.
                Line(dc, cx, cy, nx, ny);
                Line(dc, cx + hx, cy + hy, nx - hx, ny - hy);
                Line(dc, cx - hx, cy - hy, nx + hx, ny + hy);
                break;
            default:  // 12
                // A bar across each end of the step. Neighbouring steps share a bar, which is then
                // drawn once in each direction.
                Line(dc, cx + hx, cy + hy, cx - hx, cy - hy);
                Line(dc, nx - hx, ny - hy, nx + hx, ny + hy);
                break;
            }
        }
    };
    pass(1.0);
    // The mirrored second pass meets the first on the centre line at every other anchor, closing
    // the zigzag into a chain of diamonds.
    if (pattern == 2)
        pass(-1.0);
}

void YwDrawShadedLine(YDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour, double width,
                      bool thread)
{
    // Colour and width matter only for the thread look; otherwise the pen selected by the caller
    // decides both.
    if (thread)
        YwDrawThreadLine(dc, colour, width, x1, y1, x2, y2);
    else
        PlainLine(dc, x1, y1, x2, y2);
}

void YwDrawShadedFrame(YDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour, double width,
                       bool thread)
{
    // The sides follow one another round the rectangle, each starting at the corner where the last
    // ended. Every side is a line of its own, so the shading starts afresh at each corner.
    if (thread) {
        YwDrawThreadLine(dc, colour, width, x1, y1, x2, y1);
        YwDrawThreadLine(dc, colour, width, x2, y1, x2, y2);
        YwDrawThreadLine(dc, colour, width, x2, y2, x1, y2);
        YwDrawThreadLine(dc, colour, width, x1, y2, x1, y1);
        return;
    }
    Area area;
    if (!VisibleArea(dc, &area))
        return;
    const YRect r = CutRect(area, CurrentPenWidth(dc) + 2.0, x1, y1, x2, y2);
    // The corners as given: the outline starts where the caller's rectangle does.
    const int32_t l = x1 <= x2 ? r.left : r.right, rr = x1 <= x2 ? r.right : r.left;
    // CutRect returns sorted edges, so they are swapped back here: x1 = 50 and x2 = 10 are cut as
    // 10 to 50 and then passed on as 50 and 10.
    const int32_t t = y1 <= y2 ? r.top : r.bottom, b = y1 <= y2 ? r.bottom : r.top;
    dc.DrawRectOutline(l, t, rr, b);
}

void YwDrawShadedEllipse(YDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour, double width,
                         bool thread)
{
    if (!thread) {
        // Cutting the bounding box changes the curve itself, unlike a straight edge. The cut is
        // therefore made only at the far margin and not close to the view.
        Area area;
        if (VisibleArea(dc, &area))
            dc.DrawEllipse(CutRect(area, kFarMargin, x1, y1, x2, y2));
        return;
    }
    // The centre is taken from the rectangle's smaller corner, so that corners given in
    // either order draw the same ellipse.
    const int64_t rx = (std::llabs(static_cast<int64_t>(x2) - x1) + 1) / 2;
    // Works in 64 bits because the difference of two 32-bit coordinates can overflow. Odd sizes
    // round up: a width of 9 or of 10 gives a radius of 5.
    const int64_t ry = (std::llabs(static_cast<int64_t>(y2) - y1) + 1) / 2;
    const double cx = static_cast<double>(std::min(x1, x2)) + rx, cy = static_cast<double>(std::min(y1, y2)) + ry;
    // The thread look has no curves, so the ellipse becomes 72 chords of 5 degrees, from the
    // rightmost point all the way round. Each chord starts at the rounded end of the last, which
    // leaves no gaps.
    int32_t px = YwDoubleToInt(cx + rx), py = YwDoubleToInt(cy);
    for (int32_t degrees = 5; degrees <= 360; degrees += 5) {
        const double a = degrees * kRadiansPerDegree;
        const int32_t x = YwDoubleToInt(cx + rx * std::cos(a)), y = YwDoubleToInt(cy + ry * std::sin(a));
        YwDrawThreadLine(dc, colour, width, px, py, x, y);
        px = x;
        py = y;
    }
}

// Gives callers with fractional coordinates the cut plain line; the DC's current pen is used.
void YwDrawClippedLine(YDC& dc, double x1, double y1, double x2, double y2) { PlainLine(dc, x1, y1, x2, y2); }

// ---------------------------------------------------------------------------------------
// Shapes

namespace {

// A view mapping read by name.
struct View {
    // rect1 is not a rectangle here: its left and top are the source origin, its right and bottom
    // the offset on the DC. rect2 is the clip box, and all zeros there mean that no clipping is
    // asked for.
    explicit View(const YViewMapping& m)
        : sourceX(m.rect1.left), sourceY(m.rect1.top), offsetX(m.rect1.right), offsetY(m.rect1.bottom),
          zoomX(m.d1), zoomY(m.d2), scale(m.d3), penFactor(m.d4), referenceZoom(m.d5), mode(m.mode), clip(m.rect2),
          clipped(m.rect2.left != 0 || m.rect2.top != 0 || m.rect2.right != 0 || m.rect2.bottom != 0),
          pixelEdges((m.mode & kYwViewPixelEdges) != 0)
    {
    }
    // Scale, take off the source origin, zoom, then add the offset: x = 10 with scale 2, source 4,
    // zoom 3 and offset 5 comes to (20 - 4) * 3 + 5 = 53. With pixel edges the offset is added
    // after the conversion to an integer, otherwise before it together with a half.
    int32_t X(double x) const
    {
        return pixelEdges ? static_cast<int32_t>(offsetX) + YwDoubleToInt((x * scale - sourceX) * zoomX)
                          : YwDoubleToInt((x * scale - sourceX) * zoomX + offsetX + 0.5);
    }
    int32_t Y(double y) const
    {
        return pixelEdges ? static_cast<int32_t>(offsetY) + YwDoubleToInt((y * scale - sourceY) * zoomY)
                          : YwDoubleToInt((y * scale - sourceY) * zoomY + offsetY + 0.5);
    }
    // Absolute points: no offset and no rounding.
    int32_t AbsoluteX(double x) const { return YwDoubleToInt((YwDoubleToInt(x * scale) - sourceX) * zoomX); }
    int32_t AbsoluteY(double y) const { return YwDoubleToInt((YwDoubleToInt(y * scale) - sourceY) * zoomY); }

    double sourceX, sourceY, offsetX, offsetY;
    double zoomX, zoomY, scale, penFactor, referenceZoom;
    uint16_t mode;
    YRect clip;
    bool clipped;
    bool pixelEdges;
};

// What one shape draws with. The thin pen and the brush are made when first needed: most
// shapes of a chart are lines that use neither.
struct Tools {
    // The references point to objects in YShape::Draw's own frame, so a Tools must not outlive
    // that call. The two flags make sure that the brush and the thin pen are created once per
    // shape, however many segments use them.
    YDC& dc;
    YPen& pen1;
    YPen& pen2Object;
    YBrush& brushObject;
    YBrush& noBrush;
    COLORREF lineColour;
    COLORREF fillColour;
    double penWidth;
    bool thread;
    bool pen2Made = false;
    bool brushMade = false;

    YBrush& Brush()
    {
        if (!brushMade)
            brushObject.Create(fillColour);
        brushMade = true;
        return brushObject;
    }
    YPen& Pen2()
    {
        if (!pen2Made)
            pen2Object.Create(lineColour, 1);
        pen2Made = true;
        return pen2Object;
    }
};

// The thread look takes precedence over the line style. For dashes the step is the pen width, so
// they lengthen as the line thickens. For patterned lines dashMask holds the pattern number, and
// the step is twice the pen width.
void DrawStyledLine(const YShape& shape, Tools& t, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (t.thread)
        YwDrawThreadLine(t.dc, shape.lineColor, t.penWidth, x1, y1, x2, y2);
    else if (shape.lineStyle == YShape::kLineDashed)
        YwDrawDashedLine(t.dc, x1, y1, x2, y2, shape.dashMask, shape.dashPeriod, t.penWidth);
    else if (shape.lineStyle == YShape::kLinePatterned)
        YwDrawPatternLine(t.dc, shape.lineColor, shape.lineWidth, x1, y1, x2, y2, shape.dashMask, 2.0 * t.penWidth);
    else
        PlainLine(t.dc, x1, y1, x2, y2);
}

void DrawSegment(const YShape& shape, Tools& t, int32_t kind, const YPoint& a, const YPoint& b)
{
    switch (kind) {
    case kYwSegLine:
        DrawStyledLine(shape, t, a.x, a.y, b.x, b.y);
        break;
    case kYwSegFrame:
    case kYwSegFilledRect:
        // The fill comes first so that the frame lies on top of it.
        if (kind == kYwSegFilledRect) {
            Area area;
            if (VisibleArea(t.dc, &area))
                t.dc.FillRect(CutRect(area, 2.0, a.x, a.y, b.x, b.y), t.Brush());
        }
        YwDrawShadedFrame(t.dc, a.x, a.y, b.x, b.y, shape.lineColor, t.penWidth, t.thread);
        break;
    case kYwSegEllipse:
        t.dc.SelectObject(&t.noBrush);
        YwDrawShadedEllipse(t.dc, a.x, a.y, b.x, b.y, shape.lineColor, t.penWidth, t.thread);
        break;
    case kYwSegFilledEllipse:
        t.dc.SelectObject(&t.Brush());
        // The thread look is turned off because it draws only chords; the brush fills the inside
        // only when the DC draws the ellipse itself.
        YwDrawShadedEllipse(t.dc, a.x, a.y, b.x, b.y, shape.lineColor, t.penWidth, false);
        break;
    default:  // no drawing of its own; the point still starts the next segment
        break;
    }
}

}  // namespace

void YShape::Draw(YDC& dc, const YViewMapping& mapping) const
{
    const View v(mapping);
    // The placement gives two opposite corners, kept in their own order for lines and points so
    // that a mirrored shape stays mirrored. The sorted box is for clipping and for figures without
    // a direction.
    const int32_t ox = v.X(placement.ox), oy = v.Y(placement.oy);
    const int32_t fx = v.X(placement.ox + placement.xx), fy = v.Y(placement.oy + placement.yy);
    YRect box;
    YwNormalizeRect(box, ox, oy, fx, fy);
    // Strict comparisons keep a shape that just touches the clip box. Leaving here also skips the
    // child shapes, so a group's box has to cover its children for them to be drawn.
    if (v.clipped && (box.right < v.clip.left || box.left > v.clip.right || box.bottom < v.clip.top ||
                      box.top > v.clip.bottom))
        return;

    // A width of 0 or less means automatic: 2 when both zooms are at least twice the reference
    // zoom, else 1.
    double penWidth = lineWidth > 0.0 ? lineWidth
                      : v.zoomX / v.referenceZoom >= 2.0 && v.zoomY / v.referenceZoom >= 2.0 ? 2.0
                                                                                           : 1.0;
    penWidth *= v.penFactor;
    // NaN is the only value unequal to itself, and the clamp would let it through; it becomes 1.
    penWidth = penWidth == penWidth ? std::clamp(penWidth, 0.0, static_cast<double>(kYwMaxPenWidth)) : 1.0;

    YPen pen1;
    if (highlighted)
        pen1.Create(kHighlightColour, 1);
    else
        pen1.Create(lineColor, YwDoubleToInt(penWidth));
    YPen pen2;
    YPen noPen;
    YBrush brush;
    YBrush noBrush;
    // Stands after the pens and brushes so that it is destroyed first, while they still exist, and
    // the DC gets its earlier tools back.
    SavedTools saved(dc);
    dc.SelectObject(&pen1);
    const bool viewThread = (v.mode & kYwViewThreadLook) != 0;
    Tools tools{dc, pen1, pen2, brush, noBrush, lineColor, fillColor, penWidth,
                viewThread && !(options & kOptionNoThreadLook)};

    // Children are painted beneath the shape's own points and figure. They get the same mapping,
    // so their placements are in the same units as the parent's and not relative to it.
    if (children_)
        children_->Draw(dc, mapping);

    Area area;
    const bool visible = VisibleArea(dc, &area);
    if (visible && ((v.mode & 7) != 0 || type == kMarker))
        dc.DrawFocusRect(CutRect(area, 2.0, box.left, box.top, box.right, box.bottom), dc.GetTextColor());

    const int32_t count = points_ ? points_->GetCount() : 0;
    if (count > 0 && (style & kStyleAbsolutePoints)) {
        // GetAt counts from 1, so p[0] is the first point. Absolute points are joined by plain
        // lines in order; their segment kinds are not looked at.
        const YShape_Point_Type* p = points_->GetAt(1);
        for (int32_t i = 1; i < count; ++i)
            PlainLine(dc, v.AbsoluteX(p[i - 1].x), v.AbsoluteY(p[i - 1].y), v.AbsoluteX(p[i].x),
                      v.AbsoluteY(p[i].y));
    } else if (count > 0) {
        const YShape_Point_Type* p = points_->GetAt(1);
        // Spans may be negative for a mirrored shape: with ox = 100 and fx = 20, a point at 0.25
        // lands at 100 - 20 = 80.
        const double spanX = static_cast<double>(fx) - ox, spanY = static_cast<double>(fy) - oy;
        const auto pixel = [&](const YShape_Point_Type& q) {
            return YPoint(YwDoubleToInt(ox + q.x * spanX), YwDoubleToInt(oy + q.y * spanY));
        };
        // A curve shows the straight lines between its control points only while selected, or when
        // it has too few points to form a curve.
        if (type == kPath || type == kPolyline || (type == kCurve && (count < 3 || selected))) {
            if (type == kCurve)
                dc.SelectObject(&tools.Pen2());
            YPoint previous = pixel(p[0]);
            for (int32_t i = 1; i < count; ++i) {
                const YPoint here = pixel(p[i]);
                // A move draws nothing but still becomes the start of the next segment, which is
                // how one list holds several separate strokes. The kind of the first point is
                // never used here.
                if (p[i].kind != kYwSegMove)
                    DrawSegment(*this, tools, p[i].kind, previous, here);
                previous = here;
            }
        }
        if (type == kCurve && count >= 3) {
            // The thin pen may still be selected from the lines between the control points, so the
            // shape's own pen goes back before the curve is run.
            dc.SelectObject(&pen1);
            YSplineCurve curve;
            // When the curve cannot take this many points it is left out and the rest of the shape
            // is still drawn.
            if (curve.SetCount(count)) {
                const double width = static_cast<double>(box.right) - box.left;
                const double height = static_cast<double>(box.bottom) - box.top;
                YShape_Point_Type_0* c = curve.ControlPoints();
                for (int32_t i = 0; i < count; ++i)
                    c[i] = YShape_Point_Type_0{static_cast<double>(YwDoubleToInt(box.left + p[i].x * width)),
                                               static_cast<double>(YwDoubleToInt(box.top + p[i].y * height)), 1.0};
                curve.Run(&dc, 0.0, 0.0, 0);
            }
        }
    }

    dc.SelectObject(&pen1);
    switch (type) {
    case kMarker: {
        if (!visible)
            break;
        // A small square centred in the box, the same size at any zoom: a box from 0 to 20 gives 5
        // to 14. The sums are done in 64 bits and then limited to the 32-bit range, so extreme
        // coordinates do not overflow.
        const int64_t x = box.left + (static_cast<int64_t>(box.right) - box.left + 1) / 2 - 5;
        const int64_t y = box.top + (static_cast<int64_t>(box.bottom) - box.top + 1) / 2 - 5;
        const auto at = [](int64_t value) {
            return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        };
        dc.DrawFocusRect(CutRect(area, 2.0, at(x), at(y), at(x + 9), at(y + 9)), dc.GetTextColor());
        break;
    }
    case kLine:
        DrawStyledLine(*this, tools, ox, oy, fx, fy);
        break;
    case kEllipse: {
        const bool outline = (style & kStyleOutline) != 0, filled = (style & kStyleFilled) != 0;
        if (outline && filled) {
            // With both outline and fill one DC ellipse does the two jobs, edge by the pen and
            // inside by the brush, so the thread look is not used.
            dc.SelectObject(&tools.Brush());
            YwDrawShadedEllipse(dc, box.left, box.top, box.right, box.bottom, lineColor, penWidth, false);
        } else if (outline) {
            dc.SelectObject(&noBrush);
            YwDrawShadedEllipse(dc, box.left, box.top, box.right, box.bottom, lineColor, penWidth, tools.thread);
        } else if (filled) {
            dc.SelectObject(&noPen);
            dc.SelectObject(&tools.Brush());
            YwDrawShadedEllipse(dc, box.left, box.top, box.right, box.bottom, lineColor, penWidth, false);
            YwDrawShadedEllipse(dc, box.left, box.top, box.right, box.bottom, lineColor, penWidth, tools.thread);
        }
        break;
    }
    // These have no figure of their own; their points or children were painted above.
    case kPath:
    case kGroup:
    case kPolyline:
    case kCurve:
        break;
    // Boxes, and any type number not listed above, are drawn as rectangles. The fill goes first so
    // that the frame stays visible over it.
    default:
        if ((style & kStyleFilled) && visible)
            dc.FillRect(CutRect(area, 2.0, box.left, box.top, box.right, box.bottom), tools.Brush());
        if (style & kStyleOutline)
            YwDrawShadedFrame(dc, box.left, box.top, box.right, box.bottom, lineColor, penWidth, viewThread);
        break;
    }
}

void YShapeSet::Draw(YDC& dc, const YViewMapping& mapping) const
{
    // Later shapes are painted over earlier ones, so the list order is also the stacking order.
    for (YListNode* n = GetHead(); n; n = n->next)
        static_cast<const YShape*>(n->data)->Draw(dc, mapping);
}

// ---------------------------------------------------------------------------------------
// Element templates

namespace {

// The fields not set here keep the defaults of a point, among them a weight of 1.
void AddPoint(YShapePoints& points, double x, double y, int32_t kind)
{
    YShape_Point_Type p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    points.Append(p);
}

}  // namespace

// Adds five evenly spaced lines at 0, 0.25, 0.5, 0.75 and 1 of the box, the outer two lying on its
// edges. Each is a move followed by a line, so the stripes are not joined to one another. Existing
// points are kept, and calling it once for each direction builds a grid.
void YwAppendStripes(YShapePoints& points, bool vertical)
{
    for (int i = 0; i <= 4; ++i) {
        const double at = i * 0.25;
        AddPoint(points, vertical ? at : 0.0, vertical ? 0.0 : at, kYwSegMove);
        AddPoint(points, vertical ? at : 1.0, vertical ? 1.0 : at, kYwSegLine);
    }
}

void YwMakeElementTemplate(YShapePoints& points, int32_t templ, int32_t variant)
{
    // Emptied before anything is chosen, so an unknown template or a triangle variant outside 0 to
    // 3 leaves an empty list rather than the old figure.
    points.Clear();
    switch (templ) {
    case kYwTemplateTriangle: {
        static const double kCorners[4][3][2] = {
            {{0.5, 0}, {1, 1}, {0, 1}},
            {{0, 0}, {1, 0.5}, {0, 1}},
            {{0, 0}, {1, 0}, {0.5, 1}},
            {{1, 0}, {1, 1}, {0, 0.5}},
        };
        if (variant < 0 || variant > 3)
            break;
        // Four points for three corners: i % 3 returns to the first corner and closes the outline.
        for (int i = 0; i < 4; ++i)
            AddPoint(points, kCorners[variant][i % 3][0], kCorners[variant][i % 3][1], kYwSegLine);
        break;
    }
    case kYwTemplateStripes:
        // Even variants give vertical stripes and odd ones horizontal.
        YwAppendStripes(points, variant % 2 == 0);
        break;
    case kYwTemplateFrame:
    case kYwTemplateBox:
    case kYwTemplateEllipse:
    case kYwTemplateFilledEllipse: {
        // Indexed by the distance from kYwTemplateFrame, so the four template constants must stay
        // consecutive and in this order. The two points are opposite corners of a figure half the
        // size of the box and centred in it; the kind of the second one chooses the figure.
        static const int32_t kKinds[] = {kYwSegFrame, kYwSegFilledRect, kYwSegEllipse, kYwSegFilledEllipse};
        AddPoint(points, 0.25, 0.25, kYwSegLine);
        AddPoint(points, 0.75, 0.75, kKinds[templ - kYwTemplateFrame]);
        break;
    }
    default:
        break;
    }
}
