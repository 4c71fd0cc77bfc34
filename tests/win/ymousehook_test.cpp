#include "win/ymousehook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A holder that records what the hook told it and yields or not as set.
class Holder : public YMouseHookClient {
public:
    explicit Holder(bool yields) : yields_(yields) {}
    void OnHookedMouse(UINT message, const MOUSEHOOKSTRUCT& info) override
    {
        seen.push_back(std::to_string(message) + "@" + std::to_string(info.pt.x));
    }
    bool YieldMouseHook() override
    {
        ++asked;
        if (yields_)
            YwReleaseMouseHook(this);  // a drop-down closes and lets go
        return yields_;
    }
    std::vector<std::string> seen;
    int asked = 0;

private:
    bool yields_;
};

void CallHook(UINT message, LONG x)
{
    MOUSEHOOKSTRUCT info = {};
    info.pt.x = x;
    YwMouseHookProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&info));
}

TEST(YMouseHookTest, OneHolderAtATime)
{
    Holder menu(false);
    Holder dropDown(true);
    ASSERT_TRUE(YwTakeMouseHook(&dropDown));
    EXPECT_TRUE(YwTakeMouseHook(&dropDown));
    // The drop-down yields to the menu; the menu does not yield to the drop-down.
    EXPECT_TRUE(YwTakeMouseHook(&menu));
    EXPECT_EQ(dropDown.asked, 1);
    EXPECT_EQ(YwMouseHookHolder(), &menu);
    EXPECT_FALSE(YwTakeMouseHook(&dropDown));
    EXPECT_EQ(YwMouseHookHolder(), &menu);

    CallHook(WM_LBUTTONDOWN, 7);
    EXPECT_EQ(menu.seen, std::vector<std::string>{"513@7"});
    EXPECT_TRUE(dropDown.seen.empty());
    // Only the holder releases.
    YwReleaseMouseHook(&dropDown);
    EXPECT_EQ(YwMouseHookHolder(), &menu);
    YwReleaseMouseHook(&menu);
    EXPECT_EQ(YwMouseHookHolder(), nullptr);
    CallHook(WM_LBUTTONDOWN, 8);
    EXPECT_EQ(menu.seen.size(), 1u);
}

TEST(YMouseHookTest, AHolderThatGoesLetsGo)
{
    {
        Holder gone(false);
        ASSERT_TRUE(YwTakeMouseHook(&gone));
    }
    EXPECT_EQ(YwMouseHookHolder(), nullptr);
    CallHook(WM_MOUSEMOVE, 1);  // no holder: passed on only
    EXPECT_FALSE(YwTakeMouseHook(nullptr));
}

}  // namespace
