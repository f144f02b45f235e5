// The handlers whose tools are not built yet: they handle nothing.
#include "editing/editing_layer.h"
#include "editing/tools.h"

namespace editing {

intptr_t OnTrackEvent(EditingLayer&, uint32_t, uint32_t, void*) { return 0; }

}  // namespace editing
