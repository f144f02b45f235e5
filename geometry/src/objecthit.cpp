/*
 * Decides whether a point in document units touches a drawing object, and which objects of a page
 * or members of a group lie under it. A test first compares the point with the object's bounds.
 * What passes is handled by kind: some kinds are answered at once, and the others are turned into
 * point runs that HitTestPolygons checks with a tolerance. Groups and presets call the same test
 * again for their parts, with a depth count. The search functions add the order, so that later
 * entries in a list win over earlier ones.
 */
#include "geometry/objecthit.h"

#include <algorithm>

#include "docmodel/attrib_blocks.h"
#include "docmodel/object_ops.h"
#include "geometry/geomath.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectoutline.h"
#include "geometry/transform.h"
#include "geometry/velmardraw.h"

namespace geometry {

using docmodel::ObjectRecord;

namespace {

// Nested parts (group members, preset parts) deeper than this are not tested.
constexpr int kMaxHitDepth = 64;

// The corners are put in order first, so that the growth moves the edges outward even for a
// rectangle stored from right to left.
RECT Grown(RECT r, int32_t n) {
    r = NormalizeArea(r);
    InflateArea(r, n);
    return r;
}

// The four edges count as inside, so an area without width still takes a point: left = right = 5
// accepts x = 5.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// A missing line block, a style of 0 and a negative width give 0, so the result can be added to a
// tolerance as it is.
int32_t LineWidth(ObjectRecord& obj) {
    const docmodel::LineRecord* line = docmodel::FindObjectAttribBlock(obj);
    return line && line->style ? std::max(line->width, 0) : 0;
}

// Curves are split in device units and mapped back, so the runs stay in document units like the
// point tested against them. The callers in HitTest look at the runs and not at this result.
bool Flatten(const std::vector<PathPoint>& points, PointRunSet& runs, const CVelmarDraw& draw) {
    runs.runs.clear();
    return !points.empty() && FlattenPathToPoints(points, runs, kFlattenMap, &draw) > 0;
}

// The quad is closed by repeating its first corner, and it is tested with no tolerance.
bool InTextArea(ObjectRecord& obj, POINT p) {
    std::array<POINT, 4> quad;
    if (!GetObjectTextQuad(obj, quad)) return false;
    PointRunSet set;
    set.runs.push_back({{quad[0], quad[1], quad[2], quad[3], quad[0]}, true});
    return HitTestPolygons(set, p, 0, kHitInteriors);
}

int HitTest(docmodel::CVelmarDoc& doc, const CVelmarDraw& draw, ObjectRecord& obj, POINT p, uint32_t flags,
            int depth);

// Rectangle kinds: the area and its border without a transform, else a turned closed outline.
int HitRectangle(const RECT& rect, const ObjectRecord& obj, POINT p, uint32_t flags, int32_t tol,
                 PointRunSet& runs, const CVelmarDraw& draw) {
    const docmodel::ObjectTransform* t = Get(obj.transform);
    // The result has three values: 1 is a hit, 0 is a miss, and -1 means that runs now holds the
    // turned outline for the caller to test.
    if (!HasTransform(t)) {
        // The interior test grows the area by half the tolerance and so takes in the border too.
        // The outline test alone accepts just the points near the four edges.
        if ((flags & kHitInterior) && Inside(Grown(rect, tol / 2), p)) return 1;
        if ((flags & kHitOutline) && IsPointOnAreaBorder(NormalizeArea(rect), p, tol / 2)) return 1;
        return 0;
    }
    const RECT r = NormalizeArea(rect);
    std::vector<PathPoint> path = {{r.left, r.top, 1}, {r.right, r.top, 2}, {r.right, r.bottom, 2},
                                   {r.left, r.bottom, 2}, {r.left, r.top, 0x2000 | 0x10 | 2}};
    ApplyTransformToPathPoints(path, t, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Flatten(path, runs, draw);
    return -1;  // polygons to test
}

int HitTest(docmodel::CVelmarDoc& doc, const CVelmarDraw& draw, ObjectRecord& obj, POINT p, uint32_t flags,
            int depth) {
    if (depth > kMaxHitDepth) return 0;
    // Two device units turned into document units, so the reach of the pointer looks the same at
    // each zoom.
    const int32_t px2 = draw.DeviceToDoc(2);
    // This wider test is final: it comes before the tighter bounds check, which would turn away
    // points 3 to 5 device units outside.
    if (flags & kHitNearBounds) return Inside(Grown(obj.bounds, draw.DeviceToDoc(5)), p) ? 1 : 0;
    // A cheap way out before an outline is built. It relies on obj.bounds being up to date for the
    // object's present shape and position.
    if (!Inside(Grown(obj.bounds, px2), p)) return 0;
    if (flags & kHitBoundsOnly) return 1;

    int32_t tol = px2;
    const docmodel::FillRecord* fill = docmodel::FindObjectStyleBlock(obj, false);
    const bool filled = fill && fill->type() != 0;
    bool textTest = false;
    // Without a fill the inside can't be hit, so the flag goes, but the text area is tried at the
    // end. A filled object needs no such test, as its interior flag stays.
    auto filledTest = [&] {
        if (!filled) {
            flags &= ~kHitInterior;
            textTest = true;
        }
    };
    PointRunSet runs;
    std::vector<PathPoint> path;
    switch (obj.kind) {
        case docmodel::kLine: {
            // A line has no inside, so a search for interiors alone can't find it.
            if (!(flags & kHitOutline)) return 0;
            std::array<POINT, 2> ends = {POINT{obj.frame.left, obj.frame.top}, POINT{obj.frame.right, obj.frame.bottom}};
            if (const auto* t = Get(obj.transform); HasTransform(t)) ApplyTransformToPoints(ends, t, GetObjectCenter(obj));
            // The whole line width is added to the pointer tolerance: with 40 units for the
            // pointer and a width of 20, points up to 60 away are asked for.
            return IsPointOnSegment(ends[0], ends[1], p, tol + LineWidth(obj)) ? 1 : 0;
        }
        case docmodel::kRectangle:
        case docmodel::kEllipse:
        case docmodel::kPie:
        case docmodel::kPolygon:
            // For these kinds the outline builder has already applied the object's transform, so
            // none is applied here.
            BuildObjectOutline(obj, path);
            Flatten(path, runs, draw);
            tol += LineWidth(obj);
            filledTest();
            break;
        case docmodel::kShape: {
            // Working on a copy keeps the transform out of the stored points.
            if (const auto* data = obj.as<docmodel::PathData>()) path = data->points;
            if (const auto* t = Get(obj.transform); HasTransform(t) && !path.empty())
                ApplyTransformToPathPoints(path, t, GetObjectCenter(obj));
            Flatten(path, runs, draw);
            tol += LineWidth(obj);
            filledTest();
            break;
        }
        case docmodel::kText:
        case docmodel::kTextBox:
        case docmodel::kPicture:
        case docmodel::kBlend:
        case docmodel::kClipArt:
        case docmodel::kActionButton:
        case docmodel::kMovie:
        case docmodel::kSound:
        case docmodel::kOle:
        case docmodel::kUnits: {
            RECT rect = obj.frame;
            if (obj.kind == docmodel::kText) {
                if (const auto* text = obj.as<docmodel::TextData>()) rect = text->textRect;
            }
            // Of the kinds in this group, just the text box loses its interior when unfilled. A
            // picture, for example, is hit anywhere in its rectangle if interiors are asked for.
            if (obj.kind == docmodel::kTextBox) {
                tol += LineWidth(obj);
                filledTest();
            }
            const int r = HitRectangle(rect, obj, p, flags, tol, runs, draw);
            if (r > 0) return 1;
            // On a miss with textTest set, runs is still empty, so the polygon test below is
            // skipped and the text area decides.
            if (r == 0 && !textTest) return 0;
            break;
        }
        case docmodel::kGroup: {
            POINT q = p;
            if (const auto* t = Get(obj.transform); HasTransform(t)) {
                const RECT r = NormalizeArea(obj.rect);
                std::array<POINT, 1> one = {q};
                // The point is turned back through the group's transform instead of turning the
                // members forward, so they are tested in their own coordinates. The turn is about
                // the centre of the group's rectangle.
                UndoTransformOnPoints(one, t, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                q = one[0];
            }
            if (auto* members = docmodel::GroupMembers(obj))
                for (auto& m : *members)
                    if (HitTest(doc, draw, *m, q, flags, depth + 1)) return 1;
            return 0;
        }
        // The frame alone decides here: neither the outline nor the interior flag is looked at.
        case docmodel::kArray:
            return Inside(Grown(obj.frame, px2), p) ? 1 : 0;
        case docmodel::kDimension:
        case docmodel::kConnector:
            if (!(flags & kHitOutline)) return 0;
            BuildObjectOutline(obj, path);
            Flatten(path, runs, draw);
            tol += LineWidth(obj);
            break;
        case docmodel::kTable:
            BuildRectPathFromRect(obj.rect, path, Get(obj.transform));
            Flatten(path, runs, draw);
            tol += GetObjectLineExtent(obj);
            filledTest();
            break;
        case docmodel::kPreset: {
            if (docmodel::ObjectPtr part = CreatePresetShapeObject(obj, false)) {
                UpdateObjectGeometry(*part, false, true);
                if (obj.transform) part->transform = obj.transform;
                // The part exists for this call alone. Passing depth + 1 keeps a part that is
                // itself a preset or a group within the nesting limit.
                return HitTest(doc, draw, *part, p, flags, depth + 1);
            }
            // When no part can be built, the frame's outline stands in for it.
            BuildRectPathFromRect(obj.frame, path, Get(obj.transform));
            Flatten(path, runs, draw);
            tol += LineWidth(obj);
            break;
        }
        default:
            return 0;
    }
    if (!runs.runs.empty() && HitTestPolygons(runs, p, tol, flags & (kHitOutline | kHitInterior))) return 1;
    if (textTest) return InTextArea(obj, p) ? 1 : 0;
    return 0;
}

}  // namespace

// Gives the corners in the order left top, right top, right bottom, left bottom, then turns them
// by the rotation about their own centre. A text box qualifies by its kind, another object only
// when it has a text layout.
bool GetObjectTextQuad(ObjectRecord& obj, std::array<POINT, 4>& out) {
    if (obj.kind != docmodel::kTextBox && !obj.textLayout) return false;
    RECT r;
    if (obj.kind == docmodel::kTextBox) {
        const auto* box = obj.as<docmodel::TextBoxData>();
        r = box && box->frame ? ApplyInsets(GetObjectRect(obj), box->frame->insets) : GetObjectRect(obj);
    } else {
        r = GetTextFrameRect(obj);
    }
    r = NormalizeArea(r);
    out = {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.right, r.bottom}, POINT{r.left, r.bottom}};
    if (obj.transform && obj.transform->rotation)
        RotatePointsAbout(out, obj.transform->rotation, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return true;
}

int HitTestObject(docmodel::CVelmarDoc& doc, const CVelmarDraw& draw, ObjectRecord& obj, POINT p, uint32_t flags) {
    return HitTest(doc, draw, obj, p, flags, 0);
}

// Fills out with pointers to objects that the page keeps owning, and returns their number. In
// plain mode they come in page order, up to max. In topmost mode max limits the candidates
// instead, and out receives one object at the most.
int FindObjectsAt(docmodel::CVelmarDoc& doc, const CVelmarDraw& draw, POINT p, std::vector<ObjectRecord*>& out,
                  uint32_t flags, int max) {
    out.clear();
    docmodel::PageRecord* page = doc.currentPage();
    if (!page || max <= 0) return 0;
    if (!(flags & kHitTopmostOnly)) {
        for (auto& obj : page->objects) {
            if (static_cast<int>(out.size()) >= max) break;
            if (doc.IsObjectPickable(*obj) && HitTestObject(doc, draw, *obj, p, flags)) out.push_back(obj.get());
        }
        return static_cast<int>(out.size());
    }
    // The candidates nearest the top are the ones kept, so the topmost is always tested.
    std::vector<ObjectRecord*> candidates;
    // The first pass asks for bounds only, so that the exact outlines are built just for objects
    // close to the point.
    for (auto& obj : page->objects)
        if (doc.IsObjectPickable(*obj) && HitTestObject(doc, draw, *obj, p, flags | kHitBoundsOnly))
            candidates.push_back(obj.get());
    if (static_cast<int>(candidates.size()) > max)
        candidates.erase(candidates.begin(), candidates.end() - max);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        if (HitTestObject(doc, draw, **it, p, flags & ~kHitTopmostOnly)) {
            out.push_back(*it);
            return 1;
        }
    return 0;
}

// Walks the members from last to first and goes down into nested groups, so the innermost member
// found is returned. If a nested group is hit but its own search finds nothing, that group is the
// answer.
ObjectRecord* HitTestGroup(docmodel::CVelmarDoc& doc, const CVelmarDraw& draw, ObjectRecord* group, POINT p,
                           uint32_t flags) {
    if (!group || group->kind != docmodel::kGroup) return nullptr;
    auto* members = docmodel::GroupMembers(*group);
    if (!members) return nullptr;
    for (auto it = members->rbegin(); it != members->rend(); ++it) {
        ObjectRecord* m = it->get();
        if (!HitTestObject(doc, draw, *m, p, flags)) continue;
        if (m->kind == docmodel::kGroup) {
            if (ObjectRecord* inner = HitTestGroup(doc, draw, m, p, flags)) return inner;
        }
        return m;
    }
    return nullptr;
}

}  // namespace geometry
