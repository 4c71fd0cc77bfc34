// The main window opening and closing charts: by the command line, the dialog, the recent
// files and a drop; failures that keep the chart and those that end at the empty chart; the
// chart's cells on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/yviewer_testing.h"
#include "win/yfiledialog.h"

namespace {

// The open dialog's stand-in: the file it chooses (none: cancelled) and the folder it was
// started in.
struct DialogAnswer {
    static std::wstring& File()
    {
        static std::wstring file;
        return file;
    }
    static std::wstring& Folder()
    {
        static std::wstring folder;
        return folder;
    }
    static BOOL Choose(OPENFILENAMEW* record)
    {
        Folder() = record->lpstrInitialDir ? record->lpstrInitialDir : L"";
        if (File().empty() || File().size() + 1 > record->nMaxFile)
            return FALSE;
        wcscpy(record->lpstrFile, File().c_str());
        return TRUE;
    }
};

class ChartWindowTest : public ::testing::Test {
protected:
    ChartWindowTest()
    {
        EXPECT_TRUE(viewer_.UseDataFile(YTestViewer::kDataNormal));
        previousDialog_ = YwSetOpenFileNameFn(&DialogAnswer::Choose);
    }
    ~ChartWindowTest() override
    {
        YwSetOpenFileNameFn(previousDialog_);
        DialogAnswer::File().clear();
    }

    std::wstring WriteChart(const std::wstring& name, const YChartDesc& chart)
    {
        std::string bytes, error;
        EXPECT_TRUE(YChartFileBytes(chart, bytes, error)) << error;
        const std::wstring path = dir_ / (name + L".doz");
        YTestWriteFile(path, bytes);
        return path;
    }
    std::wstring Catalogue(const std::wstring& name) { return WriteChart(name, YTestChart(name)); }
    bool Load(const std::wstring& path) { return viewer_.Window()->LoadChart(YTestStr(path)); }

    YTestViewer viewer_;
    YTestTempDir dir_;
    YwFileNameDialogFn previousDialog_ = nullptr;
};

std::string Narrow(const std::wstring& w) { return YTestNarrow(w); }

// The count line in the window's language.
std::string CountLine(int32_t colours, int32_t stitches)
{
    const bool jp = YwGetUILanguage() == YW_UI_JAPANESE;
    return std::string(jp ? " 全 " : " Total ") + std::to_string(colours) + (jp ? " 色" : " Color") + " / " +
           std::to_string(stitches) + " Count";
}

// The tiny chart as the screen shows it.
void ExpectTiny(YTestViewer& v, const std::wstring& path)
{
    EXPECT_EQ(v.State("title"), "Tavlin Viewer : " + Narrow(path));
    EXPECT_EQ(v.State("chart-open"), "1");
    EXPECT_EQ(v.State("menu 601"), "enabled");
    EXPECT_EQ(v.State("menu 107"), "enabled");
    EXPECT_EQ(v.State("menu 109"), "enabled");
    EXPECT_EQ(v.State("row 1"), "1||{U+2023}|321|1+1| colour 0x407322 mark 8227/253");
    EXPECT_EQ(v.State("count"), CountLine(3, 5));
    EXPECT_EQ(v.State("recent 1"), Narrow(path));
}

void ExpectEmpty(YTestViewer& v)
{
    EXPECT_EQ(v.State("title"), "Tavlin Viewer");
    EXPECT_EQ(v.State("chart-open"), "0");
    EXPECT_EQ(v.State("count"), CountLine(0, 0));
    EXPECT_EQ(v.State("menu 601"), "disabled");
    EXPECT_EQ(v.State("menu 107"), "disabled");
    EXPECT_EQ(v.State("menu 109"), "disabled");
    EXPECT_EQ(v.State("row 1"), "");
    YSize size;
    v.Window()->GetStitch().GetImageSize(size);
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(v.Window()->GetStitch().GetShapeSet()->GetCount(), 0);
}

}  // namespace

// Every road in: the command line, the dialog (started in the remembered folder; cancel
// changes nothing), a recent file and a drop of two names open the chart alike.
TEST_F(ChartWindowTest, EveryRoadOpensTheChart)
{
    const std::wstring tiny = Catalogue(L"tiny");
    const std::wstring lines = Catalogue(L"lines");
    viewer_.SetArgs(L"\"" + tiny + L"\"");
    ASSERT_TRUE(viewer_.Start());
    ExpectTiny(viewer_, tiny);

    DialogAnswer::File().clear();
    EXPECT_TRUE(viewer_.MenuCommand(kYwCmdOpen));
    EXPECT_EQ(Narrow(DialogAnswer::Folder()), Narrow(dir_.Path() + L"\\"));
    ExpectTiny(viewer_, tiny);
    DialogAnswer::File() = lines;
    EXPECT_TRUE(viewer_.ToolBarCommand(kYwCmdOpen));
    EXPECT_EQ(viewer_.State("title"), "Tavlin Viewer : " + Narrow(lines));
    EXPECT_EQ(viewer_.State("recent 2"), Narrow(tiny));
    EXPECT_EQ(viewer_.Window()->GetStitch().GetShapeSet()->GetCount(),
              static_cast<int32_t>(YTestChart(L"lines").lines.size()));

    // A second chart keeps none of the first's lines and numbers its colours from 1.
    EXPECT_TRUE(viewer_.MenuCommand(kYwCmdRecentFirst + 1));
    ExpectTiny(viewer_, tiny);
    EXPECT_EQ(viewer_.Window()->GetStitch().GetShapeSet()->GetCount(), 1);
    EXPECT_EQ(viewer_.Window()->GetNextColourNumber(), 4);

    // Dropped names come joined by line feeds: the first opens.
    viewer_.Window()->OpenFile(YTestStr(lines + L"\n" + tiny), 1, 1);
    EXPECT_EQ(viewer_.State("title"), "Tavlin Viewer : " + Narrow(lines));
    EXPECT_TRUE(viewer_.Boxes().Boxes().empty());
}

// Without a remembered folder the dialog starts in the documents folder.
TEST_F(ChartWindowTest, TheFirstDialogStartsInTheDocuments)
{
    ASSERT_TRUE(viewer_.Start());
    EXPECT_FALSE(viewer_.Window()->RunOpenDialog(viewer_.Window()));
    EXPECT_EQ(Narrow(DialogAnswer::Folder()), Narrow(viewer_.Root() + L"\\documents\\"));
    ExpectEmpty(viewer_);
}

// Failures in both languages: a missing file or one that is no chart keeps the open chart;
// a broken chart ends at the empty one. All remember the folder.
TEST_F(ChartWindowTest, FailuresKeepOrEmptyTheChart)
{
    const std::wstring tiny = Catalogue(L"tiny");
    YChartDesc noPalNoImg = YTestChart(L"fail-omit-ctbl");
    noPalNoImg.omit.push_back("IMG");
    const std::wstring missing = dir_ / L"none.doz";
    const std::string broken = "The file seems to be broken.\n";
    const std::string brokenJp = "このファイルは壊れているため読み込めませんでした。\n";
    struct Case {
        const char* name;
        std::wstring path;
        bool keeps;
        std::vector<std::string> english;
        std::vector<std::string> japanese;
    } cases[] = {
        {"missing", missing, true,
         {"The file doesn't exist.\nPlease check the file name.\nFile name:[" + Narrow(missing) + "]"},
         {"指定されたファイルが見つかりません。\nファイル名を確認してください。\nファイル名:[" + Narrow(missing) + "]"}},
        {"not a pack", WriteChart(L"notpack", YTestChart(L"notpack")), true,
         {"The file isn't a file of Tavlin.\n Only a file with a extention .doz can be loaded.\n"
          " Files with extention .bmp/.png/.jpg can be imported by [File]-[Import]."},
         {"このファイルはTavlinのファイルではないので、読み込めません。\n拡張子が.doz のファイルのみ読み込めます。\n"
          "拡張子が bmp/png/jpg のファイルは、[ファイル]-[インポート]をご利用ください。"}},
        {"the data file", YTestBuildPath(L"VAZ5004.DAT"), true,
         {"The file isn't a file of Tavlin.\n Only a file with a extention .doz can be loaded.\n"
          " Files with extention .bmp/.png/.jpg can be imported by [File]-[Import]."},
         {}},
        {"no INF", Catalogue(L"fail-omit-inf"), false, {broken + "No INF Block.\n"}, {brokenJp + "No INF Block.\n"}},
        {"no FB2", Catalogue(L"fail-no-fb2"), false,
         {"The FB2 block doesn't exist.", broken + "No FB2 Block.\n"},
         {"FB2がありません。", brokenJp + "No FB2 Block.\n"}},
        {"text length -1", Catalogue(L"fail-text-minus1"), false,
         {"The FB2 block doesn't exist.", broken + "No FB2 Block.\n"}, {}},
        {"newer", Catalogue(L"newer-10907"), false,
         {"I'm sorry but this file was created with newer version of Tavlin.\n"
          "Please use the latest version of Tavlin to read the file.\nThank you.\n"},
         {"このファイルは、新しいバージョンのTavlinで作成されているため読み込めませんでした。\n"
          "申し訳ありませんが、Tavlinを最新のバージョンへアップデートしてください。\nよろしくお願いいたします。\n"}},
        {"no CTBL", Catalogue(L"fail-omit-ctbl"), false, {broken + "No PAL Block.\n"}, {}},
        {"no CTBL, no IMG", WriteChart(L"nopalimg", noPalNoImg), false, {broken + "No PAL Block.\nNo IMG Block.\n"},
         {}},
        {"IMG not a picture", Catalogue(L"fail-img-notpng"), false, {broken + "No IMG Block.\n"}, {}},
    };
    for (int language : {2, 1}) {
        if (language == 1)
            viewer_.SetArgs(L"-L:jpn");
        ASSERT_TRUE(viewer_.Start());
        for (const Case& c : cases) {
            const std::vector<std::string>& texts = language == 1 ? c.japanese : c.english;
            if (texts.empty())
                continue;
            SCOPED_TRACE(std::string(c.name) + (language == 1 ? " (Japanese)" : ""));
            ASSERT_TRUE(Load(tiny));
            const size_t before = viewer_.Boxes().Boxes().size();
            for (size_t i = 0; i < texts.size(); ++i)
                viewer_.Boxes().Expect(IDOK);
            EXPECT_FALSE(Load(c.path));
            ASSERT_EQ(viewer_.Boxes().Boxes().size(), before + texts.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                const YTestMsgBox& box = viewer_.Boxes().Boxes()[before + i];
                EXPECT_EQ(box.text, texts[i]);
                EXPECT_EQ(box.title, language == 1 ? "ファイルを開く" : "Open File");
            }
            if (c.keeps)
                ExpectTiny(viewer_, tiny);
            else
                ExpectEmpty(viewer_);
            YStr folder;
            YwIniRead("[Default]", "DOZ_LastLoadedDir", folder, "");
            const std::wstring& p = c.path;
            EXPECT_EQ(YTestText(folder), Narrow(p.substr(0, p.find_last_of(L'\\') + 1)));
        }
        viewer_.Finish();
    }
}

// Closing by the command and by the menu bar's close box: the empty chart, and the brand's
// last-colour key written empty.
TEST_F(ChartWindowTest, ClosingLeavesTheEmptyChart)
{
    ASSERT_TRUE(viewer_.Start());
    const std::wstring tiny = Catalogue(L"tiny");
    ASSERT_TRUE(Load(tiny));
    EXPECT_TRUE(viewer_.MenuCommand(kYwCmdClose));
    ExpectEmpty(viewer_);
    YStr value;
    YwIniRead("[Default]", "LastColor_1", value, "unset");
    EXPECT_EQ(YTestText(value), "");

    ASSERT_TRUE(Load(tiny));
    SendMessageW(viewer_.Window()->GetHandle(), WM_COMMAND, MAKEWPARAM(kYwIdMenuBar, kYwNotifyMenuCloseBox), 0);
    ExpectEmpty(viewer_);
    EXPECT_FALSE(viewer_.MenuCommand(kYwCmdClose));
}
