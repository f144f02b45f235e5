#pragma once
// Building a preset shape into the ordinary drawing object that stands in for it: a rectangle, an
// ellipse, a path, or a group of such parts with shaded fills.
#include <array>
#include <cstdint>
#include <vector>

#include "docmodel/records.h"
#include "geometry/presetshape.h"

namespace geometry {

// What a build takes of a kind-24 record besides its line and fill. The record's type and defining
// points come from its preset data; the anchor and the adjust block are passed alongside until the
// record carries them.
struct PresetShapeParams {
    int32_t anchorAngle = 0;
    int32_t anchorLength = 0;
    PresetAdjusts adjust{};
};

// The drawing object of a kind-24 record, or null (not a preset, no geometry, nothing built). The
// source record is never changed. withoutText leaves the text layout out of the copied extras.
docmodel::ObjectPtr CreatePresetShapeObject(const docmodel::ObjectRecord* record,
                                            const PresetShapeParams& params, bool withoutText);

// One part made from a part code; null for a code that makes nothing (or a path of fewer than two
// points). origin is the first defining point.
docmodel::ObjectPtr MakePresetPartObject(const CBasicShapeObj& shape, POINT origin, PresetOutline&& outline,
                                         bool withLine, const docmodel::LineRecord& line,
                                         const docmodel::FillRecord& fill);

// The shade word a group part's fill carries (at its 16th byte), signed.
int16_t GetFillShadeWord(const docmodel::FillRecord& fill);
void SetFillShadeWord(docmodel::FillRecord& fill, int16_t word);

}  // namespace geometry
