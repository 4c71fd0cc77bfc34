// The TGA reader: colour-mapped, true-colour and grey images, plain or run-length encoded,
// stored from the bottom or the top and from the left or the right.
//
//   TGA                                   YDIB
//   colour-mapped, 8-bit indices          8 bits; the map's entries at their indices
//   true colour, 15/16, 24 or 32 bits     24 bits, alpha and the attribute bit dropped
//   grey, 8 bits (16: grey and alpha)     8 bits, raw values, linear grey table
//
// Run packets may run on from one row into the next. A run past the last pixel is cut there;
// data that ends before the last pixel fails.
#include "base/ybytereader.h"
#include "gdi/ydib.h"
#include "gdi/yimagedecode.h"
#include "gdi/yimagefile.h"

namespace {

constexpr size_t kTgaHeaderSize = 18;

enum : uint8_t { kMapped = 1, kTrueColour = 2, kGreyImage = 3, kRle = 8 };

RGBQUAD ColourOf(const uint8_t* p, int32_t bytes)
{
    if (bytes == 2) {
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        const auto scale = [](uint32_t c) { return static_cast<uint8_t>(c << 3 | c >> 2); };
        return RGBQUAD{scale(v & 31), scale((v >> 5) & 31), scale((v >> 10) & 31), 0};
    }
    return RGBQUAD{p[0], p[1], p[2], 0};
}

// The pixels in stored order, run packets expanded.
class PixelSource {
public:
    PixelSource(YByteReader& in, int32_t bytes, bool rle) : in_(in), bytes_(bytes), rle_(rle) {}

    // The next pixel's bytes; null when the data ends first.
    const uint8_t* Next()
    {
        if (!rle_)
            return in_.ReadSpan(size_t(bytes_));
        if (left_ == 0) {
            uint8_t packet = 0;
            if (!in_.ReadU8(packet))
                return nullptr;
            left_ = (packet & 0x7F) + 1;
            run_ = (packet & 0x80) ? in_.ReadSpan(size_t(bytes_)) : nullptr;
            if ((packet & 0x80) && !run_)
                return nullptr;
        }
        --left_;
        return run_ ? run_ : in_.ReadSpan(size_t(bytes_));
    }

private:
    YByteReader& in_;
    int32_t bytes_;
    bool rle_;
    int32_t left_ = 0;
    const uint8_t* run_ = nullptr;  // borrowed: the run's pixel inside the file
};

int32_t DecodeTga(YDIB& dib, const uint8_t* data, size_t size)
{
    YByteReader in(data, size);
    uint8_t idLength = 0, mapType = 0, type = 0, entryBits = 0, depth = 0, descriptor = 0;
    uint16_t mapFirst = 0, mapLength = 0, width = 0, height = 0;
    if (!in.U8At(0, idLength) || !in.U8At(1, mapType) || !in.U8At(2, type) || !in.U16At(3, mapFirst) ||
        !in.U16At(5, mapLength) || !in.U8At(7, entryBits) || !in.U16At(12, width) || !in.U16At(14, height) ||
        !in.U8At(16, depth) || !in.U8At(17, descriptor))
        return kYwImageDecoderFailed;
    const bool rle = (type & kRle) != 0;
    const uint8_t kind = type & ~kRle;
    if (type > 11 || (kind != kMapped && kind != kTrueColour && kind != kGreyImage) || mapType > 1 || width == 0 ||
        height == 0)
        return kYwImageDecoderFailed;

    int32_t bytes = 0, bits = 0;
    switch (kind) {
    case kMapped:
        if (mapType != 1 || depth != 8)
            return kYwImageDecoderFailed;
        bytes = 1;
        bits = 8;
        break;
    case kTrueColour:
        if (depth != 15 && depth != 16 && depth != 24 && depth != 32)
            return kYwImageDecoderFailed;
        bytes = (depth + 7) / 8;
        bits = 24;
        break;
    default:
        if (depth != 8 && depth != 16)
            return kYwImageDecoderFailed;
        bytes = depth / 8;
        bits = 8;
        break;
    }

    // The colour map, present whenever the map type says so, used by mapped images only.
    RGBQUAD table[256] = {};
    const int32_t entryBytes = (entryBits + 7) / 8;
    if (!in.Seek(kTgaHeaderSize) || !in.Skip(idLength))
        return kYwImageDecoderFailed;
    if (mapType == 1) {
        if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
            return kYwImageDecoderFailed;
        for (uint32_t i = 0; i < mapLength; ++i) {
            const uint8_t* entry = in.ReadSpan(size_t(entryBytes));
            if (!entry)
                return kYwImageDecoderFailed;
            if (mapFirst + i < 256)
                table[mapFirst + i] = ColourOf(entry, entryBytes);
        }
    }

    // Before the pixels are allocated: the data must be able to hold them. A run packet
    // gives at most 128 pixels, so a small file cannot claim a large image.
    const uint64_t pixels = uint64_t(width) * height;
    const uint64_t least = rle ? (pixels + 127) / 128 * (1 + uint64_t(bytes)) : pixels * uint64_t(bytes);
    if (least > in.Left())
        return kYwImageDecoderFailed;

    const int32_t made = kind == kGreyImage ? YwMakeDecodedDIB(dib, width, height, 8, nullptr, 0, true)
                                       : YwMakeDecodedDIB(dib, width, height, bits, table, 256);
    if (made != kYwImageLoaded)
        return made;

    const bool fromTop = (descriptor & 0x20) != 0;
    const bool fromRight = (descriptor & 0x10) != 0;
    PixelSource source(in, bytes, rle);
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = dib.Row(fromTop ? r : height - 1 - r);
        for (int32_t c = 0; c < width; ++c) {
            const uint8_t* p = source.Next();
            if (!p)
                return kYwImageDecoderFailed;
            const int32_t x = fromRight ? width - 1 - c : c;
            if (bits == 8) {
                row[x] = p[0];
            } else {
                const RGBQUAD colour = ColourOf(p, bytes);
                row[3 * x] = colour.rgbBlue;
                row[3 * x + 1] = colour.rgbGreen;
                row[3 * x + 2] = colour.rgbRed;
            }
        }
    }
    return kYwImageLoaded;
}

}  // namespace

bool YwDecodeTGAMemory(YDIB& dib, const void* data, size_t size, int32_t& status)
{
    dib.Release();
    status = data && size ? DecodeTga(dib, static_cast<const uint8_t*>(data), size) : kYwImageDecoderFailed;
    if (status != kYwImageLoaded)
        dib.Release();
    return status == kYwImageLoaded;
}

bool YwReadTGAFile(YDIB& dib, const YStr& path, int32_t& status)
{
    dib.Release();
    YImageBytes bytes;
    return YwReadImageBytes(path, bytes, status) && YwDecodeTGAMemory(dib, bytes.data.get(), bytes.size, status);
}
