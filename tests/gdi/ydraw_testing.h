// Pictures of drawn pixels for the drawing tests: a region of a test canvas written as rows
// of characters, one per pixel, so that an expected drawing reads as a small picture and a
// mismatch prints both side by side.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "base/ygeometry.h"
#include "gdi/ygdi_testing.h"

// Rows of area (edges inside) joined by '\n'; a colour missing from the legend is '?'.
inline std::string Picture(const YTestCanvas& canvas, const YRect& area, const std::map<COLORREF, char>& legend)
{
    std::string out;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        for (int32_t x = area.left; x <= area.right; ++x) {
            auto it = legend.find(canvas.Pixel(x, y));
            out += it == legend.end() ? '?' : it->second;
        }
        out += '\n';
    }
    return out;
}
