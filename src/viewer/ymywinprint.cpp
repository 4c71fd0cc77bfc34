// The main window's printing: the print command opens the chart's preview, the preview's
// report that it closes ends it.
#include "viewer/ymywin.h"

#include <new>

#include "viewer/ymenustrings.h"
#include "win/yinput.h"

void YMyWin::OpenPrintPreview()
{
    // Ctrl+P reaches here whatever the menu shows: there must be a chart to print, and one
    // preview at a time shares the print body.
    if (!IsChartOpen() || previewForm_.GetWindow())
        return;
    YwSetWaitCursor();
    menu_.EnableItem(kYwCmdPrint, false);

    // Sorted before counting: the colour table takes the list's order, and every print
    // lists it by thread code, the first one too.
    colourList_.SortList(4, YLBClass::kSortAscending);
    colourList_.Repaint();
    UpdateChartStatistics();
    stitch_.commentLines = commentEdit_.GetLines().GetRowCount();

    // Without an image the preview opens without one.
    if (!finishedImage_)
        finishedImage_.reset(new (std::nothrow) YDIB);
    if (finishedImage_) {
        YSize size;
        stitch_.GetImageSize(size);
        RenderFinishedImage(finishedImage_.get(), YwFinishedImageMagnification(size.x, size.y));
    }
    stitch_.finishedImage = finishedImage_.get();

    const bool beads = stitch_.info.fb2.IsBeadChart() && stitch_.info.fb2.ruler == 0;
    if (beads)
        stitch_.beadDirection = menu_.IsItemChecked(kYwCmdBeadsUpward) ? 1 : 0;
    FillPrintChart(beads);

    const bool opened = YwOpenChartPreview(previewForm_, this, kYwIdPreview, printBody_, stitch_.info.fb2, beads);
    YwSetArrowCursor();
    if (!opened) {
        // Without a preview nothing would report its closing: the chart stays printable.
        menu_.EnableItem(kYwCmdPrint, true);
        stitch_.finishedImage = nullptr;
        finishedImage_.reset();
    }
}

void YMyWin::FillPrintChart(bool beads)
{
    YPrintChart chart;
    if (YADIB* image = stitch_.GetImage()) {
        chart.colour = image->Plane(0);
        chart.marks = image->Plane(1);
        chart.kinds = image->Plane(2);
    }
    double zoomX = 0.0, zoomY = 0.0;
    stitch_.GetZoom(&zoomX, &zoomY, false);
    chart.aspect = zoomX > 0.0 && zoomY > 0.0 ? zoomY / zoomX : 1.0;
    chart.info = &stitch_.info;
    chart.table = &stitch_.colourTable;
    chart.markTable = &stitch_.markTable;
    chart.lines = stitch_.GetShapeSet();
    // A comment of nothing but empty lines prints no comment pages.
    const YEditLineStore& lines = commentEdit_.GetLines();
    bool anyText = false;
    for (int32_t i = 1; i <= lines.GetRowCount(); ++i)
        anyText = anyText || lines.GetRow(i)->Length() > 0;
    for (int32_t i = 1; anyText && i <= lines.GetRowCount(); ++i)
        chart.comment.push_back(*lines.GetRow(i));
    chart.finishedImage = finishedImage_.get();
    chart.background = stitch_.GetBackgroundColour();
    chart.clothColourName = stitch_.clothColourName;
    chart.colourCount = stitch_.colourCount;
    chart.beadDirection = stitch_.beadDirection;
    chart.hasBeadProcedure = beads;
    printBody_.SetChart(&chart);
}

void YMyWin::ClosePrintPreview()
{
    if (!previewForm_.GetWindow())
        return;
    stitch_.finishedImage = nullptr;
    YwCloseChartPreview(previewForm_, stitch_.info.fb2);
    finishedImage_.reset();
    menu_.EnableItem(kYwCmdPrint, true);
}
