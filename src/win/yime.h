// The input method around a window: where its composition window stands, the font it
// composes in, and the text a composition ends with.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/ystr.h"

class YWin0;

// Puts the composition window at (x, y) of the window's client area; false without window
// or input context.
bool YwSetImeWindowPos(YWin0* window, int32_t x, int32_t y);
// The composition font: height in pixels and a face name (cut to 31 bytes).
bool YwSetImeFont(YWin0* window, int32_t height, const YStr& face);
// The result text of the window's composition, its CJK characters tagged by the keyboard
// layout's language; false without window or input context. The second argument is not
// read.
bool YwGetImeResultString(YWin0* window, int32_t unused, YStr& str);
bool YwGetImeResultStringOf(HWND hwnd, YStr& str);
// The charset tag preferred for the composed text of a keyboard layout language.
uint8_t YwImeResultCharset(uint32_t langId);

// ---- The composition result ----
// The system's composition result text of a window (ImmGetCompositionStringW with
// GCS_RESULTSTR); false when the window has no input context. The display of the tests has
// no input method: they stand in for it.
using YwImeResultTextFn = bool (*)(HWND hwnd, std::wstring* text);
bool YwImeResultText(HWND hwnd, std::wstring* text);
// Installs a replacement (null restores the system's); returns the one it replaced.
YwImeResultTextFn YwSetImeResultTextFn(YwImeResultTextFn fn);
