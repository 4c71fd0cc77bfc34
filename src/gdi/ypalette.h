// Logical palettes, and the one application palette that joins every palette-aware DC
// through the DC hook: the reserved colours of a palette display at both ends and a grey
// ramp between them. On a true-colour display it changes nothing that is drawn.
#pragma once

#include <windows.h>

#include <cstdint>

class YDC;

class YPalette {
public:
    YPalette() = default;
    ~YPalette() { Delete(); }
    YPalette(const YPalette&) = delete;
    YPalette& operator=(const YPalette&) = delete;

    // A palette of n black entries (a palette held already is deleted first); false, with
    // no entries, when it could not be made.
    bool Create(int32_t n);
    void Delete();
    // False (and logged) without a palette, for an index outside it, or when the system
    // refuses the entry.
    bool SetEntryRGB(int32_t index, COLORREF colour);
    // The entry as the 32 bits of a PALETTEENTRY (red in the low byte, flags in the high).
    bool SetEntry(int32_t index, uint32_t entry);
    // Selects the palette as a background palette; the DC remembers the palette it replaced.
    void Select(YDC& dc, bool realize);
    void Realize(YDC& dc);

    HPALETTE GetHandle() const { return handle_; }
    int32_t Count() const { return count_; }

private:
    HPALETTE handle_ = nullptr;  // owned
    int32_t count_ = 0;
};

// The application palette (null when none).
YPalette* YwGetAppPalette();
// Builds the application palette of 256 entries in place of any earlier one.
bool YwBuildAppPalette();
// Hooks the palette into every DC and builds it, once; false when it could not be built.
bool YwInstallAppPalette();
// Builds the palette again (the system colours or the colour scheme changed).
bool YwRebuildAppPalette();
// Takes the palette out of the DCs holding it and deletes it.
void YwDeleteAppPalette();
// The exit hook: runs the hook it replaced, then deletes the palette.
bool YwReleaseAppPalette();
// The DC hook: a DC that uses the palette gets it when prepared and its own back when
// unprepared; the hook it replaced is called after.
void YwPaletteDCHook(YDC* dc, int32_t phase);
