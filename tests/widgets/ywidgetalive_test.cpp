// Controls whose own report ends the dialog they stand in (the dialog's command handler
// deletes it, and with it the control): nothing of the control may be read afterwards.
// Dialog and control lie on guarded pages, so a read after the delete is seen as well as
// a write or a call.
#include "widgets/ybutton.h"
#include "widgets/ycombobox.h"
#include "widgets/yheader.h"
#include "widgets/ylistbox.h"
#include "widgets/yscrollbar.h"
#include "widgets/ysedit.h"
#include "widgets/yspinbutton.h"

#include <memory>

#include "gdi/ybitmap.h"
#include "widgets/ywidget_testing.h"
#include "win/ypopuphelp.h"
#include "win/ywinmemory_testing.h"

namespace {

constexpr uint16_t kControlId = 7;

// A dialog holding one control; it deletes itself when the control reports the doom code
// for the doomAt-th time, at once or from its own timer while a nested loop runs in the
// report.
class DoomedDialog : public YWin {
public:
    DoomedDialog(uint16_t doomCode, int doomAt, bool byTimer) : doomCode_(doomCode), doomAt_(doomAt), byTimer_(byTimer)
    {
        SetKind(kYwKindChild, false);
        EnableChildData();
    }
    std::unique_ptr<YWin0> control;

    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override
    {
        YWin::OnCommand(id, code, extra);
        if (id != kControlId || code != doomCode_ || --doomAt_ != 0)
            return;
        if (!byTimer_) {
            delete this;
            return;
        }
        uint8_t done = 0;
        loopDone_ = &done;
        PostMessageW(hwnd_, WM_TIMER, 5, 0);
        YwRunMessageLoop(&done);
    }
    void OnTimer(uint16_t id) override
    {
        YWin::OnTimer(id);
        if (id != 5 || !loopDone_)
            return;
        *loopDone_ = 1;
        delete this;
    }

private:
    uint16_t doomCode_;
    int doomAt_;
    bool byTimer_;
    uint8_t* loopDone_ = nullptr;
};

// Creates the dialog's control and answers it.
using MakeFn = YWin0* (*)(DoomedDialog* dialog);
// What the user does to the control, through its handle only: the control may be gone
// after any step.
using ActFn = void (*)(HWND control);

template <class C>
C* Adopt(DoomedDialog* dialog, C* control)
{
    dialog->control.reset(control);
    return control;
}

YWin0* MakeButton(DoomedDialog* dialog)
{
    auto* b = Adopt(dialog, new YGuardedWin<YButton>);
    b->SetCaption("OK");
    b->CreateInRect(dialog, kControlId, YRect(10, 10, 89, 33));
    return b;
}

YWin0* MakeCheckBox(DoomedDialog* dialog)
{
    auto* b = Adopt(dialog, new YGuardedWin<YCheckBox>);
    b->SetCaption("Check");
    b->Text().state |= YWidgetText::kNotifyChecked;
    b->CreateInRect(dialog, kControlId, YRect(10, 10, 89, 33));
    return b;
}

YWin0* MakeSpinButton(DoomedDialog* dialog)
{
    auto* b = Adopt(dialog, new YGuardedWin<YSpinButton>);
    b->CreateInRect(dialog, kControlId, YRect(10, 10, 29, 33));
    return b;
}

// Vertical, 200 long, over 0 .. 99 with a page of 10: the forward line button is at
// 183-199 along it, the thumb at 0-24.
YWin0* MakeScrollBar(DoomedDialog* dialog)
{
    auto* bar = Adopt(dialog, new YGuardedWin<YScrollBar>);
    bar->Setup(0, 0x11, 0);
    bar->Create(dialog, kControlId, YRect(10, 10, 25, 209));
    bar->SetRange(0, 99, 10, true);
    return bar;
}

YWin0* MakeHeader(DoomedDialog* dialog)
{
    auto* h = Adopt(dialog, new YGuardedWin<YHeader>);
    h->SetColumnCount(2, false);
    h->SetColumn(1, "", 50, 0);
    h->SetColumn(2, "", 60, 0);
    h->SetColumnClickable(2, true);
    h->Create(dialog, kControlId, YRect(0, 0, 199, 19));
    return h;
}

// A one-line field holding "abcdef", its first three letters selected.
YWin0* MakeFieldWithSelection(DoomedDialog* dialog)
{
    auto* edit = Adopt(dialog, new YGuardedWin<YSEdit>);
    edit->SetEditKind(YSEdit::kKindField);
    edit->Create(dialog, kControlId, YRect(10, 10, 209, 33));
    edit->SetCaption("abcdef");
    edit->Select(1, 1, 4, 1);
    return edit;
}

YWin0* MakeField(DoomedDialog* dialog)
{
    auto* edit = Adopt(dialog, new YGuardedWin<YSEdit>);
    edit->SetEditKind(YSEdit::kKindField);
    edit->Create(dialog, kControlId, YRect(10, 10, 209, 33));
    edit->SetCaption("abcdef");
    return edit;
}

// The combo box's field, which takes the keys of the box.
HWND gComboField = nullptr;

YWin0* MakeComboBox(DoomedDialog* dialog)
{
    auto* combo = Adopt(dialog, new YGuardedWin<YComboBox>);
    combo->Create(dialog, kControlId, YPoint(10, 10), 120);
    for (const char* entry : {"one", "two", "three"})
        combo->AddText(entry);
    gComboField = combo->GetField().GetHandle();
    return combo;
}

// A list whose right-click menu answers at once with command 5 (the real menu runs a loop
// of its own).
class ListWithMenu : public YListBox {
public:
    int32_t RunMenu(const YPoint& point) override
    {
        (void)point;
        return 5;
    }
};

YWin0* MakeListWithMenu(DoomedDialog* dialog)
{
    auto* list = Adopt(dialog, new YGuardedWin<ListWithMenu>);
    list->Create(dialog, kControlId, YRect(10, 10, 209, 149));
    for (const char* entry : {"one", "two", "three"})
        list->AddText(entry, false);
    list->SetMenu(YStr("@<`1;Five`5;>;"), 1);
    return list;
}

void Send(HWND w, UINT message, WPARAM wParam, int32_t x, int32_t y)
{
    SendMessageW(w, message, wParam, MAKELPARAM(x, y));
}

void Press(HWND w, int32_t x, int32_t y) { Send(w, WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
void Click(HWND w, int32_t x, int32_t y)
{
    Press(w, x, y);
    Send(w, WM_LBUTTONUP, 0, x, y);
}
void HoldArrowFourTicks(HWND w)
{
    Press(w, 8, 190);
    for (int i = 0; i < 4; ++i)
        SendMessageW(w, WM_TIMER, 0, 0);
}
void DragThumb(HWND w)
{
    Press(w, 8, 20);
    Send(w, WM_MOUSEMOVE, MK_LBUTTON, 8, 80);
}
// The focus comes to the control and leaves it for its dialog.
void FocusInAndOut(HWND w)
{
    SetFocus(w);
    SetFocus(GetParent(w));
}
void Key(HWND w, WPARAM key) { SendMessageW(w, WM_KEYDOWN, key, 1); }
void TypeAndLeave(HWND w)
{
    SetFocus(w);
    SendMessageW(w, WM_CHAR, 'x', 1);
    SetFocus(GetParent(w));
}
void ChooseFromTheComboList(HWND)
{
    SetFocus(gComboField);
    Key(gComboField, VK_DOWN);  // opens
    Key(gComboField, VK_DOWN);  // steps
    Key(gComboField, VK_RETURN);  // takes it
}
void RightClick(HWND w)
{
    Send(w, WM_RBUTTONDOWN, MK_RBUTTON, 20, 20);
    Send(w, WM_RBUTTONUP, 0, 20, 20);
}

const struct DoomCase {
    const char* name;
    MakeFn make;
    uint16_t doomCode;
    int doomAt;
    bool byTimer;
    ActFn act;
} kDoomCases[] = {
    {"button pressed", MakeButton, 11, 1, false, [](HWND w) { Press(w, 20, 10); }},
    {"button clicked", MakeButton, 1, 1, false, [](HWND w) { Click(w, 20, 10); }},
    {"button clicked, the dialog's timer", MakeButton, 1, 1, true, [](HWND w) { Click(w, 20, 10); }},
    {"button clicked by the space bar", MakeButton, 1, 1, false,
     [](HWND w) {
         SendMessageW(w, WM_KEYDOWN, VK_SPACE, 1);
         SendMessageW(w, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
     }},
    {"check box clicked", MakeCheckBox, 1, 1, false, [](HWND w) { Click(w, 20, 10); }},
    {"check box checked", MakeCheckBox, 111, 1, false, [](HWND w) { Click(w, 20, 10); }},
    {"spin button pressed", MakeSpinButton, 11, 1, false, [](HWND w) { Press(w, 5, 5); }},
    {"scroll bar arrow pressed, step", MakeScrollBar, kYwSbLineForward, 1, false, [](HWND w) { Press(w, 8, 190); }},
    {"scroll bar arrow pressed, change", MakeScrollBar, kYwSbChanged, 1, false, [](HWND w) { Press(w, 8, 190); }},
    {"scroll bar arrow pressed, press", MakeScrollBar, kYwSbPressed, 1, false, [](HWND w) { Press(w, 8, 190); }},
    {"scroll bar arrow held, step", MakeScrollBar, kYwSbLineForward, 2, false, HoldArrowFourTicks},
    {"scroll bar arrow held, change", MakeScrollBar, kYwSbChanged, 2, false, HoldArrowFourTicks},
    {"scroll bar thumb dragged", MakeScrollBar, kYwSbDraggedForward, 1, false, DragThumb},
    {"scroll bar thumb dragged, change", MakeScrollBar, kYwSbChanged, 1, false, DragThumb},
    {"scroll bar hidden while held", MakeScrollBar, kYwSbChanged, 2, false,
     [](HWND w) {
         Press(w, 8, 190);
         ShowWindow(w, SW_HIDE);
     }},
    {"scroll bar disabled while held", MakeScrollBar, kYwSbChanged, 2, false,
     [](HWND w) {
         Press(w, 8, 190);
         EnableWindow(w, FALSE);
     }},
    {"field with a selection losing the focus", MakeFieldWithSelection, YSEdit::kNotifySelectionGone, 1, false,
     FocusInAndOut},
    {"field with a selection losing the focus, the dialog's timer", MakeFieldWithSelection,
     YSEdit::kNotifySelectionGone, 1, true, FocusInAndOut},
    {"field selected as the focus comes", MakeField, YSEdit::kNotifySelection, 1, false,
     [](HWND w) { SetFocus(w); }},
    {"field selected by a key", MakeField, YSEdit::kNotifySelection, 2, false,
     [](HWND w) {
         SetFocus(w);
         Key(w, VK_HOME);
         BYTE keys[256];
         GetKeyboardState(keys);
         keys[VK_SHIFT] = 0x80;
         SetKeyboardState(keys);
         Key(w, VK_END);
         keys[VK_SHIFT] = 0;
         SetKeyboardState(keys);
     }},
    {"field changed, losing the focus", MakeField, YSEdit::kNotifyChanged, 2, false, TypeAndLeave},
    {"field changed, losing the focus: the focus report", MakeField, YSEdit::kNotifyFocusLost, 1, false, TypeAndLeave},
    {"combo box entry chosen from its list", MakeComboBox, YComboBoxBase::kNotifyChosen, 1, false,
     ChooseFromTheComboList},
    {"list right-clicked: the selection before its menu", MakeListWithMenu, YLBClass::kNotifySelection, 1, false,
     RightClick},
    {"list right-clicked: the menu's command", MakeListWithMenu, YLBClass::kNotifyMenu, 1, false, RightClick},
    {"header clicked", MakeHeader, YHeader::kNotifyClicked, 1, false,
     [](HWND w) {
         Send(w, WM_MOUSEMOVE, 0, 80, 5);
         Click(w, 80, 5);
     }},
};

class YWidgetAliveTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        // The scroll bar's track brush is made once for the process, not a leak.
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    void TearDown() override
    {
        YwDestroyPopupHelp();
        YWidgetTest::TearDown();
    }
};

TEST_F(YWidgetAliveTest, ControlWhoseReportEndsItsDialogIsNotReadAfterwards)
{
    ArmWatchdog();  // the timer rows run a nested loop
    for (const DoomCase& c : kDoomCases) {
        SCOPED_TRACE(c.name);
        YGuardedWindowMemory memory;
        auto* dialog = new YGuardedWin<DoomedDialog>(c.doomCode, c.doomAt, c.byTimer);
        dialog->SetLayoutRect(0, 0, 299, 229);
        ASSERT_TRUE(dialog->CreateDefault(&owner, 5));
        dialog->Show(SW_SHOWNOACTIVATE);
        const HWND control = c.make(dialog)->GetHandle();
        ASSERT_NE(nullptr, control);
        Pump();
        c.act(control);
        ASSERT_EQ(2, memory.Deleted()) << "the doom code was not reported";
        EXPECT_EQ("", memory.Touched());
        ReleaseCapture();
        Pump();
    }
}

}  // namespace
