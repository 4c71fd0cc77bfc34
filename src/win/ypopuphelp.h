// The library's tooltip: one process-wide popup that shows a styled help line near the
// pointer (or at a given point) after a short delay, and goes away after a while or as
// soon as the pointer leaves the window the help belongs to. Widgets reach it through the
// free functions below; the popup and its hidden parent are made on first use and deleted
// by an exit hook.
#pragma once

#include <cstdint>

#include "base/ystr.h"
#include "win/ywin.h"

// Where the popup lies relative to the point it is placed at.
enum : int32_t {
    kYwHelpBelowRight = 0,  // the point is its top-left corner
    kYwHelpLeft = 1,        // left of the point
    kYwHelpAbove = 2,       // above the point
    kYwHelpLeftAbove = 3,   // left of and above the point
};

// The never-shown popup that owns the help window, so that the help window has no
// taskbar entry and no owner that would be activated with it.
class YPopupParent : public YWin {
public:
    void OnPreCreate() override;
};

class YPopupHelp : public YWin {
public:
    static constexpr uint32_t kTickPeriod = 400;  // ms
    static constexpr int16_t kFirstTick = 1;      // the tick that shows a pending help
    static constexpr int16_t kLastTick = 10;      // the tick that hides it
    static constexpr int32_t kTextLeft = 4;
    static constexpr int32_t kExtraWidth = 4;

    YPopupHelp();

    const wchar_t* GetClassName() const override { return L"YWPopHelp"; }
    // The screen under the popup is saved while it is up: no repaint of what it covered.
    void AdjustClass(WNDCLASSEXW* record) override;
    void OnCreated(bool* cancel) override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;
    void OnTimer(uint16_t id) override;

    // See YwShowPopupHelp and YwTrackPopupHelp.
    void ShowHelp(YWin0* owner, int32_t x, int32_t y, const YStr& text, int32_t mode, bool immediate);
    void TrackHelp(YWin0* owner, const YStr& text, int32_t mode);
    // Hides, forgets owner and text and waits for the next help (tick 1).
    void ResetHelp();
    // Takes the window off the screen only.
    void HideHelp();
    // A window that goes: when it owns the help, the popup is reset before anything reads it.
    void ForgetOwner(const YWin0* gone);

    int16_t GetTick() const { return tick_; }
    bool IsPending() const { return pending_; }
    YWin0* GetHelpOwner() const { return helpOwner_; }
    const YStr& GetText() const { return text_; }
    int32_t GetTextHeight() const { return textHeight_; }
    int32_t GetMode() const { return mode_; }

private:
    bool TakeRequest(YWin0* owner, const YStr& text, int32_t mode, bool* repeated);
    // Stops the ticks, hides the window and forgets the owner and text; tick 0.
    void Retire();
    void SetText(const YStr& text);
    void PlaceAt(int32_t x, int32_t y);
    void ShowNoActivate();

    YWindowTimer timer_;
    YWin0* helpOwner_ = nullptr;  // borrowed; a window that goes resets the popup
    int16_t tick_ = 0;
    bool pending_ = false;
    YStr text_;
    int32_t mode_ = kYwHelpBelowRight;
    int32_t textHeight_ = 10;
    int32_t textAscent_ = 8;
    int32_t anchorX_ = 0;
    int32_t anchorY_ = 0;
    bool useAnchor_ = true;
};

// Makes the popup and its parent once and installs their release as an exit hook. True
// also when they could not be made (the functions below then do nothing).
bool YwEnsurePopupHelp();
// Shows the text for owner at (x, y) by mode: at once with immediate, else at the next
// tick. The same text for the same owner while it is up is placed anew at once. An empty
// text or a null owner shows nothing.
void YwShowPopupHelp(YWin0* owner, int32_t x, int32_t y, const YStr& text, int32_t mode, bool immediate);
// The pointer rests on owner, whose help is text: the popup appears at the pointer at the
// next tick.
void YwTrackPopupHelp(YWin0* owner, const YStr& text, int32_t mode);
// With an owner set: hides the popup, forgets owner and text, and waits for the next help.
void YwResetPopupHelp();
// With an owner set: takes the popup off the screen only.
void YwHidePopupHelp();
// The popup (null before YwEnsurePopupHelp or when it could not be made).
YPopupHelp* YwGetPopupHelp();
// Deletes the popup and its parent now (the exit hook does this at the end); tests that
// made it call this so that no window outlives them. YwEnsurePopupHelp makes them again.
void YwDestroyPopupHelp();
// The exit hook: runs the hook it replaced, then YwDestroyPopupHelp.
bool YwReleasePopupHelp();
