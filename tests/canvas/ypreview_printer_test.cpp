// The preview on the machine's PDF printer (these tests run with the print server up): the
// driver's settings dialog, answered through its seam, and what its answer changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/ylog.h"
#include "canvas/ypreview.h"
#include "gdi/ybitmap.h"
#include "gdi/ygdisystem.h"
#include "widgets/ywidget_testing.h"
#include "win/yprintbody_testing.h"

namespace {

LONG g_answer = IDOK;
int g_dialogs = 0;

// The user turns the paper to landscape and presses the answer.
LONG FakeSettingsDialog(HWND owner, HANDLE printer, const char* name, DEVMODEA* out, DEVMODEA* in)
{
    (void)owner;
    (void)printer;
    (void)name;
    ++g_dialogs;
    out->dmOrientation = DMORIENT_LANDSCAPE;
    out->dmFields |= DM_ORIENTATION;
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
    }
    void TearDown() override
    {
        preview.reset();
        YwSetPrinterSettingsDialogFn(previous_);
        YWidgetTest::TearDown();
    }

    YTestPrintBody body{3};
    std::unique_ptr<YPreview> preview;

private:
    YwPrinterSettingsDialogFn previous_ = nullptr;
};

TEST_F(YPreviewPrinterTest, TheDriversSettingsLayThePagesOutAgainOnlyOnOK)
{
    YwSetUILanguage(2);
    preview.reset(new YPreview);
    ASSERT_TRUE(preview->SetPrintBody(&body));
    preview->SetLayoutRect(0, 0, 999, 799);
    ASSERT_TRUE(preview->CreateDefault(nullptr, 0));
    ASSERT_TRUE(preview->GetPrinter().IsOpen()) << "no default printer";
    preview->ShowPreview();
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
