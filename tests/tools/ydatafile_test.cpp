/*
 * Checks the data packs made by the build against the palette tables of the source tree, and the
 * table parser on faulty input. DataFile opens a pack, Picture finds and decodes one of its
 * blocks, Table parses a text table, and Pixel brings picture colours into the form the tables
 * hold, so that both can be compared cell by cell. The helpers report a failure with EXPECT and
 * still return, so a test runs on after one of them fails.
 */
#include "ydatafile.h"

#include <gtest/gtest.h>

#include <set>

#include "tools/ychart_testing.h"

namespace {

YPaletteTable Table(const wchar_t* name)
{
    YPaletteTable table;
    std::string error;
    EXPECT_TRUE(YPaletteParse(YTestBytes(YTestSourcePath(std::wstring(L"data\\") + name)), table, error)) << error;
    return table;
}

// An absent block fails here as well: the && stops before the null entry is read, and the caller
// gets an image nothing was decoded into.
YPngImage Picture(const YChartPack& pack, const char* block)
{
    YPngImage image;
    std::string why;
    const YChartPackEntry* e = pack.Find(block);
    EXPECT_TRUE(e && YPngDecode(e->data, image, why)) << block << ": " << why;
    return image;
}

// Gives the COLORREF form, red in the low byte: the bytes 10 20 30 (hex) become 0x302010. The
// picture must be RGB, and x and y must lie inside it. In a picture 3 wide, x = 1, y = 1 starts at
// byte (1 * 3 + 1) * 3 = 12.
uint32_t Pixel(const YPngImage& image, int32_t x, int32_t y)
{
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3];
    return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

YChartPack DataFile(const wchar_t* path)
{
    YChartPack pack;
    std::string error;
    EXPECT_TRUE(YChartReadPack(YTestBytes(YTestBuildPath(path)), pack, error)) << error;
    return pack;
}

}  // namespace

TEST(DataFile, HoldsItsEightBlocksWithTheTablesColours)
{
    const YChartPack pack = DataFile(L"VAZ5004.DAT");
    EXPECT_EQ(pack.docName, "DODOZ/VAZ5004   /DAT");
    EXPECT_EQ(pack.docType, 257);
    std::vector<std::string> names;
    for (const YChartPackEntry& e : pack.entries)
        names.push_back(e.name);
    // The order counts as well as the names, so a block added, dropped or moved fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"C11", "C11B", "C12", "C21", "C21B", "C31", "C41", "RIMG"}));

    struct Case {
        const char* block;
        const wchar_t* table;
        // Set where the picture must hold the YPaletteOldColour form of the table's colours
        // instead of the colours themselves.
        bool old;
    };
    const Case cases[] = {
        {"C11", L"palette-dmc.txt", true},     {"C11B", L"palette-dmc.txt", false},
        {"C21", L"palette-danish.txt", true},  {"C21B", L"palette-danish.txt", false},
        {"C31", L"palette-delica.txt", false}, {"C41", L"palette-toho.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const YPaletteTable table = Table(c.table);
        const YPngImage image = Picture(pack, c.block);
        // These three must hold before the loops run: Pixel reads three bytes a cell, and the cell
        // number is worked out from the table's rows but used for the picture's.
        ASSERT_EQ(image.colourType, kYPngRgb);
        ASSERT_EQ(image.width, table.columns);
        ASSERT_EQ(image.height, table.rows);
        std::set<uint32_t> seen;
        // Counts the cells that differ from the table. An old picture must have a third of them,
        // rounded up: 10 cells give (10 + 2) / 3 = 4, as cells 0, 3, 6 and 9 would.
        int changed = 0;
        // Cells are numbered column by column, as the table lists them.
        for (int32_t x = 0; x < image.width; ++x)
            for (int32_t y = 0; y < image.height; ++y) {
                // With 10 rows, x = 2, y = 3 is cell 2 * 10 + 3 = 23.
                const size_t cell = static_cast<size_t>(x) * static_cast<size_t>(table.rows) + static_cast<size_t>(y);
                const uint32_t colour = Pixel(image, x, y);
                EXPECT_TRUE(seen.insert(colour).second) << "a colour twice at " << x << "," << y;
                changed += colour != table.colours[cell];
                EXPECT_EQ(colour, c.old ? YPaletteOldColour(table.colours[cell], cell) : table.colours[cell]);
            }
        // Old pictures differ on every third cell, so converting an old chart changes it.
        EXPECT_EQ(changed, c.old ? static_cast<int>((table.colours.size() + 2) / 3) : 0);
    }
}

TEST(DataFile, CellTextsFollowTheDmcPictureColumnByColumn)
{
    const YChartPack pack = DataFile(L"VAZ5004.DAT");
    const YPaletteTable dmc = Table(L"palette-dmc.txt");
    std::vector<std::string> lines;
    const std::string& text = pack.Find("C12")->data;
    size_t at = 0;
    while (at < text.size()) {
        // The last line needs its CR LF too, or the search runs off the end and the test stops.
        const size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        // Only '#' lines are left out. An empty line would stay as an empty text, so it shows up
        // as a difference instead of shifting the later cells unnoticed.
        if (text[at] != '#')
            lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    EXPECT_EQ(lines, dmc.codes);
    const YPngImage picture = Picture(pack, "C11B");
    EXPECT_EQ(lines.size(), static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    EXPECT_EQ(lines[0], "BLANC");
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFFFFFFu);
    // The second line is the cell under the first, not the one beside it.
    EXPECT_EQ(lines[1], "B5200");
    EXPECT_EQ(Pixel(picture, 0, 1), dmc.colours[1]);
}

TEST(DataFile, TextureHasTheTilesOfEveryLevelInThreeBands)
{
    for (const wchar_t* path : {L"VAZ5004.DAT", L"flat\\VAZ5004.DAT"}) {
        const bool flat = path[0] == L'f';
        SCOPED_TRACE(flat ? "flat" : "drawn");
        const YPngImage image = Picture(DataFile(path), "RIMG");
        // Grey means one byte a pixel, which is why the index below has no factor of 3.
        ASSERT_EQ(image.colourType, kYPngGrey);
        ASSERT_GE(image.width, 164);
        ASSERT_GE(image.height, 112);
        for (int band = 0; band < 3; ++band)
            for (const YTextureTile& t : kYTextureTiles)
                for (int variant = 0; variant < 3; ++variant) {
                    std::set<int> values;
                    int thread = 0;
                    for (int32_t j = 0; j < t.size; ++j)
                        for (int32_t i = 0; i < t.size; ++i) {
                            // Bands start 38 rows apart, and a tile's variants stand side by side
                            // with one column between them: for a size of 4 they start at t.x, t.x
                            // + 5 and t.x + 10.
                            const int v = image.pixels[static_cast<size_t>(t.y + band * 38 + j) * image.width +
                                                       static_cast<size_t>(t.x + variant * (t.size + 1) + i)];
                            values.insert(v);
                            // Values 0 to 5 and 255 do not count as thread.
                            thread += v >= 6 && v <= 254;
                        }
                    if (flat) {
                        EXPECT_EQ(values, std::set<int>{YTextureFlatValue(band, t.level, variant)});
                    } else if (variant == 2) {
                        // The stitch shows thread in its middle and lets the cloth through elsewhere.
                        EXPECT_GT(thread, 0);
                        if (t.size > 4) {
                            EXPECT_TRUE(values.count(0)) << "level " << t.level;
                        }
                    } else {
                        // The other two variants are thread in each pixel, with no cloth showing,
                        // yet must not be one flat value.
                        EXPECT_EQ(thread, t.size * t.size);
                        EXPECT_GT(values.size(), 1u);
                    }
                }
        if (flat) {
            std::set<int> all;
            for (int band = 0; band < 3; ++band)
                for (int level = 2; level <= 9; ++level)
                    for (int variant = 0; variant < 3; ++variant)
                        all.insert(YTextureFlatValue(band, level, variant));
            // 3 bands x 8 levels x 3 variants make 72, so no two tiles share a flat value and a
            // pixel of the flat texture tells which tile it came from.
            EXPECT_EQ(all.size(), 72u);
        }
    }
}

TEST(DataFile, PaletteTablesRefuseFaults)
{
    const char* bad[] = {
        "size 2 1\n310 #102030\n",                 // a cell short
        "size 1 2\n310 #102030\n311 #102030\n",    // a colour twice
        "size 1 1\n310 102030\n",                  // no '#'
        "size 0 1\n",
    };
    for (const char* text : bad) {
        // Both are new for each text, so an error left by the text before cannot pass for this
        // one's.
        YPaletteTable table;
        std::string error;
        EXPECT_FALSE(YPaletteParse(text, table, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}
