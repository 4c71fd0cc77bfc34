#include "viewer/ychartload.h"

#include <memory>
#include <new>
#include <utility>

#include "base/ybytereader.h"
#include "base/ychar.h"
#include "base/ydocpack.h"
#include "base/yfile.h"
#include "base/yfilesys.h"
#include "base/ylog.h"
#include "base/ystrconv.h"
#include "base/yuilang.h"
#include "gdi/ydib.h"
#include "viewer/ychartconvert.h"
#include "widgets/ytextload.h"

const char kYwChartDocName[] = "DODOZ/VAZ5004   /I  ";
const char kYwChartDocNameApp[] = "DODOZ/VAZ5004   /APP";

namespace {

// The comment's language before 0x10800: code page 932 text with the library's escapes.
constexpr uint32_t kOldCommentLanguage = 512;

void AppendWide(YStr& s, const wchar_t* text) { s.PutStr(YwLanguageText(text, YW_UI_JAPANESE), true); }

bool Japanese(int32_t language) { return language == 1; }

void AddError(YStr& errors, const char* line)
{
    errors.PutCStr(line, true);
    errors.PutCStr("\n", true);
}

void AddError(YStr& errors, const wchar_t* line)
{
    AppendWide(errors, line);
    errors.PutCStr("\n", true);
}

// A block the chart opened without, or with only a part of: its line names it in the user's
// language.
enum class BlockFault { kDamaged, kCutShort };

void AddBlockError(YChartLoad& load, const char* block, BlockFault fault)
{
    load.errors.PutCStr(block, true);
    if (!Japanese(load.language)) {
        AddError(load.errors, fault == BlockFault::kDamaged ? " Block damaged." : " Block cut short.");
        return;
    }
    // "ブロックが壊れています。" / "ブロックが途中で切れています。"
    AddError(load.errors, fault == BlockFault::kDamaged
                              ? L"\u30D6\u30ED\u30C3\u30AF\u304C\u58CA\u308C\u3066\u3044\u307E\u3059\u3002"
                              : L"\u30D6\u30ED\u30C3\u30AF\u304C\u9014\u4E2D\u3067\u5207\u308C\u3066\u3044"
                                L"\u307E\u3059\u3002");
}

// The bytes of one block.
struct Block {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    YByteReader Bytes() const { return data ? YByteReader(data.get(), size) : YByteReader(nullptr, 0); }
};

// One block at a time, unpacked in memory: the bytes the pack's extraction would have
// written to a file, without the file. The pack is walked once for all its blocks.
class BlockReader {
public:
    BlockReader(const YStr& pack, int64_t limit) : index_(pack), limit_(limit) {}

    // False when the pack has no whole block of that name within the bound.
    bool Extract(const char* name)
    {
        return YwDocPackExtractBytes(index_, YStr(name), bytes_, nullptr, nullptr, limit_);
    }
    // Also a block the file's end cuts short: what of it is there, and cut set.
    bool ExtractCut(const char* name, bool& cut)
    {
        return YwDocPackExtractBytes(index_, YStr(name), bytes_, nullptr, nullptr, limit_, &cut);
    }
    // A block the chart can do without, as ExtractCut. One that is there but cannot be read
    // (its compressed data fails to unpack or its check, or it is too large) reads as
    // missing, and the user is told which it was: the chart opens without it, not silently.
    bool ExtractOptional(const char* name, bool& cut, YChartLoad& load)
    {
        if (ExtractCut(name, cut))
            return true;
        if (bytes_.found)
            AddBlockError(load, name, BlockFault::kDamaged);
        return false;
    }
    // Drops what follows the last line end: a line the cut went through is not whole.
    void KeepWholeLines()
    {
        size_t n = bytes_.size;
        while (n > 0 && bytes_.data[n - 1] != '\n' && bytes_.data[n - 1] != '\r')
            --n;
        bytes_.size = n;
    }
    YByteReader Bytes() const
    {
        return bytes_.data ? YByteReader(bytes_.data.get(), bytes_.size) : YByteReader(nullptr, 0);
    }
    uint64_t Size() const { return bytes_.size; }
    // Hands the extracted bytes over.
    void Take(Block& block)
    {
        block.data = std::move(bytes_.data);
        block.size = bytes_.size;
        bytes_.size = 0;
    }
    // The extracted bytes in a temporary file of their own, for a reader that takes files;
    // false (no file left) when it cannot be written.
    bool WriteTemp(YStr& path) const
    {
        YFileB temp;
        if (!bytes_.data || !YwCreateTempFile(temp, YStr(""), path))
            return false;
        bool ok = true;
        for (size_t done = 0; ok && done < bytes_.size;) {
            const size_t left = bytes_.size - done;
            const int32_t step = left > (1u << 30) ? (1 << 30) : static_cast<int32_t>(left);
            ok = temp.Write(bytes_.data.get() + done, step) == step;
            done += static_cast<size_t>(step);
        }
        if (!temp.Close())
            ok = false;
        if (!ok)
            YwDeleteFile(path);
        return ok;
    }

private:
    YDocPackIndex index_;
    int64_t limit_;
    YDocPackBytes bytes_;
};

// The colour table into the list and the mark table, old colours made current.
void TakeColourTable(YChartLoad& load)
{
    const uint32_t version = load.info.version;
    for (YChartColourEntry& entry : load.colours) {
        if (version < kYwChartFinalColours && load.map.IsLoaded()) {
            uint32_t now = entry.colour;
            if (load.map.Translate(entry.colour, now))
                entry.colour = now;
        }
        if (entry.number >= 1 && entry.number <= YStitch_MarkTable::kChartEntries) {
            YStitch_MarkTableEntry* e = load.marks.Entry(entry.number);
            if (e) {
                e->colour = entry.colour;
                e->markCode = entry.mark.code;
                e->markTag = entry.mark.tag;
                if (version >= kYwChartLinesInSet)
                    for (int i = 0; i < 3; ++i)
                        e->words[i] = entry.words[i];
            }
        }
    }
}

// The picture planes; false when "IMG" is missing or no picture.
bool TakePlanes(BlockReader& blocks, YChartLoad& load)
{
    Block img, attr, attr2;
    if (!blocks.Extract("IMG"))
        return false;
    blocks.Take(img);
    // A plane the file's end cuts short is no picture: the plane is read as missing, and the
    // user is told.
    bool cut = false;
    if (blocks.ExtractOptional("ATTR", cut, load)) {
        if (cut)
            AddBlockError(load, "ATTR", BlockFault::kCutShort);
        else
            blocks.Take(attr);
    }
    if (blocks.ExtractOptional("ATTR2", cut, load)) {
        if (cut)
            AddBlockError(load, "ATTR2", BlockFault::kCutShort);
        else
            blocks.Take(attr2);
    }
    if (!load.image.SetPlanes(YADIB::kAllPlanes))
        return false;
    const YChartPlanesRead read = YwParseChartPlanes(img.Bytes(), attr.Bytes(), attr2.Bytes(), *load.image.Plane(0),
                                                     *load.image.Plane(1), *load.image.Plane(2));
    if (!read.colour) {
        load.image.FreePlanes();
        return false;
    }
    return true;
}

void TakeLines(BlockReader& blocks, YChartLoad& load)
{
    // Lines cut short, inside their block or by the file's end, keep the whole ones, and the
    // user is told.
    const bool old = load.info.version < kYwChartLinesInSet;
    const char* name = old ? "BACKSTH" : "BACKSTH2";
    bool cut = false;
    if (!blocks.ExtractOptional(name, cut, load))
        return;
    const bool whole = old ? YwParseChartOldLines(blocks.Bytes(), load.lines).whole
                           : YwParseChartLineSet(blocks.Bytes(), load.lines).whole;
    if (cut || !whole)
        AddBlockError(load, name, BlockFault::kCutShort);
}

void TakeComment(BlockReader& blocks, YChartLoad& load)
{
    load.comment.rows.clear();
    load.hasComment = false;
    // A comment the file's end cuts short keeps its whole lines, and the user is told.
    bool cut = false;
    if (!blocks.ExtractOptional("COMMENT", cut, load))
        return;
    // More than the text reader takes is a comment that cannot be read: no temporary file
    // of it is written.
    if (load.maxCommentBytes < 0 || blocks.Size() > static_cast<uint64_t>(load.maxCommentBytes)) {
        AddBlockError(load, "COMMENT", BlockFault::kDamaged);
        return;
    }
    if (cut) {
        blocks.KeepWholeLines();
        AddBlockError(load, "COMMENT", BlockFault::kCutShort);
    }
    // The text reader takes files: the comment (small) goes through one.
    YStr path;
    if (!blocks.WriteTemp(path))
        return;
    int32_t count = 0;
    if (load.info.version < kYwChartOwnComment)
        YwReadTextRows(path, load.comment, count, kOldCommentLanguage, true);
    else
        YwReadTextRows(path, load.comment, count, YwTextFileLanguage(YwKeyboardCharset()), false);
    YwDeleteFile(path);
    load.hasComment = true;
}

// Steps after the existence and kind checks; the error flag is the result.
bool ReadBlocks(const YStr& path, YChartLoad& load)
{
    BlockReader blocks(path, load.maxBlockBytes);
    const int32_t paper = Japanese(load.language) ? kYwChartPaperA4 : kYwChartPaperLetter;
    load.info.SetDefaults(paper);

    if (!blocks.Extract("INF")) {
        AddError(load.errors, "No INF Block.");
        return false;
    }
    const YChartInfRead inf = YwParseChartInf(blocks.Bytes(), load.info, paper);
    if (!inf.fb2Found || inf.stopped) {
        load.info.fb2.SetDefaults(paper);
        load.fb2Missing = true;
        AddError(load.errors, "No FB2 Block.");
        return false;
    }
    if (load.info.version > kYwChartVersion) {
        if (Japanese(load.language)) {
            AddError(load.errors, L"\u3053\u306E\u30D5\u30A1\u30A4\u30EB\u306F\u3001\u65B0\u3057\u3044\u30D0"
                                  L"\u30FC\u30B8\u30E7\u30F3\u306ETavlin\u3067\u4F5C\u6210\u3055\u308C\u3066"
                                  L"\u3044\u308B\u305F\u3081\u8AAD\u307F\u8FBC\u3081\u307E\u305B\u3093\u3067"
                                  L"\u3057\u305F\u3002");
            AddError(load.errors, L"\u7533\u3057\u8A33\u3042\u308A\u307E\u305B\u3093\u304C\u3001Tavlin\u3092"
                                  L"\u6700\u65B0\u306E\u30D0\u30FC\u30B8\u30E7\u30F3\u3078\u30A2\u30C3\u30D7"
                                  L"\u30C7\u30FC\u30C8\u3057\u3066\u304F\u3060\u3055\u3044\u3002");
            AddError(load.errors, L"\u3088\u308D\u3057\u304F\u304A\u9858\u3044\u3044\u305F\u3057\u307E\u3059"
                                  L"\u3002");
        } else {
            AddError(load.errors, "I'm sorry but this file was created with newer version of Tavlin.");
            AddError(load.errors, "Please use the latest version of Tavlin to read the file.");
            AddError(load.errors, "Thank you.");
        }
        load.newer = true;
        return false;
    }
    if (load.info.version < kYwChartFinalColours)
        load.map.Load(load.dataFile, load.info.fb2.brand);

    bool ok = true;
    load.marks.Clear();
    load.colours.clear();
    bool cut = false;
    if (blocks.ExtractCut("CTBL", cut)) {
        // A table cut short, inside its block or by the file's end, keeps its whole entries,
        // and the user is told.
        if (!YwParseChartCtbl(blocks.Bytes(), load.info.version, load.colours).whole || cut)
            AddBlockError(load, "CTBL", BlockFault::kCutShort);
        TakeColourTable(load);
    } else {
        AddError(load.errors, "No PAL Block.");
        ok = false;
    }

    if (!TakePlanes(blocks, load)) {
        AddError(load.errors, "No IMG Block.");
        load.map.Release();
        return false;
    }
    TakeLines(blocks, load);
    TakeComment(blocks, load);
    if (load.info.version < kYwChartFinalColours && load.map.IsLoaded())
        YwConvertOldChart(load.image, &load.lines, load.map, load.info, load.info.header.cellUnit);
    return ok;
}

}  // namespace

YChartLoadStatus YwReadChartFile(const YStr& path, YChartLoad& load)
{
    load.fb2Missing = false;
    load.newer = false;
    load.errors.Clear();
    load.colours.clear();
    load.marks.Clear();
    load.image.FreePlanes();
    load.lines.Clear();
    load.comment.rows.clear();
    load.hasComment = false;
    load.map.Release();

    if (!YwIsPlainFile(path)) {
        // A folder, a device or a pipe is no chart: reading a device may wait for ever.
        const bool there = YwFileExists(path) || YwIsDeviceName(path);
        return load.status = there ? YChartLoadStatus::kNotChart : YChartLoadStatus::kMissing;
    }
    // Both records are tried, as a pack of either kind is a chart.
    const bool plain = YwDocPackProbe(path, kYwChartDocName, kYwChartDocType);
    const bool app = YwDocPackProbe(path, kYwChartDocNameApp, kYwChartDocType);
    if (!plain && !app)
        return load.status = YChartLoadStatus::kNotChart;
    if (!ReadBlocks(path, load)) {
        load.image.FreePlanes();
        load.lines.Clear();
        load.colours.clear();
        load.marks.Clear();
        load.comment.rows.clear();
        load.hasComment = false;
        return load.status = YChartLoadStatus::kBroken;
    }
    return load.status = YChartLoadStatus::kLoaded;
}

void YwChartLoadMessage(const YChartLoad& load, const YStr& path, YStr& text, YStr& title)
{
    const bool jp = Japanese(load.language);
    text.Clear();
    title = jp ? YwLanguageText(L"\u30D5\u30A1\u30A4\u30EB\u3092\u958B\u304F", YW_UI_JAPANESE) : YStr("Open File");
    switch (load.status) {
    case YChartLoadStatus::kLoaded:
        // A chart that opened with a part cut off says which.
        if (load.errors.Length() > 0) {
            if (jp)
                AppendWide(text, L"\u3053\u306E\u30D5\u30A1\u30A4\u30EB\u306F\u4E00\u90E8\u304C\u58CA\u308C"
                                 L"\u3066\u3044\u307E\u3059\u3002");
            else
                text.PutCStr("The file seems to be broken.", true);
            text.PutCStr("\n", true);
            text.PutStr(load.errors, true);
        }
        break;
    case YChartLoadStatus::kMissing:
        if (jp) {
            AppendWide(text, L"\u6307\u5B9A\u3055\u308C\u305F\u30D5\u30A1\u30A4\u30EB\u304C\u898B\u3064\u304B"
                             L"\u308A\u307E\u305B\u3093\u3002\n\u30D5\u30A1\u30A4\u30EB\u540D\u3092\u78BA"
                             L"\u8A8D\u3057\u3066\u304F\u3060\u3055\u3044\u3002\n\u30D5\u30A1\u30A4\u30EB"
                             L"\u540D:[");
        } else {
            text.PutCStr("The file doesn't exist.\nPlease check the file name.\nFile name:[", true);
        }
        text.PutStr(path, true);
        text.PutCStr("]", true);
        break;
    case YChartLoadStatus::kNotChart:
        if (jp) {
            AppendWide(text, L"\u3053\u306E\u30D5\u30A1\u30A4\u30EB\u306FTavlin\u306E\u30D5\u30A1\u30A4\u30EB"
                             L"\u3067\u306F\u306A\u3044\u306E\u3067\u3001\u8AAD\u307F\u8FBC\u3081\u307E\u305B"
                             L"\u3093\u3002\n\u62E1\u5F35\u5B50\u304C.doz \u306E\u30D5\u30A1\u30A4\u30EB\u306E"
                             L"\u307F\u8AAD\u307F\u8FBC\u3081\u307E\u3059\u3002\n\u62E1\u5F35\u5B50\u304C bmp/"
                             L"png/jpg \u306E\u30D5\u30A1\u30A4\u30EB\u306F\u3001[\u30D5\u30A1\u30A4\u30EB]-["
                             L"\u30A4\u30F3\u30DD\u30FC\u30C8]\u3092\u3054\u5229\u7528\u304F\u3060\u3055\u3044"
                             L"\u3002");
        } else {
            text.PutCStr("The file isn't a file of Tavlin.\n Only a file with a extention .doz can be loaded.\n"
                         " Files with extention .bmp/.png/.jpg can be imported by [File]-[Import].",
                         true);
        }
        break;
    case YChartLoadStatus::kBroken:
        if (!load.newer) {
            if (jp)
                AppendWide(text, L"\u3053\u306E\u30D5\u30A1\u30A4\u30EB\u306F\u58CA\u308C\u3066\u3044\u308B"
                                 L"\u305F\u3081\u8AAD\u307F\u8FBC\u3081\u307E\u305B\u3093\u3067\u3057\u305F"
                                 L"\u3002");
            else
                text.PutCStr("The file seems to be broken.", true);
            text.PutCStr("\n", true);
        }
        text.PutStr(load.errors, true);
        break;
    }
}

void YwChartFb2Message(int32_t language, YStr& text, YStr& title)
{
    if (Japanese(language)) {
        text = YwLanguageText(L"FB2\u304C\u3042\u308A\u307E\u305B\u3093\u3002", YW_UI_JAPANESE);
        title = YwLanguageText(L"\u30D5\u30A1\u30A4\u30EB\u3092\u958B\u304F", YW_UI_JAPANESE);
    } else {
        text = YStr("The FB2 block doesn't exist.");
        title = YStr("Open File");
    }
}
