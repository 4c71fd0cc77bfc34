#include "base/ystriter.h"

#include <initializer_list>

namespace {

struct Piece {
    const void* bytes;
    int32_t n;
};

// Replaces [start, end) of the text with the pieces, or changes nothing when a fixed
// buffer cannot take the growth.
bool ReplaceBytes(YStr& s, int32_t start, int32_t end, std::initializer_list<Piece> pieces)
{
    int32_t total = 0;
    for (const Piece& p : pieces)
        total += p.n;
    const int32_t removed = end - start;
    const int32_t growth = total - removed;
    if (growth > 0 && s.Room(growth) < growth)
        return false;
    if (removed > 0)
        s.Delete(start + 1, removed);
    int32_t at = start;
    for (const Piece& p : pieces) {
        if (p.n > 0) {
            s.Insert(at + 1, p.bytes, p.n);
            at += p.n;
        }
    }
    return true;
}

int32_t LengthOf(const YStr* s) { return s && s->Buffer() ? s->Length() : 0; }

}  // namespace

int32_t YwTextSettle(const uint8_t* bytes, int32_t n, int32_t pos, uint8_t* tag, bool skipHidden, bool* crossed)
{
    if (!bytes || pos < 0)
        return n;
    while (pos < n) {
        if (bytes[pos] == kYwEsc) {
            // A switch cut by the end of the text ends the text.
            if (n - pos < 3)
                return n;
            *tag = bytes[pos + 1];
            pos += 3;
            if (crossed)
                *crossed = true;
            continue;
        }
        if (skipHidden && *tag == kYwTagStyle) {
            ++pos;
            continue;
        }
        // So does a character cut by it.
        if (n - pos < YwCharsetWidth(*tag))
            return n;
        return pos;
    }
    return n;
}

// ---- YStrRange ----

void YStrRange::InitOn(const YStr& s)
{
    *this = YStrRange();
    str = &s;
    // The string's own span leaves out its opening and closing switches.
    const YTextSpan span = s.GetSpan();
    leadTag = static_cast<uint8_t>(span.leadTag);
    trailTag = static_cast<uint8_t>(span.trailTag);
    if (s.Buffer() && span.text && span.byteCount > 0) {
        offset = static_cast<int32_t>(reinterpret_cast<const uint8_t*>(span.text) - s.Buffer());
        byteCount = span.byteCount;
        charCount = s.CharCount();
    }
}

void YStrRange::InitOnBytes(const void* p, int32_t n)
{
    *this = YStrRange();
    bytes = static_cast<const uint8_t*>(p);
    offset = -1;
    byteCount = charCount = (p && n > 0) ? n : 0;
}

void YStrRange::CopyFrom(const YStrRange& other)
{
    if (!IsRaw())
        *this = other;
}

void YStrRange::Clear(const YStr* s)
{
    *this = YStrRange();
    str = s;
}

int32_t YStrRange::ValidBytes() const
{
    if (IsRaw())
        return bytes && byteCount > 0 ? byteCount : 0;
    const int32_t n = LengthOf(str);
    if (offset < 0 || offset > n || byteCount <= 0)
        return 0;
    return byteCount < n - offset ? byteCount : n - offset;
}

const uint8_t* YStrRange::GetData() const
{
    if (IsRaw())
        return bytes;
    if (!str || !str->Buffer())
        return nullptr;
    const int32_t n = str->Length();
    return str->Buffer() + (offset < 0 ? 0 : (offset > n ? n : offset));
}

YTextSpan YStrRange::GetSpan() const
{
    YTextSpan span;
    const uint8_t* data = GetData();
    if (!data)
        return span;
    const bool raw = IsRaw();
    span.Set(raw ? kYwTagBasic : leadTag, raw ? kYwTagBasic : trailTag, reinterpret_cast<const char*>(data),
             ValidBytes(), charCount);
    return span;
}

// ---- YTextWalker ----

YTextWalker::YTextWalker(const YStrRange& range)
    : bytes_(range.GetData()),
      n_(range.ValidBytes()),
      tag_(range.IsRaw() ? kYwTagBasic : range.leadTag)
{
}

bool YTextWalker::Next(YChar* ch, bool skipHidden)
{
    if (pos_ >= n_)
        return false;
    const int32_t p = YwTextSettle(bytes_, n_, pos_, &tag_, skipHidden, nullptr);
    if (p >= n_) {
        pos_ = n_;
        return false;
    }
    const int w = YwCharsetWidth(tag_);
    *ch = YwCharDecode(bytes_ + p, w, tag_);
    offset_ = p;
    pos_ = p + w;
    return true;
}

// ---- YStrIter: attaching ----

void YStrIter::InitOnTags(YStr& str, uint8_t initialTag, uint8_t endTag)
{
    str_ = &str;
    flags_ = 0;
    initialTag_ = initialTag;
    endTag_ = endTag;
    ToFirst();
}

void YStrIter::InitOnReadOnly(const YStr& str)
{
    // Never written through: the read-only bit guards every change.
    InitOnTags(const_cast<YStr&>(str), kYwTagBasic, kYwTagBasic);
    flags_ |= kReadOnly;
}

void YStrIter::InitOnRange(const YStrRange& range)
{
    if (!range.str || range.IsRaw()) {
        *this = YStrIter();
        return;
    }
    InitOnTags(const_cast<YStr&>(*range.str), range.leadTag, range.trailTag);
    flags_ |= kReadOnly;
}

void YStrIter::Restart(bool readOnly)
{
    if (readOnly)
        flags_ |= kReadOnly;
    else
        flags_ &= ~kReadOnly;
    ToFirst();
}

void YStrIter::Assign(const YStrIter& other, bool resync)
{
    *this = other;
    if (resync)
        Resync();
}

// ---- YStrIter: moving ----

bool YStrIter::Writable() const { return str_ && !(flags_ & kReadOnly) && !str_->IsReadOnly(); }

uint8_t YStrIter::TagInForce() const
{
    if (!str_)
        return kYwTagBasic;
    if (!IsAtEnd())
        return ch_.tag;
    return offset_ < 0 ? initialTag_ : endTag_;
}

void YStrIter::ReadAt(int32_t pos, uint8_t tag)
{
    width_ = YwCharsetWidth(tag);
    offset_ = pos;
    ch_ = YwCharDecode(str_->Buffer() + pos, str_->Length() - pos, tag);
    flags_ &= ~kAtEnd;
}

void YStrIter::SetEnd(int direction)
{
    flags_ |= kAtEnd;
    ch_ = YChar();
    width_ = 1;
    if (str_ && direction == 1) {
        offset_ = LengthOf(str_);
        index_ = str_->CharCount() + 1;
    } else {
        offset_ = -1;
        index_ = 0;
    }
}

bool YStrIter::Next(bool skipHidden)
{
    if (!str_ || IsPastLast())
        return false;
    const int32_t n = LengthOf(str_);
    int32_t pos;
    uint8_t tag;
    if (offset_ < 0) {
        pos = 0;
        tag = initialTag_;
    } else {
        pos = offset_ + width_;
        tag = ch_.tag;
    }
    // Style codes take no character positions.
    if (ch_.tag != kYwTagStyle)
        ++index_;
    flags_ &= ~kCrossed;
    bool crossed = false;
    pos = YwTextSettle(str_->Buffer(), n, pos, &tag, skipHidden, &crossed);
    if (crossed)
        flags_ |= kCrossed;
    if (pos >= n) {
        SetEnd(1);
        return false;
    }
    ReadAt(pos, tag);
    return true;
}

bool YStrIter::Prev(bool skipHidden)
{
    if (!str_ || IsBeforeFirst())
        return false;
    if (IsPastLast())
        return LastFromStart(skipHidden);
    const uint8_t* b = str_->Buffer();
    const int32_t n = LengthOf(str_);
    uint8_t tag = TagInForce();
    int32_t pos = offset_ < n ? offset_ : n;
    flags_ &= ~kCrossed;
    for (;;) {
        if (pos >= 3 && b[pos - 3] == kYwEsc) {
            tag = b[pos - 1];
            pos -= 3;
            flags_ |= kCrossed;
            continue;
        }
        if (skipHidden && tag == kYwTagStyle) {
            if (--pos < 0)
                break;
            continue;
        }
        pos -= YwCharsetWidth(tag);
        break;
    }
    if (pos < 0) {
        SetEnd(0);
        return false;
    }
    if (tag != kYwTagStyle)
        --index_;
    ReadAt(pos, tag);
    return true;
}

bool YStrIter::LastFromStart(bool skipHidden)
{
    // The last character is the one the forward reading ends on: a text cut inside a
    // switch or a character reads the same from both ends.
    const uint8_t* b = str_->Buffer();
    const int32_t n = LengthOf(str_);
    uint8_t tag = initialTag_;
    int32_t last = -1;
    uint8_t lastTag = kYwTagBasic;
    for (int32_t pos = 0;;) {
        pos = YwTextSettle(b, n, pos, &tag, skipHidden, nullptr);
        if (pos >= n)
            break;
        last = pos;
        lastTag = tag;
        pos += YwCharsetWidth(tag);
    }
    if (last < 0) {
        SetEnd(0);
        return false;
    }
    flags_ &= ~kCrossed;
    if (last + YwCharsetWidth(lastTag) < n)
        flags_ |= kCrossed;
    if (lastTag != kYwTagStyle)
        --index_;
    ReadAt(last, lastTag);
    return true;
}

YChar YStrIter::PreIncrement()
{
    Next();
    return ch_;
}

YChar YStrIter::PostIncrement()
{
    const YChar old = ch_;
    Next();
    return old;
}

YChar YStrIter::PreDecrement()
{
    Prev();
    return ch_;
}

YChar YStrIter::PostDecrement()
{
    const YChar old = ch_;
    Prev();
    return old;
}

bool YStrIter::ToFirst()
{
    if (!str_)
        return false;
    SetEnd(0);
    return Next();
}

bool YStrIter::ToLast()
{
    if (!str_)
        return false;
    SetEnd(1);
    return Prev();
}

int32_t YStrIter::Seek(int32_t n)
{
    if (!str_)
        return 0;
    if (n == 0) {
        SetEnd(0);
        return 0;
    }
    const int32_t count = str_->CharCount();
    if (n > 0) {
        if (n > count) {
            SetEnd(1);
            return 0;
        }
        if (!(OnChar() && index_ <= n))
            ToFirst();
        while (OnChar() && index_ < n)
            Next();
        if (OnChar() && index_ == n)
            return n;
        SetEnd(1);
        return 0;
    }
    if (n < -count) {
        SetEnd(0);
        return 0;
    }
    const int32_t target = count + n + 1;
    if (!(OnChar() && index_ >= target))
        ToLast();
    while (OnChar() && index_ > target)
        Prev();
    if (OnChar() && index_ == target)
        return target;
    SetEnd(0);
    return 0;
}

int32_t YStrIter::Step(int32_t n)
{
    int32_t made = 0;
    if (n > 0) {
        while (made < n && Next())
            ++made;
    } else {
        while (made < -n && Prev())
            ++made;
    }
    return made;
}

YChar YStrIter::CharAt(int32_t n) const
{
    if (n == 0)
        return ch_;
    YStrIter it(*this);
    const int32_t want = n > 0 ? n : -n;
    return it.Step(n) == want ? it.ch_ : YChar();
}

uint8_t YStrIter::TagBefore() const
{
    if (!str_)
        return kYwTagBasic;
    const uint8_t* b = str_->Buffer();
    const int32_t n = LengthOf(str_);
    if (offset_ >= 3 && offset_ <= n && b[offset_ - 3] == kYwEsc)
        return b[offset_ - 1];
    return TagInForce();
}

void YStrIter::Advance()
{
    if (!str_ || IsPastLast())
        return;
    const uint8_t tag = TagInForce();
    const int32_t pos = offset_ < 0 ? 0 : offset_ + width_;
    if (ch_.tag != kYwTagStyle)
        ++index_;
    if (pos + YwCharsetWidth(tag) > LengthOf(str_)) {
        SetEnd(1);
        return;
    }
    flags_ &= ~kCrossed;
    ReadAt(pos, tag);
}

void YStrIter::Resync()
{
    if (!str_)
        return;
    const int32_t n = LengthOf(str_);
    if (offset_ < 0) {
        SetEnd(0);
        return;
    }
    if (offset_ >= n) {
        SetEnd(1);
        return;
    }
    uint8_t tag = TagInForce();
    bool crossed = false;
    const int32_t pos = YwTextSettle(str_->Buffer(), n, offset_, &tag, true, &crossed);
    if (pos >= n) {
        SetEnd(1);
        return;
    }
    ReadAt(pos, tag);
}

// ---- YStrIter: changing the text ----

YStrIter::Seam YStrIter::SeamBefore() const
{
    // Read forward from the start: only that reading knows for sure which bytes before
    // the current character are switches (a byte 27 can end a wide character).
    const uint8_t* b = str_->Buffer();
    const int32_t n = LengthOf(str_);
    int32_t p = 0;
    Seam seam{0, initialTag_};
    uint8_t tag = initialTag_;
    while (p < offset_) {
        if (b[p] == kYwEsc && n - p >= 3) {
            tag = b[p + 1];
            p += 3;
            continue;
        }
        p += YwCharsetWidth(tag);
        seam = Seam{p, tag};
    }
    if (p == offset_)
        return seam;
    // The position does not fall on the forward reading: keep to the bytes around it.
    if (offset_ >= 3 && b[offset_ - 3] == kYwEsc)
        return Seam{offset_ - 3, b[offset_ - 1]};
    return Seam{offset_, ch_.tag};
}

int32_t YStrIter::InsertChar(const YChar& ch)
{
    if (!Writable())
        return 0;
    const YChar c = ch.tag == kYwTagRawByte ? YChar(ch.code & 0xFF, ch.tag) : YwCharNormalize(ch.code, ch.tag);
    if (c.code == 0)
        return 0;
    if (IsAtEnd() || LengthOf(str_) == 0) {
        const int32_t written = str_->WriteChar(ch.code, ch.tag, 1, true);
        SetEnd(1);
        return written;
    }
    const Seam seam = SeamBefore();
    const uint8_t before[3] = {kYwEsc, c.tag, seam.tagBefore};
    const uint8_t after[3] = {kYwEsc, ch_.tag, c.tag};
    uint8_t bytes[4];
    const int32_t width = YwCharEncode(c, bytes, sizeof bytes, false);
    const int32_t nBefore = seam.tagBefore != c.tag ? 3 : 0;
    const int32_t nAfter = ch_.tag != c.tag ? 3 : 0;
    if (!ReplaceBytes(*str_, seam.start, offset_, {{before, nBefore}, {bytes, width}, {after, nAfter}}))
        return 0;
    offset_ = seam.start + nBefore + width + nAfter;
    if (c.tag != kYwTagStyle) {
        ++index_;
        str_->SetCharCount(str_->CharCount() + 1);
    }
    return width;
}

int32_t YStrIter::InsertStr(const YStr& str)
{
    if (!Writable())
        return 0;
    if (&str == str_) {
        const YStr copy(str);
        return InsertStr(copy);
    }
    const YTextSpan span = str.GetSpan();
    if (!span.text || span.byteCount <= 0)
        return 0;
    if (IsAtEnd() || LengthOf(str_) == 0) {
        const int32_t written = str_->WriteSpan(span, true);
        SetEnd(1);
        return written > 0 ? span.charCount : 0;
    }
    const auto lead = static_cast<uint8_t>(span.leadTag);
    const auto trail = static_cast<uint8_t>(span.trailTag);
    const Seam seam = SeamBefore();
    const uint8_t before[3] = {kYwEsc, lead, seam.tagBefore};
    const uint8_t after[3] = {kYwEsc, ch_.tag, trail};
    const int32_t nBefore = seam.tagBefore != lead ? 3 : 0;
    const int32_t nAfter = ch_.tag != trail ? 3 : 0;
    if (!ReplaceBytes(*str_, seam.start, offset_,
                      {{before, nBefore}, {span.text, span.byteCount}, {after, nAfter}}))
        return 0;
    offset_ = seam.start + nBefore + span.byteCount + nAfter;
    index_ += span.charCount;
    str_->SetCharCount(str_->CharCount() + span.charCount);
    return span.charCount;
}

int32_t YStrIter::Delete(int32_t count)
{
    if (!Writable() || IsAtEnd() || (count < 1 && count != -1))
        return 0;
    const Seam seam = SeamBefore();
    YStrIter it(*this);
    int32_t passed = 1;
    while (it.Next() && passed != count)
        ++passed;
    const int32_t removed = ch_.tag == kYwTagStyle ? passed - 1 : passed;
    // Style codes go with no character: every code from the seam before the first deleted
    // character up to the next character kept (or the end) stays, in one run, and the
    // switches around it are those a fresh writing of the text would have.
    const int32_t end = it.IsAtEnd() ? LengthOf(str_) : it.offset_;
    const uint8_t tagAfter = it.IsAtEnd() ? endTag_ : it.ch_.tag;
    // Calls fn(p) for each style byte at offset p in [seam.start, end).
    auto forEachStyleByte = [&](auto fn) {
        const uint8_t* b = str_->Buffer();
        uint8_t tag = seam.tagBefore;
        for (int32_t p = seam.start; p < end;) {
            if (b[p] == kYwEsc) {
                if (end - p < 3)
                    break;
                tag = b[p + 1];
                p += 3;
            } else if (tag == kYwTagStyle) {
                fn(p++);
            } else {
                p += YwCharsetWidth(tag);
            }
        }
    };
    int32_t nKept = 0;
    forEachStyleByte([&](int32_t) { ++nKept; });
    const uint8_t tagBeforeClose = nKept > 0 ? kYwTagStyle : seam.tagBefore;
    const uint8_t open[3] = {kYwEsc, kYwTagStyle, seam.tagBefore};
    const uint8_t close[3] = {kYwEsc, tagAfter, tagBeforeClose};
    const int32_t nOpen = nKept > 0 && seam.tagBefore != kYwTagStyle ? 3 : 0;
    const int32_t nClose = tagAfter != tagBeforeClose ? 3 : 0;
    const int32_t growth = nOpen + nKept + nClose - (end - seam.start);
    if (growth > 0 && str_->Room(growth) < growth)
        return 0;
    // The codes move down to the seam in place (never past a byte not yet read), then the
    // rest of the gap gives way to the closing switch and the opening one goes in.
    int32_t w = seam.start;
    forEachStyleByte([&](int32_t p) { str_->Buffer()[w++] = str_->Buffer()[p]; });
    ReplaceBytes(*str_, seam.start + nKept, end, {{close, nClose}});
    ReplaceBytes(*str_, seam.start, seam.start, {{open, nOpen}});
    const int32_t left = str_->CharCount() - removed;
    str_->SetCharCount(left > 0 ? left : 0);
    if (it.IsAtEnd()) {
        SetEnd(1);
    } else {
        const int32_t index = index_;
        ReadAt(seam.start + nOpen + nKept + nClose, it.ch_.tag);
        index_ = index;
    }
    return removed;
}

int32_t YStrIter::ReplaceChar(const YChar& ch)
{
    if (!Writable() || IsAtEnd())
        return 0;
    const YChar c = YwCharNormalize(ch.code, ch.tag);
    if (c.code == 0)
        return 0;
    if (c.tag == ch_.tag) {
        YwCharEncode(c, str_->Buffer() + offset_, LengthOf(str_) - offset_, false);
        ch_ = c;
        return width_;
    }
    // Another tag: the new character and its switches go in before the old one, which
    // then goes out; style codes after it stay after the new one.
    const int32_t width = YwCharsetWidth(c.tag);
    if (str_->Room(width + 6) < width + 6)
        return 0;
    if (!InsertChar(c))
        return 0;
    Delete(1);
    Prev();
    return width;
}

int32_t YStrIter::ReplaceCode(uint32_t code)
{
    if (!Writable() || IsAtEnd() || !YwCharIsStoredForm(code, ch_.tag))
        return 0;
    const YChar c(code, ch_.tag);
    YwCharEncode(c, str_->Buffer() + offset_, LengthOf(str_) - offset_, false);
    ch_ = c;
    return width_;
}

// ---- YStrIter: views ----

namespace {

YStrRange RangeBetween(const YStrIter& a, const YStrIter& b, int32_t chars)
{
    YStrRange r;
    r.str = a.String();
    r.first = a.Index();
    r.offset = a.Offset();
    r.charCount = chars;
    r.byteCount = b.Offset() + b.Width() - a.Offset();
    r.leadTag = a.GetChar().tag;
    r.trailTag = b.GetChar().tag;
    return r;
}

YStrRange EmptyRange(const YStr* s)
{
    YStrRange r;
    r.Clear(s);
    return r;
}

// From a (on a character) forward to b, both included; the characters passed are counted.
YStrRange RangeForward(const YStrIter& a, const YStrIter& b)
{
    YStrIter t(a);
    int32_t chars = 1;
    while (t.Offset() < b.Offset() && t.Next())
        ++chars;
    return RangeBetween(a, b, chars);
}

}  // namespace

YStrRange YStrIter::SubStrCount(int32_t count) const
{
    if (!OnChar() || count == 0)
        return EmptyRange(str_);
    YStrIter a(*this);
    YStrIter b(*this);
    int32_t chars = 1;
    const int32_t want = count > 0 ? count : -count;
    YStrIter t(*this);
    while (chars < want && (count > 0 ? t.Next() : t.Prev())) {
        (count > 0 ? b : a) = t;
        ++chars;
    }
    return RangeBetween(a, b, chars);
}

YStrRange YStrIter::SubStrToEnd(int side) const
{
    if (!str_)
        return EmptyRange(str_);
    YStrIter a(*this);
    YStrIter b(*this);
    if (side == 1) {
        if (a.IsBeforeFirst())
            a.Next();
        if (!a.OnChar())
            return EmptyRange(str_);
        b = a;
        for (YStrIter t(a); t.Next();)
            b = t;
    } else {
        if (b.IsPastLast())
            b.Prev();
        if (!b.OnChar())
            return EmptyRange(str_);
        a.ToFirst();
    }
    return RangeForward(a, b);
}

YStrRange YStrIter::SubStrBetween(const YStrIter& other) const
{
    if (!str_ || str_ != other.str_)
        return EmptyRange(str_);
    if (IsAtEnd() && other.IsAtEnd() && IsBeforeFirst() == other.IsBeforeFirst())
        return EmptyRange(str_);
    YStrIter a(*this);
    YStrIter b(other);
    for (YStrIter* it : {&a, &b}) {
        if (it->IsBeforeFirst())
            it->Next();
        else if (it->IsPastLast())
            it->Prev();
    }
    if (!a.OnChar() || !b.OnChar())
        return EmptyRange(str_);
    if (a.offset_ > b.offset_) {
        const YStrIter t(a);
        a = b;
        b = t;
    }
    return RangeForward(a, b);
}

// ---- YStrIter: searching ----

namespace {

int Compare(const YChar& a, const YChar& b, bool nocase)
{
    return nocase ? YwCharCompareNoCase(a, b) : YwCharCompare(a, b);
}

// Moves it from its character (included) forward (direction 1) or back to the n-th
// character equal to ch (with other: different from it); false when there is none.
bool StepToMatch(YStrIter& it, const YChar& ch, int32_t n, int direction, bool other, bool nocase)
{
    if (direction == 1 && it.IsBeforeFirst())
        it.Next();
    else if (direction != 1 && it.IsPastLast())
        it.Prev();
    int32_t found = 0;
    while (it.OnChar()) {
        const bool equal = Compare(it.GetChar(), ch, nocase) == 0;
        if (equal != other && ++found == n)
            return true;
        if (direction == 1)
            it.Next();
        else
            it.Prev();
    }
    return false;
}

}  // namespace

int32_t YStrIter::FindChar(const YChar& ch, int32_t n, int direction, bool other)
{
    if (!str_ || n < 1)
        return 0;
    YStrIter it(*this);
    if (!StepToMatch(it, ch, n, direction, other, false))
        return 0;
    *this = it;
    return index_;
}

int32_t YStrIter::FindCharCase(const YChar& ch, int direction, bool nocase)
{
    if (!str_)
        return 0;
    YStrIter it(*this);
    if (!StepToMatch(it, ch, 1, direction, false, nocase))
        return 0;
    *this = it;
    return index_;
}

int32_t YStrIter::FindStr(const YStr& needle, bool nocase, int direction)
{
    if (!str_)
        return 0;
    const YStrIter first(needle);
    if (!first.OnChar())
        return 0;
    YStrIter candidate(*this);
    for (;;) {
        if (!candidate.FindCharCase(first.ch_, direction, nocase))
            return 0;
        YStrIter a(candidate);
        YStrIter b(first);
        bool match = true;
        while (b.Next()) {
            if (!a.Next() || Compare(a.ch_, b.ch_, nocase) != 0) {
                match = false;
                break;
            }
        }
        if (match) {
            *this = candidate;
            return index_;
        }
        if (!(direction == 1 ? candidate.Next() : candidate.Prev()))
            return 0;
    }
}

// ---- YTokenIter ----

void YTokenIter::InitOn(YStr& str, const YChar& separator)
{
    YStrIter::InitOn(str);
    separator_ = separator;
    field_ = 0;
}

void YTokenIter::InitOn(const YStr& str, const YChar& separator)
{
    YStrIter::InitOnReadOnly(str);
    separator_ = separator;
    field_ = 0;
}

void YTokenIter::Rewind() { First(); }

bool YTokenIter::First()
{
    if (!str_)
        return false;
    flags_ &= ~kUnattached;
    field_ = 1;
    YStrIter::ToFirst();
    return true;
}

bool YTokenIter::Next()
{
    if (!str_ || IsDone())
        return false;
    if (field_ == 0)
        return First();
    YStrIter it(*this);
    if (!it.FindChar(separator_, 1, 1, false)) {
        flags_ |= kUnattached;
        return false;
    }
    it.Next();
    YStrIter::operator=(it);
    ++field_;
    return true;
}

YStrRange YTokenIter::Current() const
{
    if (!OnChar())
        return EmptyRange(str_);
    YStrIter end(*this);
    if (end.FindChar(separator_, 1, 1, false)) {
        if (end.Index() == index_ && end.Offset() == offset_)
            return EmptyRange(str_);
        end.Prev();
    } else {
        end.ToLast();
    }
    return SubStrBetween(end);
}

int32_t YTokenIter::Seek(int32_t n)
{
    if (!First())
        return 0;
    while (field_ < n && Next()) {
    }
    return field_;
}

YStrRange YTokenIter::GetField(int32_t n) const
{
    if (n < 1 || !str_)
        return EmptyRange(str_);
    YTokenIter t(*this);
    if (t.Seek(n) != n)
        return EmptyRange(str_);
    return t.Current();
}

int32_t YTokenIter::Count() const
{
    if (!str_)
        return 0;
    int32_t separators = 0;
    YStrIter it(*this);
    for (it.ToFirst(); it.OnChar(); it.Next())
        if (YwCharCompare(it.GetChar(), separator_) == 0)
            ++separators;
    return separators + 1;
}

YChar YwCharAt(const YStrCharRef& ref)
{
    if (!ref.str || ref.index == 0)
        return YChar();
    YStrIter it(*ref.str);
    return it.Seek(ref.index) ? it.GetChar() : YChar();
}
