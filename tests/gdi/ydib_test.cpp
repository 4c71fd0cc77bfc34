/*
 * Checks YDIB images in memory and on a canvas: a test creates an image, writes pixels by value,
 * colour or raw byte, then compares stored bytes, colours read back or drawn pixels. Pixel values
 * are table indexes at 1, 4 and 8 bits and COLORREFs at 24 and 32 bits, while GetPixel gives a
 * colour at either kind. Image row 0 is the top one but lies last in memory, so checks of raw
 * bytes have to count strides from the end. The tests that hand a mapping from one image to
 * another compare handles of the whole process before and after, so they first make and drop an
 * image to let the system open what it keeps.
 */
#include "gdi/ydib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/yprocess_testing.h"
#include "gdi/ydc.h"
#include "gdi/ygdi_testing.h"

namespace {

class YDIBTest : public YLiveObjectsTest {};

// RGBQUAD stores blue first while COLORREF has red in its low byte, so the parts are taken by
// field name and not copied as one number. The index is not checked: it has to be below
// PaletteCount().
COLORREF PaletteColour(const YDIB& dib, int32_t i)
{
    const RGBQUAD& q = dib.Palette()[i];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

TEST_F(YDIBTest, CreateGivesTheHeaderStrideAndTableOfEachDepth)
{
    struct Case {
        int32_t bits, width, height;
        int32_t wantBits, wantStride, wantPalette;
    };
    // A stride is the row's bits rounded up to whole 4-byte units: 33 pixels of 1 bit need 5 bytes
    // and get 8, 3 pixels of 24 bits need 9 and get 12. The depths 7 and 0 are made as 24 bits. A
    // 16-bit image counts as a palette image here, with 65536 entries.
    const Case cases[] = {
        {1, 3, 2, 1, 4, 2},       {1, 33, 1, 1, 8, 2},    {4, 3, 2, 4, 4, 16},  {4, 9, 1, 4, 8, 16},
        {8, 5, 1, 8, 8, 256},     {16, 3, 2, 16, 8, 65536}, {24, 3, 2, 24, 12, 0}, {24, 4, 1, 24, 12, 0},
        {32, 3, 2, 32, 12, 0},    {7, 3, 2, 24, 12, 0},   {0, 1, 1, 24, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.width << " x " << c.height);
        for (bool section : {true, false}) {
            YDIB dib(section, true);
            ASSERT_TRUE(dib.Create(c.width, c.height, c.bits));
            EXPECT_EQ(dib.BitCount(), c.wantBits);
            EXPECT_EQ(dib.Stride(), c.wantStride);
            EXPECT_EQ(dib.PaletteCount(), c.wantPalette);
            EXPECT_EQ(dib.Section() != nullptr, section);
            EXPECT_EQ(dib.IsMonochrome(), c.wantBits == 1);
            const BITMAPINFOHEADER& h = dib.Info()->bmiHeader;
            EXPECT_EQ(h.biSize, 40u);
            EXPECT_EQ(h.biWidth, c.width);
            EXPECT_EQ(h.biHeight, c.height);
            EXPECT_EQ(h.biBitCount, c.wantBits);
            EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
            EXPECT_EQ(h.biSizeImage, DWORD(c.wantStride * c.height));
            EXPECT_EQ(h.biClrUsed, DWORD(c.wantPalette));
            // Positive biHeight means bottom-up rows, so the last image row starts the pixel
            // memory.
            EXPECT_EQ(dib.Row(c.height - 1), dib.Pixels());
        }
    }
}

TEST_F(YDIBTest, CreateRefusesEmptyNegativeAndOversizedImages)
{
    // The last pair has neither side past kYwMaxImageSide and is refused all the same, so checking
    // each side by itself is not enough.
    const int32_t sizes[][2] = {{0, 0}, {0, 5}, {5, 0}, {-3, 4}, {4, -3}, {kYwMaxImageSide + 1, 1},
                                {1, kYwMaxImageSide + 1}, {kYwMaxImageSide, kYwMaxImageSide}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
        YDIB dib;
        // A good image comes first, so the checks below show that a refused Create drops the old
        // image instead of leaving it in place.
        ASSERT_TRUE(dib.Create(2, 2, 8));
        EXPECT_FALSE(dib.Create(s[0], s[1], 32));
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.Pixels(), nullptr);
        EXPECT_EQ(dib.Section(), nullptr);
        EXPECT_EQ(dib.Width(), 0);
    }
}

TEST_F(YDIBTest, StandardTablesOfThePaletteDepths)
{
    YDIB mono, vga, grey;
    ASSERT_TRUE(mono.Create(1, 1, 1));
    ASSERT_TRUE(vga.Create(1, 1, 4));
    ASSERT_TRUE(grey.Create(1, 1, 8));
    EXPECT_EQ(PaletteColour(mono, 0), RGB(0, 0, 0));
    EXPECT_EQ(PaletteColour(mono, 1), RGB(255, 255, 255));
    EXPECT_EQ(PaletteColour(vga, 1), RGB(128, 0, 0));
    EXPECT_EQ(PaletteColour(vga, 8), RGB(192, 192, 192));
    EXPECT_EQ(PaletteColour(vga, 15), RGB(255, 255, 255));
    // This display has no palette: the VGA colours, then the grey ramp.
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(PaletteColour(grey, i), PaletteColour(vga, i)) << i;
    // Entries 16 to 255 are 240 places for 256 levels, so the ramp leaves levels out: index 31 is
    // level 15 and index 32 is level 17. Index 255 is 239 steps from the start but holds 254, so
    // 15 levels have been skipped by then, and the ramp ends just short of white.
    EXPECT_EQ(PaletteColour(grey, 16), RGB(0, 0, 0));
    EXPECT_EQ(PaletteColour(grey, 31), RGB(15, 15, 15));
    EXPECT_EQ(PaletteColour(grey, 32), RGB(17, 17, 17));
    EXPECT_EQ(PaletteColour(grey, 255), RGB(254, 254, 254));
}

TEST_F(YDIBTest, OnAPaletteDisplayThe256TableTakesTheReservedColours)
{
    // With 20 reserved colours, the display's own entries fill the first ten places, 0 to 9, and
    // the last ten, 246 to 255. That leaves 10 to 245 for the ramp.
    YTestPaletteDisplay display(256, 20);
    YDIB dib;
    ASSERT_TRUE(dib.Create(1, 1, 8));
    const auto entry = [](int32_t i) {
        const PALETTEENTRY e = YTestPaletteDisplay::Entry(i);
        return RGB(e.peRed, e.peGreen, e.peBlue);
    };
    EXPECT_EQ(PaletteColour(dib, 0), entry(0));
    EXPECT_EQ(PaletteColour(dib, 9), entry(9));
    EXPECT_EQ(PaletteColour(dib, 246), entry(246));
    EXPECT_EQ(PaletteColour(dib, 255), entry(255));
    // The ramp between steps by 1 and skips a level every 13 (after level 6 comes 8).
    EXPECT_EQ(PaletteColour(dib, 10), RGB(0, 0, 0));
    EXPECT_EQ(PaletteColour(dib, 16), RGB(6, 6, 6));
    EXPECT_EQ(PaletteColour(dib, 17), RGB(8, 8, 8));

    YTestPaletteDisplay silent(256, 20, false);
    // The table is filled by Create, so the image has to be created again before it can show the
    // second display's effect.
    ASSERT_TRUE(dib.Create(1, 1, 8));
    EXPECT_EQ(PaletteColour(dib, 1), RGB(128, 0, 0)) << "the fallback table";
}

TEST_F(YDIBTest, PixelValuesOfEachDepthLandInTheirBits)
{
    // Writes two neighbours and reads back the raw bytes of the top image row.
    struct Case {
        int32_t bits;
        uint32_t a, b;
        uint32_t wantA, wantB;
        uint8_t rowBytes[8];
    };
    // Values too large for the depth keep their low bits: 7 becomes 1, 0x1A becomes 0xA and 0x1FE
    // becomes 0xFE. The left pixel takes the high bits of a shared byte, so two set 1-bit pixels
    // give 0xC0 and the nibbles A and 5 give 0xA5. At 24 and 32 bits blue is stored first, so
    // RGB(1, 2, 3) lies in memory as 3, 2, 1.
    const Case cases[] = {
        {1, 1, 7, 1, 1, {0xC0}},
        {4, 0x1A, 0x05, 0xA, 0x5, {0xA5}},
        {8, 0x1FE, 0x07, 0xFE, 0x07, {0xFE, 0x07}},
        {24, RGB(1, 2, 3), RGB(0, 0, 255), RGB(1, 2, 3), RGB(0, 0, 255), {3, 2, 1, 255, 0, 0}},
        {32, RGB(1, 2, 3), 0x00FF0000, RGB(1, 2, 3), 0x00FF0000, {3, 2, 1, 0, 255, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
        YDIB dib;
        ASSERT_TRUE(dib.Create(2, 3, c.bits));
        dib.SetPixelValue(0, 0, c.a);
        dib.SetPixelValue(1, 0, c.b);
        EXPECT_EQ(dib.GetPixelValue(0, 0), c.wantA);
        EXPECT_EQ(dib.GetPixelValue(1, 0), c.wantB);
        // Two pixels' bits rounded up to whole bytes: 1 byte at 1 and 4 bits, 2 at 8, 6 at 24 and
        // 8 at 32. The rest of rowBytes is not compared.
        const int32_t n = (2 * c.bits + 7) / 8;
        EXPECT_EQ(std::memcmp(dib.Pixels() + 2 * dib.Stride(), c.rowBytes, n), 0) << "top row is the last in memory";
        // Rows 2 and 1 lie before the top row in memory. A new image starts as zero bytes, so a
        // write into the wrong row shows here.
        for (int32_t i = 0; i < 2 * dib.Stride(); ++i)
            ASSERT_EQ(dib.Pixels()[i], 0) << "other rows untouched";
    }
    YDIB mono;
    ASSERT_TRUE(mono.Create(9, 1, 1));
    // Fill sets whole bytes at this depth, the unused bits after pixel 8 included. Clearing that
    // one pixel therefore leaves 0x7F and not 0.
    mono.Fill(1);
    mono.SetPixelValue(8, 0, 0);
    EXPECT_EQ(mono.Pixels()[1], 0x7F) << "bit 7 of the second byte";
}

TEST_F(YDIBTest, PointsOutsideAreIgnoredBySetAndClampedByGet)
{
    YDIB dib;
    ASSERT_TRUE(dib.Create(4, 3, 8));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            dib.SetPixelValue(x, y, uint32_t(10 * y + x));
    // The last pair holds the extreme values of int32_t, so the range check has to come before any
    // offset is worked out from the point, or the arithmetic could overflow.
    const int32_t outside[][2] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {INT32_MIN, INT32_MAX}};
    for (const auto& p : outside)
        dib.SetPixelValue(p[0], p[1], 99);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(dib.GetPixelValue(x, y), uint32_t(10 * y + x));
    // Each coordinate is clamped by itself: (-5, 1000) reads (0, 2), which holds 10 * 2 + 0 = 20,
    // and (1000, -5) reads (3, 0), which holds 3.
    EXPECT_EQ(dib.GetPixelValue(-5, 1000), 20u);
    EXPECT_EQ(dib.GetPixelValue(1000, -5), 3u);

    // An empty image has no nearest pixel to clamp to, so reads give 0 and writes do nothing.
    YDIB empty;
    empty.SetPixelValue(0, 0, 1);
    EXPECT_EQ(empty.GetPixelValue(0, 0), 0u);
    EXPECT_EQ(empty.GetPixel(0, 0), 0u);
}

TEST_F(YDIBTest, GetPixelGivesTheTableColourOfAnIndex)
{
    YDIB vga;
    ASSERT_TRUE(vga.Create(2, 1, 4));
    // GetPixelValue would give back the index 9, while GetPixel looks it up in the table and gives
    // red. At 24 bits there is no table and the stored colour is the answer.
    vga.SetPixelValue(0, 0, 9);
    EXPECT_EQ(vga.GetPixel(0, 0), RGB(255, 0, 0));
    YDIB deep;
    ASSERT_TRUE(deep.Create(1, 1, 24));
    deep.SetPixel(0, 0, RGB(10, 20, 30));
    EXPECT_EQ(deep.GetPixel(0, 0), RGB(10, 20, 30));
}

TEST_F(YDIBTest, FillCoversEveryPixelAndLeavesRowPadding)
{
    struct Case {
        int32_t bits;
        uint32_t value;
        uint32_t want;
    };
    // The first two values are wider than their depth and are cut as SetPixelValue cuts them: 5
    // becomes 1 and 0x3C becomes 0xC.
    const Case cases[] = {{1, 5, 1}, {4, 0x3C, 0xC}, {8, 0x81, 0x81}, {24, RGB(1, 2, 3), RGB(1, 2, 3)},
                          {32, RGB(4, 5, 6), RGB(4, 5, 6)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
        YDIB dib;
        ASSERT_TRUE(dib.Create(3, 2, c.bits));
        dib.Fill(c.value);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(dib.GetPixelValue(x, y), c.want);
    }
    YDIB rgb;
    ASSERT_TRUE(rgb.Create(3, 2, 24));
    rgb.Fill(RGB(9, 9, 9));
    // Three 24-bit pixels end at byte 8 and the stride is 12, so byte 9 is the first that belongs
    // to no pixel.
    EXPECT_EQ(rgb.Pixels()[9], 0) << "padding after 9 bytes";
    // A 16-bit image can be created, but neither Fill nor SetPixelValue changes its bytes, so the
    // pixels stay 0.
    YDIB sixteen;
    ASSERT_TRUE(sixteen.Create(3, 2, 16));
    sixteen.Fill(0xFFFF);
    sixteen.SetPixelValue(0, 0, 0xFFFF);
    for (int32_t i = 0; i < sixteen.Stride() * 2; ++i)
        EXPECT_EQ(sixteen.Pixels()[i], 0);
}

TEST_F(YDIBTest, AssignCopiesTheImageWithItsOwnStorage)
{
    for (bool section : {true, false}) {
        SCOPED_TRACE(section ? "section" : "plain memory");
        YDIB src(section, true);
        ASSERT_TRUE(src.Create(5, 4, 8));
        // Blue is the first field of RGBQUAD, so this entry is the colour RGB(3, 2, 1) expected of
        // the copy below. Changing it from the standard table shows that Assign copies the table
        // as well as the pixels.
        src.Palette()[7] = RGBQUAD{1, 2, 3, 0};
        src.SetPixelValue(4, 3, 7);
        YDIB copy;
        ASSERT_TRUE(copy.Assign(src));
        // The copy was made without naming a kind of storage and takes the source's kind.
        EXPECT_EQ(copy.Section() != nullptr, section);
        EXPECT_NE(copy.Pixels(), src.Pixels());
        EXPECT_EQ(copy.GetPixel(4, 3), RGB(3, 2, 1));
        // A change to the source after the copy must not show in the copy, which would happen if
        // the two shared memory.
        src.SetPixelValue(4, 3, 0);
        EXPECT_EQ(copy.GetPixelValue(4, 3), 7u);
        // Assigning an image to itself has to leave it whole. Releasing the target's storage
        // before reading the source would lose the pixels here.
        EXPECT_TRUE(copy.Assign(copy));
        EXPECT_EQ(copy.GetPixelValue(4, 3), 7u);
    }
    YDIB empty, target;
    ASSERT_TRUE(target.Create(1, 1, 8));
    // An empty source makes Assign fail, and the target is emptied too, so a caller cannot count
    // on its old image after a false result.
    EXPECT_FALSE(target.Assign(empty));
    EXPECT_TRUE(target.IsEmpty());
}

// A 32-bit image made over its own mapping becomes a 24-bit image in the same memory: every
// pixel's colour kept and its spare byte dropped, the rows' padding 0, a section that draws,
// and nothing left behind (no GDI object, no mapping handle).
TEST_F(YDIBTest, MoveTo24PacksASharedImageWhereItLies)
{
    // A handle left open would take the place the next new handle gets.
    const auto nextHandle = [] {
        // The handle is closed before its value is returned. The value serves only for comparison
        // and must not be used as a handle.
        HANDLE h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        CloseHandle(h);
        return h;
    };
    {
        // Once first: the system opens what it keeps for later on the first section and the
        // first memory DC made.
        DeleteDC(CreateCompatibleDC(nullptr));
        YDIB wide, image;
        wide.SetFlags(YDIB::kSection | YDIB::kOwnMapping);
        ASSERT_TRUE(wide.Create(2, 2, 32));
        ASSERT_TRUE(wide.MoveTo24(image));
    }
    // Taken after the block above, when both its images are gone and their handles closed, so the
    // number is a true starting point.
    const HANDLE handleBefore = nextHandle();
    const auto colour = [](int32_t x, int32_t y) {
        // RGB keeps the low byte of each part, so x * 7 + y wraps in the wide image: x = 40, y = 0
        // gives 280 - 256 = 24. Writing and checking use this same function, so the wrapping does
        // no harm.
        return static_cast<COLORREF>(RGB(x * 7 + y, y * 13 + 1, (x ^ y) & 0xFF));
    };
    for (const int32_t width : {1, 4, 5, 333}) {  // 24-bit rows padded by 1, 0, 1 and 1 bytes
        SCOPED_TRACE(width);
        const int32_t height = 7;
        YDIB wide;
        wide.SetFlags(YDIB::kSection | YDIB::kOwnMapping);
        ASSERT_TRUE(wide.Create(width, height, 32));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                wide.SetPixelValue(x, y, colour(x, y));
                // The spare byte gets a value that can be recognised. At width 1 a row takes 4
                // bytes at both depths, so this very byte becomes the padding of the 24-bit row
                // and has to be cleared, not just left behind.
                wide.Row(y)[4 * x + 3] = 0xAB;
            }
        YDIB image;
        ASSERT_TRUE(image.Create(2, 2, 8));  // whatever the target held goes
        ASSERT_TRUE(wide.MoveTo24(image));
        EXPECT_TRUE(wide.IsEmpty());
        ASSERT_EQ(image.BitCount(), 24);
        ASSERT_EQ(image.Width(), width);
        ASSERT_EQ(image.Height(), height);
        ASSERT_NE(image.Section(), nullptr);
        // GDI reads the pixels through the section, apart from YDIB's own accessors, so the
        // section has to describe the packed 24-bit rows as well as the image does.
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, image.Section());
        // Mismatches are counted and checked once after the loops, so a failure gives one message
        // and not one for each pixel.
        int32_t wrong = 0, drawnWrong = 0, padding = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                wrong += image.GetPixel(x, y) != colour(x, y);
                drawnWrong += GetPixel(mem, x, y) != colour(x, y);
            }
            for (int32_t b = 3 * width; b < image.Stride(); ++b)
                padding += image.Row(y)[b] != 0;
        }
        // The section has to be out of the DC before the DC is deleted and before the image goes,
        // because GDI does not delete a bitmap that is still selected.
        SelectObject(mem, old);
        DeleteDC(mem);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(drawnWrong, 0);
        EXPECT_EQ(padding, 0);
    }
    EXPECT_EQ(nextHandle(), handleBefore);

    // Anything but a 32-bit image of its own mapping is refused, both images as they were.
    YDIB target;
    ASSERT_TRUE(target.Create(1, 1, 8));
    YDIB plain;
    ASSERT_TRUE(plain.Create(3, 3, 32));
    YDIB shared24;
    shared24.SetFlags(YDIB::kSection | YDIB::kOwnMapping);
    ASSERT_TRUE(shared24.Create(3, 3, 24));
    // The first has no mapping of its own, the second has one but is already 24-bit, and the third
    // is an 8-bit image moved onto itself.
    for (YDIB* refused : {&plain, &shared24, &target}) {
        EXPECT_FALSE(refused->MoveTo24(target));
        EXPECT_FALSE(refused->IsEmpty());
        EXPECT_EQ(target.BitCount(), 8);
    }
}

// A section made again over a new mapping lets the old mapping go: the kernel's handle count
// is where it began however often the image is made, and the last section is the one that
// draws and moves on.
TEST_F(YDIBTest, ASectionMadeAgainClosesTheMappingBefore)
{
    const auto make = [](YDIB& dib) {
        // The flags go in before Create, which chooses the image's storage by them.
        dib.SetFlags(YDIB::kSection | YDIB::kOwnMapping);
        return dib.Create(3, 2, 32);
    };
    {
        // Once first: the system opens what it keeps for later on the first section made.
        YDIB warm;
        ASSERT_TRUE(make(warm));
        ASSERT_TRUE(warm.CreateSection(nullptr));
    }
    // Counted once the warm-up images are gone, so the later counts differ only by what the test
    // itself holds.
    const int before = YTestHandleCount();
    {
        YDIB dib;
        ASSERT_TRUE(make(dib));
        // With 20 repeats, one mapping left open by each call would give before + 21 in the check
        // below, where a single live mapping gives before + 1.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(dib.CreateSection(nullptr)) << i;
        EXPECT_EQ(YTestHandleCount(), before + 1) << "the last mapping only";
        dib.SetPixelValue(2, 1, RGB(1, 2, 3));
        YDIB image;
        ASSERT_TRUE(dib.MoveTo24(image));
        EXPECT_EQ(image.GetPixel(2, 1), RGB(1, 2, 3));
        // An image of plain memory made again holds no mapping at all.
        image.SetFlags(YDIB::kSection);
        ASSERT_TRUE(image.CreateSection(nullptr));
        EXPECT_EQ(YTestHandleCount(), before);
    }
    EXPECT_EQ(YTestHandleCount(), before);
}

// The 24-bit image a move gives is the same picture: grey stays grey, colour stays colour,
// whatever the target was before.
TEST_F(YDIBTest, MoveTo24KeepsTheMonochromeFlag)
{
    for (const bool grey : {true, false}) {
        SCOPED_TRACE(grey ? "grey" : "colour");
        YDIB wide;
        wide.SetFlags(YDIB::kSection | YDIB::kOwnMapping);
        ASSERT_TRUE(wide.Create(2, 2, 32));
        wide.SetMonochrome(grey);
        YDIB target;
        // The target starts with the opposite flag: an 8-bit image is not monochrome when the
        // result has to be, and a 1-bit one is when it must not be. A flag left over from the
        // target would fail either way.
        ASSERT_TRUE(target.Create(1, 1, grey ? 8 : 1));  // a 1-bit target is monochrome
        ASSERT_TRUE(wide.MoveTo24(target));
        EXPECT_EQ(target.BitCount(), 24);
        EXPECT_EQ(target.IsMonochrome(), grey);
        // The source is emptied by the move and loses its flag with its pixels.
        EXPECT_FALSE(wide.IsMonochrome());
    }
}

TEST_F(YDIBTest, CopiesConvertBetweenDepths)
{
    YDIB vga;
    ASSERT_TRUE(vga.Create(4, 4, 4));
    vga.SetPixelValue(1, 1, 9);   // red
    vga.SetPixelValue(2, 1, 12);  // blue
    YDIB rgb;
    ASSERT_TRUE(rgb.Create(3, 3, 24));
    rgb.Fill(RGB(7, 7, 7));
    // Three source columns are asked for, but from x = 1 only two fit in the 3-pixel target, so
    // the third is cut off. The source indexes go through the source's table: 9 arrives as red and
    // 12 as blue.
    rgb.CopyRectFrom(1, 0, vga, 1, 1, 3, 1);
    EXPECT_EQ(rgb.GetPixelValue(0, 0), RGB(7, 7, 7));
    EXPECT_EQ(rgb.GetPixelValue(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(rgb.GetPixelValue(2, 0), RGB(0, 0, 255));

    YDIB cut;
    // YRect includes its right and bottom edges, so (1, 1, 2, 2) is two pixels each way.
    ASSERT_TRUE(cut.AssignRect(vga, YRect(1, 1, 2, 2)));
    EXPECT_EQ(cut.Width(), 2);
    EXPECT_EQ(cut.Height(), 2);
    EXPECT_EQ(cut.BitCount(), 4);
    EXPECT_EQ(cut.GetPixelValue(0, 0), 9u);
    EXPECT_EQ(cut.GetPixelValue(1, 0), 12u);
    // Source and target are one image, so the wanted pixel has to be read before the storage is
    // replaced. The rectangle is the single pixel (1, 0), whose index 12 moves to (0, 0).
    EXPECT_TRUE(cut.AssignRect(cut, YRect(1, 0, 1, 0)));
    EXPECT_EQ(cut.Width(), 1);
    EXPECT_EQ(cut.GetPixelValue(0, 0), 12u);
}

TEST_F(YDIBTest, DrawDIBCopiesTheSourceRectangleWithOrWithoutASection)
{
    for (bool section : {true, false}) {
        SCOPED_TRACE(section ? "section" : "plain memory");
        YDIB dib(section, true);
        ASSERT_TRUE(dib.Create(4, 3, 24));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                dib.SetPixel(x, y, RGB(10 * x, 20 * y, 200));
        YTestCanvas canvas(10, 10);
        {
            YBorrowedDC dc(canvas.Hdc());
            // The source rectangle covers columns 1 to 2 and rows 1 to 2. Its corner (1, 1) lands
            // on (2, 1) and its far pixel (2, 2) on (3, 2), and the other 96 canvas pixels stay
            // white.
            EXPECT_TRUE(dc.DrawDIB(2, 1, dib, YRect(1, 1, 2, 2)));
        }
        EXPECT_EQ(canvas.Pixel(2, 1), RGB(10, 20, 200));
        EXPECT_EQ(canvas.Pixel(3, 2), RGB(20, 40, 200));
        EXPECT_EQ(canvas.Count(RGB(255, 255, 255)), 100 - 4);
        EXPECT_EQ(dib.GetDC(), nullptr) << "the DIB is let go by the drawing DC";

        // The DC's origin moves the image as it moves every drawing.
        canvas.Fill(RGB(255, 255, 255));
        YBorrowedDC moved(canvas.Hdc());
        // The origin is subtracted from a drawing position: (3, 3) lands on (3 - 1, 3 + 2) = (2,
        // 5). The all-zero rectangle below is one pixel, not an empty area.
        moved.SetOrigin(1, -2);
        EXPECT_TRUE(moved.DrawDIB(3, 3, dib, YRect(0, 0, 0, 0)));
        EXPECT_EQ(canvas.Pixel(2, 5), RGB(0, 0, 200));
        EXPECT_EQ(canvas.Count(RGB(255, 255, 255)), 99);
    }
}

TEST_F(YDIBTest, DrawnPaletteImagesShowTheirOwnTable)
{
    YDIB dib;
    ASSERT_TRUE(dib.Create(2, 1, 8));
    // The entries are changed after Create, so drawing has to use the table as it stands at that
    // moment and not the standard one. Blue comes first, so this is RGB(0x10, 0x20, 0x30).
    dib.Palette()[1] = RGBQUAD{0x30, 0x20, 0x10, 0};
    dib.Palette()[200] = RGBQUAD{0x60, 0x50, 0x40, 0};
    dib.SetPixelValue(0, 0, 1);
    dib.SetPixelValue(1, 0, 200);
    YTestCanvas canvas(4, 4);
    YBorrowedDC dc(canvas.Hdc());
    EXPECT_TRUE(dc.DrawWholeDIB(1, 1, dib));
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(canvas.Pixel(2, 1), RGB(0x40, 0x50, 0x60));
}

TEST_F(YDIBTest, StretchDrawScalesAndAnEmptyImageDrawsNothing)
{
    for (bool section : {true, false}) {
        SCOPED_TRACE(section ? "section" : "plain memory");
        YDIB dib(section, true);
        ASSERT_TRUE(dib.Create(2, 1, 32));
        dib.SetPixel(0, 0, RGB(255, 0, 0));
        dib.SetPixel(1, 0, RGB(0, 0, 255));
        YTestCanvas canvas(8, 8);
        YBorrowedDC dc(canvas.Hdc());
        // The target rectangle is 4 by 2 pixels with its edges included and the source 2 by 1.
        // Each source pixel becomes a 2 by 2 block, which gives 4 pixels of each colour with blue
        // starting at x = 2.
        EXPECT_TRUE(dc.StretchDrawDIB(YRect(0, 0, 3, 1), dib, YRect(0, 0, 1, 0)));
        EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), 4);
        EXPECT_EQ(canvas.Count(RGB(0, 0, 255)), 4);
        EXPECT_EQ(canvas.Bounds(RGB(0, 0, 255)).left, 2);
    }
    YDIB empty;
    YTestCanvas canvas(4, 4);
    YBorrowedDC dc(canvas.Hdc());
    EXPECT_FALSE(dc.DrawWholeDIB(0, 0, empty));
    EXPECT_FALSE(dc.StretchDrawDIB(YRect(0, 0, 3, 3), empty, YRect(0, 0, 0, 0)));
    EXPECT_EQ(canvas.Count(RGB(255, 255, 255)), 16);
}

}  // namespace

// A picture drawn in bands looks as the whole picture stretched at once does: shrunk (more
// pixels than the area, averaged down band by band), the same size, and grown (a band of its
// rows each call); pictures of several bands and of one; blocks of colour land where the
// whole stretch puts them, within a pixel at their edges.
TEST_F(YDIBTest, StretchDrawInBandsMatchesTheWholeStretch)
{
    const struct {
        int32_t iw, ih, bits;
        int32_t dw, dh;
    } cases[] = {
        {1800, 1400, 32, 450, 350},  // three bands, shrunk by four
        {1800, 1400, 24, 600, 350},  // shrunk unevenly
        {120, 90, 24, 120, 90},      // one band, as it is
        {1200, 1100, 24, 1300, 1200},  // two bands, grown
        {60, 40, 32, 300, 200},      // one band, grown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.iw) + "x" + std::to_string(c.ih) + " to " + std::to_string(c.dw));
        YDIB picture;
        ASSERT_TRUE(picture.Create(c.iw, c.ih, c.bits));
        // Blocks of a tenth of the picture each way.
        for (int32_t y = 0; y < c.ih; y++)
            for (int32_t x = 0; x < c.iw; x++) {
                // Column and row of the block, each 0 to 9, make one number. The next column adds
                // 7 and the next row adds 3, so neighbouring blocks get different colours. Column
                // 1, row 0 gives k = 7 and RGB(3, 125, 115).
                const int32_t k = (x * 10 / c.iw) * 7 + (y * 10 / c.ih) * 3;
                picture.SetPixel(x, y, RGB((k * 37) & 255, (k * 91) & 255, (k * 53) & 255));
            }
        // Each canvas leaves a margin of 2 pixels around the picture, where a band drawn too far
        // would show.
        YTestCanvas whole(c.dw + 4, c.dh + 4), bands(c.dw + 4, c.dh + 4);
        {
            YBorrowedDC dc(whole.Hdc());
            // HALFTONE averages source pixels when shrinking. Both canvases need the same mode, or
            // the two results would differ for reasons that have nothing to do with bands.
            SetStretchBltMode(whole.Hdc(), HALFTONE);
            ASSERT_TRUE(dc.StretchDrawDIB(YRect(2, 2, c.dw + 1, c.dh + 1), picture, YRect(0, 0, c.iw - 1, c.ih - 1)));
        }
        {
            YBorrowedDC dc(bands.Hdc());
            SetStretchBltMode(bands.Hdc(), HALFTONE);
            ASSERT_TRUE(dc.StretchDrawDIBInBands(YRect(2, 2, c.dw + 1, c.dh + 1), picture));
        }
        // Inside every block (a pixel clear of its edges) the colours agree.
        int32_t compared = 0, differ = 0;
        for (int32_t y = 0; y < c.dh + 4; y++)
            for (int32_t x = 0; x < c.dw + 4; x++) {
                // Maps the canvas pixel back to the picture pixel it came from. In the margin the
                // result means nothing, and inside is false there before it is used.
                const int32_t px = (x - 2) * c.iw / c.dw, py = (y - 2) * c.ih / c.dh;
                bool inside = x >= 2 && y >= 2 && x < c.dw + 2 && y < c.dh + 2;
                // Columns depend on x alone and rows on y alone, so walking the diagonal from -2
                // to 2 checks the same limits as the whole 5 by 5 square around the pixel. A pixel
                // near a block's edge is left out, since blending there may differ.
                for (int32_t d = -2; inside && d <= 2; d++) {
                    const int32_t ax = (x - 2 + d) * c.iw / c.dw, ay = (y - 2 + d) * c.ih / c.dh;
                    inside = ax >= 0 && ay >= 0 && ax < c.iw && ay < c.ih && ax * 10 / c.iw == px * 10 / c.iw &&
                             ay * 10 / c.ih == py * 10 / c.ih;
                }
                if (!inside) {
                    // The margin stays as it was.
                    if (x < 2 || y < 2 || x >= c.dw + 2 || y >= c.dh + 2) {
                        EXPECT_EQ(bands.Pixel(x, y), RGB(255, 255, 255)) << x << "," << y;
                    }
                    continue;
                }
                compared++;
                const COLORREF a = whole.Pixel(x, y), b = bands.Pixel(x, y);
                // A difference of up to 2 in a channel is allowed, as averages worked out band by
                // band may round differently from those of the whole picture.
                differ += std::abs(GetRValue(a) - GetRValue(b)) > 2 || std::abs(GetGValue(a) - GetGValue(b)) > 2 ||
                          std::abs(GetBValue(a) - GetBValue(b)) > 2;
            }
        // Makes sure the comparison did not pass by skipping nearly everything. At 120 by 90 a
        // block is 12 by 9 with 8 by 5 pixels inside, so 4000 pixels are compared and the limit is
        // 2700.
        EXPECT_GT(compared, c.dw * c.dh / 4);
        EXPECT_EQ(differ, 0);
    }
}
