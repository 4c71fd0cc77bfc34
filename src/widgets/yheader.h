// The column header of the lists: labelled columns the user clicks (where a column
// allows it) and whose edges the user drags to change the widths. Reports to its owner:
// 1 a clickable column was clicked (GetHotColumn names it), 2 a width changed.
#pragma once

#include <cstdint>
#include <vector>

#include "widgets/ydragtracker.h"
#include "widgets/ywidget.h"

struct YHeaderItem {
    // Flags.
    enum : uint16_t { kClickable = 0x1, kSortShift = 1, kSortMask = 0x6 };
    // Sort marks.
    enum : uint16_t { kSortNone = 0, kSortAscending = 1, kSortDescending = 2 };

    YRect rect;   // where the column was last drawn
    YStr label;
    int32_t width = 0;  // 0 hides the column
    uint32_t placement = 0;  // text box flags of the label
    uint16_t flags = 0;

    bool IsClickable() const { return (flags & kClickable) != 0; }
    uint16_t GetSortMark() const { return static_cast<uint16_t>((flags & kSortMask) >> kSortShift); }
};

class YHeader : public YWidget {
public:
    enum : uint16_t { kNotifyClicked = 1, kNotifyWidthChanged = 2 };
    // Edge codes of HitTest.
    enum : int32_t { kEdgeNone = 0, kEdgeLeft = 1, kEdgeRight = 2 };
    // Header flags.
    enum : uint16_t { kArmed = 0x01, kEdgeShift = 2, kEdgeMask = 0x1C, kLiveResize = 0x20 };

    YHeader();

    // n columns (none below 0), empty and 0 wide; widths follow the drag when live.
    void SetColumnCount(int32_t n, bool live);
    int32_t GetColumnCount() const { return static_cast<int32_t>(columns_.size()); }
    // For n from 1 to the count; false otherwise. A negative width is taken as 0.
    bool SetColumn(int32_t n, const YStr& label, int32_t width, uint32_t placement);
    bool SetColumn(int32_t n, const char* label, int32_t width, uint32_t placement)
    {
        return SetColumn(n, YStr(label ? label : ""), width, placement);
    }
    bool SetColumnClickable(int32_t n, bool on);
    bool SetSortMark(int32_t n, uint16_t mark);
    void SetSortColumn(int32_t n) { sortColumn_ = n; }
    int32_t GetSortColumn() const { return sortColumn_; }
    // Column n's record; null outside 1..count.
    const YHeaderItem* GetColumn(int32_t n) const;
    // *n = the hot column; its record, or null when it is none.
    const YHeaderItem* GetHotColumn(int32_t* n) const;
    int32_t ColumnsWidth() const;
    // The least width at which column n shows its label whole (with the sort mark's room
    // when sorted is set); 0 outside 1..count.
    int32_t GetLabelExtent(int32_t n, bool sorted);
    // Where the first column starts (minus the list's horizontal scroll position).
    void SetOrigin(int32_t x) { origin_ = x; }
    int32_t GetOrigin() const { return origin_; }
    // The column under x (0 none), whether x is at one of its edges (and where that edge
    // is), whether the column can be clicked, and its rectangle.
    int32_t HitTest(int32_t x, int32_t* edge, int32_t* edgeX, bool* clickable, YRect* rect) const;
    uint16_t GetHeaderFlags() const { return flags_; }
    int32_t GetPressedColumn() const { return pressed_; }
    const YDragTracker& GetTracker() const { return tracker_; }

    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnDestroy() override;
    void OnButtonDown(YMouseEvent event) override;
    using YWin2::OnMouseMove;
    void OnMouseMove(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnCaptureChanged() override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;

private:
    void ApplyWidth(int32_t width);
    // Ends an edge drag with the width it had at the press; nothing is reported.
    void CancelResize();
    YHeaderItem* Item(int32_t n);

    std::vector<YHeaderItem> columns_;
    int32_t hot_ = 0;
    bool hotClickable_ = false;
    int32_t pressed_ = 0;
    bool pressedInside_ = false;
    uint16_t flags_ = 0;
    int32_t edgeX_ = 0;
    int32_t origin_ = 0;
    YDragTracker tracker_;
    YRect hotRect_;
    int32_t sortColumn_ = 1;
    int32_t resized_ = 0;  // the column an edge drag resizes
    int32_t startWidth_ = 0;
};
