// Memory DCs and the block transfers of YDC.
//
// Block transfers take logical coordinates through the DC's rule like every other drawing
// call: x less the origin, y less the origin times the y sign. On a y-up DC (any map mode
// but MM_TEXT) a copy is mirrored vertically as it goes, so a bitmap stored top-down lands
// upright in the flipped coordinates. InvertRect and ScrollRect work in device coordinates.
#include "gdi/ymemdc.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

#include "base/yapp.h"
#include "base/yutil.h"
#include "gdi/ygdihandle.h"

YMemDC::YMemDC(const YDCWindow& window)
{
    // Without a window the client DC stays empty, and an empty DC means the screen.
    YClientDC client(window);
    CreateCompatible(client);
}

YMemDC::YMemDC(const YDC& dc) { CreateCompatible(dc); }

bool YMemDC::CreateCompatible(const YDC& dc) { return CreateCompatible(dc.GetHDC()); }

bool YMemDC::CreateCompatible(HDC hdc)
{
    if (IsAttached())
        return true;
    HDC created = CreateCompatibleDC(hdc);
    if (!created)
        return false;
    return AttachHDC(created, kYwDCCreated);
}

// ---- The kept off-screen buffer ----

namespace {

struct KeptOffscreen {
    std::mutex lock;
    bool busy = false;
    YMemDC* dc = nullptr;  // owned, with bitmap selected
    YBitmap* bitmap = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    bool hookInstalled = false;
    YwExitHookFn previousHook = nullptr;
};

KeptOffscreen& Kept()
{
    static KeptOffscreen kept;
    return kept;
}

// Under the lock, not busy.
void FreeKept(KeptOffscreen& k)
{
    delete k.bitmap;
    delete k.dc;
    k.bitmap = nullptr;
    k.dc = nullptr;
    k.width = k.height = k.depth = 0;
}

bool ReleaseKeptAtExit()
{
    KeptOffscreen& k = Kept();
    if (k.previousHook)
        k.previousHook();
    YwReleaseKeptOffscreen();
    return true;
}

// Asking a DC for its depth goes to the display driver and costs more than painting a
// list: a memory DC answers from the bitmap it holds, any other DC with the screen's depth,
// asked once.
int32_t DepthOf(HDC hdc)
{
    if (GetObjectType(hdc) == OBJ_MEMDC) {
        BITMAP bm{};
        if (GetObjectW(GetCurrentObject(hdc, OBJ_BITMAP), sizeof(bm), &bm) == sizeof(bm))
            return bm.bmBitsPixel * bm.bmPlanes;
    }
    static const int32_t screen = [] {
        HDC display = GetDC(nullptr);
        const int32_t depth = display ? GetDeviceCaps(display, BITSPIXEL) * GetDeviceCaps(display, PLANES) : 0;
        if (display)
            ReleaseDC(nullptr, display);
        return depth;
    }();
    return screen;
}

}  // namespace

YKeptOffscreen::YKeptOffscreen(const YDC& dc, int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || !dc.GetHDC())
        return;
    KeptOffscreen& k = Kept();
    std::unique_lock<std::mutex> guard(k.lock);
    if (!k.busy) {
        if (!k.hookInstalled) {
            k.previousHook = YwSetExitHook(ReleaseKeptAtExit);
            k.hookInstalled = true;
        }
        const int32_t depth = DepthOf(dc.GetHDC());
        if (!k.dc || width > k.width || height > k.height || depth != k.depth) {
            // Grown to the larger of the old and the new size, so that two lists of different
            // shapes painting in turn do not remake it every time.
            const int32_t w = k.dc && depth == k.depth ? std::max(width, k.width) : width;
            const int32_t h = k.dc && depth == k.depth ? std::max(height, k.height) : height;
            FreeKept(k);
            auto* mem = new (std::nothrow) YMemDC(dc);
            auto* bitmap = new (std::nothrow) YBitmap;
            if (mem && bitmap && mem->IsAttached() && bitmap->CreateCompatible(dc, w, h)) {
                mem->SelectObject(bitmap);
                k.dc = mem;
                k.bitmap = bitmap;
                k.width = w;
                k.height = h;
                k.depth = depth;
            } else {
                delete bitmap;
                delete mem;
            }
        }
        if (k.dc) {
            k.busy = true;
            kept_ = true;
            dc_ = k.dc;
        }
    }
    guard.unlock();
    if (kept_)
        return;
    own_.reset(new (std::nothrow) YMemDC(dc));
    if (own_ && own_->IsAttached() && ownBitmap_.CreateCompatible(dc, width, height)) {
        own_->SelectObject(&ownBitmap_);
        dc_ = own_.get();
    }
}

YKeptOffscreen::~YKeptOffscreen()
{
    if (!kept_) {
        if (own_)
            own_->RestoreObjects();
        return;
    }
    // The next user finds the DC as a fresh one would be, but for its bitmap.
    dc_->SetOrigin(0, 0);
    SelectClipRgn(dc_->GetHDC(), nullptr);
    dc_->SetTextColor(RGB(0, 0, 0));
    dc_->SetBkColor(RGB(255, 255, 255));
    dc_->SetBkMode(OPAQUE);
    dc_->RestoreObjects();
    KeptOffscreen& k = Kept();
    std::lock_guard<std::mutex> guard(k.lock);
    k.busy = false;
}

void YwReleaseKeptOffscreen()
{
    KeptOffscreen& k = Kept();
    std::lock_guard<std::mutex> guard(k.lock);
    if (!k.busy)
        FreeKept(k);
}

// ---- Block transfers ----

namespace {

// Width and height of an inclusive rectangle: the width whichever way round it is given,
// the height as given (0 or less: nothing to copy).
int32_t BlitWidth(const YRect& r) { return std::abs(r.right - r.left) + 1; }
int32_t BlitHeight(const YRect& r) { return r.bottom - r.top + 1; }

}  // namespace

bool YDC::PatBlt(YRect rect, DWORD rop)
{
    if (!hdc_)
        return false;
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    const int32_t x = std::min(rect.left, rect.right);
    return ::PatBlt(hdc_, ToDeviceX(x), ToDeviceY(rect.top), BlitWidth(rect), BlitHeight(rect) * ySign_, rop) != 0;
}

bool YDC::BitBlt(int32_t x, int32_t y, const YDC& source, YRect sourceRect, DWORD rop)
{
    const int32_t w = BlitWidth(sourceRect);
    const int32_t h = BlitHeight(sourceRect);
    if (!hdc_ || !source.hdc_ || h <= 0)
        return false;
    if (ySign_ >= 0)
        return ::BitBlt(hdc_, ToDeviceX(x), ToDeviceY(y), w, h, source.hdc_, sourceRect.left, sourceRect.top,
                        rop) != 0;
    return ::StretchBlt(hdc_, ToDeviceX(x), ToDeviceY(y), w, h * ySign_, source.hdc_, sourceRect.left,
                        sourceRect.top, w, h, rop) != 0;
}

bool YDC::StretchBlt(YRect destRect, const YDC& source, YRect sourceRect, DWORD rop)
{
    const int32_t dh = BlitHeight(destRect);
    const int32_t sh = BlitHeight(sourceRect);
    if (!hdc_ || !source.hdc_ || dh <= 0 || sh <= 0)
        return false;
    return ::StretchBlt(hdc_, ToDeviceX(destRect.left), ToDeviceY(destRect.top), BlitWidth(destRect),
                        dh * ySign_, source.hdc_, sourceRect.left, sourceRect.top, BlitWidth(sourceRect), sh,
                        rop) != 0;
}

bool YDC::InvertRect(YRect rect)
{
    if (!hdc_)
        return false;
    YwNormalizeRect(rect);
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    return ::InvertRect(hdc_, &r) != 0;
}

YRect YDC::ScrollRect(YRect rect, int32_t dx, int32_t dy)
{
    YRect uncovered(0, 0, -1, -1);
    if (!hdc_)
        return uncovered;
    YwNormalizeRect(rect);
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    RECT update{};
    if (!ScrollDC(hdc_, dx, dy, &r, &r, nullptr, &update))
        return uncovered;
    uncovered.Set(update.left, update.top, update.right - 1, update.bottom - 1);
    return uncovered;
}
