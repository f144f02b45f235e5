/*
 * Converts between a path's stored points and a flat list of edit records, in which curve control
 * points become handles of the anchors beside them. GetPolylinePoints applies the object's
 * transform, so records hold placed coordinates. MapPolylinePoints goes the other way: it reserves
 * room with CountPathPoints, undoes the transform and replaces the object's points. Both
 * directions describe the closing segment of a closed subpath by the incoming side of its first
 * record. The small functions at the end reset or copy shadow records and unite object rectangles.
 */
#include "editing/edit_points.h"

#include <algorithm>

#include "geometry/objectgeometry.h"
#include "geometry/pathpoint.h"
#include "geometry/transform.h"

namespace editing {

namespace {

using docmodel::PathPoint;

POINT At(const PathPoint& p) {
    return {p.x, p.y};
}

bool SamePlace(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// A point that ends its subpath (or the path) in stored paths.
bool EndsSubpath(const PathPoint& p) {
    return p.flags & (geometry::kPathSubpathEnd | geometry::kPathEnd);
}

}  // namespace

// Returns the number of records, at most `capacity`. `out` is cleared first, so a result of 0
// leaves it empty.
int GetPolylinePoints(const docmodel::ObjectRecord& object, std::vector<EditPoint>& out, size_t capacity) {
    out.clear();
    const auto* path = object.as<docmodel::PathData>();
    if (!path || path->points.empty() || capacity == 0) return 0;
    // The transform is applied to a copy, because the points stored in the object must stay
    // untransformed.
    std::vector<PathPoint> pts = path->points;
    geometry::ApplyTransformToPathPoints(pts, geometry::Get(object.transform), geometry::GetObjectCenter(object));
    const size_t n = pts.size();
    // Indexes saturate at 0xFFFF: stored points beyond that share the index 65535, which then no
    // longer identifies one of them.
    const auto index = [](size_t i) { return static_cast<uint16_t>(std::min<size_t>(i, 0xFFFF)); };

    // A lone point is start and end at once, and both handles rest on its anchor.
    if (n == 1) {
        const POINT p = At(pts[0]);
        out.push_back({kEditStart, kEditLast | kEditEnd | kEditLine, 0, 0, p, p, p});
        return 1;
    }
    size_t i = 0;
    while (i < n && out.size() < capacity) {
        // A subpath: its first point, then segment after segment until a point ends it.
        const size_t first = out.size();
        const POINT start = At(pts[i]);
        out.push_back({kEditStart, 0, index(i), 0, start, start, start});
        while (true) {
            // `from` points into `out`, so it must not be used after the push_back further down,
            // which may reallocate. The code there goes through out.back() instead.
            EditPoint& from = out.back();
            // An open subpath ends at an end flag, at the last stored point, or where the next
            // point is flagged as a new first point.
            if (EndsSubpath(pts[i]) || i + 1 >= n || (pts[i + 1].flags & geometry::kPathFirst)) {
                from.kindOut = kEditEnd | kEditLine;
                ++i;
                break;
            }
            EditPoint to;
            size_t next = i + 1;
            // A curve takes three points: two controls and the end anchor. With i = 0 and n = 4,
            // next + 2 is 3 and the curve fits; with n = 3 the flagged point is read as the end of
            // a line.
            if ((pts[next].flags & geometry::kPathControl) && next + 2 < n) {
                from.kindOut = kEditCurve;
                from.handleOut = At(pts[next]);
                to.handleIn = At(pts[next + 1]);
                to.kindIn = kEditCurve;
                next += 2;
            } else {
                from.kindOut = kEditLine;
                to.kindIn = kEditLine;
            }
            to.anchor = At(pts[next]);
            // A straight side keeps its handle on the anchor, so handle positions are defined for
            // lines too.
            if (!(to.kindIn & kEditCurve)) to.handleIn = to.anchor;
            to.handleOut = to.anchor;
            to.index = index(next);
            i = next;
            const bool closing = (pts[next].flags & geometry::kPathClosed) && EndsSubpath(pts[next]);
            // A square stored as A B C D A has four records when the second A arrives, so A is
            // folded into the first one and four remain. With just one record so far there is no
            // other record to carry the closing side, and the point gets its own.
            if (closing && out.size() - first >= 2 && SamePlace(to.anchor, out[first].anchor)) {
                // The closing point repeats the first one: it becomes the first record's incoming side.
                EditPoint& head = out[first];
                head.kindIn = kEditStart | kEditClosedStart | (to.kindIn & kEditSegmentBits);
                if (to.kindIn & kEditCurve) head.handleIn = to.handleIn;
                from.kindOut |= kEditEnd | kEditClosedEnd;
                ++i;
                break;
            }
            // No room for the target record: the outgoing curve is turned into a line end so that
            // it does not lead to a missing anchor. `i` stays below n, so the list is not marked
            // as complete.
            if (out.size() >= capacity) {
                from.kindOut = (from.kindOut & ~kEditSegmentBits) | kEditEnd | kEditLine;
                break;
            }
            out.push_back(to);
            if (closing) {
                // Closed by a straight segment back to the first point, which is not repeated.
                out.back().kindOut = kEditLine | kEditEnd | kEditClosedEnd;
                out[first].kindIn = kEditStart | kEditClosedStart | kEditLine;
                ++i;
                break;
            }
        }
    }
    out.back().kindOut |= kEditEnd;
    // kEditLast tells that the stored points were all read, as opposed to cut off by `capacity`.
    if (i >= n) out.back().kindOut |= kEditLast;
    return static_cast<int>(out.size());
}

// Must stay in step with what MapPolylinePoints adds. A closed subpath of four records gives 1 + 3
// + 1 = 5 points with straight sides, and 1 + 9 + 3 = 13 when every side is a curve.
size_t CountPathPoints(std::span<const EditPoint> records) {
    if (records.size() == 1) return 1;
    size_t count = 0;
    const EditPoint* head = nullptr;
    for (const EditPoint& r : records) {
        // The first record opens a subpath even when it lacks the start flag, so `head` is set
        // before it is used below.
        if (r.startsSubpath() || !head) {
            head = &r;
            ++count;
        } else {
            count += (r.kindIn & kEditCurve) ? 3 : 1;
        }
        if (r.closesSubpath()) count += (head->kindIn & kEditCurve) ? 3 : 1;
    }
    return count;
}

void MapPolylinePoints(docmodel::ObjectRecord& object, std::span<const EditPoint> records) {
    auto* path = object.as<docmodel::PathData>();
    if (!path) return;
    // The centre is taken while the old points are still in place, since the records were turned
    // about that centre and must be turned back about the same one.
    const POINT centre = geometry::GetObjectCenter(object);
    std::vector<PathPoint> pts;
    pts.reserve(CountPathPoints(records));
    if (records.size() == 1) {
        pts.push_back({records[0].anchor.x, records[0].anchor.y,
                       geometry::kPathEnd | geometry::kPathSubpathEnd | geometry::kPathLine | geometry::kPathFirst});
    } else {
        const EditPoint* head = nullptr;
        const EditPoint* prev = nullptr;
        const auto add = [&](POINT p, uint16_t flags) { pts.push_back({p.x, p.y, flags}); };
        for (const EditPoint& r : records) {
            if (r.startsSubpath() || !head) {
                head = &r;
                add(r.anchor, geometry::kPathFirst | geometry::kPathLine);
            } else {
                // The incoming side of the later record decides whether the segment is a curve;
                // the kindOut of the earlier one is not consulted.
                if ((r.kindIn & kEditCurve) && prev) {
                    add(prev->handleOut, geometry::kPathControl);
                    add(r.handleIn, geometry::kPathControl);
                }
                // A closing record gets no end flag here, because the repeated first point added
                // after it carries the flag.
                const bool openEnd = r.endsSubpath() && !r.closesSubpath();
                add(r.anchor, openEnd ? geometry::kPathSubpathEnd | geometry::kPathLine : geometry::kPathLine);
            }
            if (r.closesSubpath()) {
                if (head->kindIn & kEditCurve) {
                    add(r.handleOut, geometry::kPathControl);
                    add(head->handleIn, geometry::kPathControl);
                }
                add(head->anchor, geometry::kPathClosed | geometry::kPathSubpathEnd | geometry::kPathLine);
            } else if (r.endsSubpath() && &r == head) {
                pts.back().flags |= geometry::kPathSubpathEnd;
            }
            prev = &r;
        }
    }
    if (!pts.empty()) pts.back().flags |= geometry::kPathEnd;
    geometry::UndoTransformOnPathPointsAbout(pts, geometry::Get(object.transform), centre);
    path->points = std::move(pts);
    geometry::UpdateObjectGeometry(object, true, false);
}

// With freeItself the optional becomes empty. Otherwise a record that is present is reset to
// defaults and stays present, and an empty optional stays empty.
void FreePointRecord(std::optional<docmodel::ShadowRecord>& record, bool freeItself) {
    if (freeItself)
        record.reset();
    else if (record)
        *record = docmodel::ShadowRecord{};
}

void CopyPointRecord(docmodel::ShadowRecord& destination, const docmodel::ShadowRecord& source) {
    destination = source;
}

// Gives the union of the rectangles as stored, without normalizing them. Null entries are skipped,
// and `out` is left untouched when the result is false.
bool GetFirstItemOrigin(std::span<const docmodel::ObjectRecord* const> objects, RECT& out) {
    bool any = false;
    for (const docmodel::ObjectRecord* o : objects) {
        if (!o) continue;
        const RECT r = o->rect;
        if (!any) {
            out = r;
            any = true;
        } else {
            out = {std::min(out.left, r.left), std::min(out.top, r.top), std::max(out.right, r.right),
                   std::max(out.bottom, r.bottom)};
        }
    }
    return any;
}

}  // namespace editing
