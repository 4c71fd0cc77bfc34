#include "viewer/ymyapp.h"

#include <windows.h>

#include <new>

#include "base/ycmdline.h"
#include "base/yfilesys.h"
#include "base/yformat.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrops.h"
#include "base/yuilang.h"
#include "viewer/ymywin.h"
#include "widgets/ysplash.h"
#include "widgets/ywidget.h"
#include "win/yole.h"
#include "win/ywinapp.h"

YApp* YwCreateApp() { return new (std::nothrow) YMyApp(); }

void YwMigrateProgramIni()
{
    const YStr exeIni(YwFmtExeIniPath());
    const YStr userIni(YwFmtUserIniPath());
    if (exeIni.CharCount() == 0 || userIni.CharCount() == 0 || !YwFileExists(exeIni))
        return;
    // Where no per-user folder could be made the user's settings live beside the program: the
    // two names are then one file, built alike from the program's path, and nothing moves.
    YStr userLower(userIni);
    YwStrToLower(userLower);
    if (YwStrCompare(userLower, exeIni, false) == 0)
        return;
    // The user's own file wins over the old one; any other failure keeps the old one for
    // the next start.
    const bool userHadOne = YwFileExists(userIni);
    if (YwCopyFile(exeIni, userIni) || userHadOne)
        YwDeleteFile(exeIni);
}

void YwApplyLanguageOption()
{
    YCommandLine commandLine;
    YStr value;
    if (!commandLine.FindOption('L', value))
        return;
    if (YwStrEqualsCStr(value, "eng"))
        YwSetUILanguage(YW_UI_ENGLISH);
    else if (YwStrEqualsCStr(value, "jpn"))
        YwSetUILanguage(YW_UI_JAPANESE);
}

void YMyApp::Init()
{
    YwSetAppUniqueName(YStr(kYwAppName));
    YwInitAppPaths(YStr(kYwAppSettingsFolder));
    YwInitColorScheme(0);
    YwStartOle();
    YwMigrateProgramIni();
    YwApplyLanguageOption();

    YwShowSplash(YStr(kYwAppName), YStr(kYwAppName), YStr(kYwViewerVersionLine),
                 YStr("Orvendel Stitchworks"));
    {
        YForm<YMyWin> form;
        YMyWin* window = new (std::nothrow) YMyWin();
        YWinAlive alive(window);
        if (window && form.Create(nullptr, 0, window)) {
            form.Show();
        } else {
            // A window whose creation was refused (a missing or damaged data file) is in no
            // list that would end it: it ends here, and with it goes its instance lock.
            if (window && !alive.Gone())
                YwDestroyAppWindow(window);
            // Without its main window nothing could ever end the loop: the run ends now.
            _YwExit();
        }
    }
    YwCloseSplash();
}

int32_t YMyApp::Run()
{
    // A close that came while the window was being built hid it before the loop ran, so
    // no later close could end the loop: the program would stay without a window.
    YWin0* main = YwGetMainWindow();
    if (main && main->GetHandle() && !main->IsVisible())
        _YwExit();
    // A close that reached the splash was meant for the program: the window takes it as
    // its own, so what a close saves is saved.
    else if (main && main->GetHandle() && YwSplashCloseAsked())
        ::PostMessageW(main->GetHandle(), WM_CLOSE, 0, 0);
    return YWinApp::Run();
}
