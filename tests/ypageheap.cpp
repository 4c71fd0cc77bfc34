// A page heap for the test programs (built with -DYW_PAGE_HEAP=ON): every block that new
// makes lies alone on its own pages, ending at the end of its last page, with an untouched
// page after it; delete makes the block's pages inaccessible and they are never handed out
// again. A read or write past a block's end, or of a block that was deleted, then faults at
// the instruction that does it instead of reading what the next block left there.
//
// The fault is caught first-chance, by a vectored handler, so that no handler of Wine or of
// a window procedure (timer callbacks, window procedures, dialogs) can swallow it: the program
// ends at once with code 3 and a report on stderr naming the address, the block, and the
// stacks that made and deleted it. Frames are written "module+0xRVA", one a line, which
// tests/gtest_suite.sh turns into functions and source lines. Access violations anywhere
// else (Wine's own probes, a test's guard pages) and every other exception pass on untouched.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kPage = 4096;
constexpr bool k64 = sizeof(void*) == 8;
constexpr size_t kRegion = size_t(1) << (k64 ? 34 : 26);  // 16 GiB (64 MiB) of addresses at a time
constexpr size_t kArena = size_t(1) << (k64 ? 36 : 27);   // addresses for the page heap's own tables
constexpr size_t kMaxBlock = k64 ? size_t(1) << 32 : size_t(1) << 30;
constexpr size_t kMaxRegions = 1024;
constexpr int kDepth = 14;                   // return addresses kept of each new and delete
constexpr size_t kExitCode = 3;

// One block, live or deleted; kept after delete so that a fault can say where it came from.
struct Block {
    char* base;          // first page
    char* data;          // what new returned
    size_t size;         // as asked
    uint32_t pages;      // committed pages; one reserved page follows
    uint32_t madeAt;     // stack of new, in the stack store
    uint32_t deletedAt;  // stack of delete, 0 while live
    uint32_t unused;
};

// Blocks of one region lie at rising addresses: a region's blocks are a sorted run of gBlocks.
struct Region {
    char* start;
    char* end;
    uint32_t firstBlock;
    uint32_t endBlock;
};

// Memory the page heap keeps for itself: addresses reserved once, committed as they fill.
struct Arena {
    char* start = nullptr;
    size_t reserved = 0;
    size_t committed = 0;
    size_t used = 0;

    // Room for n more bytes at the end, or null when the reservation is spent.
    char* Grow(size_t n)
    {
        if (!start) {
            reserved = kArena;
            start = static_cast<char*>(VirtualAlloc(nullptr, reserved, MEM_RESERVE, PAGE_NOACCESS));
            if (!start)
                return nullptr;
        }
        if (used + n > reserved)
            return nullptr;
        if (used + n > committed) {
            const size_t step = size_t(1) << 20;
            const size_t want = (used + n + step - 1) / step * step;
            if (!VirtualAlloc(start + committed, want - committed, MEM_COMMIT, PAGE_READWRITE))
                return nullptr;
            committed = want;
        }
        char* p = start + used;
        used += n;
        return p;
    }
};

// A stack kept once however many blocks share it; its id is its offset in the store / 8.
struct Stack {
    uint32_t next;  // next stack of the same hash bucket
    uint32_t depth;
    uint64_t hash;
    uintptr_t frames[1];
};

SRWLOCK gLock = SRWLOCK_INIT;
Region gRegions[kMaxRegions];
size_t gRegionCount = 0;
char* gNext = nullptr;  // the next free page of the last region
Arena gBlockArena;
uint32_t gBlockCount = 0;
Arena gStackArena;
constexpr size_t kBuckets = size_t(1) << 18;
uint32_t* gBuckets = nullptr;

Block* Blocks() { return reinterpret_cast<Block*>(gBlockArena.start); }

const Stack* StackAt(uint32_t id)
{
    return id ? reinterpret_cast<const Stack*>(gStackArena.start + size_t(id) * 8) : nullptr;
}

// The stack store; called with the lock held. 0 when it is full (the block is kept unnamed).
uint32_t Keep(const uintptr_t* frames, uint32_t depth)
{
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t i = 0; i < depth; i++)
        hash = (hash ^ frames[i]) * 1099511628211ull;
    if (!gBuckets) {
        gBuckets = static_cast<uint32_t*>(
            VirtualAlloc(nullptr, kBuckets * sizeof(uint32_t), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (!gBuckets)
            return 0;
        gStackArena.Grow(8);  // id 0 means none
    }
    uint32_t& bucket = gBuckets[hash & (kBuckets - 1)];
    for (uint32_t id = bucket; id;) {
        const Stack* s = StackAt(id);
        if (s->hash == hash && s->depth == depth &&
            std::memcmp(s->frames, frames, depth * sizeof(uintptr_t)) == 0)
            return id;
        id = s->next;
    }
    const size_t bytes = offsetof(Stack, frames) + (depth ? depth : 1) * sizeof(uintptr_t);
    char* place = gStackArena.Grow((bytes + 7) & ~size_t(7));
    if (!place || static_cast<size_t>(place - gStackArena.start) / 8 > UINT32_MAX)
        return 0;
    Stack* s = reinterpret_cast<Stack*>(place);
    s->next = bucket;
    s->depth = depth;
    s->hash = hash;
    std::memcpy(s->frames, frames, depth * sizeof(uintptr_t));
    bucket = static_cast<uint32_t>((place - gStackArena.start) / 8);
    return bucket;
}

// Walks the stack from a context, by the unwind tables every x64 module carries. Frames after
// the first are return addresses: one byte back, so that they name the call's line.
uint32_t Walk(CONTEXT& context, uintptr_t* frames, uint32_t skip, uint32_t max)
{
    uint32_t n = 0;
#if defined(__x86_64__)
    const NT_TIB* tib = nullptr;
    asm("movq %%gs:0x30, %0" : "=r"(tib));  // the thread's TEB, which starts with its NT_TIB
    const DWORD64 stackEnd = reinterpret_cast<DWORD64>(tib->StackBase);
    for (uint32_t i = 0; n < max; i++) {
        const DWORD64 pc = context.Rip;
        if (!pc)
            break;
        if (i >= skip)
            frames[n++] = static_cast<uintptr_t>(i == 0 ? pc : pc - 1);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(pc, &imageBase, nullptr);
        const DWORD64 sp = context.Rsp;
        if (function) {
            void* handlerData = nullptr;
            DWORD64 establisher = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, pc, function, &context, &handlerData, &establisher,
                             nullptr);
        } else if (i == 0) {
            // A leaf function has no unwind data: its return address is on top of the stack.
            context.Rip = *reinterpret_cast<DWORD64*>(sp);
            context.Rsp = sp + 8;
        } else {
            break;
        }
        if (context.Rsp <= sp || context.Rsp >= stackEnd)
            break;
    }
#else
    (void)skip;
    if (max)
        frames[n++] = static_cast<uintptr_t>(context.Eip);
#endif
    return n;
}

// The stack of whoever called new or delete: the frames of this function, of Allocate or
// Deallocate and of the operator are left out (the operators never tail-call: NoTailCall).
__attribute__((noinline)) uint32_t CaptureCaller(uintptr_t* frames)
{
    CONTEXT context;
    RtlCaptureContext(&context);
    return Walk(context, frames, 3, kDepth);
}

#define NoTailCall() asm volatile("" ::: "memory")

Region* RegionOf(const void* p)
{
    const char* c = static_cast<const char*>(p);
    for (size_t i = gRegionCount; i-- > 0;)
        if (c >= gRegions[i].start && c < gRegions[i].end)
            return &gRegions[i];
    return nullptr;
}

// The block whose pages (its guard page included) hold p; null when none was made there.
Block* BlockAt(const Region& region, const void* p)
{
    const char* c = static_cast<const char*>(p);
    Block* blocks = Blocks();
    uint32_t low = region.firstBlock;
    uint32_t high = region.endBlock;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (blocks[mid].base <= c)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == region.firstBlock)
        return nullptr;
    Block* b = &blocks[low - 1];
    return c < b->base + (size_t(b->pages) + 1) * kPage ? b : nullptr;
}

// ---- the report ---------------------------------------------------------------------------

void Write(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

template <typename... Args>
void Say(const char* format, Args... args)
{
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    Write(line);
}

void SayFrames(const uintptr_t* frames, uint32_t depth)
{
    if (!depth)
        Say("page heap:     (no stack)\n");
    for (uint32_t i = 0; i < depth; i++) {
        HMODULE module = nullptr;
        char path[MAX_PATH] = "";
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               reinterpret_cast<LPCSTR>(frames[i]), &module) &&
            GetModuleFileNameA(module, path, sizeof path)) {
            const char* name = path;
            for (const char* c = path; *c; c++)
                if (*c == '\\' || *c == '/')
                    name = c + 1;
            Say("page heap:     #%u %s+0x%llx\n", i, name,
                static_cast<unsigned long long>(frames[i] - reinterpret_cast<uintptr_t>(module)));
        } else {
            Say("page heap:     #%u 0x%llx\n", i, static_cast<unsigned long long>(frames[i]));
        }
    }
}

void SayStack(const char* what, uint32_t id)
{
    Say("page heap: %s\n", what);
    const Stack* s = StackAt(id);
    SayFrames(s ? s->frames : nullptr, s ? s->depth : 0);
}

void SayBlock(const Block& b, const char* intro)
{
    Say("page heap: %s block of %llu bytes at 0x%llx, %s\n", intro, static_cast<unsigned long long>(b.size),
        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(b.data)),
        b.deletedAt ? "deleted" : "still live");
    SayStack("it was made by new at", b.madeAt);
    if (b.deletedAt)
        SayStack("and deleted at", b.deletedAt);
}

[[noreturn]] void End()
{
    TerminateProcess(GetCurrentProcess(), kExitCode);
    std::abort();
}

// Where p lies relative to the block whose pages hold it.
void SayWhere(const char* access, const void* p, const Block* b)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    if (!b) {
        Say("page heap: %s 0x%llx, in the page heap's addresses where no block was made\n", access,
            static_cast<unsigned long long>(at));
        return;
    }
    const uintptr_t data = reinterpret_cast<uintptr_t>(b->data);
    if (at >= data + b->size)
        Say("page heap: %s 0x%llx, %llu bytes past the end of a %s block\n", access,
            static_cast<unsigned long long>(at), static_cast<unsigned long long>(at - data - b->size),
            b->deletedAt ? "deleted" : "live");
    else if (at >= data)
        Say("page heap: %s 0x%llx, %llu bytes into a %s block\n", access, static_cast<unsigned long long>(at),
            static_cast<unsigned long long>(at - data), b->deletedAt ? "deleted" : "live");
    else
        Say("page heap: %s 0x%llx, %llu bytes before a %s block\n", access, static_cast<unsigned long long>(at),
            static_cast<unsigned long long>(data - at), b->deletedAt ? "deleted" : "live");
}

// First-chance: sees the fault before any handler of Wine or of the program can swallow it.
LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    if (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const void* p = reinterpret_cast<const void*>(r->ExceptionInformation[1]);
    AcquireSRWLockExclusive(&gLock);
    const Region* region = RegionOf(p);
    if (!region) {
        ReleaseSRWLockExclusive(&gLock);
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const ULONG_PTR kind = r->ExceptionInformation[0];
    const char* access = kind == 1 ? "writing" : kind == 8 ? "executing" : "reading";
    const Block* b = BlockAt(*region, p);
    SayWhere(access, p, b);
    Say("page heap: in thread %lu, at\n", GetCurrentThreadId());
    CONTEXT context = *info->ContextRecord;
    uintptr_t frames[kDepth + 10];
    SayFrames(frames, Walk(context, frames, 0, kDepth + 10));
    if (b)
        SayBlock(*b, "the");
    End();
}

// The last word on any other crash, instead of waiting on the system's crash handling.
LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    Say("page heap: unhandled exception %08lx at 0x%llx\n", static_cast<unsigned long>(r->ExceptionCode),
        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(r->ExceptionAddress)));
    CONTEXT context = *info->ContextRecord;
    uintptr_t frames[kDepth + 10];
    SayFrames(frames, Walk(context, frames, 0, kDepth + 10));
    End();
}

struct FaultReport {
    FaultReport()
    {
        SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
        AddVectoredExceptionHandler(1, &OnException);
        SetUnhandledExceptionFilter(&OnUnhandled);
    }
} gFaultReport;

// ---- new and delete -----------------------------------------------------------------------

void* Place(size_t size, size_t align, const uintptr_t* frames, uint32_t depth)
{
    if (size == 0)
        size = 1;
    if (size > kMaxBlock || align > (size_t(1) << 20) || (align & (align - 1)))
        return nullptr;
    if (align < 16)
        align = 16;  // as the allocator's own blocks are
    const size_t pages = (size + align - 1 + kPage - 1) / kPage;
    const size_t span = (pages + 1) * kPage;  // the block's pages and one that stays reserved
    AcquireSRWLockExclusive(&gLock);
    Region* region = gRegionCount ? &gRegions[gRegionCount - 1] : nullptr;
    if (!region || static_cast<size_t>(region->end - gNext) < span) {
        void* start = gRegionCount < kMaxRegions ? VirtualAlloc(nullptr, kRegion, MEM_RESERVE, PAGE_NOACCESS) : nullptr;
        if (!start) {
            ReleaseSRWLockExclusive(&gLock);
            return nullptr;
        }
        region = &gRegions[gRegionCount];
        region->start = static_cast<char*>(start);
        region->end = region->start + kRegion;
        region->firstBlock = region->endBlock = gBlockCount;
        gNext = region->start;
        gRegionCount++;
    }
    Block* b = reinterpret_cast<Block*>(gBlockArena.Grow(sizeof(Block)));
    if (!b || gBlockCount == UINT32_MAX) {
        ReleaseSRWLockExclusive(&gLock);
        return nullptr;
    }
    char* base = gNext;
    gNext += span;
    b->base = base;
    b->size = size;
    b->pages = static_cast<uint32_t>(pages);
    b->data = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base + pages * kPage) - size) & ~(align - 1));
    b->madeAt = Keep(frames, depth);
    b->deletedAt = 0;
    region->endBlock = ++gBlockCount;
    ReleaseSRWLockExclusive(&gLock);
    if (!VirtualAlloc(base, pages * kPage, MEM_COMMIT, PAGE_READWRITE))
        return nullptr;
    return b->data;
}

// A delete that names no live block's start is a fault of its own: reported as one.
[[noreturn]] void BadDelete(const void* p, Block* b, const uintptr_t* frames, uint32_t depth)
{
    if (!b)
        Say("page heap: delete of 0x%llx, which new did not make\n",
            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    else if (b->deletedAt)
        Say("page heap: delete of 0x%llx, a block deleted before\n",
            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    else
        Say("page heap: delete of 0x%llx, which is not the start of its block\n",
            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    Say("page heap: in thread %lu, at\n", GetCurrentThreadId());
    SayFrames(frames, depth);
    if (b)
        SayBlock(*b, "the");
    End();
}

__attribute__((noinline)) void Deallocate(void* p)
{
    if (!p)
        return;
    uintptr_t frames[kDepth];
    const uint32_t depth = CaptureCaller(frames);
    AcquireSRWLockExclusive(&gLock);
    Region* region = RegionOf(p);
    Block* b = region ? BlockAt(*region, p) : nullptr;
    if (!b || b->deletedAt || b->data != p)
        BadDelete(p, b, frames, depth);
    b->deletedAt = Keep(frames, depth);
    if (!b->deletedAt)
        b->deletedAt = UINT32_MAX;  // the store is full: deleted all the same
    char* base = b->base;
    const size_t bytes = size_t(b->pages) * kPage;
    ReleaseSRWLockExclusive(&gLock);
    // Decommitted but still reserved: no later block can land there.
    VirtualFree(base, bytes, MEM_DECOMMIT);
}

__attribute__((noinline)) void* Allocate(size_t size, size_t align, bool orThrow)
{
    uintptr_t frames[kDepth];
    const uint32_t depth = CaptureCaller(frames);
    void* p = Place(size, align, frames, depth);
    if (!p && orThrow)
        throw std::bad_alloc();
    return p;
}

}  // namespace

// Each operator does one call and no tail call, so that the stack kept starts at its caller.
void* operator new(size_t size) { void* p = Allocate(size, 16, true); NoTailCall(); return p; }
void* operator new[](size_t size) { void* p = Allocate(size, 16, true); NoTailCall(); return p; }
void* operator new(size_t size, const std::nothrow_t&) noexcept { void* p = Allocate(size, 16, false); NoTailCall(); return p; }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { void* p = Allocate(size, 16, false); NoTailCall(); return p; }
void* operator new(size_t size, std::align_val_t al) { void* p = Allocate(size, size_t(al), true); NoTailCall(); return p; }
void* operator new[](size_t size, std::align_val_t al) { void* p = Allocate(size, size_t(al), true); NoTailCall(); return p; }
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    void* p = Allocate(size, size_t(al), false);
    NoTailCall();
    return p;
}
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    void* p = Allocate(size, size_t(al), false);
    NoTailCall();
    return p;
}
void operator delete(void* p) noexcept { Deallocate(p); NoTailCall(); }
void operator delete[](void* p) noexcept { Deallocate(p); NoTailCall(); }
void operator delete(void* p, size_t) noexcept { Deallocate(p); NoTailCall(); }
void operator delete[](void* p, size_t) noexcept { Deallocate(p); NoTailCall(); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Deallocate(p); NoTailCall(); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Deallocate(p); NoTailCall(); }
void operator delete(void* p, std::align_val_t) noexcept { Deallocate(p); NoTailCall(); }
void operator delete[](void* p, std::align_val_t) noexcept { Deallocate(p); NoTailCall(); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Deallocate(p); NoTailCall(); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Deallocate(p); NoTailCall(); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Deallocate(p); NoTailCall(); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Deallocate(p); NoTailCall(); }
