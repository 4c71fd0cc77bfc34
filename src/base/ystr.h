// The byte buffer YMem and the library's string YStr.
//
// A YStr holds text as runs of one charset tag each (see ychar.h). A run in a tag other
// than 32 is opened by the switch ESC, tag, previous tag; a text whose last run is not in
// tag 32 ends with the closing switch ESC, 32, last tag. So every stored text starts and
// ends in tag 32. Byte positions count from 1.
#pragma once

#include <cstdint>

#include "base/ychar.h"

struct YFormatter;
struct YStrRange;  // ystriter.h

// Text handed to the string writers.
struct YTextSpan {
    uint32_t leadTag = kYwTagBasic;   // or the language code of code-page bytes (trailTag 0)
    uint32_t trailTag = kYwTagBasic;  // 0: code-page bytes still to be converted
    const char* text = nullptr;
    int32_t byteCount = 0;
    int32_t charCount = 0;

    void Set(uint32_t lead, uint32_t trail, const char* bytes, int32_t nBytes, int32_t nChars);
    void Assign(const YTextSpan& other) { *this = other; }
    // Code-page text of a language (one character a byte until it is converted).
    void InitForeign(const char* bytes, uint32_t language);
};

class YMem {
public:
    enum : uint8_t {
        kReadOnly = 1,  // no byte is ever written, no NUL is added, the length is fixed
        kOwned = 2,     // a heap block the record grows and frees
        kOutside = 4,   // a caller's buffer, never grown nor freed
    };

    YMem() = default;
    virtual ~YMem();
    YMem(const YMem&) = delete;
    YMem& operator=(const YMem&) = delete;

    uint8_t* Buffer() { return buffer_; }
    const uint8_t* Buffer() const { return buffer_; }
    int32_t Capacity() const { return capacity_; }
    int32_t Length() const { return length_; }
    uint8_t Flags() const { return flags_; }
    bool IsReadOnly() const { return (flags_ & kReadOnly) != 0; }

    // Sets the length when writable and 0 <= n <= capacity.
    void SetLength(int32_t n);
    // The text NUL-terminated (two NUL bytes for UTF-16); "" without a buffer.
    const char* CStr();
    const wchar_t* WStr();
    // Frees an owned buffer; a borrowed one is left alone.
    void Free();
    // Grows an owned buffer to hold more than n bytes; returns the capacity.
    int32_t Reserve(int32_t n, bool keep);
    // How many of n more bytes fit, growing an owned buffer when needed.
    int32_t Room(int32_t n);
    // Replaces (append false) or appends; returns the bytes written.
    int32_t Write(const void* bytes, int32_t n, bool append);
    int32_t WriteRepeated(const void* pattern, int32_t n, int32_t count, bool append);
    // Inserts before pos; returns the bytes inserted.
    int32_t Insert(int32_t pos, const void* bytes, int32_t n);
    // Deletes n bytes at pos; returns the bytes removed.
    int32_t Delete(int32_t pos, int32_t n);
    // Occurrences of byte in first..last (last < 0 or past the length: the length).
    int32_t CountByte(uint8_t byte, int32_t first, int32_t last) const;

    // Big-endian reads and writes inside 1..length; they return the bytes moved or 0.
    int32_t GetByte(int32_t pos, uint8_t* out) const;
    int32_t GetWordBE(int32_t pos, uint16_t* out) const;
    int32_t GetDwordBE(int32_t pos, uint32_t* out) const;
    int32_t SetByte(int32_t pos, uint8_t v);
    int32_t SetWordBE(int32_t pos, uint16_t v);
    int32_t SetDwordBE(int32_t pos, uint32_t v);
    // By size 1, 2 or 4; GetValue gives 0 when the bytes are not there, SetValue returns v.
    uint32_t GetValue(int32_t pos, int size) const;
    uint32_t SetValue(int32_t pos, int size, uint32_t v);

    // True when [p, p + n) touches this record's buffer (a source that a growth would free).
    bool Overlaps(const void* p, int32_t n) const;

protected:
    uint8_t* buffer_ = nullptr;
    int32_t capacity_ = 0;
    int32_t length_ = 0;
    uint8_t flags_ = kOwned;
};

class YStrData : public YMem {
public:
    // Characters of the text, switch codes and style codes excluded.
    int32_t CharCount() const { return charCount_; }

protected:
    int32_t charCount_ = 0;
};

class YStr : public YStrData {
public:
    YStr() = default;
    // Copies are always owning: a copy never shares or frees another string's buffer.
    // Assigning to a caller's buffer writes into it (the whole text, or nothing when it
    // does not fit); to a read-only text makes the target an owning string first.
    YStr(const YStr& other);
    YStr& operator=(const YStr& other);
    // A move takes the buffer over (and its flags); the source is left empty and owning.
    YStr(YStr&& other) noexcept;
    YStr& operator=(YStr&& other) noexcept;
    // An owning copy of tag-32 text.
    explicit YStr(const char* text);

    // An empty string over a caller's buffer of size bytes. Two of them are kept back for
    // the terminating NUL bytes, so CStr and WStr never write past the buffer.
    void InitOnBuffer(void* buffer, int32_t size);
    // Wraps a C string read-only without copying; the text must outlive the string.
    int32_t InitOnCStr(const char* text);
    void InitCopy(const YStr& other);

    void Clear();
    int32_t SetCharCount(int32_t n);
    void SetLengths(int32_t bytes, int32_t chars);
    int32_t WrapCStr(const char* text);

    uint8_t LeadingTag() const;
    uint8_t TrailingTag() const;
    uint8_t PopTrailingTag();
    int32_t WriteSwitch(uint8_t prevTag, uint8_t newTag);
    int32_t PutSwitchAt(int32_t pos, uint8_t prevTag, uint8_t newTag);

    YTextSpan GetSpan() const;
    // The general text writer; returns the text bytes written (0: refused, string unchanged).
    int32_t WriteSpan(const YTextSpan& span, bool append);
    // n copies of one character whose code is as stored (YChar::code). A code that is not a
    // stored code of the tag is taken as plain and packed; one the tag cannot hold is written
    // in tag 248 (YwCharNormalize). Returns the bytes of character data written; a fixed
    // buffer takes the whole characters that fit with their switches, or nothing.
    int32_t WriteChar(uint32_t code, uint8_t tag, int32_t n, bool append);

    int32_t PutCStr(const char* text, bool append);
    int32_t PutStr(const YStr& other, bool append);
    YStr& AssignStr(const YStr& other);
    int32_t PutSpan(const YTextSpan& span, bool append) { return WriteSpan(span, append); }
    YStr& AssignSpan(const YTextSpan& span);
    YStr& AppendSpan(const YTextSpan& span);
    int32_t PutChar(uint32_t code, uint8_t tag, int32_t n, bool append) { return WriteChar(code, tag, n, append); }
    YStr& AssignChar(uint32_t code, uint8_t tag);
    YStr& AppendChar(uint32_t code, uint8_t tag);

    // Formatting records (yformat.h): the record's function writes into this string.
    int32_t PutFormatter(const YFormatter& f, bool append);
    YStr& AssignFormatter(const YFormatter& f);
    YStr& AppendFormatter(const YFormatter& f);
    // An owning string holding what one record inserts.
    void InitFormatted(const YFormatter& f);
    explicit YStr(const YFormatter& f);

    // ---- Over characters and ranges (with ystriter.h)
    // Bytes of character data, switch codes excluded.
    int32_t CountCharBytes() const;
    // The whole string as a view: after an opening switch, before a closing one.
    YStrRange GetRange() const;
    YStr& AssignFromRange(const YStrRange& range);
    YStr& AppendFromRange(const YStrRange& range);

    // A readable dump of the stored bytes (ystylecode.cpp): a switch as [previous:new] in
    // hex, a printable character as itself, any other one as its bytes in hex in brackets.
    // The buffer form writes whole items that fit and a NUL; both answer the dump's bytes.
    static int32_t DumpTo(const YStr& str, YStr& target);
    static int32_t DumpToBuffer(const YStr& str, char* buffer, int32_t size);
};

YStr& YwStrFromChar(YStr& str, const YChar& ch);
// A span over NUL-terminated text in one tag (characters = bytes / width; 0 for tag 255).
YTextSpan YwMakeTextSpan(const char* text, uint8_t tag);
YTextSpan YwMakeForeignSpan(const char* text, uint32_t language);
// Re-derives the byte length and character count after direct writes into the buffer,
// and closes a text left in a tag other than 32. Returns the character count.
int32_t YwStrRecount(YStr& str);

int32_t YwStrLen(const char* text);
// Moves n bytes, overlap allowed; nothing unless both pointers are set, differ and n > 0.
void YwMemMove(void* dst, const void* src, int32_t n);
// n bytes from the heap (zero-filled when asked), null on failure; freed by YwMemFree.
void* YwMemAlloc(int32_t n, bool zero);
void YwMemFree(void* p);

// ---- Ranges and comparisons over characters (with ystriter.h and ystrops.h)

// Writes the text of a range (a range over str itself too). Returns the text bytes written.
int32_t YwStrSetRange(YStr& str, const YStrRange& range, bool append);
// Exact comparisons through YwStrCompare.
bool YwStrEqual(const YStr& a, const YStr& b);
bool YwStrNotEqual(const YStr& a, const YStr& b);
int YwStrCompareCStr(const YStr& str, const char* text);
bool YwStrEqualsCStr(const YStr& str, const char* text);
