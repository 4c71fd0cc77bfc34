/*
 * Encodes small PNG pictures with YTestPng, decodes them and checks bit depth, raw pixel values,
 * palette colours and status. The fixture's Decode runs the memory and file routes side by side
 * and requires them to agree. Failure tests start from a good picture and patch its bytes through
 * the chunk helpers, which renew the CRC where the check under test lies behind it. Tests of
 * oversized claims also compare the process's peak memory before and after, to show that the
 * claimed size was not allocated.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "gdi/ygdi_testing.h"
#include "gdi/yimage_testing.h"
#include "gdi/yimagedecode_testing.h"
#include "gdi/yimagefile.h"

namespace {

class YPngFileTest : public YLiveObjectsTest {
protected:
    // Decodes from memory and from a file; both must agree on the result.
    bool Decode(const std::string& bytes, YDIB& dib, int32_t& status)
    {
        // Starts empty, while dib may still hold an earlier picture. After a failure the size
        // comparisons below therefore also require the decoder to have cleared dib.
        YDIB fromFile;
        int32_t fileStatus = 0;
        const std::wstring path = dir_ / L"image.png";
        EXPECT_TRUE(YTestWriteFile(path, bytes));
        const bool fileOk = YwReadPNGFile(fromFile, YTestStr(path), fileStatus);
        const bool ok = YwDecodePNGMemory(dib, bytes.data(), bytes.size(), status);
        EXPECT_EQ(fileOk, ok);
        EXPECT_EQ(fileStatus, status);
        EXPECT_EQ(fromFile.Width(), dib.Width());
        EXPECT_EQ(fromFile.BitCount(), dib.BitCount());
        if (ok && fileOk) {
            for (int32_t y = 0; y < dib.Height(); ++y)
                for (int32_t x = 0; x < dib.Width(); ++x)
                    EXPECT_EQ(fromFile.GetPixel(x, y), dib.GetPixel(x, y)) << x << "," << y;
        }
        return ok;
    }

    YTestTempDir dir_;
};

// A 5 x 3 image whose pixel (x, y) has the colour (10x + y, 100 + y, 200 - x).
YTestPng RgbPngImage(int colourType, int depth, bool interlaced)
{
    YTestPng png;
    png.width = 5;
    png.height = 3;
    png.colourType = colourType;
    png.depth = depth;
    png.interlaced = interlaced;
    const int bytes = depth / 8;
    for (uint32_t y = 0; y < png.height; ++y) {
        std::string row;
        for (uint32_t x = 0; x < png.width; ++x) {
            const int channels[] = {int(10 * x + y), int(100 + y), int(200 - x), 77};
            // The alpha of 77 is expected to have no effect: the pixels must equal the plain RGB
            // values, not a blend.
            const int n = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
            for (int c = 0; c < n; ++c) {
                row += char(channels[c]);
                if (bytes == 2)
                    row += char(0x5A);  // the low byte, dropped
            }
        }
        png.rows.push_back(row);
    }
    return png;
}

uint32_t BigEndian32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

// Overwrites in place, highest byte first, so the string must already have four bytes at that
// position.
void PutBigEndian32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(v >> (24 - 8 * i));
}

// Gives the chunk whose length field is at `at` a correct CRC again, so a test reaches the
// check after it.
void FixCrc(std::string& s, size_t at)
{
    // A chunk is length, type, data and CRC, and the CRC covers the type and data but not the
    // length. The stored length decides which bytes are read and where the CRC goes, so it must be
    // true and the four CRC bytes must already exist. For the 13-byte header chunk at 8 the CRC
    // lands at 29.
    const uint32_t length = BigEndian32(s, at);
    const auto* bytes = reinterpret_cast<const Bytef*>(s.data() + at + 4);
    PutBigEndian32(s, at + 8 + length, uint32_t(crc32(0, bytes, 4 + length)));
}

// A valid PNG whose header claims another size.
std::string WithSize(const std::string& png, uint32_t width, uint32_t height)
{
    std::string s = png;
    // The 8-byte signature and the header chunk's own length and type come first, so the width is
    // at 16 and the height at 20.
    PutBigEndian32(s, 16, width);
    PutBigEndian32(s, 20, height);
    FixCrc(s, 8);
    return s;
}

TEST_F(YPngFileTest, ColourImagesBecomeExact24BitPixels)
{
    const struct {
        int colourType, depth;
        bool interlaced;
    } kinds[] = {{PNG_COLOR_TYPE_RGB, 8, false},       {PNG_COLOR_TYPE_RGB, 8, true},
                 {PNG_COLOR_TYPE_RGB, 16, false},      {PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
                 {PNG_COLOR_TYPE_RGB_ALPHA, 16, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(testing::Message() << "type " << k.colourType << ", " << k.depth << " bits"
                                        << (k.interlaced ? ", interlaced" : ""));
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(Decode(RgbPngImage(k.colourType, k.depth, k.interlaced).Bytes(), dib, status));
        EXPECT_EQ(status, kYwImageLoaded);
        EXPECT_EQ(dib.BitCount(), 24);
        EXPECT_NE(dib.Section(), nullptr);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x)
                ASSERT_EQ(dib.GetPixelValue(x, y), RGB(10 * x + y, 100 + y, 200 - x)) << x << "," << y;
    }
}

TEST_F(YPngFileTest, GreyImagesKeepRawValuesWithALinearTable)
{
    // Depths below 8 are stretched to the full range: 0x1B holds the 2-bit values 0, 1, 2, 3,
    // which become 0, 0x55, 0xAA, 0xFF. Depth 16 keeps the high byte without rounding, so 0x00FF
    // gives 0 and 0x807F gives 0x80. With alpha, the second byte of each pair is dropped.
    const struct {
        int colourType, depth;
        bool interlaced;
        std::string row;  // one row of 4 pixels as stored
        uint8_t want[4];
    } kinds[] = {
        {PNG_COLOR_TYPE_GRAY, 8, false, std::string("\x00\x01\x80\xFF", 4), {0, 1, 0x80, 0xFF}},
        {PNG_COLOR_TYPE_GRAY, 8, true, std::string("\x00\x01\x80\xFF", 4), {0, 1, 0x80, 0xFF}},
        {PNG_COLOR_TYPE_GRAY, 16, false, std::string("\x00\xFF\x01\x00\x80\x7F\xFF\xFF", 8), {0, 1, 0x80, 0xFF}},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, std::string("\x05\xFF\x06\x00\x07\x10\x08\x80", 8), {5, 6, 7, 8}},
        {PNG_COLOR_TYPE_GRAY, 1, false, std::string("\xA0", 1), {255, 0, 255, 0}},
        {PNG_COLOR_TYPE_GRAY, 2, false, std::string("\x1B", 1), {0, 0x55, 0xAA, 0xFF}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(testing::Message() << "type " << k.colourType << ", " << k.depth << " bits");
        YTestPng png;
        png.width = 4;
        png.height = 2;
        png.colourType = k.colourType;
        png.depth = k.depth;
        png.interlaced = k.interlaced;
        png.rows = {k.row, k.row};
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(Decode(png.Bytes(), dib, status));
        EXPECT_EQ(dib.BitCount(), 8);
        EXPECT_TRUE(dib.IsMonochrome());
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(dib.GetPixelValue(x, 1), k.want[x]) << x;
            EXPECT_EQ(dib.GetPixel(x, 1), RGB(k.want[x], k.want[x], k.want[x])) << "grey, not the standard table";
        }
    }
}

TEST_F(YPngFileTest, PaletteImagesKeepIndicesAndThePalette)
{
    // A DIB has no common 2-bit form, so those indices are widened to 8 bits without being scaled,
    // unlike grey values.
    const struct {
        int depth;
        int32_t dibBits;
        std::string row;  // 8 pixels as stored
    } kinds[] = {
        {1, 1, std::string("\xA5", 1)},
        {2, 8, std::string("\x1B\xE4", 2)},
        {4, 4, std::string("\x01\x23\x45\x67", 4)},
        {8, 8, std::string("\x07\x06\x05\x04\x03\x02\x01\x00", 8)},
    };
    for (const auto& k : kinds) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.depth << " bits" << (interlaced ? ", interlaced" : ""));
            YTestPng png;
            png.width = 8;
            png.height = 3;
            png.colourType = PNG_COLOR_TYPE_PALETTE;
            png.depth = k.depth;
            png.interlaced = interlaced;
            // The 8-bit picture gets only the 8 entries its pixels use, which leaves the rest of
            // the 256-entry table to the decoder.
            const int entries = k.depth == 8 ? 8 : 1 << k.depth;
            for (int i = 0; i < entries; ++i)
                png.palette.push_back(png_color{png_byte(10 + i), png_byte(20 + i), png_byte(30 + i)});
            png.rows.assign(3, k.row);
            YDIB dib;
            int32_t status = 0;
            ASSERT_TRUE(Decode(png.Bytes(), dib, status));
            EXPECT_EQ(dib.BitCount(), k.dibBits);
            EXPECT_EQ(dib.IsMonochrome(), k.dibBits == 1) << "every 1-bit picture is flagged monochrome";
            for (int32_t x = 0; x < 8; ++x) {
                // Pixels are packed from the top bit down. At depth 2, x = 5 lies in byte 1 (0xE4)
                // with a shift of 8 - 2 - 2 = 4, and (0xE4 >> 4) & 3 gives index 2.
                const int shift = 8 - k.depth - (x * k.depth) % 8;
                const uint32_t index = (uint8_t(k.row[size_t(x * k.depth / 8)]) >> shift) & ((1 << k.depth) - 1);
                EXPECT_EQ(dib.GetPixelValue(x, 2), index) << x;
                EXPECT_EQ(dib.GetPixel(x, 2), RGB(10 + index, 20 + index, 30 + index)) << x;
            }
            if (k.depth == 8) {
                EXPECT_EQ(dib.Palette()[200].rgbRed, 0) << "entries the PNG does not give are black";
            }
        }
    }
}

TEST_F(YPngFileTest, DamagedOrForeignDataFails)
{
    const std::string good = RgbPngImage(PNG_COLOR_TYPE_RGB, 8, false).Bytes();
    ASSERT_GT(good.size(), 60u);
    const size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);

    std::vector<std::pair<std::string, std::string>> cases;
    std::string crc = good;
    // The end chunk has no data and takes 12 bytes, so the CRC before it ends at size - 13.
    crc[good.size() - 13] ^= 1;  // the last byte of the image data's CRC, just before the end chunk
    cases.emplace_back("bad CRC of the image data", crc);
    std::string data = good;
    // Four bytes further back is the last byte of the compressed data. With the CRC renewed, only
    // the zlib checksum can reveal the change.
    data[good.size() - 17] ^= 0x40;  // the compressed stream's checksum
    FixCrc(data, idat - 4);
    cases.emplace_back("damaged image data under a good CRC", data);
    std::string header = good;
    header[20] ^= 1;  // IHDR height, under its CRC
    cases.emplace_back("bad CRC of the header", header);
    // The cuts leave the signature alone, half a header, a whole header without image data, part
    // of the image data, all pixels but no end chunk, and an end chunk short of one byte. Complete
    // pixels are not enough for success.
    for (size_t cut : {size_t(8), size_t(20), size_t(33), idat + 10, good.size() - 12, good.size() - 1})
        cases.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    std::string length = good;
    // Writes the length's highest byte, so the chunk claims at least 0x7F000000 bytes, still
    // within the range PNG allows.
    length[idat - 4] = '\x7F';  // the image data's length far beyond the data
    cases.emplace_back("chunk longer than the data", length);
    cases.emplace_back("not a PNG", std::string("GIF89a") + std::string(40, '\0'));
    cases.emplace_back("empty", std::string());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        YDIB dib;
        // Begins with a real picture, so that IsEmpty() below proves the failure removed it.
        ASSERT_TRUE(dib.Create(2, 2, 24));
        int32_t status = 0;
        EXPECT_FALSE(Decode(c.second, dib, status));
        EXPECT_EQ(status, kYwImageDecoderFailed);
        EXPECT_TRUE(dib.IsEmpty());
    }
}

uint64_t PeakWorkingSet()
{
    // The peak never falls during the life of the process. Callers take a difference, which shows
    // only growth beyond the highest point reached before.
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

// A good PNG with a chunk of the kind put after its header; the chunk claims length bytes
// and holds those of them the data has.
std::string WithChunk(const std::string& png, const char* kind, uint32_t length, const std::string& data)
{
    std::string chunk(8, '\0');
    PutBigEndian32(chunk, 0, length);
    chunk.replace(4, 4, kind);
    chunk += data;
    // Complete data gets a valid CRC and is followed by the rest of the PNG. With less data than
    // claimed the result ends right there, so the length runs past the end. Offset 33 is the
    // signature's 8 bytes plus the 25-byte header chunk.
    if (data.size() == length) {
        chunk += std::string(4, '\0');
        FixCrc(chunk, 0);
    }
    return png.substr(0, 33) + chunk + (data.size() == length ? png.substr(33) : std::string());
}

TEST_F(YPngFileTest, ChunksLongerThanTheDataOrTheLimitFailBeforeAllocating)
{
    const std::string good = RgbPngImage(PNG_COLOR_TYPE_RGB, 8, false).Bytes();
    const std::wstring path = dir_ / L"chunk.png";
    const uint64_t before = PeakWorkingSet();
    for (const char* kind : {"tEXt", "iTXt", "zTXt", "pCAL", "sCAL", "sPLT"}) {
        SCOPED_TRACE(kind);
        // Claims about 1 GB but supplies 16 bytes; a single allocation of that size would break
        // the 64 MB bound below.
        const std::string bytes = WithChunk(good, kind, 0x3FFFFFFF, std::string(16, 'a'));
        YTestExpectFails(YwDecodePNGMemory, bytes, kYwImageDecoderFailed);
        ASSERT_TRUE(YTestWriteFile(path, bytes));
        YDIB dib;
        int32_t status = 0;
        EXPECT_FALSE(YwLoadImageFile(dib, YTestStr(path), 0, status));
        EXPECT_EQ(status, kYwImageDecoderFailed);
        EXPECT_TRUE(dib.IsEmpty());
    }
    EXPECT_LT(PeakWorkingSet() - before, uint64_t(64) << 20) << "no chunk length was allocated";

    // A side chunk whole in the file but above what the decoder holds for one.
    const std::string large = WithChunk(good, "tEXt", (8u << 20) + 1, "key" + std::string((8u << 20) - 2, 'x'));
    YDIB dib;
    int32_t status = 0;
    EXPECT_FALSE(Decode(large, dib, status));
    EXPECT_EQ(status, kYwImageDecoderFailed);
    // The same chunk within the limit is ignored.
    ASSERT_TRUE(Decode(WithChunk(good, "tEXt", 1000, "key" + std::string(997, 'x')), dib, status));
    EXPECT_EQ(dib.GetPixelValue(4, 2), RGB(42, 102, 196));
}

TEST_F(YPngFileTest, CompressedTextIsNeitherInflatedNorKept)
{
    // 100 zTXt chunks of a few kilobytes, each 4 MB of text when inflated: all of it kept
    // would take 400 MB.
    const std::string text(4u << 20, 't');
    std::string packed(compressBound(uLong(text.size())), '\0');
    uLongf packedSize = uLongf(packed.size());
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                       uLong(text.size())),
              Z_OK);
    packed.resize(packedSize);
    // The explicit length keeps both zero bytes: the end of the keyword and the compression
    // method.
    const std::string data = std::string("key\0\0", 5) + packed;
    const std::string good = RgbPngImage(PNG_COLOR_TYPE_RGB, 8, false).Bytes();
    std::string chunks;
    // WithChunk returns a whole PNG, so the new chunk is sliced out from offset 33; the 12 extra
    // bytes are its length, type and CRC.
    for (int i = 0; i < 100; ++i)
        chunks += WithChunk(good, "zTXt", uint32_t(data.size()), data).substr(33, 12 + data.size());
    const std::string bytes = good.substr(0, 33) + chunks + good.substr(33);
    // Taken after the input is built, so the test's own 4 MB text and packed data are not counted.
    const uint64_t before = PeakWorkingSet();
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(YwDecodePNGMemory(dib, bytes.data(), bytes.size(), status));
    EXPECT_EQ(dib.GetPixelValue(4, 2), RGB(42, 102, 196));
    EXPECT_LT(PeakWorkingSet() - before, uint64_t(64) << 20);
}

TEST_F(YPngFileTest, BytesAfterTheEndChunkAreIgnored)
{
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Decode(RgbPngImage(PNG_COLOR_TYPE_RGB, 8, false).Bytes() + "trailing bytes", dib, status));
    EXPECT_EQ(dib.GetPixelValue(4, 2), RGB(42, 102, 196));
}

TEST_F(YPngFileTest, SizesAboveTheCapFailBeforeAllocating)
{
    const std::string small = RgbPngImage(PNG_COLOR_TYPE_RGB, 8, false).Bytes();
    // WithSize renews the header's CRC, so it is the size that gets refused. The first two exceed
    // what the decoder accepts for a side and report a decoder failure. The third has an allowed
    // width, but its total pixel bytes are too many, so the failure comes from making the DIB.
    const struct {
        uint32_t width, height;
        int32_t status;
    } sizes[] = {
        {uint32_t(kYwMaxImageSide) + 1, 1, kYwImageDecoderFailed},  // the decoder's own limit
        {1, 0x7FFFFFFFu, kYwImageDecoderFailed},
        {uint32_t(kYwMaxImageSide), 9000, kYwImageDIBNotCreated},  // above the pixel bytes
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        const std::string bytes = WithSize(small, s.width, s.height);
        YDIB dib;
        int32_t status = 0;
        EXPECT_FALSE(YwDecodePNGMemory(dib, bytes.data(), bytes.size(), status));
        EXPECT_EQ(status, s.status);
        EXPECT_TRUE(dib.IsEmpty());
    }
}

// A caller's own cap refuses a picture from its header, with the status of a size above the
// library's caps, and lets through one at the cap; from memory and from a file alike.
TEST_F(YPngFileTest, ACallersCapRefusesLargerPicturesFromTheirHeader)
{
    const std::string small = RgbPngImage(PNG_COLOR_TYPE_RGB, 8, false).Bytes();  // 5 x 3
    const std::wstring path = dir_ / L"capped.png";
    // The picture has sides 5 and 3 and 15 pixels, so {5, 15} is exactly at both caps. The next
    // two are each one short, in the side and in the pixel count. {3, 1000} shows that the longer
    // side counts, even though the height would fit.
    const struct {
        std::string bytes;
        YImageCap cap;
        bool ok;
    } cases[] = {
        {small, {5, 15}, true},
        {small, {4, 15}, false},
        {small, {5, 14}, false},
        {small, {3, 1000}, false},
        // A header that claims 16000 x 16000 (256 MB) is refused without the image being made.
        {WithSize(small, 16000, 16000), {1024, 1024 * 1024}, false},
    };
    const uint64_t before = PeakWorkingSet();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cap.side << " " << c.cap.pixels << " " << c.bytes.size());
        YDIB dib;
        int32_t status = 0;
        EXPECT_EQ(YwDecodePNGMemory(dib, c.bytes.data(), c.bytes.size(), status, c.cap), c.ok);
        EXPECT_EQ(status, c.ok ? kYwImageLoaded : kYwImageDIBNotCreated);
        EXPECT_EQ(dib.IsEmpty(), !c.ok);
        ASSERT_TRUE(YTestWriteFile(path, c.bytes));
        YDIB fromFile;
        EXPECT_EQ(YwReadPNGFile(fromFile, YTestStr(path), status, c.cap), c.ok);
        EXPECT_EQ(status, c.ok ? kYwImageLoaded : kYwImageDIBNotCreated);
    }
    EXPECT_LT(PeakWorkingSet() - before, uint64_t(64) << 20);
}

TEST_F(YPngFileTest, MissingFileHasItsStatus)
{
    YDIB dib;
    int32_t status = 0;
    EXPECT_FALSE(YwReadPNGFile(dib, YTestStr(dir_ / L"missing.png"), status));
    EXPECT_EQ(status, kYwImageFileNotOpened);
    // A null pointer with a nonzero size must be refused before any byte is read.
    EXPECT_FALSE(YwDecodePNGMemory(dib, nullptr, 100, status));
    EXPECT_EQ(status, kYwImageDecoderFailed);
}

}  // namespace
