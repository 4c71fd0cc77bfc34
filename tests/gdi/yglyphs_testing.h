// The characters of a text that would draw as the missing-glyph box: for each run, the
// font the text renderer makes for the run's tag is asked which of the run's characters it
// has a glyph for.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/ystr.h"
#include "base/ystrconv.h"
#include "gdi/yfont.h"
#include "gdi/ytextrun.h"
#include "gdi/ytextstyle.h"

inline int32_t YTestMissingGlyphs(const YStr& text)
{
    YwEnsureFontFaceTables();
    HDC dc = CreateCompatibleDC(nullptr);
    const YTextStyle style;
    int32_t missing = 0;
    YTextRunWalker walker(text.Buffer(), text.Length(), kYwTagBasic);
    YTextRun run;
    while (walker.Next(run)) {
        // Control codes, marks, formulas and style codes are not drawn through a face.
        if (run.tag >= kYwTagControl || run.tag == kYwTagRawByte)
            continue;
        YStr part;
        YTextSpan span;
        span.Set(run.tag, run.tag, reinterpret_cast<const char*>(run.bytes), run.n, YwRunCharCount(run));
        part.AppendSpan(span);
        std::vector<wchar_t> units(static_cast<size_t>(YwStrUtf16Length(part)) + 1);
        const int32_t n = YwStrToUtf16(units.data(), static_cast<int>(units.size()), part);
        YLogFont lf;
        style.BuildLogFont(run.tag, lf);
        lf.SetSize(-24, 0);
        HFONT font = CreateFontIndirectA(&lf.Get());
        HGDIOBJ old = SelectObject(dc, font);
        std::vector<WORD> glyphs(static_cast<size_t>(n) + 1);
        GetGlyphIndicesW(dc, units.data(), n, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
        // Line feeds end lines; they are not drawn.
        for (int32_t i = 0; i < n; ++i)
            missing += units[static_cast<size_t>(i)] >= 32 && glyphs[static_cast<size_t>(i)] == 0xFFFF ? 1 : 0;
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
    return missing;
}
