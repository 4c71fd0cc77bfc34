// PNG pictures of the chart tool, through libpng: 8-bit grey and RGB without interlacing,
// the only forms the chart and data files carry. Written with filter 0 on every row and a
// fixed zlib level, so a description always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : int { kYPngGrey = 0, kYPngRgb = 2 };

struct YPngImage {
    int32_t width = 0;
    int32_t height = 0;
    int colourType = kYPngGrey;
    // Rows top-down, packed: one byte a pixel (grey) or three (R, G, B).
    std::vector<uint8_t> pixels;

    int Channels() const { return colourType == kYPngRgb ? 3 : 1; }
};

// The PNG bytes of an image (filter 0 on every row); level is zlib's (0: stored blocks).
// Empty when the image's size and pixel count disagree.
std::string YPngEncode(const YPngImage& image, int level);

// Decodes a whole PNG of bit depth 8, colour type 0 or 2, no interlace, at most 8192
// pixels a side. False with a reason in error otherwise (cut, damaged, another form).
bool YPngDecode(const std::string& bytes, YPngImage& out, std::string& error);
