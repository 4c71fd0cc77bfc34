// The chart preview: its options as the user sets them (clicks on the boxes, the mesh-size
// bar), what they write under "[Print]", what the body prints with them, the preview's
// opening from a chart's remembered options and its closing report. Printers are stood in
// for by "none", so the pages lie out on the stored paper.
#include "base/yuilang.h"
#include "viewer/ypreviewdoz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "canvas/ypreviewpage.h"
#include "gdi/ybitmap.h"
#include "gdi/ygdisystem.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/ywidget_testing.h"
#include "win/yprintbody_testing.h"
#include "yprintdoz_testing.h"

namespace {

std::string Text(const YStr& s) { return YTestText(s); }

std::string Stored(const char* key)
{
    YStr value;
    YwIniRead("[Print]", key, value, "-");
    return Text(value);
}

constexpr uint16_t kPreviewId = 209;

}  // namespace

class YPreviewDOZTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        language_ = YwGetUILanguage();
        YwSetUILanguage(2);
        profile_ = YwSetProfileDeviceFn(YTestNoProfileDevice);
        enum_ = YwSetEnumPrintersFn(YTestNoPrinters);
        folder_ = "YwTestChartPreview" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(YwInitAppPaths(YStr(folder_.c_str())));
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    void TearDown() override
    {
        form.Destroy();
        Pump();
        body.reset();
        chart.reset();
        YWidgetTest::TearDown();
        if (const YAppPaths* paths = YwGetAppPaths()) {
            DeleteFileW(YwStrToWString(paths->userIni).c_str());
            RemoveDirectoryW(YwStrToWString(paths->userFolder).c_str());
        }
        YwSetProfileDeviceFn(profile_);
        YwSetEnumPrintersFn(enum_);
        YwSetUILanguage(language_);
    }

    // The print command's preview over the owner for a chart of across x down stitches.
    void Open(int32_t across = 140, int32_t down = 100, bool beads = false)
    {
        if (!chart) {
            chart.reset(new YTestPrintChart(across, down));
            chart->info.header.countUnit = 1;
            chart->info.header.threads = 1;
            chart->info.fb2.hCount = 14.0f;
            if (beads)
                chart->info.fb2.chartType = 0x10;
            body.reset(new YPrintDOZ);
            body->SetChart(&chart->chart);
        }
        ASSERT_TRUE(YwOpenChartPreview(form, &owner, kPreviewId, *body, chart->info.fb2, beads));
        Pump();
    }
    YPreviewDOZ& P() { return *form.GetWindow(); }
    // A click on a box as the user gives it: the box toggles and reports to the preview.
    void Toggle(YCheckBox& box)
    {
        const YRect r = box.GetInnerRect();
        Click(box, r.left + 6, r.GetHeight() / 2);
        Pump();
    }

    std::unique_ptr<YTestPrintChart> chart;
    std::unique_ptr<YPrintDOZ> body;
    YForm<YPreviewDOZ> form;

private:
    int32_t language_ = 0;
    YwProfileDeviceFn profile_ = nullptr;
    YwEnumPrintersFn enum_ = nullptr;
    std::string folder_;
};

TEST_F(YPreviewDOZTest, WithoutStoredOptionsFillIsOffMeshAndMarksOn)
{
    Open();
    EXPECT_EQ(body->GetOptions() & (kYwPrintFill | kYwPrintMesh | kYwPrintMarks | kYwPrintBeadsTable |
                                    kYwPrintFinishedImage),
              kYwPrintMesh | kYwPrintMarks);
    EXPECT_EQ(Text(P().GetJob().docName), "Tavlin");
    // No beads: no "Beads Table" box, and the user's stored choice is left alone.
    EXPECT_EQ(P().BeadsTableBox().GetHandle(), nullptr);
    EXPECT_EQ(Stored("BeadsTable"), "-");
    EXPECT_EQ(Text(P().GetMeshText()), "2.60");
    EXPECT_EQ(P().MeshScroll().GetPos(), 26);
    EXPECT_EQ(body->GetMeshSize(), 130.0);
}

TEST_F(YPreviewDOZTest, TogglesWriteTheirKeysAtOnceAndReachTheBody)
{
    Open();
    const struct {
        YCheckBox& (YPreviewDOZ::*box)();
        uint16_t bit;
        const char* key;
    } cases[] = {{&YPreviewDOZ::FillBox, kYwPrintFill, "Fill"},
                 {&YPreviewDOZ::MeshBox, kYwPrintMesh, "Mesh"},
                 {&YPreviewDOZ::MarkBox, kYwPrintMarks, "Mark"},
                 {&YPreviewDOZ::FinishedImageBox, kYwPrintFinishedImage, "FinishedImage"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const bool before = body->HasOption(c.bit);
        Toggle((P().*c.box)());
        EXPECT_EQ(body->HasOption(c.bit), !before);
        EXPECT_EQ(Stored(c.key), before ? "0" : "1");
        Toggle((P().*c.box)());
        EXPECT_EQ(body->HasOption(c.bit), before);
        EXPECT_EQ(Stored(c.key), before ? "1" : "0");
    }
    // Stored choices come back in the next preview.
    Toggle(P().FillBox());
    Toggle(P().MeshBox());
    YwCloseChartPreview(form, chart->info.fb2);
    Open();
    EXPECT_TRUE(P().FillBox().Text().IsChecked());
    EXPECT_FALSE(P().MeshBox().Text().IsChecked());
    EXPECT_TRUE(body->HasOption(kYwPrintFill));
    EXPECT_FALSE(body->HasOption(kYwPrintMesh));
}

TEST_F(YPreviewDOZTest, MeshSizeFromTheBarAndFromTheChartsRealSize)
{
    Open();
    P().MeshScroll().SetPos(13, true);
    Pump();
    EXPECT_EQ(Text(P().GetMeshText()), "1.30");
    EXPECT_EQ(body->GetMeshSize(), 65.0);
    // 140 stitches at 14 a inch over one thread: 25.40 cm, 1.81 mm a stitch.
    P().SendCommand(&P(), YPreviewDOZ::kIdRealSize, 1);
    EXPECT_EQ(Text(P().GetMeshText()), "1.81");
    EXPECT_EQ(P().MeshScroll().GetPos(), 18);
    EXPECT_NEAR(body->GetMeshSize(), 25.4 * 10 / 140 * 50, 1e-9);
    // A tiny count asks for cells larger than the bar goes: held at 30 mm.
    chart->info.fb2.hCount = 0.05f;
    P().Rebuild();
    P().SendCommand(&P(), YPreviewDOZ::kIdRealSize, 1);
    EXPECT_EQ(P().MeshScroll().GetPos(), 300);
    EXPECT_EQ(body->GetMeshSize(), 1500.0);
    EXPECT_DOUBLE_EQ(P().GetMeshSize(), 30.0);
    // 140 stitches of 30 mm need more page columns than the cap: the cells print smaller,
    // and the size shown is theirs.
    const int32_t unit = body->GetPages().unitWidth;
    EXPECT_LT(unit, 1500);
    char shown[16];
    std::snprintf(shown, sizeof shown, "%0.02f", unit * 2 / 100.0);
    EXPECT_EQ(Text(P().GetMeshText()), shown);
}

// With a mesh size whose pages would pass the cap of 20 pages each way, the size shown is the
// one the cells print at; below the cap it is the user's again, and the chart remembers the
// user's either way.
TEST_F(YPreviewDOZTest, TheMeshSizeShownIsTheOneTheCellsPrintAt)
{
    Open(400, 30);
    P().MeshScroll().SetPos(100, true);  // 10 mm: 400 stitches on more than 20 pages
    Pump();
    const YPrintDOZPages& pages = body->GetPages();
    EXPECT_LE(pages.pagesAcross, 20);
    ASSERT_LT(pages.unitWidth, 500);
    char shown[16];
    std::snprintf(shown, sizeof shown, "%0.02f", pages.unitWidth * 2 / 100.0);
    EXPECT_EQ(Text(P().GetMeshText()), shown);
    EXPECT_NE(Text(P().GetMeshText()), "10.00");
    EXPECT_DOUBLE_EQ(P().GetMeshSize(), 10.0);
    P().MeshScroll().SetPos(20, true);  // 2 mm: the pages hold it
    Pump();
    EXPECT_EQ(Text(P().GetMeshText()), "2.00");
    EXPECT_EQ(body->GetPages().unitWidth, 100);
    P().MeshScroll().SetPos(100, true);
    Pump();
    YwCloseChartPreview(form, chart->info.fb2);
    EXPECT_EQ(chart->info.fb2.mesh, 100);
}

TEST_F(YPreviewDOZTest, TableFinishedImageAndBeadOptionsChangeThePageCount)
{
    YDIB picture;
    ASSERT_TRUE(picture.Create(40, 30, 24));
    chart.reset(new YTestPrintChart(10, 70));
    chart->info.fb2.chartType = 0x10;
    chart->chart.finishedImage = &picture;
    body.reset(new YPrintDOZ);
    body->SetChart(&chart->chart);
    Open(10, 70, true);
    ASSERT_NE(P().BeadsTableBox().GetHandle(), nullptr);
    const int32_t base = P().GetJob().pageCount;
    EXPECT_EQ(base, 1);
    Toggle(P().SeparateBox());
    EXPECT_EQ(P().GetJob().pageCount, base + 1);
    Toggle(P().FinishedImageBox());
    EXPECT_EQ(P().GetJob().pageCount, base + 2);
    Toggle(P().BeadsTableBox());
    EXPECT_EQ(Stored("BeadsTable"), "1");
    EXPECT_EQ(P().GetJob().pageCount, base + 3);
    EXPECT_EQ(Text(P().GetPageText()), "1/4");
}

TEST_F(YPreviewDOZTest, ClosingReportsOnceAndRemembersForTheNextOpening)
{
    Open();
    P().MeshScroll().SetPos(50, true);
    Pump();
    Toggle(P().SeparateBox());
    P().SelectPaperEntry(4);  // A4 landscape
    const uint32_t paper = P().GetPaperCode();
    owner.commands.clear();
    P().SendCommand(&P(), YPreview::kIdBack, 1);
    Pump();
    EXPECT_EQ(owner.commands, std::vector<std::string>{Cmd(kPreviewId, 1)});
    YwCloseChartPreview(form, chart->info.fb2);
    EXPECT_EQ(form.GetWindow(), nullptr);
    EXPECT_EQ(chart->info.fb2.mesh, 50);
    EXPECT_EQ(chart->info.fb2.paper, static_cast<int32_t>(paper));
    EXPECT_EQ(chart->info.fb2.separate, 1u);
    Open();
    EXPECT_EQ(Text(P().GetMeshText()), "5.00");
    EXPECT_EQ(P().GetPaperCode(), paper);
    EXPECT_TRUE(P().IsSeparateTable());
    EXPECT_TRUE(body->HasOption(kYwPrintSeparateTable));
    // The close box reports the same way.
    owner.commands.clear();
    SendMessageW(P().GetHandle(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(owner.commands, std::vector<std::string>{Cmd(kPreviewId, 1)});
}

TEST_F(YPreviewDOZTest, RememberedMeshSizesAndFinishedImageMagnification)
{
    const struct {
        int32_t stored;
        double mm;
        const char* text;
    } meshes[] = {{0, 2.6, "2.60"}, {5, 2.6, "2.60"}, {10, 1.0, "1.00"}, {26, 2.6, "2.60"}, {100, 10.0, "10.00"},
                  {101, 2.6, "2.60"}};
    for (const auto& m : meshes) {
        EXPECT_DOUBLE_EQ(YwRememberedMeshSize(m.stored), m.mm) << m.stored;
    }
    chart.reset(new YTestPrintChart(20, 20));
    body.reset(new YPrintDOZ);
    body->SetChart(&chart->chart);
    for (const auto& m : meshes) {
        chart->info.fb2.mesh = m.stored;
        Open();
        EXPECT_EQ(Text(P().GetMeshText()), m.text) << m.stored;
        form.Destroy();
        Pump();
    }
    const struct {
        int32_t w, h, magnification;
    } images[] = {{150, 101, 8}, {201, 10, 4}, {151, 10, 6}, {100, 100, 10}, {10, 200, 6}};
    for (const auto& i : images)
        EXPECT_EQ(YwFinishedImageMagnification(i.w, i.h), i.magnification) << i.w << " x " << i.h;
}

TEST_F(YPreviewDOZTest, BackAndAPageStepArrivingMidPageActAfterIt)
{
    Open(140, 100);
    ASSERT_EQ(P().GetJob().pageCount, 4);
    // While page 1 is drawn (here without a printer, so straight through the job, as a
    // printer's preview and a print draw it) a page step and "Back" arrive; each time rows
    // let messages through, the page must still be there and the preview open.
    std::vector<std::string> seen;
    bool posted = false;
    body->SetPumpHook([&]() {
        if (!posted) {
            posted = true;
            P().PostCommand(&P(), YPreview::kIdPageStep, kYwSbPageForward);
            P().PostCommand(&P(), YPreview::kIdBack, 1);
        }
        YwPumpMessages();
        seen.push_back("page " + std::to_string(P().GetJob().page) + (P().IsVisible() ? " shown" : " hidden"));
    });
    owner.commands.clear();
    P().GetJob().page = 1;
    YDIB image;
    ASSERT_TRUE(image.Create(200, 280, 32));
    EXPECT_TRUE(YwDrawPreviewPage(&P().GetJob(), &image, RGB(0x40, 0x40, 0x40)));
    ASSERT_FALSE(seen.empty());
    for (const std::string& s : seen)
        EXPECT_EQ(s, "page 1 shown");
    EXPECT_TRUE(owner.commands.empty());
    body->SetPumpHook(nullptr);
    Pump();
    EXPECT_EQ(P().GetJob().page, 2);
    EXPECT_FALSE(P().IsVisible());
    EXPECT_EQ(owner.commands, std::vector<std::string>{Cmd(kPreviewId, 1)});
}

// A close from another program that arrives while a page is drawn (its rows let messages
// through) waits for the page and is carried out after it; the session's end asked then is
// answered "not now", and the preview stays, since the session goes on.
TEST_F(YPreviewDOZTest, ACloseMidPageWaitsForThePageAndARefusedSessionEndStaysRefused)
{
    for (const UINT message : {UINT(WM_CLOSE), UINT(WM_QUERYENDSESSION)}) {
        SCOPED_TRACE(message);
        Open(140, 100);
        LRESULT answer = -1;
        bool shown = false;
        body->SetPumpHook([&]() {
            if (answer == -1) {
                answer = SendMessageW(P().GetHandle(), message, 0, 0);
                shown = P().IsVisible();
            }
            YwPumpMessages();
        });
        P().GetJob().page = 1;
        YDIB image;
        ASSERT_TRUE(image.Create(200, 280, 32));
        EXPECT_TRUE(YwDrawPreviewPage(&P().GetJob(), &image, RGB(0x40, 0x40, 0x40)));
        body->SetPumpHook(nullptr);
        EXPECT_EQ(0, answer);
        EXPECT_TRUE(shown);
        Pump();
        EXPECT_EQ(message == WM_QUERYENDSESSION, P().IsVisible());
        form.Destroy();
        Pump();
    }
}

namespace {

// The colour in the middle of a radio button's round mark as its top-level window shows it
// (children included): black when the button shows checked, the mark's white face when not,
// anything else when the button is hidden or covered.
COLORREF MarkCentre(YRadioButton& button)
{
    RECT r;
    GetClientRect(button.GetHandle(), &r);
    POINT p = {9, r.bottom / 2};
    const HWND top = GetAncestor(button.GetHandle(), GA_ROOT);
    MapWindowPoints(button.GetHandle(), top, &p, 1);
    HDC dc = GetDC(top);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(top, dc);
    return c;
}

}  // namespace

// The unit and page choices show on the screen as they stand: "cm" and "All" when the
// preview opens, the button clicked afterwards, and again what the body holds when the
// preview opens anew.
TEST_F(YPreviewDOZTest, TheUnitAndPageChoicesShowWhatIsInEffect)
{
    Open();
    auto expectShown = [&](bool inch, bool currentPage) {
        UpdateWindow(P().GetHandle());
        RedrawWindow(P().GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_EQ(P().CmButton().Text().IsChecked(), !inch);
        EXPECT_EQ(P().InchButton().Text().IsChecked(), inch);
        EXPECT_EQ(MarkCentre(P().CmButton()), inch ? RGB(255, 255, 255) : RGB(0, 0, 0));
        EXPECT_EQ(MarkCentre(P().InchButton()), inch ? RGB(0, 0, 0) : RGB(255, 255, 255));
        EXPECT_EQ(P().GetUnitBits(), inch ? 2 : 0);
        EXPECT_EQ(body->GetOptions() & kYwPrintUnitMask, inch ? 2 : 0);
        EXPECT_EQ(MarkCentre(P().GetAllPagesButton()), currentPage ? RGB(255, 255, 255) : RGB(0, 0, 0));
        EXPECT_EQ(MarkCentre(P().GetCurrentPageButton()), currentPage ? RGB(0, 0, 0) : RGB(255, 255, 255));
        EXPECT_EQ(P().IsPrintingCurrentPage(), currentPage);
    };
    {
        SCOPED_TRACE("opened");
        expectShown(false, false);
    }
    // The unit buttons lie in their group's frame.
    RECT frame, cm, inch;
    GetWindowRect(P().UnitFrame().GetHandle(), &frame);
    GetWindowRect(P().CmButton().GetHandle(), &cm);
    GetWindowRect(P().InchButton().GetHandle(), &inch);
    for (const RECT& r : {cm, inch})
        EXPECT_TRUE(r.left > frame.left && r.top > frame.top && r.right < frame.right && r.bottom < frame.bottom);

    for (YRadioButton* b : {&P().InchButton(), &P().GetCurrentPageButton()}) {
        const YRect r = b->GetInnerRect();
        Click(*b, r.left + 6, r.GetHeight() / 2);
        Pump();
    }
    {
        SCOPED_TRACE("clicked");
        expectShown(true, true);
    }
    YwCloseChartPreview(form, chart->info.fb2);
    Open();
    {
        SCOPED_TRACE("opened again");
        expectShown(true, false);
    }
}
