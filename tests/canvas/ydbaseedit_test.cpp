// The canvas's image operations: undo and redo with the owner's notifications, the read-only
// refusals, a new image, cropping, the Delete key, moving and copying a selection, and the
// image clipboard (tests named YDBaseClipboardTest share the one clipboard of the prefix).
// Selections are driven through the selection slots with event records at zoom 1, so that
// window and image pixels agree and nothing captures the mouse.
#include <cstddef>
#include <cstring>
#include <vector>

#include "canvas/ydbase.h"
#include "canvas/ydbase_testing.h"
#include "canvas/yraster.h"
#include "canvas/yvaritem.h"
#include "gdi/ycolors_testing.h"
#include "win/yclipboard.h"

namespace {

YMouseEvent Event(int32_t x, int32_t y, bool ctrl = false)
{
    YMouseEvent e;
    e.x = x;
    e.y = y;
    e.buttons = YMouseEvent::kLeft;
    e.SetEventButton(YMouseEvent::kEventLeft);
    if (ctrl)
        e.modifiers = kYwModCtrl;
    return e;
}

class YDBaseEditTest : public YCanvasFixture<YWidgetTest> {
protected:
    // A 40 x 30 canvas image at zoom 1 without frame style, its pixel (x, y) = RGB(x, y, 7).
    void MakeEdit(LoggingCanvas& c, int32_t w = 40, int32_t h = 30)
    {
        Make(c, 0, w, h, 1.0);
        c.ShowGrid(false);
        c.SetViewFlags(c.GetViewFlags() | YDBase::kViewEditKeys);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                Put(c, x, y, RGB(x, y, 7));
        c.AfterImageChange(false);
        c.Redraw();
        Pump();
        ClearCommands();
    }
    // A made selection of the image rectangle (inclusive), in mode 2.
    void Select(LoggingCanvas& c, const YRect& r)
    {
        if (c.GetMode() != YDBase::kModeSelect)
            c.SetMode(YDBase::kModeSelect, 0);
        c.SelectPress(Event(r.left, r.top), YDBase::kModeSelect);
        c.SelectDrag(Event(r.right, r.bottom), YDBase::kModeSelect);
        c.SelectRelease(Event(r.right, r.bottom), YDBase::kModeSelect);
        Pump();
        ASSERT_EQ(2, c.GetSelectionState());
        ClearCommands();
    }
    // Drags the made selection by (dx, dy), from its top-left pixel.
    void DragSelection(LoggingCanvas& c, int32_t dx, int32_t dy, bool ctrl)
    {
        const YRect s = c.GetSelection();
        c.SelectPress(Event(s.left, s.top, ctrl), YDBase::kModeSelect);
        c.SelectDrag(Event(s.left + 1, s.top, ctrl), YDBase::kModeSelect);
        c.SelectDrag(Event(s.left + dx, s.top + dy, ctrl), YDBase::kModeSelect);
        c.SelectRelease(Event(s.left + dx, s.top + dy, ctrl), YDBase::kModeSelect);
        Pump();
    }
    static COLORREF At(LoggingCanvas& c, int32_t x, int32_t y) { return c.GetImage()->Plane(0)->GetPixelValue(x, y); }
    // The image's whole colour plane, row by row.
    static std::vector<COLORREF> Pixels(LoggingCanvas& c)
    {
        std::vector<COLORREF> out;
        const YDIB& p = *c.GetImage()->Plane(0);
        for (int32_t y = 0; y < p.Height(); ++y)
            for (int32_t x = 0; x < p.Width(); ++x)
                out.push_back(p.GetPixelValue(x, y));
        return out;
    }
    static std::string Label(LoggingCanvas& c)
    {
        YStr label(c.GetUndoLabel());
        return label.CStr();
    }
};

TEST_F(YDBaseEditTest, TwoFillsUndoneAndRedoneStepByStep)
{
    LoggingCanvas c;
    Make(c, 0, 0, 0, 1.0);
    ASSERT_TRUE(c.NewImage(10, 10, 24));
    EXPECT_TRUE(c.IsUndoOn());
    YSize size;
    c.GetSnapshot().GetSize(size);
    EXPECT_EQ(YSize(10, 10), size);
    EXPECT_EQ(kWhite, At(c, 0, 0));
    EXPECT_EQ(kWhite, At(c, 9, 9));
    Pump();
    ClearCommands();

    const std::string undoLabel = Cmd(kCanvasId, YDBase::kNotifyUndoLabel);
    const std::string undoOk = Cmd(kCanvasId, YDBase::kNotifyUndoPossible);
    const std::string undoEnd = Cmd(kCanvasId, YDBase::kNotifyUndoExhausted);
    const std::string redoOk = Cmd(kCanvasId, YDBase::kNotifyRedoPossible);
    const std::string redoEnd = Cmd(kCanvasId, YDBase::kNotifyRedoExhausted);
    ASSERT_TRUE(c.FillImageUndoable(kRed, true));
    EXPECT_EQ("Img Cleared", Label(c));
    ASSERT_TRUE(c.FillImageUndoable(kBlue, true));
    EXPECT_SEQUENCE(Commands(), {undoOk, undoLabel, undoOk, undoLabel});

    struct Step {
        bool redo;
        COLORREF colour;
        std::vector<std::string> commands;
    };
    const Step steps[] = {
        {false, kRed, {redoOk}},
        {false, kWhite, {undoEnd, redoOk}},
        {false, kWhite, {}},  // nothing left to undo
        {true, kRed, {undoOk}},
        {true, kBlue, {redoEnd, undoOk}},
        {true, kBlue, {}},
    };
    for (const Step& s : steps) {
        ClearCommands();
        EXPECT_TRUE(s.redo ? c.Redo() : c.Undo());
        EXPECT_EQ(s.colour, At(c, 4, 4)) << (s.redo ? "redo" : "undo");
        EXPECT_SEQUENCE(Commands(), s.commands);
    }
    // Undo stayed on, and the snapshot follows the image.
    EXPECT_EQ(kBlue, c.GetSnapshot().Plane(0)->GetPixelValue(4, 4));
}

TEST_F(YDBaseEditTest, ALinkedStepIsUndoneAndRedoneAsOne)
{
    LoggingCanvas c;
    MakeEdit(c);
    const std::vector<COLORREF> start = Pixels(c);
    // One step in two recorded parts, then a step of its own.
    c.SetUndoLink(true);
    c.RecordBeforeRect(0, 0, 9, 9, true);
    YwFillRectValue(*c.GetImage()->Plane(0), 0, 0, 9, 9, kRed);
    c.RecordAfterRect(0, 0, 9, 9, true);
    c.RecordBeforeRect(20, 20, 29, 29, true);
    YwFillRectValue(*c.GetImage()->Plane(0), 20, 20, 29, 29, kBlue);
    c.RecordAfterRect(20, 20, 29, 29, true);
    const std::vector<COLORREF> both = Pixels(c);
    ASSERT_TRUE(c.FillImageUndoable(kWhite, false));

    c.Undo();
    EXPECT_EQ(both, Pixels(c));
    c.Undo();
    EXPECT_EQ(start, Pixels(c));
    c.Redo();
    EXPECT_EQ(both, Pixels(c));
}

// A change drawn through the edit image before anyone recorded, recorded afterwards from the
// snapshot, is undone to the picture the last operation left, whichever operation that was.
// The snapshot before each operation is a copy already, so an operation that took no new
// snapshot would leave the old picture as the change's "before".
TEST_F(YDBaseEditTest, AChangeThroughTheEditImageIsUndoneToThePictureBeforeIt)
{
    struct Case {
        const char* what;
        void (*operation)(LoggingCanvas& c);
    };
    const Case cases[] = {
        {"image replaced", [](LoggingCanvas& c) { c.AfterImageChange(false); }},
        {"new image", [](LoggingCanvas& c) { ASSERT_TRUE(c.NewImage(12, 8, 24)); }},
        {"fill", [](LoggingCanvas& c) { ASSERT_TRUE(c.FillImageUndoable(kBlue, false)); }},
        {"undo",
         [](LoggingCanvas& c) {
             ASSERT_TRUE(c.FillImageUndoable(kBlue, false));
             c.Undo();
         }},
        {"redo",
         [](LoggingCanvas& c) {
             ASSERT_TRUE(c.FillImageUndoable(kBlue, false));
             c.Undo();
             c.Redo();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LoggingCanvas c;
        MakeEdit(c);
        YwFillRectValue(*c.GetEditImage()->Plane(0), 30, 0, 39, 9, kBlue);  // the snapshot is copied
        k.operation(c);
        const std::vector<COLORREF> before = Pixels(c);
        YwFillRectValue(*c.GetEditImage()->Plane(0), 2, 2, 5, 5, kRed);
        const std::vector<COLORREF> changed = Pixels(c);
        ASSERT_NE(before, changed);
        c.RecordBeforeFromSnapshotAll();
        c.RecordAfterAll(true);
        c.TakeSnapshot();
        c.Undo();
        EXPECT_EQ(before, Pixels(c));
        c.Redo();
        EXPECT_EQ(changed, Pixels(c));
    }
}

TEST_F(YDBaseEditTest, ReadOnlyRefusesEveryChange)
{
    LoggingCanvas c;
    MakeEdit(c);
    ASSERT_TRUE(c.SetPrivateClipboardFormat(YStr("Tavlin canvas test")));
    Select(c, YRect(2, 2, 5, 5));
    c.SetReadOnly(true);
    const std::vector<COLORREF> start = Pixels(c);
    EXPECT_FALSE(c.FillImageUndoable(kRed, true));
    EXPECT_FALSE(c.ClearImageUndoable(true));
    EXPECT_FALSE(c.NewImage(5, 5, 24));
    EXPECT_FALSE(c.Cut(true));
    EXPECT_FALSE(c.Paste());
    KeyDown(c, VK_DELETE);
    EXPECT_EQ(start, Pixels(c));
    EXPECT_EQ(2, c.GetSelectionState());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(YDBaseEditTest, CropTakesCellsAndUndoGivesTheWholeImageBack)
{
    LoggingCanvas c;
    MakeEdit(c);
    const std::vector<COLORREF> start = Pixels(c);
    c.SetUnitSize(10);
    EXPECT_FALSE(c.Crop(0, 0, 0, 0));  // no selection to crop to
    ASSERT_TRUE(c.Crop(1, 1, 2, 2));
    YSize size;
    c.GetImageSize(size);
    EXPECT_EQ(YSize(20, 20), size);
    EXPECT_EQ(RGB(10, 10, 7), At(c, 0, 0));
    EXPECT_EQ(RGB(29, 10, 7), At(c, 19, 0));
    EXPECT_EQ(RGB(29, 29, 7), At(c, 19, 19));
    EXPECT_EQ("Crop", Label(c));
    EXPECT_EQ(Cmd(kCanvasId, YDBase::kNotifyUndoLabel), Commands().back());
    EXPECT_EQ(YDBase::kModeView, c.GetMode());

    c.Undo();
    c.GetImageSize(size);
    EXPECT_EQ(YSize(40, 30), size);
    EXPECT_EQ(start, Pixels(c));
    c.Redo();
    c.GetImageSize(size);
    EXPECT_EQ(YSize(20, 20), size);
    EXPECT_EQ(RGB(10, 10, 7), At(c, 0, 0));
}

TEST_F(YDBaseEditTest, DeleteClearsTheSelectedArea)
{
    LoggingCanvas c;
    MakeEdit(c);
    Select(c, YRect(2, 3, 5, 6));
    KeyDown(c, VK_DELETE);
    EXPECT_EQ(kWhite, At(c, 2, 3));
    EXPECT_EQ(kWhite, At(c, 5, 6));
    EXPECT_EQ(RGB(6, 6, 7), At(c, 6, 6));
    EXPECT_EQ(RGB(1, 3, 7), At(c, 1, 3));
    EXPECT_EQ("Selected Area Cleared", Label(c));
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifyUndoPossible),
                                 Cmd(kCanvasId, YDBase::kNotifyUndoLabel),
                                 Cmd(kCanvasId, YDBase::kNotifySelectionEnded)});
    EXPECT_EQ(0, c.GetSelectionState());
    c.Undo();
    EXPECT_EQ(RGB(2, 3, 7), At(c, 2, 3));
}

TEST_F(YDBaseEditTest, MovingAndCopyingASelection)
{
    struct Case {
        bool ctrl;
        const char* label;
        COLORREF leftBehind;  // at the area's old top-left after the drop
    };
    const Case cases[] = {{false, "Area Moved", kWhite}, {true, "Area Copyed", RGB(2, 2, 7)}};
    for (const Case& k : cases) {
        LoggingCanvas c;
        MakeEdit(c);
        const std::vector<COLORREF> start = Pixels(c);
        Select(c, YRect(2, 2, 5, 5));
        DragSelection(c, 10, 4, k.ctrl);
        EXPECT_EQ(4, c.GetSelectionState()) << k.label;
        EXPECT_EQ(YRect(12, 6, 15, 9), c.GetSelection()) << k.label;
        ClearCommands();
        KeyDown(c, VK_ESCAPE);
        EXPECT_EQ(k.label, Label(c));
        EXPECT_EQ(Cmd(kCanvasId, YDBase::kNotifyUndoLabel), Commands().at(Commands().size() - 2)) << k.label;
        EXPECT_EQ(RGB(2, 2, 7), At(c, 12, 6)) << k.label;
        EXPECT_EQ(RGB(5, 5, 7), At(c, 15, 9)) << k.label;
        EXPECT_EQ(k.leftBehind, At(c, 2, 2)) << k.label;
        // The move is one step: the cut and the drop go back together.
        c.Undo();
        EXPECT_EQ(start, Pixels(c)) << k.label;
        c.Redo();
        EXPECT_EQ(RGB(2, 2, 7), At(c, 12, 6)) << k.label;
        EXPECT_EQ(k.leftBehind, At(c, 2, 2)) << k.label;
    }
}

// While it floats, an area's background-coloured pixels show what lies under them, as
// they will once it is dropped.
TEST_F(YDBaseEditTest, AFloatingAreaShowsTheImageThroughItsBackgroundPixels)
{
    for (const double zoom : {1.0, 3.0}) {
        SCOPED_TRACE(zoom);
        LoggingCanvas c;
        MakeEdit(c);
        Put(c, 5, 5, kWhite);
        Select(c, YRect(2, 2, 9, 9));
        DragSelection(c, 10, 4, false);
        ASSERT_EQ(4, c.GetSelectionState());
        c.SetZoom(zoom);
        Repaint(c);
        // Inside the selection frame, each image pixel's last buffer row.
        const auto shown = [&](int32_t x, int32_t y) {
            return Px(c, static_cast<int32_t>(x * zoom), static_cast<int32_t>(y * zoom + zoom - 1));
        };
        EXPECT_EQ(RGB(4, 4, 7), shown(14, 8));
        EXPECT_EQ(RGB(15, 9, 7), shown(15, 9));  // the image under the white pixel
        EXPECT_EQ(RGB(6, 5, 7), shown(16, 9));
        EXPECT_EQ(RGB(21, 9, 7), shown(21, 9));  // beside the area
    }
}

TEST_F(YDBaseEditTest, UndoDropsAFloatingAreaFirst)
{
    LoggingCanvas c;
    MakeEdit(c);
    const std::vector<COLORREF> start = Pixels(c);
    Select(c, YRect(2, 2, 5, 5));
    DragSelection(c, 10, 4, false);
    ASSERT_EQ(4, c.GetSelectionState());
    c.Undo();
    EXPECT_EQ(0, c.GetSelectionState());
    EXPECT_EQ(0, c.GetStateFlags() & YDBase::kStateFloatingPending);
    EXPECT_EQ(start, Pixels(c));
}

TEST_F(YDBaseEditTest, RestoringAfterTheImageShrankStaysInsideIt)
{
    LoggingCanvas c;
    MakeEdit(c);
    ASSERT_TRUE(c.FillImageUndoable(kRed, false));
    // Made smaller behind the histories' back: the records are of the 40 x 30 image.
    ASSERT_TRUE(c.CreateImage(6, 4, 24));
    c.Undo();
    YSize size;
    c.GetImageSize(size);
    EXPECT_EQ(YSize(6, 4), size);
    EXPECT_EQ(RGB(5, 3, 7), At(c, 5, 3));
}

// ---- The image clipboard ----

using YDBaseClipboardTest = YDBaseEditTest;

const char kFormatName[] = "Tavlin canvas test";

// The block a canvas puts on the clipboard for planes, built independently of the canvas.
std::vector<uint8_t> Block(const char* name, COLORREF background, const YDIB* planes[3])
{
    std::vector<uint8_t> out(name, name + std::strlen(name) + 1);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(background >> (8 * i)));
    const char tags[3] = {'D', 'A', 'B'};
    for (int p = 0; p < 3; ++p) {
        if (!planes[p])
            continue;
        out.push_back(static_cast<uint8_t>(tags[p]));
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(planes[p]->GetPackedSize(nullptr, nullptr, nullptr)));
        uint8_t* q = out.data() + at;
        YwWritePackedDIB(q, *planes[p]);
    }
    return out;
}

std::vector<uint8_t> ClipboardBlock(YWin0& w, uint32_t format)
{
    YClipboard clipboard;
    if (!clipboard.Open(&w))
        return {};
    const uint8_t* p = static_cast<const uint8_t*>(clipboard.LockData(format));
    return p ? std::vector<uint8_t>(p, p + clipboard.DataSize()) : std::vector<uint8_t>();
}

bool PutBlock(YWin0& w, uint32_t format, const std::vector<uint8_t>& bytes)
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

TEST_F(YDBaseClipboardTest, WithoutASelectionOrAFormatNothingReachesTheClipboard)
{
    LoggingCanvas c;
    MakeEdit(c);
    const DWORD before = GetClipboardSequenceNumber();
    c.SetMode(YDBase::kModeSelect, 0);
    ClearCommands();
    EXPECT_FALSE(c.Copy(true));
    // A selection, but the format has no name: neither copy nor cut acts.
    Select(c, YRect(2, 2, 5, 5));
    const std::vector<COLORREF> start = Pixels(c);
    EXPECT_FALSE(c.Copy(true));
    EXPECT_FALSE(c.Cut(true));
    EXPECT_FALSE(c.Paste());
    EXPECT_EQ(before, GetClipboardSequenceNumber());
    EXPECT_EQ(start, Pixels(c));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(YDBaseClipboardTest, AThreePlaneSelectionTravelsByteExact)
{
    LoggingCanvas c;
    ASSERT_TRUE(c.SetImagePlanes(8, 8));
    MakeEdit(c);
    ASSERT_TRUE(c.SetPrivateClipboardFormat(YStr(kFormatName)));
    YADIB* image = c.GetImage();
    ASSERT_EQ(YADIB::kAllPlanes, image->GetMask());
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            image->Plane(1)->SetPixelValue(x, y, static_cast<uint32_t>(x + 1));
            image->Plane(2)->SetPixelValue(x, y, static_cast<uint32_t>(y + 1));
        }
    // Colours of their own, so no pixel is the background that a drop leaves out.
    Select(c, YRect(3, 2, 7, 4));
    ASSERT_TRUE(c.Copy(true));
    EXPECT_SEQUENCE(Commands(), {Cmd(kCanvasId, YDBase::kNotifyCopied)});

    YDIB d, a, b;
    ASSERT_TRUE(d.Create(5, 3, 24));
    ASSERT_TRUE(a.Create(5, 3, 8));
    ASSERT_TRUE(b.Create(5, 3, 8));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            d.SetPixelValue(x, y, RGB(x + 3, y + 2, 7));
            a.SetPixelValue(x, y, static_cast<uint32_t>(x + 4));
            b.SetPixelValue(x, y, static_cast<uint32_t>(y + 3));
        }
    const YDIB* planes[3] = {&d, &a, &b};
    const std::vector<uint8_t> block = ClipboardBlock(c, c.GetPrivateClipboardFormat());
    EXPECT_EQ(Block(kFormatName, kWhite, planes), block);

    // Pasted back into a clear image: the pixels, a floating area, 454.
    KeyDown(c, VK_ESCAPE);
    image->Fill(kWhite, 0, 0);
    c.ScrollHome(false);
    ClearCommands();
    ASSERT_TRUE(c.Paste());
    EXPECT_EQ(Cmd(kCanvasId, YDBase::kNotifyPasted), Commands().at(0));
    EXPECT_EQ(4, c.GetSelectionState());
    EXPECT_EQ(YDBase::kOriginPasted, c.GetOptionFlags() & YDBase::kOptOriginMask);
    EXPECT_EQ('D', c.GetLastPasteKind());
    KeyDown(c, VK_ESCAPE);
    EXPECT_EQ("CB Pasted", Label(c));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(RGB(x + 3, y + 2, 7), At(c, x, y));
            EXPECT_EQ(static_cast<uint32_t>(x + 4), image->Plane(1)->GetPixelValue(x, y));
            EXPECT_EQ(static_cast<uint32_t>(y + 3), image->Plane(2)->GetPixelValue(x, y));
        }
    EXPECT_EQ(kWhite, At(c, 5, 0));
}

TEST_F(YDBaseClipboardTest, ForgedBlocksAreRefused)
{
    LoggingCanvas c;
    MakeEdit(c);
    ASSERT_TRUE(c.SetPrivateClipboardFormat(YStr(kFormatName)));
    const uint32_t format = c.GetPrivateClipboardFormat();
    YDIB d;
    ASSERT_TRUE(d.Create(4, 4, 24));
    d.Fill(kRed);
    const YDIB* planes[3] = {&d, nullptr, nullptr};
    const std::vector<uint8_t> good = Block(kFormatName, kWhite, planes);
    const size_t header = sizeof(kFormatName) + 4 + 1;  // name, NUL, background, tag

    std::vector<std::vector<uint8_t>> forged;
    forged.push_back(std::vector<uint8_t>(good.begin(), good.end() - 5));  // cut short
    std::vector<uint8_t> wide = good;
    wide[header + 4] = 0x40;  // a width of 0x44 pixels: rows beyond the block
    forged.push_back(wide);
    std::vector<uint8_t> deep = good;
    deep[header + 8] = 0xFF, deep[header + 9] = 0x7F;  // a height beyond any image
    forged.push_back(deep);
    std::vector<uint8_t> tagOnly = good;
    tagOnly.push_back('A');  // a plane tag without its bitmap
    forged.push_back(tagOnly);
    std::vector<uint8_t> other = good;
    other[0] = 'X';  // another owner's block
    forged.push_back(other);
    std::vector<uint8_t> noImage(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(header - 1));
    forged.push_back(noImage);  // no plane 0

    ASSERT_TRUE(PutBlock(c, format, good));
    ASSERT_TRUE(c.Paste());
    KeyDown(c, VK_ESCAPE);
    const std::vector<COLORREF> start = Pixels(c);
    for (size_t i = 0; i < forged.size(); ++i) {
        ASSERT_TRUE(PutBlock(c, format, forged[i]));
        ClearCommands();
        EXPECT_FALSE(c.Paste()) << i;
        EXPECT_EQ(0, c.GetSelectionState()) << i;
        EXPECT_TRUE(Commands().empty()) << i;
        EXPECT_EQ(start, Pixels(c)) << i;
    }
}

TEST_F(YDBaseClipboardTest, APasteStaysInsideAnImageSmallerThanACell)
{
    LoggingCanvas c;
    MakeEdit(c, 5, 5);
    ASSERT_TRUE(c.SetPrivateClipboardFormat(YStr(kFormatName)));
    c.SetUnitSize(10);
    YDIB d;
    ASSERT_TRUE(d.Create(3, 3, 24));
    d.Fill(kRed);
    const YDIB* planes[3] = {&d, nullptr, nullptr};
    ASSERT_TRUE(PutBlock(c, c.GetPrivateClipboardFormat(), Block(kFormatName, kWhite, planes)));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(c.Paste());
        EXPECT_EQ(0, c.GetSelection().left) << i;
        EXPECT_EQ(0, c.GetSelection().top) << i;
    }
    KeyDown(c, VK_ESCAPE);
    EXPECT_EQ(kRed, At(c, 2, 2));
    EXPECT_EQ(RGB(3, 3, 7), At(c, 3, 3));
}

}  // namespace
