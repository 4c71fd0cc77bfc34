// Styled-text codes: the runs of tag 255 that change colours, font and emphasis for the
// text after them, and the byte scanners that the text renderer and the formula layout use
// to find where a run or a formula group ends.
//
// A code run is a sequence of one-letter commands, some with arguments:
//   T + 'T'/'O'   background transparent / opaque      0        reset
//   B + colour    background colour                    C + colour   text colour
//   F + font      face name                            H + 3 digits height in device units
//   h + 3 digits  size in tenths of a point            u b i e P    emphasis bits, each
//                 (000 in H and h: the default height)              with '+' or '-'
// A colour is '#' or '@' and RRGGBB, or two hex digits 00-0F naming an entry of the
// 16-colour table. A font is a name in <> or [], or one of the letters A C S T W.
//
// Styled text comes from chart comments and names: every reader here stops at the length
// it is given, whatever the bytes are.
#pragma once

#include <cstdint>

#include "base/ystr.h"

constexpr uint8_t kYwGroupOpen = 15;   // opens a formula group
constexpr uint8_t kYwGroupClose = 14;  // closes the innermost open group

// Emphasis bits of a text style, as the codes u, b, i, e and P set them.
enum : uint32_t {
    kYwEmphasisUnderline = 0x1,
    kYwEmphasisBold = 0x2,
    kYwEmphasisItalic = 0x4,
    kYwEmphasisEmboss = 0x8,
    kYwEmphasisFontItalic = 0x10,  // the italic that the font record of general scripts takes
};

// One entry of the 16-colour table (0 black ... 15 white); index is taken modulo 16.
void YwStyleTableColor(int index, uint8_t& r, uint8_t& g, uint8_t& b);

// 0-15 for '0'-'9', 'A'-'F', 'a'-'f'; 0 for any other character.
int YwHexDigitValue(uint8_t ch);
// Two upper-case hexadecimal digits (no NUL).
void YwByteToHex2(char* out, uint8_t byte);

// The readers below take the text at the current character, its 1-based position in a run
// of length bytes, and advance both past what they consume.
//
// A colour: 7 characters for '#'/'@' and six hex digits, 2 for a table index. False when
// too few characters are left (nothing consumed) or when the index is above 0F (consumed,
// no colour).
bool YwParseStyleColor(const uint8_t*& text, int32_t& pos, int32_t length, uint8_t& r, uint8_t& g, uint8_t& b);
// Three decimal digits; a character that is no digit counts 0. False when fewer than 3
// characters are left.
bool YwParseStyleNumber(const uint8_t*& text, int32_t& pos, int32_t length, int32_t& out);
// A font selector in the n bytes at text: sets face (cleared first, tag 32) and answers the
// characters consumed: the name + 2 for a bracketed name (all that is left when it never
// closes), 1 for a known letter, 0 otherwise.
int32_t YwParseStyleFont(const uint8_t* text, int32_t n, YStr& face);

// The 1-based position of the first NUL or ESC among the first n bytes; n + 1 when there
// is none; 1 when n < 1.
int32_t YwFindEscOrEnd(const uint8_t* text, int32_t n);
// The 1-based position of the byte that closes the group open before text (each byte 15
// opens a nested group that a later 14 closes), or of a NUL; 0 when neither comes within
// n bytes or n < 1.
int32_t YwFindGroupEnd(const uint8_t* text, int32_t n);

// One command of a code run, as the reader hands it out.
struct YStyleCode {
    enum Kind : uint8_t {
        kBackMode,   // flag: transparent (else opaque)
        kReset,
        kBackColor,  // r, g, b
        kTextColor,  // r, g, b
        kFace,       // face (empty: the style's own face)
        kHeight,     // value in device units; 0: the default height
        kPointSize,  // value in tenths of a point; 0: the default height
        kEmphasis,   // bit set (flag) or cleared
    };
    Kind kind = kReset;
    bool flag = false;
    uint32_t bit = 0;
    int32_t value = 0;
    uint8_t r = 0, g = 0, b = 0;
    YStr face;
};

// Walks one code run command by command. Letters that mean nothing, a colour index above
// 0F and a 'T' with another argument are stepped over; a command whose arguments do not
// fit in the rest of the run ends the walk.
class YStyleCodeReader {
public:
    YStyleCodeReader(const void* text, int32_t length);
    // The next command with an effect; false at the end of the run.
    bool Next(YStyleCode& code);

private:
    const uint8_t* text_;
    int32_t pos_ = 1;  // 1-based position of text_ in the run
    int32_t length_;
};
