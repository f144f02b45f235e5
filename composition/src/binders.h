#pragma once
// Each subsystem's bindings: bind at start, unbind at exit (in reverse order), and report every seam
// it is responsible for so that the seam check sees an unbound one.
#include <vector>

#include "composition/root.h"

namespace composition::detail {

struct Binder {
    const char* name;
    void (*bind)(const RootOptions& options);
    void (*unbind)();
    void (*report)(std::vector<SeamState>& out);
};

// The document model's catalogues, palettes, presets and the hooks that use them.
Binder CataloguesBinder();
// Object creation's preset defaults and geometry.
Binder CreationBinder();

// The binders in the order they run.
const std::vector<Binder>& Binders();

}  // namespace composition::detail
