// The library's modal dialog: an own-drawn panel with an optional bold title, a row of up
// to three standard buttons at the bottom with its keys, and a result that is the id of
// the button that ended it. YMsgBox (ymsgbox.h) and the dialogs of forms and of the
// application derive from it. YwCenterWindow places dialogs over their owner.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ygeometry.h"
#include "base/ystr.h"
#include "widgets/ybutton.h"
#include "widgets/ywidget.h"

// Ids of the row buttons, as a dialog answers them.
enum : uint16_t { kYwIdOk = 1, kYwIdCancel = 2, kYwIdYes = 3, kYwIdNo = 4 };

// The type word of a dialog: the low byte picks the row, two bits the title colour.
enum : uint32_t {
    kYwBoxOk = 0,
    kYwBoxOkCancel = 1,
    kYwBoxYesNo = 2,
    kYwBoxYesNoCancel = 3,
    kYwBoxTeal = 0x200,
    kYwBoxMaroon = 0x400,  // errors
    // A message box's lines end only at plain line feeds: the line-end marks of a text from
    // outside (a chart's title) show in place, as the paper shows them.
    kYwBoxPlainLineFeeds = 0x800,
};

// The user-interface languages.
enum : uint32_t { kYwLangJapanese = 1, kYwLangEnglish = 2 };

// What a row of a type holds: its buttons in order with their ids and labels, and the ids
// Enter and Esc give. The real row and everything that stands in for it (the message-box
// seam) are made from this one description.
struct YDlgButtonRow {
    int32_t count = 0;
    uint16_t ids[3] = {};
    YStr labels[3];       // as drawn, coloured mark included
    YStr plainLabels[3];  // the same without the mark
    uint16_t defaultId = 0;
    uint16_t cancelId = 0;  // 0: Esc does nothing
};

// Fills the row of the type's low byte in the language (1 Japanese, any other English).
void YwBuildButtonRow(uint32_t type, uint32_t language, YDlgButtonRow* row);

class YDlgBase : public YWin {
public:
    // Flags.
    enum : uint16_t { kRowAlignMask = 0x7, kRowRight = 0x1, kArrowKeys = 0x8 };

    // The look: fixed sizes of the row and the content insets.
    static constexpr int32_t kButtonWidth = 98;
    static constexpr int32_t kButtonHeight = 28;
    static constexpr int32_t kButtonGap = 10;
    static constexpr int32_t kRuleGap = 8;
    static constexpr int32_t kGapBelowButtons = 4;
    static constexpr int32_t kBottomMargin = 3;
    static constexpr int32_t kInsetLeft = 22;
    static constexpr int32_t kInsetTop = 26;
    static constexpr int32_t kInsetRight = 17;
    static constexpr int32_t kInsetBottom = 9;
    static constexpr int32_t kTitleHeight = 28;

    YDlgBase();
    ~YDlgBase() override;

    // A bold title above the content; the row becomes right-aligned. (The window caption
    // stays YWin0::SetTitle.)
    void SetTitle(const YStr& text);
    void SetTitle(const char* text) { SetTitle(YStr(text)); }
    void SetBoxType(uint32_t type) { type_ = type; }
    void SetLanguage(uint32_t language) { language_ = language; }
    // Builds the row of the type at the bottom of the client area; once the window exists.
    void CreateButtons();
    // Nothing when no row button has the id.
    void EnableButton(uint16_t id, bool enable);
    // The height the row, its rule and the window frame take from the window.
    int32_t GetButtonRowHeight() const;
    // The client rectangle less the insets and the title; its bottom is only a guide.
    void GetContentRect(YRect& rect) const;

    uint32_t GetBoxType() const { return type_; }
    uint32_t GetLanguage() const { return language_; }
    const YStr& GetTitleText() const { return title_; }
    int32_t GetTitleHeight() const { return titleHeight_; }
    int32_t GetButtonCount() const { return buttonCount_; }
    // Row button n (0-based); null outside the row.
    YButton* GetButton(int32_t n);
    int32_t GetRowTop() const { return rowTop_; }
    uint16_t GetDefaultId() const { return defaultId_; }
    uint16_t GetCancelId() const { return cancelId_; }
    COLORREF GetTitleColor() const { return titleColour_; }
    void SetTitleColor(COLORREF colour) { titleColour_ = colour; }
    uint16_t GetDlgFlags() const { return dlgFlags_; }
    void SetDlgFlags(uint16_t flags) { dlgFlags_ = flags; }
    YTabStopHolder* GetTabStops() { return &tabStops_; }

    // ---- Window overrides ----

    void OnPreCreate() override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnKeyUp(YKeyEvent event, bool* handled) override;
    void OnActivate(int32_t state) override;
    bool FocusNextInTabOrder(int32_t direction) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

protected:
    // The title, the rule above the row and the frame: what every dialog draws over its
    // content.
    void PaintDecoration(YDC* dc, const YRect& inner);
    // The row button that has the focus; -1 when none.
    int32_t FocusedButton() const;

    YButton buttons_[3];
    uint32_t type_ = kYwBoxOk;
    int32_t rowTop_ = 0;
    uint16_t defaultId_ = 0;
    uint16_t cancelId_ = 0;
    COLORREF titleColour_ = 0x800000;
    YStr title_;
    int32_t titleHeight_ = 0;
    uint32_t language_ = kYwLangEnglish;
    int32_t buttonCount_ = 0;
    uint16_t dlgFlags_ = 0;
    YTabStopHolder tabStops_;
};

// Centres the window over the reference window (the work area without one), offset by
// (dx, dy), then keeps it inside the work area with its top-left corner on screen.
// Nothing without a window.
void YwCenterWindow(YWin0* reference, YWin0* window, int32_t dx, int32_t dy);
