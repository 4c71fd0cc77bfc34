/*
 * Cuts, searches, compares and edits strings, almost all of it by stepping a YStrIter or
 * YTextWalker, so that switch codes are followed and not taken for characters. Cuts return
 * YStrRange views that borrow the source's bytes and last only until that string changes. Searches
 * return a 1-based index, or 0 for no match. Edits work in place and leave a read-only string
 * alone. The formatter pairs pack their arguments into a YFormatter, and the matching format
 * function later applies the same edit to a private copy.
 */
#include "base/ystrops.h"

#include <climits>

namespace {

YStrRange EmptyOf(const YStr& str)
{
    YStrRange r;
    r.Clear(&str);
    return r;
}

// The walkers are taken by value, so the caller's positions do not move. The first differing
// character decides; if one text runs out first it sorts lower, so "ab" against "abc" gives -1 on
// the third round.
int CompareWalkers(YTextWalker a, YTextWalker b, bool nocase)
{
    for (;;) {
        YChar ca;
        YChar cb;
        const bool moreA = a.Next(&ca);
        const bool moreB = b.Next(&cb);
        if (!moreA || !moreB)
            return moreA == moreB ? 0 : (moreA ? 1 : -1);
        const int d = nocase ? YwCharCompareNoCase(ca, cb) : YwCharCompare(ca, cb);
        if (d != 0)
            return d;
    }
}

}  // namespace

YStrRange YwStrMid(const YStr& str, int32_t first, int32_t count)
{
    if (count < 1)
        return EmptyOf(str);
    YStrIter it(str);
    // A negative first counts from the end, which YwStrRight relies on. A position outside the
    // text gives an empty range.
    if (!it.Seek(first))
        return EmptyOf(str);
    return it.SubStrCount(count);
}

YStrRange YwStrFrom(const YStr& str, int32_t first) { return YwStrMid(str, first, INT32_MAX); }

YStrRange YwStrLeft(const YStr& str, int32_t count) { return YwStrMid(str, 1, count); }

YStrRange YwStrRight(const YStr& str, int32_t count)
{
    if (count < 1)
        return EmptyOf(str);
    // Seeking to -count would fall before the first character when count exceeds the length, so
    // the whole string is returned here. With 5 characters and count 3, the code below seeks to
    // -3, the third character.
    if (count >= str.CharCount())
        return YStrRange(str);
    return YwStrMid(str, -count, count);
}

YStrRange YwStrBytesMid(const YStr& str, int32_t firstByte, int32_t count)
{
    const int32_t n = str.Buffer() ? str.Length() : 0;
    if (firstByte < 1 || firstByte > n)
        return EmptyOf(str);
    // With 10 bytes and firstByte 8, left is 3. Comparing count with left avoids adding it to
    // firstByte, which could overflow for a huge count.
    const int32_t left = n - firstByte + 1;
    YStrRange r;
    r.InitOnBytes(str.Buffer() + firstByte - 1, count < left ? count : left);
    return r;
}

int32_t YwStrFindChar(const YStr& str, const YChar& ch, int32_t n, bool other)
{
    YStrIter it(str);
    return it.FindChar(ch, n, 1, other);
}

int32_t YwStrFindCharFrom(const YStr& str, int32_t from, const YChar& ch, int32_t n, bool other)
{
    YStrIter it(str);
    if (!it.Seek(from))
        return 0;
    // The character at from is itself tested, so a caller continuing after a match passes that
    // index + 1.
    return it.FindChar(ch, n, 1, other);
}

int32_t YwStrFindStr(const YStr& str, const YStr& needle, int direction, bool nocase)
{
    YStrIter it(str);
    if (direction != 1)
        it.ToLast();
    return it.FindStr(needle, nocase, direction);
}

int YwStrCompare(const YStr& a, const YStr& b, bool nocase)
{
    // A null buffer is walked as zero bytes and so compares equal to an empty string.
    return CompareWalkers(YTextWalker(a.Buffer(), a.Length(), kYwTagBasic),
                          YTextWalker(b.Buffer(), b.Length(), kYwTagBasic), nocase);
}

int YwRangeCompare(const YStrRange& a, const YStrRange& b, bool nocase)
{
    return CompareWalkers(YTextWalker(a), YTextWalker(b), nocase);
}

namespace {

template <typename Map>
void MapChars(YStr& str, Map map)
{
    if (str.IsReadOnly())
        return;
    for (YStrIter it(str); it.OnChar(); it.Next()) {
        const YChar mapped = map(it.GetChar());
        // Only the code is taken from the mapped character; its tag is ignored.
        if (mapped.code != it.GetChar().code)
            it.ReplaceCode(mapped.code);
    }
}

}  // namespace

void YwStrToUpper(YStr& str) { MapChars(str, YwCharToUpper); }

void YwStrToLower(YStr& str) { MapChars(str, YwCharToLower); }

namespace {

// Inserts a copy of the record's string changed by fn; a record without a string inserts
// nothing.
template <typename Fn>
int32_t InsertChangedCopy(YStr& target, const YFormatter& f, bool append, Fn fn)
{
    // The copy comes first: the source may be the target itself.
    const YStr* source = f.Format();
    YStr copy;
    if (source) {
        copy.AssignStr(*source);
        fn(copy);
    }
    // Without append the target is emptied even when there is no source to insert.
    if (!append)
        target.Clear();
    if (!source)
        return 0;
    target.PutStr(copy, true);
    return copy.CharCount();
}

}  // namespace

YFormatter YwFmtUpper(const YStr& str)
{
    YFormatter f;
    f.fn = YwFormatUpper;
    // Only the address is stored, so str must outlive the formatter.
    f.word3 = reinterpret_cast<uintptr_t>(&str);
    return f;
}

int32_t YwFormatUpper(YStr& target, const YFormatter& f, bool append)
{
    return InsertChangedCopy(target, f, append, [](YStr& s) { YwStrToUpper(s); });
}

// Bit 1 of sides trims the start, bit 2 the end. With "xxabx", ch x and sides 3, two leading
// characters are deleted at once, then the walk back from the last x stops on b and everything
// after b goes.
void YwStrTrimChar(YStr& str, const YChar& ch, int sides)
{
    if (str.IsReadOnly())
        return;
    YStrIter it(str);
    if (sides & 1) {
        int32_t n = 0;
        for (; it.OnChar() && YwCharCompare(it.GetChar(), ch) == 0; it.Next())
            ++n;
        if (n > 0) {
            it.ToFirst();
            it.Delete(n);
        }
    }
    if (sides & 2) {
        it.ToLast();
        bool any = false;
        while (it.OnChar() && YwCharCompare(it.GetChar(), ch) == 0) {
            any = true;
            if (!it.Prev())
                break;
        }
        // Without a match the iterator still stands on a character to keep, or on none, so nothing
        // may be deleted.
        if (any) {
            // On the last character to keep, or before the first when none is kept.
            if (it.IsBeforeFirst())
                it.ToFirst();
            else
                it.Next();
            it.DeleteToEnd();
        }
    }
    // A text made only of ch keeps nothing, not even style codes.
    if (str.CharCount() == 0)
        str.Clear();
}

void YwStrTrim(YStr& str, const YChar& ch) { YwStrTrimChar(str, ch, 3); }

YFormatter YwFmtTrimmed(const YStr& str, const YChar& ch, int sides)
{
    YFormatter f;
    f.fn = YwFormatTrimmed;
    f.word3 = reinterpret_cast<uintptr_t>(&str);
    // YwFormatTrimmed unpacks these words in the same order: code, tag, sides.
    f.word4 = ch.code;
    f.word5 = ch.tag;
    f.word6 = static_cast<uint32_t>(sides);
    return f;
}

int32_t YwFormatTrimmed(YStr& target, const YFormatter& f, bool append)
{
    const YChar ch(static_cast<uint32_t>(f.word4), static_cast<uint8_t>(f.word5));
    const int sides = static_cast<int>(f.word6);
    return InsertChangedCopy(target, f, append, [&](YStr& s) { YwStrTrimChar(s, ch, sides); });
}

int32_t YwStrReplaceChar(YStr& str, const YChar& from, const YChar& to)
{
    if (str.IsReadOnly())
        return 0;
    int32_t replaced = 0;
    for (YStrIter it(str); it.OnChar(); it.Next()) {
        // A replacement that fails for lack of room is not counted and the walk goes on, so the
        // result can be lower than the number of matches.
        if (YwCharCompare(it.GetChar(), from) == 0 && it.ReplaceChar(to))
            ++replaced;
    }
    return replaced;
}
