// The raster box without its tools: no outline timer unless an outline shows, the moving
// dashes, the layer lookup and edit image without a table, and the dragged rectangle's
// constraints and cell snapping. Input is given as event records; nothing captures the mouse.
#include "canvas/ypbox.h"

#include <cmath>
#include <memory>

#include "canvas/ydbase_testing.h"
#include "canvas/yraster.h"

namespace {

class TestBox : public YPBox {
public:
    using YDBase::GetViewBuffer;
    void SetDragStart(int32_t x, int32_t y)
    {
        dragStart_ = YPoint(x, y);
        dragEnd_ = dragStart_;
    }
};

class YPBoxTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    // A box of 200 x 150 at (10, 10) of the owner, no frame style and no grid, showing a white
    // image.
    void MakeBox(TestBox& b, int32_t imageW, int32_t imageH, double zoom)
    {
        ASSERT_TRUE(b.InitCanvas(0));
        b.YWin::SetFrameStyle(kYwFrameNone);
        ASSERT_TRUE(b.Create(&owner, kCanvasId, YRect(10, 10, 209, 159)));
        b.ShowGrid(false);
        b.SetZoom(zoom);
        ASSERT_TRUE(b.CreateImage(imageW, imageH, 24));
        b.UpdateScrollArea();
        Pump();
        ClearCommands();
    }
    // Whether the box's window has a timer of the id: killing it tells (and stops it).
    static bool HasTimer(TestBox& b, UINT_PTR id) { return KillTimer(b.GetHandle(), id) != 0; }
    static COLORREF Px(TestBox& b, int32_t x, int32_t y)
    {
        GdiFlush();
        return b.GetViewBuffer().GetPixel(x, y);
    }
};

TEST_F(YPBoxTest, AChartViewLikeBoxRunsNoTimer)
{
    TestBox b;
    MakeBox(b, 40, 30, 2.0);
    b.SetMode(YDBase::kModeView, 0);
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifyModeChanged)});
    EXPECT_FALSE(b.IsOutlineTimerRunning());
    EXPECT_FALSE(HasTimer(b, YPBox::kOutlineTimerId));
    // Showing an outline without a floating image shows nothing and starts nothing.
    b.ShowOutline(true);
    EXPECT_FALSE(b.IsOutlineShown());
    EXPECT_FALSE(HasTimer(b, YPBox::kOutlineTimerId));
}

TEST_F(YPBoxTest, TheOutlineTimerRunsWhileTheOutlineShowsAndMovesTheDashes)
{
    TestBox b;
    MakeBox(b, 40, 30, 2.0);
    // A floating image whose plane 1 marks a 10 x 10 square at (5, 5).
    auto floating = std::make_unique<YADIB>();
    ASSERT_TRUE(floating->Create(40, 30, 24, 8, 0, true));
    YwFillRectValue(*floating->Plane(1), 5, 5, 14, 14, 1);
    b.SetFloatingImage(std::move(floating));
    b.ShowOutline(true);
    ASSERT_TRUE(b.IsOutlineShown());
    EXPECT_TRUE(b.IsOutlineTimerRunning());

    // The square's left edge at zoom 2 lies in buffer column 10, rows 10 to 29; its inside
    // is untouched (white).
    auto band = [&](int32_t x, int32_t y) {
        const int32_t d = static_cast<int32_t>(std::sqrt(double(x) * x + double(y) * y));
        return ((d + b.GetDashPhase()) / 4) % 2 == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    };
    b.Redraw();
    for (int32_t y : {10, 17, 23, 29})
        EXPECT_EQ(band(10, y), Px(b, 10, y)) << y;
    EXPECT_EQ(RGB(255, 255, 255), Px(b, 15, 15));
    // Phases 0 to 3 set the dash parameters; each tick moves the bands on by one.
    const int32_t expected[4][2] = {{-1, 6}, {2, 8}, {4, 10}, {6, 11}};
    for (int i = 0; i < 4; ++i) {
        Tick(b, YPBox::kOutlineTimerId);
        int32_t a = 0, c = 0;
        b.GetDashParameters(&a, &c);
        EXPECT_EQ(expected[i][0], a);
        EXPECT_EQ(expected[i][1], c);
        EXPECT_EQ(i + 1, b.GetDashPhase());
    }
    // Column 10 from row 10: d runs 14.., so phase 4 turns some bands over.
    for (int32_t y = 10; y <= 29; ++y)
        EXPECT_EQ(band(10, y), Px(b, 10, y)) << y;
    for (int i = 0; i < 4; ++i)
        Tick(b, YPBox::kOutlineTimerId);
    EXPECT_EQ(0, b.GetDashPhase());

    b.ShowOutline(false);
    EXPECT_FALSE(b.IsOutlineTimerRunning());
    EXPECT_FALSE(HasTimer(b, YPBox::kOutlineTimerId));
    // Back to the image: the outline is gone.
    EXPECT_EQ(RGB(255, 255, 255), Px(b, 10, 10));
}

TEST_F(YPBoxTest, LayersWithoutATable)
{
    TestBox b;
    MakeBox(b, 20, 20, 1.0);
    EXPECT_EQ(b.GetImage(), b.GetEditImage());
    EXPECT_EQ(0, b.GetCurrentLayer());
    EXPECT_FALSE(b.SelectLayer(3, true));
    EXPECT_TRUE(Commands().empty());

    // With a table: the current layer's image is edited, and only known ids select.
    auto table = std::make_unique<YPBoxLayerTable>();
    for (int32_t id : {5, 7}) {
        auto layer = std::make_unique<YPBox_Layer>();
        layer->id = id;
        ASSERT_TRUE(layer->image.Create(20, 20, 24, 0, 0, true));
        table->Add(std::move(layer));
    }
    YPBoxLayerTable* t = table.get();
    b.SetLayerTable(std::move(table));
    EXPECT_EQ(5, b.GetCurrentLayer());
    EXPECT_FALSE(b.SelectLayer(6, true));
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(b.SelectLayer(7, true));
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifyLayerSelected)});
    EXPECT_EQ(&t->GetAt(1)->image, b.GetEditImage());
    // Editing the floating image comes first.
    auto floating = std::make_unique<YADIB>();
    ASSERT_TRUE(floating->Create(20, 20, 24, 0, 0, true));
    YADIB* f = floating.get();
    b.SetFloatingImage(std::move(floating));
    b.SetEditFloating(true);
    EXPECT_EQ(f, b.GetEditImage());
}

TEST_F(YPBoxTest, LayersComposeIntoTheImageThroughTheirMasks)
{
    TestBox b;
    MakeBox(b, 8, 8, 1.0);
    auto table = std::make_unique<YPBoxLayerTable>();
    const COLORREF colours[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 2; ++i) {
        auto layer = std::make_unique<YPBox_Layer>();
        layer->id = i + 1;
        ASSERT_TRUE(layer->image.Create(8, 8, 24, 0, 0, true));
        layer->image.Fill(colours[i], 0, 0);
        ASSERT_TRUE(layer->mask.Create(8, 8, 8));
        YwFillRectValue(layer->mask, i * 2, 0, i * 2 + 3, 7, 1);  // columns 0-3, then 2-5
        table->Add(std::move(layer));
    }
    b.SetLayerTable(std::move(table));
    b.GetImage()->Plane(0)->Fill(RGB(0, 255, 0));
    b.Reserved115(0, 0, 7, 7);
    const YDIB& image = *b.GetImage()->Plane(0);
    // Later layers lie over earlier ones; where none has pixels, the background.
    EXPECT_EQ(RGB(255, 0, 0), image.GetPixelValue(1, 3));
    EXPECT_EQ(RGB(0, 0, 255), image.GetPixelValue(3, 3));
    EXPECT_EQ(RGB(0, 0, 255), image.GetPixelValue(5, 3));
    EXPECT_EQ(RGB(255, 255, 255), image.GetPixelValue(7, 3));
}

TEST_F(YPBoxTest, DragConstraintsAndCellSnapping)
{
    TestBox b;
    MakeBox(b, 40, 40, 1.0);
    struct Case {
        int32_t mode;
        bool constrain;
        YPoint to;
        YPoint end;
    };
    const Case cases[] = {
        {YPBox::kModeLine, true, YPoint(10, 3), YPoint(10, 0)},
        {YPBox::kModeBoxFill, true, YPoint(10, 3), YPoint(10, 10)},
        {YPBox::kModeLine, true, YPoint(2, -9), YPoint(0, -9)},
        {YPBox::kModeBoxFill, true, YPoint(-10, 3), YPoint(-10, 10)},
        {YPBox::kModeBoxFill, false, YPoint(10, 3), YPoint(10, 3)},
    };
    for (const Case& c : cases) {
        b.SetMode(c.mode, 0);
        b.SetDragStart(0, 0);
        b.ConstrainDrag(c.to.x, c.to.y, c.constrain);
        EXPECT_EQ(c.end, b.GetDragEnd()) << c.mode << " " << c.to.x << "," << c.to.y;
    }
    // Cells of 2: the rectangle's edges fall on even pixels.
    b.SetUnitSize(2);
    b.SetMode(YPBox::kModeBoxFill, 0);
    b.SetDragStart(3, 5);
    b.ConstrainDrag(8, 11, false);
    EXPECT_EQ(YRect(2, 4, 8, 10), b.GetSelection());
    // Under the line tool the constraint bits follow the mode.
    b.SetMode(YPBox::kModeLine, 0);
    EXPECT_EQ(YPBox::kToolLineConstraint, b.GetToolFlags() & (YPBox::kToolLineConstraint | YPBox::kToolConstraint2));
    b.SetMode(YDBase::kModeView, 0);
    EXPECT_EQ(0, b.GetToolFlags() & YPBox::kToolLineConstraint);
}

}  // namespace
