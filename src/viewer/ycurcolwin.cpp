/*
 * Paints the strip from the colours, names and show flags held in the widget. A repaint and a
 * direct redraw after a change end in the same drawing routine. It lays the hatching first and
 * puts swatches and names over it.
 */
#include "viewer/ycurcolwin.h"

#include "gdi/ydc.h"
#include "gdi/yrichtext.h"
#include "gdi/ygdiobj.h"
#include "win/ywin.h"

YCurColWin::YCurColWin()
{
    SetKind(1, true);
    SetFrameStyle(kYwFrameSunkenLine);
}

YCurColWin::~YCurColWin() = default;

void YCurColWin::SetSecondColor(COLORREF colour, const YStr& text)
{
    secondColour = colour;
    secondText = text;
    Redraw();
}

void YCurColWin::Redraw()
{
    // Colours may be set before the window exists; they are then only stored.
    if (!GetHandle())
        return;
    YClientDC dc(YwDCWindow(this));
    DrawBody(&dc, GetInnerRect());
}

void YCurColWin::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    DrawBody(dc, inner);
}

void YCurColWin::DrawBody(YDC* dc, const YRect& rect)
{
    const int32_t h = rect.bottom - rect.top + 1;
    YwDrawHatchedPanelXY(dc, rect.left, rect.top, rect.right, rect.bottom, 0, 0);
    // Names are drawn over the hatching.
    const int32_t oldMode = dc->SetBkMode(1);
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
    const int32_t x = rect.left + 3;
    const int32_t y = rect.top + 3;
    // Four above the bottom edge: for top 0 and bottom 23, h is 24, y is 3 and b is 19.
    const int32_t b = y + h - 8;
    YPen outline(kOutline, 1);
    auto swatch = [&](int32_t left, COLORREF colour) {
        YBrush fill(colour);
        dc->FillRect(YRect(left, y, left + kSwatchWidth, b), fill);
        dc->Select(outline).DrawRectOutline(left, y, left + kSwatchWidth, b);
    };
    auto text = [&](int32_t left, const YStr& s) {
        if (s.CharCount() > 0)
            YwDrawRichTextDefault(*dc, left, b, YStrRange(s));
    };
    if (showFlags & kShowFirst)
        swatch(x, firstColour);
    // The flag hides the swatch alone; a name that is set is still drawn, at the same place.
    text(x + 23, firstText);
    const int32_t x2 = x + kSecondOffset;
    if (showFlags & kShowSecond)
        swatch(x2, secondColour);
    text(x2 + 23, secondText);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->RestoreObjects();
}
