// A window as the place where an image reader reports its progress: the window sends the
// command (id, code) to itself, so its OnCommand sees the start (201) and the end (202) of
// the rows as it sees any control's notification.
#pragma once

#include "gdi/yimagefile.h"
#include "win/ywin.h"

class YWinImageProgress : public YImageProgress {
public:
    explicit YWinImageProgress(YWin4* window) : window_(window) {}

    void SendCommand(int32_t id, int32_t code) override
    {
        if (window_)
            window_->SendCommand(window_, static_cast<uint16_t>(id), static_cast<uint16_t>(code));
    }

private:
    YWin4* window_;  // borrowed: outlives the load
};
