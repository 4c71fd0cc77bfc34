// The text-drawing state that the multi-charset text writer keeps per call: face table and
// face, height with a scale, style bits, angle and mark settings; the writer stores the
// measured extent back in it. It also chooses the GDI charset and face for each charset tag.
#pragma once

#include <cstdint>

#include "base/ygeometry.h"
#include "base/ystr.h"
#include "base/ystylecode.h"
#include "gdi/yfont.h"

class YDC;

// What the text writer measured.
struct YTextExtent {
    YRect bounds;  // from the top of the ascent to the bottom of the descent
    int32_t x = 0;
    int32_t y = 0;  // the baseline
    int32_t width = 0;
    int32_t externalLeading = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

class YTextStyle {
public:
    explicit YTextStyle(YDC* dc = nullptr);
    void Assign(const YTextStyle& other) { *this = other; }

    // Plain text of the default height (10 points on a metric DC), no scale, no angle,
    // the sans-serif faces.
    void Reset();

    // Tenths of a point in the DC's logical units (YDC::GetLogicalUnitsPerInch: the metric
    // modes' own, else the device's inch through the DC's mapping), to the nearest unit;
    // without a DC the value itself.
    int32_t PointSizeToHeight(double tenths) const;
    void SetPointSize(double tenths) { deviceHeight = PointSizeToHeight(tenths); }
    void SetHeight(int32_t height) { deviceHeight = height; }

    void SetScale(int32_t numerator, int32_t denominator)
    {
        scaleNumerator = numerator;
        scaleDenominator = denominator;
    }
    // h * numerator / denominator (h itself for a zero denominator), held to 32 bits.
    int32_t Scale(int32_t h) const;
    int32_t GetScaledHeight() const { return Scale(deviceHeight); }

    void SetExtent(int32_t x, int32_t y, int32_t width, int32_t externalLeading, int32_t ascent, int32_t descent);

    // The font record for text of a charset tag: its face from the style's table and the
    // charset the tag's text needs. Height and weight are the caller's.
    void BuildLogFont(uint8_t tag, YLogFont& out) const;
    void MakeLogFont(uint8_t tag, YLogFont& out) const { BuildLogFont(tag, out); }

    YTextExtent extent;
    uint32_t styleBits = 0;
    YStr faceName;
    int32_t defaultHeight = 12;
    int32_t deviceHeight = 0;
    int32_t scaleNumerator = 1;
    int32_t scaleDenominator = 1;
    YDC* dc = nullptr;  // borrowed
    bool framedMarks = false;
    int32_t markGap = 0;
    int32_t angle = 0;  // tenths of a degree
    int32_t faceKind = kYwFaceSans;
    const YFontFaceTable* faceTable = nullptr;  // borrowed; null: the table of the face kind
};
