#include "gdi/ytextrun.h"

#include "base/ystrconv.h"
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

// A blank in whatever tag holds it (a Central European system stores its blanks in its own
// tag); a tab or line end shown as its mark is no blank.
bool IsRowBlank(const YChar& c) { return c.tag != kYwTagControl && YwIsBlank(YwCharCodePoint(c)); }

// The scripts written without blanks between their words: ideographs, kana, Thai, Lao,
// Tibetan, Myanmar, Khmer and their kin, the signs set among them (full-width forms, CJK
// punctuation) and pictographs.
bool WrittenWithoutBlanks(uint32_t c)
{
    static const uint32_t kRanges[][2] = {
        {0x0E00, 0x0FFF},   {0x1000, 0x109F},   {0x1780, 0x17FF},   {0x1950, 0x19FF},   {0x1A20, 0x1AAF},
        {0x2E80, 0x312F},   {0x3190, 0x31FF},   {0x3200, 0x4DFF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xAA60, 0xAADF},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF9F},   {0xFFE0, 0xFFEF},
        {0x1B000, 0x1B16F}, {0x1F000, 0x1FAFF}, {0x20000, 0x3FFFF},
    };
    for (const auto& r : kRanges)
        if (c >= r[0] && c <= r[1])
            return true;
    return false;
}

// A row may end before or after such a character, whatever tag carries it (Cyrillic in the
// Japanese code page's tag keeps its words), and beside each of the library's marks.
bool BreaksAround(const YChar& c) { return c.tag == kYwTagMark || WrittenWithoutBlanks(YwCharCodePoint(c)); }

}  // namespace

void YwWrapStyledLine(const YStr& line, int32_t limit, const std::function<int32_t(const YStr&)>& widthOf,
                      std::vector<YStr>& out, size_t maxRows)
{
    if (maxRows == 0)
        return;
    std::vector<YChar> chars;
    for (YStrIter it(line); it.OnChar(); it.Next())
        chars.push_back(it.GetChar());
    const int32_t n = static_cast<int32_t>(chars.size());
    if (n <= 1) {
        out.push_back(line);
        return;
    }
    auto at = [&](int32_t index) -> const YChar& { return chars[static_cast<size_t>(index - 1)]; };
    // Characters first .. first + count - 1 (from 1), after the style codes before them.
    auto row = [&](int32_t first, int32_t count) { return YwStyledPart(YwStrMid(line, first, count)); };
    size_t rows = 0;
    int32_t first = 1;
    while (first <= n && rows < maxRows) {
        // The most characters that fit (one at least): by doubling, then halving, so that a
        // row costs the measures of about its own characters, not of the rest of the line.
        const int32_t left = n - first + 1;
        int32_t fit = 1, over = 0;
        for (int32_t probe = 2; over == 0; probe = probe > left / 2 ? left : 2 * probe) {
            if (probe >= left) {
                YStr rest = first == 1 ? line : row(first, left);
                if (widthOf(rest) <= limit) {
                    out.push_back(std::move(rest));
                    return;
                }
                over = left;
            } else if (widthOf(row(first, probe)) <= limit) {
                fit = probe;
            } else {
                over = probe;
            }
        }
        while (over - fit > 1) {
            const int32_t mid = fit + (over - fit) / 2;
            if (widthOf(row(first, mid)) <= limit)
                fit = mid;
            else
                over = mid;
        }
        // The last place to break inside what fits, the character just past it included
        // (when there is one): at a blank, or beside a character of a script without
        // blanks; none: the word is wider than the row by itself and is cut where it stops
        // fitting.
        int32_t count = fit, next = first + fit;
        for (int32_t j = std::min(first + fit, n); j > first; j--) {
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
        rows++;
        first = next;
        while (first <= n && IsRowBlank(at(first)))
            first++;
    }
}
