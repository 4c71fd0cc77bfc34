// The drag tracker: the line a splitter or a column edge shows while the user drags it,
// and how far it has moved. In live mode the owner follows the moves itself and no line
// is shown; otherwise a 2-pixel line window, YTransparentWin, follows the pointer over
// the tracked window's parent.
//
// The tracked window holds the capture and is the key target while a drag lasts, so that
// Escape reaches it; it cancels the drag when it loses the capture (another window took
// it, a message box came up), or every key of the program would stay with it.
#pragma once

#include <cstdint>

#include "base/ygeometry.h"
#include "win/ywin.h"

// The line window: a popup that is never activated, as large as the line, painted dark.
class YTransparentWin : public YWin {
public:
    YTransparentWin();

    void GetStyles(uint32_t* style, uint32_t* exStyle) override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnMouseActivate(bool* activate) override { *activate = false; }
};

class YDragTracker {
public:
    // State word.
    enum : uint16_t {
        kFirstMove = 0x01,
        kPhaseShift = 1,
        kPhaseMask = 0x0E,
        kTracking = 0x10,
        kVertical = 0x20,  // the line moves along x
        kLive = 0x40,
    };
    // Phases.
    enum : uint16_t { kPhasePressed = 0, kPhaseArmed = 1, kPhaseDragging = 2 };

    YDragTracker() = default;
    ~YDragTracker();
    YDragTracker(const YDragTracker&) = delete;
    YDragTracker& operator=(const YDragTracker&) = delete;

    // Prepares a drag of window's line from start (along x when vertical); false when the
    // window has no parent to draw the line over.
    bool Begin(YWin0* window, bool vertical, int32_t start, bool live);
    // The press: the tracked window takes the capture and the keys.
    void Press(int32_t x, int32_t y);
    // The first move after the press only arms the drag; later ones move the line.
    void Move(int32_t x, int32_t y);
    // Ends a drag: keys and capture given back, the line hidden.
    void End();
    // Ends it with the line back where it was at the press.
    void Cancel();

    bool IsTracking() const { return (state_ & kTracking) != 0; }
    bool IsDragged() const { return GetPhase() == kPhaseDragging; }
    uint16_t GetPhase() const { return static_cast<uint16_t>((state_ & kPhaseMask) >> kPhaseShift); }
    // How far the line moved from the start; 0 unless the drag reached its dragging phase.
    int32_t MovedDistance() const { return IsDragged() ? current_ - start_ : 0; }
    int32_t GetCurrent() const { return current_; }
    uint16_t GetState() const { return state_; }
    // In the parent's client coordinates.
    const YRect& GetLine() const { return line_; }
    YTransparentWin* GetLineWindow() const { return lineWindow_; }
    // The tracked window calls this as its handle goes.
    void DestroyLineWindow();

private:
    int32_t LinePosition() const { return (state_ & kVertical) ? line_.left : line_.top; }
    void PlaceLineWindow();
    void SetPhase(uint16_t phase)
    {
        state_ = static_cast<uint16_t>((state_ & ~kPhaseMask) | ((phase << kPhaseShift) & kPhaseMask));
    }

    YTransparentWin* lineWindow_ = nullptr;  // owned
    uint16_t state_ = 0;
    int16_t lineWidth_ = 2;
    int32_t current_ = 0;
    int32_t start_ = 0;
    int32_t offset_ = 0;
    YRect line_;
    YRect savedLine_;
    YWin0* window_ = nullptr;  // borrowed: the window that owns this tracker
};
