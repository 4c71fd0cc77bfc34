// The preview on the machine's PDF printer (these tests run with the print server up): the
// driver's settings dialog, answered through its seam, and what its answer changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "base/ylog.h"
#include "base/yuilang.h"
#include "canvas/ypreview.h"
#include "gdi/ybitmap.h"
#include "gdi/ygdisystem.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/ywidget_testing.h"
#include "win/yprintbody_testing.h"
#include "win/ywinapp.h"
#include "win/ywinmemory_testing.h"

namespace {

LONG g_answer = IDOK;
int g_dialogs = 0;
std::function<void()> g_during;  // what the dialog's loop delivers while it is up
short g_paper = 0;  // a paper the user chooses too (0: the paper stays)

// The user turns the paper to landscape and presses the answer.
LONG FakeSettingsDialog(HWND owner, HANDLE printer, const char* name, DEVMODEA* out, DEVMODEA* in)
{
    (void)owner;
    (void)printer;
    (void)name;
    ++g_dialogs;
    std::function<void()> during;
    during.swap(g_during);
    if (during)
        during();
    out->dmOrientation = DMORIENT_LANDSCAPE;
    out->dmFields |= DM_ORIENTATION;
    if (g_paper) {
        // A paper by its code, as the driver's list gives it: no size of its own.
        out->dmPaperSize = g_paper;
        out->dmFields |= DM_PAPERSIZE;
        out->dmFields &= ~static_cast<DWORD>(DM_PAPERWIDTH | DM_PAPERLENGTH);
    }
    (void)in;
    return g_answer;
}

}  // namespace

class YPreviewPrinterTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        // The scroll bars' shared brushes are made before the fixture counts GDI objects.
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
        previous_ = YwSetPrinterSettingsDialogFn(FakeSettingsDialog);
        g_dialogs = 0;
        g_paper = 0;
        g_answer = IDOK;
    }
    void TearDown() override
    {
        preview.reset();
        YwSetPrinterSettingsDialogFn(previous_);
        YWidgetTest::TearDown();
    }

    // A new preview of the body, 1000 x 800, shown on the default printer.
    void OpenPreview()
    {
        preview.reset(new YPreview);
        ASSERT_TRUE(preview->SetPrintBody(&body));
        preview->SetLayoutRect(0, 0, 999, 799);
        ASSERT_TRUE(preview->CreateDefault(nullptr, 0));
        ASSERT_TRUE(preview->GetPrinter().IsOpen()) << "no default printer";
        preview->ShowPreview();
    }

    YTestPrintBody body{3};
    std::unique_ptr<YPreview> preview;

private:
    YwPrinterSettingsDialogFn previous_ = nullptr;
};

TEST_F(YPreviewPrinterTest, TheDriversSettingsLayThePagesOutAgainOnlyOnOK)
{
    YwSetUILanguage(2);
    ASSERT_NO_FATAL_FAILURE(OpenPreview());
    preview->SelectPaperEntry(3);  // A4 portrait
    Pump();
    const YRect portrait = preview->GetPrinter().GetPageRect();
    ASSERT_LT(portrait.GetWidth(), portrait.GetHeight());

    g_answer = IDCANCEL;
    body.calls.clear();
    preview->SendCommand(preview.get(), YPreview::kIdSetup, 1);
    EXPECT_EQ(g_dialogs, 1);
    EXPECT_EQ(preview->GetPrinter().GetPageRect(), portrait);
    EXPECT_TRUE(body.calls.empty());

    g_answer = IDOK;
    preview->SendCommand(preview.get(), YPreview::kIdSetup, 1);
    EXPECT_EQ(g_dialogs, 2);
    const YRect landscape = preview->GetPrinter().GetPageRect();
    EXPECT_EQ(landscape.GetWidth(), portrait.GetHeight());
    EXPECT_EQ(landscape.GetHeight(), portrait.GetWidth());
    ASSERT_FALSE(body.calls.empty());
    EXPECT_EQ(body.calls.front(), "prepare");
}

// The driver's dialog runs its own loop inside the preview's "Setup". A close from another
// program that loop delivers, and the preview's end by its owner (as a closing report would
// end it), wait until the dialog has returned: the printer stays open under the dialog, the
// settings it chose are taken by a living preview, and only then does the preview go.
TEST_F(YPreviewPrinterTest, ThePreviewOutlivesTheDriversDialogWhateverItsLoopDelivers)
{
    YwSetUILanguage(2);
    YMarkedWindowMemory memory;
    YForm<YPreview> form;
    auto* p = new YPreview;
    ASSERT_TRUE(p->SetPrintBody(&body));
    p->SetLayoutRect(0, 0, 999, 799);
    ASSERT_TRUE(form.Create(nullptr, 0, p));
    ASSERT_TRUE(p->GetPrinter().IsOpen()) << "no default printer";
    p->ShowPreview();
    p->SelectPaperEntry(3);  // A4 portrait
    Pump();
    const YRect portrait = p->GetPrinter().GetPageRect();
    ASSERT_LT(portrait.GetWidth(), portrait.GetHeight());
    YWinAlive alive(p);
    LRESULT closeAnswer = -1;
    bool stayed = false;
    bool printerOpen = false;
    g_during = [&]() {
        closeAnswer = SendMessageW(p->GetHandle(), WM_CLOSE, 0, 0);
        form.Destroy();
        Pump();
        stayed = !alive.Gone() && p->IsVisible();
        printerOpen = !alive.Gone() && p->GetPrinter().IsOpen();
    };
    p->SendCommand(p, YPreview::kIdSetup, 1);
    EXPECT_EQ(1, g_dialogs);
    EXPECT_EQ(0, closeAnswer);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(printerOpen);
    ASSERT_FALSE(alive.Gone());
    EXPECT_EQ(p->GetPrinter().GetPageRect().GetWidth(), portrait.GetHeight());
    Pump();
    EXPECT_TRUE(alive.Gone());
    EXPECT_EQ("", memory.Touched());
}

namespace {

// A driver that prints on A4 and Letter only.
int32_t A4AndLetterOnly(const char* device, WORD capability, char* output, const DEVMODEA* dm)
{
    (void)device;
    (void)dm;
    const WORD codes[] = {DMPAPER_A4, DMPAPER_LETTER};
    const POINT sizes[] = {{2100, 2970}, {2159, 2794}};
    if (output && capability == DC_PAPERS)
        std::memcpy(output, codes, sizeof codes);
    else if (output && capability == DC_PAPERSIZE)
        std::memcpy(output, sizes, sizeof sizes);
    else if (output)
        return -1;
    return 2;
}

}  // namespace

// A paper the printer cannot print on is refused in a message in the interface language, and
// the list, the layout and the pages stay on the paper in effect; one it takes is in effect.
TEST_F(YPreviewPrinterTest, APaperThePrinterLacksIsRefusedVisibly)
{
    const struct {
        int32_t language;
        const char* message;
    } cases[] = {
        {2, "This printer cannot print on this paper."},
        {1, "\xE3\x81\x93\xE3\x81\xAE\xE3\x83\x97\xE3\x83\xAA\xE3\x83\xB3\xE3\x82\xBF\xE3\x83\xBC\xE3\x81\xAF\xE3\x81"
            "\x93\xE3\x81\xAE\xE7\x94\xA8\xE7\xB4\x99\xE3\x81\xAB\xE5\x8D\xB0\xE5\x88\xB7\xE3\x81\xA7\xE3\x81\x8D\xE3"
            "\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82"},
    };
    const YwDeviceCapabilitiesFn previous = YwSetDeviceCapabilitiesFn(A4AndLetterOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        YwSetUILanguage(c.language);
        YScopedMsgBoxRecorder boxes;
        boxes.Expect(kYwIdOk);
        ASSERT_NO_FATAL_FAILURE(OpenPreview());
        preview->SelectPaperEntry(4);  // A4 landscape: taken
        Pump();
        EXPECT_TRUE(boxes.Boxes().empty());
        const YRect a4 = preview->GetPrinter().GetPageRect();
        EXPECT_NEAR(a4.GetWidth(), 29700, 100);
        EXPECT_NEAR(a4.GetHeight(), 21000, 100);

        body.calls.clear();
        preview->SelectPaperEntry(5);  // B4 portrait: this printer has none
        Pump();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, c.message);
        EXPECT_EQ(preview->GetSelectedPaperEntry(), 4);
        int32_t shown = 0;
        EXPECT_TRUE(preview->GetPaperList().GetCurrentIndex(&shown));
        EXPECT_EQ(shown, 4);
        EXPECT_EQ(preview->GetPrinter().GetPageRect(), a4);
        EXPECT_EQ(preview->GetPrinter().GetPaperCode(), static_cast<uint32_t>(DMPAPER_A4));
        EXPECT_EQ(preview->GetPrinter().GetOrientation(), static_cast<uint32_t>(DMORIENT_LANDSCAPE));
        EXPECT_TRUE(body.calls.empty());
        preview.reset();
    }
    YwSetDeviceCapabilitiesFn(previous);
}

// Every paper of the list is laid out on its own size on the machine's PDF printer, which
// knows B4 by a code of its own.
TEST_F(YPreviewPrinterTest, EveryPaperOfTheListIsInEffectOnThePdfPrinter)
{
    YwSetUILanguage(2);
    YScopedMsgBoxRecorder boxes;
    ASSERT_NO_FATAL_FAILURE(OpenPreview());
    const struct {
        int32_t entry;
        int32_t w, h;  // 0.01 mm
    } cases[] = {
        {8, 42000, 29700}, {7, 29700, 42000}, {1, 21590, 27940}, {2, 27940, 21590},
        {3, 21000, 29700}, {5, 25700, 36400}, {6, 36400, 25700}, {4, 29700, 21000},
    };
    for (const auto& c : cases) {
        preview->SelectPaperEntry(c.entry);
        Pump();
        EXPECT_EQ(preview->GetSelectedPaperEntry(), c.entry);
        const YRect page = preview->GetPrinter().GetPageRect();
        EXPECT_NEAR(page.GetWidth(), c.w, 100) << c.entry;
        EXPECT_NEAR(page.GetHeight(), c.h, 100) << c.entry;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A paper chosen in the driver's own dialog is the one the paper list shows: an entry of the
// list by its size and orientation, or the driver's name of a paper the list lacks, with no
// entry chosen; the list's own choice then works as before.
TEST_F(YPreviewPrinterTest, ThePaperListShowsThePaperTheDriversDialogChose)
{
    for (int32_t language : {2, 1}) {
        SCOPED_TRACE(language);
        YwSetUILanguage(language);
        ASSERT_NO_FATAL_FAILURE(OpenPreview());
        preview->SelectPaperEntry(3);  // A4 portrait
        Pump();
        g_paper = 0;
        preview->SendCommand(preview.get(), YPreview::kIdSetup, 1);
        Pump();
        EXPECT_EQ(preview->GetSelectedPaperEntry(), 4);  // A4 landscape
        EXPECT_EQ(YTestText(preview->GetPaperList().GetField().GetCaption()), YTestText(YPreview::PaperEntryText(4)));

        g_paper = DMPAPER_LEGAL;
        preview->SendCommand(preview.get(), YPreview::kIdSetup, 1);
        Pump();
        const YRect page = preview->GetPrinter().GetPageRect();
        EXPECT_NEAR(page.GetWidth(), 35560, 100);
        EXPECT_NEAR(page.GetHeight(), 21590, 100);
        EXPECT_EQ(preview->GetSelectedPaperEntry(), 0);
        const std::string shown = YTestText(preview->GetPaperList().GetField().GetCaption());
        std::printf("the paper list shows \"%s\"\n", shown.c_str());
        std::string lower = shown;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(lower.find("legal"), std::string::npos) << shown;
        const std::string landscape = language == 2 ? "-L" : "-\xE6\xA8\xAA";
        EXPECT_EQ(shown.substr(shown.size() - landscape.size()), landscape) << shown;

        preview->SelectPaperEntry(1);  // Letter portrait, from the list again
        Pump();
        EXPECT_EQ(preview->GetSelectedPaperEntry(), 1);
        EXPECT_NEAR(preview->GetPrinter().GetPageRect().GetWidth(), 21590, 100);
        preview.reset();
    }
}

namespace {

// A body that needs 35 pages on upright paper and 25 on paper turned on its side.
class YPaperPagesBody : public YTestPrintBody {
public:
    YPaperPagesBody() : YTestPrintBody(1) {}
    bool PreparePages(YPrinter* printer, YPrintJob* job) override
    {
        calls.push_back("prepare");
        const YRect page = printer ? printer->GetPageRect() : YRect();
        job->pageCount = page.GetWidth() > page.GetHeight() ? 25 : 35;
        return true;
    }
};

}  // namespace

// A paper turned in the driver's own dialog is counted anew, as one chosen from the list is:
// the page number, its count, the bar and the page buttons all follow the new pages, and the
// page shown is one the new paper has.
TEST_F(YPreviewPrinterTest, ThePagesOfAPaperTurnedInTheDriversDialogAreCountedAnew)
{
    YPaperPagesBody paged;
    for (int32_t language : {1, 2}) {
        SCOPED_TRACE(language);
        YwSetUILanguage(language);
        preview.reset(new YPreview);
        ASSERT_TRUE(preview->SetPrintBody(&paged));
        preview->SetLayoutRect(0, 0, 999, 799);
        ASSERT_TRUE(preview->CreateDefault(nullptr, 0));
        ASSERT_TRUE(preview->GetPrinter().IsOpen()) << "no default printer";
        preview->ShowPreview();
        preview->SelectPaperEntry(3);  // A4 portrait
        Pump();
        ASSERT_EQ(preview->GetJob().pageCount, 35);
        preview->ShowPageNumber(33);
        Pump();
        ASSERT_EQ(YTestText(preview->GetPageText()), "33/35");

        preview->SendCommand(preview.get(), YPreview::kIdSetup, 1);  // turned to landscape
        Pump();
        EXPECT_EQ(preview->GetJob().pageCount, 25);
        EXPECT_GE(preview->GetJob().page, 1);
        EXPECT_LE(preview->GetJob().page, 25);
        EXPECT_EQ(YTestText(preview->GetPageText()), std::to_string(preview->GetJob().page) + "/25");
        EXPECT_EQ(preview->GetPageScroll().GetMaximum(), 25);
        EXPECT_EQ(preview->GetPageStep().GetMaximum(), 25);
        EXPECT_EQ(preview->GetPageScroll().GetPos(), preview->GetJob().page);

        // Both page buttons move from the page shown, and never past the new last page.
        const int32_t shown = preview->GetJob().page;
        preview->SendCommand(preview.get(), YPreview::kIdPageStep, kYwSbPageForward);
        Pump();
        EXPECT_EQ(preview->GetJob().page, std::min(shown + 1, 25));
        preview->ShowPageNumber(25);
        preview->SendCommand(preview.get(), YPreview::kIdPageStep, kYwSbPageForward);
        Pump();
        EXPECT_EQ(YTestText(preview->GetPageText()), "25/25");
        preview->SendCommand(preview.get(), YPreview::kIdPageStep, kYwSbPageBack);
        Pump();
        EXPECT_EQ(YTestText(preview->GetPageText()), "24/25");
        preview.reset();
    }
}
