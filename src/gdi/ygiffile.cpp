// GIF through giflib, from memory: the first image of the file, placed on the logical screen
// (a screen smaller than the image grows to hold it) whose other pixels get the background
// colour. Extensions are skipped, the transparent colour among them: the pixels keep their
// indices.
//
//   GIF colour table          YDIB
//   2 colours                 1 bit
//   up to 16 colours          4 bits
//   up to 256 colours         8 bits
//   none                      8 bits with a linear grey table
//
// An index beyond the depth keeps its low bits. Interlaced rows come back in their places.
// Data that ends before the image's last row fails.
#include <cstring>
#include <memory>
#include <new>

#include <gif_lib.h>

#include "gdi/ydib.h"
#include "gdi/yimagedecode.h"
#include "gdi/yimagefile.h"

namespace {

struct MemoryInput {
    const uint8_t* next;
    size_t left;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n)
{
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    const size_t count = n <= 0 ? 0 : (size_t(n) < in->left ? size_t(n) : in->left);
    std::memcpy(out, in->next, count);
    in->next += count;
    in->left -= count;
    return static_cast<int>(count);
}

// Closes the decoder, whatever way the decode ends.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// Reads up to the first image's descriptor; false at the end of the file or on an error.
bool FindFirstImage(GifFileType* gif)
{
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK)
            return false;
        if (record == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) == GIF_OK;
        if (record != EXTENSION_RECORD_TYPE)
            return false;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK)
            return false;
        while (block) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                return false;
        }
    }
}

int32_t DecodeGif(YDIB& dib, GifFileType* gif)
{
    if (!FindFirstImage(gif))
        return kYwImageDecoderFailed;
    const GifImageDesc& image = gif->Image;
    if (image.Width <= 0 || image.Height <= 0 || image.Left < 0 || image.Top < 0)
        return kYwImageDecoderFailed;
    const int32_t width = gif->SWidth > image.Left + image.Width ? gif->SWidth : image.Left + image.Width;
    const int32_t height = gif->SHeight > image.Top + image.Height ? gif->SHeight : image.Top + image.Height;

    const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
    RGBQUAD table[256] = {};
    int32_t count = 0, bits = 8;
    if (map && map->Colors && map->ColorCount > 0) {
        count = map->ColorCount < 256 ? map->ColorCount : 256;
        for (int32_t i = 0; i < count; ++i)
            table[i] = RGBQUAD{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
        bits = count <= 2 ? 1 : count <= 16 ? 4 : 8;
    }
    std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[size_t(image.Width)]);
    if (!line)
        return kYwImageDIBNotCreated;
    const int32_t made = count ? YwMakeDecodedDIB(dib, width, height, bits, table, count)
                               : YwMakeDecodedDIB(dib, width, height, 8, nullptr, 0, true);
    if (made != kYwImageLoaded)
        return made;

    const uint32_t mask = (1u << bits) - 1;
    if (!image.ColorMap) {
        // The background colour is an index of the screen's table, only meaningful with it.
        dib.Fill(uint32_t(gif->SBackGroundColor) & mask);
    }
    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1.
    static const int32_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int32_t passes = image.Interlace ? 4 : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t first = image.Interlace ? kStart[pass] : 0;
        const int32_t step = image.Interlace ? kStep[pass] : 1;
        for (int32_t r = first; r < image.Height; r += step) {
            if (DGifGetLine(gif, line.get(), image.Width) != GIF_OK)
                return kYwImageDecoderFailed;
            const int32_t y = image.Top + r;
            if (bits == 8) {
                std::memcpy(dib.Row(y) + image.Left, line.get(), size_t(image.Width));
                continue;
            }
            for (int32_t x = 0; x < image.Width; ++x)
                dib.SetPixelValue(image.Left + x, y, line[x] & mask);
        }
    }
    return kYwImageLoaded;
}

}  // namespace

bool YwDecodeGIFMemory(YDIB& dib, const void* data, size_t size, int32_t& status)
{
    dib.Release();
    status = kYwImageDecoderFailed;
    if (!data || !size)
        return false;
    MemoryInput in{static_cast<const uint8_t*>(data), size};
    int error = 0;
    GifPtr gif(DGifOpen(&in, ReadFromMemory, &error));
    if (gif)
        status = DecodeGif(dib, gif.get());
    if (status != kYwImageLoaded)
        dib.Release();
    return status == kYwImageLoaded;
}

bool YwReadGIFFile(YDIB& dib, const YStr& path, int32_t& status)
{
    dib.Release();
    YImageBytes bytes;
    return YwReadImageBytes(path, bytes, status) && YwDecodeGIFMemory(dib, bytes.data.get(), bytes.size, status);
}
