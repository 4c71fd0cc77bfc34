/*
 * Checks the text lines that YwBuildBeadsProcedure makes from a colour plane and a plane of mark
 * indices. Beads holds both planes and the mark table, paints cells into them, and turns the
 * resulting lines into bytes to compare. Lines reads the planes as they stand, so a test paints
 * its beads first.
 */
#include "viewer/ystitchbeads.h"

#include <gtest/gtest.h>

#include <string>

#include "gdi/ydib.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/ystitchmarktable.h"

namespace {

struct Beads {
    YDIB colour, marks;
    YStitch_MarkTable table;

    Beads(int32_t cellsAcross, int32_t cellsDown)
    {
        // Two pixels a cell each way, matching the default unit of Lines; 5 x 2 cells make 10 x 4
        // pixels.
        colour.Create(cellsAcross * 2, cellsDown * 2, 24);
        colour.Fill(0xFFFFFF);
        marks.Create(cellsAcross * 2, cellsDown * 2, 8);
        marks.Fill(0);
        YStitch_MarkTableEntry* e = table.Entry(1);
        e->colour = 0x0000FF;
        e->markCode = 'a';
        e = table.Entry(2);
        e->colour = 0x00FF00;
        e->markCode = 'b';
    }
    void Bead(int32_t cx, int32_t cy, int32_t index)
    {
        // The low bit of d is the column and the high bit the row, so d = 2 is the lower left
        // pixel.
        for (int d = 0; d < 4; ++d) {
            marks.SetPixelValue(cx * 2 + (d & 1), cy * 2 + (d >> 1), static_cast<uint32_t>(index));
            colour.SetPixelValue(cx * 2 + (d & 1), cy * 2 + (d >> 1), table.Entry(index)->colour);
        }
    }
    std::vector<std::string> Lines(int32_t direction, int32_t perLine, int32_t unit = 2)
    {
        std::vector<YStr> lines;
        YwBuildBeadsProcedure(&colour, &marks, colour.Width(), colour.Height(), unit, direction, perLine, table,
                              lines);
        std::vector<std::string> out;
        for (const YStr& l : lines)
            out.push_back(YTestStrBytes(l));
        return out;
    }
};

}  // namespace

TEST(BeadsProcedure, RunsOfEqualBeadsRowByRow)
{
    Beads b(5, 2);
    b.Bead(0, 0, 1);
    b.Bead(1, 0, 1);
    b.Bead(3, 0, 2);
    // Row 1: a a . b . ; row 2 wholly empty: one blank item of the row's width.
    const std::vector<std::string> top = b.Lines(0, 10);
    ASSERT_EQ(top.size(), 2u);
    // The runs 2 + 1 + 1 + 1 fill the 5 cells; the head numbers the row from the top, then from
    // the bottom.
    EXPECT_EQ(top[0], "   1 /    2\na  2\n   1\nb  1\n   1\n");
    EXPECT_EQ(top[1], "   2 /    1\n   5\n");

    const std::vector<std::string> bottom = b.Lines(1, 10);
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(bottom[0], "   2 /    1\n   5\n");
    // Direction 1 reverses the order of rows only: numbering and the runs within a row stay.
    EXPECT_EQ(bottom[1], top[0]);

    // One item a line: each line starts with the row head.
    const std::vector<std::string> single = b.Lines(0, 1);
    // Four runs in row 1 and one in row 2.
    ASSERT_EQ(single.size(), 5u);
    EXPECT_EQ(single[0], "   1 /    2\na  2\n");
    EXPECT_EQ(single[3], "   1 /    2\n   1\n");
    EXPECT_EQ(single[4], "   2 /    1\n   5\n");
    // Two a line: the row's last line holds what is left.
    const std::vector<std::string> pairs = b.Lines(0, 2);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[1], "   1 /    2\nb  1\n   1\n");
}

TEST(BeadsProcedure, MissingPlanesAndUnitsBelowOne)
{
    Beads b(3, 1);
    std::vector<YStr> lines;
    YwBuildBeadsProcedure(&b.colour, nullptr, 6, 2, 2, 0, 4, b.table, lines);
    ASSERT_EQ(lines.size(), 1u);
    // 6 pixels at unit 2 are 3 blank cells.
    EXPECT_EQ(YTestStrBytes(lines[0]), "   1 /    1\n   3\n");
    // A unit of 0 is 1: every pixel a cell.
    const std::vector<std::string> fine = b.Lines(0, 4, 0);
    ASSERT_EQ(fine.size(), 2u);
    EXPECT_EQ(fine[0], "   1 /    2\n   6\n");
}
