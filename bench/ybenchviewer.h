// The whole viewer run inside a benchmark, as the process entry runs it: a program folder of
// the benchmark's own with the build's data file, settings and documents folders of its own
// (through the system seams), every message box answered OK and counted.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "base/yapp.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ysystem.h"
#include "base/yuilang.h"
#include "viewer/ymywin.h"
#include "widgets/ymsgbox.h"
#include "win/ywinapp.h"

// The median of a run of figures (0 for none).
inline double YBenchMedian(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The build folder: the one above the benchmark's own.
inline std::wstring YBenchBuildDir()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring build(self);
    build = build.substr(0, build.find_last_of(L'\\'));
    return build.substr(0, build.find_last_of(L'\\'));
}

class YBenchViewer {
public:
    // The folder holds "program" (with the data file when one is copied there), "appdata"
    // and "documents"; they are made when missing.
    explicit YBenchViewer(const std::wstring& folder)
    {
        Folder() = folder;
        for (const wchar_t* sub : {L"", L"\\program", L"\\appdata", L"\\documents"})
            CreateDirectoryW((folder + sub).c_str(), nullptr);
        Program() = folder + L"\\program\\TavlinViewer.exe";
        CommandLineText() = L"\"" + Program() + L"\" -L:eng";
    }
    ~YBenchViewer() { Finish(); }
    YBenchViewer(const YBenchViewer&) = delete;
    YBenchViewer& operator=(const YBenchViewer&) = delete;

    // Copies the build's data file into the program folder.
    bool CopyDataFile() const
    {
        return CopyFileW((YBenchBuildDir() + L"\\VAZ5004.DAT").c_str(), (Folder() + L"\\program\\VAZ5004.DAT").c_str(),
                         FALSE) != FALSE;
    }
    // The application's steps up to its loop; the main window, or null when it did not stand.
    YMyWin* Start()
    {
        YwSetProgramFileNameFn(&ProgramFileName);
        YwSetSpecialFolderFn(&SpecialFolder);
        YwSetCommandLineTextFn(&CommandLine);
        YwSetMessageBoxFn(&AnswerBox);
        YwSetUILanguage(0);
        YwInitAppPaths(YStr(""));
        app_ = YwCreateApp();
        YwSetApp(app_);
        app_->PreInit();
        app_->Init();
        Pump();
        return MainWindow();
    }
    // Ends the loop and runs the application's remaining steps.
    void Finish()
    {
        if (!app_)
            return;
        YwSetAppRunning();
        _YwExit();
        app_->Run();
        app_->AfterRun();
        if (YwExitHookFn hook = YwGetExitHook())
            hook();
        YwFreeAppPaths();
        app_->Exit();
        delete app_;
        app_ = nullptr;
    }

    static YMyWin* MainWindow()
    {
        for (YListNode* n = YwGetAppWindows().GetHead(); n; n = n->next) {
            if (auto* w = dynamic_cast<YMyWin*>(static_cast<YWin0*>(n->data)))
                return w->GetHandle() ? w : nullptr;
        }
        return nullptr;
    }
    // Dispatches what is queued, a bounded number of rounds.
    static void Pump()
    {
        MSG msg;
        for (int round = 0; round < 500 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++round) {
            if (msg.message == WM_QUIT)
                return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The boxes answered so far.
    static int& Boxes()
    {
        static int boxes = 0;
        return boxes;
    }

private:
    static std::wstring& Folder()
    {
        static std::wstring folder;
        return folder;
    }
    static std::wstring& Program()
    {
        static std::wstring program;
        return program;
    }
    static std::wstring& CommandLineText()
    {
        static std::wstring line;
        return line;
    }
    static const wchar_t* ProgramFileName() { return Program().c_str(); }
    static const wchar_t* CommandLine() { return CommandLineText().c_str(); }
    static bool SpecialFolder(int32_t csidl, wchar_t* buffer, uint32_t capacity)
    {
        const std::wstring folder = Folder() + (csidl == CSIDL_APPDATA ? L"\\appdata" : L"\\documents");
        if (folder.size() + 1 > capacity)
            return false;
        wcscpy(buffer, folder.c_str());
        return true;
    }
    static uint32_t AnswerBox(const YMsgBoxRequest&)
    {
        ++Boxes();
        return IDOK;
    }

    YApp* app_ = nullptr;
};
