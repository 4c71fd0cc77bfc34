// Helpers for the menu and toolbar specification tests: readable dumps of texts, labels
// with an underlined mnemonic, and texts from wide literals.
#pragma once

#include <string>

#include "base/ychar.h"
#include "base/ystr.h"
#include "base/ystrconv.h"

namespace ytest {

// The stored bytes made readable (switches as [previous:new]).
inline std::string Dump(const YStr& s)
{
    YStr d;
    YStr::DumpTo(s, d);
    return d.Length() > 0 ? std::string(reinterpret_cast<const char*>(d.Buffer()), static_cast<size_t>(d.Length()))
                          : std::string();
}

inline YStr Wide(const wchar_t* text)
{
    YStr s;
    YwStrFromUtf16(s, text, kYwTagBasic);
    return s;
}

// before, then ch between the underline codes, then after: a label with its mnemonic.
inline YStr Underlined(const YStr& before, char ch, const YStr& after)
{
    YStr s(before);
    s.AppendSpan(YwMakeTextSpan("u+", kYwTagStyle));
    s.AppendChar(static_cast<uint8_t>(ch), kYwTagBasic);
    s.AppendSpan(YwMakeTextSpan("u-", kYwTagStyle));
    s.PutStr(after, true);
    return s;
}
inline YStr Underlined(const char* before, char ch, const char* after)
{
    return Underlined(YStr(before), ch, YStr(after));
}

}  // namespace ytest
