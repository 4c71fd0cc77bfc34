// The canvas core: zoomed pixels, the grid and where its lines fall, the centre mark, the
// frame styles' margins, strip and rulers, the paint chain's order, a missing image, a view
// larger than the image, a window too small to paint, zoom limits and the row and column marks.
#include "canvas/ydbase.h"

#include <cmath>
#include <limits>

#include "canvas/ydbase_testing.h"
#include "gdi/ycolors_testing.h"

namespace {

constexpr COLORREF kLight = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kDarkGreen = RGB(0, 0x80, 0);

using YDBaseTest = YCanvasFixture<YWidgetTest>;

TEST_F(YDBaseTest, AZoomedPixelFillsItsBlockInTheBufferAndOnAGivenDC)
{
    LoggingCanvas c;
    Make(c, 0, 20, 20, 4.0);
    c.ShowGrid(false);
    Put(c, 3, 4, kRed);
    Repaint(c);
    for (int32_t y = 15; y <= 20; ++y)
        for (int32_t x = 11; x <= 16; ++x) {
            const bool inside = x >= 12 && x <= 15 && y >= 16 && y <= 19;
            EXPECT_EQ(inside ? kRed : kWhite, Px(c, x, y)) << x << "," << y;
        }
    // The same picture reaches a DC handed to Paint.
    YTestDraw draw(200, 150, kBlue);
    c.Paint(draw.Dc());
    EXPECT_EQ(kRed, draw.Pixel(12, 16));
    EXPECT_EQ(kRed, draw.Pixel(15, 19));
    EXPECT_EQ(kWhite, draw.Pixel(16, 19));
    EXPECT_EQ(kWhite, draw.Pixel(11, 16));
}

TEST_F(YDBaseTest, GridLinesDottedTenthsFromTheCentreAndMarkedRows)
{
    LoggingCanvas c;
    Make(c, 0, 40, 30, 4.0);
    c.MarkRow(3);
    Repaint(c);
    // An ordinary column line (x = 4 * 1) alternates white and light grey down the picture.
    EXPECT_EQ(kWhite, Px(c, 4, 0));
    EXPECT_EQ(kLight, Px(c, 4, 1));
    EXPECT_EQ(kWhite, Px(c, 4, 2));
    // Columns 20 (the centre), 10 and 0 are tenths: dashed white, white, grey, grey.
    for (int32_t k : {0, 10, 20, 30}) {
        EXPECT_EQ(kWhite, Px(c, 4 * k, 1)) << k;
        EXPECT_EQ(kGrey, Px(c, 4 * k, 2)) << k;
        EXPECT_EQ(kGrey, Px(c, 4 * k, 3)) << k;
        EXPECT_EQ(kWhite, Px(c, 4 * k, 5)) << k;
    }
    EXPECT_EQ(kLight, Px(c, 4 * 5, 3));
    // Row 15 is the centre row; row 3 is marked: dashed green along x.
    EXPECT_EQ(kGrey, Px(c, 2, 4 * 15));
    EXPECT_EQ(kDarkGreen, Px(c, 2, 12));
    EXPECT_EQ(kDarkGreen, Px(c, 3, 12));
    EXPECT_EQ(kWhite, Px(c, 5, 12));
    // Inside a cell the image shows.
    EXPECT_EQ(kWhite, Px(c, 6, 6));

    // Content that GDI drew into the buffer lies under the grid's raw pixels.
    c.contentColour = kBlue;
    Repaint(c);
    EXPECT_EQ(kBlue, Px(c, 6, 6));
    EXPECT_EQ(kLight, Px(c, 4, 1));
    EXPECT_EQ(kDarkGreen, Px(c, 2, 12));
    c.contentColour = CLR_INVALID;

    // No grid at zoom 1, even with the grid on.
    Put(c, 0, 0, kRed);
    c.SetZoom(1.0);
    Repaint(c);
    EXPECT_EQ(kRed, Px(c, 0, 0));
    for (int32_t x = 1; x < 40; ++x)
        ASSERT_EQ(kWhite, Px(c, x, 1)) << x;
}

// The grid's second pass draws each line again beside itself (after it, or before it with
// 0x80), emphasised lines too, and only where a cell keeps a pixel of its own.
TEST_F(YDBaseTest, TheSecondGridPassTwinsLinesOnTheChosenSide)
{
    // At zoom 6 the lines lie at 0, 6, 12, ...: a twin after a line at 7, before it at 5.
    // Column 10 (x 60) is a tenth line: dashed white, white, grey, grey.
    const struct {
        uint16_t options;
        int32_t columnTwin;  // x of the twin of column 1's line, 0 none
        int32_t rowTwin;     // y of the twin of row 1's line, 0 none
    } cases[] = {
        {0, 0, 0},
        {YDBase::kOptGridTwinColumns, 7, 0},
        {YDBase::kOptGridTwinRows, 0, 7},
        {YDBase::kOptGridTwinColumns | YDBase::kOptGridTwinRows | YDBase::kOptGridTwinBefore, 5, 5},
        {YDBase::kOptGridTwinBefore, 0, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.options);
        LoggingCanvas c;
        Make(c, 0, 40, 30, 6.0, 400, 200);
        c.SetGridOptions(YDBase::kGridTenths);
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                Put(c, x, y, kRed);
        c.SetOptionFlags(t.options);
        Repaint(c);
        // A column line's dots down a cell's rows, a row line's along a cell's columns.
        auto columnLine = [&](int32_t x) { return Px(c, x, 2) == kWhite && Px(c, x, 3) == kLight; };
        auto rowLine = [&](int32_t y) { return Px(c, 2, y) == kWhite && Px(c, 3, y) == kLight; };
        EXPECT_TRUE(columnLine(6));
        EXPECT_TRUE(rowLine(6));
        for (int32_t x : {5, 7})
            EXPECT_EQ(x == t.columnTwin, columnLine(x)) << "x " << x;
        for (int32_t y : {5, 7})
            EXPECT_EQ(y == t.rowTwin, rowLine(y)) << "y " << y;
        if (t.columnTwin == 0)
            continue;
        const int32_t tenthTwin = 60 + t.columnTwin - 6;
        EXPECT_EQ(kWhite, Px(c, tenthTwin, 1));
        EXPECT_EQ(kGrey, Px(c, tenthTwin, 2));
        // Cells of two pixels keep their second pixel: no twin.
        c.SetZoom(2.0);
        Repaint(c);
        EXPECT_EQ(kRed, Px(c, 2 + (t.columnTwin - 6), 3));
    }
}

// Staggered cells: in ruler mode 1 the columns are whole and every other column's cells
// sit half a cell lower; in mode 2 the same with rows; the parity picks which ones move.
TEST_F(YDBaseTest, RulerModesStaggerEveryOtherColumnOrRow)
{
    const struct {
        int32_t mode;
        int32_t parity;
    } cases[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << t.mode << " parity " << t.parity);
        LoggingCanvas c;
        Make(c, 0, 40, 30, 1.0, 400, 200);
        c.SetUnitSize(2);
        c.SetGridOptions(0);
        c.SetZoom(4.0);  // cells of 8 pixels, moved by 4
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                Put(c, x, y, kRed);
        c.SetRulerMode(t.mode);
        c.SetStaggerParity(t.parity);
        EXPECT_EQ(0x4, c.GetStateFlags() & YDBase::kStateStaggerMask);
        Repaint(c);
        // Along the staggered direction a line is a dotted run; a, b the coordinates across.
        auto line = [&](int32_t along, int32_t across) {
            const COLORREF p = t.mode == 1 ? Px(c, across, along) : Px(c, along, across);
            return p == kWhite || p == kLight;
        };
        // The whole lines: column edges in mode 1, row edges in mode 2.
        for (int32_t k = 1; k < 4; ++k)
            for (int32_t v = 1; v < 30; v += 3)
                ASSERT_TRUE(t.mode == 1 ? Px(c, 8 * k, v) != kRed : Px(c, v, 8 * k) != kRed) << k << " " << v;
        // Cell edges across: at 8, 16, ... in the lines that stay; at 4, 12, ... in the others.
        for (int32_t lane = 0; lane < 4; ++lane) {
            const bool moved = (lane & 1) != t.parity;
            const int32_t inside = lane * 8 + 3;
            for (int32_t e : {8, 16, 24}) {
                EXPECT_EQ(!moved, line(e, inside)) << "lane " << lane << " edge " << e;
                EXPECT_EQ(moved, line(e - 4, inside)) << "lane " << lane << " edge " << e - 4;
            }
        }
        c.SetRulerMode(0);
        EXPECT_EQ(0, c.GetStateFlags() & YDBase::kStateStaggerMask);
        EXPECT_EQ(0, c.GetStaggerParity());
    }
}

TEST_F(YDBaseTest, CellColourStartsWhereTheGridDrawsItsEdge)
{
    // Cells of 2 pixels in alternating colours; at every zoom from 1 to 14, with y equal to x
    // and with y = x * 14 / 16 (two cloth counts), the first pixel of every cell is its grid
    // line and the next one is already the cell's colour.
    for (int32_t zoom = 1; zoom <= 14; ++zoom)
        for (bool squashed : {false, true}) {
            LoggingCanvas c;
            const double zx = zoom;
            const double zy = squashed ? zoom * 14.0 / 16.0 : zoom;
            Make(c, 0, 40, 40, 1.0, 200, 150);
            c.SetUnitSize(2);
            c.SetGridOptions(0);
            c.SetZoomXY(zx, zy);
            for (int32_t y = 0; y < 40; ++y)
                for (int32_t x = 0; x < 40; ++x)
                    Put(c, x, y, ((x / 2) + (y / 2)) % 2 ? kRed : kBlue);
            Repaint(c);
            SCOPED_TRACE(testing::Message() << "zoom " << zx << " x " << c.GetYZoom());
            const bool grid = zx > 1.0 || c.GetYZoom() > 1.0;
            // Along a pixel row inside the first cell row, and a pixel column inside the
            // first cell column.
            const int32_t midY = c.BufferY(1);
            const int32_t midX = c.BufferX(1);
            for (int32_t k = 1; k < 20; ++k) {
                const int32_t x = c.BufferX(2 * k);
                if (x + 1 >= c.GetContentSize().x)
                    break;
                const COLORREF cell = k % 2 ? kRed : kBlue;
                const COLORREF before = k % 2 ? kBlue : kRed;
                const COLORREF at = Px(c, x, midY);
                if (grid) {
                    EXPECT_TRUE(at == kWhite || at == kLight) << "column edge " << k;
                } else {
                    EXPECT_EQ(cell, at) << "column " << k;
                }
                if (x + 1 < c.BufferX(2 * k + 2)) {
                    EXPECT_EQ(cell, Px(c, x + 1, midY)) << "after column edge " << k;
                }
                EXPECT_EQ(before, Px(c, x - 1, midY)) << "before column edge " << k;
            }
            for (int32_t k = 1; k < 20; ++k) {
                const int32_t y = c.BufferY(2 * k);
                if (y + 1 >= c.GetContentSize().y)
                    break;
                const COLORREF cell = k % 2 ? kRed : kBlue;
                const COLORREF at = Px(c, midX, y);
                if (grid) {
                    EXPECT_TRUE(at == kWhite || at == kLight) << "row edge " << k;
                } else {
                    EXPECT_EQ(cell, at) << "row " << k;
                }
                if (y + 1 < c.BufferY(2 * k + 2)) {
                    EXPECT_EQ(cell, Px(c, midX, y + 1)) << "after row edge " << k;
                }
            }
        }
}

TEST_F(YDBaseTest, ZoomsAreKeptBetweenOneAndTheCap)
{
    const struct {
        double x, y, wantX, wantY;
    } cases[] = {
        {0.5, 3.0, 1.0, 3.0},
        {2.0, 2.0, 2.0, 2.0},
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0, 1.0},
        {1e9, -5.0, kYwMaxCanvasZoom, 1.0},
    };
    LoggingCanvas c;
    Make(c, 0, 32767, 10, 1.0);
    for (const auto& t : cases) {
        c.SetZoomXY(t.x, t.y);
        EXPECT_EQ(t.wantX, c.GetXZoom());
        EXPECT_EQ(t.wantY, c.GetYZoom());
    }
    c.SetZoom(2.0);
    EXPECT_EQ(2.0, c.GetXZoom());
    EXPECT_EQ(2.0, c.GetYZoom());
    // The largest image at the largest zoom still scrolls to its end.
    c.SetZoom(1e9);
    c.ScrollToX(-1, false);
    EXPECT_LE(c.GetVisibleRect().right, 32766);
    EXPECT_GT(c.GetVisibleRect().right, 32700);
}

// The rulers also show where the pointer last moved over the view, and a real pointer
// resting over the window (left there by a test beside this one) moves it while the test
// pumps: the test puts the pointer's place where it reads nothing else, after its last pump.
TEST_F(YDBaseTest, FrameStylesSetMarginsStripAndRulers)
{
    const struct {
        int32_t style, left, top, strip;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 20, 20}, {2, 18, 38, 20}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.style);
        LoggingCanvas c;
        Make(c, t.style, 50, 50, 2.0);
        // A pointer resting where the rulers are read below.
        PostMessageW(c.GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(190, 148));
        Pump();
        SendMessageW(c.GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(170, 120));
        c.ShowGrid(false);
        Put(c, 0, 0, kRed);
        Repaint(c);
        EXPECT_EQ(t.strip, c.GetStripHeight());
        EXPECT_EQ(YRect(t.left, t.top, t.left + 99, t.top + 99), c.GetPictureRect(false));
        EXPECT_EQ(kRed, Px(c, t.left, t.top));
        EXPECT_EQ(kRed, Px(c, t.left + 1, t.top + 1));
        EXPECT_EQ(kWhite, Px(c, t.left + 2, t.top));
        if (t.strip) {
            EXPECT_EQ(kWhite, Px(c, 150, 2));
            EXPECT_EQ(kBlue, Px(c, 150, t.strip - 1));
        }
        if (t.style == 2) {
            // Ruler fill in the corner square, along the top ruler's end and down the left.
            EXPECT_EQ(Scheme(YDBase::kRulerColourIndex), Px(c, 2, 22));
            EXPECT_EQ(Scheme(YDBase::kRulerColourIndex), Px(c, 190, 22));
            EXPECT_EQ(Scheme(YDBase::kRulerColourIndex), Px(c, 2, 148));
            // The pointer's place, on both rulers.
            EXPECT_EQ(kRed, Px(c, 170, 22));
            EXPECT_EQ(kRed, Px(c, 2, 120));
        }
        // Right of the picture: the margin colour.
        EXPECT_EQ(c.GetMarginColour(), Px(c, t.left + 100, t.top + 10));
    }
}

// A canvas that is not the one the user works in (its window disabled, or another window
// of the program active) shows its selection frame and ruler numbers in grey.
// Reads which window is active, which any other test's window would change: it runs alone.
using YDBaseActivationTest = YDBaseTest;

TEST_F(YDBaseActivationTest, SelectionFrameAndRulerNumbersTurnGreyWhenDisabledOrInactive)
{
    enum { kActive, kDisabled, kInactive };
    const struct {
        int state;
        COLORREF frame, text;
    } cases[] = {{kActive, 0, 0}, {kDisabled, kLight, kGrey}, {kInactive, kLight, kGrey}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.state);
        LoggingCanvas c;
        Make(c, 2, 100, 80, 2.0);
        c.ShowGrid(false);
        c.SetUnitSize(10);
        c.UpdateScrollArea();
        c.SetOptionFlags(c.GetOptionFlags() | YDBase::kOptShowBand);
        c.SetMode(YDBase::kModeSelect, 0);
        ASSERT_TRUE(c.SelectCell(2, 2, false));
        YTestOwner other;
        if (t.state == kDisabled)
            EnableWindow(c.GetHandle(), FALSE);
        if (t.state == kInactive) {
            other.SetLayoutRect(400, 40, 409, 49);
            ASSERT_TRUE(other.CreateDefault(nullptr, 0));
            other.Show(SW_SHOW);
            SetForegroundWindow(other.GetHandle());
            SettleActivation();
        }
        Repaint(c);
        // The frame's top edge, cell (2, 2) at (18 + 40, 38 + 40): its own colour and white.
        int32_t framePixels = 0;
        for (int32_t x = 59; x <= 77; ++x) {
            const COLORREF px = Px(c, x, 78);
            EXPECT_TRUE(px == t.frame || px == kWhite) << x;
            framePixels += px == t.frame;
        }
        EXPECT_GT(framePixels, 0);
        // The top ruler's first number, "1", right of the left ruler: nothing darker than
        // the text colour, and the text colour itself.
        int32_t darkest = 3 * 255;
        COLORREF darkestPx = kWhite;
        for (int32_t y = 21; y <= 37; ++y)
            for (int32_t x = 20; x <= 40; ++x) {
                const COLORREF px = Px(c, x, y);
                const int32_t sum = GetRValue(px) + GetGValue(px) + GetBValue(px);
                if (sum < darkest) {
                    darkest = sum;
                    darkestPx = px;
                }
            }
        EXPECT_EQ(t.text, darkestPx);
        EnableWindow(c.GetHandle(), TRUE);
        if (other.GetHandle()) {
            other.DestroyHandle();
            SetForegroundWindow(owner.GetHandle());
            SettleActivation();
        }
    }
}

TEST_F(YDBaseTest, CentreMarkHalfSizeIsFourThenEight)
{
    // u = 1: zoom 4 gives 4.0 (below 8), zoom 12 gives 8.0.
    for (const auto& t : {std::pair<double, int32_t>{4.0, 4}, {12.0, 8}}) {
        LoggingCanvas c;
        Make(c, 0, 20, 20, t.first);
        c.ShowGrid(false);
        c.SetOptionFlags(YDBase::kOptCentreMark);
        Repaint(c);
        const int32_t cx = c.BufferX(10);
        const int32_t cy = c.BufferY(10);
        const int32_t h = t.second;
        SCOPED_TRACE(t.first);
        EXPECT_EQ(kGrey, Px(c, cx - h, cy));
        EXPECT_EQ(kGrey, Px(c, cx + h, cy));
        EXPECT_EQ(kGrey, Px(c, cx, cy - h));
        EXPECT_EQ(kGrey, Px(c, cx, cy + h));
        EXPECT_EQ(kWhite, Px(c, cx - h - 1, cy));
        EXPECT_EQ(kWhite, Px(c, cx - h + 1, cy));
        EXPECT_EQ(kWhite, Px(c, cx, cy));
    }
}

TEST_F(YDBaseTest, PaintChainOrderAndTheImageFlag)
{
    LoggingCanvas c;
    Make(c, 0, 20, 20, 2.0);
    Put(c, 1, 1, kRed);
    Repaint(c);
    EXPECT_EQ((std::vector<int>{127, 124, 125, 126, 123}), c.log);
    // Without the image flag: the background only, no layers and no content.
    c.log.clear();
    c.SetViewFlags(static_cast<uint16_t>(c.GetViewFlags() & ~YDBase::kViewImage));
    c.ShowGrid(false);
    Repaint(c);
    EXPECT_EQ((std::vector<int>{127, 126, 123}), c.log);
    EXPECT_EQ(kWhite, Px(c, 2, 2));
}

TEST_F(YDBaseTest, NoImageShowsTheMarginColourAndASmallImageSitsTopLeft)
{
    LoggingCanvas none;
    Make(none, 1, 0, 0, 1.0);
    none.SetMarginColour(kDarkGreen);
    Repaint(none);
    EXPECT_EQ(kDarkGreen, Px(none, 100, 5));
    EXPECT_EQ(kDarkGreen, Px(none, 199, 149));
    EXPECT_TRUE(none.log.empty());

    // A view larger than the image shows all of it from (0, 0), the margin colour beside it.
    LoggingCanvas small;
    Make(small, 0, 10, 10, 2.0);
    small.SetMarginColour(kDarkGreen);
    small.ShowGrid(false);
    Put(small, 9, 9, kRed);
    Repaint(small);
    EXPECT_EQ(YRect(0, 0, 9, 9), small.GetVisibleRect());
    EXPECT_EQ(kRed, Px(small, 19, 19));
    EXPECT_EQ(kDarkGreen, Px(small, 20, 5));
    EXPECT_EQ(kDarkGreen, Px(small, 5, 20));
}

TEST_F(YDBaseTest, VisibleRectNeverPassesTheImage)
{
    LoggingCanvas c;
    Make(c, 0, 300, 250, 1.0);
    const YRect start = c.GetVisibleRect();
    EXPECT_EQ(0, start.left);
    EXPECT_GE(start.right, 180);
    c.ScrollToX(-1, false);
    c.ScrollToY(-1, false);
    const YRect end = c.GetVisibleRect();
    EXPECT_EQ(299, end.right);
    EXPECT_EQ(249, end.bottom);
    EXPECT_GT(end.left, 0);
    // Scrolled to the end, the last pixel lies at the picture's last column.
    Put(c, 299, 249, kRed);
    Repaint(c);
    EXPECT_EQ(kRed, Px(c, c.BufferX(299), c.BufferY(249)));
}

TEST_F(YDBaseTest, AnEmptyWindowHasNoBufferAndPaintsAgainWhenSized)
{
    LoggingCanvas c;
    Make(c, 0, 20, 20, 2.0);
    SetWindowPos(c.GetHandle(), nullptr, 10, 10, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    EXPECT_TRUE(c.GetViewBuffer().IsEmpty());
    c.Redraw();
    c.RedrawRect(0, 0, 5, 5);
    YTestDraw draw(50, 50, kBlue);
    c.Paint(draw.Dc());
    EXPECT_EQ(kBlue, draw.Pixel(1, 1));
    EXPECT_TRUE(c.log.empty());

    SetWindowPos(c.GetHandle(), nullptr, 10, 10, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    ASSERT_FALSE(c.GetViewBuffer().IsEmpty());
    c.ShowGrid(false);
    Put(c, 0, 0, kRed);
    Repaint(c);
    EXPECT_EQ(kRed, Px(c, 1, 1));
}

TEST_F(YDBaseTest, MarksFollowTheImageSize)
{
    // The marks are made for the image that is there, also one made after the window.
    LoggingCanvas c;
    Make(c, 2, 10, 10, 1.0);
    EXPECT_EQ(11, c.ColumnMarkCount());
    ASSERT_TRUE(c.CreateImage(60, 40, 24));
    EXPECT_EQ(61, c.ColumnMarkCount());
    EXPECT_FALSE(c.IsColumnMarked(55));
    c.MarkColumn(55);
    EXPECT_TRUE(c.IsColumnMarked(55));
    // Reads outside are kept to the marks' own size.
    EXPECT_FALSE(c.IsColumnMarked(-5));
    EXPECT_FALSE(c.IsRowMarked(1 << 30));
    EXPECT_FALSE(c.CreateImage(0, 5, 24));
    EXPECT_EQ(0, c.ColumnMarkCount());
    EXPECT_FALSE(c.IsColumnMarked(55));
}

}  // namespace
