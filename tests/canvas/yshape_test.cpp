/*
 * Exercises drawing shapes and the sets that hold them: placement arithmetic, copying, picking,
 * grouping, undo and the stored byte form. A shape's placement is an origin with axis vectors, and
 * its points are fractions of that box, so a change to the box has to be matched in the points.
 * Positions in shape and point lists count from 1, and a running id kept by the set is separate
 * from a shape's position. Resizing scales a placement saved beforehand, so the tests save first.
 * The storage tests write shapes to bytes, read them back and compare sizes, offsets and positions
 * in the stream exactly.
 */
#include "canvas/yshape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "canvas/yshape_testing.h"
#include "canvas/yvaritem.h"

namespace {

// The set takes the heap shape as it is, so the returned pointer stays usable for later checks and
// the caller does not delete it. Passing true to Add numbers the shape from the set's running id.
YShape* AddBox(YShapeSet& set, double x, double y, double w, double h, bool selected = false)
{
    YShape* s = new YShape();
    s->Create(YShape::kBox, x, y, w, 0, 0, h);
    s->selected = selected ? 1 : 0;
    set.Add(s, true);
    return s;
}

}  // namespace

TEST(YShapeTest, CreateKeepsLineVectorAndNormalisesOtherTypes)
{
    // A line's signs carry its direction, so (10, 20) with axes -4 and -6 still starts at (10, 20)
    // and ends at (6, 14).
    YShape line;
    line.Create(YShape::kLine, 10, 20, -4, 0, 0, -6);
    EXPECT_EQ(line.placement.ox, 10);
    EXPECT_EQ(line.placement.xx, -4);
    EXPECT_EQ(line.placement.yy, -6);
    EXPECT_EQ(line.GetHandleKind(), YShape::kHandleLine);

    YShape box;
    box.Create(YShape::kBox, 10, 20, -4, 1, 2, -6);  // the shear terms are dropped
    // A box has no direction, so a negative size moves the origin instead: 10 - 4 = 6 and 20 - 6 =
    // 14, leaving sizes 4 and 6.
    EXPECT_EQ(box.placement.ox, 6);
    EXPECT_EQ(box.placement.oy, 14);
    EXPECT_EQ(box.placement.xx, 4);
    EXPECT_EQ(box.placement.xy, 0);
    EXPECT_EQ(box.placement.yx, 0);
    EXPECT_EQ(box.placement.yy, 6);
    EXPECT_EQ(box.GetHandleKind(), YShape::kHandleBox);
}

TEST(YShapeTest, SetTypeReplacesTheHandleKindAndMakesWhatTheTypeOwns)
{
    struct Case {
        int32_t type;
        uint32_t handle;
        uint32_t owns;
    } const cases[] = {
        {YShape::kMarker, YShape::kHandleMarker, 0},
        {YShape::kLine, YShape::kHandleLine, 0},
        {YShape::kEllipse, YShape::kHandleEllipse, 0},
        {YShape::kPath, YShape::kHandleBox, YShape::kOwnsPoints},
        {YShape::kGroup, YShape::kHandleBox, YShape::kOwnsChildren},
        {YShape::kPolyline, YShape::kHandleNone, YShape::kOwnsPoints | YShape::kFreeForm},
        {YShape::kCurve, YShape::kHandleNone, YShape::kOwnsPoints | YShape::kFreeForm},
        {YShape::kBox9, YShape::kHandleBox, 0},
    };
    for (const Case& c : cases) {
        YShape s;
        s.SetType(YShape::kEllipse);  // kind 3 = bits 0b11: ORing kind 4 over it would give 7
        s.SetType(c.type);
        EXPECT_EQ(s.GetHandleKind(), c.handle) << c.type;
        EXPECT_EQ(s.GetFlags(), c.owns) << c.type;
        // The flags and the pointers are checked separately, because a flag without its list, or a
        // list without its flag, would mislead code that relies on just one of them.
        EXPECT_EQ(s.GetPoints() != nullptr, (c.owns & YShape::kOwnsPoints) != 0) << c.type;
        EXPECT_EQ(s.GetChildren() != nullptr, (c.owns & YShape::kOwnsChildren) != 0) << c.type;
    }
}

TEST(YShapeTest, CopyFromIsDeepAndKeepsBothTextsApart)
{
    YShape child;
    YTestFullShape(child);
    YShape group;
    YTestFullShape(group, &child);
    YShape copy;
    copy.CopyFrom(group);
    // Equal bytes prove equal contents but not separate ones; the pointer comparisons below catch
    // a copy that shares its name, points, children or raw block with the source.
    EXPECT_EQ(YTestShapeBytes(copy), YTestShapeBytes(group));
    EXPECT_TRUE(YwStrEqualsCStr(*copy.GetName(), "name"));
    EXPECT_TRUE(YwStrEqualsCStr(*copy.GetText2(), "second text"));
    EXPECT_NE(copy.GetName(), group.GetName());
    EXPECT_NE(copy.GetPoints(), group.GetPoints());
    EXPECT_NE(copy.GetChildren()->GetAt(1), group.GetChildren()->GetAt(1));
    EXPECT_NE(copy.GetChildren()->GetAt(1)->GetRawBlock(), child.GetRawBlock());

    // Copying onto itself must not release the shape's own parts before they have been read.
    copy.CopyFrom(copy);  // onto itself: unchanged
    EXPECT_EQ(YTestShapeBytes(copy), YTestShapeBytes(group));
}

TEST(YShapeTest, CopyStyleLeavesShapeAndTakesLowOptionBits)
{
    YShape from;
    YTestFullShape(from);
    YShape to;
    to.Create(YShape::kLine, 1, 2, 3, 0, 0, 4);
    to.id = 9;
    to.CopyStyle(from);
    EXPECT_EQ(to.options, 0x1u);
    EXPECT_EQ(to.lineColor, 0x123456u);
    EXPECT_EQ(to.dashPeriod, -3);
    EXPECT_EQ(to.reserved.w2, 0x2222);
    EXPECT_EQ(to.type, YShape::kLine);
    EXPECT_EQ(to.id, 9);
    EXPECT_EQ(to.placement.xx, 3);
    // The source has points, but a style copy must not hand them to a line, which owns no point
    // list.
    EXPECT_EQ(to.GetPoints(), nullptr);
}

TEST(YShapeTest, FirstAndLastPoints)
{
    YShape line;
    line.Create(YShape::kLine, 1, 2, 3, 0, 0, 4);
    EXPECT_EQ(line.GetFirstPoint().x, 1);
    EXPECT_EQ(line.GetLastPoint().x, 4);
    // The last point of a line is the origin plus both axes: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(line.GetLastPoint().y, 6);

    YShape path;
    path.Create(YShape::kPath, 10, 20, 100, 0, 0, 50);
    // With no points the result is 0, not the box origin 10.
    EXPECT_EQ(path.GetLastPoint().x, 0);  // an empty list
    path.GetPoints()->Append(YTestPoint(0.5, 1));
    path.GetPoints()->Append(YTestPoint(0.25, 0.5));
    // Points are fractions of the box: 10 + 0.5 * 100 = 60 and 20 + 1 * 50 = 70. The second point
    // gives 10 + 25 = 35 and 20 + 25 = 45.
    EXPECT_EQ(path.GetFirstPoint().x, 60);
    EXPECT_EQ(path.GetFirstPoint().y, 70);
    EXPECT_EQ(path.GetLastPoint().x, 35);
    EXPECT_EQ(path.GetLastPoint().y, 45);
}

TEST(YShapeTest, ResizeByEachHandle)
{
    // Saved box (10, 20)-(30, 60) in the anchor box (10, 20)-(30, 60), doubled both ways.
    const YRectF a{10, 20, 30, 60};
    const YRectF o{0, 0, 0, 0};  // no orientation: the factors are taken as they are
    // Handles 1 to 4 are the corners top left, bottom right, top right and bottom left; 5 to 8 are
    // the top, bottom, left and right edges. The side opposite the handle stays put, so doubling
    // by handle 1 puts the left edge at 30 - 2 * 20 = -10 and the top at 60 - 2 * 40 = -20.
    struct Case {
        int32_t handle;
        double x1, y1, x2, y2;
    } const cases[] = {
        {1, -10, -20, 30, 60}, {2, 10, 20, 50, 100}, {3, 10, -20, 50, 60}, {4, -10, 20, 30, 100},
        {5, 10, -20, 30, 60},  {6, 10, 20, 30, 100}, {7, -10, 20, 30, 60}, {8, 10, 20, 50, 60},
        {9, 10, 20, 30, 60},  // no such handle: unchanged
    };
    for (const Case& c : cases) {
        YShape s;
        s.Create(YShape::kBox, 10, 20, 20, 0, 0, 40);
        // The resize scales the saved placement, so this has to come first.
        s.SavePlacement();
        s.Resize(c.handle, a, o, 2.0, 2.0);
        EXPECT_EQ(s.placement.ox, c.x1) << c.handle;
        EXPECT_EQ(s.placement.oy, c.y1) << c.handle;
        EXPECT_EQ(s.placement.ox + s.placement.xx, c.x2) << c.handle;
        EXPECT_EQ(s.placement.oy + s.placement.yy, c.y2) << c.handle;
    }
    YShape s;
    s.Create(YShape::kBox, 10, 20, 20, 0, 0, 40);
    s.SavePlacement();
    s.ResizeFromSaved(2, a, YRectF{30, 20, 10, 60}, 2.0, 1.0);  // flipped in x: fx negated
    // The orientation runs from 30 back to 10, so the factor becomes -2 and the right edge lands
    // at 10 + 20 * -2 = -30. The y factor of 1 leaves the bottom at 60.
    EXPECT_EQ(s.placement.ox + s.placement.xx, -30);
    EXPECT_EQ(s.placement.oy + s.placement.yy, 60);
}

TEST(YShapeTest, GroupMovesAndResizesItsChildren)
{
    YShapeSet set;
    AddBox(set, 0, 0, 10, 10, true);
    AddBox(set, 20, 0, 10, 10, false);
    // Only the selected box goes into the group. The other one moves up to position 1 and the
    // group follows it at position 2.
    YShape* group = set.Group(0, 0, 10, 10);
    ASSERT_NE(group, nullptr);
    // Move and Resize are told to touch selected shapes only, so the group needs the mark. Its
    // child is reached through the group and needs no mark of its own.
    group->selected = 1;
    set.Move(5, 7, true);
    const YShape* child = group->GetChildren()->GetAt(1);
    EXPECT_EQ(child->placement.ox, 5);
    EXPECT_EQ(child->placement.oy, 7);
    EXPECT_EQ(set.GetAt(1)->placement.ox, 20);  // not selected: stays

    set.SavePlacement(true);
    // The anchor is the group's box after the move, (5, 7)-(15, 17). Handle 2 doubles the width
    // from 10 to 20 for the group and its child alike.
    set.Resize(2, YRectF{5, 7, 15, 17}, YRectF{}, 2, 2, true);
    EXPECT_EQ(child->placement.xx, 20);
    EXPECT_EQ(group->placement.xx, 20);
}

TEST(YShapeTest, ConvertLineToPathKeepsTheLine)
{
    // The point fractions must carry the direction that the normalised box loses. For w = -5 the
    // box spans 95 to 100, so the line starts at fraction 1 and ends at 0. An axis without extent
    // gives 0 for both points.
    struct Case {
        double w, h;
        double x1, y1, x2, y2;
    } const cases[] = {
        {0, 5, 0, 0, 0, 1},  {0, -5, 0, 1, 0, 0}, {5, 0, 0, 0, 1, 0},   {-5, 0, 1, 0, 0, 0},
        {5, 5, 0, 0, 1, 1},  {-5, 5, 1, 0, 0, 1}, {5, -5, 0, 1, 1, 0}, {-5, -5, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        YShape s;
        s.Create(YShape::kLine, 100, 200, c.w, 0, 0, c.h);
        // Both ends are read before the conversion, because it replaces the signed vector they are
        // computed from.
        const YPointF start = s.GetFirstPoint(), end = s.GetLastPoint();
        s.ConvertToPath(YShape::kPath);
        ASSERT_EQ(s.GetPoints()->GetCount(), 2);
        EXPECT_EQ(s.GetPoints()->GetAt(1)->x, c.x1);
        EXPECT_EQ(s.GetPoints()->GetAt(1)->y, c.y1);
        EXPECT_EQ(s.GetPoints()->GetAt(2)->x, c.x2);
        EXPECT_EQ(s.GetPoints()->GetAt(2)->y, c.y2);
        // The path's ends lie where the line's did.
        EXPECT_EQ(s.GetFirstPoint().x, start.x);
        EXPECT_EQ(s.GetFirstPoint().y, start.y);
        EXPECT_EQ(s.GetLastPoint().x, end.x);
        EXPECT_EQ(s.GetLastPoint().y, end.y);
    }
}

TEST(YShapeTest, PlacePointGrowsAndFitsTheBox)
{
    YShape s;
    s.Create(YShape::kPath, 10, 10, 10, 0, 0, 10);
    s.PlacePoint(10, 10, 0, 0);
    s.PlacePoint(20, 20, 0, 0);
    // The third argument, 1 here, puts the point at the front, where 0 appends. The box now spans
    // x 0 to 20, so the old first point at 10 has to change from fraction 0 to 10 / 20 = 0.5 to
    // stay in place.
    s.PlacePoint(0, 15, 1, 0);  // before the box: inserted first, the box grows left
    EXPECT_EQ(s.placement.ox, 0);
    EXPECT_EQ(s.placement.xx, 20);
    ASSERT_EQ(s.GetPoints()->GetCount(), 3);
    EXPECT_EQ(s.GetPoints()->GetAt(1)->x, 0);
    EXPECT_EQ(s.GetPoints()->GetAt(1)->y, 0.5);
    EXPECT_EQ(s.GetPoints()->GetAt(2)->x, 0.5);  // still at x = 10
    EXPECT_EQ(s.GetLastPoint().x, 20);

    // The points now lie at x = 15, 10 and 20, so the box runs from 10 to 20 and the moved point
    // becomes fraction 0.5.
    s.MovePoint(1, 15, 15);  // the point that held the left edge moves in: the box shrinks
    EXPECT_EQ(s.placement.ox, 10);
    EXPECT_EQ(s.placement.xx, 10);
    EXPECT_EQ(s.GetFirstPoint().x, 15);
    EXPECT_EQ(s.GetLastPoint().x, 20);

    YShape empty;
    empty.Create(YShape::kPath, 5, 5, 0, 0, 0, 0);
    empty.PlacePoint(5, 5, 0, 0);
    // A width of zero cannot be divided by to get a fraction, so this case needs its own handling:
    // the sizes become 8 - 5 = 3 and 9 - 5 = 4.
    empty.PlacePoint(8, 9, 0, 0);  // a box of no size grows to the point
    EXPECT_EQ(empty.placement.xx, 3);
    EXPECT_EQ(empty.placement.yy, 4);
    EXPECT_EQ(empty.GetFirstPoint().x, 5);
    EXPECT_EQ(empty.GetLastPoint().y, 9);
}

TEST(YShapeTest, LineRectAndEllipseDistances)
{
    // The value 1e10 means too far to count. The tolerance applies to the segment's bounding box,
    // not to the distance: (10, 0) lies in the diagonal's box and gets its true distance of about
    // 7.07, while (5, 15) is only 5 away but outside the flat segment's box. (30, 30) is in line
    // with the diagonal but past its end.
    struct Case {
        YRect seg;
        YPoint p;
        double want;
    } const cases[] = {
        {{0, 10, 20, 10}, {5, 10}, 0},       // on a horizontal segment
        {{0, 10, 20, 10}, {5, 11}, 1},       // one pixel beside it is a near miss, not far away
        {{0, 10, 20, 10}, {5, 15}, 1e10},    // beyond the tolerance
        {{7, 0, 7, 20}, {9, 3}, 2},          // vertical
        {{0, 0, 10, 10}, {10, 0}, std::sqrt(50.0)},
        {{0, 0, 10, 10}, {30, 30}, 1e10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(YwLineDistance(c.seg, c.p), c.want, 1e-9) << c.p.x << "," << c.p.y;

    // The corners are given in reverse order and still work. The nearest edge is the left one, 3
    // away, against 4 to the top.
    EXPECT_EQ(YwRectDistance(YRect(10, 10, 0, 0), YPoint(3, 4)), 3);
    EXPECT_EQ(YwEllipseDistance(YRect(0, 0, 20, 10), YPoint(10, 0)), 0);
    // The point is 10 from the right edge but only 4 from the line of the bottom edge at y = 10,
    // and the smaller value is returned.
    EXPECT_EQ(YwEllipseDistance(YRect(0, 0, 20, 10), YPoint(30, 6)), 4);  // outside: the box
    EXPECT_EQ(YwEllipseDistance(YRect(0, 0, 0, 10), YPoint(0, 5)), 0);     // flat: the box
    // NaN compares false with everything, so a distance that became NaN could never be ranked
    // against other shapes.
    for (int x = 0; x <= 20; ++x)
        EXPECT_FALSE(std::isnan(YwEllipseDistance(YRect(0, 0, 20, 10), YPoint(x, 0)))) << x;
}

TEST(YShapeTest, HitTestByKind)
{
    // Both scales are 2 and the offsets are 0, so a shape coordinate of 10 is screen pixel 20.
    const YShapeHitMapping m{2.0, 2.0, 1.0, 0.0, 0.0};
    YShape marker;
    marker.Create(YShape::kMarker, 10, 10, 0, 0, 0, 0);  // screen centre (20, 20): square 15..24
    for (int p : {15, 20, 24})
        EXPECT_EQ(marker.HitTest(m, p, p), 0) << p;
    // The point is 6 across and 7 down from the centre; half of the smaller is 3.
    EXPECT_EQ(marker.HitTest(m, 26, 27), 3);  // outside: half the box distance

    YShape line;
    line.Create(YShape::kLine, 0, 5, 10, 0, 0, 0);  // screen (0, 10)-(20, 10)
    EXPECT_EQ(line.HitTest(m, 12, 11), 1);

    YShape path;
    path.Create(YShape::kPath, 0, 0, 10, 0, 0, 10);
    // A path without points counts as far away, even though the click falls inside its box.
    EXPECT_EQ(path.HitTest(m, 5, 5), 1e10);  // no points
    path.GetPoints()->Append(YTestPoint(0, 1));
    path.GetPoints()->Append(YTestPoint(1, 1));
    // Both points are at the bottom of the box, screen y = 20, and 20 - 18 = 2.
    EXPECT_EQ(path.HitTest(m, 10, 18), 2);

    YShape curve;
    curve.Create(YShape::kCurve, 0, 0, 10, 0, 0, 10);
    curve.GetPoints()->Append(YTestPoint(0, 0));
    curve.GetPoints()->Append(YTestPoint(1, 0));
    EXPECT_EQ(curve.HitTest(m, 10, 1), 1);  // two points: picked as the line it is drawn as
    curve.GetPoints()->Append(YTestPoint(1, 1));
    // The screen points (0, 0), (20, 0) and (20, 20) act as start, control and end. Halfway along,
    // x is 0.5 * 20 + 0.25 * 20 = 15 and y is 0.25 * 20 = 5.
    EXPECT_LT(curve.HitTest(m, 15, 5), 1.0);  // near the quadratic's middle (15, 5)
    EXPECT_GT(curve.HitTest(m, 0, 20), 10.0);

    YShape group;
    group.Create(YShape::kGroup, 0, 0, 100, 0, 0, 100);
    YShape* inner = new YShape();
    inner->Create(YShape::kLine, 50, 0, 0, 0, 0, 100);
    group.GetChildren()->Add(inner, true);
    EXPECT_EQ(group.HitTest(m, 100, 100), 0);  // the child's line, far from the group's edges

    // NaN, infinity and 1e300 do not fit an integer pixel, and converting them directly is
    // undefined in C++. The hit test must still return a number.
    YShape huge;
    huge.Create(YShape::kBox, std::nan(""), 1e300, -1e300, 0, 0, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(std::isnan(huge.HitTest(m, 0, 0)));
}

TEST(YShapeSetTest, RunningIdsAndCopies)
{
    YShapeSet set;
    for (int i = 0; i < 5; ++i)
        AddBox(set, i, 0, 1, 1, true);
    EXPECT_EQ(set.GetAt(5)->id, 5);
    EXPECT_EQ(set.GetNextId(), 6);

    YShapeSet part;
    // The second argument is the position to start from, so shapes 3 to 5 are copied and keep
    // their ids.
    part.CopyFromMode(set, 3);
    ASSERT_EQ(part.GetCount(), 3);
    EXPECT_EQ(part.GetAt(1)->id, 3);
    EXPECT_EQ(part.GetAt(1)->selected, 0);
    EXPECT_EQ(part.GetNextId(), 1);  // copying leaves the running id alone

    part.GetAt(1)->selected = 1;
    // All five shapes are appended to the three already there, which gives 8.
    YwCopyShapeList(part, set, 0, true, true);  // start below 1 counts as 1
    EXPECT_EQ(part.GetCount(), 8);
    EXPECT_EQ(part.GetAt(1)->selected, 0);  // old ones lose their marks too

    set.CopyFrom(set);  // onto itself: the same shapes, marks cleared
    ASSERT_EQ(set.GetCount(), 5);
    EXPECT_EQ(set.GetAt(5)->id, 5);
    EXPECT_EQ(set.GetAt(5)->selected, 0);
    // When a set is appended to itself, the number to copy has to be fixed beforehand, or the list
    // would keep growing ahead of the loop.
    set.AppendFrom(set);
    EXPECT_EQ(set.GetCount(), 10);

    YShape source;
    source.Create(YShape::kLine, 0, 0, 1, 0, 0, 1);
    set.AddCopy(source, true);
    // The new id is written to the source as well as to the copy. It is 6 although the copy sits
    // at position 11, because the self-append used up no ids.
    EXPECT_EQ(source.id, 6);
    EXPECT_EQ(set.GetAt(11)->id, 6);
    set.Clear();
    EXPECT_EQ(set.GetNextId(), 1);
}

TEST(YShapeSetTest, GroupAndUngroup)
{
    YShapeSet set;
    // An empty set yields no group, unlike a filled set with nothing selected further down.
    EXPECT_EQ(set.Group(0, 0, 1, 1), nullptr);
    AddBox(set, 0, 0, 1, 1, true);
    AddBox(set, 5, 0, 1, 1, false);
    AddBox(set, 9, 0, 1, 1, true);
    YShape* group = set.Group(0, 0, 10, 1);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetAt(2), group);
    EXPECT_EQ(group->id, 4);
    ASSERT_EQ(group->GetChildren()->GetCount(), 2);
    // This box had id 3 in the outer set and is renumbered on entering the group.
    EXPECT_EQ(group->GetChildren()->GetAt(2)->id, 2);  // the child set's own running ids
    EXPECT_EQ(group->GetChildren()->GetAt(2)->selected, 0);

    YShape* empty = set.Group(0, 0, 1, 1);  // nothing selected: still an empty group
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetChildren()->GetCount(), 0);

    group->selected = 1;
    // The group is removed and its two children go to the end of the set: 3 - 1 + 2 = 4 shapes.
    set.Ungroup();
    ASSERT_EQ(set.GetCount(), 4);
    EXPECT_EQ(set.GetAt(2), empty);
    EXPECT_EQ(set.GetAt(4)->placement.ox, 9);
    // Children keep the ids from their group. The box at x = 5 also has id 2, so ids are not
    // unique after ungrouping.
    EXPECT_EQ(set.GetAt(4)->id, 2);
}

TEST(YShapeSetTest, SelectedBounds)
{
    YShapeSet set;
    YRectF r;
    YwSelectedShapesBounds(r, set);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 0);
    YShape* line = new YShape();
    line->Create(YShape::kLine, 10, 10, -4, 0, 0, 5);  // a negative axis counts from origin + axis
    line->selected = 1;
    set.Add(line, true);
    AddBox(set, 100, 100, 5, 5, false);
    AddBox(set, 8, 12, 1, 10, true);
    YwSelectedShapesBounds(r, set);
    // The line covers x 6 to 10 and y 10 to 15, the selected box x 8 to 9 and y 12 to 22. The
    // unselected box at 100 must not widen the result.
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 22);
}

// ---- Stored form

TEST(YShapeStoredTest, PlainLineIs212BytesWithEveryFieldInPlace)
{
    YShape s;
    s.Create(YShape::kLine, 11.5, 22.5, 3, 0, 0, -4);
    s.id = 7;
    s.tag = 8;
    s.lineColor = 0x0000FF;
    s.lineWidth = 1.5;
    s.dashMask = 0x55;
    s.attribute = 0x99;
    s.reserved.u1 = 0xA1;
    s.reserved.d10 = 6.5;
    s.dashPeriod = 3;
    const std::string b = YTestShapeBytes(s, 1.5, 2.5);
    // The offsets below pin the record's layout, so moving or resizing any field would break
    // reading of stored data.
    ASSERT_EQ(b.size(), 212u);
    EXPECT_EQ(YTestU32(b, 0), 1u);
    EXPECT_EQ(YTestU32(b, 4), 7u);
    EXPECT_EQ(YTestU32(b, 8), 8u);
    EXPECT_EQ(YTestF64(b, 12), 10.0);  // the origin less the offset
    EXPECT_EQ(YTestF64(b, 20), 20.0);
    EXPECT_EQ(YTestF64(b, 28), 3.0);
    EXPECT_EQ(YTestF64(b, 52), -4.0);
    EXPECT_EQ(YTestU32(b, 60), 0x20001u);  // outline, line handle
    EXPECT_EQ(YTestU32(b, 64), 0u);
    EXPECT_EQ(YTestU32(b, 72), 0xFFu);
    EXPECT_EQ(YTestF64(b, 80), 1.5);
    EXPECT_EQ(YTestU32(b, 88), 0x55u);
    EXPECT_EQ(YTestU32(b, 92), 0xFFFFFFu);
    EXPECT_EQ(YTestU32(b, 96), 0x99u);
    EXPECT_EQ(YTestU32(b, 100), 0xA1u);
    EXPECT_EQ(YTestF64(b, 200), 6.5);
    EXPECT_EQ(YTestU16(b, 208), 3);
    EXPECT_EQ(YTestU16(b, 210), 0);

    YShapeSet set;
    YShape* copy = new YShape();
    copy->CopyFrom(s);
    set.Add(copy, false);
    const std::string stored = YTestSetBytes(set);
    // A stored set is its shapes followed by an end record of the same size: 2 * 212 = 424. The
    // end record's type field holds -2.
    ASSERT_EQ(stored.size(), 424u);
    EXPECT_EQ(static_cast<int32_t>(YTestU32(stored, 212)), -2);
    EXPECT_EQ(stored.substr(216), YTestShapeBytes(YShape(YShape::kEndMark)).substr(4));
    EXPECT_EQ(YTestU32(stored, 212 + 92), 0xFFFFFFu);
}

TEST(YShapeStoredTest, EveryFieldAndPartRoundTrips)
{
    YShape child;
    YTestFullShape(child);
    YShape group;
    YTestFullShape(group, &child);
    YShapeSet set;
    YShape* a = new YShape();
    a->CopyFrom(child);
    set.Add(a, false);
    YShape* b = new YShape();
    b->CopyFrom(group);
    set.Add(b, false);
    const std::string stored = YTestSetBytes(set);

    YBinFile file;
    YTestLoadStream(file, stored);
    YShapeSet back;
    EXPECT_EQ(back.Read(file, 0, 0, YShape::kVersion), static_cast<int32_t>(stored.size()));
    ASSERT_EQ(back.GetCount(), 2);
    // Writing the set again and comparing bytes covers the stored fields that are not checked one
    // by one.
    EXPECT_EQ(YTestSetBytes(back), stored);
    const YShape& g = *back.GetAt(2);
    EXPECT_EQ(g.selected, 1);
    EXPECT_EQ(g.GetChildren()->GetAt(1)->selected, 1);
    EXPECT_TRUE(YwStrEqualsCStr(*g.GetText2(), "second text"));
    EXPECT_EQ(g.GetPoints2()->GetAt(1)->weight, 0.5);
    // The block contains a zero byte, so its length is given explicitly. The literal on the next
    // line is split because a, b and c are hex digits and would otherwise be read as part of the
    // \x1B escape.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g.GetChildren()->GetAt(1)->GetRawBlock()), 5),
              std::string("\x1B" "abc\0", 5));
    EXPECT_EQ(back.GetNextId(), 78);  // above every id read

    // The offset is added back on reading, to nested shapes too.
    YBinFile moved;
    YTestLoadStream(moved, stored);
    YShapeSet shifted;
    shifted.Read(moved, 100, 0, YShape::kVersion);
    EXPECT_EQ(shifted.GetAt(2)->placement.ox, 101.5);
    // The nested shape also moves from 1.5 to 101.5, so the offset is added once to each shape and
    // does not build up with depth.
    EXPECT_EQ(shifted.GetAt(2)->GetChildren()->GetAt(1)->placement.ox, 101.5);
}

TEST(YShapeStoredTest, OldFormPointsConvert)
{
    YShape path;
    path.Create(YShape::kPath, 0, 0, 10, 0, 0, 10);
    path.MakePoints();
    std::string b = YTestShapeBytes(path);  // flags 4, an empty list
    ASSERT_EQ(b.size(), 216u);
    // The list's byte length starts at offset 210, ahead of two closing zero bytes. Both are cut
    // off and rebuilt around two old points of three doubles each: 2 * 3 * 8 = 48.
    b.resize(210);
    YTestAppendU32(b, 48);
    for (double v : {0.25, 0.5, -1.0, 1.0, 0.75, 3.9})
        YTestAppendF64(b, v);
    b.append(2, '\0');

    YBinFile file;
    YTestLoadStream(file, b);
    YShape back;
    EXPECT_EQ(back.Read(file, 0, 0, YShape::kOldVersion), static_cast<int32_t>(b.size()));
    ASSERT_EQ(back.GetPoints()->GetCount(), 2);
    const YShape_Point_Type& p = *back.GetPoints()->GetAt(1);
    EXPECT_EQ(p.x, 0.25);
    // The old form stores the kind as a double and has no weight, so the weight is filled in as 1.
    EXPECT_EQ(p.kind, -1);
    EXPECT_EQ(p.weight, 1.0);
    EXPECT_EQ(back.GetPoints()->GetAt(2)->kind, 3);  // truncated

    YBinFile current;  // the same bytes as the current form: 48 is not a multiple of 32
    YTestLoadStream(current, b);
    YShape refused;
    // Current points take 32 bytes each. A length that does not divide evenly makes the read
    // return 0 and leaves no point list behind.
    EXPECT_EQ(refused.Read(current, 0, 0, YShape::kVersion), 0);
    EXPECT_EQ(refused.GetPoints(), nullptr);
}

TEST(YShapeStoredTest, ReadingStopsAtTheEndRecord)
{
    YShapeSet set;
    AddBox(set, 0, 0, 1, 1);
    AddBox(set, 2, 0, 1, 1);
    std::string b = YTestSetBytes(set);
    b += YTestSetBytes(set);  // a second set after the end record
    YBinFile file;
    YTestLoadStream(file, b);
    YShapeSet back;
    EXPECT_EQ(back.Read(file, 0, 0, YShape::kVersion), 3 * 212);
    EXPECT_EQ(back.GetCount(), 2);
    // The boxes were stored unselected; reading marks them as selected.
    EXPECT_EQ(back.GetAt(2)->selected, 1);
    // The stream stops just after the end record, so a caller can go on to read what follows.
    EXPECT_EQ(file.GetMemPosition(), 3 * 212);
}

TEST(YShapeSetTest, UndoRecordHoldsItsOwnCopy)
{
    YShapeSet set;
    AddBox(set, 1, 2, 3, 4, true);
    YUndoHistory history;
    ASSERT_TRUE(YVarItem_YShapeSet::Record(history, set, 11, true, 22));
    // The source is emptied before the record is examined, so a record that shared its shapes
    // would fail the checks below.
    set.Clear();
    auto* record = static_cast<YVarItem_YShapeSet*>(history.GetCurrent());
    EXPECT_EQ(record->GetTypeTag(), 4);
    EXPECT_EQ(record->link, 1);
    EXPECT_EQ(record->first, 11u);
    EXPECT_EQ(record->second, 22u);
    ASSERT_EQ(record->shapes.GetCount(), 1);
    EXPECT_EQ(record->shapes.GetAt(1)->placement.oy, 2);
    // The box was selected when it was recorded, but the record's copy has the mark cleared.
    EXPECT_EQ(record->shapes.GetAt(1)->selected, 0);
}
