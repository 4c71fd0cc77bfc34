// The raster box's pixel tools: pencil (100), brush (102), eraser (103), line (121), filled
// box (122), frame (123), flood fill (124), filled ellipse (125) and ellipse (126). Each
// draws into every plane of the edit image with that plane's value, and each finished
// stroke or figure is one undo step, recorded from the snapshot the canvas keeps of the
// image as it was. While a figure is dragged only the view shows it (DrawLayers); the
// image changes at the release.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "canvas/ypbox.h"
#include "canvas/yraster.h"
#include "gdi/ydib.h"
#include "win/yinput.h"

namespace {

// An empty rectangle would still lend its corners to the result, so callers join areas only once a
// first one is held. (2, 2, 5, 5) and (4, 0, 9, 3) give (2, 0, 9, 5).
YRect Union(const YRect& a, const YRect& b)
{
    return YRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// Flood fill, 124, lies inside the range 121 to 126 but works on a click, not a drag, so it is
// taken out by name.
bool IsFigureMode(int32_t mode) { return mode >= YPBox::kModeLine && mode <= YPBox::kModeEllipse && mode != YPBox::kModeFloodFill; }

// Goes to YwCellLine as both pattern and mask, so pencil and brush lines come out unbroken
// whatever dot pattern the figures use.
constexpr uint32_t kSolid = 0xFFFFFFFFu;

// The cursor of a tool, by the box's cursor order.
int CursorIndex(int32_t mode)
{
    // The numbers are places in cursors_ and do not follow the order of the modes: the frame (123)
    // is 5, the filled box (122) is 6. With -1 ToolHover leaves the mode to the canvas.
    switch (mode) {
    case YPBox::kModePencil: return 0;
    case YPBox::kModeBrush: return 1;
    case YPBox::kModeEraser: return 2;
    case YPBox::kModeFloodFill: return 3;
    case YPBox::kModeLine: return 4;
    case YPBox::kModeFrame: return 5;
    case YPBox::kModeBoxFill: return 6;
    case YPBox::kModeEllipse: return 7;
    case YPBox::kModeEllipseFill: return 8;
    default: return -1;
    }
}

}  // namespace

// ---- Brush stamps ----

void YwStampBrush(YDIB& dib, int32_t shape, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value,
                  int32_t cell)
{
    // x2 and y2 are the last pixels covered, not one past them. Shape 2 runs from the top right
    // corner to the bottom left, shape 3 from the top left to the bottom right.
    switch (shape) {
    case 1: YwCellEllipseFill(dib, x1, y1, x2, y2, value, cell); break;
    case 2: YwCellLine(dib, x2, y1, x1, y2, value, cell, kSolid, kSolid); break;
    case 3: YwCellLine(dib, x1, y1, x2, y2, value, cell, kSolid, kSolid); break;
    case 4: {
        const int32_t y = (std::abs(y2 - y1) + 1) / 2 + y1 - 1;
        YwCellLine(dib, x1, y, x2, y, value, cell, kSolid, kSolid);
        break;
    }
    case 5: {
        const int32_t x = (std::abs(x2 - x1) + 1) / 2 + x1 - 1;
        YwCellLine(dib, x, y1, x, y2, value, cell, kSolid, kSolid);
        break;
    }
    default: YwFillRectValue(dib, x1, y1, x2, y2, value); break;
    }
}

void YwStrokeBrush(YDIB& dib, int32_t shape, const int32_t extents[4], int32_t cell, int32_t fromX, int32_t fromY,
                   int32_t toX, int32_t toY, uint32_t value)
{
    // A cell size below 1 counts as 1, since the snapping in the loop divides by it.
    const int32_t c = cell < 1 ? 1 : cell;
    auto stamp = [&](int32_t x, int32_t y) {
        // The extents count whole cells beside the pointer's own. With extents 0, 0, 1, 1 and
        // cells of 4, a stamp at (8, 8) covers 8 to 15 each way: 8 + 2 * 4 - 1 is 15.
        YwStampBrush(dib, shape, x - extents[0] * c, y - extents[1] * c, x + (extents[2] + 1) * c - 1,
                     y + (extents[3] + 1) * c - 1, value, c);
    };
    if (fromX == toX && fromY == toY) {
        stamp(toX, toY);
        return;
    }
    // Bresenham over the points of the segment, each snapped down to its cell.
    int32_t x = fromX, y = fromY;
    const int32_t dx = std::abs(toX - fromX), dy = -std::abs(toY - fromY);
    const int32_t sx = fromX < toX ? 1 : -1, sy = fromY < toY ? 1 : -1;
    // One error term serves both axes, so the loop handles every slope and direction. From (0, 0)
    // to (3, 1) dx is 3, dy is -1 and the error starts at 2; the points are (0, 0), (1, 0), (2, 1)
    // and (3, 1).
    int32_t error = dx + dy;
    for (;;) {
        // The walk goes by pixels, the stamps by cells: with c at 4, x = 10 stamps at 8.
        // Neighbouring points that share a cell stamp it again with the same value, which changes
        // nothing.
        stamp(x / c * c, y / c * c);
        // Tested after the stamp, so the end point is drawn too.
        if (x == toX && y == toY)
            break;
        const int32_t e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// ---- Settings ----

void YPBox::SetDotPattern(const char* text) { YwParsePattern(text, &dotPattern_, &dotMask_); }

void YPBox::ToolValues(bool background, uint32_t values[3]) const
{
    values[0] = background ? background_ : foreground_[0];
    values[1] = background ? background1_ : foreground_[1];
    values[2] = background ? background2_ : foreground_[2];
}

// ---- Undo ----

void YPBox::RecordToolStep()
{
    // A stroke that changed nothing leaves no undo step. Clearing the flag at once keeps a second
    // release from recording the same area again.
    if (!toolTouched_)
        return;
    toolTouched_ = false;
    const YRect r = toolArea_;
    // The order matters: the state before is read from the old snapshot, so the new one is taken
    // last. Taken earlier, it would already hold the finished stroke and undo would have nothing
    // to go back to.
    RecordBeforeFromSnapshot(r.left, r.top, r.right, r.bottom);
    RecordAfterRect(r.left, r.top, r.right, r.bottom, true);
    TakeSnapshot();
}

// ---- Pencil ----

void YPBox::PencilStep(const YMouseEvent& event, bool first)
{
    YADIB* edit = GetEditImage();
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                                  (stateFlags_ & kStateStaggerMask) == 0x4);
    if (!edit)
        return;
    // At high zoom many mouse moves map to one image point; they are dropped before any drawing or
    // repainting.
    if (!first && p == lastStroke_)
        return;
    const int32_t c = Unit();
    uint32_t values[3];
    // The right button paints with the background, but with both buttons down the left one wins.
    ToolValues((event.buttons & YMouseEvent::kRight) != 0 && !(event.buttons & YMouseEvent::kLeft), values);
    uint32_t backs[3];
    ToolValues(true, backs);
    const bool joined = !first;
    const YRect r = joined ? YwRectSorted(YRect(lastStroke_.x, lastStroke_.y, p.x, p.y)) : YRect(p.x, p.y, p.x, p.y);
    // r holds the first pixel of its cells, so the far edges grow by the rest of a cell. With
    // cells of 4, a step from (8, 4) to (16, 4) covers (8, 4) to (19, 7).
    const YRect area(r.left, r.top, r.right + c - 1, r.bottom + c - 1);
    // The stroke's before-picture is the image as it stands now.
    EnsureSnapshot();
    // GDI may still be drawing into the planes.
    GdiFlush();
    for (int i = 0; i < YADIB::kPlaneCount; ++i) {
        YDIB* plane = edit->Plane(i);
        // An image may lack some planes; those it has get their own value.
        if (!plane || plane->IsEmpty())
            continue;
        if (joined)
            YwCellLine(*plane, lastStroke_.x, lastStroke_.y, p.x, p.y, values[i], c, kSolid, kSolid);
        else
            YwThickPixel(*plane, p.x, p.y, values[i], c);
        MarkStaggerEdges(*plane, area.left, area.top, area.right, area.bottom, backs[i]);
    }
    // The area grows over the whole stroke, so that one undo step can cover it. The first step
    // replaces what an earlier stroke left here.
    toolArea_ = toolTouched_ ? Union(toolArea_, area) : area;
    toolTouched_ = true;
    lastStroke_ = p;
    RedrawRect(area.left, area.top, area.right, area.bottom);
    SetModified(true);
}

// ---- Brush and eraser ----

void YPBox::BrushStep(int32_t mode, const YMouseEvent& event, bool first)
{
    YADIB* edit = GetEditImage();
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                                  (stateFlags_ & kStateStaggerMask) == 0x4);
    if (!edit || selection_ == YRect(0, 0, 0, 0))
        return;
    // (-1, -1) stands for "no last point". ToolPress sets it, so a new stroke is not joined to the
    // end of the one before.
    const bool fresh = first || lastStroke_ == YPoint(-1, -1);
    if (!fresh && p == lastStroke_)
        return;
    const YPoint from = fresh ? p : lastStroke_;
    const bool eraser = mode == kModeEraser;
    const int32_t* e = eraser ? eraserExtents_ : brushExtents_;
    const int32_t shape = eraser ? eraserShape_ : brushShape_;
    const bool right = (event.buttons & YMouseEvent::kRight) != 0 && !(event.buttons & YMouseEvent::kLeft);
    uint32_t values[3];
    // The eraser writes the background with either button.
    ToolValues(eraser || right, values);
    uint32_t backs[3];
    ToolValues(true, backs);
    const int32_t c = Unit();
    const YRect seg = YwRectSorted(YRect(from.x, from.y, p.x, p.y));
    // The segment's box widened by the brush's reach. With cells of 1 and extents 0, 0, 1, 1, a
    // step from (5, 5) to (9, 5) covers (5, 5) to (10, 6).
    const YRect area(seg.left - e[0] * c, seg.top - e[1] * c, seg.right + (e[2] + 1) * c - 1,
                     seg.bottom + (e[3] + 1) * c - 1);
    EnsureSnapshot();
    GdiFlush();
    for (int i = 0; i < YADIB::kPlaneCount; ++i) {
        YDIB* plane = edit->Plane(i);
        if (!plane || plane->IsEmpty())
            continue;
        YwStrokeBrush(*plane, shape, e, c, from.x, from.y, p.x, p.y, values[i]);
        MarkStaggerEdges(*plane, area.left, area.top, area.right, area.bottom, backs[i]);
    }
    toolArea_ = toolTouched_ ? Union(toolArea_, area) : area;
    toolTouched_ = true;
    RedrawRect(area.left, area.top, area.right, area.bottom);
    SetModified(true);
    lastStroke_ = p;
}

// ---- Figures ----

YRect YPBox::FigureBounds(int32_t mode) const
{
    const int32_t c = Unit();
    YRect r = mode == kModeLine ? YwRectSorted(YRect(dragStart_.x, dragStart_.y, dragEnd_.x, dragEnd_.y))
                                : YwRectSorted(selection_);
    // The far corner names the first pixel of the last cell, so the rest of that cell is added:
    // with cells of 4, (8, 4, 16, 12) becomes (8, 4, 19, 15).
    r.right += c - 1;
    r.bottom += c - 1;
    return r;
}

void YPBox::DrawFigure(YDIB& dib, int32_t mode, uint32_t value, int32_t dx, int32_t dy) const
{
    const int32_t c = Unit();
    const YRect s = YwRectSorted(selection_);
    // dx and dy move the figure from image pixels to those of the target: DrawLayers passes the
    // corner of its work image, ToolRelease passes 0, 0 to draw into the image itself.
    const int32_t l = s.left - dx, t = s.top - dy, r = s.right - dx, b = s.bottom - dy;
    switch (mode) {
    case kModeLine:
        // The line needs the drag's own ends, because a sorted rectangle no longer tells which
        // diagonal was drawn.
        YwCellLine(dib, dragStart_.x - dx, dragStart_.y - dy, dragEnd_.x - dx, dragEnd_.y - dy, value, c, dotPattern_,
                   dotMask_);
        break;
    case kModeBoxFill: YwFillRectValue(dib, l, t, r + c - 1, b + c - 1, value); break;
    case kModeFrame: YwCellFrame(dib, l, t, r + c - 1, b + c - 1, value, c, dotPattern_, dotMask_); break;
    case kModeEllipseFill: YwCellEllipseFill(dib, l, t, r, b, value, c); break;
    case kModeEllipse: YwCellEllipse(dib, l, t, r, b, value, c, dotPattern_, dotMask_); break;
    default: break;
    }
}

void YPBox::DrawLayers(YDC* dc, const YRect& dst, const YRect& src)
{
    YDBase::DrawLayers(dc, dst, src);
    if (!(toolFlags_ & kToolPreview))
        return;
    // A figure is previewed while its drag is under way, the brush for as long as its flag is set,
    // also when no button is down.
    const bool figure = IsFigureMode(mode_) && dragState_ != 0;
    const bool brush = (mode_ == kModeBrush || mode_ == kModeEraser) && (toolFlags_ & kToolBrush);
    if (!figure && !brush)
        return;
    YADIB* edit = EditImage();
    const YDIB* plane0 = edit ? edit->Plane(0) : nullptr;
    if (!plane0 || plane0->IsEmpty())
        return;
    YRect r;
    const int32_t c = Unit();
    if (figure) {
        r = FigureBounds(mode_);
    } else {
        const YRect b = selection_;
        r = YwRectSorted(YRect(b.left, b.top, b.right + c - 1, b.bottom + c - 1));
    }
    r = YwRectIntersect(r, YRect(0, 0, plane0->Width() - 1, plane0->Height() - 1));
    if (YwRectIsEmpty(r) || YwRectIsEmpty(YwRectIntersect(r, src)))
        return;
    // The part of the image under the figure, with the figure drawn into it; what of the
    // figure lies outside the image is clipped by the work image.
    YADIB work;
    GdiFlush();
    if (!work.AssignRect(*edit, r.left, r.top, r.right, r.bottom) || !work.Plane(0))
        return;
    const bool eraser = mode_ == kModeEraser;
    // The preview works on plane 0 alone, so a single value is enough.
    const uint32_t value = eraser ? background_ : foreground_[0];
    if (figure) {
        DrawFigure(*work.Plane(0), mode_, value, r.left, r.top);
    } else {
        const YRect b = selection_;
        // The stamp is shifted but not clipped, so a brush half off the image keeps its form: with
        // b.left at -2 and r.left at 0 it starts at -2.
        YwStampBrush(*work.Plane(0), eraser ? eraserShape_ : brushShape_, b.left - r.left, b.top - r.top,
                     b.right + c - 1 - r.left, b.bottom + c - 1 - r.top, value, c);
    }
    GdiFlush();
    ScaleInto(*work.Plane(0), YRect(0, 0, r.right - r.left, r.bottom - r.top), YPoint(r.left, r.top),
              YwRectIntersect(dst, picture_));
}

// ---- Modes and the mouse ----

void YPBox::ToolPress(int32_t mode, const YMouseEvent& event)
{
    const uint16_t button = event.EventButton();
    if (button != YMouseEvent::kEventLeft && button != YMouseEvent::kEventRight) {
        YDBase::ToolPress(mode, event);
        return;
    }
    switch (mode) {
    case kModePencil: {
        // The outline is off while PencilStep draws and asks for repainting. It comes back only if
        // it was shown before and its mask still exists.
        const uint8_t shown = outlineShown_;
        outlineShown_ = 0;
        toolTouched_ = false;
        PencilStep(event, true);
        outlineShown_ = shown && outlineMask_ ? 1 : 0;
        return;
    }
    case kModeBrush:
    case kModeEraser: {
        toolFlags_ = static_cast<uint16_t>(toolFlags_ | kToolPreview);
        dragState_ = 1;
        toolTouched_ = false;
        const YRect before = selection_;
        // Must come before BrushStep, which gives up while the selection is all zero.
        selection_ = GetBrushRect(mode);
        lastStroke_ = YPoint(-1, -1);
        BrushStep(mode, event, true);
        Reserved115(before.left, before.top, before.right, before.bottom);
        RedrawRect(before.left, before.top, before.right, before.bottom);
        return;
    }
    case kModeFloodFill: {
        YADIB* edit = GetEditImage();
        if (!edit)
            return;
        // The rounding of points is off here whatever the view flag says, unlike in the pencil and
        // brush steps.
        const YPoint p = PointToImage(event.x, event.y, false, false, (stateFlags_ & kStateStaggerMask) == 0x4);
        uint32_t values[3];
        ToolValues(button == YMouseEvent::kEventRight, values);
        YRect changed;
        bool any = false;
        EnsureSnapshot();
        GdiFlush();
        for (int i = 0; i < YADIB::kPlaneCount; ++i) {
            YDIB* plane = edit->Plane(i);
            if (!plane || plane->IsEmpty())
                continue;
            YRect r(p.x, p.y, p.x, p.y);
            // r starts as the clicked pixel. A plane counts as changed when the fill reports
            // success or when it has altered that rectangle.
            if (YwFloodFill(*plane, p.x, p.y, values[i], &r) || !(r == YRect(p.x, p.y, p.x, p.y))) {
                changed = any ? Union(changed, r) : r;
                any = true;
            }
        }
        if (!any)
            return;
        toolArea_ = changed;
        toolTouched_ = true;
        NotifyLabel();
        // The fill is complete at the press, so its undo step is recorded here; ToolRelease has no
        // case for this mode and hands it to the canvas.
        RecordToolStep();
        SetModified(true);
        RedrawRect(changed.left, changed.top, changed.right, changed.bottom);
        return;
    }
    default:
        // Figures start with the left button only; a right press goes on to the canvas.
        if (IsFigureMode(mode) && button == YMouseEvent::kEventLeft) {
            toolFlags_ = static_cast<uint16_t>(toolFlags_ | kToolPreview);
            BeginFloat(event);
            return;
        }
        YDBase::ToolPress(mode, event);
    }
}

void YPBox::ToolDrag(int32_t mode, const YMouseEvent& event)
{
    switch (mode) {
    case kModePencil:
        if (event.buttons & (YMouseEvent::kLeft | YMouseEvent::kRight)) {
            PencilStep(event, false);
            autoScroller_.Track(event.x, event.y);
        }
        return;
    case kModeBrush:
    case kModeEraser:
        if (event.buttons & (YMouseEvent::kLeft | YMouseEvent::kRight)) {
            BrushStep(mode, event, false);
            autoScroller_.Track(event.x, event.y);
        }
        return;
    default:
        if (IsFigureMode(mode) && dragState_ != 0 && (event.buttons & YMouseEvent::kLeft)) {
            DrawFloat((event.modifiers & kYwModShift) != 0, event);
            autoScroller_.Track(event.x, event.y);
            return;
        }
        YDBase::ToolDrag(mode, event);
    }
}

void YPBox::ToolRelease(int32_t mode, const YMouseEvent& event)
{
    switch (mode) {
    case kModePencil:
        autoScroller_.Stop();
        SetUndoLabel(YStr("Draw Pixel"));
        NotifyLabel();
        RecordToolStep();
        return;
    case kModeBrush:
    case kModeEraser: {
        autoScroller_.Stop();
        YSize size;
        GetImageSize(size);
        const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                                      (stateFlags_ & kStateStaggerMask) == 0x4);
        // A release outside the image adds no last stamp. Inside, BrushStep still drops the point
        // if the last drag step already reached it.
        if (p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y)
            BrushStep(mode, event, false);
        SetUndoLabel(YStr("Draw Brush"));
        NotifyLabel();
        RecordToolStep();
        return;
    }
    default:
        break;
    }
    if (!IsFigureMode(mode) || dragState_ == 0) {
        YDBase::ToolRelease(mode, event);
        return;
    }
    autoScroller_.Stop();
    // Cleared before any early return and before the repaint, so DrawLayers stops showing the
    // preview once the figure is in the image.
    dragState_ = 0;
    YADIB* edit = GetEditImage();
    const YDIB* plane0 = edit ? edit->Plane(0) : nullptr;
    if (!plane0 || plane0->IsEmpty())
        return;
    // Indexed by mode - 121, so a filled ellipse, 125, takes entry 4. The fourth entry holds the
    // place of flood fill, which the test above has turned away.
    static const char* const kLabels[] = {"Img_Line", "Img_BoxFill", "Img_Frame", "", "Img_EllipseFill", "Img_Ellipse"};
    SetUndoLabel(YStr(kLabels[mode - kModeLine]));
    NotifyLabel();
    uint32_t values[3];
    ToolValues(false, values);
    uint32_t backs[3];
    ToolValues(true, backs);
    const YRect area = FigureBounds(mode);
    EnsureSnapshot();
    GdiFlush();
    for (int i = 0; i < YADIB::kPlaneCount; ++i) {
        YDIB* plane = edit->Plane(i);
        if (!plane || plane->IsEmpty())
            continue;
        DrawFigure(*plane, mode, values[i], 0, 0);
        MarkStaggerEdges(*plane, area.left, area.top, area.right, area.bottom, backs[i]);
    }
    // A figure may be dragged past the image, but the undo step covers pixels that exist. One
    // wholly outside leaves toolTouched_ false, and RecordToolStep then records nothing.
    toolArea_ = YwRectIntersect(area, YRect(0, 0, plane0->Width() - 1, plane0->Height() - 1));
    toolTouched_ = !YwRectIsEmpty(toolArea_);
    RecordToolStep();
    SetModified(true);
    RedrawRect(area.left, area.top, area.right, area.bottom);
}

void YPBox::ToolHover(int32_t mode, const YMouseEvent& event)
{
    const int cursor = CursorIndex(mode);
    if (cursor < 0) {
        YDBase::ToolHover(mode, event);
        return;
    }
    YSize size;
    GetImageSize(size);
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false,
                                  (stateFlags_ & kStateStaggerMask) == 0x4);
    // Both tests are needed: the pointer must be over the picture in the window, and its point
    // must fall on a pixel of the image.
    const bool inside = picture_.Contains(YPoint(event.x, event.y)) && p.x >= 0 && p.y >= 0 && p.x < size.x &&
                        p.y < size.y;
    if (!inside) {
        SetCanvasCursor(nullptr);
        return;
    }
    SetCanvasCursor(cursors_[cursor]);
    if (mode != kModeBrush && mode != kModeEraser)
        return;
    // The brush follows the pointer: the rectangle it left and the one it covers now.
    const int32_t* e = mode == kModeBrush ? brushExtents_ : eraserExtents_;
    const int32_t c = Unit();
    // The far corner is the first pixel of the last cell, the form DrawLayers expects in
    // selection_; hence the c - 1 added in the repaints below.
    const YRect now(p.x - e[0] * c, p.y - e[1] * c, p.x + e[2] * c, p.y + e[3] * c);
    if (now == selection_)
        return;
    const YRect before = selection_;
    selection_ = now;
    RedrawRect(before.left, before.top, before.right + c - 1, before.bottom + c - 1);
    RedrawRect(now.left, now.top, now.right + c - 1, now.bottom + c - 1);
}
