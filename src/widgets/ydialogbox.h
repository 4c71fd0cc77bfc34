// Dialogs laid out from a form text instead of by hand. A form text is a list of items
// separated by ';', each a keyword and its fields separated by '`':
//
//   @TYPE`OKCANCEL;@SETTAB`170;@TITLE`Options;@BODY;LABEL`Size:;EDIT`I`101`60;@BR;
//
// Cursor items move the layout point ("<", "@BODY", "@BR", "@BR2", "TAB", "COL", "-");
// settings name the row type, the tab column, the title, the tab order and the control
// focused first; "{" and "}" group radio buttons; the control keywords (BUTTON, CHECKBOX,
// RADIOBUTTON, LABEL, TEXT, HEADER, EDIT, SCBAR) create a control at the point and move it
// on. Fields: 2 the text (or a number), 3 the control id (TEXT and HEADER: a colour
// RRGGBB), 4 the width (0: the text's measured width), 5 "R" to end the control at the tab
// column. An empty item ends the text.
//
// YDialogForm parses a text into controls under a window and owns them; YDialogBox is the
// modal dialog built on one.
#pragma once

#include <cstdint>

#include "base/yarray.h"
#include "base/ygeometry.h"
#include "base/ystr.h"
#include "widgets/ydlgbase.h"
#include "widgets/ywidget.h"

class YDialogForm {
public:
    // Where the layout starts, and its steps.
    static constexpr int32_t kLeft = 20;
    static constexpr int32_t kTop = 55;
    static constexpr int32_t kTabColumn = 120;
    static constexpr int32_t kLineStep = 28;
    static constexpr int32_t kHalfLineStep = 24;
    static constexpr int32_t kHeaderLeft = 10;
    // Layout numbers are held to what a window's coordinates can be.
    static constexpr int32_t kMaxCoordinate = 0x7FFF;

    YDialogForm() = default;
    ~YDialogForm();
    YDialogForm(const YDialogForm&) = delete;
    YDialogForm& operator=(const YDialogForm&) = delete;

    // Starts a fresh record for controls under parent, their reports to owner and their
    // tab stops in target's list. Without an owner it answers false and the record stays
    // unattached: a parse then reads the settings and creates no control.
    bool Attach(YWin* owner, YWin* parent, YWin0* tabStopTarget);
    // Deletes every control and group and clears the settings.
    void Reset();
    // Creates and places the controls of a form text (see above).
    void Parse(const YStr& text);
    void Parse(const char* text) { Parse(YStr(text)); }

    // The first control, in creation order, with that 16-bit id; null when none.
    YWidget* FindControl(uint32_t id) const;
    // True when any control holds input that is not acceptable.
    bool HasInvalidInput() const;

    // The controls in creation order and the button groups; the record owns both.
    YLArray<YWidget*>& GetControls() { return controls_; }
    const YLArray<YGroup*>& GetGroups() const { return groups_; }
    uint16_t GetFirstFocusId() const { return firstFocusId_; }
    const YStr& GetTitle() const { return title_; }
    const YStr& GetTabOrder() const { return tabOrder_; }
    const YStr& GetType() const { return type_; }
    // The layout point and tab column where the last parse left them.
    YPoint GetCursor() const { return YPoint(x_, y_); }
    int32_t GetTabColumn() const { return tabColumn_; }
    bool IsAttached() const { return owner_ != nullptr && parent_ != nullptr; }

private:
    struct Item;
    void ParseItem(const Item& item);
    // The text's width as the default style measures it on the parent.
    int32_t MeasureText(const YStr& text) const;
    void AddControl(YWidget* control, bool tabStop);

    YWin* owner_ = nullptr;        // borrowed
    YWin* parent_ = nullptr;       // borrowed
    YWin0* tabTarget_ = nullptr;   // borrowed
    YLArray<YWidget*> controls_;   // owned
    YLArray<YGroup*> groups_;      // owned
    YLArray<YWidget*> tabStops_;   // borrowed from controls_, during a parse
    YGroup* openGroup_ = nullptr;  // borrowed from groups_
    uint16_t firstFocusId_ = 0;
    YStr title_;
    YStr tabOrder_;
    YStr type_;
    int32_t x_ = kLeft;
    int32_t y_ = kTop;
    int32_t tabColumn_ = kTabColumn;
};

// A modal dialog whose controls come from a form text. A subclass gives the size and the
// text; the dialog sets its caption, title, button row ("@TYPE`OKCANCEL" gives OK and
// Cancel, anything else OK alone), tab order and first focus from it, and keeps OK
// disabled while a control holds input that is not acceptable.
class YDialogBox : public YDlgBase {
public:
    YDialogBox();

    // The dialog's width and height; size starts as 0, 0.
    virtual void GetFormSize(YSize& size) { (void)size; }
    // Builds the form text and hands it to SetFormText.
    virtual void BuildForm() { }
    // Every command that reaches the dialog, after the dialog's own handling.
    virtual void OnFormCommand(uint16_t id, uint16_t code)
    {
        (void)id;
        (void)code;
    }

    void SetFormText(const YStr& text) { form_.Parse(text); }
    void SetFormText(const char* text) { form_.Parse(text); }
    YDialogForm& GetForm() { return form_; }

    // ---- Window overrides ----

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void OnActivate(int32_t state) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

private:
    enum : uint32_t { kFocusFirstPending = 0x1 };

    YDialogForm form_;
    uint32_t boxFlags_ = kFocusFirstPending;
};
