// The editor's undo history: what each change records, the steps that group the records
// of one user action, and undo and redo, which put back exactly what was recorded.
#include <algorithm>
#include <new>

#include "widgets/ysedit.h"

// ---- Recording ----

void YSEdit::BeginUndoStep() { ++openSteps_; }

// Steps nest: only the outermost end closes one, and an end without a beginning is ignored.
// Records are pushed with link 1 and the last gets 0, so a step of three reads 1, 1, 0.
void YSEdit::EndUndoStep()
{
    if (openSteps_ <= 0)
        return;
    if (--openSteps_ > 0)
        return;
    if (YVarItem* current = undo_.GetCurrent())
        current->link = 0;
    TrimUndo();
}

void YSEdit::TrimUndo()
{
    // Whole steps only, oldest first, and never the step just closed.
    while (undo_.GetCount() > undoDepth_) {
        // undoDepth_ counts records, not steps. Links of 1, 1, 0, 1, 0 give an oldest step of
        // length 3, which is dropped whole. If the oldest step is the entire list it stays, even
        // above the depth.
        int32_t length = 1;
        while (length < undo_.GetCount() && undo_.GetAt(length)->link)
            ++length;
        if (length >= undo_.GetCount())
            return;
        undo_.DropOldestStep();
    }
}

void YSEdit::RecordAt(uint16_t kind, uint32_t code, uint8_t tag, int32_t column, int32_t row)
{
    if (!IsUndoRecording() || code == 0)
        return;
    YVarItem_YSEdit* item = new (std::nothrow) YVarItem_YSEdit;
    if (!item)
        return;
    item->link = 1;
    item->record.kind = kind;
    item->record.SetChar(code, tag);
    // The place is stored as paragraph and column, not as a row, because wrapping can change the
    // rows before the record is replayed.
    PositionOf(column, row, &item->record.paragraph, &item->record.column);
    undo_.Push(item);
}

void YSEdit::RecordTextAt(uint16_t kind, const YStr& text, int32_t column, int32_t row)
{
    if (!IsUndoRecording() || text.CharCount() == 0)
        return;
    YVarItem_YSEdit* item = new (std::nothrow) YVarItem_YSEdit;
    if (!item)
        return;
    // If the text cannot be stored the record is freed before it reaches the list, and the change
    // goes unrecorded.
    if (!item->record.SetText(text)) {
        delete item;
        return;
    }
    item->link = 1;
    item->record.kind = kind;
    PositionOf(column, row, &item->record.paragraph, &item->record.column);
    undo_.Push(item);
}

// The position is the caret's at the time of the call, so the caret must stand at the change when
// this is called.
void YSEdit::RecordChar(uint16_t kind, uint32_t code, uint8_t tag)
{
    RecordAt(kind, code, tag, caretColumn_, GetDocRow());
}

void YSEdit::RecordText(uint16_t kind, const YStr& text) { RecordTextAt(kind, text, caretColumn_, GetDocRow()); }

// ---- Replaying ----

void YSEdit::MoveToRecord(const YSEditRecord& r)
{
    int32_t column = 1;
    // Row 0 means the position no longer exists; otherwise column receives the place within the
    // row found.
    int32_t row = lines_.FindParagraphRow(r.paragraph, r.column, &column);
    if (!row) {
        // Gone: as near as the rows allow.
        row = lines_.GetRowCount();
        column = RowLength(row) + 1;
    }
    MoveCaretTo(column, row);
}

// A single character is deleted at the caret. For a text, the selection is stretched from the
// anchor one character at a time and deleted in one go.
uint32_t YSEdit::RemoveForward(const YSEditRecord& r)
{
    if (!r.text)
        return DeleteAtCaret();
    ClearSelection();
    SetAnchor();
    for (int32_t i = 0; i < r.text->CharCount(); ++i)
        MoveRight();
    return DeleteSelection();
}

uint32_t YSEdit::PutBack(const YSEditRecord& r)
{
    if (r.text)
        return PasteCore(*r.text, false);
    const YChar ch = r.GetChar();
    // A line-end mark has to go back as a real break of its own kind, as inserting it like a
    // character would not split the row.
    if (YwIsLineEndMark(ch))
        return LineBreak(YwLineEndKindOf(ch), false);
    return InsertCore(ch, YStr(), true, true, false);
}

// Undo and redo replay records with recording, macros and the drawing kind off and in
// insert mode, whatever the user has set; all of it comes back afterwards.
template <class Steps>
uint32_t YSEdit::Replay(Steps steps)
{
    const uint16_t undoWord = undoWord_;
    const uint16_t macroWord = macroWord_;
    const uint16_t insertBit = modeWord_ & kModeInsert;
    const uint16_t drawing = kindWord_ & kKindDrawing;
    // Painting is held off while the steps run, and the zeroed undo word keeps the replay from
    // being recorded as new changes. The full refresh returned at the end makes up for the
    // painting.
    SetKindBit(kKindDrawing, false);
    undoWord_ = 0;
    macroWord_ = 0;
    modeWord_ |= kModeInsert;
    steps();
    // Only the insert bit is put back; other mode bits the steps may have changed keep their new
    // values.
    modeWord_ = static_cast<uint16_t>((modeWord_ & ~kModeInsert) | insertBit);
    undoWord_ = undoWord;
    macroWord_ = macroWord;
    kindWord_ |= drawing;
    SetModified(true);
    SyncCaption();
    pending_ = kNotifyChanged;
    return kRefreshAll;
}

uint32_t YSEdit::Undo()
{
    if (!CanUndo())
        return 0;
    return Replay([this] {
        ClearSelection();
        for (;;) {
            const auto* item = static_cast<const YVarItem_YSEdit*>(undo_.GetCurrent());
            if (!item)
                break;
            const YSEditRecord& r = item->record;
            MoveToRecord(r);
            switch (r.kind) {
            case YSEditRecord::kInsertion:
                RemoveForward(r);
                break;
            case YSEditRecord::kDeletion:
                PutBack(r);
                break;
            case YSEditRecord::kLineBreak:
                DeleteAtCaret();
                break;
            default:
                break;
            }
            undo_.StepBack();
            // After stepping back, a current record with link 0 ends an earlier step. With links
            // 1, 0, 1, 0, one undo takes back the fourth and third records and stops at the
            // second.
            if (!undo_.IsCurrentLinked())
                break;
        }
    });
}

uint32_t YSEdit::Redo()
{
    if (!CanRedo())
        return 0;
    ClearSelection();
    return Replay([this] {
        // Runs from oldest to newest, the reverse of undo, and stops after the record whose link
        // is 0, which closes the step.
        while (undo_.StepForward()) {
            const auto* item = static_cast<const YVarItem_YSEdit*>(undo_.GetCurrent());
            if (!item)
                break;
            const YSEditRecord& r = item->record;
            MoveToRecord(r);
            switch (r.kind) {
            case YSEditRecord::kInsertion:
                PutBack(r);
                break;
            case YSEditRecord::kDeletion:
                ClearSelection();
                RemoveForward(r);
                break;
            case YSEditRecord::kLineBreak:
                // The kind the break had, not today's default.
                LineBreak(static_cast<uint16_t>(r.code), false);
                break;
            default:
                break;
            }
            if (!item->link)
                break;
        }
    });
}
