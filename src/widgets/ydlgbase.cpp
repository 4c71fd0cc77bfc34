/*
 * Turns a type word into a row of one to three buttons, places it along the bottom of a modal
 * dialog, and maps keys and commands to the id the dialog ends with. CreateButtons takes ids and
 * labels from YwBuildButtonRow and stores the row's top, count, default id and cancel id, which
 * the key, focus and paint code then works from. SetTitle has to come earlier, because it picks
 * the alignment CreateButtons reads. Enter and Esc send commands with code 1, and OnCommand ends
 * the dialog on such a command.
 */
#include "widgets/ydlgbase.h"

#include <cstdio>

#include "base/ychar.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "base/ystrops.h"
#include "base/yuilang.h"
#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"
#include "gdi/yscreeninfo.h"
#include "gdi/ytextstyle.h"

namespace {

constexpr COLORREF kRuleGrey = 0x808080;
constexpr COLORREF kWhite = RGB(255, 255, 255);

void AppendDlgCodes(YStr& out, const char* codes)
{
    YTextSpan span;
    span.Set(kYwTagStyle, kYwTagStyle, codes, YwStrLen(codes), 0);
    out.AppendSpan(span);
}

void AppendUtf16(YStr& out, const wchar_t* text)
{
    YStr part;
    YwStrFromUtf16(part, text, kYwTagBasic);
    out.PutStr(part, true);
}

// The coloured mark a label of the first (green) or second (red) button begins with.
void AppendMark(YStr& out, bool first)
{
    AppendDlgCodes(out, first ? "C02" : "C09");
    const YChar mark = YwCharPack(first ? 0x2070 : 0x206F, kYwTagMark);
    out.AppendChar(mark.code, mark.tag);
    AppendDlgCodes(out, "0");
}

// Button n of a row: its id, and its label with or without the mark.
void SetButton(YDlgButtonRow* row, int32_t n, uint16_t id, bool marked, const wchar_t* text)
{
    row->ids[n] = id;
    // Both labels are cleared first because the appends below add to what is there, and a caller
    // may fill the same row twice.
    row->plainLabels[n].Clear();
    AppendUtf16(row->plainLabels[n], text);
    row->labels[n].Clear();
    if (marked)
        AppendMark(row->labels[n], n == 0);
    // The drawn label is built from the plain one, so the two differ by the mark alone.
    row->labels[n].PutStr(row->plainLabels[n], true);
}

}  // namespace

void YwBuildButtonRow(uint32_t type, uint32_t language, YDlgButtonRow* row)
{
    if (!row)
        return;
    const bool japanese = language == kYwLangJapanese;
    const wchar_t* yes = japanese ? L" \u306F\u3044" : L" Yes";
    const wchar_t* no = japanese ? L" \u3044\u3044\u3048" : L" No";
    const wchar_t* cancel = japanese ? L" \u30AD\u30E3\u30F3\u30BB\u30EB" : L" Cancel";
    // Only the low byte picks the row, so colour bits do not disturb it: 0x201 & 0xFF is 1, which
    // gives OK and Cancel. An unknown low byte falls to the lone OK.
    switch (type & 0xFF) {
    case kYwBoxOkCancel:
        row->count = 2;
        SetButton(row, 0, kYwIdOk, true, L" OK");
        SetButton(row, 1, kYwIdCancel, true, cancel);
        row->defaultId = kYwIdOk;
        row->cancelId = kYwIdCancel;
        break;
    case kYwBoxYesNo:
        row->count = 2;
        SetButton(row, 0, kYwIdYes, true, yes);
        SetButton(row, 1, kYwIdNo, true, no);
        row->defaultId = kYwIdYes;
        // With 0 here Esc sends no command, so this row has to be answered with one of its
        // buttons.
        row->cancelId = 0;
        break;
    case kYwBoxYesNoCancel:
        // Without marks; the English labels without their leading space.
        row->count = 3;
        SetButton(row, 0, kYwIdYes, false, japanese ? yes : L"Yes");
        SetButton(row, 1, kYwIdNo, false, japanese ? no : L"No");
        SetButton(row, 2, kYwIdCancel, false, japanese ? cancel : L"Cancel");
        row->defaultId = kYwIdYes;
        row->cancelId = kYwIdCancel;
        break;
    default:
        row->count = 1;
        SetButton(row, 0, kYwIdOk, true, L" OK");
        row->defaultId = kYwIdOk;
        row->cancelId = kYwIdCancel;  // Esc ends a lone OK too
        break;
    }
    // Empties the slots past the count, so a row structure that held three buttons before keeps no
    // old ids or labels.
    for (int32_t n = row->count; n < 3; ++n) {
        row->ids[n] = 0;
        row->labels[n].Clear();
        row->plainLabels[n].Clear();
    }
}

// ---- YDlgBase ----

YDlgBase::YDlgBase()
{
    EnableChildData();
    keyFlags_ = static_cast<uint16_t>((keyFlags_ | kKeyFocusTabStop | kKeyTabOrder) & ~kKeyNoTabWrap);
    SetEraseBackground(false);
    language_ = static_cast<uint32_t>(YwGetUILanguage());
    tabStops_.SetWindow(this);
}

YDlgBase::~YDlgBase() = default;

void YDlgBase::SetTitle(const YStr& text)
{
    titleHeight_ = kTitleHeight;
    title_ = text;
    // Replaces the alignment bits and leaves the others, such as kArrowKeys. CreateButtons reads
    // them once, so a title set after it does not move the buttons.
    dlgFlags_ = static_cast<uint16_t>((dlgFlags_ & ~kRowAlignMask) | kRowRight);
}

YButton* YDlgBase::GetButton(int32_t n)
{
    // Bounded by the built count, not the array size, so it answers null for every n until
    // CreateButtons has run.
    return n >= 0 && n < buttonCount_ ? &buttons_[n] : nullptr;
}

void YDlgBase::OnPreCreate()
{
    SetModal(true);
    SetKind(kYwKindDialog, false);
    SetParentDisabledFlag(true);
    SetUsePalette(true);
}

// Needs the window, because the positions come from its client rectangle. The type, language and
// alignment must be set by then; later changes to them do not reach the buttons.
void YDlgBase::CreateButtons()
{
    YDlgButtonRow row;
    YwBuildButtonRow(type_, language_, &row);
    defaultId_ = row.defaultId;
    cancelId_ = row.cancelId;
    buttonCount_ = row.count;

    const YRect client = GetClientRect();
    // Rectangles are inclusive, hence the + 1. For a client area from 0 to 199 the height is 200
    // and the row top 200 - 3 - 4 - 28 = 165, so the buttons cover 165 to 192.
    const int32_t height = client.bottom - client.top + 1;
    rowTop_ = height - kBottomMargin - kGapBelowButtons - kButtonHeight;
    const int32_t step = kButtonWidth + kButtonGap;
    int32_t x[3] = {};
    if ((dlgFlags_ & kRowAlignMask) == kRowRight) {
        // Each button takes a step of 98 + 10 = 108, its gap on the right. With client.right 399
        // and two buttons, x is 183 and 291, and the last button ends at 388.
        for (int32_t n = 0; n < row.count; ++n)
            x[n] = client.right - row.count * step + n * step;
    } else {
        // Centred layouts work outwards from the middle. In a client area 400 wide c is 200: one
        // button starts at 151, two at 92 and 210, three at 43, 151 and 259. A pair therefore has
        // a double gap of 20 pixels around the centre, while three stand 10 apart.
        const int32_t c = (client.right - client.left + 1) / 2;
        if (row.count == 1) {
            x[0] = c - kButtonWidth / 2;
        } else if (row.count == 2) {
            x[0] = c - kButtonWidth - kButtonGap;
            x[1] = c + kButtonGap;
        } else {
            x[0] = c - kButtonWidth / 2 - kButtonWidth - kButtonGap;
            x[1] = c - kButtonWidth / 2;
            x[2] = c + kButtonWidth / 2 + kButtonGap;
        }
    }
    for (int32_t n = 0; n < row.count; ++n) {
        YButton& b = buttons_[n];
        YwAddTabStop(&tabStops_, &b);
        // The tab order takes ids as decimal text; a 16-bit id has at most five digits, so the
        // buffer is ample.
        char id[16];
        std::snprintf(id, sizeof id, "%u", static_cast<unsigned>(row.ids[n]));
        AppendTabOrder(id);
        b.SetCaption(row.labels[n]);
        if (n == 0)
            b.Text().SetText(YWidgetText::kThirdText, row.plainLabels[n]);
        b.SetButtonStyle(static_cast<uint16_t>(b.GetButtonStyle() | YButton::kDefaultFrameFocused));
        b.CreateInRect(this, row.ids[n], YRect(x[n], rowTop_, x[n] + kButtonWidth - 1, rowTop_ + kButtonHeight - 1));
    }
}

void YDlgBase::EnableButton(uint16_t id, bool enable)
{
    for (int32_t n = 0; n < buttonCount_; ++n) {
        // A button whose window does not exist yet is passed over, as there is no handle to
        // enable.
        if (buttons_[n].GetId() != id || !buttons_[n].GetHandle())
            continue;
        EnableWindow(buttons_[n].GetHandle(), enable ? TRUE : FALSE);
        buttons_[n].Repaint();
        return;
    }
}

int32_t YDlgBase::GetButtonRowHeight() const
{
    // The fixed part is 8 + 28 + 4 + 3 + 20 = 63 pixels; the caption height and both dialog frame
    // edges come from the system metrics and vary with the user's settings.
    return kRuleGap + kButtonHeight + kGapBelowButtons + kBottomMargin + GetSystemMetrics(SM_CYSIZE) +
           2 * GetSystemMetrics(SM_CYDLGFRAME) + 20;
}

void YDlgBase::GetContentRect(YRect& rect) const
{
    rect = GetClientRect();
    // The insets come to 28 on the left and 24 at the top; a title adds its 28, so content then
    // starts 52 below the client top.
    rect.left += kInsetLeft + 6;
    rect.top += kInsetTop + titleHeight_ - 2;
    rect.right -= kInsetRight;
    rect.bottom = rect.bottom + kInsetBottom - GetButtonRowHeight();
}

int32_t YDlgBase::FocusedButton() const
{
    // Focus may be null when another thread's window has it. The test in the loop keeps that null
    // from matching a button that has no window yet.
    const HWND focus = GetFocus();
    for (int32_t n = 0; n < buttonCount_; ++n)
        if (focus && buttons_[n].GetHandle() == focus)
            return n;
    return -1;
}

void YDlgBase::OnKeyDown(YKeyEvent event, bool* handled)
{
    switch (event.key) {
    case VK_LEFT:
    case VK_RIGHT: {
        if (!(dlgFlags_ & kArrowKeys) || buttonCount_ < 2)
            return;
        const int32_t at = FocusedButton();
        const int32_t from = at < 0 ? 0 : at;
        // Left is a step of count - 1, so the remainder wraps without going negative: from button
        // 0 of three, (0 + 2) % 3 is 2. When no row button has the focus, counting starts at
        // button 0.
        const int32_t step = event.key == VK_RIGHT ? 1 : buttonCount_ - 1;
        buttons_[(from + step) % buttonCount_].SetFocus();
        *handled = true;
        return;
    }
    case VK_RETURN: {
        const int32_t at = FocusedButton();
        // A focused row button wins over the default, so Enter on Cancel cancels.
        const uint16_t id = at >= 0 ? static_cast<uint16_t>(buttons_[at].GetId()) : defaultId_;
        if (id != 0)
            PostCommand(this, id, 1);
        *handled = true;
        return;
    }
    case VK_ESCAPE:
        // Esc is marked handled even when the row has no cancel id.
        if (cancelId_ != 0)
            PostCommand(this, cancelId_, 1);
        *handled = true;
        return;
    default:
        return;
    }
}

void YDlgBase::OnKeyUp(YKeyEvent event, bool* handled)
{
    (void)event;
    (void)handled;
}

void YDlgBase::OnActivate(int32_t state)
{
    YWin::OnActivate(state);
    // Runs on each activation, so the focus goes back to the first button every time. Activation
    // may come before CreateButtons, hence the count and handle tests.
    if (state != WA_INACTIVE && buttonCount_ > 0 && buttons_[0].GetHandle())
        buttons_[0].SetFocus();
}

bool YDlgBase::FocusNextInTabOrder(int32_t direction)
{
    // The base moves the focus first; the code below reads where it landed to decide how the
    // default button is framed.
    const bool answer = YWin::FocusNextInTabOrder(direction);
    if (buttonCount_ == 0)
        return answer;
    // Button 0 stands in if no button carries the default id.
    YButton* def = &buttons_[0];
    for (int32_t n = 0; n < buttonCount_; ++n)
        if (buttons_[n].GetId() == defaultId_)
            def = &buttons_[n];
    const HWND focus = GetFocus();
    uint32_t focusedId = 0;
    if (focus && childData_)
        for (YListNode* n = childData_->children.GetHead(); n; n = n->next)
            if (static_cast<YWin0*>(n->data)->GetHandle() == focus)
                focusedId = static_cast<YWin0*>(n->data)->GetId();
    const uint16_t style = def->GetButtonStyle();
    // When a control with id 1 to 5 has the focus, the default button drops its permanent frame
    // and frames show by focus. With the focus elsewhere, say on an edit with id 101, the
    // permanent frame marks the button Enter will give.
    if (focusedId >= 1 && focusedId <= 5)
        def->SetButtonStyle(static_cast<uint16_t>(style & ~YButton::kDefaultFrameAlways));
    else
        def->SetButtonStyle(static_cast<uint16_t>(style | YButton::kDefaultFrameAlways));
    def->Repaint();
    return answer;
}

void YDlgBase::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWin::OnCommand(id, code, extra);
    // Code 1 is what OnKeyDown sends. Ids above 5 do not end the dialog, so a derived dialog's own
    // controls need ids from 6 up.
    if (code == 1 && id >= 1 && id <= 5)
        Dismiss(id);
}

void YDlgBase::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    // The panel covers the whole inner area, so it has to be drawn before the decoration.
    YwDrawHatchedPanel(dc, inner.left, inner.top, inner.right, inner.bottom, 0, 0, 0);
    PaintDecoration(dc, inner);
}

void YDlgBase::PaintDecoration(YDC* dc, const YRect& inner)
{
    if (!dc)
        return;
    YBrush grey(kRuleGrey);
    if (titleHeight_ != 0) {
        YStr text;
        AppendDlgCodes(text, "b+");
        text.PutStr(title_, true);
        AppendDlgCodes(text, "0");
        YTextStyle style(dc);
        style.SetScale(14, 10);
        dc->SetTextColor(titleColour_);
        YwDrawRichText(*dc, inner.left + 7, titleHeight_ - 4, YStrRange(text), style, true);
        // The bottom edge is inclusive, so this rule and the one above the buttons are two pixels
        // thick.
        dc->FillRect(YRect(inner.left + 7, titleHeight_, inner.right - 6, titleHeight_ + 1), grey);
    }
    if (buttonCount_ > 0)
        dc->FillRect(YRect(inner.left + 6, rowTop_ - kRuleGap, inner.right - 6, rowTop_ - kRuleGap + 1), grey);
    YPen white(kWhite, 1);
    YPen colour(titleColour_, 1);
    const int32_t l = inner.left, t = inner.top, r = inner.right, b = inner.bottom;
    // Three nested frames, each one pixel further in; the innermost takes the outermost's two
    // colours in reverse order.
    dc->Draw3DFrame(l, t, r, b, white, colour, true);
    dc->Draw3DFrame(l + 1, t + 1, r - 1, b - 1, colour, colour, true);
    dc->Draw3DFrame(l + 2, t + 2, r - 2, b - 2, colour, white, true);
    // Must come while the local pens and brush still exist, because GDI does not properly delete
    // an object that is selected in a device context.
    dc->RestoreObjects();
}

// ---- Placement ----

void YwCenterWindow(YWin0* reference, YWin0* window, int32_t dx, int32_t dy)
{
    if (!window || !window->GetHandle())
        return;
    YScreenInfo screen;
    // Work-area right and bottom are one past the last pixel; window rectangles are inclusive.
    const YRect work(screen.workArea.left, screen.workArea.top, screen.workArea.right - 1,
                     screen.workArea.bottom - 1);
    const YRect ref = reference && reference->GetHandle() ? reference->GetWindowRect() : work;
    const YRect own = window->GetWindowRect();
    const int32_t width = own.right - own.left + 1;
    const int32_t height = own.bottom - own.top + 1;
    // A reference from 100 to 499 is 400 wide, so a window 200 wide goes to 100 + (400 - 200) / 2
    // = 200, plus dx. A window wider than the reference starts left of it, and the placement on
    // the work area follows.
    const int32_t x = ref.left + ((ref.right - ref.left + 1) - width) / 2 + dx;
    const int32_t y = ref.top + ((ref.bottom - ref.top + 1) - height) / 2 + dy;
    const YPoint at = YwPlaceOnWorkArea(x, y, width, height);
    window->Move(at.x, at.y, true);
}
