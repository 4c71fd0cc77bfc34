#include "gdi/ytextstyle.h"

#include "base/ychar.h"
#include "base/yutil.h"
#include "gdi/ydc.h"

#include <cmath>

YTextStyle::YTextStyle(YDC* owner) : dc(owner) { Reset(); }

void YTextStyle::Reset()
{
    styleBits = 0;
    scaleNumerator = 1;
    scaleDenominator = 1;
    faceName.Clear();
    faceKind = kYwFaceSans;
    angle = 0;
    const int32_t mode = dc ? dc->GetStoredMapMode() : MM_TEXT;
    deviceHeight = mode == MM_LOMETRIC || mode == MM_HIMETRIC ? PointSizeToHeight(100.0) : defaultHeight;
}

int32_t YTextStyle::PointSizeToHeight(double tenths) const
{
    // A point is a 72nd of an inch on the device the DC stands for, whatever its mapping:
    // the paper, the preview's picture of it and the DC that measures for it agree.
    const double h = dc ? tenths * dc->GetLogicalUnitsPerInch() / 720.0 : tenths;
    return YwDoubleToInt(std::round(h));
}

int32_t YTextStyle::Scale(int32_t h) const
{
    if (scaleDenominator == 0)
        return h;
    const int64_t scaled = static_cast<int64_t>(h) * scaleNumerator / scaleDenominator;
    if (scaled > INT32_MAX)
        return INT32_MAX;
    if (scaled < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

void YTextStyle::SetExtent(int32_t x, int32_t y, int32_t width, int32_t externalLeading, int32_t ascent,
                           int32_t descent)
{
    extent.x = x;
    extent.y = y;
    extent.width = width;
    extent.externalLeading = externalLeading;
    extent.ascent = ascent;
    extent.descent = descent;
    extent.bounds.SetXYWH(x, y - ascent, width, ascent + descent);
}

void YTextStyle::BuildLogFont(uint8_t tag, YLogFont& out) const
{
    out.Init();
    const YFontFaceTable* table = faceTable ? faceTable : YwGetFontFaceTable(faceKind);
    out.SetFace(YwGetFontFaceIn(table, tag));
    // Italic is asked for by the user's style whatever the script, so every tag honours it.
    out.SetItalic((styleBits & kYwEmphasisFontItalic) != 0);
    if (YwCharsetCodeKind(tag) != 0) {
        out.SetCharset(DEFAULT_CHARSET);
        return;
    }
    switch (tag) {
    case 53:
    case 54: out.SetCharset(SHIFTJIS_CHARSET); break;
    case 57: out.SetCharset(HANGUL_CHARSET); break;
    case 59: out.SetCharset(CHINESEBIG5_CHARSET); break;
    case 61: out.SetCharset(GB2312_CHARSET); break;
    case 98: out.SetCharset(SYMBOL_CHARSET); break;
    default: out.SetCharset(ANSI_CHARSET); break;  // tag 32, formulas and the rest
    }
    // Latin text in the sans-serif faces is the interface's own text: it keeps a face that
    // draws every stroke of it wherever the machine lacks the named one.
    if (out.Get().lfCharSet == ANSI_CHARSET && (!table || table->kind == kYwFaceSans))
        out.SetFace(YwProportionalFace(out.Get().lfFaceName).c_str());
}
