// The spin button: which half a press hits, the repeat timer driven by hand, keys, and
// the faces of its halves.
#include "widgets/yspinbutton.h"

#include <memory>

#include "widgets/ywidget_testing.h"

namespace {

class YSpinButtonTest : public YWidgetTest {
protected:
    // 13 x 22 stacked halves: rows 0-10 upper, 11-21 lower.
    void Make(YSpinButton& s, uint16_t orientation = YSpinButton::kStacked, int32_t w = 13, int32_t h = 22)
    {
        s.SetOrientation(orientation);
        ASSERT_TRUE(s.CreateInRect(&owner, 201, YRect(20, 20, 20 + w - 1, 20 + h - 1)));
        Pump();
    }
};

TEST_F(YSpinButtonTest, HeldHalfRepeatsItsCodeOnEveryTickAndOnRelease)
{
    YSpinButton s;
    Make(s);
    Press(s, 5, 15);
    EXPECT_EQ(YSpinButton::kPartLower, s.GetPartCode());
    EXPECT_TRUE(s.IsRepeating());
    Tick(s, YSpinButton::kRepeatTimer);  // the first tick re-arms the timer and repeats
    EXPECT_TRUE(s.IsRepeating());
    Tick(s, YSpinButton::kRepeatTimer);
    Tick(s, 7);  // another timer's tick is not a repeat
    Move(s, 40, 15);
    Tick(s, YSpinButton::kRepeatTimer);  // off the button: no repeat
    Move(s, 5, 16);
    Release(s, 5, 16);
    EXPECT_FALSE(s.IsRepeating());
    EXPECT_SEQUENCE(Commands(), {Cmd(201, 11), Cmd(201, 116), Cmd(201, 116), Cmd(201, 116)});

    ClearCommands();
    Press(s, 5, 3);
    Move(s, 5, 60);
    Release(s, 5, 60);
    EXPECT_SEQUENCE(Commands(), {Cmd(201, 11)});
    EXPECT_EQ(YSpinButton::kPartUpper, s.GetPartCode());
}

TEST_F(YSpinButtonTest, ArrowKeysPressTheMatchingHalf)
{
    YSpinButton v;
    Make(v);
    KeyDown(v, VK_DOWN);
    KeyDown(v, VK_UP);  // one key at a time
    KeyUp(v, VK_UP);
    KeyUp(v, VK_DOWN);
    KeyDown(v, VK_UP);
    KeyUp(v, VK_UP);
    KeyDown(v, VK_LEFT);  // not a key of a stacked pair
    KeyUp(v, VK_LEFT);
    EXPECT_SEQUENCE(Commands(), {Cmd(201, 116), Cmd(201, 115)});

    ClearCommands();
    YSpinButton h;
    h.SetOrientation(0);
    ASSERT_TRUE(h.CreateInRect(&owner, 202, YRect(60, 20, 81, 32)));
    KeyDown(h, VK_RIGHT);
    KeyUp(h, VK_RIGHT);
    KeyDown(h, VK_LEFT);
    KeyUp(h, VK_LEFT);
    Click(h, 18, 5);
    EXPECT_SEQUENCE(Commands(), {Cmd(202, 118), Cmd(202, 117), Cmd(202, 11), Cmd(202, 118)});
}

TEST_F(YSpinButtonTest, HalvesShowPlusMinusAndThePressedOne)
{
    YSpinButton s;
    Make(s);
    auto draw = [&](const YPoint* p) {
        auto d = std::make_unique<YTestDraw>(13, 22);
        s.Draw(d->Dc(), d->Rect(), p);
        return d;
    };
    const COLORREF black = RGB(0, 0, 0), light = YwGetSchemeColor(55), dark = YwGetSchemeColor(53);
    {
        auto d = draw(nullptr);
        // Upper half rows 0-10: plus; lower half rows 11-21: minus.
        const YRect plus = d->canvas.Bounds(black);
        EXPECT_EQ(YRect(3, 3, 9, 16), plus);  // from the plus's top to the minus's bottom
        EXPECT_EQ(black, d->Pixel(5, 4));     // the plus's upright
        EXPECT_NE(black, d->Pixel(5, 14));    // the minus has none
        EXPECT_EQ(black, d->Pixel(3, 15));
        EXPECT_EQ(black, d->Pixel(3, 16));
        EXPECT_EQ(YwGetSchemeColor(52), d->Pixel(0, 5));
        EXPECT_EQ(light, d->Pixel(1, 5));
        EXPECT_EQ(dark, d->Pixel(11, 5));
    }
    s.Text().SetPressed(true);
    const YPoint lower(4, 15);
    {
        auto d = draw(&lower);
        EXPECT_EQ(YSpinButton::kPartLower, s.GetPartCode());
        EXPECT_EQ(light, d->Pixel(1, 5));   // the upper half stays raised
        EXPECT_EQ(dark, d->Pixel(1, 16));   // the lower one is sunk
        EXPECT_EQ(light, d->Pixel(11, 16));
        EXPECT_EQ(black, d->Pixel(4, 16));  // the minus one pixel further in
        EXPECT_NE(black, d->Pixel(3, 16));
    }
    s.Text().SetPressed(false);
    s.SetOrientation(YSpinButton::kStacked | YSpinButton::kArrows);
    {
        auto d = draw(nullptr);
        const YRect up = d->canvas.Bounds(black);
        EXPECT_LE(up.GetHeight(), 17);
        // The upper arrow's tip row holds fewer pixels than its base row.
        int32_t top = 0, bottom = 0;
        for (int32_t x = 0; x < 13; ++x) {
            top += d->Pixel(x, up.top) == black;
            bottom += d->Pixel(x, 7) == black;
        }
        EXPECT_LT(top, bottom);
    }
    EnableWindow(s.GetHandle(), FALSE);
    EXPECT_EQ(0, draw(nullptr)->canvas.Count(black));
}

}  // namespace
