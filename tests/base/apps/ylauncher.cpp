// Starts a program the way a launching program hands over to it: the child is created
// suspended, a mapping "YWLIBPROCID<pid>" receives four 32-bit handles (the read end of a
// pipe, duplicated into the child, at index 2), then the child runs and the launcher answers
// on the pipe. Its exit code is the child's (200 and above: the launcher failed).
//
//   ylauncher ANSWER GO-EVENT PROGRAM [DELAY]
//     ANSWER    the bytes written to the pipe at once; "-" writes nothing, "!" closes the
//               pipe without writing
//     GO-EVENT  an event set once the child has read the answer ("-": none)
//     DELAY     milliseconds to wait before answering (0)
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4)
        return 200;
    const std::wstring answer = argv[1];
    const std::wstring goEvent = argv[2];
    std::wstring commandLine = L"\"" + std::wstring(argv[3]) + L"\"";

    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0))
        return 201;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(argv[3], &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                        &pi))
        return 202;
    HANDLE childRead = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), readEnd, pi.hProcess, &childRead, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        TerminateProcess(pi.hProcess, 203);
        return 203;
    }
    char name[64];
    std::snprintf(name, sizeof name, "YWLIBPROCID%lu", static_cast<unsigned long>(pi.dwProcessId));
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name);
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 16) : nullptr;
    if (!view) {
        TerminateProcess(pi.hProcess, 204);
        return 204;
    }
    const uint32_t handles[4] = {0, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(childRead)), 0};
    std::memcpy(view, handles, sizeof handles);
    UnmapViewOfFile(view);
    ResumeThread(pi.hThread);
    if (argc > 4)
        Sleep(static_cast<DWORD>(_wtoi(argv[4])));

    if (answer == L"!") {
        CloseHandle(writeEnd);
        writeEnd = nullptr;
    } else if (answer != L"-") {
        std::string bytes(answer.begin(), answer.end());
        DWORD written = 0;
        WriteFile(writeEnd, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    if (goEvent != L"-") {
        // The answer is gone from the pipe once the child has read it.
        const DWORD start = GetTickCount();
        DWORD available = 1;
        while (GetTickCount() - start < 60000 && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
            if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) || available == 0)
                break;
            Sleep(20);
        }
        if (HANDLE ev = OpenEventW(EVENT_MODIFY_STATE, FALSE, goEvent.c_str())) {
            SetEvent(ev);
            CloseHandle(ev);
        }
    }

    DWORD code = 205;
    if (WaitForSingleObject(pi.hProcess, 90000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 206);
    if (writeEnd)
        CloseHandle(writeEnd);
    CloseHandle(readEnd);
    CloseHandle(mapping);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    LocalFree(argv);
    return static_cast<int>(code);
}
