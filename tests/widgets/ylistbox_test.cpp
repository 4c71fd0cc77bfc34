// The text and colour lists: fields of a row, comparisons by column type, the colour
// list's undo records, what a row paints (fills, grid, swatches), and the palette pane's
// five columns laid out with no, one and many rows.
#include "widgets/ylistbox.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/ystrops.h"
#include "gdi/ybitmap.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "widgets/ywidget_testing.h"

namespace {

constexpr uint16_t kListId = 203;

YLBItem_Col Row(const char* text, COLORREF colour = 0, int32_t key = 0)
{
    YLBItem_Col row;
    row.text = YStr(text);
    row.colour = colour;
    row.key = key;
    return row;
}

// A row text of plain bytes as it is stored (std::stoi stops at its first line feed).
std::string Raw(const YStr& text) { return std::string(reinterpret_cast<const char*>(text.Buffer()), text.Length()); }

TEST(YListField, FieldsEndAtLineFeedsInEitherForm)
{
    YStr text("12\nred\n\nDMC 321");
    EXPECT_EQ(4, YwListFieldCount(text));
    EXPECT_EQ(0, YwRangeCompare(YwListField(text, 2), YStr("red").GetRange(), false));
    EXPECT_EQ(0, YwListField(text, 3).charCount);
    EXPECT_EQ(0, YwListField(text, 5).charCount);
    EXPECT_EQ(0, YwListField(text, 0).charCount);
    EXPECT_EQ(12, YwListFieldInt(YwListField(text, 1)));
    EXPECT_EQ(0, YwListFieldInt(YwListField(text, 2)));  // no digits
    EXPECT_EQ(-7, YwListFieldInt(YStr(" -7x").GetRange()));

    // A converted line end is a control mark, not a byte 10.
    YStr converted;
    converted.PutCStr("a", false);
    converted.AppendChar('\n' + 32, kYwTagControl);
    converted.PutCStr("b", true);
    EXPECT_EQ(2, YwListFieldCount(converted));
    EXPECT_EQ(0, YwRangeCompare(YwListField(converted, 2), YStr("b").GetRange(), false));
}

// Rows whose fields hold texts from outside end their fields at plain line feeds only: a
// colour's name with a line end in it keeps it, and the count after the name stays in its
// own field.
TEST(YListField, PlainBreaksLeaveLineEndMarksInTheirField)
{
    YStr text("7\n\nM\nna");
    text.AppendChar('\n' + 32, kYwTagControl);
    text.AppendChar('@', kYwTagControl);
    text.PutCStr("me\n12", true);
    EXPECT_EQ(7, YwListFieldCount(text));
    EXPECT_EQ(5, YwListFieldCount(text, true));
    const YStrRange name = YwListField(text, 4, true);
    EXPECT_EQ(name.charCount, 6);
    EXPECT_EQ(12, YwListFieldInt(YwListField(text, 5, true)));
    YStrRange fields[6];
    ASSERT_EQ(5, YwListFields(text, fields, 6, true));
    EXPECT_EQ(0, YwRangeCompare(fields[3], name, false));
    EXPECT_EQ(12, YwListFieldInt(fields[4]));
}

TEST(YListField, OneWalkGivesTheFieldsOneByOneLookupsGive)
{
    YStr converted;
    converted.PutCStr("a", false);
    converted.AppendChar('\n' + 32, kYwTagControl);
    converted.AppendChar('\t' + 32, kYwTagControl);
    converted.PutCStr("b", true);
    for (const YStr& text : {YStr(""), YStr("7"), YStr("12\nred\n\nDMC 321\n"), YStr("\n\n"), converted}) {
        YStrRange fields[3];
        const int32_t n = YwListFields(text, fields, 3);
        EXPECT_EQ(std::min(3, YwListFieldCount(text)), n);
        for (int32_t k = 1; k <= n; ++k) {
            const YStrRange one = YwListField(text, k);
            EXPECT_EQ(one.charCount, fields[k - 1].charCount) << k;
            EXPECT_EQ(one.leadTag, fields[k - 1].leadTag) << k;
            EXPECT_EQ(0, YwRangeCompare(one, fields[k - 1], false)) << k;
        }
    }
}

class YTextListTest : public YWidgetTest {
protected:
    void TearDown() override
    {
        list.reset();
        YWidgetTest::TearDown();
    }
    std::unique_ptr<YListBox> list;
};

// Short plain texts take a quicker way to the screen than the other texts: in a row next
// to any other text, fitting or shortened, each cell looks as the text renderer draws it.
TEST_F(YTextListTest, EveryCellLooksAsTheTextRendererDrawsIt)
{
    YStr marked;
    marked.PutCStr("tab", false);
    marked.AppendChar('\t' + 32, kYwTagControl);
    marked.PutCStr("bed", true);
    const YStr texts[] = {YStr("8"), YStr("0123456789"), YStr("Wide WWW text"), marked, YStr("na\xefve caf\xe9"),
                          YStr("jolly fig, quaint"), YStr("ij")};
    constexpr int32_t kTextHeight = 12;  // the lists' text height
    YTestDraw probe(8, 8);
    for (const YStr& target : texts) {
        YTextStyle style(probe.Dc());
        style.SetHeight(kTextHeight);
        ASSERT_TRUE(YwMeasureRichText(*probe.Dc(), YStrRange(target), style));
        const int32_t textWidth = style.extent.width;
        for (int32_t delta : {1, 0, -1, -7}) {
            // The text box is the row less 3 on the left and 2 on the right.
            const int32_t box = std::max(2, textWidth + delta);
            SCOPED_TRACE(std::string(reinterpret_cast<const char*>(target.Buffer()), target.Length()) + " box " +
                         std::to_string(box));
            list.reset(new YListBox);
            ASSERT_TRUE(list->Create(&owner, kListId, YRect(0, 0, box + 5 - 1, 200)));
            for (const YStr& text : texts)
                list->AddText(text, false);
            list->Relayout();
            const YRect rows = list->GetRowsRect();
            YTestDraw painted(rows.right + 1, rows.bottom + 1);
            list->DrawList(painted.Dc(), painted.Rect(), 0);

            YTestDraw expected(rows.right + 1, rows.bottom + 1);
            YDC& dc = *expected.Dc();
            for (int32_t n = 1; n <= list->GetCount(); ++n) {
                YRect r;
                ASSERT_TRUE(list->GetItemRect(n, &r));
                dc.FillRect(r, YBrush(Scheme(41)));
                YTextStyle cellStyle(&dc);
                cellStyle.SetHeight(kTextHeight);
                dc.SetTextColor(Scheme(42));
                dc.SetBkMode(TRANSPARENT);
                YTextBox cell;
                cell.rect = YRect(r.left + 3, r.top, r.right - 2, r.bottom);
                cell.text = YStrRange(list->GetItemAt(n)->text);
                cell.style = &cellStyle;
                cell.flags = kYwBoxLeft | kYwBoxMiddle;
                YwDrawRichTextInBox(dc, cell);
                dc.RestoreObjects();
                // All but the grid line along the bottom.
                for (int32_t y = r.top; y < r.bottom; ++y)
                    ASSERT_EQ(expected.Row(y, 0, rows.right), painted.Row(y, 0, rows.right)) << "row " << n << " y " << y;
            }
        }
    }
}

class YColourListTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    void TearDown() override
    {
        list.reset();
        YWidgetTest::TearDown();
    }
    // The palette pane's list: "#", "Col", "Mark", "Code", "Ct" of types 1, 2, text, 1, 1.
    YListBox_Col& Make(bool header = true, int32_t width = 210, int32_t height = 200)
    {
        list.reset(new YListBox_Col);
        EXPECT_TRUE(list->Create(&owner, kListId, YRect(10, 10, 10 + width - 1, 10 + height - 1)));
        if (header) {
            EXPECT_TRUE(list->CreateHeader(5));
            const struct {
                const char* title;
                int32_t width;
                uint32_t type;
            } columns[] = {{"#", 30, 1}, {"Col", 40, 2}, {"Mark", 40, 0}, {"Code", 50, 1}, {"Ct", 40, 1}};
            for (int32_t i = 0; i < 5; ++i) {
                list->SetColumn(i + 1, columns[i].title, columns[i].width, 0);
                list->SetColumnType(i + 1, columns[i].type);
                list->SetColumnButton(i + 1, true);
            }
        }
        Pump();
        return *list;
    }
    std::string Texts()
    {
        std::string out;
        for (int32_t i = 1; i <= list->GetCount(); ++i) {
            const YStr& t = list->GetItemAt(i)->text;
            out += (out.empty() ? "" : " ") + std::string(reinterpret_cast<const char*>(t.Buffer()), t.Length());
        }
        return out;
    }
    YRect Client(int32_t n)
    {
        YRect r;
        EXPECT_TRUE(list->GetItemRect(n, &r));
        return r;
    }

    std::unique_ptr<YListBox_Col> list;
};

TEST_F(YColourListTest, ColumnTypesDecideTheOrder)
{
    Make();
    // Hue: red 0, green 1/3, blue 2/3; a dark red shares red's hue.
    for (auto row : {Row("b", RGB(0, 0, 255)), Row("r", RGB(255, 0, 0)), Row("g", RGB(0, 255, 0))})
        list->AddItem(row, false);
    list->SortByColumn(2, YLBClass::kSortAscending, 0);
    EXPECT_EQ("r g b", Texts());
    list->SortByColumn(2, YLBClass::kSortDescending, 0);
    EXPECT_EQ("b g r", Texts());
    EXPECT_EQ(0, list->CompareRows(Row("", RGB(255, 0, 0)), Row("", RGB(128, 0, 0)), 2));

    list->Clear();
    for (const char* text : {"1\n\n\n10", "2\n\n\n9", "3\n\n\nx"})
        list->AddItem(Row(text), false);
    list->SortByColumn(4, YLBClass::kSortAscending, 0);  // numbers; a field of letters by its text, after them
    EXPECT_EQ("2\n\n\n9 1\n\n\n10 3\n\n\nx", Texts());
    list->SetColumnType(4, 0);
    list->SortByColumn(4, YLBClass::kSortAscending, 0);  // text: "10" before "9"
    EXPECT_EQ("1\n\n\n10 2\n\n\n9 3\n\n\nx", Texts());
    // Beyond the row's fields every row is empty: equal.
    EXPECT_EQ(0, list->CompareRows(Row("1"), Row("2"), 5));
    list->SetColumnType(5, YListBox_Col::kTypeKey);
    EXPECT_EQ(-1, list->CompareRows(Row("", 0, -3), Row("", 0, 2), 5));
}

// A thread code column (type 1) orders every kind of code: plain numbers as numbers, codes
// with letters by their text without case with their digit runs as numbers, and equal codes
// (leading zeros, blanks and case aside) in the order the list had them, sorted up as down.
TEST_F(YColourListTest, CodesOfEveryKindOrderAsNumbersAndTextWithNumbers)
{
    Make();
    // Ascending order; codes of one rank are equal.
    const struct {
        const char* code;
        int rank;
    } codes[] = {{"", 0},      {"-12", 1},     {"-3", 2},      {"0", 3},      {"-0", 3},      {"7", 4},
                 {"007", 4},   {" 7 ", 4},     {"+7", 4},      {"9", 5},      {"10", 6},      {"310", 7},
                 {"3865", 8},  {"99999999999", 9}, {"100000000000", 10}, {"B5200", 11}, {"BLANC", 12},
                 {"DB0013", 13}, {"DB0064", 14}, {"DB81", 15},   {"DB0081", 15}, {"Ecru", 16},  {"g2", 17},
                 {"G18", 18},  {"G154", 19},   {"G155", 20},   {"G165", 21},  {"G165", 21},   {"G180", 22},
                 {"G181", 23}, {"G182", 24},   {"G225", 25},   {"G225a", 26}, {"G225B", 27},  {"g225b", 27},
                 {"GA", 28},   {"ga", 28},     {"White", 29},  {"blanc", 12}, {"db13", 13},   {"ecru", 16}};
    constexpr int kCount = sizeof codes / sizeof codes[0];
    // The rows go in scrambled; the first field names each row.
    std::vector<int> order(kCount);
    for (int i = 0; i < kCount; ++i)
        order[static_cast<size_t>(i)] = (i * 17 + 5) % kCount;
    for (int i : order)
        list->AddItem(Row(("r" + std::to_string(i) + "\n\n\n" + codes[i].code).c_str()), false);
    for (int32_t direction : {YLBClass::kSortAscending, YLBClass::kSortDescending}) {
        SCOPED_TRACE(direction);
        // What the list held before, each rank's rows in that order.
        std::vector<int> before;
        for (int32_t n = 1; n <= list->GetCount(); ++n)
            before.push_back(std::stoi(Raw(list->GetItemAt(n)->text).substr(1)));
        std::vector<int> want = before;
        std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
            return direction == YLBClass::kSortAscending ? codes[a].rank < codes[b].rank : codes[a].rank > codes[b].rank;
        });
        list->SortByColumn(4, direction, 0);
        std::vector<int> got;
        for (int32_t n = 1; n <= list->GetCount(); ++n)
            got.push_back(std::stoi(Raw(list->GetItemAt(n)->text).substr(1)));
        EXPECT_EQ(want, got);
        // The row comparison says the same of neighbours.
        for (int32_t n = 1; n < list->GetCount(); ++n) {
            const int a = got[static_cast<size_t>(n - 1)];
            const int b = got[static_cast<size_t>(n)];
            const int c = list->CompareRows(*list->GetItemAt(n), *list->GetItemAt(n + 1), 4);
            EXPECT_EQ(c, codes[a].rank < codes[b].rank ? -1 : codes[a].rank > codes[b].rank ? 1 : 0)
                << codes[a].code << " / " << codes[b].code;
        }
    }
}

// Rows that compare equal keep the order the list had, whatever the column's type and the
// list's length (the quick sort's partitions included), so that a sort by one column and
// then by another shows the first order inside the second.
TEST_F(YColourListTest, EqualRowsKeepTheirOrderInEveryColumnType)
{
    Make();
    constexpr int32_t kRows = 500;
    const COLORREF hues[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int32_t i = 0; i < kRows; ++i) {
        const std::string text = std::to_string(i) + "\n\n" + std::string(1, static_cast<char>('a' + i % 4)) + "\nG" +
                                 std::to_string(i % 5) + "\n" + std::to_string(i % 6);
        list->AddItem(Row(text.c_str(), hues[i % 3], i % 7), false);
    }
    list->SetColumnType(1, YListBox_Col::kTypeKey);
    for (int32_t column : {2, 3, 4, 5, 1}) {
        for (int32_t direction : {YLBClass::kSortAscending, YLBClass::kSortDescending}) {
            SCOPED_TRACE(std::to_string(column) + " " + std::to_string(direction));
            std::vector<std::string> before;
            for (int32_t n = 1; n <= kRows; ++n)
                before.push_back(Raw(list->GetItemAt(n)->text));
            list->SortByColumn(column, direction, 0);
            const int32_t wrong = direction == YLBClass::kSortAscending ? 1 : -1;
            for (int32_t n = 1; n < kRows; ++n) {
                const YLBItem_Col& a = *list->GetItemAt(n);
                const YLBItem_Col& b = *list->GetItemAt(n + 1);
                const int c = list->CompareRows(a, b, column);
                ASSERT_NE(wrong, c) << n;
                if (c == 0) {
                    const auto place = [&](const YLBItem_Col& row) {
                        return std::find(before.begin(), before.end(), Raw(row.text)) - before.begin();
                    };
                    ASSERT_LT(place(a), place(b)) << n;
                }
            }
        }
    }
}

// Many rows with repeated hues and greys: the hue of each row is taken once per sort, and
// the order is still the one the row comparison gives.
TEST_F(YColourListTest, AHueSortOfManyRowsAgreesWithTheRowComparison)
{
    Make();
    for (int32_t i = 0; i < 300; ++i) {
        const uint32_t v = static_cast<uint32_t>(i) * 2654435761u;
        const COLORREF c = i % 7 == 0 ? RGB(i, i, i) : RGB(v & 0xF0, (v >> 8) & 0xF0, (v >> 16) & 0xF0);
        list->AddItem(Row(std::to_string(i).c_str(), c), false);
    }
    for (int32_t direction : {YLBClass::kSortAscending, YLBClass::kSortDescending}) {
        list->SortByColumn(2, direction, 0);
        ASSERT_EQ(300, list->GetCount());
        const int32_t want = direction == YLBClass::kSortAscending ? 1 : -1;
        for (int32_t i = 1; i < 300; ++i)
            ASSERT_NE(want, list->CompareRows(*list->GetItemAt(i), *list->GetItemAt(i + 1), 2)) << i;
    }
}

TEST_F(YColourListTest, EveryChangeIsRecordedWhileEnabledAndARecordRestoresTheRows)
{
    Make();
    list->SetColumnType(1, 0);
    YUndoHistory& history = list->Undo().history;
    list->AddItem(Row("a"), false);  // disabled: nothing
    EXPECT_EQ(0, history.GetCount());
    list->Undo().enabled = 1;
    list->AddItem(Row("b"), false);
    list->AddItem(Row("c"), false);
    EXPECT_EQ(2, history.GetCount());
    list->SortByColumn(1, YLBClass::kSortDescending, 0);
    list->SelectItem(1, YLBClass::kSelectOnly, false, false);
    EXPECT_TRUE(list->DeleteCurrent());
    EXPECT_EQ(3, history.GetCount());
    EXPECT_EQ("b a", Texts());
    list->Clear();
    EXPECT_EQ(4, history.GetCount());
    EXPECT_EQ(0, list->GetCount());

    // The record after "c" was added: a b c, with nothing selected.
    list->Undo().Apply(history.GetAt(2));
    EXPECT_EQ("a b c", Texts());
    int32_t current = 0;
    EXPECT_FALSE(list->GetCurrent(&current));
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(0, list->GetItemAt(i)->selected);
    list->Undo().Apply(history.GetAt(4));
    EXPECT_EQ("", Texts());

    list->Undo().enabled = 0;
    list->AddItem(Row("d"), false);
    list->Clear();
    EXPECT_EQ(4, history.GetCount());
}

TEST_F(YColourListTest, RowsPaintTheirStateAndSwatches)
{
    Make(false);
    list->AddItem(Row("", RGB(200, 30, 60)), false);
    list->AddItem(Row("", RGB(20, 160, 90)), false);
    list->SelectItem(2, YLBClass::kSelectOnly, false, false);
    const YRect one = Client(1);
    const YRect two = Client(2);
    const YRect rows = list->GetRowsRect();
    auto draw = [&](YTestDraw& d) { list->DrawList(d.Dc(), d.Rect(), 0); };

    owner.SetFocus();
    Pump();
    YTestDraw unfocused(rows.right + 1, rows.bottom + 1);
    draw(unfocused);
    const int32_t mid = (one.top + one.bottom) / 2;
    EXPECT_EQ(Scheme(41), unfocused.Pixel(one.right - 5, mid));
    EXPECT_EQ(Scheme(44), unfocused.Pixel(two.right - 5, mid + list->GetRowHeight()));
    EXPECT_EQ(Scheme(40), unfocused.Pixel(10, rows.bottom - 1));
    EXPECT_EQ(YListBox_Col::kGridColour, unfocused.Pixel(one.right - 5, one.bottom));
    // The swatch: 3 to 31 across, 2 in from the row's top and bottom, outlined black.
    EXPECT_EQ(RGB(0, 0, 0), unfocused.Pixel(one.left + 3, mid));
    EXPECT_EQ(RGB(0, 0, 0), unfocused.Pixel(one.left + 31, mid));
    EXPECT_EQ(RGB(0, 0, 0), unfocused.Pixel(one.left + 15, one.top + 2));
    EXPECT_EQ(RGB(0, 0, 0), unfocused.Pixel(one.left + 15, one.bottom - 2));
    EXPECT_EQ(RGB(200, 30, 60), unfocused.Pixel(one.left + 4, one.top + 3));
    EXPECT_EQ(RGB(200, 30, 60), unfocused.Pixel(one.left + 30, one.bottom - 3));
    EXPECT_EQ(Scheme(41), unfocused.Pixel(one.left + 2, mid));
    EXPECT_EQ(Scheme(41), unfocused.Pixel(one.left + 32, mid));
    // No text: past the swatch the row is its fill.
    for (COLORREF c : unfocused.Row(mid, one.left + 32, one.right - 1))
        EXPECT_EQ(Scheme(41), c);

    list->SetFocus();
    Pump();
    YTestDraw focused(rows.right + 1, rows.bottom + 1);
    draw(focused);
    EXPECT_EQ(Scheme(43), focused.Pixel(two.right - 5, (two.top + two.bottom) / 2));
    EXPECT_EQ(RGB(20, 160, 90), focused.Pixel(two.left + 10, two.top + 5));
}

// A paint's swatches are drawn together at its end, a batch at a time: none is lost and
// each keeps its own colour.
TEST_F(YColourListTest, EverySwatchOfAManyRowPaintKeepsItsColour)
{
    Make(false, 210, 760);
    list->SetRowHeight(7);
    for (int32_t i = 0; i < 100; ++i)
        list->AddItem(Row("", RGB(i * 2, 255 - i, 100)), false);
    list->Relayout();
    const YRect rows = list->GetRowsRect();
    YTestDraw d(rows.right + 1, rows.bottom + 1);
    list->DrawList(d.Dc(), d.Rect(), 0);
    ASSERT_GE(list->GetFullRows(), 100);
    for (int32_t n = 1; n <= 100; ++n) {
        const YRect r = Client(n);
        ASSERT_EQ(RGB((n - 1) * 2, 255 - (n - 1), 100), d.Pixel(r.left + 10, r.top + 3)) << n;
        ASSERT_EQ(RGB(0, 0, 0), d.Pixel(r.left + 3, r.top + 3)) << n;
    }
}

TEST_F(YColourListTest, UnderAHeaderTheColourColumnGetsAnInsetSwatch)
{
    Make(true);
    list->AddItem(Row("7\n\nX\n310\n12", RGB(10, 20, 250)), false);
    Pump();
    const YRect one = Client(1);
    const YRect rows = list->GetRowsRect();
    EXPECT_EQ(YListBox_Col::kHeaderHeight, rows.top);
    YTestDraw d(rows.right + 1, rows.bottom + 1);
    list->DrawList(d.Dc(), d.Rect(), 0);
    // Column 2 spans 30 .. 69: the swatch from 35 to 64, 3 in from the top and bottom.
    const int32_t mid = (one.top + one.bottom) / 2;
    EXPECT_EQ(RGB(0, 0, 0), d.Pixel(35, mid));
    EXPECT_EQ(RGB(0, 0, 0), d.Pixel(64, mid));
    EXPECT_EQ(RGB(0, 0, 0), d.Pixel(50, one.top + 3));
    EXPECT_EQ(RGB(0, 0, 0), d.Pixel(50, one.bottom - 3));
    EXPECT_EQ(RGB(10, 20, 250), d.Pixel(36, one.top + 4));
    EXPECT_EQ(Scheme(41), d.Pixel(34, mid));
    EXPECT_EQ(Scheme(41), d.Pixel(65, mid));
    // The text columns draw something in the text colour's place.
    bool inked = false;
    for (int32_t x = 72; x < 108; ++x)
        for (int32_t y = one.top + 2; y < one.bottom - 1; ++y)
            inked = inked || d.Pixel(x, y) != Scheme(41);
    EXPECT_TRUE(inked);
}

// Rows that all fit bring no bar; one row more brings it, and its far end shows the last row
// whole at the bottom of the view (no empty row below it), whether the view ends on a whole
// row or on part of one.
TEST_F(YColourListTest, TheBarComesOnlyWhenTheRowsDoNotFitAndEndsOnTheLastRow)
{
    for (int32_t extra : {0, 1, 7}) {
        for (int32_t more : {-1, 0, 1, 4}) {
            SCOPED_TRACE(std::to_string(extra) + " " + std::to_string(more));
            Make(true, 210, 200);
            list->Relayout();
            const int32_t h = list->GetRowHeight();
            // A view of exactly ten rows, then a part row more.
            Make(true, 210, YLBClass::kHeaderHeight + 10 * h + 2 * 2 + extra);
            list->Relayout();
            const int32_t rows = list->GetRowsRect().bottom - list->GetRowsRect().top + 1;
            const int32_t fit = rows / h;
            const int32_t n = fit + more;
            for (int32_t i = 1; i <= n; ++i)
                list->AddItem(Row((std::to_string(i) + "\n\nA\n" + std::to_string(i) + "\n5").c_str()), false);
            list->Relayout();
            Pump();
            const bool shown = list->GetVBar() && IsWindowVisible(list->GetVBar()->GetHandle());
            EXPECT_EQ(n * h > rows, shown) << n << " rows of " << h << " in " << rows;
            if (!shown)
                continue;
            list->ScrollToY(1 << 30, true);
            Pump();
            YRect last;
            ASSERT_TRUE(list->GetItemRect(n, &last));
            // The list shows whole rows from the top: the last one whole, less than a row below it.
            EXPECT_LE(last.bottom, list->GetRowsRect().bottom);
            EXPECT_GT(last.bottom + h, list->GetRowsRect().bottom);
        }
    }
}

TEST_F(YColourListTest, ThePalettePaneLaysOutAndScrollsWithNoneOneAndManyRows)
{
    for (int32_t n : {0, 1, 300}) {
        SCOPED_TRACE(n);
        Make(true, 210, 300);
        for (int32_t i = 1; i <= n; ++i)
            list->AddItem(Row((std::to_string(i) + "\n\nA\n" + std::to_string(300 + i) + "\n5").c_str(),
                              RGB(i % 256, 0, 0)),
                          false);
        list->Relayout();
        EXPECT_EQ(list->GetRowsRect().top, YLBClass::kHeaderHeight);
        // The rows, and the view's part row when they do not fit.
        const int32_t view = list->GetContentSize().y;
        const int32_t rowsLength = n * list->GetRowHeight();
        EXPECT_EQ(rowsLength > view ? rowsLength + view % list->GetRowHeight() : std::max(rowsLength, 1),
                  list->GetScrollAreaRect().bottom + 1);
        EXPECT_GE(list->GetFullRows(), 10);
        EXPECT_EQ(n > list->GetFullRows(), list->GetVBar() && IsWindowVisible(list->GetVBar()->GetHandle()));
        EXPECT_EQ(1, list->GetTopItem());
        KeyDown(*list, VK_END);
        EXPECT_EQ(n > 0 ? n : -1, list->GetCurrentIndex());
        if (n > 0) {
            YRect r;
            EXPECT_TRUE(list->GetItemRect(n, &r));
            EXPECT_LE(r.bottom, list->GetRowsRect().bottom);
        }
        if (n == 300) {
            EXPECT_EQ(300 - list->GetFullRows() + 1, list->GetTopItem());
            KeyDown(*list, VK_HOME);
            EXPECT_EQ(1, list->GetTopItem());
            list->SortByColumn(1, YLBClass::kSortDescending, 0);
            EXPECT_EQ(300, YwListFieldInt(YwListField(list->GetItemAt(1)->text, 1)));
        }
    }
}

}  // namespace
