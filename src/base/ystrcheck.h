// Taking stored text from outside (a text file's body, a chart's comment) as a YStr.
//
// Stored text read from a file is only bytes: it may switch to a tag no writer of the library
// makes, end inside a switch or a character, or carry control bytes that the line reader, the
// iterator and the renderer would each read differently. What comes in is made well-formed
// first, so that every later walk over it sees the same characters.
#pragma once

#include <cstdint>

class YStr;

// True for the tags whose characters a row of text may hold: the named scripts (32-98), raw
// bytes (240: what a first-version chart's tag 0 becomes), the Unicode fallbacks (247, 248,
// 250), control marks (252), the library's marks (253) and style codes (255).
bool YwIsTextTag(uint8_t tag);

// Rewrites the stored bytes of str as well-formed text: switches rebuilt from the tag in force
// and only where a character follows, characters of other tags, switches and characters cut
// by the end, characters not in their tag's stored form and stray bytes below 32 dropped, and
// the text back in tag 32 at its end. The character count is set from what is kept. Returns
// the bytes dropped, or -1 for a read-only string (left as it is).
int32_t YwStrKeepWellFormed(YStr& str);
