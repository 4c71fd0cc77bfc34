/*
 * Parses the blocks of a chart file into colour entries, picture planes and line shapes. The
 * colour table and old lines are stepped through record by record on a reader taken by value; a
 * failed read returns at once with whole still false and the earlier records kept. Of the planes
 * the colour picture is decoded first, since its size decides whether the other two are accepted.
 * Newer lines pass through a YBinFile to the shape-set reader.
 */
#include "viewer/ychartblocks.h"

#include <new>

#include "canvas/ybinfile.h"
#include "canvas/yshape.h"
#include "gdi/ydib.h"
#include "gdi/yimagefile.h"

namespace {

constexpr uint8_t kOldSymbolTag = 35;
constexpr uint8_t kSymbolTag = 98;

// The two fixes are independent: code 0x41 in the mark tag becomes 0x2041, and tag 35 of an old
// version becomes 98 with its code unchanged.
YChar FixMark(uint32_t code, uint8_t tag, uint32_t version)
{
    if (tag == kYwTagMark && code < 0x2000)
        code += 0x2000;
    if (version < kYwChartOwnComment && tag == kOldSymbolTag)
        tag = kSymbolTag;
    return YChar(code, tag);
}

// Bytes of an entry after its name.
size_t TailBytes(uint32_t version)
{
    // One 4-byte number, and from kYwChartLinesInSet on three more words: 4 + 12 = 16.
    return version >= kYwChartLinesInSet ? 16 : 4;
}

bool DecodePlane(const YByteReader& bytes, YDIB& dib)
{
    int32_t status = 0;
    return bytes.Size() > 0 && YwDecodePNGMemory(dib, bytes.Data(), bytes.Size(), status) && !dib.IsEmpty();
}

}  // namespace

bool YwParseChartSidePlane(const YByteReader& bytes, const YDIB& colour, YDIB& plane)
{
    if (DecodePlane(bytes, plane) && plane.Width() == colour.Width() && plane.Height() == colour.Height() &&
        plane.BitCount() == 8)
        return true;
    // The rejected picture is dropped before the zero plane is made; the result is false even when
    // that plane is ready for use.
    plane.Release();
    if (plane.Create(colour.Width(), colour.Height(), 8))
        plane.Fill(0);
    return false;
}

YChartCtblRead YwParseChartCtbl(YByteReader r, uint32_t version, std::vector<YChartColourEntry>& entries)
{
    YChartCtblRead result;
    entries.clear();
    if (!r.ReadI32(result.announced))
        return result;
    if (result.announced < 0) {
        result.whole = true;  // no entries
        return result;
    }
    for (int32_t n = 1; n <= result.announced; ++n) {
        uint32_t colour = 0, code = 0;
        uint8_t tag = 0, spare = 0;
        int32_t length = 0;
        if (!(r.ReadU32(colour) && r.ReadU32(code) && r.ReadU8(tag) && r.ReadU8(spare) && r.ReadI32(length)))
            return result;
        // Tested before the cast to size_t, which would turn a negative length into a huge one.
        if (length < 0)
            return result;  // a damaged table: what came before stands
        const uint8_t* name = r.ReadSpan(static_cast<size_t>(length));
        if (!name)
            return result;
        uint32_t number = 0;
        uint32_t words[3] = {0, 0, 0};
        if (r.Left() < TailBytes(version) || !r.ReadU32(number))
            return result;
        if (version >= kYwChartLinesInSet && !(r.ReadU32(words[0]) && r.ReadU32(words[1]) && r.ReadU32(words[2])))
            return result;
        // Skipped after its name and tail are read, so the next entry starts at the right byte;
        // with entry 2 unused the numbers run 1, 3.
        if (code == 0)
            continue;
        YChartColourEntry entry;
        entry.number = n;
        entry.colour = colour;
        entry.mark = FixMark(code, tag, version);
        // The reader is already past the full name: of 70 bytes 50 are kept and the next read is
        // unaffected.
        const int32_t kept = length < kYwChartNameBytes ? length : kYwChartNameBytes;
        if (kept > 0 && entry.name.Write(name, kept, false) == kept)
            YwStrRecount(entry.name);
        else
            entry.name.Clear();
        for (int i = 0; i < 3; ++i)
            entry.words[i] = words[i];
        entries.push_back(std::move(entry));
    }
    result.whole = true;
    return result;
}

YChartPlanesRead YwParseChartPlanes(const YByteReader& img, const YByteReader& attr, const YByteReader& attr2,
                                    YDIB& colour, YDIB& marks, YDIB& kinds)
{
    YChartPlanesRead result;
    marks.Release();
    kinds.Release();
    if (!DecodePlane(img, colour)) {
        colour.Release();
        return result;
    }
    result.colour = true;
    result.marks = YwParseChartSidePlane(attr, colour, marks);
    result.kinds = YwParseChartSidePlane(attr2, colour, kinds);
    return result;
}

YChartLinesRead YwParseChartOldLines(YByteReader r, YShapeSet& set)
{
    YChartLinesRead result;
    int32_t count = 0;
    if (!r.ReadI32(count))
        return result;
    // A zero or negative count runs no round, and the block counts as whole.
    for (int32_t i = 0; i < count; ++i) {
        int32_t first = 0;
        if (!r.ReadI32(first))
            return result;
        if (first != 0)
            continue;  // a record of one word: no line
        uint32_t colour = 0;
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (r.Left() < 20 || !(r.ReadU32(colour) && r.ReadI32(x1) && r.ReadI32(y1) && r.ReadI32(x2) && r.ReadI32(y2)))
            return result;
        YShape* shape = new (std::nothrow) YShape();
        if (!shape)
            return result;
        const double u = kYwShapeUnitsPerPixel;
        // A start point and two vectors: the line (2, 3) to (5, 1) gives 200, 300, then 300, 0 and
        // 0, -200. The subtraction is in double because an int32_t difference could overflow.
        shape->Create(YShape::kLine, x1 * u, y1 * u, (static_cast<double>(x2) - x1) * u, 0.0, 0.0,
                      (static_cast<double>(y2) - y1) * u);
        shape->tag = kYwLineBackStitch;
        shape->lineColor = colour;
        if (!set.Add(shape, true))
            return result;
        ++result.added;
    }
    result.whole = true;
    return result;
}

YChartLinesRead YwParseChartLineSet(const YByteReader& block, YShapeSet& set)
{
    YChartLinesRead result;
    // The length is passed to Write as int32_t, so a larger block is refused before the cast.
    if (block.Size() == 0 || block.Size() > 0x7FFFFFFF)
        return result;
    YBinFile file;
    if (!file.Open("cm"))
        return result;
    const int32_t n = static_cast<int32_t>(block.Size());
    if (file.Write(block.Data(), n) != n || !file.Open("rm"))
        return result;
    // The set may already hold shapes, so added is the growth in count, also when the end record
    // is not met.
    const int32_t before = set.GetCount();
    // A block cut at a record's end reads as whole records; only the end record tells
    // that nothing is missing.
    bool ended = false;
    YwReadShapeSetStream(file, set, &ended);
    result.added = set.GetCount() - before;
    result.whole = ended;
    return result;
}
