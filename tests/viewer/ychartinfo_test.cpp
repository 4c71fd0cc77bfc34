/*
 * Checks the parser of a chart's INF block, the defaults of a new chart and two small functions
 * that work on its values. The parser tests turn a YChartDesc into block bytes, parse them out of
 * a guarded buffer and compare the YChartInfo with the same description. What to expect depends on
 * the version: below kYwChartFinalColours a block has four texts instead of five, and its thread
 * counts come from older fields. Damaged blocks are made from good ones by cutting them or
 * overwriting single words, and must leave the defaults standing wherever no complete record was
 * read.
 */
#include "viewer/ychartinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "viewer/ychartblock_testing.h"

namespace {

// The defaults go in before the bytes are read, because the parser leaves alone what a cut block
// does not deliver. The tests rely on this when they look for a mesh of 26 after a failed read.
YChartInfRead Parse(const std::string& bytes, YChartInfo& info)
{
    info.SetDefaults(kYwChartPaperLetter);
    YGuardedBytes guarded(bytes);
    return YwParseChartInf(guarded.Reader(), info, kYwChartPaperLetter);
}

// The checks are EXPECT, so one wrong date shows all its differing fields. The chart's name is
// printed with the year only.
void ExpectDate(const YChartDateTime& got, const YChartDate& want, const std::wstring& name)
{
    EXPECT_EQ(got.year, want.year) << YTestNarrow(name);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
    EXPECT_EQ(got.millis, want.millis);
}

// Puts a 32-bit word into bytes at offset.
// Offset of the FB2 marker in the INF bytes of a chart whose texts are all empty.
size_t Fb2Offset(const YChartDesc& c)
{
    // An empty text is just its 4-byte length word, so the texts take 5 * 4 = 20 bytes from
    // kYwChartFinalColours on and 4 * 4 = 16 before it. With any text filled in, this offset is
    // too small.
    return 8 + kYwChartHeaderBytes + 4 * (c.version >= kYwChartFinalColours ? 5 : 4);
}

}  // namespace

TEST(ChartInf, EveryCatalogueChartReadsAsDescribed)
{
    // Counts the charts that got as far as the record comparisons. Skipped files and charts
    // without a record don't count, so the check at the end fails if the loop passes by skipping
    // nearly everything.
    int checked = 0;
    for (const std::wstring& name : YTestCatalogue()) {
        const YChartDesc c = YTestChart(name);
        const std::string n = YTestNarrow(name);
        // A description that could not be read carries its error in docName. It must stop the test
        // here, or its half-filled fields would be compared as if they were meant.
        ASSERT_EQ(c.docName.find("parse failed"), std::string::npos) << n << c.docName;
        if (c.notPack)
            continue;
        YChartInfo info;
        const YChartInfRead read = Parse(YChartInfBytes(c), info);
        EXPECT_TRUE(read.whole) << n;
        EXPECT_EQ(info.version, c.version) << n;
        EXPECT_EQ(info.version2, c.version2) << n;
        ExpectDate(info.header.created, c.created, name);
        ExpectDate(info.header.updated, c.updated, name);
        EXPECT_EQ(info.header.cellUnit, c.cellUnit) << n;
        EXPECT_EQ(info.header.sizeX, c.sizeX) << n;
        EXPECT_EQ(info.header.sizeY, c.sizeY) << n;
        // An old count of 0 replaces two fields at once: the count becomes 28 and the unit becomes
        // 1, whatever unit the block holds. A thread number of 0 or less becomes 2 by itself.
        EXPECT_EQ(info.header.countUnit, c.oldCount == 0 ? 1 : c.countUnit) << n;
        EXPECT_EQ(info.header.oldCount, c.oldCount == 0 ? 28 : c.oldCount) << n;
        EXPECT_EQ(info.header.threads, c.threads <= 0 ? 2 : c.threads) << n;

        const YStr* texts[] = {&info.author, &info.title, &info.third, &info.password, &info.clothName};
        const int count = c.version >= kYwChartFinalColours ? 5 : 4;
        bool stopped = false;
        // A raw text is expected to read as empty. Only a raw length of -1 also ends the reading:
        // if text 1 has it, texts 2 to 4 must be empty too, even where the description gives them
        // words.
        for (int i = 0; i < 5; ++i) {
            std::string want;
            if (i < count && !stopped) {
                if (c.texts[i].raw)
                    stopped = c.texts[i].rawLength == -1;
                else
                    want = YChartTextBytes(c.texts[i].utf8);
            }
            EXPECT_EQ(YTestStrBytes(*texts[i]), want) << n << " text " << i;
        }
        EXPECT_EQ(read.stopped, stopped) << n;
        // The record lies behind the texts, so a block whose texts stopped early has no record for
        // the parser, although the description says there is one.
        EXPECT_EQ(read.fb2Found, c.hasFb2 && !stopped) << n;
        if (!read.fb2Found)
            continue;
        const YChartFb2& f = info.fb2;
        EXPECT_EQ(f.brand, c.brand) << n;
        EXPECT_EQ(f.version, c.fb2Version) << n;
        EXPECT_EQ(f.clothKind, c.clothKind) << n;
        EXPECT_EQ(f.clothIndex, c.clothIndex) << n;
        EXPECT_EQ(f.clothColour, c.clothColour) << n;
        EXPECT_EQ(f.oldVCount, c.oldVCount) << n;
        EXPECT_EQ(f.mesh, c.mesh) << n;
        EXPECT_EQ(f.paper, c.paper) << n;
        EXPECT_EQ(f.separate, c.separate) << n;
        const bool old = c.version < kYwChartFinalColours;
        // The horizontal count of an older chart is compared with the header's count after its
        // correction, so a stored 0 has to arrive here as 28. The vertical count has no such step.
        EXPECT_EQ(f.hCount, old ? info.header.oldCount : c.hCount) << n;
        EXPECT_EQ(f.vCount, old ? c.oldVCount : c.vCount) << n;
        EXPECT_EQ(f.chartType, c.chartType) << n;
        EXPECT_EQ(f.IsBeadChart(), c.chartType == 0x10) << n;
        EXPECT_EQ(f.tzCreated, c.tzCreated) << n;
        EXPECT_EQ(f.tzUpdated, c.tzUpdated) << n;
        EXPECT_EQ(f.ruler, c.ruler) << n;
        EXPECT_EQ(f.parity, c.parity) << n;
        EXPECT_EQ(info.closing, c.closing) << n;
        ++checked;
    }
    EXPECT_GT(checked, 25);
}

TEST(ChartInf, HeaderFixesTextLengthsAndTheClothNameByVersion)
{
    struct Case {
        uint32_t version;
        int16_t oldCount, threads;
        int32_t firstLength;  // raw length of the author text, or 0 for "Ann"
        uint16_t wantUnit;
        int16_t wantCount, wantThreads;
        bool wantFb2;
    };
    // The first row shows the joint correction: count 0 with unit 3 reads as count 28 with unit 1.
    // In the next two, thread numbers 0 and -1 become 2. The lengths -5 and -1 differ in effect:
    // -5 gives an empty author and reading goes on, while -1 ends it before the title and the
    // record.
    const Case cases[] = {
        {0x10906, 0, 2, 0, 1, 28, 2, true},    {0x10906, 18, 0, 0, 3, 18, 2, true},
        {0x10906, 18, -1, 0, 3, 18, 2, true},  {0x10906, 18, 2, -5, 3, 18, 2, true},
        {0x10600, 18, 2, 0, 3, 18, 2, true},   {0x10906, 18, 2, -1, 3, 18, 2, false},
    };
    for (const Case& k : cases) {
        YChartDesc c;
        c.version = k.version;
        c.countUnit = 3;
        c.oldCount = k.oldCount;
        c.threads = k.threads;
        c.texts[0].utf8 = "Ann";
        if (k.firstLength != 0) {
            c.texts[0].raw = true;
            c.texts[0].rawLength = k.firstLength;
        }
        c.texts[1].utf8 = "Title";
        c.texts[3].utf8 = "secret";
        c.texts[4].utf8 = "Linen 28";
        YChartInfo info;
        const YChartInfRead read = Parse(YChartInfBytes(c), info);
        EXPECT_EQ(read.fb2Found, k.wantFb2) << k.version;
        EXPECT_TRUE(read.whole);
        EXPECT_EQ(info.header.countUnit, k.wantUnit);
        EXPECT_EQ(info.header.oldCount, k.wantCount);
        EXPECT_EQ(info.header.threads, k.wantThreads);
        // After a length of -1 the later texts were not reached, so the checks below would compare
        // "Title" and "secret" with texts that stayed empty. The header was read before the texts
        // and is checked for these cases too.
        if (!k.wantFb2) {
            EXPECT_EQ(info.author.Length(), 0);
            EXPECT_EQ(info.title.Length(), 0);
            continue;
        }
        EXPECT_EQ(YTestStrBytes(info.author), k.firstLength != 0 ? "" : "Ann");
        EXPECT_EQ(YTestStrBytes(info.title), "Title");  // reading went on after an empty text
        EXPECT_EQ(YTestStrBytes(info.password), "secret");
        // From 0x10500 to 0x10700 the word after the password is the marker already.
        EXPECT_EQ(YTestStrBytes(info.clothName), k.version >= kYwChartFinalColours ? "Linen 28" : "");
    }
}

TEST(ChartInf, CountsThatAreNoNumberOrBelowZeroReadAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[][2] = {{nan, 14.0f}, {inf, -inf}, {-3.0f, nan}, {14.0f, 11.0f}};
    for (const auto& k : cases) {
        YChartDesc c;
        c.hCount = k[0];
        c.vCount = k[1];
        YChartInfo info;
        ASSERT_TRUE(Parse(YChartInfBytes(c), info).fb2Found);
        // Infinity has to become 0 as well, not only a value that is no number. The pair {-3, NaN}
        // therefore gives 0 and 0, while {14, 11} passes unchanged.
        const float wantH = std::isfinite(k[0]) && k[0] > 0 ? k[0] : 0.0f;
        const float wantV = std::isfinite(k[1]) && k[1] > 0 ? k[1] : 0.0f;
        EXPECT_EQ(info.fb2.hCount, wantH);
        EXPECT_EQ(info.fb2.vCount, wantV);
        double h = 0, w = 0;
        // Shows why the zeros are harmless: the size calculation takes a count of 0 as 1, so even
        // a chart with two bad counts gets a finite size above 0 instead of a division by zero.
        YwCalcFinishedSize(h, w, 100, 50, info.header.threads, false, info.fb2.hCount, info.fb2.vCount);
        EXPECT_TRUE(std::isfinite(h) && std::isfinite(w) && h > 0 && w > 0);
    }
}

// The hostile corpus: every catalogue chart's block cut at every byte, against an
// unreadable page.
TEST(ChartInf, CutBlocksAndHugeLengthsNeverReadPastTheBlock)
{
    int withRecord = 0;
    for (const std::wstring& name : YTestCatalogue()) {
        const YChartDesc c = YTestChart(name);
        const std::string n = YTestNarrow(name);
        if (c.notPack)
            continue;
        YGuardedBytes bytes(YChartInfBytes(c));
        YChartInfo full;
        full.SetDefaults(kYwChartPaperLetter);
        const YChartInfRead fullRead = YwParseChartInf(bytes.Reader(), full, kYwChartPaperLetter);
        const size_t size = bytes.Reader().Size();
        // Adds 1 for a chart whose whole block has a record. The check after the loop makes sure
        // that enough cuts went through a record and not just through texts.
        withRecord += fullRead.fb2Found;
        for (size_t k = 0; k < size; ++k) {
            YChartInfo info;
            info.SetDefaults(kYwChartPaperLetter);
            const YChartInfRead read = YwParseChartInf(bytes.Cut(k), info, kYwChartPaperLetter);
            // A cut block is whole only where the block could end there: after a text
            // length of -1, or after the texts of a chart without the record.
            if (read.whole) {
                EXPECT_TRUE(fullRead.whole && (fullRead.stopped || !fullRead.fb2Found)) << n << " cut at " << k;
            }
            // Only the closing word may be missing from a record that counts.
            ASSERT_EQ(read.fb2Found, fullRead.fb2Found && k >= size - 4) << n << " cut at " << k;
            if (!read.fb2Found) {
                // A record that does not count must leave no trace. The mesh still has its default
                // of 26, so no part of a half-read record was copied into info.
                ASSERT_EQ(info.fb2.mesh, 26) << n << " " << k;
            }
            // What was read before the cut is what the whole block holds.
            const YStr* got[] = {&info.author, &info.title, &info.third, &info.password, &info.clothName};
            const YStr* want[] = {&full.author, &full.title, &full.third, &full.password, &full.clothName};
            for (int t = 0; t < 5; ++t)
                if (got[t]->Length() > 0) {
                    ASSERT_EQ(YTestStrBytes(*got[t]), YTestStrBytes(*want[t])) << n << " text " << t << " cut at " << k;
                }
        }
    }
    EXPECT_GT(withRecord, 30);
    // A text length beyond the block, or a huge one.
    YChartDesc plain;
    // The larger length is the highest 32-bit signed value, where adding it to a position could
    // overflow. The smaller one is an ordinary number that just exceeds the block. Both replace
    // the author's length word, the first one after the header.
    for (int32_t length : {0x7FFFFFFF, 1000}) {
        std::string bytes = YChartInfBytes(plain);
        YTestPoke32(bytes, 8 + kYwChartHeaderBytes, static_cast<uint32_t>(length));
        YChartInfo info;
        const YChartInfRead read = Parse(bytes, info);
        EXPECT_FALSE(read.whole);
        EXPECT_FALSE(read.fb2Found);
    }
    // Text bytes that are no text: a switch cut short ends the text, a NUL too.
    {
        YChartDesc t;
        t.texts[1].utf8 = "ab";
        std::string bytes = YChartInfBytes(t);
        // Skips the empty author's length word and the title's own, 4 bytes each, so at is the "a"
        // and at + 1 the "b". The title's length stays 2, which is why the record behind it is
        // still found.
        const size_t at = 8 + kYwChartHeaderBytes + 4 + 4;
        bytes[at + 1] = '\x1B';
        YChartInfo info;
        EXPECT_TRUE(Parse(bytes, info).fb2Found);
        EXPECT_EQ(YTestStrBytes(info.title), "a");
    }
    // A marker with a record cut short counts as no record.
    std::string bytes = YChartInfBytes(plain);
    // Keeps the marker and all but the last byte of the record, the longest piece that must still
    // be refused.
    bytes.resize(Fb2Offset(plain) + kYwChartFb2Bytes - 1);
    YChartInfo info;
    const YChartInfRead read = Parse(bytes, info);
    EXPECT_FALSE(read.fb2Found);
    EXPECT_FALSE(read.whole);
    EXPECT_EQ(info.fb2.mesh, 26);
}

TEST(ChartInfo, DefaultsOfANewChart)
{
    YChartInfo info;
    // Spoils two fields first, so the test shows that SetDefaults overwrites old values and does
    // not rely on a fresh object.
    info.author.PutCStr("x", false);
    info.fb2.brand = 21;
    info.SetDefaults(kYwChartPaperA4);
    EXPECT_EQ(info.version, 0x10906u);
    EXPECT_EQ(info.version2, 0x10906u);
    EXPECT_EQ(info.author.Length(), 0);
    EXPECT_EQ(info.fb2.brand, 1);
    EXPECT_EQ(info.fb2.paper, 0x240);
    EXPECT_EQ(info.fb2.mesh, 26);
    EXPECT_EQ(info.fb2.clothColour, 0xFFFFFFu);
    EXPECT_EQ(info.fb2.marker, -3);
    EXPECT_EQ(info.header.oldCount, 28);
    EXPECT_EQ(info.header.threads, 2);
    EXPECT_EQ(info.header.countUnit, 1);
    EXPECT_GE(info.header.created.year, 2000);
    EXPECT_EQ(info.closing, -1);
}

TEST(ChartInfo, BrandNamesAndFinishedSize)
{
    const std::pair<int32_t, const char*> brands[] = {
        {1, "DMC"}, {2, "Danish Flower Thread"}, {20, "Delica"}, {21, "Toho Best"}, {3, ""}, {0, ""}};
    for (const auto& b : brands) {
        // Starts with a leftover text because an unknown number, such as 3 or 0, must both return
        // false and empty the name.
        YStr name("stale");
        EXPECT_EQ(YwGetBrandName(b.first, name), *b.second != 0) << b.first;
        EXPECT_EQ(YTestStrBytes(name), b.second);
    }
    struct Size {
        // In inches a side is stitches * divisor / count: 140 * 2 / 28 = 10 across and 70 * 2 / 28
        // = 5 down. With a vertical count of 14 the height becomes 70 * 2 / 14 = 10. The third row
        // multiplies by 2.54, so 14 / 7 gives 5.08.
        int32_t across, down, divisor;
        bool cm;
        double h, v, wantW, wantH;
    };
    const Size sizes[] = {
        {140, 70, 2, false, 28, 0, 10, 5},       // vertical 0: the horizontal count both ways
        {140, 70, 2, false, 28, 14, 10, 10},
        {14, 14, 0, true, 14, 7, 2.54, 5.08},    // divisor 0 is 1; centimetres
        {10, 20, 1, false, 0, 0, 10, 20},        // count 0 is 1
    };
    for (const Size& s : sizes) {
        double h = -1, w = -1;
        // The height comes first in the results, but the stitches across come first in the
        // arguments. Swapping a pair would show in the rows whose two sides differ.
        YwCalcFinishedSize(h, w, s.across, s.down, s.divisor, s.cm, s.h, s.v);
        EXPECT_DOUBLE_EQ(w, s.wantW);
        EXPECT_DOUBLE_EQ(h, s.wantH);
    }
}
