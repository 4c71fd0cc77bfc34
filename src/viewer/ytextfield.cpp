/*
 * Replaces one field by cutting the whole text into fields and building a new text around the new
 * one.
 */
#include "viewer/ytextfield.h"

#include <vector>

#include "base/ystriter.h"

void SetTextField(YStr& text, const YStr& field, const YChar& separator, int32_t n)
{
    if (n < 1)
        return;
    std::vector<YStr> fields(1);
    YTextWalker walker(text.Buffer(), text.Length(), kYwTagBasic);
    YChar ch;
    while (walker.Next(&ch, false)) {
        if (ch.code == separator.code && ch.tag == separator.tag)
            fields.emplace_back();
        else
            fields.back().AppendChar(ch.code, ch.tag);
    }
    // With ';' as separator, putting X into field 2 of "a;b;c" gives "a;X;c"; into field 4 of "a"
    // it gives "a;;;X;".
    YStr result;
    for (int32_t i = 1; i < n; ++i) {
        if (i <= static_cast<int32_t>(fields.size()))
            result.PutStr(fields[static_cast<size_t>(i - 1)], true);
        result.AppendChar(separator.code, separator.tag);
    }
    result.PutStr(field, true);
    result.AppendChar(separator.code, separator.tag);
    // The rest from field n + 1 on, separators between, as it stood.
    for (size_t i = static_cast<size_t>(n); i < fields.size(); ++i) {
        if (i > static_cast<size_t>(n))
            result.AppendChar(separator.code, separator.tag);
        result.PutStr(fields[i], true);
    }
    // Assigned last, so field is still intact when it is read above even if it is the same object
    // as text.
    text = result;
}
