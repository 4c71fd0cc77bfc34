// The drop-down list: a read-only one-line field (id 200) showing the chosen entry, a drop
// button with an arrow (id 201) and a popup window (YPopupListBase, id 202) holding the
// list. YComboBoxBase holds all but the list; YComboBox adds a YListBox.
//
// An open drop-down takes the thread mouse hook (ymousehook.h), which reports every press,
// move and release to the combo box as a posted WM_COMMAND (inside, kind): inside 1 when
// the point lies on the combo box or its drop-down, kind 1 a press, 2 a move, 3 a release.
// A press outside closes the list without taking anything. One drop-down is open at a time:
// one that opens closes the other, and a menu that starts tracking closes it too.
//
// Reports to the owner under the combo box's id: 3 when an entry was chosen (after the
// field shows it).
#pragma once

#include <cstdint>

#include "widgets/ybutton.h"
#include "widgets/yledit.h"
#include "widgets/ylistbox.h"
#include "widgets/ywidget.h"

class YComboBoxBase;

// The popup that holds a list; it passes its list's choice (3) on to its owner as its own.
class YPopupListBase : public YWin {
public:
    static constexpr int32_t kBackgroundColour = 34;

    YPopupListBase();

    void SetListId(uint32_t id) { listId_ = id; }
    uint32_t GetListId() const { return listId_; }

    void OnPreCreate() override;
    void GetStyles(uint32_t* style, uint32_t* exStyle) override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

private:
    uint32_t listId_ = 0;
};

class YComboBoxBase : public YWidget {
public:
    static constexpr uint16_t kFieldId = 200;
    static constexpr uint16_t kButtonId = 201;
    static constexpr uint16_t kDropDownId = 202;
    enum : uint16_t { kNotifyChosen = 3 };
    // Toggle modes.
    enum : int32_t { kToggle = 0, kOpen = 1, kClose = 2 };
    // The drop button's symbols.
    enum : uint16_t { kSymbolOpen = 2, kSymbolClosed = 3 };
    // Kinds the hook reports.
    enum : uint16_t { kHookOther = 0, kHookPress = 1, kHookMove = 2, kHookRelease = 3 };

    YComboBoxBase();
    // An open drop-down closes first: the hook must never report to a freed combo box.
    ~YComboBoxBase() override;

    // A child at the point (top-left) of the width, as high as the field's one row.
    virtual bool Create(YWin0* parent, uint32_t id, YPoint point, int32_t width);
    // The list's current entry becomes the field's text and the owner hears 3.
    // False: the report ended the box (its dialog deleted it).
    virtual bool OnListSelected() { return true; }
    // The drop-down's width and the height asked for it (frame included).
    virtual void SetListSize(int32_t width, int32_t height);
    // The height the drop-down opens with; the base takes the height asked for.
    virtual int32_t GetDropHeight() { return dropHeight_; }
    // Makes entry n the list's only selected and current one, in view.
    virtual void SelectItem(int32_t n) { (void)n; }
    // The list's current entry; false (and 0) when none.
    virtual bool GetListIndex(int32_t* n)
    {
        *n = 0;
        return false;
    }
    virtual void ListKeyDown(YKeyEvent event) { (void)event; }
    // The list is laid out again before the drop-down shows.
    virtual void PrepareList() {}
    // Whether a choice the list reported (3) ends the choosing: a click does, a step by
    // key or under a hovering pointer only moves the highlight.
    virtual bool ListChoiceIsFinal() { return true; }

    // The list shown in the drop-down (not owned); false for none.
    bool SetList(YWidget* list);
    YWidget* GetList() const { return list_; }
    // Selects entry n and takes it as if chosen (the owner hears 3).
    void SelectAndApply(int32_t n);
    // The list's current entry (1-based); false and 0 when there is none.
    bool GetCurrentIndex(int32_t* n);
    // kOpen opens, kToggle opens a closed and closes an open drop-down, any other mode
    // closes; a close with accept takes the list's current entry.
    void Toggle(int32_t mode, bool accept);
    bool IsOpen() const;
    YSize GetListSize() const { return YSize(dropWidth_, dropHeight_); }

    YLEdit& GetField() { return field_; }
    YDButton& GetButton() { return button_; }
    YPopupListBase& GetDropDown() { return dropDown_; }

    // ---- The field's texts ----

    const YStr& GetCaption() const override { return field_.GetCaption(); }
    void SetCaption(const YStr& text) override { field_.SetCaption(text); }
    void SetCaption(const char* text) { SetCaption(YStr(text ? text : "")); }
    const YStr& GetHelpText() const override { return field_.GetHelpText(); }
    void SetHelpText(const YStr& text) override { field_.SetHelpText(text); }
    void SetHelpText(const char* text) { SetHelpText(YStr(text ? text : "")); }
    bool HasInvalidInput() override { return field_.HasInvalidInput(); }

    // ---- Window overrides ----

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void Redraw() override { field_.Redraw(); }
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;
    void OnHide() override;
    void OnDisable() override;

protected:
    void Open();
    void Close(bool accept);
    // Closes without taking anything unless the focus stayed on the combo box's windows.
    void CheckFocus();
    void ForgetList() { list_ = nullptr; }

private:
    YLEdit field_;
    YDButton button_;
    YWidget* list_ = nullptr;  // borrowed: the subclass or the owner keeps it
    int32_t dropWidth_ = 10;
    int32_t dropHeight_ = 100;
    uint16_t comboFlags_ = 0;
    YPopupListBase dropDown_;
};

// The list of a combo box: a YListBox that remembers whether its current entry was last
// set by a press (a choice) or by a key or the hovering pointer (a highlight).
class YComboListBox : public YListBox {
public:
    bool ChoseByPress() const { return byPress_; }
    void ForgetPress() { byPress_ = false; }

    void OnButtonDown(YMouseEvent event) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    using YWin2::OnMouseMove;
    void OnMouseMove(YMouseEvent event) override;

private:
    bool byPress_ = false;
};

class YComboBox : public YComboBoxBase {
public:
    static constexpr uint16_t kListId = 101;

    YComboBox() = default;
    ~YComboBox() override;

    // Creates the list inside the drop-down and makes it the list; creation does it too.
    bool CreateList();
    YComboListBox& GetListBox() { return listBox_; }
    bool AddText(const YStr& text) { return listBox_.AddText(text, listBox_.GetHandle() != nullptr); }
    bool AddText(const char* text) { return AddText(YStr(text ? text : "")); }
    int32_t GetCount() const { return listBox_.GetCount(); }
    // Entry n becomes the current one and the field shows it, without a report (an owner
    // showing its own state); false and nothing changed for an n outside the entries.
    bool ShowItem(int32_t n);
    // The field's font size and face kind (YSEdit::SetFont; a negative face keeps it).
    void SetTextStyle(int32_t size, int32_t faceKind);

    void OnCreated(bool* cancel) override;
    bool OnListSelected() override;
    void SelectItem(int32_t n) override;
    bool GetListIndex(int32_t* n) override;
    void ListKeyDown(YKeyEvent event) override;
    void PrepareList() override;
    bool ListChoiceIsFinal() override { return listBox_.ChoseByPress(); }
    // Whole rows: the height asked for, rounded up to the next whole row, and no more rows
    // than the list has (one at least).
    int32_t GetDropHeight() override;

private:
    YComboListBox listBox_;
};

// ---- The combo box's share of the thread mouse hook ----

// Takes the hook for owner with the screen rectangles of its drop-down and of itself.
// Refuses (false) without an owner, while another combo box holds it, or when the
// holder (a tracking menu) would not let go.
bool YwInstallComboHook(YComboBoxBase* owner, const YRect& dropDown, const YRect& combo);
// Lets the hook go and forgets the owner; nothing when no combo box holds it.
void YwRemoveComboHook();
// The combo box whose drop-down holds the hook, or null. The hook procedure itself is
// YwMouseHookProc, which tests call with their own records.
YComboBoxBase* YwComboHookOwner();
