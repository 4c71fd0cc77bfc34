#include "base/ybytereader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ytext_fixture.h"

namespace {

// Eleven bytes ending at a guard page: a read of even one byte too many faults.
const std::string kBlock("\x01\x02\x03\x04\x05\x06\x07\x08\xFF\xFE\x80", 11);

}  // namespace

TEST(YByteReader, ReadsLittleEndianFieldsOnlyInsideTheBlock)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    const YByteReader r(guard.Place(kBlock), kBlock.size());

    // Every field at every offset up to past the end: it succeeds exactly when it fits,
    // with the bytes taken least significant first; otherwise it gives 0.
    for (size_t off = 0; off <= kBlock.size() + 1; ++off) {
        auto expect = [&](size_t n) {
            uint64_t v = 0;
            for (size_t i = n; off + n <= kBlock.size() && i-- > 0;)
                v = (v << 8) | static_cast<uint8_t>(kBlock[off + i]);
            return v;
        };
        const bool fits2 = off + 2 <= kBlock.size(), fits4 = off + 4 <= kBlock.size();
        const bool fits8 = off + 8 <= kBlock.size();
        uint8_t u8 = 9;
        uint16_t u16 = 9;
        int16_t i16 = 9;
        uint32_t u32 = 9;
        int32_t i32 = 9;
        uint64_t u64 = 9;
        int64_t i64 = 9;
        EXPECT_EQ(r.U8At(off, u8), off < kBlock.size()) << off;
        EXPECT_EQ(u8, expect(1)) << off;
        EXPECT_EQ(r.U16At(off, u16), fits2) << off;
        EXPECT_EQ(u16, expect(2)) << off;
        EXPECT_EQ(r.I16At(off, i16), fits2) << off;
        EXPECT_EQ(i16, static_cast<int16_t>(expect(2))) << off;
        EXPECT_EQ(r.U32At(off, u32), fits4) << off;
        EXPECT_EQ(u32, expect(4)) << off;
        EXPECT_EQ(r.I32At(off, i32), fits4) << off;
        EXPECT_EQ(i32, static_cast<int32_t>(expect(4))) << off;
        EXPECT_EQ(r.U64At(off, u64), fits8) << off;
        EXPECT_EQ(u64, expect(8)) << off;
        EXPECT_EQ(r.I64At(off, i64), fits8) << off;
        EXPECT_EQ(i64, static_cast<int64_t>(expect(8))) << off;
        EXPECT_EQ(r.SpanAt(off, 3) != nullptr, off + 3 <= kBlock.size()) << off;
    }
    EXPECT_EQ(r.SpanAt(kBlock.size(), 0), r.Data() + kBlock.size());

    // Offsets and lengths near the top of size_t must not wrap round into the block.
    uint32_t u32 = 0;
    char out[4] = {};
    EXPECT_FALSE(r.U32At(SIZE_MAX - 1, u32));
    EXPECT_FALSE(r.BytesAt(4, out, SIZE_MAX - 2));
    EXPECT_FALSE(r.Has(SIZE_MAX, 2));
    EXPECT_EQ(r.SubAt(8, SIZE_MAX).Size(), 0u);
}

TEST(YByteReader, ReadsFloatsAndBlocksInside)
{
    // 1.5f and -2.25 as stored little-endian, then a 3-byte sub-block.
    const std::string bytes("\x00\x00\xC0\x3F" "\x00\x00\x00\x00\x00\x00\x02\xC0" "abc", 15);
    const YByteReader r(bytes.data(), bytes.size());
    float f = 0;
    double d = 0;
    EXPECT_TRUE(r.F32At(0, f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(r.F64At(4, d));
    EXPECT_EQ(d, -2.25);
    EXPECT_FALSE(r.F64At(8, d));
    EXPECT_EQ(d, 0.0);

    const YByteReader sub = r.SubAt(12, 3);
    uint8_t c = 0;
    EXPECT_EQ(sub.Size(), 3u);
    EXPECT_TRUE(sub.U8At(2, c));
    EXPECT_EQ(c, 'c');
    EXPECT_FALSE(sub.U8At(3, c));  // inside the outer block, but past the sub-block

    const YByteReader empty(nullptr, 5);
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_FALSE(empty.U8At(0, c));
}

TEST(YByteReader, ReadsInOrderAndStopsAtTheFirstFieldThatDoesNotFit)
{
    ytest::GuardPage guard;
    ASSERT_TRUE(guard.Ok());
    YByteReader r(guard.Place(kBlock), kBlock.size());
    uint16_t a = 0;
    uint32_t b = 0;
    int16_t c = 0;
    EXPECT_TRUE(r.ReadU16(a) && r.ReadU32(b) && r.ReadI16(c));
    EXPECT_EQ(a, 0x0201);
    EXPECT_EQ(b, 0x06050403u);
    EXPECT_EQ(c, 0x0807);
    EXPECT_EQ(r.Pos(), 8u);
    EXPECT_EQ(r.Left(), 3u);

    // A field that would run past the end fails and leaves the position for a smaller one.
    uint32_t tooBig = 1;
    EXPECT_FALSE(r.ReadU32(tooBig));
    EXPECT_EQ(tooBig, 0u);
    EXPECT_EQ(r.Pos(), 8u);
    EXPECT_EQ(r.ReadSpan(4), nullptr);
    EXPECT_FALSE(r.Skip(4));
    const YByteReader rest = r.ReadSub(3);
    EXPECT_EQ(rest.Size(), 3u);
    EXPECT_EQ(rest.Data(), r.Data() + 8);
    EXPECT_EQ(r.Left(), 0u);
    uint8_t none = 1;
    EXPECT_FALSE(r.ReadU8(none));

    EXPECT_TRUE(r.Seek(kBlock.size()));
    EXPECT_FALSE(r.Seek(kBlock.size() + 1));
    EXPECT_TRUE(r.Seek(9));
    char two[2] = {};
    EXPECT_TRUE(r.ReadBytes(two, 2));
    EXPECT_EQ(std::string(two, 2), kBlock.substr(9, 2));
}
