// Mouse and key messages as the window levels deliver them: the inner-area rule, capture,
// wheel, lone modifiers, control characters, tab order, mnemonics and keys that travel to
// the owner. Key messages are sent by hand; modifiers come from SetKeyboardState.
#include <cstring>

#include "win/ywin_testing.h"

namespace {

// Sets (or clears) the keys held as GetKeyState reports them.
void HoldKeys(std::initializer_list<int> keys)
{
    BYTE state[256] = {};
    for (int k : keys)
        state[k] = 0x80;
    SetKeyboardState(state);
}

// The input calls of a recording, without creation and key-message entries.
std::vector<std::string> InputCalls(const YTestRecorder& rec)
{
    static const char* const kinds[] = {"OnButton", "OnMouse", "OnDouble", "wheel", "OnChild",
                                        "OnKeyDown", "OnKeyUp", "OnCharInput", "OnIme", "OnTab"};
    std::vector<std::string> out;
    for (const std::string& e : rec.Entries()) {
        const size_t dot = e.find('.');
        const std::string call = dot == std::string::npos || e.find('(') < dot ? e : e.substr(dot + 1);
        for (const char* k : kinds)
            if (call.compare(0, std::strlen(k), k) == 0) {
                out.push_back(e);
                break;
            }
    }
    return out;
}

class YWinInputTest : public YWinTest {
protected:
    void TearDown() override
    {
        HoldKeys({});
        YWinTest::TearDown();
    }
    static LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }
    static void Key(YWin0& w, UINT message, WPARAM key, bool alt = false)
    {
        w.SendMessage(message, key, 1 | (alt ? (1 << 29) : 0));
    }
};

TEST(YInputTest, NormalizesKeypadDigitsAndExecute)
{
    const struct {
        uint32_t in, out;
    } cases[] = {{VK_NUMPAD0, '0'}, {VK_NUMPAD9, '9'}, {VK_EXECUTE, VK_RETURN}, {VK_MULTIPLY, VK_MULTIPLY}, {'A', 'A'}};
    for (const auto& c : cases)
        EXPECT_EQ(c.out, YwNormalizeVirtualKey(c.in)) << c.in;
    EXPECT_TRUE(YwPointInRect(YPoint(10, 20), YRect(10, 5, 30, 20)));
    EXPECT_FALSE(YwPointInRect(YPoint(31, 20), YRect(10, 5, 30, 20)));
}

// The inner area takes both of its edges; one pixel further out is margin.
TEST_F(YWinInputTest, MarginsDropPointsOutsideTheInnerAreaAtBothEdges)
{
    YTestRecorder rec;
    YTestWin w(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(w, 40, 40, 200, 150));
    w.recordInput = true;
    w.SetMargins(2, 3, 4, 5);
    const YRect c = w.GetClientRect();
    const struct {
        int x, y;
        bool in;
    } cases[] = {
        {2, 3, true},
        {1, 3, false},
        {2, 2, false},
        {c.right - 4, c.bottom - 5, true},
        {c.right - 3, c.bottom - 5, false},
        {c.right - 4, c.bottom - 4, false},
    };
    for (const auto& k : cases) {
        rec.Clear();
        w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Point(k.x, k.y));
        if (k.in)
            EXPECT_SEQUENCE(InputCalls(rec), {"OnButtonDown(" + std::to_string(k.x - 2) + "," + std::to_string(k.y - 3) +
                                            ",1," + std::to_string(1 | (1 << 3)) + ")"})
                << k.x << "," << k.y;
        else
            EXPECT_TRUE(InputCalls(rec).empty()) << k.x << "," << k.y;
    }
    w.DestroyHandle();
}

TEST_F(YWinInputTest, CaptureHolderGetsPointsOutsideItsWindow)
{
    YTestRecorder rec;
    YTestWin w(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(w, 40, 40, 100, 80));
    w.recordInput = true;
    w.SetMargins(2, 2, 2, 2);
    w.SetCapture();
    ASSERT_TRUE(w.HoldsCapture());
    w.SendMessage(WM_MOUSEMOVE, 0, Point(-5, 500));
    w.ReleaseCapture();
    w.SendMessage(WM_MOUSEMOVE, 0, Point(-5, 500));
    EXPECT_SEQUENCE(InputCalls(rec), {"OnMouseMove(-7,498,0,0)"});
    w.DestroyHandle();
}

// Buttons, double clicks, wheels and child clicks fill the event as their messages say.
TEST_F(YWinInputTest, EventsCarryTheirButtonsWheelsAndModifiers)
{
    YTestRecorder rec;
    YTestWin w(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(w, 40, 40, 200, 150));
    w.recordInput = true;
    w.SetMargins(1, 1, 1, 1);
    w.SendMessage(WM_RBUTTONUP, MK_CONTROL, Point(11, 21));
    w.SendMessage(WM_MBUTTONDOWN, MK_MBUTTON | MK_LBUTTON, Point(11, 21));
    w.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Point(11, 21));
    w.SetMouseFlags(0);
    w.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, Point(11, 21));
    // Wheels come in screen coordinates and are tested against the inner area after
    // conversion.
    YPoint inside(11, 21);
    w.ClientToScreen(inside);
    YPoint margin(0, 21);
    w.ClientToScreen(margin);
    w.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-240)), Point(inside.x, inside.y));
    w.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), Point(margin.x, margin.y));
    w.SendMessage(WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), Point(inside.x, inside.y));
    w.SendMessage(WM_PARENTNOTIFY, WM_RBUTTONDOWN, Point(50, 50));
    EXPECT_SEQUENCE(InputCalls(rec), {
                                       "OnButtonUp(10,20,2,20)",        // right: bit 0x4, event 2
                                       "OnButtonDown(10,20,0,27)",      // middle: 0x2|0x1, event 3
                                       "OnDoubleClick(10,20,0,1)",      // no event button
                                       "OnButtonDown(10,20,0,1)",       // double clicks off
                                       "OnMouseWheel(10,20,1,0)",
                                       "wheel(-240,0)",
                                       "OnMouseWheel(10,20,0,0)",
                                       "wheel(0,120)",
                                       "OnChildButtonDown(0,0,0,20)",
                                   });
    EXPECT_EQ(10, w.GetLastMouseEvent().x);
    EXPECT_EQ(120, w.GetLastMouseEvent().hwheel);
    w.SetActivatable(false);
    EXPECT_EQ(MA_NOACTIVATE, w.SendMessage(WM_MOUSEACTIVATE, 0, 0));
    w.DestroyHandle();
}

TEST_F(YWinInputTest, ModifierPressedAloneMakesItsOwnKey)
{
    YTestRecorder rec;
    YTestWin w(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(w, 40, 40, 100, 80));
    w.recordInput = true;
    w.keyHandled = true;
    HoldKeys({VK_CONTROL});
    Key(w, WM_KEYDOWN, VK_CONTROL);
    HoldKeys({});
    Key(w, WM_KEYUP, VK_CONTROL);
    EXPECT_SEQUENCE(InputCalls(rec), {"OnKeyDown(17)", "OnKeyUp(17)", "OnKeyDown(354)"});
    // Ctrl+A: Ctrl was not alone.
    rec.Clear();
    HoldKeys({VK_CONTROL});
    Key(w, WM_KEYDOWN, VK_CONTROL);
    Key(w, WM_KEYDOWN, 'A');
    Key(w, WM_KEYUP, 'A');
    HoldKeys({});
    Key(w, WM_KEYUP, VK_CONTROL);
    EXPECT_SEQUENCE(InputCalls(rec), {"OnKeyDown(17)", "OnKeyDown(65)", "OnKeyUp(65)", "OnKeyUp(17)"});
    // Alt alone (system keys).
    rec.Clear();
    Key(w, WM_SYSKEYDOWN, VK_MENU, true);
    Key(w, WM_SYSKEYUP, VK_MENU, false);
    EXPECT_SEQUENCE(InputCalls(rec), {"OnKeyDown(18)", "OnKeyUp(18)", "OnKeyDown(353)"});
    w.DestroyHandle();
}

TEST_F(YWinInputTest, ControlCharactersMakeNoCharacterEvent)
{
    YTestRecorder rec;
    YTestWin w(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(w, 40, 40, 100, 80));
    w.recordInput = true;
    w.keyHandled = true;
    Key(w, WM_KEYDOWN, VK_BACK);
    Key(w, WM_CHAR, 8);
    Key(w, WM_KEYUP, VK_BACK);
    Key(w, WM_CHAR, 'a');
    w.SendMessage(WM_KEYDOWN, VK_NUMPAD5, 1);
    w.SendMessage(WM_KEYDOWN, 'B', 3);  // coalesced repeats are dropped
    EXPECT_SEQUENCE(InputCalls(rec), {"OnKeyDown(8)", "OnKeyUp(8)", "OnCharInput(97,)", "OnKeyDown(53)"});
    w.DestroyHandle();
}

TEST_F(YWinInputTest, ImeReportsItsStagesAndTheResultText)
{
    YTestRecorder rec;
    YTestWin w(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(w, 40, 40, 100, 80));
    w.recordInput = true;
    YwSetImeResultReader([](HWND, YStr* text) {
        text->PutCStr("ab", false);
        return true;
    });
    w.SendMessage(WM_IME_STARTCOMPOSITION, 0, 0);
    Key(w, WM_KEYDOWN, 'X');  // the composition takes keys
    w.SendMessage(WM_IME_COMPOSITION, 0, GCS_CURSORPOS);
    w.SendMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    w.SendMessage(WM_IME_ENDCOMPOSITION, 0, 0);
    Key(w, WM_KEYDOWN, 'X');
    YwSetImeResultReader(nullptr);
    EXPECT_SEQUENCE(InputCalls(rec),
                    {"OnImeNotify(1)", "OnImeNotify(5)", "OnImeNotify(3)", "OnCharInput(0,ab)", "OnImeNotify(2)", "OnKeyDown(88)"});
    w.DestroyHandle();
}

// A dialog with controls 101, 102 and 103 on its tab-order list. Other programs on the
// display may take the activation at any moment, so the tests follow the dialog's own
// record of the control it focused, not the system focus, and send keys to that control.
class YTabDialogTest : public YWinInputTest {
protected:
    void SetUp() override
    {
        YWinInputTest::SetUp();
        dialog.EnableChildData();
        dialog.recordInput = true;
        ASSERT_TRUE(CreateTopLevel(dialog, 40, 40, 300, 200));
        dialog.SetTabOrder("101, 102,103");
        const char mnemonics[] = {'A', 'B', 'C'};
        for (int i = 0; i < 3; ++i) {
            controls[i] = new YTestWin(&rec, std::to_string(101 + i).c_str(), kYwKindChild);
            controls[i]->recordInput = true;
            controls[i]->SetVisibleOnCreate(true);
            controls[i]->SetTakesFocus(true);
            controls[i]->SetMnemonic(static_cast<uint8_t>(mnemonics[i]));
            ASSERT_TRUE(controls[i]->Create(&dialog, static_cast<uint32_t>(101 + i), YRect(10, 10 + 30 * i, 100, 30 + 30 * i)));
            dialog.AddTabStop(controls[i]);
        }
        dialog.Show(SW_SHOWNOACTIVATE);
        // Focusing the dialog focuses its current tab stop.
        dialog.SendMessage(WM_SETFOCUS, 0, 0);
    }
    void TearDown() override
    {
        for (YTestWin* c : controls) {
            if (c) {
                c->DestroyHandle();
                delete c;
            }
        }
        dialog.DestroyHandle();
        YWinInputTest::TearDown();
    }
    uint16_t Focused() const { return dialog.GetFocusedTabId(); }
    YWin0& FocusedWindow()
    {
        const uint16_t id = Focused();
        return id ? static_cast<YWin0&>(*controls[id - 101]) : static_cast<YWin0&>(dialog);
    }
    void Tab(bool shift = false)
    {
        HoldKeys(shift ? std::initializer_list<int>{VK_SHIFT} : std::initializer_list<int>{});
        FocusedWindow().SendMessage(WM_KEYDOWN, VK_TAB, 1);
        HoldKeys({});
    }
    int32_t Position() const { return dialog.GetChildData()->tabPosition; }

    YTestRecorder rec;
    YTestWin dialog{&rec, "dialog", kYwKindTopLevel};
    YTestWin* controls[3] = {};
};

TEST_F(YTabDialogTest, TabWrapsAndShiftTabGoesBack)
{
    ASSERT_EQ(101, Focused());
    Tab();
    EXPECT_EQ(102, Focused());
    Tab();
    EXPECT_EQ(103, Focused());
    Tab();
    EXPECT_EQ(101, Focused());
    Tab(true);
    EXPECT_EQ(103, Focused());
    // Activation may focus the current stop again (101 -> 101); the moves themselves are
    // reported in order.
    std::vector<std::string> moves;
    for (const std::string& e : rec.Matching("dialog.OnTabFocusChange"))
        if (e != "dialog.OnTabFocusChange(101,101)")
            moves.push_back(e);
    EXPECT_SEQUENCE(moves, {"dialog.OnTabFocusChange(0,101)", "dialog.OnTabFocusChange(101,102)",
                            "dialog.OnTabFocusChange(102,103)", "dialog.OnTabFocusChange(103,101)",
                            "dialog.OnTabFocusChange(101,103)"});
}

TEST_F(YTabDialogTest, WithoutWrappingTheStepAfterTheLastFocusesTheDialog)
{
    dialog.SetKeyFlags(dialog.GetKeyFlags() | YWin3::kKeyNoTabWrap);
    Tab();
    Tab();
    ASSERT_EQ(103, Focused());
    Tab();
    EXPECT_EQ(0, Focused());
    EXPECT_EQ(0, Position());
    Tab();
    EXPECT_EQ(101, Focused());
}

TEST_F(YTabDialogTest, DisabledOrHiddenControlKeepsTheFocusButTakesThePosition)
{
    EnableWindow(controls[1]->GetHandle(), FALSE);
    Tab();
    EXPECT_EQ(101, Focused());
    EXPECT_EQ(2, Position());
    Tab();
    EXPECT_EQ(103, Focused());
    EnableWindow(controls[1]->GetHandle(), TRUE);
    ShowWindow(controls[0]->GetHandle(), SW_HIDE);
    Tab();  // onto the hidden 101
    EXPECT_EQ(103, Focused());
    EXPECT_EQ(1, Position());
    Tab();
    EXPECT_EQ(102, Focused());
}

// A mnemonic that focuses a control takes the key; one whose control is disabled leaves
// it to the dialog.
TEST_F(YTabDialogTest, AltWithAMnemonicFocusesItsControl)
{
    EnableWindow(controls[1]->GetHandle(), FALSE);
    Key(*controls[0], WM_SYSKEYDOWN, 'B', true);
    Key(*controls[0], WM_SYSKEYDOWN, 'C', true);
    EXPECT_SEQUENCE(rec.Matching("dialog.OnKeyDown"), {"dialog.OnKeyDown(66)"});
}

// A control that handles every key still lets Alt+F4 through to its owner, unless it
// takes system keys itself.
TEST_F(YTabDialogTest, AltF4TravelsToTheOwner)
{
    controls[0]->keyHandled = true;
    Key(*controls[0], WM_SYSKEYDOWN, VK_F4, true);
    Key(*controls[0], WM_KEYDOWN, 'Q');
    controls[0]->SetKeyFlags(controls[0]->GetKeyFlags() | YWin3::kKeyOwnSysKeys);
    Key(*controls[0], WM_SYSKEYDOWN, VK_F4, true);
    EXPECT_SEQUENCE(rec.Matching("dialog.OnKeyDown"), {"dialog.OnKeyDown(115)"});
    EXPECT_SEQUENCE(rec.Matching("101.OnKeyDown"), {"101.OnKeyDown(115)", "101.OnKeyDown(81)", "101.OnKeyDown(115)"});
}

// The keys typed in a box travel on to the window under it only while that window takes
// input: under a modal box it is disabled, and a key the box leaves goes no further (an Alt
// would otherwise open that window's menu bar behind the box). Alt+F4 typed in the box
// closes the box, as Escape ends it, and reaches no window under it.
TEST_F(YWinInputTest, TheKeysOfABoxStopAtTheDisabledWindowUnderIt)
{
    YTestRecorder rec;
    YTestWin owner(&rec, "owner", kYwKindTopLevel);
    owner.EnableChildData();
    ASSERT_TRUE(CreateTopLevel(owner, 40, 40, 300, 200));
    owner.recordInput = true;
    YTestWin box(&rec, "box", kYwKindDialog);
    box.EnableChildData();
    box.recordInput = true;
    ASSERT_TRUE(box.Create(&owner, 5, YRect(60, 60, 259, 159)));
    YTestWin control(&rec, "control", kYwKindChild);
    control.recordInput = true;
    control.SetVisibleOnCreate(true);
    ASSERT_TRUE(control.Create(&box, 1, YRect(10, 10, 90, 30)));
    box.Show(SW_SHOWNOACTIVATE);
    const struct {
        bool ownerEnabled;
        std::vector<std::string> ownerKeys;
    } cases[] = {
        {true, {"owner.OnKeyDown(81)"}},
        {false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ownerEnabled ? "the window under it enabled" : "the window under it disabled");
        EnableWindow(owner.GetHandle(), c.ownerEnabled);
        rec.Clear();
        Key(control, WM_KEYDOWN, 'Q');
        EXPECT_SEQUENCE(rec.Matching("box.OnKeyDown"), {"box.OnKeyDown(81)"});
        EXPECT_SEQUENCE(rec.Matching("owner.OnKeyDown"), c.ownerKeys);
    }
    rec.Clear();
    Key(control, WM_SYSKEYDOWN, VK_F4, true);
    EXPECT_TRUE(rec.Contains("box.OnQueryClose"));
    EXPECT_FALSE(box.IsVisible());
    EXPECT_TRUE(rec.Matching("owner.OnKeyDown").empty());
    EXPECT_FALSE(rec.Contains("owner.OnQueryClose"));
    control.DestroyHandle();
    box.DestroyHandle();
    owner.DestroyHandle();
}

TEST_F(YWinInputTest, KeysRoutedAlongAnOwnerCycleStop)
{
    YTestRecorder rec;
    YTestWin a(&rec, "a", kYwKindTopLevel);
    YTestWin b(&rec, "b", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(a, 40, 40, 100, 80));
    ASSERT_TRUE(CreateTopLevel(b, 40, 40, 100, 80));
    a.recordInput = b.recordInput = true;
    a.SetOwner(&b);
    b.SetOwner(&a);
    Key(a, WM_KEYDOWN, 'K');
    EXPECT_GT(InputCalls(rec).size(), 2u);
    EXPECT_LT(InputCalls(rec).size(), 200u);
    a.SetOwner(nullptr);
    b.SetOwner(nullptr);
    a.DestroyHandle();
    b.DestroyHandle();
}

// A frame that takes Ctrl+O before any of its controls, as a program's shortcut.
class YShortcutFrame : public YTestWin {
public:
    using YTestWin::YTestWin;
    bool PreviewKey(YWin0* window, YKeyEvent event, bool down) override
    {
        if (!down)
            return false;
        seen.push_back(std::string(1, static_cast<char>(event.key)) + (window == this ? " here" : " below"));
        return event.key == 'O';
    }
    std::vector<std::string> seen;
};

TEST_F(YWinInputTest, AFramesShortcutComesFirstFromAnyChildButNotFromAPopup)
{
    YTestRecorder rec;
    YShortcutFrame frame(&rec, "frame", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(frame, 40, 40, 200, 120));
    frame.EnableChildData();
    YTestWin control(&rec, "control", kYwKindChild);
    YTestWin popup(&rec, "popup", kYwKindPopup);
    control.recordInput = popup.recordInput = true;
    control.keyHandled = true;  // takes every key it is given, as a list does
    ASSERT_TRUE(control.Create(&frame, 101, YRect(10, 10, 100, 40)));
    ASSERT_TRUE(popup.Create(&frame, 102, YRect(10, 10, 100, 40)));
    HoldKeys({VK_CONTROL});
    Key(control, WM_KEYDOWN, 'O');
    Key(control, WM_KEYDOWN, 'Q');
    Key(popup, WM_KEYDOWN, 'O');
    HoldKeys({});
    Key(control, WM_KEYDOWN, 'O');
    // The popup sees its key first; only what it leaves goes on to the frame as the frame's own.
    EXPECT_EQ(frame.seen, (std::vector<std::string>{"O below", "Q below", "O here"}));
    EXPECT_SEQUENCE(rec.Matching("control.OnKeyDown"), {"control.OnKeyDown(81)", "control.OnKeyDown(79)"});
    EXPECT_SEQUENCE(rec.Matching("popup.OnKeyDown"), {"popup.OnKeyDown(79)"});
    popup.DestroyHandle();
    control.DestroyHandle();
    frame.DestroyHandle();
}

}  // namespace

// ---- The real input path ----
// The pointer and the keyboard go through SendInput and the message queue, as a user's
// would: the capture and the key state are the system's, not the test's. These tests run
// alone (the pointer and the foreground window are shared by every program on the display).

namespace {

class YWinRealInputTest : public YWinInputTest {
protected:
    // Input from SendInput and late focus changes come in after it returns.
    static void Drain() { YTestSettle(); }
    static void Mouse(int32_t x, int32_t y, DWORD buttons) { YTestPointerTo(x, y, buttons); }
    static void Keys(std::initializer_list<std::pair<WORD, bool>> strokes)
    {
        for (const auto& s : strokes) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = s.first;
            in.ki.dwFlags = s.second ? 0 : KEYEVENTF_KEYUP;
            SendInput(1, &in, sizeof in);
        }
    }
    // A top-level window in front, with two-pixel margins.
    void Open(YTestWin& w)
    {
        ASSERT_TRUE(CreateTopLevel(w, 300, 300, 200, 150));
        w.SetMargins(2, 2, 2, 2);
        w.Show(SW_SHOW);
        w.SetForeground();
        Drain();
        ASSERT_EQ(w.GetHandle(), GetForegroundWindow());
        w.recordInput = true;
    }
};

TEST_F(YWinRealInputTest, CaptureBringsClicksOutsideTheWindowInInnerCoordinates)
{
    YTestRecorder rec;
    YTestWin w(&rec, "", kYwKindTopLevel);
    Open(w);
    YPoint inner(10, 20);  // client (12, 22)
    YPoint margin(1, 20);
    w.ClientToScreen(inner);
    w.ClientToScreen(margin);
    inner.x += 2;
    inner.y += 2;
    Mouse(margin.x, margin.y, MOUSEEVENTF_LEFTDOWN);
    Mouse(margin.x, margin.y, MOUSEEVENTF_LEFTUP);
    Mouse(inner.x, inner.y, MOUSEEVENTF_LEFTDOWN);
    Mouse(inner.x, inner.y, MOUSEEVENTF_LEFTUP);
    Drain();
    EXPECT_SEQUENCE(rec.Matching("OnButton"), {"OnButtonDown(10,20,0,9)", "OnButtonUp(10,20,0,9)"});

    // Far outside the window, with and without the capture.
    YPoint outside(-100, 300);
    w.ClientToScreen(outside);
    w.CaptureMouse();
    rec.Clear();
    Mouse(outside.x, outside.y, MOUSEEVENTF_RIGHTDOWN);
    Mouse(outside.x, outside.y, MOUSEEVENTF_RIGHTUP);
    Drain();
    w.ReleaseMouse();
    Mouse(outside.x, outside.y, MOUSEEVENTF_RIGHTDOWN);
    Mouse(outside.x, outside.y, MOUSEEVENTF_RIGHTUP);
    Drain();
    EXPECT_SEQUENCE(rec.Matching("OnButton"), {"OnButtonDown(-102,298,0,20)", "OnButtonUp(-102,298,0,20)"});
    w.DestroyHandle();
}

TEST_F(YWinRealInputTest, CtrlPressedAloneMakesItsKeyAndCtrlWithALetterDoesNot)
{
    YTestRecorder rec;
    YTestWin w(&rec, "", kYwKindTopLevel);
    Open(w);
    w.keyHandled = true;
    Keys({{VK_CONTROL, true}, {VK_CONTROL, false}});
    Drain();
    EXPECT_SEQUENCE(InputCalls(rec), {"OnKeyDown(17)", "OnKeyUp(17)", "OnKeyDown(354)"});
    rec.Clear();
    // Ctrl+A: the control character it types makes no character event either.
    Keys({{VK_CONTROL, true}, {'A', true}, {'A', false}, {VK_CONTROL, false}});
    Drain();
    EXPECT_SEQUENCE(InputCalls(rec), {"OnKeyDown(17)", "OnKeyDown(65)", "OnKeyUp(65)", "OnKeyUp(17)"});
    w.DestroyHandle();
}

}  // namespace
