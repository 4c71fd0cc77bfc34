/*
 * Checks the numbered pool of marks and the table that gives colours their marks. Pool and table
 * entries are both numbered from 1 to 228, and the table tests take their expected marks from the
 * pool, so a change in pool order reaches them too. Each test builds its own table, filling it
 * through AddColor or by writing entries directly, then reads it back through searches, mark text
 * or undo. Failed calls are checked for the values they leave in their output arguments as well as
 * for their result.
 */
#include "viewer/ystitchmarktable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

TEST(MarkPool, HoldsItsMarksInOrderWithOneRepeat)
{
    struct Case {
        int n;
        uint32_t plain;
        uint8_t tag;
    };
    const Case cases[] = {
        {1, 0x2023, 253},  {33, 0x2062, 253}, {45, 0x206E, 253}, {84, 0x207B, 253}, {85, 0x266A, 95},
        {88, 0x266E, 95},  {89, 0x266E, 95},  {92, 0x2606, 95},  {93, 'a', 32},     {145, '@', 32},
        {150, 0xA7, 32},   {164, '9', 32},    {165, 0x61, 98},   {191, 0x46, 98},   {228, 0xE0, 98},
    };
    for (const Case& c : cases) {
        const YChar mark = YwMarkPoolAt(c.n);
        EXPECT_EQ(mark.tag, c.tag) << c.n;
        EXPECT_EQ(YwCharUnpack(mark), c.plain) << c.n;
        // Stored as a text stores it: tag 95 packs its codes.
        EXPECT_EQ(mark, YwCharPack(c.plain, c.tag)) << c.n;
    }
    EXPECT_NE(YwMarkPoolAt(85).code, 0x266Au);

    // The tag is part of a mark's identity: plain 0x61 stands at 93 with tag 32 and at 165 with
    // tag 98, and these count as two. Only 88 and 89 coincide, so 228 numbers give 227 marks.
    std::set<std::pair<uint8_t, uint32_t>> distinct;
    for (int n = 1; n <= kYwMarkPoolSize; ++n)
        distinct.insert({YwMarkPoolAt(n).tag, YwMarkPoolAt(n).code});
    EXPECT_EQ(distinct.size(), 227u);

    for (int n : {0, -1, 229})
        EXPECT_EQ(YwMarkPoolAt(n), YChar(32, 32)) << n;
}

namespace {

std::string Bytes(const YStr& s)
{
    // The explicit length keeps any zero bytes inside the text in the comparison.
    return std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()));
}

// Bypasses AddColor, so a test can place repeated colours or marks and leave gaps. The entry's
// words stay as they were, and the index must be one the table has, since the pointer is used
// unchecked.
void Use(YStitch_MarkTable& table, int32_t index, uint32_t colour, const YChar& mark)
{
    YStitch_MarkTableEntry* e = table.Entry(index);
    e->colour = colour;
    e->markCode = mark.code;
    e->markTag = mark.tag;
}

}  // namespace

// The codes don't rise steadily here, so the order has to be pinned mark by mark.
TEST(MarkPool, FirstFiveMarks)
{
    const uint32_t first[] = {0x2023, 0x2026, 0x2025, 0x2021, 0x2029};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(YwMarkPoolAt(n), YChar(first[n - 1], 253)) << n;
}

TEST(MarkTable, AddColorTakesTheFirstFreeEntryAndTheFirstUnusedMark)
{
    YStitch_MarkTable table;
    int32_t index = -1;
    YChar mark;
    for (int32_t i = 1; i <= 5; ++i) {
        ASSERT_TRUE(table.AddColor(0x100 * i, index, mark));
        EXPECT_EQ(index, i);
        EXPECT_EQ(mark, YwMarkPoolAt(i));
    }
    // Entry 3 cleared: free again, its mark unused again. A code of 0 in another tag is no
    // free entry.
    table.Entry(4)->markCode = 0;
    Use(table, 3, 0, YChar(0, 32));
    // Marks 3 and 4 are both unused now, and the lower number is handed out.
    ASSERT_TRUE(table.AddColor(0xABCDEF, index, mark));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(mark, YwMarkPoolAt(3));

    // After Clear no entry matches, not even colour 0 of a free entry.
    table.Clear();
    EXPECT_FALSE(table.FindColor(0, index));
    EXPECT_EQ(index, 0);

    // Entries 1 to 227 carrying every distinct pool mark: no mark is left for entry 228.
    int32_t entry = 1;
    for (int n = 1; n <= kYwMarkPoolSize; ++n)
        if (n != 89)  // the repeated 0x266E
            Use(table, entry++, 0x10000 + n, YwMarkPoolAt(n));
    // Entry 228 is still free, so the next failure comes from the lack of a mark, not of room.
    ASSERT_EQ(entry, 228);
    EXPECT_FALSE(table.AddColor(1, index, mark));
    EXPECT_EQ(index, 0);
    Use(table, 228, 5, YwMarkPoolAt(1));
    EXPECT_FALSE(table.AddColor(1, index, mark));  // none free
    EXPECT_EQ(mark, YChar(32, 32));
}

TEST(MarkTable, GetMarkFindColorAndTextColour)
{
    YStitch_MarkTable table;
    Use(table, 2, 0x0000FF, YChar('a', 32));
    Use(table, 5, 0x0000FF, YChar('b', 32));
    table.Entry(5)->words[2] = 9;
    table.Entry(2)->words[0] = 7;
    Use(table, 228, 0x00FF00, YChar('z', 32));
    uint32_t words[3] = {1, 1, 1};
    int32_t index = 0;
    // Entries 2 and 5 share this colour; the lower index wins, and the 7 shows that the words come
    // from entry 2.
    EXPECT_TRUE(table.FindColorEx(0x0000FF, index, words));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(words[0], 7u);
    EXPECT_TRUE(table.FindColor(0x00FF00, index));
    EXPECT_EQ(index, 228);
    EXPECT_FALSE(table.FindColorEx(0x123456, index, words));
    // The outputs held 7 and 228 from the earlier searches, so a failed search must clear them.
    EXPECT_EQ(words[0] + words[1] + words[2] + static_cast<uint32_t>(index), 0u);

    struct Case {
        int32_t index;
        uint32_t colour;
        bool ok;
        YChar mark;
        uint32_t text;
    };
    // The text colour follows the colour passed in, not the entry's: entry 2 is red, yet green
    // gives black text. It is set even when no mark is found. Grey 0x808080 still takes white, so
    // the switch lies between 128 and 150. Index 228 yields no mark here, although FindColor
    // reports that entry.
    const Case cases[] = {
        {2, 0x0000FF, true, YChar('a', 32), 0xFFFFFF},  // red: 76, white text
        {2, 0x00FF00, true, YChar('a', 32), 0},         // green: 150, black text
        {0, 0xFFFFFF, false, YChar(32, 32), 0},
        {228, 0x000000, false, YChar(32, 32), 0xFFFFFF},
        {-1, 0x808080, false, YChar(32, 32), 0xFFFFFF},
    };
    for (const Case& k : cases) {
        // Start values that no case expects show that both outputs are written, on failure too.
        YChar mark(1, 1);
        uint32_t text = 5;
        EXPECT_EQ(table.GetMark(k.index, k.colour, mark, text), k.ok) << k.index;
        EXPECT_EQ(mark, k.mark) << k.index;
        EXPECT_EQ(text, k.text) << k.index;
    }
}

TEST(MarkTable, MarkTextByTag)
{
    struct Case {
        YChar mark;
        const char* before;  // style codes around the mark; null: none
        const char* after;
    };
    const Case cases[] = {
        {YChar('a', 32), "H017FA", "0H012FA"},
        {YChar(0x61, 98), "H017FS", "0H012FA"},
        {YwMarkPoolAt(85), "H017", "0H012"},
        {YwMarkPoolAt(1), nullptr, nullptr},
    };
    for (const Case& k : cases) {
        YStr out("x");
        EXPECT_TRUE(YStitch_MarkTable::MarkText(out, k.mark));
        // The leading "x" shows that MarkText appends and keeps what the text already held.
        YStr want("x");
        if (k.before)
            want.AppendSpan(YwMakeTextSpan(k.before, kYwTagStyle));
        want.AppendChar(k.mark.code, k.mark.tag);
        if (k.after)
            want.AppendSpan(YwMakeTextSpan(k.after, kYwTagStyle));
        EXPECT_EQ(Bytes(out), Bytes(want)) << int(k.mark.tag);
        EXPECT_EQ(Bytes(out).find(char(kYwTagStyle)) != std::string::npos, k.before != nullptr);
    }
}

TEST(MarkTable, UndoKeepsWholeCopies)
{
    YStitch_MarkTable table;
    YUndo_YStitch_MarkTable undo(&table);
    int32_t index = 0;
    YChar mark;
    table.AddColor(0x111111, index, mark);
    undo.Record();  // disabled: nothing recorded
    EXPECT_EQ(undo.history.GetCount(), 0);
    undo.enabled = 1;
    table.Entry(1)->words[1] = 4;
    undo.Record();
    ASSERT_EQ(undo.history.GetCount(), 1);
    // A new entry, a changed colour and a changed word: the record must bring back all three.
    table.AddColor(0x222222, index, mark);
    table.Entry(1)->colour = 0x999999;
    table.Entry(1)->words[1] = 0;
    undo.Apply(undo.history.GetAt(1));
    EXPECT_TRUE(table.FindColor(0x111111, index));
    EXPECT_EQ(table.Entry(1)->words[1], 4u);
    EXPECT_FALSE(table.FindColor(0x222222, index));
    undo.Apply(nullptr);
    YVarItem plain;
    undo.Apply(&plain);  // not a mark-table record: ignored
    // Still found after both calls, so neither the null nor the foreign record altered the table.
    EXPECT_TRUE(table.FindColor(0x111111, index));
}
