#pragma once
// How the viewer starts a show, handed to it by the program's `main`: in the full-screen show window, on
// the engine's show context.
#include "composition/root.h"
#include "shell/viewer_app.h"

namespace composition {

shell::SlideShowSeam ViewerShow(const Engine& engine);

}  // namespace composition
