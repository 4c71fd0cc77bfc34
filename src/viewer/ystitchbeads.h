// The bead procedure of a bead chart: row by row, the runs of equal beads as "mark, count"
// items, for the printed pages.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ystr.h"

class YDIB;
class YStitch_MarkTable;

// Fills lines from the colour plane and the mark plane (either may be missing: no beads).
// unit is image pixels a cell (below 1 taken as 1); direction 0 starts at the top row,
// any other value at the bottom one. A line holds a row head ("a / b", a counted from the
// top and b from the bottom) and up to itemsPerLine items, each ending in a line feed.
void YwBuildBeadsProcedure(const YDIB* colour, const YDIB* marks, int32_t width, int32_t height, int32_t unit,
                           int32_t direction, int32_t itemsPerLine, const YStitch_MarkTable& table,
                           std::vector<YStr>& lines);
