#include "editing/undo.h"

#include <utility>

namespace editing {

UndoRecorder& RecordUndoHook() {
    static UndoRecorder hook;
    return hook;
}

void RecordUndo(UndoBatch batch) {
    if (RecordUndoHook()) RecordUndoHook()(0, std::move(batch));
}

void DiscardUndoBatch(int32_t, UndoBatch batch) {
    // Taking the batch by value frees it, with every entry's snapshot, when it goes out of scope.
    batch.entries.clear();
}

}  // namespace editing
