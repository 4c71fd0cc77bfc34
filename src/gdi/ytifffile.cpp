// TIFF through libtiff, from memory: the file's first image. Compressions: none, deflate,
// JPEG, LZW and PackBits (the libraries are built with those only).
//
//   TIFF                                        YDIB
//   grey, 1, 4 or 8 bits                        the same depth; a linear grey table, turned
//                                               round for white-is-zero images
//   grey, 16 bits                               8 bits (the high byte), linear grey table
//   palette, 1, 4 or 8 bits                     the same depth with the file's colours
//   RGB, 8 bits a sample (extra samples)        24 bits, exact, alpha dropped (not
//                                               premultiplied)
//   anything else libtiff turns into RGBA       24 bits through its converter (tiles,
//   (tiles, YCbCr, CMYK, 2 or 16-bit samples,   YCbCr, CMYK, other sample sizes, other
//   another orientation)                        orientations); alpha dropped
//
// The library's messages are not printed; any error of its fails the load, and so does a
// warning while the pixels are decoded (it drops or makes up data there). Rows are decoded a
// strip at a time, so a PackBits run that crosses a row end, as some writers make, decodes
// whole.
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

#include <tiffio.h>

#include "gdi/ydib.h"
#include "gdi/yimagedecode.h"
#include "gdi/yimagefile.h"

namespace {

// The rows one call of the RGBA converter fills.
constexpr uint32_t kBandRows = 64;

struct MemoryFile {
    const uint8_t* data;
    toff_t size;
    toff_t pos;
};

tmsize_t TiffReadMemory(thandle_t h, void* out, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (n <= 0 || f->pos >= f->size)
        return 0;
    const toff_t count = toff_t(n) < f->size - f->pos ? toff_t(n) : f->size - f->pos;
    std::memcpy(out, f->data + f->pos, size_t(count));
    f->pos += count;
    return tmsize_t(count);
}

tmsize_t WriteMemory(thandle_t, void*, tmsize_t) { return -1; }

toff_t TiffSeekMemory(thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    if (offset > UINT64_MAX - base)
        return toff_t(-1);
    f->pos = base + offset;  // beyond the end is allowed: reads there give nothing
    return f->pos;
}

int CloseMemory(thandle_t) { return 0; }
toff_t SizeOfMemory(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

int CountWarning(TIFF*, void* count, const char*, const char*, va_list)
{
    ++*static_cast<int*>(count);
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

struct TiffLayout {
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
};

// A strip's decoded bytes: the rows of one plane that a strip holds.
class StripRows {
public:
    // kYwImageLoaded, or the failure's status.
    int32_t Begin(TIFF* tif, const TiffLayout& l)
    {
        tif_ = tif;
        height_ = l.height;
        lineBytes_ = TIFFScanlineSize(tif);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip_);
        if (lineBytes_ <= 0 || rowsPerStrip_ == 0)
            return kYwImageDecoderFailed;
        if (rowsPerStrip_ > height_)
            rowsPerStrip_ = height_;
        if (int64_t(lineBytes_) * rowsPerStrip_ > kYwMaxImageBytes)
            return kYwImageDIBNotCreated;
        strip_.reset(new (std::nothrow) uint8_t[size_t(lineBytes_) * rowsPerStrip_]);
        return strip_ ? kYwImageLoaded : kYwImageDIBNotCreated;
    }

    // Decodes the strip that starts at row y of the plane; its rows are then Line(0) to
    // Line(Rows(y) - 1). False when the strip cannot be decoded whole.
    bool Read(uint32_t y, uint16_t plane)
    {
        const tmsize_t want = tmsize_t(Rows(y)) * lineBytes_;
        return TIFFReadEncodedStrip(tif_, TIFFComputeStrip(tif_, y, plane), strip_.get(), want) == want;
    }
    uint32_t Rows(uint32_t y) const { return height_ - y < rowsPerStrip_ ? height_ - y : rowsPerStrip_; }
    uint32_t RowsPerStrip() const { return rowsPerStrip_; }
    const uint8_t* Line(uint32_t r) const { return strip_.get() + size_t(r) * size_t(lineBytes_); }

private:
    TIFF* tif_ = nullptr;
    uint32_t height_ = 0;
    uint32_t rowsPerStrip_ = 0;
    tmsize_t lineBytes_ = 0;
    std::unique_ptr<uint8_t[]> strip_;
};

// Grey and palette images read at their own depth.
int32_t DecodeIndexed(YDIB& dib, TIFF* tif, const TiffLayout& l)
{
    RGBQUAD table[256] = {};
    const int32_t bits = l.bits == 16 ? 8 : l.bits;
    const int32_t entries = 1 << bits;
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
            return kYwImageDecoderFailed;
        // Some writers store 8-bit colours: then no entry is above 255.
        bool eightBit = true;
        for (int32_t i = 0; i < entries; ++i)
            eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
        const int shift = eightBit ? 0 : 8;
        for (int32_t i = 0; i < entries; ++i)
            table[i] = RGBQUAD{uint8_t(blue[i] >> shift), uint8_t(green[i] >> shift), uint8_t(red[i] >> shift), 0};
    } else {
        for (int32_t i = 0; i < entries; ++i) {
            const int32_t v = i * 255 / (entries - 1);
            const uint8_t level = uint8_t(l.photometric == PHOTOMETRIC_MINISWHITE ? 255 - v : v);
            table[i] = RGBQUAD{level, level, level, 0};
        }
    }
    StripRows strip;
    int32_t status = strip.Begin(tif, l);
    if (status != kYwImageLoaded)
        return status;
    status = YwMakeDecodedDIB(dib, int32_t(l.width), int32_t(l.height), bits, table, entries);
    if (status != kYwImageLoaded)
        return status;
    if (l.photometric != PHOTOMETRIC_PALETTE)
        dib.SetMonochrome(true);
    const size_t copy = (size_t(l.width) * size_t(bits) + 7) / 8;
    for (uint32_t y0 = 0; y0 < l.height; y0 += strip.RowsPerStrip()) {
        if (!strip.Read(y0, 0))
            return kYwImageDecoderFailed;
        for (uint32_t r = 0; r < strip.Rows(y0); ++r) {
            const uint8_t* line = strip.Line(r);
            uint8_t* row = dib.Row(int32_t(y0 + r));
            if (l.bits == 16) {
                for (uint32_t x = 0; x < l.width; ++x) {
                    uint16_t sample;
                    std::memcpy(&sample, line + 2 * size_t(x) * l.samples, 2);
                    row[x] = uint8_t(sample >> 8);
                }
            } else if (l.samples > 1) {
                for (uint32_t x = 0; x < l.width; ++x)
                    row[x] = line[size_t(x) * l.samples];
            } else {
                std::memcpy(row, line, copy);
            }
        }
    }
    return kYwImageLoaded;
}

// 8-bit RGB, samples side by side or one plane each.
int32_t DecodeRgb(YDIB& dib, TIFF* tif, const TiffLayout& l)
{
    StripRows strip;
    int32_t status = strip.Begin(tif, l);
    if (status != kYwImageLoaded)
        return status;
    status = YwMakeDecodedDIB(dib, int32_t(l.width), int32_t(l.height), 24, nullptr, 0);
    if (status != kYwImageLoaded)
        return status;
    const bool separate = l.planar == PLANARCONFIG_SEPARATE;
    const uint16_t planes = separate ? 3 : 1;
    for (uint16_t plane = 0; plane < planes; ++plane) {
        for (uint32_t y0 = 0; y0 < l.height; y0 += strip.RowsPerStrip()) {
            if (!strip.Read(y0, plane))
                return kYwImageDecoderFailed;
            for (uint32_t r = 0; r < strip.Rows(y0); ++r) {
                const uint8_t* line = strip.Line(r);
                uint8_t* row = dib.Row(int32_t(y0 + r));
                for (uint32_t x = 0; x < l.width; ++x) {
                    if (separate) {
                        row[3 * x + 2 - plane] = line[x];
                    } else {
                        const uint8_t* p = line + size_t(x) * l.samples;
                        row[3 * x] = p[2];
                        row[3 * x + 1] = p[1];
                        row[3 * x + 2] = p[0];
                    }
                }
            }
        }
    }
    return kYwImageLoaded;
}

// Whatever libtiff's RGBA converter takes, a band of rows at a time.
int32_t DecodeThroughRgba(YDIB& dib, TIFF* tif, const TiffLayout& l)
{
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message))
        return kYwImageDecoderFailed;
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, tif, 0, message))
        return kYwImageDecoderFailed;
    const size_t bandPixels = size_t(l.width) * kBandRows;
    std::unique_ptr<uint32_t[]> band(new (std::nothrow) uint32_t[bandPixels]);
    int32_t status = band ? YwMakeDecodedDIB(dib, int32_t(l.width), int32_t(l.height), 24, nullptr, 0)
                          : kYwImageDIBNotCreated;
    image.req_orientation = ORIENTATION_TOPLEFT;
    for (uint32_t y = 0; status == kYwImageLoaded && y < l.height; y += kBandRows) {
        const uint32_t rows = l.height - y < kBandRows ? l.height - y : kBandRows;
        image.row_offset = int(y);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, band.get(), l.width, rows)) {
            status = kYwImageDecoderFailed;
            break;
        }
        for (uint32_t r = 0; r < rows; ++r) {
            uint8_t* row = dib.Row(int32_t(y + r));
            const uint32_t* in = band.get() + size_t(r) * l.width;
            for (uint32_t x = 0; x < l.width; ++x) {
                row[3 * x] = uint8_t(TIFFGetB(in[x]));
                row[3 * x + 1] = uint8_t(TIFFGetG(in[x]));
                row[3 * x + 2] = uint8_t(TIFFGetR(in[x]));
            }
        }
    }
    TIFFRGBAImageEnd(&image);
    return status;
}

int32_t DecodePixels(YDIB& dib, TIFF* tif, const TiffLayout& l)
{
    const bool lines = !TIFFIsTiled(tif) && l.orientation == ORIENTATION_TOPLEFT;
    const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE;
    if (lines && grey && l.samples == 1 && (l.bits == 1 || l.bits == 4 || l.bits == 8 || l.bits == 16))
        return DecodeIndexed(dib, tif, l);
    if (lines && grey && (l.bits == 8 || l.bits == 16) && l.planar == PLANARCONFIG_CONTIG)
        return DecodeIndexed(dib, tif, l);  // grey with extra samples: the first is the grey
    if (lines && l.photometric == PHOTOMETRIC_PALETTE && l.samples == 1 && (l.bits == 1 || l.bits == 4 || l.bits == 8))
        return DecodeIndexed(dib, tif, l);
    if (lines && l.photometric == PHOTOMETRIC_RGB && l.bits == 8 && l.samples >= 3)
        return DecodeRgb(dib, tif, l);
    return DecodeThroughRgba(dib, tif, l);
}

// warnings: the count the library's warning handler raises.
int32_t DecodeTiff(YDIB& dib, TIFF* tif, int& warnings)
{
    TiffLayout l;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height) ||
        !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
        return kYwImageDecoderFailed;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.orientation);
    if (l.width == 0 || l.height == 0 || l.samples == 0)
        return kYwImageDecoderFailed;
    // Before anything the size of the image is allocated.
    if (l.width > uint32_t(kYwMaxImageSide) || l.height > uint32_t(kYwMaxImageSide) ||
        YDIB::StrideFor(int32_t(l.width), 24) * int64_t(l.height) > kYwMaxImageBytes)
        return kYwImageDIBNotCreated;

    // What the directory's warnings were about is settled; from here one means lost pixels.
    warnings = 0;
    const int32_t status = DecodePixels(dib, tif, l);
    return status == kYwImageLoaded && warnings > 0 ? kYwImageDecoderFailed : status;
}

}  // namespace

bool YwDecodeTIFFMemory(YDIB& dib, const void* data, size_t size, int32_t& status)
{
    dib.Release();
    status = kYwImageDecoderFailed;
    if (!data || !size)
        return false;
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffQuiet, nullptr);
    int warnings = 0;
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), CountWarning, &warnings);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(kYwMaxImageBytes));
    MemoryFile file{static_cast<const uint8_t*>(data), toff_t(size), 0};
    // "m": no mapping, so every read of the file goes through TiffReadMemory and its bounds.
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("image", "rm", &file, TiffReadMemory, WriteMemory,
                                                            TiffSeekMemory, CloseMemory, SizeOfMemory, MapNothing,
                                                            UnmapNothing, options.get()));
    if (tif)
        status = DecodeTiff(dib, tif.get(), warnings);
    if (status != kYwImageLoaded)
        dib.Release();
    return status == kYwImageLoaded;
}

bool YwReadTIFFFile(YDIB& dib, const YStr& path, int32_t& status)
{
    dib.Release();
    YImageBytes bytes;
    return YwReadImageBytes(path, bytes, status) && YwDecodeTIFFMemory(dib, bytes.data.get(), bytes.size, status);
}
