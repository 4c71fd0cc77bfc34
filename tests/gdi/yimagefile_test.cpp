/*
 * Loads small images from a temporary folder and checks the status, the bit depth and the pixels
 * that come back. The image builders make the bytes in memory, YTestWriteFile stores them under a
 * chosen name, and YwLoadImageFile is given that name with either a type or 0, which leaves the
 * choice to the extension. Type detection is also checked apart from loading, because the two
 * treat capitals differently.
 */
#include "gdi/yimagefile.h"

#include <gtest/gtest.h>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "gdi/ygdi_testing.h"
#include "gdi/yimage_testing.h"

namespace {

class YImageFileTest : public YLiveObjectsTest {
protected:
    YTestTempDir dir_;
};

TEST_F(YImageFileTest, TypesComeFromTheLowerCaseExtension)
{
    // The match is exact: the dot belongs to the extension, capitals are not folded here, and .jpe
    // is unknown although .jpg and .jpeg are both JPEG.
    const struct {
        const char* extension;
        int32_t type;
    } cases[] = {
        {".bmp", kYwImageBMP}, {".dib", kYwImageBMP},   {".jpg", kYwImageJPEG}, {".jpeg", kYwImageJPEG},
        {".png", kYwImagePNG}, {".gif", kYwImageGIF},   {".tif", kYwImageTIFF}, {".tiff", kYwImageTIFF},
        {".ico", kYwImageICO}, {".tga", kYwImageTGA},   {".pcx", kYwImagePCX},  {".jp2", kYwImageJP2},
        {".jpe", kYwImageUnknown}, {".PNG", kYwImageUnknown}, {"png", kYwImageUnknown}, {"", kYwImageUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YwDetectImageType(YStr(c.extension)), c.type) << c.extension;
}

TEST_F(YImageFileTest, LoadPicksTheReaderByExtensionOrByTheCallersType)
{
    YTestBmp bmp;
    // One pixel as blue, green, red, then a zero that pads the row to four bytes; the explicit
    // length keeps that zero in the string.
    bmp.pixels = std::string("\x03\x02\x01\0", 4);
    YTestPng png;
    png.rows = {std::string("\x0A\x0B\x0C", 3)};
    std::string grey(64, '\x80');
    ASSERT_TRUE(YTestWriteFile(dir_ / L"A.BMP", bmp.Bytes()));
    ASSERT_TRUE(YTestWriteFile(dir_ / L"PHOTO.JPG", YTestJpeg(8, 8, 1, grey)));
    ASSERT_TRUE(YTestWriteFile(dir_ / L"plane.dat", png.Bytes()));
    ASSERT_TRUE(YTestWriteFile(dir_ / L"photo.jpe", YTestJpeg(8, 8, 1, grey)));

    // A.BMP loads with type 0, so the load must fold capitals before it detects the type. A known
    // type that does not fit the bytes is a decoder failure, while an unknown one, such as 42, is
    // just not loaded. A missing JPEG also reports not loaded, where a missing BMP or PNG reports
    // a file not opened.
    const struct {
        const wchar_t* name;
        int32_t type;
        bool loaded;
        int32_t status;
        int32_t bits;
    } cases[] = {
        {L"A.BMP", 0, true, kYwImageLoaded, 24},
        {L"PHOTO.JPG", 0, true, kYwImageLoaded, 8},
        {L"plane.dat", kYwImagePNG, true, kYwImageLoaded, 24},
        {L"plane.dat", 0, false, kYwImageNotLoaded, 0},
        {L"photo.jpe", 0, false, kYwImageNotLoaded, 0},
        {L"plane.dat", kYwImageGIF, false, kYwImageDecoderFailed, 0},
        {L"plane.dat", 42, false, kYwImageNotLoaded, 0},
        {L"missing.png", 0, false, kYwImageFileNotOpened, 0},
        {L"missing.bmp", 0, false, kYwImageFileNotOpened, 0},
        {L"missing.jpg", 0, false, kYwImageNotLoaded, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        YDIB dib;
        // The DIB starts with an image, so a failed load must be seen to empty it, not merely to
        // leave it alone.
        ASSERT_TRUE(dib.Create(1, 1, 8));
        int32_t status = 0;
        EXPECT_EQ(YwLoadImageFile(dib, YTestStr(dir_ / c.name), c.type, status), c.loaded);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(dib.BitCount(), c.bits);
        EXPECT_EQ(dib.IsEmpty(), !c.loaded);
    }
    YImageLoadRec rec;
    YDIB dib;
    EXPECT_FALSE(rec.Load(dib, YTestStr(dir_ / L"plane.dat"), kYwImageJP2));
    EXPECT_EQ(rec.status, kYwImageDecoderFailed);
    // The same record serves a second load, which must replace the failed status and, given type
    // 0, store the type it found.
    EXPECT_TRUE(rec.Load(dib, YTestStr(dir_ / L"PHOTO.JPG"), 0));
    EXPECT_EQ(rec.type, kYwImageJPEG);
    EXPECT_EQ(rec.status, kYwImageLoaded);
}

// One small file of each type the codec libraries or the library's own readers decode, under
// names that need UTF-16 (the codecs are handed bytes, never the name).
TEST_F(YImageFileTest, EveryTypeLoadsByItsExtensionUnderAUnicodeName)
{
    YTestGif gif;
    gif.colours = {GifColorType{1, 2, 3}, GifColorType{4, 5, 6}};
    YTestGifFrame frame;
    frame.pixels = std::string(1, '\x01');
    gif.frames = {frame};
    YTestTiff tiff;
    tiff.pixels = "\x06\x05\x04";
    YTestJp2 jp2;
    jp2.components = {{6}, {5}, {4}};
    YTestIconImage icon;
    icon.bits = 24;
    icon.pixels = std::string("\x04\x05\x06\0", 4);
    YTestTga tga;
    tga.pixels = "\x04\x05\x06";
    YTestPcx pcx;
    pcx.planes = 3;
    // Three planes of one pixel, each padded to two bytes: 6 for red, 5 for green, 4 for blue.
    pcx.lines = std::string("\x06\0\x05\0\x04\0", 6);
    const struct {
        const wchar_t* name;
        std::string bytes;
        COLORREF pixel;
    } cases[] = {
        {L"\u65e5\u672c.gif", gif.Bytes(), RGB(4, 5, 6)},   {L"\u00e9t\u00e9.TIF", tiff.Bytes(), RGB(6, 5, 4)},
        {L"\u0416.tiff", tiff.Bytes(), RGB(6, 5, 4)},       {L"\u65e5.jp2", jp2.Bytes(), RGB(6, 5, 4)},
        {L"\u65e5.ico", YTestIco({icon}), RGB(6, 5, 4)}, {L"\u65e5.Tga", tga.Bytes(), RGB(6, 5, 4)},
        {L"\u65e5.pcx", pcx.Bytes(), RGB(6, 5, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        ASSERT_TRUE(YTestWriteFile(dir_ / c.name, c.bytes));
        YDIB dib;
        int32_t status = 0;
        ASSERT_TRUE(YwLoadImageFile(dib, YTestStr(dir_ / c.name), 0, status));
        EXPECT_EQ(status, kYwImageLoaded);
        EXPECT_EQ(dib.GetPixel(0, 0), c.pixel);
        // A missing file of the type is one that cannot be opened.
        EXPECT_FALSE(YwLoadImageFile(dib, YTestStr(dir_ / (std::wstring(L"missing") + c.name)), 0, status));
        EXPECT_EQ(status, kYwImageFileNotOpened);
        // The DIB still held the picture loaded above, so a failed open must empty it too.
        EXPECT_TRUE(dib.IsEmpty());
    }
}

}  // namespace
