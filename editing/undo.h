#pragma once
// Undo entries and batches as the editing operations hand them to the view's undo recorder. An entry
// owns its snapshot data; the recorder takes the whole batch and keeps nothing of it.
#include <cstdint>
#include <functional>
#include <vector>

namespace editing {

// One object: 24 bytes in the program's stored image (+0 number, +4 value, +8 size, +12 pair value,
// +16 kind, +18 flag, +20 data).
struct UndoEntry {
    int32_t objectId = 0;
    int32_t value = 0;      // top-level object number, placement value, linked number, protection word
    uint32_t dataSize = 0;  // bytes of `data`
    int32_t pairValue = 0;  // a cell or pair value
    uint16_t kind = 0;
    uint16_t flag = 0;  // copy flag, cell index
    std::vector<uint8_t> data;
};

// The ten-word record the recorder receives: code, 0, entry count, six words not set, the entries.
struct UndoBatch {
    int32_t code = 0;
    int32_t reserved = 0;
    int32_t count = 0;
    std::vector<UndoEntry> entries;
};

// Batch codes of the operations.
enum UndoCode : int32_t {
    kUndoObjectList = 2,
    kUndoObjectsProperty = 3,
    kUndoPolygonPoints = 12,
    kUndoRectangle = 13,
    kUndoPie = 14,
    kUndoLine = 16,
    kUndoGroup = 17,
    kUndoArray = 18,
    kUndoDimension = 21,
    kUndoProtection = 35,
    kUndoSnapshots = 36,
    kUndoTextFormat = 37,
    kUndoReflow = 38,
    kUndoTransform = 42,
    kUndoMove = 48,
    kUndoDuplicate = 52,
    kUndoPlacement = 65,
    kUndoConnector = 66,
    kUndoConnectorEnd = 67,
    kUndoKindData = 68,
    kUndoTransformCopy = 71,
    kUndoTable = 90,
    kUndoObjectText = 91,
    kUndoTableCells = 96,
};

// The view's undo recorder: every snapshot ends here (ownership passes with the batch).
using UndoRecorder = std::function<void(int32_t action, UndoBatch batch)>;
// The recorder of this system: it keeps nothing, so the batch and its snapshots are freed here.
void DiscardUndoBatch(int32_t action, UndoBatch batch);

}  // namespace editing
