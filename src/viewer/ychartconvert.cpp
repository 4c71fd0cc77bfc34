#include "viewer/ychartconvert.h"

#include <algorithm>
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
    const int32_t w = std::min(colours->Width(), marks->Width());
    const int32_t h = std::min(colours->Height(), marks->Height());
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t c = colours->GetPixelValue(x, y);
            const uint32_t v = marks->GetPixelValue(x, y);
            if (c == cloth && (v == 0 || clothIndex != 255)) {
                marks->SetPixelValue(x, y, 0);
                continue;
            }
            int32_t i = 0;
            if (index.Find(c, i)) {
                if (v != static_cast<uint32_t>(i))
                    marks->SetPixelValue(x, y, static_cast<uint32_t>(i));
                continue;
            }
            if (add(c, i)) {
                marks->SetPixelValue(x, y, static_cast<uint32_t>(i));
                continue;
            }
            uint32_t nearest = 0;
            if (!map || !map->IsLoaded() || !map->FindNearest(c, nearest))
                continue;
            if (index.Find(nearest, i) || add(nearest, i)) {
                colours->SetPixelValue(x, y, nearest);
                marks->SetPixelValue(x, y, static_cast<uint32_t>(i));
            }
        }
}
