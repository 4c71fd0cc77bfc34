// The bottom of the window class chain: YWin0 owns one system window of the one class
// "YWindow" and turns its messages into calls of virtual functions, which subclasses
// override. The levels above it (painting, mouse, keyboard, timers and commands, the frame)
// are in ywin.h. A window object lives before and after its handle: creation attaches
// the object to a new handle, closing only hides, and the owner (a form, or the class that
// made a child) destroys the handle and deletes the object.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "base/ygeometry.h"
#include "base/ylist.h"
#include "base/ystr.h"

class YWin0;

// One window message as the window procedure received it.
struct YWinMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A modal run on a window, kept on the running loop's stack: the window may be deleted
// while its loop runs, and the loop must then end without reading the freed window.
struct YWindowModalRun {
    uint8_t done = 0;
    bool windowGone = false;
    int32_t result = 0;
    YWindowModalRun* outer = nullptr;  // a run of the same window further out
};

// What a window keeps when it has children or runs a modal loop.
struct YWindowChildData {
    YLList<YWin0*> children;  // creation order; the objects belong to whoever made them
    YLList<YWin0*> tabStops;  // the controls this window owns for keyboard navigation
    YStr tabOrder;            // child ids separated by "," or blanks
    uint8_t done = 0;         // ends the modal loop that runs on this window
    int32_t tabPosition = 1;
    YWindowModalRun* modalRun = nullptr;  // the innermost modal run on the window
};

// A link in a window's message-hook chain: it sees every message before the window does.
// The window does not own its hooks; a hook that goes first unlinks itself.
class YWinMsgHook {
public:
    YWinMsgHook() = default;
    virtual ~YWinMsgHook();
    YWinMsgHook(const YWinMsgHook&) = delete;
    YWinMsgHook& operator=(const YWinMsgHook&) = delete;

    // Sets *handled to answer the message itself; the base passes the call down the chain
    // and answers 0 at its end.
    virtual LRESULT HookMessage(YWinMessage* message, bool* handled);

    YWinMsgHook* GetNext() const { return next_; }
    YWin0* GetWindow() const { return window_; }

private:
    friend class YWin0;
    YWinMsgHook* next_ = nullptr;
    YWin0* window_ = nullptr;  // the window whose chain holds this hook
};

// Where a drag is, as a window's drop target reports it (ydrop.h): the point relative to
// the top-left corner of the window rectangle and the MK_ key-state bits of the drag.
struct YDropEvent {
    uint32_t keyState = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The message of drag-and-drop events and its codes.
constexpr uint32_t kYwDropMessage = 21801;
// Posted to a window whose close or end waited for a loop of its own (YWinOwnLoop) once the
// last such loop anywhere has returned: the window looks again whether it may go now.
constexpr uint32_t kYwLoopReturnedMessage = 21802;
enum : int32_t { kYwDropEnter = 1, kYwDropOver = 2, kYwDropLeave = 3, kYwDropDrop = 4 };

// A timer of a window: its ticks arrive as OnTimer(id) of the window.
class YWindowTimer {
public:
    YWindowTimer() = default;
    ~YWindowTimer() { Stop(); }
    YWindowTimer(const YWindowTimer&) = delete;
    YWindowTimer& operator=(const YWindowTimer&) = delete;

    // Stops the timer and stores the three values; the timer is enabled afterwards.
    void Set(YWin0* window, uint32_t id, uint32_t interval);
    // Starts when enabled, with a window handle and an interval; answers whether it runs.
    bool Start();
    void Stop();
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsRunning() const { return running_; }
    uint32_t GetId() const { return id_; }

private:
    YWin0* window_ = nullptr;
    uint32_t interval_ = 0;
    uint32_t word_ = 0;
    bool running_ = false;
    uint32_t id_ = 0;
    bool enabled_ = true;
};

// Window kinds, the low four bits of the first flag word.
enum : uint16_t {
    kYwKindTopLevel = 0,
    kYwKindChild = 1,
    kYwKindPopup = 2,
    kYwKindDialog = 3,  // popup with caption
    kYwKindForm = 4,
    kYwKindChildForm = 5,
};

// Docking codes.
enum : uint16_t { kYwDockNone = 0, kYwDockFill = 1, kYwDockTop = 2, kYwDockBottom = 3, kYwDockLeft = 4, kYwDockRight = 5 };

// Anchor flags: each places one side of a child relative to its parent's right edge R or
// bottom edge B, from the numbers of the child's layout rectangle.
enum : uint32_t {
    kYwAnchorLeftFromRight = 0x02,    // left = R - layout left
    kYwAnchorTopFromBottom = 0x04,    // top = B - layout top
    kYwAnchorRightFromRight = 0x08,   // right = R - layout right
    kYwAnchorBottomFromBottom = 0x10, // bottom = B - layout bottom
    kYwAnchorWidth = 0x20,            // right = left + layout right
    kYwAnchorHeight = 0x40,           // bottom = top + layout bottom
    kYwAnchorOnParentMove = 0x80,     // placed again whenever the parent moves
};

// Class levels that GetClassLevel answers; a caller compares them before it uses the
// functions of a level.
enum : int32_t {
    kYwLevelWin0 = 256,
    kYwLevelWin1 = 257,
    kYwLevelWin2 = 258,
    kYwLevelWin3 = 259,
    kYwLevelWin4 = 260,
    kYwLevelWin = 512,
};

// A watch on a window, kept on the stack of code that calls one of the window's handlers:
// a handler may delete its own window (or its owner, and with it the window), and the code
// after the call must then return without touching it. Gone() turns true as the window is
// deleted; the watch itself never reads the window after that. A form keeps one on its
// window for as long as it holds it.
class YWinAlive {
public:
    explicit YWinAlive(YWin0* window);
    ~YWinAlive();
    YWinAlive(const YWinAlive&) = delete;
    YWinAlive& operator=(const YWinAlive&) = delete;

    bool Gone() const { return window_ == nullptr; }

private:
    friend class YWin0;
    YWin0* window_;
    YWinAlive* next_ = nullptr;  // the next watch on the same window
};

// A loop of a window's own, kept on the stack while one of its handlers waits in a nested
// loop: a message box or a dialog over it, the printer driver's settings, a file dialog, a
// context menu, a print body that lets messages through between its rows. That loop
// delivers whatever comes meanwhile (a close from another program, the end of the session,
// a report that ends the window), and the handler goes on with the window once the loop
// returns. So while one runs the window is neither closed nor deleted: a close waits
// (WM_CLOSE answers 0 and is carried out once the loops have returned; WM_QUERYENDSESSION
// answers 0, "not now", and is not carried out later, since the session goes on), and so
// does an end through the application window list (YwDestroyAppWindow, of it or of a window
// it belongs to). The same holds for a window a loop's window ends with (its parent or
// owner), and a top-level window, whose close may end the program and with it every loop,
// waits for every loop of the program.
class YWinOwnLoop {
public:
    // A loop without a window (a box with no owner) counts among the program's loops too.
    explicit YWinOwnLoop(YWin0* window);
    ~YWinOwnLoop();
    YWinOwnLoop(const YWinOwnLoop&) = delete;
    YWinOwnLoop& operator=(const YWinOwnLoop&) = delete;

private:
    YWinAlive alive_;
    YWin0* window_;
};

// True while a handler of the program waits in a loop of its own (YWinOwnLoop), on any
// window or none: the program is inside a box, a dialog, a menu or a page being drawn.
bool YwInsideOwnLoop();

class YWin0 {
public:
    // First flag word.
    enum : uint16_t {
        kKindMask = 0x000F,
        kVisibleOnCreate = 0x0020,
        kPopupAbsolute = 0x0040,  // a popup's coordinates are not taken relative to its parent
        kModal = 0x0080,
        kCreateWithRect = 0x0100,
        kHasChildData = 0x0200,
        kDisabledParent = 0x0400,
        kUsesPalette = 0x0800,
        kDockShift = 12,
    };
    // Second flag word.
    enum : uint16_t {
        kEraseBackground = 0x0001,
        kFixedSize = 0x0002,
        kAnswerQueryOpen = 0x0004,
        kCapturing = 0x0008,
        kSizeArmed = 0x0010,
        kMoveArmed = 0x0020,
        kInStateZeroSize = 0x0040,
        kSizeStateShift = 7,
        kSizeStateMask = 0x0380,
    };
    // Third flag word.
    enum : uint16_t { kTakesFocus = 0x1, kActivatable = 0x2, kIgnoreOwner = 0x4 };
    // Size states.
    enum : int32_t { kSizeNormal = 0, kSizeRestoredFromMax = 1, kSizeMinimized = 2, kSizeMaximized = 3 };

    YWin0();
    virtual ~YWin0();
    YWin0(const YWin0&) = delete;
    YWin0& operator=(const YWin0&) = delete;

    // A deleted window's memory goes through YwWindowFree (base/ysystem.h).
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t& tag) noexcept;
    static void operator delete(void* block, size_t size);
    static void operator delete(void* block, const std::nothrow_t& tag) noexcept;

    // ---- Virtual functions every window shares ----
    virtual int32_t GetClassLevel() const { return kYwLevelWin0; }
    virtual int32_t GetResult(int32_t) const { return result_; }
    virtual void SetActivatable(bool on);
    // On this window and every child window.
    virtual void SetActivatableTree(bool on);
    virtual bool IsActivatable() const { return (flags3_ & kActivatable) != 0; }
    // DefWindowProcW.
    virtual LRESULT DefaultHandler(YWinMessage* message);
    virtual LRESULT HandleMessage(YWinMessage* message);
    // Registers the class of that name once; false (and a log line) when that fails.
    virtual bool RegisterClass(const wchar_t* className);
    // Null: the window is of the class "YWindow".
    virtual const wchar_t* GetClassName() const { return nullptr; }
    virtual void AdjustClass(WNDCLASSEXW* record) { (void)record; }
    virtual bool CanCreate(YWin0* parent) { (void)parent; return true; }
    virtual void GetStyles(uint32_t* style, uint32_t* exStyle);
    // Runs a nested loop until the window is dismissed or destroyed; answers its result.
    virtual int32_t RunModalLoop();
    virtual void RunMessageLoop(uint8_t* done);
    virtual void PreCreate() { OnPreCreate(); }
    virtual void OnCreate(bool* cancel) { (void)cancel; }
    // Where subclasses set their kind and flags before the handle is made.
    virtual void OnPreCreate() {}
    virtual void OnCreated(bool* cancel) { (void)cancel; }
    virtual void OnInitialUpdate() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnMove() {}
    virtual void OnSize(int32_t sizeState) { (void)sizeState; }
    virtual void OnSizeState(int32_t sizeState) { (void)sizeState; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnGetMinMaxInfo(MINMAXINFO* info) { (void)info; }
    virtual void OnQueryOpen(bool* cancel) { (void)cancel; }
    virtual void OnQueryClose(bool* cancel) { (void)cancel; }
    virtual void OnDestroy() {}
    virtual void OnLButtonDown() {}
    virtual void OnRButtonDown() {}
    virtual void OnLButtonUp() {}
    virtual void OnMouseMove() {}
    // Tells the parent chain that a child took the focus.
    virtual void OnChildFocus(YWin0* child);
    virtual bool HasFocus() const;
    virtual void PassFocus() {}
    // A drag-and-drop event (kYwDropMessage and a code); during enter and drop the dragged
    // data can be read through the window's drop holder. Non-zero accepts; the base refuses.
    virtual int32_t OnDragDrop(uint32_t message, int32_t code, const YDropEvent& event)
    {
        (void)message;
        (void)code;
        (void)event;
        return 0;
    }

    // ---- Creation and end of life ----

    // True when the window has (or already had) a handle. False also when a creation
    // handler deleted the window: a caller that deletes a window it could not create
    // watches it first (YWinAlive), or lets YFormClass::CreateOrDelete do it.
    bool Create(YWin0* parent, uint32_t id, const YRect& rect);
    bool CreateDefault(YWin0* parent, uint32_t id) { return Create(parent, id, YRect()); }
    // Destroys the handle; the object stays and may be created again.
    void DestroyHandle();
    // Hides the window (giving its parent back the input a modal run took).
    void Hide();
    // Asks OnQueryClose, hides, stores the result and ends a modal loop on the window. While
    // a loop of its own runs (YWinOwnLoop), false: it closes once that has returned.
    bool Dismiss(int32_t result);
    // Sends WM_CLOSE; the window decides.
    void Close();

    // ---- Loops of its own (YWinOwnLoop) ----

    // A handler of this window waits in a nested loop.
    bool RunsOwnLoop() const { return ownLoops_ > 0; }
    // This window or one that ends with it (a child, or a window it parents or owns) runs a
    // loop of its own: it must not be deleted now.
    bool IsHeldByLoop() const;
    // A close of this window must wait for the loops (YWinOwnLoop): it is held by one, or it
    // is a top-level window and any loop of the program runs.
    bool CloseWaitsForLoops() const;
    // OnLoopsReturned is called once no loop of the program runs any more (from the message
    // loop, after the handler the last loop returned to).
    void AwaitLoops() { awaitsLoops_ = true; }
    // What a window that asked (AwaitLoops) does once the loops have returned.
    virtual void OnLoopsReturned() {}
    // The application window list's end of the window waits for the loops (YwDestroyAppWindow).
    void SetEndPending() { endPending_ = true; }
    bool IsEndPending() const { return endPending_; }
    bool IsClosePending() const { return closePending_; }
    void EnableTree(bool enable, bool repaint);

    // ---- Kind, flags and layout ----

    void SetKind(uint16_t kind, bool redraw);
    uint16_t GetKind() const { return flags1_ & kKindMask; }
    void SetLayoutRect(int32_t left, int32_t top, int32_t right, int32_t bottom) { layout_.Set(left, top, right, bottom); }
    const YRect& GetLayoutRect() const { return layout_; }
    void SetAnchor(uint32_t flags) { anchor_ = flags & 0xFF; }
    uint32_t GetAnchor() const { return anchor_; }
    void SetDockAlign(uint16_t code);
    uint16_t GetDockAlign() const { return flags1_ >> kDockShift; }
    // Stacks docked children along the edges and lets the fill child take the rest.
    void LayoutDockedChildren();
    // Places a child by its anchors inside the parent rectangle; answers its rectangle.
    YRect AnchorChild(YWin0* child, const YRect& parentRect);
    void ReanchorChildren();

    void SetModal(bool on);
    bool IsModal() const { return (flags1_ & kModal) != 0; }
    void EnableChildData() { flags1_ |= kHasChildData; }
    void SetUsePalette(bool on);
    bool UsesPalette() const { return (flags1_ & kUsesPalette) != 0; }
    void SetParentDisabledFlag(bool on);
    void SetFixedSize(bool on);
    void SetEraseBackground(bool on);
    void SetAnswerQueryOpen(bool on);
    void SetVisibleOnCreate(bool on);
    void SetPopupAbsolute(bool on);
    void SetTakesFocus(bool on);
    void SetIgnoreOwner(bool on);
    int32_t GetSizeState() const { return (flags2_ & kSizeStateMask) >> kSizeStateShift; }
    uint16_t GetFlags1() const { return flags1_; }
    uint16_t GetFlags2() const { return flags2_; }
    uint16_t GetFlags3() const { return flags3_; }

    // ---- Geometry (rectangles inclusive, all zero without a handle) ----

    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool redraw);
    void SetRect(const YRect& r, bool redraw) { SetRect(r.left, r.top, r.right, r.bottom, redraw); }
    void Move(int32_t x, int32_t y, bool redraw);
    void Resize(int32_t width, int32_t height, bool redraw);
    YRect GetWindowRect() const;
    YRect GetClientRect() const;
    YPoint GetWindowPos() const;
    YSize GetWindowSize() const;
    YRect GetRectInParent() const;
    YPoint& ScreenToClient(YPoint& point) const;
    YPoint& ClientToScreen(YPoint& point) const;

    // ---- Lists ----

    void AddChild(YWin0* window);
    void RemoveChild(YWin0* window);
    void AddTabStop(YWin0* control);
    void RemoveTabStop(YWin0* control);
    void SetTabOrder(const char* text);
    void AppendTabOrder(const char* text);
    YWindowChildData* GetChildData() const { return childData_; }

    // ---- Message hooks ----

    // Puts the hook at the head of the chain.
    void AddMessageHook(YWinMsgHook* hook);
    void RemoveMessageHook(YWinMsgHook* hook);
    YWinMsgHook* GetMessageHooks() const { return hooks_; }

    // ---- Thin calls on the handle (nothing without one) ----

    void Show(int32_t command);
    void ShowDefault();
    void SetShowCommand(int32_t command) { showCommand_ = command; }
    void Activate();
    void SetForeground();
    void BringToTop();
    bool IsVisible() const;
    bool IsEnabled() const;
    bool IsMinimized() const;
    bool IsMaximized() const;
    void SetFocus();
    bool IsFocused() const;
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void SendNcActivate(bool active);
    void Invalidate(bool erase);
    void Update();
    void Repaint();
    void SetCapture();
    void ReleaseCapture();
    bool HoldsCapture() const;
    void CaptureMouse();
    void ReleaseMouse();
    bool IsCapturing() const { return (flags2_ & kCapturing) != 0; }
    // The capture is held for hovering (YWin2::HoldForHover), not for a press or a drag.
    bool HoldsHoverCapture() const;
    bool SetTitle(const YStr& text);
    // The title in characters; out receives it.
    int32_t GetTitle(YStr& out) const;
    void SetClassIcons(uint32_t bigId, uint32_t smallId);
    // Appends text "(" id ")" to the application's trace.
    void TraceText(const char* text);

    // ---- Fields ----

    HWND GetHandle() const { return hwnd_; }
    YWin0* GetParent() const { return parent_; }
    void SetParent(YWin0* parent) { parent_ = parent; }
    // The owner, or the parent when none is set or the owner is ignored.
    YWin0* GetOwner() const;
    void SetOwner(YWin0* owner) { owner_ = owner; }
    // Forgets a window that goes when it is this one's parent or owner.
    void ForgetRelative(const YWin0* gone)
    {
        if (parent_ == gone)
            parent_ = nullptr;
        if (owner_ == gone)
            owner_ = nullptr;
    }
    uint32_t GetId() const { return id_; }
    void SetId(uint32_t id) { id_ = id; }
    const YStr& GetName() const { return name_; }
    void SetName(const char* name) { name_.PutCStr(name, false); }
    void SetResult(int32_t result) { result_ = result; }
    uint8_t GetMnemonic() const { return mnemonic_; }
    void SetMnemonic(uint8_t ch) { mnemonic_ = ch; }

    // The one window procedure of every class the chain registers.
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Sets the done byte and wakes the loop that waits for it.
    void SetDone();

    HWND hwnd_ = nullptr;
    YWin0* parent_ = nullptr;
    YWin0* owner_ = nullptr;  // the window whose tab-stop list holds this one
    uint32_t id_ = 0;
    YStr name_;
    int32_t result_ = 0;
    uint16_t flags1_ = 0x31;
    uint16_t flags2_ = 0x35;
    YRect layout_;
    uint32_t anchor_ = 0;
    uint8_t mnemonic_ = 0;
    YWindowChildData* childData_ = nullptr;  // owned
    YWinMsgHook* hooks_ = nullptr;           // not owned
    uint16_t flags3_ = 0x3;
    int32_t showCommand_ = SW_SHOWNORMAL;

private:
    friend class YWinAlive;
    friend class YWinOwnLoop;
    int32_t ownLoops_ = 0;       // YWinOwnLoop scopes running on it
    bool closePending_ = false;  // a close came while a loop it waits for ran
    bool endPending_ = false;    // so did its end
    bool awaitsLoops_ = false;   // it asked to hear when the loops have returned
    YWinAlive* watches_ = nullptr;  // the watches on it: handler calls now running, its form
    bool destroying_ = false;       // inside its WM_DESTROY
    YWin0* prevLive_ = nullptr;     // every live window object, for ForgetRelative
    YWin0* nextLive_ = nullptr;

    LRESULT HandleSize(WPARAM type);
    // WM_CLOSE, or with query WM_QUERYENDSESSION.
    LRESULT HandleClose(bool query);
    // What waited for the loops, now that they have returned: the end, else what it awaited
    // and then the close.
    void TakeUpWhatWaited();
    // True when the window stands at (x, y) with that size, as SetWindowPos would place it.
    bool IsPlacedAt(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Clears this window from its relatives before it goes.
    void Detach();
};

// Live window objects and live window handles, library-wide.
int32_t YwLiveWindowObjects();
int32_t YwLiveWindowHandles();

// The module whose windows and icons the library makes: the program's instance, or this
// module when the process entry recorded none.
HINSTANCE YwInstanceHandle();
// An icon of the program's resources; null when there is none.
HICON YwLoadIcon(uint32_t id);

// The window every key message goes to while it is set (a drag tracker takes the keys so
// that Escape reaches it). A window that is deleted clears it.
void YwSetKeyTarget(YWin0* window);
void YwClearKeyTarget();
YWin0* YwGetKeyTarget();

// Called with every window object as it goes, before anything of it is cleared: a library
// part that keeps a window beyond its own lifetime (the help popup's owner) lets go of it
// there. Installs fn and answers the hook it replaced, which fn calls in turn.
using YwWindowGoneFn = void (*)(YWin0* window);
YwWindowGoneFn YwSetWindowGoneHook(YwWindowGoneFn fn);

// The top-left corner a window of that size takes to lie on the work area: nearest to
// (x, y), flush with the area's edges, never a pixel short of them. The right and bottom
// edges are met first, so a window larger than the area keeps its top-left corner, and
// with it the caption, on the area. Every placing of a window on the screen goes through
// here.
YPoint YwPlaceOnWorkArea(int32_t x, int32_t y, int32_t width, int32_t height);

// A capture held for hovering by a window inside the top-level window (or the window
// itself) ends: the window stops being where the user works (deactivated).
void YwEndHoverCaptureWithin(HWND top);
// The window that holds the capture for hovering; set by YWin2::HoldForHover, cleared by
// every other taking of the capture.
void YwSetHoverHolder(HWND hwnd);

// Moves a window back into the work area, keeping its top-left corner reachable.
void YwKeepWindowInWorkArea(YWin0* window);
