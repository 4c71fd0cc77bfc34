// Line undo beside the image's, and the line clipboard: the exact block, pasting at the
// view's origin, blocks handed to the image paste and forged blocks (tests named
// YPBoxVClipboardTest share the one clipboard of the prefix).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/ybinfile.h"
#include "canvas/ypboxv.h"
#include "canvas/yvaritem.h"
#include "canvas/yshape_testing.h"
#include "gdi/ycolors_testing.h"
#include "widgets/ywidget_testing.h"
#include "win/yclipboard.h"

namespace {

// The control id the canvas is created with; the copy and paste notifications are matched against
// it through Cmd.
constexpr uint16_t kClipBoxId = 45;
// An array, not a pointer, so that sizeof counts the terminating NUL: 26 characters give 27 bytes.
// The same text names the private format and opens each block built here.
const char kBoxFormatName[] = "Tavlin line clipboard test";

// Serialises a set through a memory stream with no offset. A failed open or a negative result from
// Write gives an empty vector, so callers can detect failure by the missing bytes.
std::vector<uint8_t> Written(const YShapeSet& set, bool selectedOnly)
{
    YBinFile stream;
    if (!stream.Open("cm") || set.Write(stream, 0.0, 0.0, selectedOnly) < 0)
        return {};
    return std::vector<uint8_t>(stream.GetMemData(), stream.GetMemData() + stream.GetMemLength());
}

// Builds a line block by hand: the name with its NUL (27 bytes), the kind byte 'V', a four-byte
// count, then the records, so data starts at byte 32. The count n is separate from data so that a
// test can state one that disagrees with the bytes that follow.
std::vector<uint8_t> LineBlock(const std::vector<uint8_t>& data, uint32_t n)
{
    std::vector<uint8_t> out(kBoxFormatName, kBoxFormatName + sizeof kBoxFormatName);
    out.push_back('V');
    // Low byte first: a count of 300 (0x12C) is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Undo is not started here. Tests that want steps recorded call ResetUndo themselves, after adding
// their first lines, so that those lines are the starting state and not a step.
class YPBoxVUndoTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    // A canvas of 200 x 150 at zoom 1 over a white image (view flag 0x1: image records too).
    void Make(YPBoxV& b, int32_t width = 100, int32_t height = 80, int32_t unit = 1)
    {
        b.InitCanvas(0);
        b.YWin::SetFrameStyle(kYwFrameNone);
        // The rectangle's right and bottom are inclusive: 5 to 204 is 200 pixels. A failed ASSERT
        // leaves only Make, not the test that called it.
        ASSERT_TRUE(b.Create(&owner, kClipBoxId, YRect(5, 5, 5 + 200 - 1, 5 + 150 - 1)));
        b.SetUnitSize(unit);
        ASSERT_TRUE(b.CreateImage(width, height, 24));
        b.GetImage()->Fill(kWhite, 0, 0);
        b.UpdateScrollArea();
        // Messages caused by the setup are delivered first and then dropped, so a test sees only
        // the commands it provokes.
        Pump();
        ClearCommands();
    }
    static COLORREF ImagePixel(YPBoxV& b, int32_t x, int32_t y) { return b.GetImage()->Plane(0)->GetPixel(x, y); }
};

TEST_F(YPBoxVUndoTest, WithUndoOffNothingIsRecorded)
{
    YPBoxV b;
    Make(b);
    // The selection is set again after the mode change below, so the deletion does not depend on
    // SetMode keeping it.
    YTestAddLine(*b.GetShapeSet(), 10.0, 10.0, 30.0, 10.0)->selected = 1;
    YTestAddLine(*b.GetShapeSet(), 10.0, 40.0, 30.0, 40.0);
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    b.GetShapeSet()->GetAt(1)->selected = 1;
    b.DeleteSelectedLines();
    EXPECT_EQ(1, b.GetShapeSet()->GetCount());
    EXPECT_EQ(0, b.GetUndoHistory().GetCount());
    EXPECT_EQ(0, b.GetRedoHistory().GetCount());
    EXPECT_FALSE(b.Undo());
    EXPECT_FALSE(b.Redo());
}

TEST_F(YPBoxVUndoTest, ImageAndLineStepsShareTheHistories)
{
    YPBoxV b;
    Make(b);
    YTestAddLine(*b.GetShapeSet(), 10.0, 10.0, 30.0, 10.0);
    YTestAddLine(*b.GetShapeSet(), 10.0, 40.0, 30.0, 40.0);
    b.ResetUndo();
    // An image step, then a line step.
    ASSERT_TRUE(b.FillImageUndoable(kRed, false));
    EXPECT_EQ(kRed, ImagePixel(b, 50, 50));
    EXPECT_EQ(0, b.GetShapeSet()->GetCount()) << "filling the image removes the lines";
    // Filling is one step of two linked records on each history.
    EXPECT_EQ(2, b.GetUndoHistory().GetCount());
    // Histories count from 1. The line record comes before the image record, and both must be
    // undone by a single call to Undo.
    EXPECT_EQ(kYwVarShapeSet, b.GetUndoHistory().GetAt(1)->GetTypeTag());
    EXPECT_EQ(kYwVarImage, b.GetUndoHistory().GetAt(2)->GetTypeTag());
    // A line added by a view's own tool, recorded as a step, then deleted.
    b.MarkShapesChanged(false);
    // The edit has to sit between MarkShapesChanged and RecordShapesChange, which together make it
    // one step.
    YTestAddLine(*b.GetShapeSet(), 5.0, 5.0, 9.0, 5.0);
    b.RecordShapesChange();
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    b.GetShapeSet()->GetAt(1)->selected = 1;
    b.DeleteSelectedLines();
    EXPECT_EQ(0, b.GetShapeSet()->GetCount());

    // Three steps were made: fill, add, delete. The first undo brings the deleted line back and
    // leaves the red image alone, the second removes the added line, and the third restores the
    // two original lines together with the white pixels. A fourth finds nothing.
    EXPECT_TRUE(b.Undo());
    EXPECT_EQ(1, b.GetShapeSet()->GetCount());
    EXPECT_EQ(kRed, ImagePixel(b, 50, 50));
    EXPECT_TRUE(b.Undo());
    EXPECT_EQ(0, b.GetShapeSet()->GetCount());
    EXPECT_TRUE(b.Undo());
    EXPECT_EQ(2, b.GetShapeSet()->GetCount());
    EXPECT_EQ(kWhite, ImagePixel(b, 50, 50));
    EXPECT_FALSE(b.Undo());
    EXPECT_TRUE(b.Redo());
    EXPECT_EQ(0, b.GetShapeSet()->GetCount());
    EXPECT_EQ(kRed, ImagePixel(b, 50, 50));
}

TEST_F(YPBoxVUndoTest, ACropMovesEveryLineWithItsCell)
{
    YPBoxV b;
    Make(b, 100, 80, 2);
    YTestAddLine(*b.GetShapeSet(), 20.0, 30.0, 40.0, 30.0);
    b.ResetUndo();
    // Cells 5 to 30 across and 10 to 30 down: pixels from (10, 20).
    ASSERT_TRUE(b.Crop(5, 10, 30, 30));
    YSize size;
    b.GetImageSize(size);
    EXPECT_EQ(YSize(52, 42), size);
    ASSERT_EQ(1, b.GetShapeSet()->GetCount()) << "the crop kept the lines";
    const YShape* line = b.GetShapeSet()->GetAt(1);
    EXPECT_DOUBLE_EQ(10.0, line->placement.ox);
    EXPECT_DOUBLE_EQ(10.0, line->placement.oy);
    EXPECT_TRUE(b.Undo());
    ASSERT_EQ(1, b.GetShapeSet()->GetCount());
    // Fetched again so that the check does not use a pointer taken before the undo replaced the
    // lines.
    line = b.GetShapeSet()->GetAt(1);
    EXPECT_DOUBLE_EQ(20.0, line->placement.ox);
    EXPECT_DOUBLE_EQ(30.0, line->placement.oy);
    b.GetImageSize(size);
    EXPECT_EQ(YSize(100, 80), size);
}

using YPBoxVClipboardTest = YPBoxVUndoTest;

// Copies the bytes out while the clipboard is still open. The result is empty when the clipboard
// cannot be opened or has no such format, and it may be longer than what was put in, so callers
// compare only the leading bytes.
std::vector<uint8_t> BoxClipboardBlock(YWin0& w, uint32_t format)
{
    YClipboard clipboard;
    if (!clipboard.Open(&w))
        return {};
    const uint8_t* p = static_cast<const uint8_t*>(clipboard.LockData(format));
    return p ? std::vector<uint8_t>(p, p + clipboard.DataSize()) : std::vector<uint8_t>();
}

// EmptyClipboard must follow the open: it discards every other format and makes the window the
// owner. The bytes are copied in before SetData hands the memory over.
bool PutBoxBlock(YWin0& w, uint32_t format, const std::vector<uint8_t>& bytes)
{
    YClipboard clipboard;
    if (!clipboard.Open(&w) || !EmptyClipboard())
        return false;
    void* p = clipboard.AllocData(bytes.size(), format);
    if (!p)
        return false;
    std::memcpy(p, bytes.data(), bytes.size());
    return clipboard.SetData();
}

TEST_F(YPBoxVClipboardTest, SelectedLinesTravelRelativeToTheirBox)
{
    YPBoxV b;
    Make(b);
    ASSERT_TRUE(b.SetPrivateClipboardFormat(YStr(kBoxFormatName)));
    YTestAddLine(*b.GetShapeSet(), 10.0, 10.0, 30.0, 10.0);
    // The selected pair's box starts at x = min(10, 25) and y = min(10, 15), the latter from this
    // line's end point. Less (10, 10), this line runs from (15, 30) to (15, 5). The third line is
    // left unselected and must not appear in the block.
    YTestAddLine(*b.GetShapeSet(), 25.0, 40.0, 25.0, 15.0);
    YTestAddLine(*b.GetShapeSet(), 50.0, 50.0, 60.0, 60.0);
    b.SetMode(YPBoxV::kModeLineEdit, 0);
    b.GetShapeSet()->GetAt(1)->selected = 1;
    b.GetShapeSet()->GetAt(2)->selected = 1;
    ASSERT_TRUE(b.Copy(true));
    Pump();
    EXPECT_EQ(Cmd(kClipBoxId, YDBase::kNotifyCopied), Commands().back());

    // The same two lines drawn from the box's corner (10, 10), written independently.
    YShapeSet moved;
    YTestAddLine(moved, 0.0, 0.0, 20.0, 0.0);
    YTestAddLine(moved, 15.0, 30.0, 15.0, 5.0);
    const std::vector<uint8_t> data = Written(moved, false);
    const std::vector<uint8_t> block = BoxClipboardBlock(b, b.GetPrivateClipboardFormat());
    const std::vector<uint8_t> expected = LineBlock(data, static_cast<uint32_t>(data.size()));
    ASSERT_GE(block.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.begin()));

    // With nothing selected only the end record goes.
    b.ClearLineSelection();
    ASSERT_TRUE(b.Copy(false));
    const std::vector<uint8_t> end = Written(YShapeSet(), false);
    // An empty vector would mean that writing failed, since even an empty set writes an end
    // record; the comparison below would then test a bare header.
    ASSERT_FALSE(end.empty());
    const std::vector<uint8_t> none = BoxClipboardBlock(b, b.GetPrivateClipboardFormat());
    const std::vector<uint8_t> endBlock = LineBlock(end, static_cast<uint32_t>(end.size()));
    ASSERT_GE(none.size(), endBlock.size());
    EXPECT_TRUE(std::equal(endBlock.begin(), endBlock.end(), none.begin()));
}

TEST_F(YPBoxVClipboardTest, APasteLandsAtTheScrolledOriginSelected)
{
    YPBoxV b;
    // The image is larger than the 200 x 150 canvas, so that there is room to scroll.
    Make(b, 400, 300);
    ASSERT_TRUE(b.SetPrivateClipboardFormat(YStr(kBoxFormatName)));
    YTestAddLine(*b.GetShapeSet(), 100.0, 100.0, 120.0, 100.0);
    b.ResetUndo();
    YShapeSet lines;
    YTestAddLine(lines, 0.0, 0.0, 20.0, 0.0);
    YTestAddLine(lines, 5.0, 10.0, 5.0, 30.0);
    const std::vector<uint8_t> data = Written(lines, false);
    ASSERT_TRUE(PutBoxBlock(b, b.GetPrivateClipboardFormat(), LineBlock(data, static_cast<uint32_t>(data.size()))));
    b.ScrollToX(30, true);
    b.ScrollToY(20, true);
    ASSERT_EQ(30, b.GetVisibleRect().left);
    ASSERT_EQ(20, b.GetVisibleRect().top);
    ClearCommands();
    ASSERT_TRUE(b.Paste());
    ASSERT_EQ(3, b.GetShapeSet()->GetCount());
    const YShape* first = b.GetShapeSet()->GetAt(2);
    const YShape* second = b.GetShapeSet()->GetAt(3);
    // The origin (30, 20) is added to each line: (0, 0) lands at (30, 20) and (5, 10) at (35, 30).
    // Pasted lines follow the existing one, hence positions 2 and 3.
    EXPECT_DOUBLE_EQ(30.0, first->placement.ox);
    EXPECT_DOUBLE_EQ(20.0, first->placement.oy);
    EXPECT_DOUBLE_EQ(35.0, second->placement.ox);
    EXPECT_DOUBLE_EQ(30.0, second->placement.oy);
    EXPECT_EQ(0, b.GetShapeSet()->GetAt(1)->selected);
    EXPECT_EQ(1, first->selected);
    EXPECT_EQ(1, second->selected);
    EXPECT_EQ(2, b.GetSelectedCount());
    // No mode was set in this test, so the paste itself has to turn line editing on.
    EXPECT_TRUE(b.GetLineState() & YPBoxV::kLineEditing);
    EXPECT_EQ('V', b.GetLastPasteKind());
    Pump();
    EXPECT_EQ(1, std::count(Commands().begin(), Commands().end(), Cmd(kClipBoxId, YDBase::kNotifyPasted)));
    // One undo removes both pasted lines.
    EXPECT_TRUE(b.Undo());
    EXPECT_EQ(1, b.GetShapeSet()->GetCount());
}

TEST_F(YPBoxVClipboardTest, ImageBlocksGoToTheImagePasteAndForgedBlocksAreRefused)
{
    YPBoxV b;
    Make(b);
    ASSERT_TRUE(b.SetPrivateClipboardFormat(YStr(kBoxFormatName)));
    YTestAddLine(*b.GetShapeSet(), 10.0, 10.0, 30.0, 10.0);
    b.ResetUndo();
    const uint32_t format = b.GetPrivateClipboardFormat();
    YDIB plane;
    ASSERT_TRUE(plane.Create(3, 2, 24));
    plane.Fill(kRed);
    // Image blocks: a plain background, and one whose colour word starts with 'V'.
    for (COLORREF background : {kWhite, RGB(0x56, 0x44, 0x44)}) {
        std::vector<uint8_t> image(kBoxFormatName, kBoxFormatName + sizeof kBoxFormatName);
        for (int i = 0; i < 4; ++i)
            image.push_back(static_cast<uint8_t>(background >> (8 * i)));
        image.push_back('D');
        const size_t at = image.size();
        image.resize(at + static_cast<size_t>(plane.GetPackedSize(nullptr, nullptr, nullptr)));
        uint8_t* q = image.data() + at;
        YwWritePackedDIB(q, plane);
        ASSERT_TRUE(PutBoxBlock(b, format, image));
        // Each round starts from the view mode, and select mode is left at its end, so the second
        // paste does not depend on the first.
        b.SetMode(YDBase::kModeView, 0);
        EXPECT_TRUE(b.Paste()) << background;
        EXPECT_EQ('D', b.GetLastPasteKind());
        EXPECT_EQ(1, b.GetShapeSet()->GetCount());
        b.LeaveMode(YDBase::kModeSelect);
    }

    // Forged line blocks: a count past the end (no image either), a set cut short, a damaged
    // record. Nothing changes and nothing is recorded.
    b.ResetUndo();
    YShapeSet lines;
    YTestAddLine(lines, 0.0, 0.0, 20.0, 0.0);
    const std::vector<uint8_t> data = Written(lines, false);
    std::vector<uint8_t> garbage = data;
    garbage[0] = 0x7F;
    // The second block's count matches its shortened data, so only reading the records can reveal
    // the cut. In the last, the data offset 32 plus 0xFFFFFFF0 wraps to 16 in 32-bit arithmetic,
    // which would look as if it fitted.
    const std::vector<std::vector<uint8_t>> forged = {
        LineBlock(data, static_cast<uint32_t>(data.size() + 1)),
        LineBlock(std::vector<uint8_t>(data.begin(), data.end() - 40), static_cast<uint32_t>(data.size() - 40)),
        LineBlock(garbage, static_cast<uint32_t>(garbage.size())),
        LineBlock({}, 0xFFFFFFF0u),
    };
    // The blocks are tried on the same canvas without a reset, so a trace left by one would also
    // show in the rounds after it.
    for (size_t i = 0; i < forged.size(); ++i) {
        ASSERT_TRUE(PutBoxBlock(b, format, forged[i]));
        EXPECT_FALSE(b.Paste()) << i;
        EXPECT_EQ(1, b.GetShapeSet()->GetCount()) << i;
        EXPECT_EQ(0, b.GetUndoHistory().GetCount()) << i;
    }
}

}  // namespace
