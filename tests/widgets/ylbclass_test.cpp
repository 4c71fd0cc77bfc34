// The list engine through a text list of numbered items: keys with their wrapping, presses
// with Ctrl and Shift, hot tracking, drags with the drop rule and automatic scrolling, a
// capture lost mid-drag, and sorting by header clicks. Every report is posted, so each
// action is followed by a pump and the owner's record compared whole.
#include "widgets/ylbclass.h"

#include <memory>
#include <string>

#include "gdi/ybitmap.h"
#include "widgets/ylistbox.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr uint16_t kClassListId = 203;

class YListTestBase : public YDragInputTest {
protected:
    // The scroll bars' pattern brushes live for the process: made before the count starts.
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YDragInputTest::SetUp();
    }
    void TearDown() override
    {
        list.reset();
        YDragInputTest::TearDown();
    }
    // A list of n items "1" .. "n", 200 x 200 in the owner.
    YListBox& Make(int32_t n, int32_t height = 200)
    {
        list.reset(new YListBox);
        EXPECT_TRUE(list->Create(&owner, kClassListId, YRect(10, 10, 209, 10 + height - 1)));
        for (int32_t i = 1; i <= n; ++i)
            EXPECT_TRUE(list->AddText(std::to_string(i).c_str(), true));
        Pump();
        ClearCommands();
        return *list;
    }
    // The client point at the middle of item n's row (dy from the middle).
    YPoint ItemPoint(int32_t n, int32_t dy = 0)
    {
        YRect r;
        EXPECT_TRUE(list->GetItemRect(n, &r)) << n;
        int32_t ml, mt, mr, mb;
        list->GetMargins(&ml, &mt, &mr, &mb);
        return YPoint((r.left + r.right) / 2 + ml, (r.top + r.bottom) / 2 + mt + dy);
    }
    // The client point dy pixels below the rows area.
    YPoint BelowRows(int32_t dy)
    {
        const YRect rows = list->GetRowsRect();
        int32_t ml, mt, mr, mb;
        list->GetMargins(&ml, &mt, &mr, &mb);
        return YPoint((rows.left + rows.right) / 2 + ml, rows.bottom + dy + mt);
    }
    void PressAt(const YPoint& p, WPARAM keys = MK_LBUTTON) { Input(*list, WM_LBUTTONDOWN, keys, p.x, p.y); }
    void MoveTo(const YPoint& p, WPARAM keys = MK_LBUTTON) { Input(*list, WM_MOUSEMOVE, keys, p.x, p.y); }
    void ReleaseAt(const YPoint& p) { Input(*list, WM_LBUTTONUP, 0, p.x, p.y); }
    void ClickAt(const YPoint& p, WPARAM keys = MK_LBUTTON)
    {
        PressAt(p, keys);
        ReleaseAt(p);
    }
    std::string Selected()
    {
        std::string out;
        for (int32_t i = 1; i <= list->GetCount(); ++i)
            if (list->GetItemAt(i)->selected)
                out += (out.empty() ? "" : ",") + std::to_string(i);
        return out;
    }

    std::unique_ptr<YListBox> list;
};

class YListKeysTest : public YListTestBase {};

TEST_F(YListKeysTest, MovesWrapAtTheEndsAndPagesStopThere)
{
    const struct {
        int32_t from;  // -1: no item current
        WPARAM key;
        int32_t to;
    } cases[] = {
        {10, VK_DOWN, 1},  {1, VK_UP, 10},    {4, VK_DOWN, 5},  {4, VK_UP, 3},
        {3, VK_PRIOR, 1},  {1, VK_PRIOR, 10}, {8, VK_NEXT, 10}, {10, VK_NEXT, 1},
        {2, VK_NEXT, 7},   {5, VK_HOME, 1},   {5, VK_END, 10},
        {-1, VK_UP, 10},   {-1, VK_DOWN, 10}, {-1, VK_NEXT, 4}, {-1, VK_PRIOR, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
        Make(10);
        if (c.from > 0) {
            list->SelectItem(c.from, YLBClass::kSelectOnly, false, false);
            Pump();
        }
        KeyDown(*list, c.key);
        EXPECT_EQ(c.to, list->GetCurrentIndex());
        EXPECT_EQ(std::to_string(c.to), Selected());
        EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3)});
        ClearCommands();
    }
}

TEST_F(YListKeysTest, OtherKeysAreTakenQuietlyAndTabIsLeftToTheOwner)
{
    Make(10);
    bool handled = false;
    YKeyEvent tab(VK_TAB, false, false, false);
    list->OnKeyDown(tab, &handled);
    EXPECT_FALSE(handled);
    YKeyEvent letter('A', false, false, false);
    list->OnKeyDown(letter, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(-1, list->GetCurrentIndex());
    Pump();
    EXPECT_SEQUENCE(Commands(), {});
}

TEST_F(YListKeysTest, SelectingOutsideTheItemsTakesTheLastAndAnEmptyListStaysAsItIs)
{
    Make(10);
    list->SelectItem(0, YLBClass::kSelectOnly, false, false);
    EXPECT_EQ(10, list->GetCurrentIndex());
    list->SelectItem(11, YLBClass::kSelectOnly, false, true);  // outside any action: at once
    Pump();
    EXPECT_EQ(10, list->GetCurrentIndex());
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3)});

    Make(0);
    list->SelectItem(0, YLBClass::kSelectOnly, false, true);
    list->SelectItem(-1, YLBClass::kSelectRange, true, true);
    for (WPARAM key : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END})
        KeyDown(*list, key);
    ClickAt(YPoint(50, 30));
    int32_t n = 0;
    EXPECT_FALSE(list->GetCurrent(&n));
    EXPECT_EQ(-1, list->GetCurrentIndex());
    EXPECT_FALSE(list->DeleteCurrent());
    EXPECT_SEQUENCE(Commands(), {});
}

TEST_F(YListKeysTest, ASelectedItemBelowTheViewBecomesTheLastRowOrTheMiddleOne)
{
    Make(40);
    const int32_t rows = list->GetFullRows();
    ASSERT_GT(rows, 3);
    list->SelectItem(20, YLBClass::kSelectOnly, false, false);
    EXPECT_EQ(20 - rows + 1, list->GetTopItem());
    list->SelectItem(2, YLBClass::kSelectOnly, false, false);
    EXPECT_EQ(2, list->GetTopItem());
    list->SelectItem(30, YLBClass::kSelectOnly, true, false);
    EXPECT_EQ(30 - rows / 2, list->GetTopItem());
}

// Items that run across fill columns from the top, a column as wide as the row height, and
// the list scrolls sideways column by column.
TEST_F(YListKeysTest, ItemsRunningAcrossFillColumnsAndScrollSideways)
{
    Make(0, 120);
    list->SetOrientation(YLBClass::kRunAcross);
    list->SetRowHeight(50);
    list->SetItemHeight(30);
    for (int32_t i = 1; i <= 20; ++i)
        list->AddText(std::to_string(i).c_str(), true);
    Pump();
    const int32_t per = list->GetItemsPerRow();
    ASSERT_GE(per, 2);
    const YRect rows = list->GetRowsRect();
    YRect r;
    ASSERT_TRUE(list->GetItemRect(per + 2, &r));  // second column, second item
    EXPECT_EQ(rows.left + 50, r.left);
    EXPECT_EQ(rows.top + 30, r.top);
    EXPECT_EQ(50, r.right - r.left + 1);
    EXPECT_EQ(per + 2, list->HitTest(r.left + 5, r.top + 5));
    EXPECT_EQ(0, list->HitTest(r.left + 5, rows.top + per * 30 + 1));  // below a column's items

    KeyDown(*list, VK_END);
    EXPECT_EQ(20, list->GetCurrentIndex());
    ASSERT_TRUE(list->GetItemRect(20, &r));
    EXPECT_LE(r.right, rows.right);
    EXPECT_EQ(1, (list->GetTopItem() - 1) % per + 1) << "a column's first item on the left";
    EXPECT_GT(list->GetTopItem(), 1);
    EXPECT_EQ(0, list->GetScrollPos().y);
    KeyDown(*list, VK_HOME);
    EXPECT_EQ(1, list->GetTopItem());
}

// Items that share a line (a column running across, a row of several running down) take
// what room the scroll bar across that line leaves them: as many as fit, none under it.
TEST_F(YListKeysTest, SharedLinesHoldWhatFitsBesideTheBar)
{
    // Sizes for which the bar's 15 pixels cost the line an item.
    const struct {
        bool across;
        int32_t items;
        int32_t size;  // of an item along the line
    } cases[] = {{true, 2, 29}, {true, 40, 29}, {false, 2, 28}, {false, 60, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.across ? "across " : "down ") + std::to_string(c.items));
        Make(0, 120);
        const int32_t size = c.size;
        if (c.across) {
            list->SetOrientation(YLBClass::kRunAcross);
            list->SetRowHeight(50);
            list->SetItemHeight(size);
        } else {
            list->SetItemWidth(size);
        }
        for (int32_t i = 1; i <= c.items; ++i)
            list->AddText(std::to_string(i).c_str(), false);
        list->Relayout();
        Pump();
        const YRect rows = list->GetRowsRect();
        const int32_t room = c.across ? rows.bottom - rows.top + 1 : rows.right - rows.left + 1;
        const int32_t per = list->GetItemsPerRow();
        EXPECT_LE(per * size, room);
        EXPECT_GT((per + 1) * size, room);
        YRect r;
        ASSERT_TRUE(list->GetItemRect(std::min(per, c.items), &r));
        EXPECT_LE(c.across ? r.bottom : r.right, c.across ? rows.bottom : rows.right);
    }
}

// The item hooks: one call for each item added, and a background a subclass paints itself.
TEST_F(YListKeysTest, ItemHooksHearEachAddAndMayPaintTheBackground)
{
    class Hooked : public YListBox {
    public:
        bool DrawItemBackground(YDC* dc, const YRect& rect, int32_t n, bool selected) override
        {
            (void)selected;
            if (n != 2)
                return false;
            YBrush green(RGB(0, 160, 0));
            dc->FillRect(rect, green);
            return true;
        }
        void OnItemAdded(int32_t n) override { added += std::to_string(n); }
        std::string added;
    };
    auto* hooked = new Hooked;
    list.reset(hooked);
    ASSERT_TRUE(list->Create(&owner, kClassListId, YRect(10, 10, 209, 209)));
    for (const char* t : {"", "", ""})
        list->AddText(t, false);
    EXPECT_EQ("123", hooked->added);
    list->Relayout();
    const YRect rows = list->GetRowsRect();
    YTestDraw d(rows.right + 1, rows.bottom + 1);
    list->DrawList(d.Dc(), d.Rect(), 0);
    YRect one, two;
    ASSERT_TRUE(list->GetItemRect(1, &one));
    ASSERT_TRUE(list->GetItemRect(2, &two));
    EXPECT_EQ(RGB(0, 160, 0), d.Pixel(two.left + 20, two.top + 5));
    EXPECT_EQ(list->SchemeColor(YLBClass::kColourItem), d.Pixel(one.left + 20, one.top + 5));
}

class YListMouseTest : public YListTestBase {};

TEST_F(YListMouseTest, CtrlTogglesAndShiftSelectsTheRangeFromTheCurrentItem)
{
    Make(10);
    list->SetMultipleSelection(true);
    ClickAt(ItemPoint(2));
    ClickAt(ItemPoint(5), MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ("2,5", Selected());
    ClickAt(ItemPoint(2), MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ("5", Selected());
    EXPECT_EQ(2, list->GetCurrentIndex());
    ClickAt(ItemPoint(7), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ("2,3,4,5,6,7", Selected());
    EXPECT_EQ(7, list->GetCurrentIndex());
    ClickAt(ItemPoint(4));
    EXPECT_EQ("4", Selected());
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3), Cmd(kClassListId, 3), Cmd(kClassListId, 3), Cmd(kClassListId, 3),
                                 Cmd(kClassListId, 3)});

    // A single-selection list ignores the modifiers.
    list->SetMultipleSelection(false);
    ClickAt(ItemPoint(8), MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ("8", Selected());
}

TEST_F(YListMouseTest, ADoubleClickReportsAfterThePressSelection)
{
    Make(10);
    ClickAt(ItemPoint(3));
    const YPoint p = ItemPoint(3);
    Input(*list, WM_LBUTTONDBLCLK, MK_LBUTTON, p.x, p.y);
    ReleaseAt(p);
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3), Cmd(kClassListId, 5)});
}

TEST_F(YListMouseTest, HotTrackingMakesTheItemUnderThePointerCurrent)
{
    Make(8, 300);
    MoveTo(ItemPoint(3), 0);
    EXPECT_EQ(-1, list->GetCurrentIndex());  // not tracking yet
    list->SetHotTracking(true);
    MoveTo(ItemPoint(3), 0);
    MoveTo(ItemPoint(3, 2), 0);  // the same item: nothing new
    MoveTo(ItemPoint(6), 0);
    MoveTo(BelowRows(-5), 0);  // below the items: none is hot
    EXPECT_EQ(6, list->GetCurrentIndex());
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3), Cmd(kClassListId, 3)});
}

// Drags hold the mouse capture: these run alone.
class YListDragTest : public YListTestBase {};

TEST_F(YListDragTest, OnlyADropThatMovesTheItemIsReported)
{
    const struct {
        int32_t target;
        bool reported;
    } cases[] = {{4, false}, {5, false}, {8, true}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Make(10);
        list->SetDraggable(true);
        PressAt(ItemPoint(4));
        MoveTo(ItemPoint(6));
        MoveTo(ItemPoint(c.target, -(list->GetRowHeight() / 2) + 1));
        EXPECT_EQ(c.target, list->GetDragTarget());
        ReleaseAt(ItemPoint(c.target));
        EXPECT_EQ(-1, list->GetDragTarget());
        EXPECT_FALSE(list->HoldsCapture());
        if (c.reported) {
            EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 401)});
            EXPECT_EQ(c.target, list->GetDropIndex());
        } else {
            EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3)});
        }
        ClearCommands();
    }
}

TEST_F(YListDragTest, PastTheEndTargetsZeroUnlessTheLastItemIsDragged)
{
    Make(5, 300);
    list->SetDraggable(true);
    PressAt(ItemPoint(2));
    MoveTo(BelowRows(-5));
    EXPECT_EQ(0, list->GetDragTarget());
    ReleaseAt(BelowRows(-5));
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 401)});
    EXPECT_EQ(0, list->GetDropIndex());

    ClearCommands();
    PressAt(ItemPoint(5));
    MoveTo(BelowRows(-5));
    ReleaseAt(BelowRows(-5));
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3)});
}

TEST_F(YListDragTest, BelowTheListTheTicksScrollOneRowEach)
{
    Make(30);
    list->SetDraggable(true);
    PressAt(ItemPoint(1));
    MoveTo(BelowRows(31));
    EXPECT_EQ(300u, list->GetAutoScroller().GetPeriod());
    MoveTo(ItemPoint(2));
    EXPECT_FALSE(list->GetAutoScroller().IsRunning());
    MoveTo(BelowRows(30));
    EXPECT_EQ(400u, list->GetAutoScroller().GetPeriod());
    EXPECT_EQ(1, list->GetTopItem());
    Tick(*list, YAutoScroller::kTimerId);
    EXPECT_EQ(2, list->GetTopItem());
    Tick(*list, YAutoScroller::kTimerId);
    EXPECT_EQ(3, list->GetTopItem());
    ReleaseAt(BelowRows(30));
    EXPECT_FALSE(list->GetAutoScroller().IsRunning());
    Tick(*list, YAutoScroller::kTimerId);  // a late tick after the drag moves nothing
    EXPECT_EQ(3, list->GetTopItem());
}

TEST_F(YListDragTest, ALostCaptureEndsTheDragWithoutADropAndStopsTheScroller)
{
    Make(30);
    list->SetDraggable(true);
    PressAt(ItemPoint(2));
    MoveTo(ItemPoint(6));
    MoveTo(BelowRows(40));
    ASSERT_TRUE(list->GetAutoScroller().IsRunning());
    ASSERT_TRUE(list->HoldsCapture());
    SetCapture(owner.GetHandle());
    PumpWithoutPointer();
    ReleaseCapture();
    EXPECT_FALSE(list->GetAutoScroller().IsRunning());
    EXPECT_EQ(-1, list->GetDragTarget());
    const int32_t top = list->GetTopItem();
    Tick(*list, YAutoScroller::kTimerId);
    EXPECT_EQ(top, list->GetTopItem());
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3)});
}

TEST_F(YListDragTest, HeaderClicksSortByTheColumnAscendingThenDescending)
{
    Make(0);
    ASSERT_TRUE(list->CreateHeader(3));
    list->SetColumn(1, "A", 50, 0);
    list->SetColumn(2, "B", 60, 0);
    list->SetColumn(3, "C", 70, 0);
    list->SetColumnButton(1, true);
    list->SetColumnButton(2, true);
    for (const char* text : {"x\nb", "y\nc", "z\na"})
        list->AddText(text, true);
    Pump();
    YHeader* header = list->GetHeader();
    ASSERT_NE(nullptr, header);
    // The header learns its hot column from the pointer's moves, as the user's hand gives them.
    auto click = [&](int32_t x) {
        Move(*header, x, 10, false);
        Click(*header, x, 10);
    };
    auto order = [&] {
        std::string out;
        for (int32_t i = 1; i <= list->GetCount(); ++i)
            out += static_cast<char>(list->GetItemAt(i)->text.Buffer()[0]);
        return out;
    };
    click(80);
    EXPECT_EQ("zxy", order());
    EXPECT_EQ(2, header->GetSortColumn());
    EXPECT_EQ(YHeaderItem::kSortAscending, header->GetColumn(2)->GetSortMark());
    click(80);
    EXPECT_EQ("yxz", order());
    EXPECT_EQ(YHeaderItem::kSortDescending, header->GetColumn(2)->GetSortMark());
    click(20);
    EXPECT_EQ("xyz", order());
    EXPECT_EQ(1, header->GetSortColumn());
    EXPECT_EQ(YHeaderItem::kSortAscending, header->GetColumn(1)->GetSortMark());
    click(150);  // not a sort button
    EXPECT_EQ("xyz", order());
    EXPECT_SEQUENCE(Commands(), {});
}

// The header's mark names the order the rows are in: a column clicked after another starts
// ascending whatever it showed before, and a sort the owner orders moves the mark as well.
TEST_F(YListDragTest, TheSortMarkFollowsEverySortAndAnotherColumnStartsAscending)
{
    Make(0);
    ASSERT_TRUE(list->CreateHeader(3));
    list->SetColumn(1, "A", 0, 0);  // a column of no width: its mark shows nowhere
    list->SetColumn(2, "B", 60, 0);
    list->SetColumn(3, "C", 70, 0);
    list->SetColumnButton(2, true);
    list->SetColumnButton(3, true);
    for (const char* text : {"x\nb\n2", "y\nc\n1", "z\na\n3"})
        list->AddText(text, true);
    Pump();
    YHeader* header = list->GetHeader();
    ASSERT_NE(nullptr, header);
    auto click = [&](int32_t x) {
        Move(*header, x, 10, false);
        Click(*header, x, 10);
    };
    auto order = [&] {
        std::string out;
        for (int32_t i = 1; i <= list->GetCount(); ++i)
            out += static_cast<char>(list->GetItemAt(i)->text.Buffer()[0]);
        return out;
    };
    auto marks = [&] {
        std::string out = std::to_string(header->GetSortColumn()) + ":";
        for (int32_t n = 1; n <= 3; ++n)
            out += std::to_string(header->GetColumn(n)->GetSortMark());
        return out;
    };
    click(30);  // B
    EXPECT_EQ("zxy", order());
    EXPECT_EQ("2:010", marks());
    click(90);  // C: up, and B's mark is gone
    EXPECT_EQ("yxz", order());
    EXPECT_EQ("3:001", marks());
    click(30);  // B again: up, not down
    EXPECT_EQ("zxy", order());
    EXPECT_EQ("2:010", marks());
    click(30);
    EXPECT_EQ("yxz", order());
    EXPECT_EQ("2:020", marks());

    // The owner's own sorts: the mark goes with them, to the column of no width too.
    list->SortList(3, YLBClass::kSortDescending);
    EXPECT_EQ("zxy", order());
    EXPECT_EQ("3:002", marks());
    list->SortList(1, YLBClass::kSortAscending);
    EXPECT_EQ("xyz", order());
    EXPECT_EQ("1:100", marks());
    click(90);
    EXPECT_EQ("yxz", order());
    EXPECT_EQ("3:001", marks());
}

TEST_F(YListDragTest, ARightPressOpensTheMenuAndReportsTheChosenCommand)
{
    Make(10);
    list->SetMenu(YStr("@<`1;Cut`22012;Copy`22013;Paste`22014;>;"), 1);
    // The real pointer stays away from the menu: a window shown under it hears a move.
    SetCursorPos(2, GetSystemMetrics(SM_CYSCREEN) - 2);
    // The menu takes the keys while it tracks: the second item is chosen.
    owner.PostMessage(WM_KEYDOWN, VK_DOWN, 1);
    owner.PostMessage(WM_KEYDOWN, VK_DOWN, 1);
    owner.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    const YPoint p = ItemPoint(3);
    Input(*list, WM_RBUTTONDOWN, MK_RBUTTON, p.x, p.y);
    Input(*list, WM_RBUTTONUP, 0, p.x, p.y);
    EXPECT_EQ(3, list->GetCurrentIndex());
    EXPECT_EQ(22013, list->GetLastMenuCommand());
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3), Cmd(kClassListId, 4)});

    // Escape chooses nothing: the selection is all that is reported.
    ClearCommands();
    owner.PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    const YPoint q = ItemPoint(5);
    Input(*list, WM_RBUTTONDOWN, MK_RBUTTON, q.x, q.y);
    EXPECT_EQ(22013, list->GetLastMenuCommand());
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3)});

    // Without a popup number no menu opens.
    ClearCommands();
    list->SetMenu(YStr(""), 0);
    Input(*list, WM_RBUTTONDOWN, MK_RBUTTON, p.x, p.y);
    EXPECT_SEQUENCE(Commands(), {Cmd(kClassListId, 3)});
}

}  // namespace
