/*
 * Keeps vector shapes and lists of them, edits, groups and hit-tests them, and stores them in a
 * little-endian record form. A shape's placement is an origin with two axis vectors, and its
 * points are fractions of that box, so they follow when the box moves or grows. Children of a
 * group have absolute placements and are moved, saved and resized along with it. Optional parts
 * are owned through pointers, each matched by an ownership bit in flags_; the writer emits parts
 * by pointer and the reader expects them by bit, so the two must agree. A resize starts from the
 * placement that SavePlacement stored, which has to be called first.
 */
#include "canvas/yshape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/ybytereader.h"
#include "base/yutil.h"
#include "canvas/ybinfile.h"
#include "canvas/ysplinecurve.h"

namespace {

// Pixel positions and byte counts are summed in 64 bits and come back through here, so that an
// extreme value sticks at the limit instead of wrapping to the other sign.
int32_t ClampInt(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// ---- Little-endian fields of the stored form

class LeWriter {
public:
    // The writer advances its pointer without any bounds check: the caller's buffer has to hold
    // all the fields it puts down.
    explicit LeWriter(uint8_t* p) : p_(p) {}
    void U16(uint16_t v)
    {
        p_[0] = static_cast<uint8_t>(v);
        p_[1] = static_cast<uint8_t>(v >> 8);
        p_ += 2;
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            p_[i] = static_cast<uint8_t>(v >> (8 * i));
        p_ += 4;
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F64(double v)
    {
        uint64_t bits;
        // The double's bits are copied into an integer and shifted out lowest byte first, so the
        // stored order does not depend on the machine's byte order.
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i)
            p_[i] = static_cast<uint8_t>(bits >> (8 * i));
        p_ += 8;
    }
    uint8_t* Pos() const { return p_; }

private:
    uint8_t* p_;
};

// Fields of a block whose size the caller has checked; a field that does not fit gives 0.
uint16_t TakeU16(YByteReader& r)
{
    uint16_t v = 0;
    r.ReadU16(v);
    return v;
}
uint32_t TakeU32(YByteReader& r)
{
    uint32_t v = 0;
    r.ReadU32(v);
    return v;
}
int32_t TakeI32(YByteReader& r)
{
    int32_t v = 0;
    r.ReadI32(v);
    return v;
}
double TakeF64(YByteReader& r)
{
    double v = 0.0;
    r.ReadF64(v);
    return v;
}

// The offset is taken from the origin alone, since the axis vectors are differences and do not
// change with it. Reading adds its own offset back, so equal offsets on both sides restore the
// placement.
void WriteXform(LeWriter& w, const YXform& f, double dx, double dy)
{
    w.F64(f.ox - dx);
    w.F64(f.oy - dy);
    w.F64(f.xx);
    w.F64(f.xy);
    w.F64(f.yx);
    w.F64(f.yy);
}

// The fields take 108 bytes, and their order is the stored layout: ReadReserved has to take them
// in the same sequence and widths, or everything after the first difference is misread.
void WriteReserved(LeWriter& w, const YShapeReserved& r)
{
    w.U32(r.u1);
    w.U32(r.u2);
    w.U32(r.u3);
    w.F64(r.d1);
    w.F64(r.d2);
    w.U32(r.u4);
    w.U32(r.u5);
    w.U32(r.u6);
    w.F64(r.d3);
    w.F64(r.d4);
    w.U16(r.w1);
    w.U16(r.w2);
    for (double d : {r.d5, r.d6, r.d7, r.d8, r.d9, r.d10})
        w.F64(d);
}

void ReadReserved(YByteReader& r, YShapeReserved& out)
{
    out.u1 = TakeU32(r);
    out.u2 = TakeU32(r);
    out.u3 = TakeU32(r);
    out.d1 = TakeF64(r);
    out.d2 = TakeF64(r);
    out.u4 = TakeU32(r);
    out.u5 = TakeU32(r);
    out.u6 = TakeU32(r);
    out.d3 = TakeF64(r);
    out.d4 = TakeF64(r);
    out.w1 = TakeU16(r);
    out.w2 = TakeU16(r);
    for (double* d : {&out.d5, &out.d6, &out.d7, &out.d8, &out.d9, &out.d10})
        *d = TakeF64(r);
}

// The end mark lies within the accepted range because the record that closes a set is read like
// any other; 0 is left out although it lies between the limits.
bool IsValidType(int32_t type) { return type >= YShape::kEndMark && type <= YShape::kBox9 && type != 0; }

// For an unsheared box this is the absolute width or height; with a second component it is the
// length of the slanted side.
double AxisLength(double a, double b) { return std::hypot(a, b); }

}  // namespace

// ---- Free geometry

YRect& YwNormalizeRect(YRect& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    out.Set(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    return out;
}

double YwLineDistance(const YRect& segment, const YPoint& point)
{
    const double x1 = segment.left, y1 = segment.top, x2 = segment.right, y2 = segment.bottom;
    const double px = point.x, py = point.y;
    // The box is widened by the tolerance: a horizontal or vertical segment's box has no
    // height or width, and a point one pixel beside the line must still pick it.
    const double t = kYwHitTolerance;
    if (px < std::min(x1, x2) - t || px > std::max(x1, x2) + t || py < std::min(y1, y2) - t ||
        py > std::max(y1, y2) + t)
        return kYwFarAway;
    // A vertical segment has no finite slope, so it is answered before the division below.
    if (x1 == x2)
        return std::fabs(px - x1);
    if (y1 == y2)
        return std::fabs(py - y1);
    const double m = (y2 - y1) / (x2 - x1);
    // This is the perpendicular distance to the endless line; the widened box above has already
    // held the point to the segment. For (0, 0) to (4, 3) and the point (4, 0), m is 0.75 and the
    // result 3 / 1.25 = 2.4.
    return std::fabs(y1 - m * x1 + m * px - py) / std::sqrt(m * m + 1.0);
}

double YwRectDistance(const YRect& rect, const YPoint& point)
{
    YRect r;
    YwNormalizeRect(r, rect.left, rect.top, rect.right, rect.bottom);
    const double px = point.x, py = point.y;
    // The smallest of the four gaps counts, so a point inside is measured to its nearest edge: in
    // the box (0, 0, 10, 10) the point (3, 4) gives 3.
    return std::min(std::min(std::fabs(px - r.left), std::fabs(px - r.right)),
                    std::min(std::fabs(py - r.top), std::fabs(py - r.bottom)));
}

double YwEllipseDistance(const YRect& rect, const YPoint& point)
{
    YRect r;
    YwNormalizeRect(r, rect.left, rect.top, rect.right, rect.bottom);
    const double a = (static_cast<double>(r.right) - r.left) / 2.0;
    const double b = (static_cast<double>(r.bottom) - r.top) / 2.0;
    // A point outside the box, or a box without width or height, is measured against the
    // rectangle; the latter would also make the formulas below divide by zero.
    if (!r.Contains(point) || a == 0.0 || b == 0.0)
        return YwRectDistance(rect, point);
    const double dx = std::fabs(point.x - (r.left + a));
    const double dy = std::fabs(point.y - (r.top + b));
    // Inside the box dx <= a and dy <= b, but rounding may tip the radicands below zero.
    const double e1 = std::fabs(b * std::sqrt(std::max(0.0, 1.0 - dx * dx / (a * a))) - dy);
    // The result is the smaller of the vertical and the horizontal gap to the curve, an estimate
    // in place of the true shortest distance. In the box (0, 0, 20, 10) the point (10, 2) has dx =
    // 0 and dy = 3, so the gaps are 5 - 3 = 2 and 10 * 0.8 = 8, and 2 is returned.
    const double e2 = std::fabs(a * std::sqrt(std::max(0.0, 1.0 - dy * dy / (b * b))) - dx);
    return std::min(e1, e2);
}

// ---- YShape

YShape::YShape() { Reset(); }

YShape::YShape(int32_t t)
{
    // The pointers have to be null before SetType runs, because it tests the point list and frees
    // the child set before it makes new ones.
    Reset();
    SetType(t);
}

YShape::~YShape() { Clear(); }

// Sets the owned pointers to null without freeing them, so a shape that owns parts has to go
// through Clear instead. The placement and its saved copy are left as they are.
void YShape::Reset()
{
    selected = 0;
    mark = 0;
    highlighted = 0;
    type = kLine;
    id = 0;
    tag = 0;
    text2_ = nullptr;
    name_ = nullptr;
    style = kStyleOutline;
    flags_ = 0;
    options = 0;
    lineColor = 0;
    lineStyle = kLineSolid;
    dashMask = 0;
    dashPeriod = 0;
    lineWidth = 0.0;
    fillColor = 0xFFFFFF;
    attribute = 0;
    children_ = nullptr;
    raw_ = nullptr;
    rawSize_ = 0;
    points_ = nullptr;
    points2_ = nullptr;
    // The reserved doubles d6 and d7 keep their value: only construction sets them (to 0).
    const double d6 = reserved.d6, d7 = reserved.d7;
    reserved = YShapeReserved();
    reserved.d6 = d6;
    reserved.d7 = d7;
}

// Parts are freed by pointer, whatever the ownership bits say. This matters for a record that
// broke off while being read, when a text may exist whose bit was not yet set.
void YShape::Clear()
{
    FreeBlockOrChildren();
    delete points_;
    delete points2_;
    delete name_;
    delete text2_;
    points_ = points2_ = nullptr;
    name_ = text2_ = nullptr;
    flags_ &= ~kOwnershipMask;
    Reset();
}

// The raw block and the child set exclude each other: making either one starts here and so
// releases both.
void YShape::FreeBlockOrChildren()
{
    delete[] raw_;
    raw_ = nullptr;
    rawSize_ = 0;
    delete children_;
    children_ = nullptr;
    flags_ &= ~(kOwnsRaw | kOwnsChildren);
}

// The type has to be set before the geometry, as SetGeometry treats lines differently. The result
// is true even when a part could not be allocated, so a caller that needs the part checks for it,
// as YShapeSet::Group does.
bool YShape::Create(int32_t t, double ox, double oy, double xx, double xy, double yx, double yy)
{
    Clear();
    Reset();
    SetType(t);
    SetGeometry(ox, oy, xx, xy, yx, yy);
    return true;
}

void YShape::SetHandleKind(uint32_t kind)
{
    // Only the handle field of the style word is replaced; the shift and the mask keep an
    // oversized kind from reaching the other bits.
    style = (style & ~kHandleMask) | ((kind << kHandleShift) & kHandleMask);
}

// Chooses the handle kind and makes the parts the type needs. It takes no points away from an
// earlier type and leaves kFreeForm set once it is. Setting the group type replaces an existing
// child set with an empty one, so children have to be added afterwards.
void YShape::SetType(int32_t t)
{
    type = t;
    switch (t) {
    case kMarker: SetHandleKind(kHandleMarker); break;
    case kLine: SetHandleKind(kHandleLine); break;
    case kEllipse: SetHandleKind(kHandleEllipse); break;
    case kPolyline:
    case kCurve:
        SetHandleKind(kHandleNone);
        flags_ |= kFreeForm;
        MakePoints();
        break;
    default: SetHandleKind(kHandleBox); break;
    }
    if (t == kPath)
        MakePoints();
    else if (t == kGroup)
        MakeGroupSet();
}

void YShape::SetGeometry(double ox, double oy, double xx, double xy, double yx, double yy)
{
    // A line keeps its signed vector, because its direction tells the first end from the last.
    if (type == kLine) {
        placement = YXform{ox, oy, xx, xy, yx, yy};
        return;
    }
    const double farX = ox + xx, farY = oy + yy;
    // Other types become an unsheared box from the smaller corner. Origin (10, 10) with a width of
    // -4 and a height of 6 gives origin (6, 10) and size 4 x 6; the cross components are dropped.
    placement = YXform{std::min(ox, farX), std::min(oy, farY), std::fabs(xx), 0.0, 0.0, std::fabs(yy)};
}

// Makes a deep copy: points, children, raw block and texts are new objects of this shape. A part
// whose allocation fails is left out without notice. The saved placement is not copied, so
// SavePlacement is needed before the copy is resized.
void YShape::CopyFrom(const YShape& other)
{
    if (&other == this)
        return;
    Clear();
    selected = other.selected;
    mark = other.mark;
    type = other.type;
    id = other.id;
    tag = other.tag;
    placement = other.placement;
    style = other.style;
    // The ownership bits are left out here, because each of the calls that make a part sets its
    // own bit when it succeeds. Copied bits would claim parts that do not exist.
    flags_ = other.flags_ & ~kOwnershipMask;
    options = other.options;
    lineColor = other.lineColor;
    fillColor = other.fillColor;
    lineStyle = other.lineStyle;
    dashMask = other.dashMask;
    dashPeriod = other.dashPeriod;
    lineWidth = other.lineWidth;
    attribute = other.attribute;
    reserved = other.reserved;
    // This comes before the parts are copied, since for a group it makes a fresh, empty child set.
    // It also sets the handle field of the copied style anew from the type.
    SetType(other.type);
    if (other.points_ && MakePoints()) {
        points_->ResetCount();
        for (int32_t i = 1; i <= other.points_->GetCount(); ++i)
            points_->Append(*other.points_->GetAt(i));
    }
    if (other.points2_ && MakePoints2()) {
        for (int32_t i = 1; i <= other.points2_->GetCount(); ++i)
            points2_->Append(*other.points2_->GetAt(i));
    }
    if (other.children_ && MakeGroupSet())
        children_->CopyFrom(*other.children_);
    // AllocRawBlock would release the child set made just above, so the copy relies on a shape
    // having one or the other.
    if (other.raw_ && AllocRawBlock(static_cast<int32_t>(other.rawSize_)))
        std::memcpy(raw_, other.raw_, other.rawSize_);
    if (other.name_)
        SetName(*other.name_);
    if (other.text2_)
        SetText2(*other.text2_);
}

void YShape::CopyStyle(const YShape& other)
{
    tag = other.tag;
    // Only the low four option bits are taken over, and the higher ones of this shape become 0.
    // The type, the style word, the placement and the texts are not part of what is copied.
    options = other.options & 0xF;
    lineColor = other.lineColor;
    lineStyle = other.lineStyle;
    dashMask = other.dashMask;
    lineWidth = other.lineWidth;
    fillColor = other.fillColor;
    attribute = other.attribute;
    reserved = other.reserved;
    dashPeriod = other.dashPeriod;
}

void YShape::SetName(const YStr& text)
{
    // The string object is made at the first use and kept for later ones; without memory the shape
    // simply stays without a name.
    if (!name_) {
        name_ = new (std::nothrow) YStr();
        if (!name_)
            return;
        flags_ |= kOwnsName;
    }
    // A caller may pass the shape's own name back in, and then there is nothing to copy.
    if (&text != name_)
        name_->PutStr(text, false);
}

void YShape::SetText2(const YStr& text)
{
    if (!text2_) {
        text2_ = new (std::nothrow) YStr();
        if (!text2_)
            return;
        flags_ |= kOwnsText2;
    }
    if (&text != text2_)
        text2_->PutStr(text, false);
}

// Old contents are gone even when the new allocation fails. A size of 0 or less succeeds with no
// block and no ownership bit; otherwise the new bytes start at zero.
bool YShape::AllocRawBlock(int32_t n)
{
    FreeBlockOrChildren();
    if (n <= 0)
        return true;
    raw_ = new (std::nothrow) uint8_t[static_cast<size_t>(n)]();
    if (!raw_)
        return false;
    rawSize_ = static_cast<uint32_t>(n);
    flags_ |= kOwnsRaw;
    return true;
}

bool YShape::MakeGroupSet()
{
    FreeBlockOrChildren();
    children_ = new (std::nothrow) YShapeSet();
    if (!children_)
        return false;
    flags_ |= kOwnsChildren;
    return true;
}

// An existing list is kept with its points, so a caller that wants an empty one has to reset the
// count itself.
bool YShape::MakePoints()
{
    if (!points_) {
        points_ = new (std::nothrow) YShapePoints();
        if (!points_)
            return false;
        flags_ |= kOwnsPoints;
    }
    return true;
}

bool YShape::MakePoints2()
{
    if (!points2_) {
        points2_ = new (std::nothrow) YShapePoints();
        if (!points2_)
            return false;
        flags_ |= kOwnsPoints2;
    }
    return true;
}

YPointF YShape::GetFirstPoint() const
{
    if (!points_)
        return YPointF{placement.ox, placement.oy};
    const YShape_Point_Type* p = points_->GetAt(1);
    if (!p)
        return YPointF{};
    // With an origin of 10, a width of 40 and a fraction of 0.25 the point lies at 10 + 0.25 * 40
    // = 20. An empty list gives a default point instead.
    return YPointF{placement.ox + p->x * AxisLength(placement.xx, placement.xy),
                   placement.oy + p->y * AxisLength(placement.yx, placement.yy)};
}

YPointF YShape::GetLastPoint() const
{
    if (!points_)
        return placement.GetFarCorner();
    const YShape_Point_Type* p = points_->GetAt(points_->GetCount());
    if (!p)
        return YPointF{};
    return YPointF{placement.ox + p->x * AxisLength(placement.xx, placement.xy),
                   placement.oy + p->y * AxisLength(placement.yx, placement.yy)};
}

void YShape::Move(double dx, double dy)
{
    placement.ox += dx;
    placement.oy += dy;
    // Children are placed in the same coordinates as the group and not relative to it, so they
    // have to move by the same amount.
    if (children_) {
        for (YListNode* n = children_->GetHead(); n; n = n->next)
            static_cast<YShape*>(n->data)->Move(dx, dy);
    }
}

// Stores the starting state of a resize for the shape and its children at all depths; a child left
// out would be resized from an old placement.
void YShape::SavePlacement()
{
    saved = placement;
    if (children_) {
        for (YListNode* n = children_->GetHead(); n; n = n->next)
            static_cast<YShape*>(n->data)->SavePlacement();
    }
}

// Works from the saved placement and not from the current one, so repeated calls during a drag do
// not add up. A handle outside 1 to 8 changes nothing.
void YShape::ResizeFromSaved(int32_t handle, const YRectF& a, const YRectF& o, double fx, double fy)
{
    if (handle < 1 || handle > 8)
        return;
    double px = saved.ox, py = saved.oy;
    double qx = saved.ox + saved.xx, qy = saved.oy + saved.yy;
    // Each of these scales a coordinate about one edge of a. The order of the edges of o decides
    // the sign of the factor: about the second edge it is negated when o.left < o.right, about the
    // first edge when o.right < o.left.
    const auto atX2 = [&](double x) { return a.right - (a.right - x) * (o.left < o.right ? -fx : fx); };
    const auto atX1 = [&](double x) { return a.left + (x - a.left) * (o.right < o.left ? -fx : fx); };
    const auto atY2 = [&](double y) { return a.bottom - (a.bottom - y) * (o.top < o.bottom ? -fy : fy); };
    const auto atY1 = [&](double y) { return a.top + (y - a.top) * (o.bottom < o.top ? -fy : fy); };
    // Which anchor each axis is scaled about: 1 the first edge, 2 the second, 0 unchanged.
    static const int8_t kAnchors[8][2] = {{2, 2}, {1, 1}, {1, 2}, {2, 1}, {0, 2}, {0, 1}, {2, 0}, {1, 0}};
    // Handle 8 gives (1, 0): x is scaled about a.left and y stays. With a.left = 10, fx = 2 and
    // o.right not below o.left, an edge at 30 goes to 10 + 20 * 2 = 50.
    const int8_t ax = kAnchors[handle - 1][0], ay = kAnchors[handle - 1][1];
    if (ax == 1) {
        px = atX1(px);
        qx = atX1(qx);
    } else if (ax == 2) {
        px = atX2(px);
        qx = atX2(qx);
    }
    if (ay == 1) {
        py = atY1(py);
        qy = atY1(qy);
    } else if (ay == 2) {
        py = atY2(py);
        qy = atY2(qy);
    }
    // The size is the difference of the two mapped edges and may be negative when the shape has
    // been turned over its anchor; it is stored that way, without putting the corners in order.
    placement = YXform{px, py, qx - px, 0.0, 0.0, qy - py};
}

void YShape::Resize(int32_t handle, const YRectF& a, const YRectF& o, double fx, double fy)
{
    ResizeFromSaved(handle, a, o, fx, fy);
    if (children_) {
        // The children get the same rectangles and factors as the group, so they scale about the
        // same anchor and keep their arrangement.
        for (YListNode* n = children_->GetHead(); n; n = n->next)
            static_cast<YShape*>(n->data)->Resize(handle, a, o, fx, fy);
    }
}

void YShape::ConvertToPath(int32_t t)
{
    if (t == type)
        return;
    // The line's vector is kept aside, because SetGeometry below replaces the placement and loses
    // its direction.
    const YXform line = placement;
    const double w = line.xx, h = line.yy;
    SetType(t);
    // The points are fractions of an unsheared box from the smaller corner: the line's
    // vector, which may point backwards, becomes such a box.
    SetGeometry(line.ox, line.oy, w, 0.0, 0.0, h);
    if (!MakePoints())
        return;
    YShape_Point_Type a, b;
    if (w == 0.0) {
        a.y = h >= 0.0 ? 0.0 : 1.0;
        b.y = 1.0 - a.y;
    } else if (h == 0.0) {
        a.x = w >= 0.0 ? 0.0 : 1.0;
        b.x = 1.0 - a.x;
    } else {
        // The two ends go to opposite corners of the box. A line from (10, 20) with the vector
        // (-4, 6) gets the box (6, 20) of 4 x 6 and the points (1, 0) and (0, 1), so its first
        // point is again at 6 + 1 * 4 = 10 and 20.
        a.x = w >= 0.0 ? 0.0 : 1.0;
        a.y = h >= 0.0 ? 0.0 : 1.0;
        b.x = 1.0 - a.x;
        b.y = 1.0 - a.y;
    }
    points_->Append(a);
    points_->Append(b);
}

// Re-expresses every point in a new box; the point at placedIndex (1-based, 0 none) is put
// at (placedX, placedY) in shape units instead of keeping its place.
void YShape::FitPoints(double newLeft, double newTop, double newWidth, double newHeight, int32_t placedIndex,
                       double placedX, double placedY)
{
    const double left = placement.ox, top = placement.oy;
    const double width = AxisLength(placement.xx, placement.xy);
    const double height = AxisLength(placement.yx, placement.yy);
    for (int32_t i = 1; i <= points_->GetCount(); ++i) {
        YShape_Point_Type* p = points_->GetAt(i);
        const double x = i == placedIndex ? placedX : left + p->x * width;
        const double y = i == placedIndex ? placedY : top + p->y * height;
        // A box without width has no fractions to offer, so its points are put at 0, which is its
        // left edge.
        p->x = newWidth != 0.0 ? (x - newLeft) / newWidth : 0.0;
        p->y = newHeight != 0.0 ? (y - newTop) / newHeight : 0.0;
    }
    placement = YXform{newLeft, newTop, newWidth, 0.0, 0.0, newHeight};
}

// Mode 1 puts the point before all others, mode 2 overwrites the one at index, and other modes
// append it. The point is given in shape units, and the box grows when it falls outside. Without a
// point list, or when the point cannot be stored, nothing changes.
void YShape::PlacePoint(double x, double y, int32_t mode, int32_t index)
{
    if (!points_)
        return;
    const double left = placement.ox, top = placement.oy;
    const double width = AxisLength(placement.xx, placement.xy);
    const double height = AxisLength(placement.yx, placement.yy);
    const auto fraction = [](double v, double start, double length) {
        // On an axis of no length the fraction shows just the side. Its real distance is lost,
        // which is why the coordinates themselves are handed to FitPoints below.
        if (length == 0.0)
            return v < start ? -1.0 : v == start ? 0.0 : 1.0;
        return (v - start) / length;
    };
    YShape_Point_Type p;
    p.x = fraction(x, left, width);
    p.y = fraction(y, top, height);
    int32_t at;
    if (mode == 1) {
        if (!points_->InsertAt(1, p))
            return;
        at = 1;
    } else if (mode == 2) {
        YShape_Point_Type* old = points_->GetAt(index);
        if (!old)
            return;
        old->x = p.x;
        old->y = p.y;
        at = index;
    } else {
        if (!points_->Append(p))
            return;
        at = points_->GetCount();
    }
    // Outside is judged in shape units: on an axis of no length every fraction is 0 or 1.
    if (x < left || x > left + width || y < top || y > top + height) {
        // In a box from 0 to 10, a point appended at 20 widens it to 0 to 20: a point that was at
        // fraction 1 becomes 0.5 and stays at 10, and the new one gets 1.
        const double newLeft = std::min(left, x), newTop = std::min(top, y);
        const double newRight = std::max(left + width, x), newBottom = std::max(top + height, y);
        FitPoints(newLeft, newTop, newRight - newLeft, newBottom - newTop, at, x, y);
    }
    if (mode == 2 && points_->GetCount() > 0) {
        // An overwritten point may have been the one that held an edge out: fit the box to
        // the points again.
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (int32_t i = 1; i <= points_->GetCount(); ++i) {
            const YShape_Point_Type* q = points_->GetAt(i);
            minX = std::min(minX, q->x);
            maxX = std::max(maxX, q->x);
            minY = std::min(minY, q->y);
            maxY = std::max(maxY, q->y);
        }
        const double w = AxisLength(placement.xx, placement.xy), h = AxisLength(placement.yx, placement.yy);
        // With points at 0, 10 and 20, moving the last to 5 leaves 0.5 as the largest fraction;
        // the width shrinks from 20 to 10 and the fractions become 0, 1 and 0.5.
        FitPoints(placement.ox + minX * w, placement.oy + minY * h, (maxX - minX) * w, (maxY - minY) * h, 0, 0, 0);
    }
}

// Maps the placement to view pixels and measures there, so the distance is in pixels at any zoom.
// With ox = 10, scale 2, originX 5 and zoomX 2 the left edge is (20 - 5) * 2 = 30.
double YShape::HitTest(const YShapeHitMapping& m, int32_t px, int32_t py) const
{
    const double x = (placement.ox * m.scale - m.originX) * m.zoomX;
    const double y = (placement.oy * m.scale - m.originY) * m.zoomY;
    const int32_t left = YwDoubleToInt(x), top = YwDoubleToInt(y);
    // The far edge is converted as a position and the left edge is then subtracted; converting the
    // width alone could put the right edge a pixel off. The width stays negative for a line that
    // points backwards.
    const int32_t width = ClampInt(static_cast<int64_t>(YwDoubleToInt(placement.xx * m.scale * m.zoomX + x)) - left);
    const int32_t height = ClampInt(static_cast<int64_t>(YwDoubleToInt(placement.yy * m.scale * m.zoomY + y)) - top);
    return HitDistance(m, left, top, width, height, px, py);
}

double YShape::HitDistance(const YShapeHitMapping& m, int32_t left, int32_t top, int32_t width, int32_t height,
                           int32_t px, int32_t py) const
{
    double groupDistance = kYwFarAway;
    if (children_)
        groupDistance = children_->HitDistance(m, px, py);
    // The children have already been measured through their own HitTest with the same mapping, as
    // their placements do not depend on the group's box.
    const YPoint point(px, py);
    const int32_t right = ClampInt(static_cast<int64_t>(left) + width);
    const int32_t bottom = ClampInt(static_cast<int64_t>(top) + height);
    double own = kYwFarAway;
    if (points_) {
        const int32_t n = points_->GetCount();
        const auto mapX = [&](const YShape_Point_Type& p) { return p.x * width + left; };
        const auto mapY = [&](const YShape_Point_Type& p) { return p.y * height + top; };
        // A curve of fewer than three points is drawn as its polyline, so it is picked as one.
        if (type == kCurve && n >= 3) {
            YSplineCurve curve;
            if (curve.SetCount(n)) {
                for (int32_t i = 0; i < n; ++i) {
                    const YShape_Point_Type& p = *points_->GetAt(i + 1);
                    // The point list counts from 1 and the curve's array from 0. The points go in
                    // as pixels, so the measured distance can be compared with the other cases.
                    curve.ControlPoints()[i] = YShape_Point_Type_0{mapX(p), mapY(p), 1.0};
                }
                own = curve.Run(px, py, YSplineCurve::kMeasure);
            }
        } else {
            // A list with fewer than two points has no segment, and the distance stays at
            // kYwFarAway.
            for (int32_t i = 1; i < n; ++i) {
                const YShape_Point_Type& a = *points_->GetAt(i);
                const YShape_Point_Type& b = *points_->GetAt(i + 1);
                const YRect segment(YwDoubleToInt(mapX(a)), YwDoubleToInt(mapY(a)), YwDoubleToInt(mapX(b)), YwDoubleToInt(mapY(b)));
                own = std::min(own, YwLineDistance(segment, point));
            }
        }
    } else {
        const YRect box(left, top, right, bottom);
        switch (GetHandleKind()) {
        case kHandleLine: own = YwLineDistance(box, point); break;
        case kHandleEllipse: own = YwEllipseDistance(box, point); break;
        case kHandleMarker: {
            // A marker is picked within a square of 10 pixels about its centre, even when its box
            // has no size: with left = 100 and width = 0 it covers 95 to 104. Beyond that, half
            // the distance to its box counts.
            const int32_t cx = YwDoubleToInt(left + width / 2.0 - 5.0);
            const int32_t cy = YwDoubleToInt(top + height / 2.0 - 5.0);
            const bool inside = static_cast<int64_t>(px) >= cx && static_cast<int64_t>(px) <= cx + 9LL &&
                                static_cast<int64_t>(py) >= cy && static_cast<int64_t>(py) <= cy + 9LL;
            own = inside ? 0.0 : YwRectDistance(box, point) / 2.0;
            break;
        }
        case kHandleNone: own = kYwFarAway; break;
        default: own = YwRectDistance(box, point); break;
        }
    }
    return std::min(groupDistance, own);
}

// ---- Stored form

// Reads stored shapes from a stream that may hold anything: every length is checked against
// the bytes left, nesting is bounded, and any damage clears the record being read, fails
// every group around it and leaves the stream at its end.
class YShapeReader {
public:
    YShapeReader(YBinFile& file, double dx, double dy, uint32_t version)
        : file_(file), dx_(dx), dy_(dy), version_(version) {}

    bool Failed() const { return failed_; }
    // The outermost set's end record was read.
    bool Ended() const { return ended_; }

    int32_t ReadShape(YShape& s, int32_t depth);
    // Appends shapes up to the end record or the end of the stream; the bytes read.
    int64_t ReadSet(YShapeSet& set, int32_t depth);

private:
    bool Fail()
    {
        // After the skip, the sets being read around this record find the stream at its end and
        // stop. The result is false so that a caller can return it directly.
        failed_ = true;
        file_.SkipToEnd();
        return false;
    }
    // All n bytes or a failure.
    bool ReadExact(void* buffer, int32_t n)
    {
        if (n == 0)
            return true;
        if (file_.Read(buffer, n) != n)
            return Fail();
        // Only complete reads are counted; ReadSet takes the end of the last whole record from
        // this number.
        bytes_ += n;
        return true;
    }
    // A length word that the rest of the stream can hold.
    bool ReadLength(uint32_t* n)
    {
        uint8_t b[4];
        if (!ReadExact(b, 4))
            return false;
        YByteReader r(b, sizeof b);
        *n = TakeU32(r);
        // This is checked before anything is allocated, so a damaged length cannot ask for more
        // memory than the stream has bytes. Larger values would also not survive the later casts
        // to int32_t.
        if (*n > INT32_MAX || static_cast<int64_t>(*n) > file_.BytesLeft())
            return Fail();
        return true;
    }
    bool ReadText(YStr*& text);
    bool ReadPoints(YShapePoints& list, int32_t recordBytes);
    bool ReadBody(YShape& s, int32_t depth);

    YBinFile& file_;
    double dx_, dy_;
    uint32_t version_;
    bool failed_ = false;
    bool ended_ = false;
    int64_t bytes_ = 0;
};

bool YShapeReader::ReadText(YStr*& text)
{
    uint32_t n;
    if (!ReadLength(&n))
        return false;
    // The string is hung into the shape before its bytes are read, so when the read breaks off,
    // the Clear in ReadShape frees it with the rest. A length of 0 leaves an empty string that
    // still counts as present.
    text = new (std::nothrow) YStr();
    if (!text)
        return Fail();
    if (n == 0)
        return true;
    if (text->Reserve(static_cast<int32_t>(n), false) <= static_cast<int32_t>(n))
        return Fail();
    if (!ReadExact(text->Buffer(), static_cast<int32_t>(n)))
        return false;
    // Stored bytes become a string only once they read as one: a cut switch or character, a
    // NUL, or a text left in another charset is mended by the recount.
    text->SetLength(static_cast<int32_t>(n));
    YwStrRecount(*text);
    return true;
}

bool YShapeReader::ReadPoints(YShapePoints& list, int32_t recordBytes)
{
    uint32_t n;
    if (!ReadLength(&n))
        return false;
    // A length that is not a whole number of records means a damaged or wrongly versioned list,
    // and the remainder would shift everything after it.
    if (n % static_cast<uint32_t>(recordBytes) != 0)
        return Fail();
    const int32_t count = static_cast<int32_t>(n / static_cast<uint32_t>(recordBytes));
    if (count > 0 && !list.Allocate(count))
        return Fail();
    uint8_t chunk[64 * YShape::kPointBytes];
    // A point is stored in 32 bytes and an old one, three doubles, in 24, so the same 2048-byte
    // chunk holds 64 or 85 whole records.
    const int32_t perChunk = static_cast<int32_t>(sizeof chunk) / recordBytes;
    for (int32_t done = 0; done < count;) {
        const int32_t k = std::min(perChunk, count - done);
        if (!ReadExact(chunk, k * recordBytes))
            return false;
        YByteReader r(chunk, static_cast<size_t>(k * recordBytes));
        for (int32_t i = 0; i < k; ++i) {
            YShape_Point_Type p;
            p.x = TakeF64(r);
            p.y = TakeF64(r);
            if (recordBytes == YShape::kOldPointBytes) {
                // The old form keeps the kind as a double and has neither word nor weight; those
                // two keep the values a new point starts with.
                p.kind = YwDoubleToInt(TakeF64(r));
            } else {
                p.kind = TakeI32(r);
                p.word = TakeU32(r);
                p.weight = TakeF64(r);
            }
            list.Append(p);
        }
        done += k;
    }
    return true;
}

bool YShapeReader::ReadBody(YShape& s, int32_t depth)
{
    // ReadShape has already taken the four bytes of the type, so this block starts at the id. The
    // order of the fields below has to match YShape::Write.
    uint8_t fixed[YShape::kFixedBytes - 4];
    if (!ReadExact(fixed, sizeof fixed))
        return false;
    YByteReader r(fixed, sizeof fixed);
    s.id = TakeI32(r);
    s.tag = TakeI32(r);
    s.placement.ox = TakeF64(r) + dx_;
    s.placement.oy = TakeF64(r) + dy_;
    s.placement.xx = TakeF64(r);
    s.placement.xy = TakeF64(r);
    s.placement.yx = TakeF64(r);
    s.placement.yy = TakeF64(r);
    s.style = TakeU32(r);
    // The stored flags stay in a local, as they tell which parts follow in the stream and not
    // which ones the shape has yet.
    const uint32_t flags = TakeU32(r);
    s.options = TakeU32(r);
    s.lineColor = TakeU32(r);
    s.lineStyle = TakeU32(r);
    s.lineWidth = TakeF64(r);
    s.dashMask = TakeU32(r);
    s.fillColor = TakeU32(r);
    s.attribute = TakeU32(r);
    ReadReserved(r, s.reserved);
    s.dashPeriod = static_cast<int16_t>(TakeU16(r));
    // A shape cannot hold both, since making one releases the other, so a record that claims both
    // is refused.
    if ((flags & YShape::kOwnsRaw) && (flags & YShape::kOwnsChildren))
        return Fail();
    // Ownership bits are set as each part is really made.
    s.flags_ = flags & ~YShape::kOwnershipMask;

    if ((flags & YShape::kOwnsName) && !ReadText(s.name_))
        return false;
    if (s.name_)
        s.flags_ |= YShape::kOwnsName;
    if ((flags & YShape::kOwnsText2) && !ReadText(s.text2_))
        return false;
    if (s.text2_)
        s.flags_ |= YShape::kOwnsText2;
    if (flags & YShape::kOwnsRaw) {
        uint32_t n;
        if (!ReadLength(&n))
            return false;
        // An empty block is read as no block at all. Its ownership bit stays off, so a later write
        // leaves out the length as well.
        if (n > 0) {
            if (!s.AllocRawBlock(static_cast<int32_t>(n)))
                return Fail();
            if (!ReadExact(s.raw_, static_cast<int32_t>(n)))
                return false;
        }
    }
    if (flags & YShape::kOwnsChildren) {
        // Each level of groups is a level of recursion, and the limit keeps a deeply nested stream
        // from using up the stack.
        if (depth >= YShape::kMaxStoredDepth || !s.MakeGroupSet())
            return Fail();
        // A child set that stops at the end of the stream without its end record does not fail by
        // itself; the trailer, or a point list before it, then finds no bytes and fails the group.
        ReadSet(*s.children_, depth + 1);
        if (failed_)
            return false;
    }
    if (flags & YShape::kOwnsPoints) {
        if (!s.MakePoints())
            return Fail();
        // The version matters for the first point list only; the second one is read in the present
        // form whatever the version.
        const int32_t size = version_ == YShape::kOldVersion ? YShape::kOldPointBytes : YShape::kPointBytes;
        if (!ReadPoints(*s.points_, size))
            return false;
    }
    if (flags & YShape::kOwnsPoints2) {
        if (!s.MakePoints2())
            return Fail();
        if (!ReadPoints(*s.points2_, YShape::kPointBytes))
            return false;
    }
    // The two closing bytes have to be there, but their values are not looked at.
    uint8_t trailer[2];
    return ReadExact(trailer, sizeof trailer);
}

// Returns the bytes of the record, or 0 when there is none. An end of stream before the first byte
// is a normal end; one to three bytes, an unknown type or a broken body is a failure and leaves
// the shape cleared.
int32_t YShapeReader::ReadShape(YShape& s, int32_t depth)
{
    s.Clear();
    const int64_t start = bytes_;
    uint8_t b[4];
    const int32_t got = file_.Read(b, 4);
    if (got <= 0)
        return 0;
    if (got < 4) {
        Fail();
        return 0;
    }
    bytes_ += 4;
    YByteReader typeField(b, sizeof b);
    const int32_t t = TakeI32(typeField);
    if (!IsValidType(t)) {
        Fail();
        return 0;
    }
    // The type is stored directly and not through SetType, which would make parts and set handle
    // bits that the record itself decides.
    s.type = t;
    if (!ReadBody(s, depth)) {
        s.Clear();
        return 0;
    }
    return ClampInt(bytes_ - start);
}

int64_t YShapeReader::ReadSet(YShapeSet& set, int32_t depth)
{
    const int64_t start = bytes_;
    int64_t whole = bytes_;  // the end of the last whole record
    while (!file_.IsEof()) {
        YShape* s = new (std::nothrow) YShape();
        if (!s) {
            Fail();
            break;
        }
        const int32_t n = ReadShape(*s, depth);
        // An end record is a complete record, so it is read in full and counted, but it does not
        // join the set.
        if (n == 0 || s->type == YShape::kEndMark) {
            delete s;
            if (n > 0) {
                whole = bytes_;
                ended_ = ended_ || depth == 0;
            }
            break;
        }
        whole = bytes_;
        s->selected = 1;
        // The id is taken before Add, because Add deletes the shape when it cannot store it.
        const int32_t id = s->id;
        if (!set.Add(s, false)) {
            Fail();
            break;
        }
        set.NoteIdRead(id);
    }
    // A damaged record's bytes are not counted: they were not handled.
    return whole - start;
}

int32_t YShape::Read(YBinFile& file, double dx, double dy, uint32_t version)
{
    YShapeReader reader(file, dx, dy, version);
    return reader.ReadShape(*this, 0);
}

namespace {

bool WriteAll(YBinFile& file, const void* bytes, int32_t n, int64_t& total)
{
    if (n == 0)
        return true;
    // A short write counts as a failure, and total then leaves it out.
    if (file.Write(bytes, n) != n)
        return false;
    total += n;
    return true;
}

bool WriteLength(YBinFile& file, uint32_t n, int64_t& total)
{
    uint8_t b[4];
    LeWriter(b).U32(n);
    return WriteAll(file, b, 4, total);
}

bool WritePoints(YBinFile& file, const YShapePoints& list, int64_t& total)
{
    const int32_t count = list.GetCount();
    // The length is in bytes and not in points, which is what ReadPoints divides by the record
    // size again.
    if (!WriteLength(file, static_cast<uint32_t>(count) * YShape::kPointBytes, total))
        return false;
    uint8_t chunk[64 * YShape::kPointBytes];
    for (int32_t done = 0; done < count;) {
        // The points go out in blocks of up to 64, so 150 points take three writes of 64, 64 and
        // 22.
        const int32_t k = std::min<int32_t>(64, count - done);
        LeWriter w(chunk);
        for (int32_t i = 1; i <= k; ++i) {
            const YShape_Point_Type& p = *list.GetAt(done + i);
            w.F64(p.x);
            w.F64(p.y);
            w.I32(p.kind);
            w.U32(p.word);
            w.F64(p.weight);
        }
        if (!WriteAll(file, chunk, k * YShape::kPointBytes, total))
            return false;
        done += k;
    }
    return true;
}

bool WriteText(YBinFile& file, const YStr& text, int64_t& total)
{
    return WriteLength(file, static_cast<uint32_t>(text.Length()), total) &&
           WriteAll(file, text.Buffer(), text.Length(), total);
}

}  // namespace

// Writes the fixed fields, the parts present and a two-byte trailer, and returns the byte count or
// -1. The parts go out as name, second text, raw block, children, first and second points;
// ReadBody expects just this order.
int32_t YShape::Write(YBinFile& file, double dx, double dy) const
{
    uint8_t fixed[kRecordBytes];
    LeWriter w(fixed);
    w.I32(type);
    w.I32(id);
    w.I32(tag);
    WriteXform(w, placement, dx, dy);
    w.U32(style);
    w.U32(flags_);
    w.U32(options);
    w.U32(lineColor);
    w.U32(lineStyle);
    w.F64(lineWidth);
    w.U32(dashMask);
    w.U32(fillColor);
    w.U32(attribute);
    WriteReserved(w, reserved);
    w.U16(static_cast<uint16_t>(dashPeriod));
    int64_t total = 0;
    // A shape without parts needs no lengths, so its fields and trailer fit one buffer and go out
    // in a single write.
    const bool plain = (flags_ & kOwnershipMask) == 0;
    if (plain) {
        w.U16(0);  // the trailer, in the same write
        return WriteAll(file, fixed, kRecordBytes, total) ? kRecordBytes : -1;
    }
    bool ok = WriteAll(file, fixed, kFixedBytes, total);
    if (ok && name_)
        ok = WriteText(file, *name_, total);
    if (ok && text2_)
        ok = WriteText(file, *text2_, total);
    if (ok && raw_)
        ok = WriteLength(file, rawSize_, total) && WriteAll(file, raw_, static_cast<int32_t>(rawSize_), total);
    if (ok && children_) {
        // The children get the same offset, since their placements are absolute, and all of them
        // are written whatever their selection. Their set closes with its own end record, which
        // tells the reader where the group's remaining parts begin.
        const int32_t n = children_->Write(file, dx, dy, false);
        ok = n >= 0;
        total += n;
    }
    if (ok && points_)
        ok = WritePoints(file, *points_, total);
    if (ok && points2_)
        ok = WritePoints(file, *points2_, total);
    const uint8_t trailer[2] = {0, 0};
    if (ok)
        ok = WriteAll(file, trailer, 2, total);
    return ok ? ClampInt(total) : -1;
}

// ---- YShapeSet

YShapeSet::~YShapeSet() = default;

void YShapeSet::Clear()
{
    YListClass::Clear();
    nextId_ = 1;
}

void YShapeSet::NoteIdRead(int32_t readId)
{
    // Keeps new ids above those read: after 3, 7 and 5 the next one is 8. At INT32_MAX it stays
    // there, as one more would overflow.
    if (readId >= nextId_)
        nextId_ = readId == INT32_MAX ? INT32_MAX : readId + 1;
}

// The set takes the shape over at the call: when the list cannot store it, it is deleted here and
// the caller must not touch it again.
bool YShapeSet::Add(YShape* shape, bool assignId)
{
    if (!shape)
        return false;
    if (assignId) {
        shape->id = nextId_;
        if (nextId_ < INT32_MAX)
            ++nextId_;
    }
    if (!YListClass::AddTail(shape)) {
        delete shape;
        return false;
    }
    return true;
}

bool YShapeSet::AddCopy(YShape& shape, bool assignId)
{
    if (assignId) {
        // The id goes to the caller's shape before it is copied, so the original and the copy
        // carry the same one.
        shape.id = nextId_;
        if (nextId_ < INT32_MAX)
            ++nextId_;
    }
    YShape* copy = new (std::nothrow) YShape();
    if (!copy)
        return false;
    copy->CopyFrom(shape);
    return Add(copy, false);
}

void YShapeSet::CopyFrom(const YShapeSet& other) { YwCopyShapeList(*this, other, 1, false, true); }
void YShapeSet::CopyFromMode(const YShapeSet& other, int32_t start) { YwCopyShapeList(*this, other, start, false, true); }
void YShapeSet::AppendFrom(const YShapeSet& other) { YwCopyShapeList(*this, other, 1, true, true); }

double YShapeSet::HitDistance(const YShapeHitMapping& m, int32_t px, int32_t py) const
{
    double best = kYwFarAway;
    for (YListNode* n = head_; n; n = n->next)
        best = std::min(best, static_cast<const YShape*>(n->data)->HitTest(m, px, py));
    // An empty set gives kYwFarAway, which cannot win against a real hit in the caller's minimum.
    return best;
}

void YShapeSet::Move(double dx, double dy, bool selectedOnly)
{
    for (YListNode* n = head_; n; n = n->next) {
        YShape* s = static_cast<YShape*>(n->data);
        // Any nonzero mark counts as selected here. The mark is looked at for the shapes of this
        // list only; the children of a moved group follow without a look at theirs.
        if (!selectedOnly || s->selected)
            s->Move(dx, dy);
    }
}

void YShapeSet::Resize(int32_t handle, const YRectF& a, const YRectF& o, double fx, double fy, bool selectedOnly)
{
    for (YListNode* n = head_; n; n = n->next) {
        YShape* s = static_cast<YShape*>(n->data);
        if (!selectedOnly || s->selected)
            s->Resize(handle, a, o, fx, fy);
    }
}

void YShapeSet::SavePlacement(bool selectedOnly)
{
    for (YListNode* n = head_; n; n = n->next) {
        YShape* s = static_cast<YShape*>(n->data);
        if (!selectedOnly || s->selected)
            s->SavePlacement();
    }
}

YShape* YShapeSet::Group(double x1, double y1, double x2, double y2)
{
    if (count_ == 0)
        return nullptr;
    YShape* group = new (std::nothrow) YShape();
    if (!group)
        return nullptr;
    // Create puts the corners in order, so the two may be given either way round.
    group->Create(YShape::kGroup, x1, y1, x2 - x1, 0.0, 0.0, y2 - y1);
    if (!group->GetChildren()) {
        delete group;
        return nullptr;
    }
    // Add has already deleted the group when it fails, so there is nothing to free here.
    if (!Add(group, true))
        return nullptr;
    for (YListNode* n = head_; n;) {
        // The next node is noted first, because detaching n takes it out of the list being walked.
        YListNode* next = n->next;
        YShape* s = static_cast<YShape*>(n->data);
        if (s != group && s->selected) {
            DetachNode(n);
            s->ClearMarks();
            // Each shape gets a new id from the group's own set, so its id in the outer list is
            // not kept.
            group->GetChildren()->Add(s, true);
        }
        n = next;
    }
    return group;
}

// Dissolves the first selected group in list order and leaves other selected groups alone. Its
// children go to the end of this set and keep the ids they had in the group.
void YShapeSet::Ungroup()
{
    YListNode* found = nullptr;
    for (YListNode* n = head_; n && !found; n = n->next) {
        const YShape* s = static_cast<const YShape*>(n->data);
        if (s->selected && s->type == YShape::kGroup)
            found = n;
    }
    if (!found)
        return;
    YShape* group = static_cast<YShape*>(found->data);
    if (YShapeSet* children = group->GetChildren()) {
        while (YListNode* c = children->GetHead()) {
            YShape* s = static_cast<YShape*>(c->data);
            children->DetachNode(c);
            s->ClearMarks();
            Add(s, false);
        }
    }
    // The group is removed last, when its child set is empty, so that it cannot take the shapes
    // with it.
    RemoveNode(found, true);
}

// Adds to what the set already holds. The result counts whole records only; ended tells a set
// closed by its end record from one that just stopped.
int32_t YShapeSet::Read(YBinFile& file, double dx, double dy, uint32_t version, bool* ended)
{
    YShapeReader reader(file, dx, dy, version);
    const int32_t n = ClampInt(reader.ReadSet(*this, 0));
    if (ended)
        *ended = reader.Ended();
    return n;
}

int32_t YShapeSet::Write(YBinFile& file, double dx, double dy, bool selectedOnly) const
{
    int64_t total = 0;
    for (YListNode* n = head_; n; n = n->next) {
        const YShape* s = static_cast<const YShape*>(n->data);
        // Only a mark of exactly 1 counts as selected here and in YwSelectedShapesBounds.
        if (selectedOnly && s->selected != 1)
            continue;
        const int32_t k = s->Write(file, dx, dy);
        if (k < 0)
            return -1;
        total += k;
    }
    // The end record is written even for an empty set or one with nothing selected, so the reader
    // finds a close in those cases too.
    const YShape end(YShape::kEndMark);
    const int32_t k = end.Write(file, 0.0, 0.0);
    if (k < 0)
        return -1;
    return ClampInt(total + k);
}

void YwCopyShapeList(YList<YShape>& destination, const YList<YShape>& source, int32_t start, bool append,
                     bool clearMarks)
{
    // The copies are made aside first: the source may be the destination itself.
    YList<YShape> copies;
    int32_t index = 0;
    for (YListNode* n = source.GetHead(); n; n = n->next) {
        // start counts from 1, so a start of 3 leaves out the first two shapes.
        if (++index < start)
            continue;
        YShape* copy = new (std::nothrow) YShape();
        if (!copy)
            continue;
        copy->CopyFrom(*static_cast<const YShape*>(n->data));
        if (!copies.AddTail(copy))
            delete copy;
    }
    // The base class's Clear is called by name, so a set's own Clear, which starts its ids at 1
    // again, does not run.
    if (!append)
        destination.YListClass::Clear();
    while (YListNode* n = copies.GetHead()) {
        YShape* s = static_cast<YShape*>(n->data);
        // The shape is detached before it is added, so that at no time two lists own it.
        copies.DetachNode(n);
        if (!destination.AddTail(s))
            delete s;
    }
    // This reaches the whole destination: with append, the shapes that were there before lose
    // their selection too.
    if (clearMarks) {
        for (YListNode* n = destination.GetHead(); n; n = n->next)
            static_cast<YShape*>(n->data)->selected = 0;
    }
}

YRectF& YwSelectedShapesBounds(YRectF& out, const YShapeSet& set)
{
    out = YRectF();
    bool first = true;
    for (YListNode* n = set.GetHead(); n; n = n->next) {
        const YShape* s = static_cast<const YShape*>(n->data);
        if (s->selected != 1)
            continue;
        const double x1 = s->placement.ox, x2 = s->placement.ox + s->placement.xx;
        const double y1 = s->placement.oy, y2 = s->placement.oy + s->placement.yy;
        const double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
        // The first shape sets the rectangle outright. Widening the empty one would draw in the
        // point (0, 0): a shape from 5 to 10 would give 0 to 10. With nothing selected the empty
        // rectangle is returned.
        if (first) {
            out.left = l;
            out.top = t;
            out.right = r;
            out.bottom = b;
            first = false;
        } else {
            out.left = std::min(out.left, l);
            out.top = std::min(out.top, t);
            out.right = std::max(out.right, r);
            out.bottom = std::max(out.bottom, b);
        }
    }
    return out;
}
