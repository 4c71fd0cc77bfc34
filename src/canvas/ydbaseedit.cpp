// The canvas's image operations: filling, re-creating and cropping the image, undo and redo
// through two histories of image records, the floating area (lifted, moved, copied, pasted,
// dropped) and the image clipboard.
//
// The clipboard block of the canvas's private format: the format's name and a NUL byte, the
// background colour (u32), then for each plane in the order 0, 1, 2 a tag byte ('D', 'A',
// 'B') followed by the plane as a packed DIB. A block comes from whatever program put it
// there: it is read within its size and refused whole when any part fails a check.
#include <algorithm>
#include <cstring>
#include <new>

#include "base/ybytereader.h"
#include "canvas/ydbase.h"
#include "canvas/yraster.h"
#include "canvas/yvaritem.h"
#include "win/yclipboard.h"

namespace {

// Edits an image through paired records: the old pixels go into undo_ before a change and the new
// ones into redo_ after it, so both histories must stay in step for ApplyHistory to move them
// together. snapshot_ is a copy of the image made on demand, for changes whose before-record is
// taken late. Lifted or pasted pixels wait in holder_->floatingImage, with an optional mask of
// transparent pixels, while selection_ and selState_ tell where and in what state the area is.
// From there StampFloatingArea writes them into the image and Copy packs them for the clipboard.
// Paste goes the other way, checking a block completely before it touches the canvas.
YRect WholeOf(const YDIB& dib) { return YRect(0, 0, dib.Width() - 1, dib.Height() - 1); }

// Plane 0 alone decides. Null is a valid argument, so callers pass the result of EditImage()
// without a check of their own.
bool HasPixels(const YADIB* image)
{
    const YDIB* plane = image ? image->Plane(0) : nullptr;
    return plane && !plane->IsEmpty();
}

// The index is the plane number. Copy writes these tags and Paste looks them up, so another order
// or letter would make existing blocks unreadable.
constexpr uint8_t kPlaneTags[YADIB::kPlaneCount] = {'D', 'A', 'B'};

}  // namespace

// ---- Labels and the link ----

void YDBase::SetUndoLabel(const YStr& text) { undoLabel_ = text; }

// The notice carries no text, so the label has to be set first. RecordAfterRect empties
// undoLabel_, which is why callers set it after the after-record.
void YDBase::NotifyLabel()
{
    if (IsUndoOn())
        SendToOwner(kNotifyUndoLabel);
}

// The flag goes into both records of a step and is cleared by RecordAfterRect, so it has to be set
// before the before-record and lasts for that one pair.
void YDBase::SetUndoLink(bool on)
{
    undoFlags_ = static_cast<uint16_t>(on ? undoFlags_ | kUndoLink : undoFlags_ & ~kUndoLink);
}

void YDBase::LabelByOrigin()
{
    // The origin bits are compared as one field, so a single origin may be set at a time. With no
    // known origin the label stays as it is and the owner hears nothing.
    switch (optionFlags_ & kOptOriginMask) {
    case kOriginCopied: SetUndoLabel(YStr("Area Copyed")); break;
    case kOriginMoved: SetUndoLabel(YStr("Area Moved")); break;
    case kOriginPasted: SetUndoLabel(YStr("CB Pasted")); break;
    default: return;
    }
    NotifyLabel();
}

// ---- Filling and re-creating ----

void YDBase::ClearImage() { FillImage(background_, background1_, background2_); }

void YDBase::FillImage(uint32_t value0, uint32_t value1, uint32_t value2)
{
    // A fill nobody records paints the whole picture anew, as a new image does: the next
    // recorded change undoes to the filled picture, not to the one before the fill.
    YADIB* image = EditImage();
    if (!image)
        return;
    image->Fill(value0, value1, value2);
    if (IsUndoOn())
        TakeSnapshot();
}

// Checks no read-only option and sets no label; FillImageUndoable adds both. The result is true
// even when there is no image to fill.
bool YDBase::FillImageRecorded(uint32_t value0, uint32_t value1, uint32_t value2, bool redraw)
{
    RecordBeforeAll(true);
    // Recorded before it is made: no snapshot is needed for it.
    if (YADIB* image = EditImage())
        image->Fill(value0, value1, value2);
    RecordAfterAll(true);
    TakeSnapshot();
    OnImageChanged();
    if (redraw)
        Redraw();
    SetModified(true);
    return true;
}

bool YDBase::FillImageUndoable(COLORREF colour, bool redraw)
{
    if (optionFlags_ & kOptReadOnly)
        return false;
    // The colour goes to plane 0 only; planes 1 and 2 get their background values.
    FillImageRecorded(colour, background1_, background2_, redraw);
    SetUndoLabel(YStr("Img Cleared"));
    NotifyLabel();
    return true;
}

bool YDBase::ClearImageUndoable(bool redraw) { return FillImageUndoable(background_, redraw); }

bool YDBase::NewImage(int32_t width, int32_t height, int32_t bits)
{
    if ((optionFlags_ & kOptReadOnly) || !holder_)
        return false;
    LeaveMode(kModeSelect);
    FreeFloatingArea();
    // A failure here returns before the histories are reset, but the floating area is already
    // gone.
    if (!CreateImage(width, height, bits))
        return false;
    SetModified(false);
    OnImageChanged();
    UpdateScrollArea();
    // Comes last so that the snapshot is taken of the new image. It also switches undo on if it
    // was off.
    ResetUndo();
    return true;
}

// Makes the present image the new starting point for undo: the view counts as unmodified and the
// histories are restarted, so this must not follow a change the user should be able to take back.
void YDBase::AfterImageChange(bool redrawScrollArea)
{
    SetViewFlag(kViewModified, false);
    OnImageChanged();
    Layout();
    if (redrawScrollArea)
        UpdateScrollArea();
    ResetUndo();
}

// ---- Cropping ----

bool YDBase::Crop(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The arguments count cells, each Unit() pixels wide, while the selection branch already works
    // in pixels. Four zeros ask for the current selection.
    const int32_t u = Unit();
    YRect r;
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        if (selState_ < 2)
            return false;
        r = SelectionCells();
        ClampToImage(r, 0);
    } else {
        // Both edge cells belong to the crop: with a unit of 8, columns 2 to 4 become pixels 16 to
        // 39, as 4 * 8 + 8 - 1 = 39.
        r = YRect(left * u, top * u, right * u + u - 1, bottom * u + u - 1);
    }
    if (r == YRect(0, 0, 0, 0))
        return false;
    // CropRect leaves whatever mode_ says, so select mode is put in for the call and the former
    // value is put back whether or not the crop succeeded.
    const int32_t mode = mode_;
    mode_ = kModeSelect;
    // What moves with the image (the lines) moves by the cut-off top-left.
    const bool cropped = CropRect(r.left, r.top, r.right, r.bottom, -r.left, -r.top);
    if (cropped) {
        UpdateScrollArea();
        SetModified(true);
        SetUndoLabel(YStr("Crop"));
        NotifyLabel();
        UpdateAutoScrollArea();
    }
    mode_ = mode;
    return cropped;
}

bool YDBase::CropRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dx, int32_t dy)
{
    (void)dx;
    (void)dy;
    LeaveMode(mode_);
    YADIB* edit = EditImage();
    if (!HasPixels(edit) || !holder_)
        return false;
    YSize size;
    edit->GetSize(size);
    // Corners may come in either order and reach outside the image; only a rectangle with nothing
    // left inside it is refused.
    const YRect r = YwRectIntersect(YwRectSorted(YRect(left, top, right, bottom)), YRect(0, 0, size.x - 1, size.y - 1));
    if (YwRectIsEmpty(r))
        return false;
    // Set before the lift because LiftSelection reads an all-zero rectangle, which a crop to the
    // top-left pixel gives, as a request for the current selection.
    selection_ = r;
    // The lifted copy is the source for the cropped picture: re-creating the image below discards
    // its pixels.
    if (!LiftSelection(r))
        return false;
    // Staggered cells keep their place: the parity follows the first cut column (row).
    const int32_t u = Unit();
    if (rulerMode_ == 1)
        staggerParity_ = (staggerParity_ + r.left / u) & 1;
    else if (rulerMode_ == 2)
        staggerParity_ = (staggerParity_ + r.top / u) & 1;

    // Not in place, since the step changes the image's size: RestoreRecord then replaces the whole
    // image instead of copying planes into it.
    RecordBeforeAll(false);
    YADIB& floating = holder_->floatingImage;
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    bool made;
    // The main image goes through CreateImage and its pointer is fetched again afterwards. Another
    // layer has its own planes re-created at the canvas's depths.
    if (edit == GetImage()) {
        made = CreateImage(w, h, holder_->colourDepth);
        edit = EditImage();
    } else {
        made = edit->Create(w, h, holder_->colourDepth, holder_->secondDepth, holder_->thirdDepth, true);
    }
    if (made && HasPixels(edit)) {
        // The background goes in first because the masked copy skips transparent pixels, which
        // would otherwise have no defined colour.
        edit->Fill(background_, background1_, background2_);
        const YDIB* mask = holder_->floatingMask;
        for (int p = 0; p < YADIB::kPlaneCount; ++p) {
            YDIB* to = edit->Plane(p);
            const YDIB* from = floating.Plane(p);
            if (!to || !from || to->IsEmpty() || from->IsEmpty())
                continue;
            if (mask && !mask->IsEmpty())
                YADIB::CopyUnmasked(*to, 0, 0, *from, *mask, 0, 0, YRect(0, 0, w - 1, h - 1));
            else
                to->CopyRectFrom(0, 0, *from, 0, 0, w - 1, h - 1);
        }
    }
    RecordAfterAll(false);
    // The floating area served only as a carrier, so it is freed and the selection is reset; the
    // old coordinates mean nothing in the smaller image.
    FreeFloatingArea();
    selState_ = 0;
    SetSelectionDisplay(0);
    SetViewFlag(kViewFloating, false);
    SetStateFlag(kStateFloatingPending, false);
    selection_ = YRect();
    SyncMarks();
    TakeSnapshot();
    OnImageChanged();
    return made;
}

// ---- Recording ----

void YDBase::RecordBeforeAll(bool inPlace)
{
    // Without an image the size has no meaning, but RecordBeforeRect then returns before it uses
    // the rectangle.
    YSize size;
    if (YADIB* edit = EditImage())
        edit->GetSize(size);
    RecordBeforeRect(0, 0, size.x - 1, size.y - 1, inPlace);
}

// Must run before the pixels change and be matched by RecordAfterRect with the same rectangle and
// inPlace. An after-record without its partner would leave the two histories at different steps.
void YDBase::RecordBeforeRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool inPlace)
{
    YADIB* edit = EditImage();
    if (!(viewFlags_ & kViewImage) || !IsUndoOn() || !HasPixels(edit))
        return;
    // Edges are inclusive. The rectangle is sorted and cut to plane 0, so callers may pass areas
    // that hang over the border.
    const YRect r = YwRectIntersect(YwRectSorted(YRect(left, top, right, bottom)), WholeOf(*edit->Plane(0)));
    if (YwRectIsEmpty(r))
        return;
    // The layer number travels with the pixels, so that RestoreRecord can return to the layer the
    // change was made on. If nothing could be stored, the owner is not told that undo is possible.
    if (!YVarItem_YADIB::Record(undo_, *edit, r.left, r.top, r.right, r.bottom, inPlace,
                                (undoFlags_ & kUndoLink) != 0, static_cast<uint32_t>(staggerParity_),
                                static_cast<uint32_t>(GetCurrentLayer())))
        return;
    SendToOwner(kNotifyUndoPossible);
}

void YDBase::RecordAfterAll(bool inPlace)
{
    YSize size;
    if (YADIB* edit = EditImage())
        edit->GetSize(size);
    RecordAfterRect(0, 0, size.x - 1, size.y - 1, inPlace);
}

void YDBase::RecordAfterRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool inPlace)
{
    YADIB* edit = EditImage();
    if (!(viewFlags_ & kViewImage) || !IsUndoOn() || !HasPixels(edit))
        return;
    const YRect r = YwRectIntersect(YwRectSorted(YRect(left, top, right, bottom)), WholeOf(*edit->Plane(0)));
    if (!YwRectIsEmpty(r))
        YVarItem_YADIB::Record(redo_, *edit, r.left, r.top, r.right, r.bottom, inPlace,
                               (undoFlags_ & kUndoLink) != 0, static_cast<uint32_t>(staggerParity_),
                               static_cast<uint32_t>(GetCurrentLayer()));
    // Link and label belong to the step just finished. A link left on would join the next,
    // unrelated change to the one after it.
    SetUndoLink(false);
    undoLabel_ = YStr();
    if (redo_.CanRedo())
        SendToOwner(kNotifyRedoPossible);
}

// Passing each history its own depth keeps the configured number of steps.
void YDBase::ResetUndo()
{
    SetUndoLink(false);
    undoFlags_ = static_cast<uint16_t>(undoFlags_ | kUndoOn);
    undo_.SetDepth(undo_.GetDepth(), YUndoHistory::kModePlain);
    redo_.SetDepth(redo_.GetDepth(), YUndoHistory::kModePlain);
    TakeSnapshot();
}

// Unlike ResetUndo, this leaves the link flag and the snapshot as they are.
void YDBase::ClearUndo()
{
    undoFlags_ = static_cast<uint16_t>(undoFlags_ | kUndoOn);
    undo_.SetDepth(undo_.GetDepth(), YUndoHistory::kModePlain);
    redo_.SetDepth(redo_.GetDepth(), YUndoHistory::kModePlain);
}

void YDBase::TakeSnapshot()
{
    YADIB* edit = EditImage();
    if (!(viewFlags_ & kViewImage) || !IsUndoOn() || !HasPixels(edit) || !holder_) {
        // The snapshot stays what it was: a copy still due is the image as it is now.
        EnsureSnapshot();
        return;
    }
    // Only the old copy is dropped here; the new one is made when first needed. Until then,
    // EnsureSnapshot has to run before the pixels change, because it copies whatever the image
    // holds at that moment.
    snapshot_.FreePlanes();
    snapshotDue_ = true;
}

void YDBase::EnsureSnapshot()
{
    if (!snapshotDue_)
        return;
    // Cleared before the checks, so a copy that fails is not tried again until the next
    // TakeSnapshot. The snapshot is then empty and RecordBeforeFromSnapshot records nothing.
    snapshotDue_ = false;
    YADIB* edit = EditImage();
    if (!HasPixels(edit) || !holder_)
        return;
    YSize size;
    edit->GetSize(size);
    if (!snapshot_.Create(size.x, size.y, holder_->colourDepth, holder_->secondDepth, holder_->thirdDepth, true)) {
        snapshot_.FreePlanes();
        return;
    }
    snapshot_.CopyFrom(*edit);
}

void YDBase::RecordBeforeFromSnapshotAll()
{
    // Needed before GetSize: a copy still due has no planes yet, and the rectangle is built from
    // its size.
    EnsureSnapshot();
    YSize size;
    snapshot_.GetSize(size);
    RecordBeforeFromSnapshot(0, 0, size.x - 1, size.y - 1);
}

// Serves changes already made to the image: the old pixels come from snapshot_ instead. The record
// is in place, so it suits changes that keep the image's size, and it still needs an after-record.
void YDBase::RecordBeforeFromSnapshot(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    EnsureSnapshot();
    if (!IsUndoOn() || !HasPixels(&snapshot_))
        return;
    const YRect r = YwRectIntersect(YwRectSorted(YRect(left, top, right, bottom)), WholeOf(*snapshot_.Plane(0)));
    if (YwRectIsEmpty(r))
        return;
    if (YVarItem_YADIB::Record(undo_, snapshot_, r.left, r.top, r.right, r.bottom, true,
                               (undoFlags_ & kUndoLink) != 0, static_cast<uint32_t>(staggerParity_),
                               static_cast<uint32_t>(GetCurrentLayer())))
        SendToOwner(kNotifyUndoPossible);
}

// Opens a change that EndChange closes; nothing else may be recorded in between. With link set,
// the step is undone and redone together with the one that follows it. Both records are in place,
// so the image must keep its size.
void YDBase::BeginChange(bool link)
{
    if (!IsUndoOn())
        return;
    SetUndoLink(link);
    RecordBeforeAll(true);
}

void YDBase::EndChange()
{
    // No snapshot is taken here; a caller that later records from snapshot_ has to take one.
    if (IsUndoOn())
        RecordAfterAll(true);
}

// ---- Undo and redo ----

bool YDBase::ApplyHistory(bool redo)
{
    if (!IsUndoOn())
        return false;
    if (redo) {
        if (!redo_.CanRedo())
            return false;
        // Redo steps first and then restores, because the current position is the last change
        // already applied. Both histories step together, so the same position names the same
        // change in each.
        do {
            undo_.StepForward();
            redo_.StepForward();
            RestoreRecord(redo_.GetCurrent());
            if (!redo_.CanRedo())
                SendToOwner(kNotifyRedoExhausted);
            SendToOwner(kNotifyUndoPossible);
        } while (redo_.IsCurrentLinked() && redo_.CanRedo());
        return true;
    }
    if (!undo_.CanUndo())
        return false;
    // Undo restores first and then steps back. For a move, the stamp's record is restored, the
    // step back lands on the linked cut-out, and the loop restores that too; the record before it
    // is not linked, so one Undo takes back the whole move.
    do {
        RestoreRecord(undo_.GetCurrent());
        undo_.StepBack();
        redo_.StepBack();
        if (!undo_.CanUndo())
            SendToOwner(kNotifyUndoExhausted);
        SendToOwner(kNotifyRedoPossible);
    } while (undo_.IsCurrentLinked() && undo_.CanUndo());
    return true;
}

void YDBase::RestoreRecord(YVarItem* record)
{
    // An empty position or a record of another kind changes nothing, but ApplyHistory steps past
    // it all the same.
    if (!record || record->GetTypeTag() != kYwVarImage)
        return;
    YVarItem_YADIB* item = static_cast<YVarItem_YADIB*>(record);
    // A copy still due has to be made now, before the restored pixels overwrite the image it is to
    // be taken from.
    EnsureSnapshot();
    if (optionFlags_ & kOptRestoreFill)
        snapshot_.FillByPlane1(background_, true);
    // The layer is selected before EditImage is asked, so that the pixels go back to the layer
    // they came from.
    SelectLayer(static_cast<int32_t>(item->layer), true);
    staggerParity_ = static_cast<int32_t>(item->parity & 1);
    YADIB* edit = EditImage();
    if (edit && item->inPlace) {
        // The image may have changed size since: each plane takes what lies inside it.
        for (int p = 0; p < YADIB::kPlaneCount; ++p) {
            YDIB* to = edit->Plane(p);
            const YDIB* from = item->snapshot.Plane(p);
            if (!to || !from || to->IsEmpty() || from->IsEmpty())
                continue;
            // A plane 20 wide recorded at x = 90 covers 90 to 109; in an image now 100 wide the
            // target is 90 to 99, filled from source columns 0 to 9.
            const YRect target = YwRectIntersect(YRect(item->rect.left, item->rect.top,
                                                       item->rect.left + from->Width() - 1,
                                                       item->rect.top + from->Height() - 1),
                                                 WholeOf(*to));
            if (YwRectIsEmpty(target))
                continue;
            const int32_t sx = target.left - item->rect.left, sy = target.top - item->rect.top;
            to->CopyRectFrom(target.left, target.top, *from, sx, sy, sx + target.right - target.left,
                             sy + target.bottom - target.top);
        }
    } else if (edit) {
        // A record not in place holds the complete image, so its size comes back with its pixels.
        edit->CopyFrom(item->snapshot);
        SyncMarks();
        // The frame learns the size the image has again.
        if (edit == GetImage()) {
            YSize size;
            GetImageSize(size);
            SetScrollAreaZoomXY(size.x, size.y, GetXZoom(), GetYZoom(), 0, YRect());
            UpdateAutoScrollArea();
        }
    }
    OnImageChanged();
}

bool YDBase::Undo()
{
    if (!IsUndoOn())
        return true;
    // The mode is left before the history is read, so that nothing half done is mixed into the
    // restored image.
    LeaveMode(mode_);
    if (ApplyHistory(false)) {
        // Later records from the snapshot must start at the restored picture, not at the one just
        // undone.
        TakeSnapshot();
        Redraw();
    }
    // True also when there was nothing to undo; the result does not tell whether the image
    // changed.
    return true;
}

bool YDBase::Redo()
{
    if (!IsUndoOn())
        return true;
    LeaveMode(mode_);
    if (ApplyHistory(true)) {
        OnImageChanged();
        TakeSnapshot();
        Redraw();
    }
    return true;
}

// ---- The floating area ----

void YDBase::FreeFloatingArea()
{
    // Frees the pixels and the mask, which holder_ owns. The pointer is set to null because the
    // other methods read null as an opaque area. Selection and flags are left to the caller.
    if (!holder_)
        return;
    holder_->floatingImage.FreePlanes();
    delete holder_->floatingMask;
    holder_->floatingMask = nullptr;
}

bool YDBase::LiftSelection(const YRect& rect)
{
    YADIB* edit = EditImage();
    if (!holder_ || !HasPixels(edit))
        return false;
    YRect r = rect;
    // Four zeros stand for the current selection, which is how Copy and BeginFloatingDrag call
    // this. The image itself is only read; removing the pixels is the work of CutOutSelection.
    if (r == YRect(0, 0, 0, 0)) {
        r = SelectionCells();
        ClampToImage(r, 0);
    }
    r = YwRectIntersect(YwRectSorted(r), WholeOf(*edit->Plane(0)));
    if (YwRectIsEmpty(r))
        return false;
    // The former floating area is given up only once the new rectangle is known to hold pixels, so
    // a refused one leaves it in place.
    FreeFloatingArea();
    YADIB& floating = holder_->floatingImage;
    if (!floating.AssignRect(*edit, r.left, r.top, r.right, r.bottom)) {
        floating.FreePlanes();
        return false;
    }
    if (stateFlags_ & kStateMaskedDraw) {
        // Pixels of the background colour become transparent.
        YDIB* mask = new (std::nothrow) YDIB(false, true);
        // Without memory for the mask the lift still succeeds, and the area is simply opaque.
        // Ownership passes to holder_ only when the mask could be created; otherwise it is deleted
        // here.
        if (mask && mask->Create(r.right - r.left + 1, r.bottom - r.top + 1, 1)) {
            holder_->floatingMask = mask;
            floating.BuildMask(*mask, 0, background_, rulerMode_, staggerParity_, r, rulerMode_ != 0);
            for (int p = 0; p < YADIB::kPlaneCount; ++p)
                if (YDIB* plane = floating.Plane(p))
                    YADIB::ClearMasked(*plane, *mask);
        } else {
            delete mask;
        }
    }
    return true;
}

bool YDBase::PlaceFloatingArea(const YADIB& image, const YRect& rect, bool fill, bool masked)
{
    if (!holder_ || !HasPixels(&image))
        return false;
    YSize size;
    image.GetSize(size);
    FreeFloatingArea();
    YADIB& floating = holder_->floatingImage;
    // Created at the canvas's own depths, whatever the source has, so the later plane copies
    // between floating area and image meet matching formats.
    if (!floating.Create(size.x, size.y, holder_->colourDepth, holder_->secondDepth, holder_->thirdDepth, true)) {
        floating.FreePlanes();
        return false;
    }
    // Filling first gives a background value to planes the image does not bring, as when Paste
    // received only plane 0.
    if (fill)
        floating.Fill(background_, background1_, background2_);
    floating.DrawAllFrom(image);
    if (masked && (stateFlags_ & kStateMaskedDraw)) {
        YDIB* mask = new (std::nothrow) YDIB(false, true);
        if (mask && mask->Create(size.x, size.y, 1)) {
            holder_->floatingMask = mask;
            floating.BuildMask(*mask, 0, background_, rulerMode_, staggerParity_, rect, rulerMode_ != 0);
            for (int p = 0; p < YADIB::kPlaneCount; ++p)
                if (YDIB* plane = floating.Plane(p))
                    YADIB::ClearMasked(*plane, *mask);
        } else {
            delete mask;
        }
    }
    const int32_t u = Unit();
    // Right and bottom name the start of the last cell, not its last pixel: 24 pixels at x = 16
    // with a unit of 8 give 16 + 24 - 8 = 32. An area smaller than a cell ends where it starts.
    selection_ = YRect(rect.left, rect.top, rect.left + std::max(size.x - u, 0), rect.top + std::max(size.y - u, 0));
    return true;
}

void YDBase::CutOutSelection()
{
    YADIB* edit = EditImage();
    if (!HasPixels(edit))
        return;
    YRect r = SelectionCells();
    ClampToImage(r, 0);
    r = YwRectIntersect(r, WholeOf(*edit->Plane(0)));
    if (YwRectIsEmpty(r))
        return;
    // The step is recorded here, so callers need no records of their own; one that wants it joined
    // to the next step sets the link beforehand.
    RecordBeforeRect(r.left, r.top, r.right, r.bottom, true);
    const uint32_t values[YADIB::kPlaneCount] = {background_, background1_, background2_};
    const YDIB* mask = holder_ ? holder_->floatingMask : nullptr;
    // The mask limits the fill only in a ruler mode; otherwise the full rectangle takes the
    // background.
    const bool throughMask = rulerMode_ != 0 && mask && !mask->IsEmpty();
    for (int p = 0; p < YADIB::kPlaneCount; ++p) {
        YDIB* plane = edit->Plane(p);
        if (!plane || plane->IsEmpty())
            continue;
        if (throughMask)
            YwFillRectMasked(*plane, r.left, r.top, r.right, r.bottom, values[p], mask);
        else
            YwFillRectValue(*plane, r.left, r.top, r.right, r.bottom, values[p]);
    }
    RecordAfterRect(r.left, r.top, r.right, r.bottom, true);
    SetModified(true);
}

void YDBase::StampFloatingArea(bool record)
{
    const YRect sel = SelectionCells();
    // Nothing can be stamped without a selection or a holder, so the pending flag is dropped as
    // well.
    if (selState_ < 2 || !holder_) {
        SetStateFlag(kStateFloatingPending, false);
        return;
    }
    if (optionFlags_ & kOptDerivedFloating)
        return;
    // A stamp nobody records is a change made before anyone recorded.
    YADIB* edit = record ? EditImage() : GetEditImage();
    YADIB& floating = holder_->floatingImage;
    if (!HasPixels(edit) || !HasPixels(&floating))
        return;
    YSize fs;
    floating.GetSize(fs);
    // A floating area moved partly off the image stamps only what lies on it.
    const YRect target = YwRectIntersect(YRect(sel.left, sel.top, sel.left + fs.x - 1, sel.top + fs.y - 1),
                                   WholeOf(*edit->Plane(0)));
    if (YwRectIsEmpty(target))
        return;
    if (record)
        RecordBeforeRect(target.left, target.top, target.right, target.bottom, true);
    const YDIB* mask = holder_->floatingMask;
    const bool masked = (stateFlags_ & kStateMaskedDraw) && mask && !mask->IsEmpty();
    // An area 20 wide at x = -5 covers -5 to 14: the target is 0 to 14, sx is 5, and source
    // columns 5 to 19 are used.
    const int32_t sx = target.left - sel.left, sy = target.top - sel.top;
    const YRect from(sx, sy, sx + target.right - target.left, sy + target.bottom - target.top);
    for (int p = 0; p < YADIB::kPlaneCount; ++p) {
        YDIB* to = edit->Plane(p);
        const YDIB* source = floating.Plane(p);
        if (!to || !source || to->IsEmpty() || source->IsEmpty())
            continue;
        // Transparent pixels leave the image below them as it was. The mask is read at the same
        // offset as the source, so both stay aligned when the area is clipped.
        if (masked)
            YADIB::CopyUnmasked(*to, target.left, target.top, *source, *mask, sx, sy, from);
        else
            to->CopyRectFrom(target.left, target.top, *source, from.left, from.top, from.right, from.bottom);
    }
    // The after-record too, so that Redo finds the stamp.
    if (record)
        RecordAfterRect(target.left, target.top, target.right, target.bottom, true);
    SetModified(true);
}

void YDBase::DropFloatingArea()
{
    const YRect sel = SelectionCells();
    StampFloatingArea(true);
    Reserved115(sel.left, sel.top, sel.right, sel.bottom);
    // After the stamp, whose after-record empties the label.
    LabelByOrigin();
    FreeFloatingArea();
}

bool YDBase::BeginFloatingDrag(bool copy)
{
    const YRect sel = SelectionCells();
    // The lift has to precede the cut-out, which overwrites the same pixels with background.
    if (!LiftSelection(YRect(0, 0, 0, 0)))
        return false;
    // All origin bits go before one is set, since LabelByOrigin compares the whole field.
    SetOptionFlag(kOptOriginMask, false);
    SetStateFlag(kStateFloatingPending, true);
    if (copy) {
        SetOptionFlag(kOriginCopied, true);
        return true;
    }
    if (!(optionFlags_ & kOptDerivedFloating)) {
        // Links the cut-out to the stamp that ends the move, so one Undo reverses both. A copy
        // leaves the image alone and needs no link.
        SetUndoLink(true);
        CutOutSelection();
        Reserved115(sel.left, sel.top, sel.right, sel.bottom);
    }
    SetOptionFlag(kOriginMoved, true);
    return true;
}

bool YDBase::ClearSelectionArea(bool record)
{
    if ((optionFlags_ & kOptReadOnly) || mode_ != kModeSelect || selState_ < 2 || GetSelectionDisplay() == 0)
        return false;
    const YRect sel = SelectionCells();
    // The undo step is made here whatever record says; that argument governs only the label, which
    // Cut replaces with its own.
    CutOutSelection();
    Reserved115(sel.left, sel.top, sel.right, sel.bottom);
    if (record) {
        SetUndoLabel(YStr("Selected Area Cleared"));
        NotifyLabel();
    }
    FreeFloatingArea();
    SetSelectionDisplay(0);
    SetViewFlag(kViewFloating, false);
    SetStateFlag(kStateFloatingPending, false);
    Redraw();
    selState_ = 0;
    selection_ = YRect();
    OnImageChanged();
    // The owner's selection commands follow: the selection is gone.
    NotifySelectionState(false);
    return true;
}

// ---- The clipboard ----

bool YDBase::SetPrivateClipboardFormat(const YStr& name)
{
    clipName_ = name;
    // Zero means no private format, and Copy and Paste then refuse to work. An empty name chooses
    // this on purpose and counts as success; a failed registration returns false.
    clipFormat_ = 0;
    if (name.Length() == 0)
        return true;
    clipFormat_ = static_cast<uint16_t>(YwRegisterClipboardFormat(clipName_.CStr()));
    return clipFormat_ != 0;
}

bool YDBase::Copy(bool notify)
{
    // State 2 is a selection still in the image, which is lifted first; state 4 is an area already
    // floating, as after a paste, and is copied as it is.
    if (mode_ != kModeSelect || (selState_ != 2 && selState_ != 4) || !holder_)
        return false;
    // Without a format of its own the canvas keeps off the clipboard.
    if (clipFormat_ == 0)
        return false;
    // The next Paste starts a new series at its first position instead of stepping on from the
    // last one.
    pasteCount_ = 0;
    if (selState_ == 2 && !LiftSelection(YRect(0, 0, 0, 0)))
        return false;
    const YADIB& floating = holder_->floatingImage;
    if (!HasPixels(&floating))
        return false;
    YSize size;
    floating.GetSize(size);
    YADIB block;
    // A separate copy, because transparent pixels are given the background colour for the
    // clipboard and the floating area must not change with them.
    if (!block.Create(size.x, size.y, holder_->colourDepth, holder_->secondDepth, holder_->thirdDepth, true))
        return false;
    block.DrawAllFrom(floating);
    const uint32_t values[YADIB::kPlaneCount] = {background_, background1_, background2_};
    if (const YDIB* mask = holder_->floatingMask)
        for (int p = 0; p < YADIB::kPlaneCount; ++p)
            if (YDIB* plane = block.Plane(p))
                YADIB::SetMasked(*plane, *mask, values[p]);

    const char* name = clipName_.CStr();
    const size_t nameBytes = std::strlen(name);
    // The size must cover exactly what is written below, for those writes check no limit. A name
    // of 7 characters takes 7 + 1 + 4 = 12 bytes before the first tag.
    size_t total = nameBytes + 1 + 4;
    for (int p = 0; p < YADIB::kPlaneCount; ++p)
        if (const YDIB* plane = block.Plane(p))
            total += 1 + static_cast<size_t>(plane->GetPackedSize(nullptr, nullptr, nullptr));
    YClipboard clipboard;
    if (!clipboard.Open(this))
        return false;
    uint8_t* out = static_cast<uint8_t*>(clipboard.AllocData(total, clipFormat_));
    if (!out)
        return false;
    std::memcpy(out, name, nameBytes + 1);
    out += nameBytes + 1;
    const uint32_t bg = background_;
    // Lowest byte first: 0x00112233 is written as 33 22 11 00.
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<uint8_t>(bg >> (8 * i));
    for (int p = 0; p < YADIB::kPlaneCount; ++p)
        if (const YDIB* plane = block.Plane(p)) {
            *out++ = kPlaneTags[p];
            YwWritePackedDIB(out, *plane);
        }
    const bool put = clipboard.SetData();
    clipboard.Close();
    if (put && notify)
        SendToOwner(kNotifyCopied);
    return put;
}

bool YDBase::Cut(bool notify)
{
    if ((optionFlags_ & kOptReadOnly) || mode_ != kModeSelect || (selState_ != 2 && selState_ != 4))
        return false;
    // What could not be put on the clipboard is not taken from the image.
    if (!Copy(false))
        return false;
    if (selState_ == 2) {
        // False keeps the clear command's label out, as the step is to be called a cut.
        ClearSelectionArea(false);
        SetUndoLabel(YStr("CB Cut"));
        NotifyLabel();
    } else {
        // The floating area goes with the cut: it is not dropped into the image, and a move's
        // cut-out stays a step of its own.
        SetStateFlag(kStateFloatingPending, false);
        // A move's cut-out was recorded as linked to a stamp that no longer comes. Ending the
        // group in both histories keeps the next change from being undone together with it.
        SetUndoLink(false);
        undo_.EndGroup();
        redo_.EndGroup();
        LeaveMode(kModeSelect);
        FreeFloatingArea();
    }
    SetStateFlag(kStateFloatingPending, false);
    if (notify)
        SendToOwner(kNotifyCopied);
    return true;
}

bool YDBase::Paste()
{
    if ((optionFlags_ & kOptReadOnly) || clipFormat_ == 0 || !holder_)
        return false;
    // The block is read into a local image first, so a refused one leaves selection, mode and
    // floating area untouched.
    YADIB pasted;
    uint32_t got = 0;
    {
        YClipboard clipboard;
        if (!clipboard.Open(this))
            return false;
        const uint8_t* data = static_cast<const uint8_t*>(clipboard.LockData(clipFormat_));
        if (!data)
            return false;
        YByteReader reader(data, clipboard.DataSize());
        const char* name = clipName_.CStr();
        const size_t nameBytes = std::strlen(name);
        // The name must match up to and including its NUL, so a longer name that merely begins the
        // same is refused. A block too short for it gives null.
        const uint8_t* head = reader.ReadSpan(nameBytes + 1);
        if (!head || std::memcmp(head, name, nameBytes) != 0 || head[nameBytes] != 0)
            return false;
        uint32_t bg = 0;
        // The stored background must be present but is only stepped over; the canvas uses its own.
        // All planes are set up so that each tag has somewhere to go.
        if (!reader.ReadU32(bg) || !pasted.SetPlanes(YADIB::kAllPlanes))
            return false;
        // The planes in their order, each once; zero bytes may pad the end.
        int next = 0;
        uint8_t tag = 0;
        while (reader.ReadU8(tag) && tag != 0) {
            // The search starts behind the last plane read, so a repeated or backward tag finds no
            // match and the block is refused. 'D' then 'B' is accepted and leaves plane 1 out.
            int p = next;
            while (p < YADIB::kPlaneCount && kPlaneTags[p] != tag)
                ++p;
            if (p == YADIB::kPlaneCount)
                return false;
            const size_t left = reader.Left();
            const uint8_t* at = reader.Data() + reader.Pos();
            const uint8_t* start = at;
            if (!pasted.Plane(p)->ReadPacked(at, left))
                return false;
            // ReadPacked moves at past the bytes it used, and the reader follows by that distance
            // to reach the next tag.
            reader.Skip(static_cast<size_t>(at - start));
            got |= 1u << p;
            next = p + 1;
        }
    }
    // Plane 0 is required, and the other planes must have its size, because one rectangle and one
    // mask serve them all.
    if (!(got & YADIB::kPlane0))
        return false;
    const YDIB* plane0 = pasted.Plane(0);
    for (int p = 1; p < YADIB::kPlaneCount; ++p)
        if ((got & (1u << p)) &&
            (pasted.Plane(p)->Width() != plane0->Width() || pasted.Plane(p)->Height() != plane0->Height()))
            return false;

    LeaveMode(kModeSelect);
    if (mode_ != kModeSelect)
        SetMode(kModeSelect, 0);
    YSize size;
    GetImageSize(size);
    const int32_t u = Unit();
    YPoint at;
    // The first paste goes to the right-press point or the visible corner; each further one is
    // shifted by a cell, so repeated pastes do not cover each other exactly.
    if (pasteCount_ == 0) {
        if (optionFlags_ & kOptPasteAtRightPress) {
            at = rightPress_;
        } else {
            const YRect v = GetVisibleRect();
            at = YPoint(v.left, v.top);
        }
        pasteStep_ = YPoint(u, u);
    } else {
        at = YPoint(lastPaste_.x + pasteStep_.x, lastPaste_.y + pasteStep_.y);
    }
    // Inside the image, on the cell grid, also for an image smaller than a cell.
    at.x = std::clamp(at.x, 0, std::max(0, size.x - u)) / u * u;
    // With a unit of 8 and a height of 100, a y of 95 is held to 92 and rounded down to 88, so a
    // full cell still fits.
    at.y = std::clamp(at.y, 0, std::max(0, size.y - u)) / u * u;
    // Takes over only the planes that arrived, so that PlaceFloatingArea leaves the others at
    // their background values.
    YADIB placed;
    if (!placed.SetPlanes(got))
        return false;
    for (int p = 0; p < YADIB::kPlaneCount; ++p)
        if ((got & (1u << p)) && !placed.Plane(p)->Assign(*pasted.Plane(p)))
            return false;
    if (!PlaceFloatingArea(placed, YRect(at.x, at.y, at.x + plane0->Width() - 1, at.y + plane0->Height() - 1), true,
                           true))
        return false;
    // Stored only once the area is in place, so a failed paste does not shift the next one.
    lastPaste_ = at;
    selState_ = 4;
    SetOptionFlag(kOptShowBand, true);
    SetSelectionDisplay(1);
    SetViewFlag(kViewFloating, true);
    SetStateFlag(kStateFloatingPending, true);
    SendToOwner(kNotifyPasted);
    ++pasteCount_;
    Redraw();
    NotifySelectionState(true);
    // Set for LabelByOrigin, which names the step when DropFloatingArea puts the area into the
    // image. Until then the paste has recorded nothing itself.
    SetOptionFlag(kOptOriginMask, false);
    SetOptionFlag(kOriginPasted, true);
    pasteKind_ = 'D';
    return true;
}
