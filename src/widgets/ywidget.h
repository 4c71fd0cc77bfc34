// The base of every owner-drawn control: YWidget adds to the window a text record
// (caption with its mnemonic, help text, a third text shown while disabled), a press and
// check state, a label alignment and a button-group link. Beside it: the button group
// YGroup, the tab-stop holder dialogs add their controls through, the widget colour
// scheme and the two painters every control uses (the hatched panel and the button frame).
//
// Widgets never paint with system colours: every colour is an index into the window's
// colour scheme.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ygeometry.h"
#include "base/ylist.h"
#include "base/ystr.h"
#include "gdi/ycolorscheme.h"
#include "gdi/ydc.h"
#include "win/ywin.h"

class YWidget;
class YGroup;

// The text record inside every widget.
class YWidgetText {
public:
    // State word.
    enum : uint16_t {
        kPressedLook = 0x0001,
        kFieldShift = 1,       // bits 1-3: the press/check field
        kFieldMask = 0x000E,
        kChecked = 0x0010,
        kHelpOnHover = 0x0040,
        kNotifyChecked = 0x0100,  // a click that leaves the widget checked also reports 111
    };
    // Values of the press/check field.
    enum : uint16_t { kFieldNormal = 0, kFieldPressed = 1, kFieldChecked = 2, kFieldPressedChecked = 3 };
    // Label alignment.
    enum : uint32_t { kAlignCentre = 0, kAlignLeft = 1, kAlignRight = 2 };
    // Which text SetText writes.
    enum : int32_t { kCaption = 0, kHelpText = 1, kThirdText = 2 };

    // n: kCaption, kHelpText or kThirdText; any other n changes nothing. A caption's first
    // '&' makes the character after it the owner's mnemonic (upper case); the text is kept
    // as given, '&' included.
    void SetText(int32_t n, const YStr& text);
    void SetText(int32_t n, const char* text);

    void SetPressed(bool on) { SetBit(kPressedLook, on); }
    void SetChecked(bool on) { SetBit(kChecked, on); }
    void SetHelpPopup(bool on) { SetBit(kHelpOnHover, on); }
    bool IsPressed() const { return (state & kPressedLook) != 0; }
    bool IsChecked() const { return (state & kChecked) != 0; }
    uint16_t GetField() const { return static_cast<uint16_t>((state & kFieldMask) >> kFieldShift); }
    void SetField(uint16_t field)
    {
        state = static_cast<uint16_t>((state & ~kFieldMask) | ((field << kFieldShift) & kFieldMask));
    }

    YWidget* owner = nullptr;  // the widget that holds the record
    YStr caption;
    YStr helpText;
    YStr thirdText;
    uint16_t state = kHelpOnHover;
    uint32_t alignment = kAlignLeft;

private:
    void SetBit(uint16_t bit, bool on)
    {
        state = static_cast<uint16_t>(on ? (state | bit) : (state & ~bit));
    }
};

class YWidget : public YWin {
public:
    // Widget flags.
    enum : uint16_t { kToggleLook = 0x0001 };

    YWidget();
    ~YWidget() override;

    // The widget palette use: every DC of a widget joins the application palette.
    void OnCreated(bool* cancel) override;

    // ---- Widget functions every control shares ----

    // Checked: field 2 and the checked bit; unchecked: field 0, bit cleared. The pressed
    // look stays. With redraw the widget is painted again at once.
    virtual void SetCheck(bool check, bool redraw);
    virtual void ClearCheck(bool redraw) { SetCheck(false, redraw); }
    virtual const YStr& GetCaption() const { return text_.caption; }
    virtual void SetCaption(const YStr& text) { text_.SetText(YWidgetText::kCaption, text); }
    virtual const YStr& GetHelpText() const { return text_.helpText; }
    virtual void SetHelpText(const YStr& text) { text_.SetText(YWidgetText::kHelpText, text); }
    // Controls with a value (scroll bars, the resize box) take it here; true.
    virtual bool SetValue(int32_t value, int32_t extra)
    {
        (void)value;
        (void)extra;
        return true;
    }
    virtual int32_t Reserved94() { return 0; }
    // True while the control holds text that is not a valid value.
    virtual bool HasInvalidInput() { return false; }

    void SetCaption(const char* text) { text_.SetText(YWidgetText::kCaption, text); }
    void SetHelpText(const char* text) { text_.SetText(YWidgetText::kHelpText, text); }

    // The face of a button: the frame painter with the fill on, pressed while the pressed
    // look is on or while a toggle-look widget is checked at rest.
    void DrawFace(YDC* dc, const YRect& rect);

    // The toggle look and the 111 report together.
    void SetToggle(bool on);
    bool HasToggleLook() const { return (widgetFlags_ & kToggleLook) != 0; }
    uint16_t GetWidgetFlags() const { return widgetFlags_; }

    YWidgetText& Text() { return text_; }
    const YWidgetText& Text() const { return text_; }
    YGroup* GetGroup() const { return group_; }
    void SetGroup(YGroup* group) { group_ = group; }
    int32_t GetExtentAbove() const { return extentAbove_; }
    int32_t GetExtentBelow() const { return extentBelow_; }
    void SetExtents(int32_t above, int32_t below)
    {
        extentAbove_ = static_cast<int16_t>(above);
        extentBelow_ = static_cast<int16_t>(below);
    }

    // The colour of a scheme index through this widget's scheme; 0 without one.
    COLORREF SchemeColor(int32_t index) const { return scheme_ ? scheme_->GetColor(index) : 0; }
    YColorScheme* GetScheme() const { return scheme_; }
    void SetScheme(YColorScheme* scheme) { scheme_ = scheme; }

protected:
    YGroup* group_ = nullptr;  // borrowed: the group holds a link back and clears it
    YWidgetText text_;
    uint16_t widgetFlags_ = 0;
    int16_t extentAbove_ = 16;
    int16_t extentBelow_ = 9;
    YColorScheme* scheme_ = nullptr;  // borrowed: the process's scheme
};

// A group of buttons of which one is current. Members are not owned: a member that goes
// first leaves the group, and a group that goes first clears its members' links.
class YGroup {
public:
    YGroup() = default;
    ~YGroup();
    YGroup(const YGroup&) = delete;
    YGroup& operator=(const YGroup&) = delete;

    // notifyId 0: selection changes are not reported.
    void SetOwner(YWin4* owner, uint16_t notifyId);
    void AddButton(YWidget* button);
    // Takes a member out (its link cleared); the selection follows the members' order.
    void RemoveButton(YWidget* button);
    // Makes member n current, unchecking the one before; reports (notify id, 2) to the
    // owner only when a member was unchecked. An n outside the members leaves none current.
    void SelectIndex(int32_t n);
    void SelectButton(YWidget* button);
    void SelectById(uint32_t id);
    // The current member's control id; 0 when none.
    uint32_t GetSelectedId() const;
    int32_t GetSelection() const { return selection_; }
    int32_t GetCount() const { return members_.GetCount(); }
    YWidget* GetMember(int32_t n) const { return members_.GetAt(n); }

private:
    int32_t selection_ = 0;
    uint16_t notifyId_ = 0;
    YWin4* owner_ = nullptr;  // borrowed
    YLList<YWidget*> members_;
};

// The window whose tab-stop list receives the controls a dialog creates.
class YTabStopHolder {
public:
    void SetWindow(YWin0* window) { window_ = window; }
    bool SetWindowChecked(YWin0* window)
    {
        window_ = window;
        return true;
    }
    YWin0* GetWindow() const { return window_; }

private:
    YWin0* window_ = nullptr;  // borrowed
};

// Adds the control to the holder's window's tab stops when the holder names one; answers
// the holder so that calls chain.
YTabStopHolder* YwAddTabStop(YTabStopHolder* holder, YWin0* control);

// ---- The widget colour scheme ----

// Rebuilds the application palette, loads the hand cursors and stores the widget
// defaults in the process's scheme; scheme 1 then stores the dark column over them.
void YwInitColorScheme(int32_t scheme);

// ---- Painters ----

// A flat panel: filled, with a grip line on every third row counted from phase (mode 0
// or 1; any other mode only fills). Style 1 takes the second pair of panel colours.
void YwDrawHatchedPanel(YDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t style,
                        int32_t phase, int32_t mode);
void YwDrawHatchedPanelXY(YDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t phase,
                          int32_t mode);
// The bevelled frame of a button, raised or pressed, filled with the face colour on fill.
void YwDrawButtonFrame(YDC* dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF face, bool pressed,
                       bool fill);

// ---- Small helpers of the controls ----

// Edges count as inside.
bool YwPointOutsideRect(const YPoint& point, const YRect& rect);
bool YwRectIsZero(const YRect& rect);
// Each coordinate divided by d; nothing for d 0.
void YwRectDivide(YRect& rect, int32_t d);
void YwColorToUnitRGB(COLORREF colour, double out[3]);
