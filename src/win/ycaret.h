// The text caret of the library's own editors: an inverted rectangle that blinks over an
// owner window. The pixels under it are saved before it is first inverted and put back
// when it is hidden or moved, so the owner never has to repaint for it. The caret object
// is a hidden window of its own, which carries the blink timer.
#pragma once

#include <cstdint>

#include "gdi/ybitmap.h"
#include "win/ywin.h"

class YCaret : public YWin {
public:
    // Flag word.
    enum : uint16_t {
        kSaved = 0x01,     // the background is saved: the caret may be on the screen
        kEnabled = 0x06,   // both bits are set at construction; the caret shows only with both
        kVisible = 0x08,
        kShown = 0x10,     // blinking
        kBusy = 0x20,      // inside a save, restore or redraw
    };
    static constexpr int32_t kBackgroundSize = 50;  // grown for a larger caret
    static constexpr uint32_t kDefaultPeriod = 500; // ms

    YCaret();
    ~YCaret() override;

    // Makes the caret's own hidden window with the id and sets it over owner; a negative
    // period blinks every 500 ms. False when the window cannot be made.
    bool Create(YWin0* owner, uint32_t id, int32_t period);
    // Starts blinking when the caret is enabled and not blinking yet; with draw the pixels
    // under it are saved at once, else at the first tick.
    void Show(bool draw);
    // Stops blinking and puts back the pixels under the caret.
    void Hide();
    // In the owner's inner area (the client area less its margins). While the caret blinks
    // it is hidden, changed and shown again at once.
    void SetPos(int32_t x, int32_t y);
    void SetSize(int32_t width, int32_t height);
    void SetWidth(int32_t width);

    // Inverts the caret rectangle when the owner and the caret are visible and the pixels
    // under it are saved.
    void Redraw() override;
    // A blink: the pixels under the caret are saved first when they are not yet.
    void OnTimer(uint16_t id) override;

    YRect GetRect() const { return YRect(x_, y_, x_ + width_ - 1, y_ + height_ - 1); }
    uint16_t GetFlags() const { return flags_; }
    uint32_t GetPeriod() const { return period_; }
    YWin0* GetCaretOwner() const { return caretOwner_; }
    const YBitmap& GetBackground() const { return background_; }

private:
    void SaveBackground(bool force);
    void RestoreBackground();
    // The background holds at least the caret; false when it cannot be made so.
    bool FitBackground(const YDC& dc);

    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    YWin0* caretOwner_ = nullptr;  // borrowed; the owner deletes the caret before it goes
    YBitmap background_;
    uint32_t period_ = kDefaultPeriod;
    YWindowTimer timer_;
    uint16_t flags_ = kEnabled;
};
