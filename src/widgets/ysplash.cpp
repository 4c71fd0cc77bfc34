/*
 * Runs the single start-up splash, held through gSplash, and redraws it in place as the caller
 * reports progress. YwShowSplash refreshes a splash whose window is alive, or clears the remains
 * and builds a new form. YwSetSplashProgress and YwCloseSplash do nothing while gSplash is null.
 * Drawing goes through PaintThrough, which lets DrawSplash compose into image_ and copies the
 * result. A close request is noted in gCloseAsked, which outlives the splash and is reset when a
 * new one is made.
 */
#include "widgets/ysplash.h"

#include <windows.h>

#include <new>

#include "base/ychar.h"
#include "base/ystrops.h"
#include "gdi/ygdiobj.h"
#include "gdi/ymemdc.h"
#include "gdi/yrichtext.h"
#include "gdi/ytextstyle.h"
#include "widgets/ydlgbase.h"
#include "widgets/ywidget.h"
#include "win/ywinapp.h"

namespace {

YForm<YSplash>* gSplash = nullptr;  // owned; null while there is no splash
bool gCloseAsked = false;           // a close reached the splash since it was made
bool gClosing = false;              // YwCloseSplash is ending it: no close from outside

void AppendSplashCodes(YStr& out, const char* codes)
{
    YTextSpan span;
    span.Set(kYwTagStyle, kYwTagStyle, codes, YwStrLen(codes), 0);
    out.AppendSpan(span);
}

// One line centred in its band, at a size in tenths of a point.
void DrawBand(YDC* dc, int32_t left, int32_t right, int32_t top, int32_t bottom, const char* codes,
              const YStr& text, int32_t size)
{
    // The codes go in ahead of the text, as a style span of their own. The size is applied through
    // the style instead: 190 gives 19 points.
    YStr line;
    AppendSplashCodes(line, codes);
    line.PutStr(text, true);
    YTextStyle style(dc);
    style.SetPointSize(size);
    YTextBox box;
    box.rect = YRect(left, top, right, bottom);
    box.text = YStrRange(line);
    box.style = &style;
    box.flags = kYwBoxCentre | kYwBoxMiddle;
    YwDrawRichTextInBox(*dc, box);
}

}  // namespace

YSplash::YSplash()
{
    SetUsePalette(true);
    // Painting covers the whole inner area, so erasing first would only add flicker.
    SetEraseBackground(false);
}

YSplash::~YSplash() = default;

void YSplash::SetTexts(const YStr& windowText, const YStr& text1, const YStr& text2, const YStr& text3)
{
    YWin0::SetTitle(windowText);
    text1_ = text1;
    text2_ = text2;
    text3_ = text3;
}

void YSplash::SetProgress(int32_t percent)
{
    // DrawSplash turns this value straight into pixels, so one above 100 would run past the end of
    // the bar.
    progress_ = percent < 0 ? 0 : percent > 100 ? 100 : percent;
}

void YSplash::OnPreCreate()
{
    SetKind(kYwKindPopup, false);
    // Right and bottom belong to the rectangle, hence the -1: columns 10 to 409 are 400 pixels.
    SetLayoutRect(10, 10, 10 + kWidth - 1, 10 + kHeight - 1);
}

void YSplash::OnCreated(bool* cancel)
{
    YWin::OnCreated(cancel);
    YwCenterWindow(nullptr, this, 0, 0);
    const YRect inner = GetInnerRect();
    // If the image cannot be made it stays empty, and PaintThrough then draws straight to the
    // window.
    image_.Create(inner.right - inner.left + 1, inner.bottom - inner.top + 1, 24);
}

void YSplash::OnQueryClose(bool* cancel)
{
    // A close from outside was meant for the program, whose window is not there yet: it is
    // kept for that window, and the splash goes.
    if (!gClosing)
        gCloseAsked = true;
    YWin::OnQueryClose(cancel);
}

void YSplash::DrawSplash(YDC* dc, const YRect& inner)
{
    if (!dc)
        return;
    YwDrawHatchedPanel(dc, inner.left, inner.top, inner.right, inner.bottom, 0, 0, 0);
    YPen black(RGB(0, 0, 0), 1);
    dc->Select(black);
    dc->DrawRectOutline(inner.left, inner.top, inner.right, inner.bottom);
    // The pen must be out of the DC before it is destroyed at the end of this function.
    dc->RestoreObjects();

    dc->SetTextColor(kTextColor);
    const int32_t left = inner.left + 5;
    const int32_t right = inner.right - 5;
    static const YStr kBy("By");
    static const YStr kLoading("  Loading...");
    DrawBand(dc, left, right, 30, 56, "", text1_, size1_);
    DrawBand(dc, left, right, 60, 86, "FC", text2_, size2_);
    DrawBand(dc, left, right, 101, 127, "FC", kBy, size3_);
    DrawBand(dc, left, right, 127, 153, "FC", text3_, size3_);
    DrawBand(dc, left, right, 173, 199, "b+", kLoading, 100);

    // Over an inner area of columns 0 to 399, left is 5 and right 394, so the bar starts at 5 +
    // (390 - 100) / 2 = 150.
    const int32_t barLeft = left + ((right - left + 1) - 100) / 2;
    const int32_t done = progress_ * 100 / 100;
    YBrush doneBrush(kBarDone);
    YBrush leftBrush(kBarLeft);
    // One pixel stands for one percent: at 30 the done part covers columns 150 to 179 and the rest
    // 180 to 249. At 0 and at 100 one part has no width and is skipped.
    if (done > 0)
        dc->FillRect(YRect(barLeft, 199, barLeft + done - 1, 203), doneBrush);
    if (done < 100)
        dc->FillRect(YRect(barLeft + done, 199, barLeft + 99, 203), leftBrush);
}

void YSplash::PaintThrough(YDC* dc)
{
    const YRect inner = GetInnerRect();
    if (image_.IsEmpty()) {
        DrawSplash(dc, inner);
        return;
    }
    YMemDC memory(*dc);
    memory.Select(image_);
    DrawSplash(&memory, inner);
    dc->BitBlt(inner.left, inner.top, memory, inner, SRCCOPY);
    // image_ outlives this memory DC and is selected again by the next paint, so it is released
    // here.
    memory.RestoreObjects();
}

void YSplash::Paint(YDC* dc, const YRect& inner, const YRect& update)
{
    (void)inner;
    (void)update;
    if (dc)
        PaintThrough(dc);
}

void YSplash::Redraw()
{
    if (!GetHandle())
        return;
    YClientDC dc(YwDCWindow(this));
    PaintThrough(&dc);
}

// ---- The one splash ----

bool YwShowSplash(const YStr& windowText, const YStr& text1, const YStr& text2, const YStr& text3)
{
    // A splash that stands already takes the new texts: making it again would list the
    // same window twice.
    if (gSplash && gSplash->GetWindow() && gSplash->GetWindow()->GetHandle()) {
        // On this path the progress and an already recorded close stay as they were.
        gSplash->GetWindow()->SetTexts(windowText, text1, text2, text3);
        gSplash->GetWindow()->Redraw();
        gSplash->Show();
        YwPumpMessages();
        return true;
    }
    // Deletes a form whose window is gone, which would leak when gSplash is overwritten. It also
    // leaves gSplash null for the failure returns below.
    YwCloseSplash();
    gCloseAsked = false;
    auto* form = new (std::nothrow) YForm<YSplash>;
    auto* splash = new (std::nothrow) YSplash;
    if (!form || !splash) {
        delete splash;
        delete form;
        return false;
    }
    if (!form->CreateOrDelete(nullptr, 0, splash)) {
        delete form;
        return false;
    }
    // Set before the pump, so that handlers it runs already find the splash through YwGetSplash.
    gSplash = form;
    splash->SetTexts(windowText, text1, text2, text3);
    form->Show();
    YwPumpMessages();
    return true;
}

void YwSetSplashProgress(int32_t percent)
{
    YSplash* splash = YwGetSplash();
    if (!splash)
        return;
    splash->SetProgress(percent);
    splash->Redraw();
    // Lets a waiting close reach OnQueryClose. The splash pointer is not used after this, as a
    // dispatched handler may end the splash.
    YwPumpMessages();
}

bool YwSplashCloseAsked()
{
    return gCloseAsked;
}

void YwCloseSplash()
{
    if (!gSplash)
        return;
    // A close still queued for the splash would go with its window.
    if (YSplash* splash = gSplash->GetWindow(); splash && splash->GetHandle()) {
        MSG queued;
        // The filter takes only WM_CLOSE for this window and leaves other messages queued.
        if (YwPeekMessage(&queued, splash->GetHandle(), WM_CLOSE, WM_CLOSE, PM_REMOVE | PM_NOYIELD))
            gCloseAsked = true;
    }
    // Raised around Destroy, so that a close query arising from it is not recorded as a request
    // from outside.
    gClosing = true;
    gSplash->Destroy();
    delete gSplash;
    gSplash = nullptr;
    gClosing = false;
}

YSplash* YwGetSplash()
{
    return gSplash ? gSplash->GetWindow() : nullptr;
}
