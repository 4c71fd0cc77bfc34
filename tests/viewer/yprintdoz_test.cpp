/*
 * Checks how a chart is divided into printed pages, without drawing any of them. A test builds a
 * chart, hands it to a body with options and a mesh size, has the body lay out its pages for given
 * paper, and then reads the counts, page numbers, cuts and cell sizes it reports. Lengths on paper
 * are in hundredths of a millimetre, and cuts and cell units are in half stitches, so a stitch
 * covers two units. The chart, options and mesh size have to be set before the layout is prepared,
 * because the results are worked out from them.
 */
#include "viewer/yprintdoz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "yprintdoz_testing.h"

namespace {

// A body already laid out for one chart on one paper. The paper rectangles are kept as members so
// that a test can prepare the same body again, for another chart on the same page.
struct Prepared {
    YPrintDOZ body;
    YRect page;
    YRect printable;

    // The mesh is half a stitch in hundredths of a millimetre: 130 stands for stitches of 2 x 1.30
    // = 2.60 mm.
    Prepared(YTestPrintChart& chart, uint16_t options, double mesh = 130.0, uint32_t paper = kYwPaperA4,
             uint32_t orientation = DMORIENT_PORTRAIT)
    {
        YTestPaperRects(paper, orientation, page, printable);
        body.SetChart(&chart.chart);
        body.SetOptions(options);
        body.SetMeshSize(mesh);
        body.PrepareFor(page, printable);
    }
    const YPrintDOZPages& P() const { return body.GetPages(); }
};

// Cuts start at 0, end at the image size, and step by whole stitches: every stitch lies on
// exactly one page.
void ExpectCutsCover(const std::vector<int32_t>& cuts, int32_t size)
{
    // Also keeps front() and back() off an empty list. A failure here leaves only this helper; the
    // calling test goes on.
    ASSERT_GE(cuts.size(), 2u);
    EXPECT_EQ(cuts.front(), 0);
    EXPECT_EQ(cuts.back(), size);
    for (size_t i = 1; i < cuts.size(); i++) {
        EXPECT_GT(cuts[i], cuts[i - 1]);
        // An odd cut would split a stitch between two pages. The last cut is left out because it
        // is already held to the image size.
        if (i + 1 < cuts.size()) {
            EXPECT_EQ(cuts[i] % 2, 0);
        }
    }
}

}  // namespace

TEST(YPrintDOZPrepare, PagesPlacementAndNumbersOnA4)
{
    struct Case {
        const char* name;
        int32_t across, down;
        uint16_t options;
        double mesh;
        int32_t pagesAcross, pagesDown, count, placement, firstChart, tablePage;
    };
    // The table goes with the last chart page when that has room. For "large", 999 stitches at 70
    // a page make 15 columns and 714 at 90 make 8 rows, 120 pages in all. The last page then holds
    // 999 - 14 x 70 = 19 stitches across and 714 - 7 x 90 = 84 down: too tall for a table below,
    // narrow enough for one beside.
    const Case cases[] = {
        {"small", 20, 20, kYTestPrintDefault, 130, 1, 1, 1, kYwTableBelow, 1, 1},
        {"separate table", 20, 20, kYTestPrintDefault | kYwPrintSeparateTable, 130, 1, 1, 2, kYwTableOwnPage, 1, 2},
        {"finished image", 20, 20, kYTestPrintDefault | kYwPrintFinishedImage, 130, 1, 1, 2, kYwTableBelow, 2, 2},
        {"narrow", 30, 90, kYTestPrintDefault, 130, 1, 1, 1, kYwTableBeside, 1, 1},
        {"full page", 70, 90, kYTestPrintDefault, 130, 1, 1, 2, kYwTableOwnPage, 1, 2},
        {"four pages", 140, 100, kYTestPrintDefault, 130, 2, 2, 4, kYwTableBelow, 1, 4},
        {"large", 999, 714, kYTestPrintDefault, 130, 15, 8, 120, kYwTableBeside, 1, 120},
        // 56 x 32 pages at 10 mm: held to 20 across, with smaller cells.
        {"large at 10 mm", 999, 714, kYTestPrintDefault, 500, 20, 12, 240, kYwTableBelow, 1, 240},
    };
    // Every case gets the picture, but only the one with the finished-image option gains a page
    // for it, in front, so its chart starts on page 2. A picture alone must not add a page.
    YDIB picture;
    ASSERT_TRUE(picture.Create(30, 20, 24));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YTestPrintChart chart(c.across, c.down);
        chart.chart.finishedImage = &picture;
        Prepared p(chart, c.options, c.mesh);
        EXPECT_EQ(p.P().pagesAcross, c.pagesAcross);
        EXPECT_EQ(p.P().pagesDown, c.pagesDown);
        EXPECT_EQ(p.P().pageCount, c.count);
        EXPECT_EQ(p.P().placement, c.placement);
        EXPECT_EQ(p.P().firstChartPage, c.firstChart);
        EXPECT_EQ(p.P().lastChartPage, c.firstChart + c.pagesAcross * c.pagesDown - 1);
        // A table below or beside the chart shares the last chart page's number; one on its own
        // page has the number after it.
        EXPECT_EQ(p.P().tablePage, c.tablePage);
        // Pages count from 1, so 0 says there are no such pages.
        EXPECT_EQ(p.P().firstCommentPage, 0);
        EXPECT_EQ(p.P().firstBeadPage, 0);
        ExpectCutsCover(p.P().columnCuts, c.across * 2);
        ExpectCutsCover(p.P().rowCuts, c.down * 2);
    }
}

TEST(YPrintDOZPrepare, StitchesAPageAndCellSizes)
{
    YTestPrintChart chart(200, 200);
    Prepared p(chart, kYTestPrintDefault);
    // 70 x 90 stitches of 2.60 mm on A4 portrait.
    EXPECT_EQ(p.P().columnCuts[1], 140);
    // The first cut after 0 ends the first page: 180 half stitches are 90 stitches, and 180 x 130
    // = 23400, or 234 mm of the page's height.
    EXPECT_EQ(p.P().rowCuts[1], 180);
    EXPECT_EQ(p.P().unitWidth, 130);
    Prepared half(chart, kYTestPrintDefault, 65);
    EXPECT_EQ(half.P().unitWidth, 65);
}

TEST(YPrintDOZPrepare, CommentPagesAndBeadPages)
{
    {
        // 40 comment lines a page on Letter landscape: 41 lines take two pages.
        YTestPrintChart chart(10, 10);
        chart.SetComment(41);
        Prepared p(chart, kYTestPrintDefault, 130, kYwPaperLetter, DMORIENT_LANDSCAPE);
        EXPECT_EQ(p.P().commentLinesPerPage, 40);
        // Preparing sets this bit itself from the length of the comment: the same options leave it
        // clear for the three lines further down.
        EXPECT_TRUE(p.body.HasOption(kYwPrintOwnCommentPages));
        EXPECT_EQ(p.P().firstCommentPage, 2);
        EXPECT_EQ(p.P().lastCommentPage, 3);
        EXPECT_EQ(p.P().pageCount, 3);
        chart.SetComment(0);
        Prepared none(chart, kYTestPrintDefault, 130, kYwPaperLetter, DMORIENT_LANDSCAPE);
        EXPECT_EQ(none.P().pageCount, 1);
        EXPECT_EQ(none.P().firstCommentPage, 0);
        // Three lines fit under the table.
        chart.SetComment(3);
        Prepared under(chart, kYTestPrintDefault, 130, kYwPaperLetter, DMORIENT_LANDSCAPE);
        EXPECT_EQ(under.P().pageCount, 1);
        EXPECT_FALSE(under.body.HasOption(kYwPrintOwnCommentPages));
    }
    {
        // 70 procedure lines of one run each, 70 lines a page: one page, no empty one after.
        YTestPrintChart chart(10, 70);
        chart.info.fb2.chartType = 0x10;
        // Each row has a single value, so it is one run and gives one procedure line, and
        // neighbouring rows differ. The 70 lines fill the page exactly, where a wrong rounding up
        // would add a second page.
        for (int32_t y = 0; y < 70; y++)
            for (int32_t x = 0; x < 10; x++)
                chart.SetStitch(x, y, y % 3);
        chart.chart.hasBeadProcedure = true;
        Prepared p(chart, kYTestPrintDefault | kYwPrintBeadsTable);
        EXPECT_EQ(p.P().beadColumns, 18);
        EXPECT_EQ(p.P().beadLinesPerPage, 70);
        EXPECT_EQ(p.body.GetBeadLines().size(), 70u);
        EXPECT_EQ(p.P().firstBeadPage, 2);
        EXPECT_EQ(p.P().lastBeadPage, 2);
        EXPECT_EQ(p.P().pageCount, 2);
        // Without the option, or without a procedure, no bead pages.
        Prepared off(chart, kYTestPrintDefault);
        EXPECT_EQ(off.P().pageCount, 1);
        chart.chart.hasBeadProcedure = false;
        Prepared noProcedure(chart, kYTestPrintDefault | kYwPrintBeadsTable);
        EXPECT_EQ(noProcedure.P().pageCount, 1);
    }
}

TEST(YPrintDOZPrepare, FinishedSizeOfTheOpenChart)
{
    YTestPrintChart chart(140, 100);
    chart.info.header.countUnit = 1;
    chart.info.header.threads = 1;
    chart.info.fb2.hCount = 14.0f;
    // With no vertical count the height is worked out from the horizontal one: 100 / 14 x 2.54,
    // about 18.14 cm.
    chart.info.fb2.vCount = 0.0f;
    Prepared p(chart, kYTestPrintDefault);
    EXPECT_EQ(p.P().stitchesAcross, 140);
    EXPECT_EQ(p.P().stitchesDown, 100);
    EXPECT_NEAR(p.P().finishedWidth, 25.40, 1e-9);
    EXPECT_NEAR(p.P().finishedHeight, 100 / 14.0 * 2.54, 1e-9);
    // Another chart prepared after it has its own size, whatever was drawn before.
    YTestPrintChart other(70, 50);
    // The counts are copied, so only the number of stitches differs: 70 / 14 x 2.54 = 12.70 cm.
    other.info = chart.info;
    p.body.SetChart(&other.chart);
    p.body.PrepareFor(p.page, p.printable);
    EXPECT_NEAR(p.P().finishedWidth, 12.70, 1e-9);
}

// Finite sizes are held between 5 and 1500, that is 0.1 to 30 mm. Values that are not finite give
// the default of 130 instead of a limit, so infinity does not end at 1500 as 1e9 does. One body
// takes all the values in turn, which shows that the default comes back and not the size set
// before: 5 precedes the NaN.
TEST(YPrintDOZPrepare, MeshSizeStaysWithinTheScrollBarsRange)
{
    YPrintDOZ body;
    const struct {
        double in, out;
    } cases[] = {{130, 130},   {5, 5},      {1500, 1500}, {4.9, 5},
                 {1e9, 1500}, {-3, 5},     {std::numeric_limits<double>::quiet_NaN(), 130},
                 {std::numeric_limits<double>::infinity(), 130}};
    for (const auto& c : cases) {
        body.SetMeshSize(c.in);
        EXPECT_EQ(body.GetMeshSize(), c.out) << c.in;
    }
}

TEST(YPrintDOZPrepare, LimitsGiveFiniteCountsAndPagesThatHoldAStitch)
{
    struct Case {
        const char* name;
        YRect page, printable;
        double mesh, aspect;
        int32_t rows;
    };
    YRect a4, a4p;
    YTestPaperRects(kYwPaperA4, DMORIENT_PORTRAIT, a4, a4p);
    // The first two papers are narrower than the margins taken off them, so the usable width is
    // below zero and a page must still take a stitch. Flat cells would be 130 / 256, about half a
    // unit high, and are held at 1; tall ones would be 1500 x 256 units and are held to the page.
    const Case cases[] = {
        {"tiny paper", YRect(0, 0, 999, 999), YRect(50, 100, 949, 899), 130, 1.0, 3},
        {"no printable area", YRect(0, 0, 999, 999), YRect(50, 100, 50, 100), 130, 1.0, 3},
        {"0.1 mm", a4, a4p, 5, 1.0, 3},
        {"30 mm", a4, a4p, 1500, 1.0, 3},
        {"flat cells", a4, a4p, 130, 1.0 / 256, 3},
        {"tall cells", a4, a4p, 1500, 256, 3},
        {"aspect of no number", a4, a4p, 130, std::numeric_limits<double>::quiet_NaN(), 3},
        {"500 table rows", a4, a4p, 130, 1.0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YTestPrintChart chart(40, 30, c.rows);
        chart.chart.aspect = c.aspect;
        chart.SetComment(5);
        // Set up by hand because the rectangles come from the case and not from a named paper. The
        // options stay at the body's defaults.
        YPrintDOZ body;
        body.SetChart(&chart.chart);
        body.SetMeshSize(c.mesh);
        body.PrepareFor(c.page, c.printable);
        const YPrintDOZPages& p = body.GetPages();
        EXPECT_GE(p.pageCount, 1);
        // A generous ceiling: even a page for every stitch would be 1200, and 600 more leaves room
        // for table and comment pages.
        EXPECT_LE(p.pageCount, 40 * 30 + 600);
        EXPECT_GE(p.unitWidth, 1);
        EXPECT_GE(p.unitHeight, 1);
        EXPECT_GE(p.commentLinesPerPage, 1);
        EXPECT_GE(p.beadLinesPerPage, 1);
        ExpectCutsCover(p.columnCuts, 80);
        ExpectCutsCover(p.rowCuts, 60);
        // The small papers are skipped, since no cell of at least one unit could fit a usable
        // width below zero.
        if (c.printable.GetWidth() > 2 * 1600) {
            // A stitch never larger than the usable area.
            EXPECT_LE(2 * p.unitWidth, c.printable.GetWidth() - 1600);
            EXPECT_LE(2 * p.unitHeight, c.printable.GetHeight() - 4200);
        }
        if (p.placement == kYwTableOwnPage) {
            // Every table row has a place on the table pages.
            EXPECT_GE(int64_t(p.tablePages) * p.tableColumns * p.rowsPerTableColumn, c.rows + 1);
            // A table column takes 4300 units and the page 2000 besides. A single column, 6300 in
            // all, is allowed even where the paper is narrower, so the table always has somewhere
            // to go.
            EXPECT_LE(p.tableColumns * 4300 + 2000, std::max(6300, c.printable.GetWidth()));
        }
    }
}

// At most 20 page columns and 20 rows: a chart that would need more at the chosen mesh size
// is printed whole with smaller cells (the same shape), each page's block still on its page.
TEST(YPrintDOZPrepare, AtMostTwentyPagesEachWayWithTheWholeChart)
{
    // At 30 mm an A4 page holds 6 stitches across, so 400 would need 67 columns. Held to 20, each
    // column takes 400 / 20 = 20 stitches, and the smaller cells let 25 rows on a page: 400 / 25 =
    // 16. Whichever direction needs the smaller cell decides for both, which keeps the shape.
    const struct {
        const char* name;
        int32_t across, down;
        double mesh, aspect;
        int32_t pagesAcross, pagesDown;
    } cases[] = {
        // 20 stitches a column decide the cell (9.20 mm), which gives 25 a row.
        {"30 mm, 400 x 400", 400, 400, 1500, 1.0, 20, 16},
        {"30 mm, wide", 600, 10, 1500, 1.0, 20, 1},
        // 20 stitches a row decide the cell (11.75 mm high, 5.88 wide): 31 a column.
        {"30 mm, tall cells", 30, 400, 1500, 2.0, 1, 20},
        {"2.6 mm fits as chosen", 120, 160, 130, 1.0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YTestPrintChart chart(c.across, c.down, 3);
        chart.chart.aspect = c.aspect;
        Prepared prepared(chart, kYTestPrintDefault, c.mesh);
        const YPrintDOZPages& p = prepared.P();
        EXPECT_EQ(p.pagesAcross, c.pagesAcross);
        EXPECT_EQ(p.pagesDown, c.pagesDown);
        EXPECT_EQ(p.lastChartPage - p.firstChartPage + 1, p.pagesAcross * p.pagesDown);
        ExpectCutsCover(p.columnCuts, 2 * c.across);
        ExpectCutsCover(p.rowCuts, 2 * c.down);
        const int32_t usableW = prepared.printable.GetWidth() - 1600;
        const int32_t usableH = prepared.printable.GetHeight() - 4200;
        // Cuts and units both count half stitches, so their product is the block's size on paper:
        // 20 stitches of 9.20 mm are 40 x 460 = 18400.
        for (size_t i = 1; i < p.columnCuts.size(); i++)
            EXPECT_LE((p.columnCuts[i] - p.columnCuts[i - 1]) * p.unitWidth, usableW) << "column " << i;
        for (size_t i = 1; i < p.rowCuts.size(); i++)
            EXPECT_LE((p.rowCuts[i] - p.rowCuts[i - 1]) * p.unitHeight, usableH) << "row " << i;
        // The units are rounded to whole numbers, so the shape is only nearly kept; 587 / 294, for
        // example, is 1.997 and not 2.
        EXPECT_NEAR(static_cast<double>(p.unitHeight) / p.unitWidth, c.aspect, 0.05);
        // A chart within the limit must keep exactly the size chosen.
        if (c.mesh == 130) {
            EXPECT_EQ(p.unitWidth, 130);
        }
    }
}

TEST(YPrintDOZPrepare, ALargeTableGoesOnOverFurtherPages)
{
    // 240 colours on A4: the columns the page holds, then more table pages, the comment after.
    YTestPrintChart chart(20, 20, 240);
    chart.SetComment(3);
    Prepared p(chart, kYTestPrintDefault | kYwPrintSeparateTable);
    EXPECT_EQ(p.P().placement, kYwTableOwnPage);
    // The table has two rows more than the colours: 240 + 2 here, 10 + 2 in the small table below.
    EXPECT_EQ(p.P().tableRows, 242);
    // Four columns need 4 x 4300 + 2000 = 19200 units; a fifth would need 23500, more than the
    // 21000 of A4's width.
    EXPECT_EQ(p.P().tableColumns, 4);
    EXPECT_GE(p.P().tablePages, 2);
    EXPECT_GE(int64_t(p.P().tablePages) * 4 * p.P().rowsPerTableColumn, 241);
    EXPECT_EQ(p.P().tablePage, 2);
    EXPECT_EQ(p.P().firstCommentPage, 2 + p.P().tablePages);
    // The three comment lines take one page, which is the last.
    EXPECT_EQ(p.P().pageCount, p.P().firstCommentPage);
    // A table that fits: one column, one page, the rows of the table.
    YTestPrintChart small(20, 20, 10);
    Prepared q(small, kYTestPrintDefault | kYwPrintSeparateTable);
    EXPECT_EQ(q.P().tableColumns, 1);
    EXPECT_EQ(q.P().tablePages, 1);
    // The column is as long as the table itself, not as long as the page would allow.
    EXPECT_EQ(q.P().rowsPerTableColumn, 12);
}

TEST(YPrintDOZPrepare, WithoutAChartOnePlainPage)
{
    YPrintDOZ body;
    YPrinter printer;
    YPrintJob job;
    job.printer = &printer;
    job.body = &body;
    // This entry takes a printer and a job and leaves the page counts in the job, where the other
    // tests give the paper rectangles directly. Without a chart it still succeeds, with one page
    // and the body's defaults untouched.
    EXPECT_TRUE(body.PreparePages(&printer, &job));
    EXPECT_EQ(job.pageCount, 1);
    EXPECT_EQ(job.pagesAcross, 1);
    EXPECT_EQ(body.GetOptions(), kYTestPrintDefault);
    EXPECT_EQ(body.GetMeshSize(), 130.0);
}
