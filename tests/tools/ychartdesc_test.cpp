#include "ychartdesc.h"

#include <gtest/gtest.h>

TEST(ChartDescription, RefusesAFaultyLineAndSaysWhich)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"size 2 1\nfrobnicate 3\n", "line 2: unknown word 'frobnicate'"},
        {"size 0 1\n", "line 1: bad values for 'size'"},
        {"size 2 1\nstitches\nA.\nend\n", "line 3: unknown key 'A'"},
        {"size 2 1\nstitches\n...\nend\n", "line 3: a stitch row must have one key a stitch, and no more rows than the size"},
        {"size 2 1\nstitches\n..\n", "line 3: stitches without end"},
        {"size 1 1\nentry A #12345 \"x\"\n", "line 2: bad values for 'entry'"},
        {"size 1 1\nentry A #123456 \"x\" mark 95:0x9999\n", "line 2: bad values for 'entry'"},
        {"size 1 1\nentry A #123456 \"x\"\nentry A #654321 \"y\"\n", "line 3: bad values for 'entry'"},
        {"size 1 1\nentry A #123456 \"x\"\npartial A 1 0 tl 1\n", "line 3: bad values for 'partial'"},
        {"size 1 1\nentry A #123456 \"x\"\npartial A 0 0 tl 5\n", "line 3: bad values for 'partial'"},
        {"size 1 1\nline zigzag - 0 0 1 1\n", "line 2: bad values for 'line'"},
        {"size 1 1\ntitle \"open\n", "line 2: bad values for 'title'"},
        {"size 1 1\nversion 1 2\n", "line 2: too much on the line for 'version'"},
        {"title \"x\"\n", "line 1: no size"},
    };
    for (const Case& c : cases) {
        YChartDesc chart;
        std::string error;
        EXPECT_FALSE(YChartParse(c.text, chart, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// What a reader of the file sees: the format of a chart with a block left out is the
// format of the chart that the file can give back.
TEST(ChartDescription, FormatShowsWhatAReaderCanSee)
{
    const char* base = "size 2 1\nentry A #102030 \"310\" mark pool 1\nentry B #405060 \"311\" mark pool 2\n"
                       "stitches\nAB\nend\npartial A 1 0 tl 2\n";
    YChartDesc chart;
    std::string error;
    ASSERT_TRUE(YChartParse(std::string(base) + "omit ATTR\n", chart, error)) << error;
    // ATTR comes back from the colours, so the stitches are whole again.
    YChartDesc settled = chart;
    YChartSettle(settled);
    EXPECT_EQ(settled.attr, chart.attr);
    const std::string text = YChartFormat(chart);
    EXPECT_NE(text.find("omit ATTR\n"), std::string::npos);
    EXPECT_NE(text.find("stitches\nA.\nend\npartial A 1 0 tl 2\npixel 3 0 #405060 2 0\n"), std::string::npos);

    ASSERT_TRUE(YChartParse(std::string(base) + "omit ATTR2\n", chart, error)) << error;
    EXPECT_NE(YChartFormat(chart).find("stitches\nA.\nend\npixel 2 0 #102030 1 0\npixel 3 0 #405060 2 0\n"),
              std::string::npos);

    ASSERT_TRUE(YChartParse(std::string(base) + "omit IMG\n", chart, error)) << error;
    EXPECT_EQ(YChartFormat(chart).find("stitches"), std::string::npos);

    // Without its FB2 record a chart's custom cloth is unknown: the empty cells are just
    // quarters of that colour.
    ASSERT_TRUE(YChartParse("size 1 1\nclothindex 255\nclothcolor #E0F0D0\nfb2 no\n", chart, error)) << error;
    EXPECT_NE(YChartFormat(chart).find("fb2 no\nclosing -1\nstitches\n.\nend\npixel 0 0 #E0F0D0 0 0\n"),
              std::string::npos);
}
