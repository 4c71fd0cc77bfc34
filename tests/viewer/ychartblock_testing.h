// Test helpers for the chart block parsers: blocks laid flush against an unreadable page, so
// a read past a block's end faults at once, and the catalogue's descriptions.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include "base/ybytereader.h"
#include "tools/ychart_testing.h"

// A copy of the bytes whose last byte is the last readable one.
class YGuardedBytes {
public:
    explicit YGuardedBytes(const std::string& bytes) : whole_(bytes)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        const size_t page = si.dwPageSize;
        const size_t pages = (bytes.size() + page - 1) / page + 1;
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base_ + (pages - 1) * page, page, PAGE_NOACCESS, &old);
        end_ = base_ + (pages - 1) * page;
        Cut(bytes.size());
    }
    ~YGuardedBytes() { VirtualFree(base_, 0, MEM_RELEASE); }
    YGuardedBytes(const YGuardedBytes&) = delete;
    YGuardedBytes& operator=(const YGuardedBytes&) = delete;

    YByteReader Reader() const { return YByteReader(data_, size_); }
    // The first k bytes, now laid flush against the unreadable page: a block cut at k
    // without a fresh allocation for every cut.
    YByteReader Cut(size_t k)
    {
        size_ = k < whole_.size() ? k : whole_.size();
        data_ = end_ - size_;
        if (size_ > 0)
            memcpy(data_, whole_.data(), size_);
        return Reader();
    }

private:
    std::string whole_;
    uint8_t* base_ = nullptr;
    uint8_t* end_ = nullptr;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// A catalogue chart's description, parsed.
inline YChartDesc YTestChart(const std::wstring& name)
{
    return YTestParse(YTestBytes(YTestSourcePath(L"data\\charts\\" + name + L".txt")));
}

// Writes a 32-bit value into bytes at offset, as a file holds it.
inline void YTestPoke32(std::string& bytes, size_t offset, uint32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

inline std::string YTestStrBytes(const YStr& s)
{
    return std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()));
}
