// The data file's lookups as the viewer makes them, on data files whose directory is large:
// the build's own data file, the same entries behind 100,000 empty named entries, and behind a
// run of 5 MB of zero bytes (which reads as some 200,000 empty entries). One round is one
// process: the whole viewer started on the data file (it reads its texture there), then an
// old chart with a DMC cloth colour opened (its brand palettes translated, its cloth named).
// The rounds of the three files are interleaved; the figures are medians.
// Usage: ydatafile_bench [rounds]
//        ydatafile_bench child FOLDER    (one round: the viewer in FOLDER, times on stdout)
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/yapp.h"
#include "base/ydocpack.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "base/yuilang.h"
#include "gdi/ydib.h"
#include "gdi/yimagefile.h"
#include "viewer/ymywin.h"
#include "widgets/ymsgbox.h"
#include "win/ywinapp.h"
#include "ybench.h"
#include "ybenchviewer.h"
#include "ychartdesc.h"
#include "ychartfile.h"
#include "ypackwriter.h"

namespace {

bool ReadAll(const std::wstring& path, std::string& out)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteAll(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// One round in this process: prints "start open boxes".
int Child(const std::wstring& folder)
{
    YBenchViewer viewer(folder);
    auto t0 = std::chrono::steady_clock::now();
    YMyWin* w = viewer.Start();
    const double start = Ms(t0);
    if (!w) {
        std::printf("-1 -1 %d\n", YBenchViewer::Boxes());
        return 1;
    }
    YStr chart;
    YwStrFromWide(chart, (folder + L"\\..\\old.doz").c_str());
    t0 = std::chrono::steady_clock::now();
    const bool opened = w->LoadChart(chart);
    YBenchViewer::Pump();
    const double open = Ms(t0);
    std::printf("%.2f %.2f %d %d\n", start, open, YBenchViewer::Boxes(), opened ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

// Runs one child round; false when it did not report.
bool RunChild(const std::wstring& self, const std::wstring& folder, const std::wstring& output, double& start,
              double& open, int& boxes, int& opened)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::wstring line = L"\"" + self + L"\" child \"" + folder + L"\"";
    const bool made = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(out);
    if (!made)
        return false;
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::string text;
    if (!ReadAll(output, text))
        return false;
    std::istringstream in(text);
    return static_cast<bool>(in >> start >> open >> boxes >> opened);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "child") {
        std::vector<wchar_t> wide(MAX_PATH * 4);
        MultiByteToWideChar(CP_ACP, 0, argv[2], -1, wide.data(), static_cast<int>(wide.size()));
        return Child(wide.data());
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring build(self);
    build = build.substr(0, build.find_last_of(L'\\'));
    build = build.substr(0, build.find_last_of(L'\\'));
    std::string data;
    if (!ReadAll(build + L"\\VAZ5004.DAT", data) || data.size() < 48) {
        std::printf("no data file in %ls\n", build.c_str());
        return 1;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"ydatafile_bench";
    CreateDirectoryW(root.c_str(), nullptr);

    // The cloth colour: the DMC palette's last cell, so that the name is searched for through
    // the whole palette.
    uint32_t cloth = 0;
    {
        YDocPackBytes c11b;
        YDIB picture;
        int32_t status = 0;
        YStr dataPath;
        YwStrFromWide(dataPath, (build + L"\\VAZ5004.DAT").c_str());
        if (!YwDocPackExtractBytes(dataPath, YStr("C11B"), c11b, nullptr, nullptr) ||
            !YwDecodePNGMemory(picture, c11b.data.get(), c11b.size, status)) {
            std::printf("the data file's DMC palette could not be read\n");
            return 1;
        }
        cloth = picture.GetPixel(picture.Width() - 1, picture.Height() - 1);
    }
    YChartDesc chart;
    std::string error;
    char desc[200];
    std::snprintf(desc, sizeof desc, "size 40 30\nhcount 14\ngenerate 20\nversion 0x10600\nversion2 0x10600\n"
                  "clothindex 255\nclothcolor 0x%06X\n", static_cast<unsigned>(cloth));
    if (!YChartParse(desc, chart, error) || !YChartWriteFile(chart, root + L"\\old.doz", error)) {
        std::printf("the chart could not be made: %s\n", error.c_str());
        return 1;
    }

    const std::string head = data.substr(0, 48), entries = data.substr(48);
    std::string named;
    for (int i = 0; i < 100000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "E%06d", i);
        named += YPackEntryHeaderBytes(0, 0, 0, name);
    }
    const struct {
        const char* what;
        std::string bytes;
    } kinds[] = {
        {"the build's data file", data},
        {"100,000 empty entries in front", head + named + entries},
        // Whole empty entries of 26 bytes each, so that the data file's own ones follow.
        {"5 MB of zero bytes in front", head + std::string((5u << 20) / 26 * 26, '\0') + entries},
    };
    const int n = static_cast<int>(sizeof kinds / sizeof kinds[0]);
    std::vector<std::wstring> folders;
    for (int k = 0; k < n; ++k) {
        const std::wstring folder = root + L"\\kind" + std::to_wstring(k);
        for (const wchar_t* sub : {L"", L"\\program", L"\\appdata", L"\\documents"})
            CreateDirectoryW((folder + sub).c_str(), nullptr);
        if (!WriteAll(folder + L"\\program\\VAZ5004.DAT", kinds[k].bytes)) {
            std::printf("could not write the data file of %s\n", kinds[k].what);
            return 1;
        }
        folders.push_back(folder);
    }
    // The same lookups alone, in this process: one index for the data file (its walk and the
    // five blocks a start with an old chart of a DMC cloth reads), against a search from the
    // start for each block.
    const char* const kBlocks[] = {"RIMG", "C11", "C11B", "C11B", "C12"};
    std::vector<double> indexed(n), searched(n);
    for (int k = 0; k < n; ++k) {
        YStr path;
        YwStrFromWide(path, (folders[k] + L"\\program\\VAZ5004.DAT").c_str());
        std::vector<double> a, b;
        for (int round = 0; round < rounds; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            {
                YDocPackIndex index(path);
                for (const char* block : kBlocks) {
                    YDocPackBytes bytes;
                    if (!YwDocPackExtractBytes(index, YStr(block), bytes, nullptr, nullptr))
                        std::printf("%s: no %s\n", kinds[k].what, block);
                }
            }
            a.push_back(Ms(t0));
            t0 = std::chrono::steady_clock::now();
            for (const char* block : kBlocks) {
                YDocPackBytes bytes;
                YwDocPackExtractBytes(path, YStr(block), bytes, nullptr, nullptr);
            }
            b.push_back(Ms(t0));
        }
        indexed[k] = YBenchMedian(a);
        searched[k] = YBenchMedian(b);
    }
    std::vector<std::vector<double>> starts(n), opens(n);
    std::vector<int> boxes(n, 0), failed(n, 0);
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < n; ++k) {
            double start = 0, open = 0;
            int b = 0, opened = 0;
            if (!RunChild(self, folders[k], root + L"\\child.txt", start, open, b, opened) || start < 0 || !opened) {
                ++failed[k];
                continue;
            }
            starts[k].push_back(start);
            opens[k].push_back(open);
            boxes[k] += b;
        }
    std::printf("%d rounds a data file, one process a round, medians\n", rounds);
    std::printf("%-34s %10s %12s %16s %6s\n", "data file", "size", "start (ms)", "old chart (ms)", "boxes");
    for (int k = 0; k < n; ++k)
        std::printf("%-34s %8.2f MB %12.1f %16.1f %6d%s\n", kinds[k].what, kinds[k].bytes.size() / 1048576.0,
                    YBenchMedian(starts[k]), YBenchMedian(opens[k]), boxes[k], failed[k] ? "  (some rounds failed)" : "");
    std::printf("\nthe five lookups alone (%s), in this process, medians\n", "RIMG, C11, C11B, C11B, C12");
    std::printf("%-34s %22s %22s\n", "data file", "one index (ms)", "a search each (ms)");
    for (int k = 0; k < n; ++k)
        std::printf("%-34s %22.2f %22.2f\n", kinds[k].what, indexed[k], searched[k]);
    return 0;
}
