// Test helpers for the chart tool: where the repo's descriptions and the build's charts
// and data file lie, and whole-file reads.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ychartfile.h"
#include "ychartpng.h"

// The first call only measures. Its count includes the terminating null, so "abc" gives n = 4 and
// a string of 3. Empty text (n = 1) and a failed conversion (n = 0) both give an empty string.
inline std::wstring YTestWiden(const char* text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    // This call writes n units, so its null lands on the string's own terminator.
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
    return out;
}

inline std::wstring YTestSourcePath(const std::wstring& relative)
{
    return YTestWiden(YW_TEST_SOURCE_DIR) + L"\\" + relative;
}

inline std::wstring YTestBuildPath(const std::wstring& relative)
{
    return YTestWiden(YW_TEST_BUILD_DIR) + L"\\" + relative;
}

// The read's result is dropped, so a caller that needs the file must check the bytes itself.
inline std::string YTestBytes(const std::wstring& path)
{
    std::string bytes;
    YChartReadFile(path, bytes);
    return bytes;
}

// The text ends at its first null character, even if the string goes on.
inline std::string YTestNarrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

// The names (without ".txt") of the catalogue's descriptions.
inline std::vector<std::wstring> YTestCatalogue()
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(YTestSourcePath(L"data\\charts\\*.txt").c_str(), &found);
    // No match gives an empty list, not a failure, so callers should check the count before
    // looping.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = found.cFileName;
        // Drops the four characters of the extension: "tiny.txt" gives "tiny".
        names.push_back(name.substr(0, name.size() - 4));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

// A parse error does not stop the test; its message goes into docName.
inline YChartDesc YTestParse(const std::string& text)
{
    YChartDesc chart;
    std::string error;
    if (!YChartParse(text, chart, error))
        chart.docName = "parse failed: " + error;
    return chart;
}

// A PNG of w x h RGB pixels, row by row, each cell 0xBBGGRR.
inline std::string YTestRgbPng(int32_t w, int32_t h, std::initializer_list<uint32_t> cells)
{
    YPngImage image;
    image.width = w;
    image.height = h;
    image.colourType = kYPngRgb;
    for (uint32_t c : cells) {
        // Low byte first: 0x112233 is stored as 33, 22, 11.
        image.pixels.push_back(static_cast<uint8_t>(c & 0xFF));
        image.pixels.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
        image.pixels.push_back(static_cast<uint8_t>((c >> 16) & 0xFF));
    }
    return YPngEncode(image, 6);
}
