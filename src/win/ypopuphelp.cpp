/*
 * Runs a single help popup as a small state machine driven by a 400 ms timer. A request passes
 * TakeRequest, which sets owner, text and tick; the popup is then placed at once or left pending
 * for OnTimer, which shows it, counts ticks and puts it away. The free functions create the popup
 * on demand and forward to it. A window-gone hook drops the borrowed owner pointer before it can
 * dangle, and an exit hook deletes popup and parent.
 */
#include "win/ypopuphelp.h"

#include <new>

#include "base/yapp.h"
#include "gdi/ybitmap.h"
#include "gdi/yrichtext.h"

namespace {

YPopupParent* gParent = nullptr;  // owned, with gPopup
YPopupHelp* gPopup = nullptr;     // owned
// Set once creation was tried, even if it failed; YwDestroyPopupHelp clears it, which allows a new
// try.
bool gMade = false;
bool gHooksInstalled = false;
YwExitHookFn gPreviousExitHook = nullptr;
YwWindowGoneFn gPreviousGoneHook = nullptr;

void PopupOwnerGone(YWin0* window)
{
    if (gPreviousGoneHook)
        gPreviousGoneHook(window);
    // The popup's own end is left out: it must not be reset while it is being destroyed.
    if (gPopup && window != gPopup)
        gPopup->ForgetOwner(window);
}

}  // namespace

// ---- YPopupParent ----

void YPopupParent::OnPreCreate()
{
    SetKind(kYwKindPopup, false);
    SetTakesFocus(false);
    SetActivatable(false);
}

// ---- YPopupHelp ----

YPopupHelp::YPopupHelp() = default;

void YPopupHelp::AdjustClass(WNDCLASSEXW* record)
{
    record->style |= CS_SAVEBITS;
}

void YPopupHelp::OnCreated(bool* cancel)
{
    (void)cancel;
    SetClientCursor(YwLoadArrowCursor());
    timer_.Set(this, 0, kTickPeriod);
    SetPopupAbsolute(true);
    // A click on the help must not take the focus from the window it explains.
    SetTakesFocus(false);
    SetActivatable(false);
    tick_ = 0;
}

void YPopupHelp::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    dc->FillPattern(inner, RGB(255, 255, 255), RGB(255, 255, 0), kYwPatternDots);
    YPen black(RGB(0, 0, 0), 1);
    dc->SelectObject(&black);
    dc->DrawRectOutline(inner.left, inner.top, inner.right, inner.bottom);
    dc->RestoreObject(kYwGdiPen);
    dc->SetTextColor(RGB(0, 0, 0));
    YTextStyle style(dc);
    // Counterpart of the height set in SetText: with ascent 11 and descent 3 the inner area is 18
    // high, so top is 18 - 14 - 2 = 2 and the baseline lies at 13.
    const int32_t top = inner.bottom - textHeight_ - 2;
    YwDrawRichText(*dc, kTextLeft, top + textAscent_, text_.GetRange(), style, true);
}

void YPopupHelp::SetText(const YStr& text)
{
    text_ = text;
    YClientDC dc(YwDCWindow(this));
    YTextStyle style(&dc);
    int32_t width = 0;
    // Without a DC or a measurement the width stays 0 and the last known text height is kept.
    if (dc.IsAttached() && YwMeasureRichText(dc, text_.GetRange(), style)) {
        width = style.extent.width;
        textAscent_ = style.extent.ascent;
        textHeight_ = style.extent.ascent + style.extent.descent;
    }
    // A text 100 wide and 14 high gives a window of 108 by 18.
    Resize(kTextLeft + kExtraWidth + width, textHeight_ + 4, false);
}

void YPopupHelp::PlaceAt(int32_t x, int32_t y)
{
    const YSize size = GetWindowSize();
    // The size must already fit the new text, so SetText runs before this. A 108 by 18 popup asked
    // for at (300, 200) with kYwHelpLeftAbove lands at (192, 182).
    if (mode_ == kYwHelpLeft || mode_ == kYwHelpLeftAbove)
        x -= size.x;
    if (mode_ == kYwHelpAbove || mode_ == kYwHelpLeftAbove)
        y -= size.y;
    Move(x, y, false);
    if (hwnd_)
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void YPopupHelp::ShowNoActivate()
{
    Show(SW_SHOWNOACTIVATE);
    Update();
}

void YPopupHelp::HideHelp()
{
    Show(SW_HIDE);
}

void YPopupHelp::Retire()
{
    timer_.Stop();
    HideHelp();
    helpOwner_ = nullptr;
    text_.Clear();
    pending_ = false;
    tick_ = 0;
}

void YPopupHelp::ResetHelp()
{
    Retire();
    // Tick 1 lets the very next request through, whereas the tick 0 left by Retire makes
    // TakeRequest use up one request to arm itself.
    tick_ = kFirstTick;
}

void YPopupHelp::ForgetOwner(const YWin0* gone)
{
    if (gone && helpOwner_ == gone)
        ResetHelp();
}

// The gate both requests pass: a new help is taken only at the first tick (the same help
// asked again once shown starts over), and the old one is put away. Answers whether the
// request was taken and whether it repeats the help on show.
bool YPopupHelp::TakeRequest(YWin0* owner, const YStr& text, int32_t mode, bool* repeated)
{
    *repeated = false;
    if (!owner || text.CharCount() < 1)
        return false;
    // A tick of 2 or more means the timer has already counted for this help. Going back to tick 1
    // lets the repeat pass the gate below and restarts its display time.
    if (tick_ >= 2 && owner == helpOwner_ && YwStrEqual(text, text_)) {
        tick_ = kFirstTick;
        *repeated = true;
    }
    // At tick 0 the request only raises the tick to 1 and is dropped; the following one is taken.
    // Above 1 another help still runs, and a different request is dropped until that help is reset
    // or times out.
    if (tick_ != kFirstTick) {
        if (tick_ < kFirstTick)
            tick_ = kFirstTick;
        return false;
    }
    mode_ = mode;
    timer_.Stop();
    HideHelp();
    helpOwner_ = owner;
    SetText(text);
    tick_ = kFirstTick;
    return true;
}

void YPopupHelp::ShowHelp(YWin0* owner, int32_t x, int32_t y, const YStr& text, int32_t mode, bool immediate)
{
    bool repeated;
    if (!TakeRequest(owner, text, mode, &repeated))
        return;
    timer_.Start();
    // Nothing is left pending here, so OnTimer only counts: from tick 1 the tenth timer tick puts
    // the help away, after about 4 seconds.
    if (immediate || repeated) {
        PlaceAt(x, y);
        pending_ = false;
        ShowNoActivate();
    } else {
        anchorX_ = x;
        anchorY_ = y;
        useAnchor_ = true;
        pending_ = true;
    }
}

void YPopupHelp::TrackHelp(YWin0* owner, const YStr& text, int32_t mode)
{
    bool repeated;
    if (!TakeRequest(owner, text, mode, &repeated))
        return;
    pending_ = true;
    useAnchor_ = false;
    timer_.Start();
}

void YPopupHelp::OnTimer(uint16_t id)
{
    if (id != timer_.GetId() || !helpOwner_)
        return;
    YPoint pointer;
    YwGetCursorPos(pointer);
    const int32_t x = pointer.x;
    const int32_t y = pointer.y;
    // An owner without a handle has no rectangle: the pointer cannot be on it.
    if (!helpOwner_->GetHandle() || !YwPointInRect(YPoint(x, y), helpOwner_->GetWindowRect())) {
        // Leaving the owner resets to tick 1, so the help of the next window is taken without an
        // arming request.
        ResetHelp();
        return;
    }
    // A pending help appears on the first timer tick, which moves the count to 2. The ninth
    // reaches 10 and the tenth ends up here, so it stays visible for about 3.6 seconds.
    if (tick_ >= kLastTick) {
        Retire();
        return;
    }
    if (tick_ >= kFirstTick && pending_) {
        if (useAnchor_)
            PlaceAt(anchorX_, anchorY_);
        else
            PlaceAt(x + 2, y + 20);
        // Shown once where it was asked for; it does not follow the pointer afterwards.
        pending_ = false;
        ++tick_;
        ShowNoActivate();
        return;
    }
    ++tick_;
}

// ---- The process-wide popup ----

bool YwEnsurePopupHelp()
{
    if (gMade)
        return true;
    // Set before anything is made, so a failed creation is not tried again on each call.
    gMade = true;
    // The hooks outlive YwDestroyPopupHelp. Installing them again after a new creation could make
    // each its own predecessor and recurse without end.
    if (!gHooksInstalled) {
        gPreviousExitHook = YwSetExitHook(YwReleasePopupHelp);
        gPreviousGoneHook = YwSetWindowGoneHook(PopupOwnerGone);
        gHooksInstalled = true;
    }
    gParent = new (std::nothrow) YPopupParent;
    if (!gParent)
        return true;
    gParent->SetLayoutRect(0, 0, 10, 10);
    gParent->Create(nullptr, 1, YRect(0, 0, 10, 10));
    gPopup = new (std::nothrow) YPopupHelp;
    if (!gPopup)
        return true;
    gPopup->SetKind(kYwKindPopup, false);
    gPopup->SetLayoutRect(0, 0, 10, 10);
    // Create runs handlers that may delete the popup; the watch prevents a second delete when it
    // fails.
    YWinAlive alive(gPopup);
    if (!gPopup->Create(gParent, 1, YRect(0, 0, 10, 10))) {
        // Without a window there is nothing to show: the functions do nothing.
        if (!alive.Gone())
            delete gPopup;
        gPopup = nullptr;
    }
    return true;
}

YPopupHelp* YwGetPopupHelp()
{
    return gPopup;
}

void YwShowPopupHelp(YWin0* owner, int32_t x, int32_t y, const YStr& text, int32_t mode, bool immediate)
{
    YwEnsurePopupHelp();
    if (gPopup)
        gPopup->ShowHelp(owner, x, y, text, mode, immediate);
}

void YwTrackPopupHelp(YWin0* owner, const YStr& text, int32_t mode)
{
    YwEnsurePopupHelp();
    if (gPopup)
        gPopup->TrackHelp(owner, text, mode);
}

void YwResetPopupHelp()
{
    YwEnsurePopupHelp();
    if (gPopup && gPopup->GetHelpOwner())
        gPopup->ResetHelp();
}

void YwHidePopupHelp()
{
    YwEnsurePopupHelp();
    if (gPopup && gPopup->GetHelpOwner())
        gPopup->HideHelp();
}

void YwDestroyPopupHelp()
{
    YPopupHelp* popup = gPopup;
    YPopupParent* parent = gParent;
    // The globals are cleared before the deletes, so PopupOwnerGone finds no popup if it runs
    // while the windows go. The popup goes before the parent that owns its window.
    gPopup = nullptr;
    gParent = nullptr;
    gMade = false;
    delete popup;
    delete parent;
}

bool YwReleasePopupHelp()
{
    if (gPreviousExitHook)
        gPreviousExitHook();
    YwDestroyPopupHelp();
    return true;
}
