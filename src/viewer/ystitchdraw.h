// The pieces the chart view draws its cells with: the real view's texture shading of one
// cell, partial stitches as thread lines or plain lines, and a mark as text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/ychar.h"
#include "base/ygeometry.h"

class YADIB;
class YDC;
class YDIB;
class YStitch_MarkTable;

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
// one that is not 8-bit paints nothing, as does a cell outside the buffer. With a clip only
// its pixels are written; the tile still spans the whole cell, so a cell painted in parts
// equals one painted whole.
void YwShadeTextureCell(YDIB& buffer, COLORREF thread, COLORREF background, const YDIB& texture,
                        int32_t stitchOffset, int32_t clothOffset, bool whole, const YRect& cell,
                        const YRect& tile, const YRect* clip = nullptr);

// A partial stitch's line: the thread look (shaded) or the DC's pen.
void YwDrawStitchLine(YDC& dc, COLORREF colour, bool shaded, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      double weight);
// A cross over the quarter from (x1, y1) to (x2, y2): as thread lines their ends reach one
// pixel further, since the thread look stops short of its end point.
void YwDrawStitchCross(COLORREF colour, bool shaded, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       double weight, YDC& dc);
// Where a mark's text stands in a box: the serif height that keeps the whole text (ascent,
// descent and advance) inside the box, and the pen position from the box's top-left corner
// that centres it there. Measured once, it places the mark in every box of that size.
struct YMarkFit {
    int32_t height = 0;  // 0: nothing to draw
    int32_t dx = 0;
    int32_t baseline = 0;
};
YMarkFit YwFitMarkText(YDC& dc, const YChar& mark, int32_t boxWidth, int32_t boxHeight);

// One mark in the DC's text colour, whole inside the box (inclusive): the library's own marks
// as their vector glyph over the box, any other character as text placed by YwFitMarkText.
// The chart view, the printed chart pages and the colour table all draw marks here; fit, when
// given, is the box size's placement already measured.
void YwDrawMark(YDC& dc, const YChar& mark, const YRect& box, const YMarkFit* fit = nullptr);

// ---- The chart view's cells ----

// Marks drawn once and kept by the view between paints: the pixels a mark changes in a cell
// of one colour at one mark size, so a repaint copies them instead of drawing text again.
class YStitchMarkCache {
public:
    void Clear()
    {
        sprites_.clear();
        width_ = height_ = 0;
    }
    size_t Size() const { return sprites_.size(); }

private:
    friend class YStitchMarkPainter;
    // The pixels a mark changes, as runs along its rows: each run is copied into the buffer
    // as it stands, clipped once.
    struct Run {
        int32_t dx, dy;  // the run's first pixel from the cell's top-left
        int32_t length;
        size_t first;  // its pixels in pixels
    };
    struct Sprite {
        std::vector<Run> runs;
        std::vector<uint32_t> pixels;
    };
    std::unordered_map<uint64_t, Sprite> sprites_;
    int32_t width_ = 0;   // the mark size the sprites were drawn at
    int32_t height_ = 0;
};

// What the chart view paints its cells from, and the canvas's rule from image pixels to
// buffer pixels: image coordinate x starts at corner.x + trunc((x - origin.x) x zoomX).
struct YStitchDrawView {
    const YADIB* image = nullptr;  // colour, mark-index and stitch-kind planes
    int32_t unit = 2;              // image pixels a cell each way
    double zoomX = 1.0;
    double zoomY = 1.0;
    YPoint origin;
    YPoint corner;
    COLORREF background = 0xFFFFFF;  // the cloth
    int32_t rulerMode = 0;           // 1: columns staggered, 2: rows staggered
    int32_t parity = 0;              // the columns or rows of this parity stay in place
    bool marks = false;              // the marks view, above x2 both ways
    bool real = false;               // the real view, from level 2
    bool beads = false;              // real view as beads
    int32_t level = 0;               // real-view level (the magnification)
    int32_t clothKind = 0;           // 0 linen, 1 Aida
    const YDIB* texture = nullptr;   // 8-bit texture tiles
    const YStitch_MarkTable* table = nullptr;
    YStitchMarkCache* marksCache = nullptr;  // optional

    int32_t BufferX(int32_t x) const { return corner.x + static_cast<int32_t>((x - origin.x) * zoomX); }
    int32_t BufferY(int32_t y) const { return corner.y + static_cast<int32_t>((y - origin.y) * zoomY); }
};

// Draws the cells of the image rectangle src (inclusive) in the real or the marks view into
// the view buffer, which dc has selected, writing only inside clip (buffer pixels,
// inclusive). The plain view draws nothing. A cell lies where the grid frames it: in a
// staggered column or row it is half a cell down or right, and shows the image there.
// Reads outside the planes give 0.
void YwDrawStitchCells(YDC& dc, YDIB& buffer, const YStitchDrawView& view, const YRect& clip, const YRect& src);
