// The application frame: the command-line file and dropped files reach OpenFile as the
// application expects, Exit closes through the close question, About shows its box in
// either language, progress reports drive the status bar, and the instance number names
// the autosave file.
#include "base/yuilang.h"
#include "widgets/yappframe.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/yinifile.h"
#include "base/ytempdir_testing.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/ywidget_testing.h"
#include "win/ydrop_testing.h"
#include "win/ywinapp.h"

namespace {

bool gInDrop = false;  // a drop target's Drop runs: the source waits in its drag

class TestApp : public YAppFrame_W {
public:
    bool OpenFile(const YStr& path, int32_t a, int32_t b) override
    {
        calls.push_back(L"open(" + YwStrToWString(path) + L"," + std::to_wstring(a) + L"," + std::to_wstring(b) +
                        (GetHandle() ? L")" : L") before the window") + (gInDrop ? L" inside the drop" : L""));
        return false;
    }
    bool CanOpenDroppedFiles() override { return canOpen && YAppFrame_W::CanOpenDroppedFiles(); }
    bool canOpen = true;
    bool SaveFile(const YStr& path) override
    {
        calls.push_back(L"save(" + YwStrToWString(path) + L")");
        return true;
    }
    void QueryClose(bool* cancel) override
    {
        calls.push_back(L"query");
        *cancel = keepOpen;
    }
    std::vector<std::wstring> calls;
    bool keepOpen = false;
};

YMsgBoxRequest gBox;
int gBoxes = 0;
uint32_t RecordBox(const YMsgBoxRequest& request)
{
    gBox = request;
    ++gBoxes;
    return 1;
}

class YAppFrameTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        YWidgetTest::SetUp();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(YwInitAppPaths(YStr(("Orvendel\\Tavlin Tests\\AppFrame\\" + name).c_str())));
        folder_ = YwStrToWString(YwGetAppPaths()->userFolder);
        RemoveLocks();
        language_ = YwGetUILanguage();
        YwSetUILanguage(2);
    }
    void TearDown() override
    {
        YwSetUILanguage(language_);
        RemoveLocks();
        DeleteFileW(YwStrToWString(YwGetAppPaths()->userIni).c_str());
        YWidgetTest::TearDown();
    }
    // Locks an earlier run of this program may have left behind.
    void RemoveLocks()
    {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((folder_ + L"*.lock.*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do {
            DeleteFileW((folder_ + found.cFileName).c_str());
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    TestApp* Make(const wchar_t* commandLine = L"prog.exe")
    {
        auto* app = new TestApp;
        app->SetCommandLine(commandLine);
        app->SetLayoutRect(60, 60, 60 + 500 - 1, 60 + 300 - 1);
        EXPECT_EQ(app, YwAddAppWindow(nullptr, 0, app));
        return app;
    }
    // The frame's drop target, the frame shown as a user sees it, and the dragged names of
    // one file.
    static IDropTarget* ShownTarget(TestApp* app, FakeData& files, const std::wstring& path)
    {
        app->Show(SW_SHOWNOACTIVATE);
        files.blocks[CF_HDROP] = FileList(WideBytes(path + std::wstring(L"\0\0", 2)), true);
        return app->GetDropHolder().GetTarget();
    }
    void Menu(TestApp* app, uint16_t command)
    {
        app->GetMenu().SetCurrentCommand(command);
        app->SendCommand(app, kYwIdMenuBar, kYwMenuEnded);
        Pump();
    }

    std::wstring folder_;
    int32_t language_ = 2;
};

TEST_F(YAppFrameTest, ThePlainFirstArgumentOpensOnceTheWindowStands)
{
    const struct {
        const wchar_t* line;
        std::vector<std::wstring> calls;
    } cases[] = {
        {L"prog.exe -Leng", {}},
        {L"prog.exe", {}},
        {L"prog.exe C:\\x.doz", {L"open(C:\\x.doz,1,0)"}},
        {L"prog.exe -Ljpn a.doz b.doz", {L"open(a.doz,1,0)"}},
    };
    for (const auto& c : cases) {
        TestApp* app = Make(c.line);
        // Nothing opens while the window is still hidden: a failure's box would come first.
        EXPECT_TRUE(app->calls.empty()) << c.line;
        app->Show(SW_SHOW);
        Pump();
        EXPECT_EQ(c.calls, app->calls) << c.line;
        YwRemoveAppWindow(app);
        RemoveLocks();
    }
}

TEST_F(YAppFrameTest, StandingFrameIsTheMainWindowWithItsStatusBar)
{
    TestApp* app = Make();
    EXPECT_EQ(app, YwGetMainWindow());
    const YStatusBar& bar = app->GetStatusBar();
    ASSERT_NE(nullptr, bar.GetHandle());
    EXPECT_EQ(kYwIdStatusBar, bar.GetId());
    EXPECT_EQ(26, bar.GetWindowSize().y);
    ASSERT_EQ(1, bar.GetFieldCount());
    EXPECT_EQ(200, bar.GetField(1)->Width());
    EXPECT_TRUE(bar.GetField(1)->Stretches());
    EXPECT_EQ(1, bar.GetPage());
    EXPECT_EQ("Processing...", YTestText(app->GetBusyText()));
    YwRemoveAppWindow(app);
    EXPECT_EQ(nullptr, YwGetMainWindow());
}

TEST_F(YAppFrameTest, OnlyFileListsAreAcceptedAndADropIsOneCall)
{
    TestApp* app = Make();
    app->Show(SW_SHOWNOACTIVATE);
    IDropTarget* target = app->GetDropHolder().GetTarget();
    ASSERT_NE(nullptr, target);
    POINTL point = {100, 100};

    FakeData text;
    text.blocks[CF_TEXT] = std::string("a.doz\0", 6);
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&text, MK_LBUTTON, point, &effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    target->DragLeave();

    const std::wstring a = folder_ + L"a.doz";
    ASSERT_TRUE(YTestWriteFile(a, "chart"));
    FakeData files;
    files.blocks[CF_HDROP] = FileList(WideBytes(a + std::wstring(L"\0b\0\0", 4)), true);
    effect = DROPEFFECT_COPY;
    target->DragEnter(&files, MK_LBUTTON, point, &effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    // Shift would move the file, Ctrl+Shift link it: the frame only ever copies, so the source
    // keeps its file.
    for (DWORD keys : {DWORD(MK_LBUTTON | MK_SHIFT), DWORD(MK_LBUTTON | MK_SHIFT | MK_CONTROL)}) {
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        target->DragOver(keys, point, &effect);
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect) << keys;
    }
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    gInDrop = true;
    target->Drop(&files, MK_LBUTTON | MK_SHIFT, point, &effect);
    gInDrop = false;
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    Pump();
    EXPECT_EQ(std::vector<std::wstring>({L"open(" + a + L"\nb,1,1)"}), app->calls);
    YwRemoveAppWindow(app);
    DeleteFileW(a.c_str());
}

// The source of a drop is told the truth and waits no longer than the drop: a copy only for
// a file that is to be opened, nothing for a folder, a device, a missing file or while the
// application cannot open one. The open (and any box it shows) comes after the drop has
// returned, once a drop, also for a name that is no file, so that the user learns why; a
// drop that comes while nothing can be opened leaves nothing behind (the drag showed no
// copy).
TEST_F(YAppFrameTest, ADropIsOpenedAfterItReturnedAndTheSourceToldWhatItDid)
{
    const std::wstring file = folder_ + L"dropped.doz";
    ASSERT_TRUE(YTestWriteFile(file, "chart"));
    const struct {
        const char* name;
        std::wstring path;
        bool canOpen;
        DWORD effect;
    } cases[] = {
        {"a file", file, true, DROPEFFECT_COPY},
        {"a folder", folder_, true, DROPEFFECT_NONE},
        {"a device", L"C:\\COM1", true, DROPEFFECT_NONE},
        {"a missing file", folder_ + L"none.doz", true, DROPEFFECT_NONE},
        {"a file while the application cannot open one", file, false, DROPEFFECT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp* app = Make();
        FakeData files;
        IDropTarget* target = ShownTarget(app, files, c.path);
        ASSERT_NE(nullptr, target);
        DWORD effect = DROPEFFECT_COPY;
        POINTL point = {100, 100};
        target->DragEnter(&files, MK_LBUTTON, point, &effect);
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
        // Busy from now on: the cursor shows that a drop would do nothing.
        app->canOpen = c.canOpen;
        point.x += 5;
        effect = DROPEFFECT_COPY;
        target->DragOver(MK_LBUTTON, point, &effect);
        EXPECT_EQ(c.canOpen ? static_cast<DWORD>(DROPEFFECT_COPY) : static_cast<DWORD>(DROPEFFECT_NONE), effect);
        effect = DROPEFFECT_COPY;
        gInDrop = true;
        target->Drop(&files, MK_LBUTTON, point, &effect);
        gInDrop = false;
        EXPECT_EQ(c.effect, effect);
        EXPECT_TRUE(app->calls.empty());
        Pump();
        EXPECT_EQ(c.canOpen ? std::vector<std::wstring>({L"open(" + c.path + L",1,1)"}) : std::vector<std::wstring>(),
                  app->calls);
        YwRemoveAppWindow(app);
    }
    DeleteFileW(file.c_str());
}

// A frame takes a drop only while it stands and takes input and no handler of the program
// waits in a loop of its own (a box, a dialog, a menu, a page being drawn): otherwise the
// drag shows no copy over it, the source is told "none" and nothing is opened, then or
// later.
TEST_F(YAppFrameTest, ADropIsRefusedWhileTheFrameCannotTakeIt)
{
    const std::wstring file = folder_ + L"dropped.doz";
    ASSERT_TRUE(YTestWriteFile(file, "chart"));
    const struct {
        const char* what;
        bool shown;
        bool enabled;
        bool inLoop;
        DWORD effect;
    } cases[] = {
        {"standing", true, true, false, DROPEFFECT_COPY},
        {"closed (hidden)", false, true, false, DROPEFFECT_NONE},
        {"disabled under a box", true, false, false, DROPEFFECT_NONE},
        {"inside a loop of the program", true, true, true, DROPEFFECT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp* app = Make();
        FakeData files;
        IDropTarget* target = ShownTarget(app, files, file);
        ASSERT_NE(nullptr, target);
        if (!c.shown)
            app->Hide();
        EnableWindow(app->GetHandle(), c.enabled);
        {
            std::optional<YWinOwnLoop> loop;
            if (c.inLoop)
                loop.emplace(nullptr);
            DWORD enter = DROPEFFECT_COPY;
            target->DragEnter(&files, MK_LBUTTON, POINTL{100, 100}, &enter);
            EXPECT_EQ(c.effect, enter);
            DWORD drop = DROPEFFECT_COPY;
            target->Drop(&files, MK_LBUTTON, POINTL{100, 100}, &drop);
            EXPECT_EQ(c.effect, drop);
            Pump();
        }
        Pump();
        EXPECT_EQ(c.effect == DROPEFFECT_COPY ? std::vector<std::wstring>({L"open(" + file + L",1,1)"})
                                              : std::vector<std::wstring>(),
                  app->calls);
        YwRemoveAppWindow(app);
    }
    DeleteFileW(file.c_str());
}

// A drop the source was told it copied is opened whatever comes next: while a loop of the
// program runs (its open would otherwise come inside the next command's box or page), it
// waits for the loops to return; a close that comes before its open opens it first.
TEST_F(YAppFrameTest, ADropToldCopiedIsOpenedWhateverComesNext)
{
    const std::wstring file = folder_ + L"dropped.doz";
    ASSERT_TRUE(YTestWriteFile(file, "chart"));
    const std::wstring open = L"open(" + file + L",1,1)";
    for (const bool closeNext : {false, true}) {
        SCOPED_TRACE(closeNext ? "a close next" : "a loop next");
        TestApp* app = Make();
        FakeData files;
        IDropTarget* target = ShownTarget(app, files, file);
        ASSERT_NE(nullptr, target);
        DWORD effect = DROPEFFECT_COPY;
        target->DragEnter(&files, MK_LBUTTON, POINTL{100, 100}, &effect);
        effect = DROPEFFECT_COPY;
        target->Drop(&files, MK_LBUTTON, POINTL{100, 100}, &effect);
        ASSERT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
        if (closeNext) {
            SendMessageW(app->GetHandle(), WM_CLOSE, 0, 0);
            EXPECT_EQ(std::vector<std::wstring>({open, L"query"}), app->calls);
            EXPECT_FALSE(app->IsVisible());
        } else {
            {
                YWinOwnLoop loop(nullptr);
                Pump();
                EXPECT_TRUE(app->calls.empty());
            }
            Pump();
            EXPECT_EQ(std::vector<std::wstring>({open}), app->calls);
        }
        Pump();
        EXPECT_EQ(1u, std::count(app->calls.begin(), app->calls.end(), open));
        YwRemoveAppWindow(app);
    }
    DeleteFileW(file.c_str());
}

TEST_F(YAppFrameTest, ExitClosesThroughTheCloseQuestion)
{
    TestApp* app = Make();
    app->ShowDefault();
    app->keepOpen = true;
    Menu(app, kYwCmdExit);
    EXPECT_TRUE(app->IsVisible());
    app->keepOpen = false;
    Menu(app, kYwCmdExit);
    EXPECT_FALSE(app->IsVisible());
    EXPECT_EQ(std::vector<std::wstring>({L"query", L"query"}), app->calls);
    YwRemoveAppWindow(app);
}

TEST_F(YAppFrameTest, AboutShowsTheTextUnderTheTitleOfTheLanguage)
{
    const YwMessageBoxFn previous = YwSetMessageBoxFn(&RecordBox);
    TestApp* app = Make();
    app->SetAboutText(YStr("Tavlin Viewer 1.0"));
    const struct {
        int32_t language;
        const char* title;
    } cases[] = {{2, "About this program:"},
                 {1, "\xE3\x81\x93\xE3\x81\xAE\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\xA0"
                     "\xE3\x81\xAB\xE3\x81\xA4\xE3\x81\x84\xE3\x81\xA6:"}};
    for (const auto& c : cases) {
        YwSetUILanguage(c.language);
        gBoxes = 0;
        Menu(app, kYwCmdAbout);
        EXPECT_EQ(1, gBoxes);
        EXPECT_EQ(c.title, YTestText(gBox.title));
        EXPECT_EQ("Tavlin Viewer 1.0", YTestText(gBox.text));
        EXPECT_EQ(0u, gBox.type);
        EXPECT_EQ(app, gBox.owner);
    }
    YwRemoveAppWindow(app);
    YwSetMessageBoxFn(previous);
}

TEST_F(YAppFrameTest, ProgressReportsDriveTheStatusBar)
{
    TestApp* app = Make();
    const YStatusBar& bar = app->GetStatusBar();
    const struct {
        uint16_t code;
        uint16_t page;
        int32_t percent;
    } steps[] = {
        {100, 0, 100}, {101, 0, 100}, {201, 0, 100}, {203, 0, 100}, {40, 0, 40}, {202, 1, 40}, {203, 1, 40},
    };
    for (const auto& s : steps) {
        app->SendCommand(app, kYwIdProgressSource, s.code);
        EXPECT_EQ(s.page, bar.GetPage()) << s.code;
        EXPECT_EQ(s.percent, bar.GetProgress()) << s.code;
    }
    EXPECT_EQ(YStatusBar::kMessageProgress, bar.GetMessageMode());
    EXPECT_EQ("Processing...", YTestText(bar.GetMessage()));
    YwRemoveAppWindow(app);
}

TEST_F(YAppFrameTest, TheInstanceNumberNamesTheAutosaveFile)
{
    TestApp* first = Make();
    EXPECT_EQ(1u, first->GetInstanceNumber());
    const std::wstring base = YwStrToWString(first->GetInstanceBase());
    EXPECT_EQ(base + L".autosave_1.tmp", YwStrToWString(first->GetAutosaveName()));
    YwRemoveAppWindow(first);

    // Another running instance holds the first lock.
    HANDLE other = CreateFileW((base + L".lock.001").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    TestApp* second = Make();
    EXPECT_EQ(2u, second->GetInstanceNumber());
    EXPECT_EQ(base + L".autosave_2.tmp", YwStrToWString(second->GetAutosaveName()));

    // The autosave tick saves there only while autosave is on.
    Tick(*second, YAppFrame_W::kAutosaveTimerId);
    second->EnableAutosave(true);
    Tick(*second, YAppFrame_W::kAutosaveTimerId);
    Tick(*second, 1);
    EXPECT_EQ(std::vector<std::wstring>({L"save(" + base + L".autosave_2.tmp)"}), second->calls);
    YwRemoveAppWindow(second);
    CloseHandle(other);
}

}  // namespace
