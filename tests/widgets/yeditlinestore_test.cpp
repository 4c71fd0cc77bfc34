/*
 * Checks the rows of an edit text and the paragraphs they form. A row's kind decides whether the
 * next row starts a paragraph, and numbering turns the kinds into paragraph numbers, either for
 * all rows at once or for the last one as it is appended. The tests also follow the current row
 * through insertions and deletions, look up a paragraph column and translate line end marks. Rows,
 * paragraphs and columns count from 1, and 0 stands for none.
 */
#include "widgets/yeditlinestore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rows of the given kinds ('1' ends a paragraph, '2' continues, '3' the last).
void Fill(YEditLineStore& store, const std::string& kinds)
{
    // Clear leaves no row at all, so the store ends up with exactly one row per digit. The rows
    // are not numbered yet: that takes Renumber or RenumberLast.
    store.Clear();
    for (char k : kinds)
        store.AppendRow()->SetRowKind(static_cast<uint16_t>(k - '0'));
}

// Writes each row as its paragraph number, with an s where the row starts the paragraph: "2s 2 2 "
// is one paragraph of three rows.
std::string Paragraphs(const YEditLineStore& store)
{
    std::string out;
    for (int32_t i = 1; i <= store.GetRowCount(); ++i) {
        const YSEditLineData* row = store.GetRow(i);
        out += std::to_string(row->paragraph) + (row->StartsParagraph() ? "s" : "") + " ";
    }
    return out;
}

}  // namespace

TEST(YEditLineStoreTest, ANewRowIsAnEmptyLastRowThatStartsAParagraph)
{
    const YSEditLineData row;
    EXPECT_EQ(row.GetRowKind(), YSEditLineData::kRowLast);
    EXPECT_EQ(row.GetLineEndKind(), 0);
    EXPECT_TRUE(row.StartsParagraph());
    // Numbering starts at 1, so 0 marks a row that has not been numbered.
    EXPECT_EQ(row.paragraph, 0u);
    EXPECT_EQ(row.firstColumn, 1u);
    EXPECT_EQ(row.CharCount(), 0);
}

TEST(YEditLineStoreTest, RenumberingStartsAParagraphAfterEveryRowThatIsNotAContinuation)
{
    YEditLineStore store;
    Fill(store, "1221213");
    // The kinds split as 1, 221, 21, 3: a paragraph runs through its 2s up to the first row of
    // another kind.
    EXPECT_EQ(store.Renumber(), 4);
    EXPECT_EQ(store.GetParagraphCount(), 4);
    EXPECT_EQ(Paragraphs(store), "1s 2s 2 2 3s 3 4s ");
    // A row that stops continuing splits its paragraph.
    store.GetRow(2)->SetRowKind(YSEditLineData::kRowEndsParagraph);
    // Row 3 now follows an ending row and starts paragraph 3, which moves each later paragraph up
    // by one.
    EXPECT_EQ(store.Renumber(), 5);
    EXPECT_EQ(Paragraphs(store), "1s 2s 3s 3 4s 4 5s ");
}

// Rows numbered one by one as they are appended come out as a whole renumbering numbers them,
// whatever kinds they have; rows appended without numbers before are numbered all at once.
TEST(YEditLineStoreTest, NumberingTheLastRowAsItComesMatchesRenumbering)
{
    // The kinds include a text that ends on a continuation, "22", which still counts as one
    // paragraph.
    for (const std::string kinds : {"1", "3", "1111", "1221213", "2223", "12121", "22"}) {
        SCOPED_TRACE(kinds);
        YEditLineStore whole, oneByOne;
        Fill(whole, kinds);
        const int32_t count = whole.Renumber();
        oneByOne.Clear();
        for (char k : kinds) {
            oneByOne.AppendRow()->SetRowKind(static_cast<uint16_t>(k - '0'));
            oneByOne.RenumberLast();
        }
        EXPECT_EQ(Paragraphs(oneByOne), Paragraphs(whole));
        EXPECT_EQ(oneByOne.GetParagraphCount(), count);
    }
    YEditLineStore store;
    Fill(store, "1221");
    store.AppendRow()->SetRowKind(YSEditLineData::kRowLast);
    EXPECT_EQ(store.RenumberLast(), 3);
    EXPECT_EQ(Paragraphs(store), "1s 2s 2 2 3s ");
}

TEST(YEditLineStoreTest, TheCurrentRowStaysOnItsRowThroughInsertionsAndDeletions)
{
    YEditLineStore store;
    ASSERT_TRUE(store.Reset());
    EXPECT_EQ(store.GetRowCount(), 1);
    EXPECT_EQ(store.GetCurrentIndex(), 1);
    // The pointer is kept to show that the current row is the same row object after the insertion,
    // while its index moves from 1 to 2.
    YSEditLineData* first = store.GetCurrentRow();
    store.InsertRowAfter(0);  // before the first
    EXPECT_EQ(store.GetCurrentRow(), first);
    EXPECT_EQ(store.GetCurrentIndex(), 2);
    store.InsertAfterCurrent();
    EXPECT_EQ(store.GetCurrentIndex(), 2);
    EXPECT_EQ(store.GetRowCount(), 3);
    // Deleting the current row, 2 of 3, makes the row before it current. Two rows are left, so
    // index 3 is refused from here on.
    EXPECT_TRUE(store.DeleteRow(2));
    EXPECT_EQ(store.GetCurrentIndex(), 1);
    EXPECT_FALSE(store.DeleteRow(3));
    EXPECT_FALSE(store.SetCurrent(0));
    EXPECT_EQ(store.GetRow(0), nullptr);
    EXPECT_EQ(store.GetRow(3), nullptr);
    // InsertRowAfter takes 0 for the place before the first row, but an index past the last row
    // inserts nothing.
    EXPECT_EQ(store.InsertRowAfter(5), nullptr);
    store.Clear();
    EXPECT_EQ(store.GetCurrentRow(), nullptr);
}

TEST(YEditLineStoreTest, AParagraphColumnIsFoundInTheRowThatHoldsIt)
{
    YEditLineStore store;
    Fill(store, "1223");
    const uint32_t firsts[] = {1, 1, 11, 21};
    for (int32_t i = 1; i <= 4; ++i)
        store.GetRow(i)->firstColumn = firsts[i - 1];
    // The lookup goes by paragraph number, so the rows must be numbered first.
    store.Renumber();
    // Paragraph 2 has rows starting at columns 1, 11 and 21. Column 10 is still in row 2, column
    // 11 opens row 3, and column 25 is column 25 - 21 + 1 = 5 of row 4. There is no paragraph 3,
    // so its row is 0.
    struct Case {
        uint32_t paragraph, column;
        int32_t row, rowColumn;
    } const cases[] = {{1, 1, 1, 1}, {2, 1, 2, 1}, {2, 10, 2, 10}, {2, 11, 3, 1}, {2, 25, 4, 5}, {3, 1, 0, 0}};
    for (const Case& c : cases) {
        int32_t rowColumn = 0;
        EXPECT_EQ(store.FindParagraphRow(c.paragraph, c.column, &rowColumn), c.row) << c.paragraph << ":" << c.column;
        if (c.row) {
            EXPECT_EQ(rowColumn, c.rowColumn) << c.paragraph << ":" << c.column;
        }
    }
}

TEST(YEditLineStoreTest, LineEndMarksAndTheKindsTheyStandFor)
{
    EXPECT_EQ(YwLineEndMark(1), YChar('-', kYwTagControl));
    EXPECT_EQ(YwLineEndMark(2), YChar('*', kYwTagControl));
    EXPECT_EQ(YwLineEndMark(3), YChar('@', kYwTagControl));
    EXPECT_EQ(YwLineEndMark(0), YChar('@', kYwTagControl));
    struct Case {
        YChar ch;
        uint16_t kind;
    } const cases[] = {{YChar('-', kYwTagControl), 1}, {YChar(13, kYwTagBasic), 1}, {YChar('*', kYwTagControl), 2},
                       {YChar('@', kYwTagControl), 3}, {YChar(10, kYwTagBasic), 3}, {YChar('x', kYwTagBasic), 3}};
    // Carriage return counts as the '-' mark; line feed and ordinary characters fall to kind 3.
    for (const Case& c : cases)
        EXPECT_EQ(YwLineEndKindOf(c.ch), c.kind) << c.ch.code;
    // Both the character and its tag must match: a '-' with the basic tag is no mark, nor is a ')'
    // with the control tag.
    EXPECT_FALSE(YwIsLineEndMark(YChar('-', kYwTagBasic)));
    EXPECT_FALSE(YwIsLineEndMark(YChar(')', kYwTagControl)));
}
