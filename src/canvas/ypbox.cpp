/*
 * Adds layers, drag tools and a floating image with a moving outline to the canvas. Layers are
 * merged into the canvas image through their masks, while EditImage picks the image that edits go
 * to. A drag runs from BeginFloat through DrawFloat, which bends the end point in ConstrainDrag
 * and repaints the old and new rectangles. The outline lives in a one-bit mask with the view
 * buffer's size and coordinates, so changes of image, size, scroll position or layout rebuild it.
 * A timer moves the dash phase on and DrawTop paints the mask's edge.
 */
#include "canvas/ypbox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "canvas/yraster.h"
#include "canvas/yshape.h"
#include "gdi/ydib.h"
#include "win/ycursorlib.h"

namespace {

// The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1. Neither helper checks x, so
// callers must keep it inside the row.
inline bool MaskBit(const uint8_t* row, int32_t x) { return (row[x >> 3] & (0x80u >> (x & 7))) != 0; }
inline void SetMaskBit(uint8_t* row, int32_t x) { row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80u >> (x & 7))); }

// The cursor names of the tools, in the box's cursor order.
const char* const kToolCursorNames[YPBox::kCursorCount] = {
    "IDC_PENCIL",       "IDC_BRUSH",          "IDC_ERASER",
    "IDC_FILL",         "IDC_PENCIL_LINE",    "IDC_PENCIL_FRAME",
    "IDC_PENCIL_BOXFILL", "IDC_PENCIL_ELLIPSE", "IDC_PENCIL_ELLIPSEFILL",
};

}  // namespace

// ---- Layers ----

YPBox_Layer::YPBox_Layer() : mask(true, true) {}

YPBox_Layer::~YPBox_Layer() = default;

YPBoxLayerTable::YPBoxLayerTable() = default;

YPBoxLayerTable::~YPBoxLayerTable() = default;

// An unknown id leaves the current layer as it was; if an id occurs twice, the first layer added
// wins.
bool YPBoxLayerTable::Select(int32_t id)
{
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i]->id == id) {
            current_ = layers_[i].get();
            currentIndex_ = static_cast<int32_t>(i);
            return true;
        }
    return false;
}

// Takes ownership. The first layer added becomes the current one and later ones don't displace it.
// The table holds pointers, so the returned address and current_ stay valid when the vector grows.
YPBox_Layer* YPBoxLayerTable::Add(std::unique_ptr<YPBox_Layer> layer)
{
    if (!layer)
        return nullptr;
    layers_.push_back(std::move(layer));
    if (!current_) {
        current_ = layers_.back().get();
        currentIndex_ = static_cast<int32_t>(layers_.size()) - 1;
    }
    return layers_.back().get();
}

// Takes a position in the table, not a layer id.
YPBox_Layer* YPBoxLayerTable::GetAt(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return layers_[static_cast<size_t>(index)].get();
}

// A layer whose first plane is missing or empty counts as having no image, which lets EditImage
// fall back to the canvas's own.
YADIB* YPBoxLayerTable::GetCurrentImage() const
{
    if (!current_ || !current_->image.HasPlane(0) || current_->image.Plane(0)->IsEmpty())
        return nullptr;
    return &current_->image;
}

YShapeSet* YPBoxLayerTable::GetCurrentShapes() const { return current_ ? current_->shapes.get() : nullptr; }

// ---- The box ----

YPBox::YPBox()
{
    YwParsePattern("1111", &dotPattern_, &dotMask_);
}

YPBox::~YPBox()
{
    // The timer is stopped while the window still has its handle.
    selectionTimer_.Stop();
    outlineMask_.reset();
    floating_.reset();
    layers_.reset();
}

void YPBox::OnCanvasInit()
{
    YDBase::OnCanvasInit();
    // The cursors are loaded on the first init only; a repeated init keeps them.
    if (cursorsLoaded_)
        return;
    for (int i = 0; i < kCursorCount; ++i)
        cursors_[i] = YwLoadLibraryCursor(kToolCursorNames[i]);
    cursorsLoaded_ = true;
}

// ---- Layers ----

void YPBox::SetLayerTable(std::unique_ptr<YPBoxLayerTable> table) { layers_ = std::move(table); }

// The owner is told only after a successful switch, even if the layer was already current.
bool YPBox::SelectLayer(int32_t id, bool notify)
{
    if (!layers_ || !layers_->Select(id))
        return false;
    if (notify)
        SendToOwner(kNotifyLayerSelected);
    return true;
}

int32_t YPBox::GetCurrentLayer() { return layers_ ? layers_->GetCurrentId() : 0; }

// The floating image comes first while it is being edited, then the current layer's image, then
// the canvas image. The pointer stays owned by whichever holds it.
YADIB* YPBox::EditImage()
{
    if (editFloating_ && floating_)
        return floating_.get();
    if (layers_)
        if (YADIB* image = layers_->GetCurrentImage())
            return image;
    return GetImage();
}

void YPBox::OnImageChanged()
{
    YDBase::OnImageChanged();
    SyncMarks();
    if (outlineShown_ && outlineMask_)
        RefreshOutlineMask();
}

// Rebuilds a rectangle of the canvas image from the layers: the background first, then each
// visible layer in table order where its mask is set, so later layers cover earlier ones. Nothing
// happens without a current layer.
void YPBox::Reserved115(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!layers_ || !layers_->GetCurrent())
        return;
    YADIB* image = GetImage();
    YDIB* plane0 = image ? image->Plane(0) : nullptr;
    if (!plane0 || plane0->IsEmpty())
        return;
    // The rectangle's right and bottom grow by half a unit: with a unit of 2, an edge at 6 moves
    // to 7.
    const int32_t half = Unit() / 2;
    YRect r = YwRectSorted(YRect(x1, y1, x2, y2));
    r.right += half;
    r.bottom += half;
    r = YwRectIntersect(r, YRect(0, 0, plane0->Width() - 1, plane0->Height() - 1));
    if (YwRectIsEmpty(r))
        return;
    // Only the first plane is cleared. In the others, a pixel that no layer covers keeps its
    // value.
    YwFillRectValue(*plane0, r.left, r.top, r.right, r.bottom, background_);
    for (int32_t i = 0; i < layers_->Count(); ++i) {
        const YPBox_Layer* layer = layers_->GetAt(i);
        if (!(layer->flags & YPBox_Layer::kVisible) || layer->mask.IsEmpty())
            continue;
        for (int p = 0; p < YADIB::kPlaneCount; ++p) {
            const YDIB* from = layer->image.Plane(p);
            YDIB* to = image->Plane(p);
            // Pixel values are copied raw, so both planes must have the same depth.
            if (!from || !to || from->IsEmpty() || to->IsEmpty() || from->BitCount() != to->BitCount())
                continue;
            // Each plane within its own size and the mask's.
            const YRect c = YwRectIntersect(YwRectIntersect(r, YRect(0, 0, from->Width() - 1, from->Height() - 1)),
                                      YwRectIntersect(YRect(0, 0, to->Width() - 1, to->Height() - 1),
                                                YRect(0, 0, layer->mask.Width() - 1, layer->mask.Height() - 1)));
            for (int32_t y = c.top; y <= c.bottom; ++y)
                for (int32_t x = c.left; x <= c.right; ++x)
                    if (layer->mask.GetPixelValue(x, y) != 0)
                        to->SetPixelValue(x, y, from->GetPixelValue(x, y));
        }
    }
}

// ---- Modes ----

void YPBox::SetMode(int32_t mode, int32_t subMode)
{
    // The old brush rectangle is taken before the base call, while mode_ still names the old tool.
    // The flags are cleared before the repaint so that it wipes the brush instead of drawing it
    // again.
    if (toolFlags_ & kToolBrush) {
        const YRect old = GetBrushRect(mode_);
        toolFlags_ = static_cast<uint16_t>(toolFlags_ & ~(kToolPreview | kToolBrush));
        RedrawRect(old.left, old.top, old.right, old.bottom);
    }
    YDBase::SetMode(mode, subMode);
    if (mode == kModeBrush || mode == kModeEraser) {
        // The brush shows at the pointer from now on.
        dragState_ = 1;
        toolFlags_ = static_cast<uint16_t>(toolFlags_ | kToolPreview | kToolBrush);
    }
    // ConstrainDrag reads these flags: in line mode a constrained drag keeps to one axis, in other
    // modes it makes a square.
    if (mode == kModeLine)
        toolFlags_ = static_cast<uint16_t>((toolFlags_ | kToolLineConstraint) & ~kToolConstraint2);
    else
        toolFlags_ = static_cast<uint16_t>(toolFlags_ & ~(kToolLineConstraint | kToolConstraint2));
    UpdateOutlineTimer();
}

void YPBox::LeaveMode(int32_t mode)
{
    switch (mode) {
    case kModeLine:
    case kModeBoxFill:
    case kModeFrame:
    case kModeEllipseFill:
    case kModeEllipse:
        // The preview flag goes first so that the full repaint leaves the shape out.
        toolFlags_ = static_cast<uint16_t>(toolFlags_ & ~kToolPreview);
        dragState_ = 0;
        Redraw();
        FreeFloatingArea();
        return;
    default: YDBase::LeaveMode(mode);
    }
}

// ---- The dragged rectangle ----

void YPBox::BeginFloat(const YMouseEvent& event)
{
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                                  (stateFlags_ & kStateStaggerMask) == 0x4);
    dragState_ = 1;
    // All four points start equal, so a first DrawFloat that doesn't move the end finds no change
    // and repaints nothing.
    dragStart_ = dragEnd_ = prevDragStart_ = prevDragEnd_ = p;
    selection_ = YRect(p.x, p.y, p.x, p.y);
    const int32_t u = Unit();
    RedrawRect(p.x, p.y, p.x + u - 1, p.y + u - 1);
}

void YPBox::DrawFloat(bool constrain, const YMouseEvent& event)
{
    prevDragStart_ = dragStart_;
    prevDragEnd_ = dragEnd_;
    // This has to be taken before ConstrainDrag moves the drag's end.
    const YRect before = YwRectSorted(YRect(dragStart_.x, dragStart_.y, dragEnd_.x, dragEnd_.y));
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                                  (stateFlags_ & kStateStaggerMask) == 0x4);
    ConstrainDrag(p.x, p.y, constrain);
    // The comparison uses the constrained end, so a pointer that wobbles across a constrained line
    // causes no repaint.
    if (dragStart_ == prevDragStart_ && dragEnd_ == prevDragEnd_)
        return;
    // The old rectangle without the preview, the new one with it: the repaints are
    // immediate, so the flag is set again before the second.
    const YRect after = YwRectSorted(YRect(dragStart_.x, dragStart_.y, dragEnd_.x, dragEnd_.y));
    const int32_t u = Unit();
    toolFlags_ = static_cast<uint16_t>(toolFlags_ & ~kToolPreview);
    // A drag point names the first pixel of a unit, so the repaint reaches u - 1 further: with a
    // unit of 3, an end at 6 covers up to 8.
    RedrawRect(before.left, before.top, before.right + u - 1, before.bottom + u - 1);
    toolFlags_ = static_cast<uint16_t>(toolFlags_ | kToolPreview);
    RedrawRect(after.left, after.top, after.right + u - 1, after.bottom + u - 1);
}

// Sets both the drag's end and the selection. From (10, 10) to (13, 4), a constrained line ends at
// (10, 4) and a constrained square at (16, 4).
void YPBox::ConstrainDrag(int32_t x, int32_t y, bool constrain)
{
    if (!constrain) {
        dragEnd_ = YPoint(x, y);
    } else {
        // The larger movement decides; each axis keeps the direction it was dragged in.
        int32_t dx = x - dragStart_.x;
        int32_t dy = y - dragStart_.y;
        const int32_t ax = std::abs(dx);
        const int32_t ay = std::abs(dy);
        if (toolFlags_ & (kToolLineConstraint | kToolConstraint2)) {
            // Equal movements count as horizontal.
            if (ay <= ax)
                dy = 0;
            else
                dx = 0;
        } else {
            // An axis without movement counts as positive, so a constrained drag straight down
            // opens the square to the right.
            const int32_t m = std::max(ax, ay);
            dx = dx < 0 ? -m : m;
            dy = dy < 0 ? -m : m;
        }
        dragEnd_ = YPoint(dragStart_.x + dx, dragStart_.y + dy);
    }
    YRect r = YwRectSorted(YRect(dragStart_.x, dragStart_.y, dragEnd_.x, dragEnd_.y));
    // Only the selection is rounded down to whole units; dragEnd_ keeps the exact point.
    if ((stateFlags_ & kStateCoordMask) == 0) {
        const int32_t c = Unit();
        r = YRect(YwSnapDown(r.left, c), YwSnapDown(r.top, c), YwSnapDown(r.right, c), YwSnapDown(r.bottom, c));
    }
    selection_ = r;
}

// Moves the drag's end and the selection without repainting; Shift turns the constraint on.
void YPBox::TrackPointer(const YMouseEvent& event)
{
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                                  (stateFlags_ & kStateStaggerMask) == 0x4);
    ConstrainDrag(p.x, p.y, (event.modifiers & kYwModShift) != 0);
}

// The extents count units from the last image point in the order left, up, right, down. With a
// unit of 2, extents of 1 and the point (10, 10), the result is (8, 8) to (12, 12). Modes other
// than the brush get the eraser's extents.
YRect YPBox::GetBrushRect(int32_t mode)
{
    const int32_t* e = mode == kModeBrush ? brushExtents_ : eraserExtents_;
    const int32_t c = Unit();
    const YPoint p = lastImage_;
    return YRect(p.x - e[0] * c, p.y - e[1] * c, p.x + e[2] * c, p.y + e[3] * c);
}

void YPBox::SetBrush(int32_t shape, int32_t left, int32_t up, int32_t right, int32_t down)
{
    brushShape_ = shape;
    // GetBrushRect reads the extents by position, so this order must match it.
    brushExtents_[0] = left, brushExtents_[1] = up, brushExtents_[2] = right, brushExtents_[3] = down;
}

void YPBox::SetEraser(int32_t shape, int32_t left, int32_t up, int32_t right, int32_t down)
{
    eraserShape_ = shape;
    eraserExtents_[0] = left, eraserExtents_[1] = up, eraserExtents_[2] = right, eraserExtents_[3] = down;
}

// ---- The floating image and its moving outline ----

void YPBox::SetFloatingImage(std::unique_ptr<YADIB> image)
{
    // Takes ownership; the previous floating image is freed here. Passing null also ends editing
    // of it and hides the outline.
    floating_ = std::move(image);
    if (!floating_) {
        editFloating_ = 0;
        ShowOutline(false);
        return;
    }
    // A new image doesn't switch the outline on; it only refreshes one already shown.
    if (outlineShown_) {
        RefreshOutlineMask();
        Redraw();
    }
}

void YPBox::ShowOutline(bool on)
{
    // The outline can't be shown without a floating image, whatever the caller asks.
    outlineShown_ = on && floating_ ? 1 : 0;
    if (outlineShown_) {
        RefreshOutlineMask();
    } else {
        outlineMask_.reset();
        outlineRect_ = YRect();
    }
    UpdateOutlineTimer();
    Redraw();
}

// The timer runs only while there is a mask, the outline is shown and the window has a handle. It
// is started only when stopped, so frequent calls from refreshes don't restart the interval.
void YPBox::UpdateOutlineTimer()
{
    if (outlineMask_ && outlineShown_ && GetHandle()) {
        if (!selectionTimer_.IsRunning()) {
            selectionTimer_.Set(this, kOutlineTimerId, kOutlineTimerInterval);
            selectionTimer_.Start();
        }
    } else {
        selectionTimer_.Stop();
    }
}

// Keeps the mask at the view buffer's size, which DrawTop relies on when it uses the same row and
// column for both. A mask that already fits is returned with its old bits, so the caller clears
// it. After a failure there is no mask and no outline is drawn.
bool YPBox::EnsureOutlineMask()
{
    const YDIB& buffer = GetViewBuffer();
    if (buffer.IsEmpty())
        return false;
    if (outlineMask_ && outlineMask_->Width() == buffer.Width() && outlineMask_->Height() == buffer.Height())
        return true;
    outlineMask_.reset(new (std::nothrow) YDIB(false, true));
    if (!outlineMask_ || !outlineMask_->Create(buffer.Width(), buffer.Height(), 1)) {
        outlineMask_.reset();
        return false;
    }
    outlineRect_ = YRect(0, 0, buffer.Width() - 1, buffer.Height() - 1);
    return true;
}

void YPBox::RefreshOutlineMask()
{
    if (!floating_ || !EnsureOutlineMask()) {
        UpdateOutlineTimer();
        return;
    }
    outlineMask_->Fill(0);
    const YDIB* plane0 = floating_->Plane(0);
    const YDIB* inside = floating_->Plane(1);
    if (plane0 && !plane0->IsEmpty()) {
        Layout();
        // The clip is in buffer pixels, while the visible part below it is in image pixels.
        const YRect clip = YwRectIntersect(picture_, outlineRect_);
        const YRect v = YwRectIntersect(GetVisibleRect(), YRect(0, 0, plane0->Width() - 1, plane0->Height() - 1));
        for (int32_t y = v.top; y <= v.bottom && !YwRectIsEmpty(clip); ++y) {
            // One image row covers the buffer rows up to the start of the next: at fourfold zoom
            // that is four rows. When the view is reduced, a row can cover none, and it is
            // skipped.
            const int32_t y0 = std::max(BufferY(y), clip.top);
            const int32_t y1 = std::min(BufferY(y + 1) - 1, clip.bottom);
            if (y0 > y1)
                continue;
            for (int32_t x = v.left; x <= v.right; ++x) {
                // A zero in the second plane puts the pixel outside the shape. Without a second
                // plane the whole image is outlined.
                if (inside && !inside->IsEmpty() && inside->GetPixelValue(x, y) == 0)
                    continue;
                if (inside && (x >= inside->Width() || y >= inside->Height()))
                    continue;
                const int32_t x0 = std::max(BufferX(x), clip.left);
                const int32_t x1 = std::min(BufferX(x + 1) - 1, clip.right);
                for (int32_t by = y0; by <= y1; ++by) {
                    uint8_t* row = outlineMask_->Row(by);
                    for (int32_t bx = x0; bx <= x1; ++bx)
                        SetMaskBit(row, bx);
                }
            }
        }
    }
    // The mask may just have been created, in which case the timer can start now.
    UpdateOutlineTimer();
}

void YPBox::DrawTop(YDC* dc, const YRect& dst, const YRect& src)
{
    // The base draws first so that the outline ends up on top.
    YDBase::DrawTop(dc, dst, src);
    if (!outlineMask_ || !outlineShown_)
        return;
    YDIB& buffer = GetViewBuffer();
    if (buffer.IsEmpty())
        return;
    const YRect r =
        YwRectIntersect(YwRectIntersect(dst, outlineRect_), YRect(0, 0, buffer.Width() - 1, buffer.Height() - 1));
    if (YwRectIsEmpty(r))
        return;
    // GDI batches its drawing; it must be finished before the buffer's bits are written directly,
    // or it could land over the outline.
    GdiFlush();
    const YRect& o = outlineRect_;
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        const uint8_t* row = outlineMask_->Row(y);
        // A missing neighbour row makes the pixel an edge. The edge test checks for that and for
        // the left and right borders before it reads neighbour bits, so it stays inside the mask.
        const uint8_t* above = y > o.top ? outlineMask_->Row(y - 1) : nullptr;
        const uint8_t* below = y < o.bottom ? outlineMask_->Row(y + 1) : nullptr;
        uint32_t* out = reinterpret_cast<uint32_t*>(buffer.Row(y));
        for (int32_t x = r.left; x <= r.right; ++x) {
            if (!MaskBit(row, x))
                continue;
            // Only the mask's edge: a clear neighbour, or the outline's border.
            const bool edge = !above || !below || x == o.left || x == o.right || !MaskBit(above, x) ||
                              !MaskBit(below, x) || !MaskBit(row, x - 1) || !MaskBit(row, x + 1);
            if (!edge)
                continue;
            // The distance from the buffer's origin sets the dash. On row 0 with phase 0, x from 0
            // to 3 is white and from 4 to 7 black; at phase 1, x = 3 turns black, so the dashes
            // move towards the origin.
            const int32_t d = static_cast<int32_t>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
            out[x] = ((d + dashPhase_) / 4) % 2 == 0 ? 0xFFFFFFu : 0u;
        }
    }
}

// ---- Window functions ----

void YPBox::OnSize(int32_t sizeState)
{
    YDBase::OnSize(sizeState);
    if (!outlineShown_)
        return;
    // The old mask has the former size. This asks only whether the outline is shown, not for an
    // existing mask, so a mask that couldn't be made before gets another try.
    outlineMask_.reset();
    RefreshOutlineMask();
    Redraw();
}

void YPBox::OnTimer(uint16_t id)
{
    if (id != kOutlineTimerId) {
        YDBase::OnTimer(id);
        return;
    }
    static const int32_t kDash[4][2] = {{-1, 6}, {2, 8}, {4, 10}, {6, 11}};
    // Phases 4 to 7 have no entry and keep the pair set at phase 3.
    if (dashPhase_ >= 0 && dashPhase_ < 4) {
        dashParams_[0] = kDash[dashPhase_][0];
        dashParams_[1] = kDash[dashPhase_][1];
    }
    // Eight steps match the pattern's period of four white and four black, so the wrap from 7 to 0
    // shows no jump.
    dashPhase_ = (dashPhase_ + 1) % 8;
    Redraw();
}

void YPBox::OnScrolled()
{
    YDBase::OnScrolled();
    // The mask is in buffer coordinates and doesn't move with the picture, so it is rebuilt after
    // the base has handled the scroll.
    if (outlineShown_ && outlineMask_)
        RefreshOutlineMask();
}

void YPBox::OnAfterLayout()
{
    // The base goes first, as after a scroll, so that the mask is rebuilt from the finished
    // layout.
    YDBase::OnAfterLayout();
    if (outlineShown_ && outlineMask_)
        RefreshOutlineMask();
}
