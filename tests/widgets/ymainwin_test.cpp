// The main frame: placement restored from and saved to "[WindowPos]" (damaged entries
// included), the menu's reports shown in the status bar, the keys it takes, and the
// multi-document children it activates, closes and arranges.
#include "widgets/ymainwin.h"

#include <optional>
#include <string>
#include <vector>

#include "base/yinifile.h"
#include "base/ystrconv.h"
#include "gdi/ygdisystem.h"
#include "widgets/yspec_testing.h"
#include "widgets/ywidget_testing.h"
#include "win/ywinapp.h"

namespace {

// A child of the multi-document area.
class TestChild : public YMDIChildWin {
public:
    TestChild(uint16_t id, void* documentLink)
    {
        SetId(id);
        link = documentLink;
    }
};

// A frame that writes its application calls into a list.
class TestFrame : public YMainWin {
public:
    void OnChildCommand(YMDIChildWin* child, void* link) override { Record("command", child, link); }
    void OnChildClosing(YMDIChildWin* child, void* link) override { Record("closing", child, link); }
    void OnChildActivated(YMDIChildWin* child, void* link) override { Record("activated", child, link); }
    void OnChildListChanged() override { calls.push_back("changed"); }
    void Record(const char* what, YMDIChildWin* child, void* link)
    {
        calls.push_back(std::string(what) + "(" + std::to_string(child->GetId()) + "," + (link ? "doc" : "-") + ")");
    }
    std::vector<std::string> calls;
};

class YMainWinTest : public YWidgetTest {
protected:
    static void KeyDownAlt(YWin0& w, WPARAM key) { Send(w, WM_SYSKEYDOWN, key, 1 | (1 << 29)); }

    void SetUp() override
    {
        YWidgetTest::SetUp();
        const RECT area = {0, 0, 1000, 800};
        workArea_.emplace(&area);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(YwInitAppPaths(YStr(("Orvendel\\Tavlin Tests\\MainWin\\" + name).c_str())));
        ini_ = YwStrToWString(YwGetAppPaths()->userIni);
        DeleteFileW(ini_.c_str());
    }
    void TearDown() override
    {
        DeleteFileW(ini_.c_str());
        workArea_.reset();
        YWidgetTest::TearDown();
    }

    void WritePos(const wchar_t* key, const wchar_t* value)
    {
        WritePrivateProfileStringW(L"WindowPos", key, value, ini_.c_str());
    }
    std::wstring ReadPos(const wchar_t* key)
    {
        wchar_t value[64];
        GetPrivateProfileStringW(L"WindowPos", key, L"<none>", value, 64, ini_.c_str());
        return value;
    }
    // A frame of that size at (50, 50), created into the application's windows.
    TestFrame* MakeFrame(int32_t width, int32_t height, uint16_t childMode = 0)
    {
        auto* frame = new TestFrame;
        if (childMode)
            frame->SetChildMode(childMode);
        frame->SetLayoutRect(50, 50, 50 + width - 1, 50 + height - 1);
        EXPECT_EQ(frame, YwAddAppWindow(nullptr, 0, frame));
        return frame;
    }
    static void Drop(TestFrame* frame) { YwRemoveAppWindow(frame); }

    std::wstring ini_;
    std::optional<YTestWorkArea> workArea_;  // 0..1000 x 0..800 unless a test moves it
};

TEST_F(YMainWinTest, SavedPlacementIsClampedToTheWorkArea)
{
    // The work area reads 0..1000 x 0..800: right and bottom are one past its last pixel,
    // so the window fits in 1000 x 800.
    const struct {
        const wchar_t* x;
        const wchar_t* y;
        const wchar_t* w;
        const wchar_t* h;
        int32_t width, height;  // created
        YRect expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 400, 300, YRect(0, 0, 399, 299)},
        {L"900", L"-20", nullptr, nullptr, 400, 300, YRect(600, 0, 999, 299)},
        {L"10", L"20", L"200", L"100", 400, 300, YRect(10, 20, 409, 319)},
        {L"10", L"20", L"0", L"-5", 400, 300, YRect(10, 20, 409, 319)},
        {L"10", L"20", L"600", L"500", 400, 300, YRect(10, 20, 609, 519)},
        // Far off the screen: the corner comes back with the saved size, not the created one.
        {L"900", L"700", L"600", L"500", 400, 300, YRect(400, 300, 999, 799)},
        {L"32767", L"32767", L"700", L"500", 400, 300, YRect(300, 300, 999, 799)},
        {L"5000", L"4000", nullptr, nullptr, 400, 300, YRect(600, 500, 999, 799)},
        // A damaged size is cut to the work area, never a pixel more; numbers past 32 bits
        // saturate.
        {L"99999999999", L"5", L"99999999999", L"5000", 400, 300, YRect(0, 0, 999, 799)},
        {L"0", L"0", L"1001", L"801", 400, 300, YRect(0, 0, 999, 799)},
        // A window larger than the work area keeps its caption on the screen.
        {L"300", L"300", nullptr, nullptr, 1200, 900, YRect(0, 0, 1199, 899)},
        {L"-99999999999", L"-7", nullptr, nullptr, 400, 300, YRect(0, 0, 399, 299)},
    };
    for (const auto& c : cases) {
        DeleteFileW(ini_.c_str());
        if (c.x)
            WritePos(L"MainWindow_x", c.x);
        if (c.y)
            WritePos(L"MainWindow_y", c.y);
        if (c.w)
            WritePos(L"MainWindow_w", c.w);
        if (c.h)
            WritePos(L"MainWindow_h", c.h);
        TestFrame* frame = MakeFrame(c.width, c.height);
        frame->ShowDefault();
        EXPECT_EQ(c.expected, frame->GetWindowRect()) << (&c - cases);
        EXPECT_FALSE(frame->IsMaximized());
        // What is saved again is the place the window has, so the next start agrees.
        frame->Hide();
        const YRect& e = c.expected;
        EXPECT_EQ(std::to_wstring(e.left), ReadPos(L"MainWindow_x")) << (&c - cases);
        EXPECT_EQ(std::to_wstring(e.top), ReadPos(L"MainWindow_y")) << (&c - cases);
        EXPECT_EQ(std::to_wstring(e.right - e.left + 1), ReadPos(L"MainWindow_w")) << (&c - cases);
        EXPECT_EQ(std::to_wstring(e.bottom - e.top + 1), ReadPos(L"MainWindow_h")) << (&c - cases);
        Drop(frame);
    }
}

// Task bars at the top and the left: the work area is (100, 50) to (1100, 850), one past
// its last pixel. A saved place lands on it, flush with the edge it crossed, never under a
// task bar or short of the far edge.
TEST_F(YMainWinTest, SavedPlacementLandsOnAWorkAreaThatDoesNotStartAtZero)
{
    const RECT shifted = {100, 50, 1100, 850};
    workArea_.emplace(&shifted);
    const struct {
        const wchar_t* x;
        const wchar_t* y;
        const wchar_t* w;
        const wchar_t* h;
        int32_t width, height;  // created
        YRect expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 400, 300, YRect(100, 50, 499, 349)},
        {L"0", L"0", nullptr, nullptr, 400, 300, YRect(100, 50, 499, 349)},
        {L"-7", L"20", nullptr, nullptr, 400, 300, YRect(100, 50, 499, 349)},
        {L"300", L"200", nullptr, nullptr, 400, 300, YRect(300, 200, 699, 499)},
        {L"5000", L"5000", nullptr, nullptr, 400, 300, YRect(700, 550, 1099, 849)},
        {L"900", L"800", L"600", L"500", 400, 300, YRect(500, 350, 1099, 849)},
        {L"0", L"0", L"1001", L"801", 400, 300, YRect(100, 50, 1099, 849)},
        {L"300", L"300", nullptr, nullptr, 1200, 900, YRect(100, 50, 1299, 949)},
    };
    for (const auto& c : cases) {
        DeleteFileW(ini_.c_str());
        if (c.x)
            WritePos(L"MainWindow_x", c.x);
        if (c.y)
            WritePos(L"MainWindow_y", c.y);
        if (c.w)
            WritePos(L"MainWindow_w", c.w);
        if (c.h)
            WritePos(L"MainWindow_h", c.h);
        TestFrame* frame = MakeFrame(c.width, c.height);
        frame->ShowDefault();
        EXPECT_EQ(c.expected, frame->GetWindowRect()) << (&c - cases);
        Drop(frame);
    }
}

// A chart opened through the file association while the program runs starts a second copy,
// which restores the same saved place as the first: it stands a caption and a border further
// down and right, a third further still, each on the work area; where the work area leaves no
// room for a whole step down and right (near its far edges, or at its far corner) they go on
// from its top-left, never nearly over the one before. Only shown main windows of the program
// count.
TEST_F(YMainWinTest, ASecondMainWindowOfTheProgramCascadesFromTheFirst)
{
    YwSetAppUniqueName(YStr("Tavlin Cascade Test"));
    const int32_t step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
    ASSERT_GE(step, 10);
    // The work area reads 0..1000 x 0..800; each window is 400 x 300.
    const struct {
        const wchar_t* x;
        const wchar_t* y;
        std::vector<YPoint> corners;  // of the first, second and third window
    } cases[] = {
        {L"10", L"20", {YPoint(10, 20), YPoint(10 + step, 20 + step), YPoint(10 + 2 * step, 20 + 2 * step)}},
        {L"600", L"490", {YPoint(600, 490), YPoint(0, 0), YPoint(step, step)}},
        {L"590", L"100", {YPoint(590, 100), YPoint(0, 0), YPoint(step, step)}},
        {L"100", L"495", {YPoint(100, 495), YPoint(0, 0), YPoint(step, step)}},
        {L"5000", L"5000", {YPoint(600, 500), YPoint(0, 0), YPoint(step, step)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        DeleteFileW(ini_.c_str());
        WritePos(L"MainWindow_x", c.x);
        WritePos(L"MainWindow_y", c.y);
        std::vector<TestFrame*> frames;
        for (const YPoint& corner : c.corners) {
            TestFrame* frame = MakeFrame(400, 300);
            frame->ShowDefault();
            const YRect r = frame->GetWindowRect();
            EXPECT_EQ(corner.x, r.left);
            EXPECT_EQ(corner.y, r.top);
            YwSetMainWindow(frame);
            frames.push_back(frame);
        }
        for (TestFrame* frame : frames)
            Drop(frame);
    }

    // A window of the program that is not its main window, or a hidden main window, is
    // not stepped over.
    DeleteFileW(ini_.c_str());
    WritePos(L"MainWindow_x", L"10");
    WritePos(L"MainWindow_y", L"20");
    TestFrame* plain = MakeFrame(400, 300);
    plain->ShowDefault();
    TestFrame* hidden = MakeFrame(400, 300);
    hidden->ShowDefault();
    YwSetMainWindow(hidden);
    ShowWindow(hidden->GetHandle(), SW_HIDE);
    TestFrame* next = MakeFrame(400, 300);
    next->ShowDefault();
    EXPECT_EQ(YRect(10, 20, 409, 319), next->GetWindowRect());
    for (TestFrame* frame : {plain, hidden, next})
        Drop(frame);
}

TEST_F(YMainWinTest, OnlyExactlyOneMaximizes)
{
    const struct {
        const wchar_t* value;
        bool zoomed;
    } cases[] = {{L"1", true}, {L"0", false}, {L"01", false}, {L"2", false}, {L"1x", false}};
    for (const auto& c : cases) {
        DeleteFileW(ini_.c_str());
        WritePos(L"MainWindow_s", c.value);
        TestFrame* frame = MakeFrame(400, 300);
        frame->ShowDefault();
        EXPECT_EQ(c.zoomed, frame->IsMaximized()) << c.value;
        Drop(frame);
    }
}

TEST_F(YMainWinTest, HidingSavesTheNormalPlacementAlsoWhenMaximized)
{
    TestFrame* frame = MakeFrame(400, 300);
    frame->ShowDefault();
    frame->SetRect(123, 45, 123 + 420 - 1, 45 + 310 - 1, true);
    frame->Hide();
    EXPECT_EQ(L"123", ReadPos(L"MainWindow_x"));
    EXPECT_EQ(L"45", ReadPos(L"MainWindow_y"));
    EXPECT_EQ(L"420", ReadPos(L"MainWindow_w"));
    EXPECT_EQ(L"310", ReadPos(L"MainWindow_h"));
    EXPECT_EQ(L"0", ReadPos(L"MainWindow_s"));

    frame->Show(SW_MAXIMIZE);
    ASSERT_TRUE(frame->IsMaximized());
    frame->Hide();
    EXPECT_EQ(L"123", ReadPos(L"MainWindow_x"));
    EXPECT_EQ(L"420", ReadPos(L"MainWindow_w"));
    EXPECT_EQ(L"1", ReadPos(L"MainWindow_s"));
    Drop(frame);
}

TEST_F(YMainWinTest, AWindowWithoutANameNeitherRestoresNorSaves)
{
    WritePos(L"_x", L"300");
    WritePos(L"_y", L"200");
    auto* frame = new TestFrame;
    frame->SetName("");
    frame->SetLayoutRect(50, 60, 449, 359);
    ASSERT_EQ(frame, YwAddAppWindow(nullptr, 0, frame));
    frame->ShowDefault();
    EXPECT_EQ(YRect(50, 60, 449, 359), frame->GetWindowRect());
    frame->Hide();
    EXPECT_EQ(L"<none>", ReadPos(L"_w"));
    EXPECT_EQ(L"300", ReadPos(L"_x"));
    Drop(frame);
}

TEST_F(YMainWinTest, MenuReportsShowHelpTextsAndGoBackToTheFields)
{
    TestFrame* frame = MakeFrame(500, 300);
    frame->SetMenuSpec("@<`1;&Window`1`2;>;@<`2;&Cascade`22020`0`Lays the windows over each other;&Open`102;>;@>");
    ASSERT_TRUE(frame->CreateMenuBar(1));
    ASSERT_TRUE(frame->CreateStatusBar(-1));
    YStatusBar& bar = frame->GetStatusBar();
    YMenu& menu = frame->GetMenu();

    menu.SetCurrentCommand(kYwCmdCascade);
    frame->SendCommand(frame, kYwIdMenuBar, kYwMenuCurrentChanged);
    EXPECT_EQ(0, bar.GetPage());
    EXPECT_EQ("Lays the windows over each other", ytest::Dump(bar.GetMessage()));

    // An item without a help text, and any other report, bring the fields back.
    menu.SetCurrentCommand(102);
    frame->SendCommand(frame, kYwIdMenuBar, kYwMenuCurrentChanged);
    EXPECT_EQ(1, bar.GetPage());
    menu.SetCurrentCommand(kYwCmdCascade);
    frame->SendCommand(frame, kYwIdMenuBar, kYwMenuCurrentChanged);
    frame->SendCommand(frame, kYwIdMenuBar, kYwMenuEnded);
    EXPECT_EQ(1, bar.GetPage());
    Drop(frame);
}

TEST_F(YMainWinTest, AltF4ClosesTheRegisteredMainWindowOnly)
{
    TestFrame* frame = MakeFrame(400, 300);
    frame->ShowDefault();
    YwSetMainWindow(nullptr);
    KeyDownAlt(*frame, VK_F4);
    EXPECT_TRUE(frame->IsVisible());

    YwSetMainWindow(frame);
    KeyDownAlt(*frame, VK_F4);
    EXPECT_FALSE(frame->IsVisible());
    YwSetMainWindow(nullptr);
    Drop(frame);
}

// ---- The multi-document area ----

class YMainWinChildrenTest : public YMainWinTest {
protected:
    TestChild* Add(TestFrame* frame, uint16_t id, void* link = nullptr)
    {
        auto* child = new TestChild(id, link);
        EXPECT_TRUE(frame->AddChildWindow(child, YRect(10, 10, 209, 159)));
        return child;
    }
    static int32_t Step() { return GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYDLGFRAME); }
};

TEST_F(YMainWinChildrenTest, CascadeStepsEachChildDownAndRight)
{
    TestFrame* frame = MakeFrame(600, 500, 1);
    YMDIChildWin* c[3] = {Add(frame, 24000), Add(frame, 24001), Add(frame, 24002)};
    frame->ArrangeChildWindows(YMainWin::kArrangeCascade);
    const YRect area = frame->GetFramePanel().GetFrameRect();
    const int32_t s = Step();
    const YRect first = c[0]->GetRectInParent();
    EXPECT_EQ(YRect(0, 0, area.right - area.left - 2 * s - 1, area.bottom - area.top - 2 * s - 1), first);
    for (int32_t i = 1; i < 3; ++i) {
        const YRect r = c[i]->GetRectInParent();
        EXPECT_EQ(first.left + i * s, r.left) << i;
        EXPECT_EQ(first.top + i * s, r.top) << i;
        EXPECT_EQ(first.GetSize().x, r.GetSize().x) << i;
        EXPECT_EQ(first.GetSize().y, r.GetSize().y) << i;
    }
    Drop(frame);
}

TEST_F(YMainWinChildrenTest, StackingInALowAreaKeepsTheMinimumHeight)
{
    TestFrame* frame = MakeFrame(600, 150, 1);
    YMDIChildWin* c[3] = {Add(frame, 24000), Add(frame, 24001), Add(frame, 24002)};
    frame->ArrangeChildWindows(YMainWin::kArrangeStack);
    const YRect area = frame->GetFramePanel().GetFrameRect();
    ASSERT_LT(area.bottom - area.top, 180);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(YRect(0, 60 * i, area.right - area.left - 1, 60 * i + 59), c[i]->GetRectInParent()) << i;
    }
    EXPECT_EQ(120, c[2]->GetRectInParent().top);
    Drop(frame);
}

TEST_F(YMainWinChildrenTest, ReportsActivateAndCloseChildren)
{
    int document = 0;
    TestFrame* frame = MakeFrame(600, 500, 1);
    TestChild* a = Add(frame, 24000, &document);
    TestChild* b = Add(frame, 24001);
    TestChild* c = Add(frame, 24002, &document);
    EXPECT_EQ(c, frame->GetActiveChild());
    frame->calls.clear();

    a->NotifyFrame(YMDIChildWin::kNotifyActivate);
    EXPECT_EQ(a, frame->GetActiveChild());
    b->NotifyFrame(YMDIChildWin::kNotifyCommand);  // no document: nothing to tell
    c->NotifyFrame(YMDIChildWin::kNotifyCommand);
    // Closing goes once the report returns; the child before it in the list takes over.
    c->NotifyFrame(YMDIChildWin::kNotifyClose);
    EXPECT_EQ(3, frame->GetChildCount());
    Pump();
    EXPECT_EQ(2, frame->GetChildCount());
    EXPECT_EQ(b, frame->GetActiveChild());
    EXPECT_SEQUENCE(frame->calls, {"activated(24000,doc)", "command(24002,doc)", "closing(24002,doc)", "changed"});

    frame->calls.clear();
    frame->CloseChild(b);
    frame->CloseChild(a);
    EXPECT_EQ(0, frame->GetChildCount());
    EXPECT_EQ(nullptr, frame->GetActiveChild());
    EXPECT_SEQUENCE(frame->calls, {"activated(24000,doc)", "changed", "closing(24000,doc)", "changed"});
    Drop(frame);
}

}  // namespace
