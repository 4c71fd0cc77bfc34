/*
 * Appends error lines to a log named after the program file, times code in processor cycles, and
 * offers bounded byte and C-string helpers. An error is counted first; the log path is then built
 * once and kept for later calls. The numbered timers share sixteen slots and one
 * milliseconds-per-tick rate, which the first timer start measures. The helpers keep no state and
 * accept null pointers.
 */
#include "base/ylog.h"

#include "base/ystr.h"
#include "base/ysystem.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

uint32_t g_errorCount = 0;
std::wstring g_logPath;
bool g_logPathBuilt = false;

// A slot holds the raw counter after YwTimerStart and the elapsed ticks after YwTimerStop, so a
// value read between the two is not a duration.
uint64_t g_timerSlots[16] = {};
double g_msPerTick = 0;
bool g_calibrated = false;

}  // namespace

std::wstring YwProgramFileName()
{
    if (const wchar_t* replaced = YwProgramFileNameOverride())
        return replaced;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &name[0], static_cast<DWORD>(name.size()));
        if (n == 0)
            return std::wstring();
        // A truncated name comes back with n equal to the size, so only a smaller n proves the
        // name is whole. The buffer doubles from 260 to 33280 before the search gives up.
        if (n < name.size()) {
            name.resize(n);
            return name;
        }
        if (name.size() >= 32768)
            return std::wstring();
        name.resize(name.size() * 2);
    }
}

const wchar_t* YwLogPath()
{
    if (!g_logPathBuilt) {
        g_logPath = YwProgramFileName();
        if (!g_logPath.empty())
            g_logPath += L".log";
        // Set even when the name is empty, so a failed lookup is not repeated.
        g_logPathBuilt = true;
    }
    return g_logPath.c_str();
}

void YwLogError(int32_t code, const char* sourceFile, int32_t line)
{
    // Counted before the file is tried, so an error that cannot be written still shows in
    // YErrorCheck.
    ++g_errorCount;
    const wchar_t* path = YwLogPath();
    if (!*path)
        return;
    FILE* f = _wfopen(path, L"a");
    if (!f)
        return;
    if (sourceFile)
        std::fprintf(f, "ERR:%d:%s:%d\n", static_cast<int>(code), sourceFile, static_cast<int>(line));
    else
        std::fprintf(f, "ERR:%d:??:%d\n", static_cast<int>(code), static_cast<int>(line));
    std::fclose(f);
}

uint32_t YErrorCheck() { return g_errorCount; }

uint64_t YwReadCycleCounter() { return YwTimeStampCounter(); }

YCycleTimer::YCycleTimer()
{
    // The empty pair leaves the cost of measuring in elapsed; calibration subtracts it as
    // overhead.
    Start();
    Stop();
}

void YCycleTimer::Start() { start = YwReadCycleCounter(); }

uint64_t YCycleTimer::Stop()
{
    stop = YwReadCycleCounter();
    elapsed = stop - start;
    return stop;
}

void YwCalibrateCycleCounter()
{
    YCycleTimer overheadTimer;
    uint64_t overhead = overheadTimer.elapsed;
    YCycleTimer t;
    t.Start();
    Sleep(200);
    t.Stop();
    // A counter that did not move past its own overhead (a virtual machine may stop it)
    // gives no rate rather than a division by zero.
    uint64_t ticks = t.elapsed > overhead ? t.elapsed - overhead : 0;
    // This is 200 ms divided by the ticks: 600,000,000 ticks give about 0.00000033 ms each.
    g_msPerTick = ticks ? 2000.0 / (static_cast<double>(ticks) * 10.0) : 0.0;
    g_calibrated = true;
}

void YwTimerStart(uint32_t n)
{
    // Calibration sleeps for 200 ms, so it must come before the reading or the first measurement
    // would include it.
    if (!g_calibrated)
        YwCalibrateCycleCounter();
    g_timerSlots[n & 15] = YwReadCycleCounter();
}

void YwTimerStop(uint32_t n) { g_timerSlots[n & 15] = YwReadCycleCounter() - g_timerSlots[n & 15]; }

uint64_t YwTimerTicks(uint32_t n) { return g_timerSlots[n & 15]; }

double YwMillisecondsPerTick() { return g_msPerTick; }

int32_t YwCStrCopyN(char* destination, const char* source, int32_t n)
{
    if (!destination || !source || n < 1)
        return 0;
    int32_t i = 0;
    // n counts the NUL too: with n = 4, "abcdef" becomes "abc" and 3 is returned.
    for (; i < n - 1 && source[i]; ++i)
        destination[i] = source[i];
    destination[i] = '\0';
    return i;
}

int32_t YwBytesCompare(const char* a, int32_t lengthA, const char* b, int32_t lengthB)
{
    bool noA = !a || lengthA <= 0;
    bool noB = !b || lengthB <= 0;
    if (noA || noB)
        return noA == noB ? 0 : (noA ? -1 : 1);
    int32_t n = lengthA < lengthB ? lengthA : lengthB;
    for (int32_t i = 0; i < n; ++i) {
        // Bytes compare as signed values, so 0x80 (-128) sorts before 'A'.
        signed char ca = static_cast<signed char>(a[i]);
        signed char cb = static_cast<signed char>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (lengthA == lengthB)
        return 0;
    return lengthA < lengthB ? -1 : 1;
}

int32_t YwCStrCompare(const char* a, const char* b)
{
    return YwBytesCompare(a, a ? static_cast<int32_t>(std::strlen(a)) : 0, b,
                          b ? static_cast<int32_t>(std::strlen(b)) : 0);
}

int32_t YwBytesCompareCStr(const char* bytes, int32_t length, const char* text)
{
    if (!text)
        return (bytes && length != 0) ? 1 : 0;
    if (!bytes || length <= 0)
        return *text ? -1 : 0;
    for (int32_t i = 0; i < length; ++i) {
        if (!text[i])
            return 1;
        if (bytes[i] != text[i])
            return -1;
    }
    // Reached only after length bytes without a NUL have matched, so this read is still inside
    // text.
    return text[length] ? -1 : 0;
}

void YwFillPattern(void* destination, const void* pattern, int32_t patternLength, int32_t n)
{
    if (!destination || !pattern || patternLength < 1 || n < 1)
        return;
    auto* out = static_cast<uint8_t*>(destination);
    auto* p = static_cast<const uint8_t*>(pattern);
    if (patternLength == 1) {
        for (int32_t i = 0; i < n; ++i)
            out[i] = p[0];
        return;
    }
    int32_t done = 0;
    while (done < n) {
        // The last copy is cut to fit: 7 bytes from a 3-byte pattern are written as 3, 3 and 1.
        int32_t chunk = n - done < patternLength ? n - done : patternLength;
        std::memcpy(out + done, p, static_cast<size_t>(chunk));
        done += chunk;
    }
}

int32_t YwFindByte(const void* buffer, int32_t n, uint8_t byte, int32_t start)
{
    if (!buffer || start >= n)
        return -1;
    if (start < 0)
        start = 0;
    auto* p = static_cast<const uint8_t*>(buffer);
    for (int32_t i = start; i < n; ++i)
        if (p[i] == byte)
            return i;
    return -1;
}
