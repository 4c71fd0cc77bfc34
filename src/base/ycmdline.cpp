/*
 * Splits a command line into words once and answers later questions from that result. Split stores
 * the words as one text with LF between them and sets both counts. GetArg cuts a word out of that
 * text on each call, and the two searches walk the arguments through it.
 */
#include "base/ycmdline.h"

#include <windows.h>

#include "base/yformat.h"
#include "base/ysystem.h"
#include "base/ystrconv.h"
#include "base/ystriter.h"
#include "base/ystrops.h"

namespace {

const YChar kNewline('\n', kYwTagBasic);
const YChar kMinus('-', kYwTagBasic);
const YChar kColon(':', kYwTagBasic);

}  // namespace

YCommandLine::YCommandLine() : YCommandLine(YwCommandLineText()) {}

YCommandLine::YCommandLine(const wchar_t* commandLine)
{
    if (!commandLine)
        return;
    YStr text;
    YwStrFromWide(text, commandLine);
    Split(text);
}

int32_t YCommandLine::Split(const YStr& text)
{
    YStr trimmed(text);
    YwStrTrim(trimmed, YChar(' ', kYwTagBasic));
    YwStrSplitAtBlanks(text_, trimmed);
    // One more word than separators: "prog -L x" has two LFs, so words_ is 3 and count_ is 2.
    words_ = text_.CharCount() > 0 ? YwStrCountChar(text_, kNewline, 1, -1) + 1 : 0;
    // A text of blanks has no program name either: no arguments, never a negative count.
    count_ = words_ > 0 ? words_ - 1 : 0;
    return count_;
}

YStr YCommandLine::GetArg(int32_t n) const
{
    YStr arg;
    if (n < 0 || n >= words_)
        return arg;
    YTokenIter fields(text_, kNewline);
    arg.AssignSpan(fields.GetField(n + 1).GetSpan());
    return arg;
}

bool YCommandLine::FindOption(char letter, YStr& value) const
{
    value.Clear();
    // Without the cast a negative char would widen to a code near the top of the 32-bit range.
    const YChar wanted(static_cast<uint8_t>(letter), kYwTagBasic);
    for (int32_t n = 1; n <= count_; ++n) {
        const YStr arg = GetArg(n);
        const YStrCharRef first{&arg, 1};
        const YStrCharRef second{&arg, 2};
        if (YwCharAt(first) != kMinus || YwCharAt(second) != wanted)
            continue;
        const YStrCharRef third{&arg, 3};
        const int32_t from = YwCharAt(third) == kColon ? 4 : 3;
        // "-L" has two characters and from is 3, so the value stays empty.
        if (arg.CharCount() >= from)
            value.AssignSpan(YwStrFrom(arg, from).GetSpan());
        return true;
    }
    return false;
}

bool YCommandLine::GetPlainArg(int32_t n, YStr& text) const
{
    text.Clear();
    if (n < 1)
        return false;
    int32_t seen = 0;
    for (int32_t i = 1; i <= count_; ++i) {
        const YStr arg = GetArg(i);
        if (arg.CharCount() == 0 || YwCharAt(YStrCharRef{&arg, 1}) == kMinus)
            continue;
        if (++seen == n) {
            text = arg;
            return true;
        }
    }
    return false;
}
