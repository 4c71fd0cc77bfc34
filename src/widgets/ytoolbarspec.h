// Toolbars are not resources either: a toolbar is built from a specification string of
// the menu language. This file holds the button record and the parser that places the
// buttons; the toolbar window draws them and handles the mouse.
//
// An item is: label (or "-", "/" for a full or half separator), command id ("-" makes a
// disabled button without label), width (empty, 0 or negative: the cell width), icon
// numbers ("r": column 0 and row r; "s,r[,e]": icon s, row r, image-list entry e),
// tooltip, behaviour ("t" toggle, "g800" radio group 800, "g!800" the same, on at start).
// "@<" returns to the left edge, ">" starts the next page, "@>" ends the string, and an
// empty item is skipped.
#pragma once

#include <cstdint>

#include "base/yarray.h"
#include "base/ygeometry.h"
#include "base/ystr.h"

// State word of a button.
enum : uint16_t {
    kYwButtonCheckMask = 0x7,  // 0 up, 1 on
    kYwButtonShown = 0x8,
    kYwButtonEnabled = 0x10,
    kYwButtonHasIcon = 0x20,
    kYwButtonSeparator = 0x40,
    kYwButtonReserved = 0x80,
    kYwButtonKindMask = 0x700,
    kYwButtonKindShift = 8,
};

// Button kinds (state bits 8-10).
enum : uint16_t {
    kYwButtonPush = 0,
    kYwButtonToggle = 1,
    kYwButtonGroup = 2,  // radio-group member
};

struct YButtonItem {
    uint16_t command = 0;  // 0 for separators and spacers
    YRect rect;            // toolbar client coordinates, right and bottom inside
    YStr label;            // drawn on a button without icon
    YStr tooltip;
    uint16_t state = kYwButtonShown | kYwButtonEnabled;
    uint16_t group = 0;
    uint16_t page = 0;
    uint16_t iconColumn = 0;
    uint16_t iconRow = 0;
    uint16_t iconEntry = 1;

    uint16_t Kind() const { return (state & kYwButtonKindMask) >> kYwButtonKindShift; }
    uint16_t Check() const { return state & kYwButtonCheckMask; }
};

// Button coordinates hold at this, as a dialog form's layout numbers do: the width field
// takes any int32, and a sum of such widths must neither wrap nor leave a window's range.
constexpr int32_t kYwMaxToolBarCoordinate = 0x7FFF;

// What the placement of a toolbar's buttons depends on.
struct YToolBarCell {
    int32_t width = 25;
    int32_t height = 22;
    int32_t perLine = 0;          // buttons a line; 0: no wrapping
    bool gapEveryFour = false;    // 5 more pixels before every fourth button of a line
};

// Parses a specification and appends the placed buttons; answers the page count (the
// pages the string makes, at least 1).
int32_t YwToolBarParseSpec(YArray<YButtonItem>& buttons, const YStr& spec, const YToolBarCell& cell);
