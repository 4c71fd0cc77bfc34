/*
 * Builds a dialog's controls from a text of items separated by semicolons, and runs the dialog box
 * that shows them. Parse splits the text and ParseItem acts on one item at a time, so a cursor, a
 * tab column and an open group carry over from one item to the next. The form owns the controls
 * and groups it makes, while the parent window only hosts them. The box attaches the form first,
 * has it built, and then takes its type, title and tab order from it. Later commands check the
 * fields again to enable or disable the OK button.
 */
#include "widgets/ydialogbox.h"

#include <algorithm>
#include <new>
#include <string>

#include "base/yapp.h"
#include "base/ychar.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "widgets/ybutton.h"
#include "widgets/yledit.h"
#include "widgets/yscrollbar.h"
#include "widgets/yspecfields.h"
#include "widgets/yspinedit.h"

namespace {

// An EDIT field's top above the anchor line: a one-row field (23 pixels) centred on the
// band a button spans around the line.
constexpr int32_t kEditAboveLine = 15;

// ---- Numbers of form texts ----
// Leading blanks, a sign, then decimal digits up to anything else; a number too large for
// its type holds at the type's end instead of wrapping.

int64_t ReadDecimal(const YStr& field, int64_t low, int64_t high)
{
    const std::wstring text = YwStrToWString(field);
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    // The digits are gathered without their sign, which is applied after the loop: "-12px" gives
    // -12. A text with no digits leaves 0, so an empty field reads as 0 for both callers.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > high - low)  // far enough past either end; stop before int64 could overflow
            break;
    }
    if (negative)
        value = -value;
    // This also settles the wrong sign for an unsigned range: as an id, "-5" becomes 0 and "70000"
    // becomes 65535.
    return std::min(std::max(value, low), high);
}

int32_t ReadInt(const YStr& field) { return static_cast<int32_t>(ReadDecimal(field, INT32_MIN, INT32_MAX)); }

uint16_t ReadId(const YStr& field) { return static_cast<uint16_t>(ReadDecimal(field, 0, 0xFFFF)); }

// Takes 64 bits so that callers can add a step or a width to a coordinate before it is limited;
// the same sum in 32 bits could overflow first.
int32_t Clamp(int64_t v)
{
    return static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(v, -YDialogForm::kMaxCoordinate), YDialogForm::kMaxCoordinate));
}

// A colour written RRGGBB. Each of the six places reads as one hexadecimal digit; a place
// the field does not fill, or fills with anything else, counts as 0.
COLORREF ReadColour(const YStr& field)
{
    const std::wstring text = YwStrToWString(field);
    // Starting from zeros is what makes short fields work: "FF8000" gives 255, 128, 0, and "FF"
    // alone gives 255, 0, 0.
    int digits[6] = {};
    for (size_t i = 0; i < 6 && i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9')
            digits[i] = c - L'0';
        else if (c >= L'A' && c <= L'F')
            digits[i] = c - L'A' + 10;
        else if (c >= L'a' && c <= L'f')
            digits[i] = c - L'a' + 10;
    }
    return RGB(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
}

// The part n (from 1) of a field split at ','; empty past the last.
YStr Part(const YStr& field, int32_t n)
{
    YTokenIter parts(field, YChar(',', kYwTagBasic));
    YStr out;
    out.AssignFromRange(parts.GetField(n));
    return out;
}

// The codes go in as a span tagged as style, not as characters of the caption. Text put in after
// them is therefore kept apart from the codes.
void AppendStyleCodes(YStr& out, const char* codes)
{
    YTextSpan span;
    span.Set(kYwTagStyle, kYwTagStyle, codes, static_cast<int32_t>(std::char_traits<char>::length(codes)), 0);
    out.AppendSpan(span);
}

bool Is(const YStr& word, const char* keyword) { return YwStrEqualsCStr(word, keyword); }

// An EDIT item's field 2: kind, number type, value, minimum, maximum.
struct EditSpec {
    // The five parts are separated by commas. "S,I,5,0,10" asks for an integer spin edit holding 5
    // with the range 0 to 10; a line edit uses only the number type and ignores the three numbers.
    YStr kind;
    YStr numberType;
    double value = 0;
    double minimum = 0;
    double maximum = 0;
};

// The field of an EDIT item: a spin edit for kind "S" (input kind 4 for number type "R",
// else 2; step 1), a line edit (input kind 2 for number type "I", 4 for "R", else 0)
// starting empty for any other. The field sits across the anchor line as the buttons do.
// Null when the control cannot be allocated.
YWidget* CreateEditField(const EditSpec& spec, YWin* parent, uint16_t id, YPoint at, int32_t width)
{
    // The given point lies on the anchor line, so a line at 100 puts the top of the field at 85.
    const YPoint topLeft(at.x, at.y - kEditAboveLine);
    const bool real = Is(spec.numberType, "R");
    if (Is(spec.kind, "S")) {
        auto* spin = new (std::nothrow) YSpinEdit;
        if (!spin)
            return nullptr;
        spin->Setup(real ? YLEdit::kInputDecimal : YLEdit::kInputInteger, spec.value, spec.minimum, spec.maximum, 1.0);
        spin->Create(parent, id, topLeft, width);
        return spin;
    }
    auto* edit = new (std::nothrow) YLEdit;
    if (!edit)
        return nullptr;
    edit->SetEditKind(real ? YLEdit::kInputDecimal
                           : Is(spec.numberType, "I") ? YLEdit::kInputInteger : YLEdit::kInputAny);
    edit->CreateInRect(parent, id, topLeft.x, width, topLeft.y);
    return edit;
}

}  // namespace

// ---- YDialogForm ----

// One item split into its fields.
struct YDialogForm::Item {
    YStr keyword;
    YStr text;  // field 2
    // Field 2 read as a number; what it means depends on the keyword, such as a group's id, a
    // column or a count of steps.
    int32_t number = 0;
    YStr idText;  // field 3
    uint16_t id = 0;
    int32_t width = 0;
    // Set by "R" in field 5, and for a LABEL whatever field 5 says. Such an item is placed at the
    // tab column instead of at the cursor.
    bool right = false;
};

YDialogForm::~YDialogForm() { Reset(); }

// Drops whatever an earlier attachment built, so it has to run before Parse and not after it. With
// an owner but no parent, a parse still reads the settings and moves the cursor but creates no
// controls or groups.
bool YDialogForm::Attach(YWin* owner, YWin* parent, YWin0* tabStopTarget)
{
    Reset();
    // A record without an owner has no parent either: nothing may be created under a window
    // of an earlier attachment that may be gone.
    owner_ = owner;
    parent_ = owner ? parent : nullptr;
    tabTarget_ = owner ? tabStopTarget : nullptr;
    if (!owner)
        return false;
    controls_.Allocate(100);
    groups_.Allocate(20);
    return true;
}

// Deletes the controls and groups the form owns and forgets the settings read from the text. The
// owner, parent and tab target stay as they are, so the form can be parsed again under the same
// windows.
void YDialogForm::Reset()
{
    // The groups first: a group that goes clears its members' links.
    for (int32_t i = 1; i <= groups_.GetCount(); ++i)
        delete *groups_.GetAt(i);
    groups_.Clear();
    for (int32_t i = 1; i <= controls_.GetCount(); ++i)
        delete *controls_.GetAt(i);
    controls_.Clear();
    tabStops_.Clear();
    openGroup_ = nullptr;
    firstFocusId_ = 0;
    title_.Clear();
    tabOrder_.Clear();
    type_.Clear();
}

// Compares the low 16 bits only, and the first match in creation order wins. Items without an id
// share id 0, so looking up 0 can find one of them.
YWidget* YDialogForm::FindControl(uint32_t id) const
{
    for (int32_t i = 1; i <= controls_.GetCount(); ++i) {
        YWidget* control = *controls_.GetAt(i);
        if ((control->GetId() & 0xFFFF) == (id & 0xFFFF))
            return control;
    }
    return nullptr;
}

bool YDialogForm::HasInvalidInput() const
{
    for (int32_t i = 1; i <= controls_.GetCount(); ++i)
        if ((*controls_.GetAt(i))->HasInvalidInput())
            return true;
    return false;
}

// Needs a parent, whose device context is used for measuring; ParseItem checks for one before it
// calls this.
int32_t YDialogForm::MeasureText(const YStr& text) const
{
    YClientDC dc(YwDCWindow(parent_));
    YTextStyle style(&dc);
    YwMeasureRichText(dc, YStrRange(text), style);
    return style.extent.width;
}

// Takes ownership of the control in either case: it is stored for Reset to delete, or deleted here
// when the list cannot grow. Callers must not touch the pointer afterwards. While a group is open,
// each control stored here joins it, whatever its kind.
void YDialogForm::AddControl(YWidget* control, bool tabStop)
{
    if (!controls_.Append(control)) {
        delete control;
        return;
    }
    if (openGroup_)
        openGroup_->AddButton(control);
    if (tabStop)
        tabStops_.Append(control);
}

// Starts the cursor, the tab column and the group afresh but keeps controls already made, so a
// second parse without Reset adds to the first. Settings such as the title also keep their old
// value unless the new text sets them.
void YDialogForm::Parse(const YStr& text)
{
    x_ = kLeft;
    y_ = kTop;
    tabColumn_ = kTabColumn;
    openGroup_ = nullptr;
    tabStops_.Clear();

    YStr source(text);
    YSpecFields fields;
    YStr itemText;
    YTokenIter items(source, YChar(';', kYwTagBasic));
    for (bool more = items.Next(); more; more = items.Next()) {
        itemText.AssignFromRange(items.Current());
        fields.Split(itemText);
        Item item;
        item.keyword = fields.Get(1);
        // An item without a keyword ends the whole form, so two semicolons in a row cut off
        // everything behind them.
        if (item.keyword.Length() == 0)
            break;
        item.text = fields.Get(2);
        item.number = ReadInt(item.text);
        item.idText = fields.Get(3);
        item.id = ReadId(item.idText);
        item.width = ReadInt(fields.Get(4));
        item.right = Is(fields.Get(5), "R") || Is(item.keyword, "LABEL");
        ParseItem(item);
    }

    // Tab stops are handed over only after the last item, in the order of the text. Without a
    // target they are simply dropped.
    if (tabTarget_)
        for (int32_t i = 1; i <= tabStops_.GetCount(); ++i)
            tabTarget_->AddTabStop(*tabStops_.GetAt(i));
    tabStops_.Clear();
    openGroup_ = nullptr;
}

// Works in three stages: cursor items return before the tab column is applied, settings and groups
// return before any width is worked out, and controls run through to the end, where the cursor
// moves on. An unknown keyword creates nothing, though with "R" in field 5 it still moves the
// cursor to the tab column.
void YDialogForm::ParseItem(const Item& item)
{
    const YStr& word = item.keyword;

    // Cursor items read no fields.
    if (Is(word, "<")) {
        x_ = kLeft;
        return;
    }
    if (Is(word, "@BODY")) {
        x_ = kLeft;
        y_ = kTop;
        return;
    }
    if (Is(word, "@BR") || Is(word, "@BR2")) {
        y_ = Clamp(static_cast<int64_t>(y_) + (Is(word, "@BR") ? kLineStep : kHalfLineStep));
        x_ = kLeft;
        return;
    }

    // Comes before the settings and controls because both may rely on the cursor already standing
    // at the column; "-" does, for one.
    if (item.right)
        x_ = tabColumn_;

    // Settings and groups.
    if (Is(word, "{")) {
        if (!parent_)
            return;
        YGroup* group = new (std::nothrow) YGroup;
        if (!group)
            return;
        if (!groups_.Append(group)) {
            delete group;
            return;
        }
        // The group becomes the open one only once the list holds it, so that Reset is sure to
        // delete it.
        group->SetOwner(parent_, static_cast<uint16_t>(item.number));
        openGroup_ = group;
        return;
    }
    if (Is(word, "}")) {
        // The choice is made at the closing item because the members have to be in the group by
        // then. The number 0 means that nothing is preselected.
        if (openGroup_ && item.number != 0)
            openGroup_->SelectById(static_cast<uint32_t>(item.number));
        openGroup_ = nullptr;
        return;
    }
    if (Is(word, "@SETTAB")) {
        tabColumn_ = Clamp(item.number);
        return;
    }
    if (Is(word, "@TYPE")) {
        type_ = item.text;
        return;
    }
    if (Is(word, "@TABORDER")) {
        tabOrder_ = item.text;
        return;
    }
    if (Is(word, "@TITLE")) {
        title_ = item.text;
        return;
    }
    if (Is(word, "@FIRST")) {
        // Limited before the cast, so that a number too large does not wrap round to the id of
        // some other control.
        firstFocusId_ = static_cast<uint16_t>(std::min(std::max(item.number, 0), 0xFFFF));
        return;
    }
    if (Is(word, "TAB")) {
        x_ = tabColumn_;
        return;
    }
    if (Is(word, "COL")) {
        x_ = Clamp(static_cast<int64_t>(tabColumn_) + 10);
        return;
    }
    if (Is(word, "-")) {
        // A step is ten pixels: 3 moves the cursor 30 to the right and -3 moves it 30 back. With
        // "R" the cursor stays at the tab column.
        if (!item.right)
            x_ = Clamp(static_cast<int64_t>(x_) + static_cast<int64_t>(item.number) * 10);
        return;
    }

    // Controls.
    enum Kind { kNone, kButton, kCheck, kRadio, kLabel, kText, kHeader, kEdit, kScrollBar };
    Kind kind = kNone;
    if (Is(word, "BUTTON"))
        kind = kButton;
    else if (Is(word, "CHECKBOX"))
        kind = kCheck;
    else if (Is(word, "RADIOBUTTON"))
        kind = kRadio;
    else if (Is(word, "LABEL"))
        kind = kLabel;
    else if (Is(word, "TEXT"))
        kind = kText;
    else if (Is(word, "HEADER"))
        kind = kHeader;
    else if (Is(word, "EDIT"))
        kind = kEdit;
    else if (Is(word, "SCBAR"))
        kind = kScrollBar;
    if (kind == kNone)
        return;

    YStr caption(item.text);
    // The style codes go in before the width is measured, so the measurement covers the styled
    // text. A header starts at its own left edge, even when "R" has just moved the cursor to the
    // tab column.
    if (kind == kHeader) {
        caption.Clear();
        AppendStyleCodes(caption, "b+u+H014");
        caption.PutStr(item.text, true);
        x_ = kHeaderLeft;
    }
    int32_t width = Clamp(item.width);
    // A width of 0 or less means "as wide as the caption". Without a parent there is nothing to
    // measure with, and the width stays 0.
    if (width <= 0)
        width = parent_ ? Clamp(MeasureText(caption)) : 0;
    int32_t extra = 0;
    int32_t gap = 10;
    switch (kind) {
    case kButton:
    case kLabel:
    case kScrollBar:
        extra = 20;
        break;
    case kCheck:
    case kRadio:
        extra = 25;
        break;
    case kEdit:
        extra = 10;
        break;
    default:
        gap = 5;  // TEXT and HEADER
        break;
    }
    // The extra is added to a given width as well as to a measured one: a BUTTON of width 60
    // becomes 80 wide, and with its gap of 10 the next item starts 90 further right.
    width = Clamp(static_cast<int64_t>(width) + extra);

    if (parent_) {
        const YPoint at(x_, y_);
        const uint32_t sideAlignment = item.right ? YWidgetText::kAlignRight : YWidgetText::kAlignLeft;
        YWidget* made = nullptr;
        bool tabStop = true;
        switch (kind) {
        case kButton:
            if (YButton* b = new (std::nothrow) YButton) {
                // A right-aligned button ends at the column like every other control; its
                // caption stays centred.
                const YPoint left(item.right ? x_ - width : x_, y_);
                b->CreateAt(parent_, item.id, left, width, caption, YWidgetText::kAlignCentre);
                made = b;
            }
            break;
        case kCheck:
        case kRadio: {
            YButton* b = kind == kCheck ? new (std::nothrow) YCheckBox : new (std::nothrow) YRadioButton;
            if (b) {
                b->CreateAt(parent_, item.id, at, width, caption, sideAlignment);
                made = b;
            }
            break;
        }
        case kLabel:
            tabStop = false;
            // An empty label makes no control, but the cursor still ends up just right of the tab
            // column, so the next field lines up with those that have a label.
            if (caption.Length() == 0)
                break;
            if (YStatic* s = new (std::nothrow) YStatic) {
                s->SetButtonStyle(static_cast<uint16_t>(s->GetButtonStyle() | YButton::kBoldCaption));
                s->CreateAt(parent_, item.id, at, width, caption, YWidgetText::kAlignRight);
                made = s;
            }
            break;
        case kText:
        case kHeader:
            tabStop = false;
            if (YStatic* s = new (std::nothrow) YStatic) {
                s->CreateAt(parent_, item.id, at, width, caption, sideAlignment);
                // For TEXT and HEADER, field 3 is read both as the id and as the colour: "008000"
                // gives id 8000 and the colour 0, 128, 0. When it is empty the control keeps its
                // own colour.
                if (item.idText.Length() > 0)
                    s->SetTextColor(ReadColour(item.idText));
                made = s;
            }
            break;
        case kEdit: {
            EditSpec spec;
            spec.kind = Part(item.text, 1);
            spec.numberType = Part(item.text, 2);
            spec.value = YwStrToDouble(Part(item.text, 3));
            spec.minimum = YwStrToDouble(Part(item.text, 4));
            spec.maximum = YwStrToDouble(Part(item.text, 5));
            made = CreateEditField(spec, parent_, item.id, at, width);
            break;
        }
        case kScrollBar:
            if (YScrollBar* bar = new (std::nothrow) YScrollBar) {
                bar->Setup(1, 17, 1);
                // Field 2 holds the lower end, the upper end and the position, separated by
                // commas.
                bar->SetRange(ReadInt(Part(item.text, 1)), ReadInt(Part(item.text, 2)), 1, true);
                // The right and bottom edges belong to the rectangle, hence the - 1: with the
                // cursor at 100, 50 and a width of 120 it spans 100 to 219 across and 38 to 51
                // down.
                bar->Create(parent_, item.id, YRect(x_, y_ - 12, x_ + width - 1, y_ - 12 + 14 - 1));
                bar->SetPos(ReadInt(Part(item.text, 3)), true);
                bar->Text().SetHelpPopup(true);
                made = bar;
            }
            break;
        default:
            break;
        }
        if (made)
            AddControl(made, tabStop);
    }

    // The cursor moves on even when no control could be made, so one failure does not shift the
    // items after it. A right-aligned item ends at the column, so only the gap is added: after a
    // LABEL with the column at 100, the next item starts at 110, which is also where COL goes.
    if (!item.right)
        x_ = Clamp(static_cast<int64_t>(x_) + width);
    x_ = Clamp(static_cast<int64_t>(x_) + gap);
}

// ---- YDialogBox ----

YDialogBox::YDialogBox() = default;

void YDialogBox::OnPreCreate()
{
    YDlgBase::OnPreCreate();
    YSize size;
    GetFormSize(size);
    // The edges are inclusive: a form of 300 by 200 gives 10, 10, 309, 209.
    SetLayoutRect(10, 10, 10 + size.x - 1, 10 + size.y - 1);
}

void YDialogBox::OnCreated(bool* cancel)
{
    YDlgBase::OnCreated(cancel);
    YWin0::SetTitle(YwGetAppUniqueName());
    // Attach empties the form, so it has to come before BuildForm; the type, title and tab order
    // are read only after that, when the form has been filled.
    form_.Attach(this, this, this);
    BuildForm();
    // Only the exact word "OKCANCEL" selects that type; any other text, or none, gives the plain
    // OK box.
    SetBoxType(YwStrEqualsCStr(form_.GetType(), "OKCANCEL") ? kYwBoxOkCancel : kYwBoxOk);
    SetTitle(form_.GetTitle());
    // The copy lives only until this call returns, and the pointer passed is good for no longer
    // than that.
    SetTabOrder(YStr(form_.GetTabOrder()).CStr());
    CreateButtons();
    YwCenterWindow(GetParent(), this, 0, 0);
    boxFlags_ |= kFocusFirstPending;
}

void YDialogBox::OnActivate(int32_t state)
{
    YDlgBase::OnActivate(state);
    if (state == WA_INACTIVE || !(boxFlags_ & kFocusFirstPending))
        return;
    // Cleared at the first real activation, so that coming back to the dialog later does not pull
    // the focus away from where the user left it.
    boxFlags_ &= ~kFocusFirstPending;
    // Id 0 stands for "no first control", yet FindControl can still match an item that has no id,
    // which is why 0 is tested as well.
    if (YWidget* first = form_.FindControl(form_.GetFirstFocusId()))
        if (form_.GetFirstFocusId() != 0)
            first->SetFocus();
}

void YDialogBox::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YDlgBase::OnCommand(id, code, extra);
    // Checked again on each command, since any field may have changed, and before OnFormCommand,
    // which therefore finds the button up to date and can still override it.
    EnableButton(kYwIdOk, !form_.HasInvalidInput());
    OnFormCommand(id, code);
}
