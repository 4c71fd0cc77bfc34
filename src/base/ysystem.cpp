/*
 * Routes a handful of system calls through replaceable function pointers. Each service has a
 * default implementation, a pointer that starts at it, a public function that calls through the
 * pointer, and a setter that swaps it. The setters hand back the previous function, so a caller
 * can put it back later, and treat null as a request for the default. The pointers are
 * process-wide and changed without a lock, so swap them while no other thread is calling through
 * them.
 */
#include "base/ysystem.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <x86intrin.h>

#include <new>

namespace {

uint32_t SystemAnsiCodePage() { return GetACP(); }

// Initialised with a constant address, as are the other pointers below, so it is already set when
// constructors of globals elsewhere run.
YwAnsiCodePageFn g_ansiCodePage = SystemAnsiCodePage;

// The scoped replacement keeps its code page here; one at a time is all tests need.
uint32_t g_scopedCodePage = 0;
uint32_t ScopedAnsiCodePage() { return g_scopedCodePage; }

}  // namespace

uint32_t YwAnsiCodePage() { return g_ansiCodePage(); }

// The result is never null: the first call returns SystemAnsiCodePage itself, and passing that
// back restores the starting state.
YwAnsiCodePageFn YwSetAnsiCodePageFn(YwAnsiCodePageFn fn)
{
    YwAnsiCodePageFn previous = g_ansiCodePage;
    g_ansiCodePage = fn ? fn : SystemAnsiCodePage;
    return previous;
}

// Saves both the number and the function, so scopes can nest. The number is stored before the
// function is installed, so the function does not report an older page.
YwScopedCodePage::YwScopedCodePage(uint32_t codePage) : previousCodePage_(g_scopedCodePage)
{
    g_scopedCodePage = codePage;
    previous_ = YwSetAnsiCodePageFn(ScopedAnsiCodePage);
}

// Scopes must end in reverse order of creation. With 1252 inside 932, ending the inner one leaves
// ScopedAnsiCodePage installed and sets the number back to 932.
YwScopedCodePage::~YwScopedCodePage()
{
    YwSetAnsiCodePageFn(previous_);
    g_scopedCodePage = previousCodePage_;
}

// ---- File-system calls of folder creation ----

namespace {

uint32_t SystemFileAttributes(const wchar_t* path) { return GetFileAttributesW(path); }
// Creates a single level with default security. It also fails when the folder already exists or
// its parent is missing, and the bool does not tell these apart.
bool SystemCreateDirectory(const wchar_t* path) { return CreateDirectoryW(path, nullptr) != FALSE; }

YwFileAttributesFn g_fileAttributes = SystemFileAttributes;
YwCreateDirectoryFn g_createDirectory = SystemCreateDirectory;

}  // namespace

uint32_t YwFileAttributes(const wchar_t* path) { return g_fileAttributes(path); }

YwFileAttributesFn YwSetFileAttributesFn(YwFileAttributesFn fn)
{
    YwFileAttributesFn previous = g_fileAttributes;
    g_fileAttributes = fn ? fn : SystemFileAttributes;
    return previous;
}

bool YwCreateDirectory(const wchar_t* path) { return g_createDirectory(path); }

YwCreateDirectoryFn YwSetCreateDirectoryFn(YwCreateDirectoryFn fn)
{
    YwCreateDirectoryFn previous = g_createDirectory;
    g_createDirectory = fn ? fn : SystemCreateDirectory;
    return previous;
}

// ---- Processor and keyboard ----

namespace {

// rdtsc does not wait for earlier instructions to finish, so very short intervals measured with it
// are imprecise.
uint64_t ProcessorTimeStampCounter() { return __rdtsc(); }
// Thread id 0 means the calling thread, so the answer can differ between threads.
HKL__* SystemKeyboardLayout() { return GetKeyboardLayout(0); }

YwTimeStampCounterFn g_timeStampCounter = ProcessorTimeStampCounter;
YwKeyboardLayoutFn g_keyboardLayout = SystemKeyboardLayout;

}  // namespace

uint64_t YwTimeStampCounter() { return g_timeStampCounter(); }

YwTimeStampCounterFn YwSetTimeStampCounterFn(YwTimeStampCounterFn fn)
{
    YwTimeStampCounterFn previous = g_timeStampCounter;
    g_timeStampCounter = fn ? fn : ProcessorTimeStampCounter;
    return previous;
}

HKL__* YwKeyboardLayout() { return g_keyboardLayout(); }

YwKeyboardLayoutFn YwSetKeyboardLayoutFn(YwKeyboardLayoutFn fn)
{
    YwKeyboardLayoutFn previous = g_keyboardLayout;
    g_keyboardLayout = fn ? fn : SystemKeyboardLayout;
    return previous;
}

// ---- Windows version and the system's message box ----

namespace {

// Leaves *out untouched when the call fails; YwQueryOsVersion has cleared it beforehand.
bool SystemOsVersion(YwOsVersion* out)
{
    OSVERSIONINFOA info = {};
    // The call checks this size to learn which record it was given, and fails if it is not set.
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL ok = GetVersionExA(&info);
#pragma GCC diagnostic pop
    if (!ok)
        return false;
    out->platformId = info.dwPlatformId;
    out->major = info.dwMajorVersion;
    out->minor = info.dwMinorVersion;
    return true;
}

// The box runs its own message loop, so window procedures of the calling thread can run before
// this returns. A null owner gives a box without an owner window.
int SystemMessageBox(void* owner, const wchar_t* text, const wchar_t* title, uint32_t style)
{
    return MessageBoxW(static_cast<HWND>(owner), text, title, style);
}

YwOsVersionFn g_osVersion = SystemOsVersion;
YwSystemMessageBoxFn g_messageBox = SystemMessageBox;

}  // namespace

// Clears the record first, so a failing call or a replacement that fills only some fields leaves
// zeros rather than old values. out must not be null.
bool YwQueryOsVersion(YwOsVersion* out)
{
    *out = YwOsVersion();
    return g_osVersion(out);
}

YwOsVersionFn YwSetOsVersionFn(YwOsVersionFn fn)
{
    YwOsVersionFn previous = g_osVersion;
    g_osVersion = fn ? fn : SystemOsVersion;
    return previous;
}

int YwSystemMessageBox(void* owner, const wchar_t* text, const wchar_t* title, uint32_t style)
{
    return g_messageBox(owner, text, title, style);
}

YwSystemMessageBoxFn YwSetSystemMessageBoxFn(YwSystemMessageBoxFn fn)
{
    YwSystemMessageBoxFn previous = g_messageBox;
    g_messageBox = fn ? fn : SystemMessageBox;
    return previous;
}

// ---- Mouse position ----

namespace {

// Writes both outputs on failure too, so x and y must be valid pointers in either case.
bool SystemCursorScreenPos(int32_t* x, int32_t* y)
{
    POINT p{};
    const bool ok = GetCursorPos(&p) != 0;
    *x = ok ? p.x : 0;
    *y = ok ? p.y : 0;
    return ok;
}

YwCursorScreenPosFn g_cursorScreenPos = SystemCursorScreenPos;

}  // namespace

bool YwCursorScreenPos(int32_t* x, int32_t* y)
{
    return g_cursorScreenPos(x, y);
}

YwCursorScreenPosFn YwSetCursorScreenPosFn(YwCursorScreenPosFn fn)
{
    YwCursorScreenPosFn previous = g_cursorScreenPos;
    g_cursorScreenPos = fn ? fn : SystemCursorScreenPos;
    return previous;
}

// ---- Registry key opening ----

namespace {

// On success the caller owns the key in *out and must close it with RegCloseKey. The result is the
// error code itself; GetLastError is not used for it.
long SystemRegOpenKey(HKEY__* root, const wchar_t* subkey, uint32_t access, HKEY__** out)
{
    return RegOpenKeyExW(root, subkey, 0, access, out);
}

YwRegOpenKeyFn g_regOpenKey = SystemRegOpenKey;

}  // namespace

long YwRegOpenKey(HKEY__* root, const wchar_t* subkey, uint32_t access, HKEY__** out)
{
    return g_regOpenKey(root, subkey, access, out);
}

YwRegOpenKeyFn YwSetRegOpenKeyFn(YwRegOpenKeyFn fn)
{
    YwRegOpenKeyFn previous = g_regOpenKey;
    g_regOpenKey = fn ? fn : SystemRegOpenKey;
    return previous;
}

// ---- The program's place and its start ----

namespace {

// The default supplies no name, and null tells the caller to ask the system itself.
const wchar_t* NoProgramFileName() { return nullptr; }

bool SystemSpecialFolder(int32_t csidl, wchar_t* buffer, uint32_t capacity)
{
    // The shell call takes no buffer size and expects room for MAX_PATH characters, so smaller
    // buffers are refused up front: 260 fails, 261 passes.
    if (!buffer || capacity < MAX_PATH + 1)
        return false;
    buffer[0] = 0;
    // Success with an empty path also counts as failure, which is why the buffer is emptied before
    // the call.
    return SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE) && buffer[0];
}

// The text belongs to the system; callers must not free it.
const wchar_t* SystemCommandLineText() { return GetCommandLineW(); }

// TRUE makes the copy fail when target exists, so an existing file is kept and the result is
// false.
bool SystemCopyFile(const wchar_t* source, const wchar_t* target)
{
    return CopyFileW(source, target, TRUE) != FALSE;
}

YwProgramFileNameFn g_programFileName = NoProgramFileName;
YwSpecialFolderFn g_specialFolder = SystemSpecialFolder;
YwCommandLineTextFn g_commandLineText = SystemCommandLineText;
YwCopyFileFn g_copyFile = SystemCopyFile;

}  // namespace

const wchar_t* YwProgramFileNameOverride() { return g_programFileName(); }

YwProgramFileNameFn YwSetProgramFileNameFn(YwProgramFileNameFn fn)
{
    YwProgramFileNameFn previous = g_programFileName;
    g_programFileName = fn ? fn : NoProgramFileName;
    return previous;
}

bool YwSpecialFolder(int32_t csidl, wchar_t* buffer, uint32_t capacity)
{
    return g_specialFolder(csidl, buffer, capacity);
}

YwSpecialFolderFn YwSetSpecialFolderFn(YwSpecialFolderFn fn)
{
    YwSpecialFolderFn previous = g_specialFolder;
    g_specialFolder = fn ? fn : SystemSpecialFolder;
    return previous;
}

const wchar_t* YwCommandLineText() { return g_commandLineText(); }

YwCommandLineTextFn YwSetCommandLineTextFn(YwCommandLineTextFn fn)
{
    YwCommandLineTextFn previous = g_commandLineText;
    g_commandLineText = fn ? fn : SystemCommandLineText;
    return previous;
}

bool YwSystemCopyFile(const wchar_t* source, const wchar_t* target) { return g_copyFile(source, target); }

YwCopyFileFn YwSetCopyFileFn(YwCopyFileFn fn)
{
    YwCopyFileFn previous = g_copyFile;
    g_copyFile = fn ? fn : SystemCopyFile;
    return previous;
}

// ---- Opening a document with the shell ----

namespace {

bool SystemShellOpen(void* owner, const wchar_t* verb, const wchar_t* file, int32_t show)
{
    // Above 32 is success; anything else is an error code.
    const HINSTANCE result = ShellExecuteW(static_cast<HWND>(owner), verb, file, nullptr, nullptr, show);
    // The handle type only carries a number here, so it is compared as an integer of pointer
    // width: 31, no program associated, gives false and 42 gives true.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

YwShellOpenFn g_shellOpen = SystemShellOpen;

}  // namespace

bool YwShellOpen(void* owner, const wchar_t* verb, const wchar_t* file, int32_t show)
{
    return g_shellOpen(owner, verb, file, show);
}

YwShellOpenFn YwSetShellOpenFn(YwShellOpenFn fn)
{
    YwShellOpenFn previous = g_shellOpen;
    g_shellOpen = fn ? fn : SystemShellOpen;
    return previous;
}

// ---- The memory of window objects ----

namespace {

// Frees memory only and runs no destructor, so the object must already be destroyed. size must be
// the size the block was allocated with.
void AllocatorWindowFree(void* block, size_t size)
{
    ::operator delete(block, size);
}

YwWindowFreeFn g_windowFree = AllocatorWindowFree;

}  // namespace

void YwWindowFree(void* block, size_t size)
{
    g_windowFree(block, size);
}

// Blocks that a replacement has kept are not released by swapping it out; whoever installed it
// still has to free them.
YwWindowFreeFn YwSetWindowFreeFn(YwWindowFreeFn fn)
{
    YwWindowFreeFn previous = g_windowFree;
    g_windowFree = fn ? fn : AllocatorWindowFree;
    return previous;
}
