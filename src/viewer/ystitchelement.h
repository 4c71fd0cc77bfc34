// Outlines of the chart's special stitches (French knot, Kloster block, eyelets, ...) in a
// unit box: x and y from 0 to 1, y growing downwards. The chart's lines store these points
// over each stitch's box, the view's line layer offers them, and the printed colour table
// draws its samples with them.
#pragma once

#include <cstdint>

#include "canvas/yshape.h"

// Element kinds 1 to 8.
enum : int32_t {
    kYwElementKloster = 1,
    kYwElementKnot = 2,
    kYwElementFrame = 3,
    kYwElementEyelet = 4,
    kYwElementDovesEye = 5,
    kYwElementWovenBar = 6,
    kYwElementPicot = 7,
    kYwElementButtonhole = 8,
};

// For a kind from 1 to 8: empties points and appends the outline of the kind and variant
// (nothing for a variant the kind does not have) and returns true. Any other kind leaves
// points as they were and returns false.
bool YwStitchElementPoints(YShapePoints& points, int32_t kind, int32_t variant);
