// The spin edit: spins clamped into the bounds and written back, typed numbers checked
// against them, the held half repeating, and which of the field's reports reach the owner.
#include "widgets/yspinedit.h"

#include <string>

#include "widgets/ysedit_testing.h"
#include "widgets/ywidget_testing.h"

namespace {

class YSpinEditTest : public YWidgetTest {
protected:
    static constexpr uint16_t kId = 7;

    void Make(YSpinEdit& spin, double value = 5, double minimum = 0, double maximum = 10)
    {
        spin.Setup(YLEdit::kInputInteger, value, minimum, maximum, 1);
        ASSERT_TRUE(spin.Create(&owner, kId, YPoint(20, 20), 80));
        Pump();
    }
    // A click on the upper (or lower) half of the spin button.
    static void Spin(YSpinEdit& spin, bool up)
    {
        YSpinButton& b = spin.GetButton();
        const YRect r = b.GetClientRect();
        const int32_t y = up ? 2 : r.bottom - 2;
        Click(b, 5, y);
    }
    static void Type(YWin0& field, const char* text)
    {
        for (const char* p = text; *p; ++p)
            Send(field, WM_CHAR, static_cast<WPARAM>(*p), 1);
    }
};

TEST_F(YSpinEditTest, SpinsStepClampAndReportChanged)
{
    YSpinEdit spin;
    Make(spin);
    EXPECT_EQ("5", YEditText(spin.GetCaption()));
    const YRect field = spin.GetField().GetRectInParent();
    const YRect button = spin.GetButton().GetRectInParent();
    EXPECT_EQ(field.right + 1, button.left);
    EXPECT_EQ(spin.GetClientRect().right, button.right);
    EXPECT_EQ(13, button.right - button.left + 1);

    Spin(spin, true);
    EXPECT_EQ("6", YEditText(spin.GetCaption()));
    EXPECT_SEQUENCE(Commands(), {Cmd(kId, 2)});

    // At a bound the value stays, and the owner still hears of the click.
    ClearCommands();
    spin.SetCaption("10");
    Spin(spin, true);
    EXPECT_EQ("10", YEditText(spin.GetCaption()));
    spin.SetCaption("0");
    Spin(spin, false);
    EXPECT_EQ("0", YEditText(spin.GetCaption()));
    EXPECT_SEQUENCE(Commands(), {Cmd(kId, 2), Cmd(kId, 2)});
    EXPECT_FALSE(spin.HasInvalidInput());

    // Out of bounds and spun: clamped, and no longer invalid.
    spin.SetCaption("25");
    EXPECT_TRUE(spin.HasInvalidInput());
    Spin(spin, false);
    EXPECT_EQ("10", YEditText(spin.GetCaption()));
    EXPECT_FALSE(spin.HasInvalidInput());
}

TEST_F(YSpinEditTest, TextThatIsNoFiniteNumberSpinsFromZero)
{
    YSpinEdit spin;
    Make(spin);
    for (const char* text : {"abc", "inf", "-inf", "nan", "1e999", "-1e999"}) {
        spin.SetCaption(text);
        Spin(spin, true);
        EXPECT_EQ("1", YEditText(spin.GetCaption())) << text;
        EXPECT_FALSE(spin.HasInvalidInput()) << text;
    }
    // A value that is no number is outside any bounds.
    for (const char* text : {"nan", "1e999", "-1e999", "11", "-1"}) {
        spin.SetCaption(text);
        EXPECT_TRUE(spin.HasInvalidInput()) << text;
    }
}

TEST_F(YSpinEditTest, BoundsGivenReversedAreSwapped)
{
    YSpinEdit spin;
    spin.Setup(YLEdit::kInputDecimal, 3, 10, 2, 0.5);
    EXPECT_EQ(2.0, spin.GetMinimum());
    EXPECT_EQ(10.0, spin.GetMaximum());
    ASSERT_TRUE(spin.Create(&owner, kId, YPoint(10, 10), 80));
    Spin(spin, false);
    EXPECT_EQ("2.5", YEditText(spin.GetCaption()));
    EXPECT_FALSE(spin.HasInvalidInput());
}

TEST_F(YSpinEditTest, TypedNumberAboveTheMaximumIsPassedOnAndMarkedInvalid)
{
    YSpinEdit spin;
    Make(spin);
    spin.SetCaption("");
    ClearCommands();
    Type(spin.GetField(), "1");
    EXPECT_FALSE(spin.HasInvalidInput());
    Type(spin.GetField(), "1");
    EXPECT_EQ("11", YEditText(spin.GetCaption()));
    EXPECT_TRUE(spin.HasInvalidInput());
    EXPECT_SEQUENCE(Commands(), {Cmd(kId, 2), Cmd(kId, 2)});
}

TEST_F(YSpinEditTest, HeldHalfStepsOnEveryTickAndOnceAtTheRelease)
{
    YSpinEdit spin;
    Make(spin);
    YSpinButton& b = spin.GetButton();
    Press(b, 5, 2);
    Tick(b, YSpinButton::kRepeatTimer);
    Tick(b, YSpinButton::kRepeatTimer);
    EXPECT_EQ("7", YEditText(spin.GetCaption()));
    Move(b, 60, 2);  // off the half: the ticks do nothing
    Tick(b, YSpinButton::kRepeatTimer);
    Move(b, 5, 3);
    Release(b, 5, 3);
    EXPECT_EQ("8", YEditText(spin.GetCaption()));
    // The button's own press report (11) stays inside.
    EXPECT_SEQUENCE(Commands(), {Cmd(kId, 2), Cmd(kId, 2), Cmd(kId, 2)});
}

// Reads the real focus: runs alone.
class YSpinEditFocusTest : public YSpinEditTest {};

TEST_F(YSpinEditFocusTest, FieldFocusPassesTheFocusOnAndIsNotReported)
{
    YSpinEdit spin;
    Make(spin);
    owner.SetTabOrder("5,7");
    ASSERT_NE(nullptr, owner.GetChildData());
    owner.GetChildData()->tabPosition = 1;
    ClearCommands();

    spin.SetFocus();  // the spin edit hands the focus to its field
    Pump();
    EXPECT_TRUE(spin.GetField().IsFocused());
    EXPECT_EQ(2, owner.GetChildData()->tabPosition);
    owner.SetFocus();
    Pump();
    // The field's focus reports (452, 453) stay inside; its selection reports (the whole
    // text selected at the focus, then let go) pass on.
    EXPECT_SEQUENCE(Commands(), {Cmd(kId, 455), Cmd(kId, 456)});
}

TEST_F(YSpinEditTest, TextsAreTheFieldsTexts)
{
    YSpinEdit spin;
    Make(spin);
    spin.SetHelpText("steps");
    EXPECT_EQ("steps", YEditText(spin.GetField().GetHelpText()));
    EXPECT_EQ("steps", YEditText(spin.GetHelpText()));
    spin.SetCaption("4");
    EXPECT_EQ("4", YEditText(spin.GetField().GetCaption()));
}

}  // namespace
