#pragma once
// The tools' own tracking values, one set per editing layer.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "docmodel/records.h"
#include "editing/edit_points.h"
#include "render/fwd.h"
#include "types/wintypes.h"

namespace editing {

class PointEditor;

// The feedback of a handle drag: device polylines drawn in XOR.
struct HandleFeedback {
    std::vector<std::vector<POINT>> paths;
    // The site a dragged connector end goes onto, marked in device units.
    bool site = false;
    POINT siteAt{};
    bool siteBlue = false;
    bool shown = false;
    void Clear() {
        paths.clear();
        site = false;
    }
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
    POINT rubberTo{};  // device: the pointer the rubber segment runs to
    // The rubber feedback as last drawn (device): black polylines, and the curve handle's dotted
    // line with its squares.
    bool rubberShown = false;
    std::vector<std::vector<POINT>> rubber;
    bool handleLineShown = false;
    POINT handleFrom{}, handleTo{}, handleAt{};
    // The last vertex's markers as last drawn (device).
    bool markersShown = false;
    EditPoint markers;
    // A drag of the last vertex: 1 the vertex, 2 its incoming, 3 its outgoing handle; the vertex as
    // the drag found it and the last target (document).
    int part = 0;
    EditPoint saved;
    POINT lastTracked{};
};

// The apply-format tool's format, taken from the first object it was used on.
struct FormatTracking {
    bool taken = false;
    std::optional<docmodel::LineRecord> line;
    std::optional<docmodel::FillRecord> fill;
    std::optional<docmodel::ShadowRecord> shadow;
    std::optional<docmodel::TextAttribute> text;  // the character block of its text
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
    HandleFeedback classPreview;  // the class tool's outline in the band
    ConnectorTracking connector;
    PolylineTracking polyline;
    FormatTracking format;
    // The dimension-line tool's work record: start, end (document) and four extension lengths.
    docmodel::DimensionData dimension;
    bool dimensionShown = false;

    std::unique_ptr<PointEditor> pointEditor;
    render::CVelmarView* pointView = nullptr;
};

class EditingLayer;

// Forgets the rotation tool's object and feedback on the layer.
void ResetRotateTool(EditingLayer& layer);
// The point editor of the view (made for it, with the view's editing layer, at first use).
PointEditor& PointEditorFor(EditingLayer& layer);

}  // namespace editing
