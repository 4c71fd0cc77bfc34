/*
 * Draws a group frame whose top line is broken by the caption, and links the controls inside it to
 * the owner. Paint places the caption first, because its measured width decides where the top line
 * resumes. Arrow keys move the focus within the group, and OnCommand hands reports upward.
 */
#include "widgets/ystaticframe.h"

#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"
#include "widgets/ybutton.h"

namespace {

constexpr COLORREF kFrameLine = 0x808080;
constexpr int32_t kCaptionLeft = 7;  // where the caption starts; the top line runs 7 below the top

}  // namespace

YStaticFrame::YStaticFrame()
{
    frameColour_ = SchemeColor(21);
    EnableChildData();
    keyFlags_ = static_cast<uint16_t>((keyFlags_ | kKeyFocusTabStop) & ~kKeyTabOrder);
    SetClientCursor(YwLoadArrowCursor());
}

void YStaticFrame::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    const YRect& r = inner;
    YwDrawHatchedPanelXY(dc, r.left, r.top, r.right, r.bottom, layout_.top, 0);
    const int32_t lineY = r.top + kCaptionLeft;
    // Without a caption this stays at column 6 of the frame, so the second piece starts at 7 and
    // the top line has no gap.
    int32_t gapEnd = r.left + kCaptionLeft - 1;  // the top line resumes after this column
    if (text_.caption.CharCount() > 0) {
        YStr label;
        YButton::BuildLabel(text_.caption, label);
        YTextStyle style(dc);
        style.SetHeight(captionSize_ - 3);
        const YStrRange range(label);
        YwMeasureRichText(*dc, range, style);
        dc->SetTextColor(SchemeColor(50));
        dc->SetBkColor(SchemeColor(22));
        // The caption paints its own background over the panel; the mode is put back to
        // transparent after the text.
        dc->SetBkMode(OPAQUE);
        // The baseline is set so that the text is centred on the line: with lineY 7, ascent 10 and
        // descent 3 it is 7 - 6 + 10 = 11, and the text reaches from row 1 to 14.
        const int32_t x = r.left + kCaptionLeft;
        // The caption sits across the top line.
        const int32_t baseline = lineY - (style.extent.ascent + style.extent.descent) / 2 + style.extent.ascent;
        YwDrawRichText(*dc, x, baseline, range, style, true);
        dc->SetBkMode(TRANSPARENT);
        gapEnd = x + style.extent.width + 7;
    }
    YPen pen(kFrameLine, 1);
    dc->Select(pen);
    dc->DrawHLine(r.left, lineY, r.left + kCaptionLeft - 1);
    // A caption that reaches the right edge leaves nothing to draw here.
    if (gapEnd + 1 <= r.right)
        dc->DrawHLine(gapEnd + 1, lineY, r.right);
    dc->DrawVLine(r.left, lineY, r.bottom);
    dc->DrawVLine(r.right, lineY, r.bottom);
    dc->DrawHLine(r.left, r.bottom, r.right);
}

void YStaticFrame::OnKeyDown(YKeyEvent event, bool* handled)
{
    // Right and Down go on to the next control of the group, Left and Up back.
    switch (event.key) {
    case VK_RIGHT:
    case VK_DOWN:
        FocusNextInTabOrder(0);
        *handled = true;
        break;
    case VK_LEFT:
    case VK_UP:
        FocusNextInTabOrder(1);
        *handled = true;
        break;
    default:
        break;
    }
}

void YStaticFrame::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    // The base class handles the report first; the owner then gets the same id and code, without
    // extra.
    YWidget::OnCommand(id, code, extra);
    SendCommandToOwner(id, code);
}
