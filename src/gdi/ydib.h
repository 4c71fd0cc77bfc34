// YDIB: the library's in-memory raster image, a device-independent bitmap of 1, 4, 8, 16, 24
// or 32 bits a pixel: one heap block with the BITMAPINFOHEADER and the colour table, rows
// bottom-up and padded to 4 bytes, either in a GDI DIB section (the usual case, so it can be
// drawn and selected) or in the same heap block after the table.
//
// Every image loader fills one; the chart's planes are read and written pixel by pixel
// through it. Pixel values cross the interface as raw indices for the palette depths and as
// COLORREF (0x00BBGGRR) for 24 and 32 bits.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ygeometry.h"
#include "gdi/ygdiobj.h"

// The largest image the library makes: a side above kYwMaxImageSide or pixel rows above
// kYwMaxImageBytes are refused before anything is allocated. Image files come from anywhere,
// and a header can claim any size.
constexpr int32_t kYwMaxImageSide = 32767;
constexpr int64_t kYwMaxImageBytes = int64_t(256) << 20;

class YDIB : public YGDIOBJ {
public:
    // Flag bits.
    enum : uint16_t {
        kMonochrome = 0x0001,  // every 1-bit image; grey-scale images of the loaders
        kSection = 0x0002,     // Create makes a DIB section
        kClear = 0x0004,       // Create fills the pixels with 0
        // Create makes the section over an unnamed file mapping that only this DIB holds
        // (pixels start at 0), so that MoveTo24 can hand its memory on.
        kOwnMapping = 0x0008,
    };

    explicit YDIB(bool section = true, bool clear = true);
    ~YDIB() override;

    // Frees the section and the header block and forgets the image (flags other than the
    // monochrome bit are kept).
    void Release() override;

    // Creates with the screen DC. False for a zero or negative size, a size above the caps,
    // or when the header block or the section cannot be made (the DIB is then empty).
    bool Create(int32_t width, int32_t height, int32_t bits);
    bool Create(HDC dc, int32_t width, int32_t height, int32_t bits);
    // The header block with the header and the standard colour table, and the pixels too
    // when no section is wanted; bits other than 1, 4, 8, 16, 24 and 32 become 24.
    bool CreateHeader(int32_t width, int32_t height, int32_t bits);
    // Makes the DIB section of the header made by CreateHeader (whatever the section flag);
    // its bits become the pixels, and a section or mapping made before goes. Failure is logged
    // and releases the image.
    bool CreateSection(HDC dc);

    // Hands a 32-bit image made with kOwnMapping to target as a 24-bit section image of the
    // same size over the same memory, each pixel's spare byte dropped and the rows' padding 0:
    // the pixels are never held twice, which for a large image is the difference between
    // fitting and not. This DIB is left empty and target released first. False, with both
    // unchanged, when this DIB is no such image; false, with both empty, when the 24-bit
    // section cannot be made (the pixels were packed into it already). The target takes this
    // DIB's monochrome flag.
    bool MoveTo24(YDIB& target);

    // Raw values. Set ignores points outside the image; Get clamps them into it. 16-bit
    // pixels are neither stored nor read.
    void SetPixelValue(int32_t x, int32_t y, uint32_t value);
    void SetPixel(int32_t x, int32_t y, uint32_t value) { SetPixelValue(x, y, value); }
    uint32_t GetPixelValue(int32_t x, int32_t y) const;
    // The colour: for 1, 4 and 8 bits the table's entry of the index as COLORREF (the index
    // itself when the table has no such entry).
    COLORREF GetPixel(int32_t x, int32_t y) const;
    // Every pixel the same value; 24 and 32 bits take a COLORREF; 16 bits change nothing.
    void Fill(uint32_t value);

    // A copy of other (with its own section when other has one). False, leaving this DIB
    // empty, when other is empty or the copy cannot be made.
    bool Assign(const YDIB& other);
    // Copies the source's inclusive rectangle to (x, y): raw values at equal depths, else the
    // source's colour (an index's low bits for palette depths).
    void CopyRectFrom(int32_t x, int32_t y, const YDIB& src, int32_t left, int32_t top, int32_t right,
                      int32_t bottom);
    void CopyAllFrom(const YDIB& src, int32_t x, int32_t y);
    // Re-creates this DIB as the source's rectangle, with its depth and colour table.
    bool AssignRect(const YDIB& src, const YRect& rect);

    bool IsEmpty() const { return header_ == nullptr; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t BitCount() const { return bitCount_; }
    // 2^bits below 24 bits (65536 for 16), 0 for 24 and 32.
    int32_t PaletteCount() const { return paletteCount_; }
    int32_t Stride() const { return stride_; }
    int64_t ImageSize() const { return int64_t(stride_) * height_; }
    uint16_t Flags() const { return flags_; }
    void SetFlags(uint16_t flags) { flags_ = flags; }
    bool IsMonochrome() const { return (flags_ & kMonochrome) != 0; }
    void SetMonochrome(bool on);

    // The header block as the system's functions take it (header, then table).
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(header_); }
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(header_); }
    RGBQUAD* Palette() { return palette_; }
    const RGBQUAD* Palette() const { return palette_; }
    // The first byte of the bottom row.
    uint8_t* Pixels() { return pixels_; }
    const uint8_t* Pixels() const { return pixels_; }
    // Row y counted from the top of the image; null without pixels or outside the image.
    uint8_t* Row(int32_t y);
    const uint8_t* Row(int32_t y) const;
    HBITMAP Section() const { return static_cast<HBITMAP>(GetHandle()); }

    // Bytes a row at a depth (a multiple of 4); -1 when it would exceed the caps.
    static int64_t StrideFor(int32_t width, int32_t bits);

    // ---- Packed form (ydibpacked.cpp): the 40-byte header, the colour table, the rows ----
    // Its size; each part's size through the pointers that are given. 0 when empty.
    int64_t GetPackedSize(int64_t* headerSize, int64_t* paletteSize, int64_t* pixelSize) const;
    // Makes this DIB from the packed block at p, which has available bytes, and moves p past
    // it. The block may come from another program: a header shorter than 40 bytes or longer
    // than the block, a compressed or top-down image, a depth the library does not hold, or
    // a table or rows beyond the block are refused (false, p unchanged, the DIB empty).
    bool ReadPacked(const uint8_t*& p, size_t available);

private:
    void FillStandardPalette();
    // CreateSection over mapping (null: memory of the system's own).
    bool CreateSectionOn(HDC dc, HANDLE mapping);

    uint8_t* header_ = nullptr;   // owned: header, colour table, pixels when no section
    uint8_t* pixels_ = nullptr;   // borrowed: inside header_ or the section's bits
    RGBQUAD* palette_ = nullptr;  // borrowed: header_ + 40
    int32_t width_ = 0;
    int32_t height_ = 0;
    int64_t blockSize_ = 0;
    int32_t bitCount_ = 0;
    int32_t paletteCount_ = 0;
    int32_t stride_ = 0;
    uint16_t flags_ = 0;
    HANDLE mapping_ = nullptr;  // owned: the file mapping a kOwnMapping section lies in
    bool attaching_ = false;  // AttachHandle releases the old handle only, not the image
};

// Writes the DIB's packed form at p and moves p past it; returns its size (0 when empty).
// p must have GetPackedSize bytes.
int64_t YwWritePackedDIB(uint8_t*& p, const YDIB& dib);

