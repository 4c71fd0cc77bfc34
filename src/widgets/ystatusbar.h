// The status bar docked at the bottom of a frame window. It shows one of up to 15 pages of
// fields (sunken boxes with a text or a gauge) or page 0, the message line: a plain text,
// or a progress display with its percentage. Size grips at both ends resize the parent
// window. Everything is composed off-screen and copied.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ygeometry.h"
#include "base/ystr.h"
#include "widgets/ywidget.h"

// One field of the bar.
struct YStatusBarItem {
    // Flags: bits 0-3 the page, bits 4-11 the content kind, bit 12 stretching, bits 13-15
    // the text alignment.
    enum : uint16_t {
        kPageMask = 0x000F,
        kKindShift = 4,
        kKindMask = 0x0FF0,
        kStretch = 0x1000,
        kAlignShift = 13,
    };
    enum : uint16_t { kKindText = 1, kKindGauge = '!' };
    enum : uint16_t { kAlignRight = 1, kAlignCentre = 2 };  // anything else: left

    // Only the low 16 bits count, signed; 0 or less hides the field.
    int32_t width = 0;
    YStr text;
    uint16_t flags = kKindText << kKindShift;
    // A gauge's percentage in the low 8 bits.
    uint16_t value = 0;

    int32_t Width() const { return static_cast<int16_t>(width & 0xFFFF); }
    uint16_t Page() const { return flags & kPageMask; }
    uint16_t Kind() const { return static_cast<uint16_t>((flags & kKindMask) >> kKindShift); }
    uint16_t Alignment() const { return static_cast<uint16_t>(flags >> kAlignShift); }
    bool Stretches() const { return (flags & kStretch) != 0; }
};

class YStatusBar : public YWidget {
public:
    // Style bits: the grips.
    enum : uint16_t { kLeftGrip = 0x1, kRightGrip = 0x2 };
    // Message modes.
    enum : uint8_t { kMessagePlain = 1, kMessageProgress = '!' };
    // Grips being dragged.
    enum : uint8_t { kDragNone = 0, kDragLeft = 1, kDragRight = 2 };
    static constexpr int32_t kGripWidth = 12;
    static constexpr int32_t kNoGripWidth = 2;
    static constexpr int32_t kMaxFields = 255;
    static constexpr uint16_t kPageCount = 16;  // page 0 is the message line

    YStatusBar();
    ~YStatusBar() override;

    // n empty fields (at most kMaxFields) and the grips of the style.
    void SetFieldCount(int32_t n, uint16_t style);
    // Field index (from 1) shows the text on the page; its stretch and alignment stay. An
    // index outside the fields changes nothing: false.
    bool SetField(int32_t index, int32_t width, const YStr& text, uint16_t page);
    bool SetField(int32_t index, int32_t width, const char* text, uint16_t page)
    {
        return SetField(index, width, YStr(text ? text : ""), page);
    }
    // Alignment 1 right, 2 centred, anything else left; the last field may stretch to the
    // grip. False for an index outside the fields.
    bool SetFieldLayout(int32_t index, uint16_t alignment, bool stretch);
    // The field shows a gauge of the percentage (clamped to 0..100) instead of its text.
    bool SetFieldGauge(int32_t index, int32_t percent);
    // Page 0 shows the message line; pages above 15 change nothing.
    void SelectPage(uint16_t page);
    void ShowMessage(const YStr& text);
    // The gauge is drawn clamped to 0..100; the text shows the value as given.
    void ShowProgress(const YStr& text, int32_t percent);

    int32_t GetFieldCount() const { return static_cast<int32_t>(items_.size()); }
    // Null outside 1..count.
    const YStatusBarItem* GetField(int32_t index) const;
    uint16_t GetPage() const { return page_; }
    uint8_t GetMessageMode() const { return messageMode_; }
    const YStr& GetMessage() const { return message_; }
    int32_t GetProgress() const { return percent_; }
    uint16_t GetStyle() const { return style_; }
    uint8_t GetDragMode() const { return dragMode_; }

    // Draws the bar as it looks now, in client coordinates.
    void Draw(YDC* dc);

    void Redraw() override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnButtonDown(YMouseEvent event) override;
    using YWin2::OnMouseMove;
    void OnMouseMove(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnCaptureChanged() override;

private:
    // Which grip the point (client coordinates) is over.
    uint8_t GripAt(int32_t x, int32_t y) const;
    YPoint ScreenPoint(const YMouseEvent& event) const;
    void DrawBox(YDC* dc, const YRect& box);
    void DrawGauge(YDC* dc, const YRect& box, int32_t percent);
    void DrawLabel(YDC* dc, const YRect& box, const YStr& text, uint32_t flags);

    std::vector<YStatusBarItem> items_;
    uint16_t page_ = 1;
    uint8_t messageMode_ = kMessagePlain;
    uint8_t dragMode_ = kDragNone;
    uint16_t style_ = kLeftGrip | kRightGrip;
    YStr message_;
    int32_t percent_ = 0;
    YPoint dragStart_;
    YRect parentStart_;
    int32_t leftGrip_ = kGripWidth;
    int32_t rightGrip_ = kGripWidth;
    HCURSOR leftCursor_ = nullptr;   // shared system cursors
    HCURSOR rightCursor_ = nullptr;
};
