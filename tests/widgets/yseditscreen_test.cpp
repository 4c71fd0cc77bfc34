/*
 * Checks what the editor shows and how its window reacts, by reading pixels and by sending
 * messages. Painting is tested in two ways: PaintRows draws into a canvas of known background, or
 * a Capture copies the window's client area so that two states can be compared. Both fixtures
 * replace the text measure by one of fixed character width, which lets a test work out where a
 * character lies. They create the editor after the base set-up and delete it before the base
 * tear-down. The drag tests hold the mouse capture and tick the scroll timer by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "base/ysystem.h"
#include "gdi/ybitmap.h"
#include "gdi/yfont.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "widgets/ysedit.h"
#include "widgets/ysedit_testing.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr uint16_t kEditId = 31;
constexpr int32_t kCharWidth = kYwTestCharWidth;

// The low word 0x0409 is US English, the language the band test looks up. A fixed layout keeps the
// band's text the same whatever keyboard the machine has. The number is widened to pointer size
// before the cast, as a handle is a pointer.
HKL__* EnglishKeyboard() { return reinterpret_cast<HKL__*>(static_cast<uintptr_t>(0x04090409)); }

// The pixels of a window's client area, as the display holds them.
class Capture {
public:
    // The canvas is made in the initializer, so the size comes from static helpers that need no
    // finished object.
    explicit Capture(HWND hwnd) : canvas_(Width(hwnd), Height(hwnd))
    {
        HDC dc = GetDC(hwnd);
        // Copies what is on the window now and asks for no painting, so a test must have the
        // window repainted before it captures.
        BitBlt(canvas_.Hdc(), 0, 0, canvas_.Width(), canvas_.Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(hwnd, dc);
    }
    COLORREF Pixel(int32_t x, int32_t y) const { return canvas_.Pixel(x, y); }
    // The first row of pixels that differs from the other capture's, -1 when none does.
    int32_t FirstDifferentRow(const Capture& other) const
    {
        // The loops run over this capture's size, so the other one must be at least as large.
        for (int32_t y = 0; y < canvas_.Height(); ++y)
            for (int32_t x = 0; x < canvas_.Width(); ++x)
                if (Pixel(x, y) != other.Pixel(x, y))
                    return y;
        return -1;
    }

private:
    static int32_t Width(HWND h)
    {
        RECT r{};
        GetClientRect(h, &r);
        // A client rectangle starts at 0,0 and its right edge is exclusive, so right is the width
        // itself.
        return r.right;
    }
    static int32_t Height(HWND h)
    {
        RECT r{};
        GetClientRect(h, &r);
        return r.bottom;
    }
    YTestCanvas canvas_;
};

class YSEditScreenTest : public YWidgetTest {
protected:
    // The scroll bars fill with the library's pattern brushes, made once for the process:
    // made before the fixture counts the live objects.
    YSEditScreenTest() { YwEnsurePatternBrushes(); }

    void SetUp() override
    {
        YWidgetTest::SetUp();
        // Made after the base set-up has taken its counts, and so deleted before the base
        // tear-down.
        ed = new YSEdit;
        previousMeasure_ = YwGetEditMeasureFn();
        // The measure is a setting of the whole process; the old one is kept to be put back, or
        // later tests would measure with fixed widths.
        YwSetEditMeasureFn(&YTestFixedMeasure);
        previousLayout_ = YwSetKeyboardLayoutFn(EnglishKeyboard);
    }
    void TearDown() override
    {
        // The editor goes while the test's measure and layout are still in place, and only then
        // are the old ones restored.
        delete ed;
        ed = nullptr;
        YwSetEditMeasureFn(previousMeasure_);
        YwSetKeyboardLayoutFn(previousLayout_);
        YWidgetTest::TearDown();
    }

    // A kind-10 editor of the size on the owner, rows given with their line ends.
    void Make(int32_t width, int32_t height, const std::vector<std::pair<std::string, uint16_t>>& rows,
              int32_t kind = YSEdit::kKindEditor)
    {
        ed->SetEditKind(kind);
        // YRect includes its right and bottom edges, hence the -1: a width of 240 from 10 ends at
        // 249. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(ed->Create(&owner, kEditId, YRect(10, 10, 10 + width - 1, 10 + height - 1)));
        ed->Show(SW_SHOW);
        // With no rows given, the editor keeps the content it was created with.
        if (!rows.empty()) {
            ed->GetLines().Clear();
            for (const auto& r : rows)
                ed->AppendLine(YStr(r.first.c_str()), r.second);
            // The rows went into the line store behind the view's back, so the view is reset and
            // laid out before anything paints.
            ed->ResetView();
            ed->Layout();
        }
        Pump();
    }

    // PaintRows of the whole view into a canvas of the inner size.
    void PaintInto(YTestDraw& draw) { ed->PaintRows(draw.Dc(), draw.Rect(), 0, 0); }

    // Whether any pixel of the rectangle has the colour.
    static bool Has(const YTestDraw& draw, const YRect& r, COLORREF colour)
    {
        // Both edges belong to the rectangle, so a single cell is searched to its last pixel.
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x)
                if (draw.Pixel(x, y) == colour)
                    return true;
        return false;
    }
    // The rectangle of view row i's text from column a to column b (exclusive).
    YRect Cells(int32_t row, int32_t a, int32_t b) const
    {
        // Rows and columns count from 1, in the coordinates of the inner canvas without the
        // window's frame. Cells(1, 2, 4) starts one character width behind the left margin and is
        // two widths wide, which covers the second and third characters.
        const int32_t top = ed->GetTopMargin() + ed->GetRowHeight() * (row - 1);
        return YRect(ed->GetLeftMargin() + kCharWidth * (a - 1), top, ed->GetLeftMargin() + kCharWidth * (b - 1) - 1,
                     top + ed->GetRowHeight() - 1);
    }

    YSEdit* ed = nullptr;  // made after the fixture counts the live windows
    YwEditMeasureFn previousMeasure_ = nullptr;
    YwKeyboardLayoutFn previousLayout_ = nullptr;
};

TEST_F(YSEditScreenTest, RowsPaintTheirColours)
{
    Make(240, 140, {{"abcd", 1}, {"efgh", 2}, {"ijkl", 3}, {"mn", 0}});
    // Columns 2 and 3 are selected, b and c, so d in column 4 must show none of the selection's
    // colour.
    ed->Select(2, 1, 4, 1);
    // The background is a colour that no check looks for, so a match can only come from the
    // painting.
    YTestDraw draw(240, 140, RGB(1, 2, 3));
    PaintInto(draw);
    // The margin and the selection.
    EXPECT_EQ(draw.Pixel(2, Cells(1, 1, 2).top + 3), Scheme(83));
    EXPECT_TRUE(Has(draw, Cells(1, 2, 4), Scheme(86)));
    EXPECT_TRUE(Has(draw, Cells(1, 2, 4), Scheme(87)));
    EXPECT_FALSE(Has(draw, Cells(1, 4, 5), Scheme(86)));
    // Line-end marks after each row's text, in the colour of its line end.
    EXPECT_TRUE(Has(draw, Cells(1, 5, 7), RGB(255, 0, 0)));
    EXPECT_TRUE(Has(draw, Cells(2, 5, 7), RGB(0, 0, 255)));
    EXPECT_TRUE(Has(draw, Cells(3, 5, 7), RGB(64, 64, 64)));
    // "[EOF]" after the last row only, and the band above the rows.
    EXPECT_TRUE(Has(draw, Cells(4, 3, 12), Scheme(85)));
    // The search starts at column 7 because columns 5 and 6 hold the row's own line-end mark.
    EXPECT_FALSE(Has(draw, Cells(3, 7, 14), Scheme(85)));
    EXPECT_EQ(draw.Pixel(200, 2), Scheme(81));

    ed->SetHighlight(true, false);
    PaintInto(draw);
    EXPECT_EQ(draw.Pixel(2, Cells(1, 1, 2).top + 3), RGB(255, 160, 160));
}

// Style codes at the very start of a row apply from its first character, as they do after
// one (and as the preview and the paper apply them); a selection's part keeps the codes
// before it.
TEST_F(YSEditScreenTest, StyleCodesThatOpenARowApplyToIt)
{
    const std::string esc = "\x1b";
    // The literal is broken before C09 because C, 0 and 9 are hex digits: written together, the
    // compiler would read them as part of the \x20 escape.
    const std::string red = esc + "\xff\x20" + "C09" + esc + "\x20\xff";
    Make(240, 140, {});
    ed->GetLines().Clear();
    // The three rows take the code at the start, after one character and not at all; the last one
    // shows whether a colour leaks from the row before.
    for (const std::string& bytes : {red + "abcd", "a" + red + "bcd", std::string("abcd")}) {
        YStr row;
        row.Write(bytes.data(), static_cast<int32_t>(bytes.size()), false);
        // The bytes were written raw, so the row's characters are counted again before the row is
        // used.
        YwStrRecount(row);
        ed->AppendLine(row, 1);
    }
    ed->ResetView();
    ed->Layout();
    YTestDraw draw(240, 140, RGB(1, 2, 3));
    PaintInto(draw);
    const COLORREF kRed = RGB(255, 0, 0);
    EXPECT_TRUE(Has(draw, Cells(1, 1, 2), kRed)) << "the first character of a row that opens red";
    EXPECT_FALSE(Has(draw, Cells(1, 1, 5), Scheme(84)));
    EXPECT_TRUE(Has(draw, Cells(2, 1, 2), Scheme(84)));
    EXPECT_TRUE(Has(draw, Cells(2, 2, 5), kRed));
    EXPECT_FALSE(Has(draw, Cells(3, 1, 5), kRed)) << "a row's codes end with it";
    // Past a selection's end the row is still red.
    ed->Select(2, 1, 3, 1);
    PaintInto(draw);
    EXPECT_TRUE(Has(draw, Cells(1, 3, 5), kRed));
    EXPECT_TRUE(Has(draw, Cells(1, 1, 2), kRed));
}

TEST_F(YSEditScreenTest, APasswordPaintsLikeItsStars)
{
    YSEdit plain;
    // Three stars for three letters: a different count would already differ in width.
    plain.SetCaption(YStr("***"));
    ed->SetKindBit(YSEdit::kKindPassword, true);
    ed->SetCaption(YStr("abc"));
    ASSERT_TRUE(ed->CreateInRect(&owner, kEditId, 10, 120, 10));
    ASSERT_TRUE(plain.CreateInRect(&owner, kEditId + 1, 10, 120, 60));
    // Two canvases of one size and background, so any difference must come from the text painted.
    YTestDraw a(120, 24), b(120, 24);
    ed->PaintRows(a.Dc(), a.Rect(), 0, 0);
    plain.PaintRows(b.Dc(), b.Rect(), 0, 0);
    for (int32_t y = 0; y < 24; ++y)
        ASSERT_EQ(a.Row(y, 0, 119), b.Row(y, 0, 119)) << "row " << y;
    plain.DestroyHandle();
}

TEST_F(YSEditScreenTest, TheBandTellsTheCaretsPlace)
{
    Make(300, 120, {{"a", 3}, {"bc", 3}, {"d", 3}, {"e", 3}, {"", 0}});
    ed->MoveCaretTo(3, 2);
    YStr language;
    // The name comes from the library itself, so the expected text holds however the language is
    // spelled.
    YwLanguageName(language, 0x0409);
    YStr band;
    ed->GetBandText(band);
    // Column 3 of bc is the row's end, so the band names the line end there, kind 3 as CR+LF, in
    // place of a character.
    EXPECT_STREQ(band.CStr(), ("         3 :2/5  (2) INS [:CR+LF:] [" + std::string(language.CStr()) + "]").c_str());

    ed->DoOperation(31, false);  // macro recording
    ed->InsertChar(YChar('x', kYwTagBasic));
    // The typed x left the caret at column 4; operation 5 takes it back to 3, in front of the x.
    // The band then describes that character with its code in hex, 78.
    ed->DoOperation(5, false);
    ed->GetBandText(band);
    EXPECT_STREQ(band.CStr(), ("* Rec    3 :2/5  (2) INS Latin (Basic) [78] [" + std::string(language.CStr()) + "]").c_str());

    // A band too narrow for the whole text leaves out the language, then the character,
    // whole: nothing is cut mid-word.
    YClientDC dc(YwDCWindow(ed));
    // The style has to match the one the band is measured with, fixed face and height 12.
    // Otherwise the limits below, which differ by one pixel, would not fall where the text starts
    // to fit.
    auto width = [&](const std::string& text) {
        YTextStyle style(&dc);
        style.SetHeight(12);
        style.faceKind = kYwFaceFixed;
        YwMeasureRichText(dc, YStrRange(YStr(text.c_str())), style);
        return style.extent.width;
    };
    const std::string main = "* Rec    3 :2/5  (2) INS";
    const std::string character = main + " Latin (Basic) [78]";
    const std::string whole = character + " [" + language.CStr() + "]";
    const struct {
        int32_t width;
        std::string shown;
    } cases[] = {{width(whole), whole}, {width(whole) - 1, character}, {width(character) - 1, main}, {5, main}};
    for (const auto& c : cases) {
        ed->GetBandText(band, &dc, c.width);
        EXPECT_EQ(std::string(band.CStr()), c.shown) << c.width;
    }
}

// A one-row scroll moves the pixels and paints the strip it uncovers: the window then
// holds what a full repaint gives.
TEST_F(YSEditScreenTest, ScrollingByCopyingEqualsAFullRepaint)
{
    std::vector<std::pair<std::string, uint16_t>> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({"row " + std::to_string(i) + std::string(static_cast<size_t>(i % 7), 'x'), 3});
    rows.push_back({"", 0});
    Make(200, 120, rows);
    ed->SetKindBit(YSEdit::kKindScrollByCopy, true);
    ed->Redraw();
    // Two more steps than the view has rows carry the caret past the bottom. Each step's own mask
    // goes to Refresh, so the picture is built up one scroll at a time.
    for (int i = 0; i < ed->GetFullRows() + 2; ++i)
        ed->Refresh(ed->DoOperation(8, false), true);
    // Without a scroll the two captures would agree for no good reason, so the test stops here if
    // none took place.
    ASSERT_GT(ed->GetTopRow(), 1);
    // Taken before Redraw, which would paint over whatever the copying had left wrong.
    const Capture scrolled(ed->GetHandle());
    ed->Redraw();
    const Capture full(ed->GetHandle());
    EXPECT_EQ(scrolled.FirstDifferentRow(full), -1);

    // Operation 7 goes the other way; what these steps leave must equal a full repaint too.
    for (int i = 0; i < 3; ++i)
        ed->Refresh(ed->DoOperation(7, false), true);
    ed->Refresh(ed->DoOperation(7, false), true);
    const Capture up(ed->GetHandle());
    ed->Redraw();
    EXPECT_EQ(up.FirstDifferentRow(Capture(ed->GetHandle())), -1);
}

TEST_F(YSEditScreenTest, RefreshOfTheCaretRowPaintsThatRowOnly)
{
    Make(200, 120, {{"aaaa", 3}, {"bbbb", 3}, {"cccc", 3}, {"", 0}});
    ed->Redraw();
    const Capture before(ed->GetHandle());
    // Both rows change under the painter's feet; only the caret's row is asked for.
    ed->GetLines().GetRow(1)->PutCStr("", false);
    // The rows are emptied directly in the store, so nothing is repainted yet and the window still
    // shows the old letters.
    ed->GetLines().GetRow(2)->PutCStr("", false);
    ed->MoveCaretTo(1, 2);
    ed->Refresh(YSEdit::kRefreshRow, false);
    const Capture after(ed->GetHandle());
    // Below the band (which follows the caret) only the caret's row changed.
    const int32_t margin = 2;  // the frame's
    // Captures include the window's frame, so its 2 pixels are added here, unlike in Cells.
    const int32_t rowsTop = margin + ed->GetTopMargin();
    const int32_t row2Top = rowsTop + ed->GetRowHeight();
    for (int32_t y = rowsTop; y < 100; ++y) {
        const bool inRow2 = y >= row2Top && y < row2Top + ed->GetRowHeight();
        // The caret's row is expected to change and is checked by itself below. Row 1, now empty
        // in the store, must still show its old letters.
        if (inRow2)
            continue;
        for (int32_t x = 0; x < 200; ++x)
            ASSERT_EQ(after.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
    }
    // The loop above would also pass if nothing had been painted; this makes sure that the caret's
    // row was.
    bool changed = false;
    for (int32_t y = row2Top; y < row2Top + ed->GetRowHeight(); ++y)
        for (int32_t x = 0; x < 200; ++x)
            changed = changed || after.Pixel(x, y) != before.Pixel(x, y);
    EXPECT_TRUE(changed);
}

TEST_F(YSEditScreenTest, TheWheelMovesTheViewAndKeepsTheCaretsPlace)
{
    std::vector<std::pair<std::string, uint16_t>> rows(20, {"text", 3});
    Make(200, 120, rows);
    ed->MoveCaretTo(2, 3);
    const int32_t caretRow = ed->GetCaretRow();
    POINT at{50, 50};  // the wheel's point is on the screen
    ClientToScreen(ed->GetHandle(), &at);
    // The turn goes in the high word as a signed 16-bit number, so the negative value is cast to
    // WORD first; the low word 0 means that no key or button is down.
    Send(*ed, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(at.x, at.y));
    EXPECT_EQ(ed->GetTopRow(), 2);
    EXPECT_EQ(ed->GetCaretRow(), caretRow);
    // The caret keeps its place in the view, not in the text: the third visible row under top row
    // 2 is document row 4.
    EXPECT_EQ(ed->GetDocRow(), 4);
    Send(*ed, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(at.x, at.y));
    EXPECT_EQ(ed->GetTopRow(), 1);
}

TEST_F(YSEditScreenTest, FocusOnAFieldSelectsItAndLeavingReportsTheChange)
{
    ed->SetCaption(YStr("12"));
    ASSERT_TRUE(ed->CreateInRect(&owner, kEditId, 10, 120, 10));
    ed->Show(SW_SHOW);
    Pump();
    ClearCommands();
    ed->SetFocus();
    Pump();
    EXPECT_TRUE(ed->HasSelection());
    // The selection is reported before the focus itself, 455 and then 452.
    EXPECT_EQ(Commands(), (std::vector<std::string>{Cmd(kEditId, 455), Cmd(kEditId, 452)}));
    ClearCommands();
    Send(*ed, WM_CHAR, '7', 1);
    owner.SetFocus();
    Pump();
    // The typed character replaces the selection (456) and changes the text (2); leaving
    // reports the change again before the focus goes (2, 453).
    EXPECT_EQ(Commands(), (std::vector<std::string>{Cmd(kEditId, 456), Cmd(kEditId, 2), Cmd(kEditId, 2),
                                                    Cmd(kEditId, 453)}));
    // Leaving puts the caret back at the start, although the typed 7 had moved it to column 2.
    EXPECT_EQ(ed->GetCaretColumn(), 1);
}

TEST_F(YSEditScreenTest, AClickOnAClickOnlyFieldOnlyNotifies)
{
    ed->SetCaption(YStr("pick"));
    ASSERT_TRUE(ed->CreateInRect(&owner, kEditId, 10, 120, 10));
    ed->SetListOnly(2);
    Pump();
    ClearCommands();
    // The click lies well inside the text, so on an ordinary field it would move the caret from
    // column 1.
    Click(*ed, 30, 8);
    EXPECT_EQ(Commands(), (std::vector<std::string>{Cmd(kEditId, 452), Cmd(kEditId, 454)}));
    EXPECT_EQ(ed->GetCaretColumn(), 1);
}

TEST_F(YSEditScreenTest, CompositionHidesTheCaretUntilItEnds)
{
    Make(200, 80, {});
    // The focus comes first because a caret is shown only in the window that has it; without it
    // the later check for a shown caret would mean nothing.
    ed->SetFocus();
    Pump();
    // The notice is passed in directly, so the test needs no input method on the machine.
    ed->OnImeNotify(YWin3::kImeStart);
    EXPECT_TRUE(ed->GetStateWord() & YSEdit::kStateComposing);
    EXPECT_FALSE(ed->GetCaret().GetFlags() & YCaret::kShown);
    ed->OnImeNotify(YWin3::kImeEnd);
    EXPECT_FALSE(ed->GetStateWord() & YSEdit::kStateComposing);
    EXPECT_TRUE(ed->GetCaret().GetFlags() & YCaret::kShown);
}

// Drags hold the capture: they run alone (see CMakeLists.txt).
class YSEditDragTest : public YDragInputTest {
protected:
    YSEditDragTest() { YwEnsurePatternBrushes(); }

    void SetUp() override
    {
        YDragInputTest::SetUp();
        ed = new YSEdit;
        previousMeasure_ = YwGetEditMeasureFn();
        YwSetEditMeasureFn(&YTestFixedMeasure);
        ed->SetEditKind(YSEdit::kKindEditor);
        ASSERT_TRUE(ed->Create(&owner, kEditId, YRect(10, 10, 209, 129)));
        ed->Show(SW_SHOW);
        ed->GetLines().Clear();
        for (int i = 0; i < 30; ++i)
            ed->AppendLine(YStr("some text"), 3);
        // The last row is empty and has no line end, as the end of a document.
        ed->AppendLine(YStr(), 0);
        ed->ResetView();
        ed->Layout();
        // The drags are made of sent messages, and a move of the real pointer in between would
        // count as part of one, so this fixture pumps without the pointer.
        PumpWithoutPointer();
    }
    void TearDown() override
    {
        delete ed;
        ed = nullptr;
        YwSetEditMeasureFn(previousMeasure_);
        YDragInputTest::TearDown();
    }
    void Input(UINT message, WPARAM wParam, int32_t x, int32_t y)
    {
        ed->SendMessage(message, wParam, MAKELPARAM(x, y));
        PumpWithoutPointer();
    }
    // The 4 pixels put the point inside the row and not on its upper edge.
    int32_t RowY(int32_t row) const { return ed->GetTopMargin() + ed->GetRowHeight() * (row - 1) + 4; }

    YSEdit* ed = nullptr;
    YwEditMeasureFn previousMeasure_ = nullptr;
};

TEST_F(YSEditDragTest, DraggingBelowTheViewScrollsByTheTimerAndReportsOnce)
{
    Input(WM_LBUTTONDOWN, MK_LBUTTON, 30, RowY(2));
    EXPECT_EQ(ed->GetDocRow(), 2);
    // The editor is 120 pixels high, so 140 is below it. This move may change the row and the top
    // by itself, so both are read only afterwards.
    Input(WM_MOUSEMOVE, MK_LBUTTON, 30, 140);
    const int32_t row = ed->GetDocRow();
    const int32_t top = ed->GetTopRow();
    ClearCommands();
    // The tick is sent by hand and nothing is pumped until the button goes up, so the real timer
    // cannot add a row and each tick moves exactly one.
    ed->SendMessage(WM_TIMER, YSEdit::kDragTimerId, 0);
    EXPECT_EQ(ed->GetTopRow(), top + 1);
    EXPECT_EQ(ed->GetDocRow(), row + 1);
    ed->SendMessage(WM_TIMER, YSEdit::kDragTimerId, 0);
    EXPECT_EQ(ed->GetDocRow(), row + 2);
    int32_t c1, r1, c2, r2;
    ed->GetSelection(&c1, &r1, &c2, &r2);
    EXPECT_EQ(r1, 2);
    EXPECT_EQ(r2, row + 2);
    // The selection grew with both ticks, but its report, 455, waits for the button to be
    // released.
    EXPECT_TRUE(Commands().empty());
    Input(WM_LBUTTONUP, 0, 30, 140);
    EXPECT_EQ(Commands(), (std::vector<std::string>{Cmd(kEditId, 455)}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(YSEditDragTest, ALostCaptureEndsTheDrag)
{
    Input(WM_LBUTTONDOWN, MK_LBUTTON, 30, RowY(2));
    Input(WM_MOUSEMOVE, MK_LBUTTON, 30, 140);
    // The owner takes the capture and gives it up at once, which ends the editor's hold without a
    // button message.
    owner.SetCapture();
    owner.ReleaseCapture();
    PumpWithoutPointer();
    EXPECT_FALSE(ed->GetViewWord() & YSEdit::kViewDragging);
    const int32_t top = ed->GetTopRow();
    // A tick that arrives after the drag has ended must not scroll any more.
    ed->SendMessage(WM_TIMER, YSEdit::kDragTimerId, 0);
    EXPECT_EQ(ed->GetTopRow(), top);
}

TEST_F(YSEditDragTest, LosingTheFocusEndsTheDrag)
{
    Input(WM_LBUTTONDOWN, MK_LBUTTON, 30, RowY(2));
    Input(WM_MOUSEMOVE, MK_LBUTTON, 30, 140);
    // Makes sure that the drag held the capture, so that finding none below shows it was released.
    ASSERT_EQ(GetCapture(), ed->GetHandle());
    owner.SetFocus();
    PumpWithoutPointer();
    EXPECT_FALSE(ed->GetViewWord() & YSEdit::kViewDragging);
    EXPECT_EQ(GetCapture(), nullptr);
    const int32_t top = ed->GetTopRow();
    ed->SendMessage(WM_TIMER, YSEdit::kDragTimerId, 0);
    EXPECT_EQ(ed->GetTopRow(), top);
}

TEST_F(YSEditDragTest, APressInTheMarginSelectsWholeRows)
{
    Input(WM_LBUTTONDOWN, MK_LBUTTON, 3, RowY(2));
    // The pointer stays in the margin and moves only down, so the columns checked below come from
    // the row rule and not from its x.
    Input(WM_MOUSEMOVE, MK_LBUTTON, 3, RowY(4));
    Input(WM_LBUTTONUP, 0, 3, RowY(4));
    int32_t c1, r1, c2, r2;
    ed->GetSelection(&c1, &r1, &c2, &r2);
    EXPECT_EQ(r1, 2);
    EXPECT_EQ(r2, 4);
    EXPECT_EQ(c1, 1);
    // The nine characters of the row end before column 10, so row 4 is selected to its end.
    EXPECT_EQ(c2, 10);
}

}  // namespace
