#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <string>
#include <vector>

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

// The top half red, the bottom half blue; 16 x 16 by default (each 8-row band is a whole
// block row).
std::string ColourPixels(int side = 16)
{
    std::string px;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            px += y < side / 2 ? std::string("\xF0\x10\x10", 3) : std::string("\x10\x10\xF0", 3);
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

TEST_F(YJpegFileTest, CmykCutHeadersAndGarbageFailCleanly)
{
    const std::string colour = YTestJpeg(16, 16, 3, ColourPixels());
    struct Case {
        std::string name, bytes;
    };
    std::vector<Case> cases = {
        {"CMYK", YTestJpeg(16, 16, 4, std::string(16 * 16 * 4, '\x40'))},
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

struct ReferenceError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's own decode through its memory source, which ends data cut short with an end
// marker as its file source does: RGB rows, top first. Only plain data in this frame.
bool ReferenceDecode(const std::string& bytes, std::vector<uint8_t>& rgb, JDIMENSION& width, JDIMENSION& height)
{
    jpeg_decompress_struct cinfo;
    ReferenceError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<ReferenceError*>(c->err)->jump, 1); };
    error.manager.output_message = [](j_common_ptr) {};
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = cinfo.output_width;
    height = cinfo.output_height;
    rgb.resize(size_t(width) * height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb.data() + size_t(cinfo.output_scanline) * width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Rows [first, last) of the DIB equal the reference decode of the bytes.
void ExpectReferenceRows(const YDIB& dib, const std::string& bytes, int32_t first, int32_t last)
{
    std::vector<uint8_t> rgb;
    JDIMENSION width = 0, height = 0;
    ASSERT_TRUE(ReferenceDecode(bytes, rgb, width, height));
    ASSERT_EQ(dib.Width(), int32_t(width));
    ASSERT_EQ(dib.Height(), int32_t(height));
    for (int32_t y = first; y < last; ++y)
        for (int32_t x = 0; x < dib.Width(); ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
            ASSERT_EQ(dib.GetPixelValue(x, y), RGB(p[0], p[1], p[2])) << x << "," << y;
        }
}

TEST_F(YJpegFileTest, CutShortFilesLoadUpToTheirEnd)
{
    // 64 x 64 of gradients and a pattern: the scan's data is spread over the whole image.
    std::string px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            px += {char(4 * x), char(4 * y), char(((x ^ y) & 7) * 32)};
    const std::string whole = YTestJpeg(64, 64, 3, px, 90);
    const size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    // 32 x 32: each band a whole row of blocks of the subsampled colour too.
    const std::string progressive = YTestJpeg(32, 32, 3, ColourPixels(32), 95, true);
    const size_t secondScan = progressive.find("\xFF\xDA", progressive.find("\xFF\xDA") + 2);
    ASSERT_NE(secondScan, std::string::npos);

    const struct {
        const char* name;
        std::string bytes;
        int32_t wholeRows;  // the top rows every byte of which the cut file still holds
    } cases[] = {
        {"without its end marker", whole.substr(0, whole.size() - 2), 64},
        {"cut in the middle of the scan", whole.substr(0, (scan + whole.size()) / 2), 8},
        {"cut after the first progressive scan", progressive.substr(0, secondScan), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(YwDecodeJPEGMemory(dib, c.bytes.data(), c.bytes.size(), status));
        EXPECT_EQ(status, kYwImageLoaded);
        ExpectReferenceRows(dib, c.bytes, 0, dib.Height());  // the rest is what libjpeg fills
        if (c.wholeRows > 0)
            ExpectReferenceRows(dib, whole, 0, c.wholeRows);
    }
    // The first scan of a progressive file already shows the picture, coarsely.
    YDIB dib;
    int32_t status = 0;
    ASSERT_TRUE(YwDecodeJPEGMemory(dib, progressive.data(), secondScan, status));
    EXPECT_NEAR(GetRValue(dib.GetPixel(3, 2)), 0xF0, 16);
    EXPECT_NEAR(GetBValue(dib.GetPixel(3, 29)), 0xF0, 16);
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
                ASSERT_EQ(status, kYwImageNotLoaded);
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
    EXPECT_EQ(status, kYwImageNotLoaded);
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
