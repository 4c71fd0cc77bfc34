// The screen and its work area (the screen less the task bar), for keeping windows, menus
// and boxes on the screen. Both rectangles hold the system's values as they are: right and
// bottom are one past the last pixel (the screen's are its width and height).
#pragma once

#include "base/ygeometry.h"

class YScreenInfo {
public:
    YScreenInfo();
    // Reads both again; a work area the system cannot tell is the whole screen.
    void Update();

    YRect screen;
    YRect workArea;
};
