/*
 * Implements a growable byte buffer and the tagged string built on it. Text in the basic tag is
 * stored plain; text in another tag is opened by a three-byte switch (escape byte, new tag,
 * previous tag) and closed by a switch back. An appending writer takes the closing switch off,
 * writes a new one only if the tag changes, adds its bytes and closes again. Appends get their
 * space from Room, which grows owned blocks and reports what fits in fixed ones. Positions passed
 * to the editing methods count from 1. Byte-level edits do not update the character count, which
 * the string keeps separately.
 */
#include "base/ystr.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/yformat.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "base/ystrops.h"

namespace {

constexpr int32_t kGrowStep = 32;
// Every buffer keeps this many bytes after its capacity for the NUL of CStr or WStr.
constexpr int32_t kNulBytes = 2;
constexpr int32_t kSwitchBytes = 3;

// Source bytes that lie in the buffer about to be written are copied first: a growth frees
// the old block, and an insert shifts the bytes under the source.
class StableSource {
public:
    StableSource(bool overlaps, const void* bytes, int32_t n) : bytes_(bytes)
    {
        // Without an overlap the caller's pointer is used as it is. When the copy cannot be
        // allocated, bytes_ becomes null, so a writer must test Ok() before it uses Get(). The
        // object has to outlive the write, because its destructor frees the copy.
        if (overlaps && n > 0) {
            copy_ = YwMemAlloc(n, false);
            if (copy_)
                std::memcpy(copy_, bytes, static_cast<size_t>(n));
            bytes_ = copy_;
        }
    }
    ~StableSource() { YwMemFree(copy_); }
    StableSource(const StableSource&) = delete;
    StableSource& operator=(const StableSource&) = delete;

    const uint8_t* Get() const { return static_cast<const uint8_t*>(bytes_); }
    bool Ok() const { return bytes_ != nullptr; }

private:
    const void* bytes_;
    void* copy_ = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- YTextSpan

void YTextSpan::Set(uint32_t lead, uint32_t trail, const char* bytes, int32_t nBytes, int32_t nChars)
{
    leadTag = lead;
    trailTag = trail;
    text = bytes;
    byteCount = nBytes;
    charCount = nChars;
}

void YTextSpan::InitForeign(const char* bytes, uint32_t language)
{
    const int32_t n = YwStrLen(bytes);
    // A trail tag of 0 marks text that still needs converting: WriteSpan then passes leadTag on as
    // a language. Until the conversion the character count is simply the byte count.
    Set(language, 0, bytes, n, n);
}

YTextSpan YwMakeTextSpan(const char* text, uint8_t tag)
{
    const int32_t n = YwStrLen(text);
    YTextSpan span;
    // Style bytes count as no characters. For other tags an incomplete last character is not
    // counted: 5 bytes at width 2 give 2.
    span.Set(tag, tag, text, n, tag == kYwTagStyle ? 0 : n / YwCharsetWidth(tag));
    return span;
}

YTextSpan YwMakeForeignSpan(const char* text, uint32_t language)
{
    YTextSpan span;
    span.InitForeign(text, language);
    return span;
}

// ---------------------------------------------------------------- YMem

YMem::~YMem() { Free(); }

bool YMem::Overlaps(const void* p, int32_t n) const
{
    if (!buffer_ || !p || n < 1)
        return false;
    const auto first = reinterpret_cast<uintptr_t>(p);
    const auto block = reinterpret_cast<uintptr_t>(buffer_);
    // Two half-open ranges are compared, and the block includes the two bytes kept for the NUL. A
    // source that touches even those counts as overlapping, since CStr and WStr write there.
    return first < block + static_cast<uintptr_t>(capacity_) + kNulBytes && first + static_cast<uintptr_t>(n) > block;
}

void YMem::SetLength(int32_t n)
{
    // A length outside 0 to capacity_ is ignored, not clamped, so the old length stays. The bytes
    // themselves are not touched.
    if (!IsReadOnly() && n >= 0 && n <= capacity_)
        length_ = n;
}

const char* YMem::CStr()
{
    if (!buffer_)
        return "";
    // At full length this lands in the spare bytes after the capacity, so it never overwrites
    // text. Read-only text is returned with whatever terminator it already has.
    if (!IsReadOnly())
        buffer_[length_] = 0;
    return reinterpret_cast<const char*>(buffer_);
}

const wchar_t* YMem::WStr()
{
    if (!buffer_)
        return L"";
    if (!IsReadOnly()) {
        // A UTF-16 terminator takes two bytes, which is why two are kept spare.
        buffer_[length_] = 0;
        buffer_[length_ + 1] = 0;
    }
    return reinterpret_cast<const wchar_t*>(buffer_);
}

void YMem::Free()
{
    // Outside buffers belong to someone else: for them nothing is released and the fields stay as
    // they are, so callers that switch buffers must reset them.
    if (!(flags_ & kOwned))
        return;
    YwMemFree(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
    length_ = 0;
}

int32_t YMem::Reserve(int32_t n, bool keep)
{
    // Only an owned, writable buffer can grow. Every refusal returns the present capacity, so
    // callers must compare the result with what they need.
    if ((flags_ & (kOwned | kReadOnly)) != kOwned)
        return capacity_;
    if (n < 0)
        n = 0;
    if (n > INT32_MAX - kGrowStep - kNulBytes)
        return capacity_;
    // Rounds up to the next step of 32 and always beyond n: 31 gives 32, but 32 gives 64.
    const int32_t capacity = (n / kGrowStep + 1) * kGrowStep;
    if (capacity <= capacity_)
        return capacity_;
    // The new block is obtained before the old one is freed, so a failed allocation leaves the
    // text intact.
    auto* block = static_cast<uint8_t*>(YwMemAlloc(capacity + kNulBytes, true));
    if (!block)
        return capacity_;
    if (buffer_) {
        // Without keep the old bytes are dropped, so the length has to fall to 0 with them. This
        // happens only when the block is really replaced; a buffer that is already large enough
        // keeps its length.
        if (keep)
            std::memcpy(block, buffer_, static_cast<size_t>(length_));
        else
            length_ = 0;
        YwMemFree(buffer_);
    }
    buffer_ = block;
    capacity_ = capacity;
    return capacity_;
}

// Makes space for n more bytes after length_ and returns how many of them fit, from 0 to n. The
// length is not changed; the caller raises it after copying.
int32_t YMem::Room(int32_t n)
{
    if (IsReadOnly() || n < 1)
        return 0;
    const int32_t space = capacity_ - length_;
    if (space >= n)
        return n;
    // A fixed buffer offers only what it has left, and so does an owned one whose new length would
    // overflow 32 bits.
    if (!(flags_ & kOwned) || n > INT32_MAX - length_)
        return space;
    int32_t want = length_ + n;
    // Long texts built piece by piece would copy themselves at every 32-byte step: past 1 KB
    // the block grows by half its size at least (still in whole steps of 32).
    if (capacity_ >= 1024 && capacity_ / 2 <= INT32_MAX - capacity_ - 64)
        want = std::max(want, capacity_ + capacity_ / 2);
    // With 1024 bytes full and 1 more wanted, want becomes 1536 and Reserve rounds it to 1568. The
    // result is read from capacity_ afterwards, because the growth may have failed.
    Reserve(want, true);
    return std::min(n, capacity_ - length_);
}

int32_t YMem::Write(const void* bytes, int32_t n, bool append)
{
    if (IsReadOnly())
        return 0;
    // Writing the buffer over itself needs no copy: only the length is set, and 0 is returned
    // because no bytes were written.
    if (!append && bytes && bytes == buffer_) {
        SetLength(n);
        return 0;
    }
    // The copy must be taken before Room, which may free the block that bytes points into.
    StableSource source(Overlaps(bytes, n), bytes, n);
    if (!append)
        length_ = 0;
    if (n < 1 || !bytes) {
        // An empty write still makes an owned string allocate its first block.
        Room(1);
        return 0;
    }
    if (!source.Ok())
        return 0;
    const int32_t r = Room(n);
    if (r > 0) {
        std::memcpy(buffer_ + length_, source.Get(), static_cast<size_t>(r));
        length_ += r;
    }
    return r;
}

int32_t YMem::WriteRepeated(const void* pattern, int32_t n, int32_t count, bool append)
{
    if (IsReadOnly())
        return 0;
    StableSource source(Overlaps(pattern, n), pattern, n);
    if (!append)
        length_ = 0;
    if (!pattern || n < 1 || count < 1 || !source.Ok())
        return 0;
    // Multiplied in 64 bits, because n times count can exceed the 32-bit range. Such a total is
    // refused whole.
    const int64_t total = static_cast<int64_t>(n) * count;
    if (total > INT32_MAX)
        return 0;
    const int32_t r = Room(static_cast<int32_t>(total));
    uint8_t* out = buffer_ + length_;
    // The last copy may be partial: a 3-byte pattern with room for 8 bytes is written as 3, 3 and
    // 2.
    for (int32_t done = 0; done < r; done += n)
        std::memcpy(out + done, source.Get(), static_cast<size_t>(std::min(n, r - done)));
    length_ += r;
    return r;
}

int32_t YMem::Insert(int32_t pos, const void* bytes, int32_t n)
{
    if (IsReadOnly() || !buffer_ || !bytes || n < 1 || pos < 1)
        return 0;
    // A position past the end becomes an append, so no gap is left between the old text and the
    // new.
    if (pos > length_)
        return Write(bytes, n, true);
    StableSource source(Overlaps(bytes, n), bytes, n);
    if (!source.Ok())
        return 0;
    const int32_t at = pos - 1;
    // If an allocation fails, Room may grant fewer than n bytes. The tail then moves by r, and
    // only the first r source bytes go in.
    if ((flags_ & kOwned) || capacity_ - length_ >= n) {
        const int32_t r = Room(n);
        if (r < 1)
            return 0;
        std::memmove(buffer_ + at + r, buffer_ + at, static_cast<size_t>(length_ - at));
        std::memcpy(buffer_ + at, source.Get(), static_cast<size_t>(r));
        length_ += r;
        return r;
    }
    // A full fixed buffer keeps its capacity: what is pushed past it is lost.
    const int32_t kept = std::min(n, capacity_ - at);
    // For a full buffer of 10 with 3 bytes inserted at position 3, at is 2, kept is 3 and tail is
    // 5: the old last 3 bytes fall off. Moving only tail bytes keeps the write within the
    // capacity.
    const int32_t tail = capacity_ - at - kept;
    std::memmove(buffer_ + at + kept, buffer_ + at, static_cast<size_t>(tail));
    std::memcpy(buffer_ + at, source.Get(), static_cast<size_t>(kept));
    length_ = capacity_;
    return kept;
}

int32_t YMem::Delete(int32_t pos, int32_t n)
{
    if (IsReadOnly() || !buffer_ || n < 1 || pos < 1 || pos > length_)
        return 0;
    const int32_t at = pos - 1;
    const int32_t rest = length_ - at;
    // A request reaching the end only shortens the text: with length 10, position 8 and n = 5, the
    // length becomes 7 and 3 is returned.
    if (n < rest) {
        std::memmove(buffer_ + at, buffer_ + at + n, static_cast<size_t>(rest - n));
        length_ -= n;
        return n;
    }
    length_ = at;
    return rest;
}

int32_t YMem::CountByte(uint8_t byte, int32_t first, int32_t last) const
{
    if (!buffer_)
        return 0;
    // A negative or too large last means the end of the text. Both bounds are inclusive and count
    // from 1.
    if (last < 0 || last > length_)
        last = length_;
    if (first < 1 || first > last)
        return 0;
    return static_cast<int32_t>(std::count(buffer_ + first - 1, buffer_ + last, byte));
}

int32_t YMem::GetByte(int32_t pos, uint8_t* out) const
{
    if (!buffer_ || pos < 1 || pos > length_)
        return 0;
    if (out)
        *out = buffer_[pos - 1];
    return 1;
}

int32_t YMem::GetWordBE(int32_t pos, uint16_t* out) const
{
    // Both bytes must lie inside the text, so the last valid position is length_ - 1. With a null
    // out the call just tests whether the value could be read; the result is the number of bytes,
    // or 0.
    if (!buffer_ || pos < 1 || pos > length_ - 1)
        return 0;
    if (out)
        *out = static_cast<uint16_t>(buffer_[pos - 1] << 8 | buffer_[pos]);
    return 2;
}

int32_t YMem::GetDwordBE(int32_t pos, uint32_t* out) const
{
    if (!buffer_ || pos < 1 || pos > length_ - 3)
        return 0;
    if (out) {
        const uint8_t* p = buffer_ + pos - 1;
        *out = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    }
    return 4;
}

int32_t YMem::SetByte(int32_t pos, uint8_t v)
{
    if (IsReadOnly() || !buffer_ || pos < 1 || pos > length_)
        return 0;
    buffer_[pos - 1] = v;
    return 1;
}

int32_t YMem::SetWordBE(int32_t pos, uint16_t v)
{
    if (IsReadOnly() || !buffer_ || pos < 1 || pos > length_ - 1)
        return 0;
    buffer_[pos - 1] = static_cast<uint8_t>(v >> 8);
    buffer_[pos] = static_cast<uint8_t>(v);
    return 2;
}

int32_t YMem::SetDwordBE(int32_t pos, uint32_t v)
{
    if (IsReadOnly() || !buffer_ || pos < 1 || pos > length_ - 3)
        return 0;
    // The highest byte goes first: the shifts are 24, 16, 8 and 0, matching the order GetDwordBE
    // reads.
    for (int i = 0; i < 4; ++i)
        buffer_[pos - 1 + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    return 4;
}

// A position outside the text and a size other than 1, 2 or 4 both give 0, the same as a stored
// zero. Callers that must tell them apart use the Get methods, which return a byte count.
uint32_t YMem::GetValue(int32_t pos, int size) const
{
    switch (size) {
    case 1: {
        uint8_t v = 0;
        return GetByte(pos, &v) ? v : 0;
    }
    case 2: {
        uint16_t v = 0;
        return GetWordBE(pos, &v) ? v : 0;
    }
    case 4: {
        uint32_t v = 0;
        return GetDwordBE(pos, &v) ? v : 0;
    }
    default:
        return 0;
    }
}

uint32_t YMem::SetValue(int32_t pos, int size, uint32_t v)
{
    switch (size) {
    case 1:
        SetByte(pos, static_cast<uint8_t>(v));
        break;
    case 2:
        SetWordBE(pos, static_cast<uint16_t>(v));
        break;
    case 4:
        SetDwordBE(pos, v);
        break;
    default:
        break;
    }
    return v;
}

// ---------------------------------------------------------------- YStr

YStr::YStr(const YStr& other) : YStrData() { PutStr(other, false); }

YStr& YStr::operator=(const YStr& other)
{
    if (this == &other)
        return *this;
    // A read-only text never changes: assigning to one makes it an owning string.
    if (IsReadOnly()) {
        Free();
        buffer_ = nullptr;
        capacity_ = length_ = 0;
        flags_ = kOwned;
    }
    return AssignStr(other);
}

YStr::YStr(YStr&& other) noexcept : YStrData() { *this = std::move(other); }

YStr& YStr::operator=(YStr&& other) noexcept
{
    if (this == &other)
        return *this;
    // Frees only an owned block. The pointer, flags and counts then move together, so a borrowed
    // buffer stays borrowed in its new string, while the source is left as an empty owning one.
    Free();
    buffer_ = std::exchange(other.buffer_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    length_ = std::exchange(other.length_, 0);
    flags_ = std::exchange(other.flags_, kOwned);
    charCount_ = std::exchange(other.charCount_, 0);
    return *this;
}

YStr::YStr(const char* text) : YStrData() { PutCStr(text, false); }

void YStr::InitOnBuffer(void* buffer, int32_t size)
{
    Free();
    // The caller keeps ownership, and the buffer must live as long as the string uses it. Two
    // bytes are held back for the terminator: 22 bytes give a capacity of 20.
    flags_ = kOutside;
    length_ = 0;
    charCount_ = 0;
    if (!buffer || size < kNulBytes) {
        buffer_ = nullptr;
        capacity_ = 0;
        return;
    }
    buffer_ = static_cast<uint8_t*>(buffer);
    capacity_ = size - kNulBytes;
}

int32_t YStr::InitOnCStr(const char* text) { return WrapCStr(text); }

void YStr::InitCopy(const YStr& other)
{
    // The copy is finished before this string lets go of its buffer, so other may be this same
    // string. Moving it in also replaces an outside buffer instead of writing into it.
    YStr copy;
    copy.PutStr(other, false);
    *this = std::move(copy);
}

void YStr::Clear()
{
    // A read-only text is never changed, its count included: the count must keep
    // describing the bytes that stay.
    if (IsReadOnly())
        return;
    length_ = 0;
    charCount_ = 0;
}

int32_t YStr::SetCharCount(int32_t n)
{
    // Clamped to the capacity in bytes, unlike SetLength, which ignores a bad value.
    charCount_ = std::clamp(n, 0, std::max(capacity_, 0));
    return charCount_;
}

void YStr::SetLengths(int32_t bytes, int32_t chars)
{
    SetLength(bytes);
    SetCharCount(chars);
}

// Borrows the text without copying, so it must outlive the string. Each byte counts as one
// character, and a null text gives an empty string.
int32_t YStr::WrapCStr(const char* text)
{
    Free();
    const int32_t n = YwStrLen(text);
    // Never written through: the read-only flag guards every writer.
    buffer_ = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
    capacity_ = length_ = charCount_ = n;
    flags_ = kReadOnly | kOutside;
    return n;
}

uint8_t YStr::LeadingTag() const
{
    if (length_ >= kSwitchBytes && buffer_[0] == kYwEsc)
        return buffer_[1];
    return kYwTagBasic;
}

uint8_t YStr::TrailingTag() const
{
    // A closing switch ends with the tag it leaves, so its last byte names the tag of the text
    // before it.
    if (length_ >= kSwitchBytes && buffer_[length_ - 3] == kYwEsc)
        return buffer_[length_ - 1];
    return kYwTagBasic;
}

uint8_t YStr::PopTrailingTag()
{
    if (length_ < kSwitchBytes || buffer_[length_ - 3] != kYwEsc)
        return kYwTagBasic;
    const uint8_t tag = buffer_[length_ - 1];
    // Read-only text reports the tag but keeps its bytes. For others the string is left open in
    // the returned tag, so the caller must close it again or put the switch back.
    if (!IsReadOnly())
        length_ -= kSwitchBytes;
    return tag;
}

int32_t YStr::WriteSwitch(uint8_t prevTag, uint8_t newTag)
{
    const int32_t r = Room(kSwitchBytes);
    // With too little room nothing is written, and the return value is below 3.
    if (r < kSwitchBytes)
        return r;
    buffer_[length_++] = kYwEsc;
    buffer_[length_++] = newTag;
    buffer_[length_++] = prevTag;
    return kSwitchBytes;
}

int32_t YStr::PutSwitchAt(int32_t pos, uint8_t prevTag, uint8_t newTag)
{
    if (!buffer_ || IsReadOnly() || pos < 1)
        return 0;
    // An existing switch at pos is overwritten in place, so repeated calls do not pile up
    // switches. The limit makes sure all three of its bytes are inside the text.
    if (pos <= length_ - 2 && buffer_[pos - 1] == kYwEsc) {
        buffer_[pos] = newTag;
        buffer_[pos + 1] = prevTag;
        return kSwitchBytes;
    }
    // All three bytes or none: half a switch would change the meaning of the whole tail.
    if (Room(kSwitchBytes) < kSwitchBytes)
        return 0;
    const uint8_t sw[kSwitchBytes] = {kYwEsc, newTag, prevTag};
    return Insert(pos, sw, kSwitchBytes);
}

YTextSpan YStr::GetSpan() const
{
    YTextSpan span;
    int32_t first = 0;
    int32_t end = length_;
    if (end - first >= kSwitchBytes && buffer_[first] == kYwEsc) {
        span.leadTag = buffer_[first + 1];
        first += kSwitchBytes;
    }
    // Measured from first, so a string that is a single switch is not taken as both the opening
    // and the closing one. Switches in the middle stay part of the span's bytes.
    if (end - first >= kSwitchBytes && buffer_[end - 3] == kYwEsc) {
        span.trailTag = buffer_[end - 1];
        end -= kSwitchBytes;
    }
    span.text = reinterpret_cast<const char*>(buffer_ ? buffer_ + first : nullptr);
    span.byteCount = end - first;
    span.charCount = charCount_;
    // WriteSpan treats null text as no source at all, so an empty string hands out an empty text
    // instead.
    if (!buffer_)
        span.text = "";
    return span;
}

namespace {

// Takes a closing switch off for a writer and puts it back when the writer refuses.
class PoppedSwitch {
public:
    explicit PoppedSwitch(YStr& str) : str_(str)
    {
        // The bytes are saved before PopTrailingTag removes them. Restore always has space,
        // because the three bytes were only just given up.
        const int32_t n = str.Length();
        popped_ = !str.IsReadOnly() && n >= kSwitchBytes && str.Buffer()[n - 3] == kYwEsc;
        if (popped_)
            std::memcpy(bytes_, str.Buffer() + n - 3, kSwitchBytes);
        tag_ = str.PopTrailingTag();
    }
    uint8_t Tag() const { return tag_; }
    void Restore()
    {
        if (popped_)
            str_.Write(bytes_, kSwitchBytes, true);
    }

private:
    YStr& str_;
    bool popped_ = false;
    uint8_t tag_ = kYwTagBasic;
    uint8_t bytes_[kSwitchBytes] = {};
};

}  // namespace

int32_t YStr::WriteSpan(const YTextSpan& span, bool append)
{
    if (!span.text) {
        if (!append)
            Clear();
        return 0;
    }
    const int32_t b = span.byteCount;
    // Needed when a string is appended to itself: its span points into the buffer that Room may
    // replace.
    StableSource source(Overlaps(span.text, b), span.text, b);
    if (!append)
        Clear();
    // The limit of half the 32-bit range keeps the size sums below from overflowing.
    if (IsReadOnly() || b < 1 || !source.Ok() || b > INT32_MAX / 2)
        return 0;
    const char* text = reinterpret_cast<const char*>(source.Get());

    if (span.trailTag == 0) {
        // Only reserves space ahead of the conversion, a third more than the source plus 6 bytes;
        // for 30 bytes that is 46. The result is ignored.
        Room(b + b / 3 + 6);
        return YwBytesToStrByLanguage(*this, span.leadTag, text, b);
    }
    if (span.leadTag > 255 || span.trailTag > 255)
        return 0;
    const auto lead = static_cast<uint8_t>(span.leadTag);
    const auto trail = static_cast<uint8_t>(span.trailTag);

    PoppedSwitch closing(*this);
    const uint8_t prev = closing.Tag();
    // Appending 4 bytes in another tag to basic text needs 4 + 6 = 10 bytes. Appending 4 more in
    // that same tag needs 7, of which 3 were just freed by the pop, so the text grows by 4.
    const int32_t switches = (prev != lead ? kSwitchBytes : 0) + (trail != kYwTagBasic ? kSwitchBytes : 0);
    // The text is written whole with its switches, or not at all.
    if (Room(b + switches) < b + switches) {
        closing.Restore();
        return 0;
    }
    if (prev != lead)
        WriteSwitch(prev, lead);
    std::memcpy(buffer_ + length_, text, static_cast<size_t>(b));
    length_ += b;
    charCount_ += span.charCount;
    // Closing here lets the next writer find its starting tag in the last three bytes.
    if (trail != kYwTagBasic)
        WriteSwitch(trail, kYwTagBasic);
    return b;
}

int32_t YStr::WriteChar(uint32_t code, uint8_t tag, int32_t n, bool append)
{
    if (!append)
        Clear();
    if (code == 0 || n < 1 || IsReadOnly())
        return 0;
    // Raw bytes go in without any switch and without removing a closing one; each counts as a
    // character.
    if (tag == kYwTagRawByte) {
        const auto byte = static_cast<uint8_t>(code);
        const int32_t r = WriteRepeated(&byte, 1, n, true);
        charCount_ += r;
        return r;
    }
    // A code the tag cannot hold goes to tag 248 rather than losing bits.
    const YChar ch = YwCharNormalize(code, tag);
    uint8_t bytes[4];
    const int32_t width = YwCharEncode(ch, bytes, sizeof bytes, false);

    PoppedSwitch closing(*this);
    const uint8_t prev = closing.Tag();
    const int32_t switches = (prev != ch.tag ? kSwitchBytes : 0) + (ch.tag != kYwTagBasic ? kSwitchBytes : 0);
    // Limits the count first, so that need cannot overflow in the next step.
    int32_t count = std::min(n, (INT32_MAX - switches) / width);
    const int32_t need = switches + count * width;
    const int32_t room = Room(need);
    // Only whole characters are written, after the switches are paid for: room 11, switches 6 and
    // width 2 give 2 characters, with one byte unused.
    if (room < need)
        count = (room - switches) / width;
    if (count < 1) {
        // Without this the text already there would lose its closing switch, though nothing was
        // added.
        closing.Restore();
        return 0;
    }
    if (prev != ch.tag)
        WriteSwitch(prev, ch.tag);
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(buffer_ + length_, bytes, static_cast<size_t>(width));
        length_ += width;
    }
    if (ch.tag != kYwTagStyle)
        charCount_ += count;
    if (ch.tag != kYwTagBasic)
        WriteSwitch(ch.tag, kYwTagBasic);
    return count * width;
}

int32_t YStr::PutCStr(const char* text, bool append)
{
    const int32_t n = YwStrLen(text);
    YTextSpan span;
    // Each byte counts as one basic character. A null text stays null in the span, so WriteSpan
    // clears the string unless it is appending.
    span.Set(kYwTagBasic, kYwTagBasic, text, n, n);
    return WriteSpan(span, append);
}

int32_t YStr::PutStr(const YStr& other, bool append) { return WriteSpan(other.GetSpan(), append); }

YStr& YStr::AssignStr(const YStr& other)
{
    PutStr(other, false);
    return *this;
}

YStr& YStr::AssignSpan(const YTextSpan& span)
{
    WriteSpan(span, false);
    return *this;
}

YStr& YStr::AppendSpan(const YTextSpan& span)
{
    WriteSpan(span, true);
    return *this;
}

YStr& YStr::AssignChar(uint32_t code, uint8_t tag)
{
    WriteChar(code, tag, 1, false);
    return *this;
}

YStr& YStr::AppendChar(uint32_t code, uint8_t tag)
{
    WriteChar(code, tag, 1, true);
    return *this;
}

YStr& YwStrFromChar(YStr& str, const YChar& ch) { return str.AssignChar(ch.code, ch.tag); }

// Rebuilds the length and character count from the bytes up to the first NUL, for a buffer that
// was filled directly. Text left open in another tag gets a closing switch if there is room.
int32_t YwStrRecount(YStr& str)
{
    const uint8_t* p = str.Buffer();
    const int32_t length = str.Length();
    int32_t end = length;
    int32_t count = 0;
    uint8_t tag = kYwTagBasic;
    int32_t width = 1;
    for (int32_t i = 0; i < length;) {
        const uint8_t b = p[i];
        if (b == 0) {
            end = i;
            break;
        }
        if (b == kYwEsc) {
            // A switch cut off by the end of the text is dropped, never read past the length.
            if (length - i < kSwitchBytes) {
                end = i;
                break;
            }
            tag = p[i + 1];
            // From here on characters are this many bytes wide, until the next switch. The switch
            // itself adds nothing to the count.
            width = YwCharsetWidth(tag);
            i += kSwitchBytes;
            continue;
        }
        // So is a character cut off by the end.
        if (length - i < width) {
            end = i;
            break;
        }
        if (tag != kYwTagStyle)
            ++count;
        i += width;
    }
    // The cut has to come before the closing switch, which is appended at the current length.
    // After an opening switch, 5 bytes at width 2 count as 2 characters: the length is cut to 7
    // and closing makes it 10.
    str.SetLength(end);
    if (tag != kYwTagBasic)
        str.WriteSwitch(tag, kYwTagBasic);
    str.SetCharCount(count);
    return str.CharCount();
}

int32_t YwStrLen(const char* text)
{
    if (!text)
        return 0;
    const size_t n = std::strlen(text);
    // Longer texts are reported as INT32_MAX bytes, so the length never turns negative.
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

void YwMemMove(void* dst, const void* src, int32_t n)
{
    if (dst && src && n > 0 && dst != src)
        std::memmove(dst, src, static_cast<size_t>(n));
}

void* YwMemAlloc(int32_t n, bool zero)
{
    if (n < 0)
        return nullptr;
    // A request for 0 bytes still allocates one, so a null result means failure or a negative
    // size, not an empty block.
    const size_t size = n > 0 ? static_cast<size_t>(n) : 1;
    return zero ? std::calloc(size, 1) : std::malloc(size);
}

void YwMemFree(void* p) { std::free(p); }

// ---------------------------------------------------------------------------------------
// Formatting records

int32_t YStr::PutFormatter(const YFormatter& f, bool append) { return YwApplyFormatter(*this, f, append); }

YStr& YStr::AssignFormatter(const YFormatter& f)
{
    PutFormatter(f, false);
    return *this;
}

YStr& YStr::AppendFormatter(const YFormatter& f)
{
    PutFormatter(f, true);
    return *this;
}

void YStr::InitFormatted(const YFormatter& f) { PutFormatter(f, false); }

YStr::YStr(const YFormatter& f) : YStrData() { PutFormatter(f, false); }

// ---------------------------------------------------------------- over characters and ranges

int32_t YStr::CountCharBytes() const
{
    int32_t bytes = 0;
    // Adds up the widths of the characters the walker delivers, so switch bytes are not part of
    // the sum.
    YTextWalker walk(buffer_, length_, kYwTagBasic);
    for (YChar ch; walk.Next(&ch, false);)
        bytes += YwCharsetWidth(ch.tag);
    return bytes;
}

YStrRange YStr::GetRange() const { return YStrRange(*this); }

YStr& YStr::AssignFromRange(const YStrRange& range)
{
    YwStrSetRange(*this, range, false);
    return *this;
}

YStr& YStr::AppendFromRange(const YStrRange& range)
{
    YwStrSetRange(*this, range, true);
    return *this;
}

int32_t YwStrSetRange(YStr& str, const YStrRange& range, bool append)
{
    // A range with neither a string nor raw text acts as a null text: it clears the target, or
    // leaves it alone when appending.
    if (!range.str && !range.IsRaw())
        return str.PutCStr(nullptr, append);
    // A range over str itself is safe: the writer copies a source inside its own buffer.
    return str.WriteSpan(range.GetSpan(), append);
}

bool YwStrEqual(const YStr& a, const YStr& b) { return YwStrCompare(a, b, false) == 0; }

bool YwStrNotEqual(const YStr& a, const YStr& b) { return YwStrCompare(a, b, false) != 0; }

int YwStrCompareCStr(const YStr& str, const char* text)
{
    // The text is wrapped, not copied, which is enough because the wrapper lives only for this
    // comparison. A null text compares as an empty string.
    YStr wrapped;
    wrapped.InitOnCStr(text);
    return YwStrCompare(str, wrapped, false);
}

bool YwStrEqualsCStr(const YStr& str, const char* text) { return YwStrCompareCStr(str, text) == 0; }
