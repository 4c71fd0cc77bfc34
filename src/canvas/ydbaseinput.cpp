// The canvas's input: modes, hand scrolling, picking, the rubber-band selection, ruler marks,
// keys, the auto-scroll timer, the owner's notifications and the status text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "canvas/ydbase.h"
#include "win/ycursorlib.h"

namespace {

// Floor division: pixels left of 0 fall into the cell before 0.
inline int32_t FloorDiv(int32_t v, int32_t d)
{
    // C++ division truncates toward zero, so the quotient drops by one when there is a remainder
    // and the signs differ: -1 by 8 gives -1, not 0, while -8 by 8 is exact and stays -1.
    const int32_t q = v / d;
    return (v % d != 0 && (v < 0) != (d < 0)) ? q - 1 : q;
}

// The two view modes share the hand tool. SetMode tells them apart only by the rounding flag it
// sets for the second one.
inline bool IsViewMode(int32_t mode) { return mode == YDBase::kModeView || mode == YDBase::kModeViewRound; }

}  // namespace

void YDBase::PostToOwner(uint16_t code) { PostCommand(GetOwner(), static_cast<uint16_t>(GetId()), code); }

void YDBase::SendToOwner(uint16_t code) { NotifyOwner(code); }

void YDBase::SetCanvasCursor(HCURSOR cursor)
{
    // A null cursor asks for the default: the client's own cursor if it has one, otherwise the
    // arrow. ToolHover relies on this.
    if (cursor)
        YwSetCursor(cursor);
    else if (GetClientCursor())
        YwSetCursor(GetClientCursor());
    else
        YwSetArrowCursor();
}

void YDBase::UpdateStatus(YStr& text)
{
    char buffer[160];
    const int32_t u = Unit();
    YSize size;
    GetImageSize(size);
    int n = std::snprintf(buffer, sizeof buffer, "%s", (viewFlags_ & kViewModified) ? "* " : "  ");
    // snprintf returns the length it wanted to write, so n can pass the end of the buffer. The
    // test must come before the pointer and the remaining size are formed, and it also stops
    // everything after an error returned a negative n.
    auto add = [&](const char* format, int32_t a, int32_t b) {
        if (n >= 0 && n < static_cast<int>(sizeof buffer))
            n += std::snprintf(buffer + n, sizeof buffer - n, format, a, b);
    };
    if (selState_ != 0) {
        // Both corners are inclusive and are shown counting from 1. With a unit of 8, a selection
        // of (16,8)-(40,8) becomes cells (2,1)-(5,1) and prints (3,2)-(6,2) [4,1]. The size uses
        // absolute values because a band dragged up or left is still unsorted.
        const YRect s(selection_.left / u, selection_.top / u, selection_.right / u, selection_.bottom / u);
        add("(%d,%d)-", s.left + 1, s.top + 1);
        add("(%d,%d) ", s.right + 1, s.bottom + 1);
        add("[%d,%d]", std::abs(s.right - s.left) + 1, std::abs(s.bottom - s.top) + 1);
    } else {
        add("(%3d,%3d)", lastImage_.x / u + 1, lastImage_.y / u + 1);
    }
    add("    : %d x %d ", size.x / u, size.y / u);
    text.PutCStr(buffer, false);
}

// ---- Modes ----

void YDBase::SetMode(int32_t mode, int32_t subMode)
{
    // A sub-mode of 0 means none was given, and the mode itself stands in for it.
    subMode_ = subMode != 0 ? subMode : mode;
    previousMode_ = mode_;
    // Leaving comes before the resets below, because LeaveMode still needs the old selection and
    // its state to drop a floating area, repaint the band and tell the owner.
    if (mode != mode_)
        LeaveMode(mode_);
    mode_ = mode;
    SetStateFlag(kStateGreenSelection, false);
    SetSelectionDisplay(0);
    selState_ = 0;
    selection_ = YRect();
    SetStateFlag(kStateSelDragging, false);
    // Cleared for every mode first, so that only the rounding view mode, which sets it again
    // below, rounds pointer positions by this flag.
    SetViewFlag(kViewRoundPoints, false);
    if (mode == kModePick) {
        SetSelectionDisplay(1);
        SetOptionFlag(kOptShowBand, true);
        SetViewFlag(kViewHandScroll, false);
        SetStateFlag(kStateRightDrags, false);
    } else if (mode == kModePickOnce) {
        SetSelectionDisplay(0);
    } else if (mode == kModeViewRound) {
        SetViewFlag(kViewRoundPoints, true);
    }
    // The end of a press copies modeCopy_ back into mode_. Without this line, a mode set during a
    // press, as the pick-once release does, would be undone a moment later.
    modeCopy_ = mode;
    SendToOwner(kNotifyModeChanged);
}

void YDBase::LeaveMode(int32_t mode)
{
    // Only the select mode has something to end. The method leaves mode_ alone, so Escape, a press
    // outside the picture or a press beside the selection can use it to drop the selection and
    // stay in the mode.
    if (mode != kModeSelect)
        return;
    // The floating area is dropped while selection_ still holds its position; the reset comes
    // further down.
    if (stateFlags_ & kStateFloatingPending) {
        DropFloatingArea();
        SetStateFlag(kStateFloatingPending, false);
    }
    // States from 2 up are finished selections, which the owner was told about. A band still being
    // drawn (state 1) goes without a notification. This has to be read before the state is
    // cleared.
    const bool made = selState_ >= 2;
    const YRect old = SelectionCells();
    selState_ = 0;
    SetSelectionDisplay(0);
    SetViewFlag(kViewFloating, false);
    RedrawRect(old.left, old.top, old.right, old.bottom);
    selection_ = YRect();
    SetOptionFlag(kOptShowBand, false);
    if (made)
        NotifySelectionState(false);
}

void YDBase::NotifySelectionState(bool made) { PostToOwner(made ? kNotifySelectionMade : kNotifySelectionEnded); }

// ---- Coordinates of the pointer ----

YPoint YDBase::PointToImage(int32_t x, int32_t y, bool round, bool snapShapes, bool stagger)
{
    // The steps run in a fixed order: make the point relative to the picture, undo the zoom, snap
    // to the cell, add the scroll origin, undo the scale if pixels are wanted, and finally put
    // back the stagger shift.
    const int32_t u = Unit();
    const double zx = GetXZoom();
    const double zy = GetYZoom();
    int32_t px = x - picture_.left;
    int32_t py = y - picture_.top;
    int32_t shift = 0;  // the half cell a staggered column (row) is moved by
    if (zx > 1.0 || zy > 1.0) {
        const double fx = px / zx;
        const double fy = py / zy;
        int32_t qx = static_cast<int32_t>(std::floor(fx));
        int32_t qy = static_cast<int32_t>(std::floor(fy));
        // Moves to the next pixel past the middle only. At zoom 4, an offset of 7 is 1.75 and
        // becomes 2, while 6 is exactly 1.5 and stays 1.
        if (round) {
            if ((fx - qx) * zx > zx * 0.5)
                ++qx;
            if ((fy - qy) * zy > zy * 0.5)
                ++qy;
        }
        px = qx;
        py = qy;
        // Which columns (rows) are moved is counted in the image, as the grid draws them: the
        // scroll origin is a whole number of cells, but not always an even one.
        if (stagger && rulerMode_ == 1 && px >= 0 && (FloorDiv(px + origin_.x, u) & 1) != staggerParity_)
            shift = u / 2, py -= shift;
        else if (stagger && rulerMode_ == 2 && py >= 0 && (FloorDiv(py + origin_.y, u) & 1) != staggerParity_)
            shift = u / 2, px -= shift;
    }
    // Value 2 keeps single pixels, and value 1 does so only when the caller asks with snapShapes.
    // Otherwise the point becomes its cell's top left corner. Snapping before the origin is added
    // works because the origin is a whole number of cells; floor division keeps -3 in the cell at
    // -8 for a unit of 8.
    const int32_t coords = stateFlags_ & kStateCoordMask;
    if (!(coords == 2 || (coords == 1 && snapShapes))) {
        px = FloorDiv(px, u) * u;
        py = FloorDiv(py, u) * u;
    }
    px += origin_.x;
    py += origin_.y;
    // Adding 0.4 before truncation rounds up from a fraction of 0.6. With a scale of 3, pixel 5 is
    // 1.67 and gives 2; with a scale of 2 it is 2.5 and gives 2.
    if (coords == 2) {
        px = static_cast<int32_t>(px / xScale_ + 0.4);
        py = static_cast<int32_t>(py / yScale_ + 0.4);
    }
    // The shift was taken off before snapping and returns here, so the result is the corner of the
    // moved cell. With a unit of 16 in a moved column at origin 0, y = 20 becomes 12, snaps to 0
    // and ends as 8, the top of the cell covering 8 to 23.
    if (shift) {
        if (rulerMode_ == 1)
            py += shift;
        else
            px += shift;
    }
    return YPoint(px, py);
}

// ---- Picking ----

bool YDBase::SelectPoint(int32_t x, int32_t y)
{
    const int32_t u = Unit();
    // Snaps again, so callers may pass any pixel of the cell.
    x = FloorDiv(x, u) * u;
    y = FloorDiv(y, u) * u;
    SetSelectionDisplay(1);
    if (!CanSelectAt(x, y)) {
        // A refused point leaves selection_ as it was and silences the mouse report of the coming
        // release. OnButtonUp arms the reports again afterwards.
        SetStateFlag(kStateNotifyArmed, false);
        return false;
    }
    // The corners are inclusive, so a rectangle of no extent stands for one cell.
    selection_ = YRect(x, y, x, y);
    return true;
}

bool YDBase::SelectCell(int32_t column, int32_t row, bool centre)
{
    const int32_t u = Unit();
    // Taken before SelectPoint replaces the selection, so that the old cell can be repainted too.
    const YRect old = SelectionCells();
    if (!SelectPoint(column * u, row * u))
        return false;
    if (!centre) {
        SetSelectionDisplay(1);
        RedrawRect(old.left, old.top, old.right, old.bottom);
        const YRect now = SelectionCells();
        RedrawRect(now.left, now.top, now.right, now.bottom);
        return true;
    }
    const YSize view = GetViewSize();
    // The bars count cells. A view of 160 pixels with a unit of 8 shows 20 cells, so column 25
    // puts the bar at 15. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp does not allow.
    if (YScrollBar* h = GetHBar())
        h->SetPos(std::clamp(column - view.x / u / 2, 0, std::max(0, h->GetMaximum())), false);
    if (YScrollBar* v = GetVBar())
        v->SetPos(std::clamp(row - view.y / u / 2, 0, std::max(0, v->GetMaximum())), false);
    Redraw();
    return true;
}

// ---- Mouse ----

void YDBase::OnButtonDown(YMouseEvent event)
{
    if (!IsEnabled())
        return;
    pressed_ = true;
    if (GetFlags3() & kTakesFocus)
        SetFocus();
    Layout();
    const uint16_t button = event.EventButton();
    SetStateFlag(kStateRightPress, button == YMouseEvent::kEventRight);
    pressPos_ = lastPos_ = YPoint(event.x, event.y);
    // The hand tool measures the whole drag from this position and pressPos_.
    pressScroll_ = GetScrollPos();
    lastImage_ = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                              (stateFlags_ & kStateStaggerMask) == 0x4);
    // The mode is saved because the press may borrow the view mode below; OnButtonUp and EndPress
    // restore it from here.
    modeCopy_ = mode_;
    RedrawStatus();
    // Read before the tool runs: a pick that is refused disarms the reports, yet the pair around
    // this press must still be sent together.
    const bool notify = (viewFlags_ & kViewNotifyMouse) && (stateFlags_ & kStateNotifyArmed);
    const bool right = button == YMouseEvent::kEventRight;
    if (picture_.Contains(YPoint(event.x, event.y))) {
        CaptureMouse();
        // A middle press, or a right press when it may drag, acts as the hand tool in whatever
        // mode the canvas is in, for the length of this press.
        if (button == YMouseEvent::kEventMiddle || (right && (stateFlags_ & kStateRightDrags)))
            mode_ = kModeView;
        if (notify && button != YMouseEvent::kEventMiddle)
            SendToOwner(right ? kNotifyRightPress : kNotifyLeftPress);
        ToolPress(mode_, event);
        if (notify && button != YMouseEvent::kEventMiddle)
            SendToOwner(right ? kNotifyRightPressed : kNotifyLeftPressed);
        return;
    }
    // A press outside the picture ends the selection, even if it then hits no ruler.
    LeaveMode(mode_);
    // The rulers: a press toggles the mark of the row or column under it.
    if (!rowMarks_ || !columnMarks_)
        return;
    SyncMarks();
    YSize size;
    GetImageSize(size);
    // The marks are tested again because SyncMarks has run since the first test. A mark array with
    // no entries would also give the clamps below a negative upper bound.
    if (size.x < 1 || size.y < 1 || !rowMarks_ || !columnMarks_)
        return;
    const double zx = GetXZoom();
    const double zy = GetYZoom();
    const int32_t u = Unit();
    // Half a zoomed pixel is added before dividing. With a left margin of 40, zoom 4, origin 16
    // and unit 8, x = 57 gives 19 / 4 = 4, then 20 / 8 = column 2.
    const int32_t column = std::clamp(
        (static_cast<int32_t>((event.x - leftMargin_ + zx * 0.5) / zx) + origin_.x) / u, 0, columnMarkCount_ - 1);
    const int32_t row = std::clamp(
        (static_cast<int32_t>((event.y - topMargin_ + zy * 0.5) / zy) + origin_.y) / u, 0, rowMarkCount_ - 1);
    // The row ruler lies left of the picture and the column ruler between stripHeight_ and
    // topMargin_. The corner and the strip above toggle nothing and need no redraw.
    if (event.x < leftMargin_ && event.y > picture_.top && event.y < picture_.bottom)
        rowMarks_[row] = rowMarks_[row] ? 0 : 1;
    else if (event.x > picture_.left && event.x < picture_.right && event.y >= stripHeight_ && event.y < topMargin_)
        columnMarks_[column] = columnMarks_[column] ? 0 : 1;
    else
        return;
    Redraw();
}

void YDBase::OnDoubleClick(YMouseEvent event)
{
    if (!IsEnabled())
        return;
    Layout();
    if (!(viewFlags_ & kViewNotifyMouse) || !picture_.Contains(YPoint(event.x, event.y)))
        return;
    const uint16_t button = event.EventButton();
    if (button == YMouseEvent::kEventLeft)
        SendToOwner(kNotifyLeftDouble);
    else if (button == YMouseEvent::kEventRight)
        SendToOwner(kNotifyRightDouble);
}

void YDBase::OnMouseMove(YMouseEvent event)
{
    const YRect inner = GetInnerRect();
    const YPoint p(event.x, event.y);
    // Capturing without a press keeps the moves coming after the pointer has left the window, so
    // the end of this method can notice that and let go.
    if ((optionFlags_ & kOptHoverCapture) && !IsCapturing() && inner.Contains(p))
        CaptureMouse();
    Layout();
    if (pressed_ && IsCapturing()) {
        // Both deltas need the old lastPos_ or pressPos_, so lastPos_ is updated only after the
        // tool has run.
        moveDelta_ = YPoint(p.x - lastPos_.x, p.y - lastPos_.y);
        pressDelta_ = YPoint(p.x - pressPos_.x, p.y - pressPos_.y);
        ToolDrag(mode_, event);
    } else {
        ToolHover(mode_, event);
    }
    lastPos_ = p;
    lastImage_ = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                              (stateFlags_ & kStateStaggerMask) == 0x4);
    RedrawStatus();
    if ((optionFlags_ & kOptHoverCapture) && !pressed_ && IsCapturing()) {
        // WindowFromPoint wants screen coordinates, so the margins are added to the event's
        // position before the conversion. The second test below also lets go when another window
        // covers this spot.
        POINT screen = {p.x, p.y};
        int32_t ml, mt, mr, mb;
        GetMargins(&ml, &mt, &mr, &mb);
        screen.x += ml;
        screen.y += mt;
        ::ClientToScreen(GetHandle(), &screen);
        if (!inner.Contains(p) || WindowFromPoint(screen) != GetHandle())
            ReleaseMouse();
    }
}

void YDBase::OnButtonUp(YMouseEvent event)
{
    // A press that has already ended, for example through a lost capture, has nothing left to
    // release.
    if (!pressed_)
        return;
    // Must be cleared before ReleaseMouse, since OnCaptureChanged takes a loss of capture with
    // pressed_ still set for an interrupted drag.
    pressed_ = false;
    lastPos_ = YPoint(event.x, event.y);
    lastImage_ = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                              (stateFlags_ & kStateStaggerMask) == 0x4);
    RedrawStatus();
    if (IsCapturing()) {
        // The tool finishes under the mode the press used; the mode saved at the press comes back
        // only afterwards.
        ToolRelease(mode_, event);
        ReleaseMouse();
    }
    mode_ = modeCopy_;
    const uint16_t button = event.EventButton();
    if ((viewFlags_ & kViewNotifyMouse) && (stateFlags_ & kStateNotifyArmed)) {
        if (button == YMouseEvent::kEventLeft)
            SendToOwner(kNotifyLeftRelease);
        else if (button == YMouseEvent::kEventRight)
            SendToOwner(kNotifyRightRelease);
    }
    SetStateFlag(kStateNotifyArmed, true);
}

// Ends a press without running the tool's release or reporting one to the owner.
void YDBase::EndPress()
{
    pressed_ = false;
    mode_ = modeCopy_;
    autoScroller_.Stop();
    SetStateFlag(kStateNotifyArmed, true);
}

void YDBase::OnCaptureChanged()
{
    // Our own release comes here too, after the press has ended; another window taking the
    // capture mid-drag ends the drag as a release would.
    if (!pressed_ || HoldsCapture())
        return;
    // The capture already belongs to someone else, so only our own flag is corrected here.
    flags2_ = static_cast<uint16_t>(flags2_ & ~kCapturing);
    // modeCopy_ counts too, because a press that borrowed the view mode hides the select mode in
    // mode_. An unfinished band is thrown away, while a moving area comes to rest where it is and
    // can be grabbed again.
    if (mode_ == kModeSelect || modeCopy_ == kModeSelect) {
        if (selState_ == 1) {
            const YRect old = SelectionCells();
            selState_ = 0;
            SetSelectionDisplay(0);
            SetViewFlag(kViewFloating, false);
            selection_ = YRect();
            RedrawRect(old.left, old.top, old.right, old.bottom);
            OnSelectionCancelled();
        } else if (selState_ == 3 || selState_ == 5) {
            selState_ = 4;
        }
    }
    EndPress();
}

void YDBase::OnMouseWheel(YMouseEvent event)
{
    YFrame::OnMouseWheel(event);
    // The notification carries only a code, so the event is kept here.
    lastWheel_ = event;
    if (viewFlags_ & kViewNotifyMouse)
        PostToOwner(kNotifyWheel);
}

// ---- Keys and the timer ----

void YDBase::OnKeyDown(YKeyEvent event, bool* handled)
{
    YFrame::OnKeyDown(event, handled);
    if (!IsEnabled())
        return;
    // Both keys end the selection the same way, and the key counts as handled even in modes where
    // LeaveMode does nothing.
    if (event.key == VK_ESCAPE || event.key == VK_RETURN) {
        LeaveMode(mode_);
        *handled = true;
        return;
    }
    if (!(viewFlags_ & kViewEditKeys))
        return;
    if (event.key == VK_DELETE) {
        ClearSelectionArea(true);
        *handled = true;
        return;
    }
    // Ctrl must be the only modifier, so Ctrl+Shift+C and AltGr combinations, which arrive as
    // Ctrl+Alt, are left alone.
    if ((event.modifiers & (kYwModCtrl | kYwModShift | kYwModAlt)) != kYwModCtrl)
        return;
    switch (event.key) {
    case 'C': Copy(true); break;
    case 'X': Cut(true); break;
    case 'V': Paste(); break;
    default: return;
    }
    *handled = true;
}

void YDBase::OnTimer(uint16_t id)
{
    if (id != YAutoScroller::kTimerId) {
        YFrame::OnTimer(id);
        return;
    }
    const uint16_t direction = autoScroller_.GetDirection();
    // At the end of the range the bars do not move, and the comparison below then skips the
    // repaint and the drag.
    const YPoint before = GetScrollPos();
    YScrollBar* h = GetHBar();
    YScrollBar* v = GetVBar();
    if (v && (direction & YAutoScroller::kAbove))
        v->LineBack(false);
    if (v && (direction & YAutoScroller::kBelow))
        v->LineForward(false);
    if (h && (direction & YAutoScroller::kLeft))
        h->LineBack(false);
    if (h && (direction & YAutoScroller::kRight))
        h->LineForward(false);
    if (GetScrollPos() == before)
        return;
    Layout();
    // The pointer has not moved but the image under it has, so its image position is worked out
    // anew from the last window position.
    lastImage_ = PointToImage(lastPos_.x, lastPos_.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                              (stateFlags_ & kStateStaggerMask) == 0x4);
    OnScrolled();
    Redraw();
    // The band (or the floating area) follows the pointer into what scrolled in.
    if (pressed_ && IsCapturing() && mode_ == kModeSelect) {
        // No mouse message comes while the pointer rests, so a move with the left button held is
        // made up from the last position.
        YMouseEvent event;
        event.x = lastPos_.x;
        event.y = lastPos_.y;
        event.buttons = YMouseEvent::kLeft;
        SelectDrag(event, mode_);
    }
}

void YDBase::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    // The right-button menu's own reports stay here: the canvas tells its owner what the
    // menu did (411, 410), and the menu's codes would read as the canvas's.
    if (id != kHBarId && id != kVBarId && code >= kYwMenuEnded && code <= kYwMenuCloseBox)
        return;
    YFrame::OnCommand(id, code, extra);
}

// ---- Tools ----

void YDBase::OpenContextMenu(const YMouseEvent& event)
{
    rightPress_ = PointToImage(event.x, event.y, false, false, false);
    // Cleared first, so that a menu closed without a choice leaves 0 and not the previous command.
    keptCommand_ = 0;
    // The second menu belongs to a shown band, and falls back to the first when its text is empty.
    const YStr& spec =
        (optionFlags_ & kOptShowBand) && menuSpecs_[1].Length() > 0 ? menuSpecs_[1] : menuSpecs_[0];
    if (spec.Length() == 0)
        return;
    int32_t ml, mt, mr, mb;
    GetMargins(&ml, &mt, &mr, &mb);
    POINT at = {event.x + ml, event.y + mt};
    ::ClientToScreen(GetHandle(), &at);
    if (!contextMenu_.Open(spec, this, at.x, at.y, 1))
        return;
    SendToOwner(kNotifyMenuOpened);
    const int32_t command = contextMenu_.Track();
    if (command != 0) {
        // Stored before the owner is told, so the command is in place when the notification is
        // handled.
        keptCommand_ = static_cast<uint32_t>(command);
        SendToOwner(kNotifyMenuCommand);
    }
    contextMenu_.Close();
}

void YDBase::ToolPress(int32_t mode, const YMouseEvent& event)
{
    const uint16_t button = event.EventButton();
    if (IsViewMode(mode)) {
        const bool drags = button == YMouseEvent::kEventLeft ||
                           (button == YMouseEvent::kEventRight && (stateFlags_ & kStateRightDrags));
        // The middle button needs hand scrolling itself; for the other buttons reporting drags is
        // enough.
        if ((drags && (viewFlags_ & (kViewHandScroll | kViewReportDrags))) ||
            (button == YMouseEvent::kEventMiddle && (viewFlags_ & kViewHandScroll)))
            SetCanvasCursor(closedHand_);
    } else if (mode == kModeSelect) {
        if (button == YMouseEvent::kEventLeft)
            SelectPress(event, mode);
        else if (button == YMouseEvent::kEventRight)
            OpenContextMenu(event);
    } else if (mode == kModePick && button == YMouseEvent::kEventLeft) {
        const YPoint p = PointToImage(event.x, event.y, false, false, (stateFlags_ & kStateStaggerMask) == 0x4);
        const YRect old = SelectionCells();
        if (SelectPoint(p.x, p.y)) {
            SetSelectionDisplay(1);
            RedrawRect(old.left, old.top, old.right, old.bottom);
            const YRect now = SelectionCells();
            RedrawRect(now.left, now.top, now.right, now.bottom);
        }
    }
}

void YDBase::ToolRelease(int32_t mode, const YMouseEvent& event)
{
    const uint16_t button = event.EventButton();
    if (IsViewMode(mode) || mode == kModePick) {
        if ((button == YMouseEvent::kEventLeft || button == YMouseEvent::kEventMiddle) &&
            (viewFlags_ & (kViewHandScroll | kViewReportDrags)))
            SetCanvasCursor(openHand_);
    } else if (mode == kModeSelect) {
        // The timer stops whichever button was released, so it cannot go on extending the
        // selection.
        autoScroller_.Stop();
        if (button == YMouseEvent::kEventLeft)
            SelectRelease(event, mode);
    } else if (mode == kModePickOnce) {
        const YPoint p = PointToImage(event.x, event.y, false, false, (stateFlags_ & kStateStaggerMask) == 0x4);
        if (button == YMouseEvent::kEventLeft) {
            SelectPoint(p.x, p.y);
            // The left button picks once and goes back; the right button picks and stays in the
            // mode. SetMode takes its argument by value, so its overwriting previousMode_ does no
            // harm here.
            SetMode(previousMode_, 0);
        } else if (button == YMouseEvent::kEventRight) {
            SelectPoint(p.x, p.y);
        } else {
            return;
        }
        PostToOwner(kNotifyPick);
    }
}

void YDBase::ToolDrag(int32_t mode, const YMouseEvent& event)
{
    const uint16_t held = event.buttons;
    if (IsViewMode(mode)) {
        if (!((held & (YMouseEvent::kLeft | YMouseEvent::kMiddle)) ||
              ((held & YMouseEvent::kRight) && (stateFlags_ & kStateRightDrags))))
            return;
        if (viewFlags_ & kViewHandScroll) {
            SetCanvasCursor(closedHand_);
            // The image point grabbed at the press stays under the pointer: the bars move by
            // image pixels over the unit size.
            const int32_t u = Unit();
            // Measured from the press and not from the last move, so truncation does not add up.
            // At zoom 2 with a start of 64, dragging from x = 100 to 80 gives 64 + 10 = 74, which
            // is bar position 9 for a unit of 8.
            const int32_t sx = pressScroll_.x - static_cast<int32_t>((event.x - pressPos_.x) / GetXZoom());
            const int32_t sy = pressScroll_.y - static_cast<int32_t>((event.y - pressPos_.y) / GetYZoom());
            bool moved = false;
            if (YScrollBar* h = GetHBar())
                moved |= h->SetPos(std::clamp(FloorDiv(sx, u), 0, std::max(0, h->GetMaximum())), false);
            if (YScrollBar* v = GetVBar())
                moved |= v->SetPos(std::clamp(FloorDiv(sy, u), 0, std::max(0, v->GetMaximum())), false);
            if (moved) {
                OnScrolled();
                Redraw();
            }
        } else if (viewFlags_ & kViewReportDrags) {
            SetCanvasCursor(closedHand_);
            PostToOwner(kNotifyDrag);
        }
    } else if (mode == kModeSelect && (held & YMouseEvent::kLeft)) {
        SelectDrag(event, mode);
    }
}

void YDBase::ToolHover(int32_t mode, const YMouseEvent& event)
{
    if (!picture_.Contains(YPoint(event.x, event.y))) {
        SetCanvasCursor(nullptr);
        return;
    }
    if (IsViewMode(mode)) {
        SetCanvasCursor((viewFlags_ & (kViewHandScroll | kViewReportDrags)) ? openHand_ : nullptr);
    } else if (mode == kModeSelect) {
        const YPoint p = PointToImage(event.x, event.y, false, false, (stateFlags_ & kStateStaggerMask) == 0x4);
        // Only a finished or floating selection can be moved, so a band still being drawn does not
        // get the move cursor.
        const bool over = selState_ >= 2 && SelectionCells().Contains(p);
        SetCanvasCursor(over ? YwLoadCursorImage(nullptr, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(IDC_SIZEALL))) : rangeCursor_);
    } else if (mode == kModePickOnce) {
        SetCanvasCursor(pickCursor_);
    } else {
        SetCanvasCursor(nullptr);
    }
}

// ---- The rubber band ----

void YDBase::SelectPress(const YMouseEvent& event, int32_t mode)
{
    (void)mode;
    const bool stagger = (stateFlags_ & kStateStaggerMask) == 0x4;
    if (selState_ == 2 || selState_ == 4) {
        const YPoint p = PointToImage(event.x, event.y, true, false, stagger);
        const YRect cells = SelectionCells();
        // The distance from the selection's corner to the grabbed point; SelectDrag subtracts it
        // so the area does not jump to the pointer.
        grabOffset_ = YPoint(p.x - cells.left, p.y - cells.top);
        if (cells.Contains(p))
            return;
        // Read before LeaveMode resets the state. A press beside a floating area only drops it,
        // while one beside a plain selection goes on to start a new band.
        const bool floating = selState_ == 4;
        LeaveMode(kModeSelect);
        if (floating)
            return;
    }
    if (selState_ != 0)
        return;
    // SelectDrag sets this flag on the first move, and SelectRelease tells a click from a drag by
    // it.
    SetOptionFlag(kOptShowBand, false);
    SetOptionFlag(kOptOriginMask, false);
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false, stagger);
    selection_ = YRect(p.x, p.y, p.x, p.y);
    SetSelectionDisplay(1);
    SetStateFlag(kStateSelDragging | kStateFloatingPending, false);
    selState_ = 1;
}

void YDBase::SelectDrag(const YMouseEvent& event, int32_t mode)
{
    (void)mode;
    const bool stagger = (stateFlags_ & kStateStaggerMask) == 0x4;
    const bool ctrlAlone = (event.modifiers & (kYwModCtrl | kYwModShift | kYwModAlt)) == kYwModCtrl;
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false, stagger);
    // The states are: 1 a band being drawn, 2 a finished selection, 3 its area being moved, 4 a
    // floating area at rest, 5 that area being moved again. Releases turn 1 into 2, and 3 or 5
    // into 4.
    switch (selState_) {
    case 1: {
        SetOptionFlag(kOptShowBand, true);
        const YRect old = SelectionCells();
        selection_.right = p.x;
        selection_.bottom = p.y;
        SetSelectionDisplay(1);
        const YRect now = SelectionCells();
        // One rectangle around the old and new bands clears what a shrinking band leaves behind.
        RedrawRect(std::min(old.left, now.left), std::min(old.top, now.top), std::max(old.right, now.right),
                   std::max(old.bottom, now.bottom));
        break;
    }
    case 2:
        // The move that lifts the area only changes the state; the area follows from the next one.
        // If lifting fails, the state stays 2 and the next move tries again.
        if ((viewFlags_ & kViewImage) && BeginFloatingDrag(ctrlAlone))
            selState_ = 3;
        break;
    case 4:
        // Ctrl counts only at the first move of a drag, because the state becomes 5 below and
        // later moves pass this case by.
        if (ctrlAlone) {
            SetOptionFlag(kOptOriginMask, false);
            SetOptionFlag(0x4, true);
            if (!(optionFlags_ & kOptDerivedFloating)) {
                StampFloatingArea(true);
                LabelByOrigin();
            }
        }
        // LeaveMode reads this flag to know that an area has to be dropped.
        SetStateFlag(kStateFloatingPending, true);
        selState_ = 5;
        [[fallthrough]];
    case 3:
    case 5: {
        const YRect old = SelectionCells();
        const YRect s = YwRectSorted(selection_);
        // Moves the area without resizing it. A selection of (16,16)-(32,24) grabbed with offset
        // (8,0) and dragged to (48,40) becomes (40,40)-(56,48).
        const YRect moved(p.x - grabOffset_.x, p.y - grabOffset_.y, p.x - grabOffset_.x + (s.right - s.left),
                          p.y - grabOffset_.y + (s.bottom - s.top));
        if (moved == s)
            break;
        // The display is off while the old place is repainted, and on again once selection_ holds
        // the new one.
        SetSelectionDisplay(0);
        RedrawRect(old.left, old.top, old.right, old.bottom);
        selection_ = moved;
        SetSelectionDisplay(1);
        SetViewFlag(kViewFloating, true);
        const YRect now = SelectionCells();
        RedrawRect(now.left, now.top, now.right, now.bottom);
        break;
    }
    default: break;
    }
    autoScroller_.Track(event.x, event.y);
}

void YDBase::SelectRelease(const YMouseEvent& event, int32_t mode)
{
    (void)mode;
    if (selState_ == 3 || selState_ == 5) {
        selState_ = 4;
        return;
    }
    // A press and release inside a finished selection without a move lands here in state 2 and
    // keeps the selection.
    if (selState_ != 1)
        return;
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                                  (stateFlags_ & kStateStaggerMask) == 0x4);
    selection_.right = p.x;
    selection_.bottom = p.y;
    const YRect old = SelectionCells();
    if (!(optionFlags_ & kOptShowBand)) {
        // A click without a drag makes no selection.
        selState_ = 0;
        SetSelectionDisplay(0);
        SetViewFlag(kViewFloating, false);
        selection_ = YRect();
        RedrawRect(old.left, old.top, old.right, old.bottom);
        OnSelectionCancelled();
        return;
    }
    // During the drag left and top hold the point of the press, so a band drawn up or left is
    // reversed. It is put in order only now that the anchor is no longer needed.
    selection_ = YwRectSorted(selection_);
    const bool shown = GetSelectionDisplay() != 0;
    if (shown) {
        selState_ = 2;
        SetSelectionDisplay(2);
    }
    RedrawRect(old.left, old.top, old.right, old.bottom);
    if (shown) {
        OnSelectionMade();
        NotifySelectionState(true);
    }
}
