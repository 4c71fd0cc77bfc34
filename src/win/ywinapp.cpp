#include "win/ywinapp.h"

#include "base/yhandle.h"
#include "gdi/yscreeninfo.h"
#include "win/ywin0.h"

#include <windows.h>

namespace {

int32_t gExitCode = 0;
bool gInMainLoop = false;
bool gDraining = false;  // the main loop has ended and destroys the windows still listed
YWin0* gMainWindow = nullptr;  // borrowed
YStr* gTrace = nullptr;        // owned by the application object's life
YLList<YWin0*> gAppWindows;    // the windows are deleted by YwDestroyAppWindow

// Wine and Windows hand WM_QUIT out once: a loop that takes it on behalf of an outer loop
// must leave it for that loop.
void RepostQuit(const MSG& msg)
{
    PostQuitMessage(static_cast<int>(msg.wParam));
}

}  // namespace

// ---- Application ----

YWinApp::YWinApp()
{
    gExitCode = 0;
    delete gTrace;
    gTrace = new (std::nothrow) YStr;
    YwAppendTrace("###BEGIN");
}

YWinApp::~YWinApp()
{
    YwAppendTrace("END###");
    delete gTrace;
    gTrace = nullptr;
}

int32_t YWinApp::Run()
{
    return YwRunMainLoop();
}

// ---- Loops ----

namespace {

// Every loop but the main one leaves WM_QUIT for the loops around it (a modal loop run
// before the main loop starts included).
bool RunLoop(uint8_t* done, bool mainLoop)
{
    bool quit = false;
    MSG msg;
    while (!*done) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            if (!mainLoop)
                RepostQuit(msg);
            break;
        }
        if (got == -1)
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return quit;
}

}  // namespace

bool YwRunMessageLoop(uint8_t* done)
{
    return RunLoop(done, false);
}

bool YwPeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove)
{
    if (!PeekMessageW(msg, window, first, last, remove))
        return false;
    if (msg->message != WM_QUIT)
        return true;
    if (remove & PM_REMOVE)
        RepostQuit(*msg);
    return false;
}

int32_t YwPumpMessages()
{
    MSG msg;
    while (YwPeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

int32_t YwRunMainLoop()
{
    YwAppendTrace("YwMainLoopBegin");
    gInMainLoop = true;
    uint8_t done = 0;
    RunLoop(&done, true);
    // Closing these windows must not post another WM_QUIT: it would end the first modal
    // loop after this one (a message box of the shut-down) before anyone saw it.
    gDraining = true;
    while (YWin0* window = gAppWindows.GetAt(1)) {
        gAppWindows.RemoveAt(1);
        YwDestroyAppWindow(window);
    }
    gDraining = false;
    YwAppendTrace("YwMainLoopEnd");
    return gExitCode;
}

bool YwInMainLoop()
{
    return gInMainLoop;
}

void YwExit(int32_t code)
{
    YwAppendTrace("YwExit");
    gExitCode = code;
    _YwExit();
}

void _YwExit()
{
    YwAppendTrace("_YwExit");
    PostQuitMessage(0);
}

int32_t YwGetExitCode()
{
    return gExitCode;
}

bool YwNoTopLevelWindowLeft()
{
    if (!gInMainLoop || gDraining)
        return false;
    for (YListNode* n = gAppWindows.GetHead(); n; n = n->next) {
        auto* window = static_cast<YWin0*>(n->data);
        if (window->GetKind() == kYwKindTopLevel && window->IsVisible())
            return false;
    }
    return true;
}

// ---- Trace ----

void YwAppendTrace(const char* text)
{
    if (!gTrace)
        return;
    gTrace->PutCStr(text, true);
    gTrace->PutCStr(":", true);
    const int32_t excess = gTrace->Length() - kYwTraceCap;
    if (excess <= 0)
        return;
    // Drop whole entries from the front.
    const uint8_t* bytes = gTrace->Buffer();
    int32_t cut = excess;
    while (cut < gTrace->Length() && bytes[cut - 1] != ':')
        ++cut;
    gTrace->Delete(1, cut);
}

const YStr* YwGetTrace()
{
    return gTrace;
}

// ---- Application window list ----

YWin0* YwAddAppWindow(YWin0* parent, uint32_t id, YWin0* window)
{
    if (!window)
        return nullptr;
    if (!window->CreateDefault(parent, id))
        return nullptr;
    if (window->GetKind() == kYwKindChild)
        return window;
    gAppWindows.AddTail(window);
    // Its initial update may remove it (and so delete it): a form must not watch it then.
    YWinAlive alive(window);
    window->OnInitialUpdate();
    return alive.Gone() ? nullptr : window;
}

bool YwRemoveAppWindow(YWin0* window)
{
    if (!window)
        return false;
    if (gAppWindows.Remove(window))
        YwDestroyAppWindow(window);
    return true;
}

namespace {

// The listed windows whose parent or owner the window is end before it: a modeless one (a
// preview) may still read its owner's data as it closes, whatever the order of the list.
void EndOwnedWindows(YWin0* window, const YWinAlive& alive)
{
    for (;;) {
        YWin0* owned = nullptr;
        for (YListNode* n = gAppWindows.GetHead(); n && !owned; n = n->next) {
            auto* listed = static_cast<YWin0*>(n->data);
            if (listed != window && (listed->GetParent() == window || listed->GetOwner() == window))
                owned = listed;
        }
        if (!owned)
            return;
        gAppWindows.Remove(owned);
        YwDestroyAppWindow(owned);
        if (alive.Gone())
            return;
    }
}

}  // namespace

void YwDestroyAppWindow(YWin0* window)
{
    if (!window)
        return;
    // A handler of the window, or of one that ends with it, waits in a loop of its own and
    // goes on with the window when it returns: the end waits for it, the window listed
    // meanwhile so that the main loop's end still ends it.
    if (window->IsHeldByLoop()) {
        if (!gAppWindows.NodeOf(window))
            gAppWindows.AddTail(window);
        window->SetEndPending();
        return;
    }
    // Closing may end the window itself (a close handler that destroys its form): what
    // is already gone is neither destroyed nor deleted again.
    YWinAlive alive(window);
    EndOwnedWindows(window, alive);
    if (!alive.Gone() && window->IsVisible())
        window->Close();
    if (!alive.Gone())
        window->DestroyHandle();
    if (!alive.Gone())
        delete window;
}

const YLList<YWin0*>& YwGetAppWindows()
{
    return gAppWindows;
}

void YwSetMainWindow(YWin0* window)
{
    const YStr& name = YwGetAppUniqueName();
    if (window) {
        gMainWindow = window;
        if (name.Length() > 0 && window->GetHandle())
            SetPropA(window->GetHandle(), const_cast<YStr&>(name).CStr(), reinterpret_cast<HANDLE>(1000));
        return;
    }
    if (gMainWindow && gMainWindow->GetHandle() && name.Length() > 0)
        RemovePropA(gMainWindow->GetHandle(), const_cast<YStr&>(name).CStr());
    YwGetAppMutex().Close();
}

YWin0* YwGetMainWindow()
{
    return gMainWindow;
}

namespace {

struct MainWindowSearch {
    const char* mark;
    HWND self;
    YPoint corner;
    bool found;
};

BOOL CALLBACK FindMainWindowAt(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<MainWindowSearch*>(param);
    if (hwnd == search->self || !IsWindowVisible(hwnd) || !GetPropA(hwnd, search->mark))
        return TRUE;
    // A minimised or maximised window comes back to its normal place, which is what it saves.
    RECT r;
    if (IsIconic(hwnd) || IsZoomed(hwnd)) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        if (!GetWindowPlacement(hwnd, &placement))
            return TRUE;
        r = placement.rcNormalPosition;
    } else if (!GetWindowRect(hwnd, &r)) {
        return TRUE;
    }
    if (r.left != search->corner.x || r.top != search->corner.y)
        return TRUE;
    search->found = true;
    return FALSE;
}

}  // namespace

YPoint YwCascadeFromMainWindows(int32_t x, int32_t y, int32_t width, int32_t height, HWND self)
{
    YPoint at = YwPlaceOnWorkArea(x, y, width, height);
    YStr mark(YwGetAppUniqueName());
    const int32_t step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
    if (mark.Length() == 0 || step <= 0)
        return at;
    // Each round steps past one window: a bound, whatever the screen holds.
    constexpr int32_t kMostSteps = 64;
    bool wrapped = false;
    for (int32_t n = 0; n < kMostSteps; ++n) {
        MainWindowSearch search = {mark.CStr(), self, at, false};
        EnumWindows(&FindMainWindowAt, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            break;
        YPoint next = YwPlaceOnWorkArea(at.x + step, at.y + step, width, height);
        if (next.x != at.x + step || next.y != at.y + step) {
            if (wrapped)
                break;
            wrapped = true;
            const YRect area = YScreenInfo().workArea;
            next = YwPlaceOnWorkArea(area.left, area.top, width, height);
        }
        at = next;
    }
    return at;
}

HWND YwChildWindowFromPoint(HWND parent, int32_t x, int32_t y)
{
    POINT p = {x, y};
    return ChildWindowFromPoint(parent, p);
}

void YwForgetWindow(YWin0* window)
{
    if (!window)
        return;
    if (gMainWindow == window)
        gMainWindow = nullptr;
    gAppWindows.Remove(window);
    for (YListNode* n = gAppWindows.GetHead(); n; n = n->next) {
        static_cast<YWin0*>(n->data)->ForgetRelative(window);
    }
}

// ---- Forms ----

YFormClass::~YFormClass()
{
    // A modeless window belongs to the application window list, which may have deleted
    // it already: only a window still listed is looked at.
    YWin0* window = GetWindow();
    if (window && gAppWindows.NodeOf(window) && window->IsModal())
        Destroy();
}

bool YFormClass::Create(YWin0* parent, uint32_t id, YWin0* window)
{
    parent_ = parent;
    id_ = id;
    watch_.reset();
    window_ = YwAddAppWindow(parent, id, window);
    if (window_)
        watch_.emplace(window_);
    return window_ != nullptr;
}

bool YFormClass::CreateOrDelete(YWin0* parent, uint32_t id, YWin0* window)
{
    YWinAlive alive(window);
    if (Create(parent, id, window))
        return true;
    if (!alive.Gone())
        delete window;  // never listed: nobody else would delete it
    return false;
}

int32_t YFormClass::Show()
{
    YWin0* window = GetWindow();
    if (!window || !gAppWindows.NodeOf(window))
        return 0;
    if (!window->IsModal()) {
        window->ShowDefault();
        return 0;
    }
    window->SetParentDisabledFlag(true);
    if (parent_)
        parent_->EnableTree(false, true);
    window->Show(SW_SHOWNORMAL);
    // The loop runs inside a handler of the parent, which goes on with it afterwards.
    YWinOwnLoop parentLoop(parent_);
    const int32_t result = window->RunModalLoop();
    // The window may have been deleted by the loop's end; its parent may have gone too.
    window = GetWindow();
    if (window && gAppWindows.NodeOf(window) && window->GetParent())
        window->GetParent()->RemoveChild(window);
    return result;
}

bool YFormClass::Destroy()
{
    // A window deleted behind the form is not reached through its stale pointer.
    const bool had = window_ != nullptr;
    YWin0* window = GetWindow();
    window_ = nullptr;
    watch_.reset();
    return window ? YwRemoveAppWindow(window) : had;
}
