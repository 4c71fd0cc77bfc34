#include "viewer/ystitchdraw.h"

#include <algorithm>

#include "base/ystr.h"
#include "canvas/yshapedraw.h"
#include "gdi/ydc.h"
#include "gdi/ydib.h"
#include "gdi/yfont.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"

namespace {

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
constexpr int32_t kBeadsDrop = 38;
constexpr int32_t kAidaDrop = 76;

// An 8-bit sample; 0 outside the picture.
int32_t Sample(const YDIB& texture, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= texture.Width() || y >= texture.Height())
        return 0;
    const uint8_t* row = texture.Row(y);
    return row ? row[x] : 0;
}

uint8_t Scale(uint32_t channel, int32_t factor)
{
    return static_cast<uint8_t>(std::min<uint32_t>(255, channel * static_cast<uint32_t>(factor) / 256));
}

}  // namespace

bool YwRealViewTile(int32_t level, bool beads, int32_t clothKind, YRealViewTile& tile)
{
    if (level < kFirstLevel)
        return false;
    const int32_t last = static_cast<int32_t>(sizeof(kTiles) / sizeof(kTiles[0])) - 1;
    const TileRow& row = kTiles[std::min(level - kFirstLevel, last)];
    const int32_t drop = beads ? kBeadsDrop : clothKind == 1 ? kAidaDrop : 0;
    tile.rect = YRect(row.x, row.y + drop, row.x + row.size - 1, row.y + drop + row.size - 1);
    tile.size = row.size;
    tile.lineWeight = row.weight;
    return true;
}

void YwShadeTextureCell(YDIB& buffer, COLORREF thread, COLORREF background, const YDIB& texture,
                        int32_t stitchOffset, int32_t clothOffset, bool whole, const YRect& cell,
                        const YRect& tile)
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
    const double xStep = double(t.right - t.left + 1) / cellWidth;
    const double yStep = double(t.bottom - t.top + 1) / cellHeight;
    const int32_t bytes = depth / 8;
    const int32_t top = std::max(cell.top, 0), bottom = std::min(cell.bottom, buffer.Height() - 1);
    const int32_t left = std::max(cell.left, 0), right = std::min(cell.right, buffer.Width() - 1);
    for (int32_t py = top; py <= bottom; ++py) {
        uint8_t* row = buffer.Row(py);
        if (!row)
            continue;
        const int32_t ty = t.top + static_cast<int32_t>((py - cell.top) * yStep);
        for (int32_t px = left; px <= right; ++px) {
            const int32_t tx = t.left + static_cast<int32_t>((px - cell.left) * xStep);
            const int32_t s = Sample(texture, tx + stitchOffset, ty);
            COLORREF base = thread;
            int32_t factor = s + 30;
            if (!whole || s < 6 || s > 254) {
                base = background;
                factor = Sample(texture, tx + clothOffset, ty) + 30;
            }
            factor = std::min(factor, 255);
            uint8_t* p = row + px * bytes;
            p[0] = Scale(GetBValue(base), factor);
            p[1] = Scale(GetGValue(base), factor);
            p[2] = Scale(GetRValue(base), factor);
        }
    }
}

void YwDrawStitchLine(YDC& dc, COLORREF colour, bool shaded, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      double weight)
{
    if (shaded)
        YwDrawThreadLine(dc, colour, weight, x1, y1, x2, y2);
    else
        dc.DrawLineXY(x1, y1, x2, y2);
}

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

void YwDrawMarkText(YDC& dc, const YChar& mark, const YRect& cell)
{
    YTextStyle style(&dc);
    style.faceKind = kYwFaceSerif;
    style.SetHeight(cell.GetHeight() - 2);
    YStr text;
    YwStrFromChar(text, mark);
    YwDrawRichText(dc, cell.left + 1, cell.bottom - 1, text.GetRange(), style, true);
}
