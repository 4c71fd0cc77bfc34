// Growable arrays with indices from 1.
//   YArrayClass / YArray<T>   a table of pointers to elements the array creates and deletes;
//   YLArrayClass / YLArray<T> elements held by value in one contiguous buffer.
// The base classes do the index and memory work; a template only supplies the element type.
// An index out of range gives null or false, never an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

// Fills n bytes with a value; nothing for a null buffer.
void YwFillBytes(void* buffer, int32_t n, uint8_t value);

class YArrayClass {
public:
    YArrayClass() = default;
    // Frees the table only: the element type is gone by now, so the template's destructor
    // must have cleared the elements.
    virtual ~YArrayClass();
    YArrayClass(const YArrayClass&) = delete;
    YArrayClass& operator=(const YArrayClass&) = delete;

    virtual void DeleteElement(void* element);
    virtual void* NewElement();
    virtual void CopyElement(void* destination, const void* source);
    virtual int Compare(const void* a, const void* b);

    // Deletes every element of the whole table, frees it, zeroes both counts.
    void Clear();
    // Clear, then a zeroed table of n entries.
    bool Allocate(int32_t n);
    // n < 0: the growth step; n = 0 does nothing and returns false.
    bool Grow(int32_t n);
    // Creates the element at i when missing and copies the source into it (when given).
    // Any slot up to the slot count may be set; the used count does not change.
    bool SetAt(int32_t i, const void* source);
    // Appends a copy of the source (a default element for null), growing by the step.
    bool Add(const void* source);
    void* AddNew();
    void* GetAt(int32_t i) const;
    bool CopyOut(int32_t i, void* destination);
    // Deletes element i and moves the later entries down one place.
    bool RemoveAt(int32_t i);

    int32_t GetCount() const { return usedCount_; }
    int32_t GetSlotCount() const { return slotCount_; }
    int32_t GetGrowth() const { return growth_; }
    void SetGrowth(int32_t n) { growth_ = n > 0 ? n : 10; }

protected:
    int32_t slotCount_ = 0;
    int32_t usedCount_ = 0;
    int32_t growth_ = 10;
    void** table_ = nullptr;  // owned, as is every element in it
};

template <class T>
class YArray : public YArrayClass {
public:
    YArray() = default;
    // A deep copy: every element, slots past the used count included. On allocation failure
    // the copy is left empty.
    YArray(const YArray& other) : YArrayClass() { Assign(other); }
    YArray& operator=(const YArray& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ~YArray() override { Clear(); }

    void DeleteElement(void* element) override { delete static_cast<T*>(element); }
    void* NewElement() override { return new (std::nothrow) T(); }
    void CopyElement(void* destination, const void* source) override
    {
        if constexpr (std::is_copy_assignable<T>::value)
            *static_cast<T*>(destination) = *static_cast<const T*>(source);
    }

    T* GetAt(int32_t i) const { return static_cast<T*>(YArrayClass::GetAt(i)); }
    T* operator[](int32_t i) const { return GetAt(i); }
    bool SetAt(int32_t i, const T& source) { return YArrayClass::SetAt(i, &source); }
    bool SetAt(int32_t i) { return YArrayClass::SetAt(i, nullptr); }
    bool Add(const T& source) { return YArrayClass::Add(&source); }
    T* AddNew() { return static_cast<T*>(YArrayClass::AddNew()); }
    bool CopyOut(int32_t i, T& destination) { return YArrayClass::CopyOut(i, &destination); }

private:
    void Assign(const YArray& other)
    {
        Clear();
        growth_ = other.growth_;
        if (other.slotCount_ < 1 || !Allocate(other.slotCount_))
            return;
        for (int32_t i = 1; i <= other.slotCount_; ++i) {
            const T* element = other.GetAt(i);
            if (element && !YArrayClass::SetAt(i, element)) {
                Clear();
                return;
            }
        }
        usedCount_ = other.usedCount_;
    }
};

class YLArrayClass {
public:
    YLArrayClass() = default;
    // Frees nothing: the template's destructor has released the buffer with its own type.
    virtual ~YLArrayClass() = default;
    YLArrayClass(const YLArrayClass&) = delete;
    YLArrayClass& operator=(const YLArrayClass&) = delete;

    virtual void* AllocBuffer(int32_t n);
    virtual void FreeBuffer(void* buffer);
    virtual int32_t GetCapacity() const { return capacity_; }
    virtual int32_t BufferBytes() const { return 0; }

    void Clear();
    // Clear, then room for n elements; false for n < 1 or when the allocation fails.
    bool Allocate(int32_t n);
    // Room for n more elements (n < 0: the growth step); true at once when they fit.
    bool Reserve(int32_t n);
    // The buffer when 1 <= i <= capacity, else null; the caller indexes the element.
    void* BufferIfValid(int32_t i) const;
    // index counts from 0; the count already includes the new element: elements
    // index .. count-2 move up one place so that element index is free.
    void ShiftUp(int32_t index, int32_t elementSize);
    // Copies a byte block into the buffer (at most the buffer's size) and takes the count
    // of the source array.
    void CopyIn(const void* bytes, int32_t byteCount, const YLArrayClass& source);
    void ResetCount() { count_ = 0; }

    int32_t GetCount() const { return count_; }
    int32_t GetGrowth() const { return growth_; }
    void SetGrowth(int32_t n) { growth_ = n > 0 ? n : 10; }

protected:
    int32_t capacity_ = 0;
    void* buffer_ = nullptr;  // owned
    int32_t count_ = 0;
    int32_t growth_ = 10;
};

// T is copied as bytes when the buffer grows or elements move: it must be trivially copyable
// (pointers and plain point records are).
template <class T>
class YLArray : public YLArrayClass {
    static_assert(std::is_trivially_copyable<T>::value, "YLArray moves its elements as bytes");

public:
    YLArray() = default;
    YLArray(const YLArray& other) : YLArrayClass() { Assign(other); }
    YLArray& operator=(const YLArray& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ~YLArray() override { Clear(); }

    void* AllocBuffer(int32_t n) override
    {
        if (n < 1 || static_cast<uint64_t>(n) * sizeof(T) > INT32_MAX)
            return nullptr;
        return new (std::nothrow) T[static_cast<size_t>(n)]();
    }
    void FreeBuffer(void* buffer) override { delete[] static_cast<T*>(buffer); }
    int32_t BufferBytes() const override { return capacity_ * static_cast<int32_t>(sizeof(T)); }

    T* Data() const { return static_cast<T*>(buffer_); }
    // Element i of the used ones (1..count), else null.
    T* GetAt(int32_t i) const { return i >= 1 && i <= count_ ? Data() + (i - 1) : nullptr; }
    T* operator[](int32_t i) const { return GetAt(i); }
    bool SetAt(int32_t i, const T& value)
    {
        T* p = GetAt(i);
        if (p)
            *p = value;
        return p != nullptr;
    }
    // Copies one element to the end, growing by the step; false when it cannot be stored.
    bool Append(const T& value)
    {
        const T copy = value;  // the value may live in this buffer, which Reserve may move
        if (count_ >= capacity_ && !Reserve(-1))
            return false;
        Data()[count_++] = copy;
        return true;
    }
    bool Add(const T& value) { return Append(value); }
    // Inserts before element i; appends when i is past the end.
    bool InsertAt(int32_t i, const T& value)
    {
        if (i > count_)
            return Append(value);
        if (i < 1)
            i = 1;
        T copy = value;  // the value may live in this buffer, which Reserve may move
        if (count_ >= capacity_ && !Reserve(-1))
            return false;
        ++count_;
        ShiftUp(i - 1, static_cast<int32_t>(sizeof(T)));
        Data()[i - 1] = copy;
        return true;
    }
    bool RemoveAt(int32_t i)
    {
        if (!GetAt(i))
            return false;
        for (int32_t k = i; k < count_; ++k)
            Data()[k - 1] = Data()[k];
        --count_;
        return true;
    }
    // The 1-based index of the first element equal to the value; 0 when absent.
    int32_t IndexOf(const T& value) const
    {
        for (int32_t k = 0; k < count_; ++k)
            if (Data()[k] == value)
                return k + 1;
        return 0;
    }

private:
    void Assign(const YLArray& other)
    {
        if (other.capacity_ < 1) {
            Clear();
        } else if (Allocate(other.capacity_)) {
            CopyIn(other.buffer_, other.BufferBytes(), other);
        }
    }
};
