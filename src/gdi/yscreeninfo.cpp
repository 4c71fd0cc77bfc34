/*
 * Takes a snapshot of the primary display's rectangles, which goes stale until Update runs again.
 */
#include "gdi/yscreeninfo.h"

#include "gdi/ygdisystem.h"

#include <windows.h>

YScreenInfo::YScreenInfo() { Update(); }

void YScreenInfo::Update()
{
    // Set first, because the fallback below copies it.
    screen.Set(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT area{};
    if (YwGetWorkArea(&area))
        workArea.Set(area.left, area.top, area.right, area.bottom);
    else
        workArea = screen;
}
