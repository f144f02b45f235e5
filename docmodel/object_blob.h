#pragma once
// Object blobs: a self-contained byte image of drawing objects with all their owned data, written and
// read by this program (shape-library pages, clip-art items, snapshots). A 36-byte head is followed
// by the stored objects; each stored object is its 240-byte record image and then its owned blocks
// in a fixed order, pointer fields holding the block's offset from the record's start (0 = absent).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "docmodel/fwd.h"
#include "platform/byte_cursor.h"
#include "types/wintypes.h"

namespace docmodel {

constexpr uint32_t kBlobMagic = 0x20501000;
constexpr size_t kBlobHeadSize = 36;
// Trailing chunks follow the objects only when the head's byte count exceeds them by more than this.
constexpr uint32_t kBlobTrailSlack = 524;

struct BlobHead {
    uint32_t magic = kBlobMagic;
    uint32_t count = 0;
    uint32_t byteCount = 0;  // bytes after the head; 0 when there are no trailing chunks
    RECT box;
};
void WriteBlobHead(platform::ByteWriter& out, const BlobHead& head);
// False when the 36 bytes are not there or the magic is not a blob's.
bool ReadBlobHead(std::span<const uint8_t> blob, BlobHead& head);

// The objects being stored, in order; a stored reference to another object is its 1-based position
// here, 0 when it is not in the list.
using ConnectionMap = std::vector<const ObjectRecord*>;
// Adds obj and, recursively, the usable members of groups.
void AddToConnectionMap(ConnectionMap& map, const ObjectRecord& obj);

// Bytes written. The scaled form multiplies the object's geometry by percent / 100.
size_t StoreDrawObject(platform::ByteWriter& out, const ConnectionMap* map, const ObjectRecord& obj);
size_t StoreDrawObjectScaled(platform::ByteWriter& out, const ConnectionMap* map, const ObjectRecord& obj, int percent);
// What StoreDrawObject writes for obj; 0 for kinds that are never stored.
size_t GetStoredObjectSize(const ObjectRecord& obj);
// A fill's 64 bytes and its owned data; the size of both.
void StoreFillRecord(platform::ByteWriter& out, const FillRecord& fill);
size_t GetStoredFillSize(const FillRecord& fill);
// The owned data a fill stores: 160 for a gradient with stops, the picture bytes of a picture fill.
size_t FillOwnedDataSize(const FillRecord& fill);

// Fills obj from the stored object at the reader's position: the bytes consumed, or 0 (after the
// message "Unknown Object Data in Restore Object") for a kind that cannot be restored or a stored
// object that runs past the blob. The counter goes up per object, members included. Stored object
// references come back as numbers (map positions), never as objects.
size_t RestoreDrawObject(ObjectRecord& obj, platform::ByteReader& in, int* counter);

// Turns the map positions of restored objects into objects: `order` is the restored objects as a
// connection map lists them; a position outside it becomes none.
void ResolveBlobReferences(const std::vector<ObjectRecord*>& order);
// Calls fn for each reference the object holds to another object (connector ends, connections).
void ForEachObjectRef(ObjectRecord& obj, const std::function<void(ObjectRef&)>& fn);
// The restored objects in connection-map order.
void CollectMapOrder(std::vector<ObjectRecord*>& out, ObjectRecord& obj);

}  // namespace docmodel
