#pragma once
// The readers of the file kinds that the document model does not read itself, bound here and handed
// down to whoever opens files: the viewer, the probe, the catalogue's thumbnails. Each reader is
// given the engine's context.
#include "composition/root.h"
#include "shell/viewer_app.h"

namespace composition {

shell::DocumentReaders FileReaders(const Engine& engine);

}  // namespace composition
