// A corner box: plain, framed or, as the grip of a scrolling frame, a drag handle that
// resizes a target window by its bottom-left or bottom-right corner while the left button
// is held. Without a target it only paints.
#pragma once

#include <cstdint>

#include "widgets/ywidget.h"

class YResizeBox : public YWidget {
public:
    // Corner codes: a value in bits 12-15 makes the box a grip.
    enum : uint16_t {
        kCornerFrameMask = 0x000F,  // 0 outline, 1-4 the forms of a 3D frame
        kCornerFramed = 0x0100,
        kCornerInert = 0x0200,
        kCornerHatched = 0x0400,
        kCornerGripMask = 0xF000,
        kGripBottomLeft = 0x1000,
        kGripBottomRight = 0x2000,
    };

    YResizeBox();

    // A null window makes the box inert.
    void SetTarget(YWin0* window, uint16_t corner);
    void SetCorner(uint16_t corner) { corner_ = corner; }
    uint16_t GetCorner() const { return corner_; }
    COLORREF GetColour() const { return colour_; }

    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnButtonDown(YMouseEvent event) override;
    using YWin2::OnMouseMove;
    void OnMouseMove(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnCaptureChanged() override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;
    // The box's colour; it is drawn again.
    bool SetValue(int32_t value, int32_t extra) override;

private:
    bool IsGrip() const { return (corner_ & kCornerGripMask) != 0; }

    COLORREF colour_ = 0;
    uint16_t corner_ = 0;
    YPoint dragStart_;
    YRect targetStart_;
    HCURSOR leftCursor_ = nullptr;   // shared system cursors
    HCURSOR rightCursor_ = nullptr;
    YWin0* target_ = nullptr;  // borrowed
};

// The diagonal line pairs of a size grip in the bottom-left (or bottom-right) corner of r.
void YwDrawSizeGrip(YDC* dc, const YRect& r, bool bottomLeft);
