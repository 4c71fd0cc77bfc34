// The answers of the display that the drawing layer takes from the system and that a test
// must be able to change: what Xvfb cannot show (a palette display) or should not depend
// on (the work area). Each is one replaceable function, as in base/ysystem.h: the product
// always uses the system's answer.
#pragma once

#include <windows.h>

#include <cstdint>

// ---- Palette display ----

using YwPaletteCapsFn = bool (*)(int32_t* size, int32_t* reserved);
using YwSystemPaletteEntriesFn = int32_t (*)(int32_t first, int32_t count, PALETTEENTRY* out);

// The screen's SIZEPALETTE and NUMRESERVED, or the test's replacement.
bool YwGetPaletteCaps(int32_t* size, int32_t* reserved);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwPaletteCapsFn YwSetPaletteCapsFn(YwPaletteCapsFn fn);

// GetSystemPaletteEntries of the screen, or the test's replacement: the entries written
// to out (0 when the display has no palette).
int32_t YwGetSystemPaletteEntries(int32_t first, int32_t count, PALETTEENTRY* out);
YwSystemPaletteEntriesFn YwSetSystemPaletteEntriesFn(YwSystemPaletteEntriesFn fn);

// ---- Work area ----
// Every placement that keeps windows, menus and boxes on the screen reads the work area
// through YScreenInfo, which asks here.

using YwWorkAreaFn = bool (*)(RECT* out);

// SystemParametersInfo(SPI_GETWORKAREA), or the test's replacement; false when it failed.
bool YwGetWorkArea(RECT* out);
YwWorkAreaFn YwSetWorkAreaFn(YwWorkAreaFn fn);
