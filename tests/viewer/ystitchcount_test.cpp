#include "viewer/ystitchcount.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "canvas/yshape.h"
#include "gdi/ydib.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/ystitchmarktable.h"

namespace {

void AddCountLines(YShapeSet& set, int32_t kind, uint32_t colour, int count)
{
    for (int i = 0; i < count; ++i) {
        YShape* s = new (std::nothrow) YShape();
        s->tag = kind;
        s->lineColor = colour;
        set.Add(s, true);
    }
}

struct Chart {
    YDIB plane;
    YShapeSet shapes;
    std::vector<YChartListColour> entries;
    YStitch_MarkTable marks;
    uint32_t cloth = 0xFFFFFF;

    Chart(int32_t w, int32_t h, int32_t bits = 24)
    {
        plane.Create(w, h, bits);
        plane.Fill(bits > 8 ? cloth : 0);
    }
    void Entry(uint32_t colour, const char* name)
    {
        YChartListColour e;
        e.colour = colour;
        e.name.PutCStr(name, false);
        entries.push_back(std::move(e));
    }
    // n stitches of a colour from the stitch cell at index first on (two pixels a cell).
    void Stitches(uint32_t colour, int first, int n)
    {
        const int across = plane.Width() / 2;
        for (int i = first; i < first + n; ++i)
            for (int d = 0; d < 4; ++d)
                plane.SetPixelValue((i % across) * 2 + (d & 1), (i / across) * 2 + (d >> 1), colour);
    }
    YChartCount Count(int32_t step = 2)
    {
        YChartCount out;
        out.total = 77;
        YwCountChart(&plane, plane.Width(), plane.Height(), step, cloth, shapes, entries, marks, out);
        return out;
    }
};

// The straightforward count: every entry scans every stitch cell, every kind walks every
// shape for every entry.
YChartCount Reference(const Chart& c, int32_t step)
{
    YChartCount out;
    const size_t n = c.entries.size();
    out.cross.assign(n, 0);
    out.others.assign(n, 0);
    int32_t total = 0;
    for (int32_t kind = 0; kind <= 10; ++kind) {
        if (kind == 9)
            continue;
        bool headed = false;
        for (size_t e = 0; e < n; ++e) {
            const uint32_t colour = c.entries[e].colour;
            int32_t count = 0;
            if (kind == 0) {
                if (colour != c.cloth)
                    for (int32_t y = 0; y < c.plane.Height(); y += step)
                        for (int32_t x = 0; x < c.plane.Width(); x += step)
                            count += c.plane.GetPixelValue(x, y) == colour;
                out.cross[e] = count;
            } else {
                count = YwCountShapesOfKind(c.shapes, kind, colour);
                out.others[e] += count;
            }
            total += count;
            if (count <= 0)
                continue;
            if (!headed) {
                YStitch_ColTable_Item h;
                h.kind = kind;
                h.colour = 0;
                h.count = -1;
                out.rows.push_back(std::move(h));
                headed = true;
            }
            YStitch_ColTable_Item r;
            r.kind = kind;
            r.colour = colour;
            r.count = count;
            int32_t index = 0;
            uint32_t words[3];
            c.marks.FindColorEx(colour, index, words);
            c.marks.GetMark(index, colour, r.mark, r.textColour);
            for (const YChartListColour& f : c.entries)
                if (f.colour == colour) {
                    r.name = f.name;
                    break;
                }
            for (int w = 0; w < 3; ++w)
                r.style[w] = static_cast<int32_t>(words[w]);
            out.rows.push_back(std::move(r));
        }
    }
    out.total = total;
    return out;
}

void ExpectSameRows(const YChartCount& got, const YChartCount& want)
{
    ASSERT_EQ(got.rows.size(), want.rows.size());
    for (size_t i = 0; i < got.rows.size(); ++i) {
        const YStitch_ColTable_Item& a = got.rows[i];
        const YStitch_ColTable_Item& b = want.rows[i];
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.colour, b.colour) << i;
        EXPECT_EQ(a.count, b.count) << i;
        if (a.count < 0)
            continue;
        EXPECT_EQ(a.textColour, b.textColour) << i;
        EXPECT_EQ(a.mark, b.mark) << i;
        EXPECT_EQ(YTestStrBytes(a.name), YTestStrBytes(b.name)) << i;
        for (int w = 0; w < 3; ++w)
            EXPECT_EQ(a.style[w], b.style[w]) << i;
    }
}

}  // namespace

TEST(StitchCount, CountsTextsRowsAndTotals)
{
    Chart c(40, 20);  // 20 x 10 stitches
    c.Entry(0x0000FF, "321");
    c.Entry(0x00FF00, "699");
    c.Entry(0xFFFFFF, "Blanc");  // the cloth's colour
    c.Entry(0xFF0000, "550");
    c.Stitches(0x0000FF, 0, 120);
    c.Stitches(0x0000FF, 190, 10);  // cells of an entry past the table still count
    c.Stitches(0x777777, 180, 5);   // a colour of no entry
    AddCountLines(c.shapes, kYwStitchBack, 0x0000FF, 8);
    AddCountLines(c.shapes, kYwStitchBack, 0x00FF00, 8);
    AddCountLines(c.shapes, 2, 0xFF0000, 1);
    AddCountLines(c.shapes, 2, 0x00FF00, 2);
    AddCountLines(c.shapes, kYwStitchCutLine, 0x0000FF, 2);
    AddCountLines(c.shapes, kYwStitchCutLine, 0x123456, 1);
    int32_t index = 0;
    YChar mark;
    c.marks.AddColor(0x00FF00, index, mark);
    c.marks.Entry(index)->words[0] = 5;

    const YChartCount got = c.Count();
    ASSERT_EQ(got.counts.size(), 4u);
    EXPECT_EQ(YTestStrBytes(got.counts[0]), "130+8");
    EXPECT_EQ(YTestStrBytes(got.counts[1]), "0+10");
    EXPECT_EQ(YTestStrBytes(got.counts[2]), "0");  // cloth cells are no stitches
    EXPECT_EQ(YTestStrBytes(got.counts[3]), "0+1");
    EXPECT_EQ(got.used, 3);
    EXPECT_EQ(got.total, 130 + 16 + 3);  // cut lines are not stitches

    // One heading a kind, rows in colour-list order, cut lines last.
    const int32_t wantKinds[] = {0, 0, 1, 1, 1, 2, 2, 2, 9, 9};
    const int32_t wantCounts[] = {-1, 130, -1, 8, 8, -1, 2, 1, -1, 3};
    ASSERT_EQ(got.rows.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(got.rows[i].kind, wantKinds[i]) << i;
        EXPECT_EQ(got.rows[i].count, wantCounts[i]) << i;
    }
    EXPECT_EQ(got.rows[4].colour, 0x00FF00u);
    EXPECT_EQ(got.rows[4].mark, YwMarkPoolAt(1));
    EXPECT_EQ(got.rows[4].style[0], 5);
    EXPECT_EQ(got.rows[4].textColour, 0u);
    EXPECT_EQ(YTestStrBytes(got.rows[3].name), "321");
    EXPECT_EQ(got.rows[3].mark, YChar(32, 32));  // no mark-table entry
    EXPECT_EQ(got.rows[3].textColour, 0xFFFFFFu);
    EXPECT_EQ(got.rows[9].colour, 0xFFu);
    EXPECT_EQ(got.rows[9].style[0], 1);
    EXPECT_EQ(got.rows[9].style[1], 3);
    EXPECT_EQ(got.rows[9].style[2], 4);
    EXPECT_EQ(YwCountShapesOfKind(c.shapes, -1, 0x0000FF), 10);
    EXPECT_EQ(YwCountCutLines(c.shapes), 3);
}

TEST(StitchCount, EqualsTheScanOfEveryEntryOnAMixedChart)
{
    Chart c(64, 48);
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 30; ++i)
        c.Entry(0x010203u * static_cast<uint32_t>(i % 25 + 1), "n");  // five colours listed twice
    c.Entry(c.cloth, "cloth");
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            c.plane.SetPixelValue(x, y, next() % 3 == 0 ? c.cloth : 0x010203u * (next() % 30 + 1));
    for (int i = 0; i < 200; ++i)
        AddCountLines(c.shapes, static_cast<int32_t>(next() % 11), 0x010203u * (next() % 28 + 1), 1);
    int32_t index = 0;
    YChar mark;
    for (int i = 1; i <= 12; ++i)
        c.marks.AddColor(0x010203u * static_cast<uint32_t>(i * 2), index, mark);
    for (int32_t step : {2, 1, 0, 3}) {
        const YChartCount got = c.Count(step);
        const YChartCount want = Reference(c, step < 1 ? 1 : step);
        ASSERT_EQ(got.cross, want.cross) << step;
        ASSERT_EQ(got.others, want.others) << step;
        EXPECT_EQ(got.total, want.total) << step;
        // The reference leaves the cut lines out of its kinds; compare up to them.
        YChartCount gotNoCuts;
        for (const YStitch_ColTable_Item& r : got.rows)
            if (r.kind != kYwStitchCutLine)
                gotNoCuts.rows.push_back(YStitch_ColTable_Item(r));
        ExpectSameRows(gotNoCuts, want);
    }
}

// The count against the scan over planes of every depth and of widths whose last cell
// ends a row flush (24 bits, a multiple of 4 cells; 1024 x 4 ends on a page), lists of a few colours, of a chart's
// hundreds and of thousands, colours of no entry, and a damaged entry whose value has bits
// above the colour (it matches no cell, though its low bits are a colour of the plane).
TEST(StitchCount, EqualsTheScanOnEveryKindOfPlane)
{
    struct Case {
        int32_t width, height, bits, colours;
    };
    const Case cases[] = {
        {64, 30, 24, 6}, {61, 31, 24, 6}, {1024, 4, 24, 6}, {1, 5, 24, 2}, {4, 4, 24, 2}, {63, 17, 32, 6},
        {100, 60, 24, 240}, {99, 61, 32, 240}, {120, 80, 24, 3000}, {40, 30, 8, 6},
    };
    for (const Case& k : cases) {
        Chart c(k.width, k.height, k.bits);
        uint32_t seed = static_cast<uint32_t>(k.width * 31 + k.colours);
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        std::vector<uint32_t> palette;
        for (int32_t i = 0; i < k.colours; ++i)
            palette.push_back(k.bits == 8 ? static_cast<uint32_t>(i + 1) : (next() & 0xFFFFFF));
        c.cloth = k.bits == 8 ? 0 : c.cloth;
        c.plane.Fill(c.cloth);
        for (size_t i = 0; i < palette.size(); ++i)
            c.Entry(palette[i], i % 2 ? "odd" : "even");
        c.Entry(palette[0], "again");
        c.Entry(0x01ABCDEFu, "damaged");
        c.Entry(c.cloth, "cloth");
        for (int32_t y = 0; y < k.height; ++y)
            for (int32_t x = 0; x < k.width; ++x) {
                const uint32_t r = next() % (palette.size() + 2);
                const uint32_t colour = r < palette.size() ? palette[r] : (r == palette.size() ? c.cloth : 0x00ABCDEFu);
                c.plane.SetPixelValue(x, y, k.bits == 8 ? colour & 0xFF : colour);
            }
        for (int i = 0; i < 40; ++i)
            AddCountLines(c.shapes, static_cast<int32_t>(1 + next() % 10), palette[next() % palette.size()], 1);
        for (int32_t step : {1, 2, 3}) {
            const YChartCount got = c.Count(step);
            const YChartCount want = Reference(c, step);
            ASSERT_EQ(got.cross, want.cross) << k.width << "x" << k.height << "/" << k.bits << " step " << step;
            ASSERT_EQ(got.others, want.others) << k.width << " step " << step;
            EXPECT_EQ(got.total, want.total) << k.width << " step " << step;
        }
        // Only part of the plane is the chart.
        YChartCount part;
        YwCountChart(&c.plane, k.width / 2, k.height / 2, 1, c.cloth, c.shapes, c.entries, c.marks, part);
        for (size_t e = 0; e < c.entries.size(); ++e) {
            int32_t want = 0;
            if (c.entries[e].colour != c.cloth)
                for (int32_t y = 0; y < k.height / 2; ++y)
                    for (int32_t x = 0; x < k.width / 2; ++x)
                        want += c.plane.GetPixelValue(x, y) == c.entries[e].colour;
            ASSERT_EQ(part.cross[e], want) << k.width << " entry " << e;
        }
    }
}

// Cells of colours no entry has, in a few rows only and at a row's first, middle or last
// cell, beside rows of listed colours alone; the cloth listed or not; half-filled cells
// (a cell's pixels of different colours, only its first counting); a plane all cloth.
TEST(StitchCount, EqualsTheScanWithStrayColoursInSomeRows)
{
    struct Case {
        int32_t width, height, bits;
        bool clothListed;
        int32_t strayEvery;  // every n-th row of cells has stray cells; 0: none
        int32_t strayAt;     // which cell of such a row: 0 first, 1 middle, 2 last
        bool allCloth;
    };
    const Case cases[] = {
        {64, 40, 24, false, 5, 0, false}, {64, 40, 24, true, 5, 1, false}, {62, 41, 24, false, 3, 2, false},
        {64, 40, 32, false, 4, 2, false}, {63, 39, 32, true, 7, 0, false}, {64, 40, 24, false, 0, 0, false},
        {64, 40, 24, true, 0, 0, false},  {40, 20, 24, false, 0, 0, true}, {40, 20, 24, false, 2, 1, true},
    };
    for (const Case& k : cases) {
        Chart c(k.width, k.height, k.bits);
        uint32_t seed = static_cast<uint32_t>(k.width * 7 + k.height + k.strayEvery);
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        std::vector<uint32_t> palette;
        for (int i = 0; i < 20; ++i)
            palette.push_back(next() & 0xFFFFFF);
        for (uint32_t colour : palette)
            c.Entry(colour, "n");
        if (k.clothListed)
            c.Entry(c.cloth, "cloth");
        const int32_t cellsAcross = (k.width + 1) / 2;
        for (int32_t cy = 0; cy * 2 < k.height; ++cy)
            for (int32_t cx = 0; cx < cellsAcross; ++cx) {
                uint32_t colour = k.allCloth || next() % 4 == 0 ? c.cloth : palette[next() % palette.size()];
                const int32_t strayCell = k.strayAt == 0 ? 0 : (k.strayAt == 1 ? cellsAcross / 2 : cellsAcross - 1);
                if (k.strayEvery > 0 && cy % k.strayEvery == 1 && cx == strayCell)
                    colour = 0x00ABCDEFu ^ static_cast<uint32_t>(cy);
                for (int d = 0; d < 4; ++d)
                    c.plane.SetPixelValue(cx * 2 + (d & 1), cy * 2 + (d >> 1), colour);
                if (next() % 5 == 0)  // a half stitch: the cell's other pixels of another colour
                    c.plane.SetPixelValue(cx * 2 + 1, cy * 2 + 1, palette[next() % palette.size()]);
            }
        for (int32_t step : {2, 1, 3}) {
            const YChartCount got = c.Count(step);
            const YChartCount want = Reference(c, step);
            ASSERT_EQ(got.cross, want.cross) << k.width << "x" << k.height << "/" << k.bits << " stray every "
                                             << k.strayEvery << " at " << k.strayAt << " step " << step;
            EXPECT_EQ(got.total, want.total) << k.width << " step " << step;
        }
    }
}

TEST(StitchCount, NothingToCountGivesZeros)
{
    {
        Chart c(4, 4);
        const YChartCount got = c.Count();  // no entries
        EXPECT_TRUE(got.rows.empty());
        EXPECT_EQ(got.total, 77);  // kept
        EXPECT_EQ(got.used, 0);
    }
    Chart c(4, 4);
    c.Entry(0x0000FF, "321");
    c.Stitches(0x0000FF, 0, 4);
    AddCountLines(c.shapes, kYwStitchBack, 0x0000FF, 1);
    YChartCount out;
    out.total = 9;
    YwCountChart(&c.plane, 0, 4, 2, c.cloth, c.shapes, c.entries, c.marks, out);
    EXPECT_TRUE(out.rows.empty());
    EXPECT_EQ(out.total, 9);
    ASSERT_EQ(out.counts.size(), 1u);
    EXPECT_EQ(YTestStrBytes(out.counts[0]), "0");
    EXPECT_EQ(out.used, 0);
    // No colour plane: line stitches only, never a read through a missing plane.
    YwCountChart(nullptr, 4, 4, 2, c.cloth, c.shapes, c.entries, c.marks, out);
    EXPECT_EQ(YTestStrBytes(out.counts[0]), "0+1");
    EXPECT_EQ(out.used, 1);
    EXPECT_EQ(out.total, 1);
}
