/*
 * Routes questions about the display, fonts, printers and image memory through function pointers
 * that start at the System functions here, which call Windows or the C runtime. Each public query
 * forwards to its current pointer; the matching setter swaps the pointer and returns the old one,
 * so a caller can put it back later. Null selects the system function again, which keeps the
 * pointers non-null and lets the queries call them unchecked. The pointers are process-wide and
 * changed without locking, and a replacement stays in force until the next set.
 */
#include "gdi/ygdisystem.h"

#include <cstdlib>

#include "gdi/ygdihandle.h"

namespace {

// Without a screen DC both values are 0 and the answer is still true, so callers see a display
// with no palette.
bool SystemPaletteCaps(int32_t* size, int32_t* reserved)
{
    YScopedWindowDC screen(nullptr);
    *size = screen.Get() ? GetDeviceCaps(screen.Get(), SIZEPALETTE) : 0;
    *reserved = screen.Get() ? GetDeviceCaps(screen.Get(), NUMRESERVED) : 0;
    return true;
}

int32_t SystemPaletteEntries(int32_t first, int32_t count, PALETTEENTRY* out)
{
    // The API takes unsigned values, so a first of -1 would turn into index 4294967295.
    if (first < 0 || count <= 0)
        return 0;
    YScopedWindowDC screen(nullptr);
    if (!screen.Get())
        return 0;
    return static_cast<int32_t>(GetSystemPaletteEntries(screen.Get(), first, count, out));
}

// This is the primary monitor's desktop area without the taskbar.
bool SystemWorkArea(RECT* out) { return SystemParametersInfoW(SPI_GETWORKAREA, 0, out, 0) != FALSE; }

YwPaletteCapsFn g_paletteCaps = SystemPaletteCaps;
YwSystemPaletteEntriesFn g_paletteEntries = SystemPaletteEntries;
YwWorkAreaFn g_workArea = SystemWorkArea;

}  // namespace

// Both outputs are zeroed before the call, so a replacement that writes nothing still leaves
// defined values.
bool YwGetPaletteCaps(int32_t* size, int32_t* reserved)
{
    *size = 0;
    *reserved = 0;
    return g_paletteCaps(size, reserved);
}

YwPaletteCapsFn YwSetPaletteCapsFn(YwPaletteCapsFn fn)
{
    YwPaletteCapsFn previous = g_paletteCaps;
    g_paletteCaps = fn ? fn : SystemPaletteCaps;
    return previous;
}

int32_t YwGetSystemPaletteEntries(int32_t first, int32_t count, PALETTEENTRY* out)
{
    // The arguments pass through unchecked: the range test belongs to the system function, and a
    // replacement sees the raw values. out needs room for count entries.
    return g_paletteEntries(first, count, out);
}

YwSystemPaletteEntriesFn YwSetSystemPaletteEntriesFn(YwSystemPaletteEntriesFn fn)
{
    YwSystemPaletteEntriesFn previous = g_paletteEntries;
    g_paletteEntries = fn ? fn : SystemPaletteEntries;
    return previous;
}

bool YwGetWorkArea(RECT* out) { return g_workArea(out); }

YwWorkAreaFn YwSetWorkAreaFn(YwWorkAreaFn fn)
{
    YwWorkAreaFn previous = g_workArea;
    g_workArea = fn ? fn : SystemWorkArea;
    return previous;
}

// ---- Fonts ----

namespace {

// The answer depends on the font selected at the time of the call, so the font in question must be
// selected first.
int32_t SystemTextCharset(HDC hdc) { return GetTextCharset(hdc); }

YwTextCharsetFn g_textCharset = SystemTextCharset;

}  // namespace

int32_t YwGetTextCharset(HDC hdc) { return g_textCharset(hdc); }

YwTextCharsetFn YwSetTextCharsetFn(YwTextCharsetFn fn)
{
    YwTextCharsetFn previous = g_textCharset;
    g_textCharset = fn ? fn : SystemTextCharset;
    return previous;
}

// ---- Printers ----

namespace {

int32_t SystemProfileDevice(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    // The count leaves out the terminator and a long entry is cut to fit: with size 8 at most 7
    // characters are read.
    return static_cast<int32_t>(GetProfileStringA("windows", "device", "", buffer, static_cast<DWORD>(size)));
}

BOOL SystemEnumPrinters(DWORD flags, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)
{
    // The null name goes with flags that need no server or domain name. A first call with too
    // small a buffer fails but reports the bytes required in needed.
    return EnumPrintersA(flags, nullptr, level, buffer, size, needed, returned);
}

LONG SystemPrinterSettingsDialog(HWND owner, HANDLE printer, const char* name, DEVMODEA* out, DEVMODEA* in)
{
    // The cast only meets the API's non-const parameter. The dialog starts from the settings in
    // in, and the user's choices are written to out.
    return DocumentPropertiesA(owner, printer, const_cast<char*>(name), out, in,
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
}

int32_t SystemDeviceCapabilities(const char* device, WORD capability, char* output, const DEVMODEA* dm)
{
    // With a null output the API answers a count or size instead of filling a buffer, so callers
    // can ask first and allocate after; -1 means failure.
    return DeviceCapabilitiesA(device, nullptr, capability, output, dm);
}

YwProfileDeviceFn g_profileDevice = SystemProfileDevice;
YwEnumPrintersFn g_enumPrinters = SystemEnumPrinters;
YwPrinterSettingsDialogFn g_settingsDialog = SystemPrinterSettingsDialog;
YwDeviceCapabilitiesFn g_deviceCapabilities = SystemDeviceCapabilities;

}  // namespace

int32_t YwGetProfileDevice(char* buffer, int32_t size)
{
    // Starts as an empty string in case the function called writes nothing.
    if (buffer && size > 0)
        buffer[0] = '\0';
    const int32_t n = g_profileDevice(buffer, size);
    // Ends the text inside the buffer whatever was written: with size 8, byte 7 becomes the
    // terminator. The returned count is not adjusted to match.
    if (buffer && size > 0)
        buffer[size - 1] = '\0';
    return n;
}

YwProfileDeviceFn YwSetProfileDeviceFn(YwProfileDeviceFn fn)
{
    YwProfileDeviceFn previous = g_profileDevice;
    g_profileDevice = fn ? fn : SystemProfileDevice;
    return previous;
}

BOOL YwEnumPrintersRaw(DWORD flags, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)
{
    return g_enumPrinters(flags, level, buffer, size, needed, returned);
}

YwEnumPrintersFn YwSetEnumPrintersFn(YwEnumPrintersFn fn)
{
    YwEnumPrintersFn previous = g_enumPrinters;
    g_enumPrinters = fn ? fn : SystemEnumPrinters;
    return previous;
}

LONG YwPrinterSettingsDialog(HWND owner, HANDLE printer, const char* name, DEVMODEA* out, DEVMODEA* in)
{
    return g_settingsDialog(owner, printer, name, out, in);
}

YwPrinterSettingsDialogFn YwSetPrinterSettingsDialogFn(YwPrinterSettingsDialogFn fn)
{
    YwPrinterSettingsDialogFn previous = g_settingsDialog;
    g_settingsDialog = fn ? fn : SystemPrinterSettingsDialog;
    return previous;
}

int32_t YwDeviceCapabilities(const char* device, WORD capability, char* output, const DEVMODEA* dm)
{
    return g_deviceCapabilities(device, capability, output, dm);
}

YwDeviceCapabilitiesFn YwSetDeviceCapabilitiesFn(YwDeviceCapabilitiesFn fn)
{
    YwDeviceCapabilitiesFn previous = g_deviceCapabilities;
    g_deviceCapabilities = fn ? fn : SystemDeviceCapabilities;
    return previous;
}

// ---- Image memory ----

namespace {

// calloc reports lack of memory with null rather than an exception, so callers test the pointer.
void* SystemImageBlock(size_t bytes) { return std::calloc(1, bytes); }

YwImageBlockAllocFn g_imageBlock = SystemImageBlock;

}  // namespace

// Nothing is cleared or checked here, so a replacement must itself supply zeroed memory that
// std::free accepts, or null.
void* YwAllocImageBlock(size_t bytes) { return g_imageBlock(bytes); }

YwImageBlockAllocFn YwSetImageBlockAllocFn(YwImageBlockAllocFn fn)
{
    YwImageBlockAllocFn previous = g_imageBlock;
    g_imageBlock = fn ? fn : SystemImageBlock;
    return previous;
}
