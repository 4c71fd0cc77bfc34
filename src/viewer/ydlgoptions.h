// The viewer's options dialog: it keeps no settings of its own, it only offers two actions,
// registering the viewer for ".doz" files and clearing the recent-files list.
#pragma once

#include <cstdint>

#include "base/ygeometry.h"
#include "widgets/ydialogbox.h"

class YFileHistory;

// Control ids of the two action buttons.
enum : uint16_t { kYwOptionsAssociate = 101, kYwOptionsClearRecent = 102 };

class YDlg_Options : public YDialogBox {
public:
    YDlg_Options() = default;

    // The recent-files list of the window that opened the dialog (borrowed); without one
    // "Clear" does nothing.
    void SetOwnerHistory(YFileHistory* history) { history_ = history; }
    YFileHistory* GetOwnerHistory() const { return history_; }

    void GetFormSize(YSize& size) override;
    void BuildForm() override;
    void OnFormCommand(uint16_t id, uint16_t code) override;

private:
    YFileHistory* history_ = nullptr;  // borrowed from the main window
};

// The Options command: the dialog made under the main window (id 11), told the main
// window's recent-files list, run modally and destroyed on return.
void YwRunOptionsDialog(YWin0* mainWindow, YFileHistory* history);

// Registers this program as the one that opens ".doz" files, with the type described in
// the interface language. True when the open command was written.
bool YwAssociateChartFiles();
