// A chart as the chart tool sees it: every field a chart file stores, in one record that
// the text description fills (YChartParse), the writer turns into a file, the reader gets
// back from a file, and YChartFormat prints in the description's own canonical form.
// So "dump" of a written chart prints what its description said, field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kYChartVersion = 0x10906;     // the newest layout the viewer reads
constexpr uint32_t kYChartLinesInSet = 0x10500;  // lines in a shape set, three more CTBL words
constexpr uint32_t kYChartFinalColours = 0x10700; // cloth-name text, float counts, final colours
constexpr uint32_t kYChartOwnComment = 0x10800;  // comment no longer code-page 932
constexpr uint16_t kYChartDocType = 257;
extern const char kYChartDocNameI[];    // "DODOZ/VAZ5004   /I  "
extern const char kYChartDocNameApp[];  // "DODOZ/VAZ5004   /APP"

// Stitch kinds of the chart's lines (the shape tag).
enum : int32_t {
    kYLineBack = 1, kYLineKnot = 2, kYLineKloster = 3, kYLineFourSided = 4, kYLineEyelet = 5,
    kYLineDovesEye = 6, kYLineWovenBar = 7, kYLinePicot = 8, kYLineCut = 9, kYLineButtonhole = 10,
};

struct YChartDate {
    uint16_t year = 2026;
    uint8_t month = 1, day = 1;
    int16_t hour = 0;
    uint8_t minute = 0, second = 0;
    uint16_t millis = 0;
};

// One length-prefixed text. A raw length is written with no bytes after it (0, -1, -5, ...).
struct YChartText {
    bool raw = false;
    int32_t rawLength = 0;
    std::string utf8;
};

struct YChartEntry {
    uint32_t colour = 0;                // COLORREF
    uint32_t markCode = 0;              // as stored: packed when the tag packs
    uint8_t markTag = 32;
    uint8_t markSpare = 0;              // the byte after the tag
    std::string name;                   // UTF-8; stored in the string record's form
    uint32_t number = 0;                // 0: the 1-based entry number
    uint32_t words[3] = {0, 0, 0};      // from 0x10500
};

struct YChartLine {
    int32_t kind = kYLineBack;
    uint32_t colour = 0;
    // Stitch units; for a line its two ends, for an element its box's corners.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t variant = 0;
};

enum class YImgDamage { None, NotPng, Cut };

struct YChartDesc {
    // Container
    bool notPack = false;            // a plain text file, not a pack at all
    std::string docName = "DODOZ/VAZ5004   /I  ";
    uint16_t docType = kYChartDocType;
    std::vector<std::string> gzip;   // block names stored gzip-compressed
    std::vector<std::string> omit;   // block names left out
    int pngLevel = 9;

    // INF
    uint32_t version = kYChartVersion;
    uint32_t version2 = kYChartVersion;
    YChartDate created, updated;
    uint16_t cellUnit = 2;
    int32_t sizeX = 0, sizeY = 0;    // stitches across and down
    uint16_t countUnit = 1;
    uint32_t infReserved[2] = {0, 0};
    int16_t oldCount = 28;
    int16_t threads = 2;
    YChartText texts[5];             // author, title, third, password (plain), cloth name
    bool hasFb2 = true;
    int32_t brand = 1;
    uint32_t fb2Version = 0x10700;
    uint32_t fb2Reserved[3] = {0, 0, 0};
    // The other FB2 fields nothing reads: the two words at 32, the 16-bit words at 66 and 74,
    // the five words at 76. The tool writes 0; a dump shows any other value.
    uint32_t fb2Other[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    int16_t clothKind = 0;           // 0 linen, 1 Aida
    int16_t clothIndex = 0;          // 0..7 standard, 255 custom
    uint32_t clothColour = 0xFFFFFF;
    int32_t oldVCount = 0;
    int32_t mesh = 26;
    int32_t paper = 0x100;
    uint32_t separate = 0;
    float hCount = 0.0f, vCount = 0.0f;
    uint16_t chartType = 0;          // 0x10: beads
    int16_t tzCreated = 0, tzUpdated = 0;
    uint8_t ruler = 0, parity = 0;
    int32_t closing = -1;

    // CTBL
    std::vector<YChartEntry> entries;

    // IMG, ATTR, ATTR2: two pixels a stitch each way, rows top-down
    int32_t width = 0, height = 0;   // pixels
    std::vector<uint32_t> img;       // COLORREF
    std::vector<uint8_t> attr;       // mark-table index
    std::vector<uint8_t> attr2;      // partial-stitch kind
    YImgDamage imgDamage = YImgDamage::None;
    int32_t attrWidth = 0, attrHeight = 0;  // not 0: ATTR stored (zero) at this wrong size

    // BACKSTH / BACKSTH2
    std::vector<YChartLine> lines;
    std::vector<int32_t> oldNonLines;  // BACKSTH records with a first word other than 0

    // COMMENT (UTF-8 lines); own form: the library's text file
    bool hasComment = false;
    bool commentOwnForm = false;
    std::vector<std::string> comment;

    bool Omits(const std::string& block) const;
    bool Gzips(const std::string& block) const;
    // The colour of an empty quarter cell: the standard cloth colour or the custom one.
    uint32_t ClothPixel() const;
    // The 1-based entry whose colour is c (0: none).
    int32_t EntryOfColour(uint32_t c) const;
};

// Parses a description; false with "line N: reason" in error.
bool YChartParse(const std::string& text, YChartDesc& out, std::string& error);
// The canonical description of what a reader of the file can see (planes rebuilt as the
// viewer would where a block is missing or unusable).
std::string YChartFormat(const YChartDesc& chart);
// Brings a chart to what a reader of its file sees: ATTR rebuilt from the colours when it
// is left out or has the wrong size, ATTR2 zero when left out, no planes without IMG.
void YChartSettle(YChartDesc& chart);
