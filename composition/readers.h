#pragma once
// The readers of the file kinds that the document model does not read itself, bound here and handed
// down to whoever opens files: the viewer, the probe, the catalogue's thumbnails.
#include "shell/viewer_app.h"

namespace composition {

shell::DocumentReaders FileReaders();

}  // namespace composition
