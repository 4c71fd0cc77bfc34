// The whole viewer run inside a benchmark, as the process entry runs it (the tests' runner of
// its steps): a program folder of the benchmark's own with the build's data file, settings
// and documents folders of its own (through the system seams), every message box answered
// OK and counted.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "base/ysystem.h"
#include "viewer/ymywin.h"
#include "viewer/yviewerapp_testing.h"
#include "widgets/ymsgbox.h"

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
        Seams& seams = State();
        seams.folder = folder;
        for (const wchar_t* sub : {L"", L"\\program", L"\\appdata", L"\\documents"})
            CreateDirectoryW((folder + sub).c_str(), nullptr);
        seams.program = folder + L"\\program\\TavlinViewer.exe";
        seams.commandLine = L"\"" + seams.program + L"\" -L:eng";
    }
    ~YBenchViewer() { Finish(); }
    YBenchViewer(const YBenchViewer&) = delete;
    YBenchViewer& operator=(const YBenchViewer&) = delete;

    // Copies the build's data file into the program folder.
    bool CopyDataFile() const
    {
        return CopyFileW((YBenchBuildDir() + L"\\VAZ5004.DAT").c_str(),
                         (State().folder + L"\\program\\VAZ5004.DAT").c_str(), FALSE) != FALSE;
    }
    // The application's steps up to its loop; the main window, or null when it did not stand.
    YMyWin* Start()
    {
        YwSetProgramFileNameFn([] { return State().program.c_str(); });
        YwSetSpecialFolderFn(&SpecialFolder);
        YwSetCommandLineTextFn([] { return State().commandLine.c_str(); });
        YwSetMessageBoxFn([](const YMsgBoxRequest&) -> uint32_t {
            ++State().boxes;
            return IDOK;
        });
        app_ = YTestStartApp();
        Pump();
        return YTestMainWindow();
    }
    // Ends the loop and runs the application's remaining steps.
    void Finish()
    {
        if (app_)
            YTestEndApp(app_);
        app_ = nullptr;
    }

    // Dispatches what is queued, a bounded number of rounds.
    static void Pump()
    {
        MSG msg;
        // A quit is left for the loop that ends on it.
        for (int round = 0; round < 500 && YwPeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++round) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The boxes answered so far.
    static int Boxes() { return State().boxes; }

private:
    // What the seams answer: one set for the process.
    struct Seams {
        std::wstring folder;
        std::wstring program;
        std::wstring commandLine;
        int boxes = 0;
    };
    static Seams& State()
    {
        static Seams seams;
        return seams;
    }
    static bool SpecialFolder(int32_t csidl, wchar_t* buffer, uint32_t capacity)
    {
        const std::wstring folder = State().folder + (csidl == CSIDL_APPDATA ? L"\\appdata" : L"\\documents");
        if (folder.size() + 1 > capacity)
            return false;
        wcscpy(buffer, folder.c_str());
        return true;
    }

    YApp* app_ = nullptr;
};
