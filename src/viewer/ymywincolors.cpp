// The colour list's entries as the main window adds them: a picture colour the list lacks
// is listed when the brand palette grid knows its thread, with a mark of its own.
#include "viewer/ymywin.h"

#include "base/yformat.h"
#include "canvas/yadib.h"
#include "gdi/ydib.h"
#include "viewer/ytextfield.h"

void YMyWin::AddChartColor(COLORREF colour)
{
    for (int32_t i = 1; i <= colourList_.GetCount(); ++i) {
        const YLBItem_Col* item = colourList_.GetItemAt(i);
        if (item && item->colour == colour)
            return;
    }
    YStr name;
    if (FindBrandColor(colour, name))
        AppendColorEntry(colour, name);
}

bool YMyWin::FindBrandColor(COLORREF colour, YStr& name)
{
    name.Clear();
    YADIB* image = brandGrid_.GetImage();
    const YDIB* cells = image ? image->Plane(0) : nullptr;
    if (!cells || cells->IsEmpty())
        return false;
    for (int32_t x = 0; x < cells->Width(); ++x)
        for (int32_t y = 0; y < cells->Height(); ++y)
            if (cells->GetPixel(x, y) == colour)
                return brandGrid_.GetCellText(brandGrid_.CellIndexAt(x, y), name);
    return false;
}

void YMyWin::AppendColorEntry(COLORREF colour, const YStr& name)
{
    YLBItem_Col item;
    int32_t index = 0;
    YChar mark;
    stitch_.markTable.AddColor(colour, index, mark);
    item.fill = mark;
    item.colour = colour;
    item.text2 = name;
    item.number = nextColourNumber_++;
    item.text.AppendFormatter(YwFmtDecimal(item.number));
    item.text.PutCStr("\n\n", true);
    YStitch_MarkTable::MarkText(item.text, mark);
    item.text.PutCStr("\n", true);
    item.text.PutStr(name, true);
    colourList_.AddItem(item, false);
    // The new row must be within the bar's reach before it is brought into view.
    colourList_.Relayout();
    colourList_.SelectItem(-1, 0, false, true);
    RenumberColors();
}

void YMyWin::RenumberColors()
{
    nextColourNumber_ = 1;
    const YChar lineFeed(10, kYwTagBasic);
    for (int32_t i = 1; i <= colourList_.GetCount(); ++i) {
        YLBItem_Col* item = colourList_.GetItemAt(i);
        if (!item)
            continue;
        item->number = nextColourNumber_++;
        SetTextField(item->text, YStr(YwFmtDecimal(item->number)), lineFeed, 1);
    }
    UpdateColorCountText();
}
