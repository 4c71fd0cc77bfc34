/*
 * Builds tiny PCX pictures in memory, decodes them and compares bit depth, pixel values and
 * colours with the numbers they were built from. A test fills the fields of a YTestPcx and Bytes()
 * encodes their current values, so one object can be changed and encoded again. Good pictures go
 * through the fixture's Decode, which hands both the memory decoder and the file reader to a
 * shared helper. Damaged ones go to the memory decoder alone.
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

class YPcxFileTest : public YLiveObjectsTest {
protected:
    bool Decode(const std::string& bytes, YDIB& dib, int32_t& status)
    {
        return YTestDecodeBoth(YwDecodePCXMemory, YwReadPCXFile, dir_, bytes, dib, status);
    }
    YTestTempDir dir_;
};

// In PCX run-length data a byte of 0xC0 or more is a run count, so a pixel value that high has to
// be stored as a run of one. Green 0xC5 and blue from 0xC0 to 200 force that case, while red stays
// at 162 or less. Pixel (2, 1) is (81, 0xC5, 0xC0).
COLORREF PcxColour(int32_t x, int32_t y) { return RGB(40 * x + y, 0xC5, x == 2 ? 0xC0 : 200 - y); }

// A 5 x 3 colour image: each scan line holds the red, green and blue planes (and alpha).
YTestPcx ColourImage(uint8_t planes, uint8_t encoding)
{
    YTestPcx pcx;
    pcx.encoding = encoding;
    pcx.planes = planes;
    pcx.width = 5;
    pcx.height = 3;
    for (int32_t y = 0; y < 3; ++y) {
        std::string line[4];
        for (int32_t x = 0; x < 5; ++x) {
            line[0] += char(GetRValue(PcxColour(x, y)));
            line[1] += char(GetGValue(PcxColour(x, y)));
            line[2] += char(GetBValue(PcxColour(x, y)));
            // Alpha varies along the line, so it would show if it leaked into the colours, which
            // are expected to be the same with three planes and with four.
            line[3] += char(0x11 * x);
        }
        for (int32_t p = 0; p < planes; ++p)
            pcx.lines += line[p] + '\0';  // each plane padded to the even line length
    }
    return pcx;
}

TEST_F(YPcxFileTest, ColourPlanesBecome24Bits)
{
    for (uint8_t planes : {3, 4})
        for (uint8_t encoding : {1, 0}) {
            SCOPED_TRACE(testing::Message() << int(planes) << " planes, encoding " << int(encoding));
            YDIB dib;
            int32_t status = 0;
            ASSERT_TRUE(Decode(ColourImage(planes, encoding).Bytes(), dib, status));
            EXPECT_EQ(status, kYwImageLoaded);
            EXPECT_EQ(dib.BitCount(), 24);
            for (int32_t y = 0; y < 3; ++y)
                for (int32_t x = 0; x < 5; ++x)
                    ASSERT_EQ(dib.GetPixelValue(x, y), PcxColour(x, y)) << x << "," << y;
        }
}

TEST_F(YPcxFileTest, EightBitImagesTakeThePaletteAfterThePixels)
{
    // Runs of the same index span scan lines (the 6-byte lines are all index 7 but one).
    YTestPcx pcx;
    pcx.width = 6;
    pcx.height = 4;
    pcx.lines = std::string(24, '\x07');
    // Byte 9 is column 3 of row 1, since a line takes 6 bytes.
    pcx.lines[9] = '\xC3';  // a value that must be written as a run of one
    // Entry i is (i, 255 - i, 0x42), so index 7 shows as (7, 248, 0x42) and swapped channels would
    // be noticed.
    for (uint32_t i = 0; i < 256; ++i)
        pcx.colours.push_back(i << 16 | (255 - i) << 8 | 0x42);
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Decode(pcx.Bytes(), dib, status));
    EXPECT_EQ(dib.BitCount(), 8);
    EXPECT_FALSE(dib.IsMonochrome());
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(dib.GetPixelValue(x, y), x == 3 && y == 1 ? 0xC3u : 7u) << x << "," << y;
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(7, 248, 0x42));
    EXPECT_EQ(dib.GetPixel(3, 1), RGB(0xC3, 0x3C, 0x42));

    // Without its colours: an old file is grey, a version-5 file is not whole.
    pcx.colours.clear();
    pcx.version = 3;
    ASSERT_TRUE(Decode(pcx.Bytes(), dib, status));
    EXPECT_TRUE(dib.IsMonochrome());
    EXPECT_EQ(dib.GetPixel(3, 1), RGB(0xC3, 0xC3, 0xC3));
    pcx.version = 5;
    EXPECT_FALSE(Decode(pcx.Bytes(), dib, status));
    EXPECT_EQ(status, kYwImageDecoderFailed);
}

TEST_F(YPcxFileTest, BitPlanesAndSmallDepthsUseTheHeaderColours)
{
    std::vector<uint32_t> ega;
    for (uint32_t i = 0; i < 16; ++i)
        ega.push_back(0x10 * i << 16 | 0x0F * i << 8 | (0xFF - i));
    // Together the two rows use all 16 indices, and the odd width leaves the last pixel alone in a
    // partly used byte.
    const uint32_t pixels[2][9] = {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {15, 14, 9, 10, 11, 12, 13, 0, 15}};

    // 1 bit in 4 planes: plane p holds bit p of each index, 2 bytes a line.
    YTestPcx planes;
    planes.bits = 1;
    planes.planes = 4;
    planes.width = 9;
    planes.height = 2;
    planes.egaColours = ega;
    // 4 bits in one plane: two indices a byte.
    YTestPcx packed = planes;
    packed.bits = 4;
    packed.planes = 1;
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t p = 0; p < 4; ++p) {
            uint8_t bytes[2] = {0, 0};
            // The leftmost pixel is the top bit. Index 5 at x = 5 sets bit 2 of the first byte in
            // planes 0 and 2, and x = 8 starts the second byte.
            for (int32_t x = 0; x < 9; ++x)
                bytes[x / 8] |= ((pixels[y][x] >> p) & 1) << (7 - x % 8);
            planes.lines += std::string(reinterpret_cast<char*>(bytes), 2);
        }
        // Nine 4-bit pixels need five bytes, padded to an even six. Even columns take the high
        // half, so indices 2 and 3 share the byte 0x23.
        std::string line(6, '\0');
        for (int32_t x = 0; x < 9; ++x)
            line[x / 2] |= char(x % 2 ? pixels[y][x] : pixels[y][x] << 4);
        packed.lines += line;
    }
    for (const YTestPcx* pcx : {&planes, &packed}) {
        SCOPED_TRACE(testing::Message() << int(pcx->planes) << " planes");
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(Decode(pcx->Bytes(), dib, status));
        EXPECT_EQ(dib.BitCount(), 4);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 9; ++x)
                EXPECT_EQ(dib.GetPixelValue(x, y), pixels[y][x]) << x << "," << y;
        EXPECT_EQ(dib.GetPixel(0, 1), RGB(0xF0, 0xE1, 0xF0));
    }

    // 1 bit in one plane: black and white.
    YTestPcx mono;
    mono.bits = 1;
    mono.width = 10;
    mono.height = 1;
    // The first ten bits are 10100101 01, and a set bit is white.
    mono.lines = std::string("\xA5\x40", 2);
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Decode(mono.Bytes(), dib, status));
    EXPECT_EQ(dib.BitCount(), 1);
    EXPECT_TRUE(dib.IsMonochrome());
    const COLORREF w = RGB(255, 255, 255), b = RGB(0, 0, 0);
    const COLORREF want[10] = {w, b, w, b, b, w, b, w, b, w};
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(dib.GetPixel(x, 0), want[x]) << x;
}

TEST_F(YPcxFileTest, DamagedFilesFailCleanly)
{
    const YTestPcx good = ColourImage(3, 1);
    YTestExpectCutsFail(YwDecodePCXMemory, good.Bytes(), good.Bytes().size());
    // This one has a colour table after its pixels, so the cuts reach into that part as well.
    YTestPcx palette;
    palette.width = 3;
    palette.height = 2;
    palette.lines = std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8);
    palette.colours = {0x123456};
    YTestExpectCutsFail(YwDecodePCXMemory, palette.Bytes(), palette.Bytes().size());

    // A change made here goes in before encoding, so the bytes are built around it; header() below
    // alters one byte of the finished file and leaves the rest as it was.
    auto with = [&](auto change) {
        YTestPcx p = good;
        change(p);
        return p.Bytes();
    };
    auto header = [&](size_t at, uint8_t value) {
        std::string s = good.Bytes();
        s[at] = char(value);
        return s;
    };
    // The status tells two refusals apart. The 40000-pixel line comes with all its 3 * 40000
    // bytes, so only the size cap can stop it, whereas the 65535-square picture has two bytes of
    // data and fails in the decoder.
    const struct {
        const char* what;
        std::string bytes;
        int32_t status;
    } cases[] = {
        {"not PCX", header(0, 0x0B), kYwImageDecoderFailed},
        {"unknown encoding", header(2, 2), kYwImageDecoderFailed},
        {"2-bit pixels", with([](YTestPcx& p) { p.bits = 2; p.planes = 1; }), kYwImageDecoderFailed},
        {"8 bits in 2 planes", with([](YTestPcx& p) { p.planes = 2; }), kYwImageDecoderFailed},
        {"lines shorter than the width", with([](YTestPcx& p) { p.lineBytes = 4; }), kYwImageDecoderFailed},
        {"right edge before the left", header(4, 9), kYwImageDecoderFailed},
        // A few bytes that claim 65535 x 65535 pixels.
        {"huge", with([](YTestPcx& p) { p.width = p.height = 65535; p.lines = "xy"; }), kYwImageDecoderFailed},
        {"wider than the caps",
         with([](YTestPcx& p) { p.width = 40000, p.height = 1, p.lines = std::string(3 * 40000, 'a'); }),
         kYwImageDIBNotCreated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestExpectFails(YwDecodePCXMemory, c.bytes, c.status);
    }
}

}  // namespace
