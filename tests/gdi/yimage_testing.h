// Writers of test images, independent of the readers they test: BMP bytes put together
// field by field, PNG and JPEG made by the codec libraries' own encoders.
#pragma once

#include <windows.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

// ---- BMP ----

inline void YTestPut16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void YTestPut32(std::string& s, uint32_t v)
{
    YTestPut16(s, v & 0xFFFF);
    YTestPut16(s, v >> 16);
}

struct YTestBmp {
    uint32_t headerSize = 40;  // 12 core, 40 info, 108 V4, 124 V5, 16..64 OS/2 2.x
    int32_t width = 1;
    int32_t height = 1;  // negative: top-down
    uint16_t bits = 24;
    uint16_t planes = 1;
    uint32_t compression = BI_RGB;
    uint32_t coloursUsed = 0;
    std::vector<uint32_t> table;  // 0x00RRGGBB, written in the header's entry size
    uint32_t masks[3] = {0, 0, 0};  // written after a 40-byte header with BI_BITFIELDS
    std::string gap;                // bytes between the table and the pixels
    std::string pixels;             // as stored in the file
    int64_t offBits = -1;           // -1: where the pixels start

    std::string Bytes() const
    {
        std::string info;
        YTestPut32(info, headerSize);
        if (headerSize == 12) {
            YTestPut16(info, uint32_t(width));
            YTestPut16(info, uint32_t(height));
            YTestPut16(info, planes);
            YTestPut16(info, bits);
        } else {
            YTestPut32(info, uint32_t(width));
            YTestPut32(info, uint32_t(height));
            YTestPut16(info, planes);
            YTestPut16(info, bits);
            YTestPut32(info, compression);
            YTestPut32(info, uint32_t(pixels.size()));
            YTestPut32(info, 2835);
            YTestPut32(info, 2835);
            YTestPut32(info, coloursUsed);
            YTestPut32(info, 0);
            // The masks are fields of the larger headers and follow a 40-byte one.
            for (uint32_t m : masks)
                YTestPut32(info, m);
            info.resize(headerSize + (compression == BI_BITFIELDS && headerSize == 40 ? 12 : 0), '\0');
        }
        for (uint32_t c : table) {
            info += char(c & 0xFF);
            info += char((c >> 8) & 0xFF);
            info += char((c >> 16) & 0xFF);
            if (headerSize != 12)
                info += '\0';
        }
        info += gap;
        std::string file = "BM";
        const uint32_t start = uint32_t(14 + info.size());
        YTestPut32(file, uint32_t(14 + info.size() + pixels.size()));
        YTestPut32(file, 0);
        YTestPut32(file, offBits < 0 ? start : uint32_t(offBits));
        return file + info + pixels;
    }
};

// ---- PNG ----

struct YTestPng {
    uint32_t width = 1;
    uint32_t height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<std::string> rows;  // as the PNG stores them (RGB order, big-endian 16 bits)

    std::string Bytes() const
    {
        std::string out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return std::string();
        }
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, size_t n) {
                static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
            },
            nullptr);
        png_set_IHDR(png, info, width, height, depth, colourType,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (!palette.empty())
            png_set_PLTE(png, info, palette.data(), int(palette.size()));
        png_write_info(png, info);
        std::vector<png_bytep> pointers;
        for (const std::string& r : rows)
            pointers.push_back(reinterpret_cast<png_bytep>(const_cast<char*>(r.data())));
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }
};

// ---- JPEG ----

// components 1 (grey), 3 (RGB) or 4 (CMYK); pixels row by row, top first.
inline std::string YTestJpeg(int width, int height, int components, const std::string& pixels, int quality = 95)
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
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(const_cast<char*>(pixels.data())) + cinfo.next_scanline * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}
