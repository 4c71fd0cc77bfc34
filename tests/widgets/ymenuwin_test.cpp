// The menu as a window: a bar of the viewer's shape in a window, its popup levels, the
// mouse hook, keys, right-click menus and painting.
//
// These tests hold the mouse capture and keep a tree open across pumps: they run alone
// (an activation change from a test beside them would close the tree).
#include <gtest/gtest.h>

#include <algorithm>

#include "base/ylog.h"
#include "base/ysystem.h"
#include "base/yuilang.h"
#include "gdi/ygdisystem.h"
#include "gdi/yrichtext.h"
#include "widgets/ybutton.h"
#include "widgets/ymenu.h"
#include "widgets/yspec_testing.h"
#include "widgets/ywidget_testing.h"
#include "win/ymousehook.h"

namespace {

// The viewer's English bar, as its main window builds it.
const char* const kViewerSpec =
    "@<`1;&File`100`2;&Chart`600`6;&View`300`4;&Tool`800`8;&Help`900`9;>;"
    "@<`2;$|Input/Output of chart;&Open...|Ctrl+O`102``Load a chart;&Close`107``Close the chart;-;-;"
    "$|Print;&Preview/Print|Ctrl+P`109;-;$|Application;E&xit`22001``Exit the program;-`22050;"
    "$|Recently Used Files`22051;File1`22061;File2`22062;File3`22063;File4`22064;File5`22065;>;"
    "@<`3;>;"
    "@<`4;$|View magnitude;x&1`801`!rchk0;x&2`802`!rchk0;x&4`803`!rchk0;x6`804`!rchk0;x8`805`!rchk0;"
    "x10`806`!rchk0;-;&Mesh`306`!chk1;Mar&k`307`!chk1;Center Mark`310`!chk1;-;&Real view`308`!chk0;"
    "Real View is Beads`311`!chk0;>;"
    "@<`5;>;@<`6;Information(&I)...`601`!dis;>;@<`8;&Option...`981;>;"
    "@<`9;Read me`990;-;Version...`22002;>;@>";

// Five popups, each opening the next.
const char* const kDeepSpec =
    "@<`1;&A`11`2;>;@<`2;&B`12`3;>;@<`3;&C`13`4;>;@<`4;&D`14`5;>;@<`5;&E`15`6;>;@<`6;&F`16;>;@>";

const char* const kEditSpec = "@<`1;Cut`22012;Copy`22013;Paste`22014;Delete`22017;>;";

// A pointer position for the levels' hover, standing in for the real one.
POINT gPointer = {0, 0};
bool TestPointer(int32_t* x, int32_t* y)
{
    *x = gPointer.x;
    *y = gPointer.y;
    return true;
}

class YMenuWinTest : public YDragInputTest {
protected:
    void SetUp() override
    {
        YDragInputTest::SetUp();
        previousPointer_ = YwSetCursorScreenPosFn(&TestPointer);
    }
    void TearDown() override
    {
        delete bar_;
        bar_ = nullptr;
        YwSetCursorScreenPosFn(previousPointer_);
        YDragInputTest::TearDown();
    }

    YMenu& MakeBar(const char* spec, bool closeBox = false)
    {
        bar_ = new YMenu;
        bar_->ParseSpec(spec);
        bar_->SetLayoutRect(0, 0, 299, 23);
        bar_->InitBar(1);
        bar_->SetCloseBox(closeBox);
        EXPECT_TRUE(bar_->Create(&owner, 21002, YRect()));
        PumpWithoutPointer();
        ClearCommands();
        return *bar_;
    }

    // A point of an item in the menu's client coordinates (the frame is outside the items).
    static YPoint ClientPointOf(YMenu& menu, int32_t id)
    {
        YRect r;
        EXPECT_TRUE(menu.GetItemRect(id, &r)) << id;
        int32_t l = 0;
        int32_t t = 0;
        int32_t rr = 0;
        int32_t b = 0;
        menu.GetMargins(&l, &t, &rr, &b);
        return YPoint(r.left + l + 3, r.top + t + 3);
    }
    static YPoint ScreenPointOf(YMenu& menu, int32_t id)
    {
        YPoint p = ClientPointOf(menu, id);
        menu.ClientToScreen(p);
        return p;
    }
    static void PressItem(YMenu& menu, int32_t id)
    {
        const YPoint p = ClientPointOf(menu, id);
        Press(menu, p.x, p.y);
    }
    void Key(WPARAM key) { KeyDown(owner, key); }
    static void Hook(UINT message, HWND hwnd, POINT pt)
    {
        MOUSEHOOKSTRUCT info = {};
        info.pt = pt;
        info.hwnd = hwnd;
        info.wHitTestCode = HTCLIENT;
        YwMouseHookProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&info));
        PumpWithoutPointer();
    }

    YMenu* bar_ = nullptr;
    YwCursorScreenPosFn previousPointer_ = nullptr;
};

// An item's state, label or help text set to what it is leaves the bar as it stands (a
// chart's open sets every item it touches); any change has the bar painted again.
TEST_F(YMenuWinTest, StatesSetAsTheyAreLeaveTheBarUnpainted)
{
    YMenu& bar = MakeBar(kViewerSpec);
    const auto dirty = [&] {
        RECT r;
        const bool any = GetUpdateRect(bar.GetHandle(), &r, FALSE) != 0;
        ValidateRect(bar.GetHandle(), nullptr);
        return any;
    };
    ASSERT_FALSE(dirty());
    YStr label, help;
    ASSERT_EQ(bar.GetItemState(0, YMenu::kStateLabel, 102, &label), 1);
    ASSERT_EQ(bar.GetItemState(0, YMenu::kStateHelpText, 102, &help), 1);
    EXPECT_TRUE(bar.EnableItem(102, true));
    EXPECT_TRUE(bar.CheckItem(306, true));
    EXPECT_TRUE(bar.ShowItem(102, true));
    EXPECT_TRUE(bar.SetItemState(0, YMenu::kStateRadioOn, 801, false, nullptr));
    EXPECT_TRUE(bar.SetItemState(0, YMenu::kStateLabel, 102, true, &label));
    EXPECT_TRUE(bar.SetLabel(107, YStr("&Close")));
    EXPECT_TRUE(bar.SetHelpText(102, help));
    EXPECT_FALSE(dirty());

    EXPECT_TRUE(bar.EnableItem(102, false));
    EXPECT_TRUE(dirty());
    EXPECT_TRUE(bar.CheckItem(306, false));
    EXPECT_TRUE(dirty());
    EXPECT_TRUE(bar.SetLabel(107, YStr("&Close it")));
    EXPECT_TRUE(dirty());
    EXPECT_TRUE(bar.SetLabel(107, YStr("Cl&ose it")));  // the same text, another mnemonic
    EXPECT_TRUE(dirty());
    EXPECT_EQ(bar.FindItem(0, 107)->mnemonic, 'O');
    EXPECT_TRUE(bar.SetHelpText(102, YStr("Load a chart now")));
    EXPECT_TRUE(dirty());
}

TEST_F(YMenuWinTest, PressOnABarItemOpensItsPopupBelowIt)
{
    YMenu& bar = MakeBar(kViewerSpec);
    PressItem(bar, 100);
    EXPECT_SEQUENCE(Commands(), {Cmd(21002, 412), Cmd(21002, 411)});
    EXPECT_TRUE(bar.IsTracking());
    EXPECT_EQ(YwMouseHookHolder() != nullptr, true);
    YMenu* level = bar.GetChildLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetShownPopup(), 2);
    EXPECT_EQ(level->GetLevel(), 1);

    // At the item's left, one pixel above its bottom; never activated.
    YRect item;
    ASSERT_TRUE(bar.GetItemRect(100, &item));
    int32_t l = 0;
    int32_t t = 0;
    int32_t r = 0;
    int32_t b = 0;
    bar.GetMargins(&l, &t, &r, &b);
    YPoint corner(item.left + l, item.bottom + t);
    bar.ClientToScreen(corner);
    const YRect placed = level->GetWindowRect();
    EXPECT_EQ(placed.left, corner.x);
    EXPECT_EQ(placed.top, corner.y - 1);
    EXPECT_NE(GetForegroundWindow(), level->GetHandle());
    EXPECT_EQ(GetWindowLongPtrW(level->GetHandle(), GWL_STYLE) & WS_POPUP, static_cast<LONG_PTR>(WS_POPUP));
}

TEST_F(YMenuWinTest, KeysWalkThePopupAndChoose)
{
    struct Case {
        const char* name;
        std::vector<WPARAM> keys;
        uint16_t command;
    } cases[] = {
        {"down skips the caption, enter", {VK_DOWN, VK_RETURN}, 102},
        {"escape", {VK_DOWN, VK_ESCAPE}, 0},
        {"mnemonic", {'X'}, 22001},
        {"up wraps to the last item", {VK_UP, VK_RETURN}, 22065},
    };
    for (const Case& c : cases) {
        YMenu& bar = MakeBar(kViewerSpec);
        PressItem(bar, 100);
        for (WPARAM key : c.keys)
            Key(key);
        EXPECT_FALSE(bar.IsTracking()) << c.name;
        EXPECT_EQ(bar.GetCurrentCommand(), c.command) << c.name;
        ASSERT_FALSE(Commands().empty());
        EXPECT_EQ(Commands().back(), Cmd(21002, 410)) << c.name;
        EXPECT_EQ(bar.GetChildLevel(), nullptr) << c.name;
        EXPECT_EQ(YwMouseHookHolder(), nullptr) << c.name;
        EXPECT_EQ(YwGetKeyTarget(), nullptr) << c.name;
        delete bar_;
        bar_ = nullptr;
    }
}

TEST_F(YMenuWinTest, DownReportsTheNewItemWithItsHelp)
{
    YMenu& bar = MakeBar(kViewerSpec);
    PressItem(bar, 100);
    ClearCommands();
    Key(VK_DOWN);
    EXPECT_SEQUENCE(Commands(), {Cmd(21002, 411)});
    EXPECT_EQ(bar.GetCurrentCommand(), 102);
    EXPECT_EQ(ytest::Dump(bar.GetCurrentHelpText()), "Load a chart");
}

TEST_F(YMenuWinTest, DisabledMnemonicDoesNothingAndRightMovesAlongTheBar)
{
    YMenu& bar = MakeBar(kViewerSpec);
    PressItem(bar, 600);
    ClearCommands();
    Key('I');
    EXPECT_TRUE(bar.IsTracking());
    EXPECT_TRUE(Commands().empty());

    // In File, Right on "&Open..." (no sub-popup) opens the next bar popup.
    Key(VK_LEFT);
    ASSERT_NE(bar.GetChildLevel(), nullptr);
    EXPECT_EQ(bar.GetChildLevel()->GetShownPopup(), 2);
    Key(VK_RIGHT);
    ASSERT_NE(bar.GetChildLevel(), nullptr);
    EXPECT_EQ(bar.GetChildLevel()->GetShownPopup(), 6);
}

TEST_F(YMenuWinTest, HookMovesHoverAndReleaseChooses)
{
    YMenu& bar = MakeBar(kViewerSpec);
    PressItem(bar, 100);
    YMenu* level = bar.GetChildLevel();
    ASSERT_NE(level, nullptr);
    const YPoint close = ScreenPointOf(*level, 107);
    gPointer = {close.x, close.y};
    Hook(WM_MOUSEMOVE, bar.GetHandle(), gPointer);
    EXPECT_EQ(bar.GetCurrentCommand(), 107);
    Hook(WM_LBUTTONUP, bar.GetHandle(), gPointer);
    EXPECT_FALSE(bar.IsTracking());
    EXPECT_EQ(bar.GetCurrentCommand(), 107);
    EXPECT_EQ(Commands().back(), Cmd(21002, 410));
}

TEST_F(YMenuWinTest, PressOutsideEveryLevelClosesTheTree)
{
    YMenu& bar = MakeBar(kViewerSpec);
    PressItem(bar, 300);
    ASSERT_NE(bar.GetChildLevel(), nullptr);
    const POINT outside = {owner.GetWindowRect().right + 200, owner.GetWindowRect().bottom + 100};
    // Moves and releases outside change nothing.
    Hook(WM_MOUSEMOVE, owner.GetHandle(), outside);
    Hook(WM_LBUTTONUP, owner.GetHandle(), outside);
    EXPECT_TRUE(bar.IsTracking());
    Hook(WM_RBUTTONDOWN, owner.GetHandle(), outside);
    EXPECT_FALSE(bar.IsTracking());
    EXPECT_EQ(bar.GetCurrentCommand(), 0);
    EXPECT_EQ(bar.GetChildLevel(), nullptr);
    EXPECT_EQ(Commands().back(), Cmd(21002, 410));
}

TEST_F(YMenuWinTest, RealHookSeesAPressOutside)
{
    YMenu& bar = MakeBar(kViewerSpec);
    PressItem(bar, 100);
    ASSERT_TRUE(bar.IsTracking());
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    const YRect w = owner.GetWindowRect();
    const int x = w.right + 100 < sw ? w.right + 100 : 2;
    const int y = w.bottom + 100 < sh ? w.bottom + 100 : sh - 2;
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = x * 65535 / (sw - 1);
        i.mi.dy = y * 65535 / (sh - 1);
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    ASSERT_EQ(SendInput(3, in, sizeof(INPUT)), 3u);
    // Real input arrives through the queue; the hook sees it as it is taken out.
    for (int i = 0; i < 20 && bar.IsTracking(); ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
    }
    EXPECT_FALSE(bar.IsTracking());
    EXPECT_EQ(bar.GetCurrentCommand(), 0);
}

TEST_F(YMenuWinTest, CancelledModeCaptureLossAndDeactivationCloseTheTree)
{
    for (int which = 0; which < 3; ++which) {
        YMenu& bar = MakeBar(kViewerSpec);
        PressItem(bar, 100);
        ASSERT_TRUE(bar.IsTracking());
        YTestOwner other;
        if (which == 0) {
            bar.SendMessage(WM_CANCELMODE, 0, 0);
        } else if (which == 1) {
            other.SetLayoutRect(0, 0, 9, 9);
            ASSERT_TRUE(other.CreateDefault(nullptr, 0));
            SetCapture(other.GetHandle());
        } else {
            // Another window of the program becomes the active one.
            other.SetLayoutRect(0, 0, 9, 9);
            ASSERT_TRUE(other.CreateDefault(nullptr, 0));
            other.Show(SW_SHOW);
            SetForegroundWindow(other.GetHandle());
        }
        PumpWithoutPointer();
        EXPECT_FALSE(bar.IsTracking()) << which;
        EXPECT_EQ(bar.GetCurrentCommand(), 0) << which;
        EXPECT_EQ(Commands().back(), Cmd(21002, 410)) << which;
        EXPECT_EQ(YwMouseHookHolder(), nullptr) << which;
        if (GetCapture() == other.GetHandle() && other.GetHandle())
            ReleaseCapture();
        other.DestroyHandle();
        delete bar_;
        bar_ = nullptr;
    }
}

TEST_F(YMenuWinTest, BarDestroyedWhileTrackingLeavesNoHook)
{
    YMenu& bar = MakeBar(kViewerSpec);
    PressItem(bar, 100);
    ASSERT_EQ(YwMouseHookHolder() != nullptr, true);
    delete bar_;
    bar_ = nullptr;
    EXPECT_EQ(YwMouseHookHolder(), nullptr);
    EXPECT_EQ(YMenu::GetTrackingMenu(), nullptr);
    EXPECT_EQ(YwGetKeyTarget(), nullptr);
    Hook(WM_LBUTTONDOWN, owner.GetHandle(), POINT{5, 5});
    Hook(WM_MOUSEMOVE, owner.GetHandle(), POINT{6, 6});
    // Nothing was chosen, and nothing is reported about a menu that is gone.
    EXPECT_SEQUENCE(Commands(), {Cmd(21002, 412), Cmd(21002, 411)});
}

TEST_F(YMenuWinTest, AFifthLevelIsRefused)
{
    YMenu& bar = MakeBar(kDeepSpec);
    PressItem(bar, 11);
    Key(VK_DOWN);  // B opens C, which opens D, ...
    // A sub-popup stands beside its item, level with the item's top.
    YMenu* first = bar.GetChildLevel();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetChildLevel(), nullptr);
    YRect item;
    ASSERT_TRUE(first->GetItemRect(12, &item));
    int32_t l = 0;
    int32_t t = 0;
    int32_t r = 0;
    int32_t b = 0;
    first->GetMargins(&l, &t, &r, &b);
    YPoint corner(item.right + l + 1, item.top + t);
    first->ClientToScreen(corner);
    EXPECT_EQ(first->GetChildLevel()->GetWindowRect().left, corner.x);
    EXPECT_EQ(first->GetChildLevel()->GetWindowRect().top, corner.y);
    YMenu* deepest = bar.GetDeepestLevel();
    EXPECT_EQ(deepest->GetLevel(), YMenu::kMaxLevels);
    EXPECT_EQ(deepest->GetShownPopup(), 5);
    EXPECT_EQ(deepest->GetCurrentIndex(), 2);  // E, whose popup stays shut
    EXPECT_EQ(deepest->GetChildLevel(), nullptr);
}

// A popup opened past an edge of the work area (whose right and bottom are one past its last
// pixel) ends flush with that edge; one opened before its left or top starts on it.
TEST_F(YMenuWinTest, PopupNearTheWorkAreasEdgeEndsOnIt)
{
    const struct {
        RECT area;
        int32_t x, y;
        int32_t left, top, right, bottom;  // -1: not checked
    } cases[] = {
        {{0, 0, 500, 400}, 480, 380, -1, -1, 499, 399},
        {{100, 50, 600, 450}, 580, 430, -1, -1, 599, 449},
        {{100, 50, 600, 450}, 20, 10, 100, 50, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        YTestWorkArea work(&c.area);
        YMenu menu;
        menu.ParseSpec(kViewerSpec);
        ASSERT_TRUE(menu.OpenAt(nullptr, &owner, c.x, c.y, 2));
        const YRect r = menu.GetWindowRect();
        for (const auto& [want, got] : {std::pair(c.left, r.left), std::pair(c.top, r.top),
                                        std::pair(c.right, r.right), std::pair(c.bottom, r.bottom)})
            if (want >= 0) {
                EXPECT_EQ(want, got);
            }
        EXPECT_GT(r.GetWidth(), 40);
    }
}

TEST_F(YMenuWinTest, ContextMenuRefusedWhileTheBarTracks)
{
    YMenu& bar = MakeBar(kViewerSpec);
    PressItem(bar, 100);
    YContextMenu context;
    EXPECT_FALSE(context.Open(YStr(kEditSpec), &owner, 100, 100, 1));
    EXPECT_EQ(context.GetMenu(), nullptr);
    EXPECT_TRUE(bar.IsTracking());
}

TEST_F(YMenuWinTest, ContextMenuInOneCallAnswersTheCommand)
{
    // The real pointer stays away from the menu: a window shown under it hears a move.
    SetCursorPos(2, GetSystemMetrics(SM_CYSCREEN) - 2);
    const YRect w = owner.GetWindowRect();
    owner.PostMessage(WM_KEYDOWN, VK_DOWN, 1);
    owner.PostMessage(WM_KEYDOWN, VK_DOWN, 1);
    owner.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(YContextMenu::Run(YStr(kEditSpec), &owner, w.left + 20, w.top + 30, 1), 22013);
    EXPECT_EQ(YMenu::GetTrackingMenu(), nullptr);
    EXPECT_EQ(YwMouseHookHolder(), nullptr);
    PumpWithoutPointer();
    EXPECT_EQ(Commands().back(), Cmd(1, 410));
    // Escape: nothing.
    owner.PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(YContextMenu::Run(YStr(kEditSpec), &owner, w.left + 20, w.top + 30, 1), 0);
}

// A context menu's loop runs inside a handler of its owner, which goes on with the command
// chosen: a close that arrives meanwhile (from another program) waits until the menu has
// returned, and is carried out then.
TEST_F(YMenuWinTest, ACloseOfItsOwnerWaitsForTheContextMenu)
{
    SetCursorPos(2, GetSystemMetrics(SM_CYSCREEN) - 2);
    const YRect w = owner.GetWindowRect();
    owner.PostMessage(WM_CLOSE, 0, 0);
    owner.PostMessage(WM_KEYDOWN, VK_DOWN, 1);
    owner.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(YContextMenu::Run(YStr(kEditSpec), &owner, w.left + 20, w.top + 30, 1), 22012);
    EXPECT_TRUE(owner.IsVisible());
    PumpWithoutPointer();
    EXPECT_FALSE(owner.IsVisible());
    owner.Show(SW_SHOW);
}

TEST_F(YMenuWinTest, ContextMenuClickChoosesAndItsPressOutsideCloses)
{
    YContextMenu context;
    const YRect w = owner.GetWindowRect();
    ASSERT_TRUE(context.Open(YStr(kEditSpec), &owner, w.left + 20, w.top + 30, 1));
    YMenu* menu = context.GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetRoot(), menu);
    EXPECT_EQ(menu->GetStyle() & YMenu::kChildLevel, 0u);
    PressItem(*menu, 22014);
    EXPECT_FALSE(menu->IsTracking());
    EXPECT_EQ(context.Track(), 22014);
    EXPECT_EQ(context.GetMenu(), nullptr);

    ASSERT_TRUE(context.Open(YStr(kEditSpec), &owner, w.left + 20, w.top + 30, 1));
    Hook(WM_LBUTTONDOWN, owner.GetHandle(), POINT{w.right + 300, w.bottom + 100});
    EXPECT_EQ(context.Track(), 0);
}

TEST_F(YMenuWinTest, CloseBoxReports413)
{
    YMenu& bar = MakeBar(kViewerSpec, true);
    YDButton* box = bar.GetCloseBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetHandle(), nullptr);
    // The bar follows the pointer through the capture while it is over its items, and lets
    // go over the close box, which takes its own clicks.
    const YPoint file = ClientPointOf(bar, 100);
    Move(bar, file.x, file.y, false);
    EXPECT_EQ(GetCapture(), bar.GetHandle());
    YPoint over(4, 4);
    box->ClientToScreen(over);
    bar.ScreenToClient(over);
    Move(bar, over.x, over.y, false);
    EXPECT_NE(GetCapture(), bar.GetHandle());
    ClearCommands();
    Click(*box, 4, 4);
    EXPECT_SEQUENCE(Commands(), {Cmd(21002, 413)});
}

TEST_F(YMenuWinTest, LoneAltOpensTheFirstPopupAndAgainCloses)
{
    YMenu& bar = MakeBar(kViewerSpec);
    bar.OnLoneAlt();
    PumpWithoutPointer();
    EXPECT_TRUE(bar.IsTracking());
    ASSERT_NE(bar.GetChildLevel(), nullptr);
    EXPECT_EQ(bar.GetChildLevel()->GetShownPopup(), 2);
    EXPECT_NE(bar.GetStyle() & YMenu::kKeyboard, 0u);
    bar.OnLoneAlt();
    PumpWithoutPointer();
    EXPECT_FALSE(bar.IsTracking());
    EXPECT_EQ(bar.GetCurrentCommand(), 0);
    EXPECT_SEQUENCE(Commands(), {Cmd(21002, 412), Cmd(21002, 411), Cmd(21002, 410)});
}

TEST_F(YMenuWinTest, MarksPaintInTheirColour)
{
    YMenu menu;
    menu.ParseSpec(kViewerSpec);
    ASSERT_TRUE(menu.OpenAt(nullptr, &owner, 10, 10, 4));
    ASSERT_TRUE(menu.SetItemState(0, YMenu::kStateRadioOn, 801, true, nullptr));
    const YRect inner = menu.GetInnerRect();
    YTestDraw draw(inner.GetWidth(), inner.GetHeight());
    menu.Paint(draw.Dc(), inner, inner);
    ASSERT_NE(Scheme(33), Scheme(34));
    ASSERT_NE(Scheme(33), Scheme(50));
    // The check column of each row: marks in colour 33 where the item is on, and nothing
    // else drawn there (no text pixels).
    struct Case {
        int id;
        bool marked;
    } cases[] = {{801, true}, {802, false}, {306, true}, {308, false}};
    for (const Case& c : cases) {
        YRect r;
        ASSERT_TRUE(menu.GetItemRect(c.id, &r));
        int marks = 0;
        int others = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y) {
            for (int32_t x = r.left + 2; x < r.left + YMenu::kTextColumn - 2; ++x) {
                const COLORREF p = draw.Pixel(x, y);
                if (p == Scheme(33))
                    ++marks;
                else if (p != Scheme(34))
                    ++others;
            }
        }
        EXPECT_EQ(marks > 0, c.marked) << c.id;
        EXPECT_EQ(others, 0) << c.id;
    }
}

// ---- Code page 932 ----
// Run under LANG=ja_JP.UTF-8 (tests/widgets/CMakeLists.txt): there Wine's stand-in for the
// Latin face the menus ask for is a Japanese face of fixed pitch.

class YMenuWinCodePage932Test : public YMenuWinTest {
protected:
    void SetUp() override
    {
        YMenuWinTest::SetUp();
        ASSERT_EQ(GetACP(), 932u) << "this suite runs under LANG=ja_JP.UTF-8 (the locale comes from scripts/setup)";
        language_ = YwGetUILanguage();
        YwSetUILanguage(YW_UI_JAPANESE);
    }
    void TearDown() override
    {
        YwSetUILanguage(language_);
        YMenuWinTest::TearDown();
    }
    static int32_t Width(YDC* dc, const wchar_t* text)
    {
        YTextStyle style(dc);
        style.Reset();
        style.SetHeight(YMenu::kTextHeight);
        YwMeasureRichText(*dc, YStrRange(YwUIText(text)), style);
        return style.extent.width;
    }

    YwScopedCodePage codePage_{932};
    int32_t language_ = YW_UI_ENGLISH;
};

// A recent file whose name has underscores, in a popup of the Japanese interface: its row
// shows the first one where a row with blanks in their place shows nothing, in the row's
// lower half.
TEST_F(YMenuWinCodePage932Test, ARecentFilesUnderscoresShow)
{
    YMenu menu;
    menu.ParseSpec("@<`1;u_score_test.doz`22061;u score test.doz`22062;>;");
    ASSERT_TRUE(menu.OpenAt(nullptr, &owner, 10, 10, 1));
    const YRect inner = menu.GetInnerRect();
    YTestDraw draw(inner.GetWidth(), inner.GetHeight());
    menu.Paint(draw.Dc(), inner, inner);
    YRect with, without;
    ASSERT_TRUE(menu.GetItemRect(22061, &with));
    ASSERT_TRUE(menu.GetItemRect(22062, &without));
    ASSERT_EQ(with.GetHeight(), without.GetHeight());
    ASSERT_EQ(draw.Pixel(with.right - 2, with.top + 1), draw.Pixel(without.right - 2, without.top + 1))
        << "both rows on the same ground";
    const int32_t u = Width(draw.Dc(), L"u");
    const int32_t cell = std::min(Width(draw.Dc(), L"u_"), Width(draw.Dc(), L"u ")) - u;
    ASSERT_GT(cell, 0);
    const int32_t h = with.GetHeight();
    int32_t differ = 0;
    int32_t lower = 0;
    for (int32_t dy = 0; dy < h; ++dy)
        for (int32_t x = with.left + YMenu::kTextColumn + u; x < with.left + YMenu::kTextColumn + u + cell; ++x)
            if (draw.Pixel(x, with.top + dy) != draw.Pixel(x, without.top + dy)) {
                ++differ;
                lower += dy >= h / 2 ? 1 : 0;
            }
    EXPECT_GT(differ, 0) << "the underscore shows";
    EXPECT_EQ(lower, differ) << "and only the underscore";
}

// ---- The real pointer ----
// The pointer goes through SendInput and the message queue, as a user's would: the capture
// is the system's, not the test's. These run alone (the pointer and the foreground window
// are shared by every program on the display).

class YMenuWinRealInputTest : public YMenuWinTest {
protected:
    // Dispatches what arrives until the queue stays empty for a while: input from SendInput
    // and late focus changes come in after it returns.
    static void Drain()
    {
        for (int idle = 0; idle < 3;) {
            MSG msg;
            bool any = false;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                any = true;
            }
            idle = any ? 0 : idle + 1;
            if (!any)
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT);
        }
    }
    static void Mouse(int32_t x, int32_t y, DWORD buttons) { YTestPointerTo(x, y, buttons); }
};

// The pointer rests on the bar (which holds the capture to see it leave); another window
// of the program comes up over the bar's band, in front (a preview opened by a key) or
// shown without being activated. A click on that window's button, with or without a move
// inside the band first, is the button's: the bar's window stays behind and no level opens.
TEST_F(YMenuWinRealInputTest, WindowOverTheHoveredBarTakesItsClicks)
{
    const struct {
        const char* name;
        bool activated;
        int32_t moveBy;  // along the band before the click
    } cases[] = {
        {"in front, clicked where the pointer rests", true, 0},
        {"in front, clicked after a move along the band", true, 30},
        {"shown without activation, clicked where the pointer rests", false, 0},
        {"shown without activation, clicked after a move along the band", false, 30},
    };
    constexpr uint16_t kButtonId = 77;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetForegroundWindow(owner.GetHandle());
        SettleActivation();
        YMenu& bar = MakeBar(kViewerSpec);
        const YPoint at = ScreenPointOf(bar, 300);  // "View"
        Mouse(at.x, at.y, 0);
        Drain();
        ASSERT_TRUE(bar.HoldsCapture()) << "the bar does not hover";

        // The window over the band, with a button under the pointer and under the moved one.
        YTestOwner front;
        ASSERT_TRUE(CreateTopLevel(front, at.x - 100, at.y - 60, 300, 200));
        YPoint origin(0, 0);
        front.ClientToScreen(origin);
        YButton button;
        button.SetCaption("Back");
        ASSERT_TRUE(button.CreateInRect(&front, kButtonId,
                                        YRect(at.x - origin.x - 10, at.y - origin.y - 8, at.x - origin.x + 60,
                                              at.y - origin.y + 8)));
        front.Show(c.activated ? SW_SHOW : SW_SHOWNOACTIVATE);
        if (c.activated)
            SetForegroundWindow(front.GetHandle());
        Drain();

        if (c.moveBy)
            Mouse(at.x + c.moveBy, at.y, 0);
        Mouse(at.x + c.moveBy, at.y, MOUSEEVENTF_LEFTDOWN);
        Mouse(at.x + c.moveBy, at.y, MOUSEEVENTF_LEFTUP);
        Drain();

        EXPECT_EQ((std::vector<std::string>{Cmd(kButtonId, 11), Cmd(kButtonId, 1)}), front.commands);
        EXPECT_EQ(front.GetHandle(), GetForegroundWindow()) << "the bar's window came in front";
        EXPECT_FALSE(bar.IsTracking());
        EXPECT_EQ(nullptr, bar.GetChildLevel()) << "a level of the bar opened";
        if (bar.IsTracking()) {
            Key(VK_ESCAPE);
            Key(VK_ESCAPE);
        }
        button.DestroyHandle();
        front.DestroyHandle();
        delete bar_;
        bar_ = nullptr;
        // The pointer leaves the band for the next case.
        Mouse(at.x, at.y + 200, 0);
        Drain();
    }
}

}  // namespace
