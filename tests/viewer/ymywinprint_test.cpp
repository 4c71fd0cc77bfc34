// The print command through the running viewer: the preview opened from the menu and by
// Ctrl+P, its closing report, the options it remembers with the chart, and what the print
// body is handed.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "canvas/ypreviewpage.h"
#include "gdi/ydib.h"
#include "gdi/ygdisystem.h"
#include "viewer/ychartblock_testing.h"
#include "viewer/yviewer_testing.h"
#include "win/ydrop_testing.h"
#include "win/yfiledialog.h"
#include "win/yprintbody_testing.h"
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
        // The table as the preview opened with it: the view's rows, in its own copy.
        ASSERT_NE(nullptr, chart->table);
        ASSERT_EQ(view.colourTable.size(), chart->table->size());
        for (size_t i = 0; i < view.colourTable.size(); ++i) {
            EXPECT_EQ(YTestText(view.colourTable[i].name), YTestText((*chart->table)[i].name)) << i;
            EXPECT_EQ(view.colourTable[i].count, (*chart->table)[i].count) << i;
        }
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

namespace {

// The open dialog's stand-in: it chooses File() and counts how often it was asked.
struct OpenAnswer {
    static std::wstring& File()
    {
        static std::wstring file;
        return file;
    }
    static int& Asked()
    {
        static int asked = 0;
        return asked;
    }
    static BOOL Choose(OPENFILENAMEW* record)
    {
        ++Asked();
        if (File().empty() || File().size() + 1 > record->nMaxFile)
            return FALSE;
        wcscpy(record->lpstrFile, File().c_str());
        return TRUE;
    }
};

// The preview's shown page drawn through its job into an image, as its page view draws it
// with a printer: these tests hide every printer, so that no page is drawn unless asked.
bool DrawShownPage(YPreviewDOZ& preview)
{
    YDIB image;
    return image.Create(200, 280, 32) && YwDrawPreviewPage(&preview.GetJob(), &image, RGB(0x40, 0x40, 0x40));
}

void ClickBox(YCheckBox& box)
{
    const YRect r = box.GetInnerRect();
    const LPARAM at = MAKELPARAM(r.left + 6, r.GetHeight() / 2);
    SendMessageW(box.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(box.GetHandle(), WM_LBUTTONUP, 0, at);
}

// A key with Ctrl held sent to a window.
void CtrlKey(HWND window, uint32_t key)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE oldCtrl = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(window, WM_KEYDOWN, key, 1);
    SendMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    keys[VK_CONTROL] = oldCtrl;
    SetKeyboardState(keys);
}

std::vector<std::string> TableCodes(const std::vector<YStitch_ColTable_Item>& table)
{
    std::vector<std::string> names;
    for (const YStitch_ColTable_Item& row : table)
        if (row.count >= 0)
            names.push_back(YTestText(row.name));
    return names;
}

// The ways the open chart goes while its preview is open.
enum class ChartChange { kOpenAnother, kClose, kOpenBroken };

class YMyWinPreviewChartTest : public YMyWinPrintTest {
protected:
    YMyWinPreviewChartTest()
    {
        profile_ = YwSetProfileDeviceFn(YTestNoProfileDevice);
        printers_ = YwSetEnumPrintersFn(YTestNoPrinters);
        dialog_ = YwSetOpenFileNameFn(&OpenAnswer::Choose);
        OpenAnswer::Asked() = 0;
    }
    ~YMyWinPreviewChartTest() override
    {
        viewer.Finish();
        YwSetOpenFileNameFn(dialog_);
        YwSetEnumPrintersFn(printers_);
        YwSetProfileDeviceFn(profile_);
        OpenAnswer::File().clear();
    }

    std::wstring Write(const std::wstring& name)
    {
        std::string bytes, error;
        EXPECT_TRUE(YChartFileBytes(YTestChart(name), bytes, error)) << error;
        const std::wstring path = dir / (name + L".doz");
        EXPECT_TRUE(YTestWriteFile(path, bytes));
        return path;
    }
    // The open chart's preview by Ctrl+P, on two pages (the colour table on its own).
    YPreviewDOZ* Preview()
    {
        viewer.Key('P', true);
        YPreviewDOZ* preview = w->GetPreview();
        if (preview) {
            preview->SetSeparateTable(true);
            preview->Rebuild();
        }
        return preview;
    }
    // A page step and a "Fill Color" click as the user gives them, the shown page drawn
    // after each.
    void StepAndFill(YPreviewDOZ& preview)
    {
        EXPECT_EQ(2, preview.GetJob().pageCount);
        preview.SendCommand(&preview, YPreview::kIdPageStep, kYwSbPageForward);
        viewer.Pump();
        EXPECT_EQ(2, preview.GetJob().page);
        EXPECT_TRUE(DrawShownPage(preview));
        const bool fill = w->GetPrintBody().HasOption(kYwPrintFill);
        ClickBox(preview.FillBox());
        viewer.Pump();
        EXPECT_NE(fill, w->GetPrintBody().HasOption(kYwPrintFill));
        EXPECT_TRUE(DrawShownPage(preview));
    }
    // File > Open of another chart or of a broken one (its box answered), or File > Close.
    void Change(ChartChange change)
    {
        switch (change) {
        case ChartChange::kOpenAnother:
            OpenAnswer::File() = Write(L"tiny");
            viewer.MenuCommand(kYwCmdOpen);
            break;
        case ChartChange::kClose:
            viewer.MenuCommand(kYwCmdClose);
            break;
        case ChartChange::kOpenBroken:
            OpenAnswer::File() = Write(L"fail-omit-inf");
            viewer.Boxes().Expect(kYwIdOk);
            viewer.MenuCommand(kYwCmdOpen);
            break;
        }
    }

    YwProfileDeviceFn profile_ = nullptr;
    YwEnumPrintersFn printers_ = nullptr;
    YwFileNameDialogFn dialog_ = nullptr;
};

// What a refused chart change says.
const char* const kBusyText = "The chart cannot be opened or closed while the print preview shows a dialog or draws a "
                              "page.\nFinish with the preview's dialog, then try again.";
const char* const kBusyTextJapanese =
    "\xE5\x8D\xB0\xE5\x88\xB7\xE3\x83\x97\xE3\x83\xAC\xE3\x83\x93\xE3\x83\xA5\xE3\x83\xBC"
    "\xE3\x81\x8C\xE3\x83\x80\xE3\x82\xA4\xE3\x82\xA2\xE3\x83\xAD\xE3\x82\xB0\xE3\x82\x92"
    "\xE8\xA1\xA8\xE7\xA4\xBA\xE4\xB8\xAD\xE3\x81\xBE\xE3\x81\x9F\xE3\x81\xAF\xE3\x83\x9A"
    "\xE3\x83\xBC\xE3\x82\xB8\xE3\x82\x92\xE6\x8F\x8F\xE7\x94\xBB\xE4\xB8\xAD\xE3\x81\xAE"
    "\xE3\x81\x9F\xE3\x82\x81\xE3\x80\x81\xE5\x9B\xB3\xE6\xA1\x88\xE3\x82\x92\xE9\x96\x8B"
    "\xE3\x81\x8F\xE3\x81\x93\xE3\x81\xA8\xE3\x82\x82\xE9\x96\x89\xE3\x81\x98\xE3\x82\x8B"
    "\xE3\x81\x93\xE3\x81\xA8\xE3\x82\x82\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B"
    "\xE3\x82\x93\xE3\x80\x82\n"
    "\xE3\x83\x97\xE3\x83\xAC\xE3\x83\x93\xE3\x83\xA5\xE3\x83\xBC\xE3\x81\xAE\xE3\x83\x80"
    "\xE3\x82\xA4\xE3\x82\xA2\xE3\x83\xAD\xE3\x82\xB0\xE3\x82\x92\xE7\xB5\x82\xE3\x81\x88"
    "\xE3\x81\xA6\xE3\x81\x8B\xE3\x82\x89\xE3\x80\x81\xE3\x82\x82\xE3\x81\x86\xE4\xB8\x80"
    "\xE5\xBA\xA6\xE5\xAE\x9F\xE8\xA1\x8C\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x8F\xE3\x81\xA0"
    "\xE3\x81\x95\xE3\x81\x84\xE3\x80\x82";

struct ChangeCase {
    const char* name;
    ChartChange change;
    const char* title;  // after the change
};
const ChangeCase kChanges[] = {
    {"open another", ChartChange::kOpenAnother, "Tiny"},
    {"close", ChartChange::kClose, ""},
    {"open a broken chart", ChartChange::kOpenBroken, ""},
};

}  // namespace

// Each way of changing the chart under its open preview ends the preview first, as "Back"
// does: no page of the old preview is drawn from the chart that went, the body keeps no
// pointer into it, and the next preview (of the new chart) shows that chart's pages.
TEST_F(YMyWinPreviewChartTest, ChangingTheChartEndsItsPreviewFirst)
{
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        YMarkedWindowMemory memory;
        Start();
        Open(L"sample-strawberry");
        YPreviewDOZ* preview = Preview();
        ASSERT_NE(nullptr, preview);
        EXPECT_TRUE(DrawShownPage(*preview));

        Change(c.change);
        EXPECT_EQ(nullptr, w->GetPreview());
        // What the old preview would do next: draws from the chart that went.
        if (YPreviewDOZ* still = w->GetPreview())
            StepAndFill(*still);
        viewer.Pump();
        EXPECT_EQ(nullptr, w->GetPrintBody().GetChart());
        EXPECT_EQ(nullptr, w->GetFinishedImage());
        const bool open = *c.title != 0;
        EXPECT_EQ(open ? "enabled" : "disabled", viewer.State("menu 109"));

        if (open) {
            YPreviewDOZ* next = Preview();
            ASSERT_NE(nullptr, next);
            // A late report of the first preview leaves the second one open.
            viewer.Pump();
            ASSERT_EQ(next, w->GetPreview());
            EXPECT_TRUE(next->IsVisible());
            StepAndFill(*next);
            const YPrintChart* chart = w->GetPrintBody().GetChart();
            ASSERT_NE(nullptr, chart);
            EXPECT_EQ(w->GetStitch().GetImage()->Plane(0), chart->colour);
            EXPECT_EQ(c.title, YTestText(chart->info->title));
            EXPECT_EQ(3, w->GetPrintBody().GetPages().stitchesAcross);
            Back(next);
        }
        EXPECT_TRUE(viewer.Boxes().Boxes().size() == (c.change == ChartChange::kOpenBroken ? 1u : 0u));
        viewer.Finish();
        EXPECT_EQ("", memory.Touched());
    }
}

// The same changes arriving while a page is drawn (the rows let messages through) are
// refused, and a box says so: the page ends on the chart it began with, the preview stays,
// and the open dialog is not even shown. Once the page is done the change goes through.
TEST_F(YMyWinPreviewChartTest, AChangeArrivingWhileAPageIsDrawnIsRefused)
{
    const struct {
        const char* name;
        std::function<void()> change;
        bool closes;  // else it opens "tiny"
        bool box;     // the broken chart's
    } roads[] = {
        {"Ctrl+O", [this]() { viewer.Key('O', true); }, false, false},
        {"File > Close", [this]() { viewer.MenuCommand(kYwCmdClose); }, true, false},
        {"a recent file", [this]() { w->RouteCommand(kYwCmdRecentFirst + 1); }, false, false},
        {"a drop", [this]() { w->OpenFile(YTestStr(Write(L"tiny")), 0, 0); }, false, false},
        {"a broken chart", [this]() { w->LoadChart(YTestStr(Write(L"fail-omit-inf"))); }, true, true},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        YMarkedWindowMemory memory;
        Start();
        Open(L"tiny");  // the recent file
        Open(L"sample-strawberry");
        OpenAnswer::File() = Write(L"tiny");
        OpenAnswer::Asked() = 0;
        YPreviewDOZ* preview = Preview();
        ASSERT_NE(nullptr, preview);
        const std::string title = viewer.State("title");
        const YDIB* plane = w->GetStitch().GetImage()->Plane(0);
        std::vector<std::string> seen;
        bool arrived = false;
        const size_t boxesBefore = viewer.Boxes().Boxes().size();  // the viewer's earlier roads
        viewer.Boxes().Expect(kYwIdOk);
        w->GetPrintBody().SetPumpHook([&]() {
            if (!arrived) {
                arrived = true;
                road.change();
            }
            YwPumpMessages();
            seen.push_back(viewer.State("title") + (w->GetPreview() == preview ? " previewed" : " no preview"));
        });
        EXPECT_TRUE(DrawShownPage(*preview));
        w->GetPrintBody().SetPumpHook(nullptr);
        ASSERT_FALSE(seen.empty());
        for (const std::string& s : seen)
            EXPECT_EQ(s, title + " previewed");
        EXPECT_EQ(0, OpenAnswer::Asked());
        EXPECT_EQ(plane, w->GetStitch().GetImage()->Plane(0));
        ASSERT_EQ(boxesBefore + 1, viewer.Boxes().Boxes().size());
        EXPECT_EQ(kBusyText, viewer.Boxes().Boxes().back().text);
        EXPECT_EQ("Print Preview", viewer.Boxes().Boxes().back().title);

        // Idle again: the change goes through, the preview ending first.
        viewer.Pump();
        ASSERT_EQ(preview, w->GetPreview());
        if (road.box)
            viewer.Boxes().Expect(kYwIdOk);
        road.change();
        viewer.Pump();
        EXPECT_EQ(nullptr, w->GetPreview());
        EXPECT_EQ(road.closes ? std::string("Tavlin Viewer") : "Tavlin Viewer : " + YTestNarrow(dir / L"tiny.doz"),
                  viewer.State("title"));
        viewer.Finish();
        EXPECT_EQ("", memory.Touched());
    }
}

// Ctrl+O typed in the preview travels to the main window, whose open ends the preview (in
// whose key handler it runs) before the chosen chart is taken.
TEST_F(YMyWinPreviewChartTest, CtrlOTypedInThePreviewEndsItBeforeTheChartOpens)
{
    YMarkedWindowMemory memory;
    Start();
    Open(L"sample-strawberry");
    YPreviewDOZ* preview = Preview();
    ASSERT_NE(nullptr, preview);
    OpenAnswer::File() = Write(L"tiny");
    CtrlKey(preview->GetHandle(), 'O');
    viewer.Pump();
    EXPECT_EQ(1, OpenAnswer::Asked());
    EXPECT_EQ("Tavlin Viewer : " + YTestNarrow(dir / L"tiny.doz"), viewer.State("title"));
    EXPECT_EQ(nullptr, w->GetPreview());
    if (YPreviewDOZ* still = w->GetPreview())
        StepAndFill(*still);
    EXPECT_EQ("enabled", viewer.State("menu 109"));
    viewer.Finish();
    EXPECT_EQ("", memory.Touched());
}

// The mesh size, paper and "Separate Table" a preview closes with belong to the chart it
// was made for: chart B, opened under A's preview, starts its own preview from its own.
TEST_F(YMyWinPreviewChartTest, TheNextChartsPreviewStartsFromItsOwnSettings)
{
    Start();
    // What the second chart's own preview starts from.
    Open(L"tiny");
    const YChartFb2 own = w->GetStitch().info.fb2;
    viewer.Key('P', true);
    ASSERT_NE(nullptr, w->GetPreview());
    const double ownMesh = w->GetPreview()->GetMeshSize();
    const uint32_t ownPaper = w->GetPreview()->GetPaperCode();
    Back(w->GetPreview());

    Open(L"sample-strawberry");
    YPreviewDOZ* preview = Preview();
    ASSERT_NE(nullptr, preview);
    preview->SetMeshSize(1.3);
    preview->SelectPaperEntry(2);
    ASSERT_NE(ownPaper, preview->GetPaperCode());

    Open(L"tiny");
    if (YPreviewDOZ* still = w->GetPreview())
        Back(still);
    viewer.Pump();
    const YChartFb2& fb2 = w->GetStitch().info.fb2;
    EXPECT_EQ(own.mesh, fb2.mesh);
    EXPECT_EQ(own.paper, fb2.paper);
    EXPECT_EQ(own.separate, fb2.separate);

    viewer.Key('P', true);
    YPreviewDOZ* next = w->GetPreview();
    ASSERT_NE(nullptr, next);
    EXPECT_DOUBLE_EQ(ownMesh, next->GetMeshSize());
    EXPECT_EQ(ownPaper, next->GetPaperCode());
    EXPECT_FALSE(next->IsSeparateTable());
    Back(next);
}

// Chart > Information counts the chart again, in the colour list's order of the moment:
// the open preview's table stays as its pages were laid out for it.
TEST_F(YMyWinPreviewChartTest, InformationUnderThePreviewLeavesThePrintedTableAsItWas)
{
    Start();
    Open(L"aida-custom");  // its colours stored as 321, 699, 550
    YPreviewDOZ* preview = Preview();
    ASSERT_NE(nullptr, preview);
    const std::vector<std::string> printed{"321", "550", "699"};
    ASSERT_NE(nullptr, w->GetPrintBody().GetChart());
    EXPECT_EQ(printed, TableCodes(*w->GetPrintBody().GetChart()->table));
    preview->ShowPageNumber(2);
    EXPECT_TRUE(DrawShownPage(*preview));

    w->GetColourList().SortByColumn(1, 1, 0);  // back to the stored order
    viewer.Boxes().Expect(kYwIdOk);
    ASSERT_TRUE(viewer.MenuCommand(kYwCmdInformation));
    EXPECT_EQ((std::vector<std::string>{"321", "699", "550"}), TableCodes(w->GetStitch().colourTable));
    ASSERT_EQ(preview, w->GetPreview());
    EXPECT_EQ(printed, TableCodes(*w->GetPrintBody().GetChart()->table));
    EXPECT_TRUE(DrawShownPage(*preview));
    Back(preview);
}

// The preview deleted behind its form, as the application's end deletes the windows a
// closing main window owns before their closing reports arrive: the form answers no
// window, and the report reads nothing of the deleted one.
TEST_F(YMyWinPreviewChartTest, APreviewDeletedBehindItsFormIsNotReadAfterwards)
{
    YMarkedWindowMemory memory;
    Start();
    Open(L"tiny");
    viewer.Key('P', true);
    YPreviewDOZ* preview = w->GetPreview();
    ASSERT_NE(nullptr, preview);
    YwRemoveAppWindow(preview);
    EXPECT_EQ(nullptr, w->GetPreview());
    viewer.Pump();
    EXPECT_EQ(nullptr, w->GetFinishedImage());
    EXPECT_EQ(nullptr, w->GetPrintBody().GetChart());
    EXPECT_EQ("enabled", viewer.State("menu 109"));
    viewer.Key('P', true);
    ASSERT_NE(nullptr, w->GetPreview());
    Back(w->GetPreview());
    viewer.Finish();
    EXPECT_EQ("", memory.Touched());
}

namespace {

// The box seam with something done while the first box is up, as that box's own loop would
// deliver it: every box is recorded (its text) and answered OK.
struct BoxWithin {
    static std::function<void()>& During()
    {
        static std::function<void()> during;
        return during;
    }
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> seen;
        return seen;
    }
    static uint32_t Answer(const YMsgBoxRequest& request)
    {
        Seen().push_back(YTestText(request.text));
        std::function<void()> during;
        during.swap(During());
        if (during)
            during();
        return kYwIdOk;
    }
};

IDropTarget* DropTargetOf(YWin0* window)
{
    return static_cast<IDropTarget*>(GetPropW(window->GetHandle(), L"OleDropTargetInterface"));
}

}  // namespace

// The preview's own box (here "Printing failed.", with no printer) runs a loop inside the
// preview's handler. A close from another program or the end of the session delivered by
// that loop does not end the preview under it: the close waits until the box has returned,
// and then the preview closes and ends as "Back" ends it; the session's end, answered "not
// now", leaves it open. The main window's close (the preview's box does not disable it)
// waits as long, and then the window closes, the preview ending first, and the program ends.
TEST_F(YMyWinPreviewChartTest, ThePreviewClosesOnlyAfterItsOwnBoxHasReturned)
{
    const struct {
        const char* what;
        bool toMain;
        UINT message;
        bool previewGoes;
    } cases[] = {
        {"the preview closed", false, WM_CLOSE, true},
        {"the session's end asked of the preview", false, WM_QUERYENDSESSION, false},
        {"the main window closed", true, WM_CLOSE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YMarkedWindowMemory memory;
        Start();
        Open(L"tiny");
        YPreviewDOZ* preview = Preview();
        ASSERT_NE(nullptr, preview);
        LRESULT answer = -1;
        bool stayed = false;
        BoxWithin::Seen().clear();
        BoxWithin::During() = [&]() {
            answer = SendMessageW(c.toMain ? w->GetHandle() : preview->GetHandle(), c.message, 0, 0);
            YwPumpMessages();
            stayed = w->IsVisible() && w->GetPreview() == preview && preview->IsVisible();
        };
        const YwMessageBoxFn outer = YwSetMessageBoxFn(&BoxWithin::Answer);
        preview->SendCommand(preview, YPreview::kIdPrint, 1);
        YwSetMessageBoxFn(outer);
        EXPECT_EQ(std::vector<std::string>({"Printing failed."}), BoxWithin::Seen());
        EXPECT_EQ(0, answer);
        EXPECT_TRUE(stayed);
        viewer.Pump();
        if (c.toMain) {
            EXPECT_FALSE(w->IsVisible());
            EXPECT_EQ(0, viewer.Finish(false));
        } else {
            EXPECT_EQ(c.previewGoes ? nullptr : preview, w->GetPreview());
            EXPECT_EQ(c.previewGoes ? "enabled" : "disabled", viewer.State("menu 109"));
            EXPECT_EQ(c.previewGoes, w->GetPrintBody().GetChart() == nullptr);
            viewer.Finish();
        }
        EXPECT_EQ("", memory.Touched());
    }
}

// A chart dropped while the preview stands idle is told "copied", and its open is posted; the
// user's next action (here a page of the preview asked for at once, whose rows let messages
// through) comes first. The open waits until the page is done, and then the dropped chart
// opens, the preview ending first: what the drag's source was told is what happens, with no
// box saying the chart could not be opened.
TEST_F(YMyWinPreviewChartTest, ADropToldCopiedOpensAfterThePageThatCameFirst)
{
    YMarkedWindowMemory memory;
    Start();
    Open(L"sample-strawberry");
    YPreviewDOZ* preview = Preview();
    ASSERT_NE(nullptr, preview);
    const std::string title = viewer.State("title");
    const std::wstring dropped = Write(L"tiny");
    IDropTarget* target = DropTargetOf(w);
    ASSERT_NE(nullptr, target);
    FakeData files;
    files.blocks[CF_HDROP] = FileList(WideBytes(dropped + std::wstring(L"\0\0", 2)), true);
    const YRect r = w->GetWindowRect();
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&files, MK_LBUTTON, POINTL{r.left + 100, r.top + 100}, &effect);
    effect = DROPEFFECT_COPY;
    target->Drop(&files, MK_LBUTTON, POINTL{r.left + 100, r.top + 100}, &effect);
    ASSERT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    std::vector<std::string> seen;
    w->GetPrintBody().SetPumpHook([&]() {
        YwPumpMessages();
        seen.push_back(viewer.State("title"));
    });
    const size_t boxes = viewer.Boxes().Boxes().size();
    EXPECT_TRUE(DrawShownPage(*preview));
    w->GetPrintBody().SetPumpHook(nullptr);
    ASSERT_FALSE(seen.empty());
    for (const std::string& s : seen)
        EXPECT_EQ(s, title);
    viewer.Pump();
    EXPECT_EQ("Tavlin Viewer : " + YTestNarrow(dropped), viewer.State("title"));
    EXPECT_EQ(nullptr, w->GetPreview());
    EXPECT_EQ(boxes, viewer.Boxes().Boxes().size());
    viewer.Finish();
    EXPECT_EQ("", memory.Touched());
}

// While the preview shows a box of its own, every way of changing the chart is refused and
// says so in the interface language; a drag shows no copy and its drop is told "none".
TEST_F(YMyWinPreviewChartTest, AChangeWhileThePreviewShowsABoxIsToldAndADropRefused)
{
    const struct {
        const wchar_t* args;
        const char* failed;
        const char* busy;
    } languages[] = {
        {L"-L:eng", "Printing failed.", kBusyText},
        {L"-L:jpn", "\xE5\x8D\xB0\xE5\x88\xB7\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B"
                    "\xE3\x82\x93\xE3\x81\xA7\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82",
         kBusyTextJapanese},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(YTestNarrow(language.args));
        YMarkedWindowMemory memory;
        Start(language.args);
        Open(L"tiny");  // the recent file
        Open(L"sample-strawberry");
        OpenAnswer::File() = Write(L"tiny");
        OpenAnswer::Asked() = 0;
        YPreviewDOZ* preview = Preview();
        ASSERT_NE(nullptr, preview);
        const std::string title = viewer.State("title");
        DWORD enter = 99, drop = 99;
        BoxWithin::Seen().clear();
        BoxWithin::During() = [&]() {
            viewer.Key('O', true);
            viewer.MenuCommand(kYwCmdOpen);
            viewer.MenuCommand(kYwCmdClose);
            w->RouteCommand(kYwCmdRecentFirst + 1);
            IDropTarget* target = DropTargetOf(w);
            ASSERT_NE(nullptr, target);
            FakeData files;
            files.blocks[CF_HDROP] = FileList(WideBytes(Write(L"tiny") + std::wstring(L"\0\0", 2)), true);
            enter = DROPEFFECT_COPY;
            const YRect r = w->GetWindowRect();
            target->DragEnter(&files, MK_LBUTTON, POINTL{r.left + 100, r.top + 100}, &enter);
            drop = DROPEFFECT_COPY;
            target->Drop(&files, MK_LBUTTON, POINTL{r.left + 100, r.top + 100}, &drop);
            viewer.Pump();
            EXPECT_EQ(title, viewer.State("title"));
        };
        const YwMessageBoxFn outer = YwSetMessageBoxFn(&BoxWithin::Answer);
        preview->SendCommand(preview, YPreview::kIdPrint, 1);
        YwSetMessageBoxFn(outer);
        EXPECT_EQ(std::vector<std::string>({language.failed, language.busy, language.busy, language.busy, language.busy}),
                  BoxWithin::Seen());
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), enter);
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), drop);
        EXPECT_EQ(0, OpenAnswer::Asked());
        EXPECT_EQ(title, viewer.State("title"));
        EXPECT_EQ(preview, w->GetPreview());
        viewer.Finish();
        EXPECT_EQ("", memory.Touched());
    }
}
