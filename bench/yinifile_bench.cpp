// The settings file with a long run of lines before its sections (a damaged or hand-made
// file): loading it, reading a value from its last section, writing the five window-place
// keys and saving, and the one-key write the viewer makes for each setting (a load and a
// save each), beside copying the file's bytes alone. The memory an open file holds is the
// private bytes the process gained while it was open.
// Usage: yinifile_bench [largest line count, default 5000000]
//
// With "damaged" first, it runs the viewer's own settings traffic instead on the user ini made
// damaged in the ways users' files were seen to be: the reads of a start (the recent list, the
// window place, the magnification, the view flags), three chart opens (the last folder and the
// recent list written each time; the third opens the chart already first) and the window
// place written at the end. Each file is put in place with a write time an hour old, as a
// file from an earlier session has.
// Usage: yinifile_bench damaged
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/yinifile.h"
#include "base/ystrconv.h"
#include "base/ystrops.h"
#include "widgets/yfilehistory.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double PrivateMb()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return 0;
    // Wine reports no private bytes: the pagefile figure is the same count there.
    const SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
    CloseHandle(h);
    return ok;
}

// The floor: the file's bytes read and written once.
double CopyMs(const std::wstring& path, const std::wstring& copy)
{
    const auto t0 = Clock::now();
    CopyFileW(path.c_str(), copy.c_str(), FALSE);
    const double ms = Ms(t0);
    DeleteFileW(copy.c_str());
    return ms;
}

YStr Str(const wchar_t* text)
{
    YStr s;
    YwStrFromWide(s, text);
    return s;
}

void SetHourOldWriteTime(const std::wstring& path)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= 3600ull * 10000000ull;
    FILETIME old{t.LowPart, t.HighPart};
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
}

uint64_t FileIdentity(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return (static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow) ^ info.ftLastWriteTime.dwLowDateTime;
}

// The reads the viewer makes from its start to its first paint.
void StartReads(YFileHistory& history)
{
    history.Init(nullptr, 5);
    {
        YIniFile ini(YIniFile::kUserIni);
        YStr value;
        for (const char* key : {"MainWindow_w", "MainWindow_h", "MainWindow_x", "MainWindow_y", "MainWindow_s"})
            ini.ReadValue("[WindowPos]", key, value);
    }
    YStr mag;
    YwIniRead("[Default]", "NormalView_Mag", mag, "");
    {
        YIniFile ini(YIniFile::kUserIni);
        YStr value;
        for (const char* key : {"Real_Beads", "CenterMark", "BeadsProcedureDirection"})
            ini.ReadValue("[Default]", key, value);
        ini.SaveIfDirty();
    }
}

// What a chart open writes: the folder it came from, then the recent list.
void OpenChart(YFileHistory& history, const YStr& path)
{
    YStr folder(path);
    const int32_t slash = YwStrFindStr(folder, YStr("\\"), -1, false);
    if (slash > 0)
        folder.AssignFromRange(YwStrLeft(path, slash));
    YwIniWrite("[Default]", "DOZ_LastLoadedDir", folder);
    history.AddPath(path);
}

void WindowPlaceAtExit()
{
    YIniFile ini(YIniFile::kUserIni);
    for (const char* key : {"MainWindow_x", "MainWindow_y", "MainWindow_w", "MainWindow_h"})
        ini.WriteValue("[WindowPos]", key, YStr("100"));
    ini.WriteValue("[WindowPos]", "MainWindow_s", YStr("0"));
}

int Damaged()
{
    if (!YwInitAppPaths(YStr("Orvendel\\Tavlin Bench")))
        return 1;
    const std::wstring path = YwStrToWString(YwGetAppPaths()->userIni);
    const std::string good = "[WindowPos]\r\nMainWindow_x=10\r\nMainWindow_y=20\r\nMainWindow_w=800\r\n"
                             "MainWindow_h=600\r\nMainWindow_s=0\r\n[Default]\r\nNormalView_Mag=6\r\n"
                             "Real_Beads=0\r\nCenterMark=1\r\n[Print]\r\nMesh=1\r\n[FileHist]\r\n";
    const std::string recent = "File_01=C:\\charts\\rose.doz\r\nFile_02=C:\\charts\\tulip.doz\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"good file", good + recent},
        {"1M [Default] lines", "", },
        {"one 50 MB line", ""},
        {"5 MB recent entry", ""},
        {"5M blank lines", ""},
    };
    {
        std::string& b = cases[1].bytes;
        b.reserve(11u * 1000000u + good.size() + recent.size());
        for (int i = 0; i < 1000000; ++i)
            b += "[Default]\r\n";
        b += good + recent;
    }
    cases[2].bytes = good + recent + "; " + std::string(50u << 20, 'x') + "\r\n";
    cases[3].bytes = good + "File_01=C:\\" + std::string(5u << 20, 'a') + ".doz\r\n" + recent;
    {
        std::string& b = cases[4].bytes;
        b.reserve(10u * 1000000u + good.size() + recent.size());
        for (int i = 0; i < 5000000; ++i)
            b += "\r\n";
        b += good + recent;
    }

    std::printf("%-20s %8s %9s %9s %9s %11s %11s %9s %9s\n", "file", "MB", "start ms", "open1 ms", "open2 ms",
                "reopen2 ms", "reopen wrote", "recent1 ms", "exit ms");
    const YStr chart1("C:\\charts\\daisy.doz"), chart2("C:\\charts\\lily.doz");
    for (const Case& c : cases) {
        DeleteFileW(path.c_str());
        if (!WriteBytes(path, c.bytes)) {
            std::printf("cannot write %ls\n", path.c_str());
            return 1;
        }
        SetHourOldWriteTime(path);
        YFileHistory history;
        auto t0 = Clock::now();
        StartReads(history);
        const double startMs = Ms(t0);
        t0 = Clock::now();
        OpenChart(history, chart1);
        const double open1Ms = Ms(t0);
        t0 = Clock::now();
        OpenChart(history, chart2);
        const double open2Ms = Ms(t0);
        const uint64_t before = FileIdentity(path);
        t0 = Clock::now();
        OpenChart(history, chart2);
        const double reopenMs = Ms(t0);
        const bool rewritten = FileIdentity(path) != before;
        // The file's first recent entry, opened from the menu (the third entry now).
        YStr first;
        history.GetPathByCommand(kYwFileHistFirst + 2, first);
        t0 = Clock::now();
        if (first.CharCount() > 0)
            OpenChart(history, first);
        const double recentMs = Ms(t0);
        t0 = Clock::now();
        WindowPlaceAtExit();
        const double exitMs = Ms(t0);
        std::printf("%-20s %8.1f %9.1f %9.1f %9.1f %11.1f %11s %9.1f %9.1f\n", c.name,
                    c.bytes.size() / (1024.0 * 1024.0), startMs, open1Ms, open2Ms, reopenMs,
                    rewritten ? "yes" : "no", recentMs, exitMs);
        std::fflush(stdout);
    }
    DeleteFileW(path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "damaged") == 0)
        return Damaged();
    const long largest = argc > 1 ? std::atol(argv[1]) : 5000000L;
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"yinifile_bench.ini";
    const std::wstring copy = path + L".copy";
    const YStr name = Str(path.c_str());
    const std::string sections = "[WindowPos]\r\nMainWindow_x=10\r\nMainWindow_y=20\r\n[Default]\r\nNormalView_Mag=6\r\n"
                                 "[FileHist]\r\nFile_01=C:\\charts\\a.doz\r\n";

    std::printf("%10s %8s %9s %9s %9s %12s %12s %9s\n", "lines", "MB", "copy ms", "load ms", "read ms",
                "5 keys+save", "1 key+save", "held MB");
    for (long lines = 100000; lines <= largest; lines *= 2) {
        std::string bytes;
        bytes.reserve(static_cast<size_t>(lines) * 2 + sections.size());
        for (long i = 0; i < lines; ++i)
            bytes += "\r\n";
        bytes += sections;
        if (!WriteBytes(path, bytes)) {
            std::printf("cannot write %ls\n", path.c_str());
            return 1;
        }
        const double copyMs = CopyMs(path, copy);

        const double before = PrivateMb();
        auto t0 = Clock::now();
        double loadMs = 0, readMs = 0, writeMs = 0, held = 0;
        bool ok = true;
        {
            YIniFile ini(name);
            loadMs = Ms(t0);
            held = PrivateMb() - before;
            t0 = Clock::now();
            YStr value;
            for (int i = 0; i < 10; ++i)
                ok = ini.ReadValue("[FileHist]", "File_01", value) && ok;
            readMs = Ms(t0) / 10;
            t0 = Clock::now();
            const char* keys[] = {"MainWindow_x", "MainWindow_y", "MainWindow_w", "MainWindow_h", "MainWindow_s"};
            for (const char* key : keys)
                ok = ini.WriteValue("[WindowPos]", key, YStr("123")) && ok;
            ok = ini.Save() && ok;
            writeMs = Ms(t0);
        }
        {
            // The one-call write the viewer makes: a load, one key and a save.
            t0 = Clock::now();
            YIniFile ini(name);
            ok = ini.WriteValue("[Default]", "LastColor_1", YStr("")) && ini.Save() && ok;
        }
        const double perWriteMs = Ms(t0);
        std::printf("%10ld %8.1f %9.1f %9.1f %9.2f %12.1f %12.1f %9.1f%s\n", lines, bytes.size() / (1024.0 * 1024.0),
                    copyMs, loadMs, readMs, writeMs, perWriteMs, held, ok ? "" : "  (a step failed)");
        std::fflush(stdout);
        DeleteFileW(path.c_str());
        // A size that takes minutes tells nothing more.
        if (loadMs + writeMs + perWriteMs > 60000)
            break;
        if (lines < largest && lines * 2 > largest)
            lines = largest / 2;
    }
    return 0;
}
