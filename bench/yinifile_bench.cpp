// The settings file with a long run of lines before its sections (a damaged or hand-made
// file): loading it, reading a value from its last section, writing the five window-place
// keys and saving, and the one-key write the viewer makes for each setting (a load and a
// save each), beside copying the file's bytes alone. The memory an open file holds is the
// private bytes the process gained while it was open.
// Usage: yinifile_bench [largest line count, default 5000000]
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/yinifile.h"
#include "base/ystrconv.h"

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

}  // namespace

int main(int argc, char** argv)
{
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
