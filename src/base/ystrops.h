// String operations over characters: substrings, searching, comparing, case, trimming
// and replacing. Positions count characters from 1; a negative position counts from
// the end (-1 is the last character).
#pragma once

#include <cstdint>

#include "base/ychar.h"
#include "base/yformat.h"
#include "base/ystr.h"
#include "base/ystriter.h"

// Views (valid while the string is unchanged); empty when the position is outside.
YStrRange YwStrMid(const YStr& str, int32_t first, int32_t count);
YStrRange YwStrFrom(const YStr& str, int32_t first);
YStrRange YwStrLeft(const YStr& str, int32_t count);
YStrRange YwStrRight(const YStr& str, int32_t count);
// count raw bytes from a 1-based byte position, cut at the end.
YStrRange YwStrBytesMid(const YStr& str, int32_t firstByte, int32_t count);

// Index of the n-th character equal to ch (with other: different from ch), from the
// first character or from position from; 0 when there is none.
int32_t YwStrFindChar(const YStr& str, const YChar& ch, int32_t n, bool other);
int32_t YwStrFindCharFrom(const YStr& str, int32_t from, const YChar& ch, int32_t n, bool other);
// Index of the first (direction 1) or last occurrence of needle; 0 when there is none.
int32_t YwStrFindStr(const YStr& str, const YStr& needle, int direction, bool nocase);

// -1, 0 or 1: the first differing character decides, else the shorter text is smaller.
int YwStrCompare(const YStr& a, const YStr& b, bool nocase);
int YwRangeCompare(const YStrRange& a, const YStrRange& b, bool nocase);

// Case of every character, in place.
void YwStrToUpper(YStr& str);
void YwStrToLower(YStr& str);
// A formatter that inserts an upper-cased copy of str (which must outlive it), and its
// function; it returns the characters inserted.
YFormatter YwFmtUpper(const YStr& str);
int32_t YwFormatUpper(YStr& target, const YFormatter& f, bool append);

// Removes leading (sides bit 0) and trailing (bit 1) characters equal to ch.
void YwStrTrimChar(YStr& str, const YChar& ch, int sides);
void YwStrTrim(YStr& str, const YChar& ch);
// A formatter that inserts a copy of str trimmed of ch (sides as above), and its function.
YFormatter YwFmtTrimmed(const YStr& str, const YChar& ch, int sides = 3);
int32_t YwFormatTrimmed(YStr& target, const YFormatter& f, bool append);

// Replaces every character equal to from by to; returns how many were replaced.
int32_t YwStrReplaceChar(YStr& str, const YChar& from, const YChar& to);
