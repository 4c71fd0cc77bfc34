/*
 * Tracks the dragging of a splitter line along one axis of a window, showing the line as a thin
 * popup unless the drag is live. Begin sets up the line in the parent's client coordinates, Press
 * starts tracking, Move shifts the line, and End or Cancel finishes. The line rectangle is the
 * state they share, and current_ is derived from it in the window's own coordinates by subtracting
 * offset_.
 */
#include "widgets/ydragtracker.h"

#include <new>

#include "gdi/ygdiobj.h"

namespace {

constexpr COLORREF kLineColour = 0x404040;

}  // namespace

// ---- YTransparentWin ----

YTransparentWin::YTransparentWin()
{
    SetKind(kYwKindPopup, false);
    SetEraseBackground(false);
    // Created hidden; Press shows it and End hides it.
    SetVisibleOnCreate(false);
    SetActivatable(false);
    SetTakesFocus(false);
    SetPopupAbsolute(true);
}

void YTransparentWin::GetStyles(uint32_t* style, uint32_t* exStyle)
{
    *style = WS_POPUP;
    // A line over the parent, not a window of its own: never in the task bar, never active,
    // never in the way of the pointer.
    *exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
}

void YTransparentWin::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    YBrush brush(kLineColour);
    dc->FillRect(inner, brush);
}

// ---- YDragTracker ----

YDragTracker::~YDragTracker()
{
    // A tracker that goes mid-drag gives the capture and the keys back first.
    End();
    DestroyLineWindow();
}

void YDragTracker::DestroyLineWindow()
{
    delete lineWindow_;
    lineWindow_ = nullptr;
}

bool YDragTracker::Begin(YWin0* window, bool vertical, int32_t start, bool live)
{
    // The old drag ends before window_ is replaced, because End releases the capture and key
    // target through it.
    if (IsTracking())
        End();
    YWin0* parent = window ? window->GetParent() : nullptr;
    if (!parent || !parent->GetHandle())
        return false;
    window_ = window;
    state_ = static_cast<uint16_t>((vertical ? kVertical : 0) | (live ? kLive : 0));
    start_ = start;
    current_ = start;
    const YRect inParent = window->GetRectInParent();
    const YRect client = parent->GetClientRect();
    offset_ = vertical ? inParent.left : inParent.top;
    // start counts from the window's own edge: a window 40 from the parent's left with start 10
    // puts a vertical line at 50, and a width of 4 makes it cover 50 to 53.
    const int32_t at = offset_ + start;
    if (vertical)
        line_ = YRect(at, client.top, at + lineWidth_ - 1, client.bottom);
    else
        line_ = YRect(client.left, at, client.right, at + lineWidth_ - 1);
    savedLine_ = line_;
    // Failing to make the line window does not fail the call; the drag then runs without a visible
    // line. The 1 by 1 size is a placeholder until PlaceLineWindow.
    if (!live && !lineWindow_) {
        lineWindow_ = new (std::nothrow) YTransparentWin;
        if (lineWindow_ && !lineWindow_->Create(parent, 1, YRect(0, 0, 1, 1)))
            DestroyLineWindow();
    }
    PlaceLineWindow();
    return true;
}

void YDragTracker::PlaceLineWindow()
{
    if ((state_ & kLive) || !lineWindow_ || !lineWindow_->GetHandle() || !window_ || !window_->GetParent())
        return;
    YPoint topLeft(line_.left, line_.top);
    // A popup is positioned in screen coordinates, while line_ is kept in the parent's.
    window_->GetParent()->ClientToScreen(topLeft);
    SetWindowPos(lineWindow_->GetHandle(), HWND_TOP, topLeft.x, topLeft.y, line_.GetWidth(), line_.GetHeight(),
                 SWP_NOACTIVATE);
}

void YDragTracker::Press(int32_t x, int32_t y)
{
    if (!window_)
        return;
    // Kept so that Cancel can put the line back where this press found it.
    savedLine_ = line_;
    current_ = (state_ & kVertical) ? x : y;
    // Orientation and the live bit survive from Begin; the phase of an earlier drag is dropped.
    state_ = static_cast<uint16_t>((state_ & (kVertical | kLive)) | kTracking | kFirstMove);
    SetPhase(kPhasePressed);
    if (!(state_ & kLive) && lineWindow_ && lineWindow_->GetHandle()) {
        PlaceLineWindow();
        ShowWindow(lineWindow_->GetHandle(), SW_SHOWNA);
    }
    // The capture keeps mouse moves coming when the pointer leaves the window.
    window_->CaptureMouse();
    YwSetKeyTarget(window_);
}

void YDragTracker::Move(int32_t x, int32_t y)
{
    if (!IsTracking())
        return;
    // The first move after a press only arms the drag, so a click with a single stray move leaves
    // the line in place.
    if (GetPhase() == kPhasePressed) {
        SetPhase(kPhaseArmed);
        return;
    }
    const int32_t to = (state_ & kVertical) ? x : y;
    current_ = LinePosition() - offset_;
    // The line shifts by the difference, which keeps its width: with current_ 10 and the pointer
    // at 25, both edges move by 15.
    const int32_t by = to - current_;
    if (state_ & kVertical) {
        line_.left += by;
        line_.right += by;
    } else {
        line_.top += by;
        line_.bottom += by;
    }
    // The distance is read while the drag goes on (a live splitter reports every move).
    current_ = LinePosition() - offset_;
    PlaceLineWindow();
    SetPhase(kPhaseDragging);
    state_ = static_cast<uint16_t>(state_ & ~kFirstMove);
}

void YDragTracker::End()
{
    if (!IsTracking())
        return;
    // Cleared first: giving the capture back tells the window its capture changed.
    state_ = static_cast<uint16_t>(state_ & ~kTracking);
    // Cleared only if it is still this window, so a target set meanwhile by other code stays.
    if (YwGetKeyTarget() == window_)
        YwClearKeyTarget();
    if (lineWindow_ && lineWindow_->GetHandle())
        ShowWindow(lineWindow_->GetHandle(), SW_HIDE);
    if (window_ && window_->HoldsCapture())
        window_->ReleaseMouse();
    current_ = LinePosition() - offset_;
}

void YDragTracker::Cancel()
{
    if (!IsTracking())
        return;
    // The line is restored before End, which works out current_ from it; the caller then reads the
    // position from before the drag.
    line_ = savedLine_;
    PlaceLineWindow();
    End();
}
