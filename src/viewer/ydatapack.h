// The program's data file "VAZ5004.DAT" as the viewer reads it: one index of its entries,
// walked once however many blocks are looked up, and the largest size each kind of block may
// have. A block above its size is refused before a byte of it is written or held, and a
// picture above its size before it is made: a damaged data file costs no more than a good one.
#pragma once

#include <cstdint>

#include "base/ydocpack.h"
#include "base/ystr.h"
#include "gdi/yimagefile.h"

// A palette picture has one pixel a cell, and a grid holds at most this many cells.
constexpr int64_t kYwMaxPaletteCells = 65536;
// A palette picture's block: a PNG of that many pixels at the widest pixel PNG has (16-bit
// RGBA, 8 bytes), stored without compression, with its headers.
constexpr int64_t kYwMaxPaletteBlockBytes = kYwMaxPaletteCells * 8 + (64 << 10);
// A palette's cell texts: one line a cell, each far shorter than this.
constexpr int64_t kYwMaxPaletteLineBytes = 64;
constexpr int64_t kYwMaxPaletteTextBytes = kYwMaxPaletteCells * kYwMaxPaletteLineBytes;
// The real-view texture: its tiles lie within the first 170 x 120 pixels; a side is allowed
// six times that, and its block twice the bytes of its largest pixels (as image files are
// allowed twice the largest image).
constexpr int32_t kYwMaxTextureSide = 1024;
constexpr int64_t kYwMaxTextureBytes = int64_t(kYwMaxTextureSide) * kYwMaxTextureSide * 4;
constexpr int64_t kYwMaxTextureBlockBytes = 2 * kYwMaxTextureBytes;

// The caps of the two kinds of picture.
inline YImageCap YwPaletteCap()
{
    YImageCap cap;
    cap.pixels = kYwMaxPaletteCells;
    return cap;
}
inline YImageCap YwTextureCap()
{
    YImageCap cap;
    cap.side = kYwMaxTextureSide;
    return cap;
}

// The largest size of a block of the data file by its name: the texture "RIMG", the cell
// texts "C12", or a palette picture (every other name).
int64_t YwDataBlockLimit(const char* block);

// The index of the data file at that path, kept for the process: the viewer has one data
// file, so one index is kept, made anew for another path. The index walks its file again
// whenever the file changes. Null only when memory runs out.
YDocPackIndex* YwDataFileIndex(const YStr& path);

// A block of the data file into a file of its own, refused above its largest size (the
// extractor's codes; no file is left on failure).
bool YwExtractDataBlock(const YStr& dataFile, const char* block, const YStr& outputPath, int32_t* code = nullptr);
