/*
 * Drives real windows by sending them messages or calling their methods, then compares the
 * recorder's list of calls with the expected sequence. Windows and recorders are locals of the
 * test bodies, so they are destroyed before the fixture's TearDown compares the live object and
 * handle counts with those taken in SetUp. Creating a recorded window writes entries too, so a
 * test clears the list before the step it measures or picks entries by prefix.
 */
#include "win/ywin.h"

#include "gdi/ygdi_testing.h"
#include "win/ywin_testing.h"

namespace {

using YWinLevelsTest = YWinTest;

// Keeps what the last WM_COMMAND carried.
class CommandSpy : public YTestWin {
public:
    using YTestWin::YTestWin;
    // Stores the raw parameters before passing the message on, because the OnCommand entry shows
    // only id and code and leaves out lParam, which carries the control's handle.
    LRESULT HandleMessage(YWinMessage* message) override
    {
        if (message->message == WM_COMMAND) {
            wParam = message->wParam;
            lParam = message->lParam;
        }
        return YTestWin::HandleMessage(message);
    }
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

TEST_F(YWinLevelsTest, ControlNotifiesItsOwnerThroughWmCommand)
{
    // Declared before the windows, which keep a plain pointer to it, so that it outlives them.
    YTestRecorder rec;
    CommandSpy owner(&rec, "owner", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(owner, 0, 0, 200, 100));
    YTestWin control(&rec, "control");
    ASSERT_TRUE(control.Create(&owner, 101, YRect(0, 0, 19, 19)));
    rec.Clear();
    control.NotifyOwner(2);
    EXPECT_SEQUENCE(rec.Entries(), {"owner.OnCommand(101,2)"});
    // The id sits in the low word and the code in the high word: 101 and 2 give wParam 0x00020065.
    EXPECT_EQ(101u, LOWORD(owner.wParam));
    EXPECT_EQ(2u, HIWORD(owner.wParam));
    EXPECT_EQ(reinterpret_cast<LPARAM>(control.GetHandle()), owner.lParam);

    // A control owned through the tab-stop list reports to that owner unless told not to.
    YTestWin other(&rec, "other", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(other, 0, 0, 50, 50));
    other.EnableChildData();
    other.AddTabStop(&control);
    rec.Clear();
    control.SendCommandToOwner(7, 8);
    // With this set, the command goes to the window the control was created in, although the
    // control is still in the other window's list.
    control.SetIgnoreOwner(true);
    control.SendCommandToOwner(9, 10);
    EXPECT_SEQUENCE(rec.Entries(), {"other.OnCommand(7,8)", "owner.OnCommand(9,10)"});
    EXPECT_EQ(0, control.SendCommand(nullptr, 1, 1));
    other.RemoveTabStop(&control);
}

TEST_F(YWinLevelsTest, TimerTicksReachOnTimerAndTheDefaultHandler)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 100, 100));
    window.recordDefault = true;
    YWindowTimer timer;
    uint8_t done = 0;
    // The handler stops the timer and raises the flag that RunMessageLoop is given, so the loop
    // ends after one tick and a single OnTimer entry is expected.
    window.onTimer = [&](uint16_t) {
        timer.Stop();
        done = 1;
    };
    timer.Set(&window, 21, 1);
    ASSERT_TRUE(timer.Start());
    ArmWatchdog();
    window.RunMessageLoop(&done);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_SEQUENCE(rec.Matching("OnTimer"), {"OnTimer(21)"});
    // OnTimer does not consume the message: WM_TIMER still goes on to DefaultHandler.
    EXPECT_TRUE(rec.Contains("default " + std::to_string(WM_TIMER)));

    YWindowTimer unbound;
    unbound.Set(nullptr, 1, 10);
    // Start refuses a timer without a window and, below, a disabled one that has a window.
    EXPECT_FALSE(unbound.Start());
    timer.Set(&window, 1, 10);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Start());
}

TEST_F(YWinLevelsTest, KeyMessagesGoToTheKeyTargetWhileOneIsSet)
{
    YTestRecorder rec;
    YTestWin a(&rec, "a", kYwKindTopLevel), b(&rec, "b", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(a, 0, 0, 50, 50));
    ASSERT_TRUE(CreateTopLevel(b, 0, 0, 50, 50));
    rec.Clear();
    a.SendMessage(WM_KEYDOWN, 'A', 1);
    // While b is the target, a message sent to a is recorded by a and then by b, but one sent to b
    // itself is recorded once. So WM_CHAR (258) gives two entries and WM_KEYUP (257) one.
    YwSetKeyTarget(&b);
    a.SendMessage(WM_CHAR, 'a', 1);
    b.SendMessage(WM_KEYUP, 'A', 1);
    YwClearKeyTarget();
    a.SendMessage(WM_KEYUP, 'A', 1);
    EXPECT_SEQUENCE(rec.Entries(), {"a.OnKeyMessage(256)", "a.OnKeyMessage(258)", "b.OnKeyMessage(258)",
                                    "b.OnKeyMessage(257)", "a.OnKeyMessage(257)"});
}

TEST_F(YWinLevelsTest, BackgroundErasing)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 50, 50));
    window.recordDefault = true;
    HDC dc = GetDC(window.GetHandle());
    const std::string erased = "default " + std::to_string(WM_ERASEBKGND);
    // With the flag off, neither the callback nor the default handler sees the message. With it
    // on, the callback runs first and its answer decides whether the default handler follows.
    struct Case {
        bool flag;
        bool handled;
        std::vector<std::string> calls;
    } cases[] = {
        {false, false, {}},
        {true, true, {"OnEraseBackground"}},
        {true, false, {"OnEraseBackground", erased}},
    };
    for (const Case& c : cases) {
        rec.Clear();
        window.SetEraseBackground(c.flag);
        window.eraseHandled = c.handled;
        window.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        EXPECT_SEQUENCE(rec.Entries(), c.calls);
    }
    ReleaseDC(window.GetHandle(), dc);
}

TEST_F(YWinLevelsTest, EnableTreeSkipsModalChildren)
{
    YTestRecorder rec;
    YTestWin parent(&rec, "p", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 200, 100));
    YTestWin child(&rec, "c"), modal(&rec, "m", kYwKindDialog);
    ASSERT_TRUE(child.Create(&parent, 1, YRect(0, 0, 9, 9)));
    modal.SetModal(true);
    ASSERT_TRUE(modal.Create(&parent, 2, YRect(0, 0, 9, 9)));
    rec.Clear();
    parent.EnableTree(false, false);
    EXPECT_FALSE(parent.IsEnabled());
    EXPECT_FALSE(child.IsEnabled());
    EXPECT_TRUE(modal.IsEnabled());
    // The prefix leaves out the entries of p and m; a second OnDisable for the child would fail
    // here.
    EXPECT_SEQUENCE(rec.Matching("c."), {"c.OnDisable"});
    parent.EnableTree(true, true);
    EXPECT_TRUE(child.IsEnabled());
}

TEST_F(YWinLevelsTest, TitleRoundTrip)
{
    YWin window;
    // A plain YWin has no OnPreCreate override to set the kind, as YTestWin has, so it is set
    // here.
    window.SetKind(kYwKindTopLevel, false);
    YStr title("Chart 1");
    // Before creation there is no window to carry the title, so the call reports failure.
    EXPECT_FALSE(window.SetTitle(title));
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 50, 50));
    ASSERT_TRUE(window.SetTitle(title));
    YStr back;
    EXPECT_EQ(7, window.GetTitle(back));
    EXPECT_TRUE(YwStrEqualsCStr(back, "Chart 1"));
}

}  // namespace

namespace {

TEST_F(YWinLevelsTest, PaintDrawsInsideTheMarginsFromTheInnerCorner)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindPopup);  // no frame: the client area is the window
    window.SetMargins(5, 6, 7, 8);
    YRect inner, update;
    window.onPaintFrame = [](YDC* dc, const YRect& client) {
        // The client rectangle includes its last pixel while FillRect leaves out right and bottom,
        // hence the added 1.
        RECT all = {client.left, client.top, client.right + 1, client.bottom + 1};
        FillRect(dc->GetHDC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    };
    window.onPaint = [&](YDC* dc, const YRect& in, const YRect& up) {
        inner = in;
        update = up;
        RECT all = {-50, -50, 500, 500};  // clipped to the inner area
        FillRect(dc->GetHDC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The origin is the inner corner, so this pixel lands at (5,6) of the client area.
        SetPixel(dc->GetHDC(), 0, 0, RGB(0, 255, 0));
    };
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 100, 80));
    window.Show(SW_SHOWNOACTIVATE);
    rec.Clear();
    window.Update();
    EXPECT_SEQUENCE(rec.Entries(), {"OnPaintFrame", "OnPrePaint", "Paint", "OnPostPaint"});
    // The margins leave 100-5-7 = 88 by 80-6-8 = 66 pixels, so the last inner pixel is (87,65).
    // The update rectangle is in client coordinates, with right and bottom one past the last
    // pixel.
    EXPECT_EQ(YRect(0, 0, 87, 65), inner);
    EXPECT_EQ(YRect(0, 0, 100, 80), update);

    // Neither paint callback uses red, so it cannot be mistaken for their output.
    YTestCanvas canvas(100, 80, RGB(255, 0, 0));
    HDC screen = GetDC(window.GetHandle());
    BitBlt(canvas.Hdc(), 0, 0, 100, 80, screen, 0, 0, SRCCOPY);
    ReleaseDC(window.GetHandle(), screen);
    // The inner area spans x 5 to 92 and y 6 to 71 of the client; the probes sit on both sides of
    // those edges.
    struct Probe {
        int x, y;
        COLORREF colour;
    } probes[] = {
        {4, 6, RGB(0, 0, 0)},       {5, 5, RGB(0, 0, 0)},       {5, 6, RGB(0, 255, 0)},
        {6, 6, RGB(255, 255, 255)}, {92, 71, RGB(255, 255, 255)}, {93, 71, RGB(0, 0, 0)},
        {92, 72, RGB(0, 0, 0)},     {99, 79, RGB(0, 0, 0)},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(p.colour, canvas.Pixel(p.x, p.y)) << p.x << "," << p.y;
}

}  // namespace
