// The system's open and save dialogs (COMDLG32), with the library's filters: one text of
// '|'-separated pairs of a label and a pattern ("Charts(*.doz)|*.doz|All files(*.*)|*.*|").
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstdint>
#include <string>

#include "base/ystr.h"

class YWin0;

class YFileDialog {
public:
    // The filter offers all files, in the user-interface language.
    explicit YFileDialog(YWin0* owner);

    // Replaces the filter; indices below 1 become 1.
    void SetFilter(const YStr& filter, int32_t index);
    // Runs the dialog; true when a name was chosen, which is then the file name (with
    // multiple selection: the first part of the dialog's list, the folder when several
    // files were chosen). On cancel the file name and the filter index stay as they were.
    bool Run(bool save);
    // "File Open" with this folder and proposed name.
    bool RunOpen(const YStr& folder, const YStr& fileName);

    const YStr& GetFolder() const { return folder_; }
    void SetFolder(const YStr& folder) { folder_ = folder; }
    const YStr& GetFileName() const { return fileName_; }
    void SetFileName(const YStr& name) { fileName_ = name; }
    const YStr& GetFilter() const { return filter_; }
    const YStr& GetTitle() const { return title_; }
    void SetTitle(const YStr& title) { title_ = title; }
    int32_t GetFilterIndex() const { return filterIndex_; }
    bool IsMultipleSelection() const { return multipleSelection_ != 0; }
    void SetMultipleSelection(bool on) { multipleSelection_ = on ? 1 : 0; }
    YWin0* GetOwner() const { return owner_; }

private:
    YStr folder_;
    YStr fileName_;
    YStr filter_;
    YStr title_;
    int32_t filterIndex_ = 1;
    uint8_t multipleSelection_ = 0;
    YWin0* owner_ = nullptr;
};

// The filter's wide form as the dialog takes it: every '|' a NUL, ended by a double NUL
// whether or not the text ends in '|'. Empty for an empty filter.
std::wstring YwDialogFilter(const YStr& filter);

// ---- The dialogs themselves ----
// What GetOpenFileNameW and GetSaveFileNameW answer for a record, or a test's stand-in
// that fills the record's name buffer as the user would, or cancels.
using YwFileNameDialogFn = BOOL (*)(OPENFILENAMEW* record);
BOOL YwOpenFileNameDialog(OPENFILENAMEW* record);
BOOL YwSaveFileNameDialog(OPENFILENAMEW* record);
// Install a replacement (null restores the system's); each returns the one it replaced.
YwFileNameDialogFn YwSetOpenFileNameFn(YwFileNameDialogFn fn);
YwFileNameDialogFn YwSetSaveFileNameFn(YwFileNameDialogFn fn);
