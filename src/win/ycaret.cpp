/*
 * Draws a blinking caret by inverting a rectangle on the owner's client DC, with the pixels under
 * it kept in an off-screen bitmap. Show can save those pixels and starts the timer, OnTimer
 * inverts the rectangle through Redraw, and Hide stops the timer and copies the pixels back. The
 * flag word links these steps: kSaved gates the inversion, and kBusy keeps save, restore and
 * redraw from nesting.
 */
#include "win/ycaret.h"

#include "gdi/ymemdc.h"

YCaret::YCaret() = default;

YCaret::~YCaret()
{
    timer_.Stop();
    background_.Release();
    DestroyHandle();
}

bool YCaret::Create(YWin0* owner, uint32_t id, int32_t period)
{
    SetKind(kYwKindPopup, false);
    SetLayoutRect(0, 0, 10, 10);
    if (!YWin::Create(nullptr, id, YRect(0, 0, 10, 10)))
        return false;
    caretOwner_ = owner;
    period_ = period < 0 ? kDefaultPeriod : static_cast<uint32_t>(period);
    YClientDC dc(YwDCWindow(owner));
    background_.CreateCompatible(dc, kBackgroundSize, kBackgroundSize);
    timer_.Set(this, id, period_);
    flags_ &= static_cast<uint16_t>(~(kSaved | kShown));
    return true;
}

bool YCaret::FitBackground(const YDC& dc)
{
    // A bitmap that is large enough is reused; otherwise a caret of 60 by 20 gets one of 60 by 50.
    if (background_.GetHandle() && background_.Width() >= width_ && background_.Height() >= height_)
        return true;
    const int32_t w = width_ > kBackgroundSize ? width_ : kBackgroundSize;
    const int32_t h = height_ > kBackgroundSize ? height_ : kBackgroundSize;
    return background_.CreateCompatible(dc, w, h);
}

void YCaret::SaveBackground(bool force)
{
    // While the timer runs the caret may be inverted on the screen, and an unforced save could
    // store those inverted pixels. OnTimer forces a save only while kSaved is clear.
    if ((flags_ & kBusy) || (timer_.IsRunning() && !force) || !caretOwner_)
        return;
    flags_ |= kBusy;
    // The client DC's origin is the inner corner already: the caret's coordinates are used
    // as they are.
    YClientDC dc(YwDCWindow(caretOwner_));
    // A caret that cannot be saved whole is never drawn: what is inverted must come back.
    if (width_ > 0 && height_ > 0 && dc.IsAttached() && FitBackground(dc)) {
        YMemDC memory(dc);
        memory.SelectObject(&background_);
        if (memory.BitBlt(0, 0, dc, GetRect(), SRCCOPY))
            flags_ |= kSaved;
        memory.RestoreObjects();
    }
    flags_ &= static_cast<uint16_t>(~kBusy);
}

void YCaret::RestoreBackground()
{
    if ((flags_ & kBusy) || !(flags_ & kSaved) || !caretOwner_)
        return;
    flags_ |= kBusy;
    YClientDC dc(YwDCWindow(caretOwner_));
    if (dc.IsAttached() && background_.GetHandle()) {
        YMemDC memory(dc);
        memory.SelectObject(&background_);
        dc.BitBlt(x_, y_, memory, YRect(0, 0, width_ - 1, height_ - 1), SRCCOPY);
        memory.RestoreObjects();
    }
    flags_ &= static_cast<uint16_t>(~(kSaved | kBusy));
}

void YCaret::Show(bool draw)
{
    // kEnabled is two bits, so the masked value is compared with the whole mask; a test for
    // nonzero would accept one bit alone.
    if ((flags_ & kShown) || (flags_ & kEnabled) != kEnabled)
        return;
    flags_ &= static_cast<uint16_t>(~kSaved);
    if (draw)
        SaveBackground(false);
    timer_.Start();
    flags_ |= kVisible | kShown;
}

void YCaret::Hide()
{
    if (!(flags_ & kShown))
        return;
    timer_.Stop();
    // Copying the saved pixels back is right in either blink phase; one more inversion would be
    // right in only one.
    RestoreBackground();
    flags_ &= static_cast<uint16_t>(~(kVisible | kShown));
}

void YCaret::SetPos(int32_t x, int32_t y)
{
    const bool blinking = timer_.IsRunning();
    // Hide must run before the coordinates change, since RestoreBackground writes at the current
    // x_ and y_.
    if (blinking)
        Hide();
    x_ = x;
    y_ = y;
    if (blinking) {
        Show(true);
        Redraw();
    }
}

void YCaret::SetSize(int32_t width, int32_t height)
{
    const bool blinking = timer_.IsRunning();
    if (blinking)
        Hide();
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    if (blinking) {
        Show(true);
        Redraw();
    }
}

void YCaret::SetWidth(int32_t width)
{
    SetSize(width, height_);
}

void YCaret::Redraw()
{
    if ((flags_ & kBusy) || !caretOwner_ || !caretOwner_->IsVisible() || !(flags_ & kVisible) ||
        !(flags_ & kSaved))
        return;
    flags_ |= kBusy;
    YClientDC dc(YwDCWindow(caretOwner_));
    dc.InvertRect(GetRect());
    flags_ &= static_cast<uint16_t>(~kBusy);
}

void YCaret::OnTimer(uint16_t id)
{
    if (id != timer_.GetId())
        return;
    if (!(flags_ & kSaved))
        SaveBackground(true);
    Redraw();
}
