// YFrame: the scrolling child window that lists, editors and the drawing canvas are built
// on. It holds a scroll area in content units, an x and a y zoom, a unit size and extra
// margins; from them and its client size it decides which of its two scroll bars are
// needed, lays them out with a resize box in the corner between them, turns their reports
// into scrolling, and answers which part of the content is visible. It paints nothing
// itself: subclasses paint the content and read the view through the functions below.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ygeometry.h"
#include "widgets/yresizebox.h"
#include "widgets/yscrollbar.h"
#include "widgets/ywidget.h"

class YFrame : public YWidget {
public:
    // Frame flags.
    enum : uint16_t {
        kRepaintWhileDragging = 0x01,  // the thumb's moves (408/409) scroll the view too
        kRelayoutOnResize = 0x02,
        kVBarShown = 0x04,
        kHBarShown = 0x08,
        kCornerShown = 0x10,
        kBarsHidden = 0x20,
        kAlwaysCreateBars = 0x40,
    };
    // Bar flags of SetScrollArea: show a bar even when the content fits.
    enum : uint16_t { kForceHBar = 0x1, kForceVBar = 0x2 };
    static constexpr uint16_t kHBarId = 21011;
    static constexpr uint16_t kVBarId = 21012;
    static constexpr int32_t kBarWidth = 15;
    static constexpr uint16_t kDefaultFrameStyle = 6;

    YFrame();
    ~YFrame() override;

    // ---- The scroll area ----

    // Content of width x height units shown at the zooms (below 1.0: 1.0) in the display
    // rectangle (all zero: the client area), less the frame's margins. Decides the bars,
    // places them, sets their ranges and steps, then calls OnAfterLayout.
    virtual void SetScrollArea(int32_t width, int32_t height, double xZoom, double yZoom, uint16_t barFlags,
                               const YRect& display);
    // The content's extent in units (its corners are the scroll ranges), then SetScrollArea.
    virtual void SetScrollAreaRect(const YRect& area, double xZoom, double yZoom, uint16_t barFlags,
                                   const YRect& display);
    // An area from (0, 0).
    virtual void SetScrollAreaZoomXY(int32_t width, int32_t height, double xZoom, double yZoom, uint16_t barFlags,
                                     const YRect& display);
    virtual void SetScrollAreaZoom(int32_t width, int32_t height, double zoom, uint16_t barFlags,
                                   const YRect& display);

    // ---- The view ----

    // The bars' positions in content units (times the unit size); 0 without a bar.
    virtual YPoint GetScrollPos();
    // The visible area in content units and in pixels.
    virtual YSize GetViewSize();
    virtual YSize GetContentSize();
    // The visible part of the content, in content units.
    virtual YRect GetViewRect();
    // From (0, 0), the visible area in pixels.
    virtual YRect GetContentRect();
    // Where the content is shown: the display rectangle as last laid out, and less a bar's
    // width at the right and the bottom.
    virtual YRect GetFrameRect();
    virtual YRect GetFrameRectInner();
    // The display rectangle computed again from the client (or requested) rectangle.
    virtual YRect GetDisplayRect();
    // At the end of every layout.
    virtual void OnAfterLayout() {}
    // A bar moved the view, before the frame is painted again.
    virtual void OnScrolled() {}

    // ---- Bars ----

    void ShowScrollBars(bool show);
    // Moves a bar; a negative position counts back from the bar's maximum (-1: the end).
    void ScrollToX(int32_t position, bool notify);
    void ScrollToY(int32_t position, bool notify);
    void ScrollHome(bool notify);

    // ---- Settings ----

    void SetUnitSize(int32_t unit) { unit_ = unit < 1 ? 1 : unit; }
    int32_t GetUnitSize() const { return unit_; }
    void SetExtraMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The window the corner box resizes (null: the box is inert).
    void SetCornerTarget(YWin* target) { cornerTarget_ = target; }
    void SetFrameFlags(uint16_t flags) { frameFlags_ = flags; }
    uint16_t GetFrameFlags() const { return frameFlags_; }
    double GetXZoom() const { return xZoom_; }
    double GetYZoom() const { return yZoom_; }
    const YRect& GetScrollAreaRect() const { return area_; }
    YScrollBar* GetHBar() const { return hBar_.get(); }
    YScrollBar* GetVBar() const { return vBar_.get(); }
    YResizeBox* GetCornerBox() const { return corner_.get(); }

    // ---- Window functions ----

    void OnPreCreate() override;
    // Lays out the bars that a scroll area set before the window existed asked for.
    void OnCreated(bool* cancel) override;
    void OnSize(int32_t sizeState) override;
    void OnMouseWheel(YMouseEvent event) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnSetFocus() override {}
    void OnKillFocus() override {}
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

private:
    // Makes a bar once; null when it could not be made.
    YScrollBar* EnsureBar(std::unique_ptr<YScrollBar>& bar, bool horizontal);
    // The display rectangle: the requested one or the client area, less the margins.
    YRect ComputeDisplayRect(int32_t* ml, int32_t* mt, int32_t* mr, int32_t* mb) const;
    void SetBarRange(YScrollBar* bar, bool needed, int32_t first, int32_t second, int32_t page, int32_t span,
                     uint16_t shownBit);

    std::unique_ptr<YScrollBar> hBar_;
    std::unique_ptr<YScrollBar> vBar_;
    std::unique_ptr<YResizeBox> corner_;
    YWin* cornerTarget_ = nullptr;  // borrowed
    int32_t extraLeft_ = 0;
    int32_t extraTop_ = 0;
    int32_t extraRight_ = 0;
    int32_t extraBottom_ = 0;
    double xZoom_ = 1.0;
    double yZoom_ = 1.0;
    int32_t unit_ = 1;
    YSize viewPixels_;
    YSize viewUnits_;
    uint16_t frameFlags_ = kRelayoutOnResize;
    int32_t contentWidth_ = 0;
    int32_t contentHeight_ = 0;
    YRect displayRect_;
    YRect area_;
    YRect requested_;  // all zero: the client area
    uint16_t barFlags_ = 0;        // of the last SetScrollArea
    bool layoutDeferred_ = false;  // bars were wanted before the window existed
};
