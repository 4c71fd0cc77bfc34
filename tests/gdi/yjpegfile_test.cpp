#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "gdi/ygdi_testing.h"
#include "gdi/yimage_testing.h"
#include "gdi/yimagefile.h"

namespace {

class YJpegFileTest : public YLiveObjectsTest {
protected:
    YTestTempDir dir_;
};

// Blocks of flat colour survive JPEG within a small error.
bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 3 && std::abs(GetGValue(a) - GetGValue(b)) <= 3 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 3;
}

// 16 x 16: the top half red, the bottom half blue (each 8-row band is a whole block row).
std::string ColourPixels()
{
    std::string px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px += y < 8 ? std::string("\xF0\x10\x10", 3) : std::string("\x10\x10\xF0", 3);
    return px;
}

TEST_F(YJpegFileTest, ColourAndGreyImagesFromMemoryAndFile)
{
    const std::string colour = YTestJpeg(16, 16, 3, ColourPixels());
    std::string greyPixels;
    for (int y = 0; y < 16; ++y)
        greyPixels += std::string(16, char(y < 8 ? 0x01 : 0xC8));
    const std::string grey = YTestJpeg(16, 16, 1, greyPixels, 100);

    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        YDIB dib;
        int32_t status = 0;
        auto load = [&](const std::string& bytes) {
            if (!fromFile)
                return YwDecodeJPEGMemory(dib, bytes.data(), bytes.size(), status);
            const std::wstring path = dir_ / L"photo.jpg";
            EXPECT_TRUE(YTestWriteFile(path, bytes));
            return YwReadJPEGFile(dib, YTestStr(path), status);
        };
        ASSERT_TRUE(load(colour));
        EXPECT_EQ(status, kYwImageLoaded);
        EXPECT_EQ(dib.BitCount(), 24);
        EXPECT_NE(dib.Section(), nullptr);
        EXPECT_FALSE(dib.IsMonochrome());
        EXPECT_TRUE(Near(dib.GetPixel(3, 2), RGB(0xF0, 0x10, 0x10))) << std::hex << dib.GetPixel(3, 2);
        EXPECT_TRUE(Near(dib.GetPixel(3, 13), RGB(0x10, 0x10, 0xF0))) << std::hex << dib.GetPixel(3, 13);
        // The bottom image row is the first in memory, in blue-green-red order.
        EXPECT_GT(dib.Pixels()[0], 0xE0);
        EXPECT_LT(dib.Pixels()[2], 0x20);

        ASSERT_TRUE(load(grey));
        EXPECT_EQ(dib.BitCount(), 8);
        EXPECT_TRUE(dib.IsMonochrome());
        EXPECT_LE(dib.GetPixelValue(0, 0), 3u);
        EXPECT_EQ(dib.GetPixel(0, 0), RGB(dib.GetPixelValue(0, 0), dib.GetPixelValue(0, 0), dib.GetPixelValue(0, 0)))
            << "a linear grey table: index 1 must not read as dark red";
        EXPECT_NEAR(int(dib.GetPixelValue(5, 12)), 0xC8, 2);
    }
}

TEST_F(YJpegFileTest, CmykCutShortAndGarbageFailCleanly)
{
    const std::string colour = YTestJpeg(16, 16, 3, ColourPixels());
    struct Case {
        std::string name, bytes;
    };
    std::vector<Case> cases = {
        {"CMYK", YTestJpeg(16, 16, 4, std::string(16 * 16 * 4, '\x40'))},
        {"cut in the scan", colour.substr(0, colour.size() * 2 / 3)},
        {"cut before the end marker", colour.substr(0, colour.size() - 2)},
        {"cut in the headers", colour.substr(0, 40)},
        {"start marker only", std::string("\xFF\xD8", 2)},
        {"garbage", std::string(300, '\x5A')},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YDIB dib;
        ASSERT_TRUE(dib.Create(2, 2, 24));
        int32_t status = 0;
        EXPECT_FALSE(YwDecodeJPEGMemory(dib, c.bytes.data(), c.bytes.size(), status));
        EXPECT_EQ(status, kYwImageNotLoaded);
        EXPECT_TRUE(dib.IsEmpty());
    }
}

TEST_F(YJpegFileTest, EveryDamagedByteEndsInACleanResult)
{
    // Each byte in turn overwritten: the decoder either fails, with an empty image, or
    // gives a whole image; it never crashes and never leaks.
    const std::string colour = YTestJpeg(16, 16, 3, ColourPixels(), 75);
    int failures = 0;
    for (size_t i = 2; i < colour.size(); ++i) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(colour[i] ^ 0x55)}) {
            std::string bytes = colour;
            bytes[i] = char(value);
            YDIB dib;
            int32_t status = 0;
            const bool ok = YwDecodeJPEGMemory(dib, bytes.data(), bytes.size(), status);
            ASSERT_EQ(ok, status == kYwImageLoaded);
            ASSERT_EQ(ok, !dib.IsEmpty());
            if (ok) {
                ASSERT_GT(dib.Width(), 0);
            } else {
                // A damaged frame header may claim a size above the cap.
                ASSERT_TRUE(status == kYwImageNotLoaded || status == kYwImageDIBNotCreated) << status;
                ++failures;
            }
        }
    }
    EXPECT_GT(failures, 100) << "damage is noticed";
}

TEST_F(YJpegFileTest, SizesAboveTheCapAreRefused)
{
    // The frame header's height and width, patched: the decoder stops before the pixels.
    std::string bytes = YTestJpeg(16, 16, 3, ColourPixels());
    const size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    bytes[sof + 5] = char(0xFF);  // height 0xFF10
    bytes[sof + 7] = char(0x7F);  // width 0x7F10
    YDIB dib;
    int32_t status = 0;
    EXPECT_FALSE(YwDecodeJPEGMemory(dib, bytes.data(), bytes.size(), status));
    EXPECT_EQ(status, kYwImageDIBNotCreated);
    EXPECT_TRUE(dib.IsEmpty());
}

TEST_F(YJpegFileTest, MissingFileIsNotLoaded)
{
    YDIB dib;
    int32_t status = 0;
    EXPECT_FALSE(YwReadJPEGFile(dib, YTestStr(dir_ / L"missing.jpg"), status));
    EXPECT_EQ(status, kYwImageNotLoaded);
}

}  // namespace
