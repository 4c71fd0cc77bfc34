// Doubly linked lists with indices from 1 and an optional sorted insertion:
//   YListClass   does all the linking over untyped data pointers;
//   YList<T>     owns its elements (deletes them with the nodes);
//   YLList<T*>   holds pointers it does not own.
// YListIter walks a list, stopping at the end or wrapping round. A list knows the iterators
// attached to it, so that removing a node an iterator stands on never leaves it dangling.
#pragma once

#include <cstdint>
#include <new>

struct YListNode {
    void* data;
    YListNode* next;
    YListNode* prev;
};

class YListIter;

class YListClass {
public:
    // Insertion modes (bits 0-2 of the mode word).
    enum : uint16_t { kAppend = 0, kAscending = 1, kDescending = 2, kInsertMask = 7 };

    YListClass() = default;
    YListClass(const YListClass&) = delete;
    YListClass& operator=(const YListClass&) = delete;

    virtual void DeleteData(void* data);
    // The list classes clear in their own destructors, so that their DeleteData sees every
    // element; here only nodes still left are freed, keeping their data.
    virtual ~YListClass();
    virtual int Compare(const void* a, const void* b);

    // Frees every node from the head, deleting each node's data.
    void Clear();
    void RemoveAll() { Clear(); }
    void FreeNode(YListNode* node, bool deleteData);

    YListNode* AddTail(void* data, bool allowNull = false);
    // Inserts before the node (appends for null).
    YListNode* InsertBefore(YListNode* node, void* data, bool allowNull = false);
    // Inserts before the node at i when i <= count, else appends.
    YListNode* InsertAt(int32_t i, void* data, bool allowNull = false);
    // By the insertion mode: append, or before the first node that orders after the data
    // (ascending) or before it (descending); equal elements keep their order of arrival.
    YListNode* Add(void* data, bool allowNull = false);

    // Walks from the nearer end; an index out of range gives the first or last node reached.
    YListNode* NodeAt(int32_t i) const;
    // Null outside 1..count.
    YListNode* GetNode(int32_t i) const;
    YListNode* GetHead() const { return head_; }
    YListNode* GetTail() const { return tail_; }
    bool GetTailData(void** data) const;
    bool GetAt(int32_t i, void** data) const;
    int32_t IndexOf(const void* data) const;

    bool RemoveNode(YListNode* node, bool deleteData);
    bool DetachNode(YListNode* node) { return RemoveNode(node, false); }
    bool RemoveAt(int32_t i);
    void MoveToTail(const void* data);

    int32_t GetCount() const { return count_; }
    uint16_t GetInsertMode() const { return mode_ & kInsertMask; }
    void SetInsertMode(uint16_t mode) { mode_ = static_cast<uint16_t>((mode_ & ~kInsertMask) | (mode & kInsertMask)); }

protected:
    int32_t count_ = 0;
    YListNode* head_ = nullptr;
    YListNode* tail_ = nullptr;
    uint16_t mode_ = 0;

private:
    friend class YListIter;
    void Link(YListNode* node, YListNode* before);
    void Unlink(YListNode* node);
    YListIter* iters_ = nullptr;  // attached iterators, not owned
};

template <class T>
class YList : public YListClass {
public:
    YList() = default;
    ~YList() override { Clear(); }
    void DeleteData(void* data) override { delete static_cast<T*>(data); }

    // The list takes ownership of the element, also when it fails: an element that gets no
    // node is deleted, as the caller no longer holds it.
    YListNode* Add(T* element) { return Owned(element, YListClass::Add(element)); }
    YListNode* AddTail(T* element) { return Owned(element, YListClass::AddTail(element)); }
    // Appends a copy; null when it cannot be made.
    T* AddCopy(const T& element)
    {
        T* copy = new (std::nothrow) T(element);
        return copy && AddTail(copy) ? copy : nullptr;
    }
    T* GetAt(int32_t i) const
    {
        YListNode* node = GetNode(i);
        return node ? static_cast<T*>(node->data) : nullptr;
    }
    T* GetTailData() const { return tail_ ? static_cast<T*>(tail_->data) : nullptr; }
    using YListClass::GetAt;
    using YListClass::GetTailData;

private:
    static YListNode* Owned(T* element, YListNode* node)
    {
        if (!node)
            delete element;
        return node;
    }
};

template <class T>
class YLList;

template <class T>
class YLList<T*> : public YListClass {
public:
    YLList() = default;
    ~YLList() override { Clear(); }
    // Orders by the pointer values, as unsigned numbers.
    int Compare(const void* a, const void* b) override
    {
        auto x = reinterpret_cast<uintptr_t>(a);
        auto y = reinterpret_cast<uintptr_t>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }

    YListNode* Add(T* element) { return YListClass::Add(element); }
    YListNode* AddTail(T* element) { return YListClass::AddTail(element); }
    T* GetAt(int32_t i) const
    {
        YListNode* node = GetNode(i);
        return node ? static_cast<T*>(node->data) : nullptr;
    }
    T* GetTailData() const { return tail_ ? static_cast<T*>(tail_->data) : nullptr; }
    bool Remove(T* element) { return RemoveNode(NodeOf(element), false); }
    YListNode* NodeOf(const T* element) const
    {
        for (YListNode* n = head_; n; n = n->next)
            if (n->data == element)
                return n;
        return nullptr;
    }
    using YListClass::GetAt;
    using YListClass::GetTailData;
};

class YListIter {
public:
    // End modes (bits 0-1 of the state word).
    enum : uint16_t { kStop = 0, kWrapOnce = 1, kWrap = 2, kEndModeMask = 3 };
    // Position bits: all clear = on a node.
    enum : uint16_t {
        kPastEnd = 0x04,
        kBeforeStart = 0x08,
        kNodeRemoved = 0x10,  // its node was removed: Next and Prev go on from its neighbours
        kPositionMask = 0x1C,
    };

    YListIter() = default;
    YListIter(YListClass* list, uint16_t endMode = kStop);
    YListIter(YListClass& list, uint16_t endMode = kStop) : YListIter(&list, endMode) {}
    YListIter(const YListIter& other);
    YListIter& operator=(const YListIter& other);
    ~YListIter();

    void Attach(YListClass* list, uint16_t endMode = kStop);

    uint16_t ToFirstNode();
    uint16_t ToLastNode();
    uint16_t ToFirst();
    uint16_t ToLast();
    uint16_t Next();
    uint16_t Prev();
    uint16_t MoveTo(int32_t i);
    // Steps on to the next node, then removes the one that was current (deleting its data).
    bool Remove();
    bool Detach();  // the same, keeping the data
    void StepBack();

    bool IsOnNode() const { return (state_ & kPositionMask) == 0; }
    bool IsPastEnd() const { return (state_ & kPastEnd) != 0; }
    bool IsBeforeStart() const { return (state_ & kBeforeStart) != 0; }
    uint16_t GetState() const { return state_; }
    // The index the iterator counted as it moved; changes the list makes elsewhere (other
    // than removing the node it stands on) are not followed.
    int32_t GetIndex() const { return index_; }
    int32_t GetStepCount() const { return steps_; }
    YListNode* GetNode() const { return node_; }
    void* GetData() const { return data_; }
    template <class T>
    T* Get() const { return static_cast<T*>(data_); }
    YListClass* GetList() const { return list_; }

private:
    friend class YListClass;
    void Register();
    void Unregister();
    void SetPosition(uint16_t bits);
    void Land(YListNode* node, int32_t index);
    bool OnePassDone() const;
    bool TakeOff(bool deleteData);
    // Called by the list before it unlinks a node or drops all of them.
    void NodeLeaving(YListNode* node);
    void ListCleared();

    YListClass* list_ = nullptr;  // not owned
    uint16_t state_ = kPastEnd;
    int32_t index_ = 0;
    int32_t steps_ = 0;
    YListNode* node_ = nullptr;
    void* data_ = nullptr;
    // Neighbours of a removed node (state kNodeRemoved); kept up to date by the list.
    YListNode* afterRemoved_ = nullptr;
    YListNode* beforeRemoved_ = nullptr;
    YListIter* nextIter_ = nullptr;  // the list's chain of attached iterators
};
