// The editor on screen: the status band, the rows with their selection, marks and the
// end-of-document text, the frame, partial repaints, and the input that is not keys:
// the mouse with its drag auto-scroll, the focus and the input method.
//
// Band and rows are composed off-screen and copied in one transfer, so typing does not
// flicker; a one-row change repaints one row, and a one-row or one-step scroll moves the
// window's pixels and paints only the strip it uncovers.
#include <algorithm>
#include <cstdio>

#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "gdi/ybitmap.h"
#include "gdi/ygdiobj.h"
#include "gdi/ymemdc.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextrun.h"
#include "win/ycursorlib.h"
#include "win/yime.h"
#include "win/yinput.h"
#include "widgets/ysedit.h"
#include "widgets/ymenu.h"
#include "widgets/yscrollbarlayout.h"

namespace {

constexpr COLORREF kScreenDisabledText = RGB(192, 192, 192);
constexpr COLORREF kScreenLightGrey = RGB(192, 192, 192);
constexpr COLORREF kMidGrey = RGB(128, 128, 128);
constexpr COLORREF kScreenDarkGrey = RGB(64, 64, 64);
constexpr COLORREF kScreenWhite = RGB(255, 255, 255);
constexpr int32_t kBandFontSize = 12;
constexpr int32_t kScrollFar = 30;        // pixels outside the text at which the drag scrolls fast
constexpr uint32_t kDragInterval = 70;    // ms between auto-scroll steps, far from the text
const char kEofText[] = "[EOF]";
const char kMarkFace[] = "Courier New";

// The colour tells the line-end kinds apart in PaintRow's paragraph arrows: kind 1 is red, kind 2
// blue, and whatever other value a row holds falls back to dark grey.
COLORREF LineEndColour(uint16_t lineEndKind)
{
    switch (lineEndKind) {
    case 1:
        return RGB(255, 0, 0);
    case 2:
        return RGB(0, 0, 255);
    default:
        return kScreenDarkGrey;
    }
}

// Draws a plain tag-32 text at a baseline in the mark face.
int32_t DrawMarkText(YDC* dc, int32_t x, int32_t baseline, const char* text, int32_t fontSize, COLORREF colour)
{
    YStr str(text);
    YTextStyle style(dc);
    style.SetHeight(fontSize);
    style.faceName.PutCStr(kMarkFace, false);
    dc->SetTextColor(colour);
    // Drawing also fills in style.extent, which is where the returned width comes from, so the
    // text is not measured separately.
    YwDrawRichText(*dc, x, baseline, YStrRange(str), style, true);
    return style.extent.width;
}

// Off-screen composition of a part of a DC: drawing goes to a memory bitmap of the area's
// size and Copy puts a rectangle of it on the target. Without memory it draws straight.
class OffScreen {
public:
    // Both the memory DC and the bitmap must be created before ok_ is set. The origin is moved to
    // the area's corner so that callers draw with the target's own coordinates, whether they got
    // the bitmap or the target itself.
    OffScreen(YDC* target, const YRect& area) : target_(target), area_(area)
    {
        if (mem_.CreateCompatible(*target) &&
            bitmap_.CreateCompatible(*target, area.GetWidth(), area.GetHeight())) {
            mem_.SelectObject(&bitmap_);
            mem_.SetOrigin(area.left, area.top);
            ok_ = true;
        }
    }
    // The body runs before the members are destroyed, so the bitmap is out of the DC by the time
    // its own destructor runs. GDI does not properly free an object that is still selected.
    ~OffScreen()
    {
        if (ok_)
            mem_.RestoreObjects();
    }
    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;

    // Callers must draw through this DC and not through the target, or their drawing is covered
    // when Copy runs.
    YDC* Dc() { return ok_ ? &mem_ : target_; }
    void Copy(const YRect& rect)
    {
        // Without a bitmap the drawing is already on the target, so there is nothing to transfer.
        if (!ok_ || YwIsEmptyRect(rect))
            return;
        // The source is counted from the area's corner: with an area starting at 10,20, a
        // rectangle at 15,30 is taken from 5,10 in the bitmap.
        const YRect source(rect.left - area_.left, rect.top - area_.top, rect.right - area_.left,
                           rect.bottom - area_.top);
        target_->BitBlt(rect.left, rect.top, mem_, source, SRCCOPY);
    }

private:
    YDC* target_;
    YRect area_;
    YMemDC mem_;
    YBitmap bitmap_;
    bool ok_ = false;
};

}  // namespace

// ---- The status band ----

void YSEdit::GetBandText(YStr& out, YDC* fitDc, int32_t width) const
{
    // Builds the band's text in order of importance: the fixed part with position and mode goes in
    // unconditionally, then the character at the caret and the keyboard language are added as far
    // as the width allows. Without fitDc nothing is measured and both are added.
    int32_t paragraph = 1, column = 1;
    GetParagraphPos(&paragraph, &column);
    const int32_t paragraphs = IsMultiLine() ? std::max(1, lines_.GetParagraphCount()) : 1;
    // Both prefixes have blank versions of equal length, so the numbers do not jump when the text
    // is modified or a macro starts. Column 5 of paragraph 3 out of 10 in insert mode ends in "
    // 5 :3/10  (3) INS".
    char text[96];
    std::snprintf(text, sizeof text, "%s%s%4d :%d/%d  (%d) %s", IsModified() ? "* " : "  ",
                  IsMacroRecording() ? "Rec " : "    ", static_cast<int>(column), static_cast<int>(paragraph),
                  static_cast<int>(paragraphs), static_cast<int>(paragraph),
                  (modeWord_ & kModeInsert) ? "INS" : "OVR");
    out.PutCStr(text, false);

    YStr character;
    const YChar ch = GetCharAtCaret();
    const char* mark = nullptr;
    // Control characters have no printable shape, so the known ones get a name. An unknown control
    // code leaves mark null and is shown below by charset name and code like an ordinary
    // character.
    if (ch.tag == kYwTagControl) {
        switch (ch.code) {
        case ')': mark = " [:TAB:]"; break;
        case '-': mark = " [:CR:]"; break;
        case '*': mark = " [:LF:]"; break;
        case '@': mark = " [:CR+LF:]"; break;
        case 'Z': mark = " [:EOF:]"; break;
        case 'A': mark = " [:CONT:]"; break;
        default: break;
        }
    }
    if (mark) {
        character.PutCStr(mark, false);
    } else if (ch.code != 0) {
        YStr name;
        YwCharsetName(name, ch.tag);
        character.PutCStr(" ", false);
        character.PutStr(name, true);
        // A nonzero code kind gives the unpacked character as at least four hex digits after U+;
        // otherwise the stored code is printed in plain hex.
        if (YwCharsetCodeKind(ch.tag) != 0)
            std::snprintf(text, sizeof text, " [U+%04X]", static_cast<unsigned>(YwCharUnpack(ch)));
        else
            std::snprintf(text, sizeof text, " [%X]", static_cast<unsigned>(ch.code));
        character.PutCStr(text, true);
    }

    YStr name;
    // The low word of a keyboard layout handle is its language identifier; the high word describes
    // the device and is masked off.
    const auto layout = reinterpret_cast<uintptr_t>(YwGetKeyboardLayout());
    YwLanguageName(name, static_cast<uint32_t>(layout & 0xFFFF));
    YStr language(" [");
    language.PutStr(name, true);
    language.PutCStr("]", true);

    // Each part is tried on a copy, and out takes the copy only if it fits. The first part that is
    // too wide ends the loop, so a long character name also keeps the language away even if that
    // alone would fit.
    for (const YStr* part : {&character, &language}) {
        YStr longer(out);
        longer.PutStr(*part, true);
        if (fitDc) {
            YTextStyle style(fitDc);
            style.SetHeight(kBandFontSize);
            style.faceKind = kYwFaceFixed;
            YwMeasureRichText(*fitDc, YStrRange(longer), style);
            if (style.extent.width > width)
                return;
        }
        out = longer;
    }
}

void YSEdit::PaintBand(YDC* dc, const YRect& area)
{
    if (!(kindWord_ & kKindTopBand) || topMargin_ < 1)
        return;
    // Rectangles here include their right and bottom pixels: a topMargin_ of 20 with area.top 0
    // gives a band from 0 to 19.
    YRect band(area.left, area.top, area.right, area.top + topMargin_ - 1);
    OffScreen off(dc, band);
    YDC* d = off.Dc();
    YBrush background(SchemeColor(81));
    d->FillRect(band, background);
    YStr text;
    // The text starts 2 pixels in from the left, so those 2 come off the inclusive width that
    // GetBandText may fill.
    GetBandText(text, d, band.right - band.left + 1 - 2);
    YTextStyle style(d);
    style.SetHeight(kBandFontSize);
    style.faceKind = kYwFaceFixed;
    d->SetTextColor(SchemeColor(82));
    YwDrawRichText(*d, band.left + 2, band.top + topMargin_ - 2 - baseline_, YStrRange(text), style, true);
    YPen line(SchemeColor(82), 1);
    d->SelectObject(&line);
    d->DrawHLine(band.left, band.bottom, band.right + 1);
    // The pen is a local object and must leave the DC before it is destroyed at the end of the
    // function. The other painting methods restore the pen for the same reason.
    d->RestoreObject(kYwGdiPen);
    off.Copy(band);
}

// ---- Rows ----

YRect YSEdit::RowRect(const YRect& area, int32_t viewRow) const
{
    // View rows count from 1, directly below topMargin_. With area.top 0, a margin of 20 and rows
    // of 16 pixels, row 3 covers 52 to 67.
    const int32_t top = area.top + topMargin_ + rowHeight_ * (viewRow - 1);
    return YRect(area.left, top, area.right, top + rowHeight_ - 1);
}

// In a multi-line editor the count goes one past visibleRows_. PaintRows limits what it copies to
// the text area, so a row that hangs over the bottom edge does no harm there.
int32_t YSEdit::RowsInView() const { return IsMultiLine() ? visibleRows_ + 1 : 1; }

// The text a row shows: the row, the caption of a one-line field (cut at the separator of a
// click-only field), or as many '*' as a password has characters.
void YSEdit::ShownText(int32_t docRow, YStr& out) const
{
    const YSEditLineData* row = lines_.GetRow(docRow);
    if (IsMultiLine()) {
        if (row)
            out.AssignStr(*row);
        else
            out.Clear();
        return;
    }
    // A one-line field may have no row yet; its caption then stands in for the row's text.
    const YStr& caption = row ? static_cast<const YStr&>(*row) : text_.caption;
    if (kindWord_ & kKindPassword) {
        out.Clear();
        if (caption.CharCount() > 0)
            out.PutChar('*', kYwTagBasic, caption.CharCount(), false);
        return;
    }
    if ((stateWord_ & kStateClickOnly) && separator_.code != 0) {
        YStrIter it(caption);
        // Positions count from 1 and 0 means not found. In "abc|def" with '|' as separator the
        // position is 4, and the first 3 characters are shown; without a separator the whole
        // caption is.
        if (const int32_t at = it.FindChar(separator_, 1, 1, false)) {
            YStrIter start(caption);
            out.AssignFromRange(start.SubStrCount(at - 1));
            return;
        }
    }
    out.AssignStr(caption);
}

// Paints one view row from back to front: background, text in up to three runs, the line-end mark
// or end-of-document text, and the rule. The caller supplies the background brush so that the runs
// outside the selection match the rest of the area.
void YSEdit::PaintRow(YDC* dc, const YRect& area, int32_t viewRow, const YBrush& background)
{
    const YRect rect = RowRect(area, viewRow);
    dc->FillRect(rect, background);
    const int32_t docRow = topRow_ + viewRow - 1;
    const YSEditLineData* row = lines_.GetRow(docRow);
    // Below the last row of a multi-line text there is only background. A one-line field goes on
    // without a row, since ShownText can use the caption.
    if (IsMultiLine() && !row)
        return;
    YStr text;
    ShownText(docRow, text);

    // The row is cut into runs at the selection's ends.
    const int32_t length = text.CharCount();
    int32_t selFrom = 0, selTo = 0;  // columns [selFrom, selTo)
    if (HasSelection()) {
        // In line mode the rows carry their own selected flag, so the columns of the selection
        // ends do not matter and a flagged row is selected from end to end.
        if (GetSelectionMode() == kSelLines && row) {
            if (row->IsRowSelected()) {
                selFrom = 1;
                selTo = length + 1;
            }
        } else {
            int32_t c1, r1, c2, r2;
            GetSelection(&c1, &r1, &c2, &r2);
            // A one-line field has a single row, so whatever rows the selection reports are
            // replaced by this one and only the columns count.
            if (!IsMultiLine())
                r1 = r2 = docRow;
            if (docRow >= r1 && docRow <= r2) {
                // For a selection from column 3 of row 2 to column 5 of row 4, row 2 is selected
                // from 3 to its end, row 3 completely, and row 4 in columns 1 to 4.
                selFrom = docRow == r1 ? c1 : 1;
                selTo = docRow == r2 ? c2 : length + 1;
            }
        }
        // The columns are forced into 1 to length + 1 and into order. A row outside the selection
        // still has 0 and 0 here, which become 1 and 1: an empty selection, so the whole row falls
        // to the last run.
        selFrom = std::max(1, std::min(selFrom, length + 1));
        selTo = std::max(selFrom, std::min(selTo, length + 1));
    }

    const bool enabled = IsEnabled();
    const COLORREF textColour = enabled ? SchemeColor(84) : kScreenDisabledText;
    const COLORREF selectedColour = enabled ? SchemeColor(87) : kScreenDisabledText;
    YBrush selected(SchemeColor(86));
    const int32_t shift = (viewWord_ & kViewShiftRight) ? 1 : 0;
    // hOffset_ moves the text and the marks that follow it, but not the background or the rule,
    // which keep to the row's rectangle.
    const int32_t x0 = area.left + leftMargin_ + hOffset_ + shift;
    const int32_t y = rect.top + rowGap_;
    int32_t x = x0;
    YStrIter at(text);
    int32_t column = 1;
    // The three ends are those of the text before, inside and after the selection. With 10
    // characters and columns 4 to 7 selected they are 4, 7 and 11, giving runs 1-3, 4-6 and 7-10.
    // Without a selection the first run takes the whole row.
    const int32_t bounds[3] = {selFrom > 0 ? selFrom : length + 1, selTo > 0 ? selTo : length + 1, length + 1};
    for (int32_t part = 0; part < 3 && column <= length; ++part) {
        const int32_t upTo = bounds[part];
        if (upTo <= column)
            continue;
        // A second iterator finds where the next run starts, because the first must stay at this
        // run's start to cut the text from it.
        YStrIter to(at);
        to.Step(upTo - column);
        // Every character is a pixel wide at least: past the area's right edge nothing of a
        // long row shows, and it is neither measured nor drawn.
        const int32_t room = area.right - x + 1;
        if (room <= 0)
            break;
        // Each part takes the style codes before it in the row: a row that opens with a
        // colour or a size is drawn in it from its first character, a selection's part too.
        const YStr shown = YwStyledPart(at.SubStrCount(std::min(upTo - column, room)));
        const YStrRange run(shown);
        const int32_t width = MeasureText(run);
        const bool isSelected = part == 1;
        // The rectangle is at least one pixel wide, so a run that measures 0 does not turn it
        // inside out. The next run still starts after the measured width.
        const YRect runRect(x, rect.top, x + std::max(width, 1) - 1, rect.bottom);
        DrawLine(dc, x, y, run, isSelected ? selectedColour : textColour, runRect,
                 isSelected ? selected : background);
        x += width;
        column = upTo;
        at = to;
    }

    // This is the same baseline DrawLine arrives at: there y includes rowGap_ and the gap is taken
    // off again, so marks and text stand on one line.
    const int32_t baseline = rect.bottom + 1 - baseline_;
    if (row && (modeWord_ & kModeLineEndMarks)) {
        // A row that ends a paragraph gets an arrow in its line-end colour, and a wrapped row that
        // goes on below gets "<". Both stand at x, right after the last run drawn.
        if (row->GetRowKind() == YSEditLineData::kRowEndsParagraph) {
            YPen pen(LineEndColour(row->GetLineEndKind()), 1);
            dc->SelectObject(&pen);
            dc->DrawControlMarkArrow(x, baseline, 1);
            dc->RestoreObject(kYwGdiPen);
        } else if (row->GetRowKind() == YSEditLineData::kRowContinues) {
            DrawMarkText(dc, x + 1, baseline, "<", fontSize_, kScreenLightGrey);
        }
    }
    // Both tests must hold: the row is of the last kind and is also the final one in the list. The
    // mark area is filled first so that the text has a plain ground.
    if (row && (modeWord_ & kModeEofText) && row->GetRowKind() == YSEditLineData::kRowLast &&
        docRow == lines_.GetRowCount()) {
        dc->FillControlMark(x, baseline, background);
        DrawMarkText(dc, x + 2, baseline, kEofText, fontSize_, SchemeColor(85));
    }
    // The rule comes last and lies on the row's bottom pixel line, so text reaching down that far
    // does not cover it.
    if (modeWord_ & kModeRowRule) {
        YPen pen(kScreenLightGrey, 1);
        dc->SelectObject(&pen);
        dc->DrawHLine(rect.left, rect.bottom, rect.right + 1);
        dc->RestoreObject(kYwGdiPen);
    }
}

// Rows 0 and 0 stand for everything including the band, a first row of -1 for the band alone.
// Other values are view rows, cut to the range from 1 to RowsInView().
void YSEdit::PaintRows(YDC* dc, const YRect& area, int32_t firstRow, int32_t lastRow)
{
    if (!dc || YwIsEmptyRect(area))
        return;
    const bool all = firstRow == 0 && lastRow == 0;
    if (all || firstRow == -1)
        PaintBand(dc, area);
    if (firstRow == -1)
        return;
    const int32_t rows = RowsInView();
    if (all) {
        firstRow = 1;
        lastRow = rows;
    }
    firstRow = std::max(1, firstRow);
    lastRow = std::min(rows, lastRow);

    // The text area: everything below the band.
    YRect text(area.left, area.top + ((kindWord_ & kKindTopBand) ? topMargin_ : 0), area.right, area.bottom);
    if (YwIsEmptyRect(text))
        return;
    // The bitmap spans the whole text area, but in a partial repaint only the requested rows are
    // drawn in it. The copy is narrowed to them, since the rest of the bitmap would wipe out good
    // pixels.
    YRect copy = text;
    if (!all) {
        if (firstRow > lastRow)
            return;
        copy.top = std::max(text.top, RowRect(area, firstRow).top);
        copy.bottom = std::min(text.bottom, RowRect(area, lastRow).bottom);
        if (copy.top > copy.bottom)
            return;
    }
    OffScreen off(dc, text);
    YDC* d = off.Dc();
    YBrush background((stateWord_ & kStateHighlight) ? highlight_ : SchemeColor(83));
    // The rows do not reach everywhere: without a band there is a gap of topMargin_ above row 1,
    // and space may remain below the last row. This fill covers both.
    if (all)
        d->FillRect(text, background);
    for (int32_t r = firstRow; r <= lastRow; ++r)
        PaintRow(d, area, r, background);
    off.Copy(copy);
}

// Fills the background only. DrawLine calls it first and then puts the text on top.
void YSEdit::DrawTextRun(YDC* dc, const YRect& rect, const YBrush& brush) { dc->FillRect(rect, brush); }

// y is the row's top plus rowGap_, and the gap is subtracted again to find the baseline. With a
// row at 100, height 16, baseline_ 4 and gap 1, y is 101 and the text stands at 112.
void YSEdit::DrawLine(YDC* dc, int32_t x, int32_t y, const YStrRange& text, COLORREF textColour,
                      const YRect& runRect, const YBrush& background)
{
    DrawTextRun(dc, runRect, background);
    dc->SetTextColor(textColour);
    YTextStyle style(dc);
    style.SetHeight(fontSize_);
    style.faceKind = faceKind_;
    YwDrawRichText(*dc, x, y + rowHeight_ - baseline_ - rowGap_, text, style, true);
}

// ---- Window painting ----

void YSEdit::Redraw() { RepaintForMask(kRefreshAll); }

void YSEdit::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    // The state is read before hiding, so a caret that was not shown stays hidden afterwards.
    // Windows draws the caret by inverting pixels, so painting beneath a visible one would leave
    // traces at its next blink.
    const bool blinking = (caret_.GetFlags() & YCaret::kShown) != 0;
    caret_.Hide();
    PaintRows(dc, inner, 0, 0);
    if (blinking)
        caret_.Show(true);
}

void YSEdit::OnPaintFrame(YDC* dc, const YRect& client)
{
    // Only this one frame style is drawn here; the others are left to the base class.
    if (GetFrameStyle() != kYwFrameBlank0 + 2) {
        YFrame::OnPaintFrame(dc, client);
        return;
    }
    const uint16_t look = GetFrameLook();
    const int32_t l = client.left, t = client.top, r = client.right, b = client.bottom;
    // Look 2, read-only and disabled editors share a flat frame, a light grey outline with a white
    // one inside it. This test comes first, so it overrides look 1.
    if (look == 2 || readOnly_ || !IsEnabled()) {
        YPen light(kScreenLightGrey, 1), white(kScreenWhite, 1);
        dc->SelectObject(&light);
        dc->DrawRectOutline(l, t, r, b);
        dc->SelectObject(&white);
        dc->DrawRectOutline(l + 1, t + 1, r - 1, b - 1);
        dc->RestoreObject(kYwGdiPen);
    } else if (look == 1) {
        // The two outlines are offset by one pixel. The scheme-coloured one is drawn second and so
        // wins where they cross.
        YPen light(kScreenLightGrey, 1), outer(SchemeColor(33), 1);
        dc->SelectObject(&light);
        dc->DrawRectOutline(l + 1, t + 1, r, b);
        dc->SelectObject(&outer);
        dc->DrawRectOutline(l, t, r - 1, b - 1);
        dc->RestoreObject(kYwGdiPen);
    } else {
        YPen dark(kScreenDarkGrey, 1), white(kScreenWhite, 1), mid(kMidGrey, 1), light(kScreenLightGrey, 1);
        dc->Draw3DBox(l, t, r, b, false, dark, white, mid, light);
    }
}

// Turns a set of refresh bits into the least painting that covers them. A mask with nothing but
// kRefreshCaret paints nothing, and with kKindDrawing off, as during undo and redo, the call
// returns at once.
void YSEdit::RepaintForMask(uint32_t mask)
{
    if (!hwnd_ || !IsVisible() || !(kindWord_ & kKindDrawing) || (mask & ~kRefreshCaret) == 0)
        return;
    YClientDC dc(YwDCWindow(this));
    if (!dc.IsAttached())
        return;
    const YRect area = GetInnerRect();
    const bool blinking = (caret_.GetFlags() & YCaret::kShown) != 0;
    caret_.Hide();
    // A full repaint draws the band through PaintRows. Partial and scrolled repaints do not come
    // that way, yet the caret position in the band may have changed, so it is painted here.
    if (!(mask & kRefreshAll) || (mask & kRefreshScrolled))
        PaintBand(&dc, area);

    // One move at a time: a move across and down at once uncovers two strips.
    const bool across = (mask & (kRefreshScrollRight | kRefreshScrollLeft)) != 0;
    const bool down = (mask & (kRefreshScrollDown | kRefreshScrollUp)) != 0;
    const bool scrolled = (mask & kRefreshAll) && (kindWord_ & kKindScrollByCopy) && (across || down) &&
                          !(across && down);
    if (scrolled) {
        YRect text = area;
        if (kindWord_ & kKindTopBand)
            text.top += topMargin_;
        // The bits name the way the pixels move, not the view: down and right are positive.
        // Scrolling the view towards the end of the text therefore arrives as kRefreshScrollUp.
        int32_t dx = 0, dy = 0;
        if (mask & kRefreshScrollRight)
            dx = hStep_;
        else if (mask & kRefreshScrollLeft)
            dx = -hStep_;
        if (mask & kRefreshScrollDown)
            dy = rowHeight_;
        else if (mask & kRefreshScrollUp)
            dy = -rowHeight_;
        // The device rectangle of the text area; the strip it uncovers is known from the move.
        const YRect device(dc.ToDeviceX(text.left), dc.ToDeviceY(text.top), dc.ToDeviceX(text.right),
                           dc.ToDeviceY(text.bottom));
        dc.ScrollRect(device, dx, dy);
        // The strip lies on the side the pixels moved away from. With text from 20 to 219, a dy of
        // 16 uncovers 20 to 35, and a dy of -16 uncovers 204 to 219. The limits hold it inside the
        // text when the step is larger than the area.
        YRect strip = text;
        if (dx > 0)
            strip.right = std::min(text.right, text.left + dx - 1);
        else if (dx < 0)
            strip.left = std::max(text.left, text.right + dx + 1);
        if (dy > 0)
            strip.bottom = std::min(text.bottom, text.top + dy - 1);
        else if (dy < 0)
            strip.top = std::max(text.top, text.bottom + dy + 1);
        if (!YwIsEmptyRect(strip)) {
            // The rows the strip crosses, copied back only inside the strip.
            const int32_t first = std::max(1, (strip.top - area.top - topMargin_) / std::max(1, rowHeight_) + 1);
            // The strip need not line up with rows. With area.top 0, a margin of 20 and rows of
            // 16, the strip 204 to 219 crosses rows 12 and 13. The lower bound of 1 on the height
            // prevents a division by zero.
            const int32_t last = (strip.bottom - area.top - topMargin_) / std::max(1, rowHeight_) + 1;
            OffScreen off(&dc, text);
            YBrush background((stateWord_ & kStateHighlight) ? highlight_ : SchemeColor(83));
            off.Dc()->FillRect(text, background);
            for (int32_t r = first; r <= std::min(last, RowsInView()); ++r)
                PaintRow(off.Dc(), area, r, background);
            // Rows are composed at full width even for a sideways move; this copy limits what
            // reaches the window to the uncovered columns or lines.
            off.Copy(strip);
        }
        // An edit at the edge of the view scrolls it: the caret's row and the one above it
        // may have changed too.
        PaintRows(&dc, area, caretRow_ - 1, caretRow_);
    } else if (mask & kRefreshAll) {
        PaintRows(&dc, area, 0, 0);
    } else {
        const int32_t caretRow = caretRow_;
        // The raw ends come in either order, hence the min and max. They are document rows: with
        // topRow_ 10, rows 12 to 14 become view rows 3 to 5.
        if (mask & kRefreshSelection) {
            int32_t a1, r1, a2, r2;
            GetSelectionRaw(&a1, &r1, &a2, &r2);
            PaintRows(&dc, area, std::min(r1, r2) - topRow_ + 1, std::max(r1, r2) - topRow_ + 1);
        }
        if (mask & kRefreshRowAndAbove)
            PaintRows(&dc, area, caretRow - 1, caretRow);
        else if (mask & kRefreshRow)
            PaintRows(&dc, area, caretRow, caretRow);
    }
    if (blinking)
        caret_.Show(true);
}

// ---- Mouse ----

uint32_t YSEdit::DragTo(int32_t x, int32_t y)
{
    int32_t column = 1, row = 1;
    PointToPos(x, y, &column, &row);
    uint32_t mask = MoveCaretTo(column, row);
    // In line mode the move changes the selected state of whole rows, so repainting the caret's
    // row would not be enough.
    if (GetSelectionMode() == kSelLines)
        mask |= kRefreshAll;
    return mask;
}

void YSEdit::OnButtonDown(YMouseEvent event)
{
    if (tabStop_ || IsMultiLine())
        SetFocus();
    // This comes before the read-only test, so a click-only field reports its click even when it
    // is read-only, and no caret or selection is set.
    if (stateWord_ & kStateClickOnly) {
        NotifyOwner(kNotifyClicked);
        return;
    }
    if (readOnly_)
        return;
    if (event.EventButton() == YMouseEvent::kEventRight) {
        RunContextMenu(event.x, event.y);
        return;
    }
    if (event.EventButton() != YMouseEvent::kEventLeft)
        return;
    const bool margin = IsMultiLine() && event.x < leftMargin_;
    int32_t column = 1, row = 1;
    // A press in the margin is looked up at the text's left edge instead. Only the row is used
    // then, as the caret goes to column 1.
    PointToPos(margin ? leftMargin_ : event.x, event.y, &column, &row);
    pending_ = 0;
    // The old selection and its mode go before the caret moves, so that the press starts from
    // nothing selected and the anchor set below is the new fixed end.
    uint32_t mask = ClearSelection();
    SetSelectionMode(kSelNone);
    // A press in the partial last row shows that row whole first.
    if (IsMultiLine() && (viewWord_ & kViewPartialRow) && row - topRow_ + 1 > fullRows_)
        mask |= ShowDocRow(row);
    if (margin) {
        mask |= MoveCaretTo(1, row);
        SetSelectionMode(kSelLines);
    } else {
        mask |= MoveCaretTo(column, row);
    }
    mask |= SetAnchor();
    // The anchor already stands at column 1. Moving the caret one past the last character selects
    // the whole row at the press, before the mouse has moved.
    if (margin) {
        SetSelectionMode(kSelLines);
        mask |= MoveCaretTo(RowLength(row) + 1, row) | kRefreshAll;
    }
    SetViewBit(kViewDragging, true);
    SetModeBit(kModeDragMask, false);
    // With the mouse captured, moves and the button-up reach this window even when the pointer is
    // outside it, which the auto-scroll depends on.
    SetCapture();
    Refresh(mask, true);
}

void YSEdit::OnMouseMove(YMouseEvent event)
{
    const bool margin = IsMultiLine() && event.x < leftMargin_;
    static HCURSOR marginCursor = YwLoadLibraryCursor("IDC_ARROW_R");
    static HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
    SetClientCursor(margin ? marginCursor : beam);
    // Without a drag only the cursor shape is kept up to date: an arrow over the margin, a beam
    // over the text.
    if (!(viewWord_ & kViewDragging))
        return;
    // Outside the text the drag scrolls by the timer, faster the further out.
    const int32_t right = std::max(leftMargin_, viewWidth_ - rightMargin_);
    const int32_t top = topMargin_;
    // This is the first pixel below the last full row. With a margin of 20 and 10 full rows of 16
    // it is 180, so y 180 already counts as 1 pixel outside.
    const int32_t bottom = topMargin_ + rowHeight_ * std::max(1, IsMultiLine() ? fullRows_ : 1);
    // One vertical and one horizontal direction can be set together, for a corner. A one-line
    // field scrolls sideways only, and the left margin itself does not scroll, as the left test
    // starts below 0.
    uint16_t directions = 0;
    int32_t outside = 0;
    if (IsMultiLine() && event.y < top) {
        directions |= kModeDragAbove;
        outside = std::max(outside, top - event.y);
    } else if (IsMultiLine() && event.y >= bottom) {
        directions |= kModeDragBelow;
        outside = std::max(outside, event.y - bottom + 1);
    }
    if (event.x < 0) {
        directions |= kModeDragLeft;
        outside = std::max(outside, -event.x);
    } else if (event.x >= right) {
        directions |= kModeDragRight;
        outside = std::max(outside, event.x - right + 1);
    }
    SetModeBit(kModeDragMask, false);
    SetModeBit(directions, true);
    if (directions) {
        // The larger of the two distances decides: 29 pixels outside gives 210 ms between steps,
        // 30 gives 70.
        dragTimer_.Set(this, kDragTimerId, outside < kScrollFar ? 3 * kDragInterval : kDragInterval);
        dragTimer_.Start();
    } else {
        dragTimer_.Stop();
    }
    // y is held within the full rows, so a move takes the caret no further than the edge and the
    // scrolling beyond it is left to the timer.
    const int32_t y = std::max(top, std::min(event.y, bottom - 1));
    Refresh(DragTo(std::max(0, event.x), y), false);
}

bool YSEdit::EndDrag(bool notify)
{
    dragTimer_.Stop();
    SetModeBit(kModeDragMask, false);
    if (!(viewWord_ & kViewDragging))
        return true;
    // The bit is cleared before the owner is told and before OnButtonUp releases the capture. The
    // capture change that follows finds no drag and does not report the selection a second time.
    SetViewBit(kViewDragging, false);
    if (notify && HasSelection())
        return NotifyOwner(kNotifySelection);
    return true;
}

void YSEdit::OnButtonUp(YMouseEvent event)
{
    (void)event;
    // Must be read before EndDrag clears the bit. The capture is released only when a drag was on
    // and the owner's answer allows going on.
    const bool dragging = (viewWord_ & kViewDragging) != 0;
    if (EndDrag(dragging) && dragging)
        ReleaseCapture();
}

void YSEdit::OnCaptureChanged()
{
    // Without the button-up that a lost capture swallows, the auto-scroll would run on.
    EndDrag(true);
}

void YSEdit::OnTimer(uint16_t id)
{
    if (id != kDragTimerId) {
        YFrame::OnTimer(id);
        return;
    }
    // A tick that arrives after the drag has ended stops the timer and moves nothing.
    if (!(viewWord_ & kViewDragging)) {
        dragTimer_.Stop();
        return;
    }
    uint32_t mask = 0;
    // Each tick moves one row or column from where the caret is, using the directions stored by
    // the last mouse move, so scrolling goes on while the mouse stands still.
    int32_t doc = GetDocRow();
    int32_t column = caretColumn_;
    if (modeWord_ & kModeDragAbove)
        doc = std::max(1, doc - 1);
    else if (modeWord_ & kModeDragBelow)
        doc = std::min(std::max(1, lines_.GetRowCount()), doc + 1);
    if (modeWord_ & kModeDragLeft)
        column = std::max(1, column - 1);
    else if (modeWord_ & kModeDragRight)
        column = column + 1;
    mask |= MoveCaretTo(column, doc);
    if (GetSelectionMode() == kSelLines)
        mask |= kRefreshAll;
    Refresh(mask | kRefreshSelection, true);
}

void YSEdit::OnDoubleClick(YMouseEvent event)
{
    if (readOnly_ || (stateWord_ & kStateClickOnly) || event.EventButton() != YMouseEvent::kEventLeft)
        return;
    if (IsConsole() && !(viewWord_ & kViewInput))
        return;
    Refresh(DoOperation(25, false), true);
}

void YSEdit::OnMouseWheel(YMouseEvent event)
{
    if (!IsMultiLine() || event.wheel == 0)
        return;
    SaveCaretForReturn();
    const int32_t count = std::max(1, lines_.GetRowCount());
    // The last full view ends with the last row: 100 rows with 20 full ones give a top of 81. A
    // text shorter than the view gives 1.
    const int32_t lastTop = std::max(1, count - fullRows_ + 1);
    // One event moves the view by one row whatever the size of its wheel value; only the sign
    // counts, negative going towards the end.
    const int32_t top = event.wheel < 0 ? std::min(lastTop, topRow_ + 1) : std::max(1, topRow_ - 1);
    if (top == topRow_)
        return;
    // The caret keeps its place in the window: its row follows the view.
    const int32_t caretColumn = caretColumn_;
    const uint32_t mask =
        kRefreshAll | kRefreshScrolled | (top > topRow_ ? kRefreshScrollUp : kRefreshScrollDown);
    topRow_ = top;
    // With the top moved from 10 to 11 and the caret in view row 5, the document row goes from 14
    // to 15. If the text ends sooner, the last row is taken and the view row is worked out again
    // from it.
    const int32_t doc = std::min(count, topRow_ + caretRow_ - 1);
    caretRow_ = doc - topRow_ + 1;
    lines_.SetCurrent(doc);
    // Rows differ in their text, so the column is found anew from the kept pixel position instead
    // of reusing the old number.
    caretColumn_ = ColumnFromX(doc, stickyX_);
    (void)caretColumn;
    ClampCaret();
    if (kindWord_ & kKindWordWrap)
        WrapView(false, false);
    Refresh(mask | UpdateSelectionEnd(), false);
}

// ---- Focus and the input method ----

void YSEdit::OnSetFocus()
{
    if (stateWord_ & kStateClickOnly) {
        Redraw();
        NotifyOwner(kNotifyFocus);
        return;
    }
    uint32_t mask = kRefreshCaret;
    if (GetEditKind() == kKindField && (kindWord_ & kKindSelectAtFocus))
        mask |= DoOperation(11, false) | kRefreshAll;
    // When Refresh returns false nothing more is done, not even the focus report.
    if (!Refresh(mask, false))
        return;
    NotifyOwner(kNotifyFocus);
}

void YSEdit::OnKillFocus()
{
    // A drag ends with the focus: without it no button-up need ever come.
    if (viewWord_ & kViewDragging) {
        // Ending the drag first clears its bit, so the capture change caused by the release does
        // not report the selection.
        EndDrag(false);
        ReleaseCapture();
    }
    if (stateWord_ & kStateClickOnly) {
        Redraw();
        NotifyOwner(kNotifyFocusLost);
        return;
    }
    // A one-line field drops its selection and goes back to column 1 when it is left. Reports held
    // back are sent now, and a false answer ends the handling.
    if (!IsMultiLine()) {
        uint32_t mask = ClearSelection();
        mask |= MoveCaretTo(1, GetDocRow());
        RepaintForMask(mask | kRefreshRow);
        if (!SendHeldReports())
            return;
    }
    caret_.Hide();
    // The change is reported before the loss of focus, so the owner hears of the new text first;
    // if it answers false, the second report is left out.
    if (IsModified() && !NotifyOwner(kNotifyChanged))
        return;
    NotifyOwner(kNotifyFocusLost);
}

void YSEdit::OnImeNotify(int32_t code)
{
    switch (code) {
    case kImeStart: {
        caret_.Hide();
        // While this bit is set, RunContextMenu does not bring the caret back; the end of the
        // composition clears it and shows the caret if focus and position allow.
        SetStateBit(kStateComposing, true);
        // Every keyboard's selector lies below 32: the composition takes the face of tag 32.
        YwSetImeFont(this, fontSize_, YwGetFontFace(faceKind_, kYwTagBasic));
        PlaceCaret();
        break;
    }
    case kImeEnd:
        SetStateBit(kStateComposing, false);
        PlaceCaret();
        if (HasFocus() && (stateWord_ & kStateCaretAllowed) && (viewWord_ & kViewCaretInside))
            caret_.Show(true);
        break;
    case kImeCursorPos:
    case kImeNoMoveCaret:
        PlaceCaret();
        break;
    default:
        break;
    }
}

// ---- The right-click menu ----

void YSEdit::RunContextMenu(int32_t x, int32_t y)
{
    if (menuSpec_.Length() == 0 || !hwnd_)
        return;
    caret_.Hide();
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GetMargins(&left, &top, &right, &bottom);
    // Mouse positions are counted from inside the margins, so these are added back to get client
    // coordinates before converting to the screen.
    POINT at{x + left, y + top};
    ::ClientToScreen(hwnd_, &at);
    YContextMenu menu;
    if (menu.Open(menuSpec_, this, at.x, at.y, 1)) {
        // The items are enabled or greyed on each opening, between Open and Track, so they match
        // the selection and text of that moment.
        for (uint16_t command : {kCmdCut, kCmdCopy, kCmdPaste, kCmdDelete})
            menu.GetMenu()->EnableItem(command, IsMenuCommandEnabled(command));
        const int32_t chosen = menu.Track();
        if (chosen > 0) {
            pending_ = 0;
            YWinAlive alive(this);  // the command's reports may end the dialog
            RunMenuCommand(static_cast<uint16_t>(chosen));
            // Once the window is gone its members must not be touched, so even the caret is left
            // alone.
            if (alive.Gone())
                return;
        }
    }
    if (HasFocus() && (stateWord_ & kStateCaretAllowed) && (viewWord_ & kViewCaretInside) &&
        !(stateWord_ & kStateComposing))
        caret_.Show(true);
}
