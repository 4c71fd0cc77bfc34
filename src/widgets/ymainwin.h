// The main frame window: YMainWin is a top-level window that owns a menu bar, a status bar
// and a child area (YFramePanel) filling the rest of its client area, where applications
// create their panes. It remembers its placement in the user ini under "[WindowPos]",
// keyed by its name, shows the menu's help texts in the status bar, and can hold movable
// child windows (YMDIChildWin) that it activates, cascades and tiles.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ygeometry.h"
#include "base/ylist.h"
#include "base/ystr.h"
#include "widgets/yframe.h"
#include "widgets/ymenu.h"
#include "widgets/ystatusbar.h"
#include "widgets/ytabwin.h"

class YToolBar;

// Fixed ids of the frame's parts and its commands.
enum : uint16_t {
    kYwIdChildArea = 21001,
    kYwIdMenuBar = 21002,
    kYwIdStatusBar = 21003,
    kYwIdProgressSource = 21006,
    kYwCmdExit = 22001,
    kYwCmdAbout = 22002,
    kYwCmdCascade = 22020,
    kYwCmdStack = 22021,
    kYwCmdSideBySide = 22022,
    kYwFirstChildWinId = 24000,
    kYwLastChildWinId = 24999,
};

// A child window of the frame's multi-document area. Applications derive their documents'
// windows from it and report to the frame with NotifyFrame.
class YMDIChildWin : public YWin {
public:
    // State word.
    enum : uint16_t { kStateRestorable = 0x0008 };
    // Codes a child reports to the frame.
    enum : uint16_t {
        kNotifySized = 1,     // sized (maximized too) by the user
        kNotifyMoved = 2,
        kNotifyActivate = 3,  // asks to become the active child
        kNotifyCommand = 4,   // a command of the document (the frame's OnChildCommand)
        kNotifyClose = 6,     // the frame deletes the child once the report has returned
    };

    YMDIChildWin() { SetKind(kYwKindChildForm, false); }

    // Tells the frame (the owner) with the child's id.
    void NotifyFrame(uint16_t code) { NotifyOwner(code); }

    YRect restoreRect;       // where the child goes when the children are restored (screen)
    uint16_t state = kStateRestorable;
    void* link = nullptr;    // the document the application shows here; not owned
    YStr title;
};

// The child area of a frame window: a scrolling frame holding an outer panel, and in the
// multi-document mode an inner panel that scrolls within it.
class YFramePanel : public YFrame {
public:
    enum : uint16_t { kModeSingle = 0, kModeMulti = 1 };
    enum : int32_t { kShowRestored = 1, kShowMaximized = 3 };
    enum : uint16_t { kChildMaximized = 0x1 };

    YFramePanel();
    ~YFramePanel() override;

    void SetMode(uint16_t mode);
    uint16_t GetMode() const { return mode_; }
    // Multi-document mode only: kShowMaximized hides the scroll bars and lets the panels
    // fill the area, kShowRestored brings them back.
    void SetShowState(int32_t state, bool relayout);
    void SetScrollArea(int32_t x, int32_t y, int32_t width, int32_t height);
    using YFrame::SetScrollArea;
    // In the multi-document mode without a maximized child: the outer panel within the
    // margins and bars, the inner one over the view.
    void Relayout();
    bool IsChildMaximized() const { return (panelFlags_ & kChildMaximized) != 0; }
    YPoint GetStoredScrollPos() const { return scroll_; }
    // The descendant that last took the focus; null before one did or once it is gone.
    YWin0* GetFocusedDescendant() const;
    YPanel& GetOuterPanel() { return outer_; }
    YPanel& GetInnerPanel() { return inner_; }

    void OnPreCreate() override;
    void OnCreated(bool* cancel) override;
    void OnInitialUpdate() override { Relayout(); }
    void OnShow() override { Relayout(); }
    void OnChildFocus(YWin0* child) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;
    YWin0* GetClientWin() override;

private:
    YPanel outer_;
    YPanel inner_;
    uint16_t mode_ = kModeSingle;
    uint16_t panelFlags_ = 0;
    YPoint scroll_;
    HWND focused_ = nullptr;  // a handle: a descendant that goes must leave nothing behind
};

class YMainWin : public YWin {
public:
    // Arrangement word.
    enum : uint16_t {
        kArranging = 0x1,
        kArrangedRestored = 0x2,
        kArrangedMaximized = 0x4,
        kArrangedMask = 0xE,
    };
    enum : int32_t { kArrangeStack = 1, kArrangeSideBySide = 2, kArrangeCascade = 3 };
    static constexpr int32_t kMenuBarHeight = 23;
    static constexpr int32_t kStatusBarHeight = 26;
    static constexpr int32_t kMinChildWidth = 110;
    static constexpr int32_t kMinChildHeight = 60;

    YMainWin();
    ~YMainWin() override;

    // ---- Set up, before creation ----

    // Mode 1 gives the frame movable child windows.
    void SetChildMode(uint16_t mode);
    void SetMenuSpec(const YStr& spec);
    void SetMenuSpec(const char* spec) { SetMenuSpec(YStr(spec ? spec : "")); }

    // ---- After creation ----

    // The menu shows that popup of its specification as a bar along the top.
    bool CreateMenuBar(int32_t popup);
    // -1: one stretching field 200 wide on page 1 and both grips; n > 0: n empty fields.
    bool CreateStatusBar(int32_t fields);

    // ---- Children of the multi-document area ----

    // Takes the child over and creates it in the area at rect (area coordinates), then
    // makes it the active one. False (and the child deleted) without a list or when it
    // cannot be created.
    bool AddChildWindow(YMDIChildWin* child, const YRect& rect);
    void ArrangeChildWindows(int32_t how);
    void ActivateChild(YMDIChildWin* child);
    void CloseChild(YMDIChildWin* child);
    void RestoreAllChildren();
    void MaximizeAllChildren(YMDIChildWin* except);
    void RecomputeScrollArea();
    YMDIChildWin* FindChild(uint16_t id) const;
    YMDIChildWin* GetActiveChild() const { return active_; }
    int32_t GetChildCount() const { return children_ ? children_->GetCount() : 0; }
    YMDIChildWin* GetChildAt(int32_t n) const { return children_ ? children_->GetAt(n) : nullptr; }
    uint16_t GetArrangement() const { return arrangement_; }

    // ---- Parts ----

    YFramePanel& GetFramePanel() { return framePanel_; }
    YMenu& GetMenu() { return menu_; }
    YStatusBar& GetStatusBar() { return statusBar_; }
    // Takes the tool bar over: it then gets the function keys, and Shift and Ctrl pick its
    // pages.
    void SetToolBarLink(YToolBar* toolBar);

    // ---- Window placement ----

    // Restores the saved placement; false when the window has no name or no handle.
    bool RestoreWindowPos();
    // Saves the normal placement and the maximized state; false when nothing was written.
    bool SaveWindowPos();

    // ---- Operations a frame's application overrides ----

    // A child reported a command of its document.
    virtual void OnChildCommand(YMDIChildWin* child, void* link) { (void)child; (void)link; }
    virtual void OnChildClosing(YMDIChildWin* child, void* link) { (void)child; (void)link; }
    virtual void OnChildActivated(YMDIChildWin* child, void* link) { (void)child; (void)link; }
    virtual void OnChildListChanged() {}

    // ---- Window functions ----

    LRESULT HandleMessage(YWinMessage* message) override;
    void OnCreate(bool* cancel) override;
    void OnHide() override { SaveWindowPos(); }
    void OnSize(int32_t sizeState) override;
    void OnDestroy() override;
    void OnChildFocus(YWin0* child) override;
    void OnKeyDown(YKeyEvent event, bool* handled) override;
    void OnKeyUp(YKeyEvent event, bool* handled) override;
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override;
    YWin0* GetClientWin() override { return framePanel_.GetClientWin(); }

protected:
    YFramePanel framePanel_;
    YMenu menu_;
    YStatusBar statusBar_;
    std::unique_ptr<YToolBar> toolBar_;
    std::unique_ptr<YWin0> tabStrip_;  // nothing sets it yet
    uint16_t arrangement_ = kArrangedRestored;
    uint32_t reserved_ = 0;
    int32_t menuBarHeight_ = kMenuBarHeight;
    std::unique_ptr<YLList<YMDIChildWin*>> children_;  // the multi-document mode only

private:
    // Posted to close a child after its report (wParam: the child's id).
    static constexpr UINT kCloseChildMessage = WM_APP + 0x533;

    void DeleteAllChildren();

    YMDIChildWin* active_ = nullptr;
    YPoint scrolled_;  // the area's scroll position the children were last placed for
};
