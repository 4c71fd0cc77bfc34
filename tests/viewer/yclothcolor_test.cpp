/*
 * Checks the cloth colour lookup. Indexes 0 to 7 must give a name in the current UI language and a
 * colour, and the other indexes tried must return false and leave both outputs as they were. The
 * cases switch the UI language, which outlives a test, so the fixture puts it back.
 */
#include "base/yuilang.h"
#include "base/ytext_fixture.h"
#include "viewer/yclothcolor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "widgets/ydlgbase.h"

namespace {

class ClothColor : public ::testing::Test {
protected:
    void TearDown() override { YwSetUILanguage(saved_); }
    // Read while the fixture is constructed, before the test body switches the language.
    int32_t saved_ = YwGetUILanguage();
};

}  // namespace

TEST_F(ClothColor, NamesAndColoursByLanguage)
{
    struct Case {
        int32_t index;
        uint32_t language;
        const wchar_t* name;
        // A COLORREF holds blue, green, red from the high byte down: 0x3C3CB4 is red 0xB4.
        COLORREF colour;
    };
    const Case cases[] = {
        {0, kYwLangEnglish, L"White", 0xFFFFFF},       {0, kYwLangJapanese, L"\u767D", 0xFFFFFF},
        {1, kYwLangEnglish, L"Off White", 0xBCFAFF},   {2, kYwLangJapanese, L"\u672A\u6F02\u767D", 0x82BFD4},
        {3, kYwLangEnglish, L"Black", 0x3D3D3D},       {4, kYwLangEnglish, L"Red", 0x3C3CB4},
        {5, kYwLangJapanese, L"\u7D3A", 0xB43C3C},      {6, kYwLangEnglish, L"Light Blue", 0xFAFAD2},
        {7, kYwLangJapanese, L"\u8584\u30D4\u30F3\u30AF", 0xDCDCFF},
    };
    for (const Case& c : cases) {
        YwSetUILanguage(static_cast<int32_t>(c.language));
        YStr name;
        // No case expects 1, so a colour left unwritten shows up.
        COLORREF colour = 1;
        EXPECT_TRUE(YwGetClothColor(c.index, name, colour)) << c.index;
        EXPECT_EQ(YTestUtf16(name), c.name) << c.index;
        EXPECT_EQ(colour, c.colour) << c.index;
    }
}

TEST_F(ClothColor, OtherIndexesChangeNothing)
{
    for (int32_t index : {8, -1, kYwClothCustom}) {
        YStr name("kept");
        COLORREF colour = 0x123456;
        EXPECT_FALSE(YwGetClothColor(index, name, colour)) << index;
        EXPECT_TRUE(YwStrEqualsCStr(name, "kept")) << index;
        EXPECT_EQ(colour, 0x123456u) << index;
    }
}
