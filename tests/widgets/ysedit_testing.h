// What the editor tests share: a measuring function of 8 pixels a character, so columns
// and pixels convert exactly; texts to and from plain strings (a line-end mark of tag 252
// reads as "{-}", "{*}" or "{@}", the tab mark as "{)}"); an editor without a window laid
// out for a fixed view; and a fixture with the editor as a focused child of the owner,
// driven by real key messages with the modifiers set through the keyboard state.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "base/ystriter.h"
#include "gdi/ybitmap.h"
#include "widgets/ysedit.h"
#include "widgets/ywidget_testing.h"

constexpr int32_t kYwTestCharWidth = 8;

inline int32_t YTestFixedMeasure(const YStrRange& text, int32_t fontSize, int32_t faceKind)
{
    (void)fontSize;
    (void)faceKind;
    return text.charCount * kYwTestCharWidth;
}

// Installs the fixed measure for its lifetime.
class YFixedMeasure {
public:
    YFixedMeasure() { YwSetEditMeasureFn(&YTestFixedMeasure); }
    ~YFixedMeasure() { YwSetEditMeasureFn(nullptr); }
};

inline std::string YEditText(const YStr& str)
{
    std::string out;
    YStrIter it(str);
    for (bool on = it.Seek(1) != 0; on; on = it.Next()) {
        const YChar ch = it.GetChar();
        if (ch.tag == kYwTagBasic)
            out += static_cast<char>(ch.code);
        else
            out += "{" + std::string(1, static_cast<char>(ch.code & 0x7F)) + "}";
    }
    return out;
}

// "{-}", "{*}", "{@}", "{)}" become the control characters of tag 252; "\r" and "\n" stay.
inline YStr YEditStr(const std::string& text)
{
    YStr out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
            out.AppendChar(static_cast<uint8_t>(text[i + 1]), kYwTagControl);
            i += 2;
        } else {
            out.AppendChar(static_cast<uint8_t>(text[i]), kYwTagBasic);
        }
    }
    return out;
}

// The rows, each followed by "|" and its row kind and line-end kind ("ab|1.3").
inline std::vector<std::string> YEditRows(const YSEdit& edit, bool kinds = false)
{
    std::vector<std::string> rows;
    for (int32_t i = 1; i <= edit.GetRowCount(); ++i) {
        const YSEditLineData* row = edit.GetRow(i);
        std::string text = YEditText(*row);
        if (kinds)
            text += "|" + std::to_string(row->GetRowKind()) + "." + std::to_string(row->GetLineEndKind());
        rows.push_back(text);
    }
    return rows;
}

inline std::string YEditSelected(const YSEdit& edit)
{
    YStr text;
    edit.GetSelectedText(text);
    return YEditText(text);
}

// An editor without a window, of a kind, its text set row by row, laid out for a view of
// 400 x 200 pixels.
class YSEditCoreTest : public ::testing::Test {
protected:
    void Make(int32_t kind, const std::vector<std::string>& rows = {})
    {
        edit.SetEditKind(kind);
        edit.LayoutForSize(400, 200);
        SetRows(rows);
    }
    void SetRows(const std::vector<std::string>& rows)
    {
        if (rows.empty())
            return;
        edit.SetCaption(YEditStr(rows[0]));
        for (size_t i = 1; i < rows.size(); ++i) {
            edit.DoOperation(kYwEditDocEnd, false);
            edit.PasteText(YEditStr("\r\n" + rows[i]));
        }
        edit.ResetView();
    }
    uint32_t Op(uint16_t code, bool extend = false) { return edit.DoOperation(code, extend); }
    std::vector<std::string> Rows(bool kinds = false) const { return YEditRows(edit, kinds); }
    // "column,row" of the caret.
    std::string Caret() const
    {
        int32_t c = 0, r = 0;
        edit.GetCaretPos(&c, &r);
        return std::to_string(c) + "," + std::to_string(r);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            edit.InsertChar(YChar(static_cast<uint8_t>(c), kYwTagBasic));
    }

    YFixedMeasure measure;
    YSEdit edit;
};

// The editor as a focused child of the owner; keys arrive as WM_KEYDOWN with the modifiers
// in the thread's keyboard state (Alt as a system key, as the system sends it).
class YSEditWindowTest : public YWidgetTest {
protected:
    enum : uint32_t { kShift = 1, kCtrl = 2, kAlt = 4 };
    static constexpr uint32_t kId = 300;

    void SetUp() override
    {
        // The scroll bars' pattern brushes live for the process: made before the count.
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
        edit = new YSEdit;
    }
    void TearDown() override
    {
        SetModifiers(0);
        delete edit;
        edit = nullptr;
        YWidgetTest::TearDown();
    }
    void Create(int32_t kind, int32_t width = 240, int32_t height = 120)
    {
        edit->SetEditKind(kind);
        ASSERT_TRUE(edit->Create(&owner, kId, YRect(10, 10, 10 + width - 1, 10 + height - 1)));
        edit->Show(SW_SHOW);
        edit->SetFocus();
        Pump();
        ClearCommands();
    }
    static void SetModifiers(uint32_t mods)
    {
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_SHIFT] = (mods & kShift) ? 0x80 : 0;
        state[VK_CONTROL] = (mods & kCtrl) ? 0x80 : 0;
        state[VK_MENU] = (mods & kAlt) ? 0x80 : 0;
        SetKeyboardState(state);
    }
    void Key(WPARAM vk, uint32_t mods = 0)
    {
        SetModifiers(mods);
        if (mods & kAlt)
            Send(*edit, WM_SYSKEYDOWN, vk, 1 | (1 << 29));
        else
            Send(*edit, WM_KEYDOWN, vk, 1);
        SetModifiers(0);
    }
    void Char(char c) { Send(*edit, WM_CHAR, static_cast<uint8_t>(c), 1); }
    void Chars(const std::string& text)
    {
        for (char c : text)
            Char(c);
    }
    std::vector<std::string> Rows(bool kinds = false) const { return YEditRows(*edit, kinds); }
    // The owner's record without what the focus coming and going reports: windows of tests
    // running beside this one may take the activation at any time, and a changed field that
    // loses the focus reports its change just before the loss.
    std::vector<std::string> EditCommands() const
    {
        const std::string focus = Cmd(kId, YSEdit::kNotifyFocus), lost = Cmd(kId, YSEdit::kNotifyFocusLost);
        const std::string changed = Cmd(kId, YSEdit::kNotifyChanged);
        const std::vector<std::string>& all = Commands();
        std::vector<std::string> out;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == focus || all[i] == lost || (all[i] == changed && i + 1 < all.size() && all[i + 1] == lost))
                continue;
            out.push_back(all[i]);
        }
        return out;
    }
    std::string Caret() const
    {
        int32_t c = 0, r = 0;
        edit->GetCaretPos(&c, &r);
        return std::to_string(c) + "," + std::to_string(r);
    }

    YFixedMeasure measure;
    YSEdit* edit = nullptr;
};
