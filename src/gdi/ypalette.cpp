/*
 * Wraps a GDI logical palette and keeps one shared palette for the program. The shared one is
 * built from the system's reserved colours and a grey ramp. Installing it puts a function into the
 * DC hook chain; from then on a palette-using DC has it selected and realized when prepared and
 * gets its own back when unprepared. The globals below hold that palette and the state of both
 * hook chains. Before the palette is deleted it is taken out of the live DCs.
 */
#include "gdi/ypalette.h"

#include "base/yapp.h"
#include "base/ylog.h"
#include "gdi/ydc.h"
#include "gdi/ygdihandle.h"
#include "gdi/ygdisystem.h"

#include <cstring>
#include <new>
#include <vector>

// ---- YPalette ----

bool YPalette::Create(int32_t n)
{
    Delete();
    // palNumEntries is a WORD, so 65535 is the most it can hold; 65536 would be cut to 0.
    if (n <= 0 || n > 0xFFFF) {
        YwLogError(8208, "ypalette", 258);
        return false;
    }
    const size_t bytes = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(n);
    void* block = ::operator new(bytes, std::nothrow);
    if (!block)
        return false;
    // The zeroed block is what makes the entries black and without flags.
    std::memset(block, 0, bytes);
    LOGPALETTE* lp = static_cast<LOGPALETTE*>(block);
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(n);
    handle_ = CreatePalette(lp);
    ::operator delete(block);
    if (!handle_) {
        YwLogError(8208, "ypalette", 258);
        return false;
    }
    YwCountGdiObjectMade();
    count_ = n;
    return true;
}

void YPalette::Delete()
{
    // The count goes down only for a handle that Create counted, so the two stay paired and a
    // second Delete does nothing.
    if (handle_) {
        DeleteObject(handle_);
        YwCountGdiObjectDeleted();
    }
    handle_ = nullptr;
    count_ = 0;
}

bool YPalette::SetEntryRGB(int32_t index, COLORREF colour)
{
    PALETTEENTRY pe{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    if (!handle_ || index < 0 || index >= count_ || !SetPaletteEntries(handle_, index, 1, &pe)) {
        YwLogError(8209, "ypalette", 349);
        return false;
    }
    return true;
}

bool YPalette::SetEntry(int32_t index, uint32_t entry)
{
    // The low byte comes first: 0x00FF8001 gives red 0x01, green 0x80, blue 0xFF and no flags.
    PALETTEENTRY pe{static_cast<BYTE>(entry), static_cast<BYTE>(entry >> 8), static_cast<BYTE>(entry >> 16),
                    static_cast<BYTE>(entry >> 24)};
    if (!handle_ || index < 0 || index >= count_ || !SetPaletteEntries(handle_, index, 1, &pe)) {
        YwLogError(8209, "ypalette", 367);
        return false;
    }
    return true;
}

void YPalette::Select(YDC& dc, bool realize)
{
    if (!handle_ || !dc.GetHDC())
        return;
    HPALETTE previous = SelectPalette(dc.GetHDC(), handle_, TRUE);
    // Selected twice, the palette would replace itself: the DC's own is what it keeps.
    if (previous && previous != handle_)
        dc.SetPreviousPalette(previous);
    if (realize)
        Realize(dc);
}

void YPalette::Realize(YDC& dc)
{
    if (handle_ && dc.GetHDC())
        RealizePalette(dc.GetHDC());
}

// ---- The application palette ----

namespace {

YPalette* g_appPalette = nullptr;  // owned
// Cleared on release, while the two hook flags below stay set: a later install builds the palette
// again without entering the chains twice.
bool g_installed = false;
bool g_dcHookInstalled = false;
bool g_exitHookInstalled = false;
YwDCHookFn g_previousDCHook = nullptr;
YwExitHookFn g_previousExitHook = nullptr;

// Packs an entry in the byte order SetEntry unpacks. The flags are widened to unsigned first, as a
// byte of 128 or more shifted by 24 would not fit an int.
uint32_t EntryBits(const PALETTEENTRY& pe)
{
    return pe.peRed | (pe.peGreen << 8) | (pe.peBlue << 16) | (static_cast<uint32_t>(pe.peFlags) << 24);
}

// Entries first .. first + n - 1 of the palette from the system palette at systemFirst.
// Entries the system does not give stay black.
void CopySystemEntries(YPalette& palette, int32_t first, int32_t systemFirst, int32_t n)
{
    std::vector<PALETTEENTRY> entries(static_cast<size_t>(n), PALETTEENTRY{0, 0, 0, 0});
    int32_t got = YwGetSystemPaletteEntries(systemFirst, n, entries.data());
    if (got < 0 || got > n)
        got = 0;
    for (int32_t i = 0; i < n; ++i)
        palette.SetEntry(first + i, i < got ? EntryBits(entries[i]) : 0);
}

// Run for each live DC before the palette is deleted. A DC that has some other palette selected is
// left as it is.
void DropAppPalette(YDC* dc)
{
    if (!g_appPalette || GetCurrentObject(dc->GetHDC(), OBJ_PAL) != g_appPalette->GetHandle())
        return;
    dc->RestorePalette();
    // A DC whose own palette is not known gets the default one.
    if (GetCurrentObject(dc->GetHDC(), OBJ_PAL) == g_appPalette->GetHandle())
        SelectPalette(dc->GetHDC(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
}

}  // namespace

YPalette* YwGetAppPalette() { return g_appPalette; }

// The old palette goes first, so a failure leaves none. With 256 system entries and 20 reserved,
// half is 10: entries 0 to 9 and 246 to 255 come from the system, and the 236 between them form
// the ramp.
bool YwBuildAppPalette()
{
    constexpr int32_t kEntries = 256;
    int32_t size = 0;
    int32_t reserved = 0;
    YwGetPaletteCaps(&size, &reserved);
    YwDeleteAppPalette();

    YPalette* palette = new (std::nothrow) YPalette;
    if (!palette)
        return false;
    if (!palette->Create(kEntries)) {
        delete palette;
        return false;
    }
    if (reserved < 1) {
        for (int32_t i = 0; i < kEntries; ++i)
            palette->SetEntryRGB(i, RGB(0, 0, 0));
        g_appPalette = palette;
        return true;
    }
    // At 256 the two halves fill the palette and the ramp loop does not run.
    if (reserved > kEntries)
        reserved = kEntries;
    const int32_t half = reserved / 2;
    // Only a display with a palette has system entries to read; a true-colour display
    // reports reserved colours all the same, and its ends stay black.
    if (size >= reserved && half > 0) {
        CopySystemEntries(*palette, 0, 0, half);
        CopySystemEntries(*palette, kEntries - half, size - half, half);
    }
    // The ramp has fewer entries than the 256 grey levels, so one level in each step is skipped.
    // With 20 reserved, step is 236 / 20 + 2 = 13 and the levels 7, 20, 33 and so on are left out:
    // 20 skips, which bring entry 245 to exactly 255.
    const int32_t step = (kEntries - reserved) / reserved + 2;
    int32_t g = 0;
    for (int32_t i = half; i <= kEntries - 1 - half; ++i) {
        const int32_t level = g > 255 ? 255 : g;  // an odd count of reserved colours runs one past white
        palette->SetEntryRGB(i, RGB(level, level, level));
        ++g;
        if (g % step == step / 2 + 1)
            ++g;
    }
    g_appPalette = palette;
    return true;
}

// If the build fails the DC hook stays in its chain, where it only passes calls on while there is
// no palette; g_installed stays false, so the next call tries the build again.
bool YwInstallAppPalette()
{
    if (g_installed)
        return true;
    // Each hook goes into its chain once: installed twice, it would call itself.
    if (!g_dcHookInstalled) {
        g_previousDCHook = YwSetDCHook(YwPaletteDCHook);
        g_dcHookInstalled = true;
    }
    if (!g_appPalette && !YwBuildAppPalette())
        return false;
    g_installed = true;
    if (!g_exitHookInstalled) {
        g_previousExitHook = YwSetExitHook(YwReleaseAppPalette);
        g_exitHookInstalled = true;
    }
    return true;
}

bool YwRebuildAppPalette()
{
    if (g_appPalette && !YwBuildAppPalette())
        return false;
    return YwInstallAppPalette();
}

void YwDeleteAppPalette()
{
    if (!g_appPalette)
        return;
    // A palette still selected into a DC would not be deleted.
    YwForEachLiveDC(DropAppPalette);
    delete g_appPalette;
    g_appPalette = nullptr;
}

bool YwReleaseAppPalette()
{
    if (g_previousExitHook)
        g_previousExitHook();
    YwDeleteAppPalette();
    g_installed = false;
    return true;
}

void YwPaletteDCHook(YDC* dc, int32_t phase)
{
    if (dc && dc->UsesPalette() && g_appPalette) {
        if (phase == kYwDCPrepared)
            g_appPalette->Select(*dc, true);
        else if (phase == kYwDCUnprepared)
            dc->RestorePalette();
    }
    // Passed on for a null DC and for DCs without a palette too, since the earlier hook may care
    // about them.
    if (g_previousDCHook)
        g_previousDCHook(dc, phase);
}
