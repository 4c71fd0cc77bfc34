// The line tools of the line layer: mode 510 draws straight lines, mode 500 (the canvas's
// selection mode with line editing on) picks, moves, duplicates and resizes them, drags the
// points of a free-form line, groups and deletes them. Every change is recorded for undo
// (ypboxvclip.cpp) and named to the hooks Reserved172 (start) and Reserved173 (end).
//
// Window points are view-buffer pixels, the coordinates of the handles and of the hit
// mapping; image points come from the canvas's pointer rule (PointToImage).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/yutil.h"
#include "canvas/ypboxv.h"
#include "win/ycursorlib.h"
#include "win/yinput.h"

namespace {

// All four edges count as inside, so a rectangle of zero width or height still contains the points
// on it. The rectangle must be sorted: with left greater than right no point passes.
bool Inside(const YRect& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// Visits the shapes in list order and reads the next link only after the callback returns. The
// callback must therefore not remove the shape it is given, and it has no way to stop the walk
// early.
template <class Fn>
void ForEachToolShape(YShapeSet& set, Fn fn)
{
    for (YListNode* n = set.GetHead(); n; n = n->next)
        fn(*static_cast<YShape*>(n->data));
}

HCURSOR SystemCursor(decltype(IDC_CROSS) id)
{
    // The IDC_ constants are small resource numbers dressed as pointers, so the cast recovers the
    // number. The null module asks for a system cursor instead of one of the program's own.
    return YwLoadCursorImage(nullptr, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(id)));
}

// The sizing cursor of a band handle.
HCURSOR SizingCursor(uint16_t number)
{
    switch (number) {
    case YShape_Sels::kTopLeft:
    case YShape_Sels::kBottomRight: return SystemCursor(IDC_SIZENWSE);
    case YShape_Sels::kTopRight:
    case YShape_Sels::kBottomLeft: return SystemCursor(IDC_SIZENESW);
    case YShape_Sels::kTopMiddle:
    case YShape_Sels::kBottomMiddle: return SystemCursor(IDC_SIZENS);
    // The left and right middle handles land here, and so does any number the cases above do not
    // name.
    default: return SystemCursor(IDC_SIZEWE);
    }
}

constexpr double kPickTolerance = kYwHitTolerance;
// Hovering over an already selected line is twice as forgiving as picking a new one, so a
// selection can be grabbed for a move from slightly further away.
constexpr double kOverTolerance = 2.0 * kYwHitTolerance;
// The two drag kinds share the bit 0x80 (0x00A0 is 0x0080 plus 0x0020). They must be compared for
// equality after masking with kDragKindMask; a plain bit test for duplicating would also accept a
// move.
constexpr uint16_t kDragMove = 0x00A0;
constexpr uint16_t kDragDuplicate = 0x0080;

}  // namespace

// ---- Modes ----

void YPBoxV::SetMode(int32_t mode, int32_t value) { EnterMode(mode, value, true); }

// Clears the flags of whatever line tool was active before setting those of the new mode, so
// nothing leaks from one mode into the next. With clear false the current line selection survives
// the switch.
void YPBoxV::EnterMode(int32_t mode, int32_t value, bool clear)
{
    // Lines cross cells: every partial repaint repaints the whole view while there are any.
    SetOptionFlag(kOptRepaintAll, GetShapeSet()->GetCount() > 0);
    stateFlags_ = static_cast<uint16_t>(stateFlags_ & ~kStateCoordMask);
    toolFlags_ = static_cast<uint16_t>(toolFlags_ & ~(kToolLineConstraint | kToolConstraint2));
    optionFlags_ = static_cast<uint16_t>(optionFlags_ & ~0x0C01);
    lineState_ = static_cast<uint16_t>(lineState_ & ~(kRubberBand | kPointHandles | kLineEditing | kOverHandle));
    if (clear)
        ClearLineSelection();
    if (mode == kModeLineEdit || mode == kModeLineDraw) {
        stateFlags_ = static_cast<uint16_t>((stateFlags_ & ~kStateCoordMask) | 2);
        optionFlags_ = static_cast<uint16_t>(optionFlags_ | 0x0401);
    }
    if (mode == kModeLineEdit) {
        lineState_ = static_cast<uint16_t>(lineState_ | kLineEditing);
        optionFlags_ = static_cast<uint16_t>(optionFlags_ | 0x0C01);
        // The base class is put into its selection mode, with line editing passed only as the
        // value. That is why the key and mouse handlers test kModeSelect together with
        // kLineEditing and never look for kModeLineEdit.
        YPBox::SetMode(kModeSelect, kModeLineEdit);
        SetStateFlag(kStateGreenSelection, true);
    } else {
        YPBox::SetMode(mode, value);
    }
    if (mode == kModeLineDraw) {
        toolFlags_ = static_cast<uint16_t>((toolFlags_ | kToolLineConstraint) & ~kToolConstraint2);
        newLineType_ = YShape::kLine;
    }
}

// ---- The status text ----

void YPBoxV::UpdateStatus(YStr& text)
{
    // EnterMode stores 2 in these bits for the two line modes. With any other value the base class
    // writes the text.
    if ((stateFlags_ & kStateCoordMask) != 2) {
        YPBox::UpdateStatus(text);
        return;
    }
    const double m = GetXZoom();
    const double u = GetUnitSize() != 0 ? GetUnitSize() : 1.0;
    char buffer[200];
    int n = std::snprintf(buffer, sizeof buffer, "%s", (viewFlags_ & kViewModified) ? "* " : "  ");
    // snprintf returns the length it wanted, not the length it wrote, so n can run past the buffer
    // after a cut. The test then skips the later pieces, and the text simply ends early.
    auto add = [&](const char* format, auto... values) {
        if (n >= 0 && n < static_cast<int>(sizeof buffer))
            n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), format, values...);
    };
    if (!workShape_ || selState_ == 0) {
        add("(%.2f", cursorShape_.x * m / u);
        add(",%.2f)", cursorShape_.y * m / u);
    } else {
        // The second corner is the origin plus both axis vectors. With ox 10, xx 20, yx 0, zoom 2
        // and unit 1, x1 is 20.00 and x2 is 60.00, and the width in brackets is 40.00.
        const YXform& p = workShape_->placement;
        const double x1 = p.ox * m / u, y1 = p.oy * m / u;
        const double x2 = (p.ox + p.xx + p.yx) * m / u, y2 = (p.oy + p.xy + p.yy) * m / u;
        add("(%.2f,%.2f)-", x1, y1);
        add("(%.2f,%.2f) ", x2, y2);
        add("[%.2f,%.2f]", std::fabs(x2 - x1), std::fabs(y2 - y1));
    }
    YSize size;
    GetImageSize(size);
    const int32_t unit = GetUnitSize() != 0 ? GetUnitSize() : 1;
    add("    : %d x ", size.x / unit);
    add("%d ", size.y / unit);
    text.PutCStr(buffer, false);
}

// ---- Keys ----

void YPBoxV::OnKeyDown(YKeyEvent event, bool* handled)
{
    if (!IsEnabled())
        return;
    if (!(lineState_ & kLineEditing)) {
        YPBox::OnKeyDown(event, handled);
        return;
    }
    // Line editing owns the keys: not even the frame's scrolling keys run.
    if (mode_ != kModeSelect)
        return;
    // Escape drops the selection and any pending duplicate, and clears kDragMoved so that a later
    // release does not take the abandoned drag for a finished one.
    if (event.key == VK_ESCAPE) {
        ClearLineSelection();
        ResetLineTool(mode_);
        SetLineState(kRubberBand | kDragMoved | kDuplicatePending, false);
        *handled = true;
        return;
    }
    if (event.key == VK_DELETE) {
        DeleteSelectedLines();
        *handled = true;
        return;
    }
    // Ctrl must be the only modifier held: Ctrl+Shift+Z, for example, is left unhandled. Keys that
    // reach the default below also leave *handled untouched.
    if ((event.modifiers & (kYwModCtrl | kYwModShift | kYwModAlt)) != kYwModCtrl)
        return;
    switch (event.key) {
    case 'C': Copy(true); break;
    case 'X': Cut(true); break;
    case 'V': Paste(); break;
    case 'Z': Undo(); break;
    case 'Y': Redo(); break;
    default: return;
    }
    *handled = true;
}

// ---- Mouse ----

void YPBoxV::ToolPress(int32_t mode, const YMouseEvent& event)
{
    if (mode == kModeLineDraw)
        DrawPress(event);
    else if (mode == kModeSelect && (lineState_ & kLineEditing))
        EditPress(event);
    else
        YPBox::ToolPress(mode, event);
}

void YPBoxV::ToolDrag(int32_t mode, const YMouseEvent& event)
{
    if (mode == kModeLineDraw)
        DrawDrag(event);
    else if (mode == kModeSelect && (lineState_ & kLineEditing))
        EditDrag(event);
    else
        YPBox::ToolDrag(mode, event);
}

void YPBoxV::ToolRelease(int32_t mode, const YMouseEvent& event)
{
    if (mode == kModeLineDraw)
        DrawRelease(event);
    else if (mode == kModeSelect && (lineState_ & kLineEditing))
        EditRelease(event);
    else
        YPBox::ToolRelease(mode, event);
}

void YPBoxV::ToolHover(int32_t mode, const YMouseEvent& event)
{
    if (mode == kModeLineDraw) {
        cursorShape_ = WindowToShape(event.x, event.y);
        // Any nonzero tag counts here, both the positive line positions and the -1 of the marker.
        SetCanvasCursor(HitHandle(event.x, event.y) != 0 ? crossCursor_ : pencilCursor_);
    } else if (mode == kModeSelect && (lineState_ & kLineEditing)) {
        EditHover(event);
    } else {
        YPBox::ToolHover(mode, event);
    }
}

// ---- Drawing a line ----

void YPBoxV::DrawPress(const YMouseEvent& event)
{
    if (event.EventButton() != YMouseEvent::kEventLeft)
        return;
    SetLineState(kLineDragging, true);
    // The work shape may still point at the preview of an earlier drawing. It is let go before the
    // reset below destroys that shape, or it would dangle.
    if (workShape_ == newLine_.get())
        workShape_ = nullptr;
    newLine_.reset(new (std::nothrow) YShape());
    if (!newLine_) {
        SetLineState(kLineDragging, false);
        return;
    }
    newLine_->Create(newLineType_, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    newLine_->CopyStyle(styleTemplate_);
    // A path needs a point list before it can take the shape of the chosen element. If the list
    // can't be made, the path goes on without these points.
    if (newLineType_ == YShape::kPath && (newLine_->GetPoints() || newLine_->MakePoints()))
        ElementPoints(*newLine_->GetPoints(), elementKind_, elementVariant_);
    workShape_ = newLine_.get();
    Reserved172("DrawLine");
    BeginFloat(event);
}

void YPBoxV::DrawDrag(const YMouseEvent& event)
{
    if (!(event.buttons & YMouseEvent::kLeft) || !(lineState_ & kLineDragging) || !newLine_)
        return;
    // This must run before the rectangle is built, which reads the start and end points of the
    // float. Shift is handed on as its constraint.
    DrawFloat((event.modifiers & kYwModShift) != 0, event);
    // The line runs from the press point to the pointer: the rectangle keeps its direction.
    selection_ = YRect(dragStart_.x, dragStart_.y, dragEnd_.x, dragEnd_.y);
    newLine_->placement = ImageRectToPlacement(selection_);
    toolFlags_ = static_cast<uint16_t>(toolFlags_ | kToolPreview);
    Redraw();
    autoScroller_.Track(event.x, event.y);
}

void YPBoxV::DrawRelease(const YMouseEvent& event)
{
    autoScroller_.Stop();
    if (event.EventButton() != YMouseEvent::kEventLeft || !(lineState_ & kLineDragging))
        return;
    SetLineState(kLineDragging, false);
    // Ownership moves to a local, so the preview is destroyed on every way out of here. What joins
    // the set is a separate copy, and the work shape must be released before the preview goes.
    std::unique_ptr<YShape> drawn = std::move(newLine_);
    if (workShape_ == drawn.get())
        workShape_ = nullptr;
    const YRect r = selection_;
    // Only a drag with no extent in both directions is dropped as a click. A horizontal or
    // vertical line has one zero extent and is kept.
    if (!drawn || (r.right == r.left && r.bottom == r.top)) {
        Redraw();
        Reserved173("DrawLine-No");
        return;
    }
    SetUndoLabel(YStr("DrawLine"));
    NotifyLabel();
    YShapeSet& set = *GetShapeSet();
    const int32_t n = set.GetCount();
    YShape* line = new (std::nothrow) YShape();
    if (!line)
        return;
    line->CopyFrom(*drawn);
    line->placement = ImageRectToPlacement(r);
    // The record has to be taken while the set does not yet hold the new line, otherwise undo
    // would have nothing to go back to.
    RecordShapesBefore();
    if (!set.Add(line, true))
        return;
    // Positions in the set count from 1 and the new line is the last. With three lines before, n
    // is 3, and both currentLine_ and the first argument of the record below are 4.
    currentLine_ = set.GetCount();
    RecordShapesAfter(n + 1, 1);
    TakeShapeSnapshot();
    // EnterMode works this flag out only when the mode changes, so the first line drawn has to
    // raise it here.
    SetOptionFlag(kOptRepaintAll, true);
    SetModified(true);
    Redraw();
    Reserved173("DrawLine-OK");
}

// ---- Editing: hover and picking ----

int32_t YPBoxV::HitHandle(int32_t x, int32_t y, uint16_t* number, uint16_t* style) const
{
    // The first handle that contains the point wins, so where handles overlap the earlier one in
    // the list is taken. The tag is a line's position from 1, -1 for the marker around the
    // selection, or 0 for no hit. On a miss the output values are not written, so callers preset
    // them.
    for (const YShape_Sels& h : handles_)
        if (Inside(h.rect, x, y)) {
            if (number)
                *number = h.number;
            if (style)
                *style = h.style;
            return h.tag;
        }
    return 0;
}

bool YPBoxV::NearSelection(int32_t x, int32_t y) const
{
    const YShapeHitMapping m = GetHitMapping();
    if (workShape_ == &marker_) {
        // The marker stands for the box of the selection: near its outline or inside it.
        const YRect box = YwRectSorted(ShapeRectToWindow(marker_.placement));
        if (YwRectDistance(box, YPoint(x, y)) <= kOverTolerance || Inside(box, x, y))
            return true;
    }
    bool found = false;
    YShapeSet& set = *const_cast<YPBoxV*>(this)->GetShapeSet();
    // The walk can't be ended early, so the found flag comes first in the test and spares the
    // remaining lines their hit test.
    ForEachToolShape(set, [&](YShape& s) {
        if (!found && s.selected && s.HitTest(m, x, y) <= kOverTolerance)
            found = true;
    });
    return found;
}

// Leaves its answer in kOverHandle and kOverSelection. EditPress, EditDrag and EditRelease choose
// their branch from these flags, so what the last hover found decides what a press does.
void YPBoxV::EditHover(const YMouseEvent& event)
{
    if (!picture_.Contains(YPoint(event.x, event.y))) {
        SetCanvasCursor(nullptr);
        return;
    }
    cursorShape_ = WindowToShape(event.x, event.y);
    uint16_t number = 0;
    const int32_t tag = HitHandle(event.x, event.y, &number);
    if (tag > 0 || tag == -1) {
        // While the points of a free-form line are shown, kOverHandle stays as it was. A press on
        // a point can then reach the kPointHandles branch of EditPress instead of starting a
        // resize.
        if (!(lineState_ & kPointHandles))
            SetLineState(kOverHandle, true);
        SetLineState(kOverSelection, false);
        SetCanvasCursor(tag > 0 ? crossCursor_ : SizingCursor(number));
        return;
    }
    YRect area = band_[2];
    // A vertical line at x = 40 has a band from 40 to 40. Widened to 39 to 41, it can be caught
    // one pixel to either side; the same is done for the height of a horizontal line.
    if (area.left == area.right)
        area.left -= 1, area.right += 1;
    if (area.top == area.bottom)
        area.top -= 1, area.bottom += 1;
    // The cheap test against the band comes first; only points inside it are measured against the
    // lines themselves. Being inside alone is not enough, since a diagonal line leaves most of its
    // box empty.
    if (selectedCount_ > 0 && Inside(area, event.x, event.y) && NearSelection(event.x, event.y)) {
        SetLineState(kOverSelection, true);
        SetLineState(kOverHandle, false);
        SetCanvasCursor(moveCursor_);
        return;
    }
    SetLineState(kOverHandle | kOverSelection, false);
    SetCanvasCursor(rangeCursor_);
}

// Picks the nearest line under the point and toggles it, returning true when one was hit. Without
// additive the other lines are deselected; with it they keep their state. A miss with additive on
// and clearOnMiss off changes nothing.
bool YPBoxV::SelectLines(int32_t x, int32_t y, bool additive, bool clearOnMiss)
{
    YShapeSet& set = *GetShapeSet();
    const YShapeHitMapping m = GetHitMapping();
    YShape* candidate = nullptr;
    double best = kYwFarAway;
    ForEachToolShape(set, [&](YShape& s) {
        // This stands before the box test so that lines far from the pointer are deselected too.
        if (!additive)
            s.selected = 0;
        // The box is widened by the tolerance: a horizontal or vertical line has no
        // height or width of its own.
        YRect box = YwRectSorted(ShapeRectToWindow(s.placement));
        box = YRect(box.left - kYwHitTolerance, box.top - kYwHitTolerance, box.right + kYwHitTolerance,
                    box.bottom + kYwHitTolerance);
        if (!Inside(box, x, y))
            return;
        const double d = s.HitTest(m, x, y);
        // The comparison is strict: of two lines at the same distance, the one earlier in the list
        // is picked.
        if (d < best) {
            best = d;
            candidate = &s;
        }
    });
    if (candidate && best <= kPickTolerance) {
        // Without additive the walk above has already cleared every line, so this branch is only
        // reached when adding to a selection. It takes the line out again.
        if (candidate->selected) {
            candidate->selected = 0;
            workShape_ = nullptr;
        } else {
            candidate->selected = 1;
            workShape_ = candidate;
        }
        Reserved172("SelLine");
        RebuildSelectionMarks();
        Redraw();
        return true;
    }
    if (clearOnMiss) {
        ClearLineSelection();
        Redraw();
    }
    return false;
}

bool YPBoxV::SelectLinesInRect(const YRect& rect)
{
    // The pointer may have been dragged in any direction, so the rectangle is sorted first. The
    // extra pixel lets a line end just past the right or bottom edge: a rectangle up to 20 accepts
    // a box up to 21.
    YRect r = YwRectSorted(rect);
    r.right += 1;
    r.bottom += 1;
    int32_t picked = 0;
    ForEachToolShape(*GetShapeSet(), [&](YShape& s) {
        s.selected = 0;
        const YXform& p = s.placement;
        const YRect box = YwRectSorted(ShapeRectToImage(p.ox, p.oy, p.xx, p.yy));
        // A line must lie wholly within the rectangle. One that merely crosses it is not picked,
        // and it loses an earlier selection.
        if (box.left >= r.left && box.top >= r.top && box.right <= r.right && box.bottom <= r.bottom) {
            s.selected = 1;
            ++picked;
        }
    });
    if (picked == 0) {
        ClearLineSelection();
        return false;
    }
    Reserved172("SelLine2");
    RebuildSelectionMarks();
    Redraw();
    return true;
}

// The base class completes the rectangle as usual; under line editing it then serves only to pick
// lines and is dropped. The picking reads selection_, so it comes before the floating state is let
// go.
void YPBoxV::OnSelectionMade()
{
    YPBox::OnSelectionMade();
    if (!(lineState_ & kLineEditing))
        return;
    selState_ = 0;
    SetLineState(kRubberBand, false);
    SelectLinesInRect(selection_);
    DropFloating();
    Redraw();
}

// ---- Editing: press, drag, release ----

void YPBoxV::EditPress(const YMouseEvent& event)
{
    if (event.EventButton() == YMouseEvent::kEventRight) {
        cursorShape_ = WindowToShape(event.x, event.y);
        OpenContextMenu(event);
        return;
    }
    if (event.EventButton() != YMouseEvent::kEventLeft)
        return;
    // A drag may change the lines before its release records them from the snapshot.
    EnsureShapeSnapshot();
    lineState_ = static_cast<uint16_t>(lineState_ & ~(kRubberBand | kDragMoved | kDuplicatePending | kDragKindMask));
    const bool shift = (event.modifiers & kYwModShift) != 0;
    const bool ctrl = (event.modifiers & kYwModCtrl) != 0;
    // With Shift the line under the pointer is toggled and a drag begins with no drag kind set.
    // With Ctrl the copies are only marked as pending, so a click without movement duplicates
    // nothing.
    if (lineState_ & kOverSelection) {
        if (shift) {
            SelectLines(event.x, event.y, true, false);
            BeginLineDrag(event);
        } else if (ctrl) {
            lineState_ = static_cast<uint16_t>(lineState_ | kDragDuplicate | kDuplicatePending);
            BeginLineDrag(event);
        } else {
            Reserved172("MoveLine");
            lineState_ = static_cast<uint16_t>(lineState_ | kDragMove);
            BeginLineDrag(event);
        }
        return;
    }
    if (lineState_ & kOverHandle) {
        Reserved172("ModifyPoint");
        uint16_t number = 0;
        currentLine_ = HitHandle(event.x, event.y, &number);
        currentHandle_ = number;
        BeginHandleDrag(event);
        return;
    }
    // A hit holds the line as work shape until the release, and EditDrag then moves the numbered
    // point. A miss lets the line go and rebuilds the handles from the current selection.
    if (lineState_ & kPointHandles) {
        uint16_t number = 0;
        currentLine_ = HitHandle(event.x, event.y, &number);
        currentHandle_ = number;
        YShape* line = currentLine_ > 0 ? GetShapeSet()->GetAt(currentLine_) : nullptr;
        if (line) {
            workShape_ = line;
            line->mark = 1;
        } else {
            workShape_ = nullptr;
            BuildPointHandles();
        }
        return;
    }
    // A hit only selects the line and starts no drag. A miss has cleared the selection by now, and
    // the press becomes the first corner of a picking rectangle.
    if (!SelectLines(event.x, event.y, shift, true)) {
        Reserved172("SelLineR");
        SetLineState(kRubberBand, true);
        selectedCount_ = 0;
        BeginFloat(event);
    }
}

void YPBoxV::EditDrag(const YMouseEvent& event)
{
    if (!(event.buttons & YMouseEvent::kLeft))
        return;
    SetLineState(kRubberBand, false);
    const YPoint p = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false, false);
    if (lineState_ & kOverSelection) {
        // The selection rectangle follows the pointer from where the move began.
        selection_ = YRect(dragFrame_.left + p.x - dragPress_.x, dragFrame_.top + p.y - dragPress_.y,
                           dragFrame_.right + p.x - dragPress_.x, dragFrame_.bottom + p.y - dragPress_.y);
        YPoint step;
        if (StepDragPoint(&step)) {
            // The lines are recorded as they move first: a press that never moves leaves
            // no record behind, and the two histories stay in step.
            if (!(lineState_ & kDragMoved) && (lineState_ & kDragKindMask) == kDragMove)
                RecordShapesBefore();
            SetLineState(kDragMoved, true);
            // The copies are made on the first real step, after the record and before the
            // originals move, so they stay exactly where the lines were. Clearing the pending flag
            // keeps later steps from copying again.
            if ((lineState_ & kDuplicatePending) && (lineState_ & kDragKindMask) == kDragDuplicate) {
                RecordShapesBefore();
                DuplicateSelectedLines();
                SetLineState(kDuplicatePending, false);
            }
            if (workShape_)
                MoveSelectedLines(step.x, step.y);
            toolFlags_ = static_cast<uint16_t>(toolFlags_ | kToolPreview);
            Redraw();
        }
    } else if (lineState_ & kOverHandle) {
        // The moving corner is the pointer; the other stays the fixed anchor.
        selection_.right = p.x;
        selection_.bottom = p.y;
        YPoint step;
        if (StepDragPoint(&step)) {
            SetLineState(kDragMoved, true);
            if (currentLine_ == -1) {
                // savedBox_ stays as it was at the press, so each step passes the whole change
                // since then and not just the latest part.
                ResizeSelectedLines(savedBox_, selection_, currentHandle_);
                RebuildSelectionMarks();
                // The marker is being dragged: it stays the work shape.
                Redraw();
            } else if (workShape_ && currentLine_ > 0) {
                if (currentHandle_ >= 1 && currentHandle_ <= 4) {
                    workShape_->placement = ImageRectToPlacement(selection_);
                } else {
                    // A middle handle moves a single edge of the box noted at the press; the other
                    // three stay put. BeginHandleDrag keeps the grabbed corner in right and
                    // bottom, which is why even the top edge reads selection_.bottom.
                    YRect box = selectionBox_;
                    switch (currentHandle_) {
                    case YShape_Sels::kTopMiddle: box.top = selection_.bottom; break;
                    case YShape_Sels::kBottomMiddle: box.bottom = selection_.bottom; break;
                    case YShape_Sels::kLeftMiddle: box.left = selection_.right; break;
                    case YShape_Sels::kRightMiddle: box.right = selection_.right; break;
                    default: break;
                    }
                    workShape_->placement = ImageRectToPlacement(box);
                }
                Redraw();
            }
        }
    } else if (lineState_ & kPointHandles) {
        if (workShape_ && currentHandle_ > 0) {
            const double s = ShapeUnit();
            workShape_->MovePoint(currentHandle_, p.x / s, p.y / s);
            Redraw();
        }
    } else if (dragState_ != 0) {
        SetLineState(kRubberBand, true);
        DrawFloat(false, event);
        Redraw();
    }
    autoScroller_.Track(event.x, event.y);
}

void YPBoxV::EditRelease(const YMouseEvent& event)
{
    autoScroller_.Stop();
    if (event.EventButton() != YMouseEvent::kEventLeft)
        return;
    // EndLineDrag and EndHandleDrag both read kDragMoved to decide whether the drawing was
    // modified, so the flag is cleared only after they have run.
    if (lineState_ & kOverSelection) {
        if (lineState_ & kDragMoved) {
            const uint16_t kind = lineState_ & kDragKindMask;
            if (kind == kDragMove)
                SetUndoLabel(YStr("Line Moved"));
            else if (kind == kDragDuplicate)
                SetUndoLabel(YStr("Line Duplicated"));
            else
                RecordSnapshotBefore();
            EndLineDrag();
            RecordShapesAfter(1, 0);
            TakeShapeSnapshot();
            NotifyLabel();
            Reserved173("SelLine");
        } else {
            EndLineDrag();
        }
        lineState_ = static_cast<uint16_t>(lineState_ & ~(kDragKindMask | kDragMoved | kDuplicatePending));
        return;
    }
    if (lineState_ & kOverHandle) {
        if (lineState_ & kDragMoved) {
            // The lines were already changed during the drag, so the earlier state can only come
            // from the snapshot that EditPress made sure of.
            RecordSnapshotBefore();
            EndHandleDrag();
            RecordShapesAfter(1, 0);
            TakeShapeSnapshot();
            Reserved173("ModifyPoint");
            SetUndoLabel(YStr("Modify Point"));
            NotifyLabel();
            SetLineState(kDragMoved, false);
        } else {
            EndHandleDrag();
        }
        return;
    }
    if (lineState_ & kPointHandles) {
        if (workShape_)
            workShape_->mark = 0;
        workShape_ = nullptr;
        BuildPointHandles();
        return;
    }
    bool anySelected = false;
    ForEachToolShape(*GetShapeSet(), [&](YShape& s) { anySelected = anySelected || s.selected != 0; });
    // If the press picked a line, one is selected and no rectangle is looked at. Otherwise a
    // rectangle of at most one pixel both ways counts as a click on empty ground; one of 3 by 0
    // already picks lines.
    if (!anySelected) {
        const YRect r = YwRectSorted(selection_);
        dragState_ = 0;
        if (r.right - r.left <= 1 && r.bottom - r.top <= 1) {
            SetLineState(kRubberBand, false);
            handles_.clear();
            Redraw();
            NotifySelectionState(false);
        } else {
            OnSelectionMade();
        }
    }
    Reserved173("SelLineR");
}

// ---- Moving ----

void YPBoxV::BeginLineDrag(const YMouseEvent& event)
{
    handles_.clear();
    dragPress_ = PointToImage(event.x, event.y, (viewFlags_ & kViewRoundPoints) != 0, false, false);
    // The move's frame in image pixels; the lines follow its steps.
    selection_ = WindowRectToImage(band_[2]);
    dragFrame_ = selection_;
    SetLineState(kLineDragging, false);
    const YRect frame = YwRectSorted(selection_);
    RedrawRect(frame.left, frame.top, frame.right, frame.bottom);
    // A negative x tells StepDragPoint that no step has been taken since the press.
    lastDrag_ = YPoint(-1, -1);
}

// Gives the movement since the last step, or false when there was none, which spares callers a
// redraw. With the frame's corner at (100,80), a first corner of (103,80) gives (3,0), and
// (105,82) after it gives (2,2).
bool YPBoxV::StepDragPoint(YPoint* step)
{
    const YPoint corner(selection_.right, selection_.bottom);
    if (lastDrag_.x < 0)
        lastDrag_ = YPoint(dragFrame_.right, dragFrame_.bottom);
    *step = YPoint(corner.x - lastDrag_.x, corner.y - lastDrag_.y);
    if (step->x == 0 && step->y == 0)
        return false;
    lastDrag_ = corner;
    return true;
}

// The step comes in image pixels and is needed in two other scales: divided by the shape unit for
// the lines, and times the zoom for the bands on screen. At zoom 2, a step of 3 moves a band by 6.
void YPBoxV::MoveSelectedLines(int32_t dx, int32_t dy)
{
    const double s = ShapeUnit();
    GetShapeSet()->Move(dx / s, dy / s, true);
    const int32_t wx = YwDoubleToInt(dx * GetXZoom()), wy = YwDoubleToInt(dy * GetYZoom());
    for (int i = 1; i <= 2; ++i)
        band_[i] = YRect(band_[i].left + wx, band_[i].top + wy, band_[i].right + wx, band_[i].bottom + wy);
    // The marker is a member of the canvas and not of the set, so moving the selected lines does
    // not carry it along.
    if (workShape_ == &marker_)
        marker_.Move(dx / s, dy / s);
}

void YPBoxV::EndLineDrag()
{
    if (lineState_ & kDragMoved) {
        SetModified(true);
        currentLine_ = 0;
        currentHandle_ = 0;
    }
    // The handles were cleared when the drag began and the bands were only shifted, so the marks
    // are built afresh from where the lines now lie.
    RebuildSelectionMarks();
    SetLineState(kLineDragging, false);
    selState_ = 0;
    selection_ = YRect();
    Redraw();
}

// ---- Handles ----

void YPBoxV::BeginHandleDrag(const YMouseEvent& event)
{
    (void)event;
    YShape* shape = nullptr;
    if (currentLine_ > 0)
        shape = GetShapeSet()->GetAt(currentLine_);
    else if (currentLine_ == -1)
        shape = &marker_;
    if (!shape)
        return;
    workShape_ = shape;
    shape->mark = 1;
    const YXform& p = shape->placement;
    const YRect box = ShapeRectToImage(p.ox, p.oy, p.xx, p.yy);
    selectionBox_ = box;
    const int32_t x1 = box.left, y1 = box.top, x2 = box.right, y2 = box.bottom;
    // Arranges the corners so that the grabbed one is in right and bottom and the fixed one in
    // left and top. For a box 10,20,50,60 held at its top left this gives 50,60,10,20, and
    // EditDrag then only has to overwrite right and bottom.
    switch (currentHandle_) {
    case YShape_Sels::kTopLeft:
    case YShape_Sels::kTopMiddle:
    case YShape_Sels::kLeftMiddle: selection_ = YRect(x2, y2, x1, y1); break;
    case YShape_Sels::kTopRight: selection_ = YRect(x1, y2, x2, y1); break;
    case YShape_Sels::kBottomLeft: selection_ = YRect(x2, y1, x1, y2); break;
    default: selection_ = YRect(x1, y1, x2, y2); break;
    }
    SetLineState(kLineDragging, true);
    dragFrame_ = selection_;
    // Keeps the placements as they were at the press, before the first step of the resize changes
    // them.
    GetShapeSet()->SavePlacement(true);
    savedBox_ = YwRectSorted(selection_);
    lastDrag_ = YPoint(-1, -1);
    Redraw();
}

void YPBoxV::EndHandleDrag()
{
    if (workShape_)
        workShape_->mark = 0;
    workShape_ = nullptr;
    if (lineState_ & kDragMoved)
        SetModified(true);
    // A line changed by its handle ends up selected, so the marks rebuilt below include it. This
    // needs currentLine_ before it is reset.
    if (currentLine_ > 0)
        if (YShape* line = GetShapeSet()->GetAt(currentLine_))
            line->selected = 1;
    currentLine_ = 0;
    currentHandle_ = 0;
    RebuildSelectionMarks();
    SetLineState(kLineDragging, false);
    selState_ = 0;
    selection_ = YRect();
    Redraw();
}

void YPBoxV::ResizeSelectedLines(const YRect& oldBox, const YRect& newBox, int32_t handle)
{
    // Widths and heights count both edges: never 0, so the factors are always finite.
    const double fx = (std::abs(newBox.right - newBox.left) + 1.0) / (std::abs(oldBox.right - oldBox.left) + 1.0);
    const double fy = (std::abs(newBox.bottom - newBox.top) + 1.0) / (std::abs(oldBox.bottom - oldBox.top) + 1.0);
    const YXform a = ImageRectToPlacement(oldBox);
    const YXform b = ImageRectToPlacement(newBox);
    const YRectF anchor{a.ox, a.oy, a.ox + a.xx, a.oy + a.yy};
    const YRectF orient{b.ox, b.oy, b.ox + b.xx, b.oy + b.yy};
    GetShapeSet()->Resize(handle, anchor, orient, fx, fy, true);
}

// Shows the points of the first selected line in list order; further selected lines are passed
// over. Setting selectedCount_ to 0 keeps EditHover from offering a move while the points are up.
void YPBoxV::BuildPointHandles()
{
    handles_.clear();
    SetLineState(kPointHandles, false);
    selectedCount_ = 0;
    int32_t i = 0;
    YShape* first = nullptr;
    int32_t index = 0;
    ForEachToolShape(*GetShapeSet(), [&](YShape& s) {
        ++i;
        if (!first && s.selected) {
            first = &s;
            index = i;
        }
    });
    if (!first) {
        currentLine_ = 0;
        currentHandle_ = 0;
        Redraw();
        return;
    }
    const YShapePoints* points = first->GetPoints();
    if ((first->GetFlags() & YShape::kFreeForm) && points) {
        const YXform& p = first->placement;
        const double w = std::hypot(p.xx, p.xy), h = std::hypot(p.yx, p.yy);
        // Points are stored as fractions of the line's box, counted from its smaller corner even
        // when the line was drawn backwards. With ox 100, xx -40 and no slant, left is 60 and the
        // width 40, so a point at 0.25 sits at x = 70.
        const double left = std::min(p.ox, p.ox + p.xx), top = std::min(p.oy, p.oy + p.yy);
        for (int32_t k = 1; k <= points->GetCount(); ++k) {
            const YShape_Point_Type* q = points->GetAt(k);
            const double x = left + q->x * w, y = top + q->y * h;
            const YPoint at = ShapeToWindow(x, y);
            // The handle carries the line's position as its tag and the point's number, both from
            // 1. EditPress reads them back as currentLine_ and currentHandle_, and MovePoint takes
            // the latter.
            AddPointHandle(handles_, at.x, at.y, YwDoubleToInt(x * lineScale_), YwDoubleToInt(y * lineScale_), index,
                           static_cast<uint16_t>(k));
        }
    }
    SetLineState(kPointHandles, true);
    Redraw();
}

void YPBoxV::FinishLine()
{
    if (!(lineState_ & kLineEditing))
        return;
    bool any = false;
    ForEachToolShape(*GetShapeSet(), [&](YShape& s) { any = any || s.selected != 0; });
    if (any)
        BuildPointHandles();
}

// ---- Deleting, duplicating, grouping ----

void YPBoxV::DeleteSelectedLines()
{
    YShapeSet& set = *GetShapeSet();
    if (set.GetCount() == 0)
        return;
    bool removed = false;
    // Read before the marks are forgotten below, since the notification near the end depends on
    // whether there were any.
    const bool hadMarks = !handles_.empty();
    for (YListNode* n = set.GetHead(); n;) {
        // The next node is fetched before this one may be removed, because its link can't be read
        // afterwards.
        YListNode* next = n->next;
        if (static_cast<YShape*>(n->data)->selected) {
            // The record is made at the first selected line, so a call with nothing selected
            // leaves no undo step.
            if (!removed) {
                RecordShapesBefore();
                // Nothing may point at a line once it is gone.
                ForgetSelectionMarks();
                removed = true;
            }
            set.RemoveNode(n, true);
        }
        n = next;
    }
    if (!removed)
        return;
    SetModified(true);
    ClearLineSelection();
    if (hadMarks)
        NotifySelectionState(false);
    Redraw();
    SetUndoLabel(YStr("Line Deleted"));
    NotifyLabel();
    RecordShapesAfter(1, 0);
    TakeShapeSnapshot();
    NotifyLabel();
}

void YPBoxV::DuplicateSelectedLines()
{
    YShapeSet& set = *GetShapeSet();
    // The copies are added at the tail of the same list. Counting beforehand ends the walk at the
    // last original, so no copy is looked at in turn.
    const int32_t count = set.GetCount();
    YListNode* n = set.GetHead();
    for (int32_t i = 0; i < count && n; ++i, n = n->next) {
        YShape& s = *static_cast<YShape*>(n->data);
        if (!s.selected || !set.AddCopy(s, true))
            continue;
        // The originals stay selected and move on; the copies stay behind.
        YShape* copy = static_cast<YShape*>(set.GetTail()->data);
        copy->selected = 0;
        copy->mark = 0;
    }
    Redraw();
}

void YPBoxV::GroupSelectedLines()
{
    YShapeSet& set = *GetShapeSet();
    int32_t selected = 0;
    ForEachToolShape(set, [&](YShape& s) { selected += s.selected ? 1 : 0; });
    // A group needs at least two selected lines; with fewer, nothing changes.
    if (set.GetCount() == 0 || selected < 2)
        return;
    const YXform p = ImageRectToPlacement(selectionBox_);
    ForgetSelectionMarks();
    YShape* group = set.Group(p.ox, p.oy, p.ox + p.xx, p.oy + p.yy);
    if (!group)
        return;
    // The old selection is cleared before the group is selected, so that the rebuilt marks
    // surround the group alone.
    ClearLineSelection();
    group->selected = 1;
    RebuildSelectionMarks();
    Redraw();
}

void YPBoxV::UngroupSelectedLines()
{
    // The group goes: nothing may point at it.
    ForgetSelectionMarks();
    GetShapeSet()->Ungroup();
    RebuildSelectionMarks();
    Redraw();
}
