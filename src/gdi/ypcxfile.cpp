// The PCX reader: run-length encoded (or plain) scan lines of one to four planes.
//
//   PCX                                   YDIB
//   1 bit, 1 plane                        1 bit, black and white
//   1 bit, 2 to 4 planes; 4 bits, 1 plane 4 bits, the header's 16 colours
//   8 bits, 1 plane                       8 bits, the 256 colours after the image (marker
//                                         12); a file older than version 5 without them is
//                                         grey, with a linear grey table
//   8 bits, 3 planes (4: alpha dropped)   24 bits
//
// Runs may run on from one scan line into the next, as some writers make them. Data that
// ends before the last scan line fails; so does a version-5 8-bit image without its colours.
#include <cstring>
#include <memory>
#include <new>

#include "base/ybytereader.h"
#include "gdi/ydib.h"
#include "gdi/yimagedecode.h"
#include "gdi/yimagefile.h"

namespace {

constexpr size_t kPcxHeaderSize = 128;
constexpr size_t kPaletteBytes = 1 + 256 * 3;  // the marker and the colours
constexpr uint8_t kPaletteMarker = 12;

// The scan lines' bytes in order, runs expanded.
class LineSource {
public:
    LineSource(YByteReader& in, bool rle) : in_(in), rle_(rle) {}

    bool Read(uint8_t* out, size_t n)
    {
        if (!rle_)
            return in_.ReadBytes(out, n);
        size_t i = 0;
        while (i < n) {
            if (left_ == 0) {
                uint8_t b = 0;
                if (!in_.ReadU8(b))
                    return false;
                if ((b & 0xC0) == 0xC0) {
                    left_ = b & 0x3F;  // a run of none gives nothing
                    if (!in_.ReadU8(value_))
                        return false;
                } else {
                    left_ = 1;
                    value_ = b;
                }
                continue;
            }
            out[i++] = value_;
            --left_;
        }
        return true;
    }

private:
    YByteReader& in_;
    bool rle_;
    uint32_t left_ = 0;
    uint8_t value_ = 0;
};

int32_t DecodePcx(YDIB& dib, const uint8_t* data, size_t size)
{
    YByteReader head(data, size);
    uint8_t maker = 0, version = 0, encoding = 0, depth = 0, planes = 0;
    uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0, lineBytes = 0;
    if (!head.Has(0, kPcxHeaderSize) || !head.U8At(0, maker) || !head.U8At(1, version) || !head.U8At(2, encoding) ||
        !head.U8At(3, depth) || !head.U16At(4, xMin) || !head.U16At(6, yMin) || !head.U16At(8, xMax) ||
        !head.U16At(10, yMax) || !head.U8At(65, planes) || !head.U16At(66, lineBytes))
        return kYwImageDecoderFailed;
    if (maker != 0x0A || encoding > 1 || xMax < xMin || yMax < yMin)
        return kYwImageDecoderFailed;
    const int32_t width = xMax - xMin + 1;
    const int32_t height = yMax - yMin + 1;
    if (lineBytes < (uint32_t(width) * depth + 7) / 8)
        return kYwImageDecoderFailed;

    int32_t bits = 0;
    if (depth == 1 && planes == 1)
        bits = 1;
    else if ((depth == 1 && planes >= 2 && planes <= 4) || (depth == 4 && planes == 1))
        bits = 4;
    else if (depth == 8 && planes == 1)
        bits = 8;
    else if (depth == 8 && (planes == 3 || planes == 4))
        bits = 24;
    else
        return kYwImageDecoderFailed;

    RGBQUAD table[256] = {};
    size_t dataEnd = size;
    bool grey = false;
    if (bits == 1) {
        table[1] = RGBQUAD{255, 255, 255, 0};
    } else if (bits == 4) {
        for (size_t i = 0; i < 16; ++i)
            table[i] = RGBQUAD{data[16 + 3 * i + 2], data[16 + 3 * i + 1], data[16 + 3 * i], 0};
    } else if (bits == 8) {
        uint8_t marker = 0;
        if (size >= kPcxHeaderSize + kPaletteBytes && head.U8At(size - kPaletteBytes, marker) &&
            marker == kPaletteMarker) {
            dataEnd = size - kPaletteBytes;
            const uint8_t* colours = data + dataEnd + 1;
            for (size_t i = 0; i < 256; ++i)
                table[i] = RGBQUAD{colours[3 * i + 2], colours[3 * i + 1], colours[3 * i], 0};
        } else if (version >= 5) {
            return kYwImageDecoderFailed;
        } else {
            grey = true;
        }
    }

    // Before the pixels are allocated: the data must be able to hold them. A run gives at
    // most 63 bytes for two, so a small file cannot claim a large image.
    YByteReader in(data + kPcxHeaderSize, dataEnd - kPcxHeaderSize);
    const size_t scanBytes = size_t(lineBytes) * planes;
    const uint64_t total = uint64_t(scanBytes) * uint64_t(height);
    if ((encoding ? total / 63 * 2 : total) > in.Size())
        return kYwImageDecoderFailed;
    std::unique_ptr<uint8_t[]> scan(new (std::nothrow) uint8_t[scanBytes]);
    if (!scan)
        return kYwImageDIBNotCreated;
    const int32_t made = grey ? YwMakeDecodedDIB(dib, width, height, 8, nullptr, 0, true)
                              : YwMakeDecodedDIB(dib, width, height, bits, table, 256);
    if (made != kYwImageLoaded)
        return made;

    LineSource source(in, encoding == 1);
    const uint8_t* line = scan.get();
    for (int32_t y = 0; y < height; ++y) {
        if (!source.Read(scan.get(), scanBytes))
            return kYwImageDecoderFailed;
        uint8_t* row = dib.Row(y);
        if (bits == 24) {
            for (int32_t x = 0; x < width; ++x) {
                row[3 * x] = line[2 * lineBytes + x];
                row[3 * x + 1] = line[lineBytes + x];
                row[3 * x + 2] = line[x];
            }
        } else if (depth == 1 && planes > 1) {
            std::memset(row, 0, size_t(dib.Stride()));
            for (int32_t x = 0; x < width; ++x) {
                uint8_t index = 0;
                for (int32_t p = 0; p < planes; ++p)
                    index |= ((line[p * lineBytes + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
                row[x >> 1] |= (x & 1) ? index : uint8_t(index << 4);
            }
        } else {
            std::memcpy(row, line, (size_t(width) * depth + 7) / 8);
        }
    }
    return kYwImageLoaded;
}

}  // namespace

bool YwDecodePCXMemory(YDIB& dib, const void* data, size_t size, int32_t& status)
{
    dib.Release();
    status = data && size ? DecodePcx(dib, static_cast<const uint8_t*>(data), size) : kYwImageDecoderFailed;
    if (status != kYwImageLoaded)
        dib.Release();
    return status == kYwImageLoaded;
}

bool YwReadPCXFile(YDIB& dib, const YStr& path, int32_t& status)
{
    dib.Release();
    YImageBytes bytes;
    return YwReadImageBytes(path, bytes, status) && YwDecodePCXMemory(dib, bytes.data.get(), bytes.size, status);
}
