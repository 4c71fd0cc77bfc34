// The tab window as the viewer sets it up: labelled tabs over one shared page or a page
// per tab, switched by clicks, arrow keys and code, each change reported once.
#include "widgets/ytabwin.h"

#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr uint32_t kTabsId = 10;

class YTabWinTest : public YWidgetTest {
protected:
    // Made, labelled, tab 1 selected and painted, the owner's record cleared.
    void Make(int32_t count, bool pageOffset, bool onePagePerTab)
    {
        tabs.SetTabCount(count, pageOffset, onePagePerTab);
        ASSERT_TRUE(tabs.Create(&owner, kTabsId, YRect(0, 0, 299, 199)));
        tabs.SetTabLabel(1, "Chart");
        tabs.SetTabLabel(2, "Comment");
        tabs.SelectTab(1, false);
        PaintStrip();
        ClearCommands();
    }
    // Paints as the window does, which lays the tabs out.
    void PaintStrip()
    {
        tabs.Paint(draw.Dc(), draw.Rect(), draw.Rect());
    }
    YPoint Centre(int32_t n) const
    {
        const YRect r = tabs.GetTabRect(n);
        return YPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void ClickTab(int32_t n)
    {
        const YPoint p = Centre(n);
        Click(tabs, p.x, p.y);
        PaintStrip();
    }

    YTestDraw draw{300, 200};
    YTabWin tabs;
};

TEST_F(YTabWinTest, CountLabelsAndPagesOutsideTheTabsAreRefused)
{
    tabs.SetTabCount(0, true, true);
    EXPECT_EQ(1, tabs.GetTabCount());
    ASSERT_TRUE(tabs.Create(&owner, kTabsId, YRect(0, 0, 299, 199)));
    EXPECT_NE(nullptr, tabs.GetPanel(1));
    for (int32_t n : {0, 2, -1}) {
        EXPECT_FALSE(tabs.SetTabLabel(n, "x")) << n;
        EXPECT_EQ(nullptr, tabs.GetPanel(n)) << n;
    }
    // Not a tab: nothing becomes current, nothing is reported.
    tabs.SelectTab(2, true);
    tabs.SelectTab(0, true);
    EXPECT_EQ(0, tabs.GetCurrentTab());
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(YwGetTabStripHeight(), tabs.GetTabHeight());
    tabs.SetTabHeight(0);
    EXPECT_EQ(20, tabs.GetTabHeight());
}

TEST_F(YTabWinTest, TabsAreLaidOutFromTheIndentAsWideAsTheirLabels)
{
    tabs.SetTabIndent(7);
    Make(2, true, false);
    YTextStyle style(draw.Dc());
    style.SetHeight(12);
    YStr chart("Chart");
    YwMeasureRichText(*draw.Dc(), YStrRange(chart), style);
    const YRect first = tabs.GetTabRect(1);
    EXPECT_EQ(9, first.left);
    EXPECT_EQ(style.extent.width + 19, first.right - first.left + 1);
    EXPECT_EQ(first.right + 1, tabs.GetTabRect(2).left);
    // Left of the first tab the strip is the hatched panel.
    YTestDraw panel(300, 200);
    YwDrawHatchedPanelXY(panel.Dc(), 0, 0, 299, 199, 0, 0);
    EXPECT_EQ(panel.Row(5, 0, 5), draw.Row(5, 0, 5));
    // The page starts 6 below the strip with a 2-pixel border.
    EXPECT_EQ(YRect(2, 26, 297, 197), tabs.GetPanel(1)->GetRectInParent());
}

TEST_F(YTabWinTest, ClicksAndKeysOnASharedPage)
{
    Make(2, true, false);
    YPanel* page = tabs.GetPanel(1);
    ASSERT_EQ(page, tabs.GetPanel(2));
    ClickTab(2);
    EXPECT_EQ(2, tabs.GetCurrentTab());
    EXPECT_SEQUENCE(Commands(), {Cmd(kTabsId, 3)});
    EXPECT_TRUE(page->IsVisible());
    // The current tab overlaps its neighbours: a click anywhere in it changes nothing,
    // nor does selecting it by code.
    const YRect c = tabs.GetCurrentTabRect();
    Click(tabs, c.left, c.top + 3);
    tabs.SelectTab(2, true);
    EXPECT_EQ(2, tabs.GetCurrentTab());
    EXPECT_SEQUENCE(Commands(), {Cmd(kTabsId, 3)});
    ClearCommands();
    // Right on the last tab wraps to the first, Left on the first to the last.
    KeyDown(tabs, VK_RIGHT);
    EXPECT_EQ(1, tabs.GetCurrentTab());
    KeyDown(tabs, VK_LEFT);
    EXPECT_EQ(2, tabs.GetCurrentTab());
    EXPECT_SEQUENCE(Commands(), {Cmd(kTabsId, 3), Cmd(kTabsId, 3)});
}

TEST_F(YTabWinTest, APagePerTabShowsOnlyTheCurrentPage)
{
    Make(3, true, true);
    YPanel* one = tabs.GetPanel(1);
    YPanel* two = tabs.GetPanel(2);
    ASSERT_NE(one, two);
    EXPECT_TRUE(one->IsVisible());
    EXPECT_FALSE(two->IsVisible());
    ClickTab(2);
    EXPECT_FALSE(one->IsVisible());
    EXPECT_TRUE(two->IsVisible());
    EXPECT_FALSE(tabs.GetPanel(3)->IsVisible());
    EXPECT_SEQUENCE(Commands(), {Cmd(kTabsId, 3)});
}

TEST_F(YTabWinTest, WithoutThePageOffsetNoStripIsDrawnAndClicksSelectNothing)
{
    Make(2, false, false);
    YTestDraw panel(300, 200);
    YwDrawHatchedPanelXY(panel.Dc(), 0, 0, 299, 199, 0, 0);
    EXPECT_EQ(panel.Row(10, 0, 299), draw.Row(10, 0, 299));
    EXPECT_EQ(YRect(0, 0, 299, 199), tabs.GetPanel(1)->GetRectInParent());
    for (int32_t x : {5, 30, 60, 90})
        Click(tabs, x, 10);
    EXPECT_EQ(1, tabs.GetCurrentTab());
    EXPECT_TRUE(Commands().empty());
}

TEST(YwDrawTabOutlineTest, DarkOuterAndLightInnerStrokes)
{
    const COLORREF B = RGB(0, 0, 255), D = 0x404040, L = RGB(255, 255, 255);
    YTestDraw d(20, 12, B);
    YPen light(L, 1);
    YPen dark(D, 1);
    YwDrawTabOutline(d.Dc(), 2, 1, 12, 8, light, dark);
    EXPECT_EQ(std::vector<COLORREF>({B, D, D, D, D, D, D, D, D, D, B}), d.Row(1, 2, 12));
    EXPECT_EQ(std::vector<COLORREF>({D, B, L, L, L, L, L, L, L, B, D}), d.Row(2, 2, 12));
    // Both sides run to b + 1, the light inner side to b.
    EXPECT_EQ(std::vector<COLORREF>({B, B, D, D, D, D, D, D, D, D, B}), d.Column(2, 0, 10));
    EXPECT_EQ(std::vector<COLORREF>({B, D, B, L, L, L, L, L, L, B}), d.Column(3, 0, 9));
}

}  // namespace
