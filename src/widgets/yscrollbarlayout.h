// Where the parts of a scroll bar lie: a pure function of the bar's client rectangle, its
// buttons and its range, so that the bar, its hit test and its painting share one answer and
// tests can check it without a window.
//
// Along the bar the buttons sit in pairs (line, page, start/end) after the track, or before it,
// and the thumb is as long as the page is of the range, but never shorter than kMinThumb and
// never longer than the track. A track too short for a thumb shows none.
#pragma once

#include <cstdint>

#include "base/ygeometry.h"

// The nine parts of a scroll bar, in hit-test order.
enum : int32_t {
    kYwSbPrevLine = 0,
    kYwSbPrevPage = 1,
    kYwSbTop = 2,
    kYwSbNextLine = 3,
    kYwSbNextPage = 4,
    kYwSbBottom = 5,
    kYwSbTrackBefore = 6,  // the track before the thumb: pages back
    kYwSbTrackAfter = 7,   // the track after the thumb: pages forward
    kYwSbThumb = 8,
    kYwSbPartCount = 9,
};

// Button flags of a bar.
enum : uint16_t {
    kYwSbLineButtons = 0x0001,
    kYwSbPageButtons = 0x0002,
    kYwSbEndButtons = 0x0004,
    kYwSbButtonMask = 0x0007,
    kYwSbButtonsFirst = 0x1000,  // the buttons before the track instead of after it
};

// A rectangle that contains no point (inclusive rectangles need left > right for that).
inline YRect YwEmptyRect() { return YRect(0, 0, -1, -1); }
inline bool YwIsEmptyRect(const YRect& r) { return r.left > r.right || r.top > r.bottom; }

// What the layout is computed from.
struct YScrollBarMetrics {
    YRect client;  // the bar's client rectangle, edges inside
    bool horizontal = false;
    uint16_t buttonFlags = kYwSbLineButtons;
    int32_t buttonLength = 16;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t page = 0;  // 0 .. maximum - minimum + 1
    int32_t position = 0;
};

struct YScrollBarLayout {
    static constexpr int32_t kMinThumb = 24;

    // Coordinates along the bar.
    int32_t buttonsStart = 0;
    int32_t firstHalfEnd = 0;
    int32_t secondHalfStart = 0;
    int32_t buttonsEnd = 0;
    int32_t trackStart = 0;
    int32_t trackEnd = 0;
    int32_t trackLength = 0;  // may be negative when the buttons do not fit
    int32_t thumbStart = 0;
    int32_t thumbLength = 0;  // 0: no thumb
    int32_t thumbExtra = 0;   // pixels the thumb grows at the end of the range to reach the track end
    YRect parts[kYwSbPartCount];

    // The range the pixel conversions use.
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t page = 0;

    // The pixel where the thumb of a position starts; trackStart without a thumb.
    int32_t PixelOfPos(int32_t position) const;
    // The position whose thumb starts at the pixel, not clamped; minimum without a thumb.
    int32_t PosOfPixel(int32_t pixel) const;
    bool HasThumb() const { return thumbLength > 0; }
};

YScrollBarLayout YwLayoutScrollBar(const YScrollBarMetrics& metrics);
