// The BMP reader. Every field of the headers is checked against the file before it is used;
// the rows are read straight into the DIB section.
#include <cstring>
#include <new>

#include "base/ybytereader.h"
#include "base/yfile.h"
#include "gdi/ydib.h"
#include "gdi/ygdihandle.h"
#include "gdi/yimagefile.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kLargestHeaderSize = 124;  // BITMAPV5HEADER
// File header, the largest info header, bit-field masks and a full 256-entry table.
constexpr uint32_t kHeadBytes = kFileHeaderSize + kLargestHeaderSize + 12 + 256 * 4;

struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    int32_t bits = 0;
    uint32_t compression = BI_RGB;
    uint32_t tableOffset = 0;
    uint32_t tableEntries = 0;  // entries the file's table has
    uint32_t entrySize = 4;
    uint32_t pixelOffset = 0;
    uint32_t dataSize = 0;  // biSizeImage, 0 when not given
};

// Reads the headers; kYwImageLoaded when the layout is sound, else the failure's status.
int32_t ParseHeaders(const YByteReader& head, uint64_t fileSize, BmpLayout& out)
{
    uint8_t b, m;
    uint32_t headerSize = 0, offBits = 0;
    if (!head.U8At(0, b) || !head.U8At(1, m) || b != 'B' || m != 'M' || !head.U32At(10, offBits) ||
        !head.U32At(kFileHeaderSize, headerSize))
        return kYwImageHeaderBad;
    if (headerSize != kCoreHeaderSize && (headerSize < 16 || headerSize > kLargestHeaderSize))
        return kYwImageHeaderBad;
    if (!head.Has(kFileHeaderSize, headerSize))
        return kYwImageHeaderBad;

    const size_t h = kFileHeaderSize;
    int64_t height = 0;
    uint16_t bits = 0, planes = 0;
    uint32_t coloursUsed = 0;
    if (headerSize == kCoreHeaderSize) {
        uint16_t w16 = 0, h16 = 0;
        head.U16At(h + 4, w16);
        head.U16At(h + 6, h16);
        head.U16At(h + 8, planes);
        head.U16At(h + 10, bits);
        out.width = w16;
        height = h16;
        out.entrySize = 3;
    } else {
        // Fields beyond a short OS/2 header are absent and read as 0.
        int32_t w32 = 0, h32 = 0;
        head.I32At(h + 4, w32);
        head.I32At(h + 8, h32);
        head.U16At(h + 12, planes);
        head.U16At(h + 14, bits);
        if (headerSize >= 20)
            head.U32At(h + 16, out.compression);
        if (headerSize >= 24)
            head.U32At(h + 20, out.dataSize);
        if (headerSize >= 36)
            head.U32At(h + 32, coloursUsed);
        out.width = w32;
        height = h32;
        out.entrySize = 4;
    }
    if (out.width <= 0 || height == 0 || planes != 1)
        return kYwImageHeaderBad;
    out.topDown = height < 0;
    if (out.topDown)
        height = -height;
    if (height > kYwMaxImageSide || out.width > kYwMaxImageSide)
        return kYwImageDIBNotCreated;
    out.height = static_cast<int32_t>(height);
    out.bits = bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return kYwImageHeaderBad;

    switch (out.compression) {
    case BI_RGB: break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length rows are bottom-up by definition, and each coding has its one depth.
        if (out.topDown || bits != (out.compression == BI_RLE8 ? 8 : 4))
            return kYwImageHeaderBad;
        break;
    case BI_BITFIELDS: {
        // Masks follow a 40-byte header, and sit inside the larger ones at the same place.
        // Only the layouts that equal plain rows are read; any other would show wrong colours.
        uint32_t r = 0, g = 0, bl = 0;
        if ((bits != 16 && bits != 32) || !head.U32At(h + 40, r) || !head.U32At(h + 44, g) ||
            !head.U32At(h + 48, bl))
            return kYwImageHeaderBad;
        const bool plain = bits == 16 ? (r == 0x7C00 && g == 0x03E0 && bl == 0x001F)
                                      : (r == 0xFF0000 && g == 0xFF00 && bl == 0xFF);
        if (!plain)
            return kYwImageDecoderFailed;
        break;
    }
    default: return kYwImageDecoderFailed;
    }

    out.tableOffset = kFileHeaderSize + headerSize;
    if (out.compression == BI_BITFIELDS && headerSize == 40)
        out.tableOffset += 12;
    const uint32_t fullTable = bits <= 8 ? (1u << bits) : 0;
    if (bits <= 8) {
        if (coloursUsed > fullTable)
            return kYwImageHeaderBad;
        out.tableEntries = coloursUsed ? coloursUsed : fullTable;
    } else {
        out.tableEntries = 0;  // an optional display table of the deep formats is skipped
    }
    const uint64_t tableEnd = uint64_t(out.tableOffset) + uint64_t(out.tableEntries) * out.entrySize;
    if (!head.Has(out.tableOffset, size_t(out.tableEntries) * out.entrySize))
        return kYwImageHeaderBad;
    out.pixelOffset = offBits ? offBits : static_cast<uint32_t>(tableEnd);
    if (out.pixelOffset < tableEnd || out.pixelOffset > fileSize)
        return kYwImageHeaderBad;
    return kYwImageLoaded;
}

// Run-length rows into the DIB (bottom-up, as stored). Runs that would leave the image are
// cut at its edge; data that ends before the end-of-bitmap code fails.
bool DecodeRle(const uint8_t* data, size_t size, YDIB& dib, bool four)
{
    const int32_t width = dib.Width(), height = dib.Height();
    int32_t x = 0, row = 0;  // row counted from the bottom
    auto put = [&](uint32_t index) {
        if (x < width && row < height)
            dib.SetPixelValue(x, height - 1 - row, index);
        ++x;
    };
    size_t i = 0;
    while (i + 2 <= size) {
        const uint8_t count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            for (int32_t k = 0; k < count; ++k)
                put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        switch (value) {
        case 0: x = 0; ++row; break;  // end of line
        case 1: return true;          // end of bitmap
        case 2:                       // delta
            if (i + 2 > size)
                return false;
            x += data[i];
            row += data[i + 1];
            i += 2;
            break;
        default: {  // a literal run, padded to 2 bytes
            const size_t bytes = four ? (value + 1u) / 2 : value;
            if (i + bytes > size)
                return false;
            for (int32_t k = 0; k < value; ++k) {
                const uint8_t byte = data[i + (four ? k / 2 : k)];
                put(four ? ((k & 1) ? (byte & 0x0F) : (byte >> 4)) : byte);
            }
            i += (bytes + 1) & ~size_t(1);
            break;
        }
        }
        if (row >= height)
            return true;
    }
    return false;
}

int32_t ReadPixels(YFileClass& file, uint64_t fileSize, const BmpLayout& layout, YDIB& dib)
{
    if (file.Seek(layout.pixelOffset, YFileClass::kBegin) != int64_t(layout.pixelOffset))
        return kYwImageDecoderFailed;
    const uint64_t available = fileSize - layout.pixelOffset;
    if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4) {
        uint64_t size = available;
        if (layout.dataSize != 0 && layout.dataSize < size)
            size = layout.dataSize;
        if (size > uint64_t(kYwMaxImageBytes))
            return kYwImageDecoderFailed;
        uint8_t* data = new (std::nothrow) uint8_t[size ? size : 1];
        if (!data)
            return kYwImageDIBNotCreated;
        const bool ok = file.Read(data, static_cast<int32_t>(size)) == int32_t(size) &&
                        DecodeRle(data, static_cast<size_t>(size), dib, layout.compression == BI_RLE4);
        delete[] data;
        return ok ? kYwImageLoaded : kYwImageDecoderFailed;
    }
    const int64_t imageSize = dib.ImageSize();
    if (uint64_t(imageSize) > available)
        return kYwImageDecoderFailed;
    if (!layout.topDown) {
        const int32_t n = static_cast<int32_t>(imageSize);
        return file.Read(dib.Pixels(), n) == n ? kYwImageLoaded : kYwImageDecoderFailed;
    }
    for (int32_t y = 0; y < dib.Height(); ++y) {
        if (file.Read(dib.Row(y), dib.Stride()) != dib.Stride())
            return kYwImageDecoderFailed;
    }
    return kYwImageLoaded;
}

int32_t ReadBmp(YDIB& dib, const YStr& path, YImageProgress* progress, int32_t progressId)
{
    YFileClass file;
    if (!file.Open(path, "r"))
        return kYwImageFileNotOpened;
    const int64_t fileSize = file.GetSize();
    if (fileSize < 0)
        return kYwImageFileNotOpened;
    uint8_t head[kHeadBytes];
    const int32_t got = file.Read(head, static_cast<int32_t>(fileSize < kHeadBytes ? fileSize : kHeadBytes));
    if (got < int32_t(kFileHeaderSize))
        return kYwImageHeaderBad;
    const YByteReader reader(head, static_cast<size_t>(got));

    BmpLayout layout;
    const int32_t parsed = ParseHeaders(reader, static_cast<uint64_t>(fileSize), layout);
    if (parsed != kYwImageLoaded)
        return parsed;
    if (!dib.CreateHeader(layout.width, layout.height, layout.bits))
        return kYwImageDIBNotCreated;
    // Entries the file does not give stay black rather than take the standard table's colours.
    RGBQUAD* palette = dib.Palette();
    if (dib.PaletteCount() > 0 && layout.bits <= 8)
        std::memset(palette, 0, 4 * size_t(dib.PaletteCount()));
    for (uint32_t i = 0; i < layout.tableEntries; ++i) {
        const uint8_t* e = reader.SpanAt(layout.tableOffset + i * layout.entrySize, 3);
        palette[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    {
        YScopedWindowDC screen(nullptr);
        if (!dib.CreateSection(screen.Get()))
            return kYwImageSectionNotCreated;
    }
    if (progress)
        progress->SendCommand(progressId, kYwProgressStart);
    const int32_t read = ReadPixels(file, static_cast<uint64_t>(fileSize), layout, dib);
    if (read != kYwImageLoaded)
        return read;
    if (progress)
        progress->SendCommand(progressId, kYwProgressDone);
    return kYwImageLoaded;
}

}  // namespace

bool YwReadBMPFile(YDIB& dib, const YStr& path, int32_t& status, YImageProgress* progress, int32_t progressId)
{
    dib.Release();
    status = ReadBmp(dib, path, progress, progressId);
    if (status != kYwImageLoaded)
        dib.Release();
    return status == kYwImageLoaded;
}
