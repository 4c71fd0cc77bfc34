// The print preview with and without a printer: the pages laid out on the stored paper,
// the magnification modes, page stepping, the paper entries, the remembered view mode and a
// print that fails. The machine's printers are stood in for through the seams, so "no
// printer" is reached on a machine that has one.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "canvas/ypreview.h"
#include "gdi/ybitmap.h"
#include "canvas/ypreviewpage.h"
#include "gdi/ygdisystem.h"
#include "widgets/ymsgbox_testing.h"
#include "widgets/ywidget_testing.h"
#include "win/yprintbody_testing.h"

namespace {

std::vector<std::string> g_names;

BOOL FakeEnumPrinters(DWORD flags, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)
{
    (void)flags;
    (void)level;
    DWORD total = static_cast<DWORD>(g_names.size() * sizeof(PRINTER_INFO_4A));
    for (const std::string& n : g_names)
        total += static_cast<DWORD>(n.size() + 1);
    *needed = total;
    *returned = 0;
    if (g_names.empty())
        return TRUE;
    if (!buffer || size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* records = reinterpret_cast<PRINTER_INFO_4A*>(buffer);
    char* text = reinterpret_cast<char*>(buffer + g_names.size() * sizeof(PRINTER_INFO_4A));
    for (size_t i = 0; i < g_names.size(); i++) {
        std::memcpy(text, g_names[i].c_str(), g_names[i].size() + 1);
        records[i] = PRINTER_INFO_4A{text, nullptr, 0};
        text += g_names[i].size() + 1;
    }
    *returned = static_cast<DWORD>(g_names.size());
    return TRUE;
}

std::string Text(const YStr& s) { return YTestText(s); }

}  // namespace

class YPreviewTest : public YWidgetTest {
protected:
    void SetUp() override
    {
        language_ = YwGetUILanguage();
        YwSetUILanguage(1);
        profile_ = YwSetProfileDeviceFn(YTestNoProfileDevice);
        g_names.clear();
        enum_ = YwSetEnumPrintersFn(FakeEnumPrinters);
        // A user ini of this process only.
        folder_ = "YwTestPreview" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(YwInitAppPaths(YStr(folder_.c_str())));
        // The scroll bars' shared brushes are made before the fixture counts GDI objects.
        YwEnsurePatternBrushes();
        YWidgetTest::SetUp();
    }
    void TearDown() override
    {
        preview.reset();
        delete body;
        body = nullptr;
        YWidgetTest::TearDown();
        if (const YAppPaths* paths = YwGetAppPaths()) {
            DeleteFileW(YwStrToWString(paths->userIni).c_str());
            RemoveDirectoryW(YwStrToWString(paths->userFolder).c_str());
        }
        YwSetProfileDeviceFn(profile_);
        YwSetEnumPrintersFn(enum_);
        YwSetUILanguage(language_);
    }

    // The preview over the owner, bound to a body of n pages, shown.
    void Open(int32_t pages)
    {
        body = new YTestPrintBody(pages);
        preview.reset(new YPreview);
        ASSERT_TRUE(preview->SetPrintBody(body));
        preview->SetLayoutRect(0, 0, 1099, 899);
        ASSERT_TRUE(preview->CreateDefault(nullptr, 0));
        preview->ShowPreview();
        Pump();
    }
    // The page view's image.
    YDIB* Image()
    {
        YADIB* image = preview->GetPageView().GetImage();
        return image ? image->Plane(0) : nullptr;
    }

    std::unique_ptr<YPreview> preview;
    YTestPrintBody* body = nullptr;

private:
    int32_t language_ = 0;
    YwProfileDeviceFn profile_ = nullptr;
    YwEnumPrintersFn enum_ = nullptr;
    std::string folder_;
};

// Without a printer the pages are still counted on the stored paper, but nothing can print
// them: the view shows the background only, no paper and no page.
TEST_F(YPreviewTest, WithoutAPrinterThePagesAreCountedButOnlyTheBackgroundShows)
{
    Open(5);
    preview->SetViewMode(YPreview::kMode100);
    EXPECT_FALSE(preview->GetPrinter().IsOpen());
    EXPECT_EQ(preview->GetPrinterCount(), 0);
    EXPECT_EQ(Text(preview->GetPageText()), "1/5");
    ASSERT_NE(Image(), nullptr);
    EXPECT_EQ(Image()->Width(), 840);
    EXPECT_EQ(Image()->Height(), 1188);
    EXPECT_EQ(body->calls.front(), "prepare");
    for (const std::string& call : body->calls)
        EXPECT_NE(call.rfind("draw", 0), 0u) << call;
    const COLORREF background = Image()->GetPixel(0, 0);
    EXPECT_NE(background, RGB(255, 255, 255));
    int32_t other = 0;
    for (int32_t y = 0; y < Image()->Height(); y += 7)
        for (int32_t x = 0; x < Image()->Width(); x += 7)
            other += Image()->GetPixel(x, y) != background;
    EXPECT_EQ(other, 0);

    YStr title;
    preview->GetTitle(title);
    EXPECT_EQ(Text(title), "\xE5\x8D\xB0\xE5\x88\xB7\xE3\x83\x97\xE3\x83\xAC\xE3\x83\x93\xE3\x83\xA5\xE3\x83\xBC");
}

TEST_F(YPreviewTest, WidthAndWholeFollowTheView)
{
    Open(2);
    const YRect view = preview->GetPageView().GetInnerRect();
    const int32_t vw = view.GetWidth();
    const int32_t vh = view.GetHeight();
    ASSERT_GT(vw, 100);

    preview->SetViewMode(YPreview::kModeWidth);
    const int32_t width = (vw - 20) * 100 / 40 * 100 / 2100;
    EXPECT_EQ(preview->GetJob().magnification, width < 10 ? 10 : (width > 200 ? 200 : width));
    EXPECT_EQ(Text(preview->GetMagnificationText()), std::to_string(preview->GetJob().magnification));
    EXPECT_FALSE(IsWindowEnabled(preview->GetMagScroll().GetHandle()));

    preview->SetViewMode(YPreview::kModeWhole);
    const int32_t whole = (vh - 20) * 100 / 40 * 100 / 2970;  // portrait: the height decides
    EXPECT_EQ(preview->GetJob().magnification, whole < 10 ? 10 : (whole > 200 ? 200 : whole));
    EXPECT_FALSE(IsWindowEnabled(preview->GetMagScroll().GetHandle()));

    // A moved magnification bar chooses "Specified".
    preview->GetMagScroll().SetPos(150, true);
    Pump();
    EXPECT_EQ(preview->GetViewMode(), YPreview::kModeSpecified);
    EXPECT_EQ(preview->GetJob().magnification, 150);
    EXPECT_TRUE(IsWindowEnabled(preview->GetMagScroll().GetHandle()));
    EXPECT_EQ(Image()->Width(), 40 * 2100 / 100 * 150 / 100);

    EXPECT_EQ(Text(YPreview::ViewModeText(YPreview::kModeWhole)), "\xE5\x85\xA8\xE4\xBD\x93");
    YwSetUILanguage(2);
    EXPECT_EQ(Text(YPreview::ViewModeText(YPreview::kModeWhole)), "Whole");
}

TEST_F(YPreviewTest, PageSteppingStopsAtBothEnds)
{
    Open(3);
    auto step = [&](uint16_t code) {
        preview->SendCommand(preview.get(), YPreview::kIdPageStep, code);
        Pump();
    };
    step(kYwSbPageBack);
    EXPECT_EQ(preview->GetJob().page, 1);
    step(kYwSbPageForward);
    step(kYwSbPageForward);
    EXPECT_EQ(preview->GetJob().page, 3);
    EXPECT_EQ(Text(preview->GetPageText()), "3/3");
    step(kYwSbPageForward);
    EXPECT_EQ(preview->GetJob().page, 3);
    step(kYwSbPageBack);
    EXPECT_EQ(preview->GetJob().page, 2);
    EXPECT_EQ(preview->GetPageScroll().GetPos(), 2);
}

TEST_F(YPreviewTest, AStoredViewModeOutsideTheListOpensAsSpecifiedAndIsWrittenOnHide)
{
    ASSERT_TRUE(YwIniWrite("[Print]", "ViewMode", YStr("9")));
    Open(1);
    EXPECT_EQ(preview->GetViewMode(), YPreview::kModeSpecified);
    preview->SetViewMode(YPreview::kModeWhole);
    preview->Hide();
    Pump();
    YStr stored;
    YwIniRead("[Print]", "ViewMode", stored, "");
    EXPECT_EQ(Text(stored), "3");
}

TEST_F(YPreviewTest, EachPaperEntryLaysThePagesOutAgain)
{
    Open(4);
    struct Case {
        int32_t entry;
        uint32_t code;
        int32_t w, h;
    };
    const Case cases[] = {
        {1, 0x100, 21590, 27940}, {2, 0x101, 27940, 21590}, {3, 0x240, 21000, 29700}, {4, 0x241, 29700, 21000},
        {5, 0x340, 25700, 36400}, {6, 0x341, 36400, 25700}, {7, 0x230, 29700, 42000}, {8, 0x231, 42000, 29700},
    };
    for (const Case& c : cases) {
        preview->SendCommand(preview.get(), YPreview::kIdPageStep, kYwSbPageForward);
        Pump();
        ASSERT_EQ(preview->GetJob().page, 2);
        body->calls.clear();
        preview->SelectPaperEntry(c.entry);
        Pump();
        EXPECT_EQ(preview->GetPaperCode(), c.code);
        EXPECT_EQ(preview->GetPrinter().GetPageRect(), YRect(0, 0, c.w - 1, c.h - 1)) << c.entry;
        ASSERT_FALSE(body->calls.empty());
        EXPECT_EQ(body->calls.front(), "prepare") << c.entry;
        EXPECT_EQ(preview->GetJob().page, 1) << c.entry;
        EXPECT_EQ(Text(preview->GetPageText()), "1/4") << c.entry;
    }
    preview->SetPaperCode(0x999);  // unknown: the language's own
    EXPECT_EQ(preview->GetSelectedPaperEntry(), 3);
    EXPECT_EQ(Text(YPreview::PaperEntryText(4)), "A4-\xE6\xA8\xAA;A4,H");
}

TEST_F(YPreviewTest, APrintThatCannotStartIsShown)
{
    YwSetUILanguage(2);
    g_names = {"Gone printer"};
    YScopedMsgBoxRecorder boxes;
    boxes.Expect(kYwIdOk);
    Open(5);
    ASSERT_EQ(preview->GetPrinterCount(), 1);
    EXPECT_FALSE(preview->SelectPrinter(1));  // it cannot be opened
    preview->SetPrintCurrentPage(true);
    body->calls.clear();
    preview->SendCommand(preview.get(), YPreview::kIdPrint, 1);
    Pump();
    EXPECT_EQ(preview->GetJob().status, static_cast<uint32_t>(kYwPrintDocFailed));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Printing failed.");
    EXPECT_EQ(Text(preview->GetStatusText()), "Printing failed.");
    EXPECT_EQ(Text(preview->GetStatusBar().GetMessage()), "Printing failed.");
    EXPECT_EQ(Text(preview->GetJob().pageList), "1");
    for (const std::string& call : body->calls)
        EXPECT_NE(call.rfind("draw11", 0), 0u) << call;
}

TEST_F(YPreviewTest, TheListsChooseAndShowPrinterPaperAndMagnification)
{
    YwSetUILanguage(2);
    g_names = {"First", "Second"};
    Open(3);
    EXPECT_EQ(preview->GetPrinterList().GetCount(), 2);
    EXPECT_EQ(preview->GetPaperList().GetCount(), YPreview::kPaperEntryCount);
    EXPECT_EQ(preview->GetMagList().GetCount(), YPreview::kMode50);
    EXPECT_EQ(Text(preview->GetPaperList().GetCaption()), "Letter-P;LETTER,V");
    EXPECT_EQ(Text(preview->GetMagList().GetCaption()), "Specified");

    // A choice in a list reaches the preview.
    preview->GetPaperList().SelectAndApply(4);
    Pump();
    EXPECT_EQ(preview->GetSelectedPaperEntry(), 4);
    EXPECT_EQ(preview->GetPaperCode(), 0x241u);
    EXPECT_EQ(preview->GetPrinter().GetPageRect(), YRect(0, 0, 29700 - 1, 21000 - 1));
    preview->GetMagList().SelectAndApply(YPreview::kMode50);
    Pump();
    EXPECT_EQ(preview->GetViewMode(), YPreview::kMode50);
    EXPECT_EQ(preview->GetJob().magnification, 50);
    preview->GetPrinterList().SelectAndApply(2);
    Pump();
    EXPECT_EQ(preview->GetSelectedPrinter(), 2);
    EXPECT_EQ(Text(preview->GetPrinterList().GetCaption()), "Second");

    // The preview's own calls keep the lists showing its state.
    preview->SetViewMode(YPreview::kModeWhole);
    EXPECT_EQ(Text(preview->GetMagList().GetCaption()), "Whole");
    preview->SelectPaperEntry(7);
    EXPECT_EQ(Text(preview->GetPaperList().GetCaption()), "A3-P;A3,V");
    int32_t n = 0;
    EXPECT_TRUE(preview->GetPaperList().GetCurrentIndex(&n));
    EXPECT_EQ(n, 7);
}

TEST_F(YPreviewTest, ATypedMagnificationBecomesTheSpecifiedOne)
{
    Open(2);
    preview->SetViewMode(YPreview::kMode100);
    YLEdit& field = preview->GetMagField();
    EXPECT_EQ(Text(field.GetCaption()), "100");
    field.SetCaption("");
    // Each letter at the end: a field that loses the focus (to a window of a test running beside
    // this one) puts its caret at its start.
    for (char c : {'2', '5', '0'}) {
        Send(field, WM_KEYDOWN, VK_END, 1);
        Send(field, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
    Send(field, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(preview->GetViewMode(), YPreview::kModeSpecified);
    EXPECT_EQ(preview->GetJob().magnification, 200);  // held to the bar's range
    EXPECT_EQ(preview->GetMagScroll().GetPos(), 200);
    EXPECT_EQ(Text(field.GetCaption()), "200");
    EXPECT_EQ(Text(preview->GetMagList().GetCaption()), Text(YPreview::ViewModeText(YPreview::kModeSpecified)));

    // Leaving the field without typing keeps the mode.
    preview->SetViewMode(YPreview::kMode80);
    preview->SendCommand(preview.get(), YPreview::kIdMagField, YSEdit::kNotifyFocusLost);
    Pump();
    EXPECT_EQ(preview->GetViewMode(), YPreview::kMode80);
    EXPECT_EQ(preview->GetJob().magnification, 80);

    // While the view decides, nothing can be typed.
    preview->SetViewMode(YPreview::kModeWidth);
    EXPECT_FALSE(IsWindowEnabled(field.GetHandle()));
    preview->SetViewMode(YPreview::kMode50);
    EXPECT_TRUE(IsWindowEnabled(field.GetHandle()));
}

TEST_F(YPreviewTest, ThePageStepButtonsStepThroughThePages)
{
    Open(3);
    YScrollBar& step = preview->GetPageStep();
    ASSERT_NE(step.GetHandle(), nullptr);
    step.PageForward(true);
    Pump();
    EXPECT_EQ(preview->GetJob().page, 2);
    step.PageForward(true);
    step.PageForward(true);
    Pump();
    EXPECT_EQ(preview->GetJob().page, 3);
    step.PageBack(true);
    Pump();
    EXPECT_EQ(preview->GetJob().page, 2);
    EXPECT_EQ(Text(preview->GetPageText()), "2/3");
}

// The page buttons and the page bar reach the first and the last page of any page count,
// pressed as the user presses them: one page a press, there and back, and the bar's own keys
// to either end.
TEST_F(YPreviewTest, ThePageButtonsAndTheBarReachBothEndsOfManyPages)
{
    for (int32_t pages : {2, 9, 22, 60}) {
        SCOPED_TRACE(pages);
        preview.reset();
        delete body;
        body = nullptr;
        Open(pages);
        YScrollBar& step = preview->GetPageStep();
        ASSERT_NE(step.GetHandle(), nullptr);
        const YRect r = step.GetInnerRect();
        // The page buttons lie at the bar's right: back, then forward.
        const int32_t back = r.right - 3 * 16 / 2;
        const int32_t forward = r.right - 16 / 2;
        for (int32_t page = 2; page <= pages + 2; ++page) {
            Click(step, forward, r.GetHeight() / 2);
            Pump();
            EXPECT_EQ(preview->GetJob().page, std::min(page, pages));
        }
        EXPECT_EQ(Text(preview->GetPageText()), std::to_string(pages) + "/" + std::to_string(pages));
        for (int32_t page = pages - 1; page >= -1; --page) {
            Click(step, back, r.GetHeight() / 2);
            Pump();
            EXPECT_EQ(preview->GetJob().page, std::max(page, 1));
        }
        // The page bar: End and Home, and a step from the last page by the buttons.
        YScrollBar& bar = preview->GetPageScroll();
        SendMessageW(bar.GetHandle(), WM_KEYDOWN, VK_END, 0);
        Pump();
        EXPECT_EQ(preview->GetJob().page, pages);
        Click(step, back, r.GetHeight() / 2);
        Pump();
        EXPECT_EQ(preview->GetJob().page, pages - 1);
        SendMessageW(bar.GetHandle(), WM_KEYDOWN, VK_HOME, 0);
        Pump();
        EXPECT_EQ(preview->GetJob().page, 1);
        Click(step, forward, r.GetHeight() / 2);
        Pump();
        EXPECT_EQ(preview->GetJob().page, 2);
        // The bar's own arrows, at its right end: back, then forward.
        const YRect b = bar.GetInnerRect();
        Click(bar, b.right - 16 / 2, b.GetHeight() / 2);
        Pump();
        EXPECT_EQ(preview->GetJob().page, 3 <= pages ? 3 : 2);
        Click(bar, b.right - 3 * 16 / 2, b.GetHeight() / 2);
        Pump();
        Click(bar, b.right - 3 * 16 / 2, b.GetHeight() / 2);
        Pump();
        EXPECT_EQ(preview->GetJob().page, 1);
        EXPECT_EQ(Text(preview->GetPageText()), "1/" + std::to_string(pages));
    }
}

namespace {

// The client area of a window as the display holds it, 0x00RRGGBB, row 0 first.
std::vector<uint32_t> ClientPixels(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    std::vector<uint32_t> out(static_cast<size_t>(client.right) * client.bottom);
    if (out.empty())
        return out;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    GetDIBits(mem, bitmap, 0, static_cast<UINT>(client.bottom), out.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(hwnd, dc);
    for (uint32_t& p : out)
        p &= 0xFFFFFF;
    return out;
}

BOOL CALLBACK AddChild(HWND hwnd, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

}  // namespace

// The preview opens at its owner's place and size, grown to what its controls need, no larger
// than the work area (whose right and bottom are one past its last pixel) and on it: moved in
// before it is made smaller, on a work area that does not start at 0 too.
TEST_F(YPreviewTest, OpensOverItsOwnerOnTheWorkArea)
{
    body = new YTestPrintBody(3);
    preview.reset(new YPreview);
    ASSERT_TRUE(preview->SetPrintBody(body));
    ASSERT_TRUE(preview->CreateDefault(&owner, 0));
    const YRect o = owner.GetWindowRect();
    const YSize least = preview->GetMinimumWindowSize();
    ASSERT_GT(least.x, o.GetWidth());  // the owner is too narrow for the controls
    const int32_t w = least.x;
    const int32_t h = std::max(least.y, o.GetHeight());
    const struct {
        RECT area;
        YRect expected;
    } cases[] = {
        {{0, 0, 4000, 4000}, YRect(o.left, o.top, o.left + w - 1, o.top + h - 1)},
        {{o.left + 30, o.top + 20, 4000, 4000}, YRect(o.left + 30, o.top + 20, o.left + 29 + w, o.top + 19 + h)},
        {{0, 0, o.left + w - 10, o.top + h - 5}, YRect(o.left - 10, o.top - 5, o.left + w - 11, o.top + h - 6)},
        // A work area smaller than the controls need: its top-left corner, the controls whole.
        {{o.left + 30, o.top + 20, o.left + 30 + w - 40, o.top + 20 + h - 50},
         YRect(o.left + 30, o.top + 20, o.left + 29 + least.x, o.top + 19 + least.y)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        YTestWorkArea work(&c.area);
        preview->ShowPreview();
        EXPECT_EQ(c.expected, preview->GetWindowRect());
        preview->Hide();
    }
}

// Opened over a small owner the preview is as large as its controls need and lies within
// the work area; maximised, restored and at its smallest tracking size every control lies
// inside the client area and the display shows what a full repaint draws, so that no control
// is left blank or stale by a change of size.
TEST_F(YPreviewTest, EveryControlShowsAtEverySize)
{
    body = new YTestPrintBody(3);
    preview.reset(new YPreview);
    ASSERT_TRUE(preview->SetPrintBody(body));
    ASSERT_TRUE(preview->CreateDefault(&owner, 0));
    preview->ShowPreview();
    Pump();
    const HWND hwnd = preview->GetHandle();
    RECT work, frame;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    GetWindowRect(hwnd, &frame);
    EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
                frame.bottom <= work.bottom);

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        RECT client;
        GetClientRect(hwnd, &client);
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        std::vector<HWND> children;
        EnumChildWindows(hwnd, AddChild, reinterpret_cast<LPARAM>(&children));
        int32_t shown = 0;
        for (HWND child : children) {
            if (!IsWindowVisible(child))
                continue;
            ++shown;
            RECT r;
            GetWindowRect(child, &r);
            EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                        r.bottom <= client.bottom)
                << "control " << GetDlgCtrlID(child) << " at " << r.left - client.left << "," << r.top - client.top
                << " - " << r.right - client.left << "," << r.bottom - client.top << " in "
                << client.right - client.left << "x" << client.bottom - client.top;
        }
        EXPECT_GE(shown, 20);
        const std::vector<uint32_t> seen = ClientPixels(hwnd);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        const std::vector<uint32_t> painted = ClientPixels(hwnd);
        ASSERT_EQ(seen.size(), painted.size());
        size_t stale = 0;
        for (size_t i = 0; i < seen.size(); ++i)
            stale += seen[i] != painted[i] ? 1 : 0;
        EXPECT_EQ(stale, 0u);
    };
    check("opened");
    ShowWindow(hwnd, SW_MAXIMIZE);
    Pump();
    check("maximised");
    ShowWindow(hwnd, SW_RESTORE);
    Pump();
    check("restored");
    MINMAXINFO limits{};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    ASSERT_GT(limits.ptMinTrackSize.x, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    check("smallest");
}

// The paper list opens on whole rows: every entry shows, none cut at the bottom.
TEST_F(YPreviewTest, ThePaperListOpensOnWholeRows)
{
    Open(1);
    YComboBox& list = preview->GetPaperList();
    // Read at once: the open list closes itself when another program's window takes the
    // focus, as one may while tests run side by side.
    list.Toggle(YComboBox::kOpen, false);
    ASSERT_TRUE(list.IsOpen());
    const int32_t row = list.GetListBox().GetRowHeight();
    ASSERT_GT(row, 0);
    const int32_t shown = list.GetListBox().GetInnerRect().GetHeight();
    EXPECT_EQ(shown % row, 0) << shown << " pixels for rows of " << row;
    EXPECT_EQ(shown / row, YPreview::kPaperEntryCount);
    list.Toggle(YComboBox::kClose, false);
    Pump();
}

// The paper list opens on all its rows in both languages, with no scroll bar: no row can be
// scrolled out of view, and the list is as tall as its rows need.
TEST_F(YPreviewTest, ThePaperListOpensOnAllItsRowsWithoutABar)
{
    for (int32_t language : {1, 2}) {
        SCOPED_TRACE(language);
        YwSetUILanguage(language);
        Open(1);
        YComboBox& list = preview->GetPaperList();
        list.Toggle(YComboBox::kOpen, false);
        ASSERT_TRUE(list.IsOpen());
        YListBox& box = list.GetListBox();
        const YRect shown = box.GetContentRect();
        for (int32_t n = 1; n <= YPreview::kPaperEntryCount; n++) {
            YRect item;
            ASSERT_TRUE(box.GetItemRect(n, &item)) << n;
            EXPECT_GE(item.top, shown.top) << n;
            EXPECT_LE(item.bottom, shown.bottom) << n;
        }
        EXPECT_TRUE(!box.GetVBar() || !box.GetVBar()->IsVisible());
        EXPECT_TRUE(!box.GetHBar() || !box.GetHBar()->IsVisible());
        // Nothing to scroll: the first row stays the top one.
        box.ScrollToY(1000, false);
        Pump();
        YRect first;
        ASSERT_TRUE(box.GetItemRect(1, &first));
        EXPECT_GE(first.top, shown.top);
        list.Toggle(YComboBox::kClose, false);
        Pump();
        preview.reset();
        delete body;
        body = nullptr;
    }
}

// Every drop-down of the preview opens on all its entries in both languages, whole and with
// no scroll bar: the seven magnifications, the papers and the printers.
TEST_F(YPreviewTest, EveryDropDownOpensOnAllItsEntriesWithoutABar)
{
    g_names = {"First", "Second", "Third"};
    for (int32_t language : {1, 2}) {
        SCOPED_TRACE(language);
        YwSetUILanguage(language);
        Open(1);
        for (YComboBox* list : {&preview->GetPrinterList(), &preview->GetPaperList(), &preview->GetMagList()}) {
            SCOPED_TRACE(list->GetId());
            // Read at once: the open list closes itself when another program's window takes
            // the focus, as one may while tests run side by side.
            list->Toggle(YComboBox::kOpen, false);
            ASSERT_TRUE(list->IsOpen());
            YListBox& box = list->GetListBox();
            ASSERT_GT(box.GetCount(), 0);
            const YRect shown = box.GetContentRect();
            for (int32_t n = 1; n <= box.GetCount(); n++) {
                YRect item;
                ASSERT_TRUE(box.GetItemRect(n, &item)) << n;
                EXPECT_GE(item.top, shown.top) << n;
                EXPECT_LE(item.bottom, shown.bottom) << n;
            }
            EXPECT_FALSE(box.GetVBar() && box.GetVBar()->IsVisible());
            EXPECT_FALSE(box.GetHBar() && box.GetHBar()->IsVisible());
            list->Toggle(YComboBox::kClose, false);
            Pump();
        }
        preview.reset();
        delete body;
        body = nullptr;
    }
}
