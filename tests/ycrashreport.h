// The crash report every test program links (ycrashreport.cpp) and the stack walk it shares
// with the page heap (ypageheap.cpp). A frame is written "module+0xRVA", one a line after the
// report's own prefix, which tests/gtest_suite.sh turns into a function and a source line.
#pragma once

#include <windows.h>

#include <cstdint>

namespace ytest {

// Writes text to the standard error as it stands: no allocation, little stack.
void CrashWrite(const char* text);

// The stack from context on, context moved along as it goes: the first frame is where context
// stands, the later ones are return addresses one byte back (so that they name the call's
// line); skip frames are left out, at most max kept.
uint32_t CrashWalk(CONTEXT& context, uintptr_t* frames, uint32_t skip, uint32_t max);

// "<prefix>    #i module+0xRVA" a frame, or "<prefix>    (no stack)".
void CrashWriteFrames(const char* prefix, const uintptr_t* frames, uint32_t depth);

}  // namespace ytest
