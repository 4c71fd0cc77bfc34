// A page heap for the test programs (built with -DYW_PAGE_HEAP=ON): every block that new
// makes lies alone on its own pages, ending at the end of its last page, with an untouched
// page after it; delete makes the block's pages inaccessible and they are never handed out
// again. A read or write past a block's end, or of a block that was deleted, then faults at
// the instruction that does it instead of reading what the next block left there.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kRegion = size_t(1) << 34;  // 16 GiB of addresses at a time
constexpr size_t kHeader = 16;               // the block's size, kept in front of it

char* gNext = nullptr;  // the next free page of the current region
char* gEnd = nullptr;
CRITICAL_SECTION gLock;
bool gLockReady = false;

void Lock()
{
    // The first new runs before any constructor of this file could: the lock is made then.
    if (!gLockReady) {
        InitializeCriticalSection(&gLock);
        gLockReady = true;
    }
    EnterCriticalSection(&gLock);
}

void* PageAlloc(size_t size)
{
    if (size == 0)
        size = 1;
    if (size > (size_t(1) << 32))
        return nullptr;
    const size_t data = (size + kHeader + 15) & ~size_t(15);
    const size_t pages = (data + kPage - 1) / kPage;
    const size_t span = (pages + 1) * kPage;  // the block's pages and one that stays reserved
    Lock();
    if (!gNext || static_cast<size_t>(gEnd - gNext) < span) {
        void* region = VirtualAlloc(nullptr, kRegion, MEM_RESERVE, PAGE_NOACCESS);
        if (!region) {
            LeaveCriticalSection(&gLock);
            return nullptr;
        }
        gNext = static_cast<char*>(region);
        gEnd = gNext + kRegion;
    }
    char* base = gNext;
    gNext += span;
    LeaveCriticalSection(&gLock);
    if (!VirtualAlloc(base, pages * kPage, MEM_COMMIT, PAGE_READWRITE))
        return nullptr;
    // 16-byte aligned as the allocator's blocks are; at most 15 bytes of slack at the end.
    char* block = base + pages * kPage - data + kHeader;
    *reinterpret_cast<size_t*>(block - kHeader) = size;
    return block;
}

void PageFree(void* p)
{
    if (!p)
        return;
    char* block = static_cast<char*>(p);
    const size_t size = *reinterpret_cast<size_t*>(block - kHeader);
    const size_t data = (size + kHeader + 15) & ~size_t(15);
    char* first = block - kHeader;
    char* base = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(first) & ~(uintptr_t(kPage) - 1));
    const size_t pages = (static_cast<size_t>(first - base) + data + kPage - 1) / kPage;
    // Decommitted but still reserved: no later block can land there.
    VirtualFree(base, pages * kPage, MEM_DECOMMIT);
}

// A fault the page heap provoked ends the program with a line that says where, instead of
// waiting on the system's crash handling.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    std::fprintf(stderr, "page heap: exception %08lx at %p", static_cast<unsigned long>(r->ExceptionCode),
                 r->ExceptionAddress);
    if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2)
        std::fprintf(stderr, " (%s %p)", r->ExceptionInformation[0] ? "writing" : "reading",
                     reinterpret_cast<void*>(r->ExceptionInformation[1]));
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

struct FaultReport {
    FaultReport()
    {
        SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
        SetUnhandledExceptionFilter(&ReportFault);
    }
} gFaultReport;

void* NewOrThrow(size_t size)
{
    if (void* p = PageAlloc(size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return NewOrThrow(size); }
void* operator new[](size_t size) { return NewOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return PageAlloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return PageAlloc(size); }
void operator delete(void* p) noexcept { PageFree(p); }
void operator delete[](void* p) noexcept { PageFree(p); }
void operator delete(void* p, size_t) noexcept { PageFree(p); }
void operator delete[](void* p, size_t) noexcept { PageFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { PageFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { PageFree(p); }
