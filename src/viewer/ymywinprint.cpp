// The main window's printing: the print command opens the chart's preview, the preview's
// report that it closes ends it, and a chart closed or replaced ends it first: the print
// body reads the open chart's planes, lines and tables, which go with the chart.
#include "base/yuilang.h"
#include "viewer/ymywin.h"

#include <new>

#include "base/ylog.h"
#include "viewer/ymenustrings.h"
#include "widgets/ymsgbox.h"
#include "win/yinput.h"

void YMyWin::OpenPrintPreview()
{
    // A preview deleted behind its form (its owner's end ends it) has reported nothing yet.
    if (previewOpen_ && !previewForm_.GetWindow())
        EndPrintPreview();
    // Ctrl+P reaches here whatever the menu shows: there must be a chart to print, and one
    // preview at a time shares the print body.
    if (!IsChartOpen() || previewOpen_)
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

    previewOpen_ = true;
    const bool opened = YwOpenChartPreview(previewForm_, this, kYwIdPreview, printBody_, stitch_.info.fb2, beads);
    YwSetArrowCursor();
    // Without a preview nothing would report its closing: the chart stays printable.
    if (!opened)
        EndPrintPreview();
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
    printTable_ = stitch_.colourTable;
    chart.table = &printTable_;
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
    // The report is posted: a preview shown now came after the one that reported.
    const YPreviewDOZ* preview = previewForm_.GetWindow();
    if (preview && preview->IsVisible())
        return;
    EndPrintPreview();
}

void YMyWin::EndPrintPreview()
{
    if (!previewOpen_)
        return;
    previewOpen_ = false;
    stitch_.finishedImage = nullptr;
    // The options belong to the chart the preview was made for, which is still the open one
    // here: a chart change ends the preview before it takes the new chart.
    if (previewForm_.GetWindow())
        YwCloseChartPreview(previewForm_, stitch_.info.fb2);
    else
        previewForm_.Destroy();
    // The body keeps no pointer into a chart that no preview shows.
    printBody_.SetChart(nullptr);
    printTable_.clear();
    finishedImage_.reset();
    menu_.EnableItem(kYwCmdPrint, IsChartOpen());
}

bool YMyWin::IsPreviewBusy() const
{
    if (printBody_.IsDrawing())
        return true;
    // A box or the printer's dialog over the preview runs a loop inside one of the
    // preview's handlers, which goes on with the preview and the chart when it returns.
    const YPreviewDOZ* preview = previewForm_.GetWindow();
    return preview && (preview->RunsOwnLoop() || (preview->GetHandle() && !preview->IsEnabled()));
}

bool YMyWin::RefuseWhilePreviewBusy()
{
    if (!IsPreviewBusy())
        return false;
    // The user's command is not dropped in silence: it is told why nothing changed.
    YwMessageBox(this, kYwBoxOk,
                 YwUIText(L"The chart cannot be opened or closed while the print preview shows a dialog or "
                          L"draws a page.\nFinish with the preview's dialog, then try again.",
                          L"\u5370\u5237\u30D7\u30EC\u30D3\u30E5\u30FC\u304C\u30C0\u30A4\u30A2\u30ED"
                          L"\u30B0\u3092\u8868\u793A\u4E2D\u307E\u305F\u306F\u30DA\u30FC\u30B8\u3092"
                          L"\u63CF\u753B\u4E2D\u306E\u305F\u3081\u3001\u56F3\u6848\u3092\u958B\u304F"
                          L"\u3053\u3068\u3082\u9589\u3058\u308B\u3053\u3068\u3082\u3067\u304D\u307E"
                          L"\u305B\u3093\u3002\n\u30D7\u30EC\u30D3\u30E5\u30FC\u306E\u30C0\u30A4\u30A2"
                          L"\u30ED\u30B0\u3092\u7D42\u3048\u3066\u304B\u3089\u3001\u3082\u3046\u4E00"
                          L"\u5EA6\u5B9F\u884C\u3057\u3066\u304F\u3060\u3055\u3044\u3002"),
                 YwUIText(L"Print Preview", L"\u5370\u5237\u30D7\u30EC\u30D3\u30E5\u30FC"));
    return true;
}

bool YMyWin::EndPreviewBeforeChartChange()
{
    if (RefuseWhilePreviewBusy())
        return false;
    EndPrintPreview();
    return true;
}
