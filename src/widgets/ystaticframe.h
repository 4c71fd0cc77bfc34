// A captioned group frame around controls: a grey line with the caption set into its top
// edge, on the panel colour. It holds controls and passes their reports on to its owner.
#pragma once

#include <cstdint>

#include "widgets/ywidget.h"

class YStaticFrame : public YWidget {
public:
    YStaticFrame();

    void SetCaptionSize(int32_t size) { captionSize_ = size; }
    int32_t GetCaptionSize() const { return captionSize_; }

    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;

private:
    COLORREF frameColour_ = 0;
    int32_t captionSize_ = 16;
};
