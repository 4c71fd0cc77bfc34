/*
 * Turns OLE's drag callbacks into calls of the owner window and reads the dragged memory blocks
 * into strings. YDropC creates, locks and registers a target, and Revoke undoes this. OLE then
 * calls DragEnter, DragOver and finally DragLeave or Drop; the last three reach the owner only
 * while accepted_, set by DragEnter, holds. data_ is filled just around the enter and drop calls,
 * so the holder can read data only from inside the owner's handler. YwReadDropData locks the block
 * and passes it to ReadBlock, which hands file lists to ReadFileList.
 */
#include "win/ydrop.h"

#include <shlobj.h>

#include <cstring>
#include <new>
#include <string>

#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "win/yole.h"

namespace {

// The query and the read build the same request here: the whole content (lindex -1), for no
// particular device, in global memory.
FORMATETC FormatOf(uint32_t format)
{
    FORMATETC f = {};
    f.cfFormat = static_cast<CLIPFORMAT>(format);
    f.ptd = nullptr;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = TYMED_HGLOBAL;
    return f;
}

// Copied instead of cast, because the pointer may have any alignment inside a block.
uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The string converters take an int count. A larger length is cut to INT32_MAX, where a plain cast
// could turn negative.
int DropClampToInt(size_t n)
{
    return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(n);
}

// The names of a DROPFILES block, each ended by a NUL inside the block; a name that runs
// into the block's end is not a whole name and is left out.
bool ReadFileList(const uint8_t* p, size_t size, YStr& str, uint8_t hint)
{
    constexpr size_t kHeader = sizeof(DROPFILES);
    if (size < kHeader)
        return false;
    const size_t first = U32(p);
    // In the 20-byte DROPFILES header the offset of the names stands at 0 and the wide flag at 16.
    const bool wide = U32(p + 16) != 0;
    // An offset inside the header or past the end is refused. One equal to the size passes and
    // gives an empty list, which still answers true.
    if (first < kHeader || first > size)
        return false;
    const uint32_t language = YwLanguageFromCodePage();
    const size_t unit = wide ? 2 : 1;
    bool any = false;
    // The space left is found by subtraction, which cannot wrap because at never passes size. With
    // wide names from 20, "a.b" takes 3 units and its NUL, so the next name starts at 20 + 4 * 2 =
    // 28.
    for (size_t at = first; size - at >= unit;) {
        // The name's length in units, up to its NUL within the block.
        size_t n = 0;
        bool ended = false;
        for (; size - (at + n * unit) >= unit; ++n) {
            const uint8_t* u = p + at + n * unit;
            // A wide unit ends the name only when both bytes are zero: the letter A is 41 00 in
            // memory, and its zero byte must not count.
            if (u[0] == 0 && (!wide || u[1] == 0)) {
                ended = true;
                break;
            }
        }
        // An empty name is the extra NUL that closes the list. At an unfinished name the loop also
        // stops, keeping the names already read.
        if (!ended || n == 0)
            break;
        YStr name;
        if (wide) {
            // The names need not be aligned for wchar_t.
            std::wstring units(n, L'\0');
            std::memcpy(&units[0], p + at, n * 2);
            YwStrFromUtf16N(name, units.c_str(), DropClampToInt(n), hint);
        } else {
            YwBytesToStrByLanguage(name, language, reinterpret_cast<const char*>(p + at), DropClampToInt(n));
        }
        // The line feed goes before every name but the first, so none trails the list.
        if (any)
            str.AppendChar(10, kYwTagBasic);
        str.PutStr(name, true);
        any = true;
        at += (n + 1) * unit;
    }
    return true;
}

bool ReadBlock(const uint8_t* p, size_t size, uint32_t format, YStr& str, int32_t arg, bool raw)
{
    if (raw) {
        if (size < 4)
            return false;
        const uint32_t n = U32(p);
        // Compared with size - 4, since adding 4 to a huge n could wrap. A block of 12 bytes can
        // carry at most 8; bytes beyond n are ignored.
        if (n > size - 4 || n > static_cast<uint32_t>(INT32_MAX) - 64)
            return false;
        if (n > 0 && str.Write(p + 4, static_cast<int32_t>(n), false) != static_cast<int32_t>(n))
            return false;
        str.SetLengths(static_cast<int32_t>(n), static_cast<int32_t>(n));
        return true;
    }
    // A hint must fit a byte and not be 0. An arg of 256 would be cast to 0, so it takes the
    // default charset instead.
    const uint8_t hint = arg > 0 && arg < 256 ? static_cast<uint8_t>(arg) : YwDefaultCharset();
    switch (format) {
    case CF_TEXT: {
        // The text may lack its NUL, so the search is bounded by the block and the whole block is
        // then the text.
        const void* nul = std::memchr(p, 0, size);
        const size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : size;
        YwBytesToStrByLanguage(str, YwLanguageFromCodePage(), reinterpret_cast<const char*>(p), DropClampToInt(n));
        return true;
    }
    case CF_UNICODETEXT: {
        // An odd last byte is dropped: 7 bytes give 3 units. The copy also gives the converter
        // aligned text.
        const size_t units = size / 2;
        std::wstring text(units, L'\0');
        if (units > 0)
            std::memcpy(&text[0], p, units * 2);
        YwStrFromUtf16N(str, text.c_str(), DropClampToInt(units), hint);
        return true;
    }
    case CF_HDROP:
        return ReadFileList(p, size, str, hint);
    default:
        return false;
    }
}

}  // namespace

// ---- Reading the dragged data ----

DWORD YwDropEffect(DWORD keyState, DWORD allowed)
{
    // Ctrl alone stays a copy. With Shift held, a source that allows copy and link gets a copy,
    // and one that allows only link gets none.
    DWORD effect = DROPEFFECT_COPY;
    if ((keyState & MK_CONTROL) && (keyState & MK_SHIFT))
        effect = DROPEFFECT_LINK;
    else if (keyState & MK_SHIFT)
        effect = DROPEFFECT_MOVE;
    if (allowed & effect)
        return effect;
    return (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

bool YwQueryDropFormat(IDataObject* data, uint32_t format)
{
    if (!data)
        return false;
    FORMATETC f = FormatOf(format);
    return data->QueryGetData(&f) == S_OK;
}

bool YwReadDropData(IDataObject* data, uint32_t format, YStr& str, int32_t arg, bool raw)
{
    str.Clear();
    if (!data)
        return false;
    FORMATETC f = FormatOf(format);
    STGMEDIUM medium = {};
    if (data->GetData(&f, &medium) != S_OK)
        return false;
    bool read = false;
    // A source may answer with another medium than the one asked for, and hGlobal shares its
    // storage with the other handles, so the type is checked before the handle is used.
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        const size_t size = GlobalSize(medium.hGlobal);
        if (const auto* p = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal))) {
            read = ReadBlock(p, size, format, str, arg, raw);
            GlobalUnlock(medium.hGlobal);
        }
    }
    // Every medium that was obtained is given back, whether or not it could be read, and only
    // after the unlock.
    ReleaseStgMedium(&medium);
    // A read that failed halfway may have left text behind; a false answer comes with an empty
    // string.
    if (!read)
        str.Clear();
    return read;
}

// ---- The target ----

YDropTarget::YDropTarget(YWin0* owner, DWORD effects) : owner_(owner), effects_(effects) {}

HRESULT STDMETHODCALLTYPE YDropTarget::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE YDropTarget::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&refs_));
}

ULONG STDMETHODCALLTYPE YDropTarget::Release()
{
    const LONG n = InterlockedDecrement(&refs_);
    // The count is kept in a local because refs_ is gone after the delete.
    if (n == 0)
        delete this;
    return static_cast<ULONG>(n);
}

void YDropTarget::StorePoint(DWORD keyState, POINTL point)
{
    // The point is made relative to the window rectangle's corner, not to the client area: (500,
    // 300) over a window at (400, 250) becomes (100, 50).
    const YRect r = owner_ ? owner_->GetWindowRect() : YRect();
    x_ = point.x - r.left;
    y_ = point.y - r.top;
    keyState_ = keyState;
}

int32_t YDropTarget::CallOwner(int32_t code)
{
    if (!owner_)
        return 0;
    YDropEvent event;
    event.keyState = keyState_;
    event.x = x_;
    event.y = y_;
    // The owner may revoke (and so release) this target from inside its handler.
    AddRef();
    const int32_t result = owner_->OnDragDrop(kYwDropMessage, code, event);
    Release();
    return result;
}

HRESULT STDMETHODCALLTYPE YDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    accepted_ = false;
    StorePoint(keyState, point);
    // effect goes both ways: on entry it holds what the source allows, so it is read and cut to
    // effects_ before the answer overwrites it.
    const DWORD allowed = effect ? *effect & effects_ : 0;
    int32_t result = 0;
    if (owner_) {
        data_ = data;
        result = CallOwner(kYwDropEnter);
        data_ = nullptr;
    }
    // owner_ is tested again because the handler may have revoked the target, which sets it to
    // null; the drag then counts as refused.
    if (result != 0 && owner_) {
        // A disabled window has a box or a dialog of its own over it: in front of that it
        // would hide what takes the keys.
        if (owner_->GetHandle() && IsWindowEnabled(owner_->GetHandle()))
            SetForegroundWindow(owner_->GetHandle());
        accepted_ = true;
        overAccepted_ = true;
    }
    if (effect)
        *effect = accepted_ ? YwDropEffect(keyState, allowed) : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE YDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    const DWORD allowed = effect ? *effect & effects_ : 0;
    if (!accepted_) {
        if (effect)
            *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // OLE repeats this call while the mouse rests. The old point and keys are kept to ask the
    // owner only after a change; otherwise its last answer stands.
    const int32_t x = x_;
    const int32_t y = y_;
    const DWORD keys = keyState_;
    StorePoint(keyState, point);
    // The owner's answer where the drag is now: it may take the drop at one moment and not
    // at the next (busy meanwhile), and the cursor shows which.
    if (x != x_ || y != y_ || keys != keyState_)
        overAccepted_ = CallOwner(kYwDropOver) != 0;
    if (effect)
        *effect = overAccepted_ ? YwDropEffect(keyState, allowed) : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE YDropTarget::DragLeave()
{
    if (accepted_ && owner_)
        CallOwner(kYwDropLeave);
    accepted_ = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE YDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    const DWORD allowed = effect ? *effect & effects_ : 0;
    // The gate is the answer to enter. The last answer to a move is not looked at, as the owner
    // decides anew below.
    if (!accepted_) {
        if (effect)
            *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // The source learns what the drop did: nothing unless the owner took it.
    int32_t took = 0;
    if (owner_) {
        StorePoint(keyState, point);
        data_ = data;
        took = CallOwner(kYwDropDrop);
        data_ = nullptr;
    }
    // OLE sends no DragLeave after a drop, so the drag is closed here.
    accepted_ = false;
    if (effect)
        *effect = took != 0 ? YwDropEffect(keyState, allowed) : DROPEFFECT_NONE;
    return S_OK;
}

bool YDropTarget::QueryFormat(uint32_t format)
{
    return YwQueryDropFormat(data_, format);
}

bool YDropTarget::GetData(uint32_t format, YStr& str, int32_t arg)
{
    return YwReadDropData(data_, format, str, arg, false);
}

// ---- The holder ----

YDropC::~YDropC()
{
    Revoke();
}

bool YDropC::Register(YWin0* owner, DWORD effects)
{
    if (!owner || !owner->GetHandle())
        return false;
    // A window can have only one registered target, so an earlier registration of this holder has
    // to go first.
    Revoke();
    YwStartOle();
    auto* target = new (std::nothrow) YDropTarget(owner, effects);
    if (!target)
        return false;
    // The external lock holds the target until Revoke. Each failure below undoes just the steps
    // taken so far, ending with the reference the target was created with, and leaves the holder
    // empty.
    if (CoLockObjectExternal(target, TRUE, TRUE) != S_OK) {
        target->Release();
        return false;
    }
    if (RegisterDragDrop(owner->GetHandle(), target) != S_OK) {
        CoLockObjectExternal(target, FALSE, TRUE);
        target->Release();
        return false;
    }
    target_ = target;
    owner_ = owner;
    owner->AddMessageHook(this);
    return true;
}

void YDropC::Revoke()
{
    // The window is unregistered first so that OLE starts no new drag on the target. The owner is
    // forgotten before the references go, because OLE may keep the object longer. With both
    // pointers null afterwards, a second call does nothing.
    if (owner_ && target_) {
        if (owner_->GetHandle())
            RevokeDragDrop(owner_->GetHandle());
        target_->ForgetOwner();
        CoLockObjectExternal(target_, FALSE, TRUE);
        target_->Release();
    }
    if (owner_)
        owner_->RemoveMessageHook(this);
    target_ = nullptr;
    owner_ = nullptr;
}

LRESULT YDropC::HookMessage(YWinMessage* message, bool* handled)
{
    // The next hook is fetched first, because Revoke takes this holder out of the chain. At
    // WM_DESTROY the window handle is still valid, as RevokeDragDrop needs.
    YWinMsgHook* next = GetNext();
    if (message->message == WM_DESTROY && owner_ && message->hwnd == owner_->GetHandle())
        Revoke();
    return next ? next->HookMessage(message, handled) : 0;
}

bool YDropC::GetDropData(uint32_t format, YStr& str, int32_t arg)
{
    if (!target_) {
        str.Clear();
        return false;
    }
    return target_->GetData(format, str, arg);
}

bool YDropC::HasDropFormat(uint32_t format)
{
    return target_ && target_->QueryFormat(format);
}
