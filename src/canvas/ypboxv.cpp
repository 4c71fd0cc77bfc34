/*
 * Lays vector lines over the raster box's picture and lets them be selected, marked with handles,
 * restyled and drawn. Shapes keep their own units: ShapeUnit turns these into image pixels, and
 * zoom, origin_ and corner_ turn those into window pixels. The selected flags in the shape set are
 * the source of a selection; RebuildSelectionMarks derives the handles, band and marker from them.
 * Those marks hold window positions, so they are rebuilt after a scroll or a layout. workShape_ is
 * a borrowed pointer and has to be dropped before the shape it points to goes.
 */
#include "canvas/ypboxv.h"

#include <algorithm>
#include <cmath>

#include "base/yutil.h"
#include "canvas/yshapedraw.h"
#include "gdi/yclipregion.h"
#include "gdi/ydc.h"
#include "gdi/ygdiobj.h"
#include "win/ycursorlib.h"
#include "win/yinput.h"

namespace {

constexpr COLORREF kBoxWhite = RGB(255, 255, 255);
constexpr COLORREF kBoxBlack = RGB(0, 0, 0);

YRect Inset(const YRect& r, int32_t d) { return YRect(r.left + d, r.top + d, r.right - d, r.bottom - d); }

template <class Fn>
void ForEachShape(YShapeSet& set, Fn fn)
{
    // The next link is read after fn returns, so fn must not remove the shape it is given.
    for (YListNode* n = set.GetHead(); n; n = n->next)
        fn(*static_cast<YShape*>(n->data));
}

}  // namespace

YPBoxV::YPBoxV()
{
    mapping_.mode = 0;
    // The system's cursor names are small numbers dressed as pointers, so the cast gets the number
    // back.
    crossCursor_ = YwLoadCursorImage(nullptr, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(IDC_CROSS)));
    moveCursor_ = YwLoadCursorImage(nullptr, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(IDC_SIZEALL)));
    // The library has to be loaded before a cursor is asked of it by name.
    YwLoadCursorLibrary();
    pencilCursor_ = YwLoadLibraryCursor("IDC_PENCIL_V_LINE");
}

YPBoxV::~YPBoxV()
{
    // The handles and the work shape point into the sets: they go first.
    handles_.clear();
    workShape_ = nullptr;
}

// ---- The lines ----

YShapeSet* YPBoxV::GetShapeSet()
{
    // The current layer's shapes come first, the box's own set is the fallback, so the result is
    // never null. It can be another set after SelectShapeLayer.
    if (YPBoxLayerTable* table = GetLayerTable())
        if (YShapeSet* set = table->GetCurrentShapes())
            return set;
    return &shapes_;
}

void YPBoxV::ForgetWorkShape()
{
    // A line still being drawn is owned by newLine_ and is destroyed here; any other work shape is
    // merely let go, as its owner keeps it.
    if (workShape_ && workShape_ == newLine_.get())
        newLine_.reset();
    workShape_ = nullptr;
}

void YPBoxV::ForgetSelectionMarks()
{
    // Drops the marks but leaves the shapes' selected flags as they are; ClearLineSelection is the
    // one that clears those.
    handles_.clear();
    workShape_ = nullptr;
    band_[1] = band_[2] = YRect();
    selectedCount_ = 0;
    currentLine_ = 0;
}

void YPBoxV::ClearShapes(int32_t value)
{
    (void)value;
    // Must come before Clear, since the work shape may point into the set.
    ForgetSelectionMarks();
    GetShapeSet()->Clear();
}

void YPBoxV::TakeShapeSnapshot()
{
    // The copy is put off: this only marks it as due, and EnsureShapeSnapshot makes it on its
    // first call afterwards. That call has to come before the shapes change, or the copy holds the
    // changed ones.
    snapshot_.Clear();
    shapeSnapshotDue_ = true;
}

void YPBoxV::EnsureShapeSnapshot()
{
    if (!shapeSnapshotDue_)
        return;
    shapeSnapshotDue_ = false;
    snapshot_.CopyFrom(*GetShapeSet());
}

void YPBoxV::ClearLineSelection()
{
    // Handles or a selected shape count as a selection. Without either, the repaint and the notice
    // to the owner are skipped.
    bool any = !handles_.empty();
    ForEachShape(*GetShapeSet(), [&](YShape& s) {
        any = any || s.selected != 0;
        s.selected = 0;
    });
    handles_.clear();
    band_[1] = band_[2] = YRect();
    workShape_ = nullptr;
    if (!any)
        return;
    RedrawLines();
    NotifySelectionState(false);
}

void YPBoxV::RebuildSelectionMarks()
{
    handles_.clear();
    selectedCount_ = 0;
    if (GetHandle())
        Layout();
    YShapeSet& set = *GetShapeSet();
    int32_t count = 0;
    YRect window;
    YRect units;
    int32_t i = 0;
    ForEachShape(set, [&](YShape& shape) {
        ++i;
        if (!shape.selected)
            return;
        // w is the shape's box in window pixels and places the handles; u is the box in shape
        // units times lineScale_ and supplies their anchors. Both are sorted because a placement
        // may have negative extents.
        const YRect w = YwRectSorted(ShapeRectToWindow(shape.placement));
        const YXform& p = shape.placement;
        const YRect u = YwRectSorted(YRect(YwDoubleToInt(p.ox * lineScale_), YwDoubleToInt(p.oy * lineScale_),
                                     YwDoubleToInt((p.ox + p.xx) * lineScale_), YwDoubleToInt((p.oy + p.yy) * lineScale_)));
        // The first selected shape starts both unions; joining it to the default rectangles
        // instead would bring their corners in.
        if (count++ == 0) {
            window = w;
            units = u;
        } else {
            window = YRect(std::min(window.left, w.left), std::min(window.top, w.top), std::max(window.right, w.right),
                           std::max(window.bottom, w.bottom));
            units = YRect(std::min(units.left, u.left), std::min(units.top, u.top), std::max(units.right, u.right),
                          std::max(units.bottom, u.bottom));
        }
    });
    if (count == 0) {
        NotifySelectionState(false);
        return;
    }
    selectedCount_ = count;
    selectionBoxShape_ = YRectF{static_cast<double>(units.left), static_cast<double>(units.top),
                                static_cast<double>(units.right), static_cast<double>(units.bottom)};
    selectionBox_ = WindowRectToImage(window);
    band_[0] = YRect(window.left - kBandMargin, window.top - kBandMargin, window.right + kBandMargin,
                     window.bottom + kBandMargin);
    band_[1] = band_[2] = band_[0];

    marker_.Clear();
    marker_.SetType(YShape::kMarker);
    // The marker takes the box after it has been turned into image pixels, so its placement
    // follows whole pixels, not the exact shape coordinates.
    marker_.placement = ImageRectToPlacement(selectionBox_);
    workShape_ = &marker_;

    // These handles belong to the selection as a whole, hence tag -1; the ones added below carry
    // the number of their shape.
    AddBoxHandles(handles_, band_[0].left, band_[0].top, band_[0].right, band_[0].bottom, units.left, units.top,
                  units.right, units.bottom, 1, false, -1, YShape_Sels::kFilledSquare);
    const uint16_t style = count == 1 ? YShape_Sels::kSquare : YShape_Sels::kDottedFrame;
    i = 0;
    ForEachShape(set, [&](YShape& shape) {
        // Unselected shapes are counted too, so the tag is the 1-based place in the set: with only
        // the second of three selected, its tag is 2.
        ++i;
        if (!shape.selected)
            return;
        const YRect w = YwRectSorted(ShapeRectToWindow(shape.placement));
        const YXform& p = shape.placement;
        const YRect u = YwRectSorted(YRect(YwDoubleToInt(p.ox * lineScale_), YwDoubleToInt(p.oy * lineScale_),
                                     YwDoubleToInt((p.ox + p.xx) * lineScale_), YwDoubleToInt((p.oy + p.yy) * lineScale_)));
        AddBoxHandles(handles_, w.left, w.top, w.right, w.bottom, u.left, u.top, u.right, u.bottom, 0,
                      shape.type == YShape::kLine, i, style);
    });
    NotifySelectionState(true);
}

// ---- Slots ----

void YPBoxV::ResetLineTool(int32_t mode)
{
    // The branches are tried in order: while lines are being edited the work shape stays, and only
    // the two states after it let it go.
    if (mode == kModeSelect) {
        if (lineState_ & kLineEditing) {
            SetLineState(kOverSelection | kDragMoved, false);
        } else if (lineState_ & kOverHandle) {
            SetLineState(kDragMoved, false);
            currentLine_ = 0;
            ForgetWorkShape();
        } else if (lineState_ & kPointHandles) {
            ForgetWorkShape();
        }
    } else if (mode == kModeLineDraw) {
        SetLineState(kLineDragging, false);
        // The borrowed pointer goes first, so workShape_ never points to a destroyed line.
        if (workShape_ == newLine_.get())
            workShape_ = nullptr;
        newLine_.reset();
    }
}

bool YPBoxV::SelectShapeLayer(int32_t id, bool notify)
{
    YPBoxLayerTable* table = GetLayerTable();
    if (!table || !table->Select(id))
        return false;
    // The owner hears only of a choice that succeeded; no table or an unknown id has already
    // returned false.
    if (notify)
        SendToOwner(kNotifyLayerSelected);
    return true;
}

void YPBoxV::RedrawLines() { Redraw(); }

void YPBoxV::RedrawLinesRect(const YRect& rect)
{
    (void)rect;
    Redraw();
}

int32_t YPBoxV::GetShapeLayerId()
{
    YPBoxLayerTable* table = GetLayerTable();
    return table ? table->GetCurrentId() : 0;
}

void YPBoxV::GroupCommand()
{
    // A group needs at least two lines; the count is the one the last RebuildSelectionMarks left.
    if ((lineState_ & kLineEditing) && selectedCount_ >= 2)
        GroupSelectedLines();
}

void YPBoxV::UngroupCommand()
{
    if (lineState_ & kLineEditing)
        UngroupSelectedLines();
}

void YPBoxV::SetLineStyleByColour(COLORREF colour, uint32_t lineStyle, uint32_t dashMask, int16_t dashPeriod)
{
    ForEachShape(*GetShapeSet(), [&](YShape& s) {
        // The colour must match exactly, and only shapes of the current set are reached, not those
        // of other layers.
        if (s.lineColor != colour)
            return;
        s.lineStyle = lineStyle;
        s.dashMask = dashMask;
        s.dashPeriod = dashPeriod;
    });
    Redraw();
}

void YPBoxV::ElementPoints(YShapePoints& points, int32_t kind, int32_t variant)
{
    // A kind outside the range leaves the points untouched.
    if (kind >= kYwTemplateTriangle && kind <= kYwTemplateFilledEllipse)
        YwMakeElementTemplate(points, kind, variant);
}

void YPBoxV::SetThreadLook(bool on)
{
    mapping_.mode = static_cast<uint16_t>(on ? mapping_.mode | kYwViewThreadLook : mapping_.mode & ~kYwViewThreadLook);
}

// ---- Canvas slots ----

bool YPBoxV::CreateImage(int32_t width, int32_t height, int32_t bits)
{
    // A new image drops the lines, except during a crop, which keeps them. They go before the base
    // call, whatever that returns.
    if (!cropping_)
        ClearShapes(0);
    return YPBox::CreateImage(width, height, bits);
}

void YPBoxV::GetImageSize(YSize& size)
{
    YADIB* image = GetImage();
    YDIB* plane = image ? image->Plane(0) : nullptr;
    // Without pixels the nominal size stands in, so lines can be placed on a canvas that has no
    // raster image.
    if (!plane || plane->IsEmpty()) {
        size = nominal_;
        return;
    }
    YPBox::GetImageSize(size);
}

void YPBoxV::OnSelectionCancelled()
{
    YPBox::OnSelectionCancelled();
    if (!(lineState_ & kLineEditing))
        return;
    ClearLineSelection();
    Redraw();
}

void YPBoxV::NotifySelectionState(bool made)
{
    if (lineState_ & kLineEditing)
        PostToOwner(made ? kNotifyLinesSelected : kNotifyLinesReleased);
    else
        YPBox::NotifySelectionState(made);
}

void YPBoxV::OnScrolled()
{
    YPBox::OnScrolled();
    if ((toolFlags_ & kToolPreview) && workShape_)
        RebuildSelectionMarks();
}

void YPBoxV::OnAfterLayout()
{
    YPBox::OnAfterLayout();
    // Handles are kept in window pixels, so a new layout leaves them in the wrong place until they
    // are rebuilt.
    if ((toolFlags_ & kToolPreview) && workShape_)
        RebuildSelectionMarks();
}

void YPBoxV::ResetUndo()
{
    TakeShapeSnapshot();
    YPBox::ResetUndo();
}

int32_t YPBoxV::WidestPen() const
{
    double widest = 2.0;  // an automatic pen
    auto measure = [&](const YShapeSet& set) {
        // Layers are measured whether visible or not, so the result may be wider than needed but
        // not too narrow for what is drawn.
        for (YListNode* n = set.GetHead(); n; n = n->next)
            widest = std::max(widest, static_cast<const YShape*>(n->data)->lineWidth);
    };
    measure(shapes_);
    if (YPBoxLayerTable* table = GetLayerTable())
        for (int32_t i = 0; i < table->Count(); ++i)
            if (YPBox_Layer* layer = table->GetAt(i); layer && layer->shapes)
                measure(*layer->shapes);
    // The cap comes before the conversion, since a huge or infinite width would not fit an
    // int32_t. Below the cap a width of 2.5 gives 3.
    if (!(widest <= kYwMaxPenWidth))
        return kYwMaxPenWidth;
    return static_cast<int32_t>(std::ceil(widest));
}

void YPBoxV::DrawShapes(YDC* dc, const YRect& dst, const YRect& src)
{
    YPBox::DrawShapes(dc, dst, src);
    if (!dc)
        return;
    YPBoxLayerTable* table = GetLayerTable();
    const bool lines = table ? table->Count() > 0 : shapes_.GetCount() > 0;
    const bool work = (toolFlags_ & kToolPreview) && workShape_;
    const bool band = (lineState_ & kRubberBand) != 0;
    if (!lines && !work && !band && handles_.empty())
        return;

    double zx, zy;
    GetZoom(&zx, &zy, false);
    double shapeScale, sx, sy;
    GetScale(&shapeScale, &sx, &sy);
    if (!(sx > 0.0))
        sx = 1.0;
    if (!(sy > 0.0))
        sy = 1.0;
    // Automatic pens are 2 pixels wide when zoom / reference is 2 or more each way: the
    // canvas's x and y scale give that ratio, as they always have.
    const double reference = std::min(zx / sx, zy / sy);
    // Lines whose box lies further out than the widest pen cannot touch the rectangle.
    const int32_t margin = WidestPen() + 2;
    mapping_.Set(YRect(dst.left - margin, dst.top - margin, dst.right + margin, dst.bottom + margin),
                 YRect(origin_.x, origin_.y, corner_.x, corner_.y), zx, zy, ShapeUnit(), reference, 1.0, 0);
    mapping_.mode = static_cast<uint16_t>(mapping_.mode | kYwViewPixelEdges);
    // Only the rectangle being painted: a partial repaint then leaves the buffer around it
    // as the last paint left it.
    YClipRegion clip(dc);
    clip.Set(dst.left, dst.top, dst.right, dst.bottom);

    if (table) {
        for (int32_t i = 0; i < table->Count(); ++i)
            if (YPBox_Layer* layer = table->GetAt(i); layer && (layer->flags & YPBox_Layer::kVisible) && layer->shapes)
                layer->shapes->Draw(*dc, mapping_);
    } else {
        shapes_.Draw(*dc, mapping_);
    }
    if (work) {
        // The low three bits of the mode are 1 only while the work shape is drawn. They are
        // cleared right after, so the next paint's lines do not inherit them.
        mapping_.mode = static_cast<uint16_t>((mapping_.mode & ~7u) | 1u);
        workShape_->Draw(*dc, mapping_);
        mapping_.mode = static_cast<uint16_t>(mapping_.mode & ~7u);
    }
    // The band can be dragged in any direction, so its rectangle is sorted first.
    if (band)
        dc->DrawFocusRect(YwRectSorted(ImageRectToWindow(GetSelection())), dc->GetTextColor());
    if (handles_.empty())
        return;
    YPen whitePen(kBoxWhite, 1), blackPen(kBoxBlack, 1);
    YBrush blackBrush(kBoxBlack);
    YBrush hollow;  // the stock null brush
    for (const YShape_Sels& h : handles_) {
        const YRect& r = h.rect;
        switch (h.style) {
        // White, black and white rings inside one another stay visible on light and dark lines
        // alike.
        case YShape_Sels::kSquare:
            dc->SelectObject(&whitePen);
            dc->DrawRectOutline(r.left, r.top, r.right, r.bottom);
            dc->SelectObject(&blackPen);
            dc->DrawRectOutline(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
            dc->SelectObject(&whitePen);
            dc->DrawRectOutline(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
            break;
        case YShape_Sels::kFilledSquare:
            dc->SelectObject(&whitePen);
            dc->DrawRectOutline(r.left, r.top, r.right, r.bottom);
            dc->FillRect(Inset(r, 1), blackBrush);
            break;
        case YShape_Sels::kDottedFrame:
            dc->DrawFocusRect(r, dc->GetTextColor());
            break;
        case YShape_Sels::kCircle:
            // The null brush keeps the ellipses from filling over what lies beneath.
            dc->SelectObject(&hollow);
            dc->SelectObject(&whitePen);
            dc->DrawEllipse(r);
            dc->SelectObject(&blackPen);
            dc->DrawEllipse(Inset(r, 1));
            dc->SelectObject(&whitePen);
            dc->DrawEllipse(Inset(r, 2));
            break;
        default:
            break;
        }
    }
    // The pens and brushes are locals of this function, so the device context has to let go of
    // them before they are destroyed.
    dc->RestoreObject(kYwGdiPen);
    dc->RestoreObject(kYwGdiBrush);
}

// ---- Units ----

double YPBoxV::ShapeUnit() const
{
    double shapeScale, sx, sy;
    GetScale(&shapeScale, &sx, &sy);
    const double s = shapeScale * lineScale_;
    // Other conversions divide by this, so zero, negative, infinite and NaN products all become 1.
    return s > 0.0 && std::isfinite(s) ? s : 1.0;
}

YPoint YPBoxV::ShapeToWindow(double x, double y) const
{
    const double s = ShapeUnit();
    // With a unit of 2, origin 10, zoom 3 and corner 5, x = 20 gives (40 - 10) * 3 + 5 = 95.
    // WindowToShape undoes the same steps in reverse and gets 20 again.
    return YPoint(corner_.x + YwDoubleToInt((x * s - origin_.x) * GetXZoom()),
                  corner_.y + YwDoubleToInt((y * s - origin_.y) * GetYZoom()));
}

YRect YPBoxV::ShapeRectToWindow(const YXform& placement) const
{
    const YPoint a = ShapeToWindow(placement.ox, placement.oy);
    // xx and yy serve as width and height. The result is not sorted; callers that need it so do
    // that themselves.
    const YPoint b = ShapeToWindow(placement.ox + placement.xx, placement.oy + placement.yy);
    return YRect(a.x, a.y, b.x, b.y);
}

YPointF YPBoxV::WindowToShape(int32_t x, int32_t y) const
{
    const double s = ShapeUnit();
    return YPointF{((x - corner_.x) / GetXZoom() + origin_.x) / s, ((y - corner_.y) / GetYZoom() + origin_.y) / s};
}

YRect YPBoxV::WindowRectToImage(const YRect& rect) const
{
    // floor, not a plain cast, so that points left of the corner round the same way as those right
    // of it: at zoom 2 one pixel to the left is -0.5 and gives -1, not 0.
    auto ix = [&](int32_t x) { return static_cast<int32_t>(std::floor((x - corner_.x) / GetXZoom())) + origin_.x; };
    auto iy = [&](int32_t y) { return static_cast<int32_t>(std::floor((y - corner_.y) / GetYZoom())) + origin_.y; };
    return YRect(ix(rect.left), iy(rect.top), ix(rect.right), iy(rect.bottom));
}

YRect YPBoxV::ImageRectToWindow(const YRect& rect) const
{
    return YRect(BufferX(rect.left), BufferY(rect.top), BufferX(rect.right), BufferY(rect.bottom));
}

YRect YPBoxV::ShapeRectToImage(double x, double y, double w, double h) const
{
    const double s = ShapeUnit();
    // The far edge is converted as a position, not as a start plus a converted width, so shapes
    // that touch keep a common edge.
    return YRect(YwDoubleToInt(x * s), YwDoubleToInt(y * s), YwDoubleToInt(x * s + w * s), YwDoubleToInt(y * s + h * s));
}

YXform YPBoxV::ImageRectToPlacement(const YRect& rect) const
{
    const double s = ShapeUnit();
    YXform p;
    p.ox = rect.left / s;
    p.oy = rect.top / s;
    p.xx = (rect.right - rect.left) / s;
    p.yy = (rect.bottom - rect.top) / s;
    return p;
}

YShapeHitMapping YPBoxV::GetHitMapping() const
{
    YShapeHitMapping m;
    m.zoomX = GetXZoom();
    m.zoomY = GetYZoom();
    m.scale = ShapeUnit();
    // (x * scale - origin) * zoom + corner, as the drawing places it.
    m.originX = origin_.x - corner_.x / m.zoomX;
    // The corner is folded into the origin. With origin 10, corner 6 and zoom 3 this gives 8, and
    // a point at 40 lands on (40 - 8) * 3 = 96, the same as (40 - 10) * 3 + 6.
    m.originY = origin_.y - corner_.y / m.zoomY;
    return m;
}

// ---- Handles ----

void YPBoxV::AddPointHandle(std::vector<YShape_Sels>& list, int32_t x, int32_t y, int32_t anchorX, int32_t anchorY,
                            int32_t tag, uint16_t number)
{
    YShape_Sels h;
    h.anchorX = anchorX;
    h.anchorY = anchorY;
    // x and y are the handle's middle; the square reaches kHandleHalf to each side.
    h.rect = YRect(x - kHandleHalf, y - kHandleHalf, x + kHandleHalf, y + kHandleHalf);
    h.tag = tag;
    h.number = number;
    h.style = YShape_Sels::kSquare;
    list.push_back(h);
}

void YPBoxV::AddBoxHandles(std::vector<YShape_Sels>& list, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1,
                           int32_t y1, int32_t x2, int32_t y2, int32_t inset, bool cornersOnly, int32_t tag,
                           uint16_t style)
{
    // With inset 1 each handle is pushed inside the box by its half size, toward the middle.
    const int32_t d = inset == 1 ? kHandleHalf : 0;
    const int32_t mx = (l + r) / 2;
    const int32_t my = (t + b) / 2;
    struct Spot {
        int32_t x, y, ax, ay;
        uint16_t number;
    };
    const Spot spots[] = {
        {l + d, t + d, x1, y1, YShape_Sels::kTopLeft},      {r - d, b - d, x2, y2, YShape_Sels::kBottomRight},
        {r - d, t + d, x2, y1, YShape_Sels::kTopRight},     {l + d, b - d, x1, y2, YShape_Sels::kBottomLeft},
        {mx, t + d, x1, y2, YShape_Sels::kTopMiddle},       {mx, b - d, x1, y2, YShape_Sels::kBottomMiddle},
        {l + d, my, x1, y2, YShape_Sels::kLeftMiddle},      {r - d, my, x1, y2, YShape_Sels::kRightMiddle},
    };
    // cornersOnly takes the first two spots, so the top left and bottom right corners must stay at
    // the head of the table.
    const int n = cornersOnly ? 2 : 8;
    for (int i = 0; i < n; ++i) {
        AddPointHandle(list, spots[i].x, spots[i].y, spots[i].ax, spots[i].ay, tag, spots[i].number);
        // AddPointHandle gives every handle the square style, so the wanted one is put in
        // afterwards.
        list.back().style = style;
    }
}
