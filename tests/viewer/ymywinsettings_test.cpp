// The settings across two starts of the viewer: what the first run leaves, the next one reads,
// whatever the settings file or its folder went through while the first ran.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/ytempdir_testing.h"
#include "tools/ychart_testing.h"
#include "viewer/ymywin.h"
#include "viewer/yviewer_testing.h"

namespace {

std::wstring BuiltChart(const wchar_t* name) { return YTestViewer::BuildDir() + L"\\charts\\" + name; }

// The user's settings of an earlier session: x6, a chart opened, a window place.
std::string EarlierSettings()
{
    return "[WindowPos]\r\nMainWindow_x=30\r\nMainWindow_y=40\r\nMainWindow_w=620\r\nMainWindow_h=540\r\n"
           "MainWindow_s=0\r\n[Default]\r\nNormalView_Mag=6\r\n[FileHist]\r\nFile_01=" +
           YTestNarrow(BuiltChart(L"tiny.doz")) + "\r\n";
}

// The settings a start shows: the magnification, the first three recent files and the
// window's place.
struct ShownSettings {
    std::string magnification;
    std::string recent[3];
    YRect place;
};

ShownSettings ShowSettings(YTestViewer& v)
{
    ShownSettings shown;
    shown.magnification = v.State("magnification");
    for (int i = 0; i < 3; ++i)
        shown.recent[i] = v.State("recent " + std::to_string(i + 1));
    shown.place = v.Window()->GetWindowRect();
    return shown;
}

void ExpectShown(const ShownSettings& a, const ShownSettings& b)
{
    EXPECT_EQ(a.magnification, b.magnification);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.recent[i], b.recent[i]) << "recent " << i + 1;
    EXPECT_EQ(a.place.left, b.place.left);
    EXPECT_EQ(a.place.top, b.place.top);
    EXPECT_EQ(a.place.right, b.place.right);
    EXPECT_EQ(a.place.bottom, b.place.bottom);
}

bool StartViewer(YTestViewer& v)
{
    v.SetArgs(L"-L:eng");
    return v.UseDataFile(YTestViewer::kDataNormal) && v.Start();
}

// A session as a user has it: the window moved, x8 chosen, two charts opened one after the
// other.
ShownSettings UseViewer(YTestViewer& v)
{
    SetWindowPos(v.Window()->GetHandle(), nullptr, 70, 60, 660, 570, SWP_NOZORDER | SWP_NOACTIVATE);
    YTestViewer::Pump();
    EXPECT_TRUE(v.MenuCommand(kYwCmdZoom8));
    EXPECT_TRUE(v.Window()->LoadChart(YTestStr(BuiltChart(L"tiny-gzip.doz"))));
    EXPECT_TRUE(v.Window()->LoadChart(YTestStr(BuiltChart(L"lines.doz"))));
    const ShownSettings shown = ShowSettings(v);
    EXPECT_EQ(shown.magnification, "8 zoom 8 8");
    EXPECT_EQ(shown.recent[0], YTestNarrow(BuiltChart(L"lines.doz")));
    EXPECT_EQ(shown.recent[1], YTestNarrow(BuiltChart(L"tiny-gzip.doz")));
    return shown;
}

// Ended from the menu, as a user ends it.
void ExitViewer(YTestViewer& v)
{
    EXPECT_TRUE(v.MenuCommand(kYwCmdExit));
    EXPECT_EQ(v.Finish(), 0);
}

}  // namespace

// A settings file near the largest size the program reads: the session's settings are kept
// for the next start when the file has room for them; when it has none, those that fit in the
// bytes they replace are (the magnification, one digit for another), and the file keeps the
// others as they were, never lost to the defaults.
TEST(SettingsAcrossStarts, ASettingsFileNearItsLargestSizeKeepsTheUsersSettings)
{
    const struct {
        const char* name;
        size_t room;  // below the largest size; the rest is empty lines ending in a line feed
        bool roomForAll;
    } cases[] = {
        {"room for the session", 4096, true},
        {"full", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YTestViewer viewer;
        std::string bytes = EarlierSettings();
        bytes.resize(YIniFile::kMaxBytes - c.room, '\n');
        ASSERT_TRUE(viewer.WriteUserIni(bytes));
        ASSERT_TRUE(StartViewer(viewer));
        const ShownSettings before = ShowSettings(viewer);
        EXPECT_EQ(before.magnification, "6 zoom 6 6");
        EXPECT_EQ(before.recent[0], YTestNarrow(BuiltChart(L"tiny.doz")));
        const ShownSettings session = UseViewer(viewer);
        ExitViewer(viewer);

        const std::string after = YTestViewer::ReadFile(viewer.UserIni());
        EXPECT_LE(after.size(), YIniFile::kMaxBytes);
        ShownSettings expected = c.roomForAll ? session : before;
        expected.magnification = session.magnification;
        ASSERT_TRUE(StartViewer(viewer));
        ExpectShown(ShowSettings(viewer), expected);
        EXPECT_EQ(viewer.Finish(), 0);
    }
}

// A read-only settings file is not written: it keeps its bytes and its mark, the session keeps
// its settings (each chart it opened stays in the recent files), and the next start reads the
// file as it was.
TEST(SettingsAcrossStarts, AReadOnlySettingsFileIsNotWrittenAndTheSessionKeepsItsSettings)
{
    YTestViewer viewer;
    const std::string bytes = EarlierSettings();
    ASSERT_TRUE(viewer.WriteUserIni(bytes));
    ASSERT_TRUE(SetFileAttributesW(viewer.UserIni().c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(StartViewer(viewer));
    const ShownSettings before = ShowSettings(viewer);
    const ShownSettings session = UseViewer(viewer);
    EXPECT_EQ(session.recent[2], YTestNarrow(BuiltChart(L"tiny.doz")));
    ExitViewer(viewer);

    EXPECT_TRUE(YTestViewer::ReadFile(viewer.UserIni()) == bytes);
    EXPECT_EQ(GetFileAttributesW(viewer.UserIni().c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    ASSERT_TRUE(StartViewer(viewer));
    ExpectShown(ShowSettings(viewer), before);
    EXPECT_EQ(viewer.Finish(), 0);
    SetFileAttributesW(viewer.UserIni().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The settings folder removed while the program runs, or a file put in its place: the folder
// is made again as a start makes it (where a file stands, the settings go where a start then
// looks for them, beside the program), and the next start shows the session's settings.
TEST(SettingsAcrossStarts, ASettingsFolderThatWentWhileTheProgramRanIsMadeAgain)
{
    for (bool fileInItsPlace : {false, true}) {
        SCOPED_TRACE(fileInItsPlace ? "a file in its place" : "removed");
        YTestViewer viewer;
        ASSERT_TRUE(StartViewer(viewer));
        const ShownSettings session = UseViewer(viewer);
        ASSERT_TRUE(YTestViewer::Exists(viewer.UserIni()));
        // Gone as it goes from outside the program: the lock file the program holds open in
        // it lets no program of the system delete it, so it is moved away whole.
        std::wstring folder = viewer.UserFolder();
        folder.pop_back();
        ASSERT_TRUE(MoveFileW(folder.c_str(), (viewer.Root() + L"\\gone").c_str()));
        ASSERT_FALSE(YTestViewer::Exists(folder));
        if (fileInItsPlace) {
            ASSERT_TRUE(YTestViewer::WriteFile(folder, "not a folder"));
        }
        ExitViewer(viewer);

        if (fileInItsPlace) {
            EXPECT_EQ(YTestViewer::ReadFile(folder), "not a folder");
        } else {
            EXPECT_TRUE(YTestViewer::Exists(viewer.UserIni()));
        }
        ASSERT_TRUE(StartViewer(viewer));
        ExpectShown(ShowSettings(viewer), session);
        EXPECT_EQ(viewer.Finish(), 0);
    }
}

// Where the settings folder cannot be made (a file stands in the place of its parent), the
// settings live beside the program and every start reads them there: they are the user's
// own, not an older copy's file to be moved.
TEST(SettingsAcrossStarts, WhereTheFolderCannotBeMadeTheSettingsBesideTheProgramAreKept)
{
    YTestViewer viewer;
    ASSERT_TRUE(YTestViewer::WriteFile(viewer.Root() + L"\\appdata\\Orvendel", "not a folder"));
    ASSERT_TRUE(StartViewer(viewer));
    const ShownSettings session = UseViewer(viewer);
    ExitViewer(viewer);
    ASSERT_TRUE(YTestViewer::Exists(viewer.ProgramIni()));
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(StartViewer(viewer));
        ExpectShown(ShowSettings(viewer), session);
        EXPECT_EQ(viewer.Finish(), 0);
    }
}
