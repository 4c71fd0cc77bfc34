// JPEG through libjpeg(-turbo). The library's errors come back through setjmp/longjmp, so no
// object with a destructor may live in a frame the jump crosses: the decode keeps only plain
// data, and everything that owns a resource sits in the functions around it.
#include <windows.h>  // first: the library takes the system's boolean when it is defined

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

#include "base/yfile.h"
#include "gdi/ydib.h"
#include "gdi/ygdihandle.h"
#include "gdi/yimagefile.h"

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void DiscardMessage(j_common_ptr) {}

// The in-memory source: the whole file in one buffer; reading past its end supplies an
// end-of-image marker, so a file cut short shows what it holds and the library fills the
// rest, as a file that ended there would be shown.
struct MemorySource {
    jpeg_source_mgr manager;
    JOCTET endMarker[2];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    src->endMarker[0] = 0xFF;
    src->endMarker[1] = JPEG_EOI;
    src->manager.next_input_byte = src->endMarker;
    src->manager.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long n)
{
    jpeg_source_mgr* src = cinfo->src;
    if (n <= 0)
        return;
    if (static_cast<size_t>(n) > src->bytes_in_buffer) {
        src->next_input_byte += src->bytes_in_buffer;
        src->bytes_in_buffer = 0;
        return;  // the next fill reports the end
    }
    src->next_input_byte += n;
    src->bytes_in_buffer -= static_cast<size_t>(n);
}

void UseMemorySource(j_decompress_ptr cinfo, const uint8_t* data, size_t size)
{
    if (!cinfo->src) {
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
    }
    jpeg_source_mgr* src = cinfo->src;
    src->init_source = InitSource;
    src->fill_input_buffer = FillInputBuffer;
    src->skip_input_data = SkipInputData;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = TermSource;
    src->next_input_byte = data;
    src->bytes_in_buffer = size;
}

// The DIB for the decoder's output. A JPEG whose DIB cannot be made (a size above the caps
// included) is one more JPEG not loaded: the caller keeps status 301.
bool MakeDib(YDIB& dib, uint32_t width, uint32_t height, bool grey)
{
    if (width > uint32_t(kYwMaxImageSide) || height > uint32_t(kYwMaxImageSide))
        return false;
    if (!dib.CreateHeader(static_cast<int32_t>(width), static_cast<int32_t>(height), grey ? 8 : 24))
        return false;
    if (grey) {
        // Raw grey values: the standard table would colour the low ones.
        for (int32_t i = 0; i < 256; ++i)
            dib.Palette()[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        dib.SetMonochrome(true);
    }
    YScopedWindowDC screen(nullptr);
    return dib.CreateSection(screen.Get());
}

// Only plain data in this frame: see the top of the file.
int32_t DecodeJpeg(YDIB& dib, const uint8_t* data, size_t size)
{
    jpeg_decompress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpBack;
    error.manager.output_message = DiscardMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return kYwImageNotLoaded;
    }
    jpeg_create_decompress(&cinfo);
    UseMemorySource(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    bool grey;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        grey = true;
        cinfo.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        // Straight into the DIB's blue-green-red rows.
        grey = false;
        cinfo.out_color_space = JCS_EXT_BGR;
        break;
    default:  // CMYK and YCCK
        jpeg_destroy_decompress(&cinfo);
        return kYwImageNotLoaded;
    }
    jpeg_calc_output_dimensions(&cinfo);
    if (!MakeDib(dib, cinfo.output_width, cinfo.output_height, grey)) {
        jpeg_destroy_decompress(&cinfo);
        return kYwImageNotLoaded;
    }
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = dib.Row(static_cast<int32_t>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return kYwImageLoaded;
}

}  // namespace

bool YwDecodeJPEGMemory(YDIB& dib, const void* data, size_t size, int32_t& status)
{
    dib.Release();
    status = data && size ? DecodeJpeg(dib, static_cast<const uint8_t*>(data), size) : kYwImageNotLoaded;
    if (status != kYwImageLoaded)
        dib.Release();
    return status == kYwImageLoaded;
}

bool YwReadJPEGFile(YDIB& dib, const YStr& path, int32_t& status)
{
    dib.Release();
    status = kYwImageNotLoaded;
    YFileClass file;
    if (!file.Open(path, "r"))
        return false;
    const int64_t size = file.GetSize();
    // A compressed image is smaller than its pixels: anything larger is not one we take.
    if (size <= 0 || size > kYwMaxImageBytes)
        return false;
    uint8_t* data = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (!data)
        return false;
    bool ok = false;
    if (file.Read(data, static_cast<int32_t>(size)) == int32_t(size))
        ok = YwDecodeJPEGMemory(dib, data, static_cast<size_t>(size), status);
    delete[] data;
    return ok;
}
