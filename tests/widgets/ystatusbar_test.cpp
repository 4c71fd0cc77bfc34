// The status bar: where its boxes and gauge blocks land, which page shows, and how the
// grips resize the parent (never below the size the system lets a user make a window).
#include "widgets/ystatusbar.h"

#include <memory>

#include "widgets/ywidget_testing.h"

namespace {

constexpr COLORREF kShadow = 0x404040;
constexpr COLORREF kNavy = 0x800000;

class YStatusBarTest : public YDragInputTest {
protected:
    // The owner widened so that the whole progress line fits; the bar 26 pixels high at
    // its bottom.
    void SetUp() override
    {
        YDragInputTest::SetUp();
        owner.SetRect(40, 40, 40 + 640 - 1, 40 + 300 - 1, true);
        bar.SetLayoutRect(0, 25, 0, 0);
    }
    void Make(int32_t fields, uint16_t style)
    {
        bar.SetFieldCount(fields, style);
        ASSERT_TRUE(bar.Create(&owner, 21003, YRect(0, 25, 0, 0)));
        owner.LayoutDockedChildren();
        Pump();
    }
    // The bar painted into a canvas of its client size.
    void Paint()
    {
        const YRect c = bar.GetClientRect();
        draw.reset(new YTestDraw(c.right + 1, c.bottom + 1));
        bar.Paint(draw->Dc(), c, c);
    }
    // A row through the middle of the boxes.
    int32_t Mid() const { return bar.GetClientRect().bottom / 2; }
    int32_t RightEnd() const { return bar.GetClientRect().right - 2; }
    COLORREF At(int32_t x) const { return draw->Pixel(x, Mid()); }

    void TearDown() override
    {
        draw.reset();
        YDragInputTest::TearDown();
    }

    YStatusBar bar;
    std::unique_ptr<YTestDraw> draw;
};

TEST_F(YStatusBarTest, FieldsOfTheSelectedPageSitSideBySideAndTheLastStretches)
{
    Make(3, YStatusBar::kLeftGrip | YStatusBar::kRightGrip);
    bar.SetField(1, 60, "one", 1);
    bar.SetField(2, 0, "hidden", 1);
    bar.SetField(3, 50, "three", 1);
    bar.SetFieldLayout(3, 0, true);
    Paint();
    // Field 1 from the grip + 4 to 16 + 60; the hidden one takes no room; field 3 two
    // pixels on and stretching to 16 short of the right end.
    EXPECT_NE(kShadow, At(15));
    EXPECT_EQ(kShadow, At(16));
    EXPECT_EQ(Scheme(52), At(76));
    EXPECT_EQ(kShadow, At(78));
    EXPECT_EQ(Scheme(52), At(RightEnd() - 16));
    EXPECT_NE(Scheme(52), At(RightEnd() - 15));

    // A page without fields shows the bare strip.
    bar.SelectPage(2);
    Paint();
    for (int32_t x : {16, 76, 78, RightEnd() - 16})
        EXPECT_NE(kShadow, At(x)) << x;
    EXPECT_NE(Scheme(52), At(76));
}

TEST_F(YStatusBarTest, WithoutGripsTheStripStartsSixPixelsIn)
{
    Make(1, 0);
    bar.SetField(1, 40, "x", 1);
    Paint();
    EXPECT_NE(kShadow, At(5));
    EXPECT_EQ(kShadow, At(6));
    EXPECT_EQ(Scheme(52), At(46));
}

TEST_F(YStatusBarTest, MessageLineFillsTheStripUpToTheGrip)
{
    Make(1, YStatusBar::kLeftGrip | YStatusBar::kRightGrip);
    bar.ShowMessage(YStr("Opens a chart"));
    EXPECT_EQ(0, bar.GetPage());
    Paint();
    EXPECT_EQ(kShadow, At(16));
    EXPECT_EQ(Scheme(52), At(RightEnd() - 16));
    bar.SelectPage(1);
    EXPECT_EQ(1, bar.GetPage());
}

TEST_F(YStatusBarTest, GaugeBlocksFollowThePercentageClamped)
{
    Make(1, YStatusBar::kLeftGrip | YStatusBar::kRightGrip);
    const struct {
        const char* text;
        int32_t percent;
        int32_t blocks;
    } cases[] = {
        // The gauge box's inner width is 196: 50% fills 98 pixels, 20 blocks; the last of
        // a full gauge is cut at the inner edge.
        {"", 50, 20}, {"", 100, 40}, {"", 150, 40}, {"", -5, 0}, {"", 0, 0}, {"Processing...", 4, 2},
    };
    for (const auto& c : cases) {
        bar.ShowProgress(YStr(c.text), c.percent);
        EXPECT_EQ(c.percent, bar.GetProgress());
        Paint();
        // [message 150 + 5] percent 40 + 5, then the gauge box; blocks from its left + 2.
        const int32_t gauge = 16 + (c.text[0] ? 155 : 0) + 45;
        EXPECT_EQ(kShadow, At(gauge)) << c.percent;
        const int32_t x0 = gauge + 2;
        int32_t blocks = 0;
        for (int32_t k = 0; k < 40; ++k) {
            const bool navy = At(x0 + 5 * k) == kNavy;
            if (!navy)
                continue;
            ++blocks;
            for (int32_t i = 1; i <= 4; ++i) {
                if (5 * k + i <= 196) {
                    EXPECT_EQ(i < 4, At(x0 + 5 * k + i) == kNavy) << c.percent << " block " << k << "+" << i;
                }
            }
            EXPECT_NE(kNavy, At(x0 + 197)) << c.percent;
        }
        EXPECT_EQ(c.blocks, blocks) << c.percent;
    }
}

TEST_F(YStatusBarTest, FieldCallsOutsideTheFieldsChangeNothing)
{
    Make(2, YStatusBar::kLeftGrip);
    ASSERT_TRUE(bar.SetField(1, 70, "a", 1));
    ASSERT_TRUE(bar.SetFieldLayout(2, 1, true));
    for (int32_t index : {0, -1, 3, 1000}) {
        EXPECT_FALSE(bar.SetField(index, 10, "b", 2)) << index;
        EXPECT_FALSE(bar.SetFieldLayout(index, 2, false)) << index;
        EXPECT_EQ(nullptr, bar.GetField(index));
    }
    EXPECT_EQ(70, bar.GetField(1)->Width());
    EXPECT_EQ(1, bar.GetField(1)->Page());
    EXPECT_TRUE(bar.GetField(2)->Stretches());
    EXPECT_EQ(1, bar.GetField(2)->Alignment());
}

// Grip drags: the pointer travels as sent messages whose points stand for screen points.
class YStatusBarDragTest : public YStatusBarTest {
protected:
    void SetUp() override
    {
        YStatusBarTest::SetUp();
        Make(1, YStatusBar::kLeftGrip | YStatusBar::kRightGrip);
        start = owner.GetWindowRect();
    }
    YPoint ToBar(int32_t sx, int32_t sy)
    {
        YPoint p(sx, sy);
        return bar.ScreenToClient(p);
    }
    void Drag(YPoint from, int32_t dx, int32_t dy)
    {
        YPoint s = from;
        bar.ClientToScreen(s);
        Press(bar, from.x, from.y);
        const YPoint to = ToBar(s.x + dx, s.y + dy);
        Move(bar, to.x, to.y);
        const YPoint end = ToBar(s.x + dx, s.y + dy);
        Release(bar, end.x, end.y);
    }
    YPoint RightGrip() const { return YPoint(bar.GetClientRect().right - 3, 20); }
    YRect start;
};

TEST_F(YStatusBarDragTest, RightGripGrowsTheParentAndKeepsItsTopLeft)
{
    Drag(RightGrip(), 30, 10);
    EXPECT_EQ(YRect(start.left, start.top, start.right + 30, start.bottom + 10), owner.GetWindowRect());
    EXPECT_FALSE(bar.HoldsCapture());
}

TEST_F(YStatusBarDragTest, LeftGripMovesTheParentsLeftEdge)
{
    Drag(YPoint(3, 20), -20, 5);
    EXPECT_EQ(YRect(start.left - 20, start.top, start.right, start.bottom + 5), owner.GetWindowRect());
}

TEST_F(YStatusBarDragTest, DragsPastTheOppositeEdgesStopAtTheMinimumTrackingSize)
{
    const int32_t minW = GetSystemMetrics(SM_CXMINTRACK);
    const int32_t minH = GetSystemMetrics(SM_CYMINTRACK);
    Drag(YPoint(3, 20), 2000, -2000);
    EXPECT_EQ(YRect(start.right - minW + 1, start.top, start.right, start.top + minH - 1), owner.GetWindowRect());

    owner.SetRect(start, true);
    Pump();
    Drag(RightGrip(), -2000, 0);
    EXPECT_EQ(YRect(start.left, start.top, start.left + minW - 1, start.bottom), owner.GetWindowRect());
}

TEST_F(YStatusBarDragTest, PressOutsideTheGripsDragsNothing)
{
    Drag(YPoint(100, 20), 30, 10);
    EXPECT_EQ(start, owner.GetWindowRect());
    EXPECT_EQ(YStatusBar::kDragNone, bar.GetDragMode());
}

}  // namespace
