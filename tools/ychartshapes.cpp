/*
 * Converts chart lines to the bytes of a shape-set file and back. Writing makes one shape a line:
 * a straight line for back stitch and cut lines, a path with a ready-made outline for the other
 * stitch kinds, with the kind kept in the shape's tag. Reading takes the kind from the tag and
 * then checks that type, dash, outline and fill are what the writer gives that kind, so a change
 * to one direction needs the matching change in the other.
 */
#include "ychartshapes.h"

#include <new>

#include "canvas/ybinfile.h"
#include "canvas/yshape.h"
#include "viewer/ystitchelement.h"

namespace {

// Cut lines are dashed: two steps drawn, two left out.
constexpr uint32_t kCutDashMask = 3;
// The reader accepts a cut line only with this very mask and period, so changing either makes
// files already written unreadable.
constexpr int16_t kCutDashPeriod = 4;

// The element outline of each stitch kind (0: a straight line).
int32_t ElementOf(int32_t kind)
{
    // A kind that is not listed also gives 0, so the reader checks the range of the tag
    // separately.
    switch (kind) {
    case kYLineKnot: return kYwElementKnot;
    case kYLineKloster: return kYwElementKloster;
    case kYLineFourSided: return kYwElementFrame;
    case kYLineEyelet: return kYwElementEyelet;
    case kYLineDovesEye: return kYwElementDovesEye;
    case kYLineWovenBar: return kYwElementWovenBar;
    case kYLinePicot: return kYwElementPicot;
    case kYLineButtonhole: return kYwElementButtonhole;
    default: return 0;
    }
}

bool ShapesFail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

bool SamePoints(const YShapePoints& a, const YShapePoints& b)
{
    // Equal counts keep GetAt, which counts from 1, inside both lists. The values are then
    // compared exactly, without a tolerance.
    if (a.GetCount() != b.GetCount())
        return false;
    for (int32_t i = 1; i <= a.GetCount(); ++i) {
        const YShape_Point_Type& p = *a.GetAt(i);
        const YShape_Point_Type& q = *b.GetAt(i);
        if (p.x != q.x || p.y != q.y || p.kind != q.kind || p.word != q.word || p.weight != q.weight)
            return false;
    }
    return true;
}

// The variant whose outline the points are; -1 when none is.
int32_t VariantOf(int32_t element, const YShapePoints& points)
{
    // The first match wins. A variant missing here cannot be read back, even if the writer finds
    // an outline for it. Two empty lists would compare equal, hence the test for a count above 0.
    static const int32_t kVariants[] = {0, 1, 10, 11, 12, 13, 14, 15, 16, 17};
    YShapePoints outline;
    for (int32_t v : kVariants)
        if (YwStitchElementPoints(outline, element, v) && outline.GetCount() > 0 && SamePoints(outline, points))
            return v;
    return -1;
}

}  // namespace

bool YChartLinesToShapeSet(const std::vector<YChartLine>& lines, std::string& out, std::string& error)
{
    out.clear();
    YShapeSet set;
    for (const YChartLine& l : lines) {
        const double u = kYChartShapeUnitsPerStitch;
        const int32_t element = ElementOf(l.kind);
        YShape* s = new (std::nothrow) YShape();
        if (!s)
            return ShapesFail(error, "out of memory");
        if (element == 0) {
            // Origin first, then the span across and the span down, all in shape units. A line
            // from (2, 3) to (5, 1) gets origin (2u, 3u) and spans 3u and -2u; a straight line may
            // run in any direction.
            s->Create(YShape::kLine, l.x1 * u, l.y1 * u, (l.x2 - l.x1) * u, 0, 0, (l.y2 - l.y1) * u);
            if (l.kind == kYLineCut) {
                // The reader compares options as a whole, so one more flag here would make it
                // refuse the line.
                s->options |= YShape::kOptionNoThreadLook;
                s->lineStyle = YShape::kLineDashed;
                s->dashMask = kCutDashMask;
                s->dashPeriod = kCutDashPeriod;
            }
        } else {
            // Unlike a straight line, an element needs both spans above zero: (4, 4) to (4, 6) is
            // refused.
            if (!(l.x1 < l.x2 && l.y1 < l.y2)) {
                // The shape is not in the set yet, so a refusal before Add has to free it.
                delete s;
                return ShapesFail(error, "an element's box runs from its top-left to its bottom-right corner");
            }
            s->Create(YShape::kPath, l.x1 * u, l.y1 * u, (l.x2 - l.x1) * u, 0, 0, (l.y2 - l.y1) * u);
            // The outline depends on element and variant alone, and the placement carries position
            // and size. That is what lets VariantOf recognise it later.
            if (!s->GetPoints() || !YwStitchElementPoints(*s->GetPoints(), element, l.variant) ||
                s->GetPoints()->GetCount() == 0) {
                delete s;
                return ShapesFail(error, "no outline for this stitch kind and variant");
            }
            if (l.kind == kYLineKnot) {
                // The knot is a filled dot: its fill is the thread, not the default white.
                s->style |= YShape::kStyleFilled;
                s->fillColor = l.colour;
            }
        }
        s->tag = l.kind;
        s->lineColor = l.colour;
        if (!set.Add(s, true))
            return ShapesFail(error, "out of memory");
    }
    YBinFile file;
    if (!file.Open("cm") || YwWriteShapeSetStream(file, set, false) < 0)
        return ShapesFail(error, "the lines could not be stored");
    // The bytes are copied out while file, which holds them, still exists.
    out.assign(reinterpret_cast<const char*>(file.GetMemData()), static_cast<size_t>(file.GetMemLength()));
    return true;
}

// On failure lines may still hold the lines converted before the bad shape.
bool YChartShapeSetToLines(const std::string& bytes, std::vector<YChartLine>& lines, std::string& error)
{
    lines.clear();
    YBinFile file;
    // The bytes are first written into a memory file, which is then reopened for reading.
    if (!file.Open("cm") || file.Write(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()) ||
        !file.Open("rm"))
        return ShapesFail(error, "BACKSTH2: cannot be held in memory");
    YShapeSet set;
    const int32_t read = YwReadShapeSetStream(file, set);
    // The count returned leaves out the header, so it is added back. The sum must match the size
    // exactly, which also refuses extra bytes after the last shape.
    if (read + kYwShapeSetHeaderBytes != static_cast<int32_t>(bytes.size()))
        return ShapesFail(error, "BACKSTH2: not a whole shape-set file");
    for (int32_t i = 1; i <= set.GetCount(); ++i) {
        const YShape& s = *set.GetAt(i);
        const double u = kYChartShapeUnitsPerStitch;
        // The third shape must have id 3; a gap or a repeated id is refused.
        if (s.id != i)
            return ShapesFail(error, "BACKSTH2: shape ids are not 1, 2, ... in order");
        YChartLine l;
        l.kind = s.tag;
        l.colour = s.lineColor;
        const YXform& p = s.placement;
        // Undoes the placement the writer made: origin (2u, 3u) with spans 3u and -2u gives (2, 3)
        // to (5, 1) again.
        l.x1 = p.ox / u;
        l.y1 = p.oy / u;
        l.x2 = (p.ox + p.xx) / u;
        l.y2 = (p.oy + p.yy) / u;
        const int32_t element = ElementOf(s.tag);
        // Relies on the first and last kinds bounding the range; a kind numbered after buttonhole
        // would need a new upper limit.
        if (s.tag < kYLineBack || s.tag > kYLineButtonhole)
            return ShapesFail(error, "BACKSTH2: a shape tag that is no stitch kind");
        if (element == 0) {
            if (s.type != YShape::kLine || s.GetPoints())
                return ShapesFail(error, "BACKSTH2: a back stitch or cut line that is not a straight line");
            const bool dashed = s.options == YShape::kOptionNoThreadLook && s.lineStyle == YShape::kLineDashed &&
                                s.dashMask == kCutDashMask && s.dashPeriod == kCutDashPeriod;
            // The dash must be there for a cut line and absent otherwise. A back stitch with some
            // other option set passes that first test, as dashed is false, and is caught by the
            // second.
            if (dashed != (s.tag == kYLineCut) || (s.tag == kYLineBack && (s.options || s.lineStyle)))
                return ShapesFail(error, "BACKSTH2: a line's dash or options do not fit its kind");
        } else {
            if (s.type != YShape::kPath || !s.GetPoints())
                return ShapesFail(error, "BACKSTH2: an element that is not a path");
            // The variant is not stored as a number, so it is found by comparing the points with
            // each known outline. 0 is a real variant, which is why failure is negative.
            l.variant = VariantOf(element, *s.GetPoints());
            if (l.variant < 0)
                return ShapesFail(error, "BACKSTH2: an element's points are no outline of its kind");
            const bool filled = (s.style & YShape::kStyleFilled) != 0;
            // Only a knot may be filled, and it must be, in its line colour.
            if (filled != (s.tag == kYLineKnot) || (filled && s.fillColor != s.lineColor))
                return ShapesFail(error, "BACKSTH2: a knot that is not filled with its thread");
        }
        // Lines keep the order of the shapes; a straight line keeps the default variant, as its
        // shape records none.
        lines.push_back(l);
    }
    return true;
}
