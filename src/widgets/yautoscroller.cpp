/*
 * Each pointer position passes through Track, which compares it with the area and leaves behind a
 * direction and a running timer for the owner's tick handler, while Stop clears both when the
 * pointer comes back inside or the owner changes.
 */
#include "widgets/yautoscroller.h"

void YAutoScroller::SetOwner(YWin0* owner)
{
    if (owner == owner_)
        return;
    Stop();
    owner_ = owner;
}

void YAutoScroller::SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    area_.Set(left, top, right, bottom);
}

bool YAutoScroller::Track(int32_t x, int32_t y)
{
    uint16_t direction = 0;
    int64_t distance = 0;
    if (y < area_.top) {
        direction = kAbove;
        // Widened to 64 bits before subtracting, so edges and pointers far apart cannot overflow.
        distance = static_cast<int64_t>(area_.top) - y;
    } else if (y > area_.bottom) {
        direction = kBelow;
        distance = static_cast<int64_t>(y) - area_.bottom;
    }
    if (x < area_.left) {
        direction = static_cast<uint16_t>(direction | kLeft);
        distance = static_cast<int64_t>(area_.left) - x;
    } else if (x > area_.right) {
        direction = static_cast<uint16_t>(direction | kRight);
        distance = static_cast<int64_t>(x) - area_.right;
    }
    if (direction == 0) {
        Stop();
        return false;
    }
    direction_ = direction;
    if (!timer_.IsRunning() && owner_) {
        // A pointer 30 pixels outside still gets the 400 period; 31 gets 300.
        period_ = distance > kFastDistance ? kFastPeriod : kSlowPeriod;
        timer_.Set(owner_, kTimerId, period_);
        timer_.Start();
    }
    return true;
}

void YAutoScroller::Stop()
{
    timer_.Stop();
    // A tick already queued finds no direction and scrolls nothing.
    direction_ = 0;
}
