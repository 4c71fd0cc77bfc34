// The canvas's undo records: a copy of a shape set (the line layer's states).
#pragma once

#include <cstdint>

#include "base/yundo.h"
#include "canvas/yshape.h"

class YVarItem_YShapeSet : public YVarItem {
public:
    YVarItem_YShapeSet() = default;
    int32_t GetTypeTag() const override { return kYwVarShapeSet; }

    // Pushes a deep copy of the set (selected marks cleared) with the recorder's two words;
    // false when the record cannot be made.
    static bool Record(YUndoHistory& history, const YShapeSet& set, uint32_t first, bool link, uint32_t second);

    YShapeSet shapes;
    uint32_t first = 0;
    uint32_t second = 0;
};
