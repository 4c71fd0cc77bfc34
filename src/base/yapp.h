// The application object and the process-wide facts the process entry records.
//
// The library owns WinMain (ymain.cpp): it checks the Windows version, records the facts
// below, takes over the hand-over handles a launching program left for this process,
// creates the application through the application's own factory YwCreateApp and runs the
// YApp steps in a fixed order: PreInit, Init, (the application-runs flag is set) Run,
// AfterRun, the exit hooks, the release of the application paths, Exit, deletion.
#pragma once

#include <cstdint>

#include "base/ygeometry.h"
#include "base/ystr.h"

class YDC;
class YMutex;

class YApp {
public:
    YApp() = default;
    virtual ~YApp() = default;
    YApp(const YApp&) = delete;
    YApp& operator=(const YApp&) = delete;

    virtual void PreInit() {}
    // Builds the application (settings, language, main window).
    virtual void Init() {}
    // The process's exit code; here the stored one.
    virtual int32_t Run() { return exitCode_; }
    virtual void AfterRun() {}
    virtual void Exit() {}
    // A spare hook for applications; nothing calls it yet.
    virtual bool OnQuery(int32_t, int32_t) { return false; }

    int32_t GetExitCode() const { return exitCode_; }
    void SetExitCode(int32_t code) { exitCode_ = code; }

protected:
    int32_t exitCode_ = 0;
};

// The application's factory: every program defines it. A new object, or null when none
// could be made (the program then ends with exit code 0 and no step runs).
YApp* YwCreateApp();

// ---- Windows version ----

// Version codes: 0x200600 NT 6 and later, 0x200520, 0x200510, 0x200500 (2000), 0x200400,
// 0x200300; 0x100000, 0x100400, 0x100500 for the 9x line; 0 when the version is unknown.
uint32_t YwInitWinVersion();
uint32_t YwGetWinVersion();
// The code the programs refuse to run below.
constexpr uint32_t kYwMinWinVersion = 0x200500;

// ---- Process-wide facts recorded at start ----

void YwSetInstance(void* instance);
void* YwGetInstance();
void YwSetShowCommand(int32_t n);
int32_t YwGetShowCommand();

// A real handle to the calling thread (which becomes "the main thread") that other threads
// can suspend, resume and wait on; false when it could not be made.
bool YwInitMainThread();
// Null before YwInitMainThread and after YwCloseMainThread.
void* YwGetMainThread();
void YwCloseMainThread();

// The process's GDI and USER object counts; false (both 0) when the system cannot tell.
bool YwGuiResourceCounts(uint32_t* gdi, uint32_t* user);
// The counts as the process started (recorded by YwRecordStartCounts).
void YwRecordStartCounts();
void YwGetStartCounts(uint32_t* gdi, uint32_t* user);

// The application object while it lives (null before the factory and after deletion).
void YwSetApp(YApp* app);
YApp* YwGetApp();

// Set once, after Init and before Run; never cleared.
void YwSetAppRunning();
bool YwAppIsRunning();

// ---- Hand-over from a launching program ----
//
// A launcher may leave a file mapping named "YWLIBPROCID" + this process's id holding four
// 32-bit handles, valid in this process; the third (index 2) is the read end of a pipe on
// which it answers: "c" lets the program go on, anything else ends it with exit code 0.

constexpr int32_t kYwHandOverBytes = 16;
constexpr int32_t kYwHandOverPipe = 2;

// Builds "YWLIBPROCID" + the decimal process id.
const YStr& YwMakeProcIdName();
const YStr& YwGetProcIdName();
// Copies the 16 bytes of a hand-over mapping; false when the block cannot be allocated or
// one is held already.
bool YwTakeHandOver(const void* bytes);
bool YwHasHandOver();
// Handle i (0-3) of the block, sign-extended as 32-bit handles are; null without a block.
void* YwHandOverHandle(int32_t index);

// Closes the debug console and the hand-over handles and frees the block (once, however
// often it is called); with end set, ends the process with the code at once, from any
// thread: no destructor or exit routine runs, so none runs beside another thread of the
// program.
void YwShutdownProcess(int32_t exitCode, bool end);

// ---- Exit hooks ----
//
// Parts of the library that hold process-wide resources install a hook when they first
// create them, keep the hook it replaced and call that from their own; WinMain calls the
// head once, after AfterRun and before the application object is deleted.

using YwExitHookFn = bool (*)();
YwExitHookFn YwSetExitHook(YwExitHookFn fn);
YwExitHookFn YwGetExitHook();

// ---- Device-context hook ----

// Phases the device-context code calls the hook with.
enum : int32_t { kYwDCPrepared = 0, kYwDCUnprepared = 1 };
using YwDCHookFn = void (*)(YDC* dc, int32_t phase);
// Installs fn when it is not null; returns the hook in force before the call.
YwDCHookFn YwSetDCHook(YwDCHookFn fn);
YwDCHookFn YwGetDCHook();
// Calls the hook when one is installed.
void YwCallDCHook(YDC* dc, int32_t phase);

// ---- Application unique name and mutex ----

// With a name that is not empty: keeps it and creates the application mutex of that name
// (logs error 129 when that fails; start-up goes on). The mutex's AlreadyExisted tells
// that another process created the name first.
void YwSetAppUniqueName(const YStr& name);
const YStr& YwGetAppUniqueName();
YMutex& YwGetAppMutex();

// ---- Per-instance lock file ----
//
// Each running instance holds a file base + ".lock." + "001" ... "049" open for writing
// (others may only read), so the next instance gets the next free number. A file that
// exists but opens was left by an instance that ended without deleting it: it is reused
// and reported stale.

// base: in, the base path (empty: the per-user data folder + the program's base name);
// out, the lock file's name. False, with the outputs 0, when a lock is held already or no
// number is free.
bool YwAcquireInstanceLock(YStr& base, int32_t* instance, bool* stale);
// Closes and deletes the lock file.
void YwReleaseInstanceLock();

// ---- Start-up and shut-down reports ----

// The refusal of a Windows older than 2000 (the language from the code page: no setting
// is read yet), in a message box without owner.
void YwRefuseOldWindows(uint32_t versionCode);
// Logs a negative exit code (two lines) and tells the user that the program failed.
void YwReportNegativeExit(int32_t exitCode);

// ---- Small services ----

// The screen cursor position (zero when the system cannot tell).
YPoint& YwGetCursorPos(YPoint& point);

// The library's debug console: no path of these programs opens it, so writing and reading
// do nothing and return 0.
bool YwDebugConsoleIsOpen();
void YwDebugConsoleClose();
int32_t YwDebugConsoleWrite(const YStr& text);
int32_t YwDebugConsoleReadLine(YStr& line);
int32_t YwDebugConsoleWaitReturn();
