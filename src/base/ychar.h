// The character model: charset tags, how each tag stores a character, and YChar.
//
// A text is a run of characters of one charset tag each. A tag fixes how many bytes a
// character takes (its width) and whether its code is packed so that no stored byte of a
// character is below 32: a packed text never carries a NUL or an ESC inside a character.
#pragma once

#include <cstdint>

class YStr;
struct HKL__;  // the system's keyboard layout handle (HKL)

// Tags with a meaning of their own.
constexpr uint8_t kYwTagBasic = 32;        // "Latin (Basic)": every stored text starts and ends here
constexpr uint8_t kYwTagRawByte = 240;     // one byte unchanged, no switch codes around it
constexpr uint8_t kYwTagUnicode16_4 = 247; // plane 0 from 16384 up that no script takes
constexpr uint8_t kYwTagUnicode32 = 248;   // above plane 0, and any code another tag cannot hold
constexpr uint8_t kYwTagUnicode16_2 = 250; // plane 0 below 16384 that no script takes
constexpr uint8_t kYwTagControl = 252;     // control code + 32: LF '*', CR '-', CR LF '@'
constexpr uint8_t kYwTagMark = 253;        // the library's own mark characters
constexpr uint8_t kYwTagFormula = 254;
constexpr uint8_t kYwTagStyle = 255;       // style codes: not counted as characters
constexpr uint8_t kYwEsc = 27;             // first byte of a switch: ESC, new tag, previous tag

// One character: its code as stored in the text (packed when the tag packs) and its tag.
struct YChar {
    uint32_t code = 0;
    uint8_t tag = kYwTagBasic;
    uint8_t zero = 0;

    YChar() = default;
    YChar(uint32_t c, uint8_t t) : code(c), tag(t) {}
    friend bool operator==(const YChar& a, const YChar& b) { return a.code == b.code && a.tag == b.tag; }
    friend bool operator!=(const YChar& a, const YChar& b) { return !(a == b); }
};

// Bytes per character of a tag: 1, 2 or 4. This table is part of the stored format.
int YwCharsetWidth(uint8_t tag);
// How a tag packs its codes: 0 stored as they are, 2 packed, 4 packed with a plane.
int YwCharsetCodeKind(uint8_t tag);
// Sets str to the tag's name; a tag without a name gives "(%X)".
void YwCharsetName(YStr& str, uint8_t tag);

// The packed forms. Width 2 holds a 14-bit code, width 4 a 16-bit code, tag 248 also a
// plane (bits 16-22). A code the form cannot hold is not packed: see YwCharPack.
uint32_t YwCharCodePack(uint32_t code);
uint32_t YwCharCodeUnpack(uint32_t packed);
uint32_t YwCharCodePackWide(uint32_t code);
uint32_t YwCharCodeUnpackWide(uint32_t packed);
uint32_t YwCharCodePackQuad(uint32_t codePoint);  // plane in bits 16-22
uint32_t YwCharCodeUnpackQuad(uint32_t packed);

// The character for a plain code in a tag, packed by the tag's width. A code that the tag
// cannot hold (wider than the tag, or above 14 bits in a 2-byte packed tag) comes back
// in tag 248 instead.
YChar YwCharPack(uint32_t code, uint8_t tag);
// The plain code of a character (the inverse of YwCharPack).
uint32_t YwCharUnpack(const YChar& ch);
// True when code is a valid stored code of the tag: it fits the width and, for packed
// tags, is a value the tag's packing can produce (so no byte of it is below 32).
bool YwCharIsStoredForm(uint32_t code, uint8_t tag);
// What the writers store for (code, tag): the code itself when it is a stored code of the
// tag, otherwise the code taken as plain (a code packed in the 4-byte form is unpacked
// first) and packed by YwCharPack, which may move it to tag 248.
YChar YwCharNormalize(uint32_t code, uint8_t tag);

// Writes the code by the tag's width, most significant byte first; 0 (nothing written)
// when size is below the width. With terminate a NUL follows when it fits.
int YwCharEncode(const YChar& ch, void* buffer, int size, bool terminate);
// Reads one character of the tag from n bytes; the empty character when n is short.
YChar YwCharDecode(const void* bytes, int n, uint8_t tag);

// -1, 0 or 1: the tag first, then the code.
int YwCharCompare(const YChar& a, const YChar& b);
int YwCharCompareNoCase(const YChar& a, const YChar& b);
int YwCharCompareCode(const YChar& ch, uint32_t code);  // against {code, tag 32}
bool YwCharDiffers(const YChar& a, const YChar& b);
YChar YwCharToUpper(const YChar& ch);
YChar YwCharToLower(const YChar& ch);

bool YwIsBlank(uint32_t code);
bool YwIsWordBreakChar(const YChar& ch, bool underscore);

// The tag of the system's ANSI code page (through YwAnsiCodePage, so tests can change it).
uint8_t YwDefaultCharset();
HKL__* YwGetKeyboardLayout();
uint8_t YwKeyboardCharset();
uint8_t YwCharsetFromLangId(uint32_t langId);
