// Image files into a YDIB: BMP, ICO, TGA and PCX by the library's own readers, JPEG through
// libjpeg(-turbo), PNG through libpng, GIF through giflib, TIFF through libtiff and JPEG 2000
// through openjpeg, from a file or from memory, and one entry that picks the reader by the
// file's extension.
//
// Every reader takes bytes from anywhere: each header field is checked against the file,
// the image size is capped (kYwMaxImageSide, kYwMaxImageBytes) before anything is allocated,
// a decoder's error ends the decode cleanly, and a failed load leaves the YDIB empty with
// the failure's status. Readers return true only when every pixel came from the file, but for
// a JPEG cut short (below).
#pragma once

#include <cstddef>
#include <cstdint>

class YDIB;
class YStr;

// Load status codes.
enum : int32_t {
    kYwImageLoaded = 300,
    kYwImageNotLoaded = 301,          // initial; unknown type; JPEG not opened, read, decoded or made
                                      // (its size above the caps included)
    kYwImageFileNotOpened = 302,
    kYwImageHeaderBad = 303,          // BMP headers short, or a field that does not fit the file
    kYwImageDIBNotCreated = 305,      // the YDIB could not be made (size above the caps included;
                                      // JPEG: 301)
    kYwImageSectionNotCreated = 306,  // BMP: the DIB section could not be made
    kYwImageDecoderFailed = 308,      // damaged or cut-short data, a coding not decoded, no input
};

// Image types, picked from the extension by YwDetectImageType.
enum : int32_t {
    kYwImageUnknown = 0,
    kYwImageBMP = 1,   // ".bmp", ".dib"
    kYwImageJPEG = 2,  // ".jpg", ".jpeg"
    kYwImagePNG = 3,   // ".png"
    kYwImageGIF = 4,   // ".gif"
    kYwImageTIFF = 5,  // ".tif", ".tiff"
    kYwImageICO = 6,   // ".ico"
    kYwImageTGA = 7,   // ".tga"
    kYwImagePCX = 8,   // ".pcx"
    kYwImageJP2 = 9,   // ".jp2"
};

// Progress codes a reader sends: before the rows are read and after the last one.
enum : int32_t { kYwProgressStart = 201, kYwProgressDone = 202 };
// The id a load through YwLoadImageFile reports its progress under.
constexpr int32_t kYwImageProgressId = 21006;

// Where a reader reports its progress: the window layer plugs a window in here (its command
// handler then sees (id, code) as from any control).
class YImageProgress {
public:
    virtual ~YImageProgress() = default;
    virtual void SendCommand(int32_t id, int32_t code) = 0;
};

// The type of a lower-case extension with its dot (".png"); kYwImageUnknown for any other.
int32_t YwDetectImageType(const YStr& extension);

// BMP (Windows and OS/2 headers; 1, 4, 8, 16, 24 and 32 bits; top-down rows; RLE4 and RLE8;
// bit fields in the standard 5-5-5 and 8-8-8 layouts). Always makes a DIB section.
bool YwReadBMPFile(YDIB& dib, const YStr& path, int32_t& status, YImageProgress* progress = nullptr,
                   int32_t progressId = kYwImageProgressId);

// JPEG: grey images become 8 bits with a linear grey table and the monochrome flag, colour
// images 24 bits; other component counts (CMYK) are refused. A file cut short after its
// headers loads as if it ended with an end marker there: what it holds, and what libjpeg fills
// in for the rest. Every failure is status 301.
bool YwReadJPEGFile(YDIB& dib, const YStr& path, int32_t& status);
bool YwDecodeJPEGMemory(YDIB& dib, const void* data, size_t size, int32_t& status);

// A caller's own bound on one image, tighter than the library's caps: a picture of a known
// use (a texture, a palette) that is larger than any such picture is refused from its
// header, before anything is allocated, with status 305 as a size above the caps is.
struct YImageCap {
    int32_t side = INT32_MAX;    // width and height each
    int64_t pixels = INT64_MAX;  // width times height
};

// PNG, by the table beside the decoder (ypngfile.cpp). Damaged or cut-short data fails.
bool YwReadPNGFile(YDIB& dib, const YStr& path, int32_t& status);
bool YwDecodePNGMemory(YDIB& dib, const void* data, size_t size, int32_t& status);
// The same within a caller's cap.
bool YwReadPNGFile(YDIB& dib, const YStr& path, int32_t& status, const YImageCap& cap);
bool YwDecodePNGMemory(YDIB& dib, const void* data, size_t size, int32_t& status, const YImageCap& cap);

// What every reader below makes of its format, where a format offers more than a YDIB holds
// (each reader's file has its full table):
// - One image a file: the first frame of a GIF (on its logical screen), the first page of a
//   TIFF, the largest image of an ICO (the deepest among equals).
// - A YDIB of 1, 4, 8 or 24 bits: palette images keep their indices and colours at 1, 4 or 8
//   bits; colour images become 24 bits; alpha and transparency are dropped as for PNG (the
//   colour as stored, not premultiplied; an icon's mask is not applied).
// - Grey images become 8 bits (1 and 4 bits where the format stores them so) with a linear
//   grey table and the monochrome flag; samples above 8 bits keep their high bits.
// - Statuses: 302 when the file cannot be opened, 308 for anything damaged, cut short or not
//   decoded, 305 when the YDIB cannot be made (a size above the caps included).
// - The codec libraries are handed the file's bytes in memory (read through the library's
//   own file class, so any Unicode name opens) and never print: their messages are dropped.
bool YwReadGIFFile(YDIB& dib, const YStr& path, int32_t& status);
bool YwDecodeGIFMemory(YDIB& dib, const void* data, size_t size, int32_t& status);
bool YwReadTIFFFile(YDIB& dib, const YStr& path, int32_t& status);
bool YwDecodeTIFFMemory(YDIB& dib, const void* data, size_t size, int32_t& status);
bool YwReadICOFile(YDIB& dib, const YStr& path, int32_t& status);
bool YwDecodeICOMemory(YDIB& dib, const void* data, size_t size, int32_t& status);
bool YwReadTGAFile(YDIB& dib, const YStr& path, int32_t& status);
bool YwDecodeTGAMemory(YDIB& dib, const void* data, size_t size, int32_t& status);
bool YwReadPCXFile(YDIB& dib, const YStr& path, int32_t& status);
bool YwDecodePCXMemory(YDIB& dib, const void* data, size_t size, int32_t& status);
// JPEG 2000: the JP2 file format or a bare codestream.
bool YwReadJP2File(YDIB& dib, const YStr& path, int32_t& status);
bool YwDecodeJP2Memory(YDIB& dib, const void* data, size_t size, int32_t& status);

// One load: the record keeps the status of the reader it ran.
class YImageLoadRec {
public:
    YImageLoadRec() = default;

    // Type 0 takes the type from the path's extension, case ignored.
    bool Load(YDIB& dib, const YStr& path, int32_t type);

    int32_t caller = 0;
    int32_t status = kYwImageNotLoaded;
    int32_t quality = 90;
    int32_t bitCount = 24;
    int32_t type = kYwImageUnknown;
};

// Loads path into dib; status receives the reader's status.
bool YwLoadImageFile(YDIB& dib, const YStr& path, int32_t type, int32_t& status);
