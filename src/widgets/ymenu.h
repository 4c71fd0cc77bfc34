// The menu bar and its popup menus: an owner-drawn widget over the popup table that one
// specification string fills. The bar (or a right-click menu's first level) owns the table;
// every popup opened from it is a short-lived level window that reads its items from there.
//
// Levels are owned popup windows in screen coordinates, never activated: the window under
// the menu keeps the focus. While a tree is open its root holds the thread mouse hook (a
// press outside every level closes the tree), holds the mouse capture and is the key
// target, handing each key to the deepest open level.
//
// Reports to the owner, WM_COMMAND under the menu's control id: 412 tracking starts, 411
// the current command changed (GetCurrentHelpText answers its help), 410 tracking ended
// (GetCurrentCommand answers the command chosen, 0 for none), 413 the close box.
#pragma once

#include <cstdint>

#include "base/ystr.h"
#include "widgets/ymenuspec.h"
#include "widgets/ywidget.h"
#include "win/ymousehook.h"

class YDButton;
class YImageList;

// Codes the menu reports to its owner.
enum : uint16_t {
    kYwMenuEnded = 410,
    kYwMenuCurrentChanged = 411,
    kYwMenuStarted = 412,
    kYwMenuCloseBox = 413,
};

class YMenu : public YWidget, private YMouseHookClient {
public:
    // Item states of SetItemState and GetItemState.
    enum : int32_t {
        kStateEnabled = 1,  // GetItemState answers 1 when disabled
        kStateChecked = 2,
        kStateShown = 3,
        kStateRadioOn = 4,
        kStateLabel = 10,
        kStateHelpText = 11,
        kStateLabelMnemonic = 12,  // SetItemState only: '&' marks the mnemonic
    };
    // Style word.
    enum : uint32_t {
        kModeMask = 0x3,
        kModePopup = 0x1,        // a popup level (else a bar or an embedded menu)
        kOrientationMask = 0x1C,
        kVertical = 0x8,         // orientation 2 (0: horizontal)
        kTracking = 0x20,
        kChildLevel = 0x40,      // opened from another menu, which it reports to
        kKeyboard = 0x80,        // the last input was a key
        kHasCloseBox = 0x400,
    };
    // Codes the levels of one tree send each other.
    enum : uint16_t {
        kLevelChoose = 401,       // id: the index chosen (0 nothing)
        kLevelMoveWindow = 402,   // a move over the level's own window (left to the window)
        kLevelBack = 403,         // one selectable item back from the current one
        kLevelForward = 404,
        kLevelRelease = 405,      // the button went up over the level: choose the current item
        kLevelHover = 406,        // the pointer moved over the level: hover at the pointer
        kLevelLast = 407,         // back from no item: the last one
        kLevelFirst = 408,        // forward from no item: the first one
        kLevelCloseBelow = 409,   // close the levels opened from this one
    };

    static constexpr int32_t kTextColumn = 19;   // the check and icon column of a popup
    static constexpr int32_t kExtraWidth = 22;
    static constexpr int32_t kTopMargin = 4;
    static constexpr int32_t kBottomMargin = 4;
    static constexpr int32_t kTextInsetLeft = 5;
    static constexpr int32_t kTextInsetRight = 7;
    static constexpr int32_t kTextHeight = 8;
    static constexpr int32_t kMaxLevels = 4;
    static constexpr uint16_t kCloseBoxId = 1;

    YMenu();
    ~YMenu() override;

    // Parses a specification into the popup table, made on first use; popups are
    // appended to those it holds. Nothing is parsed when the table cannot be made.
    void ParseSpec(const YStr& spec);
    void ParseSpec(const char* spec) { ParseSpec(YStr(spec ? spec : "")); }
    YMenuPopupTable* GetPopupTable() const { return popups_; }
    // The popup this menu shows; false (and an empty menu) for a number not in the table.
    bool ShowPopup(int32_t popup);
    int32_t GetShownPopup() const { return shownPopup_; }

    // Item state by command id, searched from the given popup down through every sub-popup
    // (popup 0: the one shown). The first record in search order with the id is used.
    bool SetItemState(int32_t popup, int32_t what, int32_t id, bool value, const YStr* text);
    int32_t GetItemState(int32_t popup, int32_t what, int32_t id, YStr* text);

    bool EnableItem(int32_t id, bool on) { return SetItemState(0, kStateEnabled, id, on, nullptr); }
    bool CheckItem(int32_t id, bool on) { return SetItemState(0, kStateChecked, id, on, nullptr); }
    bool IsItemChecked(int32_t id) { return GetItemState(0, kStateChecked, id, nullptr) == 1; }
    bool ShowItem(int32_t id, bool on) { return SetItemState(0, kStateShown, id, on, nullptr); }
    bool SetHelpText(int32_t id, const YStr& text) { return SetItemState(0, kStateHelpText, id, true, &text); }
    bool SetLabel(int32_t id, const YStr& text) { return SetItemState(0, kStateLabelMnemonic, id, true, &text); }
    using YWidget::SetHelpText;

    // The record of an id (first in search order from the shown popup), or null.
    YMenuItemData* FindItem(int32_t popup, int32_t id);
    // The popup with that number in the root's table, or null.
    YMenuPopup* FindPopup(int32_t popup) const;
    YMenuPopupTable* GetTable() const;
    YMenu* GetRoot() const { return root_ ? root_ : const_cast<YMenu*>(this); }

    // ---- The bar ----

    // A horizontal bar showing the popup, its own root: a child window docked at the top of
    // its parent and anchored to its right edge. Call before Create.
    void InitBar(int32_t popup);
    // With the close box: a symbol button at the bar's right edge, made with the window,
    // that reports 413. Call before Create.
    void SetCloseBox(bool on);
    void SetCloseBoxText(const YStr& text);
    YDButton* GetCloseBox() const { return closeBox_; }
    // The lone Alt key: ends tracking (nothing chosen), else opens the first popup for the
    // keyboard.
    void OnLoneAlt();

    // ---- Popup levels ----

    // Opens this menu as a popup level at (x, y) in screen coordinates, reporting to
    // owner: root null (or this) makes it its own root. Kept on the work area.
    bool OpenAt(YMenu* root, YWin0* owner, int32_t x, int32_t y, int32_t popup);
    // Resizes a level to its items (a bar takes only the height).
    void FitSize();

    // ---- Geometry, in the inner area (the client area less the frame) ----

    // The index of the record under the point (0: none, or a separator); rect receives
    // its rectangle.
    int32_t HitTest(int32_t x, int32_t y, YRect* rect);
    // The rectangle of the first shown record with the command id; false when none.
    bool GetItemRect(int32_t id, YRect* rect);
    bool GetIndexRect(int32_t index, YRect* rect);

    // ---- Tracking ----

    // Posts 412, takes the mouse hook, the capture and the keys; false when another menu
    // tracks (or the hook cannot be had).
    bool StartTracking();
    // Gives all back, closes the levels and posts 410 (unless quiet).
    void EndTracking(bool quiet = false);
    bool IsTracking() const { return (style_ & kTracking) != 0; }
    // Makes the record current; opens its sub-popup beside it (its first item current with
    // openSub), or with choose chooses it.
    void Highlight(int32_t index, bool openSub, bool choose);
    void Choose(int32_t index);
    // The next selectable record from the current one (forward or back, wrapping); 0 none.
    int32_t NextSelectable(int32_t from, bool forward) const;

    uint16_t GetCurrentCommand() const { return GetRoot()->currentCommand_; }
    // Stores the command a report names, as choosing or highlighting an item does: the owner
    // reads it back with GetCurrentCommand.
    void SetCurrentCommand(uint16_t command) { GetRoot()->currentCommand_ = command; }
    // The help text of the item current anywhere in the tree.
    YStr GetCurrentHelpText() const;
    int32_t GetCurrentIndex() const { return current_; }
    uint32_t GetStyle() const { return style_; }
    int32_t GetLevel() const { return level_; }
    // The level opened from this menu, or null.
    YMenu* GetChildLevel() const { return child_; }
    // The deepest open level of this menu's tree (the menu itself without one).
    YMenu* GetDeepestLevel();
    // The menu that tracks now (holding the mouse hook), or null.
    static YMenu* GetTrackingMenu();

    void SetImageList(YImageList* list) { imageList_ = list; }
    YImageList* GetImageList() const { return imageList_; }

    // ---- Window ----

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void OnDestroy() override;
    void GetStyles(uint32_t* style, uint32_t* exStyle) override;
    LRESULT HandleMessage(YWinMessage* message) override;
    void OnSize(int32_t sizeState) override;
    // Also the measuring paint: widths of the bar's items, and of a popup's text.
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnButtonDown(YMouseEvent event) override;
    void OnDoubleClick(YMouseEvent event) override { OnButtonDown(event); }
    using YWin2::OnMouseMove;
    void OnMouseMove(YMouseEvent event) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnCharInput(YChar character, YStr* text, bool* handled) override;
    void OnKeyUp(YKeyEvent event, bool* handled) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

protected:
    // Items changed state: the shown window (if any) paints them anew.
    void OnItemsChanged();

private:
    void OnHookedMouse(UINT message, const MOUSEHOOKSTRUCT& info) override;
    bool YieldMouseHook() override { return false; }

    YMenuItemData* Record(int32_t index) const;
    bool IsSelectable(const YMenuItemData* item) const;
    // Widths of the bar's items; answers the widest text of a popup.
    int32_t Measure(YDC* dc);
    void MeasureNow();
    void Layout(int32_t index, YRect* rect) const;
    int32_t RecordCount() const;
    bool IsBar() const { return (style_ & kModeMask) != kModePopup; }
    bool IsHorizontal() const { return (style_ & kOrientationMask) == 0; }
    bool OpenSubLevel(int32_t index, bool selectFirst);
    void CloseLevelsBelow();
    // A child level tells its opener; the root stores the id and tells its owner.
    void CurrentCommandChanged(uint16_t command);
    void HoverAt(int32_t innerX, int32_t innerY);
    void LevelKey(const YKeyEvent& event);
    bool Mnemonic(uint32_t key);
    void Step(bool forward, bool fromNone);
    void CloseTree();
    void RepaintItems()
    {
        if (hwnd_)
            Invalidate(false);
    }
    YMenu* LevelByWindow(HWND hwnd);
    YMenu* LevelAtPoint(POINT pt);
    void PaintRecord(YDC* dc, const YMenuItemData& item, const YRect& r, bool current);

    uint32_t style_ = kVertical;
    int32_t current_ = 0;
    bool hovering_ = false;  // the bar holds the capture for its hot item
    YMenu* root_ = nullptr;  // borrowed: the menu that owns the table (null: this one)
    YMenuPopupTable* popups_ = nullptr;  // owned; only the root menu has one
    int32_t shownPopup_ = 0;
    // In the root: where the item current anywhere in the tree lies.
    int32_t treePopup_ = 0;
    int32_t treeIndex_ = 0;
    uint16_t currentCommand_ = 0;
    YMenu* child_ = nullptr;   // owned: the level opened from this one
    YMenu* opener_ = nullptr;  // borrowed: the menu that opened this level
    int32_t level_ = 0;        // 0 a bar; levels count from 1
    YDButton* closeBox_ = nullptr;  // owned
    YImageList* imageList_ = nullptr;  // borrowed
    YStr closeBoxText_;
    class OwnerWatch;
    OwnerWatch* ownerWatch_ = nullptr;  // owned while tracking
    bool measured_ = false;
};

// A right-click menu: a root popup level built from a specification and opened at a point.
class YContextMenu {
public:
    YContextMenu() = default;
    ~YContextMenu() { Close(); }
    YContextMenu(const YContextMenu&) = delete;
    YContextMenu& operator=(const YContextMenu&) = delete;

    // Closes what it held; refused (false) while any menu tracks. Opens the popup of the
    // specification at (x, y), screen coordinates, reporting to owner, and starts tracking.
    bool Open(const YStr& spec, YWin0* owner, int32_t x, int32_t y, int32_t popup);
    // Runs the open menu until it ends; the command chosen (0 none, or nothing open), then
    // closes it.
    int32_t Track();
    void Close();
    YMenu* GetMenu() const { return menu_; }

    // Open, Track and Close in one call: the command chosen, 0 for none or when refused.
    static int32_t Run(const YStr& spec, YWin0* owner, int32_t x, int32_t y, int32_t popup);

private:
    YMenu* menu_ = nullptr;  // owned
    YWin0* owner_ = nullptr;  // borrowed
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t popup_ = 0;
};
