#pragma once
// The tool handlers of the dispatcher's mode table and the common handler's tracking steps. A
// handler gets every event the common handler left, with the dispatcher's three arguments.
#include <array>
#include <cstdint>

#include "types/wintypes.h"

namespace editing {

class EditingLayer;

using ToolHandler = intptr_t (*)(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);

struct ToolModeEntry {
    ToolHandler handler = nullptr;  // null: the mode has no handler
    bool result = false;            // whether the dispatcher returns the handler's result
    int16_t kind = -1;              // the object kind that event 1325 creates; -1 none
};
// Modes 0 to 24.
const std::array<ToolModeEntry, 25>& ToolModes();

// Handlers.
intptr_t OnSelectTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnPointEditTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnLineTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnPolylineTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnFreehandTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnKind16Tool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnBoxTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnArcTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnTextBoxTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnConnectorTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnTableTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnTrackEvent(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnClassObjectTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnTableSelectTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnApplyFormatTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
intptr_t OnCropTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);
// Offered every event in mode 17 before the common handler; non-zero results are returned.
intptr_t OnRotateTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point);

// The common handler's hover and handle tracking (device points). UpdateHover answers the handle
// under the point (0 none) and keeps it for BeginHandleTracking. Away from the handles the cursor is
// `preset`; a negative one asks the text being edited (its frame band), and the hover chooses when
// that gives 0.
int UpdateHover(EditingLayer& layer, POINT devicePoint, bool press, int preset = -1);
bool BeginHandleTracking(EditingLayer& layer, POINT devicePoint, uint32_t flags);
// The tracked point moved; true when the feedback was redrawn.
bool TrackHandleMove(EditingLayer& layer, POINT devicePoint, uint32_t flags);
void EndHandleTracking(EditingLayer& layer, POINT devicePoint, uint32_t flags);
// Erases (show false) or redraws the handle-tracking feedback.
void ShowHandleFeedback(EditingLayer& layer, bool show);

// Event 1325: a default object of a kind; nothing is created in this system.
void CreateObjectOfKind(EditingLayer& layer, int kind, int second);

}  // namespace editing
