/*
 * Turns raw window messages into calls on the handlers of a five-level window class. A message
 * enters at the most derived HandleMessage: YWin4 takes commands and timers, YWin3 keys, focus and
 * IME, YWin2 the mouse, YWin1 painting, and what a level does not use falls to the one below.
 * Unhandled keys also climb from a window to its owner, where tab order and mnemonics are worked
 * out. Since a handler may delete its own window, a YWinAlive watch is set before such calls and
 * asked before any member is touched again.
 */
#include "win/ywin.h"

#include <imm.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ystrconv.h"
#include "gdi/ypalette.h"
#include "win/yime.h"

// ---- YWin1: painting ----

void YWin1::GetStyles(uint32_t* style, uint32_t* exStyle)
{
    const bool fixed = (flags2_ & kFixedSize) != 0;
    switch (GetKind()) {
    case kYwKindTopLevel:
    case kYwKindForm:
        *style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        // Only the sizing border goes; caption, system menu and the minimise and maximise boxes
        // stay.
        if (fixed)
            *style &= ~static_cast<uint32_t>(WS_THICKFRAME);
        *exStyle = WS_EX_NOPARENTNOTIFY;
        break;
    case kYwKindPopup:
        *style = WS_POPUP | WS_CLIPCHILDREN;
        *exStyle = 0;
        break;
    case kYwKindDialog:
        *style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
        *exStyle = WS_EX_NOPARENTNOTIFY;
        break;
    case kYwKindChildForm:
        *style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
        if (fixed)
            *style &= ~static_cast<uint32_t>(WS_THICKFRAME);
        *exStyle = 0;
        break;
    default:
        *style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        // Only this default kind can be born visible; the other kinds get no WS_VISIBLE and need a
        // later show.
        if (flags1_ & kVisibleOnCreate)
            *style |= WS_VISIBLE;
        *exStyle = 0;
        break;
    }
}

void YWin1::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    marginLeft_ = left;
    marginTop_ = top;
    marginRight_ = right;
    marginBottom_ = bottom;
}

void YWin1::GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const
{
    *left = marginLeft_;
    *top = marginTop_;
    *right = marginRight_;
    *bottom = marginBottom_;
}

// The origin is the corner inside the margins, as in Paint. A client rectangle ending at (200,
// 100) with margins 2, 3, 4, 5 gives (0, 0, 194, 92).
YRect YWin1::GetInnerRect() const
{
    const YRect c = GetClientRect();
    return YRect(0, 0, c.right - marginLeft_ - marginRight_, c.bottom - marginTop_ - marginBottom_);
}

YDCWindow YwDCWindow(YWin0* window)
{
    YDCWindow out;
    if (!window)
        return out;
    out.hwnd = window->GetHandle();
    out.window = window;
    out.usePalette = window->UsesPalette();
    // The class level stands in for a runtime type check: below kYwLevelWin1 there are no margins
    // to read and the cast would be invalid.
    if (window->GetClassLevel() >= kYwLevelWin1)
        static_cast<const YWin1*>(window)->GetMargins(&out.marginLeft, &out.marginTop, &out.marginRight,
                                                       &out.marginBottom);
    return out;
}

LRESULT YWin1::HandlePaint(YWinMessage* message)
{
    // BeginPaint sends WM_ERASEBKGND: the watch must stand before it, since an erase
    // handler may delete the window.
    YWinAlive alive(this);
    YDC dc;
    // Without a paint DC the default handler has to validate the update region, or WM_PAINT would
    // keep coming.
    if (!dc.BeginPaint(YwDCWindow(this)))
        return alive.Gone() ? 0 : DefaultHandler(message);
    if (alive.Gone())
        return 0;  // the DC ends the paint on the handle it began on
    const YRect c = GetClientRect();
    // The frame is drawn in client coordinates with the margins still open to it; only afterwards
    // are they clipped away.
    OnPaintFrame(&dc, c);
    if (!alive.Gone()) {
        // The clip is given in client coordinates, so it has to come before the viewport moves.
        // After the move, (0, 0) is the inner corner for OnPrePaint, Paint and OnPostPaint.
        dc.IntersectClip(c.left + marginLeft_, c.top + marginTop_, c.right - marginRight_, c.bottom - marginBottom_);
        dc.SetViewportOrg(marginLeft_, marginTop_);
        OnPrePaint(&dc);
    }
    if (!alive.Gone()) {
        const RECT& u = dc.GetPaintStruct().rcPaint;
        Paint(&dc, YRect(c.left, c.top, c.right - marginLeft_ - marginRight_, c.bottom - marginTop_ - marginBottom_),
              YRect(u.left, u.top, u.right, u.bottom));
    }
    if (!alive.Gone())
        OnPostPaint(&dc);
    dc.EndPaint();
    return 0;
}

LRESULT YWin1::HandleMessage(YWinMessage* message)
{
    YWinAlive alive(this);  // a handler may delete the window: then nothing more of it
    switch (message->message) {
    case WM_PAINT:
        return HandlePaint(message);
    case WM_ERASEBKGND: {
        // Without this flag nothing is erased, so the paint handlers must cover the whole client
        // area themselves.
        if (!(flags2_ & kEraseBackground))
            return 0;
        bool handled = false;
        OnEraseBackground(&handled);
        if (handled || alive.Gone())
            return 0;
        return YWin0::HandleMessage(message);
    }
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        if (alive.Gone())
            return 0;
        return YWin0::HandleMessage(message);
    case WM_QUERYNEWPALETTE:
        OnQueryNewPalette();
        return 0;
    case WM_PALETTECHANGED:
        // wParam names the window that changed the palette. Answering its own change would realise
        // the palette again and could loop.
        if (reinterpret_cast<HWND>(message->wParam) != hwnd_)
            OnPaletteChanged();
        return 0;
    default:
        return YWin0::HandleMessage(message);
    }
}

// ---- YWin2: mouse ----

YWin2::YWin2() : clientCursor_(YwLoadArrowCursor()) {}

// Fills event from the message and answers false when the point lies outside the inner area, in
// which case event is left as it was. The caller passes a copy of the last event, and only the
// fields set below are replaced: the Alt bit, for one, is carried over.
bool YWin2::TranslateMouseEvent(YWinMessage* message, YMouseEvent* event)
{
    const UINT m = message->message;
    // The words are signed, since a captured pointer or a monitor left of the primary one gives
    // negative values: 0xFFF6 is -10, not 65526.
    POINT p{static_cast<int16_t>(LOWORD(message->lParam)), static_cast<int16_t>(HIWORD(message->lParam))};
    const bool wheel = m == WM_MOUSEWHEEL || m == WM_MOUSEHWHEEL;
    // Wheel messages carry a screen point, the other mouse messages a client point.
    if (wheel && hwnd_)
        ::ScreenToClient(hwnd_, &p);
    // A point is inside when leftMargin <= x <= (client width - 1) - rightMargin, both
    // ends included, and the same for y; the capture holder gets every point.
    if (!HoldsCapture()) {
        const YRect c = GetClientRect();
        if (p.x < c.left + marginLeft_ || p.x > c.right - marginRight_ || p.y < c.top + marginTop_ ||
            p.y > c.bottom - marginBottom_)
            return false;
    }
    event->x = p.x - marginLeft_;
    event->y = p.y - marginTop_;
    event->modifiers = static_cast<uint16_t>(event->modifiers & ~(kYwModShift | kYwModCtrl));
    event->buttons = static_cast<uint16_t>(event->buttons & ~YMouseEvent::kHeldMask);
    event->wheel = 0;
    event->hwheel = 0;
    uint16_t eventButton = YMouseEvent::kEventNone;
    // On a release wParam no longer lists the button that went up, so the button is added by hand.
    // WM_LBUTTONUP with nothing else held gives buttons 0x1 | (1 << 3) = 0x9, and WM_RBUTTONUP
    // gives 0x4 | (2 << 3) = 0x14.
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        eventButton = YMouseEvent::kEventLeft;
        event->buttons |= YMouseEvent::kLeft;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        eventButton = YMouseEvent::kEventRight;
        event->buttons |= YMouseEvent::kRight;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        eventButton = YMouseEvent::kEventMiddle;
        event->buttons |= YMouseEvent::kMiddle;
        break;
    default:
        break;
    }
    event->SetEventButton(eventButton);
    WPARAM keys = message->wParam;
    // The high word is the signed turn: 0xFF88 is -120, one notch towards the user.
    if (m == WM_MOUSEWHEEL)
        event->wheel = static_cast<int16_t>(HIWORD(message->wParam));
    if (m == WM_MOUSEHWHEEL)
        event->hwheel = static_cast<int16_t>(HIWORD(message->wParam));
    if (wheel)
        keys = LOWORD(message->wParam);
    if (keys & MK_SHIFT)
        event->modifiers |= kYwModShift;
    if (keys & MK_CONTROL)
        event->modifiers |= kYwModCtrl;
    if (keys & MK_LBUTTON)
        event->buttons |= YMouseEvent::kLeft;
    if (keys & MK_MBUTTON)
        event->buttons |= YMouseEvent::kMiddle;
    if (keys & MK_RBUTTON)
        event->buttons |= YMouseEvent::kRight;
    return true;
}

namespace {

// The second press of a quick pair arrives as a double-click message in place of a button-down, so
// both forms count.
bool IsPress(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
           m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

// Gives a press (or a wheel turn) to the window really under the pointer, as the system
// would have without the capture: that window's top-level window is activated as a click
// activates it, and the press arrives before the release still queued. Windows of other
// threads are left to the system: their next press reaches them.
void PassPressOn(HWND under, UINT message, WPARAM wParam, POINT screen)
{
    if (!under || GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId())
        return;
    const HWND root = GetAncestor(under, GA_ROOT);
    // A disabled window, or one whose top-level window is disabled by a modal dialog, would not
    // have got the press from the system either.
    if (!IsWindowEnabled(under) || (root && !IsWindowEnabled(root)))
        return;
    const LPARAM at = MAKELPARAM(screen.x, screen.y);
    // Wheel messages keep their screen point and need neither a hit test nor activation.
    if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
        PostMessageW(under, message, wParam, at);
        return;
    }
    // The hit test decides between a client and a frame message. It is sent, so the window's own
    // code runs and may destroy it, hence the IsWindow test.
    const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, at);
    if (hit == HTNOWHERE || hit == HTERROR || hit == HTTRANSPARENT || !IsWindow(under))
        return;
    // Mirrors what the system does on a click: the target is asked, may activate its root, and
    // with one of the EAT answers swallows the press.
    if (root && root != GetActiveWindow()) {
        const LRESULT how = SendMessageW(under, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                         MAKELPARAM(hit, message));
        if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT)
            SetForegroundWindow(root);
        if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT || !IsWindow(under))
            return;
    }
    // Client presses need a client point. Frame presses keep the screen point and carry the hit
    // code in wParam: WM_RBUTTONDOWN 0x204 becomes 0x204 - 0x160 = 0xA4, WM_NCRBUTTONDOWN.
    if (hit == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(under, &client);
        PostMessageW(under, message, wParam, MAKELPARAM(client.x, client.y));
    } else {
        // WM_LBUTTONDOWN .. WM_MBUTTONDBLCLK and their frame forms lie 0x160 apart.
        PostMessageW(under, message - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN), static_cast<WPARAM>(hit), at);
    }
}

}  // namespace

// Takes or drops the mouse capture that lets a hovered window notice the pointer leaving. inside
// is the caller's own hit test on lastMouse_; the answer tells whether this window holds the
// capture afterwards.
bool YWin2::HoldForHover(bool inside)
{
    if (!hwnd_)
        return false;
    bool under = false;
    if (inside) {
        // lastMouse_ counts from the inner corner, so the margins are added back before going to
        // the screen. WindowFromPoint then rules out a place covered by another window.
        POINT p{lastMouse_.x + marginLeft_, lastMouse_.y + marginTop_};
        ::ClientToScreen(hwnd_, &p);
        under = ::WindowFromPoint(p) == hwnd_;
    }
    if (under) {
        if (GetCapture() != hwnd_)
            SetCapture();
        // Marking the holder sets a hover capture apart from one taken for a press or a drag;
        // SetCapture may have failed, so the handle is asked again.
        if (GetCapture() == hwnd_)
            YwSetHoverHolder(hwnd_);
        return GetCapture() == hwnd_;
    }
    // Only a hover capture is let go here; one that belongs to a drag must last until its release.
    if (HoldsHoverCapture())
        ReleaseCapture();
    return false;
}

// While a hover capture is held, this window also receives messages meant for other windows. True
// means the message was such a one: the capture has been dropped, a press or wheel turn handed on,
// and the caller must not process it.
bool YWin2::HoverPassedOn(YWinMessage* message)
{
    if (!HoldsHoverCapture())
        return false;
    const UINT m = message->message;
    const bool wheel = m == WM_MOUSEWHEEL || m == WM_MOUSEHWHEEL;
    POINT p{static_cast<int16_t>(LOWORD(message->lParam)), static_cast<int16_t>(HIWORD(message->lParam))};
    if (m == WM_MOUSEMOVE) {
        // A move off the window is the window's own to see: its hover test lets go.
        RECT client;
        if (::GetClientRect(hwnd_, &client) && !::PtInRect(&client, p))
            return false;
    }
    if (!wheel)
        ::ClientToScreen(hwnd_, &p);
    const HWND under = ::WindowFromPoint(p);
    // Unmarking keeps the capture itself but stops the hover code from releasing it in the middle
    // of the press.
    if (under == hwnd_) {
        // A press on the window itself: what follows is the press's, not the hover's.
        if (IsPress(m))
            YwSetHoverHolder(nullptr);
        return false;
    }
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns, and that handler may delete this
    // window. From there on only locals are used.
    const WPARAM wParam = message->wParam;
    ReleaseCapture();  // the window hears it in OnCaptureChanged: the hover ends
    if (IsPress(m) || wheel)
        PassPressOn(under, m, wParam, p);
    return true;
}

// Common path of the client-area mouse messages: pass on what belongs to another window,
// translate, remember, then call the slot. A message outside the inner area ends here without a
// call.
LRESULT YWin2::DeliverMouse(YWinMessage* message, void (YWin2::*slot)(YMouseEvent))
{
    {
        YWinAlive alive(this);
        if (HoverPassedOn(message) || alive.Gone())
            return 0;
    }
    YMouseEvent event;
    // Starting from the last event carries over the fields that TranslateMouseEvent leaves alone.
    event.Assign(lastMouse_);
    if (!TranslateMouseEvent(message, &event))
        return 0;
    // Stored before the slot runs, because HoldForHover reads lastMouse_ and the slot may delete
    // the window.
    lastMouse_.Assign(event);
    (this->*slot)(event);
    return 0;  // the slot may have deleted the window: nothing of it is read here
}

// Converts the message's client point to one relative to the window's outer top-left corner. With
// the window at (100, 100) and its client origin at (108, 131), client (5, -10) is screen (113,
// 121) and frame (13, 21).
YPoint YWin2::FramePoint(const YWinMessage* message) const
{
    YPoint p(static_cast<int16_t>(LOWORD(message->lParam)), static_cast<int16_t>(HIWORD(message->lParam)));
    ClientToScreen(p);
    const YRect w = GetWindowRect();
    return YPoint(p.x - w.left, p.y - w.top);
}

LRESULT YWin2::HandleMessage(YWinMessage* message)
{
    switch (message->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return DeliverMouse(message, &YWin2::OnButtonDown);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // While a frame button bit is set, moves and releases go to the frame handlers and skip
        // the inner-area test and lastMouse_.
        if (mouseFlags_ & kMouseFrameButtonMask)
            return OnFrameButtonUp(*message, FramePoint(message));
        return DeliverMouse(message, &YWin2::OnButtonUp);
    case WM_MOUSEMOVE:
        if (mouseFlags_ & kMouseFrameButtonMask)
            return OnFrameMouseMove(*message, FramePoint(message));
        return DeliverMouse(message, static_cast<void (YWin2::*)(YMouseEvent)>(&YWin2::OnMouseMove));
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        // Without kMouseDoubleClicks the second press counts as an ordinary press, so fast
        // clicking loses none.
        return DeliverMouse(message, (mouseFlags_ & kMouseDoubleClicks) ? &YWin2::OnDoubleClick : &YWin2::OnButtonDown);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return DeliverMouse(message, &YWin2::OnMouseWheel);
    // A press in a child window reaches its ancestors only this way. The event made for it carries
    // just the button; position and modifiers stay 0.
    case WM_PARENTNOTIFY: {
        const UINT event = LOWORD(message->wParam);
        if (event == WM_LBUTTONDOWN || event == WM_RBUTTONDOWN || event == WM_MBUTTONDOWN) {
            YMouseEvent child;
            if (event == WM_LBUTTONDOWN) {
                child.buttons = YMouseEvent::kLeft;
                child.SetEventButton(YMouseEvent::kEventLeft);
            } else if (event == WM_RBUTTONDOWN) {
                child.buttons = YMouseEvent::kRight;
                child.SetEventButton(YMouseEvent::kEventRight);
            } else {
                child.buttons = YMouseEvent::kMiddle;
                child.SetEventButton(YMouseEvent::kEventMiddle);
            }
            YWinAlive alive(this);
            OnChildButtonDown(child);
            if (alive.Gone())
                return 0;
        }
        return YWin1::HandleMessage(message);
    }
    case WM_CAPTURECHANGED:
        OnCaptureChanged();
        return 0;
    case WM_SETCURSOR:
        // Over the frame the default handler picks the cursor, such as the sizing arrows.
        if (LOWORD(message->lParam) != HTCLIENT)
            return YWin1::HandleMessage(message);
        // With no cursor set, the one on screen is left alone.
        if (clientCursor_)
            SetCursor(clientCursor_);
        return 0;
    case WM_MOUSEACTIVATE: {
        // The press itself still arrives; it just does not activate the window.
        if (!(flags3_ & kActivatable))
            return MA_NOACTIVATE;
        bool activate = false;
        YWinAlive alive(this);
        OnMouseActivate(&activate);
        // activate is a local, so it may be read before the watch is asked.
        if (activate)
            return MA_ACTIVATE;
        if (alive.Gone())
            return MA_NOACTIVATE;
        return DefaultHandler(message);
    }
    default:
        return YWin1::HandleMessage(message);
    }
}

// A window that does not take the focus hands the request to its parent; one that does, or has no
// parent, ends the walk and keeps things as they are.
void YWin2::PassFocus()
{
    if (!(flags3_ & kTakesFocus) && parent_)
        parent_->PassFocus();
}

// ---- YWin3: keyboard ----

namespace {

// Owner routing stops here: an owner chain that loops must not recurse without end.
constexpr int kMaxOwnerHops = 64;
// Shared by PreviewKey, RouteToOwner, TabToNextControl and PassFocus. Each raises it around its
// call on the owner and lowers it after, so it holds the current nesting depth and must be
// balanced on every path.
int gOwnerHops = 0;

bool SystemImeResult(HWND hwnd, YStr* text)
{
    // An empty result counts as none, so OnCharInput is not called for it.
    return YwGetImeResultStringOf(hwnd, *text) && text->CharCount() > 0;
}

// Where composed text is read from; YwSetImeResultReader swaps it, and null brings this default
// back.
YwImeResultReader gImeResultReader = &SystemImeResult;

bool KeyHeld(int key)
{
    // GetKeyState gives the state as of the message being handled, not the state of the keyboard
    // at this instant, so a Shift let go meanwhile still counts for its key.
    return (GetKeyState(key) & 0x8000) != 0;
}

// The ids of a tab-order text: decimal numbers separated by "," or blanks.
std::vector<std::string> TabOrderIds(const YStr& text)
{
    // Empty fields vanish: "12, 7,,3" gives "12", "7" and "3". The ids stay text; nothing here
    // checks that they are numbers.
    std::vector<std::string> ids;
    std::string current;
    const uint8_t* b = text.Buffer();
    for (int32_t i = 0; b && i < text.Length(); ++i) {
        const char c = static_cast<char>(b[i]);
        if (c == ',' || c == ' ' || c == '\t') {
            if (!current.empty())
                ids.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        ids.push_back(current);
    return ids;
}

}  // namespace

void YwSetImeResultReader(YwImeResultReader reader)
{
    gImeResultReader = reader ? reader : &SystemImeResult;
}

YWin3::YWin3() : keyboardCharset_(YwKeyboardCharset()) {}

LRESULT YWin3::HandleMessage(YWinMessage* message)
{
    YWinAlive alive(this);  // a handler may delete the window: then nothing more of it
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        OnKeyMessage(message);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        // Without kKeySysKeys the Alt keys go on to the lower levels, so the system's own handling
        // of menus and Alt+F4 stays in force.
        if (!(keyFlags_ & kKeySysKeys))
            return YWin2::HandleMessage(message);
        OnKeyMessage(message);
        return 0;
    case WM_ACTIVATE: {
        // A window the user has left keeps no hover capture: the next press belongs to
        // the window now in front of it.
        if (LOWORD(message->wParam) == WA_INACTIVE)
            YwEndHoverCaptureWithin(hwnd_);
        // The default puts the focus on an activated window; PassFocus may then move it
        // on to the window's tab stop.
        DefaultHandler(message);
        if (alive.Gone())
            return 0;
        PassFocus();
        if (alive.Gone())
            return 0;
        const int32_t state = LOWORD(message->wParam);
        if (state == WA_INACTIVE)
            OnDeactivate();
        else
            OnActivate(state);
        return 0;
    }
    case WM_SETFOCUS:
        // The flag is set before PassFocus, which may move the focus on and so bring a nested
        // WM_KILLFOCUS that clears it again.
        keyFlags_ |= kKeyHasFocus;
        keyboardCharset_ = YwCachedKeyboardCharset();
        PassFocus();
        if (alive.Gone())
            return 0;
        OnSetFocus();
        // The parent hears of the focus only after the window's own handler, and only if the
        // window survived it.
        if (!alive.Gone() && parent_)
            parent_->OnChildFocus(this);
        return 0;
    case WM_KILLFOCUS:
        keyFlags_ &= static_cast<uint16_t>(~kKeyHasFocus);
        OnKillFocus();
        return 0;
    case WM_INPUTLANGCHANGE:
        // Read afresh and put in the shared cache, from which the other windows take the new
        // charset at their next WM_SETFOCUS.
        keyboardCharset_ = YwKeyboardCharset();
        YwSetCachedKeyboardCharset(keyboardCharset_);
        OnInputLangChange();
        if (alive.Gone())
            return 0;
        return YWin2::HandleMessage(message);
    case WM_IME_STARTCOMPOSITION:
        OnImeNotify(kImeStart);
        if (alive.Gone())
            return 0;
        // While this bit stands, DispatchKey drops all keys, because they belong to the
        // composition and not to the window.
        keyState_ |= kStateComposing;
        return YWin2::HandleMessage(message);
    case WM_IME_ENDCOMPOSITION:
        OnImeNotify(kImeEnd);
        if (alive.Gone())
            return 0;
        keyState_ &= static_cast<uint16_t>(~kStateComposing);
        return YWin2::HandleMessage(message);
    case WM_IME_COMPOSITION:
        return HandleImeComposition(message);
    default:
        return YWin2::HandleMessage(message);
    }
}

// Handles the composition in three cases: an lParam of 0 means it was cleared, a finished result
// is delivered as one text, and other changes are reported and passed on.
LRESULT YWin3::HandleImeComposition(YWinMessage* message)
{
    YWinAlive alive(this);
    if (message->lParam == 0) {
        OnImeNotify(kImeCompositionCleared);
        if (alive.Gone())
            return 0;
        return YWin2::HandleMessage(message);
    }
    // The result goes to OnCharInput whole, with a character of 0 beside it. The message ends
    // here, since the default handling would send the same text again character by character.
    if (message->lParam & GCS_RESULTSTR) {
        OnImeNotify(kImeResult);
        YStr text;
        if (!alive.Gone() && hwnd_ && gImeResultReader(hwnd_, &text)) {
            bool handled = (keyFlags_ & kKeyHandledDefault) != 0;
            OnCharInput(YChar(0, kYwTagBasic), &text, &handled);
        }
        return 0;
    }
    if (message->lParam & GCS_CURSORPOS)
        OnImeNotify(kImeCursorPos);
    if (!alive.Gone() && (message->lParam & CS_NOMOVECARET))
        OnImeNotify(kImeNoMoveCaret);
    if (alive.Gone())
        return 0;
    return YWin2::HandleMessage(message);
}

// Turns a raw key message into a YKeyEvent, a character and a kind, then hands them to
// DispatchKey. The kind picks the branch there; a kind of 0 reaches none of them.
void YWin3::OnKeyMessage(YWinMessage* message)
{
    YWin0* target = YwGetKeyTarget();
    // A key target, when set, receives the keys in place of the focused window. If it is below
    // kYwLevelWin3 it cannot take them and the key is dropped.
    if (target && target != this) {
        if (target->GetClassLevel() >= kYwLevelWin3)
            static_cast<YWin3*>(target)->OnKeyMessage(message);
        return;
    }
    const UINT m = message->message;
    const auto raw = static_cast<uint16_t>(LOWORD(message->wParam));
    const uint32_t key = YwNormalizeVirtualKey(raw);
    const bool shift = KeyHeld(VK_SHIFT);
    const bool ctrl = KeyHeld(VK_CONTROL);
    // Bit 29 of lParam is the context code: Alt was down when the key message was made.
    const bool alt = (message->lParam & (1 << 29)) != 0;
    int32_t kind = 0;
    YChar character;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_KEYUP || m == WM_SYSKEYUP) {
        kind = (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) ? kYwKeyDown : kYwKeyUp;
        // A key code of 0 gets the kind that DispatchKey drops.
        if (key == 0)
            kind = kYwKeyRepeat;
    } else if (m == WM_CHAR || m == WM_SYSCHAR) {
        const auto code = static_cast<uint32_t>(message->wParam & 0xFFFF);
        character = YwCharsetCodeKind(keyboardCharset_) != 0 ? YwCharFromUnicodeHint(code, keyboardCharset_)
                                                             : YwCharFromUnicode(code, keyboardCharset_);
        // Control characters (Enter, Backspace, Ctrl+letters) arrive as their keys.
        if (character.tag < kYwTagRawByte && YwCharUnpack(character) >= 32)
            kind = kYwKeyChar;
    }
    if (LOWORD(message->lParam) > 1)
        kind |= kYwKeyRepeat;
    YKeyEvent event(key, shift, ctrl, alt);
    event.mapped = MapVirtualKeyA(raw, MAPVK_VK_TO_CHAR);
    event.rawKey = raw;
    DispatchKey(event, character, kind);
}

void YWin3::DispatchKey(YKeyEvent event, YChar character, int32_t kind)
{
    // A key handler may delete this window (or its owner, and with it this one): after
    // each, a window gone is left alone.
    YWinAlive alive(this);
    // Dropped keys also end a pending lone modifier, so letting go of Shift afterwards does not
    // make kYwKeyShiftAlone.
    if ((keyState_ & kStateComposing) || (kind & kYwKeyRepeat)) {
        keyState_ &= static_cast<uint16_t>(~kStateLoneMask);
        return;
    }
    const bool anyModifier = event.modifiers != 0;
    if (kind & kYwKeyDown) {
        // Keys with a modifier are first offered up the owner chain, so a shortcut of an outer
        // window wins over the window that has the focus.
        if (anyModifier && PreviewKey(this, event, true))
            return;
        if (alive.Gone())
            return;
        // Each key-down forgets the earlier lone modifier and a modifier sets its own bit. Ctrl
        // down and up makes kYwKeyCtrlAlone; Ctrl down, C down and Ctrl up does not, because C
        // cleared the bit.
        keyState_ &= static_cast<uint16_t>(~kStateLoneMask);
        if (event.key == VK_MENU)
            keyState_ |= kStateAltAlone;
        else if (event.key == VK_SHIFT)
            keyState_ |= kStateShiftAlone;
        else if (event.key == VK_CONTROL)
            keyState_ |= kStateCtrlAlone;
        if (childData_) {
            // F1 to F12 are kept out of the mnemonics, so that Alt+F4 gets through. A key that
            // finds a control ends here; without a match it goes on as a normal key.
            if ((keyFlags_ & kKeyMnemonics) && event.Alt() && event.key != VK_MENU &&
                !(event.key >= VK_F1 && event.key <= VK_F12)) {
                if (FocusByMnemonic(event.key))
                    return;
            } else if ((keyFlags_ & kKeyTabOrder) && event.key == VK_TAB) {
                // Tab moves forward and Shift+Tab back. The key is not used up: OnKeyDown still
                // sees it.
                FocusNextInTabOrder(event.Shift() ? 1 : 0);
            }
        }
        if (alive.Gone())
            return;
        bool handled = (keyFlags_ & kKeyHandledDefault) != 0;
        OnKeyDown(event, &handled);
        if (alive.Gone())
            return;
        // Runs after the handler and can take back its handled answer, so that Alt and Alt+F4
        // still travel on.
        FilterSysKey(event, &handled);
        if (handled)
            return;
        // Alt+F4 typed in a box or a dialog closes it, as Escape ends it: the window under it
        // takes no keys.
        if (event.key == VK_F4 && event.Alt() && GetKind() == kYwKindDialog) {
            Close();
            return;
        }
        // The owner runs this whole method for the same event. That is how Tab or Alt+letter typed
        // in a plain control reaches the window that keeps the tab order.
        RouteToOwner(event, character, kind);
        return;
    }
    if (kind & kYwKeyChar) {
        if (anyModifier && PreviewKey(this, event, false))
            return;
        if (alive.Gone())
            return;
        keyState_ &= static_cast<uint16_t>(~kStateLoneMask);
        bool handled = (keyFlags_ & kKeyHandledDefault) != 0;
        YStr text;
        OnCharInput(character, &text, &handled);
        if (alive.Gone())
            return;
        FilterSysKey(event, &handled);
        if (!handled)
            RouteToOwner(event, character, kind);
        if (alive.Gone())
            return;
        // Made at a modifier's release, these marks last until a character has gone through.
        keyState_ &= static_cast<uint16_t>(~(kStateShiftAloneMade | kStateCtrlAloneMade));
        return;
    }
    if (kind & kYwKeyUp) {
        bool handled = (keyFlags_ & kKeyHandledDefault) != 0;
        YKeyEvent alone;
        // Copied before any handler runs; only the key is changed later, so a made key keeps the
        // modifiers and raw key of the release.
        alone.CopyFrom(event);
        if (event.key == VK_SHIFT) {
            OnKeyUp(event, &handled);
            // The made key is delivered as a key-down after the real key-up, and the same handled
            // flag runs through both calls.
            if (!alive.Gone() && (keyState_ & kStateShiftAlone)) {
                keyState_ |= kStateShiftAloneMade;
                alone.key = kYwKeyShiftAlone;
                OnKeyDown(alone, &handled);
            }
        } else if (event.key == VK_CONTROL) {
            OnKeyUp(event, &handled);
            if (!alive.Gone() && (keyState_ & kStateCtrlAlone)) {
                keyState_ |= kStateCtrlAloneMade;
                alone.key = kYwKeyCtrlAlone;
                OnKeyDown(alone, &handled);
            }
        } else if (event.key == VK_MENU) {
            OnKeyUp(event, &handled);
            if (!alive.Gone()) {
                // Clearing handled here keeps the OnKeyUp answer from sticking; the made Alt key
                // may then set it again.
                FilterSysKey(event, &handled);
                if (keyState_ & kStateAltAlone) {
                    alone.key = kYwKeyAltAlone;
                    OnKeyDown(alone, &handled);
                }
            }
        } else {
            OnKeyUp(event, &handled);
        }
        if (alive.Gone())
            return;
        // The owner gets the plain key-up, not the made key. If the key-down was routed to it as
        // well, it has its own lone bit and makes its own key.
        if (GetOwner()) {
            FilterSysKey(event, &handled);
            if (!handled)
                RouteToOwner(event, character, kind);
        }
        if (alive.Gone())
            return;
        keyState_ &= static_cast<uint16_t>(~kStateLoneMask);
    }
}

bool YWin3::PreviewKey(YWin0* window, YKeyEvent event, bool down)
{
    // Only as far as the top-level window: a dialog's keys are not its owner's shortcuts.
    YWin0* owner = GetOwner();
    // Refusing at the first window that is not of the child kind ends the climb, and the false
    // travels back down as "not taken". window stays the one the key was typed in all the way up.
    if (GetKind() != kYwKindChild || !owner || owner == this || owner->GetClassLevel() < kYwLevelWin3 ||
        gOwnerHops >= kMaxOwnerHops)
        return false;
    ++gOwnerHops;
    const bool taken = static_cast<YWin3*>(owner)->PreviewKey(window, event, down);
    --gOwnerHops;
    return taken;
}

void YWin3::RouteToOwner(const YKeyEvent& event, const YChar& character, int32_t kind)
{
    YWin0* owner = GetOwner();
    // An owner chain that loops stops after 64 nested calls, and the key is then simply dropped.
    if (!owner || owner == this || owner->GetClassLevel() < kYwLevelWin3 || gOwnerHops >= kMaxOwnerHops)
        return;
    // A disabled window takes no keys: a box or a dialog of its own stands over it and has
    // them (an Alt pressed in the box would otherwise open the menu bar behind it).
    if (owner->GetHandle() && !IsWindowEnabled(owner->GetHandle()))
        return;
    ++gOwnerHops;
    static_cast<YWin3*>(owner)->DispatchKey(event, character, kind);
    --gOwnerHops;
}

// Alt and Alt+F4 are marked unhandled whatever the handler answered, so they reach the owner's
// menu and close handling. A window with kKeyOwnSysKeys keeps its own answer.
void YWin3::FilterSysKey(YKeyEvent event, bool* handled)
{
    if (keyFlags_ & kKeyOwnSysKeys)
        return;
    if ((event.key == VK_F4 && event.Alt()) || event.key == VK_MENU)
        *handled = false;
}

// Lets the owner act on a made Tab without modifiers, as if it had been typed there: focus moves
// from this window to the owner's next tab stop.
void YWin3::TabToNextControl()
{
    YWin0* owner = GetOwner();
    if (!owner || owner == this || owner->GetClassLevel() < kYwLevelWin3 || gOwnerHops >= kMaxOwnerHops)
        return;
    ++gOwnerHops;
    static_cast<YWin3*>(owner)->DispatchKey(YKeyEvent(VK_TAB, false, false, false), YChar(0, kYwTagBasic),
                                            kYwKeyDown);
    --gOwnerHops;
}

// Decides where the focus belongs when this window gets it. Without child data, a window that
// takes no focus asks its owner; with kKeyFocusTabStop the focus goes to the current tab stop;
// otherwise an activatable window only tells its owner which stop is now current.
void YWin3::PassFocus()
{
    YWin0* owner = GetOwner();
    if (!childData_) {
        if (!(flags3_ & kTakesFocus) && owner && owner != this && gOwnerHops < kMaxOwnerHops) {
            ++gOwnerHops;
            owner->PassFocus();
            --gOwnerHops;
        }
        return;
    }
    if (keyFlags_ & kKeyFocusTabStop) {
        // -1 means no step: the control at the stored position is focused again.
        FocusNextInTabOrder(-1);
        return;
    }
    if ((flags3_ & kActivatable) && owner && owner != this && owner->GetClassLevel() >= kYwLevelWin3)
        static_cast<YWin3*>(owner)->SyncTabOrderIndex(this);
}

// Moves the focus through the ids of the tab order: direction 0 is forward, 1 back, and others
// stay put. Positions count from 1, and 0 stands for the window itself.
bool YWin3::FocusNextInTabOrder(int32_t direction)
{
    if (!childData_ || !(keyFlags_ & kKeyTabOrder))
        return false;
    const std::vector<std::string> ids = TabOrderIds(childData_->tabOrder);
    const auto n = static_cast<int32_t>(ids.size());
    YWin0* owner = GetOwner();
    // With no stops of its own, a window that does not wrap lets its owner step on; otherwise Tab
    // would stick here.
    if (n < 1) {
        if ((keyFlags_ & kKeyNoTabWrap) && owner && owner != this && owner->GetClassLevel() >= kYwLevelWin3)
            static_cast<YWin3*>(owner)->TabToNextControl();
        return false;
    }
    int32_t p = childData_->tabPosition;
    if (direction == 0)
        ++p;
    else if (direction == 1)
        --p;
    // With three stops, forward from 3 gives 4 and wraps to 1, and back from 1 gives 0 and wraps
    // to 3. Without wrapping both steps end at 0.
    if (!(keyFlags_ & kKeyNoTabWrap)) {
        if (p < 1)
            p = n;
        else if (p > n)
            p = 1;
    } else if (p > n) {
        p = 0;
    }
    // The position is stored first: focusing the window itself comes back here through
    // PassFocus, which must see the new position, not the control left behind.
    if (p < 1)
        p = 0;
    childData_->tabPosition = p;
    if (p < 1) {
        SetFocus();
        focusedTabId_ = 0;
    } else {
        // The position counts from 1 and the vector from 0, hence p - 1. Text that is not a number
        // parses as id 0.
        const uint32_t id = static_cast<uint32_t>(std::strtoul(ids[static_cast<size_t>(p - 1)].c_str(), nullptr, 10));
        for (YListNode* node = childData_->tabStops.GetHead(); node; node = node->next) {
            auto* control = static_cast<YWin0*>(node->data);
            if (!control || control->GetId() != id)
                continue;
            // The position was stored above, so when this control is hidden or disabled the focus
            // stays where it is and the next Tab steps on from here.
            if ((control->GetFlags3() & kTakesFocus) && control->IsEnabled() && control->IsVisible()) {
                control->SetFocus();
                const uint16_t previous = focusedTabId_;
                OnTabFocusChange(previous, static_cast<uint16_t>(id));
                focusedTabId_ = static_cast<uint16_t>(id);
            }
            break;
        }
    }
    return false;
}

// Focuses the first usable control with this mnemonic and answers whether there was one. False
// lets DispatchKey go on with the key.
bool YWin3::FocusByMnemonic(uint32_t key)
{
    if (!childData_)
        return false;
    // Virtual keys of letters equal their capitals, so Alt+S arrives as 0x53 and also matches a
    // mnemonic stored as 's'. Codes from 256 up lie outside toupper's range and stay as they are.
    const uint32_t wanted = key < 256 ? static_cast<uint32_t>(toupper(static_cast<int>(key))) : key;
    for (YListNode* node = childData_->tabStops.GetHead(); node; node = node->next) {
        auto* control = static_cast<YWin0*>(node->data);
        if (!control || control->GetMnemonic() == 0)
            continue;
        if (static_cast<uint32_t>(toupper(control->GetMnemonic())) != wanted)
            continue;
        // A hidden or disabled match does not end the search: a later control may share the
        // letter.
        if (control->IsEnabled() && control->IsVisible()) {
            control->SetFocus();
            return true;
        }
    }
    return false;
}

// Called when a child gets the focus by other means than Tab, such as a click, so that the next
// Tab starts from it.
void YWin3::SyncTabOrderIndex(YWin0* child)
{
    if (!childData_ || !child)
        return;
    const std::vector<std::string> ids = TabOrderIds(childData_->tabOrder);
    const std::string wanted = std::to_string(child->GetId());
    // A child that is not listed gets the place past the end. In "7,3,9" id 9 gives 3 and id 5
    // gives 4; from 4, Shift+Tab reaches the last stop and a wrapping Tab the first.
    int32_t place = static_cast<int32_t>(ids.size()) + 1;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == wanted) {
            place = static_cast<int32_t>(i) + 1;
            break;
        }
    childData_->tabPosition = place;
}

// ---- YWin4: timers and commands ----

LRESULT YWin4::HandleMessage(YWinMessage* message)
{
    switch (message->message) {
    case WM_COMMAND: {
        const auto id = static_cast<uint16_t>(LOWORD(message->wParam));
        // The low word of wParam is the id and the high word the notification code. The sender's
        // handle in lParam is not passed on.
        OnCommand(id, static_cast<uint16_t>(HIWORD(message->wParam)), id);
        return 0;
    }
    case WM_TIMER: {
        YWinAlive alive(this);  // a tick may end the window (a dialog that times out)
        OnTimer(static_cast<uint16_t>(LOWORD(message->wParam)));
        if (alive.Gone())
            return 0;
        return YWin3::HandleMessage(message);
    }
    default:
        return YWin3::HandleMessage(message);
    }
}

// Waits until the target has handled the command and gives back its answer; a target without a
// handle counts as 0. The receiver may delete the sender meanwhile, which is what ReportToOwner
// watches for.
LRESULT YWin4::SendCommand(YWin0* target, uint16_t id, uint16_t code)
{
    if (!target || !target->GetHandle())
        return 0;
    return ::SendMessageA(target->GetHandle(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd_));
}

// False means the command ended this window: the caller must return at once without touching its
// members.
bool YWin4::ReportToOwner(uint16_t id, uint16_t code)
{
    YWinAlive alive(this);
    SendCommand(GetOwner(), id, code);
    return !alive.Gone();
}

// Returns before the command is handled, so the sender outlives the call. True only says that the
// message was queued.
bool YWin4::PostCommand(YWin0* target, uint16_t id, uint16_t code)
{
    if (!target || !target->GetHandle())
        return false;
    return ::PostMessageA(target->GetHandle(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd_));
}
