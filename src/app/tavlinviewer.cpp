// The program TavlinViewer.exe: the library's process entry (WinMain) runs the viewer's
// application object, which the viewer's library makes through YwCreateApp. This file only
// makes sure the linker takes that factory in before it searches the library below it.
#include "base/yapp.h"

extern YApp* (*const kYwViewerFactory)();
YApp* (*const kYwViewerFactory)() = &YwCreateApp;
