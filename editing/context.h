#pragma once
// What the editing layers of a program are handed by the engine that runs them: the program's editing
// settings, the undo recorder and the maker of the in-place text host. A layer made without one holds
// a bare context of its own: the settings' defaults, every batch dropped, no text host (nothing is
// edited in place).
#include "editing/settings.h"
#include "editing/text_host.h"
#include "editing/undo.h"

namespace editing {

struct EditingContext {
    EditingSettings settings;
    // Every snapshot ends here; unset, batches are dropped.
    UndoRecorder recordUndo;
    // Makes a view's text host at its first edit; unset, nothing is edited.
    TextHostMaker makeTextHost;
};

}  // namespace editing
