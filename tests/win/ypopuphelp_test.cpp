// The help popup: its tick sequence (ticks driven by calling the timer, the pointer stood in
// for through the cursor seam), placement, what it paints, and an owner that goes while
// the help is up.
#include "win/ypopuphelp.h"

#include "base/ysystem.h"
#include "gdi/ygdi_testing.h"
#include "win/ywin_testing.h"

namespace {

YPoint gPointer;

bool FakePointer(int32_t* x, int32_t* y)
{
    *x = gPointer.x;
    *y = gPointer.y;
    return true;
}

class YPopupHelpTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        previous_ = YwSetCursorScreenPosFn(FakePointer);
        ASSERT_TRUE(CreateTopLevel(owner_, 200, 150, 120, 80));
        gPointer = YPoint(250, 180);  // on the owner
        YwEnsurePopupHelp();
        popup_ = YwGetPopupHelp();
        ASSERT_NE(nullptr, popup_);
    }
    void TearDown() override
    {
        YwDestroyPopupHelp();
        owner_.DestroyHandle();
        YwSetCursorScreenPosFn(previous_);
        YWinTest::TearDown();
    }
    void Tick() { popup_->OnTimer(0); }
    bool Up() const { return popup_->IsVisible(); }
    // Leaves the popup waiting for a help (tick 1), as a widget finds it after a reset.
    void Arm()
    {
        YwShowPopupHelp(&owner_, 0, 0, YStr("x"), 0, false);
        YwResetPopupHelp();
        ASSERT_EQ(1, popup_->GetTick());
    }

    YTestWin owner_{nullptr, "", kYwKindTopLevel};
    YPopupHelp* popup_ = nullptr;
    YwCursorScreenPosFn previous_ = nullptr;
};

TEST_F(YPopupHelpTest, TrackedHelpAppearsAtTheFirstTickAndGoesAtTheTenth)
{
    Arm();
    YwTrackPopupHelp(&owner_, YStr("Open a chart"), kYwHelpBelowRight);
    EXPECT_TRUE(popup_->IsPending());
    EXPECT_FALSE(Up());

    Tick();
    EXPECT_TRUE(Up());
    EXPECT_EQ(2, popup_->GetTick());
    // Below and right of the pointer, and it does not follow the pointer afterwards.
    EXPECT_EQ(YPoint(252, 200), popup_->GetWindowPos());
    gPointer = YPoint(260, 190);
    for (int tick = 3; tick <= 10; ++tick) {
        Tick();
        EXPECT_TRUE(Up()) << tick;
        EXPECT_EQ(tick, popup_->GetTick());
    }
    EXPECT_EQ(YPoint(252, 200), popup_->GetWindowPos());
    Tick();  // the tenth since it was armed
    EXPECT_FALSE(Up());
    EXPECT_EQ(0, popup_->GetTick());
    EXPECT_EQ(nullptr, popup_->GetHelpOwner());

    // Idle: the next help only arms it; the one after shows.
    YwTrackPopupHelp(&owner_, YStr("Open a chart"), kYwHelpBelowRight);
    EXPECT_EQ(1, popup_->GetTick());
    EXPECT_FALSE(popup_->IsPending());
    YwTrackPopupHelp(&owner_, YStr("Open a chart"), kYwHelpBelowRight);
    EXPECT_TRUE(popup_->IsPending());
}

TEST_F(YPopupHelpTest, PointerLeavingTheOwnerResetsThePopup)
{
    Arm();
    YwShowPopupHelp(&owner_, 300, 100, YStr("Zoom"), kYwHelpBelowRight, false);
    Tick();
    ASSERT_TRUE(Up());
    EXPECT_EQ(YPoint(300, 100), popup_->GetWindowPos());  // at the anchor, not the pointer
    // The owner's rectangle includes its edges: 200..319 x 150..229.
    gPointer = YPoint(319, 229);
    Tick();
    EXPECT_TRUE(Up());
    gPointer = YPoint(320, 229);
    Tick();
    EXPECT_FALSE(Up());
    EXPECT_EQ(1, popup_->GetTick());
    EXPECT_EQ(nullptr, popup_->GetHelpOwner());
    EXPECT_EQ(0, popup_->GetText().CharCount());
}

TEST_F(YPopupHelpTest, ImmediateHelpIsPlacedByItsMode)
{
    const struct {
        int32_t mode;
        int32_t dx, dy;  // times the popup's width and height
    } cases[] = {{kYwHelpBelowRight, 0, 0}, {kYwHelpLeft, -1, 0}, {kYwHelpAbove, 0, -1}, {kYwHelpLeftAbove, -1, -1}};
    for (const auto& c : cases) {
        Arm();
        YwShowPopupHelp(&owner_, 100, 100, YStr("Page 1"), c.mode, true);
        ASSERT_TRUE(Up()) << c.mode;
        const YSize size = popup_->GetWindowSize();
        EXPECT_EQ(YPoint(100 + c.dx * size.x, 100 + c.dy * size.y), popup_->GetWindowPos()) << c.mode;
        EXPECT_FALSE(popup_->IsPending());
    }
    // Mode 3: the bottom-right corner touches the point.
    const YRect r = popup_->GetWindowRect();
    EXPECT_EQ(99, r.right);
    EXPECT_EQ(99, r.bottom);
}

TEST_F(YPopupHelpTest, SameHelpWhileUpIsPlacedAnewAtOnce)
{
    Arm();
    YwTrackPopupHelp(&owner_, YStr("Mesh"), kYwHelpBelowRight);
    Tick();
    Tick();
    ASSERT_EQ(3, popup_->GetTick());
    YwShowPopupHelp(&owner_, 40, 50, YStr("Mesh"), kYwHelpBelowRight, false);
    EXPECT_TRUE(Up());
    EXPECT_EQ(YPoint(40, 50), popup_->GetWindowPos());
    EXPECT_EQ(1, popup_->GetTick());

    // Another text while one is up changes nothing.
    Tick();
    YwShowPopupHelp(&owner_, 70, 80, YStr("Marks"), kYwHelpBelowRight, true);
    EXPECT_EQ(YPoint(40, 50), popup_->GetWindowPos());
    EXPECT_TRUE(YwStrEqualsCStr(popup_->GetText(), "Mesh"));
}

TEST_F(YPopupHelpTest, EmptyTextOrNoOwnerShowsNothing)
{
    Arm();
    YwShowPopupHelp(&owner_, 10, 10, YStr(""), 0, true);
    YwTrackPopupHelp(&owner_, YStr(), 0);
    YwShowPopupHelp(nullptr, 10, 10, YStr("Help"), 0, true);
    YwTrackPopupHelp(nullptr, YStr("Help"), 0);
    EXPECT_FALSE(Up());
    EXPECT_EQ(1, popup_->GetTick());
    EXPECT_EQ(nullptr, popup_->GetHelpOwner());
    // Reset and hide without an owner leave the waiting state alone.
    YwHidePopupHelp();
    YwResetPopupHelp();
    EXPECT_EQ(1, popup_->GetTick());
}

TEST_F(YPopupHelpTest, OwnerDeletedWhileTheHelpIsUpResetsItFirst)
{
    Arm();
    auto* button = new YTestWin(nullptr, "", kYwKindChild);
    ASSERT_TRUE(button->Create(&owner_, 5, YRect(10, 10, 60, 30)));
    YwShowPopupHelp(button, 300, 300, YStr("Print"), 0, true);
    ASSERT_TRUE(Up());
    ASSERT_EQ(button, popup_->GetHelpOwner());
    delete button;
    EXPECT_EQ(nullptr, popup_->GetHelpOwner());
    EXPECT_FALSE(Up());
    EXPECT_EQ(1, popup_->GetTick());
    Tick();  // reads no window
    EXPECT_FALSE(Up());
}

TEST_F(YPopupHelpTest, PaintsTheDotsPatternInABlackFrameWithTheText)
{
    Arm();
    YwShowPopupHelp(&owner_, 400, 300, YStr("WWWW"), 0, true);
    ASSERT_TRUE(Up());
    const YSize size = popup_->GetWindowSize();
    EXPECT_EQ(popup_->GetTextHeight() + 4, size.y);
    ASSERT_GT(size.x, 8 + 10);

    YTestCanvas canvas(size.x, size.y, RGB(255, 0, 0));
    HDC screen = GetDC(popup_->GetHandle());
    BitBlt(canvas.Hdc(), 0, 0, size.x, size.y, screen, 0, 0, SRCCOPY);
    ReleaseDC(popup_->GetHandle(), screen);

    // The sparse bits of the dots pattern take the background colour (yellow), the rest the
    // text colour (white); the text is black.
    int32_t yellow = 0, black = 0;
    YRect ink(size.x, size.y, -1, -1);
    for (int32_t y = 0; y < size.y; ++y)
        for (int32_t x = 0; x < size.x; ++x) {
            const COLORREF c = canvas.Pixel(x, y);
            const bool edge = x == 0 || y == 0 || x == size.x - 1 || y == size.y - 1;
            if (edge) {
                EXPECT_EQ(RGB(0, 0, 0), c) << x << "," << y;
                continue;
            }
            const bool dot = (y % 4 == 0 && x % 4 == 0) || (y % 4 == 2 && x % 4 == 2);
            if (c == RGB(255, 255, 255) || c == RGB(255, 255, 0)) {
                EXPECT_EQ(dot ? RGB(255, 255, 0) : RGB(255, 255, 255), c) << x << "," << y;
                yellow += dot;
            } else if (c == RGB(0, 0, 0)) {
                ++black;
                ink.left = x < ink.left ? x : ink.left;
                ink.top = y < ink.top ? y : ink.top;
                ink.right = x > ink.right ? x : ink.right;
                ink.bottom = y > ink.bottom ? y : ink.bottom;
            }
        }
    EXPECT_GT(yellow, 0);
    EXPECT_GT(black, 0);
    // The text starts at x = 4 and lies inside the frame.
    EXPECT_GE(ink.left, 4);
    EXPECT_LE(ink.left, 6);
    EXPECT_GE(ink.top, 1);
    EXPECT_LE(ink.bottom, size.y - 2);
}

}  // namespace
