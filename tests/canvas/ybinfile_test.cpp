/*
 * Exercises a byte stream that lives in memory or on disk, and the shape-set reader and writer
 * built on it. Most tests build a byte string by hand or by writing a sample set, load it into a
 * stream and read it into a set. Sets are compared by writing them out again and comparing bytes,
 * so a difference in any written field shows. The reader appends to the set it is given, keeps the
 * whole shapes it got before damage or a cut, and tells a complete set from a partial one by the
 * end record alone.
 */
#include "canvas/ybinfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/ytempdir_testing.h"
#include "canvas/yshape.h"
#include "canvas/yshape_testing.h"

namespace {

// Twelve bytes: the version, then two words whose values are arbitrary, since records placed
// behind this header are still read.
std::string Header(uint32_t version = kYwShapeSetFileVersion)
{
    std::string b;
    YTestAppendU32(b, version);
    YTestAppendU32(b, 0x11111111);
    YTestAppendU32(b, 0x22222222);
    return b;
}

// A set with plain shapes, every optional part and a group.
void FillSample(YShapeSet& set)
{
    // Nothing here deletes the shapes, so the set owns them after Add. The order matters: tests
    // below expect four top-level shapes and address them from 1.
    YShape* line = new YShape();
    line->Create(YShape::kLine, 1, 2, 3, 0, 0, 4);
    set.Add(line, true);
    YShape* full = new YShape();
    YTestFullShape(*full);
    set.Add(full, true);
    YShape* group = new YShape();
    YTestFullShape(*group, full);
    set.Add(group, true);
    YShape* box = new YShape();
    box->Create(YShape::kBox, 5, 5, 1, 0, 0, 1);
    set.Add(box, true);
}

// One plain record with its fields patched; the type stays a line unless changed.
std::string RecordBytes(uint32_t flags, const std::string& parts, int32_t type = YShape::kLine)
{
    // A real shape is serialised and cut to its fixed part, so only the type at offset 0 and the
    // flags at offset 64 differ from valid data. The optional parts must follow in stored order,
    // before the two closing zero bytes.
    YShape s;
    s.Create(YShape::kLine, 0, 0, 1, 0, 0, 1);
    std::string b = YTestShapeBytes(s).substr(0, YShape::kFixedBytes);
    YTestPutU32(b, 0, static_cast<uint32_t>(type));
    YTestPutU32(b, 64, flags);
    return b + parts + std::string(2, '\0');
}

std::string U32(uint32_t v)
{
    std::string b;
    YTestAppendU32(b, v);
    return b;
}

struct ReadResult {
    // The reader's count leaves out the 12 header bytes and any refused record, but includes the
    // end record when it is reached.
    int32_t bytes;
    std::string shapes;  // the set read, written again
    bool atEnd;
    bool ended;  // the end record was read
};

ReadResult ReadMemory(const std::string& bytes)
{
    YBinFile file;
    YTestLoadStream(file, bytes);
    YShapeSet set;
    // Starts as true so that a false result can only come from the reader having set it.
    bool ended = true;
    const int32_t n = YwReadShapeSetStream(file, set, &ended);
    return {n, YTestSetBytes(set), file.IsEof(), ended};
}

}  // namespace

TEST(YBinFileTest, MemoryStreamAppendsReadsAndKeepsBinaryBytes)
{
    YBinFile file;
    EXPECT_EQ(file.GetMemData(), nullptr);
    ASSERT_TRUE(file.Open("cm"));
    // The literal is split because the digits would otherwise be taken into the hex escape. It
    // holds 11 bytes and 10 are written, so the 9 is dropped; six more make 16.
    EXPECT_EQ(file.Write("\x1B" "0123456789", 10), 10);
    EXPECT_EQ(file.Write("abcdef", 6), 6);
    EXPECT_EQ(file.GetMemLength(), 16);
    EXPECT_EQ(YTestStreamBytes(file), std::string("\x1B" "012345678abcdef"));

    ASSERT_TRUE(file.Open("am"));  // keeps the bytes, reads from the start
    EXPECT_EQ(file.GetMemLength(), 16);
    EXPECT_EQ(file.GetMemPosition(), 0);
    char buf[32] = {};
    EXPECT_EQ(file.Read(buf, 10), 10);
    EXPECT_FALSE(file.IsEof());
    EXPECT_EQ(file.Read(buf, 32), 6);  // never past the end
    EXPECT_EQ(std::string(buf, 6), "abcdef");
    EXPECT_TRUE(file.IsEof());
    // At the end a read gives -1, not 0, whereas the read before it returned a short count of 6
    // for the 32 asked.
    EXPECT_EQ(file.Read(buf, 1), -1);

    // Unlike the append mode above, this mode discards the old content, and an empty stream is at
    // its end at once.
    ASSERT_TRUE(file.Open("cm"));
    EXPECT_EQ(file.GetMemLength(), 0);
    EXPECT_TRUE(file.IsEof());
}

TEST(YBinFileTest, OwnTemporaryFileIsDeletedAndCallersFileIsNot)
{
    YTestTempDir dir;
    std::wstring own;
    {
        YBinFile file;
        ASSERT_TRUE(file.Open("c"));
        // The path is copied while the object lives, because it is needed after the destructor has
        // run.
        own = YTestWide(file.GetOwnPath());
        EXPECT_EQ(file.Write("abc", 3), 3);
        // Closing must not delete the temporary file: the next Open finds it by the stored path.
        // Deletion waits for the end of the scope.
        file.Close();
        ASSERT_TRUE(file.Open("r"));  // the own file again
        char buf[4] = {};
        EXPECT_EQ(file.Read(buf, 4), 3);
        EXPECT_TRUE(YTestExists(own));
    }
    EXPECT_FALSE(YTestExists(own));

    const std::wstring path = dir / L"mine.bin";
    ASSERT_TRUE(YTestWriteFile(path, "xyz"));
    {
        YBinFile file;
        ASSERT_TRUE(file.OpenPath(YTestStr(path), "r"));
        EXPECT_EQ(file.GetOwnPath().Length(), 0);
        EXPECT_FALSE(file.Open("r"));  // no own file to open again
    }
    EXPECT_TRUE(YTestExists(path));
}

TEST(YBinFileTest, ShapeSetFileReadsAppendingAndRefusesOtherVersions)
{
    YTestTempDir dir;
    YShapeSet sample;
    FillSample(sample);
    YBinFile out;
    out.Open("cm");
    const int32_t written = YwWriteShapeSetStream(out, sample, false);
    const std::string bytes = YTestStreamBytes(out);
    EXPECT_EQ(written, static_cast<int32_t>(bytes.size()));
    // The literal pins the version as stored, so changing the constant alone makes this fail.
    EXPECT_EQ(bytes.substr(0, 4), U32(0x10100));

    const std::wstring path = dir / L"lines.bin";
    ASSERT_TRUE(YTestWriteFile(path, bytes));
    YShapeSet set;

    {
        YShape* s = new YShape();
        s->Create(YShape::kBox, 0, 0, 1, 1, 0, 1);
        set.Add(s, true);
    }
    // Everything behind the header is counted, so a full read gives the written length less the
    // header.
    EXPECT_EQ(YwReadShapeSetFile(YTestStr(path), set), written - kYwShapeSetHeaderBytes);
    ASSERT_EQ(set.GetCount(), 5);  // appended after the shape already there
    // Index 2 is the sample's first shape, as index 1 holds the box added beforehand.
    EXPECT_EQ(set.GetAt(2)->selected, 1);

    struct Case {
        const wchar_t* name;
        std::string bytes;
    } const refused[] = {
        {L"header-only.bin", Header()},
        {L"old.bin", Header(0x1000) + bytes.substr(12)},
        {L"short.bin", bytes.substr(0, 11)},
    };
    // The second case has an intact body and only another version; the third is one byte short of
    // a header. Each must return 0 and leave the five shapes alone.
    for (const Case& c : refused) {
        ASSERT_TRUE(YTestWriteFile(dir / c.name, c.bytes));
        EXPECT_EQ(YwReadShapeSetFile(YTestStr(dir / c.name), set), 0);
        EXPECT_EQ(set.GetCount(), 5);
    }
    // A file that can't be found also gives 0, so the return value doesn't tell the reasons apart.
    EXPECT_EQ(YwReadShapeSetFile(YTestStr(dir / L"missing.bin"), set), 0);
}

TEST(YBinFileTest, CutFileReadsWholeShapesAlikeInMemoryAndFile)
{
    YTestTempDir dir;
    YShapeSet sample;
    FillSample(sample);
    YBinFile out;
    out.Open("cm");
    YwWriteShapeSetStream(out, sample, false);
    const std::string whole = YTestStreamBytes(out);
    // The sets that a cut may leave: the first k shapes, each whole.
    std::string prefixes[5];
    // Starts at 0 because a cut inside the header or the first shape leaves an empty set.
    for (int k = 0; k <= 4; ++k) {
        YShapeSet part;
        for (int i = 1; i <= k; ++i)
            part.AddCopy(*sample.GetAt(i), false);
        prefixes[k] = YTestSetBytes(part);
    }
    const std::wstring path = dir / L"cut.bin";
    // The bound is inclusive, so the last pass reads the uncut file and is the one case where the
    // end record must be seen.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        const std::string bytes = whole.substr(0, cut);
        const ReadResult mem = ReadMemory(bytes);
        bool whole_shapes = false;
        // This accepts a match with any prefix, not the longest possible one; the check after the
        // loop is what proves that the full file yields all four shapes.
        for (const std::string& p : prefixes)
            whole_shapes = whole_shapes || mem.shapes == p;
        EXPECT_TRUE(whole_shapes) << "cut at " << cut;
        EXPECT_TRUE(mem.atEnd) << "cut at " << cut;
        // Whole shapes, but only the end record says the set is all there.
        EXPECT_EQ(mem.ended, cut == whole.size()) << "cut at " << cut;

        if (cut % 5 == 0 || cut == whole.size()) {  // the file mode on a sample of the cuts
            ASSERT_TRUE(YTestWriteFile(path, bytes));
            YShapeSet set;
            const int32_t n = YwReadShapeSetFile(YTestStr(path), set);
            EXPECT_EQ(n, mem.bytes) << "cut at " << cut;
            EXPECT_EQ(YTestSetBytes(set), mem.shapes) << "cut at " << cut;
        }
    }
    EXPECT_EQ(ReadMemory(whole).shapes, prefixes[4]);
}

TEST(YBinFileTest, HostileRecordsAreRefusedCleanly)
{
    // Carries no optional parts, so its length equals the byte count expected of every case below.
    const std::string good = RecordBytes(0, "");
    std::string deep;
    // Cutting off the two closing bytes leaves each group open, so every record is nested in the
    // one before it, 10000 levels down.
    for (int i = 0; i < 10000; ++i)
        deep += RecordBytes(YShape::kOwnsChildren, "", YShape::kGroup).substr(0, YShape::kFixedBytes);
    // The oversized lengths claim more than the stream holds. The counts 33 and 40 come with all
    // their bytes, so there the count itself must be refused, not a shortage of data.
    struct Case {
        const char* what;
        std::string record;
    } const cases[] = {
        {"name longer than the file", RecordBytes(YShape::kOwnsName, U32(0xFFFFFFFF))},
        {"name of 2^31-1 bytes", RecordBytes(YShape::kOwnsName, U32(0x7FFFFFFF) + "ab")},
        {"second text too long", RecordBytes(YShape::kOwnsText2, U32(0x10000) + "ab")},
        {"raw block too long", RecordBytes(YShape::kOwnsRaw, U32(0x40000000))},
        {"points too long", RecordBytes(YShape::kOwnsPoints, U32(0x7FFFFFE0))},
        {"point byte count 33", RecordBytes(YShape::kOwnsPoints, U32(33) + std::string(33, '\0'))},
        {"second points 40", RecordBytes(YShape::kOwnsPoints2, U32(40) + std::string(40, '\0'))},
        {"raw block and child set", RecordBytes(YShape::kOwnsRaw | YShape::kOwnsChildren, U32(0))},
        {"every flag", RecordBytes(0xFFFFFFFF, U32(0) + U32(0) + U32(0))},
        {"type 0", RecordBytes(0, "", 0)},
        {"type 10", RecordBytes(0, "", 10)},
        {"type -3", RecordBytes(0, "", -3)},
        {"10000 nested groups", deep},
    };
    for (const Case& c : cases) {
        // A good shape first: it stays; the damaged one and everything after it do not.
        const std::string bytes = Header() + good + c.record + good;
        const ReadResult r = ReadMemory(bytes);
        YShapeSet one;
        YShape* s = new YShape();
        s->Create(YShape::kLine, 0, 0, 1, 0, 0, 1);
        one.Add(s, false);
        EXPECT_EQ(r.shapes, YTestSetBytes(one)) << c.what;
        EXPECT_EQ(r.bytes, YShape::kRecordBytes) << c.what;
        // The stream must be at its end although a good record still follows the damaged one: the
        // reader doesn't look for a place to resume.
        EXPECT_TRUE(r.atEnd) << c.what;
        EXPECT_FALSE(r.ended) << c.what;
    }
}

TEST(YBinFileTest, StoredTextsAndDoublesAreTakenSafely)
{
    // A name cut inside a charset switch, a NUL inside the second text, NaN and huge doubles.
    std::string record = RecordBytes(YShape::kOwnsName | YShape::kOwnsText2,
                                U32(4) + std::string("ab\x1B\xF0", 4) + U32(3) + std::string("x\0y", 3));
    // Offset 12 holds the placement's ox, checked below. These values are patched in after the
    // record is built, since they lie in its fixed part.
    YTestPutF64(record, 12, std::nan(""));
    YTestPutF64(record, 28, 1e300);
    YTestPutF64(record, 52, -HUGE_VAL);
    YBinFile file;
    YTestLoadStream(file, Header() + record);
    YShapeSet set;
    YwReadShapeSetStream(file, set);
    ASSERT_EQ(set.GetCount(), 1);
    const YShape& s = *set.GetAt(1);
    // The stored name has 4 bytes, but the unfinished switch at its end is dropped and 2
    // characters remain. The second text has 3 bytes and stops at its NUL, leaving "x".
    EXPECT_TRUE(YwStrEqualsCStr(*s.GetName(), "ab"));
    EXPECT_EQ(s.GetName()->CharCount(), 2);
    EXPECT_TRUE(YwStrEqualsCStr(*s.GetText2(), "x"));
    // The NaN is kept as read, so code that uses the placement has to cope with it; the hit test
    // must still return a number.
    EXPECT_TRUE(std::isnan(s.placement.ox));
    const double d = s.HitTest(YShapeHitMapping{}, 0, 0);
    EXPECT_FALSE(std::isnan(d));
}
