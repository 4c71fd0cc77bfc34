// Menus are not resources: every menu bar, popup and right-click menu is built at run time
// from one specification string. This file holds the menu's item record, its popup table
// and the parser that fills the table; the menu window draws and tracks what it holds.
//
// The language: items separated by ';', fields of an item by '`', numbers of a field by
// ','. "@<`n" opens popup n, ">" closes it, "@>" or an empty item ends the string; "-" and
// "/" are separators. An item is: label (an optional '|' splits off the right-hand text;
// '&' marks the mnemonic), command id, then up to seven fields that are either markers
// ("!dis", "!chk0", ...) or, in turn, the sub-popup number, the help text and the icon
// numbers.
#pragma once

#include <cstdint>

#include "base/yarray.h"
#include "base/ystr.h"

// Flag word of a menu item.
enum : uint32_t {
    kYwMenuSeparator = 0x1,  // separator or mark: never selectable
    kYwMenuDisabled = 0x2,
    kYwMenuHidden = 0x4,      // no room in layout, painting and hit tests
    kYwMenuChecked = 0x8,
    kYwMenuCheckItem = 0x10,
    kYwMenuRadioOn = 0x20,
    kYwMenuRadioItem = 0x40,
    kYwMenuCaption = 0x80,     // "$": a heading, not selectable
    kYwMenuGroupOpen = 0x100,  // "{": kept for the owner
    kYwMenuGroupClose = 0x200, // "}": kept for the owner
    kYwMenuHasIcon = 0x400,
    kYwMenuRightAligned = 0x800,  // on a horizontal bar: at the right edge
    kYwMenuCloseMark = 0x1000,    // "!close": kept for the owner
    kYwMenuFrameRecord = 0x8000,  // a popup's header or end record (with kYwMenuHidden)
};

constexpr int32_t kYwMenuItemHeight = 18;

struct YMenuItemData {
    int32_t height = kYwMenuItemHeight;  // row height in a vertical popup
    int32_t width = 0;                   // item width on a horizontal bar
    uint32_t flags = 0;
    uint16_t command = 0;   // for a popup's header record: the popup's number
    uint16_t subPopup = 0;  // the popup this item opens (0 none)
    uint16_t kind = 0;      // separator: 0 across the item, 1 from the text column
    uint8_t mnemonic = 0;   // upper case; 0 none
    YStr label;             // the mnemonic wrapped in underline style codes
    YStr rightText;         // shortcut text, or a caption's heading
    YStr helpText;
    uint16_t iconColumn = 0;
    uint16_t iconRow = 0;
    uint16_t iconEntry = 1;  // image-list entry
};

// One popup: its header record, its items, and (when closed) its end record.
using YMenuPopup = YArray<YMenuItemData>;
using YMenuPopupTable = YArray<YMenuPopup>;

// Parses a specification and appends its popups to the table. Parsing stops silently at an
// empty item, at "@>", at an item before the first "@<" and when a popup cannot be
// allocated; what was built stays.
void YwMenuParseSpec(YMenuPopupTable& table, const YStr& spec);

// The label's first '&' made into the mnemonic: the '&' is removed and the character after
// it, upper-cased, is returned and wrapped in underline codes; "&&" gives one literal '&'
// and no mnemonic (0), as does a '&' at the end.
uint8_t YwMenuTakeMnemonic(YStr& label);
