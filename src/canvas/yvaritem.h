// The canvas's undo records: a copy of a shape set (the line layer's states) and a copy of a
// rectangle of the canvas image.
#pragma once

#include <cstdint>

#include "base/yundo.h"
#include "canvas/yadib.h"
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

// A copy of a rectangle of the canvas image: put back at the rectangle (in place) or as the
// whole image, its size included.
class YVarItem_YADIB : public YVarItem {
public:
    YVarItem_YADIB() = default;
    int32_t GetTypeTag() const override { return kYwVarImage; }

    // Pushes a record of the image's rectangle (all its planes); false, recording nothing,
    // when the copy cannot be made.
    static bool Record(YUndoHistory& history, const YADIB& image, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, bool inPlace, bool link, uint32_t parity, uint32_t layer);

    YADIB snapshot;
    YRect rect;
    uint32_t inPlace = 0;
    uint32_t layer = 0;
    uint32_t parity = 0;
};
