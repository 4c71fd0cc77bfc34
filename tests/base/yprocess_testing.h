// Test helpers that run the programs built beside the test program (the test application
// and the launcher) as real processes, with an environment of the test's own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The handles this process holds. Wine answers GetProcessHandleCount with 0, so the handle
// values are probed (Wine hands them out from the bottom of the table: a long run of
// unused values means the end).
inline int YTestHandleCount()
{
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0)
        return static_cast<int>(count);
    int n = 0;
    DWORD flags = 0;
    uintptr_t lastUsed = 0;
    for (uintptr_t h = 4; h < lastUsed + 4096; h += 4) {
        if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) {
            ++n;
            lastUsed = h;
        }
    }
    return n;
}

// Makes the system open what it keeps open for good on first use of named objects, so that
// handle counts taken afterwards compare.
inline void YTestWarmUpNamedObjects()
{
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, L"ywtest-warm-up");
    if (h)
        CloseHandle(h);
    h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, L"ywtest-warm-up-map");
    if (h)
        CloseHandle(h);
}

// The folder of the running test program, with a trailing backslash.
inline std::wstring YTestProgramFolder()
{
    wchar_t buffer[4096];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    std::wstring path(buffer, n);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// A running child process, ended (if still running) and released with the object.
class YTestProcess {
public:
    YTestProcess() = default;
    ~YTestProcess()
    {
        if (pi_.hProcess) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(pi_.hProcess, 999);
            CloseHandle(pi_.hProcess);
            CloseHandle(pi_.hThread);
        }
    }
    YTestProcess(const YTestProcess&) = delete;
    YTestProcess& operator=(const YTestProcess&) = delete;

    // Starts the program with the arguments (each quoted) and the test's variables added to
    // (or replacing) this process's environment.
    bool Start(const std::wstring& program, const std::vector<std::wstring>& args,
               const std::map<std::wstring, std::wstring>& vars)
    {
        std::wstring commandLine = L"\"" + program + L"\"";
        for (const std::wstring& a : args)
            commandLine += L" \"" + a + L"\"";
        std::wstring block = EnvironmentBlock(vars);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        return CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                              &block[0], nullptr, &si, &pi_) != FALSE;
    }

    // The exit code, or 999 when the process did not end within the time (it is ended).
    DWORD Wait(DWORD milliseconds = 90000)
    {
        if (!pi_.hProcess)
            return 998;
        if (WaitForSingleObject(pi_.hProcess, milliseconds) != WAIT_OBJECT_0) {
            TerminateProcess(pi_.hProcess, 999);
            WaitForSingleObject(pi_.hProcess, INFINITE);
        }
        DWORD code = 997;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }

private:
    static std::wstring EnvironmentBlock(const std::map<std::wstring, std::wstring>& vars)
    {
        std::wstring block;
        wchar_t* env = GetEnvironmentStringsW();
        for (const wchar_t* p = env; *p; p += wcslen(p) + 1) {
            const std::wstring entry = p;
            const size_t eq = entry.find(L'=', 1);
            const std::wstring name = entry.substr(0, eq);
            if (name.rfind(L"YWTEST_", 0) == 0 || vars.count(name))
                continue;
            block += entry;
            block += L'\0';
        }
        FreeEnvironmentStringsW(env);
        for (const auto& v : vars) {
            block += v.first + L"=" + v.second;
            block += L'\0';
        }
        block += L'\0';
        return block;
    }

    PROCESS_INFORMATION pi_ = {};
};

// Runs a program to its end; its exit code (999: it had to be ended).
inline DWORD YTestRun(const std::wstring& program, const std::vector<std::wstring>& args,
                      const std::map<std::wstring, std::wstring>& vars)
{
    YTestProcess p;
    if (!p.Start(program, args, vars))
        return 996;
    return p.Wait();
}

// A name no other test process uses at the same time (for events and mutexes).
inline std::wstring YTestUniqueName(const wchar_t* what)
{
    static int serial = 0;
    wchar_t name[96];
    swprintf(name, 96, L"ywtest-%ls-%lu-%d", what, static_cast<unsigned long>(GetCurrentProcessId()), ++serial);
    return name;
}
