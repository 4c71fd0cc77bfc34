/*
 * Run-length encodes the chart's rows into printable text. Each row is sampled once a cell from
 * left to right, and a change of mark index closes the current run, which the flush step appends
 * to the line under construction. Finished lines collect in the caller's vector, which is emptied
 * first.
 */
#include "viewer/ystitchbeads.h"

#include <cstdio>

#include "gdi/ydib.h"
#include "viewer/ystitchmarktable.h"

namespace {

void AppendText(YStr& line, const char* text)
{
    line.PutCStr(text, true);
}

void StartLine(YStr& line, const char* head)
{
    line.Clear();
    AppendText(line, head);
    line.AppendChar(10, kYwTagBasic);
}

}  // namespace

void YwBuildBeadsProcedure(const YDIB* colour, const YDIB* marks, int32_t width, int32_t height, int32_t unit,
                           int32_t direction, int32_t itemsPerLine, const YStitch_MarkTable& table,
                           std::vector<YStr>& lines)
{
    lines.clear();
    if (unit < 1)
        unit = 1;
    const int32_t rows = height > 0 ? height / unit : 0;
    const bool planes = colour && marks && !colour->IsEmpty() && !marks->IsEmpty();
    for (int32_t k = 0; k < rows; ++k) {
        // From the bottom, sampling starts on the last pixel row: height 6 and unit 2 give y 5, 3,
        // 1 with a 3, 2, 1.
        const int32_t y = direction == 0 ? k * unit : height - 1 - k * unit;
        const int32_t a = direction == 0 ? k + 1 : rows - k;
        char head[32];
        std::snprintf(head, sizeof head, "%4d / %4d", a, rows - a + 1);
        YStr line;
        StartLine(line, head);
        int32_t items = 0;
        int32_t runIndex = -1;
        uint32_t runColour = 0;
        int32_t runLength = 0;
        auto flush = [&]() {
            YChar mark(32, kYwTagBasic);
            uint32_t text = 0;
            // Index 0 keeps the blank mark, so empty cells still make a counted item.
            if (runIndex != 0)
                table.GetMark(runIndex, runColour, mark, text);
            line.AppendChar(mark.code, mark.tag);
            char count[16];
            std::snprintf(count, sizeof count, "%3d", runLength);
            AppendText(line, count);
            line.AppendChar(10, kYwTagBasic);
            // A full line is stored and the row goes on under the same head. A limit below 1 is
            // never met, leaving the row on one line.
            if (++items == itemsPerLine) {
                lines.push_back(line);
                StartLine(line, head);
                items = 0;
            }
        };
        for (int32_t x = 0; x < width; x += unit) {
            const int32_t index = planes ? static_cast<int32_t>(marks->GetPixelValue(x, y)) : 0;
            const uint32_t c = planes ? colour->GetPixel(x, y) : 0;
            // Only the index splits runs; the colour comes from the run's first cell. Indexes 5 5
            // 0 5 give counts 2, 1, 1.
            if (runLength > 0 && index != runIndex) {
                flush();
                runLength = 0;
            }
            if (runLength == 0) {
                runIndex = index;
                runColour = c;
            }
            ++runLength;
        }
        // No change of index follows the last run, so it is closed here.
        if (runLength > 0)
            flush();
        // Drops a line that holds only its head, left when the items filled the previous one
        // exactly.
        if (items > 0)
            lines.push_back(line);
    }
}
