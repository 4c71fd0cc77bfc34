// The library's counts of the device contexts and GDI objects it holds, and one tiny scope
// type per release call for raw handles: a created GDI object (DeleteObject), a selection
// (SelectObject back), a created DC (DeleteDC) and a window DC (ReleaseDC).
//
// Every DC and GDI object the library makes is counted here, so a test can tell that a
// piece of drawing code gave back everything it took. Code that creates a GDI object
// outside these types counts it with YwCountGdiObjectMade / YwCountGdiObjectDeleted.
#pragma once

#include <windows.h>

#include <cstdint>

// ---- Live-object counters ----

struct YwGdiCounts {
    int32_t liveDCs = 0;      // DCs attached and not yet released
    int32_t liveObjects = 0;  // GDI objects made and not yet deleted
    int64_t objectsMade = 0;  // GDI objects ever made
};

YwGdiCounts YwGetGdiCounts();
void YwCountDCAttached();
void YwCountDCReleased();
void YwCountGdiObjectMade();
void YwCountGdiObjectDeleted();

// ---- Scope types ----

// Owns one created GDI object (pen, brush, font, bitmap, region, palette): counted when
// taken, deleted and counted down at the end of the scope. A null handle is not counted.
template <class H>
class YScopedGdiObject {
public:
    YScopedGdiObject() = default;
    explicit YScopedGdiObject(H handle) { Reset(handle); }
    ~YScopedGdiObject() { Reset(nullptr); }
    YScopedGdiObject(const YScopedGdiObject&) = delete;
    YScopedGdiObject& operator=(const YScopedGdiObject&) = delete;

    H Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Deletes the object held and takes handle (null: holds nothing).
    void Reset(H handle)
    {
        if (handle_) {
            DeleteObject(handle_);
            YwCountGdiObjectDeleted();
        }
        handle_ = handle;
        if (handle_)
            YwCountGdiObjectMade();
    }
    // Gives the object up uncounted; the caller owns and counts it from now on.
    H Detach()
    {
        H h = handle_;
        handle_ = nullptr;
        if (h)
            YwCountGdiObjectDeleted();
        return h;
    }

private:
    H handle_ = nullptr;
};

using YScopedPen = YScopedGdiObject<HPEN>;
using YScopedBrush = YScopedGdiObject<HBRUSH>;
using YScopedFont = YScopedGdiObject<HFONT>;
using YScopedBitmap = YScopedGdiObject<HBITMAP>;
using YScopedRegion = YScopedGdiObject<HRGN>;
using YScopedPalette = YScopedGdiObject<HPALETTE>;

// Selects an object into a DC and puts the one it replaced back at the end of the scope.
class YScopedSelect {
public:
    YScopedSelect(HDC hdc, HGDIOBJ object)
        : hdc_(hdc), previous_(hdc && object ? SelectObject(hdc, object) : nullptr)
    {
    }
    ~YScopedSelect()
    {
        if (previous_ && previous_ != HGDI_ERROR)
            SelectObject(hdc_, previous_);
    }
    YScopedSelect(const YScopedSelect&) = delete;
    YScopedSelect& operator=(const YScopedSelect&) = delete;

    // False when nothing was selected (no DC, no object, or the system refused it).
    bool Selected() const { return previous_ && previous_ != HGDI_ERROR; }

private:
    HDC hdc_;
    HGDIOBJ previous_;
};

// A DC the caller created (CreateCompatibleDC, CreateDC): deleted at the end of the scope.
class YScopedCreatedDC {
public:
    explicit YScopedCreatedDC(HDC hdc) : hdc_(hdc)
    {
        if (hdc_)
            YwCountDCAttached();
    }
    ~YScopedCreatedDC()
    {
        if (hdc_) {
            DeleteDC(hdc_);
            YwCountDCReleased();
        }
    }
    YScopedCreatedDC(const YScopedCreatedDC&) = delete;
    YScopedCreatedDC& operator=(const YScopedCreatedDC&) = delete;

    HDC Get() const { return hdc_; }

private:
    HDC hdc_;
};

// GetDC of a window (null: the screen), released at the end of the scope.
class YScopedWindowDC {
public:
    explicit YScopedWindowDC(HWND hwnd) : hwnd_(hwnd), hdc_(GetDC(hwnd))
    {
        if (hdc_)
            YwCountDCAttached();
    }
    ~YScopedWindowDC()
    {
        if (hdc_) {
            ReleaseDC(hwnd_, hdc_);
            YwCountDCReleased();
        }
    }
    YScopedWindowDC(const YScopedWindowDC&) = delete;
    YScopedWindowDC& operator=(const YScopedWindowDC&) = delete;

    HDC Get() const { return hdc_; }

private:
    HWND hwnd_;
    HDC hdc_;
};
