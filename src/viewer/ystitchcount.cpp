#include "viewer/ystitchcount.h"

#include <cstdio>
#include <cstring>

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

// Cells per colour for 24- and 32-bit planes, where the count spends nearly all its time:
// the plane is read by rows into a flat histogram, one increment a cell, and folded into
// the colours once at the end. The histogram is indexed by a multiplicative hash of the
// cell's value, with the multiplier searched so that the listed colours (and the cloth's,
// the commonest cell of all) all land in distinct places. A cell of some other colour may
// land on a listed colour's place; each place keeps its colour, and a row whose cells do
// not all match their places' colours is walked once more to take those cells back out.
// Keys are colours in the plane's byte order (blue in the low byte). The multiplier's low
// byte is zero, so the byte above a cell's three (the next cell's, or a 32-bit cell's
// spare byte) drops out of the product and a cell is one unmasked 4-byte load.
class PlaceHistogram {
public:
    // keys distinct, each at most 0xFFFFFF. False when no multiplier keeps them apart in a
    // table of a sensible size; the caller then keeps to the hashed lookup.
    bool Build(const std::vector<uint32_t>& keys)
    {
        const size_t n = keys.size();
        if (n == 0 || n > kMaxKeys)
            return false;
        // About four expected collisions for a random multiplier at the first size, so a
        // few dozen tries mostly find one; each larger size halves the collisions.
        int bits = 8;
        while (bits < kMaxBits && (size_t(1) << bits) * 8 < n * n)
            ++bits;
        std::vector<uint32_t> stamp;
        uint32_t multiplier = 0x9E3779B1u;
        uint32_t trial = 0;
        for (; bits <= kMaxBits; ++bits) {
            const size_t size = size_t(1) << bits;
            const int shift = 32 - bits;
            stamp.assign(size, 0);
            for (int attempt = 0; attempt < kAttempts; ++attempt) {
                ++trial;
                multiplier = multiplier * 0x2C1B3C6Du + 0x297A2D39u;
                const uint32_t m = (multiplier | 1u) << 8;
                bool clean = true;
                for (size_t i = 0; i < n && clean; ++i) {
                    uint32_t& s = stamp[(keys[i] * m) >> shift];
                    clean = s != trial;
                    s = trial;
                }
                if (!clean)
                    continue;
                multiplier_ = m;
                shift_ = shift;
                // A place no key took holds a key that lands elsewhere, so no cell that
                // lands there can match it.
                placeKeys_.assign(size, keys[0]);
                for (size_t i = 0; i < n; ++i)
                    placeKeys_[Place(keys[i])] = keys[i];
                return true;
            }
        }
        return false;
    }

    // Cells of each key (in the order Build had them) added to perKey; cells of no key are
    // dropped. Two tallies in turn, so a run of one colour is not one chain of dependent
    // increments.
    template <int Bytes>
    void Count(const YDIB& plane, int32_t w, int32_t h, int32_t step, const std::vector<uint32_t>& keys,
               std::vector<int32_t>& perKey) const
    {
        const size_t size = placeKeys_.size();
        std::vector<int32_t> tallies(2 * size, 0);
        int32_t* const even = tallies.data();
        int32_t* const odd = even + size;
        const uint32_t* const placeKeys = placeKeys_.data();
        const uint32_t m = multiplier_;
        const int shift = shift_;
        const size_t advance = static_cast<size_t>(Bytes) * static_cast<size_t>(step);
        const int32_t stride = plane.Stride();
        // Cells whose 4-byte load stays inside the row; a 24-bit row's last cell may end
        // flush with the image, and it is read byte by byte.
        int32_t wide = w;
        if (Bytes == 3 && static_cast<int64_t>(w - 1) * 3 + 4 > stride)
            wide = w - 1;
        // Cells x, x + step, ... below wide four at a time, then the rest one by one.
        const int32_t quads = wide > 0 ? ((wide - 1) / step + 1) / 4 : 0;
        const Row cells{even, odd, placeKeys, m, shift, advance};
        for (int32_t y = 0; y < h; y += step) {
            const uint8_t* const row = plane.Row(y);
            if (!row)
                continue;
            const uint32_t stray = cells.Count(row, quads, w - 4 * quads * step, step);
            if ((stray & 0xFFFFFFu) == 0)
                continue;
            // Some cell of the row is of no key: take every such cell back from the place
            // it was counted in.
            const uint8_t* p = row;
            for (int32_t x = 0; x < w; x += step, p += advance) {
                const uint32_t key = KeyAt(p);
                const uint32_t place = (key * m) >> shift;
                if (placeKeys[place] != key)
                    --even[place];
            }
        }
        for (size_t k = 0; k < keys.size(); ++k) {
            const uint32_t place = Place(keys[k]);
            perKey[k] += even[place] + odd[place];
        }
    }

    // A COLORREF (red in the low byte) as the plane stores it.
    static uint32_t StoredOrder(uint32_t colour)
    {
        return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
    }

private:
    static uint32_t KeyAt(const uint8_t* p)
    {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }

    // One row's cells into the tallies, in a function of its own so that the loop keeps
    // everything in registers. Returns the cells' values xor their places' keys, or-ed:
    // zero in the low three bytes when every cell was of a key.
    struct Row {
        int32_t* even;
        int32_t* odd;
        const uint32_t* placeKeys;
        uint32_t m;
        int shift;
        size_t advance;

        uint32_t Count(const uint8_t* p, int32_t quads, int32_t rest, int32_t step) const
        {
            uint32_t strayA = 0, strayB = 0;
            for (const uint8_t* const end = p + 4 * advance * static_cast<size_t>(quads); p != end;
                 p += 4 * advance) {
                uint32_t a, b, c, d;
                std::memcpy(&a, p, 4);
                std::memcpy(&b, p + advance, 4);
                std::memcpy(&c, p + 2 * advance, 4);
                std::memcpy(&d, p + 3 * advance, 4);
                const uint32_t pa = (a * m) >> shift;
                const uint32_t pb = (b * m) >> shift;
                const uint32_t pc = (c * m) >> shift;
                const uint32_t pd = (d * m) >> shift;
                ++even[pa];
                ++odd[pb];
                ++even[pc];
                ++odd[pd];
                strayA |= (a ^ placeKeys[pa]) | (c ^ placeKeys[pc]);
                strayB |= (b ^ placeKeys[pb]) | (d ^ placeKeys[pd]);
            }
            for (int32_t x = 0; x < rest; x += step, p += advance) {
                const uint32_t key = KeyAt(p);
                const uint32_t place = (key * m) >> shift;
                ++even[place];
                strayA |= key ^ placeKeys[place];
            }
            return strayA | strayB;
        }
    };

    uint32_t Place(uint32_t key) const { return (key * multiplier_) >> shift_; }

    static constexpr size_t kMaxKeys = 0xFFFF;
    static constexpr int kMaxBits = 18;  // 1 MB of places at most
    static constexpr int kAttempts = 48;

    std::vector<uint32_t> placeKeys_;  // per place: the key that lands there
    uint32_t multiplier_ = 0;
    int shift_ = 32;
};

// Cross stitches per distinct colour: one read of every stitch cell.
void CountCells(const YDIB& plane, int32_t width, int32_t height, int32_t step, uint32_t cloth,
                const ColourSlots& slots, const std::vector<uint32_t>& slotColours, std::vector<int32_t>& perColour)
{
    const int32_t w = width < plane.Width() ? width : plane.Width();
    const int32_t h = height < plane.Height() ? height : plane.Height();
    const int32_t bits = plane.BitCount();
    if (bits == 24 || bits == 32) {
        // A listed value above 0xFFFFFF (a damaged colour table) matches no cell. The
        // cloth's colour joins the keys when no entry has it: most cells are cloth, and a
        // cell of no key costs its row a second walk.
        std::vector<uint32_t> keys;
        std::vector<size_t> slotOfKey;
        keys.reserve(slotColours.size() + 1);
        slotOfKey.reserve(slotColours.size());
        bool clothListed = false;
        for (size_t s = 0; s < slotColours.size(); ++s)
            if (slotColours[s] <= 0xFFFFFFu) {
                keys.push_back(PlaceHistogram::StoredOrder(slotColours[s]));
                slotOfKey.push_back(s);
                clothListed = clothListed || slotColours[s] == cloth;
            }
        if (keys.empty())
            return;
        if (!clothListed && cloth <= 0xFFFFFFu)
            keys.push_back(PlaceHistogram::StoredOrder(cloth));
        PlaceHistogram histogram;
        if (histogram.Build(keys)) {
            std::vector<int32_t> perKey(keys.size(), 0);
            if (bits == 24)
                histogram.Count<3>(plane, w, h, step, keys, perKey);
            else
                histogram.Count<4>(plane, w, h, step, keys, perKey);
            for (size_t k = 0; k < slotOfKey.size(); ++k)
                perColour[slotOfKey[k]] += perKey[k];
            return;
        }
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
        const size_t distinct = firstEntry.size();
        std::vector<int32_t> cells(distinct, 0);
        if (colour && !colour->IsEmpty()) {
            std::vector<uint32_t> slotColours(distinct);
            for (size_t s = 0; s < distinct; ++s)
                slotColours[s] = entries[firstEntry[s]].colour;
            CountCells(*colour, width, height, step, cloth, slots, slotColours, cells);
        }
        // Line stitches by kind and colour slot; shapes of a colour the list lacks count
        // nowhere. Cut lines count whatever their colour.
        std::vector<int32_t> lines(static_cast<size_t>(kYwStitchKinds) * distinct, 0);
        int32_t cuts = 0;
        ForEachShape(shapes, [&](const YShape& s) {
            if (s.tag < 0 || s.tag >= kYwStitchKinds)
                return;
            cuts += s.tag == kYwStitchCutLine;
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

        const auto countOf = [&](int32_t kind, size_t c) -> int32_t {
            const size_t slot = static_cast<size_t>(slotOf[c]);
            if (kind == kYwStitchCross)
                return entries[c].colour == cloth ? 0 : cells[slot];
            return lines[static_cast<size_t>(kind) * distinct + slot];
        };
        // The rows are sized first: a chart of a few hundred colours and every kind makes
        // thousands of them.
        size_t rowCount = cuts > 0 ? 2 : 0;
        for (int32_t kind = 0; kind < kYwStitchKinds; ++kind) {
            if (kind == kYwStitchCutLine)
                continue;
            size_t used = 0;
            for (size_t c = 0; c < n; ++c)
                used += countOf(kind, c) > 0;
            rowCount += used + (used > 0);
        }
        out.rows.reserve(rowCount);

        int32_t total = 0;
        for (int32_t kind = 0; kind < kYwStitchKinds; ++kind) {
            if (kind == kYwStitchCutLine)
                continue;
            bool headed = false;
            for (size_t c = 0; c < n; ++c) {
                const uint32_t rgb = entries[c].colour;
                const int32_t count = countOf(kind, c);
                if (kind == kYwStitchCross)
                    out.cross[c] = count;
                else
                    out.others[c] += count;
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
