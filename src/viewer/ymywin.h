// YMyWin: the viewer's main window. On top of the application frame it owns every part of
// the viewer's screen (chart and comment tabs, the chart view, the palette pane with the
// current-colour strip, the colour count line and the colour list, the toolbar) and the
// open chart's window-side state. Its operations are spread over files by subject:
//   ymywin.cpp        construction, creation, settings read at start, destruction
//   ymywinchart.cpp   magnification, title, count line, cloth colour, refresh
//   ymywincmd.cpp     the command path (OnCommand, RouteCommand, ExecuteCommand, keys)
//   ymywinstats.cpp   the chart statistics' window side
// and, by the chart, view, printing and options code, in files of their own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/yfilesys.h"
#include "base/ystr.h"
#include "viewer/ycurcolwin.h"
#include "viewer/ypreviewdoz.h"
#include "viewer/yprintdoz.h"
#include "viewer/ystitch.h"
#include "viewer/ystitchpal.h"
#include "widgets/yappframe.h"
#include "widgets/ybutton.h"
#include "widgets/yfilehistory.h"
#include "widgets/yimagelist.h"
#include "widgets/ylistbox.h"
#include "widgets/ysedit.h"
#include "widgets/ysepwin.h"
#include "widgets/ytabwin.h"

class YBrandPaletteMap;
class YDIB;
class YToolBar;
struct YChartLoad;

// Control ids of the main window's children. The colour count line and the colour list
// share 203, the pane header and its fold button 253: nothing looks a child up by id, and
// only the fold button reports (253, 1).
enum : uint16_t {
    kYwIdChartTabs = 10,
    kYwIdDialog = 11,
    kYwIdToolBar = 191,
    kYwIdChartView = 200,
    kYwIdCurColWin = 202,
    kYwIdCountLine = 203,
    kYwIdColourList = 203,
    kYwIdPreview = 209,
    kYwIdCommentEdit = 240,
    kYwIdPaletteTabs = 250,
    kYwIdPaneSplitter = 252,
    kYwIdPaneHeader = 253,
    kYwIdFoldButton = 253,
    kYwIdCommentSplitter = 254,
};

// Notification codes the main window acts on.
enum : uint16_t {
    kYwNotifyTabChanged = 3,
    kYwNotifyPressed = 1,        // toolbar button, fold button
    kYwNotifyPreviewClosing = 1,
    kYwNotifyMenuChosen = 410,
    kYwNotifyMenuCloseBox = 413,
};

// The fold button's symbols: the palette expanded, folded.
constexpr uint16_t kYwFoldSymbolExpanded = 0x1001;
constexpr uint16_t kYwFoldSymbolFolded = 0x1000;
// The pane width that means folded.
constexpr int32_t kYwPaneFolded = 99;

// The program's texts that more than one file uses.
constexpr const char* kYwAppName = "Tavlin Viewer";
constexpr const char* kYwAppSettingsFolder = "Orvendel\\Tavlin Viewer";
constexpr const char* kYwDataFileName = "VAZ5004.DAT";
constexpr const char* kYwIniDefault = "[Default]";

class YMyWin : public YAppFrame_W {
public:
    YMyWin();
    ~YMyWin() override;

    // ---- Window functions ----

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;

    // ---- Creation ----

    // "NormalView_Mag" of the user ini as a magnification and its command id (4 and 803
    // for a value missing or not among 1, 2, 4, 6, 8, 10, 14).
    int32_t ReadNormalViewMag(uint16_t* command);

    // ---- Chart operations (ymywinchart.cpp) ----

    // The view's zoom: x the factor, y scaled by the cloth's count ratio.
    void SetMagnification(int32_t factor);
    // The information record of a new chart of that cell unit and size.
    void ResetChartInfo(int16_t cellUnit, int32_t sizeX, int32_t sizeY);
    // After a chart was opened or closed: zoom, ruler, list order, menu states, statistics.
    void RefreshAfterChartChange(bool first, bool preview, bool close);
    void UpdateColorCountText();
    void UpdateTitle();
    // The cloth colour (a standard one by its index, else the stored one).
    COLORREF GetBackColor();
    // Rebuilds plane 2 (mark indexes) from plane 1's colours and the mark table.
    void AssignCellMarks(bool useNearest);
    // Names the cloth colour and shows it in the current-colour strip.
    void SetBackColorName(const YStr& name);
    void ApplyRulerMode(uint8_t mode);
    void NewEmptyChart(int32_t width, int32_t height);
    // The open dialog; true when a file was chosen (and then loaded). Not shown while the
    // preview is busy.
    bool RunOpenDialog(YWin0* owner);
    // Ends the preview first; nothing while the preview is busy.
    void CloseChart();

    // ---- Commands (ymywincmd.cpp) ----

    // A menu or toolbar command: recent files open their path, every other id executes.
    void RouteCommand(uint16_t id);
    // Carries out one command id; ids it does not know do nothing.
    void ExecuteCommand(uint16_t id);
    // 801 to 806: the chosen magnification marked alone in the menu and the toolbar,
    // stored as "NormalView_Mag" and applied.
    void ChooseMagnification(uint16_t command);

    // ---- Chart statistics and information (ymywinstats.cpp) ----

    // Counts the chart's stitches: the view's colour table and totals, the "Ct" column of
    // every colour-list entry, the count line.
    void UpdateChartStatistics();
    // The chart information box (command 601).
    void ShowChartInformation();

    // ---- View options ----

    // Paints the whole chart in real view into image at the magnification (0 or less: the
    // current one); true.
    bool RenderFinishedImage(YDIB* image, int32_t magnification);

    // ---- Colour list entries ----

    // Adds an entry for a colour no entry has, when the brand palette grid knows it.
    void AddChartColor(COLORREF colour);
    bool FindBrandColor(COLORREF colour, YStr& name);
    void AppendColorEntry(COLORREF colour, const YStr& name);
    void RenumberColors();

    // ---- The chart file ----

    // Reads a chart into this window; false after a message box said why not, or at once
    // while the preview is busy (IsPreviewBusy). An open preview ends before the chart goes.
    bool LoadChart(const YStr& path);
    // The command line's file, dropped files (the first of them) and recent files: loaded;
    // true whatever the load did.
    bool OpenFile(const YStr& path, int32_t a, int32_t b) override;
    // Not while the preview is busy either.
    bool CanOpenDroppedFiles() override { return YAppFrame_W::CanOpenDroppedFiles() && !IsPreviewBusy(); }

    // ---- Parts and state ----

    YTabWin& GetChartTabs() { return chartTabs_; }
    YStitch& GetStitch() { return stitch_; }
    YSepWin& GetPaneSplitter() { return paneSplitter_; }
    YPanel& GetPaneHeader() { return paneHeader_; }
    YDButton& GetFoldButton() { return foldButton_; }
    YSEdit& GetCommentEdit() { return commentEdit_; }
    YSepWin& GetCommentSplitter() { return commentSplitter_; }
    YTabWin& GetPaletteTabs() { return paletteTabs_; }
    YStatic& GetCountLine() { return countLine_; }
    YCurColWin& GetCurColWin() { return curColWin_; }
    YStitchPal& GetBrandGrid() { return brandGrid_; }
    YToolBar* GetToolBar() { return toolBar_.get(); }
    YImageList& GetIconStrips() { return iconStrips_; }
    YListBox_Col& GetColourList() { return colourList_; }
    YFileHistory& GetRecentFiles() { return recentFiles_; }

    int32_t GetPaneWidth() const { return paneWidth_; }
    int32_t GetSavedPaneWidth() const { return savedPaneWidth_; }
    int32_t GetCommentHeight() const { return commentHeight_; }
    int32_t GetMagnification() const { return magnification_; }
    int32_t GetNextColourNumber() const { return nextColourNumber_; }
    const YStr& GetChartPath() const { return chartPath_; }
    const YPathStr& GetDataFilePath() const { return dataFilePath_; }
    bool IsChartOpen() const { return chartOpen_ != 0; }
    uint16_t GetChartFlags() const { return chartFlags_; }

private:
    // Extracts the data file's "RIMG" picture into the view's texture; false after a box.
    bool LoadRealViewPicture();

    // Members in the order they are built; destroyed in reverse.
    YTabWin chartTabs_;           // 10: "Chart" and "Comment", one shared panel
    YStitch stitch_;              // 200, in the chart tabs' panel
    int32_t paneWidth_ = 215;     // the palette pane; kYwPaneFolded when folded
    int32_t savedPaneWidth_ = 215;  // the width before folding
    YSepWin paneSplitter_;        // 252
    YPanel paneHeader_;           // 253
    YDButton foldButton_;         // 253, in the pane header
    YSEdit commentEdit_;          // 240, read-only, shown on the "Comment" tab
    YSepWin commentSplitter_;     // 254
    int32_t commentHeight_ = 200;
    YTabWin paletteTabs_;         // 250: "Selected"
    YStatic countLine_;           // 203: colours and stitches
    YCurColWin curColWin_;        // 202: the cloth colour
    YStitchPal brandGrid_;        // never created: an empty grid
    // ---- Printing: the print body and the preview form come here ----
    // (the toolbar is the frame's: YMainWin::toolBar_, taken over at creation)
    YImageList iconStrips_;       // "IDB_BITMAP1" and "IDB_BITMAP2", cells 24 x 24
    YListBox_Col colourList_;     // 203, in the palette tabs' panel
    int32_t magnification_ = 4;
    YStr lastColourText_;         // written when a chart closes; the viewer never fills it
    int32_t nextColourNumber_ = 1;
    YStr chartPath_;
    int32_t savedMesh_ = 0;       // mesh and centre-mark marks while the real view is on
    int32_t savedCentreMark_ = 0;
    uint16_t chartFlags_ = 0;
    YStr loaderText_;
    YPathStr dataFilePath_;       // the program's folder + "VAZ5004.DAT"
    bool dataFileMissing_ = false;  // told the user: the window is not built
    uint8_t chartOpen_ = 0;       // 1 while the view holds a picture
    YFileHistory recentFiles_;    // File1 to File5

    // ---- The chart loader's (ymywinload.cpp) ----
    // Takes what the reader gave into the window and the view.
    void TakeChart(YChartLoad& load, const YStr& path);
    // While a load rebuilds plane 2: the old chart's palette, for its nearest colours.
    const YBrandPaletteMap* nearestMap_ = nullptr;

    // ---- Panes, view options, information and read me ----
    // (ymywinpanes.cpp, ymywinview.cpp, ymywininfo.cpp)
public:
    // The reports of the chart tabs, the two splitters and the fold button; true when the
    // report was one of theirs.
    bool OnPaneCommand(uint16_t id, uint16_t code);
    // Places the palette pane's children for that width, as creation places them for its
    // 215, with the fold button showing symbol.
    void ApplyPaneWidth(int32_t width, uint16_t symbol);
    // Shows the comment area on the "Comment" tab (hides it on the other) and places the
    // chart side's children for the comment height.
    void LayoutChartSide();
    // The view toggles 306, 307, 308, 310, 311 and 612.
    void ToggleViewOption(uint16_t command);
    // Opens the read-me text of the language, which lies beside the program, with the shell.
    void OpenReadMe();
    // Ctrl+O and Ctrl+P from whichever child has the focus reach the key handler.
    bool PreviewKey(YWin0* window, YKeyEvent event, bool down) override;

private:
    // The pane width and the comment height at a splitter's press while its drag lasts
    // (-1 between drags): every report of a drag is a distance from the press.
    int32_t paneAtPress_ = -1;
    int32_t commentAtPress_ = -1;

    // ---- Printing (ymywinprint.cpp) ----
public:
    // Command 109: counts the chart, paints its finished image and opens the preview over
    // the main window, item 109 disabled until the preview reports its closing.
    void OpenPrintPreview();
    // The preview's report (209, 1): its options remembered with the chart, the finished
    // image and the preview gone, item 109 enabled again. A report of an earlier preview
    // (one a chart change closed) leaves a shown preview alone.
    void ClosePrintPreview();
    // Before the open chart is closed or replaced: the preview of it ends first, as "Back"
    // ends it. False, with the preview left as it is, while the preview is in the middle of
    // a page, a print or a box of its own: the chart must outlive that, so the change is
    // refused.
    bool EndPreviewBeforeChartChange();
    // A page being drawn or printed, or a box or dialog running over the preview.
    bool IsPreviewBusy() const;
    // While the preview is busy: a box tells the user that the chart cannot change now, and
    // the answer is true (the caller gives up). False, with nothing shown, otherwise.
    bool RefuseWhilePreviewBusy();
    YPrintDOZ& GetPrintBody() { return printBody_; }
    YPreviewDOZ* GetPreview() const { return previewForm_.GetWindow(); }
    const YDIB* GetFinishedImage() const { return finishedImage_.get(); }

private:
    // What the print body reads of the open chart.
    void FillPrintChart(bool beads);
    // The preview and what it showed gone; its options remembered with the chart when it
    // is still there to be read.
    void EndPrintPreview();

    YPrintDOZ printBody_;
    std::unique_ptr<YDIB> finishedImage_;  // while a preview is open
    // The colour table as the preview opened with it: a recount (Chart > Information)
    // rebuilds the view's in the list's order of the moment, under the prepared pages.
    std::vector<YStitch_ColTable_Item> printTable_;
    bool previewOpen_ = false;             // from opening to the end of what it showed
    YForm<YPreviewDOZ> previewForm_;       // 209; destroyed before the body it draws
};
