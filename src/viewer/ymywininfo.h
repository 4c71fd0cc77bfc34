// The chart information box's text: the chart's title, author, size, cloth and dates as
// bold labels and plain values, one line each, in the interface language.
#pragma once

#include <cstdint>

#include "base/ystr.h"
#include "viewer/ychartinfo.h"

// What the box shows besides the information record.
struct YChartInfoCounts {
    int32_t stitchesAcross = 0;
    int32_t stitchesDown = 0;
    int32_t stitchTotal = 0;  // every counted stitch
    int32_t colours = 0;      // entries of the colour list
};

// The box's text: every line a "b+" style run, the label, a "0" style run and the value,
// lines separated by line feeds. Japanese adds the palette's brand and " 色" after the
// colours.
void YwChartInformationText(const YChartInfo& info, const YChartInfoCounts& counts, bool japanese, YStr& out);
