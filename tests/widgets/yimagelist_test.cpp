/*
 * Loads a bitmap strip into list entries and draws single cells on a small grey canvas. The first
 * test compares the result with character pictures, one letter per pixel by the strip legend. The
 * second goes through entries and cells that can't be used, and expects a false return and an
 * untouched canvas.
 */
#include "widgets/yimagelist.h"

#include <gtest/gtest.h>

#include "gdi/ydc.h"
#include "gdi/ydraw_testing.h"
#include "gdi/ygdi_testing.h"
#include "widgets/yicon_testing.h"

namespace {

using ytest::StripLegend;

// The legend shows this background as '-', and no strip colour equals it, so undrawn pixels stand
// out.
constexpr COLORREF kGrey = RGB(128, 128, 128);

class YImageListTest : public YLiveObjectsTest {};

}  // namespace

TEST_F(YImageListTest, CellsAreDrawnThroughTheirMasks)
{
    YImageList list;
    ASSERT_TRUE(list.SetCount(1));
    ASSERT_TRUE(list.LoadEntry(1, kYwTestStrip, kYwTestStripCell, kYwTestStripCell, kYwTestStripMargin));
    // The margin comes off both sides: 6 - 2 * 1 = 4.
    EXPECT_EQ(list.GetIconSize(1), YSize(4, 4));

    // Columns count image and mask cells alike, so the second icon is column 3 (from x 12) and its
    // mask column 4 (from x 18).
    struct Case {
        int32_t column, row;
        const char* picture;  // the 6 x 6 around the point (1, 1)
    } const cases[] = {
        {1, 1, "------\n-rr---\n-rr---\n-rr---\n-rr---\n------\n"},
        {0, 0, "------\n-rr---\n-rr---\n-rr---\n-rr---\n------\n"},  // 0 names the first too
        {1, 2, "------\n-gg---\n-gg---\n-gg---\n-gg---\n------\n"},
        {3, 1, "------\n-bb---\n-bb---\n-bb---\n-bb---\n------\n"},
        {3, 2, "------\n-oo---\n-oo---\n-oo---\n-oo---\n------\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        YTestCanvas canvas(6, 6, kGrey);
        YBorrowedDC dc(canvas.Hdc());
        EXPECT_TRUE(list.DrawCell(dc, YPoint(1, 1), c.column, c.row, 1));
        // Of the 4 x 4 area drawn from (1, 1), only the opaque left half, x 1 and 2, changes.
        EXPECT_EQ(Picture(canvas, YRect(0, 0, 5, 5), StripLegend()), c.picture);
    }
}

TEST_F(YImageListTest, NothingIsDrawnFromAMissingEntryOrCell)
{
    YImageList list;
    ASSERT_TRUE(list.SetCount(3));
    ASSERT_TRUE(list.LoadEntry(1, kYwTestStrip, kYwTestStripCell, kYwTestStripCell, kYwTestStripMargin));
    // Entry 2 stays empty; entry 3 names no resource.
    EXPECT_FALSE(list.LoadEntry(3, "NO_SUCH_STRIP", 6, 6, 1));
    // Entries count from 1 to 3 here, so 0 and 4 are both refused.
    EXPECT_FALSE(list.LoadEntry(0, kYwTestStrip, 6, 6, 1));
    EXPECT_FALSE(list.LoadEntry(4, kYwTestStrip, 6, 6, 1));
    EXPECT_FALSE(list.LoadEntry(2, kYwTestStrip, 0, 6, 1));

    // Row 0x7FFFFFFF times the cell height of 6 would not fit in 32 bits.
    struct Case {
        int32_t column, row, entry;
    } const cases[] = {
        {1, 1, 0}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}, {1, 1, -1},
        {4, 1, 1},  // the last column has no mask to its right
        {1, 3, 1},  // below the strip
        {100000, 1, 1}, {1, 0x7FFFFFFF, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " of " << c.entry);
        YTestCanvas canvas(6, 6, kGrey);
        YBorrowedDC dc(canvas.Hdc());
        EXPECT_FALSE(list.DrawCell(dc, YPoint(1, 1), c.column, c.row, c.entry));
        // All 6 x 6 pixels keep the background.
        EXPECT_EQ(canvas.Count(kGrey), 36);
    }

    // A margin that pushes the last row's cell past the strip's bottom.
    ASSERT_TRUE(list.LoadEntry(2, kYwTestStrip, 6, 6, 3));
    YTestCanvas canvas(6, 6, kGrey);
    YBorrowedDC dc(canvas.Hdc());
    EXPECT_TRUE(list.DrawCell(dc, YPoint(0, 0), 1, 1, 2));
    EXPECT_FALSE(list.DrawCell(dc, YPoint(0, 0), 1, 2, 2));

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.DrawCell(dc, YPoint(0, 0), 1, 1, 1));
}
