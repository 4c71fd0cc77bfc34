/*
 * Paints a corner box and, when its corner code makes it a grip, turns a left-button drag into new
 * rectangles for another window. OnButtonDown stores the pointer and the target's rectangle and
 * takes the mouse capture; OnMouseMove works out each new rectangle from those stored values. The
 * capture state also serves as the drag state, so releasing the button or losing the capture ends
 * the drag.
 */
#include "widgets/yresizebox.h"

#include <algorithm>

#include "gdi/ygdiobj.h"

YResizeBox::YResizeBox()
{
    colour_ = SchemeColor(21);
    leftCursor_ = YwLoadCursorImage(nullptr, 32643);
    rightCursor_ = YwLoadCursorImage(nullptr, 32642);
    SetTakesFocus(false);
    SetClientCursor(YwLoadArrowCursor());
}

// Without a window the given corner is dropped for kCornerInert, which has no grip bits, so
// IsGrip() is false and Paint draws an ordinary box.
void YResizeBox::SetTarget(YWin0* window, uint16_t corner)
{
    target_ = window;
    corner_ = window ? corner : static_cast<uint16_t>(kCornerInert);
}

void YwDrawSizeGrip(YDC* dc, const YRect& r, bool bottomLeft)
{
    YPen dark(0x404040, 1);
    YPen white(RGB(255, 255, 255), 1);
    const bool left = bottomLeft;
    // A 12-pixel square in the corner; each pair runs from the bottom edge to the side edge.
    const int32_t x0 = left ? r.left : r.right;
    const int32_t dir = left ? 1 : -1;  // from the corner inward
    for (int32_t k = 0; k < 3; ++k) {
        // The offsets are 3, 6 and 9. With right = 100 and bottom = 50, the first dark line of a
        // right grip runs from (97, 50) to (101, 46) and its white partner from (96, 50) to (101,
        // 45).
        const int32_t o = 3 + 3 * k;
        dc->Select(dark);
        dc->DrawLine(x0 + dir * o, r.bottom, x0 - dir, r.bottom - o - 1);
        dc->Select(white);
        dc->DrawLine(x0 + dir * (o + 1), r.bottom, x0 - dir, r.bottom - o - 2);
    }
}

void YResizeBox::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    const YRect& r = inner;
    YwDrawHatchedPanelXY(dc, r.left, r.top, r.right, r.bottom, layout_.top, 0);
    // A grip returns here, so the hatched and framed bits have no effect on it.
    if (IsGrip()) {
        YwDrawSizeGrip(dc, r, corner_ == kGripBottomLeft);
        return;
    }
    if (corner_ & kCornerHatched) {
        YwDrawHatchedPanelXY(dc, r.left, r.top, r.right, r.bottom, layout_.top, 0);
    } else {
        YBrush fill(colour_);
        dc->FillRect(r, fill);
    }
    if (!(corner_ & kCornerFramed))
        return;
    YPen light(RGB(255, 255, 255), 1);
    YPen dark(0x808080, 1);
    // Codes 1 and 2 swap the light and dark pens, 3 and 4 do the same with the last argument
    // false, and 5 to 15 draw no frame. For example, 0x0102 is a box filled with colour_ inside
    // the form 2 frame.
    switch (corner_ & kCornerFrameMask) {
    // The outline uses the fill colour, so it stands out only against the hatched panel.
    case 0: {
        YPen pen(colour_, 1);
        dc->Select(pen).DrawRectOutline(r.left, r.top, r.right, r.bottom);
        break;
    }
    case 1:
        dc->Draw3DFrame(r.left, r.top, r.right, r.bottom, dark, light, true);
        break;
    case 2:
        dc->Draw3DFrame(r.left, r.top, r.right, r.bottom, light, dark, true);
        break;
    case 3:
        dc->Draw3DFrame(r.left, r.top, r.right, r.bottom, dark, light, false);
        break;
    case 4:
        dc->Draw3DFrame(r.left, r.top, r.right, r.bottom, light, dark, false);
        break;
    default:
        break;
    }
}

void YResizeBox::OnButtonDown(YMouseEvent event)
{
    if (!target_ || event.EventButton() != YMouseEvent::kEventLeft)
        return;
    // Screen coordinates are used because client ones would shift under the pointer if the box
    // moves along with the target.
    POINT p;
    if (!GetCursorPos(&p))
        return;
    dragStart_ = YPoint(p.x, p.y);
    targetStart_ = target_->GetRectInParent();
    YwSetCursor(corner_ == kGripBottomLeft ? leftCursor_ : rightCursor_);
    CaptureMouse();
}

void YResizeBox::OnMouseMove(YMouseEvent event)
{
    (void)event;
    if (!IsGrip() || !target_ || !IsCapturing())
        return;
    POINT p;
    if (!GetCursorPos(&p) || (p.x == dragStart_.x && p.y == dragStart_.y))
        return;
    // Measured from the start of the drag, not from the last move, so after a clamped drag the
    // edge meets the pointer again on its way back.
    const int32_t dx = p.x - dragStart_.x;
    const int32_t dy = p.y - dragStart_.y;
    const YRect& s = targetStart_;
    // A drag past the opposite edge leaves the target one pixel wide or high, never
    // turned inside out.
    const int32_t bottom = std::max(s.bottom + dy, s.top);
    if (corner_ == kGripBottomLeft) {
        // The top and right edges stay fixed. With left = 100 and right = 300, dx = 250 would put
        // the left edge at 350, and min stops it at 300.
        target_->SetRect(std::min(s.left + dx, s.right), s.top, s.right, bottom, true);
        YwSetCursor(leftCursor_);
    } else {
        target_->SetRect(s.left, s.top, std::max(s.right + dx, s.left), bottom, true);
        YwSetCursor(rightCursor_);
    }
}

void YResizeBox::OnButtonUp(YMouseEvent event)
{
    // The drag ends with the button: the target must not go on following the pointer.
    if (event.EventButton() == YMouseEvent::kEventLeft && IsCapturing())
        ReleaseMouse();
}

// A change that leaves the capture with this box is ignored; otherwise only the kCapturing bit is
// cleared and the rest of flags2_ stays.
void YResizeBox::OnCaptureChanged()
{
    // Another window took the capture (or the system did): the drag is over.
    if (!HoldsCapture())
        flags2_ = static_cast<uint16_t>(flags2_ & ~kCapturing);
}

void YResizeBox::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    // The base class handles the command first; the owner then gets id and code, but not extra.
    YWidget::OnCommand(id, code, extra);
    SendCommandToOwner(id, code);
}

bool YResizeBox::SetValue(int32_t value, int32_t extra)
{
    (void)extra;
    colour_ = static_cast<COLORREF>(value);
    YWin1::Redraw();
    return true;
}
