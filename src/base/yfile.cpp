/*
 * Reads and writes files through Win32 handles in two layers. YFileClass owns or borrows a handle
 * and turns each outcome into return values, an error code and state bits; YFile puts one buffer
 * and line handling on top. That buffer holds either bytes read ahead or bytes waiting to be
 * written, and pending_ tells which. Sync ends either use and brings the handle back to the
 * caller's position, so a switch between reading and writing goes through it. Closing flushes the
 * buffer first, while the handle still works.
 */
#include "base/yfile.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "base/ystr.h"
#include "base/ystrconv.h"

namespace {

// Number of handles the objects here must close: raised by OpenMode and by an owned AttachHandle,
// lowered by CloseHandle. It is shared by all objects, hence the interlocked updates.
volatile LONG g_openFiles = 0;

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
// The state_ bits that Reset carries over; the lower ten are rebuilt to the defaults of a closed
// file.
constexpr uint16_t kKeptOnReset = 0xFC00;

// Only the smaller value is narrowed, so a 64-bit argument is fine as long as the other one fits
// in 32 bits.
int32_t Min32(int64_t a, int64_t b) { return static_cast<int32_t>(a < b ? a : b); }

// Appends bytes to a line as tag-32 text.
void AppendBytes(YStr& str, const uint8_t* bytes, int32_t n)
{
    if (n > 0)
        str.SetCharCount(str.CharCount() + str.Write(bytes, n, true));
}

// Makes room for n bytes in an owning string; gives the bytes that may be read into it.
int32_t PrepareForRead(YStr& str, int32_t n)
{
    // Cleared before any check, so a read that then fails or finds no room leaves no old text
    // behind.
    str.Clear();
    if (str.IsReadOnly() || n < 1)
        return 0;
    if (str.Capacity() < n)
        str.Reserve(n, false);
    // The capacity is read again because it, not the request, bounds what may be stored.
    return Min32(n, str.Capacity());
}

bool IsDiskFile(HANDLE h) { return GetFileType(h) == FILE_TYPE_DISK; }

}  // namespace

// ---- YFileClass --------------------------------------------------------------------------

YFileClass::YFileClass() : state_(kOwnsHandle | kSeekable | kSizeAvailable) {}

// Virtual calls made from here no longer reach a derived class, so YFile closes in its own
// destructor, where its FlushBuffer can still run.
YFileClass::~YFileClass() { Close(); }

int32_t YFileClass::Check() { return g_openFiles; }

void YFileClass::Reset()
{
    handle_ = nullptr;
    state_ = static_cast<uint16_t>((state_ & kKeptOnReset) | kOwnsHandle | kSeekable | kSizeAvailable);
}

// Records the error and sets kFailed together with the caller's extra bits; other bits already in
// state_ stay set.
void YFileClass::Fail(uint32_t error, uint16_t bits)
{
    error_ = error;
    state_ |= static_cast<uint16_t>(kFailed | bits);
}

bool YFileClass::CloseHandle()
{
    if (!handle_)
        return true;
    bool ok = ::CloseHandle(handle_) != 0;
    if (!ok)
        Fail(GetLastError(), 0);
    // The count drops and the handle is forgotten even when the system call fails, so a second
    // Close does not try the same handle again.
    InterlockedDecrement(&g_openFiles);
    handle_ = nullptr;
    return ok;
}

bool YFileClass::Close()
{
    bool ok = true;
    if (IsOpen()) {
        // Flushing needs the open handle, so it comes before CloseHandle. A failed flush makes the
        // result false but does not keep the file open.
        ok = FlushBuffer();
        if ((state_ & kOwnsHandle) && handle_ && !CloseHandle())
            ok = false;
    }
    // Runs for a closed object too, and restores kOwnsHandle after a borrowed handle has been
    // released.
    Reset();
    return ok;
}

// Moves the handle itself and knows nothing of YFile's buffer. Gives the new absolute position, or
// -1 with kEof set; a successful move clears kEof.
int64_t YFileClass::SeekRaw(int64_t offset, int origin)
{
    DWORD method = origin == kCurrent ? FILE_CURRENT : origin == kEnd ? FILE_END : FILE_BEGIN;
    if (origin < kBegin || origin > kEnd) {
        Fail(ERROR_INVALID_PARAMETER, kEof);
        return -1;
    }
    LARGE_INTEGER distance;
    LARGE_INTEGER position;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(handle_, distance, &position, method)) {
        Fail(GetLastError(), kEof);
        return -1;
    }
    state_ &= static_cast<uint16_t>(~kEof);
    Succeed();
    return position.QuadPart;
}

// A closed file or a stream gives 0, the same value as a successful move to the start; only a
// failed move gives -1.
int64_t YFileClass::Seek(int64_t offset, int origin)
{
    if (!IsOpen() || !(state_ & kSeekable))
        return 0;
    return SeekRaw(offset, origin);
}

int64_t YFileClass::Tell() { return Seek(0, kCurrent); }

// Gives -1 both at the end of the file and on an error. Both set kEof, but only the error goes
// through Fail. A result of 0 means that nothing was asked for or the buffer was null.
int32_t YFileClass::ReadRaw(void* buffer, int32_t n)
{
    if (!IsOpen())
        return -1;
    if (n <= 0 || !buffer)
        return 0;
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(n), &got, nullptr)) {
        Fail(GetLastError(), kEof);
        return -1;
    }
    Succeed();
    if (got == 0) {
        state_ |= kEof;
        return -1;
    }
    state_ &= static_cast<uint16_t>(~kEof);
    return static_cast<int32_t>(got);
}

int32_t YFileClass::WriteRaw(const void* buffer, int32_t n)
{
    if (!IsOpen())
        return -1;
    if (n <= 0 || !buffer)
        return 0;
    DWORD put = 0;
    if (!WriteFile(handle_, buffer, static_cast<DWORD>(n), &put, nullptr)) {
        Fail(GetLastError(), kEof | kWriteFailed);
        return -1;
    }
    if (put != static_cast<DWORD>(n)) {
        // A short write loses the rest: the caller must be able to see it.
        Fail(ERROR_WRITE_FAULT, kWriteFailed);
        // The count that did go out is returned, so callers compare it with n; testing for a
        // negative result would miss a short write.
        return static_cast<int32_t>(put);
    }
    Succeed();
    state_ &= static_cast<uint16_t>(~kEof);
    return static_cast<int32_t>(put);
}

int32_t YFileClass::Read(void* buffer, int32_t n) { return ReadRaw(buffer, n); }

int32_t YFileClass::Write(const void* buffer, int32_t n) { return WriteRaw(buffer, n); }

int32_t YFileClass::ReadStr(YStr& str) { return ReadStrN(str, str.Capacity()); }

// Reads at most n bytes, limited by the room the string can offer. A result of 0 means no room, as
// with a read-only string; -1 means closed, at the end or failed, and the string is then empty.
int32_t YFileClass::ReadStrN(YStr& str, int32_t n)
{
    if (!IsOpen()) {
        str.Clear();
        return -1;
    }
    int32_t room = PrepareForRead(str, n);
    if (room < 1)
        return 0;
    int32_t got = Read(str.Buffer(), room);
    if (got < 0)
        return -1;
    str.SetLengths(got, got);
    return got;
}

int32_t YFileClass::WriteStr(const YStr& str)
{
    if (!IsOpen())
        return -1;
    return Write(str.Buffer(), str.Length());
}

int32_t YFileClass::WriteStrN(const YStr& str, int32_t n)
{
    if (!IsOpen())
        return -1;
    return Write(str.Buffer(), Min32(n, str.Length()));
}

// Gives 0 for a closed file, a stream and a failed query as well as for an empty file.
int64_t YFileClass::GetSize()
{
    if (!IsOpen() || !(state_ & kSizeAvailable))
        return 0;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) {
        Fail(GetLastError(), 0);
        return 0;
    }
    Succeed();
    return size.QuadPart;
}

// Leaves the position at the new end. An offset beyond the present end lengthens the file instead.
bool YFileClass::Truncate(int64_t offset)
{
    if (!IsOpen() || !(state_ & kSizeAvailable))
        return false;
    if (Seek(offset, kBegin) < 0)
        return false;
    if (!SetEndOfFile(handle_)) {
        Fail(GetLastError(), kWriteFailed);
        return false;
    }
    Succeed();
    return true;
}

bool YFileClass::Commit()
{
    if (!IsOpen())
        return false;
    if (!FlushFileBuffers(handle_)) {
        Fail(GetLastError(), 0);
        return false;
    }
    Succeed();
    return true;
}

void YFileClass::OnOpen(int) {}

bool YFileClass::FlushBuffer() { return true; }

// Closes whatever was open, then combines the caller's access with what the kind demands. Without
// create, a missing file is an error for kAppend and for the default kind; kCreateAlways empties
// an existing file, and kCreateNew fails if there is one.
bool YFileClass::OpenMode(const wchar_t* path, uint32_t access, int kind, bool create)
{
    Close();
    state_ &= static_cast<uint16_t>(~(kEof | kTextLineEof | kWriteFailed));
    DWORD rights = 0;
    DWORD sharing = 0;
    if (access & kRead)
        rights |= GENERIC_READ;
    if (access & kWrite)
        rights |= GENERIC_WRITE;
    if (access & kShareRead)
        sharing |= FILE_SHARE_READ;
    if (access & kShareWrite)
        sharing |= FILE_SHARE_WRITE;
    DWORD disposition = create ? OPEN_ALWAYS : OPEN_EXISTING;
    switch (kind) {
    case kAppend:
        rights |= GENERIC_WRITE;
        break;
    case kCreateAlways:
        rights |= GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        break;
    case kCreateNew:
        rights |= GENERIC_WRITE;
        disposition = CREATE_NEW;
        // The caller's sharing is overridden: nobody else can open the new file while this handle
        // is held.
        sharing = 0;
        break;
    default:
        break;
    }
    if (!path) {
        Fail(ERROR_INVALID_PARAMETER, 0);
        return false;
    }
    HANDLE h = CreateFileW(path, rights, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        Fail(GetLastError(), 0);
        return false;
    }
    handle_ = h;
    state_ |= kOpen;
    // Pipes and consoles have no position or size. With these bits cleared, Seek and GetSize
    // return 0 without asking the system, and YFile keeps read-ahead it could not fetch again.
    if (!IsDiskFile(h))
        state_ &= static_cast<uint16_t>(~(kSeekable | kSizeAvailable));
    InterlockedIncrement(&g_openFiles);
    Succeed();
    if (kind == kAppend)
        Seek(0, kEnd);
    // Called last because YFile's version moves the file position, which needs the handle and the
    // state bits set above.
    OnOpen(kind);
    return true;
}

// Translates mode letters. "ac" appends and creates a missing file, "c" starts an empty one, and
// "rwc" opens for both directions, creating if needed. A plain "w" neither creates nor empties the
// file. A null, empty or unknown mode means reading only.
bool YFileClass::Open(const wchar_t* path, const char* mode, const char* share)
{
    uint32_t access = 0;
    int kind = kOpenExisting;
    bool create = false;
    char first = mode ? mode[0] : 0;
    switch (first) {
    case 'a':
    case 'A':
        access = kRead | kWrite;
        kind = kAppend;
        create = mode[1] == 'c' || mode[1] == 'C';
        break;
    case 'c':
    case 'C':
        access = kRead | kWrite;
        kind = kCreateAlways;
        create = true;
        break;
    case 'r':
    case 'R':
    case 'w':
    case 'W':
        // Up to three letters count, in any order; the terminator ends a shorter mode.
        for (int k = 0; k < 3 && mode[k]; ++k) {
            switch (mode[k]) {
            case 'r':
            case 'R':
                access |= kRead;
                break;
            case 'w':
            case 'W':
                access |= kWrite;
                break;
            case 'c':
            case 'C':
                create = true;
                break;
            default:
                break;
            }
        }
        break;
    default:
        access = kRead;
        break;
    }
    // A null or empty share string leaves the file open to this handle alone.
    for (int k = 0; share && k < 2 && share[k]; ++k) {
        if (share[k] == 'r' || share[k] == 'R')
            access |= kShareRead;
        else if (share[k] == 'w' || share[k] == 'W')
            access |= kShareWrite;
    }
    return OpenMode(path, access, kind, create);
}

bool YFileClass::OpenMode(const YStr& path, uint32_t access, int kind, bool create)
{
    YStr wide;
    YwStrToWide(wide, path);
    return OpenMode(wide.WStr(), access, kind, create);
}

bool YFileClass::Open(const YStr& path, const char* mode, const char* share)
{
    YStr wide;
    YwStrToWide(wide, path);
    return Open(wide.WStr(), mode, share);
}

// Takes over a handle opened elsewhere, at its present position: unlike OpenMode it does not call
// OnOpen, so nothing is rewound. Without kAttachOwned the handle is neither counted nor closed
// here, and the caller must close it.
bool YFileClass::AttachHandle(void* handle, uint32_t flags)
{
    Close();
    state_ &= static_cast<uint16_t>(~(kEof | kTextLineEof | kWriteFailed));
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        Fail(ERROR_INVALID_HANDLE, 0);
        return false;
    }
    handle_ = handle;
    state_ |= kOpen;
    if (!IsDiskFile(handle))
        state_ &= static_cast<uint16_t>(~(kSeekable | kSizeAvailable));
    if (flags & kAttachOwned)
        InterlockedIncrement(&g_openFiles);
    else
        state_ &= static_cast<uint16_t>(~kOwnsHandle);
    Succeed();
    return true;
}

// ---- YFile -------------------------------------------------------------------------------

YFile::YFile(uint16_t buffering)
{
    // mode_ is packed: the four buffering flags in bits 2 to 5, the newline style in bits 6 and 7,
    // and the newline's byte count from bit 8 up.
    mode_ = static_cast<uint16_t>((buffering & 15) << 2);
    SetNewline(kNewlineCRLF);
}

YFile::~YFile()
{
    Close();
    delete[] buf_;
}

// Replaces the buffer and drops its contents, so callers first make sure that nothing is pending
// or unread. The new block is obtained before the old one is freed, so a failure leaves the old
// buffer usable.
bool YFile::AllocBuffer(int32_t size)
{
    if (size < 1 || size > INT32_MAX - 2)
        return false;
    // The spare room lies beyond bufSize_; Refill uses it for the byte after a CR that ends a full
    // block.
    auto* block = new (std::nothrow) uint8_t[static_cast<size_t>(size) + 2];
    if (!block)
        return false;
    delete[] buf_;
    buf_ = block;
    bufSize_ = size;
    bufLen_ = 0;
    // readPos_ counts from 1: the next unread byte is buf_[readPos_ - 1].
    readPos_ = 1;
    pending_ = false;
    return true;
}

void YFile::SetNewline(uint16_t style)
{
    style &= 3;
    uint16_t bytes = style == kNewlineCRLF ? 2 : 1;
    // The mask clears bits 6 to 10 and leaves the buffering flags alone. For CR LF the byte count
    // 2 is stored as 0x0200.
    mode_ = static_cast<uint16_t>((mode_ & ~0x07C0) | (style << 6) | (bytes << 8));
    lineEndChar_ = style == kNewlineCR ? kCR : kLF;
}

void YFile::SetBuffering(uint16_t mode)
{
    Sync();
    mode_ = static_cast<uint16_t>((mode_ & ~0x003C) | ((mode & 15) << 2));
    // Sync may have left a stream's read-ahead in place; replacing the buffer then would lose
    // those bytes.
    if ((!buf_ || bufSize_ != kDefaultBufferSize) && Unread() == 0)
        AllocBuffer(kDefaultBufferSize);
}

// Returns the size in force, which stays the old one when n is below 1, buffering is off, memory
// runs out or a stream still has unread bytes.
int32_t YFile::SetBufferSize(int32_t n)
{
    if (n < 1 || !HasBuffering(kReadBuffering | kWriteBuffering))
        return bufSize_;
    WriteOutBuffer();
    if (Unread() == 0)
        AllocBuffer(n);
    return bufSize_;
}

void YFile::ResetBuffer()
{
    bufLen_ = 0;
    readPos_ = 1;
    pending_ = false;
    skipNext_ = 0;
    state_ &= static_cast<uint16_t>(~(kEof | kTextLineEof));
}

// Makes the handle's position match the caller's and empties the buffer. Pending bytes are written
// where the handle stands. If that write fails or is short, the result is false and the buffer is
// emptied all the same.
bool YFile::Sync()
{
    bool ok = true;
    if (pending_) {
        if (IsOpen() && bufLen_ > 0)
            ok = WriteRaw(buf_, bufLen_) == bufLen_;
    } else if (Unread() > 0 && IsOpen()) {
        // A stream cannot take read-ahead back: it stays for the next read.
        if (!(state_ & kSeekable))
            return true;
        // Example: after a block of 4096 bytes from offset 0 with 100 consumed, the handle stands
        // at 4096 and 3996 are unread; moving back by 3996 puts it at 100.
        ok = SeekRaw(-static_cast<int64_t>(Unread()), kCurrent) >= 0;
    }
    bufLen_ = 0;
    readPos_ = 1;
    pending_ = false;
    skipNext_ = 0;
    return ok;
}

// Sync plus a commit to disk, the latter only when pending bytes were really written, so a file
// that is just being read costs no disk flush.
bool YFile::WriteOutBuffer()
{
    if (!IsOpen()) {
        ResetBuffer();
        return true;
    }
    // Only disk files are committed: on a pipe that would wait for the reader.
    bool wrote = pending_ && bufLen_ > 0 && (state_ & kSeekable);
    // Sync clears pending_ and bufLen_, which is why the need for a commit is worked out before
    // it.
    bool ok = Sync();
    if (wrote && ok && !YFileClass::Commit()) {
        state_ |= kWriteFailed;
        ok = false;
    }
    if (Unread() > 0)
        state_ &= static_cast<uint16_t>(~(kEof | kTextLineEof));  // a stream's read-ahead stays
    else
        ResetBuffer();
    return ok;
}

// Runs as the file closes: nothing of the buffer may outlive the handle.
bool YFile::FlushBuffer()
{
    bool ok = WriteOutBuffer();
    // WriteOutBuffer keeps a stream's read-ahead; here it must go, or the next file opened would
    // start with bytes of this one.
    ResetBuffer();
    return ok;
}

bool YFile::Commit()
{
    if (pending_)
        return WriteOutBuffer();
    return YFileClass::Commit();
}

void YFile::OnOpen(int kind)
{
    // A failed allocation is tolerated: Read and WriteBuffered go straight to the handle when
    // there is no buffer, and Refill tries the allocation again.
    if (!buf_ && HasBuffering(kReadBuffering | kWriteBuffering))
        AllocBuffer(kDefaultBufferSize);
    ResetBuffer();
    if (kind == kAppend)
        SeekEnd();
    else
        Rewind();
}

int64_t YFile::Seek(int64_t offset, int origin)
{
    if (!IsOpen() || !(state_ & kSeekable))
        return 0;
    Sync();  // relative seeks then start where the caller stands
    state_ &= static_cast<uint16_t>(~kTextLineEof);  // the lines start afresh from the new position
    return SeekRaw(offset, origin);
}

// Works out the caller's position without giving up the buffer. With the handle at 4096 and 3996
// bytes unread it is 100; with the handle at 200 and 10 bytes pending it is 210.
int64_t YFile::Tell()
{
    if (!IsOpen() || !(state_ & kSeekable))
        return 0;
    int64_t position = SeekRaw(0, kCurrent);
    if (position < 0)
        return -1;
    return pending_ ? position + bufLen_ : position - Unread();
}

bool YFile::Rewind()
{
    bool ok = Seek(0, kBegin) >= 0;
    state_ &= static_cast<uint16_t>(~kEof);
    return ok;
}

bool YFile::SeekEnd()
{
    bool ok = Seek(0, kEnd) >= 0;
    state_ &= static_cast<uint16_t>(~kEof);
    return ok;
}

int64_t YFile::GetSize()
{
    // The system's size does not include bytes still waiting in the buffer.
    if (pending_)
        WriteOutBuffer();
    return YFileClass::GetSize();
}

// Loads the next block over the old one, so all earlier bytes must be consumed or copied. Gives 0
// for the end, a read error and a failed allocation alike. The block can be one byte longer than
// bufSize_.
int32_t YFile::Refill()
{
    bufLen_ = 0;
    readPos_ = 1;
    pending_ = false;
    if (!buf_ && !AllocBuffer(kDefaultBufferSize))
        return 0;
    int32_t got = ReadRaw(buf_, bufSize_);
    if (got <= 0)
        return 0;
    // A CR that ends a full block may be the first half of CR LF: take the next byte too.
    if (got == bufSize_ && buf_[got - 1] == kCR) {
        // The extra read may meet the end of the file and set kEof while a whole block is still
        // unread, so the earlier mark is put back.
        uint16_t eof = state_ & kEof;
        if (ReadRaw(buf_ + got, 1) == 1)
            ++got;
        else
            state_ = static_cast<uint16_t>((state_ & ~kEof) | eof);
    }
    bufLen_ = got;
    return got;
}

// Serves buffered bytes first, then makes at most one trip to the file, so it may return fewer
// than n. The end and an error both give -1, but only when no byte at all was delivered.
int32_t YFile::Read(void* buffer, int32_t n)
{
    if (!IsOpen())
        return -1;
    if (n <= 0 || !buffer)
        return 0;
    if (pending_ && !Sync())
        return -1;
    // A raw read delivers every byte, so a line-end partner that ReadTextLine meant to skip is no
    // longer skipped.
    skipNext_ = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t got = Min32(Unread(), n);
    if (got > 0) {
        memcpy(out, buf_ + readPos_ - 1, static_cast<size_t>(got));
        readPos_ += got;
    }
    while (got < n) {
        // A remainder of at least a buffer's size goes straight into the caller's memory. With a
        // 4096-byte buffer and 100 bytes unread, a request for 5000 copies 100 and reads 4900
        // directly; a request for 1000 refills and takes 900.
        if (!buf_ || !HasBuffering(kReadBuffering) || n - got >= bufSize_) {
            int32_t r = ReadRaw(out + got, n - got);
            if (r > 0)
                got += r;
            break;
        }
        int32_t r = Refill();
        if (r <= 0)
            break;
        int32_t take = Min32(r, n - got);
        memcpy(out + got, buf_, static_cast<size_t>(take));
        readPos_ += take;
        got += take;
        if (r < bufSize_)
            break;  // a short block: nothing more is there now
    }
    if (got == 0)
        return -1;
    // The trip to the file may have met the end after some bytes were delivered; the next call
    // reports it.
    state_ &= static_cast<uint16_t>(~kEof);
    return got;
}

// Bypasses the buffer. Pending bytes go out first to keep the order of the output.
int32_t YFile::Write(const void* buffer, int32_t n)
{
    if (!IsOpen())
        return -1;
    if (pending_) {
        if (!Sync())
            return -1;
    } else if (Unread() > 0 && (state_ & kSeekable)) {
        // The bytes go where the reader stands, not after the read-ahead.
        if (!Sync())
            return -1;
    }
    return WriteRaw(buffer, n);
}

// Collects small writes. A return of n may only mean that the bytes were buffered; a failure to
// write them shows up in a later call that empties the buffer.
int32_t YFile::WriteBuffered(const void* bytes, int32_t n)
{
    if (!IsOpen())
        return -1;
    if (n <= 0 || !bytes)
        return 0;
    bool readAhead = !pending_ && Unread() > 0;
    // A stream's unread bytes cannot be fetched again, so they keep the buffer and this write goes
    // around it.
    if (!buf_ || !HasBuffering(kWriteBuffering) || (readAhead && !(state_ & kSeekable)))
        return Write(bytes, n);
    // Read bytes in the buffer, consumed or not, make way for the pending ones.
    if (!pending_ && bufLen_ > 0 && !Sync())
        return -1;
    // Example with a buffer of 10 holding 7: 3 more bytes fit; 4 more send out the 7 and start the
    // buffer afresh; 12 send out the 7 and are then written directly.
    if (n <= bufSize_ - bufLen_) {
        memcpy(buf_ + bufLen_, bytes, static_cast<size_t>(n));
        bufLen_ += n;
        pending_ = true;
        return n;
    }
    if (pending_ && !Sync())
        return -1;
    if (n > bufSize_)
        return WriteRaw(bytes, n);
    memcpy(buf_, bytes, static_cast<size_t>(n));
    bufLen_ = n;
    pending_ = true;
    return n;
}

int32_t YFile::ReadBytes(YStr& str, int32_t n) { return ReadStrN(str, n); }

// Takes CR, LF or CR LF as a line end, whatever the newline style. The count leaves the line end
// out. "ab", CR LF, LF, "cd" gives 2, 0, 2 and then -1.
int32_t YFile::ReadRawLine(YStr& line, int* lineEnd, bool store)
{
    if (store)
        line.Clear();
    if (lineEnd)
        *lineEnd = kLineEndNone;
    if (!IsOpen() || (pending_ && !Sync()))
        return -1;
    skipNext_ = 0;
    int32_t count = 0;
    bool any = false;
    for (;;) {
        if (Unread() == 0 && Refill() <= 0) {
            state_ |= kEof;
            // Bytes already taken form a last line without a line end; with none there is no line,
            // so a final line end is not followed by an empty line.
            return any ? count : -1;
        }
        const uint8_t* p = buf_ + readPos_ - 1;
        int32_t avail = Unread();
        int32_t k = 0;
        while (k < avail && p[k] != kCR && p[k] != kLF)
            ++k;
        if (store)
            AppendBytes(line, p, k);
        count += k;
        if (k == avail) {
            readPos_ += k;
            any = true;
            continue;
        }
        int kind = p[k] == kCR ? kLineEndCR : kLineEndLF;
        readPos_ += k + 1;
        if (kind == kLineEndCR) {
            if (k + 1 < avail) {
                if (p[k + 1] == kLF) {
                    kind = kLineEndCRLF;
                    ++readPos_;
                }
            } else if (bufLen_ >= bufSize_) {
                // The CR ends a full buffer: its LF may open the next block.
                uint16_t eof = state_ & kEof;
                // Refill already tried to fetch the byte after a CR ending a full block, so this
                // mostly matters when that extra byte was itself a CR. Overwriting the buffer is
                // fine here because the line's bytes have been copied.
                if (Refill() > 0) {
                    if (buf_[0] == kLF) {
                        kind = kLineEndCRLF;
                        ++readPos_;
                    }
                } else {
                    state_ = static_cast<uint16_t>((state_ & ~kEof) | eof);
                }
            }
        }
        if (lineEnd)
            *lineEnd = kind;
        return count;
    }
}

int32_t YFile::ReadLine(YStr& line, bool store) { return ReadRawLine(line, nullptr, store); }

// Ends lines at lineEndChar_ only and drops one partner byte (LF for CR, CR for LF) on either side
// of it; a partner elsewhere stays in the text. A result of 0 can be an empty line or the end, so
// kTextLineEof must be checked.
int32_t YFile::ReadTextLine(YStr& line, bool store)
{
    if (store)
        line.Clear();
    if (!IsOpen() || (pending_ && !Sync())) {
        state_ |= kTextLineEof;
        return 0;
    }
    const uint8_t end = lineEndChar_;
    const uint8_t partner = end == kLF ? kCR : kLF;
    int32_t count = 0;
    int lastByte = -1;
    for (;;) {
        if (Unread() == 0 && Refill() <= 0) {
            skipNext_ = 0;
            // Set even when this call delivers a last line without a line end, so callers must use
            // the text before they test for the end.
            state_ |= kTextLineEof | kEof;
            return count;
        }
        const uint8_t* p = buf_ + readPos_ - 1;
        int32_t avail = Unread();
        if (skipNext_) {
            bool skip = p[0] == skipNext_;
            skipNext_ = 0;
            if (skip) {
                ++readPos_;
                continue;
            }
        }
        int32_t k = 0;
        while (k < avail && p[k] != end)
            ++k;
        if (k == avail) {
            if (store)
                AppendBytes(line, p, k);
            count += k;
            // Remembered because the line end may open the next block, when this byte is no longer
            // in the buffer.
            lastByte = p[k - 1];
            readPos_ += k;
            continue;
        }
        // The partner byte just before the line end goes with it.
        int32_t keep = k;
        if (k > 0 && p[k - 1] == partner) {
            keep = k - 1;
        } else if (k == 0 && lastByte == partner) {
            // The partner was stored with the previous block and is taken back. With LF as line
            // end, "ab" and CR ending one block count as 3; the LF opening the next brings the
            // line back to 2.
            if (store && line.Length() > 0) {
                line.Delete(line.Length(), 1);
                line.SetCharCount(line.CharCount() - 1);
            }
            --count;
        }
        if (store)
            AppendBytes(line, p, keep);
        count += keep;
        readPos_ += k + 1;
        // And so does the partner just after it, even when it starts the next block.
        if (Unread() > 0) {
            if (buf_[readPos_ - 1] == partner)
                ++readPos_;
        } else {
            // Looking now would need another read, which on a stream could wait for data; the next
            // call does the check instead.
            skipNext_ = partner;
        }
        return count;
    }
}

int32_t YFile::WriteNewline()
{
    // Indexed by the newline style, so the order must match the style values.
    static const char* const kEnds[] = {"", "\r", "\n", "\r\n"};
    uint16_t style = GetNewline();
    int32_t n = style == kNewlineCRLF ? 2 : style == kNewlineNone ? 0 : 1;
    int32_t written = n > 0 ? WriteBuffered(kEnds[style], n) : 0;
    if (written < 0)
        return -1;
    // Each line is then written out and, on a disk file, committed, which is slow but leaves no
    // finished line in the buffer.
    if (HasBuffering(kFlushEachLine) && !WriteOutBuffer())
        return -1;
    return written;
}

// Writes the text with each LF replaced by the current newline; a CR is copied as it is. The
// result counts bytes after replacement: "ab", LF, "cd" gives 6 with CR LF. A failure gives -1
// even if earlier pieces were accepted.
int32_t YFile::WriteText(const YStr& text)
{
    if (!IsOpen())
        return -1;
    const uint8_t* bytes = text.Buffer();
    int32_t length = text.Length();
    int32_t total = 0;
    int32_t start = 0;
    // The extra round at i == length writes the piece after the last LF.
    for (int32_t i = 0; i <= length; ++i) {
        bool lineEnd = i < length && bytes[i] == kLF;
        if (!lineEnd && i < length)
            continue;
        if (i > start) {
            int32_t r = WriteBuffered(bytes + start, i - start);
            if (r < 0)
                return -1;
            total += r;
        }
        if (lineEnd) {
            int32_t r = WriteNewline();
            if (r < 0)
                return -1;
            total += r;
        }
        start = i + 1;
    }
    return total;
}

int32_t YFile::WriteLine(const YStr& text)
{
    int32_t a = WriteText(text);
    if (a < 0)
        return -1;
    int32_t b = WriteNewline();
    return b < 0 ? -1 : a + b;
}

// The stream operators discard the result, so a failure can be seen only in the file's state. A
// null text writes nothing.
YFile& YFile::operator<<(const char* text)
{
    YStr str;
    str.InitOnCStr(text ? text : "");
    WriteText(str);
    return *this;
}

YFile& YFile::operator<<(const YStr& text)
{
    WriteText(text);
    return *this;
}

// At the end of the file the line is left empty, just as for an empty line; the state bits tell
// the two apart.
YFile& YFile::operator>>(YStr& line)
{
    ReadLine(line, true);
    return *this;
}
