/*
 * Keeps one WH_MOUSE hook on the calling thread and hands its mouse messages to a single holder.
 * Taking the hook asks the current holder to yield, evicts one that agreed but stayed, and
 * installs the hook if none is in place. Releasing clears the holder before unhooking.
 */
#include "win/ymousehook.h"

#include "base/ylog.h"

namespace {

HHOOK gHook = nullptr;
YMouseHookClient* gHolder = nullptr;  // borrowed; a holder releases before it goes

}  // namespace

YMouseHookClient::~YMouseHookClient()
{
    YwReleaseMouseHook(this);
}

bool YwTakeMouseHook(YMouseHookClient* client)
{
    if (!client)
        return false;
    if (gHolder == client)
        return true;
    if (gHolder) {
        YMouseHookClient* previous = gHolder;
        if (!previous->YieldMouseHook())
            return false;
        // A holder that agreed but kept the hook gives it up now.
        if (gHolder == previous)
            YwReleaseMouseHook(previous);
    }
    if (!gHook) {
        gHook = SetWindowsHookExW(WH_MOUSE, &YwMouseHookProc, nullptr, GetCurrentThreadId());
        // The newcomer is recorded as holder only after the install has worked, so a refused hook
        // never leaves it waiting for messages.
        if (!gHook) {
            YwLogError(4097, "ymousehook", 36);
            return false;
        }
    }
    gHolder = client;
    return true;
}

void YwReleaseMouseHook(YMouseHookClient* client)
{
    if (!client || gHolder != client)
        return;
    gHolder = nullptr;
    if (gHook) {
        UnhookWindowsHookEx(gHook);
        gHook = nullptr;
    }
}

YMouseHookClient* YwMouseHookHolder()
{
    return gHolder;
}

LRESULT CALLBACK YwMouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && gHolder && lParam)
        gHolder->OnHookedMouse(static_cast<UINT>(wParam), *reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
