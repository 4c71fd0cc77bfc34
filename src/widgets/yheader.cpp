/*
 * Lays columns side by side from origin_, paints their titles and sort mark, and turns the mouse
 * into a width change or a click. OnMouseMove does the hit test and leaves the result in hot_,
 * edgeX_, hotRect_ and the armed and edge bits of flags_; OnButtonDown acts on these without
 * testing again, so it relies on a move having come first. A press on an armed edge starts
 * tracker_, a press on a clickable column captures the mouse, and OnButtonUp ends either one and
 * reports to the owner. Columns are numbered from 1, and 0 means none.
 */
#include "widgets/yheader.h"

#include <algorithm>

#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "win/ycursorlib.h"
#include "win/yinput.h"

namespace {

constexpr int32_t kEdgeReach = 2;  // pixels inside a column that still count as its edge
constexpr int32_t kLabelHeight = 12;
constexpr int32_t kArrowSize = 7;
constexpr int32_t kArrowFromRight = 10;
// The label's box within its column.
constexpr int32_t kLabelLeft = 5;
constexpr int32_t kLabelTop = 2;
constexpr int32_t kLabelRight = 2;
// In a column whose right edge is 99 the title ends at 85 and the full mark covers 89 to 95, which
// leaves three free pixels between them.
constexpr int32_t kLabelRightSorted = 14;
constexpr int32_t kLabelBottom = 3;
// A sorted column too narrow for its title and the full mark: the mark follows the title
// one pixel after it, as large as the room left allows, and is left out below this size
// (two rows, still pointing one way).
constexpr int32_t kArrowSizeSmallest = 3;
constexpr int32_t kSqueezedGap = 1;     // free pixels between the title and the mark
constexpr int32_t kSqueezedRight = 3;   // from the column's right edge to the mark's (frame included)

// The width the label takes at the header's text height; false when it cannot be measured.
bool LabelWidth(YDC& dc, const YStr& label, int32_t* width)
{
    *width = 0;
    if (label.CharCount() == 0)
        return true;
    // Uses the same text height as Paint, so that the measured width is the one drawn.
    YTextStyle style(&dc);
    style.SetHeight(kLabelHeight);
    if (!YwMeasureRichText(dc, YStrRange(label), style))
        return false;
    *width = style.extent.width;
    return true;
}

}  // namespace

YHeader::YHeader()
{
    // No fixed cursor, since OnMouseMove chooses one for each position.
    SetClientCursor(nullptr);
}

void YHeader::SetColumnCount(int32_t n, bool live)
{
    // Drops all earlier titles, widths and flags; a negative count gives no columns. The hot and
    // pressed numbers are reset because they may name columns that are gone.
    columns_.assign(static_cast<size_t>(std::max(0, n)), YHeaderItem());
    flags_ = static_cast<uint16_t>(live ? (flags_ | kLiveResize) : (flags_ & ~kLiveResize));
    hot_ = 0;
    pressed_ = 0;
}

YHeaderItem* YHeader::Item(int32_t n)
{
    // Null for 0 as well as for numbers past the end, so callers can pass a "no column" number
    // straight in. The pointer must not be kept across SetColumnCount, which replaces the items.
    return n >= 1 && n <= GetColumnCount() ? &columns_[static_cast<size_t>(n - 1)] : nullptr;
}

const YHeaderItem* YHeader::GetColumn(int32_t n) const
{
    return n >= 1 && n <= GetColumnCount() ? &columns_[static_cast<size_t>(n - 1)] : nullptr;
}

// Only stores the values: no repaint is asked for here. A negative width becomes 0, which hides
// the column.
bool YHeader::SetColumn(int32_t n, const YStr& label, int32_t width, uint32_t placement)
{
    YHeaderItem* item = Item(n);
    if (!item)
        return false;
    item->label = label;
    item->width = std::max(0, width);
    item->placement = placement;
    return true;
}

bool YHeader::SetColumnClickable(int32_t n, bool on)
{
    YHeaderItem* item = Item(n);
    if (!item)
        return false;
    item->flags = static_cast<uint16_t>(on ? (item->flags | YHeaderItem::kClickable)
                                           : (item->flags & ~YHeaderItem::kClickable));
    return true;
}

bool YHeader::SetSortMark(int32_t n, uint16_t mark)
{
    YHeaderItem* item = Item(n);
    // A larger value is refused, since the mark is shifted into a field of the flags beside other
    // bits.
    if (!item || mark > YHeaderItem::kSortDescending)
        return false;
    // The old mark is cleared first and the other flags are kept. Paint draws the mark only when
    // this column is also sortColumn_.
    item->flags = static_cast<uint16_t>((item->flags & ~YHeaderItem::kSortMask) | (mark << YHeaderItem::kSortShift));
    return true;
}

const YHeaderItem* YHeader::GetHotColumn(int32_t* n) const
{
    if (n)
        *n = hot_;
    return GetColumn(hot_);
}

int32_t YHeader::ColumnsWidth() const
{
    int32_t sum = 0;
    for (const auto& c : columns_)
        sum += c.width;
    return sum;
}

// Only x is tested. The rectangle is written only on a hit, so callers must look at the returned
// number before using it.
int32_t YHeader::HitTest(int32_t x, int32_t* edge, int32_t* edgeX, bool* clickable, YRect* rect) const
{
    *edge = kEdgeNone;
    *edgeX = 0;
    *clickable = false;
    const YRect client = GetClientRect();
    int32_t left = origin_;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const YHeaderItem& c = columns_[i];
        // The right edge is inclusive, so a column of width 0 ends before it starts, can never be
        // hit, and leaves the next one at the same place.
        const int32_t right = left + c.width - 1;
        if (x >= left && x <= right) {
            *clickable = c.IsClickable();
            *rect = YRect(left, client.top, right, client.bottom);
            // In a column from 100 to 149 the left edge is 100 to 102 and the right edge 147 to
            // 149. The left is tested first, so it wins where a very narrow column makes them
            // overlap.
            if (x <= left + kEdgeReach) {
                *edge = kEdgeLeft;
                *edgeX = left;
            } else if (x >= right - kEdgeReach) {
                *edge = kEdgeRight;
                *edgeX = right;
            }
            return static_cast<int32_t>(i + 1);
        }
        left = right + 1;
    }
    return 0;
}

// The column width at which Paint shows the whole title. A title of 40 pixels needs 47, or 59 when
// sorted: in a column from 0 to 58 it ends at 44, just where the room for the full mark begins.
int32_t YHeader::GetLabelExtent(int32_t n, bool sorted)
{
    const YHeaderItem* c = GetColumn(n);
    if (!c)
        return 0;
    const int32_t insets = kLabelLeft + (sorted ? kLabelRightSorted : kLabelRight);
    // An empty title still needs its insets; a result of 0 means no such column or a failed
    // measurement.
    if (c->label.CharCount() == 0)
        return insets;
    YClientDC dc(YwDCWindow(this));
    if (!dc.IsAttached())
        return 0;
    int32_t width = 0;
    if (!LabelWidth(dc, c->label, &width))
        return 0;
    return width + insets;
}

void YHeader::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    const YRect& r = inner;
    YPen white(RGB(255, 255, 255), 1);
    YPen grey(0x808080, 1);
    YPen dark(0x404040, 1);
    YPen light(0xC0C0C0, 1);
    YBrush clickFill(SchemeColor(30));
    YBrush plainFill(SchemeColor(31));
    YTextStyle style(dc);
    style.SetHeight(kLabelHeight);
    dc->SetBkMode(TRANSPARENT);
    int32_t left = r.left + origin_;
    for (size_t i = 0; i < columns_.size(); ++i) {
        YHeaderItem& c = columns_[i];
        const int32_t n = static_cast<int32_t>(i + 1);
        c.rect = YRect(left, r.top, left + c.width - 1, r.bottom);
        // Advanced before the check for width 0, and the rectangle is stored even for such a
        // column.
        left += c.width;
        if (c.width <= 0)
            continue;
        const YRect& cr = c.rect;
        if (c.IsClickable()) {
            dc->FillRect(cr, clickFill);
            // The pressed column rises again while the pointer is outside it, which shows that
            // letting go there will not count as a click.
            const bool sunken = n == pressed_ && pressedInside_;
            dc->Draw3DDoubleFrame(cr.left, cr.top, cr.right, cr.bottom, !sunken, white, light, grey, dark);
        } else {
            dc->FillRect(cr, plainFill);
            dc->Draw3DFrame(cr.left, cr.top, cr.right, cr.bottom, white, grey, true);
        }
        const uint16_t mark = n == sortColumn_ ? c.GetSortMark() : static_cast<uint16_t>(YHeaderItem::kSortNone);
        // The title comes first: where it and the mark do not both fit, the mark takes only
        // the room the title leaves, and gives way when that is too small for it.
        int32_t labelRight = cr.right - kLabelRight;
        int32_t arrowSize = 0;
        int32_t arrowLeft = 0;
        // The sort column keeps the room for a full mark even when it has none to show, as long as
        // the title fits beside it.
        if (n == sortColumn_) {
            const int32_t sortedRight = cr.right - kLabelRightSorted;
            int32_t width = 0;
            const bool measured = LabelWidth(*dc, c.label, &width);
            const int32_t titleRight = cr.left + kLabelLeft + width - 1;
            // A title that could not be measured is treated as fitting and gets the full mark.
            if (!measured || titleRight <= sortedRight) {
                labelRight = sortedRight;
                if (mark != YHeaderItem::kSortNone) {
                    arrowSize = kArrowSize;
                    arrowLeft = cr.right - kArrowFromRight;
                }
            } else if (mark != YHeaderItem::kSortNone) {
                // Odd sizes keep the tip on one pixel.
                int32_t size = std::min(kArrowSize, cr.right - kSqueezedRight - (titleRight + kSqueezedGap));
                // In a column from 0 to 49 a title of 35 pixels ends at 39, past the 35 that the
                // full mark would allow. The room is 49 - 3 - 40 = 6, made odd as 5, and the mark
                // covers 41 to 45. A title of 39 pixels leaves 2, which becomes 1, and the mark is
                // dropped.
                if (size % 2 == 0)
                    --size;
                if (size >= kArrowSizeSmallest) {
                    arrowSize = size;
                    arrowLeft = titleRight + kSqueezedGap + 1;
                    labelRight = titleRight;
                }
            }
        }
        if (c.label.CharCount() > 0) {
            dc->SetTextColor(SchemeColor(50));
            YTextBox box;
            box.rect = YRect(cr.left + kLabelLeft, cr.top + kLabelTop, labelRight, cr.bottom - kLabelBottom);
            box.text = YStrRange(c.label);
            box.style = &style;
            box.flags = c.placement;
            // A column of 7 pixels or less has no room between its insets, so its title is
            // skipped.
            if (box.rect.right >= box.rect.left)
                YwDrawRichTextInBox(*dc, box);
        }
        if (arrowSize > 0) {
            // Centres the mark: in rows 0 to 18 a size of 7 starts at 6 and ends at 12.
            const int32_t ay = (cr.top + cr.bottom) / 2 - arrowSize / 2;
            dc->Select(dark);
            dc->DrawArrow(arrowLeft, ay, arrowLeft + arrowSize - 1, ay + arrowSize - 1,
                          mark == YHeaderItem::kSortAscending ? kYwArrowUp : kYwArrowDown);
        }
    }
    // The space after the last column is painted as one more raised cell, so that no part of the
    // row stays unpainted.
    if (left <= r.right) {
        YBrush rest(SchemeColor(21));
        dc->FillRect(YRect(left, r.top, r.right, r.bottom), rest);
        dc->Draw3DFrame(left, r.top, r.right, r.bottom, white, grey, true);
    }
}

void YHeader::OnDestroy()
{
    // The drag and its line window go before the base handles the destruction.
    tracker_.End();
    tracker_.DestroyLineWindow();
    YWidget::OnDestroy();
}

// Serves the live drag, the final width and the return to the old one. The column is looked up
// each time and a missing one is ignored.
void YHeader::ApplyWidth(int32_t width)
{
    YHeaderItem* item = Item(resized_);
    if (!item)
        return;
    // Never below 0: a negative width would break hit tests and the list's scroll area.
    item->width = std::max(0, width);
    Redraw();
}

void YHeader::OnMouseMove(YMouseEvent event)
{
    if (tracker_.IsTracking()) {
        tracker_.Move(event.x, event.y);
        // The distance counts from the start of the drag, so it is added to startWidth_ and not to
        // the current width: from 80, moves of 5 and then 8 give 85 and 88.
        if ((flags_ & kLiveResize) && tracker_.IsDragged())
            ApplyWidth(startWidth_ + tracker_.MovedDistance());
        return;
    }
    // While a click is held no hit test runs, so hot_ and hotRect_ keep naming the pressed column.
    // Repainting happens only when the pointer crosses its border.
    if (IsCapturing()) {
        if (pressed_) {
            const bool inside = hotRect_.Contains(YPoint(event.x, event.y));
            if (inside != pressedInside_) {
                pressedInside_ = inside;
                Text().SetPressed(inside);
                Redraw();
            }
        }
        return;
    }
    int32_t edge = kEdgeNone;
    bool clickable = false;
    YRect rect;
    hot_ = HitTest(event.x, &edge, &edgeX_, &clickable, &rect);
    hotClickable_ = clickable;
    hotRect_ = rect;
    // The outer edges of the first and last columns move nothing.
    const bool armed = hot_ && edge != kEdgeNone && !(edge == kEdgeLeft && hot_ == 1) &&
                       !(edge == kEdgeRight && hot_ == GetColumnCount());
    // Rebuilt at every free move: only kLiveResize survives, and the edge is stored only when
    // armed.
    flags_ = static_cast<uint16_t>((flags_ & kLiveResize) | (armed ? kArmed : 0) |
                                   ((armed ? edge : 0) << kEdgeShift));
    // An armed edge comes before the hand, because edges lie inside clickable columns too.
    if (armed)
        YwSetCursor(YwLoadCursorImage(nullptr, 32644));
    else if (hot_ && clickable)
        YwSetHandCursor(1);
    else
        YwSetArrowCursor();
}

void YHeader::OnButtonDown(YMouseEvent event)
{
    // A second press during a drag or a held click is ignored.
    if (event.EventButton() != YMouseEvent::kEventLeft || tracker_.IsTracking() || IsCapturing())
        return;
    if (flags_ & kArmed) {
        const int32_t edge = (flags_ & kEdgeMask) >> kEdgeShift;
        // The left edge of a column is the right edge of the one before it: the left edge of
        // column 3 resizes column 2. Column 1 has none before it and is never armed there.
        resized_ = edge == kEdgeLeft ? hot_ - 1 : hot_;
        const YHeaderItem* item = GetColumn(resized_);
        if (!item || !tracker_.Begin(this, true, edgeX_, (flags_ & kLiveResize) != 0))
            return;
        // The width that later distances are added to, and that CancelResize restores.
        startWidth_ = item->width;
        tracker_.Press(event.x, event.y);
        return;
    }
    if (hot_ && hotClickable_) {
        pressed_ = hot_;
        pressedInside_ = true;
        Text().SetPressed(true);
        // With the capture the release arrives here even when the pointer has left the header.
        CaptureMouse();
        Redraw();
    }
}

void YHeader::OnButtonUp(YMouseEvent event)
{
    // The owner may end the dialog on either report: a header gone is left alone.
    if (tracker_.IsTracking()) {
        tracker_.End();
        const int32_t distance = tracker_.MovedDistance();
        if (tracker_.IsDragged() && distance != 0) {
            ApplyWidth(startWidth_ + distance);
            if (!NotifyOwner(kNotifyWidthChanged))
                return;
        } else if (GetColumn(resized_) && GetColumn(resized_)->width != startWidth_) {
            // The drag ended where it began, but a live resize may have left another width behind:
            // it is put back without a report.
            ApplyWidth(startWidth_);
        }
    } else if (pressed_) {
        const bool inside = hotRect_.Contains(YPoint(event.x, event.y));
        // The pressed state is cleared before the capture is released and the owner is told, so
        // OnCaptureChanged finds no click left to undo.
        pressed_ = 0;
        pressedInside_ = false;
        Text().SetPressed(false);
        if (IsCapturing())
            ReleaseMouse();
        Redraw();
        // Only a release inside the pressed column counts as a click; hot_ still names that column
        // for the owner to read through GetHotColumn.
        if (inside && !NotifyOwner(kNotifyClicked))
            return;
    }
    if (IsCapturing())
        ReleaseMouse();
}

void YHeader::CancelResize()
{
    if (!tracker_.IsTracking())
        return;
    // The old width returns and the owner is not told, since for it nothing has changed.
    tracker_.Cancel();
    ApplyWidth(startWidth_);
}

void YHeader::OnCaptureChanged()
{
    // The message can come while the header still has the capture; then nothing was lost.
    if (HoldsCapture())
        return;
    flags2_ = static_cast<uint16_t>(flags2_ & ~kCapturing);
    // Lost mid-drag or mid-click: as if Escape was pressed.
    CancelResize();
    if (pressed_) {
        pressed_ = 0;
        pressedInside_ = false;
        Text().SetPressed(false);
        Redraw();
    }
}

void YHeader::OnKeyDown(YKeyEvent event, bool* handled)
{
    // Escape is taken only during a resize; otherwise the key stays unhandled.
    if (event.key == VK_ESCAPE && tracker_.IsTracking()) {
        CancelResize();
        *handled = true;
    }
}
