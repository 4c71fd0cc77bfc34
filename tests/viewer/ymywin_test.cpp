/*
 * Starts the whole viewer through YTestViewer and checks its main window by the state it reports,
 * the boxes it raises and the files it leaves. A test picks a data file, writes ini files where
 * needed, sets the arguments and calls Start(); it then reads state or sends commands, and
 * Finish() yields the exit code. The order matters: the start reads data file, settings and
 * language, and a changed magnification is looked for in the user ini after Finish(). Tests
 * needing their own code page, ini or data file build their own viewer, the others use the
 * fixture.
 */
#include "viewer/ymywin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ysystem.h"
#include "gdi/yglyphs_testing.h"
#include "viewer/ydatapack.h"
#include "viewer/ymyapp.h"
#include "viewer/ymywininfo.h"
#include "viewer/yviewer_testing.h"
#include "widgets/ysplash.h"
#include "ychartpng.h"
#include "ypackwriter.h"

namespace {

// Goes through YStr and YTestText so that paths and arguments come out in the same form as the box
// and state texts they are compared with.
std::string Narrow(const std::wstring& w)
{
    YStr s;
    YwStrFromUtf16(s, w.c_str(), kYwTagBasic);
    return YTestText(s);
}

// A started English viewer on the build's data file.
class YMyWinTest : public ::testing::Test {
protected:
    // The data file and the arguments have to be in place before viewer.Start(), which reads both.
    void Start(const std::wstring& args = L"-L:eng")
    {
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
        viewer.SetArgs(args);
        ASSERT_TRUE(viewer.Start());
        // Set only once the start has succeeded; until then w is null. The tests borrow this
        // pointer and do not delete it.
        w = viewer.Window();
    }

    YTestViewer viewer;
    YMyWin* w = nullptr;
};

}  // namespace

TEST_F(YMyWinTest, AFreshStartShowsNoChartWithTheStartSettings)
{
    Start();
    EXPECT_EQ(viewer.State("title"), "Tavlin Viewer");
    EXPECT_EQ(viewer.State("count"), " Total 0 Color / 0 Count");
    EXPECT_EQ(viewer.State("colour"), "0xFFFFFF White");
    EXPECT_EQ(viewer.State("chart-open"), "0");
    for (const char* id : {"601", "107", "109"})
        EXPECT_EQ(viewer.State(std::string("menu ") + id), "disabled") << id;
    // One command shows its state in two places with different words: the menu says "chosen" for
    // the current magnification and the toolbar button says "down". Item 803 stands for
    // magnification 4, the value used when no setting is stored.
    EXPECT_EQ(viewer.State("menu 803"), "enabled chosen");
    EXPECT_EQ(viewer.State("button 803"), "enabled down");
    for (const char* id : {"306", "307"}) {
        EXPECT_EQ(viewer.State(std::string("menu ") + id), "enabled ticked") << id;
        EXPECT_EQ(viewer.State(std::string("button ") + id), "enabled down") << id;
    }
    EXPECT_EQ(viewer.State("magnification"), "4 zoom 4 4");
    EXPECT_EQ(viewer.State("view"), "display 0x000002 grid 1 centre 0");
    // The chart tabs, the view's texture from the data file, the splash gone.
    EXPECT_EQ(YTestText(w->GetFoldButton().GetHelpText()), "Expand/fold the palette");
    EXPECT_GT(w->GetStitch().texture.Width(), 0);
    EXPECT_EQ(YwGetSplash(), nullptr);
    // Without recent files the File menu ends with its "Application" group.
    for (uint16_t id : {kYwCmdRecentSeparator, kYwCmdRecentCaption, kYwCmdRecentFirst, kYwCmdRecentLast}) {
        // The unused recent-file entries stay in the menu and are only flagged hidden, so the
        // lookup must find them. The ASSERT guards the dereference that follows.
        const YMenuItemData* item = w->GetMenu().FindItem(0, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->flags & kYwMenuHidden) << id;
    }
    // The empty chart view paints its margin.
    const YTestViewer::ViewImage view = viewer.ViewDump();
    // Both sizes are asserted before the middle pixel is read, since an empty picture has no such
    // pixel.
    ASSERT_GT(view.width, 0);
    ASSERT_GT(view.height, 0);
    EXPECT_EQ(view.Pixel(view.width / 2, view.height / 2), w->GetStitch().GetMarginColour());
    // Called before Finish(), while the window and its view still exist.
    viewer.SaveViewOnFailure("fresh-start");
    EXPECT_EQ(viewer.Finish(), 0);
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}

TEST_F(YMyWinTest, TheJapaneseStartSpeaksJapanese)
{
    Start(L"-L:jpn");
    EXPECT_EQ(viewer.State("count"), " 全 0 色 / 0 Count");
    EXPECT_EQ(viewer.State("colour"), "0xFFFFFF 白");
    EXPECT_EQ(YTestText(w->GetFoldButton().GetHelpText()), "パレットの格納・展開");
    YStr help;
    // The result is not checked here: if no help text were filled in, the comparison below would
    // fail anyway.
    w->GetMenu().GetItemState(0, YMenu::kStateHelpText, kYwCmdOpen, &help);
    EXPECT_EQ(YTestText(help), "図案の読込");
}

// On a system whose code page is not Japanese the program's own kanji still have a font:
// a menu label, its help line and the information box draw no missing glyph.
TEST(YMyWinLanguage, JapaneseTextsDrawTheirKanjiOnAWesternCodePage)
{
    // Declared before the viewer, so the code page holds for the start and for the viewer's
    // destruction too, as locals are destroyed in reverse order.
    YwScopedCodePage codePage(1252);
    YTestViewer viewer;
    ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
    viewer.SetArgs(L"-L:jpn");
    ASSERT_TRUE(viewer.Start());
    YMyWin* w = viewer.Window();
    YStr label, help;
    ASSERT_GT(w->GetMenu().GetItemState(0, YMenu::kStateLabel, kYwCmdOpen, &label), -1);
    w->GetMenu().GetItemState(0, YMenu::kStateHelpText, kYwCmdOpen, &help);
    YStr info;
    // The text is built directly from empty chart data, because the Information command cannot be
    // chosen while no chart is open.
    YwChartInformationText(YChartInfo(), YChartInfoCounts(), true, info);
    for (const YStr* text : {&label, &help, &info}) {
        SCOPED_TRACE(YTestText(*text));
        // An empty text has no missing glyphs either, so without this check a label that failed to
        // load would pass.
        EXPECT_GT(text->CharCount(), 0);
        EXPECT_EQ(YTestMissingGlyphs(*text), 0);
    }
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinTest, ChildrenStandWhereTheWindowPutsThem)
{
    Start();
    // Rectangles include their right and bottom edges, hence the + 1 when a width or height is
    // worked out.
    const YRect frame = w->GetWindowRect();
    EXPECT_EQ(frame.right - frame.left + 1, 600);
    EXPECT_EQ(frame.bottom - frame.top + 1, 535);
    // The expected places are counted from the client area's right and bottom edges, so they do
    // not depend on how thick the frame, caption or menu is.
    const YRect area = w->GetClientWin()->GetClientRect();
    const int32_t R = area.right;
    const int32_t B = area.bottom;
    // Inclusive edges again: the tabs end at R - 216 and the splitter takes the six columns R -
    // 215 to R - 210. The header starts at R - 212 and so overlaps the splitter by three columns.
    // Below it, rows 23, 45 and 67 are one-pixel gaps, and the palette tabs leave the last 30 rows
    // free.
    struct Case {
        const char* name;
        YWin0* child;
        uint32_t id;
        YRect rect;
    } cases[] = {
        {"chart tabs", &w->GetChartTabs(), 10, YRect(0, 0, R - 216, B)},
        {"pane splitter", &w->GetPaneSplitter(), 252, YRect(R - 215, 0, R - 210, B)},
        {"pane header", &w->GetPaneHeader(), 253, YRect(R - 212, 0, R, 22)},
        {"current colour", &w->GetCurColWin(), 202, YRect(R - 208, 24, R, 44)},
        {"count line", &w->GetCountLine(), 203, YRect(R - 208, 46, R, 66)},
        {"palette tabs", &w->GetPaletteTabs(), 250, YRect(R - 208, 68, R, B - 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.child->GetId(), c.id);
        const YRect r = c.child->GetRectInParent();
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
    }
    // An id alone does not name a control: 203 is both the count line and the colour list, and 253
    // both the pane header and the fold button.
    EXPECT_EQ(w->GetStitch().GetId(), 200u);
    EXPECT_EQ(w->GetCommentEdit().GetId(), 240u);
    EXPECT_EQ(w->GetCommentSplitter().GetId(), 254u);
    EXPECT_EQ(w->GetColourList().GetId(), 203u);
    EXPECT_EQ(w->GetFoldButton().GetId(), 253u);
    EXPECT_FALSE(w->GetCommentEdit().IsVisible());
    EXPECT_EQ(w->GetChartTabs().GetTabHeight(), YwGetTabStripHeight() + 2);
    EXPECT_EQ(w->GetToolBar()->GetId(), 191u);
}

TEST(YMyWinLanguage, TheOptionWinsOverTheCodePageAndAnythingElseLeavesItToTheCodePage)
{
    // An unknown language such as fra is ignored, so code page 932 gives Japanese and 1252
    // English. The colon is optional: "-Leng" on 932 still gives English, while no argument at all
    // gives Japanese there.
    const struct {
        uint32_t codePage;
        const wchar_t* args;
        const char* count;
    } cases[] = {
        {932, L"-L:eng", " Total 0 Color / 0 Count"}, {1252, L"-L:jpn", " 全 0 色 / 0 Count"},
        {932, L"-L:fra", " 全 0 色 / 0 Count"},      {1252, L"-L:fra", " Total 0 Color / 0 Count"},
        {932, L"-Leng", " Total 0 Color / 0 Count"},  {932, L"", " 全 0 色 / 0 Count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.args) + " on " + std::to_string(c.codePage));
        // Each case sets its code page first and then builds a new viewer, because the language is
        // settled during the start.
        YwScopedCodePage codePage(c.codePage);
        YTestViewer viewer;
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
        viewer.SetArgs(c.args);
        ASSERT_TRUE(viewer.Start());
        EXPECT_EQ(viewer.State("count"), c.count);
        EXPECT_EQ(viewer.Finish(), 0);
    }
}

TEST(YMyWinMigration, TheOldSettingsFileMovesWithoutEverLosingSettings)
{
    // With no user ini the old file's text moves over and the old file goes. With both present the
    // user's own text wins and the old file still goes. When the copy fails the old file must
    // stay, byte for byte, as it is then the sole holder of the settings.
    const struct {
        const char* name;
        bool userIni;
        bool copyFails;
        const char* userText;  // the user ini after the start (its start: "[Default]")
        bool programIniKept;
    } cases[] = {
        {"program side only", false, false, "[Old]\r\nKey=1\r\n", false},
        {"both", true, false, "[Mine]\r\n", false},
        {"the copy fails", false, true, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YTestViewer viewer;
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
        ASSERT_TRUE(viewer.WriteProgramIni("[Old]\r\nKey=1\r\n"));
        if (c.userIni) {
            ASSERT_TRUE(viewer.WriteUserIni("[Mine]\r\n"));
        }
        // Has to be set before Start(), which is when the move takes place.
        viewer.SetCopyFails(c.copyFails);
        viewer.SetArgs(L"-L:eng");
        ASSERT_TRUE(viewer.Start());
        // The files are examined before Finish(), because ending the run can write settings to the
        // user ini as well.
        EXPECT_EQ(YTestViewer::Exists(viewer.ProgramIni()), c.programIniKept);
        if (c.programIniKept) {
            EXPECT_EQ(YTestViewer::ReadFile(viewer.ProgramIni()), "[Old]\r\nKey=1\r\n");
        }
        // Only the front of the file is compared, so anything the program adds after the moved
        // text does not matter. A null userText skips the check for the failing copy.
        if (c.userText) {
            EXPECT_EQ(YTestViewer::ReadFile(viewer.UserIni()).substr(0, strlen(c.userText)), c.userText);
        }
        EXPECT_EQ(viewer.Finish(), 0);
    }
}

TEST(YMyWinSettings, TheStartReadsMagnificationBeadsAndCentreMark)
{
    // 14 is taken although no menu item stands for it, so nothing is shown chosen, while 3 is
    // refused and falls back to 4. The two switches are on for "1", even with a blank after it,
    // but not for "01" or "yes". With both on, the display flags go from 0x2 to 0xA, which adds
    // bit 0x8, and the centre mark is read from the option flags.
    const struct {
        const char* ini;
        const char* magnification;
        const char* chosen;  // the magnification item shown chosen; "" none
        const char* beads;   // menu 311
        const char* centre;  // menu 310
        uint16_t display;
        int centreFlag;
    } cases[] = {
        {"NormalView_Mag=6\r\n", "6 zoom 6 6", "804", "enabled", "enabled", 0x2, 0},
        {"NormalView_Mag=14\r\n", "14 zoom 14 14", "", "enabled", "enabled", 0x2, 0},
        {"NormalView_Mag=3\r\n", "4 zoom 4 4", "803", "enabled", "enabled", 0x2, 0},
        {"", "4 zoom 4 4", "803", "enabled", "enabled", 0x2, 0},
        {"Real_Beads=1 \r\nCenterMark=1\r\n", "4 zoom 4 4", "803", "enabled ticked", "enabled ticked", 0xA, 1},
        {"Real_Beads=01\r\nCenterMark=yes\r\n", "4 zoom 4 4", "803", "enabled", "enabled", 0x2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        YTestViewer viewer;
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
        // The start looks for these keys under [Default], so the section line has to come before
        // the case's text.
        ASSERT_TRUE(viewer.WriteUserIni(std::string("[Default]\r\n") + c.ini));
        viewer.SetArgs(L"-L:eng");
        ASSERT_TRUE(viewer.Start());
        EXPECT_EQ(viewer.State("magnification"), c.magnification);
        for (const char* id : {"801", "802", "803", "804", "805", "806"}) {
            // An empty chosen string matches no id, so for magnification 14 all six items are
            // expected plain and all six buttons up.
            const bool chosen = std::string(id) == c.chosen;
            EXPECT_EQ(viewer.State(std::string("menu ") + id), chosen ? "enabled chosen" : "enabled") << id;
            EXPECT_EQ(viewer.State(std::string("button ") + id), chosen ? "enabled down" : "enabled up") << id;
        }
        EXPECT_EQ(viewer.State("menu 311"), c.beads);
        EXPECT_EQ(viewer.State("menu 310"), c.centre);
        YStitch& view = viewer.Window()->GetStitch();
        EXPECT_EQ(view.GetDisplayFlags(), c.display);
        // Both sides are reduced to true or false, so the comparison does not depend on which bit
        // the flag uses.
        EXPECT_EQ((view.GetOptionFlags() & YDBase::kOptCentreMark) != 0, c.centreFlag != 0);
        EXPECT_EQ(viewer.Finish(), 0);
    }
}

// The splash while the data file's absence is told: seen from inside the box.
namespace {
// The box hook is a plain function with no object to write to, so it leaves its findings in these
// globals. The test resets the flag and the list before each start.
bool g_splashUp = false;
std::string g_splashVersion;
std::vector<std::string> g_boxes;
uint32_t SplashWatchingBox(const YMsgBoxRequest& request)
{
    // This is the moment to look at the splash: it is up while the box is shown and gone once
    // Start() has returned.
    if (YSplash* splash = YwGetSplash()) {
        g_splashUp = true;
        g_splashVersion = YTestText(splash->GetText(2));
    }
    g_boxes.push_back(YTestText(request.title) + ": " + YTestText(request.text));
    // Answers at once, so the start goes on without anyone pressing a button.
    return IDOK;
}
}  // namespace

TEST(YMyWinDataFile, WithoutTheDataFileOneBoxSaysSoAndTheRunEndsWithZero)
{
    // A folder of the data file's name is no data file either.
    for (const bool folder : {false, true})
    for (const wchar_t* args : {L"-L:eng", L"-L:jpn"}) {
        SCOPED_TRACE(folder ? "a folder of that name" : "nothing of that name");
        YTestViewer viewer;
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNone));
        if (folder) {
            // A check that merely asks whether the name exists would be satisfied by this folder;
            // the start must still report the file as not found.
            ASSERT_TRUE(CreateDirectoryW((viewer.ProgramFolder() + L"VAZ5004.DAT").c_str(), nullptr));
        }
        viewer.SetArgs(args);
        g_boxes.clear();
        g_splashUp = false;
        // The hook is in place only around Start(). Nothing between the two calls can leave the
        // test early, so the previous function is put back even when the expectation fails.
        const YwMessageBoxFn previous = YwSetMessageBoxFn(&SplashWatchingBox);
        EXPECT_FALSE(viewer.Start());
        YwSetMessageBoxFn(previous);
        EXPECT_EQ(YwGetSplash(), nullptr);
        // A refused start is still an orderly end of the program: Start() returns false, yet the
        // exit code is 0.
        EXPECT_EQ(viewer.Finish(), 0);
        const std::string path = Narrow(viewer.ProgramFolder()) + "VAZ5004.DAT";
        const bool english = std::wstring(args) == L"-L:eng";
        // Must be an ASSERT, since the next check indexes the first box.
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0], english ? "Initialization: VAZ5004.DAT not found.\n[" + path + "]"
                                      : "初期化処理: VAZ5004.DATファイルがありません。\n\n[" + path + "]");
        EXPECT_TRUE(g_splashUp);
        EXPECT_EQ(g_splashVersion, "ver 1.09.06 (Viewer)");
    }
}

TEST(YMyWinDataFile, ADataFileWithoutItsPictureEndsTheRunAfterOneBox)
{
    YTestViewer viewer;
    {
        // The writer lives in its own block and is closed before the start, so the viewer finds a
        // finished file that nobody holds open.
        YPackWriter pack;
        ASSERT_TRUE(pack.Create(viewer.ProgramFolder() + L"VAZ5004.DAT", "DODOZ/VAZ5004   /DAT", 257));
        // The pack itself is well formed; it just lacks a RIMG entry, the one the texture tests
        // below write.
        ASSERT_TRUE(pack.AddEntry("PAL1", "no picture here", 0, false));
        ASSERT_TRUE(pack.Close());
    }
    viewer.SetArgs(L"-L:eng");
    // The answer is queued before Start(), because the box comes up and must be answered inside
    // that call.
    viewer.Boxes().Expect(IDOK);
    EXPECT_FALSE(viewer.Start());
    EXPECT_EQ(viewer.Finish(), 0);
    ASSERT_EQ(viewer.Boxes().Boxes().size(), 1u);
    const YTestMsgBox& box = viewer.Boxes().Boxes()[0];
    EXPECT_EQ(box.title, "Loading Data");
    EXPECT_EQ(box.type, 0x400u);
    const std::string data = Narrow(viewer.ProgramFolder()) + "VAZ5004.DAT";
    const std::string head = "Failed to read image data.\nRC=0\nData file name: [" + data + "]\nTemp file name: [";
    ASSERT_EQ(box.text.compare(0, head.size(), head), 0) << box.text;
    ASSERT_EQ(box.text.substr(box.text.size() - 2), "]\n");
    // The temporary name cannot be known beforehand, so it is cut out of the message: what remains
    // after the fixed head and without the two closing characters, "]" and the line break. The two
    // ASSERTs above make sure those lengths fit.
    const std::string temp = box.text.substr(head.size(), box.text.size() - 2 - head.size());
    EXPECT_FALSE(temp.empty());
    YStr tempPath;
    tempPath.PutCStr(temp.c_str(), false);
    EXPECT_FALSE(YTestViewer::Exists(YwStrToWString(tempPath)));
}

// A texture larger than any texture, as a block or as a picture, or one that is no picture,
// is refused as a missing one is: one box with the code (the reader's status for a picture),
// the run ends, and no temporary file stays.
TEST(YMyWinDataFile, ATextureThatCannotBeTheTextureEndsTheRunAfterOneBox)
{
    YPngImage huge;  // 4000 x 4000: far above a texture, far below the library's image caps
    huge.width = 4000;
    huge.height = 4000;
    // One repeated value lets 16,000,000 bytes of pixels encode to a small block, so the picture
    // gets past the block limit and is refused for its dimensions.
    huge.pixels.assign(size_t(4000) * 4000, 0x80);
    // The first block is one byte over the limit and is refused before any picture reader runs,
    // which leaves the code at 0. The other two get as far as the reader, whose own status then
    // appears in the message.
    const struct {
        const char* what;
        std::string texture;
        const char* code;
    } cases[] = {
        {"block too large", std::string(static_cast<size_t>(kYwMaxTextureBlockBytes) + 1, '\0'), "0"},
        {"picture too large", YPngEncode(huge, 9), "305"},
        {"not a picture", "not a picture", "308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestViewer viewer;
        {
            YPackWriter pack;
            ASSERT_TRUE(pack.Create(viewer.ProgramFolder() + L"VAZ5004.DAT", "DODOZ/VAZ5004   /DAT", 257));
            ASSERT_TRUE(pack.AddEntry("RIMG", c.texture, 0, true));
            ASSERT_TRUE(pack.Close());
        }
        viewer.SetArgs(L"-L:eng");
        viewer.Boxes().Expect(IDOK);
        EXPECT_FALSE(viewer.Start());
        EXPECT_EQ(viewer.Finish(), 0);
        ASSERT_EQ(viewer.Boxes().Boxes().size(), 1u);
        const YTestMsgBox& box = viewer.Boxes().Boxes()[0];
        EXPECT_EQ(box.title, "Loading Data");
        const std::string data = Narrow(viewer.ProgramFolder()) + "VAZ5004.DAT";
        const std::string head = std::string("Failed to read image data.\nRC=") + c.code + "\nData file name: [" + data +
                                 "]\nTemp file name: [";
        ASSERT_EQ(box.text.compare(0, head.size(), head), 0) << box.text;
        // Cuts out the temporary file's name as the test above does, to check that the file is
        // gone once the run has ended.
        const std::string temp = box.text.substr(head.size(), box.text.size() - 2 - head.size());
        YStr tempPath;
        tempPath.PutCStr(temp.c_str(), false);
        EXPECT_FALSE(YTestViewer::Exists(YwStrToWString(tempPath)));
    }
}

// A start that its data file refuses ends its window there, and with it the instance lock:
// the file is gone, and the next start is instance 1 again, not a second instance beside a
// lock nobody holds.
TEST(YMyWinDataFile, ARefusedStartLeavesTheInstanceLockFree)
{
    // Two refusals are tried: one where the data file is absent, and one where it opens but has no
    // picture.
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "no data file" : "a data file without its picture");
        YTestViewer viewer;
        if (missing) {
            ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNone));
        } else {
            YPackWriter pack;
            ASSERT_TRUE(pack.Create(viewer.ProgramFolder() + L"VAZ5004.DAT", "DODOZ/VAZ5004   /DAT", 257));
            ASSERT_TRUE(pack.AddEntry("PAL1", "no picture here", 0, false));
            ASSERT_TRUE(pack.Close());
        }
        viewer.SetArgs(L"-L:eng");
        viewer.Boxes().Expect(IDOK);
        EXPECT_FALSE(viewer.Start());
        EXPECT_EQ(viewer.Finish(), 0);
        EXPECT_EQ(viewer.Boxes().Boxes().size(), 1u);
        // The number at the end of the name is the instance number: 001 belongs to the first
        // running viewer.
        const std::wstring lock = viewer.UserFolder() + L"TavlinViewer.lock.001";
        EXPECT_FALSE(YTestViewer::Exists(lock));
        // Free for anyone: opened for writing with no sharing.
        HANDLE h = CreateFileW(lock.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        // With a share mode of 0 the open fails while anyone still has the file open, so a valid
        // handle shows that no lock handle was left behind.
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        // OPEN_ALWAYS has just created the file, so the probe removes it again; otherwise the next
        // start would meet a lock file left by the test.
        DeleteFileW(lock.c_str());

        // The same viewer object is used again with a good data file, so the second start works in
        // the user folder where the refused one took its lock.
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
        ASSERT_TRUE(viewer.Start());
        EXPECT_EQ(viewer.Window()->GetInstanceNumber(), 1u);
        EXPECT_FALSE(viewer.Window()->IsStaleInstance());
        EXPECT_EQ(viewer.Finish(), 0);
        EXPECT_FALSE(YTestViewer::Exists(lock));
    }
}

TEST_F(YMyWinTest, MenuCommandsRunAsAClickRunsThem)
{
    Start();
    // Disabled and missing items cannot be chosen.
    EXPECT_FALSE(viewer.MenuCommand(kYwCmdInformation));
    // No menu item has this id, so the command is refused just as a disabled one is.
    EXPECT_FALSE(viewer.MenuCommand(4242));
    // A magnification from the menu: the bar's choice reaches the window (not hidden
    // behind the close box's report of the same control).
    EXPECT_TRUE(viewer.MenuCommand(kYwCmdZoom6));
    EXPECT_EQ(viewer.State("menu 804"), "enabled chosen");
    EXPECT_EQ(viewer.State("menu 803"), "enabled");
    EXPECT_EQ(viewer.State("magnification"), "6 zoom 6 6");
    // The version box shows the about text.
    viewer.Boxes().Expect(IDOK);
    EXPECT_TRUE(viewer.MenuCommand(kYwCmdVersion));
    ASSERT_EQ(viewer.Boxes().Boxes().size(), 1u);
    // The 29 characters are exactly the first line with its line break, so later lines of the
    // about text may change freely.
    EXPECT_EQ(viewer.Boxes().Boxes()[0].text.compare(0, 29, "Title        : Tavlin Viewer\n"), 0);
    EXPECT_NE(viewer.Boxes().Boxes()[0].text.find("Independent JPEG Group"), std::string::npos);
    // Exit closes the window, which ends the program.
    EXPECT_TRUE(viewer.MenuCommand(kYwCmdExit));
    // Closing takes the window off the screen, but the object behind w has to stay valid until
    // Finish().
    EXPECT_FALSE(w->IsVisible());
    EXPECT_EQ(viewer.Finish(), 0);
}

TEST_F(YMyWinTest, AWindowClosedBeforeTheLoopRunsEndsTheRun)
{
    Start();
    // SendMessageW returns only after the close has been handled, so the window is already closed
    // when Finish() is called.
    SendMessageW(w->GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(viewer.Finish(false), 0);
}

TEST_F(YMyWinTest, ToolbarButtonsCarryTheirTipsAndTheMagnificationsAreOneGroup)
{
    Start();
    YToolBar* bar = w->GetToolBar();
    ASSERT_NE(bar, nullptr);
    const struct {
        uint16_t id;
        const char* tip;
    } tips[] = {{102, "Oepn"}, {801, "View size x1"}, {806, "View size x10"}, {307, "Show Mark"},
                {306, "Show Mesh"}, {308, "Real View"}};
    for (const auto& t : tips) {
        const YButtonItem* b = YTestViewer::FindButton(*bar, t.id);
        ASSERT_NE(b, nullptr) << t.id;
        EXPECT_EQ(YTestText(b->tooltip), t.tip);
    }
    // A report without a command changes nothing.
    YTestViewer::Settle();
    // Pending messages are worked off before each of the two dumps, so a late repaint or update
    // cannot pass for an effect of the report.
    const std::string before = viewer.StateDump();
    // Built like a real control notification, with the bar's id in the low word, the code in the
    // high word and its handle in lParam, but with no button pressed beforehand.
    SendMessageW(w->GetHandle(), WM_COMMAND, MAKEWPARAM(kYwIdToolBar, 1), reinterpret_cast<LPARAM>(bar->GetHandle()));
    YTestViewer::Settle();
    EXPECT_EQ(viewer.StateDump(), before);

    // Pressing 804 must also release 803, and the menu must follow, although the command came from
    // the toolbar.
    EXPECT_TRUE(viewer.ToolBarCommand(kYwCmdZoom6));
    EXPECT_EQ(viewer.State("button 804"), "enabled down");
    EXPECT_EQ(viewer.State("button 803"), "enabled up");
    EXPECT_EQ(viewer.State("menu 804"), "enabled chosen");
    EXPECT_EQ(viewer.Finish(), 0);
    // Read after Finish(), when the magnification chosen during the run has reached the file.
    EXPECT_NE(YTestViewer::ReadFile(viewer.UserIni()).find("NormalView_Mag=6"), std::string::npos);
}

TEST_F(YMyWinTest, TheMagnificationFollowsTheClothsCountRatio)
{
    Start();
    YStitch& view = w->GetStitch();
    // The horizontal zoom stays at the level and the vertical one is scaled by hCount / vCount: 4
    // * 14 / 16 = 3.5. If either count is 0 there is no usable ratio and both zooms are 4.
    const struct {
        float h;
        float v;
        double y;
    } cases[] = {{14.0f, 16.0f, 3.5}, {14.0f, 0.0f, 4.0}, {0.0f, 16.0f, 4.0}};
    for (const auto& c : cases) {
        view.info.fb2.hCount = c.h;
        view.info.fb2.vCount = c.v;
        // The counts are filled in first, so that the zoom set by this call can take them into
        // account.
        w->SetMagnification(4);
        double x = 0, y = 0;
        view.GetZoom(&x, &y, false);
        EXPECT_DOUBLE_EQ(x, 4.0);
        EXPECT_DOUBLE_EQ(y, c.y) << c.h << " / " << c.v;
        // The ratio changes the zoom only; the level itself stays the whole number that was asked
        // for.
        EXPECT_EQ(view.realViewLevel, 4);
    }
}

TEST_F(YMyWinTest, AChartWithNothingToCountCountsNoStitches)
{
    Start();
    // What a closed chart leaves behind: no picture, no colours, an old total.
    w->GetStitch().stitchTotal = 1234;
    // The refresh must not carry the old total of 1234 over into the count line.
    w->RefreshAfterChartChange(false, true, true);
    EXPECT_EQ(viewer.State("count"), " Total 0 Color / 0 Count");
    EXPECT_EQ(viewer.State("menu 107"), "disabled");
    EXPECT_EQ(viewer.State("menu 109"), "disabled");
}

TEST(YMyWinPlacement, ASecondStartRestoresWhereTheFirstLeftTheWindow)
{
    YTestViewer viewer;
    ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
    viewer.SetArgs(L"-L:eng");
    ASSERT_TRUE(viewer.Start());
    // Differs from the 600 by 535 of a fresh start, so a second start that ignored the stored
    // place would be noticed.
    SetWindowPos(viewer.Window()->GetHandle(), nullptr, 40, 50, 640, 560, SWP_NOZORDER | SWP_NOACTIVATE);
    YTestViewer::Pump();
    // The rectangle is read back after the messages are handled, so the comparison uses the place
    // the window really took.
    const YRect moved = viewer.Window()->GetWindowRect();
    EXPECT_TRUE(viewer.MenuCommand(kYwCmdExit));
    EXPECT_EQ(viewer.Finish(), 0);
    EXPECT_NE(YTestViewer::ReadFile(viewer.UserIni()).find("[WindowPos]"), std::string::npos);

    // Starting the same viewer again keeps its user ini, from which the placement must come back.
    ASSERT_TRUE(viewer.Start());
    const YRect again = viewer.Window()->GetWindowRect();
    EXPECT_EQ(again.left, moved.left);
    EXPECT_EQ(again.top, moved.top);
    EXPECT_EQ(again.right, moved.right);
    EXPECT_EQ(again.bottom, moved.bottom);
    EXPECT_EQ(viewer.Finish(), 0);
}
