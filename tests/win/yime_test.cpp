/*
 * Checks how IME result text is fetched, tagged and delivered, and how the composition window and
 * font are set. The fixture swaps in fakes for the result text and keyboard layout, driven by
 * globals that a test changes between calls. SetUp resets those globals, and TearDown puts the
 * previous functions back. Position and font are read back from the window's real input context.
 */
#include "win/yime.h"

#include <gtest/gtest.h>
#include <imm.h>

#include <cstring>
#include <string>

#include "base/ysystem.h"
#include "base/ystrconv.h"
#include "win/ywin_testing.h"

namespace {

std::wstring g_result;
bool g_hasContext = true;

bool FakeResult(HWND, std::wstring* text)
{
    if (!g_hasContext)
        return false;
    *text = g_result;
    return true;
}

// The low word is the language identifier: 0x0409 is 1033, while 0x0412 is 1042, which gets tag
// 57.
uintptr_t g_layout = 0x04090409;
HKL__* FakeLayout() { return reinterpret_cast<HKL__*>(g_layout); }

class ImeTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        g_result.clear();
        g_hasContext = true;
        g_layout = 0x04090409;
        previousResult_ = YwSetImeResultTextFn(FakeResult);
        previousLayout_ = YwSetKeyboardLayoutFn(FakeLayout);
        ASSERT_TRUE(CreateTopLevel(win_, 0, 0, 200, 100));
    }
    void TearDown() override
    {
        YwSetImeResultTextFn(previousResult_);
        YwSetKeyboardLayoutFn(previousLayout_);
        win_.DestroyHandle();
        YWinTest::TearDown();
    }

    YTestRecorder rec_;
    // Declared after rec_, whose address it holds, so it is destroyed first.
    YTestWin win_{&rec_, "", kYwKindTopLevel};
    YwImeResultTextFn previousResult_ = nullptr;
    YwKeyboardLayoutFn previousLayout_ = nullptr;
};

}  // namespace

TEST(ImeCharset, FollowsTheKeyboardLanguage)
{
    // English (1033) and 0 get the same 53 as Japanese (1041).
    const struct {
        uint32_t langId;
        uint8_t tag;
    } cases[] = {{1028, 59}, {3076, 59}, {5124, 59}, {1042, 57}, {2066, 57},
                 {2052, 61}, {4100, 61}, {1041, 53}, {1033, 53}, {0, 53}};
    for (const auto& c : cases)
        EXPECT_EQ(c.tag, YwImeResultCharset(c.langId)) << c.langId;
}

TEST_F(ImeTest, ResultTextIsTaggedByTheKeyboardLayout)
{
    // A Korean layout makes a Hangul result text of the Korean tag.
    g_layout = 0x04120412;
    g_result = L"\xD55C\xAE00";
    YStr text;
    ASSERT_TRUE(YwGetImeResultString(&win_, 0, text));
    EXPECT_EQ(2, text.CharCount());
    ASSERT_GE(text.Length(), 3);
    // Byte 27 and the tag come before the text; the character count of 2 leaves them out.
    EXPECT_EQ(27, text.Buffer()[0]);
    EXPECT_EQ(57, text.Buffer()[1]);
    EXPECT_EQ(g_result, YwStrToWString(text));

    // The window's composition message delivers the result as typed text.
    g_layout = 0x04090409;
    g_result = L"ok";
    rec_.Clear();
    win_.recordInput = true;
    EXPECT_EQ(0, win_.SendMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR));
    EXPECT_TRUE(rec_.Contains("OnCharInput(0,ok)")) << rec_.Entries().size();

    // Without an input context, or a window, there is no result.
    g_hasContext = false;
    // The fake leaves its output alone on failure, so the old text shows that the call itself
    // empties the string.
    text = YStr("old");
    EXPECT_FALSE(YwGetImeResultString(&win_, 0, text));
    EXPECT_EQ(0, text.Length());
    // With the context back, the null window is the only reason left to fail.
    g_hasContext = true;
    EXPECT_FALSE(YwGetImeResultString(nullptr, 0, text));
}

TEST_F(ImeTest, CompositionWindowAndFont)
{
    ASSERT_TRUE(YwSetImeWindowPos(&win_, 12, 34));
    HIMC context = ImmGetContext(win_.GetHandle());
    ASSERT_NE(nullptr, context);
    COMPOSITIONFORM form = {};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &form));
    EXPECT_EQ(static_cast<DWORD>(CFS_POINT), form.dwStyle);
    EXPECT_EQ(12, form.ptCurrentPos.x);
    EXPECT_EQ(34, form.ptCurrentPos.y);

    // A face longer than a font record holds is cut to fit.
    ASSERT_TRUE(YwSetImeFont(&win_, 16, YStr("An extremely long face name that goes on and on")));
    LOGFONTA font = {};
    ASSERT_TRUE(ImmGetCompositionFontA(context, &font));
    // A negative height asks for the character height, not the cell height.
    EXPECT_EQ(-16, font.lfHeight);
    // lfFaceName holds 32 bytes, so 31 characters and the terminator remain.
    EXPECT_EQ(std::string("An extremely long face name tha"), std::string(font.lfFaceName));
    ImmReleaseContext(win_.GetHandle(), context);

    EXPECT_FALSE(YwSetImeWindowPos(nullptr, 0, 0));
    EXPECT_FALSE(YwSetImeFont(nullptr, 16, YStr("Arial")));
}
