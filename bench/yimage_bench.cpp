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

#include "gdi/ydib.h"
#include "gdi/yimagefile.h"

namespace {

double Ms(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A photograph's worth of structure: smooth gradients with some noise, RGB, top row first.
std::vector<unsigned char> Picture(int width, int height)
{
    std::vector<unsigned char> px(size_t(width) * height * 3);
    uint32_t x = 12345;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            x = x * 1664525u + 1013904223u;
            const int noise = int(x >> 29);
            unsigned char* p = &px[(size_t(row) * width + col) * 3];
            p[0] = static_cast<unsigned char>((col * 255 / width + noise) & 0xFF);
            p[1] = static_cast<unsigned char>((row * 255 / height + noise) & 0xFF);
            p[2] = static_cast<unsigned char>(((col + row) / 16 + noise) & 0xFF);
        }
    }
    return px;
}

std::string EncodePng(const std::vector<unsigned char>& px, int width, int height)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, &px[size_t(row) * width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string EncodeJpeg(const std::vector<unsigned char>& px, int width, int height)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&px[size_t(cinfo.next_scanline) * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

struct Reader {
    const unsigned char* next;
    size_t left;
};

// libpng alone: the same transformation (blue-green-red rows) into rows of plain memory.
bool LibraryPng(const std::string& bytes)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<unsigned char>* rows = new std::vector<unsigned char>;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        return false;
    }
    Reader in{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    png_set_read_fn(png, &in, [](png_structp p, png_bytep out, size_t n) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        if (n > r->left)
            png_error(p, "short");
        memcpy(out, r->next, n);
        r->next += n;
        r->left -= n;
    });
    png_read_info(png, info);
    png_set_bgr(png);
    png_read_update_info(png, info);
    const size_t stride = (png_get_rowbytes(png, info) + 3) & ~size_t(3);
    const uint32_t height = png_get_image_height(png, info);
    rows->resize(stride * height);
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
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const size_t stride = (size_t(cinfo.output_width) * 3 + 3) & ~size_t(3);
    std::vector<unsigned char> rows(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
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
    const std::vector<unsigned char> px = Picture(width, height);
    const std::string png = EncodePng(px, width, height);
    const std::string jpeg = EncodeJpeg(px, width, height);
    std::printf("%d x %d, best of %d runs; PNG %.1f MB, JPEG %.1f MB\n", width, height, runs, png.size() / 1048576.0,
                jpeg.size() / 1048576.0);
    std::printf("%-6s %12s %12s %8s\n", "format", "loader ms", "library ms", "ratio");

    int failures = 0;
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
            loader = std::min(loader, Best(1, [&] {
                YDIB dib;
                int32_t status = 0;
                return f.loader(dib, f.bytes->data(), f.bytes->size(), status) && dib.Width() == width;
            }));
            library = std::min(library, Best(1, [&] { return f.library(*f.bytes); }));
        }
        const double ratio = loader / library;
        std::printf("%-6s %12.1f %12.1f %8.3f%s\n", f.name, loader, library, ratio, ratio > 1.1 ? "  above 1.1" : "");
        failures += ratio > 1.1;
    }
    return failures ? 2 : 0;
}
