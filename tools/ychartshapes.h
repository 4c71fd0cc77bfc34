// A chart's lines as the shapes of its "BACKSTH2" block (a shape-set file), and back.
//
// One image pixel is 100 shape units, so one stitch is 200. A back stitch or a cut line is
// one straight line; a cut line is dashed, never drawn with the thread look, and red. Every
// other stitch kind is a path over its stitch box whose points are the kind's element
// outline; the points alone tell the element's variant.
#pragma once

#include <string>
#include <vector>

#include "ychartdesc.h"

constexpr double kYChartShapeUnitsPerStitch = 200.0;

bool YChartLinesToShapeSet(const std::vector<YChartLine>& lines, std::string& out, std::string& error);
bool YChartShapeSetToLines(const std::string& bytes, std::vector<YChartLine>& lines, std::string& error);
