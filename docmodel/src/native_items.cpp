/*
 * Reads, writes and renumbers the cache item ids held by drawing objects, fills and media
 * references, so that content can move from one binary cache to another. An id comes either from
 * typed data such as PictureData or from a fixed place in an object's areaPlain bytes, chosen by
 * the object's kind. The Remap functions look an id up in the source cache, add a copy of the item
 * to the target and store the new id in place, going from page to objects and on into group
 * members, array templates and table cells. AddBinaryReferences takes a similar walk but adds
 * references instead of changing ids.
 */
#include <cstring>

#include "docmodel/native_reader.h"

namespace docmodel {

namespace {

// Places of the item ids in a kind area (record offset minus 80).
constexpr size_t kOleId = 92 - 80;
// Four 32-bit values stand here one after another: record offset 116 is area offset 36, so they
// lie at 36, 40, 44 and 48.
constexpr size_t kCropMargins = 116 - 80;
constexpr size_t kMediaIds[2] = {96 - 80, 100 - 80};
constexpr size_t kPictureFlags = 158 - 80;

// Builds the value from single bytes, low byte first, so neither alignment nor the host's byte
// order matters. The caller must keep at + 3 inside areaPlain.
int32_t AreaLong(const ObjectRecord& obj, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(obj.areaPlain[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}
void SetAreaLong(ObjectRecord& obj, size_t at, int32_t value) {
    for (size_t i = 0; i < 4; ++i)
        obj.areaPlain[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// The new id of an item of the source table in the target table; 0 when the source lacks it.
uint16_t CopyItem(CVelmarDocBinCache& target, const CVelmarDocBinCache& source, int id) {
    const CVelmarCacheItem* item = source.FindItem(id);
    return item ? target.AddCopyOf(item) : 0;
}

// The media references an object's actions and effects hold.
template <class Fn>
int ForEachObjectMedia(ObjectRecord& obj, Fn&& fn) {
    int n = 0;
    if (obj.actions)
        for (auto& e : obj.actions->entries) n += fn(e.media);
    if (obj.effect) {
        n += fn(obj.effect->a.media);
        n += fn(obj.effect->b.media);
    }
    return n;
}

// Bounds each use of kMediaIds: kind 21 has both places, kind 22 only the first, and other kinds
// use those bytes for something else.
int MediaIdCount(const ObjectRecord& obj) {
    return obj.kind == 21 ? 2 : obj.kind == 22 ? 1 : 0;
}

}  // namespace

int32_t MediaItemId(const ObjectRecord& obj, int which) {
    return which >= 0 && which < MediaIdCount(obj) ? AreaLong(obj, kMediaIds[which]) : 0;
}
void SetMediaItemId(ObjectRecord& obj, int which, int32_t id) {
    if (which >= 0 && which < MediaIdCount(obj)) SetAreaLong(obj, kMediaIds[which], id);
}
int32_t OleItemId(const ObjectRecord& obj) {
    return obj.kind == 25 ? AreaLong(obj, kOleId) : 0;
}
void SetOleItemId(ObjectRecord& obj, int32_t id) {
    if (obj.kind == 25) SetAreaLong(obj, kOleId, id);
}

std::array<int32_t, 4> PictureCropMargins(const ObjectRecord& obj) {
    std::array<int32_t, 4> out{};
    if (obj.kind == 8)
        for (size_t i = 0; i < 4; ++i) out[i] = AreaLong(obj, kCropMargins + 4 * i);
    return out;
}

void SetPictureCropMargins(ObjectRecord& obj, const std::array<int32_t, 4>& margins) {
    if (obj.kind != 8) return;
    for (size_t i = 0; i < 4; ++i) SetAreaLong(obj, kCropMargins + 4 * i, margins[i]);
}

// Keeps the low 16 bits, so a stored 0x00010005 gives id 5. Fills other than patterns give 0.
uint16_t GetFillItemId(const FillRecord& fill) {
    const auto* p = std::get_if<PatternFill>(&fill.body);
    return p && p->itemNumber != 0 ? static_cast<uint16_t>(p->itemNumber & 0xFFFF) : 0;
}

// The result counts pictures and media ids. References added for fills and table cells do not
// enter it, so 0 does not mean the cache was left alone.
int AddBinaryReferences(CVelmarDocBinCache& cache, const ObjectRecord& obj) {
    int n = 0;
    if (const auto* pic = obj.as<PictureData>()) {
        if (!pic->frames && pic->itemNumber > 0 && !(obj.areaPlain[kPictureFlags] & 1)) {
            cache.AddReference(pic->itemNumber & 0xFFFF);
            n = 1;
        }
    } else if (const ObjectChain* members = GroupMembers(obj)) {
        for (const auto& m : *members) n += AddBinaryReferences(cache, *m);
    } else if (const auto* arr = obj.as<ArrayData>()) {
        if (arr->templ) n = AddBinaryReferences(cache, *arr->templ);
    } else if (const auto* table = obj.as<TableData>()) {
        for (const auto& cell : table->cells)
            if (uint16_t id = GetFillItemId(cell.fill)) cache.AddReference(id);
    } else if (MediaIdCount(obj) > 0) {
        for (int i = 0; i < MediaIdCount(obj); ++i)
            if (int32_t id = MediaItemId(obj, i); id > 0) {
                cache.AddReference(id);
                ++n;
            }
    } else if (const FillRecord* fill = ObjectFill(obj)) {
        if (uint16_t id = GetFillItemId(*fill)) cache.AddReference(id);
    }
    return n;
}

// Returns 1 when the fill names an item, even if the source lacks it; the old number then stays in
// the fill.
int RemapFillItem(CVelmarDocBinCache& target, const CVelmarDocBinCache& source, FillRecord& fill) {
    auto* p = std::get_if<PatternFill>(&fill.body);
    const uint16_t id = GetFillItemId(fill);
    if (!p || id == 0) return 0;
    if (source.FindItem(id)) p->itemNumber = CopyItem(target, source, id);
    return 1;
}

int RemapMediaItem(CVelmarDocBinCache& target, const CVelmarDocBinCache& source, MediaReference& media) {
    if (media.itemId <= 0 || !source.FindItem(media.itemId)) return 0;
    media.itemId = CopyItem(target, source, media.itemId);
    return 1;
}

// Run this once per object: afterwards the ids belong to the target, and a second run would look
// them up in the source. A picture or OLE id missing from the source becomes 0 through CopyItem,
// while fill and media ids stay as they were.
int RemapObjectItems(CVelmarDocBinCache& target, const CVelmarDocBinCache& source, ObjectRecord& obj) {
    int n = 0;
    if (auto* pic = obj.as<PictureData>()) {
        if (!pic->frames && pic->itemNumber != 0) {
            pic->itemNumber = CopyItem(target, source, pic->itemNumber);
            n = 1;
        }
    } else if (obj.kind == 25) {
        if (int32_t id = OleItemId(obj)) {
            SetOleItemId(obj, CopyItem(target, source, id));
            n = 1;
        }
    } else if (ObjectChain* members = GroupMembers(obj)) {
        for (auto& m : *members) n += RemapObjectItems(target, source, *m);
    } else if (auto* arr = obj.as<ArrayData>()) {
        if (arr->templ) n = RemapObjectItems(target, source, *arr->templ);
    } else if (auto* table = obj.as<TableData>()) {
        for (auto& cell : table->cells) n += RemapFillItem(target, source, cell.fill);
    } else if (MediaIdCount(obj) > 0) {
        // Movie and sound ids, as the reference count takes them.
        for (int i = 0; i < MediaIdCount(obj); ++i)
            if (int32_t id = MediaItemId(obj, i); id > 0 && source.FindItem(id)) {
                SetMediaItemId(obj, i, CopyItem(target, source, id));
                ++n;
            }
    } else if (FillRecord* fill = ObjectFill(obj)) {
        n = RemapFillItem(target, source, *fill);
    }
    // Actions and effects are independent of the kind, so they follow the branches above. Group
    // members have already handled their own in the recursion.
    n += ForEachObjectMedia(obj, [&](MediaReference& m) { return RemapMediaItem(target, source, m); });
    return n;
}

int RemapPageItems(CVelmarDocBinCache& target, const CVelmarDocBinCache& source, PageRecord& page) {
    int n = RemapFillItem(target, source, page.props.background);
    if (page.timing.sound) n += RemapMediaItem(target, source, *page.timing.sound);
    for (auto& obj : page.objects) n += RemapObjectItems(target, source, *obj);
    return n;
}

}  // namespace docmodel
