// The viewer's Options command and the naming of a custom cloth colour, through the
// running main window.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "viewer/ydlgoptions.h"
#include "viewer/ydlgselbackcolor.h"
#include "base/ylog.h"
#include "base/ytempdir_testing.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/yviewer_testing.h"
#include "ychartpng.h"
#include "ydatafile.h"
#include "ypackwriter.h"

namespace {

std::wstring RegistryText(const wchar_t* path)
{
    wchar_t data[1024] = {};
    LONG size = sizeof data - sizeof(wchar_t);
    return RegQueryValueW(HKEY_CLASSES_ROOT, path, data, &size) == ERROR_SUCCESS ? data : L"<none>";
}

void RemoveAssociation()
{
    for (const wchar_t* name : {L".doz", L"dozFile"}) {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, name);
        RegDeleteKeyW(HKEY_CLASSES_ROOT, name);
        RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\Classes\\") + name).c_str());
    }
}

class YMyWinOptionsTest : public ::testing::Test {
protected:
    void Start(const std::wstring& args = L"-L:eng", YTestViewer::DataFile data = YTestViewer::kDataNormal)
    {
        if (data != YTestViewer::kDataNone) {
            ASSERT_TRUE(viewer.UseDataFile(data));
        }
        viewer.SetArgs(args);
        ASSERT_TRUE(viewer.Start());
        w = viewer.Window();
    }
    std::wstring RecentKey(int n)
    {
        wchar_t key[16], value[512];
        wsprintfW(key, L"File_%02d", n);
        GetPrivateProfileStringW(L"FileHist", key, L"<none>", value, 512, viewer.UserIni().c_str());
        return value;
    }

    YTestViewer viewer;
    YMyWin* w = nullptr;
};

}  // namespace

// Tool > Option... runs the dialog modally over the main window: "Set" registers the
// program for charts, "Clear" empties the main window's own recent files (ini and menu).
TEST_F(YMyWinOptionsTest, TheOptionCommandAssociatesChartsAndClearsTheRecentFiles)
{
    Start();
    RemoveAssociation();
    for (const char* path : {"C:\\Charts\\a.doz", "C:\\Charts\\b.doz", "C:\\Charts\\c.doz"})
        w->GetRecentFiles().AddPath(YStr(path));
    ASSERT_EQ("C:\\Charts\\a.doz", viewer.State("recent 3"));
    viewer.Boxes().Expect(IDOK);
    viewer.Boxes().Expect(IDOK);
    {
        YDialogDriver driver;
        driver.Press(kYwOptionsAssociate);
        driver.Press(kYwOptionsClearRecent);
        driver.Press(kYwIdOk);
        ASSERT_TRUE(viewer.MenuCommand(kYwCmdOptions));
        ASSERT_FALSE(driver.Seen().empty());
        EXPECT_EQ("Options", driver.Seen().front().title);
        EXPECT_FALSE(driver.Seen().front().ownerEnabled);
    }
    EXPECT_EQ(nullptr, YDialogDriver::FindDialog());
    EXPECT_TRUE(IsWindowEnabled(w->GetHandle()));

    ASSERT_EQ(2u, viewer.Boxes().Boxes().size());
    EXPECT_EQ("The .doz file has been associated with Tavlin.", viewer.Boxes().Boxes()[0].text);
    EXPECT_EQ("File Association", viewer.Boxes().Boxes()[0].title);
    EXPECT_EQ(L"dozFile", RegistryText(L".doz"));
    EXPECT_EQ(L"Tavlin for Cross Stitch File", RegistryText(L"dozFile"));
    EXPECT_EQ(L"\"" + viewer.ProgramPath() + L"\" \"%L\" ", RegistryText(L"dozFile\\shell\\open\\command"));

    EXPECT_EQ("The Recently Used File list has been cleared.", viewer.Boxes().Boxes()[1].text);
    EXPECT_EQ("Recently Used File list", viewer.Boxes().Boxes()[1].title);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(L"", RecentKey(n)) << n;
    EXPECT_EQ("", viewer.State("recent 1"));
    EXPECT_EQ(0, w->GetMenu().GetItemState(0, YMenu::kStateShown, kYwCmdRecentCaption, nullptr));
    EXPECT_EQ(0, w->GetMenu().GetItemState(0, YMenu::kStateShown, kYwCmdRecentSeparator, nullptr));
    RemoveAssociation();
}

TEST_F(YMyWinOptionsTest, TheJapaneseOptionCommandShowsItsJapaneseTitle)
{
    Start(L"-L:jpn");
    YDialogDriver driver;
    driver.Press(kYwIdOk);
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdOptions));
    ASSERT_FALSE(driver.Seen().empty());
    EXPECT_EQ("\xE3\x82\xAA\xE3\x83\x97\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3\xE3\x81\xAE\xE8\xA8\xAD\xE5\xAE\x9A",
              driver.Seen().front().title);  // "オプションの設定"
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}

// A cloth colour of the chart's own (index 255) is named after the DMC grid's cell of that
// colour; a colour in no cell is " (DMC)" alone, and a given name is kept.
TEST_F(YMyWinOptionsTest, ACustomClothColourIsNamedAfterItsDmcCell)
{
    Start();
    struct Case {
        COLORREF colour;
        const char* given;
        const char* shown;
    };
    const Case cases[] = {
        {RGB(0xB6, 0xF2, 0xF1), "", "400 (DMC)"},
        {RGB(0x01, 0x02, 0x03), "", " (DMC)"},
        {RGB(0xB6, 0xF2, 0xF1), "Sea", "Sea (DMC)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        YStitch& view = w->GetStitch();
        view.info.fb2.clothIndex = 255;
        view.SetBackgroundColour(c.colour);
        w->SetBackColorName(YStr(c.given));
        EXPECT_EQ(YTestViewer::Hex(c.colour) + " " + c.shown, viewer.State("colour"));
        EXPECT_EQ(c.shown, YTestText(view.clothColourName));
        EXPECT_EQ(c.colour, view.info.fb2.clothColour);
    }
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
    for (YListNode* n = YwGetAppWindows().GetHead(); n; n = n->next)
        EXPECT_EQ(nullptr, dynamic_cast<YDlg_SelBackColor2*>(static_cast<YWin0*>(n->data))) << "a dialog left behind";
}

namespace {

int g_windowsMade = 0;
LRESULT CALLBACK CountCreations(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
        ++g_windowsMade;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// Naming a cloth colour of the chart's own reads the palette without a window: none is made,
// and the program's log gains no failure.
TEST_F(YMyWinOptionsTest, NamingACustomClothColourMakesNoWindowAndLogsNothing)
{
    Start();
    YStitch& view = w->GetStitch();
    view.info.fb2.clothIndex = 255;
    view.SetBackgroundColour(RGB(0xB6, 0xF2, 0xF1));
    const uint32_t errors = YErrorCheck();
    g_windowsMade = 0;
    HHOOK hook = SetWindowsHookExW(WH_CBT, CountCreations, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    w->SetBackColorName(YStr());
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_windowsMade, 0);
    EXPECT_EQ(YErrorCheck(), errors);
    EXPECT_EQ("400 (DMC)", YTestText(view.clothColourName));
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}

namespace {

// A catalogue chart written into the test's folder, its cloth colour changed when asked.
std::wstring WriteCustomClothChart(const YTestTempDir& dir, const wchar_t* name, const uint32_t* clothColour)
{
    YChartDesc chart = YTestChart(L"aida-custom");
    if (clothColour)
        chart.clothColour = *clothColour;
    std::string bytes, error;
    EXPECT_TRUE(YChartFileBytes(chart, bytes, error)) << error;
    const std::wstring path = dir / (std::wstring(name) + L".doz");
    EXPECT_TRUE(YTestWriteFile(path, bytes));
    return path;
}

}  // namespace

// Opened charts with a cloth colour of their own: named after the DMC cell of that colour,
// " (DMC)" alone for a colour in no cell.
TEST_F(YMyWinOptionsTest, AnOpenedChartsOwnClothColourIsNamedBesideItsSwatch)
{
    Start();
    YTestTempDir dir;
    const uint32_t nowhere = 0x030201;
    const struct {
        std::wstring path;
        const char* name;
    } cases[] = {
        {WriteCustomClothChart(dir, L"listed", nullptr), "400 (DMC)"},
        {WriteCustomClothChart(dir, L"unlisted", &nowhere), " (DMC)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w->LoadChart(YTestStr(c.path)));
        EXPECT_EQ(255, w->GetStitch().info.fb2.clothIndex);
        EXPECT_EQ(YTestViewer::Hex(w->GetStitch().GetBackgroundColour()) + " " + c.name, viewer.State("colour"));
    }
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}

// Without the DMC grid in the data file the chart still opens after one box.
TEST_F(YMyWinOptionsTest, WithoutTheDmcGridAChartStillOpensAfterOneBox)
{
    {
        YPackWriter pack;
        ASSERT_TRUE(pack.Create(viewer.ProgramFolder() + L"VAZ5004.DAT", kYDataDocName, 257));
        ASSERT_TRUE(pack.AddEntry("RIMG", YPngEncode(YTexturePicture(false), 6), 0, true));
        ASSERT_TRUE(pack.Close());
    }
    Start(L"-L:eng", YTestViewer::kDataNone);
    YTestTempDir dir;
    viewer.Boxes().Expect(IDOK);
    EXPECT_TRUE(w->LoadChart(YTestStr(WriteCustomClothChart(dir, L"custom", nullptr))));
    ASSERT_EQ(1u, viewer.Boxes().Boxes().size());
    EXPECT_EQ("Failed to extract data file.", viewer.Boxes().Boxes()[0].text);
    EXPECT_EQ("Loading Palette", viewer.Boxes().Boxes()[0].title);
    EXPECT_EQ(0x400u, viewer.Boxes().Boxes()[0].type);
    EXPECT_EQ("1", viewer.State("chart-open"));
    EXPECT_EQ("0xF1F2B6  (DMC)", viewer.State("colour"));
}
