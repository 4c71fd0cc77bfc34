// The combo box: choosing entries, the drop-down's place and its symbol, the keys, the
// mouse hook that closes it on a press outside (called as the system would, and once
// driven by real input), and the hook never left behind by a box that goes.
#include "widgets/ycombobox.h"

#include <memory>
#include <string>

#include "gdi/ybitmap.h"
#include "gdi/ygdisystem.h"
#include "win/ymousehook.h"
#include "widgets/ysedit_testing.h"
#include "widgets/ywidget_testing.h"

namespace {

class YComboBoxTest : public YWidgetTest {
protected:
    static constexpr uint16_t kId = 9;

    void Make(YComboBox& combo, uint16_t id = kId, YPoint at = YPoint(20, 20))
    {
        ASSERT_TRUE(combo.Create(&owner, id, at, 120));
        for (const char* entry : {"one", "two", "three", "four", "five"})
            combo.AddText(entry);
        Pump();
    }
    // The list's scroll bar paints with the process's pattern brushes, made once.
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    void TearDown() override
    {
        EXPECT_EQ(nullptr, YwComboHookOwner());
        EXPECT_EQ(nullptr, YwMouseHookHolder());
        YWidgetTest::TearDown();
    }
    // The hook procedure as the system calls it for a mouse message at a screen point.
    static void Hook(UINT message, POINT pt)
    {
        MOUSEHOOKSTRUCT info = {};
        info.pt = pt;
        info.hwnd = WindowFromPoint(pt);
        info.wHitTestCode = HTCLIENT;
        YwMouseHookProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&info));
    }
    // The WM_COMMAND the hook posted to the combo box, as "(id,code)"; "" for none.
    static std::string Posted(YWin0& combo)
    {
        MSG msg;
        if (!PeekMessageW(&msg, combo.GetHandle(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE))
            return "";
        return Cmd(LOWORD(msg.wParam), HIWORD(msg.wParam));
    }
    static void OpenByButton(YComboBox& combo) { Click(combo.GetButton(), 5, 5); }
};

TEST_F(YComboBoxTest, SelectAndApplyShowsTheEntryAndReportsIt)
{
    YComboBox combo;
    Make(combo);
    int32_t n = -1;
    EXPECT_FALSE(combo.GetCurrentIndex(&n));
    EXPECT_EQ(0, n);
    combo.SelectAndApply(3);
    EXPECT_EQ("three", YEditText(combo.GetCaption()));
    EXPECT_TRUE(combo.GetCurrentIndex(&n));
    EXPECT_EQ(3, n);
    EXPECT_SEQUENCE(Commands(), {Cmd(kId, 3)});
    EXPECT_FALSE(combo.IsOpen());
}

TEST_F(YComboBoxTest, DropButtonOpensTheListBelowTheBoxAndTakesTheHook)
{
    YComboBox combo;
    Make(combo);
    EXPECT_EQ(YComboBoxBase::kSymbolClosed, combo.GetButton().GetSymbol());
    const YRect field = combo.GetField().GetRectInParent();
    const YRect button = combo.GetButton().GetRectInParent();
    EXPECT_EQ(combo.GetClientRect().right, button.right);
    EXPECT_LT(field.right, button.left);

    OpenByButton(combo);
    ASSERT_TRUE(combo.IsOpen());
    const YRect box = combo.GetWindowRect();
    const YRect drop = combo.GetDropDown().GetWindowRect();
    EXPECT_EQ(box.left, drop.left);
    EXPECT_EQ(box.bottom + 1, drop.top);
    EXPECT_EQ(box.right - box.left - 1, drop.right - drop.left);  // the box's width less one
    EXPECT_EQ(YComboBoxBase::kSymbolOpen, combo.GetButton().GetSymbol());
    EXPECT_EQ(&combo, YwComboHookOwner());
    EXPECT_NE(nullptr, YwMouseHookHolder());
    // Showing the list leaves the dialog active.
    EXPECT_EQ(owner.GetHandle(), GetActiveWindow());

    OpenByButton(combo);
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ(YComboBoxBase::kSymbolClosed, combo.GetButton().GetSymbol());
    EXPECT_EQ(nullptr, YwComboHookOwner());
    EXPECT_SEQUENCE(Commands(), {});
}

// A drop-down opens on whole rows: the height asked for is rounded up to the next whole row
// and cut to the entries, so a list whose entries fit (the preview's seven magnifications in
// 150 pixels) shows them all, none cut and no bar; a longer one shows whole rows, and its
// bar ends with the last entry whole at the bottom.
TEST_F(YComboBoxTest, TheDropDownOpensOnWholeRowsAndAListThatFitsHasNoBar)
{
    const struct {
        int32_t entries;
        int32_t asked;  // drop-down height, frame included
        int32_t rows;   // shown
        bool bar;
    } cases[] = {
        {7, 150, 7, false}, {5, 100, 5, false}, {8, 178, 8, false}, {3, 150, 3, false},
        {0, 150, 1, false}, {10, 150, 7, true}, {10, 90, 4, true},  {10, 91, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries in " + std::to_string(c.asked));
        YComboBox combo;
        ASSERT_TRUE(combo.Create(&owner, kId, YPoint(20, 20), 120));
        combo.SetListSize(120, c.asked);
        for (int32_t n = 1; n <= c.entries; ++n)
            combo.AddText(("entry " + std::to_string(n)).c_str());
        Pump();
        YComboListBox& list = combo.GetListBox();
        ASSERT_EQ(22, list.GetRowHeight());
        combo.Toggle(YComboBoxBase::kOpen, false);
        ASSERT_TRUE(combo.IsOpen());
        EXPECT_EQ(c.rows * 22 + 2, combo.GetDropDown().GetWindowSize().y);
        const YRect shown = list.GetContentRect();
        EXPECT_EQ(c.rows * 22, shown.GetHeight());
        EXPECT_EQ(c.bar, list.GetVBar() && list.GetVBar()->IsVisible());
        EXPECT_FALSE(list.GetHBar() && list.GetHBar()->IsVisible());
        // Scrolled as far as it goes, the last entry stands whole at the bottom.
        list.ScrollToY(100000, false);
        Pump();
        YRect last;
        if (c.entries > 0) {
            ASSERT_TRUE(list.GetItemRect(c.entries, &last));
            EXPECT_EQ(shown.bottom, last.bottom);
            EXPECT_EQ(c.bar ? c.entries - c.rows + 1 : 1, list.GetTopItem());
        }
        combo.Toggle(YComboBoxBase::kClose, false);
        Pump();
    }
}

// The list opens below the box, or above it when the work area (whose right and bottom are
// one past its last pixel) ends first below; where neither side has room, or the list would
// pass a side of the work area, it is moved onto the area as every popup is.
TEST_F(YComboBoxTest, ListThatWouldPassTheWorkAreaOpensAboveTheBoxOrOnTheArea)
{
    YComboBox combo;
    Make(combo, kId, YPoint(20, 100));
    const YRect box = combo.GetWindowRect();
    OpenByButton(combo);
    ASSERT_TRUE(combo.IsOpen());
    const int32_t height = combo.GetDropDown().GetWindowRect().GetHeight();
    const int32_t width = combo.GetDropDown().GetWindowRect().GetWidth();
    combo.Toggle(YComboBoxBase::kClose, false);
    ASSERT_GT(height, 20);
    // Either side has 10 pixels less than the list needs.
    const int32_t top = box.top - height + 10;
    const int32_t bottom = box.bottom + 1 + height - 10;
    const int32_t half = box.left + width / 2;
    const struct {
        RECT area;
        YRect expected;
    } cases[] = {
        {{-1000, -1000, 2000, bottom}, YRect(box.left, box.top - height, box.left + width - 1, box.top - 1)},
        {{-1000, top, 2000, bottom}, YRect(box.left, bottom - height, box.left + width - 1, bottom - 1)},
        {{-1000, -1000, half, 2000}, YRect(half - width, box.bottom + 1, half - 1, box.bottom + height)},
        {{box.left + 7, -1000, 2000, 2000}, YRect(box.left + 7, box.bottom + 1, box.left + 6 + width, box.bottom + height)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        YTestWorkArea work(&c.area);
        OpenByButton(combo);
        ASSERT_TRUE(combo.IsOpen());
        EXPECT_EQ(c.expected, combo.GetDropDown().GetWindowRect());
        combo.Toggle(YComboBoxBase::kClose, false);
    }
}

TEST_F(YComboBoxTest, HookClosesOnAPressOutsideAndIgnoresOneInside)
{
    YComboBox combo;
    Make(combo);
    combo.SelectAndApply(2);
    ClearCommands();
    OpenByButton(combo);
    ASSERT_TRUE(combo.IsOpen());
    const YRect box = combo.GetWindowRect();
    const YRect drop = combo.GetDropDown().GetWindowRect();

    // Inside the list, inside the box: (1, kind), and nothing changes.
    Hook(WM_LBUTTONDOWN, POINT{drop.left + 5, drop.top + 5});
    EXPECT_EQ(Cmd(1, 1), Posted(combo));
    Pump();
    Hook(WM_RBUTTONDOWN, POINT{box.left + 3, box.top + 3});
    EXPECT_EQ(Cmd(1, 1), Posted(combo));
    Pump();
    Hook(WM_MOUSEMOVE, POINT{box.right + 40, box.top});
    EXPECT_EQ(Cmd(0, 2), Posted(combo));
    Pump();
    Hook(WM_LBUTTONUP, POINT{box.right + 40, box.top});
    EXPECT_EQ(Cmd(0, 3), Posted(combo));
    Pump();
    EXPECT_TRUE(combo.IsOpen());

    // A press outside both: (0, 1), and the list closes without taking anything.
    combo.GetListBox().SelectItem(4, YLBClass::kSelectOnly, false, false);
    Hook(WM_NCLBUTTONDOWN, POINT{box.right + 40, box.bottom + 40});
    EXPECT_EQ(Cmd(0, 1), Posted(combo));
    Pump();
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ("two", YEditText(combo.GetCaption()));
    EXPECT_EQ(nullptr, YwMouseHookHolder());
    EXPECT_SEQUENCE(Commands(), {});
}

TEST_F(YComboBoxTest, KeysOpenStepTakeAndDismiss)
{
    YComboBox combo;
    Make(combo);
    combo.SelectAndApply(1);
    ClearCommands();
    combo.SetFocus();
    Pump();
    YLEdit& field = combo.GetField();
    ASSERT_TRUE(field.IsFocused());

    KeyDown(field, VK_DOWN);  // opens
    ASSERT_TRUE(combo.IsOpen());
    EXPECT_EQ(1, combo.GetListBox().GetCurrentIndex());
    KeyDown(field, VK_DOWN);  // steps, and the list stays open
    EXPECT_TRUE(combo.IsOpen());
    EXPECT_EQ(2, combo.GetListBox().GetCurrentIndex());
    EXPECT_EQ("one", YEditText(combo.GetCaption()));
    KeyDown(field, VK_RETURN);  // takes it
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ("two", YEditText(combo.GetCaption()));
    EXPECT_SEQUENCE(Commands(), {Cmd(kId, 3)});

    ClearCommands();
    KeyDown(field, VK_NEXT);
    ASSERT_TRUE(combo.IsOpen());
    KeyDown(field, VK_END);
    EXPECT_EQ(5, combo.GetListBox().GetCurrentIndex());
    KeyDown(field, VK_ESCAPE);  // dismisses
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ("two", YEditText(combo.GetCaption()));
    KeyDown(field, VK_SPACE);  // Space toggles as Enter does
    EXPECT_TRUE(combo.IsOpen());
    KeyDown(field, VK_TAB);
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_SEQUENCE(Commands(), {});
    EXPECT_TRUE(field.IsFocused());
}

TEST_F(YComboBoxTest, PressOnAnEntryChoosesItAndHoverOnlyHighlights)
{
    YComboBox combo;
    Make(combo);
    combo.SetFocus();
    OpenByButton(combo);
    ASSERT_TRUE(combo.IsOpen());
    YComboListBox& list = combo.GetListBox();
    YRect r;
    ASSERT_TRUE(list.GetItemRect(4, &r));
    Move(list, r.left + 5, r.top + 3, false);
    EXPECT_EQ(4, list.GetCurrentIndex());
    EXPECT_TRUE(combo.IsOpen());
    ASSERT_TRUE(list.GetItemRect(3, &r));
    Click(list, r.left + 5, r.top + 3);
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ("three", YEditText(combo.GetCaption()));
    EXPECT_SEQUENCE(Commands(), {Cmd(kId, 3)});
    // The focus the list took on the press is back in the field.
    EXPECT_TRUE(combo.GetField().IsFocused());
}

TEST_F(YComboBoxTest, FocusOnTheListOrButtonKeepsItOpenAndElsewhereClosesIt)
{
    YComboBox combo;
    Make(combo);
    YButton other;
    ASSERT_TRUE(other.CreateAt(&owner, 30, YPoint(20, 150), 60, "Other", 0));
    combo.SetFocus();
    OpenByButton(combo);
    ASSERT_TRUE(combo.IsOpen());
    SetFocus(combo.GetListBox().GetHandle());
    Pump();
    EXPECT_TRUE(combo.IsOpen());
    SetFocus(combo.GetButton().GetHandle());
    Pump();
    EXPECT_TRUE(combo.IsOpen());
    combo.GetField().SetFocus();
    Pump();
    EXPECT_TRUE(combo.IsOpen());
    other.SetFocus();
    Pump();
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ(nullptr, YwComboHookOwner());
}

TEST_F(YComboBoxTest, SecondDropDownClosesTheFirst)
{
    YComboBox a;
    YComboBox b;
    Make(a, 9, YPoint(20, 20));
    Make(b, 10, YPoint(160, 20));
    OpenByButton(a);
    ASSERT_TRUE(a.IsOpen());
    OpenByButton(b);
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(YComboBoxBase::kSymbolClosed, a.GetButton().GetSymbol());
    EXPECT_TRUE(b.IsOpen());
    EXPECT_EQ(&b, YwComboHookOwner());
    // The hook now reports to the second: a press outside closes it.
    const YRect box = b.GetWindowRect();
    Hook(WM_LBUTTONDOWN, POINT{box.right + 30, box.bottom + 60});
    Pump();
    EXPECT_FALSE(b.IsOpen());
    EXPECT_SEQUENCE(Commands(), {});
}

// Another holder of the mouse hook (a menu that starts tracking) takes it from an open
// drop-down, which closes.
class OtherHookHolder : public YMouseHookClient {
public:
    void OnHookedMouse(UINT, const MOUSEHOOKSTRUCT&) override {}
    bool YieldMouseHook() override { return false; }
};

TEST_F(YComboBoxTest, AnotherHookHolderClosesTheDropDownAndKeepsItClosed)
{
    YComboBox combo;
    Make(combo);
    OpenByButton(combo);
    ASSERT_TRUE(combo.IsOpen());
    {
        OtherHookHolder menu;
        ASSERT_TRUE(YwTakeMouseHook(&menu));
        EXPECT_FALSE(combo.IsOpen());
        EXPECT_EQ(nullptr, YwComboHookOwner());
        // While it holds the hook the list does not open: nothing would close it.
        OpenByButton(combo);
        EXPECT_FALSE(combo.IsOpen());
        EXPECT_EQ(&menu, YwMouseHookHolder());
    }
    OpenByButton(combo);
    EXPECT_TRUE(combo.IsOpen());
    combo.Toggle(YComboBoxBase::kClose, false);
}

TEST_F(YComboBoxTest, BoxThatGoesHidesOrIsDisabledWhileOpenLeavesNoHook)
{
    auto combo = std::make_unique<YComboBox>();
    Make(*combo);
    OpenByButton(*combo);
    ASSERT_TRUE(combo->IsOpen());
    combo.reset();
    EXPECT_EQ(nullptr, YwComboHookOwner());
    EXPECT_EQ(nullptr, YwMouseHookHolder());
    // A press afterwards reaches no freed box.
    Hook(WM_LBUTTONDOWN, POINT{5, 5});
    Pump();

    YComboBox hidden;
    Make(hidden);
    OpenByButton(hidden);
    ASSERT_TRUE(hidden.IsOpen());
    hidden.Show(SW_HIDE);
    EXPECT_FALSE(hidden.IsOpen());
    EXPECT_EQ(nullptr, YwComboHookOwner());

    hidden.Show(SW_SHOW);
    OpenByButton(hidden);
    ASSERT_TRUE(hidden.IsOpen());
    EnableWindow(hidden.GetHandle(), FALSE);
    Pump();
    EXPECT_FALSE(hidden.IsOpen());
    EXPECT_EQ(nullptr, YwComboHookOwner());
}

// Real input through the system's hook: the pointer moves, so the test runs alone.
class YComboHookInputTest : public YComboBoxTest {};

TEST_F(YComboHookInputTest, RealPressOutsideClosesTheList)
{
    YComboBox combo;
    Make(combo);
    OpenByButton(combo);
    ASSERT_TRUE(combo.IsOpen());
    SetForegroundWindow(owner.GetHandle());
    SettleActivation();

    const YRect outer = owner.GetWindowRect();
    const int32_t x = outer.left + 250;
    const int32_t y = outer.top + 200;
    const int32_t sw = GetSystemMetrics(SM_CXSCREEN);
    const int32_t sh = GetSystemMetrics(SM_CYSCREEN);
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = x * 65535 / (sw - 1);
        i.mi.dy = y * 65535 / (sh - 1);
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    ASSERT_EQ(3u, SendInput(3, in, sizeof(INPUT)));
    for (int i = 0; i < 20 && combo.IsOpen(); ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
    }
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_SEQUENCE(Commands(), {});
}

}  // namespace
