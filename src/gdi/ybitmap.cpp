/*
 * Wraps the making of GDI bitmaps and pattern brushes, and paints with them through members of
 * YDC. Two library patterns live in one shared global: they are made at the first pattern fill,
 * reused afterwards, and released through the process's exit hook chain. After a release the next
 * fill makes them again. The drawing members put a bitmap into a temporary memory DC and copy from
 * there, while the graying one builds two monochrome masks from what is already on the DC.
 */
#include "gdi/ybitmap.h"

#include <windows.h>

#include <algorithm>

#include "base/yapp.h"
#include "base/ylog.h"
#include "base/yutil.h"
#include "gdi/ydc.h"
#include "gdi/ygdihandle.h"
#include "gdi/ymemdc.h"

// ---- YBitmap ----

YBitmap::YBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitsPerPixel, const void* data)
    : YGDIOBJ(kYwGdiBitmap)
{
    Create(width, height, planes, bitsPerPixel, data);
}

void YBitmap::Release()
{
    YGDIOBJ::Release();
    width_ = height_ = 0;
}

bool YBitmap::Create(int32_t width, int32_t height, uint32_t planes, uint32_t bitsPerPixel, const void* data)
{
    // Releasing first means that a failed call leaves an empty bitmap of size 0 x 0, not the
    // former one.
    Release();
    // A bitmap of no pixels would be the system's shared 1 x 1 one, not ours to own.
    HBITMAP bitmap = width > 0 && height > 0 ? CreateBitmap(width, height, planes, bitsPerPixel, data) : nullptr;
    if (!bitmap) {
        YwLogError(8196, "ybitmap", 77);
        return false;
    }
    TakeCreated(bitmap);
    width_ = width;
    height_ = height;
    return true;
}

bool YBitmap::CreateMono(int32_t width, int32_t height, const void* data)
{
    return Create(width, height, 1, 1, data);
}

bool YBitmap::CreateCompatible(const YDC& dc, int32_t width, int32_t height)
{
    Release();
    // The colour format comes from the bitmap selected in the DC: a fresh memory DC holds a
    // monochrome one, so a bitmap made from it is monochrome too.
    HBITMAP bitmap = dc.IsAttached() && width > 0 && height > 0
                         ? CreateCompatibleBitmap(dc.GetHDC(), width, height)
                         : nullptr;
    if (!bitmap) {
        YwLogError(8196, "ybitmap", 101);
        return false;
    }
    TakeCreated(bitmap);
    width_ = width;
    height_ = height;
    return true;
}

bool YBitmap::Load(const char* name)
{
    Release();
    HBITMAP bitmap = name ? LoadBitmapA(GetModuleHandleA(nullptr), name) : nullptr;
    if (!bitmap)
        return false;
    TakeCreated(bitmap);
    // The size is known only from the loaded resource, so it is read back from GDI once the handle
    // is held.
    const YSize size = GetSize();
    width_ = size.x;
    height_ = size.y;
    return true;
}

bool YBitmap::LoadByName(const YStr& name)
{
    YStr copy(name);
    return Load(copy.CStr());
}

YSize YBitmap::GetSize() const
{
    BITMAP info{};
    if (!GetHandle() || GetObjectA(GetHandle(), sizeof(info), &info) == 0)
        return YSize(0, 0);
    return YSize(info.bmWidth, info.bmHeight);
}

// ---- YPatBrush ----

YPatBrush::YPatBrush(const YBitmap& bitmap) : YGDIOBJ(kYwGdiBrush) { Create(bitmap); }

bool YPatBrush::Create(const YBitmap& bitmap)
{
    Release();
    HBRUSH brush = bitmap.GetHandle() ? CreatePatternBrush(bitmap) : nullptr;
    if (!brush) {
        YwLogError(8197, "ybitmap", 169);
        return false;
    }
    TakeCreated(brush);
    return true;
}

// ---- The library's patterns ----

namespace {

// 8 x 8, one bit a pixel, each row padded to 2 bytes (the first holds the pixels).
const uint8_t kDotsRows[16] = {0x88, 0, 0x00, 0, 0x22, 0, 0x00, 0, 0x88, 0, 0x00, 0, 0x22, 0, 0x00, 0};
const uint8_t kHalftoneRows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};

// Members are destroyed in reverse order, so each brush goes before the bitmap it was made from.
struct Patterns {
    YBitmap dotsBitmap;
    YPatBrush dots;
    YBitmap halftoneBitmap;
    YPatBrush halftone;
};

Patterns g_patterns;
// Says that making the patterns was attempted, not that it succeeded: it is set even when a brush
// has no handle, and no new attempt follows until a release. FillPattern therefore checks the
// handle itself.
bool g_made = false;
bool g_bitmapHookInstalled = false;
YwExitHookFn g_previousBitmapHook = nullptr;

}  // namespace

bool YwEnsurePatternBrushes()
{
    if (g_made)
        return true;
    g_patterns.dotsBitmap.CreateMono(8, 8, kDotsRows);
    g_patterns.dots.Create(g_patterns.dotsBitmap);
    g_patterns.halftoneBitmap.CreateMono(8, 8, kHalftoneRows);
    g_patterns.halftone.Create(g_patterns.halftoneBitmap);
    g_made = true;
    // Once per process: made again after a release, the patterns are already in the chain.
    if (!g_bitmapHookInstalled) {
        // The hook installed before is kept, because YwReleasePatternBrushes has to call it to
        // keep the chain going. Installing twice would store this function as its own predecessor,
        // and the release would then call itself without end.
        g_previousBitmapHook = YwSetExitHook(YwReleasePatternBrushes);
        g_bitmapHookInstalled = true;
    }
    return true;
}

bool YwReleasePatternBrushes()
{
    // Called ahead of the g_made test, so that the rest of the chain runs even when there are no
    // patterns to release.
    if (g_previousBitmapHook)
        g_previousBitmapHook();
    if (!g_made)
        return true;
    g_patterns.dotsBitmap.Release();
    g_patterns.dots.Release();
    g_patterns.halftoneBitmap.Release();
    g_patterns.halftone.Release();
    g_made = false;
    return true;
}

// The brush stays owned by the global, and its handle may be empty. An unknown kind gives null,
// which FillPattern takes as a request to use the DC's own brush.
const YPatBrush* YwGetPatternBrush(int32_t kind)
{
    if (kind == kYwPatternHalftone)
        return &g_patterns.halftone;
    if (kind == kYwPatternDots)
        return &g_patterns.dots;
    return nullptr;
}

// ---- Bitmaps and patterns on a DC ----

bool YDC::DrawBitmapPart(int32_t x, int32_t y, YBitmap& bitmap, const YRect& sourceRect)
{
    if (!bitmap.GetHandle() || !hdc_)
        return false;
    YMemDC memory(*this);
    if (!memory.IsAttached())
        return false;
    // GDI lets a bitmap be selected into only one memory DC at a time, so the caller must not have
    // it selected elsewhere.
    memory.SelectObject(&bitmap);
    memory.SetMapMode(mapMode_);
    BitBlt(x, y, memory, sourceRect, SRCCOPY);
    return true;
}

bool YDC::DrawBitmap(int32_t x, int32_t y, YBitmap& bitmap)
{
    // The rectangle's right and bottom are the last pixels inside: a bitmap 16 wide gives 0 to 15.
    return DrawBitmapPart(x, y, bitmap, YRect(0, 0, bitmap.Width() - 1, bitmap.Height() - 1));
}

bool YDC::DrawBitmapMasked(int32_t x, int32_t y, YBitmap& bitmap, const YRect& imageRect, const YRect& maskRect)
{
    if (!bitmap.GetHandle() || !hdc_)
        return false;
    YMemDC memory(*this);
    if (!memory.IsAttached())
        return false;
    memory.SelectObject(&bitmap);
    // Leaves mask AND NOT destination, which the next copy XORs with the image. Where the mask is
    // black the image appears as it is. Where mask and image are both white the destination
    // survives: 0x30 becomes 0xCF, and 0xCF XOR 0xFF is 0x30 again. The order of the two copies
    // matters.
    BitBlt(x, y, memory, maskRect, SRCERASE);
    BitBlt(x, y, memory, imageRect, SRCINVERT);
    return true;
}

void YDC::DrawBitmapGrayed(YRect rect, COLORREF colour1, COLORREF colour2, COLORREF colour3)
{
    if (!hdc_)
        return;
    // In device pixels, and only what the DC can show: the masks are no larger than that.
    YwNormalizeRect(rect);
    RECT area{ToDeviceX(rect.left), ToDeviceY(rect.top), ToDeviceX(rect.right), ToDeviceY(rect.bottom)};
    // A mapping mode whose y axis points up turns top and bottom round in device pixels, and
    // IntersectRect would take such a rectangle for empty.
    if (area.top > area.bottom)
        std::swap(area.top, area.bottom);
    RECT clip{};
    if (GetClipBox(hdc_, &clip) == ERROR || !IntersectRect(&area, &area, &clip))
        return;
    const int32_t w = area.right - area.left;
    const int32_t h = area.bottom - area.top;

    YScopedCreatedDC mask1DC(CreateCompatibleDC(hdc_));
    YScopedCreatedDC mask2DC(CreateCompatibleDC(hdc_));
    YScopedBitmap mask1(CreateBitmap(w, h, 1, 1, nullptr));
    YScopedBitmap mask2(CreateBitmap(w, h, 1, 1, nullptr));
    YScopedBrush brush1(CreateSolidBrush(colour1));
    YScopedBrush brush2(CreateSolidBrush(colour2));
    YScopedBrush brush3(CreateSolidBrush(colour3));
    if (!mask1DC.Get() || !mask2DC.Get() || !mask1 || !mask2 || !brush1 || !brush2 || !brush3)
        return;
    // Declared after the DCs and the bitmaps, so these selections are undone first, before the
    // bitmaps and then the DCs are deleted.
    YScopedSelect in1(mask1DC.Get(), mask1.Get());
    YScopedSelect in2(mask2DC.Get(), mask2.Get());

    // Both colours steer the copies between colour and monochrome below, so they are saved here
    // and put back at the end. Both masks must be complete before the first painting changes the
    // pixels they are read from. With colour 2 not black, a black pixel at (5, 5) first turns
    // colour 2, then casts its shadow on (6, 6), then turns colour 1. If (6, 6) was black too, the
    // last pass covers that shadow.
    const COLORREF oldText = ::GetTextColor(hdc_);
    const COLORREF oldBack = ::GetBkColor(hdc_);
    // A colour-to-mono copy turns the background colour white and everything else black:
    // mask 1 marks the pixels of colour 2, mask 2 the black ones.
    ::PatBlt(mask1DC.Get(), 0, 0, w, h, WHITENESS);
    ::PatBlt(mask2DC.Get(), 0, 0, w, h, WHITENESS);
    ::SetBkColor(hdc_, colour2);
    ::BitBlt(mask1DC.Get(), 0, 0, w, h, hdc_, area.left, area.top, SRCCOPY);
    ::SetBkColor(hdc_, 0);
    ::BitBlt(mask2DC.Get(), 0, 0, w, h, hdc_, area.left, area.top, SRCCOPY);

    ::SetTextColor(hdc_, 0);
    ::SetBkColor(hdc_, 0xFFFFFF);
    {
        // Everything that is not colour 2 becomes colour 2 ...
        YScopedSelect brush(hdc_, brush2.Get());
        ::BitBlt(hdc_, area.left, area.top, w, h, mask1DC.Get(), 0, 0, 0xB8074A);
    }
    {
        // ... the black pixels cast a colour-3 shadow one pixel down and right ...
        YScopedSelect brush(hdc_, brush3.Get());
        ::BitBlt(hdc_, area.left + 1, area.top + 1, w - 1, h - 1, mask2DC.Get(), 0, 0, 0xE20746);
    }
    {
        // ... and become colour 1.
        YScopedSelect brush(hdc_, brush1.Get());
        ::BitBlt(hdc_, area.left, area.top, w, h, mask2DC.Get(), 0, 0, 0xE20746);
    }
    ::SetTextColor(hdc_, oldText);
    ::SetBkColor(hdc_, oldBack);
}

void YDC::FillPattern(const YRect& rect, COLORREF textColour, COLORREF backColour, int32_t kind)
{
    if (!hdc_)
        return;
    YwEnsurePatternBrushes();
    const YPatBrush* pattern = YwGetPatternBrush(kind);
    // A library pattern that could not be made fills nothing rather than the DC's brush.
    if (pattern && !pattern->GetHandle())
        return;
    YScopedSelect brush(hdc_, pattern ? pattern->GetHandle() : nullptr);
    // A monochrome pattern brush has no colours of its own: its 0 bits take the text colour and
    // its 1 bits the background colour, so both must be set before PatBlt.
    const COLORREF oldText = ::SetTextColor(hdc_, textColour);
    const COLORREF oldBack = ::SetBkColor(hdc_, backColour);
    PatBlt(rect, PATCOPY);
    ::SetTextColor(hdc_, oldText);
    ::SetBkColor(hdc_, oldBack);
}

void YDC::FillHalftone(const YRect& rect, COLORREF textColour, COLORREF backColour)
{
    FillPattern(rect, textColour, backColour, kYwPatternHalftone);
}
