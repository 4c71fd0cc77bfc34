// The start-up splash: its bar and texts as drawn, the one splash's life, and the queue it
// dispatches keeping a quit for the main loop.
#include "widgets/ysplash.h"

#include "base/ystrops.h"
#include "gdi/ygdisystem.h"
#include "widgets/ywidget_testing.h"
#include "win/ywinapp.h"

namespace {

class YSplashTest : public YWidgetTest {
protected:
    void TearDown() override
    {
        YwCloseSplash();
        YWidgetTest::TearDown();
    }
    // Pixels of the text colour in the rows from top to bottom.
    static int32_t TextPixels(const YTestDraw& d, int32_t top, int32_t bottom)
    {
        int32_t n = 0;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = 0; x < YSplash::kWidth; ++x)
                if (d.Pixel(x, y) == YSplash::kTextColor)
                    ++n;
        return n;
    }
    static int32_t ListedTimes(YWin0* window)
    {
        int32_t n = 0;
        for (YListNode* node = YwGetAppWindows().GetHead(); node; node = node->next)
            if (node->data == window)
                ++n;
        return n;
    }
};

TEST_F(YSplashTest, BarIsClampedAndFilledByPercent)
{
    const std::pair<int32_t, int32_t> cases[] = {{150, 100}, {-10, 0}, {37, 37}, {0, 0}, {100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        YSplash splash;
        splash.SetProgress(c.first);
        EXPECT_EQ(c.second, splash.GetProgress());
        YTestDraw d(YSplash::kWidth, YSplash::kHeight);
        splash.DrawSplash(d.Dc(), d.Rect());
        // The bar: 100 wide from x 150 (centred in the box 5..394), rows 199 to 203.
        for (int32_t y = 199; y <= 203; ++y) {
            int32_t done = 0;
            int32_t left = 0;
            for (int32_t x = 150; x < 250; ++x) {
                done += d.Pixel(x, y) == YSplash::kBarDone;
                left += d.Pixel(x, y) == YSplash::kBarLeft;
            }
            EXPECT_EQ(c.second, done);
            EXPECT_EQ(100 - c.second, left);
        }
        EXPECT_NE(YSplash::kBarLeft, d.Pixel(149, 201));
        EXPECT_NE(YSplash::kBarLeft, d.Pixel(250, 201));
        // The black outline.
        EXPECT_EQ(RGB(0, 0, 0), d.Pixel(0, 0));
        EXPECT_EQ(RGB(0, 0, 0), d.Pixel(YSplash::kWidth - 1, YSplash::kHeight - 1));
    }
}

TEST_F(YSplashTest, EmptyTextsLeaveByAndLoading)
{
    YSplash splash;
    YTestDraw d(YSplash::kWidth, YSplash::kHeight);
    splash.DrawSplash(d.Dc(), d.Rect());
    EXPECT_EQ(0, TextPixels(d, 30, 56));
    EXPECT_EQ(0, TextPixels(d, 60, 86));
    EXPECT_GT(TextPixels(d, 101, 126), 0);  // "By"
    EXPECT_EQ(0, TextPixels(d, 128, 153));
    EXPECT_GT(TextPixels(d, 173, 198), 0);  // "  Loading..."
}

TEST_F(YSplashTest, OneSplashFromShowToClose)
{
    const RECT area = {0, 0, 1000, 800};
    YTestWorkArea work(&area);
    // Without a splash both do nothing.
    YwSetSplashProgress(50);
    YwCloseSplash();
    EXPECT_EQ(nullptr, YwGetSplash());

    ASSERT_TRUE(YwShowSplash(YStr("Tavlin"), YStr("Tavlin Viewer"), YStr("1.0"), YStr("Someone")));
    YSplash* splash = YwGetSplash();
    ASSERT_NE(nullptr, splash);
    EXPECT_TRUE(splash->IsVisible());
    EXPECT_EQ(1, ListedTimes(splash));
    const YRect r = splash->GetWindowRect();
    EXPECT_EQ(YRect(300, 285, 699, 514), r);
    YStr caption;
    splash->GetTitle(caption);
    EXPECT_EQ(0, YwStrCompare(caption, YStr("Tavlin"), false));

    YwSetSplashProgress(150);
    EXPECT_EQ(100, splash->GetProgress());
    YwSetSplashProgress(40);

    // Shown again: the same window with the new texts, the bar where it was.
    ASSERT_TRUE(YwShowSplash(YStr("Again"), YStr("A"), YStr("B"), YStr("C")));
    EXPECT_EQ(splash, YwGetSplash());
    EXPECT_EQ(1, ListedTimes(splash));
    EXPECT_EQ(40, splash->GetProgress());
    EXPECT_EQ(0, YwStrCompare(splash->GetText(3), YStr("C"), false));

    YwCloseSplash();
    EXPECT_EQ(nullptr, YwGetSplash());
    EXPECT_EQ(0, ListedTimes(splash));
}

// The splash on the screen is the splash as drawn: once shown it has painted its panel, texts
// and bar, and stays so while a box of the start (a refused data file) stands over it, not a
// black rectangle around the box.
TEST_F(YSplashTest, ShownSplashIsPaintedOnTheScreen)
{
    ASSERT_TRUE(YwShowSplash(YStr("Tavlin"), YStr("Tavlin Viewer"), YStr("1.0"), YStr("Someone")));
    YSplash* splash = YwGetSplash();
    ASSERT_NE(nullptr, splash);
    YTestDraw drawn(YSplash::kWidth, YSplash::kHeight);
    splash->DrawSplash(drawn.Dc(), drawn.Rect());
    // The window's own pixels, whatever another test's window covers on the screen, once any
    // paint still due has been done.
    HWND hwnd = splash->GetHandle();
    UpdateWindow(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    ASSERT_EQ(YSplash::kWidth, client.right);
    ASSERT_EQ(YSplash::kHeight, client.bottom);
    HDC window = GetDC(hwnd);
    int32_t differing = 0;
    for (int32_t y = 0; y < YSplash::kHeight; y += 3)
        for (int32_t x = 0; x < YSplash::kWidth; x += 3)
            differing += GetPixel(window, x, y) != drawn.Pixel(x, y) ? 1 : 0;
    ReleaseDC(hwnd, window);
    EXPECT_EQ(0, differing) << "of " << (YSplash::kWidth + 2) / 3 * ((YSplash::kHeight + 2) / 3) << " pixels read";
}

// A quit posted while the splash stands (a start the data file refused) is the main loop's:
// neither the splash's progress nor its close, which looks for a close queued for it, may
// take it.
TEST_F(YSplashTest, ProgressAndCloseKeepAQuitForTheMainLoop)
{
    const struct {
        const char* what;
        void (*step)();
    } cases[] = {
        {"progress", [] { YwSetSplashProgress(20); }},
        {"close", [] { YwCloseSplash(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(YwShowSplash(YStr(""), YStr(""), YStr(""), YStr("")));
        PostQuitMessage(7);
        c.step();
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(7u, msg.wParam);
        YwCloseSplash();
    }
}

}  // namespace
