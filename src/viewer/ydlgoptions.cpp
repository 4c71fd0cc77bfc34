/*
 * Runs a small modal form with two buttons and carries out what each one asks. The form is
 * described by a text in the interface language, and a click comes back to the command handler as
 * the button's id, with the outcome told in a message box. The recent-files list is handed over
 * after the window is made but before it is shown, so nothing that runs during creation may count
 * on it.
 */
#include "viewer/ydlgoptions.h"

#include <new>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "widgets/ydlgbase.h"
#include "widgets/yfilehistory.h"
#include "widgets/ymsgbox.h"
#include "widgets/yregkey.h"
#include "win/ywinapp.h"

namespace {

constexpr uint16_t kClicked = 1;

// Both form texts must carry the ids 101 and 102, in the buttons and in the tab order, because the
// command handler tells the buttons apart by them.
const wchar_t kFormEnglish[] =
    L"@TYPE`OK;@SETTAB`170;@TITLE`Options;@BODY;"
    L"LABEL`File association:;BUTTON`Set`101;@BR;"
    L"LABEL`Recent Files:;BUTTON`Clear`102;@BR;"
    L"@TABORDER`101,102;@FIRST`150;";
const wchar_t kFormJapanese[] =
    L"@TYPE`OK;@SETTAB`170;@TITLE`\u30AA\u30D7\u30B7\u30E7\u30F3\u306E\u8A2D\u5B9A;@BODY;"
    L"LABEL`\u30D5\u30A1\u30A4\u30EB\u306E\u95A2\u9023\u4ED8\u3051:;BUTTON`\u30BB\u30C3\u30C8`101;@BR;"
    L"LABEL`\u6700\u8FD1\u4F7F\u3063\u305F\u30D5\u30A1\u30A4\u30EB\u4E00\u89A7:;"
    L"BUTTON`\u30AF\u30EA\u30A2`102;@BR;"
    L"@TABORDER`101,102;@FIRST`150;";

}  // namespace

void YDlg_Options::GetFormSize(YSize& size) { size = YSize(450, 300); }

void YDlg_Options::BuildForm() { SetFormText(YwUIText(kFormEnglish, kFormJapanese)); }

void YDlg_Options::OnFormCommand(uint16_t id, uint16_t code)
{
    // Only a click may start an action; any other code that arrives with a button's id ends here.
    if (code != kClicked)
        return;
    if (id == kYwOptionsAssociate) {
        const YStr title = YwUIText(L"File Association", L"\u95A2\u9023\u4ED8\u3051");
        // Saying it is done when the registry refused would leave the user puzzled why
        // charts still do not open with the viewer.
        if (YwAssociateChartFiles()) {
            YwMessageBox(this, kYwBoxOk,
                YwUIText(L"The .doz file has been associated with Tavlin.",
                    L".doz \u30D5\u30A1\u30A4\u30EB\u304CTavlin\u306B\u95A2\u9023\u4ED8\u3051\u3055\u308C\u307E\u3057"
                    L"\u305F\u3002"),
                title);
        } else {
            YwMessageBox(this, kYwBoxMaroon,
                YwUIText(L"The .doz file could not be associated with Tavlin.",
                    L".doz \u30D5\u30A1\u30A4\u30EB\u3092Tavlin\u306B\u95A2\u9023\u4ED8\u3051\u3067\u304D\u307E\u305B"
                    L"\u3093\u3067\u3057\u305F\u3002"),
                title);
        }
        return;
    }
    // Without a list there is no message either, so the user is not told of a clearing that did
    // not happen.
    if (id == kYwOptionsClearRecent && history_) {
        history_->Clear();
        YwMessageBox(this, kYwBoxOk,
            YwUIText(L"The Recently Used File list has been cleared.",
                L"\u6700\u8FD1\u4F7F\u3063\u305F\u30D5\u30A1\u30A4\u30EB\u4E00\u89A7\u304C\u30AF\u30EA\u30A2\u3055"
                L"\u308C\u307E\u3057\u305F\u3002"),
            YwUIText(L"Recently Used File list", L"\u6700\u8FD1\u4F7F\u3063\u305F\u30D5\u30A1\u30A4\u30EB\u4E00\u89A7"));
    }
}

void YwRunOptionsDialog(YWin0* mainWindow, YFileHistory* history)
{
    YForm<YDlg_Options> form;
    auto* dialog = new (std::nothrow) YDlg_Options;
    if (!dialog)
        return;
    // After a false answer the dialog is left alone: it is neither used nor deleted here.
    if (!form.CreateOrDelete(mainWindow, 11, dialog))
        return;
    dialog->SetOwnerHistory(history);
    form.Show();
    form.Destroy();
}

bool YwAssociateChartFiles()
{
    // The result is passed on as it comes, since the dialog picks its success or failure message
    // by it.
    return YwAssociateFileType(YStr("doz"), YStr(),
        YwUIText(L"Tavlin for Cross Stitch File", L"Tavlin for Cross Stitch \u30D5\u30A1\u30A4\u30EB"));
}
