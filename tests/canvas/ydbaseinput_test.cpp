// The canvas's input: the status texts, the rubber band, hand scrolling in view and pick
// modes, a drag whose capture is taken away, picking once, ruler marks, the wheel and an
// inactive canvas. Input is sent as messages; the real pointer plays no part.
#include <string>

#include "canvas/ydbase.h"
#include "canvas/ydbase_testing.h"

namespace {

using YDBaseInputTest = YCanvasFixture<YDragInputTest>;

std::string Status(LoggingCanvas& c)
{
    YStr text;
    c.UpdateStatus(text);
    return text.CStr();
}

TEST_F(YDBaseInputTest, StatusTextsForThePointerAndForASelection)
{
    LoggingCanvas c;
    Make(c, 1, 400, 300, 1.0);
    c.SetUnitSize(10);
    c.UpdateScrollArea();
    // Image pixel (45, 120): the strip takes the top 20 rows.
    Input(c, WM_MOUSEMOVE, 0, 45, 140);
    EXPECT_EQ("  (  5, 13)    : 40 x 30 ", Status(c));

    c.SetMode(YDBase::kModeSelect, 0);
    Press(c, 0, 20);
    Move(c, 19, 29);
    Release(c, 19, 29);
    ASSERT_EQ(2, c.GetSelectionState());
    EXPECT_EQ("  (1,1)-(2,1) [2,1]    : 40 x 30 ", Status(c));
    c.SetModified(true);
    EXPECT_EQ("* (1,1)-(2,1) [2,1]    : 40 x 30 ", Status(c));
}

TEST_F(YDBaseInputTest, RubberBandClickCancelsAndDragSelects)
{
    LoggingCanvas c;
    Make(c, 0, 50, 50, 2.0);
    c.SetMode(YDBase::kModeSelect, 0);
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifyModeChanged)});
    ClearCommands();

    Click(c, 40, 40);
    EXPECT_EQ(0, c.GetSelectionState());
    EXPECT_EQ(0, c.GetSelectionDisplay());
    EXPECT_EQ(1, c.cancelled);
    EXPECT_TRUE(Commands().empty());

    // From bottom-right to top-left: the selection is normalised when it is made.
    Press(c, 60, 50);
    Move(c, 40, 30);
    Move(c, 20, 10);
    Release(c, 20, 10);
    EXPECT_EQ(2, c.GetSelectionState());
    EXPECT_EQ(2, c.GetSelectionDisplay());
    EXPECT_EQ(YRect(10, 5, 30, 25), c.GetSelection());
    EXPECT_EQ(1, c.made);
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifySelectionMade)});
    ClearCommands();

    // Escape ends it.
    KeyDown(c, VK_ESCAPE);
    EXPECT_EQ(0, c.GetSelectionState());
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifySelectionEnded)});
}

TEST_F(YDBaseInputTest, HandScrollKeepsTheGrabbedPointAndPickModeReturns)
{
    LoggingCanvas c;
    Make(c, 0, 400, 300, 2.0);
    c.SetMode(YDBase::kModePick, 0);
    c.SetHandScroll(true, false);
    // The pointer moves 40 x 30 window pixels: 20 x 15 image pixels at zoom 2.
    Input(c, WM_MBUTTONDOWN, MK_MBUTTON, 100, 80);
    Input(c, WM_MOUSEMOVE, MK_MBUTTON, 80, 65);
    Input(c, WM_MOUSEMOVE, MK_MBUTTON, 60, 50);
    EXPECT_EQ(YPoint(20, 15), c.GetScrollPos());
    Input(c, WM_MBUTTONUP, 0, 60, 50);
    EXPECT_EQ(YDBase::kModePick, c.GetMode());
    EXPECT_FALSE(c.Pressed());

    // With a unit of 4 the bars step by cells; the point still follows within a cell.
    c.ScrollHome(false);
    c.SetUnitSize(4);
    c.UpdateScrollArea();
    c.SetMode(YDBase::kModeView, 0);
    Press(c, 100, 80);
    Move(c, 70, 60);
    EXPECT_EQ(YPoint(12, 8), c.GetScrollPos());
    Release(c, 70, 60);
}

TEST_F(YDBaseInputTest, LosingTheCaptureEndsTheDragAsARelease)
{
    LoggingCanvas c;
    Make(c, 0, 400, 300, 2.0);
    c.SetMode(YDBase::kModePick, 0);
    c.SetHandScroll(true, false);
    Input(c, WM_MBUTTONDOWN, MK_MBUTTON, 100, 80);
    ASSERT_TRUE(c.HoldsCapture());
    EXPECT_EQ(YDBase::kModeView, c.GetMode());
    ReleaseCapture();
    PumpWithoutPointer();
    EXPECT_FALSE(c.Pressed());
    EXPECT_FALSE(c.IsCapturing());
    EXPECT_EQ(YDBase::kModePick, c.GetMode());
    // Later moves with the button still down scroll nothing.
    Input(c, WM_MOUSEMOVE, MK_MBUTTON, 60, 50);
    EXPECT_EQ(YPoint(0, 0), c.GetScrollPos());

    // A rubber band cut off the same way makes no selection.
    c.SetMode(YDBase::kModeSelect, 0);
    Press(c, 10, 10);
    Move(c, 50, 50);
    ReleaseCapture();
    PumpWithoutPointer();
    EXPECT_EQ(0, c.GetSelectionState());
    EXPECT_EQ(1, c.cancelled);
}

TEST_F(YDBaseInputTest, PickOnceReportsAndReturnsToThePreviousMode)
{
    LoggingCanvas c;
    Make(c, 0, 50, 50, 2.0);
    c.SetMode(YDBase::kModeSelect, 0);
    c.SetMode(YDBase::kModePickOnce, 0);
    EXPECT_EQ(YDBase::kModeSelect, c.GetPreviousMode());
    ClearCommands();
    Click(c, 21, 31);
    EXPECT_EQ(YDBase::kModeSelect, c.GetMode());
    // The mode change clears the selection; the picked point stays for the owner to read.
    EXPECT_EQ(YPoint(10, 15), c.GetLastImagePoint());
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifyModeChanged), Cmd(kCanvasId, YDBase::kNotifyPick)});
}

// With staggered cells a pointer maps into the cell the grid draws around it, also when the
// view is scrolled by an odd number of cells (which cells are moved is the image's matter,
// not the view's).
TEST_F(YDBaseInputTest, StaggeredPointsFallIntoTheCellDrawnAroundThem)
{
    for (int32_t mode : {1, 2})
        for (int32_t scrolled : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " scrolled " << scrolled);
            LoggingCanvas c;
            Make(c, 0, 200, 200, 1.0, 400, 200);
            c.SetUnitSize(2);
            c.SetZoom(4.0);  // cells of 8 pixels
            c.SetRulerMode(mode);
            if (mode == 1)
                c.ScrollToX(scrolled, false);
            else
                c.ScrollToY(scrolled, false);
            for (int32_t y = 0; y < 200; ++y)
                for (int32_t x = 0; x < 200; ++x)
                    Put(c, x, y, RGB(255, 0, 0));
            Repaint(c);
            ASSERT_EQ(2 * scrolled, mode == 1 ? c.GetScrollPos().x : c.GetScrollPos().y);
            // Inside the cell's edges, each of which the grid drew (where it lies in the view).
            auto edge = [&](int32_t x, int32_t y) { return x < 0 || y < 0 || Px(c, x, y) != RGB(255, 0, 0); };
            for (int32_t y = 1; y < 40; y += 3)
                for (int32_t x = 1; x < 40; x += 3) {
                    const YPoint p = c.PointToImage(x, y, false, false, true);
                    const YRect cell(c.BufferX(p.x), c.BufferY(p.y), c.BufferX(p.x + 2), c.BufferY(p.y + 2));
                    ASSERT_TRUE(cell.left <= x && x < cell.right && cell.top <= y && y < cell.bottom &&
                                edge(x, cell.top) && edge(x, cell.bottom) && edge(cell.left, y) &&
                                edge(cell.right, y))
                        << x << "," << y << " -> " << p.x << "," << p.y;
                }
        }
}

TEST_F(YDBaseInputTest, RulerPressesToggleMarksOfAnImageMadeLater)
{
    LoggingCanvas c;
    Make(c, 2, 0, 0, 2.0);
    // The image comes after the window: its marks still cover it.
    ASSERT_TRUE(c.CreateImage(60, 50, 24));
    c.UpdateScrollArea();
    // Column 7 starts 14 pixels right of the 18-pixel left ruler; the top ruler lies
    // below the 20-pixel strip.
    // The ruler frames a marked column (x 32 to 33; the pointer's line stands at 32).
    constexpr COLORREF kGreen = RGB(0, 0x80, 0);
    Press(c, 18 + 14, 25);
    Release(c, 18 + 14, 25);
    EXPECT_TRUE(c.IsColumnMarked(7));
    Repaint(c);
    EXPECT_EQ(kGreen, Px(c, 33, 30));
    EXPECT_NE(kGreen, Px(c, 35, 30));
    Press(c, 18 + 14, 25);
    Release(c, 18 + 14, 25);
    EXPECT_FALSE(c.IsColumnMarked(7));
    Repaint(c);
    EXPECT_NE(kGreen, Px(c, 33, 30));
    // Row 40 on the left ruler.
    Click(c, 5, 38 + 80);
    EXPECT_TRUE(c.IsRowMarked(40));
    EXPECT_FALSE(c.IsColumnMarked(7));
}

TEST_F(YDBaseInputTest, AnInactiveCanvasIgnoresPresses)
{
    LoggingCanvas c;
    Make(c, 2, 50, 50, 2.0);
    c.SetMode(YDBase::kModeSelect, 0);
    EnableWindow(c.GetHandle(), FALSE);
    Press(c, 30, 50);
    Move(c, 60, 80);
    Release(c, 60, 80);
    EXPECT_EQ(0, c.GetSelectionState());
    EXPECT_FALSE(c.HoldsCapture());
    Click(c, 18 + 14, 25);
    EXPECT_FALSE(c.IsColumnMarked(7));
    EnableWindow(c.GetHandle(), TRUE);
}

TEST_F(YDBaseInputTest, WheelScrollsAndIsReported)
{
    LoggingCanvas c;
    Make(c, 0, 100, 400, 2.0);
    // The wheel message carries screen coordinates.
    POINT at = {50, 50};
    ClientToScreen(c.GetHandle(), &at);
    Input(c, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at.x, at.y);
    EXPECT_GT(c.GetScrollPos().y, 0);
    EXPECT_TRUE(Commands().empty());
    c.SetViewFlags(static_cast<uint16_t>(c.GetViewFlags() | YDBase::kViewNotifyMouse));
    const int32_t before = c.GetScrollPos().y;
    Input(c, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at.x, at.y);
    EXPECT_GT(c.GetScrollPos().y, before);
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifyWheel)});
}

TEST_F(YDBaseInputTest, RightPressInSelectionModeRunsItsMenu)
{
    // The real pointer stays away from the menu: a window shown under it hears a move.
    SetCursorPos(2, GetSystemMetrics(SM_CYSCREEN) - 2);
    LoggingCanvas c;
    Make(c, 0, 50, 50, 2.0);
    c.SetContextMenuSpec(0, YStr("@<`1;Cut`22012;Copy`22013;Paste`22014;>;"));
    c.SetMode(YDBase::kModeSelect, 0);
    ClearCommands();
    c.PostMessage(WM_KEYDOWN, VK_DOWN, 1);
    c.PostMessage(WM_KEYDOWN, VK_DOWN, 1);
    c.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    Input(c, WM_RBUTTONDOWN, MK_RBUTTON, 30, 40);
    Input(c, WM_RBUTTONUP, 0, 30, 40);
    EXPECT_EQ(22013u, c.GetKeptCommand());
    EXPECT_EQ(YPoint(15, 20), c.GetRightPressPoint());
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifyMenuOpened), Cmd(kCanvasId, YDBase::kNotifyMenuCommand)});
    EXPECT_FALSE(c.Pressed());
}

TEST_F(YDBaseInputTest, ABandPastThePictureScrollsOnTheTimerAndStopsWithTheCapture)
{
    LoggingCanvas c;
    Make(c, 0, 400, 300, 2.0);
    c.SetMode(YDBase::kModeSelect, 0);
    Press(c, 100, 60);
    // Past the picture's right edge (the vertical bar's 15 pixels lie beyond it).
    Move(c, 195, 60);
    ASSERT_TRUE(c.GetAutoScroller().IsRunning());
    const int32_t right = c.GetSelection().right;
    Tick(c, YAutoScroller::kTimerId);
    EXPECT_GT(c.GetScrollPos().x, 0);
    EXPECT_GT(c.GetSelection().right, right);
    // Losing the capture stops it.
    ReleaseCapture();
    PumpWithoutPointer();
    EXPECT_FALSE(c.GetAutoScroller().IsRunning());
    EXPECT_FALSE(c.Pressed());
}

}  // namespace
