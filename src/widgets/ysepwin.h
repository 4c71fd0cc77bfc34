// The splitter bar: the user drags it, its owner reads how far from the bar's tracker
// (code 405 after every move in live mode, and at the release) and moves the panes.
// A live bar usually moves under the pointer as its owner follows the drag: the distance is
// the pointer's since the press all the same, and a cancelled live drag reports once more,
// with no distance, so the owner can put the panes back.
#pragma once

#include <cstdint>

#include "widgets/ydragtracker.h"
#include "win/ywin.h"

class YSepWin : public YWin {
public:
    // Style word.
    enum : uint16_t { kStyleVertical = 0x1, kStyleGrip = 0x2, kStyleLive = 0x4 };
    enum : uint16_t { kNotifyMoved = 405 };

    YSepWin();

    // direction 1: a vertical bar that moves left and right; 0 a horizontal one.
    void SetDirection(int32_t direction, bool live);
    void SetGrip(bool on);
    uint16_t GetStyle() const { return style_; }
    YDragTracker& GetTracker() { return tracker_; }
    const YDragTracker& GetTracker() const { return tracker_; }

    void OnCreated(bool* cancel) override;
    void OnDestroy() override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnButtonDown(YMouseEvent event) override;
    using YWin2::OnMouseMove;
    void OnMouseMove(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnCaptureChanged() override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;

private:
    // The pointer as it would be over the bar had the bar stayed where it was at the press.
    int32_t PressX(int32_t x) const;
    int32_t PressY(int32_t y) const;
    // Cancels a drag; a live one tells its owner.
    void CancelDrag();

    uint16_t style_ = kStyleLive;
    YPoint pressOrigin_;  // the bar's top-left in its parent at the press
    YDragTracker tracker_;
};
