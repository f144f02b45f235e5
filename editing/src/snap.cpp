// Grid and guide snapping of document points.
#include <algorithm>
#include <cstdlib>

#include "docmodel/page_record.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/settings.h"

namespace editing {

namespace {

// `step` must not be zero. Division truncates toward zero, so a negative r takes one more off.
// With step 10 and origin 0, 14 gives 10, 15 gives 20, and -7 gives r = -2, q = -1 and so -10.
int32_t SnapAxis(int32_t v, int32_t step, int32_t origin) {
    const int64_t half = step / 2;
    const int64_t r = int64_t{v} - origin + half;
    int64_t q = r / step;
    if (r < 0) q -= 1;
    const int64_t snapped = q * step + origin;
    return static_cast<int32_t>(std::clamp<int64_t>(snapped, INT32_MIN, INT32_MAX));
}

// The nearest guide strictly within the tolerance; the first of equal distances wins.
bool NearestGuide(const docmodel::GuideSet& set, int32_t v, int32_t tolerance, int32_t& out) {
    int64_t best = tolerance;
    bool found = false;
    const int n = std::min<int>(set.count, docmodel::kMaxGuides);
    for (int i = 0; i < n; ++i) {
        // Widened to 64 bits, since the difference of two 32-bit positions can overflow.
        const int64_t d = std::llabs(int64_t{set.positions[static_cast<size_t>(i)]} - v);
        if (d < best) {
            best = d;
            out = set.positions[static_cast<size_t>(i)];
            found = true;
        }
    }
    return found;
}

}  // namespace

EditingLayer::Grid EditingLayer::grid() const {
    // A grid set on the layer wins; otherwise the settings are read afresh on each call.
    if (gridSet_) return grid_;
    const EditingSettings& s = settings();
    Grid g;
    g.stepX = s.gridIntervalX;
    g.stepY = s.gridIntervalY;
    g.originX = s.gridOffsetX;
    g.originY = s.gridOffsetY;
    g.snapMode = static_cast<int16_t>(s.gridSnapMode);
    return g;
}

// Returns 0 when no snapping is on, else 1, even if the point did not move.
int EditingLayer::SnapToGrid(POINT& p, bool invert) {
    const Grid g = grid();
    uint16_t mode = static_cast<uint16_t>(g.snapMode);
    // Flips all bits: mode 1 (grid) becomes 0xFFFE, which turns the grid off and the guides on.
    if (invert) mode = static_cast<uint16_t>(~mode);
    if (mode == 0) return 0;
    POINT out = p;
    if ((mode & 1) && g.stepX != 0 && g.stepY != 0) {
        out.x = SnapAxis(p.x, g.stepX, g.originX);
        out.y = SnapAxis(p.y, g.stepY, g.originY);
    }
    const docmodel::CVelmarDoc* doc = document();
    if ((mode & 2) && doc) {
        docmodel::Guides guides;
        doc->GetGuides(guides);
        int32_t snapped = 0;
        // Measured from the original point, so a near guide overrides the grid on its axis.
        if (NearestGuide(guides.horizontal, p.y, view_.DeviceToDoc(12), snapped)) out.y = snapped;
        if (NearestGuide(guides.vertical, p.x, view_.DeviceToDoc(12), snapped)) out.x = snapped;
    }
    p = out;
    return 1;
}

}  // namespace editing
