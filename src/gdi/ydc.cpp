#include "gdi/ydc.h"

#include <cmath>

#include "base/yapp.h"
#include "gdi/ygdihandle.h"

namespace {

YDC* g_liveHead = nullptr;  // borrowed: the attached DCs

// The GetCurrentObject type of each selection slot (none for the further kind).
const UINT kCurrentObjectType[kYwGdiKinds] = {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, 0};
// What takes a slot's place when the DC's own object of that kind is not known.
const int kStandIn[kYwGdiKinds] = {BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT, -1, -1};

bool ValidKind(int32_t kind) { return kind >= 0 && kind < kYwGdiKinds; }

}  // namespace

YDC::YDC() { YwCreateSharedGdiObjects(); }

YDC::~YDC()
{
    Release();
    // A paint DC whose handler never ended it: ending it here puts the objects back and
    // keeps BeginPaint and EndPaint paired.
    if (hdc_ && kind_ == kYwDCPaint)
        EndPaint();
    if (hdc_) {
        Unprepare();
        Forget();
    }
}

void YDC::Link()
{
    prevLive_ = nullptr;
    nextLive_ = g_liveHead;
    if (g_liveHead)
        g_liveHead->prevLive_ = this;
    g_liveHead = this;
}

void YDC::Unlink()
{
    if (prevLive_)
        prevLive_->nextLive_ = nextLive_;
    else if (g_liveHead == this)
        g_liveHead = nextLive_;
    if (nextLive_)
        nextLive_->prevLive_ = prevLive_;
    prevLive_ = nextLive_ = nullptr;
}

void YwForEachLiveDC(void (*fn)(YDC* dc))
{
    for (YDC* dc = g_liveHead; dc;) {
        YDC* next = dc->nextLive_;
        fn(dc);
        dc = next;
    }
}

// ---- Preparation ----

void YDC::Prepare()
{
    for (int k = 0; k < kYwGdiKinds; ++k) {
        if (selected_[k] && selected_[k]->GetDC() == this)
            selected_[k]->DetachDC();
        selected_[k] = nullptr;
        initial_[k] = nullptr;
    }
    ::SetBkMode(hdc_, TRANSPARENT);
    ::SetTextAlign(hdc_, TA_BASELINE);
    mapMode_ = ::GetMapMode(hdc_);
    ySign_ = mapMode_ == MM_TEXT ? 1 : -1;
    YwCallDCHook(this, kYwDCPrepared);
}

void YDC::Unprepare()
{
    GdiFlush();
    RestoreObjects();
    RestoreObject(kYwGdiBitmap);
    YwCallDCHook(this, kYwDCUnprepared);
}

// ---- Attaching and releasing ----

bool YDC::AttachHDC(HDC hdc, int32_t kind)
{
    if (!hdc)
        return false;
    if (hdc_ && hdc_ != hdc)
        ReleaseAny();
    if (hdc_)
        return false;  // the same HDC again: it is held already
    hdc_ = hdc;
    kind_ = kind;
    YwCountDCAttached();
    Link();
    Prepare();
    return true;
}

bool YDC::Attach(const YDCWindow& window, HDC hdc, int32_t kind)
{
    SetWindow(window);
    return AttachHDC(hdc, kind);
}

void YDC::SetWindow(const YDCWindow& window)
{
    window_ = window;
    if (window.usePalette)
        usePalette_ = true;
}

void YDC::ReleaseAny()
{
    Release();
    if (hdc_ && kind_ == kYwDCPaint)
        EndPaint();
    if (hdc_) {
        Unprepare();
        Forget();
    }
}

bool YDC::BeginPaint(const YDCWindow& window)
{
    ReleaseAny();
    SetWindow(window);
    HDC hdc = window.hwnd ? ::BeginPaint(window.hwnd, &paint_) : nullptr;
    return AttachHDC(hdc, kYwDCPaint);
}

bool YDC::EndPaint()
{
    if (!hdc_ || !window_.hwnd || kind_ != kYwDCPaint)
        return false;
    Unprepare();
    ::EndPaint(window_.hwnd, &paint_);
    Forget();
    window_.hwnd = nullptr;
    return true;
}

bool YDC::AttachClientDC(const YDCWindow& window)
{
    ReleaseAny();
    SetWindow(window);
    return AttachHDC(::GetDC(window.hwnd), kYwDCWindow);
}

bool YDC::AttachWindowDC(const YDCWindow& window)
{
    ReleaseAny();
    SetWindow(window);
    return AttachHDC(::GetWindowDC(window.hwnd), kYwDCWindow);
}

bool YDC::ReleaseWindowDC()
{
    if (!hdc_)
        return false;
    Unprepare();
    ::ReleaseDC(window_.hwnd, hdc_);
    Forget();
    return true;
}

bool YDC::DeleteCreatedDC()
{
    if (!hdc_)
        return false;
    Unprepare();
    ::DeleteDC(hdc_);
    Forget();
    return true;
}

void YDC::Release()
{
    if (!hdc_)
        return;
    switch (kind_) {
    case kYwDCCreated:
        DeleteCreatedDC();
        break;
    case kYwDCWindow:
        ReleaseWindowDC();
        break;
    case kYwDCBorrowed:
        Unprepare();
        Forget();
        break;
    default:  // a paint DC: its handler ends it
        break;
    }
}

void YDC::Forget()
{
    if (!hdc_)
        return;
    Unlink();
    hdc_ = nullptr;
    previousPalette_ = nullptr;
    YwCountDCReleased();
}

// ---- Selection ----

void YDC::SelectObject(YGDIOBJ* object)
{
    if (!hdc_ || !object || !object->GetHandle())
        return;
    const int32_t k = object->Kind();
    if (!ValidKind(k))
        return;
    if (selected_[k] == object && !object->IsChanged())
        return;
    // An object is selected into one DC at a time: the other DC lets it go first, so no DC
    // keeps a pointer to an object that may be deleted without its knowledge.
    YDC* other = object->GetDC();
    if (other && other != this)
        other->RestoreObject(k);
    HGDIOBJ previous = ::SelectObject(hdc_, object->GetHandle());
    if (!previous || previous == HGDI_ERROR)
        return;  // refused: the DC holds what it held
    if (selected_[k] && selected_[k] != object)
        selected_[k]->DetachDC();
    selected_[k] = object;
    if (!initial_[k] && GetObjectType(previous) != 0)
        initial_[k] = previous;
    object->AttachDC(this);
}

HGDIOBJ YDC::SelectHandle(HGDIOBJ handle) { return hdc_ ? ::SelectObject(hdc_, handle) : nullptr; }

void YDC::RestoreObject(int32_t kind)
{
    if (!ValidKind(kind))
        return;
    if (hdc_ && initial_[kind])
        ::SelectObject(hdc_, initial_[kind]);
    if (selected_[kind] && selected_[kind]->GetDC() == this)
        selected_[kind]->DetachDC();
    selected_[kind] = nullptr;
}

void YDC::RestoreObjects()
{
    for (int k = 0; k < kYwGdiKinds; ++k)
        if (k != kYwGdiBitmap)
            RestoreObject(k);
}

YGDIOBJ* YDC::GetSelected(int32_t kind) const { return ValidKind(kind) ? selected_[kind] : nullptr; }

void YDC::DropHandle(HGDIOBJ handle)
{
    if (!hdc_ || !handle)
        return;
    for (int k = 0; k < kYwGdiKinds; ++k) {
        if (!kCurrentObjectType[k] || GetCurrentObject(hdc_, kCurrentObjectType[k]) != handle)
            continue;
        if (initial_[k] && initial_[k] != handle) {
            RestoreObject(k);
        } else if (kStandIn[k] >= 0) {
            ::SelectObject(hdc_, GetStockObject(kStandIn[k]));
            if (selected_[k] && selected_[k]->GetDC() == this)
                selected_[k]->DetachDC();
            selected_[k] = nullptr;
        }
    }
}

bool YDC::ResetDC(const DEVMODEA* settings)
{
    if (!settings || !hdc_)
        return false;
    // Unprepared and prepared again, so the hook sees the reset as a release and a new DC.
    Unprepare();
    if (::ResetDCA(hdc_, settings)) {
        Prepare();
        return true;
    }
    // The DC is gone for drawing; it goes back the way it came (a printer DC is deleted).
    Release();
    return false;
}

void YDC::RestorePalette()
{
    if (hdc_ && previousPalette_)
        SelectPalette(hdc_, previousPalette_, FALSE);
    previousPalette_ = nullptr;
}

// ---- Attributes ----

COLORREF YDC::SetTextColor(COLORREF colour) { return hdc_ ? ::SetTextColor(hdc_, colour) : CLR_INVALID; }
COLORREF YDC::SetBkColor(COLORREF colour) { return hdc_ ? ::SetBkColor(hdc_, colour) : CLR_INVALID; }
COLORREF YDC::GetTextColor() const { return hdc_ ? ::GetTextColor(hdc_) : CLR_INVALID; }
int32_t YDC::SetBkMode(int32_t mode) { return hdc_ ? ::SetBkMode(hdc_, mode) : 0; }
bool YDC::UpdateColors() { return hdc_ && ::UpdateColors(hdc_); }

int32_t YDC::SetMapMode(int32_t mode)
{
    mapMode_ = mode;
    ySign_ = mode == MM_TEXT ? 1 : -1;
    return hdc_ ? ::SetMapMode(hdc_, mode) : 0;
}

int32_t YDC::GetMapMode() const { return hdc_ ? ::GetMapMode(hdc_) : 0; }

double YDC::GetLogicalUnitsPerInch() const
{
    switch (mapMode_) {
    case MM_HIMETRIC: return 2540.0;
    case MM_LOMETRIC: return 254.0;
    case MM_HIENGLISH: return 1000.0;
    case MM_LOENGLISH: return 100.0;
    case MM_TWIPS: return 1440.0;
    default: break;
    }
    double dots = deviceResolution_;
    if (dots <= 0.0)
        dots = hdc_ ? GetDeviceCaps(hdc_, LOGPIXELSY) : 96.0;
    if (dots <= 0.0)
        dots = 96.0;
    SIZE window{1, 1}, viewport{1, 1};
    if (hdc_ && mapMode_ != MM_TEXT && GetWindowExtEx(hdc_, &window) && GetViewportExtEx(hdc_, &viewport) &&
        window.cy != 0 && viewport.cy != 0)
        return dots * std::abs(static_cast<double>(window.cy)) / std::abs(static_cast<double>(viewport.cy));
    return dots;
}

bool YDC::SetViewportOrg(int32_t x, int32_t y) { return hdc_ && SetViewportOrgEx(hdc_, x, y, nullptr); }
bool YDC::SetViewportExt(int32_t x, int32_t y) { return hdc_ && SetViewportExtEx(hdc_, x, y, nullptr); }
bool YDC::SetWindowOrg(int32_t x, int32_t y) { return hdc_ && SetWindowOrgEx(hdc_, x, y, nullptr); }
bool YDC::SetWindowExt(int32_t x, int32_t y) { return hdc_ && SetWindowExtEx(hdc_, x, y, nullptr); }

YRect YDC::LPtoDPRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    POINT corners[2] = {{left, top}, {right, bottom}};
    if (hdc_)
        LPtoDP(hdc_, corners, 2);
    return YRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

bool YDC::IntersectClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return hdc_ && IntersectClipRect(hdc_, left, top, right + 1, bottom + 1) != ERROR;
}

bool YDC::ClipToInnerArea()
{
    if (!hdc_ || !window_.hwnd)
        return false;
    RECT client{};
    if (!GetClientRect(window_.hwnd, &client))
        return false;
    SelectClipRgn(hdc_, nullptr);
    SetViewportOrgEx(hdc_, 0, 0, nullptr);
    IntersectClipRect(hdc_, window_.marginLeft, window_.marginTop, client.right - window_.marginRight,
                      client.bottom - window_.marginBottom);
    SetViewportOrgEx(hdc_, window_.marginLeft, window_.marginTop, nullptr);
    return true;
}

// ---- YClientDC ----

YClientDC::YClientDC(const YDCWindow& window)
{
    if (window.hwnd && AttachClientDC(window))
        ClipToInnerArea();
}
