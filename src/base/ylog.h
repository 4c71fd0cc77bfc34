// Process-wide services without windows: the error log with its counter, the language of the
// system's code page and of the user interface, cycle-counter timers, and C-string helpers.
#pragma once

#include <cstdint>
#include <string>

#include "base/ystrconv.h"

// User-interface languages.
enum : int32_t { YW_UI_JAPANESE = 1, YW_UI_ENGLISH = 2 };

// Appends "ERR:code:source:line" to the program's log file and counts the failure.
void YwLogError(int32_t code, const char* sourceFile, int32_t line);
// Failures logged since start.
uint32_t YErrorCheck();
// The log's full path (UTF-16), built on first use: the program file's full name + ".log".
const wchar_t* YwLogPath();
// The program file's full name (GetModuleFileNameW) however long; empty when the system
// cannot say. UTF-16, so a folder outside the ANSI code page still has its name.
std::wstring YwProgramFileName();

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
// Of a text and its Japanese twin, the one of the interface language.
YStr YwUIText(const wchar_t* english, const wchar_t* japanese);
// The same for the tables that keep the English twin as plain ASCII bytes (note the order:
// the Japanese text first, as those tables list it).
YStr YwSay(const wchar_t* japanese, const char* english);
bool YwIsJapaneseUI();

uint64_t YwReadCycleCounter();
void YwCalibrateCycleCounter();
void YwTimerStart(uint32_t n);
void YwTimerStop(uint32_t n);
uint64_t YwTimerTicks(uint32_t n);
double YwMillisecondsPerTick();

struct YCycleTimer {
    uint64_t elapsed = 0;
    uint64_t start = 0;
    uint64_t stop = 0;

    YCycleTimer();
    void Start();
    uint64_t Stop();
};

int32_t YwCStrCopyN(char* destination, const char* source, int32_t n);
int32_t YwBytesCompare(const char* a, int32_t lengthA, const char* b, int32_t lengthB);
int32_t YwCStrCompare(const char* a, const char* b);
int32_t YwBytesCompareCStr(const char* bytes, int32_t length, const char* text);
void YwFillPattern(void* destination, const void* pattern, int32_t patternLength, int32_t n);
int32_t YwFindByte(const void* buffer, int32_t n, uint8_t byte, int32_t start);
