// YSEdit: the library's own text editor, a scrolling frame holding text of any charset as
// rows, with its own caret, a stream or line selection, undo, a keyboard macro and a
// right-click menu. One class serves as a one-line field (kind 11), a multi-line editor
// (kind 10), read-only views and the console kinds.
//
// Every editing action is one numbered operation (yeditkeytable.h) run by DoOperation,
// which answers a refresh mask; Refresh turns the mask into repainting, places the caret
// and sends the pending notification. Widths come from one replaceable measuring function,
// so rows, caret and selection work without a window.
//
// The editor on screen (painting, mouse, focus, IME) and the word wrap live in files of
// their own; this file declares them in a block of its own below.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ystriter.h"
#include "base/yundo.h"
#include "gdi/yfont.h"
#include "widgets/yeditkeytable.h"
#include "widgets/yeditlinestore.h"
#include "widgets/yframe.h"
#include "win/ycaret.h"

class YBrush;
class YMenu;
class YToolBar;

// ---- The measuring function ----

// The width in pixels of a text drawn at the font size (pixels) with the face kind. Tests
// replace it with a fixed width a character; null restores the one that measures with the
// system's fonts.
using YwEditMeasureFn = int32_t (*)(const YStrRange& text, int32_t fontSize, int32_t faceKind);
void YwSetEditMeasureFn(YwEditMeasureFn fn);
YwEditMeasureFn YwGetEditMeasureFn();

// ---- Undo and macro records ----

// What one record holds. Undo records keep the place of the change as a paragraph and a
// column in it, which a later wrap does not move; macro records of an operation keep the
// Shift flag in column and 0 in paragraph.
struct YSEditRecord {
    // Undo kinds; macro records use the operation codes, 29 and 30.
    enum : uint16_t { kInsertion = 1, kDeletion = 2, kLineBreak = 3 };

    uint32_t column = 0;
    uint32_t paragraph = 0;
    uint32_t code = 0;  // the character's code (0: the record holds a text or nothing)
    uint8_t tag = kYwTagBasic;
    uint16_t kind = 0;
    std::unique_ptr<YStr> text;  // only for a text

    // Holding a character drops a text held before.
    void SetChar(uint32_t c, uint8_t t);
    // False when the text cannot be stored.
    bool SetText(const YStr& s);
    YChar GetChar() const { return YChar(code, tag); }
};

class YVarItem_YSEdit : public YVarItem {
public:
    int32_t GetTypeTag() const override { return kYwVarEditor; }
    YSEditRecord record;
};

class YSEdit : public YFrame {
public:
    // Editor kinds.
    enum : int32_t {
        kKindEditor = 10,
        kKindField = 11,
        kKindDisplay = 12,
        kKindConsoleView = 21,
        kKindConsole = 22,
        kKindView = 30,
    };
    // Mode word.
    enum : uint16_t {
        kModeMultiLine = 0x0001,
        kModeInsert = 0x0002,  // clear: overwrite
        kModeLineEndMarks = 0x0004,
        kModeEofText = 0x0008,
        kModeSelecting = 0x0010,
        kModeRowRule = 0x0020,
        kModeDragAbove = 0x0040,
        kModeDragBelow = 0x0080,
        kModeDragLeft = 0x0100,
        kModeDragRight = 0x0200,
        kModeDragMask = 0x03C0,
        kModePassThrough = 0x0400,
        kModeCaretReturn = 0x0800,
        kModeCaretSaved = 0x1000,
        kModeReplaceSelection = 0x2000,
        kModeNoModification = 0x4000,
    };
    // Kind word (the low byte is the kind).
    enum : uint16_t {
        kKindMask = 0x00FF,
        kKindTopBand = 0x0100,
        kKindWordWrap = 0x0200,
        kKindHBar = 0x0400,
        kKindHBarAlways = 0x0800,
        kKindScrollByCopy = 0x1000,
        kKindPassword = 0x2000,
        kKindSelectAtFocus = 0x4000,
        kKindDrawing = 0x8000,
    };
    // State word.
    enum : uint16_t {
        kStateModified = 0x0004,
        kStateRelayout = 0x0008,
        kStateHighlight = 0x0010,
        kStateListOnly = 0x0020,
        kStateCaretAllowed = 0x0040,
        kStateClickOnly = 0x0080,
        kStateComposing = 0x0100,
        kStateFrameShift = 9,
        kStateFrameMask = 0x0E00,
        kStateLineEndShift = 12,
        kStateLineEndMask = 0xF000,
    };
    // View word.
    enum : uint16_t {
        kViewInput = 0x0001,
        kViewShiftRight = 0x0002,
        kViewWrapShift = 2,
        kViewWrapMask = 0x001C,
        kViewAutoIndent = 0x0020,
        kViewCaretInside = 0x0040,
        kViewPartialRow = 0x0080,
        kViewDragging = 0x0800,
        kViewSelShift = 12,
        kViewSelMask = 0x7000,
    };
    // Selection modes.
    enum : uint16_t { kSelNone = 0, kSelStream = 1, kSelLines = 2 };
    // Wrap modes.
    enum : uint16_t { kWrapPixels = 0, kWrapWindow = 1, kWrapChars = 2 };
    // Refresh masks.
    enum : uint32_t {
        kRefreshScrollRight = 0x1,
        kRefreshScrollLeft = 0x2,
        kRefreshScrollDown = 0x4,
        kRefreshScrollUp = 0x8,
        kRefreshRow = 0x10,
        kRefreshRowAndAbove = 0x20,
        kRefreshSelection = 0x40,
        kRefreshCaret = 0x80,
        kRefreshAll = 0x100,
        kRefreshScrolled = 0x200,
    };
    // Notifications to the owner.
    enum : uint16_t {
        kNotifyChanged = 2,
        kNotifyEnter = 451,
        kNotifyFocus = 452,
        kNotifyFocusLost = 453,
        kNotifyClicked = 454,
        kNotifySelection = 455,
        kNotifySelectionGone = 456,
        kNotifyCopied = 457,
        kNotifyMacroOn = 461,
        kNotifyMacroOff = 462,
    };
    // Commands of the right-click menu.
    enum : uint16_t { kCmdCut = 22012, kCmdCopy = 22013, kCmdPaste = 22014, kCmdDelete = 22017 };
    static constexpr int32_t kMacroDepth = 9000;
    static constexpr int32_t kUndoDepth = 1000;
    static constexpr uint16_t kDragTimerId = 2;

    YSEdit();
    ~YSEdit() override;

    // ---- The editor's own virtual functions ----

    // Kinds 10, 11, 12, 21, 22 and 30; any other number keeps the defaults every kind
    // starts from.
    virtual void SetEditKind(int32_t kind);
    // A child at (x, y) of the width, one row high.
    virtual bool CreateInRect(YWin0* parent, uint32_t id, int32_t x, int32_t width, int32_t y);
    // Fills a run's background; draws one run of a row (on screen).
    virtual void DrawTextRun(YDC* dc, const YRect& rect, const YBrush& brush);
    virtual void DrawLine(YDC* dc, int32_t x, int32_t y, const YStrRange& text, COLORREF textColour,
                          const YRect& runRect, const YBrush& background);
    // Before a key is looked up; after a bound key ran (and every key in pass-through mode).
    virtual void PreviewEditKey(YKeyEvent event, bool* flag) { (void)event; (void)flag; }
    virtual void OnEditKey(YKeyEvent event) { (void)event; }
    // Before an insertion: the character (the empty character for a text) may be changed
    // or refused. Answers *refuse.
    virtual bool FilterChar(YChar* character, const YStr& text, bool* refuse)
    {
        (void)character;
        (void)text;
        return *refuse;
    }
    virtual void OnCharInserted(YChar* character, const YStr& text) { (void)character; (void)text; }

    // ---- Text ----

    // Multi-line: row 1 (empty without a row); one-line: the field's text.
    const YStr& GetCaption() const override;
    // Puts the text in row 1 (line ends inside are not split) and resets the view.
    void SetCaption(const YStr& text) override;
    void SetCaption(const char* text) { SetCaption(YStr(text ? text : "")); }
    // Empties the text (with clear), lays out again, caret home, redraw.
    void ClearText(bool clear = true);
    // Multi-line: a row with the line end (0: the row has none); one-line: the caption.
    bool AppendLine(const YStr& text, uint16_t lineEndKind);
    bool IsEmpty() const;
    // The whole text, rows joined by their line-end marks.
    void GetText(YStr& out) const;

    // ---- State ----

    void SetReadOnly(bool on, bool redraw = true);
    bool IsReadOnly() const { return readOnly_; }
    void SetFont(int32_t size, int32_t faceKind);
    int32_t GetFontSize() const { return fontSize_; }
    int32_t GetFaceKind() const { return faceKind_; }
    void SetListOnly(int32_t style);
    void SetSeparator(uint32_t code, uint8_t tag) { separator_ = YChar(code, tag); }
    YChar GetSeparator() const { return separator_; }
    void SetPassword(bool on) { SetKindBit(kKindPassword, on); }
    void SetWordWrap(bool on, uint16_t wrapMode, int32_t wrapWidth);
    void SetAutoIndent(bool on) { SetViewBit(kViewAutoIndent, on); }
    void SetHighlight(bool on, bool redraw);
    bool HasInvalidInput() override { return (stateWord_ & kStateHighlight) != 0; }
    bool IsModified() const { return (stateWord_ & kStateModified) != 0; }
    void SetModified(bool on);
    int32_t GetEditKind() const { return kindWord_ & kKindMask; }
    uint16_t GetModeWord() const { return modeWord_; }
    uint16_t GetKindWord() const { return kindWord_; }
    uint16_t GetStateWord() const { return stateWord_; }
    uint16_t GetViewWord() const { return viewWord_; }
    void SetModeBit(uint16_t bit, bool on) { modeWord_ = Bit(modeWord_, bit, on); }
    void SetKindBit(uint16_t bit, bool on) { kindWord_ = Bit(kindWord_, bit, on); }
    void SetStateBit(uint16_t bit, bool on) { stateWord_ = Bit(stateWord_, bit, on); }
    void SetViewBit(uint16_t bit, bool on) { viewWord_ = Bit(viewWord_, bit, on); }
    uint16_t GetDefaultLineEnd() const { return static_cast<uint16_t>(stateWord_ >> kStateLineEndShift); }
    void SetDefaultLineEnd(uint16_t kind);
    uint16_t GetFrameLook() const { return static_cast<uint16_t>((stateWord_ & kStateFrameMask) >> kStateFrameShift); }
    uint16_t GetSelectionMode() const { return static_cast<uint16_t>((viewWord_ & kViewSelMask) >> kViewSelShift); }
    void SetSelectionMode(uint16_t mode);
    bool IsTabStop() const { return tabStop_; }

    // ---- Rows ----

    YEditLineStore& GetLines() { return lines_; }
    const YEditLineStore& GetLines() const { return lines_; }
    int32_t GetRowCount() const { return lines_.GetRowCount(); }
    // Row i's text (1-based); null outside.
    const YSEditLineData* GetRow(int32_t i) const { return lines_.GetRow(i); }
    // A row's width up to (not including) column; 0 for a missing row.
    int32_t MeasureRow(int32_t row, int32_t column) const;
    int32_t MeasureText(const YStrRange& text) const;

    // ---- Caret ----

    int32_t GetCaretColumn() const { return caretColumn_; }
    int32_t GetCaretX() const { return caretX_; }
    int32_t GetCaretRow() const { return caretRow_; }  // in the view
    int32_t GetTopRow() const { return topRow_; }
    int32_t GetDocRow() const { return topRow_ + caretRow_ - 1; }
    int32_t GetStickyX() const { return stickyX_; }
    void GetCaretPos(int32_t* column, int32_t* row) const;
    void GetParagraphPos(int32_t* paragraph, int32_t* column) const;
    // The character at the caret; past the row's end its end mark ('-', '*' or '@' of a
    // row with a line end, 'A' at a wrapped row's end, 'Z' at the end of the document).
    YChar GetCharAtCaret() const;
    // Moves the caret to the column of the paragraph and scrolls it into view; false (no
    // change) for paragraph 0 or past the last.
    bool SetParagraphPos(int32_t column, int32_t paragraph);
    // Moves the caret to the column of document row (both clamped), scrolling as needed.
    uint32_t MoveCaretTo(int32_t column, int32_t row);
    // The document row and column of a point in the inner area.
    void PointToPos(int32_t x, int32_t y, int32_t* column, int32_t* row) const;
    // The column of the row whose left edge is nearest to x.
    int32_t ColumnFromX(int32_t row, int32_t x) const;
    // Puts the caret where the column says, with its width, and the IME window after it.
    void PlaceCaret();
    YCaret& GetCaret() { return caret_; }

    // ---- Selection ----

    bool HasSelection() const;
    // Ordered: (first column, first row) before (end column, end row).
    void GetSelection(int32_t* col1, int32_t* row1, int32_t* col2, int32_t* row2) const;
    void GetSelectionRaw(int32_t* anchorCol, int32_t* anchorRow, int32_t* endCol, int32_t* endRow) const;
    uint32_t SetAnchor();
    uint32_t UpdateSelectionEnd();
    uint32_t ClearSelection();
    // The selected text, rows but the last followed by their line-end marks.
    bool GetSelectedText(YStr& out) const;
    // Selects from (col1, row1) to (col2, row2).
    uint32_t Select(int32_t col1, int32_t row1, int32_t col2, int32_t row2);

    // ---- Operations and keys ----

    uint32_t DoOperation(uint16_t code, bool extend);
    void TranslateKey(YKeyEvent event, bool* handled);
    // Character 0: the text is inserted instead.
    uint32_t InsertText(YChar character, const YStr& text, bool rewrap, bool placeCaret);
    uint32_t InsertChar(YChar character) { return InsertText(character, YStr(), true, true); }
    uint32_t InsertStr(const YStr& text) { return InsertText(YChar(0, kYwTagBasic), text, true, true); }
    // A text with line ends: each piece inserted, each line end a line break.
    uint32_t PasteText(const YStr& text);
    // Sends the reports the operation kept back, carries out a refresh mask and sends the
    // pending notification. False: a report ended the edit (its dialog deleted it).
    bool Refresh(uint32_t mask, bool followCaret);
    void SetPendingNotification(uint16_t code) { pending_ = code; }
    void HoldReport(uint16_t code) { heldReports_.push_back(code); }
    // Sends the reports kept back, in order; false when one of them ended the edit.
    bool SendHeldReports();
    uint16_t GetPendingNotification() const { return pending_; }
    YChar GetLastTyped() const { return lastTyped_; }

    // ---- Right-click menu ----

    const YStr& GetMenuSpec() const { return menuSpec_; }
    void SetMenuSpec(const YStr& spec) { menuSpec_ = spec; }
    // Whether a command of the menu is enabled now.
    bool IsMenuCommandEnabled(uint16_t command) const;
    // Runs a command of the menu; answers its refresh mask (already carried out).
    uint32_t RunMenuCommand(uint16_t command);
    // Shows the menu at a point of the inner area, its items enabled by the rules above,
    // and runs the command chosen; answers it (0: none, or no menu).
    uint16_t OpenContextMenu(int32_t x, int32_t y);

    // ---- Undo and macro ----

    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }
    uint32_t Undo();
    uint32_t Redo();
    void BeginUndoStep();
    void EndUndoStep();
    void RecordChar(uint16_t kind, uint32_t code, uint8_t tag);
    void RecordText(uint16_t kind, const YStr& text);
    void RecordAt(uint16_t kind, uint32_t code, uint8_t tag, int32_t column, int32_t row);
    void RecordTextAt(uint16_t kind, const YStr& text, int32_t column, int32_t row);
    bool IsUndoRecording() const { return (undoWord_ & 1) != 0; }
    void SetUndoRecording(bool on) { undoWord_ = on ? 1 : 0; }
    const YUndoHistory& GetUndoHistory() const { return undo_; }
    int32_t GetUndoDepth() const { return undoDepth_; }
    // The most records kept; the oldest whole steps go first (below 1: the default).
    void SetUndoDepth(int32_t depth) { undoDepth_ = depth < 1 ? kUndoDepth : depth; }
    bool IsMacroRecording() const { return (macroWord_ & 1) != 0; }
    const YUndoHistory& GetMacro() const { return macro_; }

    // ---- Layout ----

    // Rows per page, the partial row, bars and the horizontal step, for the inner area.
    void Layout();
    // The same for a view of the given size (the inner area less nothing else).
    void LayoutForSize(int32_t width, int32_t height);
    int32_t GetRowHeight() const { return rowHeight_; }
    int32_t GetVisibleRows() const { return visibleRows_; }
    int32_t GetFullRows() const { return fullRows_; }
    int32_t GetHStep() const { return hStep_; }
    int32_t GetHOffset() const { return hOffset_; }
    int32_t GetLeftMargin() const { return leftMargin_; }
    int32_t GetTopMargin() const { return topMargin_; }
    int32_t GetViewWidth() const { return viewWidth_; }
    int32_t GetViewHeight() const { return viewHeight_; }
    int32_t GetPromptRow() const { return promptRow_; }
    int32_t GetWrapWidth() const { return wrapWidth_; }
    uint16_t GetWrapMode() const { return static_cast<uint16_t>((viewWord_ & kViewWrapMask) >> kViewWrapShift); }
    // The horizontal follow: scrolls by whole steps until the caret is inside.
    uint32_t FollowCaret();
    // The view starts again: caret and top row 1, insert mode, not modified, undo emptied.
    void ResetView();

    // ---- Window functions ----

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void OnShow() override;
    void OnSize(int32_t sizeState) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnCharInput(YChar character, YStr* text, bool* handled) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

    // ---- On screen: painting, mouse, focus, IME and the word wrap ----

    void Redraw() override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnPaintFrame(YDC* dc, const YRect& client) override;
    // Rows firstRow..lastRow of the view (0, 0: all rows and the band; -1: the band only).
    void PaintRows(YDC* dc, const YRect& area, int32_t firstRow, int32_t lastRow);
    // The drawing part of a refresh mask.
    void RepaintForMask(uint32_t mask);
    void OnButtonDown(YMouseEvent event) override;
    void OnDoubleClick(YMouseEvent event) override;
    void OnMouseMove(YMouseEvent event) override;
    void OnMouseWheel(YMouseEvent event) override;
    void OnButtonUp(YMouseEvent event) override;
    void OnImeNotify(int32_t code) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnTimer(uint16_t id) override;
    // Cuts row into rows of the wrap width; answers the rows added.
    int32_t WrapRow(int32_t row);
    // Wraps the rows in view (from the top row down, or from the last row up).
    void WrapView(bool fromBottom, bool restoreCaret);

    // ---- On screen: the parts the painter, the mouse and the wrap share ----

    // The status band's text: modified and macro marks, caret column, paragraph and count,
    // insert mode, the character at the caret and the keyboard's language. Given a DC and a
    // width, the language and then the character are left out whole while the text drawn in
    // the band's font would be wider, so that nothing is cut mid-word.
    void GetBandText(YStr& out, YDC* fitDc = nullptr, int32_t width = 0) const;
    void PaintBand(YDC* dc, const YRect& area);
    // Row viewRow of the view (1-based) in the area; rows in view with the partial row.
    YRect RowRect(const YRect& area, int32_t viewRow) const;
    int32_t RowsInView() const;
    void PaintRow(YDC* dc, const YRect& area, int32_t viewRow, const YBrush& background);
    // What a row shows (a password as '*', a click-only field up to its separator).
    void ShownText(int32_t docRow, YStr& out) const;
    void OnCaptureChanged() override;
    // The caret to a point of a drag; answers the refresh mask.
    uint32_t DragTo(int32_t x, int32_t y);
    // Ends a drag: the auto-scroll stops, the selection is reported with notify.
    // False: the selection's report ended the edit.
    bool EndDrag(bool notify);
    void RunContextMenu(int32_t x, int32_t y);

private:
    static uint16_t Bit(uint16_t word, uint16_t bit, bool on)
    {
        return static_cast<uint16_t>(on ? (word | bit) : (word & ~bit));
    }
    bool IsMultiLine() const { return (modeWord_ & kModeMultiLine) != 0; }
    bool NoModification() const { return (modeWord_ & kModeNoModification) != 0; }
    bool IsConsole() const { return GetEditKind() == kKindConsoleView || GetEditKind() == kKindConsole; }
    YSEditLineData* CurrentRow() const { return lines_.GetRow(GetDocRow()); }
    int32_t RowLength(int32_t row) const;
    // One-line mode keeps the caption equal to the single row.
    void SyncCaption();
    void SetStickyX() { stickyX_ = caretX_; }
    // The caret column kept inside its row and the caret x measured again.
    void ClampCaret();
    // Top row and caret row for a document row, scrolling by single rows where it can.
    uint32_t ShowDocRow(int32_t docRow);
    void UpdateConsoleInput();
    uint32_t MoveLeft();
    uint32_t MoveRight();
    uint32_t MoveUp();
    uint32_t MoveDown();
    uint32_t PageUp();
    uint32_t PageDown();
    uint32_t ScrollPageTo(int32_t top);
    uint32_t DocStart();
    uint32_t DocEnd();
    uint32_t LineStart();
    uint32_t LineEnd();
    uint32_t WordLeft(bool toWordStartOnly);
    uint32_t WordRight(bool firstStepOnly);
    uint32_t ParagraphStart();
    uint32_t ParagraphEnd();
    uint32_t DeleteAtCaret();
    uint32_t DeleteSelection();
    uint32_t DeleteChars(int32_t count, YStr* removed);
    uint32_t JoinNext();
    uint32_t LineBreak(uint16_t lineEndKind, bool autoIndent);
    uint32_t Backspace();
    uint32_t Copy();
    uint32_t Cut();
    uint32_t Paste();
    uint32_t ToggleMacro();
    uint32_t PlayMacro();
    uint32_t RunOperation(uint16_t code, bool extend);
    void AddMacroRecord(uint16_t kind, uint32_t column, const YChar* ch, const YStr* text);
    // The insertion path; the filter is asked only with askFilter.
    uint32_t InsertCore(YChar character, const YStr& text, bool rewrap, bool placeCaret, bool askFilter);
    uint32_t PasteCore(const YStr& text, bool askFilter);
    // Undo and redo of one record.
    void MoveToRecord(const YSEditRecord& r);
    uint32_t RemoveForward(const YSEditRecord& r);
    template <class Steps> uint32_t Replay(Steps steps);
    uint32_t PutBack(const YSEditRecord& r);
    void PositionOf(int32_t column, int32_t row, uint32_t* paragraph, uint32_t* paraColumn) const;
    void TrimUndo();
    void SaveCaretForReturn();
    void RestoreCaretForReturn();
    void UpdateBars();

    YWindowTimer dragTimer_;
    YEditLineStore lines_;
    int32_t firstColumn_ = 1;
    int32_t caretColumn_ = 1;
    int32_t caretX_ = 0;
    int32_t caretRow_ = 1;
    int32_t savedColumn_ = 1;
    int32_t savedX_ = 0;
    int32_t savedRow_ = 1;
    int32_t savedTop_ = 1;
    int32_t topRow_ = 1;
    YCaret caret_;
    int32_t anchorColumn_ = 1;
    int32_t anchorRow_ = 1;
    int32_t endColumn_ = 1;
    int32_t endRow_ = 1;
    uint16_t modeWord_ = kModeReplaceSelection | kModeInsert;
    uint16_t kindWord_ = kKindDrawing;
    uint16_t stateWord_ = static_cast<uint16_t>(kStateCaretAllowed | (3u << kStateLineEndShift));
    uint16_t viewWord_ = kViewInput | kViewAutoIndent;
    YStr menuSpec_;
    int32_t fontSize_ = 16;
    int32_t faceKind_ = kYwFaceFixed;
    int32_t promptRow_ = 1;
    uint16_t pending_ = 0;
    // Reports an operation makes while it still works on the edit (selection gone, copied,
    // macro on or off): kept back until the operation has done with the edit's state, since
    // the owner may end the dialog, and the edit with it, on any report.
    std::vector<uint16_t> heldReports_;
    YChar lastTyped_;
    int32_t rowHeight_ = 17;
    int32_t baseline_ = 3;
    int32_t hOffset_ = 0;
    int32_t leftMargin_ = 2;
    int32_t rightMargin_ = 2;
    int32_t hStep_ = 10;
    int32_t wrapWidth_ = 0;
    int32_t topMargin_ = 2;
    int32_t bottomMargin_ = 2;
    int32_t stickyX_ = 0;
    int32_t rowGap_ = 1;
    int32_t visibleRows_ = 1;
    int32_t fullRows_ = 1;
    int32_t viewWidth_ = 0;
    int32_t viewHeight_ = 0;
    COLORREF highlight_ = RGB(255, 160, 160);
    YChar separator_ = YChar(0, kYwTagBasic);
    YUndoHistory undo_;
    uint16_t undoWord_ = 1;
    int32_t openSteps_ = 0;
    int32_t undoDepth_ = YUndoHistory::kDefaultDepth;
    YUndoHistory macro_;
    uint16_t macroWord_ = 0;
    bool readOnly_ = false;
    bool tabStop_ = false;
    int32_t opDepth_ = 0;  // operations running: their insertions are not macro records
};
