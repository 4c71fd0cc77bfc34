// Chart files written from, and read back into, the chart tool's record (ychartdesc.h).
// The reader is the tool's own, for "dump" and the tests; it takes the pack apart in
// memory with its own checks, so it does not lean on the viewer's loader it helps test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ychartdesc.h"

// ---- Bytes of the blocks ----

// A text in the string record's stored form (the bytes a YStr holds). Characters take the
// tags the library gives UTF-16 text (Han characters as Japanese); "{TAG:text}" puts the
// characters of text in the tag given in decimal: through the tag's code page for 53, 54,
// 57, 59 and 61, packed for a tag that packs, and as the code point itself otherwise (the
// Symbol byte for tag 98, "{98:abg}", the mark code for tag 253).
std::string YChartTextBytes(const std::string& utf8);
// The other way, runs that the plain form would give another tag written as "{TAG:text}";
// false when the bytes are not a text the string record accepts. oneLine: a run holding a
// line end is written as "{TAG:text}" too, so that the text stays on one line (a comment
// line; quoted texts escape them instead).
bool YChartTextFromBytes(const std::string& bytes, std::string& utf8, bool oneLine = false);

std::string YChartInfBytes(const YChartDesc& chart);
std::string YChartCtblBytes(const YChartDesc& chart);
// IMG (RGB), ATTR and ATTR2 (grey) as PNG, damage included.
bool YChartPlaneBytes(const YChartDesc& chart, std::string& img, std::string& attr, std::string& attr2,
                      std::string& error);
// BACKSTH (before 0x10500): records of image-pixel coordinates.
bool YChartOldLinesBytes(const YChartDesc& chart, std::string& out, std::string& error);
// BACKSTH2: a shape-set file of the lines.
bool YChartShapeSetBytes(const YChartDesc& chart, std::string& out, std::string& error);
bool YChartCommentBytes(const YChartDesc& chart, std::string& out, std::string& error);

// The whole file; its blocks in the order INF, CTBL, IMG, ATTR, ATTR2, lines, COMMENT.
bool YChartFileBytes(const YChartDesc& chart, std::string& out, std::string& error);
bool YChartWriteFile(const YChartDesc& chart, const std::wstring& path, std::string& error);

// ---- Reading ----

struct YChartPackEntry {
    std::string name;
    uint16_t flags = 0;
    uint16_t tag = 0;
    std::string data;  // unpacked when the entry is gzip-compressed
};

struct YChartPack {
    std::string docName;
    uint16_t docType = 0;
    std::vector<YChartPackEntry> entries;
    const YChartPackEntry* Find(const std::string& name) const;
};

// False when the bytes are not a pack or an entry is damaged (reason in error).
bool YChartReadPack(const std::string& file, YChartPack& out, std::string& error);
// A chart record from a whole file. A file that is no pack gives notPack; damage that a
// description can ask for (IMG not a PNG or cut, ATTR of another size, blocks left out,
// a text length of -1) is read back as such; anything else fails with a reason.
bool YChartRead(const std::string& file, YChartDesc& out, std::string& error);

bool YChartReadFile(const std::wstring& path, std::string& bytes);
bool YChartSaveFile(const std::wstring& path, const std::string& bytes);
