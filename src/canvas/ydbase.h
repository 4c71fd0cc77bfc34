// YDBase: the zoomable, scrollable image canvas every picture of the viewer is shown on (the
// chart view, the palette grids, the print preview's page). It is a scrolling frame that holds
// one multi-plane image, paints it at the frame's zoom into an off-screen view buffer through
// a fixed chain of virtual drawing steps that derived views fill, and copies the buffer to
// the window. Above the picture it can show a status strip and rulers. Input (modes, hand
// scrolling, picking, the rubber-band selection, the status text) is in ydbaseinput.cpp.
//
// Coordinates: image coordinates are pixels of the colour plane. The frame's unit size u
// groups pixels into cells (status texts, rulers and the grid count in units); its x and y
// zoom give window pixels per image pixel. The view buffer mirrors the window's inner area:
// buffer pixel (x, y) is inner-area pixel (x, y).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/ygeometry.h"
#include "base/ystr.h"
#include "base/yundo.h"
#include "canvas/yadib.h"
#include "gdi/ydib.h"
#include "gdi/ygdiobj.h"
#include "widgets/yautoscroller.h"
#include "widgets/yframe.h"
#include "widgets/ymenu.h"

class YDC;

// The one rule from image coordinates to buffer pixels. An image coordinate at offset d from
// the view's first visible pixel starts at buffer offset trunc(d x zoom) from the picture's
// corner, and image pixel d covers the offsets from YwZoomEdge(d) up to YwZoomEdge(d + 1) - 1.
// The background, the content slots, the grid, the centre mark, the selection frame and the
// line layer all place pixels with it, so at every zoom (x and y may differ, and need not be
// whole numbers) a cell's colour starts on the pixel where the grid draws the cell's edge.
inline int32_t YwZoomEdge(int32_t offset, double zoom)
{
    return static_cast<int32_t>(static_cast<double>(offset) * zoom);
}

// The largest zoom the canvas takes: the largest image side times it stays far inside int32.
constexpr double kYwMaxCanvasZoom = 256.0;

// The image and its work buffers, owned by the canvas.
class YDBase_ImageHolder {
public:
    YDBase_ImageHolder() = default;
    ~YDBase_ImageHolder();
    YDBase_ImageHolder(const YDBase_ImageHolder&) = delete;
    YDBase_ImageHolder& operator=(const YDBase_ImageHolder&) = delete;

    uint32_t planeMask = YADIB::kPlane0;
    int16_t colourDepth = 24;
    int16_t secondDepth = 0;
    int16_t thirdDepth = 0;
    YADIB image;
    YDIB* floatingMask = nullptr;  // owned: 1-bit mask of the floating area
    YADIB floatingImage;
};

class YDBase : public YFrame {
public:
    // View flags.
    enum : uint16_t {
        kViewImage = 0x0001,        // the image itself is drawn
        kViewEditKeys = 0x0002,     // Delete, Ctrl+C, Ctrl+X, Ctrl+V act on the selection
        kViewHandScroll = 0x0008,   // left or middle drags scroll the view
        kViewNotifyMouse = 0x0010,  // presses, releases, double-clicks and the wheel are reported
        kViewGrid = 0x0020,         // grid lines whenever a zoom is above 1
        kViewFrameStyleShift = 6,
        kViewFrameStyleMask = 0x01C0,
        kViewRoundPoints = 0x0200,  // set by mode 510: the pointer goes to the nearest pixel corner
        kViewReportDrags = 0x0400,  // mode 1 drags are reported (401) instead of scrolling
        kViewModified = 0x0800,
        kViewSelDisplayShift = 12,
        kViewSelDisplayMask = 0x3000,  // 1 being made, 2 made
        kViewFloating = 0x4000,        // a floating area is shown over the image
    };
    // State flags.
    enum : uint16_t {
        kStateCoordMask = 0x0003,   // 2: pointer coordinates are shape coordinates
        kStateStaggerMask = 0x000C, // 0x4: staggered cells
        kStateRightDrags = 0x0010,  // the right button drags the view too
        kStateNotifyArmed = 0x0020,
        kStateRightPress = 0x0040,
        kStateCentreArrows = 0x0080,
        kStateMaskedDraw = 0x0200,
        kStateSelDragging = 0x2000,
        kStateFloatingPending = 0x4000,
        kStateGreenSelection = 0x8000,
    };
    // Option flags.
    enum : uint16_t {
        kOptDerivedFloating = 0x0001,
        kOptHoverCapture = 0x0002,
        kOptOriginMask = 0x001C,  // 4 copied, 8 moved, 12 pasted
        // The grid's second pass: each column line (0x20) or row line (0x40) drawn again one
        // pixel after it, or one before it with 0x80; a heavier grid for large zooms.
        kOptGridTwinColumns = 0x0020,
        kOptGridTwinRows = 0x0040,
        kOptGridTwinBefore = 0x0080,
        kOptRestoreFill = 0x0100,
        kOptCentreMark = 0x0200,
        kOptShowBand = 0x0800,    // the selection frame shows while it is being made
        kOptPasteAtRightPress = 0x1000,
        kOptRepaintAll = 0x2000,
        kOptReadOnly = 0x4000,
        kOptIcm = 0x8000,
    };
    // Grid options.
    enum : uint16_t { kGridFromCentre = 0x1, kGridTenths = 0x2, kGridMarks = 0x4 };
    // Modes.
    enum : int32_t { kModeView = 1, kModeSelect = 2, kModePick = 3, kModePickOnce = 4, kModeViewRound = 510 };
    // Notifications to the owner.
    enum : uint16_t {
        kNotifyLeftPress = 10,
        kNotifyLeftPressed = 11,
        kNotifyLeftDouble = 12,
        kNotifyLeftRelease = 13,
        kNotifyRightPress = 20,
        kNotifyRightPressed = 21,
        kNotifyRightDouble = 22,
        kNotifyRightRelease = 23,
        kNotifyDrag = 401,
        kNotifyPick = 402,
        kNotifySelectionMade = 403,
        kNotifySelectionEnded = 404,
        kNotifyMenuCommand = 410,
        kNotifyMenuOpened = 411,
        kNotifyModeChanged = 453,
        kNotifyWheel = 474,
        // The image operations and undo.
        kNotifyCopied = 407,         // a copy or cut put the selection on the clipboard
        kNotifyUndoLabel = 430,      // a named step was recorded
        kNotifyUndoPossible = 431,
        kNotifyUndoExhausted = 432,
        kNotifyRedoPossible = 451,
        kNotifyRedoExhausted = 452,
        kNotifyPasted = 454,
        kNotifyLayerSelected = 471,
    };
    // Undo flags.
    enum : uint16_t { kUndoLink = 0x1, kUndoOn = 0x2 };
    // Where a floating area came from (option flags 0x1C).
    enum : uint16_t { kOriginCopied = 0x4, kOriginMoved = 0x8, kOriginPasted = 0xC };
    static constexpr uint32_t kAutoScrollTimerId = 21008;
    // Margins and strip of the frame styles.
    static constexpr int32_t kStripHeight = 20;
    static constexpr int32_t kRulerWidth = 18;
    // Scheme colours: the margin and the rulers.
    static constexpr int32_t kMarginColourIndex = 70;
    static constexpr int32_t kRulerColourIndex = 21;

    YDBase();
    ~YDBase() override;

    // ---- Canvas slots ----

    virtual void OnCanvasInit() {}
    // Width or height below 1 frees the image and answers false.
    virtual bool CreateImage(int32_t width, int32_t height, int32_t bits);
    virtual bool SelectLayer(int32_t index, bool notify)
    {
        (void)index;
        (void)notify;
        return false;
    }
    virtual int32_t GetCurrentLayer() { return 0; }
    virtual void OnImageChanged() {}
    // Composes what lies over the image into it again for a changed image rectangle (the
    // raster box's layers); the plain canvas has nothing to compose.
    virtual void Reserved115(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        (void)x1;
        (void)y1;
        (void)x2;
        (void)y2;
    }
    // The image drawing and undo act on, handed to a caller that may change it: a snapshot
    // still due is copied first, so a change made through it before anyone recorded is undone
    // to the picture it was made on (RecordBeforeFromSnapshot). Ask again after a recorded
    // change: a pointer kept from before draws past the next snapshot.
    YADIB* GetEditImage()
    {
        EnsureSnapshot();
        return EditImage();
    }
    virtual YADIB* GetImage();
    virtual void GetImageSize(YSize& size);
    // Repaints an image rectangle through a client DC.
    virtual void RedrawRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    using YFrame::Paint;
    // The whole paint: margins, picture, status strip and rulers.
    virtual void Paint(YDC* dc);
    // Paints an image rectangle through the view buffer. direct: no scroll origin and no
    // picture offset (the image's own coordinates at the zoom).
    virtual void PaintRect(YDC* dc, const YRect& rect, bool direct);
    // Draws the strip and the rulers into the buffer; answers the ruler areas to copy.
    virtual void DrawOverlay(YDC* dc, YRect* leftRuler, YRect* topRuler, YRect* corner);
    // The drawing steps: dc is a memory DC over the view buffer, dst the buffer rectangle of
    // the image rectangle src (both inclusive). Place pixels with BufferX / BufferY.
    virtual void DrawTop(YDC* dc, const YRect& dst, const YRect& src) { (void)dc; (void)dst; (void)src; }
    virtual void DrawLayers(YDC* dc, const YRect& dst, const YRect& src) { (void)dc; (void)dst; (void)src; }
    virtual void DrawContent(YDC* dc, const YRect& dst, const YRect& src) { (void)dc; (void)dst; (void)src; }
    virtual void DrawShapes(YDC* dc, const YRect& dst, const YRect& src) { (void)dc; (void)dst; (void)src; }
    virtual void DrawBackground(YDC* dc, const YRect& dst, const YRect& src);
    // Draws the src rectangle of an image (the floating area) over the picture, its pixels
    // placed as those of the image rectangle at, by the buffer rule.
    virtual void BlitImage(YDC* dc, YADIB& image, const YRect& at, const YRect& src);
    virtual bool UpdateScrollArea();
    virtual void SetZoom(double zoom) { SetZoomXY(zoom, zoom); }
    // Below 1.0 (or not a number) becomes 1.0; above kYwMaxCanvasZoom that.
    virtual void SetZoomXY(double x, double y);
    virtual void SetMode(int32_t mode, int32_t subMode);
    virtual int32_t GetSubMode() { return subMode_; }
    virtual void UpdateStatus(YStr& text);
    virtual void LeaveMode(int32_t mode);
    virtual void ToolPress(int32_t mode, const YMouseEvent& event);
    virtual void ToolRelease(int32_t mode, const YMouseEvent& event);
    virtual void ToolDrag(int32_t mode, const YMouseEvent& event);
    virtual void ToolHover(int32_t mode, const YMouseEvent& event);
    virtual void SelectDrag(const YMouseEvent& event, int32_t mode);
    virtual void SelectPress(const YMouseEvent& event, int32_t mode);
    virtual void SelectRelease(const YMouseEvent& event, int32_t mode);
    virtual void OnSelectionMade() {}
    virtual void OnSelectionCancelled() {}
    virtual void NotifySelectionState(bool made);
    virtual bool CanSelectAt(int32_t x, int32_t y)
    {
        (void)x;
        (void)y;
        return true;
    }

    // ---- Image operations and undo (ydbaseedit.cpp) ----
    //
    // Every change of the edit image can be recorded as a pair of records, one taken before
    // it on the undo history and one after it on the redo history; records taken while the
    // link flag is on form one step with the ones before. Recording needs view flag 0x1 and
    // undo on (NewImage and AfterImageChange turn it on). The owner hears 431/432 and
    // 451/452 as Undo and Redo become possible or run out, and 430 when a step is named.

    virtual void ClearImage();
    virtual void FillImage(uint32_t value0, uint32_t value1, uint32_t value2);
    virtual bool FillImageRecorded(uint32_t value0, uint32_t value1, uint32_t value2, bool redraw);
    // False when read only.
    virtual bool FillImageUndoable(COLORREF colour, bool redraw);
    virtual bool ClearImageUndoable(bool redraw);
    // Undo on, link off, both histories emptied, a new snapshot.
    virtual void ResetUndo();
    // Undo on, both histories emptied, no snapshot.
    virtual void ClearUndo();
    // A new image (background colour, undo reset, not modified); false when read only or
    // when it cannot be made.
    virtual bool NewImage(int32_t width, int32_t height, int32_t bits);
    // Crops to a rectangle of cells, or to the selection when all four are 0; false when
    // there is nothing to crop to.
    virtual bool Crop(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Crops to a rectangle of pixels; dx and dy are for views that move their own content
    // with the image (the line layer).
    virtual bool CropRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dx, int32_t dy);
    virtual void RecordBeforeAll(bool inPlace);
    virtual void RecordBeforeRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool inPlace);
    virtual void RecordAfterAll(bool inPlace);
    virtual void RecordAfterRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool inPlace);
    // Undoes (redo false) or redoes one step; false when there was nothing to apply.
    virtual bool ApplyHistory(bool redo);
    virtual void RestoreRecord(YVarItem* record);
    // Notes that the snapshot is now the edit image; the copy is made when something first
    // needs it (EnsureSnapshot), so a view that is never edited never holds a second image.
    virtual void TakeSnapshot();
    virtual void RecordBeforeFromSnapshotAll();
    // A before-record of the snapshot's rectangle: for changes made through GetEditImage (or
    // by the tools) since the last snapshot, before anyone recorded.
    virtual void RecordBeforeFromSnapshot(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Always true; a floating area is dropped first.
    virtual bool Undo();
    virtual bool Redo();
    // Two spare hooks of the canvas: nothing calls them, a derived view may give them a use.
    virtual void Reserved168() {}
    virtual void Reserved169() {}
    virtual void BeginChange(bool link);
    virtual void EndChange();
    // Where an editing action of a derived view starts and ends, by name (the line tools':
    // "DrawLine", "MoveLine", ...): for views that follow them, say to keep a journal.
    virtual void Reserved172(const char* name) { (void)name; }
    virtual void Reserved173(const char* name) { (void)name; }
    // The made selection or the floating area to the clipboard (the private format); false
    // when there was nothing to copy or the format has no name.
    virtual bool Copy(bool notify);
    virtual bool Cut(bool notify);
    // The private format's block becomes a floating area; false when there is none or it is
    // refused.
    virtual bool Paste();

    void SetUndoLabel(const YStr& text);
    const YStr& GetUndoLabel() const { return undoLabel_; }
    // 430 when undo is on.
    void NotifyLabel();
    void SetUndoLink(bool on);
    bool IsUndoOn() const { return (undoFlags_ & kUndoOn) != 0; }
    // After the image was replaced from outside: not modified, refreshed, laid out (and the
    // scroll area redone when asked), undo reset.
    void AfterImageChange(bool redrawScrollArea);
    // The Delete key: the selected area becomes the background; false when nothing was
    // cleared (read only, not selecting, no selection).
    bool ClearSelectionArea(bool record);
    // Copies a rectangle of the edit image (all zero: the selection) into the floating area.
    bool LiftSelection(const YRect& rect);
    // Draws the floating area into the edit image at the selection, recorded when asked.
    void StampFloatingArea(bool record);
    // The selection's pixels become the background (recorded).
    void CutOutSelection();
    // The image (its rectangle from (0, 0)) becomes the floating area lying at rect; fill:
    // the floating buffers start as the background; masked: the background colour becomes
    // transparent when masked drawing is on.
    bool PlaceFloatingArea(const YADIB& image, const YRect& rect, bool fill, bool masked);
    // Frees the floating image and mask.
    void FreeFloatingArea();
    // The background values of the three planes (plane 0's is the background colour).
    void SetPlaneBackgrounds(uint32_t second, uint32_t third)
    {
        background1_ = second;
        background2_ = third;
    }
    // The clipboard format of the canvas's image blocks. It has no name unless one is set,
    // and a canvas without one neither puts anything on the clipboard nor takes anything.
    bool SetPrivateClipboardFormat(const YStr& name);
    uint16_t GetPrivateClipboardFormat() const { return clipFormat_; }
    const YUndoHistory& GetUndoHistory() const { return undo_; }
    const YUndoHistory& GetRedoHistory() const { return redo_; }
    const YADIB& GetSnapshot()
    {
        EnsureSnapshot();
        return snapshot_;
    }
    // 68 ('D') after an image paste.
    uint16_t GetLastPasteKind() const { return pasteKind_; }

    // ---- Window functions ----

    void OnInitialUpdate() override;
    void OnSize(int32_t sizeState) override;
    void Redraw() override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnButtonDown(YMouseEvent event) override;
    void OnDoubleClick(YMouseEvent event) override;
    void OnMouseMove(YMouseEvent event) override;
    void OnMouseWheel(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnCaptureChanged() override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnTimer(uint16_t id) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

    // ---- Setting up ----

    bool InitCanvas(int32_t frameStyle);
    bool InitEditableCanvas(int32_t frameStyle);
    bool CreateEditableImage(int32_t width, int32_t height, int32_t bits);
    bool SetImagePlanes(int32_t second, int32_t third);
    // The canvas's frame style (0 none, 1 status strip, 2 strip and rulers), not the window's
    // line style (YWin::SetFrameStyle).
    void SetFrameStyle(int32_t style);
    int32_t GetCanvasFrameStyle() const { return (viewFlags_ & kViewFrameStyleMask) >> kViewFrameStyleShift; }
    void ShowGrid(bool on) { SetViewFlag(kViewGrid, on); }
    void SetHandScroll(bool on, bool middleButton);
    void SetRestoreFill(bool on) { SetOptionFlag(kOptRestoreFill, on); }
    void SetReadOnly(bool on) { SetOptionFlag(kOptReadOnly, on); }
    void SetRulerMode(int32_t mode);
    void SetScale(double x, double y);
    void SetModified(bool on);
    void SetBackgroundColour(COLORREF colour) { background_ = colour; }
    COLORREF GetBackgroundColour() const { return background_; }
    COLORREF GetMarginColour() const { return marginColour_; }
    void SetMarginColour(COLORREF colour) { marginColour_ = colour; }

    // ---- Pixels ----

    COLORREF GetPixel(int32_t x, int32_t y);
    uint32_t GetPlanePixel(int32_t x, int32_t y);
    void SetPlanePixel(int32_t x, int32_t y, uint32_t value);

    // ---- Coordinates ----

    // The frame's zooms; with the shape scale each times it (a product not above 0: 1.0).
    void GetZoom(double* x, double* y, bool withShapeScale);
    // The visible part of the image, never past its last pixel.
    YRect GetVisibleRect();
    // Where the visible part lies in the inner area (relative: from (0, 0)).
    YRect GetPictureRect(bool relative);
    // mode 1: the limits less a unit, so that a whole cell fits.
    void ClampToImage(YRect& rect, int32_t mode);
    // The buffer pixel where an image coordinate starts, in the paint now running (or the
    // last one): YwZoomEdge from the view's origin, plus the picture's corner.
    int32_t BufferX(int32_t imageX) const;
    int32_t BufferY(int32_t imageY) const;
    YPoint PointToImage(int32_t x, int32_t y, bool round, bool snapShapes, bool stagger);
    void MarkStaggerEdges(YDIB& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t value);

    // ---- Selection and picking ----

    bool SelectPoint(int32_t x, int32_t y);
    bool SelectCell(int32_t column, int32_t row, bool centre);

    // ---- Row and column marks ----

    // Zeroed, width + 1 and height + 1 bytes; false for a size below 1 or without memory.
    bool SetMarks(int32_t width, int32_t height);
    bool IsColumnMarked(int32_t x) const;
    bool IsRowMarked(int32_t y) const;

    // ---- Parts ----

    YDIB& GetViewBuffer() { return viewBuffer_; }
    const YAutoScroller& GetAutoScroller() const { return autoScroller_; }
    YDBase_ImageHolder* GetHolder() const { return holder_.get(); }
    void RedrawStatus();
    int32_t GetMode() const { return mode_; }
    int32_t GetPreviousMode() const { return previousMode_; }
    int16_t GetSelectionState() const { return selState_; }
    const YRect& GetSelection() const { return selection_; }
    int32_t GetSelectionDisplay() const { return (viewFlags_ & kViewSelDisplayMask) >> kViewSelDisplayShift; }
    uint16_t GetViewFlags() const { return viewFlags_; }
    void SetViewFlags(uint16_t flags) { viewFlags_ = flags; }
    uint16_t GetStateFlags() const { return stateFlags_; }
    void SetStateFlags(uint16_t flags) { stateFlags_ = flags; }
    uint16_t GetOptionFlags() const { return optionFlags_; }
    void SetOptionFlags(uint16_t flags) { optionFlags_ = flags; }
    uint16_t GetGridOptions() const { return gridOptions_; }
    void SetGridOptions(uint16_t options) { gridOptions_ = options; }
    int32_t GetRulerMode() const { return rulerMode_; }
    void SetStaggerParity(int32_t parity) { staggerParity_ = parity & 1; }
    int32_t GetStaggerParity() const { return staggerParity_; }
    void SetRulerLabelStep(int16_t step) { rulerStep_ = step; }
    int32_t GetStripHeight() const { return stripHeight_; }
    const YPoint& GetLastImagePoint() const { return lastImage_; }
    const YMouseEvent& GetLastWheelEvent() const { return lastWheel_; }
    uint32_t GetKeptCommand() const { return keptCommand_; }
    // The right-button menus of the selection mode, in the menu language: the first, or the
    // second while a rubber band is shown (n 0 or 1).
    void SetContextMenuSpec(int32_t n, const YStr& spec)
    {
        if (n == 0 || n == 1)
            menuSpecs_[n] = spec;
    }
    // Where the last right press was, in image pixels.
    const YPoint& GetRightPressPoint() const { return rightPress_; }
    void GetScale(double* shape, double* x, double* y) const
    {
        *shape = shapeScale_;
        *x = xScale_;
        *y = yScale_;
    }

protected:
    // The image drawing and undo act on, without the snapshot's copy: for reading it and for
    // changes recorded before they are made. A derived view answers another image here (the
    // raster box: the floating image or the current layer's).
    virtual YADIB* EditImage() { return GetImage(); }
    // Copies the edit image into the snapshot when TakeSnapshot left the copy due. Called
    // before anything draws into the image unrecorded, and by whatever reads the snapshot.
    void EnsureSnapshot();
    void SetViewFlag(uint16_t bit, bool on) { viewFlags_ = static_cast<uint16_t>(on ? viewFlags_ | bit : viewFlags_ & ~bit); }
    void SetStateFlag(uint16_t bit, bool on) { stateFlags_ = static_cast<uint16_t>(on ? stateFlags_ | bit : stateFlags_ & ~bit); }
    void SetOptionFlag(uint16_t bit, bool on) { optionFlags_ = static_cast<uint16_t>(on ? optionFlags_ | bit : optionFlags_ & ~bit); }
    void SetSelectionDisplay(int32_t state)
    {
        viewFlags_ = static_cast<uint16_t>((viewFlags_ & ~kViewSelDisplayMask) |
                                           ((state << kViewSelDisplayShift) & kViewSelDisplayMask));
    }
    // The unit size as a stride and a divisor: never below 1.
    int32_t Unit() const { return GetUnitSize() < 1 ? 1 : GetUnitSize(); }
    // Stores the picture rectangle and the view origin the buffer rule uses.
    void Layout();
    // Makes the row and column marks again when the image's size is not theirs.
    void SyncMarks();
    // Disabled, or in a window other than the active one: the selection frame and the
    // ruler numbers are drawn in grey.
    bool IsGreyed() const;
    // The selection rectangle, normalised and a unit wide at least, in the image.
    YRect SelectionCells() const;
    // Redraws an image rectangle given in image pixels with a cell's margin.
    void RedrawSelection(const YRect& rect);
    // Raw 32-bit pixels of the view buffer, clipped to it; GDI's pending drawing is flushed
    // by the caller.
    void FillBuffer(const YRect& rect, COLORREF colour);
    // Copies a rectangle of the buffer to the same place of dc.
    void CopyBuffer(YDC* dc, const YRect& rect);
    // Scales the source's src rectangle into the buffer by the rule, its top-left pixel lying
    // at image point at; only pixels inside clip are written.
    void ScaleInto(const YDIB& source, const YRect& src, YPoint at, const YRect& clip);
    // The same for a floating area: the source pixels whose mask value is 1 are left out
    // (without a mask none), and nothing beside the source's own columns is written.
    void ScaleUnmaskedInto(const YDIB& source, const YDIB* mask, const YRect& src, YPoint at, const YRect& clip);
    // What both scalings start from: the clip within the buffer, src within the source, and
    // where each of its columns starts and ends in the buffer (one more entry than columns,
    // held to the clip). False when nothing would be written.
    bool ScaledColumns(const YDIB& source, const YRect& src, int32_t atX, const YRect& clip, YRect& c, YRect& s,
                       std::vector<int32_t>& xs) const;
    void DrawGrid(const YRect& dst, const YRect& src);
    void DrawCentreMark(const YRect& dst);
    void DrawRulers(YDC* dc, const YRect& leftRuler, const YRect& topRuler);
    // Hands the picture rectangle to the drag auto-scroller.
    void UpdateAutoScrollArea();
    // Ends a press of this canvas: the temporary mode undone, the auto-scroller stopped.
    void EndPress();
    void SetCanvasCursor(HCURSOR cursor);
    // Mode 2's right press: the menu of the mode, run at the pointer.
    void OpenContextMenu(const YMouseEvent& event);
    void PostToOwner(uint16_t code);
    void SendToOwner(uint16_t code);

    YDIB viewBuffer_;
    std::unique_ptr<YDBase_ImageHolder> holder_;
    int32_t mode_ = kModeView;
    int32_t subMode_ = 0;
    int32_t modeCopy_ = kModeView;
    int32_t previousMode_ = kModeView;
    COLORREF marginColour_ = 0;
    uint16_t viewFlags_ = 0x69;
    uint16_t stateFlags_ = 0x3A0;
    uint16_t optionFlags_ = 0;
    int16_t rulerStep_ = 20;
    YRect picture_;
    int32_t rulerMode_ = 0;
    int32_t staggerParity_ = 0;
    int16_t selState_ = 0;
    int16_t stripHeight_ = kStripHeight;
    // Drag fields: window positions of the press and of the last event, the image point of
    // the last event, the scroll position at the press, the movement since the last event
    // and since the press, the grab offset inside a floating area.
    YPoint pressPos_;
    YPoint lastPos_;
    YPoint lastImage_;
    YPoint pressScroll_;
    YPoint moveDelta_;
    YPoint pressDelta_;
    YPoint grabOffset_;
    YRect selection_;
    COLORREF background_ = RGB(255, 255, 255);
    double shapeScale_ = 1.0;
    double xScale_ = 1.0;
    double yScale_ = 1.0;
    uint16_t gridOptions_ = 0x7;
    std::unique_ptr<uint8_t[]> rowMarks_;
    std::unique_ptr<uint8_t[]> columnMarks_;
    int32_t rowMarkCount_ = 0;
    int32_t columnMarkCount_ = 0;
    // Input state.
    bool pressed_ = false;
    YMouseEvent lastWheel_;
    uint32_t keptCommand_ = 0;
    YAutoScroller autoScroller_;
    YPoint rightPress_;
    YStr menuSpecs_[2];
    YContextMenu contextMenu_;
    std::unique_ptr<YFont> rulerFont_;
    HCURSOR openHand_ = nullptr;   // shared cursors: never destroyed
    HCURSOR closedHand_ = nullptr;
    HCURSOR rangeCursor_ = nullptr;
    HCURSOR pickCursor_ = nullptr;
    // The canvas frame style's margins inside the window's inner area.
    int32_t leftMargin_ = 0;
    int32_t topMargin_ = 0;
    // The buffer rule's two anchors: the image point of the view's first visible pixel and
    // the buffer pixel where it starts (both 0 while a direct paint runs).
    YPoint origin_;
    YPoint corner_;
    bool holdCopy_ = false;  // Paint copies the whole buffer once at its end

    // Undo and the image operations.
    // Drops a floating area into the image, labelled by its origin (LeaveMode of mode 2).
    void DropFloatingArea();
    // Lifts the made selection as a drag starts (copy: the image keeps the pixels).
    bool BeginFloatingDrag(bool copy);
    // Sets the undo label by the floating area's origin and announces it.
    void LabelByOrigin();

    YUndoHistory undo_;
    YUndoHistory redo_;
    uint16_t undoFlags_ = 0;
    YStr undoLabel_;
    YADIB snapshot_;
    bool snapshotDue_ = false;  // the snapshot is the edit image as it stands: not yet copied
    uint32_t background1_ = 0;
    uint32_t background2_ = 0;
    YStr clipName_;
    uint16_t clipFormat_ = 0;
    uint16_t pasteCount_ = 0;
    YPoint lastPaste_;   // where the last paste of a row was placed
    YPoint pasteStep_;   // how far each further paste of the row moves on
    uint16_t pasteKind_ = 0;

protected:
    // The buffer rule's anchors for views that place their own cells in the running paint.
    const YPoint& GetPaintOrigin() const { return origin_; }
    const YPoint& GetPaintCorner() const { return corner_; }
};
