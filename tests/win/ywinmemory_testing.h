// The memory of deleted windows kept and marked (through YwSetWindowFreeFn), so that a
// test sees what touches a window after its delete. Its first word (the virtual table)
// points at a table of trap functions, every other word at a dead window image, whose own
// first word points at the same table and whose rest is zero (empty lists, no handle, no
// relatives): a write after the delete changes the marker, and a read of a marked pointer
// leads only to the harmless image, whose virtual calls are counted instead of run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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
