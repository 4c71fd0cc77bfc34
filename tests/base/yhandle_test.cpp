/*
 * Runs the wrappers for handles, mutexes, threads, shared memory and pipes against real Windows
 * kernel objects. A shared fixture counts the process's handles before and after each test, so a
 * wrapper that fails to close what it owns shows up even where no other check looks. Raw API calls
 * supply the other side: a second thread, a mapping made elsewhere, the writing end of a pipe. Raw
 * handles must therefore be closed by the test itself unless a wrapper has taken them over.
 */
#include "base/yhandle.h"

#include "base/ystr.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "base/yprocess_testing.h"

namespace {

// Every test here also checks that it leaves the process with the handles it found.
class KernelObjects : public ::testing::Test {
protected:
    // The warm-up runs before the count, so handles it leaves open belong to the starting number
    // and are not taken for leaks.
    void SetUp() override
    {
        YTestWarmUpNamedObjects();
        before_ = YTestHandleCount();
    }
    void TearDown() override { EXPECT_EQ(YTestHandleCount(), before_) << "a handle leaked"; }

    // Tests also use this number halfway, to see how many handles a wrapper holds at that moment.
    int before_ = 0;
};

// Returns while still owning the mutex, which leaves it abandoned once the thread ends.
DWORD WINAPI TakeForever(void* mutex) { return WaitForSingleObject(static_cast<HANDLE>(mutex), INFINITE); }
// A time-out of 0 tries once without blocking. The wait result becomes the thread's exit code,
// where the test can read it.
DWORD WINAPI TryToTake(void* mutex) { return WaitForSingleObject(static_cast<HANDLE>(mutex), 0); }

// The event is manual-reset: a successful wait does not use up the signal, so one event can be
// waited on repeatedly and can free several threads. The caller owns the handle.
HANDLE NewEvent(bool signalled, const wchar_t* name = nullptr)
{
    return CreateEventW(nullptr, TRUE, signalled ? TRUE : FALSE, name);
}

// ---- YHandle ----

TEST_F(KernelObjects, WaitsAnswerBySignalTimeOutAndHandle)
{
    const struct {
        int object;  // 0 none, 1 unsignalled event, 2 signalled event
        int32_t ms;
        bool result;
    } cases[] = {
        {0, 0, true}, {0, 5, true}, {0, -1, true},  // nothing to wait for
        {1, -1, true},                              // a negative time-out does not wait
        {1, 0, false}, {1, 20, false},              // time-out
        {2, 0, true}, {2, 20, true},
    };
    for (const auto& c : cases) {
        YHandle h;
        // For object 0 the wrapper stays empty, which is the case under test.
        if (c.object)
            h.Attach(NewEvent(c.object == 2));
        EXPECT_EQ(h.Wait(c.ms), c.result) << c.object << " " << c.ms;
    }
    // An empty handle answers the two waits differently: Wait with a time-out says true,
    // WaitInfinite says false.
    YHandle none;
    EXPECT_FALSE(none.WaitInfinite());
    YHandle signalled;
    signalled.Attach(NewEvent(true));
    EXPECT_TRUE(signalled.WaitInfinite());
}

TEST_F(KernelObjects, AnAbandonedMutexIsNotASignal)
{
    YHandle h;
    h.Attach(CreateMutexW(nullptr, FALSE, nullptr));
    // A thread takes the mutex and ends without releasing it.
    HANDLE owner = CreateThread(nullptr, 0, TakeForever, h.GetHandle(), 0, nullptr);
    ASSERT_NE(owner, nullptr);
    // The mutex counts as abandoned only when its owner has ended, so the test waits for that
    // first.
    WaitForSingleObject(owner, INFINITE);
    CloseHandle(owner);
    // Windows ends this wait at once with its own result for an abandoned mutex; Wait reports it
    // as false, the same answer as a time-out.
    EXPECT_FALSE(h.Wait(1000));
}

TEST_F(KernelObjects, AttachClosesTheHandleHeldAndCloseForgetsIt)
{
    YHandle h;
    HANDLE first = NewEvent(false);
    // Attach takes ownership and returns the handle it was given.
    EXPECT_EQ(h.Attach(first), first);
    EXPECT_EQ(YTestHandleCount(), before_ + 1);
    HANDLE second = NewEvent(false);
    EXPECT_EQ(h.Attach(second), second);
    // Two events were made, yet just one more handle than at the start is open.
    EXPECT_EQ(YTestHandleCount(), before_ + 1) << "the first is closed";
    EXPECT_EQ(h.GetHandle(), second);
    h.Close();
    EXPECT_EQ(h.GetHandle(), nullptr);
    // Closing twice is allowed, and the emptied wrapper then answers Wait like one that never held
    // a handle.
    h.Close();
    EXPECT_TRUE(h.Wait(10));
}

// ---- YMutex ----

TEST_F(KernelObjects, MutexNamesKnownAlreadyAreFlagged)
{
    // The name is narrowed one character at a time, which keeps it intact only while each
    // character fits in a char.
    const std::wstring wide = YTestUniqueName(L"m");
    const std::string name(wide.begin(), wide.end());
    YMutex first, second;
    ASSERT_TRUE(first.Create(name.c_str()));
    EXPECT_FALSE(first.AlreadyExisted());
    // The first mutex still holds the name, so this call opens the same kernel object and raises
    // the flag.
    ASSERT_TRUE(second.Create(name.c_str()));
    EXPECT_TRUE(second.AlreadyExisted());
    // An unnamed mutex never touches the flag.
    ASSERT_TRUE(second.Create(nullptr));
    EXPECT_TRUE(second.AlreadyExisted());
    // The second wrapper has already gone over to an unnamed mutex, so this call closes the last
    // handle on the name, and the kernel forgets it.
    ASSERT_TRUE(first.Create(nullptr));
    EXPECT_FALSE(first.AlreadyExisted());
    // A name created afresh answers no, whatever the name before answered.
    const std::wstring fresh = YTestUniqueName(L"m");
    // A successful named Create sets the flag anew each time; this one has to clear the yes left
    // from before.
    ASSERT_TRUE(second.Create(std::string(fresh.begin(), fresh.end()).c_str()));
    EXPECT_FALSE(second.AlreadyExisted());
    // The wide form of a name.
    YStr str;
    str.PutCStr(name.c_str(), false);
    YMutex third;
    ASSERT_TRUE(third.Create(str));
    EXPECT_FALSE(third.AlreadyExisted()) << "no one holds the first name now";
}

TEST_F(KernelObjects, AFailedMutexLeavesNoHandleAndTheFlagAsItWas)
{
    const std::wstring wide = YTestUniqueName(L"m");
    const std::string name(wide.begin(), wide.end());
    YMutex held, m;
    // This wrapper keeps the name in use, so that m finds it known and its flag is up before the
    // failure.
    ASSERT_TRUE(held.Create(name.c_str()));
    ASSERT_TRUE(m.Create(name.c_str()));
    ASSERT_TRUE(m.AlreadyExisted());
    const std::wstring eventName = YTestUniqueName(L"e");
    HANDLE ev = NewEvent(false, eventName.c_str());
    // Events and mutexes share one namespace, so a mutex cannot be created under the name of a
    // living event.
    EXPECT_FALSE(m.Create(std::string(eventName.begin(), eventName.end()).c_str()));
    // The mutex held before is gone as well: a failed Create does not fall back to it.
    EXPECT_EQ(m.GetHandle(), nullptr);
    EXPECT_TRUE(m.AlreadyExisted());
    CloseHandle(ev);
}

TEST_F(KernelObjects, MutexLocksAgainstOtherThreads)
{
    YMutex m;
    ASSERT_TRUE(m.Create(static_cast<const char*>(nullptr)));
    m.Lock();
    // A thread may take a mutex it already owns again, so the lock can be tested only from another
    // thread.
    HANDLE other = CreateThread(nullptr, 0, TryToTake, m.GetHandle(), 0, nullptr);
    ASSERT_NE(other, nullptr);
    WaitForSingleObject(other, INFINITE);
    DWORD result = 0;
    GetExitCodeThread(other, &result);
    CloseHandle(other);
    EXPECT_EQ(result, static_cast<DWORD>(WAIT_TIMEOUT)) << "held by this thread";
    m.Release();
    // A successful wait takes the mutex, so it needs a Release of its own.
    EXPECT_TRUE(m.Wait(0));
    m.Release();
}

// ---- YThread ----

class WaitingThread : public YThread {
public:
    // The event is borrowed: whoever creates the thread object closes it, after the threads
    // waiting on it have ended.
    explicit WaitingThread(HANDLE go) : go_(go) {}
    // Records the start and the thread's id, then blocks until the event is signalled. The gap
    // between runs and finished tells started threads from completed ones.
    void Run() override
    {
        runs.fetch_add(1);
        lastThreadId.store(GetCurrentThreadId());
        WaitForSingleObject(go_, INFINITE);
        finished.fetch_add(1);
    }

    // Written on the started threads and read on the test's thread, hence atomic.
    std::atomic<int> runs{0};
    std::atomic<int> finished{0};
    // Two threads of one object both write here, so it holds the id of whichever wrote last.
    std::atomic<DWORD> lastThreadId{0};

private:
    HANDLE go_;
};

TEST_F(KernelObjects, AThreadRunsItsBodyElsewhere)
{
    // Already signalled, so Run passes straight through its wait.
    HANDLE go = NewEvent(true);
    {
        // The inner scope destroys the thread object before the event it waits on is closed.
        WaitingThread t(go);
        EXPECT_EQ(t.GetThreadId(), 0u);
        ASSERT_TRUE(t.Start());
        EXPECT_NE(t.GetThreadId(), 0u);
        // The counters are read only after this wait, when Run has returned.
        EXPECT_TRUE(t.WaitInfinite());
        EXPECT_EQ(t.runs.load(), 1);
        EXPECT_EQ(t.lastThreadId.load(), t.GetThreadId());
        EXPECT_NE(t.lastThreadId.load(), GetCurrentThreadId());
        // Close resets the id along with the handle, so a closed object looks like one not yet
        // started.
        t.Close();
        EXPECT_EQ(t.GetThreadId(), 0u);
        EXPECT_EQ(t.GetHandle(), nullptr);
    }
    CloseHandle(go);
}

TEST_F(KernelObjects, StartingTwiceLeavesTheFirstThreadRunning)
{
    // Unsignalled, so both threads stay inside Run until the test lets them go.
    HANDLE go = NewEvent(false);
    WaitingThread t(go);
    ASSERT_TRUE(t.Start());
    const uint32_t firstId = t.GetThreadId();
    // A handle of our own to the first thread, to see it still runs.
    HANDLE first = OpenThread(SYNCHRONIZE, FALSE, firstId);
    ASSERT_NE(first, nullptr);
    // The second start replaces the handle and id in t but does not stop the first thread. From
    // here two threads run the same object, so t must outlive both.
    ASSERT_TRUE(t.Start());
    EXPECT_NE(t.GetThreadId(), firstId);
    EXPECT_EQ(WaitForSingleObject(first, 50), static_cast<DWORD>(WAIT_TIMEOUT)) << "the first keeps running";
    // One signal frees both threads, since the event stays signalled.
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(first, 60000), WAIT_OBJECT_0);
    // t now knows just the second thread; the first was awaited through the test's own handle.
    // Both waits must be over before the counts are compared.
    EXPECT_TRUE(t.WaitInfinite());
    EXPECT_EQ(t.runs.load(), 2);
    EXPECT_EQ(t.finished.load(), 2);
    CloseHandle(first);
    t.Close();
    CloseHandle(go);
}

// ---- YShMem ----

struct Mapping {
    // Makes a named 4096-byte mapping backed by the paging file and puts 16 known bytes at its
    // start. The view is no longer needed afterwards: the open handle keeps contents and name
    // alive.
    explicit Mapping(const std::string& name)
    {
        handle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
        void* view = MapViewOfFile(handle, FILE_MAP_WRITE, 0, 0, 16);
        std::memcpy(view, "0123456789ABCDEF", 16);
        UnmapViewOfFile(view);
    }
    ~Mapping() { CloseHandle(handle); }
    HANDLE handle;
};

TEST_F(KernelObjects, AMappingOpenedByNameIsReadAndWritten)
{
    const std::wstring wide = YTestUniqueName(L"map");
    const std::string name(wide.begin(), wide.end());
    Mapping m(name);
    {
        // The wrapper has its own scope, so its destructor runs while m still holds the mapping.
        YShMem mem;
        EXPECT_FALSE(mem.Map(0, 16)) << "no mapping";
        ASSERT_TRUE(mem.Open(name.c_str()));
        // Without a call to SetAccess, full access is asked for.
        EXPECT_EQ(mem.GetAccess(), static_cast<uint32_t>(FILE_MAP_ALL_ACCESS));
        ASSERT_TRUE(mem.Map(0, 16));
        ASSERT_NE(mem.GetView(), nullptr);
        EXPECT_EQ(std::memcmp(mem.GetView(), "0123456789ABCDEF", 16), 0);
        static_cast<char*>(mem.GetView())[0] = 'X';

        EXPECT_FALSE(mem.Map(0, -1)) << "negative size";
        // A refused Map has already given up the earlier view, so pointers taken from it must not
        // be used again.
        EXPECT_EQ(mem.GetView(), nullptr);
        ASSERT_TRUE(mem.Map(0, 0)) << "0: the whole mapping";
        // The changed byte is found through a new view, so the write reached the mapping and not a
        // private copy.
        EXPECT_EQ(static_cast<char*>(mem.GetView())[0], 'X');
        mem.Unmap();
        EXPECT_EQ(mem.GetView(), nullptr);
        mem.Unmap();
        // The view is left mapped on purpose, to give the destructor something to undo.
        ASSERT_TRUE(mem.Map(0, 16));
    }  // the destructor unmaps and closes
    YShMem again;
    EXPECT_TRUE(again.Open(name.c_str()));
    again.Close();
    EXPECT_EQ(again.GetHandle(), nullptr);
}

TEST_F(KernelObjects, MappingAccessModesAndMissingNames)
{
    YShMem mem;
    const std::wstring wide = YTestUniqueName(L"none");
    // Open does not create: a name nobody holds fails and leaves no handle.
    EXPECT_FALSE(mem.Open(std::string(wide.begin(), wide.end()).c_str()));
    EXPECT_EQ(mem.GetHandle(), nullptr);
    const struct {
        int32_t mode;
        uint32_t access;
    } cases[] = {{YShMem::kAccessRead, FILE_MAP_READ}, {3, FILE_MAP_READ}, {YShMem::kAccessWrite, FILE_MAP_WRITE},
                 {0, FILE_MAP_WRITE}, {1, FILE_MAP_WRITE}};
    for (const auto& c : cases) {
        // The access can be set while nothing is open.
        mem.SetAccess(c.mode);
        EXPECT_EQ(mem.GetAccess(), c.access) << c.mode;
    }
    // A read-only view of a mapping opened by name.
    const std::string name(wide.begin(), wide.end());
    Mapping m(name);
    ASSERT_TRUE(mem.Open(name.c_str()));
    // The access has to be chosen before Map, which makes the view with it.
    mem.SetAccess(YShMem::kAccessRead);
    ASSERT_TRUE(mem.Map(0, 16));
    EXPECT_EQ(std::memcmp(mem.GetView(), "0123", 4), 0);
}

// ---- YPipe ----

TEST_F(KernelObjects, PeekShowsWaitingBytesWithoutTakingThem)
{
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    {
        YPipe pipe;
        // With the owned flag the pipe closes readEnd itself, so the test closes only the writing
        // end. The 7 is a value kept for the caller, read back through GetWord.
        ASSERT_TRUE(pipe.Attach(readEnd, 7, YFileClass::kAttachOwned));
        EXPECT_EQ(pipe.GetWord(), 7);
        // Ten bytes give room for eight characters, fewer than the twelve that will be sent.
        char bytes[8 + 2];
        YStr small;
        small.InitOnBuffer(bytes, sizeof bytes);
        EXPECT_EQ(pipe.Peek(small), 0) << "nothing yet";
        EXPECT_EQ(small.Length(), 0);

        DWORD written = 0;
        WriteFile(writeEnd, "hello, pipe!", 12, &written, nullptr);
        // The return value is the number of bytes waiting, not the number copied, so it may exceed
        // what the string received.
        EXPECT_EQ(pipe.Peek(small), 12) << "all that waits";
        EXPECT_EQ(std::string(small.CStr()), "hello, p") << "what the string holds";
        EXPECT_EQ(small.CharCount(), 8);

        YStr all;
        // Asking for 20 returns the 12 present, in full and from the first byte on.
        EXPECT_EQ(pipe.ReadStrN(all, 20), 12) << "the peek took nothing";
        EXPECT_EQ(std::string(all.CStr()), "hello, pipe!");

        CloseHandle(writeEnd);
        YStr text("left over");
        // With the writer closed and the pipe drained, Peek reports -1 and also clears the old
        // text, so stale characters are not taken for data.
        EXPECT_EQ(pipe.Peek(text), -1) << "broken pipe";
        EXPECT_EQ(text.Length(), 0);
    }  // the pipe owned its handle
}

TEST_F(KernelObjects, ABorrowedPipeHandleStaysOpen)
{
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    {
        YPipe pipe;
        // Without the owned flag the handle stays the caller's, which is why the test closes both
        // ends.
        ASSERT_TRUE(pipe.Attach(readEnd, 0, 0));
        DWORD written = 0;
        WriteFile(writeEnd, "c", 1, &written, nullptr);
        YStr text;
        EXPECT_EQ(pipe.Peek(text), 1) << "a string without a buffer still learns the count";
        EXPECT_EQ(text.Length(), 0);
    }
    DWORD available = 0;
    // The wrapper is destroyed by now, yet the handle still works and the one byte is still
    // waiting.
    EXPECT_TRUE(PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(available, 1u);
    CloseHandle(readEnd);
    CloseHandle(writeEnd);

    YPipe notAPipe;
    YStr text;
    EXPECT_EQ(notAPipe.Peek(text), -1) << "no handle";
}

}  // namespace
