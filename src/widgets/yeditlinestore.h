// The rows of the library's text editor: each row a string with its row kind, line-end
// kind, paragraph number and the column where it starts in its paragraph, and the store
// that holds them in order with the row of the caret.
//
// Line ends are not stored as characters. Where one must travel as a character (the
// selected text, undo records, the clipboard), a control character of tag 252 stands for
// it: '-' for line-end kind 1, '*' for kind 2, '@' for kind 3.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/ystr.h"

class YSEditLineData : public YStr {
public:
    // Row kinds.
    enum : uint16_t {
        kRowEndsParagraph = 1,  // ends with a line end
        kRowContinues = 2,      // the paragraph goes on in the next row (a wrap)
        kRowLast = 3,           // the last row: no line end
    };
    // First flag word.
    enum : uint16_t {
        kRowKindMask = 0x0007,
        kLineEndShift = 3,
        kLineEndMask = 0x0038,
        kParagraphStart = 0x0040,
    };
    // Second flag word.
    enum : uint16_t { kWrapped = 0x1, kRowSelected = 0x2 };

    YSEditLineData() = default;
    YSEditLineData(const YSEditLineData& other) = default;
    YSEditLineData& operator=(const YSEditLineData& other) = default;
    // The text only: the row keeps its kinds and numbers.
    YSEditLineData& operator=(const YStr& text)
    {
        YStr::operator=(text);
        return *this;
    }

    uint16_t GetRowKind() const { return flags & kRowKindMask; }
    void SetRowKind(uint16_t kind) { flags = static_cast<uint16_t>((flags & ~kRowKindMask) | (kind & kRowKindMask)); }
    uint16_t GetLineEndKind() const { return static_cast<uint16_t>((flags & kLineEndMask) >> kLineEndShift); }
    void SetLineEndKind(uint16_t kind)
    {
        flags = static_cast<uint16_t>((flags & ~kLineEndMask) | ((kind << kLineEndShift) & kLineEndMask));
    }
    bool StartsParagraph() const { return (flags & kParagraphStart) != 0; }
    bool IsWrapped() const { return (flags2 & kWrapped) != 0; }
    bool IsRowSelected() const { return (flags2 & kRowSelected) != 0; }
    void SetFlag2(uint16_t bit, bool on) { flags2 = static_cast<uint16_t>(on ? (flags2 | bit) : (flags2 & ~bit)); }
    // Takes over another row's end: its row kind and line-end kind.
    void TakeEndOf(const YSEditLineData& other)
    {
        SetRowKind(other.GetRowKind());
        SetLineEndKind(other.GetLineEndKind());
    }

    uint16_t flags = kRowLast | kParagraphStart;
    uint32_t paragraph = 0;    // 1-based after a renumbering
    uint32_t firstColumn = 1;  // where the row starts in its paragraph
    uint16_t flags2 = 0;
};

// The character of tag 252 that stands for a line-end kind ('-', '*', '@'; kind 0 and
// any other kind give '@').
YChar YwLineEndMark(uint16_t lineEndKind);
// The line-end kind a character stands for when read back: '-' and CR give 1, '*' gives 2,
// '@' and LF give 3, anything else 3.
uint16_t YwLineEndKindOf(const YChar& ch);
// True for the three line-end marks of tag 252.
bool YwIsLineEndMark(const YChar& ch);

class YEditLineStore {
public:
    YEditLineStore() = default;
    YEditLineStore(const YEditLineStore&) = delete;
    YEditLineStore& operator=(const YEditLineStore&) = delete;

    int32_t GetRowCount() const { return static_cast<int32_t>(rows_.size()); }
    int32_t GetParagraphCount() const { return paragraphs_; }
    // Row i (1-based); null outside.
    YSEditLineData* GetRow(int32_t i) const
    {
        return i >= 1 && i <= GetRowCount() ? rows_[static_cast<size_t>(i - 1)].get() : nullptr;
    }
    YSEditLineData* GetCurrentRow() const { return GetRow(current_); }
    int32_t GetCurrentIndex() const { return current_; }
    // Binds the current row; false (nothing changes) outside the rows.
    bool SetCurrent(int32_t i);

    // Drops every row and holds one empty row, the current one. False when it cannot be made.
    bool Reset();
    // A new empty row at the end; null when it cannot be made.
    YSEditLineData* AppendRow();
    // A new empty row after row i (0: before the first); null when i is outside 0..count
    // or the row cannot be made. The current row stays the same row.
    YSEditLineData* InsertRowAfter(int32_t i);
    YSEditLineData* InsertAfterCurrent() { return InsertRowAfter(current_); }
    // False outside the rows. The current row moves to the row before when it goes.
    bool DeleteRow(int32_t i);
    void Clear();

    // Numbers the paragraphs: every row that follows a row of kind other than 2 starts one.
    // Answers the paragraph count.
    int32_t Renumber();
    // The same for the last row alone, from the row before it, which is numbered already (a
    // text read in row by row is numbered as it comes, not again from its first row for
    // each). Answers the paragraph count.
    int32_t RenumberLast();
    void ClearWrapped();
    // The row holding column col of paragraph p, and the column within that row; 0 when
    // the paragraph does not exist.
    int32_t FindParagraphRow(uint32_t paragraph, uint32_t column, int32_t* rowColumn) const;

private:
    std::vector<std::unique_ptr<YSEditLineData>> rows_;
    int32_t current_ = 0;
    int32_t paragraphs_ = 0;
};
