/*
 * Checks that the items of a parsed menu can be found, read and changed by id. Every test starts
 * from a freshly parsed menu with popup 1 shown. Two popups share the id 500 and two open each
 * other in a circle, so a search has to settle for one item and still come to an end. Changes are
 * read back from the same menu, where GetItemState answers -1 for an id it cannot find.
 */
#include "widgets/ymenu.h"

#include <gtest/gtest.h>

#include "widgets/yspec_testing.h"

namespace {

// A bar (popup 1) with File (2) and View (3); popup 4 opens itself and popup 3 again.
const char* const kMenuTestSpec =
    "@<`1;&File`21010`2;&View`21020`3;>;"
    "@<`2;&Open...`102;&Same`500;E&xit`22001;>;"
    "@<`3;&Same`500;x&1`801`!rchk;x&2`802`!rchk0;&Loop`600`4;>;"
    "@<`4;&Inner`700;Again`601`4;Back`602`3;>;@>";

class MenuStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu_.ParseSpec(YStr(kMenuTestSpec));
        ASSERT_TRUE(menu_.ShowPopup(1));
    }
    YMenu menu_;
};

TEST_F(MenuStateTest, StateByIdReadsAndWritesTheFlags)
{
    struct Case {
        int what;
        int id;
        bool value;
        int expected;  // GetItemState afterwards
    } cases[] = {
        {YMenu::kStateEnabled, 102, false, 1},  // 1 answers "disabled"
        {YMenu::kStateEnabled, 102, true, 0},   {YMenu::kStateChecked, 22001, true, 1},
        {YMenu::kStateShown, 22001, false, 0},  {YMenu::kStateShown, 22001, true, 1},
        {YMenu::kStateRadioOn, 802, true, 1},
    };
    // The cases run in order on one menu: 102 is disabled and enabled again, 22001 is checked,
    // hidden and shown.
    for (const Case& c : cases) {
        EXPECT_TRUE(menu_.SetItemState(0, c.what, c.id, c.value, nullptr)) << c.id;
        EXPECT_EQ(menu_.GetItemState(0, c.what, c.id, nullptr), c.expected) << c.what << " " << c.id;
    }
    // Radio partners are the caller's business.
    EXPECT_EQ(menu_.GetItemState(0, YMenu::kStateRadioOn, 801, nullptr), 1);
    EXPECT_FALSE(menu_.SetItemState(0, YMenu::kStateEnabled, 999, true, nullptr));
    EXPECT_EQ(menu_.GetItemState(0, YMenu::kStateEnabled, 999, nullptr), -1);
}

TEST_F(MenuStateTest, DuplicatedIdChangesTheFirstFound)
{
    // Popups 2 and 3 both hold 500, and the bar names 2 first, so that item is disabled while its
    // twin in 3 still answers 0.
    EXPECT_TRUE(menu_.EnableItem(500, false));
    EXPECT_EQ(menu_.GetItemState(2, YMenu::kStateEnabled, 500, nullptr), 1);
    EXPECT_EQ(menu_.GetItemState(3, YMenu::kStateEnabled, 500, nullptr), 0);
    // A popup number finds that popup's header.
    EXPECT_NE(menu_.FindItem(0, 3), nullptr);
}

TEST_F(MenuStateTest, PopupsThatOpenThemselvesEndTheSearch)
{
    // Popup 3 opens 4, which opens 3 and itself; an id found nowhere must still give -1. The item
    // 602 is reached by way of 1, 3 and 4.
    EXPECT_EQ(menu_.GetItemState(0, YMenu::kStateEnabled, 4242, nullptr), -1);
    EXPECT_EQ(menu_.GetItemState(4, YMenu::kStateEnabled, 4242, nullptr), -1);
    EXPECT_TRUE(menu_.EnableItem(602, false));
}

TEST_F(MenuStateTest, LabelAndHelpText)
{
    EXPECT_TRUE(menu_.SetLabel(102, YStr("&Load")));
    EXPECT_EQ(menu_.FindItem(0, 102)->mnemonic, 'L');
    YStr text;
    // For texts the result 1 only says that there is one; the text itself comes back through the
    // last argument.
    EXPECT_EQ(menu_.GetItemState(0, YMenu::kStateLabel, 102, &text), 1);
    EXPECT_EQ(ytest::Dump(text), ytest::Dump(ytest::Underlined("", 'L', "oad")));
    EXPECT_TRUE(menu_.SetItemState(0, YMenu::kStateLabel, 102, true, &text));
    EXPECT_TRUE(menu_.SetHelpText(102, YStr("Load a chart")));
    EXPECT_EQ(menu_.GetItemState(0, YMenu::kStateHelpText, 102, &text), 1);
    EXPECT_EQ(ytest::Dump(text), "Load a chart");
    EXPECT_FALSE(menu_.ShowPopup(9));
}

}  // namespace
