// The thread mouse hook (WH_MOUSE on the UI thread). A tracking menu and an open combo-box
// drop-down both need to hear about presses outside their windows; the library lets one
// holder have the hook at a time, and a newcomer first asks the holder to let go (a
// drop-down closes, a tracking menu keeps it and the newcomer is refused).
#pragma once

#include <windows.h>

class YMouseHookClient {
public:
    YMouseHookClient() = default;
    // A holder that goes lets go of the hook first: the hook never calls a freed object.
    virtual ~YMouseHookClient();
    YMouseHookClient(const YMouseHookClient&) = delete;
    YMouseHookClient& operator=(const YMouseHookClient&) = delete;

    // One mouse message of the thread (its WM_ number and the hook's record, the point in
    // screen coordinates), before the target window sees it; the hook passes it on after.
    // Posting is safe here; closing windows is not.
    virtual void OnHookedMouse(UINT message, const MOUSEHOOKSTRUCT& info) = 0;
    // Another client asks for the hook: true when this one let go of it (it calls
    // YwReleaseMouseHook, or the hook is taken from it afterwards).
    virtual bool YieldMouseHook() = 0;
};

// Makes client the holder and installs the hook; true at once when it holds it already.
// False when the holder would not yield or the system refused the hook.
bool YwTakeMouseHook(YMouseHookClient* client);
// Removes the hook when client holds it; anything else is ignored.
void YwReleaseMouseHook(YMouseHookClient* client);
// The holder, or null.
YMouseHookClient* YwMouseHookHolder();

// The hook procedure. Mouse messages sent or posted by a program never reach a WH_MOUSE
// hook, so tests call it directly with their own record (lParam points to a
// MOUSEHOOKSTRUCT), as the system would.
LRESULT CALLBACK YwMouseHookProc(int code, WPARAM wParam, LPARAM lParam);
