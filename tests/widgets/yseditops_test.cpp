/*
 * Drives the editor through its operations and checks the rows, caret, selection, undo history,
 * macro and refresh masks that result. The core tests work on an editor without a window: Make
 * sets the kind and rows, Op and Type change them, and Op's result is the refresh mask the caller
 * would have to carry out. The window tests send keys instead and also compare the command codes
 * the owner received, in order. The last test ties an editor to a menu and checks which items its
 * state enables.
 */
#include <gtest/gtest.h>

#include "widgets/yeditcommandstate.h"
#include "widgets/ymenu.h"
#include "widgets/ysedit.h"
#include "widgets/ysedit_testing.h"
#include "win/yclipboard.h"

using E = YSEdit;

namespace {

// A numeric field: digits only, and no text insertion at all (a paste is refused).
class DigitsEdit : public YSEdit {
public:
    // The verdict goes out twice, in refuse and as the return value, and true means refused. The
    // text is ignored, so only the character decides: x is outside '0' to '9' and is turned away.
    // The character is read without a check and must not be null.
    bool FilterChar(YChar* character, const YStr& text, bool* refuse) override
    {
        (void)text;
        *refuse = !(character->tag == kYwTagBasic && character->code >= '0' && character->code <= '9');
        return *refuse;
    }
};

}  // namespace

// ---- Operations without a window ----

TEST_F(YSEditCoreTest, OneStepScrollsAndRowRepaintsAskForTheirMasks)
{
    std::vector<std::string> rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back("row" + std::to_string(i));
    Make(10, rows);
    // 80 pixels in all: 23 above the rows and three rows of 19.
    edit.LayoutForSize(400, 21 + 2 + 19 * 3);  // three rows below the band
    ASSERT_EQ(edit.GetFullRows(), 3);
    // The direction bit names the way the picture moves, not the caret: going down past the last
    // visible row moves the rows up.
    const uint32_t down = E::kRefreshAll | E::kRefreshScrolled | E::kRefreshScrollUp;
    const uint32_t up = E::kRefreshAll | E::kRefreshScrolled | E::kRefreshScrollDown;
    Op(kYwEditDown);
    Op(kYwEditDown);
    // The caret goes from row 1 to 2 and 3 inside the view; the third step reaches row 4, so the
    // top row becomes 2. The mask 0x30F leaves the other bits out of the comparison.
    EXPECT_EQ(Op(kYwEditDown) & 0x30F, down);  // leaves the view at the bottom: one row up
    EXPECT_EQ(edit.GetTopRow(), 2);
    Op(kYwEditUp);
    Op(kYwEditUp);
    // From row 4 with top row 2, two steps up reach rows 3 and 2, still visible; the third reaches
    // row 1 and scrolls.
    EXPECT_EQ(Op(kYwEditUp) & 0x30F, up);
    EXPECT_EQ(edit.GetTopRow(), 1);
    EXPECT_EQ(Op(kYwEditRight), static_cast<uint32_t>(E::kRefreshCaret | E::kRefreshRow));
    EXPECT_EQ(edit.InsertChar(YChar('x', kYwTagBasic)) & E::kRefreshRow, E::kRefreshRow);
    Op(kYwEditLineEnd);
    // At the row's end Delete removes the line break, which shifts all the rows below, so
    // repainting the caret's row would not be enough.
    EXPECT_EQ(Op(kYwEditDelete) & E::kRefreshAll, E::kRefreshAll);  // a join
    EXPECT_EQ(Op(kYwEditCopy), 0u);  // nothing selected
    EXPECT_EQ(Op(kYwEditSetAnchor), 0u);
}

TEST_F(YSEditCoreTest, TheHorizontalFollowMovesByWholeSteps)
{
    Make(10, {std::string(100, 'a')});
    edit.LayoutForSize(200, 100);  // step 50; text area 200 - 2 - 10 - 8 - 1 = 179
    edit.MoveCaretTo(22, 1);       // x 168
    EXPECT_EQ(edit.FollowCaret(), 0u);
    // Column 24 lies 23 characters of 8 pixels in, at 184, beyond the 179 visible. One step of 50
    // brings it to 134, and a single step can still be shown by scrolling.
    edit.MoveCaretTo(24, 1);  // x 184
    EXPECT_EQ(edit.FollowCaret(), static_cast<uint32_t>(E::kRefreshAll | E::kRefreshScrolled | E::kRefreshScrollLeft));
    EXPECT_EQ(edit.GetHOffset(), -50);
    // At x 800 an offset of 600 would leave the caret at 200, still outside, so 650 is the first
    // multiple of 50 that fits. That is twelve steps more than before, and the mask asks for a
    // full repaint with no scroll bits.
    edit.MoveCaretTo(101, 1);  // x 800: several steps
    EXPECT_EQ(edit.FollowCaret(), static_cast<uint32_t>(E::kRefreshAll));
    EXPECT_EQ(edit.GetHOffset(), -650);
    edit.MoveCaretTo(1, 1);
    EXPECT_EQ(edit.FollowCaret(), static_cast<uint32_t>(E::kRefreshAll));
    EXPECT_EQ(edit.GetHOffset(), 0);
}

TEST_F(YSEditCoreTest, WordMovesStopAtWordsAndLineEnds)
{
    Make(10, {"ab  cd.ef", "gh"});
    Op(kYwEditWordRight);
    EXPECT_EQ(Caret(), "5,1");
    Op(kYwEditWordRight);
    EXPECT_EQ(Caret(), "8,1");
    // The two directions differ at a line end: going right from ef passes column 10 and lands on
    // the next row, while going left from that row stops at column 10 first.
    Op(kYwEditWordRight);
    EXPECT_EQ(Caret(), "1,2");
    Op(kYwEditWordLeft);
    EXPECT_EQ(Caret(), "10,1");  // the line end stops it
    Op(kYwEditWordLeft);
    EXPECT_EQ(Caret(), "8,1");
    Op(kYwEditWordLeft);
    EXPECT_EQ(Caret(), "5,1");
    Op(kYwEditWordLeft);
    EXPECT_EQ(Caret(), "1,1");
    edit.MoveCaretTo(6, 1);
    // Inside cd the word ends before the dot, so neither the dot nor ef is taken.
    Op(kYwEditSelectWord);
    EXPECT_EQ(YEditSelected(edit), "cd");
}

TEST_F(YSEditCoreTest, LineBreaksTakeTheDefaultKindAndIndentLikeTheRowAbove)
{
    Make(10, {"  ab"});
    Op(kYwEditLineEnd);
    Op(kYwEditNewLine);
    // With true, Rows adds two numbers to each row: the row kind, then the line-end kind. The new
    // break has kind 3, the default here, and the last row has no line end, so 0. The two blanks
    // of the row above are copied, which puts the caret at column 3.
    EXPECT_EQ(Rows(true), (std::vector<std::string>{"  ab|1.3", "  |3.0"}));
    EXPECT_EQ(Caret(), "3,2");
    // One step: the indent goes with its break.
    Op(kYwEditUndo);
    EXPECT_EQ(Rows(true), (std::vector<std::string>{"  ab|3.0"}));
    edit.MoveCaretTo(4, 1);
    edit.SetDefaultLineEnd(1);
    // The break falls between a and b; b moves down and gets the same two blanks in front.
    Op(kYwEditNewLine);
    EXPECT_EQ(Rows(true), (std::vector<std::string>{"  a|1.1", "  b|3.0"}));
}

TEST_F(YSEditCoreTest, OverwriteAppendsAtTheEndAndReplacesInTheMiddle)
{
    Make(10, {"abc"});
    Op(kYwEditInsertMode);
    EXPECT_EQ(edit.GetModeWord() & E::kModeInsert, 0);
    // Behind the last character there is nothing to replace, so d is added even in overwrite mode.
    Op(kYwEditLineEnd);
    Type("d");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abcd"}));
    edit.MoveCaretTo(2, 1);
    Type("XY");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"aXYd"}));
    // A text never overwrites past the row's end.
    edit.PasteText(YEditStr("123"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"aXY123"}));
    // The paste replaced d and added 123 as one step, so a single undo takes the three digits away
    // and puts d back.
    Op(kYwEditUndo);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"aXYd"}));
}

TEST_F(YSEditCoreTest, BackspaceAndDeleteOnSelectionsCharactersAndRows)
{
    Make(10, {"abc", "def"});
    edit.MoveCaretTo(1, 2);
    Op(kYwEditBackspace);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abcdef"}));
    // The caret stays at the seam: column 4 is where the three letters of the first row ended.
    EXPECT_EQ(Caret(), "4,1");
    Op(kYwEditBackspace);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abdef"}));
    // Columns 2 up to but not including 4 hold b and d of abdef.
    edit.Select(2, 1, 4, 1);
    Op(kYwEditDelete);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"aef"}));
    EXPECT_FALSE(edit.HasSelection());
    // The whole row's text goes, not just the part behind the caret, and an empty row remains.
    Op(kYwEditDeleteLineText);
    EXPECT_EQ(Rows(), (std::vector<std::string>{""}));
}

TEST_F(YSEditCoreTest, NoModificationAndReadOnlyEditorsRefuseEveryChange)
{
    // The first pass refuses by the editor's kind, the second by the read-only flag on an ordinary
    // editor; both must give the same results.
    for (int pass = 0; pass < 2; ++pass) {
        Make(pass == 0 ? 30 : 10, {"abc", "def"});
        if (pass == 1)
            edit.SetReadOnly(true, false);
        SCOPED_TRACE(pass);
        // A selection over both rows gives the delete and cut operations something to remove, so a
        // 0 means refused and not merely nothing to do.
        edit.Select(1, 1, 2, 2);
        for (uint16_t op : {kYwEditNewLine, kYwEditDelete, kYwEditCut, kYwEditPaste, kYwEditBackspace, kYwEditTab,
                            kYwEditClear, kYwEditDeleteLineText, kYwEditInsertMode})
            EXPECT_EQ(Op(op), 0u) << op;
        EXPECT_EQ(Rows(), (std::vector<std::string>{"abc", "def"}));
        EXPECT_FALSE(edit.IsMenuCommandEnabled(E::kCmdCut));
        EXPECT_FALSE(edit.IsMenuCommandEnabled(E::kCmdDelete));
        EXPECT_FALSE(edit.IsMenuCommandEnabled(E::kCmdPaste));
        // Moving the caret is no change to the text and still works: it ends behind def.
        Op(kYwEditDocEnd);
        EXPECT_EQ(Caret(), "4,2");
    }
}

// ---- Undo ----

TEST_F(YSEditCoreTest, AJoinUndoneSplitsWithItsLineEndKind)
{
    Make(10, {"ab", "cd"});
    // Kind 1 differs from the default 3, so the undo below can get it right only from what the
    // history kept of the removed break.
    edit.GetLines().GetRow(1)->SetLineEndKind(1);
    Op(kYwEditLineEnd);
    Op(kYwEditDelete);
    EXPECT_EQ(Rows(true), (std::vector<std::string>{"abcd|3.0"}));
    Op(kYwEditUndo);
    EXPECT_EQ(Rows(true), (std::vector<std::string>{"ab|1.1", "cd|3.0"}));
    Op(kYwEditRedo);
    EXPECT_EQ(Rows(true), (std::vector<std::string>{"abcd|3.0"}));
}

TEST_F(YSEditCoreTest, TypingAfterAnUndoDropsTheRedo)
{
    Make(10);
    Type("ab");
    // Each typed letter is its own step, so this takes b alone and leaves a for the c to follow.
    Op(kYwEditUndo);
    EXPECT_TRUE(edit.CanRedo());
    Type("c");
    EXPECT_FALSE(edit.CanRedo());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ac"}));
}

TEST_F(YSEditCoreTest, ARedoOfALineBreakKeepsTheKindItHad)
{
    Make(10, {"ab"});
    edit.MoveCaretTo(2, 1);
    edit.SetDefaultLineEnd(2);
    Op(kYwEditNewLine);
    Op(kYwEditUndo);
    // The default changes between undo and redo. A redo that made the break afresh would give kind
    // 1; the history has to supply the 2.
    edit.SetDefaultLineEnd(1);
    Op(kYwEditRedo);
    EXPECT_EQ(Rows(true), (std::vector<std::string>{"a|1.2", "b|3.0"}));
}

TEST_F(YSEditCoreTest, UndoPutsBackWhatTheFieldsFilterWouldRefuse)
{
    // A separate editor is used because the filter is an override, which the fixture's own editor
    // does not have.
    DigitsEdit digits;
    digits.SetEditKind(YSEdit::kKindField);
    for (char c : std::string("12x"))
        digits.InsertChar(YChar(static_cast<uint8_t>(c), kYwTagBasic));
    EXPECT_EQ(YEditText(digits.GetCaption()), "12");
    digits.DoOperation(kYwEditSelectAll, false);
    digits.InsertChar(YChar('3', kYwTagBasic));  // types over the selection
    EXPECT_EQ(YEditText(digits.GetCaption()), "3");
    // Typing 3 removed 12 and put in the digit as one step. The undo puts 12 back past the filter,
    // although this filter lets no text be inserted.
    digits.DoOperation(kYwEditUndo, false);
    EXPECT_EQ(YEditText(digits.GetCaption()), "12");
    digits.DoOperation(kYwEditRedo, false);
    EXPECT_EQ(YEditText(digits.GetCaption()), "3");
    // A paste reaches the filter as a text and is refused.
    digits.PasteText(YEditStr("45"));
    EXPECT_EQ(YEditText(digits.GetCaption()), "3");
}

TEST_F(YSEditCoreTest, TheHistoryDropsWholeStepsAndKeepsAStepLargerThanItsDepth)
{
    Make(10);
    edit.SetUndoDepth(2);
    Type("x");
    // The bracket makes one step of four typed letters, twice the depth of 2.
    edit.BeginUndoStep();
    Type("abcd");
    edit.EndUndoStep();
    // The step of x was dropped to make room, but the newest step is never cut: its four records
    // stay although the depth is 2. After it is undone, nothing older is left to undo.
    EXPECT_EQ(edit.GetUndoHistory().GetCount(), 4);
    Op(kYwEditUndo);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"x"}));
    EXPECT_FALSE(edit.CanUndo());
    Op(kYwEditRedo);
    // When e arrives the old step of four goes as a whole, leaving one record; f makes two.
    // Dropping single records instead would leave part of abcd to be undone.
    Type("e");
    Type("f");
    EXPECT_EQ(edit.GetUndoHistory().GetCount(), 2);
    Op(kYwEditUndo);
    Op(kYwEditUndo);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"xabcd"}));
    EXPECT_FALSE(edit.CanUndo());
}

// Undo finds a change by its paragraph and column, wherever a later wrap put the rows.
TEST_F(YSEditCoreTest, UndoFindsItsPlaceAfterTheParagraphWasCutAgain)
{
    Make(10);
    YEditLineStore& lines = edit.GetLines();
    // Builds the two rows of one wrapped paragraph straight in the line store, which leaves the
    // undo history alone. The first row is marked as continuing, and the second starts one column
    // after the first ends: 5 behind abcd, 7 behind abcdeX.
    auto cut = [&lines](const char* first, const char* second) {
        lines.Clear();
        YSEditLineData* a = lines.AppendRow();
        *a = YStr(first);
        a->SetRowKind(YSEditLineData::kRowContinues);
        YSEditLineData* b = lines.AppendRow();
        *b = YStr(second);
        b->firstColumn = static_cast<uint32_t>(a->CharCount()) + 1;
        lines.SetCurrent(1);
        lines.Renumber();
    };
    cut("abcd", "ef");
    edit.MoveCaretTo(2, 2);  // paragraph column 6
    Type("X");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abcd", "eXf"}));
    // The same paragraph is cut two characters later, so the X typed in row 2 now ends row 1. An
    // undo that went by row number would look in the wrong row.
    cut("abcdeX", "f");
    Op(kYwEditUndo);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abcde", "f"}));
}

// ---- Macro ----

TEST_F(YSEditCoreTest, AMacroReplaysItsStepsAndKeepsTheNewest9000)
{
    Make(10);
    Op(kYwEditMacroRecord);
    EXPECT_TRUE(edit.IsMacroRecording());
    Type("a");
    // The true extends the selection, so playing this step back has to select as well as move.
    Op(kYwEditLeft, true);
    Op(kYwEditCopy);
    Op(kYwEditMacroRecord);
    // Three records for four operations in between and around: the two that start and stop the
    // recording are not recorded themselves.
    ASSERT_EQ(edit.GetMacro().GetCount(), 3);
    // Positions count from 1. The reference points into the macro's own list, so it is good only
    // until the macro is recorded anew.
    auto record = [this](int32_t i) -> const YSEditRecord& {
        return static_cast<const YVarItem_YSEdit*>(edit.GetMacro().GetAt(i))->record;
    };
    EXPECT_EQ(record(1).kind, kYwEditMacroChar);
    EXPECT_EQ(record(1).code, static_cast<uint32_t>('a'));
    EXPECT_EQ(record(2).kind, kYwEditLeft);
    // The column field of this record holds the selection flag, 1 for true.
    EXPECT_EQ(record(2).column, 1u);
    EXPECT_EQ(record(3).kind, kYwEditCopy);
    Op(kYwEditLineEnd);
    // Played at the end of a, the macro types a second a, steps back over it with selection and
    // copies it.
    Op(kYwEditMacroPlay);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"aa"}));
    EXPECT_EQ(YEditSelected(edit), "a");
    EXPECT_EQ(edit.GetKindWord() & E::kKindDrawing, E::kKindDrawing);

    Op(kYwEditMacroRecord);
    // This step and the moves after it are one more than the depth, so this one, the oldest, falls
    // out and record 1 is a move right. Moves past the end of the short row are recorded too, or
    // the count would stay far below the depth.
    Op(kYwEditLineStart);
    for (int i = 0; i < YSEdit::kMacroDepth; ++i)
        Op(kYwEditRight);
    Op(kYwEditMacroRecord);
    EXPECT_EQ(edit.GetMacro().GetCount(), YSEdit::kMacroDepth);
    EXPECT_EQ(record(1).kind, kYwEditRight);
}

// ---- Keys through the window ----

TEST_F(YSEditWindowTest, ShiftRightTwiceSelectsAndAPlainRightEndsTheSelection)
{
    Create(YSEdit::kKindEditor);
    edit->SetCaption(YEditStr("abcd"));
    Key(VK_RIGHT, kShift);
    Key(VK_RIGHT, kShift);
    EXPECT_EQ(YEditSelected(*edit), "ab");
    // A plain move goes on from the caret, column 3 to 4, rather than stopping at the selection's
    // edge, and 456 is reported once for the selection that ended.
    Key(VK_RIGHT);
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(Caret(), "4,1");
    EXPECT_TRUE(YTestSameSequence(EditCommands(), {Cmd(kId, 455), Cmd(kId, 455), Cmd(kId, 456)}));
}

TEST_F(YSEditWindowTest, ModifierPlanesAsKeys)
{
    Create(YSEdit::kKindEditor);
    edit->PasteText(YEditStr("ab\r\ncd\r\nef"));
    edit->MoveCaretTo(2, 2);
    Key(VK_END, kCtrl | kShift);
    EXPECT_EQ(YEditSelected(*edit), "d{@}ef");
    Key(VK_LEFT);
    edit->MoveCaretTo(2, 2);
    Key(VK_HOME, kCtrl | kShift);
    EXPECT_EQ(YEditSelected(*edit), "ab{@}c");
    // From column 2 Shift+Home takes only the row's c, where Ctrl+Shift+Home went on to the start
    // of the document.
    edit->MoveCaretTo(2, 2);
    Key(VK_HOME, kShift);
    EXPECT_EQ(YEditSelected(*edit), "c");
    Key('A', kCtrl);
    EXPECT_EQ(YEditSelected(*edit), "ab{@}cd{@}ef");
    // Unbound: not handled, nothing changes.
    Key('B', kCtrl);
    EXPECT_EQ(YEditSelected(*edit), "ab{@}cd{@}ef");
}

TEST_F(YSEditWindowTest, TabInsertsItsMarkInAnEditorAndIsLeftToTheOwnerInAField)
{
    Create(YSEdit::kKindEditor);
    Key(VK_TAB);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"{)}"}));
    edit->SetEditKind(YSEdit::kKindField);
    Key(VK_TAB);
    // The caption is empty after the change of kind and the second Tab, so neither the first mark
    // nor a new one is in it.
    EXPECT_EQ(YEditText(edit->GetCaption()), "");
}

// One letter only: a field that loses the focus puts its caret at its start, and a window of a
// test running beside this one may take the activation between two letters.
TEST_F(YSEditWindowTest, EnterInAFieldChangesNothingAndReportsOnce)
{
    Create(YSEdit::kKindField);
    Chars("a");
    EXPECT_TRUE(YTestSameSequence(EditCommands(), {Cmd(kId, 2)}));
    ClearCommands();
    Key(VK_RETURN);
    EXPECT_EQ(YEditText(edit->GetCaption()), "a");
    // The only code is 451; a 2, which the typed letter sent, would mean that Enter had changed
    // the text.
    EXPECT_TRUE(YTestSameSequence(EditCommands(), {Cmd(kId, 451)}));
}

TEST_F(YSEditWindowTest, ThreeLettersAndThreeUndos)
{
    Create(YSEdit::kKindEditor);
    Chars("abc");
    const char* const expected[] = {"ab", "a", ""};
    for (const char* text : expected) {
        Key('Z', kCtrl);
        EXPECT_EQ(Rows(), (std::vector<std::string>{text}));
    }
    EXPECT_FALSE(edit->CanUndo());
    // The three undos went back one letter at a time, so one redo brings back only the first
    // letter.
    Key('Y', kCtrl);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a"}));
}

TEST_F(YSEditWindowTest, AltBackspaceUndoes)
{
    Create(YSEdit::kKindEditor);
    Chars("ab");
    Key(VK_BACK, kAlt);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a"}));
}

TEST_F(YSEditWindowTest, AReadOnlyEditorIgnoresKeysAndCharacters)
{
    Create(YSEdit::kKindEditor);
    edit->SetCaption(YEditStr("abc"));
    edit->SetReadOnly(true);
    // Even the caret move is dropped when it comes as a key, while the core test's direct
    // kYwEditDocEnd does move the caret.
    Key(VK_RIGHT);
    Key(VK_DELETE);
    Char('x');
    EXPECT_EQ(Caret(), "1,1");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abc"}));
}

TEST(YEditCommandStateTest, AttachingNoEditorDisablesTheEditItems)
{
    // Declared first, so it is destroyed after the menu and the editor.
    YFixedMeasure measure;
    YMenu menu;
    menu.ParseSpec("@<`1;Undo`101;Redo`102;Cut`103;Copy`104;Paste`105;Sixth`106;Seventh`107;>;@>");
    ASSERT_TRUE(menu.ShowPopup(1));
    YSEdit edit;
    edit.SetEditKind(YSEdit::kKindEditor);
    edit.InsertChar(YChar('a', kYwTagBasic));
    YEditCommandState state;
    state.SetCommandIds(101, 102, 103, 104, 105, 106, 107);
    state.AttachEdit(&edit);
    // Attaching the bars already sets the items: the checks that follow come before any call of
    // Update. The second bar may be null.
    state.AttachBars(&menu, nullptr);
    // GetItemState answers 0 for an enabled item, so the lambda turns the answer round.
    auto enabled = [&menu](int id) { return menu.GetItemState(0, YMenu::kStateEnabled, id, nullptr) == 0; };
    EXPECT_TRUE(enabled(101));
    EXPECT_FALSE(enabled(102));
    EXPECT_FALSE(enabled(103));
    edit.DoOperation(kYwEditUndo, false);
    state.Update();
    EXPECT_FALSE(enabled(101));
    EXPECT_TRUE(enabled(102));
    state.AttachEdit(nullptr);
    for (int id = 101; id <= 106; ++id)
        EXPECT_FALSE(enabled(id)) << id;
    // The seventh command is not switched off with the other six when the editor goes.
    EXPECT_TRUE(enabled(107));
}
