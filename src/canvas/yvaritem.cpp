/*
 * Packs canvas state into heap records for undo: each function copies the state, adds the caller's
 * words and hands the record to the history, whose answer it returns. After Push the record is not
 * touched here again.
 */
#include "canvas/yvaritem.h"

#include <new>

bool YVarItem_YShapeSet::Record(YUndoHistory& history, const YShapeSet& set, uint32_t first, bool link,
                                uint32_t second)
{
    YVarItem_YShapeSet* record = new (std::nothrow) YVarItem_YShapeSet();
    if (!record)
        return false;
    record->shapes.CopyFrom(set);
    record->first = first;
    record->second = second;
    record->link = link ? 1 : 0;
    return history.Push(record);
}

bool YVarItem_YADIB::Record(YUndoHistory& history, const YADIB& image, int32_t left, int32_t top, int32_t right,
                            int32_t bottom, bool inPlace, bool link, uint32_t parity, uint32_t layer)
{
    YVarItem_YADIB* record = new (std::nothrow) YVarItem_YADIB();
    if (!record)
        return false;
    if (!record->snapshot.AssignRect(image, left, top, right, bottom)) {
        // Not pushed yet, so the record still belongs to this function and must be deleted here.
        delete record;
        return false;
    }
    record->rect = YRect(left, top, right, bottom);
    record->inPlace = inPlace ? 1 : 0;
    record->layer = layer;
    record->parity = parity;
    record->link = link ? 1 : 0;
    return history.Push(record);
}
