// YWin, the top of the window chain: the frame drawn in the inner margins (frame styles and
// accent bars), the own-drawn caption of windows that switch it on, and the palette slots.
#include <new>

#include "gdi/ybitmap.h"
#include "gdi/ycolorscheme.h"
#include "gdi/ymemdc.h"
#include "gdi/ypalette.h"
#include "gdi/yrichtext.h"
#include "win/ywin.h"

namespace {

// Margin thickness in pixels, indexed by frame style. SetFrameStyle reserves it on all four sides
// and OnPaintFrame takes it as the thickness of the accent bars, so what a style draws has to fit
// within its entry here.
constexpr int32_t kFrameWidths[kYwFrameStyleCount] = {0, 1, 1, 1, 2, 2, 2, 3, 2, 3, 0, 1, 2, 3};
// An index into the colour scheme, looked up at paint time, not a colour value.
constexpr int32_t kAccentColour = 22;

int32_t Min(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

}  // namespace

// A style beyond the table answers 0. Such a window gets no margin, and OnPaintFrame then draws no
// accent bars either.
int32_t YwFrameStyleWidth(uint16_t style)
{
    return style < kYwFrameStyleCount ? kFrameWidths[style] : 0;
}

YWin::YWin() : scheme_(&YwGetColorScheme()) {}

YWin::~YWin()
{
    // The metrics belong to this object and exist while the own caption is on; otherwise the
    // pointer is null and the delete does nothing.
    delete caption_;
}

// ---- Palette ----

void YWin::OnPaletteChanged()
{
    // Without a handle there is no client area to fetch a DC for.
    if (!UsesPalette() || !hwnd_)
        return;
    YDC dc;
    if (dc.AttachClientDC(YwDCWindow(this)))
        dc.UpdateColors();
}

void YWin::OnSysColorChange()
{
    YwRebuildAppPalette();
}

// ---- Frame style ----

void YWin::SetFrameStyle(uint16_t style)
{
    // The style is stored unchecked. An unknown one gets zero margins here and falls to the
    // default case in OnPaintFrame, so it draws nothing.
    frameStyle_ = style;
    const int32_t m = YwFrameStyleWidth(style);
    SetMargins(m, m, m, m);
}

void YWin::SetAccent(int32_t which, uint8_t length)
{
    // An index out of range is ignored here and reads as 0 in GetAccent. A length of 0 means no
    // bar, kYwAccentWhole the whole inner side.
    if (which >= 0 && which < kYwAccentCount)
        accents_[which] = length;
}

uint8_t YWin::GetAccent(int32_t which) const
{
    return which >= 0 && which < kYwAccentCount ? accents_[which] : 0;
}

// Draws the lines of the frame style first and then the accent bars over them. The rectangle
// includes its right and bottom pixels, hence the +1 and -1 in the sums below.
void YWin::OnPaintFrame(YDC* dc, const YRect& c)
{
    // Falls back to black when the window has no scheme.
    const auto colour = [this](int32_t index) { return scheme_ ? scheme_->GetColor(index) : RGB(0, 0, 0); };
    YPen c0(colour(0), 1);
    YPen c1(colour(1), 1);
    YPen c3(colour(3), 1);
    YPen c2(colour(2), 1);
    const int32_t l = c.left, t = c.top, r = c.right, b = c.bottom;
    switch (frameStyle_) {
    case kYwFrameOutline:
        dc->SelectObject(&c1);
        dc->DrawRectOutline(l, t, r, b);
        break;
    // The raised and sunken line styles differ only in the order of the pens c3 and c0. Grooves
    // and ridges are built from the same two calls, nested.
    case kYwFrameRaisedLine:
        dc->Draw3DFrame(l, t, r, b, c3, c0, true);
        break;
    case kYwFrameSunkenLine:
        dc->Draw3DFrame(l, t, r, b, c0, c3, true);
        break;
    case kYwFrameRaisedBox:
    case kYwFrameSunkenBox:
        dc->Draw3DBox(l, t, r, b, frameStyle_ == kYwFrameRaisedBox, c1, c0, c3, c2);
        break;
    // The sunken line outside and the raised line one pixel further in. The wide form puts a flat
    // c2 outline between the two, so its raised line moves in by two pixels. The ridges swap the
    // pens.
    case kYwFrameGroove:
        dc->Draw3DFrame(l, t, r, b, c0, c3, true);
        dc->Draw3DFrame(l + 1, t + 1, r - 1, b - 1, c3, c0, true);
        break;
    case kYwFrameGrooveWide:
        dc->Draw3DFrame(l, t, r, b, c0, c3, true);
        dc->SelectObject(&c2);
        dc->DrawRectOutline(l + 1, t + 1, r - 1, b - 1);
        dc->Draw3DFrame(l + 2, t + 2, r - 2, b - 2, c3, c0, true);
        break;
    case kYwFrameRidge:
        dc->Draw3DFrame(l, t, r, b, c3, c0, true);
        dc->Draw3DFrame(l + 1, t + 1, r - 1, b - 1, c0, c3, true);
        break;
    case kYwFrameRidgeWide:
        dc->Draw3DFrame(l, t, r, b, c3, c0, true);
        dc->SelectObject(&c2);
        dc->DrawRectOutline(l + 1, t + 1, r - 1, b - 1);
        dc->Draw3DFrame(l + 2, t + 2, r - 2, b - 2, c0, c3, true);
        break;
    default:
        break;
    }
    // The pens are locals that end with this method, so none may stay selected in the caller's DC.
    dc->RestoreObject(kYwGdiPen);

    bool any = false;
    for (uint8_t n : accents_)
        any = any || n != 0;
    const int32_t m = YwFrameStyleWidth(frameStyle_);
    // The bars lie inside the margin, so a style without one has no room for them.
    if (!any || m == 0)
        return;
    // Lengths of the inner sides, between the corner squares. With c from 0 to 99 and m = 2, w is
    // 100 - 4 = 96.
    const int32_t w = c.right - c.left + 1 - 2 * m;
    const int32_t h = c.bottom - c.top + 1 - 2 * m;
    // 255 is the whole inner side; a longer bar than the side stops at the corner margin.
    const auto along = [](uint8_t n, int32_t side) { return n == kYwAccentWhole ? side : Min(n, side); };
    YBrush brush(colour(kAccentColour));
    // In a window smaller than its margins w or h is zero or negative, and so is the bar's length.
    // The far edge then lies before the near one and nothing is filled.
    const auto fill = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        if (x1 >= x0 && y1 >= y0)
            dc->FillRect(YRect(x0, y0, x1, y1), brush);
    };
    for (int32_t i = 0; i < kYwAccentCount; ++i) {
        const uint8_t n = accents_[i];
        if (n == 0)
            continue;
        const int32_t nx = along(n, w);
        const int32_t ny = along(n, h);
        switch (i) {
        case kYwAccentTopLeft:
            fill(c.left + m, c.top, c.left + m + nx - 1, c.top + m - 1);
            break;
        case kYwAccentTopRight:
            // Bars anchored at the right or bottom are measured back from the corner. With c.right
            // = 99, m = 2 and nx = 10 the bar covers x = 88 to 97 and leaves 98 and 99 to the
            // corner.
            fill(c.right - m - nx + 1, c.top, c.right - m, c.top + m - 1);
            break;
        case kYwAccentBottomLeft:
            fill(c.left + m, c.bottom - m + 1, c.left + m + nx - 1, c.bottom);
            break;
        case kYwAccentBottomRight:
            fill(c.right - m - nx + 1, c.bottom - m + 1, c.right - m, c.bottom);
            break;
        case kYwAccentLeftTop:
            fill(c.left, c.top + m, c.left + m - 1, c.top + m + ny - 1);
            break;
        case kYwAccentLeftBottom:
            fill(c.left, c.bottom - m - ny + 1, c.left + m - 1, c.bottom - m);
            break;
        case kYwAccentRightTop:
            fill(c.right - m + 1, c.top + m, c.right, c.top + m + ny - 1);
            break;
        case kYwAccentRightBottom:
            fill(c.right - m + 1, c.bottom - m - ny + 1, c.right, c.bottom - m);
            break;
        default:
            break;
        }
    }
}

// ---- Own caption ----

void YWin::SetOwnCaption(bool on)
{
    if (on) {
        if (!caption_)
            caption_ = new (std::nothrow) YCaptionMetrics;
        // When the allocation fails the window keeps the caption it had, with no flag changed.
        if (!caption_)
            return;
        mouseFlags_ |= kMouseOwnFrame;
        BuildCaptionMetrics();
    } else {
        // The pressed button goes with the flag, so that switching the caption on again does not
        // start with a button held down.
        mouseFlags_ &= static_cast<uint16_t>(~(kMouseOwnFrame | kMouseFrameButtonMask));
        delete caption_;
        caption_ = nullptr;
    }
    captionLook_ = 0;
    // Nothing is moved or resized: SWP_FRAMECHANGED makes the system work out and repaint the
    // non-client area again, which is what brings the new caption onto the screen.
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void YWin::OnSizeState(int32_t sizeState)
{
    (void)sizeState;
    // The caption, the buttons and the text area are placed from the window's width, so a change
    // of size makes the old metrics wrong for both drawing and hit testing.
    if (caption_)
        BuildCaptionMetrics();
}

// Lays out the caption in window coordinates, with the origin at the window's top-left corner.
// DrawCaption's window DC and the points from HandleMessage use the same origin. caption_ must not
// be null.
void YWin::BuildCaptionMetrics()
{
    YCaptionMetrics& m = *caption_;
    const YSize size = GetWindowSize();
    const int32_t fx = GetSystemMetrics(SM_CXFRAME);
    const int32_t fy = GetSystemMetrics(SM_CYFRAME);
    const int32_t cy = GetSystemMetrics(SM_CYCAPTION);
    m.window = YRect(0, 0, size.x - 1, size.y - 1);
    m.caption = YRect(fx, fy, size.x - fx, fy + cy - 1);
    m.iconSize = YSize(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    m.iconPos = YPoint(fx + 2, m.caption.top + (cy - m.iconSize.y) / 2);
    m.iconArea = YRect(m.iconPos.x, m.caption.top, m.iconPos.x + m.iconSize.x - 1, m.caption.bottom);
    m.textPos = YPoint(m.iconArea.right + 4, m.iconPos.y + m.iconSize.y - 4);

    // The buttons are squares at least 3 pixels lower than the caption, at most 14 and never
    // negative: a caption height of 23 gives 14, one of 10 gives 7.
    int32_t s = Min(cy - 3, 14);
    s = s > 0 ? s : 0;
    m.buttonSize = s;
    const int32_t top = m.caption.top + (cy - s) / 2;
    int32_t right = m.caption.right - 2;
    // Laid out from right to left, starting with the last button. With right = 298 and s = 14 it
    // covers 285 to 298, and the next one ends at 284 less the gap.
    for (int32_t i = 2; i >= 0; --i) {
        m.buttons[i] = YRect(right - s + 1, top, right, top + s - 1);
        right = m.buttons[i].left - 1 - m.buttonGap;
    }
    // Needs the finished loop, as the strip begins at the leftmost button; the text area in turn
    // ends just before the strip.
    m.buttonStrip = YRect(m.buttons[0].left, m.caption.top, m.caption.right, m.caption.bottom);
    m.textArea = YRect(m.textPos.x, m.caption.top, m.buttonStrip.left - 1, m.caption.bottom);
}

// Takes window coordinates. buttons[0] to buttons[2] answer 1 to 3, the numbers DrawCaption counts
// through and SetPressedCaptionButton stores.
int32_t YWin::HitTestCaptionButton(int32_t x, int32_t y)
{
    if (!caption_)
        return kCaptionNoButton;
    for (int32_t i = 0; i < 3; ++i)
        if (YwPointInRect(YPoint(x, y), caption_->buttons[i]))
            return i + 1;
    return kCaptionNoButton;
}

void YWin::SetPressedCaptionButton(int32_t button)
{
    // The button number shares mouseFlags_ with other flags. The mask clears the old number and
    // keeps the new one from spilling into the neighbouring bits.
    mouseFlags_ = static_cast<uint16_t>((mouseFlags_ & ~kMouseFrameButtonMask) |
                                        ((button << kMouseFrameButtonShift) & kMouseFrameButtonMask));
}

// Neither measures nor cuts the title: DrawCaption paints the button strip over whatever runs too
// far.
void YWin::DrawCaptionText(YDC* dc, int32_t x, int32_t y, COLORREF colour)
{
    YStr title;
    GetTitle(title);
    dc->SetTextColor(colour);
    YwDrawRichTextDefault(*dc, x, y, title.GetRange());
}

// Composes the caption in a memory bitmap and copies it to the window in one step, so the
// half-drawn stages do not flicker; the frame bars go straight to the window. button is the one to
// highlight, and hover tells whether it is merely pointed at.
void YWin::DrawCaption(uint32_t what, int32_t button, bool hover)
{
    (void)what;  // painting and the button handlers draw the same
    if (!caption_ || !hwnd_)
        return;
    const YCaptionMetrics& m = *caption_;
    const bool active = (mouseFlags_ & kMouseOwnFrameActive) != 0;
    YDC window;
    // The caption and frame lie outside the client area, so a client DC would not reach them.
    if (!window.AttachWindowDC(YwDCWindow(this)))
        return;

    const YRect& cap = m.caption;
    const int32_t cw = cap.right - cap.left + 1;
    const int32_t ch = cap.bottom - cap.top + 1;
    YMemDC memory(window);
    YBitmap bitmap;
    // If the bitmap cannot be made the caption is left out, but the frame bars below are still
    // drawn.
    if (cw > 0 && ch > 0 && memory.IsAttached() && bitmap.CreateCompatible(window, cw, ch)) {
        memory.SelectObject(&bitmap);
        // Moves a rectangle from window coordinates to the bitmap, whose origin is the caption's
        // top-left corner.
        const auto local = [&cap](const YRect& r) {
            return YRect(r.left - cap.left, r.top - cap.top, r.right - cap.left, r.bottom - cap.top);
        };
        YBrush background(active ? m.activeCaption : m.inactiveCaption);
        memory.FillRect(YRect(0, 0, cw - 1, ch - 1), background);

        auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd_, GCLP_HICONSM));
        if (!icon)
            icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
        // Neither icon is destroyed afterwards: one belongs to the window class, the other is
        // shared by the system.
        if (icon)
            DrawIconEx(memory.GetHDC(), m.iconPos.x - cap.left, m.iconPos.y - cap.top, icon, m.iconSize.x,
                       m.iconSize.y, 0, nullptr, DI_NORMAL);
        DrawCaptionText(&memory, m.textPos.x - cap.left, m.textPos.y - cap.top,
                        active ? m.activeText : m.inactiveText);

        // The title stops where the buttons begin.
        memory.FillRect(local(m.buttonStrip), background);
        const int32_t pressed = PressedCaptionButton();
        // Gathers one bit for each highlighted button, for instance 4 for the third.
        // OnFrameMouseMove reads it to learn whether a highlight is left to wipe off.
        captionLook_ = 0;
        for (int32_t b = 1; b <= 3; ++b) {
            COLORREF ink = m.buttonNormal;
            // A held button looks pressed only while the caller also names it in button. When the
            // pointer slides off, it is drawn normally though it is still held.
            if (pressed == b && button == b) {
                ink = m.buttonPressed;
                captionLook_ |= static_cast<uint16_t>(1 << (b - 1));
            } else if (hover && button == b) {
                ink = m.buttonHover;
                captionLook_ |= static_cast<uint16_t>(1 << (b - 1));
            }
            YPen pen(ink, 1);
            memory.SelectObject(&pen);
            const YRect r = local(m.buttons[b - 1]);
            memory.DrawRectOutline(r.left, r.top, r.right, r.bottom);
            const int32_t l = r.left + 3, t = r.top + 3, rr = r.right - 3, bb = r.bottom - 3;
            // The glyph keeps 3 pixels from the button's edge. A button of 14 leaves 3 to 10 for
            // it; one of 7 or less has no room and stays an empty outline.
            if (rr > l && bb > t) {
                if (b == kCaptionMinimize) {
                    memory.DrawHLine(l, bb, rr);
                    memory.DrawHLine(l, bb - 1, rr);
                } else if (b == kCaptionMaximize && IsMaximized()) {
                    // Two overlapping boxes, offset by a third of the glyph. The rear one is drawn
                    // first, and the fill then hides the part of it that lies behind the front
                    // one.
                    const int32_t d = (rr - l) / 3;
                    memory.DrawRectOutline(l + d, t, rr, bb - d);
                    YBrush fillBack(active ? m.activeCaption : m.inactiveCaption);
                    memory.FillRect(YRect(l, t + d, rr - d, bb), fillBack);
                    memory.DrawRectOutline(l, t + d, rr - d, bb);
                } else if (b == kCaptionMaximize) {
                    memory.DrawRectOutline(l, t, rr, bb);
                    memory.DrawHLine(l, t + 1, rr);
                } else {
                    memory.DrawLine(l, t, rr + 1, bb + 1);
                    memory.DrawLine(rr, t, l - 1, bb + 1);
                }
            }
            // The pen ends with this pass of the loop and must be out of the DC before that.
            memory.RestoreObject(kYwGdiPen);
        }
        window.BitBlt(cap.left, cap.top, memory, YRect(0, 0, cw - 1, ch - 1), SRCCOPY);
        // The bitmap is declared after the memory DC and so is destroyed before it; GDI does not
        // delete a bitmap that is still selected.
        memory.RestoreObjects();
    }

    // The bars are one pixel thinner than the system's frame metric: a metric of 4 fills columns 0
    // to 2 on the left. A metric of 1 or less draws none.
    const int32_t bx = GetSystemMetrics(SM_CXFRAME) - 1;
    const int32_t by = GetSystemMetrics(SM_CYFRAME) - 1;
    const int32_t w = m.window.right + 1;
    const int32_t h = m.window.bottom + 1;
    if (bx > 0 && by > 0) {
        YBrush frame(active ? m.activeFrame : m.inactiveFrame);
        window.FillRect(YRect(0, 0, bx - 1, h - 1), frame);
        window.FillRect(YRect(w - bx, 0, w - 1, h - 1), frame);
        window.FillRect(YRect(0, 0, w - 1, by - 1), frame);
        window.FillRect(YRect(0, h - by, w - 1, h - 1), frame);
    }
}

LRESULT YWin::OnFrameButtonDown(YWinMessage message, YPoint point)
{
    const int32_t button = HitTestCaptionButton(point.x, point.y);
    if (button == kCaptionNoButton)
        return YWin4::HandleMessage(&message);
    // The press is not passed on. WM_NCHITTEST reports the buttons as caption, so the system's
    // default handling would start moving the window.
    CaptureMouse();
    SetPressedCaptionButton(button);
    DrawCaption(8, button, false);
    return 0;
}

LRESULT YWin::OnFrameMouseMove(YWinMessage message, YPoint point)
{
    (void)message;
    const int32_t pressed = PressedCaptionButton();
    const int32_t over = HitTestCaptionButton(point.x, point.y);
    // While a button is held, no other one lights up under the pointer. Without a press the button
    // pointed at gets the hover look, and the last case redraws once after the pointer has left,
    // as that drawing clears captionLook_.
    if (pressed != kCaptionNoButton)
        DrawCaption(8, over == pressed ? pressed : kCaptionNoButton, false);
    else if (over != kCaptionNoButton)
        DrawCaption(8, over, true);
    else if (captionLook_)
        DrawCaption(8, kCaptionNoButton, false);
    return 0;
}

LRESULT YWin::OnFrameButtonUp(YWinMessage message, YPoint point)
{
    // Read into a local before the capture is given up: that can bring a WM_CAPTURECHANGED, whose
    // handler clears the stored button while the test below still needs it.
    const int32_t pressed = PressedCaptionButton();
    if (pressed == kCaptionNoButton)
        return YWin4::HandleMessage(&message);
    ReleaseMouse();
    // Letting go anywhere but on the pressed button cancels the click.
    if (HitTestCaptionButton(point.x, point.y) == pressed) {
        WPARAM command = SC_CLOSE;
        if (pressed == kCaptionMinimize)
            command = SC_MINIMIZE;
        else if (pressed == kCaptionMaximize)
            command = IsMaximized() ? SC_RESTORE : SC_MAXIMIZE;
        // Posted, not sent, so that this handler has finished with the window's members before the
        // command minimises or closes it.
        PostMessage(WM_SYSCOMMAND, command, static_cast<LPARAM>(-1));
    }
    SetPressedCaptionButton(kCaptionNoButton);
    DrawCaption(8, kCaptionNoButton, false);
    return 0;
}

LRESULT YWin::HandleMessage(YWinMessage* message)
{
    if (!HasOwnCaption())
        return YWin4::HandleMessage(message);
    // The message carries screen coordinates as signed 16-bit halves, which are negative on a
    // monitor left of or above the primary one. 0xFFF6 reads as -10, and with the window's left
    // edge at -200 that gives x = 190.
    const auto framePoint = [this, message]() {
        const YRect w = GetWindowRect();
        return YPoint(static_cast<int16_t>(LOWORD(message->lParam)) - w.left,
                      static_cast<int16_t>(HIWORD(message->lParam)) - w.top);
    };
    switch (message->message) {
    case WM_NCHITTEST: {
        const LRESULT hit = YWin4::HandleMessage(message);
        // The system neither draws nor presses the caption buttons: they are this window's.
        if (hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE)
            return HTCAPTION;
        return hit;
    }
    case WM_NCPAINT:
        DrawCaption(0xFFFF, kCaptionNoButton, false);
        // Kept from the default handling, which would paint the system's own caption and frame.
        return 0;
    case WM_NCACTIVATE: {
        // The default handling may paint the system's caption, so it runs first and DrawCaption
        // covers the result. The flag is set in between because DrawCaption picks its colours by
        // it.
        const LRESULT result = YWin4::HandleMessage(message);
        if (message->wParam)
            mouseFlags_ |= kMouseOwnFrameActive;
        else
            mouseFlags_ &= static_cast<uint16_t>(~kMouseOwnFrameActive);
        DrawCaption(0xFFFF, kCaptionNoButton, false);
        return result;
    }
    case WM_NCMOUSEMOVE:
        return OnFrameMouseMove(*message, framePoint());
    case WM_NCLBUTTONDOWN:
        return OnFrameButtonDown(*message, framePoint());
    case WM_NCLBUTTONUP:
        return OnFrameButtonUp(*message, framePoint());
    case WM_CAPTURECHANGED:
        // A button held while the capture goes elsewhere (a message box, another window)
        // is let go, or the caption would stay pressed with no release to come.
        if (PressedCaptionButton() != kCaptionNoButton && reinterpret_cast<HWND>(message->lParam) != hwnd_) {
            SetPressedCaptionButton(kCaptionNoButton);
            // The system has already moved the capture, so just the flag is put right, without
            // another release.
            flags2_ &= static_cast<uint16_t>(~kCapturing);
            DrawCaption(8, kCaptionNoButton, false);
        }
        return YWin4::HandleMessage(message);
    default:
        return YWin4::HandleMessage(message);
    }
}
