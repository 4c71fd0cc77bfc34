// Test helpers of the drawing layer, for every test that draws or holds GDI objects:
//
// - YTestCanvas: a memory DC holding a 32-bit top-down DIB section whose pixels the test
//   reads back. Wine's DIB engine is exact for rectangles, horizontal and vertical lines,
//   PatBlt, BitBlt and the raster operations; for diagonal lines, polygons and ellipses
//   assert properties (bounds, symmetry, a pixel present or absent), never goldens.
// - YLiveObjectsTest: a fixture asserting that the library's own counts of DCs and GDI
//   objects are back where they began after every test. A leaked GDI object is a bug.
// - YTestLogTail: what the program's error log gained during a test.
// - YTestPaletteDisplay, YTestWorkArea: stand-ins for the display's palette and work area.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "base/ygeometry.h"
#include "base/ylog.h"
#include "gdi/ygdihandle.h"
#include "gdi/ygdiobj.h"
#include "gdi/yrichtext.h"
#include "gdi/ygdisystem.h"
#include "gdi/ymemdc.h"

// The canvas's own DC and bitmap are made by the test, outside the library's counts.
class YTestCanvas {
public:
    YTestCanvas(int32_t width, int32_t height, COLORREF fill = RGB(255, 255, 255))
        : width_(width), height_(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down: row 0 first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t*>(bits);
        hdc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(hdc_, bitmap_);
        Fill(fill);
    }
    ~YTestCanvas()
    {
        SelectObject(hdc_, old_);
        DeleteDC(hdc_);
        DeleteObject(bitmap_);
    }
    YTestCanvas(const YTestCanvas&) = delete;
    YTestCanvas& operator=(const YTestCanvas&) = delete;

    HDC Hdc() const { return hdc_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    void Fill(COLORREF colour)
    {
        GdiFlush();
        for (int32_t i = 0; i < width_ * height_; ++i)
            bits_[i] = ToPixel(colour);
    }
    // The pixel as a COLORREF; CLR_INVALID outside the canvas.
    COLORREF Pixel(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return CLR_INVALID;
        GdiFlush();
        const uint32_t p = bits_[y * width_ + x] & 0xFFFFFF;
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    int32_t Count(COLORREF colour) const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x)
                n += Pixel(x, y) == colour;
        return n;
    }
    // The smallest rectangle (edges inside) holding every pixel of the colour; left > right
    // when there is none.
    YRect Bounds(COLORREF colour) const
    {
        YRect r(width_, height_, -1, -1);
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x)
                if (Pixel(x, y) == colour) {
                    r.left = x < r.left ? x : r.left;
                    r.top = y < r.top ? y : r.top;
                    r.right = x > r.right ? x : r.right;
                    r.bottom = y > r.bottom ? y : r.bottom;
                }
        return r;
    }

private:
    static uint32_t ToPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

    int32_t width_;
    int32_t height_;
    HBITMAP bitmap_ = nullptr;
    HDC hdc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// Records the library's live counts and checks that they came back. The shared objects are
// made first: they live for the whole process, whichever test happens to make them.
class YLiveObjectCheck {
public:
    YLiveObjectCheck()
    {
        YwCreateSharedGdiObjects();
        YwReleaseRichTextFonts();
        YwReleaseKeptOffscreen();
        start_ = YwGetGdiCounts();
    }
    // What the library keeps between calls on purpose (the text renderer's fonts, the
    // off-screen buffer of painting) is given back first.
    void ExpectBalanced() const
    {
        YwReleaseRichTextFonts();
        YwReleaseKeptOffscreen();
        const YwGdiCounts now = YwGetGdiCounts();
        EXPECT_EQ(now.liveDCs, start_.liveDCs) << "a DC was not released";
        EXPECT_EQ(now.liveObjects, start_.liveObjects) << "a GDI object was not deleted";
    }
    const YwGdiCounts& Start() const { return start_; }

private:
    YwGdiCounts start_;
};

class YLiveObjectsTest : public ::testing::Test {
protected:
    void TearDown() override { live_.ExpectBalanced(); }
    YLiveObjectCheck live_;
};

// The lines the error log gained since construction, and the count of logged failures.
// Tests of one program may run side by side and share its log: look for lines, never
// compare the whole tail.
class YTestLogTail {
public:
    YTestLogTail() : start_(Read().size()), errors_(YErrorCheck()) {}

    std::string Text() const
    {
        const std::string all = Read();
        return all.size() > start_ ? all.substr(start_) : std::string();
    }
    bool Has(const std::string& line) const { return Text().find(line + "\r\n") != std::string::npos; }
    uint32_t NewErrors() const { return YErrorCheck() - errors_; }

private:
    static std::string Read()
    {
        std::ifstream in(YwLogPath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    size_t start_;
    uint32_t errors_;
};

// A palette display for the scope: SIZEPALETTE, NUMRESERVED and a system palette whose
// entry i is {i, 0x80, 3i, flags 0}; without entries the system gives none, as a
// true-colour display does.
class YTestPaletteDisplay {
public:
    YTestPaletteDisplay(int32_t size, int32_t reserved, bool hasEntries = true)
    {
        size_ = size;
        reserved_ = reserved;
        hasEntries_ = hasEntries;
        reads_ = 0;
        previousCaps_ = YwSetPaletteCapsFn(Caps);
        previousEntries_ = YwSetSystemPaletteEntriesFn(Entries);
    }
    ~YTestPaletteDisplay()
    {
        YwSetPaletteCapsFn(previousCaps_);
        YwSetSystemPaletteEntriesFn(previousEntries_);
    }
    YTestPaletteDisplay(const YTestPaletteDisplay&) = delete;
    YTestPaletteDisplay& operator=(const YTestPaletteDisplay&) = delete;

    // How often the system palette was read.
    static int32_t Reads() { return reads_; }
    static PALETTEENTRY Entry(int32_t i)
    {
        return PALETTEENTRY{static_cast<BYTE>(i), 0x80, static_cast<BYTE>(i * 3), 0};
    }

private:
    static bool Caps(int32_t* size, int32_t* reserved)
    {
        *size = size_;
        *reserved = reserved_;
        return true;
    }
    static int32_t Entries(int32_t first, int32_t count, PALETTEENTRY* out)
    {
        ++reads_;
        if (!hasEntries_)
            return 0;
        for (int32_t i = 0; i < count; ++i)
            out[i] = Entry(first + i);
        return count;
    }

    static inline int32_t size_ = 0;
    static inline int32_t reserved_ = 0;
    static inline bool hasEntries_ = true;
    static inline int32_t reads_ = 0;
    YwPaletteCapsFn previousCaps_;
    YwSystemPaletteEntriesFn previousEntries_;
};

// The work area for the scope: the rectangle given, or (null) a system that cannot tell.
class YTestWorkArea {
public:
    explicit YTestWorkArea(const RECT* area)
    {
        fails_ = area == nullptr;
        area_ = area ? *area : RECT{};
        previous_ = YwSetWorkAreaFn(WorkArea);
    }
    ~YTestWorkArea() { YwSetWorkAreaFn(previous_); }
    YTestWorkArea(const YTestWorkArea&) = delete;
    YTestWorkArea& operator=(const YTestWorkArea&) = delete;

private:
    static bool WorkArea(RECT* out)
    {
        if (fails_)
            return false;
        *out = area_;
        return true;
    }

    static inline RECT area_{};
    static inline bool fails_ = false;
    YwWorkAreaFn previous_;
};
