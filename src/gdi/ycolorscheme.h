// The table of 200 colours by index from which every widget paints. The widget layer sets
// its defaults; an index outside the table reads as black and writes nothing.
#pragma once

#include <windows.h>

#include <cstdint>

class YColorScheme {
public:
    static constexpr int32_t kSize = 200;

    COLORREF GetColor(int32_t index) const
    {
        return static_cast<uint32_t>(index) < kSize ? colours_[index] : 0;
    }
    void SetColor(int32_t index, COLORREF colour)
    {
        if (static_cast<uint32_t>(index) < kSize)
            colours_[index] = colour;
    }

private:
    COLORREF colours_[kSize] = {};
};

// The one table of the process.
YColorScheme& YwGetColorScheme();

// Colour n of the process's scheme; 0 for n outside the table.
COLORREF YwGetSchemeColor(int32_t n);
// Stores colour n of the process's scheme; n outside the table is ignored.
void YwSetSchemeColor(int32_t n, COLORREF colour);
