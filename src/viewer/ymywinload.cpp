// The main window's chart file operations: opening a chart (by the dialog, the command line,
// the recent files or a drop) through the window-less reader, whose record the window then
// takes over whole; closing the chart and the empty chart it leaves; the cloth colour and the
// mark-index plane rebuilt from the colours.
#include "base/yuilang.h"
#include "viewer/ymywin.h"

#include "base/yfilesys.h"
#include "base/yformat.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrops.h"
#include "viewer/ychartconvert.h"
#include "viewer/ychartload.h"
#include "viewer/yclothcolor.h"
#include "viewer/ymenustrings.h"
#include "widgets/ymsgbox.h"
#include "widgets/ytextload.h"
#include "win/yfiledialog.h"
#include "win/yinput.h"

namespace {

constexpr const char* kLastFolderKey = "DOZ_LastLoadedDir";
// The loader's message boxes: a plain OK box.
constexpr uint32_t kLoaderBoxType = 0x400;

}  // namespace

bool YMyWin::OpenFile(const YStr& path, int32_t a, int32_t b)
{
    (void)a;
    (void)b;
    // A name on the command line may be relative to the folder the viewer was started in:
    // the title and the recent files keep the file's full path, which holds from anywhere.
    LoadChart(YwFullPath(YwFirstDroppedName(path)));
    return true;
}

bool YMyWin::LoadChart(const YStr& path)
{
    // A change that arrives while the preview draws, prints or shows a box of its own (a
    // drop, a recent file, a key let through mid-page) would free what that reads: refused,
    // and the user told so.
    if (RefuseWhilePreviewBusy())
        return false;
    // Remembered before anything is read, so that the dialog starts there next time even
    // when this file fails.
    YStr folder;
    folder.AppendFormatter(YwFmtPathPart(&path, kYwPathDrive | kYwPathFolder));
    YwIniWrite(kYwIniDefault, kLastFolderKey, folder);

    YChartLoad load;
    load.language = YwGetUILanguage();
    load.dataFile = dataFilePath_.Text();
    YwSetWaitCursor();
    const YChartLoadStatus status = YwReadChartFile(path, load);
    YwSetArrowCursor();

    YStr text, title;
    if (load.fb2Missing) {
        YwChartFb2Message(load.language, text, title);
        YwMessageBox(this, kLoaderBoxType, text, title);
    }
    if (status != YChartLoadStatus::kLoaded) {
        YwChartLoadMessage(load, path, text, title);
        YwMessageBox(this, kLoaderBoxType, text, title);
        // A file that is no chart at all leaves the open one as it was; a broken chart
        // leaves the empty one.
        if (status == YChartLoadStatus::kBroken)
            CloseChart();
        return false;
    }
    // The preview of the chart going ends before its planes and tables are replaced.
    if (!EndPreviewBeforeChartChange())
        return false;
    TakeChart(load, path);
    recentFiles_.AddPath(path);
    RefreshAfterChartChange(true, true, true);
    stitch_.Redraw();
    // A block cut short is told over the chart that opened without its missing part.
    YwChartLoadMessage(load, path, text, title);
    if (text.Length() > 0)
        YwMessageBox(this, kLoaderBoxType, text, title);
    return true;
}

void YMyWin::TakeChart(YChartLoad& load, const YStr& path)
{
    YStitch& view = stitch_;
    chartPath_ = path;
    UpdateTitle();

    // Cloth and view settings.
    view.info = load.info;
    view.SetBackgroundColour(GetBackColor());
    SetBackColorName(YStr());
    view.SetStaggerParity(view.info.fb2.parity);
    const bool beads = view.info.fb2.IsBeadChart();
    view.SetDisplayFlag(YStitch::kRealBeads, beads);
    // The menu's tick says what the view draws; the setting is the user's and stays.
    menu_.CheckItem(kYwCmdRealBeads, beads);

    // The colour table: the mark table and the list, numbered from 1, painted once.
    view.markTable.CopyFrom(load.marks);
    colourList_.ClearItems(false);
    nextColourNumber_ = 1;
    for (const YChartColourEntry& entry : load.colours) {
        YLBItem_Col item;
        item.colour = entry.colour;
        item.fill = entry.mark;
        item.text2 = entry.name;
        item.number = entry.number;
        item.text.AppendFormatter(YwFmtDecimal(nextColourNumber_++));
        item.text.PutCStr("\n\n", true);
        YStitch_MarkTable::MarkText(item.text, entry.mark);
        item.text.PutCStr("\n", true);
        item.text.PutStr(entry.name, true);
        colourList_.AddItem(item, false);
    }
    // Added without drawing, one by one: the rows are laid out (and the bars set) once,
    // from the first colour, and painted once their counts are in.
    colourList_.LayOutFromTop();

    // The picture and its lines: the lines of the chart before go with the old picture.
    view.ClearShapes(0);
    view.FreeFloatingArea();
    if (YADIB* image = view.GetImage())
        image->Swap(load.image);
    if (YShapeSet* lines = view.GetShapeSet())
        lines->CopyFrom(load.lines);
    view.AfterImageChange(false);

    if (load.hasComment)
        YwLoadTextRows(commentEdit_, load.comment);
    else
        commentEdit_.ClearText(true);

    // Plane 2 from the colours: an old chart's colours that no thread matches take the
    // nearest of its palette.
    nearestMap_ = load.map.IsLoaded() ? &load.map : nullptr;
    AssignCellMarks(nearestMap_ != nullptr);
    nearestMap_ = nullptr;
    load.map.Release();
}

COLORREF YMyWin::GetBackColor()
{
    const YChartFb2& fb2 = stitch_.info.fb2;
    COLORREF colour = fb2.clothColour;
    if (fb2.clothIndex < kYwClothCustom) {
        YStr name;
        COLORREF standard = 0;
        if (YwGetClothColor(fb2.clothIndex, name, standard))
            colour = standard;
    }
    return colour;
}

void YMyWin::AssignCellMarks(bool useNearest)
{
    YADIB* image = stitch_.GetImage();
    if (!image || !image->HasPlane(0) || !image->HasPlane(1))
        return;
    YwRebuildMarkPlane(*image, stitch_.markTable, GetBackColor(), stitch_.info.fb2.clothIndex,
                       useNearest ? nearestMap_ : nullptr, [this](COLORREF c) { AddChartColor(c); });
}

void YMyWin::NewEmptyChart(int32_t width, int32_t height)
{
    ApplyRulerMode(stitch_.info.fb2.ruler);
    stitch_.NewImage(width, height, 24);
    stitch_.info.fb2.clothColour = stitch_.GetBackgroundColour();
    SetBackColorName(YStr());
    stitch_.FillImage(stitch_.GetBackgroundColour(), 0, 0);
    stitch_.ClearShapes(0);
    chartPath_.Clear();
    UpdateTitle();
    SetMagnification(magnification_);
    stitch_.markTable.Clear();
    colourList_.ClearItems(true);
    stitch_.UpdateScrollArea();
    colourList_.Repaint();
    nextColourNumber_ = 1;
}

void YMyWin::CloseChart()
{
    if (!EndPreviewBeforeChartChange())
        return;
    YStr key("LastColor_");
    key.AppendFormatter(YwFmtDecimal(stitch_.info.fb2.brand));
    YwIniWrite(YStr(kYwIniDefault), key, lastColourText_);
    stitch_.ClearUndo();
    ResetChartInfo(2, 0, 0);
    NewEmptyChart(0, 0);
    chartOpen_ = 0;
    RefreshAfterChartChange(false, false, false);
    stitch_.Redraw();
}

bool YMyWin::RunOpenDialog(YWin0* owner)
{
    // No file is asked for that could not be opened now.
    if (RefuseWhilePreviewBusy())
        return false;
    YStr documents;
    documents.AppendFormatter(YwFmtDocumentsFolder());
    YStr folder;
    YwIniRead(YStr(kYwIniDefault), YStr(kLastFolderKey), folder, documents);
    YFileDialog dialog(owner);
    dialog.SetFilter(YStr("Tavlin(*.doz;*.tvlz)|*.doz;*.tvlz|"), 1);
    if (!dialog.RunOpen(folder, YStr()))
        return false;
    LoadChart(dialog.GetFileName());
    return true;
}
