// The language of the system's code page and of the user interface, and the program's own
// texts in the interface language.
#pragma once

#include <cstdint>

#include "base/ystr.h"
#include "base/ystrconv.h"

// User-interface languages.
enum : int32_t { YW_UI_JAPANESE = 1, YW_UI_ENGLISH = 2 };

// The language code (kYwBytes...) that splits the ANSI code page's bytes into runs.
uint32_t YwLanguageFromCodePage();
int32_t YwDefaultUILanguage();
void YwSetUILanguage(int32_t language);
int32_t YwGetUILanguage();
// The tag hint for the program's own texts: Japanese texts take the Japanese tags on any
// code page (a kanji left to the code page's hint lands in the generic CJK tag, for which no
// installed font answers); other texts keep the basic hint.
uint8_t YwUITextCharset();
// The same for texts of a given interface language.
uint8_t YwLanguageTextCharset(int32_t language);
// Sets str from the program's own UTF-16 text in the interface language (or in a given one);
// returns the character count.
int YwStrFromUIText(YStr& str, const wchar_t* text);
int YwStrFromLanguageText(YStr& str, const wchar_t* text, int32_t language);
// The same, returned: the program's own text in the interface language's tags, or in a given
// language's.
YStr YwUIText(const wchar_t* text);
YStr YwLanguageText(const wchar_t* text, int32_t language);
// Of a text and its Japanese twin, the one of the interface language. Every call that takes
// both twins takes the English one first.
YStr YwUIText(const wchar_t* english, const wchar_t* japanese);
// The same where the English twin is plain ASCII bytes.
YStr YwSay(const char* english, const wchar_t* japanese);
bool YwIsJapaneseUI();
