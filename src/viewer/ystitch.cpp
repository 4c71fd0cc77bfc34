/*
 * Sets the chart view's starting state and answers questions about the open chart, mostly by
 * handing the canvas's image planes or shape set to free functions that hold the actual rules.
 */
#include "viewer/ystitch.h"

#include "viewer/ystitchbeads.h"
#include "viewer/ystitchelement.h"
#include "widgets/ylistbox.h"

YStitch::YStitch() : markUndo(&markTable)
{
    info.SetDefaults(kYwChartPaperLetter);
    SetUnitSize(kCellUnit);
    SetRestoreFill(true);
}

YStitch::~YStitch() = default;

bool YStitch::FindColorCode(COLORREF colour, YStr& name) const
{
    name.Clear();
    if (!colourList)
        return false;
    // Entries are numbered from 1, and the first match wins when several share a colour.
    for (int32_t i = 1; i <= colourList->GetCount(); ++i) {
        const YLBItem_Col* item = colourList->GetItemAt(i);
        if (item && item->colour == colour) {
            name = item->text2;
            return true;
        }
    }
    return false;
}

void YStitch::BuildBeadsProcedure(int32_t itemsPerLine)
{
    YSize size;
    GetImageSize(size);
    YADIB* image = GetImage();
    // Planes count from 0 here: 0 is the thread colour, 1 the mark index. Without an image both
    // stay null, and the builder is left to cope with that.
    const YDIB* colour = image ? image->Plane(0) : nullptr;
    const YDIB* marks = image ? image->Plane(1) : nullptr;
    YwBuildBeadsProcedure(colour, marks, size.x, size.y, GetUnitSize(), beadDirection, itemsPerLine, markTable,
                          beadLines);
}

void YStitch::ElementPoints(YShapePoints& points, int32_t kind, int32_t variant)
{
    YwStitchElementPoints(points, kind, variant);
}

int32_t YStitch::CountShapesOfKind(int32_t kind, COLORREF colour)
{
    const YShapeSet* shapes = GetShapeSet();
    return shapes ? YwCountShapesOfKind(*shapes, kind, colour) : 0;
}

int32_t YStitch::CountCutLines()
{
    const YShapeSet* shapes = GetShapeSet();
    return shapes ? YwCountCutLines(*shapes) : 0;
}
