// The other blocks of a chart file, from their bytes: the colour table ("CTBL"), the three
// picture planes ("IMG", "ATTR", "ATTR2") and the lines ("BACKSTH" of old files, "BACKSTH2").
// Each parser says what it read and whether the block was whole; a block cut short keeps
// what was whole before the cut. None reads past its bytes or allocates by a stored count.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ybytereader.h"
#include "base/ychar.h"
#include "base/ystr.h"
#include "viewer/ychartinfo.h"

class YDIB;
class YShapeSet;

// Names are held to this many bytes; the rest of a longer one is skipped.
constexpr int32_t kYwChartNameBytes = 50;

// One used entry of the colour table.
struct YChartColourEntry {
    int32_t number = 0;  // 1-based place in the table, unused entries counted
    uint32_t colour = 0;
    YChar mark;          // with the fixes of old files applied
    YStr name;
    uint32_t words[3] = {0, 0, 0};
};

struct YChartCtblRead : YChartBlockRead {
    int32_t announced = 0;  // the entry count the block gave
};

// The used entries (mark code not 0) in order. Marks in tag 253 below 0x2000 get 0x2000;
// before 0x10800 tag 35 is tag 98. A negative name length ends the table.
YChartCtblRead YwParseChartCtbl(YByteReader block, uint32_t version, std::vector<YChartColourEntry>& entries);

// The three planes: colour of each quarter cell, mark-table index, partial-stitch kind.
struct YChartPlanesRead {
    bool colour = false;  // "IMG" was a picture
    bool marks = false;   // "ATTR" was a picture of the image's size
    bool kinds = false;   // "ATTR2" was a picture of the image's size
};

// Null or empty bytes stand for a block that is not there. Without a colour picture all
// three planes are left empty. A marks or kinds picture that is missing, unreadable or of
// another size than the colour picture becomes an 8-bit zero plane of its size.
YChartPlanesRead YwParseChartPlanes(const YByteReader& img, const YByteReader& attr, const YByteReader& attr2,
                                    YDIB& colour, YDIB& marks, YDIB& kinds);
// One marks or kinds picture beside a colour plane: true when it is an 8-bit picture of the
// colour plane's size, else plane becomes the zero plane.
bool YwParseChartSidePlane(const YByteReader& bytes, const YDIB& colour, YDIB& plane);

struct YChartLinesRead : YChartBlockRead {
    int32_t added = 0;  // shapes appended to the set
};

// Shape units to an image pixel in a chart's line shapes.
constexpr double kYwShapeUnitsPerPixel = 100.0;
// The line tag of a back stitch.
constexpr int32_t kYwLineBackStitch = 1;
constexpr int32_t kYwLineCut = 9;

// "BACKSTH": back stitches appended to set as line shapes with new running ids.
YChartLinesRead YwParseChartOldLines(YByteReader block, YShapeSet& set);
// "BACKSTH2": a shape-set file appended to set.
YChartLinesRead YwParseChartLineSet(const YByteReader& block, YShapeSet& set);
