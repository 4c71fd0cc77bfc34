// The corner grip drags its target's corner with the pointer (read from the cursor
// position) and stops with the button; the plain box paints in its colour.
#include "widgets/yresizebox.h"

#include "widgets/ywidget_testing.h"

namespace {

// Drives a resize box through real presses and cursor moves and checks the rectangle its target
// ends up with, then the pixels the box paints. Both widgets are children of the same owner, and
// each drag starts with the cursor at 600,600. A drag test picks the grip with SetTarget, presses,
// and moves through PointerTo, so the expected edges are the starting ones plus the cursor's
// distance from 600,600. Rectangles include their last pixel: 100 to 199 is 100 wide.
class YResizeBoxTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YWidgetTest::SetUp();
        ASSERT_TRUE(target.Create(&owner, 50, YRect(100, 50, 199, 149)));
        ASSERT_TRUE(box.Create(&owner, 51, YRect(10, 150, 25, 165)));
        SetCursorPos(600, 600);
        Pump();
    }
    // Moves the pointer and tells the box, as the system does after a move.
    void PointerTo(int32_t x, int32_t y)
    {
        SetCursorPos(x, y);
        // The point in the message stays at 3,3 whatever x and y are, so only the cursor position
        // can move the target.
        Move(box, 3, 3);
    }
    YWidget target;
    YResizeBox box;
};

TEST_F(YResizeBoxTest, TargetFollowsTheBottomRightCornerUntilRelease)
{
    box.SetTarget(&target, YResizeBox::kGripBottomRight);
    Press(box, 3, 3);
    PointerTo(620, 630);
    // The cursor went 20 right and 30 down: 199 + 20 = 219, 149 + 30 = 179.
    EXPECT_EQ(YRect(100, 50, 219, 179), target.GetRectInParent());
    PointerTo(590, 610);
    // Offsets count from the press, not from the last move: 590 - 600 = -10 gives 189, 610 - 600 =
    // 10 gives 159.
    EXPECT_EQ(YRect(100, 50, 189, 159), target.GetRectInParent());
    Release(box, 3, 3);
    EXPECT_FALSE(box.HoldsCapture());
    PointerTo(650, 650);
    EXPECT_EQ(YRect(100, 50, 189, 159), target.GetRectInParent());
}

TEST_F(YResizeBoxTest, BottomLeftGripMovesTheLeftEdgeAndCaptureLossEndsTheDrag)
{
    box.SetTarget(&target, YResizeBox::kGripBottomLeft);
    Press(box, 3, 3);
    PointerTo(580, 610);
    EXPECT_EQ(YRect(80, 50, 199, 159), target.GetRectInParent());
    // The owner takes the capture with no button release, so the next move must leave the target
    // alone.
    owner.SetCapture();
    Pump();
    PointerTo(560, 620);
    EXPECT_EQ(YRect(80, 50, 199, 159), target.GetRectInParent());
    owner.ReleaseCapture();
}

TEST_F(YResizeBoxTest, DragPastTheOppositeEdgesLeavesOnePixel)
{
    const struct {
        uint16_t corner;
        YRect expected;
    } cases[] = {
        {YResizeBox::kGripBottomRight, YRect(100, 50, 100, 50)},
        {YResizeBox::kGripBottomLeft, YRect(199, 50, 199, 50)},
    };
    for (const auto& c : cases) {
        // The previous case left the target one pixel large, so size and cursor are both reset
        // before the press.
        target.SetRect(100, 50, 199, 149, true);
        SetCursorPos(600, 600);
        box.SetTarget(&target, c.corner);
        Press(box, 3, 3);
        // Unclamped, the 300-pixel moves would put the right edge at -101 or the left at 400, and
        // the bottom at -151.
        PointerTo(c.corner == YResizeBox::kGripBottomRight ? 300 : 900, 300);
        EXPECT_EQ(c.expected, target.GetRectInParent()) << c.corner;
        Release(box, 3, 3);
    }
}

TEST_F(YResizeBoxTest, WithoutTargetTheBoxOnlyPaintsItsColour)
{
    box.SetTarget(nullptr, YResizeBox::kGripBottomRight);
    // A null target overrides the grip passed with it.
    EXPECT_EQ(YResizeBox::kCornerInert, box.GetCorner());
    Press(box, 3, 3);
    EXPECT_FALSE(box.HoldsCapture());
    PointerTo(650, 650);
    Release(box, 3, 3);
    EXPECT_EQ(YRect(100, 50, 199, 149), target.GetRectInParent());
    EXPECT_EQ(YwGetSchemeColor(21), box.GetColour());

    box.SetValue(static_cast<int32_t>(RGB(10, 200, 30)), 0);
    YTestDraw d(16, 16);
    box.Paint(d.Dc(), d.Rect(), d.Rect());
    EXPECT_EQ(16 * 16, d.canvas.Count(RGB(10, 200, 30)));

    box.SetCorner(YResizeBox::kCornerFramed | 2);
    YTestDraw f(16, 16);
    box.Paint(f.Dc(), f.Rect(), f.Rect());
    // Samples at 5 keep clear of the corners, where light and dark edges meet.
    EXPECT_EQ(RGB(255, 255, 255), f.Pixel(0, 5));
    EXPECT_EQ(RGB(255, 255, 255), f.Pixel(5, 0));
    EXPECT_EQ(COLORREF(0x808080), f.Pixel(15, 5));
    EXPECT_EQ(COLORREF(0x808080), f.Pixel(5, 15));
    EXPECT_EQ(RGB(10, 200, 30), f.Pixel(5, 5));
}

TEST_F(YResizeBoxTest, GripLinesSitInTheirCorner)
{
    for (uint16_t corner : {YResizeBox::kGripBottomRight, YResizeBox::kGripBottomLeft}) {
        box.SetTarget(&target, corner);
        YTestDraw d(16, 16);
        box.Paint(d.Dc(), d.Rect(), d.Rect());
        const YRect dark = d.canvas.Bounds(0x404040);
        ASSERT_LE(dark.left, dark.right) << corner;
        EXPECT_EQ(15, dark.bottom) << corner;
        EXPECT_GE(dark.top, 4) << corner;
        if (corner == YResizeBox::kGripBottomRight) {
            EXPECT_GE(dark.left, 4);
            EXPECT_EQ(15, dark.right);
        } else {
            EXPECT_EQ(0, dark.left);
            // Mirror of the other grip's limit: 15 - 4 = 11.
            EXPECT_LE(dark.right, 11);
        }
        EXPECT_GT(d.canvas.Count(RGB(255, 255, 255)), 0) << corner;
    }
}

}  // namespace
