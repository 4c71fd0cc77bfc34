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
    bmp.pixels = std::string("\x03\x02\x01\0", 4);
    YTestPng png;
    png.rows = {std::string("\x0A\x0B\x0C", 3)};
    std::string grey(64, '\x80');
    ASSERT_TRUE(YTestWriteFile(dir_ / L"A.BMP", bmp.Bytes()));
    ASSERT_TRUE(YTestWriteFile(dir_ / L"PHOTO.JPG", YTestJpeg(8, 8, 1, grey)));
    ASSERT_TRUE(YTestWriteFile(dir_ / L"plane.dat", png.Bytes()));
    ASSERT_TRUE(YTestWriteFile(dir_ / L"photo.jpe", YTestJpeg(8, 8, 1, grey)));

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
        {L"plane.dat", kYwImageGIF, false, kYwImageNotLoaded, 0},
        {L"plane.dat", 42, false, kYwImageNotLoaded, 0},
        {L"missing.png", 0, false, kYwImageFileNotOpened, 0},
        {L"missing.bmp", 0, false, kYwImageFileNotOpened, 0},
        {L"missing.jpg", 0, false, kYwImageNotLoaded, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        YDIB dib;
        ASSERT_TRUE(dib.Create(1, 1, 8));
        int32_t status = 0;
        EXPECT_EQ(YwLoadImageFile(dib, YTestStr(dir_ / c.name), c.type, status), c.loaded);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(dib.BitCount(), c.bits);
        EXPECT_EQ(dib.IsEmpty(), !c.loaded);
    }
    YImageLoadRec rec;
    YDIB dib;
    EXPECT_TRUE(rec.Load(dib, YTestStr(dir_ / L"PHOTO.JPG"), 0));
    EXPECT_EQ(rec.type, kYwImageJPEG);
    EXPECT_EQ(rec.status, kYwImageLoaded);
}

}  // namespace
