/*
 * Builds small GIFs in memory, decodes them and compares the resulting DIB pixel by pixel with the
 * formula that produced the frame. Successful decodes go through the fixture's Decode, which
 * covers the memory and the file reader together; the failure cases call the memory decoder alone.
 * Frame and Colours supply pixels and a colour table that can be recomputed from coordinates, so
 * no reference images are needed.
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

class YGifFileTest : public YLiveObjectsTest {
protected:
    bool Decode(const std::string& bytes, YDIB& dib, int32_t& status)
    {
        return YTestDecodeBoth(YwDecodeGIFMemory, YwReadGIFFile, dir_, bytes, dib, status);
    }
    YTestTempDir dir_;
};

// Entry i is (i, 255 - i, 7i mod 256), so entry 40 is (40, 215, 24). Red alone identifies the
// entry, which makes a wrong index show up as a wrong colour.
std::vector<GifColorType> Colours(int n)
{
    std::vector<GifColorType> colours;
    for (int i = 0; i < n; ++i)
        colours.push_back(GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(7 * i)});
    return colours;
}

// A w x h frame whose pixel (x, y) is (3x + 5y) mod colours.
YTestGifFrame Frame(int w, int h, int colours, bool interlaced)
{
    // No colour table is set here, so the frame relies on the screen's colours unless the caller
    // adds its own.
    YTestGifFrame f;
    f.width = w;
    f.height = h;
    f.interlaced = interlaced;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.pixels += char((3 * x + 5 * y) % colours);
    return f;
}

TEST_F(YGifFileTest, TheColourTableSetsTheDepthAndIndicesAreExact)
{
    // Four colours are expected at 4 bits because DIBs have no common 2-bit format.
    const struct {
        int colours;
        bool interlaced;
        int32_t bits;
    } cases[] = {{256, false, 8}, {256, true, 8}, {16, false, 4}, {16, true, 4}, {2, false, 1}, {4, false, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours" << (c.interlaced ? ", interlaced" : ""));
        YTestGif gif;
        // Seven pixels do not fill a DIB row's four-byte alignment, so row padding is exercised
        // too.
        gif.width = 7;
        gif.height = 19;  // every interlace pass has rows
        gif.colours = Colours(c.colours);
        gif.transparency = true;
        gif.frames = {Frame(7, 19, c.colours, c.interlaced)};
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(Decode(gif.Bytes(), dib, status));
        EXPECT_EQ(status, kYwImageLoaded);
        EXPECT_EQ(dib.BitCount(), c.bits);
        for (int32_t y = 0; y < 19; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                // For example, x = 6, y = 18 with 16 colours gives 108 mod 16 = 12, whose colour
                // is (12, 243, 84).
                const uint32_t i = uint32_t(3 * x + 5 * y) % uint32_t(c.colours);
                ASSERT_EQ(dib.GetPixelValue(x, y), i) << x << "," << y;
                ASSERT_EQ(dib.GetPixel(x, y), RGB(i, 255 - i, (7 * i) & 0xFF));
            }
    }
}

TEST_F(YGifFileTest, TheFirstFrameSitsOnTheScreenInTheBackgroundColour)
{
    YTestGif gif;
    gif.width = 10;
    gif.height = 6;
    // The first frame holds only the indices 0, 3, 5, 6, 8 and 11, so 9 can come from nothing but
    // the background.
    gif.background = 9;
    gif.colours = Colours(16);
    YTestGifFrame first = Frame(3, 2, 16, false);
    first.left = 4;
    first.top = 3;
    // The second frame covers the whole screen, so drawing it as well would spoil the background
    // pixels.
    gif.frames = {first, Frame(10, 6, 16, false)};
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(Decode(gif.Bytes(), dib, status));
    ASSERT_EQ(dib.Width(), 10);
    ASSERT_EQ(dib.Height(), 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const bool inside = x >= 4 && x < 7 && y >= 3 && y < 5;
            EXPECT_EQ(dib.GetPixelValue(x, y), inside ? uint32_t(3 * (x - 4) + 5 * (y - 3)) : 9u) << x << "," << y;
        }

    // A frame with its own colours, reaching past a screen that is too small.
    gif.width = gif.height = 2;
    first.colours = Colours(256);
    // Reversed, index 8 means entry 247 of the usual table, so using the screen's colours by
    // mistake would be noticed.
    std::reverse(first.colours.begin(), first.colours.end());
    gif.frames = {first};
    ASSERT_TRUE(Decode(gif.Bytes(), dib, status));
    // The image grows to the frame's far corner: 4 + 3 = 7 wide and 3 + 2 = 5 high.
    EXPECT_EQ(dib.Width(), 7);
    EXPECT_EQ(dib.Height(), 5);
    EXPECT_EQ(dib.BitCount(), 8);
    EXPECT_EQ(dib.GetPixel(5, 4), RGB(255 - 8, 8, (7 * (255 - 8)) & 0xFF));
}

TEST_F(YGifFileTest, DamagedFilesFailCleanly)
{
    YTestGif gif;
    gif.width = 9;
    gif.height = 9;
    gif.colours = Colours(16);
    gif.frames = {Frame(9, 9, 16, true)};
    const std::string good = gif.Bytes();
    // Only the end mark after the image's data may be missing: every pixel is there.
    ASSERT_EQ(good.back(), ';');
    YTestExpectCutsFail(YwDecodeGIFMemory, good, good.size() - 1);
    YDIB dib;
    int32_t status = 0;
    EXPECT_TRUE(YwDecodeGIFMemory(dib, good.data(), good.size() - 1, status));

    // Overwrites bytes in a copy of the good file without changing its length; the patched range
    // must lie inside the file.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string s = good;
        for (uint8_t b : bytes)
            s[at++] = char(b);
        return s;
    };
    // The signature takes 6 bytes and the screen descriptor 7, so the image descriptor starts at
    // 13 + 48 = 61.
    const size_t image = 13 + 16 * 3;  // the image descriptor after the screen and its colours
    ASSERT_EQ(good[image], ',');
    YTestGif noImage = gif;
    noImage.frames.clear();
    // The file itself is well formed, so it must fail with the DIB status and not as a decoder
    // error.
    YTestGif huge = gif;
    huge.width = huge.height = 65535;
    // Within the descriptor, offset 5 is the two-byte width and offset 10 the LZW code size,
    // directly after it because the frame has no colours of its own. GIF codes end at 12 bits, so
    // 13 is impossible.
    const struct {
        const char* what;
        std::string bytes;
        int32_t status;
    } cases[] = {
        {"not a GIF", patched(0, {'J'}), kYwImageDecoderFailed},
        {"no image", noImage.Bytes(), kYwImageDecoderFailed},
        {"unknown block", patched(image, {'#'}), kYwImageDecoderFailed},
        {"zero width", patched(image + 5, {0, 0}), kYwImageDecoderFailed},
        {"bad code size", patched(image + 10, {13}), kYwImageDecoderFailed},
        {"screen larger than the caps", huge.Bytes(), kYwImageDIBNotCreated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestExpectFails(YwDecodeGIFMemory, c.bytes, c.status);
    }
}

}  // namespace
