/*
 * Checks a program's start-up, shutdown and single-instance support from two sides. The first
 * tests call the library directly in the test process; its state is process-wide there, so what
 * one test installs or holds can reach the next. The later ones run a private copy of
 * ytestapp.exe, steer it through environment variables, and judge it by its exit code and by the
 * step, box and log files it leaves. Hand-over tests put ylauncher.exe in between, which passes
 * the program's exit code through.
 */
#include "base/yapp.h"

#include "base/yhandle.h"
#include "base/yinifile.h"
#include "base/ylog.h"
#include "base/ysystem.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/yprocess_testing.h"
#include "base/ytempdir_testing.h"

namespace {

// ---- In-process: the version code, reports, hooks, hand-over, lock ----

YwOsVersion g_fakeVersion;
// What FakeVersion returns; false plays a version query that failed.
bool g_fakeVersionOk = true;
// Fills the output even when it reports failure, so a caller that ignored the result would still
// find a plausible version there.
bool FakeVersion(YwOsVersion* out)
{
    *out = g_fakeVersion;
    return g_fakeVersionOk;
}

struct VersionCase {
    uint32_t platform, major, minor;
    uint32_t code;
};

TEST(YwInitWinVersion, MapsEveryPlatformAndVersionToItsCode)
{
    // Neighbouring inputs mark the borders: minors 2 and 3 of 2.5 share a code, majors 6 and 10
    // share the highest one, and on platform 1 only 4.10 and 4.90 have codes of their own, while
    // 3.10 and 4.0 fall back to 0x100000. Platforms 0 and 3 give 0 whatever the version.
    const VersionCase cases[] = {
        {2, 10, 0, 0x200600}, {2, 6, 1, 0x200600}, {2, 5, 2, 0x200520}, {2, 5, 3, 0x200520},
        {2, 5, 1, 0x200510},  {2, 5, 0, 0x200500}, {2, 4, 0, 0x200400}, {2, 4, 90, 0x200400},
        {2, 3, 51, 0x200300}, {1, 3, 10, 0x100000}, {1, 4, 90, 0x100500}, {1, 4, 10, 0x100400},
        {1, 4, 0, 0x100000},  {0, 6, 0, 0},         {3, 5, 0, 0},
    };
    YwOsVersionFn previous = YwSetOsVersionFn(FakeVersion);
    for (const VersionCase& c : cases) {
        g_fakeVersion = YwOsVersion{c.platform, c.major, c.minor};
        EXPECT_EQ(YwInitWinVersion(), c.code) << c.platform << " " << c.major << "." << c.minor;
        EXPECT_EQ(YwGetWinVersion(), c.code);
    }
    g_fakeVersionOk = false;
    g_fakeVersion = YwOsVersion{2, 6, 0};
    EXPECT_EQ(YwInitWinVersion(), 0u) << "a failed call";
    g_fakeVersionOk = true;
    // The real query has to be back before the last call, which also leaves the true version
    // stored in place of the 0 from the failed one.
    YwSetOsVersionFn(previous);
    EXPECT_GE(YwInitWinVersion(), kYwMinWinVersion) << "the system this runs on";
}

TEST(YwGuiResourceCounts, ReportsTheProcessCounts)
{
    // The odd start values make an output that was never written show up. The comparison below
    // holds because nothing between the two readings creates a GDI or user object.
    uint32_t gdi = 99, user = 99;
    EXPECT_TRUE(YwGuiResourceCounts(&gdi, &user));
    YwRecordStartCounts();
    uint32_t startGdi = 99, startUser = 99;
    YwGetStartCounts(&startGdi, &startUser);
    EXPECT_EQ(startGdi, gdi);
    EXPECT_EQ(startUser, user);
}

TEST(YwMainThread, IsARealHandleOfTheCallingThread)
{
    ASSERT_TRUE(YwInitMainThread());
    HANDLE h = YwGetMainThread();
    ASSERT_NE(h, nullptr);
    // GetCurrentThread gives a pseudo handle that means whichever thread uses it; another thread
    // could not reach this one through it.
    EXPECT_NE(h, GetCurrentThread());
    EXPECT_EQ(GetThreadId(h), GetCurrentThreadId());
    YwCloseMainThread();
    EXPECT_EQ(YwGetMainThread(), nullptr);
}

TEST(YwMakeProcIdName, IsThePrefixAndTheDecimalProcessId)
{
    // For process 4660 the name is YWLIBPROCID4660. ylauncher builds the same text on its own, so
    // a change of format here has to be made there too.
    const std::string expected = "YWLIBPROCID" + std::to_string(GetCurrentProcessId());
    YStr name(YwMakeProcIdName());
    EXPECT_EQ(std::string(name.CStr()), expected);
    YStr again(YwGetProcIdName());
    EXPECT_EQ(std::string(again.CStr()), expected);
}

TEST(YwHandOver, SignExtendsTheHandlesAndClosesThemOnceAtShutdown)
{
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE b = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(a && b);
    YTestWarmUpNamedObjects();
    // Counted with both events open, so that the drop of 2 below is exactly these two handles.
    const int before = YTestHandleCount();
    // The block carries 32-bit values. 0xFFFFFFFF has to widen with its sign to become
    // INVALID_HANDLE_VALUE in a 64-bit process; filling with zeros would give 0x00000000FFFFFFFF.
    const uint32_t block[4] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)), 0,
                               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b)), 0xFFFFFFFFu};
    ASSERT_TRUE(YwTakeHandOver(block));
    EXPECT_FALSE(YwTakeHandOver(block)) << "one block at a time";
    EXPECT_TRUE(YwHasHandOver());
    EXPECT_EQ(YwHandOverHandle(0), a);
    EXPECT_EQ(YwHandOverHandle(1), nullptr);
    EXPECT_EQ(YwHandOverHandle(kYwHandOverPipe), b);
    EXPECT_EQ(YwHandOverHandle(3), INVALID_HANDLE_VALUE);
    // Indices run from 0 to 3; one outside answers null, just like an empty slot.
    EXPECT_EQ(YwHandOverHandle(4), nullptr);
    EXPECT_EQ(YwHandOverHandle(-1), nullptr);

    YwShutdownProcess(0, false);
    // The second call finds no block left and must not close the handles again.
    YwShutdownProcess(0, false);
    EXPECT_FALSE(YwHasHandOver());
    EXPECT_EQ(YwHandOverHandle(2), nullptr);
    EXPECT_EQ(YTestHandleCount(), before - 2);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_FAILED) << "closed";
}

// Holds each hook's place in the calling order, not a count: 1 ran first, 0 has not run.
int g_hookCalls[3];
int g_hookOrder = 0;
YwExitHookFn g_hookPrev[3];
bool Hook0()
{
    // Calling the previous hook before taking a number gives the older hook the lower one.
    if (g_hookPrev[0])
        g_hookPrev[0]();
    g_hookCalls[0] = ++g_hookOrder;
    return true;
}
bool Hook1()
{
    if (g_hookPrev[1])
        g_hookPrev[1]();
    g_hookCalls[1] = ++g_hookOrder;
    return true;
}

TEST(YwExitHook, ChainsEveryHookOnce)
{
    YwExitHookFn original = YwGetExitHook();
    g_hookPrev[0] = YwSetExitHook(Hook0);
    EXPECT_EQ(g_hookPrev[0], original);
    g_hookPrev[1] = YwSetExitHook(Hook1);
    EXPECT_EQ(g_hookPrev[1], Hook0);
    EXPECT_EQ(YwGetExitHook(), Hook1);
    // Only the newest hook is called from here; Hook1 reaches Hook0, and Hook0 the original if
    // there is one. Had Hook0 run twice, the numbers would be 2 and 3 instead of 1 and 2.
    YwGetExitHook()();
    EXPECT_EQ(g_hookCalls[0], 1) << "the older hook runs first, from the newer";
    EXPECT_EQ(g_hookCalls[1], 2);
    // Takes the test's hooks out of the chain again, so that a later shutdown in this process does
    // not run them.
    YwSetExitHook(original);
}

int g_dcCalls = 0;
int32_t g_dcPhase = -1;
void DCHookA(YDC*, int32_t phase)
{
    ++g_dcCalls;
    g_dcPhase = phase;
}
void DCHookB(YDC*, int32_t) {}

TEST(YwDCHook, InstallsOnlyAHookAndAlwaysAnswersThePreviousOne)
{
    YwDCHookFn original = YwGetDCHook();
    EXPECT_EQ(YwSetDCHook(DCHookA), original);
    // Null works as a query, so this hook cannot be removed by setting null, only replaced.
    EXPECT_EQ(YwSetDCHook(nullptr), DCHookA) << "null answers the hook in force";
    EXPECT_EQ(YwGetDCHook(), DCHookA) << "and leaves it";
    // A null device context will do, since DCHookA looks at the phase alone.
    YwCallDCHook(nullptr, kYwDCUnprepared);
    EXPECT_EQ(g_dcCalls, 1);
    EXPECT_EQ(g_dcPhase, kYwDCUnprepared);
    EXPECT_EQ(YwSetDCHook(DCHookB), DCHookA);
    EXPECT_EQ(YwGetDCHook(), DCHookB);
}

TEST(YwDebugConsole, StaysClosedAndDoesNothing)
{
    EXPECT_FALSE(YwDebugConsoleIsOpen());
    // Starts with text in it, so that the length of 0 below proves that the read emptied the
    // string.
    YStr text("hello");
    EXPECT_EQ(YwDebugConsoleWrite(text), 0);
    EXPECT_EQ(YwDebugConsoleReadLine(text), 0);
    EXPECT_EQ(text.Length(), 0);
    EXPECT_EQ(YwDebugConsoleWaitReturn(), 0);
    YwDebugConsoleClose();
    EXPECT_FALSE(YwDebugConsoleIsOpen());
}

TEST(YwGetCursorPos, FillsAndReturnsThePoint)
{
    // A position the cursor is unlikely to have, so that a point left unfilled is noticed. When
    // the system cannot tell the position, (0, 0) is expected instead.
    YPoint p(-12345, -12345);
    YPoint& r = YwGetCursorPos(p);
    EXPECT_EQ(&r, &p);
    POINT system = {};
    if (GetCursorPos(&system)) {
        EXPECT_EQ(p.x, system.x);
        EXPECT_EQ(p.y, system.y);
    } else {
        EXPECT_EQ(p, YPoint(0, 0));
    }
}

TEST(YwSetAppUniqueName, AnEmptyNameChangesNothing)
{
    // The name and mutex belong to the whole process. Tests with a real name therefore set it in a
    // child, and both are still empty here.
    YwSetAppUniqueName(YStr(""));
    EXPECT_EQ(YwGetAppUniqueName().Length(), 0);
    EXPECT_EQ(YwGetAppMutex().GetHandle(), nullptr);
}

TEST(YwInstanceLock, HoldsOneLockAndDeletesItsFileOnRelease)
{
    YTestTempDir dir;
    YStr base = YTestStr(dir / L"viewer");
    // Both outputs start with the opposite of what is expected, so a success that forgot to write
    // them fails.
    int32_t number = -1;
    bool stale = true;
    ASSERT_TRUE(YwAcquireInstanceLock(base, &number, &stale));
    EXPECT_EQ(number, 1);
    EXPECT_FALSE(stale);
    const std::wstring name = dir / L"viewer.lock.001";
    EXPECT_EQ(YTestWide(base), name) << "the base receives the name";
    EXPECT_TRUE(YTestExists(name));

    YStr second = YTestStr(dir / L"other");
    int32_t n2 = -1;
    bool s2 = true;
    // The refusal concerns the process, not the name: "other" is free, yet its base must come back
    // unchanged.
    EXPECT_FALSE(YwAcquireInstanceLock(second, &n2, &s2)) << "one lock a process";
    EXPECT_EQ(YTestWide(second), dir / L"other");

    // Another instance cannot write the file while this one holds it, but may read it.
    HANDLE write = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    // Both probes share reading and writing themselves, so it is the holder's sharing mode that
    // decides which of them is turned away.
    EXPECT_EQ(write, INVALID_HANDLE_VALUE);
    HANDLE read = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    EXPECT_NE(read, INVALID_HANDLE_VALUE);
    if (read != INVALID_HANDLE_VALUE)
        CloseHandle(read);

    YwReleaseInstanceLock();
    EXPECT_FALSE(YTestExists(name));
    // Nothing is held any more; a further release must simply return.
    YwReleaseInstanceLock();
}

TEST(YwInstanceLock, NoFreeNumberGivesFalseAndZeroes)
{
    YTestTempDir dir;
    // Folders of every name cannot be opened as files.
    for (int n = 1; n < 50; ++n) {
        wchar_t leaf[32];
        // Occupies app.lock.001 to app.lock.049. The failure expected below means that the search
        // does not go on to 050.
        swprintf(leaf, 32, L"app.lock.%03d", n);
        CreateDirectoryW((dir / leaf).c_str(), nullptr);
    }
    YStr base = YTestStr(dir / L"app");
    int32_t number = -1;
    bool stale = true;
    EXPECT_FALSE(YwAcquireInstanceLock(base, &number, &stale));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(stale);
    // Nothing is held after a failure: a later try may succeed.
    YStr other = YTestStr(dir / L"free");
    EXPECT_TRUE(YwAcquireInstanceLock(other, &number, &stale));
    EXPECT_EQ(number, 1);
    YwReleaseInstanceLock();
}

TEST(YwInstanceLock, AnEmptyBaseIsTheUserFolderAndTheProgramName)
{
    // The empty base is built from the user folder, so the application paths must exist before the
    // lock is taken.
    ASSERT_TRUE(YwInitAppPaths(YStr("")));
    YStr base;
    int32_t number = 0;
    bool stale = false;
    ASSERT_TRUE(YwAcquireInstanceLock(base, &number, &stale));
    const std::wstring expectedStart = YTestWide(YwGetAppPaths()->userFolder) + L"base_tests.lock.";
    const std::wstring name = YTestWide(base);
    EXPECT_EQ(name.substr(0, expectedStart.size()), expectedStart);
    // Only the length of the three-digit number is checked, as another running copy of the tests
    // may hold 001.
    EXPECT_EQ(name.size(), expectedStart.size() + 3);
    YwReleaseInstanceLock();
    EXPECT_FALSE(YTestExists(name));
    YwFreeAppPaths();
}

// ---- As real processes: the test application on the library's WinMain ----

const char kAllSteps[] =
    "factory running=0\n"
    "PreInit paths=1 app=1\n"
    "Init running=0 thread=1 handover=0\n"
    "Run running=1\n"
    "AfterRun\n"
    "hook app=1 paths=1\n"
    "Exit paths=0\n"
    "delete\n";

// Each test runs its own copy of the program, so that its error log (beside the program)
// is its own.
class AppProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ = dir_ / L"ytestapp.exe";
        ASSERT_TRUE(CopyFileW((YTestProgramFolder() + L"ytestapp.exe").c_str(), app_.c_str(), FALSE));
        // The program appends to these files. A test that runs it more than once deletes them in
        // between, or it would read the earlier run's lines as well.
        vars_[L"YWTEST_STEPS"] = dir_ / L"steps.txt";
        vars_[L"YWTEST_BOX"] = dir_ / L"box.txt";
    }

    DWORD RunApp() { return YTestRun(app_, {}, vars_); }
    // The launcher hands its environment on to the program, so vars_ works here as in RunApp. A
    // result of 200 or more points to the launcher itself.
    DWORD Launch(const std::wstring& answer, const std::wstring& goEvent, int delay = 0)
    {
        return YTestRun(YTestProgramFolder() + L"ylauncher.exe", {answer, goEvent, app_, std::to_wstring(delay)},
                        vars_);
    }
    std::string Steps() const { return YTestReadFile(dir_ / L"steps.txt"); }
    std::string Box() const { return YTestReadFile(dir_ / L"box.txt"); }
    std::string Log() const { return YTestReadFile(app_ + L".log"); }

    YTestTempDir dir_;
    std::wstring app_;
    std::map<std::wstring, std::wstring> vars_;
};

TEST_F(AppProcess, RunsTheStepsInOrderAndReturnsRunsCode)
{
    for (int code : {0, 7}) {
        DeleteFileW((dir_ / L"steps.txt").c_str());
        vars_[L"YWTEST_EXIT"] = std::to_wstring(code);
        EXPECT_EQ(RunApp(), static_cast<DWORD>(code));
        // The exact match also shows that the static destructors ran on the main thread: from
        // another thread, WatchStaticDestruction would have added a line.
        EXPECT_EQ(Steps(), kAllSteps);
    }
    EXPECT_EQ(Box(), "<missing>");
    EXPECT_EQ(Log(), "<missing>");
}

TEST_F(AppProcess, WithoutAnApplicationNoStepRunsAndTheCodeIsZero)
{
    vars_[L"YWTEST_NULL"] = L"1";
    EXPECT_EQ(RunApp(), 0u);
    EXPECT_EQ(Steps(), "factory running=0\n");
    EXPECT_EQ(Log(), "<missing>");
}

TEST_F(AppProcess, WindowsOlderThan2000IsRefusedWithoutALogLine)
{
    const struct {
        const wchar_t* version;
        const char* code;
    } cases[] = {{L"2.4.0", "200400"}, {L"2.3.51", "200300"}, {L"1.4.10", "100400"},
                 {L"1.4.90", "100500"}, {L"1.4.0", "100000"},  {L"0.5.0", "0"}};
    for (const auto& c : cases) {
        DeleteFileW((dir_ / L"box.txt").c_str());
        vars_[L"YWTEST_VERSION"] = c.version;
        EXPECT_EQ(RunApp(), static_cast<DWORD>(-3));
        // 16 is the error icon with a plain OK button. The version code follows in hexadecimal
        // without a prefix, so 0x200400 reads 200400.
        EXPECT_EQ(Box(), std::string("16|Application Error|Sorry, but this program run only on MS-Windows 2000/XP "
                                     "or later. (") + c.code + ")\n");
        // Not even the factory's line is there, so the version is checked before YwCreateApp is
        // called.
        EXPECT_EQ(Steps(), "<missing>") << "nothing else runs";
        EXPECT_EQ(Log(), "<missing>");
    }
    vars_[L"YWTEST_VERSION"] = L"2.5.0";
    vars_[L"YWTEST_EXIT"] = L"7";
    EXPECT_EQ(RunApp(), 7u) << "Windows 2000 runs";
}

TEST_F(AppProcess, TheRefusalSpeaksJapaneseOnAJapaneseSystem)
{
    vars_[L"YWTEST_VERSION"] = L"2.4.0";
    vars_[L"YWTEST_CODEPAGE"] = L"932";
    EXPECT_EQ(RunApp(), static_cast<DWORD>(-3));
    // Unlike the English text, this one has no space before the code.
    EXPECT_EQ(Box(), u8"16|アプリケーションエラー|申し訳ありませんが、MS-Windows 2000/XP以降でのみ動作します。(200400)\n");
}

TEST_F(AppProcess, ANegativeExitCodeIsLoggedAndReported)
{
    vars_[L"YWTEST_EXIT"] = L"-5";
    EXPECT_EQ(RunApp(), static_cast<DWORD>(-5));
    // A negative code does not cut the run short: the exit hook, Exit and the deletion still take
    // place.
    EXPECT_EQ(Steps(), kAllSteps);
    // The first line carries the code Run returned and the second a 0; the box shows the same pair
    // as (-5:0).
    EXPECT_EQ(Log(), "ERR:-5:ymain:336\r\nERR:0:ymain:337\r\n");
    EXPECT_EQ(Box(), "16|Application Error|A serious problem has occurred. The application exits. (-5:0)\n");

    DeleteFileW((dir_ / L"box.txt").c_str());
    vars_[L"YWTEST_CODEPAGE"] = L"932";
    EXPECT_EQ(RunApp(), static_cast<DWORD>(-5));
    EXPECT_EQ(Box(), u8"16|アプリケーションエラー|重大なエラーが発生したため異常終了しました。 (-5:0)\n");
}

// ---- The launcher's hand-over ----

TEST_F(AppProcess, AnAnswerBeginningWithCLetsTheProgramGoOn)
{
    for (const wchar_t* answer : {L"c", L"continue", L"c1234567890123456789"}) {
        DeleteFileW((dir_ / L"steps.txt").c_str());
        const std::wstring go = YTestUniqueName(L"go");
        // Must exist before the launch, because the program and the launcher only open it by name.
        // If it were missing, Init would go on without waiting.
        HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, go.c_str());
        vars_[L"YWTEST_INIT_WAIT"] = go;
        vars_[L"YWTEST_EXIT"] = L"7";
        // The launcher sets the event once the pipe is empty, so Init-go is written after the
        // answer has been read, and the program is seen to survive it.
        EXPECT_EQ(Launch(answer, go), 7u) << answer;
        const std::string steps = Steps();
        EXPECT_NE(steps.find("Init running=0 thread=1 handover=1\nInit-go\nRun running=1\n"), std::string::npos)
            << steps;
        EXPECT_NE(steps.find("delete\n"), std::string::npos) << steps;
        CloseHandle(ev);
    }
}

TEST_F(AppProcess, AnyOtherAnswerEndsTheProgramWithCodeZero)
{
    // The program waits in Init for an event nobody sets, allocating all the while: only the
    // answer can end it early, and it must end although it may be stopped inside the heap.
    const struct {
        const wchar_t* answer;
        // With 0 the answer is sent as soon as the program is resumed; 300 ms gives it time to get
        // as far as the wait in Init.
        int delay;
    } cases[] = {{L"x", 0}, {L"C", 0}, {L" c", 0}, {L"quit now", 0}, {L"x", 300}};
    for (const auto& c : cases) {
        const wchar_t* answer = c.answer;
        DeleteFileW((dir_ / L"steps.txt").c_str());
        const std::wstring go = YTestUniqueName(L"never");
        HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, go.c_str());
        vars_[L"YWTEST_INIT_WAIT"] = go;
        // Tells the two endings apart: were the answer ignored, Init would give up after 60
        // seconds and Run would return 7 instead of 0.
        vars_[L"YWTEST_EXIT"] = L"7";
        EXPECT_EQ(Launch(answer, L"-", c.delay), 0u) << answer << " after " << c.delay;
        // The search also matches AfterRun, so neither step may have been written.
        EXPECT_EQ(Steps().find("Run"), std::string::npos) << Steps();
        // Ending the program from the signal thread must not destroy static objects while the main
        // thread can still use them.
        EXPECT_EQ(Steps().find("beside-main=1"), std::string::npos) << Steps();
        EXPECT_EQ(Log(), "<missing>");
        CloseHandle(ev);
    }
}

TEST_F(AppProcess, WithoutAnAnswerTheSignalThreadEndsByItself)
{
    // "-": the pipe stays open and silent; "!": the launcher closes it at once.
    for (const wchar_t* answer : {L"-", L"!"}) {
        DeleteFileW((dir_ / L"steps.txt").c_str());
        vars_[L"YWTEST_EXIT"] = L"7";
        EXPECT_EQ(Launch(answer, L"-"), 7u) << answer;
        std::string expected = kAllSteps;
        // Apart from the hand-over flag, the run has to look like one without a launcher. Both
        // texts are 10 characters long.
        expected.replace(expected.find("handover=0"), 10, "handover=1");
        EXPECT_EQ(Steps(), expected) << answer;
    }
}

// ---- Instances and the application mutex ----

// Waits (generously) until the program has written a line beginning with the prefix.
std::string WaitForLine(const std::wstring& path, const std::string& prefix)
{
    // 600 rounds of 100 ms, about a minute in all.
    for (int i = 0; i < 600; ++i) {
        const std::string text = YTestReadFile(path);
        const size_t at = text.find(prefix);
        // Waits for the newline too, so a line that is only partly written is not returned. The
        // first match counts, hence old step files must be deleted beforehand.
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            return text.substr(at, text.find('\n', at) - at);
        Sleep(100);
    }
    return "<none>";
}

TEST_F(AppProcess, RunningInstancesTakeTheNextFreeLockNumber)
{
    const std::wstring hold = YTestUniqueName(L"hold");
    // Manual reset, so that one SetEvent lets both waiting instances go.
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, hold.c_str());
    vars_[L"YWTEST_LOCK"] = dir_ / L"viewer";
    YTestProcess first, second;
    // Copied after the lock is set but kept apart from vars_, so the third run below shares the
    // base path without waiting for the event.
    auto holding = vars_;
    holding[L"YWTEST_HOLD"] = hold;
    holding[L"YWTEST_STEPS"] = dir_ / L"first.txt";
    ASSERT_TRUE(first.Start(app_, {}, holding));
    // The second instance starts only after this line, otherwise the two could race for number 1.
    EXPECT_EQ(WaitForLine(dir_ / L"first.txt", "lock"), "lock ok=1 n=1 stale=0");
    holding[L"YWTEST_STEPS"] = dir_ / L"second.txt";
    ASSERT_TRUE(second.Start(app_, {}, holding));
    EXPECT_EQ(WaitForLine(dir_ / L"second.txt", "lock"), "lock ok=1 n=2 stale=0");

    EXPECT_EQ(RunApp(), 0u);
    EXPECT_EQ(WaitForLine(dir_ / L"steps.txt", "lock"), "lock ok=1 n=3 stale=0");
    EXPECT_FALSE(YTestExists(dir_ / L"viewer.lock.003")) << "released at the end";

    SetEvent(ev);
    EXPECT_EQ(first.Wait(), 0u);
    EXPECT_EQ(second.Wait(), 0u);
    EXPECT_FALSE(YTestExists(dir_ / L"viewer.lock.001"));
    EXPECT_FALSE(YTestExists(dir_ / L"viewer.lock.002"));
    CloseHandle(ev);
}

TEST_F(AppProcess, TheLockOfACrashedInstanceIsReusedAsStale)
{
    // A base path outside ASCII must name the very same file.
    for (const wchar_t* base : {L"viewer", L"\u30D3\u30E5\u30FC\u30A2"}) {
        DeleteFileW((dir_ / L"steps.txt").c_str());
        const std::wstring lock = dir_ / (std::wstring(base) + L".lock.001");
        // An existing file that no process holds open is what a crash leaves behind. Number 1 is
        // then taken again and reported as stale, rather than skipped for 2.
        ASSERT_TRUE(YTestWriteFile(lock, ""));
        vars_[L"YWTEST_LOCK"] = dir_ / base;
        EXPECT_EQ(RunApp(), 0u);
        EXPECT_EQ(WaitForLine(dir_ / L"steps.txt", "lock"), "lock ok=1 n=1 stale=1");
        // If the path lost characters on its way through the library's string, another file would
        // be locked and this one would still be here.
        EXPECT_FALSE(YTestExists(lock));
    }
}

TEST_F(AppProcess, TheMutexTellsWhetherAnotherProcessCreatedTheNameFirst)
{
    const std::wstring name = YTestUniqueName(L"mutex");
    vars_[L"YWTEST_MUTEX"] = name;
    EXPECT_EQ(RunApp(), 0u);
    EXPECT_EQ(WaitForLine(dir_ / L"steps.txt", "mutex"), "mutex handle=1 existed=0");

    // The first run's mutex vanished with its process. Holding the name here is what makes the
    // second run find it taken.
    HANDLE mine = CreateMutexW(nullptr, FALSE, name.c_str());
    ASSERT_NE(mine, nullptr);
    DeleteFileW((dir_ / L"steps.txt").c_str());
    EXPECT_EQ(RunApp(), 0u);
    EXPECT_EQ(WaitForLine(dir_ / L"steps.txt", "mutex"), "mutex handle=1 existed=1");
    CloseHandle(mine);
    EXPECT_EQ(Log(), "<missing>");
}

TEST_F(AppProcess, AMutexThatCannotBeCreatedIsLoggedAndStartUpGoesOn)
{
    // The name is taken by an object of another kind.
    const std::wstring name = YTestUniqueName(L"taken");
    // Events and mutexes share one namespace, so creating a mutex of this name fails outright
    // instead of opening the existing object.
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    vars_[L"YWTEST_MUTEX"] = name;
    vars_[L"YWTEST_EXIT"] = L"7";
    EXPECT_EQ(RunApp(), 7u);
    // A failed creation must not count as "already existed", which would look like another running
    // instance.
    EXPECT_EQ(WaitForLine(dir_ / L"steps.txt", "mutex"), "mutex handle=0 existed=0");
    EXPECT_EQ(Log(), "ERR:129:yapp:60\r\n");
    CloseHandle(ev);
}

}  // namespace
