// The levels of the window chain above YWin0. Each handles the messages it knows, turns
// them into calls of its own virtual functions and passes the rest to the level below:
//   YWin1  painting inside the inner margins, background, palette messages;
//   YWin2  mouse input;
//   YWin3  keyboard input (every key message goes to the key target while one is set);
//   YWin4  window timers and owner commands (WM_COMMAND);
//   YWin   the window's own frame.
#pragma once

#include "gdi/ydc.h"
#include "win/ywin0.h"

class YWin1 : public YWin0 {
public:
    int32_t GetClassLevel() const override { return kYwLevelWin1; }
    LRESULT HandleMessage(YWinMessage* message) override;
    void GetStyles(uint32_t* style, uint32_t* exStyle) override;

    // Painting: OnPaintFrame draws in the margins of the client rectangle; the others draw
    // in the inner area, whose top-left corner is the DC's origin.
    virtual void OnPrePaint(YDC* dc) { (void)dc; }
    virtual void OnPostPaint(YDC* dc) { (void)dc; }
    virtual void Redraw() { Repaint(); }
    // inner: from (0, 0), the client area less the margins; update: as BeginPaint gave it.
    virtual void Paint(YDC* dc, const YRect& inner, const YRect& update) { (void)dc; (void)inner; (void)update; }
    virtual void OnPaintFrame(YDC* dc, const YRect& client) { (void)dc; (void)client; }
    virtual void OnEraseBackground(bool* handled) { (void)handled; }
    virtual void OnQueryNewPalette() {}
    virtual void OnPaletteChanged() {}
    virtual void OnSysColorChange() {}

    // The frame styles of YWin set them; painting and mouse coordinates work inside them.
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
    // The client rectangle less the margins, from (0, 0).
    YRect GetInnerRect() const;

protected:
    LRESULT HandlePaint(YWinMessage* message);

    int32_t marginLeft_ = 0;
    int32_t marginTop_ = 0;
    int32_t marginRight_ = 0;
    int32_t marginBottom_ = 0;
};

// What a DC of the window needs to know: its handle, its palette flag and, from YWin1 on,
// its inner margins.
YDCWindow YwDCWindow(YWin0* window);

class YWin2 : public YWin1 {
public:
    int32_t GetClassLevel() const override { return kYwLevelWin2; }
    LRESULT HandleMessage(YWinMessage* message) override;
};

class YWin3 : public YWin2 {
public:
    int32_t GetClassLevel() const override { return kYwLevelWin3; }
    LRESULT HandleMessage(YWinMessage* message) override;
    // Every key message of a window comes here; while a key target is set, it goes on to
    // the target instead.
    virtual void OnKeyMessage(YWinMessage* message);
};

class YWin4 : public YWin3 {
public:
    int32_t GetClassLevel() const override { return kYwLevelWin4; }
    LRESULT HandleMessage(YWinMessage* message) override;

    virtual void OnTimer(uint16_t id) { (void)id; }
    // A command or notification (extra carries the id again). Overrides call the base
    // first, then handle their own ids.
    virtual void OnCommand(uint16_t id, uint16_t code, uint16_t extra) { (void)id; (void)code; (void)extra; }

    // WM_COMMAND to the target: the code in the high half of wParam, the id in the low
    // half, this window's handle in lParam. 0 without a target.
    LRESULT SendCommand(YWin0* target, uint16_t id, uint16_t code);
    bool PostCommand(YWin0* target, uint16_t id, uint16_t code);
    LRESULT SendCommandToOwner(uint16_t id, uint16_t code) { return SendCommand(GetOwner(), id, code); }
    LRESULT NotifyOwner(uint16_t code) { return SendCommandToOwner(static_cast<uint16_t>(id_), code); }
};

class YWin : public YWin4 {
public:
    int32_t GetClassLevel() const override { return kYwLevelWin; }
    // A new palette was realised: the window is drawn again.
    void OnQueryNewPalette() override { Redraw(); }
    // Another window realised its palette: a palette window maps its pixels anew.
    void OnPaletteChanged() override;
    // The system colours changed: the application palette follows them.
    void OnSysColorChange() override;
    // Frames answer their client area.
    virtual YWin0* GetClientWin() { return this; }
    virtual YWin0* GetParentWin() { return parent_; }
};
