#include "ychartpng.h"

#include <zlib.h>

#include <cstring>
#include <cstdlib>

namespace {

const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
// Far above any chart (a 2000 x 2000 stitch chart is 4000 pixels across).
constexpr int32_t kMaxSide = 16384;

void PutU32BE(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

uint32_t GetU32BE(const std::string& in, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<uint8_t>(in[at + i]);
    return v;
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutU32BE(out, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    PutU32BE(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                             static_cast<uInt>(body.size()))));
}

int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

bool Fail(std::string& error, const char* reason)
{
    error = reason;
    return false;
}

}  // namespace

std::string YPngEncode(const YPngImage& image, int level)
{
    const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.Channels());
    if (image.width < 1 || image.height < 1 || image.width > kMaxSide || image.height > kMaxSide ||
        image.pixels.size() != rowBytes * static_cast<size_t>(image.height))
        return std::string();
    std::string raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + rowBytes * static_cast<size_t>(y), rowBytes);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), level) != Z_OK)
        return std::string();
    packed.resize(packedSize);

    std::string header;
    PutU32BE(header, static_cast<uint32_t>(image.width));
    PutU32BE(header, static_cast<uint32_t>(image.height));
    header.push_back(8);                                     // bit depth
    header.push_back(static_cast<char>(image.colourType));
    header.append(3, '\0');                                  // deflate, filter set 0, no interlace
    std::string out(kSignature, sizeof kSignature);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", std::string());
    return out;
}

bool YPngDecode(const std::string& bytes, YPngImage& out, std::string& error)
{
    out = YPngImage();
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return Fail(error, "no PNG signature");
    size_t at = sizeof kSignature;
    bool haveHeader = false, ended = false;
    std::string packed;
    while (!ended) {
        if (bytes.size() - at < 12)
            return Fail(error, "cut inside a chunk");
        const uint32_t length = GetU32BE(bytes, at);
        if (length > bytes.size() - at - 12)
            return Fail(error, "cut inside a chunk");
        const std::string type = bytes.substr(at + 4, 4);
        const uint32_t crc = GetU32BE(bytes, at + 8 + length);
        if (crc != static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4)))
            return Fail(error, "chunk CRC mismatch");
        const std::string data = bytes.substr(at + 8, length);
        at += 12 + static_cast<size_t>(length);
        if (type == "IHDR") {
            if (haveHeader || length != 13)
                return Fail(error, "bad IHDR");
            const uint32_t w = GetU32BE(data, 0), h = GetU32BE(data, 4);
            if (w < 1 || h < 1 || w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide))
                return Fail(error, "image size out of range");
            if (data[8] != 8 || (data[9] != kYPngGrey && data[9] != kYPngRgb) || data[10] != 0 || data[11] != 0 ||
                data[12] != 0)
                return Fail(error, "not 8-bit grey or RGB without interlace");
            out.width = static_cast<int32_t>(w);
            out.height = static_cast<int32_t>(h);
            out.colourType = data[9];
            haveHeader = true;
        } else if (type == "IDAT") {
            if (!haveHeader)
                return Fail(error, "IDAT before IHDR");
            packed += data;
        } else if (type == "IEND") {
            ended = true;
        } else if ((type[0] & 0x20) == 0) {
            return Fail(error, "unknown critical chunk");
        }
    }
    if (!haveHeader)
        return Fail(error, "no IHDR");
    const size_t rowBytes = static_cast<size_t>(out.width) * static_cast<size_t>(out.Channels());
    std::string raw((rowBytes + 1) * static_cast<size_t>(out.height), '\0');
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(reinterpret_cast<Bytef*>(&raw[0]), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return Fail(error, "image data does not inflate to the image size");

    const size_t bpp = static_cast<size_t>(out.Channels());
    out.pixels.assign(rowBytes * static_cast<size_t>(out.height), 0);
    for (int32_t y = 0; y < out.height; ++y) {
        const uint8_t filter = static_cast<uint8_t>(raw[(rowBytes + 1) * static_cast<size_t>(y)]);
        const uint8_t* src = reinterpret_cast<const uint8_t*>(raw.data()) + (rowBytes + 1) * static_cast<size_t>(y) + 1;
        uint8_t* row = out.pixels.data() + rowBytes * static_cast<size_t>(y);
        const uint8_t* up = y > 0 ? row - rowBytes : nullptr;
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = up ? up[i] : 0;
            const int c = (up && i >= bpp) ? up[i - bpp] : 0;
            int v = src[i];
            switch (filter) {
            case 0: break;
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += Paeth(a, b, c); break;
            default: out = YPngImage(); return Fail(error, "unknown row filter");
            }
            row[i] = static_cast<uint8_t>(v & 0xFF);
        }
    }
    return true;
}
