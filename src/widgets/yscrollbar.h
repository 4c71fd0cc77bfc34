// YScrollBar: the library's own scroll bar. It keeps an integer range whose ends may be
// given in either order, a visible page and a position; it lays out up to three pairs of
// buttons and a track with a proportional thumb (yscrollbarlayout.h), paints off-screen,
// scrolls by mouse, wheel, keys and timed auto-repeat, shows per-part help texts and the
// current value in the help popup, and reports every change to its owner with WM_COMMAND.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ystr.h"
#include "base/yutil.h"
#include "widgets/yscrollbarlayout.h"
#include "widgets/ywidget.h"

// What a scroll bar reports to its owner.
enum : uint16_t {
    kYwSbChanged = 2,        // follows every report of a moved position
    kYwSbLineBack = 401,
    kYwSbLineForward = 402,
    kYwSbPageBack = 403,
    kYwSbPageForward = 404,
    kYwSbTracked = 405,      // the thumb was let go, or the bar jumped there
    kYwSbToStart = 406,
    kYwSbToEnd = 407,
    kYwSbDraggedBack = 408,  // while the thumb is dragged
    kYwSbDraggedForward = 409,
    kYwSbAtStart = 410,      // asked to move, but already at the start ...
    kYwSbAtEnd = 411,        // ... or elsewhere without moving
    kYwSbPressed = 420,      // any button pressed on the bar
};

class YScrollBar : public YWidget {
public:
    // Redraw bits of the parts, in part order.
    static constexpr uint16_t kPartBits[kYwSbPartCount] = {0x1, 0x2, 0x4, 0x10, 0x20, 0x40, 0x400, 0x800, 0x100};
    static constexpr uint16_t kRedrawPosition = 0xD00;  // thumb and both track parts
    static constexpr uint16_t kRedrawAll = 0xFFFF;
    static constexpr uint32_t kRepeatPeriod = 100;  // ms

    YScrollBar();
    ~YScrollBar() override;

    // Orientation 1 horizontal, 0 vertical; the button flags of yscrollbarlayout.h; the
    // range becomes start .. start + 49 with a page of 10, the position start.
    void Setup(int32_t orientation, uint16_t buttonFlags, int32_t start);

    // The ends in either order; the page is cut to the range. With autoSteps the steps
    // follow the range's size. The second form keeps the page and the steps.
    void SetRange(int32_t first, int32_t second, int32_t page, bool autoSteps);
    void SetRange(int32_t first, int32_t second);
    // Clamps into the positions; answers whether the position changed. With notify a change
    // reports (405, 2) and no change 410 at the start, 411 elsewhere.
    bool SetPos(int32_t position, bool notify);
    bool ScrollBy(int32_t delta, bool notify) { return SetPos(pos_.value + delta, notify); }

    // The steps of the parts; each moves and then, with notify, reports its part's code.
    void LineBack(bool notify);
    void PageBack(bool notify);
    void ToStart(bool notify);
    void LineForward(bool notify);
    void PageForward(bool notify);
    void ToEnd(bool notify);

    int32_t GetPos() const { return pos_.value; }
    int32_t GetPrevPos() const { return previousPos_; }
    // Values below 1 are ignored; larger ones than the 16-bit steps hold are clamped.
    void SetLineStep(int32_t step);
    void SetPageStep(int32_t step);
    int32_t GetLineStep() const { return lineStep_; }
    int32_t GetPageStep() const { return pageStep_; }
    int32_t GetMinimum() const { return minimum_; }
    int32_t GetMaximum() const { return maximum_; }
    int32_t GetPage() const { return page_; }
    // The positions: minimum .. maximum - page + 1.
    int32_t GetPosHigh() const { return pos_.high; }
    bool IsHorizontal() const { return horizontal_; }
    // True when the page shows the whole range: nothing to scroll.
    bool PageCoversRange() const;

    // The position as a value between the ends in the order they were given: the first end
    // at the start.
    virtual int32_t GetValue() const;
    bool SetValue(int32_t value, int32_t notify) override;

    // Help texts per part: "PREVLINE=Up;NEXTLINE=Down" (names in any case).
    void SetHelpText(const YStr& text) override;
    using YWidget::SetHelpText;
    // The part's help text; empty when none is set.
    YStr GetPartText(int32_t part) const;
    // The value popup shows GetValue() * scale through the format ("%f" after Setup).
    void SetValueFormat(const char* format) { valueFormat_.PutCStr(format, false); }
    void SetValueScale(double scale) { valueScale_ = scale; }

    const YScrollBarLayout& GetLayout() const { return layout_; }
    // The part at a point of the client area; -1 none.
    int32_t HitTest(const YPoint& point) const;
    int32_t GetHotPart() const { return hotPart_; }
    int32_t GetPausedPart() const { return pausedPart_; }
    bool IsHeld() const { return text_.IsPressed(); }

    // ---- Window functions ----

    void OnCreated(bool* cancel) override;
    void OnSize(int32_t sizeState) override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnButtonDown(YMouseEvent event) override;
    void OnMouseMove(YMouseEvent event) override;
    void OnMouseWheel(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnCaptureChanged() override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnSetFocus() override { RedrawParts(kPartBits[kYwSbThumb]); }
    void OnKillFocus() override { RedrawParts(kPartBits[kYwSbThumb]); }
    void OnTimer(uint16_t id) override;
    // A bar has no children to listen to.
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override
    {
        (void)id;
        (void)code;
        (void)extra;
    }
    void OnHide() override;
    void OnDisable() override;

    // Draws the whole bar into dc (client coordinates).
    void Draw(YDC* dc);

private:
    // Part codes: what each part reports when it moved the position.
    static const uint16_t kPartCodes[kYwSbPartCount];

    void Layout();
    // Paints the parts of the mask (now: the whole bar) off-screen and copies them.
    void RedrawParts(uint16_t mask);
    // The part's code and then 2, when the position moved since the last change.
    void NotifyPart(int32_t part);
    // Hit test that also marks the part for the next redraw; the coordinate along the bar
    // goes to *along.
    int32_t HitTestAlong(const YMouseEvent& event, int32_t* along);
    // One step of the held part (the timer's work).
    void StepHeldPart();
    void ShowValuePopup();
    void ShowPartHelp(int32_t along);
    // Ends a press: the timer, the pressed look, the capture; reports the move.
    void EndPress();
    void LetGoOfCapture();
    // False: the report ended the bar (its dialog deleted it).
    bool Notify(uint16_t code) { return NotifyOwner(code); }

    int32_t buttonLength_ = 16;
    bool horizontal_ = false;
    uint16_t buttonFlags_ = kYwSbLineButtons | 0x10;
    YRange pos_;  // low .. high: the positions; value: the position
    int32_t previousPos_ = 0;
    int32_t minimum_ = 0;
    int32_t maximum_ = 0;
    int32_t page_ = 10;
    int16_t lineStep_ = 1;
    int16_t pageStep_ = 5;
    int32_t hotPart_ = -1;
    int32_t pausedPart_ = -1;
    uint16_t redrawMask_ = 0;
    int32_t grabOffset_ = 0;
    int32_t pageTarget_ = 0;
    int32_t popupAnchor_ = 0;
    YScrollBarLayout layout_;
    YWindowTimer timer_;
    int32_t repeatCounter_ = 0;
    bool stepping_ = false;  // a held part's step is under way (its report may pump messages)
    int32_t firstEnd_ = 0;
    int32_t secondEnd_ = 0;
    std::unique_ptr<YStr[]> partTexts_;  // kYwSbPartCount texts once any is set
    YStr valueFormat_;
    double valueScale_ = 1.0;
    bool painting_ = false;
};
