/*
 * Builds a strip of buttons from a spec, draws their normal, hot and pressed looks and reports
 * clicks and function keys to the owner. Buttons are addressed by index from 1, with 0 for none;
 * pressed_ and hoverIndex_ hold such indexes. The mouse handlers find a button through HitTest,
 * change this state and repaint single buttons with RedrawButton, while Paint draws the whole page
 * from the same state. The mouse is captured for a press and for hovering alike, and LetGo ends
 * both when the pointer leaves, the capture is lost or the toolbar is hidden or disabled.
 */
#include "widgets/ytoolbar.h"

#include "gdi/ygdiobj.h"
#include "widgets/yimagelist.h"
#include "win/ycursorlib.h"
#include "win/ypopuphelp.h"

namespace {

YRect Shrink(const YRect& r, int32_t n) { return YRect(r.left + n, r.top + n, r.right - n, r.bottom - n); }

// A hit needs the point strictly inside: the edges belong to the frame.
bool StrictlyInside(const YRect& r, const YPoint& p)
{
    // For a button from 0 to 28 the coordinates 1 to 27 hit; 0 and 28 do not.
    return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

bool Overlaps(const YRect& a, const YRect& b)
{
    // Rectangles that only share an edge count as overlapping, so a neighbour may be drawn along
    // with a button; the clipping in RedrawButton keeps that off the screen.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Narrows a DC's clipping for a block and puts the caller's clipping back at its end.
class YScopedClip {
public:
    // GetClipRgn copies into a region that already exists, so an empty one is made first.
    YScopedClip(YDC* dc, const YRect& r) : dc_(dc), saved_(CreateRectRgn(0, 0, 0, 0))
    {
        // GetClipRgn returns 1 only when the DC has a clipping region; 0 means none and -1 an
        // error.
        had_ = saved_ && GetClipRgn(dc_->GetHDC(), saved_) == 1;
        dc_->IntersectClip(r.left, r.top, r.right, r.bottom);
    }
    ~YScopedClip()
    {
        // Selecting a null region removes the clipping, which is right for a DC that had none.
        // Windows selects a copy, so the saved region is still ours to delete.
        SelectClipRgn(dc_->GetHDC(), had_ ? saved_ : nullptr);
        if (saved_)
            DeleteObject(saved_);
    }
    // A copy would delete the same region a second time.
    YScopedClip(const YScopedClip&) = delete;
    YScopedClip& operator=(const YScopedClip&) = delete;

private:
    YDC* dc_;
    HRGN saved_;
    bool had_ = false;
};

}  // namespace

YToolBar::YToolBar()
{
    SetAnchor(kYwAnchorRightFromRight);
    SetDockAlign(kYwDockTop);
    SetTakesFocus(false);
    SetClientCursor(nullptr);
}

// The size, line length and gap setting are copied into the cell here, so they have to be set
// before the spec is parsed.
void YToolBar::ParseSpec(const YStr& spec)
{
    YToolBarCell cell;
    cell.width = buttonWidth_;
    cell.height = buttonHeight_;
    cell.perLine = perLine_;
    cell.gapEveryFour = (tbFlags_ & kGapEveryFour) != 0;
    pageCount_ = static_cast<uint16_t>(YwToolBarParseSpec(buttons_, spec, cell));
    currentPage_ = 0;
    // Before the window exists there is nothing to repaint; the first paint shows the new buttons.
    if (hwnd_)
        Repaint();
}

void YToolBar::LoadSpec(const YStr& spec)
{
    SetButtonSize(28, 28);
    ParseSpec(spec);
}

// Only stores the size; buttons that are already laid out keep their rectangles until a spec is
// parsed again.
void YToolBar::SetButtonSize(int32_t width, int32_t height)
{
    buttonWidth_ = static_cast<uint16_t>(width);
    buttonHeight_ = static_cast<uint16_t>(height);
}

void YToolBar::SetGapEveryFour(bool on)
{
    tbFlags_ = static_cast<uint16_t>(on ? (tbFlags_ | kGapEveryFour) : (tbFlags_ & ~kGapEveryFour));
}

// With this on, a click changes the check bits of group and toggle buttons by itself, and checking
// a group member through SetButtonState clears its partner. With it off, a click leaves the check
// bits as they are.
void YToolBar::SetGroupHandling(bool on)
{
    tbFlags_ = static_cast<uint16_t>(on ? (tbFlags_ | kGroupHandling) : (tbFlags_ & ~kGroupHandling));
}

bool YToolBar::SetImageList(YImageList* list)
{
    // Kept as a pointer and used at every paint, so the list must stay alive while it is set. With
    // null, a button that has an icon is drawn with its frame alone.
    imageList_ = list;
    return true;
}

int32_t YToolBar::FindButton(uint16_t id) const
{
    // This special id stands for the first button whatever its command is, and finds nothing in an
    // empty toolbar.
    if (id == kFirstButton)
        return buttons_.GetCount() > 0 ? 1 : 0;
    for (int32_t i = 1; i <= buttons_.GetCount(); ++i)
        if (buttons_.GetAt(i)->command == id)
            return i;
    return 0;
}

// Unchecks the other checked members of the button's group and leaves the button itself alone; the
// caller sets its state. Does nothing for a button of another kind.
void YToolBar::ReleaseGroupPartner(int32_t index)
{
    const YButtonItem* b = buttons_.GetAt(index);
    if (!b || b->Kind() != kYwButtonGroup)
        return;
    for (int32_t i = 1; i <= buttons_.GetCount(); ++i) {
        YButtonItem& other = *buttons_.GetAt(i);
        if (i == index || other.Kind() != kYwButtonGroup || other.group != b->group || other.Check() == 0)
            continue;
        // The state changes before the redraw, because DrawButton takes the check look from it.
        other.state = static_cast<uint16_t>(other.state & ~kYwButtonCheckMask);
        RedrawButton(i, kLookNormal);
    }
}

bool YToolBar::SetButtonState(int32_t operation, uint16_t id, int32_t value, const YStr* text)
{
    if (id == 0)
        return false;
    const int32_t i = FindButton(id);
    if (i == 0)
        return false;
    YButtonItem& b = *buttons_.GetAt(i);
    switch (operation) {
    case kSetCheck:
        // Turning one member on turns its partner off; turning one off leaves the rest.
        if ((tbFlags_ & kGroupHandling) && (value & kYwButtonCheckMask) != 0)
            ReleaseGroupPartner(i);
        // Only the check bits of the value are taken, so a caller cannot disturb the enabled,
        // shown or kind bits.
        b.state = static_cast<uint16_t>((b.state & ~kYwButtonCheckMask) | (value & kYwButtonCheckMask));
        break;
    case kSetLabel:
        if (text)
            b.label = *text;
        else
            b.label.Clear();
        break;
    case kSetEnabled:
    case kSetShown: {
        const uint16_t bit = operation == kSetEnabled ? kYwButtonEnabled : kYwButtonShown;
        b.state = static_cast<uint16_t>(value ? (b.state | bit) : (b.state & ~bit));
        if (!value) {
            // A button that can no longer be clicked drops a press or hover it had.
            if (pressed_ == i)
                pressed_ = 0;
            if (hoverIndex_ == i)
                hoverIndex_ = 0;
        }
        break;
    }
    default:
        break;
    }
    if (hwnd_)
        Repaint();
    return true;
}

void YToolBar::SelectPage(int32_t n)
{
    // Pages count from 0: with three pages 0 to 2 are accepted. Choosing the current page again
    // keeps a press in progress.
    if (n < 0 || n >= pageCount_ || n == currentPage_)
        return;
    currentPage_ = static_cast<uint16_t>(n);
    // Both indexes refer to buttons of the page being left and would otherwise be painted or
    // clicked on the new one.
    pressed_ = 0;
    hoverIndex_ = 0;
    hoverCommand_ = 0;
    if (hwnd_)
        Redraw();
}

bool YToolBar::PressByKey(uint32_t key, bool down)
{
    if (key < VK_F1 || key > VK_F12)
        return false;
    // Twelve buttons are counted to a page, one per function key: F3 on page 1 gives 1 * 12 + 2 +
    // 1 = 15.
    const int32_t index = currentPage_ * 12 + static_cast<int32_t>(key - VK_F1) + 1;
    const YButtonItem* b = buttons_.GetAt(index);
    // The index can lie past the last button, hence the null test; hidden, disabled and separator
    // buttons do not take the key.
    if (!b || (b->state & (kYwButtonEnabled | kYwButtonShown)) != (kYwButtonEnabled | kYwButtonShown) ||
        (b->state & kYwButtonSeparator))
        return false;
    if (down) {
        RedrawButton(index, kLookPressed);
        // The owner asks for the command as soon as the report comes.
        lastCommand_ = b->command;
        ReportToOwner(static_cast<uint16_t>(id_), 1);
    } else {
        RedrawButton(index, kLookNormal);
    }
    return true;
}

// Returns the index of the button on the current page that a click would reach. Separators and
// hidden or disabled buttons give 0, so they get neither press nor hover.
int32_t YToolBar::HitTest(const YPoint& point) const
{
    for (int32_t i = 1; i <= buttons_.GetCount(); ++i) {
        const YButtonItem& b = *buttons_.GetAt(i);
        if (b.page != currentPage_ || (b.state & kYwButtonSeparator) ||
            (b.state & (kYwButtonEnabled | kYwButtonShown)) != (kYwButtonEnabled | kYwButtonShown))
            continue;
        if (StrictlyInside(b.rect, point))
            return i;
    }
    return 0;
}

// ---- Painting ----

void YToolBar::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    // A press shows only while the pointer is over the pressed button; index 0 in the other branch
    // makes every button draw at rest.
    if (pressed_ && (tbFlags_ & kPointerInside))
        Draw(dc, inner, pressed_, kLookPressed);
    else
        Draw(dc, inner, hoverIndex_, hoverIndex_ ? kLookHot : kLookNormal);
}

// Draws one button at once, outside a paint message. Nothing happens before the window exists or
// for a button on another page, so callers need not check.
void YToolBar::RedrawButton(int32_t index, int32_t look)
{
    const YButtonItem* b = buttons_.GetAt(index);
    if (!hwnd_ || !b || b->page != currentPage_)
        return;
    YClientDC dc(YwDCWindow(this));
    if (!dc.IsAttached())
        return;
    // Draw also fills the panel behind the button and may touch its neighbours; the clipping
    // confines all of that to this rectangle.
    YScopedClip clip(&dc, b->rect);
    Draw(&dc, b->rect, index, look);
}

void YToolBar::Draw(YDC* dc, const YRect& rect, int32_t active, int32_t look)
{
    if (!dc)
        return;
    // Phase by the rectangle's top: the panel's lines stay on the same rows whatever part
    // of the toolbar is drawn.
    YwDrawHatchedPanelXY(dc, rect.left, rect.top, rect.right, rect.bottom, rect.top, 0);
    for (int32_t i = 1; i <= buttons_.GetCount(); ++i) {
        const YButtonItem& b = *buttons_.GetAt(i);
        if (b.page != currentPage_ || !(b.state & kYwButtonShown) || (b.state & kYwButtonSeparator) ||
            !Overlaps(b.rect, rect))
            continue;
        // A disabled button is never active, so it keeps its resting look whatever is asked for.
        DrawButton(dc, b, i == active && (b.state & kYwButtonEnabled), look);
    }
}

// Paints from the outside in: the frame, the face, the icon or label, then the grey wash of a
// disabled button. For a button from 0 to 28, r1 is 1 to 27, r2 is 2 to 26 and r3 is 3 to 25.
void YToolBar::DrawButton(YDC* dc, const YButtonItem& b, bool active, int32_t look)
{
    YPen pen51(SchemeColor(51), 1);
    YPen pen54(SchemeColor(54), 1);
    YPen pen55(SchemeColor(55), 1);
    YPen black(RGB(0, 0, 0), 1);
    YBrush brush30(SchemeColor(30));
    YBrush brush34(SchemeColor(34));
    YBrush brush52(SchemeColor(52));
    const YRect r = b.rect;
    const YRect r1 = Shrink(r, 1);
    const YRect r2 = Shrink(r, 2);
    const YRect r3 = Shrink(r, 3);
    auto frame = [dc](const YRect& x, YPen& topLeft, YPen& bottomRight) {
        dc->Draw3DFrame(x.left, x.top, x.right, x.bottom, topLeft, bottomRight, true);
    };
    auto outline = [dc, &pen51](const YRect& x) { dc->Select(pen51).DrawRectOutline(x.left, x.top, x.right, x.bottom); };
    const bool enabled = (b.state & kYwButtonEnabled) != 0;
    // An active button asked for in the normal look is drawn like any other, which is how
    // RedrawButton takes a hot or pressed look away.
    const bool rest = !active || look == kLookNormal;
    bool shifted = false;

    frame(r, pen54, pen55);  // the sunken line around every button
    if (b.Kind() == kYwButtonPush) {
        if (rest) {
            frame(r1, pen55, pen54);
            dc->FillRect(r2, brush30);
        } else if (look == kLookHot) {
            // The same outer frame as above with its pens swapped, so the sunken line turns into a
            // raised one.
            frame(r, pen55, pen54);
            dc->FillRect(r1, brush30);
        } else {
            dc->FillRect(r1, brush30);
            shifted = true;
        }
    } else if (rest) {
        // A checked button that is disabled takes the other branch and looks unchecked at rest.
        if (b.Check() == 1 && enabled) {
            dc->FillRect(r1, brush30);
            outline(r1);
            dc->FillRect(r3, brush34);
        } else {
            frame(r1, pen55, pen54);
            dc->FillRect(r3, brush30);
        }
    } else if (look == kLookHot) {
        if (b.Check() == 0) {
            frame(r, pen55, pen54);
            outline(r1);
            dc->FillRect(r2, brush30);
        } else {
            frame(r1, black, pen55);
            outline(r2);
            dc->FillRect(r3, brush52);
        }
    } else {
        frame(r1, black, pen55);
        outline(r2);
        dc->FillRect(r3, brush30);
        shifted = true;
    }

    // The content stays inside the frame: an icon wider than its button is cut.
    const int32_t shift = shifted ? 1 : 0;
    {
        YScopedClip clip(dc, r2);
        if ((b.state & kYwButtonHasIcon) && imageList_) {
            imageList_->DrawCell(*dc, YPoint(r3.left + shift, r3.top + shift), b.iconColumn, b.iconRow, b.iconEntry);
        } else if (!(b.state & kYwButtonHasIcon) && b.label.Length() > 0) {
            const YSize extent = dc->GetStrExtent(b.label);
            YDCTextMetrics metrics;
            dc->GetTextMetrics(&metrics);
            const COLORREF old = dc->SetTextColor(SchemeColor(50));
            const int32_t x = r.left + (r.GetWidth() - extent.x) / 2 + shift;
            // The y passed on is the baseline, hence the ascent: in a button 28 high, text of
            // height 16 and ascent 13 goes to (28 - 16) / 2 + 13 = 19, or 20 when pressed.
            const int32_t y = r.top + (r.GetHeight() - metrics.height) / 2 + metrics.ascent + shift;
            dc->TextOutStr(x, y, b.label);
            dc->SetTextColor(old);
        }
    }
    // Comes last because it greys what is already drawn, icon or label included.
    if (!enabled)
        dc->DrawBitmapGrayed(r2, RGB(0x40, 0x40, 0x40), SchemeColor(21), SchemeColor(55));
}

// ---- Mouse ----

void YToolBar::OnButtonDown(YMouseEvent event)
{
    if (event.EventButton() != YMouseEvent::kEventLeft)
        return;
    const int32_t i = HitTest(YPoint(event.x, event.y));
    if (i == 0)
        return;
    const YButtonItem& b = *buttons_.GetAt(i);
    pressed_ = i;
    lastCommand_ = b.command;
    // Kept for OnMouseMove, which tests the pointer against it for as long as the press lasts.
    pressedRect_ = b.rect;
    tbFlags_ = static_cast<uint16_t>((tbFlags_ | kPointerInside) & ~kPointerOutside);
    // The capture brings the release here even when the pointer has left the toolbar; hovering may
    // already hold it.
    if (!HoldsCapture())
        CaptureMouse();
    RedrawButton(i, kLookPressed);
}

void YToolBar::OnMouseMove(YMouseEvent event)
{
    const YPoint p(event.x, event.y);
    if (pressed_) {
        const bool inside = StrictlyInside(pressedRect_, p);
        // Redraws only when the pointer crosses the button's edge, not on every move within or
        // outside it.
        if (inside == ((tbFlags_ & kPointerInside) != 0))
            return;
        tbFlags_ = static_cast<uint16_t>((tbFlags_ & ~(kPointerInside | kPointerOutside)) |
                                         (inside ? kPointerInside : kPointerOutside));
        RedrawButton(pressed_, inside ? kLookPressed : kLookNormal);
        return;
    }
    // With the capture held, moves outside the toolbar arrive here too, and this is where hovering
    // ends.
    if (!GetInnerRect().Contains(p)) {
        LetGo();
        return;
    }
    // Held while the pointer is inside, so that its leaving is seen.
    HoldForHover(true);
    const int32_t i = HitTest(p);
    const YButtonItem* b = buttons_.GetAt(i);
    ::SetCursor(b && b->command != 0 ? YwGetHandCursor(kYwHandPoint) : YwLoadArrowCursor());
    if (i != hoverIndex_) {
        const int32_t old = hoverIndex_;
        hoverIndex_ = i;
        hoverCommand_ = b ? b->command : 0;
        // The old button is put back to normal before the new one turns hot, so two are not hot
        // together.
        if (old)
            RedrawButton(old, kLookNormal);
        if (i)
            RedrawButton(i, kLookHot);
        // A help shown for the old button goes; the popup is not made just to be reset.
        if (YwGetPopupHelp())
            YwResetPopupHelp();
    }
    // Asked on every move, as every widget does: the popup shows it once the pointer rests.
    if (b && b->tooltip.Length() > 0)
        YwTrackPopupHelp(this, b->tooltip, kYwHelpBelowRight);
}

void YToolBar::OnButtonUp(YMouseEvent event)
{
    if (event.EventButton() != YMouseEvent::kEventLeft || pressed_ == 0)
        return;
    const int32_t i = pressed_;
    YButtonItem& b = *buttons_.GetAt(i);
    if (tbFlags_ & kGroupHandling) {
        if (b.Kind() == kYwButtonGroup) {
            ReleaseGroupPartner(i);
            // The partners are unchecked first, then this one is checked; clicking a member that
            // is already checked leaves it checked.
            b.state = static_cast<uint16_t>((b.state & ~kYwButtonCheckMask) | 1);
        } else if (b.Kind() == kYwButtonToggle) {
            b.state = static_cast<uint16_t>((b.state & ~kYwButtonCheckMask) | (b.Check() ? 0 : 1));
        }
    }
    // Cleared before LetGo, which would otherwise treat the finished click as a press to be
    // dropped.
    pressed_ = 0;
    tbFlags_ = static_cast<uint16_t>((tbFlags_ & ~kPointerInside) | kPointerOutside);
    LetGo();
    // Released over the button it shows hot until the pointer moves on; elsewhere normal.
    const bool over = StrictlyInside(b.rect, YPoint(event.x, event.y));
    hoverIndex_ = over ? i : 0;
    hoverCommand_ = over ? b.command : 0;
    if (over)
        HoldForHover(true);  // so that the pointer's leaving is seen
    RedrawButton(i, over ? kLookHot : kLookNormal);
    PostCommand(GetOwner(), static_cast<uint16_t>(id_), 1);
}

// Drops press, hover, capture and this toolbar's help, and reports nothing to the owner. It may be
// called when none of them is active.
void YToolBar::LetGo()
{
    const int32_t pressed = pressed_;
    const int32_t hovered = hoverIndex_;
    // The old indexes are kept in locals and the members cleared first. Releasing the mouse can
    // lead back here through OnCaptureChanged, and that second call then finds nothing to undo.
    pressed_ = 0;
    hoverIndex_ = 0;
    hoverCommand_ = 0;
    if (pressed)
        tbFlags_ = static_cast<uint16_t>((tbFlags_ & ~kPointerInside) | kPointerOutside);
    if (pressed)
        RedrawButton(pressed, kLookNormal);
    if (hovered && hovered != pressed)
        RedrawButton(hovered, kLookNormal);
    if (HoldsCapture())
        ReleaseMouse();
    else
        flags2_ = static_cast<uint16_t>(flags2_ & ~kCapturing);
    const YPopupHelp* help = YwGetPopupHelp();
    // The popup is shared, so it is reset only when the help it holds belongs to this toolbar.
    if (help && help->GetHelpOwner() == this)
        YwResetPopupHelp();
}

// Another window took the mouse (or the system cancelled the mode): a press in progress
// is dropped without a click, and the hover ends.
void YToolBar::OnCaptureChanged()
{
    // While the toolbar still holds the capture, the press or hover goes on.
    if (HoldsCapture())
        return;
    LetGo();
}

void YToolBar::OnHide()
{
    YWidget::OnHide();
    // A hidden toolbar must not keep the mouse captured or come back with a button still pressed.
    LetGo();
}

void YToolBar::OnDisable()
{
    YWidget::OnDisable();
    LetGo();
}
