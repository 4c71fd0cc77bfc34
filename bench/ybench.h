// What every benchmark times with and draws into.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>

// Milliseconds since t0.
inline double Ms(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A memory DC over a top-down 32-bit DIB section, black or white to begin with.
struct YBenchSurface {
    HDC hdc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;

    YBenchSurface(int32_t width, int32_t height, bool white = false)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        hdc = CreateCompatibleDC(nullptr);
        old = SelectObject(hdc, bitmap);
        if (white)
            PatBlt(hdc, 0, 0, width, height, WHITENESS);
    }
    ~YBenchSurface()
    {
        SelectObject(hdc, old);
        DeleteDC(hdc);
        DeleteObject(bitmap);
    }
    YBenchSurface(const YBenchSurface&) = delete;
    YBenchSurface& operator=(const YBenchSurface&) = delete;
};
