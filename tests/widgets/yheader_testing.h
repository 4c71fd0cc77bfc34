// Reads a list's column header as the user sees it: whether each column a click sorts shows
// its title whole while it is the sorted column, either way, as it does unsorted (where a
// title placed right or centred may move left to leave the mark room).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "widgets/yheader.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/ywidget_testing.h"

// The header painted as it stands now, at its client size.
inline void YTestPaintHeader(YHeader& header, YTestDraw& draw)
{
    header.Paint(draw.Dc(), draw.Rect(), draw.Rect());
}

// Calls look(unsorted, sorted, column) for each column a click sorts, shown ascending and then
// descending: the header painted with no column sorted, and sorted by that column. The
// header's sort column and marks are as they were afterwards.
inline void YTestEachSortedPaint(YHeader& header,
                                 const std::function<void(const YTestDraw&, const YTestDraw&, int32_t, uint16_t)>& look)
{
    const int32_t count = header.GetColumnCount();
    const int32_t savedColumn = header.GetSortColumn();
    std::vector<uint16_t> savedMarks;
    for (int32_t n = 1; n <= count; ++n)
        savedMarks.push_back(header.GetColumn(n)->GetSortMark());
    const YRect client = header.GetClientRect();
    const int32_t width = client.right - client.left + 1;
    const int32_t height = client.bottom - client.top + 1;
    for (int32_t n = 1; n <= count && width > 0 && height > 0; ++n) {
        const YHeaderItem* column = header.GetColumn(n);
        if (!column->IsClickable() || column->width <= 0)
            continue;
        for (uint16_t mark : {YHeaderItem::kSortAscending, YHeaderItem::kSortDescending}) {
            header.SetSortColumn(0);
            for (int32_t k = 1; k <= count; ++k)
                header.SetSortMark(k, YHeaderItem::kSortNone);
            YTestDraw unsorted(width, height);
            YTestPaintHeader(header, unsorted);
            header.SetSortColumn(n);
            header.SetSortMark(n, mark);
            YTestDraw sorted(width, height);
            YTestPaintHeader(header, sorted);
            look(unsorted, sorted, n, mark);
        }
    }
    header.SetSortColumn(savedColumn);
    for (int32_t n = 1; n <= count; ++n)
        header.SetSortMark(n, savedMarks[static_cast<size_t>(n - 1)]);
}

// A column's title with " up" or " down".
inline std::string YTestSortedName(const YHeaderItem& column, uint16_t mark)
{
    return YTestText(column.label) + (mark == YHeaderItem::kSortAscending ? " up" : " down");
}

// The titles (with " up" or " down") that the sort mark cuts; empty when none.
inline std::vector<std::string> YTestSortedTitlesCut(YHeader& header)
{
    std::vector<std::string> cut;
    YTestEachSortedPaint(header, [&](const YTestDraw& unsorted, const YTestDraw& sorted, int32_t n, uint16_t mark) {
        const YHeaderItem* column = header.GetColumn(n);
        // Inside the column's double frame; left of the title lies the fill.
        const YRect r = column->rect;
        const int32_t width = unsorted.Rect().right + 1;
        const COLORREF fill = unsorted.Pixel(r.left + 2, r.top + 2);
        std::vector<std::pair<int32_t, int32_t>> ink;
        for (int32_t y = r.top + 2; y <= r.bottom - 2; ++y)
            for (int32_t x = std::max(0, r.left + 2); x <= std::min(width - 1, r.right - 2); ++x)
                if (unsorted.Pixel(x, y) != fill)
                    ink.emplace_back(x, y);
        bool whole = false;
        for (int32_t dx = 0; dx >= -column->width && !whole; --dx) {
            whole = true;
            for (const auto& p : ink) {
                const int32_t x = p.first + dx;
                if (x < 0 || sorted.Pixel(x, p.second) != unsorted.Pixel(p.first, p.second)) {
                    whole = false;
                    break;
                }
            }
        }
        if (ink.empty() || !whole)
            cut.push_back(YTestSortedName(*column, mark));
    });
    return cut;
}

// Each column a click sorts, up and down, with the pixels of its sort mark (drawn in the
// header's dark pen): what the header shows sorted by the column, less what it shows
// unsorted, as "Title up 31".
inline std::vector<std::string> YTestSortMarkPixels(YHeader& header)
{
    const COLORREF dark = 0x404040;
    std::vector<std::string> marks;
    YTestEachSortedPaint(header, [&](const YTestDraw& unsorted, const YTestDraw& sorted, int32_t n, uint16_t mark) {
        const YRect r = header.GetColumn(n)->rect;
        const YRect all = sorted.Rect();
        int32_t pixels = 0;
        for (int32_t y = 0; y <= all.bottom; ++y)
            for (int32_t x = std::max(0, r.left); x <= std::min(all.right, r.right); ++x)
                pixels += (sorted.Pixel(x, y) == dark) - (unsorted.Pixel(x, y) == dark);
        marks.push_back(YTestSortedName(*header.GetColumn(n), mark) + " " + std::to_string(pixels));
    });
    return marks;
}
