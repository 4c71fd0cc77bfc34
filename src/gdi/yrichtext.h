// The multi-charset text renderer: every caption, label and text line of the library is
// drawn or measured here, run by run, with a font chosen for each run's charset tag, the
// style codes applied as they come, mark characters drawn as vector glyphs, control
// characters as framed marks and formulas laid out in place.
//
// Measuring and drawing share one walk, so a measured extent is the drawn one. The fonts of
// text runs are kept in a small library-wide cache between calls (a list paints the same
// few fonts in every cell); every other pen and font made while drawing is released, and
// every DC has its own font back, before a call returns.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ygeometry.h"
#include "base/ystriter.h"
#include "base/ychar.h"
#include "gdi/ydc.h"
#include "gdi/ygdiobj.h"
#include "gdi/ytextstyle.h"

// Draws (draw true) or measures the text with its baseline at y from x; the extent (origin,
// width, external leading, largest ascent and descent, bounding rectangle) is left in style.
bool YwDrawRichText(YDC& dc, int32_t x, int32_t y, const YStrRange& text, YTextStyle& style, bool draw);
// The same over bytes that start in leadTag; depth counts the formulas the text lies in.
bool YwDrawRichTextBytes(YDC& dc, int32_t x, int32_t y, const uint8_t* text, int32_t length, uint8_t leadTag,
                         YTextStyle& style, bool draw, int depth = 0);
// Measures at (0, 0) without drawing.
bool YwMeasureRichText(YDC& dc, const YStrRange& text, YTextStyle& style);
// Draws with a fresh style of the DC.
bool YwDrawRichTextDefault(YDC& dc, int32_t x, int32_t y, const YStrRange& text);

// Applies one run of style codes to the DC (background mode and colours) and to the style
// (face, height, emphasis). A height code of 000 restores startHeight (negative: the
// style's device height when the call begins).
void YwApplyInlineCodes(YDC& dc, const uint8_t* text, int32_t length, YTextStyle& style, int32_t startHeight = -1);

// The UTF-16 text of a run of a tag whose codes are packed; a code above plane 0 becomes
// its surrogate pair.
void YwPackedRunToUtf16(uint8_t tag, const uint8_t* bytes, int32_t n, std::vector<wchar_t>& out);

// Alignment flags of a text box.
enum : uint32_t {
    kYwBoxCentre = 0x0,      // bits 0-3: 0 centred, 2 right-aligned, any other left-aligned
    kYwBoxLeft = 0x1,
    kYwBoxRight = 0x2,
    kYwBoxMiddle = 0x00,     // bits 4-7: 0 centred, 0x10 top, 0x20 bottom, any other the top edge
    kYwBoxTop = 0x10,
    kYwBoxBottom = 0x20,
    kYwBoxNoShorten = 0x8000,  // a text wider than the box is drawn whole
};

struct YTextBox {
    YRect rect;                  // right and bottom inside
    YStrRange text;
    YTextStyle* style = nullptr;  // borrowed; receives the extent
    uint32_t flags = 0;
    int32_t dx = 0;  // added to the pen position
    int32_t dy = 0;
};

// Places the text in the box by its flags and draws it; a text wider than the box is
// shortened to the longest prefix narrower than the box less 6 pixels, followed by three
// dots (single pixels on the baseline), or to its first character when none is. Answers
// the extent of what was drawn (all zero when nothing was).
YRect YwDrawRichTextInBox(YDC& dc, const YTextBox& box);

// Deletes the cached fonts no call is drawing with (they are also freed at exit); answers
// how many are left. For a caller that wants the GDI objects back now, and for tests that
// count them.
int32_t YwReleaseRichTextFonts();
// The fonts the cache holds.
int32_t YwRichTextFontCount();

// Holds the font the style draws a script's text with (plain text: tag 32) selected in the
// DC while it lives. Selecting a font costs more than drawing a short text with it, so a
// painter of many short texts in one style (a list's cells) holds it once for the paint;
// every call then finds it selected and selects nothing.
class YRichTextFontScope {
public:
    YRichTextFontScope(YDC& dc, const YTextStyle& style, uint8_t tag = kYwTagBasic);
    ~YRichTextFontScope();
    YRichTextFontScope(const YRichTextFontScope&) = delete;
    YRichTextFontScope& operator=(const YRichTextFontScope&) = delete;

    // For the renderer: the innermost scope of this thread, its DC, font and the font's
    // metrics in that DC (so that a text drawn under it asks nothing of the DC).
    static const YRichTextFontScope* Innermost();
    HDC GetHDC() const { return hdc_; }
    HGDIOBJ GetFont() const { return font_.GetHandle(); }
    const TEXTMETRICA& Metrics() const { return tm_; }

private:
    YFont font_;
    HFONT borrowed_ = nullptr;
    HDC hdc_ = nullptr;  // set once the font is selected and measured
    TEXTMETRICA tm_{};
    YRichTextFontScope* outer_ = nullptr;
};
