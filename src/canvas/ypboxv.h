// YPBoxV: the canvas with a layer of vector lines over the raster box. The lines are shapes
// of a YShapeSet, drawn into the view buffer after the content (DrawShapes), with handles
// round the selected ones. The chart view derives from it: the chart loader fills the set
// through GetShapeSet and every paint draws the chart's back stitches, cut lines and special
// stitches. Editing views built on the box also draw, pick, move, resize, group, delete,
// copy and paste lines (ypboxvtools.cpp), with undo beside the image's (ypboxvclip.cpp).
//
// Units (docs/line-units.md): a shape coordinate times the canvas's shape scale times the
// line scale is an image pixel; an image pixel lands on the view buffer by the canvas's
// pixel rule (YwZoomEdge), so a line on a cell edge lies on the pixel where the grid draws
// that edge, at every zoom and in every partial repaint. Drawing, hit tests, handles and
// paste all go through the conversions below.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/ygeometry.h"
#include "canvas/ypbox.h"
#include "canvas/yshape.h"

class YVarItem;

// One selection handle: a small square (or frame, or circle) in window pixels standing for
// a corner or an edge of a box in shape units, or for a point of a line.
struct YShape_Sels {
    // Handle numbers of a box.
    enum : uint16_t {
        kTopLeft = 1,
        kBottomRight = 2,
        kTopRight = 3,
        kBottomLeft = 4,
        kTopMiddle = 5,
        kBottomMiddle = 6,
        kLeftMiddle = 7,
        kRightMiddle = 8,
    };
    // Styles.
    enum : uint16_t { kSquare = 0, kFilledSquare = 1, kDottedFrame = 2, kCircle = 3 };

    int32_t anchorX = 0;  // the corner of the box in shape units that the handle moves
    int32_t anchorY = 0;
    YRect rect;           // window pixels, edges inside
    int32_t tag = 0;      // the caller's value: the 1-based line index, -1 for the band
    uint16_t number = 0;  // a box handle number, or the 1-based point index
    uint16_t style = kSquare;
};

class YPBoxV : public YPBox {
public:
    // Line tool state bits.
    enum : uint16_t {
        kLineEditing = 0x0001,     // canvas mode 500: selection, keys and clipboard act on lines
        kOverHandle = 0x0002,
        kLineDragging = 0x0004,
        kOverSelection = 0x0008,
        kDragKindMask = 0x00E0,    // 0x00A0 move, 0x0080 with kDuplicatePending duplicate
        kDragMoved = 0x0100,
        kDuplicatePending = 0x0200,
        kPointHandles = 0x0800,
        kRubberBand = 0x4000,
    };
    // Canvas modes of the line tools.
    enum : int32_t { kModeLineEdit = 500, kModeLineDraw = 510 };
    // Notifications to the owner.
    enum : uint16_t { kNotifyLinesSelected = 405, kNotifyLinesReleased = 406 };
    // A handle reaches this many pixels each way from its centre (7 x 7 in all).
    static constexpr int32_t kHandleHalf = 3;
    // The selection band stands this far outside the selected lines' box.
    static constexpr int32_t kBandMargin = 12;

    YPBoxV();
    ~YPBoxV() override;

    // ---- Slots the box introduces ----

    // Mode 2: the hover and pick state of line editing settles; mode 510: the line being
    // drawn is given up.
    virtual void ResetLineTool(int32_t mode);
    // Without a layer table: false, nothing sent.
    virtual bool SelectShapeLayer(int32_t id, bool notify);
    virtual void RedrawLines();
    virtual void RedrawLinesRect(const YRect& rect);
    // 0 without a layer table.
    virtual int32_t GetShapeLayerId();
    // Empties the edited set; the handles and the work shape are forgotten first, so that no
    // paint reaches a freed line. The value is not used.
    virtual void ClearShapes(int32_t value);
    virtual void ClearAllShapes() { ClearShapes(0); }
    // Notes that the lines' snapshot is now the edited set; the copy is made when something
    // first needs it (EnsureShapeSnapshot), so lines that are never edited are held once.
    virtual void TakeShapeSnapshot();
    // Line undo (ypboxvclip.cpp): records of the lines beside the image records on the
    // canvas's two histories, so that one undo or redo walks both. They record only while
    // undo is on.
    virtual void RecordSnapshotBefore();
    virtual void RecordShapesBefore();
    // The lines from the start-th on (kind 1: appended lines) go on the redo history.
    virtual void RecordShapesAfter(int32_t start, int32_t kind);
    virtual bool StepShapeHistory(bool redo);
    virtual bool ApplyShapeRecord(YVarItem* record);
    virtual void MarkShapesChanged(bool link);
    virtual void RecordShapesChange();
    // The line tools (ypboxvtools.cpp).
    virtual void FinishLine();
    virtual void GroupSelectedLines();
    virtual void UngroupSelectedLines();
    // In line editing: two or more selected lines become a group; a group is dissolved.
    virtual void GroupCommand();
    virtual void UngroupCommand();
    // Every line of the colour takes the line style, dash mask (or pattern) and period.
    virtual void SetLineStyleByColour(COLORREF colour, uint32_t lineStyle, uint32_t dashMask, int16_t dashPeriod);
    // The element template of the kind (0 to 5) and variant; other kinds leave the list.
    virtual void ElementPoints(YShapePoints& points, int32_t kind, int32_t variant);

    // ---- Canvas slots ----

    bool CreateImage(int32_t width, int32_t height, int32_t bits) override;
    // Without an image: the nominal size.
    void GetImageSize(YSize& size) override;
    void DrawShapes(YDC* dc, const YRect& dst, const YRect& src) override;
    void OnSelectionCancelled() override;
    void NotifySelectionState(bool made) override;
    void OnScrolled() override;
    void OnAfterLayout() override;
    // The line snapshot follows, so that the first recorded line change starts from the
    // lines as they are.
    void ResetUndo() override;
    // The line tools: modes 500 (editing, the canvas's mode 2 with line editing on) and 510
    // (drawing); every other mode is the raster box's.
    void SetMode(int32_t mode, int32_t value) override;
    void UpdateStatus(YStr& text) override;
    void ToolPress(int32_t mode, const YMouseEvent& event) override;
    void ToolRelease(int32_t mode, const YMouseEvent& event) override;
    void ToolDrag(int32_t mode, const YMouseEvent& event) override;
    void ToolHover(int32_t mode, const YMouseEvent& event) override;
    void OnSelectionMade() override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    // Filling the image also removes the lines, and a crop moves them by dx, dy image
    // pixels, each in one undo step with the image.
    bool FillImageRecorded(uint32_t value0, uint32_t value1, uint32_t value2, bool redraw) override;
    bool CropRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dx, int32_t dy) override;
    // False while undo is off or when there was nothing to undo (redo).
    bool Undo() override;
    bool Redo() override;
    // In line editing the selected lines travel as a stored shape set; otherwise the image.
    bool Copy(bool notify) override;
    bool Cut(bool notify) override;
    // A line block becomes selected lines at the view's top-left; any other block goes to
    // the image paste.
    bool Paste() override;

    // ---- The lines ----

    // The set being edited: the current layer's when a layer table holds one, else the
    // box's own. Empty or replace it through ClearShapes while lines may be selected.
    YShapeSet* GetShapeSet();
    // No line selected, no handles, no work shape (it is not deleted); the owner hears that
    // the selection ended when there was one.
    void ClearLineSelection();
    // The handles and the selection box again from the selected lines.
    void RebuildSelectionMarks();

    // ---- The line tools (ypboxvtools.cpp) ----

    // Mode 500 or 510 (or any other, handed to the raster box); clear: the line selection
    // ends first.
    void EnterMode(int32_t mode, int32_t value, bool clear);
    // Picks the nearest line within the tolerance at a window point: it toggles (additive
    // keeps the others). A miss with clearOnMiss ends the selection. True when one was hit.
    bool SelectLines(int32_t x, int32_t y, bool additive, bool clearOnMiss);
    // Selects the lines whose image box lies inside the image rectangle.
    bool SelectLinesInRect(const YRect& rect);
    void DeleteSelectedLines();
    void DuplicateSelectedLines();
    // The point handles of the first selected line when it is a free-form one.
    void BuildPointHandles();
    // The first handle containing the window point: its tag (0 none), number and style.
    int32_t HitHandle(int32_t x, int32_t y, uint16_t* number = nullptr, uint16_t* style = nullptr) const;
    // Scales the selected lines from their saved placements: the old image box becomes the
    // new one, about the anchor the handle leaves in place.
    void ResizeSelectedLines(const YRect& oldBox, const YRect& newBox, int32_t handle);
    int32_t GetCurrentLine() const { return currentLine_; }
    int32_t GetCurrentHandle() const { return currentHandle_; }
    const YPointF& GetCursorShape() const { return cursorShape_; }
    // New lines copy their style from it.
    YShape& GetStyleTemplate() { return styleTemplate_; }

    // ---- Units ----

    // Image pixels per shape unit before the canvas's shape scale (1.0 unless a view keeps
    // its lines in other units).
    void SetLineScale(double scale) { lineScale_ = scale; }
    double GetLineScale() const { return lineScale_; }
    // Image pixels per shape unit: the canvas's shape scale times the line scale.
    double ShapeUnit() const;
    // Shape units to window (view buffer) pixels, by the canvas's pixel rule.
    YPoint ShapeToWindow(double x, double y) const;
    // The placement's origin and far corner in window pixels (not sorted).
    YRect ShapeRectToWindow(const YXform& placement) const;
    // Window pixels to shape units (the inverse of ShapeToWindow, not truncated).
    YPointF WindowToShape(int32_t x, int32_t y) const;
    // The image pixels under the window rectangle's edges.
    YRect WindowRectToImage(const YRect& rect) const;
    // Where the image rectangle's edges start in the window.
    YRect ImageRectToWindow(const YRect& rect) const;
    // A box in shape units (x, y, width, height) in image pixels, truncated.
    YRect ShapeRectToImage(double x, double y, double w, double h) const;
    // An image rectangle as a placement in shape units.
    YXform ImageRectToPlacement(const YRect& rect) const;
    // The hit-test mapping that matches the drawing: a press on a drawn line finds it.
    YShapeHitMapping GetHitMapping() const;

    // ---- Handles ----

    static void AddPointHandle(std::vector<YShape_Sels>& list, int32_t x, int32_t y, int32_t anchorX, int32_t anchorY,
                               int32_t tag, uint16_t number);
    // Handles 1 and 2 (and unless cornersOnly 3 to 8) of the window box l, t, r, b standing
    // for the shape box x1, y1, x2, y2. With inset 1 each handle lies inside the box against
    // what it marks; otherwise it is centred on it.
    static void AddBoxHandles(std::vector<YShape_Sels>& list, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1,
                              int32_t y1, int32_t x2, int32_t y2, int32_t inset, bool cornersOnly, int32_t tag,
                              uint16_t style);

    // ---- State ----

    const std::vector<YShape_Sels>& GetHandles() const { return handles_; }
    YShape* GetWorkShape() const { return workShape_; }
    uint16_t GetLineState() const { return lineState_; }
    int32_t GetSelectedCount() const { return selectedCount_; }
    const YRect& GetSelectionBand(int i) const { return band_[i < 0 || i > 2 ? 0 : i]; }
    const YRect& GetSelectionBox() const { return selectionBox_; }
    const YRectF& GetSelectionBoxShape() const { return selectionBoxShape_; }
    // Reported while the canvas has no image.
    void SetNominalSize(int32_t width, int32_t height) { nominal_ = YSize(width, height); }
    // The mapping of the last drawing; the owner sets its thread look (kYwViewThreadLook).
    YViewMapping& GetViewMapping() { return mapping_; }
    void SetThreadLook(bool on);
    int32_t GetNewLineType() const { return newLineType_; }
    void SetNewLineType(int32_t type) { newLineType_ = type; }
    void SetElement(int32_t kind, int32_t variant)
    {
        elementKind_ = kind;
        elementVariant_ = variant;
    }
    const YShapeSet& GetSnapshot()
    {
        EnsureShapeSnapshot();
        return snapshot_;
    }

protected:
    // Copies the edited set into the snapshot when TakeShapeSnapshot left the copy due.
    void EnsureShapeSnapshot();
    void SetLineState(uint16_t bit, bool on)
    {
        lineState_ = static_cast<uint16_t>(on ? lineState_ | bit : lineState_ & ~bit);
    }
    // Forgets the work shape; the line the draw tool was making is deleted.
    void ForgetWorkShape();
    // The handles and the work shape before the set they may point into changes.
    void ForgetSelectionMarks();
    // The widest pen any line of the sets drawn may use, in pixels.
    int32_t WidestPen() const;

    // The line tools' steps.
    void DrawPress(const YMouseEvent& event);
    void DrawDrag(const YMouseEvent& event);
    void DrawRelease(const YMouseEvent& event);
    void EditPress(const YMouseEvent& event);
    void EditDrag(const YMouseEvent& event);
    void EditRelease(const YMouseEvent& event);
    void EditHover(const YMouseEvent& event);
    void BeginLineDrag(const YMouseEvent& event);
    void EndLineDrag();
    void BeginHandleDrag(const YMouseEvent& event);
    void EndHandleDrag();
    // The selection rectangle's second corner against the last drag point: true when it
    // moved since (the first step of a drag starts from where the drag began).
    bool StepDragPoint(YPoint* step);
    void MoveSelectedLines(int32_t dx, int32_t dy);
    // Within 8 pixels of a selected line or of the selection marker.
    bool NearSelection(int32_t x, int32_t y) const;
    // A floating area of the canvas goes into the image before the lines change.
    void DropFloating();
    // The undo history's or the redo history's record applied, by its kind.
    void ApplyAnyRecord(YVarItem* record);

    bool cropping_ = false;  // a crop re-makes the image: the lines stay, moved
    YPoint dragPress_;   // the image point where a move began
    YRect dragFrame_;    // the selection rectangle as the move or handle drag began

    uint16_t lineState_ = 0;
    double lineScale_ = 1.0;
    int32_t selectedCount_ = 0;
    int32_t currentLine_ = 0;    // 1-based index of the line the tool works on
    int32_t currentHandle_ = 0;  // the pressed handle's number
    // The selection band (the selected lines' window box grown by kBandMargin) and its two
    // working copies: the drag-start frame of a move and the move's frame (the hover area).
    YRect band_[3];
    YRect selectionBox_;        // image pixels
    YRectF selectionBoxShape_;  // shape units
    int32_t newLineType_ = YShape::kLine;
    int32_t elementKind_ = 0;
    int32_t elementVariant_ = 0;
    HCURSOR crossCursor_ = nullptr;   // shared cursors: never destroyed
    HCURSOR moveCursor_ = nullptr;
    HCURSOR pencilCursor_ = nullptr;
    YSize nominal_;
    YShapeSet shapes_;
    YShape marker_;         // the selection box as a marker shape, drawn as a focus frame
    YShape styleTemplate_;  // new lines copy their style from it
    YShapeSet snapshot_;
    bool shapeSnapshotDue_ = false;  // the snapshot is the edited set as it stands: not yet copied
    YShapeSet snapshot2_;
    std::vector<YShape_Sels> handles_;
    YShape* workShape_ = nullptr;     // the marker, a line of the set (borrowed) or newLine_
    std::unique_ptr<YShape> newLine_;  // the line the draw tool is making
    YRect savedBox_;
    YPoint lastDrag_;
    YPointF cursorShape_;  // the pointer in shape units, for the status text
    YViewMapping mapping_;
};
