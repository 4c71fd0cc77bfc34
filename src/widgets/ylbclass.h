// YLBClass: the engine of the library's lists. It lays numbered items (from 1) out in rows
// of a scrolling frame, keeps the current item and the selection, drives an optional column
// header, answers keys and the mouse (Ctrl and Shift for several items, a drag that moves an
// item to a new place with automatic scrolling, an optional right-click menu, a sort by a
// header click), and paints the visible rows off-screen. What an item holds, how it is
// drawn and how two compare belong to the subclasses (ylistbox.h) through the virtual
// functions below.
//
// Reports to the owner, under the list's control id: 3 the selection changed, 4 a command
// was chosen from the right-click menu, 5 a double click, 401 an item was dropped at the
// place GetDropIndex names. A selection change made by input is posted once, when the
// key, the press (or, in a list that drags, the release) or the double click ends.
#pragma once

#include <cstdint>
#include <memory>

#include "base/yhandle.h"
#include "base/ystr.h"
#include "widgets/yautoscroller.h"
#include "widgets/yframe.h"
#include "widgets/yheader.h"

class YLBClass : public YFrame {
public:
    // List flags.
    enum : uint16_t {
        kPending = 0x01,      // a report waits for the end of the input action
        kHotTracking = 0x02,  // the item under the pointer becomes current as it moves
        kDraggable = 0x04,    // items can be dragged to a new place
        kSelectionMask = 0x38,  // 0 single selection, anything else multiple
        kMultipleSelection = 0x08,
    };
    // Reports.
    enum : uint16_t { kNotifySelection = 3, kNotifyMenu = 4, kNotifyDoubleClick = 5, kNotifyDropped = 401 };
    // Selection modes of SelectItem in a multiple-selection list.
    enum : int32_t { kSelectOnly = 0, kSelectToggle = 1, kSelectRange = 2 };
    // Press kinds.
    enum : int32_t { kPressSelects = 1, kPressActivates = 2 };
    // Sort directions.
    enum : int32_t { kSortAscending = 1, kSortDescending = 2 };
    // Scheme colours.
    enum : int32_t {
        kColourBelowItems = 40,
        kColourItem = 41,
        kColourText = 42,
        kColourSelectedFocused = 43,
        kColourSelected = 44,
    };
    static constexpr uint16_t kHeaderId = 12;
    static constexpr int32_t kHeaderHeight = 20;
    static constexpr int32_t kDefaultRowHeight = 22;
    static constexpr int32_t kPageRows = 5;
    static constexpr COLORREF kGridColour = 0xC0C0C0;
    static constexpr int32_t kDropMarkWidth = 4;

    YLBClass();
    ~YLBClass() override;

    // ---- Items: the subclasses hold them ----

    virtual void Clear() { ClearItems(true); }
    // Frees the items; no current item; the rows laid out again when asked.
    virtual void ClearItems(bool relayout);
    // Back to the top: the first item on the top row.
    virtual void SyncScroll();
    // The same without painting, for a caller that repaints the list itself once it is
    // filled in.
    void LayOutFromTop();
    // Paints the visible rows (item 0) or one item into the DC's rectangle, off-screen
    // first, under the paint lock when it is on.
    virtual void DrawList(YDC* dc, const YRect& rect, int32_t item);
    // Repaints item n when it is visible; false otherwise.
    virtual bool RedrawItem(int32_t n);
    virtual void ToggleSelect(int32_t n);
    // a and b clamped to 1..count, in either order.
    virtual void SelectRange(int32_t a, int32_t b, bool on);
    // n = -1: every item.
    virtual void SetSelected(int32_t n, bool on);
    // Single selection: the current item; multiple: every item.
    virtual void ClearSelection();
    // Item n's selected word (0 or 1); null for no such item.
    virtual int32_t* GetSelectionWord(int32_t n)
    {
        (void)n;
        return nullptr;
    }
    virtual void OnCurrentChanged(int32_t n) { (void)n; }
    // What a press on item n does: kPressSelects (with the modifiers) or kPressActivates
    // (item n alone, then OnItemActivated).
    virtual int32_t GetPressKind(const YPoint& point, int32_t n)
    {
        (void)point;
        (void)n;
        return kPressSelects;
    }
    virtual void OnItemDoubleClick(int32_t x, int32_t y)
    {
        (void)x;
        (void)y;
    }
    virtual void OnItemActivated() {}
    virtual void FreeItems() {}
    // Item n was stored by AddItem and counted.
    virtual void OnItemAdded(int32_t n) { (void)n; }
    // Room for n more items.
    virtual bool Reserve(int32_t n)
    {
        (void)n;
        return false;
    }
    virtual int32_t GetCapacity() { return 0; }
    virtual bool RemoveItem(int32_t n)
    {
        (void)n;
        return false;
    }
    // Draws item n's content in the rectangle; false when nothing was drawn.
    virtual bool DrawItem(YDC* dc, const YRect& rect, int32_t n, bool selected)
    {
        (void)dc;
        (void)rect;
        (void)n;
        (void)selected;
        return false;
    }
    // Paints item n's background in place of the list's fill; false leaves it to the list.
    virtual bool DrawItemBackground(YDC* dc, const YRect& rect, int32_t n, bool selected)
    {
        (void)dc;
        (void)rect;
        (void)n;
        (void)selected;
        return false;
    }
    // Stores the record (its type is the subclass's) as item n.
    virtual bool SetItem(int32_t n, const void* record, uint32_t flags)
    {
        (void)n;
        (void)record;
        (void)flags;
        return false;
    }
    // Sorts the items by column in direction kSortAscending or kSortDescending.
    virtual void SortByColumn(int32_t column, int32_t direction, uint32_t flags)
    {
        (void)column;
        (void)direction;
        (void)flags;
    }
    // Sorts by the column in the direction, and the header's mark says so: it moves to that
    // column (where a column of no width shows none). Every sort the owner orders goes
    // through here, so the mark always names the order the rows are in. Paints nothing but
    // a header whose mark changed.
    void SortList(int32_t column, int32_t direction);
    // Removes the current item; false when there is none.
    virtual bool DeleteCurrent();
    // A press (or double click) on item n in a header column; *handled takes it.
    virtual void OnColumnPress(const YPoint& point, int32_t n, int32_t column, bool* handled)
    {
        (void)point;
        (void)n;
        (void)column;
        (void)handled;
    }
    virtual void OnColumnDoubleClick(const YPoint& point, int32_t n, int32_t column, bool* handled)
    {
        (void)point;
        (void)n;
        (void)column;
        (void)handled;
    }

    // Appends the record as item count + 1 (growing the storage when full); the count
    // stays when it cannot be stored. With redraw the rows are laid out and painted.
    bool AddItem(const void* record, bool redraw, uint32_t flags);
    // Makes item n current (outside 1..count: the last item) and selects it by the mode,
    // then brings it into view (in the middle with centre). An empty list stays as it is.
    void SelectItem(int32_t n, int32_t mode, bool centre, bool notify);
    // True with n when an item is current.
    bool GetCurrent(int32_t* n) const;
    int32_t GetCurrentIndex() const { return current_; }
    int32_t GetCount() const { return count_; }

    // ---- Header ----

    // A header of that many columns over the rows; nothing when there is one.
    bool CreateHeader(int32_t columns);
    YHeader* GetHeader() const { return header_.get(); }
    bool SetColumn(int32_t n, const YStr& title, int32_t width, uint32_t format);
    bool SetColumn(int32_t n, const char* title, int32_t width, uint32_t format)
    {
        return SetColumn(n, YStr(title ? title : ""), width, format);
    }
    // The low 4 bits say how the column compares (the subclass decides).
    bool SetColumnType(int32_t n, uint32_t type);
    // 0 outside 1..columns.
    uint32_t GetColumnType(int32_t n) const;
    // A column the user can click to sort by.
    bool SetColumnButton(int32_t n, bool on);
    int32_t GetColumnCount() const { return columnCount_; }

    // ---- Settings ----

    void SetExtent(int32_t width, int32_t height, bool repaint);
    YSize GetExtent() const { return extent_; }
    void SetHotTracking(bool on) { SetListFlag(kHotTracking, on); }
    void SetDraggable(bool on) { SetListFlag(kDraggable, on); }
    void SetMultipleSelection(bool on)
    {
        listFlags_ = static_cast<uint16_t>((listFlags_ & ~kSelectionMask) | (on ? kMultipleSelection : 0));
    }
    bool IsMultipleSelection() const { return (listFlags_ & kSelectionMask) != 0; }
    uint16_t GetListFlags() const { return listFlags_; }
    // Items run down the view in rows (the default) or across it in columns, each column
    // as wide as the row height, the horizontal bar scrolling column by column.
    enum : int32_t { kRunDown = 0, kRunAcross = 1 };
    void SetOrientation(int32_t orientation);
    bool RunsAcross() const { return orientation_ != kRunDown; }
    // Several items share a row when set (0: one item a row).
    void SetItemWidth(int32_t width);
    // In a list whose items run across: several items share a column when set, each this
    // high (0: one item a column).
    void SetItemHeight(int32_t height);
    int32_t GetItemHeight() const { return itemHeight_; }
    int32_t GetItemWidth() const { return itemWidth_; }
    void SetRowHeight(int32_t height);
    int32_t GetRowHeight() const { return rowHeight_; }
    // The scroll width of a list without a header.
    void SetContentWidth(int32_t width);
    // Off: the scroll length is the rows' own, with no spare row after the last (a drop-down
    // list as tall as its rows then shows them all with no bar). On by default.
    void SetSpareRow(bool on);
    void SetListMode(int32_t mode) { listMode_ = mode; }
    int32_t GetListMode() const { return listMode_; }
    // The right-click menu: a menu specification and the popup of it to open (0: none).
    void SetMenu(const YStr& spec, int32_t popup);
    int32_t GetLastMenuCommand() const { return menuCommand_; }
    // Painting holds the lock's mutex while it is on, so that another thread may change the
    // items between paints.
    bool EnablePaintLock(bool on);
    void LockPaint();
    void UnlockPaint();

    // ---- Layout and geometry ----

    void Relayout();
    // The item under a point of the inner area; 0 where there is none.
    int32_t HitTest(int32_t x, int32_t y);
    // The first item of the top row.
    int32_t GetTopItem();
    // Rows, or the columns of a list whose items run across: lines of items.
    int32_t GetVisibleRows() const { return visibleRows_; }
    int32_t GetFullRows() const { return fullRows_; }
    int32_t GetItemsPerRow() const { return itemsPerRow_; }
    // Where item n lies in the inner area (as painted); false when it is not visible.
    bool GetItemRect(int32_t n, YRect* rect);
    // The rows area of the inner area, below the header and left of the bars.
    YRect GetRowsRect();

    // The drag's target (-1 none, 0 after the last item) and, once 401 is reported, the
    // place the item was dropped at.
    int32_t GetDragTarget() const { return dragTarget_; }
    int32_t GetDropIndex() const { return dropIndex_; }
    const YAutoScroller& GetAutoScroller() const { return scroller_; }

    // ---- Window functions ----

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void OnSize(int32_t sizeState) override;
    void OnAfterLayout() override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnButtonDown(YMouseEvent event) override;
    void OnDoubleClick(YMouseEvent event) override;
    using YWin2::OnMouseMove;
    void OnMouseMove(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnCaptureChanged() override;
    void OnTimer(uint16_t id) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;
    void OnSetFocus() override { Redraw(); }
    void OnKillFocus() override { Redraw(); }

protected:
    // Around the items of one paint, on the DC they are drawn into: what every item draws
    // with may be set up once here.
    virtual void OnBeginItems(YDC* dc) { (void)dc; }
    virtual void OnEndItems(YDC* dc) { (void)dc; }
    // Runs the right-click menu at a point of the inner area; the chosen command id, or 0.
    virtual int32_t RunMenu(const YPoint& point);
    void SetCount(int32_t count) { count_ = count; }
    void SetListFlag(uint16_t bit, bool on)
    {
        listFlags_ = static_cast<uint16_t>(on ? (listFlags_ | bit) : (listFlags_ & ~bit));
    }
    // Marks a report to go out when the current input action ends (at once outside one).
    void SetPending(uint16_t code);
    // Posted, or sent when the owner must hear it before what follows.
    void PostPending(bool send = false);

private:
    // One input action (a key, a press, a double click, a drag): the report it leaves
    // pending goes out when the outermost one ends.
    class Action {
    public:
        explicit Action(YLBClass* list) : list_(list), alive_(list) { ++list_->actionDepth_; }
        ~Action()
        {
            if (!alive_.Gone() && --list_->actionDepth_ == 0)
                list_->PostPending();
        }
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

        // True once a report sent during the action ended the list (its dialog deleted).
        bool ListGone() const { return alive_.Gone(); }

    private:
        YLBClass* list_;
        YWinAlive alive_;
    };

    // Draws the rows into the DC, whose origin is the inner area's.
    void DrawRows(YDC* dc, const YRect& inner);
    void DrawDropMark(YDC* dc, const YRect& inner);
    // Scrolls so that the first item of row (or column) r, from 0, is on top (at the left).
    void ScrollToRow(int32_t row);
    int32_t RowOf(int32_t n) const { return (n - 1) / itemsPerRow_; }
    int32_t TopRow();
    // The drag's target under a point: items on the rows, 0 below the last one.
    int32_t DragTargetAt(int32_t x, int32_t y);
    void EndDrag(bool drop);
    void OnHeaderClicked();

    std::unique_ptr<YHeader> header_;
    std::unique_ptr<uint32_t[]> columnTypes_;
    int32_t contentWidth_ = 0;
    int32_t count_ = 0;
    int32_t visibleRows_ = 0;
    int32_t fullRows_ = 0;
    int32_t rowHeight_ = kDefaultRowHeight;
    bool spareRow_ = true;
    int32_t current_ = -1;
    int32_t dropIndex_ = 0;
    int32_t itemWidth_ = 0;
    int32_t itemHeight_ = 0;
    int32_t orientation_ = kRunDown;
    int32_t itemsPerRow_ = 1;
    YSize extent_{120, 160};
    YStr menuSpec_;
    int32_t menuPopup_ = 0;
    int32_t menuCommand_ = 0;
    uint16_t listFlags_ = 0;
    int32_t dragTarget_ = -1;
    uint16_t pendingCode_ = 0;
    int32_t columnCount_ = 0;
    int32_t paintedTop_ = 0;
    int32_t pressColumn_ = 0;
    int32_t listMode_ = 0;
    YAutoScroller scroller_;
    bool paintLockOn_ = false;
    YMutex paintLock_;
    int32_t actionDepth_ = 0;  // input actions under way; reports wait for the outermost
    bool dragging_ = false;
};
