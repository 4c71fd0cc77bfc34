/*
 * Wraps pen, brush and font handles behind one path: the Create and Use calls end in AttachHandle,
 * which releases the old handle, stores the new one with its ownership and marks it changed. The
 * stored DC pointer lets Release empty the DC's slot before the handle goes. Common colours
 * resolve to stock or shared handles instead of new objects. The shared handles sit in one table,
 * filled on first request and emptied by an exit hook; a later request fills it again.
 */
#include "gdi/ygdiobj.h"

#include "base/yapp.h"
#include "base/ylog.h"
#include "gdi/ydc.h"
#include "gdi/yfont.h"
#include "gdi/ygdihandle.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kLight = 0xC0C0C0;
constexpr COLORREF kMid = 0x808080;
constexpr COLORREF kDark = 0x404040;

void LogDeleteFailure() { YwLogError(8193, "ygdiobj", 69); }

}  // namespace

// ---- YGDIOBJ ----

YGDIOBJ::YGDIOBJ(int32_t kind) : kind_(kind) {}

YGDIOBJ::~YGDIOBJ() { YGDIOBJ::Release(); }

void YGDIOBJ::Release()
{
    if (!handle_)
        return;
    // dc_ can outlive the selection, so the slot is restored only if the DC still names this
    // object; otherwise another object's selection would be undone.
    if (dc_) {
        if (dc_->GetSelected(kind_) == this)
            dc_->RestoreObject(kind_);
        dc_ = nullptr;
    }
    // Comes after the restore because GDI does not delete a pen, brush or font that is still
    // selected.
    DeleteHandle();
    changed_ = false;
}

void YGDIOBJ::DeleteHandle()
{
    if (handle_ && owned_) {
        if (!DeleteObject(handle_))
            LogDeleteFailure();
        YwCountGdiObjectDeleted();
    }
    handle_ = nullptr;
    owned_ = true;
}

void YGDIOBJ::AttachHandle(HGDIOBJ handle, bool owned)
{
    // Must run before the fields are overwritten, or the old handle would be lost undeleted. A
    // caller must not pass the owned handle already held, since this deletes it.
    Release();
    handle_ = handle;
    owned_ = owned;
    changed_ = handle != nullptr;
    if (handle && owned)
        YwCountGdiObjectMade();
}

void YGDIOBJ::TakeCreated(HGDIOBJ handle) { AttachHandle(handle, true); }

void YGDIOBJ::UseStock(int32_t id) { AttachHandle(GetStockObject(id), false); }

void YGDIOBJ::UseShared(int32_t index)
{
    YwCreateSharedGdiObjects();
    AttachHandle(YwGetSharedGdiObject(index), false);
}

void YGDIOBJ::AttachDC(YDC* dc)
{
    // Clearing the mark records that the DC now has the current handle; the next AttachHandle with
    // a non-null handle sets it again.
    dc_ = dc;
    changed_ = false;
}

// ---- YPen ----

YPen::YPen() : YGDIOBJ(kYwGdiPen) { UseStock(NULL_PEN); }

YPen::YPen(COLORREF colour, int32_t width) : YGDIOBJ(kYwGdiPen) { Create(colour, width); }

void YPen::Create(COLORREF colour, int32_t width)
{
    // Frees the old pen before the new one is made; the Release inside AttachHandle then finds no
    // handle and returns at once.
    Release();
    // Stock and shared pens are all one pixel wide, so colour 0x808080 borrows the shared pen at
    // width 1 but gets an owned one at width 2.
    if (width == 1) {
        switch (colour) {
        case kBlack: UseStock(BLACK_PEN); return;
        case kWhite: UseStock(WHITE_PEN); return;
        case kLight: UseShared(kYwSharedPenLight); return;
        case kMid: UseShared(kYwSharedPenMid); return;
        case kDark: UseShared(kYwSharedPenDark); return;
        default: break;
        }
    }
    TakeCreated(CreatePen(PS_SOLID, width, colour));
}

// ---- YBrush ----

YBrush::YBrush() : YGDIOBJ(kYwGdiBrush) { UseStock(NULL_BRUSH); }

YBrush::YBrush(COLORREF colour) : YGDIOBJ(kYwGdiBrush) { Create(colour); }

void YBrush::Create(COLORREF colour)
{
    Release();
    // GDI has a stock brush for each of these greys, so brushes need no shared table entries as
    // the pens do.
    switch (colour) {
    case kBlack: UseStock(BLACK_BRUSH); return;
    case kWhite: UseStock(WHITE_BRUSH); return;
    case kLight: UseStock(LTGRAY_BRUSH); return;
    case kMid: UseStock(GRAY_BRUSH); return;
    case kDark: UseStock(DKGRAY_BRUSH); return;
    default: break;
    }
    LOGBRUSH lb{BS_SOLID, colour, 0};
    TakeCreated(CreateBrushIndirect(&lb));
}

// ---- YFont ----

YFont::YFont(int32_t kind) : YGDIOBJ(kYwGdiFont) { CreateStock(kind); }

YFont::YFont(const YStr& face, int32_t height, uint8_t charset) : YGDIOBJ(kYwGdiFont) { Create(face, height, charset); }

YFont::YFont(const YLogFont& logFont) : YGDIOBJ(kYwGdiFont) { CreateIndirect(logFont); }

void YFont::CreateStock(int32_t kind)
{
    if (kind == kYwFontUI)
        UseShared(kYwSharedUIFont);
    else
        UseStock(SYSTEM_FONT);
}

bool YFont::Create(const YStr& face, int32_t height, uint8_t charset)
{
    Release();
    TakeCreated(YwCreateFont(face, height, charset));
    // On failure the font holds null, as the previous handle was released before the attempt.
    return GetHandle() != nullptr;
}

bool YFont::CreateIndirect(const YLogFont& logFont)
{
    Release();
    TakeCreated(CreateFontIndirectA(&logFont.Get()));
    return GetHandle() != nullptr;
}

// ---- Shared objects ----

namespace {

HGDIOBJ g_shared[kYwSharedCount] = {};  // owned while g_sharedMade
bool g_sharedMade = false;
bool g_sharedHookInstalled = false;
YwExitHookFn g_previousHook = nullptr;

void Share(int32_t index, HGDIOBJ handle)
{
    g_shared[index] = handle;
    // A failed creation stays null and uncounted, which matches the release loop skipping null
    // slots.
    if (handle)
        YwCountGdiObjectMade();
}

void DropSharedObjects(YDC* dc)
{
    for (HGDIOBJ handle : g_shared)
        dc->DropHandle(handle);
}

}  // namespace

void YwCreateSharedGdiObjects()
{
    // The flag covers the whole set, so a slot whose creation failed stays null until the set is
    // released and made again.
    if (g_sharedMade)
        return;
    Share(kYwSharedPenLight, CreatePen(PS_SOLID, 1, kLight));
    Share(kYwSharedPenMid, CreatePen(PS_SOLID, 1, kMid));
    Share(kYwSharedPenDark, CreatePen(PS_SOLID, 1, kDark));
    Share(kYwSharedUIFont, YwCreateFont(YStr("Arial"), 14, ANSI_CHARSET));
    g_sharedMade = true;
    // Installed once: the objects may be made again after a release, but a hook put in
    // the chain twice would call itself.
    if (!g_sharedHookInstalled) {
        g_previousHook = YwSetExitHook(YwReleaseSharedGdiObjects);
        g_sharedHookInstalled = true;
    }
}

HGDIOBJ YwGetSharedGdiObject(int32_t index)
{
    if (index < 0 || index >= kYwSharedCount)
        return nullptr;
    return g_shared[index];
}

bool YwReleaseSharedGdiObjects()
{
    // The earlier hook runs even when there is nothing to release here, and its result is ignored.
    if (g_previousHook)
        g_previousHook();
    if (!g_sharedMade)
        return true;
    // Hooks installed after this one run their releases after it, and objects of the
    // application die later still: a DC still holding a shared object gets its own back
    // first, so no deletion meets a selected object.
    YwForEachLiveDC(DropSharedObjects);
    for (HGDIOBJ& handle : g_shared) {
        if (!handle)
            continue;
        if (!DeleteObject(handle))
            LogDeleteFailure();
        YwCountGdiObjectDeleted();
        // Nulling the slot makes YwGetSharedGdiObject answer null rather than a deleted handle.
        handle = nullptr;
    }
    g_sharedMade = false;
    return true;
}
