#include "gdi/yglyph.h"

#include <algorithm>

#include "gdi/ydc.h"

namespace {

// GDI's own coordinate space is 28 bits wide; beyond it a glyph cannot be drawn, and keeping
// inside it keeps every sum below free of overflow.
constexpr int64_t kCoordLimit = int64_t(1) << 27;

bool InCoordRange(int64_t v) { return -kCoordLimit <= v && v <= kCoordLimit; }

// The outlined glyphs: rings and the slashed ring are stroked with a pen as wide as a stroke.
bool IsOutlined(int32_t n) { return n == 76 || n == 77 || n == 78 || n == 80; }

// One glyph's shapes. L, T, R, B: the rectangle after the one-pixel shrink; w, h its size;
// cx, cy its centre; ux, uy one grid step (the half-width of a bar); sx, sy one stroke.
struct GlyphFrame {
    int32_t L, T, R, B, w, h, cx, cy, ux, uy, sx, sy;
};

void EmitShapes(YGlyphSink& s, int32_t n, const GlyphFrame& f)
{
    const int32_t L = f.L, T = f.T, R = f.R, B = f.B, w = f.w, h = f.h;
    const int32_t cx = f.cx, cy = f.cy, ux = f.ux, uy = f.uy, sx = f.sx, sy = f.sy;
    // Distance of the dots of glyphs 88 to 91 from the centre.
    const int32_t dx = std::max(4 * ux, 2), dy = std::max(4 * uy, 2);
    auto quad = [&s](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                     int32_t x4, int32_t y4) {
        const YPoint p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
        s.Polygon(p, 4);
    };
    auto tri = [&s](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
        const YPoint p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
        s.Polygon(p, 3);
    };
    switch (n) {
    case 1:  // minus bar
        s.Rect(L, cy - uy, R, cy + uy);
        break;
    case 2:  // vertical bar
        s.Rect(cx - ux, T, cx + ux, B);
        break;
    case 3:  // plus
        s.Rect(L, cy - uy, R, cy + uy);
        s.Rect(cx - ux, T, cx + ux, B);
        break;
    case 4:  // filled block
        s.Rect(L, T, R, B);
        break;
    case 5:  // square frame
        s.Rect(L, T, R, T + sx);
        s.Rect(L, T, L + sx, B);
        s.Rect(R - sx, T, R, B);
        s.Rect(L, B - sy, R, B);
        break;
    case 6:  // letter E
        s.Rect(L, T, R, T + sx);
        s.Rect(L, T, L + sx, B);
        s.Rect(L, B - sy, R, B);
        s.Rect(L, cy - uy, R, cy + uy);
        break;
    case 7:  // filled diamond
        quad(cx, T, L, cy, cx, B, R, cy);
        break;
    case 8:  // diamond outline
        quad(cx, T, L, cy, L + sx, cy, cx, T + sy);
        quad(L, cy, cx, B, cx, B - sy, L + sx, cy);
        quad(cx, B, R, cy, R - sx, cy, cx, B - sy);
        quad(cx, T, R, cy, R - sx, cy, cx, T + sy);
        break;
    case 9:  // X of two bars
        quad(L, T + uy, L + ux, T, R, B - uy, R - ux, B);
        quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B);
        break;
    case 10:  // plus and X (eight-armed star)
        s.Rect(L, cy - uy, R, cy + uy);
        s.Rect(cx - ux, T, cx + ux, B);
        quad(L, T + uy, L + ux, T, R, B - uy, R - ux, B);
        quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B);
        break;
    case 11:  // hash sign
        s.Rect(L, cy - h/5 - uy, R, cy + uy - h/5);
        s.Rect(L, cy + h/5 - uy, R, cy + h/5 + uy);
        s.Rect(cx - w/5 - ux, T, cx + ux - w/5, B);
        s.Rect(cx + w/5 - ux, T, cx + w/5 + ux, B);
        break;
    case 12: {  // small disc
        const int32_t a = std::max(4 * ux, 1), b = std::max(4 * uy, 1);
        s.Ellipse(cx - a, cy - b, cx + a, cy + b);
        break;
    }
    case 13:  // filled disc
        s.Ellipse(L, T, R, B);
        break;
    case 14:  // equals sign
        s.Rect(L, cy - h/5 - uy, R, cy + uy - h/5);
        s.Rect(L, cy + h/5 - uy, R, cy + h/5 + uy);
        break;
    case 15:  // double vertical bar
        s.Rect(cx - w/5 - ux, T, cx + ux - w/5, B);
        s.Rect(cx + w/5 - ux, T, cx + w/5 + ux, B);
        break;
    case 16:  // V (chevron down)
        quad(cx, B, L, T, L + sx, T, cx, B - sy - uy);
        quad(cx, B, R, T, R - sx, T, cx, B - sy - uy);
        break;
    case 17:  // inverted V (chevron up)
        quad(cx, T, L, B, L + sx, B, cx, T + sy + uy);
        quad(cx, T, R, B, R - sx, B, cx, T + sy + uy);
        break;
    case 18:  // chevron left
        quad(L, cy, R, T, R, T + sy, L + sx + ux, cy);
        quad(L, cy, R, B, R, B - sy, L + sx + ux, cy);
        break;
    case 19:  // chevron right
        quad(R, cy, L, T, L, T + sy, R - sx - ux, cy);
        quad(R, cy, L, B, L, B - sy, R - sx - ux, cy);
        break;
    case 20:  // U (left, bottom, right)
        s.Rect(L, T, L + sx, B);
        s.Rect(L, B - sy, R, B);
        s.Rect(R - sx, T, R, B);
        break;
    case 21:  // inverted U (left, top, right)
        s.Rect(L, T, L + sx, B);
        s.Rect(L, T, R, T + sy);
        s.Rect(R - sx, T, R, B);
        break;
    case 22:  // C opening right
        s.Rect(L, T, L + sx, B);
        s.Rect(L, B - sy, R, B);
        s.Rect(L, T, R, T + sy);
        break;
    case 23:  // C opening left
        s.Rect(L, B - sy, R, B);
        s.Rect(R - sx, T, R, B);
        s.Rect(L, T, R, T + sy);
        break;
    case 24:  // slash
        quad(R - 2 * sx, T, L + sx, B, L + 2 * sx, B, R - sx, T);
        break;
    case 25:  // double slash
        quad(R - w/4 - 2 * sx, T, L - w/4 + sx, B, L - w/4 + 2 * sx, B, R - w/4 - sx, T);
        quad(R + w/4 - 2 * sx, T, L + w/4 + sx, B, L + w/4 + 2 * sx, B, R + w/4 - sx, T);
        break;
    case 26:  // letter Z
        s.Rect(L, B - uy, R, B);
        s.Rect(L, T, R, T + uy);
        quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B);
        break;
    case 27:  // letter N
        s.Rect(L, T, L + ux, B);
        s.Rect(R - ux, T, R, B);
        quad(L + ux, T, R, B - uy, R - ux, B, L, T + uy);
        break;
    case 28:  // letter A
        quad(cx, T, L, B, L + sx, B, cx, T + sy);
        quad(cx, T, R, B, R - sx, B, cx, T + sy);
        s.Rect(cx - w/4, cy + uy, cx + w/4, cy + 2 * uy);
        break;
    case 29:  // letter F
        s.Rect(L, T, R, T + sx);
        s.Rect(L, T, L + sx, B);
        s.Rect(L, cy - uy, R - sy, cy + uy);
        break;
    case 30:  // T
        s.Rect(cx - ux, T, cx + ux, B);
        s.Rect(L, T, R, T + sx);
        break;
    case 31:  // inverted T
        s.Rect(cx - ux, T, cx + ux, B);
        s.Rect(L, B - sy, R, B);
        break;
    case 32:  // bar with right end stroke
        s.Rect(L, cy - uy, R, cy + uy);
        s.Rect(R - sx, T, R, B);
        break;
    case 33:  // bar with left end stroke
        s.Rect(L, cy - uy, R, cy + uy);
        s.Rect(L, T, L + sx, B);
        break;
    case 34:  // triangle down
        tri(L, T, cx, B, R, T);
        break;
    case 35:  // triangle up
        tri(L, B, cx, T, R, B);
        break;
    case 36:  // triangle left
        tri(L, cy, R, T, R, B);
        break;
    case 37:  // triangle right
        tri(R, cy, L, T, L, B);
        break;
    case 38:  // triangle down, outline
        quad(L, T, R, T, R - sx, T + sy, L + sx, T + sy);
        quad(cx, B, L, T, L + sx, T, cx, B - sy - uy);
        quad(cx, B, R, T, R - sx, T, cx, B - sy - uy);
        break;
    case 39:  // triangle up, outline
        quad(L, B, R, B, R - sx, B - sy, L + sx, B - sy);
        quad(cx, T, L, B, L + sx, B, cx, T + sy + uy);
        quad(cx, T, R, B, R - sx, B, cx, T + sy + uy);
        break;
    case 40:  // triangle left, outline
        quad(R, T, R, B, R - sx, B - sy, R - sx, T + sy);
        quad(L, cy, R, T, R, T + sy, L + sx + ux, cy);
        quad(L, cy, R, B, R, B - sy, L + sx + ux, cy);
        break;
    case 41:  // triangle right, outline
        quad(L, T, L, B, L + sx, B - sy, L + sx, T + sy);
        quad(R, cy, L, T, L, T + sy, R - sx - ux, cy);
        quad(R, cy, L, B, L, B - sy, R - sx - ux, cy);
        break;
    case 42:  // top-left half square
        tri(L, T, R, T, L, B);
        break;
    case 43:  // bottom-left half square
        tri(L, T, L, B, R, B);
        break;
    case 44:  // bottom-right half square
        tri(R, T, R, B, L, B);
        break;
    case 45:  // top-right half square
        tri(L, T, R, T, R, B);
        break;
    case 46:  // top-left half square, outline
        quad(L, T, R, T, R - sx, T + uy, L, T + uy);
        quad(L, T, L, B, L + ux, B - sy, L + ux, T);
        quad(R, T, L, B, L, B - sy, R - sx, T);
        break;
    case 47:  // bottom-left half square, outline
        quad(L, T, L, B, L + ux, B, L + ux, T + sy);
        quad(L, B, R, B, R - sx, B - uy, L, B - uy);
        quad(L, T, R, B, R - sx, B, L, T + sy);
        break;
    case 48:  // bottom-right half square, outline
        quad(R, T, R, B, R - ux, B, R - ux, T + sy);
        quad(L, B, R, B, R, B - uy, L + sx, B - uy);
        quad(R, T, L, B, L + sx, B, R, T + sy);
        break;
    case 49:  // top-right half square, outline
        quad(L, T, R, T, R, T + uy, L + sx, T + uy);
        quad(R, T, R, B, R - ux, B - sy, R - ux, T);
        quad(L, T, R, B, R, B - sy, L + sx, T);
        break;
    case 50:  // corner top-left
        s.Rect(L, T, R, T + sx);
        s.Rect(L, T, L + sx, B);
        break;
    case 51:  // corner bottom-left
        s.Rect(L, T, L + sx, B);
        s.Rect(L, B - sy, R, B);
        break;
    case 52:  // corner top-right
        s.Rect(L, T, R, T + sx);
        s.Rect(R - sx, T, R, B);
        break;
    case 53:  // corner bottom-right
        s.Rect(R - sx, T, R, B);
        s.Rect(L, B - sy, R, B);
        break;
    case 54:  // arrow up-left
        s.Rect(L, T, R, T + sx);
        s.Rect(L, T, L + sx, B);
        quad(L, T + uy, R - ux, B, R, B - uy, L + ux, T);
        break;
    case 55:  // arrow down-left
        s.Rect(L, T, L + sx, B);
        s.Rect(L, B - sy, R, B);
        quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B);
        break;
    case 56:  // arrow up-right
        s.Rect(L, T, R, T + sx);
        s.Rect(R - sx, T, R, B);
        quad(L, B - uy, R - ux, T, R, T + uy, L + ux, B);
        break;
    case 57:  // arrow down-right
        s.Rect(R - sx, T, R, B);
        s.Rect(L, B - sy, R, B);
        quad(L, T + uy, R - ux, B, R, B - uy, L + ux, T);
        break;
    case 58:  // arrow down
        quad(L, cy, cx, B, cx, B - sy, L + sx, cy);
        quad(R, cy, cx, B, cx, B - sy, R - sx, cy);
        s.Rect(cx - ux, T, cx + ux, B - uy);
        break;
    case 59:  // arrow up
        quad(L, cy, cx, T, cx, T + sy, L + sx, cy);
        quad(R, cy, cx, T, cx, T + sy, R - sx, cy);
        s.Rect(cx - ux, T + uy, cx + ux, B);
        break;
    case 60:  // arrow left
        quad(cx, T, L, cy, L + sx, cy, cx, T + sy);
        quad(cx, B, L, cy, L + sx, cy, cx, B - sy);
        s.Rect(L + ux, cy - uy, R, cy + uy);
        break;
    case 61:  // arrow right
        quad(cx, T, R, cy, R - sx, cy, cx, T + sy);
        quad(cx, B, R, cy, R - sx, cy, cx, B - sy);
        s.Rect(L, cy - uy, R - ux, cy + uy);
        break;
    case 62:  // block arrow down
        tri(L, cy, cx, B, R, cy);
        s.Rect(cx - sx, T, cx + sx, cy);
        break;
    case 63:  // block arrow up
        tri(L, cy, cx, T, R, cy);
        s.Rect(cx - sx, cy, cx + sx, B);
        break;
    case 64:  // block arrow left
        tri(cx, T, L, cy, cx, B);
        s.Rect(cx, cy - sy, R, cy + sy);
        break;
    case 65:  // block arrow right
        tri(cx, T, R, cy, cx, B);
        s.Rect(L, cy - sy, cx, cy + sy);
        break;
    case 66:  // frame with plus
        s.Rect(L, cy - uy, R, cy + uy);
        s.Rect(cx - ux, T, cx + ux, B);
        s.Rect(L, T, R, T + sx);
        s.Rect(L, T, L + sx, B);
        s.Rect(R - sx, T, R, B);
        s.Rect(L, B - sy, R, B);
        break;
    case 67:  // frame with middle bar
        s.Rect(L, cy - uy, R, cy + uy);
        s.Rect(L, T, R, T + sx);
        s.Rect(L, T, L + sx, B);
        s.Rect(R - sx, T, R, B);
        s.Rect(L, B - sy, R, B);
        break;
    case 68:  // letter H
        s.Rect(L, cy - uy, R, cy + uy);
        s.Rect(L, T, L + sx, B);
        s.Rect(R - sx, T, R, B);
        break;
    case 69:  // letter I
        s.Rect(cx - ux, T, cx + ux, B);
        s.Rect(L, T, R, T + sx);
        s.Rect(L, B - sy, R, B);
        break;
    case 70:  // vertical bar with two diagonals from its middle to the right corners
        s.Rect(L, T, L + sx, B);
        quad(R - ux, T, L, cy, L + sx, cy, R, T + uy);
        quad(R - ux, B, L, cy, L + sx, cy, R, B - uy);
        break;
    case 71:  // letter W
        quad(L, T, cx - w/4 - ux, B, cx - w/4 + ux, B, L + sx, T);
        quad(cx - w/4 - ux, B, cx - ux, T, cx + ux, T, cx - w/4 + ux, B);
        quad(cx - ux, T, cx + w/4 - ux, B, cx + w/4 + ux, B, cx + ux, T);
        quad(R - sx, T, cx + w/4 - ux, B, cx + w/4 + ux, B, R, T);
        break;
    case 72:  // letter Y
        quad(L, T, cx - ux, cy, cx + ux, cy, L + sx, T);
        quad(R, T, cx + ux, cy, cx - ux, cy, R - sx, T);
        s.Rect(cx - ux, cy, cx + ux, B);
        break;
    case 73:  // narrow oval
        s.Ellipse(cx - w/4, T, cx + w/4, B);
        break;
    case 74:  // two stacked ovals
        s.Ellipse(cx - w/5, T, cx + w/5, cy - uy);
        s.Ellipse(cx - w/5, cy + uy, cx + w/5, B);
        break;
    case 75:  // slash with disc
        quad(R - 2 * sx, T, L + sx, B, L + 2 * sx, B, R - sx, T);
        s.Ellipse(cx - w/4, cy - w/4, cx + w/4, cy + w/4);
        break;
    case 76:  // ring (outline of 13)
        s.Ellipse(L, T, R, B);
        break;
    case 77:  // double ring
        s.Ellipse(L, T, R, B);
        s.Ellipse(L + w/4, T + w/4, R - w/4, B - w/4);
        break;
    case 78:  // ring with slash, outline
        quad(R - 2 * sx, T, L + sx, B, L + 2 * sx, B, R - sx, T);
        s.Ellipse(cx - w/2, cy - w/2, cx + w/2, cy + w/2);
        break;
    case 79:  // thin X (2-pixel strokes)
        quad(L, T + 2, L + 2, T, R, B - 2, R - 2, B);
        quad(L, B - 2, R - 2, T, R, T + 2, L + 2, B);
        break;
    case 80:  // bold ring
        s.Ellipse(L, T, R, B);
        s.Ellipse(L + 1, T, R - 1, B);
        s.Ellipse(L, T + 1, R, B - 1);
        s.Ellipse(L + 1, T + 1, R - 1, B - 1);
        s.Ellipse(L + 2, T + 2, R - 2, B - 2);
        break;
    case 81:  // empty box
        s.Box(L, T, R, B);
        break;
    case 82:  // box with falling diagonal
        s.Box(L, T, R, B);
        s.Line(L, T, R, B);
        break;
    case 83:  // box with rising diagonal
        s.Box(L, T, R, B);
        s.Line(L, B, R, T);
        break;
    case 84:  // box with X
        s.Box(L, T, R, B);
        s.Line(L, T, R, B);
        s.Line(L, B, R, T);
        break;
    case 85:  // box in a box
        s.Box(L, T, R, B);
        s.Box(L + 2 * ux, T + 2 * uy, R - 2 * ux, B - 2 * uy);
        break;
    case 86:  // backslash
        quad(L + sx, T, R - 2 * sx, B, R - sx, B, L + 2 * sx, T);
        break;
    case 87:  // double backslash
        quad(L - w/4 + sx, T, R - w/4 - 2 * sx, B, R - w/4 - sx, B, L - w/4 + 2 * sx, T);
        quad(L + w/4 + sx, T, R + w/4 - 2 * sx, B, R + w/4 - sx, B, L + w/4 + 2 * sx, T);
        break;
    case 88:  // two dots side by side
        s.Ellipse(cx - sx - dx, cy - sy, cx + sx - dx, cy + sy);
        s.Ellipse(cx - sx + dx, cy - sy, cx + sx + dx, cy + sy);
        break;
    case 89:  // two dots stacked
        s.Ellipse(cx - sx, cy - sy - dy, cx + sx, cy + sy - dy);
        s.Ellipse(cx - sx, cy - sy + dy, cx + sx, cy + sy + dy);
        break;
    case 90:  // three dots, one above two
        s.Ellipse(cx - sx, cy - sy - dy, cx + sx, cy + sy - dy);
        s.Ellipse(cx - sx - dx, cy - sy + dy, cx + sx - dx, cy + sy + dy);
        s.Ellipse(cx - sx + dx, cy - sy + dy, cx + sx + dx, cy + sy + dy);
        break;
    case 91:  // three dots, two above one
        s.Ellipse(cx - sx - dx, cy - sy - dy, cx + sx - dx, cy + sy - dy);
        s.Ellipse(cx - sx + dx, cy - sy - dy, cx + sx + dx, cy + sy - dy);
        s.Ellipse(cx - sx, cy - sy + dy, cx + sx, cy + sy + dy);
        break;
    default:
        break;
    }
}

}  // namespace

bool YwEmitGlyph(YGlyphSink& sink, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 uint16_t code, int32_t size)
{
    if ((code >> 8) != 0x20 || (code & 0xFF) <= 0x20)
        return false;
    const int32_t n = (code & 0xFF) - 0x20;
    if (n > YW_GLYPH_COUNT)
        return false;
    if (size <= 0)
        size = 16;  // a negative step count has no meaning: the default grid
    if (!InCoordRange(left) || !InCoordRange(top) || !InCoordRange(right) || !InCoordRange(bottom))
        return false;

    GlyphFrame f;
    const int32_t inset = (n == 7 || n == 8) ? 0 : 1;  // the diamonds touch the rectangle's edges
    f.L = left + inset;
    f.T = top + inset;
    f.R = right - inset;
    f.B = bottom - inset;
    // An inverted or emptied rectangle has no grid to draw on.
    if (f.R < f.L || f.B < f.T)
        return false;
    f.w = f.R - f.L + 1;
    f.h = f.B - f.T + 1;
    f.cx = f.L + f.w / 2;
    f.cy = f.T + f.h / 2;
    f.ux = f.w / size;
    f.uy = f.h / size;
    f.sx = std::max(2 * f.ux, 1);
    f.sy = std::max(2 * f.uy, 1);

    sink.Begin(IsOutlined(n), IsOutlined(n) ? f.sx : 1);
    EmitShapes(sink, n, f);
    return true;
}

namespace {

// Paints the shapes on a DC with a pen and brush of its text colour, and gives the DC back
// the pen and brush it had.
class DCGlyphSink : public YGlyphSink {
public:
    explicit DCGlyphSink(YDC& dc)
        : dc_(dc), oldPen_(dc.GetSelected(kYwGdiPen)), oldBrush_(dc.GetSelected(kYwGdiBrush))
    {
    }
    ~DCGlyphSink() override
    {
        // Ours are released (the DC's own objects go back in), then the caller's reselected.
        pen_.Release();
        brush_.Release();
        if (oldPen_)
            dc_.SelectObject(oldPen_);
        if (oldBrush_)
            dc_.SelectObject(oldBrush_);
    }
    DCGlyphSink(const DCGlyphSink&) = delete;
    DCGlyphSink& operator=(const DCGlyphSink&) = delete;

    void Begin(bool outlined, int32_t penWidth) override
    {
        const COLORREF colour = dc_.GetTextColor();
        pen_.Create(colour, penWidth);
        if (!outlined)
            brush_.Create(colour);  // else the stock hollow brush it was made with
        dc_.SelectObject(&pen_);
        dc_.SelectObject(&brush_);
    }
    void Rect(int32_t l, int32_t t, int32_t r, int32_t b) override { dc_.DrawRectangle(YRect(l, t, r, b)); }
    void Polygon(const YPoint* points, int32_t n) override { dc_.Polygon(points, n); }
    void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override { dc_.DrawEllipse(YRect(l, t, r, b)); }
    void Box(int32_t l, int32_t t, int32_t r, int32_t b) override { dc_.DrawRectOutline(l, t, r, b); }
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { dc_.DrawLineXY(x1, y1, x2, y2); }

private:
    YDC& dc_;
    YGDIOBJ* oldPen_;    // borrowed: the caller's
    YGDIOBJ* oldBrush_;  // borrowed: the caller's
    YPen pen_;
    YBrush brush_;
};

}  // namespace

void YwDrawGlyph(YDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t code, int32_t size)
{
    if (!dc.IsAttached())
        return;
    DCGlyphSink sink(dc);
    YwEmitGlyph(sink, left, top, right, bottom, code, size);
}
