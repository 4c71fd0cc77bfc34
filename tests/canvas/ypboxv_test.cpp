// The line layer: lines on the cell edges at every zoom, scroll position and repaint; the
// units with plain scales; the selection handles; the slots that work without a layer table;
// and the work shape and handles forgotten whenever the set is emptied.
#include "canvas/ypboxv.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "canvas/yshapedraw.h"
#include "gdi/ybitmap.h"
#include "gdi/ycolors_testing.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kVertical = RGB(0, 0, 200);
constexpr COLORREF kHorizontal = RGB(0, 150, 0);
constexpr COLORREF kDiagonal = RGB(200, 0, 0);
constexpr uint16_t kBoxId = 42;

// The box as a view sets it up, with the shape scale a view gives it and a look at what the
// lines drew.
class TestBoxV : public YPBoxV {
public:
    void SetShapeScale(double scale) { shapeScale_ = scale; }
    void DrawShapes(YDC* dc, const YRect& dst, const YRect& src) override
    {
        ++shapePaints;
        if (keepBefore)
            before = Pixels();
        YPBoxV::DrawShapes(dc, dst, src);
        if (keepBefore)
            after = Pixels();
    }
    // The work shape as a line tool sets it, over a line of the set.
    void WorkOn(YShape* shape)
    {
        workShape_ = shape;
        toolFlags_ = static_cast<uint16_t>(toolFlags_ | kToolPreview);
    }
    std::vector<COLORREF> Pixels()
    {
        GdiFlush();
        std::vector<COLORREF> out;
        YDIB& b = GetViewBuffer();
        for (int32_t y = 0; y < b.Height(); ++y)
            for (int32_t x = 0; x < b.Width(); ++x)
                out.push_back(b.GetPixel(x, y));
        return out;
    }

    int shapePaints = 0;
    bool keepBefore = false;
    std::vector<COLORREF> before;
    std::vector<COLORREF> after;
};

YShape* AddLine(YShapeSet& set, double x1, double y1, double x2, double y2, COLORREF colour)
{
    YShape* s = new YShape();
    s->Create(YShape::kLine, x1, y1, x2 - x1, 0.0, 0.0, y2 - y1);
    s->lineColor = colour;
    set.Add(s, true);
    return s;
}

class YPBoxVTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    // A canvas set up as the chart view sets itself up, showing a chart of stitchesX x
    // stitchesY (two image pixels a stitch), in a window of 400 x 300 without a frame.
    void MakeChartView(TestBoxV& b, int32_t stitchesX, int32_t stitchesY)
    {
        ASSERT_TRUE(b.SetImagePlanes(8, 8));
        b.InitEditableCanvas(2);
        b.YWin::SetFrameStyle(kYwFrameNone);
        ASSERT_TRUE(b.Create(&owner, kBoxId, YRect(5, 5, 5 + 400 - 1, 5 + 300 - 1)));
        b.SetUnitSize(2);
        b.SetShapeScale(0.01);
        b.SetScale(50.0, 0.0);
        b.ShowGrid(true);
        ASSERT_TRUE(b.CreateImage(2 * stitchesX, 2 * stitchesY, 24));
        b.UpdateScrollArea();
        Pump();
        ClearCommands();
    }
    // A plain canvas: scales 1.0, no margins, a white image.
    void MakePlain(TestBoxV& b, int32_t width, int32_t height, int32_t w = 100, int32_t h = 60)
    {
        b.InitCanvas(0);
        b.YWin::SetFrameStyle(kYwFrameNone);
        ASSERT_TRUE(b.Create(&owner, kBoxId, YRect(5, 5, 5 + w - 1, 5 + h - 1)));
        if (width > 0) {
            ASSERT_TRUE(b.CreateImage(width, height, 24));
        }
        b.UpdateScrollArea();
        Pump();
        ClearCommands();
    }
    static COLORREF Px(TestBoxV& b, int32_t x, int32_t y)
    {
        GdiFlush();
        return b.GetViewBuffer().GetPixel(x, y);
    }
    static bool HasCommand(const std::vector<std::string>& commands, uint32_t code)
    {
        for (const std::string& c : commands)
            if (c == Cmd(kBoxId, code))
                return true;
        return false;
    }
};

// How far a straight line's pixels reach past the buffer pixels of its two corners: the
// pen's footprint, the same for every zoom and scroll position when the line lies on the
// grid line (a line drawn a pixel off shifts it).
struct Reach {
    int32_t left, right, top, bottom;
    friend bool operator==(const Reach& a, const Reach& b)
    {
        return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
    }
};

// Where a line of one colour lies in the buffer: no pixel of it more than a pixel away from
// the segment between its corners' pixels; a straight line covers its grid line from corner
// to corner with the footprint given, a diagonal starts on its first corner's pixel.
void ExpectLineAt(TestBoxV& b, COLORREF colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Reach* reach,
                  Reach* seen)
{
    const YDIB& buffer = b.GetViewBuffer();
    GdiFlush();
    const int32_t bx1 = b.BufferX(x1), by1 = b.BufferY(y1);
    const int32_t bx2 = b.BufferX(x2), by2 = b.BufferY(y2);
    int outside = 0;
    Reach r{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    for (int32_t y = 0; y < buffer.Height(); ++y)
        for (int32_t x = 0; x < buffer.Width(); ++x) {
            if (buffer.GetPixel(x, y) != colour)
                continue;
            const bool byLine = x >= std::min(bx1, bx2) - 1 && x <= std::max(bx1, bx2) + 1 &&
                                y >= std::min(by1, by2) - 1 && y <= std::max(by1, by2) + 1;
            outside += !byLine;
            r = Reach{std::min(r.left, x), std::max(r.right, x), std::min(r.top, y), std::max(r.bottom, y)};
        }
    EXPECT_EQ(0, outside) << "pixels of the line away from its cell edges";
    r = Reach{r.left - bx1, r.right - bx2, r.top - by1, r.bottom - by2};
    if (bx1 == bx2) {
        for (int32_t y = by1; y < by2; ++y)
            EXPECT_EQ(colour, buffer.GetPixel(bx1, y)) << "column " << bx1 << ", row " << y;
    } else if (by1 == by2) {
        for (int32_t x = bx1; x < bx2; ++x)
            EXPECT_EQ(colour, buffer.GetPixel(x, by1)) << "row " << by1 << ", column " << x;
    } else {
        EXPECT_EQ(colour, buffer.GetPixel(bx1, by1)) << "first corner";
        return;
    }
    if (reach) {
        EXPECT_TRUE(r == *reach) << "reach " << r.left << "," << r.right << "," << r.top << "," << r.bottom
                                 << " against " << reach->left << "," << reach->right << "," << reach->top << ","
                                 << reach->bottom;
    }
    *seen = r;
}

TEST_F(YPBoxVTest, LinesLieOnTheGridLinesAtEveryZoomScrollAndRepaint)
{
    TestBoxV b;
    MakeChartView(b, 60, 40);
    // The footprints of the first case (zoom 1, where every offset is whole) hold for all.
    Reach vertical{}, horizontal{};
    bool first = true;
    for (int32_t zoom : {1, 2, 4, 6, 8, 10, 14})
        for (bool squashed : {false, true})
            for (int scroll = 0; scroll < 3; ++scroll) {
                b.SetZoomXY(zoom, squashed ? zoom * 14.0 / 16.0 : zoom);
                b.UpdateScrollArea();
                if (scroll == 0)
                    b.ScrollHome(true);
                if (scroll == 1) {
                    b.ScrollToX(3, true);
                    b.ScrollToY(5, true);
                }
                if (scroll == 2) {
                    b.ScrollToX(-1, true);
                    b.ScrollToY(-1, true);
                }
                b.Redraw();
                // Lines of a few stitches along cell edges inside the visible part, in shape
                // units (100 an image pixel, 200 a stitch).
                const YRect v = b.GetVisibleRect();
                const int32_t l = (v.left + 1) / 2 * 2, t = (v.top + 1) / 2 * 2;
                b.ClearShapes(0);
                YShapeSet& set = *b.GetShapeSet();
                AddLine(set, 100.0 * (l + 2), 100.0 * (t + 2), 100.0 * (l + 2), 100.0 * (t + 8), kVertical);
                AddLine(set, 100.0 * (l + 6), 100.0 * (t + 10), 100.0 * (l + 12), 100.0 * (t + 10), kHorizontal);
                AddLine(set, 100.0 * (l + 14), 100.0 * (t + 2), 100.0 * (l + 20), 100.0 * (t + 8), kDiagonal);
                SCOPED_TRACE(testing::Message() << "zoom " << b.GetXZoom() << " x " << b.GetYZoom() << ", scroll "
                                                << scroll << ", view from " << v.left << "," << v.top);
                ASSERT_LE(l + 21, v.right);
                ASSERT_LE(t + 11, v.bottom);
                for (bool partial : {false, true}) {
                    SCOPED_TRACE(partial ? "partial repaint" : "full paint");
                    if (partial) {
                        GdiFlush();
                        YDIB& buffer = b.GetViewBuffer();
                        for (int32_t y = b.BufferY(t); y < buffer.Height(); ++y)
                            for (int32_t x = b.BufferX(l); x < buffer.Width(); ++x)
                                buffer.SetPixel(x, y, kMagenta);
                        b.RedrawRect(l, t, l + 21, t + 11);
                    } else {
                        b.Redraw();
                    }
                    Reach seen{};
                    ExpectLineAt(b, kVertical, l + 2, t + 2, l + 2, t + 8, first ? nullptr : &vertical, &vertical);
                    ExpectLineAt(b, kHorizontal, l + 6, t + 10, l + 12, t + 10, first ? nullptr : &horizontal,
                                 &horizontal);
                    ExpectLineAt(b, kDiagonal, l + 14, t + 2, l + 20, t + 8, nullptr, &seen);
                    first = false;
                    if (HasFailure())
                        return;
                }
            }
}

TEST_F(YPBoxVTest, AnEmptySetLeavesTheBufferAsTheContentLeftIt)
{
    TestBoxV b;
    MakeChartView(b, 20, 20);
    b.SetZoom(4.0);
    b.keepBefore = true;
    b.Redraw();
    EXPECT_TRUE(b.before == b.after);
    AddLine(*b.GetShapeSet(), 200.0, 200.0, 200.0, 1000.0, kVertical);
    b.Redraw();
    EXPECT_FALSE(b.before == b.after);
}

TEST_F(YPBoxVTest, PlainScalesMapShapeUnitsToPixelsLessTheScrollPosition)
{
    TestBoxV b;
    MakePlain(b, 200, 100);
    AddLine(*b.GetShapeSet(), 0.0, 0.0, 10.0, 0.0, kBlack);
    AddLine(*b.GetShapeSet(), 20.0, 5.0, 30.0, 5.0, kVertical);
    b.Redraw();
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(kBlack, Px(b, x, 0)) << x;
    EXPECT_EQ(kWhite, Px(b, 0, 1));  // a 1-pixel pen
    EXPECT_EQ(YPoint(20, 5), b.ShapeToWindow(20.0, 5.0));

    b.ScrollToX(10, true);
    b.Redraw();
    for (int32_t x = 10; x < 20; ++x)
        EXPECT_EQ(kVertical, Px(b, x, 5)) << x;
    EXPECT_EQ(kWhite, Px(b, 20, 5));
    EXPECT_EQ(YPoint(10, 5), b.ShapeToWindow(20.0, 5.0));
    const YPointF p = b.WindowToShape(10, 5);
    EXPECT_DOUBLE_EQ(20.0, p.x);
    EXPECT_DOUBLE_EQ(5.0, p.y);
    EXPECT_EQ(YRect(20, 5, 29, 7), b.WindowRectToImage(YRect(10, 5, 19, 7)));
    // A press on the drawn line finds it through the hit mapping.
    EXPECT_LE(b.GetShapeSet()->GetAt(2)->HitTest(b.GetHitMapping(), 15, 5), 1.0);
}

TEST_F(YPBoxVTest, OneSelectedLineShowsTheBandAndTwoSquares)
{
    TestBoxV b;
    MakeChartView(b, 40, 30);
    b.SetZoom(4.0);
    YShape* line = AddLine(*b.GetShapeSet(), 1000.0, 1200.0, 3000.0, 1200.0, kVertical);
    line->selected = 1;
    b.RebuildSelectionMarks();
    Pump();
    EXPECT_TRUE(HasCommand(Commands(), YDBase::kNotifySelectionMade));
    const std::vector<YShape_Sels>& h = b.GetHandles();
    ASSERT_EQ(10u, h.size());
    EXPECT_EQ(1, b.GetSelectedCount());
    const YPoint a = b.ShapeToWindow(1000.0, 1200.0);
    const YPoint z = b.ShapeToWindow(3000.0, 1200.0);
    const YRect band = b.GetSelectionBand(0);
    EXPECT_EQ(YRect(a.x - 12, a.y - 12, z.x + 12, z.y + 12), band);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(YShape_Sels::kFilledSquare, h[i].style) << i;
        EXPECT_EQ(-1, h[i].tag) << i;
        EXPECT_EQ(i + 1, h[i].number) << i;
    }
    EXPECT_EQ(YRect(band.left, band.top, band.left + 6, band.top + 6), h[0].rect);
    EXPECT_EQ(YRect(band.right - 6, band.bottom - 6, band.right, band.bottom), h[1].rect);
    EXPECT_EQ(YRect(a.x - 3, a.y - 3, a.x + 3, a.y + 3), h[8].rect);
    EXPECT_EQ(YRect(z.x - 3, z.y - 3, z.x + 3, z.y + 3), h[9].rect);
    EXPECT_EQ(YShape_Sels::kSquare, h[8].style);
    EXPECT_EQ(1, h[8].tag);

    b.Redraw();
    // A square: white, black, white rings; a filled square: a white ring round black.
    const YPoint c = a;
    EXPECT_EQ(kWhite, Px(b, c.x - 3, c.y - 1));
    EXPECT_EQ(kBlack, Px(b, c.x - 2, c.y - 1));
    EXPECT_EQ(kWhite, Px(b, c.x - 1, c.y - 1));
    EXPECT_EQ(kWhite, Px(b, band.left, band.top + 3));
    EXPECT_EQ(kBlack, Px(b, band.left + 1, band.top + 3));
    EXPECT_EQ(kBlack, Px(b, band.left + 3, band.top + 3));
    EXPECT_EQ(kBlack, Px(b, band.left + 5, band.top + 3));
    EXPECT_EQ(kWhite, Px(b, band.left + 6, band.top + 3));

    // Scrolling moves nothing of the handles while no tool shows them (the viewer); the
    // selection ends with ClearLineSelection.
    ClearCommands();
    b.ClearLineSelection();
    Pump();
    EXPECT_TRUE(b.GetHandles().empty());
    EXPECT_EQ(nullptr, b.GetWorkShape());
    EXPECT_EQ(0, line->selected);
    EXPECT_TRUE(HasCommand(Commands(), YDBase::kNotifySelectionEnded));
}

TEST_F(YPBoxVTest, TwoSelectedLinesShowTheBandAndDottedFrames)
{
    TestBoxV b;
    MakeChartView(b, 40, 30);
    b.SetZoom(2.0);
    AddLine(*b.GetShapeSet(), 1000.0, 1000.0, 1000.0, 3000.0, kVertical)->selected = 1;
    AddLine(*b.GetShapeSet(), 4000.0, 2000.0, 6000.0, 4000.0, kDiagonal)->selected = 1;
    b.RebuildSelectionMarks();
    const std::vector<YShape_Sels>& h = b.GetHandles();
    ASSERT_EQ(12u, h.size());
    const YPoint a = b.ShapeToWindow(1000.0, 1000.0);
    const YPoint z = b.ShapeToWindow(6000.0, 4000.0);
    EXPECT_EQ(YRect(a.x - 12, a.y - 12, z.x + 12, z.y + 12), b.GetSelectionBand(0));
    const YRectF units = b.GetSelectionBoxShape();
    EXPECT_EQ(1000.0, units.left);
    EXPECT_EQ(1000.0, units.top);
    EXPECT_EQ(6000.0, units.right);
    EXPECT_EQ(4000.0, units.bottom);
    for (size_t i = 8; i < 12; ++i)
        EXPECT_EQ(YShape_Sels::kDottedFrame, h[i].style) << i;
    EXPECT_EQ(1, h[8].tag);
    EXPECT_EQ(2, h[10].tag);
    EXPECT_EQ(2, b.GetSelectedCount());
    // The selection box in image pixels is what the band surrounds.
    EXPECT_EQ(YRect(10, 10, 60, 40), b.GetSelectionBox());
    EXPECT_EQ(YShape::kMarker, b.GetWorkShape()->type);
    b.Redraw();
}

TEST_F(YPBoxVTest, SlotsWithoutALayerTableOrImage)
{
    TestBoxV b;
    MakePlain(b, 0, 0);
    YSize size(5, 5);
    b.GetImageSize(size);
    EXPECT_EQ(YSize(0, 0), size);
    b.SetNominalSize(30, 20);
    b.GetImageSize(size);
    EXPECT_EQ(YSize(30, 20), size);

    EXPECT_FALSE(b.SelectShapeLayer(1, true));
    Pump();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(0, b.GetShapeLayerId());

    ASSERT_TRUE(b.CreateImage(50, 50, 24));
    YShape* red = AddLine(*b.GetShapeSet(), 0.0, 0.0, 10.0, 10.0, kDiagonal);
    const int paints = b.shapePaints;
    b.SetLineStyleByColour(kVertical, YShape::kLineDashed, 3, 4);
    EXPECT_EQ(YShape::kLineSolid, red->lineStyle);
    EXPECT_GT(b.shapePaints, paints);
    b.SetLineStyleByColour(kDiagonal, YShape::kLineDashed, 3, 4);
    EXPECT_EQ(YShape::kLineDashed, red->lineStyle);
    EXPECT_EQ(3u, red->dashMask);
    EXPECT_EQ(4, red->dashPeriod);

    // A reset of the undo takes the lines as they are for the next recorded change.
    b.ResetUndo();
    EXPECT_EQ(1, b.GetSnapshot().GetCount());

    YShapePoints points;
    b.ElementPoints(points, kYwTemplateFrame, 0);
    EXPECT_GT(points.GetCount(), 0);
    const int32_t n = points.GetCount();
    b.ElementPoints(points, 6, 0);
    EXPECT_EQ(n, points.GetCount());
}

TEST_F(YPBoxVTest, EmptyingTheSetForgetsTheWorkShapeAndHandles)
{
    TestBoxV b;
    MakeChartView(b, 20, 20);
    b.SetZoom(4.0);
    // A tool working on a line of the set, with handles shown: the set is emptied by
    // ClearShapes, then by a new image; each time no paint may reach the freed line.
    for (int way = 0; way < 2; ++way) {
        YShape* line = AddLine(*b.GetShapeSet(), 200.0, 200.0, 1000.0, 200.0, kVertical);
        line->selected = 1;
        b.RebuildSelectionMarks();
        b.WorkOn(line);
        ASSERT_FALSE(b.GetHandles().empty());
        if (way == 0)
            b.ClearShapes(0);
        else
            ASSERT_TRUE(b.CreateImage(40, 40, 24));
        EXPECT_EQ(0, b.GetShapeSet()->GetCount());
        EXPECT_EQ(nullptr, b.GetWorkShape());
        EXPECT_TRUE(b.GetHandles().empty());
        b.Redraw();
    }
}

}  // namespace
