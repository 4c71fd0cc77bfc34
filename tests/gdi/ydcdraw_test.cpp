#include "gdi/ydc.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "base/ytext_fixture.h"
#include "gdi/ycolors_testing.h"
#include "gdi/ydraw_testing.h"
#include "gdi/ygdi_testing.h"
#include "gdi/ytextstyle.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);

const std::map<COLORREF, char> kDrawLegend = {
    {kWhite, '.'}, {kRed, '1'}, {kBlue, '2'}, {kGreen, '3'}, {kYellow, '4'}, {kBlack, '#'}};

using YDCDrawTest = YLiveObjectsTest;

// A DC over a fresh white canvas with a red 1-pixel pen and a blue brush selected.
struct Scene {
    YTestCanvas canvas;
    YBorrowedDC dc;
    YPen pen;
    YBrush brush;

    explicit Scene(int32_t w = 24, int32_t h = 24) : canvas(w, h), dc(canvas.Hdc()), pen(kRed, 1), brush(kBlue)
    {
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
    }
    std::string Pic(const YRect& area) const { return Picture(canvas, area, kDrawLegend); }
    // The DC made y-up as a metric map mode makes it, but one logical unit a pixel, with the
    // logical origin at row originY: a caller's row y lands on device row originY - y.
    void MakeYUp(int32_t originY)
    {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetOrigin(0, originY);
    }
};

}  // namespace

// Horizontal and vertical lines are exact: which pixels each call sets, through the origin
// and on a y-up DC, where a vertical line stops before its end row.
TEST_F(YDCDrawTest, LinesSetExactlyTheirPixels)
{
    const struct {
        const char* what;
        std::function<void(Scene&)> draw;
        int32_t count;
        YRect bounds;
    } cases[] = {
        {"one-pixel HLine", [](Scene& s) { s.dc.DrawHLine(10, 5, 10); }, 1, {10, 5, 10, 5}},
        {"empty line", [](Scene& s) { s.dc.DrawLine(10, 5, 10, 5); }, 0, {24, 24, -1, -1}},
        {"HLine inclusive", [](Scene& s) { s.dc.DrawHLine(2, 5, 9); }, 8, {2, 5, 9, 5}},
        {"VLine inclusive", [](Scene& s) { s.dc.DrawVLine(3, 1, 6); }, 6, {3, 1, 3, 6}},
        {"line end excluded", [](Scene& s) { s.dc.DrawLineXY(2, 7, 8, 7); }, 6, {2, 7, 7, 7}},
        {"segment", [](Scene& s) { s.dc.DrawSegment(4, 2, 4, 9); }, 7, {4, 2, 4, 8}},
        {"origin", [](Scene& s) { s.dc.SetOrigin(2, 1); s.dc.DrawHLine(4, 3, 6); }, 3, {2, 2, 4, 2}},
        {"pixel", [](Scene& s) { s.dc.SetPixel(7, 8, kRed); }, 1, {7, 8, 7, 8}},
        {"y-up HLine", [](Scene& s) { s.MakeYUp(20); s.dc.DrawHLine(2, 5, 4); }, 3, {2, 15, 4, 15}},
        {"y-up VLine", [](Scene& s) { s.MakeYUp(20); s.dc.DrawVLine(3, 5, 10); }, 5, {3, 11, 3, 15}},
        {"outline", [](Scene& s) { s.dc.DrawRectOutline(1, 1, 6, 4); }, 16, {1, 1, 6, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.draw(s);
        EXPECT_EQ(s.canvas.Count(kWhite), 24 * 24 - c.count);
        EXPECT_EQ(s.canvas.Bounds(kRed), c.bounds);
    }
}

TEST_F(YDCDrawTest, EdgesAndEtchedLinesPutEachPenOnItsSide)
{
    Scene s;
    YPen blue(kBlue, 1);
    s.dc.DrawTopLeftEdge(0, 0, 4, 3);
    s.dc.SelectObject(&blue);
    s.dc.DrawBottomRightEdge(0, 0, 4, 3);
    s.dc.DrawEtchedVLine(7, 0, 3, s.pen, blue);
    EXPECT_EQ(s.Pic({0, 0, 8, 3}),
              "11112..12\n"
              "1...2..12\n"
              "1...2..12\n"
              "22222..12\n");
}

// Filled shapes order their corners: a rectangle given right to left or bottom to top is
// the same rectangle; a polygon of fewer than two points draws nothing.
TEST_F(YDCDrawTest, ShapesTakeTheirRectangleEitherWayRound)
{
    Scene a, b;
    a.dc.FillRect(YRect(2, 1, 7, 6), a.brush);
    b.dc.FillRect(YRect(7, 6, 2, 1), b.brush);
    EXPECT_EQ(a.canvas.Bounds(kBlue), YRect(2, 1, 7, 6));
    EXPECT_EQ(a.canvas.Count(kBlue), 36);
    EXPECT_EQ(b.Pic({0, 0, 23, 23}), a.Pic({0, 0, 23, 23}));

    Scene r;
    r.dc.DrawRectangle(YRect(5, 4, 1, 1));
    EXPECT_EQ(r.Pic({0, 0, 6, 5}),
              ".......\n"
              ".11111.\n"
              ".12221.\n"
              ".12221.\n"
              ".11111.\n"
              ".......\n");

    Scene e;
    e.dc.DrawEllipse(YRect(12, 10, 2, 3));
    YRect drawn = e.canvas.Bounds(kRed);
    EXPECT_EQ(drawn, YRect(2, 3, 12, 10));

    Scene p;
    const YPoint one[1] = {{3, 3}};
    p.dc.Polygon(one, 1);
    p.dc.Polygon(nullptr, 4);
    EXPECT_EQ(p.canvas.Count(kWhite), 24 * 24);
}

// A fill covers exactly the rows and columns it names on either axis direction: on a page
// whose mapping turns y up (as the printer's and the preview's do) as on the screen's. Plain
// GDI filling the same rectangle in its own logical units, corners as they map, is the
// reference.
TEST_F(YDCDrawTest, FillRectCoversItsRowsOnEitherAxisDirection)
{
    const struct {
        const char* what;
        int32_t gdiYExtent;  // the viewport's y extent: -1 turns the page y-up
        int32_t originY;     // the DC's origin row
        YRect rect;          // what the caller fills (inclusive), either way round
        YRect shown;         // the device pixels it covers
    } cases[] = {
        {"y-down", 1, 0, {3, 2, 11, 8}, {3, 2, 11, 8}},
        {"y-down reversed", 1, 0, {11, 8, 3, 2}, {3, 2, 11, 8}},
        {"y-up page", -1, 0, {3, 2, 11, 8}, {3, 2, 11, 8}},
        {"y-up page reversed", -1, 0, {11, 8, 3, 2}, {3, 2, 11, 8}},
        {"y-up page with an origin", -1, 5, {3, 7, 11, 13}, {3, 2, 11, 8}},
        {"y-up rule on a plain page", 1, 20, {3, 2, 11, 8}, {3, 12, 11, 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        if (c.gdiYExtent < 0 || c.originY) {
            s.dc.SetMapMode(MM_ANISOTROPIC);
            s.dc.SetViewportExt(1, c.gdiYExtent);
            s.dc.SetOrigin(0, c.originY);
        }
        s.dc.FillRect(c.rect, s.brush);
        EXPECT_EQ(s.canvas.Bounds(kBlue), c.shown);
        EXPECT_EQ(s.canvas.Count(kBlue), c.shown.GetWidth() * c.shown.GetHeight());

        // GDI's own fill of the same area: logical corners that map onto the shown top-left
        // corner and one past its bottom-right corner.
        Scene ref;
        SetMapMode(ref.canvas.Hdc(), MM_ANISOTROPIC);
        SetViewportExtEx(ref.canvas.Hdc(), 1, c.gdiYExtent, nullptr);
        const RECT plain{c.shown.left, c.shown.top * c.gdiYExtent, c.shown.right + 1,
                         (c.shown.bottom + 1) * c.gdiYExtent};
        ::FillRect(ref.canvas.Hdc(), &plain, ref.brush);
        EXPECT_EQ(s.Pic({0, 0, 23, 23}), ref.Pic({0, 0, 23, 23}));
    }
}

// Triangles are filled polygons whose corners the calls name; on a DC with an origin the
// polygon moves with it like every other shape.
TEST_F(YDCDrawTest, ArrowHeadsAndCornerTrianglesCoverTheirCorners)
{
    const struct {
        int32_t direction;
        YRect bounds;
        YPoint tip;
    } heads[] = {
        {0, {10, 5, 16, 11}, {10, 8}},
        {1, {4, 5, 10, 11}, {10, 8}},
        {2, {7, 8, 13, 14}, {10, 8}},
        {3, {7, 2, 13, 8}, {10, 8}},
    };
    for (const auto& h : heads) {
        SCOPED_TRACE(h.direction);
        Scene s;
        s.dc.FillArrowHead(10, 8, 6, h.direction);
        EXPECT_EQ(s.canvas.Bounds(kRed), h.bounds);
        EXPECT_EQ(s.canvas.Pixel(h.tip.x, h.tip.y), kRed);
    }

    const struct {
        int32_t corner;
        YPoint filled, empty;
    } corners[] = {{1, {3, 2}, {9, 8}}, {2, {9, 2}, {3, 8}}, {3, {3, 8}, {9, 2}}, {4, {9, 8}, {3, 2}}};
    for (const auto& c : corners) {
        SCOPED_TRACE(c.corner);
        Scene s;
        s.dc.SetOrigin(-1, -1);
        s.dc.FillCornerTriangle(2, 1, 8, 7, c.corner);
        EXPECT_EQ(s.canvas.Bounds(kRed), YRect(3, 2, 9, 8));
        EXPECT_EQ(s.canvas.Pixel(c.filled.x, c.filled.y), kRed);
        EXPECT_EQ(s.canvas.Pixel(c.empty.x, c.empty.y), kWhite);
    }
}

TEST_F(YDCDrawTest, ThreeDFramesPutEachPenOnItsEdges)
{
    YPen p1(kRed, 1), p2(kBlue, 1), p3(kGreen, 1), p4(kYellow, 1);
    const struct {
        const char* what;
        std::function<void(Scene&)> draw;
        const char* picture;
    } cases[] = {
        {"single frame", [&](Scene& s) { s.dc.Draw3DFrame(0, 0, 5, 4, p1, p2, true); },
         "111112.\n"
         "1....2.\n"
         "1....2.\n"
         "1....2.\n"
         "222222.\n"},
        {"double frame", [&](Scene& s) { s.dc.Draw3DFrame(0, 0, 6, 4, p1, p2, false); },
         "11111.2\n"
         "1222212\n"
         "12...12\n"
         ".111112\n"
         "2222222\n"},
        {"raised box", [&](Scene& s) { s.dc.Draw3DBox(0, 0, 5, 4, true, p1, p2, p3, p4); },
         "333332.\n"
         "311142.\n"
         "31..42.\n"
         "344442.\n"
         "222222.\n"},
        {"sunken box", [&](Scene& s) { s.dc.Draw3DBox(0, 0, 5, 4, false, p1, p2, p3, p4); },
         "222223.\n"
         "244413.\n"
         "24..13.\n"
         "211113.\n"
         "333333.\n"},
        {"double frame, flag", [&](Scene& s) { s.dc.Draw3DDoubleFrame(0, 0, 5, 4, true, p1, p2, p3, p4); },
         "111114.\n"
         "133324.\n"
         "13..24.\n"
         "122224.\n"
         "444444.\n"},
        {"double frame, no flag", [&](Scene& s) { s.dc.Draw3DDoubleFrame(0, 0, 5, 4, false, p1, p2, p3, p4); },
         "444441.\n"
         "422231.\n"
         "42..31.\n"
         "433331.\n"
         "111111.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.draw(s);
        EXPECT_EQ(s.Pic({0, 0, 6, 4}), c.picture);
    }
}

// The focus rectangle is a dotted inversion of the rectangle's border: drawn twice it is
// gone, and the DC keeps its text colour.
TEST_F(YDCDrawTest, FocusRectangleInvertsTheBorderOnly)
{
    Scene s;
    s.dc.SetTextColor(kGreen);
    s.dc.DrawFocusRect(YRect(9, 7, 2, 2), kBlack);
    int32_t border = 0;
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 24; ++x) {
            if (s.canvas.Pixel(x, y) == kWhite)
                continue;
            const bool onBorder = (x == 2 || x == 9 || y == 2 || y == 7) && x >= 2 && x <= 9 && y >= 2 && y <= 7;
            EXPECT_TRUE(onBorder) << x << "," << y;
            ++border;
        }
    EXPECT_GT(border, 8);
    EXPECT_EQ(s.dc.GetTextColor(), kGreen);
    s.dc.DrawFocusRect(YRect(2, 2, 9, 7), kBlack);
    EXPECT_EQ(s.canvas.Count(kWhite), 24 * 24);
}

// A check mark is two 45-degree strokes with quarter-size legs; thickness repeats the pair
// one row lower each time.
TEST_F(YDCDrawTest, CheckMarkStrokesUseQuarterSizes)
{
    Scene thin;
    thin.dc.DrawCheckMark(0, 0, 15, 15, 1);
    EXPECT_EQ(thin.canvas.Bounds(kRed), YRect(0, 5, 14, 15));
    EXPECT_EQ(thin.canvas.Count(kRed), 15);
    EXPECT_EQ(thin.canvas.Pixel(0, 11), kRed);  // the short leg starts a quarter up
    EXPECT_EQ(thin.canvas.Pixel(4, 15), kRed);  // the corner a quarter in

    Scene thick;
    thick.dc.DrawCheckMark(0, 0, 15, 15, 3);
    EXPECT_EQ(thick.canvas.Bounds(kRed), YRect(0, 5, 14, 17));
    EXPECT_EQ(thick.canvas.Count(kRed), 45);
}

// Arrows are stacks of straight lines, so their pixels are exact.
TEST_F(YDCDrawTest, ArrowsAreStacksOfLines)
{
    const struct {
        const char* what;
        YRect rect;
        uint32_t flags;
        YRect area;
        const char* picture;
    } cases[] = {
        {"narrow, tip left", {0, 0, 6, 6}, kYwArrowLeft | kYwArrowNarrow, {0, 0, 6, 6},
         "......1\n"
         ".....11\n"
         "....111\n"
         "...1111\n"
         "....111\n"
         ".....11\n"
         "......1\n"},
        {"wide, tip down", {0, 0, 6, 6}, kYwArrowDown, {0, 0, 6, 7},
         "1111111\n"
         "1111111\n"
         ".11111.\n"
         ".11111.\n"
         "..111..\n"
         "..111..\n"
         "...1...\n"
         ".......\n"},
        {"narrow, tip right, bar at the tip", {1, 0, 5, 4}, kYwArrowRight | kYwArrowNarrow | kYwArrowTipBar,
         {0, 0, 6, 4},
         ".1...1.\n"
         ".11..1.\n"
         ".111.1.\n"
         ".11..1.\n"
         ".1...1.\n"},
        {"narrow, two heads up", {0, 1, 6, 7}, kYwArrowUp | kYwArrowNarrow | kYwArrowDouble, {0, 0, 6, 8},
         ".......\n"
         "...1...\n"
         "..111..\n"
         ".11111.\n"
         "1111111\n"
         "...1...\n"
         "..111..\n"
         ".11111.\n"
         "1111111\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.dc.DrawArrow(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.flags);
        EXPECT_EQ(s.Pic(c.area), c.picture);
    }
}

// With a frame and a base line the arrow moves two pixels in, the base line spans the whole
// given height and the given rectangle is outlined.
TEST_F(YDCDrawTest, FramedArrowKeepsInsideItsInset)
{
    Scene s;
    s.dc.DrawArrow(0, 0, 15, 15, kYwArrowRight | kYwArrowFramed | kYwArrowBaseLine);
    EXPECT_EQ(s.canvas.Bounds(kRed), YRect(0, 0, 15, 15));
    for (int32_t y = 0; y <= 15; ++y)
        EXPECT_EQ(s.canvas.Pixel(2, y), kRed) << "base line, row " << y;
    EXPECT_EQ(s.Pic({0, 0, 15, 15}),
              "1111111111111111\n"
              "1.1............1\n"
              "1.11...........1\n"
              "1.1111.........1\n"
              "1.111111.......1\n"
              "1.11111111.....1\n"
              "1.1111111111...1\n"
              "1.111111111111.1\n"
              "1.111111111111.1\n"
              "1.1111111111...1\n"
              "1.11111111.....1\n"
              "1.111111.......1\n"
              "1.1111.........1\n"
              "1.11...........1\n"
              "1.1............1\n"
              "1111111111111111\n");
}

// Inverted and absurdly large rectangles draw no arrow (a framed one keeps its outline) and
// return at once instead of stacking billions of lines.
TEST_F(YDCDrawTest, DegenerateArrowsDrawNothing)
{
    Scene s;
    s.dc.DrawArrow(10, 10, 0, 0, kYwArrowLeft);
    s.dc.DrawArrow(0, 0, 5, 5, 7);  // no such direction
    s.dc.DrawArrow(0, 0, INT32_MAX, 10, kYwArrowLeft | kYwArrowNarrow);
    s.dc.DrawArrow(0, 0, 10, INT32_MAX, kYwArrowDown);
    EXPECT_EQ(s.canvas.Count(kWhite), 24 * 24);
    s.dc.DrawArrow(2, 2, 4, 4, kYwArrowLeft | kYwArrowFramed);  // inset leaves nothing inside
    EXPECT_EQ(s.Pic({1, 1, 5, 5}),
              ".....\n"
              ".111.\n"
              ".1.1.\n"
              ".111.\n"
              ".....\n");
}

TEST_F(YDCDrawTest, SmallArrowsAndControlMarksStayInTheirCells)
{
    Scene s;
    s.dc.DrawRightArrow(YRect(0, 0, 15, 8));
    EXPECT_EQ(s.canvas.Bounds(kRed), YRect(0, 2, 14, 6));
    for (int32_t x = 0; x <= 14; ++x)
        EXPECT_EQ(s.canvas.Pixel(x, 4), kRed) << x;

    EXPECT_EQ(YwGetControlMarkSize(), YSize(8, 10));
    Scene fill;
    fill.dc.FillControlMark(10, 20, fill.brush);
    EXPECT_EQ(fill.canvas.Bounds(kBlue), YRect(12, 10, 17, 19));
    EXPECT_EQ(fill.canvas.Count(kBlue), 60);

    Scene down;
    down.dc.DrawControlMarkArrow(10, 20, 1);
    const YRect d = down.canvas.Bounds(kRed);
    EXPECT_TRUE(d.left >= 12 && d.top >= 10 && d.right <= 17 && d.bottom <= 19);
    for (int32_t y = 10; y <= 18; ++y)
        EXPECT_EQ(down.canvas.Pixel(14, y), kRed) << "shaft, row " << y;

    Scene left;
    left.dc.DrawControlMarkArrow(10, 20, 0);
    const YRect l = left.canvas.Bounds(kRed);
    EXPECT_EQ(l.left, 12);
    EXPECT_TRUE(l.top >= 10 && l.right <= 15 && l.bottom <= 19);
    EXPECT_EQ(left.canvas.Pixel(12, 15), kRed);  // the chevron's point, half-way down
}

// The text of a string is drawn part by part between its charset switches, each part where
// the one before ended: the same pixels as the text drawn in one piece.
TEST_F(YDCDrawTest, TextOutStrSkipsTheSwitches)
{
    const std::string stored = "Ab" + ytest::Sw(53, 32) + "cd" + ytest::Sw(32, 53) + "Ef";
    YStr text;
    text.Write(stored.data(), static_cast<int32_t>(stored.size()), false);

    Scene parts(120, 30), whole(120, 30);
    const int32_t width = parts.dc.TextOutStr(3, 20, text);
    ::TextOutA(whole.canvas.Hdc(), 3, 20, "AbcdEf", 6);
    EXPECT_EQ(parts.Pic({0, 0, 119, 29}), whole.Pic({0, 0, 119, 29}));

    SIZE ab{}, cd{}, ef{};
    GetTextExtentPoint32A(parts.canvas.Hdc(), "Ab", 2, &ab);
    GetTextExtentPoint32A(parts.canvas.Hdc(), "cd", 2, &cd);
    GetTextExtentPoint32A(parts.canvas.Hdc(), "Ef", 2, &ef);
    EXPECT_EQ(width, ab.cx + cd.cx + ef.cx);
    EXPECT_EQ(parts.dc.GetStrExtent(text), YSize(width, ab.cy));

    YDCTextMetrics m;
    ASSERT_TRUE(parts.dc.GetTextMetrics(&m));
    TEXTMETRICA tm{};
    GetTextMetricsA(parts.canvas.Hdc(), &tm);
    EXPECT_EQ(m.height, tm.tmHeight);
    EXPECT_EQ(m.ascent + m.descent, tm.tmHeight);

    YStr empty;
    EXPECT_EQ(parts.dc.TextOutStr(0, 10, empty), 0);
    EXPECT_EQ(parts.dc.GetStrExtent(empty), YSize(0, 0));
}

// A text cut inside a switch ends at its ESC: nothing after it is read or drawn.
TEST_F(YDCDrawTest, TextCutInsideASwitchEndsAtTheEsc)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    Scene s(60, 30);
    SIZE ab{};
    GetTextExtentPoint32A(s.canvas.Hdc(), "ab", 2, &ab);
    for (const std::string& tail : {std::string("\x1b"), std::string("\x1b") + char(53)}) {
        YStr text;
        guard.Wrap(text, "ab" + tail, 2);
        EXPECT_EQ(s.dc.TextOutStr(0, 20, text), ab.cx);
        EXPECT_EQ(s.dc.GetStrExtent(text).x, ab.cx);
    }
}

TEST_F(YDCDrawTest, ResetTextAttributesStartsPlain)
{
    Scene s;
    s.dc.SetBkMode(OPAQUE);
    s.dc.SetTextColor(kRed);
    s.dc.SetBkColor(kBlue);
    YTextStyle style(&s.dc);
    style.styleBits = kYwEmphasisFontItalic;
    style.angle = 900;
    style.SetHeight(40);
    YwResetTextAttributes(s.dc, style);
    EXPECT_EQ(GetBkMode(s.canvas.Hdc()), TRANSPARENT);
    EXPECT_EQ(s.dc.GetTextColor(), kBlack);
    EXPECT_EQ(GetBkColor(s.canvas.Hdc()), kWhite);
    EXPECT_EQ(style.styleBits, 0u);
    EXPECT_EQ(style.angle, 0);
    EXPECT_EQ(style.deviceHeight, style.defaultHeight);
}
