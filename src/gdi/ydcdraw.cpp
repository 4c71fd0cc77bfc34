// Lines, frames, arrows, marks and plain text on a YDC. Every call takes the caller's
// logical coordinates and draws them through the DC's origin and y direction; rectangles
// are inclusive (right and bottom inside) unless a call says otherwise.
#include "gdi/ydc.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "base/ychar.h"
#include "base/ystr.h"
#include "base/yutil.h"
#include "gdi/yfont.h"
#include "gdi/ytextstyle.h"

namespace {

// A rectangle made system-style (ordered, right and bottom exclusive) and taken to the
// device through the DC's rule, corner for corner: the excluded edge stays the one past the
// caller's bottom row. A fill spans top to bottom as given, so on a y-up DC it must not be
// reordered, or the excluded edge moves to the other side and the fill lands a row off.
RECT MappedRect(const YDC& dc, YRect r)
{
    YwNormalizeRect(r);
    return RECT{dc.ToDeviceX(r.left), dc.ToDeviceY(r.top), dc.ToDeviceX(r.right), dc.ToDeviceY(r.bottom)};
}

// The same, ordered again, for the shapes GDI orders itself on the device.
RECT DeviceRect(const YDC& dc, YRect r)
{
    RECT out = MappedRect(dc, r);
    if (out.top > out.bottom)
        std::swap(out.top, out.bottom);
    return out;
}

// Arrows of more than this many pixels across are drawn as their frame only: the stack of
// lines grows with the size, and no screen or page of this program is that large.
constexpr int32_t kArrowSizeLimit = 0x8000;

// Calls fn(bytes, n) for each run of a stored text between its 3-byte charset switches.
// A switch cut short by the end of the text ends it: nothing after the ESC is read.
template <class Fn>
void ForEachTextPart(const YStr& text, Fn fn)
{
    const char* p = reinterpret_cast<const char*>(text.Buffer());
    const int32_t n = p ? text.Length() : 0;
    int32_t start = 0;
    int32_t i = 0;
    while (i < n) {
        if (static_cast<uint8_t>(p[i]) != kYwEsc) {
            ++i;
            continue;
        }
        if (i > start)
            fn(p + start, i - start);
        if (n - i < 3)
            return;
        i += 3;
        start = i;
    }
    if (i > start)
        fn(p + start, i - start);
}

}  // namespace

// ---- Lines and points ----

void YDC::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!hdc_)
        return;
    MoveToEx(hdc_, ToDeviceX(x1), ToDeviceY(y1), nullptr);
    LineTo(hdc_, ToDeviceX(x2), ToDeviceY(y2));
}

void YDC::DrawHLine(int32_t x1, int32_t y, int32_t x2)
{
    if (!hdc_)
        return;
    MoveToEx(hdc_, ToDeviceX(x1), ToDeviceY(y), nullptr);
    LineTo(hdc_, ToDeviceX(x2 + 1), ToDeviceY(y));
}

void YDC::DrawVLine(int32_t x, int32_t y1, int32_t y2)
{
    if (!hdc_)
        return;
    MoveToEx(hdc_, ToDeviceX(x), ToDeviceY(y1), nullptr);
    // On a y-up DC the end row one further would lie on the wrong side: stop before it.
    LineTo(hdc_, ToDeviceX(x), ToDeviceY(ySign_ > 0 ? y2 + 1 : y2));
}

COLORREF YDC::SetPixel(int32_t x, int32_t y, COLORREF colour)
{
    return hdc_ ? ::SetPixel(hdc_, ToDeviceX(x), ToDeviceY(y), colour) : CLR_INVALID;
}

void YDC::DrawTopLeftEdge(int32_t l, int32_t t, int32_t r, int32_t b)
{
    DrawHLine(l, t, r);
    DrawVLine(l, t, b);
}

void YDC::DrawBottomRightEdge(int32_t l, int32_t t, int32_t r, int32_t b)
{
    DrawHLine(l, b, r);
    DrawVLine(r, t, b);
}

void YDC::DrawEtchedHLine(int32_t x1, int32_t y, int32_t x2, YPen& pen1, YPen& pen2)
{
    SelectObject(&pen1);
    DrawHLine(x1, y, x2);
    SelectObject(&pen2);
    DrawHLine(x1, y + 1, x2);
}

void YDC::DrawEtchedVLine(int32_t x, int32_t y1, int32_t y2, YPen& pen1, YPen& pen2)
{
    SelectObject(&pen1);
    DrawVLine(x, y1, y2);
    SelectObject(&pen2);
    DrawVLine(x + 1, y1, y2);
}

// ---- Shapes ----

void YDC::DrawRectOutline(int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (!hdc_)
        return;
    MoveToEx(hdc_, ToDeviceX(l), ToDeviceY(t), nullptr);
    LineTo(hdc_, ToDeviceX(r), ToDeviceY(t));
    LineTo(hdc_, ToDeviceX(r), ToDeviceY(b));
    LineTo(hdc_, ToDeviceX(l), ToDeviceY(b));
    LineTo(hdc_, ToDeviceX(l), ToDeviceY(t));
}

void YDC::DrawRectangle(YRect rect)
{
    if (!hdc_)
        return;
    const RECT d = DeviceRect(*this, rect);
    ::Rectangle(hdc_, d.left, d.top, d.right, d.bottom);
}

void YDC::FillRect(YRect rect, const YBrush& brush)
{
    if (!hdc_ || !brush.GetHandle())
        return;
    const RECT d = MappedRect(*this, rect);
    ::FillRect(hdc_, &d, brush);
}

void YDC::DrawEllipse(YRect rect)
{
    if (!hdc_)
        return;
    const RECT d = DeviceRect(*this, rect);
    ::Ellipse(hdc_, d.left, d.top, d.right, d.bottom);
}

void YDC::Polygon(const YPoint* points, int32_t n)
{
    if (!hdc_ || !points || n < 2)
        return;
    // The corners of glyphs and arrows: a few points, kept on the stack.
    POINT local[16];
    POINT* device = n <= 16 ? local : new (std::nothrow) POINT[n];
    if (!device)
        return;
    for (int32_t i = 0; i < n; ++i)
        device[i] = POINT{ToDeviceX(points[i].x), ToDeviceY(points[i].y)};
    ::Polygon(hdc_, device, n);
    if (device != local)
        delete[] device;
}

void YDC::DrawQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4)
{
    const YPoint p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    Polygon(p, 4);
}

void YDC::DrawTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3)
{
    const YPoint p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    Polygon(p, 3);
}

void YDC::FillArrowHead(int32_t x, int32_t y, int32_t length, int32_t direction)
{
    const int32_t h = length / 2;
    switch (direction) {
    case 0:  // tip left
        DrawTriangle(x, y, x + length, y - h, x + length, y + h);
        break;
    case 1:  // tip right
        DrawTriangle(x, y, x - length, y - h, x - length, y + h);
        break;
    case 2:  // tip up
        DrawTriangle(x, y, x - h, y + length, x + h, y + length);
        break;
    case 3:  // tip down
        DrawTriangle(x, y, x - h, y - length, x + h, y - length);
        break;
    default:
        break;
    }
}

void YDC::FillCornerTriangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t corner)
{
    switch (corner) {
    case 1:
        DrawTriangle(l, t, r, t, l, b);
        break;
    case 2:
        DrawTriangle(l, t, r, t, r, b);
        break;
    case 3:
        DrawTriangle(l, t, l, b, r, b);
        break;
    case 4:
        DrawTriangle(r, t, l, b, r, b);
        break;
    default:
        break;
    }
}

// ---- 3-D frames ----

void YDC::Draw3DFrame(int32_t l, int32_t t, int32_t r, int32_t b, YPen& pen1, YPen& pen2, bool single)
{
    if (single) {
        SelectObject(&pen1);
        DrawHLine(l, t, r);
        DrawVLine(l, t, b);
        SelectObject(&pen2);
        DrawVLine(r, t, b);
        DrawHLine(l, b, r);
        return;
    }
    SelectObject(&pen1);
    DrawHLine(l, t, r - 2);
    DrawVLine(l, t, b - 2);
    DrawHLine(l + 1, b - 1, r - 1);
    DrawVLine(r - 1, t + 1, b - 1);
    SelectObject(&pen2);
    DrawHLine(l + 1, t + 1, r - 2);
    DrawVLine(l + 1, t + 1, b - 2);
    DrawVLine(r, t, b);
    DrawHLine(l, b, r);
}

void YDC::Draw3DBox(int32_t l, int32_t t, int32_t r, int32_t b, bool raised, YPen& p1, YPen& p2, YPen& p3,
                    YPen& p4)
{
    Draw3DFrame(l, t, r, b, raised ? p3 : p2, raised ? p2 : p3, true);
    SelectObject(raised ? &p1 : &p4);
    DrawTopLeftEdge(l + 1, t + 1, r - 1, b - 1);
    SelectObject(raised ? &p4 : &p1);
    DrawBottomRightEdge(l + 1, t + 1, r - 1, b - 1);
}

void YDC::Draw3DDoubleFrame(int32_t l, int32_t t, int32_t r, int32_t b, bool flag, YPen& p1, YPen& p2,
                            YPen& p3, YPen& p4)
{
    if (flag) {
        Draw3DFrame(l, t, r, b, p1, p4, true);
        Draw3DFrame(l + 1, t + 1, r - 1, b - 1, p3, p2, true);
    } else {
        Draw3DFrame(l, t, r, b, p4, p1, true);
        Draw3DFrame(l + 1, t + 1, r - 1, b - 1, p2, p3, true);
    }
}

void YDC::DrawFocusRect(YRect rect, COLORREF colour)
{
    if (!hdc_)
        return;
    const RECT d = DeviceRect(*this, rect);
    const COLORREF old = ::SetTextColor(hdc_, colour);
    ::DrawFocusRect(hdc_, &d);
    ::SetTextColor(hdc_, old);
}

// ---- Marks ----

void YDC::DrawCheckMarkStroke(int32_t l, int32_t t, int32_t r, int32_t b, int32_t qw, int32_t qh)
{
    DrawLine(l, b - qh, l + qw, b);
    DrawLine(l + qw, b, r, t + qh);
}

void YDC::DrawCheckMark(int32_t l, int32_t t, int32_t r, int32_t b, int32_t thickness)
{
    const int32_t qw = (r - l + 1) / 4;
    const int32_t qh = (b - t + 1) / 4;
    for (int32_t i = 0; i < std::min(std::max(thickness, 1), 3); ++i)
        DrawCheckMarkStroke(l, t + i, r, b + i, qw, qh);
}

void YDC::DrawArrow(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t flags)
{
    const bool framed = (flags & (kYwArrowFramed | kYwArrowBaseLine)) != 0;
    const int32_t inset = framed ? 2 : 0;
    const YRect a(l + inset, t + inset, r - inset, b - inset);
    const uint32_t dir = flags & 0xF;
    const bool vertical = dir == kYwArrowLeft || dir == kYwArrowRight;  // the lines' direction
    // Lines are stacked from the base edge toward the tip edge; each spans first..last.
    const int32_t first = vertical ? a.top : a.left;
    const int32_t last = vertical ? a.bottom : a.right;
    const int32_t toward = (dir == kYwArrowLeft || dir == kYwArrowUp) ? -1 : 1;
    const int32_t base = dir == kYwArrowLeft ? a.right : dir == kYwArrowRight ? a.left
                       : dir == kYwArrowUp   ? a.bottom : a.top;
    const int32_t tip = dir == kYwArrowLeft ? a.left : dir == kYwArrowRight ? a.right
                      : dir == kYwArrowUp   ? a.top : a.bottom;
    auto line = [&](int32_t pos, int32_t from, int32_t to) {
        if (vertical)
            DrawVLine(pos, from, to);
        else
            DrawHLine(from, pos, to);
    };

    const bool drawable = dir <= kYwArrowDown && a.right >= a.left && a.bottom >= a.top
                          && int64_t(a.right) - a.left < kArrowSizeLimit
                          && int64_t(a.bottom) - a.top < kArrowSizeLimit;
    if (drawable) {
        const bool twoHeads = (flags & kYwArrowDouble) != 0;
        const int32_t step = (flags & kYwArrowNarrow) ? 1 : 2;
        // A second head starts one line further out, so that both fit.
        int32_t pos = twoHeads ? base - toward : base;
        int32_t shrink = 0;
        bool restarted = false;
        // Every line moves toward the tip; none is drawn beyond it.
        while ((tip - pos) * toward >= 0) {
            if (first + shrink > last - shrink) {
                if (!twoHeads || restarted)
                    break;
                shrink = 0;
                restarted = true;
            }
            line(pos, first + shrink, last - shrink);
            if (step == 2 && (tip - (pos + toward)) * toward >= 0)
                line(pos + toward, first + shrink, last - shrink);
            pos += step * toward;
            ++shrink;
        }
        if (flags & kYwArrowTipBar)
            line(tip, first, last);
        if (flags & kYwArrowBaseLine) {
            if (vertical)
                DrawVLine(base, t, b);
            else
                DrawHLine(l, base, r);
        }
    }
    if (framed)
        DrawRectOutline(l, t, r, b);
}

void YDC::DrawRightArrow(YRect rect)
{
    const int32_t w = rect.right - rect.left + 1;
    const int32_t h = (rect.bottom - rect.top + 1) / 2;
    const int32_t y = rect.top + h;
    DrawLine(rect.left, y, rect.right, y);
    DrawLine(rect.right - w / 4, y - h / 2, rect.right, y);
    DrawLine(rect.right - w / 4, y + h / 2, rect.right, y);
}

void YDC::DrawMarkArrow(YRect rect, int32_t kind)
{
    const int32_t hw = (rect.right - rect.left + 2) / 2 - 1;
    const int32_t cx = rect.left + hw;
    const int32_t hh = (rect.bottom - rect.top + 1) / 2;
    if (kind == 1) {
        DrawLine(cx, rect.top, cx, rect.bottom);
        DrawLine(rect.left, rect.bottom - hh + 1, cx, rect.bottom);
        DrawLine(rect.left + 2 * hw, rect.bottom - hh + 1, cx, rect.bottom);
    } else {
        DrawLine(rect.left, rect.top + hh, rect.right - 2, rect.top);
        DrawLine(rect.left, rect.top + hh, rect.right - 2, rect.top + 2 * hh);
    }
}

namespace {

// The cell of a control character's mark at pen position (x, baseline y).
YRect ControlMarkCell(int32_t x, int32_t y)
{
    const YSize size = YwGetControlMarkSize();
    YRect cell;
    cell.SetXYWH(x + 2, y - size.y, size.x - 2, size.y);
    return cell;
}

}  // namespace

YSize YwGetControlMarkSize() { return YSize(8, 10); }

void YDC::DrawControlMarkArrow(int32_t x, int32_t y, int32_t kind) { DrawMarkArrow(ControlMarkCell(x, y), kind); }

void YDC::FillControlMark(int32_t x, int32_t y, const YBrush& brush) { FillRect(ControlMarkCell(x, y), brush); }

// ---- Text ----

int32_t YDC::TextOutStr(int32_t x, int32_t y, const YStr& text)
{
    if (!hdc_)
        return 0;
    int32_t width = 0;
    ForEachTextPart(text, [&](const char* bytes, int32_t n) {
        ::TextOutA(hdc_, ToDeviceX(x + width), ToDeviceY(y), bytes, n);
        SIZE size{};
        if (GetTextExtentPoint32A(hdc_, bytes, n, &size))
            width += size.cx;
    });
    return width;
}

YSize YDC::GetStrExtent(const YStr& text) const
{
    YSize extent;
    if (!hdc_)
        return extent;
    ForEachTextPart(text, [&](const char* bytes, int32_t n) {
        SIZE size{};
        if (GetTextExtentPoint32A(hdc_, bytes, n, &size)) {
            extent.x += size.cx;
            extent.y = std::max<int32_t>(extent.y, size.cy);
        }
    });
    return extent;
}

bool YDC::GetTextMetrics(YDCTextMetrics* out) const
{
    TEXTMETRICA tm{};
    if (!out || !hdc_ || !::GetTextMetricsA(hdc_, &tm))
        return false;
    out->height = tm.tmHeight;
    out->ascent = tm.tmAscent;
    out->descent = tm.tmDescent;
    out->internalLeading = tm.tmInternalLeading;
    out->externalLeading = tm.tmExternalLeading;
    return true;
}

void YwResetTextAttributes(YDC& dc, YTextStyle& style)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    dc.SetBkColor(0xFFFFFF);
    style.Reset();
}
