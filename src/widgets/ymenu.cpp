/*
 * Looks up popups and items in the root menu's table and reads or changes item state there. Each
 * level of a tree goes through its root to that one table, so a change made from one level is seen
 * by the others. The state calls find their record by a depth-first search, and a change that
 * alters something marks the menu unmeasured and repaints its window.
 */
#include "widgets/ymenu.h"

#include <cstring>
#include <new>
#include <vector>

YMenuPopupTable* YMenu::GetTable() const
{
    return GetRoot()->popups_;
}

// Numbers and records count from 1. A popup is known by the command of its first record, not by
// its place in the table, so empty popups are skipped and the first match wins.
YMenuPopup* YMenu::FindPopup(int32_t popup) const
{
    const YMenuPopupTable* table = GetTable();
    if (!table || popup < 1)
        return nullptr;
    for (int32_t i = 1; i <= table->GetCount(); ++i) {
        YMenuPopup* p = table->GetAt(i);
        if (p && p->GetCount() > 0 && p->GetAt(1)->command == popup)
            return p;
    }
    return nullptr;
}

bool YMenu::ShowPopup(int32_t popup)
{
    shownPopup_ = popup;
    // The current index refers to the records of the popup shown before. The new number is kept
    // even when no such popup exists.
    current_ = 0;
    measured_ = false;
    RepaintItems();
    return FindPopup(popup) != nullptr;
}

YMenuItemData* YMenu::FindItem(int32_t popup, int32_t id)
{
    if (popup == 0)
        popup = shownPopup_;
    // Popups that open themselves or an ancestor would loop: each is searched once.
    std::vector<int32_t> seen;
    // Each entry holds a popup and the next record to read. If record 3 of popup 2 opens popup 5,
    // popup 5 is searched before record 4 of popup 2.
    std::vector<std::pair<YMenuPopup*, int32_t>> stack;
    auto push = [&](int32_t number) {
        for (int32_t s : seen)
            if (s == number)
                return;
        seen.push_back(number);
        if (YMenuPopup* p = FindPopup(number))
            stack.push_back({p, 1});
    };
    push(popup);
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.second > top.first->GetCount()) {
            stack.pop_back();
            continue;
        }
        // The index advances before any push, because a push can reallocate the stack and leave
        // top dangling.
        YMenuItemData* item = top.first->GetAt(top.second++);
        if (!item)
            continue;
        if (item->command == id)
            return item;
        if (item->subPopup > 1)
            push(item->subPopup);
    }
    return nullptr;
}

bool YMenu::SetItemState(int32_t popup, int32_t what, int32_t id, bool value, const YStr* text)
{
    YMenuItemData* item = FindItem(popup, id);
    if (!item)
        return false;
    // A state set to what it was changes nothing on the screen, and the bar is not painted
    // again: a chart's open sets every item it touches, mostly as they were.
    bool changed = false;
    auto setBit = [item, &changed](uint32_t bit, bool on) {
        const uint32_t flags = on ? (item->flags | bit) : (item->flags & ~bit);
        changed = flags != item->flags;
        item->flags = flags;
    };
    auto setText = [&changed](YStr& field, const YStr& to) {
        const int32_t n = to.Length();
        if (field.Length() == n && (n == 0 || std::memcmp(field.Buffer(), to.Buffer(), static_cast<size_t>(n)) == 0))
            return;
        field = to;
        changed = true;
    };
    switch (what) {
    // The flag stores the opposite of the state, so true clears the bit, as it does for
    // kStateShown.
    case kStateEnabled: setBit(kYwMenuDisabled, !value); break;
    case kStateChecked: setBit(kYwMenuChecked, value); break;
    case kStateShown: setBit(kYwMenuHidden, !value); break;
    case kStateRadioOn: setBit(kYwMenuRadioOn, value); break;
    case kStateLabel:
        if (text)
            setText(item->label, *text);
        break;
    case kStateHelpText:
        if (text)
            setText(item->helpText, *text);
        break;
    case kStateLabelMnemonic:
        if (text) {
            YStr label = *text;
            const uint8_t mnemonic = YwMenuTakeMnemonic(label);
            setText(item->label, label);
            // Two texts can differ only in their mnemonic, so it is compared apart from the label.
            changed = changed || mnemonic != item->mnemonic;
            item->mnemonic = mnemonic;
        }
        break;
    default: break;
    }
    if (changed)
        OnItemsChanged();
    // True means the item was found, even if nothing changed.
    return true;
}

// Answers -1 for an unknown item; the text states answer 1 even when text is null.
int32_t YMenu::GetItemState(int32_t popup, int32_t what, int32_t id, YStr* text)
{
    YMenuItemData* item = FindItem(popup, id);
    if (!item)
        return -1;
    switch (what) {
    case kStateEnabled: return (item->flags & kYwMenuDisabled) ? 1 : 0;
    case kStateChecked: return (item->flags & kYwMenuChecked) ? 1 : 0;
    case kStateShown: return (item->flags & kYwMenuHidden) ? 0 : 1;
    case kStateRadioOn: return (item->flags & kYwMenuRadioOn) ? 1 : 0;
    case kStateLabel:
        if (text)
            *text = item->label;
        return 1;
    case kStateHelpText:
        if (text)
            *text = item->helpText;
        return 1;
    default: return 0;
    }
}

void YMenu::OnItemsChanged()
{
    measured_ = false;
    if (GetHandle())
        Invalidate(false);
}
