// The memory of deleted windows kept and marked (through YwSetWindowFreeFn), so that a
// test sees what touches a window after its delete. Its first word (the virtual table)
// points at a table of trap functions, every other word at a dead window image, whose own
// first word points at the same table and whose rest is zero (empty lists, no handle, no
// relatives): a write after the delete changes the marker, and a read of a marked pointer
// leads only to the harmless image, whose virtual calls are counted instead of run.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/ysystem.h"

namespace ywtest {

inline int gTrapCalls = 0;
inline intptr_t TrapSlot()
{
    ++gTrapCalls;
    return 0;
}
inline void* gTrapTable[1024];
alignas(16) inline uintptr_t gDeadImage[512];

struct KeptBlock {
    void* block;
    size_t size;
};
inline std::vector<KeptBlock> gKept;

inline void FillMarked(void* block, size_t size)
{
    auto* words = static_cast<uintptr_t*>(block);
    const size_t n = size / sizeof(uintptr_t);
    for (size_t i = 0; i < n; ++i)
        words[i] = i == 0 ? reinterpret_cast<uintptr_t>(gTrapTable) : reinterpret_cast<uintptr_t>(gDeadImage);
    std::memset(static_cast<char*>(block) + n * sizeof(uintptr_t), 0xDD, size % sizeof(uintptr_t));
}

inline void KeepMarked(void* block, size_t size)
{
    FillMarked(block, size);
    gKept.push_back({block, size});
}

}  // namespace ywtest

// Keeps every window deleted while it lives; Touched() names what reached a kept window
// after its delete (empty when nothing did).
class YMarkedWindowMemory {
public:
    YMarkedWindowMemory()
    {
        using namespace ywtest;
        for (void*& slot : gTrapTable)
            slot = reinterpret_cast<void*>(&TrapSlot);
        std::memset(gDeadImage, 0, sizeof gDeadImage);
        gDeadImage[0] = reinterpret_cast<uintptr_t>(gTrapTable);
        gTrapCalls = 0;
        previous_ = YwSetWindowFreeFn(&KeepMarked);
    }
    ~YMarkedWindowMemory()
    {
        YwSetWindowFreeFn(previous_);
        for (const ywtest::KeptBlock& k : ywtest::gKept)
            ::operator delete(k.block, k.size);
        ywtest::gKept.clear();
    }
    YMarkedWindowMemory(const YMarkedWindowMemory&) = delete;
    YMarkedWindowMemory& operator=(const YMarkedWindowMemory&) = delete;

    int Kept() const { return static_cast<int>(ywtest::gKept.size()); }
    std::string Touched() const
    {
        using namespace ywtest;
        std::string out;
        for (const KeptBlock& k : gKept) {
            std::vector<char> expected(k.size);
            FillMarked(expected.data(), k.size);
            if (std::memcmp(expected.data(), k.block, k.size) != 0)
                out += "written after delete; ";
        }
        for (size_t i = 1; i < sizeof gDeadImage / sizeof gDeadImage[0]; ++i)
            if (gDeadImage[i] != 0) {
                out += "written through a freed pointer; ";
                break;
            }
        if (gTrapCalls)
            out += std::to_string(gTrapCalls) + " calls through a freed window; ";
        return out;
    }

private:
    YwWindowFreeFn previous_;
};

// Windows whose reads after their delete are seen too: a YGuardedWin<W> lies alone on pages
// of its own, and deleting it marks its memory (as above) and makes the pages
// inaccessible. The first access afterwards faults; a first-chance handler, which runs
// before anything that would catch the fault (Wine around a window procedure), counts it,
// makes the pages readable again and lets the access go on into the marked memory.
namespace ywtest {

struct GuardedSpan {
    char* base;
    size_t length;
};
inline std::vector<GuardedSpan> gGuarded;  // the pages of deleted guarded windows
inline int gGuardedFaults = 0;

inline size_t GuardedLength(size_t size)
{
    return (size + 4095) & ~size_t(4095);
}

inline LONG CALLBACK GuardedFault(EXCEPTION_POINTERS* e)
{
    const EXCEPTION_RECORD* r = e->ExceptionRecord;
    if (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const auto* at = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
    for (const GuardedSpan& s : gGuarded) {
        if (at >= s.base && at < s.base + s.length) {
            DWORD old = 0;
            VirtualProtect(s.base, s.length, PAGE_READWRITE, &old);
            ++gGuardedFaults;
            return EXCEPTION_CONTINUE_EXECUTION;
        }
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace ywtest

template <class W>
class YGuardedWin : public W {
public:
    using W::W;
    static void* operator new(size_t size)
    {
        void* block = VirtualAlloc(nullptr, ywtest::GuardedLength(size), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    static void operator delete(void* block, size_t size)
    {
        // Kept reserved until the guard goes: no later block can land on these pages.
        ywtest::FillMarked(block, size);
        DWORD old = 0;
        VirtualProtect(block, ywtest::GuardedLength(size), PAGE_NOACCESS, &old);
        ywtest::gGuarded.push_back({static_cast<char*>(block), ywtest::GuardedLength(size)});
    }
};

// While it lives, accesses to deleted guarded windows are counted (with the marked
// memory's own findings); at its end their pages are given back.
class YGuardedWindowMemory {
public:
    YGuardedWindowMemory() : handler_(AddVectoredExceptionHandler(1, &ywtest::GuardedFault)) { ywtest::gGuardedFaults = 0; }
    ~YGuardedWindowMemory()
    {
        RemoveVectoredExceptionHandler(handler_);
        for (const ywtest::GuardedSpan& s : ywtest::gGuarded)
            VirtualFree(s.base, 0, MEM_RELEASE);
        ywtest::gGuarded.clear();
    }
    YGuardedWindowMemory(const YGuardedWindowMemory&) = delete;
    YGuardedWindowMemory& operator=(const YGuardedWindowMemory&) = delete;

    int Deleted() const { return static_cast<int>(ywtest::gGuarded.size()); }
    // Empty when nothing reached a deleted guarded window.
    std::string Touched() const
    {
        std::string out;
        if (ywtest::gGuardedFaults)
            out += std::to_string(ywtest::gGuardedFaults) + " accesses after delete; ";
        return out + marked_.Touched();
    }

private:
    YMarkedWindowMemory marked_;  // the trap table the marked memory points at
    void* handler_;
};
