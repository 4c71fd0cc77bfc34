/*
 * Keeps the facts that belong to the whole process (Windows version, instance, main thread,
 * application object, hooks) and the steps that start and end it. They live in file-level
 * variables behind setters and getters, so a getter gives only the initial value until its setter
 * has run. Handles passed in by a launcher are copied once, read by index and closed at shutdown
 * by whichever thread takes the block first. A numbered lock file tells running instances apart
 * and shows when an earlier one left its file behind.
 */
#include "base/yapp.h"

#include "base/yfile.h"
#include "base/yfilesys.h"
#include "base/yformat.h"
#include "base/yhandle.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ysystem.h"
#include "base/yuilang.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Stays 0 until YwInitWinVersion has run, and also when the version query fails.
uint32_t g_winVersion = 0;
void* g_instance = nullptr;
int32_t g_showCommand = 0;
YHandle g_mainThread;  // a real handle, never the pseudo-handle
uint32_t g_startGdi = 0;
uint32_t g_startUser = 0;
YApp* g_app = nullptr;  // owned by WinMain
std::atomic<bool> g_appRunning{false};

// The signal thread may end the process while the main thread shuts down: whoever takes
// the block first closes and frees it, the other finds null.
std::atomic<uint32_t*> g_handOver{nullptr};

YwExitHookFn g_exitHook = nullptr;
YwDCHookFn g_dcHook = nullptr;

// The instance lock while it is held: the open lock file and its name.
struct InstanceLock {
    YFile file{YFile::kReadBuffering | YFile::kWriteBuffering};
    YStr name;
};
// Null means that no lock is held; acquire and release both test this first.
std::unique_ptr<InstanceLock> g_lock;

bool g_consoleOpen = false;

// A static inside a function is built on first use, so the name is ready even for a caller that
// runs during the start-up of other globals.
YStr& ProcIdName()
{
    static YStr name;
    return name;
}

YStr& AppUniqueName()
{
    static YStr name;
    return name;
}

void* HandleFrom32(uint32_t value)
{
    // Handles cross between 32-bit and 64-bit processes as sign-extended 32-bit values.
    return reinterpret_cast<void*>(static_cast<LONG_PTR>(static_cast<int32_t>(value)));
}

}  // namespace

// ---- Windows version ----

uint32_t YwInitWinVersion()
{
    YwOsVersion v;
    // A failed query or an unknown platform leaves 0. The NT codes start at 0x200300 and the
    // others end at 0x100500, so one comparison separates the two families.
    uint32_t code = 0;
    if (YwQueryOsVersion(&v)) {
        if (v.platformId == VER_PLATFORM_WIN32_NT) {
            // Every major version from 6 up shares one code: 6.1 and 10.0 both give 0x200600.
            // Version 5 is split by its minor number, so 5.1 gives 0x200510.
            if (v.major >= 6)
                code = 0x200600;
            else if (v.major == 5)
                code = v.minor >= 2 ? 0x200520 : v.minor == 1 ? 0x200510 : 0x200500;
            else if (v.major == 4)
                code = 0x200400;
            else
                code = 0x200300;
        } else if (v.platformId == VER_PLATFORM_WIN32_WINDOWS) {
            if (v.major < 4)
                code = 0x100000;
            else if (v.minor == 90)
                code = 0x100500;
            else if (v.minor == 10)
                code = 0x100400;
            else
                code = 0x100000;
        }
    }
    g_winVersion = code;
    return code;
}

uint32_t YwGetWinVersion() { return g_winVersion; }

// ---- Process-wide facts ----

void YwSetInstance(void* instance) { g_instance = instance; }
void* YwGetInstance() { return g_instance; }
void YwSetShowCommand(int32_t n) { g_showCommand = n; }
int32_t YwGetShowCommand() { return g_showCommand; }

// Must be called on the main thread, because it duplicates the handle of whichever thread calls
// it. On failure no handle is kept, as the earlier one is closed first.
bool YwInitMainThread()
{
    YwCloseMainThread();
    // GetCurrentThread is a pseudo-handle that means "the caller" in whatever thread uses
    // it: the signal thread would suspend itself.
    HANDLE real = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &real, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return false;
    // From here g_mainThread owns the duplicate, and YwCloseMainThread closes it.
    g_mainThread.Attach(real);
    return true;
}

void* YwGetMainThread() { return g_mainThread.GetHandle(); }

void YwCloseMainThread()
{
    g_mainThread.Close();
}

// Looks GetGuiResources up at run time, so the program still starts where User32 lacks it. In that
// case, or if the library does not load, both counts are 0 and the result is false.
bool YwGuiResourceCounts(uint32_t* gdi, uint32_t* user)
{
    *gdi = 0;
    *user = 0;
    HMODULE lib = LoadLibraryA("User32.dll");
    if (!lib)
        return false;
    using GuiResourcesFn = DWORD(WINAPI*)(HANDLE, DWORD);
    auto fn = reinterpret_cast<GuiResourcesFn>(reinterpret_cast<void*>(GetProcAddress(lib, "GetGuiResources")));
    if (fn) {
        *gdi = fn(GetCurrentProcess(), GR_GDIOBJECTS);
        *user = fn(GetCurrentProcess(), GR_USEROBJECTS);
    }
    // Balances the LoadLibraryA above. The pointer is only compared with null afterwards, never
    // called.
    FreeLibrary(lib);
    return fn != nullptr;
}

void YwRecordStartCounts() { YwGuiResourceCounts(&g_startGdi, &g_startUser); }

void YwGetStartCounts(uint32_t* gdi, uint32_t* user)
{
    *gdi = g_startGdi;
    *user = g_startUser;
}

void YwSetApp(YApp* app) { g_app = app; }
YApp* YwGetApp() { return g_app; }

void YwSetAppRunning() { g_appRunning.store(true); }
bool YwAppIsRunning() { return g_appRunning.load(); }

// ---- Hand-over ----

const YStr& YwMakeProcIdName()
{
    // Process 4242 gives YWLIBPROCID4242. The 11 letters, at most 10 digits and the closing zero
    // fill 22 of the 32 places.
    char text[32];
    std::snprintf(text, sizeof text, "YWLIBPROCID%u", static_cast<unsigned>(GetCurrentProcessId()));
    ProcIdName().PutCStr(text, false);
    return ProcIdName();
}

const YStr& YwGetProcIdName() { return ProcIdName(); }

// Copies kYwHandOverBytes bytes, so the caller must supply that many and keeps its own buffer.
// While a block is held, a further call returns false and changes nothing.
bool YwTakeHandOver(const void* bytes)
{
    // This test only saves an allocation; the exchange below decides. If another thread stores its
    // block in between, this copy is freed and the first one stays.
    if (g_handOver.load())
        return false;
    auto* block = static_cast<uint32_t*>(YwMemAlloc(kYwHandOverBytes, false));
    if (!block)
        return false;
    std::memcpy(block, bytes, kYwHandOverBytes);
    uint32_t* expected = nullptr;
    if (!g_handOver.compare_exchange_strong(expected, block)) {
        YwMemFree(block);
        return false;
    }
    return true;
}

bool YwHasHandOver() { return g_handOver.load() != nullptr; }

void* YwHandOverHandle(int32_t index)
{
    // The index counts 32-bit entries, so the valid range is 0 to kYwHandOverBytes / 4 - 1. The
    // handle returned still belongs to the block and is closed with it.
    const uint32_t* block = g_handOver.load();
    if (!block || index < 0 || index >= kYwHandOverBytes / 4)
        return nullptr;
    return HandleFrom32(block[index]);
}

// With end set the call does not return. Without it, the handles are closed, the block is freed
// and the caller goes on; a second call then finds no block.
void YwShutdownProcess(int32_t exitCode, bool end)
{
    YwDebugConsoleClose();
    if (uint32_t* block = g_handOver.exchange(nullptr)) {
        for (int i = 0; i < kYwHandOverBytes / 4; ++i) {
            // A launcher leaves the entries it does not use empty.
            HANDLE h = HandleFrom32(block[i]);
            // An entry of 0xFFFFFFFF is sign-extended to -1, which is INVALID_HANDLE_VALUE, and is
            // passed over like an empty one.
            if (h && h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
        }
        // Ending, the block goes with the process: another thread, stopped anywhere, may
        // hold the heap's lock.
        if (!end)
            YwMemFree(block);
    }
    if (end) {
        // No destructor or exit routine runs: they would run beside, or after the killing
        // of, a thread that may be stopped holding any lock they need.
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    }
}

// ---- Exit hooks ----

YwExitHookFn YwSetExitHook(YwExitHookFn fn)
{
    // Returns the earlier hook so that the caller can chain to it or put it back. Null is stored
    // like any other value and removes the hook.
    YwExitHookFn previous = g_exitHook;
    g_exitHook = fn;
    return previous;
}

YwExitHookFn YwGetExitHook() { return g_exitHook; }

// ---- Device-context hook ----

YwDCHookFn YwSetDCHook(YwDCHookFn fn)
{
    YwDCHookFn previous = g_dcHook;
    // Null is ignored here, unlike in YwSetExitHook: such a call only reports the present hook,
    // and a hook once set can be replaced but not removed.
    if (fn)
        g_dcHook = fn;
    return previous;
}

YwDCHookFn YwGetDCHook() { return g_dcHook; }

void YwCallDCHook(YDC* dc, int32_t phase)
{
    if (g_dcHook)
        g_dcHook(dc, phase);
}

// ---- Application unique name and mutex ----

YMutex& YwGetAppMutex()
{
    static YMutex mutex;
    return mutex;
}

void YwSetAppUniqueName(const YStr& name)
{
    // An empty name changes nothing: the earlier name and mutex stay in use.
    if (name.Length() == 0)
        return;
    AppUniqueName().AssignStr(name);
    // The name is already stored at this point, so a mutex that cannot be made is logged but does
    // not undo it.
    if (!YwGetAppMutex().Create(AppUniqueName()))
        YwLogError(129, "yapp", 60);
}

const YStr& YwGetAppUniqueName() { return AppUniqueName(); }

// ---- Per-instance lock file ----

bool YwAcquireInstanceLock(YStr& base, int32_t* instance, bool* stale)
{
    // A process holds at most one lock. This early return leaves base and both outputs as they
    // were.
    if (g_lock)
        return false;
    *instance = 0;
    *stale = false;
    // The lock belongs to this local until an open succeeds and it moves to g_lock, so the other
    // ways out free it by themselves.
    std::unique_ptr<InstanceLock> lock(new (std::nothrow) InstanceLock);
    if (!lock)
        return false;

    YStr prefix;
    // base works both ways: a text passed in is the prefix of the file name, and on success it is
    // replaced by the full name. An empty base means the user folder followed by the program's
    // base name.
    if (base.Length() > 0) {
        prefix.AssignStr(base);
    } else {
        if (const YAppPaths* paths = YwGetAppPaths())
            prefix.AssignStr(paths->userFolder);
        YStr program;
        program.AssignFormatter(YwFmtModulePath());
        prefix.AppendFormatter(YwFmtPathPart(&program, kYwPathBaseName));
    }

    for (int32_t n = 1; n < 50; ++n) {
        char number[16];
        // Number 7 becomes .lock.007. The numbers run from 1 to 49.
        std::snprintf(number, sizeof number, ".lock.%03d", static_cast<int>(n));
        YStr name(prefix);
        name.PutCStr(number, true);
        // Asked before opening, because afterwards the file exists either way. A file that was
        // there and could still be opened is reported as stale.
        const bool existed = YwFileExists(name);
        // A name that does not open is passed over: if 001 fails and 002 opens, the instance
        // number is 2.
        if (lock->file.Open(name, "wc", "r")) {
            *stale = existed;
            *instance = n;
            base.AssignStr(name);
            lock->name.AssignStr(name);
            g_lock = std::move(lock);
            return true;
        }
    }
    // Nothing is held: a later call may try again.
    return false;
}

void YwReleaseInstanceLock()
{
    if (!g_lock)
        return;
    // Closed before it is deleted, since Windows normally refuses to delete a file that is open. A
    // process that ends without this call leaves the file, which a later start then finds as
    // stale.
    g_lock->file.Close();
    if (g_lock->name.Length() > 0)
        YwDeleteFile(g_lock->name);
    g_lock.reset();
}

// ---- Start-up and shut-down reports ----

void YwRefuseOldWindows(uint32_t versionCode)
{
    wchar_t text[256];
    const bool japanese = YwDefaultUILanguage() == YW_UI_JAPANESE;
    // Both texts take the same single argument, so only the format differs. The 256 is the
    // buffer's length in characters, not bytes.
    std::swprintf(text, 256,
                  japanese ? L"申し訳ありませんが、MS-Windows 2000/XP以降でのみ動作します。(%x)"
                           : L"Sorry, but this program run only on MS-Windows 2000/XP or later. (%x)",
                  static_cast<unsigned>(versionCode));
    YwSystemMessageBox(nullptr, text, japanese ? L"アプリケーションエラー" : L"Application Error", MB_ICONERROR);
}

void YwReportNegativeExit(int32_t exitCode)
{
    YwLogError(exitCode, "ymain", 336);
    YwLogError(0, "ymain", 337);
    wchar_t text[256];
    const bool japanese = YwGetUILanguage() == YW_UI_JAPANESE;
    // The second number shown is fixed at 0, so exit code -3 appears as (-3:0).
    std::swprintf(text, 256,
                  japanese ? L"重大なエラーが発生したため異常終了しました。 (%d:%X)"
                           : L"A serious problem has occurred. The application exits. (%d:%X)",
                  static_cast<int>(exitCode), 0u);
    YwSystemMessageBox(nullptr, text, japanese ? L"アプリケーションエラー" : L"Application Error", MB_ICONERROR);
}

// ---- Small services ----

YPoint& YwGetCursorPos(YPoint& point)
{
    // Zeroed first, so a failed query gives (0, 0), which the caller cannot tell from a cursor
    // really at that point.
    point.InitZero();
    int32_t x = 0;
    int32_t y = 0;
    if (YwCursorScreenPos(&x, &y)) {
        point.x = x;
        point.y = y;
    }
    return point;
}

bool YwDebugConsoleIsOpen() { return g_consoleOpen; }
void YwDebugConsoleClose() { g_consoleOpen = false; }
int32_t YwDebugConsoleWrite(const YStr&) { return 0; }
int32_t YwDebugConsoleReadLine(YStr& line)
{
    line.Clear();
    return 0;
}
int32_t YwDebugConsoleWaitReturn() { return 0; }
