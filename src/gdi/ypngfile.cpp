// PNG through libpng, from memory; a file is read whole first, so both roads pass the same
// checks. The library's errors come back through setjmp/longjmp: the decode frame holds only
// plain data, and whatever owns a resource lives in the functions around it.
//
// What each kind of PNG becomes (the chart's planes depend on it: colour planes are read as
// COLORREFs, mark planes and textures as raw 8-bit values):
//
//   PNG                              YDIB
//   RGB, 8 bits a channel            24 bits, exact values
//   grey, 8 bits                     8 bits, raw values, linear grey table (i, i, i)
//   grey, 1, 2 or 4 bits             8 bits, scaled to 0..255, linear grey table
//   palette, 1 or 4 bits             1 or 4 bits with the PNG's palette
//   palette, 2 or 8 bits             8 bits with the PNG's palette
//   RGB or grey with alpha           24 or 8 bits, alpha dropped (not premultiplied)
//   16 bits a channel                reduced to 8 bits (the high byte)
//   interlaced                       the same as not interlaced
//   transparency chunk               ignored
//   text and other side chunks       skipped
//
// Damaged data fails: a bad CRC in any chunk, a bad zlib checksum, data that ends before the
// image or before its end chunk, a chunk longer than the data after it or than kMaxChunkBytes.
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "gdi/ydib.h"
#include "gdi/ygdihandle.h"
#include "gdi/yimagedecode.h"
#include "gdi/yimagefile.h"

namespace {

constexpr size_t kSignatureSize = 8;
// Text and other side chunks are not used; a file cannot make the decoder hold more.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t(8) << 20;

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The library reports a chunk above its size limit as a mere warning on read and then
// allocates the chunk anyway: here it ends the decode like any error.
void PngWarning(png_structp png, png_const_charp message)
{
    if (message && std::strstr(message, "chunk data is too large"))
        png_longjmp(png, 1);
}

struct PngMemoryInput {
    const uint8_t* next;
    size_t left;
};

void PngReadFromMemory(png_structp png, png_bytep out, size_t n)
{
    auto* in = static_cast<PngMemoryInput*>(png_get_io_ptr(png));
    if (n > in->left)
        png_error(png, "cut short");
    std::memcpy(out, in->next, n);
    in->next += n;
    in->left -= n;
}

// The DIB for the decoder's output, with the PNG's palette or a linear grey table.
int32_t PngMakeDib(YDIB& dib, png_structp png, png_infop info, int32_t bits, bool grey)
{
    if (!dib.CreateHeader(static_cast<int32_t>(png_get_image_width(png, info)),
                          static_cast<int32_t>(png_get_image_height(png, info)), bits))
        return kYwImageDIBNotCreated;
    if (png_get_rowbytes(png, info) > size_t(dib.Stride()))
        return kYwImageDecoderFailed;  // the transformations do not give the row we made
    RGBQUAD* table = dib.Palette();
    if (grey) {
        for (int32_t i = 0; i < 256; ++i)
            table[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        dib.SetMonochrome(true);
    } else if (bits <= 8) {
        std::memset(table, 0, 4 * size_t(dib.PaletteCount()));
        png_colorp colours = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count) & PNG_INFO_PLTE) {
            for (int i = 0; i < count && i < dib.PaletteCount(); ++i)
                table[i] = RGBQUAD{colours[i].blue, colours[i].green, colours[i].red, 0};
        }
        // The header has flagged a 1-bit picture monochrome, whatever its two colours.
    }
    YScopedWindowDC screen(nullptr);
    return dib.CreateSection(screen.Get()) ? kYwImageLoaded : kYwImageDIBNotCreated;
}

// Only plain data in this frame: see the top of the file. io is handed to read.
int32_t DecodePng(YDIB& dib, png_rw_ptr read, void* io, const YImageCap& cap)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return kYwImageDIBNotCreated;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return kYwImageDIBNotCreated;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return kYwImageDecoderFailed;
    }
    png_set_read_fn(png, io, read);
    png_set_sig_bytes(png, kSignatureSize);
    png_set_user_limits(png, kYwMaxImageSide, kYwMaxImageSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    // Side chunks are not used: skipped unread (their CRCs still checked), so none is inflated
    // or kept; a small file of compressed text chunks would otherwise hold gigabytes.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    const int64_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width > cap.side || height > cap.side || width * height > cap.pixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return kYwImageDIBNotCreated;
    }

    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    int32_t bits = 24;
    bool grey = false;
    if (depth == 16)
        png_set_strip_16(png);
    if (colourType & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        bits = depth == 1 || depth == 4 ? depth : 8;
        if (depth == 2)
            png_set_packing(png);
    } else if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        bits = 8;
        grey = true;
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
    } else {
        png_set_bgr(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int32_t made = PngMakeDib(dib, png, info, bits, grey);
    if (made != kYwImageLoaded) {
        png_destroy_read_struct(&png, &info, nullptr);
        return made;
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < dib.Height(); ++y)
            png_read_row(png, dib.Row(y), nullptr);
    }
    // The chunks after the image are read too, so a file cut short or damaged there fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return kYwImageLoaded;
}

bool IsPngSignature(const uint8_t* bytes) { return png_sig_cmp(bytes, 0, kSignatureSize) == 0; }

// Whether the chunks after the signature run whole up to the end chunk, and every side chunk
// fits the decoder's limit. A picture cut short is refused here, before an image is made and
// its rows are inflated: damaged chart files give such cuts at any byte, and a large picture
// cut near its end would otherwise cost a whole decode each. The image data is streamed, not
// held, so its chunks may be of any length the data has.
bool ChunksFit(const uint8_t* p, size_t size)
{
    constexpr size_t kChunkFrame = 12;  // length, type, CRC
    size_t at = 0;
    while (size - at >= kChunkFrame) {
        const uint32_t length = (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) |
                                (uint32_t(p[at + 2]) << 8) | uint32_t(p[at + 3]);
        if (length > size - at - kChunkFrame)
            return false;
        if (length > kMaxChunkBytes && std::memcmp(p + at + 4, "IDAT", 4) != 0)
            return false;
        if (std::memcmp(p + at + 4, "IEND", 4) == 0)
            return true;
        at += kChunkFrame + length;
    }
    return false;
}

}  // namespace

bool YwDecodePNGMemory(YDIB& dib, const void* data, size_t size, int32_t& status, const YImageCap& cap)
{
    dib.Release();
    status = kYwImageDecoderFailed;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < kSignatureSize || !IsPngSignature(bytes) ||
        !ChunksFit(bytes + kSignatureSize, size - kSignatureSize))
        return false;
    PngMemoryInput in{bytes + kSignatureSize, size - kSignatureSize};
    status = DecodePng(dib, PngReadFromMemory, &in, cap);
    if (status != kYwImageLoaded)
        dib.Release();
    return status == kYwImageLoaded;
}

bool YwReadPNGFile(YDIB& dib, const YStr& path, int32_t& status, const YImageCap& cap)
{
    dib.Release();
    YImageBytes bytes;
    return YwReadImageBytes(path, bytes, status) &&
           YwDecodePNGMemory(dib, bytes.data.get(), bytes.size, status, cap);
}

bool YwDecodePNGMemory(YDIB& dib, const void* data, size_t size, int32_t& status)
{
    return YwDecodePNGMemory(dib, data, size, status, YImageCap());
}

bool YwReadPNGFile(YDIB& dib, const YStr& path, int32_t& status) { return YwReadPNGFile(dib, path, status, YImageCap()); }
