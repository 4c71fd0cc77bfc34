#include "canvas/yadib.h"

#include <gtest/gtest.h>

#include <string>

#include "canvas/yvaritem.h"
#include "gdi/ydib.h"

namespace {

// Every pixel of a plane equal to the value.
bool AllAre(const YDIB& dib, uint32_t value)
{
    for (int32_t y = 0; y < dib.Height(); ++y)
        for (int32_t x = 0; x < dib.Width(); ++x)
            if (dib.GetPixelValue(x, y) != value)
                return false;
    return !dib.IsEmpty();
}

}  // namespace

TEST(YADIBTest, PlanesFollowTheDepths)
{
    YADIB image;
    ASSERT_TRUE(image.SetPlanes(0));
    EXPECT_EQ(image.GetMask(), 1u);
    EXPECT_TRUE(image.HasPlane(0));
    EXPECT_FALSE(image.HasPlane(1));

    ASSERT_TRUE(image.Create(6, 4, 24, 8, 0, true));
    EXPECT_EQ(image.GetMask(), 3u);
    EXPECT_TRUE(AllAre(*image.Plane(0), 0xFFFFFF));
    EXPECT_TRUE(AllAre(*image.Plane(1), 0));
    EXPECT_FALSE(image.HasPlane(2));
    YSize size;
    image.GetSize(size);
    EXPECT_EQ(size, YSize(6, 4));

    ASSERT_TRUE(image.Create(3, 2, 24, 8, 8, true));
    EXPECT_EQ(image.GetMask(), 7u);
    EXPECT_FALSE(image.Create(3, kYwMaxImageSide + 1, 24, 8, 8, true));  // all or nothing
    EXPECT_EQ(image.GetMask(), 0u);
    EXPECT_FALSE(image.HasPlane(0));
    image.GetSize(size);
    EXPECT_EQ(size, YSize(0, 0));
}

TEST(YADIBTest, CopyFromKeepsTheMaskOfThePlanesItHas)
{
    YADIB three, one;
    ASSERT_TRUE(three.Create(4, 4, 24, 8, 8, true));
    three.Fill(0x0000FF, 5, 6);
    ASSERT_TRUE(one.Create(2, 2, 24, 0, 0, true));

    YADIB target;
    ASSERT_TRUE(target.Create(4, 4, 24, 8, 8, true));
    target.CopyFrom(one);  // fewer planes: the extra ones are untouched and still counted
    EXPECT_EQ(target.GetMask(), 7u);
    YSize size;
    target.GetSize(size);
    EXPECT_EQ(size, YSize(2, 2));
    EXPECT_TRUE(AllAre(*target.Plane(1), 0));

    one.CopyFrom(three);  // more planes: only plane 0 is taken, and the mask says so
    EXPECT_EQ(one.GetMask(), 1u);
    EXPECT_TRUE(AllAre(*one.Plane(0), 0x0000FF));
    one.FillByPlane1(0, true);  // no plane 1: nothing, and no missing plane touched
    EXPECT_TRUE(AllAre(*one.Plane(0), 0x0000FF));
}

TEST(YADIBTest, RectanglesBetweenImages)
{
    YADIB source;
    ASSERT_TRUE(source.Create(6, 5, 24, 8, 0, true));
    source.Plane(0)->SetPixelValue(2, 1, 0x00FF00);
    source.Plane(1)->SetPixelValue(2, 1, 9);
    source.Plane(1)->SetPixelValue(4, 4, 3);

    YADIB part;
    ASSERT_TRUE(part.AssignRect(source, 2, 1, 4, 2));
    EXPECT_EQ(part.GetMask(), 3u);
    YSize size;
    part.GetSize(size);
    EXPECT_EQ(size, YSize(3, 2));
    EXPECT_EQ(part.Plane(0)->GetPixelValue(0, 0), 0x00FF00u);
    EXPECT_EQ(part.Plane(1)->GetPixelValue(0, 0), 9u);

    YADIB target;
    ASSERT_TRUE(target.Create(6, 5, 24, 8, 8, true));
    target.CopyRectFrom(0, 3, part, 0, 0, 2, 1);
    EXPECT_EQ(target.Plane(1)->GetPixelValue(0, 3), 9u);
    EXPECT_TRUE(AllAre(*target.Plane(2), 0));

    target.DrawAllFrom(part);  // a smaller image: its planes land at (0, 0)
    EXPECT_EQ(target.Plane(0)->GetPixelValue(0, 0), 0x00FF00u);
    EXPECT_EQ(target.Plane(1)->GetPixelValue(0, 3), 9u);

    source.FillByPlane1(0x123456, false);
    EXPECT_EQ(source.Plane(0)->GetPixelValue(4, 4), 0x123456u);
    EXPECT_EQ(source.Plane(0)->GetPixelValue(0, 0), 0xFFFFFFu);
    source.FillByPlane1(0, true);
    EXPECT_EQ(source.Plane(0)->GetPixelValue(0, 0), 0u);
    EXPECT_EQ(source.Plane(0)->GetPixelValue(2, 1), 0x123456u);
}

TEST(YADIBTest, MaskOperationsStayInsideEveryPlane)
{
    YDIB plane(false, true), mask(false, true), source(false, true);
    ASSERT_TRUE(plane.Create(4, 3, 8));
    ASSERT_TRUE(mask.Create(2, 2, 1));  // smaller than the plane: its reads must not clamp
    ASSERT_TRUE(source.Create(4, 3, 8));
    plane.Fill(7);
    mask.SetPixelValue(1, 1, 1);
    YADIB::ClearMasked(plane, mask);
    EXPECT_EQ(plane.GetPixelValue(1, 1), 0u);
    EXPECT_EQ(plane.GetPixelValue(3, 2), 7u);  // outside the mask
    YADIB::SetMasked(plane, mask, 4);
    EXPECT_EQ(plane.GetPixelValue(1, 1), 4u);

    source.Fill(5);
    plane.Fill(1);
    YADIB::CopyUnmasked(plane, 1, 0, source, mask, 0, 0, YRect(0, 0, 3, 2));
    EXPECT_EQ(plane.GetPixelValue(1, 0), 5u);
    EXPECT_EQ(plane.GetPixelValue(2, 1), 1u);  // mask 1 there
    EXPECT_EQ(plane.GetPixelValue(3, 1), 1u);  // beyond the mask's width
    EXPECT_EQ(plane.GetPixelValue(1, 2), 1u);  // beyond its height

    YADIB image;
    ASSERT_TRUE(image.Create(4, 4, 24, 8, 0, true));
    image.Plane(1)->SetPixelValue(3, 0, 2);
    YDIB built(false, true);
    ASSERT_TRUE(built.Create(4, 4, 1));
    image.BuildMask(built, 1, 2, 0, 0, YRect(), false);
    EXPECT_EQ(built.GetPixelValue(3, 0), 1u);
    EXPECT_EQ(built.GetPixelValue(0, 0), 0u);
}

// The mask is the floating area's: its pixel (0, 0) is the selection's top-left, wherever
// that lies in the image, and the shifted rows (columns) are those of the image.
TEST(YADIBTest, AStaggeredMaskMarksTheHalfCellsOfASelectionAwayFromTheCorner)
{
    // The area lifted from the image rectangle (3, 2)-(6, 6), one black pixel in it.
    const YRect selection(3, 2, 6, 6);
    YADIB area;
    ASSERT_TRUE(area.Create(4, 5, 24, 0, 0, true));
    area.Plane(0)->SetPixelValue(2, 1, 0);
    const struct {
        int rulerMode, parity;
        const char* rows;
    } cases[] = {
        {0, 0, "0000 0010 0000 0000 0000"},
        // Rows staggered: image rows 3 and 5 shifted, or 2, 4 and 6.
        {1, 0, "0000 1010 0000 1000 0000"},
        {1, 1, "1000 0010 1000 0000 1000"},
        // Columns staggered: image columns 3 and 5, or 4 and 6.
        {2, 0, "1010 0010 0000 0000 0000"},
        {2, 1, "0101 0010 0000 0000 0000"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << t.rulerMode << ", parity " << t.parity);
        YDIB mask(false, true);
        ASSERT_TRUE(mask.Create(4, 5, 1));
        area.BuildMask(mask, 0, 0, t.rulerMode, t.parity, selection, t.rulerMode != 0);
        std::string rows;
        for (int32_t y = 0; y < mask.Height(); ++y) {
            if (y)
                rows += ' ';
            for (int32_t x = 0; x < mask.Width(); ++x)
                rows += mask.GetPixelValue(x, y) ? '1' : '0';
        }
        EXPECT_EQ(t.rows, rows);
    }
}

TEST(YADIBTest, DrawMaskedShowsTheImageWhereTheMaskIsClear)
{
    YADIB image;
    ASSERT_TRUE(image.Create(2, 2, 24, 1, 0, true));
    image.Plane(0)->Fill(0);  // black: leaves the target as it is through SRCPAINT
    image.Plane(0)->SetPixelValue(0, 0, 0x0000FF);
    image.Plane(1)->Fill(1);  // white: keeps the target through SRCAND
    image.Plane(1)->SetPixelValue(0, 0, 0);

    YDIB target(true, true);
    ASSERT_TRUE(target.Create(4, 4, 32));
    target.Fill(0x00FF00);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, target.Section());
    EXPECT_TRUE(image.DrawMasked(dc, YRect(0, 0, 3, 3), 0, 1, YRect(0, 0, 1, 1)));  // doubled
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(target.GetPixel(1, 1), 0x0000FFu);
    EXPECT_EQ(target.GetPixel(2, 1), 0x00FF00u);
    EXPECT_EQ(target.GetPixel(3, 3), 0x00FF00u);

    YADIB flat(0);  // plain DIBs have no bitmap to select
    ASSERT_TRUE(flat.Create(2, 2, 24, 1, 0, true));
    HDC screenDC = GetDC(nullptr);
    EXPECT_FALSE(flat.DrawMasked(screenDC, YRect(0, 0, 1, 1), 0, 1, YRect(0, 0, 1, 1)));
    ReleaseDC(nullptr, screenDC);
    EXPECT_FALSE(image.DrawMasked(nullptr, YRect(0, 0, 1, 1), 0, 2, YRect(0, 0, 1, 1)));
}

TEST(YADIBTest, UndoRecordHoldsTheRectangle)
{
    YADIB image;
    ASSERT_TRUE(image.Create(5, 5, 24, 8, 0, true));
    image.Plane(1)->SetPixelValue(2, 3, 6);
    YUndoHistory history;
    ASSERT_TRUE(YVarItem_YADIB::Record(history, image, 1, 2, 3, 4, true, true, 1, 7));
    image.Fill(0, 0, 0);
    const auto* record = static_cast<const YVarItem_YADIB*>(history.GetCurrent());
    EXPECT_EQ(record->GetTypeTag(), 3);
    EXPECT_EQ(record->link, 1);
    EXPECT_EQ(record->rect, YRect(1, 2, 3, 4));
    EXPECT_EQ(record->inPlace, 1u);
    EXPECT_EQ(record->parity, 1u);
    EXPECT_EQ(record->layer, 7u);
    YSize size;
    record->snapshot.GetSize(size);
    EXPECT_EQ(size, YSize(3, 3));
    EXPECT_EQ(record->snapshot.Plane(1)->GetPixelValue(1, 1), 6u);
}
