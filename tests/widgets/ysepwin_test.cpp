// The splitter and its drag tracker: reports of a drag, the line window of a drag that
// is not live, Escape and a lost capture cancelling, and the tracker's own phases.
#include "widgets/ysepwin.h"

#include "widgets/ywidget_testing.h"

namespace {

constexpr uint32_t kSepId = 252;

// Records the keys that reach it.
class YKeyRecorder : public YWin {
public:
    YKeyRecorder() { SetKind(kYwKindChild, false); }
    void OnKeyDown(YKeyEvent event, bool* handled) override
    {
        keys.push_back(event.key);
        *handled = true;
    }
    std::vector<uint32_t> keys;
};

class YSepWinTest : public YDragInputTest {
protected:
    void SetUp() override
    {
        YDragInputTest::SetUp();
        sep.SetDirection(1, true);
        ASSERT_TRUE(sep.Create(&owner, kSepId, YRect(100, 0, 103, 199)));
        Pump();
    }
    void TearDown() override
    {
        sep.DestroyHandle();
        YDragInputTest::TearDown();
    }
    // The line window's place on the screen, as a rectangle in the owner's client area.
    YRect LineWindowInOwner() const
    {
        const YRect w = sep.GetTracker().GetLineWindow()->GetWindowRect();
        YPoint o(0, 0);
        owner.ClientToScreen(o);
        return YRect(w.left - o.x, w.top - o.y, w.right - o.x, w.bottom - o.y);
    }
    bool LineShown() const
    {
        const YTransparentWin* line = sep.GetTracker().GetLineWindow();
        return line && line->IsVisible();
    }

    YSepWin sep;
};

TEST_F(YSepWinTest, LiveDragReportsEveryMoveAndTheRelease)
{
    Press(sep, 2, 50);
    Move(sep, 12, 50);
    EXPECT_EQ(10, sep.GetTracker().MovedDistance());
    Move(sep, 22, 60);
    Release(sep, 22, 60);
    EXPECT_EQ(20, sep.GetTracker().MovedDistance());
    EXPECT_SEQUENCE(Commands(), {Cmd(kSepId, 405), Cmd(kSepId, 405), Cmd(kSepId, 405)});
    EXPECT_EQ(nullptr, sep.GetTracker().GetLineWindow());
    EXPECT_FALSE(sep.HoldsCapture());
    EXPECT_EQ(nullptr, YwGetKeyTarget());
}

TEST_F(YSepWinTest, NonLiveDragShowsTheLineAtThePointerAndReportsOnlyTheRelease)
{
    sep.SetDirection(1, false);
    Press(sep, 2, 50);
    EXPECT_TRUE(LineShown());
    Move(sep, 12, 50);
    EXPECT_TRUE(Commands().empty());
    // Exactly the line: two pixels at the pointer, the full height of the parent.
    const YRect client = owner.GetClientRect();
    EXPECT_EQ(YRect(112, client.top, 113, client.bottom), LineWindowInOwner());
    EXPECT_EQ(YRect(112, client.top, 113, client.bottom), sep.GetTracker().GetLine());
    Release(sep, 12, 50);
    EXPECT_SEQUENCE(Commands(), {Cmd(kSepId, 405)});
    EXPECT_EQ(10, sep.GetTracker().MovedDistance());
    EXPECT_FALSE(LineShown());
}

TEST_F(YSepWinTest, ReleasedWhereItBeganReportsNoDistance)
{
    for (bool live : {true, false}) {
        sep.SetDirection(1, live);
        ClearCommands();
        Press(sep, 3, 50);
        Move(sep, 30, 50);
        Move(sep, 3, 50);
        Release(sep, 3, 50);
        ASSERT_FALSE(Commands().empty()) << live;
        EXPECT_EQ(Cmd(kSepId, 405), Commands().back()) << live;
        EXPECT_EQ(0, sep.GetTracker().MovedDistance()) << live;
    }
}

TEST_F(YSepWinTest, HorizontalBarMovesAlongY)
{
    YSepWin bar;
    bar.SetDirection(0, true);
    ASSERT_TRUE(bar.Create(&owner, 254, YRect(0, 150, 299, 153)));
    Press(bar, 40, 1);
    Move(bar, 40, 9);
    Release(bar, 40, 9);
    EXPECT_EQ(8, bar.GetTracker().MovedDistance());
    EXPECT_EQ(YRect(owner.GetClientRect().left, 159, owner.GetClientRect().right, 160), bar.GetTracker().GetLine());
    bar.DestroyHandle();
}

TEST_F(YSepWinTest, EscapeRestoresTheLineAndSendsNothing)
{
    sep.SetDirection(1, false);
    Press(sep, 2, 50);
    const YRect atPress = sep.GetTracker().GetLine();
    Move(sep, 40, 50);
    // The splitter is the key target: Escape reaches it through whichever window has it.
    KeyDown(owner, VK_ESCAPE);
    EXPECT_FALSE(sep.GetTracker().IsTracking());
    EXPECT_EQ(atPress, sep.GetTracker().GetLine());
    EXPECT_FALSE(LineShown());
    EXPECT_FALSE(sep.HoldsCapture());
    Release(sep, 40, 50);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(YSepWinTest, LosingTheCaptureCancelsAndGivesTheKeysBack)
{
    YKeyRecorder focused;
    ASSERT_TRUE(focused.Create(&owner, 60, YRect(200, 10, 259, 39)));
    focused.SetFocus();
    sep.SetDirection(1, false);
    Press(sep, 2, 50);
    const YRect atPress = sep.GetTracker().GetLine();
    Move(sep, 40, 50);
    EXPECT_EQ(&sep, YwGetKeyTarget());
    owner.SetCapture();
    PumpWithoutPointer();
    owner.ReleaseCapture();
    EXPECT_FALSE(sep.GetTracker().IsTracking());
    EXPECT_EQ(atPress, sep.GetTracker().GetLine());
    EXPECT_FALSE(LineShown());
    EXPECT_EQ(nullptr, YwGetKeyTarget());
    Move(sep, 60, 50);
    Release(sep, 60, 50);
    EXPECT_TRUE(Commands().empty());
    KeyDown(focused, 'A');
    EXPECT_EQ(std::vector<uint32_t>({'A'}), focused.keys);
    focused.DestroyHandle();
}

TEST_F(YSepWinTest, TrackerPhasesAndEndOnDeletion)
{
    {
        YDragTracker tracker;
        ASSERT_TRUE(tracker.Begin(&sep, true, 0, true));
        tracker.Press(5, 5);
        // Pressed and moved once: armed, not dragged.
        tracker.Move(20, 5);
        EXPECT_FALSE(tracker.IsDragged());
        EXPECT_EQ(0, tracker.MovedDistance());
        tracker.Move(25, 5);
        EXPECT_TRUE(tracker.IsDragged());
        EXPECT_EQ(25, tracker.MovedDistance());
        EXPECT_TRUE(sep.HoldsCapture());
    }
    // Deleted mid-drag: capture and keys given back.
    EXPECT_FALSE(sep.HoldsCapture());
    EXPECT_EQ(nullptr, YwGetKeyTarget());
    YDragTracker orphan;
    EXPECT_FALSE(orphan.Begin(&owner, true, 0, true));
    EXPECT_FALSE(orphan.Begin(nullptr, true, 0, true));
}

}  // namespace

TEST_F(YSepWinTest, ALiveBarThatFollowsTheDragReportsThePointersDistanceAndAnEscapeBringsItBack)
{
    // The owner moves the bar to the pointer after every report, as a pane splitter's does;
    // the pointer goes 10, 20 and 30 pixels left of the press, which over the moved bar are
    // other coordinates each time.
    const int32_t pressAt = 102;  // in the owner
    Press(sep, pressAt - 100, 50);
    for (int32_t step = 1; step <= 3; ++step) {
        const int32_t pointer = pressAt - 10 * step;
        Move(sep, pointer - sep.GetRectInParent().left, 50);
        EXPECT_EQ(-10 * step, sep.GetTracker().MovedDistance()) << step;
        const int32_t left = 100 + sep.GetTracker().MovedDistance();
        sep.SetRect(YRect(left, 0, left + 3, 199), true);
    }
    ClearCommands();
    KeyDown(owner, VK_ESCAPE);
    EXPECT_SEQUENCE(Commands(), {Cmd(kSepId, 405)});
    EXPECT_EQ(0, sep.GetTracker().MovedDistance());
    EXPECT_FALSE(sep.HoldsCapture());
}
