// Outlines of the scrolls, curved arrows and ribbons: five-part and two-part shaded shapes.
#include <cmath>

#include "preset_impl.h"

namespace geometry::preset {

int BuildRibbonOutline(int /*type*/, int /*part*/, const Box& /*b*/, PresetOutline& /*out*/) {
    return kPartNone;
}

}  // namespace geometry::preset
