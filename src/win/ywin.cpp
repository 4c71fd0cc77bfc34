#include "win/ywin.h"

#include "gdi/ypalette.h"

// ---- YWin1: painting ----

void YWin1::GetStyles(uint32_t* style, uint32_t* exStyle)
{
    const bool fixed = (flags2_ & kFixedSize) != 0;
    switch (GetKind()) {
    case kYwKindTopLevel:
    case kYwKindForm:
        *style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        if (fixed)
            *style &= ~static_cast<uint32_t>(WS_THICKFRAME);
        *exStyle = WS_EX_NOPARENTNOTIFY;
        break;
    case kYwKindPopup:
        *style = WS_POPUP | WS_CLIPCHILDREN;
        *exStyle = 0;
        break;
    case kYwKindDialog:
        *style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
        *exStyle = WS_EX_NOPARENTNOTIFY;
        break;
    case kYwKindChildForm:
        *style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
        if (fixed)
            *style &= ~static_cast<uint32_t>(WS_THICKFRAME);
        *exStyle = 0;
        break;
    default:
        *style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        if (flags1_ & kVisibleOnCreate)
            *style |= WS_VISIBLE;
        *exStyle = 0;
        break;
    }
}

void YWin1::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    marginLeft_ = left;
    marginTop_ = top;
    marginRight_ = right;
    marginBottom_ = bottom;
}

void YWin1::GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const
{
    *left = marginLeft_;
    *top = marginTop_;
    *right = marginRight_;
    *bottom = marginBottom_;
}

YRect YWin1::GetInnerRect() const
{
    const YRect c = GetClientRect();
    return YRect(0, 0, c.right - marginLeft_ - marginRight_, c.bottom - marginTop_ - marginBottom_);
}

YDCWindow YwDCWindow(YWin0* window)
{
    YDCWindow out;
    if (!window)
        return out;
    out.hwnd = window->GetHandle();
    out.window = window;
    out.usePalette = window->UsesPalette();
    if (window->GetClassLevel() >= kYwLevelWin1)
        static_cast<const YWin1*>(window)->GetMargins(&out.marginLeft, &out.marginTop, &out.marginRight,
                                                       &out.marginBottom);
    return out;
}

LRESULT YWin1::HandlePaint(YWinMessage* message)
{
    YDC dc;
    if (!dc.BeginPaint(YwDCWindow(this)))
        return DefaultHandler(message);
    const YRect c = GetClientRect();
    OnPaintFrame(&dc, c);
    dc.IntersectClip(c.left + marginLeft_, c.top + marginTop_, c.right - marginRight_, c.bottom - marginBottom_);
    dc.SetViewportOrg(marginLeft_, marginTop_);
    OnPrePaint(&dc);
    const RECT& u = dc.GetPaintStruct().rcPaint;
    Paint(&dc, YRect(c.left, c.top, c.right - marginLeft_ - marginRight_, c.bottom - marginTop_ - marginBottom_),
          YRect(u.left, u.top, u.right, u.bottom));
    OnPostPaint(&dc);
    dc.EndPaint();
    return 0;
}

LRESULT YWin1::HandleMessage(YWinMessage* message)
{
    switch (message->message) {
    case WM_PAINT:
        return HandlePaint(message);
    case WM_ERASEBKGND: {
        if (!(flags2_ & kEraseBackground))
            return 0;
        bool handled = false;
        OnEraseBackground(&handled);
        if (handled)
            return 0;
        return YWin0::HandleMessage(message);
    }
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return YWin0::HandleMessage(message);
    case WM_QUERYNEWPALETTE:
        OnQueryNewPalette();
        return 0;
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(message->wParam) != hwnd_)
            OnPaletteChanged();
        return 0;
    default:
        return YWin0::HandleMessage(message);
    }
}

// ---- YWin2: mouse ----

LRESULT YWin2::HandleMessage(YWinMessage* message)
{
    return YWin1::HandleMessage(message);
}

// ---- YWin3: keyboard ----

LRESULT YWin3::HandleMessage(YWinMessage* message)
{
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        OnKeyMessage(message);
        return 0;
    default:
        return YWin2::HandleMessage(message);
    }
}

void YWin3::OnKeyMessage(YWinMessage* message)
{
    YWin0* target = YwGetKeyTarget();
    if (target && target != this && target->GetClassLevel() >= kYwLevelWin3) {
        static_cast<YWin3*>(target)->OnKeyMessage(message);
        return;
    }
}

// ---- YWin4: timers and commands ----

LRESULT YWin4::HandleMessage(YWinMessage* message)
{
    switch (message->message) {
    case WM_COMMAND: {
        const auto id = static_cast<uint16_t>(LOWORD(message->wParam));
        OnCommand(id, static_cast<uint16_t>(HIWORD(message->wParam)), id);
        return 0;
    }
    case WM_TIMER:
        OnTimer(static_cast<uint16_t>(LOWORD(message->wParam)));
        return YWin3::HandleMessage(message);
    default:
        return YWin3::HandleMessage(message);
    }
}

LRESULT YWin4::SendCommand(YWin0* target, uint16_t id, uint16_t code)
{
    if (!target || !target->GetHandle())
        return 0;
    return ::SendMessageA(target->GetHandle(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd_));
}

bool YWin4::PostCommand(YWin0* target, uint16_t id, uint16_t code)
{
    if (!target || !target->GetHandle())
        return false;
    return ::PostMessageA(target->GetHandle(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd_));
}

// ---- YWin ----

void YWin::OnPaletteChanged()
{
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
