// The ICO reader: the largest image of the file (then the deepest), in the bitmap form
// (1, 4, 8, 24 or 32 bits) or as a PNG.
//
//   icon image                YDIB
//   1, 4 or 8 bits            the same depth with the image's colours
//   24 bits                   24 bits
//   32 bits                   24 bits, alpha dropped
//   PNG                       as the PNG reader makes it
//
// The transparency mask after the colour pixels is not read. An image is taken only when its
// directory entry lies inside the file and its colours and pixels inside the entry.
#include <cstring>

#include "base/ybytereader.h"
#include "gdi/ydib.h"
#include "gdi/yimagedecode.h"
#include "gdi/yimagefile.h"

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct IconImage {
    YByteReader bytes;  // the entry's bytes
    bool png = false;
    int64_t width = 0;
    int64_t height = 0;
    int32_t bits = 0;
};

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The image's size and depth from its own header; false when it has none we read.
bool Describe(IconImage& image)
{
    const YByteReader& b = image.bytes;
    const uint8_t* head = b.SpanAt(0, sizeof kPngSignature);
    if (head && std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0) {
        // The PNG's header chunk: size, then bit depth and colour type.
        const uint8_t* ihdr = b.SpanAt(16, 10);
        if (!ihdr)
            return false;
        static const int32_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        image.png = true;
        image.width = BigEndian32(ihdr);
        image.height = BigEndian32(ihdr + 4);
        if (image.width > INT32_MAX || image.height > INT32_MAX)
            return false;
        image.bits = ihdr[9] < 7 ? ihdr[8] * kChannels[ihdr[9]] : 0;
        return true;
    }
    uint32_t headerSize = 0, compression = 0;
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    if (!b.U32At(0, headerSize) || headerSize < kInfoHeaderSize || !b.I32At(4, width) || !b.I32At(8, height) ||
        !b.U16At(14, bits) || !b.U32At(16, compression))
        return false;
    // The height counts the colour pixels and the mask.
    if (width <= 0 || height < 2 || compression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    image.width = width;
    image.height = height / 2;
    image.bits = bits;
    return true;
}

int32_t DecodeBitmap(YDIB& dib, const IconImage& image)
{
    const YByteReader& b = image.bytes;
    uint32_t headerSize = 0, used = 0;
    b.U32At(0, headerSize);
    b.U32At(32, used);
    const int32_t width = static_cast<int32_t>(image.width);
    const int32_t height = static_cast<int32_t>(image.height);
    RGBQUAD table[256] = {};
    int32_t count = 0;
    if (image.bits <= 8) {
        if (used > uint32_t(1) << image.bits)
            return kYwImageDecoderFailed;
        count = used ? static_cast<int32_t>(used) : 1 << image.bits;
        if (!b.BytesAt(headerSize, table, sizeof(RGBQUAD) * size_t(count)))
            return kYwImageDecoderFailed;
        for (int32_t i = 0; i < count; ++i)
            table[i].rgbReserved = 0;
    }
    const int64_t stride = YDIB::StrideFor(width, image.bits);
    if (stride < 0 || height > kYwMaxImageSide)
        return kYwImageDIBNotCreated;
    if (!b.Has(headerSize, sizeof(RGBQUAD) * size_t(count)))
        return kYwImageDecoderFailed;
    const size_t start = headerSize + sizeof(RGBQUAD) * size_t(count);
    if (uint64_t(stride) * uint64_t(height) > b.Size() - start)
        return kYwImageDecoderFailed;
    const int32_t made = YwMakeDecodedDIB(dib, width, height, image.bits == 32 ? 24 : image.bits, table, count);
    if (made != kYwImageLoaded)
        return made;
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored from the bottom, as in the DIB.
        const uint8_t* in = b.Data() + start + size_t(stride) * size_t(height - 1 - y);
        uint8_t* out = dib.Row(y);
        if (image.bits != 32) {
            std::memcpy(out, in, size_t(stride));
            continue;
        }
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(out + 3 * x, in + 4 * x, 3);
    }
    return kYwImageLoaded;
}

int32_t DecodeIco(YDIB& dib, const uint8_t* data, size_t size)
{
    YByteReader in(data, size);
    uint16_t reserved = 1, type = 0, count = 0;
    if (!in.U16At(0, reserved) || !in.U16At(2, type) || !in.U16At(4, count) || reserved != 0 ||
        (type != 1 && type != 2) || count == 0 || !in.Has(kDirectorySize, kEntrySize * count))
        return kYwImageDecoderFailed;
    IconImage best;
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = kDirectorySize + kEntrySize * i;
        uint32_t length = 0, offset = 0;
        in.U32At(entry + 8, length);
        in.U32At(entry + 12, offset);
        if (offset < kDirectorySize + kEntrySize * count || !in.Has(offset, length))
            continue;
        IconImage image;
        image.bytes = in.SubAt(offset, length);
        if (!Describe(image))
            continue;
        const int64_t area = image.width * image.height;
        if (!found || area > best.width * best.height ||
            (area == best.width * best.height && image.bits > best.bits)) {
            best = image;
            found = true;
        }
    }
    if (!found)
        return kYwImageDecoderFailed;
    if (!best.png)
        return DecodeBitmap(dib, best);
    int32_t status = kYwImageDecoderFailed;
    YwDecodePNGMemory(dib, best.bytes.Data(), best.bytes.Size(), status);
    return status;
}

}  // namespace

bool YwDecodeICOMemory(YDIB& dib, const void* data, size_t size, int32_t& status)
{
    dib.Release();
    status = data && size ? DecodeIco(dib, static_cast<const uint8_t*>(data), size) : kYwImageDecoderFailed;
    if (status != kYwImageLoaded)
        dib.Release();
    return status == kYwImageLoaded;
}

bool YwReadICOFile(YDIB& dib, const YStr& path, int32_t& status)
{
    dib.Release();
    YImageBytes bytes;
    return YwReadImageBytes(path, bytes, status) && YwDecodeICOMemory(dib, bytes.data.get(), bytes.size, status);
}
