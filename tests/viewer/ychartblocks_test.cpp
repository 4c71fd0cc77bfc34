/*
 * Checks the chart block parsers against blocks built from chart descriptions, so each expected
 * value comes from the description that produced the bytes. The builders turn a YChartDesc into
 * colour table, picture or line bytes, a guarded copy puts those bytes against an unreadable page,
 * and the parser's result is compared with the description. The first tests cover whole blocks,
 * version differences, mismatched planes and hostile counts. The ChartCorpus tests then cut blocks
 * at every byte and compare what survives with a parse of the whole block or with an all-zero
 * plane.
 */
#include "viewer/ychartblocks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "canvas/yshape.h"
#include "gdi/ydib.h"
#include "gdi/yimagefile.h"
#include "viewer/ychartblock_testing.h"

namespace {

// The guarded copy is freed on return, so the entries in out, names included, must own their data:
// a name still pointing into the block would fault when the caller compares it.
YChartCtblRead ParseCtbl(const std::string& bytes, uint32_t version, std::vector<YChartColourEntry>& out)
{
    YGuardedBytes guarded(bytes);
    return YwParseChartCtbl(guarded.Reader(), version, out);
}

// Lines go into the caller's set, which outlives the block, so the shapes too are examined after
// the bytes they came from have been released.
YChartLinesRead ParseOldLines(const std::string& bytes, YShapeSet& set)
{
    YGuardedBytes guarded(bytes);
    return YwParseChartOldLines(guarded.Reader(), set);
}

YChartLinesRead ParseLineSet(const std::string& bytes, YShapeSet& set)
{
    YGuardedBytes guarded(bytes);
    return YwParseChartLineSet(guarded.Reader(), set);
}

// Runs the plane parser once and holds its three planes with the result flags, so a test can build
// it in one line and inspect both.
struct Planes {
    YDIB colour, marks, kinds;
    YChartPlanesRead read;

    Planes(const std::string& img, const std::string& attr, const std::string& attr2)
    {
        // Each block gets its own guarded allocation, so an overrun in one cannot land in another.
        // All three are gone when the constructor ends, and later pixel checks read the planes'
        // own storage.
        YGuardedBytes a(img), b(attr), c(attr2);
        read = YwParseChartPlanes(a.Reader(), b.Reader(), c.Reader(), colour, marks, kinds);
    }
};

// The mark the parser should report for a described entry. Tag 253 with a code below 0x2000 is
// raised by 0x2000, so 0x23 becomes 0x2023 while 0x2023 stays. Before version 0x10800, tag 35
// becomes 98. A tag can meet just one of the two conditions, so their order does not matter.
YChar Fixed(const YChartEntry& e, uint32_t version)
{
    uint32_t code = e.markCode;
    uint8_t tag = e.markTag;
    if (tag == 253 && code < 0x2000)
        code += 0x2000;
    if (version < 0x10800 && tag == 35)
        tag = 98;
    return YChar(code, tag);
}

// A small chart of three entries with every kind of field set.
YChartDesc ThreeEntries(uint32_t version)
{
    YChartDesc c;
    c.version = version;
    for (int i = 0; i < 3; ++i) {
        YChartEntry e;
        // Gives 0x102030, 0x204060 and 0x306090: distinct colours, so an entry read from the wrong
        // place shows up.
        e.colour = 0x102030u * (i + 1);
        e.markCode = 0x61 + i;
        // Every name is 8 bytes long. The offsets worked out in the hostile count test depend on
        // that length.
        e.name = "Thread " + std::to_string(i + 1);
        e.words[0] = 1;
        e.words[1] = 3;
        e.words[2] = 4 + i;
        c.entries.push_back(e);
    }
    return c;
}

}  // namespace

TEST(ChartCtbl, EveryCatalogueTableReadsAsDescribed)
{
    for (const std::wstring& name : YTestCatalogue()) {
        const YChartDesc c = YTestChart(name);
        const std::string n = YTestNarrow(name);
        if (c.notPack)
            continue;
        std::vector<YChartColourEntry> got;
        const YChartCtblRead read = ParseCtbl(YChartCtblBytes(c), c.version, got);
        EXPECT_TRUE(read.whole) << n;
        EXPECT_EQ(read.announced, static_cast<int32_t>(c.entries.size())) << n;
        // Indexes the parsed entries, while i indexes the described ones. They drift apart at each
        // entry without a mark, which the parser leaves out.
        size_t g = 0;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const YChartEntry& e = c.entries[i];
            // A skipped entry still counts in the announced total and still uses up its number,
            // which is why the number below is compared with i + 1 and not with g.
            if (e.markCode == 0)
                continue;
            ASSERT_LT(g, got.size()) << n;
            const YChartColourEntry& x = got[g++];
            EXPECT_EQ(x.number, static_cast<int32_t>(i + 1)) << n;
            EXPECT_EQ(x.colour, e.colour) << n;
            EXPECT_EQ(x.mark, Fixed(e, c.version)) << n << " entry " << i + 1;
            const std::string want = YChartTextBytes(e.name);
            const std::string have = YTestStrBytes(x.name);
            // Names of up to 50 bytes must come back unchanged. Longer ones need only be a prefix
            // of 46 to 50 bytes, since dropping a split multi-byte character shortens the result
            // by an amount that depends on the text.
            if (want.size() <= 50) {
                EXPECT_EQ(have, want) << n;
            } else {
                // Cut to 50 bytes, less a character the cut split.
                EXPECT_EQ(want.compare(0, have.size(), have), 0) << n;
                EXPECT_GE(have.size(), 46u) << n;
                EXPECT_LE(have.size(), 50u) << n;
            }
            // The three words are expected from version 0x10500 on. For older tables the parser
            // must leave them zero, whatever the description says.
            for (int w = 0; w < 3; ++w)
                EXPECT_EQ(x.words[w], c.version >= 0x10500 ? e.words[w] : 0u) << n;
        }
        // Catches surplus entries: the loop above would not notice any that follow the last
        // expected one.
        EXPECT_EQ(g, got.size()) << n;
    }
}

TEST(ChartCtbl, MarkFixesAndEntriesWithoutAMark)
{
    struct Case {
        uint32_t version;
        uint32_t code;
        uint8_t tag;
        YChar want;
    };
    // Both sides of each condition are covered: tag 253 with a low and an already high code, a low
    // code under another tag, and tag 35 at 0x10700, where it changes, and at 0x10800, where it
    // does not.
    const Case cases[] = {
        {0x10906, 0x23, 253, YChar(0x2023, 253)}, {0x10906, 0x23, 32, YChar(0x23, 32)},
        {0x10906, 0x2023, 253, YChar(0x2023, 253)}, {0x10700, 0x61, 35, YChar(0x61, 98)},
        {0x10800, 0x61, 35, YChar(0x61, 35)},
    };
    for (const Case& k : cases) {
        YChartDesc c = ThreeEntries(k.version);
        c.entries[1].markCode = 0;  // keeps its number
        c.entries[2].markCode = k.code;
        c.entries[2].markTag = k.tag;
        std::vector<YChartColourEntry> got;
        ASSERT_TRUE(ParseCtbl(YChartCtblBytes(c), k.version, got).whole);
        // Three entries were described and the middle one has no mark, so two remain, numbered 1
        // and 3.
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].number, 1);
        EXPECT_EQ(got[1].number, 3);
        EXPECT_EQ(got[1].mark, k.want) << k.version << " " << k.code;
    }
}

TEST(ChartCtbl, CutTablesAndHostileCountsKeepWhatWasWhole)
{
    // One version from each side of 0x10500, so entries without and with the three words are both
    // cut.
    for (uint32_t version : {0x10400u, 0x10906u}) {
        const YChartDesc c = ThreeEntries(version);
        const std::string whole = YChartCtblBytes(c);
        size_t lastCount = 0;
        for (size_t k = 0; k < whole.size(); ++k) {
            std::vector<YChartColourEntry> got;
            EXPECT_FALSE(ParseCtbl(whole.substr(0, k), version, got).whole) << k;
            // A longer prefix may never yield fewer entries than a shorter one, so an entry once
            // complete stays in the result.
            EXPECT_GE(got.size(), lastCount) << k;
            lastCount = got.size();
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i].colour, c.entries[i].colour);
        }
        // The last cut lacks a single byte, which is enough to drop the third entry but must leave
        // the first two.
        EXPECT_EQ(lastCount, 2u);
    }
    const YChartDesc c = ThreeEntries(0x10906);
    // The 4-byte count and 10 bytes of the first entry come before its name length, so that length
    // sits at offset 14.
    const size_t firstName = 4 + 10;
    // After the length come the 8 name bytes and 16 more, so the second entry starts at 14 + 4 + 8
    // + 16 = 42, and its own name length is at 52.
    const size_t secondEntry = firstName + 4 + 8 + 16;
    struct Case {
        size_t offset;
        uint32_t value;
        size_t wantEntries;
    };
    // Each case overwrites one 32-bit field. 0xFFFFFFFE is -2 when read as signed. The last case
    // spoils the second name's length at offset 52, so the first entry alone survives.
    const Case cases[] = {
        {0, 0x7FFFFFFF, 3},                 // more entries announced than there are
        {0, 0xFFFFFFFE, 0},                 // a negative count: none
        {firstName, 0x7FFFFFFF, 0},         // a name longer than the block
        {firstName, 0xFFFFFFFE, 0},         // a negative name length ends the table
        {secondEntry + 10, 0xFFFFFFFE, 1},
    };
    for (const Case& k : cases) {
        std::string bytes = YChartCtblBytes(c);
        YTestPoke32(bytes, k.offset, k.value);
        std::vector<YChartColourEntry> got;
        const YChartCtblRead read = ParseCtbl(bytes, 0x10906, got);
        EXPECT_EQ(got.size(), k.wantEntries) << k.offset << " " << k.value;
        // A negative count is a complete table with no entries. Every other case ends early and
        // must not be whole, even the huge count that still delivers all three entries.
        EXPECT_EQ(read.whole, k.value == 0xFFFFFFFE && k.offset == 0) << k.offset;
    }
}

TEST(ChartPlanes, EveryCataloguePictureReadsAsDescribed)
{
    int checked = 0;
    for (const std::wstring& name : YTestCatalogue()) {
        const YChartDesc c = YTestChart(name);
        const std::string n = YTestNarrow(name);
        // The size limit bounds the pixel by pixel comparison below, which makes three checks for
        // each pixel.
        if (c.notPack || c.width == 0 || c.width * c.height > 100000)
            continue;
        std::string img, attr, attr2, error;
        ASSERT_TRUE(YChartPlaneBytes(c, img, attr, attr2, error)) << n << error;
        const Planes p(img, attr, attr2);
        // Without a readable colour picture there is no size to give the side planes, so all three
        // must stay empty even though the side blocks were passed in.
        if (c.imgDamage != YImgDamage::None) {
            EXPECT_FALSE(p.read.colour) << n;
            EXPECT_TRUE(p.colour.IsEmpty() && p.marks.IsEmpty() && p.kinds.IsEmpty()) << n;
            continue;
        }
        ASSERT_TRUE(p.read.colour) << n;
        // A nonzero attrWidth marks a chart whose attr picture does not fit the colour picture.
        // The marks are then refused and read as zero, while the kinds plane is still accepted.
        EXPECT_EQ(p.read.marks, c.attrWidth == 0) << n;
        EXPECT_TRUE(p.read.kinds) << n;
        ASSERT_EQ(p.colour.Width(), c.width);
        ASSERT_EQ(p.colour.Height(), c.height);
        ASSERT_EQ(p.marks.Width(), c.width);
        ASSERT_EQ(p.kinds.Height(), c.height);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                // Descriptions hold pixels row by row from the top left: in a chart 4 wide, pixel
                // (3, 1) is index 1 * 4 + 3 = 7.
                const size_t i = static_cast<size_t>(y) * c.width + x;
                ASSERT_EQ(p.colour.GetPixelValue(x, y), c.img[i]) << n << " " << x << "," << y;
                ASSERT_EQ(p.marks.GetPixelValue(x, y), c.attrWidth == 0 ? c.attr[i] : 0u) << n;
                ASSERT_EQ(p.kinds.GetPixelValue(x, y), c.attr2[i]) << n;
            }
        ++checked;
    }
    // Guards against passing with nothing compared, should the catalogue come back empty or the
    // filters above skip nearly all of it.
    EXPECT_GT(checked, 20);
}

TEST(ChartPlanes, MissingOrMismatchedSidePlanesAreZero)
{
    YChartDesc c;
    c.width = 4;
    c.height = 2;
    c.img.assign(8, 0x123456);
    c.attr.assign(8, 5);
    c.attr2.assign(8, 3);
    std::string img, attr, attr2, error;
    ASSERT_TRUE(YChartPlaneBytes(c, img, attr, attr2, error));
    YChartDesc other = c;
    // 2 by 4 has the same 8 pixels as 4 by 2, so a parser that compared pixel counts instead of
    // width and height would wrongly accept these planes.
    other.width = 2;
    other.height = 4;
    other.img.assign(8, 0);
    std::string img2, wrongAttr, wrongAttr2;
    ASSERT_TRUE(YChartPlaneBytes(other, img2, wrongAttr, wrongAttr2, error));
    struct Case {
        const std::string* attr;
        const std::string* attr2;
    };
    const std::string none, garbage = "no picture";
    // The cases are empty blocks, pictures of the wrong shape, bytes that are no picture beside
    // the colour picture itself used as a side plane, and finally the matching pair. The colour
    // picture has the right size and must still be refused.
    const Case cases[] = {{&none, &none}, {&wrongAttr, &wrongAttr2}, {&garbage, &img}, {&attr, &attr2}};
    for (const Case& k : cases) {
        const Planes p(img, *k.attr, *k.attr2);
        ASSERT_TRUE(p.read.colour);
        // Compares addresses, not contents: only the last case points at attr itself.
        const bool sound = k.attr == &attr;
        EXPECT_EQ(p.read.marks, sound);
        EXPECT_EQ(p.read.kinds, sound);
        // A refused side plane is still a usable 8-bit plane of the colour picture's size, so
        // callers can index all three planes with the same coordinates.
        for (const YDIB* plane : {&p.marks, &p.kinds}) {
            ASSERT_EQ(plane->Width(), 4);
            ASSERT_EQ(plane->Height(), 2);
            EXPECT_EQ(plane->BitCount(), 8);
        }
        EXPECT_EQ(p.marks.GetPixelValue(3, 1), sound ? 5u : 0u);
        EXPECT_EQ(p.kinds.GetPixelValue(3, 1), sound ? 3u : 0u);
    }
}

TEST(ChartLines, EveryCatalogueChartsLinesReadAsDescribed)
{
    for (const std::wstring& name : YTestCatalogue()) {
        const YChartDesc c = YTestChart(name);
        const std::string n = YTestNarrow(name);
        if (c.notPack)
            continue;
        std::string bytes, error;
        YShapeSet set;
        YChartLinesRead read;
        // Charts before version 0x10500 keep lines in the old record block, later ones in a shape
        // set. Each needs its own builder and parser.
        const bool old = c.version < 0x10500;
        if (old) {
            ASSERT_TRUE(YChartOldLinesBytes(c, bytes, error)) << n << error;
            read = ParseOldLines(bytes, set);
        } else {
            ASSERT_TRUE(YChartShapeSetBytes(c, bytes, error)) << n << error;
            read = ParseLineSet(bytes, set);
        }
        EXPECT_TRUE(read.whole) << n;
        ASSERT_EQ(read.added, static_cast<int32_t>(c.lines.size())) << n;
        ASSERT_EQ(set.GetCount(), read.added) << n;
        for (int32_t i = 0; i < set.GetCount(); ++i) {
            // GetAt counts from 1, while the description's lines count from 0.
            const YShape& s = *set.GetAt(i + 1);
            const YChartLine& l = c.lines[static_cast<size_t>(i)];
            EXPECT_EQ(s.tag, l.kind) << n;
            EXPECT_EQ(s.lineColor, l.colour) << n;
            if (old) {
                // An old line is stored as grid ends and becomes a placement: the origin is the
                // first end and xx and yy are the extents, all times 100 * cellUnit. With a
                // cellUnit of 2, x1 = 1 and x2 = 4 give ox = 200 and xx = 600.
                const double u = 100.0 * c.cellUnit;
                EXPECT_EQ(s.type, YShape::kLine);
                EXPECT_DOUBLE_EQ(s.placement.ox, l.x1 * u) << n;
                EXPECT_DOUBLE_EQ(s.placement.oy, l.y1 * u) << n;
                EXPECT_DOUBLE_EQ(s.placement.xx, (l.x2 - l.x1) * u) << n;
                EXPECT_DOUBLE_EQ(s.placement.yy, (l.y2 - l.y1) * u) << n;
                EXPECT_EQ(s.placement.xy, 0.0);
                EXPECT_EQ(s.placement.yx, 0.0);
                EXPECT_EQ(s.id, i + 1);
            }
        }
    }
}

TEST(ChartLines, OldRecordsOfOneWordAndHostileCounts)
{
    YChartDesc c;
    c.version = 0x10400;
    YChartLine a;
    a.colour = 0x0000FF;
    a.x2 = 2;
    YChartLine b = a;
    b.colour = 0x00FF00;
    b.y1 = 1;
    b.y2 = 3;
    c.lines = {a, b};
    // Adds two records that are not lines and take one word each. The parser must step over
    // exactly 4 bytes for each, or the lines would be read out of step.
    c.oldNonLines = {1, 7};
    std::string whole, error;
    ASSERT_TRUE(YChartOldLinesBytes(c, whole, error));
    // 60 bytes: the count, the two one-word records and two line records of 24 bytes. This pins
    // the layout the cuts and the poke at offset 0 rely on.
    ASSERT_EQ(whole.size(), 4 + 4 + 4 + 2 * 24u);
    YShapeSet set;
    const YChartLinesRead read = ParseOldLines(whole, set);
    EXPECT_TRUE(read.whole);
    ASSERT_EQ(read.added, 2);
    EXPECT_EQ(set.GetAt(2)->lineColor, 0x00FF00u);

    int32_t lastAdded = 0;
    for (size_t k = 0; k < whole.size(); ++k) {
        YShapeSet cut;
        const YChartLinesRead r = ParseOldLines(whole.substr(0, k), cut);
        EXPECT_FALSE(r.whole) << k;
        EXPECT_GE(r.added, lastAdded);
        // The reported number must match the shapes really in the set, so a record cut halfway may
        // not leave a partial shape behind.
        EXPECT_EQ(cut.GetCount(), r.added);
        lastAdded = r.added;
    }
    // With 59 of the 60 bytes present, one line is complete and the other must be dropped.
    EXPECT_EQ(lastAdded, 1);
    // The huge count yields both lines, then runs out of bytes and is not whole. The other is -2
    // as a signed count, which means no records and a whole block.
    for (uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFEu}) {
        std::string bytes = whole;
        YTestPoke32(bytes, 0, count);
        YShapeSet s;
        const YChartLinesRead r = ParseOldLines(bytes, s);
        EXPECT_EQ(r.added, count == 0x7FFFFFFF ? 2 : 0);
        EXPECT_EQ(r.whole, count != 0x7FFFFFFF);
    }
}

// The hostile corpus: every block of every catalogue chart cut at every byte, laid against
// an unreadable page. A cut block is never taken for whole, and what a parser keeps is what
// the whole block holds up to there.
TEST(ChartCorpus, TablesCutAtEveryByte)
{
    for (const std::wstring& name : YTestCatalogue()) {
        const YChartDesc c = YTestChart(name);
        const std::string n = YTestNarrow(name);
        if (c.notPack)
            continue;
        // One allocation serves every cut: Cut moves the kept bytes up against the unreadable page
        // each time.
        YGuardedBytes bytes(YChartCtblBytes(c));
        std::vector<YChartColourEntry> full;
        const YChartCtblRead fullRead = YwParseChartCtbl(bytes.Reader(), c.version, full);
        // Taken before the loop, because Cut changes the size that Reader reports afterwards.
        const size_t size = bytes.Reader().Size();
        for (size_t k = 0; k < size; ++k) {
            std::vector<YChartColourEntry> got;
            const YChartCtblRead read = YwParseChartCtbl(bytes.Cut(k), c.version, got);
            // Only a table that announced no entries ends before its last byte.
            EXPECT_EQ(read.whole, fullRead.announced < 0 && k >= 4) << n << " cut at " << k;
            // Must stop the test on failure, since the loop below uses the same index into full.
            ASSERT_LE(got.size(), full.size()) << n << " " << k;
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i].number, full[i].number) << n << " " << k;
                ASSERT_EQ(got[i].colour, full[i].colour) << n << " " << k;
                ASSERT_EQ(YTestStrBytes(got[i].name), YTestStrBytes(full[i].name)) << n << " " << k;
            }
        }
    }
}

TEST(ChartCorpus, PicturesCutAtEveryByte)
{
    int charts = 0;
    for (const std::wstring& name : YTestCatalogue()) {
        const YChartDesc c = YTestChart(name);
        const std::string n = YTestNarrow(name);
        if (c.notPack || c.width == 0 || c.imgDamage != YImgDamage::None)
            continue;
        std::string img, attr, attr2, error;
        ASSERT_TRUE(YChartPlaneBytes(c, img, attr, attr2, error)) << n << error;
        // The class cannot be copied, so this array relies on C++17 building each element in place
        // from its initializer.
        YGuardedBytes guarded[3] = {YGuardedBytes(img), YGuardedBytes(attr), YGuardedBytes(attr2)};
        // A cut colour picture gives no planes at all.
        for (size_t k = 0; k < img.size(); ++k) {
            YDIB colour, marks, kinds;
            const YChartPlanesRead read =
                YwParseChartPlanes(guarded[0].Cut(k), guarded[1].Reader(), guarded[2].Reader(), colour, marks, kinds);
            ASSERT_FALSE(read.colour) << n << " IMG cut at " << k;
            ASSERT_TRUE(colour.IsEmpty() && marks.IsEmpty() && kinds.IsEmpty()) << n << " " << k;
        }
        // A cut side picture is a zero plane of the colour picture's size. (Planes made
        // without a section: a section a cut would cost more than the parse.) The large
        // chart's zero plane would take most of the test's time, so its cuts are only shown
        // to be refused by the decoder the parser calls.
        YDIB colour(false), marks(false), kinds(false);
        // Cutting at the full size restores the whole picture, which the loop above left one byte
        // short. The resulting colour plane supplies the size for every side plane below.
        ASSERT_TRUE(YwParseChartPlanes(guarded[0].Cut(img.size()), guarded[1].Reader(), guarded[2].Reader(), colour,
                                       marks, kinds)
                        .colour)
            << n;
        const bool large = c.width * c.height > 100000;
        for (int b = 1; b < 3; ++b) {
            const size_t size = (b == 1 ? attr : attr2).size();
            for (size_t k = 0; k < size; ++k) {
                // The other side block is not touched here, so each loop tests the cuts of one
                // block alone.
                const YByteReader cutBlock = guarded[b].Cut(k);
                YDIB side(false);
                if (large) {
                    int32_t status = 0;
                    ASSERT_FALSE(YwDecodePNGMemory(side, cutBlock.Data(), cutBlock.Size(), status)) << n << " " << k;
                    continue;
                }
                // Refusal and result are separate: the call returns false yet must still leave a
                // plane of the colour picture's size, of which one pixel is sampled for zero.
                ASSERT_FALSE(YwParseChartSidePlane(cutBlock, colour, side)) << n << " " << b << " cut at " << k;
                ASSERT_EQ(side.Width(), c.width) << n;
                ASSERT_EQ(side.Height(), c.height) << n;
                ASSERT_EQ(side.GetPixelValue(c.width - 1, 0), 0u) << n << " " << k;
            }
        }
        ++charts;
    }
    EXPECT_GT(charts, 30);
}

TEST(ChartCorpus, LinesCutAtEveryByte)
{
    for (const std::wstring& name : YTestCatalogue()) {
        const YChartDesc c = YTestChart(name);
        const std::string n = YTestNarrow(name);
        if (c.notPack)
            continue;
        const bool old = c.version < 0x10500;
        std::string block, error;
        ASSERT_TRUE(old ? YChartOldLinesBytes(c, block, error) : YChartShapeSetBytes(c, block, error)) << n;
        YGuardedBytes bytes(block);
        // Hides the two formats behind one call, so the same cut loop serves old and new charts.
        // The choice is fixed for each chart by its version.
        const auto parse = [old](const YByteReader& r, YShapeSet& set) {
            return old ? YwParseChartOldLines(r, set) : YwParseChartLineSet(r, set);
        };
        YShapeSet full;
        // The uncut parse must succeed first, since its shapes are the reference for every cut.
        ASSERT_TRUE(parse(bytes.Reader(), full).whole) << n;
        for (size_t k = 0; k < block.size(); ++k) {
            YShapeSet set;
            const YChartLinesRead read = parse(bytes.Cut(k), set);
            EXPECT_FALSE(read.whole) << n << " cut at " << k;
            ASSERT_EQ(set.GetCount(), read.added) << n << " " << k;
            ASSERT_LE(read.added, full.GetCount()) << n << " " << k;
            // Walks both lists in step. The check above ensures full has at least as many shapes,
            // so b cannot run out before a, and an empty set skips the loop.
            const YListNode* a = set.GetHead();
            for (const YListNode* b = full.GetHead(); a; a = a->next, b = b->next) {
                const YShape& got = *static_cast<const YShape*>(a->data);
                const YShape& want = *static_cast<const YShape*>(b->data);
                ASSERT_EQ(got.tag, want.tag) << n << " " << k;
                ASSERT_EQ(got.lineColor, want.lineColor) << n << " " << k;
            }
        }
    }
}
