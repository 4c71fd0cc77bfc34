// YPBox: the layered raster box, the canvas that paints on its image with pixel tools and can
// carry a table of layers. It adds the dragged-rectangle tracking the figure tools share, the
// brush and eraser shapes, the layer lookup and the edit-image choice, and the selection
// outline drawn as moving dashes over a floating image. The vector-line box and through it
// the chart view derive from it; they never enter a tool mode, so there the box contributes
// its construction, layer lookup, drawing slots and edit-image choice.
//
// The outline's timer runs only while an outline is shown: a box that shows none (the chart
// view, always) has no timer at all.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/ydbase.h"

class YShapeSet;

// A brush's figure over its rectangle: 1 a filled ellipse, 2 and 3 the diagonals, 4 the
// middle row, 5 the middle column, any other code the filled rectangle.
void YwStampBrush(YDIB& dib, int32_t shape, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value,
                  int32_t cell);
// Stamps the brush (extents left, up, right, down in cells) along the segment, at each of its
// points snapped down to the cell grid; a segment of one point stamps once, unsnapped.
void YwStrokeBrush(YDIB& dib, int32_t shape, const int32_t extents[4], int32_t cell, int32_t fromX, int32_t fromY,
                   int32_t toX, int32_t toY, uint32_t value);

// One layer: found by its id; its pixels belong to the layer where its 8-bit mask is not 0.
class YPBox_Layer {
public:
    enum : uint16_t { kVisible = 0x1 };

    YPBox_Layer();
    ~YPBox_Layer();
    YPBox_Layer(const YPBox_Layer&) = delete;
    YPBox_Layer& operator=(const YPBox_Layer&) = delete;

    int32_t id = 0;
    uint16_t flags = kVisible;
    YADIB image;                         // the content the raster tools edit
    YDIB mask;                           // 8 bits, the image's size
    std::unique_ptr<YShapeSet> shapes;   // the content a line layer edits; may be null
};

// The layers of a box in drawing order, with a current one. Nothing in the viewer makes one;
// every box works without.
class YPBoxLayerTable {
public:
    YPBoxLayerTable();
    virtual ~YPBoxLayerTable();
    YPBoxLayerTable(const YPBoxLayerTable&) = delete;
    YPBoxLayerTable& operator=(const YPBoxLayerTable&) = delete;

    // The current layer's id; 0 without one.
    virtual int32_t GetCurrentId() const { return current_ ? current_->id : 0; }
    // Makes the layer with the id current; false (the current one kept) when none has it.
    bool Select(int32_t id);
    // Appends a layer the table then owns; the first one added becomes current.
    YPBox_Layer* Add(std::unique_ptr<YPBox_Layer> layer);
    int32_t Count() const { return static_cast<int32_t>(layers_.size()); }
    // 0-based; null outside.
    YPBox_Layer* GetAt(int32_t index) const;
    YPBox_Layer* GetCurrent() const { return current_; }
    int32_t GetCurrentIndex() const { return currentIndex_; }
    // The current layer's image (null without pixels) and shape set.
    YADIB* GetCurrentImage() const;
    YShapeSet* GetCurrentShapes() const;

private:
    std::vector<std::unique_ptr<YPBox_Layer>> layers_;
    YPBox_Layer* current_ = nullptr;  // borrowed from layers_
    int32_t currentIndex_ = -1;
};

class YPBox : public YDBase {
public:
    // Tool flags.
    enum : uint16_t {
        kToolPreview = 0x1,         // a tool's preview (or a floating edit) is shown
        kToolBrush = 0x2,           // a brush mode is active
        kToolLineConstraint = 0x4,  // Shift keeps a drag on an axis (the line tool)
        kToolConstraint2 = 0x8,
    };
    // Tool modes (the tools themselves come with the editing tools).
    enum : int32_t {
        kModePencil = 100,
        kModeBrush = 102,
        kModeEraser = 103,
        kModeLine = 121,
        kModeBoxFill = 122,
        kModeFrame = 123,
        kModeFloodFill = 124,
        kModeEllipseFill = 125,
        kModeEllipse = 126,
    };
    static constexpr uint32_t kOutlineTimerId = 999;
    static constexpr uint32_t kOutlineTimerInterval = 300;
    static constexpr int kCursorCount = 9;

    YPBox();
    ~YPBox() override;

    // ---- Slots the box introduces ----

    // Starts a drag at the pointer: start, end and their previous values all become the
    // pointer's image point, which also becomes the selection.
    virtual void BeginFloat(const YMouseEvent& event);
    // Follows the pointer (square or axis constraint when asked), repainting the old and new
    // rectangles when the drag changed.
    virtual void DrawFloat(bool constrain, const YMouseEvent& event);
    // The drag end from an image point: with constrain a square, or an axis for the line
    // tool; the selection becomes the sorted rectangle, snapped to cells.
    virtual void ConstrainDrag(int32_t x, int32_t y, bool constrain);
    virtual void TrackPointer(const YMouseEvent& event);
    // The brush (mode 102) or eraser rectangle at the last pointer position.
    virtual YRect GetBrushRect(int32_t mode);

    // ---- Canvas slots ----

    void OnCanvasInit() override;
    bool SelectLayer(int32_t id, bool notify) override;
    int32_t GetCurrentLayer() override;
    void OnImageChanged() override;
    void Reserved115(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawTop(YDC* dc, const YRect& dst, const YRect& src) override;
    void SetMode(int32_t mode, int32_t subMode) override;
    void LeaveMode(int32_t mode) override;
    // The tools of modes 100 to 126 (ypboxtools.cpp); other modes are the canvas's.
    void ToolPress(int32_t mode, const YMouseEvent& event) override;
    void ToolRelease(int32_t mode, const YMouseEvent& event) override;
    void ToolDrag(int32_t mode, const YMouseEvent& event) override;
    void ToolHover(int32_t mode, const YMouseEvent& event) override;
    // The live preview of the figure being dragged, or of the brush at the pointer.
    void DrawLayers(YDC* dc, const YRect& dst, const YRect& src) override;

    // ---- Window functions ----

    void OnSize(int32_t sizeState) override;
    void OnTimer(uint16_t id) override;
    void OnScrolled() override;
    void OnAfterLayout() override;

    // ---- The layers ----

    // The box owns the table; null removes it.
    void SetLayerTable(std::unique_ptr<YPBoxLayerTable> table);
    YPBoxLayerTable* GetLayerTable() const { return layers_.get(); }

    // ---- The floating image and its outline ----

    // The box owns the image, which lies over the canvas image at (0, 0). Its outline is
    // where its plane 1 is not 0, or the whole image without plane 1. Null forgets it (and
    // the outline).
    void SetFloatingImage(std::unique_ptr<YADIB> image);
    YADIB* GetFloatingImage() const { return floating_.get(); }
    // GetEditImage answers the floating image while on.
    void SetEditFloating(bool on) { editFloating_ = on; }
    bool IsEditFloating() const { return editFloating_; }
    // Shows or hides the moving outline of the floating image; the timer runs only while
    // it shows.
    void ShowOutline(bool on);
    bool IsOutlineShown() const { return outlineShown_ != 0; }
    // Draws the floating image's outline into the outline mask for the current view.
    void RefreshOutlineMask();
    const YDIB* GetOutlineMask() const { return outlineMask_.get(); }
    bool IsOutlineTimerRunning() const { return selectionTimer_.IsRunning(); }
    int32_t GetDashPhase() const { return dashPhase_; }
    void GetDashParameters(int32_t* a, int32_t* b) const
    {
        *a = dashParams_[0];
        *b = dashParams_[1];
    }

    // ---- Tool settings ----

    uint16_t GetToolFlags() const { return toolFlags_; }
    void SetToolFlags(uint16_t flags) { toolFlags_ = flags; }
    const YPoint& GetDragStart() const { return dragStart_; }
    const YPoint& GetDragEnd() const { return dragEnd_; }
    void SetBrush(int32_t shape, int32_t left, int32_t up, int32_t right, int32_t down);
    void SetEraser(int32_t shape, int32_t left, int32_t up, int32_t right, int32_t down);
    int32_t GetDragState() const { return dragState_; }
    // The tools' colours of the three planes; the background values are the canvas's.
    void SetForeground(uint32_t value0, uint32_t value1, uint32_t value2)
    {
        foreground_[0] = value0, foreground_[1] = value1, foreground_[2] = value2;
    }
    uint32_t GetForeground(int plane) const { return plane >= 0 && plane < 3 ? foreground_[plane] : 0; }
    // The line, frame and ellipse tools' dot pattern (a text of '0' and '1').
    void SetDotPattern(const char* text);

protected:
    YADIB* EditImage() override;
    // Starts the outline's timer while an outline is shown, stops it otherwise.
    void UpdateOutlineTimer();
    // The outline mask at the inner area's size; false without memory.
    bool EnsureOutlineMask();

    // The tools' steps (ypboxtools.cpp).
    // The values of the three planes: the foreground, or with background the background.
    void ToolValues(bool background, uint32_t values[3]) const;
    // Draws at the pointer (the pencil), joining the last point once it has moved.
    void PencilStep(const YMouseEvent& event, bool first);
    // One brush or eraser step from the last stroke point to the pointer.
    void BrushStep(int32_t mode, const YMouseEvent& event, bool first);
    // Draws the figure of a mode into a plane, offset by (-dx, -dy).
    void DrawFigure(YDIB& dib, int32_t mode, uint32_t value, int32_t dx, int32_t dy) const;
    // The image rectangle the figure being dragged covers.
    YRect FigureBounds(int32_t mode) const;
    // Records the change of the image since the last snapshot as one undo step.
    void RecordToolStep();

    YPoint dragStart_;
    YPoint dragEnd_;
    YPoint prevDragStart_;
    YPoint prevDragEnd_;
    uint16_t toolFlags_ = 0;
    HCURSOR cursors_[kCursorCount] = {};  // shared library cursors: never destroyed
    bool cursorsLoaded_ = false;
    int32_t brushShape_ = 0;
    int32_t brushExtents_[4] = {0, 0, 1, 1};  // left, up, right, down, in cells
    int32_t eraserShape_ = 0;
    int32_t eraserExtents_[4] = {0, 0, 1, 1};
    YPoint lastStroke_;
    uint32_t dotPattern_ = 15;
    uint32_t dotMask_ = 15;
    uint32_t foreground_[3] = {0, 0, 0};
    YRect toolArea_;        // what the stroke under way has changed, image pixels
    bool toolTouched_ = false;
    int32_t dragState_ = 0;
    std::unique_ptr<YPBoxLayerTable> layers_;
    std::unique_ptr<YDIB> outlineMask_;  // 1 bit, window pixels of the inner area
    std::unique_ptr<YADIB> floating_;
    YWindowTimer selectionTimer_;
    uint8_t outlineShown_ = 0;
    uint8_t editFloating_ = 0;
    int32_t dashPhase_ = 0;
    int32_t dashParams_[2] = {0, 0};
    YRect outlineRect_;
};
