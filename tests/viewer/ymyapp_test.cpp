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
// too, in both languages: the box shows, and once the user has clicked its OK the program
// has ended by itself, with exit code 0 and its lock gone.
TEST(YMyAppRefusedStart, EveryRefusedStartEndsOnceItsBoxIsAnswered)
{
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
    for (const bool japanese : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (japanese ? ", Japanese on code page 932" : ", English"));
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
        ASSERT_TRUE(viewer.Start(japanese ? L"-L:jpn" : L"-L:eng", japanese));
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
