/*
 * Wraps Windows kernel objects, a null member meaning that nothing is held. Mutexes and threads
 * store what they create in the inherited handle_, so waiting and closing are the base class's
 * work, and each closes its old handle before making a new one. Shared memory is opened first and
 * then mapped, while the pipe leaves reading and writing to YFile and adds a peek.
 */
#include "base/yhandle.h"

#include "base/ystr.h"
#include "base/ystrconv.h"

#include <windows.h>

// ---- YHandle -----------------------------------------------------------------------------

YHandle::~YHandle() { YHandle::Close(); }

void YHandle::Close()
{
    if (handle_) {
        CloseHandle(handle_);
        handle_ = nullptr;
    }
}

void* YHandle::Attach(void* handle)
{
    // The call is virtual: on a YThread it also zeroes the thread id.
    Close();
    handle_ = handle;
    return handle_;
}

bool YHandle::WaitInfinite()
{
    if (!handle_)
        return false;
    return WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0;
}

bool YHandle::Wait(int32_t milliseconds)
{
    if (!handle_ || milliseconds < 0)
        return true;
    return WaitForSingleObject(handle_, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

// ---- YMutex ------------------------------------------------------------------------------

bool YMutex::Created(void* handle, bool named)
{
    // Read before anything else can change the thread's last error.
    const DWORD error = GetLastError();
    if (!handle)
        return false;
    handle_ = handle;
    // A name created afresh answers no, whatever an earlier name answered.
    if (named)
        alreadyExisted_ = error == ERROR_ALREADY_EXISTS;
    return true;
}

bool YMutex::Create(const char* name)
{
    // The old handle goes first; if it held the last reference to the same name, the new mutex
    // would otherwise be reported as already existing.
    Close();
    // FALSE means the creator does not own the mutex yet; it still has to call Lock.
    return Created(CreateMutexA(nullptr, FALSE, name), name != nullptr);
}

bool YMutex::Create(const YStr& name)
{
    Close();
    YStr wide;
    YwStrToWide(wide, name);
    return Created(CreateMutexW(nullptr, FALSE, wide.WStr()), true);
}

void YMutex::Release()
{
    // Must run on the thread that took the lock, since Windows ties a mutex to its owning thread.
    if (handle_)
        ReleaseMutex(handle_);
}

// ---- YThread -----------------------------------------------------------------------------

YThread::~YThread() { YThread::Close(); }

void YThread::Close()
{
    YHandle::Close();
    threadId_ = 0;
}

unsigned long __stdcall YThread::ThreadProc(void* param)
{
    if (param)
        static_cast<YThread*>(param)->Run();
    return 0;
}

bool YThread::Start()
{
    Close();
    DWORD id = 0;
    // Run may begin before handle_ and threadId_ are assigned, so the body must not rely on them.
    handle_ = CreateThread(nullptr, 0, ThreadProc, this, 0, &id);
    threadId_ = handle_ ? id : 0;
    return handle_ != nullptr;
}

// ---- YShMem ------------------------------------------------------------------------------

YShMem::~YShMem() { YShMem::Close(); }

void YShMem::Close()
{
    // Must precede clearing mapping_, because Unmap releases the view only while mapping_ is set.
    Unmap();
    if (mapping_) {
        CloseHandle(mapping_);
        mapping_ = nullptr;
    }
}

void YShMem::SetAccess(int32_t mode)
{
    if (mode == kAccessRead)
        access_ = FILE_MAP_READ;
    else if (mode == kAccessWrite)
        access_ = FILE_MAP_WRITE;
}

bool YShMem::Open(const char* name)
{
    Close();
    mapping_ = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!mapping_)
        return false;
    // Each successful Open resets the access, so SetAccess belongs between Open and Map.
    access_ = FILE_MAP_ALL_ACCESS;
    return true;
}

bool YShMem::Map(uint32_t offset, int32_t size)
{
    Unmap();
    if (!mapping_ || size < 0)
        return false;
    // Size 0 maps from offset to the end of the mapping. The offset must be a multiple of the
    // system's allocation granularity, usually 65536.
    view_ = MapViewOfFile(mapping_, access_, 0, offset, static_cast<SIZE_T>(size));
    return view_ != nullptr;
}

void YShMem::Unmap()
{
    if (mapping_ && view_)
        UnmapViewOfFile(view_);
    view_ = nullptr;
}

// ---- YPipe -------------------------------------------------------------------------------

YPipe::YPipe() : YFile(kReadBuffering | kWriteBuffering) {}

YPipe::~YPipe() { YFileClass::Close(); }

bool YPipe::Attach(void* handle, uint16_t word, uint32_t flags)
{
    const bool ok = AttachHandle(handle, flags);
    word_ = word;
    return ok;
}

int32_t YPipe::Peek(YStr& buffer)
{
    buffer.Clear();
    DWORD read = 0;
    DWORD available = 0;
    // A read-only string gets no bytes, but the call still reports how many wait.
    void* bytes = buffer.IsReadOnly() ? nullptr : buffer.Buffer();
    const DWORD size = bytes ? static_cast<DWORD>(buffer.Capacity()) : 0;
    if (!handle_ || !PeekNamedPipe(handle_, bytes, size, &read, &available, nullptr))
        return -1;
    // With 10 bytes waiting and room for 4, the string gets 4 and the result is 10.
    if (read > 0)
        buffer.SetLengths(static_cast<int32_t>(read), static_cast<int32_t>(read));
    return static_cast<int32_t>(available);
}
