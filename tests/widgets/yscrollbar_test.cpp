// The scroll bar as its owner sees it: ranges given either way round, the reports of every
// way of scrolling (buttons with auto-repeat, track, thumb, keys, wheel), what happens when
// the bar loses the mouse, part help texts, and the pixels of track, thumb and buttons.
#include "widgets/yscrollbar.h"

#include "gdi/ybitmap.h"
#include "win/ypopuphelp.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr uint16_t kId = 7;

std::string C(uint16_t code) { return Cmd(kId, code); }

class YScrollBarTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        // The track's halftone is a process-wide brush made on first use, not a leak.
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    void TearDown() override
    {
        YwDestroyPopupHelp();
        YWidgetTest::TearDown();
    }

    // A shown bar of the given length, 16 pixels across, over 0 .. 99 with a page of 10
    // (positions 0 .. 90, page step 5, line step 1).
    void Make(YScrollBar& bar, bool horizontal, int32_t length, uint16_t flags = 0x11)
    {
        bar.Setup(horizontal ? 1 : 0, flags, 0);
        const YRect r = horizontal ? YRect(10, 10, 10 + length - 1, 25) : YRect(10, 10, 25, 10 + length - 1);
        ASSERT_TRUE(bar.Create(&owner, kId, r));
        bar.SetRange(0, 99, 10, true);
        Pump();
        ClearCommands();
    }
};

TEST(YScrollBarRange, EndsInEitherOrderAndThePageCutToTheRange)
{
    YScrollBar bar;
    bar.SetRange(100, 1, 10, true);
    EXPECT_EQ(1, bar.GetMinimum());
    EXPECT_EQ(100, bar.GetMaximum());
    EXPECT_EQ(1, bar.GetPos());
    EXPECT_EQ(91, bar.GetPosHigh());
    EXPECT_EQ(5, bar.GetPageStep());
    EXPECT_EQ(1, bar.GetLineStep());
    // The first end is the value at the start, whichever end is larger.
    EXPECT_EQ(100, bar.GetValue());
    bar.SetValue(1, 0);
    EXPECT_EQ(91, bar.GetPos());
    EXPECT_EQ(10, bar.GetValue());
    bar.SetValue(60, 0);
    EXPECT_EQ(41, bar.GetPos());

    bar.SetRange(-50, 49, 10, false);
    EXPECT_EQ(40, bar.GetPos());
    EXPECT_EQ(40, bar.GetValue());

    // A page larger than the range shows all of it: one position.
    bar.SetRange(0, 9, 50, false);
    EXPECT_EQ(10, bar.GetPage());
    EXPECT_EQ(0, bar.GetPosHigh());
    EXPECT_TRUE(bar.PageCoversRange());
    // The short form keeps the page, cut again.
    bar.SetRange(0, 99);
    EXPECT_EQ(10, bar.GetPage());
    EXPECT_EQ(90, bar.GetPosHigh());
}

TEST(YScrollBarRange, StepsAreClampedToSixteenBitsNeverWrapped)
{
    YScrollBar bar;
    bar.SetRange(0, 9999999, 100, true);
    EXPECT_EQ(32767, bar.GetPageStep());
    EXPECT_EQ(32767, bar.GetLineStep());
    bar.SetLineStep(0);
    bar.SetPageStep(-3);
    EXPECT_EQ(32767, bar.GetLineStep());
    EXPECT_EQ(32767, bar.GetPageStep());
    bar.SetPageStep(70000);
    EXPECT_EQ(32767, bar.GetPageStep());
    bar.PageForward(false);
    EXPECT_EQ(32767, bar.GetPos());
}

TEST(YScrollBarRange, SetupStartsAFiftyPositionRange)
{
    YScrollBar bar;
    EXPECT_NE(0, bar.Text().state & YWidgetText::kHelpOnHover);
    bar.Setup(1, 0x11, 20);
    EXPECT_TRUE(bar.IsHorizontal());
    EXPECT_EQ(20, bar.GetMinimum());
    EXPECT_EQ(69, bar.GetMaximum());
    EXPECT_EQ(10, bar.GetPage());
    EXPECT_EQ(20, bar.GetPos());
    EXPECT_EQ(1, bar.GetLineStep());
    EXPECT_EQ(5, bar.GetPageStep());
    EXPECT_EQ(0, bar.Text().state & YWidgetText::kHelpOnHover);
}

TEST_F(YScrollBarTest, SetPosClampsAndReportsWhetherItMoved)
{
    YScrollBar bar;
    Make(bar, false, 200);
    EXPECT_TRUE(bar.SetPos(1000, true));
    EXPECT_EQ(90, bar.GetPos());
    EXPECT_FALSE(bar.SetPos(1000, true));
    EXPECT_TRUE(bar.SetPos(-5, true));
    EXPECT_FALSE(bar.SetPos(0, true));
    EXPECT_FALSE(bar.SetPos(0, false));
    EXPECT_SEQUENCE(Commands(), {C(405), C(2), C(411), C(405), C(2), C(410)});

    ClearCommands();
    bar.ScrollBy(3, true);
    bar.LineForward(true);
    bar.PageBack(true);  // 4 - 5 clamps to 0
    bar.ToEnd(true);
    bar.ToEnd(true);  // no move: nothing
    bar.ToStart(true);
    EXPECT_SEQUENCE(Commands(), {C(405), C(2), C(402), C(2), C(403), C(2), C(407), C(2), C(406), C(2)});
}

TEST_F(YScrollBarTest, HeldLineButtonStepsAtOnceThenAfterFourTicks)
{
    YScrollBar bar;
    Make(bar, false, 200);
    // The forward line button is 183-199 along the bar.
    EXPECT_EQ(YRect(0, 183, 15, 199), bar.GetLayout().parts[kYwSbNextLine]);
    Press(bar, 8, 190);
    EXPECT_SEQUENCE(Commands(), {C(402), C(2), C(420)});
    EXPECT_EQ(1, bar.GetPos());
    EXPECT_TRUE(bar.HoldsCapture());

    ClearCommands();
    for (int i = 0; i < 3; ++i)
        Tick(bar, 0);
    EXPECT_EQ(1, bar.GetPos());
    Tick(bar, 0);
    EXPECT_EQ(2, bar.GetPos());
    Tick(bar, 0);
    EXPECT_EQ(3, bar.GetPos());
    EXPECT_SEQUENCE(Commands(), {C(402), C(2), C(402), C(2)});

    // Off every part the repeat pauses; back on the same button it goes on.
    Move(bar, 80, 190);
    EXPECT_EQ(kYwSbNextLine, bar.GetPausedPart());
    Tick(bar, 0);
    EXPECT_EQ(3, bar.GetPos());
    Move(bar, 8, 150);  // the track is another part: still paused
    Tick(bar, 0);
    EXPECT_EQ(3, bar.GetPos());
    Move(bar, 8, 195);
    EXPECT_EQ(-1, bar.GetPausedPart());
    Tick(bar, 0);
    EXPECT_EQ(4, bar.GetPos());

    ClearCommands();
    Release(bar, 8, 195);
    EXPECT_FALSE(bar.IsHeld());
    EXPECT_FALSE(bar.HoldsCapture());
    Tick(bar, 0);  // a tick still queued after the release moves nothing
    EXPECT_EQ(4, bar.GetPos());
    EXPECT_SEQUENCE(Commands(), {C(405), C(2)});
}

namespace {

// An owner whose steps take long, as a page drawn slowly does: the bar's ticks that come due
// meanwhile reach the bar from inside the step, since the drawing lets messages through.
class YSlowStepOwner : public YTestOwner {
public:
    YScrollBar* bar = nullptr;
    int32_t ticksInAStep = 6;
    int32_t steps = 0;

    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override
    {
        YTestOwner::OnCommand(id, code, extra);
        if (!bar || code != kYwSbLineForward)
            return;
        steps++;
        for (int32_t i = 0; i < ticksInAStep; ++i)
            SendMessageW(bar->GetHandle(), WM_TIMER, 0, 0);
    }
};

}  // namespace

// One ordinary click steps once however slowly the step is shown: ticks that fall due while
// a step is under way are not counted towards the repeat's delay, which starts when the step
// is done; held on, the button repeats after four ticks as before.
TEST_F(YScrollBarTest, AClickStepsOnceWhenTheStepsAreSlow)
{
    YSlowStepOwner slow;
    slow.SetLayoutRect(60, 60, 60 + 200 - 1, 60 + 240 - 1);
    ASSERT_TRUE(slow.CreateDefault(nullptr, 0));
    slow.Show(SW_SHOW);
    YScrollBar bar;
    bar.Setup(0, 0x11, 0);
    ASSERT_TRUE(bar.Create(&slow, kId, YRect(10, 10, 25, 209)));
    bar.SetRange(0, 99, 10, true);
    Pump();
    slow.bar = &bar;

    // A click: pressed, a slow step, then a tick already queued, then released.
    Press(bar, 8, 190);
    EXPECT_EQ(slow.steps, 1);
    Tick(bar, 0);
    Release(bar, 8, 190);
    Pump();
    EXPECT_EQ(slow.steps, 1);
    EXPECT_EQ(bar.GetPos(), 1);

    // Held: the next step only after four ticks once the slow step is done.
    Press(bar, 8, 190);
    EXPECT_EQ(slow.steps, 2);
    for (int i = 0; i < 3; ++i)
        Tick(bar, 0);
    EXPECT_EQ(slow.steps, 2);
    slow.ticksInAStep = 0;
    Tick(bar, 0);
    EXPECT_EQ(slow.steps, 3);
    Tick(bar, 0);
    EXPECT_EQ(slow.steps, 4);
    Release(bar, 8, 190);
    Pump();
    EXPECT_EQ(bar.GetPos(), 4);
    slow.bar = nullptr;
    bar.DestroyHandle();
    slow.DestroyHandle();
}

TEST_F(YScrollBarTest, HeldTrackPagesUntilTheThumbPassesThePointer)
{
    YScrollBar bar;
    Make(bar, false, 200);
    Press(bar, 8, 150);  // after the thumb, which is at 0-24
    EXPECT_EQ(5, bar.GetPos());
    for (int i = 0; i < 60; ++i)
        Tick(bar, 0);
    // Pages of 5 until the thumb starts past 150 less half its length.
    EXPECT_EQ(90, bar.GetPos());
    EXPECT_GT(bar.GetLayout().thumbStart, 150 - 12);
    Release(bar, 8, 150);

    bar.SetPos(90, false);
    ClearCommands();
    Press(bar, 8, 60);  // before the thumb
    for (int i = 0; i < 60; ++i)
        Tick(bar, 0);
    EXPECT_LT(bar.GetLayout().thumbStart, 60 - 12);
    EXPECT_GT(bar.GetPos(), 0);
    EXPECT_EQ(C(403), Commands().front());
    Release(bar, 8, 60);
}

TEST_F(YScrollBarTest, DraggedThumbReportsEachMoveAndTheReleaseOnce)
{
    YScrollBar bar;
    Make(bar, false, 200);
    Press(bar, 8, 10);  // on the thumb, 10 pixels into it: no step
    EXPECT_SEQUENCE(Commands(), {C(420)});
    Move(bar, 8, 60);  // thumb start 50: position 91 * 50 / 144
    EXPECT_EQ(31, bar.GetPos());
    EXPECT_EQ(bar.GetLayout().PixelOfPos(31), bar.GetLayout().thumbStart);
    Move(bar, 8, 60);  // the same point again: no report
    Move(bar, 8, 40);
    EXPECT_EQ(18, bar.GetPos());
    Move(bar, 8, 400);  // clamped to the last position
    EXPECT_EQ(90, bar.GetPos());
    Release(bar, 8, 400);
    EXPECT_SEQUENCE(Commands(), {C(420), C(409), C(2), C(408), C(2), C(409), C(2), C(405), C(2)});

    // A press on the thumb that moves nothing reports nothing at the release.
    ClearCommands();
    const int32_t y = bar.GetLayout().thumbStart + 5;
    Press(bar, 8, y);
    Release(bar, 8, y);
    EXPECT_SEQUENCE(Commands(), {C(420)});
}

TEST_F(YScrollBarTest, DraggedThumbShowsTheValueWhenTheHelpIsOn)
{
    YScrollBar bar;
    Make(bar, true, 200);
    bar.Text().SetHelpPopup(true);
    bar.SetValueScale(0.5);
    Press(bar, 10, 8);
    Move(bar, 40, 8);  // the popup's first call only wakes it
    Move(bar, 60, 8);
    ASSERT_NE(nullptr, YwGetPopupHelp());
    EXPECT_TRUE(YwStrEqualsCStr(YwGetPopupHelp()->GetText(), "15.5"));
    EXPECT_EQ(kYwHelpAbove, YwGetPopupHelp()->GetMode());
    Release(bar, 60, 8);
}

TEST_F(YScrollBarTest, APageCoveringTheRangeTakesNoPress)
{
    YScrollBar bar;
    Make(bar, false, 200);
    bar.SetRange(0, 9, 10, false);
    Press(bar, 8, 190);
    Press(bar, 8, 50);
    EXPECT_SEQUENCE(Commands(), {C(420), C(420)});
    EXPECT_FALSE(bar.IsHeld());
    EXPECT_FALSE(bar.HoldsCapture());
}

TEST_F(YScrollBarTest, ABarTooShortForAThumbTakesPressesWithoutDividingByZero)
{
    // 33 pixels of line buttons leave a 23-pixel track: no thumb fits.
    for (int32_t length : {10, 40, 56}) {
        YScrollBar bar;
        Make(bar, false, length);
        EXPECT_FALSE(bar.GetLayout().HasThumb());
        for (int32_t y = 0; y < length; y += 3) {
            Press(bar, 8, y);
            Move(bar, 8, y + 7);
            Move(bar, 8, y - 9);
            Release(bar, 8, y);
        }
        EXPECT_GE(bar.GetPos(), 0);
        EXPECT_LE(bar.GetPos(), 90);
        bar.DestroyHandle();
    }
}

TEST_F(YScrollBarTest, LosingTheMouseWhileHeldEndsThePress)
{
    YScrollBar bar;
    Make(bar, false, 200);
    Press(bar, 8, 190);
    ASSERT_TRUE(bar.IsHeld());
    ClearCommands();
    // Another window takes the mouse, as a message box does.
    SetCapture(owner.GetHandle());
    Pump();
    EXPECT_FALSE(bar.IsHeld());
    EXPECT_SEQUENCE(Commands(), {C(405), C(2)});
    for (int i = 0; i < 10; ++i)
        Tick(bar, 0);
    EXPECT_EQ(1, bar.GetPos());
    ReleaseCapture();
}

TEST_F(YScrollBarTest, AHiddenOrDisabledBarLetsGoOfTheMouse)
{
    for (bool hide : {true, false}) {
        YScrollBar bar;
        Make(bar, false, 200);
        Move(bar, 8, 190, false);  // hovering a button holds the capture
        ASSERT_TRUE(bar.HoldsCapture());
        if (hide)
            bar.Hide();
        else
            EnableWindow(bar.GetHandle(), FALSE);
        Pump();
        EXPECT_EQ(nullptr, GetCapture()) << (hide ? "hidden" : "disabled");
        // Held when it goes: the press ends too.
        if (hide)
            bar.Show(SW_SHOW);
        else
            EnableWindow(bar.GetHandle(), TRUE);
        Press(bar, 8, 190);
        if (hide)
            bar.Hide();
        else
            EnableWindow(bar.GetHandle(), FALSE);
        Pump();
        EXPECT_FALSE(bar.IsHeld());
        EXPECT_EQ(nullptr, GetCapture());
        bar.DestroyHandle();
    }
}

TEST_F(YScrollBarTest, HoverCapturesOverPartsAndShowsTheirTexts)
{
    YScrollBar bar;
    Make(bar, false, 200);
    bar.Text().SetHelpPopup(true);
    bar.SetHelpText(YStr("prevline=Up;FOO=x;NextPage2=a=b;TRACKING"));
    EXPECT_TRUE(YwStrEqualsCStr(bar.GetPartText(kYwSbPrevLine), "Up"));
    EXPECT_TRUE(YwStrEqualsCStr(bar.GetPartText(kYwSbTrackAfter), "a=b"));
    for (int32_t part : {kYwSbPrevPage, kYwSbTop, kYwSbNextLine, kYwSbNextPage, kYwSbBottom, kYwSbTrackBefore,
                         kYwSbThumb})
        EXPECT_EQ(0, bar.GetPartText(part).CharCount()) << part;

    bar.SetCaption("Rows");
    Move(bar, 8, 170, false);  // the popup's first call only wakes it
    Move(bar, 8, 190, false);
    Move(bar, 8, 170, false);
    EXPECT_TRUE(bar.HoldsCapture());
    EXPECT_EQ(kYwSbPrevLine, bar.GetHotPart());
    ASSERT_NE(nullptr, YwGetPopupHelp());
    EXPECT_TRUE(YwStrEqualsCStr(YwGetPopupHelp()->GetText(), "Rows : Up"));
    EXPECT_EQ(kYwHelpLeft, YwGetPopupHelp()->GetMode());
    Move(bar, 8, 190, false);  // a part without a text: the help goes
    EXPECT_EQ(0, YwGetPopupHelp()->GetText().CharCount());
    Move(bar, 40, 190, false);  // off the bar
    EXPECT_FALSE(bar.HoldsCapture());
    EXPECT_EQ(-1, bar.GetHotPart());
}

TEST_F(YScrollBarTest, KeysStepAlongTheBarAndSwallowArrowsAcrossIt)
{
    const struct {
        bool horizontal;
        uint32_t key;
        bool handled;
        int32_t pos;  // from 50
    } cases[] = {
        {false, VK_PRIOR, true, 45}, {false, VK_NEXT, true, 55}, {false, VK_HOME, true, 0},
        {false, VK_END, true, 90},   {false, VK_UP, true, 49},   {false, VK_DOWN, true, 51},
        {false, VK_LEFT, true, 50},  {false, VK_RIGHT, true, 50}, {true, VK_LEFT, true, 49},
        {true, VK_RIGHT, true, 51},  {true, VK_UP, true, 50},    {true, VK_DOWN, true, 50},
        {true, VK_SPACE, false, 50}, {false, VK_RETURN, false, 50},
    };
    for (const auto& c : cases) {
        YScrollBar bar;
        Make(bar, c.horizontal, 200);
        bar.SetPos(50, false);
        YKeyEvent event(c.key, false, false, false);
        bool handled = false;
        bar.OnKeyDown(event, &handled);
        EXPECT_EQ(c.handled, handled) << c.key;
        EXPECT_EQ(c.pos, bar.GetPos()) << c.key << (c.horizontal ? " horizontal" : " vertical");
        bar.DestroyHandle();
    }
    // Through the window: the key reaches the bar and moves it once.
    YScrollBar bar;
    Make(bar, false, 200);
    KeyDown(bar, VK_NEXT);
    EXPECT_EQ(5, bar.GetPos());
    EXPECT_SEQUENCE(Commands(), {C(404), C(2)});
}

TEST_F(YScrollBarTest, WheelStepsOneLineWhateverTheDelta)
{
    YScrollBar bar;
    Make(bar, false, 200);
    bar.SetPos(50, false);
    const YRect w = bar.GetWindowRect();
    const LPARAM at = MAKELPARAM(w.left + 5, w.top + 50);
    Send(bar, WM_MOUSEWHEEL, MAKEWPARAM(0, 360), at);
    EXPECT_EQ(49, bar.GetPos());
    Send(bar, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint16_t>(-120)), at);
    Send(bar, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint16_t>(-120)), at);
    EXPECT_EQ(51, bar.GetPos());
    EXPECT_SEQUENCE(Commands(), {C(401), C(2), C(402), C(2), C(402), C(2)});
}

// A frame sets its bars' ranges at every layout, mostly to what they were: the bar is
// painted again only when it shows something else (a mark drawn over it stays until then).
TEST_F(YScrollBarTest, SettingTheRangeItHasPaintsNothing)
{
    YScrollBar bar;
    Make(bar, false, 200);
    bar.SetPos(45, false);
    const COLORREF mark = RGB(255, 0, 255);
    const auto drawMark = [&] {
        HDC dc = GetDC(bar.GetHandle());
        HBRUSH brush = CreateSolidBrush(mark);
        RECT r{0, 0, 16, 200};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(bar.GetHandle(), dc);
    };
    const auto marked = [&] {
        HDC dc = GetDC(bar.GetHandle());
        int32_t n = 0;
        for (int32_t y = 0; y < 200; y += 10)
            n += GetPixel(dc, 8, y) == mark;
        ReleaseDC(bar.GetHandle(), dc);
        return n;
    };
    drawMark();
    ASSERT_EQ(marked(), 20);
    bar.SetRange(0, 99, 10, true);
    EXPECT_EQ(marked(), 20);
    EXPECT_EQ(bar.GetPos(), 45);
    // Another first or second end or page: painted.
    for (const int32_t change : {0, 1, 2, 3}) {
        SCOPED_TRACE(change);
        drawMark();
        const int32_t ends[][3] = {{1, 99, 10}, {0, 98, 10}, {0, 99, 11}, {0, 40, 10}};
        bar.SetRange(ends[change][0], ends[change][1], ends[change][2], true);
        EXPECT_EQ(marked(), 0);
        bar.SetRange(0, 99, 10, true);
        bar.SetPos(45, false);
    }
}

// ---- Pixels ----

class YScrollBarPixels : public YScrollBarTest {
protected:
    // The bar painted through its off-screen path into a canvas of its size.
    void Paint(YScrollBar& bar, YTestDraw& draw)
    {
        const YRect client = bar.GetClientRect();
        bar.Paint(draw.Dc(), client, client);
    }
};

TEST_F(YScrollBarPixels, TrackIsAHalftoneAndTheHeldPartSolid)
{
    YScrollBar bar;
    Make(bar, false, 200);
    bar.SetPos(45, false);  // thumb at 71-95
    {
        YTestDraw draw(16, 200, RGB(1, 2, 3));
        Paint(bar, draw);
        for (int32_t y : {30, 130}) {
            const COLORREF a = draw.Pixel(5, y);
            const COLORREF b = draw.Pixel(6, y);
            EXPECT_NE(a, b) << y;
            EXPECT_TRUE((a == Scheme(64) && b == Scheme(62)) || (a == Scheme(62) && b == Scheme(64))) << y;
            EXPECT_EQ(a, draw.Pixel(6, y + 1)) << "a checkerboard";
        }
    }
    Press(bar, 8, 150);
    {
        YTestDraw draw(16, 200, RGB(1, 2, 3));
        Paint(bar, draw);
        const YRect held = bar.GetLayout().parts[kYwSbTrackAfter];
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(Scheme(62), draw.Pixel(x, held.bottom - 2)) << x;
        // The other track part keeps its halftone.
        EXPECT_NE(draw.Pixel(5, 30), draw.Pixel(6, 30));
    }
    Release(bar, 8, 150);

    EnableWindow(bar.GetHandle(), FALSE);
    YTestDraw draw(16, 200, RGB(1, 2, 3));
    Paint(bar, draw);
    const COLORREF a = draw.Pixel(5, 30);
    const COLORREF b = draw.Pixel(6, 30);
    EXPECT_TRUE((a == Scheme(64) && b == Scheme(63)) || (a == Scheme(63) && b == Scheme(64)));
    // Disabled: no thumb, only track where it was.
    const YRect thumb = bar.GetLayout().parts[kYwSbThumb];
    const int32_t mid = (thumb.top + thumb.bottom) / 2;
    EXPECT_NE(draw.Pixel(5, mid), draw.Pixel(6, mid));
}

TEST_F(YScrollBarPixels, ThumbIsARaisedFaceWithThreeGripLines)
{
    for (bool horizontal : {false, true}) {
        YScrollBar bar;
        Make(bar, horizontal, 200);
        bar.SetPos(45, false);
        YTestDraw draw(horizontal ? 200 : 16, horizontal ? 16 : 200, RGB(1, 2, 3));
        Paint(bar, draw);
        const YRect t = bar.GetLayout().parts[kYwSbThumb];
        // Along the bar a, across it b: the picture is the same either way round.
        auto at = [&](int32_t a, int32_t b) { return horizontal ? draw.Pixel(a, b) : draw.Pixel(b, a); };
        const int32_t first = horizontal ? t.left : t.top;
        const int32_t last = horizontal ? t.right : t.bottom;
        const int32_t mid = (first + last) / 2;
        EXPECT_EQ(Scheme(51), at(first, 8));  // the outer bevel
        EXPECT_EQ(Scheme(32), at(mid - 2, 8));
        EXPECT_EQ(Scheme(32), at(mid + 2, 8));
        for (int32_t k : {-4, 0, 4}) {
            EXPECT_EQ(RGB(0x40, 0x40, 0x40), at(mid + k, 8)) << k;
            EXPECT_EQ(Scheme(55), at(mid + k + 1, 8)) << k;
            EXPECT_EQ(Scheme(32), at(mid + k, 2)) << "grip lines stop 4 pixels in";
        }
        bar.DestroyHandle();
    }
}

TEST_F(YScrollBarPixels, ButtonsCarryArrowsAndShowThePress)
{
    YScrollBar bar;
    Make(bar, false, 200, 0x07);
    YTestDraw rest(16, 200, RGB(1, 2, 3));
    Paint(bar, rest);
    // Every button: the face colour inside its bevel and an arrow in colour 54.
    for (int32_t part = 0; part < 6; ++part) {
        const YRect r = bar.GetLayout().parts[part];
        int32_t arrow = 0;
        for (int32_t y = r.top + 3; y <= r.bottom - 3; ++y)
            for (int32_t x = 3; x <= 12; ++x)
                arrow += rest.Pixel(x, y) == Scheme(54);
        EXPECT_GE(arrow, 13) << part;
        EXPECT_EQ(Scheme(51), rest.Pixel(0, r.top)) << part;
        EXPECT_EQ(Scheme(30), rest.Pixel(2, r.top + 4)) << part;
    }
    // The double arrow of the page buttons has more ink than the plain one.
    auto ink = [&](YTestDraw& d, int32_t part) {
        const YRect r = bar.GetLayout().parts[part];
        int32_t n = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = 3; x <= 12; ++x)
                n += d.Pixel(x, y) == Scheme(54);
        return n;
    };
    EXPECT_GT(ink(rest, kYwSbPrevPage), ink(rest, kYwSbPrevLine));

    // Pressed: the bevel turns dark outside.
    const YRect r = bar.GetLayout().parts[kYwSbNextPage];
    Press(bar, 8, (r.top + r.bottom) / 2);
    YTestDraw held(16, 200, RGB(1, 2, 3));
    Paint(bar, held);
    EXPECT_EQ(Scheme(54), held.Pixel(0, r.top));
    Release(bar, 8, (r.top + r.bottom) / 2);

    // Disabled: grey arrows.
    EnableWindow(bar.GetHandle(), FALSE);
    YTestDraw off(16, 200, RGB(1, 2, 3));
    Paint(bar, off);
    EXPECT_EQ(0, ink(off, kYwSbPrevLine));
}

}  // namespace
