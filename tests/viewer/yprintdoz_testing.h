// A chart to print, made in memory: planes of a given size in stitches, three thread colours
// with their marks and colour-table rows, the chart information and the record the print
// body reads. Tests change what they need before handing chart over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ystr.h"
#include "gdi/ydib.h"
#include "viewer/ychartinfo.h"
#include "viewer/yprintdoz.h"
#include "viewer/ystitchcount.h"
#include "viewer/ystitchdraw.h"
#include "gdi/ygdiobj.h"
#include "viewer/ystitchmarktable.h"

struct YTestPrintChart {
    static constexpr COLORREF kColours[3] = {RGB(0xC0, 0x10, 0x10), RGB(0x10, 0x30, 0xA0), RGB(0xF0, 0xE0, 0x20)};

    YDIB colour, marks, kinds;
    YChartInfo info;
    YStitch_MarkTable markTable;
    std::vector<YStitch_ColTable_Item> table;
    YPrintChart chart;

    // Every stitch takes colour (x + y) % 3; colours counts the table's thread rows (at
    // least 3; the ones past 3 are rows of their own with no stitch).
    YTestPrintChart(int32_t across, int32_t down, int32_t colours = 3)
    {
        info.SetDefaults(kYwChartPaperA4);
        info.title = YStr("Sampler");
        colour.Create(across * 2, down * 2, 24);
        marks.Create(across * 2, down * 2, 8);
        kinds.Create(across * 2, down * 2, 8);
        kinds.Fill(0);
        for (int32_t i = 0; i < 3; i++) {
            YStitch_MarkTableEntry* e = markTable.Entry(i + 1);
            e->colour = kColours[i];
            e->markCode = static_cast<uint32_t>('A' + i);
        }
        for (int32_t y = 0; y < down; y++)
            for (int32_t x = 0; x < across; x++)
                SetStitch(x, y, (x + y) % 3);
        YStitch_ColTable_Item heading;
        heading.kind = kYwStitchCross;
        heading.count = -1;
        table.push_back(heading);
        for (int32_t i = 0; i < colours; i++) {
            YStitch_ColTable_Item row;
            row.kind = kYwStitchCross;
            row.colour = kColours[i % 3];
            row.textColour = YwContrastTextColour(row.colour);
            row.count = 120;
            row.mark = YChar(static_cast<uint32_t>('A' + i % 3), kYwTagBasic);
            row.name = YStr(("DMC " + std::to_string(300 + i)).c_str());
            table.push_back(row);
        }
        chart.colour = &colour;
        chart.marks = &marks;
        chart.kinds = &kinds;
        chart.info = &info;
        chart.table = &table;
        chart.markTable = &markTable;
        chart.colourCount = 3;
        chart.background = RGB(255, 255, 255);
    }

    void SetStitch(int32_t x, int32_t y, int32_t colourIndex)
    {
        for (int32_t d = 0; d < 4; d++) {
            colour.SetPixelValue(2 * x + (d & 1), 2 * y + (d >> 1), kColours[colourIndex]);
            marks.SetPixelValue(2 * x + (d & 1), 2 * y + (d >> 1), static_cast<uint32_t>(colourIndex + 1));
        }
    }

    void SetComment(int32_t lines)
    {
        chart.comment.clear();
        for (int32_t i = 1; i <= lines; i++)
            chart.comment.push_back(YStr(("Comment line " + std::to_string(i)).c_str()));
    }
};

// The page and printable rectangles the printer's layout gives a paper without a driver.
// The print options a chart starts with: marks and mesh.
inline constexpr uint16_t kYTestPrintDefault = kYwPrintMarks | kYwPrintMesh;

inline void YTestPaperRects(uint32_t paperCode, uint32_t orientation, YRect& page, YRect& printable)
{
    YPrinter printer;
    printer.SetPaper(paperCode, orientation);
    printer.UpdateLayout();
    page = printer.GetPageRect();
    printable = printer.GetPrintableRect();
}

// One mark of each charset tag a chart's marks come in (the pool's four, the Korean and
// Chinese ones, Japanese), and Latin ones that reach below the line or are wide.
inline const YChar kYTestTagMarks[] = {
    YwCharPack(0x2023, kYwTagMark), YwCharPack(0x266A, 95), YChar('g', kYwTagBasic), YChar('@', kYwTagBasic),
    YChar(0xA7, kYwTagBasic), YwCharPack(0x61, 98),  YwCharPack(0xC3, 98), YwCharPack(0xC7D1, 57),
    YwCharPack(0xBCF2, 61), YwCharPack(0xC163, 59), YwCharPack(0x82A0, 53),
};
inline constexpr int32_t kYTestTagMarkCount = static_cast<int32_t>(sizeof(kYTestTagMarks) / sizeof(kYTestTagMarks[0]));

inline COLORREF YTestTagMarkColour(int32_t k) { return RGB(40 + 20 * k, 200 - 15 * k, 90 + 13 * k); }

// A chart of one row of stitches, stitch k in its own colour with mark k, and the colour
// table's rows with the same marks.
inline void YTestMakeTagMarkChart(YTestPrintChart& chart)
{
    chart.table.resize(1);
    for (int32_t k = 0; k < kYTestTagMarkCount; k++) {
        YStitch_MarkTableEntry* e = chart.markTable.Entry(k + 1);
        e->colour = YTestTagMarkColour(k);
        e->markCode = kYTestTagMarks[k].code;
        e->markTag = kYTestTagMarks[k].tag;
        for (int32_t d = 0; d < 4; d++) {
            chart.colour.SetPixelValue(2 * k + (d & 1), d >> 1, YTestTagMarkColour(k));
            chart.marks.SetPixelValue(2 * k + (d & 1), d >> 1, static_cast<uint32_t>(k + 1));
        }
        YStitch_ColTable_Item row;
        row.kind = kYwStitchCross;
        row.colour = YTestTagMarkColour(k);
        row.textColour = YwContrastTextColour(row.colour);
        row.count = 1;
        row.mark = kYTestTagMarks[k];
        row.name = YStr(("Mark " + std::to_string(k)).c_str());
        chart.table.push_back(row);
    }
}

// The marks as the view's own mark path draws them, each in its box over its cell's fill.
class YTestMarkSheet : public YPrintBody {
public:
    struct Item {
        YChar mark;
        YRect cell, box;
        COLORREF fill, ink;
    };
    std::vector<Item> items;
    bool DrawPage(YDC* dc, YPrinter* printer, YPrintJob* job) override
    {
        (void)printer;
        (void)job;
        for (const Item& i : items) {
            YBrush fill(i.fill);
            dc->FillRect(i.cell, fill);
            dc->SetTextColor(i.ink);
            YwDrawMark(*dc, i.mark, i.box);
        }
        dc->SetTextColor(RGB(0, 0, 0));
        return true;
    }
};

// The box a mark fills in a cell or swatch: a tenth of the side off each edge.
inline YRect YTestMarkBox(const YRect& cell)
{
    const int32_t dx = std::max(1, cell.GetWidth() / 10), dy = std::max(1, cell.GetHeight() / 10);
    return YRect(cell.left + dx, cell.top + dy, cell.right - dx, cell.bottom - dy);
}

