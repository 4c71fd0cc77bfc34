// The levels of the window chain above YWin0. Each handles the messages it knows, turns
// them into calls of its own virtual functions and passes the rest to the level below:
//   YWin1  painting inside the inner margins, background, palette messages;
//   YWin2  mouse input;
//   YWin3  keyboard input (every key message goes to the key target while one is set);
//   YWin4  window timers and owner commands (WM_COMMAND);
//   YWin   the window's own frame.
#pragma once

#include "base/ystr.h"
#include "gdi/ydc.h"
#include "win/yinput.h"
#include "win/ywin0.h"

class YWin1 : public YWin0 {
public:
    int32_t GetClassLevel() const override { return kYwLevelWin1; }
    LRESULT HandleMessage(YWinMessage* message) override;
    void GetStyles(uint32_t* style, uint32_t* exStyle) override;

    // Painting: OnPaintFrame draws in the margins of the client rectangle; the others draw
    // in the inner area, whose top-left corner is the DC's origin.
    virtual void OnPrePaint(YDC* dc) { (void)dc; }
    virtual void OnPostPaint(YDC* dc) { (void)dc; }
    virtual void Redraw() { Repaint(); }
    // inner: from (0, 0), the client area less the margins; update: as BeginPaint gave it.
    virtual void Paint(YDC* dc, const YRect& inner, const YRect& update) { (void)dc; (void)inner; (void)update; }
    virtual void OnPaintFrame(YDC* dc, const YRect& client) { (void)dc; (void)client; }
    virtual void OnEraseBackground(bool* handled) { (void)handled; }
    virtual void OnQueryNewPalette() {}
    virtual void OnPaletteChanged() {}
    virtual void OnSysColorChange() {}

    // The frame styles of YWin set them; painting and mouse coordinates work inside them.
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
    // The client rectangle less the margins, from (0, 0).
    YRect GetInnerRect() const;

protected:
    LRESULT HandlePaint(YWinMessage* message);

    int32_t marginLeft_ = 0;
    int32_t marginTop_ = 0;
    int32_t marginRight_ = 0;
    int32_t marginBottom_ = 0;
};

// What a DC of the window needs to know: its handle, its palette flag and, from YWin1 on,
// its inner margins.
YDCWindow YwDCWindow(YWin0* window);

class YWin2 : public YWin1 {
public:
    // Mouse flag word.
    enum : uint16_t {
        kMouseDoubleClicks = 0x1,   // double clicks are reported as such
        kMouseOwnFrame = 0x2,       // the window draws its own caption
        kMouseOwnFrameActive = 0x4, // ... in the active look
        kMouseFrameButtonShift = 3, // the caption button being pressed (1-3), 0 none
        kMouseFrameButtonMask = 0x38,
    };

    YWin2();
    int32_t GetClassLevel() const override { return kYwLevelWin2; }
    LRESULT HandleMessage(YWinMessage* message) override;
    void PassFocus() override;

    // Fills the event from a mouse message; false drops the message (a point in the
    // margins while the window does not hold the capture).
    virtual bool TranslateMouseEvent(YWinMessage* message, YMouseEvent* event);
    virtual void OnButtonDown(YMouseEvent event) { (void)event; }
    virtual void OnDoubleClick(YMouseEvent event) { (void)event; }
    using YWin0::OnMouseMove;
    virtual void OnMouseMove(YMouseEvent event) { (void)event; }
    virtual void OnMouseWheel(YMouseEvent event) { (void)event; }
    virtual void OnButtonUp(YMouseEvent event) { (void)event; }
    virtual void OnCaptureChanged() {}
    // A child window was clicked: only the button is known.
    virtual void OnChildButtonDown(YMouseEvent event) { (void)event; }
    // Set *activate to make the click activate the window.
    virtual void OnMouseActivate(bool* activate) { (void)activate; }
    // Mouse messages while a caption button of the own frame is pressed, and the frame's
    // own mouse messages; the point is relative to the window rectangle.
    virtual LRESULT OnFrameButtonDown(YWinMessage message, YPoint point) { (void)message; (void)point; return 0; }
    virtual LRESULT OnFrameMouseMove(YWinMessage message, YPoint point) { (void)message; (void)point; return 0; }
    virtual LRESULT OnFrameButtonUp(YWinMessage message, YPoint point) { (void)message; (void)point; return 0; }

    // Null: the window leaves the cursor to the system.
    void SetClientCursor(HCURSOR cursor) { clientCursor_ = cursor; }
    HCURSOR GetClientCursor() const { return clientCursor_; }
    // Hovering: holds the capture while the pointer is inside (over a hot part) so that
    // its leaving is seen, and lets it go when not. The capture is held only while this
    // window is the one really under the pointer: a window that comes over it, or the
    // deactivation of its top-level window, ends the hover (OnCaptureChanged follows), and
    // a press that comes while the hover holds the capture goes to the window under the
    // pointer. A press on the window itself keeps the capture as a plain one. Every widget
    // that tracks the pointer's leaving with the capture goes through here. Answers whether
    // the capture is held for hovering afterwards.
    bool HoldForHover(bool inside);
    void SetMouseFlags(uint16_t flags) { mouseFlags_ = flags; }
    uint16_t GetMouseFlags() const { return mouseFlags_; }
    const YMouseEvent& GetLastMouseEvent() const { return lastMouse_; }

protected:
    HCURSOR clientCursor_ = nullptr;
    uint16_t mouseFlags_ = kMouseDoubleClicks;
    YMouseEvent lastMouse_;

private:
    LRESULT DeliverMouse(YWinMessage* message, void (YWin2::*slot)(YMouseEvent));
    // While the hover holds the capture: true when the message's point lies over another
    // window, and then the hover has ended and a press or wheel gone on to that window.
    bool HoverPassedOn(YWinMessage* message);
    YPoint FramePoint(const YWinMessage* message) const;
};

class YWin3 : public YWin2 {
public:
    // Key flag word.
    enum : uint16_t {
        kKeyFocusTabStop = 0x01,   // focusing the window focuses its current tab stop
        kKeyNoTabWrap = 0x02,
        kKeySysKeys = 0x04,        // system key messages are handled
        kKeyHandledDefault = 0x08, // where "handled" starts; clear: unhandled keys go to the owner
        kKeyMnemonics = 0x10,
        kKeyTabOrder = 0x20,
        kKeyOwnSysKeys = 0x40,     // Alt+F4 and Alt are not forced to the owner
        kKeyHasFocus = 0x80,
    };
    // Key state word.
    enum : uint16_t {
        kStateAltAlone = 0x01,
        kStateShiftAlone = 0x02,
        kStateCtrlAlone = 0x04,
        kStateLoneMask = 0x07,
        kStateComposing = 0x08,
        kStateShiftAloneMade = 0x20,
        kStateCtrlAloneMade = 0x40,
    };
    // Codes of OnImeNotify.
    enum : int32_t {
        kImeStart = 1,
        kImeEnd = 2,
        kImeResult = 3,
        kImeCompositionCleared = 4,
        kImeCursorPos = 5,
        kImeNoMoveCaret = 6,
    };

    YWin3();
    int32_t GetClassLevel() const override { return kYwLevelWin3; }
    LRESULT HandleMessage(YWinMessage* message) override;
    bool HasFocus() const override { return (keyFlags_ & kKeyHasFocus) != 0; }
    void PassFocus() override;

    // Every key event of the window, and those its owned windows leave unhandled.
    virtual void DispatchKey(YKeyEvent event, YChar character, int32_t kind);
    // Every key message of a window comes here; while a key target is set, it goes on to
    // the target instead.
    virtual void OnKeyMessage(YWinMessage* message);
    // A key with a modifier, before anything else sees it; true takes it. A child window
    // that does not take it asks its owners in turn, so that a frame's shortcuts work
    // whichever of its controls has the focus (a list takes every key it is given).
    virtual bool PreviewKey(YWin0* window, YKeyEvent event, bool down);
    // The owner moves on to its next control (this window has no tab order of its own).
    virtual void TabToNextControl();
    // Keeps Alt+F4 and Alt travelling to the owner.
    virtual void FilterSysKey(YKeyEvent event, bool* handled);
    virtual void OnImeNotify(int32_t code) { (void)code; }
    // A typed character (text null or empty) or an IME result (character empty, text set).
    virtual void OnCharInput(YChar character, YStr* text, bool* handled) { (void)character; (void)text; (void)handled; }
    virtual void OnKeyDown(YKeyEvent event, bool* handled) { (void)event; (void)handled; }
    virtual void OnKeyUp(YKeyEvent event, bool* handled) { (void)event; (void)handled; }
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    virtual void OnActivate(int32_t state) { (void)state; }
    virtual void OnDeactivate() {}
    virtual void OnTabFocusChange(uint16_t previousId, uint16_t newId) { (void)previousId; (void)newId; }
    virtual void OnInputLangChange() {}
    // direction 0 next, 1 previous, negative the current tab stop. Answers false.
    virtual bool FocusNextInTabOrder(int32_t direction);
    // Focuses the first enabled, visible control whose mnemonic is the key.
    virtual bool FocusByMnemonic(uint32_t key);
    // The tab position follows a control that took the focus another way.
    virtual void SyncTabOrderIndex(YWin0* child);

    void SetKeyFlags(uint16_t flags) { keyFlags_ = flags; }
    uint16_t GetKeyFlags() const { return keyFlags_; }
    uint16_t GetKeyState() const { return keyState_; }
    uint16_t GetFocusedTabId() const { return focusedTabId_; }
    uint8_t GetKeyboardCharset() const { return keyboardCharset_; }

protected:
    uint16_t keyFlags_ = 0x35;
    uint16_t focusedTabId_ = 0;
    uint8_t keyboardCharset_ = kYwTagBasic;
    uint16_t keyState_ = 0;

private:
    LRESULT HandleImeComposition(YWinMessage* message);
    // The owner's DispatchKey, when the owner has one (bounded against owner cycles).
    void RouteToOwner(const YKeyEvent& event, const YChar& character, int32_t kind);
};

// The result text of an IME composition on the window; false when there is none. Tests
// replace it (the display has no input method).
using YwImeResultReader = bool (*)(HWND hwnd, YStr* text);
void YwSetImeResultReader(YwImeResultReader reader);  // null restores the system's

class YWin4 : public YWin3 {
public:
    int32_t GetClassLevel() const override { return kYwLevelWin4; }
    LRESULT HandleMessage(YWinMessage* message) override;

    virtual void OnTimer(uint16_t id) { (void)id; }
    // A command or notification (extra carries the id again). Overrides call the base
    // first, then handle their own ids.
    virtual void OnCommand(uint16_t id, uint16_t code, uint16_t extra) { (void)id; (void)code; (void)extra; }

    // WM_COMMAND to the target: the code in the high half of wParam, the id in the low
    // half, this window's handle in lParam. 0 without a target.
    LRESULT SendCommand(YWin0* target, uint16_t id, uint16_t code);
    bool PostCommand(YWin0* target, uint16_t id, uint16_t code);
    // Every report of a control to its owner: the owner may end the dialog, and with it
    // the control, in its handler. Answers whether this window outlived the report; after
    // false nothing of it may be touched.
    bool ReportToOwner(uint16_t id, uint16_t code);
    bool SendCommandToOwner(uint16_t id, uint16_t code) { return ReportToOwner(id, code); }
    bool NotifyOwner(uint16_t code) { return ReportToOwner(static_cast<uint16_t>(id_), code); }
};

// Frame styles: the width of all four margins and the lines drawn in them.
enum : uint16_t {
    kYwFrameNone = 0,
    kYwFrameOutline = 1,       // colour 1
    kYwFrameRaisedLine = 2,    // light colour 3, dark colour 0
    kYwFrameSunkenLine = 3,
    kYwFrameRaisedBox = 4,     // 3-D box of colours 1, 0, 3, 2
    kYwFrameSunkenBox = 5,
    kYwFrameGroove = 6,        // two 3-D frames
    kYwFrameGrooveWide = 7,    // ... with an outline of colour 2 between them
    kYwFrameRidge = 8,
    kYwFrameRidgeWide = 9,
    kYwFrameBlank0 = 10,       // 10-13 reserve margins of 0-3 pixels without lines
    kYwFrameBlank3 = 13,
    kYwFrameStyleCount = 14,
};

// Accent bars: short bars of scheme colour 22 in the margins, one length each (0 none, 255
// the whole inner side), in this order.
enum : int32_t {
    kYwAccentBottomRight = 0,  // the horizontal bars in the bottom and top margins
    kYwAccentBottomLeft = 1,
    kYwAccentTopRight = 2,
    kYwAccentTopLeft = 3,
    kYwAccentRightBottom = 4,  // the vertical bars in the right and left margins
    kYwAccentLeftBottom = 5,
    kYwAccentRightTop = 6,
    kYwAccentLeftTop = 7,
    kYwAccentCount = 8,
    kYwAccentWhole = 255,
};

// The margin width of a frame style; 0 for a style outside the table.
int32_t YwFrameStyleWidth(uint16_t style);

// Where the own caption draws, in window coordinates (right and bottom inside), and its
// colours. Built when a window switches its own caption on and recomputed on every size.
struct YCaptionMetrics {
    YRect buttons[3];  // minimise, maximise, close
    YRect window;
    YRect iconArea;
    YRect textArea;
    YRect buttonStrip;
    YPoint iconPos;
    YSize iconSize;
    YPoint textPos;  // the baseline
    YRect caption;
    int32_t buttonSize = 0;
    int32_t buttonGap = 2;
    COLORREF inactiveFrame = RGB(128, 128, 128);
    COLORREF inactiveCaption = RGB(160, 160, 160);
    COLORREF inactiveText = RGB(224, 224, 224);
    COLORREF activeFrame = RGB(0, 0, 96);
    COLORREF activeCaption = RGB(0, 0, 128);
    COLORREF activeText = RGB(255, 255, 255);
    COLORREF buttonNormal = RGB(224, 224, 224);
    COLORREF buttonHover = RGB(255, 255, 255);
    COLORREF buttonPressed = RGB(255, 200, 0);
};

class YColorScheme;

class YWin : public YWin4 {
public:
    // Caption buttons, as HitTestCaptionButton answers them.
    enum : int32_t { kCaptionNoButton = 0, kCaptionMinimize = 1, kCaptionMaximize = 2, kCaptionClose = 3 };

    YWin();
    ~YWin() override;

    int32_t GetClassLevel() const override { return kYwLevelWin; }
    LRESULT HandleMessage(YWinMessage* message) override;
    // A new palette was realised: the window is drawn again.
    void OnQueryNewPalette() override { Redraw(); }
    // Another window realised its palette: a palette window maps its pixels anew.
    void OnPaletteChanged() override;
    // The system colours changed: the application palette follows them.
    void OnSysColorChange() override;
    // The lines and accent bars of the frame style in the margins of the client rectangle.
    void OnPaintFrame(YDC* dc, const YRect& client) override;
    // Recomputes the own caption's metrics for the new size.
    void OnSizeState(int32_t sizeState) override;
    // Frames answer their client area.
    virtual YWin0* GetClientWin() { return this; }
    virtual YWin0* GetParentWin() { return parent_; }

    // ---- Frame style ----

    // Stores the style and gives all four margins its width.
    void SetFrameStyle(uint16_t style);
    uint16_t GetFrameStyle() const { return frameStyle_; }
    void GetFrameMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const
    {
        GetMargins(left, top, right, bottom);
    }
    void SetAccent(int32_t which, uint8_t length);
    uint8_t GetAccent(int32_t which) const;
    // Null: the frame draws in black.
    void SetColorScheme(YColorScheme* scheme) { scheme_ = scheme; }
    YColorScheme* GetColorScheme() const { return scheme_; }

    // ---- Own caption ----

    // Draws the caption bar, its icon, text and three buttons instead of the system; only
    // for windows with a caption. Off again: the system draws it.
    void SetOwnCaption(bool on);
    bool HasOwnCaption() const { return caption_ && (mouseFlags_ & kMouseOwnFrame); }
    // Null without an own caption.
    YCaptionMetrics* GetCaptionMetrics() const { return caption_; }
    // Which buttons show a look other than the plain one (bit 0 minimise .. bit 2 close).
    uint16_t GetCaptionLook() const { return captionLook_; }

    // Composes the caption off-screen and copies it to the window, then fills the borders.
    // button and hover pick the looks: the pressed button while one is held, the hovered one.
    virtual void DrawCaption(uint32_t what, int32_t button, bool hover);
    virtual void DrawCaptionText(YDC* dc, int32_t x, int32_t y, COLORREF colour);
    // 1 minimise, 2 maximise, 3 close, 0 none; the point relative to the window, edges
    // included.
    virtual int32_t HitTestCaptionButton(int32_t x, int32_t y);
    LRESULT OnFrameButtonDown(YWinMessage message, YPoint point) override;
    LRESULT OnFrameMouseMove(YWinMessage message, YPoint point) override;
    LRESULT OnFrameButtonUp(YWinMessage message, YPoint point) override;

private:
    void BuildCaptionMetrics();
    int32_t PressedCaptionButton() const { return (mouseFlags_ & kMouseFrameButtonMask) >> kMouseFrameButtonShift; }
    void SetPressedCaptionButton(int32_t button);

    uint16_t frameStyle_ = 0;
    uint8_t accents_[kYwAccentCount] = {};
    YColorScheme* scheme_ = nullptr;      // borrowed: the process's scheme unless set
    YCaptionMetrics* caption_ = nullptr;  // owned; null without an own caption
    uint16_t captionLook_ = 0;
};
