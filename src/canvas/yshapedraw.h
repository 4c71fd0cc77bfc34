// Painting shapes through a YDC: the line renderers that give a chart's lines their look
// (the thread look of short slanted strokes in three shades, dashed lines, twelve patterned
// lines, frames and ellipses drawn with them), and the point templates of the vector-line
// layer's elements. YShape::Draw and YShapeSet::Draw (yshape.h) are built from these.
//
// How a YViewMapping reads when shapes are drawn:
//   rect1           left, top: the source origin (subtracted after scaling);
//                   right, bottom: the destination offset (added after zooming)
//   d1, d2          zoom x, zoom y: pixels per scaled unit
//   d3              scale: scaled units per shape unit
//   d4              pen factor: multiplies every pen width
//   mode            bits 0-2 non-zero: a focus frame round every shape's box;
//                   kYwViewThreadLook: lines in the thread look;
//                   kYwViewPixelEdges: points placed by the canvas's rule (below)
//   d5              reference zoom: zooms at twice it or more draw automatic pens 2 pixels wide
//   rect2           clip rectangle (edges inside); all 0: no clipping. Shapes whose box
//                   misses it are skipped before any pen is made.
// A shape point (x, y) lands on the pixel
//   (trunc((x * scale - source x) * zoom x + offset x + 0.5), likewise y),
// or with kYwViewPixelEdges on (offset x + trunc((x * scale - source x) * zoom x), likewise y).
//
// Lines come from chart files, so every renderer bounds its work by what can be seen: only
// the steps of a line that meet the DC's clip box (widened by the pen) are drawn, the
// pattern's phase kept as if the hidden ones had been; steps are at least one unit long and
// pens at most kYwMaxPenWidth wide. Every pen and brush a renderer makes is released before
// it returns, and the DC's pen and brush are put back as they were.
#pragma once

#include <windows.h>

#include <cstdint>

#include "canvas/yshape.h"

class YDC;

// Mapping mode bit: lines in the thread look (shapes with kOptionNoThreadLook excepted).
constexpr uint16_t kYwViewThreadLook = 0x8;
// Mapping mode bit: points land by the canvas's pixel rule (YwZoomEdge, canvas/ydbase.h), on
// (offset x + trunc((x * scale - source x) * zoom x)), without the half pixel: a line on a
// cell edge is then drawn where the canvas's grid draws that edge at every zoom, also where
// the zoom is not a whole number.
constexpr uint16_t kYwViewPixelEdges = 0x10;
// The widest pen a shape or a renderer makes, in pixels.
constexpr int32_t kYwMaxPenWidth = 512;
// Patterned lines: 0 plain, 1 to 12 patterns, above nothing.
constexpr uint32_t kYwLastLinePattern = 12;

// Three doubles in 0..1 as a COLORREF: each channel trunc(v * 255) & 255.
COLORREF YwRgbDoublesToColor(double r, double g, double b);

// The thread look: strokes slanted across the line, one a pixel of length, in a light,
// the own and a dark shade of the colour. The width is accepted for symmetry with the other
// renderers and not used. A line of length 0 draws nothing.
void YwDrawThreadLine(YDC& dc, COLORREF colour, double width, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// With the DC's pen: the line cut into steps of the given length (at least 1), bit i of the
// mask drawing the i-th step of every period + 1. A mask of 0 draws a plain line.
void YwDrawDashedLine(YDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t mask, int32_t period,
                      double step);
// One of the twelve patterns in the colour, size the line width that patterns 7 to 9 derive
// their pens from; a step of 0 or less means 4. Pattern 0 is a plain line with the DC's pen.
void YwDrawPatternLine(YDC& dc, COLORREF colour, double size, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       uint32_t pattern, double step);

// With thread false these draw with the DC's pen (and, for the ellipse, its brush); with
// thread true every side is a thread line, the ellipse 72 chords of one.
void YwDrawShadedLine(YDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour, double width,
                      bool thread);
// A plain line with the DC's pen, its ends truncated toward zero; ends far outside the DC's
// clip box are first moved in to it, so that any coordinates can be given.
void YwDrawClippedLine(YDC& dc, double x1, double y1, double x2, double y2);
// The sides in the order top, right, bottom, left.
void YwDrawShadedFrame(YDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour, double width,
                       bool thread);
// The ellipse in the rectangle (corners in either order).
void YwDrawShadedEllipse(YDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour, double width,
                         bool thread);

// Element templates of the vector-line layer, in a unit box.
enum : int32_t {
    kYwTemplateTriangle = 0,  // variants 0 to 3: the tip up, right, down, left
    kYwTemplateStripes = 1,   // variants 0, 2 vertical, 1, 3 horizontal
    kYwTemplateFrame = 2,
    kYwTemplateBox = 3,
    kYwTemplateEllipse = 4,
    kYwTemplateFilledEllipse = 5,
};
// Empties the list and fills it with the template; templates above 5 and triangle variants
// above 3 leave it empty.
void YwMakeElementTemplate(YShapePoints& points, int32_t templ, int32_t variant);
// Appends five strokes across the unit box at 0, 1/4, 1/2, 3/4 and 1, each a move and a line.
void YwAppendStripes(YShapePoints& points, bool vertical);
