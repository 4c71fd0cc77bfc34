// The packed form of a YDIB: how bitmaps travel over the clipboard and between canvases.
#include <cstring>

#include "gdi/ygdihandle.h"
#include "gdi/ydib.h"

namespace {

constexpr size_t kInfoHeader = sizeof(BITMAPINFOHEADER);

// Builds the value from single bytes, lowest first, so p needs no alignment. Each byte is widened
// before its shift, as a set top bit would not fit a signed int.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// The parts add up without gaps. An 8-bit image of 10 by 10 gives 40 + 1024 + 120 = 1184 bytes.
int64_t YDIB::GetPackedSize(int64_t* headerSize, int64_t* paletteSize, int64_t* pixelSize) const
{
    const int64_t header = IsEmpty() ? 0 : int64_t(kInfoHeader);
    const int64_t palette = IsEmpty() ? 0 : int64_t(4) * paletteCount_;
    const int64_t pixels = IsEmpty() ? 0 : ImageSize();
    if (headerSize)
        *headerSize = header;
    if (paletteSize)
        *paletteSize = palette;
    if (pixelSize)
        *pixelSize = pixels;
    return header + palette + pixels;
}

int64_t YwWritePackedDIB(uint8_t*& p, const YDIB& dib)
{
    int64_t header = 0;
    int64_t palette = 0;
    int64_t pixels = 0;
    const int64_t total = dib.GetPackedSize(&header, &palette, &pixels);
    // An image with a header but no pixels yet also writes nothing, and p stays where it was.
    if (total == 0 || !p || !dib.Pixels())
        return 0;
    std::memcpy(p, &dib.Info()->bmiHeader, static_cast<size_t>(header));
    if (palette > 0)
        std::memcpy(p + header, dib.Palette(), static_cast<size_t>(palette));
    std::memcpy(p + header + palette, dib.Pixels(), static_cast<size_t>(pixels));
    p += total;
    return total;
}

// All sizes are checked against available before anything is allocated, and p moves only after the
// last copy, so a caller can tell from it that nothing was consumed.
bool YDIB::ReadPacked(const uint8_t*& p, size_t available)
{
    Release();
    if (!p || available < kInfoHeader)
        return false;
    const uint32_t headerSize = U32(p);
    const int32_t width = static_cast<int32_t>(U32(p + 4));
    const int32_t height = static_cast<int32_t>(U32(p + 8));
    const uint16_t planes = U16(p + 12);
    const uint16_t bits = U16(p + 14);
    const uint32_t compression = U32(p + 16);
    const uint32_t colorsUsed = U32(p + 32);
    if (headerSize < kInfoHeader || headerSize > available)
        return false;
    // Top-down rows (a negative height) and compressed or bit-field layouts are not the
    // rows this image holds.
    if (width <= 0 || height <= 0 || planes != 1 || compression != BI_RGB)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // The table: as many entries as the header says, all of them for a palette image that
    // says none. The rows need none; a table there is an optional hint.
    const uint32_t maxColors = bits <= 8 ? (1u << bits) : 65536u;
    // An 8-bit image that states 0 colours has 256 table entries, while a 24-bit one with 0 has no
    // table.
    const uint32_t colors = (colorsUsed == 0 && bits <= 8) ? maxColors : colorsUsed;
    if (colors > maxColors)
        return false;
    const size_t tableBytes = size_t(4) * colors;
    // Subtracting from available cannot wrap, as headerSize was checked against it above; adding
    // the sizes up could. The row check below works the same way.
    if (tableBytes > available - headerSize)
        return false;
    const int64_t stride = StrideFor(width, bits);
    // The stride must be known to be positive before it is cast to unsigned for rowBytes.
    if (stride < 0 || height > kYwMaxImageSide || stride * height > kYwMaxImageBytes)
        return false;
    const uint64_t rowBytes = uint64_t(stride) * uint64_t(height);
    if (rowBytes > available - headerSize - tableBytes)
        return false;

    if (!CreateHeader(width, height, bits))
        return false;
    const uint8_t* table = p + headerSize;
    // A short table leaves the remaining standard colours in place. At 24 and 32 bits nothing is
    // copied, but the table's bytes are still skipped to reach the rows.
    const uint32_t copied = colors < static_cast<uint32_t>(paletteCount_) ? colors : paletteCount_;
    if (copied > 0)
        std::memcpy(palette_, table, size_t(4) * copied);
    // The section is made after the table is filled in, so that it starts with the block's
    // colours.
    if (flags_ & kSection) {
        YScopedWindowDC screen(nullptr);
        if (!CreateSection(screen.Get()))
            return false;
    }
    // Both sides have the same stride and bottom-up order, so the rows go over in one copy.
    std::memcpy(pixels_, table + tableBytes, static_cast<size_t>(rowBytes));
    p += headerSize + tableBytes + rowBytes;
    return true;
}
