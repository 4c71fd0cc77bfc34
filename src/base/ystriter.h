// Walking a YStr character by character: the iterator YStrIter, the view YStrRange, the
// field walker YTokenIter and the character reference YStrCharRef.
//
// Characters of a text have different widths and are separated by switch codes, so every
// position is a byte offset together with the tag in force there. Texts come from files
// and the clipboard as raw bytes: every walk here stays inside the string's length
// whatever the bytes are (a cut switch or a cut character ends the text).
#pragma once

#include <cstdint>

#include "base/ychar.h"
#include "base/ystr.h"

// A view of characters of one string, or of raw bytes (offset -1). It does not own the
// bytes: it is valid while the string is not changed.
struct YStrRange {
    const YStr* str = nullptr;
    const uint8_t* bytes = nullptr;  // the raw bytes when offset is -1
    int32_t first = 1;               // 1-based index of the first character
    int32_t offset = 0;              // byte offset of the first character; -1: raw bytes
    int32_t charCount = 0;
    int32_t byteCount = 0;
    uint8_t leadTag = kYwTagBasic;
    uint8_t trailTag = kYwTagBasic;

    YStrRange() = default;
    explicit YStrRange(const YStr& s) { InitOn(s); }

    // The whole string: after an opening switch, before a closing one.
    void InitOn(const YStr& s);
    void SetStr(const YStr& s) { InitOn(s); }
    // Raw bytes: characters = bytes = n, tags 32.
    void InitOnBytes(const void* p, int32_t n);
    void SetBytes(const void* p, int32_t n) { InitOnBytes(p, n); }
    // Copies another range unless this one points at raw bytes.
    void CopyFrom(const YStrRange& other);
    void Copy(const YStrRange& other) { *this = other; }
    void Assign(const YStrRange& other) { *this = other; }
    // Empty: first index 1, counts 0, tags 32.
    void Clear(const YStr* s);

    bool IsRaw() const { return offset == -1; }
    // The first byte; null without a source. A range left behind by a shorter string
    // points no further than the string's bytes.
    const uint8_t* GetData() const;
    // Byte count cut to what the string still holds.
    int32_t ValidBytes() const;
    YTextSpan GetSpan() const;
};

class YStrIter {
public:
    enum : uint16_t {
        kReadOnly = 1,
        kAtEnd = 2,       // before the first or past the last character
        kUnattached = 4,  // set until attached; the field walker's done flag
        kCrossed = 8,     // the last step crossed a switch
    };

    YStrIter() = default;
    explicit YStrIter(YStr& str) { InitOn(str); }
    explicit YStrIter(const YStr& str) { InitOnReadOnly(str); }
    YStrIter(const YStrIter& other) = default;
    YStrIter& operator=(const YStrIter& other) = default;

    void InitOn(YStr& str) { InitOnTags(str, kYwTagBasic, kYwTagBasic); }
    void SetString(YStr& str) { InitOn(str); }
    void InitOnReadOnly(const YStr& str);
    void SetStringReadOnly(const YStr& str) { InitOnReadOnly(str); }
    void InitOnTags(YStr& str, uint8_t initialTag, uint8_t endTag);
    void SetStringTags(YStr& str, uint8_t initialTag, uint8_t endTag) { InitOnTags(str, initialTag, endTag); }
    // Read-only, on the range's string with its leading and trailing tags.
    void InitOnRange(const YStrRange& range);
    void Restart(bool readOnly);
    // Copies the position; with resync it is re-read from the bytes.
    void Assign(const YStrIter& other, bool resync);
    void InitCopy(const YStrIter& other) { Assign(other, false); }
    void InitCopyAs(const YStrIter& other, bool resync) { Assign(other, resync); }

    YStr* String() const { return str_; }
    int32_t Width() const { return width_; }
    int32_t Offset() const { return offset_; }
    int32_t Index() const { return index_; }
    uint16_t Flags() const { return flags_; }
    uint8_t InitialTag() const { return initialTag_; }
    uint8_t EndTag() const { return endTag_; }
    bool IsReadOnly() const { return (flags_ & kReadOnly) != 0; }
    bool IsAtEnd() const { return (flags_ & kAtEnd) != 0; }
    bool IsBeforeFirst() const { return IsAtEnd() && offset_ < 0; }
    bool IsPastLast() const { return IsAtEnd() && offset_ >= 0; }
    bool OnChar() const { return str_ && !IsAtEnd(); }
    bool CrossedSwitch() const { return (flags_ & kCrossed) != 0; }

    // The current character; code 0, tag 32 at an end or detached.
    YChar GetChar() const { return ch_; }
    // One character forward or back; false when that reaches an end.
    bool Next(bool skipHidden = true);
    bool Prev(bool skipHidden = true);
    YChar PreIncrement();
    YChar PostIncrement();
    YChar PreDecrement();
    YChar PostDecrement();
    bool ToFirst();
    bool ToLast();
    void ToEnd() { SetEnd(1); }
    // n > 0: the n-th character; n < 0: counted from the end (-1 the last). Returns the
    // index reached, or 0 with the iterator at an end.
    int32_t Seek(int32_t n);
    // Up to |n| characters forward (n > 0) or back; returns the characters reached.
    int32_t Step(int32_t n);
    // The character n places away without moving; the empty character outside.
    YChar CharAt(int32_t n) const;
    // The tag in force just before the current character.
    uint8_t TagBefore() const;
    // Direction 1: past the last character; otherwise before the first.
    void SetEnd(int direction);
    // One character forward by the current width, switches not read.
    void Advance();
    // Re-reads the position at the current byte.
    void Resync();

    // Changes through the iterator; all give 0 when read-only or detached, or when a
    // fixed buffer has no room (the text is then left as it was).
    int32_t InsertChar(const YChar& ch);
    int32_t PutChar(uint32_t code, uint8_t tag) { return InsertChar(YChar(code, tag)); }
    int32_t InsertStr(const YStr& str);
    // count characters from the current one (-1: to the end); returns those removed.
    int32_t Delete(int32_t count);
    int32_t DeleteToEnd() { return Delete(-1); }
    int32_t ReplaceChar(const YChar& ch);
    int32_t ReplaceCode(uint32_t code);

    // Views; the iterator does not move.
    YStrRange SubStrCount(int32_t count) const;
    YStrRange SubStrToEnd(int side) const;
    YStrRange SubStrBetween(const YStrIter& other) const;

    // Searches from the current character (included); direction 1 forward, else back.
    // On success the iterator is on the match and its index is returned; else 0 and
    // the iterator has not moved.
    int32_t FindChar(const YChar& ch, int32_t n, int direction, bool other);
    int32_t FindCharCase(const YChar& ch, int direction, bool nocase);
    int32_t FindStr(const YStr& needle, bool nocase, int direction);

protected:
    bool Writable() const;
    uint8_t TagInForce() const;
    void ReadAt(int32_t pos, uint8_t tag);
    bool LastFromStart(bool skipHidden);
    // Where the bytes before the current character end: the end of the character
    // before it (the switches after that are the seam) and the tag in force there.
    struct Seam {
        int32_t start;
        uint8_t tagBefore;
    };
    Seam SeamBefore() const;

    YStr* str_ = nullptr;  // borrowed; never written when kReadOnly is set
    int32_t width_ = 1;
    int32_t offset_ = -1;
    int32_t index_ = 0;
    YChar ch_;
    uint16_t flags_ = kAtEnd | kUnattached;
    uint8_t initialTag_ = kYwTagBasic;
    uint8_t endTag_ = kYwTagBasic;
};

// Walks the fields of a text between separator characters.
class YTokenIter : public YStrIter {
public:
    YTokenIter() = default;
    YTokenIter(YStr& str, const YChar& separator) { InitOn(str, separator); }
    YTokenIter(const YStr& str, const YChar& separator) { InitOn(str, separator); }

    // Field number 0: the first Next goes to field 1.
    void InitOn(YStr& str, const YChar& separator);
    void InitOn(const YStr& str, const YChar& separator);
    void Assign(const YTokenIter& other) { *this = other; }

    void Rewind();
    bool First();
    // Past the next separator; false (and done) when none follows.
    bool Next();
    // The current field.
    YStrRange Current() const;
    // Moves to field n, or to the last field; returns the field reached.
    int32_t Seek(int32_t n);
    // Field n without moving; empty for n < 1 or past the last field.
    YStrRange GetField(int32_t n) const;
    // Separators + 1; 0 without a string.
    int32_t Count() const;
    bool IsDone() const { return (flags_ & kUnattached) != 0; }
    bool IsActive() const { return !IsDone(); }
    int32_t Field() const { return field_; }
    YChar Separator() const { return separator_; }

private:
    YChar separator_;
    int32_t field_ = 0;
};

// A character named by its 1-based index in a string.
struct YStrCharRef {
    const YStr* str = nullptr;
    int32_t index = 0;
};

// The character a reference names; the empty character when either part is missing.
YChar YwCharAt(const YStrCharRef& ref);

// Reads stored text forward without a YStr (ranges, conversions); never leaves [0, n).
class YTextWalker {
public:
    YTextWalker(const uint8_t* bytes, int32_t n, uint8_t tag) : bytes_(bytes), n_(bytes ? n : 0), tag_(tag) {}
    explicit YTextWalker(const YStrRange& range);
    // The next character (hidden runs skipped when asked); false at the end.
    bool Next(YChar* ch, bool skipHidden = true);
    int32_t Offset() const { return offset_; }  // of the character last read

private:
    const uint8_t* bytes_;
    int32_t n_;
    uint8_t tag_;
    int32_t pos_ = 0;
    int32_t offset_ = -1;
};

// From pos with the tag in force, takes the switches there (and passes a hidden run when
// asked); returns the offset of the next whole character, or n when there is none.
int32_t YwTextSettle(const uint8_t* bytes, int32_t n, int32_t pos, uint8_t* tag, bool skipHidden, bool* crossed);
