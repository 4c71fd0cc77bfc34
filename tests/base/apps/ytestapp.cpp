// A program on the library's WinMain whose application writes down what happens to it, for
// the tests that run it as a real process. Everything it does is chosen by environment
// variables:
//   YWTEST_STEPS    file that receives one line per step
//   YWTEST_BOX      message boxes are written to this file ("style|title|text") instead of shown
//   YWTEST_VERSION  "platform.major.minor" reported as the Windows version
//   YWTEST_CODEPAGE the ANSI code page the library sees (932: Japanese texts)
//   YWTEST_NULL     "1": the factory makes no application
//   YWTEST_EXIT     the code Run returns
//   YWTEST_INIT_WAIT  event that Init waits for (at most 60 s), busy with the heap meanwhile
//   YWTEST_LOCK     base path of the instance lock taken in Init ("-": the default base)
//   YWTEST_HOLD     event that Run waits for (at most 60 s) before returning
//   YWTEST_MUTEX    the application's unique name
#include "base/yapp.h"
#include "base/yhandle.h"
#include "base/yinifile.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring Env(const wchar_t* name)
{
    wchar_t value[2048];
    DWORD n = GetEnvironmentVariableW(name, value, 2048);
    return n > 0 && n < 2048 ? std::wstring(value, n) : std::wstring();
}

void AppendUtf8(const std::wstring& path, const std::wstring& line)
{
    if (path.empty())
        return;
    HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::wstring text = line + L"\n";
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

void Step(const std::wstring& line) { AppendUtf8(Env(L"YWTEST_STEPS"), line); }

int RecordBox(void*, const wchar_t* text, const wchar_t* title, uint32_t style)
{
    wchar_t head[32];
    swprintf(head, 32, L"%u|", static_cast<unsigned>(style));
    AppendUtf8(Env(L"YWTEST_BOX"), head + std::wstring(title) + L"|" + text);
    return IDOK;
}

bool PretendVersion(YwOsVersion* out)
{
    unsigned p = 0, major = 0, minor = 0;
    swscanf(Env(L"YWTEST_VERSION").c_str(), L"%u.%u.%u", &p, &major, &minor);
    out->platformId = p;
    out->major = major;
    out->minor = minor;
    return true;
}

uint32_t PretendCodePage() { return static_cast<uint32_t>(wcstoul(Env(L"YWTEST_CODEPAGE").c_str(), nullptr, 10)); }

// Installed before WinMain runs, so that even the version gate's box is recorded.
struct InstallSeams {
    InstallSeams()
    {
        if (!Env(L"YWTEST_BOX").empty())
            YwSetSystemMessageBoxFn(RecordBox);
        if (!Env(L"YWTEST_VERSION").empty())
            YwSetOsVersionFn(PretendVersion);
        if (!Env(L"YWTEST_CODEPAGE").empty())
            YwSetAnsiCodePageFn(PretendCodePage);
    }
} g_installSeams;

std::wstring Flag(const wchar_t* name, bool value) { return std::wstring(L" ") + name + (value ? L"=1" : L"=0"); }

// Waits for a named event, keeping the heap busy: the signal thread may suspend this thread
// at any point, also inside the allocator.
void WaitForEvent(const std::wstring& name, bool churn)
{
    HANDLE ev = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    if (!ev)
        return;
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(ev, churn ? 0 : 50) == WAIT_TIMEOUT && GetTickCount() - start < 60000) {
        if (churn) {
            std::vector<std::string> blocks;
            for (int i = 0; i < 64; ++i)
                blocks.emplace_back(static_cast<size_t>(64 + i * 8), 'x');
            Sleep(0);
        }
    }
    CloseHandle(ev);
}

// Records when the program's static objects are destroyed while its main thread still runs
// on another thread: the two would race over everything the destructors touch.
// Static objects are made on the main thread, so this one takes its own handle to it.
struct WatchStaticDestruction {
    HANDLE main = nullptr;
    WatchStaticDestruction()
    {
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    }
    ~WatchStaticDestruction()
    {
        if (!main || GetThreadId(main) == GetCurrentThreadId())
            return;
        DWORD code = 0;
        const DWORD previous = SuspendThread(main);
        if (previous != static_cast<DWORD>(-1))
            ResumeThread(main);
        const bool running = GetExitCodeThread(main, &code) && code == STILL_ACTIVE && previous == 0;
        Step(std::wstring(L"static destructors") + Flag(L"beside-main", running));
    }
} g_watchStaticDestruction;

YwExitHookFn g_previousHook = nullptr;

bool ExitHook()
{
    if (g_previousHook)
        g_previousHook();
    Step(L"hook" + Flag(L"app", YwGetApp() != nullptr) + Flag(L"paths", YwGetAppPaths() != nullptr));
    return true;
}

class TestApp : public YApp {
public:
    ~TestApp() override { Step(L"delete"); }

    void PreInit() override
    {
        Step(L"PreInit" + Flag(L"paths", YwGetAppPaths() != nullptr) + Flag(L"app", YwGetApp() == this));
    }

    void Init() override
    {
        HANDLE main = YwGetMainThread();
        const bool realHandle = main && main != GetCurrentThread() && GetThreadId(main) == GetCurrentThreadId();
        Step(L"Init" + Flag(L"running", YwAppIsRunning()) + Flag(L"thread", realHandle) +
             Flag(L"handover", YwHasHandOver()));
        g_previousHook = YwSetExitHook(ExitHook);

        const std::wstring wait = Env(L"YWTEST_INIT_WAIT");
        if (!wait.empty()) {
            WaitForEvent(wait, true);
            Step(L"Init-go");
        }
        const std::wstring mutexName = Env(L"YWTEST_MUTEX");
        if (!mutexName.empty()) {
            YStr name;
            YwStrFromWide(name, mutexName.c_str());
            YwSetAppUniqueName(name);
            Step(L"mutex" + Flag(L"handle", YwGetAppMutex().GetHandle() != nullptr) +
                 Flag(L"existed", YwGetAppMutex().AlreadyExisted()));
        }
        const std::wstring lock = Env(L"YWTEST_LOCK");
        if (!lock.empty()) {
            YStr base;
            if (lock != L"-")
                YwStrFromWide(base, lock.c_str());
            int32_t number = 0;
            bool stale = false;
            const bool ok = YwAcquireInstanceLock(base, &number, &stale);
            wchar_t line[64];
            swprintf(line, 64, L"lock ok=%d n=%d stale=%d", ok ? 1 : 0, static_cast<int>(number), stale ? 1 : 0);
            Step(line);
        }
    }

    int32_t Run() override
    {
        Step(L"Run" + Flag(L"running", YwAppIsRunning()));
        const std::wstring hold = Env(L"YWTEST_HOLD");
        if (!hold.empty())
            WaitForEvent(hold, false);
        const std::wstring code = Env(L"YWTEST_EXIT");
        return code.empty() ? YApp::Run() : static_cast<int32_t>(wcstol(code.c_str(), nullptr, 10));
    }

    void AfterRun() override { Step(L"AfterRun"); }

    void Exit() override
    {
        YwReleaseInstanceLock();
        Step(L"Exit" + Flag(L"paths", YwGetAppPaths() != nullptr));
    }
};

}  // namespace

YApp* YwCreateApp()
{
    Step(L"factory" + Flag(L"running", YwAppIsRunning()));
    if (Env(L"YWTEST_NULL") == L"1")
        return nullptr;
    return new TestApp;
}
