/*
 * Takes images through the packed form, a single block with header, colour table and rows end to
 * end, and back. Pack asks GetPackedSize for the length and lets YwWritePackedDIB fill the block,
 * which ReadPacked then turns into an image again. Writer and reader both move the caller's
 * pointer past the bytes they used, while a refused read leaves it where it was and the image
 * empty. The later tests patch or cut a good block at fixed header offsets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi/ydib.h"

namespace {

// A DIB whose pixels and table are all different, so a byte out of place shows.
void Fill(YDIB& dib)
{
    // A 16-bit image has 65536 entries, of which only the first 256 are set here.
    for (int32_t i = 0; i < dib.PaletteCount() && i < 256; ++i)
        dib.Palette()[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(3 * i), static_cast<BYTE>(255 - i), 0};
    for (int32_t y = 0; y < dib.Height(); ++y) {
        uint8_t* row = dib.Row(y);
        // Runs over the whole stride, so padding bytes are set too and take part in the comparison
        // of the pixel memory.
        for (int32_t b = 0; b < dib.Stride(); ++b)
            row[b] = static_cast<uint8_t>(31 * y + 7 * b + 1);
    }
}

std::vector<uint8_t> Pack(const YDIB& dib)
{
    std::vector<uint8_t> block(static_cast<size_t>(dib.GetPackedSize(nullptr, nullptr, nullptr)));
    uint8_t* p = block.data();
    EXPECT_EQ(static_cast<int64_t>(block.size()), YwWritePackedDIB(p, dib));
    EXPECT_EQ(block.data() + block.size(), p);
    return block;
}

// Copies bytes in the processor's own order, as the header stores them. The offset is not checked,
// so four bytes must exist from there on.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

}  // namespace

TEST(YDIBPacked, EveryDepthRoundTrips)
{
    for (int32_t bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        YDIB dib;
        ASSERT_TRUE(dib.Create(7, 5, bits));
        Fill(dib);
        int64_t header = 0, palette = 0, pixels = 0;
        const int64_t total = dib.GetPackedSize(&header, &palette, &pixels);
        EXPECT_EQ(40, header);
        // Each entry takes 4 bytes, which comes to 262144 bytes at 16 bits and none at 24 or 32.
        EXPECT_EQ(4 * dib.PaletteCount(), palette);
        EXPECT_EQ(dib.Stride() * 5, pixels);
        EXPECT_EQ(header + palette + pixels, total);

        const std::vector<uint8_t> block = Pack(dib);
        for (bool section : {true, false}) {
            YDIB back(section);
            const uint8_t* p = block.data();
            ASSERT_TRUE(back.ReadPacked(p, block.size()));
            EXPECT_EQ(block.data() + block.size(), p);
            EXPECT_EQ(section, back.Section() != nullptr);
            ASSERT_EQ(7, back.Width());
            ASSERT_EQ(5, back.Height());
            ASSERT_EQ(bits, back.BitCount());
            EXPECT_EQ(0, std::memcmp(dib.Palette(), back.Palette(), static_cast<size_t>(palette)));
            EXPECT_EQ(0, std::memcmp(dib.Pixels(), back.Pixels(), static_cast<size_t>(pixels)));
        }
    }
    YDIB empty;
    EXPECT_EQ(0, empty.GetPackedSize(nullptr, nullptr, nullptr));
    // An empty image takes 0 bytes and nothing is written, so even a null pointer will do.
    uint8_t* p = nullptr;
    EXPECT_EQ(0, YwWritePackedDIB(p, empty));
}

TEST(YDIBPacked, ReadsAShortTableAndALongerHeader)
{
    // Another program's 8-bit DIB with 2 used colours and a larger (V5-sized) header.
    YDIB dib;
    ASSERT_TRUE(dib.Create(4, 2, 8));
    Fill(dib);
    const std::vector<uint8_t> ours = Pack(dib);
    // The block becomes 124 header bytes, 8 bytes of table and then the rows, which start at 132.
    // The reader has to find them from the header's own size and colour count, not from 40 and
    // 256.
    std::vector<uint8_t> block(124, 0);
    block.insert(block.end(), ours.begin() + 40, ours.begin() + 48);      // two entries
    block.insert(block.end(), ours.begin() + 40 + 1024, ours.end());      // the rows
    std::memcpy(block.data(), ours.data(), 40);
    PutU32(block, 0, 124);
    // Offset 32 is biClrUsed; 0 there would mean the full 256 entries.
    PutU32(block, 32, 2);
    YDIB back;
    const uint8_t* p = block.data();
    ASSERT_TRUE(back.ReadPacked(p, block.size()));
    EXPECT_EQ(0, std::memcmp(dib.Palette(), back.Palette(), 8));
    EXPECT_EQ(0, std::memcmp(dib.Pixels(), back.Pixels(), static_cast<size_t>(dib.ImageSize())));
}

TEST(YDIBPacked, ForgedBlocksAreRefused)
{
    YDIB dib;
    ASSERT_TRUE(dib.Create(4, 2, 8));
    const std::vector<uint8_t> good = Pack(dib);
    struct Case {
        const char* name;
        size_t at;
        int size;  // 2 or 4 bytes; 0: the block is cut to `value` bytes
        uint32_t value;
    } cases[] = {
        {"header size below 40", 0, 4, 12},
        {"header size beyond the block", 0, 4, 0x7FFFFFFF},
        {"zero width", 4, 4, 0},
        {"negative width", 4, 4, 0xFFFFFFFF},
        {"top-down rows", 8, 4, static_cast<uint32_t>(-2)},
        {"two planes", 12, 2, 2},
        {"depth 7", 14, 2, 7},
        {"run-length compressed", 16, 4, BI_RLE8},
        {"bit fields", 16, 4, BI_BITFIELDS},
        {"more colours than the depth has", 32, 4, 257},
        {"huge width", 4, 4, 0x40000000},
        {"rows beyond the block", 0, 0, 40 + 1024 + 7},
        {"table beyond the block", 0, 0, 40 + 1000},
        {"shorter than a header", 0, 0, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block = good;
        if (c.size == 4)
            PutU32(block, c.at, c.value);
        else if (c.size == 2)
            PutU16(block, c.at, static_cast<uint16_t>(c.value));
        else
            block.resize(c.value);
        YDIB back;
        // The target holds an image beforehand, so the last check shows that a failed read empties
        // it.
        ASSERT_TRUE(back.Create(2, 2, 24));
        const uint8_t* p = block.data();
        EXPECT_FALSE(back.ReadPacked(p, block.size()));
        EXPECT_EQ(block.data(), p);
        EXPECT_TRUE(back.IsEmpty());
    }
}
