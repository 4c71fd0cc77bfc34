// The editor and the clipboard of the Wine prefix: copy, cut, paste and the password rule.
#include <gtest/gtest.h>

#include "widgets/ysedit.h"
#include "widgets/ysedit_testing.h"
#include "win/yclipboard.h"

namespace {

// Both helpers give the clipboard calls the owner window, not the editor. What is on the clipboard
// outlives a test, so a test that depends on a text there puts it there first.
class YSEditClipboardTest : public YSEditWindowTest {
protected:
    void PutClipboard(const char* text) { ASSERT_TRUE(YwPutClipboardText(&owner, YEditStr(text))); }
    std::string ClipboardText()
    {
        YStr text;
        YwGetClipboardText(&owner, text);
        return YEditText(text);
    }
};

}  // namespace

TEST_F(YSEditClipboardTest, APasteIsOneStepThatUndoAndRedoTakeWhole)
{
    Create(YSEdit::kKindEditor);
    Chars("ab");
    edit->MoveCaretTo(2, 1);
    PutClipboard("xy");
    Key('V', kCtrl);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"axyb"}));
    Key('Z', kCtrl);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ab"}));
    Key('Y', kCtrl);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"axyb"}));
    // The redo also moves the caret behind the restored text: two characters put in at column 2
    // leave it at column 4.
    EXPECT_EQ(Caret(), "4,1");
}

TEST_F(YSEditClipboardTest, CopyAndCutPutTheSelectionOnTheClipboard)
{
    Create(YSEdit::kKindEditor);
    edit->PasteText(YEditStr("ab\r\ncd"));
    // The end column is not part of the selection: from 2,1 to 2,2 it holds b, the line break and
    // c, which the text form below writes as b{@}c.
    edit->Select(2, 1, 2, 2);
    Key('C', kCtrl);
    EXPECT_EQ(ClipboardText(), "b{@}c");
    EXPECT_TRUE(YTestSameSequence(EditCommands(), {Cmd(kId, 457), Cmd(kId, 455)}));
    Key('X', kCtrl);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ad"}));
    // A paste at 1,1 splits the remaining row: b ends the first row and c goes in front of ad.
    edit->MoveCaretTo(1, 1);
    Key('V', kCtrl);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b", "cad"}));
}

TEST_F(YSEditClipboardTest, APasswordFieldRefusesCutAndCopyOnEveryPath)
{
    Create(YSEdit::kKindField);
    edit->SetPassword(true);
    Chars("abc");
    // A known text goes on the clipboard first; a cut or copy that got through would replace zz.
    PutClipboard("zz");
    // With everything selected, a refusal below cannot be put down to an empty selection.
    Key('A', kCtrl);
    ASSERT_TRUE(edit->HasSelection());
    ClearCommands();
    Key('C', kCtrl);
    Key('X', kCtrl);
    EXPECT_EQ(edit->DoOperation(kYwEditCopy, false), 0u);
    EXPECT_EQ(edit->RunMenuCommand(YSEdit::kCmdCopy), 0u);
    EXPECT_EQ(edit->RunMenuCommand(YSEdit::kCmdCut), 0u);
    EXPECT_FALSE(edit->IsMenuCommandEnabled(YSEdit::kCmdCopy));
    EXPECT_FALSE(edit->IsMenuCommandEnabled(YSEdit::kCmdCut));
    EXPECT_TRUE(edit->IsMenuCommandEnabled(YSEdit::kCmdDelete));
    EXPECT_EQ(ClipboardText(), "zz");
    EXPECT_EQ(YEditText(edit->GetCaption()), "abc");
    for (const std::string& c : EditCommands())
        EXPECT_NE(c, Cmd(kId, 457));
}

TEST_F(YSEditClipboardTest, TheMenuEnablesByTheSelectionAndTheClipboard)
{
    Create(YSEdit::kKindEditor);
    edit->SetCaption(YEditStr("abc"));
    PutClipboard("q");
    EXPECT_TRUE(edit->IsMenuCommandEnabled(YSEdit::kCmdPaste));
    EXPECT_FALSE(edit->IsMenuCommandEnabled(YSEdit::kCmdCopy));
    edit->Select(1, 1, 3, 1);
    EXPECT_TRUE(edit->IsMenuCommandEnabled(YSEdit::kCmdCut));
    edit->RunMenuCommand(YSEdit::kCmdDelete);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"c"}));
    edit->RunMenuCommand(YSEdit::kCmdPaste);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"qc"}));
    EXPECT_EQ(YEditText(edit->GetMenuSpec()), "@<`1;Cut`22012;Copy`22013;Paste`22014;Delete`22017;>");
}

// The right-click menu: its popup follows the real pointer, so these run alone.
using YSEditMenuTest = YSEditClipboardTest;

TEST_F(YSEditMenuTest, TheMenuRunsTheChosenCommandWithItsItemsEnabledByTheRules)
{
    // The popup follows the pointer, so the pointer gets a fixed place; left wherever it was, it
    // could highlight an item and change where the arrow key starts.
    SetCursorPos(2, GetSystemMetrics(SM_CYSCREEN) - 2);
    Create(YSEdit::kKindEditor);
    edit->SetCaption(YEditStr("abc"));
    PutClipboard("q");
    edit->Select(1, 1, 3, 1);
    // Cut, the first item, is enabled with a selection.
    edit->PostMessage(WM_KEYDOWN, VK_DOWN, 1);
    // The keys are posted before the menu opens because OpenContextMenu returns only after the
    // choice; the menu's own message loop has to find them waiting.
    edit->PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(edit->OpenContextMenu(10, 10), YSEdit::kCmdCut);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(ClipboardText(), "ab");
    // Without a selection the first enabled item is Paste.
    edit->PostMessage(WM_KEYDOWN, VK_DOWN, 1);
    edit->PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(edit->OpenContextMenu(10, 10), YSEdit::kCmdPaste);
    // The ab cut in the first round comes back at column 1, before c.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abc"}));
    edit->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(edit->OpenContextMenu(10, 10), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abc"}));
}
