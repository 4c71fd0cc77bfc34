// The page heap's own canaries. Each PageHeapCanary test touches a block it must not, in a
// place where Wine or a window procedure would catch the fault first; the CTest tests around
// them expect the run to fail with the page heap's report, naming the function that touched the
// block, the one that made it and the one that deleted it. PageHeapQuiet holds what the page
// heap must let pass.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

int* gBlock = nullptr;
const char* gBytes = nullptr;
volatile int gSeen = 0;

__attribute__((noinline)) int* MadeHere() { return new int[4]{1, 2, 3, 4}; }
__attribute__((noinline)) void DeletedHere(int* p)
{
    delete[] p;
    asm volatile("" ::: "memory");  // a call, not a jump: this frame stays on the stack
}

__attribute__((noinline)) char* MallocedHere(size_t size)
{
    char* p = static_cast<char*>(std::malloc(size));
    asm volatile("" ::: "memory");
    return p;
}
__attribute__((noinline)) char* NewedHere(size_t size)
{
    char* p = new char[size];
    asm volatile("" ::: "memory");
    return p;
}
__attribute__((noinline)) void FreedHere(void* p)
{
    std::free(p);
    asm volatile("" ::: "memory");
}
__attribute__((noinline)) char* ReallocatedHere(char* p, size_t size)
{
    char* q = static_cast<char*>(std::realloc(p, size));
    asm volatile("" ::: "memory");
    return q;
}

int* DeletedBlock()
{
    int* p = MadeHere();
    DeletedHere(p);
    return p;
}

constexpr UINT kDone = WM_APP + 1;

// Delivers the thread's messages until kDone, posted after the message that reads: a fault that
// Wine swallowed ends the loop all the same, and the test passes, as it did before the page
// heap looked first.
void PumpUntilDone()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) && !(msg.message == kDone && !msg.hwnd))
        DispatchMessageW(&msg);
}

__attribute__((noinline)) void CALLBACK ReadInTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    PostThreadMessageW(GetCurrentThreadId(), kDone, 0, 0);
    gSeen = gSeen + static_cast<volatile int*>(gBlock)[1] + 1;
}

__attribute__((noinline)) LRESULT CALLBACK ReadInWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP) {
        gSeen = gSeen + static_cast<volatile int*>(gBlock)[wp] + 1;
        return 0;
    }
    if (msg == WM_APP + 1) {
        gSeen = gSeen + static_cast<const volatile char*>(gBytes)[wp] + 1;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ReadInWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"YPageHeapCanary";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

// Posts a message to the window that reads gBlock[index] (or gBytes[index]) and lets the
// message loop deliver it.
void ReadThroughWindow(size_t index, UINT msg = WM_APP)
{
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    PostMessageW(hwnd, msg, index, 0);
    PostThreadMessageW(GetCurrentThreadId(), kDone, 0, 0);
    PumpUntilDone();
    DestroyWindow(hwnd);
}

void ReadBytesThroughWindow(const char* bytes, size_t index)
{
    gBytes = bytes;
    ReadThroughWindow(index, WM_APP + 1);
}

struct alignas(256) Wide {
    char bytes[256];
};

}  // namespace

// Blocks whose size is no multiple of 16, from new and from malloc: the first byte past each
// must fault. 34 is the size of a string's smallest buffer. tests/pageheap/CMakeLists.txt
// lists them in the same order.
struct OddBlock {
    bool byMalloc;
    size_t size;
};

namespace {

const OddBlock kOddBlocks[] = {{false, 1}, {false, 5}, {false, 17}, {false, 24}, {false, 100},
                               {true, 5},  {true, 34}, {true, 4097}};

}  // namespace

TEST(PageHeapCanary, FreedReadInTimerCallback)
{
    gBlock = DeletedBlock();
    ASSERT_NE(SetTimer(nullptr, 0, 1, ReadInTimer), 0u);
    PumpUntilDone();
}

TEST(PageHeapCanary, FreedReadInWindowProcedure)
{
    gBlock = DeletedBlock();
    ReadThroughWindow(0);
}

TEST(PageHeapCanary, ReadPastTheEndInWindowProcedure)
{
    gBlock = MadeHere();
    ReadThroughWindow(4);
}

TEST(PageHeapCanary, FreedReadOfAlignedBlock)
{
    Wide* w = new Wide;
    gBlock = reinterpret_cast<int*>(w->bytes + 8);
    delete w;
    ReadThroughWindow(0);
}

class PageHeapOddBlock : public testing::TestWithParam<OddBlock> {};

TEST_P(PageHeapOddBlock, ReadPastTheEnd)
{
    const OddBlock& b = GetParam();
    char* p = b.byMalloc ? MallocedHere(b.size) : NewedHere(b.size);
    std::memset(p, 'x', b.size);
    ReadBytesThroughWindow(p, b.size);
}

INSTANTIATE_TEST_SUITE_P(PageHeapCanary, PageHeapOddBlock, testing::ValuesIn(kOddBlocks));

// The byte before a block whose start is page-aligned lies on the guard page of the block made
// before it: the fault names the block that was under-run, not the one before.
TEST(PageHeapCanary, ReadBeforeAPageAlignedBlock)
{
    char* before = NewedHere(1);
    char* p = NewedHere(4096);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 4096, 0u);
    ReadBytesThroughWindow(p - 1, 0);
    delete[] before;
}

TEST(PageHeapCanary, FreedMallocBlockRead)
{
    char* p = MallocedHere(24);
    FreedHere(p);
    ReadBytesThroughWindow(p, 8);
}

TEST(PageHeapCanary, ReallocatedBlockRead)
{
    char* p = MallocedHere(24);
    std::strcpy(p, "moved");
    char* q = ReallocatedHere(p, 100);
    ASSERT_STREQ(q, "moved");
    ReadBytesThroughWindow(p, 0);
}

// The one place where alignment leaves bytes past a block's end: a write there is found when
// the block is deleted.
TEST(PageHeapCanary, WrittenPastTheEndOfAlignedBlock)
{
    char* p = static_cast<char*>(::operator new(24, std::align_val_t(64)));
    char* end = p + 24;
    asm volatile("" : "+r"(end));  // the compiler knows the block's size: a write it cannot see
    *static_cast<volatile char*>(end) = 1;  // no fault: the byte lies in the alignment's room
    ::operator delete(p, std::align_val_t(64));
    asm volatile("" ::: "memory");  // a call, not a jump: this frame stays on the stack
}

TEST(PageHeapCanary, FreeOfDeletedBlock)
{
    int* p = MadeHere();
    DeletedHere(p);
    FreedHere(p);
}

TEST(PageHeapCanary, DeletedTwice)
{
    int* p = MadeHere();
    DeletedHere(p);
    DeletedHere(p);
}

// Exceptions that are raised and handled as part of normal work: none may end the program.
TEST(PageHeapQuiet, HandledExceptionsPass)
{
    EXPECT_THROW(throw std::runtime_error("thrown and caught"), std::runtime_error);
    OutputDebugStringA("page heap canary: a debug string\n");
    void* page = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(IsBadReadPtr(page, 4));
    VirtualFree(page, 0, MEM_RELEASE);
}

// Whether the byte at p is one that a program may touch.
bool Committed(const void* p)
{
    MEMORY_BASIC_INFORMATION info = {};
    return VirtualQuery(p, &info, sizeof info) == sizeof info && info.State == MEM_COMMIT;
}

// Every byte of a block is there, up to its last, and the next one is not: the block ends on
// its guard page. Its start is aligned to the largest power of two that divides its size, at
// most 16, or to the alignment asked, if larger.
TEST(PageHeapQuiet, BlocksAreWholeAndAligned)
{
    const struct {
        size_t size;
        size_t align;
    } cases[] = {{1, 1},    {5, 1},    {15, 1},    {16, 16},   {17, 1},     {24, 8},
                 {34, 2},   {100, 4},  {4095, 1},  {4096, 16}, {4097, 1},   {100000, 16}};
    for (const auto& c : cases) {
        char* p = new char[c.size];
        p[0] = 1;
        p[c.size - 1] = 2;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.align, 0u) << c.size;
        EXPECT_FALSE(Committed(p + c.size)) << c.size;
        delete[] p;
        char* m = static_cast<char*>(std::malloc(c.size));
        ASSERT_NE(m, nullptr);
        m[0] = 1;
        m[c.size - 1] = 2;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(m) % c.align, 0u) << c.size;
        EXPECT_FALSE(Committed(m + c.size)) << c.size;
        std::free(m);
        for (size_t align : {32u, 64u, 4096u, 16384u}) {
            char* q = static_cast<char*>(::operator new(c.size, std::align_val_t(align)));
            q[0] = 1;
            q[c.size - 1] = 2;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % align, 0u) << c.size << " " << align;
            ::operator delete(q, std::align_val_t(align));
            char* a = static_cast<char*>(_aligned_malloc(c.size, align));
            ASSERT_NE(a, nullptr);
            a[c.size - 1] = 2;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % align, 0u) << c.size << " " << align;
            _aligned_free(a);
        }
    }
    char* empty = new char[0];
    EXPECT_FALSE(Committed(empty));
    delete[] empty;
    Wide* w = new Wide[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % alignof(Wide), 0u);
    w[2].bytes[255] = 1;
    delete[] w;
    gSeen = 0;
    gBlock = MadeHere();
    ReadThroughWindow(3);
    EXPECT_EQ(gSeen, 5);
    DeletedHere(gBlock);
}

// More blocks live at once than the system lets a process have memory mappings for (a watched
// block takes two, its pages and its guard page; Linux allows 65,530 by default, about 30,000
// blocks under Wine, and then refuses every mapping, the runtime's and Wine's own too): every
// block is made and whole, and once they are given back a new block is watched again.
TEST(PageHeapQuiet, MoreBlocksLiveThanTheSystemHasMappingsFor)
{
    constexpr size_t kBlocks = 40000;
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    for (size_t i = 0; i < kBlocks; i++) {
        char* p = NewedHere(24);
        p[0] = p[23] = static_cast<char>(i);
        blocks.push_back(p);
    }
    for (size_t i = 0; i < kBlocks; i++)
        ASSERT_EQ(blocks[i][23], static_cast<char>(i)) << i;
    for (char* p : blocks)
        delete[] p;
    char* p = new char[5];
    EXPECT_FALSE(Committed(p + 5));
    delete[] p;
}

// The C runtime's functions keep their promises: calloc clears, realloc keeps the contents
// (growing and shrinking) and ends on the guard page, strdup copies, and 0 bytes or a null
// pointer mean what they mean to the runtime.
TEST(PageHeapQuiet, RuntimeFunctionsKeepTheirPromises)
{
    char* z = static_cast<char*>(std::calloc(7, 3));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 21; i++)
        EXPECT_EQ(z[i], 0) << i;
    EXPECT_FALSE(Committed(z + 21));
    volatile size_t huge = SIZE_MAX / 2;
    EXPECT_EQ(std::calloc(huge, 3), nullptr);
    std::free(z);

    char* p = static_cast<char*>(std::realloc(nullptr, 10));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "0123456789", 10);
    p = static_cast<char*>(std::realloc(p, 5000));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "0123456789", 10), 0);
    EXPECT_FALSE(Committed(p + 5000));
    p = static_cast<char*>(std::realloc(p, 3));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "012", 3), 0);
    EXPECT_FALSE(Committed(p + 3));
    EXPECT_EQ(std::realloc(p, 0), nullptr);  // freed, as the runtime's realloc does
    std::free(nullptr);

    char* s = _strdup("seven");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "seven");
    EXPECT_FALSE(Committed(s + 6));
    std::free(s);
    wchar_t* ws = _wcsdup(L"wide");
    ASSERT_NE(ws, nullptr);
    EXPECT_STREQ(ws, L"wide");
    EXPECT_FALSE(Committed(ws + 5));
    std::free(ws);

    char* a = static_cast<char*>(_aligned_malloc(40, 64));
    ASSERT_NE(a, nullptr);
    std::memcpy(a, "aligned", 8);
    a = static_cast<char*>(_aligned_realloc(a, 300, 64));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    EXPECT_STREQ(a, "aligned");
    _aligned_free(a);
}

// Blocks the C runtime made for itself go back to it through free and realloc.
TEST(PageHeapQuiet, RuntimeBlocksGoBackToTheRuntime)
{
    HMODULE runtime = GetModuleHandleA("msvcrt.dll");
    ASSERT_NE(runtime, nullptr);
    using Malloc = void*(__cdecl*)(size_t);
    auto own = reinterpret_cast<Malloc>(reinterpret_cast<void*>(GetProcAddress(runtime, "malloc")));
    ASSERT_NE(own, nullptr);
    char* p = static_cast<char*>(own(10));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "runtime", 8);
    p = static_cast<char*>(std::realloc(p, 20));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "runtime");
    std::free(p);
}
