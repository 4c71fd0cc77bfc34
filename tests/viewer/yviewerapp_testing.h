// The viewer's application run inside the calling process as the process entry runs it, for
// the tests and the benchmarks that run the whole viewer: its steps up to the loop, the main
// window while it stands, and the end of the loop with the steps after it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/yapp.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/yuilang.h"
#include "viewer/ymywin.h"
#include "win/ywinapp.h"

// Makes the application and runs its steps up to the loop; null when it cannot be made.
inline YApp* YTestStartApp()
{
    YwSetUILanguage(0);
    YwInitAppPaths(YStr(""));
    YApp* app = YwCreateApp();
    YwSetApp(app);
    if (!app)
        return nullptr;
    app->PreInit();
    app->Init();
    return app;
}

// The main window while it stands.
inline YMyWin* YTestMainWindow()
{
    for (YListNode* n = YwGetAppWindows().GetHead(); n; n = n->next) {
        if (auto* w = dynamic_cast<YMyWin*>(static_cast<YWin0*>(n->data)))
            return w->GetHandle() ? w : nullptr;
    }
    return nullptr;
}

// The thread timer that ends a loop fallen idle with no quit of the program's: it comes only
// once nothing else is queued, the program's quit included.
inline bool& YTestLoopFellIdle()
{
    static bool idle = false;
    return idle;
}
inline void CALLBACK YTestEndIdleLoop(HWND, UINT, UINT_PTR, DWORD)
{
    YTestLoopFellIdle() = true;
    _YwExit();
}

// Ends the run as the program ends it: with endLoop, a main window that stands is closed
// first, as a user closes it; the loop runs to the quit the program posts itself. A loop that
// falls idle with none would run for good in the real program: it is ended all the same, and
// *idleWithoutQuit (when given) says so. Then the remaining steps run and the application is
// deleted; the exit code.
inline int32_t YTestEndApp(YApp* app, bool endLoop = true, bool* idleWithoutQuit = nullptr)
{
    YwSetAppRunning();
    if (endLoop) {
        if (YMyWin* w = YTestMainWindow(); w && w->IsVisible())
            PostMessageW(w->GetHandle(), WM_CLOSE, 0, 0);
    }
    YTestLoopFellIdle() = false;
    const UINT_PTR watch = SetTimer(nullptr, 0, 1, &YTestEndIdleLoop);
    const int32_t code = app->Run();
    KillTimer(nullptr, watch);
    if (idleWithoutQuit)
        *idleWithoutQuit = YTestLoopFellIdle();
    app->AfterRun();
    if (YwExitHookFn hook = YwGetExitHook())
        hook();
    YwFreeAppPaths();
    app->Exit();
    delete app;
    YwSetApp(nullptr);
    return code;
}
