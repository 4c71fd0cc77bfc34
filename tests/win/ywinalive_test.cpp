// Windows deleted while one of their own handlers (or their owner's) runs: nothing of them
// may be touched afterwards. The memory of every deleted window is kept, marked.
#include "win/ywin.h"
#include "win/ywinapp.h"

#include "win/ywin_testing.h"
#include "win/ywinmemory_testing.h"

#include <string>
#include <vector>

namespace {

using YWinAliveTest = YWinTest;

// A window that deletes itself in the handler named by doomIn, once.
class Doomed : public YTestWin {
public:
    using YTestWin::YTestWin;
    std::string doomIn;
    YWin0* takeAlong = nullptr;  // deleted first, with the same handler

    // True when the window is gone: the caller returns at once.
    bool Doom(const char* handler)
    {
        if (doomIn != handler)
            return false;
        doomIn.clear();
        delete takeAlong;
        delete this;
        return true;
    }
    void OnCreate(bool* cancel) override { Doom("OnCreate") || (YTestWin::OnCreate(cancel), true); }
    void OnCreated(bool* cancel) override { Doom("OnCreated") || (YTestWin::OnCreated(cancel), true); }
    void OnMove() override { Doom("OnMove") || (YTestWin::OnMove(), true); }
    void OnSize(int32_t state) override { Doom("OnSize") || (YTestWin::OnSize(state), true); }
    void OnSizeState(int32_t state) override { Doom("OnSizeState") || (YTestWin::OnSizeState(state), true); }
    void OnDestroy() override { Doom("OnDestroy") || (YTestWin::OnDestroy(), true); }
    void OnQueryClose(bool* cancel) override { Doom("OnQueryClose") || (YTestWin::OnQueryClose(cancel), true); }
    void OnShow() override { Doom("OnShow") || (YTestWin::OnShow(), true); }
    void OnHide() override { Doom("OnHide") || (YTestWin::OnHide(), true); }
    void OnKeyDown(YKeyEvent e, bool* handled) override { Doom("OnKeyDown") || (YTestWin::OnKeyDown(e, handled), true); }
    void OnKeyUp(YKeyEvent e, bool* handled) override { Doom("OnKeyUp") || (YTestWin::OnKeyUp(e, handled), true); }
    void OnCharInput(YChar ch, YStr* text, bool* handled) override
    {
        Doom("OnCharInput") || (YTestWin::OnCharInput(ch, text, handled), true);
    }
    void OnTimer(uint16_t id) override { Doom("OnTimer") || (YTestWin::OnTimer(id), true); }
    void OnCommand(uint16_t id, uint16_t code, uint16_t extra) override
    {
        Doom("OnCommand") || (YTestWin::OnCommand(id, code, extra), true);
    }
    void OnEraseBackground(bool* handled) override { Doom("OnEraseBackground") || (YTestWin::OnEraseBackground(handled), true); }
    void Paint(YDC* dc, const YRect& inner, const YRect& update) override
    {
        Doom("Paint") || (YTestWin::Paint(dc, inner, update), true);
    }
    void OnChildButtonDown(YMouseEvent e) override { Doom("OnChildButtonDown") || (YTestWin::OnChildButtonDown(e), true); }
    void OnMouseActivate(bool* activate) override { Doom("OnMouseActivate") || (YTestWin::OnMouseActivate(activate), true); }
};

struct DoomCase {
    const char* handler;
    int kind;
    void (*trigger)(HWND hwnd);
};

void SendKey(HWND hwnd, UINT message, WPARAM key, LPARAM lParam) { SendMessageW(hwnd, message, key, lParam); }

const DoomCase kDoomCases[] = {
    {"OnMove", kYwKindChild, [](HWND h) { SetWindowPos(h, nullptr, 7, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
    {"OnSize", kYwKindChild, [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 70, 50, SWP_NOMOVE | SWP_NOZORDER); }},
    {"OnSizeState", kYwKindChild, [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 70, 50, SWP_NOMOVE | SWP_NOZORDER); }},
    {"OnDestroy", kYwKindChild, [](HWND h) { DestroyWindow(h); }},
    {"OnQueryClose", kYwKindChild, [](HWND h) { SendMessageW(h, WM_CLOSE, 0, 0); }},
    {"OnQueryClose", kYwKindForm, [](HWND h) { SendMessageW(h, WM_CLOSE, 0, 0); }},
    {"OnQueryClose", kYwKindTopLevel, [](HWND h) { SendMessageW(h, WM_CLOSE, 0, 0); }},
    {"OnHide", kYwKindChild, [](HWND h) { SendMessageW(h, WM_CLOSE, 0, 0); }},
    {"OnShow", kYwKindChild, [](HWND h) { ShowWindow(h, SW_HIDE), ShowWindow(h, SW_SHOW); }},
    {"OnKeyDown", kYwKindChild, [](HWND h) { SendKey(h, WM_KEYDOWN, 'A', 1); }},
    {"OnKeyUp", kYwKindChild, [](HWND h) { SendKey(h, WM_KEYUP, 'A', static_cast<LPARAM>(0xC0000001u)); }},
    {"OnCharInput", kYwKindChild, [](HWND h) { SendKey(h, WM_CHAR, 'a', 1); }},
    {"OnTimer", kYwKindChild, [](HWND h) { SendMessageW(h, WM_TIMER, 7, 0); }},
    {"OnCommand", kYwKindChild, [](HWND h) { SendMessageW(h, WM_COMMAND, MAKEWPARAM(101, 0), 0); }},
    {"OnEraseBackground", kYwKindChild, [](HWND h) {
         HDC dc = GetDC(h);
         SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
         ReleaseDC(h, dc);
     }},
    // The erase that BeginPaint sends on the way to painting.
    {"OnEraseBackground", kYwKindChild, [](HWND h) { InvalidateRect(h, nullptr, TRUE), UpdateWindow(h); }},
    {"Paint", kYwKindChild, [](HWND h) { InvalidateRect(h, nullptr, FALSE), UpdateWindow(h); }},
    {"OnChildButtonDown", kYwKindChild,
     [](HWND h) { SendMessageW(h, WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(3, 3)); }},
    {"OnMouseActivate", kYwKindChild,
     [](HWND h) { SendMessageW(h, WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)); }},
};

TEST_F(YWinAliveTest, WindowDeletedInItsOwnHandlerIsNotTouchedAfterwards)
{
    YWinApp app;
    YTestWin host(nullptr, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(host, 0, 0, 200, 150));
    host.Show(SW_SHOWNOACTIVATE);
    for (const DoomCase& c : kDoomCases) {
        const std::string name = std::string(c.handler) + " of kind " + std::to_string(c.kind);
        SCOPED_TRACE(name);
        const int32_t handles = YwLiveWindowHandles();
        YMarkedWindowMemory memory;
        auto* window = new Doomed(nullptr, "", c.kind);
        window->SetLayoutRect(10, 10, 89, 59);
        ASSERT_TRUE(window->CreateDefault(&host, 5));
        window->Show(SW_SHOWNOACTIVATE);
        window->doomIn = c.handler;
        c.trigger(window->GetHandle());
        ASSERT_EQ(1, memory.Kept()) << "the handler was not reached";
        EXPECT_EQ("", memory.Touched());
        EXPECT_EQ(handles, YwLiveWindowHandles());
        EXPECT_EQ(nullptr, host.GetChildData()->children.GetHead());
    }
}

// A form given a window it cannot create deletes it, once: also when a creation handler of
// the window deleted it already (the caller must not delete it again), and when creation
// was cancelled (the window is left to nobody else).
TEST_F(YWinAliveTest, FormDeletesAWindowItCouldNotCreateOnce)
{
    YWinApp app;
    for (const char* handler : {"OnCreate", "OnCreated", "OnSize", "cancelled"}) {
        SCOPED_TRACE(handler);
        YMarkedWindowMemory memory;
        YForm<Doomed> form;
        auto* window = new Doomed(nullptr, "", kYwKindDialog);
        window->doomIn = handler;
        window->cancelCreate = window->doomIn == "cancelled";
        EXPECT_FALSE(form.CreateOrDelete(nullptr, 3, window));
        EXPECT_EQ(nullptr, form.GetWindow());
        EXPECT_EQ(1, memory.Kept());
        EXPECT_EQ("", memory.Touched());
    }
}

// Dismissing a top-level window goes on with its other children when one of them, as it
// is hidden, deletes itself and the sibling after it.
TEST_F(YWinAliveTest, DismissGoesOnWhenAChildDeletesItselfAndItsSiblingOnHide)
{
    YWinApp app;
    YTestRecorder rec;
    YMarkedWindowMemory memory;
    YTestWin top(&rec, "top", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(top, 0, 0, 200, 150));
    auto* first = new Doomed(&rec, "first");
    auto* second = new YTestWin(&rec, "second");
    YTestWin third(&rec, "third");
    for (YWin* w : {static_cast<YWin*>(first), static_cast<YWin*>(second), static_cast<YWin*>(&third)}) {
        w->SetLayoutRect(0, 0, 9, 9);
        ASSERT_TRUE(w->CreateDefault(&top, 1));
    }
    top.Show(SW_SHOWNOACTIVATE);
    first->doomIn = "OnHide";
    first->takeAlong = second;
    rec.Clear();
    EXPECT_TRUE(top.Dismiss(0));
    EXPECT_EQ(2, memory.Kept());
    EXPECT_EQ("", memory.Touched());
    EXPECT_TRUE(rec.Contains("third.OnQueryClose"));
}

// A modal dialog whose own timer tick ends it through its form: the loop ends, Show
// returns, and the tick's dispatch does not go on into the freed dialog.
TEST_F(YWinAliveTest, ModalDialogEndedFromItsOwnTimer)
{
    YWinApp app;
    YMarkedWindowMemory memory;
    YForm<Doomed> form;
    auto* dialog = new Doomed(nullptr, "", kYwKindDialog);
    dialog->SetModal(true);
    ASSERT_TRUE(form.Create(nullptr, 0, dialog));
    dialog->onTimer = [&form](uint16_t) { form.Destroy(); };
    ASSERT_TRUE(PostMessageW(dialog->GetHandle(), WM_TIMER, 3, 0));
    ArmWatchdog();
    form.Show();
    EXPECT_EQ(nullptr, form.GetWindow());
    EXPECT_EQ(1, memory.Kept());
    EXPECT_EQ("", memory.Touched());
}

// A control that names its owner without being in the owner's lists: the owner deleted by
// the control's own key handler is not asked for the key afterwards.
class OwnerEnder : public YTestWin {
public:
    OwnerEnder() : YTestWin(nullptr, "", kYwKindPopup) {}
    void OnKeyDown(YKeyEvent e, bool* handled) override
    {
        (void)e;
        (void)handled;  // not handled: the key goes on to the owner
        delete GetOwner();
    }
};

TEST_F(YWinAliveTest, ControlDoesNotReachAnOwnerItsKeyHandlerDeleted)
{
    YWinApp app;
    YMarkedWindowMemory memory;
    auto* owner = new YTestWin(nullptr, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(*owner, 0, 0, 100, 100));
    OwnerEnder control;
    control.SetLayoutRect(0, 0, 19, 19);
    ASSERT_TRUE(control.CreateDefault(nullptr, 1));
    control.SetOwner(owner);
    SendMessageW(control.GetHandle(), WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(nullptr, control.GetOwner());
    EXPECT_EQ(1, memory.Kept());
    EXPECT_EQ("", memory.Touched());
}

// A modeless window that reads its owner's data as it closes (a print preview reading the
// main window's print body), listed after its owner: at the end of the loop it ends first.
class Reader : public YTestWin {
public:
    Reader(YTestRecorder* rec, const int* ownerData) : YTestWin(rec, "owned", kYwKindForm), ownerData_(ownerData) {}
    void OnQueryClose(bool* cancel) override
    {
        Record("read " + std::to_string(*ownerData_));
        YTestWin::OnQueryClose(cancel);
    }

private:
    const int* ownerData_;
};

class OwnerWin : public YTestWin {
public:
    using YTestWin::YTestWin;
    ~OwnerWin() override { Record("owner deleted"); }
    int data = 1234;
};

TEST_F(YWinAliveTest, OwnedWindowsEndBeforeTheirOwnerWhateverTheListOrder)
{
    YTestRecorder rec;
    YWinApp app;
    YMarkedWindowMemory memory;
    YForm<OwnerWin> main;
    ASSERT_TRUE(main.Create(nullptr, 0, new OwnerWin(&rec, "main", kYwKindTopLevel)));
    YForm<Reader> preview;
    ASSERT_TRUE(preview.Create(main.GetWindow(), 9, new Reader(&rec, &main.GetWindow()->data)));
    main.Show();
    preview.Show();
    rec.Clear();
    YwExit(0);
    EXPECT_EQ(0, app.Run());
    std::vector<std::string> ends;
    for (const std::string& e : rec.Entries())
        if (e.find("read") != std::string::npos || e.find("OnDestroy") != std::string::npos ||
            e.find("deleted") != std::string::npos)
            ends.push_back(e);
    EXPECT_SEQUENCE(ends, {"owned.read 1234", "owned.OnDestroy", "main.OnDestroy", "main.owner deleted"});
    EXPECT_EQ("", memory.Touched());
}

}  // namespace

// A window whose handler waits in a loop of its own (a box, the printer driver's dialog) goes
// on with the window when that loop returns: what the loop delivers meanwhile (a close from
// another program, the end of the session, its end by its owner's report, its owner's end)
// neither closes nor deletes it then. Each waits until the loop has returned, and then
// takes place.
TEST_F(YWinAliveTest, AWindowEndsOnlyOnceTheLoopOfItsOwnHandlerHasReturned)
{
    YTestRecorder rec;
    YWinApp app;
    YMarkedWindowMemory memory;
    YForm<OwnerWin> main;
    ASSERT_TRUE(main.Create(nullptr, 0, new OwnerWin(&rec, "main", kYwKindTopLevel)));
    YForm<YTestWin> preview;
    ASSERT_TRUE(preview.Create(main.GetWindow(), 9, new YTestWin(&rec, "owned", kYwKindForm)));
    main.Show();
    preview.Show();
    YTestWin* owned = preview.GetWindow();
    YWinAlive ownedAlive(owned);
    YWinAlive mainAlive(main.GetWindow());
    {
        YWinOwnLoop loop(owned);
        EXPECT_EQ(0, SendMessageW(owned->GetHandle(), WM_CLOSE, 0, 0));
        EXPECT_EQ(0, SendMessageW(owned->GetHandle(), WM_QUERYENDSESSION, 0, 0));
        EXPECT_TRUE(owned->IsVisible());
        EXPECT_FALSE(rec.Contains("owned.OnQueryClose"));
        preview.Destroy();
        EXPECT_FALSE(ownedAlive.Gone());
        main.Destroy();
        EXPECT_FALSE(mainAlive.Gone());
        EXPECT_FALSE(ownedAlive.Gone());
        EXPECT_EQ(0, memory.Kept());
    }
    EXPECT_FALSE(ownedAlive.Gone());
    YTestPump();
    EXPECT_TRUE(ownedAlive.Gone());
    EXPECT_TRUE(mainAlive.Gone());
    EXPECT_EQ(2, memory.Kept());
    EXPECT_EQ("", memory.Touched());
}

// A close that waited for the loop takes place once the loop has returned.
TEST_F(YWinAliveTest, ACloseThatCameDuringALoopOfItsOwnClosesAfterIt)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<YTestWin> form;
    ASSERT_TRUE(form.Create(nullptr, 0, new YTestWin(&rec, "win", kYwKindForm)));
    form.Show();
    YTestWin* win = form.GetWindow();
    {
        YWinOwnLoop outer(win);
        {
            YWinOwnLoop inner(win);
            EXPECT_EQ(0, SendMessageW(win->GetHandle(), WM_CLOSE, 0, 0));
        }
        YTestPump();
        // The outer loop still runs.
        EXPECT_TRUE(win->IsVisible());
    }
    EXPECT_TRUE(win->IsVisible());
    YTestPump();
    EXPECT_FALSE(win->IsVisible());
    EXPECT_EQ(1u, rec.Matching("win.OnQueryClose").size());
    form.Destroy();
}

// A close waits for every loop that goes on with the window: a loop of a window it owns (the
// printer driver's dialog of the main window's preview), and, for a top-level window, whose
// close may end the program, any loop of the program. Then it is carried out. A window the
// loop does not go on with closes at once. The end of the session asked meanwhile is
// answered "not now" and is not carried out later: the session goes on.
TEST_F(YWinAliveTest, ACloseWaitsForEveryLoopThatGoesOnWithTheWindow)
{
    enum Loop { kOnOwned, kOnOther, kOnNone };
    const struct {
        const char* what;
        Loop loop;
        bool closeOther;  // the unrelated window is closed, not the top-level one
        UINT message;
        bool closesAfter;
        bool waits;
    } cases[] = {
        {"a close under a loop of a window it owns", kOnOwned, false, WM_CLOSE, true, true},
        {"a close under a loop of another window", kOnOther, false, WM_CLOSE, true, true},
        {"a close under a loop of no window", kOnNone, false, WM_CLOSE, true, true},
        {"the session's end under a loop of a window it owns", kOnOwned, false, WM_QUERYENDSESSION, false, true},
        {"the session's end under a loop of another window", kOnOther, false, WM_QUERYENDSESSION, false, true},
        {"an unrelated form's close under a loop of a window the top-level window owns", kOnOwned, true, WM_CLOSE,
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTestRecorder rec;
        YWinApp app;
        YForm<YTestWin> main;
        ASSERT_TRUE(main.Create(nullptr, 0, new YTestWin(&rec, "main", kYwKindTopLevel)));
        YForm<YTestWin> owned;
        ASSERT_TRUE(owned.Create(main.GetWindow(), 9, new YTestWin(&rec, "owned", kYwKindForm)));
        YForm<YTestWin> other;
        ASSERT_TRUE(other.Create(nullptr, 8, new YTestWin(&rec, "other", kYwKindForm)));
        main.Show();
        owned.Show();
        other.Show();
        YWin0* target = c.closeOther ? static_cast<YWin0*>(other.GetWindow()) : main.GetWindow();
        YWin0* looping = c.loop == kOnOwned ? static_cast<YWin0*>(owned.GetWindow())
                         : c.loop == kOnOther ? static_cast<YWin0*>(other.GetWindow())
                                              : nullptr;
        {
            YWinOwnLoop loop(looping);
            const LRESULT answer = SendMessageW(target->GetHandle(), c.message, 0, 0);
            YTestPump();
            EXPECT_EQ(c.waits ? 0 : 1, answer);
            EXPECT_EQ(c.waits, target->IsVisible());
        }
        YTestPump();
        EXPECT_EQ(!c.closesAfter, target->IsVisible());
        other.Destroy();
        owned.Destroy();
        main.Destroy();
    }
}

// A window that asked to hear it (a frame with dropped files waiting) is told once no loop of
// the program runs any more, not while an outer one still does.
class AwaitingWin : public YTestWin {
public:
    using YTestWin::YTestWin;
    void OnLoopsReturned() override { Record("OnLoopsReturned"); }
};

TEST_F(YWinAliveTest, AWindowAwaitingTheLoopsHearsOnceTheLastHasReturned)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<AwaitingWin> form;
    ASSERT_TRUE(form.Create(nullptr, 0, new AwaitingWin(&rec, "win", kYwKindForm)));
    form.Show();
    {
        YWinOwnLoop outer(nullptr);
        {
            YWinOwnLoop inner(form.GetWindow());
            form.GetWindow()->AwaitLoops();
        }
        YTestPump();
        EXPECT_FALSE(rec.Contains("win.OnLoopsReturned"));
    }
    YTestPump();
    EXPECT_EQ(1u, rec.Matching("win.OnLoopsReturned").size());
    form.Destroy();
}

// A window whose initial update removes it is not watched by the form that made it: the
// form holds nothing and reports that it could not make it.
class RemovedOnInitialUpdate : public YTestWin {
public:
    RemovedOnInitialUpdate() : YTestWin(nullptr, "", kYwKindTopLevel) {}
    void OnInitialUpdate() override { YwRemoveAppWindow(this); }
};

TEST_F(YWinAliveTest, AWindowItsInitialUpdateRemovedIsNotWatchedByItsForm)
{
    YWinApp app;
    YMarkedWindowMemory memory;
    {
        YForm<RemovedOnInitialUpdate> form;
        EXPECT_FALSE(form.Create(nullptr, 0, new RemovedOnInitialUpdate));
        EXPECT_EQ(nullptr, form.GetWindow());
    }
    {
        YForm<RemovedOnInitialUpdate> form;
        EXPECT_FALSE(form.CreateOrDelete(nullptr, 0, new RemovedOnInitialUpdate));
        EXPECT_EQ(nullptr, form.GetWindow());
    }
    EXPECT_EQ(2, memory.Kept());
    EXPECT_EQ("", memory.Touched());
}
