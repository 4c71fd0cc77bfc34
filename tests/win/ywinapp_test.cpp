/*
 * Runs the program's message loops on real windows and checks how they end: through an exit code,
 * the last visible top-level window closing, or a modal window being dismissed or deleted. A form
 * creates and holds a window and enters it in the program's window list, which the end of the main
 * loop empties. Run and a modal Show block until their loop ends, so code that must act meanwhile
 * is handed to Scripted::RunSoon beforehand and runs from a timer tick. The remaining tests cover
 * the list itself, the main window property and the bounded trace.
 */
#include "win/ywinapp.h"

#include "win/ywin_testing.h"
#include "win/ywinmemory_testing.h"

#include <string>

namespace {

using YWinAppTest = YWinTest;

// Copies the trace out by its length, so the result stays as it was when later entries are
// appended; no trace gives an empty string.
std::string TraceText()
{
    const YStr* trace = YwGetTrace();
    if (!trace)
        return std::string();
    return std::string(reinterpret_cast<const char*>(trace->Buffer()), static_cast<size_t>(trace->Length()));
}

// A top-level window listed through a form, shown and given a timer that runs code once.
class Scripted : public YTestWin {
public:
    Scripted(YTestRecorder* rec, const char* tag, int kind = kYwKindTopLevel) : YTestWin(rec, tag, kind) {}
    // The code runs only when a loop dispatches the tick. A second call before that replaces the
    // code still waiting.
    void RunSoon(std::function<void()> code)
    {
        soon_ = std::move(code);
        timer_.Set(this, 1, 1);
        timer_.Start();
    }
    void OnTimer(uint16_t id) override
    {
        YTestWin::OnTimer(id);
        // Timer and stored code are both cleared before the call, so code that calls RunSoon on
        // this same window again keeps its new timer and its new code.
        timer_.Stop();
        if (soon_) {
            auto code = std::move(soon_);
            soon_ = nullptr;
            code();
        }
    }

private:
    YWindowTimer timer_;
    std::function<void()> soon_;
};

TEST_F(YWinAppTest, ExitCodeOfYwExitIsWhatRunReturns)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<Scripted> form;
    ASSERT_TRUE(form.Create(nullptr, 0, new Scripted(&rec, "main")));
    form.Show();
    form.GetWindow()->RunSoon([] { YwExit(3); });
    ArmWatchdog();
    EXPECT_EQ(3, app.Run());
    EXPECT_EQ(0, YwGetAppWindows().GetCount());  // the loop's end destroyed the listed window
    // Close(0) stands before YwMainLoopEnd: the listed window is closed as part of the loop's end,
    // not after it.
    EXPECT_EQ(std::string("###BEGIN:YwMainLoopBegin:YwExit:_YwExit:Close(0):YwMainLoopEnd:"), TraceText());
    // Closing it did not leave another WM_QUIT behind for the steps after the loop.
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(YWinAppTest, LoopEndClosesDestroysAndDeletesListedWindowsInOrder)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<YTestWin> shown, hidden;
    ASSERT_TRUE(shown.Create(nullptr, 1, new YTestWin(&rec, "shown", kYwKindTopLevel)));
    ASSERT_TRUE(hidden.Create(nullptr, 2, new YTestWin(&rec, "hidden", kYwKindForm)));
    shown.Show();
    rec.Clear();
    // The quit is requested before the loop starts, so Run finds it waiting and goes straight to
    // ending the listed windows.
    YwExit(0);
    EXPECT_EQ(0, app.Run());
    // The window that was never shown is neither asked to close nor hidden, just destroyed. Each
    // window finishes its steps before the next one in the list begins.
    EXPECT_SEQUENCE(rec.Entries(), {"shown.OnQueryClose", "shown.OnHide", "shown.OnDestroy", "hidden.OnDestroy"});
    EXPECT_EQ(0, YwGetAppWindows().GetCount());
}

TEST_F(YWinAppTest, QuitWithoutCodeKeepsTheStoredOne)
{
    YWinApp app;
    // No code is passed here, so Run answers with the stored one, still 0.
    _YwExit();
    EXPECT_EQ(0, app.Run());
}

TEST_F(YWinAppTest, LastVisibleTopLevelWindowEndsTheLoop)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<Scripted> one, two;
    YForm<YTestWin> hidden;
    ASSERT_TRUE(one.Create(nullptr, 1, new Scripted(&rec, "one")));
    ASSERT_TRUE(two.Create(nullptr, 2, new Scripted(&rec, "two")));
    // Never shown, so it must not count as a window left: the loop ends although this one still
    // exists.
    ASSERT_TRUE(hidden.Create(nullptr, 3, new YTestWin(&rec, "hidden", kYwKindTopLevel)));
    one.Show();
    two.Show();
    // Closing before the loop runs never ends it.
    EXPECT_FALSE(YwNoTopLevelWindowLeft());
    one.GetWindow()->RunSoon([&] {
        rec.Add("closing one");
        one.GetWindow()->Close();
        // Started only from the first window's tick: if closing the first had already ended the
        // loop, "closing two" would be missing from the record.
        two.GetWindow()->RunSoon([&] {
            rec.Add("closing two");
            two.GetWindow()->Close();
        });
    });
    ArmWatchdog();
    EXPECT_EQ(0, app.Run());
    EXPECT_SEQUENCE(rec.Matching("closing"), {"closing one", "closing two"});
    EXPECT_TRUE(rec.Contains("one.OnHide"));
    EXPECT_TRUE(rec.Contains("two.OnHide"));
}

TEST_F(YWinAppTest, ModalFormReturnsTheResultPassedToDismiss)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<Scripted> main;
    ASSERT_TRUE(main.Create(nullptr, 0, new Scripted(&rec, "main")));
    main.Show();
    YWin0* parent = main.GetWindow();
    auto* dialog = new Scripted(&rec, "dlg", kYwKindDialog);
    dialog->SetModal(true);
    dialog->SetLayoutRect(0, 0, 99, 99);
    YForm<Scripted> form;
    ASSERT_TRUE(form.Create(parent, 5, dialog));
    EXPECT_EQ(1, YwGetAppWindows().GetCount() - 1);
    // Starts as true so that the check below fails if the tick never ran.
    bool parentWasEnabled = true;
    dialog->RunSoon([&] {
        parentWasEnabled = parent->IsEnabled();
        dialog->Dismiss(42);
    });
    ArmWatchdog();
    EXPECT_EQ(42, form.Show());
    EXPECT_FALSE(parentWasEnabled);
    EXPECT_TRUE(parent->IsEnabled());  // hiding the modal window gave the input back
    // Dismiss only hides the dialog; it exists until the form destroys it, which is why the
    // pointer can still be used here.
    EXPECT_FALSE(dialog->IsVisible());
    // The parent given to Create does not take a dialog into its child list.
    EXPECT_EQ(nullptr, parent->GetChildData()->children.NodeOf(dialog));
    EXPECT_TRUE(form.Destroy());
    EXPECT_EQ(nullptr, form.GetWindow());
    main.Destroy();
}

TEST_F(YWinAppTest, ModalWindowDeletedInsideItsLoopEndsIt)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<Scripted> form;
    auto* dialog = new Scripted(&rec, "dlg", kYwKindDialog);
    dialog->SetModal(true);
    ASSERT_TRUE(form.Create(nullptr, 0, dialog));
    Scripted other(&rec, "other");  // deletes the dialog from outside its own handlers
    other.SetKind(kYwKindPopup, false);
    // Created without a form and therefore not listed, so the count below is 0 while this window
    // is still alive.
    ASSERT_TRUE(other.CreateDefault(nullptr, 0));
    other.RunSoon([&] { form.Destroy(); });
    ArmWatchdog();
    form.Show();
    EXPECT_EQ(nullptr, form.GetWindow());
    EXPECT_EQ(0, YwGetAppWindows().GetCount());
}

TEST_F(YWinAppTest, QuitInsideAModalLoopEndsTheMainLoopToo)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<Scripted> main;
    ASSERT_TRUE(main.Create(nullptr, 0, new Scripted(&rec, "main")));
    main.Show();
    YForm<Scripted> form;
    main.GetWindow()->RunSoon([&] {
        auto* dialog = new Scripted(&rec, "dlg", kYwKindDialog);
        dialog->SetModal(true);
        ASSERT_TRUE(form.Create(main.GetWindow(), 5, dialog));
        // This tick arrives in the dialog's loop, which runs inside the main window's tick, itself
        // inside Run. The quit has to end the inner loop, let the outer callback finish, and then
        // end Run with 3.
        dialog->RunSoon([] { YwExit(3); });
        form.Show();
        rec.Add("modal loop ended");
    });
    ArmWatchdog();
    EXPECT_EQ(3, app.Run());
    EXPECT_TRUE(rec.Contains("modal loop ended"));
}

TEST_F(YWinAppTest, QuitInAModalLoopBeforeTheMainLoopEndsItAtOnce)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<Scripted> form;
    auto* dialog = new Scripted(&rec, "dlg", kYwKindDialog);
    dialog->SetModal(true);
    ASSERT_TRUE(form.Create(nullptr, 0, dialog));
    dialog->RunSoon([] { YwExit(5); });
    ArmWatchdog();
    form.Show();
    // The modal loop has already met the quit, yet Run must still return 5 instead of waiting for
    // another.
    EXPECT_EQ(5, app.Run());
}

TEST_F(YWinAppTest, PumpLeavesWmQuitForTheLoop)
{
    PostQuitMessage(7);
    // Windows hands out WM_QUIT only once no posted message is left, so the pump meets this
    // message first although it was posted second. The unfiltered peek below finding WM_QUIT
    // proves that this one was taken.
    PostMessageW(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(0, YwPumpMessages());
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(7u, msg.wParam);
}

DWORD WINAPI SendClose(void* hwnd)
{
    // Sending to a window of another thread blocks until that thread has handled the message.
    SendMessageW(static_cast<HWND>(hwnd), WM_CLOSE, 0, 0);
    return 0;
}

TEST_F(YWinAppTest, DismissInsideASentMessageWakesTheModalLoop)
{
    YTestRecorder rec;
    YWinApp app;
    YForm<Scripted> form;
    auto* dialog = new Scripted(&rec, "dlg", kYwKindDialog);
    dialog->SetModal(true);
    ASSERT_TRUE(form.Create(nullptr, 0, dialog));
    HANDLE sender = nullptr;
    dialog->RunSoon([&] {
        // Another thread's WM_CLOSE is handled inside GetMessageW, which then waits on.
        sender = CreateThread(nullptr, 0, &SendClose, dialog->GetHandle(), 0, nullptr);
    });
    ArmWatchdog();
    form.Show();
    ASSERT_NE(nullptr, sender);
    // Waited for only after the loop: this wait dispatches no sent messages, so waiting earlier
    // would leave both threads blocked on each other.
    WaitForSingleObject(sender, INFINITE);
    CloseHandle(sender);
    EXPECT_TRUE(rec.Contains("dlg.OnQueryClose"));
    form.Destroy();
}

TEST_F(YWinAppTest, AppWindowListTakesEveryKindButChildren)
{
    YTestRecorder rec;
    YWinApp app;
    // On the heap because removing a listed window deletes it; the child below is not listed and
    // can live on the stack.
    auto* top = new YTestWin(&rec, "top", kYwKindTopLevel);
    ASSERT_EQ(top, YwAddAppWindow(nullptr, 0, top));
    YTestWin child(&rec, "child", kYwKindChild);
    ASSERT_EQ(&child, YwAddAppWindow(top, 1, &child));
    EXPECT_TRUE(rec.Contains("top.OnInitialUpdate"));
    EXPECT_FALSE(rec.Contains("child.OnInitialUpdate"));
    EXPECT_EQ(1, YwGetAppWindows().GetCount());
    EXPECT_EQ(nullptr, YwAddAppWindow(nullptr, 0, nullptr));
    EXPECT_FALSE(YwRemoveAppWindow(nullptr));
    EXPECT_TRUE(YwRemoveAppWindow(&child));  // not listed: left alone
    EXPECT_NE(nullptr, child.GetHandle());
    EXPECT_TRUE(YwRemoveAppWindow(top));
    EXPECT_EQ(0, YwGetAppWindows().GetCount());
}

TEST_F(YWinAppTest, MainWindowProperty)
{
    YWinApp app;
    YWin window;
    window.SetKind(kYwKindTopLevel, false);
    ASSERT_TRUE(CreateTopLevel(window, 0, 0, 50, 50));
    YwSetMainWindow(&window);  // no unique name: no property
    EXPECT_EQ(&window, YwGetMainWindow());
    YwSetAppUniqueName(YStr("ywtest-main-window"));
    YwSetMainWindow(&window);
    EXPECT_EQ(reinterpret_cast<HANDLE>(1000), GetPropA(window.GetHandle(), "ywtest-main-window"));
    // Null takes the property off the window but does not forget the window, as the last check
    // shows.
    YwSetMainWindow(nullptr);
    EXPECT_EQ(nullptr, GetPropA(window.GetHandle(), "ywtest-main-window"));
    EXPECT_EQ(&window, YwGetMainWindow());
}

TEST_F(YWinAppTest, TraceKeepsOnlyItsLatestEntries)
{
    YWinApp app;
    // With their colons these entries come to 208890 characters, from "entry0:" with 7 to
    // "entry19999:" with 11.
    for (int i = 0; i < 20000; ++i)
        YwAppendTrace(("entry" + std::to_string(i)).c_str());
    const std::string trace = TraceText();
    EXPECT_LE(trace.size(), static_cast<size_t>(kYwTraceCap));
    // Whole entries are dropped, and the latest have 11 characters, so the trace stays within 16
    // of the cap.
    EXPECT_GT(trace.size(), static_cast<size_t>(kYwTraceCap) - 16);
    EXPECT_EQ(0u, trace.find("entry"));  // cut at an entry's start
    EXPECT_EQ(trace.size() - 11, trace.rfind("entry19999:"));
}

}  // namespace

// A window deleted behind its form, as the end of its owner deletes the windows it owns
// before their forms hear of it: the form answers no window, and neither Show, Destroy nor
// the form's own end reach the deleted one.
TEST_F(YWinAppTest, AFormLetsGoOfAWindowDeletedBehindIt)
{
    YTestRecorder rec;
    YWinApp app;
    YMarkedWindowMemory memory;
    {
        YForm<YTestWin> owner;
        YForm<YTestWin> owned;
        ASSERT_TRUE(owner.Create(nullptr, 0, new YTestWin(&rec, "owner", kYwKindTopLevel)));
        ASSERT_TRUE(owned.Create(owner.GetWindow(), 9, new YTestWin(&rec, "owned", kYwKindTopLevel)));
        // Deletes the owner and, with it, the owned window, without going through either form.
        YwRemoveAppWindow(owner.GetWindow());
        EXPECT_TRUE(rec.Contains("owned.OnDestroy"));
        EXPECT_EQ(nullptr, owned.GetWindow());
        EXPECT_EQ(nullptr, owner.GetWindow());
        EXPECT_EQ(0, owned.Show());
        EXPECT_TRUE(owned.Destroy());
        EXPECT_EQ(nullptr, owned.GetWindow());
    }
    EXPECT_EQ(0, YwGetAppWindows().GetCount());
    // Checked after the inner block so that the forms' destructors are covered too.
    EXPECT_EQ("", memory.Touched());
}
