// The start-up splash: a borderless window with the product name, a version line, an
// author line, "  Loading..." and a progress bar, shown while the main window builds
// itself. There is at most one; the library holds it in one form.
#pragma once

#include <cstdint>

#include "base/ystr.h"
#include "gdi/ydib.h"
#include "win/ywin.h"

class YSplash : public YWin {
public:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 230;
    static constexpr COLORREF kTextColor = 0x3C3C3C;
    static constexpr COLORREF kBarDone = 0xFF8080;
    static constexpr COLORREF kBarLeft = 0xC0C0C0;

    YSplash();
    ~YSplash() override;

    // The window text and the three lines (name, version, author).
    void SetTexts(const YStr& windowText, const YStr& text1, const YStr& text2, const YStr& text3);
    // Clamped to 0..100.
    void SetProgress(int32_t percent);
    int32_t GetProgress() const { return progress_; }
    const YStr& GetText(int32_t n) const { return n == 1 ? text1_ : n == 2 ? text2_ : text3_; }

    // The whole splash drawn into dc over inner (from (0, 0)).
    void DrawSplash(YDC* dc, const YRect& inner);

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void OnQueryClose(bool* cancel) override;
    void Redraw() override;
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override;

private:
    // Composes off-screen and copies the whole image to dc.
    void PaintThrough(YDC* dc);

    YStr text1_;
    int32_t size1_ = 190;
    YStr text2_;
    int32_t size2_ = 130;
    YStr text3_;
    int32_t size3_ = 120;
    int32_t progress_ = 0;
    YDIB image_;
};

// Shows the splash (made when there is none; an existing one takes the new texts), then
// dispatches what is queued. False when its window cannot be made: there is then no splash.
bool YwShowSplash(const YStr& windowText, const YStr& text1, const YStr& text2, const YStr& text3);
// With a splash: the bar at percent (clamped), drawn at once, then the queue dispatched.
void YwSetSplashProgress(int32_t percent);
// With a splash: its window destroyed and the splash forgotten.
void YwCloseSplash();
// Whether a close reached the splash since it was made (the session ending, another
// program closing this one while it starts): the program it stands for is to end as soon
// as its main window stands.
bool YwSplashCloseAsked();
// The splash window; null when there is none.
YSplash* YwGetSplash();
