#include "widgets/ywidgetsystem.h"

#include "win/yinput.h"

namespace {

// Until the help popup is linked in, resting on a control shows nothing.
void NoHelp(YWin0* widget, const YStr& text)
{
    (void)widget;
    (void)text;
}

YwWidgetHelpFn gHelpFn = &NoHelp;

}  // namespace

// Until the cursor library is linked in, clickable controls show the arrow.
void YwWidgetLoadHandCursors() {}

HCURSOR YwWidgetHandCursor() { return YwLoadArrowCursor(); }

void YwWidgetTrackHelp(YWin0* widget, const YStr& text) { gHelpFn(widget, text); }

YwWidgetHelpFn YwSetWidgetHelpFn(YwWidgetHelpFn fn)
{
    const YwWidgetHelpFn previous = gHelpFn;
    gHelpFn = fn ? fn : &NoHelp;
    return previous;
}
