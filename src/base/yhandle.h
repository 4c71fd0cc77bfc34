// Thin owners of kernel objects.
//   YHandle  one handle, closed by its owner, with waits
//   YMutex   a named mutex that knows whether another process created the name first
//   YThread  a thread whose body is the virtual Run
//   YShMem   a named file mapping and one view of it
//   YPipe    a pipe handle read and written as a YFile, with a peek that does not block
// Failures show in the results (false, null or -1); nothing is logged here.
#pragma once

#include <cstdint>

#include "base/yfile.h"

class YStr;

class YHandle {
public:
    YHandle() = default;
    virtual ~YHandle();
    YHandle(const YHandle&) = delete;
    YHandle& operator=(const YHandle&) = delete;

    virtual void Close();
    // Closes the handle held, then takes the given one; returns it.
    virtual void* Attach(void* handle);
    virtual void* GetHandle() const { return handle_; }
    // False at once without a handle; otherwise true when the wait ended with the object
    // signalled.
    virtual bool WaitInfinite();
    // True without waiting when there is no handle or the time-out is negative; otherwise
    // true only when the object was signalled within the time.
    virtual bool Wait(int32_t milliseconds);

protected:
    void* handle_ = nullptr;  // owned
};

class YMutex : public YHandle {
public:
    // Closes first. A null name makes an unnamed mutex and leaves the already-existed flag
    // alone; a failure leaves the flag alone too.
    bool Create(const char* name);
    // The same with a name of any script (the wide system call).
    bool Create(const YStr& name);
    void Lock() { WaitInfinite(); }
    void Release();
    bool AlreadyExisted() const { return alreadyExisted_; }

private:
    bool Created(void* handle, bool named);

    bool alreadyExisted_ = false;
};

class YThread : public YHandle {
public:
    YThread() = default;
    // Closes the handle only: the thread is neither waited for nor ended, so the object
    // must outlive the body.
    ~YThread() override;

    void Close() override;
    // The thread's body.
    virtual void Run() {}
    // A spare hook for derived threads; nothing calls it yet.
    virtual void Notify() {}

    // Closes the handle of an earlier thread (without waiting for it) and starts a new one
    // running Run; false when the thread could not be created.
    bool Start();
    uint32_t GetThreadId() const { return threadId_; }

private:
    static unsigned long __stdcall ThreadProc(void* param);

    uint32_t threadId_ = 0;
};

class YShMem {
public:
    // View access modes of SetAccess.
    enum : int32_t { kAccessRead = 2, kAccessWrite = 4 };

    YShMem() = default;
    virtual ~YShMem();
    YShMem(const YShMem&) = delete;
    YShMem& operator=(const YShMem&) = delete;

    // Unmaps the view and closes the mapping.
    virtual void Close();
    // kAccessRead or kAccessWrite; any other value changes nothing.
    void SetAccess(int32_t mode);
    // Opens an existing mapping by name for reading and writing.
    bool Open(const char* name);
    // Unmaps the current view first. Fails without a mapping or for a negative size.
    bool Map(uint32_t offset, int32_t size);
    void Unmap();

    void* GetHandle() const { return mapping_; }
    void* GetView() const { return view_; }
    uint32_t GetAccess() const { return access_; }

private:
    void* mapping_ = nullptr;  // owned
    void* view_ = nullptr;     // owned view of mapping_
    uint32_t access_ = 0;
};

class YPipe : public YFile {
public:
    YPipe();
    ~YPipe() override;

    // Takes the handle as an open file (flags: YFileClass::kAttachOwned closes it with the
    // pipe) and keeps the word.
    bool Attach(void* handle, uint16_t word, uint32_t flags);
    // Copies what can be read now into the string without taking it from the pipe (as
    // much as the string holds) and returns all the bytes waiting; -1, with the string
    // empty, when the pipe is broken or not a pipe.
    int32_t Peek(YStr& buffer);
    uint16_t GetWord() const { return word_; }

private:
    uint16_t word_ = 0;
};
