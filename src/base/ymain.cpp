// The process entry. Kept apart from the rest of the library so that programs with their
// own main (the test programs, the console tools) never pull it in, and with it the
// reference to the application's factory.
#include "base/yapp.h"
#include "base/yhandle.h"
#include "base/yinifile.h"

#include <windows.h>

#include <cstring>

namespace {

// Waits for the launcher's answer on the hand-over pipe until the application runs.
class YSignalRcvThread : public YThread {
public:
    void Run() override;
};

void YSignalRcvThread::Run()
{
    HANDLE mainThread = YwGetMainThread();
    void* pipeHandle = YwHandOverHandle(kYwHandOverPipe);
    // Without a pipe there is nothing to wait for, and the main thread was never stopped: only
    // a thread this one suspended is resumed, so a count kept by anyone else stays as it is.
    if (!pipeHandle)
        return;
    YPipe pipe;
    pipe.Attach(pipeHandle, 0, 0);  // borrowed: closed with the hand-over block
    // Reads go straight to the pipe: while the main thread is stopped it may hold the heap's
    // lock, so the read must not allocate a buffer then.
    pipe.SetBuffering(0);
    // 20 bytes of answer and the two terminating bytes the string keeps back.
    char bytes[20 + 2];
    YStr answer;
    answer.InitOnBuffer(bytes, sizeof bytes);

    bool data = false;
    for (;;) {
        if (pipe.Peek(answer) > 0) {
            data = true;
            break;
        }
        if (YwAppIsRunning())
            break;
        Sleep(100);
    }
    if (!data)
        return;

    // Only a thread this code suspended is resumed: a failed suspension leaves the count of
    // whoever else stopped it as it was.
    const bool suspended = mainThread && SuspendThread(mainThread) != static_cast<DWORD>(-1);
    const int32_t got = pipe.ReadStrN(answer, 20);
    const bool goOn = got > 0 && answer.Length() > 0 && answer.Buffer()[0] == 'c';
    if (!goOn) {
        // The process ends from here with the main thread still stopped, so no code of the
        // program runs beside the end.
        YwShutdownProcess(0, true);
    }
    if (suspended)
        ResumeThread(mainThread);
}

// Copies the launcher's four handles when it left a mapping for this process.
bool TakeHandOver()
{
    YStr name(YwMakeProcIdName());
    YShMem mapping;
    if (!mapping.Open(name.CStr()) || !mapping.Map(0, kYwHandOverBytes))
        return false;
    return YwTakeHandOver(mapping.GetView());
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    const uint32_t version = YwInitWinVersion();
    if (version < kYwMinWinVersion) {
        YwRefuseOldWindows(version);
        return -3;
    }

    int32_t exitCode = 0;
    YwInitMainThread();
    YwRecordStartCounts();
    YwSetInstance(instance);
    YwSetShowCommand(showCommand);
    YwInitAppPaths(YStr(""));

    YSignalRcvThread signalThread;
    bool signalThreadStarted = false;
    if (TakeHandOver())
        signalThreadStarted = signalThread.Start();

    YApp* app = YwCreateApp();
    YwSetApp(app);
    if (app) {
        app->PreInit();
        app->Init();
    }
    YwSetAppRunning();
    if (app) {
        exitCode = app->Run();
        app->AfterRun();
    }
    if (YwExitHookFn hook = YwGetExitHook())
        hook();
    YwFreeAppPaths();
    if (app) {
        app->Exit();
        delete app;
        YwSetApp(nullptr);
    }
    // A lock whose holder was never ended (a window whose creation failed) goes now, so the
    // next start does not take this instance's file for a stale one.
    YwReleaseInstanceLock();

    if (exitCode < 0)
        YwReportNegativeExit(exitCode);

    // The signal thread reads the hand-over pipe and the main-thread handle: it ends within
    // a poll of the running flag, and nothing it uses may go before it has.
    if (signalThreadStarted)
        signalThread.WaitInfinite();
    YwShutdownProcess(exitCode, false);
    signalThread.Close();
    YwCloseMainThread();
    return exitCode;
}
