/*
 * Tests the map that turns the colours of a brand's first palette picture into those of its
 * second, and the joining of palette text files. The fixture writes a small pack into a folder of
 * its own and points the temp variables there, so that TempFiles, called before and after a load,
 * shows whether the load left a file behind. Translate looks for an exact colour in the first
 * picture and gives the same cell of the second; FindNearest searches the second. Loads that must
 * fail are checked for the state they leave as well as for their result.
 */
#include "viewer/ybrandpalettemap.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ytempdir_testing.h"
#include "tools/ychart_testing.h"
#include "viewer/ydatapack.h"
#include "ychartpng.h"
#include "ydatafile.h"
#include "ypackwriter.h"

namespace {

// A picture of COLORREF cells, row by row.
// Temporary files of this process's naming ("~*.tmp" in the temp folder).
int TempFiles()
{
    // GetTempPathW asks TMP first and then TEMP, so under the fixture this is the test's own
    // folder. The path ends in a backslash, and the pattern can follow directly.
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((std::wstring(temp) + L"~*.tmp").c_str(), &data);
    int n = 0;
    if (h != INVALID_HANDLE_VALUE) {
        // FindFirstFileW has already delivered one match, so it is counted before the next is
        // asked for.
        do
            ++n;
        while (FindNextFileW(h, &data));
        FindClose(h);
    }
    return n;
}

class PaletteMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests run side by side and make temporary files of their own: count only this test's.
        CreateDirectoryW((dir_ / L"tmp").c_str(), nullptr);
        // The folder must exist before the variables name it, since temporary files are then
        // created in it.
        SaveAndSet(L"TMP", savedTmp_);
        SaveAndSet(L"TEMP", savedTemp_);
        std::string pack = YPackHeaderBytes(kYDataDocName, 257);
        // DMC: 3 x 2 cells; 0x000010 stands twice, 0x000020 is the old form of 0x0000AA.
        pack += YPackEntryBytes("C11", YTestRgbPng(3, 2, {0x10, 0x20, 0x30, 0x40, 0x10, 0x60}), 0, false);
        // Packed with gzip where C11 is stored plain, so one load has to read both forms.
        pack += YPackEntryBytes("C11B", YTestRgbPng(3, 2, {0xA0, 0xAA, 0x30, 0xD0, 0xE0, 0xF0}), 0, true);
        // Danish: pictures of different sizes.
        pack += YPackEntryBytes("C21", YTestRgbPng(2, 1, {1, 2}), 0, false);
        // Same colours and same number of cells as C21; only the shape differs.
        pack += YPackEntryBytes("C21B", YTestRgbPng(1, 2, {1, 2}), 0, false);
        // Delica: one picture for both.
        pack += YPackEntryBytes("C31", YTestRgbPng(2, 1, {0x102030, 0x405060}), 0, false);
        ASSERT_TRUE(YTestWriteFile(dir_ / L"VAZ5004.DAT", pack));
        path_ = YTestStr(dir_ / L"VAZ5004.DAT");
    }

    void TearDown() override
    {
        // A variable that was not set has left its saved text empty; passing null removes it again
        // instead of leaving it set to nothing.
        SetEnvironmentVariableW(L"TMP", savedTmp_.empty() ? nullptr : savedTmp_.c_str());
        SetEnvironmentVariableW(L"TEMP", savedTemp_.empty() ? nullptr : savedTemp_.c_str());
    }

    void SaveAndSet(const wchar_t* name, std::wstring& saved)
    {
        wchar_t value[MAX_PATH + 1] = {};
        // Unset gives 0 and an empty value. When the buffer is too small the call returns the size
        // it needs, which is above MAX_PATH, and the buffer's content must not be used.
        if (GetEnvironmentVariableW(name, value, MAX_PATH + 1) <= MAX_PATH)
            saved = value;
        SetEnvironmentVariableW(name, (dir_ / L"tmp").c_str());
    }

    YTestTempDir dir_;
    YStr path_;
    std::wstring savedTmp_;
    std::wstring savedTemp_;
};

}  // namespace

TEST_F(PaletteMap, TranslatesThroughTheFirstPlaceInRowOrder)
{
    const int before = TempFiles();
    for (int32_t brand : {1, 7}) {  // any unknown code is DMC
        YBrandPaletteMap map;
        ASSERT_TRUE(map.Load(path_, brand)) << brand;
        EXPECT_EQ(TempFiles(), before);
        EXPECT_EQ(map.Width(), 3);
        EXPECT_EQ(map.Height(), 2);
        uint32_t out = 0;
        EXPECT_TRUE(map.Translate(0x10, out));
        // 0x10 stands in cells 0 and 4 of C11, and C11B holds 0xA0 and 0xE0 there.
        EXPECT_EQ(out, 0xA0u);  // not 0xE0 of its second place
        EXPECT_TRUE(map.Translate(0x20, out));
        EXPECT_EQ(out, 0xAAu);
        // On a loaded map a colour that is not found leaves the output as it was.
        out = 7;
        EXPECT_FALSE(map.Translate(0x99, out));
        EXPECT_EQ(out, 7u);
        EXPECT_TRUE(map.FindNearest(0xD0, out));
        EXPECT_EQ(out, 0xD0u);
        // 0xA6 is 4 away from 0xAA and 6 from 0xA0; 0xA5 below is 5 from both. The colours differ
        // in red alone, so the result does not hang on how the channels are weighed.
        EXPECT_TRUE(map.FindNearest(0xA6, out));
        EXPECT_EQ(out, 0xAAu);
        EXPECT_TRUE(map.FindNearest(0xA5, out));
        EXPECT_EQ(out, 0xA0u);  // equally near: the earlier cell
    }
    // C31 has no second picture in the pack and serves as both sides, so a known colour translates
    // to itself while an unknown one is still refused.
    YBrandPaletteMap delica;
    ASSERT_TRUE(delica.Load(path_, 20));
    uint32_t out = 0;
    EXPECT_TRUE(delica.Translate(0x405060, out));
    EXPECT_EQ(out, 0x405060u);
    EXPECT_FALSE(delica.Translate(0x405061, out));
}

TEST_F(PaletteMap, FailedLoadsLeaveNoMapAndNoTemporaryFile)
{
    const int before = TempFiles();
    struct Case {
        int32_t brand;
        bool missingFile;
    };
    // The fixture's pack can serve neither brand 2 nor brand 21: its Danish pictures differ in
    // size, and it has no C41 block. The last case names a file that does not exist.
    for (const Case& k : {Case{2, false}, Case{21, false}, Case{1, true}}) {
        YBrandPaletteMap map;
        EXPECT_FALSE(map.Load(k.missingFile ? YTestStr(dir_ / L"none.DAT") : path_, k.brand)) << k.brand;
        EXPECT_FALSE(map.IsLoaded());
        EXPECT_EQ(TempFiles(), before) << k.brand;
        uint32_t out = 0;
        EXPECT_FALSE(map.Translate(0x123, out));
        // Without a map both calls return false but hand back the colour asked for, unlike a miss
        // on a loaded map, which leaves the output alone.
        EXPECT_EQ(out, 0x123u);
        out = 0;
        EXPECT_FALSE(map.FindNearest(0x456, out));
        EXPECT_EQ(out, 0x456u);
    }
}

TEST(PaletteTexts, CommentLinesAreDropped)
{
    YTestTempDir dir;
    ASSERT_TRUE(YTestWriteFile(dir / L"C12.txt", "# cells\r\nBLANC\r\n#skip\r\n310\r\n\r\nECRU\r\n"));
    YStr text;
    ASSERT_TRUE(YwJoinPaletteTexts(YTestStr(dir / L"C12.txt"), text));
    YStr want;
    // The empty line is kept, so the texts after it hold their places; each line is followed by
    // character 10.
    for (const char* line : {"BLANC", "310", "", "ECRU"}) {
        want.PutCStr(line, true);
        want.AppendChar(10, 32);
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Buffer()), static_cast<size_t>(text.Length())),
              std::string(reinterpret_cast<const char*>(want.Buffer()), static_cast<size_t>(want.Length())));
    EXPECT_FALSE(YwJoinPaletteTexts(YTestStr(dir / L"none.txt"), text));
}

// A palette picture above a palette's size, as a block or as a picture, leaves the map
// unloaded (it translates nothing) and no temporary file behind.
TEST_F(PaletteMap, PicturesAboveAPalettesSizeAreRefused)
{
    YPngImage wide;
    wide.width = 300;
    wide.height = 300;
    wide.colourType = kYPngRgb;
    // 90,000 cells of one colour. The same picture is used for both blocks, so unlike sizes cannot
    // be the reason for the refusal.
    wide.pixels.assign(300 * 300 * 3, 0x40);
    const std::string widePng = YPngEncode(wide, 6);
    // One byte above the limit. Equal bytes pack very small, so in the gzip case the block passes
    // the limit only once it is unpacked.
    const std::string bigBlock(static_cast<size_t>(kYwMaxPaletteBlockBytes) + 1, '\0');
    const struct {
        const char* what;
        // These become C11 and C11B; the oversized block is tried once in each place.
        std::string colours, codes;
        bool gzip;
    } cases[] = {
        {"more cells than a palette", widePng, widePng, true},
        {"block too large", bigBlock, YTestRgbPng(1, 1, {1}), true},
        {"block too large, stored", YTestRgbPng(1, 1, {1}), bigBlock, false},
    };
    const int before = TempFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pack = YPackHeaderBytes(kYDataDocName, 257);
        pack += YPackEntryBytes("C11", c.colours, 0, c.gzip) + YPackEntryBytes("C11B", c.codes, 0, c.gzip);
        ASSERT_TRUE(YTestWriteFile(dir_ / L"big.DAT", pack));
        YBrandPaletteMap map;
        EXPECT_FALSE(map.Load(YTestStr(dir_ / L"big.DAT"), 1));
        EXPECT_FALSE(map.IsLoaded());
        EXPECT_EQ(TempFiles(), before);
    }
}
