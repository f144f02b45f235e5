#pragma once
// The tools' own tracking values, one set per process as the tool state block is; tests reset them.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/wintypes.h"
#include "docmodel/records.h"
#include "editing/edit_points.h"

namespace render {
class CVelmarView;
}

namespace editing {

class PointEditor;

// The feedback of a handle drag: device polylines drawn in XOR.
struct HandleFeedback {
    std::vector<std::vector<POINT>> paths;
    bool shown = false;
};

// The connector tool's ends (device points for free ends, marked 0x8000 in the side word), the site
// marker and the rubber line as last drawn.
struct ConnectorTracking {
    docmodel::ConnectorEnd start, end, marker, rubberStart, rubberEnd;
    bool attached = false, markerShown = false, rubberShown = false, moved = false;
};

// The polyline tool's path in progress and its vertices.
struct PolylineTracking {
    docmodel::ObjectRecord* path = nullptr;
    std::vector<EditPoint> vertices;
    POINT delta{};  // device: press minus pointer, the curve handle's offset
    int moves = 0;
    bool rubberShown = false;
    POINT rubberFrom{}, rubberTo{};
};

struct ToolTracking {
    POINT press{};      // device: the press, and a rubber band's first corner
    POINT rubberEnd{};  // device: the band's free corner
    POINT anchor{};     // document: the press
    bool pending = false;       // pressed, not yet moved more than a pixel
    bool feedbackShown = false; // the rubber feedback is drawn
    // The selection move: its last shown device offset and whether its feedback is drawn.
    POINT moveOffset{};
    bool moveShown = false;
    RECT moveRect{};
    // A single line's move shows as the line between its moved ends.
    bool moveAsLine = false;
    POINT moveLine[2]{};
    POINT frameCorner{};  // document: the selection's top-left corner when the move began
    std::vector<POINT> stroke;  // freehand: device points
    // Arc tool: centre (device), radii (device), angles (tenths of a degree).
    int arcStart = 0, arcEnd = 0;

    HandleFeedback handleFeedback;
    ConnectorTracking connector;
    PolylineTracking polyline;
    // The dimension-line tool's work record: start, end (document) and four extension lengths.
    docmodel::DimensionData dimension;
    bool dimensionShown = false;

    std::unique_ptr<PointEditor> pointEditor;
    render::CVelmarView* pointView = nullptr;
};

ToolTracking& Tracking();
void ResetToolTracking();
// The rotation tool's object and feedback.
void ResetRotateTool();
// The shape-handle tool's object.
void ForgetShapeHandles();
// Drops every tool value that refers to the view or its document (the view is going).
void ForgetToolTracking(const render::CVelmarView& view);
// The point editor of the view (made for it at first use).
PointEditor& PointEditorFor(render::CVelmarView& view);

}  // namespace editing
