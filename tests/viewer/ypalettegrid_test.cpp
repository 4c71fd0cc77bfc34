/*
 * Exercises the loading of a palette data file into a palette grid: the C11B block is a picture
 * that gives the grid its size and colours, and the C12 block holds the cells' codes. A test gets
 * a data file, makes a grid under the fixture's owner window, sets up a message box recorder and
 * only then loads. It then compares the answer, the grid's size and texts, the boxes shown and the
 * files left in the temporary folder. The interface language is shared by the whole process, so
 * the fixture puts it back after each test.
 */
#include "base/yuilang.h"
#include "viewer/ypalettegrid.h"

#include <string>
#include <vector>

#include "base/ylog.h"
#include "canvas/yadib.h"
#include "canvas/ypalwin.h"
#include "gdi/ydib.h"
#include "viewer/ydatapack.h"
#include "viewer/ypalettegrid_testing.h"
#include "widgets/ymsgbox_testing.h"

namespace {

// A file that cannot be opened gives an empty string, just as an empty file does, so the caller
// has to notice from the contents.
std::string ReadFileText(const std::wstring& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so the count ends the loop. A read
    // error ends it too, and the bytes read so far are returned.
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

class PaletteGridTest : public YPaletteFileTest {
protected:
    void TearDown() override
    {
        // Tests here switch the language and do not switch it back themselves; without this the
        // next test would start in the wrong one.
        YwSetUILanguage(language_);
        YPaletteFileTest::TearDown();
    }
    // A grid as the background-colour dialog makes it, under the owner.
    void Make(YPalWin& grid, bool withImage = true)
    {
        if (withImage) {
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(grid.SetImagePlanes(8, 0));
            // This leaves a grid of 10 columns by 11 rows, the size the failure cases look for to
            // see that a load changed nothing.
            grid.InitGrid(0, 0);
        }
        ASSERT_TRUE(grid.Create(&owner, 102, YRect(5, 5, 384, 264)));
    }
    static YSize Size(YPalWin& grid)
    {
        YSize size;
        grid.GetImageSize(size);
        return size;
    }
    static std::string CellText(YPalWin& grid, int32_t column, int32_t row)
    {
        YStr text;
        grid.GetCellText(grid.CellIndexAt(column, row), text);
        return YTestText(text);
    }

    // Read when the fixture is constructed, before a test body can change the language.
    int32_t language_ = YwGetUILanguage();
};

}  // namespace

// The program's own data file: every cell has the colour and the code of its place.
TEST_F(PaletteGridTest, TheProgramsDataFileFillsEveryCell)
{
    YPaletteTable table;
    std::string error;
    ASSERT_TRUE(YPaletteParse(ReadFileText(YW_TEST_SOURCE_DIR L"\\data\\palette-dmc.txt"), table, error)) << error;
    YPalWin grid;
    Make(grid);
    YScopedMsgBoxRecorder boxes;
    ASSERT_TRUE(YwLoadDmcPaletteGrid(&grid, &owner, YTestStr(YW_TEST_BUILD_DIR L"\\VAZ5004.DAT")));
    // The loops below index the table by its own columns and rows, so a grid of another size has
    // to stop the test here.
    ASSERT_EQ(YSize(table.columns, table.rows), Size(grid));
    // The loader's cell look replaces what the grid had.
    EXPECT_EQ(52, grid.GetCellWidth());
    EXPECT_EQ(15, grid.GetCellHeight());
    EXPECT_EQ(13, grid.GetFillInset());
    EXPECT_EQ(10, grid.GetFontHeight());
    double zx = 0, zy = 0;
    grid.GetZoom(&zx, &zy, false);
    EXPECT_EQ(52.0, zx);
    EXPECT_EQ(15.0, zy);
    // Asserted first because the next line uses the plane.
    ASSERT_TRUE(grid.GetImage()->HasPlane(1));
    EXPECT_EQ(8, grid.GetImage()->Plane(1)->BitCount());
    // Mismatches are counted, so a wrong grid gives one failure and not one for every cell.
    int wrong = 0;
    for (int32_t c = 0; c < table.columns; ++c)
        for (int32_t r = 0; r < table.rows; ++r) {
            // The table runs column by column: with 3 rows, column 2, row 1 is entry 2 * 3 + 1 =
            // 7.
            const size_t cell = static_cast<size_t>(c * table.rows + r);
            if (grid.GetPixel(c, r) != table.colours[cell] || CellText(grid, c, r) != table.codes[cell])
                ++wrong;
        }
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(0, TempFiles());
}

// Each failure answers false, tells the user what the table says (or nothing), and leaves
// no temporary file.
TEST_F(PaletteGridTest, FailuresSayWhatWentWrongAndLeaveNoTemporaryFile)
{
    const YStr noPicture = DataFile(L"nopicture.DAT", {{"C12", kYTestSmallPaletteTexts}});
    // The C12 texts are good here, so only the picture can make the load fail.
    const YStr notPng = DataFile(L"notpng.DAT", {{"C11B", "not a picture"}, {"C12", kYTestSmallPaletteTexts}});
    const YStr noTexts = DataFile(L"notexts.DAT", {{"C11B", YTestSmallPalettePng()}});
    const YStr good = SmallDataFile();
    struct Case {
        const char* name;
        YStr file;
        bool refuseTemp;
        bool withImage;
        const wchar_t* english;  // null: no box
        const wchar_t* japanese;
        YSize size;  // the grid afterwards
    };
    // The sizes show how far a load got. At 10 by 11 the grid is untouched, but without C12 it is
    // already 4 by 3: the picture goes in before the texts are looked for, so a false answer does
    // not mean an unchanged grid.
    const Case cases[] = {
        {"no C11B", noPicture, false, true, L"Failed to extract data file.",
            L"\u30C7\u30FC\u30BF\u30D5\u30A1\u30A4\u30EB\u306E\u53D6\u308A\u51FA\u3057\u304C\u3067\u304D\u307E\u305B"
            L"\u3093\u3067\u3057\u305F\u3002",
            YSize(10, 11)},
        {"C11B not a PNG", notPng, false, true, L"Failed to read palette.",
            L"\u30D1\u30EC\u30C3\u30C8\u306E\u8AAD\u8FBC\u304C\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002",
            YSize(10, 11)},
        {"temporary file refused", good, true, true, L"Failed to create temporary file.",
            L"\u4E00\u6642\u30D5\u30A1\u30A4\u30EB\u306E\u4F5C\u6210\u304C\u3067\u304D\u307E\u305B\u3093\u3067\u3057"
            L"\u305F\u3002",
            YSize(10, 11)},
        {"no C12", noTexts, false, true, nullptr, nullptr, YSize(4, 3)},
        {"grid without image", good, false, false, nullptr, nullptr, YSize(0, 0)},
    };
    for (uint32_t language : {kYwLangEnglish, kYwLangJapanese}) {
        YwSetUILanguage(static_cast<int32_t>(language));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (language == kYwLangJapanese ? " (Japanese)" : ""));
            // A new grid for each case, since a failed load can leave the grid resized.
            YPalWin grid;
            Make(grid, c.withImage);
            // The data file was written beforehand and lies outside the temporary folder, so only
            // the loader's own temporary file is refused.
            if (c.refuseTemp)
                RefuseTemporaryFiles();
            YScopedMsgBoxRecorder boxes;
            if (c.english)
                boxes.Expect(kYwIdOk);
            EXPECT_FALSE(YwLoadDmcPaletteGrid(&grid, &owner, c.file));
            AllowTemporaryFiles();
            EXPECT_EQ(0, TempFiles());
            EXPECT_EQ(c.size, Size(grid));
            if (!c.english)
                continue;
            ASSERT_EQ(1u, boxes.Boxes().size());
            const YTestMsgBox& box = boxes.Boxes()[0];
            EXPECT_EQ(YTestUtf8(language == kYwLangJapanese ? c.japanese : c.english), box.text);
            EXPECT_EQ(language == kYwLangJapanese ? YTestUtf8(L"\u30D1\u30EC\u30C3\u30C8\u306E\u8AAD\u8FBC") : "Loading Palette",
                box.title);
            EXPECT_EQ(kYwBoxMaroon, box.type);
            EXPECT_EQ(&owner, box.owner);
        }
    }
}

// A cell-text file that cannot be opened is said once, letter for letter.
TEST_F(PaletteGridTest, UnreadableCellTextsAreSaidOnce)
{
    YPalWin grid;
    Make(grid);
    for (uint32_t language : {kYwLangEnglish, kYwLangJapanese}) {
        YwSetUILanguage(static_cast<int32_t>(language));
        // One recorder per language, so the count of one below is for a single load.
        YScopedMsgBoxRecorder boxes;
        boxes.Expect(kYwIdOk);
        EXPECT_FALSE(YwLoadPaletteTexts(&owner, &grid, YTestStr(dir_ / L"none.txt")));
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ(language == kYwLangJapanese
                      ? YTestUtf8(L"\u30D1\u30EC\u30C3\u30C8\u30D5\u30A1\u30A4\u30EB\u306E\u8AAD\u307F\u8FBC\u307F\u306B"
                             L"\u5931\u6557\u3057\u307E\u3057\u305F\u3002")
                      : "Failed to lload palette file.",
            boxes.Boxes()[0].text);
        EXPECT_EQ(kYwBoxMaroon, boxes.Boxes()[0].type);
    }
    ASSERT_TRUE(YTestWriteFile(dir_ / L"texts.txt", kYTestSmallPaletteTexts));
    YScopedMsgBoxRecorder none;
    EXPECT_TRUE(YwLoadPaletteTexts(&owner, &grid, YTestStr(dir_ / L"texts.txt")));
    // The grid's 11 rows take the lines column by column, the comment line dropped.
    EXPECT_EQ("c0r0", CellText(grid, 0, 0));
    EXPECT_EQ("c0r1", CellText(grid, 0, 1));
    // The codes are named for a palette of 3 rows. Here c0r0 to c3r1, eleven codes, fill column 0,
    // so the twelfth, c3r2, lands at column 1, row 0, and the cell after it stays empty.
    EXPECT_EQ("c3r2", CellText(grid, 1, 0));
    EXPECT_EQ("", CellText(grid, 1, 1));
}

// Blocks above a palette's largest size are refused as the data file's own failures are,
// before they are written out; a picture of more cells than a palette has is refused before
// it is made. What a good data file holds still loads.
TEST_F(PaletteGridTest, BlocksAbovePaletteSizesAreRefusedWithTheDataFilesMessages)
{
    // Packed, each is a few kilobytes; unpacked, one byte more than a palette block may hold.
    const std::string bigPicture(static_cast<size_t>(kYwMaxPaletteBlockBytes) + 1, '\0');
    const std::string bigTexts(static_cast<size_t>(kYwMaxPaletteTextBytes) + 1, 'x');
    // 300 by 300 makes 90,000 cells. The message expected is the one for reading, not extracting,
    // so this block passes the size limit and is refused for its cells.
    YPngImage wide;
    wide.width = 300;
    wide.height = 300;
    wide.colourType = kYPngRgb;
    wide.pixels.assign(300 * 300 * 3, 0x40);
    // The field texts is both the answer expected from the load and whether codes reach the cells.
    // The oversized picture is no PNG either, yet the extraction message is expected, which shows
    // that size is checked before decoding.
    const struct {
        const char* name;
        YStr file;
        const char* box;  // null: none
        bool texts;
    } cases[] = {
        {"palette block too large", DataFile(L"bigpicture.DAT", {{"C11B", bigPicture}, {"C12", kYTestSmallPaletteTexts}}),
         "Failed to extract data file.", false},
        {"more cells than a palette", DataFile(L"wide.DAT", {{"C11B", YPngEncode(wide, 6)}, {"C12", kYTestSmallPaletteTexts}}),
         "Failed to read palette.", false},
        {"cell texts too large", DataFile(L"bigtexts.DAT", {{"C11B", YTestSmallPalettePng()}, {"C12", bigTexts}}), nullptr,
         false},
        {"good", SmallDataFile(), nullptr, true},
    };
    YwSetUILanguage(static_cast<int32_t>(kYwLangEnglish));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YPalWin grid;
        Make(grid);
        YScopedMsgBoxRecorder boxes;
        if (c.box)
            boxes.Expect(kYwIdOk);
        EXPECT_EQ(YwLoadDmcPaletteGrid(&grid, &owner, c.file), c.texts);
        EXPECT_EQ(0, TempFiles());
        // Cases without a message are checked too: they must show no box at all.
        ASSERT_EQ(c.box ? 1u : 0u, boxes.Boxes().size());
        if (c.box) {
            EXPECT_EQ(c.box, boxes.Boxes()[0].text);
        }
        // Oversized texts still leave 4 by 3, because the picture is already in the grid when they
        // are refused.
        EXPECT_EQ(c.box ? YSize(10, 11) : YSize(4, 3), Size(grid));
        // Column 3, row 2 takes the last of the twelve codes (3 * 3 + 2 = 11, counted from 0), so
        // finding it shows the list was read to its end.
        EXPECT_EQ(c.texts ? "c3r2" : "", CellText(grid, 3, 2));
    }
}
