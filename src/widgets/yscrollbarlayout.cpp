#include "widgets/yscrollbarlayout.h"

#include <algorithm>

namespace {

// Products of pixels and positions leave 32 bits for long lists (200,000 rows of 22 pixels),
// so the arithmetic runs in 64 bits and only the results, which lie inside the bar or the
// range, come back to 32.
int32_t LayoutClamp32(int64_t v)
{
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// The rectangle of a part from a to b along the bar, across the whole bar; empty when b < a.
YRect PartRect(const YScrollBarMetrics& m, int32_t a, int32_t b)
{
    if (b < a)
        return YwEmptyRect();
    if (m.horizontal)
        return YRect(a, m.client.top, b, m.client.bottom);
    return YRect(m.client.left, a, m.client.right, b);
}

}  // namespace

int32_t YScrollBarLayout::PixelOfPos(int32_t position) const
{
    const int64_t positions = static_cast<int64_t>(maximum) - page - minimum + 2;
    if (!HasThumb() || positions <= 0)
        return trackStart;
    const int64_t room = static_cast<int64_t>(trackLength) - thumbLength + 1;
    return LayoutClamp32(trackStart + room * (static_cast<int64_t>(position) - minimum) / positions);
}

int32_t YScrollBarLayout::PosOfPixel(int32_t pixel) const
{
    // The thumb is never longer than the track, so room is at least 1.
    const int64_t room = static_cast<int64_t>(trackLength) - thumbLength + 1;
    if (!HasThumb() || room <= 0)
        return minimum;
    const int64_t positions = static_cast<int64_t>(maximum) - page - minimum + 2;
    return LayoutClamp32(minimum + positions * (static_cast<int64_t>(pixel) - trackStart) / room);
}

YScrollBarLayout YwLayoutScrollBar(const YScrollBarMetrics& m)
{
    YScrollBarLayout out;
    out.minimum = m.minimum;
    out.maximum = m.maximum;
    out.page = m.page;

    const int32_t start = m.horizontal ? m.client.left : m.client.top;
    const int32_t end = m.horizontal ? m.client.right : m.client.bottom;
    const int32_t length = m.buttonLength;
    const uint16_t pairs = m.buttonFlags & kYwSbButtonMask;
    const int32_t n = (pairs & 1) + ((pairs >> 1) & 1) + ((pairs >> 2) & 1);
    const int32_t buttons = 2 * n * length;

    // A bar without buttons has nothing to put first.
    const bool buttonsFirst = (m.buttonFlags & kYwSbButtonsFirst) != 0 && n > 0;
    if (buttonsFirst) {
        out.buttonsStart = start;
        out.firstHalfEnd = start + n * length;
        out.secondHalfStart = out.firstHalfEnd + 1;
        out.buttonsEnd = start + buttons;
        out.trackStart = out.buttonsEnd + 1;
        out.trackEnd = end;
    } else {
        out.buttonsStart = end - buttons;
        out.secondHalfStart = end - n * length;
        out.firstHalfEnd = out.secondHalfStart - 1;
        out.buttonsEnd = end;
        out.trackStart = start;
        out.trackEnd = out.buttonsStart - 1;
    }
    out.trackLength = end - buttons - start;

    // A thumb shorter than kMinThumb could not be taken hold of; a track that cannot hold one
    // shows none, so that no drag divides by the room left for it.
    const int64_t span = static_cast<int64_t>(m.maximum) - m.minimum + 1;
    if (out.trackLength >= YScrollBarLayout::kMinThumb && span > 0) {
        const int64_t natural = static_cast<int64_t>(m.page) * out.trackLength / span;
        out.thumbLength = static_cast<int32_t>(
            std::min<int64_t>(out.trackLength, std::max<int64_t>(YScrollBarLayout::kMinThumb, natural)));
    }

    // Buttons: each present pair a back and a forward part.
    for (int32_t i = 0; i < kYwSbPartCount; ++i)
        out.parts[i] = YwEmptyRect();
    int32_t c = out.buttonsStart;
    for (int32_t pair = 0; pair < 3; ++pair) {
        if (!(pairs & (1u << pair)))
            continue;
        out.parts[pair] = PartRect(m, c, c + length - 1);
        out.parts[pair + 3] = PartRect(m, c + length, std::min(c + 2 * length, out.buttonsEnd));
        c += 2 * length + 1;
    }

    if (!out.HasThumb()) {
        out.thumbStart = out.trackStart;
        return out;
    }
    const int32_t high = LayoutClamp32(static_cast<int64_t>(m.maximum) - m.page + 1);
    out.thumbExtra = std::max(0, out.trackEnd - (out.PixelOfPos(high) + out.thumbLength));
    out.thumbStart = out.PixelOfPos(m.position);
    const int32_t thumbEnd = LayoutClamp32(std::min<int64_t>(
        static_cast<int64_t>(out.thumbStart) + out.thumbLength + out.thumbExtra, out.trackEnd));

    // Without buttons the track stops one pixel short of the bar's end; the track part after
    // the thumb takes that pixel.
    out.parts[kYwSbTrackBefore] = PartRect(m, out.trackStart, out.thumbStart - 1);
    out.parts[kYwSbThumb] = PartRect(m, out.thumbStart, thumbEnd);
    out.parts[kYwSbTrackAfter] = PartRect(m, thumbEnd + 1, out.trackEnd + (n == 0 ? 1 : 0));
    return out;
}
