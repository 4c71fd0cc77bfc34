// The built-in vector glyphs: 91 marks (bars, frames, triangles, arrows, circles, boxed marks)
// drawn at any size without a font. Mark characters of text and the chart's stitch marks use them.
#pragma once

#include <cstdint>

#include "base/ygeometry.h"

class YDC;

// Glyph codes: high byte 0x20, glyph number n = low byte - 0x20, n from 1 to 91.
enum : uint16_t {
    YW_GLYPH_CODE_BASE = 0x2020,
    YW_GLYPH_COUNT = 91,
};

// What a glyph is made of, in the order it is drawn. The drawing sink paints on a DC; a test
// records the calls. Rectangles are inclusive (right and bottom inside).
class YGlyphSink {
public:
    virtual ~YGlyphSink() = default;
    // Once, before the first shape: outlined glyphs stroke their shapes with a pen penWidth
    // wide and fill nothing; the others fill with a 1-pixel pen of the same colour.
    virtual void Begin(bool outlined, int32_t penWidth) = 0;
    virtual void Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void Polygon(const YPoint* points, int32_t n) = 0;
    virtual void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // A 1-pixel outline of the rectangle, never filled.
    virtual void Box(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // GDI's line: the end point is not drawn.
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
};

// Hands glyph code's shapes for the inclusive rectangle to the sink. size is the number of
// grid steps across the rectangle (0 means 16). Returns false, with no call made, for a code
// that is not a glyph or a rectangle too small to hold one.
bool YwEmitGlyph(YGlyphSink& sink, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 uint16_t code, int32_t size);

// Draws glyph code into the inclusive rectangle in the DC's text colour, filled or, for the
// rings, outlined with a pen one stroke wide. The DC keeps the pen and brush it had.
void YwDrawGlyph(YDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t code, int32_t size);
