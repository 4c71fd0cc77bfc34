// Conversions between the library's strings and code-page bytes or UTF-16.
//
// Code-page bytes are split into charset runs by a language code; UTF-16 characters get
// a charset tag and a packed code by Unicode ranges. Every wide system call of the library
// takes its text from YwStrToWide.
#pragma once

#include <cstdint>
#include <string>

#include "base/ychar.h"

class YStr;

// Language codes: how code-page bytes split into runs (the leading field of a text span
// whose trailing tag is 0).
enum : uint32_t {
    kYwBytesSingle = 0,                 // tag 32, every control byte in tag 252
    kYwBytesOther = 256,                // tag 32 with LF kept, other control bytes in tag 252
    kYwBytesShiftJis = 512,             // code page 932
    kYwBytesKorean = 513,               // 949
    kYwBytesSimplifiedChinese = 514,    // 936
    kYwBytesTraditionalChinese = 515,   // 950
};

// Appends n code-page bytes of a language to str as charset runs; returns the text bytes
// written (a fixed buffer stops taking runs once one does not fit).
int YwBytesToStrByLanguage(YStr& str, uint32_t language, const char* bytes, int n);
// The splitters behind it. A lead byte without a following byte of 32 or more stands
// alone, so that no control byte is ever hidden inside a two-byte character.
int YwBytesFromShiftJis(YStr& str, const char* bytes, int n);
int YwBytesFromDoubleByte(YStr& str, const char* bytes, int n, uint8_t tag);
int YwBytesFromSingleByte(YStr& str, const char* bytes, int n, bool keepLf);

// Exports a string as plain bytes: switch codes dropped, tag 252 back to control bytes
// ('@' CR LF, 'A' nothing), everything else copied. Writes at most size - 1 bytes and a
// NUL, never half of a CR LF or of a character; returns the bytes written.
int YwStrToBytes(char* buffer, int size, const YStr& str);
// The bytes YwStrToBytes would write with room enough, NUL not counted.
int YwStrBytesLength(const YStr& str);
// The same into target's buffer, grown to the whole export; target's lengths are set to
// the bytes written. Returns them.
int YwStrToBytesStr(YStr& target, const YStr& str);

// Sets str from NUL-terminated UTF-16 text (CR LF becomes one '@' of tag 252, surrogate
// pairs one character of tag 248); returns the character count.
int YwStrFromUtf16(YStr& str, const wchar_t* text, uint8_t hint);
// The same for n units, not necessarily NUL-terminated (it stops at a NUL unit).
int YwStrFromUtf16N(YStr& str, const wchar_t* text, int n, uint8_t hint);
// The same over UTF-16 held in another string (its byte length / 2 units).
int YwStrFromUtf16Str(YStr& str, const YStr& wide, uint8_t hint);
// YwStrFromUtf16 with the default charset of the ANSI code page as the hint.
int YwStrFromWide(YStr& str, const wchar_t* text);

// UTF-16 units into a buffer of capacity units, always NUL-terminated (capacity >= 1);
// never half of a CR LF or of a surrogate pair. Returns the units written, NUL excluded.
int YwStrToUtf16(wchar_t* buffer, int capacity, const YStr& str);
// The units YwStrToUtf16 would write with room enough, NUL not counted.
int YwStrUtf16Length(const YStr& str);
// Makes target hold the UTF-16 form of str, NUL-terminated (read it through WStr);
// returns its byte length.
int YwStrToWide(YStr& target, const YStr& str);
// The UTF-16 form of str as a standard string, for the wide system calls.
std::wstring YwStrToWString(const YStr& str);

// The character for one Unicode code point, its tag chosen by range and hint.
YChar YwCharFromUnicode(uint32_t codePoint, uint8_t hint);
// Control codes as YwCharFromUnicode; any other code packed in the given tag (a tag that
// does not pack falls back to YwCharFromUnicode with it as the hint).
YChar YwCharFromUnicodeHint(uint32_t code, uint8_t tag);
// The tag-252 form of a control code (code + 32: LF '*', CR '-'); false from 32 up.
bool YwControlChar(uint32_t code, YChar* out);
// One UTF-16 character through a code page: one byte gives {byte, tag1}, two bytes
// {first * 256 + second, tag2}. False when the code page has no exact form for it.
bool YwWideToCodePageChar(uint32_t code, YChar* out, uint32_t codePage, uint8_t tag1, uint8_t tag2);
// A 1- or 2-byte character (big-endian code) to UTF-16; out holds 2 units. Returns the
// units written, 0 on failure.
int YwCodePageCharToWide(uint32_t code, int n, wchar_t* out, uint32_t codePage);
// The Unicode code point a character stands for, as the UTF-16 export gives it; 0 for one
// that gives none or more than one (style codes, marks, the Symbol charset, CR LF).
uint32_t YwCharCodePoint(const YChar& ch);
// The Unicode character a byte of the Symbol charset (tag 98) stands for (byte 0x61 is
// alpha); 0 for a byte that stands for none. For drawing on a machine whose fonts answer no
// symbol charset: the text's own UTF-16 export keeps giving nothing for the tag.
uint16_t YwSymbolCharToUnicode(uint8_t byte);
bool YwIsPanEuropeanChar(uint32_t code);
bool YwIsCjkChar(uint32_t code);

// Rewrites a string stored with the first text-file version's tag numbers.
void YwStrUpgradeCharsets(YStr& str);
// The English name of a Windows language identifier; empty when it is not known.
void YwLanguageName(YStr& str, uint32_t langId);

// Clears target and appends the fields of text separated by LF: blanks before a field
// are skipped; a field ends at a character of set outside a quoted stretch; see the
// source for the quoting rules.
void YwStrSplitQuoted(YStr& target, const YStr& text, const YStr& set);
void YwStrSplitAtBlanks(YStr& target, const YStr& text);
bool YwCharInSet(const YStr& set, const YChar& ch);
