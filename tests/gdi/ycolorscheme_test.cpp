/*
 * Checks that the colour scheme is one shared object whose slots 0 and 199 keep what is written,
 * while 200 and -1 ignore writes and read 0, as each slot of a fresh scheme does.
 */
#include "gdi/ycolorscheme.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorScheme, IndicesOutsideTheTableReadBlackAndWriteNothing)
{
    YColorScheme& scheme = YwGetColorScheme();
    EXPECT_EQ(&scheme, &YwGetColorScheme());
    scheme.SetColor(0, 0x010203);
    scheme.SetColor(199, 0x040506);
    scheme.SetColor(200, 0x070809);
    scheme.SetColor(-1, 0x0A0B0C);
    EXPECT_EQ(scheme.GetColor(0), 0x010203u);
    EXPECT_EQ(scheme.GetColor(199), 0x040506u);
    EXPECT_EQ(scheme.GetColor(200), 0u);
    EXPECT_EQ(scheme.GetColor(-1), 0u);
    YColorScheme fresh;
    for (int32_t i = 0; i < YColorScheme::kSize; ++i)
        ASSERT_EQ(fresh.GetColor(i), 0u);
}

}  // namespace
