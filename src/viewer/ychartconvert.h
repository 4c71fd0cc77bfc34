// What the loader does to a chart's planes after reading them: the conversion of charts
// written before the thread colours were final, and the rebuild of the mark-index plane from
// the colours. Both work on the image, lines and tables they are given, without a window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

class YADIB;
class YBrandPaletteMap;
class YShapeSet;
class YStitch_MarkTable;
struct YChartInfo;

// Old colours to current ones through the map: every stitched pixel of plane 0 (plane 1 not
// 0) and the line colour of every line but cut lines, which lose the thread look instead.
// Cells whose four quarters carry different mark indexes become partial stitches (kind 1)
// where stitched. The chart is then stamped as converted. False when a colour could not be
// translated (it is kept).
bool YwConvertOldChart(YADIB& image, YShapeSet* lines, const YBrandPaletteMap& map, YChartInfo& info,
                       int32_t cellUnit);

// Adds a colour to the chart's colours (the mark table and the colour list); the rebuild
// looks the colour up in the table afterwards.
using YChartColourAdder = std::function<void(COLORREF colour)>;

// Plane 1 from plane 0's colours and the mark table: the cloth colour is no stitch (unless
// the cloth is a thread colour of its own, index 255, and the pixel was stitched); a colour of
// the table takes its first index; a colour the table lacks is added, or, when that fails and
// a map is loaded, the map's nearest colour is added and replaces it. Planes of different
// sizes are worked where both lie.
void YwRebuildMarkPlane(YADIB& image, YStitch_MarkTable& table, COLORREF cloth, int32_t clothIndex,
                        const YBrandPaletteMap* map, const YChartColourAdder& addColour);
