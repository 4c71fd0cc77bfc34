/*
 * Draws the pages of a print job into a bitmap at a chosen magnification, and lets the user pick
 * printer, paper, page and view before printing. The window and its image view share one
 * YPrintJob, which points to the window's own printer. A change of printer or paper ends in
 * Rebuild, which prepares the pages and returns to page 1; a change of page, magnification or
 * window size needs just RefreshPage. Reports from the controls arrive in OnCommand. OnCreated
 * must come first: it opens the printer, makes the controls and gives the view its job.
 */
#include "canvas/ypreview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/yformat.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "canvas/ypreviewpage.h"
#include "gdi/ycolorscheme.h"
#include "gdi/ygdisystem.h"
#include "gdi/yscreeninfo.h"
#include "widgets/ydlgbase.h"
#include "widgets/ymsgbox.h"

namespace {

// One paper choice. Both texts have the form label;paper,orientation: the list shows the part
// before ';' and the code parses the part after it. The code field is what GetPaperCode returns
// and SetPaperCode looks up.
struct PaperEntry {
    const char* english;
    const wchar_t* japanese;
    uint32_t code;
};

// The order is part of the meaning: entry n of the paper list is kPaperEntries[n - 1], and
// DefaultPaperEntry names entries 3 and 1 by number. The part after ';' must be alike in both
// languages, since PaperEntryInEffect parses the English text whatever the language.
const PaperEntry kPaperEntries[YPreview::kPaperEntryCount] = {
    {"Letter-P;LETTER,V", L"Letter-\u7E26;LETTER,V", 0x100}, {"Letter-L;LETTER,H", L"Letter-\u6A2A;LETTER,H", 0x101},
    {"A4-P;A4,V", L"A4-\u7E26;A4,V", 0x240},                 {"A4-L;A4,H", L"A4-\u6A2A;A4,H", 0x241},
    {"B4-P;B4,V", L"B4-\u7E26;B4,V", 0x340},                 {"B4-L;B4,H", L"B4-\u6A2A;B4,H", 0x341},
    {"A3-P;A3,V", L"A3-\u7E26;A3,V", 0x230},                 {"A3-L;A3,H", L"A3-\u6A2A;A3,H", 0x231},
};

// A view mode's label with its magnification in percent; RefreshPage works out those marked 0 from
// the bar or from the view's size.
struct ModeEntry {
    const char* english;
    const wchar_t* japanese;
    int32_t fixed;  // 0: worked out
};

// Indexed by mode - 1. OnHide stores the mode's number in the ini file, so reordering the entries
// would change what a stored setting means.
const ModeEntry kModes[] = {
    {"Specified", L"\u4EFB\u610F", 0}, {"Width", L"\u5E45", 0}, {"Whole", L"\u5168\u4F53", 0},
    {"150%", L"150%", 150},            {"100%", L"100%", 100},  {"80%", L"80%", 80},
    {"50%", L"50%", 50},
};
static_assert(sizeof(kModes) / sizeof(kModes[0]) == YPreview::kMode50, "one entry per magnification mode");

constexpr int32_t kMinMagnification = 10;
constexpr int32_t kMaxMagnification = 200;

// Layout of the controls, in pixels.
constexpr int32_t kRowHeight = 24;
// Two rows of 24 and 12 pixels of margin make 60: LayoutControls puts 4 above the first row and 4
// between the rows, which leaves 4 below.
constexpr int32_t kToolHeight = 2 * kRowHeight + 12;
constexpr int32_t kOptionWidth = 160;
constexpr int32_t kStatusHeight = 20;
constexpr int32_t kPrinterListWidth = 160;
constexpr int32_t kPaperListWidth = 120;
constexpr int32_t kMagListWidth = 100;
constexpr int32_t kListHeight = 150;
constexpr int32_t kPageStepWidth = 34;
constexpr int32_t kGap = 6;
// The least of the page view a window at its smallest keeps.
constexpr int32_t kMinViewWidth = 200;
constexpr int32_t kMinViewHeight = 120;

// Drivers round their paper sizes: this close each way (0.01 mm) is the same paper.
constexpr int32_t kPaperSlack = 150;
// What a driver may list, and the length of one of its paper names.
constexpr int32_t kMaxDriverPapers = 1024;
constexpr size_t kPaperNameLength = 64;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The default paper entry of the language: A4 portrait in Japanese, Letter portrait else.
int32_t DefaultPaperEntry() { return YwGetUILanguage() == kYwLangJapanese ? 3 : 1; }

}  // namespace

// ---- YPreview_Image ----

void YPreview_Image::SetJob(YPrintJob* job)
{
    // The job is borrowed, not owned: it is a member of YPreview, and RenderPage reads its
    // printer, page and magnification anew at each call.
    job_ = job;
    InitCanvas(0);
}

void YPreview_Image::RenderPage()
{
    if (!job_ || !job_->printer)
        return;
    const YRect page = job_->printer->GetPageRect();
    const YSize size = YwPreviewImageSize(page.GetWidth(), page.GetHeight(), job_->magnification);
    YSize now;
    GetImageSize(now);
    YADIB* image = GetImage();
    // The bitmap is made again just when the size differs or there is none, so turning pages at
    // one magnification reuses it.
    if (now != size || !image || !image->Plane(0)) {
        if (!CreateImage(size.x, size.y, 24)) {
            // Nothing to show rather than a page of the wrong size.
            UpdateScrollArea();
            return;
        }
        image = GetImage();
    }
    YDIB* plane = image ? image->Plane(0) : nullptr;
    // A page no printer can print is not shown as if it could: the background only.
    YPrintJob* shown = job_->printer->IsOpen() ? job_ : nullptr;
    YwDrawPreviewPage(shown, plane, YwGetColorScheme().GetColor(YDBase::kMarginColourIndex));
    // The magnification is already in the bitmap's size, so zooming the view as well would apply
    // it twice.
    SetZoom(1.0);
    UpdateScrollArea();  // redraws
}

// ---- YPreview ----

YPreview::YPreview()
{
    // The job points back into this object, at its printer and its window, so the pointers hold as
    // long as the object stays at its address.
    job_.printer = &printer_;
    job_.window = this;
}

YPreview::~YPreview() = default;

// A null body is refused and the former one stays. The pages are not prepared here; that happens
// at the next Rebuild, such as the one in ShowPreview.
bool YPreview::SetPrintBody(YPrintBody* body)
{
    if (!body)
        return false;
    job_.body = body;
    job_.printer = &printer_;
    return true;
}

void YPreview::OnPreCreate()
{
    // The kind is fixed at creation, so embedded_ has to be set before the window is created.
    SetKind(embedded_ ? kYwKindChild : kYwKindForm, false);
    SetLayoutRect(10, 10, 400, 300);
}

void YPreview::OnCreated(bool* cancel)
{
    YWin::OnCreated(cancel);
    if (cancel && *cancel)
        return;
    SetTitle(YwSay("Print Preview", L"\u5370\u5237\u30D7\u30EC\u30D3\u30E5\u30FC"));
    // The order matters: FillPrinterList compares names with the open printer, and MakeControls
    // fills the drop-down from the names it collected.
    printer_.OpenDefault();
    FillPrinterList();
    MakeControls();
    // The list and the printer agree from the start: the language's paper.
    selectedPaper_ = DefaultPaperEntry();
    {
        // Entry 3, "A4-P;A4,V", leaves "A4,V" after the last ';', which splits into paper "A4" and
        // orientation "V". The printer is set directly because ApplyPaperEntry would also rebuild
        // the pages, and the view has no job yet.
        const YStr entry = PaperEntryText(selectedPaper_);
        const char* text = reinterpret_cast<const char*>(entry.Buffer());
        const std::string all(text ? text : "", text ? static_cast<size_t>(entry.Length()) : 0);
        const std::string data = all.substr(all.rfind(';') + 1);
        const size_t comma = data.find(',');
        printer_.SetPaperByName(data.substr(0, comma).c_str(), data.substr(comma + 1).c_str());
    }
    YStr stored;
    YwIniRead("[Print]", "ViewMode", stored, "1");
    const int32_t mode = YwStrToInt(stored, 10);
    // The ini text may hold any number, and viewMode_ later indexes kModes, so a value out of
    // range falls back to the specified magnification.
    viewMode_ = (mode >= kModeSpecified && mode <= kMode50) ? mode : kModeSpecified;
    printerList_.ShowItem(selectedPrinter_);
    ShowPaperInEffect();
    magList_.ShowItem(viewMode_);
    pageView_.SetJob(&job_);
    LayoutControls();
}

// Collects the printer names and marks the one to show. selectedPrinter_ counts from 1, matching
// the list's items, and stays 0 when no printer is the default or the open one.
void YPreview::FillPrinterList()
{
    printerNames_.clear();
    selectedPrinter_ = 0;
    YPrinterInfo info;
    const int32_t count = YwEnumPrinters(kYwEnumCountOnly, &info, true);
    for (int32_t n = 1; n <= count; n++) {
        YwEnumPrinters(static_cast<uint32_t>(n), &info, true);
        printerNames_.push_back(info.name);
        if (info.isDefault || (printer_.IsOpen() && YwStrEqual(info.name, printer_.GetName())))
            selectedPrinter_ = n;
    }
}

// Creates the controls, panels before the controls they hold. The positions given here are
// placeholders, since LayoutControls sets the real ones; the sizes of the drop-down lists are
// final.
void YPreview::MakeControls()
{
    toolPanel_.Create(this, kIdToolPanel, YRect(0, 0, 10, kToolHeight - 1));
    printerList_.Create(&toolPanel_, kIdPrinterList, YPoint(0, 0), kPrinterListWidth);
    printerList_.SetListSize(kPrinterListWidth, kListHeight);
    // Added in the order of printerNames_, because SelectPrinter turns item n back into
    // printerNames_[n - 1].
    for (const YStr& name : printerNames_)
        printerList_.AddText(name);
    setup_.SetCaption(YwSay("Setup", L"\u8A2D\u5B9A"));
    setup_.CreateInRect(&toolPanel_, kIdSetup, YRect(0, 0, 59, 21));
    paperLabel_.SetCaption(YwSay("Paper:", L"\u7528\u7D19:"));
    paperLabel_.CreateInRect(&toolPanel_, 0, YRect(0, 0, 59, 21));
    paperList_.Create(&toolPanel_, kIdPaperList, YPoint(0, 0), kPaperListWidth);
    // Every paper on whole rows, inside the drop-down's outline: no row cut at the bottom.
    paperList_.SetListSize(kPaperListWidth, kPaperEntryCount * paperList_.GetListBox().GetRowHeight() + 2);
    // An entry shows its label; the paper and orientation after ';' are data.
    paperList_.GetListBox().SetSeparator(';', kYwTagBasic);
    paperList_.GetField().SetSeparator(';', kYwTagBasic);
    for (int32_t n = 1; n <= kPaperEntryCount; n++)
        paperList_.AddText(PaperEntryText(n));
    print_.SetCaption(YwSay("Print", L"\u5370\u5237\u5B9F\u884C"));
    print_.CreateInRect(&toolPanel_, kIdPrint, YRect(0, 0, 69, 21));
    back_.SetCaption(YwSay("Back", L"\u623B\u308B"));
    back_.CreateInRect(&toolPanel_, kIdBack, YRect(0, 0, 59, 21));
    printPagesLabel_.SetCaption(YwSay("Print page:", L"\u5370\u5237\u30DA\u30FC\u30B8:"));
    printPagesLabel_.CreateInRect(&toolPanel_, 0, YRect(0, 0, 79, 21));
    allPages_.SetCaption(YwSay("All", L"\u5168\u3066"));
    allPages_.CreateInRect(&toolPanel_, kIdAllPages, YRect(0, 0, 59, 21));
    currentPage_.SetCaption(YwSay("Curent page", L"\u73FE\u5728\u306E\u30DA\u30FC\u30B8"));
    currentPage_.CreateInRect(&toolPanel_, kIdCurrentPage, YRect(0, 0, 109, 21));
    pageGroup_.SetOwner(this, 0);
    pageGroup_.AddButton(&allPages_);
    pageGroup_.AddButton(&currentPage_);
    pageGroup_.SelectIndex(1);

    magLabel_.SetCaption(YwSay("Magnification:", L"\u8868\u793A\u500D\u7387:"));
    magLabel_.CreateInRect(&toolPanel_, 0, YRect(0, 0, 99, 21));
    magList_.Create(&toolPanel_, kIdMagList, YPoint(0, 0), kMagListWidth);
    magList_.SetListSize(kMagListWidth, kListHeight);
    // One item per mode, in the order of the mode numbers: OnCommand passes the chosen item's
    // number straight to SetViewMode.
    for (int32_t mode = kModeSpecified; mode <= kMode50; mode++)
        magList_.AddText(ViewModeText(mode));
    magValue_.SetEditKind(YLEdit::kInputInteger);
    magValue_.CreateInRect(&toolPanel_, kIdMagField, 0, 50, 0);
    magScroll_.Setup(1, kYwSbLineButtons, kMinMagnification);
    magScroll_.SetRange(kMinMagnification, kMaxMagnification, 1, false);
    // The bar holds the magnification of the specified mode, so that mode starts at 100 percent.
    magScroll_.SetPos(100, false);
    magScroll_.Create(&toolPanel_, kIdMagScroll, YRect(0, 0, 119, 17));
    pageLabel_.SetCaption(YwSay("Page:", L"\u8868\u793A\u30DA\u30FC\u30B8:"));
    pageLabel_.CreateInRect(&toolPanel_, 0, YRect(0, 0, 79, 21));
    pageScroll_.Setup(1, kYwSbLineButtons, 1);
    pageScroll_.SetRange(1, 1, 1, false);
    pageScroll_.Create(&toolPanel_, kIdPageScroll, YRect(0, 0, 119, 17));
    // Two page buttons and no track: each press is one step, whatever the position.
    pageStep_.Setup(1, kYwSbPageButtons, 1);
    pageStep_.Create(&toolPanel_, kIdPageStep, YRect(0, 0, kPageStepWidth - 1, 17));
    pageNumber_.CreateInRect(&toolPanel_, 0, YRect(0, 0, 59, 21));

    optionPanel_.Create(this, kIdOptionPanel, YRect(0, 0, kOptionWidth - 1, 10));
    statusLine_.SetFieldCount(0, 0);
    statusLine_.Create(this, kIdStatusBar, YRect(0, kStatusHeight - 1, 0, 0));
    statusLine_.SelectPage(0);
    pageView_.Create(this, kIdPageView, YRect(0, 0, 10, 10));
}

// Places the controls left to right in two rows, the option panel and the page view below them,
// and works out the smallest client area. Nothing is drawn until the RedrawWindow at the end.
void YPreview::LayoutControls()
{
    if (!GetHandle())
        return;
    const YRect inner = GetInnerRect();
    const int32_t width = inner.GetWidth();
    const int32_t height = inner.GetHeight();
    toolPanel_.SetRect(0, 0, width - 1, kToolHeight - 1, false);
    // First row: the printer's settings, the paper (its list goes after the label), the
    // print buttons and the page choice.
    int32_t x = kGap;
    const int32_t y1 = 4;
    const int32_t y2 = y1 + kRowHeight + 4;
    // Rectangles include their right and bottom edges, hence the - 1. x moves on by the width and
    // the gap: from 6, a control 60 wide covers 6 to 65 and the next one starts at 72.
    auto place = [&](YWin0& control, int32_t w, int32_t y, int32_t h) {
        control.SetRect(x, y, x + w - 1, y + h - 1, false);
        x += w + kGap;
    };
    // A combo box keeps the height it gave itself at creation; only its place and width are set.
    auto placeList = [&](YComboBox& list, int32_t w, int32_t y) {
        list.SetRect(x, y, x + w - 1, y + list.GetWindowSize().y - 1, false);
        x += w + kGap;
    };
    placeList(printerList_, kPrinterListWidth, y1);
    place(setup_, 60, y1, 22);
    place(paperLabel_, 50, y1, 22);
    placeList(paperList_, kPaperListWidth, y1);
    place(print_, 70, y1, 22);
    place(back_, 60, y1, 22);
    place(printPagesLabel_, 80, y1, 22);
    place(allPages_, 60, y1, 22);
    place(currentPage_, 110, y1, 22);
    const int32_t firstRow = x;
    // Second row: the magnification and the page.
    x = kGap;
    place(magLabel_, 100, y2, 22);
    placeList(magList_, kMagListWidth, y2);
    place(magScroll_, 120, y2 + 2, 18);
    place(magValue_, 50, y2, magValue_.GetWindowSize().y);
    place(pageLabel_, 80, y2, 22);
    place(pageScroll_, 120, y2 + 2, 18);
    place(pageStep_, kPageStepWidth, y2 + 2, 18);
    place(pageNumber_, 60, y2, 22);
    const int32_t secondRow = x;

    const int32_t viewTop = kToolHeight;
    // The last row above the status line: with a client height of 500 the view ends at 479 and the
    // status line has 480 to 499.
    const int32_t viewBottom = height - kStatusHeight - 1;
    optionPanel_.SetRect(0, viewTop, kOptionWidth - 1, viewBottom, false);
    pageView_.SetRect(kOptionWidth, viewTop, width - 1, viewBottom, false);
    LayoutDockedChildren();  // the status bar, by its anchors
    // The widest row decides. The first row ends at 830 and the second at 718, against 360 for the
    // option column and the least view, so the width is 830. The height is at least 60 + 120 + 20
    // = 200, and more if optionHeight_ exceeds 120.
    minClient_ = YSize(std::max({firstRow, secondRow, kOptionWidth + kMinViewWidth}),
                       kToolHeight + std::max(optionHeight_, kMinViewHeight) + kStatusHeight);
    // The controls moved without drawing: every one of them is drawn anew at its place.
    RedrawWindow(GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Adds the window's frame to the smallest client area, following its current styles. Without a
// window it returns the client size alone.
YSize YPreview::GetMinimumWindowSize() const
{
    RECT r = {0, 0, minClient_.x, minClient_.y};
    if (HWND hwnd = GetHandle()) {
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    }
    return YSize(r.right - r.left, r.bottom - r.top);
}

void YPreview::OnGetMinMaxInfo(MINMAXINFO* info)
{
    YWin::OnGetMinMaxInfo(info);
    // Windows can send this message while the window is still being created, before a layout has
    // set minClient_; no limit is added then. An embedded preview takes its size from its parent.
    if (embedded_ || minClient_.x <= 0)
        return;
    const YSize least = GetMinimumWindowSize();
    info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, least.x);
    info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, least.y);
}

// Sizes the window after its owner, prepares the pages, then shows it. Rebuild comes after SetRect
// because the fitting modes depend on the view's size, and before Show so that the window appears
// with its page drawn.
void YPreview::ShowPreview()
{
    if (!GetHandle())
        return;
    if (YWin0* owner = GetOwner()) {
        if (owner->GetHandle() && !embedded_) {
            const YRect r = owner->GetWindowRect();
            // At least as large as the controls need, no larger than the work area, and on it.
            const YSize least = GetMinimumWindowSize();
            const YRect area = YScreenInfo().workArea;  // right and bottom one past the area
            // The work area has the last word: with an owner 640 wide and a least width of 850 the
            // window gets 850, but 800 on a work area 800 wide.
            const int32_t width = std::min(std::max(r.GetWidth(), least.x), area.right - area.left);
            const int32_t height = std::min(std::max(r.GetHeight(), least.y), area.bottom - area.top);
            const YPoint at = YwPlaceOnWorkArea(r.left, r.top, width, height);
            SetRect(YRect(at.x, at.y, at.x + width - 1, at.y + height - 1), false);
        }
    }
    Rebuild();
    Show(SW_SHOW);
    Activate();
}

// Prepares the pages for the printer and paper in effect, fits both page bars to the new count and
// shows page 1. Prepare must come first, because it settles pageCount.
void YPreview::Rebuild()
{
    job_.Prepare();
    OnPagesPrepared();
    // A bar needs at least one position, so a job without pages still gets the range 1 to 1.
    const int32_t count = job_.pageCount > 0 ? job_.pageCount : 1;
    pageScroll_.SetRange(1, count, 1, false);
    pageScroll_.SetPos(1, false);
    // The page buttons' bar spans the pages too, one page a press, so that its own position
    // never runs out before the first or the last page does.
    pageStep_.SetRange(1, count, 1, false);
    pageStep_.SetPageStep(1);
    ShowPageNumber(1);
}

// Makes n the current page, writes it as "n/count" and redraws. It neither checks n nor moves
// pageScroll_: callers pass 1 or that bar's position, which its range keeps within the pages.
void YPreview::ShowPageNumber(int32_t n)
{
    job_.page = n;
    pageStep_.SetPos(n, false);
    pageText_.Clear();
    pageText_.AppendFormatter(YwFmtInt(n));
    pageText_.PutCStr("/", true);
    pageText_.AppendFormatter(YwFmtInt(job_.pageCount));
    pageNumber_.SetCaption(pageText_);
    pageNumber_.Invalidate(true);
    RefreshPage(false);
}

// Works out the magnification for the view mode, shows it in the field and renders the current
// page. With prepare set the pages are prepared again first, but the page bars keep their ranges;
// Rebuild is the one that resets them.
void YPreview::RefreshPage(bool prepare)
{
    const YRect page = printer_.GetPageRect();
    // The page rectangle is in 0.01 mm, so pw and ph are in 0.1 mm. The minimum of 1 keeps the
    // divisions below from dividing by zero.
    const int32_t pw = page.GetWidth() / 10 > 0 ? page.GetWidth() / 10 : 1;
    const int32_t ph = page.GetHeight() / 10 > 0 ? page.GetHeight() / 10 : 1;
    const YRect view = pageView_.GetHandle() ? pageView_.GetInnerRect() : YRect(0, 0, 859, 859);
    const int32_t vw = view.GetWidth();
    const int32_t vh = view.GetHeight();
    int32_t magnification = 100;
    switch (viewMode_) {
    case kModeSpecified: magnification = magScroll_.GetPos(); break;
    // At 100 percent, 40 pixels stand for 10 mm, and 20 pixels are kept for margins. For A4, 2100
    // wide, in a view of 860 pixels: 840 * 100 / 40 = 2100, and 2100 * 100 / 2100 = 100 percent.
    // Multiplying before dividing keeps the precision of the integers.
    case kModeWidth: magnification = (vw - 20) * 100 / 40 * 100 / pw; break;
    case kModeWhole:
        // The paper's longer side is the one fitted. Portrait A4, 2970 high, in a view 860 high
        // gives 2100 * 100 / 2970 = 70 percent.
        magnification = pw > ph ? (vw - 20) * 100 / 40 * 100 / pw : (vh - 20) * 100 / 40 * 100 / ph;
        break;
    default: magnification = kModes[viewMode_ - 1].fixed; break;
    }
    // A view narrower than 20 pixels would give a negative result and a huge one a very large
    // bitmap; both are brought into 10 to 200.
    if (viewMode_ <= kMode150)
        magnification = Clamp(magnification, kMinMagnification, kMaxMagnification);
    job_.magnification = magnification;
    magText_.Clear();
    magText_.AppendFormatter(YwFmtInt(magnification));
    magValue_.SetCaption(magText_);
    magValue_.Redraw();
    // The field now shows the value in effect, not something typed, so losing the focus must not
    // apply it.
    magTyped_ = false;
    // The typed magnification means nothing while the view decides it.
    const bool typed = viewMode_ != kModeWidth && viewMode_ != kModeWhole;
    if (magScroll_.GetHandle())
        EnableWindow(magScroll_.GetHandle(), typed ? TRUE : FALSE);
    if (magValue_.GetHandle())
        EnableWindow(magValue_.GetHandle(), typed ? TRUE : FALSE);
    if (prepare) {
        job_.Prepare();
        OnPagesPrepared();
    }
    pageView_.RenderPage();
}

// Sets the printer to the paper named in a list entry and rebuilds the pages. It returns false if
// the printer refuses, and leaves selectedPaper_ to the caller either way.
bool YPreview::ApplyPaperEntry(const YStr& entry)
{
    const char* text = reinterpret_cast<const char*>(entry.Buffer());
    const std::string all(text ? text : "", text ? static_cast<size_t>(entry.Length()) : 0);
    const size_t semicolon = all.rfind(';');
    // Text without ';' is taken as data throughout. "A4-L;A4,H" gives paper "A4" and orientation
    // "H"; a missing orientation counts as portrait.
    const std::string data = semicolon == std::string::npos ? all : all.substr(semicolon + 1);
    const size_t comma = data.find(',');
    const std::string name = data.substr(0, comma);
    const std::string orientation = comma == std::string::npos ? "" : data.substr(comma + 1);
    const bool landscape = !orientation.empty() && (orientation[0] == 'H' || orientation[0] == 'L');
    if (!printer_.SetPaperByName(name.c_str(), landscape ? "H" : "V"))
        return false;  // the paper in effect stays, and so do its pages
    Rebuild();  // the pages are prepared anew for the new paper
    return true;
}

// Finds the list entry whose size and orientation match the printer's page, or 0 for a paper that
// is not in the list. It measures the page rather than trusting selectedPaper_, since the driver's
// dialog can change the paper.
int32_t YPreview::PaperEntryInEffect() const
{
    const YRect page = printer_.GetPageRect();
    for (int32_t n = 1; n <= kPaperEntryCount; n++) {
        const std::string entry = kPaperEntries[n - 1].english;
        const std::string data = entry.substr(entry.rfind(';') + 1);
        const size_t comma = data.find(',');
        uint32_t code = 0, orientation = 0;
        YwPaperCodeFromName(data.substr(0, comma).c_str(), data.substr(comma + 1).c_str(), &code, &orientation);
        YSize size;  // 0.1 mm, portrait
        if (!YwPaperSize(code, orientation, &size))
            continue;
        // The table's size is portrait, so the sides are swapped before comparing. Times 10 turns
        // 0.1 mm into the page's 0.01 mm: A4 is 2100 * 10 = 21000, and a driver's 20990 still
        // matches.
        if (orientation == DMORIENT_LANDSCAPE)
            std::swap(size.x, size.y);
        // Drivers round their sizes (JIS B4 stands in for B4): within 1.5 mm is the same paper.
        if (std::abs(page.GetWidth() - size.x * 10) <= kPaperSlack &&
            std::abs(page.GetHeight() - size.y * 10) <= kPaperSlack)
            return n;
    }
    return 0;
}

// Brings the paper list in line with the printer after the paper may have changed outside the
// list. A paper without an entry sets selectedPaper_ to 0 and puts a label of its own in the
// field.
void YPreview::ShowPaperInEffect()
{
    const int32_t entry = PaperEntryInEffect();
    if (entry > 0) {
        selectedPaper_ = entry;
        paperList_.ShowItem(entry);
        return;
    }
    // A paper of the driver's own: its name as the driver gives it, or its size.
    selectedPaper_ = 0;
    YStr label;
    DEVMODEA* dm = printer_.GetDevMode();
    if (dm && printer_.IsOpen()) {
        std::vector<char> device(static_cast<size_t>(YwStrBytesLength(printer_.GetName())) + 1, '\0');
        YwStrToBytes(device.data(), static_cast<int>(device.size()), printer_.GetName());
        // Without a buffer the call returns just the number of papers, which sizes the two arrays;
        // the limit keeps an odd answer from asking for huge ones.
        const int32_t n = YwDeviceCapabilities(device.data(), DC_PAPERS, nullptr, dm);
        if (n > 0 && n <= kMaxDriverPapers) {
            std::vector<WORD> codes(static_cast<size_t>(n));
            std::vector<char> names(static_cast<size_t>(n) * kPaperNameLength + 1, '\0');
            // Codes and names are parallel arrays, so both calls must return the same count as
            // before, or index i could pair a code with another paper's name.
            if (YwDeviceCapabilities(device.data(), DC_PAPERS, reinterpret_cast<char*>(codes.data()), dm) == n &&
                YwDeviceCapabilities(device.data(), DC_PAPERNAMES, names.data(), dm) == n) {
                for (int32_t i = 0; i < n; i++) {
                    if (codes[static_cast<size_t>(i)] != dm->dmPaperSize)
                        continue;
                    const char* name = names.data() + static_cast<size_t>(i) * kPaperNameLength;
                    // A name that fills all 64 bytes has no terminator, so its length is bounded
                    // here.
                    YwBytesToStrByLanguage(label, YwLanguageFromCodePage(), name,
                                           static_cast<int>(strnlen(name, kPaperNameLength)));
                    break;
                }
            }
        }
    }
    const YRect page = printer_.GetPageRect();
    if (label.Length() == 0) {
        char size[48];
        // Adding 50 rounds 0.01 mm to whole millimetres: 21590 by 27940 becomes "216x279 mm".
        std::snprintf(size, sizeof size, "%dx%d mm", (page.GetWidth() + 50) / 100, (page.GetHeight() + 50) / 100);
        label.PutCStr(size, false);
    }
    label.PutStr(page.GetWidth() > page.GetHeight() ? YwSay("-L", L"-\u6A2A") : YwSay("-P", L"-\u7E26"), true);
    // The selection is cleared because no item stands for this paper; the field alone carries the
    // label.
    paperList_.GetListBox().ClearSelection();
    paperList_.SetCaption(label);
    paperList_.GetField().Redraw();
}

YStr YPreview::PaperEntryText(int32_t n)
{
    if (n < 1 || n > kPaperEntryCount)
        return YStr();
    return YwSay(kPaperEntries[n - 1].english, kPaperEntries[n - 1].japanese);
}

// Tries entry n and records it only once the printer has accepted it, so selectedPaper_ does not
// name a refused paper. Numbers out of range are ignored.
void YPreview::SelectPaperEntry(int32_t n)
{
    if (n < 1 || n > kPaperEntryCount)
        return;
    if (ApplyPaperEntry(PaperEntryText(n))) {
        selectedPaper_ = n;
        paperList_.ShowItem(n);
        return;
    }
    // What the list shows is what prints: it goes back to the paper in effect, and the user
    // learns why.
    paperList_.ShowItem(selectedPaper_);
    YStr title;
    GetTitle(title);
    YwMessageBox(this, kYwBoxOk | kYwBoxMaroon,
                 YwSay("This printer cannot print on this paper.",
                     L"\u3053\u306E\u30D7\u30EA\u30F3\u30BF\u30FC\u306F\u3053\u306E\u7528\u7D19\u306B\u5370\u5237\u3067\u304D\u307E\u305B\u3093\u3002"),
                 title);
}

// A paper of the driver's own has no code here, so the default of the language is returned
// instead: 0x240 is the A4 portrait entry, 0x100 the Letter portrait one.
uint32_t YPreview::GetPaperCode() const
{
    if (selectedPaper_ < 1 || selectedPaper_ > kPaperEntryCount)
        return YwGetUILanguage() == kYwLangJapanese ? 0x240 : 0x100;
    return kPaperEntries[selectedPaper_ - 1].code;
}

// An unknown code selects the language's default entry. It takes the same way as a choice in the
// list, so it rebuilds the pages, and a refusal shows the message box.
void YPreview::SetPaperCode(uint32_t code)
{
    int32_t entry = DefaultPaperEntry();
    for (int32_t n = 1; n <= kPaperEntryCount; n++)
        if (kPaperEntries[n - 1].code == code)
            entry = n;
    SelectPaperEntry(entry);
}

// Opens printer n, counted from 1. The result tells whether it opened; if not, the choice still
// moves to it and RenderPage draws the background without a page.
bool YPreview::SelectPrinter(int32_t n)
{
    if (n < 1 || n > GetPrinterCount())
        return false;
    selectedPrinter_ = n;
    printerList_.ShowItem(n);
    const bool opened = printer_.Open(printerNames_[static_cast<size_t>(n - 1)]);
    // Another printer may print on other paper: the pages are laid out again.
    if (GetHandle()) {
        // The list is corrected before the rebuild, since the new printer brings its own paper.
        ShowPaperInEffect();
        Rebuild();
    }
    return opened;
}

YStr YPreview::ViewModeText(int32_t mode)
{
    if (mode < kModeSpecified || mode > kMode50)
        return YStr();
    return YwSay(kModes[mode - 1].english, kModes[mode - 1].japanese);
}

// Records the mode, falling back to the specified one when out of range, and redraws. The pages
// are not prepared again, because magnification does not change what is on them.
void YPreview::SetViewMode(int32_t mode)
{
    viewMode_ = (mode >= kModeSpecified && mode <= kMode50) ? mode : kModeSpecified;
    magList_.ShowItem(viewMode_);
    if (GetHandle())
        RefreshPage(false);
}

// Moves the typed number to the bar, which is where the specified mode reads its magnification.
// 500 becomes 200 and 5 becomes 10, and the refresh writes the corrected number back into the
// field. An empty field keeps the bar's position.
void YPreview::ApplyTypedMagnification()
{
    magTyped_ = false;
    const YStr& text = magValue_.GetCaption();
    if (text.Length() > 0)
        magScroll_.SetPos(Clamp(YwStrToInt(text, 10), kMinMagnification, kMaxMagnification), false);
    SetViewMode(kModeSpecified);
}

bool YPreview::IsPrintingCurrentPage() const { return pageGroup_.GetSelectedId() == kIdCurrentPage; }

void YPreview::SetPrintCurrentPage(bool on) { pageGroup_.SelectById(on ? kIdCurrentPage : kIdAllPages); }

void YPreview::SetStatusText(const YStr& text)
{
    statusText_ = text;
    statusLine_.ShowMessage(text);
    if (statusLine_.GetHandle())
        statusLine_.Update();
}

// Names the controls that could alter the job or start another while one is printing. Page and
// magnification controls are left out, so they still answer.
bool YPreview::ChangesJob(uint16_t id) const
{
    switch (id) {
    case kIdPrinterList:
    case kIdSetup:
    case kIdPrint:
    case kIdCurrentPage:
    case kIdAllPages:
    case kIdPaperList: return true;
    default: return false;
    }
}

// Disables the job's controls during printing and enables them afterwards. OnCommand refuses their
// commands as well, which covers a report that is already on its way.
void YPreview::OnPrintRunning(bool running)
{
    YWin0* controls[] = {&printerList_, &setup_, &paperList_, &print_, &allPages_, &currentPage_, &optionPanel_};
    for (YWin0* control : controls)
        if (control->GetHandle())
            control->EnableTree(!running, true);
}

// Prints the current page or the whole job, then restores the screen's state. printing_ is raised
// before the job starts and lowered after its message loop has ended, so the guard covers the
// whole time messages can come in.
void YPreview::RunPrint()
{
    // The job lets messages through while it draws: a second print must not start inside it.
    if (printing_)
        return;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    YStr status = YwSay("Printing...", L"\u5370\u5237\u4E2D...");
    status.PutCStr(" : ", true);
    if (IsPrintingCurrentPage()) {
        job_.pageList.Clear();
        job_.pageList.AppendFormatter(YwFmtInt(job_.page));
        status.PutStr(job_.pageList, true);
    } else {
        // An empty page list stands for all pages, so a number left from an earlier print has to
        // go.
        job_.pageList.Clear();
    }
    SetStatusText(status);
    // The job and the preview share job_.page, so the page on screen is remembered here and put
    // back before the final refresh.
    const int32_t shown = job_.page;
    printing_ = true;
    OnPrintRunning(true);
    {
        // The job lets messages through while it draws: a loop of this window's own.
        YWinOwnLoop jobLoop(this);
        job_.Print();
    }
    printing_ = false;
    OnPrintRunning(false);
    job_.page = shown;
    SetCursor(previous);
    // These two results are reported as failures; any other one just clears the status line.
    if (job_.status == kYwPrintDocFailed || job_.status == kYwPrintPageFailed) {
        const YStr failed = YwSay("Printing failed.", L"\u5370\u5237\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002");
        SetStatusText(failed);
        YStr title;
        GetTitle(title);
        YwMessageBox(this, kYwBoxOk | kYwBoxMaroon, failed, title);
    } else {
        SetStatusText(YStr());
    }
    RefreshPage(false);
}

void YPreview::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWin::OnCommand(id, code, extra);
    // Dropped here rather than queued: the job is being drawn from the very settings these
    // commands would change.
    if (printing_ && ChangesJob(id))
        return;
    switch (id) {
    case kIdPrinterList:
        if (code == YComboBox::kNotifyChosen) {
            int32_t n = 0;
            if (printerList_.GetCurrentIndex(&n))
                SelectPrinter(n);
        }
        break;
    case kIdPaperList:
        if (code == YComboBox::kNotifyChosen) {
            int32_t n = 0;
            if (paperList_.GetCurrentIndex(&n))
                SelectPaperEntry(n);
        }
        break;
    case kIdSetup: {
        // The driver's dialog runs its own loop here, and the printer and this window are
        // read when it returns.
        YWinOwnLoop driverLoop(this);
        if (code == 1 && printer_.ShowProperties(GetHandle())) {
            // The driver's dialog may have chosen any paper: the list says which, and the
            // pages, their count and the bar are laid out anew for it.
            ShowPaperInEffect();
            Rebuild();
        }
        break;
    }
    case kIdPrint:
        if (code == 1)
            RunPrint();
        break;
    case kIdBack:
        // An embedded preview is part of another window, so it does not close itself.
        if (code == 1 && !embedded_)
            Close();
        break;
    case kIdMagScroll:
        // The bar already holds the new value; setting the mode makes RefreshPage read it and
        // moves the list off a fixed or fitting mode.
        if (code == kYwSbTracked)
            SetViewMode(kModeSpecified);
        break;
    case kIdMagList:
        if (code == YComboBox::kNotifyChosen) {
            int32_t n = 0;
            if (magList_.GetCurrentIndex(&n))
                SetViewMode(n);
        }
        break;
    case kIdMagField:
        // Typing only sets the flag. Enter applies the number in any case, while leaving the field
        // applies it just after typing, so tabbing through at 80% does not switch the mode.
        if (code == YSEdit::kNotifyChanged)
            magTyped_ = true;
        else if (code == YSEdit::kNotifyEnter || (code == YSEdit::kNotifyFocusLost && magTyped_))
            ApplyTypedMagnification();
        break;
    case kIdPageScroll:
        // Every move of the bar shows its page (its arrows, track and keys report their own
        // codes, then 2), except while the thumb is dragged: the page follows its release.
        if (code == kYwSbDraggedBack || code == kYwSbDraggedForward) {
            pageDragging_ = true;
        } else if (code == kYwSbTracked) {
            pageDragging_ = false;
            ShowPageNumber(pageScroll_.GetPos());
        } else if (code == kYwSbChanged && !pageDragging_ && pageScroll_.GetPos() != job_.page) {
            ShowPageNumber(pageScroll_.GetPos());
        }
        break;
    case kIdPageStep:
        // The buttons move the page bar and leave showing the page to that bar's own report,
        // handled above, so bar and page stay together. At the first and the last page nothing
        // moves.
        if (code == kYwSbPageBack && job_.page > 1)
            pageScroll_.SetPos(job_.page - 1, true);
        else if (code == kYwSbPageForward && job_.page < job_.pageCount)
            pageScroll_.SetPos(job_.page + 1, true);
        break;
    default: break;
    }
}

// Releases the printer and stores the view mode for the next OnCreated to read.
void YPreview::OnHide()
{
    YWin::OnHide();
    printer_.Close();
    YStr mode;
    mode.AppendFormatter(YwFmtInt(viewMode_));
    YwIniWrite("[Print]", "ViewMode", mode);
}

// The layout comes first because the width and whole-page modes measure the view at its new size.
// A hidden window is just laid out, and ShowPreview draws its page later.
void YPreview::OnSize(int32_t sizeState)
{
    YWin::OnSize(sizeState);
    LayoutControls();
    if (IsVisible())
        RefreshPage(false);
}

void YPreview::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)update;
    YwDrawHatchedPanelXY(dc, inner.left, inner.top, inner.right, inner.bottom, 0, 0);
}
