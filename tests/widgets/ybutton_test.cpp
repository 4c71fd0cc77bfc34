// Buttons, check boxes, radio buttons, statics and symbol buttons: the reports an action
// sends to the owner, and the pixels of their faces and marks.
#include "widgets/ybutton.h"

#include <cstring>
#include <memory>

#include "base/ystrops.h"
#include "gdi/yrichtext.h"
#include "widgets/ywidget_testing.h"
#include "win/ypopuphelp.h"

namespace {

// Drives buttons with simulated mouse and key input and checks two things: the ordered list of
// command reports that reach the owner, and pixels drawn into an off-screen canvas. Commands()
// keeps growing until ClearCommands(), so a test that checks a second action clears the list
// first.
class YButtonTest : public YWidgetTest {
protected:
    // A button of 80 x 24 at (10, 10) in a rectangle.
    template <class B>
    void Make(B& b, uint32_t id, const char* caption = "OK", int32_t y = 10)
    {
        b.SetCaption(caption);
        // Rectangle edges are inclusive: 10 to 89 is 80 columns and y to y + 23 is 24 rows. Tests
        // that draw the button use a canvas of that same size.
        ASSERT_TRUE(b.CreateInRect(&owner, id, YRect(10, y, 89, y + 23)));
        Pump();
    }
    // Whether the face looks pressed: its outer ring is the dark bevel line.
    static bool LooksPressed(YButton& b)
    {
        // Draws afresh on each call, so the answer follows the button's present state and not what
        // is on the screen. Pixel (0, 12) is the left edge at the middle row, clear of the
        // caption.
        YTestDraw d(80, 24);
        b.Draw(d.Dc(), d.Rect(), nullptr);
        return d.Pixel(0, 12) == YwGetSchemeColor(54);
    }
};

// The press sends 11 at once and the release over the button sends 1, in that order. By then the
// capture is given back and the face is up again.
TEST_F(YButtonTest, ClickReportsPressThenClick)
{
    YButton b;
    Make(b, 7);
    Click(b, 20, 10);
    EXPECT_SEQUENCE(Commands(), {Cmd(7, 11), Cmd(7, 1)});
    EXPECT_FALSE(b.IsCapturing());
    EXPECT_FALSE(LooksPressed(b));
    // A plain button keeps its checked bit to itself: the face never shows it.
    EXPECT_TRUE(b.Text().IsChecked());
    // An exact comparison: a pressed bit left in the field after the release would fail here.
    EXPECT_EQ(YWidgetText::kFieldChecked, b.Text().GetField());
    EXPECT_EQ(b.GetHandle(), GetFocus());
}

// While the mouse is held, the face follows the pointer: it rises outside the button and sinks
// again inside. Only the place of the release decides whether a click is sent.
TEST_F(YButtonTest, ReleaseOutsideCancelsAndSpaceStillClicks)
{
    YButton b;
    Make(b, 7);
    Press(b, 20, 10);
    EXPECT_TRUE(LooksPressed(b));
    // The button is 80 wide and 24 high, so x 200 here and y 40 below both lie outside it.
    Move(b, 200, 10);
    EXPECT_FALSE(LooksPressed(b));
    Move(b, 21, 11);
    EXPECT_TRUE(LooksPressed(b));
    Move(b, 21, 40);
    Release(b, 21, 40);
    // The press had already reported 11, and cancelling does not take that back; only the 1 is
    // withheld.
    EXPECT_SEQUENCE(Commands(), {Cmd(7, 11)});
    EXPECT_FALSE(LooksPressed(b));
    EXPECT_FALSE(b.IsCapturing());

    ClearCommands();
    // The keyboard path differs from the mouse path: Space going down changes the face but sends
    // no 11, and the click goes out when the key comes up.
    KeyDown(b, VK_SPACE);
    EXPECT_TRUE(LooksPressed(b));
    KeyUp(b, VK_SPACE);
    EXPECT_SEQUENCE(Commands(), {Cmd(7, 1)});
}

// Escape drops a held Space, so the key-up that follows has nothing to complete. The held bit must
// be cleared too, or that key-up would still count as a click.
TEST_F(YButtonTest, SpaceThenEscapeSendsNothing)
{
    YButton b;
    Make(b, 7);
    KeyDown(b, VK_SPACE);
    KeyDown(b, VK_SPACE);  // a repeat while held presses nothing more
    KeyDown(b, VK_ESCAPE);
    KeyUp(b, VK_SPACE);
    EXPECT_SEQUENCE(Commands(), {});
    EXPECT_FALSE(LooksPressed(b));
    EXPECT_EQ(0, b.GetButtonStyle() & YButton::kSpaceHeld);
}

// Every click toggles the box and sends 1, and 111 follows only when the new state is checked.
// Unchecking is therefore seen by the owner as a 1 without a 111.
TEST_F(YButtonTest, CheckBoxReports111OnlyWhenItBecomesChecked)
{
    YCheckBox c;
    Make(c, 8, "Mesh");
    Click(c, 5, 5);
    EXPECT_SEQUENCE(Commands(), {Cmd(8, 11), Cmd(8, 1), Cmd(8, 111)});
    EXPECT_TRUE(c.Text().IsChecked());
    ClearCommands();
    Click(c, 5, 5);
    EXPECT_SEQUENCE(Commands(), {Cmd(8, 11), Cmd(8, 1)});
    EXPECT_FALSE(c.Text().IsChecked());
    ClearCommands();
    KeyDown(c, VK_SPACE);
    KeyUp(c, VK_SPACE);
    EXPECT_SEQUENCE(Commands(), {Cmd(8, 1), Cmd(8, 111)});
}

// The mark that shows is the checked state, also when a Space click came between a mouse
// press and its release.
TEST_F(YButtonTest, OverlappedReleaseShowsTheCheckedState)
{
    YCheckBox c;
    // The caption is empty so that black pixels can come only from the check mark.
    Make(c, 8, "");
    // Starts checked without a report: the sequence expected below holds no 111.
    c.SetCheck(true, false);
    Press(c, 5, 5);
    KeyDown(c, VK_SPACE);
    KeyUp(c, VK_SPACE);
    EXPECT_FALSE(c.Text().IsChecked());
    // The Space click has already toggled the box and sent the only 1. The mouse release must
    // neither toggle it back nor send a second click.
    Release(c, 5, 5);
    EXPECT_SEQUENCE(Commands(), {Cmd(8, 11), Cmd(8, 1)});
    EXPECT_EQ(YWidgetText::kFieldNormal, c.Text().GetField());
    YTestDraw d(80, 24);
    c.Draw(d.Dc(), d.Rect(), nullptr);
    EXPECT_EQ(0, d.canvas.Count(RGB(0, 0, 0))) << "no check mark on an unchecked box";
}

// Adds two radio buttons joined in a group that reports to the same owner under id 90. The group
// holds pointers to the buttons and is declared after them, so it is destroyed first, while they
// still exist.
class YRadioTest : public YButtonTest {
protected:
    void SetUp() override
    {
        YButtonTest::SetUp();
        Make(r[0], 21, "One", 10);
        Make(r[1], 22, "Two", 40);
        group.AddButton(&r[0]);
        group.AddButton(&r[1]);
        group.SetOwner(&owner, 90);
    }
    YRadioButton r[2];
    YGroup group;
};

// Choosing another radio sends the group's report (90, 2) between the button's 1 and its 111. The
// radio that loses its mark is unchecked silently: no report with id 21 appears.
TEST_F(YRadioTest, ClickingAnotherRadioMovesTheGroup)
{
    Click(r[0], 5, 5);  // nothing was current: no group report
    EXPECT_SEQUENCE(Commands(), {Cmd(21, 11), Cmd(21, 1), Cmd(21, 111)});
    ClearCommands();
    Click(r[1], 5, 5);
    EXPECT_SEQUENCE(Commands(), {Cmd(22, 11), Cmd(22, 1), Cmd(90, 2), Cmd(22, 111)});
    EXPECT_FALSE(r[0].Text().IsChecked());
    EXPECT_TRUE(r[1].Text().IsChecked());
    EXPECT_EQ(22u, group.GetSelectedId());
}

// A radio that is already checked still reports the mouse press, but takes no capture and sends no
// click, so it can't be unchecked by the user. Space on it sends nothing at all.
TEST_F(YRadioTest, CheckedRadioIgnoresPressAndSpace)
{
    Click(r[0], 5, 5);
    ClearCommands();
    Click(r[0], 5, 5);
    KeyDown(r[0], VK_SPACE);
    KeyUp(r[0], VK_SPACE);
    EXPECT_SEQUENCE(Commands(), {Cmd(21, 11)});
    EXPECT_TRUE(r[0].Text().IsChecked());
    EXPECT_FALSE(r[0].IsCapturing());
}

// A right press on a static reports 51 and a left double click reports 52.
TEST_F(YButtonTest, StaticReportsButtonsAndPassesChildReportsOn)
{
    YStatic s;
    Make(s, 30, "Colours: 12");
    EXPECT_FALSE(s.GetFlags3() & YWin0::kTakesFocus);
    Send(s, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
    Send(s, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
    YButton child;
    child.SetCaption("in");
    // The child's owner is the static, so its reports can reach the test's owner only if the
    // static passes them on, with the child's id 31 unchanged.
    ASSERT_TRUE(child.CreateInRect(&s, 31, YRect(1, 1, 20, 20)));
    Click(child, 2, 2);
    EXPECT_SEQUENCE(Commands(), {Cmd(30, 51), Cmd(30, 52), Cmd(31, 11), Cmd(31, 1)});
}

TEST_F(YButtonTest, HoverAsksForTheHelpTextUnlessTurnedOff)
{
    ASSERT_TRUE(YwEnsurePopupHelp());
    YPopupHelp* popup = YwGetPopupHelp();
    ASSERT_NE(nullptr, popup);
    YButton b;
    Make(b, 7);
    b.SetHelpText("Opens a chart");
    // A move with a mouse button held must not bring up help.
    Send(b, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(nullptr, popup->GetHelpOwner());
    b.Text().SetHelpPopup(false);
    Move(b, 6, 5, false);
    EXPECT_EQ(nullptr, popup->GetHelpOwner());
    b.Text().SetHelpPopup(true);
    Move(b, 5, 5, false);  // the popup arms on the first rest and takes the help on the next
    Move(b, 5, 5, false);
    EXPECT_EQ(&b, popup->GetHelpOwner());
    EXPECT_TRUE(YwStrEqualsCStr(popup->GetText(), "Opens a chart"));
    // The popup still has b as its help owner, so it is destroyed before b goes out of scope.
    YwDestroyPopupHelp();
}

TEST(YButtonLabel, AmpersandUnderlinesTheNextCharacterOnly)
{
    auto codes = [](const char* c) {
        // Wraps a code such as u+ in a style span, the form in which BuildLabel is expected to
        // store underline on and off.
        YStr s;
        YTextSpan span;
        span.Set(kYwTagStyle, kYwTagStyle, c, YwStrLen(c), 0);
        s.AppendSpan(span);
        return s;
    };
    // Builds the expected label from pieces: one that starts with \x01 becomes a style code made
    // from the rest of it, any other is plain text. The letters stand in separate pieces because a
    // hex escape would swallow a following hex digit.
    auto join = [&](std::initializer_list<const char*> parts) {
        YStr s;
        for (const char* p : parts)
            s.PutStr(p[0] == '\x01' ? codes(p + 1) : YStr(p), true);
        return s;
    };
    // A doubled ampersand is no escape: in "&&x" the first marks the second, which is shown
    // underlined. An ampersand with nothing after it is dropped, with no codes left behind.
    const struct {
        const char* caption;
        YStr label;
    } cases[] = {
        {"&Open", join({"", "\x01u+", "O", "\x01u-", "pen"})},
        {"&&x", join({"", "\x01u+", "&", "\x01u-", "x"})},
        {"Save &as", join({"Save ", "\x01u+", "a", "\x01u-", "s"})},
        {"end&", YStr("end")},
        {"plain", YStr("plain")},
    };
    for (const auto& c : cases) {
        YStr out;
        YButton::BuildLabel(YStr(c.caption), out);
        EXPECT_EQ(c.label.Length(), out.Length()) << c.caption;
        // Compares raw bytes, so the style codes have to match as well as the visible characters.
        EXPECT_EQ(0, std::memcmp(c.label.Buffer(), out.Buffer(), static_cast<size_t>(out.Length()))) << c.caption;
    }
}

// ---- Pixels ----

TEST_F(YButtonTest, DisabledButtonShowsItsThirdTextInGrey)
{
    YButton b;
    Make(b, 7, "W");
    // One W against six makes the two texts easy to tell apart by width alone.
    b.Text().SetText(YWidgetText::kThirdText, "WWWWWW");
    YTestDraw on(80, 24);
    b.Draw(on.Dc(), on.Rect(), nullptr);
    const YRect enabledText = on.canvas.Bounds(RGB(0, 0, 0));
    // Bounds() of a colour that was not drawn has left beyond right, so this proves that text was
    // found before its width is used.
    ASSERT_LE(enabledText.left, enabledText.right);
    EXPECT_EQ(0, on.canvas.Count(0x808080));

    EnableWindow(b.GetHandle(), FALSE);
    YTestDraw off(80, 24);
    b.Draw(off.Dc(), off.Rect(), nullptr);
    const YRect grey = off.canvas.Bounds(0x808080);
    EXPECT_EQ(0, off.canvas.Count(RGB(0, 0, 0)));
    ASSERT_LE(grey.left, grey.right);
    // Grey alone would not show which text was drawn; more than three times the caption's width
    // can only be the longer one.
    EXPECT_GT(grey.GetWidth(), 3 * enabledText.GetWidth());
    EXPECT_EQ(YwGetSchemeColor(21), off.Pixel(5, 12));
}

TEST_F(YButtonTest, CaptionStandsOnTheAnchorOrTwoAboveTheBoxMiddle)
{
    YButton atPoint;
    ASSERT_TRUE(atPoint.CreateAt(&owner, 1, YPoint(10, 30), 80, "Hy", YWidgetText::kAlignCentre));
    // The box is 26 rows high, from 16 above the anchor to 9 below it: 30 - 16 = 14 and 30 + 9 =
    // 39. The baseline thus falls on row 16 of the button's own canvas.
    EXPECT_EQ(YRect(10, 14, 89, 39), atPoint.GetRectInParent());
    YTestDraw a(80, 26);
    atPoint.Draw(a.Dc(), a.Rect(), nullptr);
    const YRect ta = a.canvas.Bounds(RGB(0, 0, 0));
    ASSERT_LE(ta.top, ta.bottom);
    // On the anchor line: the baseline is row 16, the descender below it.
    EXPECT_LT(ta.top, 16);
    EXPECT_GT(ta.bottom, 16);

    YButton inRect;
    Make(inRect, 2, "Hy");
    YTestDraw r(80, 24);
    inRect.Draw(r.Dc(), r.Rect(), nullptr);
    // The same text centred in the same box by the text writer alone.
    YTestDraw plain(80, 24);
    YTextStyle style(plain.Dc());
    YTextBox box;
    // Three columns are left free on both sides, which keeps the middle where it is in the full 80
    // columns.
    box.rect = YRect(3, 0, 76, 23);
    const YStr caption("Hy");
    box.text = YStrRange(caption);
    box.style = &style;
    YwDrawRichTextInBox(plain.dc, box);
    const YRect tr = r.canvas.Bounds(RGB(0, 0, 0));
    const YRect tp = plain.canvas.Bounds(RGB(0, 0, 0));
    ASSERT_LE(tp.top, tp.bottom);
    // Only the height differs: the button draws its caption two rows above the true middle, in the
    // same columns.
    EXPECT_EQ(tp.top - 2, tr.top);
    EXPECT_EQ(tp.left, tr.left);

    YButton right;
    ASSERT_TRUE(right.CreateAt(&owner, 3, YPoint(200, 30), 50, "R", YWidgetText::kAlignRight));
    // With right alignment the box ends just before the anchor: 200 - 50 = 150 to 199.
    EXPECT_EQ(YRect(150, 14, 199, 39), right.GetRectInParent());
}

TEST_F(YButtonTest, DefaultFrameAndFocusRectangleNeedTheFocus)
{
    YButton b;
    Make(b, 7, "Print");
    auto draw = [&]() {
        auto d = std::make_unique<YTestDraw>(80, 24);
        b.Draw(d->Dc(), d->Rect(), nullptr);
        return d;
    };
    // The button has no focus yet, so this frame style must leave the face as it is.
    b.SetButtonStyle(b.GetButtonStyle() | YButton::kDefaultFrameFocused);
    const auto plain = draw();
    EXPECT_EQ(YwGetSchemeColor(51), plain->Pixel(0, 12));

    b.SetFocus();
    Pump();
    ASSERT_TRUE(b.HasFocus());
    const auto framed = draw();
    // The frame takes columns 0 and 1 and a white line column 2, so the line that stood at column
    // 0 without focus moves in to column 3.
    EXPECT_EQ(COLORREF(0x404040), framed->Pixel(0, 12));
    EXPECT_EQ(COLORREF(0x404040), framed->Pixel(1, 12));
    EXPECT_EQ(RGB(255, 255, 255), framed->Pixel(2, 12));
    EXPECT_EQ(YwGetSchemeColor(51), framed->Pixel(3, 12));

    // The focus rectangle: pixels around the text that the face without focus does not have.
    b.SetButtonStyle(YButton::kDrawCaption);
    const auto focused = draw();
    const YRect text = plain->canvas.Bounds(RGB(0, 0, 0));
    int32_t changed = 0;
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 80; ++x)
            if (focused->Pixel(x, y) != plain->Pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(x >= text.left - 5 && x <= text.right + 5) << x << "," << y;
            }
    EXPECT_GT(changed, 0);

    // This frame style has to show even after the focus has gone back to the owner's window.
    b.SetButtonStyle(YButton::kDrawCaption | YButton::kDefaultFrameAlways);
    SetFocus(owner.GetHandle());
    Pump();
    EXPECT_EQ(COLORREF(0x404040), draw()->Pixel(0, 12));
}

TEST_F(YButtonTest, CheckBoxAndRadioMarks)
{
    YCheckBox c;
    Make(c, 8, "");
    YRadioButton r;
    Make(r, 9, "", 40);
    const COLORREF frame = YwGetSchemeColor(33);
    const COLORREF white = RGB(255, 255, 255);
    // Box at x 3, centred: top (23 - 12) / 2 = 5.
    const struct {
        uint16_t field;
        bool checked;
        COLORREF inside;
        bool mark;
    } cases[] = {
        {0, false, white, false},
        {1, false, 0xC0C0C0, false},
        {2, true, white, true},
        {3, true, 0xC0C0C0, true},
    };
    for (const auto& k : cases) {
        c.Text().SetChecked(k.checked);
        // The field is set last, so the drawing sees exactly the value in the table.
        c.Text().SetField(k.field);
        YTestDraw d(80, 24);
        c.Draw(d.Dc(), d.Rect(), nullptr);
        EXPECT_EQ(frame, d.Pixel(3, 10)) << k.field;
        // The box is 13 pixels wide, columns 3 to 15; column 16 is already background.
        EXPECT_EQ(frame, d.Pixel(15, 10)) << k.field;
        EXPECT_EQ(COLORREF(0xC0C0C0), d.Pixel(16, 10)) << k.field;
        EXPECT_EQ(k.inside, d.Pixel(6, 7)) << k.field;
        const YRect mark = d.canvas.Bounds(RGB(0, 0, 0));
        EXPECT_EQ(k.mark, mark.left <= mark.right) << k.field;
        if (k.mark) {
            EXPECT_GE(mark.left, 5);
            EXPECT_LE(mark.right, 14);
            // The mark may rise one row above the box, whose top is row 5, but stays left of the
            // frame at column 15.
            EXPECT_GE(mark.top, 4);
        }

        r.Text().SetChecked(k.checked);
        r.Text().SetField(k.field);
        YTestDraw e(80, 24);
        r.Draw(e.Dc(), e.Rect(), nullptr);
        EXPECT_EQ(frame, e.Pixel(3, 11)) << k.field;  // the ring's left edge at the middle row
        EXPECT_EQ(k.field & 1 ? YwGetSchemeColor(30) : white, e.Pixel(5, 11)) << k.field;
        const YRect dot = e.canvas.Bounds(RGB(0, 0, 0));
        EXPECT_EQ(k.mark, dot.left <= dot.right) << k.field;
        if (k.mark) {
            // The dot is 5 by 5 around (9, 11), the middle of a 13-pixel square that starts at (3,
            // 5).
            EXPECT_EQ(YRect(7, 9, 11, 13), dot) << k.field;
        }
    }
    EnableWindow(c.GetHandle(), FALSE);
    // The field says checked, yet a disabled box shows neither mark nor frame: the pixel where the
    // frame stood is plain background.
    c.Text().SetField(2);
    YTestDraw d(80, 24);
    c.Draw(d.Dc(), d.Rect(), nullptr);
    EXPECT_EQ(COLORREF(0xC0C0C0), d.Pixel(3, 10));
    EXPECT_EQ(0, d.canvas.Count(frame));
    EXPECT_EQ(0, d.canvas.Count(RGB(0, 0, 0)));
}

TEST_F(YButtonTest, SymbolButtonGlyphs)
{
    YDButton b;
    Make(b, 12, "");
    // The 9-pixel square in the middle of 80 x 24: columns 35-43, rows 7-15.
    const int32_t l = 35, t = 7, r = 43, bo = 15;
    auto draw = [&](uint16_t code) {
        b.SetSymbol(code, 0);
        auto d = std::make_unique<YTestDraw>(80, 24);
        b.Draw(d->Dc(), d->Rect(), nullptr);
        return d;
    };
    {
        auto d = draw(10);
        // Code 10 is a bar two rows high along the bottom of the square.
        EXPECT_EQ(YRect(l, bo - 1, r, bo), d->canvas.Bounds(RGB(0, 0, 0)));
        EXPECT_EQ(2 * 9, d->canvas.Count(RGB(0, 0, 0)));
    }
    {
        auto d = draw(11);
        EXPECT_EQ(YRect(l, t, r, bo), d->canvas.Bounds(RGB(0, 0, 0)));
        // Code 11 is a box with a top edge two rows thick; the third row is already open.
        EXPECT_EQ(RGB(0, 0, 0), d->Pixel(l + 4, t + 1));
        EXPECT_NE(RGB(0, 0, 0), d->Pixel(l + 4, t + 2));
    }
    {
        auto d = draw(12);
        EXPECT_EQ(YRect(l, t, r, bo), d->canvas.Bounds(RGB(0, 0, 0)));
        // Code 12 is a cross. Both diagonals are checked pixel by pixel, then a neighbour on the
        // top row shows that the strokes are wider than one pixel.
        for (int32_t i = 0; i < 9; ++i) {
            EXPECT_EQ(RGB(0, 0, 0), d->Pixel(l + i, t + i)) << i;
            EXPECT_EQ(RGB(0, 0, 0), d->Pixel(r - i, t + i)) << i;
        }
        EXPECT_EQ(RGB(0, 0, 0), d->Pixel(l + 1, t));
        EXPECT_NE(RGB(0, 0, 0), d->Pixel(l + 4, t));
    }
    {
        auto d = draw(13);
        EXPECT_EQ(YRect(l, t, r, bo), d->canvas.Bounds(RGB(0, 0, 0)));
        EXPECT_EQ(RGB(255, 255, 255), d->Pixel(l + 3, t + 4));  // the front box hides the back one
        EXPECT_EQ(RGB(0, 0, 0), d->Pixel(r, t + 1));
    }
    {
        auto d = draw(14);
        // Code 14 is a solid square one pixel smaller on each side, 7 by 7.
        EXPECT_EQ(YRect(l + 1, t + 1, r - 1, bo - 1), d->canvas.Bounds(RGB(0, 0, 0)));
        EXPECT_EQ(7 * 7, d->canvas.Count(RGB(0, 0, 0)));
    }
    {
        auto d = draw(99);  // undefined: the face only
        EXPECT_EQ(0, d->canvas.Count(RGB(0, 0, 0)));
    }
    {
        auto d = draw(0x1004);  // undefined two-headed code
        EXPECT_EQ(0, d->canvas.Count(RGB(0, 0, 0)));
    }
    // Pressed: one pixel right and down.
    b.Text().SetPressed(true);
    {
        auto d = draw(14);
        // The unpressed square covers l + 1 to r - 1, so shifted by one it ends exactly on r and
        // bo.
        EXPECT_EQ(YRect(l + 2, t + 2, r, bo), d->canvas.Bounds(RGB(0, 0, 0)));
    }
    b.Text().SetPressed(false);
    EnableWindow(b.GetHandle(), FALSE);
    {
        auto d = draw(14);
        EXPECT_EQ(0, d->canvas.Count(RGB(0, 0, 0)));
        EXPECT_EQ(49, d->canvas.Count(0x808080));
    }
}

// The fold button's two-headed arrows point as the plain arrows do, and the option swaps
// the direction while checked.
TEST_F(YButtonTest, SymbolButtonArrowsPointByTheirCode)
{
    YDButton b;
    Make(b, 12, "");
    // Which half of the 7-pixel square holds more of the arrow: its base side.
    auto heavierLeft = [&](uint16_t code, uint32_t option) {
        b.SetSymbol(code, option);
        YTestDraw d(80, 24);
        b.Draw(d.Dc(), d.Rect(), nullptr);
        const YRect box = d.canvas.Bounds(RGB(0, 0, 0));
        // A second head starts one line behind the square.
        EXPECT_LE(box.GetWidth(), (code & 0x1000) ? 8 : 7) << code;
        EXPECT_LE(box.GetHeight(), 7) << code;
        int32_t left = 0, right = 0;
        for (int32_t y = box.top; y <= box.bottom; ++y) {
            left += d.Pixel(box.left, y) == RGB(0, 0, 0);
            right += d.Pixel(box.right, y) == RGB(0, 0, 0);
        }
        // Equal counts would mean a shape without direction, and a blank face, with 0 on both
        // sides, fails here too.
        EXPECT_NE(left, right) << code;
        return left > right;
    };
    EXPECT_FALSE(heavierLeft(0, 0));  // tip left: the base is on the right
    EXPECT_TRUE(heavierLeft(1, 0));
    EXPECT_FALSE(heavierLeft(0x1000, 0));
    EXPECT_TRUE(heavierLeft(0x1001, 0));
    // The swap needs both the checked state and the option: code 0 then points as code 1 does,
    // while checked without the option changes nothing.
    b.Text().SetChecked(true);
    EXPECT_TRUE(heavierLeft(0, YDButton::kOptionSwapWhenChecked));
    EXPECT_FALSE(heavierLeft(0, 0));
}

}  // namespace
