/*
 * Builds small BMP files in memory with YTestBmp, writes them to a temporary directory and reads
 * them back through YwReadBMPFile, comparing the resulting YDIB with the bytes that went in. The
 * accepted files vary header size, depth, row order, colour count, compression and bit masks. The
 * refused ones must give the exact status of their fault and leave the image empty. The reading
 * tests go through the fixture's Load, which also passes the id that the progress test expects
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "gdi/ygdi_testing.h"
#include "gdi/yimage_testing.h"
#include "gdi/yimagefile.h"

namespace {

// Keeps the calls in the order they arrive, so a test compares the whole sequence and notices a
// missing or extra report as well as a wrong one.
class ProgressRecorder : public YImageProgress {
public:
    void SendCommand(int32_t id, int32_t code) override { calls.emplace_back(id, code); }
    std::vector<std::pair<int32_t, int32_t>> calls;
};

class YBmpFileTest : public YLiveObjectsTest {
protected:
    // Every call uses the same file name, so a test must finish with one file before loading the
    // next. The result is the reader's own answer; the 77 is the id that progress reports must
    // carry.
    bool Load(const std::string& bytes, YDIB& dib, int32_t& status, YImageProgress* progress = nullptr)
    {
        const std::wstring path = dir_ / L"image.bmp";
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void. A failed write is therefore reported and the read still runs.
        EXPECT_TRUE(YTestWriteFile(path, bytes));
        return YwReadBMPFile(dib, YTestStr(path), status, progress, 77);
    }

    YTestTempDir dir_;
};

// Bytes that differ from row to row and from byte to byte.
std::string Pattern(size_t n, uint32_t seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        // A linear congruential step; unsigned arithmetic makes the overflow wrap predictably. The
        // same seed gives the same bytes, so a failure repeats.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a generator repeat after very short
        // periods.
        s[i] = char(seed >> 16);
    }
    return s;
}

// BMP rows are padded to whole 4-byte units. Seven pixels at 24 bits are 168 bits: (168 + 31) / 32
// = 6 units, or 24 bytes, of which 21 hold pixels.
int32_t StrideOf(int32_t width, int32_t bits) { return (width * bits + 31) / 32 * 4; }

TEST_F(YBmpFileTest, EveryDepthAndHeaderKindReadsBackByteForByte)
{
    const uint32_t headers[] = {12, 16, 40, 64, 108, 124};
    const uint16_t depths[] = {1, 4, 8, 16, 24, 32};
    for (uint32_t headerSize : headers) {
        for (uint16_t bits : depths) {
            if (headerSize == 12 && (bits == 16 || bits == 32))
                continue;  // the core header has no such depths
            SCOPED_TRACE(testing::Message() << headerSize << "-byte header, " << bits << " bits");
            YTestBmp bmp;
            bmp.headerSize = headerSize;
            bmp.width = 7;
            bmp.height = 3;
            bmp.bits = bits;
            if (bits <= 8) {
                const std::string colours = Pattern(4u << bits, bits + headerSize);
                for (int32_t i = 0; i < (1 << bits); ++i) {
                    uint32_t c;
                    std::memcpy(&c, colours.data() + 4 * i, 4);
                    // Clears the top byte, because the value is later compared with an RGB()
                    // result, whose top byte is zero.
                    bmp.table.push_back(c & 0xFFFFFF);
                }
            }
            bmp.pixels = Pattern(size_t(StrideOf(7, bits)) * 3, bits * 7u + headerSize);

            YDIB dib(false, false);
            int32_t status = 0;
            ASSERT_TRUE(Load(bmp.Bytes(), dib, status));
            EXPECT_EQ(status, kYwImageLoaded);
            EXPECT_NE(dib.Section(), nullptr) << "always a section";
            EXPECT_EQ(dib.Width(), 7);
            EXPECT_EQ(dib.Height(), 3);
            EXPECT_EQ(dib.BitCount(), bits);
            EXPECT_EQ(dib.IsMonochrome(), bits == 1);
            // Covers the padding at the end of each row too, which Pattern fills with nonzero
            // data, so the reader has to keep whole rows. The positive height means the file's row
            // order is also the order expected in memory.
            EXPECT_EQ(std::memcmp(dib.Pixels(), bmp.pixels.data(), bmp.pixels.size()), 0);
            for (size_t i = 0; i < bmp.table.size(); ++i) {
                const RGBQUAD& q = dib.Palette()[i];
                // Blue goes in the place of red on purpose: table entries are written 0xRRGGBB,
                // with blue in the low byte, while RGB() puts its first argument there.
                ASSERT_EQ(RGB(q.rgbBlue, q.rgbGreen, q.rgbRed), bmp.table[i]) << "entry " << i;
            }
        }
    }
}

TEST_F(YBmpFileTest, RowsOfATopDownFileAreStoredBottomUp)
{
    YTestBmp bmp;
    bmp.width = 1;
    bmp.height = -2;
    bmp.bits = 24;
    // The explicit length is needed because the literal contains zero bytes. Each row is one pixel
    // in blue, green, red order plus one padding byte, so 03 02 01 reads back as RGB(1, 2, 3).
    bmp.pixels = std::string("\x03\x02\x01\0\x06\x05\x04\0", 8);  // top row first
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Load(bmp.Bytes(), dib, status));
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(dib.GetPixel(0, 1), RGB(4, 5, 6));
}

TEST_F(YBmpFileTest, ShortColourCountsAndAPixelOffsetAreHonoured)
{
    // Two table entries of an 8-bit image, then a gap the pixel offset skips.
    YTestBmp bmp;
    bmp.width = 2;
    bmp.bits = 8;
    bmp.coloursUsed = 2;
    bmp.table = {0x112233, 0x445566};
    bmp.gap = "GAPGAP";
    // Index 1 is the second table entry, 0x445566; index 5 lies beyond the two entries given. The
    // last two bytes pad the row.
    bmp.pixels = std::string("\x01\x05\0\0", 4);
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Load(bmp.Bytes(), dib, status));
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(0x44, 0x55, 0x66));
    EXPECT_EQ(dib.GetPixel(1, 0), 0u) << "entries the file does not give are black";
}

TEST_F(YBmpFileTest, RunLengthAndPlainBitFieldsDecode)
{
    YDIB dib;
    int32_t status = 0;

    YTestBmp rle8;
    rle8.width = 4;
    rle8.height = 2;
    rle8.bits = 8;
    rle8.compression = BI_RLE8;
    rle8.table.assign(256, 0);
    // Bottom row: a run of three 5s and one 7; top row: a literal run 1 2 3 (padded), then the end.
    rle8.pixels = std::string("\x03\x05\x01\x07\x00\x00\x00\x03\x01\x02\x03\x00\x00\x01", 14);
    ASSERT_TRUE(Load(rle8.Bytes(), dib, status));
    // Listed top row first, as GetPixelValue counts y, although the data starts with the bottom
    // row. The last 0 of the top row is a pixel that the data never sets.
    const uint32_t want8[2][4] = {{1, 2, 3, 0}, {5, 5, 5, 7}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(dib.GetPixelValue(x, y), want8[y][x]) << x << "," << y;

    YTestBmp rle4 = rle8;
    rle4.height = 1;
    rle4.bits = 4;
    rle4.compression = BI_RLE4;
    rle4.table.assign(16, 0);
    // In RLE4 the byte 12 holds two colours used in turn, so a run of three gives 1 2 1. The
    // escape 00 02 is followed by the moves right and up, here 1 and 0; the pixel passed over must
    // read as 0.
    rle4.pixels = std::string("\x03\x12\x00\x02\x01\x00\x00\x01", 8);  // 1 2 1, skip one to the right, end
    ASSERT_TRUE(Load(rle4.Bytes(), dib, status));
    const uint32_t want4[4] = {1, 2, 1, 0};
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(dib.GetPixelValue(x, 0), want4[x]) << x;

    YTestBmp fields;
    fields.width = 2;
    fields.bits = 32;
    fields.compression = BI_BITFIELDS;
    fields.masks[0] = 0xFF0000;
    fields.masks[1] = 0xFF00;
    fields.masks[2] = 0xFF;
    fields.pixels = std::string("\x03\x02\x01\0\x06\x05\x04\0", 8);
    // A 40-byte header has the masks after it, while a 124-byte one contains them, so both places
    // are tried. The masks describe the ordinary 32-bit layout: 06 05 04 00 is red 4, green 5,
    // blue 6.
    for (uint32_t headerSize : {40u, 124u}) {
        fields.headerSize = headerSize;
        ASSERT_TRUE(Load(fields.Bytes(), dib, status)) << headerSize;
        EXPECT_EQ(dib.GetPixel(1, 0), RGB(4, 5, 6));
    }
}

TEST_F(YBmpFileTest, ProgressIsReportedAroundTheRows)
{
    YTestBmp bmp;
    bmp.pixels = std::string(4, '\0');
    ProgressRecorder progress;
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Load(bmp.Bytes(), dib, status, &progress));
    const std::vector<std::pair<int32_t, int32_t>> want = {{77, kYwProgressStart}, {77, kYwProgressDone}};
    EXPECT_EQ(progress.calls, want);

    // With no row data the start has already been reported when the read fails, so a receiver
    // cannot count on a completion following every start.
    bmp.pixels.clear();
    progress.calls.clear();
    EXPECT_FALSE(Load(bmp.Bytes(), dib, status, &progress));
    const std::vector<std::pair<int32_t, int32_t>> started = {{77, kYwProgressStart}};
    EXPECT_EQ(progress.calls, started) << "no completion for rows that were not read";
}

TEST_F(YBmpFileTest, DamagedFilesFailWithTheirStatusAndAnEmptyImage)
{
    struct Case {
        const char* name;
        std::function<void(YTestBmp&)> damage;
        int32_t status;
    };
    // Makes a sound 8-bit file with a full table, so that the change made after it is what gets
    // the file refused.
    const auto eightBit = [](YTestBmp& b) {
        b.bits = 8;
        b.table.assign(256, 0x808080);
    };
    // The status separates three kinds of failure: a header that contradicts itself or the file, a
    // picture too large to create, and pixel data that is cut short or in an encoding the reader
    // does not take.
    const Case cases[] = {
        {"width 0", [](YTestBmp& b) { b.width = 0; }, kYwImageHeaderBad},
        {"negative width", [](YTestBmp& b) { b.width = -4; }, kYwImageHeaderBad},
        {"height 0", [](YTestBmp& b) { b.height = 0; }, kYwImageHeaderBad},
        {"two planes", [](YTestBmp& b) { b.planes = 2; }, kYwImageHeaderBad},
        {"2 bits", [](YTestBmp& b) { b.bits = 2; }, kYwImageHeaderBad},
        {"header size 8", [](YTestBmp& b) { b.headerSize = 8; }, kYwImageHeaderBad},
        {"header size 200", [](YTestBmp& b) { b.headerSize = 200; }, kYwImageHeaderBad},
        {"more colours than the table holds",
         [&](YTestBmp& b) {
             eightBit(b);
             b.coloursUsed = 257;
         },
         kYwImageHeaderBad},
        {"4-bit table of 17",
         [](YTestBmp& b) {
             // The table really has 17 entries, so it is the count above 2^4 that is refused, not
             // a lack of data.
             b.bits = 4;
             b.coloursUsed = 17;
             b.table.assign(17, 0);
         },
         kYwImageHeaderBad},
        {"table cut by the end of the file",
         [](YTestBmp& b) {
             b.bits = 8;
             b.table.assign(100, 0);
             b.pixels.clear();
         },
         kYwImageHeaderBad},
        {"pixel offset inside the table", [&](YTestBmp& b) {
             eightBit(b);
             // With a 14-byte file header and a 40-byte info header the table starts at byte 54,
             // so offset 60 points into its second entry.
             b.offBits = 60;
         },
         kYwImageHeaderBad},
        {"pixel offset past the end", [](YTestBmp& b) { b.offBits = 1000; }, kYwImageHeaderBad},
        {"pixel data one byte short", [](YTestBmp& b) { b.pixels.pop_back(); }, kYwImageDecoderFailed},
        {"width above the cap", [](YTestBmp& b) { b.width = kYwMaxImageSide + 1; }, kYwImageDIBNotCreated},
        {"pixel bytes above the cap",
         [](YTestBmp& b) {
             // 80,000 bytes a row times 20,000 rows is 1.6 billion bytes. The file still has only
             // 24 pixel bytes, so the expected status also requires the size to be refused before
             // the data is found short.
             b.width = 20000;
             b.height = -20000;
             b.bits = 32;
         },
         kYwImageDIBNotCreated},
        {"5-6-5 bit fields",
         [](YTestBmp& b) {
             b.bits = 16;
             b.compression = BI_BITFIELDS;
             b.masks[0] = 0xF800;
             b.masks[1] = 0x07E0;
             b.masks[2] = 0x001F;
         },
         kYwImageDecoderFailed},
        {"bit fields at 24 bits", [](YTestBmp& b) { b.compression = BI_BITFIELDS; }, kYwImageHeaderBad},
        {"embedded JPEG", [](YTestBmp& b) { b.compression = BI_JPEG; }, kYwImageDecoderFailed},
        {"RLE8 at 24 bits", [](YTestBmp& b) { b.compression = BI_RLE8; }, kYwImageHeaderBad},
        {"top-down RLE8",
         [&](YTestBmp& b) {
             eightBit(b);
             b.compression = BI_RLE8;
             b.height = -1;
         },
         kYwImageHeaderBad},
        {"RLE8 without its end",
         [&](YTestBmp& b) {
             eightBit(b);
             b.compression = BI_RLE8;
             // After a run of one 5 comes a zero that opens an escape whose second byte is absent.
             b.pixels = std::string("\x01\x05\x00", 3);
         },
         kYwImageDecoderFailed},
        {"RLE8 literal past the data",
         [&](YTestBmp& b) {
             eightBit(b);
             b.compression = BI_RLE8;
             // The literal announces nine pixels but a single byte follows.
             b.pixels = std::string("\x00\x09\x01", 3);
         },
         kYwImageDecoderFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YTestBmp bmp;
        bmp.width = 3;
        bmp.height = 2;
        bmp.bits = 24;
        // Three 24-bit pixels take 9 bytes, padded to 12, so two rows need exactly these 24;
        // removing one byte is enough to make the data short.
        bmp.pixels = std::string(24, '\x7F');
        c.damage(bmp);
        YDIB dib;
        // The image starts out filled, so the checks below prove that a failed read empties it
        // rather than leaving the old picture.
        ASSERT_TRUE(dib.Create(2, 2, 8));
        int32_t status = 0;
        EXPECT_FALSE(Load(bmp.Bytes(), dib, status));
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.Section(), nullptr);
    }
}

TEST_F(YBmpFileTest, FilesThatAreNotBitmapsFail)
{
    YDIB dib;
    int32_t status = 0;
    EXPECT_FALSE(YwReadBMPFile(dib, YTestStr(dir_ / L"missing.bmp"), status));
    EXPECT_EQ(status, kYwImageFileNotOpened);

    // The last one has the whole 14-byte file header but only two of the four bytes that give the
    // info header's size.
    const std::string tooShort[] = {"", "BM", std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0", 16)};
    for (const std::string& bytes : tooShort) {
        EXPECT_FALSE(Load(bytes, dib, status));
        EXPECT_EQ(status, kYwImageHeaderBad) << bytes.size() << " bytes";
    }
    YTestBmp bmp;
    bmp.pixels = std::string(4, '\0');
    std::string png = bmp.Bytes();
    // The signature's first byte is all that changes; the same bytes with their B load in the
    // progress test.
    png[0] = 'P';
    EXPECT_FALSE(Load(png, dib, status));
    EXPECT_EQ(status, kYwImageHeaderBad);
}

}  // namespace
