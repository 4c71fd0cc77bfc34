// The main window's operations on the open chart's state that its creation needs: zoom,
// title, count line, cloth colour name, ruler mode, a new chart's information and the
// refresh after a chart change.
#include "base/yuilang.h"
#include "viewer/ymywin.h"

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "viewer/yclothcolor.h"
#include "viewer/ydlgselbackcolor.h"
#include "viewer/ymenustrings.h"

namespace {

}  // namespace

void YMyWin::SetMagnification(int32_t factor)
{
    const double x = factor;
    double y = factor;
    const YChartFb2& fb2 = stitch_.info.fb2;
    if (fb2.vCount > 0.0f && fb2.hCount > 0.0f)
        y = static_cast<double>(fb2.hCount) * factor / static_cast<double>(fb2.vCount);
    stitch_.realViewLevel = factor;
    stitch_.SetZoomXY(x, y);
}

void YMyWin::ResetChartInfo(int16_t cellUnit, int32_t sizeX, int32_t sizeY)
{
    YChartInfo& info = stitch_.info;
    info.SetDefaults(YwGetUILanguage() == YW_UI_JAPANESE ? kYwChartPaperA4 : kYwChartPaperLetter);
    info.header.cellUnit = static_cast<uint16_t>(cellUnit);
    info.header.sizeX = sizeX;
    info.header.sizeY = sizeY;
    stitch_.SetBackgroundColour(0xFFFFFF);
    commentEdit_.ClearText(true);
}

void YMyWin::RefreshAfterChartChange(bool first, bool preview, bool close)
{
    (void)first;  // it enables items this viewer's menus do not have
    YSize size;
    stitch_.GetImageSize(size);
    const bool empty = size.x == 0 && size.y == 0;
    if (empty) {
        preview = false;
        close = false;
        chartOpen_ = 0;
    } else {
        chartOpen_ = 1;
    }
    SetMagnification(magnification_);
    ApplyRulerMode(stitch_.info.fb2.ruler);
    stitch_.UpdateScrollArea();

    // Painted below, with the counts.
    colourList_.SortList(1, YLBClass::kSortAscending);

    menu_.EnableItem(kYwCmdInformation, !empty);
    menu_.EnableItem(kYwCmdPrint, preview);
    menu_.EnableItem(kYwCmdClose, close);

    UpdateChartStatistics();
    UpdateColorCountText();
    stitch_.SetMode(YDBase::kModeView, 0);
}

void YMyWin::UpdateColorCountText()
{
    const bool japanese = YwGetUILanguage() == YW_UI_JAPANESE;
    YStr text = YwUIText(japanese ? L" 全 " : L" Total ");
    text.AppendFormatter(YwFmtDecimal(stitch_.colourCount));
    text.PutStr(YwUIText(japanese ? L" 色" : L" Color"), true);
    text.PutCStr(" / ", true);
    text.AppendFormatter(YwFmtDecimal(stitch_.stitchTotal));
    text.PutCStr(" Count", true);
    countLine_.SetCaption(text);
    countLine_.Repaint();
}

void YMyWin::UpdateTitle()
{
    YStr title(kYwAppName);
    if (chartPath_.CharCount() > 0) {
        title.PutCStr(" : ", true);
        title.PutStr(chartPath_, true);
    }
    SetTitle(title);
}

void YMyWin::ApplyRulerMode(uint8_t mode)
{
    if (mode <= 2)
        stitch_.SetRulerMode(mode);
}

void YMyWin::SetBackColorName(const YStr& name)
{
    YChartFb2& fb2 = stitch_.info.fb2;
    YStr shown;
    if (fb2.clothIndex < kYwClothCustom) {
        COLORREF colour = 0;
        YwGetClothColor(fb2.clothIndex, shown, colour);
    } else {
        // A colour of the chart's own is named after the DMC thread of that colour, which
        // the background-colour dialog's grid looks up when no name is given.
        shown = name;
        if (shown.Length() == 0)
            YwFindDmcColorName(this, dataFilePath_.Text(), stitch_.GetBackgroundColour(), shown);
        shown.PutCStr(" (DMC)", true);
    }
    stitch_.clothColourName = shown;
    curColWin_.SetSecondColor(stitch_.GetBackgroundColour(), shown);
    fb2.clothColour = stitch_.GetBackgroundColour();
}
