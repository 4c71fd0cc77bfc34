// Characters a face lacks, drawn from an installed face that has them. The text renderer asks
// here for every run it measures or draws, so the screen, the preview and the paper show the
// same characters in the same places: a printer's driver draws a missing character as the
// face's empty box where the screen may borrow it from a linked face.
//
// What is learnt is kept for the process: for each face, which characters it has (asked of the
// face's glyph indices); for each character, which installed face draws it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A face's characters as learnt so far; owned by the table below, kept for the process.
class YFontCoverage;

// The coverage of the font selected in the DC (by its face, weight and slant); null without one.
YFontCoverage* YwFontCoverageOf(HDC hdc);

struct YFallbackSpan {
    int32_t start = 0;  // in UTF-16 units
    int32_t count = 0;
    std::string face;  // the installed face that draws these characters; empty: the DC's own font
    bool byGlyph = false;  // characters above plane 0: drawn and measured by their glyphs
};

// Splits the text into spans by the face that draws them: the DC's font (whose coverage is
// given) where it has the character, else the first installed face that has it; a character
// no face has stays with the DC's font. Characters above plane 0 (a surrogate pair each) are
// spans of their own, to be drawn by their glyphs: the system's text calls take a pair's
// halves one at a time. False, with no spans, when the DC's font draws the whole text as it
// is (the usual case).
bool YwFindFallbackSpans(HDC hdc, YFontCoverage* own, const wchar_t* text, int32_t count,
                         std::vector<YFallbackSpan>& out);

// The glyphs of a span's characters above plane 0 in the font selected in the DC (whose
// coverage is given), one a character: 0, the face's empty box, for one the face lacks.
void YwGlyphsAbovePlane(HDC hdc, YFontCoverage* cover, const wchar_t* text, int32_t count, std::vector<WORD>& out);

// The face a Western script's text (Latin, Greek, Cyrillic) is drawn in when the style asks
// for face in charset, in the face kind (sans-serif, serif, fixed): the named face (the
// sans-serif one as YwProportionalFace gives it) when the system answers it with a face that
// sets the script's letter (a narrow one of the script, as "i" or iota) narrower than its
// em, or lacks it; otherwise an installed face of the kind that does, the one with the most
// characters first. A machine that lacks the named face hands over a stand-in that follows
// its code page, and under 932 that is a Japanese face, whose Greek and Cyrillic letters are
// a full em wide. Each choice is made once.
std::string YwWesternFace(const char* face, uint8_t charset, int32_t kind, wchar_t letter);
