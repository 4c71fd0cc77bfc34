// The application of a windowed program: the main message loop, the end of the loop
// (YwExit, or closing the last visible top-level window), the list of the application's
// top-level windows, the main window, the lifecycle trace, and the forms that own one
// top-level or dialog window each.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "base/yapp.h"
#include "base/ylist.h"
#include "base/ystr.h"
#include "win/ywin0.h"

// Adds the main loop to YApp as its run step and keeps the lifecycle trace while it lives.
class YWinApp : public YApp {
public:
    YWinApp();
    ~YWinApp() override;

    // The main loop; answers the exit code.
    int32_t Run() override;
};

// ---- Loops ----

// Dispatches messages until *done is set or WM_QUIT arrives. A WM_QUIT it meets is posted
// again, so that the loops around it and the main loop end as well; the answer tells that
// it met WM_QUIT.
bool YwRunMessageLoop(uint8_t* done);
// Dispatches what is queued and returns; a WM_QUIT it takes is posted again and stops it.
int32_t YwPumpMessages();
// PeekMessageW for every look into the queue outside a loop's GetMessageW: the system hands
// a pending WM_QUIT to any peek that removes, whatever its window and range, and a quit
// taken there would never end the main loop. A WM_QUIT this takes is posted again and the
// answer is false, as if the queue held nothing more that was asked for.
bool YwPeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// The main loop: runs until WM_QUIT, destroys the windows still listed and answers the
// exit code.
int32_t YwRunMainLoop();
// True from the start of the main loop on.
bool YwInMainLoop();

// Stores the exit code and ends the main loop.
void YwExit(int32_t code);
// Ends the main loop, leaving the exit code as it is.
void _YwExit();
int32_t YwGetExitCode();
// True when the main loop runs and no visible top-level window is listed.
bool YwNoTopLevelWindowLeft();

// ---- Lifecycle trace ----

// Appends text and ":" while the trace exists. Only the latest entries are kept.
void YwAppendTrace(const char* text);
// The trace, or null outside the application's life.
const YStr* YwGetTrace();
// The most the trace keeps, in bytes.
constexpr int32_t kYwTraceCap = 64 * 1024;

// ---- Application window list ----

// Creates the window under the parent; every kind but a child is listed and gets its
// initial update. The window, or null when it could not be created.
YWin0* YwAddAppWindow(YWin0* parent, uint32_t id, YWin0* window);
// Destroys and unlists the window; false for null.
bool YwRemoveAppWindow(YWin0* window);
// Closes a visible window, destroys its handle and deletes it; the listed windows it is
// parent or owner of end the same way before it.
void YwDestroyAppWindow(YWin0* window);
const YLList<YWin0*>& YwGetAppWindows();

// The main window carries the application's unique name as a window property, which marks
// it for other copies of the program too.
void YwSetMainWindow(YWin0* window);
YWin0* YwGetMainWindow();
// The top-left corner a main window of that size takes when it opens at (x, y): that place
// on the work area, moved down and right by a caption and a border for as long as a shown
// main window of another copy of the program (one a file opened through the association
// started while this one ran) or of this one stands there, so that the new window never
// hides one exactly. Where the work area leaves no room for a whole step down and right (at
// its far edges) it goes on from the area's top-left, never nearly over the window it steps
// from. self (the window being placed) does not count.
YPoint YwCascadeFromMainWindows(int32_t x, int32_t y, int32_t width, int32_t height, HWND self);
HWND YwChildWindowFromPoint(HWND parent, int32_t x, int32_t y);

// Called by a window object as it goes: no global may keep pointing at it, and no window
// of the list may keep it as parent or owner.
void YwForgetWindow(YWin0* window);

// ---- Forms ----

// Owns one top-level or dialog window: creates it into the application window list, shows
// it modeless or modal, destroys it.
class YFormClass {
public:
    YFormClass() = default;
    virtual ~YFormClass();
    YFormClass(const YFormClass&) = delete;
    YFormClass& operator=(const YFormClass&) = delete;

    // Takes the window object over; false (with no window) when it cannot be created.
    bool Create(YWin0* parent, uint32_t id, YWin0* window);
    // Create for a window made with new that nobody else holds: one that cannot be created
    // is deleted here, unless a creation handler of its own deleted it already (a second
    // delete by the caller would free it twice).
    bool CreateOrDelete(YWin0* parent, uint32_t id, YWin0* window);
    // Modeless: shown and back at once (answers 0). Modal: the parent's tree is disabled
    // and a nested loop runs until the window is dismissed; answers its result.
    int32_t Show();
    bool Destroy();

    // Null once the window is gone, also when something else deleted it (a modeless window
    // ends with its owner, before the owner's form hears of it).
    YWin0* GetWindow() const { return watch_ && !watch_->Gone() ? window_ : nullptr; }
    YWin0* GetParent() const { return parent_; }
    uint32_t GetId() const { return id_; }

private:
    YWin0* window_ = nullptr;
    std::optional<YWinAlive> watch_;  // on window_ while it lives
    YWin0* parent_ = nullptr;
    uint32_t id_ = 0;
};

template <class T>
class YForm : public YFormClass {
public:
    bool Create(YWin0* parent, uint32_t id, T* window) { return YFormClass::Create(parent, id, window); }
    bool CreateOrDelete(YWin0* parent, uint32_t id, T* window) { return YFormClass::CreateOrDelete(parent, id, window); }
    T* GetWindow() const { return static_cast<T*>(YFormClass::GetWindow()); }
};
