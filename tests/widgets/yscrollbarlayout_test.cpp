#include "widgets/yscrollbarlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A bar of the given length along its axis, 16 pixels across, starting at 0.
YScrollBarMetrics Bar(bool horizontal, int32_t length, uint16_t flags, int32_t minimum, int32_t maximum, int32_t page,
                      int32_t position)
{
    YScrollBarMetrics m;
    m.client = horizontal ? YRect(0, 0, length - 1, 15) : YRect(0, 0, 15, length - 1);
    m.horizontal = horizontal;
    m.buttonFlags = flags;
    m.minimum = minimum;
    m.maximum = maximum;
    m.page = page;
    m.position = position;
    return m;
}

// The non-empty parts along the bar in part order, e.g. "PL 167-182 NL 183-199 TH 0-24".
std::string Spans(const YScrollBarMetrics& m, const YScrollBarLayout& l)
{
    static const char* const kNames[kYwSbPartCount] = {"PL", "PP", "TO", "NL", "NP", "BO", "TB", "TA", "TH"};
    std::string s;
    for (int32_t i = 0; i < kYwSbPartCount; ++i) {
        const YRect& r = l.parts[i];
        if (YwIsEmptyRect(r))
            continue;
        const int32_t a = m.horizontal ? r.left : r.top;
        const int32_t b = m.horizontal ? r.right : r.bottom;
        s += (s.empty() ? "" : " ") + std::string(kNames[i]) + " " + std::to_string(a) + "-" + std::to_string(b);
    }
    return s;
}

TEST(YScrollBarLayout, PartsOfEveryButtonArrangement)
{
    struct Case {
        uint16_t flags;
        int32_t position;
        const char* spans;
        int32_t trackLength;
    };
    // A 200-pixel bar over 0 .. 99 with a page of 10 (positions 0 .. 90).
    const Case cases[] = {
        // Line buttons after the track: 167-182 and 183-199, a 167-pixel track 0-166.
        {0x11, 0, "PL 167-182 NL 183-199 TA 25-166 TH 0-24", 167},
        {0x11, 90, "PL 167-182 NL 183-199 TB 0-141 TH 142-166", 167},
        {0x11, 45, "PL 167-182 NL 183-199 TB 0-70 TA 96-166 TH 71-95", 167},
        // Page and end buttons: pairs in line, page, end order, each pair 2L + 1 apart; the
        // last forward button stops at the bar's end.
        {0x02, 0, "PP 167-182 NP 183-199 TA 25-166 TH 0-24", 167},
        {0x06, 0, "PP 135-150 TO 168-183 NP 151-167 BO 184-199 TA 25-134 TH 0-24", 135},
        {0x05, 0, "PL 135-150 TO 168-183 NL 151-167 BO 184-199 TA 25-134 TH 0-24", 135},
        {0x07, 0, "PL 103-118 PP 136-151 TO 169-184 NL 119-135 NP 152-168 BO 185-199 TA 25-102 TH 0-24", 103},
        // Buttons before the track.
        {0x1001, 0, "PL 0-15 NL 16-32 TA 58-199 TH 33-57", 167},
        {0x1007, 0, "PL 0-15 PP 33-48 TO 66-81 NL 16-32 NP 49-65 BO 82-96 TA 122-199 TH 97-121", 103},
        {0x1007, 90, "PL 0-15 PP 33-48 TO 66-81 NL 16-32 NP 49-65 BO 82-96 TB 97-175 TH 176-199", 103},
        // No buttons (nothing to put first): the track part after the thumb takes the bar's
        // last pixel.
        {0x00, 0, "TA 25-199 TH 0-24", 199},
        {0x1000, 90, "TB 0-173 TA 199-199 TH 174-198", 199},
    };
    for (bool horizontal : {false, true}) {
        for (const Case& c : cases) {
            const YScrollBarMetrics m = Bar(horizontal, 200, c.flags, 0, 99, 10, c.position);
            const YScrollBarLayout l = YwLayoutScrollBar(m);
            SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags << std::dec << " pos " << c.position
                                            << (horizontal ? " horizontal" : " vertical"));
            EXPECT_EQ(Spans(m, l), c.spans);
            EXPECT_EQ(l.trackLength, c.trackLength);
            EXPECT_EQ(l.thumbLength, 24);
            // Across the bar every part spans the whole client.
            for (const YRect& r : l.parts) {
                if (YwIsEmptyRect(r))
                    continue;
                EXPECT_EQ(horizontal ? r.top : r.left, 0);
                EXPECT_EQ(horizontal ? r.bottom : r.right, 15);
            }
        }
    }
}

TEST(YScrollBarLayout, LayoutValuesOfTheLineButtonBar)
{
    const YScrollBarLayout l = YwLayoutScrollBar(Bar(false, 200, 0x11, 1, 100, 10, 1));
    EXPECT_EQ(l.buttonsStart, 167);
    EXPECT_EQ(l.firstHalfEnd, 182);
    EXPECT_EQ(l.secondHalfStart, 183);
    EXPECT_EQ(l.buttonsEnd, 199);
    EXPECT_EQ(l.trackStart, 0);
    EXPECT_EQ(l.trackEnd, 166);
    EXPECT_EQ(l.thumbStart, 0);
    EXPECT_EQ(l.thumbExtra, 0);

    const YScrollBarLayout first = YwLayoutScrollBar(Bar(false, 200, 0x1001, 1, 100, 10, 1));
    EXPECT_EQ(first.buttonsStart, 0);
    EXPECT_EQ(first.firstHalfEnd, 16);
    EXPECT_EQ(first.secondHalfStart, 17);
    EXPECT_EQ(first.buttonsEnd, 32);
    EXPECT_EQ(first.trackStart, 33);
    EXPECT_EQ(first.trackEnd, 199);
}

TEST(YScrollBarLayout, ThumbLengthFollowsThePageAndReachesTheTrackEnd)
{
    // A page of half the range: half the track. With few positions the thumb grows by the
    // pixels the division leaves, so that at the last position it ends on the track's end.
    const YScrollBarLayout half = YwLayoutScrollBar(Bar(false, 200, 0x11, 0, 9, 5, 0));
    EXPECT_EQ(half.thumbLength, 83);
    EXPECT_EQ(half.thumbExtra, 13);
    EXPECT_EQ(Spans(Bar(false, 200, 0x11, 0, 9, 5, 0), half), "PL 167-182 NL 183-199 TA 97-166 TH 0-96");
    const YScrollBarLayout end = YwLayoutScrollBar(Bar(false, 200, 0x11, 0, 9, 5, 5));
    EXPECT_EQ(Spans(Bar(false, 200, 0x11, 0, 9, 5, 5), end), "PL 167-182 NL 183-199 TB 0-69 TH 70-166");

    // A page covering the range: the thumb fills the track.
    const YScrollBarMetrics full = Bar(false, 200, 0x11, 0, 9, 10, 0);
    EXPECT_EQ(Spans(full, YwLayoutScrollBar(full)), "PL 167-182 NL 183-199 TH 0-166");
}

TEST(YScrollBarLayout, PositionsOfPixelsAndPixelsOfPositionsAgree)
{
    // Positions 1 .. 91 on 144 pixels of room: every position has a pixel, and a pixel's
    // position puts the thumb at or before that pixel.
    const YScrollBarLayout l = YwLayoutScrollBar(Bar(false, 200, 0x11, 1, 100, 10, 1));
    std::vector<bool> reached(92, false);
    int32_t previous = 1;
    for (int32_t x = 0; x < 144; ++x) {
        const int32_t pos = l.PosOfPixel(x);
        ASSERT_GE(pos, previous);
        ASSERT_LE(pos, 91);
        EXPECT_LE(l.PixelOfPos(pos), x);
        reached[static_cast<size_t>(pos)] = true;
        previous = pos;
    }
    for (int32_t pos = 1; pos <= 91; ++pos)
        EXPECT_TRUE(reached[static_cast<size_t>(pos)]) << pos;
    EXPECT_EQ(l.PixelOfPos(1), 0);
    EXPECT_EQ(l.PixelOfPos(91), 142);
    EXPECT_EQ(l.PosOfPixel(0), 1);
    EXPECT_EQ(l.PosOfPixel(143), 91);
}

TEST(YScrollBarLayout, LongRangesDoNotOverflow)
{
    // 200,000 rows of 22 pixels on a 1000-pixel bar: the products pass 2^31.
    const int32_t rows = 200000 * 22;
    const YScrollBarMetrics m = Bar(false, 1000, 0x11, 0, rows, 900, rows / 2);
    const YScrollBarLayout l = YwLayoutScrollBar(m);
    EXPECT_EQ(l.trackLength, 967);
    EXPECT_EQ(l.thumbLength, 24);
    const int32_t room = l.trackLength - l.thumbLength + 1;
    EXPECT_NEAR(l.thumbStart, room / 2, 1);
    EXPECT_EQ(l.PixelOfPos(rows - 900 + 1), room - 1);
    EXPECT_NEAR(l.PosOfPixel(room / 2), rows / 2, rows / room + 1);
    EXPECT_NEAR(l.PosOfPixel(room - 1), rows - 899, rows / room + 1);
}

TEST(YScrollBarLayout, ShortTracksShowNoThumb)
{
    // The line buttons take 33 pixels: a 56-pixel bar leaves a 23-pixel track, too short for
    // the 24-pixel thumb, and pixel conversions must not divide by its room.
    const YScrollBarMetrics m56 = Bar(false, 56, 0x11, 0, 99, 10, 50);
    const YScrollBarLayout l56 = YwLayoutScrollBar(m56);
    EXPECT_EQ(l56.trackLength, 23);
    EXPECT_FALSE(l56.HasThumb());
    EXPECT_EQ(Spans(m56, l56), "PL 23-38 NL 39-55");
    EXPECT_EQ(l56.PosOfPixel(10), 0);
    EXPECT_EQ(l56.PixelOfPos(50), 0);

    // One pixel more holds the thumb with one pixel of room.
    const YScrollBarMetrics m57 = Bar(false, 57, 0x11, 0, 99, 10, 90);
    const YScrollBarLayout l57 = YwLayoutScrollBar(m57);
    EXPECT_EQ(l57.thumbLength, 24);
    EXPECT_EQ(Spans(m57, l57), "PL 24-39 NL 40-56 TH 0-23");
    EXPECT_EQ(l57.PosOfPixel(0), 0);
}

TEST(YScrollBarLayout, EveryLengthFromZeroToSixtyStaysInsideTheBar)
{
    const uint16_t pairs[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (bool horizontal : {false, true})
        for (uint16_t p : pairs)
            for (uint16_t first : {uint16_t(0), uint16_t(kYwSbButtonsFirst)})
                for (int32_t length = 0; length <= 60; ++length)
                    for (int32_t page : {0, 1, 50, 100}) {
                        const uint16_t flags = static_cast<uint16_t>(p | first);
                        const YScrollBarMetrics m = Bar(horizontal, length, flags, 0, 99, page, 100 - page);
                        const YScrollBarLayout l = YwLayoutScrollBar(m);
                        SCOPED_TRACE(testing::Message() << "flags " << flags << " length " << length << " page "
                                                        << page << (horizontal ? " h" : " v"));
                        EXPECT_LE(l.thumbLength, std::max(0, l.trackLength));
                        EXPECT_EQ(l.HasThumb(), l.trackLength >= YScrollBarLayout::kMinThumb);
                        std::vector<int32_t> owner(static_cast<size_t>(length), -1);
                        for (int32_t i = 0; i < kYwSbPartCount; ++i) {
                            const YRect& r = l.parts[i];
                            if (YwIsEmptyRect(r))
                                continue;
                            const int32_t a = horizontal ? r.left : r.top;
                            const int32_t b = horizontal ? r.right : r.bottom;
                            // Buttons that do not fit hang off the start; track parts never leave the bar.
                            if (i >= kYwSbTrackBefore) {
                                EXPECT_GE(a, 0);
                                EXPECT_LT(b, length);
                            }
                            for (int32_t x = std::max(a, 0); x <= std::min(b, length - 1); ++x) {
                                EXPECT_EQ(owner[static_cast<size_t>(x)], -1) << "parts overlap at " << x;
                                owner[static_cast<size_t>(x)] = i;
                            }
                        }
                        // With a thumb, every pixel of the bar belongs to one part (the pair
                        // spacing leaves one pixel between pairs).
                        if (l.HasThumb()) {
                            int32_t gaps = 0;
                            for (int32_t o : owner)
                                gaps += o < 0;
                            const int32_t n = (p & 1) + ((p >> 1) & 1) + ((p >> 2) & 1);
                            EXPECT_EQ(gaps, 0) << "of " << n << " pairs";
                            const int32_t room = l.trackLength - l.thumbLength + 1;
                            for (int32_t x = l.trackStart; x < l.trackStart + room; ++x) {
                                const int32_t pos = l.PosOfPixel(x);
                                EXPECT_GE(pos, 0);
                                EXPECT_LE(pos, 100 - page);
                            }
                        }
                    }
}

}  // namespace
