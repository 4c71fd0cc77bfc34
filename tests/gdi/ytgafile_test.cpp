/*
 * Writes small TGA files in memory, decodes them and compares every pixel with what a formula or a
 * short table says it must be. The fixture hands both the memory decoder and the file reader to
 * one helper, so a test states its expectations once. For true-colour images one function gives
 * the colour of a pixel and another lays those colours out in stored order, so the check stays in
 * upright image coordinates whatever the origin. Broken headers and cut data go to the memory
 * decoder alone, each with the status it must report.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "gdi/ygdi_testing.h"
#include "gdi/yimage_testing.h"
#include "gdi/yimagedecode_testing.h"
#include "gdi/yimagefile.h"

namespace {

class YTgaFileTest : public YLiveObjectsTest {
protected:
    bool Decode(const std::string& bytes, YDIB& dib, int32_t& status)
    {
        return YTestDecodeBoth(YwDecodeTGAMemory, YwReadTGAFile, dir_, bytes, dib, status);
    }
    YTestTempDir dir_;
};

// The colour of image pixel (x, y) of the 5 x 3 test images; its channels are multiples of 8
// so that the 5-bit forms hold them, and come back with their top bits repeated below.
COLORREF TgaColour(int32_t x, int32_t y) { return RGB(8 * (3 * x + y), 8 * (10 + y), 8 * (25 - x)); }
COLORREF From5Bits(COLORREF c)
{
    // A channel that is a multiple of 8 holds its five bits at the top; shifting by 5 copies the
    // upper three of them into the empty low bits. For example 200 is 25 * 8, and 200 | 6 gives
    // 206, while 248 would become 255.
    const auto scale = [](int v) { return v | v >> 5; };
    return RGB(scale(GetRValue(c)), scale(GetGValue(c)), scale(GetBValue(c)));
}

// Pixels in stored order: rows from the bottom unless top-first, columns from the right
// when right-first; each pixel in the depth's form.
std::string TruePixels(int depth, bool topFirst, bool rightFirst)
{
    // The loops walk stored positions and work back to the image pixel there. From the bottom and
    // the left, the first stored pixel is (0, 2), RGB(16, 96, 200), so a 24-bit file starts with
    // the bytes 200, 96, 16.
    std::string s;
    for (int32_t r = 0; r < 3; ++r) {
        for (int32_t c = 0; c < 5; ++c) {
            const int32_t y = topFirst ? r : 2 - r;
            const int32_t x = rightFirst ? 4 - c : c;
            const COLORREF v = TgaColour(x, y);
            if (depth == 16) {
                // Five bits a channel with red highest, and the top bit set on every pixel to show
                // that it does not reach the colour. Pixel (0, 0), RGB(0, 80, 200), becomes 0x8000
                // | 10 << 5 | 25 = 0x8159.
                const uint32_t p = 0x8000 | (GetRValue(v) >> 3) << 10 | (GetGValue(v) >> 3) << 5 | GetBValue(v) >> 3;
                YTestPut16(s, p);
                continue;
            }
            // The file order is blue, green, red. In 32-bit pixels the alpha is zero in column 0
            // and 0x40 elsewhere, so a decoder that blended or blanked by alpha would get those
            // colours wrong.
            s += char(GetBValue(v));
            s += char(GetGValue(v));
            s += char(GetRValue(v));
            if (depth == 32)
                s += char(x == 0 ? 0 : 0x40);  // alpha, dropped
        }
    }
    return s;
}

TEST_F(YTgaFileTest, TrueColourInEveryOriginDepthAndEncoding)
{
    for (int depth : {16, 24, 32})
        for (bool rle : {false, true})
            for (uint8_t descriptor : {0x00, 0x20, 0x10, 0x30}) {
                SCOPED_TRACE(testing::Message() << depth << " bits, descriptor " << int(descriptor)
                                                << (rle ? ", RLE" : ""));
                YTestTga tga;
                tga.type = rle ? 10 : 2;
                tga.width = 5;
                tga.height = 3;
                tga.depth = uint8_t(depth);
                tga.descriptor = descriptor;
                tga.id = "id text";
                // Descriptor bit 0x20 means the top row comes first and 0x10 the rightmost column;
                // the four descriptors tried are their combinations.
                const std::string plain = TruePixels(depth, descriptor & 0x20, descriptor & 0x10);
                // Runs are made of whole pixels, so the encoder needs the pixel size: 2, 3 or 4
                // bytes.
                tga.pixels = rle ? YTestTgaRle(plain, size_t(depth / 8)) : plain;
                YDIB dib;
                int32_t status = 0;
                ASSERT_TRUE(Decode(tga.Bytes(), dib, status));
                EXPECT_EQ(status, kYwImageLoaded);
                // All three depths come out as 24 bits, so a 16-bit source must be widened and a
                // 32-bit one loses its fourth byte.
                EXPECT_EQ(dib.BitCount(), 24);
                EXPECT_NE(dib.Section(), nullptr);
                for (int32_t y = 0; y < 3; ++y)
                    for (int32_t x = 0; x < 5; ++x)
                        ASSERT_EQ(dib.GetPixelValue(x, y), depth == 16 ? From5Bits(TgaColour(x, y)) : TgaColour(x, y))
                            << x << "," << y;
            }
}

TEST_F(YTgaFileTest, RunsCrossRowsAndAColourMapStartsAtItsFirstIndex)
{
    // A run of 7 pixels covers a whole row of 5 and two of the next; the map's entries are
    // indices 2 to 4 (16-bit entries), so index 2 is the map's first entry.
    YTestTga tga;
    tga.type = 9;
    tga.width = 5;
    tga.height = 2;
    tga.depth = 8;
    // The top row is stored first, so the pixel data below reads in the same order as the expected
    // table.
    tga.descriptor = 0x20;
    tga.mapFirst = 2;
    tga.mapEntryBits = 16;
    YTestPut16(tga.map, 31 << 10);  // red
    YTestPut16(tga.map, 31 << 5);   // green
    YTestPut16(tga.map, 31);        // blue
    // A control byte with its high bit set is a run, otherwise raw pixels follow; the low seven
    // bits are the count less one. 0x86 gives 7 pixels and 0x02 gives 3, together the 10 of a 5 x
    // 2 image.
    tga.pixels = std::string("\x86\x03\x02\x02\x04\x04", 6);  // a run of 7 threes, then 2 4 4 raw
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Decode(tga.Bytes(), dib, status));
    EXPECT_EQ(dib.BitCount(), 8);
    EXPECT_FALSE(dib.IsMonochrome());
    const uint32_t want[2][5] = {{3, 3, 3, 3, 3}, {3, 3, 2, 4, 4}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(dib.GetPixelValue(x, y), want[y][x]) << x << "," << y;
    // The pixel values stay file indices, and the first map index is taken off only to find the
    // colour: 2 is red, 3 green and 4 blue.
    EXPECT_EQ(dib.GetPixel(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(dib.GetPixel(3, 1), RGB(0, 0, 255));
    EXPECT_EQ(dib.Palette()[0].rgbRed, 0);  // below the map: black
}

TEST_F(YTgaFileTest, GreyKeepsRawValuesWithALinearTable)
{
    for (uint8_t depth : {8, 16}) {
        YTestTga tga;
        tga.type = 3;
        tga.width = 4;
        tga.depth = depth;
        // The explicit length keeps the leading zero byte, which would otherwise end the string at
        // once.
        for (char v : std::string("\x00\x01\x80\xFF", 4)) {
            tga.pixels += v;
            if (depth == 16)
                tga.pixels += '\x33';  // alpha, dropped
        }
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(Decode(tga.Bytes(), dib, status));
        EXPECT_EQ(dib.BitCount(), 8);
        // Eight-bit grey counts as monochrome here, unlike the colour-mapped image above, so the
        // flag does not mean one bit a pixel.
        EXPECT_TRUE(dib.IsMonochrome());
        const uint32_t want[4] = {0, 1, 0x80, 0xFF};
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(dib.GetPixelValue(x, 0), want[x]);
            EXPECT_EQ(dib.GetPixel(x, 0), RGB(want[x], want[x], want[x]));
        }
    }
}

TEST_F(YTgaFileTest, DamagedFilesFailCleanly)
{
    YTestTga good;
    good.type = 10;
    good.width = 5;
    good.height = 3;
    good.id = "x";
    good.pixels = YTestTgaRle(TruePixels(24, false, false), 3);
    YTestExpectCutsFail(YwDecodeTGAMemory, good.Bytes(), good.Bytes().size());
    // The same picture without run lengths; the header cases below are altered copies of it.
    YTestTga plain = good;
    plain.type = 2;
    plain.pixels = TruePixels(24, false, false);
    YTestExpectCutsFail(YwDecodeTGAMemory, plain.Bytes(), plain.Bytes().size());

    struct Case {
        const char* what;
        std::string bytes;
        int32_t status;
    };
    // Each case changes its own copy, so no change leaks into the next one. The parameter is
    // generic because every lambda passed in has its own type.
    auto with = [&](auto change) {
        YTestTga t = plain;
        change(t);
        return t.Bytes();
    };
    // A case keeps the rest of the header plausible, so that the named field is what fails: the
    // 16-bit index case carries a map, for instance. The huge images would need 65535 * 65535 * 3
    // bytes, more than 32 bits can count.
    const Case cases[] = {
        {"no image", with([](YTestTga& t) { t.type = 0; }), kYwImageDecoderFailed},
        {"compressed kind", with([](YTestTga& t) { t.type = 32; }), kYwImageDecoderFailed},
        {"zero width", with([](YTestTga& t) { t.width = 0; }), kYwImageDecoderFailed},
        {"12-bit pixels", with([](YTestTga& t) { t.depth = 12; }), kYwImageDecoderFailed},
        {"mapped without a map", with([](YTestTga& t) { t.type = 1, t.depth = 8; }), kYwImageDecoderFailed},
        {"16-bit indices", with([](YTestTga& t) { t.type = 1, t.depth = 16, t.map = "abc"; }), kYwImageDecoderFailed},
        {"map of 7-bit entries", with([](YTestTga& t) { t.type = 1, t.depth = 8, t.mapEntryBits = 7, t.map = "a"; }),
         kYwImageDecoderFailed},
        // A few bytes that claim 65535 x 65535 pixels, plain and run-length encoded.
        {"huge, plain", with([](YTestTga& t) { t.width = t.height = 65535; }), kYwImageDecoderFailed},
        {"huge, RLE", with([](YTestTga& t) { t.type = 10, t.width = t.height = 65535; }), kYwImageDecoderFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YTestExpectFails(YwDecodeTGAMemory, c.bytes, c.status);
    }
    // Above the caps even though the data would hold it.
    YTestTga wide;
    wide.type = 10;
    wide.width = 65535;
    wide.height = 1;
    // Each packet is four bytes, a control byte 0xFF for 128 pixels and one 24-bit colour. 65535 /
    // 128 is 511, and one more packet covers the remainder: 512 packets, 65536 pixels. The data
    // suffices, so the expected status is that of a DIB not created.
    wide.pixels = std::string(65535 / 128 * 4 + 4, '\xFF');
    YTestExpectFails(YwDecodeTGAMemory, wide.Bytes(), kYwImageDIBNotCreated);
}

}  // namespace
