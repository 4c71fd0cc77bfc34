// YStitchPal: the brand palette grid of the main window, which the colour list searches for
// a colour's thread name. The viewer never loads a palette into it, so it stays empty.
#pragma once

// Stand-in base until the colour-cell grid lands in the canvas layer: then this derives from
// YPalWin, whose cell texts the search reads.
#include "canvas/yimgview.h"

class YStitchPal : public YImgView {
public:
    YStitchPal() = default;
    ~YStitchPal() override = default;
};
