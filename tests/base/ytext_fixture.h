// Helpers for the text tests: exact bytes of a string, texts written fresh character by
// character, the characters read back, and a guard page that faults on any read past a
// text's last byte.
#pragma once

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/ychar.h"
#include "base/ystr.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"

// The string as UTF-16.
inline std::wstring YTestUtf16(const YStr& s)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(YwStrUtf16Length(s)) + 1);
    YwStrToUtf16(buffer.data(), static_cast<int>(buffer.size()), s);
    return buffer.data();
}

namespace ytest {

constexpr char kEsc = 27;

// The stored bytes of a string.
inline std::string Bytes(const YStr& s)
{
    return s.Buffer() ? std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()))
                      : std::string();
}

// A switch as it is stored: ESC, new tag, previous tag.
inline std::string Sw(uint8_t newTag, uint8_t prevTag)
{
    return std::string{kEsc, static_cast<char>(newTag), static_cast<char>(prevTag)};
}

// A plain character of tag 32, and a character packed in a tag.
inline YChar P(char c) { return YChar(static_cast<uint8_t>(c), kYwTagBasic); }
inline YChar C(uint32_t plain, uint8_t tag) { return YwCharPack(plain, tag); }

// Characters the string tests share: a Cyrillic one (two bytes) and one of the extended set
// (four bytes).
inline const YChar kCyr = C(0x416, 39);
inline const YChar kExt = C(0x180, 35);

// The text as the writers make it when the characters are appended one by one.
inline YStr Fresh(const std::vector<YChar>& chars)
{
    YStr s;
    for (const YChar& c : chars)
        s.AppendChar(c.code, c.tag);
    return s;
}

// The characters the iterator reads, style codes skipped.
inline std::vector<YChar> Chars(const YStr& s)
{
    std::vector<YChar> out;
    for (YStrIter it(s); it.OnChar(); it.Next())
        out.push_back(it.GetChar());
    return out;
}

// Two pages, the second one inaccessible: text placed with At() ends at the last
// readable byte, so any read past it faults.
class GuardPage {
public:
    GuardPage()
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
        base_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (base_ && !VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old)) {
            VirtualFree(base_, 0, MEM_RELEASE);
            base_ = nullptr;
        }
    }
    ~GuardPage()
    {
        if (base_)
            VirtualFree(base_, 0, MEM_RELEASE);
    }
    GuardPage(const GuardPage&) = delete;
    GuardPage& operator=(const GuardPage&) = delete;

    bool Ok() const { return base_ != nullptr; }
    char* End() const { return base_ + page_; }

    // Copies the bytes to the end of the readable page: their last one lies just before
    // the guard.
    char* Place(const std::string& bytes) const
    {
        char* p = End() - bytes.size();
        std::memcpy(p, bytes.data(), bytes.size());
        return p;
    }

    // Places the bytes and wraps them in a fixed-buffer string whose length is exactly
    // those bytes (its character count as given).
    void Wrap(YStr& s, const std::string& bytes, int32_t chars)
    {
        char* p = Place(bytes);
        // The two bytes a fixed buffer keeps for a NUL lie in the guard page: nothing
        // here writes a NUL, so only a read past the text touches them.
        s.InitOnBuffer(p, static_cast<int32_t>(bytes.size()) + 2);
        s.SetLengths(static_cast<int32_t>(bytes.size()), chars);
    }

private:
    char* base_ = nullptr;
    size_t page_ = 0;
};

}  // namespace ytest
