/*
 * Builds, copies, edits and draws device-independent bitmaps. CreateHeader comes first and makes
 * one heap block with the header and colour table; the pixels follow the table there, or lie in a
 * GDI section that CreateSection makes from that header. Create runs both steps and then clears.
 * Pixel access goes through Row, which turns a y counted from the top into the bottom-up storage.
 * A build that fails goes back through Release and leaves the image empty. The YDC functions draw
 * section images through a memory DC and heap images straight from their bytes, and the band
 * function splits or shrinks a large picture before stretching it.
 */
#include "gdi/ydib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/ylog.h"
#include "gdi/ygdihandle.h"
#include "gdi/ygdisystem.h"
#include "gdi/ymemdc.h"

namespace {

constexpr int32_t kHeaderSize = sizeof(BITMAPINFOHEADER);

const uint8_t kVgaColours[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// Takes red first but fills the struct in its memory order, blue first, with the reserved byte 0.
RGBQUAD Quad(uint8_t r, uint8_t g, uint8_t b) { return RGBQUAD{b, g, r, 0}; }

COLORREF QuadToColour(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// The system's reserved colours at both ends and a grey ramp between; false when the display
// has no palette to take them from.
bool SystemPalette256(RGBQUAD* palette)
{
    int32_t size = 0, reserved = 0;
    // The upper limit of 256 keeps half at 128 or less, which is what the entries array holds.
    if (!YwGetPaletteCaps(&size, &reserved) || size <= 0 || reserved <= 0 || reserved > 256 || size < reserved)
        return false;
    const int32_t half = reserved / 2;
    PALETTEENTRY entries[128];
    if (YwGetSystemPaletteEntries(0, half, entries) == 0)
        return false;
    for (int32_t i = 0; i < half; ++i)
        palette[i] = Quad(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
    // The upper half of the reserved colours sits at the end of the device palette, whatever its
    // size, and goes to the end of these 256 entries.
    if (YwGetSystemPaletteEntries(size - half, half, entries) != 0) {
        for (int32_t i = 0; i < half; ++i)
            palette[256 - half + i] = Quad(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
    }
    // The ramp has fewer entries than there are grey levels, so one level in every step is left
    // out. With 20 reserved colours, step is 13 and skip is 7: levels 7, 20, 33 and so on are
    // passed over, and the 236 entries from 10 to 245 run from 0 to exactly 255.
    const int32_t step = (256 - reserved) / reserved + 2;
    const int32_t skip = step / 2 + 1;
    int32_t g = 0;
    for (int32_t i = half; i < 256 - half; ++i) {
        const uint8_t level = static_cast<uint8_t>(g > 255 ? 255 : g);
        palette[i] = Quad(level, level, level);
        ++g;
        if (g % step == skip)
            ++g;
    }
    return true;
}

void FallbackPalette256(RGBQUAD* palette)
{
    for (int32_t i = 0; i < 16; ++i)
        palette[i] = Quad(kVgaColours[i][0], kVgaColours[i][1], kVgaColours[i][2]);
    // The 240 entries after the 16 fixed colours share 256 levels, so each moves on by 16/15. The
    // last one reaches about 254.9 and is stored as 254; pure white is entry 15.
    double level = 0.0;
    for (int32_t i = 16; i < 256; ++i) {
        const int32_t g = level > 255.0 ? 255 : static_cast<int32_t>(level);
        palette[i] = Quad(static_cast<uint8_t>(g), static_cast<uint8_t>(g), static_cast<uint8_t>(g));
        level += 1.0666666666666667;
    }
}

}  // namespace

// Only the flags are set here. Nothing is allocated until Create, CreateHeader or one of the
// copying methods runs.
YDIB::YDIB(bool section, bool clear) : YGDIOBJ(kYwGdiBitmap)
{
    flags_ = static_cast<uint16_t>((section ? kSection : 0) | (clear ? kClear : 0));
}

YDIB::~YDIB() { YDIB::Release(); }

void YDIB::Release()
{
    YGDIOBJ::Release();
    // CreateSectionOn sets attaching_ around AttachHandle, so a Release made from there drops the
    // old handle and stops here. Without this the header block and the sizes of the image being
    // built would be lost.
    if (attaching_)
        return;
    std::free(header_);
    header_ = nullptr;
    // The section's view went with the handle; the mapping is the image's to close.
    if (mapping_)
        CloseHandle(mapping_);
    mapping_ = nullptr;
    pixels_ = nullptr;
    palette_ = nullptr;
    width_ = height_ = 0;
    blockSize_ = 0;
    bitCount_ = paletteCount_ = stride_ = 0;
    // The other flags describe how the next image is to be made, so they outlive this one.
    flags_ &= static_cast<uint16_t>(~kMonochrome);
}

// Rounds the row's bits up to whole 32-bit words. A width of 5 at 24 bits is 120 bits, which takes
// 4 words or 16 bytes: 15 of pixels and 1 of padding.
int64_t YDIB::StrideFor(int32_t width, int32_t bits)
{
    if (width <= 0 || width > kYwMaxImageSide)
        return -1;
    const int64_t rowBits = int64_t(width) * bits;
    return (rowBits + 31) / 32 * 4;
}

void YDIB::SetMonochrome(bool on)
{
    flags_ = static_cast<uint16_t>(on ? (flags_ | kMonochrome) : (flags_ & ~kMonochrome));
}

bool YDIB::CreateHeader(int32_t width, int32_t height, int32_t bits)
{
    // The old image goes before the new size is checked, so a refused size also leaves this DIB
    // empty.
    Release();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        bits = 24;
    const int64_t stride = StrideFor(width, bits);
    // The product is taken in 64 bits: a 32-bit image with both sides at the limit would need over
    // 4 thousand million bytes, more than a 32-bit value holds. Passing this test also makes the
    // later casts to int32_t and DWORD lossless.
    if (stride < 0 || height <= 0 || height > kYwMaxImageSide || stride * height > kYwMaxImageBytes)
        return false;
    const int32_t paletteCount = bits < 24 ? (1 << bits) : 0;
    const int64_t imageSize = stride * height;
    // A section brings its own pixel memory, so the block then ends after the colour table. An
    // 8-bit image of 10 by 10 takes 40 + 1024 bytes with a section and 120 more without.
    const int64_t block = kHeaderSize + int64_t(4) * paletteCount + ((flags_ & kSection) ? 0 : imageSize);
    header_ = static_cast<uint8_t*>(YwAllocImageBlock(static_cast<size_t>(block)));
    if (!header_)
        return false;
    width_ = width;
    height_ = height;
    bitCount_ = bits;
    paletteCount_ = paletteCount;
    stride_ = static_cast<int32_t>(stride);
    blockSize_ = block;
    // This follows the depth alone. Callers that copy or convert an image with a flag of its own
    // set it again afterwards.
    SetMonochrome(bits == 1);

    BITMAPINFOHEADER& h = Info()->bmiHeader;
    h.biSize = kHeaderSize;
    h.biWidth = width;
    // A positive height tells GDI that the rows are stored bottom-up, which is the order Row
    // relies on.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(imageSize);
    h.biClrUsed = static_cast<DWORD>(paletteCount);
    palette_ = reinterpret_cast<RGBQUAD*>(header_ + kHeaderSize);
    FillStandardPalette();
    // With a section wanted, pixels_ stays null until CreateSectionOn has the section's bits, and
    // the pixel methods do nothing or return 0 until then.
    if (!(flags_ & kSection))
        pixels_ = header_ + kHeaderSize + 4 * paletteCount;
    return true;
}

void YDIB::FillStandardPalette()
{
    switch (paletteCount_) {
    case 2:
        palette_[0] = Quad(0, 0, 0);
        palette_[1] = Quad(255, 255, 255);
        break;
    case 16:
        for (int32_t i = 0; i < 16; ++i)
            palette_[i] = Quad(kVgaColours[i][0], kVgaColours[i][1], kVgaColours[i][2]);
        break;
    case 256:
        if (!SystemPalette256(palette_))
            FallbackPalette256(palette_);
        break;
    default:
        break;  // 16 bits: the table stays zero
    }
}

// Needs the block from CreateHeader, since GDI reads the size, depth and colour table from it. The
// mapping, when one is wanted, is made first because the section is laid over it.
bool YDIB::CreateSection(HDC dc)
{
    if (!header_)
        return false;
    HANDLE mapping = nullptr;
    if (flags_ & kOwnMapping) {
        const auto size = static_cast<uint64_t>(ImageSize());
        // The size is passed as its high and low 32 bits. INVALID_HANDLE_VALUE backs the mapping
        // with the paging file instead of a file on disk.
        mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                     static_cast<DWORD>(size & 0xFFFFFFFFu), nullptr);
        if (!mapping) {
            YwLogError(8195, "ydib", 456);
            Release();
            return false;
        }
    }
    // On failure CreateSectionOn has already released the image, but the new mapping is not in
    // mapping_ yet, so it must be closed here or it would leak.
    if (!CreateSectionOn(dc, mapping)) {
        if (mapping)
            CloseHandle(mapping);
        return false;
    }
    // A section made before went with its handle; the mapping it lay in is the image's to close.
    if (mapping_)
        CloseHandle(mapping_);
    mapping_ = mapping;
    return true;
}

bool YDIB::CreateSectionOn(HDC dc, HANDLE mapping)
{
    void* bits = nullptr;
    // DIB_RGB_COLORS means the table holds real colours and not indices into the DC's palette.
    // That is why MoveTo24 can pass a null dc.
    HBITMAP section = CreateDIBSection(dc, Info(), DIB_RGB_COLORS, &bits, mapping, 0);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        YwLogError(8195, "ydib", 456);
        Release();
        return false;
    }
    // The guard must surround AttachHandle exactly: it protects the header during the exchange,
    // and a later Release has to free everything again.
    attaching_ = true;
    AttachHandle(section, true);
    attaching_ = false;
    pixels_ = static_cast<uint8_t*>(bits);
    return true;
}

bool YDIB::MoveTo24(YDIB& target)
{
    // These tests come before any change, so a refusal leaves both images as they were. The
    // mapping is required because its memory can outlive this image's section.
    if (&target == this || bitCount_ != 32 || !mapping_ || !pixels_ || !Section())
        return false;
    // The rows are packed to 24 bits where they lie: each 24-bit row begins no later than its
    // 32-bit row, and each pixel no later than its source, so one forward walk reads every
    // source pixel before anything is written over it.
    uint8_t* const base = pixels_;
    const size_t fromStride = static_cast<size_t>(stride_);
    // For a width of 5 the rows shrink from 20 to 16 bytes, so row 1 moves from offset 20 to 16
    // and row 2 from 40 to 32.
    const auto toStride = static_cast<size_t>(StrideFor(width_, 24));
    const auto width = static_cast<size_t>(width_);
    for (size_t row = 0; row < static_cast<size_t>(height_); ++row) {
        const uint8_t* s = base + row * fromStride;
        uint8_t* d = base + row * toStride;
        for (size_t x = 0; x < width; ++x, s += 4, d += 3) {
            const uint8_t b = s[0], g = s[1], r = s[2];
            d[0] = b;
            d[1] = g;
            d[2] = r;
        }
        // The padding ends at the start of the next packed row, which is no later than the next
        // source row, so clearing it cannot destroy pixels still to be read.
        for (size_t pad = width * 3; pad < toStride; ++pad, ++d)
            *d = 0;
    }
    // This image lets its view go before the new one maps the memory, so that the pixels
    // are never mapped twice.
    const int32_t w = width_, h = height_;
    const bool mono = IsMonochrome();
    HANDLE mapping = mapping_;
    // Taking the handle out of the member keeps Release from closing it. The open mapping
    // preserves the packed bytes while no view of them exists.
    mapping_ = nullptr;
    Release();
    target.Release();
    // The target keeps its own flags (a later Create of it clears or not as before); its
    // pixels are a section of the mapping now.
    target.flags_ = static_cast<uint16_t>((target.flags_ & ~kOwnMapping) | kSection);
    // The steps are called one by one because Create could clear the pixels, and CreateSection
    // would not use this mapping. Until both succeed the mapping belongs to neither image, so the
    // failure path closes it by hand.
    if (!target.CreateHeader(w, h, 24) || !target.CreateSectionOn(nullptr, mapping)) {
        target.Release();
        CloseHandle(mapping);
        return false;
    }
    // From here the target owns the mapping and its Release closes it.
    target.mapping_ = mapping;
    // CreateHeader set the flag for 24 bits; the picture is still what it was.
    target.SetMonochrome(mono);
    return true;
}

bool YDIB::Create(int32_t width, int32_t height, int32_t bits)
{
    // Only a section needs the screen's DC, and taking it costs more than a small image.
    if (!(flags_ & kSection))
        return Create(nullptr, width, height, bits);
    YScopedWindowDC screen(nullptr);
    return Create(screen.Get(), width, height, bits);
}

bool YDIB::Create(HDC dc, int32_t width, int32_t height, int32_t bits)
{
    // Flags are kept across this, so the same object can be created again with another size and
    // the same kind of storage.
    Release();
    if (!CreateHeader(width, height, bits))
        return false;
    if ((flags_ & kSection) && !CreateSection(dc))
        return false;
    // A new mapping's memory is 0 already; writing it would only bring all of it in.
    if ((flags_ & kClear) && !(mapping_ && (flags_ & kSection)))
        std::memset(pixels_, 0, static_cast<size_t>(ImageSize()));
    return true;
}

uint8_t* YDIB::Row(int32_t y)
{
    if (!pixels_ || y < 0 || y >= height_)
        return nullptr;
    // With 10 rows of 16 bytes, y = 0 gives offset 144 and y = 9 gives offset 0. The 64-bit
    // product matches the range of image sizes allowed.
    return pixels_ + int64_t(height_ - 1 - y) * stride_;
}

const uint8_t* YDIB::Row(int32_t y) const { return const_cast<YDIB*>(this)->Row(y); }

// A value is a table index up to 8 bits and a COLORREF at 24 and 32 bits. Bits too high for the
// depth are cut off, except at 1 bit, where anything other than 0 sets the pixel.
void YDIB::SetPixelValue(int32_t x, int32_t y, uint32_t value)
{
    if (x < 0 || x >= width_)
        return;
    uint8_t* row = Row(y);
    if (!row)
        return;
    switch (bitCount_) {
    case 1: {
        // The leftmost pixel is the highest bit. For x = 10 the byte is 1 and the mask is 0x80 >>
        // 2 = 0x20.
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<uint8_t>(value ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
        break;
    }
    case 4: {
        // Two pixels share a byte, the even x in the high half. The other half is masked and kept.
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (value & 0x0F))
                    : static_cast<uint8_t>((b & 0x0F) | ((value & 0x0F) << 4));
        break;
    }
    case 8: row[x] = static_cast<uint8_t>(value); break;
    case 24:
        row[3 * x] = GetBValue(value);
        row[3 * x + 1] = GetGValue(value);
        row[3 * x + 2] = GetRValue(value);
        break;
    case 32: {
        // COLORREF has red in the low byte while the pixel has blue there, so the ends change
        // places. Red, 0x0000FF, becomes 0xFF0000 and lies in memory as 00 00 FF 00; the spare
        // byte is set to 0.
        const uint32_t bgr = (GetRValue(value) << 16) | (GetGValue(value) << 8) | GetBValue(value);
        std::memcpy(row + 4 * x, &bgr, 4);
        break;
    }
    default: break;
    }
}

uint32_t YDIB::GetPixelValue(int32_t x, int32_t y) const
{
    if (!pixels_)
        return 0;
    // Outside points read the nearest edge pixel. An image with pixels has at least one row and
    // column, so after clamping Row cannot return null.
    x = x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
    y = y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
    const uint8_t* row = Row(y);
    switch (bitCount_) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8: return row[x];
    case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32: return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    default: return 0;
    }
}

COLORREF YDIB::GetPixel(int32_t x, int32_t y) const
{
    const uint32_t value = GetPixelValue(x, y);
    // At 24 and 32 bits the value is a colour already and passes through unchanged.
    if (bitCount_ <= 8 && palette_ && value < static_cast<uint32_t>(paletteCount_))
        return QuadToColour(palette_[value]);
    return value;
}

void YDIB::Fill(uint32_t value)
{
    if (!pixels_)
        return;
    const size_t size = static_cast<size_t>(ImageSize());
    switch (bitCount_) {
    case 1: std::memset(pixels_, value ? 0xFF : 0, size); break;
    // Multiplying by 0x11 puts the index in both halves of the byte: 0xA becomes 0xAA. At the
    // palette depths the row padding is filled too, which no pixel read sees.
    case 4: std::memset(pixels_, static_cast<int>((value & 0x0F) * 0x11), size); break;
    case 8: std::memset(pixels_, static_cast<int>(value & 0xFF), size); break;
    case 24:
    case 32:
        for (int32_t y = 0; y < height_; ++y) {
            for (int32_t x = 0; x < width_; ++x)
                SetPixelValue(x, y, value);
        }
        break;
    default: break;
    }
}

bool YDIB::Assign(const YDIB& other)
{
    if (&other == this)
        return header_ != nullptr;
    Release();
    if (!other.header_)
        return false;
    // The copy takes over how the source is made and cleared but keeps its own kOwnMapping flag.
    // Whether the source really has a section then decides kSection, since CreateHeader sizes the
    // block by that flag.
    flags_ = static_cast<uint16_t>((flags_ & ~(kSection | kClear)) | (other.flags_ & (kSection | kClear)));
    const bool section = other.Section() != nullptr;
    flags_ = static_cast<uint16_t>(section ? (flags_ | kSection) : (flags_ & ~kSection));
    if (!CreateHeader(other.width_, other.height_, other.bitCount_)) {
        Release();
        return false;
    }
    // This replaces the standard colour table with the source's. When there is no section, the
    // block's pixels come along in the same copy.
    std::memcpy(header_, other.header_, static_cast<size_t>(blockSize_));
    if (section) {
        YScopedWindowDC screen(nullptr);
        if (!CreateSection(screen.Get()))
            return false;
        std::memcpy(pixels_, other.pixels_, static_cast<size_t>(ImageSize()));
    }
    // CreateHeader set the flag from the depth, which would lose it for an 8-bit grey image marked
    // monochrome.
    SetMonochrome(other.IsMonochrome());
    return true;
}

// Both edges of the rectangle are included, and an inverted one copies nothing. Source points
// outside the image repeat its edge pixels, while target points outside are dropped. With left = 5
// and x = 100, source column 7 lands in column 102.
void YDIB::CopyRectFrom(int32_t x, int32_t y, const YDIB& src, int32_t left, int32_t top, int32_t right,
                        int32_t bottom)
{
    if (!pixels_ || !src.pixels_)
        return;
    const bool sameDepth = src.bitCount_ == bitCount_;
    for (int32_t sy = top; sy <= bottom; ++sy) {
        for (int32_t sx = left; sx <= right; ++sx) {
            const uint32_t v = sameDepth ? src.GetPixelValue(sx, sy) : src.GetPixel(sx, sy);
            SetPixelValue(x + sx - left, y + sy - top, v);
        }
    }
}

void YDIB::CopyAllFrom(const YDIB& src, int32_t x, int32_t y)
{
    CopyRectFrom(x, y, src, 0, 0, src.width_ - 1, src.height_ - 1);
}

bool YDIB::AssignRect(const YDIB& src, const YRect& rect)
{
    // Releasing this image first would destroy the source, so a full copy serves as the source for
    // a second call.
    if (&src == this) {
        // The source is this image: cut from a copy.
        YDIB copy(false, false);
        return copy.Assign(src) && AssignRect(copy, rect);
    }
    Release();
    if (!src.header_)
        return false;
    // Edges are inclusive: left 2 and right 5 make a width of 4. An inverted rectangle gives 0 or
    // less, which CreateHeader refuses.
    const int32_t w = rect.right - rect.left + 1;
    const int32_t h = rect.bottom - rect.top + 1;
    if (!CreateHeader(w, h, src.bitCount_))
        return false;
    // The table is copied before the section is made, because CreateDIBSection takes its colours
    // from the header block at that moment.
    if (paletteCount_ > 0)
        std::memcpy(palette_, src.palette_, 4 * static_cast<size_t>(paletteCount_));
    if (flags_ & kSection) {
        YScopedWindowDC screen(nullptr);
        if (!CreateSection(screen.Get()))
            return false;
    }
    SetMonochrome(src.IsMonochrome());
    CopyRectFrom(0, 0, src, rect.left, rect.top, rect.right, rect.bottom);
    return true;
}

// ---- Drawing on a DC ----

namespace {

// A memory DC compatible with dc holding the DIB's section, with the DIB's colour table;
// false when the DIB could not be selected.
bool SelectIntoMemory(YMemDC& memory, YDIB& dib)
{
    if (!memory.IsAttached())
        return false;
    memory.SelectObject(&dib);
    // Asking the DC what it now holds shows whether the selection worked, before anything is drawn
    // from it.
    if (memory.GetSelected(kYwGdiBitmap) != &dib)
        return false;
    // A section keeps its own colour table, so changes made through Palette() since its creation
    // reach the drawing only through this call. It works on the selected bitmap and therefore
    // comes after SelectObject.
    if (dib.BitCount() <= 8)
        SetDIBColorTable(memory.GetHDC(), 0, static_cast<UINT>(dib.PaletteCount()), dib.Palette());
    return true;
}

}  // namespace

// y is the picture's top in the DC's logical units, and both rectangle edges are included. A
// section goes through BitBlt; heap pixels are handed to the device with their header.
bool YDC::DrawDIB(int32_t x, int32_t y, YDIB& dib, const YRect& sourceRect)
{
    if (!GetHDC() || dib.IsEmpty() || !dib.Pixels())
        return false;
    if (dib.Section()) {
        YMemDC memory(*this);
        return SelectIntoMemory(memory, dib) && BitBlt(x, y, memory, sourceRect, SRCCOPY);
    }
    const int32_t width = std::abs(sourceRect.right - sourceRect.left) + 1;
    const int32_t height = sourceRect.bottom - sourceRect.top + 1;
    if (height <= 0)
        return false;
    const YPoint origin = GetOrigin();
    // When y grows upwards, the sign is turned and the height taken off. With origin 0, y = 100
    // and height 20 this gives -120.
    const int32_t deviceY = GetYSign() < 0 ? GetYSign() * (y - origin.y) - height : y - origin.y;
    // Rows are stored bottom-up: the source is given by its lower-left corner.
    return SetDIBitsToDevice(GetHDC(), x - origin.x, deviceY, static_cast<DWORD>(width), static_cast<DWORD>(height),
                             sourceRect.left, dib.Height() - 1 - sourceRect.bottom, 0,
                             static_cast<UINT>(dib.Height()), dib.Pixels(), dib.Info(), DIB_RGB_COLORS) != 0;
}

bool YDC::DrawWholeDIB(int32_t x, int32_t y, YDIB& dib)
{
    return DrawDIB(x, y, dib, YRect(0, 0, dib.Width() - 1, dib.Height() - 1));
}

// Works as DrawDIB does, but scales the source rectangle to the destination. Only the path without
// a section computes sizes and flips the source y itself.
bool YDC::StretchDrawDIB(const YRect& destRect, YDIB& dib, const YRect& sourceRect)
{
    if (!GetHDC() || dib.IsEmpty() || !dib.Pixels())
        return false;
    if (dib.Section()) {
        YMemDC memory(*this);
        return SelectIntoMemory(memory, dib) && StretchBlt(destRect, memory, sourceRect, SRCCOPY);
    }
    const int32_t destWidth = destRect.right - destRect.left + 1;
    const int32_t destHeight = destRect.bottom - destRect.top + 1;
    const int32_t sourceWidth = sourceRect.right - sourceRect.left + 1;
    const int32_t sourceHeight = sourceRect.bottom - sourceRect.top + 1;
    if (destHeight <= 0 || sourceHeight <= 0)
        return false;
    // The height carries the sign of the y axis so that the picture stays upright in either
    // direction. The source y is counted from the bottom row: with 100 rows and bottom = 29 it is
    // 70.
    return StretchDIBits(GetHDC(), ToDeviceX(destRect.left), ToDeviceY(destRect.top), destWidth,
                         destHeight * GetYSign(), sourceRect.left, dib.Height() - 1 - sourceRect.bottom, sourceWidth,
                         sourceHeight, dib.Pixels(), dib.Info(), DIB_RGB_COLORS, SRCCOPY) > 0;
}

namespace {

// What one band may hold: a band's pixels, and what a driver makes of them, stay small.
constexpr int64_t kBandBytes = int64_t(4) << 20;

}  // namespace

// Compares the DIB with the area in device pixels. If neither side has to shrink, slices of the
// DIB are stretched as they are; otherwise smaller 24-bit bands are averaged from it and drawn.
// The result is true as soon as one band was drawn, even if others failed.
bool YDC::StretchDrawDIBInBands(const YRect& destRect, YDIB& dib)
{
    if (!GetHDC() || dib.IsEmpty() || !dib.Pixels())
        return false;
    const int32_t iw = dib.Width();
    const int32_t ih = dib.Height();
    const int64_t dw = int64_t(destRect.right) - destRect.left + 1;
    const int64_t dh = int64_t(destRect.bottom) - destRect.top + 1;
    if (dw < 1 || dh < 1)
        return false;
    // The area's size in device pixels.
    POINT corners[2] = {{ToDeviceX(destRect.left), ToDeviceY(destRect.top)},
                        {ToDeviceX(destRect.right + 1), ToDeviceY(destRect.bottom + 1)}};
    LPtoDP(GetHDC(), corners, 2);
    const int64_t pw = std::max<int64_t>(1, std::abs(int64_t(corners[1].x) - corners[0].x));
    const int64_t ph = std::max<int64_t>(1, std::abs(int64_t(corners[1].y) - corners[0].y));
    // The band's rows from..to (exclusive) of n rows cover this part of the area.
    auto bandRect = [&](int64_t from, int64_t to, int64_t n) {
        // A band ends one unit before the next begins, both from the same division, so there are
        // no gaps or overlaps. For 10 units and 3 rows the parts are 0 to 2, 3 to 5 and 6 to 9.
        const int64_t y0 = destRect.top + from * dh / n;
        const int64_t y1 = destRect.top + to * dh / n - 1;
        return YRect(destRect.left, static_cast<int32_t>(y0), destRect.right, static_cast<int32_t>(y1));
    };
    // Neither side is enlarged here; growing is left to the stretch at drawing time.
    const int32_t tw = static_cast<int32_t>(std::min<int64_t>(iw, pw));
    const int32_t th = static_cast<int32_t>(std::min<int64_t>(ih, ph));
    bool drawn = false;
    if (tw == iw && th == ih) {
        // With a stride of 12000 bytes a band holds 349 rows. A row longer than the limit would
        // still make a band of one.
        const int64_t rows = std::max<int64_t>(1, kBandBytes / std::max<int64_t>(1, dib.Stride()));
        for (int64_t s0 = 0; s0 < ih; s0 += rows) {
            const int64_t s1 = std::min<int64_t>(ih, s0 + rows);
            const YRect band = bandRect(s0, s1, ih);
            // When the area has fewer logical units than the DIB has rows, a thin band can round
            // to nothing.
            if (band.bottom < band.top)
                continue;
            // The call stands before || so that it runs for every band; the other way round,
            // drawing would stop after the first success.
            drawn = StretchDrawDIB(band, dib, YRect(0, static_cast<int32_t>(s0), iw - 1, static_cast<int32_t>(s1 - 1))) ||
                    drawn;
        }
        return drawn;
    }
    // Each pixel of the smaller picture is the mean of the DIB's pixels it covers.
    const int64_t rows = std::max<int64_t>(1, kBandBytes / YDIB::StrideFor(tw, 24));
    // These depths are read straight from the row bytes, and the others go through GetPixel and
    // the colour table.
    const bool direct = dib.BitCount() == 24 || dib.BitCount() == 32;
    const int32_t bytes = dib.BitCount() / 8;
    std::vector<uint64_t> sums(static_cast<size_t>(tw) * 3);
    std::vector<uint32_t> counts(static_cast<size_t>(tw));
    std::vector<int32_t> columnOf(static_cast<size_t>(iw));
    // The column mapping is worked out once for all rows. Shrinking 10 columns to 4 gives
    // 0,0,0,1,1,2,2,2,3,3; as tw is not above iw, each target column receives at least one source
    // column.
    for (int32_t x = 0; x < iw; x++)
        columnOf[static_cast<size_t>(x)] = static_cast<int32_t>(int64_t(x) * tw / iw);
    for (int64_t t0 = 0; t0 < th; t0 += rows) {
        const int64_t t1 = std::min<int64_t>(th, t0 + rows);
        // Declared inside the loop so that one band is freed before the next is made, which keeps
        // memory use at a single band.
        YDIB band;
        if (!band.Create(tw, static_cast<int32_t>(t1 - t0), 24))
            return drawn;
        for (int64_t ty = t0; ty < t1; ty++) {
            std::fill(sums.begin(), sums.end(), 0);
            std::fill(counts.begin(), counts.end(), 0);
            // The source rows are divided like the columns: 10 rows into 4 give 0 to 1, 2 to 4, 5
            // to 6 and 7 to 9, each used once.
            const int64_t y0 = ty * ih / th;
            const int64_t y1 = std::max(y0 + 1, (ty + 1) * ih / th);
            for (int64_t y = y0; y < y1; y++) {
                const uint8_t* row = direct ? dib.Row(static_cast<int32_t>(y)) : nullptr;
                for (int32_t x = 0; x < iw; x++) {
                    uint32_t r, g, b;
                    if (row) {
                        b = row[x * bytes];
                        g = row[x * bytes + 1];
                        r = row[x * bytes + 2];
                    } else {
                        const COLORREF c = dib.GetPixel(x, static_cast<int32_t>(y));
                        r = GetRValue(c);
                        g = GetGValue(c);
                        b = GetBValue(c);
                    }
                    const size_t k = static_cast<size_t>(columnOf[static_cast<size_t>(x)]);
                    sums[k * 3] += r;
                    sums[k * 3 + 1] += g;
                    sums[k * 3 + 2] += b;
                    counts[k]++;
                }
            }
            uint8_t* out = band.Row(static_cast<int32_t>(ty - t0));
            for (int32_t k = 0; k < tw && out; k++) {
                const uint64_t n = std::max<uint32_t>(1, counts[static_cast<size_t>(k)]);
                // Adding n / 2 rounds to the nearest value: a sum of 5 over 2 pixels gives 3. The
                // sums are kept red first and the pixel is stored blue first, hence the crossed
                // indices.
                out[k * 3] = static_cast<uint8_t>((sums[static_cast<size_t>(k) * 3 + 2] + n / 2) / n);
                out[k * 3 + 1] = static_cast<uint8_t>((sums[static_cast<size_t>(k) * 3 + 1] + n / 2) / n);
                out[k * 3 + 2] = static_cast<uint8_t>((sums[static_cast<size_t>(k) * 3] + n / 2) / n);
            }
        }
        const YRect rect = bandRect(t0, t1, th);
        if (rect.bottom >= rect.top)
            drawn = StretchDrawDIB(rect, band, YRect(0, 0, tw - 1, band.Height() - 1)) || drawn;
    }
    return drawn;
}
