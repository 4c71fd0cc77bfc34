#include "widgets/ytoolbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "widgets/yicon_testing.h"
#include "widgets/yimagelist.h"
#include "widgets/ywidget_testing.h"
#include "win/ypopuphelp.h"

namespace {

constexpr uint16_t kBarId = 191;

class YToolBarTest : public YWidgetTest {
protected:
    void TearDown() override
    {
        if (bar)
            bar->DestroyHandle();
        bar.reset();
        YwDestroyPopupHelp();
        YWidgetTest::TearDown();
    }

    // A shown toolbar across the top of the owner, built from the specification.
    YToolBar& Make(const char* spec)
    {
        bar = std::make_unique<YToolBar>();
        bar->ParseSpec(spec);
        // The right edge follows the owner's: the layout keeps its distance from it, 0.
        EXPECT_TRUE(bar->Create(&owner, kBarId, YRect(0, 0, 0, 29)));
        owner.LayoutDockedChildren();
        EXPECT_EQ(bar->GetClientRect(), YRect(0, 0, owner.GetClientRect().right, 29));
        bar->Show(SW_SHOW);
        Pump();
        return *bar;
    }
    YPoint Centre(int32_t i) const
    {
        const YRect& r = bar->Buttons().GetAt(i)->rect;
        return YPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void ClickButton(int32_t i)
    {
        const YPoint p = Centre(i);
        Click(*bar, p.x, p.y);
    }
    uint16_t Check(int32_t i) const { return bar->Buttons().GetAt(i)->Check(); }

    std::unique_ptr<YToolBar> bar;
};

}  // namespace

TEST_F(YToolBarTest, PressingAGroupMemberTurnsItOnAndItsPartnerUp)
{
    Make("a`801````g!800;b`802````g800;c`901````g900!");
    ASSERT_EQ(Check(1), 1);
    ClickButton(2);
    EXPECT_EQ(Commands(), (std::vector<std::string>{Cmd(kBarId, 1)}));
    EXPECT_EQ(bar->GetLastCommand(), 802);
    EXPECT_EQ(Check(1), 0);
    EXPECT_EQ(Check(2), 1);
    EXPECT_EQ(Check(3), 0);  // another group

    // Pressing the member that is on keeps it on, and still reports.
    ClearCommands();
    ClickButton(2);
    EXPECT_EQ(Commands(), (std::vector<std::string>{Cmd(kBarId, 1)}));
    EXPECT_EQ(Check(2), 1);

    // Without group handling a click changes no state.
    bar->SetGroupHandling(false);
    ClickButton(1);
    EXPECT_EQ(Check(1), 0);
    EXPECT_EQ(bar->GetLastCommand(), 801);
}

TEST_F(YToolBarTest, AToggleFlipsOnEveryClickAlsoWhenReleasedOutside)
{
    Make("m`307````t;n`306");
    const YPoint p = Centre(1);
    ClickButton(1);
    EXPECT_EQ(Check(1), 1);
    ClickButton(1);
    EXPECT_EQ(Check(1), 0);

    ClearCommands();
    Press(*bar, p.x, p.y);
    EXPECT_EQ(bar->GetPressedIndex(), 1);
    EXPECT_TRUE(bar->HoldsCapture());
    Move(*bar, -20, 100);
    EXPECT_EQ(bar->GetToolBarFlags() & 3, YToolBar::kPointerOutside);
    Move(*bar, p.x, p.y);
    EXPECT_EQ(bar->GetToolBarFlags() & 3, YToolBar::kPointerInside);
    Move(*bar, -20, 100);
    Release(*bar, -20, 100);
    EXPECT_EQ(Check(1), 1);
    EXPECT_EQ(Commands(), (std::vector<std::string>{Cmd(kBarId, 1)}));
    EXPECT_EQ(bar->GetLastCommand(), 307);
    EXPECT_EQ(bar->GetPressedIndex(), 0);
    EXPECT_FALSE(bar->HoldsCapture());

    // A push button keeps no state.
    ClickButton(2);
    EXPECT_EQ(bar->Buttons().GetAt(2)->state, kYwButtonShown | kYwButtonEnabled);
    EXPECT_EQ(bar->GetLastCommand(), 306);
}

TEST_F(YToolBarTest, OnlyPointsStrictlyInsideAButtonOfTheShownPageHit)
{
    // a: (1,0)-(26,20); b lies on the second page at the same place; "/" is a gap.
    Make("a`1;/;c`3;>;b`2");
    struct Case {
        YPoint point;
        int32_t page;
        int32_t hit;
    } const cases[] = {
        {{2, 1}, 0, 1}, {{25, 19}, 0, 1}, {{1, 10}, 0, 0}, {{26, 10}, 0, 0}, {{10, 0}, 0, 0},
        {{10, 20}, 0, 0}, {{34, 5}, 0, 0},  // the gap is no button
        {{2, 1}, 1, 4},  {{45, 5}, 1, 0},   // c is on the first page only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " page " << c.page);
        bar->SelectPage(c.page);
        ASSERT_EQ(bar->GetCurrentPage(), c.page);
        EXPECT_EQ(bar->HitTest(c.point), c.hit);
        ClearCommands();
        Click(*bar, c.point.x, c.point.y);
        EXPECT_EQ(Commands().size(), c.hit ? 1u : 0u);
    }

    // Pages that do not exist, and the page shown, change nothing.
    for (int32_t n : {-1, 2, 7, 1}) {
        bar->SelectPage(n);
        EXPECT_EQ(bar->GetCurrentPage(), 1) << n;
    }
    EXPECT_EQ(bar->GetPageCount(), 2);
}

TEST_F(YToolBarTest, FunctionKeysPressButtonsOfTheArrayAtOnce)
{
    Make("a`11;b`12;-;d`14;>;e`15");
    ClearCommands();
    EXPECT_TRUE(bar->PressByKey(VK_F2, true));
    // Sent, not posted: the report is there before any message is pumped.
    EXPECT_EQ(owner.commands, (std::vector<std::string>{Cmd(kBarId, 1)}));
    EXPECT_EQ(bar->GetLastCommand(), 12);
    EXPECT_TRUE(bar->PressByKey(VK_F2, false));
    EXPECT_EQ(owner.commands.size(), 1u);

    EXPECT_FALSE(bar->PressByKey(VK_F3, true));  // a separator
    EXPECT_FALSE(bar->PressByKey(VK_F6, true));  // no such button
    EXPECT_FALSE(bar->PressByKey(VK_F1 - 1, true));
    EXPECT_FALSE(bar->PressByKey(VK_F12 + 1, true));
    bar->SelectPage(1);
    EXPECT_FALSE(bar->PressByKey(VK_F1, true));  // array entry 13
    EXPECT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(bar->GetLastCommand(), 12);
}

TEST_F(YToolBarTest, ADisabledButtonIgnoresTheMouseAndTheFunctionKeys)
{
    Make("a`11;b`12");
    EXPECT_TRUE(bar->SetButtonState(YToolBar::kSetEnabled, 11, 0));
    ClickButton(1);
    EXPECT_FALSE(bar->PressByKey(VK_F1, true));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(bar->GetPressedIndex(), 0);

    EXPECT_TRUE(bar->SetButtonState(YToolBar::kSetEnabled, 11, 1));
    ClickButton(1);
    EXPECT_EQ(Commands(), (std::vector<std::string>{Cmd(kBarId, 1)}));

    // Hidden buttons are not hit either.
    ClearCommands();
    EXPECT_TRUE(bar->SetButtonState(YToolBar::kSetShown, 12, 0));
    ClickButton(2);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(YToolBarTest, ButtonStatesAreSetByCommandId)
{
    Make("x1`801````g!800;x2`802````g800;t`307````t;p`102");
    struct Case {
        int32_t operation;
        uint16_t id;
        int32_t value;
        bool result;
        std::vector<uint16_t> states;  // of the four buttons afterwards
    } const cases[] = {
        {YToolBar::kSetCheck, 802, 1, true, {0x218, 0x219, 0x118, 0x18}},
        {YToolBar::kSetCheck, 801, 1, true, {0x219, 0x218, 0x118, 0x18}},
        // Turning a member off leaves its partner as it is.
        {YToolBar::kSetCheck, 802, 0, true, {0x219, 0x218, 0x118, 0x18}},
        {YToolBar::kSetCheck, 801, 0, true, {0x218, 0x218, 0x118, 0x18}},
        {YToolBar::kSetCheck, 307, 1, true, {0x218, 0x218, 0x119, 0x18}},
        {YToolBar::kSetEnabled, 102, 0, true, {0x218, 0x218, 0x119, 0x08}},
        {YToolBar::kSetShown, 102, 0, true, {0x218, 0x218, 0x119, 0x00}},
        {YToolBar::kSetShown, 102, 1, true, {0x218, 0x218, 0x119, 0x08}},
        // -1 names the first button of the array.
        {YToolBar::kSetCheck, YToolBar::kFirstButton, 1, true, {0x219, 0x218, 0x119, 0x08}},
        {YToolBar::kSetCheck, 0, 1, false, {0x219, 0x218, 0x119, 0x08}},
        {YToolBar::kSetCheck, 999, 1, false, {0x219, 0x218, 0x119, 0x08}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operation << " on " << c.id);
        EXPECT_EQ(bar->SetButtonState(c.operation, c.id, c.value), c.result);
        std::vector<uint16_t> states;
        for (int32_t i = 1; i <= 4; ++i)
            states.push_back(bar->Buttons().GetAt(i)->state);
        EXPECT_EQ(states, c.states);
    }
    const YStr label("New");
    EXPECT_TRUE(bar->SetButtonState(YToolBar::kSetLabel, 102, 0, &label));
    EXPECT_TRUE(YwStrEqual(bar->Buttons().GetAt(4)->label, label));
    EXPECT_TRUE(bar->SetImageList(nullptr));
}

TEST_F(YToolBarTest, ThePointerRestingOnAButtonShowsItHotWithItsTooltip)
{
    Make("a`11``` Tip A;b`12;c`13```Tip C");
    ASSERT_TRUE(YwEnsurePopupHelp());
    const YPopupHelp* popup = YwGetPopupHelp();
    const YPoint a = Centre(1), b = Centre(2), c = Centre(3);
    Move(*bar, a.x, a.y, false);
    EXPECT_TRUE(bar->HoldsCapture());
    EXPECT_EQ(bar->GetHoverIndex(), 1);
    Move(*bar, a.x + 1, a.y, false);  // the popup arms on the first rest and takes the help on the next
    EXPECT_EQ(bar->GetHoverIndex(), 1);
    EXPECT_EQ(popup->GetHelpOwner(), bar.get());
    EXPECT_TRUE(YwStrEqualsCStr(popup->GetText(), " Tip A"));
    // A button without a tooltip takes the old one away.
    Move(*bar, b.x, b.y, false);
    EXPECT_EQ(bar->GetHoverIndex(), 2);
    EXPECT_EQ(popup->GetHelpOwner(), nullptr);
    Move(*bar, c.x, c.y, false);
    EXPECT_TRUE(YwStrEqualsCStr(popup->GetText(), "Tip C"));

    // Leaving the toolbar lets the mouse go.
    Move(*bar, c.x, 30, false);
    EXPECT_FALSE(bar->HoldsCapture());
    EXPECT_EQ(bar->GetHoverIndex(), 0);
    EXPECT_EQ(popup->GetHelpOwner(), nullptr);
    EXPECT_TRUE(Commands().empty());
}

// The toolbar must not keep the mouse, or a half-made click, when it cannot be used.
TEST_F(YToolBarTest, LosingTheMouseDropsThePressAndTheHover)
{
    Make("a`11;b`12");
    const YPoint a = Centre(1);

    // Another window takes the capture in the middle of a press: no click follows.
    Press(*bar, a.x, a.y);
    ASSERT_EQ(bar->GetPressedIndex(), 1);
    owner.SetCapture();
    Pump();
    EXPECT_EQ(bar->GetPressedIndex(), 0);
    ::ReleaseCapture();
    Release(*bar, a.x, a.y);
    EXPECT_TRUE(Commands().empty());

    // Hidden while hovered.
    Move(*bar, a.x, a.y, false);
    ASSERT_TRUE(bar->HoldsCapture());
    bar->Show(SW_HIDE);
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(bar->GetHoverIndex(), 0);
    bar->Show(SW_SHOW);
    Pump();

    // Disabled while hovered, and while pressed.
    Move(*bar, a.x, a.y, false);
    ASSERT_TRUE(bar->HoldsCapture());
    EnableWindow(bar->GetHandle(), FALSE);
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(bar->GetHoverIndex(), 0);
    EnableWindow(bar->GetHandle(), TRUE);
    Press(*bar, a.x, a.y);
    EnableWindow(bar->GetHandle(), FALSE);
    Pump();
    EnableWindow(bar->GetHandle(), TRUE);
    Release(*bar, a.x, a.y);
    EXPECT_TRUE(Commands().empty());
}

namespace {

// The toolbar's drawing of one 28 x 28 button at (1, 0).
class YToolBarDrawTest : public YWidgetTest {};

std::vector<COLORREF> DrawBar(const char* spec, YImageList* list, int32_t active, int32_t look, bool disable = false)
{
    YToolBar bar;
    bar.LoadSpec(spec);
    bar.SetImageList(list);
    if (disable)
        bar.SetButtonState(YToolBar::kSetEnabled, YToolBar::kFirstButton, 0);
    YTestDraw draw(32, 30);
    bar.Draw(draw.Dc(), draw.Rect(), active, look);
    std::vector<COLORREF> pixels;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 32; ++x)
            pixels.push_back(draw.Pixel(x, y));
    return pixels;
}

COLORREF PixelAt(const std::vector<COLORREF>& pixels, int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * 32 + x)]; }

}  // namespace

TEST_F(YToolBarDrawTest, IconsAreDrawnThroughTheirMasksInsideTheButton)
{
    YImageList list;
    ASSERT_TRUE(list.SetCount(2));
    ASSERT_TRUE(list.LoadEntry(2, kYwTestStrip, kYwTestStripCell, kYwTestStripCell, kYwTestStripMargin));
    // Icon 2 of row 1: blue on its left half. The same button without an icon shows what
    // lies under the icon's transparent half.
    const std::vector<COLORREF> icon = DrawBar("i`5``2,1,2", &list, 0, 0);
    const std::vector<COLORREF> plain = DrawBar("i`5``2,1,2", nullptr, 0, 0);
    // The icon's 4 x 4 area starts at the button's inner corner (4, 3).
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool inIcon = x >= 4 && x <= 7 && y >= 3 && y <= 6;
            if (inIcon && x <= 5)
                EXPECT_EQ(PixelAt(icon, x, y), ytest::kStripBlue);
            else
                EXPECT_EQ(PixelAt(icon, x, y), PixelAt(plain, x, y));
        }
    }
    EXPECT_EQ(PixelAt(plain, 0, 0), Scheme(21));  // the panel's grip line on row 0
    EXPECT_EQ(PixelAt(plain, 0, 1), Scheme(22));
}

TEST_F(YToolBarDrawTest, LooksOfGroupAndDisabledButtons)
{
    // A group member that is on: the inner area filled with 34 in a 51 outline.
    const std::vector<COLORREF> on = DrawBar("g`801````g!800", nullptr, 0, 0);
    EXPECT_EQ(PixelAt(on, 25, 22), Scheme(34));  // away from the label
    EXPECT_EQ(PixelAt(on, 4, 3), Scheme(34));
    EXPECT_EQ(PixelAt(on, 2, 1), Scheme(51));
    EXPECT_EQ(PixelAt(on, 3, 2), Scheme(30));
    const std::vector<COLORREF> off = DrawBar("g`801````g800", nullptr, 0, 0);
    EXPECT_EQ(PixelAt(off, 5, 4), Scheme(30));

    // Hot and pressed looks differ from the rest look and from each other.
    const std::vector<COLORREF> hot = DrawBar("p`1", nullptr, 1, YToolBar::kLookHot);
    const std::vector<COLORREF> pressed = DrawBar("p`1", nullptr, 1, YToolBar::kLookPressed);
    const std::vector<COLORREF> rest = DrawBar("p`1", nullptr, 1, YToolBar::kLookNormal);
    EXPECT_NE(hot, rest);
    EXPECT_NE(pressed, rest);
    EXPECT_NE(pressed, hot);

    const std::vector<COLORREF> disabled = DrawBar("p`1", nullptr, 0, 0, true);
    EXPECT_NE(disabled, rest);
    // A disabled button shows no active look.
    EXPECT_EQ(DrawBar("p`1", nullptr, 1, YToolBar::kLookHot, true), disabled);
}
