// The window side of the chart statistics: the count runs over the view's image and line
// shapes (ystitchcount.h); here its results go to the view, the colour list's "Ct" column
// and the count line.
#include "viewer/ymywin.h"

#include <utility>
#include <vector>

#include "canvas/yshape.h"
#include "viewer/ystitchcount.h"
#include "viewer/ytextfield.h"

void YMyWin::UpdateChartStatistics()
{
    std::vector<YChartListColour> entries;
    const int32_t n = colourList_.GetCount();
    entries.reserve(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        YChartListColour entry;
        if (const YLBItem_Col* item = colourList_.GetItemAt(i)) {
            entry.colour = item->colour;
            entry.name = item->text2;
        }
        entries.push_back(entry);
    }
    YSize size;
    stitch_.GetImageSize(size);
    YADIB* image = stitch_.GetImage();
    const YDIB* colour = image ? image->Plane(0) : nullptr;

    // A chart with nothing to count has no stitches: the total starts from 0 rather than
    // keeping the last chart's.
    YChartCount count;
    static const YShapeSet noLines;
    const YShapeSet* lines = stitch_.GetShapeSet();
    YwCountChart(colour, size.x, size.y, stitch_.GetUnitSize(), stitch_.GetBackgroundColour(),
                 lines ? *lines : noLines, entries, stitch_.markTable, count);
    stitch_.colourTable = std::move(count.rows);
    stitch_.stitchTotal = count.total;
    for (int32_t i = 1; i <= n; ++i) {
        YLBItem_Col* item = colourList_.GetItemAt(i);
        if (item && static_cast<size_t>(i - 1) < count.counts.size())
            SetTextField(item->text, count.counts[static_cast<size_t>(i - 1)], YChar('\n', kYwTagBasic), 5);
    }
    stitch_.colourCount = count.used;
    UpdateColorCountText();
    colourList_.Repaint();
}
