/*
 * Checks how a key press with its modifiers becomes an edit operation. The modifiers pick one of
 * eight planes and the key picks the entry in it, where 0 means that nothing is bound. The tests
 * fill a table with SetDefaults or Bind and read it back by event through Lookup or by key and
 * plane through Get, then turn to the shared table behind YwLookupEditKey.
 */
#include "widgets/yeditkeytable.h"

#include <gtest/gtest.h>

namespace {

YKeyEvent Event(uint32_t key, bool shift, bool ctrl, bool alt) { return YKeyEvent(key, shift, ctrl, alt); }

}  // namespace

// The planes count Ctrl 1, Shift 2, Alt 4, while the event's bits are Shift 1, Ctrl 2.
TEST(YEditKeyTableTest, DefaultBindingsByPlane)
{
    YEditKeyTable table;
    table.SetDefaults();
    // Ctrl+Shift+Home falls on plane 1 + 2 = 3 and Alt+Backspace on plane 4. Mixing up Ctrl and
    // Shift would show in the cases that hold just one of them.
    struct Case {
        uint32_t key;
        bool shift, ctrl, alt;
        int16_t operation;
    } const cases[] = {
        {VK_RETURN, false, false, false, kYwEditNewLine},   {VK_DELETE, false, false, false, kYwEditDelete},
        {VK_TAB, false, false, false, kYwEditTab},          {VK_HOME, false, false, false, kYwEditLineStart},
        {VK_HOME, true, false, false, kYwEditLineStart},    {VK_END, true, false, false, kYwEditLineEnd},
        {VK_LEFT, true, false, false, kYwEditLeft},         {VK_RIGHT, false, false, false, kYwEditRight},
        {VK_UP, true, false, false, kYwEditUp},             {VK_DOWN, false, false, false, kYwEditDown},
        {VK_PRIOR, true, false, false, kYwEditPageUp},      {VK_NEXT, false, false, false, kYwEditPageDown},
        {'A', false, true, false, kYwEditSelectAll},        {'X', false, true, false, kYwEditCut},
        {'C', false, true, false, kYwEditCopy},             {'V', false, true, false, kYwEditPaste},
        {'Z', false, true, false, kYwEditUndo},             {VK_BACK, false, false, true, kYwEditUndo},
        {'Y', false, true, false, kYwEditRedo},             {VK_INSERT, false, false, false, kYwEditInsertMode},
        {VK_BACK, false, false, false, kYwEditBackspace},   {VK_HOME, false, true, false, kYwEditDocStart},
        {VK_HOME, true, true, false, kYwEditDocStart},      {VK_END, true, true, false, kYwEditDocEnd},
        {VK_LEFT, true, true, false, kYwEditWordLeft},      {VK_RIGHT, false, true, false, kYwEditWordRight},
        // Unbound samples.
        {'B', false, true, false, 0},                       {'A', false, false, false, 0},
        {'A', true, true, false, 0},                        {VK_RETURN, true, false, false, 0},
        {VK_HOME, false, false, true, 0},                   {200, false, false, false, 0},
    };
    // Key 200 is past the 128 keys of a plane, so Lookup has to answer 0 for it as for an unbound
    // key.
    for (const Case& c : cases)
        EXPECT_EQ(table.Lookup(Event(c.key, c.shift, c.ctrl, c.alt)), c.operation)
            << "key " << c.key << " shift " << c.shift << " ctrl " << c.ctrl << " alt " << c.alt;
}

TEST(YEditKeyTableTest, BindingOutsideTheTableIsIgnored)
{
    // SetDefaults is not called here: the scan below counts on every entry but the bound one being
    // 0.
    YEditKeyTable table;
    EXPECT_TRUE(table.Bind(kYwEditCopy, 'B', 7));
    EXPECT_EQ(table.Get('B', 7), kYwEditCopy);
    // Plane 8 and key 128 lie outside the 8 x 128 entries: nothing is written anywhere.
    EXPECT_FALSE(table.Bind(kYwEditCut, 0, 8));
    // Were the entries counted in one run, key 128 of plane 0 would be key 0 of plane 1; the scan
    // below would find such a stray write.
    EXPECT_FALSE(table.Bind(kYwEditCut, 128, 0));
    EXPECT_FALSE(table.Bind(kYwEditCut, -1, 0));
    EXPECT_FALSE(table.Bind(kYwEditCut, 0, -1));
    for (int32_t plane = 0; plane < YEditKeyTable::kPlanes; ++plane)
        for (int32_t key = 0; key < YEditKeyTable::kKeys; ++key)
            if (!(plane == 7 && key == 'B')) {
                ASSERT_EQ(table.Get(key, plane), 0) << plane << ":" << key;
            }
    EXPECT_EQ(table.Get(0, 8), 0);
    EXPECT_EQ(table.Get(128, 0), 0);
}

TEST(YEditKeyTableTest, TheSharedTableIsMadeOnceWithTheDefaults)
{
    YEditKeyTable* table = YwEnsureEditKeyTable();
    ASSERT_NE(table, nullptr);
    // A second call gives the same table back, so bindings made through one pointer are seen
    // through the other.
    EXPECT_EQ(YwEnsureEditKeyTable(), table);
    EXPECT_EQ(YwLookupEditKey(Event('A', false, true, false)), kYwEditSelectAll);
    EXPECT_EQ(YwLookupEditKey(Event(200, false, false, false)), 0);
}
