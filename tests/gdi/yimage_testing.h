// Writers of test images, independent of the readers they test: BMP, ICO, TGA and PCX bytes
// put together field by field, PNG, JPEG, GIF, TIFF and JPEG 2000 made by the codec
// libraries' own encoders.
#pragma once

#include <windows.h>

#include <csetjmp>
#include <cstdarg>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

// ---- BMP ----

inline void YTestPut16(std::string& s, uint32_t v)
{
    // Low byte first, whatever the host's byte order: 0x1234 becomes 34 12. Higher bits of the
    // argument are dropped.
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void YTestPut32(std::string& s, uint32_t v)
{
    // The low half goes first, so 40 is written as 28 00 00 00.
    YTestPut16(s, v & 0xFFFF);
    YTestPut16(s, v >> 16);
}

// Bytes writes the fields as they are given without checking them against each other, so a test
// can describe an inconsistent file as easily as a good one.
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
    // Wider than the 32-bit field it fills, so that -1 can mean "work it out" while each 32-bit
    // offset remains usable.
    int64_t offBits = -1;           // -1: where the pixels start

    std::string Bytes() const
    {
        std::string info;
        YTestPut32(info, headerSize);
        // The core header has 16-bit sizes and ends after the depth; the other kinds share the
        // 40-byte layout below.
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
            // The text so far is 52 bytes: 40 of header and 12 of masks. Resizing cuts or extends
            // it to the size asked for: a plain 40-byte header loses the masks, one with
            // BI_BITFIELDS keeps all 52, a 108-byte one keeps them as its own fields and is filled
            // up with zeros, and a 16-byte one ends after the depth.
            info.resize(headerSize + (compression == BI_BITFIELDS && headerSize == 40 ? 12 : 0), '\0');
        }
        // Entries are stored blue, green, red, with a fourth zero byte except after a core header,
        // whose entries have three.
        for (uint32_t c : table) {
            info += char(c & 0xFF);
            info += char((c >> 8) & 0xFF);
            info += char((c >> 16) & 0xFF);
            if (headerSize != 12)
                info += '\0';
        }
        info += gap;
        std::string file = "BM";
        // The file header is 14 bytes and info already includes the table and the gap, so a
        // 40-byte header with neither puts the pixels at 54.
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
        // No error handlers are given, so libpng's own is used, which jumps back to the setjmp
        // below.
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // An error in one of the later libpng calls lands here: the structures are freed and the
        // caller gets an empty string instead of a partial file.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return std::string();
        }
        // The output string travels as libpng's I/O pointer, and each block written is appended to
        // it.
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, size_t n) {
                static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
            },
            nullptr);
        // The header values come first because the palette and png_write_info depend on them; the
        // palette has to be set before png_write_info, which writes it out.
        png_set_IHDR(png, info, width, height, depth, colourType,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (!palette.empty())
            png_set_PLTE(png, info, palette.data(), int(palette.size()));
        png_write_info(png, info);
        std::vector<png_bytep> pointers;
        // libpng reads height pointers and a full row behind each, so rows must hold at least
        // height strings of the right length. The const_cast only suits the signature.
        for (const std::string& r : rows)
            pointers.push_back(reinterpret_cast<png_bytep>(const_cast<char*>(r.data())));
        // Takes complete rows even for an interlaced image and makes the seven Adam7 passes
        // itself.
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }
};

// ---- JPEG ----

// components 1 (grey), 3 (RGB) or 4 (CMYK); pixels row by row, top first.
inline std::string YTestJpeg(int width, int height, int components, const std::string& pixels, int quality = 95,
                             bool progressive = false)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // The error manager is attached before the compressor is created, since creation can already
    // report errors. The standard one ends the process on a fatal error, so there is no failure
    // result to check.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the memory and enlarges it as needed; it belongs to
    // this function, which frees it at the end.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    // Must be set before jpeg_set_defaults, which chooses the file's colour space from it.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The scan script replaces the single-scan default, so it has to come after the defaults.
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(const_cast<char*>(pixels.data())) + cinfo.next_scanline * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the last data and settles buffer and size; copying them any earlier would give a
    // truncated file.
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

// ---- GIF ----

struct YTestGifFrame {
    // The position is relative to the screen of YTestGif, so a frame may cover just a part of it.
    int left = 0, top = 0, width = 1, height = 1;
    bool interlaced = false;
    std::vector<GifColorType> colours;  // a local colour table when not empty
    std::string pixels;                 // indices, rows top first
};

struct YTestGif {
    int width = 1, height = 1;
    int background = 0;
    std::vector<GifColorType> colours;  // the global colour table when not empty (2^n entries)
    bool transparency = false;          // a graphic control block before the first frame
    std::vector<YTestGifFrame> frames;

    std::string Bytes() const
    {
        std::string out;
        int error = 0;
        // giflib passes the output string back through UserData; the callback returns the number
        // of bytes taken, and fewer than n would count as a write error.
        GifFileType* gif = EGifOpen(
            &out,
            [](GifFileType* g, const GifByteType* data, int n) {
                static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), size_t(n));
                return n;
            },
            &error);
        // giflib makes a colour map only for a power-of-two count and returns null otherwise.
        ColorMapObject* global = colours.empty() ? nullptr : GifMakeMapObject(int(colours.size()), colours.data());
        EGifPutScreenDesc(gif, width, height, 8, background, global);
        // The screen descriptor keeps its own copy of the map, so this one can be released at
        // once; the local maps below are handled the same way.
        GifFreeMapObject(global);
        if (transparency) {
            // The first byte's lowest bit switches transparency on, the two zeros are the delay,
            // and the last byte is the index.
            const GifByteType control[4] = {1, 0, 0, 3};  // transparent index 3
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        for (const YTestGifFrame& f : frames) {
            ColorMapObject* local =
                f.colours.empty() ? nullptr : GifMakeMapObject(int(f.colours.size()), f.colours.data());
            EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local);
            GifFreeMapObject(local);
            // Interlaced rows are written in the order of the four passes.
            std::vector<int> order;
            // For 8 interlaced rows the order is 0, then 4, then 2 and 6, then 1, 3, 5 and 7. A
            // plain frame makes one pass from 0 in steps of 1.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < (f.interlaced ? 4 : 1); ++pass)
                for (int r = f.interlaced ? start[pass] : 0; r < f.height; r += f.interlaced ? step[pass] : 1)
                    order.push_back(r);
            for (int r : order) {
                // Rows are picked by their place in the image, so pixels stay top first even when
                // interlaced. The copy is there because EGifPutLine wants a writable row.
                std::string line = f.pixels.substr(size_t(r) * size_t(f.width), size_t(f.width));
                EGifPutLine(gif, reinterpret_cast<GifPixelType*>(&line[0]), f.width);
            }
        }
        // Writes the trailer and frees the GIF handle, so out is a complete file only after this
        // call.
        EGifCloseFile(gif, &error);
        return out;
    }
};

// ---- TIFF ----

struct YTestTiff {
    // The defaults describe an uncompressed RGB image in strips. Palette images need all three
    // colour vectors with 2^bits entries each, because libtiff takes the count from the depth.
    uint32_t width = 1, height = 1;
    uint16_t bits = 8, samples = 3;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint32_t rowsPerStrip = 2;
    uint32_t tile = 0;                           // tile side (a multiple of 16); 0: strips
    std::vector<uint16_t> extraSamples;          // EXTRASAMPLE_* of the samples after the colour
    std::vector<uint16_t> red, green, blue;      // the colour map of palette images
    std::string pixels;  // rows top first as stored; separate planes one after another

    std::string Bytes() const
    {
        // Stands in for a file: libtiff does not write strictly forwards but returns to fill in
        // offsets, so a position is kept beside the bytes.
        struct Memory {
            std::string bytes;
            toff_t pos = 0;
        } m;
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        // Returning 1 marks the message as handled, which keeps it from libtiff's global handlers
        // and so out of the test output.
        auto quiet = [](TIFF*, void*, const char*, const char*, va_list) { return 1; };
        TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
        TIFF* tif = TIFFClientOpenExt(
            "test", "w", &m,
            [](thandle_t h, void* out, tmsize_t n) -> tmsize_t {
                auto* mm = static_cast<Memory*>(h);
                // A position at or past the end leaves nothing to read; otherwise the count is cut
                // to what remains.
                const size_t have = mm->pos < mm->bytes.size() ? mm->bytes.size() - size_t(mm->pos) : 0;
                const size_t count = size_t(n) < have ? size_t(n) : have;
                std::memcpy(out, mm->bytes.data() + mm->pos, count);
                mm->pos += count;
                return tmsize_t(count);
            },
            [](thandle_t h, void* in, tmsize_t n) -> tmsize_t {
                auto* mm = static_cast<Memory*>(h);
                // Grows only when the write passes the end, so going back to patch earlier bytes
                // leaves the length alone.
                if (mm->bytes.size() < mm->pos + size_t(n))
                    mm->bytes.resize(size_t(mm->pos) + size_t(n));
                std::memcpy(&mm->bytes[size_t(mm->pos)], in, size_t(n));
                mm->pos += toff_t(n);
                return n;
            },
            [](thandle_t h, toff_t offset, int whence) -> toff_t {
                auto* mm = static_cast<Memory*>(h);
                // The position may move beyond the end; the next write then fills the hole with
                // zeros through resize.
                mm->pos = (whence == SEEK_CUR ? mm->pos : whence == SEEK_END ? mm->bytes.size() : 0) + offset;
                return mm->pos;
            },
            [](thandle_t) { return 0; }, [](thandle_t h) -> toff_t { return static_cast<Memory*>(h)->bytes.size(); },
            [](thandle_t, void**, toff_t*) { return 0; }, [](thandle_t, void*, toff_t) {}, options);
        // The open call has taken over the handlers, so the options need not outlive it.
        TIFFOpenOptionsFree(options);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, planar);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
        if (!extraSamples.empty())
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(extraSamples.size()), extraSamples.data());
        if (!red.empty())
            TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        // These tags belong to the JPEG codec and exist only once the compression is set. In RGB
        // mode the library converts to YCbCr itself, so pixels holds RGB even for a YCbCr file.
        if (compression == COMPRESSION_JPEG) {
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
            if (photometric == PHOTOMETRIC_YCBCR)
                TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
        const uint16_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
        // Rounded up to whole bytes: 5 samples of 4 bits take 3. With separate planes a line holds
        // one sample a pixel, so 4 RGB pixels of 8 bits take 4 bytes a line instead of 12.
        const size_t lineBytes = (size_t(width) * bits * (planes == 1 ? samples : 1) + 7) / 8;
        // The tiled branch copies pixels with all their samples together and writes sample plane
        // 0, so it is for the contiguous layout.
        if (tile) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
            const size_t pixelBytes = size_t(bits) * samples / 8;  // whole bytes: 8-bit samples here
            std::string t(size_t(tile) * tile * pixelBytes, '\0');
            for (uint32_t ty = 0; ty < height; ty += tile)
                for (uint32_t tx = 0; tx < width; tx += tile) {
                    // Tiles are always written whole. At the right and bottom edges only part is
                    // covered, and clearing first keeps the previous tile's pixels out: for a
                    // width of 20 and tiles of 16, the second has 4 columns of image and 12 of
                    // zeros.
                    std::fill(t.begin(), t.end(), '\0');
                    for (uint32_t y = ty; y < height && y < ty + tile; ++y)
                        for (uint32_t x = tx; x < width && x < tx + tile; ++x)
                            std::memcpy(&t[((y - ty) * tile + (x - tx)) * pixelBytes],
                                        pixels.data() + y * lineBytes + x * pixelBytes, pixelBytes);
                    TIFFWriteTile(tif, &t[0], tx, ty, 0, 0);
                }
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
            for (uint16_t p = 0; p < planes; ++p)
                for (uint32_t y = 0; y < height; ++y) {
                    std::string line = pixels.substr((size_t(p) * height + y) * lineBytes, lineBytes);
                    TIFFWriteScanline(tif, &line[0], y, p);
                }
        }
        // Writes out what is pending and the directory, then frees the handle; m must still exist
        // here, and its bytes are incomplete before.
        TIFFClose(tif);
        return m.bytes;
    }
};

// ---- JPEG 2000 ----

struct YTestJp2 {
    // The size and precision apply to all components, so there is no subsampling, and each
    // component should have width x height samples.
    uint32_t width = 1, height = 1;
    uint32_t precision = 8;
    bool isSigned = false;
    bool codestream = false;  // a bare codestream instead of the JP2 file format
    OPJ_COLOR_SPACE colourSpace = OPJ_CLRSPC_SRGB;
    std::vector<std::vector<int32_t>> components;  // samples, rows top first

    // Lossless (the reversible wavelet, one quality layer).
    std::string Bytes() const
    {
        std::vector<opj_image_cmptparm_t> parameters(components.size());
        for (opj_image_cmptparm_t& c : parameters) {
            std::memset(&c, 0, sizeof c);
            // A step of 1 in both directions gives each component the full resolution.
            c.dx = c.dy = 1;
            c.w = width;
            c.h = height;
            c.prec = precision;
            c.sgnd = isSigned;
        }
        opj_image_t* image = opj_image_create(OPJ_UINT32(parameters.size()), parameters.data(), colourSpace);
        // opj_image_create sizes the components but leaves the image area to the caller; with the
        // origin at 0, the far corner equals the size.
        image->x1 = width;
        image->y1 = height;
        // Samples stay 32-bit integers whatever the precision. The length comes from the test's
        // vector, which must not exceed the width x height samples allocated.
        for (size_t c = 0; c < components.size(); ++c)
            std::memcpy(image->comps[c].data, components[c].data(), components[c].size() * sizeof(int32_t));
        opj_cparameters_t settings;
        opj_set_default_encoder_parameters(&settings);
        // One layer with rate 0 means nothing is discarded, which keeps the result lossless and
        // lets tests compare exact samples.
        settings.tcp_numlayers = 1;
        settings.tcp_rates[0] = 0;
        settings.cp_disto_alloc = 1;
        // The colour transform works on three components, so it is left off for grey or grey with
        // alpha.
        settings.tcp_mct = components.size() >= 3 ? 1 : 0;
        int resolutions = 1;
        // Each further resolution halves the sides, and the loop stops before one would reach 0.
        // An 8 x 3 image gets 2, since 3 >> 2 is 0; a 1 x 1 image gets 1, and 6 is the ceiling.
        while (resolutions < 6 && (width >> resolutions) > 0 && (height >> resolutions) > 0)
            ++resolutions;
        settings.numresolution = resolutions;
        opj_codec_t* codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
        struct Memory {
            std::string bytes;
            size_t pos = 0;
        } m;
        opj_stream_t* stream = opj_stream_create(4096, OPJ_FALSE);
        // No free function is passed, because m is a local that this function owns.
        opj_stream_set_user_data(stream, &m, nullptr);
        opj_stream_set_write_function(stream, [](void* in, OPJ_SIZE_T n, void* user) -> OPJ_SIZE_T {
            auto* mm = static_cast<Memory*>(user);
            // The encoder may return to fill in lengths it did not know earlier, so the string
            // grows only when a write goes beyond its end.
            if (mm->bytes.size() < mm->pos + n)
                mm->bytes.resize(mm->pos + n);
            std::memcpy(&mm->bytes[mm->pos], in, n);
            mm->pos += n;
            return n;
        });
        // Only moves the position; bytes skipped at the end become zeros when the next write
        // enlarges the string.
        opj_stream_set_skip_function(stream, [](OPJ_OFF_T n, void* user) -> OPJ_OFF_T {
            static_cast<Memory*>(user)->pos += size_t(n);
            return n;
        });
        opj_stream_set_seek_function(stream, [](OPJ_OFF_T to, void* user) -> OPJ_BOOL {
            static_cast<Memory*>(user)->pos = size_t(to);
            return OPJ_TRUE;
        });
        // The steps must run in this order, and the first failure stops the chain. The objects are
        // released either way, and a failure gives an empty string.
        const bool ok = opj_setup_encoder(codec, &settings, image) && opj_start_compress(codec, image, stream) &&
                        opj_encode(codec, stream) && opj_end_compress(codec, stream);
        opj_stream_destroy(stream);
        opj_destroy_codec(codec);
        opj_image_destroy(image);
        return ok ? m.bytes : std::string();
    }
};

// ---- ICO ----

struct YTestIconImage {
    // The size feeds both the image's own header and the directory entry that YTestIco writes; for
    // a PNG image it reaches the directory alone.
    int32_t width = 1, height = 1;
    uint16_t bits = 8;
    std::vector<uint32_t> table;  // 0x00RRGGBB; written as the header's colours used
    std::string pixels;           // the colour rows as stored (bottom first, padded to 4 bytes)
    bool mask = true;             // the transparency rows after them
    std::string png;              // instead of the bitmap form when not empty

    std::string Bytes() const
    {
        if (!png.empty())
            return png;
        std::string s;
        YTestPut32(s, 40);
        YTestPut32(s, uint32_t(width));
        // An icon's header counts the colour and mask rows together, so a height of 5 is stored as
        // 10. It is doubled even when mask is false, which makes a file that lacks its mask rows.
        YTestPut32(s, uint32_t(height * 2));
        YTestPut16(s, 1);
        YTestPut16(s, bits);
        YTestPut32(s, 0);
        YTestPut32(s, 0);
        YTestPut32(s, 0);
        YTestPut32(s, 0);
        YTestPut32(s, uint32_t(table.size()));
        YTestPut32(s, 0);
        for (uint32_t c : table)
            YTestPut32(s, c);
        s += pixels;
        // One bit a pixel in rows padded to 4 bytes: 5 x 5 pixels need 20 bytes. Zero bits mean
        // opaque.
        if (mask)
            s += std::string(size_t((width + 31) / 32 * 4 * height), '\0');
        return s;
    }
};

// Writes the directory and collects the image bytes separately, because all entries come before
// the first image.
inline std::string YTestIco(const std::vector<YTestIconImage>& images)
{
    std::string s;
    YTestPut16(s, 0);
    YTestPut16(s, 1);
    YTestPut16(s, uint32_t(images.size()));
    // The first image follows the 6-byte header and the 16-byte entries, so with two images it
    // starts at 38; each image then moves the offset on by its length.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    std::string data;
    for (const YTestIconImage& i : images) {
        const std::string bytes = i.Bytes();
        // The directory has one byte a side, so 256 becomes 0, the format's notation for it, and
        // larger sizes lose their high bits; the image's own header keeps the full value.
        s += char(i.width & 0xFF);
        s += char(i.height & 0xFF);
        // 1 bit gives 2 colours and 4 bits give 16, while 256 does not fit the byte and becomes 0,
        // as for the depths without a palette.
        s += char(i.bits <= 8 ? (1 << i.bits) & 0xFF : 0);
        s += '\0';
        YTestPut16(s, 1);
        YTestPut16(s, i.bits);
        YTestPut32(s, uint32_t(bytes.size()));
        YTestPut32(s, offset);
        offset += uint32_t(bytes.size());
        data += bytes;
    }
    return s + data;
}

// ---- TGA ----

struct YTestTga {
    // Bytes copies type and pixels unchanged, so for an encoded type the caller passes its pixels
    // through YTestTgaRle first.
    uint8_t type = 2;  // 1 colour-mapped, 2 true colour, 3 grey; +8 run-length encoded
    uint16_t width = 1, height = 1;
    uint8_t depth = 24;
    uint8_t descriptor = 0;  // 0x20: top row first, 0x10: right column first
    std::string id;
    uint16_t mapFirst = 0;
    uint8_t mapEntryBits = 24;
    std::string map;     // the colour map's entries as stored
    std::string pixels;  // as stored, in stored order (plain pixels; RLE when encoded)

    std::string Bytes() const
    {
        std::string s;
        // The length field is one byte, so an id can have at most 255 characters.
        s += char(id.size());
        s += char(map.empty() ? 0 : 1);
        s += char(type);
        YTestPut16(s, mapFirst);
        // The count comes from the bytes given, with entry bits rounded up to whole bytes: 768
        // bytes of 24-bit entries are 256, and 15-bit entries take 2 bytes each.
        YTestPut16(s, map.empty() ? 0 : uint32_t(map.size() / ((mapEntryBits + 7) / 8)));
        s += char(map.empty() ? 0 : mapEntryBits);
        YTestPut16(s, 0);
        YTestPut16(s, 0);
        YTestPut16(s, width);
        YTestPut16(s, height);
        s += char(depth);
        s += char(descriptor);
        return s + id + map + pixels;
    }
};

// Run-length packets for pixels of n bytes: runs of equal pixels (2 to 128) as run packets,
// the rest as raw packets; packets run on across rows.
inline std::string YTestTgaRle(const std::string& pixels, size_t n)
{
    std::string out;
    // Only whole pixels are encoded; leftover bytes at the end are ignored.
    const size_t count = pixels.size() / n;
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        // The limit is 128 because a packet stores its length less one in 7 bits.
        while (i + run < count && run < 128 && pixels.compare(i * n, n, pixels, (i + run) * n, n) == 0)
            ++run;
        if (run >= 2) {
            // The top bit marks a run packet, and the pixel follows once: five equal pixels give
            // 0x84 and one pixel.
            out += char(0x80 | (run - 1));
            out += pixels.substr(i * n, n);
            i += run;
            continue;
        }
        size_t raw = 1;
        // A raw packet stops before a pixel that equals its successor, so that pair can start a
        // run. For A B C C it takes A and B with header 1, then the outer loop writes 0x81 and C.
        // The last pixel has no successor and is always accepted.
        while (i + raw < count && raw < 128 &&
               (i + raw + 1 >= count || pixels.compare((i + raw) * n, n, pixels, (i + raw + 1) * n, n) != 0))
            ++raw;
        out += char(raw - 1);
        out += pixels.substr(i * n, raw * n);
        i += raw;
    }
    return out;
}

// ---- PCX ----

struct YTestPcx {
    uint8_t version = 5;
    uint8_t encoding = 1;  // 1: run-length encoded
    uint8_t bits = 8;      // a plane's bits a pixel
    uint8_t planes = 1;
    uint16_t width = 1, height = 1;
    uint16_t lineBytes = 0;            // 0: the least even count
    std::vector<uint32_t> egaColours;  // the header's 16 colours, 0x00RRGGBB
    std::vector<uint32_t> colours;     // the 256 colours after the image, when not empty
    std::string lines;                 // scan lines as stored before encoding (lineBytes x planes each)

    uint16_t LineBytes() const
    {
        // Rounded up to bytes and then to an even count: 10 pixels of 4 bits need 5 bytes and get
        // 6. A nonzero lineBytes is used as it is, even when too small.
        const uint32_t least = (uint32_t(width) * bits + 7) / 8;
        return lineBytes ? lineBytes : uint16_t((least + 1) & ~1u);
    }

    std::string Bytes() const
    {
        std::string s;
        s += char(0x0A);
        s += char(version);
        s += char(encoding);
        s += char(bits);
        YTestPut16(s, 0);
        YTestPut16(s, 0);
        // The header holds the last column and row, counted from the zeros before, not the size: a
        // width of 1 is stored as 0.
        YTestPut16(s, width - 1u);
        YTestPut16(s, height - 1u);
        YTestPut16(s, 72);
        YTestPut16(s, 72);
        // The header always has room for 16 colours of 3 bytes, red first; those not given are
        // black.
        for (size_t i = 0; i < 16; ++i) {
            const uint32_t c = i < egaColours.size() ? egaColours[i] : 0;
            s += char(c >> 16);
            s += char(c >> 8);
            s += char(c);
        }
        s += '\0';
        s += char(planes);
        YTestPut16(s, LineBytes());
        YTestPut16(s, 1);
        // Fills the rest of the fixed 128-byte header, so the image data starts at 128.
        s.resize(128, '\0');
        if (encoding == 0) {
            s += lines;
        } else {
            // Runs of up to 63; a single byte of 0xC0 or above needs a run of one.
            size_t i = 0;
            // The lines are encoded as one sequence, so a run may cross from one plane or scan
            // line into the next.
            while (i < lines.size()) {
                size_t run = 1;
                while (i + run < lines.size() && run < 63 && lines[i + run] == lines[i])
                    ++run;
                // The two top bits mark a count, which is why a lone byte with both set needs one.
                // Three bytes 05 become C3 05, a single C5 becomes C1 C5, and a single 05 stays as
                // it is.
                if (run > 1 || (uint8_t(lines[i]) & 0xC0) == 0xC0)
                    s += char(0xC0 | run);
                s += lines[i];
                i += run;
            }
        }
        // The palette is a marker byte of 12 and 768 bytes of colours, padded with black, so it
        // always takes the last 769 bytes of the file, where readers look for it.
        if (!colours.empty()) {
            s += char(12);
            for (size_t i = 0; i < 256; ++i) {
                const uint32_t c = i < colours.size() ? colours[i] : 0;
                s += char(c >> 16);
                s += char(c >> 8);
                s += char(c);
            }
        }
        return s;
    }
};
