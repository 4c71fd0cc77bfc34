// Reading a shape-set file of line shapes (the stored form of a chart's back stitches) and
// copying the set, against a plain read of the same file into memory.
// Usage: yshape_bench [shapes] [runs]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ystr.h"
#include "base/ystrconv.h"
#include "canvas/ybinfile.h"
#include "canvas/yshape.h"
#include "ybench.h"

namespace {

YStr ToStr(const std::wstring& text)
{
    YStr str;
    YwStrFromWide(str, text.c_str());
    return str;
}

// The whole file through one system read; the bytes read.
size_t PlainRead(const std::wstring& path, std::vector<char>& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // A file that cannot be opened counts as 0 bytes, which then shows as 0.00 MB in the report.
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size = {};
    GetFileSizeEx(h, &size);
    // Sizing the vector also fills it with zeros. The caller times the whole function, so this
    // cost belongs to the plain read.
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    return got;
}

}  // namespace

int main(int argc, char** argv)
{
    const int shapes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"yshape_bench.bin";
    {
        YShapeSet set;
        for (int i = 0; i < shapes; ++i) {
            YShape* s = new YShape();
            // The lines start on a grid 500 wide: shape 1234 starts at column 234, row 2.
            s->Create(YShape::kLine, i % 500, i / 500, 1, 0, 0, 1);
            // The product wraps at 32 bits and keeps its low 24, so i = 1 gives 0x3779B1. As the
            // factor is odd, no two shapes below 2^24 share a colour.
            s->lineColor = static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFF;
            set.Add(s, true);
        }
        YBinFile out;
        if (!out.OpenPath(ToStr(path), "c") || YwWriteShapeSetStream(out, set, false) < 0) {
            std::printf("cannot write %ls\n", path.c_str());
            return 1;
        }
        // Closed before the timed part, which opens the same path again.
        out.Close();
    }

    double plainBest = 1e300, readBest = 1e300, copyBest = 1e300;
    size_t fileBytes = 0;
    int32_t count = 0;
    for (int run = 0; run < runs; ++run) {
        // The vector and both sets are new in each run, so every run pays for its own allocations.
        // They are destroyed after the last time is taken, so freeing them is not measured.
        std::vector<char> bytes;
        auto t0 = std::chrono::steady_clock::now();
        fileBytes = PlainRead(path, bytes);
        plainBest = std::min(plainBest, Ms(t0));

        YShapeSet set;
        t0 = std::chrono::steady_clock::now();
        // The result is not looked at here; a failed or short read shows in count, which decides
        // the exit code.
        YwReadShapeSetFile(ToStr(path), set);
        readBest = std::min(readBest, Ms(t0));
        count = set.GetCount();

        YShapeSet copy;
        t0 = std::chrono::steady_clock::now();
        copy.CopyFrom(set);
        copyBest = std::min(copyBest, Ms(t0));
    }
    DeleteFileW(path.c_str());

    const double mb = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
    std::printf("%d line shapes, %.2f MB, best of %d runs\n", count, mb, runs);
    std::printf("%-24s %10s %14s %12s\n", "", "ms", "ns per shape", "MB/s");
    const auto row = [&](const char* what, double ms) {
        // Milliseconds times 1e6 are nanoseconds: 12 ms for 100,000 shapes is 120 ns each. The max
        // keeps an empty read from dividing by zero.
        std::printf("%-24s %10.2f %14.1f %12.1f\n", what, ms, ms * 1e6 / std::max(1, count),
                    ms > 0 ? mb / (ms / 1000.0) : 0.0);
    };
    row("plain read into memory", plainBest);
    row("read the shape set", readBest);
    row("copy the set", copyBest);
    // The count is that of the last run's read, so the program succeeds only if all shapes written
    // came back in it.
    return count == shapes ? 0 : 1;
}
