// The small records that mouse and key messages become, and the input helpers around them
// (key normalisation, the keyboard charset cache, cursors).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ychar.h"
#include "base/ygeometry.h"

// Modifier bits of both events.
enum : uint16_t { kYwModShift = 0x1, kYwModCtrl = 0x2, kYwModAlt = 0x4 };

// A mouse message, relative to the window's inner area. Wheel deltas are in the units
// of the wheel messages (120 a notch).
struct YMouseEvent {
    // Buttons held or involved (bits 0-2).
    enum : uint16_t { kLeft = 0x1, kMiddle = 0x2, kRight = 0x4, kHeldMask = 0x7 };
    // The button of this event, in bits 3-6 of the button word.
    enum : uint16_t { kEventNone = 0, kEventLeft = 1, kEventRight = 2, kEventMiddle = 3 };

    uint16_t modifiers = 0;
    uint16_t buttons = 0;
    int16_t wheel = 0;
    int16_t hwheel = 0;
    int32_t x = 0;
    int32_t y = 0;

    void Assign(const YMouseEvent& other) { *this = other; }
    void SetModifiers(bool shift, bool ctrl, bool alt);
    // The cursor position in screen coordinates.
    void ReadCursorPos();
    uint16_t EventButton() const { return static_cast<uint16_t>((buttons >> 3) & 0xF); }
    void SetEventButton(uint16_t button)
    {
        buttons = static_cast<uint16_t>((buttons & ~0x78u) | ((button & 0xFu) << 3));
    }
};

// Kinds of a key event (a bit set).
enum : int32_t { kYwKeyChar = 0x1, kYwKeyDown = 0x2, kYwKeyUp = 0x4, kYwKeyRepeat = 0x80 };

// Keys made for a modifier pressed and released alone.
enum : uint32_t { kYwKeyAltAlone = 0x161, kYwKeyCtrlAlone = 0x162, kYwKeyShiftAlone = 0x163 };

// A key message. The character of a character event travels beside it as a YChar.
struct YKeyEvent {
    uint16_t modifiers = 0;
    uint32_t key = 0;      // normalised virtual key
    uint32_t mapped = 0;   // MapVirtualKey's character for the raw key
    uint8_t character = ' ';
    uint8_t zero = 0;
    uint16_t rawKey = 0;   // the virtual key as it came

    YKeyEvent() = default;
    YKeyEvent(uint32_t k, bool shift, bool ctrl, bool alt);
    void CopyFrom(const YKeyEvent& other)
    {
        *this = other;
        zero = 0;
    }
    bool Shift() const { return (modifiers & kYwModShift) != 0; }
    bool Ctrl() const { return (modifiers & kYwModCtrl) != 0; }
    bool Alt() const { return (modifiers & kYwModAlt) != 0; }
};

// The keypad digits become the main digits and VK_EXECUTE becomes VK_RETURN, so that
// handlers test one code for one meaning.
uint32_t YwNormalizeVirtualKey(uint32_t key);

// The charset tag of the keyboard layout, read once and kept (a layout change updates it).
uint8_t YwCachedKeyboardCharset();
void YwSetCachedKeyboardCharset(uint8_t tag);

// Edges included.
bool YwPointInRect(const YPoint& point, const YRect& rect);

// Cursors: a shared cursor of default size from a module's resources (null module: the
// system's), and the cursors every window uses.
HCURSOR YwLoadCursorImage(HINSTANCE module, uint32_t id);
bool YwSetCursor(HCURSOR cursor);
HCURSOR YwLoadArrowCursor();
void YwSetArrowCursor();
void YwSetWaitCursor();
