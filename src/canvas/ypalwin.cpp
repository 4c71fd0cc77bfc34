/*
 * Keeps a grid of cells in step across the image, its state plane and a table of texts, and uses
 * the three together for hovering, picking and painting. InitGrid makes the image and drops the
 * old texts; SetCellTexts sizes its table from that image, so it has to come afterwards. Hovering,
 * the pick test and painting turn a column and row into a cell number with CellIndexAt and fetch
 * the text through GetCellText. The state plane decides the frame a cell gets and, with the "0"
 * text rule, whether it can be picked.
 */
#include "canvas/ypalwin.h"

#include <algorithm>
#include <new>

#include "base/ychar.h"
#include "base/ystriter.h"
#include "base/yutil.h"
#include "gdi/yclipregion.h"
#include "gdi/ydc.h"
#include "gdi/ygdiobj.h"
#include "win/ycursorlib.h"

namespace {

constexpr COLORREF kPaletteWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPaletteGrey = RGB(0xC0, 0xC0, 0xC0);

// A text's line breaks come in either of the string's two forms: the plain control byte, or
// the control tag's mark ('*' LF, '-' CR, '@' CR LF as one character).
bool IsLineFeed(const YChar& ch)
{
    return (ch.tag == kYwTagBasic && ch.code == '\n') || (ch.tag == kYwTagControl && ch.code == '*');
}
bool IsCarriageReturn(const YChar& ch)
{
    return (ch.tag == kYwTagBasic && ch.code == '\r') || (ch.tag == kYwTagControl && ch.code == '-');
}
bool IsLineBreakPair(const YChar& ch) { return ch.tag == kYwTagControl && ch.code == '@'; }

}  // namespace

YPalWin::YPalWin() = default;

YPalWin::~YPalWin() = default;

bool YPalWin::InitGrid(int32_t columns, int32_t rows)
{
    // One bad side replaces both: a call with 5 columns and 0 rows gives 10 by 11, not 5 by 11.
    if (columns <= 0 || rows <= 0) {
        columns = kDefaultColumns;
        rows = kDefaultRows;
    }
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit.
    const bool fits = static_cast<int64_t>(columns) * rows <= kMaxCells;
    // Texts are stored by cell number, which depends on the row count, so those of the old grid
    // can't be carried over.
    cellTexts_.clear();
    hoveredCell_ = 0;
    // A grid over the limit and a failed creation end the same way, with an image of 0 by 0.
    if (!fits || !CreateEditableImage(columns, rows, 24))
        CreateImage(0, 0, 24);
    SetFrameFlags(static_cast<uint16_t>(GetFrameFlags() | kRepaintWhileDragging));
    // A grid is picked from, never edited: no Delete or clipboard keys.
    SetViewFlag(static_cast<uint16_t>(kViewEditKeys | 0x0004), false);
    SetFrameStyle(2);
    SetRulerLabelStep(1);
    FillImage(kPaletteWhite, 0, 0);
    ShowGrid(true);
    SetViewFlag(kViewNotifyMouse, true);
    SetMode(kModePick, 0);
    // Nothing reads the answer as a failure; the grid's callers look at the image instead.
    return false;
}

// SetCellSize only stores the sizes; the canvas takes them up when this is called.
bool YPalWin::ApplyCellSize()
{
    SetZoomXY(cellWidth_, cellHeight_);
    return true;
}

// With 11 rows, column 2 and row 3 give 2 x 11 + 3 + 1 = 26. The bounds are tested first because
// row 11 of column 0 would otherwise give 12, the number of the first cell in column 1.
int32_t YPalWin::CellIndexAt(int32_t column, int32_t row)
{
    YSize size;
    GetImageSize(size);
    if (column < 0 || row < 0 || column >= size.x || row >= size.y)
        return 0;
    return column * size.y + row + 1;
}

bool YPalWin::GetCellText(int32_t index, YStr& text)
{
    text.Clear();
    // The index is tested against the table, not the image: after InitGrid the table is empty
    // until SetCellTexts fills it.
    if (index >= 1 && static_cast<size_t>(index) <= cellTexts_.size())
        text.PutStr(cellTexts_[static_cast<size_t>(index) - 1], false);
    return true;
}

COLORREF YPalWin::GetSelectedPixel()
{
    // The selection's corners may come in either order, so the smaller coordinate of each pair is
    // taken.
    const YRect& s = GetSelection();
    return GetPixel(std::min(s.left, s.right), std::min(s.top, s.bottom));
}

bool YPalWin::GetSelectedCellText(YStr& text)
{
    const YRect& s = GetSelection();
    return GetCellText(CellIndexAt(std::min(s.left, s.right), std::min(s.top, s.bottom)), text);
}

void YPalWin::SetCellTexts(const YStr& text)
{
    // An empty text clears the flag, which stops both the drawing of texts and the status line's
    // updates on hover.
    gridFlags_ = static_cast<uint16_t>(text.CharCount() > 0 ? gridFlags_ | kGridHasTexts : gridFlags_ & ~kGridHasTexts);
    YSize size;
    GetImageSize(size);
    const int64_t cells = std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(size.x) * size.y, kMaxCells));
    cellTexts_.clear();
    cellTexts_.resize(static_cast<size_t>(cells));
    hoveredCell_ = 0;
    if (cells == 0)
        return;

    int64_t line = 0;
    YStr cellText;
    YStr marker;
    bool inMarker = false;
    bool pendingCr = false;
    // The first bar switches to the marker and is dropped; further bars belong to the marker.
    // "a|b|!" gives the text "a" and the marker "b|!", which greys nothing.
    auto put = [&](const YChar& ch) {
        if (!inMarker && ch.tag == kYwTagBasic && ch.code == '|')
            inMarker = true;
        else
            (inMarker ? marker : cellText).AppendChar(ch.code, ch.tag);
    };
    auto endLine = [&]() {
        if (line < cells) {
            const size_t i = static_cast<size_t>(line);
            cellTexts_[i] = std::move(cellText);
            // Only the exact marker "!" writes a state. Other lines leave the cell's state as it
            // was.
            if (YwStrEqualsCStr(marker, "!"))
                SetPlanePixel(static_cast<int32_t>(line / size.y), static_cast<int32_t>(line % size.y), kCellGreyed);
        }
        ++line;
        cellText.Clear();
        marker.Clear();
        inMarker = false;
    };
    YStrIter it(text);
    // Lines beyond the last cell are ignored.
    for (bool more = it.ToFirst(); more && line < cells; more = it.Next()) {
        const YChar ch = it.GetChar();
        if (IsLineFeed(ch) || IsLineBreakPair(ch)) {
            // A CR right before the LF belongs to the line break, not to the text.
            pendingCr = false;
            endLine();
            continue;
        }
        // A held CR turns out to be text once something other than a line break follows. Of two
        // CRs before an LF, the first is kept and the second dropped. Either form is stored as the
        // plain byte.
        if (pendingCr) {
            put(YChar('\r', kYwTagBasic));
            pendingCr = false;
        }
        if (IsCarriageReturn(ch))
            pendingCr = true;
        else
            put(ch);
    }
    // The last line may lack a line break. A CR still held has no LF after it, so it counts as
    // text.
    if (line < cells) {
        if (pendingCr)
            put(YChar('\r', kYwTagBasic));
        if (cellText.CharCount() > 0 || marker.CharCount() > 0 || inMarker)
            endLine();
    }
}

bool YPalWin::IsZeroText(const YStr& text) const { return YwStrEqualsCStr(text, "0"); }

// ---- Canvas slots ----

void YPalWin::UpdateStatus(YStr& text) { text.PutStr(statusText_, false); }

void YPalWin::ToolHover(int32_t mode, const YMouseEvent& event)
{
    YImgView::ToolHover(mode, event);
    const bool over = GetPictureRect(false).Contains(YPoint(event.x, event.y));
    YwSetHandCursor(over ? kYwHandPoint : 0);
    if (!(gridFlags_ & kGridHasTexts))
        return;
    const YPoint p = PointToImage(event.x, event.y, false, false, false);
    const int32_t index = over ? CellIndexAt(p.x, p.y) : 0;
    // The status text is rebuilt only when the pointer reaches a different cell.
    if (index == hoveredCell_)
        return;
    statusText_.AssignFormatter(YwFmtPoint(YPoint(p.x + 1, p.y + 1)));
    hoveredCell_ = index;
    YStr cell;
    GetCellText(index, cell);
    statusText_.AppendChar(' ', kYwTagBasic);
    statusText_.PutStr(cell, true);
}

// Marked and greyed cells stay pickable. So does a cell with no text, since empty is not "0".
bool YPalWin::CanSelectAt(int32_t x, int32_t y)
{
    if (GetPlanePixel(x, y) == kCellRefused)
        return false;
    if (gridFlags_ & kGridZeroIsEmpty) {
        YStr text;
        GetCellText(CellIndexAt(x, y), text);
        if (IsZeroText(text))
            return false;
    }
    return true;
}

void YPalWin::DrawContent(YDC* dc, const YRect& dst, const YRect& src)
{
    YSize size;
    GetImageSize(size);
    if (!dc || size.x < 1 || size.y < 1)
        return;
    YBrush whiteBrush(kPaletteWhite);
    YPen whitePen(kPaletteWhite, 1), redPen(kRed, 1), bluePen(kBlue, 1), greyPen(kPaletteGrey, 1);
    // A cell at the edge of the repainted part would otherwise draw over its neighbours
    // outside it, and over the rulers.
    YClipRegion clip(dc);
    clip.Set(dst.left, dst.top, dst.right, dst.bottom);
    dc->SelectObject(&whitePen);
    const bool texts = (gridFlags_ & kGridHasTexts) != 0;
    if (texts) {
        // The height is compared here, so a SetFontHeight call takes effect at the next paint with
        // texts.
        if (!font_ || madeFontHeight_ != fontHeight_) {
            font_.reset(new (std::nothrow) YFont(YStr("Arial"), fontHeight_, ANSI_CHARSET));
            madeFontHeight_ = fontHeight_;
        }
        if (font_)
            dc->SelectObject(font_.get());
    }
    const COLORREF oldText = dc->SetTextColor(IsEnabled() ? 0 : kPaletteGrey);
    const int32_t inset = fillInset_;
    YStr text;
    const int32_t lastColumn = std::min(src.right, size.x - 1);
    const int32_t lastRow = std::min(src.bottom, size.y - 1);
    // Each cell is placed where the canvas puts its pixel: a partial repaint draws the
    // frames and texts on the cells it repaints.
    for (int32_t c = std::max(src.left, 0); c <= lastColumn; ++c) {
        // The width is the distance to the next cell's start. At x = 0 with width 13 and inset 5,
        // the white fill starts at 7 and leaves the cell's colour showing from 3 to 6.
        const int32_t x = BufferX(c);
        const int32_t w = BufferX(c + 1) - x;
        for (int32_t r = std::max(src.top, 0); r <= lastRow; ++r) {
            const int32_t top = BufferY(r);
            const int32_t h = BufferY(r + 1) - top;
            const int32_t t = top + 1;
            // The previous cell's state may have left a coloured pen selected.
            dc->SelectObject(&whitePen);
            dc->DrawRectOutline(x + 1, t, x + w - 1, t + h - 2);
            dc->DrawRectOutline(x + 2, t + 1, x + w - 2, t + h - 3);
            dc->FillRect(YRect(x + 2 + inset, t + 1, x + w - 2, t + h - 3), whiteBrush);
            if (texts) {
                GetCellText(CellIndexAt(c, r), text);
                if (!((gridFlags_ & kGridZeroIsEmpty) && IsZeroText(text)))
                    dc->TextOutStr(x + inset + 5, t + h - 4, text);
            }
            // The state comes last so that its frame and cross lie over the white frame and the
            // text.
            const uint32_t state = GetPlanePixel(c, r);
            if (state == kCellRefused || state == kCellGreyed) {
                dc->SelectObject(state == kCellRefused ? &redPen : &greyPen);
                dc->DrawRectOutline(x + 1, t, x + w - 1, t + h - 2);
                dc->DrawLine(x + 1, t, x + w - 1, t + h - 2);
                dc->DrawLine(x + 1, t + h - 2, x + w - 1, t);
            } else if (state == kCellMarked) {
                dc->SelectObject(&bluePen);
                dc->DrawRectOutline(x + 1, t, x + w - 1, t + h - 2);
            }
        }
    }
    dc->SetTextColor(oldText);
    // The pens die with this call and the font may be replaced at a later paint; GDI can't
    // properly delete an object still selected in a DC.
    dc->RestoreObject(kYwGdiPen);
    if (texts && font_)
        dc->RestoreObject(kYwGdiFont);
}
