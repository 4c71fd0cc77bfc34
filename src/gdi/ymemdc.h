// YMemDC: an off-screen device context of its own, created compatible with another DC and
// deleted with the object. The canvas and the widgets paint into one and copy it out with
// the blits of YDC (ymemdc.cpp), which honour the DC's origin and y direction.
#pragma once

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
