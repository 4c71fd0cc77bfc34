// Counting a chart's stitches (the colour table, each colour's count, the total) against
// the floor of that job: one plain pass over the colour plane's rows reading every stitch
// cell in place (and, shown apart, one plain walk of the lines). Beside them, the same read
// through YDIB::GetPixelValue, and the count that scans the plane once for every colour of
// the list. The ratio is taken within each round.
// Usage: ystitchcount_bench [runs]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "canvas/yshape.h"
#include "gdi/ydib.h"
#include "viewer/ystitchcount.h"
#include "viewer/ystitchmarktable.h"
#include "ybench.h"

namespace {

uint32_t g_seed = 2026;
uint32_t Next()
{
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

// The count as a scan of the whole plane for every entry and of every shape for every
// kind and entry.
int64_t ScanPerColour(const YDIB& plane, int32_t step, uint32_t cloth, const YShapeSet& shapes,
                      const std::vector<YChartListColour>& entries)
{
    int64_t total = 0;
    for (int32_t kind = 0; kind <= 10; ++kind) {
        if (kind == kYwStitchCutLine)
            continue;
        for (const YChartListColour& e : entries) {
            if (kind == 0) {
                if (e.colour == cloth)
                    continue;
                for (int32_t y = 0; y < plane.Height(); y += step)
                    for (int32_t x = 0; x < plane.Width(); x += step)
                        total += plane.GetPixelValue(x, y) == e.colour;
            } else {
                total += YwCountShapesOfKind(shapes, kind, e.colour);
            }
        }
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(7, std::atoi(argv[1])) : 9;
    const int32_t across = 999, down = 714, step = 2, colours = 240, lineCount = 10000;
    const uint32_t cloth = 0xFFFFFF;

    std::vector<YChartListColour> entries(colours);
    YStitch_MarkTable marks;
    for (int32_t i = 0; i < colours; ++i) {
        entries[static_cast<size_t>(i)].colour = (Next() & 0xFFFFFE) | 1;  // never the cloth
        entries[static_cast<size_t>(i)].name.PutCStr("310", false);
        int32_t index = 0;
        YChar mark;
        marks.AddColor(entries[static_cast<size_t>(i)].colour, index, mark);
    }
    YDIB plane;
    if (!plane.Create(across * step, down * step, 24)) {
        std::printf("the plane could not be made\n");
        return 1;
    }
    for (int32_t cy = 0; cy < down; ++cy)
        for (int32_t cx = 0; cx < across; ++cx) {
            const uint32_t r = Next() % (colours + colours / 4);
            const uint32_t c = r < static_cast<uint32_t>(colours) ? entries[r].colour : cloth;
            for (int d = 0; d < 4; ++d)
                plane.SetPixelValue(cx * step + (d & 1), cy * step + (d >> 1), c);
        }
    YShapeSet shapes;
    for (int32_t i = 0; i < lineCount; ++i) {
        YShape* s = new (std::nothrow) YShape();
        if (!s)
            return 1;
        s->tag = static_cast<int32_t>(1 + Next() % 10);
        s->lineColor = entries[Next() % colours].colour;
        shapes.Add(s, true);
    }

    // The three timings of a run follow one another, so a busy machine slows them alike;
    // the ratios are taken within each run.
    std::vector<double> read, direct, walk, count, ratio;
    int64_t sink = 0;
    YChartCount out;
    for (int run = 0; run < runs; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        for (int32_t y = 0; y < plane.Height(); y += step)
            for (int32_t x = 0; x < plane.Width(); x += step)
                sink += plane.GetPixelValue(x, y);
        read.push_back(Ms(t0));
        t0 = std::chrono::steady_clock::now();
        for (int32_t y = 0; y < plane.Height(); y += step) {
            const uint8_t* p = plane.Row(y);
            for (int32_t x = 0; x < plane.Width(); x += step, p += 3 * step)
                sink += p[0] + p[1] + p[2];
        }
        direct.push_back(Ms(t0));
        // The lines' part of the floor: one walk reading each line's kind and colour.
        t0 = std::chrono::steady_clock::now();
        for (const YListNode* node = shapes.GetHead(); node; node = node->next) {
            const YShape* s = static_cast<const YShape*>(node->data);
            sink += s->tag + s->lineColor;
        }
        walk.push_back(Ms(t0));
        t0 = std::chrono::steady_clock::now();
        YwCountChart(&plane, plane.Width(), plane.Height(), step, cloth, shapes, entries, marks, out);
        count.push_back(Ms(t0));
        ratio.push_back(count.back() / direct.back());
    }
    // Where the count's time goes beside the cells: the same count with no plane (the lines,
    // the colour table's rows and the texts alone).
    std::vector<double> fixedPart;
    for (int run = 0; run < runs; ++run) {
        YChartCount rest;
        const auto t1 = std::chrono::steady_clock::now();
        YwCountChart(nullptr, plane.Width(), plane.Height(), step, cloth, shapes, entries, marks, rest);
        fixedPart.push_back(Ms(t1));
    }
    std::sort(fixedPart.begin(), fixedPart.end());
    auto t0 = std::chrono::steady_clock::now();
    const int64_t scanned = ScanPerColour(plane, step, cloth, shapes, entries);
    const double scan = Ms(t0);
    for (std::vector<double>* v : {&read, &direct, &walk, &count, &ratio})
        std::sort(v->begin(), v->end());
    const auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    std::printf("chart %d x %d stitches, %d colours, %d lines; %d runs: best / median / worst\n", across, down,
                colours, lineCount, runs);
    for (const auto& line : {std::make_pair("plain pass: rows read in place", &direct),
                             std::make_pair("(the cells through GetPixelValue)", &read),
                             std::make_pair("plain walk of the lines", &walk), std::make_pair("count", &count)})
        std::printf("%-34s %8.2f %8.2f %8.2f ms\n", line.first, line.second->front(), median(*line.second),
                    line.second->back());
    std::printf("%-34s %8.2f %8.2f %8.2f    (goal <= 1.2)\n", "count / plain pass, same round", ratio.front(),
                median(ratio), ratio.back());
    std::printf("%-34s %8.2f ms  (median; lines, rows and texts)\n", "count with no plane", fixedPart[fixedPart.size() / 2]);
    std::printf("%-34s %8.2f ms  (%.0fx the median plain pass)\n", "scan per colour, once", scan,
                scan / median(direct));
    std::printf("totals: count %d, scan %lld (%s)\n", out.total, static_cast<long long>(scanned),
                out.total == scanned ? "equal" : "DIFFERENT");
    return sink == 42 ? 2 : (out.total == scanned ? 0 : 1);
}
