/*
 * Opens one OLE session and keeps the task allocator and desktop folder in globals until the exit
 * hook closes it. Only S_OK marks the session as started. An interface that cannot be had leaves
 * its pointer null without failing the start.
 */
#include "win/yole.h"

#include <ole2.h>
#include <shlobj.h>

#include "base/yapp.h"
#include "win/yclipboard.h"

namespace {

bool g_started = false;
bool g_oleHookInstalled = false;
IMalloc* g_malloc = nullptr;
IShellFolder* g_desktop = nullptr;
YwExitHookFn g_previousOleHook = nullptr;

}  // namespace

bool YwStartOle() { return YwInitOleSession(); }

bool YwInitOleSession()
{
    if (g_started)
        return true;
    const HRESULT hr = OleInitialize(nullptr);
    if (hr == S_OK) {
        if (CoGetMalloc(1, &g_malloc) != S_OK)
            g_malloc = nullptr;
        if (!g_desktop && SHGetDesktopFolder(&g_desktop) != S_OK)
            g_desktop = nullptr;
        YwRegisterPrivateClipboardFormat();
        g_started = true;
        // YwEndOle clears g_started but not this flag, so a later restart does not chain the hook
        // to itself.
        if (!g_oleHookInstalled) {
            g_previousOleHook = YwSetExitHook(YwEndOle);
            g_oleHookInstalled = true;
        }
    } else if (SUCCEEDED(hr)) {
        // Started by someone else on this thread: the count this call took goes back.
        OleUninitialize();
    }
    return true;
}

bool YwEndOle()
{
    if (g_previousOleHook)
        g_previousOleHook();
    // The interfaces are released before OleUninitialize, while COM is still up.
    if (g_started) {
        if (g_malloc)
            g_malloc->Release();
        if (g_desktop)
            g_desktop->Release();
        g_malloc = nullptr;
        g_desktop = nullptr;
        OleUninitialize();
    }
    g_started = false;
    return true;
}

bool YwOleStarted() { return g_started; }

IMalloc* YwOleMalloc() { return g_malloc; }

IShellFolder* YwDesktopFolder() { return g_desktop; }

void YwOleFree(void* p)
{
    if (p && g_malloc)
        g_malloc->Free(p);
}
