#include "viewer/ymyapp.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "viewer/ydatapack.h"
#include "viewer/yviewer_testing.h"
#include "viewer/yviewerprocess_testing.h"
#include "ychartpng.h"
#include "ypackwriter.h"

namespace {

struct Found {
    DWORD thread = 0;
    HWND window = nullptr;
};

// The splash carries the program's name too: the main window is the one with a caption.
template <bool kMain>
BOOL CALLBACK FindViewer(HWND hwnd, LPARAM param)
{
    auto* found = reinterpret_cast<Found*>(param);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    const bool captioned = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    if (IsWindowVisible(hwnd) && std::wstring(title) == L"Tavlin Viewer" && captioned == kMain) {
        found->window = hwnd;
        return FALSE;
    }
    return TRUE;
}

class YMyAppProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = place_.Root() + L"\\run\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        exe_ = folder_ + L"TavlinViewer.exe";
        ASSERT_TRUE(CopyFileW((YTestViewer::BuildDir() + L"\\src\\app\\TavlinViewer.exe").c_str(), exe_.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((YTestViewer::BuildDir() + L"\\VAZ5004.DAT").c_str(), (folder_ + L"VAZ5004.DAT").c_str(),
                              FALSE));
        std::wstring commandLine = L"\"" + exe_ + L"\" -L:eng";
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        ASSERT_TRUE(CreateProcessW(exe_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   folder_.c_str(), &si, &process_));
    }
    void TearDown() override
    {
        if (!process_.hProcess)
            return;
        if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    // Closed from outside, the program ends by itself, with 0.
    void ExpectEndsWithZero()
    {
        EXPECT_EQ(WaitForSingleObject(process_.hProcess, 60000), WAIT_OBJECT_0);
        DWORD code = 99;
        GetExitCodeProcess(process_.hProcess, &code);
        EXPECT_EQ(code, 0u);
    }

    YTestViewer place_;  // only its folder: the program runs with the system's own seams
    std::wstring folder_;
    std::wstring exe_;
    PROCESS_INFORMATION process_ = {};
};

}  // namespace

// The real program, started and closed as a user would.
TEST_F(YMyAppProcess, TheProgramStartsShowsItsWindowAndEndsWithZeroWhenClosed)
{
    Found found;
    // The window stands once the program waits for input; a busy machine may need a few
    // rounds of that wait.
    for (int round = 0; round < 20 && !found.window; ++round) {
        WaitForInputIdle(process_.hProcess, 5000);
        EnumThreadWindows(process_.dwThreadId, &FindViewer<true>, reinterpret_cast<LPARAM>(&found));
        if (!found.window && WaitForSingleObject(process_.hProcess, 250) == WAIT_OBJECT_0)
            break;
    }
    ASSERT_NE(found.window, nullptr);
    PostMessageW(found.window, WM_CLOSE, 0, 0);
    ExpectEndsWithZero();
}

// A close from outside while the program starts (the session ends, another program closes
// it) reaches the splash, the only window there is: the program still ends.
TEST_F(YMyAppProcess, AClosedSplashEndsTheProgramOnceItsWindowStands)
{
    Found found;
    for (int round = 0; round < 6000 && !found.window; ++round) {
        EnumThreadWindows(process_.dwThreadId, &FindViewer<false>, reinterpret_cast<LPARAM>(&found));
        if (!found.window && WaitForSingleObject(process_.hProcess, 5) == WAIT_OBJECT_0)
            break;
    }
    ASSERT_NE(found.window, nullptr) << "the splash was never seen";
    PostMessageW(found.window, WM_CLOSE, 0, 0);
    ExpectEndsWithZero();
}

// ---- Refused starts ----

namespace {

// A data file of one texture block, stored compressed.
bool WriteTextureOnly(const std::wstring& path, const std::string& texture)
{
    YPackWriter pack;
    return pack.Create(path, "DODOZ/VAZ5004   /DAT", 257) && pack.AddEntry("RIMG", texture, 0, true) && pack.Close();
}

}  // namespace

// Every start the data file refuses (none, a damaged one, a texture larger than a texture
// can be as a picture or as a block), with an instance lock left behind by an earlier run
// too, in English on a Western system and in Japanese on a Japanese one (the suite's .cp932
// run): the box shows, and once the user has clicked its OK the program has ended by itself,
// with exit code 0 and its lock gone.
TEST(YMyAppRefusedStart, EveryRefusedStartEndsOnceItsBoxIsAnswered)
{
    ASSERT_TRUE(YTestViewerProcess::OnTheExpectedCodePage());
    YPngImage huge;  // far above a texture's 1024 pixels a side
    huge.width = 4000;
    huge.height = 4000;
    huge.pixels.assign(size_t(4000) * 4000, 0x80);
    const std::string hugePicture = YPngEncode(huge, 9);
    enum Data { kNone, kDamaged, kHugePicture, kHugeBlock };
    const struct {
        const char* what;
        Data data;
        bool lockLeft;
    } cases[] = {
        {"no data file", kNone, false},
        {"a damaged data file", kDamaged, false},
        {"a texture over its cap", kHugePicture, false},
        {"a texture block over its cap", kHugeBlock, false},
        {"no data file and a lock left behind", kNone, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestViewerProcess viewer;
        switch (c.data) {
        case kNone: break;
        case kDamaged: ASSERT_TRUE(YTestWriteFile(viewer.DataFile(), "DODOZ/YDOCF_PACK damaged beyond reading")); break;
        case kHugePicture: ASSERT_TRUE(WriteTextureOnly(viewer.DataFile(), hugePicture)); break;
        case kHugeBlock:
            ASSERT_TRUE(WriteTextureOnly(viewer.DataFile(),
                                         std::string(static_cast<size_t>(kYwMaxTextureBlockBytes) + 1, '\0')));
            break;
        }
        if (c.lockLeft) {
            SHCreateDirectoryExW(nullptr, viewer.UserFolder().c_str(), nullptr);
            ASSERT_TRUE(YTestWriteFile(viewer.Lock(), ""));
        }
        ASSERT_TRUE(viewer.Start(YTestViewerProcess::LanguageOption()));
        const HWND box = viewer.WaitFor(&YTestViewerProcess::Box);
        ASSERT_NE(box, nullptr) << "no box was shown";
        const std::vector<HWND> buttons = YTestViewerProcess::ButtonRow(box);
        ASSERT_EQ(buttons.size(), 1u);
        YTestViewerProcess::ClickCentre(buttons[0]);
        DWORD code = 99;
        ASSERT_TRUE(viewer.Ended(&code, YTestViewerProcess::kEndPatience)) << "the program still runs, with no window";
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(YTestExists(viewer.Lock()));
    }
}

// ---- While a box or a dialog is up ----

namespace {

// How a user brings up one of the main window's boxes or dialogs, and ends it.
struct BoxRoad {
    const char* what;
    const wchar_t* chart;          // the chart named on the command line
    std::vector<WORD> keys;        // typed one by one (none: the box comes by itself)
    bool ctrl;                     // the keys are pressed with Ctrl held
    bool system;                   // a dialog of the system's, not a box of the library's
    WORD answer;                   // the key that ends it
};

const BoxRoad kBoxRoads[] = {
    {"the information box", L"sample-strawberry", {VK_MENU, VK_RIGHT, 'I'}, false, false, VK_RETURN},
    {"the version box", L"sample-strawberry", {VK_MENU, VK_LEFT, VK_UP, VK_RETURN}, false, false, VK_RETURN},
    {"the options dialog", L"sample-strawberry", {VK_MENU, VK_RIGHT, VK_RIGHT, VK_RIGHT, 'O'}, false, false, VK_ESCAPE},
    {"the open dialog", L"sample-strawberry", {'O'}, true, true, VK_ESCAPE},
    {"the loader's box", L"fail-omit-img", {}, false, false, VK_RETURN},
};

// The program started on a chart named on its command line, its main window standing (with
// chartOpens, the chart's name in its caption too); the main window, or null after a failure.
HWND StartOnChart(YTestViewerProcess& viewer, const wchar_t* chart, bool chartOpens = true)
{
    HWND main = nullptr;
    bool stands = false;
    [&]() {
        ASSERT_TRUE(YTestViewerProcess::OnTheExpectedCodePage());
        ASSERT_TRUE(viewer.UseBuildDataFile());
        ASSERT_TRUE(viewer.Start(std::wstring(YTestViewerProcess::LanguageOption()) + L" \"" +
                                 YTestViewerProcess::Chart(chart) + L"\""));
        main = viewer.WaitFor(&YTestViewerProcess::Main);
        ASSERT_NE(main, nullptr);
        if (chartOpens) {
            ASSERT_TRUE(viewer.Until([&]() { return YTestViewerProcess::TitleOf(main).find(chart) != std::wstring::npos; }))
                << "the chart never opened";
        }
        stands = true;
    }();
    return stands ? main : nullptr;
}

// The program started on a chart, its main window standing and in front, the road's box or
// dialog brought up as the user brings it up; the box, or null after a failure.
HWND BringUp(YTestViewerProcess& viewer, const BoxRoad& road)
{
    HWND box = nullptr;
    [&]() {
        const HWND main = StartOnChart(viewer, road.chart, !road.keys.empty());
        ASSERT_NE(main, nullptr);
        if (!road.keys.empty()) {
            viewer.ClickStatusBar();
            ASSERT_TRUE(viewer.Until([&]() { return YTestViewerProcess::InFront(main); }));
            for (WORD key : road.keys) {
                if (road.ctrl)
                    YTestViewerProcess::Keys({VK_CONTROL, key});
                else
                    YTestViewerProcess::Keys({key});
            }
        }
        box = viewer.WaitFor(road.system ? &YTestViewerProcess::SystemDialog : &YTestViewerProcess::Box);
        ASSERT_NE(box, nullptr) << "it never showed";
    }();
    return box;
}

}  // namespace

// While one of the main window's boxes or dialogs is up (in English on a Western system, in
// Japanese on a Japanese one, the suite's .cp932 run): a chart dropped on the window is
// refused (the drag's source is told "none") and the box stays over the window, where the
// user answers it; a close from another program waits for the box and the end of the
// session is answered "not now". Once the user answers the box, the close is carried out:
// the program ends with 0, and the dropped chart never opened (not in the recent files).
TEST(YMyAppUnderABox, ADropIsRefusedAndACloseWaitsWhileABoxIsUp)
{
    for (const BoxRoad& road : kBoxRoads) {
        SCOPED_TRACE(road.what);
        YTestViewerProcess viewer;
        const HWND box = BringUp(viewer, road);
        ASSERT_NE(box, nullptr);
        const HWND main = viewer.Main();
        const std::wstring title = YTestViewerProcess::TitleOf(main);
        const POINT at = viewer.DropPoint();
        ASSERT_NE(at.x, -1) << "the box hides the whole window";
        const DWORD outcome = viewer.Drag({YTestViewerProcess::Chart(L"beads")}, at);
        ASSERT_TRUE(YTestViewerProcess::DragTold(outcome)) << "the drag ended with " << outcome;
        EXPECT_EQ(outcome % 100, static_cast<DWORD>(DROPEFFECT_NONE)) << "the source was told " << outcome;
        EXPECT_TRUE(YTestViewerProcess::Shows(box)) << "the main window stands over its own box";

        DWORD_PTR answer = 99;
        ASSERT_TRUE(SendMessageTimeoutW(main, WM_CLOSE, 0, 0, SMTO_NORMAL, YTestViewerProcess::kPatience, &answer));
        EXPECT_EQ(answer, 0u);
        EXPECT_TRUE(viewer.Running());
        EXPECT_TRUE(IsWindowVisible(box));
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_EQ(YTestViewerProcess::TitleOf(main), title);
        answer = 99;
        ASSERT_TRUE(SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, YTestViewerProcess::kPatience,
                                        &answer));
        EXPECT_EQ(answer, 0u);

        YTestViewerProcess::ClickCaption(box);
        YTestViewerProcess::Keys({road.answer});
        DWORD code = 99;
        ASSERT_TRUE(viewer.Ended(&code, YTestViewerProcess::kEndPatience)) << "the close that waited was never done";
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(viewer.Setting("FileHist", "File_01").find("beads"), std::string::npos);
    }
}

// The end of the session asked while a box is up is answered "not now", and the session
// goes on: once the box is answered, the window stays (the box comes again as the user
// asks for it). With no box up, the question closes the window and the program ends.
TEST(YMyAppUnderABox, ASessionEndRefusedUnderABoxIsNotCarriedOutLater)
{
    const BoxRoad& road = kBoxRoads[0];
    YTestViewerProcess viewer;
    const HWND box = BringUp(viewer, road);
    ASSERT_NE(box, nullptr);
    const HWND main = viewer.Main();
    DWORD_PTR answer = 99;
    ASSERT_TRUE(SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, YTestViewerProcess::kPatience,
                                    &answer));
    EXPECT_EQ(answer, 0u);
    YTestViewerProcess::Keys({VK_RETURN});
    ASSERT_TRUE(viewer.Until([&]() { return !IsWindow(box); }));
    // Typed after the box went, so taken after whatever the box's end left queued.
    YTestViewerProcess::Type({VK_MENU, VK_RIGHT, 'I'});
    const HWND again = viewer.WaitFor(&YTestViewerProcess::Box);
    ASSERT_NE(again, nullptr) << "the program ended: the session's refused end was carried out";
    EXPECT_TRUE(IsWindowVisible(main));
    YTestViewerProcess::Keys({VK_RETURN});
    ASSERT_TRUE(viewer.Until([&]() { return !IsWindow(again); }));

    answer = 99;
    ASSERT_TRUE(SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, YTestViewerProcess::kPatience,
                                    &answer));
    EXPECT_EQ(answer, 1u);
    DWORD code = 99;
    ASSERT_TRUE(viewer.Ended(&code, YTestViewerProcess::kEndPatience));
    EXPECT_EQ(code, 0u);
}

// The keys typed in one of the program's boxes are the box's: Alt alone
// opens no menu of the main window behind it (Return still answers the box), and Alt+F4
// closes the box, as Escape does, not the main window under it. Alt+F4 typed in the main
// window then ends the program.
TEST(YMyAppUnderABox, TheKeysTypedInABoxAreTheBoxs)
{
    {
        YTestViewerProcess viewer;
        const HWND box = BringUp(viewer, kBoxRoads[0]);
        ASSERT_NE(box, nullptr);
        const HWND main = viewer.Main();
        YTestViewerProcess::Type({VK_MENU, VK_RETURN});
        ASSERT_TRUE(viewer.Until([&]() { return !IsWindow(box); })) << "Return went to a menu behind the box";
        YTestViewerProcess::Type({VK_MENU, VK_RIGHT, 'I'});
        const HWND again = viewer.WaitFor(&YTestViewerProcess::Box);
        ASSERT_NE(again, nullptr);
        YTestViewerProcess::Keys({VK_MENU, VK_F4});
        ASSERT_TRUE(viewer.Until([&]() { return !IsWindow(again); })) << "Alt+F4 left the box";
        EXPECT_TRUE(IsWindowVisible(main));
        YTestViewerProcess::Keys({VK_MENU, VK_F4});
        DWORD code = 99;
        ASSERT_TRUE(viewer.Ended(&code, YTestViewerProcess::kEndPatience)) << "Alt+F4 in the main window did not end it";
        EXPECT_EQ(code, 0u);
    }
}

// A chart dropped and Ctrl+P pressed at once: whichever comes first, what the drag's source
// was told is what happens. Told "copied", the dropped chart opens (and its preview with it,
// or after it); told "none", the chart stays. No box says the chart could not be opened.
TEST(YMyAppUnderABox, ADropIsNotOvertakenByTheNextKey)
{
    YTestViewerProcess viewer;
    const HWND main = StartOnChart(viewer, L"sample-strawberry");
    ASSERT_NE(main, nullptr);
    // Ctrl+P follows the button's release at once, typed as soon as the window the drag went
    // to has come to the front, where the keys go.
    const DWORD outcome = viewer.Drag({YTestViewerProcess::Chart(L"beads")}, viewer.DropPoint(), [&]() {
        viewer.Until([&]() { return YTestViewerProcess::InFront(main); });
        YTestViewerProcess::Keys({VK_CONTROL, 'P'});
    });
    ASSERT_TRUE(YTestViewerProcess::DragTold(outcome)) << "the drag ended with " << outcome;
    const bool copied = outcome % 100 == DROPEFFECT_COPY;
    const wchar_t* shown = copied ? L"beads" : L"strawberry";
    ASSERT_TRUE(viewer.Until([&]() {
        return viewer.Box() || (viewer.Preview() && YTestViewerProcess::TitleOf(main).find(shown) != std::wstring::npos);
    })) << "told " << outcome;
    EXPECT_EQ(viewer.Box(), nullptr) << "a box refused the drop the source was told " << outcome << " for";
    EXPECT_NE(YTestViewerProcess::TitleOf(main).find(shown), std::wstring::npos) << "told " << outcome;
}

// The preview's "Setup" (the printer driver's own dialog) runs inside the preview: a chart
// dropped on the main window meanwhile is refused, and closing the main window (from
// another program, or the session's end) waits until the dialog has returned; then the
// program ends with 0.
TEST(YMyAppUnderThePreview, ADropIsRefusedAndACloseWaitsWhileThePrinterDialogIsUp)
{
    YTestViewerProcess viewer;
    const HWND main = StartOnChart(viewer, L"sample-strawberry");
    ASSERT_NE(main, nullptr);
    viewer.ClickStatusBar();
    ASSERT_TRUE(viewer.Until([&]() { return YTestViewerProcess::InFront(main); }));
    YTestViewerProcess::Keys({VK_CONTROL, 'P'});
    const HWND preview = viewer.WaitFor(&YTestViewerProcess::Preview);
    ASSERT_NE(preview, nullptr);
    const HWND setup = YTestViewerProcess::ChildOfSize(preview, 60, 22);
    ASSERT_NE(setup, nullptr);
    YTestViewerProcess::ClickCentre(setup);
    const HWND dialog = viewer.WaitFor(&YTestViewerProcess::SystemDialog);
    ASSERT_NE(dialog, nullptr) << "the printer's dialog never showed";
    const std::wstring title = YTestViewerProcess::TitleOf(main);
    // The preview opens over the main window: moved aside, as a user moves it by its caption,
    // it leaves the main window's left part to drop on.
    const RECT mainRect = YTestViewerProcess::RectOf(main);
    SetWindowPos(preview, nullptr, mainRect.left + 200, mainRect.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    const POINT at = viewer.DropPoint();
    ASSERT_NE(at.x, -1);
    const DWORD outcome = viewer.Drag({YTestViewerProcess::Chart(L"beads")}, at);
    ASSERT_TRUE(YTestViewerProcess::DragTold(outcome)) << "the drag ended with " << outcome;
    EXPECT_EQ(outcome % 100, static_cast<DWORD>(DROPEFFECT_NONE)) << "the source was told " << outcome;
    for (const UINT message : {UINT(WM_CLOSE), UINT(WM_QUERYENDSESSION)}) {
        DWORD_PTR answer = 99;
        ASSERT_TRUE(SendMessageTimeoutW(main, message, 0, 0, SMTO_NORMAL, YTestViewerProcess::kPatience, &answer));
        EXPECT_EQ(answer, 0u) << message;
        EXPECT_TRUE(viewer.Running()) << message;
        EXPECT_TRUE(IsWindowVisible(dialog)) << message;
    }
    EXPECT_EQ(YTestViewerProcess::TitleOf(main), title);
    // The driver's dialog is ended as the user ends it.
    YTestViewerProcess::ClickCaption(dialog);
    YTestViewerProcess::Keys({VK_ESCAPE});
    DWORD code = 99;
    ASSERT_TRUE(viewer.Ended(&code, YTestViewerProcess::kEndPatience)) << "the close that waited was never done";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(viewer.Setting("FileHist", "File_01").find("beads"), std::string::npos);
}
