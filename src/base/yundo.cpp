/*
 * Keeps the undo history as a list with a cursor that counts the records up to and including the
 * current one. A push cuts off what lies after the cursor, appends and trims; stepping moves the
 * cursor alone, so reading the record and applying it is left to the caller.
 */
#include "base/yundo.h"

YVarItem::~YVarItem() = default;

void YLList<YVarItem*>::SetDepth(int32_t depth, uint16_t mode)
{
    depth_ = depth < 1 ? kDefaultDepth : depth;
    historyMode_ = mode;
    DeleteAll();
}

void YLList<YVarItem*>::DeleteAll()
{
    Clear();
    cursor_ = 0;
}

bool YLList<YVarItem*>::Push(YVarItem* record)
{
    if (!record)
        return false;
    // A new state after undos discards the redo branch, newest first.
    while (count_ > cursor_ && tail_)
        RemoveNode(tail_, true);
    if (!AddTail(record)) {
        delete record;
        return false;
    }
    cursor_ = count_;
    if (count_ > depth_)
        Trim();
    return true;
}

void YLList<YVarItem*>::Trim() { DropOldestStep(); }

bool YLList<YVarItem*>::DropOldestStep()
{
    if (!head_)
        return false;
    bool linked = true;
    while (linked && head_) {
        // Read before the removal, which deletes the record.
        linked = static_cast<YVarItem*>(head_->data)->link != 0;
        RemoveNode(head_, true);
        if (cursor_ > 0)
            --cursor_;
    }
    return true;
}

bool YLList<YVarItem*>::CanUndo() const
{
    switch (historyMode_) {
    case kModePlain: return cursor_ >= 1 && cursor_ <= count_;
    // At cursor 1 the starting state itself is current, so there is nothing before it to go back
    // to.
    case kModeWithStart: return cursor_ >= 2 && cursor_ <= count_;
    default: return false;
    }
}

bool YLList<YVarItem*>::CanRedo() const
{
    switch (historyMode_) {
    // With 3 records and the cursor at 3 there is nothing to redo; one step back gives 2 <= 2, and
    // the third can be redone.
    case kModePlain: return cursor_ >= 0 && cursor_ <= count_ - 1;
    case kModeWithStart: return cursor_ >= 1 && cursor_ <= count_ - 1;
    default: return false;
    }
}

bool YLList<YVarItem*>::StepBack()
{
    if (cursor_ <= 0)
        return false;
    --cursor_;
    return true;
}

bool YLList<YVarItem*>::StepForward()
{
    if (cursor_ >= count_)
        return false;
    ++cursor_;
    return true;
}

YVarItem* YLList<YVarItem*>::GetCurrent() const { return cursor_ >= 1 ? GetAt(cursor_) : nullptr; }

bool YLList<YVarItem*>::IsCurrentLinked() const
{
    const YVarItem* current = GetCurrent();
    return current && current->link != 0;
}

YVarItem* YLList<YVarItem*>::EndGroup()
{
    YVarItem* last = GetLast();
    if (last)
        last->link = 0;
    return last;
}

YUndo::~YUndo() { history.Destroy(); }
void YUndo::Apply(YVarItem*) {}
void YUndo::Record() {}
void YUndo::Refresh() {}
