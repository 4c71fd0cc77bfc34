// GDI bitmaps and pattern brushes: YBitmap (a device-dependent bitmap the DC can blit and
// select), YPatBrush (a brush tiled from a bitmap) and the library's two 8 x 8 patterns,
// dots and a checkerboard, that disabled and selected areas are filled with.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ygeometry.h"
#include "base/ystr.h"
#include "gdi/ygdiobj.h"

class YDC;

class YBitmap : public YGDIOBJ {
public:
    YBitmap() : YGDIOBJ(kYwGdiBitmap) {}
    YBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitsPerPixel, const void* data);
    ~YBitmap() override = default;

    // Releases the bitmap held, then CreateBitmap; rows of data are padded to 2 bytes. A
    // failure is logged and leaves the object empty.
    bool Create(int32_t width, int32_t height, uint32_t planes, uint32_t bitsPerPixel, const void* data);
    bool CreateMono(int32_t width, int32_t height, const void* data);
    bool CreateCompatible(const YDC& dc, int32_t width, int32_t height);
    // A bitmap resource of the program's module; false (nothing logged) when there is none.
    bool Load(const char* name);
    bool LoadByName(const YStr& name);

    void Release() override;

    // The size as stored (0 x 0 when empty).
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The size as the system reports it; (0, 0) without a bitmap or when the call fails.
    YSize GetSize() const;

    operator HBITMAP() const { return static_cast<HBITMAP>(GetHandle()); }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
};

class YPatBrush : public YGDIOBJ {
public:
    YPatBrush() : YGDIOBJ(kYwGdiBrush) {}
    explicit YPatBrush(const YBitmap& bitmap);
    // Releases the brush held, then a brush tiled from the bitmap; a failure is logged and
    // leaves the brush empty.
    bool Create(const YBitmap& bitmap);
    operator HBRUSH() const { return static_cast<HBRUSH>(GetHandle()); }
};

// Kinds of YDC::FillPattern.
enum : int32_t { kYwPatternCurrentBrush = 0, kYwPatternHalftone = 1, kYwPatternDots = 2 };

// Makes the dots and checkerboard bitmaps and brushes on first use and installs their
// release as an exit hook. A brush whose allocation failed stays empty. Returns true.
bool YwEnsurePatternBrushes();
// The exit hook: runs the hook it replaced, then deletes the patterns when they are made.
bool YwReleasePatternBrushes();
// The library's pattern brushes (empty before YwEnsurePatternBrushes).
const YPatBrush* YwGetPatternBrush(int32_t kind);
