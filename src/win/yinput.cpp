/*
 * Fills mouse and key events, folds equivalent keys into one code and sets the standard cursors.
 * The keyboard charset is kept in two globals: it is read at the first request, or set from
 * outside, and then stays until it is set again.
 */
#include "win/yinput.h"

#include "base/yapp.h"

namespace {

bool gKeyboardCharsetRead = false;
uint8_t gKeyboardCharset = kYwTagBasic;

}  // namespace

void YMouseEvent::SetModifiers(bool shift, bool ctrl, bool alt)
{
    modifiers = static_cast<uint16_t>((shift ? kYwModShift : 0) | (ctrl ? kYwModCtrl : 0) | (alt ? kYwModAlt : 0));
}

void YMouseEvent::ReadCursorPos()
{
    YPoint p;
    YwGetCursorPos(p);
    x = p.x;
    y = p.y;
}

YKeyEvent::YKeyEvent(uint32_t k, bool shift, bool ctrl, bool alt) : key(k)
{
    modifiers = static_cast<uint16_t>((shift ? kYwModShift : 0) | (ctrl ? kYwModCtrl : 0) | (alt ? kYwModAlt : 0));
}

uint32_t YwNormalizeVirtualKey(uint32_t key)
{
    // Keypad digits become the digit characters: VK_NUMPAD7 is 0x67, and 0x67 - 0x60 + 0x30 is
    // 0x37, '7'.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return key - VK_NUMPAD0 + '0';
    if (key == VK_EXECUTE)
        return VK_RETURN;
    return key;
}

uint8_t YwCachedKeyboardCharset()
{
    if (!gKeyboardCharsetRead) {
        gKeyboardCharset = YwKeyboardCharset();
        gKeyboardCharsetRead = true;
    }
    return gKeyboardCharset;
}

void YwSetCachedKeyboardCharset(uint8_t tag)
{
    // Marking the value as read keeps a later request from replacing it with the system's.
    gKeyboardCharset = tag;
    gKeyboardCharsetRead = true;
}

bool YwPointInRect(const YPoint& point, const YRect& rect)
{
    // The right and bottom edges count as inside, unlike in the Windows PtInRect.
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

HCURSOR YwLoadCursorImage(HINSTANCE module, uint32_t id)
{
    // A shared cursor belongs to the system: repeated loads return the same handle, and callers
    // must not destroy it.
    return static_cast<HCURSOR>(
        LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

bool YwSetCursor(HCURSOR cursor)
{
    SetCursor(cursor);
    return true;
}

HCURSOR YwLoadArrowCursor()
{
    return YwLoadCursorImage(nullptr, 32512);
}

void YwSetArrowCursor()
{
    YwSetCursor(YwLoadArrowCursor());
}

void YwSetWaitCursor()
{
    YwSetCursor(YwLoadCursorImage(nullptr, 32514));
}
