// YStitch: the chart view. A line-layer canvas whose image holds the open chart's stitch grid (plane 1
// the thread colour of every quarter cell, plane 2 its mark-table index, plane 3 the partial
// stitch kind) and which keeps the chart's own state beside it: the information record, the
// display flags, the real-view texture, the mark table, the printed colour table and the
// bead procedure. Its lines are the chart's back stitches, cut lines and special stitches.
// The main window fills and reads that state; the drawing of the stitch cells (DrawContent)
// lives in its own file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/ystr.h"
#include "canvas/ypboxv.h"
#include "gdi/ydib.h"
#include "viewer/ychartinfo.h"
#include "viewer/ystitchcount.h"
#include "viewer/ystitchdraw.h"
#include "viewer/ystitchmarktable.h"

class YListBox_Col;
class YSEdit;

class YStitch : public YPBoxV {
public:
    // Display flags.
    enum : uint16_t {
        kShowMarks = 0x2,
        kRealView = 0x4,
        kRealBeads = 0x8,
    };
    // Image pixels a stitch cell in each direction.
    static constexpr int32_t kCellUnit = 2;

    YStitch();
    ~YStitch() override;

    // ---- Drawing ----
    // The stitch cells of the real and the marks views, over the image the canvas drew.
    void DrawContent(YDC* dc, const YRect& dst, const YRect& src) override;
    // The chart's own special stitches, not the line layer's generic templates.
    void ElementPoints(YShapePoints& points, int32_t kind, int32_t variant) override;

    // ---- Chart state the main window reads ----

    // The thread name of the first colour-list entry of that colour; false (name empty)
    // without a list, with an empty one, or when no entry has the colour.
    bool FindColorCode(COLORREF colour, YStr& name) const;
    // Fills beadLines from the image, itemsPerLine items a line, in beadDirection's order.
    void BuildBeadsProcedure(int32_t itemsPerLine);
    // The chart's lines of a kind (any kind for -1) in a colour, and its cut lines.
    int32_t CountShapesOfKind(int32_t kind, COLORREF colour);
    int32_t CountCutLines();

    uint16_t GetDisplayFlags() const { return displayFlags; }
    void SetDisplayFlag(uint16_t bit, bool on)
    {
        displayFlags = static_cast<uint16_t>(on ? displayFlags | bit : displayFlags & ~bit);
    }
    // Shapes are stored in hundredths of the cell unit.
    void SetShapeScale(double scale) { shapeScale_ = scale; }
    // The canvas flags the view options switch, for the main window's commands.
    using YPBoxV::SetOptionFlag;
    using YPBoxV::SetViewFlag;

    // ---- The chart's state ----
    // Public: the main window's operations (statistics, loader, printing) fill and read it.

    YChartInfo info;                    // the "INF" data of the open chart
    uint16_t displayFlags = kShowMarks;
    int32_t realViewLevel = 4;          // the magnification; real view needs 2 or more
    int32_t commentLines = 0;           // lines of the chart's comment, for printing
    YStitch_MarkTable markTable;
    YUndo_YStitch_MarkTable markUndo;
    YListBox_Col* colourList = nullptr;  // borrowed: the main window's colour list
    YSEdit* commentEdit = nullptr;       // borrowed: the main window's comment editor
    YDIB texture;                        // the real-view texture picture ("RIMG")
    YStr clothColourName;                // the cloth colour's name + " (DMC)"
    int32_t stitchTotal = 0;
    int32_t colourCount = 0;             // colours in use
    std::vector<YStitch_ColTable_Item> colourTable;  // the printed colour table's rows
    YDIB* finishedImage = nullptr;       // the main window's; never freed here
    std::vector<YStr> beadLines;         // the bead procedure, for printing
    int32_t beadDirection = 0;           // 0 rows from the top, else from the bottom

private:
    YStitchMarkCache marksCache_;        // marks drawn once, copied on later paints
};
