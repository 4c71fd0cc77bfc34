#include "widgets/yspinbutton.h"

#include "gdi/ygdiobj.h"

namespace {

constexpr COLORREF kDisabledSymbol = 0x808080;

}  // namespace

YSpinButton::YSpinButton() = default;

YSpinButton::~YSpinButton() { timer_.Stop(); }

void YSpinButton::OnButtonDown(YMouseEvent event)
{
    YWinAlive alive(this);  // the press report may end the dialog
    YButton::OnButtonDown(event);
    if (alive.Gone() || event.EventButton() != YMouseEvent::kEventLeft || !IsCapturing())
        return;
    repeat_ = 0;
    timer_.Set(this, kRepeatTimer, kRepeatInterval);
    timer_.Start();
}

void YSpinButton::OnButtonUp(YMouseEvent event)
{
    timer_.Stop();
    YButton::OnButtonUp(event);
}

bool YSpinButton::KeyPoint(uint32_t key, YPoint* point) const
{
    const YRect r = GetInnerRect();
    if (orientation_ & kStacked) {
        if (key == VK_UP)
            *point = YPoint(1, 1);
        else if (key == VK_DOWN)
            *point = YPoint(1, r.bottom - 1);
        else
            return false;
        return true;
    }
    if (key == VK_LEFT)
        *point = YPoint(1, 1);
    else if (key == VK_RIGHT)
        *point = YPoint(r.right - 1, 1);
    else
        return false;
    return true;
}

void YSpinButton::OnKeyDown(YKeyEvent event, bool* handled)
{
    YPoint p;
    if (heldKey_ || !KeyPoint(event.key, &p))
        return;
    heldKey_ = event.key;
    OnPress(p.x, p.y);
    *handled = true;
}

void YSpinButton::OnKeyUp(YKeyEvent event, bool* handled)
{
    YPoint p;
    if (!heldKey_ || event.key != heldKey_ || !KeyPoint(event.key, &p))
        return;
    heldKey_ = 0;
    OnRelease(p.x, p.y, true, true);
    *handled = true;
}

void YSpinButton::OnTimer(uint16_t id)
{
    YButton::OnTimer(id);
    if (id != kRepeatTimer)
        return;
    // The first tick came after the initial delay: from now on the timer repeats.
    if (repeat_ == 0) {
        timer_.Set(this, kRepeatTimer, kRepeatInterval);
        repeat_ = 1;
        timer_.Start();
    }
    if (text_.IsPressed() && part_)
        SendCommandToOwner(static_cast<uint16_t>(id_), part_);
}

bool YSpinButton::Notify(uint16_t code)
{
    // A half that was never hit has no code of its own: the click stays a plain click.
    return YButton::Notify(code == 1 && part_ ? part_ : code);
}

void YSpinButton::DrawHalf(YDC* dc, const YRect& h, uint16_t part, bool pressed)
{
    YPen outline(SchemeColor(52), 1);
    YPen light(SchemeColor(55), 1);
    YPen dark(SchemeColor(53), 1);
    YBrush face(SchemeColor(30));
    dc->Select(outline).DrawRectOutline(h.left, h.top, h.right, h.bottom);
    if (pressed)
        dc->Draw3DFrame(h.left + 1, h.top + 1, h.right - 1, h.bottom - 1, dark, light, true);
    else
        dc->Draw3DFrame(h.left + 1, h.top + 1, h.right - 1, h.bottom - 1, light, dark, true);
    dc->FillRect(YRect(h.left + 2, h.top + 2, h.right - 2, h.bottom - 2), face);

    const COLORREF colour = IsEnabled() ? RGB(0, 0, 0) : kDisabledSymbol;
    YPen pen(colour, 1);
    YBrush brush(colour);
    dc->Select(pen).Select(brush);
    const int32_t shift = pressed ? 1 : 0;
    if (orientation_ & kArrows) {
        const int32_t size = 6;
        const int32_t l = h.left + (h.GetWidth() - size) / 2 + shift;
        const int32_t t = h.top + (h.GetHeight() - size) / 2 + shift;
        const uint32_t direction = part == kPartUpper ? kYwArrowUp
                                   : part == kPartLower ? kYwArrowDown
                                   : part == kPartLeft  ? kYwArrowLeft
                                                        : kYwArrowRight;
        dc->DrawArrow(l, t, l + size - 1, t + size - 1, direction);
        return;
    }
    const int32_t in = 3 + shift;
    const YRect s(h.left + in, h.top + in, h.right - in + shift, h.bottom - in + shift);
    if (s.right < s.left || s.bottom < s.top)
        return;
    // Two-pixel strokes through the middle of the half.
    const int32_t cy = s.top + (s.GetHeight() - 2) / 2;
    dc->FillRect(YRect(s.left, cy, s.right, cy + 1), brush);
    if (part == kPartUpper || part == kPartRight) {
        const int32_t cx = s.left + (s.GetWidth() - 2) / 2;
        dc->FillRect(YRect(cx, s.top, cx + 1, s.bottom), brush);
    }
}

void YSpinButton::Draw(YDC* dc, const YRect& rect, const YPoint* point)
{
    YRect first, second;
    uint16_t firstPart, secondPart;
    if (orientation_ & kStacked) {
        const int32_t mid = rect.top + (rect.bottom - rect.top) / 2;
        first.Set(rect.left, rect.top, rect.right, mid);
        second.Set(rect.left, mid + 1, rect.right, rect.bottom);
        firstPart = kPartUpper;
        secondPart = kPartLower;
    } else {
        const int32_t mid = rect.left + (rect.right - rect.left) / 2;
        first.Set(rect.left, rect.top, mid, rect.bottom);
        second.Set(mid + 1, rect.top, rect.right, rect.bottom);
        firstPart = kPartLeft;
        secondPart = kPartRight;
    }
    if (point) {
        if (first.Contains(*point))
            part_ = firstPart;
        else if (second.Contains(*point))
            part_ = secondPart;
    }
    const bool pressed = text_.IsPressed();
    DrawHalf(dc, first, firstPart, pressed && part_ == firstPart);
    DrawHalf(dc, second, secondPart, pressed && part_ == secondPart);
}
