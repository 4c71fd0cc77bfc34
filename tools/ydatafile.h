// The viewer's data file "VAZ5004.DAT": the thread and bead palettes as pictures (one
// pixel a cell), the DMC cell texts, and the real-view texture "RIMG".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ychartpng.h"

extern const char kYDataDocName[];  // "DODOZ/VAZ5004   /DAT"

// One palette table of data/: cells column by column, codes and COLORREF colours.
struct YPaletteTable {
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<std::string> codes;
    std::vector<uint32_t> colours;
};

bool YPaletteParse(const std::string& text, YPaletteTable& out, std::string& error);
// The picture of a table (row-major, as PNG rows run); old: the colours charts before
// 0x10700 stored, changed on every third cell so that old charts really convert.
YPngImage YPalettePicture(const YPaletteTable& table, bool old);
// The old colour of cell i (column-major number) of a current colour.
uint32_t YPaletteOldColour(uint32_t colour, size_t cell);

// The real-view texture: 164 x 112, 8-bit. Rows of tiles for linen at +0, beads at +38 and
// Aida at +76; per level three variants: cloth A, cloth B, whole stitch. flat: one constant
// value per tile (distinct for every band, level and variant), 0 between tiles.
YPngImage YTexturePicture(bool flat);
// The constant of a tile in the flat texture; band 0 linen, 1 beads, 2 Aida; variant 0..2.
uint8_t YTextureFlatValue(int band, int level, int variant);

struct YTextureTile {
    int32_t level, x, y, size;
};
extern const YTextureTile kYTextureTiles[8];

// The whole data file from the tables in dataDir (palette-dmc.txt, palette-danish.txt,
// palette-delica.txt, palette-toho.txt).
bool YDataFileBytes(const std::wstring& dataDir, bool flat, std::string& out, std::string& error);
