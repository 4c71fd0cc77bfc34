/*
 * Paints the visible cells of a stitch chart into a picture buffer, either as textured thread on
 * cloth or as symbols over the cells' colours. YwDrawStitchCells runs up to three passes in a
 * fixed order: cloth and whole stitches, partial stitches, then marks, so that later ones lie on
 * top. CellGrid gives all three the same mapping from cells to image pixels and buffer pixels.
 * Some steps write the buffer's memory and others draw through the DC, so both must stand for the
 * same picture, and queued GDI work matters to the order. Mark pictures outlive a paint when the
 * view supplies a cache.
 */
#include "viewer/ystitchdraw.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/ystr.h"
#include "canvas/yadib.h"
#include "canvas/yshapedraw.h"
#include "gdi/ydc.h"
#include "gdi/ydib.h"
#include "gdi/yfont.h"
#include "gdi/ygdiobj.h"
#include "gdi/yglyph.h"
#include "gdi/ymemdc.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "viewer/ystitchmarktable.h"

namespace {

// Where one level's tile lies in the texture picture, and the thread weight that goes with it. The
// position is that of the first of three tiles standing side by side; YwDrawStitchCells reaches
// the other two by adding offsets.
struct TileRow {
    int32_t x, y, size;
    double weight;
};

// Levels 2 to 9; higher levels use the last.
const TileRow kTiles[] = {
    {1, 1, 4, 1.0},   {1, 6, 6, 1.0},    {22, 1, 8, 1.0},  {1, 13, 10, 1.0},
    {1, 24, 12, 1.0}, {51, 1, 14, 2.0},  {51, 16, 16, 2.0}, {102, 1, 20, 3.0},
};
constexpr int32_t kFirstLevel = 2;
// The texture repeats the whole tile layout further down for beads and for cloth kind 1. The
// lowest tile of the table ends at row 35 (24 + 12 - 1), so a drop of 38 clears it.
constexpr int32_t kBeadsDrop = 38;
constexpr int32_t kAidaDrop = 76;

// An 8-bit sample; 0 outside the picture.
int32_t Sample(const YDIB& texture, int32_t x, int32_t y)
{
    // Returning 0 rather than failing lets a stitch tile that runs off the picture fall under the
    // threshold in YwShadeTextureCell, where such pixels are shown as cloth.
    if (x < 0 || y < 0 || x >= texture.Width() || y >= texture.Height())
        return 0;
    const uint8_t* row = texture.Row(y);
    return row ? row[x] : 0;
}

// Darkens a channel by factor/256. With the caller's cap of 255 even the brightest sample loses a
// little: 200 becomes 200 * 255 / 256 = 199.
uint8_t Scale(uint32_t channel, int32_t factor)
{
    return static_cast<uint8_t>(std::min<uint32_t>(255, channel * static_cast<uint32_t>(factor) / 256));
}

}  // namespace

// Picks the texture tile for a zoom level. Below level 2 it returns false and leaves tile
// untouched, which the caller takes as "no real view". Level 5 with beads takes row 3 of the
// table, (1, 13) of size 10, and gives the rectangle (1, 51)-(10, 60), edges included.
bool YwRealViewTile(int32_t level, bool beads, int32_t clothKind, YRealViewTile& tile)
{
    if (level < kFirstLevel)
        return false;
    const int32_t last = static_cast<int32_t>(sizeof(kTiles) / sizeof(kTiles[0])) - 1;
    const TileRow& row = kTiles[std::min(level - kFirstLevel, last)];
    // Beads come first: a bead chart on cloth kind 1 still uses the bead tiles.
    const int32_t drop = beads ? kBeadsDrop : clothKind == 1 ? kAidaDrop : 0;
    tile.rect = YRect(row.x, row.y + drop, row.x + row.size - 1, row.y + drop + row.size - 1);
    tile.size = row.size;
    tile.lineWeight = row.weight;
    return true;
}

// Stretches one texture tile over a cell and tints it with the thread or the cloth colour, writing
// straight into the buffer's rows. It does nothing unless the texture has 8 bits and the buffer 24
// or 32. Cell, tile and clip all include their right and bottom edges.
void YwShadeTextureCell(YDIB& buffer, COLORREF thread, COLORREF background, const YDIB& texture,
                        int32_t stitchOffset, int32_t clothOffset, bool whole, const YRect& cell,
                        const YRect& tile, const YRect* clip)
{
    if (texture.IsEmpty() || texture.BitCount() != 8 || buffer.IsEmpty())
        return;
    const int32_t depth = buffer.BitCount();
    if (depth != 24 && depth != 32)
        return;
    YRect t = tile;
    t.right = std::min(t.right, texture.Width() - 1);
    t.bottom = std::min(t.bottom, texture.Height() - 1);
    const int32_t cellWidth = cell.right - cell.left + 1;
    const int32_t cellHeight = cell.bottom - cell.top + 1;
    if (cellWidth <= 0 || cellHeight <= 0 || t.right < t.left || t.bottom < t.top)
        return;
    // The steps come from the full cell, not from its clipped part, so a partial repaint picks the
    // same texture pixels as a full one. A 20-pixel tile on a 30-pixel cell steps by 0.667, and
    // the last pixel, 29, reads column 19, still inside the tile.
    const double xStep = double(t.right - t.left + 1) / cellWidth;
    const double yStep = double(t.bottom - t.top + 1) / cellHeight;
    const int32_t bytes = depth / 8;
    int32_t top = std::max(cell.top, 0), bottom = std::min(cell.bottom, buffer.Height() - 1);
    int32_t left = std::max(cell.left, 0), right = std::min(cell.right, buffer.Width() - 1);
    // The clip can only narrow the range; the buffer's own limits were applied first and hold
    // whatever clip says.
    if (clip) {
        top = std::max(top, clip->top);
        bottom = std::min(bottom, clip->bottom);
        left = std::max(left, clip->left);
        right = std::min(right, clip->right);
    }
    for (int32_t py = top; py <= bottom; ++py) {
        uint8_t* row = buffer.Row(py);
        if (!row)
            continue;
        const int32_t ty = t.top + static_cast<int32_t>((py - cell.top) * yStep);
        for (int32_t px = left; px <= right; ++px) {
            const int32_t tx = t.left + static_cast<int32_t>((px - cell.left) * xStep);
            const int32_t s = Sample(texture, tx + stitchOffset, ty);
            COLORREF base = thread;
            // The 30 lifts dark samples so that shadows keep some of the colour, and the cap below
            // makes samples of 225 and more equally bright. A sample of 98 gives 128, half the
            // channel value.
            int32_t factor = s + 30;
            // Within a stitch tile, samples under 6 and the sample 255 mark places the thread
            // doesn't cover. There the cloth tile is read at the same position, so the weave shows
            // through around the stitch.
            if (!whole || s < 6 || s > 254) {
                base = background;
                factor = Sample(texture, tx + clothOffset, ty) + 30;
            }
            factor = std::min(factor, 255);
            uint8_t* p = row + px * bytes;
            // Pixels are stored blue, green, red. In a 32-bit buffer the fourth byte keeps its
            // value.
            p[0] = Scale(GetBValue(base), factor);
            p[1] = Scale(GetGValue(base), factor);
            p[2] = Scale(GetRValue(base), factor);
        }
    }
}

// Colour and weight reach the shaded thread only. The plain line is drawn with what the DC has
// selected, so the caller sets the pen first.
void YwDrawStitchLine(YDC& dc, COLORREF colour, bool shaded, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      double weight)
{
    if (shaded)
        YwDrawThreadLine(dc, colour, weight, x1, y1, x2, y2);
    else
        dc.DrawLineXY(x1, y1, x2, y2);
}

// The stroke from top-left to bottom-right goes first and the other one crosses over it. The
// shaded strokes end one pixel beyond the given corners, the plain ones at the corners themselves.
void YwDrawStitchCross(COLORREF colour, bool shaded, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       double weight, YDC& dc)
{
    if (shaded) {
        YwDrawThreadLine(dc, colour, weight, x1, y1, x2 + 1, y2 + 1);
        YwDrawThreadLine(dc, colour, weight, x2, y1, x1 - 1, y2 + 1);
    } else {
        dc.DrawLineXY(x1, y1, x2, y2);
        dc.DrawLineXY(x2, y1, x1, y2);
    }
}

// Finds the largest text height it can reach by shrinking that lets a mark fit the box, and
// centres the mark there. When the box has no room or nothing fits, the result is the YMarkFit as
// constructed; YwDrawMark draws nothing for a height under 1.
YMarkFit YwFitMarkText(YDC& dc, const YChar& mark, int32_t boxWidth, int32_t boxHeight)
{
    YMarkFit fit;
    if (boxWidth < 1 || boxHeight < 1)
        return fit;
    YStr text;
    YwStrFromChar(text, mark);
    YTextStyle style(&dc);
    style.faceKind = kYwFaceSerif;
    // The height asked for is the em; a face's ascent and descent together are more than
    // that, and a wide character more than its height: shrink until the whole text fits. A
    // device's fonts come in whole pixels, so each step takes at least a thirty-second off.
    int32_t height = boxHeight;
    int32_t tall = 0, wide = 0;
    for (int round = 0; round < 16 && height >= 1; ++round) {
        style.SetHeight(height);
        YwMeasureRichText(dc, text.GetRange(), style);
        tall = style.extent.ascent + style.extent.descent;
        wide = style.extent.width;
        if (tall <= boxHeight && wide <= boxWidth)
            break;
        const double scale = std::min(static_cast<double>(boxHeight) / std::max(1, tall),
                                      static_cast<double>(boxWidth) / std::max(1, wide));
        // The smallest of three candidates wins. With a box of 20 and text 27 tall at height 20,
        // the scale gives 14 and is used; when rounding would leave the height unchanged, height -
        // 1 still moves it, so no round is wasted.
        height = std::min({height - 1, height - height / 32, static_cast<int32_t>(height * scale)});
    }
    // After the last round the height may have been lowered without being measured again. The
    // extents then still belong to the larger size and exceed the box, so this test rejects it.
    if (height < 1 || tall > boxHeight || wide > boxWidth)
        return fit;
    fit.height = height;
    fit.dx = (boxWidth - wide) / 2;
    // The baseline is measured down from the top of the box: a box of 20 with text 16 tall and an
    // ascent of 12 gives 2 + 12 = 14.
    fit.baseline = (boxHeight - tall) / 2 + style.extent.ascent;
    return fit;
}

// Draws a mark either as a glyph stretched to the box or as centred text. A fit passed in saves
// measuring, but it must have been made for this mark and a box of this size; glyph marks don't
// use it.
void YwDrawMark(YDC& dc, const YChar& mark, const YRect& box, const YMarkFit* fit)
{
    if (mark.tag == kYwTagMark) {
        YwDrawGlyph(dc, box.left, box.top, box.right, box.bottom, static_cast<uint16_t>(mark.code | 0x2000), 0);
        return;
    }
    if (mark.tag == kYwTagBasic && mark.code == ' ')
        return;
    const YMarkFit measured = fit ? *fit : YwFitMarkText(dc, mark, box.GetWidth(), box.GetHeight());
    if (measured.height < 1)
        return;
    YTextStyle style(&dc);
    style.faceKind = kYwFaceSerif;
    style.SetHeight(measured.height);
    YStr text;
    YwStrFromChar(text, mark);
    YwDrawRichText(dc, box.left + measured.dx, box.top + measured.baseline, text.GetRange(), style, true);
}

// ---- The chart view's cells ----

namespace {

// Division that rounds down for negative a too, with b above 0. Pixel -1 with a unit of 3 belongs
// to cell -1, where plain division would put it in cell 0.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A null, empty or too small plane reads as 0. For the kinds plane that means "no partial stitch",
// so a chart without one needs no special case.
uint32_t PlaneAt(const YDIB* plane, int32_t x, int32_t y)
{
    if (!plane || plane->IsEmpty() || x < 0 || y < 0 || x >= plane->Width() || y >= plane->Height())
        return 0;
    return plane->GetPixelValue(x, y);
}

// The 0 for a place outside is also true black, so callers that must tell the two apart test the
// bounds themselves.
COLORREF ColourAt(const YDIB* plane, int32_t x, int32_t y)
{
    if (!plane || plane->IsEmpty() || x < 0 || y < 0 || x >= plane->Width() || y >= plane->Height())
        return 0;
    return plane->GetPixel(x, y);
}

// The cells of a chart in view: where each one lies in the image and in the buffer.
class CellGrid {
public:
    // Keeps a reference to the view, which must outlive the grid. The unit is raised to at least 1
    // because it is a divisor.
    explicit CellGrid(const YStitchDrawView& v) : v_(v), u_(v.unit < 1 ? 1 : v.unit), half_(u_ / 2) {}

    int32_t Unit() const { return u_; }
    // A staggered column (mode 1) or row (mode 2): its cells lie half a cell further on.
    bool ColumnMoved(int32_t k) const { return v_.rulerMode == 1 && (k & 1) != (v_.parity & 1); }
    // The low bit also works for negative indices (-1 & 1 is 1), so the stagger carries on evenly
    // beyond the image's edge.
    bool RowMoved(int32_t r) const { return v_.rulerMode == 2 && (r & 1) != (v_.parity & 1); }

    // The image pixel at the top-left of cell (k, r).
    YPoint CellOrigin(int32_t k, int32_t r) const
    {
        // With a unit of 4, mode 2 and parity 0, row 1 is moved by 2, so cell (3, 1) begins at
        // pixel (14, 4).
        return YPoint(k * u_ + (RowMoved(r) ? half_ : 0), r * u_ + (ColumnMoved(k) ? half_ : 0));
    }
    // The cell (k, r) an image pixel belongs to.
    void CellOf(int32_t x, int32_t y, int32_t& k, int32_t& r) const
    {
        // The axis that isn't shifted is resolved first, since its index decides whether the other
        // one moves. In mode 2 with unit 4 and parity 0, pixel (13, 5) lies in row 1, and (13 - 2)
        // / 4 gives column 2.
        if (v_.rulerMode == 1) {
            k = FloorDiv(x, u_);
            r = FloorDiv(y - (ColumnMoved(k) ? half_ : 0), u_);
        } else if (v_.rulerMode == 2) {
            r = FloorDiv(y, u_);
            k = FloorDiv(x - (RowMoved(r) ? half_ : 0), u_);
        } else {
            k = FloorDiv(x, u_);
            r = FloorDiv(y, u_);
        }
    }
    YRect BufferRect(const YPoint& o) const
    {
        // The right and bottom edges are taken from where the next cell starts, less one.
        // Neighbours therefore meet without gap or overlap even when zooming makes their sizes
        // differ by a pixel.
        return YRect(v_.BufferX(o.x), v_.BufferY(o.y), v_.BufferX(o.x + u_) - 1, v_.BufferY(o.y + u_) - 1);
    }

private:
    const YStitchDrawView& v_;
    int32_t u_;
    int32_t half_;
};

bool Meets(const YRect& a, const YRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The cell corner a quarter sits in: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
int32_t QuarterCorner(bool right, bool bottom) { return 1 + (right ? 1 : 0) + (bottom ? 2 : 0); }

YPoint CornerOf(const YRect& cell, int32_t corner)
{
    return YPoint((corner == 2 || corner == 4) ? cell.right : cell.left, corner >= 3 ? cell.bottom : cell.top);
}

// Draws the partial stitch of one quarter.
void DrawQuarter(YDC& dc, const YStitchDrawView& v, uint32_t kind, COLORREF colour, const YRect& cell,
                 const YRect& quarter, int32_t corner, double weight, const YBrush& cloth)
{
    const YPoint centre(cell.left + (cell.right - cell.left + 1) / 2, cell.top + (cell.bottom - cell.top + 1) / 2);
    const YPoint c = CornerOf(cell, corner);
    // In the real view kind 1 is a small cross within its quarter, kinds 2 and 4 are a thread from
    // the corner to the cell's centre, and kind 3 is three such threads.
    if (v.real) {
        switch (kind) {
        case 1:
            YwDrawStitchCross(colour, true, quarter.left, quarter.top, quarter.right, quarter.bottom, weight, dc);
            break;
        case 2:
        case 4:
            YwDrawStitchLine(dc, colour, true, c.x, c.y, centre.x, centre.y, weight);
            break;
        // Corner numbers of opposite corners add up to 5, which is how the bare one is found: for
        // corner 1 the threads start at 1, 2 and 3.
        case 3:
            // From this corner and the two beside it; the opposite one stays bare.
            for (int32_t other = 1; other <= 4; ++other)
                if (other + corner != 5) {
                    const YPoint o = CornerOf(cell, other);
                    YwDrawStitchLine(dc, colour, true, o.x, o.y, centre.x, centre.y, weight);
                }
            break;
        default:
            break;
        }
        return;
    }
    // In the marks view kind 1 gets no drawing here.
    if (kind < 2 || kind > 4)
        return;
    YPen pen(colour, kind == 3 ? 1 : 2);
    YBrush brush(colour);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    if (kind == 3) {
        dc.FillCornerTriangle(cell.left, cell.top, cell.right, cell.bottom, corner);
    } else {
        // Clears the area between corner and centre to the cloth colour, so that only the line
        // shows there.
        dc.FillRect(YRect(std::min(c.x, centre.x), std::min(c.y, centre.y), std::max(c.x, centre.x),
                          std::max(c.y, centre.y)),
                    cloth);
        YPoint from = centre;
        // Kind 2 starts one pixel nearer its corner and so leaves the centre free; kind 4 starts
        // on it. With the centre at 15 and the corner at 10, the line begins at 14.
        if (kind == 2) {
            from.x += c.x < centre.x ? -1 : 1;
            from.y += c.y < centre.y ? -1 : 1;
        }
        dc.DrawLineXY(from.x, from.y, c.x, c.y);
    }
    // The pen and brush are locals, so the DC must let go of them before they are destroyed.
    dc.RestoreObjects();
}

}  // namespace

// Draws marks through the view's cache: a mark is drawn once over its cell's colour in a
// scratch picture, and what it changed is copied into the buffer from then on.
class YStitchMarkPainter {
public:
    // The cache and the buffer are held by reference. The area must already lie inside the buffer,
    // because Draw clips against it alone.
    YStitchMarkPainter(YStitchMarkCache& cache, YDIB& buffer, int32_t markW, int32_t markH, const YRect& area)
        : cache_(cache), buffer_(buffer), markW_(markW), markH_(markH), area_(area)
    {
        // Sprites fit one mark size only, so a new size empties the cache. The limit is checked
        // here and not while drawing, since clearing the map in mid-paint would leave last_
        // pointing at a destroyed sprite; a paint may therefore go past the limit.
        if (cache_.width_ != markW || cache_.height_ != markH || cache_.sprites_.size() > kMaxSprites) {
            cache_.sprites_.clear();
            cache_.width_ = markW;
            cache_.height_ = markH;
        }
    }
    // Buffers of 32 bits only: the scratch picture's pixels are copied as they are.
    static bool Usable(const YDIB& buffer) { return buffer.BitCount() == 32; }

    void Draw(const YChar& mark, COLORREF colour, int32_t left, int32_t top)
    {
        // Code, tag and colour are packed side by side: code 0x41, tag 1 and colour 0x0000FF give
        // 0x00000041010000FF. The text colour needs no place in the key because it is derived from
        // the cell's colour.
        const uint64_t key = (static_cast<uint64_t>(mark.code) << 32) | (static_cast<uint64_t>(mark.tag) << 24) |
                             (colour & 0xFFFFFF);
        // Cells of one colour come in runs: the last sprite is asked first.
        if (!last_ || key != lastKey_) {
            auto found = cache_.sprites_.find(key);
            if (found == cache_.sprites_.end())
                found = cache_.sprites_.emplace(key, Render(mark, colour)).first;
            last_ = &found->second;
            lastKey_ = key;
        }
        const YStitchMarkCache::Sprite& sprite = *last_;
        for (const YStitchMarkCache::Run& run : sprite.runs) {
            const int32_t y = top + run.dy - kMargin;
            if (y < area_.top || y > area_.bottom)
                continue;
            // Run positions count from the scratch picture's corner, which lies kMargin outside
            // the cell. A run at dx 10 thus starts 2 pixels into the cell.
            const int32_t x0 = left + run.dx - kMargin;
            const int32_t from = std::max(x0, area_.left);
            const int32_t to = std::min(x0 + run.length - 1, area_.right);
            uint8_t* row = buffer_.Row(y);
            if (from > to || !row)
                continue;
            // Pixels cut off at the left are skipped in the sprite as well: with x0 at 95 and the
            // area starting at 100, copying begins at the run's sixth pixel.
            std::memcpy(reinterpret_cast<uint32_t*>(row) + from, &sprite.pixels[run.first + static_cast<size_t>(from - x0)],
                        static_cast<size_t>(to - from + 1) * sizeof(uint32_t));
        }
    }

private:
    static constexpr size_t kMaxSprites = 4096;
    static constexpr int32_t kMargin = 8;  // room for ink that leaves the mark's box

    YStitchMarkCache::Sprite Render(const YChar& mark, COLORREF colour)
    {
        YStitchMarkCache::Sprite sprite;
        // Room for the mark, the 2-pixel inset on each side and the margin all round: a mark 12
        // wide gets a picture 32 wide.
        const int32_t w = markW_ + 2 * kMargin + 4, h = markH_ + 2 * kMargin + 4;
        // One scratch picture serves every mark of the paint.
        if (!dc_) {
            // On failure the DC is dropped again, so a later mark makes a fresh attempt, and this
            // one yields a sprite without runs.
            dc_.reset(new (std::nothrow) YMemDC(YDCWindow(nullptr)));
            if (!dc_ || !dc_->IsAttached() || !scratch_.Create(w, h, 32)) {
                dc_.reset();
                return sprite;
            }
            dc_->SelectObject(&scratch_);
        }
        YDIB& scratch = scratch_;
        {
            YDC& dc = *dc_;
            YBrush fill(colour);
            // The mark is drawn over the real cell colour so that smoothed edges blend with it.
            // This is why each colour needs its own sprite.
            dc.FillRect(YRect(0, 0, w - 1, h - 1), fill);
            dc.SetTextColor(YwContrastTextColour(colour));
            DrawMark(dc, mark, kMargin, kMargin, markW_, markH_);
            // GDI may still hold the drawing in its batch; the rows read below are complete only
            // after this call.
            GdiFlush();
        }
        const uint8_t* first = scratch.Row(0);
        // The background is read back from the corner rather than built from the colour, so it
        // matches the stored pixels in all 32 bits.
        const uint32_t background = first ? reinterpret_cast<const uint32_t*>(first)[0] : 0;
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(scratch.Row(y));
            if (!row)
                continue;
            for (int32_t x = 0; x < w;) {
                if (row[x] == background) {
                    ++x;
                    continue;
                }
                // The run notes where its pixels begin before they are appended. Ink at columns 10
                // to 13 of row 9 becomes dx 10, dy 9 and length 4.
                YStitchMarkCache::Run run{x, y, 0, sprite.pixels.size()};
                for (; x < w && row[x] != background; ++x)
                    sprite.pixels.push_back(row[x]);
                run.length = x - run.dx;
                sprite.runs.push_back(run);
            }
        }
        return sprite;
    }

public:
    // One mark with the cell's top-left at (left, top), in the mark box the cell leaves.
    static void DrawMark(YDC& dc, const YChar& mark, int32_t left, int32_t top, int32_t markW, int32_t markH)
    {
        // Cached and direct drawing both come through here, so a mark sits at the same place in
        // its cell either way.
        YwDrawMark(dc, mark, YRect(left + 2, top + 2, left + 2 + markW - 1, top + 2 + markH - 1));
    }

private:
    YStitchMarkCache& cache_;
    YDIB& buffer_;
    int32_t markW_;
    int32_t markH_;
    YRect area_;
    const YStitchMarkCache::Sprite* last_ = nullptr;  // the map's nodes stay where they are
    uint64_t lastKey_ = 0;
    YDIB scratch_;                 // declared before the DC that selects it
    std::unique_ptr<YMemDC> dc_;
};

// Draws the cells that src touches, limited to clip. The clip is in buffer pixels and src in image
// pixels. Planes 0 and 1 are required, while the kinds plane may be missing.
void YwDrawStitchCells(YDC& dc, YDIB& buffer, const YStitchDrawView& v, const YRect& clip, const YRect& src)
{
    const YADIB* image = v.image;
    if (!image || !image->HasPlane(0) || !image->HasPlane(1) || buffer.IsEmpty())
        return;
    const YDIB* colours = image->Plane(0);
    const YDIB* marks = image->Plane(1);
    const YDIB* kinds = image->Plane(2);
    YRealViewTile tile;
    // A level without a tile turns the real view off, and the marks view is then tried instead. It
    // needs a zoom above 2 in both directions.
    const bool real = v.real && YwRealViewTile(v.level, v.beads, v.clothKind, tile);
    const bool marksView = !real && v.marks && v.zoomX > 2.0 && v.zoomY > 2.0;
    if (!real && !marksView)
        return;
    YRect area = clip;
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, buffer.Width() - 1);
    area.bottom = std::min(area.bottom, buffer.Height() - 1);
    if (area.left > area.right || area.top > area.bottom)
        return;

    const CellGrid grid(v);
    const int32_t u = grid.Unit();
    // Every cell that reaches into src, a staggered neighbour included; a rectangle that
    // begins inside a cell begins at that cell.
    const int32_t k0 = FloorDiv(src.left, u) - 1, k1 = FloorDiv(src.right, u) + 1;
    const int32_t r0 = FloorDiv(src.top, u) - 1, r1 = FloorDiv(src.bottom, u) + 1;
    // DrawQuarter must follow the mode settled above, not the one the view asked for, so it gets a
    // corrected copy.
    YStitchDrawView view = v;
    view.real = real;

    const int saved = SaveDC(dc.GetHDC());
    // GDI leaves out the right and bottom edges of a clip rectangle, hence the + 1. This clip
    // binds only drawing through the DC; the steps that write pixels directly are given area
    // instead.
    IntersectClipRect(dc.GetHDC(), area.left, area.top, area.right + 1, area.bottom + 1);

    if (real && v.texture) {
        // The three variants stand one pixel apart. For size 10 the offsets are 0 and 11 for the
        // cloth and 22 for the stitch.
        const int32_t step = tile.size + 1;
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t k = k0; k <= k1; ++k) {
                const YPoint o = grid.CellOrigin(k, r);
                const YRect cell = grid.BufferRect(o);
                if (!Meets(cell, area))
                    continue;
                // The cloth's two variants alternate like a chessboard fixed to the cells.
                const int32_t cloth = ((k & 1) == (r & 1)) ? step : 0;
                int32_t stitch = cloth;
                bool whole = false;
                // A whole stitch needs a mark at the cell's origin and no partial kind in the 2 by
                // 2 pixels there. Other cells get bare cloth, on which the next pass lays their
                // partial stitches.
                if (PlaneAt(marks, o.x, o.y) != 0 && PlaneAt(kinds, o.x, o.y) == 0 &&
                    PlaneAt(kinds, o.x + 1, o.y) == 0 && PlaneAt(kinds, o.x, o.y + 1) == 0 &&
                    PlaneAt(kinds, o.x + 1, o.y + 1) == 0) {
                    stitch = 2 * step;
                    whole = true;
                }
                YwShadeTextureCell(buffer, ColourAt(colours, o.x, o.y), v.background, *v.texture, stitch, cloth,
                                   whole, cell, tile.rect, &area);
            }
    }

    if (kinds && !kinds->IsEmpty()) {
        YBrush cloth(v.background);
        const int32_t x0 = k0 * u, x1 = (k1 + 1) * u - 1;
        const int32_t y0 = r0 * u, y1 = (r1 + 1) * u - 1;
        // This pass goes by image pixels, not by cells, because the quarters of one cell can
        // differ in kind and colour.
        for (int32_t y = std::max(y0, 0); y <= std::min(y1, kinds->Height() - 1); ++y)
            for (int32_t x = std::max(x0, 0); x <= std::min(x1, kinds->Width() - 1); ++x) {
                const uint32_t kind = kinds->GetPixelValue(x, y);
                if (kind == 0)
                    continue;
                int32_t k = 0, r = 0;
                grid.CellOf(x, y, k, r);
                const YPoint o = grid.CellOrigin(k, r);
                const YRect cell = grid.BufferRect(o);
                if (!Meets(cell, area))
                    continue;
                const YRect quarter(v.BufferX(x), v.BufferY(y), v.BufferX(x + 1) - 1, v.BufferY(y + 1) - 1);
                // Doubling the offset avoids halving an odd unit: with unit 3, offsets 0 and 1
                // count as left or top and offset 2 as right or bottom.
                const int32_t corner = QuarterCorner((x - o.x) * 2 >= u, (y - o.y) * 2 >= u);
                DrawQuarter(dc, view, kind, ColourAt(colours, x, y), cell, quarter, corner, tile.lineWeight, cloth);
            }
    }

    if (marksView && v.table) {
        const double cellW = v.zoomX * u, cellH = v.zoomY * u;
        // Larger cells give up 4 pixels and small ones 2: a cell of 16 leaves 12, one of 9 leaves
        // 7. The lower limit of 1 keeps the box from vanishing when a cell is barely over 2
        // pixels.
        const int32_t markW = std::max(1, static_cast<int32_t>(cellW > 10.0 ? cellW - 4.0 : cellW - 2.0));
        const int32_t markH = std::max(1, static_cast<int32_t>(cellH > 10.0 ? cellH - 4.0 : cellH - 2.0));
        // Without a cache from the view, sprites are still shared within this paint and then
        // dropped.
        YStitchMarkCache localCache;
        YStitchMarkCache& cache = v.marksCache ? *v.marksCache : localCache;
        const bool cached = YStitchMarkPainter::Usable(buffer);
        YStitchMarkPainter painter(cache, buffer, markW, markH, area);
        // Only a whole stitch has a mark: one colour in every quarter, none of them a
        // partial stitch; a quarter outside the planes counts as another colour. A cell
        // that lies inside planes of the chart's depths is read from their rows.
        const bool rows = colours->BitCount() == 24 && marks->BitCount() == 8 &&
                          (!kinds || kinds->IsEmpty() || kinds->BitCount() == 8);
        const bool noKinds = !kinds || kinds->IsEmpty();
        const auto inside = [&](const YDIB* plane, const YPoint& o) {
            return o.x >= 0 && o.y >= 0 && o.x + u <= plane->Width() && o.y + u <= plane->Height();
        };
        const auto wholeStitch = [&](const YPoint& o, uint32_t& index, COLORREF& c) {
            // The fast way reads rows without a check per pixel, which holds only because the cell
            // lies fully inside planes of the expected depths.
            if (rows && inside(colours, o) && inside(marks, o) && (noKinds || inside(kinds, o))) {
                index = marks->Row(o.y)[o.x];
                if (index == 0)
                    return false;
                const uint8_t* first = colours->Row(o.y) + 3 * static_cast<size_t>(o.x);
                c = RGB(first[2], first[1], first[0]);
                for (int32_t dy = 0; dy < u; ++dy) {
                    const uint8_t* p = colours->Row(o.y + dy) + 3 * static_cast<size_t>(o.x);
                    for (int32_t dx = 0; dx < u; ++dx, p += 3)
                        if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2])
                            return false;
                    if (noKinds)
                        continue;
                    const uint8_t* k = kinds->Row(o.y + dy) + o.x;
                    for (int32_t dx = 0; dx < u; ++dx)
                        if (k[dx] != 0)
                            return false;
                }
                return true;
            }
            // Cells at the edge come here. One that begins left of or above the image reads index
            // 0 and is turned away, so the loop below has only the far edges to test.
            index = PlaneAt(marks, o.x, o.y);
            if (index == 0)
                return false;
            c = ColourAt(colours, o.x, o.y);
            bool same = true;
            for (int32_t dy = 0; dy < u && same; ++dy)
                for (int32_t dx = 0; dx < u && same; ++dx)
                    same = o.x + dx < colours->Width() && o.y + dy < colours->Height() &&
                           ColourAt(colours, o.x + dx, o.y + dy) == c && PlaneAt(kinds, o.x + dx, o.y + dy) == 0;
            return same;
        };
        // The painter writes straight into the buffer, so fills still queued must land first or
        // they could cover the marks.
        GdiFlush();
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t k = k0; k <= k1; ++k) {
                const YPoint o = grid.CellOrigin(k, r);
                const YRect cell = grid.BufferRect(o);
                if (!Meets(cell, area))
                    continue;
                uint32_t index = 0;
                COLORREF c = 0;
                if (!wholeStitch(o, index, c))
                    continue;
                YChar mark;
                uint32_t ink = 0;
                v.table->GetMark(static_cast<int32_t>(index), c, mark, ink);
                if (mark.tag == kYwTagBasic && mark.code == ' ')
                    continue;  // a blank leaves the cell as it is
                if (cached) {
                    painter.Draw(mark, c, cell.left, cell.top);
                } else {
                    dc.SetTextColor(YwContrastTextColour(c));
                    YStitchMarkPainter::DrawMark(dc, mark, cell.left, cell.top, markW, markH);
                }
            }
    }
    // Undoes both the clip and the text colour set for marks drawn directly.
    RestoreDC(dc.GetHDC(), saved);
}
