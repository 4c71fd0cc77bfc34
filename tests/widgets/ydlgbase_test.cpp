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

}  // namespace
