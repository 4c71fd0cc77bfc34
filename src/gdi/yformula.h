// Formula layout: the small formulas that styled text embeds in runs of tag 254.
//
// A formula is a three-letter command, parameter characters up to a switch, the switch
// (which gives the tag of the group texts), then groups, each opened by byte 15 and closed
// by its matching byte 14; a group is styled text and may embed formulas itself. The
// commands: SIG (sum, product, limit), ROT (root), FRC (fraction), CHR (large symbol),
// BRC (brackets), SUB, SUP, SSS (scripts), TBL (matrix), VEC (mark above).
//
// The layout measures and draws through YFormulaSurface, so the arithmetic does not depend
// on a device; the text renderer gives the surface of a DC.
#pragma once

#include <cstdint>

#include "gdi/ydc.h"
#include "gdi/ytextstyle.h"

class YFont;

// Nesting of formulas inside the groups of formulas: a deeper one is drawn as plain text.
constexpr int kYwFormulaMaxDepth = 16;
// Cells of a table (rows x columns): a larger one is drawn as plain text.
constexpr int32_t kYwFormulaMaxCells = 4096;

// Width, ascent and descent of a laid-out piece.
struct YFormulaExtent {
    int32_t width = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

// What the layout needs of a device and of the text renderer.
class YFormulaSurface {
public:
    virtual ~YFormulaSurface() = default;

    // Measures, and with draw draws with its baseline at (x, y), the styled text of one
    // group (n bytes starting in tag) at the current scale; with reset in a reset copy of
    // the style. depth is the nesting level of formulas inside the text.
    virtual YFormulaExtent GroupText(const uint8_t* text, int32_t n, uint8_t tag, int32_t x, int32_t y, bool draw,
                                     bool reset, int depth) = 0;
    // One operator text (tag 32) in a font of the face and GDI charset, with the height and
    // the character width (0: the face's own); the extent is the text width and the font's
    // ascent and descent.
    virtual YFormulaExtent SymbolText(const char* face, uint8_t charset, int32_t height, int32_t width,
                                      const char* text, int32_t x, int32_t y, bool draw) = 0;
    // Bytes of a formula that cannot be laid out, as plain tag-32 text in the current font.
    virtual YFormulaExtent PlainText(const uint8_t* text, int32_t n, int32_t x, int32_t y, bool draw) = 0;
    // A black 1-pixel line; as GDI draws lines, the end point is left out.
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // A grey 1-pixel frame of the given size.
    virtual void Frame(int32_t x, int32_t y, int32_t width, int32_t height) = 0;

    // The scale of the text style that the group texts are measured in.
    virtual void GetScale(int32_t& numerator, int32_t& denominator) const = 0;
    virtual void SetScale(int32_t numerator, int32_t denominator) = 0;
    // v x numerator / denominator (v when the denominator is 0).
    virtual int32_t Scaled(int32_t v) const = 0;
    // The style's height at the current scale.
    virtual int32_t ScaledHeight() const = 0;
};

// Lays out the formula of length bytes at text with its left edge at x and its baseline at
// y, after text whose ascent and descent are base; draws it with draw (and a grey frame
// round it with frame too). depth counts the formulas this one lies in. A command that is
// none of the ten gives an empty extent; a table of more than kYwFormulaMaxCells cells or
// a formula deeper than kYwFormulaMaxDepth is drawn as plain text.
YFormulaExtent YwLayoutFormulaOn(YFormulaSurface& surface, int32_t x, int32_t y, const uint8_t* text, int32_t length,
                                 const YFormulaExtent& base, bool draw, bool frame, int depth);

// ---- On a DC, through the text renderer

// Lays out the formula at (x, y) after the text of the style's current extent (its ascent
// and descent); the style's extent takes the formula's width, ascent and descent (its
// external leading is left alone). True unless the command is none of the ten.
bool YwLayoutFormula(YDC& dc, int32_t x, int32_t y, const uint8_t* text, int32_t length, YTextStyle& style, bool draw,
                     bool frame);
// The same inside a text being drawn: base is the text's ascent and descent, textFont the
// font that text is in, for a formula drawn as plain text.
YFormulaExtent YwLayoutFormulaInText(YDC& dc, int32_t x, int32_t y, const uint8_t* text, int32_t length,
                                     const YTextStyle& style, const YFormulaExtent& base, bool draw, int depth,
                                     YFont* textFont);
// The bytes of a formula as plain text (bytes below 32 left out) in the font.
YFormulaExtent YwDrawFormulaAsText(YDC& dc, YFont& font, int32_t x, int32_t y, const uint8_t* text, int32_t length,
                                   bool draw);
