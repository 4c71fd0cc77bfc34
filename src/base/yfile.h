// Files over Windows handles.
//   YFileClass  one handle with a state word, opened by access bits or a short mode string,
//               read and written in bytes or YStr text; counts the files open in the process.
//   YFile       adds a read/write buffer (16384 bytes unless set), line ends for writing and
//               line reading that accepts CR, LF and CR LF.
// Positions and sizes are 64-bit. Nothing throws: failures show in the return value and in
// the state word.
#pragma once

#include <cstdint>

class YStr;

class YFileClass {
public:
    // State word bits.
    enum : uint16_t {
        kFailed = 0x0001,         // a call failed (until the file is closed or reopened)
        kOpen = 0x0002,
        kOwnsHandle = 0x0004,
        kSeekable = 0x0008,
        kSizeAvailable = 0x0010,
        kEof = 0x0400,            // the last read or seek met the end of the file or failed
        kTextLineEof = 0x0800,    // ReadTextLine met the end of the file
        kWriteFailed = 0x1000,    // a write failed; kept after Close until the next open
    };
    // Access bits of OpenMode.
    enum : uint32_t { kRead = 1, kWrite = 2, kShareRead = 4, kShareWrite = 8 };
    // Open kinds of OpenMode; any other value opens an existing file.
    enum : int { kOpenExisting = 0, kAppend = 3, kCreateAlways = 5, kCreateNew = 6 };
    // Seek origins.
    enum : int { kBegin = 0, kCurrent = 1, kEnd = 2 };
    // AttachHandle flag: the object owns the handle (counts it, closes it).
    enum : uint32_t { kAttachOwned = 1 };

    YFileClass();
    virtual ~YFileClass();
    YFileClass(const YFileClass&) = delete;
    YFileClass& operator=(const YFileClass&) = delete;

    // Closes the handle and takes it off the open-file count.
    virtual bool CloseHandle();
    // Only when seekable and open (else 0); the new position, or -1 with kFailed and kEof.
    virtual int64_t Seek(int64_t offset, int origin);
    virtual int64_t Tell();
    // -1 at the end of the file (kEof) or on failure (kEof, kFailed and the error).
    virtual int32_t Read(void* buffer, int32_t n);
    // The bytes written, or -1 on failure (kFailed, kEof, kWriteFailed and the error).
    virtual int32_t Write(const void* buffer, int32_t n);
    // Reads up to the string's capacity (ReadStr) or n bytes into it, taken as tag-32 text;
    // an owning string grows to take the n bytes.
    virtual int32_t ReadStr(YStr& str);
    virtual int32_t ReadStrN(YStr& str, int32_t n);
    // Writes the string's bytes as they are stored.
    virtual int32_t WriteStr(const YStr& str);
    virtual int32_t WriteStrN(const YStr& str, int32_t n);
    virtual int64_t GetSize();
    virtual bool Truncate(int64_t offset);
    virtual bool Commit();
    virtual void OnOpen(int kind);
    // Writes pending buffered bytes out; false when that failed.
    virtual bool FlushBuffer();

    // Closes first. The path is UTF-16.
    bool OpenMode(const wchar_t* path, uint32_t access, int kind, bool create);
    // Mode: "a"/"ac" read-write appending (c: create when missing); "c" read-write created
    // anew; otherwise up to three letters of r (read), w (write), c (create when missing);
    // no mode or another letter: read only. Share: r and/or w let other handles read/write.
    bool Open(const wchar_t* path, const char* mode, const char* share = nullptr);
    // The same with the path as a string, converted to UTF-16.
    bool OpenMode(const YStr& path, uint32_t access, int kind, bool create);
    bool Open(const YStr& path, const char* mode, const char* share = nullptr);
    // Closes, then takes the handle as open; owned (kAttachOwned) handles are counted and
    // closed by Close.
    bool AttachHandle(void* handle, uint32_t flags);
    // Flushes, closes an owned handle and resets the state; false when the flush or the
    // close failed.
    bool Close();

    bool IsOpen() const { return (state_ & kOpen) != 0; }
    bool IsEof() const { return (state_ & kEof) != 0; }
    bool HasFailed() const { return (state_ & kFailed) != 0; }
    bool HasWriteFailed() const { return (state_ & kWriteFailed) != 0; }
    uint16_t GetState() const { return state_; }
    uint32_t GetError() const { return error_; }
    void* GetHandle() const { return handle_; }

    // Handles opened or attached with ownership and not yet closed, in the whole process.
    static int32_t Check();

protected:
    void Fail(uint32_t error, uint16_t bits);
    void Succeed() { error_ = 0; }
    // The plain system read and write, bypassing any buffer of a derived class.
    int32_t ReadRaw(void* buffer, int32_t n);
    int32_t WriteRaw(const void* buffer, int32_t n);
    int64_t SeekRaw(int64_t offset, int origin);

    void* handle_ = nullptr;
    uint32_t error_ = 0;
    uint16_t state_;

private:
    void Reset();
};

class YFile : public YFileClass {
public:
    // Buffering modes (bits 2-5 of the mode word, stored shifted).
    enum : uint16_t { kReadBuffering = 1, kWriteBuffering = 2, kFlushEachLine = 4 };
    // Line-end styles for writing.
    enum : uint16_t { kNewlineNone = 0, kNewlineCR = 1, kNewlineLF = 2, kNewlineCRLF = 3 };
    // Line-end kinds ReadRawLine reports.
    enum : int { kLineEndNone = 0, kLineEndCR = 1, kLineEndLF = 2, kLineEndCRLF = 3 };
    static constexpr int32_t kDefaultBufferSize = 16384;

    explicit YFile(uint16_t buffering = kReadBuffering | kWriteBuffering);
    // Writes pending bytes out and closes.
    ~YFile() override;

    int64_t Seek(int64_t offset, int origin) override;
    // The position the next read or write uses, buffered bytes taken into account.
    int64_t Tell() override;
    int32_t Read(void* buffer, int32_t n) override;
    int32_t Write(const void* buffer, int32_t n) override;
    int64_t GetSize() override;
    bool Commit() override;
    void OnOpen(int kind) override;
    bool FlushBuffer() override;

    // One line without its end, the end being CR, LF or CR LF; the string is emptied first
    // and receives the bytes when store is set. The byte count, or -1 at the end of the file.
    virtual int32_t ReadLine(YStr& line, bool store = true);
    virtual int32_t ReadRawLine(YStr& line, int* lineEnd, bool store = true);
    // A line ended by the file's line-end character (LF, or CR for the CR style); a CR or LF
    // next to it goes with it. The characters read; at the end of the file kTextLineEof is
    // set and the characters read so far are returned.
    virtual int32_t ReadTextLine(YStr& line, bool store = true);
    // Each LF of the text becomes the file's line end. The bytes written, -1 on failure.
    virtual int32_t WriteText(const YStr& text);
    virtual int32_t WriteNewline();
    virtual int32_t WriteLine(const YStr& text);
    virtual YFile& operator<<(const char* text);
    virtual YFile& operator<<(const YStr& text);
    virtual YFile& operator>>(YStr& line);

    void SetBuffering(uint16_t mode);
    // Only while buffering; writes pending bytes out first. The size in force.
    int32_t SetBufferSize(int32_t n);
    int32_t GetBufferSize() const { return bufSize_; }
    void ResetBuffer();
    bool WriteOutBuffer();
    bool Rewind();
    bool SeekEnd();
    void SetNewline(uint16_t style);
    uint16_t GetNewline() const { return static_cast<uint16_t>((mode_ >> 6) & 3); }
    uint16_t GetBuffering() const { return static_cast<uint16_t>((mode_ >> 2) & 15); }
    // Reads n bytes (through the buffer) into the string as tag-32 text; count or -1.
    int32_t ReadBytes(YStr& str, int32_t n);
    // Writes through the write buffer (directly without write buffering); count or -1.
    int32_t WriteBuffered(const void* bytes, int32_t n);

private:
    bool HasBuffering(uint16_t bits) const { return (GetBuffering() & bits) != 0; }
    bool AllocBuffer(int32_t size);
    int32_t Unread() const { return readPos_ <= bufLen_ ? bufLen_ - readPos_ + 1 : 0; }
    // Brings the handle to the position the caller sees: pending bytes written out, read-ahead
    // given back. False when writing failed.
    bool Sync();
    // Reads the next block into the buffer (exactly the buffer size, one byte more after a
    // trailing CR); the bytes read, 0 at the end or on failure.
    int32_t Refill();
    int32_t ReadLineBytes(YStr& line, int* lineEnd, bool store);

    uint8_t* buf_ = nullptr;  // owned, bufSize_ + 2 bytes
    int32_t bufSize_ = 0;
    int32_t bufLen_ = 0;      // bytes held: read ahead, or pending when pending_ is set
    int32_t readPos_ = 1;     // 1-based
    bool pending_ = false;    // the buffer holds bytes still to be written
    uint8_t skipNext_ = 0;    // ReadTextLine: a CR or LF to drop when the next line starts with it
    uint16_t mode_ = 0;
    uint8_t lineEndChar_ = 10;
};
