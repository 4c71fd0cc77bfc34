/*
 * Implements a text editor over a store of rows, lines_, used either as a one-line field or as one
 * of several multi-line kinds. SetEditKind sets mode bits, margins and row height; once the window
 * exists, OnCreated adds the timer and caret, lays out and resets the view. The caret is held as a
 * view row plus the top row, and moving it scrolls, clamps, measures and then updates the
 * selection end. These steps hand back refresh masks, which the caller joins and passes on to
 * Refresh. Widths come from one replaceable measuring function, so hit testing, caret placement
 * and sideways scrolling agree with each other.
 */
#include "widgets/ysedit.h"

#include <algorithm>
#include <climits>
#include <new>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "gdi/ymemdc.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextrun.h"
#include "win/yime.h"

namespace {

// Measures on a fresh window DC at each call. Empty text, a DC that could not be had and a failed
// measurement all answer 0, so callers cannot tell failure from no width.
int32_t SystemMeasure(const YStrRange& text, int32_t fontSize, int32_t faceKind)
{
    if (text.charCount <= 0)
        return 0;
    YMemDC dc{YDCWindow()};
    if (!dc.IsAttached())
        return 0;
    YTextStyle style(&dc);
    style.SetHeight(fontSize);
    style.faceKind = faceKind;
    if (!YwMeasureRichText(dc, text, style))
        return 0;
    return style.extent.width;
}

// Shared by all editors and never null, because the setter puts SystemMeasure back for a null
// argument; MeasureText therefore calls it unchecked.
YwEditMeasureFn g_measure = &SystemMeasure;

// The first n characters of a text.
YStrRange Prefix(const YStr& text, int32_t n)
{
    // Seek(1) finds nothing in an empty text. That case and n below 1 both give a cleared range
    // bound to the text, so SubStrCount runs only from a real first character.
    YStrIter it(text);
    if (n <= 0 || it.Seek(1) == 0) {
        YStrRange empty;
        empty.Clear(&text);
        return empty;
    }
    return it.SubStrCount(n);
}

}  // namespace

void YwSetEditMeasureFn(YwEditMeasureFn fn) { g_measure = fn ? fn : &SystemMeasure; }

YwEditMeasureFn YwGetEditMeasureFn() { return g_measure; }

// ---- Records ----

void YSEditRecord::SetChar(uint32_t c, uint8_t t)
{
    // A record holds either one character or a text: setting one drops the other.
    text.reset();
    code = c;
    tag = t;
}

bool YSEditRecord::SetText(const YStr& s)
{
    code = 0;
    tag = kYwTagBasic;
    if (!text)
        text.reset(new (std::nothrow) YStr);
    if (!text)
        return false;
    *text = s;
    // The assignment gives no result to test, so the character counts are compared; a copy that
    // came out short is reported as false.
    return text->CharCount() == s.CharCount();
}

// ---- Construction ----

YSEdit::YSEdit()
{
    // Two blank pixels round the text; the editor draws its own frame inside them.
    SetFrameStyle(kYwFrameBlank0 + 2);
    SetEraseBackground(false);
    SetTakesFocus(true);
    // A key counts as handled unless the editor says otherwise.
    keyFlags_ = static_cast<uint16_t>((keyFlags_ & ~(kKeyFocusTabStop | kKeyTabOrder)) | kKeyHandledDefault);
    // The base trims by records; the editor trims whole steps itself (TrimUndo).
    undo_.SetDepth(INT32_MAX, YUndoHistory::kModePlain);
    undoDepth_ = YUndoHistory::kDefaultDepth;
    // There is no window yet, so the Layout at the end of this call works on the stored view size,
    // and UpdateBars returns at once.
    SetEditKind(kKindField);
    if (YwGetUILanguage() == 1) {
        YwStrFromUIText(menuSpec_, L"@<`1;切り取り`22012;コピー`22013;貼り付け`22014;削除`22017;>");
    } else {
        menuSpec_.PutCStr("@<`1;Cut`22012;Copy`22013;Paste`22014;Delete`22017;>", false);
    }
    YwEnsureEditKeyTable();
}

YSEdit::~YSEdit()
{
    dragTimer_.Stop();
    caret_.DestroyHandle();
}

void YSEdit::SetEditKind(int32_t kind)
{
    // The kind can be set again later, so the mode and kind bits that a former kind turned on are
    // taken out first. The shared defaults follow, and each case states only where it differs from
    // them.
    modeWord_ = static_cast<uint16_t>(modeWord_ & ~(kModeLineEndMarks | kModeEofText | kModePassThrough |
                                                    kModeCaretReturn | kModeNoModification));
    kindWord_ = static_cast<uint16_t>(kindWord_ & ~(kKindTopBand | kKindWordWrap | kKindSelectAtFocus));
    modeWord_ |= kModeMultiLine | kModeReplaceSelection;
    fontSize_ = 14;
    faceKind_ = kYwFaceFixed;
    uint16_t frameLook = 0;
    bool undoOn = true;
    switch (kind) {
    case kKindEditor:
        kindWord_ |= kKindTopBand;
        modeWord_ |= kModeLineEndMarks | kModeEofText;
        frameLook = 1;
        break;
    case kKindField:
        modeWord_ = static_cast<uint16_t>(modeWord_ & ~kModeMultiLine);
        tabStop_ = true;
        kindWord_ |= kKindSelectAtFocus;
        frameLook = 1;
        break;
    case kKindDisplay:
        readOnly_ = true;
        stateWord_ = static_cast<uint16_t>(stateWord_ & ~kStateCaretAllowed);
        tabStop_ = true;
        modeWord_ |= kModeCaretReturn;
        undoOn = false;
        frameLook = 2;
        break;
    case kKindConsoleView:
        modeWord_ |= kModePassThrough | kModeCaretReturn | kModeNoModification;
        modeWord_ = static_cast<uint16_t>(modeWord_ & ~kModeReplaceSelection);
        undoOn = false;
        break;
    case kKindConsole:
        modeWord_ |= kModeCaretReturn;
        modeWord_ = static_cast<uint16_t>(modeWord_ & ~kModeReplaceSelection);
        undoOn = false;
        break;
    case kKindView:
        modeWord_ |= kModeCaretReturn | kModeNoModification;
        modeWord_ = static_cast<uint16_t>(modeWord_ & ~kModeReplaceSelection);
        undoOn = false;
        break;
    default:
        break;
    }
    kindWord_ = static_cast<uint16_t>((kindWord_ & ~kKindMask) | (static_cast<uint16_t>(kind) & kKindMask));
    stateWord_ = static_cast<uint16_t>((stateWord_ & ~kStateFrameMask) | (frameLook << kStateFrameShift));
    undoWord_ = undoOn ? 1 : 0;
    // Must come after the switch, since IsMultiLine and the top band depend on the bits chosen
    // there.
    leftMargin_ = IsMultiLine() ? 10 : 2;
    topMargin_ = (kindWord_ & kKindTopBand) ? 21 : 2;
    // Outside a field the gap between rows is part of the row height; PlaceCaret takes it off
    // again for the height of the caret.
    rowHeight_ = kind == kKindField ? 17 : rowGap_ + 18;
    baseline_ = kind == kKindField ? 3 : 4;

    // Fresh rows: one empty row; a one-line field's caption follows it.
    lines_.Reset();
    text_.caption.Clear();
    caretColumn_ = firstColumn_;
    caretRow_ = 1;
    topRow_ = 1;
    caretX_ = 0;
    stickyX_ = 0;
    hOffset_ = 0;
    promptRow_ = 1;
    anchorColumn_ = endColumn_ = 1;
    anchorRow_ = endRow_ = 1;
    modeWord_ = static_cast<uint16_t>(modeWord_ & ~kModeSelecting);
    SetSelectionMode(kSelNone);
    UpdateConsoleInput();
    Layout();
}

bool YSEdit::CreateInRect(YWin0* parent, uint32_t id, int32_t x, int32_t width, int32_t y)
{
    int32_t ml = 0, mt = 0, mr = 0, mb = 0;
    GetFrameMargins(&ml, &mt, &mr, &mb);
    (void)ml;
    (void)mr;
    // The height fits exactly one row. A field needs 17 + 2 + 2 = 21 pixels plus the frame's top
    // and bottom margins; as rectangle edges are inclusive, y = 100 gives a bottom of 120 plus
    // those margins.
    const int32_t height = rowHeight_ + topMargin_ + mt + mb + 2;
    return Create(parent, id, YRect(x, y, x + width - 1, y + height - 1));
}

void YSEdit::OnPreCreate()
{
    YFrame::OnPreCreate();
    // Set again after the base has run, so that this choice has the last word.
    SetEraseBackground(false);
}

void YSEdit::OnCreated(bool* cancel)
{
    YFrame::OnCreated(cancel);
    // A cancelled creation gets neither timer nor caret.
    if (cancel && *cancel)
        return;
    dragTimer_.Set(this, kDragTimerId, 70);
    // The caret needs its handle before ResetView, because PlaceCaret does nothing without one.
    caret_.Create(this, 0, static_cast<int32_t>(YCaret::kDefaultPeriod));
    Layout();
    ResetView();
}

void YSEdit::OnShow()
{
    YFrame::OnShow();
    // The same conditions as in PlaceCaret: focus, a kind or state that allows a caret, and a
    // caret position inside the view.
    if (HasFocus() && (stateWord_ & kStateCaretAllowed) && (viewWord_ & kViewCaretInside))
        caret_.Show(true);
}

void YSEdit::OnSize(int32_t sizeState)
{
    YWidget::OnSize(sizeState);
    // Layout goes first because PlaceCaret judges whether the caret is inside by the view width
    // and visible rows computed there.
    Layout();
    PlaceCaret();
    Redraw();
}

// ---- Text ----

const YStr& YSEdit::GetCaption() const
{
    // A field answers from the copy that SyncCaption keeps. A multi-line editor answers with its
    // first row itself, so the reference should not be kept across changes to the rows.
    if (!IsMultiLine())
        return text_.caption;
    static const YStr empty;
    const YSEditLineData* row = lines_.GetRow(1);
    return row ? *row : empty;
}

// Has to follow every change to the row of a field, since GetCaption and IsEmpty read the copy and
// not the row.
void YSEdit::SyncCaption()
{
    if (IsMultiLine())
        return;
    const YSEditLineData* row = lines_.GetRow(1);
    if (row)
        text_.caption = *row;
    else
        text_.caption.Clear();
}

void YSEdit::SetCaption(const YStr& text)
{
    // When the rows cannot be reset, the caption and the view stay as they were. After a
    // successful reset row 1 is relied on to exist.
    if (!lines_.Reset())
        return;
    *lines_.GetRow(1) = text;
    SyncCaption();
    if (stateWord_ & kStateClickOnly) {
        // A click-only field shows its first field as its help.
        YStr help;
        if (separator_.code != 0) {
            YTokenIter fields(text, separator_);
            help.AssignFromRange(fields.GetField(1));
        } else {
            help = text;
        }
        text_.SetText(YWidgetText::kHelpText, help);
    }
    ResetView();
}

// With false the text stays, but the view is still reset: caret and scrolling return to the start
// and the modified mark goes.
void YSEdit::ClearText(bool clear)
{
    if (clear) {
        lines_.Reset();
        SyncCaption();
    }
    Layout();
    ResetView();
    Redraw();
}

bool YSEdit::AppendLine(const YStr& text, uint16_t lineEndKind)
{
    // A field has only one row, so here the text replaces the old one instead of being added.
    if (!IsMultiLine()) {
        SetCaption(text);
        return true;
    }
    YSEditLineData* row = lines_.AppendRow();
    if (!row)
        return false;
    *row = text;
    // Kind 0 means that no line end follows, which makes this the last row; any other kind closes
    // a paragraph.
    if (lineEndKind == 0) {
        row->SetRowKind(YSEditLineData::kRowLast);
        row->SetLineEndKind(0);
    } else {
        row->SetRowKind(YSEditLineData::kRowEndsParagraph);
        row->SetLineEndKind(lineEndKind);
    }
    // Numbers only the new row, which keeps appending many lines cheap. Scroll bars and layout are
    // not updated here.
    lines_.RenumberLast();
    return true;
}

bool YSEdit::IsEmpty() const
{
    if (!IsMultiLine())
        return text_.caption.CharCount() == 0;
    const YSEditLineData* row = lines_.GetRow(1);
    // Two rows without characters are not empty, since there is a line end between them.
    return lines_.GetRowCount() <= 1 && (!row || row->CharCount() == 0);
}

void YSEdit::GetText(YStr& out) const
{
    out.Clear();
    for (int32_t i = 1; i <= lines_.GetRowCount(); ++i) {
        const YSEditLineData* row = lines_.GetRow(i);
        out.PutStr(*row, true);
        // A row that continues was only broken by wrapping and gets no mark, and neither does the
        // last row. Rows "ab" (continues), "cd" (ends its paragraph) and "ef" give "abcd", one
        // mark, then "ef".
        if (i < lines_.GetRowCount() && row->GetRowKind() != YSEditLineData::kRowContinues) {
            const YChar mark = YwLineEndMark(row->GetLineEndKind());
            out.AppendChar(mark.code, mark.tag);
        }
    }
}

// ---- State ----

void YSEdit::SetReadOnly(bool on, bool redraw)
{
    readOnly_ = on;
    // Turning read-only off merely allows the caret again; it is PlaceCaret or OnShow that shows
    // it.
    SetStateBit(kStateCaretAllowed, !on);
    if (on)
        caret_.Hide();
    if (redraw)
        Redraw();
}

void YSEdit::SetFont(int32_t size, int32_t faceKind)
{
    // Only stores the values, a negative face keeping the present one. Widths already taken, such
    // as caretX_, are not measured again here.
    fontSize_ = size;
    if (faceKind >= 0)
        faceKind_ = faceKind;
}

void YSEdit::SetListOnly(int32_t style)
{
    // Every style makes the editor read-only; style 2 also turns on the click-only and list-only
    // bits.
    SetReadOnly(true, true);
    if (style == 2) {
        SetStateBit(kStateClickOnly, true);
        SetStateBit(kStateListOnly, true);
    }
}

void YSEdit::SetWordWrap(bool on, uint16_t wrapMode, int32_t wrapWidth)
{
    SetKindBit(kKindWordWrap, on && IsMultiLine());
    viewWord_ = static_cast<uint16_t>((viewWord_ & ~kViewWrapMask) | ((wrapMode << kViewWrapShift) & kViewWrapMask));
    // In window mode this width does not last: LayoutForSize replaces it with the view width less
    // 2.
    wrapWidth_ = wrapWidth;
    lines_.ClearWrapped();
    Layout();
}

void YSEdit::SetHighlight(bool on, bool redraw)
{
    SetStateBit(kStateHighlight, on);
    if (redraw)
        Redraw();
}

void YSEdit::SetModified(bool on)
{
    // The modified and relayout bits are set and cleared together.
    SetStateBit(kStateModified, on);
    SetStateBit(kStateRelayout, on);
}

void YSEdit::SetDefaultLineEnd(uint16_t kind)
{
    stateWord_ = static_cast<uint16_t>((stateWord_ & ~kStateLineEndMask) | ((kind & 0xF) << kStateLineEndShift));
}

void YSEdit::SetSelectionMode(uint16_t mode)
{
    viewWord_ = static_cast<uint16_t>((viewWord_ & ~kViewSelMask) | ((mode << kViewSelShift) & kViewSelMask));
}

// ---- Rows and measuring ----

int32_t YSEdit::RowLength(int32_t row) const
{
    const YSEditLineData* r = lines_.GetRow(row);
    return r ? r->CharCount() : 0;
}

int32_t YSEdit::MeasureText(const YStrRange& text) const { return g_measure(text, fontSize_, faceKind_); }

// The width of everything before the column, which is the x where that column starts. Column 1 and
// a missing row give 0; columns past the row's end give its full width.
int32_t YSEdit::MeasureRow(int32_t row, int32_t column) const
{
    const YSEditLineData* r = lines_.GetRow(row);
    if (!r || column <= 1)
        return 0;
    // As the row is drawn: with the style codes before its first character.
    const YStr shown = YwStyledPart(Prefix(*r, std::min(column - 1, r->CharCount())));
    return MeasureText(YStrRange(shown));
}

int32_t YSEdit::ColumnFromX(int32_t row, int32_t x) const
{
    // With three characters of 10 pixels and x = 14, the search ends at column 2, which covers 10
    // to 20. As 14 is nearer to 10, the answer is 2; x = 16 gives 3, and the exact middle, 15,
    // stays at 2.
    const int32_t length = RowLength(row);
    if (length == 0 || x <= 0)
        return 1;
    // The first column whose right edge passes x: widths grow with the column.
    int32_t lo = 1;
    int32_t hi = length + 1;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (MeasureRow(row, mid + 1) > x)
            hi = mid;
        else
            lo = mid + 1;
    }
    // x lies at or past the right edge of the last character, so the answer is the place after it.
    if (lo > length)
        return length + 1;
    const int32_t left = MeasureRow(row, lo);
    const int32_t right = MeasureRow(row, lo + 1);
    return x - left <= right - x ? lo : lo + 1;
}

// ---- Caret ----

void YSEdit::GetCaretPos(int32_t* column, int32_t* row) const
{
    if (column)
        *column = caretColumn_;
    if (row)
        *row = GetDocRow();
}

// Turns a column within a row into one within its paragraph. In a wrapped row whose first column
// is 41, column 3 becomes 41 + 3 - 1 = 43. A row that does not exist gives 0 for both.
void YSEdit::PositionOf(int32_t column, int32_t row, uint32_t* paragraph, uint32_t* paraColumn) const
{
    const YSEditLineData* r = lines_.GetRow(row);
    *paragraph = r ? r->paragraph : 0;
    *paraColumn = r ? r->firstColumn + static_cast<uint32_t>(std::max(1, column)) - 1 : 0;
}

void YSEdit::GetParagraphPos(int32_t* paragraph, int32_t* column) const
{
    uint32_t p = 0, c = 0;
    PositionOf(caretColumn_, GetDocRow(), &p, &c);
    if (paragraph)
        *paragraph = static_cast<int32_t>(p);
    if (column)
        *column = static_cast<int32_t>(c);
}

YChar YSEdit::GetCharAtCaret() const
{
    const YSEditLineData* row = CurrentRow();
    if (!row)
        return YChar(0, kYwTagBasic);
    // Past the last character the answer tells what ends the row: control 'Z' at the end of the
    // text, control 'A' where wrapping broke the row, otherwise the mark of its line end.
    if (caretColumn_ <= row->CharCount()) {
        YStrIter it(*row);
        return it.Seek(caretColumn_) ? it.GetChar() : YChar(0, kYwTagBasic);
    }
    if (GetDocRow() >= lines_.GetRowCount())
        return YChar('Z', kYwTagControl);
    if (row->GetRowKind() == YSEditLineData::kRowContinues)
        return YChar('A', kYwTagControl);
    return YwLineEndMark(row->GetLineEndKind());
}

void YSEdit::ClampCaret()
{
    const int32_t length = RowLength(GetDocRow());
    // The place after the last character is a valid caret column, hence length + 1.
    caretColumn_ = std::max(firstColumn_, std::min(caretColumn_, length + 1));
    caretX_ = MeasureRow(GetDocRow(), caretColumn_);
}

uint32_t YSEdit::ShowDocRow(int32_t docRow)
{
    const int32_t count = std::max(1, lines_.GetRowCount());
    docRow = std::max(1, std::min(docRow, count));
    // Counts full rows only, so a caret moved here does not come to rest on the partly visible row
    // at the bottom.
    const int32_t rowsInView = std::max(1, IsMultiLine() ? fullRows_ : 1);
    uint32_t mask = 0;
    const int32_t oldTop = topRow_;
    // Scrolls just as far as needed. With 10 full rows and top row 1, row 11 gives top row 2, a
    // one-row scroll with its direction bits; row 12 gives top row 3, a plain full refresh.
    if (docRow < topRow_)
        topRow_ = docRow;
    else if (docRow > topRow_ + rowsInView - 1)
        topRow_ = docRow - rowsInView + 1;
    if (topRow_ == oldTop - 1)
        mask = kRefreshAll | kRefreshScrolled | kRefreshScrollDown;
    else if (topRow_ == oldTop + 1)
        mask = kRefreshAll | kRefreshScrolled | kRefreshScrollUp;
    else if (topRow_ != oldTop)
        mask = kRefreshAll;
    // The view row is derived from the new top row, so the pair still names docRow. SetCurrent and
    // UpdateConsoleInput come after it because they follow the caret's row.
    caretRow_ = docRow - topRow_ + 1;
    lines_.SetCurrent(docRow);
    UpdateConsoleInput();
    return mask;
}

uint32_t YSEdit::MoveCaretTo(int32_t column, int32_t row)
{
    // The row goes first, because ClampCaret limits and measures the column against the caret's
    // current row. UpdateSelectionEnd comes last so that it sees the clamped column. Nothing is
    // repainted here; the caller has to pass the mask on.
    uint32_t mask = ShowDocRow(row);
    caretColumn_ = column;
    ClampCaret();
    SetStickyX();
    PlaceCaret();
    return mask | kRefreshCaret | UpdateSelectionEnd();
}

bool YSEdit::SetParagraphPos(int32_t column, int32_t paragraph)
{
    if (paragraph < 1 || paragraph > lines_.GetParagraphCount())
        return false;
    int32_t rowColumn = 1;
    const int32_t row = lines_.FindParagraphRow(static_cast<uint32_t>(paragraph),
                                                static_cast<uint32_t>(std::max(1, column)), &rowColumn);
    if (!row)
        return false;
    Refresh(MoveCaretTo(rowColumn, row), true);
    return true;
}

void YSEdit::PointToPos(int32_t x, int32_t y, int32_t* column, int32_t* row) const
{
    int32_t viewRow = rowHeight_ > 0 ? (y - topMargin_) / rowHeight_ + 1 : 1;
    if (y < topMargin_)
        viewRow = 1;
    // Points above or below the text are pulled to the nearest visible row, then to an existing
    // one. With top row 5, top margin 2, row height 18 and y = 40, the view row is 38 / 18 + 1 = 3
    // and the document row 7.
    viewRow = std::max(1, std::min(viewRow, std::max(1, visibleRows_)));
    const int32_t docRow = std::max(1, std::min(topRow_ + viewRow - 1, lines_.GetRowCount()));
    const int32_t shift = (viewWord_ & kViewShiftRight) ? 1 : 0;
    if (row)
        *row = docRow;
    // The inverse of the x computed in PlaceCaret; margin, offset and shift must stay the same in
    // both.
    if (column)
        *column = ColumnFromX(docRow, x - leftMargin_ - hOffset_ - shift);
}

void YSEdit::PlaceCaret()
{
    if (!hwnd_ || !caret_.GetHandle())
        return;
    const int32_t shift = (viewWord_ & kViewShiftRight) ? 1 : 0;
    const int32_t x = leftMargin_ + hOffset_ + caretX_ + shift;
    const int32_t y = topMargin_ + rowHeight_ * (caretRow_ - 1);
    int32_t width = 2;
    // In insert mode the caret is a 2-pixel bar; in overwrite mode it covers the character it
    // stands on, whose width is the distance to the next column.
    if (!(modeWord_ & kModeInsert)) {
        width = MeasureRow(GetDocRow(), caretColumn_ + 1) - caretX_;
        if (width <= 0) {
            // Over no character the caret is as wide as a blank.
            YStr blank(" ");
            width = MeasureText(YStrRange(blank));
        }
        if (width <= 0)
            width = 2;
    }
    caret_.SetSize(width, rowHeight_ - rowGap_);
    caret_.SetPos(x, y);
    const bool inside = x >= 0 && x < std::max(viewWidth_, 1) && caretRow_ >= 1 && caretRow_ <= visibleRows_;
    SetViewBit(kViewCaretInside, inside);
    // The position is set even when the caret stays hidden, so it is right once the caret is shown
    // again.
    if (!inside || !HasFocus() || !(stateWord_ & kStateCaretAllowed) || (stateWord_ & kStateComposing))
        caret_.Hide();
    else
        caret_.Show(true);
    // The input method window follows the caret whether or not that is visible.
    YwSetImeWindowPos(this, x + 2, y + rowGap_ + 2);
}

uint32_t YSEdit::FollowCaret()
{
    const int32_t vbar = (GetFrameFlags() & kVBarShown) ? kBarWidth : 0;
    const int32_t markCell = GetEditKind() == kKindField ? 0 : 8;
    // The text width usable for the caret, after the margins, the cell for the line-end mark (a
    // field has none) and a shown vertical bar.
    const int32_t area = viewWidth_ - rightMargin_ - leftMargin_ - markCell - 1 - vbar;
    if (area <= 0 || hStep_ <= 0)
        return 0;
    int32_t steps = 0;
    bool grew = false;
    // hOffset_ is zero or negative and moves in whole steps. With an area of 380, a step of 100
    // and the caret at 500, it goes to -100 (400, still too far) and then to -200 (300). That is
    // two steps, so everything is refreshed without scroll bits.
    while (caretX_ + hOffset_ > area) {
        hOffset_ -= hStep_;
        ++steps;
    }
    while (caretX_ + hOffset_ < 0 && hOffset_ < 0) {
        hOffset_ = std::min(0, hOffset_ + hStep_);
        grew = true;
        ++steps;
    }
    if (steps == 0)
        return 0;
    // Moves the bar without notifying, so this does not come back through OnCommand.
    if (GetHBar())
        GetHBar()->SetPos(-hOffset_, false);
    if (steps > 1)
        return kRefreshAll;
    return kRefreshAll | kRefreshScrolled | (grew ? kRefreshScrollRight : kRefreshScrollLeft);
}

void YSEdit::UpdateConsoleInput()
{
    if (!IsConsole())
        return;
    const int32_t row = GetDocRow();
    // A console takes input only from the prompt row down to the last row, so this has to be
    // called after each change of the caret's row.
    SetViewBit(kViewInput, row >= promptRow_ && row <= lines_.GetRowCount());
}

// Puts caret, scrolling, selection, insert mode and undo settings back to their starting state,
// but leaves the text alone and repaints nothing.
void YSEdit::ResetView()
{
    caretColumn_ = firstColumn_;
    caretRow_ = 1;
    topRow_ = 1;
    caretX_ = 0;
    stickyX_ = 0;
    hOffset_ = 0;
    promptRow_ = 1;
    modeWord_ |= kModeInsert;
    modeWord_ = static_cast<uint16_t>(modeWord_ & ~(kModeSelecting | kModeCaretSaved));
    SetSelectionMode(kSelNone);
    anchorColumn_ = endColumn_ = 1;
    anchorRow_ = endRow_ = 1;
    SetModified(false);
    undo_.SetDepth(INT32_MAX, YUndoHistory::kModePlain);
    undoDepth_ = kUndoDepth;
    openSteps_ = 0;
    // The rows may just have been replaced, so they are numbered again before row 1 is made
    // current.
    lines_.Renumber();
    lines_.SetCurrent(1);
    UpdateConsoleInput();
    UpdateBars();
    PlaceCaret();
}

// ---- Caret-return mode ----

void YSEdit::SaveCaretForReturn()
{
    // Only the first call saves. Further scrolling keeps the original place until
    // RestoreCaretForReturn has used it.
    if (!(modeWord_ & kModeCaretReturn) || (modeWord_ & kModeCaretSaved))
        return;
    savedColumn_ = caretColumn_;
    savedX_ = caretX_;
    // The view row means something only together with the top row, so both are saved.
    savedRow_ = caretRow_;
    savedTop_ = topRow_;
    modeWord_ |= kModeCaretSaved;
    modeWord_ = static_cast<uint16_t>(modeWord_ & ~kModeReplaceSelection);
}

void YSEdit::RestoreCaretForReturn()
{
    if (!(modeWord_ & kModeCaretSaved))
        return;
    caretColumn_ = savedColumn_;
    caretX_ = savedX_;
    caretRow_ = savedRow_;
    topRow_ = savedTop_;
    // Both the view row and the top row must be back before GetDocRow is asked.
    lines_.SetCurrent(GetDocRow());
    modeWord_ = static_cast<uint16_t>(modeWord_ & ~kModeCaretSaved);
    ClearSelection();
    modeWord_ |= kModeReplaceSelection;
    Refresh(kRefreshAll, false);
}

// ---- Selection ----

uint32_t YSEdit::SetAnchor()
{
    if (modeWord_ & kModeSelecting)
        return 0;
    // Selecting is still off here, so this call moves both anchor and end to the caret. Setting
    // the bit afterwards pins the anchor while the end goes on following; the other order would
    // leave the anchor at its old place.
    const uint32_t mask = UpdateSelectionEnd();
    modeWord_ |= kModeSelecting;
    if (GetSelectionMode() == kSelNone)
        SetSelectionMode(kSelStream);
    return mask;
}

uint32_t YSEdit::UpdateSelectionEnd()
{
    const int32_t row = GetDocRow();
    const bool rowChanged = row != endRow_;
    const bool columnChanged = caretColumn_ != endColumn_;
    endColumn_ = caretColumn_;
    endRow_ = row;
    // Without a selection under way the anchor travels with the caret.
    if (!(modeWord_ & kModeSelecting)) {
        anchorColumn_ = endColumn_;
        anchorRow_ = endRow_;
    }
    if (GetSelectionMode() == kSelLines) {
        const int32_t a = std::min(anchorRow_, endRow_);
        const int32_t b = std::max(anchorRow_, endRow_);
        // Line selection is kept as a flag on the rows, and both ends can move either way, so each
        // row is set or cleared anew.
        for (int32_t i = 1; i <= lines_.GetRowCount(); ++i)
            lines_.GetRow(i)->SetFlag2(YSEditLineData::kRowSelected, (modeWord_ & kModeSelecting) && i >= a && i <= b);
    }
    // A change of row can affect several rows; a change of column touches only the caret's row.
    if (rowChanged)
        return kRefreshAll;
    return columnChanged ? static_cast<uint32_t>(kRefreshRow) : 0u;
}

bool YSEdit::HasSelection() const
{
    if (!(modeWord_ & kModeSelecting))
        return false;
    // In line mode the row of the anchor is selected even before the caret has moved.
    if (GetSelectionMode() == kSelLines)
        return true;
    return anchorColumn_ != endColumn_ || anchorRow_ != endRow_;
}

void YSEdit::GetSelectionRaw(int32_t* anchorCol, int32_t* anchorRow, int32_t* endCol, int32_t* endRow) const
{
    *anchorCol = anchorColumn_;
    *anchorRow = anchorRow_;
    *endCol = endColumn_;
    *endRow = endRow_;
}

// Gives the ends in text order with the second column exclusive. Anchor column 5 in row 3 and end
// column 2 in row 1 come out as (2, 1) to (5, 3). In line mode the columns widen to the whole
// rows.
void YSEdit::GetSelection(int32_t* col1, int32_t* row1, int32_t* col2, int32_t* row2) const
{
    int32_t ac = anchorColumn_, ar = anchorRow_, ec = endColumn_, er = endRow_;
    if (er < ar || (er == ar && ec < ac)) {
        std::swap(ac, ec);
        std::swap(ar, er);
    }
    if (GetSelectionMode() == kSelLines) {
        ac = 1;
        ec = RowLength(er) + 1;
    }
    // Rows and columns that no longer exist come as near as the rows allow.
    const int32_t count = std::max(1, lines_.GetRowCount());
    // Rows are limited before columns, since the column limits depend on the length of the final
    // rows.
    ar = std::max(1, std::min(ar, count));
    er = std::max(1, std::min(er, count));
    ac = std::max(1, std::min(ac, RowLength(ar) + 1));
    ec = std::max(1, std::min(ec, RowLength(er) + 1));
    *col1 = ac;
    *row1 = ar;
    *col2 = ec;
    *row2 = er;
}

uint32_t YSEdit::ClearSelection()
{
    // Has to be asked before the selecting bit goes, as HasSelection depends on it. Likewise the
    // row flags are cleared before the mode is reset, because the mode tells whether there are
    // any.
    const bool existed = HasSelection();
    modeWord_ = static_cast<uint16_t>(modeWord_ & ~kModeSelecting);
    if (GetSelectionMode() == kSelLines)
        for (int32_t i = 1; i <= lines_.GetRowCount(); ++i)
            lines_.GetRow(i)->SetFlag2(YSEditLineData::kRowSelected, false);
    SetSelectionMode(kSelNone);
    anchorColumn_ = endColumn_;
    anchorRow_ = endRow_;
    if (!existed)
        return 0;
    // Reported only when something was really selected, so clearing twice gives one report.
    HoldReport(kNotifySelectionGone);
    return kRefreshAll;
}

uint32_t YSEdit::Select(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    // Clearing also resets the mode, so SetAnchor starts a stream selection. The anchor is set
    // between the two moves: the first places it, the second drags the end away from it.
    uint32_t mask = ClearSelection();
    mask |= MoveCaretTo(col1, row1);
    mask |= SetAnchor();
    mask |= MoveCaretTo(col2, row2);
    return mask;
}

bool YSEdit::GetSelectedText(YStr& out) const
{
    out.Clear();
    if (!HasSelection())
        return false;
    int32_t c1, r1, c2, r2;
    GetSelection(&c1, &r1, &c2, &r2);
    int32_t reserve = 0;
    for (int32_t i = r1; i <= r2; ++i)
        reserve += lines_.GetRow(i)->Length() + 8;
    out.Reserve(reserve, false);
    for (int32_t i = r1; i <= r2; ++i) {
        const YSEditLineData* row = lines_.GetRow(i);
        const int32_t from = i == r1 ? c1 : 1;
        // The end column is exclusive: columns 2 to 4 in one row copy two characters.
        const int32_t to = i == r2 ? c2 : row->CharCount() + 1;  // exclusive
        if (to > from) {
            YStrIter it(*row);
            if (it.Seek(from))
                out.AppendFromRange(it.SubStrCount(to - from));
        }
        if (i < r2 && IsMultiLine()) {
            const YChar mark = YwLineEndMark(row->GetLineEndKind());
            out.AppendChar(mark.code, mark.tag);
        }
    }
    return true;
}

// ---- Layout ----

void YSEdit::Layout()
{
    // Without a window the last known size is kept, so the layout can run before creation.
    if (hwnd_) {
        const YRect inner = GetInnerRect();
        viewWidth_ = std::max(0, inner.GetWidth());
        viewHeight_ = std::max(0, inner.GetHeight());
    }
    LayoutForSize(viewWidth_, viewHeight_);
}

void YSEdit::LayoutForSize(int32_t width, int32_t height)
{
    viewWidth_ = std::max(0, width);
    viewHeight_ = std::max(0, height);
    hStep_ = std::max(1, viewWidth_ / 4);
    if (IsMultiLine()) {
        const int32_t hbar = (kindWord_ & (kKindHBar | kKindHBarAlways)) ? kBarWidth : 0;
        const int32_t room = viewHeight_ - topMargin_ - bottomMargin_ - hbar;
        const int32_t rh = std::max(1, rowHeight_);
        // With room for 100 pixels and rows of 18 there are 5 full rows and 10 pixels left. As 10
        // * 3 exceeds 18, a partial row counts as visible, making 6; a remainder of 6 would not.
        // At least one full row is assumed even when there is no room.
        fullRows_ = std::max(1, room / rh);
        const int32_t rest = room > 0 ? room - (room / rh) * rh : 0;
        const bool partial = room / rh >= 1 && rest * 3 > rh;
        visibleRows_ = fullRows_ + (partial ? 1 : 0);
        SetViewBit(kViewPartialRow, partial);
    } else {
        fullRows_ = 1;
        visibleRows_ = 1;
        SetViewBit(kViewPartialRow, false);
    }
    if (lines_.GetRowCount() <= fullRows_ && topRow_ != 1) {
        // Once all rows fit, the view returns to the top. The document row must be read before
        // topRow_ changes, as it depends on it; with top row 1 it equals the view row.
        const int32_t doc = GetDocRow();
        topRow_ = 1;
        caretRow_ = doc;
    }
    lines_.ClearWrapped();
    if ((kindWord_ & kKindWordWrap) && GetWrapMode() == kWrapWindow)
        wrapWidth_ = viewWidth_ - 2;
    UpdateBars();
    if (kindWord_ & kKindWordWrap)
        WrapView(false, true);
}

void YSEdit::UpdateBars()
{
    if (!hwnd_ || !IsMultiLine())
        return;
    const int32_t count = std::max(1, lines_.GetRowCount());
    uint16_t flags = 0;
    if (count > fullRows_)
        flags |= kForceVBar;
    if (kindWord_ & (kKindHBar | kKindHBarAlways))
        flags |= kForceHBar;
    SetScrollAreaRect(YRect(0, 1, 0, count), 1.0, 1.0, flags, YRect());
    if (YScrollBar* v = GetVBar()) {
        // Bar positions are row numbers, so the position is the top row itself. With 50 rows and 6
        // visible they run from 1 to 50 - 6 + 1 = 45.
        v->SetRange(1, count, visibleRows_, false);
        v->SetLineStep(1);
        // One row less than is visible, so that a row of the old page stays in sight.
        v->SetPageStep(std::max(1, visibleRows_ - 1));
        v->SetPos(topRow_, false);
    }
    if (YScrollBar* h = GetHBar()) {
        // The range is a fixed hundred steps, not the width of the text. A view 400 pixels wide
        // has a step of 100, a range of 0 to 10000 and a line step of 20.
        h->SetRange(0, std::max(hStep_, 100 * hStep_), hStep_, false);
        h->SetPageStep(hStep_);
        h->SetLineStep(std::max(1, hStep_ / 5));
        h->SetPos(-hOffset_, false);
    }
}

void YSEdit::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWidget::OnCommand(id, code, extra);
    if (id == kVBarId && GetVBar()) {
        // Must come before topRow_ changes, or the place to return to would be lost.
        SaveCaretForReturn();
        const int32_t doc = GetDocRow();
        const int32_t count = std::max(1, lines_.GetRowCount());
        topRow_ = std::max(1, std::min(GetVBar()->GetPos(), count));
        // The caret stays in its document row and may leave the view: row 12 under top row 20
        // becomes view row -7, and PlaceCaret then hides it.
        caretRow_ = doc - topRow_ + 1;
        if (kindWord_ & kKindWordWrap)
            WrapView(false, true);
        PlaceCaret();
        Redraw();
    } else if (id == kHBarId && GetHBar() &&
               ((code >= 401 && code <= 404) || code == 408 || code == 409)) {
        SaveCaretForReturn();
        // The bar counts pixels scrolled to the right, while hOffset_ is what is added to x, hence
        // the sign.
        hOffset_ = -GetHBar()->GetPos();
        PlaceCaret();
        Redraw();
    }
}
