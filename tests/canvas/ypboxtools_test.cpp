// The raster box's tools as exact pixel maps in each of the three planes, driven by mouse
// messages: pencil, brush and eraser, the figures, flood fill, the modes without a tool, and
// the preview that shows a figure before the image takes it.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "canvas/ypbox.h"
#include "canvas/yraster.h"
#include "gdi/ycolors_testing.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr uint16_t kEditBoxId = 46;
// The three inks differ from each other and from the planes' backgrounds (white, 0 and 0), so a
// plane painted with another plane's value fails its comparison.
constexpr COLORREF kInk = RGB(0, 0, 200);
constexpr uint32_t kInk1 = 5;
constexpr uint32_t kInk2 = 7;

// Logs the undo label each time a change is recorded, so a test can check both the text and how
// many records a stroke made.
class LogBox : public YPBox {
public:
    using YDBase::GetViewBuffer;
    void RecordAfterRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool inPlace) override
    {
        // With undo off nothing is logged. The label is read before the base class handles the
        // record, so the log holds it as it stood when the call came in.
        if (IsUndoOn())
            labels.push_back(YStr(GetUndoLabel()).CStr());
        YPBox::RecordAfterRect(left, top, right, bottom, inPlace);
    }
    std::vector<std::string> labels;
};

using Map = std::map<std::pair<int32_t, int32_t>, uint32_t>;

// The pixels of a plane that are not the background value.
Map Painted(const YDIB& plane, uint32_t background)
{
    // Comparing whole maps catches stray pixels as well as missing ones. A pixel painted in the
    // background value itself does not show up.
    Map out;
    for (int32_t y = 0; y < plane.Height(); ++y)
        for (int32_t x = 0; x < plane.Width(); ++x)
            if (plane.GetPixelValue(x, y) != background)
                out[{x, y}] = plane.GetPixelValue(x, y);
    return out;
}

Map Points(std::initializer_list<std::pair<int32_t, int32_t>> points, uint32_t value)
{
    Map out;
    for (const auto& p : points)
        out[p] = value;
    return out;
}

// Both corners are included: Rect(2, 2, 9, 7) holds 8 x 6 = 48 pixels.
Map Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value)
{
    Map out;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            out[{x, y}] = value;
    return out;
}

// What a primitive draws on a blank plane of the image's size, as a map of one value.
template <class Draw>
Map Drawn(int32_t w, int32_t h, uint32_t value, Draw draw)
{
    // The primitive draws with a marker value that only has to differ from white. Its pixels are
    // then given the wanted value, so the map records the shape whatever the ink.
    YDIB blank;
    blank.Create(w, h, 24);
    blank.Fill(kWhite);
    draw(blank, 0x000001u);
    Map out;
    for (const auto& [at, v] : Painted(blank, kWhite))
        out[at] = value;
    return out;
}

class YPBoxToolsTest : public YDragInputTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YDragInputTest::SetUp();
    }
    // A box of 200 x 150 at zoom 1, no grid, over a three-plane image of 40 x 30: white and
    // 0 and 0; the tools draw kInk, kInk1 and kInk2. Undo on.
    void Make(LogBox& b, int32_t cell)
    {
        // CreateImage below is given only the 24 bits of plane 0; the two extra planes must be
        // asked for before it, or ExpectPlanes finds them null.
        ASSERT_TRUE(b.SetImagePlanes(8, 8));
        ASSERT_TRUE(b.InitCanvas(0));
        b.YWin::SetFrameStyle(kYwFrameNone);
        ASSERT_TRUE(b.Create(&owner, kEditBoxId, YRect(5, 5, 5 + 200 - 1, 5 + 150 - 1)));
        // Grid lines would mix with the image colours that the preview test reads from the view
        // buffer.
        b.ShowGrid(false);
        b.SetUnitSize(cell);
        ASSERT_TRUE(b.CreateImage(40, 30, 24));
        // These are the background values that ExpectPlanes compares against.
        b.GetImage()->Fill(kWhite, 0, 0);
        b.SetForeground(kInk, kInk1, kInk2);
        b.UpdateScrollArea();
        // Restarted after the fill, so the undo starts from the blank image.
        b.ResetUndo();
        // Waiting messages are delivered first, so that the notifications they cause are cleared
        // too and a test sees only its own.
        Pump();
        ClearCommands();
    }
    void Drag(LogBox& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        Press(b, x1, y1);
        // The stop halfway makes the box show a smaller figure first; the exact maps then prove
        // that nothing of it stays in the image. From (2, 2) to (12, 7) the stop is at (7, 4).
        Move(b, (x1 + x2) / 2, (y1 + y2) / 2);
        Move(b, x2, y2);
        Release(b, x2, y2);
    }
    // Each plane shows the map with its own value.
    void ExpectPlanes(LogBox& b, const Map& colour)
    {
        // Only the positions in the given map count. Its values are replaced by each plane's own
        // ink, so callers can pass kInk for all three.
        const uint32_t values[3] = {kInk, kInk1, kInk2};
        const uint32_t backs[3] = {kWhite, 0, 0};
        for (int p = 0; p < 3; ++p) {
            Map expected;
            for (const auto& [at, v] : colour)
                expected[at] = values[p];
            const YDIB* plane = b.GetImage()->Plane(p);
            ASSERT_NE(nullptr, plane);
            EXPECT_EQ(expected, Painted(*plane, backs[p])) << "plane " << p;
        }
    }
};

TEST_F(YPBoxToolsTest, PencilDrawsCellsAndJoinsItsSteps)
{
    LogBox b;
    Make(b, 2);
    b.SetMode(YPBox::kModePencil, 0);
    Click(b, 5, 7);
    // With cells of 2, x = 5 falls in columns 4-5 and y = 7 in rows 6-7.
    ExpectPlanes(b, Points({{4, 6}, {5, 6}, {4, 7}, {5, 7}}, kInk));
    EXPECT_EQ(std::vector<std::string>{"Draw Pixel"}, b.labels);
    EXPECT_TRUE(b.Undo());
    ExpectPlanes(b, Map());
    // A stroke joins its steps with a line of cells.
    Press(b, 1, 21);
    // One move jumps from cell column 0 to cell column 4, so the cells between can only come from
    // the joining line.
    Move(b, 9, 21);
    Release(b, 9, 21);
    ExpectPlanes(b, Rect(0, 20, 9, 21, kInk));
}

// What was put into the image without a record after the last step stays when a stroke on
// it is undone: the stroke's before-picture is the image as the stroke found it.
TEST_F(YPBoxToolsTest, AStrokeUndoesToTheImageItWasDrawnOn)
{
    LogBox b;
    Make(b, 2);
    // This fill makes no undo step. If the stroke kept an older before-picture, the undo below
    // would bring back white instead of kInk.
    b.FillImage(kInk, kInk1, kInk2);
    b.SetForeground(RGB(200, 0, 0), 3, 4);
    b.SetMode(YPBox::kModePencil, 0);
    Click(b, 5, 7);
    EXPECT_EQ(RGB(200, 0, 0), b.GetImage()->Plane(0)->GetPixelValue(4, 6));
    EXPECT_TRUE(b.Undo());
    ExpectPlanes(b, Rect(0, 0, 39, 29, kInk));
}

TEST_F(YPBoxToolsTest, BrushStrokesFollowBresenhamAndTheEraserTakesBack)
{
    LogBox b;
    Make(b, 1);
    // With these settings and a cell of 1, brush and eraser each cover a single pixel.
    b.SetBrush(0, 0, 0, 0, 0);
    b.SetEraser(0, 0, 0, 0, 0);
    b.SetMode(YPBox::kModeBrush, 0);
    Press(b, 2, 2);
    Move(b, 7, 4);
    Release(b, 7, 4);
    // The line goes 5 across and 2 down, so y rises 0.4 a column: 0, 0.4, 0.8, 1.2, 1.6, 2 round
    // to 0, 0, 1, 1, 2, 2.
    ExpectPlanes(b, Points({{2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {7, 4}}, kInk));
    EXPECT_EQ(std::vector<std::string>{"Draw Brush"}, b.labels);
    b.SetMode(YPBox::kModeEraser, 0);
    Click(b, 4, 3);
    // The erased pixel is back at the background value in all three planes, and its neighbours are
    // untouched.
    ExpectPlanes(b, Points({{2, 2}, {3, 2}, {5, 3}, {6, 4}, {7, 4}}, kInk));
    // One undo takes back the erasing alone; the brush stroke before it stays.
    EXPECT_TRUE(b.Undo());
    ExpectPlanes(b, Points({{2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {7, 4}}, kInk));
}

TEST_F(YPBoxToolsTest, FiguresSnapToCellsAndCarryTheirLabels)
{
    struct Case {
        int32_t mode;
        int32_t cell;
        const char* label;
    };
    const Case cases[] = {
        {YPBox::kModeBoxFill, 2, "Img_BoxFill"},   {YPBox::kModeFrame, 2, "Img_Frame"},
        {YPBox::kModeLine, 1, "Img_Line"},         {YPBox::kModeEllipseFill, 1, "Img_EllipseFill"},
        {YPBox::kModeEllipse, 1, "Img_Ellipse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new box for each case keeps the image, the labels and the modified flag from carrying
        // over.
        LogBox b;
        Make(b, c.cell);
        b.SetMode(c.mode, 0);
        Map expected;
        if (c.cell == 2) {
            // From (3, 3) to (8, 6): the cells from (2, 2) to (8, 6), their pixels to (9, 7).
            Drag(b, 3, 3, 8, 6);
            if (c.mode == YPBox::kModeBoxFill)
                expected = Rect(2, 2, 9, 7, kInk);
            else
                expected = Drawn(40, 30, kInk, [](YDIB& d, uint32_t v) { YwCellFrame(d, 2, 2, 9, 7, v, 2, 15, 15); });
        } else {
            Drag(b, 2, 2, 12, 7);
            // The figure is checked against the raster primitive called directly with the drag's
            // corners, so this tests the tool's use of it, not the primitive's own shape.
            expected = Drawn(40, 30, kInk, [&](YDIB& d, uint32_t v) {
                if (c.mode == YPBox::kModeLine)
                    YwCellLine(d, 2, 2, 12, 7, v, 1, 15, 15);
                else if (c.mode == YPBox::kModeEllipseFill)
                    YwCellEllipseFill(d, 2, 2, 12, 7, v, 1);
                else
                    YwCellEllipse(d, 2, 2, 12, 7, v, 1, 15, 15);
            });
        }
        // If the primitive drew nothing, a tool that also drew nothing would pass.
        ASSERT_FALSE(expected.empty());
        ExpectPlanes(b, expected);
        EXPECT_EQ(std::vector<std::string>{c.label}, b.labels);
        EXPECT_TRUE(b.GetViewFlags() & YDBase::kViewModified);
    }
}

TEST_F(YPBoxToolsTest, FloodFillFillsAClosedRegionInEveryPlane)
{
    LogBox b;
    Make(b, 1);
    // The wall values differ from the inks and the backgrounds, so wall, filling and untouched
    // pixels can be told apart in each plane.
    const uint32_t walls[3] = {RGB(0, 0, 0), 9, 9};
    for (int p = 0; p < 3; ++p)
        YwCellRect(*b.GetImage()->Plane(p), 5, 5, 15, 12, walls[p], 1, 15, 15);
    // The walls were drawn straight into the planes, so the undo is restarted with them in place.
    b.ResetUndo();
    b.SetMode(YPBox::kModeFloodFill, 0);
    Click(b, 10, 8);
    const uint32_t values[3] = {kInk, kInk1, kInk2};
    const uint32_t backs[3] = {kWhite, 0, 0};
    for (int p = 0; p < 3; ++p) {
        Map expected = Rect(6, 6, 14, 11, values[p]);
        // Rect gives the whole block; only its border is wall, and the inside, columns 6-14 and
        // rows 6-11, keeps the fill value.
        for (const auto& [at, v] : Rect(5, 5, 15, 12, walls[p]))
            if (at.first == 5 || at.first == 15 || at.second == 5 || at.second == 12)
                expected[at] = v;
        EXPECT_EQ(expected, Painted(*b.GetImage()->Plane(p), backs[p])) << "plane " << p;
    }
    EXPECT_TRUE(b.Undo());
    EXPECT_EQ(kWhite, b.GetImage()->Plane(0)->GetPixelValue(10, 8));
}

TEST_F(YPBoxToolsTest, ModesWithoutAToolIgnoreTheMouse)
{
    LogBox b;
    Make(b, 1);
    for (int32_t mode = 101; mode <= 120; ++mode) {
        // These two do draw, so a drag would paint.
        if (mode == YPBox::kModeBrush || mode == YPBox::kModeEraser)
            continue;
        b.SetMode(mode, 0);
        // SetMode sends a notification of its own, which is dropped before the drag. The labels
        // are not cleared between modes and must stay empty throughout.
        ClearCommands();
        Drag(b, 5, 5, 15, 12);
        ExpectPlanes(b, Map());
        EXPECT_TRUE(b.labels.empty()) << mode;
        for (const std::string& c : Commands())
            EXPECT_NE(Cmd(kEditBoxId, YDBase::kNotifyUndoLabel), c) << mode;
    }
}

TEST_F(YPBoxToolsTest, ThePreviewShowsTheFigureBeforeTheImageTakesIt)
{
    LogBox b;
    Make(b, 1);
    b.SetMode(YPBox::kModeBoxFill, 0);
    Press(b, 10, 10);
    Move(b, 20, 15);
    // GDI may hold drawing calls back in a batch; they must be finished before the buffer's pixels
    // are read.
    GdiFlush();
    EXPECT_EQ(kInk, b.GetViewBuffer().GetPixel(15, 12));
    // At zoom 1 without scrolling, buffer and image coordinates agree. The corner under the mouse
    // belongs to the figure, and column 21 is the first outside it.
    EXPECT_EQ(kInk, b.GetViewBuffer().GetPixel(20, 15));
    EXPECT_EQ(kWhite, b.GetViewBuffer().GetPixel(21, 15));
    ExpectPlanes(b, Map());
    Release(b, 20, 15);
    ExpectPlanes(b, Rect(10, 10, 20, 15, kInk));
    // The button is up, so the ink in this repaint has to come from the image and not from the
    // preview.
    b.Redraw();
    GdiFlush();
    EXPECT_EQ(kInk, b.GetViewBuffer().GetPixel(15, 12));
}

}  // namespace
