// Reading a chart file for the viewer: the blocks of the pack, one after the other unpacked
// in memory, into a record the main window then takes over whole. The reader needs no
// window: what it read, what failed and the message the user is shown all come back to the
// caller, so a failure never leaves half a chart in the view.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ystr.h"
#include "canvas/yadib.h"
#include "canvas/yshape.h"
#include "gdi/yimagedecode.h"
#include "viewer/ybrandpalettemap.h"
#include "viewer/ychartblocks.h"
#include "viewer/ychartinfo.h"
#include "viewer/ystitchmarktable.h"
#include "widgets/ytextload.h"

// The two document records a chart pack may carry, and their type.
extern const char kYwChartDocName[];     // "DODOZ/VAZ5004   /I  "
extern const char kYwChartDocNameApp[];  // "DODOZ/VAZ5004   /APP"
constexpr uint16_t kYwChartDocType = 257;

// The most a block may unpack to: above the largest picture file the decoders take, so only
// a block that could never be read is refused (a small gzip entry cannot fill the disk).
constexpr int64_t kYwMaxChartBlockBytes = kYwMaxImageFileBytes + 1;

enum class YChartLoadStatus {
    kLoaded,    // a whole chart
    kMissing,   // no such file: nothing was read
    kNotChart,  // not a chart pack, or no plain file (a folder, a device): nothing was read
    kBroken,    // blocks missing or damaged, or a newer file: the error list says which
};

// Everything one chart file gave.
struct YChartLoad {
    // Set by the caller.
    YStr dataFile;                               // the thread palettes, for charts before 0x10700
    int32_t language = 2;                        // 1 Japanese: messages and the new chart's paper
    int64_t maxBlockBytes = kYwMaxChartBlockBytes;
    int64_t maxCommentBytes = kYwMaxTextFileBytes;  // the most of a comment the text reader takes

    YChartLoadStatus status = YChartLoadStatus::kMissing;
    bool fb2Missing = false;  // the information block had no cloth record (told at once)
    bool newer = false;       // written by a newer version: the error list alone is shown
    YStr errors;              // one line a failure or a block cut short, each ending in a line break

    YChartInfo info;
    std::vector<YChartColourEntry> colours;  // the colour table's used entries in order
    YStitch_MarkTable marks;                 // entries 1 to 227 from the colour table
    YADIB image;                             // colour, mark-index and stitch-kind planes
    YShapeSet lines;
    bool hasComment = false;
    YTextRowList comment;                    // its rows, for the comment editor
    // Loaded for a chart before 0x10700: the plane-2 rebuild takes nearest colours from it.
    YBrandPaletteMap map;
};

// Reads the chart at path into load (whose inputs are set). The comment goes through a
// temporary file, which is gone again when this returns.
YChartLoadStatus YwReadChartFile(const YStr& path, YChartLoad& load);

// The message shown for a failed load, or for a chart that loaded with a block cut short
// (text empty for a whole chart), titled "Open File" in the load's language.
void YwChartLoadMessage(const YChartLoad& load, const YStr& path, YStr& text, YStr& title);
// The message shown at once for an information block without its cloth record.
void YwChartFb2Message(int32_t language, YStr& text, YStr& title);
