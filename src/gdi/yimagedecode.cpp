/*
 * Holds the two steps an image reader needs around its own decoding: getting a file's bytes into
 * memory, and giving the YDIB its header, colour table and pixel section. A reader calls
 * YwReadImageBytes first, decodes from that buffer until the size and depth are known, then calls
 * YwMakeDecodedDIB and fills the rows. Both report with load status codes, so a caller can pass a
 * failure on unchanged.
 */
#include "gdi/yimagedecode.h"

#include <cstring>
#include <new>

#include "base/yfile.h"
#include "gdi/ydib.h"
#include "gdi/ygdihandle.h"
#include "gdi/yimagefile.h"

bool YwReadImageBytes(const YStr& path, YImageBytes& out, int32_t& status)
{
    out = YImageBytes();
    YFileClass file;
    if (!file.Open(path, "r")) {
        status = kYwImageFileNotOpened;
        return false;
    }
    // Set ahead of the checks, so each early return below reports it. A successful read leaves it
    // standing too: the decoder that runs next has to overwrite it.
    status = kYwImageDecoderFailed;
    const int64_t size = file.GetSize();
    if (size <= 0 || size > kYwMaxImageFileBytes)
        return false;
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!data)
        return false;
    // One read call takes at most 2 GB less one byte.
    constexpr int64_t kPiece = int64_t(1) << 30;
    // A short read fails the whole load, and out stays empty until the last piece is in.
    int64_t done = 0;
    while (done < size) {
        const int32_t piece = static_cast<int32_t>(size - done > kPiece ? kPiece : size - done);
        if (file.Read(data.get() + done, piece) != piece)
            return false;
        done += piece;
    }
    out.data = std::move(data);
    out.size = static_cast<size_t>(size);
    return true;
}

int32_t YwMakeDecodedDIB(YDIB& dib, int32_t width, int32_t height, int32_t bits, const RGBQUAD* table,
                         int32_t count, bool grey)
{
    if (!dib.CreateHeader(width, height, bits))
        return kYwImageDIBNotCreated;
    const int32_t entries = dib.PaletteCount();
    if (entries > 0 && entries <= 256) {
        RGBQUAD* palette = dib.Palette();
        if (!table && grey) {
            for (int32_t i = 0; i < entries; ++i) {
                // The ramp ends exactly at 255 whatever the depth: 16 entries step by 17, so index
                // 5 gives 85, and 2 entries give 0 and 255.
                const uint8_t level = static_cast<uint8_t>(i * 255 / (entries - 1));
                palette[i] = RGBQUAD{level, level, level, 0};
            }
            dib.SetMonochrome(true);
        } else {
            // Cleared first, because the caller's table may hold fewer colours than the depth has
            // entries.
            std::memset(palette, 0, sizeof(RGBQUAD) * size_t(entries));
            if (table && count > 0)
                std::memcpy(palette, table, sizeof(RGBQUAD) * size_t(count < entries ? count : entries));
            dib.SetMonochrome(bits == 1);
        }
    }
    YScopedWindowDC screen(nullptr);
    return dib.CreateSection(screen.Get()) ? kYwImageLoaded : kYwImageDIBNotCreated;
}
