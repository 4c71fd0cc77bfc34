// JPEG 2000 through openjpeg, from memory: the JP2 file format or a bare codestream.
//
//   JPEG 2000                                YDIB
//   1 component (2: grey and alpha)          8 bits, linear grey table
//   3 components (4: alpha dropped), RGB     24 bits
//   YCC or CMYK colour spaces, components of different sizes (subsampled)
//                                            refused: not converted
//
// Samples of other precisions are scaled to 8 bits, signed ones moved up to start at 0.
// The decoder runs in strict mode: a codestream cut short fails instead of giving a blurred
// image. The decoder's working planes (4 bytes a sample) are capped before they are made.
#include <cstring>
#include <memory>

#include <openjpeg.h>

#include "gdi/ydib.h"
#include "gdi/yimagedecode.h"
#include "gdi/yimagefile.h"

namespace {

// The decoder holds every component at 4 bytes a sample while it works.
constexpr uint64_t kMaxSampleBytes = uint64_t(2) * uint64_t(kYwMaxImageBytes);

const uint8_t kJp2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'};
const uint8_t kCodestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};

// The read position over a buffer the stream borrows and does not free. The callbacks below keep
// pos at or below size, so size - pos cannot wrap.
struct MemoryStream {
    const uint8_t* data;
    OPJ_UINT64 size;
    OPJ_UINT64 pos;
};

// Hands out at most what is left: at position 90 of 100, a request for 64 bytes copies 10 and
// returns 10. At the end it returns -1 cast to the unsigned size type, which openjpeg takes as the
// end of the stream; 0 would not say that.
OPJ_SIZE_T ReadMemory(void* out, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (s->pos >= s->size)
        return OPJ_SIZE_T(-1);
    const OPJ_UINT64 count = n < s->size - s->pos ? n : s->size - s->pos;
    std::memcpy(out, s->data + s->pos, size_t(count));
    s->pos += count;
    return OPJ_SIZE_T(count);
}

// Moving back past the start is refused with the position unchanged. Moving forward stops at the
// end and returns the distance really covered: at position 90 of 100, a skip of 64 returns 10.
OPJ_OFF_T SkipMemory(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (n < 0) {
        if (OPJ_UINT64(-n) > s->pos)
            return -1;
        s->pos -= OPJ_UINT64(-n);
        return n;
    }
    const OPJ_UINT64 step = OPJ_UINT64(n) < s->size - s->pos ? OPJ_UINT64(n) : s->size - s->pos;
    s->pos += step;
    return OPJ_OFF_T(step);
}

// The position just past the last byte is allowed; the next read there reports the end.
OPJ_BOOL SeekMemory(OPJ_OFF_T to, void* user)
{
    auto* s = static_cast<MemoryStream*>(user);
    if (to < 0 || OPJ_UINT64(to) > s->size)
        return OPJ_FALSE;
    s->pos = OPJ_UINT64(to);
    return OPJ_TRUE;
}

// Installed for errors, warnings and information alike, so failures show only through return
// values.
void Quiet(const char*, void*) {}

struct CodecFree {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamFree {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageFree {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// One sample scaled to 8 bits.
uint8_t Sample8(OPJ_INT32 v, const opj_image_comp_t& c)
{
    // Signed samples are shifted by half their range: at 8 bits, -128 becomes 0 and 127 becomes
    // 255. The 64-bit type keeps the sum from overflowing.
    int64_t value = c.sgnd ? int64_t(v) + (int64_t(1) << (c.prec - 1)) : int64_t(v);
    const int64_t top = (int64_t(1) << c.prec) - 1;
    // Clamped because a value outside the declared precision would wrap in the cast to a byte.
    value = value < 0 ? 0 : value > top ? top : value;
    // High bits are kept for deep samples, so 4095 at 12 bits gives 255. Shallow ones are
    // stretched instead: at 5 bits, 16 gives 16 * 255 / 31 = 131. The caller has checked that prec
    // is 1 to 16, which keeps the shifts valid and top above 0.
    if (c.prec > 8)
        return uint8_t(value >> (c.prec - 8));
    return uint8_t(value * 255 / top);
}

int32_t DecodeJp2(YDIB& dib, const uint8_t* data, size_t size)
{
    // The leading bytes decide the format, not the file's name, so a bare codestream named .jp2
    // still decodes.
    OPJ_CODEC_FORMAT format;
    if (size >= sizeof kJp2Signature && std::memcmp(data, kJp2Signature, sizeof kJp2Signature) == 0)
        format = OPJ_CODEC_JP2;
    else if (size >= sizeof kCodestreamStart && std::memcmp(data, kCodestreamStart, sizeof kCodestreamStart) == 0)
        format = OPJ_CODEC_J2K;
    else
        return kYwImageDecoderFailed;

    std::unique_ptr<opj_codec_t, CodecFree> codec(opj_create_decompress(format));
    if (!codec)
        return kYwImageDecoderFailed;
    opj_set_error_handler(codec.get(), Quiet, nullptr);
    opj_set_warning_handler(codec.get(), Quiet, nullptr);
    opj_set_info_handler(codec.get(), Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters) || !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
        return kYwImageDecoderFailed;

    // Declared before the stream so that it outlives it: the stream keeps a pointer to this local.
    // The null passed with it below means there is nothing for the stream to free.
    MemoryStream memory{data, size, 0};
    std::unique_ptr<opj_stream_t, StreamFree> stream(opj_stream_create(64 * 1024, OPJ_TRUE));
    if (!stream)
        return kYwImageDecoderFailed;
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    // openjpeg needs the total length to work out how many bytes are left.
    opj_stream_set_user_data_length(stream.get(), memory.size);
    opj_stream_set_read_function(stream.get(), ReadMemory);
    opj_stream_set_skip_function(stream.get(), SkipMemory);
    opj_stream_set_seek_function(stream.get(), SeekMemory);

    opj_image_t* header = nullptr;
    const bool read = opj_read_header(stream.get(), codec.get(), &header);
    // Owned before the result is tested, so an image handed back by a failed header read is freed
    // too.
    std::unique_ptr<opj_image_t, ImageFree> image(header);
    if (!read || !image || image->x1 <= image->x0 || image->y1 <= image->y0 || image->numcomps == 0 ||
        image->numcomps > 4)
        return kYwImageDecoderFailed;
    // The image's area is given by two corners, x0 = 100 and x1 = 740 making a width of 640. The
    // check above ensures that neither subtraction wraps. The plane size below is worked out in 64
    // bits: 10000 by 10000 with 3 components comes to 1,200,000,000 bytes.
    const uint32_t width = image->x1 - image->x0;
    const uint32_t height = image->y1 - image->y0;
    // Before the decoder allocates its planes.
    if (width > uint32_t(kYwMaxImageSide) || height > uint32_t(kYwMaxImageSide) ||
        uint64_t(width) * height * 4 * image->numcomps > kMaxSampleBytes)
        return kYwImageDIBNotCreated;
    // Both calls must succeed: the second reads what follows the image data and finishes the
    // decode.
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return kYwImageDecoderFailed;
    // The file format's colour space is known once decoded.
    const bool colour = image->numcomps >= 3;
    // Only spaces known to need conversion are refused; an unspecified space with 3 or 4
    // components is taken as RGB.
    if (colour && (image->color_space == OPJ_CLRSPC_SYCC || image->color_space == OPJ_CLRSPC_EYCC ||
                   image->color_space == OPJ_CLRSPC_CMYK))
        return kYwImageDecoderFailed;

    // The first component is the grey level, or the first three are red, green and blue. Later
    // ones are left unread.
    const uint32_t used = colour ? 3 : 1;
    if (image->numcomps < used)  // a palette may change the count while decoding
        return kYwImageDecoderFailed;
    // The copy below indexes each plane as width by height, so a smaller or absent plane would be
    // read out of bounds. Checking the precision here also meets what Sample8 relies on.
    for (uint32_t c = 0; c < used; ++c) {
        const opj_image_comp_t& comp = image->comps[c];
        if (!comp.data || comp.w != width || comp.h != height || comp.prec < 1 || comp.prec > 16)
            return kYwImageDecoderFailed;
    }
    const int32_t made = colour ? YwMakeDecodedDIB(dib, int32_t(width), int32_t(height), 24, nullptr, 0)
                                : YwMakeDecodedDIB(dib, int32_t(width), int32_t(height), 8, nullptr, 0, true);
    if (made != kYwImageLoaded)
        return made;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = dib.Row(int32_t(y));
        // Planes are packed without row padding, unlike the DIB, whose row start comes from Row.
        // The index is formed as size_t so that y * width is not cut to 32 bits on a 64-bit build.
        const size_t at = size_t(y) * width;
        if (!colour) {
            for (uint32_t x = 0; x < width; ++x)
                row[x] = Sample8(image->comps[0].data[at + x], image->comps[0]);
            continue;
        }
        for (uint32_t x = 0; x < width; ++x) {
            // DIB pixels are stored blue, green, red, so component 2 goes into the first byte and
            // component 0 into the third.
            row[3 * x] = Sample8(image->comps[2].data[at + x], image->comps[2]);
            row[3 * x + 1] = Sample8(image->comps[1].data[at + x], image->comps[1]);
            row[3 * x + 2] = Sample8(image->comps[0].data[at + x], image->comps[0]);
        }
    }
    return kYwImageLoaded;
}

}  // namespace

bool YwDecodeJP2Memory(YDIB& dib, const void* data, size_t size, int32_t& status)
{
    // Emptied before decoding and again after any failure, since DecodeJp2 can fail with the
    // header already made. Null or empty input gets the decoder status without reaching it.
    dib.Release();
    status = data && size ? DecodeJp2(dib, static_cast<const uint8_t*>(data), size) : kYwImageDecoderFailed;
    if (status != kYwImageLoaded)
        dib.Release();
    return status == kYwImageLoaded;
}

bool YwReadJP2File(YDIB& dib, const YStr& path, int32_t& status)
{
    // Needed here as well: when the file cannot be read, the decoder and its own release do not
    // run. The status is then the one the read set; otherwise the decoder's replaces it.
    dib.Release();
    YImageBytes bytes;
    return YwReadImageBytes(path, bytes, status) && YwDecodeJP2Memory(dib, bytes.data.get(), bytes.size, status);
}
