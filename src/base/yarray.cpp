/*
 * Holds the type-independent half of two growable containers: a table of pointers to separately
 * created elements, and a single block of values. Index checks, growth and shifting work here on
 * raw memory, while creating, copying and freeing elements goes through virtual methods whose
 * versions here do no work. Growth obtains the new memory before releasing the old, so a failed
 * allocation leaves the contents as they were.
 */
#include "base/yarray.h"

#include <cstdlib>
#include <cstring>

void YwFillBytes(void* buffer, int32_t n, uint8_t value)
{
    if (buffer && n > 0)
        memset(buffer, value, static_cast<size_t>(n));
}

namespace {

void** NewTable(int32_t n)
{
    if (n < 1 || static_cast<uint64_t>(n) > SIZE_MAX / sizeof(void*))
        return nullptr;
    // Zeroed entries matter: a null entry means "no element here", which Clear, SetAt and GetAt's
    // callers rely on.
    return static_cast<void**>(calloc(static_cast<size_t>(n), sizeof(void*)));
}

}  // namespace

// ---- YArrayClass -------------------------------------------------------------------------

YArrayClass::~YArrayClass() { free(table_); }

void YArrayClass::DeleteElement(void*) {}

void* YArrayClass::NewElement() { return nullptr; }

void YArrayClass::CopyElement(void*, const void*) {}

int YArrayClass::Compare(const void*, const void*) { return 0; }

void YArrayClass::Clear()
{
    if (table_) {
        // Walks all slots, not just the used ones, because SetAt can create elements past the used
        // count and they would leak otherwise.
        for (int32_t k = 0; k < slotCount_; ++k)
            if (table_[k])
                DeleteElement(table_[k]);
        free(table_);
    }
    table_ = nullptr;
    slotCount_ = 0;
    usedCount_ = 0;
}

bool YArrayClass::Allocate(int32_t n)
{
    Clear();
    table_ = NewTable(n);
    if (!table_)
        return false;
    slotCount_ = n;
    return true;
}

bool YArrayClass::Grow(int32_t n)
{
    if (n < 0)
        n = growth_;
    if (n == 0 || n > INT32_MAX - slotCount_)
        return false;
    void** table = NewTable(slotCount_ + n);
    if (!table)
        return false;
    if (table_) {
        // Only the pointers move, so element addresses handed out earlier stay valid after growth.
        memcpy(table, table_, static_cast<size_t>(slotCount_) * sizeof(void*));
        free(table_);
    }
    table_ = table;
    slotCount_ += n;
    return true;
}

bool YArrayClass::SetAt(int32_t i, const void* source)
{
    if (!table_ || i < 1 || i > slotCount_)
        return false;
    void*& entry = table_[i - 1];
    if (!entry) {
        entry = NewElement();
        if (!entry)
            return false;
    }
    if (source)
        CopyElement(entry, source);
    return true;
}

bool YArrayClass::Add(const void* source)
{
    // With 10 slots all used and a step of 10, the table grows to 20 and the new element gets
    // index 11, entry 10. Grow's result is not needed, since the second test sees whether a slot
    // is free.
    if (usedCount_ >= slotCount_)
        Grow(growth_);
    if (usedCount_ >= slotCount_)
        return false;
    ++usedCount_;
    if (SetAt(usedCount_, source))
        return true;
    // The element could not be made: the entry stays out of the used range.
    --usedCount_;
    return false;
}

void* YArrayClass::AddNew() { return Add(nullptr) ? GetAt(usedCount_) : nullptr; }

void* YArrayClass::GetAt(int32_t i) const
{
    if (!table_ || i < 1 || i > slotCount_)
        return nullptr;
    return table_[i - 1];
}

bool YArrayClass::CopyOut(int32_t i, void* destination)
{
    void* element = GetAt(i);
    if (!element || !destination)
        return false;
    CopyElement(destination, element);
    return true;
}

bool YArrayClass::RemoveAt(int32_t i)
{
    void* element = GetAt(i);
    if (!element)
        return false;
    DeleteElement(element);
    // Removing element 2 of 4 slots moves two pointers down. The last entry must then be nulled,
    // or two entries would own the same element and Clear would delete it twice.
    memmove(table_ + (i - 1), table_ + i, static_cast<size_t>(slotCount_ - i) * sizeof(void*));
    table_[slotCount_ - 1] = nullptr;
    // An element made past the used count leaves the used ones as they were.
    if (i <= usedCount_)
        --usedCount_;
    return true;
}

// ---- YLArrayClass ------------------------------------------------------------------------

void* YLArrayClass::AllocBuffer(int32_t) { return nullptr; }

void YLArrayClass::FreeBuffer(void*) {}

void YLArrayClass::Clear()
{
    if (buffer_)
        FreeBuffer(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
    count_ = 0;
}

bool YLArrayClass::Allocate(int32_t n)
{
    Clear();
    if (n < 1)
        return false;
    buffer_ = AllocBuffer(n);
    if (!buffer_)
        return false;
    capacity_ = n;
    return true;
}

bool YLArrayClass::Reserve(int32_t n)
{
    if (n < 0)
        n = growth_;
    if (n == 0)
        return false;
    // Capacity 10 with 8 used accepts n = 2 as it stands; n = 3 allocates 13, since n is added to
    // the capacity and not to the count.
    if (n <= capacity_ - count_)
        return true;
    if (n > INT32_MAX - capacity_)
        return false;
    void* buffer = AllocBuffer(capacity_ + n);
    if (!buffer)
        return false;
    if (buffer_) {
        // BufferBytes depends on the capacity in YLArray, so this copy must come before capacity_
        // is raised; otherwise it would read past the old buffer.
        memcpy(buffer, buffer_, static_cast<size_t>(BufferBytes()));
        FreeBuffer(buffer_);
    }
    buffer_ = buffer;
    capacity_ += n;
    return true;
}

void* YLArrayClass::BufferIfValid(int32_t i) const
{
    return i >= 1 && i <= capacity_ ? buffer_ : nullptr;
}

void YLArrayClass::ShiftUp(int32_t index, int32_t elementSize)
{
    if (!buffer_ || index < 0 || index >= count_ || count_ > capacity_ || elementSize < 1)
        return;
    char* at = static_cast<char*>(buffer_) + static_cast<size_t>(index) * elementSize;
    // With count 5 already including the new element and index 1, three elements move from places
    // 1-3 to 2-4. The regions overlap, hence memmove.
    memmove(at + elementSize, at, static_cast<size_t>(count_ - 1 - index) * elementSize);
}

void YLArrayClass::CopyIn(const void* bytes, int32_t byteCount, const YLArrayClass& source)
{
    if (!buffer_ || !bytes || byteCount < 0)
        return;
    if (byteCount > BufferBytes())
        byteCount = BufferBytes();
    memcpy(buffer_, bytes, static_cast<size_t>(byteCount));
    // Capped like the bytes, so the count never exceeds what this buffer can hold.
    count_ = source.count_ <= capacity_ ? source.count_ : capacity_;
}
