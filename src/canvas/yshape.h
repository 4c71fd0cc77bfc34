// Vector shapes: YShape (one figure with its placement, style, point lists, child group and
// texts), YShapeSet (an owning list of shapes with running ids), their geometry and hit
// tests, and their stored form. A chart's back stitches and special stitches are a set.
//
// Stored form of one shape, little-endian, no padding: type, id, tag (i32), placement (six
// doubles, the origin less the caller's offset), style, flags, options, line colour, line
// style (u32), line width (double), dash mask, fill colour, attribute word (u32), the
// reserved attributes (108 bytes), dash period (i16); then, by the flags: name (u32 length
// and bytes), second text (the same), raw block (u32 size and bytes), child set (a stored
// set), point list (u32 byte count and 32-byte records; 24-byte records in the old form),
// second point list (u32 byte count and 32-byte records); then a 16-bit trailer. A stored
// set is its shapes followed by an end record of type -2.
#pragma once

#include <cstdint>

#include "base/yarray.h"
#include "base/ygeometry.h"
#include "base/ylist.h"
#include "base/ystr.h"

class YBinFile;
class YDC;
class YShapeSet;

// One point of a point list (32 bytes stored): a fraction of the shape's box unless the
// shape's style says the points are absolute.
struct YShape_Point_Type {
    double x = 0.0;
    double y = 0.0;
    int32_t kind = 0;  // kYwSeg*: how the segment from the previous point is drawn
    uint32_t word = 0;
    double weight = 1.0;
};

// Segment kinds of a point.
enum : int32_t {
    kYwSegMove = -1,
    kYwSegLine = 0,
    kYwSegFrame = 1,
    kYwSegFilledRect = 2,
    kYwSegEllipse = 3,
    kYwSegFilledEllipse = 4,
};

// A control point of the curve, and the point record of the old stored form (w holds the
// segment kind there).
struct YShape_Point_Type_0 {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
};

using YShapePoints = YLArray<YShape_Point_Type>;

// Attributes a shape keeps, copies and stores without giving them a meaning.
struct YShapeReserved {
    uint32_t u1 = 0, u2 = 0, u3 = 0;
    double d1 = 0.0, d2 = 0.0;
    uint32_t u4 = 0, u5 = 0, u6 = 0;
    double d3 = 0.0, d4 = 0.0;
    uint16_t w1 = 0, w2 = 0;
    double d5 = 0.0, d6 = 0.0, d7 = 0.0, d8 = 0.0, d9 = 0.0, d10 = 0.0;
};

// The screen mapping of a hit test: a shape unit goes to ((x * scale - originX) * zoomX).
struct YShapeHitMapping {
    double zoomX = 1.0;
    double zoomY = 1.0;
    double scale = 1.0;
    double originX = 0.0;
    double originY = 0.0;
};

// A pick counts within this many pixels of a line (the line tools' tolerance).
constexpr int32_t kYwHitTolerance = 4;
// Distance meaning "not near".
constexpr double kYwFarAway = 1e10;

// Sorts the corners: left <= right, top <= bottom. Returns out.
YRect& YwNormalizeRect(YRect& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Distances in pixels from a point to a segment (x1, y1)-(x2, y2) given as a rectangle
// record, to a rectangle's outline and to the outline of the ellipse in a rectangle.
// YwLineDistance gives kYwFarAway for a point more than kYwHitTolerance outside the
// segment's bounding box.
double YwLineDistance(const YRect& segment, const YPoint& point);
double YwRectDistance(const YRect& rect, const YPoint& point);
double YwEllipseDistance(const YRect& rect, const YPoint& point);

class YShape {
public:
    // Shape types.
    enum : int32_t {
        kEndMark = -2,  // ends a stored list; never kept in a set
        kMarker = -1,
        kLine = 1,
        kBox = 2,
        kEllipse = 3,
        kPath = 4,
        kGroup = 5,
        kPolyline = 6,
        kCurve = 7,
        kBox8 = 8,
        kBox9 = 9,
    };
    // Style bits.
    enum : uint32_t {
        kStyleOutline = 0x1,
        kStyleFilled = 0x2,
        kStyleAbsolutePoints = 0x10,
        kHandleShift = 16,
        kHandleMask = 0xF0000,
    };
    // Handle kinds (style bits 16-19).
    enum : uint32_t { kHandleNone = 0, kHandleBox = 1, kHandleLine = 2, kHandleEllipse = 3, kHandleMarker = 4 };
    // Flag bits: what the shape owns.
    enum : uint32_t {
        kOwnsRaw = 0x1,
        kOwnsChildren = 0x2,
        kOwnsPoints = 0x4,
        kOwnsPoints2 = 0x8,
        kFreeForm = 0x10,
        kOwnsName = 0x20,
        kOwnsText2 = 0x40,
        kOwnershipMask = kOwnsRaw | kOwnsChildren | kOwnsPoints | kOwnsPoints2 | kOwnsName | kOwnsText2,
    };
    // Option bits.
    enum : uint32_t { kOptionNoThreadLook = 0x1 };
    // Line styles.
    enum : uint32_t { kLineSolid = 0, kLineDashed = 1, kLinePatterned = 2 };
    // Bytes of a stored record without its optional parts: the fixed fields and the trailer.
    static constexpr int32_t kFixedBytes = 210;
    static constexpr int32_t kRecordBytes = 212;
    static constexpr int32_t kPointBytes = 32;
    static constexpr int32_t kOldPointBytes = 24;
    // Stored-form versions: the current one, and the old one with 24-byte points.
    static constexpr uint32_t kVersion = 0x10100;
    static constexpr uint32_t kOldVersion = 0x1000;
    // Child sets nest at most this deep in a stored set (a deeper one is refused).
    static constexpr int32_t kMaxStoredDepth = 64;

    YShape();
    // Fresh defaults with the type set (the end mark of a stored list is YShape(kEndMark)).
    explicit YShape(int32_t type);
    virtual ~YShape();
    YShape(const YShape&) = delete;
    YShape& operator=(const YShape&) = delete;


    // Every field to its default; owned parts forgotten without freeing (fresh records only).
    void Reset();
    // Frees what the shape owns, then Reset.
    void Clear();
    bool Create(int32_t type, double ox, double oy, double xx, double xy, double yx, double yy);
    void SetType(int32_t type);
    void SetGeometry(double ox, double oy, double xx, double xy, double yx, double yy);
    void CopyFrom(const YShape& other);
    void CopyStyle(const YShape& other);

    void SetName(const YStr& text);
    void SetText2(const YStr& text);
    // Frees a raw block or child set; then n > 0 bytes (zeroed). False when they cannot be had.
    bool AllocRawBlock(int32_t n);
    bool MakeGroupSet();
    bool MakePoints();
    bool MakePoints2();

    YPointF GetFirstPoint() const;
    YPointF GetLastPoint() const;
    void Move(double dx, double dy);
    void SavePlacement();
    void ResizeFromSaved(int32_t handle, const YRectF& anchor, const YRectF& orient, double fx, double fy);
    void Resize(int32_t handle, const YRectF& anchor, const YRectF& orient, double fx, double fy);
    void ConvertToPath(int32_t type);
    // Mode 1 inserts the point first, mode 2 overwrites the point at the 1-based index, any
    // other mode appends; x and y in shape units.
    void PlacePoint(double x, double y, int32_t mode, int32_t index);
    void MovePoint(int32_t index, double x, double y) { PlacePoint(x, y, 2, index); }
    void ClearMarks() { selected = 0; mark = 0; }

    // Paints the shape through the view mapping (yshapedraw.cpp, which also says how the
    // mapping's fields read). The DC's pen and brush are put back afterwards.
    void Draw(YDC& dc, const YViewMapping& mapping) const;

    // Distance in pixels from (px, py) to the shape drawn with the mapping; kYwFarAway when
    // not near.
    double HitTest(const YShapeHitMapping& m, int32_t px, int32_t py) const;
    // The same for the shape's screen box (left, top, width, height).
    double HitDistance(const YShapeHitMapping& m, int32_t left, int32_t top, int32_t width, int32_t height,
                       int32_t px, int32_t py) const;

    // The bytes read; 0 at the end of the stream, for an invalid or damaged record (the shape
    // is then cleared and the stream left at its end).
    int32_t Read(YBinFile& file, double dx, double dy, uint32_t version);
    // The bytes written; -1 when a write failed.
    int32_t Write(YBinFile& file, double dx, double dy) const;

    uint32_t GetFlags() const { return flags_; }
    uint32_t GetHandleKind() const { return (style & kHandleMask) >> kHandleShift; }
    const YStr* GetName() const { return name_; }
    const YStr* GetText2() const { return text2_; }
    YShapeSet* GetChildren() const { return children_; }
    uint8_t* GetRawBlock() const { return raw_; }
    uint32_t GetRawSize() const { return rawSize_; }
    YShapePoints* GetPoints() const { return points_; }
    YShapePoints* GetPoints2() const { return points2_; }

    // Plain fields, in the order the shape keeps them.
    uint8_t selected = 0;
    uint8_t mark = 0;
    YXform saved;
    uint8_t highlighted = 0;
    int32_t type = kLine;
    int32_t id = 0;
    int32_t tag = 0;
    YXform placement;
    uint32_t style = kStyleOutline;
    uint32_t options = 0;
    uint32_t lineColor = 0;
    uint32_t lineStyle = kLineSolid;
    uint32_t dashMask = 0;  // the pattern number for patterned lines
    int16_t dashPeriod = 0;
    double lineWidth = 0.0;
    uint32_t fillColor = 0xFFFFFF;
    uint32_t attribute = 0;
    YShapeReserved reserved;

private:
    friend class YShapeReader;
    void FreeBlockOrChildren();
    void SetHandleKind(uint32_t kind);
    void FitPoints(double newLeft, double newTop, double newWidth, double newHeight, int32_t placedIndex,
                   double placedX, double placedY);

    uint32_t flags_ = 0;
    YStr* text2_ = nullptr;           // owned (kOwnsText2)
    YStr* name_ = nullptr;            // owned (kOwnsName)
    YShapeSet* children_ = nullptr;   // owned (kOwnsChildren)
    uint8_t* raw_ = nullptr;          // owned (kOwnsRaw)
    uint32_t rawSize_ = 0;
    YShapePoints* points_ = nullptr;  // owned (kOwnsPoints)
    YShapePoints* points2_ = nullptr; // owned (kOwnsPoints2)
};

class YShapeSet : public YList<YShape> {
public:
    YShapeSet() = default;
    ~YShapeSet() override;

    // Deletes every shape; the running id starts again at 1.
    void Clear();
    int32_t GetCount() const { return count_; }
    YShape* GetAt(int32_t i) const { return YList<YShape>::GetAt(i); }
    int32_t GetNextId() const { return nextId_; }

    // Takes ownership (deletes the shape when the list refuses it). With assignId the shape
    // gets the next running id.
    bool Add(YShape* shape, bool assignId);
    // A copy; the id, when assigned, is written into the source first.
    bool AddCopy(YShape& shape, bool assignId);
    // Deep copies of the other's shapes (all, or from the start-th on), selected marks cleared.
    void CopyFrom(const YShapeSet& other);
    void CopyFromMode(const YShapeSet& other, int32_t start);
    void AppendFrom(const YShapeSet& other);

    // Every shape in list order.
    void Draw(YDC& dc, const YViewMapping& mapping) const;
    double HitDistance(const YShapeHitMapping& m, int32_t px, int32_t py) const;
    void Move(double dx, double dy, bool selectedOnly);
    void Resize(int32_t handle, const YRectF& anchor, const YRectF& orient, double fx, double fy, bool selectedOnly);
    void SavePlacement(bool selectedOnly);
    // A group of the selected shapes in the box, appended with the next id; null for an
    // empty set.
    YShape* Group(double x1, double y1, double x2, double y2);
    // Dissolves the first selected group into the set.
    void Ungroup();

    // Appends the stored shapes, marked selected, keeping their ids; the running id is then
    // above every id read. The bytes read. ended, when given, says whether the set's end
    // record was read: without it the stream stopped short, whatever the shapes kept.
    int32_t Read(YBinFile& file, double dx, double dy, uint32_t version, bool* ended = nullptr);
    // All shapes, or the selected ones, and the end record; the bytes written, -1 on failure.
    int32_t Write(YBinFile& file, double dx, double dy, bool selectedOnly) const;

private:
    friend class YShapeReader;
    void NoteIdRead(int32_t id);

    int32_t nextId_ = 1;
};

// Deep copies of the source's shapes from the 1-based start position (below 1 counts as 1)
// onto the destination, emptied first unless appending; with clearMarks every shape of the
// destination then loses its selected mark. The source may be the destination itself.
void YwCopyShapeList(YList<YShape>& destination, const YList<YShape>& source, int32_t start, bool append,
                     bool clearMarks);
// The box round the selected shapes (left <= right, top <= bottom); all 0 without one.
YRectF& YwSelectedShapesBounds(YRectF& out, const YShapeSet& set);
