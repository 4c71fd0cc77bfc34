#include "viewer/ystitchmarktable.h"

#include <gtest/gtest.h>

#include <set>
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

    std::set<std::pair<uint8_t, uint32_t>> distinct;
    for (int n = 1; n <= kYwMarkPoolSize; ++n)
        distinct.insert({YwMarkPoolAt(n).tag, YwMarkPoolAt(n).code});
    EXPECT_EQ(distinct.size(), 227u);

    for (int n : {0, -1, 229})
        EXPECT_EQ(YwMarkPoolAt(n), YChar(32, 32)) << n;
}
