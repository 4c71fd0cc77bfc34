// The owner-drawn push button YButton and the controls built on it: the check box, the
// radio button, the static text and the symbol button YDButton. They report to their
// owner with WM_COMMAND (control id, code):
//   11  the left button went down on the control (first, before focus and capture)
//   1   a click: released inside after a press, or Space released
//   111 after a click that leaves a check box or radio button checked (after 1)
//   51  a mouse button went down on a static; 52 a double click on it
// A radio group reports (its notify id, 2) when its current member changes.
#pragma once

#include <cstdint>

#include "gdi/ytextstyle.h"
#include "widgets/ywidget.h"

class YButton : public YWidget {
public:
    // Button style.
    enum : uint16_t {
        kDrawCaption = 0x01,
        kClickToggles = 0x02,
        kSpaceHeld = 0x04,
        kDefaultFrameFocused = 0x08,  // the default-button frame while focused
        kDefaultFrameAlways = 0x10,
        kBoldCaption = 0x20,
    };

    YButton();

    // ---- Button functions ----

    // The caption and alignment; the rectangle spans width to the right of the point (to
    // its left for right alignment), from the extent above the point to the extent below.
    virtual bool CreateAt(YWin0* parent, uint32_t id, YPoint point, int32_t width, const YStr& caption,
                          uint32_t alignment);
    // In a rectangle: the caption is centred in it (both extents become 0).
    virtual bool CreateInRect(YWin0* parent, uint32_t id, const YRect& rect);
    virtual void OnPress(int32_t x, int32_t y);
    // inside: the release counts as a click; notify: report it.
    virtual void OnRelease(int32_t x, int32_t y, bool inside, bool notify);
    // Reports a code to the owner; 111 first makes this the group's current member.
    // False: the report ended the button (its dialog deleted it).
    virtual bool Notify(uint16_t code);
    // Paints at once; point: where the pointer is, or null.
    using YWin1::Redraw;
    virtual void Redraw(const YPoint* point);
    virtual void Draw(YDC* dc, const YRect& rect, const YPoint* point);
    virtual void DrawLabel(YDC* dc, const YRect& rect, int32_t dx, int32_t dy);
    virtual void DrawText(YDC* dc, const YRect& rect, const YStr& text, YTextStyle& style, uint32_t alignment,
                          int32_t dx, int32_t dy);

    bool CreateAt(YWin0* parent, uint32_t id, YPoint point, int32_t width, const char* caption, uint32_t alignment)
    {
        return CreateAt(parent, id, point, width, YStr(caption), alignment);
    }
    // Stores the colour; a visible button is drawn again.
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return textColour_; }
    uint16_t GetButtonStyle() const { return style_; }
    void SetButtonStyle(uint16_t style) { style_ = style; }
    // The caption as drawn: the first '&' taken out and the character after it underlined
    // with style codes (exposed for the controls that draw captions of their own).
    static void BuildLabel(const YStr& caption, YStr& out);

    // ---- Window overrides ----

    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnButtonDown(YMouseEvent event) override;
    using YWin2::OnMouseMove;
    void OnMouseMove(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnKeyUp(YKeyEvent event, bool* handled) override;
    void OnSetFocus() override;
    void OnKillFocus() override;

protected:
    // A checked radio button of a group cannot be pressed off.
    bool IsLockedInGroup() const { return HasToggleLook() && text_.IsChecked() && group_ != nullptr; }

    uint16_t style_ = kDrawCaption | kClickToggles;
    COLORREF textColour_ = 0;
};

// The box of a check box and the ring of a radio button, at x in the rectangle.
void YwDrawCheckBoxMark(YDC* dc, YWidget* widget, const YRect& rect, int32_t x, int32_t size = 12);
void YwDrawRadioMark(YDC* dc, YWidget* widget, const YRect& rect, int32_t x, int32_t size = 13);

class YCheckBox : public YButton {
public:
    YCheckBox();
    void Draw(YDC* dc, const YRect& rect, const YPoint* point) override;
};

class YRadioButton : public YCheckBox {
public:
    YRadioButton();
    void Draw(YDC* dc, const YRect& rect, const YPoint* point) override;
};

// A text on the panel colour; its children's reports pass on to its owner.
class YStatic : public YButton {
public:
    YStatic();
    void OnButtonDown(YMouseEvent event) override;
    void OnDoubleClick(YMouseEvent event) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;
    void Draw(YDC* dc, const YRect& rect, const YPoint* point) override;
};

// A button with a drawn symbol: arrows (codes 0-3: tip left, right, up, down), the window
// controls (10 minimise bar, 11 maximise box, 12 close cross, 13 restore boxes, 14 filled
// square), and with bit 0x1000 a two-headed arrow pointing as codes 0-3 do.
class YDButton : public YButton {
public:
    enum : uint32_t { kOptionSwapWhenChecked = 0x1 };
    enum : uint16_t { kSymbolDoubleArrow = 0x1000 };

    void SetSymbol(uint16_t code, uint32_t option)
    {
        symbol_ = code;
        option_ = option;
    }
    uint16_t GetSymbol() const { return symbol_; }
    void SetSymbolSize(int32_t size) { symbolSize_ = size; }
    void Draw(YDC* dc, const YRect& rect, const YPoint* point) override;

private:
    uint16_t symbol_ = 2;
    uint32_t option_ = 0;
    int32_t symbolSize_ = 7;
};
