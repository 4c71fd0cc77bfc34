// The editor on screen: painting, mouse, focus, IME and the word wrap. These are the plain
// forms the editor's core works with: the rows drawn as text, the caret shown with the
// focus, a left click placing the caret, and rows left as they are (no wrap).
#include "widgets/ysedit.h"

#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"

void YSEdit::Redraw() { Invalidate(false); }

void YSEdit::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    PaintRows(dc, inner, 0, 0);
}

void YSEdit::OnPaintFrame(YDC* dc, const YRect& client) { YFrame::OnPaintFrame(dc, client); }

void YSEdit::PaintRows(YDC* dc, const YRect& area, int32_t firstRow, int32_t lastRow)
{
    (void)firstRow;
    (void)lastRow;
    YBrush background(SchemeColor(83));
    dc->FillRect(area, background);
    for (int32_t i = 0; i < visibleRows_ + 1; ++i) {
        const YSEditLineData* row = lines_.GetRow(topRow_ + i);
        if (!row)
            break;
        const int32_t y = topMargin_ + rowHeight_ * i + rowGap_;
        const YRect runRect(area.left, y, area.right, y + rowHeight_ - 1);
        DrawLine(dc, leftMargin_ + hOffset_, y, YStrRange(*row), SchemeColor(84), runRect, background);
    }
}

void YSEdit::DrawTextRun(YDC* dc, const YRect& rect, const YBrush& brush) { dc->FillRect(rect, brush); }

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

void YSEdit::RepaintForMask(uint32_t mask)
{
    if (mask & ~kRefreshCaret)
        Redraw();
}

void YSEdit::OnButtonDown(YMouseEvent event)
{
    if (tabStop_ || IsMultiLine())
        SetFocus();
    if (stateWord_ & kStateClickOnly) {
        NotifyOwner(kNotifyClicked);
        return;
    }
    if (readOnly_ || event.EventButton() != YMouseEvent::kEventLeft)
        return;
    int32_t column = 1, row = 1;
    PointToPos(event.x, event.y, &column, &row);
    pending_ = 0;
    uint32_t mask = ClearSelection();
    mask |= MoveCaretTo(column, row);
    Refresh(mask, true);
}

void YSEdit::OnDoubleClick(YMouseEvent event) { (void)event; }

void YSEdit::OnMouseMove(YMouseEvent event) { (void)event; }

void YSEdit::OnMouseWheel(YMouseEvent event) { (void)event; }

void YSEdit::OnButtonUp(YMouseEvent event) { (void)event; }

void YSEdit::OnImeNotify(int32_t code)
{
    if (code == kImeStart) {
        caret_.Hide();
        SetStateBit(kStateComposing, true);
    } else if (code == kImeEnd) {
        SetStateBit(kStateComposing, false);
        PlaceCaret();
    }
}

void YSEdit::OnSetFocus()
{
    PlaceCaret();
    NotifyOwner(kNotifyFocus);
}

void YSEdit::OnKillFocus()
{
    caret_.Hide();
    NotifyOwner(kNotifyFocusLost);
}

void YSEdit::OnTimer(uint16_t id) { (void)id; }

int32_t YSEdit::WrapRow(int32_t row)
{
    (void)row;
    return 0;
}

void YSEdit::WrapView(bool fromBottom, bool restoreCaret)
{
    (void)fromBottom;
    (void)restoreCaret;
}
