// The key table that all the library's text editors share: for each of 8 modifier planes
// and 128 keys, the editor operation the key runs. The plane is Ctrl 1 + Shift 2 + Alt 4
// (not the order of the key event's modifier bits); entry 0 is unbound, a negative entry
// swallows the key without an operation.
#pragma once

#include <cstdint>

#include "win/yinput.h"

// The editor's operations, by the numbers its key table, menu, undo and macro use.
enum YEditOperation : uint16_t {
    kYwEditNewLine = 1,
    kYwEditDelete = 2,
    kYwEditLineStart = 3,
    kYwEditLineEnd = 4,
    kYwEditLeft = 5,
    kYwEditRight = 6,
    kYwEditUp = 7,
    kYwEditDown = 8,
    kYwEditPageUp = 9,
    kYwEditPageDown = 10,
    kYwEditSelectAll = 11,
    kYwEditCut = 12,
    kYwEditCopy = 13,
    kYwEditPaste = 14,
    kYwEditUndo = 15,
    kYwEditRedo = 16,
    kYwEditInsertMode = 17,
    kYwEditBackspace = 18,
    kYwEditDocStart = 19,
    kYwEditDocEnd = 20,
    kYwEditWordLeft = 21,
    kYwEditWordRight = 22,
    kYwEditTab = 23,
    kYwEditClear = 24,
    kYwEditSelectWord = 25,
    kYwEditDeleteLineText = 26,
    kYwEditSetAnchor = 27,
    kYwEditClearSelection = 28,
    kYwEditMacroChar = 29,  // macro records only: a typed character
    kYwEditMacroText = 30,  // macro records only: an inserted text
    kYwEditMacroRecord = 31,
    kYwEditMacroPlay = 32,
    kYwEditParagraphStart = 33,
    kYwEditParagraphEnd = 34,
    kYwEditLastOperation = 34,
};

class YEditKeyTable {
public:
    static constexpr int32_t kPlanes = 8;
    static constexpr int32_t kKeys = 128;
    // Plane bits.
    enum : int32_t { kPlaneCtrl = 1, kPlaneShift = 2, kPlaneAlt = 4 };

    YEditKeyTable() = default;

    // The plane of a key event's modifiers.
    static int32_t PlaneOf(const YKeyEvent& event);
    // The entry for the event's plane and key; 0 for a key outside 0..127.
    int16_t Lookup(const YKeyEvent& event) const;
    int16_t Get(int32_t key, int32_t plane) const;
    // Sets one entry; a key outside 0..127 or a plane outside 0..7 is ignored (false).
    bool Bind(int16_t operation, int32_t key, int32_t plane);
    // Writes the default bindings over the table.
    void SetDefaults();

private:
    int16_t entries_[kPlanes * kKeys] = {};
};

// Makes the shared table once, with the default bindings, and frees it when the
// application ends; null when it cannot be made.
YEditKeyTable* YwEnsureEditKeyTable();
// The shared table; null before the first editor made it.
YEditKeyTable* YwGetEditKeyTable();
// The shared table's entry for the event; 0 when there is no table.
int16_t YwLookupEditKey(const YKeyEvent& event);
