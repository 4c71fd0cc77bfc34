/*
 * Encodes small JPEG 2000 images in memory, decodes them and compares the pixels with the samples
 * that went in. Images meant to load go through Decode, which takes the same bytes from memory and
 * from a file and demands equal results; damaged ones are decoded from memory alone by the shared
 * checks. The expected colour is computed again from the pixel's position, so no picture has to be
 * stored.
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

class YJp2FileTest : public YLiveObjectsTest {
protected:
    bool Decode(const std::string& bytes, YDIB& dib, int32_t& status)
    {
        return YTestDecodeBoth(YwDecodeJP2Memory, YwReadJP2File, dir_, bytes, dib, status);
    }
    YTestTempDir dir_;
};

// The channels change differently with x and y, so swapped channels, rows or columns show up. At
// (2, 3) it gives red 23, green 109, blue 236. Over the 9 x 7 image red ends at 86, green at 118
// and blue at 194, so no value leaves a byte; a much larger image would.
COLORREF Jp2Colour(uint32_t x, uint32_t y) { return RGB(10 * x + y, 100 + 3 * y, 250 - 7 * x); }

YTestJp2 RgbJp2Image(uint32_t w, uint32_t h, bool alpha, bool codestream)
{
    YTestJp2 jp2;
    jp2.width = w;
    jp2.height = h;
    jp2.codestream = codestream;
    jp2.components.resize(alpha ? 4 : 3);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const COLORREF c = Jp2Colour(x, y);
            jp2.components[0].push_back(GetRValue(c));
            jp2.components[1].push_back(GetGValue(c));
            jp2.components[2].push_back(GetBValue(c));
            // Alpha rises from 0 to 240 over nine columns, so a decoder that blended with it would
            // change the colours the test expects untouched.
            if (alpha)
                jp2.components[3].push_back(int32_t(x * 30));
        }
    return jp2;
}

TEST_F(YJp2FileTest, LosslessColourIsExact)
{
    for (bool alpha : {false, true})
        for (bool codestream : {false, true}) {
            SCOPED_TRACE(testing::Message() << (alpha ? "alpha" : "no alpha") << (codestream ? ", codestream" : ""));
            const std::string bytes = RgbJp2Image(9, 7, alpha, codestream).Bytes();
            ASSERT_FALSE(bytes.empty());
            YDIB dib;
            int32_t status = 0;
            ASSERT_TRUE(Decode(bytes, dib, status));
            EXPECT_EQ(status, kYwImageLoaded);
            ASSERT_EQ(dib.BitCount(), 24);
            ASSERT_EQ(dib.Width(), 9);
            ASSERT_EQ(dib.Height(), 7);
            for (uint32_t y = 0; y < 7; ++y)
                for (uint32_t x = 0; x < 9; ++x)
                    ASSERT_EQ(dib.GetPixelValue(int32_t(x), int32_t(y)), Jp2Colour(x, y)) << x << "," << y;
        }
}

TEST_F(YJp2FileTest, GreySamplesOfAnyPrecisionBecomeEightBits)
{
    // The full range of the samples maps to 0 to 255. Twelve bits lose their low four, 0x800
    // giving 0x80; four bits are multiplied by 17, so 8 gives 136 and 15 reaches 255; signed
    // samples are moved up by 128, so -127 gives 1.
    const struct {
        uint32_t precision;
        bool isSigned;
        std::vector<int32_t> samples;
        std::vector<uint32_t> want;
    } cases[] = {
        {8, false, {0, 1, 0x80, 0xFF}, {0, 1, 0x80, 0xFF}},
        {12, false, {0, 0x10, 0x800, 0xFFF}, {0, 1, 0x80, 0xFF}},
        {4, false, {0, 1, 8, 15}, {0, 17, 136, 255}},
        {8, true, {-128, -127, 0, 127}, {0, 1, 0x80, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.precision << " bits" << (c.isSigned ? ", signed" : ""));
        YTestJp2 jp2;
        jp2.width = 4;
        jp2.precision = c.precision;
        jp2.isSigned = c.isSigned;
        jp2.colourSpace = OPJ_CLRSPC_GRAY;
        jp2.components = {c.samples};
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(Decode(jp2.Bytes(), dib, status));
        EXPECT_EQ(dib.BitCount(), 8);
        EXPECT_TRUE(dib.IsMonochrome());
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(dib.GetPixelValue(x, 0), c.want[x]) << x;
            // GetPixel must give the grey equal to the stored value, so value 1 has to read as
            // RGB(1, 1, 1).
            EXPECT_EQ(dib.GetPixel(x, 0), RGB(c.want[x], c.want[x], c.want[x]));
        }
    }
}

TEST_F(YJp2FileTest, DamagedOrUnconvertedFilesFailCleanly)
{
    for (bool codestream : {false, true}) {
        SCOPED_TRACE(codestream ? "codestream" : "JP2");
        const std::string good = RgbJp2Image(5, 4, false, codestream).Bytes();
        YTestExpectCutsFail(YwDecodeJP2Memory, good, good.size());
    }

    // A codestream whose size (and tile size) claims 40000 x 40000: refused before decoding.
    std::string huge = RgbJp2Image(5, 4, false, true).Bytes();
    // Big-endian fields of the size segment: width, height, tile width and tile height. 0x9C40 is
    // 40000; raising the tile too keeps the image a single tile, so the header stays valid and the
    // size alone is refused.
    for (size_t at : {8, 12, 24, 28})
        huge.replace(at, 4, std::string("\0\0\x9C\x40", 4));
    YTestJp2 ycc = RgbJp2Image(5, 4, false, false);
    // The samples stay as they were; only the declared colour space changes, and that alone must
    // cause the refusal.
    ycc.colourSpace = OPJ_CLRSPC_SYCC;
    std::string notJp2 = RgbJp2Image(5, 4, false, false).Bytes();
    // Byte 4 is the first letter of the signature box's type, a lower-case j in a real JP2 file.
    notJp2[4] = 'J';
    const struct {
        const char* what;
        std::string bytes;
        int32_t status;
    } cases[] = {
        {"not JPEG 2000", notJp2, kYwImageDecoderFailed},
        {"YCC colours", ycc.Bytes(), kYwImageDecoderFailed},
        {"larger than the caps", huge, kYwImageDIBNotCreated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestExpectFails(YwDecodeJP2Memory, c.bytes, c.status);
    }
}

}  // namespace
