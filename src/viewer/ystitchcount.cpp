#include "viewer/ystitchcount.h"

#include <cstdio>

#include "canvas/yshape.h"
#include "gdi/ydib.h"
#include "viewer/ystitchmarktable.h"

namespace {

// Colour -> slot, open addressing over a power-of-two table; the count looks up every
// stitch cell of the chart, so the lookup must cost about what reading the pixel does.
class ColourSlots {
public:
    explicit ColourSlots(size_t colours)
    {
        size_t size = 16;
        while (size < colours * 4)
            size <<= 1;
        mask_ = size - 1;
        cells_.assign(size, Cell{0, -1});
    }

    // The slot of a colour, adding it with next when it is new.
    int32_t Insert(uint32_t colour, int32_t next)
    {
        size_t i = Hash(colour);
        while (cells_[i].slot >= 0) {
            if (cells_[i].key == colour)
                return cells_[i].slot;
            i = (i + 1) & mask_;
        }
        cells_[i] = Cell{colour, next};
        return next;
    }

    int32_t Find(uint32_t colour) const
    {
        const Cell* cells = cells_.data();
        size_t i = Hash(colour);
        while (cells[i].slot >= 0) {
            if (cells[i].key == colour)
                return cells[i].slot;
            i = (i + 1) & mask_;
        }
        return -1;
    }

private:
    size_t Hash(uint32_t c) const { return ((c * 0x9E3779B1u) >> 7) & mask_; }

    struct Cell {
        uint32_t key;
        int32_t slot;
    };
    size_t mask_ = 0;
    std::vector<Cell> cells_;
};

// Cross stitches per distinct colour: one read of every stitch cell.
void CountCells(const YDIB& plane, int32_t width, int32_t height, int32_t step, const ColourSlots& slots,
                std::vector<int32_t>& perColour)
{
    const int32_t w = width < plane.Width() ? width : plane.Width();
    const int32_t h = height < plane.Height() ? height : plane.Height();
    const int32_t bits = plane.BitCount();
    if (bits == 24 || bits == 32) {
        const int32_t bytes = bits / 8;
        const size_t stride = static_cast<size_t>(bytes) * step;
        for (int32_t y = 0; y < h; y += step) {
            const uint8_t* p = plane.Row(y);
            if (!p)
                continue;
            uint32_t last = 0xFFFFFFFFu;
            int32_t lastSlot = -1;
            for (int32_t x = 0; x < w; x += step, p += stride) {
                const uint32_t c = static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) |
                                   (static_cast<uint32_t>(p[0]) << 16);
                if (c != last) {
                    last = c;
                    lastSlot = slots.Find(c);
                }
                if (lastSlot >= 0)
                    ++perColour[static_cast<size_t>(lastSlot)];
            }
        }
        return;
    }
    for (int32_t y = 0; y < h; y += step)
        for (int32_t x = 0; x < w; x += step) {
            const int32_t slot = slots.Find(plane.GetPixelValue(x, y));
            if (slot >= 0)
                ++perColour[static_cast<size_t>(slot)];
        }
}

// Walks the set's nodes: looking shapes up by number would walk the list for each one.
template <typename Fn>
void ForEachShape(const YShapeSet& shapes, Fn fn)
{
    for (const YListNode* node = shapes.GetHead(); node; node = node->next)
        if (node->data)
            fn(*static_cast<const YShape*>(node->data));
}

}  // namespace

int32_t YwCountShapesOfKind(const YShapeSet& shapes, int32_t kind, uint32_t colour)
{
    int32_t n = 0;
    ForEachShape(shapes, [&](const YShape& s) { n += (kind == -1 || s.tag == kind) && s.lineColor == colour; });
    return n;
}

int32_t YwCountCutLines(const YShapeSet& shapes)
{
    int32_t n = 0;
    ForEachShape(shapes, [&](const YShape& s) { n += s.tag == kYwStitchCutLine; });
    return n;
}

void YwCountChart(const YDIB* colour, int32_t width, int32_t height, int32_t step, uint32_t cloth,
                  const YShapeSet& shapes, const std::vector<YChartListColour>& entries,
                  const YStitch_MarkTable& marks, YChartCount& out)
{
    const size_t n = entries.size();
    out.rows.clear();
    out.cross.assign(n, 0);
    out.others.assign(n, 0);
    out.counts.clear();
    out.used = 0;
    if (step < 1)
        step = 1;

    if (n > 0 && width > 0 && height > 0) {
        // Distinct colours of the list, and the first entry of each (its name names the row).
        ColourSlots slots(n);
        std::vector<size_t> firstEntry;
        std::vector<int32_t> slotOf(n);
        for (size_t c = 0; c < n; ++c) {
            const int32_t next = static_cast<int32_t>(firstEntry.size());
            slotOf[c] = slots.Insert(entries[c].colour, next);
            if (slotOf[c] == next)
                firstEntry.push_back(c);
        }
        std::vector<int32_t> cells(firstEntry.size(), 0);
        if (colour && !colour->IsEmpty())
            CountCells(*colour, width, height, step, slots, cells);
        // Line stitches by kind and colour slot; shapes of a colour the list lacks count nowhere.
        const size_t distinct = firstEntry.size();
        std::vector<int32_t> lines(static_cast<size_t>(kYwStitchKinds) * distinct, 0);
        ForEachShape(shapes, [&](const YShape& s) {
            if (s.tag < 0 || s.tag >= kYwStitchKinds)
                return;
            const int32_t slot = slots.Find(s.lineColor);
            if (slot >= 0)
                ++lines[static_cast<size_t>(s.tag) * distinct + static_cast<size_t>(slot)];
        });
        // The first mark-table entry of each listed colour, found in one walk of the table.
        std::vector<int32_t> markIndex(distinct, 0);
        for (int32_t i = YStitch_MarkTable::kEntries; i >= 1; --i) {
            const YStitch_MarkTableEntry* e = marks.Entry(i);
            if (!e || e->markCode == 0)
                continue;
            const int32_t slot = slots.Find(e->colour);
            if (slot >= 0)
                markIndex[static_cast<size_t>(slot)] = i;
        }

        int32_t total = 0;
        for (int32_t kind = 0; kind < kYwStitchKinds; ++kind) {
            if (kind == kYwStitchCutLine)
                continue;
            bool headed = false;
            for (size_t c = 0; c < n; ++c) {
                const uint32_t rgb = entries[c].colour;
                int32_t count = 0;
                if (kind == kYwStitchCross) {
                    count = rgb == cloth ? 0 : cells[static_cast<size_t>(slotOf[c])];
                    out.cross[c] = count;
                } else {
                    count = lines[static_cast<size_t>(kind) * distinct + static_cast<size_t>(slotOf[c])];
                    out.others[c] += count;
                }
                total += count;
                if (count <= 0)
                    continue;
                if (!headed) {
                    YStitch_ColTable_Item heading;
                    heading.kind = kind;
                    heading.colour = 0;
                    heading.count = -1;
                    out.rows.push_back(std::move(heading));
                    headed = true;
                }
                YStitch_ColTable_Item row;
                row.kind = kind;
                row.colour = rgb;
                row.count = count;
                const int32_t index = markIndex[static_cast<size_t>(slotOf[c])];
                const YStitch_MarkTableEntry* entry = marks.Entry(index);
                const uint32_t words[3] = {entry ? entry->words[0] : 0, entry ? entry->words[1] : 0,
                                           entry ? entry->words[2] : 0};
                marks.GetMark(index, rgb, row.mark, row.textColour);
                row.name = entries[firstEntry[static_cast<size_t>(slotOf[c])]].name;
                for (int w = 0; w < 3; ++w)
                    row.style[w] = static_cast<int32_t>(words[w]);
                out.rows.push_back(std::move(row));
            }
        }
        const int32_t cuts = YwCountCutLines(shapes);
        if (cuts > 0) {
            YStitch_ColTable_Item heading;
            heading.kind = kYwStitchCutLine;
            heading.colour = 0;
            heading.count = -1;
            out.rows.push_back(std::move(heading));
            YStitch_ColTable_Item row;
            row.kind = kYwStitchCutLine;
            row.colour = 0xFF;
            row.count = cuts;
            row.style[0] = 1;
            row.style[1] = 3;
            row.style[2] = 4;
            out.rows.push_back(std::move(row));
        }
        out.total = total;
    }

    out.counts.resize(n);
    for (size_t c = 0; c < n; ++c) {
        char text[32];
        if (out.others[c] > 0)
            std::snprintf(text, sizeof text, "%d+%d", out.cross[c], out.others[c]);
        else
            std::snprintf(text, sizeof text, "%d", out.cross[c]);
        out.counts[c].PutCStr(text, false);
        if (out.cross[c] != 0 || out.others[c] != 0)
            ++out.used;
    }
}
