// Fonts: the LOGFONT record the library fills with a few setters, the font maker, and the
// three face tables (sans-serif, serif, fixed) that choose a face for each charset tag.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/ystr.h"

// Face kinds: which of the three tables a text style draws with.
enum : int32_t { kYwFaceSans = 0, kYwFaceSerif = 1, kYwFaceFixed = 2 };

// The system's LOGFONTA. A fresh record is all zero but for OUT_TT_PRECIS.
class YLogFont {
public:
    YLogFont() { Init(); }

    void Init();
    // Copies a name of at least one character into the face field, cut at a character
    // boundary to the 31 bytes the field holds; an empty name gives "Arial".
    void SetFace(const YStr& name);
    void SetFace(const char* name);
    // Negative heights ask for the character height rather than the cell height.
    void SetSize(int32_t height, int32_t width);
    // 700 when on; off leaves the default weight 0 (not 400).
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetCharset(uint8_t charset);
    // Escapement and orientation, in tenths of a degree.
    void SetAngle(int32_t tenths);
    // Width 0, height -height, the charset, then the face.
    void Set(const YStr& face, int32_t height, uint8_t charset);

    const LOGFONTA& Get() const { return lf_; }
    LOGFONTA& Get() { return lf_; }

private:
    LOGFONTA lf_;
};

static_assert(sizeof(LOGFONTA) == 60, "the font record keeps the system's layout");

// A new font of the face, character height and charset; null when the system refuses it.
// The caller owns the handle (YFont or YScopedFont count and delete it).
HFONT YwCreateFont(const YStr& face, int32_t height, uint8_t charset);

// The face Latin text of a proportional face is asked for in: the name itself wherever the
// system answers it with a face of variable pitch. A machine without the face gets a stand-in
// of the system's choosing, and that follows the code page: under 932, a Japanese face of
// fixed pitch whose underscore is a hairline the screen drops at most heights. Then the face
// the system draws its own captions, menus and boxes in is asked for instead, when that one
// is proportional. The name is in the ANSI code page, as the font record holds it; each name
// is looked at once.
std::string YwProportionalFace(const char* face);

// True when the face of the font selected into the DC comes in a bold form of its own. The
// Japanese faces, for one, do not: the screen makes their bold up, a printer's driver does
// not. The answer is kept for each face name.
bool YwFaceHasBoldForm(HDC hdc);

// One face table: a face name for each charset tag from 32 to 98.
constexpr int32_t kYwFirstFaceTag = 32;
constexpr int32_t kYwLastFaceTag = 98;
constexpr int32_t kYwFaceTagCount = kYwLastFaceTag - kYwFirstFaceTag + 1;

struct YFontFaceTable {
    int32_t kind = kYwFaceSans;
    YStr* faces = nullptr;  // owned: kYwFaceTagCount names, by tag - 32
};

// Makes the three tables once and installs their release as an exit hook; false when they
// could not be made (every lookup then gives "Arial").
bool YwEnsureFontFaceTables();
// The table of a kind (any other kind: the sans-serif table); null without tables.
const YFontFaceTable* YwGetFontFaceTable(int32_t kind);
// The face for a tag in the table of a kind; a tag outside 32..98 gives the face of tag 32.
const YStr& YwGetFontFace(int32_t kind, int32_t tag);
// The same in a given table (null: the table of kind 0).
const YStr& YwGetFontFaceIn(const YFontFaceTable* table, int32_t tag);
// The exit hook: runs the hook it replaced, then deletes the tables.
bool YwReleaseFontFaceTables();
