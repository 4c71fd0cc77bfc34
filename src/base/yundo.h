// Undo history: recorded states (YVarItem and the owners' subclasses) in a bounded list with a
// cursor between what can be undone and what can be redone, and the YUndo controller that
// owners specialise to record, apply and refresh. The history sends no notifications; owners
// tell their own owners what became possible.
#pragma once

#include <cstdint>

#include "base/ylist.h"

// Type tags of the recorded states.
enum : int32_t {
    kYwVarMarkTable = 0,
    kYwVarImage = 3,
    kYwVarShapeSet = 4,
    kYwVarListItems = 5,
    kYwVarEditor = 6,
};

class YVarItem {
public:
    YVarItem() = default;
    virtual ~YVarItem();
    YVarItem(const YVarItem&) = delete;
    YVarItem& operator=(const YVarItem&) = delete;

    virtual int32_t GetTypeTag() const { return kYwVarMarkTable; }

    // 1: this record forms one step with the record after it.
    uint8_t link = 0;
};

// The history owns its records and deletes them through their virtual destructors.
template <>
class YLList<YVarItem*> : public YListClass {
public:
    static constexpr int32_t kDefaultDepth = 25;
    // Mode 1 keeps the first record as a starting state that undo never steps behind.
    enum : uint16_t { kModePlain = 0, kModeWithStart = 1 };

    YLList() = default;
    ~YLList() override { Clear(); }
    void DeleteData(void* data) override { delete static_cast<YVarItem*>(data); }

    // Depth below 1 gives the default; every record is deleted and the cursor goes to 0.
    void SetDepth(int32_t depth, uint16_t mode);
    // Deletes the records after the cursor, appends, advances the cursor and drops the oldest
    // step when the depth is exceeded. False for a null record (nothing changes); a record the
    // list cannot take is deleted and false returned.
    bool Push(YVarItem* record);
    bool CanUndo() const;
    bool CanRedo() const;
    bool StepBack();
    bool StepForward();
    // The record at the cursor (1-based); null at 0.
    YVarItem* GetCurrent() const;
    bool IsCurrentLinked() const;
    YVarItem* GetLast() const { return static_cast<YVarItem*>(tail_ ? tail_->data : nullptr); }
    // Clears the newest record's link (closing a group of linked records) and returns it.
    YVarItem* EndGroup();
    void DeleteAll();
    void Destroy() { DeleteAll(); }
    // Deletes the oldest step: the oldest record and on while the one just deleted was
    // linked; the cursor follows. False when the list is empty.
    bool DropOldestStep();

    YVarItem* GetAt(int32_t i) const
    {
        YListNode* node = GetNode(i);
        return node ? static_cast<YVarItem*>(node->data) : nullptr;
    }
    int32_t GetDepth() const { return depth_; }
    int32_t GetCursor() const { return cursor_; }
    uint16_t GetMode() const { return historyMode_; }

private:
    // Deletes the oldest record, and on while the one just deleted was linked.
    void Trim();

    int32_t depth_ = kDefaultDepth;
    int32_t cursor_ = 0;
    uint16_t historyMode_ = kModePlain;
};

using YUndoHistory = YLList<YVarItem*>;

// Owners derive YUndo_<Owner> classes that know the object they serve.
class YUndo {
public:
    YUndo() = default;
    virtual ~YUndo();
    YUndo(const YUndo&) = delete;
    YUndo& operator=(const YUndo&) = delete;

    virtual void Apply(YVarItem* record);
    virtual void Record();
    virtual void Refresh();

    int32_t enabled = 0;
    YUndoHistory history;
};
