#include "canvas/yshapedraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/yshapedraw_testing.h"
#include "canvas/ysplinecurve.h"
#include "gdi/ydc.h"
#include "gdi/ygdi_testing.h"
#include "gdi/ydraw_testing.h"
#include "gdi/ygdihandle.h"

namespace {

using Calls = std::vector<std::string>;

constexpr COLORREF kThread = RGB(200, 100, 50);
const std::string kOwn = "#c86432/1";
const std::string kLightPen = "#ff7f3f/1";  // value 2.5 times, capped at 1
const std::string kDark = "#8b4522/1";   // value times the single-precision 0.7

using YShapeDrawTest = YLiveObjectsTest;

// A view of one pixel a unit, no offsets.
YViewMapping PlainView()
{
    YViewMapping m;
    return m;
}

// A shape of the type over the box (x, y)-(x + w, y + h), drawn in colour 0x3366cc.
std::unique_ptr<YShape> MakeShape(int32_t type, double x, double y, double w, double h)
{
    auto s = std::make_unique<YShape>();
    s->Create(type, x, y, w, 0, 0, h);
    s->lineColor = RGB(0x33, 0x66, 0xcc);
    return s;
}

YShape_Point_Type Pt(double x, double y, int32_t kind = kYwSegLine)
{
    YShape_Point_Type p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    return p;
}

Calls Record(const std::function<void(YDC&)>& draw, const YRect* clip = nullptr)
{
    YTestDrawRecorder r(clip);
    draw(r.Dc());
    return r.Stop();
}

}  // namespace

TEST(YwRgbDoublesToColor, TruncatesEachChannelToItsByte)
{
    EXPECT_EQ(YwRgbDoublesToColor(1.0, 0.0, 0.0), RGB(255, 0, 0));
    EXPECT_EQ(YwRgbDoublesToColor(0.5, 0.25, 1.0), RGB(127, 63, 255));
    EXPECT_EQ(YwRgbDoublesToColor(0.999, 0.004, 0.0), RGB(254, 1, 0));
    // Past 1 the channel wraps within its byte rather than spilling into the next one.
    EXPECT_EQ(YwRgbDoublesToColor(2.0, 0.0, 0.0), RGB(254, 0, 0));
}

// Two pixels long: the three head and three tail strokes, no body, pens going round light,
// own, own, dark.
TEST_F(YShapeDrawTest, ThreadLineOfLengthTwo)
{
    const Calls calls = Record([](YDC& dc) { YwDrawThreadLine(dc, kThread, 99.0, 10, 10, 12, 10); });
    const Calls expected = {
        "line 10,10 11,11 " + kLightPen, "line 10,10 12,11 " + kOwn,  "line 10,9 13,11 " + kOwn,
        "line 10,8 13,10 " + kDark,   "line 11,8 13,10 " + kLightPen, "line 12,8 13,8 " + kOwn,
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(YShapeDrawTest, ThreadLineOfLengthTenHasSevenBodyStrokes)
{
    const Calls calls = Record([](YDC& dc) { YwDrawThreadLine(dc, kThread, 1.0, 10, 20, 20, 20); });
    const std::string pens[4] = {kLightPen, kOwn, kOwn, kDark};
    Calls expected = {"line 10,20 11,21", "line 10,20 12,21", "line 10,19 13,21"};
    for (int j = 0; j < 7; ++j)
        expected.push_back("line " + std::to_string(10 + j) + ",18 " + std::to_string(14 + j) + ",21");
    expected.insert(expected.end(), {"line 17,18 20,20", "line 18,18 20,20", "line 19,18 20,18"});
    for (size_t s = 0; s < expected.size(); ++s)
        expected[s] += " " + pens[s % 4];
    EXPECT_EQ(calls, expected);
}

TEST_F(YShapeDrawTest, WhiteThreadKeepsAWhiteLightPen)
{
    const Calls calls = Record([](YDC& dc) { YwDrawThreadLine(dc, RGB(255, 255, 255), 1.0, 0, 0, 0, 5); });
    ASSERT_GE(calls.size(), 4u);
    EXPECT_NE(calls[0].find("#ffffff/1"), std::string::npos) << calls[0];
    EXPECT_NE(calls[3].find("#b2b2b2/1"), std::string::npos) << calls[3];
}

TEST_F(YShapeDrawTest, LengthZeroDrawsNothingInAnyRenderer)
{
    YTestDrawRecorder r;
    YDC& dc = r.Dc();
    YwDrawThreadLine(dc, kThread, 1.0, 7, 7, 7, 7);
    YwDrawDashedLine(dc, 7, 7, 7, 7, 0x5, 2, 1.0);
    for (uint32_t pattern = 1; pattern <= 12; ++pattern)
        YwDrawPatternLine(dc, kThread, 8.0, 7, 7, 7, 7, pattern, 4.0);
    YwDrawShadedEllipse(dc, 7, 7, 7, 7, kThread, 1.0, true);
    EXPECT_EQ(r.Stop(), Calls{});
    EXPECT_EQ(r.ObjectsCreated(), 0);
}

// Mask 0b101 with period 2: of every three steps the first and third are drawn; the closing
// piece to the end point follows the same rule.
TEST_F(YShapeDrawTest, DashedLineRepeatsItsMaskEveryPeriodPlusOne)
{
    const Calls calls = Record([](YDC& dc) { YwDrawDashedLine(dc, 0, 5, 9, 5, 0x5, 2, 1.0); });
    const Calls expected = {"line 0,5 1,5 #000000/1", "line 2,5 3,5 #000000/1", "line 3,5 4,5 #000000/1",
                            "line 5,5 6,5 #000000/1", "line 6,5 7,5 #000000/1", "line 8,5 9,5 #000000/1",
                            "line 9,5 9,5 #000000/1"};
    EXPECT_EQ(calls, expected);

    YTestCanvas canvas(12, 8);
    YBorrowedDC dc(canvas.Hdc());
    YPen pen(RGB(255, 0, 0), 1);
    dc.SelectObject(&pen);
    YwDrawDashedLine(dc, 0, 5, 9, 5, 0x5, 2, 1.0);
    std::string row;
    for (int x = 0; x < 12; ++x)
        row += canvas.Pixel(x, 5) == RGB(255, 0, 0) ? '#' : '.';
    EXPECT_EQ(row, "#.##.##.#...");

    EXPECT_EQ(Record([](YDC& dc) { YwDrawDashedLine(dc, 0, 5, 9, 5, 0, 2, 1.0); }),
              (Calls{"line 0,5 9,5 #000000/1"}));
}

// A horizontal line from (10, 20) to (30, 20) at step 4: five steps of u = (4, 0) with the
// half-normal h = (0, -2).
TEST_F(YShapeDrawTest, PatternGeometry)
{
    const struct {
        uint32_t pattern;
        double size;
        Calls first;  // the calls of the first step (all calls for the whole-line patterns)
        size_t count;
    } cases[] = {
        {1, 0, {"line 10,20 14,18 #3366cc/1", "line 14,18 18,20 #3366cc/1"}, 5},
        {2, 0, {"line 10,20 14,18 #3366cc/1"}, 10},
        {3, 0, {"line 10,20 14,20 #3366cc/1", "line 12,18 12,20 #3366cc/1", "line 12,22 12,20 #3366cc/1"}, 15},
        {4, 0, {"line 10,18 14,22 #3366cc/1"}, 5},
        {5, 0, {"line 10,18 30,18 #3366cc/1", "line 10,22 30,22 #3366cc/1"}, 2},
        {6, 0, {"line 10,20 30,20 #3366cc/1", "line 10,18 30,18 #3366cc/1", "line 10,22 30,22 #3366cc/1"}, 3},
        {7, 8, {"line 10,18 30,18 #3366cc/2", "line 10,22 30,22 #3366cc/4"}, 2},
        {7, 0, {"line 10,18 30,18 #3366cc/1", "line 10,22 30,22 #3366cc/2"}, 2},
        {8, 8, {"line 10,18 30,18 #3366cc/4", "line 10,22 30,22 #3366cc/2"}, 2},
        {9, 12, {"line 10,20 30,20 #3366cc/4", "line 10,18 30,18 #3366cc/2", "line 10,22 30,22 #3366cc/2"}, 3},
        {9, 1e9, {"line 10,20 30,20 #3366cc/512", "line 10,18 30,18 #3366cc/512", "line 10,22 30,22 #3366cc/512"}, 3},
        {10, 0, {"line 14,20 10,18 #3366cc/1", "line 14,20 10,22 #3366cc/1"}, 10},
        {11, 0, {"line 10,20 14,20 #3366cc/1", "line 10,18 14,22 #3366cc/1", "line 10,22 14,18 #3366cc/1"}, 15},
        {12, 0, {"line 10,18 10,22 #3366cc/1", "line 14,22 14,18 #3366cc/1"}, 10},
        {13, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const Calls calls = Record([&](YDC& dc) {
            YwDrawPatternLine(dc, RGB(0x33, 0x66, 0xcc), c.size, 10, 20, 30, 20, c.pattern, 4.0);
        });
        EXPECT_EQ(calls.size(), c.count);
        EXPECT_EQ(Calls(calls.begin(), calls.begin() + std::min(calls.size(), c.first.size())), c.first);
    }
    // The zigzag's second pass starts again at the start, on the other side.
    const Calls two = Record([](YDC& dc) { YwDrawPatternLine(dc, RGB(0x33, 0x66, 0xcc), 0, 10, 20, 30, 20, 2, 4.0); });
    ASSERT_EQ(two.size(), 10u);
    EXPECT_EQ(two[5], "line 10,20 14,22 #3366cc/1");
    // Pattern 0 is the caller's plain line; a step of 0 means 4.
    EXPECT_EQ(Record([](YDC& dc) { YwDrawPatternLine(dc, 0, 0, 10, 20, 30, 20, 0, 4.0); }),
              (Calls{"line 10,20 30,20 #000000/1"}));
    EXPECT_EQ(Record([](YDC& dc) { YwDrawPatternLine(dc, 0x3366cc, 0, 10, 20, 30, 20, 4, 0.0); }).size(), 5u);
}

// Lines from a chart file can be of any length and step: the work follows what can be seen.
TEST_F(YShapeDrawTest, WorkIsBoundedByTheClipNotByTheLength)
{
    const YRect clip(0, 0, 99, 99);
    const struct {
        const char* what;
        std::function<void(YDC&)> draw;
        bool shows;
    } cases[] = {
        {"thread", [](YDC& dc) { YwDrawThreadLine(dc, kThread, 1, -1000000000, 50, 1000000000, 50); }, true},
        {"thread, whole range", [](YDC& dc) { YwDrawThreadLine(dc, kThread, 1, INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
         true},
        {"dashed, step near 0", [](YDC& dc) { YwDrawDashedLine(dc, -1000000000, 50, 1000000000, 60, 0x5, 2, 1e-9); },
         true},
        {"dashed, whole range", [](YDC& dc) { YwDrawDashedLine(dc, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1, 0, 1.0); },
         true},
        {"plain, whole range", [](YDC& dc) { YwDrawDashedLine(dc, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 0, 0, 1.0); },
         true},
        {"frame", [](YDC& dc) { YwDrawShadedFrame(dc, -1000000000, 10, 1000000000, 1000000000, kThread, 1, true); },
         true},
        {"ellipse, whole range",
         [](YDC& dc) { YwDrawShadedEllipse(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kThread, 1, true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestDrawRecorder r(&clip);
        c.draw(r.Dc());
        const size_t n = r.Lines().size();
        EXPECT_EQ(n > 0, c.shows);
        EXPECT_LT(n, 1000u);
    }
    for (uint32_t pattern = 1; pattern <= 12; ++pattern) {
        SCOPED_TRACE(pattern);
        YTestDrawRecorder r(&clip);
        YwDrawPatternLine(r.Dc(), kThread, 1e300, -1000000000, 40, 1000000000, 50, pattern, 1e-9);
        const size_t n = r.Lines().size();
        EXPECT_GT(n, 0u);
        EXPECT_LT(n, 2000u);
    }
}

// A line that starts far outside what can be seen keeps its pattern's phase: the part that
// shows is the part of the whole line drawn on a surface large enough for all of it.
TEST_F(YShapeDrawTest, ClippedLinesKeepTheirPhase)
{
    const struct {
        const char* what;
        std::function<void(YDC&)> draw;
    } cases[] = {
        {"thread", [](YDC& dc) { YwDrawThreadLine(dc, kThread, 1, 0, 20, 1300, 20); }},
        {"thread, slanted", [](YDC& dc) { YwDrawThreadLine(dc, kThread, 1, 0, 5, 1300, 35); }},
        {"dashed", [](YDC& dc) { YwDrawDashedLine(dc, 0, 20, 1300, 20, 0xD, 5, 3.0); }},
        {"zigzag", [](YDC& dc) { YwDrawPatternLine(dc, kThread, 4, 0, 20, 1300, 20, 1, 6.0); }},
        {"ticks", [](YDC& dc) { YwDrawPatternLine(dc, kThread, 4, 0, 20, 1300, 28, 3, 10.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestCanvas whole(1400, 40), part(200, 40);
        YBorrowedDC wholeDc(whole.Hdc()), partDc(part.Hdc());
        partDc.SetOrigin(1000, 0);  // the part shows x 1000 to 1199 of the same drawing
        c.draw(wholeDc);
        c.draw(partDc);
        int32_t differ = 0, drawn = 0;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 200; ++x) {
                differ += part.Pixel(x, y) != whole.Pixel(x + 1000, y);
                drawn += part.Pixel(x, y) != RGB(255, 255, 255);
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 0);
    }
}

// On a y-up surface (a print page) what shows is worked out through the flipped axis: a
// line far longer than the page still draws its visible part, in phase.
TEST_F(YShapeDrawTest, YUpSurfaceShowsTheSameLine)
{
    YTestCanvas down(200, 40), up(200, 40);
    YBorrowedDC downDc(down.Hdc()), upDc(up.Hdc());
    upDc.SetMapMode(MM_ANISOTROPIC);
    upDc.SetOrigin(0, 39);  // logical row y lands on device row 39 - y
    YwDrawDashedLine(downDc, -100000, 19, 300, 19, 0xD, 5, 3.0);
    YwDrawDashedLine(upDc, -100000, 20, 300, 20, 0xD, 5, 3.0);
    YwDrawThreadLine(downDc, kThread, 1, -100000, 30, 300, 30);
    YwDrawThreadLine(upDc, kThread, 1, -100000, 9, 300, 9);
    int32_t drawn = 0;
    for (int32_t x = 0; x < 200; ++x) {
        EXPECT_EQ(up.Pixel(x, 19), down.Pixel(x, 19)) << x;
        drawn += down.Pixel(x, 19) != RGB(255, 255, 255);
    }
    EXPECT_GT(drawn, 50);
    EXPECT_GT(up.Count(RGB(255, 255, 255)), 0);
    EXPECT_LT(up.Count(RGB(255, 255, 255)), 200 * 40 - 400);  // the thread line shows too
}

// ---- Shapes ----

TEST_F(YShapeDrawTest, AutomaticPenFollowsTheZoomAgainstTheReference)
{
    const struct {
        double lineWidth, zoomX, zoomY, reference, factor;
        bool highlighted;
        const char* pen;
    } cases[] = {
        {0, 1, 1, 1, 1, false, "#3366cc/1"},   {0, 2, 2, 1, 1, false, "#3366cc/2"},
        {0, 2, 1.5, 1, 1, false, "#3366cc/1"}, {0, 8, 8, 4, 1, false, "#3366cc/2"},
        {0, 6, 6, 4, 1, false, "#3366cc/1"},   {0, 2, 2, 1, 3, false, "#3366cc/6"},
        {0, 1, 1, 1, 3, false, "#3366cc/3"},   {3.7, 8, 8, 1, 1, false, "#3366cc/3"},
        {1e9, 1, 1, 1, 1, false, "#3366cc/512"}, {5, 1, 1, 1, 1, true, "#ff0000/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pen);
        auto shape = MakeShape(YShape::kLine, 1, 1, 4, 0);
        shape->lineWidth = c.lineWidth;
        shape->highlighted = c.highlighted;
        YViewMapping m;
        m.Set(YRect(), YRect(), c.zoomX, c.zoomY, 1.0, c.reference, c.factor, 0);
        const Calls calls = Record([&](YDC& dc) { shape->Draw(dc, m); });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].substr(calls[0].rfind(' ') + 1), c.pen);
    }
}

// Box fractions map through the whole mapping; absolute points (style bit 4) through the
// scale and zoom only, without the offset and the rounding.
TEST_F(YShapeDrawTest, PointsAreBoxFractionsUnlessAbsolute)
{
    YViewMapping m;
    m.Set(YRect(), YRect(1, 2, 5, 7), 2.0, 2.0, 1.0, 1.0, 1.0, 0);
    auto path = MakeShape(YShape::kPath, 10, 10, 20, 20);
    for (const auto& p : {Pt(0, 0), Pt(1, 1), Pt(0.5, 0.25)})
        path->GetPoints()->Append(p);
    EXPECT_EQ(Record([&](YDC& dc) { path->Draw(dc, m); }),
              (Calls{"line 23,23 63,63 #3366cc/2", "line 63,63 43,33 #3366cc/2"}));

    auto absolute = MakeShape(YShape::kPath, 10, 10, 20, 20);
    absolute->style |= YShape::kStyleAbsolutePoints;
    for (const auto& p : {Pt(3.7, 4, kYwSegMove), Pt(7, 9, kYwSegEllipse)})
        absolute->GetPoints()->Append(p);
    EXPECT_EQ(Record([&](YDC& dc) { absolute->Draw(dc, m); }), (Calls{"line 4,4 12,14 #3366cc/2"}));
}

// With the pixel-edge bit a point lands where the canvas puts that image coordinate: the
// offset plus the truncated zoomed distance, with no half pixel (zoom 3.5: image 1 starts on
// pixel 3 of the picture, image 3 on 10), below the origin too.
TEST_F(YShapeDrawTest, PixelEdgesPlacePointsByTheCanvasRule)
{
    auto line = MakeShape(YShape::kLine, 100, 300, 200, 0);
    YViewMapping m;
    m.Set(YRect(), YRect(0, 0, 18, 38), 3.5, 3.5, 0.01, 3.5, 1.0, 0);
    EXPECT_EQ(Record([&](YDC& dc) { line->Draw(dc, m); }), (Calls{"line 22,49 29,49 #3366cc/1"}));
    m.mode = static_cast<uint16_t>(m.mode | kYwViewPixelEdges);
    EXPECT_EQ(Record([&](YDC& dc) { line->Draw(dc, m); }), (Calls{"line 21,48 28,48 #3366cc/1"}));
    m.Set(YRect(), YRect(2, 0, 18, 38), 3.5, 3.5, 0.01, 3.5, 1.0, 0);
    EXPECT_EQ(m.mode & kYwViewPixelEdges, kYwViewPixelEdges);
    EXPECT_EQ(Record([&](YDC& dc) { line->Draw(dc, m); }), (Calls{"line 15,48 21,48 #3366cc/1"}));
}

// Each point draws from the previous one by its kind; a move, and kinds outside 0 to 4,
// draw nothing but still start the next segment.
TEST_F(YShapeDrawTest, SegmentKinds)
{
    auto path = MakeShape(YShape::kPath, 0, 0, 100, 100);
    path->fillColor = RGB(0, 255, 0);
    for (const auto& p : {Pt(0, 0), Pt(0.1, 0), Pt(0.2, 0.2, kYwSegMove), Pt(0.3, 0.3, kYwSegFrame),
                          Pt(0.4, 0.4, kYwSegFilledRect), Pt(0.5, 0.5, kYwSegEllipse),
                          Pt(0.6, 0.6, kYwSegFilledEllipse), Pt(0.7, 0.7, 5), Pt(0.8, 0.8, -7), Pt(0.9, 0.9)})
        path->GetPoints()->Append(p);
    const Calls expected = {
        "line 0,0 10,0 #3366cc/1",
        "line 20,20 30,20 #3366cc/1", "line 30,20 30,30 #3366cc/1", "line 30,30 20,30 #3366cc/1",
        "line 20,30 20,20 #3366cc/1",
        "fill 30,30 11x11 #00ff00",
        "line 30,30 40,30 #3366cc/1", "line 40,30 40,40 #3366cc/1", "line 40,40 30,40 #3366cc/1",
        "line 30,40 30,30 #3366cc/1",
        "ellipse 40,40,50,50 #3366cc/1 none",
        "ellipse 50,50,60,60 #3366cc/1 #00ff00",
        "line 80,80 90,90 #3366cc/1",
    };
    EXPECT_EQ(Record([&](YDC& dc) { path->Draw(dc, PlainView()); }), expected);
}

// A group draws its children before itself, and nothing of its own but the focus frame
// that a non-zero view mode puts round every shape.
TEST_F(YShapeDrawTest, GroupDrawsItsChildrenFirst)
{
    auto group = MakeShape(YShape::kGroup, 0, 0, 50, 40);
    group->GetChildren()->Add(MakeShape(YShape::kLine, 10, 10, 10, 0).release(), true);
    YViewMapping m;
    m.Set(YRect(), YRect(), 1.0, 1.0, 1.0, 1.0, 1.0, 1);
    EXPECT_EQ(Record([&](YDC& dc) { group->Draw(dc, m); }),
              (Calls{"focus 10,10,20,10", "line 10,10 20,10 #3366cc/1", "focus 0,0,50,40"}));
    EXPECT_EQ(Record([&](YDC& dc) { group->Draw(dc, PlainView()); }), (Calls{"line 10,10 20,10 #3366cc/1"}));
}

// A marker is a 10 x 10 focus square centred in its box, besides the frame round the box.
TEST_F(YShapeDrawTest, MarkerIsATenPixelSquare)
{
    auto marker = MakeShape(YShape::kMarker, 10, 10, 20, 10);
    EXPECT_EQ(Record([&](YDC& dc) { marker->Draw(dc, PlainView()); }),
              (Calls{"focus 10,10,30,20", "focus 15,10,24,19"}));
    auto dot = MakeShape(YShape::kMarker, 20, 20, 0, 0);
    EXPECT_EQ(Record([&](YDC& dc) { dot->Draw(dc, PlainView()); }), (Calls{"focus 20,20,20,20", "focus 15,15,24,24"}));
}

// A box is filled, then framed with the outline pen: exact pixels.
TEST_F(YShapeDrawTest, BoxIsFilledAndFramed)
{
    auto box = MakeShape(YShape::kBox, 2, 1, 6, 4);
    box->style |= YShape::kStyleFilled;
    box->lineColor = RGB(0, 0, 255);
    box->fillColor = RGB(0, 255, 0);
    YTestCanvas canvas(10, 7);
    {
        YBorrowedDC dc(canvas.Hdc());
        box->Draw(dc, PlainView());
    }
    const std::map<COLORREF, char> legend = {{RGB(255, 255, 255), '.'}, {RGB(0, 0, 255), '#'}, {RGB(0, 255, 0), 'o'}};
    EXPECT_EQ(Picture(canvas, YRect(0, 0, 9, 6), legend),
              "..........\n"
              "..#######.\n"
              "..#ooooo#.\n"
              "..#ooooo#.\n"
              "..#ooooo#.\n"
              "..#######.\n"
              "..........\n");
}

// The thread look of a view reaches lines unless a shape opts out; a box's frame takes it
// from the view alone.
TEST_F(YShapeDrawTest, ThreadLookFollowsTheViewAndTheShapeOption)
{
    YViewMapping m;
    m.mode = kYwViewThreadLook;
    auto line = MakeShape(YShape::kLine, 0, 0, 20, 0);
    line->lineColor = kThread;
    EXPECT_EQ(Record([&](YDC& dc) { line->Draw(dc, m); }).size(), 23u);
    line->options = YShape::kOptionNoThreadLook;
    EXPECT_EQ(Record([&](YDC& dc) { line->Draw(dc, m); }), (Calls{"line 0,0 20,0 #c86432/1"}));

    auto box = MakeShape(YShape::kBox, 0, 0, 20, 10);
    box->lineColor = kThread;
    box->options = YShape::kOptionNoThreadLook;
    const Calls framed = Record([&](YDC& dc) { box->Draw(dc, m); });
    EXPECT_EQ(framed.size(), 23u + 13u + 23u + 13u);
    EXPECT_NE(framed[3].find(kDark), std::string::npos) << framed[3];
}

TEST_F(YShapeDrawTest, EllipseByItsStyleBits)
{
    const struct {
        uint32_t style;
        Calls calls;
    } cases[] = {
        {YShape::kStyleOutline | YShape::kStyleFilled, {"ellipse 0,0,20,10 #3366cc/1 #00ff00"}},
        {YShape::kStyleOutline, {"ellipse 0,0,20,10 #3366cc/1 none"}},
        {YShape::kStyleFilled, {"ellipse 0,0,20,10 none #00ff00", "ellipse 0,0,20,10 none #00ff00"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto e = MakeShape(YShape::kEllipse, 0, 0, 20, 10);
        e->fillColor = RGB(0, 255, 0);
        e->style = (e->style & ~3u) | c.style;
        EXPECT_EQ(Record([&](YDC& dc) { e->Draw(dc, PlainView()); }), c.calls);
    }
}

// In the thread look an ellipse is 72 chords between the points at every 5 degrees from
// (cx + rx, cy) round, the same whichever corners it is given by.
TEST_F(YShapeDrawTest, ThreadEllipseIsSeventyTwoChords)
{
    const Calls forward = Record([&](YDC& dc) { YwDrawShadedEllipse(dc, 10, 10, 50, 30, kThread, 1, true); });
    const Calls backward = Record([&](YDC& dc) { YwDrawShadedEllipse(dc, 50, 30, 10, 10, kThread, 1, true); });
    EXPECT_EQ(forward, backward);
    // Half-axes 20 and 10 about (30, 20); a chord of length L has trunc(L) + 3 strokes, at
    // least 6.
    size_t strokes = 0;
    int32_t px = 50, py = 20;
    for (int32_t degrees = 5; degrees <= 360; degrees += 5) {
        const double a = degrees * 0.017453292519943295;
        const int32_t x = static_cast<int32_t>(30 + 20 * std::cos(a)), y = static_cast<int32_t>(20 + 10 * std::sin(a));
        const double length = std::hypot(x - px, y - py);
        if (length > 0)
            strokes += std::max<size_t>(static_cast<size_t>(length) + 3, 6);
        px = x;
        py = y;
    }
    EXPECT_EQ(forward.size(), strokes);
}

TEST_F(YShapeDrawTest, CurvesByTheirPointCount)
{
    const auto curve = [](std::initializer_list<YShape_Point_Type> points, bool selected) {
        auto s = MakeShape(YShape::kCurve, 0, 0, 100, 100);
        s->lineWidth = 3;
        s->selected = selected;
        for (const auto& p : points)
            s->GetPoints()->Append(p);
        return Record([&](YDC& dc) { s->Draw(dc, PlainView()); });
    };
    // Two points: a polyline with the thin pen.
    EXPECT_EQ(curve({Pt(0, 0), Pt(1, 1)}, false), (Calls{"line 0,0 100,100 #3366cc/1"}));

    // Three points: the quadratic through the middle of its hull, end to end.
    const Calls quadratic = curve({Pt(0, 0), Pt(0.5, 1), Pt(1, 0)}, false);
    ASSERT_EQ(quadratic.size(), 20u);
    EXPECT_EQ(quadratic.front().substr(0, 9), "line 0,0 ");
    EXPECT_EQ(quadratic.back().substr(quadratic.back().find(' ', 5) + 1), "100,0 #3366cc/3");
    bool middle = false;
    for (const std::string& c : quadratic)
        middle |= c.find(" 50,50 ") != std::string::npos || c.find(" 49,49 ") != std::string::npos ||
                  c.find(" 49,50 ") != std::string::npos || c.find(" 50,49 ") != std::string::npos;
    EXPECT_TRUE(middle);

    // Selected: the control polygon with the thin pen first.
    const Calls selected = curve({Pt(0, 0), Pt(0.5, 1), Pt(1, 0)}, true);
    ASSERT_EQ(selected.size(), 22u);
    EXPECT_EQ(selected[0], "line 0,0 50,100 #3366cc/1");
    EXPECT_EQ(selected[1], "line 50,100 100,0 #3366cc/1");

    // Five points: a cubic over two knot spans, from the first point to the last.
    const Calls cubic = curve({Pt(0, 0), Pt(0.25, 1), Pt(0.5, 0), Pt(0.75, 1), Pt(1, 0.5)}, false);
    ASSERT_EQ(cubic.size(), 40u);
    EXPECT_EQ(cubic.front().substr(0, 9), "line 0,0 ");
    EXPECT_EQ(cubic.back().substr(cubic.back().find(' ', 5) + 1), "100,50 #3366cc/3");
}

// The sampled curve reaches its end point, and weights that sum to 0 give no point at all
// rather than a division by zero.
TEST_F(YShapeDrawTest, CurveEndsOnItsLastPointAndSkipsZeroWeights)
{
    YSplineCurve c;
    ASSERT_TRUE(c.SetCount(3));
    const YShape_Point_Type_0 controls[3] = {{0, 0, 1}, {50, 100, 1}, {100, 0, 1}};
    std::copy(controls, controls + 3, c.ControlPoints());
    c.Run(0, 0, YSplineCurve::kStore);
    ASSERT_EQ(c.CurvePointCount(), 21);
    EXPECT_EQ(c.CurvePoints()[20].x, 100.0);
    EXPECT_EQ(c.CurvePoints()[20].y, 0.0);

    ASSERT_TRUE(c.SetCount(3));
    for (int i = 0; i < 3; ++i)
        c.ControlPoints()[i] = YShape_Point_Type_0{10.0 * i, 5.0, 0.0};
    YTestDrawRecorder r;
    EXPECT_EQ(c.Run(&r.Dc(), 0, 0, YSplineCurve::kMeasure), 0.0);
    EXPECT_EQ(r.Stop(), Calls{});
    EXPECT_EQ(c.Run(0, 0, YSplineCurve::kMeasure), kYwFarAway);
}

TEST_F(YShapeDrawTest, ShapeOutsideTheClipMakesNoPen)
{
    YViewMapping m;
    m.Set(YRect(0, 0, 99, 99), YRect(), 1.0, 1.0, 1.0, 1.0, 1.0, 0);
    auto outside = MakeShape(YShape::kBox, 200, 200, 100, 100);
    auto edge = MakeShape(YShape::kBox, 99, 99, 100, 100);
    YTestDrawRecorder r;
    const int64_t made = YwGetGdiCounts().objectsMade;
    outside->Draw(r.Dc(), m);
    EXPECT_EQ(YwGetGdiCounts().objectsMade, made);
    edge->Draw(r.Dc(), m);
    EXPECT_GT(YwGetGdiCounts().objectsMade, made);
}

// Boxes spanning the whole coordinate range: sizes, centres and half-axes in wide integers.
TEST_F(YShapeDrawTest, ShapesSpanningTheWholeRange)
{
    YTestCanvas canvas(20, 20);
    YBorrowedDC dc(canvas.Hdc());
    YViewMapping m;
    m.mode = kYwViewThreadLook | 1;
    for (int32_t type : {int32_t(YShape::kMarker), int32_t(YShape::kLine), int32_t(YShape::kEllipse),
                         int32_t(YShape::kBox)}) {
        SCOPED_TRACE(type);
        auto s = MakeShape(type, -1e12, -1e12, 2e12, 2e12);
        s->style |= YShape::kStyleFilled;
        s->fillColor = RGB(0, 255, 0);
        s->Draw(dc, m);
    }
    // The box's fill covers everything that shows; its frame lies far outside.
    EXPECT_EQ(canvas.Count(RGB(0, 255, 0)), 400);
}

// The caller's pen and brush are selected again when a shape is done.
TEST_F(YShapeDrawTest, DrawingPutsBackTheCallersTools)
{
    YTestCanvas canvas(40, 40);
    YBorrowedDC dc(canvas.Hdc());
    YPen pen(RGB(1, 2, 3), 1);
    YBrush brush(RGB(4, 5, 6));
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    YShapeSet set;
    for (int32_t type : {int32_t(YShape::kLine), int32_t(YShape::kEllipse), int32_t(YShape::kBox)})
        set.Add(MakeShape(type, 5, 5, 20, 20).release(), true);
    YViewMapping m;
    m.mode = kYwViewThreadLook;
    set.Draw(dc, m);
    YwDrawPatternLine(dc, kThread, 8, 0, 0, 30, 30, 7, 4);
    EXPECT_EQ(dc.GetSelected(kYwGdiPen), &pen);
    EXPECT_EQ(dc.GetSelected(kYwGdiBrush), &brush);
}

TEST(YwMakeElementTemplate, SixTemplates)
{
    const auto points = [](int32_t templ, int32_t variant) {
        YShapePoints list;
        list.Append(Pt(9, 9));  // emptied first
        YwMakeElementTemplate(list, templ, variant);
        std::string out;
        for (int32_t i = 1; i <= list.GetCount(); ++i) {
            const YShape_Point_Type& p = *list.GetAt(i);
            EXPECT_EQ(p.weight, 1.0);
            char text[64];
            std::snprintf(text, sizeof(text), "%s%g,%g:%d", i > 1 ? " " : "", p.x, p.y, p.kind);
            out += text;
        }
        return out;
    };
    EXPECT_EQ(points(0, 0), "0.5,0:0 1,1:0 0,1:0 0.5,0:0");
    EXPECT_EQ(points(0, 1), "0,0:0 1,0.5:0 0,1:0 0,0:0");
    EXPECT_EQ(points(0, 2), "0,0:0 1,0:0 0.5,1:0 0,0:0");
    EXPECT_EQ(points(0, 3), "1,0:0 1,1:0 0,0.5:0 1,0:0");
    const std::string vertical = "0,0:-1 0,1:0 0.25,0:-1 0.25,1:0 0.5,0:-1 0.5,1:0 0.75,0:-1 0.75,1:0 1,0:-1 1,1:0";
    const std::string horizontal = "0,0:-1 1,0:0 0,0.25:-1 1,0.25:0 0,0.5:-1 1,0.5:0 0,0.75:-1 1,0.75:0 0,1:-1 1,1:0";
    EXPECT_EQ(points(1, 0), vertical);
    EXPECT_EQ(points(1, 2), vertical);
    EXPECT_EQ(points(1, 1), horizontal);
    EXPECT_EQ(points(1, 3), horizontal);
    for (int32_t variant : {0, 7}) {
        EXPECT_EQ(points(2, variant), "0.25,0.25:0 0.75,0.75:1");
        EXPECT_EQ(points(3, variant), "0.25,0.25:0 0.75,0.75:2");
        EXPECT_EQ(points(4, variant), "0.25,0.25:0 0.75,0.75:3");
        EXPECT_EQ(points(5, variant), "0.25,0.25:0 0.75,0.75:4");
    }
    EXPECT_EQ(points(0, 4), "");
    EXPECT_EQ(points(0, -1), "");
    EXPECT_EQ(points(6, 0), "");
    EXPECT_EQ(points(-1, 0), "");
}
