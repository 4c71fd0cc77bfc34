/*
 * Checks how a form written as text becomes controls, and how a dialog built from such a form
 * behaves. The first tests attach a bare form to the fixture's owner window, parse short texts,
 * and compare the created controls, their rectangles and the layout point that is left. The later
 * ones hand a text to a dialog subclass, which passes it on when asked to build its form, and look
 * at the buttons, focus, commands and the enabled state of OK. Expected widths are measured on the
 * owner at run time, so they follow the font in use. A form is attached before it is parsed, and a
 * dialog is closed before the next one opens.
 */
#include "widgets/ydialogbox.h"

#include <string>
#include <vector>

#include "base/yapp.h"
#include "base/ystrconv.h"
#include "gdi/ybitmap.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "widgets/ybutton.h"
#include "widgets/yledit.h"
#include "widgets/ysedit_testing.h"
#include "widgets/yspec_testing.h"
#include "widgets/yspinedit.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/yscrollbar.h"
#include "widgets/ywidget_testing.h"
#include "win/ypopuphelp.h"
#include "win/ywinapp.h"

namespace {

using ytest::Wide;

// "Kind#id left,top-right,bottom" of a control, its rectangle in the parent, edges inside.
std::string Describe(YWidget* w)
{
    // The order of the casts matters: labels are read through YButton further down, so a YStatic
    // tried after YButton would be described as "Button". A control that matches none of the
    // kinds, such as an edit, stays "Widget".
    const char* kind = "Widget";
    if (dynamic_cast<YRadioButton*>(w))
        kind = "Radio";
    else if (dynamic_cast<YCheckBox*>(w))
        kind = "Check";
    else if (dynamic_cast<YStatic*>(w))
        kind = "Static";
    else if (dynamic_cast<YButton*>(w))
        kind = "Button";
    else if (dynamic_cast<YScrollBar*>(w))
        kind = "ScrollBar";
    const YRect r = w->GetRectInParent();
    return std::string(kind) + "#" + std::to_string(w->GetId()) + " " + std::to_string(r.left) + "," +
        std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// A control at the layout point (x, y) spanning width to the right, as Describe shows it.
std::string At(const char* kind, uint32_t id, int32_t x, int32_t y, int32_t width)
{
    // A control stands across its anchor line, from 16 above to 9 below, so 26 pixels high. For
    // example a button with id 7 at (20, 55) and 70 wide reads "Button#7 20,39-89,64"; the right
    // edge is 20 + 70 - 1 because edges lie inside.
    return std::string(kind) + "#" + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y - 16) + "-" +
        std::to_string(x + width - 1) + "," + std::to_string(y + 9);
}

// Scroll bars of forms take the library's halftone brush and the help popup, which live
// for the process once made.
class FormWidgetTest : public YWidgetTest {
protected:
    // The brushes outlive the test, so they are made before the base fixture starts and cannot
    // pass for something the test left behind.
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    // The help popup goes before the base TearDown, whose check for leftovers would otherwise meet
    // it.
    void TearDown() override
    {
        YwDestroyPopupHelp();
        YWidgetTest::TearDown();
    }
};

// Works on a bare form with no dialog around it: the owner window serves as all three arguments of
// Attach, so commands from the controls arrive in the fixture's own list.
class DialogFormTest : public FormWidgetTest {
protected:
    void SetUp() override
    {
        FormWidgetTest::SetUp();
        ASSERT_TRUE(form.Attach(&owner, &owner, &owner));
    }
    // The form lets go of its controls first, while the owner they were created under is still
    // there and before the base fixture checks for leftovers.
    void TearDown() override
    {
        form.Reset();
        FormWidgetTest::TearDown();
    }

    // The width the library measures a text at on the owner, with the default style.
    int32_t Measure(const YStr& text)
    {
        // The result is read from the style after the measuring call, which stores the extent
        // there. Tests add the margins of each kind of control to this number instead of fixing a
        // width in pixels.
        YClientDC dc(YwDCWindow(&owner));
        YTextStyle style(&dc);
        YwMeasureRichText(dc, YStrRange(text), style);
        return style.extent.width;
    }
    int32_t Measure(const char* text) { return Measure(YStr(text)); }

    // Describes the controls in the order the form holds them, which the tests rely on being the
    // order of the items in the text. The list counts from 1, and GetAt gives a pointer to the
    // element, hence the dereference.
    std::vector<std::string> Controls()
    {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= form.GetControls().GetCount(); ++i)
            out.push_back(Describe(*form.GetControls().GetAt(i)));
        return out;
    }

    // One form serves a whole test; attaching it again drops the controls of the previous parse
    // and starts the layout afresh.
    YDialogForm form;
};

// The layout rules, each on a small form: what is created where, and where the point ends.
TEST_F(DialogFormTest, ItemsPlaceTheirControlsAndMoveThePoint)
{
    // Items without a width field take the measured width of their text, so these two numbers
    // stand in the expectations where the text gives none.
    const int32_t name = Measure("Name");
    const int32_t go = Measure("Go");
    // The cursor is the layout point after the last item. A fresh form starts at (20, 55) with the
    // tab column at 120, which the numbers below build on.
    struct Case {
        const char* text;
        std::vector<std::string> controls;
        YPoint cursor;
    };
    // Fields are separated by backticks and items by semicolons. A button is its width plus 20: 50
    // gives 70, from 20 to 89, and the point moves to 20 + 70 + 10 = 100. With R it ends at the
    // tab column instead, so it starts at 120 - 70 = 50. Check boxes and radio buttons add 25,
    // scroll bars 20 and plain text nothing, with a gap of 5 after text. "-" moves by tens, so 3
    // takes 20 to 50. @BR goes down 28 and @BR2 24: 55 + 28 + 24 = 107.
    const Case cases[] = {
        // A label ends at the tab column, bold, and the point goes on 10 past it.
        {"LABEL`Name``60", {At("Static", 0, 40, 55, 80)}, {130, 55}},
        {"LABEL`Name`4", {At("Static", 4, 120 - name - 20, 55, name + 20)}, {130, 55}},
        {"LABEL``4", {}, {130, 55}},  // an empty label only moves the point
        {"BUTTON`Go`7`50", {At("Button", 7, 20, 55, 70)}, {100, 55}},
        {"BUTTON`Go`7", {At("Button", 7, 20, 55, go + 20)}, {20 + go + 30, 55}},
        {"BUTTON`Go`7`50`R", {At("Button", 7, 50, 55, 70)}, {130, 55}},
        {"CHECKBOX`Go`5`30;RADIOBUTTON`Go`6`30", {At("Check", 5, 20, 55, 55), At("Radio", 6, 85, 55, 55)}, {150, 55}},
        {"CHECKBOX`Go`5`30`R", {At("Check", 5, 65, 55, 55)}, {130, 55}},
        {"TEXT`Go`00FF00`40", {At("Static", 0, 20, 55, 40)}, {65, 55}},
        {"@SETTAB`200;TAB;BUTTON`Go`1`10;COL;BUTTON`Go`2`10",
            {At("Button", 1, 200, 55, 30), At("Button", 2, 210, 55, 30)}, {250, 55}},
        {"-`3;BUTTON`Go`1`10", {At("Button", 1, 50, 55, 30)}, {90, 55}},
        {"-`3`0`0`R", {}, {120, 55}},
        {"@BR;@BR2", {}, {20, 107}},
        {"BUTTON`Go`1`10;<;@BR;@BODY", {At("Button", 1, 20, 55, 30)}, {20, 55}},
        {"SCBAR`0,100,40`9`80", {"ScrollBar#9 20,43-119,56"}, {130, 55}},
        // The last item needs no ';'; an empty item ends the text.
        {"BUTTON`A`1`10;;BUTTON`B`2`10;", {At("Button", 1, 20, 55, 30)}, {60, 55}},
        {"@SETTAB`170;BUTTON`A`1`10", {At("Button", 1, 20, 55, 30)}, {60, 55}},
        // An unknown keyword creates nothing and leaves the point; fields after it count.
        {"FRAME`Go`3`40;BUTTON`Go`1`10", {At("Button", 1, 20, 55, 30)}, {60, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Attaching again resets the point, the tab column and the controls; without it a case
        // would go on from where the last one ended, with its @SETTAB still in force.
        ASSERT_TRUE(form.Attach(&owner, &owner, &owner));
        form.Parse(c.text);
        EXPECT_EQ(c.controls, Controls());
        EXPECT_EQ(c.cursor, form.GetCursor());
    }
    // Labels are bold; controls are found by their ids.
    ASSERT_TRUE(form.Attach(&owner, &owner, &owner));
    form.Parse("LABEL`Name``60;CHECKBOX`Go`5`30");
    auto* label = dynamic_cast<YStatic*>(*form.GetControls().GetAt(1));
    ASSERT_NE(nullptr, label);
    EXPECT_NE(0, label->GetButtonStyle() & YButton::kBoldCaption);
    EXPECT_EQ(form.FindControl(5), *form.GetControls().GetAt(2));
    EXPECT_EQ(nullptr, form.FindControl(6));
}

TEST_F(DialogFormTest, HeaderStartsAtTheEdgeInItsOwnStyle)
{
    YStr header;
    YTextSpan span;
    // The expected width must be measured with the header's own style in front of the text.
    // Measuring plain "Part" would give the width in the default style.
    span.Set(kYwTagStyle, kYwTagStyle, "b+u+H014", 8, 0);
    header.AppendSpan(span);
    header.PutCStr("Part", true);
    const int32_t width = Measure(header);
    // The button leaves the point at 60, yet the header is expected at 10: it ignores the current
    // column. The point then goes 5 past the header's end.
    form.Parse("BUTTON`Go`1`10;HEADER`Part`FF0000");
    EXPECT_EQ(std::vector<std::string>({At("Button", 1, 20, 55, 30), At("Static", 0, 10, 55, width)}), Controls());
    EXPECT_EQ(YPoint(10 + width + 5, 55), form.GetCursor());
}

// The colour field of TEXT and HEADER: six hexadecimal places, red first. A short field or
// one with other characters reads those places as 0, never what lies past the field.
TEST_F(DialogFormTest, TextColourFieldReadsOnlyItsOwnHexDigits)
{
    struct Case {
        const char* field;
        COLORREF colour;
    };
    // Digits fill the places from the left, so "F" is the high half of red, 0xF0, and "00FF"
    // leaves blue at 0. A bad character clears just its own place: in "12345z" blue becomes 0x50.
    const Case cases[] = {
        {"FF0000", RGB(255, 0, 0)},
        {"00ff80", RGB(0, 255, 128)},
        {"0000FF", RGB(0, 0, 255)},
        {"00FF", RGB(0, 255, 0)},
        {"F", RGB(0xF0, 0, 0)},
        {"GG00ZZ", RGB(0, 0, 0)},
        {"12345z", RGB(0x12, 0x34, 0x50)},
        {"", RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(form.Attach(&owner, &owner, &owner));
        // The field is tried in two positions. In TEXT the width 40 follows it, so reading past a
        // short field would pick up the 4 and the 0 as colour digits; in HEADER it is the last
        // thing in the text.
        form.Parse((std::string("TEXT`Go`") + c.field + "`40;HEADER`Go`" + c.field).c_str());
        ASSERT_EQ(2, form.GetControls().GetCount());
        for (int32_t i = 1; i <= 2; ++i)
            EXPECT_EQ(c.colour, static_cast<YButton*>(*form.GetControls().GetAt(i))->GetTextColor());
    }

    // Pure red reaches the screen as pure red.
    ASSERT_TRUE(form.Attach(&owner, &owner, &owner));
    // A COLORREF keeps red in its lowest byte, the reverse of the order in the field, so a missed
    // swap would paint this text blue and the count below would stay 0.
    form.Parse("TEXT`HHHH`FF0000`60");
    auto* text = static_cast<YButton*>(*form.GetControls().GetAt(1));
    const YRect r = text->GetClientRect();
    // The client rectangle's edges lie inside it, so the bitmap needs one more pixel each way.
    YTestDraw draw(r.right + 1, r.bottom + 1);
    text->Draw(draw.Dc(), r, nullptr);
    int32_t red = 0;
    for (int32_t y = 0; y <= r.bottom; ++y)
        for (int32_t x = 0; x <= r.right; ++x)
            red += draw.Pixel(x, y) == RGB(255, 0, 0);
    // A low threshold rather than an exact count, because how many pixels are pure red depends on
    // the font and its smoothing.
    EXPECT_GT(red, 10);
}

TEST_F(DialogFormTest, BracesMakeOneRadioGroupWithItsSelection)
{
    // The opening brace carries the group's id, 500, and the closing one the id of the button to
    // select, 12. Button 14 comes after the closing brace and so belongs to no group.
    form.Parse("{`500;RADIOBUTTON`A`11;RADIOBUTTON`B`12;RADIOBUTTON`C`13;}`12;RADIOBUTTON`D`14");
    ASSERT_EQ(1, form.GetGroups().GetCount());
    YGroup* group = *form.GetGroups().GetAt(1);
    ASSERT_EQ(3, group->GetCount());
    EXPECT_EQ(12u, group->GetSelectedId());
    EXPECT_TRUE(form.FindControl(12)->Text().IsChecked());
    EXPECT_EQ(nullptr, form.FindControl(14)->GetGroup());
    // Drops whatever was recorded so far, so that the sequence below holds the commands of the
    // click alone.
    ClearCommands();
    Click(*form.FindControl(13), 5, 5);
    // The order is part of the check: the group reports its change under its own id, 500, between
    // the button's click (code 1) and the button's last command (code 111).
    EXPECT_SEQUENCE(Commands(), {Cmd(13, 11), Cmd(13, 1), Cmd(500, 2), Cmd(13, 111)});
    EXPECT_EQ(13u, group->GetSelectedId());
}

// A number too large for its place holds at the largest value instead of wrapping round.
TEST_F(DialogFormTest, NumbersThatOverflowSaturate)
{
    // 4294967297 is 2 to the 32nd plus 1, so 32-bit arithmetic that wrapped would give the button
    // id 1. Ids hold at 0xFFFF and coordinates at kMaxCoordinate; the final TAB brings the point
    // back from the far left to the saturated tab column.
    form.Parse("BUTTON`A`4294967297`10;@FIRST`99999999999;-`-99999999999;@SETTAB`99999999999;TAB");
    EXPECT_EQ(nullptr, form.FindControl(1));  // not wrapped round to 1
    ASSERT_NE(nullptr, form.FindControl(0xFFFF));
    EXPECT_EQ(0xFFFF, form.GetFirstFocusId());
    EXPECT_EQ(YDialogForm::kMaxCoordinate, form.GetTabColumn());
    EXPECT_EQ(YPoint(YDialogForm::kMaxCoordinate, 55), form.GetCursor());

    ASSERT_TRUE(form.Attach(&owner, &owner, &owner));
    // The button's margin of 20 is added to a width already at the limit, and the total must still
    // be kMaxCoordinate, not 20 more.
    form.Parse("-`-99999999999;BUTTON`A`1`99999999999");
    const YRect r = form.FindControl(1)->GetRectInParent();
    EXPECT_EQ(-YDialogForm::kMaxCoordinate, r.left);
    EXPECT_EQ(YDialogForm::kMaxCoordinate, r.right - r.left + 1);
}

// Without an owner nothing is created: not under the window of an earlier attachment, and
// not as a top-level window with no parent.
TEST_F(DialogFormTest, AfterAFailedAttachTheParseCreatesNothing)
{
    form.Parse("BUTTON`A`1`10");
    ASSERT_EQ(1, form.GetControls().GetCount());
    // Counted while the button exists, so the expected count after the failed Attach is one less:
    // the attempt fails but still destroys the earlier controls.
    const int32_t handles = YwLiveWindowHandles();
    EXPECT_FALSE(form.Attach(nullptr, &owner, &owner));
    EXPECT_FALSE(form.IsAttached());
    EXPECT_EQ(0, form.GetControls().GetCount());
    EXPECT_EQ(handles - 1, YwLiveWindowHandles());
    // Has items that would create a group, a radio button, a label and a scroll bar. The title is
    // still taken over, which shows that the text was parsed and not skipped as a whole.
    form.Parse("@TITLE`Kept;{`5;RADIOBUTTON`A`2`10;}`2;LABEL`B;SCBAR`0,9,1`3`40");
    EXPECT_EQ(0, form.GetControls().GetCount());
    EXPECT_EQ(0, form.GetGroups().GetCount());
    EXPECT_EQ(handles - 1, YwLiveWindowHandles());
    EXPECT_EQ("Kept", YTestText(form.GetTitle()));
}

// The options form of the viewer, in both languages.
TEST_F(DialogFormTest, OptionsFormLaysOutInBothLanguages)
{
    struct Language {
        const wchar_t* text;
        const wchar_t* title;
        const wchar_t* set;
        const wchar_t* clear;
    };
    // Both texts have the same items, ids and tab column and differ just in their wording, so one
    // set of expectations serves both, with the button widths measured from each language's
    // captions.
    const Language languages[] = {
        {L"@TYPE`OK;@SETTAB`170;@TITLE`Options;@BODY;LABEL`File association:;BUTTON`Set`101;@BR;"
         L"LABEL`Recent Files:;BUTTON`Clear`102;@BR;@TABORDER`101,102;@FIRST`150;",
            L"Options", L"Set", L"Clear"},
        {L"@TYPE`OK;@SETTAB`170;@TITLE`\u30AA\u30D7\u30B7\u30E7\u30F3\u306E\u8A2D\u5B9A;@BODY;"
         L"LABEL`\u30D5\u30A1\u30A4\u30EB\u306E\u95A2\u9023\u4ED8\u3051:;BUTTON`\u30BB\u30C3\u30C8`101;@BR;"
         L"LABEL`\u6700\u8FD1\u4F7F\u3063\u305F\u30D5\u30A1\u30A4\u30EB\u4E00\u89A7:;BUTTON`\u30AF\u30EA\u30A2`102;@BR;"
         L"@TABORDER`101,102;@FIRST`150;",
            L"\u30AA\u30D7\u30B7\u30E7\u30F3\u306E\u8A2D\u5B9A", L"\u30BB\u30C3\u30C8", L"\u30AF\u30EA\u30A2"},
    };
    for (const Language& l : languages) {
        SCOPED_TRACE(YTestText(Wide(l.title)));
        ASSERT_TRUE(form.Attach(&owner, &owner, &owner));
        form.Parse(Wide(l.text));
        ASSERT_EQ(4, form.GetControls().GetCount());
        // Controls 1 and 3 are the labels; 2 and 4 are the buttons, found by id below.
        for (int32_t i : {1, 3}) {
            const YRect r = (*form.GetControls().GetAt(i))->GetRectInParent();
            EXPECT_EQ(169, r.right) << i;  // the labels end at the tab column
        }
        // The label ends at 169 and the point goes to 170 + 10 = 180, where the button starts. The
        // second row is one @BR lower, 55 + 28 = 83, and the @BR after it leaves the point at 111.
        EXPECT_EQ(At("Button", 101, 180, 55, Measure(Wide(l.set)) + 20), Describe(form.FindControl(101)));
        EXPECT_EQ(At("Button", 102, 180, 83, Measure(Wide(l.clear)) + 20), Describe(form.FindControl(102)));
        EXPECT_EQ(111, form.GetCursor().y);
        EXPECT_EQ("OK", YTestText(form.GetType()));
        EXPECT_EQ(YTestText(Wide(l.title)), YTestText(form.GetTitle()));
        EXPECT_EQ("101,102", YTestText(form.GetTabOrder()));
        EXPECT_EQ(150, form.GetFirstFocusId());
        // The form keeps the id from @FIRST although no control has it; it is up to the dialog to
        // cope with that, as the focus test further down shows.
        EXPECT_EQ(nullptr, form.FindControl(150));
    }
}

// EDIT items: kind "S" a spin edit, any other kind a line edit, each 10 wider than the
// item's width, across the anchor line.
TEST_F(DialogFormTest, EditItemsMakeSpinEditsAndLineEdits)
{
    form.Parse("EDIT`S,R,1.5,0,10`106`60;EDIT`S,I,3,-2,5`107`40;@BR;EDIT`L,I`108`40;EDIT`L,R`109`40;"
               "EDIT`L`110`40;");
    ASSERT_EQ(5, form.GetControls().GetCount());

    auto* real = dynamic_cast<YSpinEdit*>(form.FindControl(106));
    ASSERT_NE(nullptr, real);
    // The width is 60 + 10, so the edges are 20 and 89, and the top is 15 above the anchor line at
    // 55. The height is taken from the control itself since it is not a fixed number here.
    EXPECT_EQ(YRect(20, 40, 89, 40 + real->GetWindowSize().y - 1), real->GetRectInParent());
    EXPECT_EQ("1.5", YEditText(real->GetCaption()));
    EXPECT_EQ(YLEdit::kInputDecimal, real->GetField().GetInputKind());
    EXPECT_EQ(0.0, real->GetMinimum());
    EXPECT_EQ(10.0, real->GetMaximum());
    EXPECT_EQ(1.0, real->GetStep());
    auto* whole = dynamic_cast<YSpinEdit*>(form.FindControl(107));
    ASSERT_NE(nullptr, whole);
    // 20 + 70 for the first edit, and a gap of 10.
    EXPECT_EQ(100, whole->GetRectInParent().left);
    EXPECT_EQ(YLEdit::kInputInteger, whole->GetField().GetInputKind());
    EXPECT_EQ(-2.0, whole->GetMinimum());

    // Each line edit is 40 + 10 wide with a gap of 10 after it, so the left edges are 60 apart.
    // Without a letter for the number type the field takes any input.
    const struct {
        uint16_t id;
        uint32_t inputKind;
        int32_t left;
    } lines[] = {{108, YLEdit::kInputInteger, 20}, {109, YLEdit::kInputDecimal, 80}, {110, YLEdit::kInputAny, 140}};
    for (const auto& l : lines) {
        auto* edit = dynamic_cast<YLEdit*>(form.FindControl(l.id));
        ASSERT_NE(nullptr, edit) << l.id;
        EXPECT_EQ(l.inputKind, edit->GetInputKind()) << l.id;
        const YRect r = edit->GetRectInParent();
        // The bottom is compared with itself on purpose, leaving the height open; the next check
        // asks just that the edit reaches below the anchor line at 83.
        EXPECT_EQ(YRect(l.left, 83 - 15, l.left + 49, r.bottom), r) << l.id;
        EXPECT_GT(r.bottom, 83) << l.id;
        EXPECT_EQ("", YEditText(edit->GetCaption())) << l.id;
    }
}

// ---- The dialog ----

const char kOptionsForm[] = "@TYPE`OK;@SETTAB`170;@TITLE`Options;@BODY;LABEL`File association:;BUTTON`Set`101;@BR;"
                            "LABEL`Recent Files:;BUTTON`Clear`102;@BR;@TABORDER`101,102;@FIRST`150;";

// A dialog whose form is whatever text the test passes in, and which records the commands its form
// reports.
class FormDialog : public YDialogBox {
public:
    explicit FormDialog(std::string text)
        : text_(std::move(text))
    {
    }
    void GetFormSize(YSize& size) override { size = YSize(450, 300); }
    // Runs during the creation of the window, after the constructor has returned, which is why the
    // text is kept in a member.
    void BuildForm() override { SetFormText(text_.c_str()); }
    void OnFormCommand(uint16_t id, uint16_t code) override { commands.push_back(Cmd(id, code)); }

    // Belongs to the dialog, so tests read it before they call Close.
    std::vector<std::string> commands;

private:
    std::string text_;
};

// A field whose input a test declares acceptable or not.
class CheckedField : public YWidget {
public:
    bool HasInvalidInput() override { return invalid; }
    // A test changes this directly; the dialog does not learn of it until a command makes it look
    // again.
    bool invalid = false;
};

// Holds one dialog at a time in form_, so an Open is paired with a Close before the next Open.
// Pointers to the dialog or its controls are not used after Close.
class DialogBoxTest : public FormWidgetTest {
protected:
    // Creates the dialog over the owner, shown but not run modally.
    FormDialog* Open(const char* text)
    {
        auto* dialog = new FormDialog(text);
        // Returns null when creation fails; callers assert on that before they touch the dialog.
        if (!form_.Create(&owner, 7, dialog))
            return nullptr;
        dialog->Show(SW_SHOW);
        // Activation moves the focus and may still be under way after Show, so it is left to
        // settle before a test looks at anything.
        SettleActivation();
        return dialog;
    }
    void Close() { form_.Destroy(); }

    YForm<FormDialog> form_;
};

TEST_F(DialogBoxTest, RunsModallyFromItsFormAndEndsWithTheButtonPressed)
{
    // The text already has @TYPE`OK, and the one appended here comes later and wins.
    auto* dialog = new FormDialog(std::string(kOptionsForm) + "@TYPE`OKCANCEL;");
    ASSERT_TRUE(form_.Create(&owner, 7, dialog));
    const YSize size = dialog->GetWindowSize();
    EXPECT_EQ(YSize(450, 300), size);
    EXPECT_EQ(kYwBoxOkCancel, dialog->GetBoxType());
    YStr tabOrder(dialog->GetChildData()->tabOrder);
    // The box's own buttons, 1 for OK and 2 for Cancel, are appended to the order the form asked
    // for.
    EXPECT_EQ("101,102,1,2", YTestText(tabOrder));
    {
        YDialogDriver driver;
        // The press has to be arranged beforehand, because Show does not return until the dialog
        // has ended.
        driver.Press(kYwIdCancel);
        EXPECT_EQ(static_cast<int32_t>(kYwIdCancel), form_.Show());
        ASSERT_FALSE(driver.Seen().empty());
        const YTestDialogSeen& seen = driver.Seen().front();
        EXPECT_EQ("Options", seen.title);
        EXPECT_EQ(YTestText(YwGetAppUniqueName()), seen.caption);
        EXPECT_EQ(2u, seen.labels.size());
        EXPECT_FALSE(seen.ownerEnabled);
    }
    // Read after the modal run but before Close. The button that ends the dialog is reported to
    // the form as well, with code 11 and then the click's code 1.
    EXPECT_EQ(std::vector<std::string>({Cmd(kYwIdCancel, 11), Cmd(kYwIdCancel, 1)}), dialog->commands);
    Close();
}

TEST_F(DialogBoxTest, TypeAndTitleComeFromTheForm)
{
    struct Case {
        const char* text;
        int32_t buttons;
    };
    // The type is matched with its case: "okcancel" is not recognised and gives the single button
    // that a form without @TYPE gets.
    const Case cases[] = {
        {"@TYPE`OKCANCEL;@TITLE`Two", 2},
        {"@TYPE`okcancel;@TITLE`One", 1},
        {"BUTTON`A`101", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FormDialog* dialog = Open(c.text);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.buttons, dialog->GetButtonCount());
        // Even an empty title takes its band, and the row goes to the right.
        EXPECT_EQ(YDlgBase::kTitleHeight, dialog->GetTitleHeight());
        EXPECT_EQ(YDlgBase::kRowRight, dialog->GetDlgFlags() & YDlgBase::kRowAlignMask);
        Close();
    }
}

// Activation moves the focus, so these run with no other test's windows beside them.
class DialogFocusTest : public DialogBoxTest { };

TEST_F(DialogFocusTest, FirstFocusGoesToItsControlWhenThereIsOne)
{
    struct Case {
        const char* text;
        const char* focusedId;  // the control with the focus after activation
    };
    // In the second case the expected "1" is the id of the OK button.
    const Case cases[] = {
        {"BUTTON`A`101;BUTTON`B`102;@FIRST`102", "102"},
        {"BUTTON`A`101;@FIRST`150", "1"},  // no such control: the row keeps the focus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FormDialog* dialog = Open(c.text);
        ASSERT_NE(nullptr, dialog);
        const HWND focus = GetFocus();
        // Stays "none" if the focus is on something that is not a direct child of the dialog, so a
        // failure shows that apart from a wrong control.
        std::string focused = "none";
        for (YListNode* n = dialog->GetChildData()->children.GetHead(); n; n = n->next)
            if (static_cast<YWin0*>(n->data)->GetHandle() == focus)
                focused = std::to_string(static_cast<YWin0*>(n->data)->GetId());
        EXPECT_EQ(c.focusedId, focused);
        Close();
    }
}

TEST_F(DialogBoxTest, OkIsEnabledOnlyWhileNoControlIsInvalid)
{
    FormDialog* dialog = Open("BUTTON`A`101");
    ASSERT_NE(nullptr, dialog);
    auto* field = new CheckedField;
    ASSERT_TRUE(field->Create(dialog, 50, YRect(20, 100, 120, 120)));
    // The field is created by hand, so it must be added to the form's list too; being a child
    // window of the dialog is not what the form's controls are known by.
    ASSERT_TRUE(dialog->GetForm().GetControls().Append(field));
    HWND ok = dialog->GetButton(0)->GetHandle();
    ASSERT_TRUE(IsWindowEnabled(ok));
    // Starting from a valid field, this turns OK off, on and off again, so both directions are
    // covered.
    for (bool invalid : {true, false, true}) {
        field->invalid = invalid;
        Send(*dialog, WM_COMMAND, MAKEWPARAM(50, 7), reinterpret_cast<LPARAM>(field->GetHandle()));
        EXPECT_EQ(!invalid, IsWindowEnabled(ok) != FALSE) << invalid;
    }
    // The form hears of the command whether or not the field is valid.
    EXPECT_EQ(std::vector<std::string>({Cmd(50, 7), Cmd(50, 7), Cmd(50, 7)}), dialog->commands);
    Close();
}

TEST_F(DialogBoxTest, SpinEditOutsideItsBoundsDisablesOk)
{
    FormDialog* dialog = Open("EDIT`S,I,5,0,10`106`60");
    ASSERT_NE(nullptr, dialog);
    auto* spin = dynamic_cast<YSpinEdit*>(dialog->GetForm().FindControl(106));
    ASSERT_NE(nullptr, spin);
    HWND ok = dialog->GetButton(0)->GetHandle();
    EXPECT_TRUE(IsWindowEnabled(ok));
    spin->SetCaption("");
    // Cleared after the caption is emptied, so that the changes counted below come from the keys.
    dialog->commands.clear();
    // The first "1" is within 0 to 10; the second makes it 11, which is past the maximum and
    // disables OK. Backspace then goes back to 1 and enables it.
    for (char c : {'1', '1'})
        Send(spin->GetField(), WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_FALSE(IsWindowEnabled(ok));
    Send(spin->GetField(), WM_KEYDOWN, VK_BACK, 1);
    EXPECT_TRUE(IsWindowEnabled(ok));
    std::vector<std::string> changes;
    for (const std::string& c : dialog->commands)
        if (c == Cmd(106, 2))
            changes.push_back(c);
    // One change for each of the three keys, including the one that made the value invalid.
    EXPECT_EQ(3u, changes.size());
    Close();
}

// Every kind of control, built and destroyed again and again: the fixture's end checks that
// no window, DC or GDI object is left.
TEST_F(DialogBoxTest, BuildingAndDestroyingLeavesNothingBehind)
{
    // Taken before the first dialog exists and compared after every run, so a leak shows in the
    // run that caused it.
    const int32_t objects = YwLiveWindowObjects();
    for (int run = 0; run < 4; ++run) {
        FormDialog* dialog =
            Open("@TYPE`OKCANCEL;@TITLE`All;HEADER`Head`800000;@BR;LABEL`L;BUTTON`B`101;CHECKBOX`C`102;@BR;"
                 "{`500;RADIOBUTTON`R1`103;RADIOBUTTON`R2`104;}`104;@BR;TEXT`T`00FF00;SCBAR`0,10,5`105`80;"
                 "EDIT`S,R,1.5,0,10`106`60;@FIRST`102");
        ASSERT_NE(nullptr, dialog);
        // Header, label, button, check box, two radio buttons, text, scroll bar and spin edit; the
        // braces and the @ items create no control.
        EXPECT_EQ(9, dialog->GetForm().GetControls().GetCount());  // the EDIT item is a spin edit
        Close();
        // Lets messages still queued from the closing be handled before the objects are counted.
        Pump();
        EXPECT_EQ(objects, YwLiveWindowObjects());
    }
}

}  // namespace
