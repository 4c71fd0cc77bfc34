// OLE for the library: started once, for drag and drop, with the task allocator and the
// shell's desktop folder at hand; ended by an exit hook.
#pragma once

#include <objidl.h>
#include <shobjidl.h>

// Starts OLE once; true in every case (a failed start is tried again by the next call).
bool YwStartOle();
bool YwInitOleSession();
// Exit hook: runs the hook it replaced, then releases what the start took and ends OLE.
bool YwEndOle();
bool YwOleStarted();
// The task allocator and the desktop folder; null when OLE is not started or they could
// not be had.
IMalloc* YwOleMalloc();
IShellFolder* YwDesktopFolder();
// Frees a block the shell allocated through the task allocator.
void YwOleFree(void* p);
