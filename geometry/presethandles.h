#pragma once
// Adjust handles of preset shapes, dragging them, folding pending flips into the defining points and
// widening a preset's stored bounds to take in its handles or its callout tail.
#include <array>
#include <cstdint>
#include <optional>

#include "docmodel/records.h"
#include "geometry/presetshape.h"
#include "geometry/transform.h"
#include "types/wintypes.h"

namespace geometry {

// What the handle code reads and changes of a preset-shape record. The document binds its kind-24
// records to this form.
struct PresetShapeRecord {
    uint16_t kind = 24;
    int32_t type = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PresetAdjusts adjust{};
    std::optional<ObjectTransform> transform;  // as the record holds it
};

// A handle placed outside the box sits this far beyond its edge.
inline constexpr int32_t kHandleOffset = 3225;

// Callouts whose tail adjusts are kept against an unmirrored box: 0 wedges and cloud, 1 right-angled
// line, 2, 3 and 4 lines of one, two and three segments; -1 for every other type.
int PresetShapeSpecialIndex(int type);

// Folds pending flips into the record, then widens bounds (left, top, right, bottom) in place.
void NormalizePresetShapeFlip(PresetShapeRecord* record, RECT& bounds);

// Up to three handle points; returns their number.
int GetPresetShapeHandles(const PresetShapeRecord* record, std::array<POINT, 3>& out);

// The adjust values that put handle `handle` (1-based) at the point. 1 when any value differs from the
// stored one; values (and, for callouts, the box) change only under apply.
int MovePresetShapeHandle(PresetShapeRecord* record, POINT point, int handle, bool apply);

// value limited to 0..size, then value x scale / size + 0.5 truncated; 0 for an empty size.
int64_t ScaleClamped(int64_t value, int64_t scale, int64_t size);
// high wins over low when the two cross.
void ClampValue(int64_t& value, int64_t low, int64_t high);

}  // namespace geometry
