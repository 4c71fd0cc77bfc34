#include "viewer/ymyapp.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "viewer/yviewer_testing.h"

namespace {

struct Found {
    DWORD thread = 0;
    HWND window = nullptr;
};

BOOL CALLBACK FindViewer(HWND hwnd, LPARAM param)
{
    auto* found = reinterpret_cast<Found*>(param);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (IsWindowVisible(hwnd) && std::wstring(title) == L"Tavlin Viewer") {
        found->window = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// The real program, started and closed as a user would.
TEST(YMyAppProcess, TheProgramStartsShowsItsWindowAndEndsWithZeroWhenClosed)
{
    YTestViewer place;  // only its folder: the program runs with the system's own seams
    const std::wstring folder = place.Root() + L"\\run\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring exe = folder + L"TavlinViewer.exe";
    ASSERT_TRUE(CopyFileW((YTestViewer::BuildDir() + L"\\src\\app\\TavlinViewer.exe").c_str(), exe.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((YTestViewer::BuildDir() + L"\\VAZ5004.DAT").c_str(), (folder + L"VAZ5004.DAT").c_str(), FALSE));

    std::wstring commandLine = L"\"" + exe + L"\" -L:eng";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                               &si, &pi));
    Found found;
    found.thread = pi.dwThreadId;
    // The window stands once the program waits for input; a busy machine may need a few
    // rounds of that wait.
    for (int round = 0; round < 20 && !found.window; ++round) {
        WaitForInputIdle(pi.hProcess, 5000);
        EnumThreadWindows(pi.dwThreadId, &FindViewer, reinterpret_cast<LPARAM>(&found));
        if (!found.window && WaitForSingleObject(pi.hProcess, 250) == WAIT_OBJECT_0)
            break;
    }
    ASSERT_NE(found.window, nullptr);
    PostMessageW(found.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
