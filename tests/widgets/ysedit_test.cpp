/*
 * Drives a windowless YSEdit through its public calls and checks the state it reports. In the
 * fixture's tests Make sets the kind, lays out a 400 x 200 view and fills the rows; operations,
 * caret moves or pastes follow, and the results are read back as plain strings, with the caret as
 * "column,row". Each character measures 8 pixels, so the expected columns and pixels are exact.
 * Layout calls come after Make, because Make lays the view out again.
 */
#include "widgets/ysedit.h"

#include <gtest/gtest.h>

#include "widgets/ysedit_testing.h"

using E = YSEdit;

// ---- Kinds ----

TEST_F(YSEditCoreTest, EachKindSetsItsWords)
{
    // Bits in modeOn must all be set and bits in modeOff all clear; a mode bit in neither is not
    // checked. kindBits is compared exactly, but over three flags only.
    struct Case {
        int32_t kind;
        uint16_t modeOn, modeOff;
        uint16_t kindBits;
        uint16_t frameLook;
        bool readOnly, undo;
        int32_t rowHeight, leftMargin, topMargin;
    } const cases[] = {
        {10, E::kModeMultiLine | E::kModeLineEndMarks | E::kModeEofText | E::kModeReplaceSelection,
         E::kModePassThrough | E::kModeNoModification, E::kKindTopBand, 1, false, true, 19, 10, 21},
        {11, E::kModeReplaceSelection, E::kModeMultiLine | E::kModeLineEndMarks, E::kKindSelectAtFocus, 1, false, true,
         17, 2, 2},
        {12, E::kModeMultiLine | E::kModeCaretReturn, E::kModeLineEndMarks, 0, 2, true, false, 19, 10, 2},
        {21, E::kModeMultiLine | E::kModePassThrough | E::kModeCaretReturn | E::kModeNoModification,
         E::kModeReplaceSelection, 0, 0, false, false, 19, 10, 2},
        {22, E::kModeMultiLine | E::kModeCaretReturn, E::kModeReplaceSelection | E::kModeNoModification, 0, 0, false,
         false, 19, 10, 2},
        {30, E::kModeMultiLine | E::kModeCaretReturn | E::kModeNoModification, E::kModeReplaceSelection, 0, 0, false,
         false, 19, 10, 2},
        // Any other number: the defaults every kind starts from.
        {40, E::kModeMultiLine | E::kModeReplaceSelection, E::kModeCaretReturn | E::kModeNoModification, 0, 0, false,
         true, 19, 10, 2},
    };
    for (const Case& c : cases) {
        // A new editor for each case, so nothing set by the kind before can hide a missing
        // default.
        YSEdit e;
        e.SetEditKind(c.kind);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(e.GetEditKind(), c.kind);
        EXPECT_EQ(e.GetModeWord() & c.modeOn, c.modeOn);
        EXPECT_EQ(e.GetModeWord() & c.modeOff, 0);
        // No case lists kKindWordWrap, so this also asserts that it is off for each of these
        // kinds.
        EXPECT_EQ(e.GetKindWord() & (E::kKindTopBand | E::kKindSelectAtFocus | E::kKindWordWrap), c.kindBits);
        EXPECT_EQ(e.GetFrameLook(), c.frameLook);
        EXPECT_EQ(e.IsReadOnly(), c.readOnly);
        EXPECT_EQ(e.IsUndoRecording(), c.undo);
        EXPECT_EQ(e.GetRowHeight(), c.rowHeight);
        EXPECT_EQ(e.GetLeftMargin(), c.leftMargin);
        EXPECT_EQ(e.GetTopMargin(), c.topMargin);
        EXPECT_EQ(e.GetFontSize(), 14);
        EXPECT_EQ(e.GetRowCount(), 1);
        EXPECT_TRUE(e.IsEmpty());
    }
}

TEST_F(YSEditCoreTest, AKindChangeClearsWhatTheKindBeforeSet)
{
    Make(10);
    // Kind 10 turned on the marks, the end text and the top band with its margin of 21; all of
    // them must go, since kind 21 does not use them.
    edit.SetEditKind(21);
    EXPECT_EQ(edit.GetModeWord() & (E::kModeLineEndMarks | E::kModeEofText), 0);
    EXPECT_EQ(edit.GetKindWord() & E::kKindTopBand, 0);
    EXPECT_EQ(edit.GetTopMargin(), 2);
    edit.SetEditKind(10);
    EXPECT_EQ(edit.GetModeWord() & (E::kModePassThrough | E::kModeNoModification), 0);
}

// ---- Layout ----

TEST_F(YSEditCoreTest, LayoutCountsAPartialRowWhenMoreThanAThirdOfItShows)
{
    Make(30);  // row height 19, margins 2 and 2
    struct Case {
        int32_t height, full, visible;
        bool partial;
    } const cases[] = {
        {4 + 19 * 5, 5, 5, false},
        {4 + 19 * 5 + 6, 5, 5, false},  // 6 of 19 is not more than a third
        {4 + 19 * 5 + 7, 5, 6, true},
        {4 + 19 * 5 + 18, 5, 6, true},
        {10, 1, 1, false},  // less than one row: at least one
    };
    // The margins take 4 pixels, the rest is divided by 19. A remainder of 7 counts as a row
    // because 7 * 3 = 21 exceeds 19, while 6 * 3 = 18 does not.
    for (const Case& c : cases) {
        edit.LayoutForSize(200, c.height);
        EXPECT_EQ(edit.GetFullRows(), c.full) << c.height;
        EXPECT_EQ(edit.GetVisibleRows(), c.visible) << c.height;
        EXPECT_EQ((edit.GetViewWord() & E::kViewPartialRow) != 0, c.partial) << c.height;
    }
    // Both values fit a quarter of the width with a floor of 1: 400 / 4 = 100, while 3 / 4 would
    // give 0.
    edit.LayoutForSize(3, 100);
    EXPECT_EQ(edit.GetHStep(), 1);
    edit.LayoutForSize(400, 100);
    EXPECT_EQ(edit.GetHStep(), 100);
}

TEST_F(YSEditCoreTest, WhenAllRowsFitTheTopRowBecomesOne)
{
    Make(30, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    edit.LayoutForSize(200, 4 + 19 * 3);
    // Ten rows with three visible put the last page's top at 10 - 3 + 1 = 8. The later resize must
    // move only the view, not the caret.
    Op(kYwEditDocEnd);
    EXPECT_EQ(edit.GetTopRow(), 8);
    EXPECT_EQ(Caret(), "3,10");
    edit.LayoutForSize(200, 4 + 19 * 12);
    EXPECT_EQ(edit.GetTopRow(), 1);
    EXPECT_EQ(Caret(), "3,10");
    EXPECT_EQ(edit.GetCaretRow(), 10);
}

// ---- Caret ----

TEST_F(YSEditCoreTest, AnEmptyEditorHasOneRowAndTheCaretStaysAtItsStart)
{
    Make(10);
    EXPECT_EQ(Rows(), (std::vector<std::string>{""}));
    EXPECT_EQ(Caret(), "1,1");
    for (uint16_t op : {kYwEditLeft, kYwEditUp, kYwEditBackspace, kYwEditDelete, kYwEditRight, kYwEditDown}) {
        EXPECT_EQ(Op(op), 0u) << op;
        EXPECT_EQ(Caret(), "1,1") << op;
    }
    // The end of the last row reads as the control character 'Z'; the end of a row with another
    // after it reads as '@'.
    EXPECT_EQ(edit.GetCharAtCaret(), YChar('Z', kYwTagControl));
    EXPECT_FALSE(edit.IsModified());
}

TEST_F(YSEditCoreTest, RightAndLeftCrossRows)
{
    Make(10, {"ab", "cd"});
    Op(kYwEditLineEnd);
    EXPECT_EQ(Caret(), "3,1");
    EXPECT_EQ(edit.GetCharAtCaret(), YChar('@', kYwTagControl));
    Op(kYwEditRight);
    EXPECT_EQ(Caret(), "1,2");
    Op(kYwEditLeft);
    EXPECT_EQ(Caret(), "3,1");
    // The caret's x counts from the start of the text: 16 here, without kind 10's left margin of
    // 10.
    EXPECT_EQ(edit.GetCaretX(), 2 * kYwTestCharWidth);
}

TEST_F(YSEditCoreTest, UpToAShortRowAndBackKeepsTheEarlierX)
{
    Make(10, {"abcdefgh", "ab", "abcdefgh"});
    // Column 7 is x 48. The short row can only offer column 3, so the wanted x has to be kept
    // apart from the caret's own x for the next move to return to 7.
    edit.MoveCaretTo(7, 3);
    Op(kYwEditUp);
    EXPECT_EQ(Caret(), "3,2");
    Op(kYwEditUp);
    EXPECT_EQ(Caret(), "7,1");
    Op(kYwEditDown);
    Op(kYwEditDown);
    EXPECT_EQ(Caret(), "7,3");
}

TEST_F(YSEditCoreTest, AColumnGoesToTheNearerCharacterEdge)
{
    Make(10, {"abcdef"});
    struct Case {
        int32_t x, column;
    } const cases[] = {{-5, 1}, {0, 1}, {3, 1}, {4, 1}, {5, 2}, {8, 2}, {12, 2}, {13, 3}, {47, 7}, {200, 7}};
    // Character edges lie at 0, 8, 16 and so on, and a tie goes left: 4 gives column 1, 5 gives
    // column 2. Values outside the row clamp to its first or last column.
    for (const Case& c : cases)
        EXPECT_EQ(edit.ColumnFromX(1, c.x), c.column) << c.x;
}

TEST_F(YSEditCoreTest, APointBelowTheLastRowIsOnTheLastRow)
{
    Make(30, {"abc", "de"});
    int32_t column = 0, row = 0;
    edit.PointToPos(10 + 100, 2 + 19 * 6, &column, &row);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 3);
    // Unlike ColumnFromX, the point includes the margins: 19 - 10 = 9 is nearest the edge at 8, so
    // column 2. A y inside the top margin belongs to row 1.
    edit.PointToPos(10 + 9, 0, &column, &row);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
}

TEST_F(YSEditCoreTest, PageKeysMoveAtLeastOneRowWithOneVisibleRow)
{
    Make(30, {"1", "2", "3", "4"});
    // Visible rows less one would be a step of 0 here, and the keys would never move.
    edit.LayoutForSize(200, 4 + 19);
    ASSERT_EQ(edit.GetVisibleRows(), 1);
    Op(kYwEditPageDown);
    EXPECT_EQ(edit.GetTopRow(), 2);
    EXPECT_EQ(Caret(), "1,2");
    Op(kYwEditPageDown);
    Op(kYwEditPageDown);
    EXPECT_EQ(edit.GetTopRow(), 4);
    Op(kYwEditPageUp);
    EXPECT_EQ(edit.GetTopRow(), 3);
    EXPECT_EQ(Caret(), "1,3");
}

TEST_F(YSEditCoreTest, PagesMoveByTheVisibleRowsLessOneAndEndAtTheDocumentEnds)
{
    std::vector<std::string> rows;
    for (int i = 1; i <= 20; ++i)
        rows.push_back("r" + std::to_string(i));
    Make(30, rows);
    edit.LayoutForSize(200, 4 + 19 * 5);
    Op(kYwEditPageDown);
    EXPECT_EQ(edit.GetTopRow(), 5);
    EXPECT_EQ(Caret(), "1,5");
    // The step is 4, so the top goes 5, 9, 13 and then 16 instead of 17, as 20 - 5 + 1 = 16 is the
    // last full page. Only a further page down takes the caret to the document's end.
    for (int i = 0; i < 3; ++i)
        Op(kYwEditPageDown);
    EXPECT_EQ(edit.GetTopRow(), 16);  // the last page
    Op(kYwEditPageDown);
    EXPECT_EQ(Caret(), "4,20");
    Op(kYwEditPageUp);
    EXPECT_EQ(edit.GetTopRow(), 12);
    for (int i = 0; i < 3; ++i)
        Op(kYwEditPageUp);
    EXPECT_EQ(edit.GetTopRow(), 1);
    Op(kYwEditPageUp);
    EXPECT_EQ(Caret(), "1,1");
}

TEST_F(YSEditCoreTest, ParagraphPositionsFollowTheRows)
{
    Make(10, {"abc", "defg"});
    edit.MoveCaretTo(3, 2);
    int32_t paragraph = 0, column = 0;
    edit.GetParagraphPos(&paragraph, &column);
    EXPECT_EQ(paragraph, 2);
    EXPECT_EQ(column, 3);
    // The argument order differs from GetParagraphPos: here the column comes first, then the
    // paragraph. The two failing calls name paragraphs 0 and 3 of a two-paragraph text and must
    // leave the caret alone.
    EXPECT_TRUE(edit.SetParagraphPos(2, 1));
    EXPECT_EQ(Caret(), "2,1");
    EXPECT_FALSE(edit.SetParagraphPos(1, 0));
    EXPECT_FALSE(edit.SetParagraphPos(1, 3));
    EXPECT_EQ(Caret(), "2,1");
}

// ---- Selection ----

TEST_F(YSEditCoreTest, TheSelectedTextAcrossRowsCarriesTheLineEndMarks)
{
    Make(10, {"abc", "de", "fgh"});
    edit.GetLines().GetRow(1)->SetLineEndKind(1);
    edit.GetLines().GetRow(2)->SetLineEndKind(2);
    // Arguments are column, row, column, row, and the end column is exclusive: column 3 of "fgh"
    // takes only "fg".
    edit.Select(2, 1, 3, 3);
    EXPECT_TRUE(edit.HasSelection());
    EXPECT_EQ(YEditSelected(edit), "bc{-}de{*}fg");
    // Selected backwards: the same text.
    edit.Select(3, 3, 2, 1);
    EXPECT_EQ(YEditSelected(edit), "bc{-}de{*}fg");
    edit.GetLines().GetRow(2)->SetLineEndKind(3);
    // Ending at column 1 of row 3 takes the line end of row 2 but no text of row 3.
    edit.Select(1, 2, 1, 3);
    EXPECT_EQ(YEditSelected(edit), "de{@}");
    edit.ClearSelection();
    EXPECT_FALSE(edit.HasSelection());
    EXPECT_EQ(YEditSelected(edit), "");
}

TEST_F(YSEditCoreTest, ALineSelectionTakesWholeRows)
{
    Make(10, {"abc", "de", "fgh"});
    edit.MoveCaretTo(2, 1);
    edit.SetSelectionMode(YSEdit::kSelLines);
    edit.SetAnchor();
    edit.MoveCaretTo(1, 2);
    // Row 2 is taken whole although the caret stands at its start, and the last row's own line end
    // is left out.
    EXPECT_EQ(YEditSelected(edit), "abc{@}de");
    EXPECT_TRUE(edit.GetRow(1)->IsRowSelected());
    EXPECT_TRUE(edit.GetRow(2)->IsRowSelected());
    EXPECT_FALSE(edit.GetRow(3)->IsRowSelected());
    edit.ClearSelection();
    EXPECT_FALSE(edit.GetRow(1)->IsRowSelected());
}

// ---- Rows from text ----

TEST_F(YSEditCoreTest, APasteOfCrLfMakesTwoRowsInAnEditorAndOneInAField)
{
    for (int32_t kind : {10, 11}) {
        // No rows are passed, so SetRows leaves the text alone; the second pass relies on the kind
        // change having emptied the editor.
        Make(kind);
        edit.PasteText(YEditStr("a\r\nb"));
        EXPECT_EQ(Rows(), kind == 10 ? (std::vector<std::string>{"a", "b"}) : (std::vector<std::string>{"ab"}))
            << kind;
        if (kind == 11) {
            EXPECT_EQ(YEditText(edit.GetCaption()), "ab");
        }
    }
}

TEST_F(YSEditCoreTest, PastedLineEndsTakeTheirKinds)
{
    Make(10);
    edit.PasteText(YEditStr("a\r\nb\r{*}c\rd\ne{-}f{*}g{@}h"));
    // "\r\n" and "\r{*}" each make a single line end of kind 3, with no empty row between. A lone
    // {*} gives kind 2. The last row has no line end and gets row kind 3.
    EXPECT_EQ(Rows(true), (std::vector<std::string>{"a|1.3", "b|1.3", "c|1.3", "d|1.3", "e|1.1", "f|1.2", "g|1.3",
                                                    "h|3.0"}));
    EXPECT_EQ(Caret(), "2,8");
    EXPECT_EQ(edit.GetLines().GetParagraphCount(), 8);
}

TEST_F(YSEditCoreTest, SetCaptionKeepsLineEndsInsideOneRow)
{
    Make(10);
    edit.SetCaption(YEditStr("a\r\nb"));
    // Only pasting splits text into rows, which is why the fixture's SetRows pastes all rows after
    // the first.
    EXPECT_EQ(edit.GetRowCount(), 1);
    EXPECT_EQ(edit.GetCaption().CharCount(), 4);
    EXPECT_EQ(Caret(), "1,1");
    EXPECT_FALSE(edit.IsModified());
    EXPECT_EQ(edit.GetUndoDepth(), YSEdit::kUndoDepth);
}

TEST_F(YSEditCoreTest, AppendLineGivesTheRowKindOfItsLineEnd)
{
    Make(10);
    // Removes the empty row an editor starts with, which would otherwise stand before "a".
    edit.GetLines().Clear();
    edit.AppendLine(YEditStr("a"), 1);
    edit.AppendLine(YEditStr("b"), 0);
    EXPECT_EQ(Rows(true), (std::vector<std::string>{"a|1.1", "b|3.0"}));
    EXPECT_EQ(edit.GetLines().GetParagraphCount(), 2);
    Make(11);
    edit.AppendLine(YEditStr("xy"), 1);
    EXPECT_EQ(YEditText(edit.GetCaption()), "xy");
}
