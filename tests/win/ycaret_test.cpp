// The caret over a real window: where it inverts (inner-area coordinates, the margins
// counted once), blinking by timer calls, and the owner's pixels coming back exactly when
// it hides or moves, also for a caret larger than its first background.
#include "win/ycaret.h"

#include <vector>

#include "gdi/ygdi_testing.h"
#include "win/ywin_testing.h"

namespace {

constexpr int32_t kW = 120;
constexpr int32_t kH = 90;

// Every column and every band of rows a colour of its own, so that a pixel put back from
// the wrong place shows.
COLORREF Stripe(int32_t x, int32_t y)
{
    return RGB((x * 2) & 0xFF, (y / 8) * 20, 255 - x);
}

class YCaretTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        owner_.SetMargins(3, 4, 5, 6);
        // Painted whole before the inner area is clipped; Paint leaves it as it is.
        owner_.onPaintFrame = [](YDC* dc, const YRect& client) { PaintStripes(dc->GetHDC(), client); };
        ASSERT_TRUE(CreateTopLevel(owner_, 700, 600, kW, kH));
        // Above the windows of tests running beside this one.
        SetWindowPos(owner_.GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        owner_.Show(SW_SHOWNOACTIVATE);
        owner_.Update();
        original_ = Capture();
        ASSERT_EQ(Stripe(10, 10), original_[10 * kW + 10]);
    }
    void TearDown() override
    {
        owner_.DestroyHandle();
        YWinTest::TearDown();
    }
    static void PaintStripes(HDC hdc, const YRect& r)
    {
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x)
                SetPixelV(hdc, x, y, Stripe(x, y));
    }
    // The owner's client pixels.
    std::vector<COLORREF> Capture()
    {
        YTestCanvas canvas(kW, kH, RGB(1, 2, 3));
        HDC screen = GetDC(owner_.GetHandle());
        BitBlt(canvas.Hdc(), 0, 0, kW, kH, screen, 0, 0, SRCCOPY);
        ReleaseDC(owner_.GetHandle(), screen);
        std::vector<COLORREF> out;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                out.push_back(canvas.Pixel(x, y));
        return out;
    }
    // The client pixels that differ from the original, as a bounding box and a count of the
    // pixels that are not the original's inverse.
    struct Change {
        YRect box{kW, kH, -1, -1};
        int32_t notInverted = 0;
        int32_t count = 0;
    };
    Change Compare()
    {
        const std::vector<COLORREF> now = Capture();
        Change c;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const COLORREF was = original_[y * kW + x];
                const COLORREF is = now[y * kW + x];
                if (was == is)
                    continue;
                ++c.count;
                c.notInverted += is != (~was & 0xFFFFFF);
                c.box.left = x < c.box.left ? x : c.box.left;
                c.box.top = y < c.box.top ? y : c.box.top;
                c.box.right = x > c.box.right ? x : c.box.right;
                c.box.bottom = y > c.box.bottom ? y : c.box.bottom;
            }
        return c;
    }

    YTestWin owner_{nullptr, "", kYwKindPopup};
    std::vector<COLORREF> original_;
};

TEST_F(YCaretTest, BlinksInTheInnerAreaAndHidingPutsThePixelsBack)
{
    YCaret caret;
    ASSERT_TRUE(caret.Create(&owner_, 7, -1));
    EXPECT_EQ(500u, caret.GetPeriod());
    EXPECT_FALSE(caret.IsVisible());  // its own window is never shown
    caret.SetPos(10, 7);
    caret.SetSize(2, 12);
    caret.Show(true);
    caret.Redraw();
    // Inner (10, 7) is client (13, 11): the margins once, not twice.
    Change on = Compare();
    EXPECT_EQ(YRect(13, 11, 14, 22), on.box);
    EXPECT_EQ(24, on.count);
    EXPECT_EQ(0, on.notInverted);

    caret.OnTimer(7);  // blink off
    EXPECT_EQ(0, Compare().count);
    caret.OnTimer(7);  // on again
    EXPECT_EQ(24, Compare().count);
    caret.Hide();
    EXPECT_EQ(0, Compare().count);
    EXPECT_EQ(0, caret.GetFlags() & (YCaret::kSaved | YCaret::kVisible | YCaret::kShown));

    // Shown without drawing: the first tick saves and inverts.
    caret.Show(false);
    EXPECT_EQ(0, Compare().count);
    caret.OnTimer(7);
    EXPECT_EQ(YRect(13, 11, 14, 22), Compare().box);
    caret.Hide();
    EXPECT_EQ(0, Compare().count);
}

TEST_F(YCaretTest, MovingOrResizingWhileOnRestoresTheOldPlace)
{
    YCaret caret;
    ASSERT_TRUE(caret.Create(&owner_, 3, 100));
    caret.SetPos(20, 20);
    caret.SetSize(3, 10);
    caret.Show(true);
    caret.Redraw();
    caret.SetPos(40, 30);
    Change moved = Compare();
    EXPECT_EQ(YRect(43, 34, 45, 43), moved.box);
    EXPECT_EQ(30, moved.count);
    EXPECT_EQ(0, moved.notInverted);
    caret.SetWidth(6);
    EXPECT_EQ(YRect(43, 34, 48, 43), Compare().box);
    caret.Hide();
    EXPECT_EQ(0, Compare().count);
}

TEST_F(YCaretTest, CaretLargerThanItsFirstBackgroundRestoresEveryPixel)
{
    YCaret caret;
    ASSERT_TRUE(caret.Create(&owner_, 4, 100));
    ASSERT_EQ(YCaret::kBackgroundSize, caret.GetBackground().Width());
    caret.SetPos(2, 1);
    caret.SetSize(70, 60);
    caret.Show(true);
    caret.Redraw();
    Change on = Compare();
    EXPECT_EQ(YRect(5, 5, 74, 64), on.box);
    EXPECT_EQ(70 * 60, on.count);
    caret.OnTimer(4);
    EXPECT_EQ(0, Compare().count);
    caret.OnTimer(4);
    caret.Hide();
    EXPECT_EQ(0, Compare().count);
}

}  // namespace
