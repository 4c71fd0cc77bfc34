// The print job and the body protocol without a printer: which pages a page list prints,
// what a body is asked per command, and a print that cannot start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/ygdisystem.h"
#include "gdi/ymemdc.h"
#include "gdi/yprinter.h"
#include "win/yprintbody_testing.h"
#include "win/yprintjob.h"

TEST(YPrintJobTest, PageListsChooseThePagesToPrint)
{
    struct Case {
        const char* list;
        std::vector<int32_t> pages;
    };
    const Case cases[] = {
        {"", {1, 2, 3, 4, 5}},
        {"1,3,9", {1, 3}},
        {"2-4", {}},
        {" 2", {2}},
        {"3, 1", {3, 1}},
        {"0,5,6,-1", {5}},
        {",,4,", {4}},
        {"x", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YwListedPages(YStr(c.list), 5), c.pages) << '"' << c.list << '"';
    EXPECT_TRUE(YwListedPages(YStr(""), 0).empty());
}

TEST(YPrintJobTest, TheBodyIsAskedPerCommand)
{
    YPrintJob job;
    EXPECT_EQ(std::string(job.docName.CStr()), "YWL_PRINT");
    EXPECT_EQ(job.magnification, 100);
    EXPECT_EQ(job.page, 1);
    YTestPrintBody body(4);
    EXPECT_FALSE(job.IsReady());
    EXPECT_FALSE(job.Prepare());
    job.body = &body;
    EXPECT_FALSE(body.Execute(&job));  // no printer
    EXPECT_TRUE(body.calls.empty());

    YPrinter printer;
    job.printer = &printer;
    ASSERT_TRUE(job.IsReady());
    EXPECT_TRUE(job.Prepare());
    EXPECT_EQ(job.pageCount, 4);
    // Past preparing, nothing runs without a DC to draw in.
    EXPECT_FALSE(job.Begin());
    YMemDC dc(YDCWindow(nullptr));
    job.page = 3;
    EXPECT_TRUE(job.ShowPage(&dc));
    EXPECT_EQ(job.targetDC, &dc);
    EXPECT_TRUE(job.Begin());
    EXPECT_EQ(body.calls, (std::vector<std::string>{"prepare", "draw10 3", "begin 3"}));

    // A body that sets no page count has pages across x pages down.
    YPrintBody plain;
    YPrintJob grid;
    grid.printer = &printer;
    grid.body = &plain;
    grid.pagesAcross = 2;
    grid.pagesDown = 3;
    EXPECT_TRUE(grid.Prepare());
    EXPECT_EQ(grid.pageCount, 6);
}

TEST(YPrintJobTest, APrintThatCannotStartSaysSo)
{
    YwProfileDeviceFn previous = YwSetProfileDeviceFn(YTestNoProfileDevice);
    YPrinter printer;
    EXPECT_FALSE(printer.OpenDefault());
    YTestPrintBody body(3);
    YPrintJob job;
    job.printer = &printer;
    job.body = &body;
    ASSERT_TRUE(job.Prepare());
    body.calls.clear();
    EXPECT_FALSE(job.Print());
    EXPECT_EQ(job.status, static_cast<uint32_t>(kYwPrintDocFailed));
    EXPECT_TRUE(body.calls.empty());
    EXPECT_EQ(printer.GetFlags(), 0);
    YwSetProfileDeviceFn(previous);
}
