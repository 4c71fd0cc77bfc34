// The editor's operations, its key path, the insertion path, the paste, the right-click
// menu's commands, the keyboard macro and the refresh that ends every editing step.
#include <algorithm>
#include <new>
#include <vector>

#include "widgets/ymenu.h"
#include "widgets/ysedit.h"
#include "win/yclipboard.h"

namespace {

// The operations that change the text (or the typing mode): refused by an editor that
// allows no change, which then changes nothing at all, its selection included.
bool ChangesText(uint16_t code)
{
    // A code missing from this list passes the check in DoOperation, so a new operation that
    // changes the text has to be added here.
    switch (code) {
    case kYwEditNewLine:
    case kYwEditDelete:
    case kYwEditCut:
    case kYwEditPaste:
    case kYwEditInsertMode:
    case kYwEditBackspace:
    case kYwEditTab:
    case kYwEditClear:
    case kYwEditDeleteLineText:
        return true;
    default:
        return false;
    }
}

// Code 0 and control-tagged characters count as breaks without asking YwIsWordBreakChar, so the
// control ')' that the tab operation inserts splits words.
bool IsWordChar(const YChar& ch)
{
    if (ch.code == 0 || ch.tag == kYwTagControl)
        return false;
    return !YwIsWordBreakChar(ch, false);
}

}  // namespace

// ---- Moves ----

uint32_t YSEdit::MoveLeft()
{
    // Like the other moves, this one changes the caret fields and returns kRefresh bits; the
    // caller gathers them and hands them to Refresh, which does the repainting. A result of 0
    // means the caret had nowhere to go.
    if (!CurrentRow())
        return 0;
    // Columns count from 1 and name the character to the right of the caret, so CharCount() + 1 is
    // the place after the last one. The left limit is firstColumn_, not a fixed 1.
    if (caretColumn_ > firstColumn_) {
        --caretColumn_;
    } else if (GetDocRow() > 1) {
        const int32_t above = GetDocRow() - 1;
        const YSEditLineData* row = lines_.GetRow(above);
        // The end of a wrapped row is the start of the next: stop before its last character.
        const int32_t end = row->GetRowKind() == YSEditLineData::kRowContinues ? std::max(1, row->CharCount())
                                                                               : row->CharCount() + 1;
        // With five characters in the row above, end is 5 if that row continues and 6 if it ends
        // its paragraph. The caret's row has to change before the column is clamped, because the
        // new column belongs to the new row.
        uint32_t mask = ShowDocRow(above);
        caretColumn_ = end;
        ClampCaret();
        SetStickyX();
        PlaceCaret();
        return mask | kRefreshCaret | UpdateSelectionEnd();
    } else {
        return 0;
    }
    ClampCaret();
    SetStickyX();
    PlaceCaret();
    return kRefreshCaret | UpdateSelectionEnd();
}

uint32_t YSEdit::MoveRight()
{
    const YSEditLineData* row = CurrentRow();
    if (!row)
        return 0;
    // The mirror of the rule in MoveLeft: on a continuing row of five characters the caret goes no
    // further than column 5, and the next step enters the following row. On a row that ends a
    // paragraph it may stand at 6.
    const int32_t limit = row->GetRowKind() == YSEditLineData::kRowContinues ? row->CharCount() : row->CharCount() + 1;
    if (caretColumn_ < limit) {
        ++caretColumn_;
        ClampCaret();
        SetStickyX();
        PlaceCaret();
        return kRefreshCaret | UpdateSelectionEnd();
    }
    if (GetDocRow() >= lines_.GetRowCount())
        return 0;
    uint32_t mask = ShowDocRow(GetDocRow() + 1);
    caretColumn_ = firstColumn_;
    ClampCaret();
    SetStickyX();
    PlaceCaret();
    return mask | kRefreshCaret | UpdateSelectionEnd();
}

// The column comes from stickyX_, which this move leaves alone. Passing through a short row
// therefore doesn't lose the horizontal place: a longer row further up gets the caret back at the
// old x. MoveDown works the same way.
uint32_t YSEdit::MoveUp()
{
    if (!CurrentRow() || GetDocRow() <= 1)
        return 0;
    uint32_t mask = ShowDocRow(GetDocRow() - 1);
    caretColumn_ = ColumnFromX(GetDocRow(), stickyX_);
    ClampCaret();
    PlaceCaret();
    return mask | kRefreshCaret | UpdateSelectionEnd();
}

uint32_t YSEdit::MoveDown()
{
    if (!CurrentRow() || GetDocRow() >= lines_.GetRowCount())
        return 0;
    uint32_t mask = ShowDocRow(GetDocRow() + 1);
    caretColumn_ = ColumnFromX(GetDocRow(), stickyX_);
    ClampCaret();
    PlaceCaret();
    return mask | kRefreshCaret | UpdateSelectionEnd();
}

uint32_t YSEdit::PageUp()
{
    if (!CurrentRow())
        return 0;
    if (topRow_ <= 1)
        return DocStart();
    // At least one row, even when only one row is visible.
    const int32_t step = std::max(1, visibleRows_ - 1);
    // The step is one row less than the view so that a row stays in sight: with 10 visible rows
    // and top row 15, the new top is 6 and row 15 becomes the last one shown.
    return ScrollPageTo(std::max(1, topRow_ - step));
}

uint32_t YSEdit::PageDown()
{
    if (!CurrentRow())
        return 0;
    const int32_t count = lines_.GetRowCount();
    // The last top row that still fills the view: 100 rows with 20 full ones give 81. A text
    // shorter than the view gives 1, so a page down there goes straight to the end of the text.
    const int32_t lastTop = std::max(1, count - fullRows_ + 1);
    if (topRow_ >= lastTop)
        return DocEnd();
    const int32_t step = std::max(1, visibleRows_ - 1);
    return ScrollPageTo(std::min(topRow_ + step, lastTop));
}

// A page step keeps the caret on its screen row: the document row under it changes with
// the top row, and the column follows the remembered x.
uint32_t YSEdit::ScrollPageTo(int32_t top)
{
    topRow_ = top;
    // The caret may stand on a partly visible row below the full ones: with 100 rows, top 81 and
    // caret row 21 this would be row 101, so it is cut to 100. caretRow_ is then worked out again,
    // to keep topRow_ + caretRow_ - 1 equal to the document row.
    const int32_t doc = std::min(topRow_ + caretRow_ - 1, lines_.GetRowCount());
    caretRow_ = doc - topRow_ + 1;
    lines_.SetCurrent(doc);
    UpdateConsoleInput();
    caretColumn_ = ColumnFromX(doc, stickyX_);
    ClampCaret();
    PlaceCaret();
    return kRefreshAll | UpdateSelectionEnd();
}

uint32_t YSEdit::DocStart()
{
    if (!CurrentRow())
        return 0;
    // Noted before topRow_ is overwritten; if the first row was already on top, the text doesn't
    // shift and moving the caret is enough.
    const bool scrolled = topRow_ != 1;
    topRow_ = 1;
    caretRow_ = 1;
    caretColumn_ = firstColumn_;
    lines_.SetCurrent(1);
    UpdateConsoleInput();
    ClampCaret();
    SetStickyX();
    PlaceCaret();
    return (scrolled ? kRefreshAll : kRefreshCaret) | UpdateSelectionEnd();
}

uint32_t YSEdit::DocEnd()
{
    if (!CurrentRow())
        return 0;
    uint32_t mask = 0;
    // With the wrap on, the last page is known only after its rows are wrapped.
    for (int pass = 0; pass < ((kindWord_ & kKindWordWrap) ? 2 : 1); ++pass) {
        // Wrapping the rows in view can change the row count, so the second pass reads it again
        // and corrects the top and caret rows. With 100 rows and 20 full ones, the top is 81 and
        // the caret row 20.
        const int32_t count = lines_.GetRowCount();
        const int32_t top = std::max(1, count - fullRows_ + 1);
        if (top != topRow_)
            mask |= kRefreshAll;
        topRow_ = top;
        caretRow_ = count - topRow_ + 1;
        if (kindWord_ & kKindWordWrap)
            WrapView(false, false);
    }
    // Done after the loop, since the number of the last row is not settled until the wrapping is
    // over.
    lines_.SetCurrent(GetDocRow());
    UpdateConsoleInput();
    caretColumn_ = RowLength(GetDocRow()) + 1;
    ClampCaret();
    SetStickyX();
    PlaceCaret();
    return mask | kRefreshCaret | UpdateSelectionEnd();
}

uint32_t YSEdit::LineStart()
{
    if (!CurrentRow())
        return 0;
    caretColumn_ = firstColumn_;
    ClampCaret();
    SetStickyX();
    PlaceCaret();
    return kRefreshCaret | UpdateSelectionEnd();
}

uint32_t YSEdit::LineEnd()
{
    const YSEditLineData* row = CurrentRow();
    if (!row)
        return 0;
    caretColumn_ = row->CharCount() + 1;
    // A continuing row stops before its last character, as in MoveLeft, because the place after it
    // belongs to the next row. The lower bound of 1 covers an empty row.
    if (row->GetRowKind() == YSEditLineData::kRowContinues)
        caretColumn_ = std::max(1, row->CharCount());
    ClampCaret();
    SetStickyX();
    PlaceCaret();
    return kRefreshCaret | UpdateSelectionEnd();
}

// With toWordStartOnly the caret goes to the start of the word it is on, and stays put if it is
// not on one. Otherwise it first steps left and skips breaks, so from the start of a word it
// reaches the word before: in "ab  cd" at the start of the text, column 5 leads to column 1.
uint32_t YSEdit::WordLeft(bool toWordStartOnly)
{
    auto atStart = [this] { return GetDocRow() <= 1 && caretColumn_ <= firstColumn_; };
    uint32_t mask = 0;
    if (!toWordStartOnly) {
        if (atStart())
            return 0;
        mask |= MoveLeft();
        while (!atStart()) {
            const YChar ch = GetCharAtCaret();
            // Landing on a line end mark finishes the move there, so that it doesn't run on into
            // the last word of the row above.
            if (YwIsLineEndMark(ch))
                return mask;
            if (IsWordChar(ch))
                break;
            mask |= MoveLeft();
        }
    }
    if (!IsWordChar(GetCharAtCaret()))
        return mask;
    while (!atStart() && IsWordChar(GetCharAtCaret()))
        mask |= MoveLeft();
    // The loop above ends one step too far left, on the break before the word, unless the start of
    // the text stopped it. In the first case the caret steps back onto the word.
    if (!IsWordChar(GetCharAtCaret()))
        mask |= MoveRight();
    return mask;
}

// With firstStepOnly the caret stops right behind the current word, which is what selecting a word
// needs. Otherwise it goes on to the start of the next: in "ab  cd" column 1 leads to 3 in the
// first case and to 5 in the second.
uint32_t YSEdit::WordRight(bool firstStepOnly)
{
    // MoveRight stands still at the end of the text, so the loops below need this test to finish.
    auto atEnd = [this] {
        return GetDocRow() >= lines_.GetRowCount() && caretColumn_ > RowLength(GetDocRow());
    };
    uint32_t mask = 0;
    while (!atEnd() && IsWordChar(GetCharAtCaret()))
        mask |= MoveRight();
    if (firstStepOnly)
        return mask;
    if (!atEnd())
        mask |= MoveRight();
    while (!atEnd() && !IsWordChar(GetCharAtCaret()))
        mask |= MoveRight();
    return mask;
}

uint32_t YSEdit::ParagraphStart()
{
    uint32_t mask = 0;
    // Goes up row by row with MoveUp, so that the mask collects the scrolling on the way. The
    // column MoveUp picks doesn't matter, as LineStart replaces it.
    while (GetDocRow() > 1 && CurrentRow() && !CurrentRow()->StartsParagraph())
        mask |= MoveUp();
    return mask | LineStart();
}

uint32_t YSEdit::ParagraphEnd()
{
    uint32_t mask = 0;
    // A row of kind kRowContinues has more of its paragraph below it; the first row of another
    // kind is the paragraph's last, and LineEnd then sets the column.
    while (GetDocRow() < lines_.GetRowCount() && CurrentRow() &&
           CurrentRow()->GetRowKind() == YSEditLineData::kRowContinues)
        mask |= MoveDown();
    return mask | LineEnd();
}

// ---- Changes ----

uint32_t YSEdit::DeleteChars(int32_t count, YStr* removed)
{
    // Works within the caret's row and makes no undo record, so a caller that wants the deletion
    // undone has to record the characters beforehand, as DeleteAtCaret and InsertCore do.
    YSEditLineData* row = CurrentRow();
    if (!row || count <= 0)
        return 0;
    YStrIter it(static_cast<YStr&>(*row));
    if (!it.Seek(caretColumn_))
        return 0;
    // The range is read out of the row, so it has to be copied before the deletion below.
    if (removed)
        removed->AssignFromRange(it.SubStrCount(count));
    if (it.Delete(count) <= 0)
        return 0;
    SetModified(true);
    return kRefreshRow;
}

uint32_t YSEdit::JoinNext()
{
    YSEditLineData* row = CurrentRow();
    YSEditLineData* next = lines_.GetRow(GetDocRow() + 1);
    if (!row || !next)
        return 0;
    row->PutStr(*next, true);
    // The joined row now ends the way the next one did, in row kind and line end. Both the text
    // and the end must be taken over before DeleteRow removes next.
    row->TakeEndOf(*next);
    lines_.DeleteRow(GetDocRow() + 1);
    lines_.SetCurrent(GetDocRow());
    lines_.Renumber();
    SetModified(true);
    return kRefreshAll;
}

uint32_t YSEdit::DeleteSelection()
{
    if (!HasSelection())
        return 0;
    int32_t c1, r1, c2, r2;
    GetSelection(&c1, &r1, &c2, &r2);
    YStr removed;
    // The text is fetched while the selection still exists, as ClearSelection follows. It is
    // recorded at c1, r1 and not at the caret, which may be at either end of the selection.
    GetSelectedText(removed);
    RecordTextAt(YSEditRecord::kDeletion, removed, c1, r1);
    uint32_t mask = ClearSelection();
    YSEditLineData* first = lines_.GetRow(r1);
    YSEditLineData* last = lines_.GetRow(r2);
    if (r1 == r2) {
        YStrIter it(static_cast<YStr&>(*first));
        // c2 is the first column that stays: a selection from 2 to 5 deletes three characters, 2
        // to 4.
        if (c2 > c1 && it.Seek(c1))
            it.Delete(c2 - c1);
    } else {
        YStrIter tail(static_cast<YStr&>(*last));
        YStr rest;
        // What follows the selection in its last row is saved first: with 8 characters and c2 at
        // 4, that is 8 - 4 + 1 = 5 of them. They are put behind what is left of the first row,
        // which also takes over the last row's end.
        if (tail.Seek(c2))
            rest.AssignFromRange(tail.SubStrCount(last->CharCount() - c2 + 1));
        YStrIter head(static_cast<YStr&>(*first));
        if (head.Seek(c1))
            head.DeleteToEnd();
        first->PutStr(rest, true);
        first->TakeEndOf(*last);
        // Deleting from the bottom up keeps the numbers of the rows still to go valid. Row r1
        // stays, as it holds the joined text.
        for (int32_t i = r2; i > r1; --i)
            lines_.DeleteRow(i);
        lines_.Renumber();
    }
    mask |= ShowDocRow(r1);
    caretColumn_ = c1;
    ClampCaret();
    SetStickyX();
    UpdateSelectionEnd();
    SetModified(true);
    SyncCaption();
    return mask | kRefreshAll;
}

// Deletes the selection if there is one. Without one there are three cases: a character in the
// row, the end of a wrapped row, and the end of a paragraph, where the break itself goes and the
// next row is joined on.
uint32_t YSEdit::DeleteAtCaret()
{
    if (HasSelection())
        return DeleteSelection();
    YSEditLineData* row = CurrentRow();
    if (!row)
        return 0;
    uint32_t mask = 0;
    if (caretColumn_ <= row->CharCount()) {
        YStrIter it(*row);
        // The character is read and recorded first, since DeleteChars is given no place to return
        // it.
        const YChar ch = it.Seek(caretColumn_) ? it.GetChar() : YChar();
        RecordChar(YSEditRecord::kDeletion, ch.code, ch.tag);
        mask = DeleteChars(1, nullptr);
    } else if (row->GetRowKind() == YSEditLineData::kRowContinues) {
        // The end of a wrapped row: the next character of the paragraph goes.
        if (!lines_.GetRow(GetDocRow() + 1))
            return 0;
        // Moves to the start of the next row and starts over there. The recursion ends at the
        // first row that has a character at the caret or does not continue.
        mask = ShowDocRow(GetDocRow() + 1);
        caretColumn_ = firstColumn_;
        return mask | DeleteAtCaret();
    } else if (lines_.GetRow(GetDocRow() + 1)) {
        // The record holds the mark of this row's own line end, so it says which kind of break was
        // removed. It has to be read before JoinNext replaces the row's end.
        const YChar mark = YwLineEndMark(row->GetLineEndKind());
        RecordChar(YSEditRecord::kDeletion, mark.code, mark.tag);
        mask = JoinNext();
    } else {
        return 0;
    }
    ClampCaret();
    SetStickyX();
    UpdateSelectionEnd();
    SyncCaption();
    // A result other than 0 from WrapRow calls for a full repaint, since a change of wrapping
    // reaches beyond the caret's row.
    if ((kindWord_ & kKindWordWrap) && WrapRow(GetDocRow()) != 0)
        mask |= kRefreshAll;
    pending_ = kNotifyChanged;
    return mask;
}

uint32_t YSEdit::LineBreak(uint16_t lineEndKind, bool autoIndent)
{
    YSEditLineData* row = CurrentRow();
    if (!row || !IsMultiLine())
        return 0;
    const int32_t doc = GetDocRow();
    // Recorded while the caret is still at the place of the break; further down it moves to the
    // new row.
    RecordChar(YSEditRecord::kLineBreak, lineEndKind, kYwTagBasic);
    YSEditLineData* made = lines_.InsertRowAfter(doc);
    if (!made)
        return 0;
    // The row is fetched again after the insertion, so the code doesn't depend on the earlier
    // pointer.
    row = lines_.GetRow(doc);
    if (caretColumn_ <= row->CharCount()) {
        YStrIter it(static_cast<YStr&>(*row));
        if (it.Seek(caretColumn_)) {
            // The new row gets the text from the caret on: with 8 characters and the caret at 4,
            // five characters (4 to 8) move down and three stay.
            made->AssignFromRange(it.SubStrCount(row->CharCount() - caretColumn_ + 1));
            it.DeleteToEnd();
        }
    }
    // The new row must inherit the old end before the old row gets its new one; the other way
    // round, both rows would end with lineEndKind and a wrapped row would lose its link to the
    // rest of its paragraph.
    made->TakeEndOf(*row);
    row->SetRowKind(YSEditLineData::kRowEndsParagraph);
    row->SetLineEndKind(lineEndKind);
    lines_.Renumber();
    SetModified(true);
    uint32_t mask = kRefreshAll | ShowDocRow(doc + 1);
    caretColumn_ = firstColumn_;
    promptRow_ = GetDocRow();
    UpdateConsoleInput();
    ClampCaret();
    SetStickyX();
    UpdateSelectionEnd();
    pending_ = kNotifyChanged;
    // Counts the leading blanks of the row just broken and inserts as many spaces, so three blanks
    // above give three spaces here. They go through InsertCore and so get an undo record of their
    // own. PasteCore turns this off, because pasted rows bring their own indent.
    if (autoIndent && (viewWord_ & kViewAutoIndent)) {
        int32_t blanks = 0;
        YStrIter it(static_cast<const YStr&>(*lines_.GetRow(doc)));
        for (bool on = it.Seek(1) != 0; on; on = it.Next()) {
            const YChar ch = it.GetChar();
            if (ch.tag != kYwTagBasic || (ch.code != ' ' && ch.code != '\t'))
                break;
            ++blanks;
        }
        if (blanks > 0) {
            YStr spaces;
            spaces.PutChar(' ', kYwTagBasic, blanks, false);
            mask |= InsertCore(YChar(0, kYwTagBasic), spaces, true, true, true);
        }
    }
    if ((kindWord_ & kKindWordWrap) && WrapRow(GetDocRow()) != 0)
        mask |= kRefreshAll;
    return mask;
}

uint32_t YSEdit::Backspace()
{
    if (HasSelection())
        return DeleteSelection();
    if (GetDocRow() <= 1 && caretColumn_ <= firstColumn_)
        return 0;
    // MoveLeft picks the place and DeleteAtCaret the case. At the start of a row the caret lands
    // behind the row above, and the break goes; if that row is wrapped, it lands before the last
    // character, and that one goes.
    uint32_t mask = MoveLeft();
    return mask | DeleteAtCaret();
}

// ---- Insertion ----

uint32_t YSEdit::InsertText(YChar character, const YStr& text, bool rewrap, bool placeCaret)
{
    return InsertCore(character, text, rewrap, placeCaret, true);
}

uint32_t YSEdit::InsertCore(YChar character, const YStr& text, bool rewrap, bool placeCaret, bool askFilter)
{
    // A character with a code other than 0 is inserted and text is ignored; code 0 means that text
    // is inserted.
    const bool isChar = character.code != 0;
    if ((!isChar && text.CharCount() == 0) || !(viewWord_ & kViewInput) || !CurrentRow())
        return 0;
    BeginUndoStep();
    if (askFilter) {
        bool refuse = false;
        FilterChar(&character, text, &refuse);
        if (refuse) {
            // The undo step is already open here, so leaving early has to close it too.
            EndUndoStep();
            return 0;
        }
    }
    lastTyped_ = character;
    SetModified(true);
    uint32_t mask = 0;
    bool deleted = false;
    if (HasSelection() && (modeWord_ & kModeReplaceSelection)) {
        mask |= DeleteSelection();
        deleted = true;
    }
    // Overwriting is skipped after a selection was replaced; otherwise the typed character would
    // take the one behind the selection as well.
    if (!(modeWord_ & kModeInsert) && !deleted) {
        const YChar under = GetCharAtCaret();
        // Overwrite never reaches past the row's end.
        const int32_t room = RowLength(GetDocRow()) - caretColumn_ + 1;
        // In a row of 8 characters with the caret at 7 the room is 2: a text of five characters
        // replaces two and lengthens the row by three. At the end of the row n is 0 and nothing is
        // removed.
        const int32_t n = std::min(isChar ? 1 : text.CharCount(), room);
        if (n > 0 && !(under.tag == kYwTagBasic && under.code == 10)) {
            YStr removed;
            YStrIter it(*CurrentRow());
            if (it.Seek(caretColumn_))
                removed.AssignFromRange(it.SubStrCount(n));
            if (n == 1) {
                YStrIter one(removed);
                const YChar ch = one.Seek(1) ? one.GetChar() : YChar();
                RecordChar(YSEditRecord::kDeletion, ch.code, ch.tag);
            } else {
                RecordText(YSEditRecord::kDeletion, removed);
            }
            mask |= DeleteChars(n, nullptr);
        }
    }
    YSEditLineData* row = CurrentRow();
    YStrIter it(static_cast<YStr&>(*row));
    // With the caret behind the last character there is nothing to seek to, so the insertion is
    // placed at the row's end.
    if (caretColumn_ > row->CharCount() || !it.Seek(caretColumn_))
        it.ToEnd();
    const int32_t before = row->CharCount();
    if (isChar)
        it.PutChar(character.code, character.tag);
    else
        it.InsertStr(text);
    // Measured and not assumed: if the row did not grow, nothing is recorded and the caret stays.
    const int32_t added = row->CharCount() - before;
    if (added > 0) {
        // The records are made before caretColumn_ advances, while the caret still marks where the
        // insertion starts.
        if (isChar) {
            RecordChar(YSEditRecord::kInsertion, character.code, character.tag);
            AddMacroRecord(kYwEditMacroChar, 0, &character, nullptr);
        } else {
            RecordText(YSEditRecord::kInsertion, text);
            AddMacroRecord(kYwEditMacroText, 0, nullptr, &text);
        }
        caretColumn_ += added;
    }
    mask |= ClearSelection();
    OnCharInserted(&character, text);
    const int32_t column = caretColumn_;
    ClampCaret();
    // Without placeCaret the column counted from the insertion is put back, held between
    // firstColumn_ and the place after the last character. PasteCore relies on this: its next
    // LineBreak splits the row exactly where the inserted piece ended.
    if (!placeCaret)
        caretColumn_ = std::max(firstColumn_, std::min(column, RowLength(GetDocRow()) + 1));
    SetStickyX();
    UpdateSelectionEnd();
    SyncCaption();
    if (rewrap && (kindWord_ & kKindWordWrap) && WrapRow(GetDocRow()) != 0)
        mask |= kRefreshAll;
    pending_ = kNotifyChanged;
    EndUndoStep();
    return mask | kRefreshRow;
}

uint32_t YSEdit::PasteText(const YStr& text) { return PasteCore(text, true); }

uint32_t YSEdit::PasteCore(const YStr& text, bool askFilter)
{
    if (text.CharCount() == 0 || !CurrentRow() || !(viewWord_ & kViewInput))
        return 0;
    // Cut at the line ends; CR LF and CR followed by the LF mark are one break of kind 3,
    // as is a lone CR.
    struct Piece {
        YStr text;
        uint16_t lineEnd = 0;  // 0: the last piece
    };
    // Starts with one empty piece, so back() is valid from the first character. "ab" CR LF "cd"
    // becomes "ab" with kind 3 and "cd" with 0; a text that ends in a break leaves an empty last
    // piece.
    std::vector<Piece> pieces(1);
    YStrIter it(text);
    for (bool on = it.Seek(1) != 0; on; on = it.Next()) {
        const YChar ch = it.GetChar();
        uint16_t kind = 0;
        if (ch.tag == kYwTagBasic && ch.code == 13) {
            const YChar after = it.CharAt(1);
            // Steps over the second half of the pair, which would otherwise count as another break
            // on the next turn.
            if ((after.tag == kYwTagBasic && after.code == 10) || (after.tag == kYwTagControl && after.code == '*'))
                it.Next();
            kind = 3;
        } else if (ch.tag == kYwTagBasic && ch.code == 10) {
            kind = 3;
        } else if (YwIsLineEndMark(ch)) {
            kind = YwLineEndKindOf(ch);
        }
        if (kind == 0) {
            pieces.back().text.AppendChar(ch.code, ch.tag);
            continue;
        }
        // A single-line editor drops the breaks and keeps the text in one piece, so "ab" CR LF
        // "cd" goes in as "abcd".
        if (!IsMultiLine())
            continue;
        pieces.back().lineEnd = kind;
        pieces.emplace_back();
    }
    // InsertCore opens its own undo step, asks the filter and makes the records. It also turns
    // away a piece left empty because the text was nothing but dropped breaks.
    if (pieces.size() == 1)
        return InsertCore(YChar(0, kYwTagBasic), pieces[0].text, true, true, askFilter);

    // Several rows: one record of the whole text with its breaks as marks, inserted as is.
    uint32_t mask = 0;
    BeginUndoStep();
    // The filter is asked once about the whole text; the calls for the pieces below pass false so
    // that it is not asked again.
    if (askFilter) {
        bool refuse = false;
        YChar none(0, kYwTagBasic);
        FilterChar(&none, text, &refuse);
        if (refuse) {
            EndUndoStep();
            return 0;
        }
    }
    // Deleted while recording is still on, so the replaced text gets its own record ahead of the
    // insertion's.
    if (HasSelection() && (modeWord_ & kModeReplaceSelection))
        mask |= DeleteSelection();
    YStr recorded;
    for (const Piece& p : pieces) {
        recorded.PutStr(p.text, true);
        if (p.lineEnd) {
            const YChar mark = YwLineEndMark(p.lineEnd);
            recorded.AppendChar(mark.code, mark.tag);
        }
    }
    RecordText(YSEditRecord::kInsertion, recorded);
    AddMacroRecord(kYwEditMacroText, 0, nullptr, &recorded);
    // The whole text is already recorded, so undo and macro recording are switched off while the
    // pieces go in; otherwise they would be recorded a second time. Insert mode is forced because
    // overwriting would eat the text behind the caret piece by piece.
    const uint16_t undoWord = undoWord_;
    const uint16_t macroWord = macroWord_;
    const uint16_t insertBit = modeWord_ & kModeInsert;
    undoWord_ = 0;
    macroWord_ = 0;
    modeWord_ |= kModeInsert;
    for (const Piece& p : pieces) {
        if (p.text.CharCount() > 0)
            mask |= InsertCore(YChar(0, kYwTagBasic), p.text, false, false, false);
        if (p.lineEnd)
            mask |= LineBreak(p.lineEnd, false);
    }
    // Puts back the insert bit alone and leaves the other mode bits as they are now.
    modeWord_ = static_cast<uint16_t>((modeWord_ & ~kModeInsert) | insertBit);
    undoWord_ = undoWord;
    macroWord_ = macroWord;
    ClampCaret();
    SetStickyX();
    pending_ = kNotifyChanged;
    EndUndoStep();
    return mask | kRefreshAll;
}

// ---- Clipboard ----

uint32_t YSEdit::Copy()
{
    // A password never leaves the field.
    if (!HasSelection() || (kindWord_ & kKindPassword))
        return 0;
    YStr text;
    GetSelectedText(text);
    // The report is held until the next Refresh, so the owner is not called in the middle of an
    // operation.
    if (YwPutClipboardText(this, text))
        HoldReport(kNotifyCopied);
    return 0;
}

uint32_t YSEdit::Cut()
{
    // Copy refuses a password by itself, but without the test here the text would still be deleted
    // although it never reached the clipboard.
    if (NoModification() || readOnly_ || !HasSelection() || (kindWord_ & kKindPassword))
        return 0;
    Copy();
    const uint32_t mask = DeleteSelection();
    pending_ = kNotifyChanged;
    return mask;
}

uint32_t YSEdit::Paste()
{
    if (NoModification() || readOnly_)
        return 0;
    YStr text;
    if (!YwGetClipboardText(this, text) || text.CharCount() == 0)
        return 0;
    // The macro keeps the paste as its operation, not as the text it brought.
    const uint16_t macroWord = macroWord_;
    macroWord_ = 0;
    const uint32_t mask = PasteText(text);
    macroWord_ = macroWord;
    pending_ = kNotifyChanged;
    return mask;
}

// ---- Dispatch ----

uint32_t YSEdit::DoOperation(uint16_t code, bool extend)
{
    // Recorded at the outermost level, with the extend flag kept in the column field, where
    // PlayMacro reads it. Operations run from within another one have opDepth_ above 0 and are
    // left out, since replaying the outer one repeats them.
    if (code != kYwEditMacroRecord && code != kYwEditMacroPlay && opDepth_ == 0)
        AddMacroRecord(code, extend ? 1 : 0, nullptr, nullptr);
    if (code == kYwEditSetAnchor) {
        SetAnchor();
        return 0;
    }
    if (ChangesText(code) && (NoModification() || readOnly_))
        return 0;
    uint32_t mask = 0;
    // The anchor is set before the caret moves; the moves then carry the other end along through
    // UpdateSelectionEnd.
    if (extend)
        mask |= SetAnchor();
    BeginUndoStep();
    ++opDepth_;
    mask |= RunOperation(code, extend);
    --opDepth_;
    EndUndoStep();
    // A plain move ends any selection; the operations that make or keep one do not.
    // (Cut and paste that run take the selection away themselves; refused, they keep it.)
    const bool keeps = code == kYwEditSelectAll || code == kYwEditCopy || code == kYwEditSelectWord ||
                       code == kYwEditInsertMode || code == kYwEditMacroRecord || code == kYwEditMacroPlay ||
                       code == kYwEditCut || code == kYwEditPaste;
    if (!extend && !keeps)
        mask |= ClearSelection();
    return mask;
}

uint32_t YSEdit::RunOperation(uint16_t code, bool extend)
{
    (void)extend;
    const bool locked = NoModification() || readOnly_;
    switch (code) {
    case kYwEditNewLine:
        if (locked)
            return 0;
        // In a single-line editor the key changes no text. It leaves kNotifyEnter pending, and
        // Refresh passes it to the owner.
        if (!IsMultiLine()) {
            pending_ = kNotifyEnter;
            return 0;
        } else {
            uint32_t mask = 0;
            // In a console the break goes to the end of the text, wherever the caret was.
            if (GetEditKind() == kKindConsole)
                mask |= DocEnd();
            const uint16_t kind = GetDefaultLineEnd() ? GetDefaultLineEnd() : 3;
            return mask | LineBreak(kind, true);
        }
    case kYwEditDelete:
        return locked ? 0 : DeleteAtCaret();
    case kYwEditLineStart:
        return LineStart();
    case kYwEditLineEnd:
        return LineEnd();
    case kYwEditLeft:
        return MoveLeft();
    case kYwEditRight:
        return MoveRight();
    case kYwEditUp:
        return MoveUp();
    case kYwEditDown:
        return MoveDown();
    case kYwEditPageUp:
        return PageUp();
    case kYwEditPageDown:
        return PageDown();
    case kYwEditSelectAll: {
        // The order matters: the old selection goes first, the anchor is set at the start of the
        // text, and DocEnd then stretches the selection to its end.
        uint32_t mask = ClearSelection();
        mask |= DocStart();
        mask |= SetAnchor();
        mask |= DocEnd();
        return mask | kRefreshAll;
    }
    case kYwEditCut:
        return Cut();
    case kYwEditCopy:
        return Copy();
    case kYwEditPaste:
        return locked ? 0 : Paste();
    case kYwEditUndo:
        return Undo();
    case kYwEditRedo:
        return Redo();
    case kYwEditInsertMode:
        if (locked)
            return 0;
        modeWord_ ^= kModeInsert;
        PlaceCaret();
        return kRefreshCaret;
    case kYwEditBackspace:
        return locked ? 0 : Backspace();
    case kYwEditDocStart:
        return DocStart();
    case kYwEditDocEnd:
        return DocEnd();
    case kYwEditWordLeft:
        return WordLeft(false);
    case kYwEditWordRight:
        return WordRight(false);
    case kYwEditTab:
        // A tab is stored as the control-tagged character ')', not as code 9.
        return locked ? 0 : InsertCore(YChar(')', kYwTagControl), YStr(), true, true, true);
    case kYwEditClear:
        if (locked)
            return 0;
        ClearText(true);
        return kRefreshAll;
    case kYwEditSelectWord: {
        uint32_t mask = ClearSelection();
        // The flags keep both moves within the word under the caret: the first goes to its start,
        // the second stops right behind its last character, without the blanks that follow.
        mask |= WordLeft(true);
        mask |= SetAnchor();
        mask |= WordRight(true);
        return mask;
    }
    case kYwEditDeleteLineText: {
        if (locked)
            return 0;
        uint32_t mask = ClearSelection();
        mask |= LineStart();
        mask |= SetAnchor();
        mask |= LineEnd();
        mask |= DeleteAtCaret();
        mask |= LineStart();
        return mask;
    }
    case kYwEditClearSelection:
        return ClearSelection();
    case kYwEditMacroRecord:
        return ToggleMacro();
    case kYwEditMacroPlay:
        return PlayMacro();
    case kYwEditParagraphStart:
        return ParagraphStart();
    case kYwEditParagraphEnd:
        return ParagraphEnd();
    default:
        return 0;
    }
}

void YSEdit::TranslateKey(YKeyEvent event, bool* handled)
{
    if (stateWord_ & kStateClickOnly)
        return;
    // In this mode the key is passed on to OnEditKey and the text stays as it is.
    if (modeWord_ & kModePassThrough) {
        RestoreCaretForReturn();
        OnEditKey(event);
        return;
    }
    pending_ = 0;
    *handled = true;
    if (!IsMultiLine() && event.key == VK_TAB) {
        *handled = false;
        return;
    }
    bool flag = false;
    // Called ahead of the read-only test, so the preview sees keys that the editor then does not
    // act on.
    PreviewEditKey(event, &flag);
    if (readOnly_ || !(viewWord_ & kViewInput)) {
        *handled = false;
        return;
    }
    // Above 0 the entry is an operation code. 0 hands the key back as not handled, while a
    // negative entry leaves it marked as handled with nothing done.
    const int16_t entry = YwLookupEditKey(event);
    if (entry > 0) {
        BeginUndoStep();
        const uint32_t mask = DoOperation(static_cast<uint16_t>(entry), event.Shift());
        EndUndoStep();
        // Runs after the operation and before the refresh, so it sees the changed text.
        OnEditKey(event);
        Refresh(mask, true);
    } else if (entry == 0) {
        *handled = false;
    }
}

void YSEdit::OnKeyDown(YKeyEvent event, bool* handled) { TranslateKey(event, handled); }

void YSEdit::OnCharInput(YChar character, YStr* text, bool* handled)
{
    if (readOnly_ || (stateWord_ & kStateClickOnly) || NoModification())
        return;
    *handled = true;
    // Gives the reference something to bind to when text is null; PasteText then returns at once
    // on the empty string.
    const YStr empty;
    const YStr& inserted = text ? *text : empty;
    if (modeWord_ & kModePassThrough) {
        RestoreCaretForReturn();
        OnCharInserted(&character, inserted);
        return;
    }
    pending_ = 0;
    BeginUndoStep();
    // A single character goes straight to InsertText. A string takes the paste path, which cuts it
    // at its line ends.
    const uint32_t mask = character.code != 0 ? InsertText(character, YStr(), true, true)
                                              : PasteText(inserted);
    EndUndoStep();
    Refresh(mask, true);
}

// ---- Refresh ----

bool YSEdit::SendHeldReports()
{
    while (!heldReports_.empty()) {
        const uint16_t code = heldReports_.front();
        // Taken off the list before it is sent, so a refresh started from within NotifyOwner
        // doesn't send it again. On false the loop stops at once, and Refresh returns without
        // touching the editor any further.
        heldReports_.erase(heldReports_.begin());
        if (!NotifyOwner(code))
            return false;
    }
    return true;
}

bool YSEdit::Refresh(uint32_t mask, bool followCaret)
{
    if (!(kindWord_ & kKindDrawing))
        return true;  // a macro plays: its reports wait for the refresh at its end
    if (!SendHeldReports())
        return false;
    if (mask != 0) {
        if (GetVBar() && IsMultiLine()) {
            const int32_t count = std::max(1, lines_.GetRowCount());
            if (GetVBar()->GetMaximum() != count)
                UpdateBars();
            GetVBar()->SetPos(topRow_, false);
        }
        // FollowCaret may add bits to the mask, so it has to run before the caret is placed and
        // the view repainted.
        if (followCaret)
            mask |= FollowCaret();
        PlaceCaret();
    }
    if (hwnd_)
        RepaintForMask(mask);
    // While the selection is being dragged the owner is not told about it.
    if (HasSelection() && !(viewWord_ & kViewDragging) && !NotifyOwner(kNotifySelection))
        return false;
    if (HasFocus() && (stateWord_ & kStateCaretAllowed) && (viewWord_ & kViewCaretInside) &&
        !(stateWord_ & kStateComposing))
        caret_.Show(true);
    // Copied and cleared before NotifyOwner, which may start another edit or end the dialog. A
    // change is reported here for single-line editors, Enter for both kinds.
    const uint16_t pending = pending_;
    pending_ = 0;
    if ((pending == kNotifyChanged && !IsMultiLine()) || pending == kNotifyEnter)
        return NotifyOwner(pending);
    return true;
}

// ---- Right-click menu ----

bool YSEdit::IsMenuCommandEnabled(uint16_t command) const
{
    // Used twice: OpenContextMenu greys the items by it, and RunMenuCommand asks again before it
    // acts. Delete stays possible in a password field, since it brings no text out.
    const bool locked = NoModification() || readOnly_;
    const bool password = (kindWord_ & kKindPassword) != 0;
    switch (command) {
    case kCmdPaste:
        return !locked && YwClipboardHasText();
    case kCmdCopy:
        return HasSelection() && !password;
    case kCmdCut:
        return HasSelection() && !password && !locked;
    case kCmdDelete:
        return HasSelection() && !locked;
    default:
        return false;
    }
}

uint32_t YSEdit::RunMenuCommand(uint16_t command)
{
    if (!IsMenuCommandEnabled(command))
        return 0;
    pending_ = 0;
    uint16_t code = 0;
    // The commands are mapped to operation codes, so a menu choice runs through DoOperation like a
    // key, with the same locks, undo step and macro record.
    switch (command) {
    case kCmdCut:
        code = kYwEditCut;
        break;
    case kCmdCopy:
        code = kYwEditCopy;
        break;
    case kCmdPaste:
        code = kYwEditPaste;
        break;
    case kCmdDelete:
        code = kYwEditDelete;
        break;
    default:
        return 0;
    }
    BeginUndoStep();
    const uint32_t mask = DoOperation(code, false);
    EndUndoStep();
    // If Refresh returns false, the caret is left alone, as the editor may be gone.
    if (Refresh(mask, true))
        caret_.Show(true);
    return mask;
}

uint16_t YSEdit::OpenContextMenu(int32_t x, int32_t y)
{
    if (menuSpec_.CharCount() == 0 || !hwnd_)
        return 0;
    caret_.Hide();
    YPoint point(x + marginLeft_, y + marginTop_);
    ClientToScreen(point);
    YContextMenu menu;
    uint16_t chosen = 0;
    if (menu.Open(menuSpec_, this, point.x, point.y, 1)) {
        if (YMenu* items = menu.GetMenu())
            for (uint16_t id : {kCmdCut, kCmdCopy, kCmdPaste, kCmdDelete})
                items->EnableItem(id, IsMenuCommandEnabled(id));
        chosen = static_cast<uint16_t>(menu.Track());
    }
    if (chosen) {
        YWinAlive alive(this);  // the command's reports may end the dialog
        RunMenuCommand(chosen);
        if (alive.Gone())
            return chosen;
    }
    // The caret was hidden for the menu and has to be placed again, but not before the check above
    // has shown that the editor still exists.
    PlaceCaret();
    return chosen;
}

// ---- Keyboard macro ----

void YSEdit::AddMacroRecord(uint16_t kind, uint32_t column, const YChar* ch, const YStr* text)
{
    // What an operation inserts is replayed by the operation.
    if (!(macroWord_ & 1) || ((ch || text) && opDepth_ > 0))
        return;
    if (ch && ch->code == 0)
        return;
    if (text && text->CharCount() == 0)
        return;
    // If memory runs out, the step is left out of the macro and editing goes on.
    YVarItem_YSEdit* item = new (std::nothrow) YVarItem_YSEdit;
    if (!item)
        return;
    item->record.kind = kind;
    item->record.column = column;
    item->record.paragraph = 0;
    if (ch)
        item->record.SetChar(ch->code, ch->tag);
    if (text && !item->record.SetText(*text)) {
        // Until Push takes the item over, it has to be freed here.
        delete item;
        return;
    }
    macro_.Push(item);
}

uint32_t YSEdit::ToggleMacro()
{
    if (macroWord_ & 1) {
        macroWord_ = 0;
        HoldReport(kNotifyMacroOff);
        return 0;
    }
    macroWord_ = 1;
    macro_.SetDepth(kMacroDepth, YUndoHistory::kModePlain);
    HoldReport(kNotifyMacroOn);
    return 0;
}

uint32_t YSEdit::PlayMacro()
{
    // Recording stops first; otherwise the steps played below would be added to the list while it
    // is being walked.
    if (macroWord_ & 1) {
        macroWord_ = 0;
        HoldReport(kNotifyMacroOff);
    }
    // With this bit off, Refresh returns at once, so reports held during the playback wait until
    // it is over.
    SetKindBit(kKindDrawing, false);
    for (int32_t i = 1; i <= macro_.GetCount(); ++i) {
        const auto* item = static_cast<const YVarItem_YSEdit*>(macro_.GetAt(i));
        if (!item)
            continue;
        const YSEditRecord& r = item->record;
        if (r.kind == kYwEditMacroChar)
            InsertText(r.GetChar(), YStr(), true, true);
        else if (r.kind == kYwEditMacroText && r.text)
            PasteText(*r.text);
        else
            DoOperation(r.kind, r.column != 0);
    }
    SetKindBit(kKindDrawing, true);
    // The masks of the single steps were dropped, so the whole view is repainted.
    return kRefreshAll;
}
