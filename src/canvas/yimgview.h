// YImgView: the plain image view, a canvas that adds nothing of its own. The palette grid and
// the print preview's page view are built on it.
#pragma once

#include "canvas/ydbase.h"

class YImgView : public YDBase {
public:
    YImgView() = default;
    ~YImgView() override = default;
};
