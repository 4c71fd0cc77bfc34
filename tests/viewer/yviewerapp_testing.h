// The viewer's application run inside the calling process as the process entry runs it, for
// the tests and the benchmarks that run the whole viewer: its steps up to the loop, the main
// window while it stands, and the end of the loop with the steps after it.
#pragma once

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

// Ends the loop (the program's own end, or a quit when it has not ended; with endLoop false
// only the program's own), runs the remaining steps and deletes the application; the exit
// code.
inline int32_t YTestEndApp(YApp* app, bool endLoop = true)
{
    YwSetAppRunning();
    if (endLoop)
        _YwExit();
    const int32_t code = app->Run();
    app->AfterRun();
    if (YwExitHookFn hook = YwGetExitHook())
        hook();
    YwFreeAppPaths();
    app->Exit();
    delete app;
    YwSetApp(nullptr);
    return code;
}
