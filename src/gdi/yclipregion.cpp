#include "gdi/yclipregion.h"

#include <algorithm>

bool YClipRegion::Set(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Clear();
    if (!dc_ || !dc_->IsAttached())
        return false;
    POINT corners[2] = {{dc_->ToDeviceX(left), dc_->ToDeviceY(top)}, {dc_->ToDeviceX(right), dc_->ToDeviceY(bottom)}};
    if (!LPtoDP(dc_->GetHDC(), corners, 2))
        return false;
    // The far edges belong to the rectangle: one device pixel past them.
    const int32_t l = std::min(corners[0].x, corners[1].x);
    const int32_t r = std::max(corners[0].x, corners[1].x) + 1;
    const int32_t t = std::min(corners[0].y, corners[1].y);
    const int32_t b = std::max(corners[0].y, corners[1].y) + 1;
    region_ = CreateRectRgn(l, t, r, b);
    if (!region_)
        return false;
    if (SelectClipRgn(dc_->GetHDC(), region_) == ERROR) {
        DeleteObject(region_);
        region_ = nullptr;
        return false;
    }
    return true;
}

void YClipRegion::Clear()
{
    if (!region_)
        return;
    if (dc_ && dc_->IsAttached())
        SelectClipRgn(dc_->GetHDC(), nullptr);
    DeleteObject(region_);
    region_ = nullptr;
}
