/*
 * Checks the undo history's depth limit, cursor movement, modes and linked groups. The records
 * pushed into it write their ids to a vector when they are destroyed, so the tests can see both
 * which records were deleted and in what order. The history owns what it accepts, and each test
 * declares the vector before the history so that it outlives the records' destructors.
 */
#include "base/yundo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A record that reports its deletion.
class Probe : public YVarItem {
public:
    // link belongs to the base class, so it is assigned in the body and not in the initialiser
    // list.
    Probe(int id, std::vector<int>* deleted, uint8_t linked = 0) : id_(id), deleted_(deleted) { link = linked; }
    ~Probe() override { deleted_->push_back(id_); }
    int32_t GetTypeTag() const override { return 99; }
    int id() const { return id_; }

private:
    int id_;
    std::vector<int>* deleted_;
};

// Gives 0 when there is no current record, so tests that use it number their records from 1. The
// cast relies on every pushed record being a Probe.
int CurrentId(const YUndoHistory& h)
{
    const YVarItem* r = h.GetCurrent();
    return r ? static_cast<const Probe*>(r)->id() : 0;
}

}  // namespace

TEST(YUndoHistoryTest, PushTrimsTheOldestBeyondTheDepth)
{
    std::vector<int> deleted;
    YUndoHistory h;
    EXPECT_EQ(h.GetDepth(), 25);
    EXPECT_FALSE(h.Push(nullptr));
    EXPECT_EQ(h.GetCount(), 0);
    // One record more than the depth of 25: record 1 is deleted, and the cursor stays at 25 with
    // record 26 current.
    for (int i = 1; i <= 26; ++i)
        ASSERT_TRUE(h.Push(new Probe(i, &deleted)));
    EXPECT_EQ(h.GetCount(), 25);
    EXPECT_EQ(h.GetCursor(), 25);
    EXPECT_EQ(deleted, std::vector<int>{1});
    EXPECT_EQ(CurrentId(h), 26);

    // Setting the depth also empties the history, and a depth of 0 gives the default 25. The 25
    // records still held join the one trimmed earlier, making 26 deletions.
    h.SetDepth(0, 0);
    EXPECT_EQ(h.GetDepth(), 25);
    EXPECT_EQ(h.GetCount(), 0);
    EXPECT_EQ(h.GetCursor(), 0);
    EXPECT_EQ(deleted.size(), 26u);
}

TEST(YUndoHistoryTest, PushAfterUndoDropsTheRedoBranchNewestFirst)
{
    std::vector<int> deleted;
    YUndoHistory h;
    for (int i = 1; i <= 4; ++i)
        h.Push(new Probe(i, &deleted));
    EXPECT_TRUE(h.StepBack());
    EXPECT_TRUE(h.StepBack());
    EXPECT_EQ(CurrentId(h), 2);
    EXPECT_TRUE(h.CanRedo());
    // Records 3 and 4 are ahead of the cursor. The push deletes 4, then 3, and leaves 1, 2 and 5.
    h.Push(new Probe(5, &deleted));
    EXPECT_EQ(deleted, (std::vector<int>{4, 3}));
    EXPECT_EQ(h.GetCount(), 3);
    EXPECT_EQ(CurrentId(h), 5);
    EXPECT_FALSE(h.CanRedo());
    EXPECT_FALSE(h.StepForward());
}

TEST(YUndoHistoryTest, UndoAndRedoByMode)
{
    std::vector<int> deleted;
    // In mode 0 a single record can be undone. In mode 1 the first record cannot, so undo needs
    // two before the cursor: three records and one step back still allow it, two records and one
    // step do not. Mode 2 offers neither direction.
    struct Case {
        uint16_t mode;
        int records;
        int stepsBack;
        bool undo, redo;
    } const cases[] = {
        {0, 0, 0, false, false}, {0, 1, 0, true, false}, {0, 1, 1, false, true}, {0, 2, 1, true, true},
        {1, 1, 0, false, false}, {1, 2, 0, true, false}, {1, 2, 1, false, true}, {1, 3, 1, true, true},
        {2, 2, 1, false, false},
    };
    for (const Case& c : cases) {
        YUndoHistory h;
        h.SetDepth(10, c.mode);
        for (int i = 0; i < c.records; ++i)
            h.Push(new Probe(i, &deleted));
        for (int i = 0; i < c.stepsBack; ++i)
            h.StepBack();
        EXPECT_EQ(h.CanUndo(), c.undo) << c.mode << "/" << c.records << "/" << c.stepsBack;
        EXPECT_EQ(h.CanRedo(), c.redo) << c.mode << "/" << c.records << "/" << c.stepsBack;
    }
    YUndoHistory h;
    EXPECT_FALSE(h.StepBack());
    EXPECT_EQ(h.GetCurrent(), nullptr);
}

TEST(YUndoHistoryTest, LinkedGroupsLeaveTogether)
{
    std::vector<int> deleted;
    YUndoHistory h;
    h.SetDepth(3, 0);
    // The link on records 1 and 2 ties each to the next one, so 1 to 3 form one group.
    h.Push(new Probe(1, &deleted, 1));
    h.Push(new Probe(2, &deleted, 1));
    h.Push(new Probe(3, &deleted));
    // Stepping moves one record at a time even inside a group: two steps take the cursor from 3 to
    // 1, where linked record 1 is current.
    EXPECT_TRUE(h.StepBack());
    EXPECT_TRUE(h.StepBack());
    EXPECT_TRUE(h.IsCurrentLinked());
    EXPECT_TRUE(h.StepForward());
    EXPECT_TRUE(h.StepForward());
    h.Push(new Probe(4, &deleted, 1));  // over the depth: the whole linked step 1-3 goes
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h.GetCount(), 1);
    EXPECT_EQ(h.GetCursor(), 1);
    // Positions count from 1. Record 4 was pushed with its link set, and EndGroup clears it and
    // returns the record.
    EXPECT_EQ(h.EndGroup(), h.GetAt(1));
    EXPECT_FALSE(h.IsCurrentLinked());
}

TEST(YUndoHistoryTest, ControllerDeletesItsRecords)
{
    std::vector<int> deleted;
    {
        // The inner scope destroys the controller, and with it the history, before the deletions
        // are checked.
        YUndo undo;
        undo.history.Push(new Probe(1, &deleted));
        undo.Apply(undo.history.GetCurrent());  // the base does nothing
        EXPECT_EQ(undo.history.GetCurrent()->GetTypeTag(), 99);
        EXPECT_EQ(undo.enabled, 0);
    }
    EXPECT_EQ(deleted, std::vector<int>{1});
    YVarItem plain;
    EXPECT_EQ(plain.GetTypeTag(), 0);
}
