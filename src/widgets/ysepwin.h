// The splitter bar: the user drags it, its owner reads how far from the bar's tracker
// (code 405 after every move in live mode, and at the release) and moves the panes.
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
    uint16_t style_ = kStyleLive;
    YDragTracker tracker_;
};
