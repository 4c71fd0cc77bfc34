// The page heap on the blocks the document pack hands out in memory: each read of the first
// byte past an entry's bytes must fault and end the program with the page heap's report, for
// a stored entry and for a compressed one alike (whose bytes are unpacked into a buffer that
// grows as it goes). The CTest tests around them (tests/pageheap/CMakeLists.txt, in the order
// of kPackBlocks) expect that report, naming the block's size and the pack reader as its maker.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/ydocpack.h"
#include "base/ystr.h"
#include "base/ystrconv.h"
#include "ypackwriter.h"

namespace {

volatile int gTouched = 0;

// Reads p[i] where only the page heap can stop it: inside a window procedure, whose faults
// Wine would otherwise swallow.
__attribute__((noinline)) LRESULT CALLBACK ReadPastInWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP) {
        gTouched = gTouched + reinterpret_cast<const volatile uint8_t*>(lp)[wp] + 1;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void ReadThroughWindow(const uint8_t* bytes, size_t index)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ReadPastInWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"YDocPackCanary";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    SendMessageW(hwnd, WM_APP, index, reinterpret_cast<LPARAM>(bytes));
    DestroyWindow(hwnd);
}

std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return s;
}

}  // namespace

// An entry and how it is stored; tests/pageheap/CMakeLists.txt lists them in the same order.
struct PackBlock {
    const char* what;
    size_t size;     // the entry's data
    bool gzip;       // one gzip member, or two in a row
    int members;
    bool cut;        // the pack's end cuts the entry's last byte off (what is there is read)
};

namespace {

const PackBlock kPackBlocks[] = {
    {"stored", 1000, false, 1, false},
    {"compressed", 1000, true, 1, false},
    {"compressed, far larger than its packed bytes", 100000, true, 1, false},
    {"compressed, two members", 1000, true, 2, false},
    {"compressed, cut short", 100000, true, 1, true},
    {"compressed, no bytes", 0, true, 1, false},
};

}  // namespace

class PackBlockCanary : public testing::TestWithParam<PackBlock> {};

TEST_P(PackBlockCanary, ReadPastTheEnd)
{
    const PackBlock& b = GetParam();
    const std::string data = Pattern(b.size);
    std::string stored = data;
    if (b.gzip && b.members == 2)
        stored = YPackGzip(data.substr(0, b.size / 2)) + YPackGzip(data.substr(b.size / 2));
    else if (b.gzip)
        stored = YPackGzip(data);
    std::string pack = YPackHeaderBytes("DODOZ/TEST", 5) +
                       YPackEntryHeaderBytes(b.gzip ? kYPackFlagGzip : 0, 0, static_cast<uint32_t>(stored.size()), "X") +
                       stored;
    if (b.cut)
        pack.pop_back();
    wchar_t folder[MAX_PATH], file[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameW(folder, L"ypc", 0, file), 0u);
    HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, pack.data(), static_cast<DWORD>(pack.size()), &written, nullptr);
    CloseHandle(h);

    YStr path;
    YwStrFromWide(path, file);
    YDocPackBytes bytes;
    bool cut = false;
    const bool ok = YwDocPackExtractBytes(path, YStr("X"), bytes, nullptr, nullptr, -1, &cut);
    DeleteFileW(file);
    ASSERT_TRUE(ok) << b.what;
    EXPECT_EQ(cut, b.cut) << b.what;
    if (!b.cut) {
        ASSERT_EQ(bytes.size, b.size) << b.what;
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size), data) << b.what;
    }
    std::printf("reading past the %zu bytes of a block: %s\n", bytes.size, b.what);
    std::fflush(stdout);
    ReadThroughWindow(bytes.data.get(), bytes.size);
}

INSTANTIATE_TEST_SUITE_P(PageHeapCanary, PackBlockCanary, testing::ValuesIn(kPackBlocks));
