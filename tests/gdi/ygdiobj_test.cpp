/*
 * Checks which GDI handles the pen, brush and font wrappers borrow, which they create, and what a
 * release does to them. Black, white and three greys, for pens at width 1, must come back as
 * unowned stock or shared handles, while other requests make an owned object. The last test runs
 * the exit-time release while a DC still holds shared objects, then creates the set again for
 * whatever runs next.
 */
#include "gdi/ygdiobj.h"

#include "gdi/ydc.h"
#include "gdi/ygdi_testing.h"

namespace {

using PenObjects = YLiveObjectsTest;
using SharedObjects = YLiveObjectsTest;

enum Source { kStock, kShared, kCreated };

// Meant for borrowed rows only: a created object has no handle known in advance, so the id of 0 in
// those rows is a filler.
HGDIOBJ Expected(Source source, int32_t id) { return source == kStock ? GetStockObject(id) : YwGetSharedGdiObject(id); }

TEST_F(PenObjects, StockAndSharedColoursAreBorrowedAndOthersCreated)
{
    // Width decides as well as colour: black at width 1 is the stock pen, but black at width 2 has
    // to be created.
    const struct {
        COLORREF colour;
        int32_t width;
        Source source;
        int32_t id;
    } pens[] = {
        {0x000000, 1, kStock, BLACK_PEN},         {0xFFFFFF, 1, kStock, WHITE_PEN},
        {0xC0C0C0, 1, kShared, kYwSharedPenLight}, {0x808080, 1, kShared, kYwSharedPenMid},
        {0x404040, 1, kShared, kYwSharedPenDark},  {0x000000, 2, kCreated, 0},
        {0x808080, 3, kCreated, 0},                {0x123456, 1, kCreated, 0},
    };
    for (const auto& c : pens) {
        // Read again for each row, so the +1 below measures this pen alone.
        const int64_t made = YwGetGdiCounts().objectsMade;
        YPen pen(c.colour, c.width);
        ASSERT_NE(pen.GetHandle(), nullptr);
        if (c.source == kCreated) {
            EXPECT_TRUE(pen.IsOwned());
            EXPECT_EQ(YwGetGdiCounts().objectsMade, made + 1);
            LOGPEN lp{};
            GetObjectW(pen.GetHandle(), sizeof(lp), &lp);
            EXPECT_EQ(lp.lopnColor, c.colour);
            EXPECT_EQ(lp.lopnWidth.x, c.width);
        } else {
            EXPECT_FALSE(pen.IsOwned()) << std::hex << c.colour;
            EXPECT_EQ(pen.GetHandle(), Expected(c.source, c.id)) << std::hex << c.colour;
        }
    }

    const struct {
        COLORREF colour;
        int32_t stock;  // -1: created
    } brushes[] = {{0x000000, BLACK_BRUSH}, {0xFFFFFF, WHITE_BRUSH}, {0xC0C0C0, LTGRAY_BRUSH},
                   {0x808080, GRAY_BRUSH},  {0x404040, DKGRAY_BRUSH}, {0x0000FF, -1}};
    for (const auto& c : brushes) {
        YBrush brush(c.colour);
        if (c.stock < 0) {
            EXPECT_TRUE(brush.IsOwned());
            LOGBRUSH lb{};
            GetObjectW(brush.GetHandle(), sizeof(lb), &lb);
            EXPECT_EQ(lb.lbColor, c.colour);
        } else {
            EXPECT_EQ(brush.GetHandle(), GetStockObject(c.stock)) << std::hex << c.colour;
            EXPECT_FALSE(brush.IsOwned());
        }
    }

    EXPECT_EQ(YPen().GetHandle(), GetStockObject(NULL_PEN));
    EXPECT_EQ(YBrush().GetHandle(), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(YFont().GetHandle(), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(YFont(kYwFontUI).GetHandle(), YwGetSharedGdiObject(kYwSharedUIFont));
}

TEST_F(PenObjects, ASharedPenSelectedAndReleasedStaysAlive)
{
    YTestCanvas canvas(8, 8);
    // The pen the DC had before any selection; releasing the grey pen must bring back exactly this
    // one.
    HGDIOBJ own = GetCurrentObject(canvas.Hdc(), OBJ_PEN);
    {
        YBorrowedDC dc(canvas.Hdc());
        YPen grey(0x808080, 1);
        dc.Select(grey);
        EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PEN), YwGetSharedGdiObject(kYwSharedPenMid));
        grey.Release();
        EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PEN), own);
        EXPECT_EQ(dc.GetSelected(kYwGdiPen), nullptr);
    }
    // GetObjectType returns 0 for a deleted handle, so OBJ_PEN shows that the shared pen outlived
    // both the wrapper and the DC.
    EXPECT_EQ(GetObjectType(YwGetSharedGdiObject(kYwSharedPenMid)), static_cast<DWORD>(OBJ_PEN));
}

TEST_F(PenObjects, AFailedDeletionIsLoggedAndTheObjectEmptied)
{
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    DeleteObject(pen);  // the wrapper is handed a handle that is gone already
    YTestLogTail log;
    YPen wrapper;
    // Passing true makes the wrapper the owner, so the Release below attempts the deletion that
    // has to fail.
    wrapper.AttachHandle(pen, true);
    wrapper.Release();
    EXPECT_EQ(wrapper.GetHandle(), nullptr);
    EXPECT_TRUE(wrapper.IsOwned());
    EXPECT_EQ(log.NewErrors(), 1u);
    EXPECT_TRUE(log.Has("ERR:8193:ygdiobj:69")) << log.Text();
}

TEST_F(PenObjects, FontsAreMadeOwnedAndCounted)
{
    const int64_t made = YwGetGdiCounts().objectsMade;
    YFont font(YStr("Arial"), 20, ANSI_CHARSET);
    ASSERT_NE(font.GetHandle(), nullptr);
    EXPECT_TRUE(font.IsOwned());
    EXPECT_EQ(YwGetGdiCounts().objectsMade, made + 1);
    LOGFONTA lf{};
    GetObjectA(font.GetHandle(), sizeof(lf), &lf);
    // Windows reads a negative lfHeight as character height and a positive one as cell height, so
    // a size of 20 is stored as -20.
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
}

TEST_F(SharedObjects, IndicesAboveTheFourObjectsGiveNull)
{
    EXPECT_EQ(GetObjectType(YwGetSharedGdiObject(kYwSharedUIFont)), static_cast<DWORD>(OBJ_FONT));
    for (int32_t index : {-1, 4, 5, 100})
        EXPECT_EQ(YwGetSharedGdiObject(index), nullptr) << index;
}

TEST_F(SharedObjects, ReleasedAtExitOnlyAfterEveryDCStillHoldingThemLetsGo)
{
    YTestCanvas canvas(8, 8);
    HGDIOBJ ownPen = GetCurrentObject(canvas.Hdc(), OBJ_PEN);
    HGDIOBJ ownFont = GetCurrentObject(canvas.Hdc(), OBJ_FONT);
    // The handles are saved first because the lookup returns null once the set is released.
    HGDIOBJ shared[kYwSharedCount];
    for (int32_t i = 0; i < kYwSharedCount; ++i)
        shared[i] = YwGetSharedGdiObject(i);
    YTestLogTail log;
    {
        // A DC that outlives the exit hooks, holding a shared pen and (raw) the UI font.
        YBorrowedDC dc(canvas.Hdc());
        YPen light(0xC0C0C0, 1);
        dc.Select(light);
        // The font goes in as a bare handle, with no YFont behind it, so the release must get it
        // out of the DC without a wrapper's help.
        dc.SelectHandle(shared[kYwSharedUIFont]);

        EXPECT_TRUE(YwReleaseSharedGdiObjects());
        EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PEN), ownPen);
        EXPECT_NE(GetCurrentObject(canvas.Hdc(), OBJ_FONT), shared[kYwSharedUIFont]);
        EXPECT_EQ(light.GetDC(), nullptr);
        for (int32_t i = 0; i < kYwSharedCount; ++i) {
            EXPECT_EQ(YwGetSharedGdiObject(i), nullptr);
            // An entry that was null from the start has no object whose deletion could be checked.
            if (shared[i]) {
                EXPECT_EQ(GetObjectType(shared[i]), 0u) << i;
            }
        }
        // The check above only requires that the shared font is gone, so the canvas gets its own
        // font back explicitly.
        dc.SelectHandle(ownFont);
    }
    EXPECT_EQ(log.NewErrors(), 0u) << log.Text();
    // Made again on demand, so the counts of the fixture come back.
    YwCreateSharedGdiObjects();
    EXPECT_NE(YwGetSharedGdiObject(kYwSharedPenLight), nullptr);
}

}  // namespace
