/*
 * Runs a scrolling list whose items are numbered from 1 and laid out in rows, or in columns when
 * it runs across. Changes to the items or sizes go through Relayout, which works out the items per
 * row and the scroll area; OnAfterLayout then derives the row counts that scrolling, hit testing
 * and painting share. Keys and presses end in SelectItem, which leaves a report pending for the
 * owner until the running action ends. A drag lasts from the press to EndDrag, and its drop can
 * replace that report. An optional header supplies the columns, their widths and the sort clicks.
 */
#include "widgets/ylbclass.h"

#include <algorithm>
#include <new>

#include "gdi/ybitmap.h"
#include "gdi/ygdiobj.h"
#include "gdi/ymemdc.h"
#include "widgets/ymenu.h"
#include "win/ycursorlib.h"

YLBClass::YLBClass()
{
    SetTakesFocus(true);
}

YLBClass::~YLBClass()
{
    scroller_.Stop();
    header_.reset();
}

void YLBClass::OnPreCreate()
{
    YFrame::OnPreCreate();
    // Every press and every double click reaches the list.
    SetMouseFlags(static_cast<uint16_t>(GetMouseFlags() | kMouseDoubleClicks));
}

void YLBClass::OnCreated(bool* cancel)
{
    YFrame::OnCreated(cancel);
    if (*cancel)
        return;
    scroller_.SetOwner(this);
    // Relayout does nothing without a window, so settings made before this point take effect on
    // the layout here.
    Relayout();
}

// ---- Items ----

void YLBClass::ClearItems(bool relayout)
{
    FreeItems();
    count_ = 0;
    current_ = -1;
    // For dragTarget_, -1 means no target, while 0 means past the last item.
    dragTarget_ = -1;
    if (relayout)
        Relayout();
}

void YLBClass::SyncScroll()
{
    LayOutFromTop();
    Redraw();
}

void YLBClass::LayOutFromTop()
{
    ScrollHome(false);
    // Scrolled home, the top item is item 1; OnCommand compares later scrolls with this number.
    paintedTop_ = 1;
    Relayout();
}

bool YLBClass::AddItem(const void* record, bool redraw, uint32_t flags)
{
    if (count_ < 0 || count_ == INT32_MAX)
        return false;
    if (count_ >= GetCapacity() && !Reserve(1))
        return false;
    // The record goes into the slot after the last one, and count_ grows only once that has
    // worked, so a failed add leaves the number of items as it was. With redraw off the layout is
    // left alone too: a caller adding many items can finish with one SyncScroll.
    if (!SetItem(count_ + 1, record, flags))
        return false;
    ++count_;
    OnItemAdded(count_);
    if (redraw) {
        Relayout();
        Redraw();
    }
    return true;
}

bool YLBClass::DeleteCurrent()
{
    if (current_ < 1 || current_ > count_)
        return false;
    if (!RemoveItem(current_))
        return false;
    --count_;
    // The current number stays unless it now lies past the end: deleting item 5 of 5 makes 4
    // current, and deleting the only item leaves -1, no current item.
    if (current_ > count_)
        current_ = count_ > 0 ? count_ : -1;
    Relayout();
    Redraw();
    return true;
}

void YLBClass::ToggleSelect(int32_t n)
{
    if (int32_t* word = GetSelectionWord(n))
        *word = *word ? 0 : 1;
}

void YLBClass::SelectRange(int32_t a, int32_t b, bool on)
{
    if (count_ < 1)
        return;
    // The clamp needs a count of at least 1, hence the test above. It also turns a start of -1, no
    // current item, into 1, and the ends may come in either order.
    a = std::clamp(a, 1, count_);
    b = std::clamp(b, 1, count_);
    if (a > b)
        std::swap(a, b);
    for (int32_t i = a; i <= b; ++i)
        if (int32_t* word = GetSelectionWord(i))
            *word = on ? 1 : 0;
}

void YLBClass::SetSelected(int32_t n, bool on)
{
    // Here -1 stands for all items; any other number without a selection word is ignored.
    if (n == -1) {
        SelectRange(1, count_, on);
        return;
    }
    if (int32_t* word = GetSelectionWord(n))
        *word = on ? 1 : 0;
}

void YLBClass::ClearSelection()
{
    if (IsMultipleSelection())
        SetSelected(-1, false);
    else
        SetSelected(current_, false);
}

bool YLBClass::GetCurrent(int32_t* n) const
{
    if (current_ < 1 || current_ > count_)
        return false;
    if (n)
        *n = current_;
    return true;
}

void YLBClass::SelectItem(int32_t n, int32_t mode, bool centre, bool notify)
{
    // An empty list has no last item to fall back on.
    if (count_ < 1)
        return;
    // Any number outside the list means the last item, so a press beside the items, where HitTest
    // gives 0, selects the last one.
    if (n < 1 || n > count_)
        n = count_;
    const int32_t old = current_;
    bool many = false;  // more items than the old and the new current one changed
    if (!IsMultipleSelection()) {
        ClearSelection();
        SetSelected(n, true);
    } else if (mode == kSelectToggle) {
        ToggleSelect(n);
    } else if (mode == kSelectRange) {
        // The range runs from the item that was current to n. As n becomes current below, the next
        // range starts there and not at the first item of this one.
        ClearSelection();
        SelectRange(current_, n, true);
        many = true;
    } else {
        ClearSelection();
        SetSelected(n, true);
        many = true;
    }

    // Into view: above the top row it becomes the top row; below the last full row it
    // becomes the last (or the middle) one.
    bool scrolled = false;
    const int32_t row = RowOf(n);
    const int32_t top = TopRow();
    // With 5 full rows and top row 2, a target in row 9 scrolls to row 5, which shows rows 5 to 9,
    // or to row 7 when centred, which shows rows 7 to 11. At least one row is assumed, so a very
    // low view still scrolls to the item.
    const int32_t rows = std::max(1, fullRows_);
    if (row < top) {
        ScrollToRow(row);
        scrolled = true;
    } else if (row > top + rows - 1) {
        ScrollToRow(centre ? row - rows / 2 : row - rows + 1);
        scrolled = true;
    }
    // Set only now because clearing a single selection and selecting a range both start from the
    // old current item.
    current_ = n;
    OnCurrentChanged(n);
    if (scrolled || many) {
        Redraw();
    } else {
        if (old != n)
            RedrawItem(old);
        RedrawItem(n);
    }
    if (notify)
        SetPending(kNotifySelection);
}

// ---- Reports ----

void YLBClass::SetPending(uint16_t code)
{
    // Only one code is held, so a later one replaces an earlier one that has not gone out. While
    // an action runs, actionDepth_ is above 0 and the report waits.
    pendingCode_ = code;
    SetListFlag(kPending, true);
    if (actionDepth_ == 0)
        PostPending();
}

void YLBClass::PostPending(bool send)
{
    if (!(listFlags_ & kPending))
        return;
    // Flag and code are cleared before the report goes out, so a handler that leads back here does
    // not send it twice.
    SetListFlag(kPending, false);
    const uint16_t code = pendingCode_;
    pendingCode_ = 0;
    if (code == 0)
        return;
    if (send)
        NotifyOwner(code);
    else
        PostCommand(GetOwner(), static_cast<uint16_t>(GetId()), code);
}

// ---- Header ----

bool YLBClass::CreateHeader(int32_t columns)
{
    // A second call keeps the header there is and answers true, whatever number of columns it asks
    // for.
    if (header_ || columns < 1)
        return header_ != nullptr;
    // Header and column types are built in locals and handed to the members only after the last
    // step that can fail, so the list never holds one without the other.
    std::unique_ptr<YHeader> header(new (std::nothrow) YHeader);
    std::unique_ptr<uint32_t[]> types(new (std::nothrow) uint32_t[static_cast<size_t>(columns)]());
    if (!header || !types)
        return false;
    SetExtraMargins(0, kHeaderHeight, 0, 0);
    int32_t ml, mt, mr, mb;
    GetFrameMargins(&ml, &mt, &mr, &mb);
    // Anchored: the rectangle is the layout, its right side counted back from the list's.
    const YRect layout(ml, mt, mr, mt + kHeaderHeight - 1);
    header->SetLayoutRect(layout.left, layout.top, layout.right, layout.bottom);
    header->SetAnchor(kYwAnchorRightFromRight);
    header->SetColumnCount(columns, true);
    header->SetScheme(GetScheme());
    // Clicks on the header leave the keyboard with the list.
    header->SetTakesFocus(false);
    if (GetHandle() && !header->Create(this, kHeaderId, layout))
        return false;
    header_ = std::move(header);
    columnTypes_ = std::move(types);
    columnCount_ = columns;
    LayoutDockedChildren();
    Relayout();
    return true;
}

bool YLBClass::SetColumn(int32_t n, const YStr& title, int32_t width, uint32_t format)
{
    if (!header_ || !header_->SetColumn(n, title, width, format))
        return false;
    // When the rows run down, the sum of the column widths is the width of the scroll area.
    Relayout();
    return true;
}

bool YLBClass::SetColumnType(int32_t n, uint32_t type)
{
    if (!columnTypes_ || n < 1 || n > columnCount_)
        return false;
    columnTypes_[static_cast<size_t>(n - 1)] = type;
    return true;
}

uint32_t YLBClass::GetColumnType(int32_t n) const
{
    if (!columnTypes_ || n < 1 || n > columnCount_)
        return 0;
    return columnTypes_[static_cast<size_t>(n - 1)];
}

bool YLBClass::SetColumnButton(int32_t n, bool on)
{
    return header_ && header_->SetColumnClickable(n, on);
}

// ---- Settings ----

void YLBClass::SetExtent(int32_t width, int32_t height, bool repaint)
{
    extent_ = YSize(width, height);
    if (repaint)
        Redraw();
}

void YLBClass::SetItemWidth(int32_t width)
{
    itemWidth_ = std::max(0, width);
    Relayout();
}

void YLBClass::SetOrientation(int32_t orientation)
{
    orientation_ = orientation == kRunDown ? kRunDown : kRunAcross;
    // A position scrolled along one direction means nothing in the other, so the list starts again
    // from its first item.
    ScrollHome(false);
    Relayout();
    Redraw();
}

void YLBClass::SetItemHeight(int32_t height)
{
    // A height of 0 turns the grid off: each column then holds one item. SetItemWidth does the
    // same for rows.
    itemHeight_ = std::max(0, height);
    Relayout();
}

void YLBClass::SetRowHeight(int32_t height)
{
    // At least 1, because layout, scrolling and hit testing divide by the row height.
    rowHeight_ = std::max(1, height);
    Relayout();
}

void YLBClass::SetSpareRow(bool on)
{
    spareRow_ = on;
    Relayout();
}

void YLBClass::SetContentWidth(int32_t width)
{
    contentWidth_ = std::max(0, width);
    Relayout();
}

void YLBClass::SetMenu(const YStr& spec, int32_t popup)
{
    menuSpec_ = spec;
    menuPopup_ = popup;
}

bool YLBClass::EnablePaintLock(bool on)
{
    // The lock is created when first switched on and kept when switched off. If it cannot be
    // created, the setting stays as it was.
    if (on && !paintLock_.GetHandle() && !paintLock_.Create(static_cast<const char*>(nullptr)))
        return false;
    paintLockOn_ = on;
    return true;
}

void YLBClass::LockPaint()
{
    if (paintLockOn_)
        paintLock_.Lock();
}

void YLBClass::UnlockPaint()
{
    if (paintLockOn_)
        paintLock_.Release();
}

// ---- Layout and geometry ----

void YLBClass::Relayout()
{
    if (!GetHandle())
        return;
    const YRect display = GetDisplayRect();
    auto lengthFor = [&](int32_t perRow) {
        // Rounds up: 10 items at 3 per row need 4 rows, which at a row height of 20 makes 80, or
        // 102 with the spare row and its 2 extra pixels. The product is 64 bits wide and capped,
        // so a huge list cannot overflow the scroll area.
        const int64_t rowsNeeded = count_ / perRow + (count_ % perRow ? 1 : 0);
        const int64_t spare = spareRow_ ? 1 : 0;
        return static_cast<int32_t>(std::min<int64_t>((rowsNeeded + spare) * rowHeight_ + 2 * spare, INT32_MAX));
    };
    int32_t length = 0;
    if (RunsAcross()) {
        const int32_t viewW = std::max(0, display.right - display.left + 1);
        const int32_t viewH = std::max(0, display.bottom - display.top + 1 - (header_ ? kHeaderHeight : 0));
        itemsPerRow_ = itemHeight_ > 0 ? std::max(1, viewH / itemHeight_) : 1;
        length = lengthFor(itemsPerRow_);
        // Columns wider than the view bring the horizontal bar, which takes its height from
        // the columns: fewer items fit each, and the columns only grow longer.
        if (itemHeight_ > 0 && length > viewW) {
            itemsPerRow_ = std::max(1, std::max(0, viewH - kBarWidth) / itemHeight_);
            length = lengthFor(itemsPerRow_);
        }
    } else {
        // The same across the rows with the vertical bar.
        const int32_t viewW = std::max(0, display.right - display.left + 1);
        const int32_t viewH = std::max(0, display.bottom - display.top + 1);
        itemsPerRow_ = itemWidth_ > 0 ? std::max(1, viewW / itemWidth_) : 1;
        length = lengthFor(itemsPerRow_);
        // In a view 100 wide with items 30 wide and a bar of 16, 3 per row become 2, and 10 items
        // then take 5 rows instead of 4.
        if (itemWidth_ > 0 && length > viewH) {
            itemsPerRow_ = std::max(1, std::max(0, viewW - kBarWidth) / itemWidth_);
            length = lengthFor(itemsPerRow_);
        }
    }
    if (RunsAcross())
        SetScrollAreaZoom(length, 0, 1.0, 0, YRect());
    else
        SetScrollAreaZoom(header_ ? header_->ColumnsWidth() : contentWidth_, length, 1.0, 0, YRect());
}

void YLBClass::OnAfterLayout()
{
    const YSize content = GetContentSize();
    const int32_t viewLength = RunsAcross() ? content.x : content.y;
    // A view of 105 with rows of 20 has 5 full rows and 6 visible ones. SelectItem scrolls by the
    // full rows, while painting and GetItemRect include the one cut off at the edge.
    fullRows_ = viewLength / rowHeight_;
    visibleRows_ = fullRows_ + (viewLength % rowHeight_ ? 1 : 0);
    if (YScrollBar* bar = RunsAcross() ? GetHBar() : GetVBar()) {
        bar->SetLineStep(rowHeight_);
        bar->SetPageStep(kPageRows * rowHeight_);
    }
    if (header_)
        header_->SetOrigin(-GetScrollPos().x);
    scroller_.SetArea(GetRowsRect());
}

void YLBClass::OnSize(int32_t sizeState)
{
    YFrame::OnSize(sizeState);
    // The items a row (or column) holds follow the width (or height).
    if (RunsAcross() ? itemHeight_ > 0 : itemWidth_ > 0)
        Relayout();
}

YRect YLBClass::GetRowsRect()
{
    // The corner is the frame's less the margins, in the same coordinates as the mouse points that
    // HitTest compares with it; RunMenu adds the margins back before converting to the screen.
    const YRect display = GetFrameRect();
    int32_t ml, mt, mr, mb;
    GetMargins(&ml, &mt, &mr, &mb);
    YRect r;
    r.InitPosSize(YPoint(display.left - ml, display.top - mt), GetContentSize());
    return r;
}

// Rounds down to a whole row: position 50 with rows of 20 gives row 2. GetItemRect places that row
// flush with the start of the view, so items are never drawn shifted by part of a row.
int32_t YLBClass::TopRow() { return (RunsAcross() ? GetScrollPos().x : GetScrollPos().y) / rowHeight_; }

int32_t YLBClass::GetTopItem() { return TopRow() * itemsPerRow_ + 1; }

void YLBClass::ScrollToRow(int32_t row)
{
    // Callers may pass a row below 0, as a centred selection near the start or a drag scrolling up
    // from row 0 does; it becomes 0.
    if (RunsAcross())
        ScrollToX(std::max(0, row) * rowHeight_, false);
    else
        ScrollToY(std::max(0, row) * rowHeight_, false);
}

bool YLBClass::GetItemRect(int32_t n, YRect* rect)
{
    if (n < 1 || n > count_)
        return false;
    const YRect rows = GetRowsRect();
    // Counted from the top row; an item outside the visible rows has no rectangle, and *rect is
    // left untouched.
    const int32_t row = RowOf(n) - TopRow();
    if (row < 0 || row >= visibleRows_)
        return false;
    if (RunsAcross()) {
        const int32_t x = rows.left + row * rowHeight_;
        if (itemHeight_ > 0)
            rect->SetXYWH(x, rows.top + (n - 1) % itemsPerRow_ * itemHeight_, rowHeight_, itemHeight_);
        else
            rect->SetXYWH(x, rows.top, rowHeight_, std::max(1, rows.bottom - rows.top + 1));
        return true;
    }
    const int32_t x = rows.left - GetScrollPos().x;
    const int32_t y = rows.top + row * rowHeight_;
    if (itemWidth_ > 0) {
        const int32_t col = (n - 1) % itemsPerRow_;
        rect->SetXYWH(x + col * itemWidth_, y, itemWidth_, rowHeight_);
    } else {
        // Reaches to the end of the view or of the scroll area, whichever is wider, so a row has
        // no gap when scrolled sideways.
        const int32_t width = std::max(rows.right - x + 1, GetScrollAreaRect().right + 1);
        rect->SetXYWH(x, y, width, rowHeight_);
    }
    return true;
}

int32_t YLBClass::HitTest(int32_t x, int32_t y)
{
    const YRect rows = GetRowsRect();
    if (!rows.Contains(YPoint(x, y)))
        return 0;
    if (RunsAcross()) {
        const int32_t inColumn = itemHeight_ > 0 ? (y - rows.top) / itemHeight_ : 0;
        // The strip left over when the view is no multiple of the item height belongs to no item;
        // without this test it would count as the start of the next column.
        if (inColumn >= itemsPerRow_)
            return 0;
        const int64_t n = static_cast<int64_t>(TopRow() + (x - rows.left) / rowHeight_) * itemsPerRow_ + inColumn + 1;
        return n <= count_ ? static_cast<int32_t>(n) : 0;
    }
    const int32_t row = (y - rows.top) / rowHeight_;
    int32_t col = 0;
    if (itemWidth_ > 0) {
        col = (x - rows.left + GetScrollPos().x) / itemWidth_;
        if (col >= itemsPerRow_)
            return 0;
    }
    // With top row 1, 3 items per row and a point in the third row and second place, this gives (1
    // + 2) * 3 + 1 + 1 = 11. In a list of 10 items that place is blank and the answer is 0.
    const int64_t n = static_cast<int64_t>(TopRow() + row) * itemsPerRow_ + col + 1;
    return n <= count_ ? static_cast<int32_t>(n) : 0;
}

int32_t YLBClass::DragTargetAt(int32_t x, int32_t y)
{
    const YRect rows = GetRowsRect();
    // Above the rows the drag aims at the top item (the list scrolls up to it), never at
    // the end of the list.
    if (RunsAcross() ? x < rows.left : y < rows.top)
        return count_ > 0 ? std::min(GetTopItem(), count_) : 0;
    // The coordinate across the scroll direction is pulled into the view, so a drag that strays
    // sideways keeps its target. Beyond the far end HitTest gives 0, which as a target means past
    // the last item. The inner max keeps the clamp's bounds in order when the area is empty.
    if (RunsAcross())
        return HitTest(x, std::clamp(y, rows.top, std::max(rows.top, rows.bottom)));
    return HitTest(std::clamp(x, rows.left, std::max(rows.left, rows.right)), y);
}

bool YLBClass::RedrawItem(int32_t n)
{
    YRect r;
    if (!GetHandle() || !IsVisible() || !GetItemRect(n, &r))
        return false;
    // Paints at once instead of waiting for a paint message; an item scrolled out of view is
    // skipped above.
    YClientDC dc(YwDCWindow(this));
    if (!dc.IsAttached())
        return false;
    DrawList(&dc, GetInnerRect(), n);
    return true;
}

// ---- Painting ----

void YLBClass::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    DrawList(dc, inner, 0);
}

void YLBClass::DrawList(YDC* dc, const YRect& rect, int32_t item)
{
    LockPaint();
    YRect target = rect;
    if (item != 0) {
        YRect r;
        if (!GetItemRect(item, &r)) {
            UnlockPaint();
            return;
        }
        target = r;
    }
    const int32_t w = target.right - target.left + 1;
    const int32_t h = target.bottom - target.top + 1;
    if (w > 0 && h > 0) {
        YKeptOffscreen offscreen(*dc, w, h);
        if (YMemDC* mem = offscreen.Get()) {
            // The origin maps the target's corner to the bitmap's corner, so DrawRows can use list
            // coordinates. It draws all visible items even for a single one, but only what falls
            // within the target reaches the screen. The origin goes back to 0 before the copy,
            // whose source rectangle counts from the bitmap's corner.
            mem->SetOrigin(target.left, target.top);
            DrawRows(mem, rect);
            mem->SetOrigin(0, 0);
            dc->BitBlt(target.left, target.top, *mem, YRect(0, 0, w - 1, h - 1), SRCCOPY);
        } else {
            DrawRows(dc, rect);
        }
    }
    // Remembers which item this picture starts with, so OnCommand can skip scrolls that change
    // nothing.
    paintedTop_ = GetTopItem();
    UnlockPaint();
}

void YLBClass::DrawRows(YDC* dc, const YRect& inner)
{
    (void)inner;
    const YRect rows = GetRowsRect();
    const bool focused = HasFocus();
    YBrush below(SchemeColor(kColourBelowItems));
    YBrush plain(SchemeColor(kColourItem));
    YBrush selectedFocused(SchemeColor(kColourSelectedFocused));
    YBrush selected(SchemeColor(kColourSelected));
    YPen grid(kGridColour, 1);
    const int32_t first = GetTopItem();
    // From first item 7, 6 visible rows of 3 end at 7 + 18 - 1 = 24, or at the last item if that
    // comes sooner.
    const int64_t last = std::min<int64_t>(count_, static_cast<int64_t>(first) + static_cast<int64_t>(visibleRows_) * itemsPerRow_ - 1);
    // Rows of one item each cover the view's width: only the space below them shows the
    // list's own colour.
    YRect empty = rows;
    if (!RunsAcross() && itemWidth_ == 0 && last >= first)
        empty.top = static_cast<int32_t>(std::min<int64_t>(rows.bottom + 1LL, rows.top + (last - first + 1) * rowHeight_));
    // When the items fill the view, the top lies below the bottom and there is nothing to fill.
    if (empty.top <= empty.bottom)
        dc->FillRect(empty, below);
    dc->SetTextColor(SchemeColor(kColourText));
    dc->SetBkMode(TRANSPARENT);
    OnBeginItems(dc);
    for (int32_t n = first; n <= last; ++n) {
        YRect r;
        if (!GetItemRect(n, &r))
            continue;
        const int32_t* word = GetSelectionWord(n);
        const bool on = word && *word == 1;
        // An item's own background comes first; only when it answers false is the standard colour
        // used, which for a selected item depends on the focus.
        if (!DrawItemBackground(dc, r, n, on))
            dc->FillRect(r, on ? (focused ? selectedFocused : selected) : plain);
        // Selected again only when an item's painter chose another pen.
        dc->Select(grid);
        // The grid lines lie on the item's own last pixels and are drawn before DrawItem, so an
        // item's painter can cover them.
        dc->DrawLine(r.left, r.bottom, r.right + 1, r.bottom);
        if (itemWidth_ > 0 || RunsAcross())
            dc->DrawLine(r.right, r.top, r.right, r.bottom + 1);
        DrawItem(dc, r, n, on);
        if (focused && on)
            dc->DrawFocusRect(r, SchemeColor(kColourText));
    }
    OnEndItems(dc);
    // Only the pen: a memory DC's bitmap stays selected.
    dc->RestoreObject(kYwGdiPen);
    // Drawn last so that no item covers the mark.
    if ((listFlags_ & kDraggable) && dragging_ && dragTarget_ >= 0)
        DrawDropMark(dc, rows);
}

void YLBClass::DrawDropMark(YDC* dc, const YRect& rows)
{
    (void)rows;
    YRect r;
    int32_t y = 0;
    // Target 0 puts the mark under the last item; any other target puts it along the top of that
    // item, meaning in front of it. If the item is out of view, no mark is drawn.
    if (dragTarget_ == 0) {
        if (!GetItemRect(count_, &r))
            return;
        y = r.bottom;
    } else {
        if (!GetItemRect(dragTarget_, &r))
            return;
        y = r.top;
    }
    YPen pen(RGB(0, 0, 0), kDropMarkWidth);
    dc->Select(pen);
    dc->DrawLine(r.left, y, r.right + 1, y);
    dc->DrawLine(r.left, y - 3, r.left, y + 3);
    dc->DrawLine(r.right, y - 3, r.right, y + 3);
    dc->RestoreObject(kYwGdiPen);
}

// ---- Keys ----

void YLBClass::OnKeyDown(YKeyEvent event, bool* handled)
{
    // Tab stays unhandled; every other key counts as handled, even one the switch does nothing
    // with.
    if (event.key == VK_TAB)
        return;
    *handled = true;
    Action action(this);
    int32_t n = 0;
    const int32_t cur = current_;
    switch (event.key) {
    case VK_UP:
        n = cur - 1 < 1 ? count_ : cur - 1;
        break;
    case VK_DOWN:
        n = cur + 1 > count_ ? 1 : cur + 1;
        break;
    case VK_PRIOR:
        // Only from the first item does this wrap to the last; from elsewhere it stops at item 1.
        // Page down mirrors it at the other end.
        n = cur == 1 ? count_ : std::max(1, cur - kPageRows);
        break;
    case VK_NEXT:
        n = cur == count_ ? 1 : std::min(count_, cur + kPageRows);
        break;
    case VK_HOME: n = 1; break;
    case VK_END: n = count_; break;
    default: return;
    }
    SelectItem(n, kSelectOnly, false, true);
}

// ---- Mouse ----

int32_t YLBClass::RunMenu(const YPoint& point)
{
    int32_t ml, mt, mr, mb;
    GetMargins(&ml, &mt, &mr, &mb);
    YPoint screen(point.x + ml, point.y + mt);
    ClientToScreen(screen);
    return YContextMenu::Run(menuSpec_, this, screen.x, screen.y, menuPopup_);
}

void YLBClass::OnButtonDown(YMouseEvent event)
{
    if (GetHandle() && !IsFocused())
        SetFocus();
    Action action(this);
    const YPoint point(event.x, event.y);
    const int32_t n = HitTest(event.x, event.y);
    pressColumn_ = 0;
    if (header_) {
        int32_t edge, edgeX;
        bool clickable;
        YRect cell;
        // Only x is passed, so a press anywhere in the rows finds the header column above it.
        pressColumn_ = header_->HitTest(event.x, &edge, &edgeX, &clickable, &cell);
    }
    bool taken = false;
    if (pressColumn_ != 0)
        OnColumnPress(point, n, pressColumn_, &taken);
    if (taken)
        return;
    // A press beside the items of an empty list changes nothing.
    if (count_ > 0) {
        if (GetPressKind(point, n) == kPressActivates) {
            SelectItem(n, kSelectOnly, false, true);
            OnItemActivated();
        } else {
            const uint16_t mods = static_cast<uint16_t>(event.modifiers & (kYwModShift | kYwModCtrl | kYwModAlt));
            // Ctrl or Shift must be the only modifier held; Ctrl and Shift together select like a
            // plain press.
            const int32_t mode = mods == kYwModCtrl ? kSelectToggle : mods == kYwModShift ? kSelectRange : kSelectOnly;
            SelectItem(n, mode, false, true);
        }
    }
    const uint16_t button = event.EventButton();
    if (button == YMouseEvent::kEventRight) {
        if (menuPopup_ > 0) {
            // The owner hears of the new selection before the menu's command.
            PostPending(true);
            // The owner may destroy the list while handling the report, and again while the menu
            // is open, so no member is touched before this is checked.
            if (action.ListGone())
                return;
            YPoint screen(point);
            const int32_t command = RunMenu(screen);
            if (command != 0 && !action.ListGone()) {
                menuCommand_ = command;
                NotifyOwner(kNotifyMenu);
            }
        }
    } else if (button == YMouseEvent::kEventLeft) {
        if ((listFlags_ & kDraggable) && count_ > 0) {
            dragging_ = true;
            dragTarget_ = -1;
            // The extra level keeps the selection report of this press waiting until EndDrag,
            // where a drop can replace it.
            ++actionDepth_;  // the drag is an action of its own, ended by the release
            CaptureMouse();
        }
    }
}

void YLBClass::OnDoubleClick(YMouseEvent event)
{
    Action action(this);
    SetPending(kNotifyDoubleClick);
    OnItemDoubleClick(event.x, event.y);
    if (pressColumn_ != 0) {
        bool taken = false;
        OnColumnDoubleClick(YPoint(event.x, event.y), HitTest(event.x, event.y), pressColumn_, &taken);
        if (taken) {
            // A column that takes the double click withdraws the report set at the start, before
            // the action can send it.
            SetListFlag(kPending, false);
            pendingCode_ = 0;
        }
    }
}

void YLBClass::OnMouseMove(YMouseEvent event)
{
    if (dragging_) {
        const int32_t target = DragTargetAt(event.x, event.y);
        // The drop mark moves only with the target, so moves within one item cost no redraw.
        if (target != dragTarget_) {
            dragTarget_ = target;
            Redraw();
        }
        scroller_.Track(event.x, event.y);
        return;
    }
    const int32_t n = HitTest(event.x, event.y);
    SetClientCursor(n != 0 ? YwGetHandCursor(kYwHandPoint) : nullptr);
    if (n != 0)
        YwSetHandCursor(kYwHandPoint);
    if ((listFlags_ & kHotTracking) && n != 0 && n != current_)
        SelectItem(n, kSelectOnly, false, true);
}

void YLBClass::OnButtonUp(YMouseEvent event)
{
    (void)event;
    if (dragging_)
        EndDrag(true);
}

void YLBClass::OnCaptureChanged()
{
    // Losing the capture ends a drag where it stands: nothing is dropped, and the scroller
    // must not run on by itself.
    if (dragging_)
        EndDrag(false);
}

void YLBClass::EndDrag(bool drop)
{
    // Cleared first, so that a capture change caused by releasing the mouse below does not end the
    // drag a second time.
    dragging_ = false;
    const int32_t target = dragTarget_;
    // Onto the item itself, the one after it, or past the end when it is the last: it stays
    // where it is.
    const bool moves = target >= 0 && target != current_ && target != current_ + 1 && !(target == 0 && current_ == count_);
    // With item 3 of 5 current, targets 3 and 4 leave it in place, while 1, 2, 5 and 0 count as
    // moves. The items are not reordered here: dropIndex_ holds the target for whoever handles the
    // report.
    if (drop && moves) {
        dropIndex_ = target;
        pendingCode_ = kNotifyDropped;
        SetListFlag(kPending, true);
    }
    dragTarget_ = -1;
    scroller_.Stop();
    // If the capture is already lost there is nothing to release, and only the flag has to be
    // cleared.
    if (HoldsCapture())
        ReleaseMouse();
    else
        flags2_ &= ~kCapturing;
    Redraw();
    // The drag's action ends here; its report goes out unless an outer action still runs.
    if (--actionDepth_ <= 0) {
        actionDepth_ = 0;
        PostPending();
    }
}

void YLBClass::OnTimer(uint16_t id)
{
    YFrame::OnTimer(id);
    if (id != YAutoScroller::kTimerId || !dragging_)
        return;
    // Each tick scrolls one whole row towards the side where the pointer left the rows.
    const int32_t row = TopRow();
    const uint16_t direction = scroller_.GetDirection();
    if (direction & (RunsAcross() ? YAutoScroller::kLeft : YAutoScroller::kAbove))
        ScrollToRow(row - 1);
    else if (direction & (RunsAcross() ? YAutoScroller::kRight : YAutoScroller::kBelow))
        ScrollToRow(row + 1);
    else
        return;
    Redraw();
}

// ---- Commands ----

void YLBClass::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    if (id == kHeaderId && header_) {
        if (code == YHeader::kNotifyClicked)
            OnHeaderClicked();
        else if (code == YHeader::kNotifyWidthChanged) {
            // New column widths change the scroll area as well as the picture.
            Relayout();
            Redraw();
        }
        return;
    }
    // The right-click menu reports to the list; the owner hears 4 instead.
    if (id != kHBarId && id != kVBarId &&
        (code == kYwMenuEnded || code == kYwMenuCurrentChanged || code == kYwMenuStarted))
        return;
    YFrame::OnCommand(id, code, extra);
    if (RunsAcross()) {
        // The columns scroll sideways; the vertical bar moves no item.
        if (id == kHBarId && GetTopItem() != paintedTop_) {
            paintedTop_ = GetTopItem();
            Redraw();
        }
        return;
    }
    if (id == kHBarId) {
        if (header_) {
            // The header has to move with the rows, or its columns would no longer stand above
            // theirs.
            header_->SetOrigin(-GetScrollPos().x);
            header_->Redraw();
        }
        Redraw();
    } else if (id == kVBarId) {
        // Drawing starts on a whole row, so with rows of 20 a scroll from 40 to 50 shows the same
        // items and needs no redraw.
        const int32_t top = GetTopItem();
        if (top != paintedTop_) {
            paintedTop_ = top;
            Redraw();
        }
    }
}

void YLBClass::OnHeaderClicked()
{
    int32_t column = 0;
    const YHeaderItem* item = header_->GetHotColumn(&column);
    if (!item)
        return;
    // A second click on the sorted column turns its order round; any other column starts
    // from the top.
    const bool sorted = column == header_->GetSortColumn() && item->GetSortMark() == YHeaderItem::kSortAscending;
    // Clicks on one column alternate the order, because SortList stores the new mark that the next
    // click compares with.
    SortList(column, sorted ? kSortDescending : kSortAscending);
    header_->Redraw();
    Redraw();
}

void YLBClass::SortList(int32_t column, int32_t direction)
{
    if (header_) {
        const uint16_t mark = direction == kSortAscending ? YHeaderItem::kSortAscending : YHeaderItem::kSortDescending;
        const YHeaderItem* item = header_->GetColumn(column);
        // Compared before the loop overwrites the marks; the header is repainted only if the
        // column or its order differs.
        const bool changed = column != header_->GetSortColumn() || !item || item->GetSortMark() != mark;
        // Clears the mark of every other column, so at most one shows a sort order.
        for (int32_t n = 1; n <= header_->GetColumnCount(); ++n)
            header_->SetSortMark(n, n == column ? mark : static_cast<uint16_t>(YHeaderItem::kSortNone));
        header_->SetSortColumn(column);
        if (changed && header_->GetHandle())
            header_->Invalidate(false);
    }
    // Sorts even when column and order are unchanged, as the items may have changed since, and
    // also without a header.
    SortByColumn(column, direction, 0);
}
