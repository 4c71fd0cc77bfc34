// The chart's stitch count: stitches by kind and colour, the rows of the printed colour
// table, each colour-list entry's count text, the total and the number of colours in use.
// The main window runs it after every chart change and before the preview and the
// information box.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ychar.h"
#include "base/ystr.h"

class YDIB;
class YShapeSet;
class YStitch_MarkTable;

// Stitch kinds: the colour table's sections and the tags of the chart's line shapes.
enum : int32_t {
    kYwStitchCross = 0,  // a bead in a bead chart
    kYwStitchBack = 1,
    kYwStitchCutLine = 9,
    kYwStitchKinds = 11,
};

// One row of the colour table. A heading row has count -1; only its kind is read.
struct YStitch_ColTable_Item {
    int32_t kind = 0;
    uint32_t colour = 0xFFFFFF;
    uint32_t textColour = 0;
    int32_t count = 0;
    YChar mark{0, kYwTagBasic};
    YStr name;
    int32_t style[3] = {0, 0, 0};
};

// A colour-list entry as the count sees it.
struct YChartListColour {
    uint32_t colour = 0;
    YStr name;  // the thread's name or code
};

struct YChartCount {
    std::vector<YStitch_ColTable_Item> rows;
    std::vector<int32_t> cross;   // per entry (0 for entry 1): cross stitches
    std::vector<int32_t> others;  // per entry: stitches of the line kinds, cut lines aside
    std::vector<YStr> counts;     // per entry: "120", or "120+8" with line stitches
    int32_t total = 0;            // kept when there is nothing to count
    int32_t used = 0;             // entries with any stitch
};

// Shapes of a kind (any kind for -1) drawn in a colour.
int32_t YwCountShapesOfKind(const YShapeSet& shapes, int32_t kind, uint32_t colour);
// Shapes of the cut-line kind, whatever their colour.
int32_t YwCountCutLines(const YShapeSet& shapes);

// Counts the chart: plane 1 read at every step-th image cell (cells of the cloth colour
// hold no stitch; no plane, no cross stitches), the shapes by their tag (kind) and line
// colour. entries are the colour list in order. A step below 1 is taken as 1. out.total
// is left as it was when the list is empty or the image has no size.
void YwCountChart(const YDIB* colour, int32_t width, int32_t height, int32_t step, uint32_t cloth,
                  const YShapeSet& shapes, const std::vector<YChartListColour>& entries,
                  const YStitch_MarkTable& marks, YChartCount& out);
