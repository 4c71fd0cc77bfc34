// YCurColWin: the strip in the palette pane that shows up to two colour swatches, each with
// its name. The main window hides the first and shows the chart's cloth colour in the second.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ystr.h"
#include "widgets/ywidget.h"

class YCurColWin : public YWidget {
public:
    // Show flags.
    enum : uint16_t { kShowFirst = 0x1, kShowSecond = 0x2 };
    // The second swatch sits this far right of the first, whether the first shows or not.
    static constexpr int32_t kSecondOffset = 82;
    static constexpr int32_t kSwatchWidth = 20;
    static constexpr COLORREF kOutline = 0x404040;

    YCurColWin();
    ~YCurColWin() override;

    // Stores the second swatch's colour and name and redraws.
    void SetSecondColor(COLORREF colour, const YStr& text);
    // Draws the strip into a rectangle (inclusive) of dc.
    void DrawBody(YDC* dc, const YRect& rect);

    void Redraw() override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;

    COLORREF firstColour = 0;
    YStr firstText;
    COLORREF secondColour = 0xFFFFFF;
    YStr secondText;
    uint16_t showFlags = kShowFirst | kShowSecond;
};
