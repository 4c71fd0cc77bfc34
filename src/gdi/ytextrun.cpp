#include "gdi/ytextrun.h"

#include "base/ystrops.h"
#include "base/ystylecode.h"

#include <algorithm>

YTextRunWalker::YTextRunWalker(const uint8_t* text, int32_t length, uint8_t leadTag)
    : text_(text), n_(text && length > 0 ? length : 0), tag_(leadTag)
{
}

bool YTextRunWalker::Next(YTextRun& run)
{
    while (!done_ && pos_ < n_) {
        const uint8_t* p = text_ + pos_;
        const int32_t left = n_ - pos_;
        run = YTextRun{};
        run.tag = tag_;
        run.bytes = p;
        if (tag_ == kYwTagFormula) {
            const int32_t end = YwFindGroupEnd(p, left);
            if (end == 0) {
                run.n = left;
                run.malformed = true;
                pos_ = n_;
            } else if (p[end - 1] == 0) {
                run.n = end - 1;
                run.malformed = true;  // a NUL came before the closing byte
                pos_ += end - 1;
            } else {
                run.n = end - 1;
                pos_ += end;
            }
        } else {
            run.n = YwFindEscOrEnd(p, left) - 1;
            pos_ += run.n;
            const int32_t width = YwCharsetWidth(tag_);
            if (tag_ != kYwTagStyle)
                run.n -= run.n % width;  // a cut character is no character
        }
        run.end = pos_;

        // What follows: a switch gives the next tag, a group opening keeps the tag,
        // anything else (a NUL, a cut switch, the end) ends the text.
        if (pos_ < n_ && text_[pos_] == kYwEsc && n_ - pos_ >= 3) {
            tag_ = text_[pos_ + 1];
            pos_ += 3;
        } else if (pos_ < n_ && text_[pos_] == kYwGroupOpen) {
            ++pos_;
        } else {
            done_ = true;
        }
        if (run.n > 0)
            return true;
    }
    return false;
}

int32_t YwRunCharCount(const YTextRun& run)
{
    if (run.tag == kYwTagStyle || run.n < 1)
        return 0;
    if (run.tag == kYwTagFormula)
        return 1;
    return run.n / YwCharsetWidth(run.tag);
}

int32_t YwTextCharCount(const uint8_t* text, int32_t length, uint8_t leadTag)
{
    YTextRunWalker walker(text, length, leadTag);
    YTextRun run;
    int32_t count = 0;
    while (walker.Next(run))
        count += YwRunCharCount(run);
    return count;
}

int32_t YwTextPrefixBytes(const uint8_t* text, int32_t length, uint8_t leadTag, int32_t chars)
{
    YTextRunWalker walker(text, length, leadTag);
    YTextRun run;
    int32_t bytes = 0;
    while (chars > 0 && walker.Next(run)) {
        const int32_t count = YwRunCharCount(run);
        if (count == 0)
            continue;
        if (chars >= count) {
            chars -= count;
            bytes = run.end;
        } else {
            bytes = static_cast<int32_t>(run.bytes - text) + chars * YwCharsetWidth(run.tag);
            chars = 0;
        }
    }
    return bytes;
}

YStr YwStyledPart(const YStrRange& part)
{
    YStr out;
    if (part.str && !part.IsRaw() && part.offset > 0) {
        const uint8_t* text = part.str->Buffer();
        YTextRunWalker walker(text, std::min(part.offset, part.str->Length()), kYwTagBasic);
        YTextRun run;
        while (walker.Next(run))
            if (run.tag == kYwTagStyle) {
                YTextSpan span;
                span.Set(kYwTagStyle, kYwTagStyle, reinterpret_cast<const char*>(run.bytes), run.n, 0);
                out.AppendSpan(span);
            }
    }
    out.AppendFromRange(part);
    return out;
}

namespace {

bool IsRowBlank(const YChar& c) { return c.tag == kYwTagBasic && YwIsBlank(c.code); }

// Characters of the scripts written without blanks (and the other wide ones): a row may end
// before or after any of them.
bool BreaksAround(const YChar& c) { return c.tag != kYwTagBasic && YwCharsetWidth(c.tag) >= 2; }

}  // namespace

void YwWrapStyledLine(const YStr& line, int32_t limit, const std::function<int32_t(const YStr&)>& widthOf,
                      std::vector<YStr>& out)
{
    std::vector<YChar> chars;
    for (YStrIter it(line); it.OnChar(); it.Next())
        chars.push_back(it.GetChar());
    const int32_t n = static_cast<int32_t>(chars.size());
    if (n <= 1 || widthOf(line) <= limit) {
        out.push_back(line);
        return;
    }
    auto at = [&](int32_t index) -> const YChar& { return chars[static_cast<size_t>(index - 1)]; };
    // Characters first .. first + count - 1 (from 1), after the style codes before them.
    auto row = [&](int32_t first, int32_t count) { return YwStyledPart(YwStrMid(line, first, count)); };
    int32_t first = 1;
    while (first <= n) {
        YStr rest = row(first, n - first + 1);
        if (widthOf(rest) <= limit) {
            out.push_back(std::move(rest));
            return;
        }
        // The most characters that fit (one at least), found by halving: the whole rest
        // does not fit.
        int32_t fit = 1, over = n - first + 1;
        while (over - fit > 1) {
            const int32_t mid = fit + (over - fit) / 2;
            if (widthOf(row(first, mid)) <= limit)
                fit = mid;
            else
                over = mid;
        }
        // The last place to break inside what fits, the character just past it included:
        // at a blank, or beside a character of a script without blanks; none: the word is
        // wider than the row by itself and is cut where it stops fitting.
        int32_t count = fit, next = first + fit;
        for (int32_t j = first + fit; j > first; j--) {
            if (IsRowBlank(at(j))) {
                count = j - first;
                next = j + 1;
                break;
            }
            if (BreaksAround(at(j)) || BreaksAround(at(j - 1))) {
                count = j - first;
                next = j;
                break;
            }
        }
        // A row ends at its last word: the blanks before a break stay out of it.
        while (count > 1 && IsRowBlank(at(first + count - 1)))
            count--;
        out.push_back(row(first, count));
        first = next;
        while (first <= n && IsRowBlank(at(first)))
            first++;
    }
}
