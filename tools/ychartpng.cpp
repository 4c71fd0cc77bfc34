/*
 * Turns a picture in memory into PNG bytes and back through libpng. The two public functions check
 * their input, point a Context at a local string or at the caller's bytes, and hand it to Encode
 * or Decode, which give the same Context to the libpng callbacks. An error in libpng or in a
 * callback leaves its text in the Context and jumps back into Encode or Decode, which frees the
 * libpng structs and returns false.
 */
#include "ychartpng.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// Far above any chart (a 2000 x 2000 stitch chart is 4000 pixels across), and low enough
// that a hostile header cannot ask for more than 200 MB of rows.
constexpr uint32_t kMaxSide = 8192;

// libpng reports errors by a long jump back into the function that set it up; that
// function holds nothing that needs a destructor, so the jump skips none.
struct Context {
    // Filled by setjmp once the libpng structs exist; usable only until Encode or Decode returns.
    std::jmp_buf jump;
    char reason[160] = {};  // libpng's message may live in a buffer it frees
    std::string* out = nullptr;       // writing
    const uint8_t* in = nullptr;      // reading
    size_t inSize = 0;
    // Bytes already handed to libpng; never passes inSize, so inSize - inAt cannot wrap below
    // zero.
    size_t inAt = 0;
};

// libpng requires that its error handler does not return, as the code after the error would go on
// with broken state.
[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    Context* c = static_cast<Context*>(png_get_error_ptr(png));
    std::snprintf(c->reason, sizeof c->reason, "%s", message ? message : "");
    std::longjmp(c->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, size_t n)
{
    Context* c = static_cast<Context*>(png_get_io_ptr(png));
    c->out->append(reinterpret_cast<const char*>(data), n);
}

// OnWrite appends straight to the string, so nothing is left to flush; without a handler libpng
// would use its default one, which expects a FILE.
void OnFlush(png_structp) {}

void OnRead(png_structp png, png_bytep data, size_t n)
{
    Context* c = static_cast<Context*>(png_get_io_ptr(png));
    // With 90 of 100 bytes read, 10 remain and a request for 12 fails. png_error does not return,
    // so the copy runs only when all n bytes are there.
    if (n > c->inSize - c->inAt)
        png_error(png, "the picture is cut");
    std::memcpy(data, c->in + c->inAt, n);
    c->inAt += n;
}

bool Encode(Context& c, const YPngImage& image, int level)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &c, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both creations, as info is null whenever png is; the destroy call accepts a
    // null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // png and info keep their values through the jump because neither changes between setjmp and
    // the error.
    if (setjmp(c.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &c, OnWrite, OnFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 image.colourType == kYPngRgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One filter and a fixed level: the same picture always gives the same bytes.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.Channels());
    for (int32_t y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + rowBytes * static_cast<size_t>(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Decode(Context& c, YPngImage& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &c, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(c.reason, sizeof c.reason, "out of memory");
        return false;
    }
    if (setjmp(c.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &c, OnRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    // png_error jumps to the branch above, so a palette, alpha, 16-bit or interlaced picture is
    // refused before a row is read.
    if (depth != 8 || (colourType != PNG_COLOR_TYPE_GRAY && colourType != PNG_COLOR_TYPE_RGB) ||
        interlace != PNG_INTERLACE_NONE)
        png_error(png, "not 8-bit grey or RGB without interlace");
    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    out.colourType = colourType == PNG_COLOR_TYPE_RGB ? kYPngRgb : kYPngGrey;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(out.Channels());
    // Channels() relies on the colourType set above. A 4000 x 10 RGB picture takes 12000 bytes a
    // row, 120000 in all.
    out.pixels.resize(rowBytes * height);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, out.pixels.data() + rowBytes * y, nullptr);
    // Reads on to the end chunk, so a file cut after its last row still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::string YPngEncode(const YPngImage& image, int level)
{
    const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.Channels());
    // A negative side makes rowBytes meaningless, but the side tests refuse it first. A 3 x 2 RGB
    // picture must bring exactly 9 * 2 = 18 bytes.
    if (image.width < 1 || image.height < 1 || static_cast<uint32_t>(image.width) > kMaxSide ||
        static_cast<uint32_t>(image.height) > kMaxSide ||
        image.pixels.size() != rowBytes * static_cast<size_t>(image.height))
        return std::string();
    std::string out;
    Context c;
    c.out = &out;
    return Encode(c, image, level) ? out : std::string();
}

bool YPngDecode(const std::string& bytes, YPngImage& out, std::string& error)
{
    out = YPngImage();
    // The length comes first because png_sig_cmp looks at 8 bytes. Nothing is consumed here: inAt
    // starts at 0 and libpng reads the signature again.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        error = "no PNG signature";
        return false;
    }
    Context c;
    c.in = reinterpret_cast<const uint8_t*>(bytes.data());
    c.inSize = bytes.size();
    if (!Decode(c, out)) {
        error = c.reason[0] ? c.reason : "not a readable PNG";
        // Decode may have set the size and some rows before it failed.
        out = YPngImage();
        return false;
    }
    return true;
}
