/*
 * Builds TIFF images sample by sample, decodes them and checks size, depth, pixel values and shown
 * colours. Colour images share one formula: a builder stores it in the wanted layout, compression
 * and sample count, and a checker compares the decoded DIB with it, exactly or within a tolerance.
 * Grey, two-level and palette images use short tables instead, because their raw values must
 * survive as well as their colours. One file is put together byte by byte for a strip layout the
 * writer does not produce, and the damaged files start from good ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "gdi/ygdi_testing.h"
#include "gdi/yimage_testing.h"
#include "gdi/yimagedecode_testing.h"
#include "gdi/yimagefile.h"

namespace {

class YTiffFileTest : public YLiveObjectsTest {
protected:
    bool Decode(const std::string& bytes, YDIB& dib, int32_t& status)
    {
        return YTestDecodeBoth(YwDecodeTIFFMemory, YwReadTIFFFile, dir_, bytes, dib, status);
    }
    YTestTempDir dir_;
};

// No channel overflows a byte in the sizes used: the largest, 20 x 18, peaks at red 207 and green
// 151, and blue falls to 117. Red alone can repeat, as at (0, 10) and (1, 0), but green then
// differs, 130 against 100, so a shifted row or column shows.
COLORREF TiffColour(uint32_t x, uint32_t y) { return RGB(10 * x + y, 100 + 3 * y, 250 - 7 * x); }

// A w x h RGB image; with alpha a fourth sample; one plane a sample when separate.
YTestTiff RgbTiffImage(uint32_t w, uint32_t h, uint16_t compression, bool alpha, bool separate)
{
    YTestTiff tiff;
    tiff.width = w;
    tiff.height = h;
    tiff.samples = alpha ? 4 : 3;
    tiff.compression = compression;
    tiff.planar = separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG;
    // The fourth sample has to be declared as extra, since RGB itself accounts for only three.
    if (alpha)
        tiff.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    std::string planes[4];
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const COLORREF c = TiffColour(x, y);
            // Alpha rises by 0x20 a column from zero in column 0, so a decoder that applied it
            // would change the colours. Without alpha the loop below stops after three samples and
            // this value is not stored.
            const char samples[4] = {char(GetRValue(c)), char(GetGValue(c)), char(GetBValue(c)), char(0x20 * x)};
            for (uint16_t s = 0; s < tiff.samples; ++s) {
                if (separate)
                    planes[s] += samples[s];
                else
                    tiff.pixels += samples[s];
            }
        }
    // Planes follow one another whole: two pixels give R0 R1 G0 G1 B0 B1. In the interleaved
    // layout the planes are empty and this adds nothing, as does the fourth plane without alpha.
    for (const std::string& p : planes)
        tiff.pixels += p;
    return tiff;
}

// A failed ASSERT leaves only this function, so the calling test carries on with its next step.
void ExpectColours(const YDIB& dib, uint32_t w, uint32_t h, int tolerance = 0)
{
    // Size and depth come first, so that the loop does not ask for pixels outside a DIB of the
    // wrong size.
    ASSERT_EQ(dib.Width(), int32_t(w));
    ASSERT_EQ(dib.Height(), int32_t(h));
    ASSERT_EQ(dib.BitCount(), 24);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const COLORREF got = dib.GetPixelValue(int32_t(x), int32_t(y)), want = TiffColour(x, y);
            if (tolerance == 0) {
                ASSERT_EQ(got, want) << x << "," << y;
                continue;
            }
            // The channel bytes are promoted to int before the subtraction, so a negative
            // difference is seen as such and does not wrap.
            ASSERT_LE(std::abs(GetRValue(got) - GetRValue(want)), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(GetGValue(got) - GetGValue(want)), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(GetBValue(got) - GetBValue(want)), tolerance) << x << "," << y;
        }
}

TEST_F(YTiffFileTest, RgbInEveryLosslessCompressionIsExact)
{
    // Sixteen combinations in all. Each must give the same picture, since neither the compression,
    // the alpha nor the plane layout may alter a colour.
    for (uint16_t compression : {COMPRESSION_NONE, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_LZW, COMPRESSION_PACKBITS})
        for (bool alpha : {false, true})
            for (bool separate : {false, true}) {
                SCOPED_TRACE(testing::Message() << "compression " << compression << (alpha ? ", alpha" : "")
                                                << (separate ? ", planes" : ""));
                YDIB dib;
                int32_t status = 0;
                ASSERT_TRUE(Decode(RgbTiffImage(6, 5, compression, alpha, separate).Bytes(), dib, status));
                EXPECT_EQ(status, kYwImageLoaded);
                ExpectColours(dib, 6, 5);
            }
}

TEST_F(YTiffFileTest, TilesOrientationsAndJpegGoThroughTheConverter)
{
    // One DIB takes every decode of this test in turn, so each load must replace the size and
    // pixels left by the one before.
    YDIB dib;
    int32_t status = 0;
    // Tiles of 16 over a 20 x 18 image: partial tiles on the right and at the bottom.
    YTestTiff tiled = RgbTiffImage(20, 18, COMPRESSION_LZW, false, false);
    // Two tiles across and two down: the right ones hold 4 columns of image and the bottom ones 2
    // rows, the rest being padding that must not show.
    tiled.tile = 16;
    ASSERT_TRUE(Decode(tiled.Bytes(), dib, status));
    ExpectColours(dib, 20, 18);

    // Rows stored from the bottom: the image still comes out upright.
    YTestTiff flipped = RgbTiffImage(4, 3, COMPRESSION_NONE, false, false);
    // A row is 4 pixels of 3 bytes, so 12 bytes. The first one copied starts at offset 24, the
    // image's last row; the orientation set below tells the decoder to undo this reversal.
    std::string rows;
    for (uint32_t r = 0; r < 3; ++r)
        rows += flipped.pixels.substr((2 - r) * 12, 12);
    flipped.pixels = rows;
    flipped.orientation = ORIENTATION_BOTLEFT;
    ASSERT_TRUE(Decode(flipped.Bytes(), dib, status));
    ExpectColours(dib, 4, 3);

    // JPEG, as RGB and as YCbCr: lossy, so close.
    for (uint16_t photometric : {PHOTOMETRIC_RGB, PHOTOMETRIC_YCBCR}) {
        SCOPED_TRACE(testing::Message() << "photometric " << photometric);
        // Sixteen by sixteen fills JPEG's 8 x 8 blocks exactly, and with 16 rows a strip the whole
        // image is a single strip.
        YTestTiff jpeg = RgbTiffImage(16, 16, COMPRESSION_JPEG, false, false);
        jpeg.photometric = photometric;
        jpeg.rowsPerStrip = 16;
        ASSERT_TRUE(Decode(jpeg.Bytes(), dib, status));
        // Up to 12 levels of difference are allowed in each channel.
        ExpectColours(dib, 16, 16, 12);
    }
}

TEST_F(YTiffFileTest, GreyAndPaletteImagesKeepTheirValues)
{
    const uint8_t values[4] = {0, 1, 0x80, 0xFF};
    YDIB dib;
    int32_t status = 0;
    for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE}) {
        for (uint16_t bits : {8, 16}) {
            SCOPED_TRACE(testing::Message() << "photometric " << photometric << ", " << bits << " bits");
            YTestTiff grey;
            grey.width = 4;
            grey.samples = 1;
            grey.bits = bits;
            grey.photometric = photometric;
            grey.compression = COMPRESSION_ADOBE_DEFLATE;
            for (uint8_t v : values) {
                if (bits == 16) {
                    // 0x80 becomes 0x807F. The low byte is the same in every sample, so a decoder
                    // that kept the wrong half would return 0x7F throughout.
                    const uint16_t sample = uint16_t(v << 8 | 0x7F);  // native order; the low byte is dropped
                    grey.pixels.append(reinterpret_cast<const char*>(&sample), 2);
                } else {
                    grey.pixels += char(v);
                }
            }
            ASSERT_TRUE(Decode(grey.Bytes(), dib, status));
            EXPECT_EQ(dib.BitCount(), 8);
            EXPECT_TRUE(dib.IsMonochrome());
            for (int32_t x = 0; x < 4; ++x) {
                // The stored values stay as they are even when white is zero; the inversion
                // belongs in the colour table, so 0x80 keeps its value and shows as grey 0x7F.
                EXPECT_EQ(dib.GetPixelValue(x, 0), values[x]);
                const uint8_t shown = photometric == PHOTOMETRIC_MINISWHITE ? 255 - values[x] : values[x];
                EXPECT_EQ(dib.GetPixel(x, 0), RGB(shown, shown, shown));
            }
        }
    }

    // A fax-like page: 1 bit, white is zero.
    YTestTiff page;
    page.width = 10;
    page.samples = 1;
    page.bits = 1;
    page.photometric = PHOTOMETRIC_MINISWHITE;
    page.compression = COMPRESSION_PACKBITS;
    // Ten pixels need two bytes, highest bit first: 0xA5 is 10100101 and 0x40 is 01000000. Pixel 0
    // is set, pixel 1 clear and pixel 9 set, the last lying in the second byte; the other six bits
    // are padding. A set bit is black here.
    page.pixels = std::string("\xA5\x40", 2);
    ASSERT_TRUE(Decode(page.Bytes(), dib, status));
    EXPECT_EQ(dib.BitCount(), 1);
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dib.GetPixel(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(dib.GetPixel(9, 0), RGB(0, 0, 0));

    for (uint16_t bits : {4, 8}) {
        SCOPED_TRACE(testing::Message() << "palette, " << bits << " bits");
        YTestTiff palette;
        palette.width = 3;
        palette.height = 2;
        palette.samples = 1;
        palette.bits = bits;
        palette.photometric = PHOTOMETRIC_PALETTE;
        palette.compression = COMPRESSION_LZW;
        // TIFF colour maps hold 16 bits a channel. Multiplying by 0x0101 repeats the byte in both
        // halves, so 15 becomes 0x0F0F and comes back as 15 whether the reader drops the low byte
        // or scales.
        for (uint32_t i = 0; i < (1u << bits); ++i) {
            palette.red.push_back(uint16_t(i * 0x0101));
            palette.green.push_back(uint16_t((255 - i) * 0x0101));
            palette.blue.push_back(0x4242);
        }
        // Four-bit pixels go two to a byte, high half first, and each row starts on a new byte:
        // 0x12 0xF0 is 1, 2, 15 and a padding half, 0xE0 0x50 is 14, 0, 5 and another.
        palette.pixels = bits == 8 ? std::string("\x01\x02\x0F\x0E\x00\x05", 6) : std::string("\x12\xF0\xE0\x50", 4);
        ASSERT_TRUE(Decode(palette.Bytes(), dib, status));
        // The DIB keeps the file's depth, so 4-bit indices are not widened to bytes.
        EXPECT_EQ(dib.BitCount(), bits);
        EXPECT_FALSE(dib.IsMonochrome());
        const uint32_t want[2][3] = {{1, 2, 15}, {14, 0, 5}};
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) {
                EXPECT_EQ(dib.GetPixelValue(x, y), want[y][x]) << x << "," << y;
                // Index 15, for example, must show as RGB(15, 240, 0x42); red and green run in
                // opposite directions, so swapped channels are noticed.
                EXPECT_EQ(dib.GetPixel(x, y), RGB(want[y][x], 255 - want[y][x], 0x42));
            }
    }
}

// An 8-bit grey TIFF with one PackBits strip given as stored, put together by hand: the
// library's writer never makes runs that cross a row.
std::string PackBitsGrey(uint32_t width, uint32_t height, const std::string& strip)
{
    // The header is the little-endian mark, the number 42 and the offset of the directory, which
    // follows directly at byte 8.
    std::string s = "II";
    YTestPut16(s, 42);
    YTestPut32(s, 8);
    const uint16_t entries = 9;
    // The strip starts after the header, the entry count, nine entries of 12 bytes and the 4-byte
    // link to a next directory: 8 + 2 + 108 + 4 = 122. Adding a field means raising the entry
    // count, from which this offset follows.
    const uint32_t data = 8 + 2 + 12 * entries + 4;
    // TIFF wants directory entries in ascending tag order, so a new field has to go in at its
    // place.
    const uint32_t fields[entries][3] = {
        {TIFFTAG_IMAGEWIDTH, TIFF_LONG, width},   {TIFFTAG_IMAGELENGTH, TIFF_LONG, height},
        {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, 8},   {TIFFTAG_COMPRESSION, TIFF_SHORT, COMPRESSION_PACKBITS},
        {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, PHOTOMETRIC_MINISBLACK}, {TIFFTAG_STRIPOFFSETS, TIFF_LONG, data},
        {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1}, {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, height},
        {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, uint32_t(strip.size())},
    };
    YTestPut16(s, entries);
    for (const auto& f : fields) {
        YTestPut16(s, f[0]);
        YTestPut16(s, f[1]);
        YTestPut32(s, 1);
        YTestPut32(s, f[2]);  // a short value sits in the low bytes, little-endian
    }
    // A zero link ends the chain of directories; the strip bytes then begin at the offset worked
    // out above.
    YTestPut32(s, 0);
    return s + strip;
}

// A PackBits control byte is signed: n from 0 up copies n + 1 literal bytes, a negative n repeats
// the next byte 1 - n times. So 0xFB, which is -5, gives six copies and 0x01 two literals, the 8
// pixels of the strip. In the failing case 0xF5 is -11 and gives twelve copies, four too many.
TEST_F(YTiffFileTest, PackBitsRunsAcrossRowsDecodeWholeOrFail)
{
    // 4 x 2: a run of six 0x11 that runs into the second row, then 0x22 0x33; a run after
    // the strip's pixels is never needed. Read row by row, the run would be cut at the row
    // end and the second row would take the wrong bytes.
    const std::string lenient = PackBitsGrey(4, 2, std::string("\xFB\x11\x01\x22\x33\xFD\x44", 7));
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Decode(lenient, dib, status));
    const uint32_t want[2][4] = {{0x11, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x22, 0x33}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(dib.GetPixelValue(x, y), want[y][x]) << x << "," << y;

    // A run longer than the whole strip: the library drops bytes of it, and the load fails.
    YTestExpectFails(YwDecodeTIFFMemory, PackBitsGrey(4, 2, std::string("\xF5\x11", 2)), kYwImageDecoderFailed);
}

TEST_F(YTiffFileTest, DamagedFilesFailCleanly)
{
    const std::string good = RgbTiffImage(4, 3, COMPRESSION_LZW, false, false).Bytes();
    YTestExpectCutsFail(YwDecodeTIFFMemory, good, good.size());
    // With alpha and separate planes this file has four planes of data, so cuts can also fall
    // between or inside later planes.
    const std::string deflate = RgbTiffImage(4, 3, COMPRESSION_ADOBE_DEFLATE, true, true).Bytes();
    YTestExpectCutsFail(YwDecodeTIFFMemory, deflate, deflate.size());

    YTestTiff huge = RgbTiffImage(4, 3, COMPRESSION_NONE, false, false);
    std::string hugeBytes = huge.Bytes();
    // The image width and length entries of the directory, found by their tags, made 65536.
    for (size_t at = 8; at + 12 <= hugeBytes.size(); at += 2) {
        // Tag and type are put together low byte first. On a match the ten bytes after the tag are
        // replaced by type 4 (a long), count 1 and value 65536, which a short could not hold. The
        // length is unchanged, so no offset in the file moves.
        const uint16_t tag = uint16_t(uint8_t(hugeBytes[at]) | uint8_t(hugeBytes[at + 1]) << 8);
        const uint16_t type = uint16_t(uint8_t(hugeBytes[at + 2]) | uint8_t(hugeBytes[at + 3]) << 8);
        if ((tag == TIFFTAG_IMAGEWIDTH || tag == TIFFTAG_IMAGELENGTH) && (type == TIFF_SHORT || type == TIFF_LONG))
            hugeBytes.replace(at + 2, 10, std::string("\x04\0\x01\0\0\0\0\0\x01\0", 10));
    }
    std::string notTiff = good;
    notTiff[0] = 'X';
    std::string badStrip = good;
    // The strip data lies right behind the 8-byte header, so header and directory stay intact and
    // the failure comes from the decompression.
    badStrip.replace(8, 4, "\xFF\xFF\xFF\xFF");  // LZW data that is not LZW
    const struct {
        const char* what;
        std::string bytes;
        int32_t status;
    } cases[] = {
        {"not TIFF", notTiff, kYwImageDecoderFailed},
        {"damaged data", badStrip, kYwImageDecoderFailed},
        {"larger than the caps", hugeBytes, kYwImageDIBNotCreated},
    };
    // The oversized image has its own status: it is well formed but no DIB is made for it, while
    // the other two fail in the decoder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestExpectFails(YwDecodeTIFFMemory, c.bytes, c.status);
    }
}

}  // namespace
