#pragma once
// Private: what the tool handlers share: device and document points, the rubber band and the
// selection move with their XOR feedback.
#include <array>
#include <cstdint>

#include "editing/editing_layer.h"
#include "geometry/presethandles.h"
#include "types/wintypes.h"

namespace editing::detail {

POINT PointArg(void* point);
POINT ToDoc(EditingLayer& layer, POINT device);
POINT ToDevice(EditingLayer& layer, POINT doc);
// Draws (show) or erases the rubber band between the press and its free corner.
void ShowRubberBand(EditingLayer& layer, bool show);
// The band's free corner follows the pointer (its direction stepped under 0x40000).
void TrackRubberEnd(EditingLayer& layer, POINT device, uint32_t flags);
// The selection move: the document offset the pointer asks for, its feedback and the commit.
POINT ComputeMoveOffset(EditingLayer& layer, uint32_t flags, POINT device);
void ShowMoveFeedback(EditingLayer& layer, POINT deviceOffset);
void HideMoveFeedback(EditingLayer& layer);
// The move's status text: the first selected object's corner before and after the document offset.
void ShowMoveStatus(EditingLayer& layer, POINT offset);
int FinishMove(EditingLayer& layer, POINT offset, uint32_t flags);
// The direction step of constrained drags (the block-constrain setting, in SnapAngle's modes).
int ConstrainStep(const EditingSettings& settings);
// What the adjust-handle code reads of a preset shape (kind 24).
geometry::PresetShapeRecord PresetRecordOf(const docmodel::ObjectRecord& o, const docmodel::PresetData& d);
// The outer ends of a dimension line's four extension lines: at the start below and above the line
// (seen along it), then at the end above and below.
std::array<POINT, 4> ExtensionEnds(POINT start, POINT end, const std::array<int32_t, 4>& lengths);
// The hover's cursor where no handle is under the pointer (texts, tables, objects), and the
// apply-format tool's, which has no handles. Both answer 0.
int HoverWithoutHandle(EditingLayer& layer, POINT device, uint32_t flags, int preset);
int HoverApplyFormat(EditingLayer& layer, POINT device, int preset);
// The device rectangle of two corners, ordered.
RECT Band(POINT a, POINT b);

}  // namespace editing::detail
