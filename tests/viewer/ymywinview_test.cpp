// The main window's view commands as the user gives them (menu, toolbar, keys): the toggles
// with their marks, buttons and settings, the magnification, read me, and the finished image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/ysystem.h"
#include "base/ytempdir_testing.h"
#include "gdi/ygdisystem.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/ymywin.h"
#include "viewer/yviewer_testing.h"
#include "win/yfiledialog.h"

namespace {

// What the shell was asked to open.
struct ShellRequest {
    // The window handle the request came from; the read-me test compares it with the main window's
    // handle.
    void* owner;
    std::wstring verb;
    std::wstring file;
    int32_t show;
};
// Filled by RecordShellOpen and shared by the whole process, so each run clears it before it gives
// the command and can then count its own requests from zero.
std::vector<ShellRequest> g_shell;
// The test that sets it false sets it back to true at its end, since the tests share it.
bool g_shellOpens = true;  // the shell's answer: false as when no program opens the file
bool RecordShellOpen(void* owner, const wchar_t* verb, const wchar_t* file, int32_t show)
{
    // A null verb or file is kept as an empty string, because a std::wstring cannot be built from
    // a null pointer.
    g_shell.push_back({owner, verb ? verb : L"", file ? file : L"", show});
    return g_shellOpens;
}

// Image blocks, the n-th of which is refused.
int g_block = 0;
// The number of the request to refuse, counted from 1. With 0 none is refused, because the count
// is raised before it is compared.
int g_refuse = 0;
// Stands in for the image block allocator. The caller sets g_block to 0 and g_refuse to n before
// installing it: with g_refuse 2 the first request gets a zeroed block and the second gets null.
// The count runs on over all requests while it is installed.
void* RefusingBlock(size_t bytes)
{
    return ++g_block == g_refuse ? nullptr : std::calloc(1, bytes);
}

// One viewer for the test. A test may call Start again after Finish to have a second session of
// the same viewer, with the settings file the first one left or a new one.
class YMyWinViewTest : public ::testing::Test {
protected:
    // The data file, the settings and the arguments are put in place before the viewer starts,
    // because the start reads them. The ASSERT macros return from this helper alone: after a
    // failed start the test itself goes on.
    void Start(const std::wstring& args = L"-L:eng", const std::string& ini = "")
    {
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
        // Empty settings write nothing, so a second start in one test finds what the session
        // before it left. Text given here goes under a "[Default]" line of its own.
        if (!ini.empty()) {
            ASSERT_TRUE(viewer.WriteUserIni("[Default]\r\n" + ini));
        }
        viewer.SetArgs(args);
        ASSERT_TRUE(viewer.Start());
        // Taken anew at each start, as the window belongs to the session just begun.
        w = viewer.Window();
    }
    bool Give(uint16_t id, bool toolbar) { return toolbar ? viewer.ToolBarCommand(id) : viewer.MenuCommand(id); }
    std::string Ini() const { return YTestViewer::ReadFile(viewer.UserIni()); }
    // The value of a "[Default]" key in the user ini; "" when it is not there.
    std::string IniValue(const std::string& key) const
    {
        // The line feed put in front lets a key on the very first line be found, and searching for
        // the line feed with the key keeps a longer key that merely ends in the same letters from
        // matching.
        const std::string text = "\n" + Ini();
        const size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos)
            return "";
        // Skips the line feed, the key and the equals sign. For "CenterMark", ten letters found at
        // 0, the value begins at 12.
        const size_t from = at + key.size() + 2;
        // The value ends at the first carriage return or line feed. On a last line without one the
        // search gives npos, and substr then takes the rest of the text.
        return text.substr(from, text.find_first_of("\r\n", from) - from);
    }

    YTestViewer viewer;
    YMyWin* w = nullptr;
};

}  // namespace

// Every case toggles twice and so ends where it began. The cases share one viewer, and each row's
// view line counts on the other toggles being back at their starting state.
TEST_F(YMyWinViewTest, TogglesFromMenuAndToolbarKeepMarkButtonAndViewTogether)
{
    Start();
    const struct Case {
        uint16_t id;
        bool toolbar;
        const char* menuOn;   // the item's line in the state dump once on
        // The rows show how the display word is made up: 307 takes away 0x2, 308 adds 0x4 and 311
        // adds 0x8. Grid and centre are reported apart from it, and 308 turns the grid off as
        // well.
        const char* viewOn;   // the view line once on
        const char* viewOff;
    } cases[] = {
        // Mesh and marks start on.
        {306, false, "enabled ticked", "display 0x000002 grid 1 centre 0", "display 0x000002 grid 0 centre 0"},
        {306, true, "enabled ticked", "display 0x000002 grid 1 centre 0", "display 0x000002 grid 0 centre 0"},
        {307, false, "enabled ticked", "display 0x000002 grid 1 centre 0", "display 0x000000 grid 1 centre 0"},
        {307, true, "enabled ticked", "display 0x000002 grid 1 centre 0", "display 0x000000 grid 1 centre 0"},
        {308, false, "enabled ticked", "display 0x000006 grid 0 centre 0", "display 0x000002 grid 1 centre 0"},
        {308, true, "enabled ticked", "display 0x000006 grid 0 centre 0", "display 0x000002 grid 1 centre 0"},
        {310, false, "enabled ticked", "display 0x000002 grid 1 centre 1", "display 0x000002 grid 1 centre 0"},
        {311, false, "enabled ticked", "display 0x00000A grid 1 centre 0", "display 0x000002 grid 1 centre 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.toolbar ? " from the toolbar" : " from the menu"));
        const std::string menu = "menu " + std::to_string(c.id);
        const std::string button = "button " + std::to_string(c.id);
        // A command without a toolbar button has an empty state line; for it the mark and the view
        // are checked, and the button is passed over.
        const bool hasButton = !viewer.State(button).empty();
        // Read from the menu before the first toggle, so the table need not say which items start
        // on.
        const bool startsOn = viewer.State(menu) == c.menuOn;
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Give(c.id, c.toolbar));
            // The first toggle reverses the starting state and the second restores it. Mesh starts
            // on: round 0 gives true == false, so off, and round 1 gives on. The real view starts
            // off: round 0 gives false == false, so on, and round 1 gives off.
            const bool on = startsOn == (round == 1);
            EXPECT_EQ(viewer.State(menu), on ? c.menuOn : "enabled") << round;
            if (hasButton) {
                EXPECT_EQ(viewer.State(button), on ? "enabled down" : "enabled up") << round;
            }
            EXPECT_EQ(viewer.State("view"), on ? c.viewOn : c.viewOff) << round;
        }
    }
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinViewTest, CentreMarkBeadsAndDirectionAreWrittenAtEveryToggleTheOthersNever)
{
    // Japanese, because the direction item is in that menu and the English one lacks it.
    Start(L"-L:jpn");
    const std::string before = Ini();
    // Given twice, so both directions of each toggle are covered and the view is back as it was
    // for the cases below.
    for (uint16_t id : {kYwCmdMesh, kYwCmdMarks, kYwCmdRealView}) {
        ASSERT_TRUE(viewer.MenuCommand(id));
        ASSERT_TRUE(viewer.MenuCommand(id));
    }
    EXPECT_EQ(Ini(), before);
    const struct {
        uint16_t id;
        const char* key;
    } cases[] = {{kYwCmdCenterMark, "CenterMark"}, {kYwCmdRealBeads, "Real_Beads"},
                 {kYwCmdBeadsUpward, "BeadsProcedureDirection"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(viewer.MenuCommand(c.id));
        EXPECT_EQ(IniValue(c.key), "1");
        EXPECT_EQ(viewer.State("menu " + std::to_string(c.id)), "enabled ticked");
        // Switching off writes "0" and does not take the key away: IniValue would give an empty
        // string for a missing key.
        ASSERT_TRUE(viewer.MenuCommand(c.id));
        EXPECT_EQ(IniValue(c.key), "0");
        EXPECT_EQ(viewer.State("menu " + std::to_string(c.id)), "enabled");
    }
    EXPECT_EQ(viewer.Finish(), 0);

    // The English menu has no direction item: the direction stays as stored.
    Start(L"-L:eng", "BeadsProcedureDirection=1\r\n");
    // The command is refused because the menu has no such item. The stored 1 must still be there
    // afterwards, neither reset nor dropped by a session that cannot show it.
    EXPECT_FALSE(viewer.MenuCommand(kYwCmdBeadsUpward));
    EXPECT_EQ(IniValue("BeadsProcedureDirection"), "1");
}

TEST_F(YMyWinViewTest, TheRealViewGivesBackMeshAndCentreMarkAsTheyWereWhenItCameOn)
{
    // The centre mark starts on from the settings and the mesh by default, so both have something
    // to lose when the real view comes on.
    Start(L"-L:eng", "CenterMark=1\r\n");
    EXPECT_EQ(viewer.State("view"), "display 0x000002 grid 1 centre 1");
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdRealView));
    EXPECT_EQ(viewer.State("view"), "display 0x000006 grid 0 centre 0");
    // The items keep their marks while the real view hides what they show.
    EXPECT_EQ(viewer.State("menu 306"), "enabled ticked");
    EXPECT_EQ(viewer.State("menu 310"), "enabled ticked");
    // Mesh twice in between: it shows and goes again.
    ASSERT_TRUE(viewer.ToolBarCommand(kYwCmdMesh));
    EXPECT_EQ(viewer.State("view"), "display 0x000006 grid 0 centre 0");
    ASSERT_TRUE(viewer.ToolBarCommand(kYwCmdMesh));
    EXPECT_EQ(viewer.State("view"), "display 0x000006 grid 1 centre 0");
    ASSERT_TRUE(viewer.ToolBarCommand(kYwCmdRealView));
    EXPECT_EQ(viewer.State("view"), "display 0x000002 grid 1 centre 1");
    EXPECT_EQ(viewer.State("menu 306"), "enabled ticked");
    EXPECT_EQ(viewer.State("button 306"), "enabled down");
    EXPECT_EQ(viewer.State("menu 310"), "enabled ticked");
    EXPECT_EQ(viewer.State("button 308"), "enabled up");

    // Mesh off once while the real view is on: the real view still gives back the mesh as
    // it was, and the mesh's button goes with its item.
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdRealView));
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdMesh));
    EXPECT_EQ(viewer.State("button 306"), "enabled up");
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdRealView));
    EXPECT_EQ(viewer.State("view"), "display 0x000002 grid 1 centre 1");
    EXPECT_EQ(viewer.State("menu 306"), "enabled ticked");
    EXPECT_EQ(viewer.State("button 306"), "enabled down");
    EXPECT_EQ(viewer.Finish(), 0);
}

// Each case has a viewer and a settings file of its own, so the magnification it starts from is
// the one in its row, or the default where the row is empty.
TEST(YMyWinView, AMagnificationIsChosenAloneStoredAndScaledByTheCloth)
{
    const struct Case {
        const char* ini;
        uint16_t id;
        bool toolbar;
        const char* stored;
        const char* magnification;
    } cases[] = {
        {"", kYwCmdZoom4, false, "4", "4 zoom 4 4"},
        {"NormalView_Mag=14\r\n", kYwCmdZoom2, true, "2", "2 zoom 2 2"},
        {"NormalView_Mag=6\r\n", kYwCmdZoom10, false, "10", "10 zoom 10 10"},
        {"", kYwCmdZoom1, true, "1", "1 zoom 1 1"},
        {"", kYwCmdZoom8, false, "8", "8 zoom 8 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " after \"" + c.ini + "\"");
        YTestViewer run;
        ASSERT_TRUE(run.UseDataFile(YTestViewer::kDataNormal));
        ASSERT_TRUE(run.WriteUserIni(std::string("[Default]\r\n") + c.ini));
        run.SetArgs(L"-L:eng");
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(c.toolbar ? run.ToolBarCommand(c.id) : run.MenuCommand(c.id));
        // The ten commands have consecutive ids, each with an item and a button. Going through
        // them all shows that the earlier choice lost its mark as well as that the new one got it.
        for (uint16_t id = kYwCmdZoom1; id <= kYwCmdZoom10; ++id) {
            const bool chosen = id == c.id;
            EXPECT_EQ(run.State("menu " + std::to_string(id)), chosen ? "enabled chosen" : "enabled") << id;
            EXPECT_EQ(run.State("button " + std::to_string(id)), chosen ? "enabled down" : "enabled up") << id;
        }
        EXPECT_EQ(run.State("magnification"), c.magnification);
        EXPECT_NE(YTestViewer::ReadFile(run.UserIni()).find(std::string("NormalView_Mag=") + c.stored),
                  std::string::npos);
        EXPECT_EQ(run.Finish(), 0);
    }

    // 14 across and 18 down: the rows are drawn lower by their ratio.
    YTestViewer run;
    ASSERT_TRUE(run.UseDataFile(YTestViewer::kDataNormal));
    run.SetArgs(L"-L:eng");
    ASSERT_TRUE(run.Start());
    // The counts are set by hand in the open view, so no chart file is needed to get a cloth with
    // different counts across and down.
    YStitch& view = run.Window()->GetStitch();
    view.info.fb2.hCount = 14.0f;
    view.info.fb2.vCount = 18.0f;
    ASSERT_TRUE(run.MenuCommand(kYwCmdZoom4));
    double x = 0, y = 0;
    view.GetZoom(&x, &y, false);
    EXPECT_DOUBLE_EQ(x, 4.0);
    // Across stays at the chosen 4. Down is 14 * 4 / 18, about 3.11, because 18 rows share the
    // length that 14 columns take.
    EXPECT_DOUBLE_EQ(y, 14.0 * 4 / 18);
    EXPECT_EQ(run.Finish(), 0);
}

TEST(YMyWinView, ReadMeOpensTheTextBesideTheProgramInTheLanguage)
{
    // The recorder takes the shell's place for the whole test, so no real program opens a text;
    // the earlier function is put back once the runs are done.
    const YwShellOpenFn previous = YwSetShellOpenFn(&RecordShellOpen);
    for (const wchar_t* args : {L"-L:eng", L"-L:jpn"}) {
        g_shell.clear();
        YTestViewer run;
        ASSERT_TRUE(run.UseDataFile(YTestViewer::kDataNormal));
        // Both texts are there in either language, so a choice of the wrong one would open without
        // an error and show up in the file name compared below.
        for (const wchar_t* name : {L"viewer_readme_e.txt", L"viewer_readme_j.txt"})
            ASSERT_TRUE(YTestViewer::WriteFile(run.ProgramFolder() + name, "Read me\r\n"));
        run.SetArgs(args);
        ASSERT_TRUE(run.Start());
        // Started from elsewhere, as through the file association.
        wchar_t current[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, current);
        // With the current folder elsewhere, a bare file name would lead to the wrong place. The
        // request must therefore carry the full path in the program's folder.
        SetCurrentDirectoryW(run.Root().c_str());
        ASSERT_TRUE(run.MenuCommand(kYwCmdReadMe));
        // The current folder belongs to the whole process, so it is put back for the runs that
        // follow.
        SetCurrentDirectoryW(current);
        ASSERT_EQ(g_shell.size(), 1u);
        const bool english = std::wstring(args) == L"-L:eng";
        EXPECT_EQ(g_shell[0].owner, static_cast<void*>(run.Window()->GetHandle()));
        EXPECT_EQ(g_shell[0].verb, L"open");
        EXPECT_EQ(g_shell[0].file, run.ProgramFolder() + (english ? L"viewer_readme_e.txt" : L"viewer_readme_j.txt"));
        EXPECT_EQ(g_shell[0].show, SW_SHOWNORMAL);
        EXPECT_EQ(run.Finish(), 0);
        EXPECT_TRUE(run.Boxes().Boxes().empty());
    }
    // Without the text the user is told which file is missing, in the interface language; a
    // folder of that name is no text either (the shell would show the folder).
    const struct {
        const wchar_t* args;
        const char* text;
        const wchar_t* name;
        // When true, a folder is made under the text's name, so a check for mere existence would
        // not be enough to pass.
        bool folder;
    } missing[] = {
        {L"-L:eng", "The read-me file doesn't exist.\nFile name:[", L"viewer_readme_e.txt", false},
        {L"-L:jpn", "説明書のファイルが見つかりませ"
                    "ん。\nファイル名:[",
         L"viewer_readme_j.txt", false},
        {L"-L:eng", "The read-me file doesn't exist.\nFile name:[", L"viewer_readme_e.txt", true},
        {L"-L:jpn", "説明書のファイルが見つかりませ"
                    "ん。\nファイル名:[",
         L"viewer_readme_j.txt", true},
    };
    for (const auto& c : missing) {
        g_shell.clear();
        YTestViewer run;
        ASSERT_TRUE(run.UseDataFile(YTestViewer::kDataNormal));
        if (c.folder) {
            ASSERT_TRUE(CreateDirectoryW((run.ProgramFolder() + c.name).c_str(), nullptr));
        }
        run.SetArgs(c.args);
        ASSERT_TRUE(run.Start());
        // The answer is set up first, because the box comes up while the command is still running.
        run.Boxes().Expect(kYwIdOk);
        ASSERT_TRUE(run.MenuCommand(kYwCmdReadMe));
        // A missing text is noticed before the shell is asked; the box is the only result.
        EXPECT_TRUE(g_shell.empty());
        ASSERT_EQ(run.Boxes().Boxes().size(), 1u);
        const std::wstring path = run.ProgramFolder() + c.name;
        // The box's text is held as UTF-8 while the path is wide, so the path is converted before
        // the two are joined and closed with the bracket.
        EXPECT_EQ(run.Boxes().Boxes()[0].text, c.text + YTestUtf8(path.c_str(), static_cast<int>(path.size())) + "]");
        EXPECT_EQ(run.Finish(), 0);
    }
    YwSetShellOpenFn(previous);
    // The build puts both texts beside the program.
    for (const wchar_t* name : {L"viewer_readme_e.txt", L"viewer_readme_j.txt"}) {
        // Read from the build's own output, not from a run's program folder, where the tests write
        // short texts of their own. The words looked for are plain ASCII, so one search serves
        // both languages.
        const std::string text = YTestViewer::ReadFile(YTestViewer::BuildDir() + L"\\src\\app\\" + name);
        EXPECT_NE(text.find("VAZ5004.DAT"), std::string::npos);
        EXPECT_NE(text.find("Ctrl+O"), std::string::npos);
    }
}

TEST(YMyWinView, ReadMeTheSystemCannotOpenIsReportedInTheLanguage)
{
    const YwShellOpenFn previous = YwSetShellOpenFn(&RecordShellOpen);
    // Set before the runs: the recorder still notes each request but answers that nothing could
    // open the file.
    g_shellOpens = false;
    const struct {
        const wchar_t* args;
        const char* text;
        const wchar_t* name;
        const char* title;
    } cases[] = {
        {L"-L:eng", "The read-me file couldn't be opened.\nFile name:[", L"viewer_readme_e.txt", "Read me"},
        {L"-L:jpn", "説明書のファイルを開けませんでした。\nファイル名:[", L"viewer_readme_j.txt", "説明書"},
    };
    for (const auto& c : cases) {
        g_shell.clear();
        YTestViewer run;
        ASSERT_TRUE(run.UseDataFile(YTestViewer::kDataNormal));
        // The text has to exist, or the viewer would report it missing and not get as far as
        // asking the shell.
        ASSERT_TRUE(YTestViewer::WriteFile(run.ProgramFolder() + c.name, "Read me\r\n"));
        run.SetArgs(c.args);
        ASSERT_TRUE(run.Start());
        run.Boxes().Expect(kYwIdOk);
        ASSERT_TRUE(run.MenuCommand(kYwCmdReadMe));
        // One request and then one box: the report follows the shell's answer, and the viewer does
        // not ask again.
        ASSERT_EQ(g_shell.size(), 1u);
        ASSERT_EQ(run.Boxes().Boxes().size(), 1u);
        const std::wstring path = run.ProgramFolder() + c.name;
        EXPECT_EQ(run.Boxes().Boxes()[0].text, c.text + YTestUtf8(path.c_str(), static_cast<int>(path.size())) + "]");
        EXPECT_EQ(run.Boxes().Boxes()[0].title, c.title);
        EXPECT_EQ(run.Finish(), 0);
    }
    g_shellOpens = true;
    YwSetShellOpenFn(previous);
}

TEST_F(YMyWinViewTest, KeysWithoutCtrlAndUnknownCommandsDoNothing)
{
    Start();
    YTestViewer::Settle();
    const std::string before = viewer.StateDump();
    viewer.Key('O', false);
    viewer.Key('P', false);
    // Handed straight to the window, since an id without a menu item or button cannot be given by
    // those ways.
    w->ExecuteCommand(602);
    YTestViewer::Settle();
    // The whole state is compared, so a change in any part it lists would show, not just in one
    // the keys might be expected to touch.
    EXPECT_EQ(viewer.StateDump(), before);
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinViewTest, TheFinishedImageIsTheWholeChartWithoutMeshOrCentreMarkAndLeavesTheViewAsItWas)
{
    Start();
    YStitch& view = w->GetStitch();
    // An image of 100 by 60 pixels without a chart. The finished image at x10 is then 1000 by 600.
    ASSERT_TRUE(view.NewImage(100, 60, 32));
    view.info.fb2.hCount = 14.0f;
    view.info.fb2.vCount = 14.0f;
    // The centre mark is off by default. Turning it on gives the finished image something to leave
    // out and the view something to keep.
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdCenterMark));
    YTestViewer::Settle();
    const std::string state = viewer.StateDump();
    const YTestViewer::ViewImage before = viewer.ViewDump();

    YDIB plain;
    ASSERT_TRUE(w->RenderFinishedImage(&plain, 10));
    YTestViewer::Settle();
    EXPECT_EQ(plain.Width(), 1000);
    EXPECT_EQ(plain.Height(), 600);
    EXPECT_EQ(plain.BitCount(), 24);
    EXPECT_EQ(viewer.StateDump(), state);
    EXPECT_EQ(viewer.ViewDump().pixels, before.pixels);

    // Whatever the view shows of mesh and centre mark, and in the real view too, the
    // finished image is the same.
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdMesh));
    // Mesh and centre mark are now both off in the view. Before the next image the mesh comes back
    // and the real view goes on, so the three images are made from three different views.
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdCenterMark));
    YDIB bare;
    ASSERT_TRUE(w->RenderFinishedImage(&bare, 10));
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdMesh));
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdRealView));
    YDIB real;
    ASSERT_TRUE(w->RenderFinishedImage(&real, 10));
    // The sizes are asserted first, because memcmp below reads as many bytes from each image as
    // the plain one has.
    ASSERT_EQ(bare.ImageSize(), plain.ImageSize());
    ASSERT_EQ(real.ImageSize(), plain.ImageSize());
    EXPECT_EQ(std::memcmp(bare.Pixels(), plain.Pixels(), static_cast<size_t>(plain.ImageSize())), 0);
    EXPECT_EQ(std::memcmp(real.Pixels(), plain.Pixels(), static_cast<size_t>(plain.ImageSize())), 0);
    EXPECT_EQ(viewer.State("view"), "display 0x000006 grid 0 centre 0");

    // Magnification 0: the current one.
    YDIB current;
    ASSERT_TRUE(w->RenderFinishedImage(&current, 0));
    // The view stands at its starting x4: 100 * 4 across and 60 * 4 down.
    EXPECT_EQ(current.Width(), 400);
    EXPECT_EQ(current.Height(), 240);
    viewer.SaveViewOnFailure("finished-image");
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinViewTest, AFinishedImageThatCannotBeMadeIsEmptyAndTheViewStaysUsable)
{
    Start();
    YStitch& view = w->GetStitch();
    ASSERT_TRUE(view.NewImage(100, 60, 32));
    YTestViewer::Settle();
    const std::string state = viewer.StateDump();
    const YTestViewer::ViewImage before = viewer.ViewDump();
    // The image itself refused, then the buffer it is painted through.
    for (int refuse : {1, 2}) {
        SCOPED_TRACE(refuse);
        YDIB image;
        // The image holds something beforehand, so finding it empty later shows that the failed
        // call cleared it. It is made before the refusing allocator goes in and does not use up a
        // count.
        ASSERT_TRUE(image.Create(8, 8, 24));
        // Counted from zero in each round, or the second round would go on from the requests of
        // the first and refuse nothing at 2.
        g_block = 0;
        g_refuse = refuse;
        const YwImageBlockAllocFn previous = YwSetImageBlockAllocFn(&RefusingBlock);
        const bool made = w->RenderFinishedImage(&image, 10);
        // Taken out before anything is checked, so that drawing and dumping the view get their
        // blocks as usual.
        YwSetImageBlockAllocFn(previous);
        EXPECT_FALSE(made);
        EXPECT_TRUE(image.IsEmpty());
        YTestViewer::Settle();
        EXPECT_EQ(viewer.StateDump(), state);
        EXPECT_EQ(viewer.ViewDump().pixels, before.pixels);
    }
    EXPECT_EQ(viewer.Finish(), 0);
}

// ---- With a chart open ----

namespace {

// The open dialog's stand-in: cancels, noting the folder it was started in.
int g_dialogs = 0;
std::wstring g_dialogFolder;
BOOL CancelOpenDialog(OPENFILENAMEW* record)
{
    ++g_dialogs;
    // A record without a starting folder is noted as an empty string. FALSE is what the system's
    // dialog returns when the user cancels.
    g_dialogFolder = record->lpstrInitialDir ? record->lpstrInitialDir : L"";
    return FALSE;
}

// A chart of across x down stitches, rows of red, green and blue stitches from the top-left
// cell on (count of them), on 14-count white linen.
std::string Description(int32_t across, int32_t down, int32_t count, const std::string& extra = "")
{
    // Extra lines come before the entries, so a test can add a property of the cloth such as
    // "vcount 14.3".
    std::string text = "size " + std::to_string(across) + " " + std::to_string(down) + "\n" +
                       "title \"Rose\"\nauthor \"Ann\"\nhcount 14\n" + extra +
                       "entry R #E03020 \"321\" mark pool 1\n"
                       "entry G #30A040 \"699\" mark pool 2\n"
                       "entry B #2040C0 \"820\" mark pool 3\n"
                       "stitches\n";
    // Cells are numbered row by row and those below count are stitched; the rest are dots. At 30
    // across, a count of 182 fills six rows and two cells of the seventh. The row picks the
    // colour: row 0 is R, row 1 is G, row 2 is B, row 3 is R again.
    for (int32_t y = 0; y < down; ++y) {
        for (int32_t x = 0; x < across; ++x)
            text += y * across + x < count ? "RGB"[y % 3] : '.';
        text += "\n";
    }
    return text + "end\n";
}

class YMyWinChartViewTest : public YMyWinViewTest {
protected:
    // In place before any viewer starts and until the fixture goes, so no test of this class can
    // be held up by a real dialog waiting for a user.
    YMyWinChartViewTest() { previousDialog_ = YwSetOpenFileNameFn(&CancelOpenDialog); }
    ~YMyWinChartViewTest() override { YwSetOpenFileNameFn(previousDialog_); }

    // Starts the viewer and opens the chart that the description makes.
    void Open(const std::string& description, const std::wstring& args = L"-L:eng", const std::string& ini = "")
    {
        Start(args, ini);
        // A failed start leaves only Start, not this method; the check stops here before the null
        // window is used.
        ASSERT_NE(w, nullptr);
        std::string bytes, error;
        // The description is parsed, turned into the bytes of a chart file and written out, so the
        // chart comes in through LoadChart like one a user opens. A second Open in the same test
        // writes over the first file.
        ASSERT_TRUE(YChartFileBytes(YTestParse(description), bytes, error)) << error;
        const std::wstring path = dir_ / L"chart.doz";
        ASSERT_TRUE(YTestWriteFile(path, bytes));
        ASSERT_TRUE(w->LoadChart(YTestStr(path)));
        YTestViewer::Pump();
    }

    YTestTempDir dir_;
    YwFileNameDialogFn previousDialog_ = nullptr;
};

}  // namespace

TEST_F(YMyWinChartViewTest, TheInformationBoxCountsFirstAndSpeaksTheLanguage)
{
    Open(Description(30, 20, 182, "vcount 14.3\n"), L"-L:jpn");
    viewer.Boxes().Expect(IDOK);
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdInformation));
    ASSERT_EQ(viewer.Boxes().Boxes().size(), 1u);
    const YTestMsgBox& box = viewer.Boxes().Boxes()[0];
    EXPECT_EQ(box.title, "図案情報");
    EXPECT_EQ(box.type, kYwBoxOk | kYwBoxPlainLineFeeds);  // an OK box; the chart's line ends stay marks
    const std::string head = "　　作品名:  Rose\n　　作者名:  Ann\n図案サイズ:  30w x 20h  :  182 Ct.\n"
                             "布のカウント数:  14w, 14.3h (ct/inch)\n   パレット:  DMC\n　　　色数:  3 色\n"
                             "　　　   布:  リネン\n";
    // Only the head is compared; what follows it in the box is left open.
    EXPECT_EQ(box.text.substr(0, head.size()), head);
    EXPECT_EQ(viewer.State("count"), " 全 3 色 / 182 Count");
    EXPECT_EQ(viewer.Finish(), 0);

    // No vcount this time: the count down follows the one across, and the box shows 14 for both.
    Open(Description(30, 20, 182), L"-L:eng");
    viewer.Boxes().Expect(IDOK);
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdInformation));
    // The list of boxes runs on over both sessions of the viewer, so the second box is the last
    // one.
    ASSERT_EQ(viewer.Boxes().Boxes().size(), 2u);
    EXPECT_EQ(viewer.Boxes().Boxes().back().title, "Chart Information");
    const std::string english = "     Title:  Rose\n    Author:  Ann\nChart Size:  30w x 20h  :  182 Ct.\n"
                                "     Count:  14w, 14h (ct/inch)\n     Colors:  3\n      Cloth:  Linen\n";
    EXPECT_EQ(viewer.Boxes().Boxes().back().text.substr(0, english.size()), english);
    EXPECT_EQ(viewer.State("count"), " Total 3 Color / 182 Count");
}

TEST_F(YMyWinChartViewTest, BeadsChangeOnlyTheRealView)
{
    // 40 by 30 is 1200, so every cell has a stitch that beads could change.
    Open(Description(40, 30, 1200));
    YTestViewer::Settle();
    const YTestViewer::ViewImage plain = viewer.ViewDump();
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdRealBeads));
    YTestViewer::Settle();
    EXPECT_EQ(viewer.ViewDump().pixels, plain.pixels);
    // Off again before the real view comes on, so the next image shows the real view without beads
    // and the one after it differs by the beads alone.
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdRealBeads));
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdRealView));
    const YTestViewer::ViewImage real = viewer.ViewDump();
    EXPECT_NE(real.pixels, plain.pixels);
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdRealBeads));
    const YTestViewer::ViewImage beads = viewer.ViewDump();
    EXPECT_NE(beads.pixels, real.pixels);
    viewer.SaveViewOnFailure("beads");
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinChartViewTest, AMagnificationKeepsTheStitchAtTheLeftEdge)
{
    Open(Description(200, 40, 8000));
    YStitch& view = w->GetStitch();
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdZoom4));
    view.ScrollToX(50, false);
    ASSERT_EQ(view.GetScrollPos().x, 100);  // stitch 50, two image pixels a stitch
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdZoom8));
    // The position is kept in image pixels and not in screen pixels, so a new magnification leaves
    // it at 100, still stitch 50.
    EXPECT_EQ(view.GetScrollPos().x, 100);
    // At x1 the chart nearly fits: the position is held at the end of the range.
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdZoom1));
    const int32_t end = view.GetScrollPos().x;
    EXPECT_LT(end, 100);
    // The chart is 200 stitches, so 400 image pixels wide. At the end of the range the position
    // and the visible width add up to that: a view showing 330 would stop at 70. The tolerance of
    // 2 allows for rounding.
    EXPECT_NEAR(view.GetViewSize().x + end, 400, 2);
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinChartViewTest, OpenFromTheToolbarAndWithCtrlOWhereverTheFocusIs)
{
    const std::wstring folder = L"C:\\windows";
    Open(Description(10, 10, 50), L"-L:eng");
    {
        // Written while the viewer runs and after the chart was opened from another folder, so the
        // dialog must read the stored folder when the command is given. SaveIfDirty puts it in the
        // file before the object goes.
        YIniFile ini;
        ini.OpenAppIni(YIniFile::kUserIni);
        ini.WriteValue(kYwIniDefault, "DOZ_LastLoadedDir", YTestStr(folder));
        ini.SaveIfDirty();
    }
    const struct Case {
        const char* name;
        // The window the key message is sent to; null for the toolbar, which needs none.
        YWin0* focus;
        uint32_t key;
        bool ctrl;
        bool shift;
        bool toolbar;
    } cases[] = {
        {"toolbar", nullptr, 0, false, false, true},
        {"Ctrl+O in the chart view", &w->GetStitch(), 'O', true, false, false},
        {"Ctrl+Shift+O in the chart view", &w->GetStitch(), 'O', true, true, false},
        {"Ctrl+O in the colour list", &w->GetColourList(), 'O', true, false, false},
        {"O alone", &w->GetStitch(), 'O', false, false, false},
        {"P alone", &w->GetColourList(), 'P', false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_dialogs = 0;
        g_dialogFolder.clear();
        YTestViewer::Settle();
        const std::string before = viewer.StateDump();
        if (c.toolbar) {
            ASSERT_TRUE(viewer.ToolBarCommand(kYwCmdOpen));
        } else {
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            BYTE saved[256];
            // SendMessage delivers the key but does not press Ctrl or Shift, so the thread's
            // keyboard table is changed around it. The high bit, 0x80, means a key is down. The
            // saved table goes back at once, or Ctrl would still seem held in the next case.
            memcpy(saved, keys, sizeof saved);
            keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
            keys[VK_SHIFT] = c.shift ? 0x80 : 0;
            SetKeyboardState(keys);
            SendMessageW(c.focus->GetHandle(), WM_KEYDOWN, c.key, 1);
            SetKeyboardState(saved);
            YTestViewer::Pump();
        }
        // Shift makes no difference to Ctrl+O, and a letter without Ctrl opens nothing in either
        // window.
        const bool opens = c.toolbar || c.ctrl;
        EXPECT_EQ(g_dialogs, opens ? 1 : 0);
        if (opens) {
            EXPECT_EQ(g_dialogFolder, folder);
        }
        // Cancelled: the chart stays.
        YTestViewer::Settle();
        EXPECT_EQ(viewer.StateDump(), before);
    }
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinChartViewTest, TheFinishedImageShowsTheStitchesAtEveryPixelOfTheChart)
{
    Open(Description(50, 30, 1500));
    YTestViewer::Settle();
    const std::string state = viewer.StateDump();
    const YTestViewer::ViewImage before = viewer.ViewDump();
    YDIB image;
    ASSERT_TRUE(w->RenderFinishedImage(&image, 10));
    YTestViewer::Settle();
    // A stitch is two image pixels, so 20 pixels at x10: 50 stitches give 1000 and 30 give 600.
    ASSERT_EQ(image.Width(), 1000);
    ASSERT_EQ(image.Height(), 600);
    EXPECT_EQ(viewer.StateDump(), state);
    EXPECT_EQ(viewer.ViewDump().pixels, before.pixels);
    // The bottom-right stitch is painted, not left as the cloth: the whole chart is there.
    int32_t notCloth = 0;
    // The last stitch covers the 20 by 20 pixels from (980, 580) on. More than 100 of its 400 must
    // differ from white, which leaves room for cloth showing around the thread.
    for (int32_t y = 580; y < 600; ++y)
        for (int32_t x = 980; x < 1000; ++x)
            notCloth += image.GetPixel(x, y) != 0xFFFFFF;
    EXPECT_GT(notCloth, 100);
    EXPECT_EQ(viewer.Finish(), 0);
}

// The view's strip and rulers show the pointer's place and whether the window is active: a
// pointer resting where the view comes out from under another program's window, or another
// window taken to the front, changes them between two reads of an unchanged chart. What the
// tests compare is the chart. Taking the front from the display's other test processes, this
// suite runs alone (tests/viewer/CMakeLists.txt).
class YMyWinChartFrontTest : public YMyWinChartViewTest {};

TEST_F(YMyWinChartFrontTest, TheChartReadsAlikeWhereverThePointerRestsAndWhicheverWindowIsInFront)
{
    Open(Description(40, 30, 1200));
    YTestViewer::Settle();
    const YTestViewer::ViewImage before = viewer.ViewDump();
    YStitch& view = w->GetStitch();
    const YRect picture = view.GetPictureRect(false);
    // The message is sent to the view with a place inside the picture, so the test does not depend
    // on where the real pointer is.
    SendMessageW(view.GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(picture.left + 60, picture.top + 50));
    YTestViewer::Settle();
    EXPECT_EQ(viewer.ViewDump().pixels, before.pixels);
    HWND front = CreateWindowExW(0, L"STATIC", L"front", WS_POPUP | WS_VISIBLE, 700, 600, 40, 40, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(front, nullptr);
    SetForegroundWindow(front);
    YTestViewer::Settle();
    // Without this the comparison below could pass with the viewer still active and so prove
    // nothing.
    ASSERT_NE(GetActiveWindow(), w->GetHandle());
    EXPECT_EQ(viewer.ViewDump().pixels, before.pixels);
    viewer.SaveViewOnFailure("pointer-and-front");
    // The window is the test's own and is taken away before the viewer ends.
    DestroyWindow(front);
    EXPECT_EQ(viewer.Finish(), 0);
}
