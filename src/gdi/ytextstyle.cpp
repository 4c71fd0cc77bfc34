#include "gdi/ytextstyle.h"

#include "base/ychar.h"
#include "base/yutil.h"
#include "gdi/ydc.h"
#include "gdi/yfontfallback.h"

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

namespace {

// A narrow letter of the Western script a tag's text is in (Latin, Greek, Cyrillic); 0 for
// the other scripts. A face that sets it a full em wide is a Chinese, Japanese or Korean one.
wchar_t WesternLetter(uint8_t tag, uint8_t charset)
{
    if (charset == ANSI_CHARSET || (tag >= 33 && tag <= 35) || tag == 41)
        return L'i';
    if (tag >= 36 && tag <= 38)
        return 0x03B9;  // iota
    if (tag == 39 || tag == 40)
        return 0x0433;  // ghe
    return 0;
}

}  // namespace

void YTextStyle::BuildLogFont(uint8_t tag, YLogFont& out) const
{
    out.Init();
    const YFontFaceTable* table = faceTable ? faceTable : YwGetFontFaceTable(faceKind);
    out.SetFace(YwGetFontFaceIn(table, tag));
    // Italic is asked for by the user's style whatever the script, so every tag honours it.
    out.SetItalic((styleBits & kYwEmphasisFontItalic) != 0);
    if (YwCharsetCodeKind(tag) != 0) {
        out.SetCharset(DEFAULT_CHARSET);
    } else {
        switch (tag) {
        case 53:
        case 54: out.SetCharset(SHIFTJIS_CHARSET); break;
        case 57: out.SetCharset(HANGUL_CHARSET); break;
        case 59: out.SetCharset(CHINESEBIG5_CHARSET); break;
        case 61: out.SetCharset(GB2312_CHARSET); break;
        case 98: out.SetCharset(SYMBOL_CHARSET); break;
        default: out.SetCharset(ANSI_CHARSET); break;  // tag 32, formulas and the rest
        }
    }
    // Text of a Western script keeps a face that draws it at its own widths wherever the
    // machine lacks the named one (Latin in the sans-serif faces, the interface's own text,
    // in a proportional one).
    if (const wchar_t letter = WesternLetter(tag, out.Get().lfCharSet))
        out.SetFace(YwWesternFace(out.Get().lfFaceName, out.Get().lfCharSet, table ? table->kind : kYwFaceSans, letter)
                        .c_str());
}
