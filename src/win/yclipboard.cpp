/*
 * Moves text and bitmaps between the library's own types and the system clipboard. Each transfer
 * works through a YClipboard, whose destructor unlocks or frees the current block and closes the
 * clipboard on every way out. A writer calls AllocData, fills the block and hands it over with
 * SetData, once for each format; a reader calls LockData and stays within DataSize. The guard
 * holds one block at a time, and state_ tells whether it is being read or written.
 */
#include "win/yclipboard.h"

#include <cstring>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "gdi/ydib.h"
#include "win/ywin0.h"

namespace {

uint16_t g_privateFormat = 0;

constexpr size_t kPrivateHeader = 8;

uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// The characters of a stored text, or -1 when the bytes are not one: every switch whole
// and chained from the tag in force, every character whole and in its tag's stored form,
// no NUL, and the text back in tag 32 at its end.
int64_t CountStoredText(const uint8_t* p, size_t n)
{
    int64_t count = 0;
    uint8_t tag = kYwTagBasic;
    for (size_t i = 0; i < n;) {
        if (p[i] == 0)
            return -1;
        // A switch is three bytes: the escape, the new tag and the tag it leaves. From the basic
        // tag to a tag T it reads escape, T, basic, and the way back reads escape, basic, T; a
        // third byte that differs from the tag in force is refused.
        if (p[i] == kYwEsc) {
            if (n - i < 3 || p[i + 2] != tag || YwCharsetWidth(p[i + 1]) == 0)
                return -1;
            tag = p[i + 1];
            i += 3;
            continue;
        }
        const size_t width = static_cast<size_t>(YwCharsetWidth(tag));
        if (n - i < width)
            return -1;
        uint32_t code = 0;
        for (size_t k = 0; k < width; ++k) {
            if (p[i + k] == 0 || p[i + k] == kYwEsc)
                return -1;
            code = code << 8 | p[i + k];
        }
        if (!YwCharIsStoredForm(code, tag))
            return -1;
        // Characters in the style tag are checked like the others but left out of the count, which
        // ReadPrivate compares with the character count in the header.
        if (tag != kYwTagStyle)
            ++count;
        i += width;
    }
    return tag == kYwTagBasic ? count : -1;
}

// The bytes before the first NUL, within n.
size_t BytesBeforeNul(const uint8_t* p, size_t n)
{
    const void* nul = std::memchr(p, 0, n);
    return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : n;
}

// The system makes each text form from another one on request; the form the program
// that filled the clipboard put itself comes first in the clipboard's list. CF_UNICODETEXT
// is read when it is that program's own form (or the only one).
bool UnicodeIsOriginal()
{
    if (!IsClipboardFormatAvailable(CF_TEXT))
        return true;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
        if (f == CF_UNICODETEXT)
            return true;
        if (f == CF_TEXT)
            return false;
    }
    return true;
}

int ClampToInt(size_t n)
{
    return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(n);
}

bool ReadPrivate(YClipboard& clipboard, YStr& str, uint32_t format)
{
    const auto* p = static_cast<const uint8_t*>(clipboard.LockData(format));
    if (!p)
        return false;
    const size_t size = clipboard.DataSize();
    if (size < kPrivateHeader)
        return false;
    const uint32_t n = ReadU32(p);
    const uint32_t chars = ReadU32(p + 4);
    // Subtracting the header from size, known by now to be at least 8, cannot wrap, while adding
    // it to n could. A block of 13 bytes allows n up to 5. A block larger than n needs is
    // accepted, since GlobalSize may report more than was asked for.
    if (n > size - kPrivateHeader || n > static_cast<uint32_t>(INT32_MAX) - 64)
        return false;
    const int64_t counted = CountStoredText(p + kPrivateHeader, n);
    if (counted < 0 || counted != chars)
        return false;
    if (str.Write(p + kPrivateHeader, static_cast<int32_t>(n), false) != static_cast<int32_t>(n)) {
        str.Clear();
        return false;
    }
    str.SetLengths(static_cast<int32_t>(n), static_cast<int32_t>(chars));
    return true;
}

// CF_UNICODETEXT within the block: up to its first NUL unit or its end.
bool ReadUnicode(YClipboard& clipboard, YStr& str, uint8_t tag)
{
    const void* p = clipboard.LockData(CF_UNICODETEXT);
    if (!p)
        return false;
    // The division drops an odd last byte: 7 bytes give 3 units.
    const size_t units = clipboard.DataSize() / sizeof(wchar_t);
    YwStrFromUtf16N(str, static_cast<const wchar_t*>(p), ClampToInt(units), tag);
    return true;
}

// Code-page text within the block: up to its first NUL or its end.
bool ReadCodePage(YClipboard& clipboard, YStr& str, uint32_t format, uint32_t language)
{
    const auto* p = static_cast<const uint8_t*>(clipboard.LockData(format));
    if (!p)
        return false;
    const size_t n = BytesBeforeNul(p, clipboard.DataSize());
    str.Clear();
    YwBytesToStrByLanguage(str, language, reinterpret_cast<const char*>(p), ClampToInt(n));
    return true;
}

}  // namespace

// ---- Opening ----

namespace {

void SleepWait(uint32_t ms) { Sleep(ms); }

YwClipboardWaitFn g_clipboardWait = SleepWait;

}  // namespace

bool YwOpenClipboard(HWND hwnd)
{
    constexpr int kTries = 20;
    constexpr uint32_t kPauseMs = 25;
    for (int i = 0; i < kTries; ++i) {
        if (OpenClipboard(hwnd))
            return true;
        // No pause follows the last try, so 20 tries wait 19 times, 475 ms in all with the default
        // wait.
        if (i + 1 < kTries)
            g_clipboardWait(kPauseMs);
    }
    return false;
}

YwClipboardWaitFn YwSetClipboardWait(YwClipboardWaitFn wait)
{
    YwClipboardWaitFn old = g_clipboardWait;
    g_clipboardWait = wait ? wait : SleepWait;
    return old;
}

// ---- Guard ----

YClipboard::~YClipboard()
{
    Close();
}

bool YClipboard::Open(YWin0* window)
{
    Close();
    if (!window || !window->GetHandle())
        return false;
    if (!YwOpenClipboard(window->GetHandle()))
        return false;
    owner_ = window;
    state_ = kIdle;
    return true;
}

void YClipboard::Close()
{
    if (state_ == kReading)
        UnlockData();
    if (state_ == kWriting)
        DropWriteBlock();
    // owner_ is set only after a successful open, so a guard that does not hold the clipboard
    // never closes it, and a second Close does nothing.
    if (owner_)
        CloseClipboard();
    handle_ = nullptr;
    format_ = 0;
    owner_ = nullptr;
    state_ = kIdle;
    size_ = 0;
}

void YClipboard::DropWriteBlock()
{
    if (state_ != kWriting)
        return;
    GlobalUnlock(handle_);
    GlobalFree(handle_);
    handle_ = nullptr;
    state_ = kIdle;
}

void* YClipboard::AllocData(size_t size, uint32_t format)
{
    if (!owner_)
        return nullptr;
    if (state_ == kReading)
        UnlockData();
    DropWriteBlock();
    format_ = static_cast<uint16_t>(format);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    // The members change only once the lock has succeeded, so kWriting means that handle_ is a
    // locked block which this object must free or hand over.
    handle_ = block;
    state_ = kWriting;
    return p;
}

bool YClipboard::SetData()
{
    if (!owner_ || state_ != kWriting)
        return false;
    // The block must be unlocked before the clipboard takes it. After a success the system owns
    // the memory, so handle_ is only forgotten; either way a further SetData needs a new
    // AllocData.
    GlobalUnlock(handle_);
    const bool taken = SetClipboardData(format_, handle_) != nullptr;
    // A block the clipboard refused is still ours.
    if (!taken)
        GlobalFree(handle_);
    handle_ = nullptr;
    state_ = kIdle;
    return taken;
}

const void* YClipboard::LockData(uint32_t format)
{
    if (!owner_)
        return nullptr;
    // Taking another block ends the previous one: a pointer from an earlier LockData must not be
    // used after this.
    if (state_ == kReading)
        UnlockData();
    DropWriteBlock();
    format_ = static_cast<uint16_t>(format);
    // The block belongs to the clipboard: it is never freed here.
    HGLOBAL block = GetClipboardData(format);
    if (!block)
        return nullptr;
    const void* p = GlobalLock(block);
    if (!p)
        return nullptr;
    handle_ = block;
    size_ = GlobalSize(block);
    state_ = kReading;
    return p;
}

void YClipboard::UnlockData()
{
    if (state_ != kReading)
        return;
    GlobalUnlock(handle_);
    handle_ = nullptr;
    state_ = kIdle;
    size_ = 0;
}

// ---- Formats ----

uint32_t YwRegisterClipboardFormat(const char* name)
{
    return RegisterClipboardFormatA(name);
}

bool YwIsClipboardFormatAvailable(uint32_t format)
{
    return format != 0 && IsClipboardFormatAvailable(format);
}

bool YwRegisterPrivateClipboardFormat()
{
    // The system gives the same id for the same name in every process of the session. Registered
    // ids lie in 0xC000 to 0xFFFF, so the cast to 16 bits loses nothing.
    if (!g_privateFormat)
        g_privateFormat = static_cast<uint16_t>(YwRegisterClipboardFormat("DODOZ_CF_YSTR"));
    return g_privateFormat != 0;
}

uint16_t YwPrivateClipboardFormat() { return g_privateFormat; }

bool YwClipboardHasText()
{
    return YwIsClipboardFormatAvailable(CF_TEXT) || YwIsClipboardFormatAvailable(CF_UNICODETEXT) ||
           YwIsClipboardFormatAvailable(g_privateFormat);
}

// ---- Text ----

bool YwPutPrivateClipboard(YClipboard& clipboard, const YStr& str, uint32_t format)
{
    if (str.CharCount() < 1 || !str.Buffer() || str.Length() < 1)
        return false;
    const size_t n = static_cast<size_t>(str.Length());
    auto* p = static_cast<uint8_t*>(clipboard.AllocData(n + kPrivateHeader, format));
    if (!p)
        return false;
    // For a text of 5 one-byte characters the block is asked for with 13 bytes: 05 00 00 00, 05 00
    // 00 00, then the text. No NUL is added, because ReadPrivate goes by the stored length.
    WriteU32(p, static_cast<uint32_t>(n));
    WriteU32(p + 4, static_cast<uint32_t>(str.CharCount()));
    std::memcpy(p + kPrivateHeader, str.Buffer(), n);
    return clipboard.SetData();
}

bool YwGetPrivateClipboard(YWin0* window, YStr& str, uint32_t format)
{
    str.Clear();
    if (!YwIsClipboardFormatAvailable(format))
        return false;
    YClipboard clipboard;
    if (!clipboard.Open(window))
        return false;
    if (ReadPrivate(clipboard, str, format))
        return true;
    str.Clear();
    return false;
}

bool YwPutClipboardText(YWin0* window, const YStr& str)
{
    if (!window || str.CharCount() < 1)
        return false;
    YClipboard clipboard;
    if (!clipboard.Open(window))
        return false;
    // Emptying drops the earlier content and makes the window the clipboard's owner, so it comes
    // before any form is put. CF_UNICODETEXT then goes in ahead of CF_TEXT, and UnicodeIsOriginal
    // finds it first when this text is read back.
    EmptyClipboard();
    if (g_privateFormat)
        YwPutPrivateClipboard(clipboard, str, g_privateFormat);

    // Each form is sized by its own export: a line end is one character here but two units
    // there, so the stored byte length is no measure.
    bool put = false;
    const int units = YwStrUtf16Length(str);
    if (units >= 0) {
        const size_t size = (static_cast<size_t>(units) + 1) * sizeof(wchar_t);
        if (auto* p = static_cast<wchar_t*>(clipboard.AllocData(size, CF_UNICODETEXT))) {
            YwStrToUtf16(p, units + 1, str);
            put = clipboard.SetData() || put;
        }
    }
    const int bytes = YwStrBytesLength(str);
    // The upper bound keeps bytes + 1 within an int.
    if (bytes >= 0 && bytes < INT32_MAX) {
        if (auto* p = static_cast<char*>(clipboard.AllocData(static_cast<size_t>(bytes) + 1, CF_TEXT))) {
            YwStrToBytes(p, bytes + 1, str);
            // SetData stands on the left so that it runs whatever put holds; with the operands
            // swapped, the CF_TEXT block would not be handed over once CF_UNICODETEXT had
            // succeeded.
            put = clipboard.SetData() || put;
        }
    }
    return put;
}

int32_t YwGetClipboardTextAs(YWin0* window, YStr& str, uint32_t language, uint8_t tag, uint32_t mask,
                             uint32_t format)
{
    str.Clear();
    YClipboard clipboard;
    if (!clipboard.Open(window))
        return 0;
    if ((mask & kYwClipPrivate) && g_privateFormat && YwIsClipboardFormatAvailable(g_privateFormat)) {
        if (ReadPrivate(clipboard, str, g_privateFormat))
            return kYwClipPrivate;
        // A refused block: the program that put it also put the plain forms.
        str.Clear();
    }
    // The order of the formats matters only when the mask allows CF_TEXT as well; otherwise
    // CF_UNICODETEXT is read even if the system made it from CF_TEXT. Once a plain form is chosen,
    // its failure ends the call with 0; only a refused private block leads on to another form.
    if ((mask & kYwClipUnicode) && YwIsClipboardFormatAvailable(CF_UNICODETEXT) &&
        (!(mask & kYwClipAnsi) || UnicodeIsOriginal()))
        return ReadUnicode(clipboard, str, tag) ? kYwClipUnicode : 0;
    if ((mask & kYwClipAnsi) && YwIsClipboardFormatAvailable(CF_TEXT))
        return ReadCodePage(clipboard, str, CF_TEXT, language) ? kYwClipAnsi : 0;
    return ReadCodePage(clipboard, str, format, language) ? kYwClipOther : 0;
}

bool YwGetClipboardText(YWin0* window, YStr& str)
{
    // The mask is 1 + 2 + 4 = 7. Format 0 names no block, so when none of the three forms is
    // there, the last attempt in YwGetClipboardTextAs gets no data and the answer is false.
    return YwGetClipboardTextAs(window, str, YwLanguageFromCodePage(), YwDefaultCharset(),
                                kYwClipPrivate | kYwClipUnicode | kYwClipAnsi, 0) != 0;
}

// ---- Bitmaps ----

bool YwPutClipboardDIB(YWin0* window, const YDIB& dib)
{
    if (!window || dib.IsEmpty() || !dib.Pixels())
        return false;
    // The size is settled before the clipboard is opened, so a DIB without a usable packed size
    // leaves the old content in place.
    const int64_t size = dib.GetPackedSize(nullptr, nullptr, nullptr);
    if (size <= 0)
        return false;
    YClipboard clipboard;
    if (!clipboard.Open(window))
        return false;
    EmptyClipboard();
    auto* p = static_cast<uint8_t*>(clipboard.AllocData(static_cast<size_t>(size), CF_DIB));
    if (!p)
        return false;
    YwWritePackedDIB(p, dib);
    return clipboard.SetData();
}

bool YwGetClipboardDIB(YWin0* window, YDIB& dib)
{
    YClipboard clipboard;
    if (!clipboard.Open(window))
        return false;
    const auto* p = static_cast<const uint8_t*>(clipboard.LockData(CF_DIB));
    if (!p)
        return false;
    // ReadPacked runs while the block is still locked: the guard's destructor unlocks it only
    // after the result is known.
    return dib.ReadPacked(p, clipboard.DataSize());
}
