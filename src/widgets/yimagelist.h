// YImageList: a small table of bitmap strips cut into equal cells, from which toolbars and
// menus draw their icons. Every icon takes two cells side by side: the image and, to its
// right, its mask (black where the image is drawn, white where the background shows; the
// image is white wherever its mask is).
#pragma once

#include <cstdint>

#include "base/ygeometry.h"
#include "gdi/ybitmap.h"

class YDC;

class YImageList {
public:
    YImageList() = default;
    ~YImageList() { Clear(); }
    YImageList(const YImageList&) = delete;
    YImageList& operator=(const YImageList&) = delete;

    // A table of n empty entries (what was held is deleted first); false when it cannot
    // be made or n < 0.
    bool SetCount(int32_t n);
    // Fills entry n (from 1) from a bitmap resource of the program's module, its cells
    // cellWidth x cellHeight with a margin inside each. False when n is outside the table,
    // the sizes are not positive or the bitmap cannot be loaded (the entry is then empty).
    bool LoadEntry(int32_t n, const char* resourceName, int32_t cellWidth, int32_t cellHeight, int32_t margin);
    // Draws the icon of column and row (0 and 1 both name the first) of an entry with its
    // top-left at the point. Nothing for an entry that is outside the table, empty or
    // failed to load, or a cell that is not wholly inside its bitmap; answers whether it drew.
    bool DrawCell(YDC& dc, const YPoint& at, int32_t column, int32_t row, int32_t entry);
    // Deletes every entry and the table.
    void Clear();

    int32_t GetCount() const { return count_; }
    // The drawn size of an icon of the entry: cell less 2 pixels; (0, 0) without one.
    YSize GetIconSize(int32_t entry) const;

private:
    struct Entry {
        int32_t cellWidth = 0;
        int32_t cellHeight = 0;
        YBitmap bitmap;
        int32_t margin = 0;
    };
    Entry* GetEntry(int32_t n) const;

    int32_t count_ = 0;
    Entry** entries_ = nullptr;  // owned, as is every entry in it (null: empty)
};
