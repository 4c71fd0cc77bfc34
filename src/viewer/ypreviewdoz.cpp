#include "viewer/ypreviewdoz.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "widgets/ydlgbase.h"

namespace {

// "Fill" is on only when stored as "1"; "Mesh" and "Mark" unless stored as "0".
bool StoredOption(const char* key, bool onUnlessZero)
{
    YStr value;
    YwIniRead("[Print]", key, value, "");
    if (onUnlessZero)
        return !YwStrEqualsCStr(value, "0");
    return YwStrEqualsCStr(value, "1");
}

void StoreOption(const char* key, bool on) { YwIniWrite("[Print]", key, YStr(on ? "1" : "0")); }

constexpr double kMinMeshMm = 0.1;
constexpr double kMaxMeshMm = 30.0;
constexpr int32_t kRow = 24;

}  // namespace

int32_t YwFinishedImageMagnification(int32_t width, int32_t height)
{
    const int32_t n = std::max(width, height);
    if (n > 200)
        return 4;
    if (n > 150)
        return 6;
    if (n > 100)
        return 8;
    return 10;
}

double YwRememberedMeshSize(int32_t meshTimesTen)
{
    const double mm = meshTimesTen * 0.1;
    // Compared in tenths, so that 10 and 100 pass whatever the rounding of 0.1.
    if (meshTimesTen < 10 || meshTimesTen > 100)
        return YPreviewDOZ::kDefaultMeshMm;
    return mm;
}

YPreviewDOZ::YPreviewDOZ() = default;

YPreviewDOZ::~YPreviewDOZ()
{
    // A hook the body still holds (its page ended with an error) is let go with the preview.
    if (hookSet_) {
        if (YPrintDOZ* body = GetBody())
            body->SetAfterPageHook(nullptr);
    }
}

YPrintDOZ* YPreviewDOZ::GetBody() const
{
    return dynamic_cast<YPrintDOZ*>(const_cast<YPreviewDOZ*>(this)->GetJob().body);
}

int32_t YPreviewDOZ::GetUnitBits() const { return inch_.Text().IsChecked() ? 2 : 0; }

void YPreviewDOZ::OnCreated(bool* cancel)
{
    YPreview::OnCreated(cancel);
    if (cancel && *cancel)
        return;
    GetJob().SetDocName("Tavlin");
    YPanel* panel = GetOptionPanel();
    auto box = [&](YCheckBox& b, uint16_t id, const wchar_t* ja, const char* en, bool on) {
        b.SetCaption(YwSay(en, ja));
        b.CreateInRect(panel, id, YRect(0, 0, 139, 21));
        b.SetCheck(on, false);
    };
    box(fill_, kIdFill, L"\u5857\u308A/\u30AB\u30E9\u30FC", "Fill Color", StoredOption("Fill", false));
    box(mesh_, kIdMesh, L"\u30E1\u30C3\u30B7\u30E5", "Mesh", StoredOption("Mesh", true));
    box(mark_, kIdMark, L"\u8A18\u53F7", "Mark", StoredOption("Mark", true));
    unitFrame_.SetCaption(YwSay("Unit", L"\u30B5\u30A4\u30BA\u306E\u5358\u4F4D"));
    unitFrame_.Create(panel, 0, YRect(0, 0, 139, 51));
    // The buttons belong to the frame: a sibling frame would paint over them.
    cm_.SetCaption(YStr("cm"));
    cm_.CreateInRect(&unitFrame_, kIdCm, YRect(0, 0, 59, 21));
    inch_.SetCaption(YStr("inch"));
    inch_.CreateInRect(&unitFrame_, kIdInch, YRect(0, 0, 59, 21));
    unitGroup_.SetOwner(this, 0);
    unitGroup_.AddButton(&cm_);
    unitGroup_.AddButton(&inch_);
    unitGroup_.SelectIndex(1);
    box(separate_, kIdSeparateTable, L"\u8272\u30C6\u30FC\u30D6\u30EB\u72EC\u7ACB", "Separate Table", false);
    if (hasBeads_)
        box(beadsTable_, kIdBeadsTable, L"\u76EE\u6570\u8868", "Beads Table", StoredOption("BeadsTable", false));
    meshLabel_.SetCaption(YwSay("Mesh Size:", L"\u5347\u76EE\u306E\u5927\u304D\u3055:"));
    meshLabel_.CreateInRect(panel, 0, YRect(0, 0, 89, 21));
    meshValue_.CreateInRect(panel, 0, YRect(0, 0, 49, 21));
    meshScroll_.Setup(1, kYwSbLineButtons, 1);
    meshScroll_.SetRange(1, 300, 1, false);
    meshScroll_.Create(panel, kIdMeshScroll, YRect(0, 0, 139, 17));
    box(finished_, kIdFinishedImage, L"\u5B8C\u6210\u56F3", "Finished Image", false);
    realSize_.SetCaption(YwSay("Real Size:", L"\u5B9F\u5BF8"));
    realSize_.CreateInRect(panel, kIdRealSize, YRect(0, 0, 89, 21));
    meshMm_ = kDefaultMeshMm;
    meshScroll_.SetPos(26, false);
    char text[32];
    std::snprintf(text, sizeof text, "%0.02f", meshMm_);
    meshText_ = YStr(text);
    meshValue_.SetCaption(meshText_);
    LayoutOptions();
}

void YPreviewDOZ::LayoutOptions()
{
    int32_t y = 8;
    auto row = [&](YWin0& control, int32_t x, int32_t w, int32_t h) {
        if (control.GetHandle())
            control.SetRect(x, y, x + w - 1, y + h - 1, false);
    };
    row(fill_, 8, 140, 22);
    y += kRow;
    row(mesh_, 8, 140, 22);
    y += kRow;
    row(mark_, 8, 140, 22);
    y += kRow + 4;
    row(unitFrame_, 4, 148, 52);
    // In the frame, below its caption.
    if (cm_.GetHandle())
        cm_.SetRect(8, 22, 67, 43, false);
    if (inch_.GetHandle())
        inch_.SetRect(72, 22, 141, 43, false);
    y += 22 + kRow + 10;
    row(separate_, 8, 140, 22);
    y += kRow;
    if (hasBeads_) {
        row(beadsTable_, 8, 140, 22);
        y += kRow;
    }
    row(meshLabel_, 8, 90, 22);
    row(meshValue_, 100, 50, 22);
    y += kRow;
    row(meshScroll_, 8, 140, 18);
    y += kRow;
    row(finished_, 8, 140, 22);
    y += kRow;
    row(realSize_, 8, 90, 22);
    // The window keeps room for every option.
    SetOptionPanelHeight(y + kRow + 8);
    LayoutControls();
}

void YPreviewDOZ::ApplyBox(YCheckBox& box, uint16_t bit, const char* key)
{
    YPrintDOZ* body = GetBody();
    if (!body)
        return;
    const bool on = box.Text().IsChecked();
    body->SetOption(bit, on);
    StoreOption(key, on);
}

void YPreviewDOZ::ApplyFill() { ApplyBox(fill_, kYwPrintFill, "Fill"); }
void YPreviewDOZ::ApplyMesh() { ApplyBox(mesh_, kYwPrintMesh, "Mesh"); }
void YPreviewDOZ::ApplyMark() { ApplyBox(mark_, kYwPrintMarks, "Mark"); }
void YPreviewDOZ::ApplyFinishedImage() { ApplyBox(finished_, kYwPrintFinishedImage, "FinishedImage"); }

void YPreviewDOZ::ApplyBeadsTable()
{
    // Without the box (a chart without beads) the body prints no bead pages and the
    // user's stored choice is left alone.
    if (!hasBeads_ || !beadsTable_.GetHandle()) {
        if (YPrintDOZ* body = GetBody())
            body->SetOption(kYwPrintBeadsTable, false);
        return;
    }
    ApplyBox(beadsTable_, kYwPrintBeadsTable, "BeadsTable");
}

void YPreviewDOZ::SetMeshSize(double mm, bool moveBar)
{
    YPrintDOZ* body = GetBody();
    if (!body)
        return;
    mm = std::isfinite(mm) ? std::clamp(mm, kMinMeshMm, kMaxMeshMm) : kDefaultMeshMm;
    meshMm_ = mm;
    if (moveBar)
        meshScroll_.SetPos(static_cast<int32_t>(mm * 10.0 + 1e-9), false);
    body->SetMeshSize(mm * 0.5 * 100.0);
    // The pages at hand were prepared at the size before: they tell nothing of this one.
    ShowMeshSize(false);
}

void YPreviewDOZ::ShowMeshSize(bool prepared)
{
    double mm = meshMm_;
    // Pages prepared at this mesh size whose cells print smaller (the page cap, or a stitch
    // larger than the paper): the size they print at. A unit prints at the mesh size
    // truncated, which the pages give whenever nothing made them smaller.
    if (const YPrintDOZ* body = prepared ? GetBody() : nullptr) {
        const YPrintDOZPages& pages = body->GetPages();
        if (pages.stitchesAcross > 0 && pages.unitWidth < static_cast<int32_t>(body->GetMeshSize()))
            mm = pages.unitWidth * 2 / 100.0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0.02f", mm);
    meshText_ = YStr(text);
    meshValue_.SetCaption(meshText_);
    if (meshValue_.GetHandle())
        meshValue_.Invalidate(true);
}

void YPreviewDOZ::OnPagesPrepared() { ShowMeshSize(true); }

bool YPreviewDOZ::ChangesJob(uint16_t id) const
{
    switch (id) {
    case kIdFill:
    case kIdCm:
    case kIdInch:
    case kIdSeparateTable:
    case kIdMeshScroll:
    case kIdBeadsTable:
    case kIdFinishedImage:
    case kIdRealSize:
    case kIdMesh:
    case kIdMark: return true;
    default: return YPreview::ChangesJob(id);
    }
}

void YPreviewDOZ::OnPrintRunning(bool running)
{
    YPreview::OnPrintRunning(running);
    YPrintDOZ* body = GetBody();
    if (running || !body)
        return;
    // A box a click reached while the print ran (it was ignored) shows the body again.
    const uint16_t options = body->GetOptions();
    auto show = [&](YCheckBox& box, uint16_t bit) {
        if (box.GetHandle() && box.Text().IsChecked() != ((options & bit) != 0))
            box.SetCheck((options & bit) != 0, true);
    };
    show(fill_, kYwPrintFill);
    show(mesh_, kYwPrintMesh);
    show(mark_, kYwPrintMarks);
    show(separate_, kYwPrintSeparateTable);
    show(beadsTable_, kYwPrintBeadsTable);
    show(finished_, kYwPrintFinishedImage);
    unitGroup_.SelectById((options & kYwPrintUnitMask) == 2 ? kIdInch : kIdCm);
    meshScroll_.SetPos(static_cast<int32_t>(meshMm_ * 10.0 + 1e-9), false);
}

void YPreviewDOZ::OnMeshScroll() { SetMeshSize(meshScroll_.GetPos() * 0.1, false); }

void YPreviewDOZ::SetSeparateTable(bool on)
{
    separate_.SetCheck(on, separate_.GetHandle() != nullptr);
    if (YPrintDOZ* body = GetBody())
        body->SetOption(kYwPrintSeparateTable, on);
}

void YPreviewDOZ::SetFinishedImage(bool on)
{
    finished_.SetCheck(on, finished_.GetHandle() != nullptr);
    if (YPrintDOZ* body = GetBody())
        body->SetOption(kYwPrintFinishedImage, on);
}

void YPreviewDOZ::OnShow()
{
    YPreview::OnShow();
    reported_ = false;
    YPrintDOZ* body = GetBody();
    if (!body)
        return;
    const uint16_t options = body->GetOptions();
    const double mesh = body->GetMeshSize();
    // The unit lives in the body's options alone: the buttons show what it holds.
    unitGroup_.SelectById((options & kYwPrintUnitMask) == 2 ? kIdInch : kIdCm);
    ApplyFill();
    ApplyMesh();
    ApplyMark();
    OnMeshScroll();
    ApplyBeadsTable();
    // The page was drawn before the window showed: draw it again when the options moved.
    if (body->GetOptions() != options || body->GetMeshSize() != mesh)
        Rebuild();
}

void YPreviewDOZ::OnHide()
{
    YPreview::OnHide();
    if (reported_)
        return;
    reported_ = true;
    if (YWin0* owner = GetOwner())
        PostCommand(owner, static_cast<uint16_t>(GetId()), 1);
}

void YPreviewDOZ::OnSize(int32_t sizeState)
{
    YPrintDOZ* body = GetBody();
    if (body && body->IsDrawing()) {
        // The page image is being drawn: it is made anew for the new size afterwards.
        YWin::OnSize(sizeState);
        LayoutControls();
        Deferred(kIdRefresh, 1, kIdRefresh);
        return;
    }
    YPreview::OnSize(sizeState);
}

bool YPreviewDOZ::Deferred(uint16_t id, uint16_t code, uint16_t extra)
{
    YPrintDOZ* body = GetBody();
    if (!body || !body->IsDrawing())
        return false;
    pending_.push_back({id, code, extra});
    hookSet_ = true;
    body->SetAfterPageHook([this]() { AfterPage(); });
    return true;
}

void YPreviewDOZ::AfterPage()
{
    hookSet_ = false;
    // Posted, so that each acts from the message loop once the page is done.
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (const Pending& p : pending)
        PostCommand(this, p.id, p.code);
}

void YPreviewDOZ::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    // A print runs: what would change it is dropped, not kept for afterwards (a second
    // "Print" would print the whole job again).
    if (IsPrinting() && ChangesJob(id))
        return;
    if (Deferred(id, code, extra))
        return;
    YPreview::OnCommand(id, code, extra);
    YPrintDOZ* body = GetBody();
    if (!body)
        return;
    switch (id) {
    case kIdFill:
    case kIdMesh:
    case kIdMark:
        if (code != 1)
            break;
        if (id == kIdFill)
            ApplyFill();
        else if (id == kIdMesh)
            ApplyMesh();
        else
            ApplyMark();
        RefreshPage(false);
        break;
    case kIdCm:
    case kIdInch:
        if (code != 1)
            break;
        body->SetOptions(static_cast<uint16_t>((body->GetOptions() & ~kYwPrintUnitMask) | (id == kIdInch ? 2 : 0)));
        RefreshPage(false);
        break;
    case kIdSeparateTable:
        if (code != 1)
            break;
        body->SetOption(kYwPrintSeparateTable, separate_.Text().IsChecked());
        Rebuild();
        break;
    case kIdMeshScroll:
        if (code != kYwSbTracked)
            break;
        OnMeshScroll();
        Rebuild();
        break;
    case kIdBeadsTable:
    case kIdFinishedImage:
        if (code != 1)
            break;
        if (id == kIdBeadsTable)
            ApplyBeadsTable();
        else
            ApplyFinishedImage();
        Rebuild();
        break;
    case kIdRefresh:
        if (code == 1)
            RefreshPage(false);
        break;
    case kIdRealSize: {
        if (code != 1)
            break;
        // The open chart's size, worked out when its pages were prepared.
        const YPrintDOZPages& pages = body->GetPages();
        if (pages.stitchesAcross > 0 && pages.finishedWidth > 0.0) {
            SetMeshSize(pages.finishedWidth * 10.0 / pages.stitchesAcross, true);
            Rebuild();
        }
        break;
    }
    default: break;
    }
}

bool YwOpenChartPreview(YForm<YPreviewDOZ>& form, YWin0* owner, uint32_t id, YPrintDOZ& body,
                        const YChartFb2& remembered, bool beads)
{
    auto* preview = new (std::nothrow) YPreviewDOZ;
    if (!preview)
        preview = new (std::nothrow) YPreviewDOZ;
    if (!preview)
        return false;
    preview->SetHasBeads(beads);
    if (!form.CreateOrDelete(owner, id, preview))
        return false;
    preview->SetPrintBody(&body);
    preview->SetMeshSize(YwRememberedMeshSize(remembered.mesh), true);
    preview->SetPaperCode(static_cast<uint32_t>(remembered.paper));
    preview->SetSeparateTable((remembered.separate & 1) != 0);
    if (YPrintDOZ* bound = preview->GetBody()) {
        if (const YPrintChart* chart = bound->GetChart()) {
            YPrintChart handed = *chart;
            handed.hasBeadProcedure = beads;
            bound->SetChart(&handed);
        }
        preview->ApplyBeadsTable();
        preview->SetFinishedImage(false);
    }
    preview->ShowPreview();
    return true;
}

void YwCloseChartPreview(YForm<YPreviewDOZ>& form, YChartFb2& remembered)
{
    YPreviewDOZ* preview = form.GetWindow();
    if (!preview)
        return;
    remembered.mesh = static_cast<int32_t>(preview->GetMeshSize() * 10.0 + 1e-9);
    remembered.paper = static_cast<int32_t>(preview->GetPaperCode());
    remembered.separate = preview->IsSeparateTable() ? 1 : 0;
    form.Destroy();
}
