// The scrolling frame: which bars a content needs and where they go, the view it reports,
// how the bars' reports reach the owner, keys and wheel, and windows too small for the bars.
#include "widgets/yframe.h"

#include "base/ylog.h"
#include "gdi/ybitmap.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr uint16_t kFrameId = 30;

// Counts the frame's two calls to its subclasses.
class CountingFrame : public YFrame {
public:
    void OnAfterLayout() override { ++layouts; }
    void OnScrolled() override { ++scrolls; }
    int layouts = 0;
    int scrolls = 0;
};

class YFrameTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }

    // A frame with no frame lines, client 200 x 100 at (10, 10).
    void Make(CountingFrame& frame, int32_t width = 200, int32_t height = 100)
    {
        frame.SetFrameStyle(0);
        ASSERT_TRUE(frame.Create(&owner, kFrameId, YRect(10, 10, 10 + width - 1, 10 + height - 1)));
        Pump();
        ClearCommands();
    }
    static bool Shown(YWin0* w) { return w && IsWindowVisible(w->GetHandle()); }
};

TEST_F(YFrameTest, ContentDecidesTheBarsAndTheView)
{
    const struct {
        int32_t w, h;
        double zoom;
        bool hBar, vBar;
        int32_t viewW, viewH;
    } cases[] = {
        {150, 80, 1.0, false, false, 200, 100},
        {300, 80, 1.0, true, false, 200, 85},
        // The horizontal bar's 15 pixels leave the view too low: both bars.
        {300, 90, 1.0, true, true, 185, 85},
        {150, 300, 1.0, false, true, 185, 100},
        {200, 100, 1.0, false, false, 200, 100},
        // A zoom below 1 shows at 1; a zoom of 2 compares 150 x 40 as 300 x 80.
        {300, 90, 0.5, true, true, 185, 85},
        {150, 40, 2.0, true, false, 200, 85},
    };
    for (const auto& c : cases) {
        CountingFrame frame;
        Make(frame);
        const int layoutsBefore = frame.layouts;
        frame.SetScrollAreaZoom(c.w, c.h, c.zoom, 0, YRect());
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.zoom);
        EXPECT_EQ(c.hBar, frame.GetHBar() != nullptr);
        EXPECT_EQ(c.vBar, frame.GetVBar() != nullptr);
        EXPECT_EQ(c.hBar, Shown(frame.GetHBar()));
        EXPECT_EQ(c.vBar, Shown(frame.GetVBar()));
        EXPECT_EQ(c.hBar && c.vBar, Shown(frame.GetCornerBox()));
        EXPECT_EQ(YSize(c.viewW, c.viewH), frame.GetContentSize());
        const double zoom = c.zoom < 1.0 ? 1.0 : c.zoom;
        EXPECT_EQ(zoom, frame.GetXZoom());
        EXPECT_EQ(YSize(static_cast<int32_t>(c.viewW / zoom), static_cast<int32_t>(c.viewH / zoom)),
                  frame.GetViewSize());
        EXPECT_EQ(YRect(0, 0, c.viewW - 1, c.viewH - 1), frame.GetContentRect());
        EXPECT_EQ(layoutsBefore + 1, frame.layouts);
        frame.DestroyHandle();
    }
}

TEST_F(YFrameTest, BarsAndCornerFillTheStripsInsideTheMargins)
{
    CountingFrame frame;
    Make(frame);
    frame.SetScrollAreaZoom(300, 90, 1.0, 0, YRect());
    EXPECT_EQ(YRect(0, 85, 184, 99), frame.GetHBar()->GetRectInParent());
    EXPECT_EQ(YRect(185, 0, 199, 84), frame.GetVBar()->GetRectInParent());
    EXPECT_EQ(YRect(185, 85, 199, 99), frame.GetCornerBox()->GetRectInParent());
    EXPECT_EQ(YRect(0, 0, 199, 99), frame.GetFrameRect());
    EXPECT_EQ(YRect(0, 0, 184, 84), frame.GetFrameRectInner());
    // Ranges in content units, steps of a fiftieth and a fifth of them.
    EXPECT_EQ(0, frame.GetHBar()->GetMinimum());
    EXPECT_EQ(299, frame.GetHBar()->GetMaximum());
    EXPECT_EQ(185, frame.GetHBar()->GetPage());
    EXPECT_EQ(6, frame.GetHBar()->GetLineStep());
    EXPECT_EQ(60, frame.GetHBar()->GetPageStep());
    EXPECT_EQ(89, frame.GetVBar()->GetMaximum());
    EXPECT_EQ(85, frame.GetVBar()->GetPage());

    // Extra margins move everything in; a resize lays the frame out again.
    frame.SetExtraMargins(2, 3, 4, 5);
    frame.Resize(220, 105, true);
    Pump();
    EXPECT_EQ(YRect(2, 3, 215, 99), frame.GetFrameRect());
    EXPECT_EQ(YRect(2, 85, 200, 99), frame.GetHBar()->GetRectInParent());
    EXPECT_EQ(YRect(201, 3, 215, 84), frame.GetVBar()->GetRectInParent());
    EXPECT_EQ(YRect(201, 85, 215, 99), frame.GetCornerBox()->GetRectInParent());
    EXPECT_EQ(YSize(199, 82), frame.GetContentSize());

    // Content that fits again: the bars and the corner go, the view takes everything.
    frame.SetScrollAreaZoom(50, 50, 1.0, 0, YRect());
    EXPECT_FALSE(Shown(frame.GetHBar()));
    EXPECT_FALSE(Shown(frame.GetVBar()));
    EXPECT_FALSE(Shown(frame.GetCornerBox()));
    EXPECT_EQ(0, frame.GetFrameFlags() & (YFrame::kHBarShown | YFrame::kVBarShown | YFrame::kCornerShown));
    EXPECT_EQ(YPoint(0, 0), frame.GetScrollPos());
}

TEST_F(YFrameTest, ViewFollowsTheBarsInUnits)
{
    CountingFrame frame;
    Make(frame);
    frame.SetUnitSize(0);  // counts as 1
    EXPECT_EQ(1, frame.GetUnitSize());
    frame.SetUnitSize(10);
    frame.SetScrollAreaZoom(3000, 900, 1.0, 0, YRect());
    EXPECT_EQ(299, frame.GetHBar()->GetMaximum());
    EXPECT_EQ(18, frame.GetHBar()->GetPage());
    frame.ScrollToX(7, false);
    frame.ScrollToY(-1, false);
    EXPECT_EQ(frame.GetVBar()->GetPosHigh(), frame.GetVBar()->GetPos());
    EXPECT_EQ(YPoint(70, frame.GetVBar()->GetPos() * 10), frame.GetScrollPos());
    const YRect view = frame.GetViewRect();
    EXPECT_EQ(70, view.left);
    EXPECT_EQ(185, view.right - view.left + 1);
    frame.ScrollHome(false);
    EXPECT_EQ(YPoint(0, 0), frame.GetScrollPos());
}

TEST_F(YFrameTest, BarReportsScrollTheFrameOrReachTheOwner)
{
    CountingFrame frame;
    Make(frame);
    frame.SetScrollAreaZoom(300, 900, 1.0, 0, YRect());
    ClearCommands();
    frame.ScrollToY(0, true);  // already at the start
    frame.ScrollToY(-1, true);
    EXPECT_EQ(1, frame.scrolls);
    frame.ScrollToY(-1, true);  // already at the end
    frame.ScrollToX(0, true);
    frame.ScrollToX(-1, true);
    frame.ScrollToX(-1, true);
    EXPECT_SEQUENCE(Commands(), {Cmd(kFrameId, 403), Cmd(kFrameId, 404), Cmd(kFrameId, 401), Cmd(kFrameId, 402)});
    EXPECT_EQ(2, frame.scrolls);

    // Dragging the thumb scrolls the view only when the frame asks for it.
    YScrollBar* v = frame.GetVBar();
    frame.ScrollToY(0, false);
    frame.scrolls = 0;
    const int32_t x = 7;
    const int32_t y = v->GetLayout().thumbStart + 5;
    Press(*v, x, y);
    Move(*v, x, y + 20);
    EXPECT_EQ(0, frame.scrolls);
    frame.SetFrameFlags(frame.GetFrameFlags() | YFrame::kRepaintWhileDragging);
    Move(*v, x, y + 40);
    EXPECT_EQ(1, frame.scrolls);
    Release(*v, x, y + 40);
    EXPECT_EQ(2, frame.scrolls);

    // Other children's reports go on to the owner unchanged.
    ClearCommands();
    frame.OnCommand(55, 9, 55);
    EXPECT_SEQUENCE(Commands(), {Cmd(55, 9)});
}

TEST_F(YFrameTest, APressOnABarActivatesTheParent)
{
    // A second top-level window, inactive, holds the frame.
    struct Parent : YTestOwner {
        void OnActivate(int32_t state) override
        {
            YTestOwner::OnActivate(state);
            ++activations;
        }
        int activations = 0;
    } parent;
    parent.SetLayoutRect(400, 40, 700, 240);
    ASSERT_TRUE(parent.CreateDefault(nullptr, 0));
    parent.Show(SW_SHOWNOACTIVATE);
    CountingFrame frame;
    frame.SetFrameStyle(0);
    ASSERT_TRUE(frame.Create(&parent, kFrameId, YRect(10, 10, 209, 109)));
    frame.SetScrollAreaZoom(300, 900, 1.0, 0, YRect());
    Pump();
    parent.activations = 0;
    Press(*frame.GetVBar(), 7, 5);
    Release(*frame.GetVBar(), 7, 5);
    EXPECT_EQ(1, parent.activations);
    frame.DestroyHandle();
    parent.DestroyHandle();
}

TEST_F(YFrameTest, KeysAndWheelStepTheBars)
{
    CountingFrame frame;
    Make(frame);
    frame.SetScrollAreaZoom(1000, 900, 1.0, 0, YRect());
    const struct {
        uint32_t key;
        YPoint pos;  // after the key, from (500, 400)
    } cases[] = {
        {VK_NEXT, YPoint(500, 580)}, {VK_PRIOR, YPoint(500, 220)}, {VK_DOWN, YPoint(500, 418)},
        {VK_UP, YPoint(500, 382)},   {VK_RIGHT, YPoint(520, 400)}, {VK_LEFT, YPoint(480, 400)},
    };
    for (const auto& c : cases) {
        frame.ScrollToX(500, false);
        frame.ScrollToY(400, false);
        frame.scrolls = 0;
        KeyDown(frame, c.key);
        EXPECT_EQ(c.pos, frame.GetScrollPos()) << c.key;
        EXPECT_EQ(1, frame.scrolls) << c.key;
    }
    YKeyEvent home(VK_HOME, false, false, false);
    bool handled = false;
    frame.OnKeyDown(home, &handled);
    EXPECT_FALSE(handled);

    // The wheel goes to the vertical bar while it has something to scroll, else across.
    const YRect w = frame.GetWindowRect();
    const LPARAM at = MAKELPARAM(w.left + 20, w.top + 20);
    frame.ScrollToX(500, false);
    frame.ScrollToY(400, false);
    Send(frame, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), at);
    EXPECT_EQ(YPoint(500, 382), frame.GetScrollPos());
    frame.SetScrollAreaZoom(1000, 50, 1.0, 0, YRect());
    Send(frame, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint16_t>(-120)), at);
    EXPECT_EQ(520, frame.GetScrollPos().x);
}

TEST_F(YFrameTest, FramesTooSmallForTheirBarsShowNothingWithoutFailing)
{
    for (int32_t size : {1, 10, 16, 20}) {
        CountingFrame frame;
        Make(frame, size, size);
        frame.SetExtraMargins(3, 3, 3, 3);
        frame.SetScrollAreaZoom(5000, 5000, 3.0, 0, YRect());
        SCOPED_TRACE(size);
        EXPECT_GE(frame.GetContentSize().x, 0);
        EXPECT_GE(frame.GetContentSize().y, 0);
        EXPECT_GE(frame.GetViewSize().x, 0);
        EXPECT_GE(frame.GetViewSize().y, 0);
        ASSERT_NE(nullptr, frame.GetVBar());
        EXPECT_GE(frame.GetVBar()->GetPage(), 0);
        KeyDown(frame, VK_NEXT);
        Press(*frame.GetVBar(), 5, 5);
        Move(*frame.GetVBar(), 5, 9);
        Release(*frame.GetVBar(), 5, 9);
        EXPECT_GE(frame.GetScrollPos().y, 0);
        frame.DestroyHandle();
    }
}

TEST_F(YFrameTest, HiddenBarsStayHiddenThroughLayouts)
{
    CountingFrame frame;
    Make(frame);
    frame.SetScrollAreaZoom(300, 90, 1.0, 0, YRect());
    frame.ShowScrollBars(false);
    EXPECT_FALSE(Shown(frame.GetHBar()));
    EXPECT_FALSE(Shown(frame.GetCornerBox()));
    frame.SetScrollAreaZoom(310, 95, 1.0, 0, YRect());
    EXPECT_FALSE(Shown(frame.GetHBar()));
    EXPECT_FALSE(Shown(frame.GetVBar()));
    frame.ShowScrollBars(true);
    EXPECT_TRUE(Shown(frame.GetHBar()));
    EXPECT_TRUE(Shown(frame.GetVBar()));
    EXPECT_TRUE(Shown(frame.GetCornerBox()));
}

}  // namespace

// A scroll area set before the frame's window exists makes no child then (it could only
// fail, and the log would say so); the bars it asks for come with the window, placed as for
// an area set afterwards.
TEST_F(YFrameTest, AnAreaSetBeforeTheWindowMakesItsBarsWithTheWindow)
{
    const uint32_t errors = YErrorCheck();
    CountingFrame early;
    early.SetScrollAreaZoom(1000, 1000, 1.0, 0, YRect());
    EXPECT_EQ(early.GetHBar(), nullptr);
    EXPECT_EQ(early.GetVBar(), nullptr);
    EXPECT_EQ(early.GetCornerBox(), nullptr);
    EXPECT_EQ(YErrorCheck(), errors);
    Make(early);
    CountingFrame late;
    Make(late);
    late.SetScrollAreaZoom(1000, 1000, 1.0, 0, YRect());
    Pump();
    EXPECT_EQ(YErrorCheck(), errors);
    for (CountingFrame* f : {&early, &late}) {
        ASSERT_NE(f->GetHBar(), nullptr);
        ASSERT_NE(f->GetVBar(), nullptr);
        ASSERT_NE(f->GetCornerBox(), nullptr);
        EXPECT_TRUE(Shown(f->GetHBar()));
        EXPECT_TRUE(Shown(f->GetVBar()));
        EXPECT_TRUE(Shown(f->GetCornerBox()));
    }
    RECT a, b;
    GetClientRect(early.GetHBar()->GetHandle(), &a);
    GetClientRect(late.GetHBar()->GetHandle(), &b);
    EXPECT_EQ(a.right - a.left, b.right - b.left);
    EXPECT_EQ(early.GetViewSize().x, late.GetViewSize().x);
    EXPECT_EQ(early.GetViewSize().y, late.GetViewSize().y);
}
