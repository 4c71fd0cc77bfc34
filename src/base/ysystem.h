// The few answers the library takes from the system that tests must be able to change.
// Each is one replaceable function: the product always uses the system's answer; a test
// installs its own to reach a branch that this machine would never take.
#pragma once

#include <cstddef>
#include <cstdint>

using YwAnsiCodePageFn = uint32_t (*)();

// The system's ANSI code page (GetACP), or the test's replacement.
uint32_t YwAnsiCodePage();
// Installs a replacement (null restores the system's); returns the one it replaced.
YwAnsiCodePageFn YwSetAnsiCodePageFn(YwAnsiCodePageFn fn);

// Scoped replacement for tests: YwScopedCodePage cp932(932);
class YwScopedCodePage {
public:
    explicit YwScopedCodePage(uint32_t codePage);
    ~YwScopedCodePage();
    YwScopedCodePage(const YwScopedCodePage&) = delete;
    YwScopedCodePage& operator=(const YwScopedCodePage&) = delete;

private:
    YwAnsiCodePageFn previous_;
    uint32_t previousCodePage_;
};

// ---- File-system calls of folder creation ----
// Folder creation walks network paths and races other processes; these two calls let a test
// stand in for the file system there.

using YwFileAttributesFn = uint32_t (*)(const wchar_t* path);
using YwCreateDirectoryFn = bool (*)(const wchar_t* path);

// The attributes of a file or folder (GetFileAttributesW), or the test's replacement;
// 0xFFFFFFFF (INVALID_FILE_ATTRIBUTES) when there is none.
uint32_t YwFileAttributes(const wchar_t* path);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwFileAttributesFn YwSetFileAttributesFn(YwFileAttributesFn fn);

// Creates one folder (CreateDirectoryW), or the test's replacement; false on failure.
bool YwCreateDirectory(const wchar_t* path);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwCreateDirectoryFn YwSetCreateDirectoryFn(YwCreateDirectoryFn fn);

// ---- Processor and keyboard ----
// A virtual machine may stop the time-stamp counter or make it jump, and the keyboard
// layout depends on the user's input languages: tests stand in for both.

struct HKL__;  // the system's keyboard layout handle (HKL)

using YwTimeStampCounterFn = uint64_t (*)();
using YwKeyboardLayoutFn = HKL__* (*)();

// The processor's time-stamp counter (rdtsc), or the test's replacement.
uint64_t YwTimeStampCounter();
// Installs a replacement (null restores the processor's); returns the one it replaced.
YwTimeStampCounterFn YwSetTimeStampCounterFn(YwTimeStampCounterFn fn);

// The current thread's keyboard layout (GetKeyboardLayout(0)), or the test's replacement.
HKL__* YwKeyboardLayout();
// Installs a replacement (null restores the system's); returns the one it replaced.
YwKeyboardLayoutFn YwSetKeyboardLayoutFn(YwKeyboardLayoutFn fn);

// ---- Windows version and the system's message box ----
// The version gate must be reachable on a machine that reports a newer Windows, and the
// start-up and shut-down boxes must be readable by a test without a person to press OK.

// The fields of the system's version record (GetVersionExA) that the version code uses.
struct YwOsVersion {
    uint32_t platformId = 0;  // 1 the 9x line, 2 the NT line
    uint32_t major = 0;
    uint32_t minor = 0;
};

using YwOsVersionFn = bool (*)(YwOsVersion* out);
using YwSystemMessageBoxFn = int (*)(void* owner, const wchar_t* text, const wchar_t* title, uint32_t style);

// The system's version record, or the test's replacement; false when the call failed.
bool YwQueryOsVersion(YwOsVersion* out);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwOsVersionFn YwSetOsVersionFn(YwOsVersionFn fn);

// Shows the system's modal message box (MessageBoxW), or the test's replacement; the id of
// the button pressed, 0 when the box could not be shown.
int YwSystemMessageBox(void* owner, const wchar_t* text, const wchar_t* title, uint32_t style);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwSystemMessageBoxFn YwSetSystemMessageBoxFn(YwSystemMessageBoxFn fn);

// ---- Mouse position ----
// The pointer is shared by every program on the display: a test that reads where it is
// stands in for it instead of moving the real one under tests running beside it.

using YwCursorScreenPosFn = bool (*)(int32_t* x, int32_t* y);

// The pointer in screen coordinates (GetCursorPos; YwGetCursorPos reads it here), or the
// test's replacement; false (and 0, 0) when the call failed.
bool YwCursorScreenPos(int32_t* x, int32_t* y);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwCursorScreenPosFn YwSetCursorScreenPosFn(YwCursorScreenPosFn fn);

// ---- Registry key opening ----
// Writing under HKEY_CLASSES_ROOT needs rights a user may not have; tests stand in for the
// opening call to reach the branch where the system refuses it.

struct HKEY__;  // the system's registry key handle (HKEY)

using YwRegOpenKeyFn = long (*)(HKEY__* root, const wchar_t* subkey, uint32_t access, HKEY__** out);

// Opens a key (RegOpenKeyExW), or the test's replacement; the system's error code, 0 on success.
long YwRegOpenKey(HKEY__* root, const wchar_t* subkey, uint32_t access, HKEY__** out);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwRegOpenKeyFn YwSetRegOpenKeyFn(YwRegOpenKeyFn fn);

// ---- The program's place and its start ----
// A program finds its data file and its program-side settings beside itself, its user
// settings under the per-user data folder, and its options on its command line: tests run a
// whole program inside the test process with a folder, a settings folder and a command line
// of their own, and make a file copy fail.

using YwProgramFileNameFn = const wchar_t* (*)();
using YwSpecialFolderFn = bool (*)(int32_t csidl, wchar_t* buffer, uint32_t capacity);
using YwCommandLineTextFn = const wchar_t* (*)();
using YwCopyFileFn = bool (*)(const wchar_t* source, const wchar_t* target);

// The test's program file name (a full path), or null when the system's is used
// (GetModuleFileNameW; ylog.h's YwProgramFileName asks here first).
const wchar_t* YwProgramFileNameOverride();
// Installs a replacement (null restores the system's); returns the one it replaced.
YwProgramFileNameFn YwSetProgramFileNameFn(YwProgramFileNameFn fn);

// A special folder by its CSIDL (SHGetSpecialFolderPathW, without creating it), or the
// test's replacement; false when there is none.
bool YwSpecialFolder(int32_t csidl, wchar_t* buffer, uint32_t capacity);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwSpecialFolderFn YwSetSpecialFolderFn(YwSpecialFolderFn fn);

// The process's command line (GetCommandLineW), or the test's replacement.
const wchar_t* YwCommandLineText();
// Installs a replacement (null restores the system's); returns the one it replaced.
YwCommandLineTextFn YwSetCommandLineTextFn(YwCommandLineTextFn fn);

// Copies a file without overwriting one (CopyFileW with fail-if-exists), or the test's
// replacement; false when nothing was copied.
bool YwSystemCopyFile(const wchar_t* source, const wchar_t* target);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwCopyFileFn YwSetCopyFileFn(YwCopyFileFn fn);

// ---- Opening a document with the shell ----
// The program opens its read-me text with whatever program the user has for it; tests
// record the request instead of starting another program.

using YwShellOpenFn = bool (*)(void* owner, const wchar_t* verb, const wchar_t* file, int32_t show);

// ShellExecuteW with that verb and file, no parameters and no directory, or the test's
// replacement; false when the shell could not open the file (no program for it, no access).
bool YwShellOpen(void* owner, const wchar_t* verb, const wchar_t* file, int32_t show);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwShellOpenFn YwSetShellOpenFn(YwShellOpenFn fn);

// ---- The memory of window objects ----
// A window deleted while one of its own handlers runs must never be touched afterwards: a
// test keeps the freed memory of every window, marked, to see any later write or call.

using YwWindowFreeFn = void (*)(void* block, size_t size);

// Releases the memory of a deleted window object (operator delete), or hands it to the
// test's replacement, which then owns it.
void YwWindowFree(void* block, size_t size);
// Installs a replacement (null restores the allocator's); returns the one it replaced.
YwWindowFreeFn YwSetWindowFreeFn(YwWindowFreeFn fn);
