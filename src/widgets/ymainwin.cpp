/*
 * Runs a top-level window with a menu bar, a status bar, a tool bar and a central area, which in
 * multi mode holds child windows that can be activated, arranged, maximized and closed.
 * Notifications from the menu, the children and the area meet in YMainWin::OnCommand, which hands
 * them to the child functions; changes to the children's places are followed by
 * RecomputeScrollArea, which fits the area's scroll range around them. The child list doubles as
 * ownership record and activation order, the active child standing at its tail. SetChildMode has
 * to come before the window's creation, since the panels are built for the mode set by then. The
 * window's place is read from the user ini on creation and written by SaveWindowPos.
 */
#include "widgets/ymainwin.h"

#include <algorithm>
#include <climits>
#include <string>

#include "base/yinifile.h"
#include "base/ystrconv.h"
#include "gdi/yscreeninfo.h"
#include "widgets/ytoolbar.h"
#include "win/ywinapp.h"

namespace {

const char kPosSection[] = "[WindowPos]";

// A saved number as the ini holds it: optional blanks and sign, then digits; anything else
// ends it. Numbers beyond 32 bits saturate instead of wrapping into a small or negative one.
int32_t ParseSavedInt(const YStr& text)
{
    const std::wstring s = YwStrToWString(text);
    size_t i = 0;
    while (i < s.size() && (s[i] == L' ' || s[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'-' || s[i] == L'+'))
        negative = s[i++] == L'-';
    int64_t value = 0;
    // The cap is one above INT32_MAX because the sign is applied afterwards: "-2147483648" has to
    // reach 2147483648 before it is negated, while the same digits without a sign are cut to
    // 2147483647 by the clamp at the end. Capping at each digit also keeps the next multiplication
    // by ten inside 64 bits, however long the text is.
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
        value = value * 10 + (s[i] - L'0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The window's name is part of the key, so windows of different names keep separate places in the
// one section.
YStr PosKey(const YStr& name, const char* suffix)
{
    YStr key(name);
    key.PutCStr(suffix, true);
    return key;
}

// A missing key answers 0, just like a saved 0 or a text without digits; callers cannot tell these
// apart.
int32_t ReadPos(const YIniFile& ini, const YStr& name, const char* suffix)
{
    YStr value;
    if (!ini.ReadValue(YStr(kPosSection), PosKey(name, suffix), value))
        return 0;
    return ParseSavedInt(value);
}

bool IsChildWinId(uint16_t id) { return id >= kYwFirstChildWinId && id <= kYwLastChildWinId; }

}  // namespace

// ---- YFramePanel ----

YFramePanel::YFramePanel()
{
    EnableChildData();
    // Focusing the area focuses its current tab stop, and Tab goes round its tab order.
    keyFlags_ = static_cast<uint16_t>((keyFlags_ | kKeyFocusTabStop | kKeyTabOrder) & ~kKeyNoTabWrap);
    SetTakesFocus(false);
    panelFlags_ = 0;
}

YFramePanel::~YFramePanel()
{
    // The panels are children of this handle: they go before it.
    inner_.DestroyHandle();
    // Second, because in multi mode inner_ is created as a child of outer_.
    outer_.DestroyHandle();
}

// Sets styles and remembers the mode, but builds nothing: OnCreated reads mode_ to decide whether
// inner_ is created. Switching to multi mode after that would leave GetClientWin answering a panel
// without a handle.
void YFramePanel::SetMode(uint16_t mode)
{
    mode_ = mode;
    if (mode == kModeMulti) {
        outer_.SetStyle(2);
        inner_.SetStyle(3);
        SetFrameStyle(kYwFrameRaisedLine);
    } else {
        outer_.SetStyle(YPanel::kStyleHatched);
        SetFrameStyle(kYwFrameNone);
    }
}

void YFramePanel::OnPreCreate()
{
    YFrame::OnPreCreate();
}

void YFramePanel::OnCreated(bool* cancel)
{
    YFrame::OnCreated(cancel);
    int32_t ml = 0, mt = 0, mr = 0, mb = 0;
    GetMargins(&ml, &mt, &mr, &mb);
    const YRect client = GetClientRect();
    if (mode_ == kModeMulti)
        YFrame::SetScrollAreaRect(client, 1.0, 1.0, 0, YRect());
    // With these anchors the right and bottom of the layout rectangle are distances from the
    // parent's right and bottom edges, so the margins can be passed as they are and the panel
    // follows the area's size.
    outer_.SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    outer_.SetLayoutRect(ml, mt, mr, mb);
    if (!outer_.Create(this, kYwIdChildArea, YRect(ml, mt, mr, mb))) {
        *cancel = true;
        return;
    }
    // inner_ is the surface the child windows are created on. It lies inside outer_, so outer_
    // needs its handle first.
    if (mode_ == kModeMulti) {
        inner_.SetLayoutRect(0, 0, client.right, client.bottom);
        if (!inner_.Create(&outer_, kYwIdChildArea, YRect(0, 0, client.right, client.bottom)))
            *cancel = true;
    }
}

// Switches the area between children that fill it, without scroll bars, and free-standing children
// with them. Outside multi mode nothing happens, and a state other than these two changes no flag
// or anchor but can still ask for the layout.
void YFramePanel::SetShowState(int32_t state, bool relayout)
{
    if (mode_ != kModeMulti)
        return;
    if (state == kShowMaximized) {
        panelFlags_ |= kChildMaximized;
        ShowScrollBars(false);
        outer_.SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
        outer_.SetLayoutRect(0, 0, 0, 0);
    } else if (state == kShowRestored) {
        panelFlags_ = static_cast<uint16_t>(panelFlags_ & ~kChildMaximized);
        ShowScrollBars(true);
        outer_.SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    }
    if (state == kShowMaximized || state == kShowRestored) {
        // Maximized, inner_ follows the edges of outer_. Restored, it is tied to no far edge and
        // its empty rectangle is a placeholder until Relayout gives it the size of the view.
        inner_.SetAnchor(state == kShowMaximized ? kYwAnchorRightFromRight | kYwAnchorBottomFromBottom : 0);
        inner_.SetLayoutRect(0, 0, 0, 0);
    }
    // Relayout returns at once while the children are maximized, so the layout call before it is
    // what applies the zero margins in that state.
    if (relayout) {
        LayoutDockedChildren();
        Relayout();
    }
}

// The rectangle handed on has inclusive ends: x 0 and width 200 give 0 to 199. Relayout follows
// because the new range can change which scroll bars are shown, and with them the room left for
// the panels.
void YFramePanel::SetScrollArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
    YFrame::SetScrollAreaRect(YRect(x, y, x + width - 1, y + height - 1), 1.0, 1.0, 0, YRect());
    Relayout();
}

void YFramePanel::Relayout()
{
    if (mode_ != kModeMulti || IsChildMaximized() || !GetHandle())
        return;
    int32_t ml = 0, mt = 0, mr = 0, mb = 0;
    GetMargins(&ml, &mt, &mr, &mb);
    // A shown bar counts as extra margin on its side, so that outer_ ends before it: a right
    // margin of 2 becomes 2 + kBarWidth while the vertical bar is there.
    if (GetFrameFlags() & kVBarShown)
        mr += kBarWidth;
    if (GetFrameFlags() & kHBarShown)
        mb += kBarWidth;
    outer_.SetLayoutRect(ml, mt, mr, mb);
    LayoutDockedChildren();
    const YRect view = GetContentRect();
    inner_.SetRect(0, 0, view.right, view.bottom, true);
}

YWin0* YFramePanel::GetFocusedDescendant() const
{
    // The remembered window may have been destroyed since it had the focus, so the handle is
    // tested before anything is read through it. The object pointer comes from offset 0 of the
    // window's extra memory, which means focused_ may only hold handles of windows that keep their
    // YWin0 there.
    if (!focused_ || !IsWindow(focused_))
        return nullptr;
    return reinterpret_cast<YWin0*>(GetWindowLongPtrW(focused_, 0));
}

void YFramePanel::OnChildFocus(YWin0* child)
{
    // A null child leaves the last handle in place, so GetFocusedDescendant goes on answering the
    // child that had the focus before.
    if (child)
        focused_ = child->GetHandle();
    YFrame::OnChildFocus(child);
}

void YFramePanel::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWidget::OnCommand(id, code, extra);
    if (id == kHBarId || id == kVBarId) {
        // The area scrolls its children itself; the owner hears of each finished move.
        if (code == kYwSbTracked && !IsChildMaximized()) {
            // Stored before the owner is told: on notification 1 the main window reads the stored
            // position and moves its children by the difference.
            scroll_ = GetScrollPos();
            NotifyOwner(1);
        }
        return;
    }
    SendCommandToOwner(id, code);
}

YWin0* YFramePanel::GetClientWin()
{
    if (mode_ == kModeMulti)
        return &inner_;
    return &outer_;
}

// ---- YMainWin ----

YMainWin::YMainWin()
{
    SetKind(kYwKindTopLevel, false);
    // The name also begins the ini keys of the window's place; with an empty name the place is
    // neither restored nor saved.
    SetName("MainWindow");
    EnableChildData();
}

YMainWin::~YMainWin()
{
    // After OnDestroy has run there is no list left and this does nothing. Otherwise the children
    // go here, while the panel they stand on still has its handle.
    DeleteAllChildren();
    toolBar_.reset();
    tabStrip_.reset();
    // The parts are children of this handle: they go before it.
    statusBar_.DestroyHandle();
    menu_.DestroyHandle();
    framePanel_.DestroyHandle();
}

void YMainWin::SetChildMode(uint16_t mode)
{
    SetKind(kYwKindTopLevel, true);
    framePanel_.SetMode(mode);
    // Whether children_ exists is what the other functions test to know if this window manages
    // children. When the allocation fails it stays null, and AddChildWindow then deletes what it
    // is given and answers false.
    if (mode == YFramePanel::kModeMulti && !children_)
        children_.reset(new (std::nothrow) YLList<YMDIChildWin*>);
}

void YMainWin::SetMenuSpec(const YStr& spec)
{
    menu_.ParseSpec(spec);
}

// A count of -1 makes one field with a default layout, and a positive count makes that many. With
// any other value the fields are left as the caller has set them up.
bool YMainWin::CreateStatusBar(int32_t fields)
{
    if (fields == -1) {
        statusBar_.SetFieldCount(1, YStatusBar::kLeftGrip | YStatusBar::kRightGrip);
        statusBar_.SetField(1, 200, YStr(), 1);
        statusBar_.SetFieldLayout(1, 0, true);
    } else if (fields > 0) {
        statusBar_.SetFieldCount(fields, YStatusBar::kLeftGrip | YStatusBar::kRightGrip);
    }
    // Anchored to the bottom edge: the layout rectangle holds its height above it.
    const YRect place(0, kStatusBarHeight - 1, 0, 0);
    statusBar_.SetLayoutRect(place.left, place.top, place.right, place.bottom);
    if (!statusBar_.Create(this, kYwIdStatusBar, place))
        return false;
    LayoutDockedChildren();
    return true;
}

bool YMainWin::CreateMenuBar(int32_t popup)
{
    menu_.InitBar(popup);
    if (!menu_.Create(this, kYwIdMenuBar, YRect(0, 0, 0, menuBarHeight_)))
        return false;
    // The arranging commands need a child to work on. AddChildWindow enables them and CloseChild
    // disables them with the last child, so the menu bar is to be created before the first child
    // is added.
    if (children_) {
        for (int32_t id : {kYwCmdCascade, kYwCmdStack, kYwCmdSideBySide})
            menu_.EnableItem(id, false);
    }
    LayoutDockedChildren();
    return true;
}

void YMainWin::SetToolBarLink(YToolBar* toolBar)
{
    toolBar_.reset(toolBar);
}

// ---- Creation and placement ----

void YMainWin::OnCreate(bool* cancel)
{
    YWin::OnCreate(cancel);
    framePanel_.SetKind(kYwKindChild, true);
    framePanel_.SetDockAlign(kYwDockFill);
    if (!framePanel_.Create(this, kYwIdChildArea, YRect())) {
        *cancel = true;
        return;
    }
    RestoreWindowPos();
}

// True says that the window was placed, not that anything had been saved: without saved keys every
// value reads as 0, and the window keeps its created size at the corner the cascade gives for 0,
// 0.
bool YMainWin::RestoreWindowPos()
{
    if (name_.CharCount() <= 0 || !GetHandle())
        return false;
    YIniFile ini(YIniFile::kUserIni);
    // The system's work area: its right and bottom are one past its last pixel.
    const YRect area = YScreenInfo().workArea;
    const int32_t areaW = area.right - area.left;
    const int32_t areaH = area.bottom - area.top;
    const YSize size = GetWindowSize();

    // Saved sizes are cut to the work area before they are raised to the created size: a
    // damaged value must not make a window (and every off-screen bitmap) of any size.
    int32_t w = ReadPos(ini, name_, "_w");
    int32_t h = ReadPos(ini, name_, "_h");
    // In a work area 1920 wide with a created width of 800, a saved 5000 becomes 1920, and a saved
    // 300 or a missing key becomes 800. The created size wins last, so it holds even where it
    // exceeds the work area.
    w = std::max(std::min(w, areaW), size.x);
    h = std::max(std::min(h, areaH), size.y);

    // The corner is kept on the work area with the size the window will have, so a saved
    // place far off the screen brings the whole window back; a copy of the program that
    // already stands there is not hidden under this one.
    const YPoint at = YwCascadeFromMainWindows(ReadPos(ini, name_, "_x"), ReadPos(ini, name_, "_y"), w, h, GetHandle());
    Move(at.x, at.y, true);
    if (w > 0 && h > 0)
        Resize(w, h, true);

    // The normal place is set before this, so a window shown maximized still has its saved
    // rectangle to return to.
    YStr state;
    if (ini.ReadValue(YStr(kPosSection), PosKey(name_, "_s"), state) && YwStrCompareCStr(state, "1") == 0)
        SetShowCommand(SW_MAXIMIZE);
    return true;
}

bool YMainWin::SaveWindowPos()
{
    if (name_.CharCount() <= 0 || !GetHandle())
        return false;
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement fails unless the length is filled in beforehand.
    placement.length = sizeof placement;
    if (!GetWindowPlacement(GetHandle(), &placement))
        return false;
    // The normal rectangle, not the current one: a maximized or minimized window saves the place
    // it restores to. A left of 100 and a right of 900 are written as _x 100 and _w 800, and the
    // maximized state goes separately under _s.
    const RECT& r = placement.rcNormalPosition;
    YIniFile ini(YIniFile::kUserIni);
    const YStr section(kPosSection);
    const struct {
        const char* suffix;
        long value;
    } values[] = {
        {"_x", r.left}, {"_y", r.top}, {"_w", r.right - r.left}, {"_h", r.bottom - r.top},
    };
    for (const auto& v : values)
        ini.WriteValue(section, PosKey(name_, v.suffix), YStr(std::to_string(v.value).c_str()));
    ini.WriteValue(section, PosKey(name_, "_s"), YStr(IsMaximized() ? "1" : "0"));
    return true;
}

// ---- Commands and keys ----

void YMainWin::OnCommand(uint16_t id, uint16_t code, uint16_t extra)
{
    YWin::OnCommand(id, code, extra);
    if (id == kYwIdMenuBar) {
        const YMenuItemData* item = nullptr;
        // An item is looked up only when the current one changes. At the end of the menu it is
        // therefore null, which leads to the branch that resets the status bar and then carries
        // out the chosen arranging command.
        if (code == kYwMenuCurrentChanged && menu_.GetCurrentCommand() != 0)
            item = menu_.FindItem(0, menu_.GetCurrentCommand());
        if (item && item->helpText.CharCount() > 0) {
            statusBar_.ShowMessage(item->helpText);
        } else {
            statusBar_.SelectPage(1);
            if (code == kYwMenuEnded) {
                switch (menu_.GetCurrentCommand()) {
                case kYwCmdCascade: ArrangeChildWindows(kArrangeCascade); break;
                case kYwCmdStack: ArrangeChildWindows(kArrangeStack); break;
                case kYwCmdSideBySide: ArrangeChildWindows(kArrangeSideBySide); break;
                default: break;
                }
            }
        }
    }
    if (children_ && IsChildWinId(id)) {
        YMDIChildWin* child = FindChild(id);
        if (!child)
            return;
        // Set while this window is itself moving the children. Their reports of it must not
        // recompute the scroll area for every single child or start a second maximizing inside the
        // first.
        const bool arranging = (arrangement_ & kArranging) != 0;
        switch (code) {
        case YMDIChildWin::kNotifyMoved:
            if (!arranging)
                RecomputeScrollArea();
            break;
        case YMDIChildWin::kNotifySized:
            if (arranging)
                break;
            // One child maximizing takes all the others with it. The flag is held around the call
            // because MaximizeAllChildren resizes the children, and their size reports can come
            // back to this case.
            if (child->IsMaximized()) {
                arrangement_ |= kArranging;
                child->state = static_cast<uint16_t>(child->state & ~YMDIChildWin::kStateRestorable);
                MaximizeAllChildren(child);
                arrangement_ = static_cast<uint16_t>(arrangement_ & ~kArranging);
            }
            RecomputeScrollArea();
            break;
        case YMDIChildWin::kNotifyActivate: ActivateChild(child); break;
        case YMDIChildWin::kNotifyCommand:
            if (child->link)
                OnChildCommand(child, child->link);
            break;
        case YMDIChildWin::kNotifyClose:
            // The child reports from inside its own handlers: it goes once they are done.
            PostMessage(kCloseChildMessage, id, 0);
            break;
        default: break;
        }
        return;
    }
    if (children_ && id == kYwIdChildArea && code == 1) {
        // The area scrolled: the children move against it, keeping their place in it.
        const YPoint now = framePanel_.GetStoredScrollPos();
        // The move goes against the scrolling: from 0 to a position of 40 dy is 40, and a child
        // whose top was 100 goes to 60. scrolled_ has to take the new position, or the next scroll
        // would apply this distance again.
        const int32_t dx = now.x - scrolled_.x;
        const int32_t dy = now.y - scrolled_.y;
        scrolled_ = now;
        for (YListNode* n = children_->GetHead(); n; n = n->next) {
            auto* child = static_cast<YMDIChildWin*>(n->data);
            const YRect r = child->GetRectInParent();
            child->Move(r.left - dx, r.top - dy, true);
        }
    }
}

LRESULT YMainWin::HandleMessage(YWinMessage* message)
{
    if (message->message == kCloseChildMessage) {
        // The child is looked up again when the message arrives; if it has gone in the meantime
        // the answer is null, which CloseChild ignores.
        CloseChild(FindChild(static_cast<uint16_t>(message->wParam)));
        return 0;
    }
    return YWin::HandleMessage(message);
}

void YMainWin::OnKeyDown(YKeyEvent event, bool* handled)
{
    YWin::OnKeyDown(event, handled);
    // This closes the registered main window, which need not be this one, and the key counts as
    // handled either way.
    if (event.key == VK_F4 && event.Alt()) {
        // Without a registered main window there is nothing to close.
        if (YWin0* main = YwGetMainWindow())
            main->Close();
        *handled = true;
        return;
    }
    // Comes before the tool bar test, so the menu answers to Alt in a window without a tool bar
    // too.
    if (event.key == kYwKeyAltAlone) {
        menu_.OnLoneAlt();
        *handled = true;
        return;
    }
    if (!toolBar_)
        return;
    if (event.key >= VK_F1 && event.key <= VK_F12) {
        toolBar_->PressByKey(event.key, true);
        *handled = true;
    } else if (event.key == VK_SHIFT) {
        // Shift and Ctrl bring up another page of the tool bar until OnKeyUp returns to page 0.
        // *handled is left as it was, unlike for the function keys.
        toolBar_->SelectPage(1);
    } else if (event.key == VK_CONTROL) {
        toolBar_->SelectPage(2);
    }
}

void YMainWin::OnKeyUp(YKeyEvent event, bool* handled)
{
    YWin::OnKeyUp(event, handled);
    if (!toolBar_)
        return;
    if (event.key >= VK_F1 && event.key <= VK_F12) {
        toolBar_->PressByKey(event.key, false);
        *handled = true;
    } else if (event.key == VK_SHIFT || event.key == VK_CONTROL) {
        toolBar_->SelectPage(0);
    }
}

void YMainWin::OnSize(int32_t sizeState)
{
    YWin::OnSize(sizeState);
    // The scroll area covers at least the visible view, so a new window size changes it even when
    // no child has moved.
    if (children_)
        RecomputeScrollArea();
}

void YMainWin::OnChildFocus(YWin0* child)
{
    YWin::OnChildFocus(child);
    if (!children_)
        return;
    YWin0* focused = framePanel_.GetFocusedDescendant();
    for (YListNode* n = children_->GetHead(); n; n = n->next) {
        auto* c = static_cast<YMDIChildWin*>(n->data);
        if (c == focused && c != active_) {
            // ActivateChild moves the child to the tail of the list being walked, so the loop must
            // not go on after it. The test against active_ keeps a focus change within the active
            // child from activating it again.
            ActivateChild(c);
            return;
        }
    }
}

void YMainWin::OnDestroy()
{
    // The children go while this window's handle still stands. Dropping the list afterwards makes
    // later size, focus and command handling pass over the child code.
    DeleteAllChildren();
    children_.reset();
    YWin::OnDestroy();
}

// ---- Children ----

void YMainWin::DeleteAllChildren()
{
    if (!children_)
        return;
    while (YMDIChildWin* child = children_->GetAt(1)) {
        // Taken off the list before its closing handler and destruction run, so a notification
        // sent on the way no longer finds it, and the loop moves on to a new first entry until
        // GetAt answers null.
        children_->Remove(child);
        OnChildClosing(child, child->link);
        child->DestroyHandle();
        delete child;
    }
    active_ = nullptr;
}

YMDIChildWin* YMainWin::FindChild(uint16_t id) const
{
    if (!children_)
        return nullptr;
    for (YListNode* n = children_->GetHead(); n; n = n->next) {
        auto* child = static_cast<YMDIChildWin*>(n->data);
        if (child->GetId() == id)
            return child;
    }
    return nullptr;
}

// Takes the child over whatever the outcome: after false it no longer exists and the caller must
// not touch it. It is refused without a child list, before the window has a handle, or when its id
// is already in use, since notifications find their child by id.
bool YMainWin::AddChildWindow(YMDIChildWin* child, const YRect& rect)
{
    if (!child)
        return false;
    if (!children_ || !GetHandle() || FindChild(static_cast<uint16_t>(child->GetId()))) {
        delete child;
        return false;
    }
    child->SetKind(kYwKindChildForm, false);
    child->SetOwner(this);
    child->SetLayoutRect(rect.left, rect.top, rect.right, rect.bottom);
    YWinAlive alive(child);  // a creation handler of the child may delete it
    if (!child->Create(GetClientWin(), child->GetId(), rect)) {
        if (!alive.Gone())
            delete child;
        return false;
    }
    child->SetOwner(this);
    child->Show(SW_SHOWNA);
    // Kept in screen coordinates; RestoreAllChildren converts it back to those of the panel.
    child->restoreRect = child->GetWindowRect();
    // Listed before it is activated, as ActivateChild ignores a child it cannot find in the list.
    children_->AddTail(child);
    for (int32_t id : {kYwCmdCascade, kYwCmdStack, kYwCmdSideBySide})
        menu_.EnableItem(id, true);
    ActivateChild(child);
    RecomputeScrollArea();
    return true;
}

void YMainWin::ActivateChild(YMDIChildWin* child)
{
    if (!children_ || !child || !children_->NodeOf(child))
        return;
    if (active_ && active_ != child)
        active_->SendNcActivate(false);
    child->SendNcActivate(true);
    child->BringToTop();
    active_ = child;
    // This keeps the list ordered from the least to the most recently activated child, which
    // CloseChild relies on when it picks a successor.
    children_->MoveToTail(child);
    if (child->link)
        OnChildActivated(child, child->link);
}

void YMainWin::CloseChild(YMDIChildWin* child)
{
    if (!children_ || !child)
        return;
    YListNode* node = children_->NodeOf(child);
    if (!node)
        return;
    if (child->link)
        OnChildClosing(child, child->link);
    // Chosen while the node is still linked. The child activated before this one is preferred:
    // with A, B and C in the list, closing C or A activates B, and closing B activates A.
    YListNode* next = node->prev ? node->prev : node->next;
    YMDIChildWin* successor = next ? static_cast<YMDIChildWin*>(next->data) : nullptr;
    children_->Remove(child);
    // Cleared before the delete, so that ActivateChild does not send a deactivation to a child
    // that is gone.
    if (active_ == child)
        active_ = nullptr;
    child->DestroyHandle();
    delete child;
    if (successor) {
        ActivateChild(successor);
        RecomputeScrollArea();
    } else {
        active_ = nullptr;
        // No child is left to move here. The call resets the arrangement and brings the area out
        // of its maximized state, so the next child added starts free-standing with the scroll
        // bars available.
        RestoreAllChildren();
        for (int32_t id : {kYwCmdCascade, kYwCmdStack, kYwCmdSideBySide})
            menu_.EnableItem(id, false);
    }
    OnChildListChanged();
}

void YMainWin::RestoreAllChildren()
{
    if (!children_)
        return;
    YWin0* area = GetClientWin();
    for (YListNode* n = children_->GetHead(); n; n = n->next) {
        auto* child = static_cast<YMDIChildWin*>(n->data);
        child->SetKind(kYwKindChildForm, true);
        YPoint topLeft(child->restoreRect.left, child->restoreRect.top);
        YPoint bottomRight(child->restoreRect.right, child->restoreRect.bottom);
        area->ScreenToClient(topLeft);
        area->ScreenToClient(bottomRight);
        // The anchors set by maximizing are removed before the rectangle is given; otherwise the
        // child would stay tied to the panel's far edges.
        child->SetAnchor(0);
        child->SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, true);
        child->state |= YMDIChildWin::kStateRestorable;
    }
    arrangement_ = static_cast<uint16_t>((arrangement_ & ~kArrangedMask) | kArrangedRestored);
    framePanel_.SetShowState(YFramePanel::kShowRestored, true);
    RecomputeScrollArea();
}

void YMainWin::MaximizeAllChildren(YMDIChildWin* except)
{
    if (!children_)
        return;
    // The rectangles are noted in a pass of their own, before any child is changed. The child that
    // started this, and those already maximized or minimized, keep the one they have, because
    // their current rectangle is not the one to return to.
    for (YListNode* n = children_->GetHead(); n; n = n->next) {
        auto* child = static_cast<YMDIChildWin*>(n->data);
        if (child != except && !child->IsMinimized() && !child->IsMaximized())
            child->restoreRect = child->GetWindowRect();
    }
    for (YListNode* n = children_->GetHead(); n; n = n->next) {
        auto* child = static_cast<YMDIChildWin*>(n->data);
        child->state = static_cast<uint16_t>(child->state & ~YMDIChildWin::kStateRestorable);
        // As a plain child with zero distances to all four edges it fills the panel and follows
        // its size. RestoreAllChildren turns it back into a child form.
        child->SetKind(kYwKindChild, true);
        child->SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
        child->SetLayoutRect(0, 0, 0, 0);
    }
    arrangement_ = static_cast<uint16_t>((arrangement_ & ~0x8) | kArrangedRestored | kArrangedMaximized);
    framePanel_.SetShowState(YFramePanel::kShowMaximized, true);
}

void YMainWin::RecomputeScrollArea()
{
    if (!children_ || !framePanel_.GetHandle())
        return;
    framePanel_.LayoutDockedChildren();
    if (framePanel_.IsChildMaximized())
        return;
    // In the area's content coordinates: the children stand where the view shows them.
    const YPoint scroll = framePanel_.GetStoredScrollPos();
    const YRect view = framePanel_.GetContentRect();
    // Starts from the part in view, so the scroll position stays inside the area, and the children
    // can only widen it. With a scroll of 40 and a view bottom of 299 the box runs from 40 to 339;
    // a child ending at 480 in the panel ends at 520 here, which makes the height 520 - 40 + 1 =
    // 481.
    YRect box(scroll.x, scroll.y, scroll.x + view.right, scroll.y + view.bottom);
    for (YListNode* n = children_->GetHead(); n; n = n->next) {
        const YRect r = static_cast<YMDIChildWin*>(n->data)->GetRectInParent();
        box.left = std::min(box.left, r.left + scroll.x);
        box.top = std::min(box.top, r.top + scroll.y);
        box.right = std::max(box.right, r.right + scroll.x);
        box.bottom = std::max(box.bottom, r.bottom + scroll.y);
    }
    framePanel_.SetScrollArea(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
}

void YMainWin::ArrangeChildWindows(int32_t how)
{
    const int32_t count = GetChildCount();
    // The range test needs kArrangeStack to be the lowest and kArrangeCascade the highest of the
    // three values.
    if (how < kArrangeStack || how > kArrangeCascade || count < 1)
        return;
    // Brings the children out of the maximized state first, since fixed rectangles make no sense
    // while they are anchored to the panel. The arranging flag goes up after this and holds back
    // their reports until the one recomputation at the end.
    RestoreAllChildren();
    arrangement_ |= kArranging;
    const YRect frame = framePanel_.GetFrameRect();
    // In the coordinates of the panel that holds the children.
    const int32_t areaW = frame.right - frame.left;
    const int32_t areaH = frame.bottom - frame.top;
    int32_t i = 0;
    for (YListNode* n = children_->GetHead(); n; n = n->next, ++i) {
        auto* child = static_cast<YMDIChildWin*>(n->data);
        YRect r;
        if (how == kArrangeStack) {
            // With a height of 600 and four children the strips are 150 high, from 0 to 149 up to
            // 450 to 599, as long as the minimum is not larger.
            const int32_t h = std::max(areaH / count, kMinChildHeight);
            r = YRect(0, i * h, areaW - 1, i * h + h - 1);
            if (i == count - 1)
                r.bottom = std::min(r.bottom, areaH - 1);
        } else if (how == kArrangeSideBySide) {
            const int32_t w = std::max(areaW / count, kMinChildWidth);
            r = YRect(i * w, 0, i * w + w - 1, areaH - 1);
            if (i == count - 1)
                r.right = std::min(r.right, areaW - 1);
        } else {
            // The step is about a caption's height, so the caption of a child stays visible above
            // the next one. With a step of 25, three children and a width of 800, each is 800 - 2
            // * 25 = 750 wide, and the last, starting at 50, just reaches the right edge.
            const int32_t s = GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYDLGFRAME);
            const int32_t w = std::max(areaW - (count - 1) * s, kMinChildWidth);
            const int32_t h = std::max(areaH - (count - 1) * s, kMinChildHeight);
            r.SetXYWH(i * s, i * s, w, h);
        }
        child->SetRect(r, true);
        // The arranged place becomes the one to return to, so maximizing and restoring later keeps
        // the arrangement.
        child->restoreRect = child->GetWindowRect();
    }
    arrangement_ = static_cast<uint16_t>(arrangement_ & ~kArranging);
    RecomputeScrollArea();
}
