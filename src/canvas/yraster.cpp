/*
 * Draws filled rectangles, dashed runs, patterned lines, ellipses and flood fills by setting
 * single pixels of a YDIB. The rectangle fills clip their spans to the image before they loop,
 * while runs, lines and ellipses leave points outside it to SetPixelValue. Lines and ellipses
 * divide their pixel coordinates by the cell size, are worked out in 64-bit cell numbers, and
 * return to pixels in DrawCell and YwThickPixel. A DotPattern decides step by step which cells of
 * an outline show. Rectangles and frames are built from lines, and both ellipse calls share one
 * quadrant walk. No state is kept between calls.
 */
#include "canvas/yraster.h"

#include <algorithm>

#include "base/yarray.h"
#include "gdi/ydib.h"

namespace {

// The part of [a, b] that lies in [0, limit).
bool ClipSpan(int32_t a, int32_t b, int32_t limit, int32_t* from, int32_t* to)
{
    *from = std::max(a, 0);
    *to = std::min(b, limit - 1);
    // A span wholly outside, a span given backwards and any span of an image with limit 0 end with
    // from above to, and so count as empty. With limit 10, [-3, 4] becomes [0, 4], while [12, 15]
    // becomes from 12 and to 9.
    return *from <= *to;
}

// The step bit of a dot pattern.
class DotPattern {
public:
    DotPattern(uint32_t pattern, uint32_t mask) : pattern_(pattern), mask_(mask) {}
    bool Draw() const { return (bit_ & pattern_) != 0; }
    void Advance()
    {
        // For mask 15 the bit goes 1, 2, 4, 8, then 16 falls outside and becomes 1 again. With a
        // full 32-bit mask the shift out of the top gives 0, which restarts it in the same way.
        bit_ <<= 1;
        if ((bit_ & mask_) == 0)
            bit_ = 1;
    }

private:
    uint32_t pattern_, mask_;
    uint32_t bit_ = 1;
};

// The callers divide by the cell size, so 0 and negative sizes have to be raised to 1 first.
int32_t CellSize(int32_t cell) { return cell < 1 ? 1 : cell; }

void DrawCell(YDIB& dib, int64_t cx, int64_t cy, uint32_t value, int32_t size)
{
    // The product is taken in 64 bits because a cell can lie past the 32-bit range; such a cell is
    // dropped, as a narrowed coordinate could wrap round and land inside the image.
    const int64_t x = cx * size, y = cy * size;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
        return;
    YwThickPixel(dib, static_cast<int32_t>(x), static_cast<int32_t>(y), value, size);
}

}  // namespace

void YwFillRectValue(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value)
{
    // The corners are not put in order here: x2 below x1 or y2 below y1 gives an empty span and
    // nothing is drawn.
    int32_t xa, xb, ya, yb;
    if (!ClipSpan(x1, x2, dib.Width(), &xa, &xb) || !ClipSpan(y1, y2, dib.Height(), &ya, &yb))
        return;
    for (int32_t y = ya; y <= yb; ++y)
        for (int32_t x = xa; x <= xb; ++x)
            dib.SetPixelValue(x, y, value);
}

void YwFillRectMasked(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, const YDIB* mask)
{
    if (!mask || mask->IsEmpty())
        return;
    // The mask's reads clamp outside it: stay inside both images.
    const int64_t right = std::min<int64_t>(x2, int64_t(x1) + mask->Width() - 1);
    // The sum is made in 64 bits so that a large y1 plus the mask's height cannot overflow. A mask
    // 8 rows high at y1 = 20 ends the fill at row 27 even when y2 is 40.
    const int64_t bottom = std::min<int64_t>(y2, int64_t(y1) + mask->Height() - 1);
    int32_t xa, xb, ya, yb;
    if (!ClipSpan(x1, static_cast<int32_t>(right), dib.Width(), &xa, &xb) ||
        !ClipSpan(y1, static_cast<int32_t>(bottom), dib.Height(), &ya, &yb))
        return;
    for (int32_t y = ya; y <= yb; ++y)
        for (int32_t x = xa; x <= xb; ++x)
            if (mask->GetPixelValue(x - x1, y - y1) == 0)
                dib.SetPixelValue(x, y, value);
}

void YwDotRunH(YDIB& dib, int32_t x1, int32_t y, int32_t x2, uint32_t a, uint32_t b)
{
    // The counter is 64 bits wide so that a run ending at INT32_MAX can step past it and stop.
    // From 3 to 7 the steps are 3, 5 and 7, and the last b lands on 8.
    for (int64_t x = std::min(x1, x2); x <= std::max(x1, x2); x += 2) {
        dib.SetPixelValue(static_cast<int32_t>(x), y, a);
        if (x < INT32_MAX)
            dib.SetPixelValue(static_cast<int32_t>(x + 1), y, b);
    }
}

void YwDotRunV(YDIB& dib, int32_t x, int32_t y1, int32_t y2, uint32_t a, uint32_t b)
{
    for (int64_t y = std::min(y1, y2); y <= std::max(y1, y2); y += 2) {
        dib.SetPixelValue(x, static_cast<int32_t>(y), a);
        if (y < INT32_MAX)
            dib.SetPixelValue(x, static_cast<int32_t>(y + 1), b);
    }
}

void YwDashRunH(YDIB& dib, int32_t x1, int32_t y, int32_t x2, uint32_t a, uint32_t b)
{
    const int64_t from = std::min(x1, x2);
    // The distance from the smaller end picks the value in pairs: 0 and 1 give a, 2 and 3 give b,
    // 4 and 5 give a again. The phase belongs to the run, so swapping x1 and x2 changes nothing.
    for (int64_t x = from; x <= std::max(x1, x2); ++x)
        dib.SetPixelValue(static_cast<int32_t>(x), y, ((x - from) / 2) % 2 ? b : a);
}

void YwDashRunV(YDIB& dib, int32_t x, int32_t y1, int32_t y2, uint32_t a, uint32_t b)
{
    const int64_t from = std::min(y1, y2);
    for (int64_t y = from; y <= std::max(y1, y2); ++y)
        dib.SetPixelValue(x, static_cast<int32_t>(y), ((y - from) / 2) % 2 ? b : a);
}

void YwDrawSelectionFrame(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t a, uint32_t b)
{
    // The two runs of a side start one pixel apart, so their dashes are shifted against each
    // other: on the top side a begins at x1 + 1 in row y1 and at x1 in row y1 + 1. Where sides
    // meet, the later run overwrites the earlier one.
    YwDashRunH(dib, x1 + 1, y1, x2, a, b);
    YwDashRunH(dib, x1, y1 + 1, x2, a, b);
    YwDashRunV(dib, x1 + 1, y1, y2, a, b);
    YwDashRunV(dib, x1, y1 + 1, y2, a, b);
    YwDashRunV(dib, x2 - 1, y1 + 1, y2, a, b);
    YwDashRunV(dib, x2, y1, y2, a, b);
    YwDashRunH(dib, x1 + 1, y2 - 1, x2, a, b);
    YwDashRunH(dib, x1, y2, x2, a, b);
}

void YwThickPixel(YDIB& dib, int32_t x, int32_t y, uint32_t value, int32_t size)
{
    dib.SetPixelValue(x, y, value);
    if (size == 2) {
        // The neighbours are tested against INT32_MAX first, since adding 1 there would be signed
        // overflow.
        if (x < INT32_MAX)
            dib.SetPixelValue(x + 1, y, value);
        if (y < INT32_MAX)
            dib.SetPixelValue(x, y + 1, value);
        if (x < INT32_MAX && y < INT32_MAX)
            dib.SetPixelValue(x + 1, y + 1, value);
    }
}

void YwParsePattern(const char* text, uint32_t* pattern, uint32_t* mask)
{
    uint32_t p = 255, m = 255;
    if (text) {
        p = m = 0;
        // The limit of 32 keeps the shift within the word; later characters are ignored. "1100"
        // gives mask 15 and pattern 3: two steps drawn, two left out.
        for (int i = 0; i < 32 && text[i]; ++i) {
            m |= 1u << i;
            if (text[i] == '1')
                p |= 1u << i;
        }
    }
    if (pattern)
        *pattern = p;
    if (mask)
        *mask = m;
}

void YwCellLine(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t cell,
                uint32_t pattern, uint32_t mask)
{
    const int32_t size = CellSize(cell);
    int64_t x = x1 / size, y = y1 / size;
    const int64_t ex = x2 / size, ey = y2 / size;
    if (pattern & mask & 1)
        DrawCell(dib, x, y, value, size);
    // A line within one cell has no step to take, so its cell is drawn whatever the pattern says.
    if (x == ex && y == ey) {
        DrawCell(dib, x, y, value, size);
        return;
    }
    const int64_t dx = ex > x ? ex - x : x - ex, dy = ey > y ? ey - y : y - ey;
    const int64_t sx = ex >= x ? 1 : -1, sy = ey >= y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // The error is doubled so that half cells stay whole. With cell size 1, a line from (0, 0) to
    // (4, 2) starts at 2 * 2 - 4 = 0 and, with a full pattern, draws (0, 0), (1, 0), (2, 1), (3,
    // 1) and (4, 2): the minor axis moves after a step that finds err above 0.
    int64_t err = 2 * minor - major;
    DotPattern dots(pattern, mask);
    for (int64_t i = 0; i <= major; ++i) {
        if (dots.Draw())
            DrawCell(dib, x, y, value, size);
        dots.Advance();
        if (err > 0) {
            if (xMajor)
                y += sy;
            else
                x += sx;
            err -= 2 * major;
        }
        err += 2 * minor;
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
    // The loop has moved x and y past the end and the pattern one step on. When that next step is
    // a drawn one the end cell is set too, so it can show even if its own step was a gap.
    if (dots.Draw())
        DrawCell(dib, ex, ey, value, size);
}

void YwCellRect(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t cell,
                uint32_t pattern, uint32_t mask)
{
    // The sides run round the rectangle, each from the corner where the last one ended, and each
    // starts the pattern anew.
    YwCellLine(dib, x1, y1, x2, y1, value, cell, pattern, mask);
    YwCellLine(dib, x2, y1, x2, y2, value, cell, pattern, mask);
    YwCellLine(dib, x2, y2, x1, y2, value, cell, pattern, mask);
    YwCellLine(dib, x1, y2, x1, y1, value, cell, pattern, mask);
}

void YwCellFrame(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t n,
                 uint32_t pattern, uint32_t mask)
{
    for (int32_t i = 0; i < n; ++i) {
        const int64_t l = int64_t(x1) + i, t = int64_t(y1) + i, r = int64_t(x2) - i, b = int64_t(y2) - i;
        // The left and top edges only grow and the right and bottom ones only shrink, so one test
        // for each is enough; the first edge to leave the 32-bit range ends the frame.
        if (l > INT32_MAX || t > INT32_MAX || r < INT32_MIN || b < INT32_MIN)
            break;
        YwCellRect(dib, static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                   static_cast<int32_t>(b), value, n, pattern, mask);
    }
}

namespace {

// Walks one quadrant of the midpoint ellipse with half-axes a and b, handing each step's
// (x, y) offset to the visitor.
template <class Visit>
void WalkEllipse(int64_t a, int64_t b, Visit visit)
{
    // Without this case a figure of no height would visit just (0, 0), as the second loop ends
    // after one step. A zero a needs no case of its own: x stays 0 while y runs from b down to 0.
    if (b == 0) {
        for (int64_t x = 0; x <= a; ++x)
            visit(x, 0);
        return;
    }
    const int64_t a2 = a * a, b2 = b * b;
    int64_t x = 0, y = b;
    int64_t dx = 0, dy = 2 * a2 * y;
    // Decision terms four times their value, so the halves stay whole.
    int64_t d1 = 4 * b2 - 4 * a2 * b + a2;
    // Here the curve is flatter than 45 degrees, so x moves at each step and y only when the
    // midpoint between the two candidate cells is not inside the ellipse.
    while (dx < dy) {
        visit(x, y);
        ++x;
        dx += 2 * b2;
        if (d1 < 0) {
            d1 += 4 * (dx + b2);
        } else {
            --y;
            dy -= 2 * a2;
            d1 += 4 * (dx - dy + b2);
        }
    }
    // From here the curve is steeper and y moves at each step. The term is worked out afresh for
    // the midpoint (x + 1/2, y - 1), times four, because d1 was measured at a different midpoint.
    int64_t d2 = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        visit(x, y);
        --y;
        dy -= 2 * a2;
        if (d2 > 0) {
            d2 += 4 * (a2 - dy);
        } else {
            ++x;
            dx += 2 * b2;
            d2 += 4 * (dx - dy + a2);
        }
    }
}

struct EllipseCells {
    int64_t a = 0, b = 0;
    int64_t left = 0, right = 0, top = 0, bottom = 0;  // the centres of the four halves
    bool ok = false;
};

EllipseCells EllipseFor(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t size)
{
    EllipseCells e;
    const int64_t cx1 = std::min(x1, x2) / size, cx2 = std::max(x1, x2) / size;
    const int64_t cy1 = std::min(y1, y2) / size, cy2 = std::max(y1, y2) / size;
    e.a = (cx2 - cx1) / 2;
    e.b = (cy2 - cy1) / 2;
    // The bound keeps the decision terms within 64 bits: at 32767 the product 4 * a2 * b2 is still
    // below 2 to the 62nd. Beyond it ok stays false and the callers draw nothing.
    if (e.a > kYwMaxEllipseCells || e.b > kYwMaxEllipseCells)
        return e;
    // An even number of cells across: the right half turns about the cell right of the
    // left half's centre, so the figure reaches the second corner exactly.
    e.left = cx1 + e.a;
    // Cells 2 to 7 give a = 2, left = 4 and right = 4 + (5 - 4) = 5, so the figure reaches from 4
    // - 2 = 2 to 5 + 2 = 7.
    e.right = e.left + (cx2 - cx1 - 2 * e.a);
    e.top = cy1 + e.b;
    e.bottom = e.top + (cy2 - cy1 - 2 * e.b);
    e.ok = true;
    return e;
}

}  // namespace

void YwCellEllipse(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t cell,
                   uint32_t pattern, uint32_t mask)
{
    const int32_t size = CellSize(cell);
    const EllipseCells e = EllipseFor(x1, y1, x2, y2, size);
    if (!e.ok)
        return;
    DotPattern dots(pattern, mask);
    WalkEllipse(e.a, e.b, [&](int64_t x, int64_t y) {
        if (dots.Draw()) {
            DrawCell(dib, e.right + x, e.bottom + y, value, size);
            DrawCell(dib, e.left - x, e.bottom + y, value, size);
            DrawCell(dib, e.right + x, e.top - y, value, size);
            DrawCell(dib, e.left - x, e.top - y, value, size);
        }
        // The pattern advances once a step, drawn or not, and the four mirrored cells share that
        // step, so the gaps lie symmetrically.
        dots.Advance();
    });
}

void YwCellEllipseFill(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t cell)
{
    const int32_t size = CellSize(cell);
    const EllipseCells e = EllipseFor(x1, y1, x2, y2, size);
    if (!e.ok)
        return;
    WalkEllipse(e.a, e.b, [&](int64_t x, int64_t y) {
        // Steps that share a y repaint the same two rows with a growing x; the last of them leaves
        // the rows at full width.
        for (int64_t cx = e.left - x; cx <= e.right + x; ++cx) {
            DrawCell(dib, cx, e.top - y, value, size);
            DrawCell(dib, cx, e.bottom + y, value, size);
        }
    });
}

bool YwFloodFill(YDIB& dib, int32_t x, int32_t y, uint32_t value, YRect* changed)
{
    const int32_t w = dib.Width(), h = dib.Height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    const uint32_t old = dib.GetPixelValue(x, y);
    // Painting a region in its own value would leave its pixels matching old, so the loop could
    // not tell painted pixels from open ones.
    if (old == value)
        return false;
    // The pending seeds grow as the region needs: a fixed store would drop seeds and leave
    // parts of the region unfilled.
    YLArray<YPoint> seeds;
    if (!seeds.Append(YPoint(x, y)))
        return false;
    YRect box(x, y, x, y);
    // A painted pixel no longer matches old, so the count should not pass the number of pixels;
    // the limit ends the loop even if a pixel reads back unchanged.
    const int64_t limit = int64_t(w) * h;
    int64_t filled = 0;
    bool complete = true;
    while (seeds.GetCount() > 0 && filled <= limit) {
        const YPoint seed = *seeds.GetAt(seeds.GetCount());
        seeds.RemoveAt(seeds.GetCount());
        int32_t left = seed.x;
        while (left > 0 && dib.GetPixelValue(left - 1, seed.y) == old)
            --left;
        if (dib.GetPixelValue(left, seed.y) != old)
            continue;  // filled since it was stored
        for (int32_t px = left; px < w && dib.GetPixelValue(px, seed.y) == old; ++px) {
            dib.SetPixelValue(px, seed.y, value);
            ++filled;
            box.left = std::min(box.left, px);
            box.right = std::max(box.right, px);
            box.top = std::min(box.top, seed.y);
            box.bottom = std::max(box.bottom, seed.y);
            for (int32_t ny : {seed.y - 1, seed.y + 1}) {
                if (ny < 0 || ny >= h || dib.GetPixelValue(px, ny) != old)
                    continue;
                // One seed per run of the neighbouring row: at its left end, or where this
                // run starts beside it.
                if (px == left || dib.GetPixelValue(px - 1, ny) != old) {
                    // A seed that cannot be stored does not stop the fill: the other seeds are
                    // still worked off and the result turns false.
                    if (!seeds.Append(YPoint(px, ny)))
                        complete = false;
                }
            }
        }
    }
    if (changed)
        *changed = box;
    return complete;
}
