/*
 * Turns mouse and keyboard input into presses and clicks, and draws the button family from the
 * same state. The mouse and Space handlers meet in OnPress and OnRelease, which update text_,
 * redraw at once and then report through Notify. Paint and Redraw both end in the virtual Draw, so
 * a derived control changes its look there and can still share DrawLabel. A report runs the
 * owner's code, which may delete the button, so members are read after one only when its result or
 * a YWinAlive shows that the button survived.
 */
#include "widgets/ybutton.h"

#include "base/ychar.h"
#include "base/ystriter.h"
#include "base/ystrops.h"
#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"
#include "win/ycursorlib.h"
#include "win/ypopuphelp.h"

namespace {

constexpr COLORREF kDisabledText = 0x808080;
constexpr COLORREF kLightGrey = 0xC0C0C0;

// Appends a run of style codes.
void AppendCodes(YStr& out, const char* codes)
{
    YTextSpan span;
    span.Set(kYwTagStyle, kYwTagStyle, codes, YwStrLen(codes), 0);
    out.AppendSpan(span);
}

// The field is a single value that combines pressed and checked, so each of these questions has to
// test two of its values.
bool FieldPressed(uint16_t field)
{
    return field == YWidgetText::kFieldPressed || field == YWidgetText::kFieldPressedChecked;
}

bool FieldChecked(uint16_t field)
{
    return field == YWidgetText::kFieldChecked || field == YWidgetText::kFieldPressedChecked;
}

// The top of a check box or radio mark: on the anchor line for controls made at a point,
// centred in the rectangle otherwise.
int32_t MarkTop(const YWidget* widget, const YRect& rect, int32_t size)
{
    // With top 100, an extent of 15 and size 12 the mark starts at 104, and its twelve rows end at
    // 115, the anchor line.
    if (widget->GetExtentAbove() != 0)
        return rect.top + widget->GetExtentAbove() - size + 1;
    return (rect.bottom - size) / 2 + rect.top;
}

}  // namespace

// ---- YButton ----

YButton::YButton()
{
    textColour_ = SchemeColor(50);
    text_.alignment = YWidgetText::kAlignCentre;
    // A fast second click is another click.
    mouseFlags_ = static_cast<uint16_t>(mouseFlags_ & ~kMouseDoubleClicks);
    SetClientCursor(YwGetHandCursor(kYwHandPoint));
}

bool YButton::CreateAt(YWin0* parent, uint32_t id, YPoint point, int32_t width, const YStr& caption,
                       uint32_t alignment)
{
    SetCaption(caption);
    text_.alignment = alignment;
    // Both edges belong to the rectangle: a width of 80 at x 200 covers 200 to 279, or 120 to 199
    // when aligned right.
    const int32_t left = (alignment & YWidgetText::kAlignRight) ? point.x - width : point.x;
    return Create(parent, id, YRect(left, point.y - extentAbove_, left + width - 1, point.y + extentBelow_));
}

bool YButton::CreateInRect(YWin0* parent, uint32_t id, const YRect& rect)
{
    // A zero extent above is what MarkTop, DrawLabel and DrawText take as the sign to centre in
    // the rectangle instead of using an anchor line.
    SetExtents(0, 0);
    return Create(parent, id, rect);
}

void YButton::OnPress(int32_t x, int32_t y)
{
    text_.SetPressed(true);
    // Only the look changes here. The checked flag stays as it is until OnRelease, so a press that
    // is abandoned has nothing to undo.
    text_.SetField(text_.IsChecked() ? YWidgetText::kFieldPressedChecked : YWidgetText::kFieldPressed);
    const YPoint p(x, y);
    Redraw(&p);
}

void YButton::OnRelease(int32_t x, int32_t y, bool inside, bool notify)
{
    if (!text_.IsPressed()) {
        // The press was left behind (the pointer went off the button): the mark shows the
        // checked state as it stands, whatever the press had made of the field.
        text_.SetField(text_.IsChecked() ? YWidgetText::kFieldChecked : YWidgetText::kFieldNormal);
        Redraw(nullptr);
        return;
    }
    text_.SetPressed(false);
    // The toggle comes before the report, so the owner's handler for code 1 already reads the new
    // checked state.
    if (inside && (style_ & kClickToggles))
        text_.SetChecked(!text_.IsChecked());
    text_.SetField(text_.IsChecked() ? YWidgetText::kFieldChecked : YWidgetText::kFieldNormal);
    const YPoint p(x, y);
    Redraw(&p);
    if (!notify)
        return;
    // The owner may end the dialog the button stands in on its click (or run a loop in
    // which the dialog ends): after each report a button gone is left alone.
    if (Notify(1) && text_.IsChecked() && (text_.state & YWidgetText::kNotifyChecked))
        Notify(111);
}

bool YButton::Notify(uint16_t code)
{
    if (code == 111 && group_) {
        // The group reports the change to its own owner first.
        YWinAlive alive(this);
        // SelectButton can run owner code that deletes this button. The watcher is therefore set
        // up beforehand, and id_ is read afterwards only if the button is still there.
        group_->SelectButton(this);
        if (alive.Gone())
            return false;
    }
    return SendCommandToOwner(static_cast<uint16_t>(id_), code);
}

void YButton::Redraw(const YPoint* point)
{
    if (!hwnd_)
        return;
    // Drawing goes straight to the window instead of waiting for a paint message, so the new look
    // is visible before a report starts a long handler or a loop.
    YClientDC dc(YwDCWindow(this));
    Draw(&dc, GetInnerRect(), point);
}

void YButton::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    Draw(dc, inner, nullptr);
}

void YButton::Draw(YDC* dc, const YRect& rect, const YPoint* point)
{
    (void)point;
    YRect r = rect;
    // The frame takes three pixels on each side, two dark outlines around a white one, and the
    // face shrinks to fit inside: edges 0 and 80 become 3 and 77.
    if (((style_ & kDefaultFrameFocused) && HasFocus()) || (style_ & kDefaultFrameAlways)) {
        YPen dark(0x404040, 1);
        YPen white(RGB(255, 255, 255), 1);
        dc->Select(dark).DrawRectOutline(r.left, r.top, r.right, r.bottom);
        dc->DrawRectOutline(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        dc->Select(white).DrawRectOutline(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
        r.Set(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3);
    }
    DrawFace(dc, r);
    const int32_t d = text_.IsPressed() ? 1 : 0;
    DrawLabel(dc, r, d, d);
}

void YButton::BuildLabel(const YStr& caption, YStr& out)
{
    out.Clear();
    // Positions count from 1. In "Save &As" the '&' is found at 6, so "Save " is copied, 'A' at 7
    // goes between the style codes and the rest starts at 8. In "&&" the second '&' is the
    // underlined character.
    const int32_t amp = YwStrFindChar(caption, YChar('&', kYwTagBasic), 1, false);
    if (amp < 1) {
        out = caption;
        return;
    }
    out.AppendFromRange(YwStrLeft(caption, amp - 1));
    // A trailing '&' underlines nothing: it is only dropped.
    if (amp < caption.CharCount()) {
        AppendCodes(out, "u+");
        out.AppendFromRange(YwStrMid(caption, amp + 1, 1));
        AppendCodes(out, "u-");
        out.AppendFromRange(YwStrFrom(caption, amp + 2));
    }
}

void YButton::DrawLabel(YDC* dc, const YRect& rect, int32_t dx, int32_t dy)
{
    // The caption decides whether there is a label at all: when it is empty, a disabled button
    // draws nothing even if it has a third text to show in its place.
    if (!(style_ & kDrawCaption) || text_.caption.CharCount() == 0)
        return;
    const bool enabled = IsEnabled();
    const YStr& source = !enabled && text_.thirdText.CharCount() > 0 ? text_.thirdText : text_.caption;
    if (extentAbove_ == 0)
        dy -= 2;
    YStr label;
    if (enabled && (style_ & kBoldCaption))
        AppendCodes(label, "b+");
    YStr body;
    BuildLabel(source, body);
    label.PutStr(body, true);
    YTextStyle style(dc);
    DrawText(dc, rect, label, style, text_.alignment, dx, dy);
    // This must follow DrawText, which leaves the bounds of the drawn text in style; the focus
    // rectangle is placed around those and not around the button.
    if (HasFocus()) {
        const YRect& b = style.extent.bounds;
        dc->DrawFocusRect(YRect(b.left - 2, b.top - 1, b.right + 3, b.bottom + 1), textColour_);
    }
}

void YButton::DrawText(YDC* dc, const YRect& rect, const YStr& text, YTextStyle& style, uint32_t alignment,
                       int32_t dx, int32_t dy)
{
    const YRect r(rect.left + 3, rect.top, rect.right - 3, rect.bottom);
    dc->SetTextColor(IsEnabled() ? textColour_ : kDisabledText);
    const YStrRange range(text);
    if (extentAbove_ != 0) {
        YwMeasureRichText(*dc, range, style);
        const int32_t width = style.extent.width;
        // A text wider than the rectangle gives a negative offset and starts left of it: width 94
        // and text 120 give -13. If both alignment bits are set, right wins.
        int32_t x = r.left + (r.GetWidth() - width) / 2;
        if (alignment & YWidgetText::kAlignRight)
            x = r.right - width - 1;
        else if (alignment & YWidgetText::kAlignLeft)
            x = r.left;
        // The text stands on the anchor line of CreateAt.
        YwDrawRichText(*dc, x + dx, r.top + extentAbove_ + dy, range, style, true);
        return;
    }
    YTextBox box;
    box.rect = r;
    box.text = range;
    box.style = &style;
    box.flags = (alignment & YWidgetText::kAlignRight) ? kYwBoxRight
                : (alignment & YWidgetText::kAlignLeft) ? kYwBoxLeft
                                                        : kYwBoxCentre;
    box.dx = dx;
    box.dy = dy;
    YwDrawRichTextInBox(*dc, box);
}

void YButton::SetTextColor(COLORREF colour)
{
    textColour_ = colour;
    if (IsVisible())
        YWin1::Redraw();
}

void YButton::OnButtonDown(YMouseEvent event)
{
    if (event.EventButton() != YMouseEvent::kEventLeft)
        return;
    // False means the owner deleted the button while handling the report, so the method leaves
    // before touching a member.
    if (!SendCommandToOwner(static_cast<uint16_t>(id_), 11))
        return;
    YWinAlive alive(this);
    if (flags3_ & kTakesFocus) {
        SetFocus();  // the control losing the focus may report it, with the same effect
        if (alive.Gone())
            return;
    }
    // A locked radio button has by now reported 11 and may have taken the focus; it refuses only
    // the press.
    if (IsCapturing() || IsLockedInGroup())
        return;
    // With the capture held, moves and the release outside the button still arrive here, and the
    // other handlers use it as the sign that a press is under way.
    CaptureMouse();
    OnPress(event.x, event.y);
}

void YButton::OnMouseMove(YMouseEvent event)
{
    if ((event.buttons & YMouseEvent::kLeft) && IsCapturing()) {
        const bool inside = GetInnerRect().Contains(YPoint(event.x, event.y));
        // Only crossing the edge redraws. The pressed flag follows the pointer, while the field
        // keeps what OnPress stored until OnRelease sets it again.
        if (inside == text_.IsPressed())
            return;
        text_.SetPressed(inside);
        const YPoint p(event.x, event.y);
        Redraw(&p);
        return;
    }
    if (!(event.buttons & (YMouseEvent::kLeft | YMouseEvent::kRight)) && (text_.state & YWidgetText::kHelpOnHover))
        YwTrackPopupHelp(this, text_.helpText, kYwHelpBelowRight);
}

void YButton::OnButtonUp(YMouseEvent event)
{
    if (event.EventButton() != YMouseEvent::kEventLeft || !IsCapturing())
        return;
    // The capture is given up first because the click report may delete the button or run a loop.
    // Passing inside as true is enough: if the pointer has left, OnMouseMove has cleared the
    // pressed flag, and OnRelease neither toggles nor reports.
    ReleaseMouse();
    OnRelease(event.x, event.y, true, true);
}

void YButton::OnKeyDown(YKeyEvent event, bool* handled)
{
    // A held key repeats its key-down message; the flag lets only the first one press. A locked
    // radio button swallows the key without setting the flag, so its key-up does nothing.
    if (event.key == VK_SPACE && !(style_ & kSpaceHeld)) {
        if (!IsLockedInGroup()) {
            style_ |= kSpaceHeld;
            OnPress(1, 1);
        }
        *handled = true;
    } else if (event.key == VK_ESCAPE && (style_ & kSpaceHeld)) {
        // Escape takes the press back: with the flag gone the later Space key-up is no click, and
        // this release neither toggles nor reports.
        style_ &= static_cast<uint16_t>(~kSpaceHeld);
        OnRelease(1, 1, false, false);
        *handled = true;
    }
}

void YButton::OnKeyUp(YKeyEvent event, bool* handled)
{
    if (event.key == VK_SPACE && (style_ & kSpaceHeld)) {
        // Cleared before OnRelease, whose report may delete the button.
        style_ &= static_cast<uint16_t>(~kSpaceHeld);
        OnRelease(1, 1, true, true);
        *handled = true;
    }
}

void YButton::OnSetFocus()
{
    Redraw(nullptr);
    // If the focus left while Space was down, the key-up went elsewhere; without this the next
    // Space would be taken for a repeat.
    style_ &= static_cast<uint16_t>(~kSpaceHeld);
}

void YButton::OnKillFocus() { Redraw(nullptr); }

// ---- Check box and radio marks ----

void YwDrawCheckBoxMark(YDC* dc, YWidget* widget, const YRect& rect, int32_t x, int32_t size)
{
    const bool enabled = widget->IsEnabled();
    const uint16_t field = widget->Text().GetField();
    const int32_t top = MarkTop(widget, rect, size);
    x += rect.left;
    YBrush fill(enabled && FieldPressed(field) ? kLightGrey : RGB(255, 255, 255));
    dc->FillRect(YRect(x + 1, top + 1, x + size - 1, top + size - 1), fill);
    YPen shadow(kLightGrey, 1);
    YPen frame(widget->SchemeColor(33), 1);
    if (enabled) {
        // The shadow lies one pixel right and down and is drawn first, so the frame covers it
        // where they meet.
        dc->Select(shadow).DrawRectOutline(x + 1, top + 1, x + size + 1, top + size + 1);
        dc->Select(frame).DrawRectOutline(x, top, x + size, top + size);
    } else {
        dc->Select(shadow).DrawRectOutline(x, top, x + size, top + size);
    }
    if (FieldChecked(field)) {
        YPen mark(enabled ? RGB(0, 0, 0) : kLightGrey, 1);
        dc->Select(mark).DrawCheckMark(x + 2, top - 1, x + size - 1, top + size - 4, 3);
    }
}

void YwDrawRadioMark(YDC* dc, YWidget* widget, const YRect& rect, int32_t x, int32_t size)
{
    const bool enabled = widget->IsEnabled();
    const uint16_t field = widget->Text().GetField();
    const int32_t top = MarkTop(widget, rect, size);
    x += rect.left;
    const COLORREF face = enabled && FieldPressed(field) ? widget->SchemeColor(30) : RGB(255, 255, 255);
    YPen facePen(face, 1);
    YBrush faceBrush(face);
    dc->Select(facePen).Select(faceBrush).DrawEllipse(YRect(x, top, x + size - 1, top + size - 1));
    if (FieldChecked(field)) {
        const COLORREF dot = enabled ? RGB(0, 0, 0) : kDisabledText;
        YPen dotPen(dot, 1);
        YBrush dotBrush(dot);
        // At the default size of 13 the dot spans x + 4 to x + 8, inside a ring from x to x + 12.
        dc->Select(dotPen).Select(dotBrush).DrawEllipse(YRect(x + 4, top + 4, x + size - 5, top + size - 5));
    }
    YBrush hollow;
    YPen shadow(kLightGrey, 1);
    // An ellipse is filled with the selected brush, so the rings need the hollow one or they would
    // paint over the face and the dot.
    dc->Select(hollow);
    if (enabled) {
        YPen ring(widget->SchemeColor(33), 1);
        dc->Select(shadow).DrawEllipse(YRect(x + 1, top + 1, x + size, top + size));
        dc->Select(ring).DrawEllipse(YRect(x, top, x + size - 1, top + size - 1));
    } else {
        dc->Select(shadow).DrawEllipse(YRect(x, top, x + size - 1, top + size - 1));
    }
}

// ---- YCheckBox, YRadioButton ----

YCheckBox::YCheckBox()
{
    SetToggle(true);
    text_.alignment = YWidgetText::kAlignLeft;
}

void YCheckBox::Draw(YDC* dc, const YRect& rect, const YPoint* point)
{
    (void)point;
    YwDrawHatchedPanelXY(dc, rect.left, rect.top, rect.right, rect.bottom, layout_.top, 0);
    YwDrawCheckBoxMark(dc, this, rect, 3);
    // The offset of 20 clears the mark, whose shadow ends at 16. It does not depend on the press,
    // so the label stays still and the mark alone shows it.
    DrawLabel(dc, rect, 20, 0);
}

YRadioButton::YRadioButton() = default;

void YRadioButton::Draw(YDC* dc, const YRect& rect, const YPoint* point)
{
    (void)point;
    YwDrawHatchedPanelXY(dc, rect.left, rect.top, rect.right, rect.bottom, layout_.top, 0);
    YwDrawRadioMark(dc, this, rect, 3);
    DrawLabel(dc, rect, 20, 0);
}

// ---- YStatic ----

YStatic::YStatic()
{
    SetTakesFocus(false);
    // A static reports double clicks of its own.
    mouseFlags_ |= kMouseDoubleClicks;
    SetClientCursor(YwLoadArrowCursor());
}

void YStatic::OnButtonDown(YMouseEvent event)
{
    (void)event;
    // The button's own handler is not called, so there is no capture or press, and a later release
    // reports no click. The event is not examined: any mouse button sends 51.
    SendCommandToOwner(static_cast<uint16_t>(id_), 51);
}

void YStatic::OnDoubleClick(YMouseEvent event)
{
    (void)event;
    SendCommandToOwner(static_cast<uint16_t>(id_), 52);
}

void YStatic::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YButton::OnCommand(id, code, extra);
    // The child's id and code go up unchanged, so the owner can handle the child as if it were its
    // own; extra is not passed on.
    SendCommandToOwner(id, code);
}

void YStatic::Draw(YDC* dc, const YRect& rect, const YPoint* point)
{
    (void)point;
    YwDrawHatchedPanelXY(dc, rect.left, rect.top, rect.right, rect.bottom, layout_.top, 0);
    DrawLabel(dc, rect, 0, 0);
}

// ---- YDButton ----

void YDButton::Draw(YDC* dc, const YRect& rect, const YPoint* point)
{
    (void)point;
    DrawFace(dc, rect);
    const COLORREF colour = IsEnabled() ? RGB(0, 0, 0) : kDisabledText;
    YPen pen(colour, 1);
    YBrush brush(colour);
    dc->Select(pen).Select(brush);
    const int32_t shift = text_.IsPressed() ? 1 : 0;
    // A square of the given size in the middle of the face.
    auto square = [&](int32_t size) {
        const int32_t l = rect.left + (rect.GetWidth() - size) / 2 + shift;
        const int32_t t = rect.top + (rect.GetHeight() - size) / 2 + shift;
        return YRect(l, t, l + size - 1, t + size - 1);
    };
    const bool arrow = symbol_ <= 3 || (symbol_ & kSymbolDoubleArrow);
    if (arrow) {
        // Only the defined two-headed codes: any other high code draws the face alone.
        if ((symbol_ & kSymbolDoubleArrow) && (symbol_ & ~kSymbolDoubleArrow) > 3)
            return;
        uint32_t direction = symbol_ & 3u;
        // The paired directions differ only in the lowest bit, so flipping it turns left into
        // right and up (2) into down (3).
        if ((option_ & kOptionSwapWhenChecked) && text_.IsChecked())
            direction ^= 1u;
        const uint32_t flags = direction | ((symbol_ & kSymbolDoubleArrow) ? kYwArrowDouble : 0u);
        const YRect s = square(symbolSize_);
        dc->DrawArrow(s.left, s.top, s.right, s.bottom, flags);
        return;
    }
    // Window symbols have a fixed size of 9; symbolSize_ applies to arrows only.
    const YRect s = square(9);
    const int32_t l = s.left, t = s.top, r = s.right, b = s.bottom;
    switch (symbol_) {
    case 10:
        dc->DrawHLine(l, b - 1, r);
        dc->DrawHLine(l, b, r);
        break;
    case 11:
        dc->DrawRectOutline(l, t, r, b);
        dc->DrawHLine(l, t + 1, r);
        break;
    case 12:
        // The second pass shifts each diagonal by one pixel, which makes the strokes thicker.
        for (int32_t i = 0; i < 2; ++i) {
            dc->DrawLine(l + i, t, r + 1, b + 1 - i);
            dc->DrawLine(r - i, t, l - 1, b + 1 - i);
        }
        break;
    case 13: {
        // The order matters: the back box is drawn first, then the white fill hides the part of it
        // that lies behind the front box, whose outline comes last.
        dc->DrawRectOutline(l + 2, t, r, b - 2);
        YBrush white(RGB(255, 255, 255));
        dc->FillRect(YRect(l, t + 2, r - 2, b), white);
        dc->DrawRectOutline(l, t + 2, r - 2, b);
        break;
    }
    case 14:
        dc->FillRect(YRect(l + 1, t + 1, r - 1, b - 1), brush);
        break;
    default:
        break;
    }
}
