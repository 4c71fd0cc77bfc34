/*
 * Checks that the scoped GDI handles give back what they hold when their scope ends. It asks GDI
 * about the raw handles afterwards, and compares the library's live counts inside the scopes with
 * those the fixture took at the start.
 */
#include "gdi/ygdihandle.h"

#include "gdi/ygdi_testing.h"

namespace {

using ScopedHandles = YLiveObjectsTest;

TEST_F(ScopedHandles, EachScopeGivesBackWhatItTookAndIsCountedMeanwhile)
{
    YTestCanvas canvas(10, 4);
    HGDIOBJ own = GetCurrentObject(canvas.Hdc(), OBJ_BRUSH);
    HBRUSH raw = nullptr;
    {
        YScopedBrush brush(CreateSolidBrush(RGB(0, 255, 0)));
        raw = brush.Get();
        EXPECT_EQ(YwGetGdiCounts().liveObjects, live_.Start().liveObjects + 1);
        // Declared after brush, so it is destroyed first: the canvas gets its own brush back
        // before this one is deleted.
        YScopedSelect select(canvas.Hdc(), brush.Get());
        EXPECT_TRUE(select.Selected());
        PatBlt(canvas.Hdc(), 0, 0, 10, 4, PATCOPY);
        EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_BRUSH), raw);
    }
    EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_BRUSH), own);
    EXPECT_EQ(GetObjectType(raw), 0u);
    // The fill covered the whole canvas, 10 x 4 = 40 pixels.
    EXPECT_EQ(canvas.Count(RGB(0, 255, 0)), 40);

    YScopedSelect nothing(canvas.Hdc(), nullptr);
    EXPECT_FALSE(nothing.Selected());

    HDC created = CreateCompatibleDC(nullptr);
    {
        YScopedCreatedDC dc(created);
        YScopedWindowDC screen(nullptr);
        ASSERT_NE(screen.Get(), nullptr);
        EXPECT_EQ(YwGetGdiCounts().liveDCs, live_.Start().liveDCs + 2);
    }
    EXPECT_EQ(GetObjectType(created), 0u);

    // Handed over: the new owner deletes it, outside the counts.
    YScopedPen pen(CreatePen(PS_SOLID, 1, RGB(1, 1, 1)));
    HPEN detached = pen.Detach();
    EXPECT_EQ(pen.Get(), nullptr);
    EXPECT_TRUE(DeleteObject(detached));
}

}  // namespace
