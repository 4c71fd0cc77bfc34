#include "base/ylist.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace {

// Allocations through the no-throw new that still succeed before one fails; -1 never fails.
int g_nothrowNewsLeft = -1;

}  // namespace

// The whole test program's no-throw new, so that a test can make the library's allocations
// fail; otherwise the plain new, whose memory the runtime's delete frees.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    if (g_nothrowNewsLeft == 0)
        return nullptr;
    if (g_nothrowNewsLeft > 0)
        --g_nothrowNewsLeft;
    return ::operator new(n);
}

namespace {

struct Item {
    static int live;
    int value;
    explicit Item(int v = 0) : value(v) { ++live; }
    Item(const Item& o) : value(o.value) { ++live; }
    ~Item() { --live; }
};
int Item::live = 0;

// An owning list that orders its items by value.
class SortedList : public YList<Item> {
public:
    int Compare(const void* a, const void* b) override
    {
        int x = static_cast<const Item*>(a)->value;
        int y = static_cast<const Item*>(b)->value;
        return x < y ? -1 : x > y ? 1 : 0;
    }
};

std::vector<int> Values(const YListClass& list)
{
    std::vector<int> out;
    for (YListNode* n = list.GetHead(); n; n = n->next)
        out.push_back(static_cast<Item*>(n->data)->value);
    return out;
}

void Fill(YList<Item>& list, int n)
{
    for (int k = 1; k <= n; ++k)
        list.AddTail(new Item(k));
}

// The values the iterator reports, step by step, until it leaves the nodes (at most limit).
std::vector<int> Walk(YListIter& it, bool forward, int limit = 20)
{
    std::vector<int> out;
    while (it.IsOnNode() && limit-- > 0) {
        out.push_back(it.Get<Item>()->value);
        forward ? it.Next() : it.Prev();
    }
    return out;
}

using V = std::vector<int>;

}  // namespace

TEST(YList, IndexAccessFromEitherEnd)
{
    YList<Item> list;
    EXPECT_EQ(list.NodeAt(1), nullptr);
    Fill(list, 5);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_NE(list.NodeAt(i), nullptr);
        EXPECT_EQ(static_cast<Item*>(list.NodeAt(i)->data)->value, i) << i;
        EXPECT_EQ(list.GetAt(i)->value, i);
    }
    // Out of range: the first or last node reached; the bounded forms give nothing.
    EXPECT_EQ(list.NodeAt(0), list.GetHead());
    EXPECT_EQ(list.NodeAt(-3), list.GetHead());
    EXPECT_EQ(list.NodeAt(9), list.GetTail());
    EXPECT_EQ(list.GetNode(0), nullptr);
    EXPECT_EQ(list.GetNode(6), nullptr);
    void* data = &data;
    EXPECT_FALSE(list.GetAt(6, &data));
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(list.GetTailData(&data));
    EXPECT_EQ(static_cast<Item*>(data)->value, 5);
    EXPECT_EQ(list.IndexOf(list.GetAt(3)), 3);
    EXPECT_EQ(list.IndexOf(&data), 0);
}

TEST(YList, SortedInsertionKeepsArrivalOrderOfEquals)
{
    SortedList list;
    list.SetInsertMode(YListClass::kAscending);
    Item* first2 = new Item(2);
    Item* second2 = new Item(2);
    list.Add(new Item(3));
    list.Add(new Item(1));
    list.Add(first2);
    list.Add(second2);
    EXPECT_EQ(Values(list), V({1, 2, 2, 3}));
    EXPECT_EQ(list.IndexOf(first2), 2);
    EXPECT_EQ(list.IndexOf(second2), 3);

    SortedList down;
    down.SetInsertMode(YListClass::kDescending);
    for (int v : {2, 5, 1, 5, 3})
        down.Add(new Item(v));
    EXPECT_EQ(Values(down), V({5, 5, 3, 2, 1}));

    // Pointer lists order by the pointer values.
    Item items[3];
    YLList<Item*> ptrs;
    ptrs.SetInsertMode(YListClass::kAscending);
    ptrs.Add(&items[2]);
    ptrs.Add(&items[0]);
    ptrs.Add(&items[1]);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(ptrs.GetAt(i), &items[i - 1]);
}

TEST(YList, InsertRemoveAndOwnership)
{
    {
        YList<Item> list;
        EXPECT_EQ(list.YListClass::AddTail(nullptr, false), nullptr);
        EXPECT_EQ(list.GetCount(), 0);
        Fill(list, 3);
        list.InsertAt(1, new Item(10));  // before the head
        list.InsertAt(3, new Item(30));
        list.InsertAt(9, new Item(90));  // appended
        EXPECT_EQ(Values(list), V({10, 1, 30, 2, 3, 90}));
        EXPECT_EQ(Item::live, 6);

        EXPECT_TRUE(list.RemoveAt(1));
        EXPECT_FALSE(list.RemoveAt(6));
        EXPECT_EQ(Item::live, 5);
        Item* kept = list.GetAt(2);
        EXPECT_TRUE(list.DetachNode(list.GetNode(2)));
        EXPECT_EQ(Item::live, 5);
        delete kept;
        EXPECT_FALSE(list.RemoveNode(nullptr, true));

        list.MoveToTail(list.GetAt(1));
        EXPECT_EQ(Values(list), V({2, 3, 90, 1}));
        list.MoveToTail(list.GetAt(4));  // already last
        EXPECT_EQ(Values(list), V({2, 3, 90, 1}));
        EXPECT_EQ(list.GetTail()->prev->data, list.GetAt(3));
        EXPECT_EQ(list.GetHead()->prev, nullptr);

        Item* copy = list.AddCopy(Item(77));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(list.GetTailData(), copy);
        list.RemoveAll();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetHead(), nullptr);
        EXPECT_EQ(list.GetTail(), nullptr);
        EXPECT_EQ(Item::live, 0);
        Fill(list, 2);
    }
    EXPECT_EQ(Item::live, 0);  // the destructor deletes what is left

    Item outside(5);
    {
        YLList<Item*> borrowed;
        borrowed.Add(&outside);
        EXPECT_TRUE(borrowed.Remove(&outside));
        borrowed.Add(&outside);
    }
    EXPECT_EQ(Item::live, 1);  // a pointer list never deletes
}

// An owning list that cannot make a node frees the element it was given; a list of
// borrowed pointers leaves it to its owner.
TEST(YList, AnElementWithoutANodeIsFreedByTheOwningList)
{
    const int liveBefore = Item::live;
    YList<Item> owning;
    using Op = YListNode* (*)(YList<Item>&, Item*);
    const Op ops[] = {
        [](YList<Item>& l, Item* item) { return l.Add(item); },
        [](YList<Item>& l, Item* item) { return l.AddTail(item); },
    };
    for (const Op op : ops) {
        g_nothrowNewsLeft = 0;
        YListNode* node = op(owning, new Item(7));
        g_nothrowNewsLeft = -1;
        EXPECT_EQ(node, nullptr);
        EXPECT_EQ(owning.GetCount(), 0);
        EXPECT_EQ(Item::live, liveBefore);
    }

    Item kept(8);
    YLList<Item*> borrowing;
    g_nothrowNewsLeft = 0;
    YListNode* node = borrowing.Add(&kept);
    g_nothrowNewsLeft = -1;
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(kept.value, 8);
    EXPECT_EQ(Item::live, liveBefore + 1);
}

TEST(YListIter, StopAtTheEnd)
{
    YList<Item> list;
    Fill(list, 3);
    YListIter it(list);
    EXPECT_EQ(Walk(it, true), V({1, 2, 3}));
    EXPECT_TRUE(it.IsPastEnd());
    EXPECT_EQ(it.GetData(), nullptr);
    it.Next();
    EXPECT_TRUE(it.IsPastEnd());
    it.Prev();  // from past the end to the tail
    ASSERT_TRUE(it.IsOnNode());
    EXPECT_EQ(it.GetIndex(), 3);
    EXPECT_EQ(Walk(it, false), V({3, 2, 1}));
    EXPECT_TRUE(it.IsBeforeStart());
    it.Prev();
    EXPECT_TRUE(it.IsBeforeStart());
    it.Next();
    EXPECT_EQ(it.Get<Item>()->value, 1);

    YList<Item> empty;
    YListIter none(empty);
    EXPECT_FALSE(none.IsOnNode());
    EXPECT_FALSE(none.Remove());
    none.ToLast();
    EXPECT_TRUE(none.IsBeforeStart());
}

TEST(YListIter, WrapWalks)
{
    YList<Item> list;
    Fill(list, 3);

    // One pass from any start visits every node once.
    YListIter once(list, YListIter::kWrapOnce);
    once.MoveTo(2);
    EXPECT_EQ(Walk(once, true), V({2, 3, 1}));
    EXPECT_TRUE(once.IsPastEnd());
    once.MoveTo(2);
    EXPECT_EQ(Walk(once, false), V({2, 1, 3}));
    EXPECT_TRUE(once.IsBeforeStart());
    once.MoveTo(4);
    EXPECT_TRUE(once.IsPastEnd());
    EXPECT_EQ(once.GetIndex(), 0);

    // Unlimited wrapping goes round and round, with the index following.
    YListIter round(list, YListIter::kWrap);
    EXPECT_EQ(Walk(round, true, 7), V({1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(round.GetIndex(), 2);
    round.ToLast();
    EXPECT_EQ(Walk(round, false, 4), V({3, 2, 1, 3}));
}

TEST(YListIter, RemoveDuringWalks)
{
    YList<Item> list;
    Fill(list, 5);
    // Remove every even item in a stop-at-end walk.
    YListIter it(list);
    while (it.IsOnNode()) {
        if (it.Get<Item>()->value % 2 == 0)
            it.Remove();
        else
            it.Next();
    }
    EXPECT_EQ(Values(list), V({1, 3, 5}));
    EXPECT_EQ(Item::live, 3);
    EXPECT_FALSE(it.Remove());  // past the end

    // The index stays that of the node it stands on.
    it.MoveTo(2);
    ASSERT_TRUE(it.Remove());
    EXPECT_EQ(it.Get<Item>()->value, 5);
    EXPECT_EQ(it.GetIndex(), 2);
    EXPECT_EQ(list.IndexOf(it.GetData()), 2);

    // A one-pass walk that removes still visits every node.
    YList<Item> ring;
    Fill(ring, 4);
    YListIter once(ring, YListIter::kWrapOnce);
    once.MoveTo(3);
    std::vector<int> seen;
    while (once.IsOnNode()) {
        seen.push_back(once.Get<Item>()->value);
        if (seen.size() % 2 == 1)
            once.Remove();
        else
            once.Next();
    }
    EXPECT_EQ(seen, V({3, 4, 1, 2}));

    // Remove, StepBack, Next: the usual loop that always steps on.
    YList<Item> loop;
    Fill(loop, 4);
    YListIter back(loop);
    for (; back.IsOnNode(); back.Next()) {
        int v = back.Get<Item>()->value;
        if (v == 1 || v == 3) {
            back.Remove();
            back.StepBack();
        }
    }
    EXPECT_EQ(Values(loop), V({2, 4}));
}

TEST(YListIter, OutsideRemovalDoesNotDangle)
{
    YList<Item> list;
    Fill(list, 5);
    YListIter it(list);
    it.MoveTo(3);
    YListIter other(it);  // a copy is tracked as well

    // The node under both iterators goes away, then its neighbours too.
    list.RemoveAt(3);
    EXPECT_FALSE(it.IsOnNode());
    EXPECT_EQ(it.GetData(), nullptr);
    list.RemoveAt(3);  // was 4
    it.Next();
    ASSERT_TRUE(it.IsOnNode());
    EXPECT_EQ(it.Get<Item>()->value, 5);
    EXPECT_EQ(it.GetIndex(), 3);
    list.RemoveAt(2);
    other.Prev();
    ASSERT_TRUE(other.IsOnNode());
    EXPECT_EQ(other.Get<Item>()->value, 1);

    // A node moved to the tail keeps the iterator on it.
    it.MoveTo(1);
    list.MoveToTail(it.GetData());
    EXPECT_EQ(it.Get<Item>()->value, 1);
    it.Next();
    EXPECT_TRUE(it.IsPastEnd());

    // Clearing and destroying the list leave the iterators harmless.
    it.MoveTo(1);
    list.Clear();
    EXPECT_TRUE(it.IsPastEnd());
    EXPECT_EQ(it.GetData(), nullptr);
    it.Next();
    it.Prev();
    EXPECT_FALSE(it.IsOnNode());

    auto* temporary = new YList<Item>;
    Fill(*temporary, 2);
    YListIter orphan(temporary, YListIter::kWrap);
    delete temporary;
    EXPECT_EQ(orphan.GetList(), nullptr);
    EXPECT_FALSE(orphan.IsOnNode());
    orphan.Next();
    EXPECT_FALSE(orphan.Remove());
    EXPECT_EQ(Item::live, 0);
}
