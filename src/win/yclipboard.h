// The clipboard: an open-clipboard guard and the text and bitmap forms of the library.
//
// Text goes out in three forms at once: the private format "DODOZ_CF_YSTR" (u32 byte
// length, u32 character count, the string's own bytes with its charset switches), which
// keeps a YStr exactly, plus CF_UNICODETEXT and CF_TEXT for other programs. Reading
// prefers the private form. Bitmaps travel as packed DIBs (CF_DIB).
//
// Every block on the clipboard may come from another program: it is read within the size
// the system gives for it, never taken to be NUL-terminated, and refused when it does not
// hold what its format says.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "base/ystr.h"

class YDIB;
class YWin0;

class YClipboard {
public:
    enum : uint16_t { kIdle = 0, kReading = 1, kWriting = 2 };

    YClipboard() = default;
    // Unlocks what is locked (a write block never handed over is freed) and closes.
    ~YClipboard();
    YClipboard(const YClipboard&) = delete;
    YClipboard& operator=(const YClipboard&) = delete;

    // Closes first; false without a window (or its handle) or when another window holds
    // the clipboard.
    bool Open(YWin0* window);
    void Close();
    bool IsOpen() const { return owner_ != nullptr; }

    // A zero-filled block of size bytes for the format, locked for writing; null when not
    // open or when it cannot be made. A block being written is dropped first.
    void* AllocData(size_t size, uint32_t format);
    // Hands the block being written to the clipboard, which owns it from then on.
    bool SetData();
    // The clipboard's block of the format, locked for reading; null when there is none.
    // Its size is DataSize(): nothing may be read beyond it.
    const void* LockData(uint32_t format);
    void UnlockData();
    size_t DataSize() const { return state_ == kReading ? size_ : 0; }

    uint16_t GetState() const { return state_; }
    HGLOBAL GetHandle() const { return handle_; }
    uint16_t GetFormat() const { return format_; }

private:
    // Unlocks a block being written and frees it: the clipboard never took it.
    void DropWriteBlock();

    HGLOBAL handle_ = nullptr;
    uint16_t format_ = 0;
    YWin0* owner_ = nullptr;
    uint16_t state_ = kIdle;
    size_t size_ = 0;
};

// Opens the clipboard for the window (null: for the thread). Another window may hold it for a
// moment (a clipboard viewer, or the system's own manager reading what was just put there):
// the open is tried again for about half a second before it fails.
bool YwOpenClipboard(HWND hwnd);
// The wait between two tries (a sleep of the milliseconds given); the previous wait is
// returned. Tests replace it to free the clipboard at the first wait, or to fail at once.
using YwClipboardWaitFn = void (*)(uint32_t ms);
YwClipboardWaitFn YwSetClipboardWait(YwClipboardWaitFn wait);

uint32_t YwRegisterClipboardFormat(const char* name);
bool YwIsClipboardFormatAvailable(uint32_t format);
// Registers "DODOZ_CF_YSTR" once; true when its id is known.
bool YwRegisterPrivateClipboardFormat();
// The private format's id; 0 until registered.
uint16_t YwPrivateClipboardFormat();
// CF_TEXT, CF_UNICODETEXT or the private format is on the clipboard.
bool YwClipboardHasText();

// ---- Text ----

// Puts the private block of the string on the open clipboard; false for an empty string.
bool YwPutPrivateClipboard(YClipboard& clipboard, const YStr& str, uint32_t format);
// Reads a private block; false when there is none or it is not a well-formed text of
// this library (the string is then empty).
bool YwGetPrivateClipboard(YWin0* window, YStr& str, uint32_t format);
// The private form, CF_UNICODETEXT and CF_TEXT, each whole and NUL-terminated; true when
// one of the two plain forms was put. False without window and for an empty string.
bool YwPutClipboardText(YWin0* window, const YStr& str);

// Mask bits and answers of YwGetClipboardTextAs.
constexpr int32_t kYwClipPrivate = 1;
constexpr int32_t kYwClipUnicode = 2;
constexpr int32_t kYwClipAnsi = 4;
constexpr int32_t kYwClipOther = 8;
// Reads the first form the mask allows: the private block (answer 1), CF_UNICODETEXT with
// the tag preferred (2), CF_TEXT split by the language code (4); with none of them, the
// block of format as code-page text (8). 0 when nothing could be read; the string is
// cleared first. A private block that is refused leaves the plain forms to be read.
int32_t YwGetClipboardTextAs(YWin0* window, YStr& str, uint32_t language, uint8_t tag, uint32_t mask,
                             uint32_t format);
// The clipboard's text in the forms and charset of the ANSI code page.
bool YwGetClipboardText(YWin0* window, YStr& str);

// ---- Bitmaps ----

// Puts the DIB as a packed DIB (CF_DIB); false without window or for an empty DIB.
bool YwPutClipboardDIB(YWin0* window, const YDIB& dib);
// Reads a packed DIB (CF_DIB) into dib; false when there is none or it is refused.
bool YwGetClipboardDIB(YWin0* window, YDIB& dib);
