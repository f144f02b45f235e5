#pragma once
// Gradient fills of five kinds (linear by angle, circular, angular, square, path), defined on an
// object's box and painted inside a paint rectangle, optionally limited by a region or a path. The
// GDI painter, and the angular kind everywhere, draws nested bands of solid colour; the anti-aliased
// painter uses gradient brushes for the other kinds.
#include <optional>
#include <vector>

#include "docmodel/fwd.h"
#include "platform/image.h"
#include "types/wintypes.h"

namespace platform {
class Region;
class GPath;
}  // namespace platform

namespace render {

class KPainter;

enum GradientKind : int { kGradientLinear = 1, kGradientCircular, kGradientAngular, kGradientSquare, kGradientPath };

// The ramp of one gradient: start colour S at the outer edge, end colour E at the centre, and the band
// index of every colour stop.
struct GradientRamp {
    COLORREF start = 0, end = 0;
    int startAlpha = 255, endAlpha = 255;
    struct Stop {
        int band;
        COLORREF colour;
    };
    std::vector<Stop> stops;
};

// S, E and their alphas from the fill's flags (reversed, one-colour).
GradientRamp GradientEnds(const docmodel::GradientFill& fill);
// Band indices of the stops for n bands (2n for the angular kind, which the caller passes).
void PlaceGradientStops(GradientRamp& ramp, const docmodel::GradientFill& fill, int n);
// The colour of band t of n.
COLORREF GetGradientBandColour(const GradientRamp& ramp, int t, int n);
// Number of bands for a trimmed extent in pixels and a step (0 coarse, 1 fine, s: one band per s
// pixels); at most 100.
int GradientBandCount(int extent, int step, bool angular);

// Normalises the fill's angle into 0..3599 in place for the linear and angular kinds.
void DrawGradientFill(KPainter& painter, docmodel::GradientFill& fill, POINT boxTopLeft, POINT boxBottomRight,
                      POINT paintTopLeft, POINT paintBottomRight, int step, const platform::Region* clip,
                      const platform::GPath* path);
void DrawGradientPreview(KPainter& painter, docmodel::GradientFill& fill, const RECT& rect, int bands);
// A gradient preset's preview: width x height on white, in eight bands; none for another fill.
std::optional<platform::Picture> GradientPresetPreview(const docmodel::FillRecord& fill, int width, int height);

}  // namespace render
