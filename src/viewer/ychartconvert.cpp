#include "viewer/ychartconvert.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "base/ylist.h"
#include "canvas/yadib.h"
#include "canvas/yshape.h"
#include "gdi/ydib.h"
#include "viewer/ybrandpalettemap.h"
#include "viewer/ychartblocks.h"
#include "viewer/ychartinfo.h"
#include "viewer/ystitchmarktable.h"

namespace {

// A chart has a few hundred colours over up to millions of pixels: each distinct colour is
// looked up once and the answer kept. The lookups answer the first match, so the kept
// answer is the one a scan from the start would give.
class TranslateCache {
public:
    explicit TranslateCache(const YBrandPaletteMap& map) : map_(map) {}
    bool Translate(uint32_t colour, uint32_t& out)
    {
        auto it = known_.find(colour);
        if (it == known_.end()) {
            Answer a;
            a.found = map_.Translate(colour, a.colour);
            it = known_.emplace(colour, a).first;
        }
        if (it->second.found)
            out = it->second.colour;
        return it->second.found;
    }

private:
    struct Answer {
        bool found = false;
        uint32_t colour = 0;
    };
    const YBrandPaletteMap& map_;
    std::unordered_map<uint32_t, Answer> known_;
};

class MarkIndex {
public:
    explicit MarkIndex(const YStitch_MarkTable& table) : table_(table) {}
    bool Find(uint32_t colour, int32_t& index)
    {
        auto it = known_.find(colour);
        if (it == known_.end())
            it = known_.emplace(colour, table_.FindColor(colour, index) ? index : 0).first;
        index = it->second;
        return index != 0;
    }
    // The table changed: what was not there may be now.
    void Forget() { known_.clear(); }

private:
    const YStitch_MarkTable& table_;
    std::unordered_map<uint32_t, int32_t> known_;
};

// Plane value; 0 outside the plane.
uint32_t ValueAt(const YDIB& plane, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= plane.Width() || y >= plane.Height())
        return 0;
    return plane.GetPixelValue(x, y);
}

}  // namespace

bool YwConvertOldChart(YADIB& image, YShapeSet* lines, const YBrandPaletteMap& map, YChartInfo& info,
                       int32_t cellUnit)
{
    bool whole = true;
    TranslateCache cache(map);
    YDIB* colours = image.Plane(0);
    YDIB* marks = image.Plane(1);
    if (colours && marks) {
        const int32_t w = std::min(colours->Width(), marks->Width());
        const int32_t h = std::min(colours->Height(), marks->Height());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (marks->GetPixelValue(x, y) == 0)
                    continue;
                uint32_t now = 0;
                if (cache.Translate(colours->GetPixelValue(x, y), now))
                    colours->SetPixelValue(x, y, now);
                else
                    whole = false;
            }
    }

    YDIB* kinds = image.Plane(2);
    if (marks && kinds && cellUnit > 0) {
        for (int32_t y = 0; y < marks->Height(); y += cellUnit)
            for (int32_t x = 0; x < marks->Width(); x += cellUnit) {
                const uint32_t v[4] = {ValueAt(*marks, x, y), ValueAt(*marks, x + 1, y), ValueAt(*marks, x, y + 1),
                                       ValueAt(*marks, x + 1, y + 1)};
                if (v[0] == v[1] && v[0] == v[2] && v[0] == v[3])
                    continue;
                for (int i = 0; i < 4; ++i)
                    if (v[i] != 0)
                        kinds->SetPixelValue(x + (i & 1), y + (i >> 1), 1);  // ignored outside the plane
            }
    }

    if (lines) {
        for (YListNode* node = lines->GetHead(); node; node = node->next) {
            YShape* shape = static_cast<YShape*>(node->data);
            if (!shape)
                continue;
            if (shape->tag == kYwLineCut) {
                shape->options |= YShape::kOptionNoThreadLook;
                continue;
            }
            uint32_t now = 0;
            if (cache.Translate(shape->lineColor, now))
                shape->lineColor = now;
            else
                whole = false;
        }
    }

    info.fb2.version = kYwChartFinalColours;
    return whole;
}

namespace {

// What the rebuild does with every pixel of one colour.
struct Outcome {
    enum Kind : uint8_t { kUnknown, kMark, kReplace, kKeep };
    Kind kind = kUnknown;
    bool late = false;       // the table lacked it: settled after the first pass
    uint32_t colour = 0;     // kReplace: the colour that replaces it
    uint32_t index = 0;      // kMark, kReplace: the mark index
    int64_t first = 0;       // kUnknown: its first pixel in column order (x * height + y)
};

// Colour -> outcome: open addressing over a power-of-two table that doubles at half full,
// and the last colour asked, as stitches come in runs.
class OutcomeMap {
public:
    OutcomeMap() { cells_.assign(1024, Cell{}); }
    // The colour's outcome; made (kUnknown) when it is new, and then `made` is set.
    Outcome& Get(uint32_t colour, bool& made)
    {
        made = false;
        if (last_ >= 0 && lastColour_ == colour)
            return outcomes_[static_cast<size_t>(last_)];
        size_t i = Hash(colour);
        while (cells_[i].slot >= 0) {
            if (cells_[i].colour == colour)
                return Remember(colour, cells_[i].slot);
            i = (i + 1) & (cells_.size() - 1);
        }
        made = true;
        const int32_t slot = static_cast<int32_t>(outcomes_.size());
        outcomes_.emplace_back();
        colours_.push_back(colour);
        cells_[i] = Cell{colour, slot};
        if (outcomes_.size() * 2 > cells_.size())
            Grow();
        return Remember(colour, slot);
    }
    size_t Size() const { return outcomes_.size(); }
    Outcome& At(size_t slot) { return outcomes_[slot]; }
    uint32_t ColourAt(size_t slot) const { return colours_[slot]; }

private:
    struct Cell {
        uint32_t colour = 0;
        int32_t slot = -1;
    };
    size_t Hash(uint32_t c) const { return ((c * 0x9E3779B1u) >> 9) & (cells_.size() - 1); }
    Outcome& Remember(uint32_t colour, int32_t slot)
    {
        lastColour_ = colour;
        last_ = slot;
        return outcomes_[static_cast<size_t>(slot)];
    }
    void Grow()
    {
        std::vector<Cell> old(cells_.size() * 2, Cell{});
        old.swap(cells_);
        for (const Cell& c : old) {
            if (c.slot < 0)
                continue;
            size_t i = Hash(c.colour);
            while (cells_[i].slot >= 0)
                i = (i + 1) & (cells_.size() - 1);
            cells_[i] = c;
        }
    }

    std::vector<Cell> cells_;
    std::vector<Outcome> outcomes_;
    std::vector<uint32_t> colours_;
    uint32_t lastColour_ = 0;
    int32_t last_ = -1;
};

enum : int { kWriteMark = 1, kWriteColour = 2 };

// One row of both planes: the 24-bit colours and 8-bit marks of a chart read and written in
// place, any other depth through the planes' own calls.
template <bool InPlace>
class PlaneRow {
public:
    PlaneRow(YDIB& colours, YDIB& marks, int32_t y)
        : colours_(colours), marks_(marks), y_(y), crow_(InPlace ? colours.Row(y) : nullptr),
          mrow_(InPlace ? marks.Row(y) : nullptr)
    {
    }
    // What tells pixels apart: the stored colour.
    uint32_t Key(int32_t x) const
    {
        if (!InPlace)
            return colours_.GetPixelValue(x, y_);
        const uint8_t* p = crow_ + 3 * static_cast<size_t>(x);
        return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    // The colour as the visitor sees it.
    uint32_t Colour(uint32_t key) const
    {
        return InPlace ? static_cast<uint32_t>(RGB((key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF)) : key;
    }
    uint32_t Value(int32_t x) const { return InPlace ? mrow_[x] : marks_.GetPixelValue(x, y_); }
    void Write(int32_t x, int write, uint32_t colour, uint32_t mark)
    {
        if (write & kWriteColour) {
            if (InPlace) {
                uint8_t* p = crow_ + 3 * static_cast<size_t>(x);
                p[0] = GetBValue(colour);
                p[1] = GetGValue(colour);
                p[2] = GetRValue(colour);
            } else {
                colours_.SetPixelValue(x, y_, colour);
            }
        }
        if (write & kWriteMark) {
            if (InPlace)
                mrow_[x] = static_cast<uint8_t>(mark);
            else
                marks_.SetPixelValue(x, y_, mark);
        }
    }

private:
    YDIB& colours_;
    YDIB& marks_;
    int32_t y_;
    uint8_t* crow_;
    uint8_t* mrow_;
};

// Visits row y from x = from on, as (x, y, colour, mark value); the visitor returns what to
// write back. What it does with a pixel follows from the pixel's colour and mark value
// alone, so it is asked at the first pixel of each run of like pixels only and the rest of
// the run take that answer. Whole: to the row's end; else the one run that starts at from.
template <bool InPlace, typename Visit>
void WalkRow(YDIB& colours, YDIB& marks, int32_t w, int32_t y, int32_t from, bool whole, Visit& visit)
{
    PlaneRow<InPlace> row(colours, marks, y);
    uint32_t lastKey = 0, lastValue = 0, colour = 0, mark = 0;
    int write = 0;
    for (int32_t x = from; x < w; ++x) {
        const uint32_t key = row.Key(x);
        const uint32_t v = row.Value(x);
        if (x == from || key != lastKey || v != lastValue) {
            if (x != from && !whole)
                return;
            lastKey = key;
            lastValue = v;
            colour = mark = 0;
            write = visit(x, y, row.Colour(key), v, colour, mark);
        }
        if (write)
            row.Write(x, write, colour, mark);
    }
}

bool InPlace(const YDIB& colours, const YDIB& marks)
{
    return colours.BitCount() == 24 && marks.BitCount() == 8;
}

// Every row where both planes lie, top to bottom.
template <typename Visit>
void WalkRows(YDIB& colours, YDIB& marks, int32_t w, int32_t h, Visit visit)
{
    const bool inPlace = InPlace(colours, marks);
    for (int32_t y = 0; y < h; ++y) {
        if (inPlace && colours.Row(y) && marks.Row(y))
            WalkRow<true>(colours, marks, w, y, 0, true, visit);
        else
            WalkRow<false>(colours, marks, w, y, 0, true, visit);
    }
}

// WalkRows for a visitor that writes marks only. A row whose colours and mark values repeat
// the row above's as they were read (the pixel rows of a stitch mostly do) takes the marks
// the row above was given without asking again; repeated(y) is told of it.
template <typename Visit, typename Repeated>
void WalkRowsWritingMarks(YDIB& colours, YDIB& marks, int32_t w, int32_t h, Visit visit, Repeated repeated)
{
    if (!InPlace(colours, marks)) {
        WalkRows(colours, marks, w, h, visit);
        return;
    }
    const size_t width = static_cast<size_t>(w);
    std::vector<uint8_t> above(width), now(width);
    const uint8_t* crowAbove = nullptr;
    const uint8_t* mrowAbove = nullptr;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* crow = colours.Row(y);
        uint8_t* mrow = marks.Row(y);
        if (!crow || !mrow) {
            WalkRow<false>(colours, marks, w, y, 0, true, visit);
            crowAbove = mrowAbove = nullptr;
            continue;
        }
        if (crowAbove && std::memcmp(mrow, above.data(), width) == 0 &&
            std::memcmp(crow, crowAbove, 3 * width) == 0) {
            std::memcpy(mrow, mrowAbove, width);
            repeated(y);
        } else {
            std::memcpy(now.data(), mrow, width);
            WalkRow<true>(colours, marks, w, y, 0, true, visit);
            above.swap(now);
        }
        crowAbove = crow;
        mrowAbove = mrow;
    }
}

// The runs that start at the given pixels, each as WalkRows met it.
template <typename Visit>
void WalkRuns(YDIB& colours, YDIB& marks, int32_t w, const std::vector<YPoint>& starts, Visit visit)
{
    const bool inPlace = InPlace(colours, marks);
    for (const YPoint& at : starts) {
        if (inPlace && colours.Row(at.y) && marks.Row(at.y))
            WalkRow<true>(colours, marks, w, at.y, at.x, false, visit);
        else
            WalkRow<false>(colours, marks, w, at.y, at.x, false, visit);
    }
}

}  // namespace

// Every pixel of one colour fares alike: the table only grows, so a colour it had keeps its
// index, and a colour it lacked is settled where the column-by-column order first meets it.
// So the planes are read by rows (a column walk misses the cache on every pixel): one pass
// finds the colours and writes the marks of those the table has; those it lacks are settled
// in the order the column walk would have met them (the colours are added in that order),
// and only then, when there were any, a second pass writes their pixels.
void YwRebuildMarkPlane(YADIB& image, YStitch_MarkTable& table, COLORREF cloth, int32_t clothIndex,
                        const YBrandPaletteMap* map, const YChartColourAdder& addColour)
{
    YDIB* colours = image.Plane(0);
    YDIB* marks = image.Plane(1);
    if (!colours || !marks)
        return;
    MarkIndex index(table);
    // Colours the table would not take: asked once, not again for every pixel.
    std::unordered_set<uint32_t> refused;
    const auto add = [&](uint32_t colour, int32_t& i) {
        if (refused.count(colour))
            return false;
        if (addColour) {
            addColour(colour);
            index.Forget();
        }
        if (index.Find(colour, i))
            return true;
        refused.insert(colour);
        return false;
    };
    const auto isCloth = [&](uint32_t c, uint32_t v) { return c == cloth && (v == 0 || clothIndex != 255); };
    const int32_t w = std::min(colours->Width(), marks->Width());
    const int32_t h = std::min(colours->Height(), marks->Height());
    if (w <= 0 || h <= 0)
        return;

    OutcomeMap outcomes;
    std::vector<size_t> unknown;
    // Where the runs of the colours the table lacks begin, so that the second pass reads
    // those alone; given up, and the planes read whole again, when they grow too many.
    std::vector<YPoint> lateRuns;
    const size_t maxLateRuns = std::max<size_t>(4096, static_cast<size_t>(w) * static_cast<size_t>(h) / 16);
    bool keepRuns = true;
    const auto keepRun = [&](int32_t x, int32_t y) {
        if (keepRuns && lateRuns.size() < maxLateRuns) {
            lateRuns.push_back(YPoint(x, y));
        } else if (keepRuns) {
            keepRuns = false;
            std::vector<YPoint>().swap(lateRuns);
        }
    };
    size_t rowRuns = 0;  // where the runs of the row last walked begin
    const auto walked = [&](int32_t x, int32_t y, uint32_t c, uint32_t v, uint32_t&, uint32_t& mark) {
        if (x == 0)
            rowRuns = lateRuns.size();
        if (isCloth(c, v)) {
            mark = 0;
            return v != 0 ? kWriteMark : 0;
        }
        bool made = false;
        Outcome& o = outcomes.Get(c, made);
        if (made) {
            int32_t i = 0;
            if (index.Find(c, i)) {
                o.kind = Outcome::kMark;
                o.index = static_cast<uint32_t>(i);
            } else {
                o.first = static_cast<int64_t>(x) * h + y;
                o.late = true;
                unknown.push_back(outcomes.Size() - 1);
            }
        } else if (o.kind == Outcome::kUnknown) {
            const int64_t at = static_cast<int64_t>(x) * h + y;
            if (at < o.first)
                o.first = at;
        }
        if (o.kind != Outcome::kMark) {
            keepRun(x, y);
            return 0;
        }
        mark = o.index;
        return v != o.index ? kWriteMark : 0;
    };
    // A repeated row has the runs of the row it repeats; its pixels come later in the
    // column walk than those above them, so no colour is met first there.
    WalkRowsWritingMarks(*colours, *marks, w, h, walked, [&](int32_t y) {
        const size_t end = lateRuns.size();
        for (size_t k = rowRuns; k < end && keepRuns; ++k)
            keepRun(lateRuns[k].x, y);
        rowRuns = keepRuns ? end : 0;
    });
    if (unknown.empty())
        return;

    std::sort(unknown.begin(), unknown.end(),
              [&](size_t a, size_t b) { return outcomes.At(a).first < outcomes.At(b).first; });
    for (size_t slot : unknown) {
        Outcome& o = outcomes.At(slot);
        const uint32_t c = outcomes.ColourAt(slot);
        int32_t i = 0;
        o.kind = Outcome::kKeep;
        if (index.Find(c, i) || add(c, i)) {
            o.kind = Outcome::kMark;
            o.index = static_cast<uint32_t>(i);
            continue;
        }
        uint32_t nearest = 0;
        if (!map || !map->IsLoaded() || !map->FindNearest(c, nearest))
            continue;
        if (index.Find(nearest, i) || add(nearest, i)) {
            o.kind = Outcome::kReplace;
            o.colour = nearest;
            o.index = static_cast<uint32_t>(i);
        }
    }

    // The pixels of the colours settled late; the rest were written above.
    const auto late = [&](int32_t, int32_t, uint32_t c, uint32_t v, uint32_t& colour, uint32_t& mark) -> int {
        if (isCloth(c, v))
            return 0;
        bool made = false;
        const Outcome& o = outcomes.Get(c, made);
        if (!o.late)
            return 0;
        switch (o.kind) {
        case Outcome::kMark:
            mark = o.index;
            return v != o.index ? kWriteMark : 0;
        case Outcome::kReplace:
            colour = o.colour;
            mark = o.index;
            return kWriteColour | kWriteMark;
        default:
            return 0;
        }
    };
    if (keepRuns)
        WalkRuns(*colours, *marks, w, lateRuns, late);
    else
        WalkRows(*colours, *marks, w, h, late);
}
