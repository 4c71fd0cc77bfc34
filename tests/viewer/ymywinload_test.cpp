// The main window opening and closing charts: by the command line, the dialog, the recent
// files and a drop; failures that keep the chart and those that end at the empty chart; the
// chart's cells on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "base/yuilang.h"
#include "gdi/ymemdc.h"
#include "viewer/ychartload.h"
#include "viewer/yclothcolor.h"
#include "viewer/ystitchdraw.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/yviewer_testing.h"
#include "widgets/yheader_testing.h"
#include "win/yfiledialog.h"
#include "ypackwriter.h"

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
    EXPECT_EQ(v.State("title"), "Tavlin Viewer : " + YTestNarrow(path));
    EXPECT_EQ(v.State("chart-open"), "1");
    EXPECT_EQ(v.State("menu 601"), "enabled");
    EXPECT_EQ(v.State("menu 107"), "enabled");
    EXPECT_EQ(v.State("menu 109"), "enabled");
    EXPECT_EQ(v.State("row 1"), "1||{U+2023}|321|1+1| colour 0x407322 mark 8227/253");
    EXPECT_EQ(v.State("count"), CountLine(3, 5));
    EXPECT_EQ(v.State("recent 1"), YTestNarrow(path));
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

namespace {

std::vector<bool> g_mainShown;  // per box: whether the main window stood when it came
uint32_t RecordMainShown(const YMsgBoxRequest& request)
{
    (void)request;
    YWin0* main = YwGetMainWindow();
    g_mainShown.push_back(main && main->GetHandle() && IsWindowVisible(main->GetHandle()));
    return kYwIdOk;
}

}  // namespace

// A chart named on the command line is opened once the window stands: its failure shows
// over the main window, not on an empty screen.
TEST_F(ChartWindowTest, ACommandLineFailureShowsOverTheStandingWindow)
{
    viewer_.SetArgs(L"\"" + (dir_ / L"none.doz") + L"\"");
    g_mainShown.clear();
    const YwMessageBoxFn previous = YwSetMessageBoxFn(&RecordMainShown);
    ASSERT_TRUE(viewer_.Start());
    YwSetMessageBoxFn(previous);
    EXPECT_EQ(g_mainShown, std::vector<bool>{true});
}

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
    EXPECT_EQ(YTestNarrow(DialogAnswer::Folder()), YTestNarrow(dir_.Path() + L"\\"));
    ExpectTiny(viewer_, tiny);
    DialogAnswer::File() = lines;
    EXPECT_TRUE(viewer_.ToolBarCommand(kYwCmdOpen));
    EXPECT_EQ(viewer_.State("title"), "Tavlin Viewer : " + YTestNarrow(lines));
    EXPECT_EQ(viewer_.State("recent 2"), YTestNarrow(tiny));
    EXPECT_EQ(viewer_.Window()->GetStitch().GetShapeSet()->GetCount(),
              static_cast<int32_t>(YTestChart(L"lines").lines.size()));

    // A second chart keeps none of the first's lines and numbers its colours from 1.
    EXPECT_TRUE(viewer_.MenuCommand(kYwCmdRecentFirst + 1));
    ExpectTiny(viewer_, tiny);
    EXPECT_EQ(viewer_.Window()->GetStitch().GetShapeSet()->GetCount(), 1);
    EXPECT_EQ(viewer_.Window()->GetNextColourNumber(), 4);

    // Dropped names come joined by line feeds: the first opens.
    viewer_.Window()->OpenFile(YTestStr(lines + L"\n" + tiny), 1, 1);
    EXPECT_EQ(viewer_.State("title"), "Tavlin Viewer : " + YTestNarrow(lines));
    EXPECT_TRUE(viewer_.Boxes().Boxes().empty());
}

// Without a remembered folder the dialog starts in the documents folder.
TEST_F(ChartWindowTest, TheFirstDialogStartsInTheDocuments)
{
    ASSERT_TRUE(viewer_.Start());
    EXPECT_FALSE(viewer_.Window()->RunOpenDialog(viewer_.Window()));
    EXPECT_EQ(YTestNarrow(DialogAnswer::Folder()), YTestNarrow(viewer_.Root() + L"\\documents\\"));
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
         {"The file doesn't exist.\nPlease check the file name.\nFile name:[" + YTestNarrow(missing) + "]"},
         {"指定されたファイルが見つかりません。\nファイル名を確認してください。\nファイル名:[" + YTestNarrow(missing) + "]"}},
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
            EXPECT_EQ(YTestText(folder), YTestNarrow(p.substr(0, p.find_last_of(L'\\') + 1)));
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

namespace {

// The catalogue's charts that open: every one but the failures.
bool Opens(const std::wstring& name)
{
    return name.compare(0, 5, L"fail-") != 0 && name != L"newer-10907" && name != L"notpack";
}

// The dump's lines that tell one chart from another, file name aside.
std::string ChartLines(YTestViewer& v)
{
    std::string out;
    const std::string dump = v.StateDump();
    size_t at = 0;
    while (at < dump.size()) {
        const size_t end = dump.find('\n', at);
        const std::string line = dump.substr(at, end - at + 1);
        if (line.compare(0, 6, "title:") != 0 && line.compare(0, 7, "recent ") != 0)
            out += line;
        at = end + 1;
    }
    return out;
}

}  // namespace

// Each chart of the catalogue shows what its description holds: its title, one row a colour
// in the table's order numbered from 1 with its mark, name and count, its cloth, the bead
// tick; the comment in the comment editor.
TEST_F(ChartWindowTest, CatalogueChartsShowWhatTheyHold)
{
    ASSERT_TRUE(viewer_.Start());
    for (const std::wstring& name : YTestCatalogue()) {
        if (!Opens(name))
            continue;
        SCOPED_TRACE(YTestNarrow(name));
        const YChartDesc chart = YTestChart(name);
        const std::wstring path = Catalogue(name);
        ASSERT_TRUE(Load(path));
        EXPECT_EQ(viewer_.State("title"), "Tavlin Viewer : " + YTestNarrow(path));
        EXPECT_EQ(viewer_.State("recent 1"), YTestNarrow(path));
        EXPECT_EQ(viewer_.State("chart-open"), "1");
        EXPECT_EQ(viewer_.Window()->GetStitch().GetRulerMode(), chart.ruler);
        EXPECT_EQ(viewer_.Window()->GetStitch().GetStaggerParity(), chart.parity);
        const bool beads = (chart.chartType & 0xF0) == 0x10;
        EXPECT_EQ(viewer_.State("menu 311"), beads ? "enabled ticked" : "enabled");
        EXPECT_EQ((viewer_.Window()->GetStitch().GetDisplayFlags() & YStitch::kRealBeads) != 0, beads);

        int32_t row = 0;
        for (size_t i = 0; i < chart.entries.size(); ++i) {
            const YChartEntry& e = chart.entries[i];
            if (e.markCode == 0)
                continue;
            ++row;
            const YLBItem_Col* item = viewer_.Window()->GetColourList().GetItemAt(row);
            ASSERT_NE(item, nullptr);
            // The viewer holds 50 bytes of a name. The charsets, fallback and open colours
            // charts' names with "{TAG:text}" runs, as the list holds them: a mark by its code,
            // style codes in braces; the Symbol charset's letters have no text of their own, and
            // count.
            const struct {
                const char* given;
                const char* label;
                int32_t characters;
            } tagged[] = {{"Chinese {59:繁體}", "Chinese 繁體", 10},
                          {"Chinese {61:简体}", "Chinese 简体", 10},
                          {"Symbol {98:abg}", "Symbol ", 10},
                          {"Marks {253:‣…}", "Marks {U+2023}{U+2026}", 8},
                          {"Vietnamese {34:ươđa}", "Vietnamese ươđa", 15},
                          {"Armenian {250:Աբ}", "Armenian Աբ", 11},
                          {"Thai {52:กขค}", "Thai กขค", 8},
                          {"Traditional {60:臺灣}", "Traditional 臺灣", 14},
                          {"CJK {64:字漢}", "CJK 字漢", 6},
                          {"Symbol {98:jv¦}", "Symbol ", 10},
                          {"Symbol {98:ÁÂÃ}", "Symbol ", 10},
                          {"Symbol {98:£³}", "Symbol ", 9},
                          {"Symbol {98:ÜÝß}", "Symbol ", 10},
                          {"Symbol {98:¦}", "Symbol ", 8},
                          {"Green{255:C0D}", "Green{C0D}", 5},
                          {"Blue{255:TOB0B}", "Blue{TOB0B}", 4},
                          {"Brown{255:C0D}", "Brown{C0D}", 5}};
            if (e.name.find('{') != std::string::npos) {
                bool known = false;
                for (const auto& t : tagged) {
                    if (e.name != t.given)
                        continue;
                    known = true;
                    EXPECT_EQ(YTestLabel(item->text2), t.label);
                    EXPECT_EQ(item->text2.CharCount(), t.characters);
                }
                EXPECT_TRUE(known) << "a tagged name without its expected text: " << e.name;
            } else {
                EXPECT_EQ(YTestText(item->text2), e.name.substr(0, 50));
            }
            std::string fields = YTestLabel(item->text);
            EXPECT_EQ(fields.substr(0, fields.find('\n')), std::to_string(row));
            if (chart.version >= kYChartFinalColours) {
                EXPECT_EQ(item->colour, e.colour);
            }
        }
        EXPECT_EQ(viewer_.Window()->GetColourList().GetCount(), row);
        EXPECT_EQ(viewer_.Window()->GetNextColourNumber(), row + 1);

        // The view's lines are the chart's: by kind and colour, and the cut lines.
        int32_t cut = 0, back = 0;
        for (const YChartLine& line : chart.lines) {
            cut += line.kind == kYLineCut ? 1 : 0;
            back += line.kind == kYLineBack && !chart.entries.empty() && line.colour == chart.entries[0].colour ? 1 : 0;
        }
        YStitch& view = viewer_.Window()->GetStitch();
        EXPECT_EQ(view.CountCutLines(), cut);
        if (!chart.entries.empty() && chart.version >= kYChartFinalColours) {
            EXPECT_EQ(view.CountShapesOfKind(kYLineBack, chart.entries[0].colour), back);
        }

        const uint32_t cloth = chart.ClothPixel();
        EXPECT_EQ(viewer_.Window()->GetStitch().GetBackgroundColour(), cloth);
        if (chart.clothIndex >= 0 && chart.clothIndex < 8) {
            YStr clothName;
            COLORREF c = 0;
            YwGetClothColor(chart.clothIndex, clothName, c);
            EXPECT_EQ(viewer_.State("colour"), YTestViewer::Hex(cloth) + " " + YTestText(clothName));
        }
        YStr comment;
        viewer_.Window()->GetCommentEdit().GetText(comment);
        EXPECT_EQ(YTestText(comment).empty(), !chart.hasComment || chart.comment.empty());
        if (name == L"comment-41") {
            EXPECT_GE(viewer_.Window()->GetCommentEdit().GetRowCount(), 41);
        }
    }
}

// A chart packed with gzip, or under the other document name, shows and paints as the
// plain one.
TEST_F(ChartWindowTest, PackedTwinsShowAlike)
{
    ASSERT_TRUE(viewer_.Start());
    for (const wchar_t* name : {L"tiny-gzip", L"app"}) {
        SCOPED_TRACE(YTestNarrow(name));
        YChartDesc plain = YTestChart(name);
        plain.gzip.clear();
        plain.docName = YTestChart(L"tiny").docName;
        ASSERT_TRUE(Load(WriteChart(std::wstring(name) + L"-plain", plain)));
        YTestViewer::Settle();
        const std::string expected = ChartLines(viewer_);
        const YTestViewer::ViewImage expectedView = viewer_.ViewDump();
        ASSERT_TRUE(Load(Catalogue(name)));
        YTestViewer::Settle();
        EXPECT_EQ(ChartLines(viewer_), expected);
        EXPECT_TRUE(viewer_.ViewDump().pixels == expectedView.pixels);
        viewer_.SaveViewOnFailure("ymywinload-twin");
    }
}

// The mark plane from the colours: a chart without "ATTR" still has its marks; a stitch in
// the cloth's colour keeps its mark only when the cloth is a colour of its own.
TEST_F(ChartWindowTest, MarksFollowTheColours)
{
    ASSERT_TRUE(viewer_.Start());
    YStitch& view = viewer_.Window()->GetStitch();
    ASSERT_TRUE(Load(Catalogue(L"tiny")));
    std::vector<uint32_t> marks;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            marks.push_back(view.GetImage()->Plane(1)->GetPixelValue(x, y));
    EXPECT_NE(marks[0], 0u);
    ASSERT_TRUE(Load(Catalogue(L"fail-omit-attr")));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(view.GetImage()->Plane(1)->GetPixelValue(x, y), marks[static_cast<size_t>(y * 6 + x)]);

    // Cell (0, 0) stitched in white on white cloth: standard cloth, then the same white as
    // the chart's own colour.
    for (int16_t index : {0, 255}) {
        YChartDesc chart = YTestChart(L"tiny");
        chart.entries[0].colour = 0xFFFFFF;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                chart.img[static_cast<size_t>(y * chart.width + x)] = 0xFFFFFF;
        chart.clothIndex = index;
        chart.clothColour = 0xFFFFFF;
        ASSERT_TRUE(Load(WriteChart(L"white" + std::to_wstring(index), chart)));
        EXPECT_EQ(view.GetImage()->Plane(1)->GetPixelValue(0, 0), index == 255 ? 1u : 0u) << index;
        EXPECT_EQ(view.GetImage()->Plane(1)->GetPixelValue(2, 0), 2u);
    }
}

// The view's pixels: at x4 a whole stitch's cell holds its thread colour and its mark in
// the mark's ink, and a cloth cell only cloth; at x2 no marks; in the real view the cell is
// the texture tile of the level, shaded, for thread, beads and Aida alike; a repaint of part
// of the view equals the whole paint.
TEST_F(ChartWindowTest, TheViewPaintsTheChartsCells)
{
    ASSERT_TRUE(viewer_.Start());
    YStitch& view = viewer_.Window()->GetStitch();
    ASSERT_TRUE(Load(Catalogue(L"tiny")));
    // The cells alone: no lines over them, no grid, no centre mark.
    view.ClearShapes(0);
    view.ShowGrid(false);
    view.SetOptionFlag(YDBase::kOptCentreMark, false);
    const COLORREF red = view.GetImage()->Plane(0)->GetPixel(0, 0);
    const COLORREF white = 0xFFFFFF;
    YChar mark;
    uint32_t ink = 0;
    ASSERT_TRUE(view.markTable.GetMark(1, red, mark, ink));

    // Counts the pixels of image cell (k, r) that are each colour.
    auto cellPixels = [&](const YTestViewer::ViewImage& image, int32_t k, int32_t r, COLORREF colour) {
        int32_t n = 0;
        for (int32_t y = view.BufferY(r * 2); y < view.BufferY(r * 2 + 2); ++y)
            for (int32_t x = view.BufferX(k * 2); x < view.BufferX(k * 2 + 2); ++x)
                n += image.Pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    for (uint16_t zoom = kYwCmdZoom1; zoom <= kYwCmdZoom10; ++zoom) {
        SCOPED_TRACE(zoom);
        ASSERT_TRUE(viewer_.MenuCommand(zoom));
        const YTestViewer::ViewImage image = viewer_.ViewDump();
        const int32_t area = (view.BufferX(2) - view.BufferX(0)) * (view.BufferY(2) - view.BufferY(0));
        const int32_t inked = cellPixels(image, 0, 0, ink);
        EXPECT_EQ(cellPixels(image, 0, 0, red) + inked, area);
        EXPECT_EQ(inked > 0, zoom >= kYwCmdZoom4);
        EXPECT_EQ(cellPixels(image, 2, 0, white), area);
        viewer_.SaveViewOnFailure("ymywinload-marks");
    }
    // Counts 14 across and 16 down: at x4 a cell is 8 pixels wide and 7 high.
    ASSERT_TRUE(viewer_.MenuCommand(kYwCmdZoom4));
    {
        YChartDesc tall = YTestChart(L"tiny");
        tall.vCount = 16.0f;
        ASSERT_TRUE(Load(WriteChart(L"tall", tall)));
        view.ClearShapes(0);
        const YTestViewer::ViewImage image = viewer_.ViewDump();
        EXPECT_EQ(view.BufferX(2) - view.BufferX(0), 8);
        EXPECT_EQ(view.BufferY(2) - view.BufferY(0), 7);
        const int32_t inked = cellPixels(image, 0, 0, ink);
        EXPECT_GT(inked, 0);
        EXPECT_EQ(cellPixels(image, 0, 0, red) + inked, 56);
        EXPECT_EQ(cellPixels(image, 0, 1, white), 56);
    }

    ASSERT_TRUE(viewer_.MenuCommand(kYwCmdZoom4));
    for (const wchar_t* name : {L"tiny", L"beads", L"aida-custom"}) {
        SCOPED_TRACE(YTestNarrow(name));
        ASSERT_TRUE(Load(Catalogue(name)));
        view.ClearShapes(0);
        view.ShowGrid(false);
        view.SetOptionFlag(YDBase::kOptCentreMark, false);
        view.SetDisplayFlag(YStitch::kRealView, true);
        const YTestViewer::ViewImage image = viewer_.ViewDump();
        view.SetDisplayFlag(YStitch::kRealView, false);
        YRealViewTile tile;
        ASSERT_TRUE(YwRealViewTile(4, (view.GetDisplayFlags() & YStitch::kRealBeads) != 0, view.info.fb2.clothKind,
                                   tile));
        YDIB expected;
        ASSERT_TRUE(expected.Create(image.width, image.height, 32));
        // Cell (0, 0) is stitched in every one of them; cell (2, 0) is cloth, of the other
        // chessboard square.
        const int32_t step = tile.size + 1;
        const COLORREF thread = view.GetImage()->Plane(0)->GetPixel(0, 0);
        const COLORREF cloth = view.GetBackgroundColour();
        for (int32_t k : {0, 1}) {
            const YRect cell(view.BufferX(k * 4), view.BufferY(0), view.BufferX(k * 4 + 2) - 1, view.BufferY(2) - 1);
            if (k == 0)
                YwShadeTextureCell(expected, thread, cloth, view.texture, 2 * step, step, true, cell, tile.rect);
            else
                YwShadeTextureCell(expected, cloth, cloth, view.texture, step, step, false, cell, tile.rect);
            GdiFlush();
            for (int32_t y = cell.top; y <= cell.bottom; ++y)
                for (int32_t x = cell.left; x <= cell.right; ++x)
                    ASSERT_EQ(image.Pixel(x, y), expected.GetPixel(x, y)) << x << ", " << y;
        }
        viewer_.SaveViewOnFailure("ymywinload-real");
    }

    // A repaint of a rectangle that begins inside a cell, over a spoiled buffer.
    ASSERT_TRUE(Load(Catalogue(L"partials")));
    const YTestViewer::ViewImage whole = viewer_.ViewDump();
    view.GetViewBuffer().Fill(RGB(255, 0, 255));
    {
        YDIB target;
        ASSERT_TRUE(target.Create(whole.width, whole.height, 32));
        YMemDC dc{YDCWindow(nullptr)};
        dc.SelectObject(&target);
        view.PaintRect(&dc, YRect(3, 1, 4, 2), false);
    }
    GdiFlush();
    for (int32_t y = view.BufferY(0); y < view.BufferY(4); ++y)
        for (int32_t x = view.BufferX(2); x < view.BufferX(6); ++x)
            ASSERT_EQ(view.GetViewBuffer().GetPixel(x, y), whole.Pixel(x, y)) << x << ", " << y;
}

// Damaged files through the window: each one gives the boxes the reader's outcome calls for
// and then a whole chart, the empty chart, or (not a chart at all) the chart open before;
// never half a chart. The gzip twin of the tiny chart is 755 bytes: the pack's header (0 to
// 47), then the entries INF (48 to 190), CTBL (191 to 289), IMG (291 to 423), ATTR (424 to
// 546), ATTR2 (547 to 658) and BACKSTH2 (659 on, its data from 693), each a header and its
// compressed bytes. It
// is cut (even steps) or has a byte changed (odd steps) at 24 places through it; a chart
// without ATTR, ATTR2 or BACKSTH2 is whole (their planes and lines start empty), so that
// damage there loads the chart under a box that names the block (none for a byte the reader
// skips: an entry header's unused bytes, the high byte of its flags).
TEST_F(ChartWindowTest, DamagedFilesGiveAChartOrAMessage)
{
    ASSERT_TRUE(viewer_.Start());
    const std::wstring tiny = Catalogue(L"tiny");
    std::string bytes, error;
    ASSERT_TRUE(YChartFileBytes(YTestChart(L"tiny-gzip"), bytes, error)) << error;
    ASSERT_EQ(bytes.size(), 755u);
    const std::wstring damaged = dir_ / L"damaged.doz";
    enum Outcome { kNotAChart, kBroken, kLoads };
    const std::string notAFile = "The file isn't a file of Tavlin.\n Only a file with a extention .doz can be loaded.\n"
                                 " Files with extention .bmp/.png/.jpg can be imported by [File]-[Import].";
    const std::string broken = "The file seems to be broken.\n";
    const struct {
        size_t at;
        Outcome outcome;
        const char* missing;  // the broken box's list of blocks
    } steps[] = {
        {0, kNotAChart, ""},     {31, kNotAChart, ""},   {62, kBroken, "No INF Block.\n"},
        {94, kBroken, "No INF Block.\n"},    {125, kBroken, "No INF Block.\n"}, {157, kBroken, "No INF Block.\n"},
        {188, kBroken, "No INF Block.\n"},   {220, kBroken, "No PAL Block.\n"},
        {251, kBroken, "CTBL Block cut short.\nNo IMG Block.\n"},                     {283, kBroken, "No PAL Block.\n"},
        {314, kBroken, "No IMG Block.\n"},   {346, kBroken, "No IMG Block.\n"}, {377, kBroken, "No IMG Block.\n"},
        {408, kBroken, "No IMG Block.\n"},   {440, kLoads, ""},  {471, kLoads, "ATTR Block damaged.\n"},
        {503, kLoads, "ATTR Block cut short.\n"}, {534, kLoads, "ATTR Block damaged.\n"}, {566, kLoads, ""},
        {597, kLoads, "ATTR2 Block damaged.\n"},  {629, kLoads, "ATTR2 Block cut short.\n"}, {660, kLoads, ""},
        {692, kLoads, ""}, {723, kLoads, "BACKSTH2 Block damaged.\n"},
    };
    for (size_t step = 0; step < 24; ++step) {
        const size_t at = steps[step].at;
        ASSERT_EQ(at, bytes.size() * step / 24);
        std::string copy = bytes;
        if (step % 2 == 0)
            copy.resize(at);
        else
            copy[at] = static_cast<char>(copy[at] ^ 0x5A);
        SCOPED_TRACE(std::to_string(step) + (step % 2 == 0 ? " cut at " : " byte changed at ") + std::to_string(at));
        ASSERT_TRUE(YTestWriteFile(damaged, copy));

        ASSERT_TRUE(Load(tiny));
        const size_t before = viewer_.Boxes().Boxes().size();
        const Outcome outcome = steps[step].outcome;
        // A block the file's end cuts short keeps what was whole: the chart loads under a box.
        const bool says = outcome != kLoads || *steps[step].missing;
        if (says)
            viewer_.Boxes().Expect(IDOK);
        EXPECT_EQ(Load(damaged), outcome == kLoads);
        ASSERT_EQ(viewer_.Boxes().Boxes().size(), before + (says ? 1u : 0u));
        if (outcome == kLoads && says) {
            EXPECT_EQ(viewer_.Boxes().Boxes()[before].text, broken + steps[step].missing);
        }
        if (outcome == kLoads) {
            EXPECT_EQ(viewer_.State("title"), "Tavlin Viewer : " + YTestNarrow(damaged));
            EXPECT_EQ(viewer_.Window()->GetColourList().GetCount(), 3);
        } else if (outcome == kBroken) {
            EXPECT_EQ(viewer_.Boxes().Boxes()[before].text, broken + steps[step].missing);
            ExpectEmpty(viewer_);
        } else {
            EXPECT_EQ(viewer_.Boxes().Boxes()[before].text, notAFile);
            ExpectTiny(viewer_, tiny);
        }
    }
    // The lines' compressed data cut, by the file's end or inside the block itself (its stream
    // stopping at 700 with its entry's size saying so): the chart loads under the box that
    // names the block.
    ASSERT_EQ(bytes.substr(659, 34), YPackEntryHeaderBytes(2, 0, 755 - 693, "BACKSTH2"));
    const std::string inside =
        bytes.substr(0, 659) + YPackEntryHeaderBytes(2, 0, 700 - 693, "BACKSTH2") + bytes.substr(693, 700 - 693);
    const std::string copies[] = {bytes.substr(0, 700), inside};
    for (const std::string& copy : copies) {
        SCOPED_TRACE(&copy == &copies[0] ? "cut at 700" : "stream stopping at 700");
        ASSERT_TRUE(YTestWriteFile(damaged, copy));
        ASSERT_TRUE(Load(tiny));
        const size_t before = viewer_.Boxes().Boxes().size();
        viewer_.Boxes().Expect(IDOK);
        EXPECT_TRUE(Load(damaged));
        ASSERT_EQ(viewer_.Boxes().Boxes().size(), before + 1);
        EXPECT_EQ(viewer_.Boxes().Boxes()[before].text, broken + "BACKSTH2 Block cut short.\n");
        EXPECT_EQ(viewer_.State("title"), "Tavlin Viewer : " + YTestNarrow(damaged));
        EXPECT_EQ(viewer_.Window()->GetColourList().GetCount(), 3);
    }
}

namespace {

// Where an entry's data lies in a pack's bytes (the first entry of that name).
bool PackEntryData(const std::string& pack, const std::string& name, size_t& at, size_t& size)
{
    size_t pos = 48;
    while (pos + 26 <= pack.size()) {
        uint32_t dataSize = 0;
        int16_t nameLength = 0;
        std::memcpy(&dataSize, &pack[pos + 4], 4);
        std::memcpy(&nameLength, &pack[pos + 24], 2);
        const size_t data = pos + 26 + static_cast<size_t>(nameLength);
        if (nameLength < 0 || data + dataSize > pack.size())
            return false;
        if (pack.compare(pos + 26, static_cast<size_t>(nameLength), name) == 0) {
            at = data;
            size = dataSize;
            return true;
        }
        pos = data + dataSize;
    }
    return false;
}

}  // namespace

// A compressed block the chart can do without whose stream fails its check (a byte of its
// data or of its check value changed), through the window in both languages: the chart opens
// without that block, as without a block that is not there, under one box that names each
// such block; the blocks it must have still fail it as missing ones do.
TEST_F(ChartWindowTest, ADamagedBlockTheChartCanDoWithoutIsNamedInTheBox)
{
    YChartDesc chart = YTestChart(L"tiny-gzip");
    chart.hasComment = true;
    chart.comment = {"first line", "second line"};
    YChartDesc old = YTestChart(L"old-10400");
    old.gzip = {"INF", "CTBL", "IMG", "ATTR", "ATTR2", "BACKSTH", "COMMENT"};
    std::string bytes, oldBytes, error;
    ASSERT_TRUE(YChartFileBytes(chart, bytes, error)) << error;
    ASSERT_TRUE(YChartFileBytes(old, oldBytes, error)) << error;
    // One byte changed in the middle of the block's deflate data, or in its check value (the
    // data then unpacks whole).
    enum Where { kData, kCheck };
    auto damage = [](std::string file, const std::string& block, Where where) {
        size_t at = 0, size = 0;
        EXPECT_TRUE(PackEntryData(file, block, at, size)) << block;
        EXPECT_GT(size, 18u) << block;
        const size_t i = where == kData ? at + 10 + (size - 18) / 2 : at + size - 8;
        file[i] = static_cast<char>(file[i] ^ 0x5A);
        return file;
    };
    const struct {
        const char* what;
        std::string file;
        bool ok;
        const char* lines;  // the box's list of blocks
        int32_t shapes;     // the lines the view holds
        bool comment;       // the comment tab holds the comment
    } cases[] = {
        {"ATTR data", damage(bytes, "ATTR", kData), true, "ATTR Block damaged.\n", 1, true},
        {"ATTR check value", damage(bytes, "ATTR", kCheck), true, "ATTR Block damaged.\n", 1, true},
        {"ATTR2 data", damage(bytes, "ATTR2", kData), true, "ATTR2 Block damaged.\n", 1, true},
        {"ATTR2 check value", damage(bytes, "ATTR2", kCheck), true, "ATTR2 Block damaged.\n", 1, true},
        {"BACKSTH2 data", damage(bytes, "BACKSTH2", kData), true, "BACKSTH2 Block damaged.\n", 0, true},
        {"BACKSTH2 check value", damage(bytes, "BACKSTH2", kCheck), true, "BACKSTH2 Block damaged.\n", 0, true},
        {"COMMENT data", damage(bytes, "COMMENT", kData), true, "COMMENT Block damaged.\n", 1, false},
        {"COMMENT check value", damage(bytes, "COMMENT", kCheck), true, "COMMENT Block damaged.\n", 1, false},
        {"old BACKSTH data", damage(oldBytes, "BACKSTH", kData), true, "BACKSTH Block damaged.\n", 0, true},
        {"old BACKSTH check value", damage(oldBytes, "BACKSTH", kCheck), true, "BACKSTH Block damaged.\n", 0, true},
        {"all five at once",
         damage(damage(damage(damage(bytes, "ATTR", kData), "ATTR2", kCheck), "BACKSTH2", kData), "COMMENT", kCheck),
         true, "ATTR Block damaged.\nATTR2 Block damaged.\nBACKSTH2 Block damaged.\nCOMMENT Block damaged.\n", 0,
         false},
        // The blocks a chart cannot do without fail it as before.
        {"CTBL data", damage(bytes, "CTBL", kData), false, "No PAL Block.\n", 0, false},
        {"IMG data", damage(bytes, "IMG", kData), false, "No IMG Block.\n", 0, false},
        {"INF data", damage(bytes, "INF", kData), false, "No INF Block.\n", 0, false},
    };
    // A block the chart opens without is named in the user's language; the lines of the blocks
    // it cannot do without stand as they are.
    auto InJapanese = [](std::string lines) {
        const std::string english = " Block damaged.";
        for (size_t at; (at = lines.find(english)) != std::string::npos;)
            lines.replace(at, english.size(), "ブロックが壊れています。");
        return lines;
    };
    const std::wstring tiny = Catalogue(L"tiny");
    const std::wstring damaged = dir_ / L"damaged.doz";
    for (int language : {2, 1}) {
        if (language == 1)
            viewer_.SetArgs(L"-L:jpn");
        ASSERT_TRUE(viewer_.Start());
        const std::string head = language == 1 ? "このファイルは一部が壊れています。\n" : "The file seems to be broken.\n";
        const std::string brokenHead =
            language == 1 ? "このファイルは壊れているため読み込めませんでした。\n" : "The file seems to be broken.\n";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (language == 1 ? " (Japanese)" : ""));
            ASSERT_TRUE(YTestWriteFile(damaged, c.file));
            ASSERT_TRUE(Load(tiny));
            const size_t before = viewer_.Boxes().Boxes().size();
            viewer_.Boxes().Expect(IDOK);
            EXPECT_EQ(Load(damaged), c.ok);
            ASSERT_EQ(viewer_.Boxes().Boxes().size(), before + 1);
            const YTestMsgBox& box = viewer_.Boxes().Boxes()[before];
            EXPECT_EQ(box.text, (c.ok ? head : brokenHead) + (language == 1 ? InJapanese(c.lines) : c.lines));
            EXPECT_EQ(box.title, language == 1 ? "ファイルを開く" : "Open File");
            if (!c.ok) {
                ExpectEmpty(viewer_);
                continue;
            }
            EXPECT_EQ(viewer_.State("title"), "Tavlin Viewer : " + YTestNarrow(damaged));
            EXPECT_EQ(viewer_.Window()->GetColourList().GetCount(), 3);
            EXPECT_EQ(viewer_.Window()->GetStitch().GetShapeSet()->GetCount(), c.shapes);
            EXPECT_EQ(!viewer_.Window()->GetCommentEdit().IsEmpty(), c.comment);
        }
        viewer_.Finish();
    }
}

namespace {

// True when the test program runs on the page heap (scripts/page-heap), where every block
// ends on the last byte of a page of its own.
bool UnderPageHeap()
{
    char* volatile one = new char[1];
    char* volatile three = new char[3];
    const bool paged = (reinterpret_cast<uintptr_t>(one) & 4095) == 4095 &&
                       (reinterpret_cast<uintptr_t>(three) & 4095) == 4093;
    delete[] one;
    delete[] three;
    return paged;
}

}  // namespace

// A chart of a few kilobytes whose comment is a million empty lines opens, its comment whole
// on the "Comment" tab, each line its own paragraph down to the last: the rows are taken in
// as they come, not numbered again from the first with each one.
TEST_F(ChartWindowTest, ACommentOfAMillionEmptyLinesOpensWhole)
{
    if (UnderPageHeap())
        GTEST_SKIP() << "a million rows are more blocks than the page heap gives";
    YChartDesc chart = YTestChart(L"tiny-gzip");
    chart.hasComment = true;
    chart.comment.assign(1000000, std::string());
    const std::wstring path = WriteChart(L"million", chart);
    ASSERT_TRUE(viewer_.Start());
    ASSERT_TRUE(Load(path));
    EXPECT_TRUE(viewer_.Boxes().Boxes().empty());
    YSEdit& comment = viewer_.Window()->GetCommentEdit();
    viewer_.Window()->GetChartTabs().SelectTab(2, true);
    YTestViewer::Pump();
    ASSERT_EQ(comment.GetRowCount(), 1000001);
    EXPECT_EQ(comment.GetLines().GetParagraphCount(), 1000001);
    for (int32_t row : {1, 2, 500000, 1000000, 1000001}) {
        ASSERT_NE(comment.GetRow(row), nullptr) << row;
        EXPECT_EQ(comment.GetRow(row)->paragraph, static_cast<uint32_t>(row)) << row;
        EXPECT_EQ(comment.GetRow(row)->CharCount(), 0) << row;
    }
    EXPECT_EQ(comment.GetRow(1000001)->GetRowKind(), YSEditLineData::kRowLast);
}

// Names that stand for devices, whatever the disk holds: chosen from the recent files or
// named on the command line they get the message a folder gets, at once, and the open chart
// stays. Nothing is read from them: a read from AUX or COM1 waits for ever.
TEST_F(ChartWindowTest, DeviceNamesGetTheNotAFileMessageWithoutBeingRead)
{
    const std::string notAFile = "The file isn't a file of Tavlin.\n Only a file with a extention .doz can be loaded.\n"
                                 " Files with extention .bmp/.png/.jpg can be imported by [File]-[Import].";
    const std::wstring tiny = Catalogue(L"tiny");
    const std::wstring devices[] = {L"AUX", L"COM1", L"nul.doz", dir_ / L"COM1.doz"};
    std::string ini = "[FileHist]\r\n";
    for (int i = 0; i < 4; ++i)
        ini += "File_0" + std::to_string(i + 1) + "=" + YTestNarrow(devices[i]) + "\r\n";
    ASSERT_TRUE(viewer_.WriteUserIni(ini));
    viewer_.SetArgs(L"-L:eng \"" + tiny + L"\"");
    ASSERT_TRUE(viewer_.Start());
    ExpectTiny(viewer_, tiny);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(YTestNarrow(devices[i]));
        ASSERT_EQ(viewer_.State("recent " + std::to_string(i + 2)), YTestNarrow(devices[i]));
        const size_t before = viewer_.Boxes().Boxes().size();
        viewer_.Boxes().Expect(IDOK);
        EXPECT_TRUE(viewer_.MenuCommand(static_cast<uint16_t>(kYwCmdRecentFirst + 1 + i)));
        ASSERT_EQ(viewer_.Boxes().Boxes().size(), before + 1);
        EXPECT_EQ(viewer_.Boxes().Boxes()[before].text, notAFile);
        ExpectTiny(viewer_, tiny);
    }
    viewer_.Finish();

    for (const wchar_t* name : {L"COM1", L"AUX.doz", L"\\\\.\\NUL", L"CON"}) {
        SCOPED_TRACE(YTestNarrow(name));
        viewer_.SetArgs(std::wstring(L"-L:eng ") + name);
        const size_t before = viewer_.Boxes().Boxes().size();
        viewer_.Boxes().Expect(IDOK);
        ASSERT_TRUE(viewer_.Start());
        ASSERT_EQ(viewer_.Boxes().Boxes().size(), before + 1);
        EXPECT_EQ(viewer_.Boxes().Boxes()[before].text, notAFile);
        ExpectEmpty(viewer_);
        viewer_.Finish();
    }
}

// A chart named on the command line relative to the folder the viewer started in is kept by
// its full path: the title says where it is, the recent entry opens from anywhere, and the
// same file named another way is one entry.
TEST_F(ChartWindowTest, ARelativeNameOnTheCommandLineIsKeptAsItsFullPath)
{
    const std::wstring tiny = Catalogue(L"tiny");
    const std::wstring sub = dir_ / L"sub";
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    wchar_t current[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_TRUE(SetCurrentDirectoryW(dir_.Path().c_str()));
    viewer_.SetArgs(L"-L:eng tiny.doz");
    const bool started = viewer_.Start();
    // The same file from a folder below, dropped by a relative name.
    SetCurrentDirectoryW(sub.c_str());
    if (started)
        viewer_.Window()->OpenFile(YTestStr(L"..\\.\\tiny.doz"), 1, 1);
    SetCurrentDirectoryW(current);
    ASSERT_TRUE(started);
    ExpectTiny(viewer_, tiny);
    EXPECT_EQ(viewer_.State("recent 2"), "");
    EXPECT_TRUE(viewer_.Boxes().Boxes().empty());
    viewer_.Finish();

    // The next start, from another folder, opens it from the recent files.
    viewer_.SetArgs(L"-L:eng");
    ASSERT_TRUE(viewer_.Start());
    EXPECT_EQ(viewer_.State("recent 1"), YTestNarrow(tiny));
    EXPECT_TRUE(viewer_.MenuCommand(kYwCmdRecentFirst));
    ExpectTiny(viewer_, tiny);
    EXPECT_TRUE(viewer_.Boxes().Boxes().empty());
}

// A scroll by one cell (an odd number of them) moves the picture and nothing else: marks,
// the real view's shading and its cloth chessboard stay with their cells.
TEST_F(ChartWindowTest, AnOddScrollMovesTheCellsAlone)
{
    ASSERT_TRUE(viewer_.Start());
    ASSERT_TRUE(Load(Catalogue(L"large")));
    ASSERT_TRUE(viewer_.MenuCommand(kYwCmdZoom10));
    YStitch& view = viewer_.Window()->GetStitch();
    view.SetOptionFlag(YDBase::kOptCentreMark, false);
    for (bool real : {false, true}) {
        SCOPED_TRACE(real ? "real view" : "marks");
        view.SetDisplayFlag(YStitch::kRealView, real);
        view.ScrollToX(0, false);
        YTestViewer::Settle();
        const YTestViewer::ViewImage before = viewer_.ViewDump();
        const int32_t at = view.BufferX(4);
        // The picture's last drawn column: the canvas leaves the margin colour after it.
        const YRect shown = view.GetPictureRect(false);
        int32_t edge = shown.right;
        while (edge > shown.left && before.Pixel(edge, shown.top + 1) == view.GetMarginColour())
            --edge;
        view.ScrollToX(1, false);
        YTestViewer::Settle();
        const YTestViewer::ViewImage after = viewer_.ViewDump();
        const int32_t shift = at - view.BufferX(4);
        ASSERT_EQ(shift, 20);
        // Where both pictures show the same image pixels.
        YRect picture = view.GetPictureRect(false);
        picture.right = std::min(picture.right, edge - shift);
        picture.bottom = std::min(picture.bottom, shown.bottom);
        for (int32_t y = picture.top; y <= picture.bottom; ++y)
            for (int32_t x = picture.left; x <= picture.right; ++x)
                ASSERT_EQ(after.Pixel(x, y), before.Pixel(x + shift, y)) << x << ", " << y;
        viewer_.SaveViewOnFailure(real ? "ymywinload-scroll-real" : "ymywinload-scroll");
    }
}

namespace {

// The pixels of a window's client area as the display holds them, 0x00RRGGBB, row 0 first.
std::vector<uint32_t> ClientPixels(HWND hwnd, int32_t* width, int32_t* height)
{
    RECT client;
    GetClientRect(hwnd, &client);
    *width = client.right;
    *height = client.bottom;
    std::vector<uint32_t> out;
    if (*width < 1 || *height < 1)
        return out;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = *width;
    info.bmiHeader.biHeight = -*height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    HDC dc = GetDC(hwnd);
    BitBlt(mem, 0, 0, *width, *height, dc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, dc);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    out.assign(p, p + static_cast<size_t>(*width) * *height);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
    return out;
}

}  // namespace

// A chart of more colours than the list shows: the vertical bar spans every row, End brings
// the last colour's row to the bottom with its swatch, a wheel notch scrolls one row; the
// bar follows the list's size, and a chart whose colours fit (or none) shows no bar.
TEST_F(ChartWindowTest, TheColourListScrollsToEveryColour)
{
    ASSERT_TRUE(viewer_.Start());
    YMyWin* w = viewer_.Window();
    YListBox_Col& list = w->GetColourList();
    auto barShown = [&] { return list.GetVBar() && IsWindowVisible(list.GetVBar()->GetHandle()); };
    ASSERT_TRUE(Load(Catalogue(L"large")));
    const int32_t count = list.GetCount();
    ASSERT_GT(count, 100);
    ASSERT_TRUE(barShown());
    YScrollBar& bar = *list.GetVBar();
    const int32_t row = list.GetRowHeight();
    // Every row and the part of a row the view leaves below the last, in pixels, so that the
    // bar's far end shows the last row whole at the bottom; a page is the rows' height.
    EXPECT_EQ(bar.GetMaximum() - bar.GetMinimum() + 1, count * row + list.GetRowsRect().GetHeight() % row);
    EXPECT_EQ(bar.GetPage(), list.GetRowsRect().GetHeight());
    EXPECT_EQ(bar.GetPos(), 0);

    SetFocus(list.GetHandle());
    SendMessageW(list.GetHandle(), WM_KEYDOWN, VK_END, 1);
    viewer_.Pump();
    EXPECT_EQ(list.GetCurrentIndex(), count);
    YRect last;
    ASSERT_TRUE(list.GetItemRect(count, &last));
    const YRect rows = list.GetRowsRect();
    EXPECT_LE(last.bottom, rows.bottom);
    EXPECT_GT(last.bottom, rows.bottom - row);
    // The last colour's swatch is on the display, in the last row.
    UpdateWindow(list.GetHandle());
    int32_t ml, mt, mr, mb;
    list.GetMargins(&ml, &mt, &mr, &mb);
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = ClientPixels(list.GetHandle(), &width, &height);
    const COLORREF colour = list.GetItemAt(count)->colour;
    const uint32_t want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    int32_t swatch = 0;
    for (int32_t y = last.top + mt; y <= last.bottom + mt && y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            swatch += pixels[static_cast<size_t>(y) * width + x] == want ? 1 : 0;
    EXPECT_GE(swatch, 10 * (row - 8));

    // A notch of the wheel down from the top scrolls one row; one up goes back.
    SendMessageW(list.GetHandle(), WM_KEYDOWN, VK_HOME, 1);
    viewer_.Pump();
    ASSERT_EQ(bar.GetPos(), 0);
    POINT centre = {width / 2, height / 2};
    ClientToScreen(list.GetHandle(), &centre);
    const LPARAM at = MAKELPARAM(centre.x, centre.y);
    SendMessageW(list.GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at);
    viewer_.Pump();
    EXPECT_EQ(bar.GetPos(), row);
    EXPECT_EQ(list.GetTopItem(), 2);
    SendMessageW(list.GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), at);
    viewer_.Pump();
    EXPECT_EQ(bar.GetPos(), 0);

    // A taller window: a taller page.
    const int32_t page = bar.GetPage();
    ShowWindow(w->GetHandle(), SW_MAXIMIZE);
    viewer_.Pump();
    EXPECT_GT(bar.GetPage(), page);
    EXPECT_EQ(bar.GetPage(), list.GetRowsRect().GetHeight());
    ShowWindow(w->GetHandle(), SW_RESTORE);
    viewer_.Pump();
    EXPECT_EQ(bar.GetPage(), page);

    EXPECT_TRUE(viewer_.MenuCommand(kYwCmdClose));
    EXPECT_FALSE(barShown());
    ASSERT_TRUE(Load(Catalogue(L"tiny")));
    EXPECT_FALSE(barShown());
}

namespace {

// The colour list's header of a viewer started in each interface language.
void EachLanguagesColourListHeader(const std::function<void(YHeader&)>& look)
{
    for (const wchar_t* language : {L"-L:eng", L"-L:jpn"}) {
        SCOPED_TRACE(YTestNarrow(language));
        YTestViewer viewer;
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
        viewer.SetArgs(language);
        ASSERT_TRUE(viewer.Start());
        YHeader* header = viewer.Window()->GetColourList().GetHeader();
        ASSERT_NE(nullptr, header);
        look(*header);
        EXPECT_EQ(viewer.Finish(), 0);
    }
}

}  // namespace

// Each column a click sorts shows its title whole while the colour list is sorted by it, in
// either language.
TEST(YMyWinColourListHeader, EverySortedTitleShowsWholeInBothLanguages)
{
    EachLanguagesColourListHeader(
        [](YHeader& header) { EXPECT_EQ(std::vector<std::string>(), YTestSortedTitlesCut(header)); });
}

// Each column a click sorts shows which way the colour list is sorted by it, up or down, with
// a mark the size of every other column's, in either language (and on a Japanese system,
// YMyWinColourListHeader.cp932): "Col" is wide enough for its title and the whole mark.
TEST(YMyWinColourListHeader, EverySortMarkShowsWholeInBothLanguages)
{
    if (const char* page = std::getenv("YW_EXPECT_CODE_PAGE")) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(page))) << "the system's code page";
    }
    EachLanguagesColourListHeader([](YHeader& header) {
        // A mark of 7 pixels a side: rows of 7, 7, 5, 5, 3, 3 and 1 pixels.
        const std::vector<std::string> expected = {"Col up 31", "Col down 31", "Code up 31",
                                                   "Code down 31", "Ct up 31", "Ct down 31"};
        EXPECT_EQ(expected, YTestSortMarkPixels(header));
    });
}

// The colour list's columns at their default widths: every label shows whole, and the fields
// keep to their columns' alignment, so that a bead code stands clear of its count.
TEST_F(ChartWindowTest, TheColourListsColumnsShowTheirLabelsAndKeepTheirFieldsApart)
{
    ASSERT_TRUE(viewer_.Start());
    YListBox_Col& list = viewer_.Window()->GetColourList();
    YHeader& header = *list.GetHeader();
    for (int32_t n = 1; n <= header.GetColumnCount(); ++n) {
        const YHeaderItem* column = header.GetColumn(n);
        if (column->width > 0) {
            EXPECT_GE(column->width, header.GetLabelExtent(n, false)) << YTestText(column->label);
        }
    }

    ASSERT_TRUE(Load(Catalogue(L"beads")));
    ASSERT_GE(list.GetCount(), 2);
    UpdateWindow(list.GetHandle());
    YRect row;
    ASSERT_TRUE(list.GetItemRect(2, &row));
    int32_t ml, mt, mr, mb;
    list.GetMargins(&ml, &mt, &mr, &mb);
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = ClientPixels(list.GetHandle(), &width, &height);
    // A column's span in the list's client area.
    POINT origin = {0, 0};
    MapWindowPoints(header.GetHandle(), list.GetHandle(), &origin, 1);
    const int32_t left = static_cast<int32_t>(origin.x);
    auto span = [&](int32_t n) {
        return std::make_pair(left + header.GetColumn(n)->rect.left, left + header.GetColumn(n)->rect.right);
    };
    auto dark = [&](int32_t x, int32_t y) {
        const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300;
    };
    int32_t codeEnd = -1, countStart = width;
    for (int32_t y = row.top + mt + 2; y < row.bottom + mt - 1; ++y) {
        for (int32_t x = span(4).first + 2; x < span(4).second - 1; ++x)
            if (dark(x, y))
                codeEnd = std::max(codeEnd, x);
        for (int32_t x = span(5).first + 2; x < std::min(width, span(5).second - 1); ++x)
            if (dark(x, y))
                countStart = std::min(countStart, x);
    }
    ASSERT_GE(codeEnd, 0);
    ASSERT_LT(countStart, width);
    EXPECT_GE(countStart - codeEnd, 20);
}
