// Drag and drop onto a window: a YDropC holder registers an OLE drop target for its window
// and turns the four OLE callbacks into the window's OnDragDrop (kYwDropMessage with the
// codes enter, over, leave and drop). The window's answer to each (non-zero: it takes the
// drop) is the effect the source is told: a drop it does not take is told "none". While OnDragDrop runs for enter and drop, the window
// reads the dragged data through the holder: text, dropped file names joined by line
// feeds, or a private block.
//
// The data come from another program: every block is read within its own size.
#pragma once

#include <ole2.h>

#include <cstdint>

#include "base/ystr.h"
#include "win/ywin0.h"

class YDropTarget : public IDropTarget {
public:
    // effects: what the owner lets a drop do (DROPEFFECT_ bits); the keys choose among them.
    explicit YDropTarget(YWin0* owner, DWORD effects = kAllEffects);
    static constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    YDropTarget(const YDropTarget&) = delete;
    YDropTarget& operator=(const YDropTarget&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

    // The data of the drag, only while the owner's OnDragDrop runs for enter or drop.
    bool QueryFormat(uint32_t format);
    bool GetData(uint32_t format, YStr& str, int32_t arg);

    // The owner is going: later callbacks (OLE may still hold the target) reach nobody.
    void ForgetOwner() { owner_ = nullptr; }
    YWin0* GetOwner() const { return owner_; }
    bool IsAccepted() const { return accepted_; }

private:
    // Only Release deletes.
    virtual ~YDropTarget() = default;
    void StorePoint(DWORD keyState, POINTL point);
    int32_t CallOwner(int32_t code);

    LONG refs_ = 1;
    bool accepted_ = false;
    bool overAccepted_ = false;  // the owner's last answer to a move
    YWin0* owner_ = nullptr;
    int32_t x_ = 0;
    int32_t y_ = 0;
    DWORD keyState_ = 0;
    DWORD effects_ = kAllEffects;
    IDataObject* data_ = nullptr;  // borrowed from OLE during one call
};

// The effect a drop has by the keys held: Ctrl and Shift link, Shift moves, anything else
// copies; an effect the source does not allow becomes a copy, or none when copying is not
// allowed either.
DWORD YwDropEffect(DWORD keyState, DWORD allowed);

// The data object offers the format as a global block.
bool YwQueryDropFormat(IDataObject* data, uint32_t format);
// Reads the format's block into str (cleared first): CF_TEXT as code-page text,
// CF_UNICODETEXT with arg as the charset hint, CF_HDROP as the file names joined by line
// feeds (arg the hint for wide names); raw: a u32 length and that many bytes as they are.
// False when there is no such block or it is malformed.
bool YwReadDropData(IDataObject* data, uint32_t format, YStr& str, int32_t arg, bool raw);

// The holder of a window's drop target, in the window's message-hook chain.
class YDropC : public YWinMsgHook {
public:
    YDropC() = default;
    // A holder that goes before its window revokes the target and unlinks itself.
    ~YDropC() override;

    // Starts OLE when needed and registers the window as a drop target that lets a drop do
    // only the given effects; false without a window handle or when the system refuses.
    bool Register(YWin0* owner, DWORD effects = YDropTarget::kAllEffects);
    void Revoke();
    // Revokes as the window is destroyed, then passes the message on.
    LRESULT HookMessage(YWinMessage* message, bool* handled) override;

    bool GetDropData(uint32_t format, YStr& str, int32_t arg);
    bool HasDropFormat(uint32_t format);
    YDropTarget* GetTarget() const { return target_; }

private:
    YDropTarget* target_ = nullptr;  // one reference
    YWin0* owner_ = nullptr;
};
