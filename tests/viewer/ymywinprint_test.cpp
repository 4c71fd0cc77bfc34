// The print command through the running viewer: the preview opened from the menu and by
// Ctrl+P, its closing report, the options it remembers with the chart, and what the print
// body is handed.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/yviewer_testing.h"
#include "win/ywinmemory_testing.h"

namespace {

class YMyWinPrintTest : public ::testing::Test {
protected:
    void Start(const std::wstring& args = L"-L:eng")
    {
        ASSERT_TRUE(viewer.UseDataFile(YTestViewer::kDataNormal));
        viewer.SetArgs(args);
        ASSERT_TRUE(viewer.Start());
        w = viewer.Window();
    }
    // A catalogue chart opened in the viewer.
    void Open(const std::wstring& name)
    {
        std::string bytes, error;
        ASSERT_TRUE(YChartFileBytes(YTestChart(name), bytes, error)) << error;
        const std::wstring path = dir / (name + L".doz");
        ASSERT_TRUE(YTestWriteFile(path, bytes));
        ASSERT_TRUE(w->LoadChart(YTestStr(path)));
    }
    // "Back" pressed in the preview, and what it posts handled.
    void Back(YPreviewDOZ* preview)
    {
        preview->SendCommand(preview, YPreview::kIdBack, 1);
        viewer.Pump();
    }

    YTestViewer viewer;
    YTestTempDir dir;
    YMyWin* w = nullptr;
};

}  // namespace

// From the menu and by Ctrl+P: one preview over the chart, item 109 disabled until the
// preview reports its closing; "Back" ends it.
TEST_F(YMyWinPrintTest, ThePreviewOpensByMenuAndCtrlPAndItsClosingEndsIt)
{
    Start();
    viewer.Key('P', true);
    EXPECT_EQ(nullptr, w->GetPreview()) << "no chart, nothing to print";
    EXPECT_EQ("disabled", viewer.State("menu 109"));

    Open(L"tiny");
    for (bool byMenu : {true, false}) {
        SCOPED_TRACE(byMenu ? "menu" : "Ctrl+P");
        ASSERT_EQ("enabled", viewer.State("menu 109"));
        if (byMenu)
            ASSERT_TRUE(viewer.MenuCommand(kYwCmdPrint));
        else
            viewer.Key('P', true);
        YPreviewDOZ* preview = w->GetPreview();
        ASSERT_NE(nullptr, preview);
        EXPECT_TRUE(preview->IsVisible());
        EXPECT_EQ(&w->GetPrintBody(), preview->GetBody());
        ASSERT_NE(nullptr, w->GetFinishedImage());
        EXPECT_FALSE(w->GetFinishedImage()->IsEmpty());
        EXPECT_EQ(w->GetFinishedImage(), w->GetPrintBody().GetChart()->finishedImage);
        EXPECT_EQ("disabled", viewer.State("menu 109"));
        EXPECT_FALSE(viewer.MenuCommand(kYwCmdPrint));
        viewer.Key('P', true);
        EXPECT_EQ(preview, w->GetPreview()) << "a second preview over the first";

        Back(preview);
        EXPECT_EQ(nullptr, w->GetPreview());
        EXPECT_EQ(nullptr, w->GetFinishedImage());
        EXPECT_EQ("enabled", viewer.State("menu 109"));
    }
    EXPECT_TRUE(viewer.Boxes().Boxes().empty());
}

// The chart remembers the preview's mesh size, paper and "Separate Table" when it closes,
// and the next preview starts from them; remembered sizes outside 1 to 10 mm open at 2.6.
TEST_F(YMyWinPrintTest, ThePreviewStartsFromWhatTheChartRemembers)
{
    Start();
    Open(L"tiny");
    YChartFb2& fb2 = w->GetStitch().info.fb2;
    const struct {
        int32_t remembered;
        double opened;
    } meshes[] = {{0, 2.6}, {5, 2.6}, {10, 1.0}, {100, 10.0}, {101, 2.6}};
    for (const auto& m : meshes) {
        fb2.mesh = m.remembered;
        ASSERT_TRUE(viewer.MenuCommand(kYwCmdPrint));
        ASSERT_NE(nullptr, w->GetPreview());
        EXPECT_DOUBLE_EQ(m.opened, w->GetPreview()->GetMeshSize()) << m.remembered;
        Back(w->GetPreview());
    }

    ASSERT_TRUE(viewer.MenuCommand(kYwCmdPrint));
    YPreviewDOZ* preview = w->GetPreview();
    ASSERT_NE(nullptr, preview);
    preview->SetMeshSize(1.3);
    preview->SelectPaperEntry(2);
    const uint32_t paper = preview->GetPaperCode();
    preview->SetSeparateTable(true);
    Back(preview);
    EXPECT_EQ(13, fb2.mesh);
    EXPECT_EQ(static_cast<int32_t>(paper), fb2.paper);
    EXPECT_EQ(1u, fb2.separate);

    ASSERT_TRUE(viewer.MenuCommand(kYwCmdPrint));
    preview = w->GetPreview();
    ASSERT_NE(nullptr, preview);
    EXPECT_DOUBLE_EQ(1.3, preview->GetMeshSize());
    EXPECT_EQ(paper, preview->GetPaperCode());
    EXPECT_TRUE(preview->IsSeparateTable());
    Back(preview);
}

// The colour table is counted after the list is sorted by thread code: the first print
// lists it in code order as every later one does.
TEST_F(YMyWinPrintTest, EveryPrintListsTheColoursByCodeTheFirstToo)
{
    Start();
    Open(L"aida-custom");  // its colours stored as 321, 699, 550
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        ASSERT_TRUE(viewer.MenuCommand(kYwCmdPrint));
        std::vector<std::string> names;
        for (const YStitch_ColTable_Item& row : w->GetStitch().colourTable)
            if (row.count >= 0)
                names.push_back(YTestText(row.name));
        EXPECT_EQ((std::vector<std::string>{"321", "550", "699"}), names);
        ASSERT_NE(nullptr, w->GetPreview());
        Back(w->GetPreview());
    }
}

namespace {

// Thread codes of every kind, stored in no order: letter prefixes, a bead code with leading
// zeros, plain numbers.
const char kCodesChart[] =
    "size 4 2\n"
    "title \"Codes\"\n"
    "hcount 14\n"
    "entry A #C02020 \"G182\" mark pool 1\n"
    "entry B #20C020 \"G18\" mark pool 2\n"
    "entry C #2020C0 \"G165\" mark pool 3\n"
    "entry D #C0C020 \"DB0081\" mark pool 4\n"
    "entry E #20C0C0 \"310\" mark pool 5\n"
    "entry F #C020C0 \"B5200\" mark pool 6\n"
    "entry G #602060 \"G19\" mark pool 7\n"
    "entry H #206060 \"DB13\" mark pool 8\n"
    "stitches\n"
    "ABCD\n"
    "EFGH\n"
    "end\n";

// The "Code" field of every row of the colour list, in its order.
std::string Codes(YMyWin& w)
{
    std::string out;
    YListBox_Col& list = w.GetColourList();
    for (int32_t n = 1; n <= list.GetCount(); ++n) {
        const YStr& text = list.GetItemAt(n)->text;
        const std::string raw(reinterpret_cast<const char*>(text.Buffer()), static_cast<size_t>(text.Length()));
        size_t at = 0;
        for (int k = 1; k < 4; ++k)
            at = raw.find('\n', at) + 1;
        out += (out.empty() ? "" : " ") + raw.substr(at, raw.find('\n', at) - at);
    }
    return out;
}

// The header's sort column and its mark, as "4 up".
std::string SortMark(YMyWin& w)
{
    const YHeader* header = w.GetColourList().GetHeader();
    const int32_t column = header->GetSortColumn();
    const uint16_t mark = header->GetColumn(column)->GetSortMark();
    return std::to_string(column) + (mark == YHeaderItem::kSortAscending ? " up" : mark ? " down" : " none");
}

// A user's click on the header column, at its middle.
void ClickColumn(YMyWin& w, int32_t column)
{
    YHeader* header = w.GetColourList().GetHeader();
    int32_t x = 0;
    for (int32_t n = 1; n < column; ++n)
        x += header->GetColumn(n)->width;
    const LPARAM at = MAKELPARAM(x + header->GetColumn(column)->width / 2, 8);
    SendMessageW(header->GetHandle(), WM_MOUSEMOVE, 0, at);
    SendMessageW(header->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header->GetHandle(), WM_LBUTTONUP, 0, at);
    YTestViewer::Pump();
}

}  // namespace

// The colour list keeps a real order by thread code, whatever the codes hold: the print
// sorts it (and the printed colour table follows), the "Code" header sorts it up and then
// down, and the header's mark always names the order the rows are in, after a new chart too.
TEST_F(YMyWinPrintTest, TheColourListSortsEveryKindOfCodeAndItsMarkSaysSo)
{
    Start();
    std::string bytes, error;
    ASSERT_TRUE(YChartFileBytes(YTestParse(kCodesChart), bytes, error)) << error;
    const std::wstring path = dir / L"codes.doz";
    ASSERT_TRUE(YTestWriteFile(path, bytes));
    ASSERT_TRUE(w->LoadChart(YTestStr(path)));
    const std::string stored = "G182 G18 G165 DB0081 310 B5200 G19 DB13";
    const std::string up = "310 B5200 DB13 DB0081 G18 G19 G165 G182";
    const std::string down = "G182 G165 G19 G18 DB0081 DB13 B5200 310";
    EXPECT_EQ(stored, Codes(*w));
    EXPECT_EQ("1 up", SortMark(*w));  // the hidden "#" column: the file's order

    ASSERT_TRUE(viewer.MenuCommand(kYwCmdPrint));
    EXPECT_EQ(up, Codes(*w));
    EXPECT_EQ("4 up", SortMark(*w));
    std::string table;
    for (const YStitch_ColTable_Item& row : w->GetStitch().colourTable)
        if (row.count >= 0)
            table += (table.empty() ? "" : " ") + YTestText(row.name);
    EXPECT_EQ(up, table);
    ASSERT_NE(nullptr, w->GetPreview());
    Back(w->GetPreview());

    ClickColumn(*w, 4);
    EXPECT_EQ(down, Codes(*w));
    EXPECT_EQ("4 down", SortMark(*w));
    ClickColumn(*w, 4);
    EXPECT_EQ(up, Codes(*w));
    EXPECT_EQ("4 up", SortMark(*w));
    ClickColumn(*w, 5);  // "Ct": one stitch each, the code order kept among them
    EXPECT_EQ(up, Codes(*w));
    EXPECT_EQ("5 up", SortMark(*w));

    // The same chart opened again lists its colours as stored, and the mark says so.
    ASSERT_TRUE(w->LoadChart(YTestStr(path)));
    EXPECT_EQ(stored, Codes(*w));
    EXPECT_EQ("1 up", SortMark(*w));
}

// What the body is handed: the open chart's planes, table, comment and cloth; a bead
// chart's procedure in the direction item 612 gives, only for bead charts.
TEST_F(YMyWinPrintTest, TheBodyReadsTheOpenChartAndOnlyABeadChartsProcedure)
{
    Start(L"-L:jpn");
    const struct {
        const wchar_t* chart;
        bool beads;
        bool upward;
    } cases[] = {{L"tiny", false, false}, {L"sample-heart-beads", true, false}, {L"sample-heart-beads", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(YTestNarrow(c.chart) + (c.upward ? " upward" : ""));
        Open(c.chart);
        w->GetMenu().CheckItem(kYwCmdBeadsUpward, c.upward);
        ASSERT_TRUE(viewer.MenuCommand(kYwCmdPrint));
        YPreviewDOZ* preview = w->GetPreview();
        ASSERT_NE(nullptr, preview);
        EXPECT_EQ(c.beads, preview->HasBeads());
        const YPrintChart* chart = w->GetPrintBody().GetChart();
        ASSERT_NE(nullptr, chart);
        YStitch& view = w->GetStitch();
        EXPECT_EQ(view.GetImage()->Plane(0), chart->colour);
        EXPECT_EQ(&view.colourTable, chart->table);
        EXPECT_EQ(&view.info, chart->info);
        EXPECT_EQ(view.GetBackgroundColour(), chart->background);
        EXPECT_EQ(c.beads, chart->hasBeadProcedure);
        EXPECT_EQ(c.upward ? 1 : 0, chart->beadDirection);
        EXPECT_FALSE(w->GetPrintBody().HasOption(kYwPrintFinishedImage));
        Back(preview);
    }
}

namespace {

// Refuses every window this thread would create while it lives.
class WindowRefusal {
public:
    WindowRefusal() : hook_(SetWindowsHookExW(WH_CBT, &Refuse, nullptr, GetCurrentThreadId())) {}
    ~WindowRefusal() { UnhookWindowsHookEx(hook_); }
    WindowRefusal(const WindowRefusal&) = delete;
    WindowRefusal& operator=(const WindowRefusal&) = delete;

private:
    static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND)
            return 1;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};

}  // namespace

// A preview that cannot be made leaves the chart printable and the arrow back.
TEST_F(YMyWinPrintTest, APreviewThatCannotBeMadeLeavesTheChartPrintable)
{
    Start();
    Open(L"tiny");
    {
        WindowRefusal refusal;
        w->ExecuteCommand(kYwCmdPrint);
    }
    EXPECT_EQ(nullptr, w->GetPreview());
    EXPECT_EQ(nullptr, w->GetFinishedImage());
    EXPECT_EQ("enabled", viewer.State("menu 109"));
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), GetCursor());  // IDC_ARROW
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdPrint));
    ASSERT_NE(nullptr, w->GetPreview());
    Back(w->GetPreview());
}

namespace {

std::vector<const YWin0*> gGoneWindows;
YwWindowGoneFn gOuterGoneHook = nullptr;

void RecordGone(YWin0* window)
{
    gGoneWindows.push_back(window);
    if (gOuterGoneHook)
        gOuterGoneHook(window);
}

}  // namespace

// The user's road: a chart open, its preview opened by Ctrl+P, then the main window closed.
// The end of the loop deletes the listed windows; the preview, which reads the print body
// inside the main window as it closes, ends before the main window, and nothing of the
// main window is read after its delete.
TEST_F(YMyWinPrintTest, ClosingTheMainWindowUnderThePreviewEndsThePreviewFirst)
{
    YMarkedWindowMemory memory;
    Start();
    Open(L"tiny");
    viewer.Key('P', true);
    const YWin0* preview = w->GetPreview();
    ASSERT_NE(nullptr, preview);
    const YWin0* main = w;
    gGoneWindows.clear();
    gOuterGoneHook = YwSetWindowGoneHook(&RecordGone);
    w->Close();
    EXPECT_EQ(0, viewer.Finish(false));
    YwSetWindowGoneHook(gOuterGoneHook);
    const auto at = [](const YWin0* window) {
        return std::find(gGoneWindows.begin(), gGoneWindows.end(), window) - gGoneWindows.begin();
    };
    ASSERT_LT(at(main), static_cast<ptrdiff_t>(gGoneWindows.size()));
    EXPECT_LT(at(preview), at(main));
    EXPECT_EQ("", memory.Touched());
}
