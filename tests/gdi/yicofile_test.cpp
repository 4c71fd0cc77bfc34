/*
 * Builds icon files in memory, decodes them and checks the pixels against the formulas the images
 * were made from. Image paints an image from Index or IcoColour, YTestIco wraps one or more into a
 * file, Decode runs the readers, and ExpectImage evaluates the same two functions again, so no
 * stored reference pictures are needed. The failure cases start from a good file and either cut
 * it, overwrite a few bytes or describe an impossible image, then name the status expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "gdi/ygdi_testing.h"
#include "gdi/yimage_testing.h"
#include "gdi/yimagedecode_testing.h"
#include "gdi/yimagefile.h"

namespace {

// The fixture holds the directory handed to YTestDecodeBoth together with the memory reader and
// the file reader, so one call to Decode covers both.
class YIcoFileTest : public YLiveObjectsTest {
protected:
    bool Decode(const std::string& bytes, YDIB& dib, int32_t& status)
    {
        return YTestDecodeBoth(YwDecodeICOMemory, YwReadICOFile, dir_, bytes, dib, status);
    }
    YTestTempDir dir_;
};

// An n x n image of the depth: index (x + 2y) mod colours for palette depths, colour
// RGB(10x, 20y, 30 + n) for 24 and 32 bits (alpha 0x80, dropped).
uint32_t Index(int32_t x, int32_t y, uint16_t bits) { return uint32_t(x + 2 * y) % (1u << bits); }
// The size goes into blue, so images of different sizes in one file have different colours. The
// products must fit a byte: 20 * y does so up to y = 12, and 10 * x up to x = 25.
COLORREF IcoColour(int32_t x, int32_t y, int32_t n) { return RGB(10 * x, 20 * y, 30 + n); }

YTestIconImage Image(int32_t n, uint16_t bits)
{
    YTestIconImage image;
    image.width = image.height = n;
    image.bits = bits;
    if (bits <= 8) {
        // Entry i has red i, green 0xFF - i and blue n, the same colour ExpectImage rebuilds:
        // entry 3 of a 5 x 5 image is 0x0003FC05.
        for (uint32_t i = 0; i < (1u << bits); ++i)
            image.table.push_back(i << 16 | (0xFF - i) << 8 | uint32_t(n));
    }
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 15 bytes, stored as 16.
    const int32_t stride = (n * bits + 31) / 32 * 4;
    for (int32_t r = 0; r < n; ++r) {
        const int32_t y = n - 1 - r;  // rows from the bottom
        std::string row(size_t(stride), '\0');
        for (int32_t x = 0; x < n; ++x) {
            if (bits <= 8) {
                const uint32_t v = Index(x, y, bits);
                const int32_t bit = x * bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0, both into byte 0; the OR relies on the row starting out zeroed.
                row[size_t(bit / 8)] |= char(v << (8 - bits - bit % 8));
                continue;
            }
            const COLORREF c = IcoColour(x, y, n);
            const size_t at = size_t(x) * bits / 8;
            // Bitmap rows store blue first, the reverse of the order of RGB's arguments.
            row[at] = char(GetBValue(c));
            row[at + 1] = char(GetGValue(c));
            row[at + 2] = char(GetRValue(c));
            if (bits == 32)
                row[at + 3] = char(0x80);
        }
        image.pixels += row;
    }
    return image;
}

// A fatal assertion here leaves only this function, not the calling test. The sizes are asserted
// first so that the pixel loops stay inside the image.
void ExpectImage(const YDIB& dib, int32_t n, uint16_t bits)
{
    ASSERT_EQ(dib.Width(), n);
    ASSERT_EQ(dib.Height(), n);
    // A 32-bit icon is expected back as 24 bits, since its alpha is dropped.
    EXPECT_EQ(dib.BitCount(), bits == 32 ? 24 : bits);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            if (bits <= 8) {
                const uint32_t i = Index(x, y, bits);
                // The raw value proves the index was unpacked correctly; the colour after it
                // proves the table was read in the right order.
                ASSERT_EQ(dib.GetPixelValue(x, y), i) << x << "," << y;
                ASSERT_EQ(dib.GetPixel(x, y), RGB(i, 0xFF - i, n));
            } else {
                ASSERT_EQ(dib.GetPixelValue(x, y), IcoColour(x, y, n)) << x << "," << y;
            }
        }
}

TEST_F(YIcoFileTest, EachDepthGivesItsExactPixels)
{
    // A width of 5 leaves padding in the rows of 1, 4, 8 and 24 bits, so a wrong stride shifts the
    // pixels and shows up.
    for (uint16_t bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(Decode(YTestIco({Image(5, bits)}), dib, status));
        EXPECT_EQ(status, kYwImageLoaded);
        ExpectImage(dib, 5, bits);
    }
}

TEST_F(YIcoFileTest, TheLargestImageIsTakenThenTheDeepest)
{
    // The first case puts the winner in the middle, with a shallower image of equal size after it.
    // In the second, the 3 x 3 image is the deepest but loses, because size is compared before
    // depth. The third has the winner last.
    const struct {
        std::vector<YTestIconImage> images;
        int32_t n;
        uint16_t bits;
    } cases[] = {
        {{Image(4, 8), Image(9, 32), Image(9, 8), Image(6, 24)}, 9, 32},
        {{Image(9, 8), Image(9, 4), Image(3, 32)}, 9, 8},
        {{Image(2, 1), Image(7, 4)}, 7, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " x " << c.n << ", " << c.bits << " bits");
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(Decode(YTestIco(c.images), dib, status));
        ExpectImage(dib, c.n, c.bits);
    }

    // An image stored as a PNG counts by its own header, and the PNG reader decodes it.
    YTestPng png;
    png.width = png.height = 12;
    // Each row is 12 RGB pixels of 3 bytes, hence 36 bytes; the uniform colour cannot come from
    // the 9 x 9 image beside it.
    png.rows.assign(12, std::string(36, '\x5A'));
    YTestIconImage stored;
    stored.width = stored.height = 12;
    stored.bits = 32;
    stored.png = png.Bytes();
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Decode(YTestIco({Image(9, 32), stored}), dib, status));
    EXPECT_EQ(dib.Width(), 12);
    EXPECT_EQ(dib.GetPixel(11, 11), RGB(0x5A, 0x5A, 0x5A));
}

TEST_F(YIcoFileTest, DamagedFilesFailCleanly)
{
    // One file has a colour table and the other has none, so the cuts fall in both layouts.
    const std::string good = YTestIco({Image(5, 8)});
    YTestExpectCutsFail(YwDecodeICOMemory, good, good.size());
    const std::string deep = YTestIco({Image(3, 32)});
    YTestExpectCutsFail(YwDecodeICOMemory, deep, deep.size());

    // Overwrites bytes in a copy of the good file from the given offset on; the length stays the
    // same, so only the patched field is wrong.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string s = good;
        for (uint8_t b : bytes)
            s[at++] = char(b);
        return s;
    };
    // This is offset 22, after the 6-byte file header and one 16-byte directory entry. Within the
    // entry, 6 + 12 is the field holding the image's offset. A stored height of 1 counts as none
    // because the field covers colour and mask rows together, and half of 1 is 0.
    const size_t image = 6 + 16;  // where the one image's header starts
    YTestIconImage tooMany = Image(5, 8);
    tooMany.table.push_back(0);  // 257 colours for 8 bits
    // The header claims 40000 x 40000 while the colour rows hold a single pixel. The status
    // expected is that of a bitmap not created, not of a failed decoder, so the size has to be
    // judged before the missing rows are.
    YTestIconImage huge = Image(1, 24);
    huge.width = huge.height = 40000;
    const struct {
        const char* what;
        std::string bytes;
        int32_t status;
    } cases[] = {
        {"reserved word set", patched(0, {1}), kYwImageDecoderFailed},
        {"not an icon", patched(2, {3}), kYwImageDecoderFailed},
        {"no images", patched(4, {0}), kYwImageDecoderFailed},
        {"entry past the end", patched(6 + 12, {0xFF, 0xFF, 0, 0}), kYwImageDecoderFailed},
        {"entry inside the directory", patched(6 + 12, {2, 0, 0, 0}), kYwImageDecoderFailed},
        {"header too small", patched(image, {12}), kYwImageDecoderFailed},
        {"compressed", patched(image + 16, {1}), kYwImageDecoderFailed},
        {"16 bits", patched(image + 14, {16}), kYwImageDecoderFailed},
        {"no height", patched(image + 8, {1, 0, 0, 0}), kYwImageDecoderFailed},
        {"header size past the entry", patched(image, {0xF0, 0xFF, 0xFF, 0xFF}), kYwImageDecoderFailed},
        {"more colours than the depth has", YTestIco({tooMany}), kYwImageDecoderFailed},
        {"larger than the caps", YTestIco({huge}), kYwImageDIBNotCreated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestExpectFails(YwDecodeICOMemory, c.bytes, c.status);
    }
}

}  // namespace
