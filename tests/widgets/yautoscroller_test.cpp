// The drag auto-scroller: where the pointer lies from its rectangle, the period it picks
// when it starts, and that the owner's system timer really runs and stops.
#include "widgets/yautoscroller.h"

#include "widgets/ywidget_testing.h"

namespace {

class YAutoScrollerTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YWidgetTest::SetUp();
        scroller.SetOwner(&owner);
        scroller.SetArea(10, 20, 109, 219);
    }
    void TearDown() override
    {
        scroller.Stop();
        YWidgetTest::TearDown();
    }
    // Whether the owner's window has timer 21008 set; kills it (the scroller is stopped
    // after this).
    bool SystemTimerSet()
    {
        const bool set = KillTimer(owner.GetHandle(), YAutoScroller::kTimerId) != 0;
        scroller.Stop();
        return set;
    }

    YAutoScroller scroller;
};

TEST_F(YAutoScrollerTest, DirectionAndPeriodFollowWhereThePointerLeavesTheArea)
{
    struct Case {
        int32_t x, y;
        bool outside;
        uint16_t direction;
        uint32_t period;
    } const cases[] = {
        {10, 20, false, 0, 0},      // edges belong to the area
        {109, 219, false, 0, 0},
        {50, 19, true, YAutoScroller::kAbove, 400},
        {50, 219 + 30, true, YAutoScroller::kBelow, 400},
        {50, 219 + 31, true, YAutoScroller::kBelow, 300},
        {50, 20 - 31, true, YAutoScroller::kAbove, 300},
        {10 - 31, 100, true, YAutoScroller::kLeft, 300},
        {109 + 30, 100, true, YAutoScroller::kRight, 400},
        // A corner: both bits, and the horizontal distance decides the period.
        {109 + 5, 20 - 100, true, YAutoScroller::kAbove | YAutoScroller::kRight, 400},
        {10 - 100, 219 + 5, true, YAutoScroller::kBelow | YAutoScroller::kLeft, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << ")");
        scroller.Stop();
        EXPECT_EQ(c.outside, scroller.Track(c.x, c.y));
        EXPECT_EQ(c.direction, scroller.GetDirection());
        EXPECT_EQ(c.outside, scroller.IsRunning());
        EXPECT_EQ(c.period, scroller.GetPeriod());
        EXPECT_EQ(c.outside, SystemTimerSet());
    }
}

TEST_F(YAutoScrollerTest, ARunningTimerKeepsItsPeriodUntilThePointerComesBack)
{
    EXPECT_TRUE(scroller.Track(50, 219 + 5));
    EXPECT_EQ(400u, scroller.GetPeriod());
    EXPECT_TRUE(scroller.Track(50, 219 + 200));  // farther, but the timer runs already
    EXPECT_EQ(400u, scroller.GetPeriod());
    EXPECT_TRUE(scroller.Track(50, 20 - 200));  // the direction follows the pointer
    EXPECT_EQ(YAutoScroller::kAbove, scroller.GetDirection());
    EXPECT_FALSE(scroller.Track(50, 100));
    EXPECT_FALSE(scroller.IsRunning());
    EXPECT_EQ(0, scroller.GetDirection());
    EXPECT_TRUE(scroller.Track(50, 20 - 200));  // a new start picks the period again
    EXPECT_EQ(300u, scroller.GetPeriod());
    EXPECT_TRUE(SystemTimerSet());
}

TEST_F(YAutoScrollerTest, StopAndANewOwnerEndTheTimer)
{
    EXPECT_TRUE(scroller.Track(0, 0));
    scroller.Stop();
    EXPECT_FALSE(scroller.IsRunning());
    EXPECT_EQ(0, scroller.GetDirection());  // a tick still queued scrolls nothing
    EXPECT_FALSE(SystemTimerSet());

    EXPECT_TRUE(scroller.Track(0, 0));
    YTestOwner other;
    ASSERT_TRUE(other.CreateDefault(nullptr, 0));
    scroller.SetOwner(&other);
    EXPECT_FALSE(scroller.IsRunning());
    EXPECT_FALSE(KillTimer(owner.GetHandle(), YAutoScroller::kTimerId));
    EXPECT_TRUE(scroller.Track(0, 0));
    EXPECT_TRUE(KillTimer(other.GetHandle(), YAutoScroller::kTimerId));
    scroller.SetOwner(&owner);
    other.DestroyHandle();

    // Without an owner the pointer is still reported outside, but nothing ticks.
    scroller.SetOwner(nullptr);
    EXPECT_TRUE(scroller.Track(0, 0));
    EXPECT_FALSE(scroller.IsRunning());
}

}  // namespace
