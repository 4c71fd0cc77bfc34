#include "ychartpng.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

void PutU32BE(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// Changes a byte of the header and gives the chunk its right CRC again, so that only the
// changed field can make the decoder refuse it.
std::string WithHeaderByte(std::string png, size_t field, char value)
{
    png[16 + field] = value;
    PutU32BE(png, 29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
    return png;
}

}  // namespace

TEST(ChartPng, WritesAndReadsBothFormsAndRefusesOthers)
{
    YPngImage rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.colourType = kYPngRgb;
    for (int i = 0; i < 18; ++i)
        rgb.pixels.push_back(static_cast<uint8_t>(i * 13));
    for (int level : {0, 9}) {
        const std::string png = YPngEncode(rgb, level);
        YPngImage back;
        std::string error;
        ASSERT_TRUE(YPngDecode(png, back, error)) << error;
        EXPECT_EQ(back.colourType, kYPngRgb);
        EXPECT_EQ(back.pixels, rgb.pixels);
        EXPECT_EQ(png, YPngEncode(rgb, level)) << "the same picture gives the same bytes";
    }
    YPngImage wrongSize = rgb;
    wrongSize.pixels.pop_back();
    EXPECT_TRUE(YPngEncode(wrongSize, 9).empty());

    const std::string png = YPngEncode(rgb, 9);
    std::string flipped = png;
    flipped[flipped.size() - 20] ^= 0x40;  // inside the image data: its CRC no longer fits
    const std::string bad[] = {
        png.substr(0, png.size() / 2),
        flipped,
        WithHeaderByte(png, 8, 16),  // 16 bits a sample
        WithHeaderByte(png, 9, 3),   // palette colours
        WithHeaderByte(png, 12, 1),  // interlaced
        "GIF89a, not a PNG",
    };
    for (const std::string& bytes : bad) {
        YPngImage out;
        std::string error;
        EXPECT_FALSE(YPngDecode(bytes, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.pixels.empty());
    }
}
