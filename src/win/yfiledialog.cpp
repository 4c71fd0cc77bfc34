/*
 * Runs the system's open and save dialogs from the settings held in YFileDialog. Run copies the
 * proposed name into a buffer, converts filter, title and folder to wide text, and calls the
 * dialog through g_open or g_save, the replaceable function pointers. A chosen name and filter
 * index are written back, so the next Run starts from them.
 */
#include "win/yfiledialog.h"

#include <string>
#include <vector>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "win/ywin0.h"

namespace {

// One path in a single selection; a list of names after their folder in a multiple one.
constexpr size_t kNameUnits = 260;
// A multiple selection returns the folder and all names in one buffer, so it needs far more room
// than one path.
constexpr size_t kListUnits = 32768;

BOOL SystemOpen(OPENFILENAMEW* record) { return GetOpenFileNameW(record); }
BOOL SystemSave(OPENFILENAMEW* record) { return GetSaveFileNameW(record); }

YwFileNameDialogFn g_open = SystemOpen;
YwFileNameDialogFn g_save = SystemSave;

void SetText(YStr& str, const wchar_t* text)
{
    YwStrFromUtf16(str, text, YwDefaultCharset());
}

}  // namespace

BOOL YwOpenFileNameDialog(OPENFILENAMEW* record) { return g_open(record); }
BOOL YwSaveFileNameDialog(OPENFILENAMEW* record) { return g_save(record); }

YwFileNameDialogFn YwSetOpenFileNameFn(YwFileNameDialogFn fn)
{
    YwFileNameDialogFn previous = g_open;
    // The pointer is never left null, so the dialogs can be called without a test.
    g_open = fn ? fn : SystemOpen;
    return previous;
}

YwFileNameDialogFn YwSetSaveFileNameFn(YwFileNameDialogFn fn)
{
    YwFileNameDialogFn previous = g_save;
    g_save = fn ? fn : SystemSave;
    return previous;
}

std::wstring YwDialogFilter(const YStr& filter)
{
    std::wstring wide = YwStrToWString(filter);
    if (wide.empty())
        return wide;
    // "Doc|*.d" becomes Doc, NUL, *.d, and gets two NULs at its end; "Doc|*.d|" gives the same, as
    // its last bar is already the first of the two.
    for (wchar_t& c : wide)
        if (c == L'|')
            c = L'\0';
    // The last pattern ends with a NUL and the list with one more.
    if (wide.back() != L'\0')
        wide.push_back(L'\0');
    wide.push_back(L'\0');
    return wide;
}

YFileDialog::YFileDialog(YWin0* owner) : owner_(owner)
{
    SetText(filter_, YwGetUILanguage() == YW_UI_JAPANESE ? L"\u5168\u3066\u306e\u30d5\u30a1\u30a4\u30eb(*.*)|*.*|"
                                                         : L"All files(*.*)|*.*|");
}

void YFileDialog::SetFilter(const YStr& filter, int32_t index)
{
    filter_ = filter;
    // The dialog counts filters from 1; its 0 stands for a custom filter, which is not used here.
    filterIndex_ = index < 1 ? 1 : index;
}

bool YFileDialog::RunOpen(const YStr& folder, const YStr& fileName)
{
    SetText(title_, YwGetUILanguage() == YW_UI_JAPANESE ? L"\u30d5\u30a1\u30a4\u30eb\u3092\u958b\u304f" : L"File Open");
    folder_ = folder;
    fileName_ = fileName;
    return Run(false);
}

bool YFileDialog::Run(bool save)
{
    if (!owner_)
        return false;
    // The proposed name is cut to the buffer, never written past it.
    std::vector<wchar_t> name(multipleSelection_ ? kListUnits : kNameUnits, L'\0');
    YwStrToUtf16(name.data(), static_cast<int>(name.size()), fileName_);
    // The record only borrows pointers to these strings and to the name buffer, so they must live
    // until the dialog returns.
    const std::wstring filter = YwDialogFilter(filter_);
    const std::wstring title = YwStrToWString(title_);
    const std::wstring folder = YwStrToWString(folder_);

    OPENFILENAMEW record = {};
    record.lStructSize = sizeof record;
    record.hwndOwner = owner_->GetHandle();
    record.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    record.nFilterIndex = static_cast<DWORD>(filterIndex_);
    record.lpstrFile = name.data();
    record.nMaxFile = static_cast<DWORD>(name.size());
    record.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    record.lpstrTitle = title.empty() ? nullptr : title.c_str();
    record.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | (multipleSelection_ ? OFN_ALLOWMULTISELECT : 0);

    BOOL chosen = FALSE;
    {
        // The dialog's loop runs inside a handler of the owner.
        YWinOwnLoop ownerLoop(owner_);
        chosen = save ? YwSaveFileNameDialog(&record) : YwOpenFileNameDialog(&record);
    }
    if (!chosen) {
        // A cancel and a dialog error end alike: false, with the stored name and index untouched.
        CommDlgExtendedError();
        return false;
    }
    // Whatever the dialog (or a stand-in) left, the text ends inside the buffer.
    name.back() = L'\0';
    // Conversion stops at the first NUL, which in a multiple selection follows the folder.
    SetText(fileName_, name.data());
    filterIndex_ = record.nFilterIndex < 1 ? 1 : static_cast<int32_t>(record.nFilterIndex);
    return fileName_.CharCount() > 0;
}
