/*
 * Loads whole chart files from disk and checks the status, the message for the user and the blocks
 * that arrive. Each test builds file bytes from a YChartDesc, often cuts, alters or extends them,
 * writes them to a folder of its own and reads them through the fixture's Load. Damage has two
 * outcomes: without the information, the colour table or the picture there is no chart at all,
 * while a damaged comment or a block cut short lets the chart open with a message naming the
 * block. Message renders that text from the same YChartLoad, so it must follow Load. Each test
 * ends by counting what was left in the redirected temporary folder.
 */
#include "viewer/ychartload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ytempdir_testing.h"
#include "gdi/ydib.h"
#include "viewer/ychartblock_testing.h"
#include "ychartpng.h"
#include "ypackwriter.h"

namespace {

// Temporary files go to a folder of the test's own, so that what the loader leaves behind
// shows (other programs use the system's folder at the same time).
class ChartLoadTest : public ::testing::Test {
protected:
    // The folder is created before the variables point to it, and the old values are saved first
    // so that TearDown can put them back. The variables belong to the whole process, so the change
    // reaches any code that asks for the temporary folder meanwhile.
    void SetUp() override
    {
        tempDir_ = temp_ / L"tmp";
        CreateDirectoryW(tempDir_.c_str(), nullptr);
        for (int i = 0; i < 2; ++i) {
            wchar_t value[MAX_PATH + 1] = {};
            const DWORD n = GetEnvironmentVariableW(kTempVariables[i], value, MAX_PATH + 1);
            // The call returns the length without the final NUL, 0 for a variable that is not set,
            // and the size it would need when the buffer is too small. Only 1 to MAX_PATH
            // therefore means that value holds the text.
            hadTemp_[i] = n > 0 && n <= MAX_PATH;
            savedTemp_[i] = hadTemp_[i] ? value : L"";
            SetEnvironmentVariableW(kTempVariables[i], tempDir_.c_str());
        }
    }
    // The next test's folders go where everyone's go again, not into this test's, which is
    // removed with it.
    void TearDown() override
    {
        // A null value deletes the variable, so one that was not set before the test is not set
        // afterwards either, instead of being left empty.
        for (int i = 0; i < 2; ++i)
            SetEnvironmentVariableW(kTempVariables[i], hadTemp_[i] ? savedTemp_[i].c_str() : nullptr);
    }
    // Windows looks at TMP first and at TEMP second when asked for the temporary folder, so both
    // are redirected. The index into this array is also the index into hadTemp_ and savedTemp_.
    static constexpr const wchar_t* kTempVariables[2] = {L"TMP", L"TEMP"};
    bool hadTemp_[2] = {false, false};
    std::wstring savedTemp_[2];

    // Counts files and folders alike, leaving out the two dot entries a folder lists for itself
    // and its parent. If the search can't start, the result is 0, the same as for an empty folder.
    int TempFilesLeft() const
    {
        int n = 0;
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((tempDir_ + L"\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        // The first entry already came with FindFirstFileW, so it is looked at before the next one
        // is asked for.
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                ++n;
        } while (FindNextFileW(h, &found));
        FindClose(h);
        return n;
    }

    // Files go into temp_ itself and not into its subfolder tmp, so the test's own charts are not
    // counted by TempFilesLeft.
    std::wstring Write(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = temp_ / name;
        YTestWriteFile(path, bytes);
        return path;
    }
    // The check is EXPECT because an ASSERT can't be used in a function that returns a value. If
    // the chart can't be built, the failure is noted and whatever bytes there are get written all
    // the same.
    std::wstring WriteChart(const std::wstring& name, const YChartDesc& chart)
    {
        std::string bytes, error;
        EXPECT_TRUE(YChartFileBytes(chart, bytes, error)) << error;
        return Write(name + L".doz", bytes);
    }

    // Limits such as maxBlockBytes must be set in load before this call; only the language and the
    // data file are filled in here. Language 2 gives the English messages and 1 the Japanese ones.
    // Message needs no language of its own, because load carries it along.
    YChartLoadStatus Load(const std::wstring& path, YChartLoad& load, int32_t language = 2)
    {
        load.language = language;
        load.dataFile = YTestStr(YTestBuildPath(L"VAZ5004.DAT"));
        return YwReadChartFile(YTestStr(path), load);
    }

    // Turns what a finished Load noted into text. The path matters for a missing file, whose
    // message quotes it. A chart that opened without damage gives an empty text.
    static std::string Message(const YChartLoad& load, const std::wstring& path, std::string* title = nullptr)
    {
        YStr text, t;
        YwChartLoadMessage(load, YTestStr(path), text, t);
        if (title)
            *title = YTestNarrow(YTestWide(t));
        return YTestNarrow(YTestWide(text));
    }

    YTestTempDir temp_;
    std::wstring tempDir_;
};

// A valid picture of 2 by 2 pixels. Written under the chart extension, it shows that the contents
// decide what a file is, not its name.
std::string Png()
{
    YPngImage image;
    image.width = 2;
    image.height = 2;
    image.pixels = {1, 2, 3, 4};
    return YPngEncode(image, 0);
}

// A chart whose load fails, read in both languages: the message whole, and nothing of the
// chart kept.
TEST_F(ChartLoadTest, FailuresGiveTheirMessagesAndNoChart)
{
    const std::string broken = "The file seems to be broken.\n";
    const std::string brokenJp = "このファイルは壊れているため読み込めませんでした。\n";
    YChartDesc noPalNoImg = YTestChart(L"fail-omit-ctbl");
    noPalNoImg.omit.push_back("IMG");
    const std::wstring missing = temp_ / L"none.doz";
    const std::string notChart = "The file isn't a file of Tavlin.\n Only a file with a extention .doz can be "
                                 "loaded.\n Files with extention .bmp/.png/.jpg can be imported by [File]-[Import].";
    const std::string notChartJp = "このファイルはTavlinのファイルではないので、読み込めません。\n拡張子が.doz "
                                   "のファイルのみ読み込めます。\n拡張子が bmp/png/jpg "
                                   "のファイルは、[ファイル]-[インポート]をご利用ください。";
    const std::string newer = "I'm sorry but this file was created with newer version of Tavlin.\nPlease use the "
                              "latest version of Tavlin to read the file.\nThank you.\n";
    const std::string newerJp = "このファイルは、新しいバージョンのTavlinで作成されているため読み込めませんでした。\n申"
                                "し訳ありませんが、Tavlinを最新のバージョンへアップデートしてください。\nよろしくお願"
                                "いいたします。\n";
    // The fb2 column is what load.fb2Missing must say. It is also true for the text length of -1,
    // since the reading of the information block stops there and never gets to the record. It
    // stays false where the whole information block is missing.
    const struct {
        const char* what;
        std::wstring path;
        YChartLoadStatus status;
        bool fb2;
        std::string english, japanese;
    } cases[] = {
        {"missing", missing, YChartLoadStatus::kMissing, false,
         "The file doesn't exist.\nPlease check the file name.\nFile name:[" + YTestNarrow(missing) + "]",
         "指定されたファイルが見つかりません。\nファイル名を確認してください。\nファイル名:[" + YTestNarrow(missing) + "]"},
        {"text file", WriteChart(L"notpack", YTestChart(L"notpack")), YChartLoadStatus::kNotChart, false, notChart,
         notChartJp},
        {"data file", YTestBuildPath(L"VAZ5004.DAT"), YChartLoadStatus::kNotChart, false, notChart, notChartJp},
        {"png", Write(L"picture.doz", Png()),
         YChartLoadStatus::kNotChart, false, notChart, notChartJp},
        {"no INF", WriteChart(L"noinf", YTestChart(L"fail-omit-inf")), YChartLoadStatus::kBroken, false,
         broken + "No INF Block.\n", brokenJp + "No INF Block.\n"},
        {"no FB2", WriteChart(L"nofb2", YTestChart(L"fail-no-fb2")), YChartLoadStatus::kBroken, true,
         broken + "No FB2 Block.\n", brokenJp + "No FB2 Block.\n"},
        {"text length -1", WriteChart(L"minus1", YTestChart(L"fail-text-minus1")), YChartLoadStatus::kBroken, true,
         broken + "No FB2 Block.\n", brokenJp + "No FB2 Block.\n"},
        {"newer", WriteChart(L"newer", YTestChart(L"newer-10907")), YChartLoadStatus::kBroken, false, newer, newerJp},
        {"no CTBL", WriteChart(L"noctbl", YTestChart(L"fail-omit-ctbl")), YChartLoadStatus::kBroken, false,
         broken + "No PAL Block.\n", brokenJp + "No PAL Block.\n"},
        {"no CTBL, no IMG", WriteChart(L"nopalimg", noPalNoImg), YChartLoadStatus::kBroken, false,
         broken + "No PAL Block.\nNo IMG Block.\n", brokenJp + "No PAL Block.\nNo IMG Block.\n"},
        {"no IMG", WriteChart(L"noimg", YTestChart(L"fail-omit-img")), YChartLoadStatus::kBroken, false,
         broken + "No IMG Block.\n", brokenJp + "No IMG Block.\n"},
        {"IMG not a picture", WriteChart(L"notpng", YTestChart(L"fail-img-notpng")), YChartLoadStatus::kBroken, false,
         broken + "No IMG Block.\n", brokenJp + "No IMG Block.\n"},
    };
    for (const auto& c : cases) {
        for (int32_t language : {2, 1}) {
            // A fresh load for each language, so nothing from the English run can stand in for
            // something the Japanese run failed to set.
            YChartLoad load;
            EXPECT_EQ(Load(c.path, load, language), c.status) << c.what;
            std::string title;
            EXPECT_EQ(Message(load, c.path, &title), language == 1 ? c.japanese : c.english) << c.what;
            EXPECT_EQ(title, language == 1 ? "ファイルを開く" : "Open File") << c.what;
            EXPECT_EQ(load.fb2Missing, c.fb2) << c.what;
            // The blocks that were fine are dropped as well. A file that lacks only its picture
            // has a readable colour table, yet the colour list must come back empty.
            EXPECT_FALSE(load.image.HasPlane(0)) << c.what;
            EXPECT_EQ(load.lines.GetCount(), 0) << c.what;
            EXPECT_TRUE(load.colours.empty()) << c.what;
        }
    }
    YStr text, title;
    YwChartFb2Message(2, text, title);
    EXPECT_EQ(YTestNarrow(YTestWide(text)), "The FB2 block doesn't exist.");
    YwChartFb2Message(1, text, title);
    EXPECT_EQ(YTestNarrow(YTestWide(text)), "FB2がありません。");
    EXPECT_EQ(TempFilesLeft(), 0);
}

// The main road: every block of a chart arrives, stored or compressed, in either record.
TEST_F(ChartLoadTest, ReadsEveryBlock)
{
    const YChartDesc tiny = YTestChart(L"tiny");
    YChartDesc gz = tiny;
    // The second chart has these blocks compressed and a comment added. The expectations below are
    // shared, so both ways of storing must give the same chart.
    gz.gzip = {"INF", "CTBL", "IMG", "ATTR", "ATTR2", "BACKSTH2", "COMMENT"};
    gz.docName = "DODOZ/VAZ5004   /APP";
    gz.hasComment = true;
    gz.comment = {"first line", "second"};
    for (const YChartDesc* chart : {&tiny, static_cast<const YChartDesc*>(&gz)}) {
        YChartLoad load;
        ASSERT_EQ(Load(WriteChart(L"c", *chart), load), YChartLoadStatus::kLoaded) << Message(load, L"");
        EXPECT_EQ(YTestNarrow(YTestWide(load.info.title)), "Tiny");
        ASSERT_EQ(load.colours.size(), 3u);
        EXPECT_EQ(load.colours[1].colour, 0xA24DBFu);
        // Colour numbers start at 1 while the list starts at 0, so entry 1 has number 2. The mark
        // plane uses the same numbers: the pixel at (2, 0) has colour 0xA24DBF and mark 2.
        EXPECT_EQ(load.colours[1].number, 2);
        int32_t index = 0;
        EXPECT_TRUE(load.marks.FindColor(0x99742E, index));
        EXPECT_EQ(index, 3);
        YSize size;
        load.image.GetSize(size);
        EXPECT_EQ(size.x, 6);
        EXPECT_EQ(size.y, 4);
        ASSERT_TRUE(load.image.HasPlane(1) && load.image.HasPlane(2));
        EXPECT_EQ(load.image.Plane(0)->GetPixel(2, 0), 0xA24DBFu);
        EXPECT_EQ(load.image.Plane(1)->GetPixelValue(2, 0), 2u);
        EXPECT_EQ(load.lines.GetCount(), 1);
        EXPECT_EQ(load.hasComment, chart->hasComment);
        if (chart->hasComment) {
            // At least two and not exactly two, because the list may end in an empty row after the
            // last line break.
            ASSERT_GE(load.comment.rows.size(), 2u);
            EXPECT_EQ(YTestNarrow(YTestWide(load.comment.rows[0].text)), "first line");
        }
    }
    EXPECT_EQ(TempFilesLeft(), 0);
}

// A comment the file's end cuts short (it is the last block) keeps the lines that arrived
// whole, stored or compressed, and the chart opens with a message that says so; the whole
// file gives no message.
TEST_F(ChartLoadTest, ACommentCutShortKeepsItsWholeLinesAndSaysSo)
{
    YChartDesc plain = YTestChart(L"tiny");
    plain.hasComment = true;
    plain.comment = {"first line", "second", "third"};  // "first line\r\nsecond\r\nthird\r\n"
    YChartDesc gz = plain;
    gz.gzip = {"COMMENT"};
    const std::vector<std::string> all = {"first line", "second", "third"};
    // The text is 12 + 8 + 7 = 27 bytes long. Cutting 3 leaves "thir" without a line end, so that
    // line goes. Cutting 10 takes the third line and 3 bytes of the second, leaving "secon", so
    // only the first line stays. Cutting 27 leaves the entry's header alone. In the compressed
    // case the missing byte belongs to the 8-byte trailer of the gzip stream, so all lines unpack
    // and only the message tells of the damage.
    const struct {
        const char* what;
        const YChartDesc* chart;
        size_t cut;
        std::vector<std::string> rows;
    } cases[] = {
        {"whole", &plain, 0, all},
        {"last line feed cut", &plain, 1, all},  // its carriage return still ends the line
        {"cut in the last line", &plain, 3, {"first line", "second"}},
        {"cut in the second line", &plain, 10, {"first line"}},
        {"only the block's name left", &plain, 27, {}},
        {"compressed, check value cut", &gz, 1, all},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes, error;
        ASSERT_TRUE(YChartFileBytes(*c.chart, bytes, error)) << error;
        const std::wstring path = Write(L"cut.doz", bytes.substr(0, bytes.size() - c.cut));
        for (int32_t language : {2, 1}) {
            YChartLoad load;
            ASSERT_EQ(Load(path, load, language), YChartLoadStatus::kLoaded) << Message(load, path);
            // Holds even when no line survived: the comment counts as present because its entry
            // was found, so the user hears that it was cut short.
            EXPECT_TRUE(load.hasComment);
            std::vector<std::string> rows;
            for (const YTextRowList::Row& row : load.comment.rows)
                rows.push_back(YTestNarrow(YTestWide(row.text)));
            // The reader may end its list with empty rows, which say nothing about the lines that
            // arrived. They are removed before the comparison.
            while (!rows.empty() && rows.back().empty())
                rows.pop_back();
            EXPECT_EQ(rows, c.rows);
            const std::string head = language == 1 ? "このファイルは一部が壊れています。\n" : "The file seems to be broken.\n";
            const std::string cutShort =
                language == 1 ? "COMMENTブロックが途中で切れています。\n" : "COMMENT Block cut short.\n";
            EXPECT_EQ(Message(load, path), c.cut == 0 ? "" : head + cutShort);
        }
    }
    EXPECT_EQ(TempFilesLeft(), 0);
}

// A colour table or a line set cut short inside its own block keeps its whole entries, and the
// chart opens with a message that names the block.
TEST_F(ChartLoadTest, ATableOrLineSetCutShortInItsBlockSaysSo)
{
    const YChartDesc chart = YTestChart(L"lines");
    // Without entries and lines in the catalogue chart, cutting 3 bytes would not hit an entry and
    // the test would prove little.
    ASSERT_FALSE(chart.entries.empty());
    ASSERT_FALSE(chart.lines.empty());
    std::string ctbl = YChartCtblBytes(chart), lines, error;
    ASSERT_TRUE(YChartShapeSetBytes(chart, lines, error)) << error;
    const struct {
        const char* name;
        const std::string* block;
    } cases[] = {{"CTBL", &ctbl}, {"BACKSTH2", &lines}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YChartDesc rest = chart;
        rest.omit = {c.name};
        std::string bytes;
        ASSERT_TRUE(YChartFileBytes(rest, bytes, error)) << error;
        const std::string cut = c.block->substr(0, c.block->size() - 3);
        // The header gives the size of the cut block, so the file is in order as a pack and the
        // damage shows only when the block's own contents are read. The block now stands last in
        // the file, which also shows that the loader doesn't need it in its usual place.
        bytes += YPackEntryHeaderBytes(0, 0, static_cast<uint32_t>(cut.size()), c.name) + cut;
        const std::wstring path = Write(L"cutblock.doz", bytes);
        YChartLoad load;
        ASSERT_EQ(Load(path, load, 2), YChartLoadStatus::kLoaded) << Message(load, path);
        EXPECT_EQ(Message(load, path), "The file seems to be broken.\n" + std::string(c.name) + " Block cut short.\n");
    }
    EXPECT_EQ(TempFilesLeft(), 0);
}

// A compressed block whose stream ends inside the block (another block follows it) keeps
// what the stream's bytes unpack to, its whole entries of that, and the chart opens with a
// message that names the block, as for a stored block cut inside itself.
TEST_F(ChartLoadTest, ACompressedBlockCutInsideItsDataKeepsItsWholeEntriesAndSaysSo)
{
    YChartDesc chart = YTestChart(L"lines");
    chart.hasComment = true;
    chart.comment = {"first line", "second", "third", "fourth", "fifth", "sixth"};
    ASSERT_GE(chart.lines.size(), 4u);
    std::string ctbl = YChartCtblBytes(chart), lines, comment, error;
    ASSERT_TRUE(YChartShapeSetBytes(chart, lines, error)) << error;
    ASSERT_TRUE(YChartCommentBytes(chart, comment, error)) << error;
    // The undamaged chart is the measure for the loop below: a cut stream may give as much as it
    // does, but not more and not in a different order.
    YChartLoad whole;
    ASSERT_EQ(Load(WriteChart(L"whole", chart), whole, 2), YChartLoadStatus::kLoaded);
    ASSERT_TRUE(whole.hasComment);
    const struct {
        const char* name;
        const std::string* block;
    } blocks[] = {{"CTBL", &ctbl}, {"BACKSTH2", &lines}, {"COMMENT", &comment}};
    for (const auto& b : blocks) {
        const std::string stream = YPackGzip(*b.block);
        ASSERT_GT(stream.size(), 30u);
        // Three depths of damage. Half the stream loses real data. All but 3 bytes loses only part
        // of the 8-byte gzip trailer, so the contents unpack in full. Twelve bytes are the fixed
        // 10-byte gzip header and 2 more, from which hardly anything can be unpacked.
        for (const size_t keep : {stream.size() / 2, stream.size() - 3, size_t{12}}) {
            SCOPED_TRACE(std::string(b.name) + " keeping " + std::to_string(keep) + " of " +
                         std::to_string(stream.size()));
            YChartDesc rest = chart;
            rest.omit = {b.name};
            // The comment has a flag of its own in the description. It is cleared so that the file
            // holds just the one cut comment added below.
            if (std::string(b.name) == "COMMENT")
                rest.hasComment = false;
            std::string bytes;
            ASSERT_TRUE(YChartFileBytes(rest, bytes, error)) << error;
            // The header states keep as the size, so the next entry begins right where the cut
            // stream ends. The loader has to notice the early end from the stream itself and not
            // from the file's end.
            bytes += YPackEntryHeaderBytes(2, 0, static_cast<uint32_t>(keep), b.name) + stream.substr(0, keep);
            bytes += YPackEntryBytes("AFTER", "more", 0, false);
            const std::wstring path = Write(L"cutstream.doz", bytes);
            YChartLoad load;
            ASSERT_EQ(Load(path, load, 2), YChartLoadStatus::kLoaded) << Message(load, path);
            EXPECT_EQ(Message(load, path), "The file seems to be broken.\n" + std::string(b.name) + " Block cut short.\n");
            EXPECT_LE(load.colours.size(), whole.colours.size());
            EXPECT_LE(load.lines.GetCount(), whole.lines.GetCount());
            // Half the line stream must yield some lines, but not all. This fails both for a
            // loader that throws away a damaged block and for one that doesn't stop at the damage.
            if (std::string(b.name) == "BACKSTH2" && keep == stream.size() / 2) {
                EXPECT_GT(load.lines.GetCount(), 0);
                EXPECT_LT(load.lines.GetCount(), whole.lines.GetCount());
            }
            if (std::string(b.name) == "COMMENT") {
                // Whole lines only, the first ones, in order.
                ASSERT_LE(load.comment.rows.size(), whole.comment.rows.size());
                for (size_t i = 0; i < load.comment.rows.size(); ++i) {
                    const std::string row = YTestNarrow(YTestWide(load.comment.rows[i].text));
                    // An empty last row is let through, since it may stand where the whole comment
                    // has its next line. An empty row further up must match.
                    if (!row.empty() || i + 1 < load.comment.rows.size()) {
                        EXPECT_EQ(row, YTestNarrow(YTestWide(whole.comment.rows[i].text))) << i;
                    }
                }
                // Only the trailer is damaged here, so none of the six lines may be missing.
                if (keep == stream.size() - 3) {
                    EXPECT_GE(load.comment.rows.size(), chart.comment.size());
                }
            }
        }
    }
    EXPECT_EQ(TempFilesLeft(), 0);
}

// A block the file's end cuts short, stored or compressed, however few of its bytes came,
// keeps its whole entries and the chart opens with a message that names the block: the
// lines (the last block of a chart without a comment), the picture's side planes, a
// compressed comment cut one byte into its data.
TEST_F(ChartLoadTest, ABlockTheFileEndCutsShortKeepsItsWholeEntriesAndSaysSo)
{
    YChartDesc lines = YTestChart(L"lines");
    lines.hasComment = false;
    lines.comment.clear();
    ASSERT_GE(lines.lines.size(), 4u);
    YChartDesc linesGz = lines;
    linesGz.gzip = {"BACKSTH2"};
    // Leaving out the lines makes ATTR2 the last block, and leaving out ATTR2 as well makes ATTR
    // the last. In this way a cut at the file's end hits the block under test.
    YChartDesc noLines = lines;
    noLines.omit = {"BACKSTH2"};
    YChartDesc noKinds = noLines;
    noKinds.omit.push_back("ATTR2");
    YChartDesc comment = YTestChart(L"tiny");
    comment.hasComment = true;
    comment.comment = {"first line", "second"};
    comment.gzip = {"COMMENT"};
    std::string gzComment, error;
    {
        std::string whole, without;
        YChartDesc bare = comment;
        bare.hasComment = false;
        ASSERT_TRUE(YChartFileBytes(comment, whole, error)) << error;
        ASSERT_TRUE(YChartFileBytes(bare, without, error)) << error;
        // The two files differ only in the comment, which is written last, so what the longer one
        // has beyond the shorter one's length is the comment's entry.
        gzComment = whole.substr(without.size());  // the entry: header, then the gzip stream
    }
    // The length of the gzip stream alone. A cut of commentData - 1 therefore leaves the header
    // and one byte, and a cut of commentData leaves just the header.
    const size_t commentData = gzComment.size() - YPackEntryHeaderBytes(2, 0, 0, "COMMENT").size();
    std::string lineSet;
    ASSERT_TRUE(YChartShapeSetBytes(lines, lineSet, error)) << error;
    const struct {
        const char* what;
        const YChartDesc* chart;
        size_t cut;
        const char* block;
        // True only where the cut falls in the middle of stored lines, so that some must survive
        // and some must be lost. For the compressed lines the 3 bytes come out of the gzip
        // trailer.
        bool someLines;
    } cases[] = {
        {"lines, stored", &lines, lineSet.size() / 2, "BACKSTH2", true},
        {"lines, compressed", &linesGz, 3, "BACKSTH2", false},
        {"stitch kinds", &noLines, 3, "ATTR2", false},
        {"marks", &noKinds, 3, "ATTR", false},
        {"a compressed comment, one byte of data", &comment, commentData - 1, "COMMENT", false},
        {"a compressed comment, two bytes of data", &comment, commentData - 2, "COMMENT", false},
        {"a compressed comment, no data", &comment, commentData, "COMMENT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        ASSERT_TRUE(YChartFileBytes(*c.chart, bytes, error)) << error;
        // The sizes are unsigned, so a cut longer than the file would wrap around to a huge length
        // and leave the file whole.
        ASSERT_LT(c.cut, bytes.size());
        const std::wstring path = Write(L"cutend.doz", bytes.substr(0, bytes.size() - c.cut));
        YChartLoad load;
        ASSERT_EQ(Load(path, load, 2), YChartLoadStatus::kLoaded) << Message(load, path);
        EXPECT_EQ(Message(load, path), "The file seems to be broken.\n" + std::string(c.block) + " Block cut short.\n");
        if (c.someLines) {
            YChartLoad whole;
            ASSERT_EQ(Load(WriteChart(L"whole", *c.chart), whole, 2), YChartLoadStatus::kLoaded);
            EXPECT_GT(load.lines.GetCount(), 0);
            EXPECT_LT(load.lines.GetCount(), whole.lines.GetCount());
        }
    }
    EXPECT_EQ(TempFilesLeft(), 0);
}

// A compressed block that unpacks beyond the bound is a missing block, found out before the
// disk fills, and the user is told which; the same block within the bound reads. A comment
// larger than the text reader takes is told the same way, without a temporary file of it.
TEST_F(ChartLoadTest, UnpackingIsBounded)
{
    YChartDesc chart = YTestChart(L"tiny");
    chart.gzip = {"IMG", "CTBL"};
    std::string bytes, error;
    ASSERT_TRUE(YChartFileBytes(chart, bytes, error));
    // A comment of 8 MB of blanks compresses to a few KB.
    std::string bomb = bytes + YPackEntryBytes("COMMENT", std::string(8 << 20, ' '), 0, true);
    const std::wstring path = Write(L"bomb.doz", bomb);
    YChartLoad bounded;
    // The bound is 1,048,576 bytes and the comment unpacks to 8,388,608. The chart's own
    // compressed blocks stay below it, so the chart opens and only the comment is given up, as
    // damaged and not as cut short.
    bounded.maxBlockBytes = 1 << 20;
    ASSERT_EQ(Load(path, bounded), YChartLoadStatus::kLoaded);
    EXPECT_FALSE(bounded.hasComment);
    EXPECT_EQ(Message(bounded, path), "The file seems to be broken.\nCOMMENT Block damaged.\n");
    // With its limits left at their defaults the same file gives its comment and no message, so
    // the refusals above and below come from the limits alone.
    YChartLoad loose;
    ASSERT_EQ(Load(path, loose), YChartLoadStatus::kLoaded);
    EXPECT_TRUE(loose.hasComment);
    EXPECT_EQ(Message(loose, path), "");
    YChartLoad overText;
    // One byte less than the comment needs, which tests the edge of the text limit while the block
    // limit keeps its default.
    overText.maxCommentBytes = (8 << 20) - 1;
    ASSERT_EQ(Load(path, overText), YChartLoadStatus::kLoaded);
    EXPECT_FALSE(overText.hasComment);
    EXPECT_EQ(Message(overText, path), "The file seems to be broken.\nCOMMENT Block damaged.\n");
    // A picture that unpacks past the bound: no picture.
    chart.omit = {"IMG"};
    ASSERT_TRUE(YChartFileBytes(chart, bytes, error));
    const std::wstring imgBomb = Write(L"imgbomb.doz", bytes + YPackEntryBytes("IMG", std::string(8 << 20, '\0'), 0, true));
    YChartLoad tight;
    tight.maxBlockBytes = 1 << 20;
    // A chart can't do without its picture, so the outcome is kBroken here, with the same message
    // as for a file that has no IMG block. The comment above was dispensable.
    EXPECT_EQ(Load(imgBomb, tight), YChartLoadStatus::kBroken);
    EXPECT_EQ(Message(tight, imgBomb), "The file seems to be broken.\nNo IMG Block.\n");
    EXPECT_EQ(TempFilesLeft(), 0);
}

// Damaged files of every kind end in a message or a whole chart, never in a crash or half a
// chart, and leave no temporary file.
TEST_F(ChartLoadTest, HostileFilesGiveAMessageOrAChart)
{
    YChartDesc chart = YTestChart(L"lines");
    YChartDesc gz = chart;
    gz.gzip = {"INF", "CTBL", "IMG", "ATTR", "ATTR2", "BACKSTH2", "COMMENT"};
    std::vector<std::string> files;
    for (const YChartDesc* c : {static_cast<const YChartDesc*>(&chart), static_cast<const YChartDesc*>(&gz)}) {
        std::string bytes, error;
        ASSERT_TRUE(YChartFileBytes(*c, bytes, error)) << error;
        // Cut at many points, and a byte flipped at as many.
        const size_t step = bytes.size() / 20 + 1;
        for (size_t k = 48; k < bytes.size(); k += step) {
            files.push_back(bytes.substr(0, k));
            std::string flipped = bytes;
            // Exclusive or with a value other than 0 is sure to change the byte, so no altered
            // file equals the good one.
            flipped[k] = static_cast<char>(flipped[k] ^ 0xA5);
            files.push_back(flipped);
        }
    }
    // Planes of odd sizes and depths.
    YChartDesc odd = chart;
    // The side planes get 3 by 5 pixels whatever the picture's size is. If such a chart opens, the
    // loop below still demands planes as large as the picture.
    odd.attrWidth = 3;
    odd.attrHeight = 5;
    std::string oddBytes, error;
    ASSERT_TRUE(YChartFileBytes(odd, oddBytes, error));
    files.push_back(oddBytes);
    int loaded = 0, broken = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        YChartLoad load;
        const YChartLoadStatus status = Load(Write(L"h.doz", files[i]), load);
        if (status == YChartLoadStatus::kLoaded) {
            ++loaded;
            YSize size;
            load.image.GetSize(size);
            // An open chart must have all three planes, even if the file's own side planes were
            // damaged or missing. ASSERT is used because the size checks that follow go through
            // the plane pointers.
            ASSERT_TRUE(load.image.HasPlane(0) && load.image.HasPlane(1) && load.image.HasPlane(2)) << i;
            for (int p = 1; p <= 2; ++p) {
                EXPECT_EQ(load.image.Plane(p)->Width(), size.x) << i;
                EXPECT_EQ(load.image.Plane(p)->Height(), size.y) << i;
            }
        } else {
            ++broken;
            // A chart that did not open must give a reason. One that opened may have a message or
            // none, so nothing is asked of it there.
            EXPECT_FALSE(Message(load, L"h.doz").empty()) << i;
            EXPECT_FALSE(load.image.HasPlane(0)) << i;
        }
    }
    // Both outcomes have to occur. If all files failed, or all of them opened, one half of the
    // checks in the loop would never have run.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(broken, 0);
    EXPECT_EQ(TempFilesLeft(), 0);
}

}  // namespace
