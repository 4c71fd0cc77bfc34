// The real program as a process, driven as a user drives it: YTestViewerProcess starts the
// built TavlinViewer.exe, copied with its data file into a folder of its own under a name of
// its own (the settings file and the instance lock are named after the program, so a run
// shares none of them with another), finds its windows from outside, answers its boxes by
// clicking them, types at it and drags files onto it from a second program (ydragsource,
// built beside the test program) with the real pointer. Everything waits by polling with a
// deadline; what the program does is seen only from outside: its windows, their captions,
// its settings file and its exit code.
//
// The pointer, the keyboard and the front window are the display's, shared by every program
// on it: the tests that use them run alone (RUN_SERIAL in tests/viewer/CMakeLists.txt).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "win/ywin_testing.h"

#ifndef YW_TEST_BUILD_DIR
#define YW_TEST_BUILD_DIR ""
#endif

class YTestViewerProcess {
public:
    // How long a step the program takes may last before the test gives up on it: a busy
    // machine starts a Wine process in seconds.
    static constexpr DWORD kPatience = 60000;
    // How long a program that has nothing left to do may take to end: a program that stays
    // runs for good, and a test waiting for it would wait for good too.
    static constexpr DWORD kEndPatience = 30000;

    YTestViewerProcess()
    {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        static int serial = 0;
        wchar_t name[64];
        swprintf(name, 64, L"TavlinViewer-%lX-%d", static_cast<unsigned long>(GetCurrentProcessId()), ++serial);
        base_ = name;
        folder_ = std::wstring(temp) + L"yw" + base_ + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        wchar_t appData[MAX_PATH + 1] = {};
        SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, TRUE);
        userFolder_ = std::wstring(appData) + L"\\Orvendel\\Tavlin Viewer\\";
        copied_ = CopyFileW((BuildDir() + L"\\src\\app\\TavlinViewer.exe").c_str(), Program().c_str(), FALSE) != FALSE;
    }
    ~YTestViewerProcess()
    {
        // What the screen showed when the test failed, for whoever reads the failure.
        if (::testing::Test::HasFailure() && Running())
            SaveScreen(std::wstring(L"screen-") + base_ + L".bmp");
        End();
        // What the run left in the user's folder is this run's alone.
        for (const std::wstring& file : {Ini(), Lock()})
            DeleteFileW(file.c_str());
        YTestTempDir::RemoveTree(folder_.substr(0, folder_.size() - 1));
    }
    YTestViewerProcess(const YTestViewerProcess&) = delete;
    YTestViewerProcess& operator=(const YTestViewerProcess&) = delete;

    // ---- Before the start ----

    static std::wstring BuildDir()
    {
        const std::string dir = YW_TEST_BUILD_DIR;
        return std::wstring(dir.begin(), dir.end());
    }
    // A chart of the build's test charts (without ".doz").
    static std::wstring Chart(const std::wstring& name) { return BuildDir() + L"\\charts\\" + name + L".doz"; }
    std::wstring Folder() const { return folder_; }
    std::wstring Program() const { return folder_ + base_ + L".exe"; }
    std::wstring DataFile() const { return folder_ + L"VAZ5004.DAT"; }
    // The settings file and the first instance lock, named after the program.
    std::wstring Ini() const
    {
        std::wstring lower = base_;
        for (wchar_t& c : lower)
            c = static_cast<wchar_t>(towlower(c));
        return userFolder_ + lower + L".ini";
    }
    std::wstring Lock() const { return userFolder_ + base_ + L".lock.001"; }
    std::wstring UserFolder() const { return userFolder_; }
    bool UseBuildDataFile() { return CopyFileW((BuildDir() + L"\\VAZ5004.DAT").c_str(), DataFile().c_str(), FALSE) != FALSE; }

    // ---- The run ----

    // Starts the program with the arguments as typed. It runs in this process's locale (Wine
    // hands a program the one of the program that started it): on a Japanese system (code
    // page 932) when the test runs on one.
    bool Start(const std::wstring& args)
    {
        if (!copied_ || process_.hProcess)
            return false;
        std::wstring commandLine = L"\"" + Program() + L"\"" + (args.empty() ? L"" : L" " + args);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        return CreateProcessW(Program().c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(),
                              &si, &process_) != FALSE;
    }
    // The interface a user of this system sees: Japanese on a Japanese system (code page
    // 932), English on any other.
    static const wchar_t* LanguageOption() { return GetACP() == 932 ? L"-L:jpn" : L"-L:eng"; }
    // The test runs on the system it was meant for (YW_EXPECT_CODE_PAGE, set by a suite's
    // .cp932 run): a missing Japanese locale must not pass for a Japanese system.
    static ::testing::AssertionResult OnTheExpectedCodePage()
    {
        const char* page = std::getenv("YW_EXPECT_CODE_PAGE");
        if (!page || GetACP() == static_cast<UINT>(std::atoi(page)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the system's code page is " << GetACP() << ", not " << page;
    }
    bool Running() const { return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    // Waits for the program's end; true with its exit code when it ended by itself in time.
    bool Ended(DWORD* code, DWORD milliseconds = kPatience)
    {
        if (!process_.hProcess || WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0)
            return false;
        return GetExitCodeProcess(process_.hProcess, code) != FALSE;
    }
    // Ends the program if it still runs.
    void End()
    {
        if (!process_.hProcess)
            return;
        if (Running()) {
            TerminateProcess(process_.hProcess, 999);
            WaitForSingleObject(process_.hProcess, kPatience);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        process_ = {};
    }

    // Polls the condition until it holds, the program ends, or the time is up; a poll waits
    // on the program, so its end is seen at once.
    bool Until(const std::function<bool()>& condition, DWORD milliseconds = kPatience)
    {
        const ULONGLONG deadline = GetTickCount64() + milliseconds;
        for (;;) {
            if (condition())
                return true;
            if (!Running() || GetTickCount64() > deadline)
                return condition();
            WaitForSingleObject(process_.hProcess, 20);
        }
    }

    // ---- Its windows, seen from outside ----

    static std::wstring ClassOf(HWND hwnd)
    {
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        return name;
    }
    static std::wstring TitleOf(HWND hwnd)
    {
        wchar_t title[1024] = {};
        GetWindowTextW(hwnd, title, 1024);
        return title;
    }
    static RECT RectOf(HWND hwnd)
    {
        RECT r = {};
        GetWindowRect(hwnd, &r);
        return r;
    }
    // The shown top-level windows of the program.
    std::vector<HWND> Shown() const
    {
        std::vector<HWND> found;
        if (process_.dwThreadId)
            EnumThreadWindows(process_.dwThreadId, &CollectShown, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    HWND FirstShown(const std::function<bool(HWND)>& is) const
    {
        for (HWND hwnd : Shown())
            if (is(hwnd))
                return hwnd;
        return nullptr;
    }
    static bool IsLibraryWindow(HWND hwnd) { return ClassOf(hwnd) == L"YWindow"; }
    static LONG_PTR StyleOf(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE); }
    // The main window: a framed window of the library whose caption names the program.
    HWND Main() const
    {
        return FirstShown([](HWND hwnd) {
            return IsLibraryWindow(hwnd) && (StyleOf(hwnd) & WS_CAPTION) == WS_CAPTION && !(StyleOf(hwnd) & WS_POPUP) &&
                   TitleOf(hwnd).compare(0, 13, L"Tavlin Viewer") == 0;
        });
    }
    // The print preview: a framed window of the library captioned as the preview.
    HWND Preview() const
    {
        return FirstShown([](HWND hwnd) {
            const std::wstring title = TitleOf(hwnd);
            return IsLibraryWindow(hwnd) && !(StyleOf(hwnd) & WS_POPUP) &&
                   (title == L"Print Preview" || title == L"\u5370\u5237\u30D7\u30EC\u30D3\u30E5\u30FC");
        });
    }
    // A box or dialog of the library's own (a popup with a caption).
    HWND Box() const
    {
        return FirstShown([](HWND hwnd) {
            return IsLibraryWindow(hwnd) && (StyleOf(hwnd) & WS_POPUP) && (StyleOf(hwnd) & WS_CAPTION) == WS_CAPTION;
        });
    }
    // A dialog of the system's (the open dialog, the printer driver's settings).
    HWND SystemDialog() const
    {
        return FirstShown([](HWND hwnd) { return ClassOf(hwnd) == L"#32770"; });
    }
    HWND WaitFor(HWND (YTestViewerProcess::*which)() const)
    {
        HWND found = nullptr;
        Until([&]() { return (found = (this->*which)()) != nullptr; });
        return found;
    }
    // The user sees the window: nothing stands over its middle.
    static bool Shows(HWND hwnd)
    {
        const RECT r = RectOf(hwnd);
        const HWND under = WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return under && GetAncestor(under, GA_ROOT) == hwnd;
    }
    // The window that takes the keys now: the front window, or one of its own.
    static bool InFront(HWND hwnd)
    {
        const HWND front = GetForegroundWindow();
        return front && (front == hwnd || GetAncestor(front, GA_ROOTOWNER) == hwnd);
    }

    // ---- Real input through the display ----

    static void MouseTo(int32_t x, int32_t y, DWORD buttons = 0) { YTestPointerTo(x, y, buttons); }
    static void ClickAt(int32_t x, int32_t y)
    {
        MouseTo(x, y);
        MouseTo(x, y, MOUSEEVENTF_LEFTDOWN);
        MouseTo(x, y, MOUSEEVENTF_LEFTUP);
    }
    // A click on the window's caption, which takes it to the front.
    static void ClickCaption(HWND hwnd)
    {
        const RECT r = RectOf(hwnd);
        ClickAt((r.left + r.right) / 2, r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2);
    }
    static void ClickCentre(HWND hwnd)
    {
        const RECT r = RectOf(hwnd);
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Keys held down one after another and let go in the other order (a chord such as
    // Ctrl+P), or a single key.
    static void Keys(std::initializer_list<WORD> chord)
    {
        std::vector<INPUT> in;
        for (WORD key : chord) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = key;
            in.push_back(i);
        }
        for (auto k = chord.end(); k != chord.begin();) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = *--k;
            i.ki.dwFlags = KEYEVENTF_KEYUP;
            in.push_back(i);
        }
        SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    }
    // One key after another, each pressed and let go.
    static void Type(std::initializer_list<WORD> keys)
    {
        for (WORD key : keys)
            Keys({key});
    }
    // A click where nothing happens: the main window's status bar, which takes the window
    // to the front, as a user clicks a window before typing at it.
    void ClickStatusBar()
    {
        const HWND main = Main();
        RECT client = {};
        GetClientRect(main, &client);
        POINT at = {100, client.bottom - 8};
        ClientToScreen(main, &at);
        ClickAt(at.x, at.y);
    }
    // The row of a library box's buttons, left to right (its lowest children).
    static std::vector<HWND> ButtonRow(HWND box)
    {
        std::vector<HWND> children;
        EnumChildWindows(box, &CollectShown, reinterpret_cast<LPARAM>(&children));
        children.erase(std::remove_if(children.begin(), children.end(), [&](HWND c) { return GetParent(c) != box; }),
                       children.end());
        LONG lowest = LONG_MIN;
        for (HWND c : children)
            lowest = std::max(lowest, RectOf(c).top);
        children.erase(std::remove_if(children.begin(), children.end(), [&](HWND c) { return RectOf(c).top != lowest; }),
                       children.end());
        std::sort(children.begin(), children.end(), [](HWND a, HWND b) { return RectOf(a).left < RectOf(b).left; });
        return children;
    }

    // The topmost, then leftmost, child window of that size (the preview's "Setup" is the
    // first 60 x 22 button of its first row of controls).
    static HWND ChildOfSize(HWND parent, LONG width, LONG height)
    {
        std::vector<HWND> children;
        EnumChildWindows(parent, &CollectShown, reinterpret_cast<LPARAM>(&children));
        HWND best = nullptr;
        for (HWND c : children) {
            const RECT r = RectOf(c);
            if (r.right - r.left != width || r.bottom - r.top != height)
                continue;
            const RECT b = best ? RectOf(best) : RECT{};
            if (!best || r.top < b.top || (r.top == b.top && r.left < b.left))
                best = c;
        }
        return best;
    }

    // ---- A drag from another program ----

    // Drags the files from the second program (its window put at the screen's far corner)
    // onto the point with the real pointer, lets go there, and answers what the program
    // that dragged was told, its exit code: 100 + effect for a drop (DROPEFFECT_NONE 0,
    // DROPEFFECT_COPY 1), 200 + effect for a cancelled drag (DragTold tells these), 300 for
    // another success of the drag, a failure's HRESULT, 0 when the drag never started. With
    // afterRelease, that runs at once after the button is let go.
    DWORD Drag(const std::vector<std::wstring>& files, POINT at, const std::function<void()>& afterRelease = nullptr)
    {
        const int32_t x = GetSystemMetrics(SM_CXSCREEN) - 140;
        const int32_t y = GetSystemMetrics(SM_CYSCREEN) - 100;
        std::wstring commandLine = L"\"" + DragSource() + L"\" " + std::to_wstring(x) + L" " + std::to_wstring(y);
        for (const std::wstring& f : files)
            commandLine += L" \"" + f + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION source = {};
        if (!CreateProcessW(DragSource().c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &source))
            return 0;
        DWORD outcome = 0;
        HWND window = nullptr;
        auto waitFor = [&](const std::function<bool()>& condition) {
            const ULONGLONG deadline = GetTickCount64() + kPatience;
            while (!condition()) {
                if (GetTickCount64() > deadline || WaitForSingleObject(source.hProcess, 20) == WAIT_OBJECT_0)
                    return condition();
            }
            return true;
        };
        if (waitFor([&]() {
                EnumThreadWindows(source.dwThreadId, &FindSourceWindow, reinterpret_cast<LPARAM>(&window));
                return window != nullptr;
            })) {
            MouseTo(x + 60, y + 40);
            MouseTo(x + 60, y + 40, MOUSEEVENTF_LEFTDOWN);
            // The drag holds the pointer once it has started.
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            if (waitFor([&]() { return GetGUIThreadInfo(source.dwThreadId, &info) && info.hwndCapture != nullptr; })) {
                for (int step = 1; step <= 4; ++step)
                    MouseTo(x + 60 + (at.x - x - 60) * step / 4, y + 40 + (at.y - y - 40) * step / 4);
                MouseTo(at.x, at.y, MOUSEEVENTF_LEFTUP);
                if (afterRelease)
                    afterRelease();
            } else {
                MouseTo(x + 60, y + 40, MOUSEEVENTF_LEFTUP);
            }
        }
        if (WaitForSingleObject(source.hProcess, kPatience) == WAIT_OBJECT_0)
            GetExitCodeProcess(source.hProcess, &outcome);
        else
            TerminateProcess(source.hProcess, 0);
        CloseHandle(source.hThread);
        CloseHandle(source.hProcess);
        return outcome;
    }
    // A drag's outcome that tells what the source was told.
    static bool DragTold(DWORD outcome) { return outcome >= 100 && outcome < 300; }
    // A point of the main window that the user sees (no box or dialog over it), in its
    // client area, the lowest and leftmost such point first; {-1, -1} when there is none.
    POINT DropPoint() const
    {
        const HWND main = Main();
        RECT client = {};
        GetClientRect(main, &client);
        for (LONG y = client.bottom - 12; y > client.top + 40; y -= 16) {
            for (LONG x = client.left + 30; x < client.right - 30; x += 16) {
                POINT at = {x, y};
                ClientToScreen(main, &at);
                const HWND under = WindowFromPoint(at);
                if (under && GetAncestor(under, GA_ROOT) == main)
                    return at;
            }
        }
        return POINT{-1, -1};
    }

    // ---- Its settings ----

    // The value of a key of the settings file; "" when there is none.
    std::string Setting(const std::string& section, const std::string& key) const
    {
        const std::string text = YTestReadFile(Ini());
        const size_t at = text.find("[" + section + "]");
        if (at == std::string::npos)
            return "";
        size_t line = text.find('\n', at);
        while (line != std::string::npos && line + 1 < text.size() && text[line + 1] != '[') {
            const size_t end = text.find('\n', line + 1);
            std::string entry = text.substr(line + 1, end == std::string::npos ? std::string::npos : end - line - 1);
            if (!entry.empty() && entry.back() == '\r')
                entry.pop_back();
            if (entry.compare(0, key.size() + 1, key + "=") == 0)
                return entry.substr(key.size() + 1);
            line = end;
        }
        return "";
    }

    // Saves the whole screen as a 24-bit BMP in the test's working folder.
    static void SaveScreen(const std::wstring& name)
    {
        const int32_t w = GetSystemMetrics(SM_CXSCREEN);
        const int32_t h = GetSystemMetrics(SM_CYSCREEN);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY | CAPTUREBLT);
        GdiFlush();
        if (FILE* f = _wfopen(name.c_str(), L"wb")) {
            BITMAPFILEHEADER file{};
            const DWORD bytes = static_cast<DWORD>((w * 3 + 3) / 4 * 4) * h;
            file.bfType = 0x4D42;
            file.bfOffBits = sizeof file + sizeof info.bmiHeader;
            file.bfSize = file.bfOffBits + bytes;
            fwrite(&file, sizeof file, 1, f);
            fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f);
            fwrite(bits, 1, bytes, f);
            fclose(f);
            std::printf("the screen at the failure: %ls\n", name.c_str());
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        DeleteObject(bitmap);
    }

private:
    static BOOL CALLBACK CollectShown(HWND hwnd, LPARAM param)
    {
        if (IsWindowVisible(hwnd))
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
        return TRUE;
    }
    static BOOL CALLBACK FindSourceWindow(HWND hwnd, LPARAM param)
    {
        if (!IsWindowVisible(hwnd) || TitleOf(hwnd) != L"ywdragsource")
            return TRUE;
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
    }
    static std::wstring DragSource()
    {
        wchar_t path[MAX_PATH + 1] = {};
        const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring folder(path, n);
        return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"ydragsource.exe";
    }

    std::wstring base_;
    std::wstring folder_;
    std::wstring userFolder_;
    bool copied_ = false;
    PROCESS_INFORMATION process_ = {};
};
