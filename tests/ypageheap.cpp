// A page heap for the test programs (built with -DYW_PAGE_HEAP=ON): every block that new,
// malloc, calloc, realloc, strdup or _aligned_malloc makes, in the program's own code, the
// libraries it links and GoogleTest, lies alone on its own pages, its last byte the last byte
// before a page that is never made accessible; delete and free make the block's pages
// inaccessible and they are never handed out again. A read or write of the first byte past a
// block's end, or of a block that was deleted, freed or moved by realloc, then faults at the
// instruction that does it instead of reading what the next block left there.
//
// Where a block starts. The end is fixed (on the guard page), so the start's alignment is the
// size's: the block is aligned to the largest power of two that divides its size, at most 16.
// An object or an array that fills the block is then aligned as its type needs, since a type's
// size is a multiple of its alignment: new char[5] starts at an odd address, a block of 24
// bytes on 8, of 100 on 4, of 48 on 16. That is what operator new promises (room "for any
// object of that size"). malloc promises a little more (any fundamental type that fits, and
// GCC assumes 8 for every malloc): code that puts a header of 8- or 16-aligned fields in front
// of a tail of odd length finds its header misaligned here, which x86 reads and writes all the
// same, save with the aligned SSE moves only 16-aligned types get. Only an alignment asked for
// (aligned new, _aligned_malloc) that is larger than the size's leaves bytes between the
// block's end and the guard page: those bytes are filled with a pattern that delete, free and
// realloc check, so that a write there fails with the same report when the block is given
// back; a read there goes unseen, and the report of that block says so.
//
// Blocks the system's C runtime makes for itself (argv, the program's environment, stdio's
// buffers) stay on the runtime's heap: free and realloc pass any block that is not the page
// heap's to the runtime's own, as before. Memory Windows hands out (GlobalAlloc, HeapAlloc,
// GDI's bitmaps) and memory inside a block (a pool a library cuts into pieces) is not watched.
//
// The fault is caught first-chance, by a vectored handler, so that no handler of Wine or of
// a window procedure (timer callbacks, window procedures, dialogs) can swallow it: the program
// ends at once with code 3 and a report on stderr naming the address, the block, and the
// stacks that made and deleted it. Frames are written "module+0xRVA", one a line, which
// tests/gtest_suite.sh turns into functions and source lines. Access violations anywhere
// else (Wine's own probes, a test's guard pages) and every other exception pass on untouched.
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ycrashreport.h"

namespace {

constexpr size_t kPage = 4096;
constexpr bool k64 = sizeof(void*) == 8;
constexpr size_t kRegion = size_t(1) << (k64 ? 34 : 26);  // 16 GiB (64 MiB) of addresses at a time
constexpr size_t kArena = size_t(1) << (k64 ? 36 : 27);   // addresses for the page heap's own tables
constexpr size_t kMaxBlock = k64 ? size_t(1) << 32 : size_t(1) << 30;
constexpr size_t kMaxRegions = 1024;
constexpr size_t kMaxAlign = size_t(1) << 20;
constexpr size_t kNaturalAlign = 16;         // the most any block gets unasked: alignof(max_align_t)
constexpr int kDepth = 14;                   // return addresses kept of each new and delete
constexpr size_t kExitCode = 3;
constexpr unsigned char kSlackFill = 0xfd;   // what the bytes between a block and its guard page hold

// Who made a block and who gave it back, for the report: they name the calls.
enum Maker : uint8_t { kByNew, kByMalloc, kByCalloc, kByRealloc, kByStrdup, kByAlignedMalloc, kByAlignedRealloc };
const char* const kMakerNames[] = {"new", "malloc", "calloc", "realloc", "strdup", "_aligned_malloc",
                                   "_aligned_realloc"};
enum Op : uint8_t { kDelete, kFree, kRealloc, kAlignedFree, kAlignedRealloc };
const char* const kOpNames[] = {"delete", "free", "realloc", "_aligned_free", "_aligned_realloc"};
const char* const kEndedBy[] = {"deleted", "freed", "freed by realloc", "freed by _aligned_free",
                                "freed by _aligned_realloc"};

// One block, live or deleted; kept after delete so that a fault can say where it came from.
struct Block {
    char* base;          // first page
    char* data;          // what new returned
    size_t size;         // as asked
    uint32_t pages;      // committed pages; one reserved page follows
    uint32_t madeAt;     // stack of new, in the stack store
    uint32_t deletedAt;  // stack of delete, 0 while live
    uint8_t maker;       // a Maker
    uint8_t endedBy;     // an Op, once deleted
    uint16_t unused;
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
size_t gLiveBlocks = 0;  // watched blocks made and not given back
Arena gUnwatched;        // the blocks made past the system's limit on mappings (below)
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

// The stack of whoever called new, malloc, delete or free: the frames of this function, of
// Allocate, Deallocate or Reallocate and of the operator or function the program called are
// left out (those never tail-call: NoTailCall).
__attribute__((noinline)) uint32_t CaptureCaller(uintptr_t* frames)
{
    CONTEXT context;
    RtlCaptureContext(&context);
    return ytest::CrashWalk(context, frames, 3, kDepth);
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

// The bytes between a block's end and its guard page.
size_t SlackOf(const Block& b) { return static_cast<size_t>(b.base + size_t(b.pages) * kPage - (b.data + b.size)); }

// Where the slack's pattern was first overwritten, as bytes past the block's end; -1 when whole.
ptrdiff_t SlackWritten(const Block& b)
{
    const unsigned char* end = reinterpret_cast<const unsigned char*>(b.data + b.size);
    const size_t slack = SlackOf(b);
    for (size_t i = 0; i < slack; i++)
        if (end[i] != kSlackFill)
            return static_cast<ptrdiff_t>(i);
    return -1;
}

const char* StatusOf(const Block& b) { return !b.deletedAt ? "live" : b.endedBy == kDelete ? "deleted" : "freed"; }

// ---- the report ---------------------------------------------------------------------------

template <typename... Args>
void Say(const char* format, Args... args)
{
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    ytest::CrashWrite(line);
}

void SayFrames(const uintptr_t* frames, uint32_t depth) { ytest::CrashWriteFrames("page heap: ", frames, depth); }

void SayStack(const char* what, const char* how, uint32_t id)
{
    Say("page heap: %s %s at\n", what, how);
    const Stack* s = StackAt(id);
    SayFrames(s ? s->frames : nullptr, s ? s->depth : 0);
}

void SayBlock(const Block& b, const char* intro)
{
    Say("page heap: %s block of %llu bytes at 0x%llx, %s\n", intro, static_cast<unsigned long long>(b.size),
        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(b.data)), StatusOf(b));
    if (const size_t slack = SlackOf(b))
        Say("page heap: its alignment left %llu bytes between its end and the guard page: a read there does not "
            "fault, a write there is found when the block is given back\n",
            static_cast<unsigned long long>(slack));
    SayStack("it was made by", kMakerNames[b.maker], b.madeAt);
    if (b.deletedAt)
        SayStack("and", kEndedBy[b.endedBy], b.deletedAt);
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
            static_cast<unsigned long long>(at), static_cast<unsigned long long>(at - data - b->size), StatusOf(*b));
    else if (at >= data)
        Say("page heap: %s 0x%llx, %llu bytes into a %s block\n", access, static_cast<unsigned long long>(at),
            static_cast<unsigned long long>(at - data), StatusOf(*b));
    else
        Say("page heap: %s 0x%llx, %llu bytes before a %s block\n", access, static_cast<unsigned long long>(at),
            static_cast<unsigned long long>(data - at), StatusOf(*b));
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
    // A block's guard page is also the page before the next block's first page: a fault there
    // belongs to whichever edge is nearer, the end of the one or the start of the other (the
    // byte before a page-aligned block is the last byte of the guard page before it).
    const char* at = static_cast<const char*>(p);
    const Block* next = b ? b + 1 : nullptr;
    if (b && at >= b->data + b->size && next < Blocks() + region->endBlock && next->data - at < at - (b->data + b->size))
        b = next;
    SayWhere(access, p, b);
    Say("page heap: in thread %lu, at\n", GetCurrentThreadId());
    CONTEXT context = *info->ContextRecord;
    uintptr_t frames[kDepth + 10];
    SayFrames(frames, ytest::CrashWalk(context, frames, 0, kDepth + 10));
    if (b)
        SayBlock(*b, "the");
    End();
}

// Any other crash is the crash report's (ycrashreport.cpp), which every test program links.
struct FaultReport {
    FaultReport() { AddVectoredExceptionHandler(1, &OnException); }
} gFaultReport;

// ---- making and giving back blocks ---------------------------------------------------------

// The alignment a block of this size gets unasked: see the top of the file.
size_t NaturalAlign(size_t size)
{
    const size_t lowest = size & (~size + 1);
    return lowest && lowest < kNaturalAlign ? lowest : kNaturalAlign;
}

// ---- past the system's limit on mappings ----------------------------------------------------
//
// A watched block costs the process two memory mappings, its pages and its guard page, and the
// system allows a process only so many (Linux's vm.max_map_count, 65,530 by default: about
// 30,000 live blocks under Wine). Past the limit it refuses every mapping, the page heap's and
// Wine's and the runtime's alike: an allocation fails with memory to spare, and the C++
// runtime, which then takes a lock whose first use needs memory too, throws from its own
// emergency pool until the stack runs out, with no report. So while as many blocks are live as
// the limit allows, less room for the rest of the program, blocks are made one after another in
// an arena of their own, unwatched and never reused, each after a header holding its size; the
// run says so once ("page heap note:"). Given back, they are simply left.

constexpr size_t kMappingsKept = 16384;  // for Wine, the runtime and the program's own mappings
constexpr size_t kUnwatchedHeader = 16;

// How many blocks may be live and watched; read once, with the lock held.
size_t WatchedBudget()
{
    static size_t budget = 0;
    if (budget)
        return budget;
    budget = SIZE_MAX;
    HANDLE file = CreateFileA("Z:\\proc\\sys\\vm\\max_map_count", GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return budget;  // not under Wine on Linux: no such limit known
    char text[32] = "";
    DWORD read = 0;
    if (ReadFile(file, text, sizeof text - 1, &read, nullptr) && read) {
        text[read] = 0;
        const size_t limit = std::strtoull(text, nullptr, 10);
        if (limit > 2 * kMappingsKept)
            budget = (limit - kMappingsKept) / 2;
    }
    CloseHandle(file);
    return budget;
}

bool IsUnwatched(const void* p)
{
    const char* c = static_cast<const char*>(p);
    return gUnwatched.start && c >= gUnwatched.start && c < gUnwatched.start + gUnwatched.used;
}

size_t UnwatchedSize(const void* p) { return *reinterpret_cast<const size_t*>(static_cast<const char*>(p) - kUnwatchedHeader); }

// A block in the unwatched arena; called with the lock held, which it lets go.
void* PlaceUnwatched(size_t size, size_t align)
{
    static bool told = false;
    const bool tell = !told;
    told = true;
    const size_t live = gLiveBlocks;
    if (align < kUnwatchedHeader)
        align = kUnwatchedHeader;
    char* room = gUnwatched.Grow(kUnwatchedHeader + align - 1 + size);
    char* data = nullptr;
    if (room) {
        data = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(room) + kUnwatchedHeader + align - 1) & ~(align - 1));
        *reinterpret_cast<size_t*>(data - kUnwatchedHeader) = size;
    }
    ReleaseSRWLockExclusive(&gLock);
    if (tell)
        Say("page heap note: %llu blocks are live, as many as the system's memory mappings allow: while so many are "
            "live, further blocks are not watched\n",
            static_cast<unsigned long long>(live));
    return data;
}

// A block of size bytes, aligned to align or to its size's alignment, whichever is larger,
// ending on its guard page when that alignment allows. A block of 0 bytes starts on its guard
// page: any access to it faults.
void* Place(size_t size, size_t align, Maker maker, const uintptr_t* frames, uint32_t depth)
{
    if (size > kMaxBlock || align > kMaxAlign || (align & (align - 1)))
        return nullptr;
    if (align < NaturalAlign(size))
        align = NaturalAlign(size);
    AcquireSRWLockExclusive(&gLock);
    if (gLiveBlocks >= WatchedBudget())
        return PlaceUnwatched(size, align);
    // The page after the block is page-aligned; past a page's alignment the block's first page
    // is not, and may need all of the alignment's room.
    const size_t room = align <= kPage ? size + ((0 - size) & (align - 1)) : size + align - 1;
    size_t pages = (room + kPage - 1) / kPage;
    if (!pages)
        pages = 1;
    const size_t span = (pages + 1) * kPage;  // the block's pages and one that stays reserved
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
    char* pageEnd = base + pages * kPage;
    b->base = base;
    b->size = size;
    b->pages = static_cast<uint32_t>(pages);
    b->data = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(pageEnd) - size) & ~(align - 1));
    b->madeAt = Keep(frames, depth);
    b->deletedAt = 0;
    b->maker = maker;
    b->endedBy = kDelete;
    b->unused = 0;
    region->endBlock = ++gBlockCount;
    gLiveBlocks++;
    char* data = b->data;
    ReleaseSRWLockExclusive(&gLock);
    if (!VirtualAlloc(base, pages * kPage, MEM_COMMIT, PAGE_READWRITE)) {
        // The system refused the mapping before the budget ran out: the block is never made.
        AcquireSRWLockExclusive(&gLock);
        b->deletedAt = UINT32_MAX;
        b->endedBy = kFree;
        gLiveBlocks--;
        return PlaceUnwatched(size, align);
    }
    std::memset(data + size, kSlackFill, static_cast<size_t>(pageEnd - (data + size)));
    return data;
}

// A delete or free that names no live block's start is a fault of its own: reported as one.
[[noreturn]] void BadRelease(Op op, const void* p, const Block* b, const uintptr_t* frames, uint32_t depth)
{
    const unsigned long long at = reinterpret_cast<uintptr_t>(p);
    if (!b)
        Say("page heap: %s of 0x%llx, which the page heap did not make\n", kOpNames[op], at);
    else if (b->deletedAt)
        Say("page heap: %s of 0x%llx, a block %s before\n", kOpNames[op], at, StatusOf(*b));
    else if (b->data != p)
        Say("page heap: %s of 0x%llx, which is not the start of its block\n", kOpNames[op], at);
    else
        Say("page heap: %s of 0x%llx, a block written %llu bytes past its end, where alignment left room\n",
            kOpNames[op], at, static_cast<unsigned long long>(SlackWritten(*b)));
    Say("page heap: in thread %lu, at\n", GetCurrentThreadId());
    SayFrames(frames, depth);
    if (b)
        SayBlock(*b, "the");
    End();
}

// The live block that starts at p, whole, with the lock held; the report when it is none. Null
// when p is not in the page heap's addresses (the runtime made it).
Block* Claim(Op op, void* p, const uintptr_t* frames, uint32_t depth)
{
    AcquireSRWLockExclusive(&gLock);
    Region* region = RegionOf(p);
    if (!region && op != kDelete) {
        ReleaseSRWLockExclusive(&gLock);
        return nullptr;
    }
    Block* b = region ? BlockAt(*region, p) : nullptr;
    if (!b || b->deletedAt || b->data != p || SlackWritten(*b) >= 0)
        BadRelease(op, p, b, frames, depth);
    return b;
}

// Marks a claimed block given back, lets the lock go and takes its pages away: decommitted but
// still reserved, so that no later block can land there.
void Retire(Block* b, Op op, const uintptr_t* frames, uint32_t depth)
{
    b->deletedAt = Keep(frames, depth);
    if (!b->deletedAt)
        b->deletedAt = UINT32_MAX;  // the store is full: deleted all the same
    b->endedBy = op;
    gLiveBlocks--;
    char* base = b->base;
    const size_t bytes = size_t(b->pages) * kPage;
    ReleaseSRWLockExclusive(&gLock);
    VirtualFree(base, bytes, MEM_DECOMMIT);
}

// The C runtime's own functions, for the blocks it made itself.
template <typename Fn>
Fn RuntimeOwn(const char* name)
{
    HMODULE runtime = GetModuleHandleA("msvcrt.dll");
    return runtime ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(runtime, name))) : nullptr;
}

void RuntimeFree(Op op, void* p)
{
    using Free = void(__cdecl*)(void*);
    if (Free own = RuntimeOwn<Free>(op == kAlignedFree ? "_aligned_free" : "free"))
        own(p);
}

void* RuntimeRealloc(Op op, void* p, size_t size, size_t align)
{
    using Realloc = void*(__cdecl*)(void*, size_t);
    using AlignedRealloc = void*(__cdecl*)(void*, size_t, size_t);
    if (op == kAlignedRealloc) {
        AlignedRealloc own = RuntimeOwn<AlignedRealloc>("_aligned_realloc");
        return own ? own(p, size, align) : nullptr;
    }
    Realloc own = RuntimeOwn<Realloc>("realloc");
    return own ? own(p, size) : nullptr;
}

__attribute__((noinline)) void Deallocate(void* p, Op op)
{
    if (!p || IsUnwatched(p))
        return;
    uintptr_t frames[kDepth];
    const uint32_t depth = CaptureCaller(frames);
    Block* b = Claim(op, p, frames, depth);
    if (!b) {
        RuntimeFree(op, p);
        return;
    }
    Retire(b, op, frames, depth);
}

__attribute__((noinline)) void* Allocate(size_t size, size_t align, Maker maker, bool orThrow)
{
    uintptr_t frames[kDepth];
    const uint32_t depth = CaptureCaller(frames);
    void* p = Place(size, align, maker, frames, depth);
    if (!p && orThrow)
        throw std::bad_alloc();
    if (!p)
        errno = ENOMEM;
    return p;
}

// realloc's own way: the contents move to a new block, and the old one is given back at once,
// so that a pointer still held to it faults. 0 bytes frees the block and makes none, as the
// runtime's realloc does; a block that cannot be made leaves the old one as it was.
__attribute__((noinline)) void* Reallocate(void* p, size_t size, size_t align, Maker maker, Op op)
{
    uintptr_t frames[kDepth];
    const uint32_t depth = CaptureCaller(frames);
    if (!p) {
        void* fresh = Place(size, align, maker, frames, depth);
        if (!fresh)
            errno = ENOMEM;
        return fresh;
    }
    if (IsUnwatched(p)) {
        if (size == 0)
            return nullptr;
        void* fresh = Place(size, align, maker, frames, depth);
        if (!fresh)
            errno = ENOMEM;
        else
            std::memcpy(fresh, p, UnwatchedSize(p) < size ? UnwatchedSize(p) : size);
        return fresh;
    }
    Block* b = Claim(op, p, frames, depth);
    if (!b)
        return RuntimeRealloc(op, p, size, align);
    if (size == 0) {
        Retire(b, op, frames, depth);
        return nullptr;
    }
    const size_t keep = b->size < size ? b->size : size;
    ReleaseSRWLockExclusive(&gLock);
    void* fresh = Place(size, align, maker, frames, depth);
    if (!fresh) {
        errno = ENOMEM;
        return nullptr;
    }
    std::memcpy(fresh, p, keep);
    AcquireSRWLockExclusive(&gLock);
    Retire(b, op, frames, depth);
    return fresh;
}

// strdup and its kin; inlined, so that the function the program called is the frame
// Allocate's caller.
template <typename Char>
__attribute__((always_inline)) inline Char* Duplicate(const Char* s)
{
    if (!s)
        return nullptr;
    size_t n = 1;
    while (s[n - 1])
        n++;
    Char* p = static_cast<Char*>(Allocate(n * sizeof(Char), 1, kByStrdup, false));
    if (p)
        std::memcpy(p, s, n * sizeof(Char));
    return p;
}

}  // namespace

// Each operator and function does one call and no tail call, so that the stack kept starts at
// its caller.
void* operator new(size_t size) { void* p = Allocate(size, 1, kByNew, true); NoTailCall(); return p; }
void* operator new[](size_t size) { void* p = Allocate(size, 1, kByNew, true); NoTailCall(); return p; }
void* operator new(size_t size, const std::nothrow_t&) noexcept { void* p = Allocate(size, 1, kByNew, false); NoTailCall(); return p; }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { void* p = Allocate(size, 1, kByNew, false); NoTailCall(); return p; }
void* operator new(size_t size, std::align_val_t al) { void* p = Allocate(size, size_t(al), kByNew, true); NoTailCall(); return p; }
void* operator new[](size_t size, std::align_val_t al) { void* p = Allocate(size, size_t(al), kByNew, true); NoTailCall(); return p; }
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    void* p = Allocate(size, size_t(al), kByNew, false);
    NoTailCall();
    return p;
}
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    void* p = Allocate(size, size_t(al), kByNew, false);
    NoTailCall();
    return p;
}
void operator delete(void* p) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete[](void* p) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete(void* p, size_t) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete[](void* p, size_t) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete(void* p, std::align_val_t) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete[](void* p, std::align_val_t) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Deallocate(p, kDelete); NoTailCall(); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Deallocate(p, kDelete); NoTailCall(); }

// The C runtime's allocation functions, for every module linked into the program: a definition
// here is found before the runtime's import library is searched. The ones the headers declare
// as imported are called through a pointer named __imp_<name>, given here as well (which is
// why their definitions differ from the headers' imported declarations).
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {

void* __cdecl malloc(size_t size)
{
    void* p = Allocate(size, 1, kByMalloc, false);
    NoTailCall();
    return p;
}

void* __cdecl calloc(size_t count, size_t size)
{
    if (size && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void* p = Allocate(count * size, 1, kByCalloc, false);  // fresh pages hold zeros
    NoTailCall();
    return p;
}

void* __cdecl realloc(void* p, size_t size)
{
    void* q = Reallocate(p, size, 1, kByRealloc, kRealloc);
    NoTailCall();
    return q;
}

void __cdecl free(void* p)
{
    Deallocate(p, kFree);
    NoTailCall();
}

char* __cdecl _strdup(const char* s)
{
    char* p = Duplicate(s);
    NoTailCall();
    return p;
}

char* __cdecl strdup(const char* s)
{
    char* p = Duplicate(s);
    NoTailCall();
    return p;
}

wchar_t* __cdecl _wcsdup(const wchar_t* s)
{
    wchar_t* p = Duplicate(s);
    NoTailCall();
    return p;
}

void* __cdecl _aligned_malloc(size_t size, size_t align)
{
    if (!align || (align & (align - 1))) {
        errno = EINVAL;
        return nullptr;
    }
    void* p = Allocate(size, align < sizeof(void*) ? sizeof(void*) : align, kByAlignedMalloc, false);
    NoTailCall();
    return p;
}

void* __cdecl _aligned_realloc(void* p, size_t size, size_t align)
{
    if (!align || (align & (align - 1))) {
        errno = EINVAL;
        return nullptr;
    }
    void* q = Reallocate(p, size, align < sizeof(void*) ? sizeof(void*) : align, kByAlignedRealloc, kAlignedRealloc);
    NoTailCall();
    return q;
}

void __cdecl _aligned_free(void* p)
{
    Deallocate(p, kAlignedFree);
    NoTailCall();
}

// The import pointer of a C function: __imp_ before the function's symbol (which has a leading
// underscore in the 32-bit build).
#define YwQuote2(x) #x
#define YwQuote(x) YwQuote2(x)
#define YwImport(name) asm("__imp_" YwQuote(__USER_LABEL_PREFIX__) #name)

char* (__cdecl* gImpStrdup)(const char*) YwImport(_strdup) = _strdup;
wchar_t* (__cdecl* gImpWcsdup)(const wchar_t*) YwImport(_wcsdup) = _wcsdup;
void* (__cdecl* gImpAlignedMalloc)(size_t, size_t) YwImport(_aligned_malloc) = _aligned_malloc;
void* (__cdecl* gImpAlignedRealloc)(void*, size_t, size_t) YwImport(_aligned_realloc) = _aligned_realloc;
void (__cdecl* gImpAlignedFree)(void*) YwImport(_aligned_free) = _aligned_free;

}  // extern "C"
