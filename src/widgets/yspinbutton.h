// A pair of half-buttons that step a value: stacked (upper and lower) or side by side
// (left and right). A press on a half reports 11, then, while the half stays pressed, its
// part code every 300 ms, and the part code again in place of 1 when it is released inside:
// 115 upper, 116 lower, 117 left, 118 right. Arrow keys press the matching half.
#pragma once

#include <cstdint>

#include "widgets/ybutton.h"

class YSpinButton : public YButton {
public:
    // Orientation word.
    enum : uint16_t { kStacked = 0x1, kArrows = 0x4 };
    // Part codes.
    enum : uint16_t { kPartUpper = 115, kPartLower = 116, kPartLeft = 117, kPartRight = 118 };
    // The repeat timer's id and its interval.
    static constexpr uint32_t kRepeatTimer = 1;
    static constexpr uint32_t kRepeatInterval = 300;

    YSpinButton();
    ~YSpinButton() override;

    void SetOrientation(uint16_t orientation) { orientation_ = orientation; }
    uint16_t GetOrientation() const { return orientation_; }
    // The half last pressed; 0 before the first press.
    uint16_t GetPartCode() const { return part_; }
    bool IsRepeating() const { return timer_.IsRunning(); }

    void OnButtonDown(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnKeyUp(YKeyEvent event, bool* handled) override;
    void OnTimer(uint16_t id) override;
    bool Notify(uint16_t code) override;
    void Draw(YDC* dc, const YRect& rect, const YPoint* point) override;

private:
    // The point inside the half a key presses; false for a key of the other orientation.
    bool KeyPoint(uint32_t key, YPoint* point) const;
    void DrawHalf(YDC* dc, const YRect& half, uint16_t part, bool pressed);

    uint16_t orientation_ = kStacked;
    uint16_t part_ = 0;
    uint16_t repeat_ = 0;
    uint32_t heldKey_ = 0;  // the arrow key holding a half down; 0 none
    YWindowTimer timer_;
};
