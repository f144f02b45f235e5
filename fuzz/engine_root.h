#pragma once
// The one engine root of a fuzz run: making it per input costs far more than most inputs. It is never
// taken down, and the process ends at once when the run is over: the root would unbind from caches
// that an input may have brought into being and that the exit handlers destroy first, and the
// toolkit's application cannot be destroyed after them. Leaks are still checked input by input.
#include <cstdio>
#include <cstdlib>

#include "composition/root.h"

namespace fuzz {

inline composition::Engine& EngineRoot() {
    static composition::Engine& root = []() -> composition::Engine& {
        auto& made = *new composition::Engine(composition::RootOptions{.screenDpi = 96});
        std::atexit([] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
        return made;
    }();
    return root;
}

}  // namespace fuzz
