// The dialog base beyond the message box: the default button's frame as the focus moves
// between the row and the dialog's own controls.
#include "widgets/ydlgbase.h"

#include "widgets/ywidget_testing.h"
#include "win/ywinapp.h"

namespace {

// A dialog with one control of its own (id 50) before its OK/Cancel row.
class FieldDialog : public YDlgBase {
public:
    void OnCreated(bool* cancel) override
    {
        YDlgBase::OnCreated(cancel);
        SetRect(100, 100, 499, 299, false);
        field.SetCaption("Field");
        field.CreateInRect(this, 50, YRect(20, 40, 120, 64));
        YwAddTabStop(GetTabStops(), &field);
        AppendTabOrder("50");
        SetBoxType(kYwBoxOkCancel);
        CreateButtons();
    }
    YButton field;
};

class YDlgBaseTest : public YWidgetTest {};

TEST_F(YDlgBaseTest, DefaultFrameShowsWhileTheFocusIsOffTheRow)
{
    YForm<FieldDialog> form;
    auto* dialog = new FieldDialog;
    ASSERT_TRUE(form.Create(&owner, 7, dialog));
    dialog->Show(SW_SHOW);
    SettleActivation();
    YButton* ok = dialog->GetButton(0);
    ASSERT_NE(nullptr, ok);
    // Around the tab order: each stop tells whether OK wears the default frame always.
    bool sawField = false;
    bool sawRow = false;
    for (int i = 0; i < 3; ++i) {
        dialog->FocusNextInTabOrder(0);
        Pump();
        const bool always = (ok->GetButtonStyle() & YButton::kDefaultFrameAlways) != 0;
        if (GetFocus() == dialog->field.GetHandle()) {
            sawField = true;
            EXPECT_TRUE(always);
        } else {
            sawRow = true;
            EXPECT_FALSE(always);
        }
    }
    EXPECT_TRUE(sawField);
    EXPECT_TRUE(sawRow);
    form.Destroy();
}

// A box is centred on its reference and then laid on the work area by the rule every
// window placing follows: flush with the edge it crossed. The area has task bars at the top
// and the left: (100, 50) to (1100, 850), one past its last pixel.
TEST_F(YDlgBaseTest, CentredBoxLandsOnAWorkAreaThatDoesNotStartAtZero)
{
    const RECT offset = {100, 50, 1100, 850};
    YTestWorkArea area(&offset);
    const struct {
        YRect reference;  // x, y, width, height; empty: none
        YSize size;
        YPoint shift;
        YPoint expected;
    } cases[] = {
        {{}, {200, 100}, {0, 0}, {500, 400}},               // the work area's middle
        {{}, {200, 100}, {30, -20}, {530, 380}},
        {{300, 200, 400, 300}, {200, 100}, {0, 0}, {400, 300}},
        {{0, 0, 100, 60}, {200, 100}, {0, 0}, {100, 50}},    // under the task bars
        {{1000, 800, 200, 100}, {300, 200}, {0, 0}, {800, 650}},  // flush with the far edges
        {{}, {1200, 900}, {0, 0}, {100, 50}},               // larger: the top-left corner on it
    };
    for (const auto& c : cases) {
        YTestOwner reference;
        const bool withReference = c.reference.right > 0;
        if (withReference) {
            ASSERT_TRUE(CreateTopLevel(reference, c.reference.left, c.reference.top, c.reference.right,
                                       c.reference.bottom));
        }
        YTestOwner box;
        ASSERT_TRUE(CreateTopLevel(box, 0, 0, c.size.x, c.size.y));
        YwCenterWindow(withReference ? &reference : nullptr, &box, c.shift.x, c.shift.y);
        EXPECT_EQ(c.expected, box.GetWindowPos()) << (&c - cases);
        EXPECT_EQ(c.size, box.GetWindowSize()) << (&c - cases);
    }
}

}  // namespace
