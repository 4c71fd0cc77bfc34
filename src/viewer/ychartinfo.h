// The chart's information record (the "INF" block of a chart file) and what the viewer
// derives from it: the thread brand's name and the finished size on the cloth.
#pragma once

#include <cstdint>

#include "base/ybytereader.h"
#include "base/ystr.h"

// File versions that change the layout of a chart file.
constexpr uint32_t kYwChartVersion = 0x10906;       // the newest the viewer reads; a new chart's
constexpr uint32_t kYwChartLinesInSet = 0x10500;    // lines as a shape set, three more CTBL words
constexpr uint32_t kYwChartFinalColours = 0x10700;  // cloth-name text, float counts, final colours
constexpr uint32_t kYwChartOwnComment = 0x10800;    // comment no longer code-page 932

constexpr int32_t kYwChartFb2Marker = -3;
constexpr size_t kYwChartFb2Bytes = 96;
constexpr size_t kYwChartHeaderBytes = 44;

// Brand codes of the thread and bead palettes.
enum : int32_t { kYwBrandDmc = 1, kYwBrandDanish = 2, kYwBrandDelica = 20, kYwBrandToho = 21 };

// Local date and time as a chart stores it (10 bytes).
struct YChartDateTime {
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    int16_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint16_t millis = 0;

    void SetNow();
};

struct YChartHeader {
    YChartDateTime created;
    YChartDateTime updated;
    uint16_t cellUnit = 2;
    int32_t sizeX = 10;
    int32_t sizeY = 10;
    uint16_t countUnit = 1;  // 1: per inch; otherwise per centimetre
    uint32_t reserved[2] = {0, 0};
    int16_t oldCount = 28;   // the cloth count of files before 0x10700
    int16_t threads = 2;     // divides the cloth count for the finished size
};

// Cloth, count and the remembered print options (96 bytes stored).
struct YChartFb2 {
    int32_t marker = kYwChartFb2Marker;
    int32_t brand = kYwBrandDmc;
    uint32_t version = 0x10700;
    uint32_t reserved[3] = {0, 0, 0};
    int16_t clothKind = 0;        // 0 linen, 1 Aida
    int16_t clothIndex = 0;       // 0..7 a standard cloth colour; else clothColour
    uint32_t clothColour = 0xFFFFFF;
    uint8_t reserved2[8] = {};
    int32_t oldVCount = 0;        // the vertical count of files before 0x10700
    int32_t mesh = 26;            // the preview's mesh in tenths of a millimetre
    int32_t paper = 0x100;        // the preview's paper code
    uint32_t separate = 0;        // bit 0: the colour table on a page of its own
    float hCount = 0.0f;
    float vCount = 0.0f;          // 0: as the horizontal count
    uint16_t chartType = 0;       // bits 4-7 of the low byte 1: a bead chart
    int16_t reserved3 = 0;
    int16_t tzCreated = 0;
    int16_t tzUpdated = 0;
    uint8_t ruler = 0;            // 0 square cells, 1 rows staggered, 2 columns staggered
    uint8_t parity = 0;
    int16_t reserved4 = 0;
    uint32_t reserved5[5] = {0, 0, 0, 0, 0};

    // The defaults of a new chart; paperCode is the interface language's default paper.
    void SetDefaults(int32_t paperCode);
    bool IsBeadChart() const { return ((chartType & 0xFF) >> 4) == 1; }
};

// Paper codes of a new chart: A4 portrait in Japanese, Letter portrait otherwise.
constexpr int32_t kYwChartPaperA4 = 0x240;
constexpr int32_t kYwChartPaperLetter = 0x100;

struct YChartInfo {
    uint32_t version = kYwChartVersion;
    uint32_t version2 = kYwChartVersion;
    YChartHeader header;
    YStr author;
    YStr title;
    YStr third;
    YStr password;   // in plain
    YStr clothName;
    YChartFb2 fb2;
    int32_t closing = -1;

    // An empty chart: both versions 0x10906, empty texts, the header and FB2 defaults with
    // both dates now.
    void SetDefaults(int32_t paperCode);
};

// What a block parser read.
struct YChartBlockRead {
    bool whole = false;  // every field the block announced was there
};

struct YChartInfRead : YChartBlockRead {
    bool fb2Found = false;  // the FB2 record was there in full
    bool stopped = false;   // a text length of -1 ended the block
};

// Reads an "INF" block over info (which the caller set to its defaults). The header fixes
// are applied (old count 0 -> 28 per inch, threads below 1 -> 2); before 0x10700 the counts
// are taken from the old fields. Without a whole FB2 record, the FB2 keeps its defaults.
// Counts that are not finite or are negative read as 0. Never reads past the block.
YChartInfRead YwParseChartInf(YByteReader block, YChartInfo& info, int32_t paperCode);

// Sets name to the brand's name; false (name empty) for a code without one.
bool YwGetBrandName(int32_t brand, YStr& name);

// The chart's size on the cloth in the count's unit; with unitFlag times 2.54. A horizontal
// count of 0 is 1, a vertical one of 0 the horizontal one, a divisor of 0 is 1; a count that
// is not finite or is negative counts as 0.
void YwCalcFinishedSize(double& height, double& width, int32_t cellsAcross, int32_t cellsDown, int32_t divisor,
                        bool unitFlag, double hCount, double vCount);
