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
