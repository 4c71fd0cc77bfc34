// The pieces the chart view draws its cells with: the real view's texture shading of one
// cell, partial stitches as thread lines or plain lines, and a mark as text.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ychar.h"
#include "base/ygeometry.h"

class YDC;
class YDIB;

// Where the real view takes its texture tiles and how heavy its thread lines are.
struct YRealViewTile {
    YRect rect;           // the tile's first variant in the texture picture, inclusive
    int32_t size = 0;     // square tile side; the variants lie size + 1 apart
    double lineWeight = 1.0;
};

// The tile of a real-view level (2 and more; 9 and above share the largest tile). Bead charts
// take the tiles 38 pixels lower, Aida cloth (kind 1) 76 lower. False below level 2.
bool YwRealViewTile(int32_t level, bool beads, int32_t clothKind, YRealViewTile& tile);

// Paints one cell of the real view into the view buffer (24 or 32 bits): each pixel scales
// the thread colour by the whole-stitch sample (stitchOffset right of the tile) when whole
// is set and the sample is 6 to 254, else the background colour by the cloth sample
// (clothOffset right of the tile); a factor is the sample + 30, at most 255, over 256.
// The tile is cut to the texture; samples outside the texture read 0. An empty texture or
// one that is not 8-bit paints nothing, as does a cell outside the buffer.
void YwShadeTextureCell(YDIB& buffer, COLORREF thread, COLORREF background, const YDIB& texture,
                        int32_t stitchOffset, int32_t clothOffset, bool whole, const YRect& cell,
                        const YRect& tile);

// A partial stitch's line: the thread look (shaded) or the DC's pen.
void YwDrawStitchLine(YDC& dc, COLORREF colour, bool shaded, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      double weight);
// A cross over the quarter from (x1, y1) to (x2, y2): as thread lines their ends reach one
// pixel further, since the thread look stops short of its end point.
void YwDrawStitchCross(COLORREF colour, bool shaded, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       double weight, YDC& dc);
// One mark character as text (serif faces, the cell's height less 2) on the cell's bottom
// line, in the DC's text colour.
void YwDrawMarkText(YDC& dc, const YChar& mark, const YRect& cell);
