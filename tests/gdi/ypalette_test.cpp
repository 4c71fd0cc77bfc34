/*
 * Checks single palettes and the application palette, which is shared state that outlives a test
 * unless released. YTestPaletteDisplay stands in for the display, giving the palette size, the
 * number of reserved colours and whether the system entries can be read. Tests then build the
 * palette and read it back through GDI with Entries. The last test installs it and follows it
 * through DCs being attached, released and overtaken by a rebuild.
 */
#include "gdi/ypalette.h"

#include "base/yapp.h"
#include "gdi/ydc.h"
#include "gdi/ygdi_testing.h"

#include <vector>

namespace {

using Palette = YLiveObjectsTest;

class AppPalette : public YLiveObjectsTest {
protected:
    // The base teardown runs last, once the palette is gone and the shared objects are back.
    void TearDown() override
    {
        YwReleaseAppPalette();
        YwCreateSharedGdiObjects();  // the exit chain behind the palette's hook may release them
        YLiveObjectsTest::TearDown();
    }

    static std::vector<PALETTEENTRY> Entries()
    {
        // The entries start as zeros, so a missing palette would read as all black; the tests
        // therefore assert the build before they look at colours.
        std::vector<PALETTEENTRY> e(256);
        YPalette* palette = YwGetAppPalette();
        if (palette)
            GetPaletteEntries(palette->GetHandle(), 0, 256, e.data());
        return e;
    }
    static bool Black(const PALETTEENTRY& e) { return e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0; }
};

TEST_F(Palette, EntriesInsideAreSetAndOthersRefusedAndLogged)
{
    YPalette palette;
    ASSERT_TRUE(palette.Create(256));
    EXPECT_EQ(palette.Count(), 256);
    EXPECT_TRUE(palette.SetEntryRGB(5, RGB(10, 20, 30)));
    // The low byte is red, then green, blue and the flags: 0x04332211 is red 0x11, green 0x22,
    // blue 0x33, flags 4.
    EXPECT_TRUE(palette.SetEntry(6, 0x04332211));
    PALETTEENTRY e[3]{};
    // Reads entries 4 to 6; entry 4 was not set and must still be black.
    GetPaletteEntries(palette.GetHandle(), 4, 3, e);
    EXPECT_TRUE(e[0].peRed == 0 && e[0].peGreen == 0 && e[0].peBlue == 0);
    EXPECT_TRUE(e[1].peRed == 10 && e[1].peGreen == 20 && e[1].peBlue == 30 && e[1].peFlags == 0);
    EXPECT_TRUE(e[2].peRed == 0x11 && e[2].peGreen == 0x22 && e[2].peBlue == 0x33 && e[2].peFlags == 4);

    YTestLogTail log;
    EXPECT_FALSE(palette.SetEntryRGB(256, 0));
    EXPECT_FALSE(palette.SetEntryRGB(-1, 0));
    EXPECT_FALSE(palette.SetEntry(256, 0));
    // One error for each refused call: index 256 is one past the end, and -1 must not wrap round
    // to a valid entry.
    EXPECT_EQ(log.NewErrors(), 3u);
    EXPECT_TRUE(log.Has("ERR:8209:ypalette:349")) << log.Text();
    EXPECT_TRUE(log.Has("ERR:8209:ypalette:367")) << log.Text();

    palette.Delete();
    EXPECT_EQ(palette.Count(), 0);
    EXPECT_FALSE(palette.SetEntryRGB(0, 0));
    EXPECT_FALSE(palette.Create(0));
    EXPECT_TRUE(log.Has("ERR:8208:ypalette:258")) << log.Text();
}

TEST_F(AppPalette, WithoutAPaletteDisplayAllEntriesAreBlack)
{
    YTestPaletteDisplay display(0, 0);
    ASSERT_TRUE(YwBuildAppPalette());
    for (const PALETTEENTRY& e : Entries())
        ASSERT_TRUE(Black(e));
    EXPECT_EQ(YTestPaletteDisplay::Reads(), 0);
}

TEST_F(AppPalette, ReservedColoursAtTheEndsAndAGreyRampBetween)
{
    YTestPaletteDisplay display(256, 20);
    ASSERT_TRUE(YwBuildAppPalette());
    const std::vector<PALETTEENTRY> e = Entries();
    // Twenty reserved colours split into ten at each end, 0 to 9 and 246 to 255; the first and
    // last of each group are compared with the display's own.
    for (int i : {0, 9, 246, 255}) {
        const PALETTEENTRY s = YTestPaletteDisplay::Entry(i);
        EXPECT_TRUE(e[i].peRed == s.peRed && e[i].peGreen == s.peGreen && e[i].peBlue == s.peBlue) << i;
    }
    // Levels 0 to 255, skipping each whose remainder by 13 is 7.
    int level = 0;
    // The 236 entries between the ends cannot hold 256 levels. Skipping 7, 20, 33 and so on up to
    // 254 drops exactly 20, so entry 16 holds 6, entry 17 holds 8 and entry 245 reaches 255.
    for (int i = 10; i <= 245; ++i) {
        EXPECT_TRUE(e[i].peRed == level && e[i].peGreen == level && e[i].peBlue == level)
            << i << ": " << int(e[i].peRed) << " for " << level;
        if (++level % 13 == 7)
            ++level;
    }
    EXPECT_EQ(e[245].peRed, 255);
    EXPECT_EQ(e[16].peRed, 6);
    EXPECT_EQ(e[17].peRed, 8);
}

TEST_F(AppPalette, ADisplayWithoutSystemEntriesLeavesTheEndsBlack)
{
    const struct {
        int32_t size;
        bool hasEntries;
        int32_t reads;
    } cases[] = {
        {0, true, 0},     // reserved colours but no palette: nothing is read
        {256, false, 2},  // read, but the system gives none
    };
    for (const auto& c : cases) {
        YTestPaletteDisplay display(c.size, 20, c.hasEntries);
        ASSERT_TRUE(YwBuildAppPalette());
        EXPECT_EQ(YTestPaletteDisplay::Reads(), c.reads);
        const std::vector<PALETTEENTRY> e = Entries();
        for (int i : {0, 5, 9, 246, 250, 255})
            EXPECT_TRUE(Black(e[i])) << c.size << " " << i;
        // The ramp still begins at entry 10 with level 0, so unread reserved colours keep their
        // places and do not shift it.
        EXPECT_EQ(e[11].peRed, 1);
    }
}

TEST_F(AppPalette, AnOddReservedCountStillEndsTheRampWhite)
{
    // A single reserved colour cannot be shared between both ends, yet the last entry must still
    // be full white.
    YTestPaletteDisplay display(256, 1);
    ASSERT_TRUE(YwBuildAppPalette());
    const std::vector<PALETTEENTRY> e = Entries();
    EXPECT_EQ(e[0].peRed, 0);
    EXPECT_EQ(e[255].peRed, 255);
    EXPECT_EQ(e[255].peGreen, 255);
}

// The hook is a plain function and can carry no state, so its calls are kept in this static list,
// which must be cleared before they are counted. The DC pointers may outlive their DCs and are not
// to be followed.
std::vector<std::pair<YDC*, int32_t>>& PaletteHookCalls()
{
    static std::vector<std::pair<YDC*, int32_t>> calls;
    return calls;
}

void PaletteRecordingHook(YDC* dc, int32_t phase) { PaletteHookCalls().push_back({dc, phase}); }

TEST_F(AppPalette, PaletteDCsGetItWhenPreparedAndTheirOwnBackAndTheOldHookStillRuns)
{
    // Set before the install, so that the palette's hook finds it in place and passes calls on to
    // it.
    YwSetDCHook(PaletteRecordingHook);
    YTestPaletteDisplay display(256, 20);
    ASSERT_TRUE(YwInstallAppPalette());
    ASSERT_TRUE(YwInstallAppPalette());  // once
    HPALETTE app = YwGetAppPalette()->GetHandle();
    PaletteHookCalls().clear();

    YTestCanvas canvas(4, 4);
    HGDIOBJ own = GetCurrentObject(canvas.Hdc(), OBJ_PAL);
    {
        YDC dc;
        // The flag must come before the attach, since it is during the attach that the palette is
        // selected.
        dc.SetUsePalette(true);
        ASSERT_TRUE(dc.AttachHDC(canvas.Hdc(), kYwDCBorrowed));
        EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PAL), app);
        EXPECT_EQ(dc.GetPreviousPalette(), own);
        dc.Release();
        EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PAL), own);
    }
    {
        YBorrowedDC plain(canvas.Hdc());
        EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PAL), own);
    }
    // Two calls for each of the two DCs, the one that uses the palette and the plain one.
    EXPECT_EQ(PaletteHookCalls().size(), 4u);

    // Rebuilt while a DC holds it: the DC gets its own back before the old one goes.
    YDC held;
    held.SetUsePalette(true);
    held.AttachHDC(canvas.Hdc(), kYwDCBorrowed);
    ASSERT_TRUE(YwRebuildAppPalette());
    EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PAL), own);
    // GetObjectType answers 0 for a handle that is no longer valid, so the old palette was really
    // deleted.
    EXPECT_EQ(GetObjectType(app), 0u);
    ASSERT_NE(YwGetAppPalette(), nullptr);

    // Selected behind the DC's back, it gives way to the default palette.
    held.Release();
    YBorrowedDC raw(canvas.Hdc());
    HPALETTE second = YwGetAppPalette()->GetHandle();
    // Selected straight through GDI, so the library's DC has no earlier palette recorded to put
    // back.
    SelectPalette(canvas.Hdc(), second, FALSE);
    ASSERT_TRUE(YwRebuildAppPalette());
    EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetObjectType(second), 0u);

    // TearDown releases again after this, so a release with no palette left must do no harm.
    YwReleaseAppPalette();
    EXPECT_EQ(YwGetAppPalette(), nullptr);
}

}  // namespace
