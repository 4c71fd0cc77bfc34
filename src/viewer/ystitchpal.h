// YStitchPal: the brand palette grid of the main window, which the colour list searches for
// a colour's thread name. The viewer never loads a palette into it, so it stays empty.
#pragma once

#include "canvas/ypalwin.h"

class YStitchPal : public YPalWin {
public:
    YStitchPal() = default;
    ~YStitchPal() override = default;
};
