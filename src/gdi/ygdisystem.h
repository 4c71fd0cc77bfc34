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

// ---- Fonts ----
// Which charsets a machine's faces answer is the machine's: one without a symbol-charset
// face gives another charset for the Symbol face, and a test reaches the branch of a
// machine that has one through this.

using YwTextCharsetFn = int32_t (*)(HDC hdc);

// The charset of the font selected in the DC (GetTextCharset), or the test's replacement.
int32_t YwGetTextCharset(HDC hdc);
YwTextCharsetFn YwSetTextCharsetFn(YwTextCharsetFn fn);

// ---- Printers ----
// Which printers a machine has, and a driver's modal settings dialog, are the machine's:
// tests reach "no printer" on a machine that has one, and answer the dialog, through these.

using YwProfileDeviceFn = int32_t (*)(char* buffer, int32_t size);
using YwEnumPrintersFn = BOOL (*)(DWORD flags, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                                  DWORD* returned);
using YwPrinterSettingsDialogFn = LONG (*)(HWND owner, HANDLE printer, const char* name, DEVMODEA* out,
                                           DEVMODEA* in);
using YwDeviceCapabilitiesFn = int32_t (*)(const char* device, WORD capability, char* output, const DEVMODEA* dm);

// The profile's "windows" "device" entry (GetProfileStringA) into buffer, NUL-terminated;
// answers the characters read (0 when there is none).
int32_t YwGetProfileDevice(char* buffer, int32_t size);
YwProfileDeviceFn YwSetProfileDeviceFn(YwProfileDeviceFn fn);

// EnumPrintersA, or the test's replacement (which sets the last error as the system does).
BOOL YwEnumPrintersRaw(DWORD flags, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned);
YwEnumPrintersFn YwSetEnumPrintersFn(YwEnumPrintersFn fn);

// The driver's settings dialog (DocumentPropertiesA with DM_IN_BUFFER | DM_IN_PROMPT |
// DM_OUT_BUFFER), or the test's replacement: IDOK, IDCANCEL, or below 0 on failure.
LONG YwPrinterSettingsDialog(HWND owner, HANDLE printer, const char* name, DEVMODEA* out, DEVMODEA* in);
YwPrinterSettingsDialogFn YwSetPrinterSettingsDialogFn(YwPrinterSettingsDialogFn fn);

// DeviceCapabilitiesA (the papers a driver prints on, their names and sizes), or the test's
// replacement: a driver that lacks a paper is reached through it.
int32_t YwDeviceCapabilities(const char* device, WORD capability, char* output, const DEVMODEA* dm);
YwDeviceCapabilitiesFn YwSetDeviceCapabilitiesFn(YwDeviceCapabilitiesFn fn);

// ---- Image memory ----
// A large picture may not fit in memory: tests refuse an image's block to reach the
// branches where making a bitmap fails.

using YwImageBlockAllocFn = void* (*)(size_t bytes);

// A zeroed block that std::free releases (calloc), or the test's replacement; null when
// refused.
void* YwAllocImageBlock(size_t bytes);
YwImageBlockAllocFn YwSetImageBlockAllocFn(YwImageBlockAllocFn fn);
