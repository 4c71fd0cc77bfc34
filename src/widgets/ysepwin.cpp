#include "widgets/ysepwin.h"

#include "gdi/ycolorscheme.h"
#include "gdi/ygdiobj.h"
#include "win/yinput.h"

YSepWin::YSepWin()
{
    SetKind(kYwKindChild, false);
    SetEraseBackground(false);
    SetFrameStyle(kYwFrameNone);
    SetClientCursor(YwLoadCursorImage(nullptr, 32645));
}

void YSepWin::SetDirection(int32_t direction, bool live)
{
    style_ = static_cast<uint16_t>((style_ & kStyleGrip) | (direction == 1 ? kStyleVertical : 0) |
                                   (live ? kStyleLive : 0));
    SetClientCursor(YwLoadCursorImage(nullptr, direction == 1 ? 32644 : 32645));
}

void YSepWin::SetGrip(bool on)
{
    style_ = static_cast<uint16_t>(on ? (style_ | kStyleGrip) : (style_ & ~kStyleGrip));
}

void YSepWin::OnCreated(bool* cancel)
{
    YWin::OnCreated(cancel);
    SetUsePalette(true);
}

void YSepWin::OnDestroy()
{
    tracker_.End();
    tracker_.DestroyLineWindow();
    YWin::OnDestroy();
}

void YSepWin::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    const YRect& r = inner;
    YBrush face(YwGetSchemeColor(21));
    dc->FillRect(r, face);
    if (!(style_ & kStyleGrip))
        return;
    YPen white(RGB(255, 255, 255), 1);
    YPen dark(0x404040, 1);
    const bool vertical = (style_ & kStyleVertical) != 0;
    const int32_t length = vertical ? r.GetHeight() : r.GetWidth();
    const int32_t middle = vertical ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
    int32_t step = 0;
    for (int32_t at = 2; at <= length - 4; at += 6, ++step) {
        if (step % 5 >= 2)
            continue;  // marks come in pairs of steps, three steps apart
        if (vertical) {
            dc->Select(white).DrawHLine(middle - 2, r.top + at, middle + 2);
            dc->Select(dark).DrawHLine(middle - 2, r.top + at + 1, middle + 2);
        } else {
            dc->Select(white).DrawVLine(r.left + at, middle - 2, middle + 2);
            dc->Select(dark).DrawVLine(r.left + at + 1, middle - 2, middle + 2);
        }
    }
}

void YSepWin::OnButtonDown(YMouseEvent event)
{
    if (event.EventButton() != YMouseEvent::kEventLeft)
        return;
    const bool vertical = (style_ & kStyleVertical) != 0;
    // From the press, so the distance is the pointer's movement wherever the bar was grabbed.
    if (!tracker_.Begin(this, vertical, vertical ? event.x : event.y, (style_ & kStyleLive) != 0))
        return;
    const YRect at = GetRectInParent();
    pressOrigin_ = YPoint(at.left, at.top);
    tracker_.Press(event.x, event.y);
    tracker_.Move(event.x, event.y);
}

void YSepWin::OnMouseMove(YMouseEvent event)
{
    if (!tracker_.IsTracking())
        return;
    tracker_.Move(PressX(event.x), PressY(event.y));
    if (style_ & kStyleLive)
        NotifyOwner(kNotifyMoved);
}

int32_t YSepWin::PressX(int32_t x) const { return x + GetRectInParent().left - pressOrigin_.x; }

int32_t YSepWin::PressY(int32_t y) const { return y + GetRectInParent().top - pressOrigin_.y; }

void YSepWin::CancelDrag()
{
    if (!tracker_.IsTracking())
        return;
    tracker_.Cancel();
    if (style_ & kStyleLive)
        NotifyOwner(kNotifyMoved);
}

void YSepWin::OnButtonUp(YMouseEvent event)
{
    (void)event;
    if (!tracker_.IsTracking())
        return;
    tracker_.End();
    NotifyOwner(kNotifyMoved);
}

void YSepWin::OnCaptureChanged()
{
    if (HoldsCapture())
        return;
    flags2_ = static_cast<uint16_t>(flags2_ & ~kCapturing);
    // Lost to another window mid-drag: as if Escape was pressed.
    CancelDrag();
}

void YSepWin::OnKeyDown(YKeyEvent event, bool* handled)
{
    if (event.key == VK_ESCAPE && tracker_.IsTracking()) {
        CancelDrag();
        *handled = true;
    }
}
