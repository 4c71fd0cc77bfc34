// Decoding a large PNG and JPEG through the library's loader into a YDIB beside the codec
// library alone decoding the same bytes into plain memory, in the same run. The loader
// should cost at most 1.1 times the library: it decodes straight into the DIB's rows, with
// no copy of the pixels. Usage: yimage_bench [width] [height] [runs]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "gdi/yimage_testing.h"

#include "gdi/ydib.h"
#include "gdi/yimagefile.h"
#include "ybench.h"

namespace {

// A photograph's worth of structure: smooth gradients with some noise, RGB, top row first.
std::string Picture(int width, int height)
{
    // Widening the first factor makes the whole product size_t, so large pictures do not overflow
    // int.
    std::string px(size_t(width) * height * 3, '\0');
    uint32_t x = 12345;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            x = x * 1664525u + 1013904223u;
            // The top three bits give noise from 0 to 7.
            const int noise = int(x >> 29);
            char* p = &px[(size_t(row) * width + col) * 3];
            // The gradient reaches 254, so noise can push it past a byte and the mask wraps it: at
            // width 4000, column 3999 gives 254, and with noise 7 the sum 261 becomes 5.
            p[0] = static_cast<char>((col * 255 / width + noise) & 0xFF);
            p[1] = static_cast<char>((row * 255 / height + noise) & 0xFF);
            p[2] = static_cast<char>(((col + row) / 16 + noise) & 0xFF);
        }
    }
    return px;
}

// A read position in memory owned by the caller; the bytes must outlive the decoding.
struct Reader {
    const unsigned char* next;
    size_t left;
};

// libpng alone: the same transformation (blue-green-red rows) into rows of plain memory.
bool LibraryPng(const std::string& bytes)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Held through a pointer set before setjmp and not changed afterwards: a longjmp out of libpng
    // runs no destructors, and this way the error branch still has a valid pointer to delete.
    std::vector<unsigned char>* rows = new std::vector<unsigned char>;
    // png_error in any later libpng call, or in the read callback, comes back here with a nonzero
    // value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        return false;
    }
    Reader in{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    png_set_read_fn(png, &in, [](png_structp p, png_bytep out, size_t n) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        // A short input must not return normally, as libpng expects all n bytes; png_error jumps
        // out before the copy.
        if (n > r->left)
            png_error(p, "short");
        memcpy(out, r->next, n);
        r->next += n;
        r->left -= n;
    });
    png_read_info(png, info);
    // The transformation has to be set between reading the header and the update call, so that the
    // row size asked for next describes the converted rows.
    png_set_bgr(png);
    png_read_update_info(png, info);
    // Rounds a row up to four bytes as in a DIB: 4001 pixels need 12003 bytes and take 12004,
    // while 4000 pixels take exactly 12000.
    const size_t stride = (png_get_rowbytes(png, info) + 3) & ~size_t(3);
    const uint32_t height = png_get_image_height(png, info);
    rows->resize(stride * height);
    // PNG delivers the top row first, and the target is filled from its end, so the picture lies
    // bottom-up like an ordinary DIB.
    for (uint32_t row = 0; row < height; ++row)
        png_read_row(png, &(*rows)[stride * (height - 1 - row)], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    return true;
}

// libjpeg alone: blue-green-red output rows into plain memory.
bool LibraryJpeg(const std::string& bytes)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    // The error handler must be in place before the decompressor is created. The standard one ends
    // the process on a fatal error, so this function has no failing return.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header picks a default output format, so this must follow it, and it must precede
    // jpeg_start_decompress, which fixes the output. The constant is a libjpeg-turbo extension.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const size_t stride = (size_t(cinfo.output_width) * 3 + 3) & ~size_t(3);
    std::vector<unsigned char> rows(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline is advanced by jpeg_read_scanlines itself; it serves as both the loop
        // counter and the source of the bottom-up row position.
        JSAMPROW row = &rows[stride * (cinfo.output_height - 1 - cinfo.output_scanline)];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

template <class F>
double Best(int runs, F f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        // A failed decode ends the program with code 1, so a quick failure cannot pass as the best
        // time.
        if (!f()) {
            std::printf("decode failed\n");
            std::exit(1);
        }
        best = std::min(best, Ms(t0));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const int width = argc > 1 ? std::atoi(argv[1]) : 4000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 3000;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string px = Picture(width, height);
    YTestPng picture;
    picture.width = uint32_t(width);
    picture.height = uint32_t(height);
    for (int row = 0; row < height; ++row)
        picture.rows.push_back(px.substr(size_t(row) * width * 3, size_t(width) * 3));
    const std::string png = picture.Bytes();
    const std::string jpeg = YTestJpeg(width, height, 3, px, 90);
    std::printf("%d x %d, best of %d runs; PNG %.1f MB, JPEG %.1f MB\n", width, height, runs, png.size() / 1048576.0,
                jpeg.size() / 1048576.0);
    std::printf("%-6s %12s %12s %8s\n", "format", "loader ms", "library ms", "ratio");

    int failures = 0;
    // Each row pairs the loader with the plain library decoder for the same encoded bytes, so a
    // new format needs only one more row.
    const struct {
        const char* name;
        const std::string* bytes;
        bool (*loader)(YDIB&, const void*, size_t, int32_t&);
        bool (*library)(const std::string&);
    } formats[] = {{"PNG", &png, YwDecodePNGMemory, LibraryPng}, {"JPEG", &jpeg, YwDecodeJPEGMemory, LibraryJpeg}};
    for (const auto& f : formats) {
        // Interleaved, so both meet the same state of the machine.
        double loader = 1e30, library = 1e30;
        for (int i = 0; i < runs; ++i) {
            // The DIB is created and destroyed inside the timed call, as the row buffer is in the
            // library functions, so both sides pay for their memory.
            loader = std::min(loader, Best(1, [&] {
                YDIB dib;
                int32_t status = 0;
                return f.loader(dib, f.bytes->data(), f.bytes->size(), status) && dib.Width() == width;
            }));
            library = std::min(library, Best(1, [&] { return f.library(*f.bytes); }));
        }
        const double ratio = loader / library;
        std::printf("%-6s %12.1f %12.1f %8.3f%s\n", f.name, loader, library, ratio, ratio > 1.1 ? "  above 1.1" : "");
        // The comparison adds 1 or 0, which counts the formats above the limit.
        failures += ratio > 1.1;
    }
    // Code 2 means a ratio above the limit, which keeps it apart from the 1 of a failed decode.
    return failures ? 2 : 0;
}
