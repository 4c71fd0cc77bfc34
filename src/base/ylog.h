// Process-wide services without windows: the error log with its counter, cycle-counter timers,
// and C-string helpers.
#pragma once

#include <cstdint>
#include <string>

#include "base/ystrconv.h"

// Appends "ERR:code:source:line" to the program's log file and counts the failure.
void YwLogError(int32_t code, const char* sourceFile, int32_t line);
// Failures logged since start.
uint32_t YErrorCheck();
// The log's full path (UTF-16), built on first use: the program file's full name + ".log".
const wchar_t* YwLogPath();
// The program file's full name (GetModuleFileNameW) however long; empty when the system
// cannot say. UTF-16, so a folder outside the ANSI code page still has its name.
std::wstring YwProgramFileName();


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
