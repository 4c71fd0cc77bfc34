// The floor of opening a chart: the pack read into memory once, its blocks found, the
// compressed ones inflated in memory, the three planes decoded from their PNG bytes and the
// information, colour table and lines parsed. Nothing goes through a file but the pack
// itself, and nothing is checked beyond what the decoders check: the least any reader of the
// same blocks does. The benchmarks weigh the program's open against it.
#pragma once

#include <windows.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/ybytereader.h"
#include "canvas/yshape.h"
#include "gdi/ydib.h"
#include "gdi/yimagefile.h"
#include "viewer/ychartblocks.h"
#include "viewer/ychartinfo.h"

struct YBenchDecoded {
    YDIB colour, marks, kinds;
    YChartInfo info;
    std::vector<YChartColourEntry> colours;
    YShapeSet lines;
    size_t commentBytes = 0;
};

namespace ybench_detail {

// The whole file in one read, into a buffer nobody fills first.
inline bool ReadWhole(const std::wstring& path, std::unique_ptr<uint8_t[]>& bytes, size_t& n)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(h, &size) != 0;
    if (ok) {
        n = static_cast<size_t>(size.QuadPart);
        bytes.reset(new uint8_t[n]);
        DWORD got = 0;
        ok = ReadFile(h, bytes.get(), static_cast<DWORD>(n), &got, nullptr) && got == n;
    }
    CloseHandle(h);
    return ok;
}

inline bool Inflate(const uint8_t* in, size_t n, std::vector<uint8_t>& out)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return false;
    out.resize(n * 4 + 4096);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(n);
    size_t used = 0;
    int ret = Z_OK;
    while (ret == Z_OK || ret == Z_BUF_ERROR) {
        if (used == out.size())
            out.resize(out.size() * 2);
        z.next_out = out.data() + used;
        z.avail_out = static_cast<uInt>(out.size() - used);
        ret = inflate(&z, Z_NO_FLUSH);
        used = out.size() - z.avail_out;
        if (ret == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    out.resize(used);
    return ret == Z_STREAM_END;
}

}  // namespace ybench_detail

// Decodes the chart at path; false when a block it needs is missing or does not decode.
inline bool YBenchDecodeChart(const std::wstring& path, YBenchDecoded& out)
{
    std::unique_ptr<uint8_t[]> packBytes;
    size_t packSize = 0;
    if (!ybench_detail::ReadWhole(path, packBytes, packSize) || packSize < 48)
        return false;
    const uint8_t* pack = packBytes.get();
    // Each block where it lies in the pack; a compressed one inflated into a buffer of its own.
    struct Span {
        const uint8_t* data = nullptr;
        size_t size = 0;
        std::vector<uint8_t> inflated;
    };
    Span img, attr, attr2, inf, ctbl, lines, comment;
    size_t at = 48;
    while (at + 26 <= packSize) {
        uint16_t flags;
        uint32_t size;
        int16_t nameLength;
        std::memcpy(&flags, pack + at, 2);
        std::memcpy(&size, pack + at + 4, 4);
        std::memcpy(&nameLength, pack + at + 24, 2);
        const std::string name(reinterpret_cast<const char*>(pack + at + 26), static_cast<size_t>(nameLength));
        const uint8_t* data = pack + at + 26 + static_cast<size_t>(nameLength);
        at += 26 + static_cast<size_t>(nameLength) + size;
        if (at > packSize)
            return false;
        Span* target = name == "IMG"       ? &img
                       : name == "ATTR"     ? &attr
                       : name == "ATTR2"    ? &attr2
                       : name == "INF"      ? &inf
                       : name == "CTBL"     ? &ctbl
                       : name == "BACKSTH2" ? &lines
                       : name == "COMMENT"  ? &comment
                                            : nullptr;
        if (!target)
            continue;
        if (flags & 2) {
            if (!ybench_detail::Inflate(data, size, target->inflated))
                return false;
            target->data = target->inflated.data();
            target->size = target->inflated.size();
        } else {
            target->data = data;
            target->size = size;
        }
    }
    out.commentBytes = comment.size;
    int32_t status = 0;
    if (!YwDecodePNGMemory(out.colour, img.data, img.size, status))
        return false;
    YwDecodePNGMemory(out.marks, attr.data, attr.size, status);
    YwDecodePNGMemory(out.kinds, attr2.data, attr2.size, status);
    YwParseChartInf(YByteReader(inf.data, inf.size), out.info, 0);
    YwParseChartCtbl(YByteReader(ctbl.data, ctbl.size), out.info.version, out.colours);
    out.lines.Clear();
    if (lines.size > 0)
        YwParseChartLineSet(YByteReader(lines.data, lines.size), out.lines);
    return true;
}
