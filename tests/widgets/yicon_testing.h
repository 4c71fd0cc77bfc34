// The icon strip of the widget tests (made by make_icon_strip.sh, a bitmap resource of the
// test program): 24 x 12 pixels, cells of 6 x 6 with a margin of 1, two icons side by side
// and two rows. In each icon the left half of its 4 x 4 drawn area is opaque and the right
// half transparent; the margins of image cells are magenta and opaque in the masks, so a
// cell taken one pixel off shows magenta.
#pragma once

#include <windows.h>

#include <map>

constexpr const char* kYwTestStrip = "YW_TEST_STRIP";
constexpr int32_t kYwTestStripCell = 6;
constexpr int32_t kYwTestStripMargin = 1;

namespace ytest {

constexpr COLORREF kStripRed = RGB(255, 0, 0);        // icon 1, row 1
constexpr COLORREF kStripGreen = RGB(0, 255, 0);      // icon 1, row 2
constexpr COLORREF kStripBlue = RGB(0, 0, 255);       // icon 2, row 1
constexpr COLORREF kStripOlive = RGB(192, 192, 0);    // icon 2, row 2
constexpr COLORREF kStripMagenta = RGB(255, 0, 255);  // margins of image cells

inline const std::map<COLORREF, char>& StripLegend()
{
    static const std::map<COLORREF, char> legend = {
        {kStripRed, 'r'}, {kStripGreen, 'g'}, {kStripBlue, 'b'}, {kStripOlive, 'o'}, {kStripMagenta, 'm'},
        {RGB(128, 128, 128), '-'}, {RGB(255, 255, 255), '.'}, {RGB(0, 0, 0), '#'},
    };
    return legend;
}

}  // namespace ytest
