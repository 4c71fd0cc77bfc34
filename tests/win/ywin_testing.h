// What the window tests share: a recorder of the calls windows get, compared with expected
// sequences given as small tables; a window of any level that writes every call into a
// recorder; a fixture that checks that every window object and handle a test made is gone
// at its end; and helpers that pump messages and break a loop that would hang.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "win/ypopuphelp.h"
#include "win/ywin.h"
#include "win/ywinapp.h"

// The calls made, one text each ("OnSize(0)", "main.OnShow").
class YTestRecorder {
public:
    void Add(const std::string& entry) { entries_.push_back(entry); }
    void Clear() { entries_.clear(); }
    const std::vector<std::string>& Entries() const { return entries_; }
    // The entries that start with the prefix, in order.
    std::vector<std::string> Matching(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& e : entries_)
            if (e.compare(0, prefix.size(), prefix) == 0)
                out.push_back(e);
        return out;
    }
    bool Contains(const std::string& entry) const
    {
        for (const std::string& e : entries_)
            if (e == entry)
                return true;
        return false;
    }

private:
    std::vector<std::string> entries_;
};

// Compares two sequences; a mismatch shows both side by side.
inline ::testing::AssertionResult YTestSameSequence(const std::vector<std::string>& got,
                                                    const std::vector<std::string>& expected)
{
    if (got == expected)
        return ::testing::AssertionSuccess();
    std::string text = "sequences differ (expected | got):\n";
    const size_t n = got.size() > expected.size() ? got.size() : expected.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "-";
        const std::string g = i < got.size() ? got[i] : "-";
        char line[256];
        std::snprintf(line, sizeof line, "%c %2zu  %-28s | %s\n", e == g ? ' ' : '*', i, e.c_str(), g.c_str());
        text += line;
    }
    return ::testing::AssertionFailure() << text;
}

#define EXPECT_SEQUENCE(recorder_entries, ...) \
    EXPECT_TRUE(YTestSameSequence((recorder_entries), std::vector<std::string>(__VA_ARGS__)))

// Dispatches everything queued without taking WM_QUIT away from a loop.
inline void YTestPump()
{
    YwPumpMessages();
}

// The real pointer moved to a point of the screen, with the buttons' flags (0: a move only),
// through the display's input as the user's hand moves it.
inline void YTestPointerTo(int32_t x, int32_t y, DWORD buttons = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &in, sizeof in);
}

// Lets the windows settle before a test reads them twice (pixels, a state dump, sizes):
// dispatches what is queued and what comes after it, until nothing has come for a while.
// The display delivers late what a call caused (size, position, activation, focus, the
// pointer's moves over a window just shown, the library's pointer-rest tick), and a busy or
// freshly started machine later still: a read before they come and one after would differ
// for no fault of the code under test. A WM_QUIT stays queued for the loop that ends on it;
// with timers false no WM_TIMER is dispatched (tests that tick timers by hand). A window
// whose timer never stops ticking ends the wait after a few seconds, without a failure.
inline void YTestSettle(bool timers = true)
{
    constexpr ULONGLONG kQuiet = 100;   // milliseconds with nothing dispatched
    constexpr ULONGLONG kLongest = 3000;
    const ULONGLONG start = GetTickCount64();
    ULONGLONG last = start;
    for (;;) {
        MSG msg;
        bool any = false;
        for (int n = 0; n < 10000; ++n) {
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_QUIT)
                break;
            const bool got = timers ? PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE
                                    : (PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
                                       PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE));
            if (!got)
                break;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            any = true;
        }
        const ULONGLONG now = GetTickCount64();
        if (any)
            last = now;
        if (now - last >= kQuiet || now - start >= kLongest)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(kQuiet - (now - last)), QS_ALLINPUT);
    }
}

// A window of level Base that writes each call it gets into a recorder, as tag + "." +
// call (or the call alone with an empty tag). Knobs let a test refuse creation or closing
// and hook code into the timer and command calls.
template <class Base>
class YTestWinOf : public Base {
public:
    explicit YTestWinOf(YTestRecorder* recorder, const char* tag = "", int kind = kYwKindChild)
        : recorder_(recorder), tag_(tag), kind_(kind)
    {
    }

    bool cancelCreate = false;
    bool cancelClose = false;
    bool recordMessages = false;  // also every message that reaches HandleMessage
    std::function<void(uint16_t)> onTimer;
    std::function<void(uint16_t, uint16_t)> onCommand;
    std::function<void(MINMAXINFO*)> onMinMax;
    std::function<void(YDC*, const YRect&, const YRect&)> onPaint;
    std::function<void(YDC*, const YRect&)> onPaintFrame;

    void Record(const std::string& call)
    {
        if (recorder_)
            recorder_->Add(tag_.empty() ? call : tag_ + "." + call);
    }

    LRESULT HandleMessage(YWinMessage* message) override
    {
        if (recordMessages)
            Record("msg " + std::to_string(message->message));
        return Base::HandleMessage(message);
    }
    void OnPreCreate() override
    {
        Record("OnPreCreate");
        this->SetKind(static_cast<uint16_t>(kind_), false);
    }
    void OnCreate(bool* cancel) override
    {
        Record("OnCreate");
        if (cancelCreate)
            *cancel = true;
    }
    void OnCreated(bool* cancel) override
    {
        Record("OnCreated");
        (void)cancel;
    }
    void OnInitialUpdate() override { Record("OnInitialUpdate"); }
    void OnShow() override { Record("OnShow"); }
    void OnHide() override { Record("OnHide"); }
    void OnMove() override { Record("OnMove"); }
    void OnSize(int32_t state) override { Record("OnSize(" + std::to_string(state) + ")"); }
    void OnSizeState(int32_t state) override
    {
        Record("OnSizeState(" + std::to_string(state) + ")");
        Base::OnSizeState(state);  // the own caption follows the size
    }
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnQueryClose(bool* cancel) override
    {
        Record("OnQueryClose");
        if (cancelClose)
            *cancel = true;
    }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnGetMinMaxInfo(MINMAXINFO* info) override
    {
        if (onMinMax)
            onMinMax(info);
    }

protected:
    YTestRecorder* recorder_;
    std::string tag_;
    int kind_;
};

// The full window (YWin) with the painting and command calls recorded as well.
class YTestWin : public YTestWinOf<YWin> {
public:
    using YTestWinOf<YWin>::YTestWinOf;

    void OnPrePaint(YDC* dc) override
    {
        (void)dc;
        Record("OnPrePaint");
    }
    void OnPostPaint(YDC* dc) override
    {
        (void)dc;
        Record("OnPostPaint");
    }
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override
    {
        Record("Paint");
        if (onPaint)
            onPaint(dc, inner, update);
    }
    void OnPaintFrame(YDC* dc, const YRect& client) override
    {
        Record("OnPaintFrame");
        if (onPaintFrame)
            onPaintFrame(dc, client);
    }
    void OnTimer(uint16_t id) override
    {
        Record("OnTimer(" + std::to_string(id) + ")");
        if (onTimer)
            onTimer(id);
    }
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override
    {
        YWin::OnCommand(id, code, extra);
        Record("OnCommand(" + std::to_string(id) + "," + std::to_string(code) + ")");
        if (onCommand)
            onCommand(id, code);
    }
    void OnKeyMessage(YWinMessage* message) override
    {
        Record("OnKeyMessage(" + std::to_string(message->message) + ")");
        YWin::OnKeyMessage(message);
    }
    void OnEraseBackground(bool* handled) override
    {
        Record("OnEraseBackground");
        *handled = eraseHandled;
    }
    LRESULT DefaultHandler(YWinMessage* message) override
    {
        if (recordDefault)
            Record("default " + std::to_string(message->message));
        return YWin::DefaultHandler(message);
    }
    bool recordDefault = false;  // messages that reach DefWindowProcW
    bool eraseHandled = false;

    // Input: recorded only with recordInput, so that other tests' sequences stay as they are.
    // Mouse calls read "OnButtonDown(x,y,modifiers,buttons)".
    bool recordInput = false;
    bool keyHandled = false;  // what the key and character calls answer
    void RecordMouse(const char* call, const YMouseEvent& e)
    {
        if (recordInput)
            Record(std::string(call) + "(" + std::to_string(e.x) + "," + std::to_string(e.y) + "," +
                   std::to_string(e.modifiers) + "," + std::to_string(e.buttons) + ")");
    }
    void OnButtonDown(YMouseEvent e) override { RecordMouse("OnButtonDown", e); }
    void OnButtonUp(YMouseEvent e) override { RecordMouse("OnButtonUp", e); }
    void OnDoubleClick(YMouseEvent e) override { RecordMouse("OnDoubleClick", e); }
    void OnMouseMove(YMouseEvent e) override { RecordMouse("OnMouseMove", e); }
    using YWin::OnMouseMove;
    void OnMouseWheel(YMouseEvent e) override
    {
        RecordMouse("OnMouseWheel", e);
        if (recordInput)
            Record("wheel(" + std::to_string(e.wheel) + "," + std::to_string(e.hwheel) + ")");
    }
    void OnChildButtonDown(YMouseEvent e) override { RecordMouse("OnChildButtonDown", e); }
    void OnKeyDown(YKeyEvent e, bool* handled) override
    {
        if (recordInput)
            Record("OnKeyDown(" + std::to_string(e.key) + ")");
        if (keyHandled)
            *handled = true;
    }
    void OnKeyUp(YKeyEvent e, bool* handled) override
    {
        if (recordInput)
            Record("OnKeyUp(" + std::to_string(e.key) + ")");
        if (keyHandled)
            *handled = true;
    }
    void OnCharInput(YChar ch, YStr* text, bool* handled) override
    {
        if (recordInput)
            Record("OnCharInput(" + std::to_string(YwCharUnpack(ch)) + "," +
                   (text ? std::string(reinterpret_cast<const char*>(text->Buffer() ? text->Buffer() : reinterpret_cast<const uint8_t*>("")),
                                       static_cast<size_t>(text->Length()))
                         : std::string()) +
                   ")");
        if (keyHandled)
            *handled = true;
    }
    void OnImeNotify(int32_t code) override
    {
        if (recordInput)
            Record("OnImeNotify(" + std::to_string(code) + ")");
    }
    void OnTabFocusChange(uint16_t previousId, uint16_t newId) override
    {
        if (recordInput)
            Record("OnTabFocusChange(" + std::to_string(previousId) + "," + std::to_string(newId) + ")");
    }
};

// Checks at the end of a test that the window objects and handles it made are gone.
class YWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hadPopupHelp_ = YwGetPopupHelp() != nullptr;
        objects_ = YwLiveWindowObjects();
        handles_ = YwLiveWindowHandles();
    }
    void TearDown() override
    {
        YTestPump();
        // The help popup is the library's own, made the first time the pointer rests on a
        // control with help (a tick a busy machine may deliver during any test) and kept to
        // the end: a test that began without it ends without it.
        if (!hadPopupHelp_ && YwGetPopupHelp())
            YwDestroyPopupHelp();
        EXPECT_EQ(objects_, YwLiveWindowObjects()) << "window objects left alive";
        EXPECT_EQ(handles_, YwLiveWindowHandles()) << "window handles left alive";
        if (watchdog_)
            KillTimer(nullptr, watchdog_);
    }

    // A loop that should end by itself but may not (the fault under test) is broken after
    // a long time with a failure, instead of hanging the test run.
    void ArmWatchdog(UINT milliseconds = 20000)
    {
        watchdog_ = SetTimer(nullptr, 0, milliseconds, &YWinTest::WatchdogFired);
    }
    static void CALLBACK WatchdogFired(HWND, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(nullptr, id);
        ADD_FAILURE() << "a message loop did not end";
        PostQuitMessage(0);
    }

    // A top-level window of the given size at (x, y), not yet shown.
    template <class W>
    static bool CreateTopLevel(W& window, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        window.SetLayoutRect(x, y, x + width - 1, y + height - 1);
        return window.CreateDefault(nullptr, 0);
    }

private:
    int32_t objects_ = 0;
    bool hadPopupHelp_ = false;
    int32_t handles_ = 0;
    UINT_PTR watchdog_ = 0;
};
