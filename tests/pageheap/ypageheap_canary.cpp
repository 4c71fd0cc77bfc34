// The page heap's own canaries. Each PageHeapCanary test touches a block it must not, in a
// place where Wine or a window procedure would catch the fault first; the CTest tests around
// them expect the run to fail with the page heap's report, naming the function that touched the
// block, the one that made it and the one that deleted it. PageHeapQuiet holds what the page
// heap must let pass.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>

namespace {

int* gBlock = nullptr;
volatile int gSeen = 0;

__attribute__((noinline)) int* MadeHere() { return new int[4]{1, 2, 3, 4}; }
__attribute__((noinline)) void DeletedHere(int* p)
{
    delete[] p;
    asm volatile("" ::: "memory");  // a call, not a jump: this frame stays on the stack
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

// Posts WM_APP with index to the window and lets the message loop deliver it.
void ReadThroughWindow(size_t index)
{
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    PostMessageW(hwnd, WM_APP, index, 0);
    PostThreadMessageW(GetCurrentThreadId(), kDone, 0, 0);
    PumpUntilDone();
    DestroyWindow(hwnd);
}

struct alignas(256) Wide {
    char bytes[256];
};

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

// Every byte of a block is there, at the alignment asked, up to its last.
TEST(PageHeapQuiet, BlocksAreWholeAndAligned)
{
    for (size_t size : {1u, 15u, 16u, 4095u, 4096u, 4097u, 100000u}) {
        char* p = new char[size];
        p[0] = 1;
        p[size - 1] = 2;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        delete[] p;
        for (size_t align : {32u, 64u, 4096u, 16384u}) {
            char* q = static_cast<char*>(::operator new(size, std::align_val_t(align)));
            q[0] = 1;
            q[size - 1] = 2;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % align, 0u) << size << " " << align;
            ::operator delete(q, std::align_val_t(align));
        }
    }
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
