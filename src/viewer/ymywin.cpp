/*
 * Builds the viewer's main window in two steps and loads the texture its real view needs. The
 * pre-create step resets the chart state and looks for the data file. The create step stops at
 * once if that file is missing; otherwise it makes the menu, toolbar, chart side and palette side,
 * parents before children. It then applies the stored settings and ends with a blank chart. A
 * failure on the way sets the cancel flag, on which YMyApp::Init destroys the window and ends the
 * run.
 */
#include "viewer/ymywin.h"

#include <algorithm>

#include <new>

#include "base/yfile.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ydocpack.h"
#include "base/yuilang.h"
#include "gdi/yimagefile.h"
#include "viewer/ydatapack.h"
#include "viewer/ymenustrings.h"
#include "viewer/ymyapp.h"
#include "widgets/ymsgbox.h"
#include "widgets/ysplash.h"
#include "widgets/ytoolbar.h"
#include "win/ywinapp.h"

namespace {

// The main window's own timer slot: how long building it took.
constexpr uint32_t kBuildTimer = 2;

YStr Decimal(int32_t n)
{
    YStr out;
    out.AppendFormatter(YwFmtDecimal(n));
    return out;
}

// The about box's text: the program, its version, its rights holder and the libraries this
// build links, with the credits their licences ask for.
const char kAboutText[] =
    "Title        : Tavlin Viewer\n"
    "ProgName(ID) : TVLNVIEW\n"
    "Ver          : 1.09.06  (2009/1/21)\n"
    "\n"
    "Copyright (C) Orvendel Stitchworks. All rights reserved.\n"
    "-\n"
    "ACKNOWLEDGEMENTS: \n"
    " libjpeg-turbo: version 2.1.5\n"
    "   This software is based in part on the work of the Independent JPEG Group.\n"
    "   Copyright (C) 2009-2023 D. R. Commander; Copyright (C) 1991-2020 Thomas G. Lane, Guido Vollbeding.\n"
    " libpng: version 1.6.39 \n"
    " zlib: version 1.2.13 \n"
    " LibTIFF: version 4.5.0\n"
    "   Copyright (c) 1988-1997 Sam Leffler; Copyright (c) 1991-1997 Silicon Graphics, Inc.\n"
    " GIFLIB: version 5.2.1\n"
    "   Copyright (c) 1997 Eric S. Raymond\n"
    " OpenJPEG: version 2.5.0 \n"
    "   Copyright (c) 2002-2014 Universite catholique de Louvain (UCL), Belgium; and its contributors.\n";

// Magnifications and their commands; a stored number not listed reads as the third row.
struct MagRow {
    int32_t factor;
    uint16_t command;
};
// The third row doubles as the fallback of ReadNormalViewMag, which takes it by index, so a row
// inserted before it changes the default. Factor 14 has a command number just past the named run
// of 801 to 806.
constexpr MagRow kMagTable[] = {{1, kYwCmdZoom1}, {2, kYwCmdZoom2}, {4, kYwCmdZoom4},  {6, kYwCmdZoom6},
                                {8, kYwCmdZoom8}, {10, kYwCmdZoom10}, {14, 807}};

// A key that is missing and a value other than exactly "1" both read as off, so each option starts
// off until the user file says otherwise.
bool IniFlagOn(const YIniFile& ini, const char* key)
{
    YStr value;
    return ini.ReadValue(kYwIniDefault, key, value) && YwStrEqualsCStr(value, "1");
}

}  // namespace

YMyWin::YMyWin() = default;

// Defined here and not in the class because the window holds a unique_ptr to YDIB, which the
// header only declares: deleting it needs the complete type.
YMyWin::~YMyWin() = default;

// Starts from the fallback row and replaces it when a factor matches. A stored "6" gives 6 and
// command 804; a stored "5" matches no row and gives 4 and 803. The factor and the command come
// from the same row, so the menu mark and the zoom cannot disagree. A null command pointer is
// accepted.
int32_t YMyWin::ReadNormalViewMag(uint16_t* command)
{
    YStr value;
    YwIniRead(kYwIniDefault, "NormalView_Mag", value, "");
    const int32_t n = YwStrToInt(value, 10);
    MagRow row = kMagTable[2];
    for (const MagRow& r : kMagTable) {
        if (r.factor == n)
            row = r;
    }
    if (command)
        *command = row.command;
    return row.factor;
}

void YMyWin::OnPreCreate()
{
    YAppFrame_W::OnPreCreate();
    YwTimerStart(kBuildTimer);
    SetChildMode(0);
    // The corners are inclusive, hence the minus one: 10 to 609 across is 600 pixels, 10 to 544
    // down is 535.
    SetRect(10, 10, 10 + 600 - 1, 10 + 535 - 1, false);
    chartPath_.Clear();
    // Clears bit 0 alone; the other chart flags keep their values.
    chartFlags_ = static_cast<uint16_t>(chartFlags_ & ~1u);
    nextColourNumber_ = 1;
    stitch_.stitchTotal = 0;
    chartOpen_ = 0;

    YStr path(YwFmtModuleFolder());
    path.PutCStr(kYwDataFileName, true);
    dataFilePath_.Assign(path);
    // Without its data file the viewer has no palettes and no texture: it says so once,
    // builds nothing and ends. A folder of that name is no data file.
    dataFileMissing_ = !YwIsPlainFile(dataFilePath_.Text());
    // The exit request does not leave this function. What stops the building is the flag, which
    // OnCreated tests before anything else.
    if (dataFileMissing_) {
        YStr text(kYwDataFileName);
        text.PutStr(YwUIText(L" not found.\n[", L"ファイルがありません。\n\n["), true);
        text.PutStr(dataFilePath_.Text(), true);
        text.PutCStr("]", true);
        YwMessageBox(nullptr, 0x400, text, YwUIText(L"Initialization", L"初期化処理"));
        YwExit(0);
    }
    YwTimerStop(kBuildTimer);
}

// The order matters throughout: a panel must exist before its children are created in it, the menu
// bar before the file history writes into it, and the stored settings come after the view and menu
// they act on.
void YMyWin::OnCreated(bool* cancel)
{
    if (dataFileMissing_) {
        *cancel = true;
        return;
    }
    YAppFrame_W::OnCreated(cancel);
    if (*cancel)
        return;
    YwSetSplashProgress(10);
    // YMyApp::Run finds the window through this registration, to see whether it was closed while
    // the start still ran.
    YwSetMainWindow(this);
    SetAboutText(YStr(kAboutText));
    SetTitle(YStr(kYwAppName));
    commentHeight_ = 200;

    iconStrips_.SetCount(2);
    iconStrips_.LoadEntry(1, "IDB_BITMAP1", 24, 24, 1);
    iconStrips_.LoadEntry(2, "IDB_BITMAP2", 24, 24, 1);
    YwSetSplashProgress(20);

    // YMyApp::Init has applied the command line's language option before the window is made. The
    // one value read here serves both specifications, so menu and toolbar match.
    const uint32_t language = static_cast<uint32_t>(YwGetUILanguage());
    YStr spec;
    YwViewerMenuSpec(language, spec);
    SetMenuSpec(spec);
    menu_.SetCloseBox(true);
    CreateMenuBar(1);
    menu_.SetCloseBoxText(YwUIText(L"Close the chart", L"図案を閉じる"));

    // Five entries, matching the placeholder items 22061 to 22065 in the menu specification just
    // parsed; the update then rewrites them.
    recentFiles_.Init(&menu_, 5);
    recentFiles_.UpdateMenu();

    YWin0* client = GetClientWin();
    // A toolbar that cannot be allocated is simply left out, which is why later code tests
    // GetToolBar for null. The frame is given the object before its window is created, so it holds
    // it even when Create fails.
    if (auto* toolBar = new (std::nothrow) YToolBar()) {
        toolBar->SetAnchor(kYwAnchorRightFromRight);
        toolBar->SetDockAlign(kYwDockTop);
        SetToolBarLink(toolBar);
        if (toolBar->Create(this, kYwIdToolBar, YRect(0, 26, 0, 55))) {
            YStr bar;
            YwViewerToolBarSpec(language, bar);
            toolBar->LoadSpec(bar);
            toolBar->SetImageList(&iconStrips_);
        }
    }

    chartTabs_.SetTabCount(2, true, false);
    chartTabs_.SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    // The right edge is measured from the client's right side: 216 leaves the palette pane's 215
    // and one pixel more.
    chartTabs_.Create(client, kYwIdChartTabs, YRect(0, 0, 216, 0));
    chartTabs_.SetTabLabel(1, YwUIText(L"Chart", L"図案"));
    chartTabs_.SetTabLabel(2, YwUIText(L"Comment", L"コメント"));
    chartTabs_.SetTabHeight(YwGetTabStripHeight() + 2);
    chartTabs_.SelectTab(1, false);
    YwSetSplashProgress(40);

    YPanel* panel = chartTabs_.GetPanel(1);
    stitch_.SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    stitch_.SetImagePlanes(8, 8);
    stitch_.InitEditableCanvas(2);
    stitch_.Create(panel, kYwIdChartView, YRect(0, 0, 0, 0));
    stitch_.SetStateFlags(static_cast<uint16_t>(stitch_.GetStateFlags() | YDBase::kStateRightDrags));
    stitch_.SetOptionFlag(YDBase::kOptCentreMark, true);
    stitch_.SetShapeScale(0.01);
    // The view receives the addresses of two members whose windows are created only further down.
    // The addresses are already valid, but the windows behind them are not there yet.
    stitch_.colourList = &colourList_;
    stitch_.commentEdit = &commentEdit_;
    stitch_.SetScale(50.0, 0.0);

    commentEdit_.SetEditKind(10);
    commentEdit_.SetFrameStyle(kYwFrameGroove);
    commentEdit_.YWin0::SetAnchor(kYwAnchorTopFromBottom | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    // The top is measured from the panel's bottom. With a comment height of 200 the edit starts
    // 194 above the bottom, exactly where the splitter below, running from 198 to 194, ends. Both
    // stay hidden because the chart tab is selected first.
    commentEdit_.Create(panel, kYwIdCommentEdit, YRect(2, commentHeight_ - 6, 0, 0));
    commentEdit_.Hide();
    commentEdit_.SetReadOnly(true, false);

    commentSplitter_.SetDirection(0, true);
    commentSplitter_.SetFrameStyle(kYwFrameSunkenLine);
    commentSplitter_.SetAnchor(kYwAnchorTopFromBottom | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    commentSplitter_.Create(panel, kYwIdCommentSplitter, YRect(2, commentHeight_ - 2, 0, commentHeight_ - 6));
    commentSplitter_.Hide();
    YwSetSplashProgress(50);

    // The splitter covers 215 down to 210 from the right edge, a strip of 5. ApplyPaneWidth places
    // the same children again for other widths, so the offsets used from here on must agree with
    // it.
    paneWidth_ = 215;
    savedPaneWidth_ = paneWidth_;
    paneSplitter_.SetDirection(1, true);
    paneSplitter_.SetFrameStyle(kYwFrameSunkenLine);
    paneSplitter_.SetAnchor(kYwAnchorLeftFromRight | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    paneSplitter_.Create(client, kYwIdPaneSplitter, YRect(paneWidth_, 0, paneWidth_ - 5, 0));

    paneHeader_.SetFrameStyle(kYwFrameSunkenLine);
    paneHeader_.SetStyle(YPanel::kStyleFramedGrey);
    paneHeader_.SetAnchor(kYwAnchorLeftFromRight | kYwAnchorRightFromRight);
    paneHeader_.Create(client, kYwIdPaneHeader, YRect(212, 0, 0, 22));
    foldButton_.SetSymbol(kYwFoldSymbolExpanded, 0);
    foldButton_.SetAnchor(kYwAnchorLeftFromRight | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    foldButton_.Create(&paneHeader_, kYwIdFoldButton, YRect(21, 2, 3, 2));
    foldButton_.SetHelpText(YwUIText(L"Expand/fold the palette", L"パレットの格納・展開"));

    curColWin_.SetAnchor(kYwAnchorLeftFromRight | kYwAnchorRightFromRight);
    curColWin_.Create(client, kYwIdCurColWin, YRect(208, 24, 0, 44));
    curColWin_.firstText.Clear();
    curColWin_.showFlags = YCurColWin::kShowSecond;

    countLine_.SetFrameStyle(kYwFrameSunkenLine);
    countLine_.SetAnchor(kYwAnchorLeftFromRight | kYwAnchorRightFromRight);
    countLine_.Create(client, kYwIdCountLine, YRect(208, 46, 0, 66));

    paletteTabs_.SetTabCount(1, true, true);
    paletteTabs_.SetAnchor(kYwAnchorLeftFromRight | kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    paletteTabs_.Create(client, kYwIdPaletteTabs, YRect(208, 68, 0, 30));
    paletteTabs_.SetTabLabel(1, YwUIText(L"Selected", L"選択色一覧"));
    paletteTabs_.SelectTab(1, false);
    YwSetSplashProgress(60);

    // The box has already told the user why. Cancelling here leaves a partly built window, with no
    // colour list and no settings applied, which the caller destroys.
    if (!LoadRealViewPicture()) {
        *cancel = true;
        return;
    }
    YwSetSplashProgress(70);

    colourList_.SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    colourList_.SetFrameStyle(kYwFrameRaisedLine);
    colourList_.Create(paletteTabs_.GetPanel(1), kYwIdColourList, YRect(2, 2, 2, 35));
    // The names come from the chart: a line end in one is a mark in its column.
    colourList_.SetPlainFieldBreaks(true);
    if (colourList_.CreateHeader(5)) {
        const struct {
            const char* title;
            int32_t width;
            uint32_t format;
            uint32_t type;
            bool button;
        } columns[] = {{"#", 0, 2, 1, false},
                       {"Col", 30, 1, 2, true},
                       {"Mark", 35, 0, 0, false},
                       {"Code", 55, 2, 1, true},
                       {"Ct", 55, 2, 1, true}};
        for (int32_t i = 0; i < 5; ++i) {
            // A shown column is at least as wide as its label, and a column a click sorts as
            // its label and the whole sort mark: a font wider than the widths were chosen for
            // must cut neither.
            int32_t width = columns[i].width;
            // The column is set once with its planned width so that the header holds the label to
            // be measured, then again if needed. If "Col", planned at 30, measures 38, it becomes
            // 38. The "#" column has width 0 and skips the measuring, which would otherwise make
            // it visible.
            colourList_.SetColumn(i + 1, columns[i].title, width, columns[i].format);
            if (YHeader* header = colourList_.GetHeader(); header && width > 0) {
                width = std::max(width, header->GetLabelExtent(i + 1, columns[i].button));
                colourList_.SetColumn(i + 1, columns[i].title, width, columns[i].format);
            }
            colourList_.SetColumnType(i + 1, columns[i].type);
            colourList_.SetColumnButton(i + 1, columns[i].button);
        }
    }

    stitch_.SetMode(YDBase::kModeView, 0);
    stitch_.ShowGrid(true);

    uint16_t magCommand = kYwCmdZoom4;
    magnification_ = ReadNormalViewMag(&magCommand);
    menu_.SetItemState(0, YMenu::kStateRadioOn, magCommand, true, nullptr);
    // The magnification, mesh and mark buttons are pressed to match the view's starting state; the
    // menu's radio mark was set just before from the same command.
    if (YToolBar* toolBar = GetToolBar()) {
        toolBar->SetButtonState(1, magCommand, 1);
        toolBar->SetButtonState(1, kYwCmdMesh, 1);
        toolBar->SetButtonState(1, kYwCmdMarks, 1);
    }

    {
        YIniFile ini;
        ini.OpenAppIni(YIniFile::kUserIni);
        const bool beads = IniFlagOn(ini, "Real_Beads");
        stitch_.SetDisplayFlag(YStitch::kRealBeads, beads);
        menu_.CheckItem(kYwCmdRealBeads, beads);
        // The view was created with the centre mark on. The stored setting overrides that, so a
        // user file without the key turns it off.
        const bool centre = IniFlagOn(ini, "CenterMark");
        stitch_.SetOptionFlag(YDBase::kOptCentreMark, centre);
        menu_.CheckItem(kYwCmdCenterMark, centre);
        // This option is only ticked in the menu; nothing is passed to the view here.
        menu_.CheckItem(kYwCmdBeadsUpward, IniFlagOn(ini, "BeadsProcedureDirection"));
        ini.SaveIfDirty();
    }

    SetMagnification(magnification_);
    stitch_.info.fb2.clothIndex = 0;
    stitch_.SetBackgroundColour(0xFFFFFF);
    stitch_.info.fb2.clothColour = 0xFFFFFF;
    SetBackColorName(YStr());
    YwSetSplashProgress(80);

    // With no chart open the view still needs a valid record, so it gets a blank one of 10 by 10
    // cells before the refresh.
    ResetChartInfo(static_cast<int16_t>(stitch_.GetUnitSize()), 10, 10);
    RefreshAfterChartChange(false, false, false);
    YwTimerStop(kBuildTimer);
    YwSetSplashProgress(100);
}

// The picture goes from the data file to a temporary file and from there into the view's texture,
// because the PNG reader takes a file name. The temporary file is deleted on success and on
// failure alike.
bool YMyWin::LoadRealViewPicture()
{
    YFileClass file;
    YStr temp;
    YwCreateTempFile(file, YStr(), temp);
    // Only the name is wanted: the handle is closed so that the extraction can write the file by
    // its path.
    file.Close();
    int32_t code = 0;
    // The block and then the picture are held to a texture's largest size; a texture that
    // cannot be read is refused as a missing one is, its reader's status as the code.
    bool read = YwExtractDataBlock(dataFilePath_.Text(), "RIMG", temp, &code);
    // The reader runs only after a successful extraction, so the code shown in the box belongs to
    // whichever step failed.
    if (read) {
        int32_t status = 0;
        read = YwReadPNGFile(stitch_.texture, temp, status, YwTextureCap());
        if (!read)
            code = status;
    }
    if (!read) {
        // Deleted before the box opens, so the file does not stay on disk while the box waits; the
        // text still gives its name.
        YwDeleteFile(temp);
        YStr text = YwUIText(L"Failed to read image data.", L"イメージデータの読み込みに失敗しました。");
        text.PutCStr("\nRC=", true);
        text.PutStr(Decimal(code), true);
        text.PutCStr("\nData file name: [", true);
        text.PutStr(dataFilePath_.Text(), true);
        text.PutCStr("]\nTemp file name: [", true);
        text.PutStr(temp, true);
        text.PutCStr("]\n", true);
        YwMessageBox(nullptr, 0x400, text, YwUIText(L"Loading Data", L"データの読込"));
        return false;
    }
    YwDeleteFile(temp);
    return true;
}
