/*
 * Moves and resizes drawing objects by rewriting the coordinates that each kind keeps: a
 * rectangle, path points, end points, or the objects inside it. Resizing maps old coordinates to
 * new ones and then refreshes the derived geometry, the attached connection points and the
 * connectors. The old rectangle has to be read before the first coordinate changes, because the
 * refresh compares it with the new one. Groups, arrays and action buttons pass the work on to
 * their contents. Sums go through a clamp, so that large coordinates stop at the integer range.
 */
#include <algorithm>

#include "docmodel/records.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/table.h"

namespace geometry {

namespace {

// The second operand is 64 bits wide, so the sum is exact before it is clamped.
int32_t Add(int32_t a, int64_t b) {
    return ClampToInt(a + b);
}

void MoveRect(RECT& r, POINT d) {
    r = {Add(r.left, d.x), Add(r.top, d.y), Add(r.right, d.x), Add(r.bottom, d.y)};
}

// l + trunc(q x span) with q the place of x between a and b; x unchanged when a = b.
int32_t MapCoord(int32_t x, int32_t a, int32_t b, int32_t na, int32_t nb) {
    if (a == b) return x;
    // With 10..20 mapped to 100..200, x = 15 gives 100 + 5 * 100 / 10 = 150. Values outside the
    // old range are carried on in proportion, so 30 gives 300, and a reversed new range mirrors:
    // 12 mapped to 200..100 gives 180.
    return Add(na, TruncToInt((double(x) - a) * (double(nb) - na) / (double(b) - a)));
}

// The product first, so that whole ratios stay exact.
int32_t ScaleCoord(int32_t x, int32_t a, int32_t na, double newSpan, double oldSpan) {
    // oldSpan must not be 0; scalePair takes another way for a rectangle without extent.
    return Add(na, TruncToInt((double(x) - a) * newSpan / oldSpan));
}

// The pointers lead into the object's own data, so writing through them edits the object. They
// hold only as long as that data stays in place.
struct Pair {
    int32_t* x1;
    int32_t* y1;
    int32_t* x2;
    int32_t* y2;
};

// The end points of a dimension line, the shape rectangle of a preset shape, else the rectangle.
Pair EditedPair(ObjectRecord& obj) {
    if (auto* d = obj.as<docmodel::DimensionData>(); obj.kind == 16 && d)
        return {&d->start.x, &d->start.y, &d->end.x, &d->end.y};
    if (auto* p = obj.as<docmodel::PresetData>(); obj.kind == 24 && p)
        return {&p->shapeRect.left, &p->shapeRect.top, &p->shapeRect.right, &p->shapeRect.bottom};
    return {&obj.rect.left, &obj.rect.top, &obj.rect.right, &obj.rect.bottom};
}

// A lock clears both deltas of its axis, so the locked side can neither grow nor shift.
void ApplyLocks(const ObjectRecord& obj, RECT& d) {
    if (obj.protection & kLockWidth) d.left = d.right = 0;
    if (obj.protection & kLockHeight) d.top = d.bottom = 0;
}

void FitText(ObjectRecord&) {
    // Texts are not measured here; their frame stays as the rectangle gives it.
}

void AfterResize(ObjectRecord& obj) {
    if (obj.kind == 9) FitText(obj);
    if (obj.kind == 18) ScaleTableCells(obj);
}

// The geometry update comes first, because ScaleAttachedPoints reads the object's rectangle again
// and compares it with the old one.
void Refresh(ObjectRecord& obj, const RECT& old) {
    UpdateObjectGeometry(obj, true, true);
    ScaleAttachedPoints(obj, old);
}

// Kinds whose position is held in obj.rect. Kind 9 has a second rectangle for its text, which
// OffsetObject moves along.
bool MovesRectangle(int kind) {
    return (kind >= 1 && kind <= 4) || kind == 7 || kind == 8 || kind == 9 || kind == 13 || kind == 15 ||
           kind == 18 || kind == 21 || kind == 22 || kind == 25 || kind == 26;
}

}  // namespace

uint16_t ArrayResizeFlags(const docmodel::ArrayGrid& grid) {
    // The first byte is the low one: 0x05 and 0x02 give 0x0205.
    return static_cast<uint16_t>(grid.rest[0] | (grid.rest[1] << 8));
}

void MovePathPoints(std::span<PathPoint> points, POINT d) {
    for (auto& p : points) {
        p.x = Add(p.x, d.x);
        p.y = Add(p.y, d.y);
    }
}

// The delta is also a result: a locked axis is set to 0 in the caller's variable, which then tells
// how far the object really went. This changes the stored coordinates alone and does not refresh
// the derived geometry.
void OffsetObject(ObjectRecord& obj, POINT& d) {
    if (obj.protection & kLockMoveX) d.x = 0;
    if (obj.protection & kLockMoveY) d.y = 0;
    if (d.x == 0 && d.y == 0) return;
    if (MovesRectangle(obj.kind)) {
        MoveRect(obj.rect, d);
        if (auto* text = obj.as<docmodel::TextData>(); obj.kind == 9 && text) MoveRect(text->textRect, d);
        return;
    }
    switch (obj.kind) {
        case 6:
            if (auto* p = obj.as<docmodel::PathData>()) MovePathPoints(p->points, d);
            break;
        case 10:
            if (auto* members = docmodel::GroupMembers(obj))
                for (auto& m : *members) {
                    // Each member starts from the group's delta, so one member's lock stays its own.
                    POINT md = d;
                    if (m) OffsetObject(*m, md);
                }
            break;
        case 12:
            // The template carries the array's position, so moving it moves the array. It shares
            // d, so a lock on the template shows in the caller's delta too.
            if (auto* a = obj.as<docmodel::ArrayData>(); a && a->templ) OffsetObject(*a->templ, d);
            break;
        case 16:
            if (auto* dim = obj.as<docmodel::DimensionData>()) {
                dim->start = {Add(dim->start.x, d.x), Add(dim->start.y, d.y)};
                dim->end = {Add(dim->end.x, d.x), Add(dim->end.y, d.y)};
            }
            break;
        case 17:
            if (auto* c = obj.as<docmodel::ConnectorData>()) {
                c->start.x = Add(c->start.x, d.x);
                c->start.y = Add(c->start.y, d.y);
                c->end.x = Add(c->end.x, d.x);
                c->end.y = Add(c->end.y, d.y);
            }
            break;
        case 20:
            if (auto* b = obj.as<docmodel::ActionButtonData>(); b && b->inner) OffsetObject(*b->inner, d);
            break;
        case 24:
            if (auto* p = obj.as<docmodel::PresetData>()) MoveRect(p->shapeRect, d);
            break;
        default:
            break;
    }
}

// Works out the delta from the left top corner of the object's rectangle. Movement locks still
// apply, so the object may stop short of p.
void MoveObjectTo(ObjectRecord* obj, POINT p) {
    if (!obj) return;
    const RECT r = GetObjectRect(*obj);
    POINT d{ClampToInt(int64_t{p.x} - r.left), ClampToInt(int64_t{p.y} - r.top)};
    if (d.x == 0 && d.y == 0) return;
    OffsetObject(*obj, d);
}

int ScaleAttachedPoints(ObjectRecord& obj, const RECT& old) {
    if (!obj.link || obj.link->siteCount <= 0) return 0;
    const RECT n = GetObjectRect(obj);
    // Rectangles include their last coordinate, hence the + 1: a change from 0..99 to 0..199 is a
    // change from 100 to 200, and a site at x = 30 goes to 60.
    const double ow = double(old.right) - old.left + 1, oh = double(old.bottom) - old.top + 1;
    const double nw = double(n.right) - n.left + 1, nh = double(n.bottom) - n.top + 1;
    // The smaller of the stored count and the real length is used, so a count that is too high
    // can't lead past the end of the sites.
    const size_t count = std::min(obj.link->sites.size(), static_cast<size_t>(obj.link->siteCount));
    for (size_t i = 0; i < count; ++i) {
        POINT& s = obj.link->sites[i];
        // A degenerate old size (width + 1 of zero) leaves the offsets as they are.
        if (ow != 0) s.x = TruncToInt(s.x * nw / ow);
        if (oh != 0) s.y = TruncToInt(s.y * nh / oh);
    }
    // Runs after the sites have their new offsets, because the connectors hang on them.
    UpdateAttachedConnectors(obj);
    return 1;
}

// Gives the object the rectangle n directly, without looking at its size locks. The options matter
// for connectors alone and are handed down unchanged to the parts of groups and buttons. The
// result is 1 on each path.
int FitObjectToRect(ObjectRecord& obj, RECT n, int options) {
    const RECT old = GetObjectRect(obj);
    switch (obj.kind) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 7:
            // Stored without putting the corners in order: for a line, left/top is the start and
            // right/bottom the end, and sorting them would change its direction.
            obj.rect = n;
            break;
        case 8:
        case 9:
        case 13:
        case 15:
        case 18:
        case 21:
        case 22:
        case 25:
        case 26:
            obj.rect = n;
            NormalizeRect(obj.rect);
            AfterResize(obj);
            break;
        case 6:
            if (auto* p = obj.as<docmodel::PathData>()) {
                const RECT o = obj.rect;
                for (auto& pt : p->points) {
                    // An axis that does not change is skipped, so its points are not touched by
                    // rounding. When the old rectangle has no width, the points gather at n.left.
                    if (o.left != n.left || o.right != n.right)
                        pt.x = o.right == o.left ? n.left : MapCoord(pt.x, o.left, o.right, n.left, n.right);
                    if (o.top != n.top || o.bottom != n.bottom)
                        pt.y = o.bottom == o.top ? n.top : MapCoord(pt.y, o.top, o.bottom, n.top, n.bottom);
                }
            }
            break;
        case 10: {
            // A copy of the group's old rectangle, so that the members are mapped from the same
            // starting point.
            const RECT o = obj.rect;
            if (auto* members = docmodel::GroupMembers(obj))
                for (auto& m : *members) {
                    if (!m) continue;
                    RECT mr;
                    if (m->kind == 1) {
                        // Lines, dimension lines and connectors pass on their raw end points,
                        // because an ordered rectangle would lose which end is the start.
                        mr = m->rect;
                    } else if (m->kind == 16) {
                        const Pair pr = EditedPair(*m);
                        mr = {*pr.x1, *pr.y1, *pr.x2, *pr.y2};
                    } else if (const auto* c = m->as<docmodel::ConnectorData>(); m->kind == 17 && c) {
                        mr = {c->start.x, c->start.y, c->end.x, c->end.y};
                    } else {
                        mr = GetObjectRectEx(*m, true);
                    }
                    const auto mx = [&](int32_t x) {
                        return o.right == o.left ? n.left : MapCoord(x, o.left, o.right, n.left, n.right);
                    };
                    const auto my = [&](int32_t y) {
                        return o.bottom == o.top ? n.top : MapCoord(y, o.top, o.bottom, n.top, n.bottom);
                    };
                    // The member's rectangle is placed in the new one as it lay in the old: in a
                    // group going from 0..100 to 0..200, a member at 25..50 is fitted to 50..100.
                    FitObjectToRect(*m, {mx(mr.left), my(mr.top), mx(mr.right), my(mr.bottom)}, options);
                }
            break;
        }
        case 12: {
            const RECT r = GetObjectRectEx(obj, true);
            // An array can't take a rectangle directly, so the target is turned into edge deltas.
            // ResizeObject does the refresh itself, hence the return here.
            ResizeObject(obj,
                         {ClampToInt(int64_t{n.left} - r.left), ClampToInt(int64_t{n.top} - r.top),
                          ClampToInt(int64_t{n.right} - r.right), ClampToInt(int64_t{n.bottom} - r.bottom)},
                         r);
            return 1;
        }
        case 16:
            // The end points take the rectangle whatever the options say: the record's later bytes
            // are the extension lengths, not a second point pair.
            if (auto* d = obj.as<docmodel::DimensionData>()) {
                d->start = {n.left, n.top};
                d->end = {n.right, n.bottom};
            }
            break;
        case 17:
            if (auto* c = obj.as<docmodel::ConnectorData>()) {
                // Option 0x10 moves just the start, option 0x01 just the end, and with neither of
                // them both ends are set.
                if (options & 0x10) {
                    c->start.x = n.left;
                    c->start.y = n.top;
                } else {
                    if (!(options & 0x01)) {
                        c->start.x = n.left;
                        c->start.y = n.top;
                    }
                    c->end.x = n.right;
                    c->end.y = n.bottom;
                }
            }
            break;
        case 20:
            if (auto* b = obj.as<docmodel::ActionButtonData>(); b && b->inner)
                FitObjectToRect(*b->inner, n, options);
            break;
        case 24:
            if (auto* p = obj.as<docmodel::PresetData>()) p->shapeRect = n;
            break;
        default:
            return 1;
    }
    Refresh(obj, old);
    return 1;
}

// Moves single edges by the deltas in d. The answer 0 tells the caller that paths, groups and
// arrays are not handled here; kinds without geometry and connectors give 1 and stay unchanged.
int ResizeObjectEdges(ObjectRecord& obj, RECT d) {
    ApplyLocks(obj, d);
    const int k = obj.kind;
    if (!HasGeometry(k) || k == 17) return 1;
    if (k == 6 || k == 10 || k == 12) return 0;
    const RECT old = GetObjectRect(obj);
    if (k == 1 || k == 16 || k == 24) {
        const Pair p = EditedPair(obj);
        // The left delta goes to whichever end is further left, so the direction survives: with x1
        // = 80, x2 = 20 and d.left = -5, x2 becomes 15. When both are equal, the second end counts
        // as the left one.
        if (*p.x1 < *p.x2) {
            *p.x1 = Add(*p.x1, d.left);
            *p.x2 = Add(*p.x2, d.right);
        } else {
            *p.x2 = Add(*p.x2, d.left);
            *p.x1 = Add(*p.x1, d.right);
        }
        if (*p.y1 < *p.y2) {
            *p.y1 = Add(*p.y1, d.top);
            *p.y2 = Add(*p.y2, d.bottom);
        } else {
            *p.y1 = Add(*p.y1, d.bottom);
            *p.y2 = Add(*p.y2, d.top);
        }
        // A line needs its frame recalculated and its sites scaled, and leaves here without the
        // full refresh.
        if (k == 1) {
            RecalcObjectFrame(obj);
            ScaleAttachedPoints(obj, old);
            return 1;
        }
    } else {
        obj.rect = {Add(obj.rect.left, d.left), Add(obj.rect.top, d.top), Add(obj.rect.right, d.right),
                    Add(obj.rect.bottom, d.bottom)};
        // An edge dragged past the opposite one leaves the rectangle reversed, so the corners are
        // put in order before the contents are adapted.
        NormalizeRect(obj.rect);
        AfterResize(obj);
    }
    Refresh(obj, old);
    return 1;
}

// Expresses the new frame as deltas from the present one and leaves the mapping to ResizeObject.
// An unchanged frame causes no work.
int SetObjectFrame(ObjectRecord& obj, const RECT& n) {
    const RECT f = obj.frame;
    const RECT d{ClampToInt(int64_t{n.left} - f.left), ClampToInt(int64_t{n.top} - f.top),
                 ClampToInt(int64_t{n.right} - f.right), ClampToInt(int64_t{n.bottom} - f.bottom)};
    if (d.left || d.top || d.right || d.bottom) ResizeObject(obj, d, f);
    return 1;
}

// Maps the object's coordinates from the reference rectangle p to p plus d. For a member of a
// group, p is the rectangle of the whole group, which keeps the members in proportion. p may also
// refer to the object's own frame, as in ResizeArrayObject, so read it before the geometry is
// refreshed.
int ResizeObject(ObjectRecord& obj, RECT d, const RECT& p) {
    // Works on this call's copy of d. What a group's lock clears is cleared for its members too,
    // while a member's lock affects that member alone.
    ApplyLocks(obj, d);
    const int k = obj.kind;
    if (!HasGeometry(k) || k == 17) return 0;
    const RECT entry = GetObjectRect(obj);
    const RECT n{Add(p.left, d.left), Add(p.top, d.top), Add(p.right, d.right), Add(p.bottom, d.bottom)};
    // Two coordinates scaled from the old rectangle, or moved by their own deltas when it has no extent.
    const auto scalePair = [&](int32_t& a, int32_t& b, bool horizontal) {
        const int32_t lo = horizontal ? p.left : p.top, hi = horizontal ? p.right : p.bottom;
        const int32_t nlo = horizontal ? n.left : n.top;
        const int32_t da = horizontal ? d.left : d.top, db = horizontal ? d.right : d.bottom;
        if (lo == hi) {
            a = Add(a, da);
            b = Add(b, db);
        } else {
            const double ns = horizontal ? double(n.right) - n.left : double(n.bottom) - n.top;
            // With p at 0..100 and d.right = 50 the new span is 150, so a coordinate of 40 goes to
            // 60.
            a = ScaleCoord(a, lo, nlo, ns, double(hi) - lo);
            b = ScaleCoord(b, lo, nlo, ns, double(hi) - lo);
        }
    };
    switch (k) {
        case 6:
            if (auto* path = obj.as<docmodel::PathData>())
                for (auto& pt : path->points) {
                    // MapCoord returns the value unchanged on an axis where p has no extent.
                    pt.x = MapCoord(pt.x, p.left, p.right, n.left, n.right);
                    pt.y = MapCoord(pt.y, p.top, p.bottom, n.top, n.bottom);
                }
            break;
        case 10:
            if (auto* members = docmodel::GroupMembers(obj))
                for (auto& m : *members)
                    if (m) ResizeObject(*m, d, p);
            UpdateObjectGeometry(obj, true, false);
            break;
        case 12:
            ResizeArrayObject(obj, n);
            // Cells grow to the right and downward, so the array is afterwards moved to put its
            // left top corner at the target.
            MoveObjectTo(&obj, {n.left, n.top});
            break;
        case 16:
        case 24: {
            const Pair pr = EditedPair(obj);
            scalePair(*pr.x1, *pr.x2, true);
            scalePair(*pr.y1, *pr.y2, false);
            break;
        }
        case 20:
            // The button's inner object is scaled first; the fall through then scales the button's
            // own rectangle.
            if (auto* b = obj.as<docmodel::ActionButtonData>(); b && b->inner) ResizeObject(*b->inner, d, p);
            [[fallthrough]];
        default:
            scalePair(obj.rect.left, obj.rect.right, true);
            scalePair(obj.rect.top, obj.rect.bottom, false);
            break;
    }
    // A line keeps its corners as they are, since their order is its direction.
    if (k != 1) NormalizeRect(obj.rect);
    AfterResize(obj);
    Refresh(obj, entry);
    return 1;
}

// Shares the new size between the number of cells, the gap and the cell size, one axis at a time.
// The flags say which of cell and gap are kept; what is not kept takes up the change.
void ResizeArrayObject(ObjectRecord& array, const RECT& n) {
    auto* a = array.as<docmodel::ArrayData>();
    if (!a || !a->templ) return;
    auto& grid = a->grid;
    ObjectRecord& child = *a->templ;
    const uint16_t flags = ArrayResizeFlags(grid);
    const RECT outer = GetObjectRect(array);
    // step refers into the grid, so assigning it changes the array. count is a copy, which is why
    // a new count is written to grid directly.
    struct Axis {
        int64_t newSize, cell, count, oldSize;
        int32_t& step;
        bool keepCell, keepGap;
    };
    // Both axes are set up from this copy before the child is resized, so the second axis still
    // works with the child's original height.
    const RECT cf = child.frame;
    Axis axes[2] = {
        {int64_t{n.right} - n.left + 1, int64_t{cf.right} - cf.left + 1, grid.columns,
         int64_t{outer.right} - outer.left + 1, grid.columnStep, (flags & kKeepCellWidth) != 0,
         (flags & kKeepColumnGap) != 0},
        {int64_t{n.bottom} - n.top + 1, int64_t{cf.bottom} - cf.top + 1, grid.rows,
         int64_t{outer.bottom} - outer.top + 1, grid.rowStep, (flags & kKeepCellHeight) != 0,
         (flags & kKeepRowGap) != 0},
    };
    for (int i = 0; i < 2; ++i) {
        Axis& x = axes[i];
        // The stored step is either the gap itself or the distance from one cell's start to the
        // next: a step of 30 with a cell of 20 leaves a gap of 10.
        const int64_t gap = grid.stepIsGap ? x.step : x.step - x.cell;
        int64_t grow = 0;
        if (x.keepCell && x.keepGap) {
            // No room per cell (gap plus cell of 0) leaves the count as it is.
            if (gap + x.cell != 0) {
                // Half a cell is added to round: with cell 20, gap 10 and a new size of 100 this
                // is 120 / 30 = 4 cells, which take 110; three would take 80.
                const int64_t count = SafeDiv(x.cell / 2 + gap + x.newSize, gap + x.cell);
                const int16_t c = static_cast<int16_t>(std::clamp<int64_t>(count, 0, 32767));
                (i == 0 ? grid.columns : grid.rows) = c;
            }
        } else if (x.keepCell) {
            if (x.count > 1) {
                // The space left by the cells is spread over the gaps: 5 cells of 20 in 200 leave
                // 100 for 4 gaps, so 25 each. With a single cell there is no gap to change.
                const int64_t g2 = SafeDiv(x.newSize - x.count * x.cell, x.count - 1);
                x.step = ClampToInt(grid.stepIsGap ? g2 : g2 + x.cell);
            }
        } else if (x.keepGap) {
            // The gaps are taken off first: 200 with 4 cells and gaps of 10 leaves 170, so a cell
            // becomes 42, and from 20 it grows by 22.
            if (x.count > 0) grow = SafeDiv(x.newSize - (x.count - 1) * gap, x.count) - x.cell;
        } else if (x.oldSize != 0) {
            // With nothing kept, cell and step grow by the same ratio, so the array looks enlarged
            // as a whole.
            const double w = double(x.newSize) / double(x.oldSize);
            grow = TruncToInt64(double(x.cell) * w - double(x.cell));
            if (x.count > 1) x.step = TruncToInt(x.step * w);
        }
        if (grow != 0) {
            // Just the right or the bottom edge moves, so the cell's left top corner stays and the
            // other axis is untouched.
            RECT delta{0, 0, i == 0 ? ClampToInt(grow) : 0, i == 1 ? ClampToInt(grow) : 0};
            ResizeObject(child, delta, child.frame);
        }
    }
}

}  // namespace geometry
