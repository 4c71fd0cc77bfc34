#include "viewer/ystitchdraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/yadib.h"
#include "canvas/yshapedraw_testing.h"
#include "gdi/ycolors_testing.h"
#include "gdi/ydc.h"
#include "gdi/ydib.h"
#include "gdi/ygdi_testing.h"
#include "gdi/ygdiobj.h"
#include "gdi/ymemdc.h"
#include "viewer/ystitchmarktable.h"

namespace {

constexpr COLORREF kThread = RGB(200, 100, 40);
constexpr COLORREF kCloth = RGB(250, 240, 230);

// The shade of a colour by a sample, as the real view computes it.
COLORREF Shade(COLORREF c, int sample)
{
    const int f = std::min(sample + 30, 255);
    return RGB(GetRValue(c) * f / 256, GetGValue(c) * f / 256, GetBValue(c) * f / 256);
}

// A texture whose three variants of a size-4 tile at (1, 1) hold one value each.
struct Texture {
    YDIB dib;
    explicit Texture(int cloth, int stitch, int32_t width = 16, int32_t height = 8, int32_t bits = 8)
    {
        dib.Create(width, height, bits);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                dib.SetPixelValue(x, y, x >= 11 ? stitch : cloth);
    }
};

struct Buffer {
    YDIB dib;
    explicit Buffer(int32_t bits = 24)
    {
        dib.Create(12, 12, bits);
        dib.Fill(kWhite);
    }
    COLORREF At(int32_t x, int32_t y) const { return dib.GetPixel(x, y); }
};

const YRect kTile(1, 1, 4, 4);  // variants at x 1, 6 and 11

}  // namespace

TEST(ShadeTextureCell, WholeStitchesTakeTheThreadOnlyInsideTheirSampleRange)
{
    struct Case {
        int stitch;    // the whole-stitch sample
        bool whole;
        COLORREF expected;
    };
    const int cloth = 100;
    const Case cases[] = {
        {100, true, Shade(kThread, 100)}, {6, true, Shade(kThread, 6)},       {254, true, Shade(kThread, 254)},
        {240, true, Shade(kThread, 225)},  // the factor stops at 255
        {5, true, Shade(kCloth, cloth)},  {0, true, Shade(kCloth, cloth)},    {255, true, Shade(kCloth, cloth)},
        {100, false, Shade(kCloth, cloth)},
    };
    for (int32_t bits : {24, 32})
        for (const Case& c : cases) {
            Texture texture(cloth, c.stitch);
            Buffer buffer(bits);
            YwShadeTextureCell(buffer.dib, kThread, kCloth, texture.dib, 10, 0, c.whole, YRect(2, 2, 5, 5), kTile);
            EXPECT_EQ(buffer.At(2, 2), c.expected) << c.stitch << " " << c.whole << " " << bits;
            EXPECT_EQ(buffer.At(5, 5), c.expected) << c.stitch;
            EXPECT_EQ(buffer.At(1, 2), kWhite);
            EXPECT_EQ(buffer.At(6, 5), kWhite);
            EXPECT_EQ(buffer.At(2, 6), kWhite);
        }
}

TEST(ShadeTextureCell, TheTileIsStretchedOverTheCell)
{
    // One sample per texture column: an 8-pixel cell shows each of the 4 tile columns twice.
    YDIB texture;
    texture.Create(8, 8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            texture.SetPixelValue(x, y, static_cast<uint32_t>(10 * x + y));
    Buffer buffer;
    YwShadeTextureCell(buffer.dib, kThread, kCloth, texture, 0, 0, false, YRect(0, 0, 7, 7), YRect(1, 1, 4, 4));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(buffer.At(x, y), Shade(kCloth, 10 * (1 + x / 2) + 1 + y / 2)) << x << "," << y;
}

TEST(ShadeTextureCell, ReadsAndWritesStayInsideTheirPictures)
{
    // A texture cut short: the whole-stitch variant lies outside and reads 0 (cloth shows);
    // a tile beyond the picture's edge is cut to it.
    Texture narrow(100, 200, 9, 8);
    Buffer buffer;
    YwShadeTextureCell(buffer.dib, kThread, kCloth, narrow.dib, 10, 0, true, YRect(0, 0, 3, 3), kTile);
    EXPECT_EQ(buffer.At(0, 0), Shade(kCloth, 100));
    Texture tiny(100, 200, 3, 3);
    YwShadeTextureCell(buffer.dib, kThread, kCloth, tiny.dib, 0, 0, false, YRect(4, 4, 7, 7), YRect(1, 1, 20, 20));
    EXPECT_EQ(buffer.At(7, 7), Shade(kCloth, 100));

    // A cell over the buffer's edges paints only the part inside.
    Texture texture(100, 200);
    Buffer edge;
    YwShadeTextureCell(edge.dib, kThread, kCloth, texture.dib, 10, 0, true, YRect(-3, 9, 2, 20), kTile);
    EXPECT_EQ(edge.At(0, 11), Shade(kThread, 200));
    EXPECT_EQ(edge.At(2, 9), Shade(kThread, 200));
    EXPECT_EQ(edge.At(3, 9), kWhite);

    // No texture, or one that is not 8-bit: nothing painted.
    YDIB empty;
    Texture colour(100, 200, 16, 8, 24);
    for (const YDIB* t : {&empty, &colour.dib}) {
        Buffer untouched;
        YwShadeTextureCell(untouched.dib, kThread, kCloth, *t, 10, 0, true, YRect(0, 0, 11, 11), kTile);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x)
                ASSERT_EQ(untouched.At(x, y), kWhite) << x << "," << y;
    }
}

TEST(RealViewTile, TilesByLevelClothAndBeads)
{
    struct Case {
        int32_t level;
        bool beads;
        int32_t clothKind;
        YRect rect;
        double weight;
    };
    const Case cases[] = {
        {2, false, 0, YRect(1, 1, 4, 4), 1.0},        {4, false, 0, YRect(22, 1, 29, 8), 1.0},
        {7, false, 0, YRect(51, 1, 64, 14), 2.0},     {8, false, 0, YRect(51, 16, 66, 31), 2.0},
        {9, false, 0, YRect(102, 1, 121, 20), 3.0},   {15, false, 0, YRect(102, 1, 121, 20), 3.0},
        {6, false, 1, YRect(1, 100, 12, 111), 1.0},   {6, true, 1, YRect(1, 62, 12, 73), 1.0},
        {3, true, 0, YRect(1, 44, 6, 49), 1.0},
    };
    for (const Case& c : cases) {
        YRealViewTile tile;
        ASSERT_TRUE(YwRealViewTile(c.level, c.beads, c.clothKind, tile)) << c.level;
        EXPECT_EQ(tile.rect, c.rect) << c.level;
        EXPECT_EQ(tile.size, c.rect.right - c.rect.left + 1) << c.level;
        EXPECT_EQ(tile.lineWeight, c.weight) << c.level;
    }
    YRealViewTile tile;
    EXPECT_FALSE(YwRealViewTile(1, false, 0, tile));
    EXPECT_FALSE(YwRealViewTile(0, true, 1, tile));
}

TEST(StitchLines, PlainLinesUseThePen)
{
    YTestDrawRecorder recorder;
    {
        YPen pen(RGB(255, 0, 0), 2);
        recorder.Dc().Select(pen);
        YwDrawStitchLine(recorder.Dc(), kThread, false, 1, 2, 7, 8, 1.0);
        YwDrawStitchCross(kThread, false, 10, 10, 15, 14, 1.0, recorder.Dc());
        recorder.Dc().RestoreObjects();
    }
    EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{"line 1,2 7,8 #ff0000/2", "line 10,10 15,14 #ff0000/2",
                                                          "line 15,10 10,14 #ff0000/2"}));
}

TEST(StitchLines, ThreadCrossCoversBothDiagonalsToTheCorners)
{
    YTestCanvas canvas(12, 12);
    {
        YBorrowedDC dc(canvas.Hdc());
        YwDrawStitchCross(kThread, true, 2, 2, 7, 7, 1.0, dc);
    }
    // Every corner of the quarter is reached, the middle of the far edges and beyond is not.
    for (const YPoint& p : {YPoint(2, 2), YPoint(7, 7), YPoint(7, 2), YPoint(2, 7), YPoint(4, 4), YPoint(5, 4)})
        EXPECT_NE(canvas.Pixel(p.x, p.y), kWhite) << p.x << "," << p.y;
    for (const YPoint& p : {YPoint(7, 4), YPoint(4, 7), YPoint(9, 9), YPoint(0, 0)})
        EXPECT_EQ(canvas.Pixel(p.x, p.y), kWhite) << p.x << "," << p.y;

    YTestCanvas line(12, 12);
    {
        YBorrowedDC dc(line.Hdc());
        YwDrawStitchLine(dc, kThread, true, 1, 1, 6, 6, 1.0);
    }
    EXPECT_NE(line.Pixel(1, 1), kWhite);
    EXPECT_NE(line.Pixel(4, 4), kWhite);
    EXPECT_EQ(line.Pixel(1, 6), kWhite);
}

// Every kind of mark lies whole inside the box it is given (descenders, wide characters and
// the two-byte ones too), has ink, and grows with its box; a text mark's ink is centred.
TEST(MarkText, EveryMarkFitsItsBoxAndGrowsWithIt)
{
    const YChar marks[] = {
        YChar('H', kYwTagBasic), YChar('g', kYwTagBasic), YChar('@', kYwTagBasic), YChar('W', kYwTagBasic),
        YChar(0xA7, kYwTagBasic), YChar('j', kYwTagBasic), YwCharPack(0x61, 98), YwCharPack(0xE0, 98),
        YwCharPack(0x266A, 95), YwCharPack(0x2023, kYwTagMark), YwCharPack(0xC7D1, 57), YwCharPack(0xBCF2, 61),
        YwCharPack(0xC163, 59), YwCharPack(0x82A0, 53),
    };
    for (const YChar& mark : marks) {
        SCOPED_TRACE(std::to_string(mark.tag) + ":" + std::to_string(mark.code));
        int heights[2] = {};
        const int32_t sizes[2] = {14, 40};
        for (int i = 0; i < 2; ++i) {
            YTestCanvas canvas(80, 80);
            const YRect box(10, 10, 10 + sizes[i] - 1, 10 + sizes[i] - 1);
            {
                YBorrowedDC dc(canvas.Hdc());
                dc.SetTextColor(RGB(255, 0, 0));
                YwDrawMark(dc, mark, box);
            }
            int top = 99, bottom = -1;
            for (int32_t y = 0; y < 80; ++y)
                for (int32_t x = 0; x < 80; ++x) {
                    if (canvas.Pixel(x, y) == kWhite)
                        continue;
                    EXPECT_TRUE(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)
                        << x << "," << y << " size " << sizes[i];
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            ASSERT_GE(bottom, top) << "no ink at size " << sizes[i];
            heights[i] = bottom - top + 1;
            if (mark.code == 'H' && i == 1) {
                // Above and below the capital about as much room as the face's descent takes.
                EXPECT_LT(top - box.top, box.bottom - bottom + sizes[i] / 3);
                EXPECT_GT(top - box.top, 0);
            }
        }
        EXPECT_GT(heights[1], heights[0] * 3 / 2);
    }
}

// The placement measured once puts a mark where measuring it again would.
TEST(MarkText, AMeasuredPlacementDrawsAsTheMeasuringOne)
{
    for (const YChar& mark : {YChar('q', kYwTagBasic), YwCharPack(0x62, 98)}) {
        YTestCanvas once(60, 60), again(60, 60);
        const YRect box(5, 7, 40, 50);
        {
            YBorrowedDC dc(once.Hdc());
            const YMarkFit fit = YwFitMarkText(dc, mark, box.GetWidth(), box.GetHeight());
            ASSERT_GT(fit.height, 0);
            YwDrawMark(dc, mark, box, &fit);
        }
        {
            YBorrowedDC dc(again.Hdc());
            YwDrawMark(dc, mark, box);
        }
        int differ = 0, ink = 0;
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 60; ++x) {
                differ += once.Pixel(x, y) != again.Pixel(x, y);
                ink += once.Pixel(x, y) != kWhite;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(ink, 0);
    }
}

// ---- The chart view's cells ----

namespace {

// A chart image of w x h cells (two pixels each way), all cloth, and a view buffer with the
// DC that draws into it.
struct CellScene {
    YADIB image;
    YStitch_MarkTable table;
    YDIB texture;
    YDIB buffer;
    YStitchDrawView view;

    CellScene(int32_t cellsX, int32_t cellsY, double zx, double zy)
    {
        image.Create(cellsX * 2, cellsY * 2, 24, 8, 8, true);
        image.Fill(kCloth, 0, 0);
        view.image = &image;
        view.zoomX = zx;
        view.zoomY = zy;
        view.background = kCloth;
        view.table = &table;
        view.texture = &texture;
        buffer.Create(static_cast<int32_t>(cellsX * 2 * zx) + 4, static_cast<int32_t>(cellsY * 2 * zy) + 4, 32);
    }
    // A whole stitch in cell (k, r) of mark-table entry index.
    void Stitch(int32_t k, int32_t r, COLORREF colour, int32_t index)
    {
        for (int32_t dy = 0; dy < 2; ++dy)
            for (int32_t dx = 0; dx < 2; ++dx) {
                image.Plane(0)->SetPixel(k * 2 + dx, r * 2 + dy, colour);
                image.Plane(1)->SetPixelValue(k * 2 + dx, r * 2 + dy, static_cast<uint32_t>(index));
            }
        YStitch_MarkTableEntry* e = table.Entry(index);
        if (e && e->markCode == 0) {
            e->colour = colour;
            e->markCode = 'H';
            e->markTag = kYwTagBasic;
        }
    }
    // Paints the image rectangle src, the buffer first filled white, inside clip.
    void Paint(const YRect& src, const YRect* clip = nullptr, COLORREF fill = kWhite)
    {
        buffer.Fill(fill);
        PaintOver(src, clip ? *clip : YRect(0, 0, buffer.Width() - 1, buffer.Height() - 1));
    }
    void PaintOver(const YRect& src, const YRect& clip)
    {
        YMemDC dc{YDCWindow(nullptr)};
        dc.SelectObject(&buffer);
        YwDrawStitchCells(dc, buffer, view, clip, src);
        GdiFlush();
    }
    YRect All() const { return YRect(0, 0, image.Plane(0)->Width() - 1, image.Plane(0)->Height() - 1); }
    COLORREF At(int32_t x, int32_t y) const { return buffer.GetPixel(x, y); }
    // The colours other than white inside the buffer rectangle, and whether any lies outside.
    bool InkOnlyIn(const YRect& r, COLORREF* ink) const
    {
        bool inside = false;
        for (int32_t y = 0; y < buffer.Height(); ++y)
            for (int32_t x = 0; x < buffer.Width(); ++x) {
                const COLORREF c = At(x, y);
                if (c == kWhite)
                    continue;
                if (x < r.left || x > r.right || y < r.top || y > r.bottom)
                    return false;
                inside = true;
                if (ink)
                    *ink = c;
            }
        return inside;
    }
};

// Texture tiles for level 4 (size 8 at (22, 1); variants 9 apart) with one sample in each
// variant, and other samples 76 rows lower (Aida) and 38 lower (beads).
void FillTexture(YDIB& t, int clothA, int clothB, int whole)
{
    t.Create(160, 120, 8);
    t.Fill(0);
    const int bands[3][3] = {{clothA, clothB, whole}, {clothA + 1, clothB + 1, whole + 1}, {clothA + 2, clothB + 2, whole + 2}};
    const int tops[3] = {1, 1 + 76, 1 + 38};
    for (int b = 0; b < 3; ++b)
        for (int v = 0; v < 3; ++v)
            for (int32_t y = tops[b]; y < tops[b] + 8; ++y)
                for (int32_t x = 22 + v * 9; x < 22 + v * 9 + 8; ++x)
                    t.SetPixelValue(x, y, static_cast<uint32_t>(bands[b][v]));
}

}  // namespace

// Marks view: a stitch's mark lies inside the cell the grid frames, also at a fractional y
// zoom, in the ink that reads on the thread; no mark at x2, on a cell of several colours or
// with a partial stitch, or for index 228.
TEST(StitchCells, MarksSitInTheirCellsInReadableInk)
{
    const struct {
        double zx, zy;
        COLORREF thread;
        COLORREF ink;
    } cases[] = {
        {4, 3.5, RGB(0x82, 0x82, 0x82), kBlack}, {10, 10, RGB(0, 255, 0), kBlack},
        {6, 6, RGB(0x81, 0x81, 0x81), kWhite},   {8, 8, RGB(255, 0, 0), kWhite},
    };
    for (const auto& c : cases) {
        CellScene s(4, 4, c.zx, c.zy);
        s.view.marks = true;
        s.Stitch(1, 2, c.thread, 1);
        // The canvas has drawn the picture already: the buffer starts in the thread colour.
        s.Paint(s.All(), nullptr, c.thread);
        const YRect cell(s.view.BufferX(2), s.view.BufferY(4), s.view.BufferX(4) - 1, s.view.BufferY(6) - 1);
        int ink = 0;
        for (int32_t y = 0; y < s.buffer.Height(); ++y)
            for (int32_t x = 0; x < s.buffer.Width(); ++x) {
                const COLORREF p = s.At(x, y);
                if (p == c.thread)
                    continue;
                EXPECT_TRUE(x >= cell.left && x <= cell.right && y >= cell.top && y <= cell.bottom)
                    << x << "," << y << " at " << c.zx;
                ink += p == c.ink;
            }
        if (c.zx >= 6) {
            EXPECT_GT(ink, 0) << c.zx;
        }
    }
    // Nothing at all where no mark belongs.
    for (int variant = 0; variant < 4; ++variant) {
        CellScene s(3, 3, variant == 0 ? 2.0 : 6.0, 6.0);
        s.view.marks = true;
        s.Stitch(1, 1, RGB(0x82, 0x82, 0x82), variant == 3 ? 228 : 1);
        if (variant == 1)
            s.image.Plane(0)->SetPixel(3, 3, RGB(1, 2, 3));
        if (variant == 2)
            s.image.Plane(2)->SetPixelValue(2, 3, 5);  // a partial quarter of a kind nothing draws
        s.Paint(s.All());
        EXPECT_FALSE(s.InkOnlyIn(YRect(0, 0, s.buffer.Width() - 1, s.buffer.Height() - 1), nullptr)) << variant;
    }
}

// Real view: a whole stitch is the thread shaded by its sample, the cloth the background by
// its own; the cloth variants alternate with the cells, not with the painted rectangle.
TEST(StitchCells, RealViewShadesThreadAndCloth)
{
    const COLORREF thread = RGB(200, 100, 40);
    const struct {
        bool beads;
        int clothKind;
        int band;
    } kinds[] = {{false, 0, 0}, {false, 1, 1}, {true, 1, 2}};
    for (const auto& k : kinds) {
        CellScene s(4, 3, 4, 4);
        s.view.real = true;
        s.view.level = 4;
        s.view.beads = k.beads;
        s.view.clothKind = k.clothKind;
        FillTexture(s.texture, 100, 140, 200);
        s.Stitch(1, 1, thread, 1);
        s.Paint(s.All());
        EXPECT_EQ(s.At(8 + 3, 8 + 3), Shade(thread, 200 + k.band)) << k.band;
        // Cells (0, 0) and (1, 0): both cloth variants, by the cell's own chessboard square.
        EXPECT_EQ(s.At(3, 3), Shade(kCloth, 140 + k.band)) << k.band;
        EXPECT_EQ(s.At(8 + 3, 3), Shade(kCloth, 100 + k.band)) << k.band;
        // One cell scrolled: cell (1, 0) now first in the buffer keeps its variant.
        s.view.origin = YPoint(2, 0);
        s.Paint(YRect(2, 0, 7, 5));
        EXPECT_EQ(s.At(3, 3), Shade(kCloth, 100 + k.band)) << k.band;
    }
    // Samples 0 to 5 and 255 in the whole-stitch picture let the cloth through.
    for (int sample : {0, 5, 6, 254, 255}) {
        CellScene s(2, 2, 4, 4);
        s.view.real = true;
        s.view.level = 4;
        FillTexture(s.texture, 100, 100, sample);
        s.Stitch(0, 0, thread, 1);
        s.Paint(s.All());
        const bool cloth = sample <= 5 || sample == 255;
        EXPECT_EQ(s.At(3, 3), cloth ? Shade(kCloth, 100) : Shade(thread, sample)) << sample;
    }
}

// An empty texture paints no cell but still the partial stitches; every kind draws inside its
// cell in both views, in each quarter.
TEST(StitchCells, PartialStitchesInEachQuarter)
{
    const COLORREF thread = RGB(20, 60, 160);
    for (int mode = 0; mode < 2; ++mode)
        for (uint32_t kind = 1; kind <= 4; ++kind)
            for (int q = 0; q < 4; ++q) {
                CellScene s(3, 3, 8, 8);
                s.view.real = mode == 0;
                s.view.marks = mode == 1;
                s.view.level = 8;
                s.view.background = kWhite;
                const int32_t x = 2 + (q & 1), y = 2 + (q >> 1);
                s.image.Plane(0)->SetPixel(x, y, thread);
                s.image.Plane(1)->SetPixelValue(x, y, 1);
                s.image.Plane(2)->SetPixelValue(x, y, kind);
                s.Paint(s.All());
                const YRect cell(16, 16, 31, 31);
                // Thread lines are two pixels wide at this level and may stand out of the cell
                // by their width.
                const int32_t m = mode == 0 ? 3 : 1;
                const bool drawn = s.InkOnlyIn(YRect(cell.left - m, cell.top - m, cell.right + m, cell.bottom + m),
                                               nullptr);
                // The marks view draws no kind 1 (a cross over a quarter is a whole stitch's).
                EXPECT_EQ(drawn, !(mode == 1 && kind == 1)) << mode << " kind " << kind << " quarter " << q;
                if (!drawn)
                    continue;
                // The ink leans to its quarter: more of it in that quarter than in the opposite one.
                int mine = 0, opposite = 0;
                for (int32_t py = 16; py < 32; ++py)
                    for (int32_t px = 16; px < 32; ++px) {
                        if (s.At(px, py) == kWhite)
                            continue;
                        const int pq = (px >= 24 ? 1 : 0) + (py >= 24 ? 2 : 0);
                        mine += pq == q;
                        opposite += pq == 3 - q;
                    }
                EXPECT_GT(mine, opposite) << mode << " kind " << kind << " quarter " << q;
            }
}

// Staggered charts: in the columns (mode 1) or rows (mode 2) of the other parity, a cell lies
// half a cell down or right, where the grid frames it, and shows the image there.
TEST(StitchCells, StaggeredCellsFollowTheGrid)
{
    for (int mode = 1; mode <= 2; ++mode)
        for (int parity = 0; parity <= 1; ++parity) {
            CellScene s(4, 4, 6, 6);
            s.view.marks = true;
            s.view.rulerMode = mode;
            s.view.parity = parity;
            s.view.background = kWhite;
            // The moved line is column (row) 1 - parity; a stitch there at image offset 1.
            const int32_t moved = 1 - parity;
            const int32_t cx = mode == 1 ? moved * 2 : 2 * 1 + 1;
            const int32_t cy = mode == 1 ? 2 * 1 + 1 : moved * 2;
            for (int32_t dy = 0; dy < 2; ++dy)
                for (int32_t dx = 0; dx < 2; ++dx) {
                    s.image.Plane(0)->SetPixel(cx + dx, cy + dy, RGB(0x90, 0x90, 0x90));
                    s.image.Plane(1)->SetPixelValue(cx + dx, cy + dy, 1);
                }
            YStitch_MarkTableEntry* e = s.table.Entry(1);
            e->colour = RGB(0x90, 0x90, 0x90);
            e->markCode = 'H';
            s.Paint(s.All());
            const YRect cell(s.view.BufferX(cx), s.view.BufferY(cy), s.view.BufferX(cx + 2) - 1,
                             s.view.BufferY(cy + 2) - 1);
            EXPECT_TRUE(s.InkOnlyIn(cell, nullptr)) << "mode " << mode << " parity " << parity;
        }
}

// Painting in parts, or after scrolling by an odd number of pixels, gives what one whole
// paint gives.
TEST(StitchCells, PartialRepaintsEqualAWholePaint)
{
    for (int mode = 0; mode < 2; ++mode) {
        CellScene s(6, 5, 5, 4.5);
        s.view.real = mode == 0;
        s.view.marks = mode == 1;
        s.view.level = 5;
        FillTexture(s.texture, 90, 130, 180);
        s.Stitch(1, 1, RGB(200, 30, 30), 1);
        s.Stitch(2, 1, RGB(30, 200, 30), 2);
        s.Stitch(4, 3, RGB(30, 30, 200), 3);
        s.image.Plane(2)->SetPixelValue(6, 4, 2);
        s.image.Plane(0)->SetPixel(6, 4, RGB(10, 10, 10));
        s.Paint(s.All());
        YDIB whole;
        whole.Create(s.buffer.Width(), s.buffer.Height(), 32);
        for (int32_t y = 0; y < whole.Height(); ++y)
            for (int32_t x = 0; x < whole.Width(); ++x)
                whole.SetPixel(x, y, s.At(x, y));
        // Four strips, each with its own clip and the image rectangle a paint would give.
        s.buffer.Fill(kWhite);
        for (int strip = 0; strip < 4; ++strip) {
            const int32_t left = strip * s.buffer.Width() / 4, right = (strip + 1) * s.buffer.Width() / 4 - 1;
            const int32_t imageLeft = static_cast<int32_t>(left / s.view.zoomX) / 2 * 2 - 2;
            s.PaintOver(YRect(std::max(imageLeft, 0), 0, 11, 9), YRect(left, 0, right, s.buffer.Height() - 1));
        }
        int differ = 0;
        for (int32_t y = 0; y < whole.Height(); ++y)
            for (int32_t x = 0; x < whole.Width(); ++x)
                differ += s.At(x, y) != whole.GetPixel(x, y);
        EXPECT_EQ(differ, 0) << mode;
        // Scrolled by one image pixel: every pixel moves by the zoomed offset of that pixel.
        s.view.origin = YPoint(1, 0);
        s.Paint(YRect(1, 0, 11, 9));
        differ = 0;
        for (int32_t y = 0; y < whole.Height(); ++y)
            for (int32_t x = 10; x + 5 < whole.Width(); ++x)
                differ += s.At(x - 5, y) != whole.GetPixel(x, y);
        EXPECT_EQ(differ, 0) << mode;
    }
}

// Marks copied from the view's cache look as marks drawn straight into the buffer, also
// after the cache has met another size.
TEST(StitchCells, CachedMarksEqualDrawnOnes)
{
    YStitchMarkCache cache;
    for (double zoom : {6.0, 10.0, 6.0}) {
        CellScene s(4, 3, zoom, zoom);
        s.view.marks = true;
        s.Stitch(0, 0, RGB(200, 30, 30), 1);
        s.Stitch(2, 0, RGB(30, 200, 30), 2);
        s.Stitch(3, 2, RGB(250, 250, 250), 3);
        s.table.Entry(2)->markCode = 'K';
        s.view.marksCache = &cache;
        // Under the marks, the picture as the canvas has drawn it.
        auto picture = [&s](YDC& dc) {
            for (int32_t y = 0; y < 6; ++y)
                for (int32_t x = 0; x < 8; ++x) {
                    YBrush b(s.image.Plane(0)->GetPixel(x, y));
                    dc.FillRect(YRect(s.view.BufferX(x), s.view.BufferY(y), s.view.BufferX(x + 1) - 1,
                                      s.view.BufferY(y + 1) - 1),
                                b);
                }
        };
        for (int round = 0; round < 2; ++round) {  // the second from the cache
            YMemDC dc{YDCWindow(nullptr)};
            dc.SelectObject(&s.buffer);
            picture(dc);
            YwDrawStitchCells(dc, s.buffer, s.view, YRect(0, 0, s.buffer.Width() - 1, s.buffer.Height() - 1), s.All());
            GdiFlush();
        }
        EXPECT_EQ(cache.Size(), 3u);
        YDIB drawn;
        drawn.Create(s.buffer.Width(), s.buffer.Height(), 24);  // drawn straight: no cache
        {
            YMemDC dc{YDCWindow(nullptr)};
            dc.SelectObject(&drawn);
            picture(dc);
            s.view.marksCache = nullptr;
            YwDrawStitchCells(dc, drawn, s.view, YRect(0, 0, drawn.Width() - 1, drawn.Height() - 1), s.All());
            GdiFlush();
        }
        int differ = 0, ink = 0;
        for (int32_t y = 0; y < drawn.Height(); ++y)
            for (int32_t x = 0; x < drawn.Width(); ++x) {
                differ += drawn.GetPixel(x, y) != s.At(x, y);
                ink += s.At(x, y) == kBlack || s.At(x, y) == kWhite;
            }
        EXPECT_EQ(differ, 0) << zoom;
        EXPECT_GT(ink, 0) << zoom;
    }
}
