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

// The splash carries the program's name too: the main window is the one with a caption.
template <bool kMain>
BOOL CALLBACK FindViewer(HWND hwnd, LPARAM param)
{
    auto* found = reinterpret_cast<Found*>(param);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    const bool captioned = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    if (IsWindowVisible(hwnd) && std::wstring(title) == L"Tavlin Viewer" && captioned == kMain) {
        found->window = hwnd;
        return FALSE;
    }
    return TRUE;
}

class YMyAppProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = place_.Root() + L"\\run\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        exe_ = folder_ + L"TavlinViewer.exe";
        ASSERT_TRUE(CopyFileW((YTestViewer::BuildDir() + L"\\src\\app\\TavlinViewer.exe").c_str(), exe_.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((YTestViewer::BuildDir() + L"\\VAZ5004.DAT").c_str(), (folder_ + L"VAZ5004.DAT").c_str(),
                              FALSE));
        std::wstring commandLine = L"\"" + exe_ + L"\" -L:eng";
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        ASSERT_TRUE(CreateProcessW(exe_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   folder_.c_str(), &si, &process_));
    }
    void TearDown() override
    {
        if (!process_.hProcess)
            return;
        if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    // Closed from outside, the program ends by itself, with 0.
    void ExpectEndsWithZero()
    {
        EXPECT_EQ(WaitForSingleObject(process_.hProcess, 60000), WAIT_OBJECT_0);
        DWORD code = 99;
        GetExitCodeProcess(process_.hProcess, &code);
        EXPECT_EQ(code, 0u);
    }

    YTestViewer place_;  // only its folder: the program runs with the system's own seams
    std::wstring folder_;
    std::wstring exe_;
    PROCESS_INFORMATION process_ = {};
};

}  // namespace

// The real program, started and closed as a user would.
TEST_F(YMyAppProcess, TheProgramStartsShowsItsWindowAndEndsWithZeroWhenClosed)
{
    Found found;
    // The window stands once the program waits for input; a busy machine may need a few
    // rounds of that wait.
    for (int round = 0; round < 20 && !found.window; ++round) {
        WaitForInputIdle(process_.hProcess, 5000);
        EnumThreadWindows(process_.dwThreadId, &FindViewer<true>, reinterpret_cast<LPARAM>(&found));
        if (!found.window && WaitForSingleObject(process_.hProcess, 250) == WAIT_OBJECT_0)
            break;
    }
    ASSERT_NE(found.window, nullptr);
    PostMessageW(found.window, WM_CLOSE, 0, 0);
    ExpectEndsWithZero();
}

// A close from outside while the program starts (the session ends, another program closes
// it) reaches the splash, the only window there is: the program still ends.
TEST_F(YMyAppProcess, AClosedSplashEndsTheProgramOnceItsWindowStands)
{
    Found found;
    for (int round = 0; round < 6000 && !found.window; ++round) {
        EnumThreadWindows(process_.dwThreadId, &FindViewer<false>, reinterpret_cast<LPARAM>(&found));
        if (!found.window && WaitForSingleObject(process_.hProcess, 5) == WAIT_OBJECT_0)
            break;
    }
    ASSERT_NE(found.window, nullptr) << "the splash was never seen";
    PostMessageW(found.window, WM_CLOSE, 0, 0);
    ExpectEndsWithZero();
}
