/*
 * Runs the window classes against real system windows and compares what the objects report with
 * what Windows says of the same handles. YTestWin objects write their callbacks into a
 * YTestRecorder, where a prefix such as "p." or "c." tells windows apart, so one list shows the
 * order across parent and child. Tests clear that list before the step they study. Plain YWin
 * objects serve where styles, rectangles, lists or pointers are read directly. Rectangles include
 * both edges: left 5 and right 104 make 100 pixels. DockTest gives the docking tests a parent of
 * known size, and the last tests swap in a fixed work area.
 */
#include "win/ywin0.h"

#include "gdi/ygdisystem.h"

#include <cstdint>

#include "win/ywin_testing.h"

namespace {

using YWin0Test = YWinTest;

TEST_F(YWin0Test, ClassLevelsOfTheChain)
{
    YWin0 w0;
    YWin1 w1;
    YWin2 w2;
    YWin3 w3;
    YWin4 w4;
    YWin w;
    // Calling through base pointers makes the answer depend on the object's own class; a class
    // that did not override the level would report that of its base. The step from YWin4 to YWin
    // is not one but a jump from 260 to 512.
    const YWin0* chain[] = {&w0, &w1, &w2, &w3, &w4, &w};
    const int32_t levels[] = {256, 257, 258, 259, 260, 512};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(levels[i], chain[i]->GetClassLevel()) << i;
}

TEST_F(YWin0Test, CreationCallsInOrderAndOnlyOnce)
{
    YTestRecorder rec;
    YTestWin parent(&rec, "p", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(parent, 10, 10, 300, 200));
    YTestWin child(&rec, "c", kYwKindChild);
    ASSERT_TRUE(child.Create(&parent, 7, YRect(5, 6, 104, 55)));
    // Both windows share the recorder, so the list also proves that the parent's creation has
    // finished, with its first move and size, before the child's begins. In both, the three
    // creation calls come ahead of the move and the size.
    EXPECT_SEQUENCE(rec.Entries(), {"p.OnPreCreate", "p.OnCreate", "p.OnCreated", "p.OnMove", "p.OnSizeState(0)",
                                    "p.OnSize(0)", "c.OnPreCreate", "c.OnCreate", "c.OnCreated", "c.OnMove",
                                    "c.OnSizeState(0)", "c.OnSize(0)"});
    EXPECT_EQ(7u, child.GetId());
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ(YRect(5, 6, 104, 55), child.GetRectInParent());
    ASSERT_NE(nullptr, parent.GetChildData());
    // The list counts from 1, so the first child added is at 1, not 0.
    EXPECT_EQ(&child, parent.GetChildData()->children.GetAt(1));

    // A second Create answers true and calls nothing.
    rec.Clear();
    // The different id and the empty rectangle would show if they were taken over; the id is still
    // 7 afterwards.
    EXPECT_TRUE(child.Create(&parent, 9, YRect()));
    EXPECT_TRUE(rec.Entries().empty());
    EXPECT_EQ(7u, child.GetId());
}

TEST_F(YWin0Test, ChildWithoutRectFlagUsesItsLayoutRect)
{
    YTestRecorder rec;
    YTestWin parent(&rec, "p", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 300, 200));
    YWin child;  // kind 1 from the constructor, never set: the layout rectangle counts
    child.SetLayoutRect(20, 30, 69, 49);
    ASSERT_TRUE(child.Create(&parent, 1, YRect(0, 0, 199, 199)));
    EXPECT_EQ(YRect(20, 30, 69, 49), child.GetRectInParent());
}

TEST_F(YWin0Test, CancelledCreation)
{
    YTestRecorder rec;
    YTestWin parent(&rec, "p", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 300, 200));
    YTestWin child(&rec, "c", kYwKindChild);
    child.cancelCreate = true;
    rec.Clear();
    // The answer false means the creation was cancelled, not that there is no handle: a caller
    // must not take one for the other.
    EXPECT_FALSE(child.Create(&parent, 1, YRect(0, 0, 9, 9)));
    // Both creation calls run; nothing after them; the handle stays.
    EXPECT_SEQUENCE(rec.Entries(), {"c.OnPreCreate", "c.OnCreate", "c.OnCreated"});
    EXPECT_NE(nullptr, child.GetHandle());
}

TEST_F(YWin0Test, CancelledTopLevelCreationEndsTheApplication)
{
    YTestRecorder rec;
    YTestWin window(&rec, "w", kYwKindTopLevel);
    window.cancelCreate = true;
    EXPECT_FALSE(CreateTopLevel(window, 0, 0, 100, 100));
    MSG msg;
    // Looking for WM_QUIT alone shows that the cancelled creation posted it. PM_REMOVE also takes
    // it off the thread's queue, where it would otherwise end a later message loop.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(0, YwGetExitCode());
}

TEST_F(YWin0Test, SizeStatesFollowMaximiseRestoreMinimise)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(window, 50, 50, 300, 200));
    window.Show(SW_SHOWNORMAL);
    YTestPump();
    // The steps build on each other and cannot be reordered: SW_RESTORE expects state 1 after
    // maximising but 0 after minimising. A command of -1 stands for a plain resize, which has to
    // report the state the step before it left.
    struct Step {
        int command;
        int32_t state;
    } steps[] = {{SW_MAXIMIZE, 3}, {SW_RESTORE, 1}, {-1, 1}, {SW_MINIMIZE, 2}, {SW_RESTORE, 0}, {-1, 0}};
    for (const Step& s : steps) {
        rec.Clear();
        // Adding the state keeps both resizes real changes. The first makes the window 321 wide;
        // after minimising and restoring, the second makes it 320. With the same size twice,
        // Windows would have no size change to report.
        if (s.command < 0)
            window.Resize(320 + s.state, 210, true);  // a plain resize keeps the state
        else
            window.Show(s.command);
        YTestPump();
        EXPECT_EQ(s.state, window.GetSizeState()) << s.command;
        const std::string expected = "OnSizeState(" + std::to_string(s.state) + ")";
        EXPECT_TRUE(rec.Contains(expected)) << s.command;
    }
}

TEST_F(YWin0Test, TopLevelSkipsTheFirstSizeAndMoveNotification)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 200, 100));
    rec.Clear();
    window.Resize(210, 110, true);
    window.Move(5, 5, true);
    window.Resize(220, 120, true);
    window.Move(6, 6, true);
    // Traced call by call: the resize to 210 gives just OnSizeState(0), the move to (5, 5) gives
    // nothing, the resize to 220 gives OnSizeState(0) and OnSize(0), and the move to (6, 6) gives
    // OnMove. The size state is therefore reported from the first resize on, while size and move
    // each miss one.
    EXPECT_SEQUENCE(rec.Entries(), {"OnSizeState(0)", "OnSizeState(0)", "OnSize(0)", "OnMove"});
}

TEST_F(YWin0Test, ShowWindowFromTheParentCallsNeitherShowNorHide)
{
    YTestRecorder rec;
    YTestWin parent(&rec, "p", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 200, 100));
    YTestWin popup(&rec, "q", kYwKindPopup);
    popup.SetVisibleOnCreate(false);
    ASSERT_TRUE(popup.Create(&parent, 1, YRect(0, 0, 49, 49)));
    parent.Show(SW_SHOWNORMAL);
    popup.Show(SW_SHOWNOACTIVATE);
    YTestPump();
    rec.Clear();
    // Minimising the owner hides its popups with lParam SW_PARENTCLOSING.
    parent.Show(SW_MINIMIZE);
    YTestPump();
    // The check after this one matters as much: it shows that the minimising reached the parent,
    // without which an empty list of hide calls would prove nothing.
    EXPECT_TRUE(rec.Matching("q.OnHide").empty());
    EXPECT_TRUE(rec.Contains("p.OnSizeState(2)"));
}

TEST_F(YWin0Test, QueryOpenKeepsAWindowMinimisedWhenNotAnswered)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 200, 100));
    EXPECT_EQ(1, window.SendMessage(WM_QUERYOPEN, 0, 0));
    // Windows opens a minimised window only if WM_QUERYOPEN is answered with a nonzero value, so 0
    // keeps it minimised. The message is sent by hand, so the window need not be minimised for
    // this test.
    window.SetAnswerQueryOpen(false);
    EXPECT_EQ(0, window.SendMessage(WM_QUERYOPEN, 0, 0));
}

TEST_F(YWin0Test, MinMaxRecordIsWrittenThroughTheMessagePointer)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindTopLevel);
    // The function writes through the pointer without testing it, so the window must not call it
    // for a null record such as the one sent at the end.
    window.onMinMax = [](MINMAXINFO* info) {
        info->ptMaxSize.x = 400;
        info->ptMaxSize.y = 300;
        info->ptMaxPosition.x = 10;
        info->ptMaxPosition.y = 20;
    };
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 200, 100));
    window.Show(SW_MAXIMIZE);
    YTestPump();
    // The right and bottom edges are included: 10 + 400 - 1 = 409 and 20 + 300 - 1 = 319.
    EXPECT_EQ(YRect(10, 20, 409, 319), window.GetWindowRect());
    EXPECT_EQ(0, window.SendMessage(WM_GETMINMAXINFO, 0, 0));  // a null record is ignored
}

TEST_F(YWin0Test, CloseHidesAndKeepsTheHandle)
{
    // A top-level window is dismissed, a form only hidden: both ask first.
    for (int kind : {kYwKindTopLevel, kYwKindForm}) {
        YTestRecorder rec;
        YTestWin window(&rec, "", kind);
        ASSERT_TRUE(CreateTopLevel(window, 0, 0, 200, 100));
        window.Show(SW_SHOWNORMAL);
        YTestPump();
        rec.Clear();
        window.Close();
        EXPECT_SEQUENCE(rec.Entries(), {"OnQueryClose", "OnHide"});
        EXPECT_NE(nullptr, window.GetHandle());
        EXPECT_FALSE(window.IsVisible());
        // The handle outlived the close, so showing the window again needs no new creation. This
        // second round starts from a visible window and has the close refused.
        window.Show(SW_SHOWNORMAL);
        window.cancelClose = true;
        // A refused WM_CLOSE is answered with 0, so the refusal has to be read from the window
        // still being visible, not from the return value.
        EXPECT_EQ(0, window.SendMessage(WM_CLOSE, 0, 0));
        EXPECT_TRUE(window.IsVisible());
    }
}

TEST_F(YWin0Test, RefusedCloseLeavesTheWindowVisible)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 200, 100));
    window.Show(SW_SHOWNORMAL);
    window.cancelClose = true;
    // A refused Dismiss does not keep its result: GetResult(0) still gives 0 below, not 5.
    EXPECT_FALSE(window.Dismiss(5));
    EXPECT_EQ(0, window.SendMessage(WM_CLOSE, 0, 0));
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(0, window.GetResult(0));
}

TEST_F(YWin0Test, DismissingATopLevelWindowDismissesItsChildren)
{
    YTestRecorder rec;
    YTestWin window(&rec, "w", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 200, 100));
    YTestWin a(&rec, "a"), b(&rec, "b");
    ASSERT_TRUE(a.Create(&window, 1, YRect(0, 0, 9, 9)));
    ASSERT_TRUE(b.Create(&window, 2, YRect(0, 20, 9, 29)));
    b.cancelClose = true;  // a refusing child does not stop its parent
    rec.Clear();
    EXPECT_TRUE(window.Dismiss(4));
    EXPECT_EQ(rec.Matching("a.").front(), "a.OnQueryClose");
    EXPECT_FALSE(a.IsVisible() && IsWindowVisible(a.GetHandle()) && GetWindowLongW(a.GetHandle(), GWL_STYLE) & WS_VISIBLE);
    // The style bit is read because IsWindowVisible also depends on the ancestors and would be
    // false for any child of a hidden parent, whether or not the child itself was hidden.
    EXPECT_TRUE(GetWindowLongW(b.GetHandle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(4, window.GetResult(0));
}

TEST_F(YWin0Test, FixedSizeTopLevelHasNoSizingBorder)
{
    YWin sizable, fixed;
    sizable.SetKind(kYwKindTopLevel, false);
    fixed.SetKind(kYwKindTopLevel, false);
    // The two windows differ in this flag alone, and it is set before creation, so a difference in
    // WS_THICKFRAME comes from it.
    fixed.SetFixedSize(true);
    ASSERT_TRUE(CreateTopLevel(sizable, 0, 0, 100, 100));
    ASSERT_TRUE(CreateTopLevel(fixed, 0, 0, 100, 100));
    EXPECT_TRUE(GetWindowLongW(sizable.GetHandle(), GWL_STYLE) & WS_THICKFRAME);
    EXPECT_FALSE(GetWindowLongW(fixed.GetHandle(), GWL_STYLE) & WS_THICKFRAME);
}

TEST_F(YWin0Test, KindGivesTheSystemStyles)
{
    YWin parent;
    parent.SetKind(kYwKindTopLevel, false);
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 200, 200));
    // A row passes if the style has every bit of must and none of mustNot. The flag underParent
    // stands for two links that have to agree: the system's parent or owner handle, and the entry
    // in the parent object's list of children.
    struct Case {
        uint16_t kind;
        DWORD must;
        DWORD mustNot;
        bool underParent;
        bool noParentNotify;
    } cases[] = {
        {kYwKindTopLevel, WS_CAPTION | WS_THICKFRAME, WS_CHILD | WS_POPUP, false, true},
        {kYwKindChild, WS_CHILD | WS_VISIBLE, WS_CAPTION, true, false},
        {kYwKindPopup, WS_POPUP, WS_CAPTION | WS_CHILD, true, false},
        {kYwKindDialog, WS_POPUP | WS_CAPTION, WS_CHILD | WS_THICKFRAME, true, true},
        {kYwKindForm, WS_CAPTION | WS_THICKFRAME, WS_CHILD, false, true},
        {kYwKindChildForm, WS_CHILD | WS_CAPTION | WS_THICKFRAME, WS_POPUP, true, false},
    };
    for (const Case& c : cases) {
        YWin window;
        window.SetKind(c.kind, false);
        window.SetLayoutRect(0, 0, 49, 49);
        // Every kind is given the parent, also the top-level window and the form, whose rows
        // expect no link to it. It is the kind, not the argument, that decides whether the window
        // hangs under the parent.
        ASSERT_TRUE(window.Create(&parent, 1, YRect(0, 0, 49, 49))) << c.kind;
        const auto style = static_cast<DWORD>(GetWindowLongW(window.GetHandle(), GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongW(window.GetHandle(), GWL_EXSTYLE));
        // Comparing with the whole mask matters because WS_CAPTION consists of two bits, one of
        // which is WS_BORDER: a window with a mere border would pass a test for nonzero.
        EXPECT_EQ(c.must, style & c.must) << c.kind;
        EXPECT_EQ(0u, style & c.mustNot) << c.kind;
        EXPECT_EQ(c.noParentNotify, (exStyle & WS_EX_NOPARENTNOTIFY) != 0) << c.kind;
        // GetParent returns an owner just for WS_POPUP windows and null for overlapped ones, which
        // would hide a wrong owner. For windows that are not children the owner is therefore asked
        // for by name.
        const HWND systemParent = (style & WS_CHILD) ? GetParent(window.GetHandle())
                                                     : GetWindow(window.GetHandle(), GW_OWNER);
        EXPECT_EQ(c.underParent ? parent.GetHandle() : nullptr, systemParent) << c.kind;
        EXPECT_EQ(c.underParent, parent.GetChildData()->children.NodeOf(&window) != nullptr) << c.kind;
    }
}

TEST_F(YWin0Test, PopupRectIsRelativeToTheParentWindow)
{
    YWin parent;
    parent.SetKind(kYwKindTopLevel, false);
    ASSERT_TRUE(CreateTopLevel(parent, 100, 80, 300, 200));
    YWin popup;
    popup.SetKind(kYwKindPopup, false);
    ASSERT_TRUE(popup.Create(&parent, 1, YRect()));
    // The parent stands at (100, 80), so the right edge comes to 100 + 99 = 199 and the bottom to
    // 80 + 49 = 129 on the screen.
    popup.SetRect(0, 0, 99, 49, true);
    EXPECT_EQ(YRect(100, 80, 199, 129), popup.GetWindowRect());
}

// Placing a window where it already stands asks nothing of the system (layouts place every
// child again, and each call costs a round trip); anywhere else moves it. Children, popups
// (placed relative to the parent window) and top-level windows alike.
TEST_F(YWin0Test, SetRectToWhereTheWindowStandsSendsItNothing)
{
    class PlacingHook : public YWinMsgHook {
    public:
        LRESULT HookMessage(YWinMessage* message, bool* handled) override
        {
            // SetWindowPos sends WM_WINDOWPOSCHANGING even if nothing changes in the end, so a
            // count of 0 shows that the system was not asked at all. The comparison adds 0 or 1.
            placings += message->message == WM_WINDOWPOSCHANGING;
            return YWinMsgHook::HookMessage(message, handled);
        }
        int placings = 0;
    };
    YWin parent;
    parent.SetKind(kYwKindTopLevel, false);
    ASSERT_TRUE(CreateTopLevel(parent, 100, 80, 300, 200));
    YWin child;
    child.SetKind(kYwKindChild, false);
    ASSERT_TRUE(child.Create(&parent, 2, YRect(10, 10, 59, 39)));
    YWin popup;
    popup.SetKind(kYwKindPopup, false);
    ASSERT_TRUE(popup.Create(&parent, 1, YRect()));
    for (YWin* window : {&child, &popup, &parent}) {
        SCOPED_TRACE(window == &child ? "child" : window == &popup ? "popup" : "top-level");
        window->SetRect(20, 30, 319, 229, true);
        const YRect placed = window->GetWindowRect();
        // Attached after the first placement, so that the count starts with the repeated one.
        PlacingHook hook;
        window->AddMessageHook(&hook);
        window->SetRect(20, 30, 319, 229, true);
        EXPECT_EQ(hook.placings, 0);
        EXPECT_EQ(window->GetWindowRect(), placed);
        // One pixel wider is the smallest change: it must get through, and move no other edge.
        window->SetRect(20, 30, 320, 229, true);
        EXPECT_GE(hook.placings, 1);
        EXPECT_EQ(window->GetWindowRect(), YRect(placed.left, placed.top, placed.right + 1, placed.bottom));
        window->RemoveMessageHook(&hook);
    }
}

TEST_F(YWin0Test, ObjectIsForgottenAfterDestroy)
{
    YTestRecorder rec;
    YTestWin window(&rec, "", kYwKindTopLevel);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 100, 100));
    // Switched on after creation, so the recorded messages are those of the destruction.
    window.recordMessages = true;
    rec.Clear();
    window.DestroyHandle();
    EXPECT_EQ(nullptr, window.GetHandle());
    // WM_DESTROY reaches the object, WM_NCDESTROY no longer does.
    EXPECT_TRUE(rec.Contains("msg " + std::to_string(WM_DESTROY)));
    EXPECT_TRUE(rec.Contains("OnDestroy"));
    EXPECT_FALSE(rec.Contains("msg " + std::to_string(WM_NCDESTROY)));
}

TEST_F(YWin0Test, RecreatedWindowKeepsItsLists)
{
    YWin parent;
    parent.SetKind(kYwKindTopLevel, false);
    ASSERT_TRUE(CreateTopLevel(parent, 0, 0, 200, 100));
    // The control is never created: the tab stop list takes the object without a handle, and does
    // not count it among the children, of which there is one at the end.
    YWin child, control;
    ASSERT_TRUE(child.Create(&parent, 3, YRect(0, 0, 9, 9)));
    parent.AddTabStop(&control);
    parent.SetTabOrder("3");
    parent.DestroyHandle();
    EXPECT_EQ(nullptr, child.GetHandle());  // the system destroyed the child with it
    ASSERT_TRUE(parent.CreateDefault(nullptr, 0));
    ASSERT_TRUE(child.Create(&parent, 3, YRect(0, 0, 9, 9)));
    ASSERT_NE(nullptr, parent.GetChildData());
    // The child was created twice under the same parent object, yet stands in the list once.
    EXPECT_EQ(1, parent.GetChildData()->children.GetCount());
    EXPECT_EQ(&control, parent.GetChildData()->tabStops.GetAt(1));
    EXPECT_TRUE(YwStrEqualsCStr(parent.GetChildData()->tabOrder, "3"));
}

TEST_F(YWin0Test, TabOrderText)
{
    YWin window;
    window.EnableChildData();
    window.SetKind(kYwKindTopLevel, false);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 100, 100));
    // This first text is there to be replaced. SetTabOrder drops it and leaves "101"; the next
    // append puts the comma in itself and gives "101,102,103".
    window.AppendTabOrder("100");
    window.SetTabOrder("101");
    window.AppendTabOrder("102,103");
    EXPECT_TRUE(YwStrEqualsCStr(window.GetChildData()->tabOrder, "101,102,103"));
}

TEST_F(YWin0Test, DeletedParentLeavesNoPointerInItsChildren)
{
    // On the heap, so that the parent can go before its children; as a local declared ahead of
    // them it would be destroyed last.
    auto* parent = new YWin;
    parent->SetKind(kYwKindTopLevel, false);
    ASSERT_TRUE(CreateTopLevel(*parent, 0, 0, 200, 100));
    YWin child, control;
    ASSERT_TRUE(child.Create(parent, 1, YRect(0, 0, 9, 9)));
    parent->AddTabStop(&control);
    // Covers the second kind of link: the child got its owner through Create, while this control
    // has no handle and got it through SetParent. Deleting the parent has to clear both.
    control.SetParent(parent);
    EXPECT_EQ(parent, child.GetOwner());
    delete parent;
    EXPECT_EQ(nullptr, child.GetParent());
    EXPECT_EQ(nullptr, child.GetOwner());
    EXPECT_EQ(nullptr, control.GetOwner());
    EXPECT_EQ(nullptr, child.GetHandle());
}

TEST_F(YWin0Test, DeletedWindowLeavesNoGlobalPointingAtIt)
{
    YWinApp app;
    auto* window = new YWin;
    window->SetKind(kYwKindTopLevel, false);
    ASSERT_EQ(window, YwAddAppWindow(nullptr, 0, window));
    // Together with the application's window list this makes three places that hold the bare
    // pointer, and each would dangle if the destructor missed it.
    YwSetMainWindow(window);
    YwSetKeyTarget(window);
    delete window;
    EXPECT_EQ(nullptr, YwGetMainWindow());
    EXPECT_EQ(nullptr, YwGetKeyTarget());
    EXPECT_EQ(0, YwGetAppWindows().GetCount());
}

// A hook that answers one message itself and counts what it sees.
class CountingHook : public YWinMsgHook {
public:
    // The default 0 is WM_NULL, so a hook made without an argument passes on every other message.
    explicit CountingHook(UINT swallow = 0) : swallow_(swallow) {}
    LRESULT HookMessage(YWinMessage* message, bool* handled) override
    {
        // Counted before the decision, so a message the hook answers itself is counted too.
        ++seen;
        if (message->message == swallow_) {
            *handled = true;
            return 77;
        }
        // The base method hands the message on to the next hook and finally to the window. Without
        // this call, hooks added earlier would see nothing.
        return YWinMsgHook::HookMessage(message, handled);
    }
    int seen = 0;

private:
    UINT swallow_;
};

TEST_F(YWin0Test, HooksSeeMessagesFirstAndUnlinkWhenFreed)
{
    YWin window;
    window.SetKind(kYwKindTopLevel, false);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 100, 100));
    CountingHook outer(WM_QUERYOPEN);
    auto* inner = new CountingHook(WM_USER + 1);
    window.AddMessageHook(&outer);
    window.AddMessageHook(inner);  // now at the head
    // The newest hook is asked first, and its 77 becomes the result of SendMessage. As it marks
    // the message handled, the older hook does not see it and still counts 0.
    EXPECT_EQ(77, window.SendMessage(WM_USER + 1, 0, 0));
    EXPECT_EQ(0, outer.seen);
    EXPECT_EQ(77, window.SendMessage(WM_QUERYOPEN, 0, 0));
    EXPECT_EQ(1, outer.seen);
    // Freeing the hook at the head has to make the older one the new head. The next WM_QUERYOPEN
    // then reaches it directly and takes its count from 1 to 2.
    delete inner;
    EXPECT_EQ(&outer, window.GetMessageHooks());
    EXPECT_EQ(1, window.SendMessage(WM_QUERYOPEN, 0, 0) == 77 ? 1 : 0);
    EXPECT_EQ(2, outer.seen);
}

TEST_F(YWin0Test, HookOutlivingItsWindowIsUnlinked)
{
    // Declared outside the block, so it outlives the window. If the window left its pointer in the
    // hook, the hook would unlink itself from a destroyed window when freed in its turn.
    CountingHook hook;
    {
        YWin window;
        window.AddMessageHook(&hook);
        EXPECT_EQ(&window, hook.GetWindow());
    }
    EXPECT_EQ(nullptr, hook.GetWindow());
}

// ---- Docking and anchors ----

// A parent of 300 x 200 client pixels with children added by the tests.
class DockTest : public YWinTest {
protected:
    void SetUp() override
    {
        YWinTest::SetUp();
        parent.EnableChildData();
        parent.SetKind(kYwKindPopup, false);  // no frame: the client area is the window
        parent.SetLayoutRect(0, 0, 299, 199);
        ASSERT_TRUE(parent.CreateDefault(nullptr, 0));
        // The expected numbers of the docking tests rest on this client area, so a parent with a
        // frame or another size fails here, not later in a layout.
        ASSERT_EQ(YRect(0, 0, 299, 199), parent.GetClientRect());
    }
    void TearDown() override
    {
        parent.DestroyHandle();
        YWinTest::TearDown();
    }
    // Dock side and anchor are set before Create because an anchor changes the rectangle a window
    // is created with. The bars are laid out in the order they are added here.
    void AddChild(YWin& child, uint16_t dock, uint32_t anchor, const YRect& layout)
    {
        child.SetKind(kYwKindChild, false);
        child.SetDockAlign(dock);
        child.SetAnchor(anchor);
        ASSERT_TRUE(child.Create(&parent, 0, layout));
    }
    YWin parent;
};

TEST_F(DockTest, BarsStackFromTheOutsideAndFillTakesTheRest)
{
    YWin top1, top2, bottom, left, fill;
    // With these flags the right value is a distance from the parent's right edge and the bottom
    // value an offset from the top. For top2, (0, 24, 0, 9) gives right 299 - 0 = 299 and bottom
    // 24 + 9 = 33, a bar of 10 rows.
    const uint32_t wide = kYwAnchorRightFromRight | kYwAnchorHeight;
    AddChild(top1, kYwDockTop, wide, YRect(0, 0, 0, 23));
    AddChild(top2, kYwDockTop, wide, YRect(0, 24, 0, 9));
    // Here top and bottom both count upwards from the parent's last row: 199 - 19 = 180 and 199 -
    // 0 = 199.
    AddChild(bottom, kYwDockBottom, kYwAnchorRightFromRight | kYwAnchorTopFromBottom | kYwAnchorBottomFromBottom,
             YRect(0, 19, 0, 0));
    AddChild(left, kYwDockLeft, kYwAnchorWidth | kYwAnchorBottomFromBottom, YRect(0, 34, 49, 20));
    // An empty rectangle will do, as the window gets what the bars leave: from 49 + 1 = 50 to 299
    // across and from 33 + 1 = 34 to 180 - 1 = 179 down.
    AddChild(fill, kYwDockFill, 0, YRect());
    parent.LayoutDockedChildren();
    EXPECT_EQ(YRect(0, 0, 299, 23), top1.GetRectInParent());
    EXPECT_EQ(YRect(0, 24, 299, 33), top2.GetRectInParent());
    EXPECT_EQ(YRect(0, 180, 299, 199), bottom.GetRectInParent());
    EXPECT_EQ(YRect(0, 34, 49, 179), left.GetRectInParent());
    EXPECT_EQ(YRect(50, 34, 299, 179), fill.GetRectInParent());
}

TEST_F(DockTest, AnchorsCountFromTheParentsRightAndBottom)
{
    YWin a;
    // The left edge is 299 - 100 = 199 and the right edge 199 + 20 = 219. Widening the parent by
    // 100 moves both by 100, and the width stays.
    AddChild(a, kYwDockNone, kYwAnchorLeftFromRight | kYwAnchorWidth, YRect(100, 5, 20, 25));
    parent.LayoutDockedChildren();
    EXPECT_EQ(YRect(199, 5, 219, 25), a.GetRectInParent());
    // Sizing the parent lays its children out again.
    parent.Resize(400, 200, true);
    EXPECT_EQ(YRect(299, 5, 319, 25), a.GetRectInParent());
}

TEST_F(DockTest, NarrowBarDoesNotWidenTheRest)
{
    YWin left1, left2, fill;
    AddChild(left1, kYwDockLeft, kYwAnchorBottomFromBottom | kYwAnchorWidth, YRect(0, 0, 59, 0));
    // This bar ends at 29, inside the columns 0 to 59 that the first one has taken. The space left
    // must keep starting at 60 and not fall back to 30.
    AddChild(left2, kYwDockLeft, kYwAnchorBottomFromBottom | kYwAnchorWidth, YRect(0, 0, 29, 0));
    AddChild(fill, kYwDockFill, 0, YRect());
    parent.LayoutDockedChildren();
    EXPECT_EQ(60, fill.GetRectInParent().left);
}

TEST_F(DockTest, UnanchoredBarTakesItsRectangleFromWhereItStands)
{
    YWin bar, fill;
    AddChild(bar, kYwDockTop, 0, YRect(0, 0, 299, 29));
    AddChild(fill, kYwDockFill, 0, YRect());
    parent.LayoutDockedChildren();
    EXPECT_EQ(YRect(0, 0, 299, 29), bar.GetRectInParent());
    EXPECT_EQ(YRect(0, 30, 299, 199), fill.GetRectInParent());
}

TEST_F(DockTest, AnchoredWindowIsCreatedFillingItsParentThenPlaced)
{
    YWin a;
    a.SetKind(kYwKindChild, false);
    a.SetAnchor(kYwAnchorRightFromRight | kYwAnchorBottomFromBottom);
    // An anchored child does not get its place from Create: it covers the parent until
    // LayoutDockedChildren runs, which then gives 299 - 10 = 289 and 199 - 10 = 189.
    ASSERT_TRUE(a.Create(&parent, 0, YRect(10, 10, 10, 10)));
    EXPECT_EQ(YRect(0, 0, 299, 199), a.GetRectInParent());
    parent.LayoutDockedChildren();
    EXPECT_EQ(YRect(10, 10, 289, 189), a.GetRectInParent());
}

// A work area with task bars at the top and the left: right and bottom are one past its
// last pixel, so it holds 1000 x 800 from (100, 50).
bool OffsetWorkArea(RECT* out)
{
    *out = RECT{100, 50, 1100, 850};
    return true;
}

// Every window placed on the screen takes the same corner: flush with the edge it crossed.
const struct PlaceCase {
    // The right and bottom fields hold a size here, not edges, and the tests must convert them
    // before using them as a rectangle.
    YRect placed;  // x, y, width, height
    YPoint expected;
} kPlaceCases[] = {
    {{150, 100, 200, 100}, {150, 100}},    // inside: stays
    {{0, 0, 200, 100}, {100, 50}},         // under the task bars: on the area's corner
    {{50, 60, 200, 100}, {100, 60}},       // off at the left
    {{80, 20, 200, 100}, {100, 50}},       // off at the left and the top
    {{100, 50, 1000, 800}, {100, 50}},     // the whole area
    {{950, 800, 200, 100}, {900, 750}},    // off at the right and bottom: flush with them
    {{5000, 5000, 400, 300}, {700, 550}},  // far off: the whole window comes back
    {{-5000, 5000, 400, 300}, {100, 550}},
    {{200, 100, 1200, 900}, {100, 50}},    // larger than the area: the top-left corner on it
    {{900, 10, 1001, 801}, {100, 50}},
    {{INT32_MAX - 5, INT32_MIN + 5, 400, 300}, {700, 50}},
};

TEST(YwPlaceOnWorkAreaTest, CornerLiesOnTheWorkAreaFlushWithTheEdgeItCrossed)
{
    // The replaced function serves the whole program, so it is put back at the end. The loop uses
    // EXPECT, which goes on after a failure and so still reaches that line.
    const YwWorkAreaFn previous = YwSetWorkAreaFn(&OffsetWorkArea);
    // A window of 200 x 100 at (950, 800) would end past (1100, 850), so it moves to 1100 - 200 =
    // 900 and 850 - 100 = 750. For one 1200 wide the same sum gives -100, and the left edge wins
    // with 100. The row near INT32_MAX needs sums that do not overflow.
    for (const PlaceCase& c : kPlaceCases) {
        EXPECT_EQ(c.expected, YwPlaceOnWorkArea(c.placed.left, c.placed.top, c.placed.right, c.placed.bottom))
            << c.placed.left << "," << c.placed.top << " " << c.placed.right << "x" << c.placed.bottom;
    }
    YwSetWorkAreaFn(previous);
}

TEST_F(YWin0Test, KeepWindowInWorkArea)
{
    const YwWorkAreaFn previous = YwSetWorkAreaFn(&OffsetWorkArea);
    YWin window;
    window.SetKind(kYwKindPopup, false);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 10, 10));
    for (const PlaceCase& c : kPlaceCases) {
        if (c.placed.left > 30000 || c.placed.left < -30000 || c.placed.top < -30000)
            continue;  // beyond what a window's place holds
        // Turns position and size into included edges: 200 wide from 150 ends at 349.
        window.SetRect(c.placed.left, c.placed.top, c.placed.left + c.placed.right - 1,
                       c.placed.top + c.placed.bottom - 1, false);
        YwKeepWindowInWorkArea(&window);
        EXPECT_EQ(c.expected, window.GetWindowPos()) << c.placed.left << "," << c.placed.top;
        // The window is moved but not shrunk, even where it is larger than the work area.
        EXPECT_EQ(YSize(c.placed.right, c.placed.bottom), window.GetWindowSize());
    }
    // No window is accepted too; the call just has to return.
    YwKeepWindowInWorkArea(nullptr);
    YwSetWorkAreaFn(previous);
}

}  // namespace
