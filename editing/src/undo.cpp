#include "editing/undo.h"

#include <utility>

namespace editing {

void DiscardUndoBatch(int32_t, UndoBatch batch) {
    // Taking the batch by value frees it, with every entry's snapshot, when it goes out of scope.
    batch.entries.clear();
}

}  // namespace editing
