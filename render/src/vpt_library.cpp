/*
 * Reads pattern files from bytes into memory and draws a pattern's elements scaled into a motif
 * rectangle. Load fills two tables, one from the program folder and one from an optional custom
 * folder, and FindPattern maps a kind number onto one of them. Reading checks records against the
 * bytes left and keeps the patterns completed before any damage. Drawing first turns an element's
 * points into device subpaths, then hands these to the painter as polygons or polylines. Pointers
 * into the tables hold only until the next Load or Free.
 */
#include <algorithm>
#include <cmath>

#include "base/kfile.h"
#include "base/paths.h"
#include "docmodel/object_ops.h"
#include "docmodel/record_io.h"
#include "geometry/bezier.h"
#include "geometry/numeric.h"
#include "geometry/objectoutline.h"
#include "geometry/pathpointarray.h"
#include "platform/byte_cursor.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "render/painter.h"
#include "render/pattern_fill.h"

using base::AddPathToName;
using base::KFile;

namespace render {

namespace {

constexpr uint32_t kMagic = 0x75493ECA;
constexpr size_t kHeaderSize = 256, kCountBlockSize = 8, kPatternRecordSize = 98, kElementRecordSize = 56;
constexpr uint16_t kCountTag = 420, kPatternTag = 422, kElementTag = 424;
constexpr int kMaxSubpathPoints = 7950;

// Stops at the first bad element with damaged set and false returned. Elements read before it stay
// in the pattern, which the caller then drops.
bool ReadElements(platform::ByteReader& in, VectorPattern& pattern, int count, bool& damaged) {
    for (int e = 0; e < count; ++e) {
        if (in.remaining() < kElementRecordSize) return damaged = true, false;
        platform::ByteReader rec = in.sub(kElementRecordSize);
        if (rec.u16() != kElementTag) return damaged = true, false;
        rec.skip(4);
        VectorElement el;
        el.pointCount = rec.i16();
        docmodel::ReadColorRecord(rec, el.fill);
        docmodel::ReadLineRecord(rec, el.line);
        // Checked before the resize, and by division: a count that the remaining bytes cannot hold
        // allocates nothing, and no product can overflow.
        if (el.pointCount < 0 || in.remaining() / docmodel::kPathPointSize < size_t(el.pointCount))
            return damaged = true, false;
        el.points.resize(size_t(el.pointCount));
        for (auto& p : el.points) docmodel::ReadPathPoint(in, p);
        if (!in.ok()) return damaged = true, false;
        pattern.elements.push_back(std::move(el));
    }
    return true;
}

}  // namespace

// accepted stays false when the magic number or the count block is wrong. damaged means a valid
// start with a fault later on; the patterns completed before the fault are kept.
PatternFileRead ReadPatternBytes(std::span<const uint8_t> bytes) {
    PatternFileRead out;
    platform::ByteReader in(bytes);
    platform::ByteReader header = in.sub(kHeaderSize);
    header.skip(128);
    if (!header.ok() || header.u32() != kMagic) return out;
    platform::ByteReader block = in.sub(kCountBlockSize);
    const uint16_t tag = block.u16();
    block.skip(4);
    const int16_t count = block.i16();
    if (!block.ok() || tag != kCountTag) return out;
    out.accepted = true;
    if (count < 0) {
        out.damaged = true;
        return out;
    }
    // Every record needs its 98 bytes: a count beyond what remains is damage, found as reading goes.
    out.patterns.reserve(std::min<size_t>(size_t(count), in.remaining() / kPatternRecordSize));
    for (int i = 0; i < count; ++i) {
        if (in.remaining() < kPatternRecordSize) {
            out.damaged = true;
            break;
        }
        platform::ByteReader rec = in.sub(kPatternRecordSize);
        const uint16_t recTag = rec.u16();
        const uint32_t length = rec.u32();
        VectorPattern pattern;
        if (recTag != kPatternTag) {
            if (length < kPatternRecordSize || length - kPatternRecordSize > in.remaining()) {
                out.damaged = true;
                break;
            }
            // length includes the 98 bytes already taken, so a record of length 150 skips 52 more.
            in.skip(length - kPatternRecordSize);
            // An empty pattern holds the place of a record with another tag, so that the patterns
            // after it keep their index.
            out.patterns.push_back(std::move(pattern));
            ++out.count;
            continue;
        }
        docmodel::FillRecord fill;
        docmodel::ReadFillRecord(rec, fill);
        pattern.transparency = docmodel::GetFillAlpha(&fill);
        rec.skip(2);
        pattern.fillColourFlag = rec.u16();
        rec.skip(14);
        pattern.width = rec.i32();
        pattern.height = rec.i32();
        const int16_t elements = rec.i16();
        pattern.present = true;
        if (elements < 0 || !ReadElements(in, pattern, elements, out.damaged)) {
            out.damaged = true;
            break;
        }
        out.patterns.push_back(std::move(pattern));
        ++out.count;
    }
    out.patterns.resize(size_t(out.count));
    return out;
}

// No value means there was no file to use: absent, not openable or not accepted, all without a
// message. A short read, or a length below 0 or above 1 GiB, shows message 6501 and gives an empty
// table instead.
std::optional<std::vector<VectorPattern>> VptPatternLibrary::ReadFile(const std::filesystem::path& path, int* count) {
    if (count) *count = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    KFile file;
    const auto fail = [&]() -> std::optional<std::vector<VectorPattern>> {
        std::u16string text(platform::LoadString(6501));
        const std::u16string name = platform::ToUtf16(path.string());
        if (auto at = text.find(u'%'); at != std::u16string::npos) text.replace(at, 1, name);
        platform::Services::Current().Messages().ShowText(std::move(text), 6501);
        return std::vector<VectorPattern>{};
    };
    if (!file.OpenPath(path, KFile::modeRead | KFile::shareDenyWrite)) return std::nullopt;
    const int64_t length = file.GetLength();
    if (length < 0 || length > (int64_t(1) << 30)) return fail();
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (length > 0 && file.Read(bytes.data(), UINT(length)) != UINT(length)) return fail();
    PatternFileRead read = ReadPatternBytes(bytes);
    if (!read.accepted) return std::nullopt;
    if (count) *count = read.count;
    return std::move(read.patterns);
}

// The old tables are freed first, so a file that cannot be read leaves its table empty rather than
// filled with earlier patterns.
void VptPatternLibrary::Load(const std::filesystem::path& programFolder,
                             const std::optional<std::filesystem::path>& customFolder) {
    Free();
    libraryPath = std::filesystem::path(std::string(AddPathToName(programFolder.string(), "drovo.vpt")));
    if (auto t = ReadFile(libraryPath, &firstCount)) first = std::move(*t);
    // Without a folder of its own the custom table stays empty: never the working directory.
    if (customFolder && !customFolder->empty()) {
        customPath = std::filesystem::path(std::string(AddPathToName(customFolder->string(), "CUSTOM.VPT")));
        if (auto t = ReadFile(customPath, &secondCount)) second = std::move(*t);
    }
    firstCount = int(first.size());
    secondCount = int(second.size());
}

// Neither range test has an upper limit, so kSecondBase has to be tested first. A kind past the
// end of its table gives null and does not fall through to the other table.
const VectorPattern* VptPatternLibrary::FindPattern(int kind) const {
    const auto pick = [](const std::vector<VectorPattern>& t, int i) -> const VectorPattern* {
        return i >= 0 && size_t(i) < t.size() ? &t[size_t(i)] : nullptr;
    };
    if (kind >= kSecondBase) return pick(second, kind - kSecondBase);
    if (kind >= kFirstBase) return pick(first, kind - kFirstBase);
    return nullptr;
}

bool VptPatternLibrary::GetPatternSize(int kind, int size[2]) const {
    const VectorPattern* p = FindPattern(kind);
    size[0] = p ? p->width : 0;
    size[1] = p ? p->height : 0;
    return p != nullptr;
}

bool VptPatternLibrary::DrawPattern(KPainter& painter, int kind, const RECT& motif, POINT tl, POINT br,
                                    int flags) const {
    const VectorPattern* p = FindPattern(kind);
    return p && DrawVectorPattern(painter, p, motif, tl, br, flags);
}

void VptPatternLibrary::Free() {
    first.clear();
    second.clear();
    firstCount = secondCount = 0;
}

VptPatternLibrary& PatternLibrary() {
    static VptPatternLibrary library;
    return library;
}

namespace {

// The two lists run in step: closed[i] belongs to subpaths[i].
struct DevicePath {
    std::vector<std::vector<POINT>> subpaths;
    std::vector<bool> closed;
};

// sx and sy are pattern units per device pixel, so coordinates are divided by them. False comes
// back for no points, a zero scale or a subpath count that disagrees with CountPathSegments, and
// the caller then skips the element.
bool BuildElementPath(const VectorElement& el, const RECT& motif, float sx, float sy, DevicePath& out) {
    const auto& pts = el.points;
    const size_t n = pts.size();
    if (n == 0 || sx == 0 || sy == 0) return false;
    // Line points are rounded, start and curve points truncated: with motif.left 10 and sx 10, an
    // x of 76 lies at 17.6 and becomes 18 or 17.
    const auto dev = [&](const docmodel::PathPoint& p, bool round) {
        const double x = motif.left + p.x / double(sx), y = motif.top + p.y / double(sy);
        return round ? POINT{geometry::RoundToInt(x), geometry::RoundToInt(y)}
                     : POINT{geometry::TruncToInt(x), geometry::TruncToInt(y)};
    };
    std::vector<POINT> cur;
    const auto store = [&](bool closedFlag) {
        int m = geometry::CompactPointArray(cur, int(cur.size()));
        cur.resize(size_t(std::max(m, 0)));
        for (POINT& q : cur) {
            q.x = std::clamp(q.x, -32760, 32760);
            q.y = std::clamp(q.y, -32760, 32760);
        }
        out.subpaths.push_back(std::move(cur));
        out.closed.push_back(closedFlag);
        cur.clear();
    };
    bool ended = false;
    bool startSubpath = true;
    for (size_t i = 0; i < n && !ended; ++i) {
        size_t last = i;
        if (startSubpath) {
            cur.push_back(dev(pts[i], false));
            startSubpath = false;
        } else if ((pts[i].flags & geometry::kPathControl) && i + 2 < n) {
            // A curve takes three entries, two controls and its end, and starts at the last point
            // stored. A control point without two followers falls through to the line branch.
            geometry::Bezier b{{cur.empty() ? dev(pts[i], false) : cur.back(), dev(pts[i], false),
                                dev(pts[i + 1], false), dev(pts[i + 2], false)}};
            POINT flat[geometry::kMaxFlattenedPoints];
            const int m = geometry::FlattenBezier(b, flat);
            for (int k = 1; k < m && cur.size() < size_t(kMaxSubpathPoints); ++k) cur.push_back(flat[k]);
            last = i + 2;
            i += 2;
        } else if (cur.size() < size_t(kMaxSubpathPoints)) {
            cur.push_back(dev(pts[i], true));
        }
        const uint16_t f = pts[last].flags;
        // Tested before the subpath end: a point with both flags leaves the loop, and the store
        // after the loop takes its closed flag from the last point of the array.
        if (f & geometry::kPathEnd) {
            ended = true;
        } else if (f & geometry::kPathSubpathEnd) {
            store((f & geometry::kPathClosed) != 0);
            startSubpath = true;
        }
    }
    if (!cur.empty()) store(n >= 3 && (pts[n - 1].flags & geometry::kPathClosed));
    return int(out.subpaths.size()) == std::max(1, geometry::CountPathSegments(pts));
}

}  // namespace

// Maps the extent from tl to br onto the motif: 1000 units over a width of 50 give sx = 20, so x =
// 200 lands 10 pixels from the left edge. True does not mean that every element was drawn, as
// those without a usable path are skipped.
bool DrawVectorPattern(KPainter& p, const VectorPattern* pattern, const RECT& motif, POINT tl, POINT br, int flags) {
    if (!pattern || pattern->elements.empty()) return false;
    const int mw = motif.right - motif.left, mh = motif.bottom - motif.top;
    if (mw <= 0 || mh <= 0) return false;
    const bool clip = flags & kPatternClipMotifs;
    if (clip) {
        // Matched by the pop at the end; a return added in between would leave the clip in place.
        p.PushCurrentClip();
        const platform::Region r = platform::Region::Rect(motif);
        p.SelectClipRgn(&r, platform::RGN_AND);
    }
    // When this is false the elements are drawn with the pen and brush the painter already has.
    const bool own = !pattern->fillColourFlag && !(flags & kPatternMotifColour);
    const float sx = float(double(br.x - tl.x) / mw), sy = float(double(br.y - tl.y) / mh);
    for (const VectorElement& el : pattern->elements) {
        DevicePath path;
        if (!BuildElementPath(el, motif, sx, sy, path)) continue;
        if (own) {
            p.PushSolidBrush(RGB(el.fill.entry.red, el.fill.entry.green, el.fill.entry.blue), pattern->transparency);
            if (el.line.style != 0) {
                const double scale = (double(sx) + sy) / 2;
                // The width is divided by the mean scale and is at least 1: width 60 at scales 20
                // and 40 gives 60 / 30 = 2.
                const int w = std::max(1, scale != 0 ? geometry::TruncToInt(el.line.width / scale) : 1);
                p.PushPen(0, w, RGB(el.line.color.entry.red, el.line.color.entry.green, el.line.color.entry.blue), 0);
            } else {
                // Pushed even without a line, because PopPen below runs either way.
                p.PushNullPen();
            }
        }
        if (path.subpaths.size() > 1) {
            std::vector<POINT> all;
            std::vector<int> counts;
            for (size_t s = 0; s < path.subpaths.size(); ++s)
                if (path.closed[s] && path.subpaths[s].size() >= 2) {
                    all.insert(all.end(), path.subpaths[s].begin(), path.subpaths[s].end());
                    counts.push_back(int(path.subpaths[s].size()));
                }
            if (!counts.empty()) {
                // One call for all closed subpaths lets the alternate mode leave a hole where one
                // lies inside another; separate polygons would fill it.
                p.SetPolyFillMode(platform::ALTERNATE);
                p.PolyPolygon(all.data(), counts.data(), int(counts.size()));
            }
            for (size_t s = 0; s < path.subpaths.size(); ++s)
                if (!path.closed[s] && path.subpaths[s].size() >= 2)
                    p.Polyline(path.subpaths[s].data(), int(path.subpaths[s].size()));
        } else if (!path.subpaths.empty() && path.subpaths[0].size() >= 2) {
            const auto& s = path.subpaths[0];
            if (path.closed[0])
                p.Polygon(s.data(), int(s.size()));
            else
                p.Polyline(s.data(), int(s.size()));
        }
        if (own) {
            p.PopPen();
            p.PopBrush();
        }
    }
    if (clip) p.PopCurrentClip();
    return true;
}

}  // namespace render
