// The optional cursor library "YWL0900.DLL": three hand cursors (and the tool cursors of
// the raster box) as resources of a module beside the program. Without it every cursor
// asked of it is the standard arrow.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Kinds of the hand cursors.
enum : int32_t { kYwCursorArrow = 0, kYwHandPoint = 1, kYwHandOpen = 2, kYwHandGrasp = 3 };

// Loads the library once, by its full path beside the program (never by bare name: a
// double-clicked file may make its folder the current one, and a DLL planted there must
// not run). Answers true whether or not it was found.
bool YwLoadCursorLibrary();
// Exit hook: runs the hook it replaced, then frees the library and forgets its cursors.
bool YwFreeCursorLibrary();
// The library's module; null when it is not loaded.
HMODULE YwCursorLibraryModule();

// A cursor of the library by resource name; the arrow when the library or the cursor is
// missing.
HCURSOR YwLoadLibraryCursor(const char* name);
// Loads the library and its three hand cursors; false when the library is missing.
bool YwLoadHandCursors();
// 1 pointing, 2 open, 3 grasping hand; the arrow for any other kind and for a cursor
// that is not loaded.
HCURSOR YwGetHandCursor(int32_t kind);
void YwSetHandCursor(int32_t kind);

// ---- Where the library is looked for ----
// The program's folder + "\YWL0900.DLL"; tests point it elsewhere.
using YwCursorLibraryPathFn = std::wstring (*)();
std::wstring YwCursorLibraryPath();
// Installs a replacement (null restores the program's folder); returns the one replaced.
YwCursorLibraryPathFn YwSetCursorLibraryPathFn(YwCursorLibraryPathFn fn);
