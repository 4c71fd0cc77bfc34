// The main window's command path: the reports of its menu bar, toolbar, tabs, splitters and
// fold button, the router of menu and toolbar commands, the executor, and the shortcuts.
#include "viewer/ymywin.h"

#include "viewer/ymenustrings.h"
#include "widgets/ytoolbar.h"

void YMyWin::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YAppFrame_W::OnCommand(id, code, extra);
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
            OpenFile(path, 0, 0);
        return;
    }
    ExecuteCommand(id);
}

void YMyWin::ExecuteCommand(uint16_t id)
{
    switch (id) {
    default:
        break;
    }
}

void YMyWin::OnKeyDown(YKeyEvent event, bool* handled)
{
    YKeyEvent copy;
    copy.CopyFrom(event);
    YAppFrame_W::OnKeyDown(copy, handled);
    if (!event.Ctrl())
        return;
    if (event.key == 'O')
        ExecuteCommand(kYwCmdOpen);
    else if (event.key == 'P')
        ExecuteCommand(kYwCmdPrint);
}
