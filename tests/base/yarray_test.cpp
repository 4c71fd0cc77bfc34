#include "base/yarray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An element that counts the live instances, so that leaks and double deletes show.
struct Counted {
    static int live;
    int value = 0;
    Counted() { ++live; }
    Counted(const Counted& o) : value(o.value) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
};
int Counted::live = 0;

Counted Make(int v)
{
    Counted c;
    c.value = v;
    return c;
}

struct Point32 {
    int32_t v[8];
};

// Fills a buffer with 0xDD as it is freed, so that a read of freed memory shows.
class PoisonedArray : public YLArray<int32_t> {
public:
    ~PoisonedArray() override { Clear(); }
    void FreeBuffer(void* buffer) override
    {
        YwFillBytes(buffer, BufferBytes(), 0xDD);
        YLArray<int32_t>::FreeBuffer(buffer);
    }
};

}  // namespace

TEST(YArray, GrowsByTenAndBoundsIndices)
{
    YArray<int> a;
    EXPECT_EQ(a.GetAt(1), nullptr);
    for (int k = 1; k <= 10; ++k)
        ASSERT_TRUE(a.Add(k * 100));
    EXPECT_EQ(a.GetSlotCount(), 10);
    ASSERT_TRUE(a.Add(1100));
    EXPECT_EQ(a.GetSlotCount(), 20);
    EXPECT_EQ(a.GetCount(), 11);
    for (int k = 1; k <= 11; ++k)
        EXPECT_EQ(*a.GetAt(k), k * 100);
    EXPECT_EQ(a.GetAt(0), nullptr);
    EXPECT_EQ(a.GetAt(12), nullptr);  // a slot without element
    EXPECT_EQ(a.GetAt(21), nullptr);
    int* fresh = a.AddNew();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(*fresh, 0);
    EXPECT_EQ(a.GetAt(12), fresh);
}

TEST(YArray, SetAtPastTheUsedCount)
{
    {
        YArray<Counted> a;
        ASSERT_TRUE(a.Allocate(10));
        a.Add(Make(1));
        a.Add(Make(2));
        ASSERT_TRUE(a.SetAt(5, Make(5)));
        EXPECT_EQ(a.GetCount(), 2);
        EXPECT_EQ(a.GetAt(5)->value, 5);
        EXPECT_EQ(a.GetAt(4), nullptr);
        // An existing element is overwritten; without a source it is left as it is.
        ASSERT_TRUE(a.SetAt(5, Make(55)));
        ASSERT_TRUE(a.SetAt(5));
        EXPECT_EQ(a.GetAt(5)->value, 55);
        EXPECT_FALSE(a.SetAt(0, Make(0)));
        EXPECT_FALSE(a.SetAt(11, Make(0)));
        // The next Add takes slot 3; slot 5 is found as it was when the count reaches it.
        a.Add(Make(3));
        a.Add(Make(4));
        a.Add(Make(9));
        EXPECT_EQ(a.GetAt(5)->value, 9);
        EXPECT_EQ(Counted::live, 5);
    }
    EXPECT_EQ(Counted::live, 0);  // the element past the used count was deleted too

    YArray<int> none;
    EXPECT_FALSE(none.SetAt(1, 7));  // no table
}

TEST(YArray, RemoveAtMovesTheRestDown)
{
    {
        YArray<Counted> a;
        for (int k = 1; k <= 4; ++k)
            a.Add(Make(k));
        ASSERT_TRUE(a.RemoveAt(2));
        EXPECT_EQ(a.GetCount(), 3);
        EXPECT_EQ(a.GetAt(2)->value, 3);
        EXPECT_EQ(a.GetAt(3)->value, 4);
        EXPECT_EQ(a.GetAt(4), nullptr);
        ASSERT_TRUE(a.RemoveAt(3));  // the last
        EXPECT_EQ(a.GetAt(3), nullptr);
        EXPECT_EQ(a.GetCount(), 2);
        EXPECT_FALSE(a.RemoveAt(3));  // an empty entry
        EXPECT_FALSE(a.RemoveAt(0));
        EXPECT_FALSE(a.RemoveAt(11));
        EXPECT_EQ(Counted::live, 2);

        // An element made past the used count does not lower the used count when removed.
        ASSERT_TRUE(a.SetAt(8, Make(8)));
        ASSERT_TRUE(a.RemoveAt(8));
        EXPECT_EQ(a.GetCount(), 2);
        EXPECT_EQ(Counted::live, 2);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(YArray, GrowAllocateClearAndCopy)
{
    YArray<int> a;
    EXPECT_FALSE(a.Grow(0));
    EXPECT_EQ(a.GetSlotCount(), 0);
    EXPECT_TRUE(a.Grow(-1));
    EXPECT_EQ(a.GetSlotCount(), 10);
    EXPECT_TRUE(a.Grow(3));
    EXPECT_EQ(a.GetSlotCount(), 13);
    EXPECT_FALSE(a.Grow(INT32_MAX));  // would wrap the slot count

    a.Add(1);
    a.Add(2);
    ASSERT_TRUE(a.SetAt(9, 9));
    YArray<int> b(a);
    EXPECT_EQ(b.GetCount(), 2);
    EXPECT_EQ(b.GetSlotCount(), 13);
    EXPECT_EQ(*b.GetAt(9), 9);
    EXPECT_NE(b.GetAt(1), a.GetAt(1));

    int out = 0;
    EXPECT_TRUE(b.CopyOut(2, out));
    EXPECT_EQ(out, 2);
    EXPECT_FALSE(b.CopyOut(3, out));

    EXPECT_TRUE(a.Allocate(4));
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetSlotCount(), 4);
    EXPECT_EQ(a.GetAt(1), nullptr);
    a.Clear();
    EXPECT_EQ(a.GetSlotCount(), 0);
    EXPECT_TRUE(a.Add(1));
    EXPECT_EQ(a.GetSlotCount(), 10);

    // Arrays of arrays (a menu's popup table) copy element by element.
    YArray<YArray<int>> nested;
    YArray<int>* row = nested.AddNew();
    ASSERT_NE(row, nullptr);
    row->Add(42);
    YArray<YArray<int>> nestedCopy;
    nestedCopy = nested;
    EXPECT_EQ(*nestedCopy.GetAt(1)->GetAt(1), 42);
}

TEST(YLArray, ReserveGrowsOnlyWhenShort)
{
    YLArray<int32_t> a;
    ASSERT_TRUE(a.Allocate(10));
    for (int k = 1; k <= 7; ++k)
        a.Append(k);
    void* before = a.BufferIfValid(1);
    EXPECT_TRUE(a.Reserve(3));
    EXPECT_EQ(a.BufferIfValid(1), before);
    EXPECT_EQ(a.GetCapacity(), 10);
    a.Append(8);
    EXPECT_TRUE(a.Reserve(3));
    EXPECT_EQ(a.GetCapacity(), 13);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(*a.GetAt(k), k);
    EXPECT_FALSE(a.Reserve(0));
    EXPECT_TRUE(a.Reserve(-1));  // the growth step
    EXPECT_EQ(a.GetCapacity(), 23);

    EXPECT_EQ(a.BufferIfValid(0), nullptr);
    EXPECT_NE(a.BufferIfValid(23), nullptr);
    EXPECT_EQ(a.BufferIfValid(24), nullptr);
}

TEST(YLArray, AppendInsertRemove)
{
    YLArray<int32_t> a;
    EXPECT_FALSE(a.Allocate(0));
    EXPECT_EQ(a.GetAt(1), nullptr);
    for (int k = 1; k <= 11; ++k)
        ASSERT_TRUE(a.Append(k));
    EXPECT_EQ(a.GetCapacity(), 20);
    ASSERT_TRUE(a.InsertAt(1, 100));
    ASSERT_TRUE(a.InsertAt(5, 500));
    ASSERT_TRUE(a.InsertAt(99, 900));  // past the end: appended
    const int32_t expected[] = {100, 1, 2, 3, 500, 4, 5, 6, 7, 8, 9, 10, 11, 900};
    ASSERT_EQ(a.GetCount(), 14);
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(*a.GetAt(k + 1), expected[k]) << k;
    EXPECT_EQ(a.IndexOf(500), 5);
    EXPECT_TRUE(a.RemoveAt(5));
    EXPECT_EQ(a.IndexOf(500), 0);
    EXPECT_EQ(*a.GetAt(5), 4);
    EXPECT_FALSE(a.RemoveAt(14));

    YLArray<int32_t> copy(a);
    EXPECT_EQ(copy.GetCount(), a.GetCount());
    EXPECT_EQ(*copy.GetAt(13), 900);
    a.ResetCount();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(copy.GetCount(), 13);
}

// Every way in that may grow the buffer takes the value before the buffer moves, so an
// element of the array itself can be given.
TEST(YLArray, ElementsOfTheArrayItselfSurviveTheBufferMoving)
{
    using Op = bool (*)(PoisonedArray&);
    const struct {
        const char* name;
        Op op;
        int32_t at, expected;
    } cases[] = {
        {"append", [](PoisonedArray& a) { return a.Append(*a.GetAt(2)); }, 11, 2},
        {"add", [](PoisonedArray& a) { return a.Add(*a.GetAt(3)); }, 11, 3},
        {"insert past the end", [](PoisonedArray& a) { return a.InsertAt(11, *a.GetAt(4)); }, 11, 4},
        {"insert far past the end", [](PoisonedArray& a) { return a.InsertAt(99, *a.GetAt(5)); }, 11, 5},
        {"insert inside", [](PoisonedArray& a) { return a.InsertAt(1, *a.GetAt(10)); }, 1, 10},
    };
    for (const auto& c : cases) {
        PoisonedArray a;
        ASSERT_TRUE(a.Allocate(10));
        for (int32_t k = 1; k <= 10; ++k)
            ASSERT_TRUE(a.Append(k));
        ASSERT_TRUE(c.op(a)) << c.name;
        EXPECT_EQ(a.GetCapacity(), 20) << c.name;
        EXPECT_EQ(*a.GetAt(c.at), c.expected) << c.name;
    }
}

// Elements of a pointer table stay where they are when the table grows.
TEST(YArray, ElementsOfTheArrayItselfCanBeAddedAndSet)
{
    YArray<std::string> a;
    for (int k = 0; k < 10; ++k)
        ASSERT_TRUE(a.Add(std::string(40, static_cast<char>('a' + k))));
    ASSERT_EQ(a.GetSlotCount(), 10);
    ASSERT_TRUE(a.Add(*a.GetAt(2)));
    EXPECT_EQ(*a.GetAt(11), std::string(40, 'b'));
    ASSERT_TRUE(a.SetAt(3, *a.GetAt(3)));
    EXPECT_EQ(*a.GetAt(3), std::string(40, 'c'));
    ASSERT_TRUE(a.SetAt(15, *a.GetAt(1)));
    EXPECT_EQ(*a.GetAt(15), std::string(40, 'a'));
}

TEST(YLArray, ShiftUpAndSizeLimits)
{
    YLArray<Point32> a;
    // 32-byte elements: a byte size beyond 32 bits is refused.
    EXPECT_FALSE(a.Allocate(INT32_MAX / 16));
    EXPECT_EQ(a.GetCapacity(), 0);

    YLArray<uint8_t> b;
    ASSERT_TRUE(b.Allocate(5));
    for (uint8_t c : {'a', 'b', 'c', 'd'})
        b.Append(c);
    // Simulate an insert at index 1 (0-based): the count already includes the new element.
    b.Append(0);
    b.ShiftUp(1, 1);
    *b.GetAt(2) = 'X';
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.Data()), 5), "aXbcd");

    uint8_t bytes[4] = {1, 2, 3, 4};
    YwFillBytes(bytes, 3, 9);
    EXPECT_EQ(bytes[2], 9);
    EXPECT_EQ(bytes[3], 4);
    YwFillBytes(nullptr, 3, 9);
}
