/*
 * Parses toolbar description strings with YwToolBarParseSpec and checks the button records it
 * fills in. Semicolons part the items, and backquotes part the fields of an item: label, command,
 * width, image, tooltip and kind. The first test compares the fields of one item at a time; the
 * later ones run longer strings through Place, which reduces the records to rectangles with page
 * numbers, so that a whole layout compares as one vector. The parser returns the number of pages,
 * not of buttons, and the button array counts from 1.
 */
#include "widgets/ytoolbarspec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/yspec_testing.h"

namespace {

using ytest::Dump;

}  // namespace

TEST(YToolBarSpecTest, ItemsBecomeButtonsWithTheirFields)
{
    struct Case {
        const char* item;
        const char* label;
        const char* tooltip;
        uint16_t command;
        int32_t width, height;  // of the rectangle, edges included
        // In these cases an ordinary button has state 0x18; an image adds 0x20, a separator
        // without an image 0x40, a sixth field starting with t 0x100, one starting with g 0x200,
        // and the "!" after g 0x01. So x1, with an image and g800, expects 0x18 + 0x20 + 0x200 =
        // 0x238.
        uint16_t state, group, column, row, entry;
    } const cases[] = {
        // Default width (25 x 22 cell): the rectangle is 26 pixels wide and 21 high.
        {"Open`102``4`Oepn", "Open", "Oepn", 102, 26, 21, 0x38, 0, 0, 4, 1},
        {"x1`801`14`1,8,2`View size x1`g800", "x1", "View size x1", 801, 15, 21, 0x238, 800, 1, 8, 2},
        {"a`1`0", "a", "", 1, 26, 21, 0x18, 0, 0, 0, 1},
        {"a`1`-5", "a", "", 1, 26, 21, 0x18, 0, 0, 0, 1},
        {"a`1`x", "a", "", 1, 26, 21, 0x18, 0, 0, 0, 1},
        {"t`1````t", "t", "", 1, 26, 21, 0x118, 0, 0, 0, 1},
        {"t`1````toggle", "t", "", 1, 26, 21, 0x118, 0, 0, 0, 1},
        {"g`1````g!800", "g", "", 1, 26, 21, 0x219, 800, 0, 0, 1},
        {"g`1````g", "g", "", 1, 26, 21, 0x218, 0, 0, 0, 1},
        {"g`1````g!", "g", "", 1, 26, 21, 0x219, 0, 0, 0, 1},
        {"p`1````x", "p", "", 1, 26, 21, 0x18, 0, 0, 0, 1},
        // "-" as the command: a disabled button without label.
        {"a`-`9", "", "", 0, 10, 21, 0x08, 0, 0, 0, 1},
        {"-", "-", "", 0, 26, 21, 0x58, 0, 0, 0, 1},
        {"/", "/", "", 0, 13, 10, 0x58, 0, 0, 0, 1},
        // An image on a separator makes it a button with an icon.
        {"-`1``4", "-", "", 1, 26, 21, 0x38, 0, 0, 4, 1},
        {"i`1``2,3", "i", "", 1, 26, 21, 0x38, 0, 3, 3, 1},
        {"i`1``1,2,3,4", "i", "", 1, 26, 21, 0x38, 0, 0, 0, 1},
        {"n`-1", "n", "", 65535, 26, 21, 0x18, 0, 0, 0, 1},
        // The seventh field and later are not read.
        {"a`1`````t`g", "a", "", 1, 26, 21, 0x18, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        YArray<YButtonItem> buttons;
        EXPECT_EQ(YwToolBarParseSpec(buttons, YStr(c.item), YToolBarCell()), 1);
        // An assertion that stops the test, because the next line dereferences the first element.
        ASSERT_EQ(buttons.GetCount(), 1);
        const YButtonItem& b = *buttons.GetAt(1);
        EXPECT_EQ(Dump(b.label), c.label);
        EXPECT_EQ(Dump(b.tooltip), c.tooltip);
        EXPECT_EQ(b.command, c.command);
        EXPECT_EQ(b.rect.left, 1);
        EXPECT_EQ(b.rect.top, 0);
        // With the default cell of 25 x 22 the right edge is 1 + 25 = 26 and the bottom edge 22 -
        // 2 = 20, which gives 26 and 21 pixels once both edges count.
        EXPECT_EQ(b.rect.GetWidth(), c.width);
        EXPECT_EQ(b.rect.GetHeight(), c.height);
        EXPECT_EQ(b.state, c.state);
        EXPECT_EQ(b.group, c.group);
        // Pages are numbered from 0, although the parser returns their count, here 1.
        EXPECT_EQ(b.page, 0);
        EXPECT_EQ(b.iconColumn, c.column);
        EXPECT_EQ(b.iconRow, c.row);
        EXPECT_EQ(b.iconEntry, c.entry);
    }
}

namespace {

struct Placed {
    int32_t left, top, right, bottom, page;
    bool operator==(const Placed& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom && page == o.page;
    }
};

// gtest finds this through the namespace of Placed and prints readable rectangles when two layouts
// differ.
std::ostream& operator<<(std::ostream& os, const Placed& p)
{
    return os << "(" << p.left << "," << p.top << ")-(" << p.right << "," << p.bottom << ") page " << p.page;
}

// Parses spec and copies out where the buttons landed, in item order. The page count goes to pages
// only if the caller passes a pointer.
std::vector<Placed> Place(const char* spec, const YToolBarCell& cell, int32_t* pages = nullptr)
{
    YArray<YButtonItem> buttons;
    const int32_t n = YwToolBarParseSpec(buttons, YStr(spec), cell);
    if (pages)
        *pages = n;
    std::vector<Placed> out;
    for (int32_t i = 1; i <= buttons.GetCount(); ++i) {
        const YButtonItem& b = *buttons.GetAt(i);
        out.push_back({b.rect.left, b.rect.top, b.rect.right, b.rect.bottom, b.page});
    }
    return out;
}

// A perLine of 0 means no wrapping, as the long single lines in the cases below show.
YToolBarCell Cell(int32_t w, int32_t h, int32_t perLine = 0, bool gap = false)
{
    YToolBarCell c;
    c.width = w;
    c.height = h;
    c.perLine = perLine;
    c.gapEveryFour = gap;
    return c;
}

}  // namespace

TEST(YToolBarSpecTest, ButtonsArePlacedSideBySideTwoPixelsApart)
{
    // An item starts two pixels after the right edge of the one before: in a cell 25 wide the
    // first ends at 26 and the next starts at 28. A wrapped line moves down by the cell height.
    // The extra gap puts the fifth button at 47 + 2 + 5 = 54. Coordinates that would pass 32767
    // stay there.
    struct Case {
        const char* spec;
        YToolBarCell cell;
        // Each ">" opens a page even if nothing follows on it, so "a;b;>;c;>;>;d" has four pages
        // and no button on page 2.
        int32_t pages;
        std::vector<Placed> placed;
    } const cases[] = {
        {"a`1;b`2;c`3", Cell(25, 22), 1, {{1, 0, 26, 20, 0}, {28, 0, 53, 20, 0}, {55, 0, 80, 20, 0}}},
        // Empty items are skipped; "@>" ends the string.
        {"a`1;;b`2;@>;c`3", Cell(25, 22), 1, {{1, 0, 26, 20, 0}, {28, 0, 53, 20, 0}}},
        // A half separator is half as wide and half as high.
        {"a;/;b", Cell(28, 28), 1, {{1, 0, 29, 26, 0}, {31, 0, 45, 12, 0}, {47, 0, 75, 26, 0}}},
        // Wrapping after two a line.
        {"a;b;c;d;e", Cell(10, 10, 2), 1,
         {{1, 0, 11, 8, 0}, {13, 0, 23, 8, 0}, {1, 10, 11, 18, 0}, {13, 10, 23, 18, 0}, {1, 20, 11, 28, 0}}},
        // Five more pixels before the fifth button.
        {"a;b;c;d;e", Cell(10, 10, 0, true), 1,
         {{1, 0, 11, 8, 0}, {13, 0, 23, 8, 0}, {25, 0, 35, 8, 0}, {37, 0, 47, 8, 0}, {54, 0, 64, 8, 0}}},
        // Every page starts at the left edge.
        {"a;b;>;c;>;>;d", Cell(10, 10), 4, {{1, 0, 11, 8, 0}, {13, 0, 23, 8, 0}, {1, 0, 11, 8, 1}, {1, 0, 11, 8, 3}}},
        {"a;b;>;c;d", Cell(10, 10, 1), 2,
         {{1, 0, 11, 8, 0}, {1, 10, 11, 18, 0}, {1, 0, 11, 8, 1}, {1, 10, 11, 18, 1}}},
        {"", Cell(10, 10), 1, {}},
        // The largest widths: placement holds at the largest window coordinate.
        {"a`1`2147483647;b`2`2147483647;c;d;e", Cell(10, 10, 0, true), 1,
         {{1, 0, 32767, 8, 0}, {32767, 0, 32767, 8, 0}, {32767, 0, 32767, 8, 0}, {32767, 0, 32767, 8, 0},
          {32767, 0, 32767, 8, 0}}},
        {"/`1`2147483647;b", Cell(10, 10), 1, {{1, 0, 32767, 3, 0}, {32767, 0, 32767, 8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        int32_t pages = 0;
        // This call also stores the page count, so the check of pages has to come after it.
        EXPECT_EQ(Place(c.spec, c.cell, &pages), c.placed);
        EXPECT_EQ(pages, c.pages);
    }
}

TEST(YToolBarSpecTest, TheViewersToolbarIsPlacedInItsCells)
{
    const char* spec =
        "@<`;-;Open`102``4`Oepn;-;"
        "x1`801`14`1,8,2`View size x1`g800;x2`802`14`1,8,2`View size x2`g800;"
        "x4`803`14`1,9,2`View size x4`g800;x6`804`16`1,9,2`View size x6`g800;"
        "x8`805`16`1,10,2`View size x8`g800;x10`806`18`1,11,2`View size x10`g800;/;"
        "mark`307``1,1,2`Show Mark`t;mesh`306``1,2,2`Show Mesh`t;/;real5`308``1,3,2`Real View`t;@>";
    const std::vector<Placed> placed = Place(spec, Cell(28, 28));
    // "@<" and "@>" make no buttons, which leaves 14. The indexing below relies on that size.
    ASSERT_EQ(placed.size(), 14u);
    EXPECT_EQ(placed[0], (Placed{1, 0, 29, 26, 0}));
    EXPECT_EQ(placed[1], (Placed{31, 0, 59, 26, 0}));
    // x1 has its own width of 14: three items of 28 start at 1, 31 and 61, so it starts at 91 and
    // ends at 105.
    EXPECT_EQ(placed[3], (Placed{91, 0, 105, 26, 0}));
    EXPECT_EQ(placed[9], (Placed{195, 0, 209, 12, 0}));  // the half gap
    EXPECT_EQ(placed[13], (Placed{287, 0, 315, 26, 0}));

    YArray<YButtonItem> buttons;
    // Parsed a second time because Place keeps only rectangles and pages, not the kind, group or
    // icon.
    YwToolBarParseSpec(buttons, YStr(spec), Cell(28, 28));
    // GetAt counts from 1, so 4 to 9 are the buttons x1 to x10, found at placed[3] to placed[8].
    for (int32_t i = 4; i <= 9; ++i) {
        EXPECT_EQ(buttons.GetAt(i)->Kind(), kYwButtonGroup) << i;
        EXPECT_EQ(buttons.GetAt(i)->group, 800) << i;
        EXPECT_EQ(buttons.GetAt(i)->iconColumn, 1) << i;
    }
    EXPECT_EQ(buttons.GetAt(11)->Kind(), kYwButtonToggle);
    EXPECT_EQ(buttons.GetAt(9)->iconRow, 11);
}
