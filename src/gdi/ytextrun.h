// The walk of the text renderer over a text's runs, and the character prefixes that box
// shortening measures.
//
// A run is the bytes of one charset tag between two switches; a run of tag 254 is one
// formula and reaches to the byte 14 that closes it. Texts come from chart comments and
// names, so the walk keeps to the length it is given: a switch cut short ends the text, a
// formula that never closes is handed out whole and marked malformed, and a run of a tag
// wider than one byte holds only its whole characters.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ychar.h"
#include "base/ystr.h"
#include "base/ystriter.h"

struct YTextRun {
    uint8_t tag = kYwTagBasic;
    const uint8_t* bytes = nullptr;
    int32_t n = 0;
    bool malformed = false;  // a formula without its closing byte: the rest of the text
    int32_t end = 0;         // offset just past the run (and past a formula's closing byte)
};

class YTextRunWalker {
public:
    YTextRunWalker(const uint8_t* text, int32_t length, uint8_t leadTag);
    // The next run that holds bytes; false at the end of the text.
    bool Next(YTextRun& run);

private:
    const uint8_t* text_;
    int32_t n_;
    int32_t pos_ = 0;
    uint8_t tag_;
    bool done_ = false;
};

// The characters of part as a text of their own that looks and measures as they do in
// their string: the style codes that stand before them there (from the string's start, in
// order), then the part itself. A line's wrapped rows, a row's selected stretch and a
// message's lines are drawn so; a part of raw bytes or at the string's start is the part.
YStr YwStyledPart(const YStrRange& part);

// A line as rows no wider than limit, by widthOf (a row's width as it is drawn, its carried
// codes included): a row ends before a blank (the blanks between two rows belong to
// neither) or beside a character of the scripts written without blanks; a word is cut only
// where it alone is wider than limit, after its last character that fits (one at least).
// Every row is a styled part of the line, so it looks as it did there. A line that fits,
// or of one character, is its one row. At most maxRows rows are added: the rest of the line
// is left out. The message box and the printed comment and title block wrap so.
void YwWrapStyledLine(const YStr& line, int32_t limit, const std::function<int32_t(const YStr&)>& widthOf,
                      std::vector<YStr>& out, size_t maxRows = SIZE_MAX);

// The characters of a run as box shortening counts them: none in style codes, one for a
// whole formula, whole characters of the tag's width otherwise.
int32_t YwRunCharCount(const YTextRun& run);
// The characters of a text.
int32_t YwTextCharCount(const uint8_t* text, int32_t length, uint8_t leadTag);
// The bytes from the start of a text that hold its first chars characters (with the
// switches and style codes before them; a formula whole).
int32_t YwTextPrefixBytes(const uint8_t* text, int32_t length, uint8_t leadTag, int32_t chars);

// The largest n from 1 to count - 1 whose prefix width (widthOf(n)) is below limit, 0 when
// not even one character fits. Prefix widths never shrink as a prefix grows, so a doubling
// search from the start and a bisection find the same n as trying every n from the longest
// down, with a number of measurements that grows with the log of the answer and prefixes no
// longer than twice it.
template <typename WidthOf>
int32_t YwFitPrefix(int32_t count, int32_t limit, WidthOf widthOf)
{
    const int32_t last = count - 1;
    if (last < 1 || widthOf(1) >= limit)
        return 0;
    int32_t fits = 1;    // known to fit
    int32_t fails = -1;  // known not to fit; -1 unknown
    for (int32_t k = 2; fails < 0;) {
        if (k >= last) {
            if (widthOf(last) < limit)
                return last;
            fails = last;
        } else if (widthOf(k) < limit) {
            fits = k;
            k = k > last / 2 ? last : 2 * k;
        } else {
            fails = k;
        }
    }
    while (fails - fits > 1) {
        const int32_t mid = fits + (fails - fits) / 2;
        if (widthOf(mid) < limit)
            fits = mid;
        else
            fails = mid;
    }
    return fits;
}
