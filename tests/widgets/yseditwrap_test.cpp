/*
 * Checks how an editor-kind YSEdit cuts a paragraph into rows by character count or pixel width,
 * and how typing, deleting and the caret follow the cut. Tests set the kind, the wrap mode and the
 * text before asking for a wrap, then look at the rows or the caret. In the row dumps, the last
 * piece of a paragraph has kind 3 and the pieces before it kind 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ystr.h"
#include "base/ystriter.h"
#include "widgets/ysedit.h"
#include "widgets/ysedit_testing.h"

namespace {

class WrapTest : public ::testing::Test {
protected:
    // "text/kind" of every row.
    static std::vector<std::string> Rows(const YSEdit& ed)
    {
        std::vector<std::string> out;
        // Rows count from 1, so the last index is GetRowCount() itself.
        for (int32_t i = 1; i <= ed.GetRowCount(); ++i)
            out.push_back(YEditText(*ed.GetRow(i)) + "/" + std::to_string(ed.GetRow(i)->GetRowKind()));
        return out;
    }

    YFixedMeasure measure;  // 8 pixels a character
};

TEST_F(WrapTest, CharacterModeCutsAtTheCountAndCutsAgainAfterTyping)
{
    YSEdit ed;
    ed.SetEditKind(YSEdit::kKindEditor);
    ed.SetWordWrap(true, YSEdit::kWrapChars, 10);
    ed.SetCaption(YStr("abcdefghijklmnopqrstuvwxy"));
    ed.WrapView(false, false);
    EXPECT_EQ(Rows(ed), (std::vector<std::string>{"abcdefghij/2", "klmnopqrst/2", "uvwxy/3"}));
    // Columns run on through the paragraph: row 1 holds 1 to 10, so row 2 starts at 11.
    EXPECT_EQ(ed.GetRow(2)->firstColumn, 11u);
    EXPECT_EQ(ed.GetRow(3)->paragraph, 1u);

    // No wrap call follows, so the insertion itself must cut again: 26 characters become 10, 10
    // and 6.
    ed.InsertChar(YChar('0', kYwTagBasic));
    EXPECT_EQ(Rows(ed), (std::vector<std::string>{"0abcdefghi/2", "jklmnopqrs/2", "tuvwxy/3"}));
    EXPECT_EQ(ed.GetCaretColumn(), 2);
    EXPECT_EQ(ed.GetDocRow(), 1);
}

TEST_F(WrapTest, TheCaretMovesIntoThePieceHoldingItsCharacter)
{
    YSEdit ed;
    ed.SetEditKind(YSEdit::kKindEditor);
    ed.SetWordWrap(true, YSEdit::kWrapChars, 10);
    ed.SetCaption(YStr("abcdefghijklmnopqrstuvwxy"));
    ed.MoveCaretTo(15, 1);
    // Column 15 lies past the 10 characters of the first piece, leaving column 15 - 10 = 5 in row
    // 2.
    ed.WrapRow(1);
    EXPECT_EQ(ed.GetDocRow(), 2);
    EXPECT_EQ(ed.GetCaretColumn(), 5);
}

// A narrow view, a character wider than the wrap width, a font size of 0: every piece
// holds a character and the cutting ends.
TEST_F(WrapTest, EveryPieceHoldsACharacter)
{
    struct Case {
        const char* name;
        int32_t wrapWidth;
        int32_t fontSize;
        std::vector<std::string> rows;
    };
    // At 8 pixels a character, widths 5 and 0 fit none, yet each row takes one; 16 fits exactly
    // two.
    const Case cases[] = {
        {"wider than the wrap width", 5, 14, {"a/2", "b/2", "c/3"}},
        {"no width at all", 0, 14, {"a/2", "b/2", "c/3"}},
        {"font size 0", 16, 0, {"ab/2", "c/3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YSEdit ed;
        ed.SetEditKind(YSEdit::kKindEditor);
        ed.SetFont(c.fontSize, -1);
        ed.SetWordWrap(true, YSEdit::kWrapPixels, c.wrapWidth);
        ed.SetCaption(YStr("abc"));
        ed.WrapRow(1);
        EXPECT_EQ(Rows(ed), c.rows);
    }
}

// Joining: a shorter paragraph gives its continuation rows back.
TEST_F(WrapTest, DeletingJoinsThePiecesAgain)
{
    YSEdit ed;
    ed.SetEditKind(YSEdit::kKindEditor);
    ed.SetWordWrap(true, YSEdit::kWrapChars, 4);
    ed.SetCaption(YStr("abcdef"));
    ed.WrapView(false, false);
    ASSERT_EQ(Rows(ed), (std::vector<std::string>{"abcd/2", "ef/3"}));
    ed.DoOperation(2, false);  // delete 'a'
    // Four characters are left, which fit one row, and a paragraph's only row has kind 3.
    ed.DoOperation(2, false);  // delete 'b'
    EXPECT_EQ(Rows(ed), (std::vector<std::string>{"cdef/3"}));
}

}  // namespace
