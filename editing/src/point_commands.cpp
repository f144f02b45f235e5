/*
 * Edits a path held as a flat list of points, where marks on the records tell the subpaths apart.
 * Commands that add, drop or reorder points split the list into pieces, change those, and join
 * them again, which rewrites the start, end and closing marks. Changing segment kinds, smoothing
 * and selecting whole subpaths work on the list in place. RunPointCommand picks the routine for a
 * command, and zero generally reports that it did nothing.
 */
#include "editing/point_commands.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/pointmath.h"
#include "geometry/bezier.h"
#include "geometry/curvefit.h"
#include "geometry/geomath.h"

namespace editing {

namespace {

// The bits of kindIn that survive a join. Start and closing marks are left out because JoinPieces
// sets them afresh from each record's position.
constexpr uint16_t kKeepIn = kEditSelected | kEditMoved | kEditSegmentBits;

// One subpath taken out of the list; its start and end marks are rewritten when the list is joined.
struct Piece {
    // A copy of the records, so a command can give up halfway without having touched the list.
    EditList points;
    bool closed = false;
    bool marked() const {
        return std::any_of(points.begin(), points.end(), [](const EditPoint& p) { return p.selected(); });
    }
};

std::vector<Piece> SplitPieces(const EditList& list) {
    std::vector<Piece> pieces;
    for (const Subpath& s : FindSubpaths(list))
        pieces.push_back({EditList(list.begin() + s.first, list.begin() + s.last + 1), s.closed});
    return pieces;
}

// Rewrites every start and end mark from the pieces: a closed piece keeps the kinds of its closing
// segment, an open one starts and ends plainly.
EditList JoinPieces(std::vector<Piece>& pieces) {
    // Pieces left empty, for example after a deletion, vanish here. Commands may therefore leave
    // stale marks on the records they move, but must set Piece::closed correctly, since that is
    // what decides the closing marks.
    EditList out;
    for (Piece& piece : pieces) {
        if (piece.points.empty()) continue;
        // A single point has no segment to close with, so a closed piece reduced to one point
        // becomes open.
        const bool closed = piece.closed && piece.points.size() >= 2;
        for (size_t k = 0; k < piece.points.size(); ++k) {
            EditPoint r = piece.points[k];
            r.kindIn &= kKeepIn;
            r.kindOut &= kEditSegmentBits;
            if (k == 0) {
                r.kindIn = closed ? static_cast<uint16_t>(r.kindIn | kEditStart | kEditClosedStart)
                                  : static_cast<uint16_t>((r.kindIn & (kEditSelected | kEditMoved)) | kEditStart);
            }
            if (k + 1 == piece.points.size()) {
                r.kindOut = closed ? static_cast<uint16_t>(r.kindOut | kEditEnd | kEditClosedEnd)
                                   : static_cast<uint16_t>(kEditEnd | kEditLine);
            }
            // This runs after the kinds are final, so a side that is not a curve has its handle on
            // the anchor, including the outer sides of an open piece.
            if (!(r.kindIn & kEditCurve)) r.handleIn = r.anchor;
            if (!(r.kindOut & kEditCurve)) r.handleOut = r.anchor;
            out.push_back(r);
        }
    }
    // Earlier kEditLast marks were masked off in the loop, so exactly one record carries it, the
    // last one.
    if (!out.empty()) out.back().kindOut |= kEditLast;
    return out;
}

POINT Mid(POINT a, POINT b) {
    // The sum is formed in 64 bits, as two large coordinates could overflow a LONG.
    return {static_cast<LONG>((int64_t{a.x} + b.x) / 2), static_cast<LONG>((int64_t{a.y} + b.y) / 2)};
}
// A point one third of the way, used for the handles of a straight segment: from (0,0) to (90,0)
// it gives (30,0).
POINT Third(POINT from, POINT to) {
    return {static_cast<LONG>(from.x + (int64_t{to.x} - from.x) / 3),
            static_cast<LONG>(from.y + (int64_t{to.y} - from.y) / 3)};
}
// Moves p by the step from offsetFrom to offsetTo. This carries a handle along when its anchor
// moves: anchor (20,30) with handle (26,30), moved to (10,10), gives the handle (16,10).
POINT Plus(POINT p, POINT offsetFrom, POINT offsetTo) {
    return {static_cast<LONG>(p.x + (int64_t{offsetTo.x} - offsetFrom.x)),
            static_cast<LONG>(p.y + (int64_t{offsetTo.y} - offsetFrom.y))};
}

void SetSegment(uint16_t& kind, uint16_t segment) {
    kind = static_cast<uint16_t>((kind & ~kEditSegmentBits) | segment);
}

// The piece the other way round: each record's handles and segment kinds change sides.
void ReversePiece(Piece& piece) {
    std::reverse(piece.points.begin(), piece.points.end());
    for (EditPoint& r : piece.points) {
        const uint16_t in = r.kindIn, out = r.kindOut;
        // Selection and moved marks live in kindIn, so they stay on that side while the segment
        // bits cross over. Start and end marks are dropped for JoinPieces to rebuild.
        r.kindIn = static_cast<uint16_t>((in & (kEditSelected | kEditMoved)) | (out & kEditSegmentBits));
        r.kindOut = in & kEditSegmentBits;
        std::swap(r.handleIn, r.handleOut);
    }
}

// The closed piece's records from k round the ring to k again (k present twice).
EditList Ring(const Piece& piece, size_t k) {
    // For three points and k = 1 the result is 1, 2, 0, 1. The piece must not be empty, because
    // the index is taken modulo its size.
    EditList out;
    const size_t n = piece.points.size();
    for (size_t i = 0; i <= n; ++i) out.push_back(piece.points[(k + i) % n]);
    return out;
}

size_t FirstSelected(const Piece& piece) {
    for (size_t k = 0; k < piece.points.size(); ++k)
        if (piece.points[k].selected()) return k;
    // The size stands for "none selected", so callers index with the result only for pieces known
    // to be marked.
    return piece.points.size();
}

std::vector<size_t> MarkedPieces(const std::vector<Piece>& pieces) {
    std::vector<size_t> out;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].marked()) out.push_back(i);
    return out;
}

// Places `joined` where pieces[a] was and drops pieces[b] (a < b).
void Replace(std::vector<Piece>& pieces, size_t a, size_t b, Piece joined) {
    // Assigning before erasing, with a < b, keeps both indices valid; erasing b shifts just the
    // pieces behind it.
    pieces[a] = std::move(joined);
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));
}

// Merges a non-empty run into one record at the mean of its anchors. The incoming kind comes from
// the first record and the outgoing side from the last, whose handle keeps its offset. Anchors
// (0,0), (10,0) and (20,30) give (10,10).
EditPoint AverageEditPoints(std::span<const EditPoint> run) {
    EditPoint r = run.front();
    int64_t x = 0, y = 0;
    for (const EditPoint& p : run) {
        x += p.anchor.x;
        y += p.anchor.y;
    }
    const auto n = static_cast<int64_t>(run.size());
    r.anchor = {static_cast<LONG>(x / n), static_cast<LONG>(y / n)};
    const EditPoint& last = run.back();
    r.kindOut = last.kindOut;
    r.handleOut = last.hasHandleOut() ? Plus(r.anchor, last.anchor, last.handleOut) : r.anchor;
    return r;
}

// The points a run of records passes through, curves flattened.
std::vector<POINT> RunPolyline(std::span<const EditPoint> run) {
    std::vector<POINT> out{run.front().anchor};
    std::array<POINT, 51> flat{};
    for (size_t k = 0; k + 1 < run.size(); ++k) {
        const EditPoint &a = run[k], &b = run[k + 1];
        if (a.hasHandleOut() || b.hasHandleIn()) {
            const int n = geometry::FlattenBezier(geometry::Bezier{{a.anchor, a.handleOut, b.handleIn, b.anchor}}, flat);
            // The first flattened point is skipped because a.anchor is already in the output;
            // taking the minimum with n keeps the range valid when n is 0.
            out.insert(out.end(), flat.begin() + std::min(n, 1), flat.begin() + n);
        } else {
            out.push_back(b.anchor);
        }
    }
    return out;
}

}  // namespace

// A subpath ends at an end mark or just before the next start mark, whichever comes first, so
// every record falls into exactly one subpath. A lone point is not reported as closed.
std::vector<Subpath> FindSubpaths(const EditList& list) {
    std::vector<Subpath> out;
    size_t i = 0;
    while (i < list.size()) {
        Subpath s{i, i, false};
        while (s.last + 1 < list.size() && !list[s.last].endsSubpath() && !list[s.last + 1].startsSubpath()) ++s.last;
        s.closed = s.last > s.first && list[s.last].closesSubpath();
        out.push_back(s);
        i = s.last + 1;
    }
    return out;
}

int CountSelectedPoints(const EditList& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const EditPoint& p) { return p.selected(); }));
}

// An empty list gets one point at the client centre, and a list of one selected point gets a
// second point beside it. Otherwise a point is inserted after each selected one. Returns 0 when
// the list has points but none is selected.
int AddEditPoints(EditList& list, const PointCommandEnv& env) {
    if (list.empty()) {
        const POINT c = env.clientCentre;
        list.push_back({kEditStart, kEditLast | kEditEnd | kEditLine, 0, 0, c, c, c});
        return 1;
    }
    if (CountSelectedPoints(list) == 0) return 0;
    if (list.size() == 1) {
        EditPoint second = list[0];
        // Assigning the kind outright also drops the selection copied from the first point, so the
        // new point starts unselected. JoinPieces below supplies the remaining marks.
        second.kindIn = kEditLine;
        second.anchor = {list[0].anchor.x + env.offsetFor20px, list[0].anchor.y + env.offsetFor20px};
        list.push_back(second);
        std::vector<Piece> one{{std::move(list), false}};
        list = JoinPieces(one);
        return 1;
    }
    std::vector<Piece> pieces = SplitPieces(list);
    for (Piece& piece : pieces) {
        EditList out;
        const size_t n = piece.points.size();
        for (size_t k = 0; k < n; ++k) {
            const EditPoint& p = piece.points[k];
            out.push_back(p);
            if (!p.selected()) continue;
            const EditPoint& next = piece.points[(k + 1) % n];  // the subpath's first after its end
            EditPoint added;
            added.anchor = Mid(p.anchor, next.anchor);
            added.kindIn = p.hasHandleOut() ? kEditCurve : kEditLine;
            // The new handles lie halfway to the neighbours: between (0,0) and (100,0), curved on
            // both sides, the point is (50,0) with handles (25,0) and (75,0).
            added.handleIn = p.hasHandleOut() ? Mid(added.anchor, p.anchor) : added.anchor;
            // The last point of an open piece has no segment leading back to the first, so the
            // outgoing side is a line there even if the first point has a handle.
            added.kindOut = next.hasHandleIn() && (k + 1 < n || piece.closed) ? kEditCurve : kEditLine;
            added.handleOut = (added.kindOut & kEditCurve) ? Mid(added.anchor, next.anchor) : added.anchor;
            out.push_back(added);
        }
        piece.points = std::move(out);
    }
    list = JoinPieces(pieces);
    return 1;
}

// Points are removed inside their piece, so subpaths never run together. A piece losing all its
// points is dropped by JoinPieces, and a closed one stays closed while two points remain.
int DeleteEditPoints(EditList& list) {
    std::vector<Piece> pieces = SplitPieces(list);
    for (Piece& piece : pieces) {
        const bool headGone = !piece.points.empty() && piece.points.front().selected();
        std::erase_if(piece.points, [](const EditPoint& p) { return p.selected(); });
        // A new first point of a closed subpath closes it with a straight segment.
        if (headGone && piece.closed && !piece.points.empty()) SetSegment(piece.points.front().kindIn, 0);
    }
    list = JoinPieces(pieces);
    return 1;
}

// Changes each segment whose two ends are both selected, including the closing one of a closed
// subpath. No point is added or moved, so the marks stay valid without a join. Returns 1 when some
// segment kind really changed, so repeating the command gives 0.
int SetSegmentKind(EditList& list, int command) {
    if (CountSelectedPoints(list) < 2) return 0;
    bool changed = false;
    for (const Subpath& s : FindSubpaths(list)) {
        for (size_t k = s.first; k <= s.last; ++k) {
            // The last point of an open subpath starts no segment.
            if (k == s.last && !s.closed) break;
            EditPoint& p = list[k];
            EditPoint& q = list[k == s.last ? s.first : k + 1];
            if (!p.selected() || !q.selected() || &p == &q) continue;
            const EditPoint before[2] = {p, q};
            if (command == kCmdStraighten) {
                SetSegment(p.kindOut, kEditLine);
                SetSegment(q.kindIn, kEditLine);
            } else {
                // Just the missing handles are made, so a side that is already curved keeps its
                // shape. A straight segment from (0,0) to (90,0) gets the handles (30,0) and
                // (60,0).
                if (!p.hasHandleOut()) {
                    p.handleOut = Third(p.anchor, q.anchor);
                    SetSegment(p.kindOut, kEditCurve);
                }
                if (!q.hasHandleIn()) {
                    q.handleIn = Third(q.anchor, p.anchor);
                    SetSegment(q.kindIn, kEditCurve);
                }
            }
            changed |= before[0].kindOut != p.kindOut || before[1].kindIn != q.kindIn;
        }
    }
    return changed ? 1 : 0;
}

// Replaces each run of neighbouring selected points by one averaged point. Pieces of three points
// or fewer are left alone, and so is a selected point with no selected neighbour.
int MergeEditPoints(EditList& list) {
    if (CountSelectedPoints(list) < 2) return 0;
    const size_t before = list.size();
    std::vector<Piece> pieces = SplitPieces(list);
    for (Piece& piece : pieces) {
        EditList& pts = piece.points;
        if (pts.size() <= 3) continue;
        if (piece.closed && pts.front().selected()) {
            const auto free = std::find_if(pts.begin(), pts.end(), [](const EditPoint& p) { return !p.selected(); });
            if (free == pts.end()) continue;  // every point selected: nothing to merge into
            // Starting the closed piece at an unselected point keeps a run across the seam in one
            // stretch: with A and D selected, A B C D becomes B C D A, and D and A merge.
            std::rotate(pts.begin(), free, pts.end());
        }
        EditList out;
        for (size_t k = 0; k < pts.size();) {
            size_t e = k;
            while (pts[k].selected() && e + 1 < pts.size() && pts[e + 1].selected()) ++e;
            out.push_back(e > k ? AverageEditPoints(std::span(pts).subspan(k, e - k + 1)) : pts[k]);
            k = e + 1;
        }
        pts = std::move(out);
    }
    list = JoinPieces(pieces);
    return list.size() != before ? 1 : 0;
}

// Turns two selected end points into one at their midpoint, either closing one open piece or
// linking two. Other selections return 0 with the list untouched.
int WeldEndPoints(EditList& list) {
    if (CountSelectedPoints(list) != 2) return 0;
    std::vector<Piece> pieces = SplitPieces(list);
    std::vector<size_t> marked = MarkedPieces(pieces);
    // Compares addresses, so p must be an element of that very piece and not a copy of it.
    const auto isEnd = [](const Piece& piece, const EditPoint& p) {
        return !piece.closed && (&p == &piece.points.front() || &p == &piece.points.back());
    };
    if (marked.size() == 1) {
        Piece& piece = pieces[marked[0]];
        EditList& pts = piece.points;
        // At least three points are required, since the weld removes one and a closed piece needs
        // two.
        if (piece.closed || pts.size() < 3 || !pts.front().selected() || !pts.back().selected()) return 0;
        EditPoint& first = pts.front();
        const EditPoint last = pts.back();
        first.anchor = Mid(first.anchor, last.anchor);
        // The first point takes over the incoming side of the last, which becomes the closing
        // segment. The last point can then be removed.
        first.handleIn = last.hasHandleIn() ? Plus(first.anchor, last.anchor, last.handleIn) : first.anchor;
        SetSegment(first.kindIn, last.kindIn & kEditSegmentBits);
        pts.pop_back();
        piece.closed = true;
        list = JoinPieces(pieces);
        return 1;
    }
    if (marked.size() != 2) return 0;
    Piece a = pieces[marked[0]], b = pieces[marked[1]];
    const size_t ka = FirstSelected(a), kb = FirstSelected(b);
    if (!isEnd(a, a.points[ka]) || !isEnd(b, b.points[kb])) return 0;
    // Afterwards the selected end is the last of a and the first of b, whichever ends were chosen.
    // A piece of one point is both ends at once and needs no turning.
    if (ka == 0 && a.points.size() > 1) ReversePiece(a);
    if (kb + 1 == b.points.size() && kb > 0) ReversePiece(b);
    EditPoint& x = a.points.back();
    const EditPoint y = b.points.front();
    x.anchor = Mid(x.anchor, y.anchor);
    x.handleOut = y.hasHandleOut() ? Plus(x.anchor, y.anchor, y.handleOut) : x.anchor;
    SetSegment(x.kindOut, y.kindOut & kEditSegmentBits);
    // The first point of b is skipped because x already stands for it: pieces of 3 and 4 points
    // give one of 6.
    a.points.insert(a.points.end(), b.points.begin() + 1, b.points.end());
    Replace(pieces, marked[0], marked[1], std::move(a));
    list = JoinPieces(pieces);
    return 1;
}

// Splits at each selected point, which then appears as the end of one piece and the start of the
// next. In an open path A B C D, breaking at B gives A B and B C D.
int BreakAtEditPoints(EditList& list) {
    if (CountSelectedPoints(list) < 1 || list.size() < 2) return 0;
    std::vector<Piece> pieces;
    for (const Piece& piece : SplitPieces(list)) {
        EditList run;
        bool opened = false;
        if (piece.closed && piece.marked()) {
            // The ring is cut at its first selected point, which then stands at both ends. With A
            // and C selected, A B C D becomes A B C D A and is split into A B C and C D A.
            run = Ring(piece, FirstSelected(piece));
            opened = true;
        } else {
            run = piece.points;
        }
        Piece current;
        for (size_t k = 0; k < run.size(); ++k) {
            current.points.push_back(run[k]);
            // Every selected point inside the run ends one piece and starts the next.
            if (run[k].selected() && k > 0 && k + 1 < run.size()) {
                pieces.push_back(std::move(current));
                current = Piece{};
                current.points.push_back(run[k]);
            }
        }
        // A closed piece without a selected point passes through whole and stays closed.
        current.closed = piece.closed && !opened;
        pieces.push_back(std::move(current));
    }
    list = JoinPieces(pieces);
    return 1;
}

// Extends the selection to every point of each subpath that has one selected. The result is the
// number of points in those subpaths, not a plain 0 or 1.
int SelectEditSubpaths(EditList& list) {
    int selected = 0;
    for (const Subpath& s : FindSubpaths(list)) {
        bool any = false;
        for (size_t k = s.first; k <= s.last; ++k) any |= list[k].selected();
        if (!any) continue;
        for (size_t k = s.first; k <= s.last; ++k) list[k].kindIn |= kEditSelected;
        selected += static_cast<int>(s.last - s.first + 1);
    }
    return selected;
}

int ReverseEditSubpaths(EditList& list) {
    std::vector<Piece> pieces = SplitPieces(list);
    bool any = false;
    for (Piece& piece : pieces) {
        if (!piece.marked()) continue;
        ReversePiece(piece);
        any = true;
    }
    // The pieces are copies, so with nothing selected the list is left exactly as it was.
    if (!any) return 0;
    list = JoinPieces(pieces);
    return 1;
}

// Connects with straight segments and keeps all the points, where WeldEndPoints merges two into
// one. One marked piece is closed; with more, the first two in list order are joined. Failures
// report through env.message, when set, and return before the list is assigned.
int JoinEditEnds(EditList& list, const PointCommandEnv& env) {
    std::vector<Piece> pieces = SplitPieces(list);
    const std::vector<size_t> marked = MarkedPieces(pieces);
    const auto fail = [&] {
        if (env.message) env.message(kNoEndsMessage);
        return 0;
    };
    if (marked.empty()) return fail();
    if (marked.size() == 1) {
        Piece& piece = pieces[marked[0]];
        if (piece.closed || piece.points.size() < 2) return fail();
        piece.closed = true;
        EditPoint &first = piece.points.front(), &last = piece.points.back();
        SetSegment(first.kindIn, kEditLine);
        SetSegment(last.kindOut, kEditLine);
        list = JoinPieces(pieces);
        return 1;
    }
    Piece a = pieces[marked[0]], b = pieces[marked[1]];
    size_t ka = FirstSelected(a), kb = FirstSelected(b);
    // A closed piece can be joined at any point, an open one just at an end. Where a piece has
    // several selected points, the first one decides.
    const auto usable = [](const Piece& p, size_t k) { return p.closed || k == 0 || k + 1 == p.points.size(); };
    if (!usable(a, ka) || !usable(b, kb)) return fail();
    Piece joined;
    // As in welding, the pieces are turned so that the chosen ends meet, and the two sides facing
    // each other become one line.
    if (!a.closed && !b.closed) {
        if (ka == 0 && a.points.size() > 1) ReversePiece(a);
        if (kb + 1 == b.points.size() && kb > 0) ReversePiece(b);
        SetSegment(a.points.back().kindOut, kEditLine);
        SetSegment(b.points.front().kindIn, kEditLine);
        joined.points = std::move(a.points);
        joined.points.insert(joined.points.end(), b.points.begin(), b.points.end());
    } else {
        // The closed one is spliced into the other as a ring that starts and ends at its point.
        const bool bothClosed = a.closed && b.closed;
        // When just one piece is open it is the outer one, so the result keeps its two free ends.
        // When both are closed, a is the outer one.
        Piece& outer = (a.closed && !b.closed) ? b : a;
        Piece& inner = (&outer == &a) ? b : a;
        const size_t ko = (&outer == &a) ? ka : kb, ki = (&outer == &a) ? kb : ka;
        EditList ring = Ring(inner, ki);
        SetSegment(ring.front().kindIn, kEditLine);
        SetSegment(ring.back().kindOut, kEditLine);
        EditList& o = outer.points;
        joined.points.assign(o.begin(), o.begin() + static_cast<std::ptrdiff_t>(ko) + 1);
        SetSegment(joined.points.back().kindOut, kEditLine);
        joined.points.insert(joined.points.end(), ring.begin(), ring.end());
        // The outer point appears twice, once to leave for the ring and once on the return. With A
        // B C joined at B and X Y Z at Y, the order is A B Y Z X Y B C. This second copy keeps the
        // original outgoing side, so the outer path continues as before.
        EditPoint back = o[ko];
        SetSegment(back.kindIn, kEditLine);
        joined.points.push_back(back);
        joined.points.insert(joined.points.end(), o.begin() + static_cast<std::ptrdiff_t>(ko) + 1, o.end());
        joined.closed = bothClosed;
        if (bothClosed) {
            SetSegment(joined.points.front().kindIn, kEditLine);
            SetSegment(joined.points.back().kindOut, kEditLine);
        }
    }
    // MarkedPieces lists indices in rising order, which gives Replace the a < b it needs.
    Replace(pieces, marked[0], marked[1], std::move(joined));
    list = JoinPieces(pieces);
    return 1;
}

// Replaces each run of five or more selected neighbours by its two end points and one fitted
// segment. Shorter runs, and pieces of five points or fewer, stay as they are. Runs are not
// followed across the seam of a closed piece.
int FitEditRuns(EditList& list) {
    if (CountSelectedPoints(list) < 4) return 0;
    std::vector<Piece> pieces = SplitPieces(list);
    bool changed = false;
    for (Piece& piece : pieces) {
        EditList& pts = piece.points;
        if (pts.size() <= 5) continue;
        EditList out;
        for (size_t k = 0; k < pts.size();) {
            size_t e = k;
            while (pts[k].selected() && e + 1 < pts.size() && pts[e + 1].selected()) ++e;
            if (e - k + 1 < 5) {
                out.insert(out.end(), pts.begin() + static_cast<std::ptrdiff_t>(k), pts.begin() + static_cast<std::ptrdiff_t>(e) + 1);
                k = e + 1;
                continue;
            }
            const std::span<const EditPoint> run(pts.data() + k, e - k + 1);
            const std::vector<POINT> through = RunPolyline(run);
            POINT fit[4];
            const int n = geometry::FitCubicBezier(through, fit);
            // The ends are copied with their outer sides intact, so the segments before and after
            // the run do not change. With points 2 to 6 of seven selected, points 1, 2, 6 and 7
            // remain.
            EditPoint first = run.front(), last = run.back();
            // Four fitted points give a curve, whose two middle points become the handles; with
            // any other result the run becomes a straight line.
            if (n == 4) {
                SetSegment(first.kindOut, kEditCurve);
                first.handleOut = fit[1];
                SetSegment(last.kindIn, kEditCurve);
                last.handleIn = fit[2];
            } else {
                SetSegment(first.kindOut, kEditLine);
                SetSegment(last.kindIn, kEditLine);
            }
            out.push_back(first);
            out.push_back(last);
            changed = true;
            k = e + 1;
        }
        pts = std::move(out);
    }
    if (!changed) return 0;
    list = JoinPieces(pieces);
    return 1;
}

// Turns both handles of each selected point onto one line through the anchor, keeping their
// lengths apart from rounding. Points with no handle on either side are skipped, as are the ends
// of open subpaths.
int SmoothEditPoints(EditList& list) {
    bool changed = false;
    for (const Subpath& s : FindSubpaths(list)) {
        for (size_t k = s.first; k <= s.last; ++k) {
            EditPoint& p = list[k];
            if (!p.selected() || (k == s.last && !s.closed)) continue;
            if (!p.hasHandleIn() && !p.hasHandleOut()) continue;
            const EditPoint* next = k < s.last ? &list[k + 1] : (s.closed ? &list[s.first] : nullptr);
            const EditPoint* prev = k > s.first ? &list[k - 1] : (s.closed ? &list[s.last] : nullptr);
            const EditPoint before = p;
            if (!p.hasHandleOut()) {
                // A missing handle is first laid a third of the way to the neighbour. At the start
                // of an open subpath there is no previous point, so handleIn falls on the anchor
                // and the check below restores the record.
                p.handleOut = next ? Third(p.anchor, next->anchor) : p.anchor;
                SetSegment(p.kindOut, kEditCurve);
            }
            if (!p.hasHandleIn()) {
                p.handleIn = prev ? Third(p.anchor, prev->anchor) : p.anchor;
                SetSegment(p.kindIn, kEditCurve);
            }
            const auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
            if (same(p.handleOut, p.anchor) || same(p.handleIn, p.anchor)) {
                p = before;  // a handle without a direction
                continue;
            }
            const int b = base::GetLinePointAngle(p.anchor, p.handleOut);
            const int d = base::GetLinePointAngle(p.anchor, p.handleIn);
            // Angles run to 3600 for a full turn. Turning the incoming direction by half a turn
            // makes it comparable with the outgoing one: 0 and 2000 become 0 and 200, which
            // average to 100, and the incoming handle then points to 1900.
            const int dOpp = d + 1800 >= 3600 ? d - 1800 : d + 1800;
            int e = (b + dOpp) / 2;
            // Averaging across 0 points the opposite way: turn back onto the bisector.
            if (std::abs(b - dOpp) > 1800) e = e >= 1800 ? e - 1800 : e + 1800;
            const int eIn = e >= 1800 ? e - 1800 : e + 1800;
            // Both lengths are measured before either handle is overwritten.
            const int32_t lenOut = geometry::GetDistance(p.anchor, p.handleOut);
            const int32_t lenIn = geometry::GetDistance(p.anchor, p.handleIn);
            const POINT out = geometry::GetPolarPoint(e, lenOut), in = geometry::GetPolarPoint(eIn, lenIn);
            p.handleOut = {p.anchor.x + out.x, p.anchor.y + out.y};
            p.handleIn = {p.anchor.x + in.x, p.anchor.y + in.y};
            changed = true;
        }
    }
    return changed ? 1 : 0;
}

int RunPointCommand(int command, EditList& list, const PointCommandEnv& env) {
    switch (command) {
        case kCmdAddPoints:
            return AddEditPoints(list, env);
        case kCmdDeletePoints:
            return DeleteEditPoints(list);
        case kCmdStraighten:
        case kCmdCurve:
            return SetSegmentKind(list, command);
        case kCmdMergeOrWeld: {
            if (CountSelectedPoints(list) < 2) return 0;
            // Welding is tried first, as it accepts just two selected ends; merging runs when it
            // declines. The message appears when neither changes anything, but not when fewer than
            // two points are selected.
            if (WeldEndPoints(list) || MergeEditPoints(list)) return 1;
            if (env.message) env.message(kNoEndsMessage);
            return 0;
        }
        case kCmdBreak:
            return BreakAtEditPoints(list);
        case kCmdSelectSubpaths:
            return SelectEditSubpaths(list);
        case kCmdReverse:
            return ReverseEditSubpaths(list);
        case kCmdJoinEnds:
            return JoinEditEnds(list, env);
        case kCmdFitRuns:
            return FitEditRuns(list);
        case kCmdSmooth:
            return SmoothEditPoints(list);
        default:
            return 0;
    }
}

}  // namespace editing
