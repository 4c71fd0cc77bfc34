// Raster primitives: drawing straight into a YDIB's pixels without a device context. The
// raster box paints its tools with them and the canvas its selection frame and grid runs.
//
// Coordinates are pixels of the target, rectangles inclusive on all four edges. A value is
// what YDIB::SetPixelValue takes: a palette index for 1, 4 and 8 bits, a COLORREF for 24
// and 32 bits; points outside the image are skipped.
//
// Cells: the line, frame and ellipse rasterisers work on a grid of square cells (1 for
// single pixels, 2 for the doubled grid): a coordinate is divided by the cell size, toward
// zero, and a cell is drawn as a thick pixel at (cell x * size, cell y * size). A size
// below 1 counts as 1.
//
// Dot pattern: a step of a line or an ellipse outline is drawn when the step bit (starting
// at 1) is in the pattern; the bit then doubles and starts again at 1 when it leaves the mask.
#pragma once

#include <cstdint>

#include "base/ygeometry.h"

class YDIB;

void YwFillRectValue(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value);
// Only where the mask's value at the same offset from (x1, y1) is 0, and inside the mask.
void YwFillRectMasked(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, const YDIB* mask);
// a on every second pixel from the smaller end, b just after each (so a run of odd length
// gets its last b one pixel past its end).
void YwDotRunH(YDIB& dib, int32_t x1, int32_t y, int32_t x2, uint32_t a, uint32_t b);
void YwDotRunV(YDIB& dib, int32_t x, int32_t y1, int32_t y2, uint32_t a, uint32_t b);
// a, a, b, b, a, a, ... from the smaller end to the larger.
void YwDashRunH(YDIB& dib, int32_t x1, int32_t y, int32_t x2, uint32_t a, uint32_t b);
void YwDashRunV(YDIB& dib, int32_t x, int32_t y1, int32_t y2, uint32_t a, uint32_t b);
// The canvas's selection frame: two pixels thick, of dashed runs.
void YwDrawSelectionFrame(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t a, uint32_t b);
// Size 2: the 2 x 2 block from (x, y); any other size: the one pixel.
void YwThickPixel(YDIB& dib, int32_t x, int32_t y, uint32_t value, int32_t size);

// The pattern of a text of up to 32 characters: character i sets mask bit i, and pattern bit
// i when it is '1'. No text gives (255, 255); "1111" gives (15, 15).
void YwParsePattern(const char* text, uint32_t* pattern, uint32_t* mask);

void YwCellLine(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t cell,
                uint32_t pattern, uint32_t mask);
// The four sides, each a cell line: top, right, bottom, left.
void YwCellRect(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t cell,
                uint32_t pattern, uint32_t mask);
// n rectangles, each one pixel inside the last, in cells of n; nothing for n below 1.
void YwCellFrame(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t n,
                 uint32_t pattern, uint32_t mask);
// The ellipse that spans exactly from the first corner cell to the second. Half-axes above
// kYwMaxEllipseCells cells draw nothing (no image is that large).
constexpr int32_t kYwMaxEllipseCells = 32767;
void YwCellEllipse(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t cell,
                   uint32_t pattern, uint32_t mask);
void YwCellEllipseFill(YDIB& dib, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int32_t cell);

// Scanline fill of the region of the seed's value, whole however many runs it has pending.
// A seed outside the image, or one that already has the value, fills nothing and leaves the
// rectangle alone; otherwise the rectangle gets the smallest and largest x and y filled.
// False when nothing was filled or the pending seeds could not be stored (a partial fill).
bool YwFloodFill(YDIB& dib, int32_t x, int32_t y, uint32_t value, YRect* changed);
