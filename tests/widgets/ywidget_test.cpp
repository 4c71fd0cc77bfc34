// The widget base: the colour scheme columns, captions and mnemonics, button groups (and
// who may outlive whom), tab stops, and the pixels of the two painters and the face.
#include "widgets/ywidget_testing.h"

namespace {

using YWidgetBase = YWidgetTest;

// One scheme entry with the value expected from either column; CLR_INVALID in dark means, as in
// light, that the column has no value for it. A COLORREF holds blue in its high byte and red in
// its low one, so 0xDC3232 is a blue.
struct SchemeRow {
    int32_t index;
    COLORREF light;  // CLR_INVALID: the column leaves it alone
    COLORREF dark;
};

// Every index either column names.
const SchemeRow kSchemeRows[] = {
    {0, CLR_INVALID, 0x828282}, {1, CLR_INVALID, 0x000000}, {2, CLR_INVALID, 0x646464},
    {3, CLR_INVALID, 0x0A0A0A}, {10, 0xB4B4FF, CLR_INVALID}, {11, 0x000000, CLR_INVALID},
    {21, 0xF0F0F0, 0x282828},   {22, 0xFAFAFA, 0x323232},    {23, 0xF0F0F0, 0x5A5A5A},
    {24, 0xFAFAFA, 0x646464},   {30, 0xF5DCDC, 0x8C6464},    {31, 0xDCDCDC, 0x787878},
    {32, 0xE1E1F5, 0x6E6482},   {33, 0xDC3232, 0xFA9696},    {34, 0xDCC8DC, 0x786478},
    {40, 0xFFFFFF, 0x404040},   {41, 0xFFFFFF, 0x646464},    {42, 0x000000, 0xE6E6E6},
    {43, 0xDCDCC8, 0x787864},   {44, 0xF0F0DC, 0x8C8C78},    {50, 0x000000, 0xF0F0F0},
    {51, 0xC8C8C8, 0x787878},   {52, 0xAAAAAA, 0x5A5A5A},    {53, 0x828282, 0x464646},
    {54, 0x464646, 0x282828},   {55, 0xFAFAFA, 0xA0A0A0},    {60, 0x000000, 0xFFFFFF},
    {61, 0x404040, 0xC0C0C0},   {62, 0x808080, 0x808080},    {63, 0xC0C0C0, 0x404040},
    {64, 0xFFFFFF, 0x000000},   {70, 0x8C8C8C, 0x3C3C3C},    {81, 0xFFFFFF, 0xC0C0C0},
    {82, 0x404040, 0x404040},   {83, 0xFFFFFF, 0xC0C0C0},    {84, 0x000000, 0x000000},
    {85, 0xFF0000, 0xFF0000},   {86, 0x808000, 0x808000},    {87, 0xFFFFFF, 0xFFFFFF},
    {88, 0xFFFFFF, 0xFFFFFF},
};

TEST_F(YWidgetBase, SchemeColumnsStoreTheirIndicesAndLeaveTheRest)
{
    // Marks in every entry show which ones a column writes.
    for (int32_t i = 0; i < YColorScheme::kSize; ++i)
        YwSetSchemeColor(i, 0x123456);
    YwInitColorScheme(0);
    // Collects the indices the table names, so that the last loop can check that the other entries
    // still hold the mark.
    std::vector<bool> named(YColorScheme::kSize, false);
    for (const SchemeRow& r : kSchemeRows) {
        named[r.index] = true;
        EXPECT_EQ(r.light == CLR_INVALID ? 0x123456u : r.light, YwGetSchemeColor(r.index)) << r.index;
    }
    // Entry 10 has a light value only. Spoiling it before the switch shows that choosing the dark
    // scheme writes the light column too: the loop below expects 0xB4B4FF again, not 0x654321.
    YwSetSchemeColor(10, 0x654321);
    YwInitColorScheme(1);
    for (const SchemeRow& r : kSchemeRows) {
        // The dark value wins where both columns have one; otherwise the light value must be
        // there.
        const COLORREF expected = r.dark != CLR_INVALID ? r.dark : r.light;
        EXPECT_EQ(expected, YwGetSchemeColor(r.index)) << r.index;
    }
    for (int32_t i = 0; i < YColorScheme::kSize; ++i) {
        if (!named[i]) {
            EXPECT_EQ(0x123456u, YwGetSchemeColor(i)) << i;
        }
    }
    // Past the table: read as 0, never stored.
    YwSetSchemeColor(200, 0xABCDEF);
    EXPECT_EQ(0u, YwGetSchemeColor(200));
    EXPECT_EQ(0u, YwGetSchemeColor(-1));
}

// The mnemonic is stored in upper case, and "&&" is no escape here: its second ampersand becomes
// the mnemonic. An ampersand at the very end has no character after it and changes nothing.
TEST_F(YWidgetBase, CaptionMnemonicIsTheCharacterAfterTheFirstAmpersand)
{
    const struct {
        const char* caption;
        uint8_t mnemonic;  // 0: the one before stays
    } cases[] = {
        {"&file", 'F'}, {"Sa&ve as", 'V'}, {"&&x", '&'}, {"a&b&c", 'B'}, {"plain", 0}, {"end&", 0}, {"&", 0},
    };
    for (const auto& c : cases) {
        YWidget w;
        // A known mnemonic set beforehand makes "unchanged" visible: captions without a usable
        // ampersand must leave the Q.
        w.SetMnemonic('Q');
        w.SetCaption(c.caption);
        EXPECT_EQ(c.mnemonic ? c.mnemonic : 'Q', w.GetMnemonic()) << c.caption;
        // The caption keeps its ampersands; setting the mnemonic does not strip them.
        EXPECT_TRUE(YwStrEqualsCStr(w.GetCaption(), c.caption)) << c.caption;
    }
    YWidget w;
    w.SetHelpText("help");
    w.Text().SetText(YWidgetText::kThirdText, "grey");
    // Index 3 selects none of the three texts, so the checks below must find them untouched.
    w.Text().SetText(3, "none");
    EXPECT_TRUE(YwStrEqualsCStr(w.GetHelpText(), "help"));
    EXPECT_TRUE(YwStrEqualsCStr(w.Text().thirdText, "grey"));
    EXPECT_TRUE(YwStrEqualsCStr(w.GetCaption(), ""));
    // A record without an owner keeps its text and touches no window.
    YWidgetText loose;
    loose.SetText(YWidgetText::kCaption, "&x");
    EXPECT_TRUE(YwStrEqualsCStr(loose.caption, "&x"));
}

TEST_F(YWidgetBase, NewWidgetAndCheckState)
{
    YWidget w;
    EXPECT_EQ(YWidgetText::kHelpOnHover, w.Text().state);
    EXPECT_EQ(YWidgetText::kAlignLeft, w.Text().alignment);
    EXPECT_EQ(16, w.GetExtentAbove());
    EXPECT_EQ(9, w.GetExtentBelow());
    EXPECT_EQ(kYwKindChild, w.GetKind());
    EXPECT_EQ(0, w.GetFlags2() & YWin0::kEraseBackground);
    EXPECT_EQ(0, w.GetKeyFlags() & YWin3::kKeyFocusTabStop);
    // The text record points back at its widget, which is how a caption set through the record can
    // reach the window.
    EXPECT_EQ(&w, w.Text().owner);

    // The pressed look is set first to show that checking and unchecking leave it alone: the two
    // marks are independent.
    w.Text().SetPressed(true);
    w.SetCheck(true, false);
    EXPECT_EQ(YWidgetText::kFieldChecked, w.Text().GetField());
    EXPECT_TRUE(w.Text().IsChecked());
    EXPECT_TRUE(w.Text().IsPressed());
    w.ClearCheck(false);
    EXPECT_EQ(YWidgetText::kFieldNormal, w.Text().GetField());
    EXPECT_FALSE(w.Text().IsChecked());
    EXPECT_TRUE(w.Text().IsPressed());

    // Being a toggle also turns on the checked notification, and turning the toggle off removes it
    // again.
    w.SetToggle(true);
    EXPECT_TRUE(w.HasToggleLook());
    EXPECT_NE(0, w.Text().state & YWidgetText::kNotifyChecked);
    w.SetToggle(false);
    EXPECT_EQ(0, w.Text().state & YWidgetText::kNotifyChecked);

    ASSERT_TRUE(w.Create(&owner, 5, YRect(10, 10, 40, 30)));
    EXPECT_TRUE(w.UsesPalette());
}

// Three grouped widgets under the owner; the group reports with id 90.
class YGroupTest : public YWidgetTest {
protected:
    // The base fixture comes first because it creates the owner window that the three widgets need
    // as their parent.
    void SetUp() override
    {
        YWidgetTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            // The widgets get ids 10, 11 and 12 and sit 30 pixels apart. Group positions count
            // from 1, so member n has id 9 + n.
            ASSERT_TRUE(w[i].Create(&owner, 10 + i, YRect(10, 10 + 30 * i, 60, 30 + 30 * i)));
            group.AddButton(&w[i]);
        }
        // The owner is the window that gets the group's reports, and 90 is the id they carry, not
        // the id of a member.
        group.SetOwner(&owner, 90);
    }
    YWidget w[3];
    YGroup group;
};

// A report goes out when a current member is replaced or dropped, not when the first one is chosen
// or the same one is chosen again. The recorded commands add up through the test until they are
// cleared, so an unchanged sequence means that nothing new was sent.
TEST_F(YGroupTest, SelectionChangeUnchecksThePreviousAndReportsOnce)
{
    group.SelectIndex(1);  // nothing was current: no report
    EXPECT_SEQUENCE(Commands(), {});
    w[0].SetCheck(true, false);
    group.SelectIndex(1);  // the same member: no report
    EXPECT_SEQUENCE(Commands(), {});
    // Id 12 belongs to w[2]. Moving there from w[0] is the first real change, hence one report
    // with code 2.
    group.SelectById(12);
    EXPECT_SEQUENCE(Commands(), {Cmd(90, 2)});
    EXPECT_FALSE(w[0].Text().IsChecked());
    EXPECT_TRUE(w[2].Text().IsChecked());
    EXPECT_EQ(12u, group.GetSelectedId());
    group.SelectButton(&w[1]);
    EXPECT_EQ(11u, group.GetSelectedId());
    EXPECT_FALSE(w[2].Text().IsChecked());

    // Past the members: none is current any more.
    ClearCommands();
    // Losing the current member counts as a change too, so this sends one report although nothing
    // is chosen afterwards.
    group.SelectIndex(7);
    EXPECT_EQ(0, group.GetSelection());
    EXPECT_EQ(0u, group.GetSelectedId());
    EXPECT_SEQUENCE(Commands(), {Cmd(90, 2)});
    // Nothing was current before this call, so the sequence still holds just the one report from
    // the call above.
    group.SelectIndex(2);
    EXPECT_SEQUENCE(Commands(), {Cmd(90, 2)});

    // Without a notify id the group stays silent.
    group.SetOwner(&owner, 0);
    // This replaces a current member and would be reported if the group had an id.
    group.SelectIndex(3);
    EXPECT_SEQUENCE(Commands(), {Cmd(90, 2)});
}

// Choosing a member by index shows it chosen, as a click or an id does: a window that opens
// with its choice made must show that choice.
TEST_F(YGroupTest, TheChosenMemberShowsChecked)
{
    // The order 2, 1, 3 goes from no choice to a first one, then backwards and forwards, so that a
    // member left checked by an earlier step would show.
    for (int32_t n : {2, 1, 3}) {
        SCOPED_TRACE(n);
        group.SelectIndex(n);
        for (int32_t i = 1; i <= 3; ++i)
            EXPECT_EQ(w[i - 1].Text().IsChecked(), i == n);
        EXPECT_EQ(group.GetSelectedId(), static_cast<uint32_t>(9 + n));
    }
}

TEST_F(YWidgetTest, GroupAndMembersMayGoInEitherOrder)
{
    // Made on the heap so that the test decides when each widget goes, before or after the group.
    auto* a = new YWidget;
    auto* b = new YWidget;
    auto* c = new YWidget;
    {
        YGroup g;
        g.AddButton(a);
        g.AddButton(b);
        g.AddButton(c);
        // A second add of the same member is ignored; otherwise the count would be 4 and deleting
        // b could leave a stale entry.
        g.AddButton(b);  // once only
        EXPECT_EQ(3, g.GetCount());
        g.SelectIndex(3);
        // Removing a shifts c from position 3 to 2, so the selection has to move along to keep
        // naming the same widget.
        delete a;  // leaves the group; the current member keeps being c
        EXPECT_EQ(2, g.GetCount());
        EXPECT_EQ(c, g.GetMember(g.GetSelection()));
        delete c;  // the current member goes: none is current
        EXPECT_EQ(0, g.GetSelection());
        EXPECT_EQ(0u, g.GetSelectedId());
        // Still a member, b is the one widget left when the group ends at the closing brace.
        EXPECT_EQ(&g, b->GetGroup());
    }
    // The group went first: b no longer points at it and can go safely.
    EXPECT_EQ(nullptr, b->GetGroup());
    YGroup other;
    other.AddButton(b);
    EXPECT_EQ(&other, b->GetGroup());
    // A widget that goes first takes itself out of its group, so other must end up empty.
    delete b;
    EXPECT_EQ(0, other.GetCount());
}

TEST_F(YWidgetTest, TabStopHolderAddsToItsWindowOnly)
{
    YWidget control;
    YTabStopHolder empty;
    // A holder without a window is returned as usual, but the control is added nowhere.
    EXPECT_EQ(&empty, YwAddTabStop(&empty, &control));
    EXPECT_EQ(0, owner.GetChildData()->tabStops.GetCount());
    YTabStopHolder holder;
    EXPECT_TRUE(holder.SetWindowChecked(&owner));
    // With a window set, the control joins that window's tab stops and gets the window as its
    // owner.
    EXPECT_EQ(&holder, YwAddTabStop(&holder, &control));
    EXPECT_EQ(1, owner.GetChildData()->tabStops.GetCount());
    EXPECT_EQ(&owner, control.GetOwner());
    // A null holder is accepted and handed back as null.
    EXPECT_EQ(nullptr, YwAddTabStop(nullptr, &control));
    // The control is a local and goes before the fixture's owner does, so it is taken out of the
    // owner's list while both exist.
    owner.RemoveTabStop(&control);
}

TEST(YWidgetHelpers, PointsRectanglesAndUnitColours)
{
    const YRect r(10, 20, 30, 40);
    // The edges belong to the rectangle: both corner points are inside, and one pixel past the
    // right or top edge is outside.
    EXPECT_FALSE(YwPointOutsideRect(YPoint(10, 20), r));
    EXPECT_FALSE(YwPointOutsideRect(YPoint(30, 40), r));
    EXPECT_TRUE(YwPointOutsideRect(YPoint(31, 40), r));
    EXPECT_TRUE(YwPointOutsideRect(YPoint(10, 19), r));
    EXPECT_TRUE(YwRectIsZero(YRect()));
    EXPECT_FALSE(YwRectIsZero(YRect(0, 0, 0, 1)));
    YRect d(10, 21, -30, 40);
    // A divisor of 0 leaves the rectangle unchanged instead of dividing.
    YwRectDivide(d, 0);
    EXPECT_EQ(YRect(10, 21, -30, 40), d);
    // Integer division drops the remainder, so the 21 becomes 2.
    YwRectDivide(d, 10);
    EXPECT_EQ(YRect(1, 2, -3, 4), d);
    double rgb[3];
    // Each channel is divided by 255 and stored in the order red, green, blue: 51 / 255 = 0.2.
    YwColorToUnitRGB(RGB(255, 0, 51), rgb);
    EXPECT_DOUBLE_EQ(1.0, rgb[0]);
    EXPECT_DOUBLE_EQ(0.0, rgb[1]);
    EXPECT_DOUBLE_EQ(0.2, rgb[2]);
}

// ---- Pixels ----

TEST_F(YWidgetBase, HatchedPanelDrawsEveryThirdRowFromThePhase)
{
    // Style 0 draws with entries 21 for lines and 22 for the fill, style 1 with 23 and 24. Four
    // different colours show which pair was used.
    YwSetSchemeColor(21, RGB(1, 1, 1));
    YwSetSchemeColor(22, RGB(2, 2, 2));
    YwSetSchemeColor(23, RGB(3, 3, 3));
    YwSetSchemeColor(24, RGB(4, 4, 4));
    const struct {
        // Counting rows from 0 at the panel's top, a line falls where row + phase divides by 3:
        // phase 5 gives rows 1, 4 and 7. Modes 0 and 1 both draw lines; mode 2 leaves the plain
        // fill.
        int32_t style, phase, mode;
        COLORREF line, fill;
        const char* rows;  // rows 2..9 of the panel: 'L' line, 'f' fill
    } cases[] = {
        {0, 0, 0, RGB(1, 1, 1), RGB(2, 2, 2), "LffLffLf"},
        {0, 1, 1, RGB(1, 1, 1), RGB(2, 2, 2), "ffLffLff"},
        {0, 5, 0, RGB(1, 1, 1), RGB(2, 2, 2), "fLffLffL"},
        {1, 0, 0, RGB(3, 3, 3), RGB(4, 4, 4), "LffLffLf"},
        {0, 0, 2, RGB(1, 1, 1), RGB(2, 2, 2), "ffffffff"},
    };
    for (const auto& c : cases) {
        YTestDraw d(20, 14);
        // The panel covers x 3 to 12 and y 2 to 9, edges included. The loop below samples its
        // first and last column, so a line that stops short at either end is noticed.
        YwDrawHatchedPanel(d.Dc(), 3, 2, 12, 9, c.style, c.phase, c.mode);
        for (int32_t y = 2; y <= 9; ++y) {
            const COLORREF want = c.rows[y - 2] == 'L' ? c.line : c.fill;
            EXPECT_EQ(want, d.Pixel(3, y)) << c.style << "/" << c.phase << " row " << y;
            EXPECT_EQ(want, d.Pixel(12, y)) << c.style << "/" << c.phase << " row " << y;
        }
        // Nothing outside the rectangle.
        EXPECT_EQ(RGB(255, 255, 255), d.Pixel(2, 2));
        EXPECT_EQ(RGB(255, 255, 255), d.Pixel(13, 2));
        EXPECT_EQ(RGB(255, 255, 255), d.Pixel(3, 10));
        EXPECT_EQ(RGB(255, 255, 255), d.Pixel(3, 1));
    }
    YTestDraw xy(20, 14);
    YwDrawHatchedPanelXY(xy.Dc(), 0, 0, 19, 13, 1, 0);
    // Fill in row 0 and a line in row 2 is the pattern of phase 1 in style 0.
    EXPECT_EQ(RGB(2, 2, 2), xy.Pixel(5, 0));
    EXPECT_EQ(RGB(1, 1, 1), xy.Pixel(5, 2));
}

// Distinct colours for the frame painter's pens and the face.
void DistinctBevelColours()
{
    // The red value equals the scheme index, so a wrong pixel tells at once which entry painted
    // it.
    YwSetSchemeColor(51, RGB(51, 0, 0));
    YwSetSchemeColor(52, RGB(52, 0, 0));
    YwSetSchemeColor(53, RGB(53, 0, 0));
    YwSetSchemeColor(54, RGB(54, 0, 0));
    YwSetSchemeColor(55, RGB(55, 0, 0));
}

TEST_F(YWidgetBase, ButtonFrameRaisedAndPressed)
{
    DistinctBevelColours();
    const COLORREF c51 = RGB(51, 0, 0), c52 = RGB(52, 0, 0), c53 = RGB(53, 0, 0), c54 = RGB(54, 0, 0),
                   c55 = RGB(55, 0, 0), face = RGB(0, 0, 200), bg = RGB(255, 255, 255);
    {
        YTestDraw d(24, 20);
        YwDrawButtonFrame(d.Dc(), 2, 2, 21, 17, face, false, true);
        // Along row 10, from the left edge in; and down column 12 from the top.
        // The dark ring lies over the second one on the top and left.
        EXPECT_EQ(std::vector<COLORREF>({bg, c51, c54, face, c55, face}), d.Row(10, 1, 6));
        // From inside to outside the right edge shows 54, 52 and 51, one pixel each. On the left
        // the 52 ring is hidden, because both inner rings start at x = 3 there.
        EXPECT_EQ(std::vector<COLORREF>({face, face, c54, c52, c51, bg}), d.Row(10, 17, 22));
        EXPECT_EQ(std::vector<COLORREF>({bg, c51, c54, face, c55, face}), d.Column(12, 1, 6));
        EXPECT_EQ(std::vector<COLORREF>({face, face, c54, c52, c51, bg}), d.Column(12, 13, 18));
        // The highlight stops before its end points.
        EXPECT_EQ(c55, d.Pixel(16, 5));
        EXPECT_EQ(face, d.Pixel(17, 5));
        EXPECT_EQ(face, d.Pixel(5, 13));
    }
    {
        YTestDraw d(24, 20);
        // Pressed, the dark shades 54, 53 and 52 run inwards from the top and left, while the
        // right and bottom have 52 outermost and the light 55 two pixels further in.
        YwDrawButtonFrame(d.Dc(), 2, 2, 21, 17, face, true, true);
        EXPECT_EQ(std::vector<COLORREF>({bg, c54, c53, c52, face, face}), d.Row(10, 1, 6));
        EXPECT_EQ(std::vector<COLORREF>({face, c55, face, c52, bg}), d.Row(10, 18, 22));
        EXPECT_EQ(std::vector<COLORREF>({bg, c54, c53, c52, face}), d.Column(10, 1, 5));
        EXPECT_EQ(std::vector<COLORREF>({face, c55, face, c52, bg}), d.Column(10, 14, 18));
    }
    {
        // Without the fill the inside stays as it was.
        YTestDraw d(24, 20);
        // The last argument switches the fill; with false the white canvas must show through in
        // the middle.
        YwDrawButtonFrame(d.Dc(), 2, 2, 21, 17, face, false, false);
        EXPECT_EQ(bg, d.Pixel(10, 10));
    }
}

TEST_F(YWidgetBase, FacePressedByLookOrByCheckedToggleAndGreyWhenDisabled)
{
    DistinctBevelColours();
    YWidget w;
    // A real window is needed because the end of the test disables it to get the grey face.
    ASSERT_TRUE(w.Create(&owner, 3, YRect(0, 0, 30, 20)));
    // The pressed look alone is enough. A checked widget looks pressed only if it is also a
    // toggle, and field value 3 keeps even a checked toggle raised.
    const struct {
        bool toggle, pressedLook, checked;
        uint16_t field;
        bool pressed;
    } cases[] = {
        {false, false, false, 0, false}, {false, true, false, 1, true}, {false, false, true, 2, false},
        {true, false, true, 2, true},    {true, false, true, 0, true},  {true, false, true, 3, false},
        {true, false, false, 0, false},
    };
    for (const auto& c : cases) {
        w.SetToggle(c.toggle);
        w.Text().SetPressed(c.pressedLook);
        w.Text().SetChecked(c.checked);
        // Set after the pressed and checked marks, so that the field value of the case is in force
        // when the face is drawn.
        w.Text().SetField(c.field);
        YTestDraw d(24, 20);
        w.DrawFace(d.Dc(), d.Rect());
        // The pixel lies on the outermost left edge, where the frame has colour 54 when pressed
        // and 51 when raised.
        EXPECT_EQ(c.pressed ? RGB(54, 0, 0) : RGB(51, 0, 0), d.Pixel(0, 5))
            << c.toggle << c.pressedLook << c.checked << c.field;
        // The face colour is entry 30 in both looks; being pressed changes the frame, not the
        // fill.
        EXPECT_EQ(Scheme(30), d.Pixel(10, 10));
    }
    EnableWindow(w.GetHandle(), FALSE);
    YTestDraw d(24, 20);
    w.DrawFace(d.Dc(), d.Rect());
    // A disabled widget takes its face from entry 21 instead of 30.
    EXPECT_EQ(Scheme(21), d.Pixel(10, 10));
}

}  // namespace
