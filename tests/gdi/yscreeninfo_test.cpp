/*
 * Checks that YScreenInfo takes its work area from a replaceable source and uses the full screen
 * rectangle when that source gives none.
 */
#include "gdi/yscreeninfo.h"

#include "gdi/ygdi_testing.h"

namespace {

TEST(ScreenInfo, TheWorkAreaComesThroughItsSeamAndFallsBackToTheScreen)
{
    const YRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    {
        const RECT area{100, 40, 900, 700};
        YTestWorkArea fake(&area);
        YScreenInfo info;
        EXPECT_EQ(info.screen, screen);
        EXPECT_EQ(info.workArea, YRect(100, 40, 900, 700));
    }
    {
        // With no area to give, the fake makes the work area equal the screen.
        YTestWorkArea failing(nullptr);
        YScreenInfo info;
        EXPECT_EQ(info.workArea, screen);
    }
    // Both fakes have left scope, so the system's own work area must show again.
    RECT system{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &system, 0));
    YScreenInfo info;
    EXPECT_EQ(info.workArea, YRect(system.left, system.top, system.right, system.bottom));
}

}  // namespace
