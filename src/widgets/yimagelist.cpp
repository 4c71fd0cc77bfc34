/*
 * Holds a table of bitmap strips and draws single icons from them through a mask. SetCount makes
 * the table, LoadEntry fills one slot and DrawCell reads it. Callers count entries from 1, the
 * array from 0, and a null slot counts as an empty entry.
 */
#include "widgets/yimagelist.h"

#include <new>

#include "gdi/ydc.h"

bool YImageList::SetCount(int32_t n)
{
    Clear();
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    // The trailing () makes every slot null, so entries not yet loaded read as empty and Clear can
    // delete them all.
    entries_ = new (std::nothrow) Entry*[static_cast<size_t>(n)]();
    if (!entries_)
        return false;
    count_ = n;
    return true;
}

bool YImageList::LoadEntry(int32_t n, const char* resourceName, int32_t cellWidth, int32_t cellHeight,
                           int32_t margin)
{
    if (n < 1 || n > count_)
        return false;
    // The old entry goes first and its slot becomes null, so each failure below leaves an empty
    // entry, not a dangling pointer.
    delete entries_[n - 1];
    entries_[n - 1] = nullptr;
    if (cellWidth < 1 || cellHeight < 1 || margin < 0)
        return false;
    Entry* e = new (std::nothrow) Entry;
    if (!e)
        return false;
    if (!e->bitmap.Load(resourceName)) {
        delete e;
        return false;
    }
    e->cellWidth = cellWidth;
    e->cellHeight = cellHeight;
    e->margin = margin;
    entries_[n - 1] = e;
    return true;
}

YImageList::Entry* YImageList::GetEntry(int32_t n) const
{
    return n >= 1 && n <= count_ ? entries_[n - 1] : nullptr;
}

YSize YImageList::GetIconSize(int32_t entry) const
{
    const Entry* e = GetEntry(entry);
    return e ? YSize(e->cellWidth - 2, e->cellHeight - 2) : YSize(0, 0);
}

bool YImageList::DrawCell(YDC& dc, const YPoint& at, int32_t column, int32_t row, int32_t entry)
{
    Entry* e = GetEntry(entry);
    if (!e || !e->bitmap.GetHandle())
        return false;
    const int64_t c = column > 0 ? column - 1 : 0;
    const int64_t r = row > 0 ? row - 1 : 0;
    const int64_t left = e->cellWidth * c + e->margin;
    const int64_t top = e->cellHeight * r + e->margin;
    // Right and bottom are inclusive: a cell 16 wide with margin 1 gives 1 to 14 in column 1, the
    // 14 pixels GetIconSize reports.
    const int64_t right = left + e->cellWidth - 3;
    const int64_t bottom = top + e->cellHeight - 3;
    // The mask lies one cell to the right: both must be inside the strip.
    if (right < left || bottom < top || right + e->cellWidth >= e->bitmap.Width() || bottom >= e->bitmap.Height())
        return false;
    const YRect image(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                      static_cast<int32_t>(bottom));
    YRect mask = image;
    mask.left += e->cellWidth;
    mask.right += e->cellWidth;
    return dc.DrawBitmapMasked(at.x, at.y, e->bitmap, image, mask);
}

void YImageList::Clear()
{
    for (int32_t i = 0; i < count_; ++i)
        delete entries_[i];
    delete[] entries_;
    entries_ = nullptr;
    count_ = 0;
}
