// What the widgets take from the window layer's cursor library and help popup, in one
// place: each is a small call that the controls make, so that the library behind it can
// change without touching them. The hover-help call is replaceable, so that tests see
// which text a widget asks to show.
#pragma once

#include <windows.h>

#include "base/ystr.h"

class YWin0;

// Loads the pointing-hand cursors once.
void YwWidgetLoadHandCursors();
// The pointing hand over clickable controls.
HCURSOR YwWidgetHandCursor();

// Shows (or keeps following) the help popup of a control under the resting pointer.
using YwWidgetHelpFn = void (*)(YWin0* widget, const YStr& text);
void YwWidgetTrackHelp(YWin0* widget, const YStr& text);
// Installs a replacement (null restores the library's); returns the one it replaced.
YwWidgetHelpFn YwSetWidgetHelpFn(YwWidgetHelpFn fn);
