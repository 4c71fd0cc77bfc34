// The column header with columns 50, 60 and 70 wide from x 0: hit tests at its edges,
// edge drags (live and not), clicks, Escape and a lost capture, and what it paints.
#include "widgets/yheader.h"

#include "gdi/yrichtext.h"

#include "widgets/yheader_testing.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr uint32_t kHeaderId = 253;

class YHeaderTest : public YDragInputTest {
protected:
    void SetUp() override
    {
        YDragInputTest::SetUp();
        Columns(false);
        ASSERT_TRUE(header.Create(&owner, kHeaderId, YRect(0, 0, 299, 19)));
        Pump();
    }
    void TearDown() override
    {
        header.DestroyHandle();
        YDragInputTest::TearDown();
    }
    void Columns(bool live)
    {
        header.SetColumnCount(3, live);
        header.SetColumn(1, "", 50, 0);
        header.SetColumn(2, "", 60, 0);
        header.SetColumn(3, "", 70, 0);
    }
    // Hovers, presses, moves through xs and releases at the last one.
    void Drag(int32_t from, std::initializer_list<int32_t> xs)
    {
        Move(header, from, 5, false);
        Press(header, from, 5);
        int32_t last = from;
        for (int32_t x : xs) {
            Move(header, x, 5);
            last = x;
        }
        Release(header, last, 5);
    }
    int32_t Width(int32_t n) const { return header.GetColumn(n)->width; }

    YHeader header;
};

TEST_F(YHeaderTest, HitTestsAtAndBesideEachEdge)
{
    const struct {
        int32_t x, column, edge, edgeX;
    } cases[] = {
        {0, 1, 1, 0},    {2, 1, 1, 0},      {3, 1, 0, 0},      {46, 1, 0, 0},     {47, 1, 2, 49},
        {49, 1, 2, 49},  {50, 2, 1, 50},    {52, 2, 1, 50},    {53, 2, 0, 0},     {107, 2, 2, 109},
        {110, 3, 1, 110}, {177, 3, 2, 179}, {179, 3, 2, 179}, {180, 0, 0, 0},    {-1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t edge = -1, edgeX = -1;
        bool clickable = true;
        YRect rect;
        EXPECT_EQ(c.column, header.HitTest(c.x, &edge, &edgeX, &clickable, &rect)) << c.x;
        EXPECT_EQ(c.edge, edge) << c.x;
        if (c.edge) {
            EXPECT_EQ(c.edgeX, edgeX) << c.x;
        }
    }
    int32_t edge, edgeX;
    bool clickable;
    YRect rect;
    header.SetOrigin(-20);
    EXPECT_EQ(2, header.HitTest(40, &edge, &edgeX, &clickable, &rect));
    EXPECT_EQ(YRect(30, 0, 89, 19), rect);
    EXPECT_EQ(180, header.ColumnsWidth());
}

TEST_F(YHeaderTest, OuterEdgesAreNotArmed)
{
    const struct {
        int32_t x;
        bool armed;
    } cases[] = {{1, false}, {178, false}, {48, true}, {51, true}, {110, true}, {25, false}};
    for (const auto& c : cases) {
        Move(header, c.x, 5, false);
        EXPECT_EQ(c.armed, (header.GetHeaderFlags() & YHeader::kArmed) != 0) << c.x;
    }
}

TEST_F(YHeaderTest, DraggingTheLeftEdgeOfColumnThreeWidensColumnTwo)
{
    for (bool live : {false, true}) {
        Columns(live);
        ClearCommands();
        Drag(110, {115, 120, 130});
        EXPECT_EQ(80, Width(2)) << live;
        EXPECT_EQ(70, Width(3)) << live;
        EXPECT_SEQUENCE(Commands(), {Cmd(kHeaderId, 2)});
        EXPECT_FALSE(header.HoldsCapture());
        EXPECT_EQ(nullptr, YwGetKeyTarget());
    }
}

TEST_F(YHeaderTest, PressOneMoveAndReleaseChangeNothing)
{
    Drag(110, {140});
    Drag(49, {49});
    EXPECT_EQ(50, Width(1));
    EXPECT_EQ(60, Width(2));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(YHeaderTest, EscapeAndALostCaptureRestoreTheWidthInLiveMode)
{
    Columns(true);
    for (bool byEscape : {true, false}) {
        Move(header, 110, 5, false);
        Press(header, 110, 5);
        Move(header, 120, 5);
        Move(header, 140, 5);
        EXPECT_EQ(90, Width(2));
        if (byEscape) {
            KeyDown(owner, VK_ESCAPE);
        } else {
            owner.SetCapture();
            PumpWithoutPointer();
            owner.ReleaseCapture();
        }
        EXPECT_EQ(60, Width(2)) << byEscape;
        EXPECT_FALSE(header.GetTracker().IsTracking());
        EXPECT_EQ(nullptr, YwGetKeyTarget());
        Release(header, 140, 5);
        EXPECT_EQ(60, Width(2)) << byEscape;
    }
    EXPECT_TRUE(Commands().empty());
}

TEST_F(YHeaderTest, DragBelowZeroStopsAtZero)
{
    for (bool live : {false, true}) {
        Columns(live);
        Drag(110, {100, 20, 10});
        EXPECT_EQ(0, Width(2)) << live;
        EXPECT_EQ(120, header.ColumnsWidth()) << live;
    }
}

TEST_F(YHeaderTest, ClicksOnlyOnClickableColumnsReleasedInside)
{
    Click(header, 25, 5);
    EXPECT_FALSE(header.HoldsCapture());
    header.SetColumnClickable(2, true);
    Move(header, 80, 5, false);
    Press(header, 80, 5);
    EXPECT_EQ(2, header.GetPressedColumn());
    Move(header, 80, 40);
    Release(header, 80, 40);
    EXPECT_TRUE(Commands().empty());
    Move(header, 80, 5, false);
    Click(header, 80, 5);
    EXPECT_SEQUENCE(Commands(), {Cmd(kHeaderId, 1)});
    int32_t hot = 0;
    EXPECT_EQ(header.GetColumn(2), header.GetHotColumn(&hot));
    EXPECT_EQ(2, hot);
    EXPECT_FALSE(header.HoldsCapture());
}

TEST_F(YHeaderTest, PaintsFillsFramesAndTheSortArrow)
{
    header.SetColumnClickable(1, true);
    header.SetSortMark(1, YHeaderItem::kSortAscending);
    YTestDraw d(300, 20);
    header.Paint(d.Dc(), d.Rect(), d.Rect());
    EXPECT_EQ(Scheme(30), d.Pixel(20, 10));
    EXPECT_EQ(Scheme(31), d.Pixel(80, 10));
    EXPECT_EQ(Scheme(21), d.Pixel(250, 10));
    // The arrow fills its 7-pixel square from x 39 (10 left of the edge at 49), tip up.
    const COLORREF dark = 0x404040;
    auto darkIn = [&](int32_t y, int32_t a, int32_t b) {
        int32_t n = 0;
        for (COLORREF c : d.Row(y, a, b))
            n += c == dark;
        return n;
    };
    EXPECT_EQ(0, darkIn(5, 30, 46));
    EXPECT_EQ(0, darkIn(13, 30, 46));
    EXPECT_EQ(std::vector<COLORREF>(7, Scheme(30)), d.Column(38, 6, 12));
    EXPECT_EQ(std::vector<COLORREF>(7, Scheme(30)), d.Column(46, 6, 12));
    EXPECT_LT(darkIn(6, 39, 45), darkIn(12, 39, 45));
    EXPECT_GT(darkIn(6, 39, 45), 0);
    // Only the sort column shows its mark.
    header.SetSortColumn(2);
    YTestDraw other(300, 20);
    header.Paint(other.Dc(), other.Rect(), other.Rect());
    EXPECT_EQ(0, [&] {
        int32_t n = 0;
        for (int32_t y = 6; y <= 12; ++y)
            for (COLORREF c : other.Row(y, 39, 45))
                n += c == dark;
        return n;
    }());
}

}  // namespace

// A column as wide as its label's extent shows the label whole: the same pixels as a far
// wider column; one pixel narrower cuts a plain label. With the sort mark the extent leaves
// the mark its full room, and one pixel less still shows the label whole (the mark moves up).
TEST_F(YHeaderTest, ALabelShowsWholeAtItsExtent)
{
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "plain");
        header.SetSortColumn(sorted ? 1 : 0);
        header.SetSortMark(1, sorted ? YHeaderItem::kSortAscending : YHeaderItem::kSortNone);
        header.SetColumn(1, "Mark", 200, kYwBoxLeft);
        const int32_t extent = header.GetLabelExtent(1, sorted);
        ASSERT_GT(extent, 7);
        YTestDraw wide(300, 20);
        header.Paint(wide.Dc(), wide.Rect(), wide.Rect());
        auto label = [&](YTestDraw& d) {
            std::vector<COLORREF> out;
            for (int32_t y = 2; y <= 16; ++y) {
                const std::vector<COLORREF> row = d.Row(y, 5, extent - (sorted ? 15 : 3));
                out.insert(out.end(), row.begin(), row.end());
            }
            return out;
        };
        header.SetColumn(1, "Mark", extent, kYwBoxLeft);
        YTestDraw fits(300, 20);
        header.Paint(fits.Dc(), fits.Rect(), fits.Rect());
        EXPECT_EQ(label(fits), label(wide));
        header.SetColumn(1, "Mark", extent - 1, kYwBoxLeft);
        YTestDraw cut(300, 20);
        header.Paint(cut.Dc(), cut.Rect(), cut.Rect());
        if (sorted)
            EXPECT_EQ(label(cut), label(wide));
        else
            EXPECT_NE(label(cut), label(wide));
    }
}

// A sorted column too narrow for its title and the full sort mark side by side still shows
// its title whole, as the same column unsorted does (moved left at most, for a title placed
// right or centred): the mark takes only the room the title leaves. Where that room holds a
// smaller mark, the sort still shows. The colour list's "Col" is one such column.
TEST_F(YHeaderTest, ASortedColumnTooNarrowForTitleAndMarkShowsItsTitleWhole)
{
    const struct {
        const char* label;
        uint32_t placement;
    } titles[] = {{"Col", kYwBoxLeft}, {"Name", kYwBoxLeft}, {"Code", kYwBoxRight}, {"Ct", kYwBoxRight},
                  {"Mark", kYwBoxCentre}, {"#", kYwBoxRight}};
    const COLORREF dark = 0x404040;
    header.SetColumnClickable(1, true);
    for (const auto& t : titles) {
        header.SetColumn(1, t.label, 200, t.placement);
        const int32_t plain = header.GetLabelExtent(1, false);
        const int32_t roomy = header.GetLabelExtent(1, true);
        ASSERT_GT(roomy, plain) << t.label;
        for (int32_t width = plain; width <= roomy + 1; ++width) {
            SCOPED_TRACE(std::string(t.label) + " width " + std::to_string(width));
            header.SetColumn(1, t.label, width, t.placement);
            EXPECT_EQ(std::vector<std::string>(), YTestSortedTitlesCut(header));
            // Room for a mark of 3 pixels (4 pixels in 2 rows), 5 (9 in 3) or 7 (16 in 4), with
            // a pixel on either side, shows the sort.
            const int32_t room = width - plain;
            const int32_t least = room >= 9 ? 16 : room >= 7 ? 9 : room >= 5 ? 4 : 0;
            for (uint16_t mark : {YHeaderItem::kSortAscending, YHeaderItem::kSortDescending}) {
                header.SetSortColumn(2);
                YTestDraw unsorted(300, 20);
                YTestPaintHeader(header, unsorted);
                header.SetSortColumn(1);
                header.SetSortMark(1, mark);
                YTestDraw sorted(300, 20);
                YTestPaintHeader(header, sorted);
                int32_t marks = 0;
                for (int32_t y = 2; y <= 17; ++y)
                    for (int32_t x = 2; x <= width - 3; ++x)
                        marks += (sorted.Pixel(x, y) == dark) - (unsorted.Pixel(x, y) == dark);
                EXPECT_GE(marks, least) << mark;
            }
        }
    }
}
