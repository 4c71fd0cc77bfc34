/*
 * Keeps the editor's rows in order, tracks the current one and works out which paragraph each
 * belongs to. Row numbers count from 1 while the vector counts from 0, and the current index is 0
 * only while there are no rows. Inserting and deleting adjust that index but leave the paragraph
 * numbers and count as they were, so FindParagraphRow needs a renumbering after such a change.
 */
#include "widgets/yeditlinestore.h"

#include <new>

YChar YwLineEndMark(uint16_t lineEndKind)
{
    switch (lineEndKind) {
    case 1:
        return YChar('-', kYwTagControl);
    case 2:
        return YChar('*', kYwTagControl);
    default:
        return YChar('@', kYwTagControl);
    }
}

// Kinds 1 to 3 survive the trip through YwLineEndMark and back; kind 0 comes back as 3.
uint16_t YwLineEndKindOf(const YChar& ch)
{
    if ((ch.tag == kYwTagControl && ch.code == '-') || (ch.tag == kYwTagBasic && ch.code == 13))
        return 1;
    if (ch.tag == kYwTagControl && ch.code == '*')
        return 2;
    return 3;
}

bool YwIsLineEndMark(const YChar& ch)
{
    return ch.tag == kYwTagControl && (ch.code == '-' || ch.code == '*' || ch.code == '@');
}

bool YEditLineStore::SetCurrent(int32_t i)
{
    if (i < 1 || i > GetRowCount())
        return false;
    current_ = i;
    return true;
}

bool YEditLineStore::Reset()
{
    Clear();
    // The old rows are gone by now, so a failure leaves the store empty.
    if (!AppendRow())
        return false;
    current_ = 1;
    Renumber();
    return true;
}

YSEditLineData* YEditLineStore::AppendRow() { return InsertRowAfter(GetRowCount()); }

YSEditLineData* YEditLineStore::InsertRowAfter(int32_t i)
{
    if (i < 0 || i > GetRowCount())
        return nullptr;
    std::unique_ptr<YSEditLineData> row(new (std::nothrow) YSEditLineData);
    if (!row)
        return nullptr;
    YSEditLineData* made = row.get();
    rows_.insert(rows_.begin() + i, std::move(row));
    // With row 3 current, a row put in after 2 makes it row 4; one put in after 3 leaves it at 3.
    if (current_ > i)
        ++current_;
    if (current_ == 0)
        current_ = 1;
    return made;
}

bool YEditLineStore::DeleteRow(int32_t i)
{
    if (i < 1 || i > GetRowCount())
        return false;
    rows_.erase(rows_.begin() + (i - 1));
    // With row 3 current, deleting row 2 or row 3 gives 2; deleting row 1 while it is current
    // leaves 1, now the row that followed.
    if (current_ >= i && current_ > 1)
        --current_;
    // True only when the sole row went: the index becomes 0.
    if (current_ > GetRowCount())
        current_ = GetRowCount();
    return true;
}

void YEditLineStore::Clear()
{
    rows_.clear();
    current_ = 0;
    paragraphs_ = 0;
}

int32_t YEditLineStore::Renumber()
{
    uint32_t paragraph = 0;
    bool startsNext = true;
    // Row kinds 2, 1, 3 get paragraphs 1, 1, 2.
    for (auto& row : rows_) {
        if (startsNext) {
            ++paragraph;
            row->flags |= YSEditLineData::kParagraphStart;
        } else {
            row->flags = static_cast<uint16_t>(row->flags & ~YSEditLineData::kParagraphStart);
        }
        row->paragraph = paragraph;
        startsNext = row->GetRowKind() != YSEditLineData::kRowContinues;
    }
    paragraphs_ = static_cast<int32_t>(paragraph);
    return paragraphs_;
}

int32_t YEditLineStore::RenumberLast()
{
    const int32_t n = GetRowCount();
    if (n == 0)
        return paragraphs_ = 0;
    YSEditLineData* row = rows_[static_cast<size_t>(n - 1)].get();
    const YSEditLineData* before = n > 1 ? rows_[static_cast<size_t>(n - 2)].get() : nullptr;
    // A row before that was never numbered: the whole store is, once.
    if (before && before->paragraph == 0)
        return Renumber();
    const bool starts = !before || before->GetRowKind() != YSEditLineData::kRowContinues;
    // After a row of paragraph 4, the last row gets 4 when that row continues and 5 otherwise.
    row->paragraph = before ? before->paragraph + (starts ? 1 : 0) : 1;
    if (starts)
        row->flags |= YSEditLineData::kParagraphStart;
    else
        row->flags = static_cast<uint16_t>(row->flags & ~YSEditLineData::kParagraphStart);
    paragraphs_ = static_cast<int32_t>(row->paragraph);
    return paragraphs_;
}

void YEditLineStore::ClearWrapped()
{
    for (auto& row : rows_)
        row->SetFlag2(YSEditLineData::kWrapped, false);
}

// Relies on paragraph numbers and first columns rising down the rows, as the loop stops at the
// first one past the target. With rows starting at columns 1, 11 and 21, column 15 gives the
// second row and 15 - 11 + 1 = 5.
int32_t YEditLineStore::FindParagraphRow(uint32_t paragraph, uint32_t column, int32_t* rowColumn) const
{
    int32_t found = 0;
    for (int32_t i = 1; i <= GetRowCount(); ++i) {
        const YSEditLineData* row = GetRow(i);
        if (row->paragraph < paragraph)
            continue;
        if (row->paragraph > paragraph)
            break;
        // The last row of the paragraph whose first column is not past the column.
        if (!found || row->firstColumn <= column)
            found = i;
        if (row->firstColumn > column)
            break;
    }
    if (found && rowColumn) {
        const YSEditLineData* row = GetRow(found);
        const uint32_t first = row->firstColumn < 1 ? 1 : row->firstColumn;
        *rowColumn = column >= first ? static_cast<int32_t>(column - first + 1) : 1;
    }
    return found;
}
