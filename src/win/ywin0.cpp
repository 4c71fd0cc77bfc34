/*
 * Ties a window object to a system window handle and carries it from creation through messages,
 * layout and closing to destruction. Create stores the object pointer in the window's extra bytes,
 * where WndProc finds it and hands the message to HandleMessage, which runs the hooks and then a
 * handler. A handler may delete the window, so code that goes on after one keeps a YWinAlive on
 * the stack and asks Gone() first. While a YWinOwnLoop runs, a close that would pull a window from
 * under its caller is noted in a flag, and TakeUpWhatWaited carries it out when the message posted
 * at the loop's end arrives. The list of live windows, the counters and the key target are globals
 * shared by the windows.
 */
#include "win/ywin0.h"

#include "base/yapp.h"
#include "base/ylog.h"
#include "base/ychar.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "gdi/yscreeninfo.h"
#include "win/ywinapp.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

int32_t gLiveObjects = 0;
// Goes up once CreateWindowExW has succeeded and down in WM_DESTROY, so it can differ from
// gLiveObjects: an object exists before its handle is made and may outlive it.
int32_t gLiveHandles = 0;
YWin0* gKeyTarget = nullptr;  // borrowed; a window that goes clears it
YwWindowGoneFn gWindowGoneHook = nullptr;
YWin0* gFirstLive = nullptr;  // the live window objects, newest first
int32_t gOwnLoops = 0;        // YWinOwnLoop scopes running, on any window or none

constexpr wchar_t kDefaultClassName[] = L"YWindow";
constexpr uint32_t kAppIconId = 20001;

// The system's exclusive rectangle as an inclusive one.
YRect FromRECT(const RECT& r)
{
    // A RECT from 0 to 100 covers pixels 0 to 99, so right becomes 99. An empty RECT comes out
    // with right one less than left.
    return YRect(r.left, r.top, r.right - 1, r.bottom - 1);
}

// Number of pixels between two inclusive edges, in either order: 10 and 19 give 10, 19 and 10 give
// 10, and 5 and 5 give 1.
int32_t Extent(int32_t a, int32_t b)
{
    return (b >= a ? b - a : a - b) + 1;
}

}  // namespace

int32_t YwLiveWindowObjects()
{
    return gLiveObjects;
}

int32_t YwLiveWindowHandles()
{
    return gLiveHandles;
}

HINSTANCE YwInstanceHandle()
{
    if (void* instance = YwGetInstance())
        return static_cast<HINSTANCE>(instance);
    // With a null name this is the module of the running executable, used when no instance was
    // set.
    return GetModuleHandleW(nullptr);
}

HICON YwLoadIcon(uint32_t id)
{
    // LoadIconW returns a shared icon, so callers must not destroy it; the result is null if the
    // resource is not found.
    return LoadIconW(YwInstanceHandle(), MAKEINTRESOURCEW(id));
}

void YwSetKeyTarget(YWin0* window)
{
    gKeyTarget = window;
}

void YwClearKeyTarget()
{
    gKeyTarget = nullptr;
}

YWin0* YwGetKeyTarget()
{
    return gKeyTarget;
}

// The previous hook is returned so that the caller can restore it or call it from the new one.
// Detach calls the hook before it cuts the window's links, so parent and owner can still be read
// there.
YwWindowGoneFn YwSetWindowGoneHook(YwWindowGoneFn fn)
{
    YwWindowGoneFn previous = gWindowGoneHook;
    gWindowGoneHook = fn;
    return previous;
}

// ---- Message hooks ----

YWinMsgHook::~YWinMsgHook()
{
    // window_ is set only while the hook is linked into a window's list. A window that goes first
    // removes its hooks, which clears it, so either side may be destroyed first.
    if (window_)
        window_->RemoveMessageHook(this);
}

// The default is to pass the message along. At the end of the chain the result is 0 and handled
// stays as it was, so HandleMessage goes on to its own switch. An override that does not call this
// ends the chain.
LRESULT YWinMsgHook::HookMessage(YWinMessage* message, bool* handled)
{
    return next_ ? next_->HookMessage(message, handled) : 0;
}

void YWin0::AddMessageHook(YWinMsgHook* hook)
{
    // A hook has one next_ link and can therefore sit in one list at a time; adding it a second
    // time is ignored. The newest hook sees a message first.
    if (!hook || hook->window_)
        return;
    hook->next_ = hooks_;
    hook->window_ = this;
    hooks_ = hook;
}

void YWin0::RemoveMessageHook(YWinMsgHook* hook)
{
    // link is the address of the pointer that leads to the current hook, so the head and a later
    // entry are unlinked by the same assignment. A hook that is not in this list is left
    // untouched.
    for (YWinMsgHook** link = &hooks_; *link; link = &(*link)->next_) {
        if (*link == hook) {
            *link = hook->next_;
            hook->next_ = nullptr;
            hook->window_ = nullptr;
            return;
        }
    }
}

// ---- Timer ----

void YWindowTimer::Set(YWin0* window, uint32_t id, uint32_t interval)
{
    // Stop kills the timer by the old window and id, so it must run before they are replaced.
    Stop();
    word_ = 0;
    window_ = window;
    id_ = id;
    interval_ = interval;
    enabled_ = true;
}

// Tells whether the timer runs afterwards. A running timer is left as it is and gives true; an
// interval of 0, a disabled timer or a window without a handle gives false. It may be called again
// once the handle exists.
bool YWindowTimer::Start()
{
    if (!running_ && enabled_ && window_ && window_->GetHandle() && interval_ != 0)
        running_ = SetTimer(window_->GetHandle(), id_, interval_, nullptr) != 0;
    return running_;
}

void YWindowTimer::Stop()
{
    if (running_ && window_ && window_->GetHandle())
        KillTimer(window_->GetHandle(), id_);
    running_ = false;
}

// ---- Watches ----

YWinAlive::YWinAlive(YWin0* window) : window_(window)
{
    // The watch joins a list in the window, and ~YWin0 sets window_ to null in the watches it
    // finds there. That is how a watch on the stack learns of the deletion without reading the
    // dead object.
    if (window_) {
        next_ = window_->watches_;
        window_->watches_ = this;
    }
}

YWinAlive::~YWinAlive()
{
    // Null means there was no window or it has gone already; the list lived inside the window and
    // may not be read then.
    if (!window_)
        return;
    for (YWinAlive** link = &window_->watches_; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

// ---- Loops of its own ----

YWinOwnLoop::YWinOwnLoop(YWin0* window) : alive_(window), window_(window)
{
    // The global count rises even without a window, since top-level windows wait for loops that
    // belong to no window too.
    ++gOwnLoops;
    if (window_)
        ++window_->ownLoops_;
}

YWinOwnLoop::~YWinOwnLoop()
{
    --gOwnLoops;
    // The window may have been deleted while the loop ran; its counter went with it, but the
    // global one above must still come down.
    if (window_ && !alive_.Gone())
        --window_->ownLoops_;
    // A window's close or end may have waited for this loop though it ran on another window
    // (one the window owns, or any for a top-level window): every window with something
    // waiting looks again, from the loop around, once the handler this loop returns to has
    // returned.
    for (YWin0* w = gFirstLive; w; w = w->nextLive_) {
        if ((w->closePending_ || w->endPending_ || w->awaitsLoops_) && w->hwnd_)
            PostMessageW(w->hwnd_, kYwLoopReturnedMessage, 0, 0);
    }
}

bool YwInsideOwnLoop()
{
    return gOwnLoops > 0;
}

namespace {

// The window is, or ends with, target: up its parent and owner links (a bounded walk, so
// that a cycle of links cannot hang it).
bool EndsWith(const YWin0* window, const YWin0* target, int32_t depth)
{
    // The depth starts at 0 and grows by one for a step to a parent or an owner, so chains of up
    // to 65 windows are compared.
    if (!window || depth > 64)
        return false;
    if (window == target)
        return true;
    // GetOwner falls back to the parent, so the two are compared below to avoid walking the same
    // branch twice.
    const YWin0* owner = window->GetOwner();
    return EndsWith(window->GetParent(), target, depth + 1) ||
           (owner != window->GetParent() && EndsWith(owner, target, depth + 1));
}

}  // namespace

// A loop holds the window it runs on and the windows that one ends with. If a dialog whose parent
// is the main window runs a loop, both are held, while a sibling of the dialog is not.
bool YWin0::IsHeldByLoop() const
{
    for (const YWin0* w = gFirstLive; w; w = w->nextLive_) {
        if (w->ownLoops_ > 0 && EndsWith(w, this, 0))
            return true;
    }
    return false;
}

// A top-level window waits even for a loop on an unrelated window, because closing the last one
// ends the program in HandleClose, under whatever handler is waiting.
bool YWin0::CloseWaitsForLoops() const
{
    return IsHeldByLoop() || (GetKind() == kYwKindTopLevel && gOwnLoops > 0);
}

void YWin0::TakeUpWhatWaited()
{
    // An end outranks a close that waits with it. If another loop still holds the window the flag
    // stays set, and the end of that loop posts the message again.
    if (endPending_) {
        if (IsHeldByLoop())
            return;
        // Both flags are cleared beforehand because nothing of the window is touched once
        // YwRemoveAppWindow has been called.
        endPending_ = false;
        closePending_ = false;
        YwRemoveAppWindow(this);
        return;
    }
    // What waited for the loops comes before a close that waited with it.
    if (awaitsLoops_ && gOwnLoops == 0) {
        awaitsLoops_ = false;
        YWinAlive alive(this);
        OnLoopsReturned();
        if (alive.Gone())
            return;
    }
    if (closePending_ && !CloseWaitsForLoops()) {
        // Cleared before the call: if it stayed set, the end of some later loop would close the
        // window again, even after its handler had refused.
        closePending_ = false;
        Close();
    }
}

// ---- Construction and destruction ----

YWin0::YWin0()
{
    ++gLiveObjects;
    nextLive_ = gFirstLive;
    if (gFirstLive)
        gFirstLive->prevLive_ = this;
    gFirstLive = this;
}

void* YWin0::operator new(size_t size)
{
    return ::operator new(size);
}

// An operator new declared in a class hides the global forms, so new (std::nothrow) on a window
// needs this overload of its own.
void* YWin0::operator new(size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}

void YWin0::operator delete(void* block, size_t size)
{
    YwWindowFree(block, size);
}

// Only when a constructor of a window made with new (std::nothrow) throws.
void YWin0::operator delete(void* block, const std::nothrow_t& tag) noexcept
{
    ::operator delete(block, tag);
}

// The order matters: watches first, then the links to other windows, then the handle, whose
// destruction still sends messages to this object, and last the data those messages may use.
YWin0::~YWin0()
{
    // The handler calls running on this window learn first that it goes: whatever the
    // destruction below sends (WM_DESTROY) must not be taken for a living window's.
    for (YWinAlive* watch = watches_; watch; watch = watch->next_)
        watch->window_ = nullptr;
    watches_ = nullptr;
    Detach();
    if (destroying_ && hwnd_) {
        // Deleted by its own OnDestroy: the handle is already on its way out and counted.
        SetWindowLongPtrW(hwnd_, 0, 0);
        hwnd_ = nullptr;
    }
    // The derived parts of the object are gone by now, so the WM_DESTROY sent from here no longer
    // reaches a derived class's overrides.
    DestroyHandle();
    if (hwnd_) {
        // The handle outlived DestroyWindow (another thread's window): no message may find
        // this object any more.
        SetWindowLongPtrW(hwnd_, 0, 0);
        hwnd_ = nullptr;
    }
    // RemoveMessageHook unlinks the head and so moves hooks_ on, which ends the loop.
    while (hooks_)
        RemoveMessageHook(hooks_);
    if (childData_) {
        // The run records live on the stacks of RunModalLoop calls still waiting on this window.
        // They get a copy of the result and the windowGone mark, so that those calls can return
        // without reading the deleted object.
        for (YWindowModalRun* run = childData_->modalRun; run; run = run->outer) {
            run->done = 1;
            run->windowGone = true;
            run->result = result_;
        }
    }
    delete childData_;
    childData_ = nullptr;
    if (prevLive_)
        prevLive_->nextLive_ = nextLive_;
    else
        gFirstLive = nextLive_;
    if (nextLive_)
        nextLive_->prevLive_ = prevLive_;
    --gLiveObjects;
}

// Cuts the links in both directions: other windows stop naming this one, then this one leaves its
// parent's and owner's lists. After it, the object can be destroyed with no window in the live
// list pointing back.
void YWin0::Detach()
{
    if (gWindowGoneHook)
        gWindowGoneHook(this);
    YwForgetWindow(this);
    if (gKeyTarget == this)
        gKeyTarget = nullptr;
    // A window may name this one as parent or owner without being in its lists (SetOwner,
    // SetParent): none may keep pointing at it.
    for (YWin0* other = gFirstLive; other; other = other->nextLive_) {
        if (other != this)
            other->ForgetRelative(this);
    }
    // Children and controls outlive their parent object often enough (their owners delete
    // them later): they must not reach back into this one.
    if (childData_) {
        for (YListNode* n = childData_->children.GetHead(); n; n = n->next) {
            auto* child = static_cast<YWin0*>(n->data);
            // Compared first, because a child may have been given another parent or owner while it
            // was still on this list.
            if (child->parent_ == this)
                child->parent_ = nullptr;
            if (child->owner_ == this)
                child->owner_ = nullptr;
        }
        for (YListNode* n = childData_->tabStops.GetHead(); n; n = n->next) {
            auto* control = static_cast<YWin0*>(n->data);
            if (control->owner_ == this)
                control->owner_ = nullptr;
            if (control->parent_ == this)
                control->parent_ = nullptr;
        }
        childData_->children.Clear();
        childData_->tabStops.Clear();
    }
    if (parent_)
        parent_->RemoveChild(this);
    if (owner_)
        owner_->RemoveTabStop(this);
    // RemoveTabStop clears owner_ only if this window was on its list; a link set without the list
    // is cleared here.
    parent_ = nullptr;
    owner_ = nullptr;
}

// ---- Window class and procedure ----

bool YWin0::RegisterClass(const wchar_t* className)
{
    HINSTANCE instance = YwInstanceHandle();
    WNDCLASSEXW record = {};
    record.cbSize = sizeof(record);
    // A class is registered once per name. A later window with the same name uses the existing
    // registration, and its AdjustClass is not called, so a window type that needs other class
    // settings needs its own class name.
    if (GetClassInfoExW(instance, className, &record))
        return true;
    record = {};
    record.cbSize = sizeof(record);
    record.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    record.lpfnWndProc = &YWin0::WndProc;
    record.cbClsExtra = 0;
    // The system fills these bytes with zeros, so WndProc reads null until Create stores the
    // pointer.
    record.cbWndExtra = sizeof(LONG_PTR);  // the object pointer
    record.hInstance = instance;
    record.hIcon = YwLoadIcon(kAppIconId);
    // Without a class cursor the system does not set a shape when the mouse enters the client
    // area; that is left to the window.
    record.hCursor = nullptr;
    // The system expects a colour index plus one here, since a zero would mean no brush.
    record.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    record.lpszMenuName = nullptr;
    record.lpszClassName = className;
    record.hIconSm = nullptr;
    // Called last so that a derived class can change what was filled in above.
    AdjustClass(&record);
    if (!RegisterClassExW(&record)) {
        YwLogError(4097, "ywin0", 342);
        return false;
    }
    return true;
}

LRESULT CALLBACK YWin0::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = reinterpret_cast<YWin0*>(GetWindowLongPtrW(hwnd, 0));
    if (message == WM_NCDESTROY && window) {
        // WM_DESTROY has reached the object; nothing after it may.
        SetWindowLongPtrW(hwnd, 0, 0);
        // WM_DESTROY has normally cleared hwnd_ already. The comparison protects a handle that was
        // made for the same object in the meantime.
        if (window->hwnd_ == hwnd)
            window->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // The pointer is null before Create has stored it and after WM_NCDESTROY or the destructor has
    // cleared it.
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    YWinMessage record;
    record.hwnd = hwnd;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    return window->HandleMessage(&record);
}

LRESULT YWin0::DefaultHandler(YWinMessage* message)
{
    return DefWindowProcW(message->hwnd, message->message, message->wParam, message->lParam);
}

void YWin0::SetClassIcons(uint32_t bigId, uint32_t smallId)
{
    if (!hwnd_)
        return;
    // This changes the window class, so other windows of the same class get the icons as well. A
    // smallId of 0 leaves the small icon alone.
    SetClassLongPtrW(hwnd_, GCLP_HICON, reinterpret_cast<LONG_PTR>(YwLoadIcon(bigId)));
    if (smallId)
        SetClassLongPtrW(hwnd_, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(YwLoadIcon(smallId)));
}

// ---- Dispatch ----

LRESULT YWin0::HandleMessage(YWinMessage* message)
{
    // Every handler below may delete this window: after one, nothing of it is touched.
    YWinAlive alive(this);
    // Hooks come before the window's own handling. Unless one sets handled, its result is dropped
    // and the switch decides; if the window was deleted in a hook, the hook's result is all that
    // can be returned.
    if (hooks_) {
        bool handled = false;
        LRESULT result = hooks_->HookMessage(message, &handled);
        if (handled || alive.Gone())
            return result;
    }
    switch (message->message) {
    case WM_SHOWWINDOW:
        // A nonzero lParam means that the system shows or hides the window for another reason,
        // such as its owner being minimized; the handlers hear only of ShowWindow calls.
        if (message->lParam == 0) {
            if (message->wParam)
                OnShow();
            else
                OnHide();
        }
        return 0;
    case WM_DESTROY:
        // Ends a modal loop that waits on this window, which would otherwise have nothing left to
        // end it.
        if (childData_)
            SetDone();
        --gLiveHandles;
        // hwnd_ stays valid during OnDestroy. The flag tells the destructor, should OnDestroy
        // delete the object, not to destroy the handle a second time.
        destroying_ = true;
        OnDestroy();
        if (!alive.Gone()) {
            destroying_ = false;
            hwnd_ = nullptr;
        }
        return 0;
    case WM_MOVE:
        ReanchorChildren();
        // While kMoveArmed is clear a move just sets it, and OnMove is called from the next one
        // on. SetKind clears it for a top-level window; kSizeArmed does the same for OnSize.
        if (flags2_ & kMoveArmed) {
            OnMove();
            if (alive.Gone())
                return 0;
        }
        flags2_ |= kMoveArmed;
        return 0;
    case WM_SIZE:
        return HandleSize(message->wParam);
    case WM_ENABLE:
        if (message->wParam == 1)
            OnEnable();
        else
            OnDisable();
        return 0;
    // Neither message reaches DefWindowProcW, which would destroy the handle on WM_CLOSE. A closed
    // window is hidden and keeps its handle unless a handler deletes it.
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        return HandleClose(message->message == WM_QUERYENDSESSION);
    case kYwLoopReturnedMessage:
        TakeUpWhatWaited();
        return 0;
    case WM_QUERYOPEN: {
        // The system asks whether a minimized window may be opened, and 0 refuses. Without
        // kAnswerQueryOpen the answer is 0 and the handler is not asked.
        if (!(flags2_ & kAnswerQueryOpen))
            return 0;
        bool cancel = false;
        OnQueryOpen(&cancel);
        return cancel ? 0 : 1;
    }
    case WM_GETMINMAXINFO:
        if (message->lParam == 0)
            return 0;
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(message->lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown();
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp();
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown();
        return 0;
    default:
        return DefaultHandler(message);
    }
}

LRESULT YWin0::HandleSize(WPARAM type)
{
    // kSizeRestoredFromMax lasts through further restores: maximized then restored gives it, and
    // another SIZE_RESTORED keeps it. Once the window has been minimized, a restore gives
    // kSizeNormal again.
    const int32_t previous = GetSizeState();
    int32_t state = kSizeNormal;
    if (type == SIZE_MINIMIZED)
        state = kSizeMinimized;
    else if (type == SIZE_MAXIMIZED)
        state = kSizeMaximized;
    else if (type == SIZE_RESTORED)
        state = (previous == kSizeMaximized || previous == kSizeRestoredFromMax) ? kSizeRestoredFromMax : kSizeNormal;
    // Stored before the handlers run, so that they see the new state, not the previous one.
    flags2_ = static_cast<uint16_t>((flags2_ & ~kSizeStateMask) | (state << kSizeStateShift));
    YWinAlive alive(this);
    // A minimized window has no client area to divide among its children, so their places are left
    // alone.
    if (type == SIZE_RESTORED || type == SIZE_MAXIMIZED)
        LayoutDockedChildren();
    if (alive.Gone())
        return 0;
    OnSizeState(state);
    // SIZE_MAXSHOW and SIZE_MAXHIDE report that some other window was maximized or restored; this
    // window's own size has not changed, so OnSize is not called.
    if (alive.Gone() || type == SIZE_MAXSHOW || type == SIZE_MAXHIDE)
        return 0;
    if (flags2_ & kSizeArmed) {
        if (state != kSizeNormal) {
            OnSize(state);
        } else if (!(flags2_ & kInStateZeroSize)) {
            // If OnSize resizes the window, WM_SIZE arrives again inside that call. The flag keeps
            // the inner one from calling OnSize(kSizeNormal) again and recursing.
            flags2_ |= kInStateZeroSize;
            OnSize(state);
            if (alive.Gone())
                return 0;
            flags2_ &= ~kInStateZeroSize;
        }
        if (alive.Gone())
            return 0;
    }
    flags2_ |= kSizeArmed;
    return 0;
}

LRESULT YWin0::HandleClose(bool query)
{
    // Delivered by a loop a handler waits in (a box, a dialog, of this window or of one that
    // ends with it): the window closes once that handler has returned, not under it. The
    // session's question is answered "not now", and the session goes on: nothing is left
    // to carry out afterwards.
    if (CloseWaitsForLoops()) {
        if (!query)
            closePending_ = true;
        return 0;
    }
    // Read now because the window may be deleted before the kind is needed again below.
    const uint16_t kind = GetKind();
    YWinAlive alive(this);
    // Forms are asked and hidden here, with no result and no modal loop to end; the other kinds go
    // through Dismiss, which also deals with those.
    if (kind == kYwKindForm || kind == kYwKindChildForm) {
        bool cancel = false;
        OnQueryClose(&cancel);
        // A window deleted by its own OnQueryClose counts as closed, even if cancel was set.
        if (cancel && !alive.Gone())
            return 0;
        if (!alive.Gone())
            Hide();
    } else if (!Dismiss(0)) {
        return 0;
    }
    // A window its close deleted has left the list: only the list is asked here.
    if (kind == kYwKindTopLevel && YwNoTopLevelWindowLeft())
        _YwExit();
    // For WM_QUERYENDSESSION a 1 lets the session end.
    return 1;
}

// Passes the news up the parent chain. A grandparent is told of its own child on that path, not of
// the window where the focus landed.
void YWin0::OnChildFocus(YWin0* child)
{
    (void)child;
    if (parent_)
        parent_->OnChildFocus(this);
}

bool YWin0::HasFocus() const
{
    // GetFocus knows the calling thread's windows only, so from another thread this is false.
    return hwnd_ && GetFocus() == hwnd_;
}

void YWin0::SetActivatable(bool on)
{
    if (on)
        flags3_ |= kActivatable;
    else
        flags3_ &= ~kActivatable;
}

void YWin0::SetActivatableTree(bool on)
{
    SetActivatable(on);
    if (!childData_)
        return;
    for (YListNode* n = childData_->children.GetHead(); n; n = n->next)
        static_cast<YWin0*>(n->data)->SetActivatableTree(on);
}

// ---- Styles and creation ----

void YWin0::GetStyles(uint32_t* style, uint32_t* exStyle)
{
    *exStyle = WS_EX_NOPARENTNOTIFY;
    switch (GetKind()) {
    case kYwKindTopLevel:
    case kYwKindForm:
        *style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        break;
    case kYwKindPopup:
        *style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        break;
    default:
        *style = WS_CHILD | WS_BORDER | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        // Honoured for child kinds only; top-level windows, forms and popups start hidden and need
        // a Show.
        if (flags1_ & kVisibleOnCreate)
            *style |= WS_VISIBLE;
        break;
    }
}

// Makes the handle, then runs the creation handlers. A window that has a handle returns true at
// once, and its parent, id and rectangle stay as they were. False can also mean that the object
// was deleted on the way, so a caller must not touch it on that answer alone.
bool YWin0::Create(YWin0* parent, uint32_t id, const YRect& rect)
{
    if (hwnd_)
        return true;
    if (!CanCreate(parent))
        return false;
    id_ = id;
    parent_ = parent;
    // Runs before the rectangle, flags, class name and styles are read, so it can still change
    // them; id_ and parent_ are already set.
    PreCreate();

    // Without kCreateWithRect the rectangle kept by an earlier SetRect is used and the rect
    // argument is ignored.
    YRect r = layout_;
    if (flags1_ & kCreateWithRect) {
        layout_ = rect;
        r = rect;
        // An anchored window's layout_ may hold distances and sizes that only AnchorChild can turn
        // into coordinates. Until then the window takes the parent's client area, or 11 by 11
        // pixels if the parent has no handle.
        if (anchor_)
            r = parent && parent->hwnd_ ? parent->GetClientRect() : YRect(0, 0, 10, 10);
    }

    const wchar_t* className = GetClassName();
    if (!className)
        className = kDefaultClassName;
    if (!RegisterClass(className))
        return false;

    uint32_t style = 0;
    uint32_t exStyle = 0;
    GetStyles(&style, &exStyle);
    const uint16_t kind = GetKind();
    HWND parentHandle = nullptr;
    // Top-level windows and forms get no system parent and do not join the parent's child list,
    // though parent_ still names it.
    if (kind != kYwKindTopLevel && kind != kYwKindForm && parent)
        parentHandle = parent->hwnd_;
    HWND hwnd = CreateWindowExW(exStyle, className, L"", style, r.left, r.top, Extent(r.left, r.right),
                                Extent(r.top, r.bottom), parentHandle, nullptr, YwInstanceHandle(), this);
    if (!hwnd) {
        YwLogError(4096, "ywin0", 542);
        return false;
    }
    ++gLiveHandles;
    hwnd_ = hwnd;
    // From here on messages reach this object; those sent inside CreateWindowExW went to
    // DefWindowProcW.
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(this));

    if (kind != kYwKindTopLevel && kind != kYwKindForm && parent)
        parent->AddChild(this);
    // A window made again after its handle went keeps its children and tab stops.
    if ((flags1_ & kHasChildData) && !childData_)
        childData_ = new (std::nothrow) YWindowChildData;

    // A creation slot that deletes the window ends the creation: false, nothing touched.
    YWinAlive alive(this);
    // Both handlers get the same variable, so OnCreated sees what OnCreate answered and can still
    // change it.
    bool cancel = false;
    OnCreate(&cancel);
    if (alive.Gone())
        return false;
    OnCreated(&cancel);
    if (alive.Gone())
        return false;
    // A refusal does not take the handle back: it stays until DestroyHandle or the destructor
    // removes it.
    if (cancel) {
        if (kind == kYwKindTopLevel)
            YwExit(0);
        return false;
    }
    LayoutDockedChildren();
    if (childData_ && !alive.Gone()) {
        // OnInitialUpdate may add or delete children, so the walk goes over a copy, and a child is
        // looked up in the live list before it is dereferenced.
        std::vector<YWin0*> children;
        for (YListNode* n = childData_->children.GetHead(); n; n = n->next)
            children.push_back(static_cast<YWin0*>(n->data));
        for (YWin0* child : children) {
            if (alive.Gone())
                break;
            if (childData_->children.NodeOf(child) && child->GetKind() == kYwKindChild)
                child->OnInitialUpdate();
        }
    }
    if (alive.Gone())
        return false;
    // These calls stand in for the WM_MOVE and WM_SIZE of the creation, which came before the
    // object pointer was stored.
    OnMove();
    if (alive.Gone())
        return false;
    OnSizeState(kSizeNormal);
    if (alive.Gone())
        return false;
    OnSize(kSizeNormal);
    return !alive.Gone();
}

void YWin0::DestroyHandle()
{
    if (!hwnd_)
        return;
    // WM_DESTROY arrives inside DestroyWindow and clears hwnd_, so the check afterwards needs a
    // copy. If the system refused, as it does for another thread's window, the handle still exists
    // and hwnd_ keeps it.
    HWND hwnd = hwnd_;
    DestroyWindow(hwnd);
    if (!IsWindow(hwnd))
        hwnd_ = nullptr;
}

void YWin0::SetKind(uint16_t kind, bool redraw)
{
    flags1_ = static_cast<uint16_t>((flags1_ & ~kKindMask) | (kind & kKindMask));
    if (hwnd_) {
        uint32_t style = 0;
        uint32_t exStyle = 0;
        GetStyles(&style, &exStyle);
        // GetStyles builds the style from the kind alone; without this a visible window would lose
        // WS_VISIBLE when the style is written.
        if (IsWindowVisible(hwnd_))
            style |= WS_VISIBLE;
        SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(style));
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
        // The system caches frame data, so new styles take effect only with SWP_FRAMECHANGED. The
        // call also brings the window to the top of the Z order.
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | (redraw ? 0 : SWP_NOREDRAW));
    } else if (kind == kYwKindChild) {
        // A child that has no handle yet will take its rectangle from the argument of Create.
        flags1_ |= kCreateWithRect;
    }
    if (kind == kYwKindTopLevel || kind == kYwKindForm || kind == kYwKindChildForm)
        flags1_ |= kHasChildData;
    if (kind == kYwKindTopLevel)
        flags2_ &= ~(kSizeArmed | kMoveArmed);
}

void YWin0::SetDockAlign(uint16_t code)
{
    // The dock code sits in the four bits that the mask 0x0FFF clears. A larger code is cut to its
    // low four bits, so 0x12 is stored as 2.
    flags1_ = static_cast<uint16_t>((flags1_ & 0x0FFF) | ((code & 0xF) << kDockShift));
}

namespace {

void SetBit(uint16_t& word, uint16_t bit, bool on)
{
    if (on)
        word |= bit;
    else
        word &= static_cast<uint16_t>(~bit);
}

}  // namespace

void YWin0::SetModal(bool on)
{
    SetBit(flags1_, kModal, on);
    // RunModalLoop needs childData_, which Create allocates when this flag is set. Turning modal
    // off leaves the flag as it is.
    if (on)
        flags1_ |= kHasChildData;
}

void YWin0::SetUsePalette(bool on) { SetBit(flags1_, kUsesPalette, on); }
void YWin0::SetParentDisabledFlag(bool on) { SetBit(flags1_, kDisabledParent, on); }
void YWin0::SetVisibleOnCreate(bool on) { SetBit(flags1_, kVisibleOnCreate, on); }
void YWin0::SetPopupAbsolute(bool on) { SetBit(flags1_, kPopupAbsolute, on); }
void YWin0::SetFixedSize(bool on) { SetBit(flags2_, kFixedSize, on); }
void YWin0::SetEraseBackground(bool on) { SetBit(flags2_, kEraseBackground, on); }
void YWin0::SetAnswerQueryOpen(bool on) { SetBit(flags2_, kAnswerQueryOpen, on); }
void YWin0::SetTakesFocus(bool on) { SetBit(flags3_, kTakesFocus, on); }
void YWin0::SetIgnoreOwner(bool on) { SetBit(flags3_, kIgnoreOwner, on); }

YWin0* YWin0::GetOwner() const
{
    // owner_ wins over parent_ unless kIgnoreOwner is set; a null result means that there is no
    // parent either.
    return owner_ && !(flags3_ & kIgnoreOwner) ? owner_ : parent_;
}

// ---- Hiding, closing, modal runs ----

void YWin0::SetDone()
{
    if (!childData_)
        return;
    childData_->done = 1;
    // Only the innermost run on this window ends; an outer one goes on waiting for its own done
    // byte.
    if (childData_->modalRun)
        childData_->modalRun->done = 1;
    // The byte may be set inside a message that GetMessageW dispatched without returning
    // (a sent one): an empty message makes the waiting loop look at it again.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void YWin0::EnableTree(bool enable, bool repaint)
{
    if (hwnd_)
        EnableWindow(hwnd_, enable);
    if (childData_) {
        for (YListNode* n = childData_->children.GetHead(); n; n = n->next) {
            auto* child = static_cast<YWin0*>(n->data);
            // A modal child stays usable while the tree around it is disabled on its behalf.
            if (!child->IsModal())
                child->EnableTree(enable, true);
        }
    }
    if (repaint)
        Repaint();
}

void YWin0::Hide()
{
    YWinAlive alive(this);
    // The parent is enabled before this window disappears, since the system cannot activate a
    // disabled parent and would pick some other window. Enabling runs handlers, which may delete
    // this window.
    if ((flags1_ & kDisabledParent) && parent_)
        parent_->EnableTree(true, true);
    if (!alive.Gone() && hwnd_)
        ShowWindow(hwnd_, SW_HIDE);
}

// True means that the window has closed or was deleted, false that it refused or waits for a loop
// to return.
bool YWin0::Dismiss(int32_t result)
{
    // Not under a handler that waits in a loop: it closes once that returns.
    if (CloseWaitsForLoops()) {
        closePending_ = true;
        return false;
    }
    // A window deleted on the way (by its OnQueryClose or OnHide, or by a child's) has
    // accepted: the answer is true, and nothing of it is touched any more.
    YWinAlive alive(this);
    bool cancel = false;
    OnQueryClose(&cancel);
    if (alive.Gone())
        return true;
    if (cancel)
        return false;
    Hide();
    if (alive.Gone())
        return true;
    if (GetKind() == kYwKindTopLevel && childData_) {
        // A child may leave the list as it is dismissed (deleted on hide): the walk goes
        // over what the list held at the start and skips those no longer in it.
        std::vector<YWin0*> children;
        for (YListNode* n = childData_->children.GetHead(); n; n = n->next)
            children.push_back(static_cast<YWin0*>(n->data));
        for (YWin0* child : children) {
            if (!childData_->children.NodeOf(child))
                continue;
            // The child's answer is not used: its parent is hidden by now, and a refusal no longer
            // stops it.
            child->Dismiss(0);
            if (alive.Gone())
                return true;
        }
    }
    if (childData_) {
        // The result must be in place before SetDone, because RunModalLoop returns it as soon as
        // the loop ends. A window without childData_ drops it.
        result_ = result;
        SetDone();
    }
    return true;
}

// Waits until the window is dismissed or destroyed: Dismiss(5) stores 5 in result_, SetDone sets
// run.done, the loop returns and so does 5. Without childData_ it returns 0 and does not wait.
int32_t YWin0::RunModalLoop()
{
    if (!childData_)
        return 0;
    childData_->done = 0;
    // Lives on this stack frame, so it outlasts the window. outer links it to a run already
    // waiting on the same window, which is put back when this one ends.
    YWindowModalRun run;
    run.outer = childData_->modalRun;
    childData_->modalRun = &run;
    YwRunMessageLoop(&run.done);
    // The window has been deleted, so neither childData_ nor result_ may be read; the destructor
    // left the result in the record.
    if (run.windowGone)
        return run.result;
    childData_->modalRun = run.outer;
    return result_;
}

void YWin0::RunMessageLoop(uint8_t* done)
{
    YwRunMessageLoop(done);
}

void YWin0::Close()
{
    if (!hwnd_)
        return;
    // The message that follows is sent, not posted: the close has been handled when the call
    // returns, and the window may be deleted, so nothing of it is used after that.
    TraceText("Close");
    ::SendMessageA(hwnd_, WM_CLOSE, 0, 0);
}

void YWin0::TraceText(const char* text)
{
    // For id 12 and the text Close the entry reads Close(12); a null text leaves just (12).
    std::string entry(text ? text : "");
    entry += "(" + std::to_string(id_) + ")";
    YwAppendTrace(entry.c_str());
}

// ---- Geometry ----

void YWin0::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool redraw)
{
    // Without a handle the edges are kept for Create. Once there is a handle, layout_ is not
    // updated here.
    if (!hwnd_) {
        layout_.Set(left, top, right, bottom);
        return;
    }
    if (GetKind() == kYwKindPopup && !(flags1_ & kPopupAbsolute) && parent_ && parent_->hwnd_) {
        RECT p;
        ::GetWindowRect(parent_->hwnd_, &p);
        // A popup's position counts from the corner of its parent's window, frame included,
        // whereas Move counts from the client area. With the parent at 200, 100, a left of 10
        // becomes 210 on the screen.
        left += p.left;
        right += p.left;
        top += p.top;
        bottom += p.top;
    }
    // Layouts place every child again whatever changed; a window already where it is sent
    // would only cost a round trip to the system (nothing moves, nothing is repainted).
    if (IsPlacedAt(left, top, Extent(left, right), Extent(top, bottom)))
        return;
    SetWindowPos(hwnd_, nullptr, left, top, Extent(left, right), Extent(top, bottom),
                 SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
}

bool YWin0::IsPlacedAt(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    RECT r;
    if (!hwnd_ || !::GetWindowRect(hwnd_, &r))
        return false;
    // A child's place is in its parent's client area; a mirrored parent counts from the
    // right, which this comparison does not follow.
    if (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD) {
        HWND parent = ::GetParent(hwnd_);
        if (!parent || (GetWindowLongPtrW(parent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
            return false;
        // A RECT is two points in a row, so both corners are converted from the screen to the
        // parent in one call.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    }
    // The RECT is exclusive and needs no extra 1: inclusive edges 10 and 19 give an extent of 10,
    // and the system reports 10 and 20.
    return r.left == x && r.top == y && r.right - r.left == width && r.bottom - r.top == height;
}

void YWin0::Move(int32_t x, int32_t y, bool redraw)
{
    if (!hwnd_)
        return;
    if (GetKind() == kYwKindPopup && !(flags1_ & kPopupAbsolute) && parent_ && parent_->hwnd_) {
        POINT origin = {0, 0};
        ::ClientToScreen(parent_->hwnd_, &origin);
        x += origin.x;
        y += origin.y;
    }
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
}

void YWin0::Resize(int32_t width, int32_t height, bool redraw)
{
    if (!hwnd_)
        return;
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
}

YRect YWin0::GetWindowRect() const
{
    RECT r;
    if (!hwnd_ || !::GetWindowRect(hwnd_, &r))
        return YRect();
    return FromRECT(r);
}

YRect YWin0::GetClientRect() const
{
    RECT r;
    if (!hwnd_ || !::GetClientRect(hwnd_, &r))
        return YRect();
    return FromRECT(r);
}

YPoint YWin0::GetWindowPos() const
{
    const YRect r = GetWindowRect();
    return YPoint(r.left, r.top);
}

YSize YWin0::GetWindowSize() const
{
    if (!hwnd_)
        return YSize();
    return GetWindowRect().GetSize();
}

YRect YWin0::GetRectInParent() const
{
    YRect r = GetWindowRect();
    if (hwnd_ && parent_ && parent_->hwnd_) {
        const YSize size = r.GetSize();
        POINT p = {r.left, r.top};
        ::ScreenToClient(parent_->hwnd_, &p);
        // The corner alone is converted and the size is put back unchanged. Without a parent
        // handle the result stays in screen coordinates.
        r.SetXYWH(p.x, p.y, size.x, size.y);
    }
    return r;
}

YPoint& YWin0::ScreenToClient(YPoint& point) const
{
    // The caller's point is changed in place and returned; without a handle, or if the conversion
    // fails, it keeps its value.
    if (hwnd_) {
        POINT p = {point.x, point.y};
        if (::ScreenToClient(hwnd_, &p))
            point = YPoint(p.x, p.y);
    }
    return point;
}

YPoint& YWin0::ClientToScreen(YPoint& point) const
{
    if (hwnd_) {
        POINT p = {point.x, point.y};
        if (::ClientToScreen(hwnd_, &p))
            point = YPoint(p.x, p.y);
    }
    return point;
}

// ---- Docking and anchors ----

YRect YWin0::AnchorChild(YWin0* child, const YRect& parentRect)
{
    YRect r = child->layout_;
    const uint32_t a = child->anchor_;
    // With no anchor bits the child is not moved, and its stored rectangle is just handed back.
    if (!a)
        return r;
    const YRect& l = child->layout_;
    const int32_t R = parentRect.right;
    const int32_t B = parentRect.bottom;
    // With these bits an edge in layout_ is a distance back from the parent's right or bottom
    // edge. With a parent right of 399, a left of 100 and a right of 10 give 299 and 389, and both
    // edges follow when the parent grows.
    if (a & kYwAnchorLeftFromRight)
        r.left = R - l.left;
    if (a & kYwAnchorRightFromRight)
        r.right = R - l.right;
    if (a & kYwAnchorTopFromBottom)
        r.top = B - l.top;
    if (a & kYwAnchorBottomFromBottom)
        r.bottom = B - l.bottom;
    // Must come after the left edge is settled. l.right is added to it as the distance to an
    // inclusive edge: a left of 299 and a value of 80 give a right of 379, which is 81 pixels.
    if (a & kYwAnchorWidth)
        r.right = r.left + l.right;
    if (a & kYwAnchorHeight)
        r.bottom = r.top + l.bottom;
    child->SetRect(r, true);
    // SetRect does nothing when the child already stands there, and then no WM_SIZE comes to lay
    // out its own children.
    child->LayoutDockedChildren();
    return r;
}

void YWin0::LayoutDockedChildren()
{
    if (!childData_)
        return;
    const YRect client = GetClientRect();
    // What the bars leave over. In a client area 300 high, a top bar ending at 29 moves rest.top
    // to 30 and a bottom bar starting at 280 moves rest.bottom to 279, so a fill child gets 250
    // rows.
    YRect rest = client;
    YRect g;
    for (YListNode* n = childData_->children.GetHead(); n; n = n->next) {
        auto* child = static_cast<YWin0*>(n->data);
        const uint16_t dock = child->GetDockAlign();
        if (child->anchor_)
            g = AnchorChild(child, client);
        else if (dock >= kYwDockTop && dock <= kYwDockRight)
            g = child->GetRectInParent();  // an unanchored bar stays where it stands
        switch (dock) {
        case kYwDockTop:
            // The test keeps the larger cut when two bars lie over each other.
            if (rest.top < g.bottom)
                rest.top = g.bottom + 1;
            break;
        case kYwDockBottom:
            if (rest.bottom > g.top)
                rest.bottom = g.top - 1;
            break;
        case kYwDockLeft:
            if (rest.left < g.right)
                rest.left = g.right + 1;
            break;
        case kYwDockRight:
            if (rest.right > g.left)
                rest.right = g.left - 1;
            break;
        default:
            break;
        }
    }
    // A second pass, because rest is final only after the bars have been seen, wherever the fill
    // child stands in the list.
    for (YListNode* n = childData_->children.GetHead(); n; n = n->next) {
        auto* child = static_cast<YWin0*>(n->data);
        if (child->GetDockAlign() != kYwDockFill)
            continue;
        if (child->anchor_) {
            // The first pass placed this child against the whole client area; here it is placed
            // again against what the bars left.
            AnchorChild(child, rest);
        } else {
            child->SetRect(rest, true);
            if (child->childData_)
                child->LayoutDockedChildren();
        }
    }
}

void YWin0::ReanchorChildren()
{
    if (!childData_)
        return;
    const YRect client = GetClientRect();
    for (YListNode* n = childData_->children.GetHead(); n; n = n->next) {
        auto* child = static_cast<YWin0*>(n->data);
        // Child windows move with their parent by themselves; the flag is for those that must be
        // placed afresh when it moves.
        if (child->anchor_ & kYwAnchorOnParentMove)
            AnchorChild(child, client);
    }
}

YPoint YwPlaceOnWorkArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const YRect area = YScreenInfo().workArea;  // right and bottom one past the last pixel
    // Computed in 64 bits so that an extreme width or height cannot overflow.
    const int64_t right = int64_t(area.right) - width;
    const int64_t bottom = int64_t(area.bottom) - height;
    int64_t px = std::min<int64_t>(x, right);
    int64_t py = std::min<int64_t>(y, bottom);
    // The left and top limits come last, so they win for a window larger than the area. On an area
    // from 0 to 1920, x 1800 with width 300 gives 1620, while width 2000 gives -80 and then 0.
    px = std::max<int64_t>(px, area.left);
    py = std::max<int64_t>(py, area.top);
    return YPoint(static_cast<int32_t>(px), static_cast<int32_t>(py));
}

void YwKeepWindowInWorkArea(YWin0* window)
{
    if (!window || !window->GetHandle())
        return;
    const YRect r = window->GetWindowRect();
    const YPoint at = YwPlaceOnWorkArea(r.left, r.top, r.GetWidth(), r.GetHeight());
    if (at.x != r.left || at.y != r.top)
        window->Move(at.x, at.y, true);
}

// ---- Lists ----

void YWin0::AddChild(YWin0* window)
{
    // A window without childData_ takes no children, and one already listed is not added twice.
    // parent_ is left to the caller.
    if (childData_ && window && !childData_->children.NodeOf(window))
        childData_->children.AddTail(window);
}

void YWin0::RemoveChild(YWin0* window)
{
    if (childData_ && window)
        childData_->children.Remove(window);
}

void YWin0::AddTabStop(YWin0* control)
{
    if (!childData_ || !control)
        return;
    // Set even if the control is already listed, so a repeated call restores a changed owner.
    control->owner_ = this;
    if (!childData_->tabStops.NodeOf(control))
        childData_->tabStops.AddTail(control);
}

void YWin0::RemoveTabStop(YWin0* control)
{
    if (!childData_ || !control)
        return;
    // A control that has been given another owner since keeps it.
    if (childData_->tabStops.Remove(control) && control->owner_ == this)
        control->owner_ = nullptr;
}

void YWin0::SetTabOrder(const char* text)
{
    if (childData_)
        childData_->tabOrder.PutCStr(text, false);
}

void YWin0::AppendTabOrder(const char* text)
{
    if (!childData_)
        return;
    // The comma goes in only between entries: adding a and then b to an empty order gives a,b.
    if (childData_->tabOrder.Length() > 0)
        childData_->tabOrder.PutCStr(",", true);
    childData_->tabOrder.PutCStr(text, true);
}

// ---- Thin calls ----

void YWin0::Show(int32_t command)
{
    if (hwnd_)
        ShowWindow(hwnd_, command);
}

void YWin0::ShowDefault()
{
    Show(showCommand_);
}

void YWin0::Activate()
{
    if (hwnd_)
        SetActiveWindow(hwnd_);
}

void YWin0::SetForeground()
{
    if (hwnd_)
        SetForegroundWindow(hwnd_);
}

void YWin0::BringToTop()
{
    // SWP_NOACTIVATE raises the window without taking the activation from the current one.
    if (hwnd_)
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool YWin0::IsVisible() const { return hwnd_ && IsWindowVisible(hwnd_); }
bool YWin0::IsEnabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }
bool YWin0::IsMinimized() const { return hwnd_ && IsIconic(hwnd_); }
bool YWin0::IsMaximized() const { return hwnd_ && IsZoomed(hwnd_); }

void YWin0::SetFocus()
{
    if (hwnd_)
        ::SetFocus(hwnd_);
}

bool YWin0::IsFocused() const
{
    return hwnd_ && GetFocus() == hwnd_;
}

LRESULT YWin0::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a handle the answer is 0, which a caller cannot tell from a real 0. With the A form,
    // text in standard messages is taken to be in the ANSI code page.
    return hwnd_ ? ::SendMessageA(hwnd_, message, wParam, lParam) : 0;
}

bool YWin0::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return hwnd_ && ::PostMessageA(hwnd_, message, wParam, lParam);
}

void YWin0::SendNcActivate(bool active)
{
    // Makes the caption draw as active or inactive without changing which window is active.
    SendMessage(WM_NCACTIVATE, active ? TRUE : FALSE, 0);
}

void YWin0::Invalidate(bool erase)
{
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, erase);
}

void YWin0::Update()
{
    if (hwnd_)
        UpdateWindow(hwnd_);
}

void YWin0::Repaint()
{
    Invalidate(true);
    // UpdateWindow sends WM_PAINT directly, so the window has been painted when this returns.
    Update();
}

namespace {
HWND gHoverHolder = nullptr;  // holds the capture for hovering; see YWin2::HoldForHover
}  // namespace

void YwSetHoverHolder(HWND hwnd) { gHoverHolder = hwnd; }

void YwEndHoverCaptureWithin(HWND top)
{
    const HWND holder = GetCapture();
    // Releases a capture held for hovering by top or a window inside it; a capture taken for
    // something else, such as a drag, stays.
    if (!top || !holder || holder != gHoverHolder || (holder != top && !IsChild(top, holder)))
        return;
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED before it returns and handlers
    // should already find no holder.
    gHoverHolder = nullptr;
    ::ReleaseCapture();
}

void YWin0::SetCapture()
{
    if (!hwnd_)
        return;
    // An ordinary capture replaces the hover one; with the mark left in place,
    // YwEndHoverCaptureWithin could release it by mistake.
    gHoverHolder = nullptr;
    ::SetCapture(hwnd_);
}

void YWin0::ReleaseCapture()
{
    // The system call releases the capture of whichever window of this thread holds it, not just
    // of this one.
    gHoverHolder = nullptr;
    ::ReleaseCapture();
}

bool YWin0::HoldsHoverCapture() const
{
    // The mark alone is not enough: the capture may have passed to another window without
    // gHoverHolder being cleared.
    return hwnd_ && gHoverHolder == hwnd_ && GetCapture() == hwnd_;
}

bool YWin0::HoldsCapture() const
{
    return hwnd_ && GetCapture() == hwnd_;
}

void YWin0::CaptureMouse()
{
    SetCapture();
    flags2_ |= kCapturing;
}

void YWin0::ReleaseMouse()
{
    ReleaseCapture();
    flags2_ &= ~kCapturing;
}

bool YWin0::SetTitle(const YStr& text)
{
    if (!hwnd_)
        return false;
    const std::wstring wide = YwStrToWString(text);
    return SetWindowTextW(hwnd_, wide.c_str()) != 0;
}

int32_t YWin0::GetTitle(YStr& out) const
{
    out.Clear();
    if (!hwnd_)
        return 0;
    const int n = GetWindowTextLengthW(hwnd_);
    if (n <= 0)
        return 0;
    // One more than the length, for the terminating null that GetWindowTextW writes.
    std::wstring wide(static_cast<size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd_, &wide[0], n + 1);
    // The reported length may be larger than the text really is, so the string is cut to what was
    // copied; a failed call leaves it empty.
    wide.resize(static_cast<size_t>(got > 0 ? got : 0));
    YwStrFromUtf16(out, wide.c_str(), YwKeyboardCharset());
    // Counted in the converted string, so it can differ from the number of UTF-16 units read.
    return out.CharCount();
}
