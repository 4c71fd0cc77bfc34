// YAutoScroller: scrolls a view while a drag holds the pointer outside it. Fed with every
// pointer position of the drag, it starts the owner's timer 21008 while the pointer is
// outside the trigger rectangle and stops it inside; the owner scrolls one step a tick in
// the direction the scroller reports. The farther the pointer, the faster the ticks, but a
// running timer keeps its period so that a shaking hand does not restart it.
#pragma once

#include <cstdint>

#include "base/ygeometry.h"
#include "win/ywin0.h"

class YAutoScroller {
public:
    static constexpr uint16_t kTimerId = 21008;
    // Direction bits: where the pointer lies from the rectangle.
    enum : uint16_t { kAbove = 0x1, kBelow = 0x2, kLeft = 0x4, kRight = 0x8 };
    static constexpr uint32_t kSlowPeriod = 400;
    static constexpr uint32_t kFastPeriod = 300;
    // Beyond this many pixels outside the ticks come at the fast period.
    static constexpr int32_t kFastDistance = 30;

    YAutoScroller() = default;
    YAutoScroller(const YAutoScroller&) = delete;
    YAutoScroller& operator=(const YAutoScroller&) = delete;

    // The window whose OnTimer receives the ticks; a running timer of the old owner stops.
    void SetOwner(YWin0* owner);
    // Edges belong to the rectangle: a pointer on them scrolls nothing.
    void SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetArea(const YRect& area) { SetArea(area.left, area.top, area.right, area.bottom); }
    // Outside: stores the direction and starts the timer when it is not running; inside:
    // stops it. True when the point is outside.
    bool Track(int32_t x, int32_t y);
    void Stop();

    YWin0* GetOwner() const { return owner_; }
    const YRect& GetArea() const { return area_; }
    uint16_t GetDirection() const { return direction_; }
    bool IsRunning() const { return timer_.IsRunning(); }
    // The period of the running timer; 0 while it does not run.
    uint32_t GetPeriod() const { return timer_.IsRunning() ? period_ : 0; }

private:
    YWin0* owner_ = nullptr;  // borrowed: the scroller is a member of its owner
    YWindowTimer timer_;
    uint16_t direction_ = 0;
    YRect area_;
    uint32_t period_ = 0;
};
