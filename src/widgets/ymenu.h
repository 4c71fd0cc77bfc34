// The menu bar and its popup menus: an owner-drawn widget over the popup table that one
// specification string fills. The bar (or a right-click menu's first level) owns the table;
// every popup opened from it is a short-lived level window that reads its items from there.
#pragma once

#include <cstdint>

#include "base/ystr.h"
#include "widgets/ymenuspec.h"
#include "widgets/ywidget.h"

class YMenu : public YWidget {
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

    YMenu() = default;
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

protected:
    // Items changed state: the shown window (if any) paints them anew.
    void OnItemsChanged();

    YMenu* root_ = nullptr;  // borrowed: the menu that owns the table (null: this one)
    YMenuPopupTable* popups_ = nullptr;  // owned; only the root menu has one
    int32_t shownPopup_ = 0;
};
