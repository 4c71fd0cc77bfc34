/*
 * Links nodes holding untyped data pointers into a list and keeps the iterators attached to it
 * valid while the list changes. Each list chains its iterators through their own nextIter_ fields,
 * without owning them, and calls into them before a node is unlinked or the whole list is dropped.
 * An iterator holds either a node or one position bit that says why it has none; moves start from
 * that state and end in Land or in a bit. The list's fields and the iterator chain are shared
 * without any lock, so one thread at a time may use a list and its iterators.
 */
#include "base/ylist.h"

// ---- YListClass --------------------------------------------------------------------------

YListClass::~YListClass()
{
    for (YListIter* it = iters_; it; it = it->nextIter_) {
        it->ListCleared();
        // Cuts the iterator off, so that its own destructor, if it runs later, does not walk the
        // chain of a dead list.
        it->list_ = nullptr;
    }
    iters_ = nullptr;
    while (head_) {
        YListNode* next = head_->next;
        delete head_;
        head_ = next;
    }
}

void YListClass::DeleteData(void*) {}

// With this default all elements are equal, so the sorted modes append unless a derived class
// orders its data.
int YListClass::Compare(const void*, const void*) { return 0; }

void YListClass::Clear()
{
    // Iterators are told and the fields emptied before any node is freed, so a DeleteData that
    // looks at the list finds it empty.
    for (YListIter* it = iters_; it; it = it->nextIter_)
        it->ListCleared();
    YListNode* node = head_;
    head_ = tail_ = nullptr;
    count_ = 0;
    while (node) {
        YListNode* next = node->next;
        FreeNode(node, true);
        node = next;
    }
}

void YListClass::FreeNode(YListNode* node, bool deleteData)
{
    if (!node)
        return;
    if (deleteData && node->data)
        DeleteData(node->data);
    delete node;
}

void YListClass::Link(YListNode* node, YListNode* before)
{
    node->next = before;
    // A null before means append. In an empty list both neighbours are then null, and the node
    // becomes head and tail.
    node->prev = before ? before->prev : tail_;
    if (node->prev)
        node->prev->next = node;
    else
        head_ = node;
    if (before)
        before->prev = node;
    else
        tail_ = node;
    ++count_;
}

void YListClass::Unlink(YListNode* node)
{
    if (node->prev)
        node->prev->next = node->next;
    else
        head_ = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail_ = node->prev;
    node->next = node->prev = nullptr;
    --count_;
}

YListNode* YListClass::InsertBefore(YListNode* node, void* data, bool allowNull)
{
    if (!data && !allowNull)
        return nullptr;
    // Null comes back when memory runs out just as for refused null data; the caller still holds
    // the data in both cases.
    YListNode* added = new (std::nothrow) YListNode{data, nullptr, nullptr};
    if (added)
        Link(added, node);
    return added;
}

YListNode* YListClass::AddTail(void* data, bool allowNull) { return InsertBefore(nullptr, data, allowNull); }

YListNode* YListClass::InsertAt(int32_t i, void* data, bool allowNull)
{
    // An index of zero or less inserts at the head, because NodeAt then gives the first node.
    return InsertBefore(i <= count_ ? NodeAt(i) : nullptr, data, allowNull);
}

YListNode* YListClass::Add(void* data, bool allowNull)
{
    uint16_t mode = GetInsertMode();
    YListNode* before = nullptr;
    if (mode == kAscending || mode == kDescending) {
        // The search trusts the list to be in order already; changing the mode does not sort what
        // is there. Adding 3 to 1, 3, 5 in ascending mode stops at 5, behind the older 3.
        for (YListNode* n = head_; n; n = n->next) {
            int c = Compare(data, n->data);
            if (mode == kAscending ? c < 0 : c > 0) {
                before = n;
                break;
            }
        }
    }
    return InsertBefore(before, data, allowNull);
}

YListNode* YListClass::NodeAt(int32_t i) const
{
    YListNode* node;
    // With 10 nodes, index 7 takes 3 steps back from the tail and index 4 takes 3 steps on from
    // the head.
    if (i >= count_ / 2) {
        node = tail_;
        for (int32_t k = count_ - i; k > 0 && node && node->prev; --k)
            node = node->prev;
    } else {
        node = head_;
        for (int32_t k = i - 1; k > 0 && node && node->next; --k)
            node = node->next;
    }
    return node;
}

YListNode* YListClass::GetNode(int32_t i) const { return i >= 1 && i <= count_ ? NodeAt(i) : nullptr; }

bool YListClass::GetTailData(void** data) const
{
    if (data)
        *data = tail_ ? tail_->data : nullptr;
    // The result tells an empty list from a tail whose data is null.
    return tail_ != nullptr;
}

bool YListClass::GetAt(int32_t i, void** data) const
{
    YListNode* node = GetNode(i);
    if (data)
        *data = node ? node->data : nullptr;
    return node != nullptr;
}

int32_t YListClass::IndexOf(const void* data) const
{
    int32_t i = 1;
    for (YListNode* n = head_; n; n = n->next, ++i)
        if (n->data == data)
            return i;
    return 0;
}

bool YListClass::RemoveNode(YListNode* node, bool deleteData)
{
    if (!node)
        return false;
    // This comes before Unlink, which clears the node's links that NodeLeaving reads.
    for (YListIter* it = iters_; it; it = it->nextIter_)
        it->NodeLeaving(node);
    Unlink(node);
    FreeNode(node, deleteData);
    return true;
}

bool YListClass::RemoveAt(int32_t i) { return RemoveNode(GetNode(i), true); }

void YListClass::MoveToTail(const void* data)
{
    YListNode* node = head_;
    while (node && node->data != data)
        node = node->next;
    if (!node || node == tail_)
        return;
    // An iterator standing on the node stays on it; only the neighbours change.
    for (YListIter* it = iters_; it; it = it->nextIter_)
        if (it->node_ != node)
            it->NodeLeaving(node);
    Unlink(node);
    // The same node is linked again, so nothing is allocated and the move cannot fail. An iterator
    // on it keeps its old index.
    Link(node, nullptr);
}

// ---- YListIter ---------------------------------------------------------------------------

YListIter::YListIter(YListClass* list, uint16_t endMode)
{
    state_ = static_cast<uint16_t>(endMode & kEndModeMask);
    list_ = list;
    Register();
    ToFirst();
}

YListIter::YListIter(const YListIter& other)
    : list_(other.list_), state_(other.state_), index_(other.index_), steps_(other.steps_),
      node_(other.node_), data_(other.data_), afterRemoved_(other.afterRemoved_),
      beforeRemoved_(other.beforeRemoved_)
{
    Register();
}

YListIter& YListIter::operator=(const YListIter& other)
{
    if (this != &other) {
        // The old list_ is needed to find the chain to leave, so this comes before the fields are
        // copied. nextIter_ is not copied, being this object's own place in a chain.
        Unregister();
        list_ = other.list_;
        state_ = other.state_;
        index_ = other.index_;
        steps_ = other.steps_;
        node_ = other.node_;
        data_ = other.data_;
        afterRemoved_ = other.afterRemoved_;
        beforeRemoved_ = other.beforeRemoved_;
        Register();
    }
    return *this;
}

YListIter::~YListIter() { Unregister(); }

void YListIter::Register()
{
    if (list_) {
        nextIter_ = list_->iters_;
        list_->iters_ = this;
    }
}

void YListIter::Unregister()
{
    if (!list_)
        return;
    // Walking the links rather than the iterators lets the first one be taken out like any other.
    // list_ stays set, so callers must replace it or be going away.
    for (YListIter** p = &list_->iters_; *p; p = &(*p)->nextIter_) {
        if (*p == this) {
            *p = nextIter_;
            break;
        }
    }
    nextIter_ = nullptr;
}

void YListIter::Attach(YListClass* list, uint16_t endMode)
{
    if (list != list_) {
        Unregister();
        list_ = list;
        Register();
    }
    state_ = static_cast<uint16_t>((state_ & ~kEndModeMask) | (endMode & kEndModeMask));
    ToFirst();
}

// Zero bits mean on a node, and the caller must then set node_ and data_. The removed node's
// neighbours are forgotten in every case, so read them before calling this.
void YListIter::SetPosition(uint16_t bits)
{
    state_ = static_cast<uint16_t>((state_ & ~kPositionMask) | bits);
    if (bits) {
        node_ = nullptr;
        data_ = nullptr;
    }
    afterRemoved_ = beforeRemoved_ = nullptr;
}

void YListIter::Land(YListNode* node, int32_t index)
{
    SetPosition(0);
    node_ = node;
    data_ = node->data;
    index_ = index;
    ++steps_;
}

bool YListIter::OnePassDone() const
{
    // The first landing counts as a step too. With 3 nodes, starting from MoveTo(2), the walk
    // visits 2, 3 and 1, and the next move stops at 3 steps.
    return (state_ & kEndModeMask) == kWrapOnce && list_ && steps_ >= list_->count_;
}

uint16_t YListIter::ToFirstNode()
{
    // The bit set first is what remains when there is no node to land on. steps_ is kept, so that
    // wrapping round does not restart a one-pass count.
    SetPosition(kPastEnd);
    if (list_ && list_->head_)
        Land(list_->head_, 1);
    else
        index_ = 0;
    return state_;
}

uint16_t YListIter::ToLastNode()
{
    SetPosition(kBeforeStart);
    if (list_ && list_->tail_)
        Land(list_->tail_, list_->count_);
    else
        index_ = 0;
    return state_;
}

uint16_t YListIter::ToFirst()
{
    steps_ = 0;
    return ToFirstNode();
}

uint16_t YListIter::ToLast()
{
    steps_ = 0;
    return ToLastNode();
}

uint16_t YListIter::Next()
{
    if (!list_)
        return state_;
    YListNode* next;
    int32_t index;
    if (IsOnNode()) {
        next = node_->next;
        index = index_ + 1;
    } else if (state_ & kNodeRemoved) {
        next = afterRemoved_;  // takes the removed node's index
        // If node 3 of 5 was removed, the old node 4 is now the third, so the index does not
        // advance.
        index = index_;
    } else {
        // From before the start this goes to the head; from past the end it stays there, even in
        // the wrapping modes.
        if (state_ & kBeforeStart)
            ToFirstNode();
        return state_;
    }
    // The neighbour was read above because this call clears it. If nothing below lands, the
    // iterator stays past the end with its last index.
    SetPosition(kPastEnd);
    if (OnePassDone())
        return state_;
    if (next)
        Land(next, index);
    else if ((state_ & kEndModeMask) != kStop)
        ToFirstNode();
    return state_;
}

uint16_t YListIter::Prev()
{
    if (!list_)
        return state_;
    YListNode* prev;
    if (IsOnNode())
        prev = node_->prev;
    else if (state_ & kNodeRemoved)
        prev = beforeRemoved_;
    else {
        if (state_ & kPastEnd)
            ToLastNode();
        return state_;
    }
    // Right for a removed node as well: what stood before it did not shift.
    int32_t index = index_ - 1;
    SetPosition(kBeforeStart);
    if (OnePassDone())
        return state_;
    if (prev)
        Land(prev, index);
    else if ((state_ & kEndModeMask) != kStop)
        ToLastNode();
    return state_;
}

uint16_t YListIter::MoveTo(int32_t i)
{
    steps_ = 0;
    index_ = 0;
    SetPosition(kPastEnd);
    if (list_ && i >= 1 && i <= list_->count_) {
        YListNode* node = list_->head_;
        for (int32_t k = 1; k < i; ++k)
            node = node->next;
        Land(node, i);
    }
    return state_;
}

bool YListIter::TakeOff(bool deleteData)
{
    if (!list_ || !IsOnNode())
        return false;
    YListNode* node = node_;
    int32_t index = index_;
    // Moving on first means that RemoveNode normally finds the iterator on another node. When
    // wrapping in a list of one node it lands on the same node again, and NodeLeaving then marks
    // it as removed.
    Next();
    list_->RemoveNode(node, deleteData);
    // The node that took the removed one's place has its index, and the removed node no
    // longer counts towards a one-pass walk.
    if (IsOnNode()) {
        // Removing node 2 of 4 has moved the iterator to index 3, which becomes 2. After wrapping
        // from the last node to the head the index is 1 and stays.
        if (index_ > index)
            --index_;
        if (steps_ > 0)
            --steps_;
    }
    return true;
}

bool YListIter::Remove() { return TakeOff(true); }

bool YListIter::Detach() { return TakeOff(false); }

// Goes back one node without wrapping, so that the following Next returns to where the iterator
// was.
void YListIter::StepBack()
{
    if (!list_)
        return;
    if (index_ == 0) {
        ToFirst();
        return;
    }
    YListNode* prev;
    int32_t index = index_ - 1;
    if (IsOnNode())
        prev = node_->prev;
    else if (state_ & kNodeRemoved)
        prev = beforeRemoved_;
    else if (state_ & kPastEnd) {
        prev = list_->tail_;
        index = list_->count_;
    } else
        return;
    if (prev) {
        // Set by hand rather than through Land, so that stepping back does not count towards a
        // one-pass walk.
        SetPosition(0);
        node_ = prev;
        data_ = prev->data;
        index_ = index;
    } else {
        // Nothing before: the next Next lands on the head.
        SetPosition(kBeforeStart);
        index_ = 0;
    }
}

void YListIter::NodeLeaving(YListNode* node)
{
    if (IsOnNode() && node_ == node) {
        YListNode* before = node->prev;
        YListNode* after = node->next;
        SetPosition(kNodeRemoved);
        // Stored after SetPosition, which clears both. The step is taken back because the list's
        // count is about to drop too.
        beforeRemoved_ = before;
        afterRemoved_ = after;
        if (steps_ > 0)
            --steps_;
    } else if (state_ & kNodeRemoved) {
        // Keeps the saved neighbours alive: in A, B, C, D, removing B under the iterator and then
        // C leaves D as the node Next lands on.
        if (afterRemoved_ == node)
            afterRemoved_ = node->next;
        if (beforeRemoved_ == node)
            beforeRemoved_ = node->prev;
    }
}

void YListIter::ListCleared()
{
    // The iterator stays attached after Clear and can walk again from ToFirst once the list is
    // refilled.
    SetPosition(kPastEnd);
    index_ = 0;
}
