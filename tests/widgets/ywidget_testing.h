// What the widget tests share:
//
// - YTestOwner: a top-level window that records every WM_COMMAND it gets as "(id,code)",
//   in order; controls report to it as to any dialog.
// - YWidgetTest: a fixture with a shown, active owner, the widget colour scheme set, and
//   the checks that every window, DC and GDI object a test made is gone at its end. It
//   drives controls as the system would: mouse and key messages sent to the control, then
//   a bounded pump (some reports are posted), and WM_TIMER sent by hand (timers are never
//   waited for: the pump leaves real WM_TIMER messages in the queue).
// - YTestDraw: a 32-bit canvas with a library DC on it, for a control's Draw.
//
// Compare whole command sequences: EXPECT_SEQUENCE(Commands(), {Cmd(7, 11), Cmd(7, 1)}).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "gdi/ycolorscheme.h"
#include "gdi/ygdi_testing.h"
#include "widgets/ywidget.h"
#include "win/ywin_testing.h"

// "(id,code)", as YTestOwner records a command.
inline std::string Cmd(uint32_t id, uint32_t code)
{
    return "(" + std::to_string(id) + "," + std::to_string(code) + ")";
}

class YTestOwner : public YWin {
public:
    YTestOwner() { SetKind(kYwKindTopLevel, false); }

    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override
    {
        YWin::OnCommand(id, code, extra);
        commands.push_back(Cmd(id, code));
    }
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override
    {
        (void)update;
        YBrush white(RGB(255, 255, 255));
        dc->FillRect(inner, white);
    }

    std::vector<std::string> commands;
};

// A canvas with a library DC on it; the DC is given back before the canvas goes.
class YTestDraw {
public:
    YTestDraw(int32_t width, int32_t height, COLORREF fill = RGB(255, 255, 255))
        : canvas(width, height, fill), dc(canvas.Hdc())
    {
    }
    YDC* Dc() { return &dc; }
    COLORREF Pixel(int32_t x, int32_t y) const { return canvas.Pixel(x, y); }
    YRect Rect() const { return YRect(0, 0, canvas.Width() - 1, canvas.Height() - 1); }
    // The colours of a row (or column) from a to b, both included.
    std::vector<COLORREF> Row(int32_t y, int32_t a, int32_t b) const
    {
        std::vector<COLORREF> out;
        for (int32_t x = a; x <= b; ++x)
            out.push_back(canvas.Pixel(x, y));
        return out;
    }
    std::vector<COLORREF> Column(int32_t x, int32_t a, int32_t b) const
    {
        std::vector<COLORREF> out;
        for (int32_t y = a; y <= b; ++y)
            out.push_back(canvas.Pixel(x, y));
        return out;
    }

    YTestCanvas canvas;
    YBorrowedDC dc;
};

class YWidgetTest : public YWinTest {
protected:
    // Before the fixtures' own widgets are made: they take colours at construction.
    YWidgetTest() { YwInitColorScheme(0); }

    void SetUp() override
    {
        YWinTest::SetUp();
        YwCreateSharedGdiObjects();
        owner.SetLayoutRect(40, 40, 40 + 320 - 1, 40 + 240 - 1);
        ASSERT_TRUE(owner.CreateDefault(nullptr, 0));
        // Shown and active: focus looks and focus changes need an active window.
        owner.Show(SW_SHOW);
        SetForegroundWindow(owner.GetHandle());
        SettleActivation();
        live_ = new YLiveObjectCheck;
    }
    void TearDown() override
    {
        Pump();
        if (live_)
            live_->ExpectBalanced();
        delete live_;
        live_ = nullptr;
        owner.DestroyHandle();
        YwInitColorScheme(0);
        YWinTest::TearDown();
    }

    // Dispatches what is queued, at most n messages, and never a WM_TIMER: timer ticks are
    // sent by hand with Tick.
    static void Pump(int n = 500)
    {
        MSG msg;
        for (int i = 0; i < n; ++i) {
            if (!PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) &&
                !PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE))
                return;
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Focus changes of the display arrive late and would take a capture set right after
    // an activation: the owner's activation is let settle before a test begins (a wait for
    // the display, never an assertion on time). Timers stay for Tick.
    static void SettleActivation() { YTestSettle(false); }

    // ---- Input, each followed by a pump ----

    static void Send(YWin0& w, UINT message, WPARAM wParam, LPARAM lParam)
    {
        w.SendMessage(message, wParam, lParam);
        Pump();
    }
    static void Press(YWin0& w, int32_t x, int32_t y) { Send(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    static void Move(YWin0& w, int32_t x, int32_t y, bool leftHeld = true)
    {
        Send(w, WM_MOUSEMOVE, leftHeld ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    static void Release(YWin0& w, int32_t x, int32_t y) { Send(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    static void Click(YWin0& w, int32_t x, int32_t y)
    {
        Press(w, x, y);
        Release(w, x, y);
    }
    static void KeyDown(YWin0& w, WPARAM key) { Send(w, WM_KEYDOWN, key, 1); }
    static void KeyUp(YWin0& w, WPARAM key) { Send(w, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u)); }
    static void Tick(YWin0& w, WPARAM id) { Send(w, WM_TIMER, id, 0); }

    // ---- The owner's record ----

    const std::vector<std::string>& Commands() const { return owner.commands; }
    void ClearCommands() { owner.commands.clear(); }

    // The colour the scheme holds now.
    static COLORREF Scheme(int32_t index) { return YwGetSchemeColor(index); }

    YTestOwner owner;

private:
    YLiveObjectCheck* live_ = nullptr;
};

// For drags under the capture: the input helpers drop the real pointer's messages.
class YDragInputTest : public YWidgetTest {
protected:
    // Input as the test sends it, and nothing of the real pointer: other tests on the
    // same display move it, and a move reported to a window holding the capture would
    // count as a step of the drag.
    static void DropPointerInput()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }
    static void PumpWithoutPointer()
    {
        MSG msg;
        for (int i = 0; i < 500; ++i) {
            DropPointerInput();
            if (!PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) &&
                !PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE))
                return;
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    static void Input(YWin0& w, UINT message, WPARAM wParam, int32_t x, int32_t y)
    {
        DropPointerInput();
        w.SendMessage(message, wParam, MAKELPARAM(x, y));
        PumpWithoutPointer();
    }
    static void Press(YWin0& w, int32_t x, int32_t y) { Input(w, WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
    static void Move(YWin0& w, int32_t x, int32_t y, bool leftHeld = true)
    {
        Input(w, WM_MOUSEMOVE, leftHeld ? MK_LBUTTON : 0, x, y);
    }
    static void Release(YWin0& w, int32_t x, int32_t y) { Input(w, WM_LBUTTONUP, 0, x, y); }
    static void Click(YWin0& w, int32_t x, int32_t y)
    {
        Press(w, x, y);
        Release(w, x, y);
    }
    static void KeyDown(YWin0& w, WPARAM key)
    {
        DropPointerInput();
        w.SendMessage(WM_KEYDOWN, key, 1);
        PumpWithoutPointer();
    }
};
