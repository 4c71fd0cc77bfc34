// The line tools driven as a user drives them: messages to a real canvas under Xvfb, the
// pointer hovering before it presses. The box logs the action names it reports and the undo
// label each recorded step carries.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "canvas/ypboxv.h"
#include "canvas/yvaritem.h"
#include "canvas/yshape_testing.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr uint16_t kToolsBoxId = 44;

// Watches the canvas without changing its behaviour: a name reported through Reserved172 is logged
// with "+", one through Reserved173 with "-", so the log shows the order in which actions start
// and end.
class LogBoxV : public YPBoxV {
public:
    void Reserved172(const char* name) override { log.push_back(std::string("+") + name); }
    void Reserved173(const char* name) override { log.push_back(std::string("-") + name); }
    void RecordShapesAfter(int32_t start, int32_t kind) override
    {
        // Labels are kept only while undo is on, and the call still goes on to the base class, so
        // the steps are really recorded.
        if (IsUndoOn())
            labels.push_back(YStr(GetUndoLabel()).CStr());
        YPBoxV::RecordShapesAfter(start, kind);
    }
    std::vector<std::string> log;
    std::vector<std::string> labels;
};

// Sets (or clears) the keys held as GetKeyState reports them.
void HoldKeys(std::initializer_list<int> keys)
{
    // Starts from all keys up, so each call replaces the previous state and an empty list releases
    // everything. The high bit, 0x80, marks a key as down.
    BYTE state[256] = {};
    for (int k : keys)
        state[k] = 0x80;
    SetKeyboardState(state);
}

// The first pair is the line's origin, the second its extent and not its end point: a line from
// (10, 10) to (20, 5) has 10, 10, 10, -5. A null shape ends the helper before it is read.
void ExpectPlacement(const YShape* s, double ox, double oy, double xx, double yy)
{
    ASSERT_NE(nullptr, s);
    EXPECT_DOUBLE_EQ(ox, s->placement.ox);
    EXPECT_DOUBLE_EQ(oy, s->placement.oy);
    EXPECT_DOUBLE_EQ(xx, s->placement.xx);
    EXPECT_DOUBLE_EQ(yy, s->placement.yy);
}

class YPBoxVToolsTest : public YDragInputTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YDragInputTest::SetUp();
    }
    void TearDown() override
    {
        // The key state belongs to the thread and outlives a test. Releasing the keys here also
        // covers a test that an ASSERT ended while Ctrl was held.
        HoldKeys({});
        YDragInputTest::TearDown();
    }
    // A plain canvas of 200 x 150 at zoom 1 over a white image of 100 x 80, undo on.
    void Make(LogBoxV& b)
    {
        b.InitCanvas(0);
        b.YWin::SetFrameStyle(kYwFrameNone);
        ASSERT_TRUE(b.Create(&owner, kToolsBoxId, YRect(5, 5, 5 + 200 - 1, 5 + 150 - 1)));
        ASSERT_TRUE(b.CreateImage(100, 80, 24));
        b.UpdateScrollArea();
        // Undo starts after the image exists, so creating it is not a step that a test could undo.
        b.ResetUndo();
        Pump();
        ClearCommands();
    }
    // A move with the button up. The canvas sets its over-handle and over-selection states while
    // hovering, so tests hover over a spot before pressing there.
    void Hover(LogBoxV& b, int32_t x, int32_t y) { Move(b, x, y, false); }
    // The modifiers travel in the mouse message's own flags. This is separate from HoldKeys, which
    // sets what GetKeyState reports for the keyboard tests.
    void PressWith(LogBoxV& b, WPARAM keys, int32_t x, int32_t y) { Input(b, WM_LBUTTONDOWN, MK_LBUTTON | keys, x, y); }
    // Lines count from 1, as in GetAt.
    bool Selected(LogBoxV& b, int32_t i) { return b.GetShapeSet()->GetAt(i)->selected != 0; }
};

TEST_F(YPBoxVToolsTest, DrawingALineRecordsItAndAClickDrawsNone)
{
    LogBoxV b;
    Make(b);
    b.SetMode(YPBoxV::kModeLineDraw, 0);
    // A press and release on one spot starts the action but ends it with "No": no line is added
    // and the history's cursor stays at 0.
    Click(b, 30, 30);
    EXPECT_EQ((std::vector<std::string>{"+DrawLine", "-DrawLine-No"}), b.log);
    EXPECT_EQ(0, b.GetShapeSet()->GetCount());
    EXPECT_EQ(0, b.GetUndoHistory().GetCursor());

    // The line runs from the press to the pointer, whichever way that goes.
    b.log.clear();
    Press(b, 10, 10);
    Move(b, 15, 8);
    Move(b, 20, 5);
    Release(b, 20, 5);
    EXPECT_EQ((std::vector<std::string>{"+DrawLine", "-DrawLine-OK"}), b.log);
    EXPECT_EQ(std::vector<std::string>{"DrawLine"}, b.labels);
    ASSERT_EQ(1, b.GetShapeSet()->GetCount());
    // 20 - 10 = 10 and 5 - 10 = -5. The negative extent is kept, so the line still starts where
    // the button went down.
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 10.0, 10.0, 10.0, -5.0);
    EXPECT_EQ(nullptr, b.GetWorkShape());
    EXPECT_EQ(1, b.GetCurrentLine());

    // Undo takes it away; redo appends it again from a record of the new line alone.
    const auto* after = static_cast<const YVarItem_YShapeSet*>(b.GetRedoHistory().GetAt(1));
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(1u, after->first);
    EXPECT_EQ(1, after->shapes.GetCount());
    EXPECT_TRUE(b.Undo());
    EXPECT_EQ(0, b.GetShapeSet()->GetCount());
    // The earlier click recorded nothing, so there is no second step to take back.
    EXPECT_FALSE(b.Undo());
    EXPECT_TRUE(b.Redo());
    ASSERT_EQ(1, b.GetShapeSet()->GetCount());
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 10.0, 10.0, 10.0, -5.0);
}

TEST_F(YPBoxVToolsTest, PickingHonoursTheToleranceBesideStraightLines)
{
    LogBoxV b;
    Make(b);
    YTestAddLine(*b.GetShapeSet(), 10.0, 40.0, 60.0, 40.0);
    YTestAddLine(*b.GetShapeSet(), 80.0, 10.0, 80.0, 70.0);
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    // 5 pixels from every line: nothing picked, a rubber band starts.
    Hover(b, 30, 45);
    // The first line lies at y = 40, so y = 45 is 5 pixels off and misses, while y = 43 further
    // down is 3 pixels off and hits.
    Press(b, 30, 45);
    EXPECT_TRUE(b.GetLineState() & YPBoxV::kRubberBand);
    EXPECT_FALSE(Selected(b, 1));
    Release(b, 30, 45);
    EXPECT_EQ((std::vector<std::string>{"+SelLineR", "-SelLineR"}), b.log);
    // 3 pixels beside the horizontal line, and 3 pixels beside the vertical one.
    b.log.clear();
    Hover(b, 30, 43);
    Press(b, 30, 43);
    Release(b, 30, 43);
    EXPECT_TRUE(Selected(b, 1));
    EXPECT_EQ("+SelLine", b.log.front());
    Hover(b, 77, 20);
    Press(b, 77, 20);
    Release(b, 77, 20);
    EXPECT_FALSE(Selected(b, 1));
    EXPECT_TRUE(Selected(b, 2));
}

TEST_F(YPBoxVToolsTest, ShiftTogglesLinesInAndOutOfTheSelection)
{
    LogBoxV b;
    Make(b);
    YTestAddLine(*b.GetShapeSet(), 10.0, 20.0, 60.0, 20.0);
    YTestAddLine(*b.GetShapeSet(), 10.0, 50.0, 60.0, 50.0);
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    Hover(b, 30, 20);
    Click(b, 30, 20);
    ASSERT_TRUE(Selected(b, 1));
    Hover(b, 30, 50);
    PressWith(b, MK_SHIFT, 30, 50);
    Release(b, 30, 50);
    EXPECT_TRUE(Selected(b, 1));
    EXPECT_TRUE(Selected(b, 2));
    EXPECT_EQ(2, b.GetSelectedCount());
    // Over the selection, Shift takes the line out again.
    Hover(b, 30, 20);
    // Whether Shift adds or removes depends on this state, so it is checked before the press.
    ASSERT_TRUE(b.GetLineState() & YPBoxV::kOverSelection);
    PressWith(b, MK_SHIFT, 30, 20);
    Release(b, 30, 20);
    EXPECT_FALSE(Selected(b, 1));
    EXPECT_TRUE(Selected(b, 2));
    // Changing the selection is not an undoable step.
    EXPECT_EQ(0, b.GetUndoHistory().GetCursor());
}

TEST_F(YPBoxVToolsTest, MovingAndDuplicatingByDrag)
{
    LogBoxV b;
    Make(b);
    YTestAddLine(*b.GetShapeSet(), 10.0, 20.0, 40.0, 20.0);
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    Hover(b, 20, 20);
    // The first click only selects. A line must be selected before a drag on it moves it, and the
    // log is then cleared of the selecting.
    Click(b, 20, 20);
    b.log.clear();
    // A Ctrl drag that never moves copies nothing and records nothing.
    Hover(b, 20, 20);
    PressWith(b, MK_CONTROL, 20, 20);
    Release(b, 20, 20);
    EXPECT_EQ(1, b.GetShapeSet()->GetCount());
    EXPECT_EQ(0, b.GetUndoHistory().GetCursor());
    // A move.
    Hover(b, 20, 20);
    Press(b, 20, 20);
    Move(b, 23, 22);
    Move(b, 25, 23);
    // The pointer went from (20, 20) to (25, 23), so the origin (10, 20) moves by (5, 3) to (15,
    // 23) and the extent stays the same.
    Release(b, 25, 23);
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 15.0, 23.0, 30.0, 0.0);
    // The log was not cleared after the Ctrl press that never moved, so this also shows that it
    // reported nothing. The action ends under a different name from the one it starts with.
    EXPECT_EQ((std::vector<std::string>{"+MoveLine", "-SelLine"}), b.log);
    EXPECT_EQ(std::vector<std::string>{"Line Moved"}, b.labels);
    EXPECT_TRUE(Selected(b, 1));
    // A duplicate: the copy stays behind, the selected line moves on.
    Hover(b, 20, 23);
    PressWith(b, MK_CONTROL, 20, 23);
    Move(b, 20, 33, true);
    Release(b, 20, 33);
    ASSERT_EQ(2, b.GetShapeSet()->GetCount());
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 15.0, 33.0, 30.0, 0.0);
    ExpectPlacement(b.GetShapeSet()->GetAt(2), 15.0, 23.0, 30.0, 0.0);
    EXPECT_FALSE(Selected(b, 2));
    EXPECT_EQ("Line Duplicated", b.labels.back());
    // Each is one step.
    EXPECT_TRUE(b.Undo());
    ASSERT_EQ(1, b.GetShapeSet()->GetCount());
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 15.0, 23.0, 30.0, 0.0);
    EXPECT_TRUE(b.Undo());
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 10.0, 20.0, 30.0, 0.0);
    EXPECT_FALSE(b.Undo());
}

TEST_F(YPBoxVToolsTest, BandHandlesResizeTheSelection)
{
    LogBoxV b;
    Make(b);
    YTestAddLine(*b.GetShapeSet(), 20.0, 20.0, 29.0, 29.0);
    // As a view does once it has its lines: undo starts from them.
    b.ResetUndo();
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    Hover(b, 24, 24);
    Click(b, 24, 24);
    ASSERT_EQ(YRect(20, 20, 29, 29), b.GetSelectionBox());
    // Handle 2 of the band lies inside its bottom-right corner, 12 pixels out.
    b.log.clear();
    Hover(b, 38, 38);
    ASSERT_TRUE(b.GetLineState() & YPBoxV::kOverHandle);
    Press(b, 38, 38);
    // A band handle acts on the selection as a whole, so no single line is current during the
    // drag.
    EXPECT_EQ(-1, b.GetCurrentLine());
    EXPECT_EQ(YShape_Sels::kBottomRight, b.GetCurrentHandle());
    // The box (20, 20, 29, 29) becomes (20, 20, 39, 29): twice as wide, as high as before.
    Move(b, 39, 29);
    // The corner goes to the pointer itself; the distance between the handle and the box is not
    // added. Bounds are inclusive, so the width grows from 10 to 20 pixels and the x extent from 9
    // to 18, while the y extent stays 9.
    Release(b, 39, 29);
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 20.0, 20.0, 18.0, 9.0);
    EXPECT_EQ((std::vector<std::string>{"+ModifyPoint", "-ModifyPoint"}), b.log);
    EXPECT_EQ("Modify Point", std::string(YStr(b.GetUndoLabel()).CStr()));
    EXPECT_TRUE(Selected(b, 1));
    EXPECT_TRUE(b.Undo());
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 20.0, 20.0, 9.0, 9.0);
}

// A line put in without a record after the last step is still there when a resize made
// after it is undone: the resize's before-picture is the lines as the drag found them.
TEST_F(YPBoxVToolsTest, AResizeUndoesToTheLinesItWasMadeOn)
{
    LogBoxV b;
    Make(b);
    YTestAddLine(*b.GetShapeSet(), 20.0, 20.0, 29.0, 29.0);
    b.ResetUndo();
    // Added after ResetUndo and without a record, so no step knows this line.
    YTestAddLine(*b.GetShapeSet(), 60.0, 60.0, 70.0, 60.0);
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    Hover(b, 24, 24);
    Click(b, 24, 24);
    // Confirms that only the first line is selected; the second must come through the resize
    // unchanged.
    ASSERT_EQ(YRect(20, 20, 29, 29), b.GetSelectionBox());
    Hover(b, 38, 38);
    ASSERT_TRUE(b.GetLineState() & YPBoxV::kOverHandle);
    Press(b, 38, 38);
    Move(b, 39, 29);
    Release(b, 39, 29);
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 20.0, 20.0, 18.0, 9.0);
    EXPECT_TRUE(b.Undo());
    // A count of 1 would mean that the undo had gone back to the lines as they were at ResetUndo.
    ASSERT_EQ(2, b.GetShapeSet()->GetCount());
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 20.0, 20.0, 9.0, 9.0);
    ExpectPlacement(b.GetShapeSet()->GetAt(2), 60.0, 60.0, 10.0, 0.0);
}

TEST_F(YPBoxVToolsTest, PointsAndResizesOfFlatLinesStayFinite)
{
    LogBoxV b;
    Make(b);
    // A free-form line lying flat: its box has no height.
    YShape* flat = new YShape();
    // The height is 0, so turning a point into a fraction of the box would divide by zero.
    flat->Create(YShape::kPolyline, 10.0, 30.0, 40.0, 0.0, 0.0, 0.0);
    ASSERT_NE(nullptr, flat->GetPoints());
    flat->PlacePoint(10.0, 30.0, 0, 0);
    flat->PlacePoint(50.0, 30.0, 0, 0);
    // The test goes on using this pointer, so the set has to hold this very object.
    b.GetShapeSet()->Add(flat, true);
    YShape* upright = YTestAddLine(*b.GetShapeSet(), 70.0, 10.0, 70.0, 60.0);
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    flat->selected = 1;
    b.FinishLine();
    ASSERT_TRUE(b.GetLineState() & YPBoxV::kPointHandles);
    ASSERT_EQ(2u, b.GetHandles().size());
    // A copy, because moving a point can rebuild the handles and leave a reference dangling.
    const YRect second = b.GetHandles()[1].rect;
    const int32_t hx = (second.left + second.right) / 2, hy = (second.top + second.bottom) / 2;
    EXPECT_EQ(50, hx);
    EXPECT_EQ(30, hy);
    Hover(b, hx, hy);
    Press(b, hx, hy);
    Move(b, 45, 40);
    Release(b, 45, 40);
    const YXform& p = flat->placement;
    for (double v : {p.ox, p.oy, p.xx, p.yy})
        EXPECT_TRUE(std::isfinite(v)) << v;
    // Dragging the second point from (50, 30) to (45, 40) gives the flat box a height of 40 - 30 =
    // 10.
    EXPECT_DOUBLE_EQ(10.0, p.yy);
    // A band resize of an upright line (a box one pixel wide).
    flat->selected = 0;
    upright->selected = 1;
    // The resize is called directly, without a press to begin a drag, so the test saves the
    // starting placement itself.
    upright->SavePlacement();
    // The old box has right equal to left, so a scale taken from their difference would be 5 / 0.
    // The line must stay finite and keep its left edge at 70.
    b.ResizeSelectedLines(YRect(70, 10, 70, 60), YRect(70, 10, 75, 60), YShape_Sels::kBottomRight);
    for (double v : {upright->placement.ox, upright->placement.xx, upright->placement.yy})
        EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_DOUBLE_EQ(70.0, upright->placement.ox);
}

TEST_F(YPBoxVToolsTest, KeysActOnlyInLineEditingWithCtrlAlone)
{
    LogBoxV b;
    Make(b);
    b.SetMode(YPBoxV::kModeLineDraw, 0);
    // Drawn with the tool and not added directly, so that there is one recorded step for the keys
    // to undo.
    Press(b, 10, 10);
    Move(b, 30, 10);
    Release(b, 30, 10);
    ASSERT_EQ(1, b.GetShapeSet()->GetCount());
    struct Case {
        int32_t mode;
        std::initializer_list<int> keys;
        bool undoes;
    };
    // The case that undoes comes last because it uses up the only step; the ones before it must
    // leave the line in place.
    const Case cases[] = {
        {YPBoxV::kModeLineDraw, {VK_CONTROL}, false},
        {YPBoxV::kModeLineEdit, {VK_CONTROL, VK_SHIFT}, false},
        {YPBoxV::kModeLineEdit, {VK_CONTROL, VK_MENU}, false},
        {YPBoxV::kModeLineEdit, {VK_CONTROL}, true},
    };
    for (const Case& c : cases) {
        b.SetMode(c.mode, 0);
        HoldKeys(c.keys);
        // Alt arrives with the context bit of a system key.
        DropPointerInput();
        // The size is checked first, since the single-key cases have no second key to read.
        b.SendMessage(c.keys.size() == 2 && *(c.keys.begin() + 1) == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN, 'Z',
                      c.keys.size() == 2 && *(c.keys.begin() + 1) == VK_MENU ? (1 | (1 << 29)) : 1);
        PumpWithoutPointer();
        EXPECT_EQ(c.undoes ? 0 : 1, b.GetShapeSet()->GetCount()) << c.mode << " " << c.keys.size();
    }
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    HoldKeys({VK_CONTROL});
    // Ctrl is still needed here; the redo brings back the line that the last case removed.
    KeyDown(b, 'Y');
    EXPECT_EQ(1, b.GetShapeSet()->GetCount());
    HoldKeys({});
}

TEST_F(YPBoxVToolsTest, DeleteRemovesTheSelectionAndRecordsNothingWithoutOne)
{
    LogBoxV b;
    Make(b);
    YTestAddLine(*b.GetShapeSet(), 10.0, 20.0, 40.0, 20.0);
    YTestAddLine(*b.GetShapeSet(), 10.0, 50.0, 40.0, 50.0);
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    // With nothing selected the key must neither remove a line nor leave an empty step behind.
    KeyDown(b, VK_DELETE);
    EXPECT_EQ(2, b.GetShapeSet()->GetCount());
    EXPECT_EQ(0, b.GetUndoHistory().GetCursor());
    EXPECT_TRUE(b.labels.empty());

    Hover(b, 20, 50);
    Click(b, 20, 50);
    ClearCommands();
    KeyDown(b, VK_DELETE);
    ASSERT_EQ(1, b.GetShapeSet()->GetCount());
    ExpectPlacement(b.GetShapeSet()->GetAt(1), 10.0, 20.0, 30.0, 0.0);
    EXPECT_EQ(std::vector<std::string>{"Line Deleted"}, b.labels);
    // Handles and work shape must go with the line, or they would still refer to a deleted one.
    EXPECT_TRUE(b.GetHandles().empty());
    EXPECT_EQ(nullptr, b.GetWorkShape());
    Pump();
    // The commands were cleared just before the key press, so exactly one release notification
    // belongs to the deletion.
    EXPECT_EQ(1, std::count(Commands().begin(), Commands().end(), Cmd(kToolsBoxId, YPBoxV::kNotifyLinesReleased)));
    EXPECT_TRUE(b.Undo());
    EXPECT_EQ(2, b.GetShapeSet()->GetCount());
}

TEST_F(YPBoxVToolsTest, ARubberBandSelectsTheLinesInsideAndGroupsThem)
{
    LogBoxV b;
    Make(b);
    YTestAddLine(*b.GetShapeSet(), 10.0, 20.0, 40.0, 20.0);
    YTestAddLine(*b.GetShapeSet(), 10.0, 30.0, 40.0, 30.0);
    YTestAddLine(*b.GetShapeSet(), 10.0, 60.0, 40.0, 60.0);
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    Hover(b, 5, 10);
    Press(b, 5, 10);
    // At this point the band ends at x = 30 and does not yet hold the first line, which reaches x
    // = 40. The final band, (5, 10) to (50, 40), holds the lines at y = 20 and 30 but not the one
    // at 60.
    Move(b, 30, 25);
    Move(b, 50, 40);
    Release(b, 50, 40);
    EXPECT_TRUE(Selected(b, 1));
    EXPECT_TRUE(Selected(b, 2));
    EXPECT_FALSE(Selected(b, 3));
    EXPECT_EQ((std::vector<std::string>{"+SelLineR", "+SelLine2", "-SelLineR"}), b.log);
    Pump();
    EXPECT_EQ(Cmd(kToolsBoxId, YPBoxV::kNotifyLinesSelected), Commands().back());
    b.GroupCommand();
    // Two lines leave and one group is appended: 3 - 2 + 1 = 2, with the group last and selected.
    // Ungrouping gives three again.
    ASSERT_EQ(2, b.GetShapeSet()->GetCount());
    const YShape* group = b.GetShapeSet()->GetAt(2);
    EXPECT_EQ(YShape::kGroup, group->type);
    EXPECT_EQ(1, group->selected);
    b.UngroupCommand();
    EXPECT_EQ(3, b.GetShapeSet()->GetCount());
    EXPECT_EQ(nullptr, b.GetWorkShape());
}

}  // namespace

namespace {

TEST_F(YPBoxVToolsTest, TheStatusTextGivesThePointerInShapeUnits)
{
    LogBoxV b;
    Make(b);
    b.SetMode(YPBoxV::kModeLineDraw, 0);
    Hover(b, 12, 7);
    YStr text;
    b.UpdateStatus(text);
    EXPECT_EQ("  (12.00,7.00)    : 100 x 80 ", std::string(text.CStr()));
    b.SetModified(true);
    // The same string is passed again and must be replaced, not extended. Only the first character
    // differs: an asterisk for a modified image in place of a blank.
    b.UpdateStatus(text);
    EXPECT_EQ("* (12.00,7.00)    : 100 x 80 ", std::string(text.CStr()));
    // Outside the line modes the canvas's own text.
    b.SetMode(YDBase::kModeView, 0);
    b.UpdateStatus(text);
    // The two leading characters are the same in both texts. The missing point shows that the
    // canvas's own text gives whole numbers, unlike the two decimals in the line modes.
    EXPECT_EQ('(', text.CStr()[2]);
    EXPECT_EQ(std::string::npos, std::string(text.CStr()).find('.'));
}

}  // namespace
