#include "viewer/ymywin.h"

#include <gtest/gtest.h>

#include "viewer/yviewer_testing.h"

TEST(YMyWinStart, ABareStartShowsNoChartAndEndsWithZero)
{
    YTestViewer viewer;
    ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
    viewer.SetArgs(L"-L:eng");
    ASSERT_TRUE(viewer.Start());
    EXPECT_EQ(viewer.State("title"), "Tavlin Viewer");
    EXPECT_EQ(viewer.State("count"), " Total 0 Color / 0 Count");
    EXPECT_EQ(viewer.State("colour"), "0xFFFFFF White");
    EXPECT_EQ(viewer.State("menu 601"), "disabled");
    EXPECT_EQ(viewer.State("menu 107"), "disabled");
    EXPECT_EQ(viewer.State("menu 109"), "disabled");
    EXPECT_EQ(viewer.State("menu 803"), "enabled chosen");
    EXPECT_EQ(viewer.State("button 803"), "enabled down");
    std::printf("%s", viewer.StateDump().c_str());
    EXPECT_EQ(viewer.Finish(), 0);
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}
