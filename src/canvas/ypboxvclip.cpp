// Line undo and the line clipboard. A change of the lines is recorded as shape-set records on
// the canvas's two histories beside its image records: a before-record on the undo history,
// an after-record on the redo history, so that one undo or redo walks both kinds in the order
// they were made.
//
// The line block on the clipboard, under the canvas's private format: the format's name and
// a NUL byte, the kind byte 'V', the byte count n (u32) and n bytes of a stored shape set
// (the selected lines, placed from the top-left corner of their box). An image block has its
// background colour right after the name, whose first byte may be 'V' too: a line block is
// told apart by its count, which then fits in what follows.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "base/ybytereader.h"
#include "canvas/ybinfile.h"
#include "canvas/ypboxv.h"
#include "canvas/yvaritem.h"
#include "win/yclipboard.h"

namespace {

constexpr uint8_t kLineBlockKind = 'V';

bool ClipHasPixels(const YADIB* image)
{
    const YDIB* plane = image ? image->Plane(0) : nullptr;
    return plane && !plane->IsEmpty();
}

}  // namespace

// ---- Recording ----

void YPBoxV::RecordSnapshotBefore()
{
    if (!IsUndoOn())
        return;
    EnsureShapeSnapshot();
    if (YVarItem_YShapeSet::Record(undo_, snapshot_, 0, (undoFlags_ & kUndoLink) != 0,
                                   static_cast<uint32_t>(GetShapeLayerId())))
        SendToOwner(kNotifyUndoPossible);
}

void YPBoxV::RecordShapesBefore()
{
    if (!IsUndoOn())
        return;
    if (YVarItem_YShapeSet::Record(undo_, *GetShapeSet(), 0, (undoFlags_ & kUndoLink) != 0,
                                   static_cast<uint32_t>(GetShapeLayerId())))
        SendToOwner(kNotifyUndoPossible);
}

void YPBoxV::RecordShapesAfter(int32_t start, int32_t kind)
{
    if (!IsUndoOn())
        return;
    shapeSnapshotDue_ = false;
    snapshot_.CopyFromMode(*GetShapeSet(), start);
    YVarItem_YShapeSet::Record(redo_, snapshot_, static_cast<uint32_t>(kind), (undoFlags_ & kUndoLink) != 0,
                               static_cast<uint32_t>(GetShapeLayerId()));
    SetUndoLink(false);
    undoLabel_ = YStr();
}

void YPBoxV::MarkShapesChanged(bool link)
{
    if (!IsUndoOn())
        return;
    SetUndoLink(link);
    RecordShapesBefore();
}

void YPBoxV::RecordShapesChange()
{
    if (!IsUndoOn())
        return;
    RecordShapesAfter(1, 0);
    TakeShapeSnapshot();
}

// ---- Stepping ----

bool YPBoxV::ApplyShapeRecord(YVarItem* record)
{
    if (!record || record->GetTypeTag() != kYwVarShapeSet)
        return false;
    YVarItem_YShapeSet* item = static_cast<YVarItem_YShapeSet*>(record);
    SelectShapeLayer(static_cast<int32_t>(item->second), true);
    // The handles and the work shape may point at lines of the set being replaced.
    ForgetSelectionMarks();
    if (item->first == 1) {
        shapeSnapshotDue_ = false;
        snapshot_.CopyFrom(item->shapes);
        GetShapeSet()->AppendFrom(item->shapes);
    } else {
        GetShapeSet()->CopyFrom(item->shapes);
    }
    return true;
}

void YPBoxV::ApplyAnyRecord(YVarItem* record)
{
    if (!record)
        return;
    if (record->GetTypeTag() == kYwVarShapeSet)
        ApplyShapeRecord(record);
    else if (record->GetTypeTag() == kYwVarImage)
        RestoreRecord(record);
}

bool YPBoxV::StepShapeHistory(bool redo)
{
    if (!IsUndoOn())
        return false;
    if (redo ? !redo_.CanRedo() : !undo_.CanUndo()) {
        TakeShapeSnapshot();
        TakeSnapshot();
        return false;
    }
    if (redo) {
        do {
            undo_.StepForward();
            redo_.StepForward();
            ApplyAnyRecord(redo_.GetCurrent());
            if (!redo_.CanRedo())
                SendToOwner(kNotifyRedoExhausted);
            SendToOwner(kNotifyUndoPossible);
        } while (redo_.IsCurrentLinked() && redo_.CanRedo());
    } else {
        do {
            ApplyAnyRecord(undo_.GetCurrent());
            undo_.StepBack();
            redo_.StepBack();
            if (!undo_.CanUndo())
                SendToOwner(kNotifyUndoExhausted);
            SendToOwner(kNotifyRedoPossible);
        } while (undo_.IsCurrentLinked() && undo_.CanUndo());
    }
    TakeShapeSnapshot();
    TakeSnapshot();
    return true;
}

bool YPBoxV::Undo()
{
    if (!IsUndoOn())
        return false;
    LeaveMode(mode_);
    if (!StepShapeHistory(false))
        return false;
    DropFloating();
    ClearLineSelection();
    RebuildSelectionMarks();
    Redraw();
    return true;
}

bool YPBoxV::Redo()
{
    if (!IsUndoOn())
        return false;
    LeaveMode(mode_);
    if (!StepShapeHistory(true))
        return false;
    DropFloating();
    ClearLineSelection();
    RebuildSelectionMarks();
    Redraw();
    return true;
}

void YPBoxV::DropFloating()
{
    if (holder_ && ClipHasPixels(&holder_->floatingImage))
        DropFloatingArea();
}

// ---- Image operations that carry the lines along ----

bool YPBoxV::FillImageRecorded(uint32_t value0, uint32_t value1, uint32_t value2, bool redraw)
{
    SetUndoLink(true);
    RecordShapesBefore();
    ClearShapes(0);
    RecordShapesAfter(1, 0);
    TakeShapeSnapshot();
    return YPBox::FillImageRecorded(value0, value1, value2, redraw);
}

bool YPBoxV::CropRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dx, int32_t dy)
{
    // A crop the image refuses moves no line either.
    YADIB* edit = EditImage();
    if (!ClipHasPixels(edit) || !holder_)
        return YPBox::CropRect(left, top, right, bottom, dx, dy);
    YSize size;
    edit->GetSize(size);
    if (std::max(left, right) < 0 || std::max(top, bottom) < 0 || std::min(left, right) >= size.x ||
        std::min(top, bottom) >= size.y)
        return YPBox::CropRect(left, top, right, bottom, dx, dy);
    SetUndoLink(true);
    RecordShapesBefore();
    const double s = ShapeUnit();
    ForgetSelectionMarks();
    GetShapeSet()->Move(dx / s, dy / s, false);
    RecordShapesAfter(1, 0);
    TakeShapeSnapshot();
    // The image is made again at the crop's size; the lines just moved stay.
    cropping_ = true;
    const bool cropped = YPBox::CropRect(left, top, right, bottom, dx, dy);
    cropping_ = false;
    return cropped;
}

// ---- The clipboard ----

bool YPBoxV::Copy(bool notify)
{
    if (!(lineState_ & kLineEditing))
        return YPBox::Copy(notify);
    if (clipFormat_ == 0)
        return false;
    const YShapeSet& set = *GetShapeSet();
    YRectF box;
    YwSelectedShapesBounds(box, set);
    YBinFile stream;
    if (!stream.Open("cm") || set.Write(stream, box.left, box.top, true) < 0)
        return false;
    const int32_t n = stream.GetMemLength();
    if (n <= 0)
        return false;
    const char* name = clipName_.CStr();
    const size_t nameBytes = std::strlen(name);
    YClipboard clipboard;
    if (!clipboard.Open(this))
        return false;
    uint8_t* out = static_cast<uint8_t*>(clipboard.AllocData(nameBytes + 1 + 1 + 4 + static_cast<size_t>(n), clipFormat_));
    if (!out)
        return false;
    std::memcpy(out, name, nameBytes + 1);
    out += nameBytes + 1;
    *out++ = kLineBlockKind;
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i));
    std::memcpy(out, stream.GetMemData(), static_cast<size_t>(n));
    const bool put = clipboard.SetData();
    clipboard.Close();
    if (put && notify)
        SendToOwner(kNotifyCopied);
    return put;
}

bool YPBoxV::Cut(bool notify)
{
    if (!(lineState_ & kLineEditing))
        return YPBox::Cut(notify);
    // What could not be put on the clipboard stays.
    if (!Copy(notify))
        return false;
    DeleteSelectedLines();
    return true;
}

bool YPBoxV::Paste()
{
    if (clipFormat_ == 0)
        return false;
    std::vector<uint8_t> block;
    {
        YClipboard clipboard;
        if (!clipboard.Open(this))
            return false;
        const uint8_t* data = static_cast<const uint8_t*>(clipboard.LockData(clipFormat_));
        if (!data)
            return false;
        block.assign(data, data + clipboard.DataSize());
    }
    DropFloating();
    ClearLineSelection();
    RebuildSelectionMarks();

    YPoint at;
    if (optionFlags_ & kOptPasteAtRightPress) {
        at = rightPress_;
    } else {
        const YPoint scroll = GetScrollPos();
        at = scroll;
    }

    // A line block: the name, 'V' and a count that fits in what follows.
    const char* name = clipName_.CStr();
    const size_t nameBytes = std::strlen(name);
    YByteReader reader(block.data(), block.size());
    const uint8_t* head = reader.ReadSpan(nameBytes + 1);
    if (!head || std::memcmp(head, name, nameBytes) != 0 || head[nameBytes] != 0)
        return false;
    uint8_t kind = 0;
    uint32_t n = 0;
    const bool lines = reader.ReadU8(kind) && kind == kLineBlockKind && reader.ReadU32(n) && n > 0 &&
                       n <= reader.Left() && n <= static_cast<uint32_t>(INT32_MAX);
    if (!lines)
        return YPBox::Paste();
    const uint8_t* bytes = reader.ReadSpan(n);
    YBinFile stream;
    if (!bytes || !stream.Open("cm") || stream.Write(bytes, static_cast<int32_t>(n)) != static_cast<int32_t>(n))
        return false;
    const double s = ShapeUnit();
    // Read once aside: a damaged block leaves the lines as they were and records nothing.
    {
        YShapeSet trial;
        bool ended = false;
        if (!stream.Open("rm") || trial.Read(stream, at.x / s, at.y / s, YShape::kVersion, &ended) < 0 || !ended)
            return false;
    }
    RecordShapesBefore();
    EnterMode(kModeLineEdit, 0, true);
    bool ended = false;
    if (stream.Open("rm"))
        GetShapeSet()->Read(stream, at.x / s, at.y / s, YShape::kVersion, &ended);
    pasteKind_ = kLineBlockKind;
    RecordShapesAfter(1, 0);
    TakeShapeSnapshot();
    SetOptionFlag(kOptRepaintAll, GetShapeSet()->GetCount() > 0);
    RebuildSelectionMarks();
    Redraw();
    SendToOwner(kNotifyPasted);
    NotifyLabel();
    SetOptionFlag(kOptPasteAtRightPress, false);
    return true;
}
