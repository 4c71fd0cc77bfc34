// What the image readers share: the whole file in memory (the codec libraries are handed
// bytes, never a file name, so Unicode names work and no library opens files of its own) and
// the YDIB a decoder fills, with its colour table.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gdi/ydib.h"

class YStr;

// A file's bytes, owned.
struct YImageBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

// Reads the whole file. False with status kYwImageFileNotOpened when it cannot be opened,
// kYwImageDecoderFailed when it is empty, cannot be read or is larger than any file the
// readers take (kYwMaxImageFileBytes).
bool YwReadImageBytes(const YStr& path, YImageBytes& out, int32_t& status);

// The largest image file read into memory: an uncompressed file holds at most 4 bytes a pixel
// (32-bit pixels become 24-bit ones) plus its headers and tables.
constexpr int64_t kYwMaxImageFileBytes = 2 * kYwMaxImageBytes;

// Makes the decoder's YDIB with its DIB section. table: count colours for the palette
// depths (the rest of the DIB's table is black; count is cut to the table's size); a null
// table with grey gives a linear grey ramp over the depth's table and the monochrome flag.
// kYwImageLoaded, or kYwImageDIBNotCreated (size above the caps included).
int32_t YwMakeDecodedDIB(YDIB& dib, int32_t width, int32_t height, int32_t bits, const RGBQUAD* table,
                         int32_t count, bool grey = false);
