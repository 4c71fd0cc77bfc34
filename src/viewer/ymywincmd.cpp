// The main window's command path: the reports of its menu bar, toolbar, tabs, splitters and
// fold button, the router of menu and toolbar commands, the executor, and the shortcuts.
#include "viewer/ymywin.h"

#include "base/yinifile.h"
#include "viewer/ydlgoptions.h"
#include "viewer/ymenustrings.h"
#include "widgets/ytoolbar.h"

void YMyWin::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YAppFrame_W::OnCommand(id, code, extra);
    if (OnPaneCommand(id, code))
        return;
    // Each report is a pair of control and code: the menu bar reports its close box and a
    // chosen item under the same id, so a code that does not match moves on to the next
    // pair rather than ending the handler.
    if (id == kYwIdToolBar && code == kYwNotifyPressed) {
        const YToolBar* toolBar = GetToolBar();
        const int32_t command = toolBar ? toolBar->GetLastCommand() : 0;
        if (command >= 1)
            RouteCommand(static_cast<uint16_t>(command));
        return;
    }
    if (id == kYwIdPreview && code == kYwNotifyPreviewClosing) {
        ClosePrintPreview();
        return;
    }
    if (id == kYwIdMenuBar && code == kYwNotifyMenuCloseBox) {
        ExecuteCommand(kYwCmdClose);
        return;
    }
    if (id == kYwIdMenuBar && code == kYwNotifyMenuChosen) {
        const uint16_t command = menu_.GetCurrentCommand();
        if (command != 0)
            RouteCommand(command);
        return;
    }
}

void YMyWin::RouteCommand(uint16_t id)
{
    if (id >= kYwCmdRecentFirst && id <= kYwCmdRecentLast) {
        YStr path;
        if (recentFiles_.GetPathByCommand(id, path))
            LoadChart(path);
        return;
    }
    ExecuteCommand(id);
}

void YMyWin::ExecuteCommand(uint16_t id)
{
    switch (id) {
    case kYwCmdZoom1:
    case kYwCmdZoom2:
    case kYwCmdZoom4:
    case kYwCmdZoom6:
    case kYwCmdZoom8:
    case kYwCmdZoom10:
        ChooseMagnification(id);
        break;
    // View options, the chart's information and read me.
    case kYwCmdMesh:
    case kYwCmdMarks:
    case kYwCmdRealView:
    case kYwCmdCenterMark:
    case kYwCmdRealBeads:
    case kYwCmdBeadsUpward:
        ToggleViewOption(id);
        break;
    case kYwCmdInformation:
        ShowChartInformation();
        break;
    case kYwCmdReadMe:
        OpenReadMe();
        break;
    // Opening and closing charts (ymywinload.cpp).
    case kYwCmdOpen:
        RunOpenDialog(this);
        break;
    case kYwCmdClose:
        CloseChart();
        break;
    // Options and printing.
    case kYwCmdOptions:
        YwRunOptionsDialog(this, &recentFiles_);
        break;
    case kYwCmdPrint:
        OpenPrintPreview();
        break;
    default:
        break;
    }
}

void YMyWin::ChooseMagnification(uint16_t command)
{
    static constexpr int32_t kFactors[] = {1, 2, 4, 6, 8, 10, 14};
    YToolBar* toolBar = GetToolBar();
    for (uint16_t id = kYwCmdZoom1; id <= kYwCmdZoom10 + 1; ++id) {
        menu_.SetItemState(0, YMenu::kStateRadioOn, id, false, nullptr);
        if (toolBar)
            toolBar->SetButtonState(YToolBar::kSetCheck, id, 0);
    }
    menu_.SetItemState(0, YMenu::kStateRadioOn, command, true, nullptr);
    if (toolBar)
        toolBar->SetButtonState(YToolBar::kSetCheck, command, 1);
    magnification_ = kFactors[command - kYwCmdZoom1];
    YStr value;
    value.AppendFormatter(YwFmtDecimal(magnification_));
    YIniFile ini;
    ini.OpenAppIni(YIniFile::kUserIni);
    ini.WriteValue(kYwIniDefault, "NormalView_Mag", value);
    ini.SaveIfDirty();
    SetMagnification(magnification_);
    stitch_.Redraw();
}

void YMyWin::OnKeyDown(YKeyEvent event, bool* handled)
{
    YKeyEvent copy;
    copy.CopyFrom(event);
    YAppFrame_W::OnKeyDown(copy, handled);
    // Only a key routed from another window (the preview) arrives while a dialog of this
    // window runs: a disabled window takes no commands.
    if (!event.Ctrl() || !IsEnabled())
        return;
    if (event.key == 'O')
        ExecuteCommand(kYwCmdOpen);
    else if (event.key == 'P')
        ExecuteCommand(kYwCmdPrint);
}

bool YMyWin::PreviewKey(YWin0* window, YKeyEvent event, bool down)
{
    // The main window's own keys come to OnKeyDown anyway; a child's Ctrl+O or Ctrl+P would
    // otherwise be taken by a control that takes every key (the colour list).
    if (window == this || !down || !event.Ctrl() || (event.key != 'O' && event.key != 'P'))
        return false;
    bool handled = false;
    OnKeyDown(event, &handled);
    return true;
}
