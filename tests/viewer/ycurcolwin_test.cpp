#include "viewer/ycurcolwin.h"

#include <gtest/gtest.h>

#include "widgets/ywidget_testing.h"

namespace {

// The strip drawn into a 200 x 24 canvas, the first slot hidden as the main window has it.
struct Strip {
    explicit Strip(const char* name)
    {
        YwInitColorScheme(0);
        strip.showFlags = YCurColWin::kShowSecond;
        strip.secondColour = RGB(0, 0, 255);
        strip.secondText.PutCStr(name, false);
        strip.DrawBody(draw.Dc(), draw.Rect());
    }
    // Pixels in columns a to b of row y that differ from the bare panel's (column 60 of
    // the same row, between the two slots).
    int32_t Marked(int32_t a, int32_t b) const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = a; x <= b; ++x)
                n += draw.Pixel(x, y) != draw.Pixel(60, y);
        return n;
    }
    YCurColWin strip;
    YTestDraw draw{200, 24};
};

}  // namespace

TEST(YCurColWinTest, TheSecondSwatchStandsAloneWithItsNameAfterIt)
{
    Strip s("White");
    // The swatch: left + 85 to left + 105, rows 3 to 19, outlined, filled.
    for (int32_t x : {85, 105})
        EXPECT_EQ(s.draw.Pixel(x, 10), 0x404040u) << x;
    for (int32_t y : {3, 19})
        EXPECT_EQ(s.draw.Pixel(95, y), 0x404040u) << y;
    EXPECT_EQ(s.draw.Pixel(95, 10), RGB(0, 0, 255));
    EXPECT_EQ(s.draw.Pixel(84, 10), s.draw.Pixel(60, 10));
    // The hidden first slot leaves the hatching alone; the name starts at left + 108.
    EXPECT_EQ(s.Marked(0, 84), 0);
    EXPECT_EQ(s.Marked(106, 107), 0);
    EXPECT_GT(s.Marked(108, 199), 0);
}

TEST(YCurColWinTest, AnEmptyNameDrawsTheSwatchAlone)
{
    Strip s("");
    EXPECT_EQ(s.draw.Pixel(95, 10), RGB(0, 0, 255));
    EXPECT_EQ(s.Marked(106, 199), 0);
}
