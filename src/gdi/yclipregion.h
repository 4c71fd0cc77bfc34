// YClipRegion: clips page drawing to a rectangle given in the DC's logical coordinates, and
// takes the clip off again at the end of the block.
#pragma once

#include <windows.h>

#include <cstdint>

#include "gdi/ydc.h"

class YClipRegion {
public:
    explicit YClipRegion(YDC* dc) : dc_(dc) {}
    ~YClipRegion() { Clear(); }
    YClipRegion(const YClipRegion&) = delete;
    YClipRegion& operator=(const YClipRegion&) = delete;

    // The rectangle (right and bottom inside) through the DC's origin and y direction, then
    // LPtoDP, becomes the clip region. False without a DC or when no region could be made.
    bool Set(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // No clip region any more.
    void Clear();

private:
    YDC* dc_;                // borrowed
    HRGN region_ = nullptr;  // owned
};
