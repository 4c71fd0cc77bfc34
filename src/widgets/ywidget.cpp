/*
 * Keeps the state behind owner-drawn controls and does the drawing they share. Check and press
 * state sits in the text record's state word, which SetCheck writes and DrawFace reads to choose a
 * raised or sunken frame. A group and its members point at each other without owning, so each
 * destructor undoes the other's link. A selection made through the group unchecks the old member,
 * checks the new one and only then reports. Colours are looked up by index while painting, so the
 * scheme has to be filled before that.
 */
#include "widgets/ywidget.h"

#include "base/ychar.h"
#include "base/ystriter.h"
#include "base/ystrops.h"
#include "gdi/ygdiobj.h"
#include "gdi/ypalette.h"
#include "win/ycursorlib.h"

// ---- YWidgetText ----

void YWidgetText::SetText(int32_t n, const YStr& text)
{
    switch (n) {
    case kCaption: {
        // Positions count from 1: in "&Save" the '&' is at 1, the iterator moves to 2 and the
        // mnemonic becomes 'S'. A caption without '&' leaves an earlier mnemonic in force.
        const int32_t amp = YwStrFindChar(text, YChar('&', kYwTagBasic), 1, false);
        // A trailing '&' marks nothing: the mnemonic stays as it was.
        if (amp >= 1 && amp < text.CharCount() && owner) {
            YStrIter it(text);
            if (it.Seek(amp + 1) == amp + 1) {
                const YChar upper = YwCharToUpper(it.GetChar());
                const uint32_t code = YwCharUnpack(upper);
                // The mnemonic is matched against virtual keys: only a basic Latin
                // character can be one.
                if (upper.tag == kYwTagBasic && code >= 32 && code < 127)
                    owner->SetMnemonic(static_cast<uint8_t>(code));
            }
        }
        caption = text;
        break;
    }
    case kHelpText:
        helpText = text;
        break;
    case kThirdText:
        thirdText = text;
        break;
    default:
        break;
    }
}

void YWidgetText::SetText(int32_t n, const char* text)
{
    SetText(n, YStr(text ? text : ""));
}

// ---- YWidget ----

YWidget::YWidget() : scheme_(&YwGetColorScheme())
{
    // SetText passes a mnemonic to the widget through this pointer; while it is null, captions are
    // stored without one.
    text_.owner = this;
    widgetFlags_ = static_cast<uint16_t>(widgetFlags_ & ~0xFu);
    // Widgets paint every pixel: erasing first would only flicker.
    SetEraseBackground(false);
    // Focusing a control focuses the control itself, not a tab stop of its own.
    keyFlags_ = static_cast<uint16_t>(keyFlags_ & ~kKeyFocusTabStop);
    SetKind(kYwKindChild, false);
}

// Leaving the group here keeps its member list and selection from naming a dead widget.
YWidget::~YWidget()
{
    if (group_)
        group_->RemoveButton(this);
}

void YWidget::OnCreated(bool* cancel)
{
    YWin::OnCreated(cancel);
    SetUsePalette(true);
}

// The field becomes 2 or 0 whatever it was, so a press recorded there is dropped. From the initial
// state 0x40, checking gives 0x40 | (2 << 1) | 0x10 = 0x54. The group is not told; its Select
// functions are what move the selection.
void YWidget::SetCheck(bool check, bool redraw)
{
    text_.SetField(check ? YWidgetText::kFieldChecked : YWidgetText::kFieldNormal);
    text_.SetChecked(check);
    if (redraw)
        Repaint();
}

void YWidget::SetToggle(bool on)
{
    widgetFlags_ = static_cast<uint16_t>(on ? (widgetFlags_ | kToggleLook) : (widgetFlags_ & ~kToggleLook));
    text_.state = static_cast<uint16_t>(on ? (text_.state | YWidgetText::kNotifyChecked)
                                           : (text_.state & ~YWidgetText::kNotifyChecked));
}

void YWidget::DrawFace(YDC* dc, const YRect& rect)
{
    const uint16_t field = text_.GetField();
    // With field 1 or 3 the pressed-look bit alone decides, so a checked toggle in that state with
    // the bit off is drawn raised.
    const bool pressed = text_.IsPressed() || (HasToggleLook() && text_.IsChecked() &&
                                               (field == YWidgetText::kFieldNormal || field == YWidgetText::kFieldChecked));
    const COLORREF face = SchemeColor(IsEnabled() ? 30 : 21);
    YwDrawButtonFrame(dc, rect.left, rect.top, rect.right, rect.bottom, face, pressed, true);
}

// ---- YGroup ----

YGroup::~YGroup()
{
    // Members must still be alive here, which holds because a dying widget takes itself out first.
    for (YListNode* n = members_.GetHead(); n; n = n->next) {
        auto* member = static_cast<YWidget*>(n->data);
        if (member->GetGroup() == this)
            member->SetGroup(nullptr);
    }
}

void YGroup::SetOwner(YWin4* owner, uint16_t notifyId)
{
    owner_ = owner;
    notifyId_ = notifyId;
}

void YGroup::AddButton(YWidget* button)
{
    if (!button || members_.NodeOf(button))
        return;
    // A button belongs to one group at a time.
    if (button->GetGroup() && button->GetGroup() != this)
        button->GetGroup()->RemoveButton(button);
    if (members_.AddTail(button))
        button->SetGroup(this);
}

// Indices count from 1. With member 3 selected, removing member 2 makes the selection 2; removing
// member 3 itself makes it 0, with no report and without unchecking the button.
void YGroup::RemoveButton(YWidget* button)
{
    const int32_t i = members_.IndexOf(button);
    if (i < 1)
        return;
    members_.Remove(button);
    if (selection_ == i)
        selection_ = 0;
    else if (selection_ > i)
        --selection_;
    if (button->GetGroup() == this)
        button->SetGroup(nullptr);
}

// With three members and 1 selected, n = 5 unchecks member 1, leaves selection 0 and still
// reports, while choosing 1 again reports nothing. A first choice from selection 0 is silent too.
void YGroup::SelectIndex(int32_t n)
{
    bool unchecked = false;
    if (selection_ >= 1 && n != selection_) {
        if (YWidget* previous = members_.GetAt(selection_)) {
            previous->ClearCheck(true);
            unchecked = true;
        }
    }
    // An index past the members names none: nothing may stay current that is not there.
    selection_ = n >= 1 && n <= members_.GetCount() ? n : 0;
    // The choice shows however it was made: by a click, by id or by index.
    if (YWidget* chosen = selection_ ? members_.GetAt(selection_) : nullptr) {
        if (!chosen->Text().IsChecked())
            chosen->SetCheck(true, true);
    }
    // selection_ is updated before this, so an owner that asks for the selection while handling
    // the command gets the new one.
    if (unchecked && owner_ && notifyId_)
        owner_->SendCommand(owner_, notifyId_, 2);
}

void YGroup::SelectButton(YWidget* button)
{
    const int32_t i = button ? members_.IndexOf(button) : 0;
    if (i >= 1)
        SelectIndex(i);
}

void YGroup::SelectById(uint32_t id)
{
    int32_t i = 1;
    for (YListNode* n = members_.GetHead(); n; n = n->next, ++i) {
        auto* member = static_cast<YWidget*>(n->data);
        if (member->GetId() == id) {
            // SelectIndex then finds the check already set and does not draw the member a second
            // time. An unknown id never gets here, and the selection stands.
            member->SetCheck(true, true);
            SelectIndex(i);
            return;
        }
    }
}

uint32_t YGroup::GetSelectedId() const
{
    const YWidget* current = members_.GetAt(selection_);
    return current ? current->GetId() : 0;
}

// ---- Tab stops ----

YTabStopHolder* YwAddTabStop(YTabStopHolder* holder, YWin0* control)
{
    if (holder && holder->GetWindow())
        holder->GetWindow()->AddTabStop(control);
    return holder;
}

// ---- Colour scheme ----

namespace {

struct YSchemeEntry {
    int32_t index;
    COLORREF colour;
};

// Stored in this order.
constexpr YSchemeEntry kDefaultColumn[] = {
    {30, 0xF5DCDC}, {31, 0xDCDCDC}, {21, 0xF0F0F0}, {32, 0xE1E1F5}, {33, 0xDC3232}, {34, 0xDCC8DC},
    {22, 0xFAFAFA}, {23, 0xF0F0F0}, {24, 0xFAFAFA}, {40, 0xFFFFFF}, {41, 0xFFFFFF}, {42, 0x000000},
    {43, 0xDCDCC8}, {44, 0xF0F0DC}, {70, 0x8C8C8C}, {10, 0xB4B4FF}, {11, 0x000000}, {51, 0xC8C8C8},
    {52, 0xAAAAAA}, {53, 0x828282}, {54, 0x464646}, {50, 0x000000}, {55, 0xFAFAFA}, {60, 0x000000},
    {61, 0x404040}, {62, 0x808080}, {63, 0xC0C0C0}, {64, 0xFFFFFF}, {81, 0xFFFFFF}, {82, 0x404040},
    {83, 0xFFFFFF}, {84, 0x000000}, {85, 0xFF0000}, {86, 0x808000}, {87, 0xFFFFFF}, {88, 0xFFFFFF},
};

// Has no entries for 10 and 11, which keep their default colours; 0 to 3 are stored only from
// here.
constexpr YSchemeEntry kDarkColumn[] = {
    {0, 0x828282},  {1, 0x000000},  {2, 0x646464},  {3, 0x0A0A0A},  {30, 0x8C6464}, {31, 0x787878},
    {32, 0x6E6482}, {33, 0xFA9696}, {34, 0x786478}, {22, 0x323232}, {21, 0x282828}, {23, 0x5A5A5A},
    {24, 0x646464}, {40, 0x404040}, {41, 0x646464}, {42, 0xE6E6E6}, {43, 0x787864}, {44, 0x8C8C78},
    {70, 0x3C3C3C}, {51, 0x787878}, {52, 0x5A5A5A}, {53, 0x464646}, {54, 0x282828}, {55, 0xA0A0A0},
    {50, 0xF0F0F0}, {60, 0xFFFFFF}, {61, 0xC0C0C0}, {62, 0x808080}, {63, 0x404040}, {64, 0x000000},
    {81, 0xC0C0C0}, {82, 0x404040}, {83, 0xC0C0C0}, {84, 0x000000}, {85, 0xFF0000}, {86, 0x808000},
    {87, 0xFFFFFF}, {88, 0xFFFFFF},
};

}  // namespace

void YwInitColorScheme(int32_t scheme)
{
    YwRebuildAppPalette();
    YwLoadHandCursors();
    // The default column goes in whatever the scheme, so indices the dark one lacks are still set.
    // Index 30 is first 0xF5DCDC and, for scheme 1, then 0x8C6464.
    for (const YSchemeEntry& e : kDefaultColumn)
        YwSetSchemeColor(e.index, e.colour);
    if (scheme == 1)
        for (const YSchemeEntry& e : kDarkColumn)
            YwSetSchemeColor(e.index, e.colour);
}

// ---- Painters ----

void YwDrawHatchedPanel(YDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t style,
                        int32_t phase, int32_t mode)
{
    if (!dc)
        return;
    const bool second = style == 1;
    YBrush brush(YwGetSchemeColor(second ? 24 : 22));
    YPen pen(YwGetSchemeColor(second ? 23 : 21), 1);
    dc->FillRect(YRect(left, top, right, bottom), brush);
    if (mode != 0 && mode != 1)
        return;
    dc->Select(pen);
    // Counted in the parent's rows, so that the lines of neighbouring panels meet.
    int32_t counter = ((phase % 3) + 3) % 3;
    for (int32_t y = top; y <= bottom; ++y, ++counter)
        if (counter % 3 == 0)
            dc->DrawLine(left, y, right + 1, y);
}

void YwDrawHatchedPanelXY(YDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t phase,
                          int32_t mode)
{
    YwDrawHatchedPanel(dc, left, top, right, bottom, 0, phase, mode);
}

void YwDrawButtonFrame(YDC* dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF face, bool pressed, bool fill)
{
    if (!dc)
        return;
    YPen outer(YwGetSchemeColor(51), 1);
    YPen second(YwGetSchemeColor(52), 1);
    YPen pressedSecond(YwGetSchemeColor(53), 1);
    YPen dark(YwGetSchemeColor(54), 1);
    YPen light(YwGetSchemeColor(55), 1);
    YBrush brush(face);
    if (!pressed) {
        dc->Select(outer).DrawRectOutline(l, t, r, b);
        // The dark outline that follows shares this one's top and left edges and covers them, so
        // colour 52 stays visible only at the right and bottom.
        dc->Select(second).DrawRectOutline(l + 1, t + 1, r - 1, b - 1);
        dc->Select(dark).DrawRectOutline(l + 1, t + 1, r - 2, b - 2);
        if (fill)
            dc->FillRect(YRect(l + 2, t + 2, r - 3, b - 3), brush);
        dc->Select(light);
        dc->DrawLine(l + 3, t + 3, r - 4, t + 3);
        dc->DrawLine(l + 3, t + 3, l + 3, b - 4);
    } else {
        // The three outlines share the right and bottom edges, where the last colour wins, and
        // step inward only at the top and left, which gives the sunken look.
        dc->Select(dark).DrawRectOutline(l, t, r, b);
        dc->Select(pressedSecond).DrawRectOutline(l + 1, t + 1, r, b);
        dc->Select(second).DrawRectOutline(l + 2, t + 2, r, b);
        if (fill)
            dc->FillRect(YRect(l + 3, t + 3, r - 1, b - 1), brush);
        dc->Select(light);
        dc->DrawLine(l + 4, b - 2, r - 2, b - 2);
        dc->DrawLine(r - 2, t + 4, r - 2, b - 2);
    }
}

// ---- Small helpers ----

bool YwPointOutsideRect(const YPoint& point, const YRect& rect) { return !rect.Contains(point); }

bool YwRectIsZero(const YRect& rect) { return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0; }

// Integer division cuts toward zero: 25 by 2 gives 12, and -5 by 2 gives -2.
void YwRectDivide(YRect& rect, int32_t d)
{
    if (d == 0)
        return;
    rect.Set(rect.left / d, rect.top / d, rect.right / d, rect.bottom / d);
}

// out needs room for three values, in the order red, green, blue; a byte of 255 gives 1.0 and 128
// about 0.502.
void YwColorToUnitRGB(COLORREF colour, double out[3])
{
    out[0] = GetRValue(colour) / 255.0;
    out[1] = GetGValue(colour) / 255.0;
    out[2] = GetBValue(colour) / 255.0;
}
