#include "gdi/ytextstyle.h"

#include "base/ychar.h"
#include "gdi/ydc.h"
#include "gdi/ygdi_testing.h"

#include <climits>

namespace {

using TextStyle = YLiveObjectsTest;

TEST_F(TextStyle, PointSizesBecomeHeightsOfTheStoredMapMode)
{
    YTextStyle alone;
    EXPECT_EQ(alone.PointSizeToHeight(100.0), 100);
    EXPECT_EQ(alone.deviceHeight, 12);

    YTestCanvas canvas(4, 4);
    YBorrowedDC dc(canvas.Hdc());
    const struct {
        int32_t mode;
        int32_t height;  // of 10 points
    } cases[] = {{MM_TEXT, 13}, {MM_LOMETRIC, 35}, {MM_HIMETRIC, 353}};
    for (const auto& c : cases) {
        dc.StoreMapMode(c.mode);
        YTextStyle style(&dc);
        EXPECT_EQ(style.PointSizeToHeight(100.0), c.height) << c.mode;
        // A fresh style is 10 points on a metric DC and the default height otherwise.
        EXPECT_EQ(style.deviceHeight, c.mode == MM_TEXT ? 12 : c.height) << c.mode;
        style.SetPointSize(100.0);
        EXPECT_EQ(style.deviceHeight, c.height);
    }
    dc.StoreMapMode(MM_TEXT);
    YTextStyle style(&dc);
    EXPECT_EQ(style.PointSizeToHeight(1e300), INT_MAX);
}

// A point is as long on every DC as on the paper: on a DC mapped in 0.01 mm for a device of
// a stated resolution (the preview's picture of a page, the DC the comment is measured on),
// on one mapped at two units a pixel, and on a plain DC standing for a printer.
TEST_F(TextStyle, PointSizesGoThroughTheDCsRealMapping)
{
    YTestCanvas canvas(4, 4);
    YBorrowedDC dc(canvas.Hdc());
    const struct {
        int32_t mode;
        int32_t windowX, windowY, viewportX, viewportY;
        double resolution;  // 0: the DC's own (96 here)
        int32_t height;     // of 10 points: 2540 / 72 in 0.01 mm, 192 / 7.2 at 192 an inch
    } cases[] = {
        {MM_ANISOTROPIC, 2540, 2540, 600, 600, 600.0, 353},
        {MM_ISOTROPIC, 2540, 2540, 600, 600, 600.0, 353},
        {MM_ANISOTROPIC, 10500, -14850, 380, 537, 2540.0 * 537 / 14850, 353},  // the preview's page
        {MM_ANISOTROPIC, 2, 2, 1, 1, 0.0, 27},
        {MM_TEXT, 1, 1, 1, 1, 600.0, 83},
    };
    for (const auto& c : cases) {
        dc.SetMapMode(c.mode);
        dc.SetWindowExt(c.windowX, c.windowY);
        dc.SetViewportExt(c.viewportX, c.viewportY);
        dc.SetDeviceResolution(c.resolution);
        YTextStyle style(&dc);
        EXPECT_EQ(style.PointSizeToHeight(100.0), c.height) << c.mode << " " << c.windowX;
        // Twenty points are twice ten on every DC: "h200" draws twice as tall as "h100".
        EXPECT_NEAR(style.PointSizeToHeight(200.0), 2 * c.height, 1) << c.mode << " " << c.windowX;
    }
    dc.SetMapMode(MM_TEXT);
    dc.SetDeviceResolution(0.0);
}

TEST_F(TextStyle, ScaleAndReset)
{
    YTextStyle style;
    style.SetHeight(10);
    style.SetScale(3, 2);
    EXPECT_EQ(style.GetScaledHeight(), 15);
    style.SetScale(5, 0);
    EXPECT_EQ(style.Scale(10), 10);
    style.SetScale(INT_MAX, 1);
    EXPECT_EQ(style.Scale(4), INT_MAX);

    style.styleBits = kYwEmphasisFontItalic;
    style.faceName.PutCStr("Tahoma", false);
    style.faceKind = kYwFaceFixed;
    style.angle = 900;
    YTextStyle copy(style);
    EXPECT_TRUE(YwStrEqualsCStr(copy.faceName, "Tahoma"));
    EXPECT_EQ(copy.angle, 900);
    style.Reset();
    EXPECT_EQ(style.styleBits, 0u);
    EXPECT_EQ(style.faceName.Length(), 0);
    EXPECT_EQ(style.faceKind, kYwFaceSans);
    EXPECT_EQ(style.angle, 0);
    EXPECT_EQ(style.scaleNumerator, 1);
    EXPECT_EQ(style.scaleDenominator, 1);
    EXPECT_EQ(style.deviceHeight, 12);
    EXPECT_TRUE(YwStrEqualsCStr(copy.faceName, "Tahoma"));
}

TEST_F(TextStyle, TheExtentKeepsTheMeasureAndItsBounds)
{
    YTextStyle style;
    style.SetExtent(10, 50, 30, 2, 12, 4);
    EXPECT_EQ(style.extent.bounds, YRect(10, 38, 39, 53));
    EXPECT_EQ(style.extent.width, 30);
    EXPECT_EQ(style.extent.externalLeading, 2);
    EXPECT_EQ(style.extent.ascent, 12);
    EXPECT_EQ(style.extent.descent, 4);
}

TEST_F(TextStyle, EachTagGetsItsCharsetAndTheFaceOfItsTable)
{
    YTextStyle style;
    for (int tag = 32; tag <= 255; ++tag) {
        UINT expected = ANSI_CHARSET;
        if (YwCharsetCodeKind(static_cast<uint8_t>(tag)) != 0) {
            expected = DEFAULT_CHARSET;
        } else {
            switch (tag) {
            case 53: case 54: expected = SHIFTJIS_CHARSET; break;
            case 57: expected = HANGUL_CHARSET; break;
            case 59: expected = CHINESEBIG5_CHARSET; break;
            case 61: expected = GB2312_CHARSET; break;
            case 98: expected = SYMBOL_CHARSET; break;
            default: break;
            }
        }
        YLogFont lf;
        style.BuildLogFont(static_cast<uint8_t>(tag), lf);
        EXPECT_EQ(lf.Get().lfCharSet, expected) << tag;
        EXPECT_EQ(lf.Get().lfOutPrecision, OUT_TT_PRECIS);
    }

    YLogFont lf;
    style.BuildLogFont(53, lf);
    EXPECT_STREQ(lf.Get().lfFaceName, "MS Gothic");
    EXPECT_EQ(lf.Get().lfItalic, 0);
    style.faceKind = kYwFaceSerif;
    style.styleBits = kYwEmphasisFontItalic;
    style.BuildLogFont(53, lf);
    EXPECT_STREQ(lf.Get().lfFaceName, "MS Mincho");
    EXPECT_EQ(lf.Get().lfItalic, 1);
    style.BuildLogFont(254, lf);
    EXPECT_STREQ(lf.Get().lfFaceName, "Times New Roman");
    // A table given to the style wins over its face kind.
    style.faceTable = YwGetFontFaceTable(kYwFaceFixed);
    style.BuildLogFont(32, lf);
    EXPECT_STREQ(lf.Get().lfFaceName, "Courier New");
}

}  // namespace
