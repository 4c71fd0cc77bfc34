// The group frame: its line broken by the caption, arrow keys that move through its
// controls, and the reports of its controls passed on.
#include "widgets/ystaticframe.h"

#include "widgets/ybutton.h"
#include "widgets/ywidget_testing.h"

namespace {

using YStaticFrameTest = YWidgetTest;

TEST_F(YStaticFrameTest, FrameLineBreaksForTheCaption)
{
    YStaticFrame f;
    // The edges of a YRect are inclusive: 10 to 129 by 10 to 69 gives 120 by 60 pixels, the size
    // of both canvases below.
    ASSERT_TRUE(f.Create(&owner, 40, YRect(10, 10, 129, 69)));
    const COLORREF grey = 0x808080;
    {
        YTestDraw d(120, 60);
        f.Paint(d.Dc(), d.Rect(), d.Rect());
        // Even without a caption the top line sits on row 7, so the sides run from 7 to 59, which
        // is 53 pixels.
        EXPECT_EQ(std::vector<COLORREF>(120, grey), d.Row(7, 0, 119));
        EXPECT_EQ(std::vector<COLORREF>(120, grey), d.Row(59, 0, 119));
        EXPECT_EQ(std::vector<COLORREF>(53, grey), d.Column(0, 7, 59));
        EXPECT_EQ(std::vector<COLORREF>(53, grey), d.Column(119, 7, 59));
        EXPECT_NE(grey, d.Pixel(0, 6));
    }
    f.SetCaption("Print");
    YTestDraw d(120, 60);
    f.Paint(d.Dc(), d.Rect(), d.Rect());
    EXPECT_EQ(std::vector<COLORREF>(7, grey), d.Row(7, 0, 6));
    EXPECT_EQ(grey, d.Pixel(119, 7));
    // The caption in the text colour on the panel fill, where the line is broken.
    const YRect text = d.canvas.Bounds(YwGetSchemeColor(50));
    ASSERT_LE(text.left, text.right);
    EXPECT_GE(text.left, 7);
    EXPECT_LE(text.top, 7);
    EXPECT_GE(text.bottom, 7);
    // The gap starts at x = 7 and reaches at least 7 pixels past the last text pixel.
    for (int32_t x = 7; x <= text.right + 7; ++x)
        EXPECT_NE(grey, d.Pixel(x, 7)) << x;
}

TEST_F(YStaticFrameTest, PassesReportsOnAndArrowsMoveTheFocus)
{
    YStaticFrame f;
    ASSERT_TRUE(f.Create(&owner, 40, YRect(10, 10, 209, 109)));
    YButton a, b;
    a.SetCaption("A");
    b.SetCaption("B");
    ASSERT_TRUE(a.CreateInRect(&f, 41, YRect(10, 20, 60, 40)));
    ASSERT_TRUE(b.CreateInRect(&f, 42, YRect(10, 50, 60, 70)));
    Click(b, 5, 5);
    // The buttons are children of the frame, yet the owner records their reports under the
    // button's own id, 42.
    EXPECT_SEQUENCE(Commands(), {Cmd(42, 11), Cmd(42, 1)});

    f.AddTabStop(&a);
    f.AddTabStop(&b);
    f.SetKeyFlags(f.GetKeyFlags() | YWin3::kKeyTabOrder);
    f.SetTabOrder("41,42");
    a.SetFocus();
    Pump();
    // The keys below go to the frame, not to the focused button, so its index is first matched to
    // a.
    f.SyncTabOrderIndex(&a);
    KeyDown(f, VK_DOWN);
    EXPECT_EQ(b.GetHandle(), GetFocus());
    KeyDown(f, VK_UP);
    EXPECT_EQ(a.GetHandle(), GetFocus());
    KeyDown(f, VK_RIGHT);
    EXPECT_EQ(b.GetHandle(), GetFocus());
    // Locals are destroyed in reverse order, b and a before f, so both are taken out while they
    // still exist.
    f.RemoveTabStop(&a);
    f.RemoveTabStop(&b);
}

}  // namespace
