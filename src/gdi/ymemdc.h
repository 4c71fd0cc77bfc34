// YMemDC: an off-screen device context of its own, created compatible with another DC and
// deleted with the object. The canvas and the widgets paint into one and copy it out with
// the blits of YDC (ymemdc.cpp), which honour the DC's origin and y direction.
#pragma once

#include <cstdint>
#include <memory>

#include "gdi/ybitmap.h"
#include "gdi/ydc.h"

class YMemDC : public YDC {
public:
    // No DC yet: CreateCompatible makes it.
    YMemDC() = default;
    // Compatible with a window's client DC (a null handle: the screen).
    explicit YMemDC(const YDCWindow& window);
    explicit YMemDC(const YDC& dc);

    // Creates the DC compatible with dc; true at once when this one has a DC already.
    bool CreateCompatible(const YDC& dc);
    bool CreateCompatible(HDC hdc);
};

// An off-screen DC holding a bitmap of at least width x height, kept from one use to the
// next: making the bitmap costs more than painting a list's rows into it. One use at a
// time: a use while another is under way (a nested paint, another thread) gets a buffer of
// its own. When a use ends the pens, brushes and fonts selected in the DC are put back and
// its origin reset; the kept pair is remade when a use needs it larger or of another depth.
class YKeptOffscreen {
public:
    YKeptOffscreen(const YDC& dc, int32_t width, int32_t height);
    ~YKeptOffscreen();
    YKeptOffscreen(const YKeptOffscreen&) = delete;
    YKeptOffscreen& operator=(const YKeptOffscreen&) = delete;

    // The DC to paint into; null when no buffer could be had.
    YMemDC* Get() const { return dc_; }

private:
    YMemDC* dc_ = nullptr;  // the kept one or own_
    bool kept_ = false;
    std::unique_ptr<YMemDC> own_;
    YBitmap ownBitmap_;
};

// Deletes the kept off-screen DC and bitmap unless a use holds them (they also go at exit).
void YwReleaseKeptOffscreen();
