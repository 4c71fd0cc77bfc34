// The thread palettes of the data file: the pair of pictures that maps the colours charts
// before 0x10700 stored to the colours of the same threads now, and the cell texts of the
// DMC palette.
#pragma once

#include <cstdint>

#include "base/ystr.h"
#include "gdi/ydib.h"

// Held by the chart loader for one load.
class YBrandPaletteMap {
public:
    YBrandPaletteMap() = default;
    YBrandPaletteMap(const YBrandPaletteMap&) = delete;
    YBrandPaletteMap& operator=(const YBrandPaletteMap&) = delete;

    // Loads the brand's two pictures from the data file (DMC for a code it does not know).
    // The temporary file is removed on every path. False, the map not loaded, when a block
    // cannot be had or the two pictures differ in size.
    bool Load(const YStr& dataFile, int32_t brand);
    // The current colour of an old one: the code picture at the first place, in row order,
    // that the colour picture holds it. Not loaded: out is the colour and false; not found:
    // false, out unchanged.
    bool Translate(uint32_t colour, uint32_t& out) const;
    // The code picture's colour nearest to the colour in RGB (the first of equal ones).
    // Not loaded: out is the colour and false.
    bool FindNearest(uint32_t colour, uint32_t& out) const;
    void Release();

    bool IsLoaded() const { return loaded_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // The two block names of a brand.
    static void BlockNames(int32_t brand, const char*& colours, const char*& codes);

private:
    bool loaded_ = false;
    YDIB colours_;
    YDIB codes_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// The cell texts of a palette grid from a text file: every line not beginning with "#",
// each followed by a line break, in one text. False when the file cannot be opened.
bool YwJoinPaletteTexts(const YStr& path, YStr& out);
