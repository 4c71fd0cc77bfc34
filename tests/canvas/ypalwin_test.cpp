// The colour-cell grid: its layout and cell numbering, the cell texts and their markers, which
// cells can be picked, how a cell is drawn, partial repaints, and the status text on hover.
#include "canvas/ypalwin.h"

#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "gdi/ybitmap.h"
#include "gdi/ycolors_testing.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr COLORREF kPaletteMagenta = RGB(255, 0, 255);
constexpr uint16_t kGridId = 41;
// Frame style 2: the picture starts below the strip and the top ruler, right of the left one.
constexpr int32_t kLeft = 18;
constexpr int32_t kTop = 38;

class YPalWinTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }

    // A grid of columns x rows cells with a state plane, cells of w x h pixels, in a window of
    // 300 x 200 without a window frame (buffer pixels are client pixels).
    void Make(YPalWin& p, int32_t columns, int32_t rows, uint16_t w, uint16_t h)
    {
        p.YWin::SetFrameStyle(kYwFrameNone);
        ASSERT_TRUE(p.Create(&owner, kGridId, YRect(5, 5, 5 + 300 - 1, 5 + 200 - 1)));
        ASSERT_TRUE(p.SetImagePlanes(8, 0));
        EXPECT_FALSE(p.InitGrid(columns, rows));
        p.SetCellSize(w, h);
        EXPECT_TRUE(p.ApplyCellSize());
        p.UpdateScrollArea();
        Pump();
        ClearCommands();
    }
    static YSize Size(YPalWin& p)
    {
        YSize s;
        p.GetImageSize(s);
        return s;
    }
    static std::string CellText(YPalWin& p, int32_t index)
    {
        YStr s;
        EXPECT_TRUE(p.GetCellText(index, s));
        return YTestText(s);
    }
    static std::string Status(YPalWin& p)
    {
        YStr s;
        p.UpdateStatus(s);
        return YTestText(s);
    }
    static COLORREF Px(YPalWin& p, int32_t x, int32_t y)
    {
        GdiFlush();
        return p.GetViewBuffer().GetPixel(x, y);
    }
};

TEST_F(YPalWinTest, GridLayoutAndCellNumbering)
{
    YPalWin p;
    Make(p, 0, 5, 13, 13);
    EXPECT_EQ(10, Size(p).x);
    EXPECT_EQ(11, Size(p).y);
    EXPECT_EQ(YDBase::kModePick, p.GetMode());
    EXPECT_EQ(2, p.GetCanvasFrameStyle());
    EXPECT_TRUE(p.GetViewFlags() & YDBase::kViewGrid);
    EXPECT_TRUE(p.GetViewFlags() & YDBase::kViewNotifyMouse);
    EXPECT_FALSE(p.GetViewFlags() & YDBase::kViewEditKeys);
    EXPECT_EQ(kWhite, p.GetPixel(9, 10));
    EXPECT_EQ(13.0, p.GetXZoom());

    EXPECT_EQ(26, p.CellIndexAt(2, 3));
    EXPECT_EQ(1, p.CellIndexAt(0, 0));
    EXPECT_EQ(110, p.CellIndexAt(9, 10));
    for (YPoint outside : {YPoint(-1, 0), YPoint(0, -1), YPoint(10, 0), YPoint(0, 11)})
        EXPECT_EQ(0, p.CellIndexAt(outside.x, outside.y)) << outside.x << "," << outside.y;

    // Sides whose product does not fit, or is past any palette, make no grid (and no
    // allocation of that size); a later sane grid is made as usual.
    for (auto sides : {std::pair<int32_t, int32_t>(0x10000, 0x10000), {INT32_MAX, 3}, {300, 300}}) {
        p.InitGrid(sides.first, sides.second);
        EXPECT_EQ(0, Size(p).x) << sides.first << " x " << sides.second;
        p.SetCellTexts(YStr("a\nb"));
        EXPECT_EQ("", CellText(p, 1));
    }
    p.InitGrid(-3, 4);
    EXPECT_EQ(10, Size(p).x);
    p.InitGrid(3, 4);
    EXPECT_EQ(3, Size(p).x);
    EXPECT_EQ(4, Size(p).y);
}

TEST_F(YPalWinTest, CellTextsFillColumnByColumnWithMarkers)
{
    YPalWin p;
    Make(p, 2, 3, 13, 13);
    EXPECT_FALSE(p.GetGridFlags() & YPalWin::kGridHasTexts);
    // Lines in both forms a string keeps line breaks in; a CR before an LF is dropped, one
    // elsewhere is text. More lines than cells stop at the last cell.
    YStr text;
    YwStrFromUtf16(text, L"310|!\r\n311|x\n\n3\r1|\n|!\nA|B|!\nlast\nnone", 0);
    p.SetCellTexts(text);
    EXPECT_TRUE(p.GetGridFlags() & YPalWin::kGridHasTexts);
    const std::vector<std::pair<std::string, uint32_t>> want = {
        {"310", 3}, {"311", 0}, {"", 0}, {"3\r1", 0}, {"", 3}, {"A", 0},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        const int32_t column = static_cast<int32_t>(i) / 3;
        const int32_t row = static_cast<int32_t>(i) % 3;
        EXPECT_EQ(want[i].first, CellText(p, static_cast<int32_t>(i) + 1)) << i;
        EXPECT_EQ(want[i].second, p.GetPlanePixel(column, row)) << i;
    }
    EXPECT_EQ("", CellText(p, 0));
    EXPECT_EQ("", CellText(p, 7));

    // The same text with plain control bytes.
    YStr plain("310|!\r\n311|x\r\n");
    p.InitGrid(2, 3);
    p.SetCellTexts(plain);
    EXPECT_EQ("310", CellText(p, 1));
    EXPECT_EQ("311", CellText(p, 2));
    EXPECT_EQ(3u, p.GetPlanePixel(0, 0));

    p.SetCellTexts(YStr());
    EXPECT_FALSE(p.GetGridFlags() & YPalWin::kGridHasTexts);
    EXPECT_EQ("", CellText(p, 1));
}

TEST_F(YPalWinTest, WhichCellsCanBePicked)
{
    YPalWin p;
    Make(p, 3, 2, 20, 20);
    p.GetImage()->Plane(0)->SetPixel(1, 1, kGreen);
    p.SetCellTexts(YStr("0\n10\n11\n0"));
    p.SetPlanePixel(1, 0, YPalWin::kCellRefused);
    p.SetPlanePixel(2, 0, YPalWin::kCellGreyed);
    EXPECT_FALSE(p.CanSelectAt(0, 0));  // "0" with the zero-is-empty flag
    EXPECT_TRUE(p.CanSelectAt(0, 1));
    EXPECT_FALSE(p.CanSelectAt(1, 0));  // state 1
    EXPECT_TRUE(p.CanSelectAt(2, 0));   // state 3
    p.SetGridFlags(static_cast<uint16_t>(p.GetGridFlags() & ~YPalWin::kGridZeroIsEmpty));
    EXPECT_TRUE(p.CanSelectAt(0, 0));

    // A click picks the cell under it; a refused cell leaves the pick where it was.
    Click(p, kLeft + 20 + 10, kTop + 20 + 10);
    EXPECT_EQ(kGreen, p.GetSelectedPixel());
    YStr s;
    EXPECT_TRUE(p.GetSelectedCellText(s));
    EXPECT_EQ("0", YTestText(s));
    Click(p, kLeft + 20 + 10, kTop + 10);
    EXPECT_EQ(kGreen, p.GetSelectedPixel());
}

TEST_F(YPalWinTest, ACellIsSwatchFrameTextAndStateMark)
{
    YPalWin p;
    Make(p, 4, 4, 40, 20);
    p.SetFillInset(15);
    // Row 1 (row 0 carries the pick's frame of the pick mode).
    p.GetImage()->Plane(0)->SetPixel(0, 1, kGreen);
    p.GetImage()->Plane(0)->SetPixel(1, 1, kGreen);
    p.SetCellTexts(YStr("\n310\n\n\n\n311"));
    p.SetPlanePixel(1, 1, YPalWin::kCellRefused);
    p.Redraw();
    auto inkIn = [&](int32_t l, int32_t tp, int32_t r, int32_t b, COLORREF ink) {
        int n = 0;
        for (int32_t yy = tp; yy <= b; ++yy)
            for (int32_t xx = l; xx <= r; ++xx)
                n += Px(p, xx, yy) == ink;
        return n;
    };

    // Cell (0, 1): the grid line on its first column and row, two white frames inside it, the
    // swatch left of the inset, white to the right with the text on it.
    const int32_t x = kLeft, t = kTop + 20 + 1;
    for (int32_t y = t + 2; y <= t + 16; ++y) {
        EXPECT_EQ(kGreen, Px(p, x + 3, y)) << y;
        EXPECT_EQ(kGreen, Px(p, x + 16, y)) << y;
        EXPECT_EQ(kWhite, Px(p, x + 1, y)) << y;
        EXPECT_EQ(kWhite, Px(p, x + 2, y)) << y;
        EXPECT_EQ(kWhite, Px(p, x + 38, y)) << y;
        EXPECT_EQ(kWhite, Px(p, x + 39, y)) << y;
    }
    EXPECT_EQ(0, inkIn(x + 17, t + 2, x + 19, t + 16, kGreen));
    for (int32_t c = x + 1; c <= x + 39; ++c) {
        EXPECT_EQ(kWhite, Px(p, c, t)) << c;
        EXPECT_EQ(kWhite, Px(p, c, t + 18)) << c;
    }
    // The text stands right of the swatch, on the baseline 4 pixels above the cell's bottom.
    EXPECT_GT(inkIn(x + 20, t + 2, x + 37, t + 15, 0), 0);
    EXPECT_EQ(0, inkIn(x + 3, t + 2, x + 19, t + 18, 0));
    EXPECT_EQ(0, inkIn(x + 17, t + 16, x + 39, t + 18, 0));
    // A cell without text has none; the sixth line went to the second column's second cell.
    EXPECT_EQ(0, inkIn(x + 20, t + 20 + 2, x + 37, t + 20 + 16, 0));

    // Cell (1, 1), state 1: a red frame over the white one and a red cross over the swatch
    // and the text's white.
    const int32_t x1 = kLeft + 40;
    for (int32_t c = x1 + 1; c <= x1 + 39; ++c) {
        EXPECT_EQ(kRed, Px(p, c, t)) << c;
        EXPECT_EQ(kRed, Px(p, c, t + 18)) << c;
    }
    for (int32_t y = t; y <= t + 18; ++y) {
        EXPECT_EQ(kRed, Px(p, x1 + 1, y)) << y;
        EXPECT_EQ(kRed, Px(p, x1 + 39, y)) << y;
    }
    EXPECT_GE(inkIn(x1 + 14, t + 9, x1 + 26, t + 9, kRed), 2);
    EXPECT_GT(inkIn(x1 + 3, t + 2, x1 + 16, t + 4, kRed), 0);
    EXPECT_GT(inkIn(x1 + 20, t + 2, x1 + 37, t + 15, 0), 0);

    // Disabled, the texts turn grey.
    EnableWindow(p.GetHandle(), FALSE);
    p.Redraw();
    EXPECT_EQ(0, inkIn(x + 20, t + 2, x + 37, t + 15, 0));
    EXPECT_GT(inkIn(x + 20, t + 2, x + 37, t + 15, RGB(0xC0, 0xC0, 0xC0)), 0);
}

TEST_F(YPalWinTest, APartialRepaintDrawsWhatTheFullPaintDrew)
{
    YPalWin p;
    Make(p, 10, 11, 20, 20);
    for (int32_t c = 0; c < 10; ++c)
        for (int32_t r = 0; r < 11; ++r)
            p.GetImage()->Plane(0)->SetPixel(c, r, RGB(20 * c, 20 * r, 100));
    p.SetCellTexts(YStr("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26"));
    p.SetPlanePixel(2, 2, YPalWin::kCellRefused);
    p.SetPlanePixel(3, 3, YPalWin::kCellMarked);
    p.Redraw();
    YDIB& buffer = p.GetViewBuffer();
    GdiFlush();
    std::vector<COLORREF> full;
    for (int32_t y = 0; y < buffer.Height(); ++y)
        for (int32_t x = 0; x < buffer.Width(); ++x)
            full.push_back(buffer.GetPixel(x, y));

    // Wipe the picture, then repaint around one cell: the cells repainted are those of the
    // full paint, each in its place.
    for (int32_t y = kTop; y < buffer.Height(); ++y)
        for (int32_t x = kLeft; x < buffer.Width(); ++x)
            buffer.SetPixel(x, y, kPaletteMagenta);
    p.RedrawRect(3, 3, 3, 3);
    GdiFlush();
    int differing = 0;
    for (int32_t y = p.BufferY(3); y < p.BufferY(5); ++y)
        for (int32_t x = p.BufferX(3); x < p.BufferX(5); ++x)
            differing += buffer.GetPixel(x, y) != full[static_cast<size_t>(y) * buffer.Width() + x];
    EXPECT_EQ(0, differing);
    // The rulers and the strip are untouched.
    for (int32_t y = 0; y < kTop; ++y)
        for (int32_t x = 0; x < buffer.Width(); ++x)
            ASSERT_EQ(full[static_cast<size_t>(y) * buffer.Width() + x], buffer.GetPixel(x, y)) << x << "," << y;
}

TEST_F(YPalWinTest, HoverNamesTheCellOncePerCell)
{
    YPalWin p;
    Make(p, 3, 2, 20, 20);
    p.SetCellTexts(YStr("A\nB\nC\nD"));
    // Without texts the status text stays empty.
    YPalWin q;
    q.SetCellTexts(YStr());
    EXPECT_EQ("", Status(q));

    Move(p, kLeft + 25, kTop + 5, false);
    EXPECT_EQ(3, p.GetHoveredCell());
    EXPECT_EQ("(2,1) C", Status(p));
    // Within the same cell the text stands as it was.
    Move(p, kLeft + 38, kTop + 18, false);
    EXPECT_EQ("(2,1) C", Status(p));
    Move(p, kLeft + 25, kTop + 25, false);
    EXPECT_EQ("(2,2) D", Status(p));
    EXPECT_EQ(4, p.GetHoveredCell());
    // Off the picture: no cell.
    Move(p, kLeft + 5 * 20 + 30, kTop + 5, false);
    EXPECT_EQ(0, p.GetHoveredCell());
}

}  // namespace
