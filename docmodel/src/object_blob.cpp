/*
 * Flattens a tree of drawing objects into one run of bytes and builds the tree again from it. An
 * object goes out as a fixed-size record followed by its variable data, in which nested objects
 * are stored the same way. The storing side puts offsets or 1/0 marks into the record; the
 * restoring side takes them only as "this block follows" and reads straight on, so both sides must
 * handle blocks in the same order. References between objects travel as 1-based positions in a
 * pre-order list and become pointers again in ResolveBlobReferences, once the objects have been
 * restored.
 */
#include "docmodel/object_blob.h"

#include <algorithm>
#include <functional>
#include <string>

#include "docmodel/object_ops.h"
#include "docmodel/record_io.h"
#include "platform/messages.h"
#include "platform/services.h"

namespace docmodel {

using platform::ByteReader;
using platform::ByteWriter;

namespace {

constexpr size_t kStoredActionEntrySize = kActionEntrySize - 8;  // the entry's last 8 bytes stay out

// Low byte first, whatever the machine's own byte order. There is no range check, so o and o + 1
// must lie inside an image that is already built.
void Patch16(std::vector<uint8_t>& b, size_t o, uint16_t v) {
    b[o] = static_cast<uint8_t>(v);
    b[o + 1] = static_cast<uint8_t>(v >> 8);
}
void Patch32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The bytes are gathered in an unsigned value, so shifting into the top bit is well defined, and
// turned signed at the end. FF FF FF FF therefore gives -1, and negative coordinates survive
// scaling.
int32_t Get32(const std::vector<uint8_t>& b, size_t o) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[o + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// Exactly n bytes of data: cut, or padded with zeros.
void WriteSized(ByteWriter& out, const std::vector<uint8_t>& data, size_t n) {
    // With n = 10 and 6 bytes of data, 6 bytes and then 4 zeros go out. The block is as long as
    // the length the caller names, even if the buffer disagrees, and the reader relies on that to
    // find the next block.
    const size_t have = std::min(n, data.size());
    out.bytes(std::span<const uint8_t>(data.data(), have));
    out.zeros(n - have);
}

// Bytes of pixel data, with rows rounded up to whole 32-bit units. At 24 bits and width 5 a row
// has 120 bits, (120 + 31) / 32 = 4 units, so 16 bytes; 3 rows make 48. Storing and restoring both
// use this, since the size itself is not written as a separate value.
uint64_t FrameBitsSize(const PictureFrame& f) {
    if (f.width <= 0 || f.height <= 0) return 0;
    return uint64_t(f.height) * ((uint64_t(f.bitCount) * uint64_t(f.width) + 31) / 32) * 4;
}

// A text in stored form: a live container gives its storage XML and that length.
struct StoredText {
    int32_t length = 0;
    std::vector<uint8_t> bytes;
    // Tells whether a block follows; length can be nonzero while this is false.
    bool present = false;
};
// Live text counts as present even if its XML is empty. Plain text needs both bytes and a positive
// length, but its length is handed on either way, so the two are not interchangeable for callers.
StoredText StoreForm(const TextBody& text) {
    StoredText s;
    if (text.isLive()) {
        std::string xml;
        GetTextStorageXml(text.live.get(), xml);
        s.bytes.assign(xml.begin(), xml.end());
        s.length = static_cast<int32_t>(s.bytes.size());
        s.present = true;
    } else {
        s.length = text.length;
        s.bytes = text.bytes;
        s.present = !text.bytes.empty() && text.length > 0;
    }
    return s;
}

// Writes one object tree. The object is const throughout: scaling and reference numbers are
// applied to byte images or to copies, so storing leaves the document as it was.
class Storer {
  public:
    Storer(const ConnectionMap* map, int percent) : map_(map), percent_(percent) {}

    // Returns the bytes added to out, or 0 with nothing written for an unknown kind. The data is
    // built before the record because the record holds offsets into it. Each nested call has its
    // own data writer, so a nested object's offsets count from the start of its own record, not
    // from the outermost one.
    size_t Store(ByteWriter& out, const ObjectRecord& obj) {
        if (!IsKindKnown(obj.kind)) return 0;
        const size_t start = out.size();
        ByteWriter data;
        ObjectSlots slots;
        // Offset, from the start of this record, of the next byte to be queued. With 24 bytes
        // queued it gives kObjectImageSize + 24. The first block still gets a nonzero offset,
        // which matters because 0 means "absent". Call it before writing the block it is to
        // describe.
        auto here = [&] { return static_cast<uint32_t>(kObjectImageSize + data.size()); };
        // INT32_MIN stands for "no live text". Zero would not do, since live text can have a
        // length of 0 that must still be written into the record.
        int32_t liveLength = INT32_MIN;

        StoreKindData(data, obj, slots, here, liveLength);
        StoreSubRecords(data, obj, slots, here);

        ByteWriter rec;
        WriteObjectRecord(rec, obj, false, &slots);
        std::vector<uint8_t> img = rec.take();
        // Scaling happens on the finished image. The loop covers three runs of four 32-bit values,
        // from 6, 22 and 64, so the first run is 6, 10, 14 and 18. These offsets must follow any
        // change to the record layout.
        if (percent_ != 100) {
            for (size_t at : {6u, 22u, 64u})
                for (size_t i = 0; i < 4; ++i) Patch32(img, at + 4 * i, Scale(Get32(img, at + 4 * i)));
            ScaleKindArea(img, obj.kind);
        }
        // The block behind the record holds the XML of live text, so the record must carry that
        // XML's length and not the one kept in the object.
        if (liveLength != INT32_MIN) Patch32(img, 176, static_cast<uint32_t>(liveLength));
        if (obj.kind == kPicture) {
            Patch32(img, 106, 0);
            const auto* d = obj.as<PictureData>();
            // A picture with frames takes this value from the frame list itself; without frames
            // the value from WriteObjectRecord stands.
            if (d->frames && !d->frames->empty())
                Patch16(img, 82, static_cast<uint16_t>(std::min<size_t>(d->frames->size(), INT16_MAX)));
        }
        // Pointers mean nothing outside this process, so the two ends go out as map positions, 0
        // for an end that is free or not in the map.
        if (obj.kind == kConnector) {
            Patch32(img, 114, static_cast<uint32_t>(MapPosition(obj.as<ConnectorData>()->start.object)));
            Patch32(img, 130, static_cast<uint32_t>(MapPosition(obj.as<ConnectorData>()->end.object)));
        }
        if (obj.kind == kOle) {
            Patch32(img, 80, 0);
            Patch32(img, 92, 0);
        }
        // The record has to come first: the offsets from here() already count its size.
        out.bytes(img);
        out.bytes(data.data());
        return out.size() - start;
    }

  private:
    // The product is formed in 64 bits, so a large coordinate times the percentage does not
    // overflow before the division. Division cuts toward zero: 50 percent of -5 is -250 / 100 =
    // -2.
    int32_t Scale(int32_t v) const { return static_cast<int32_t>(int64_t(percent_) * v / 100); }
    int16_t Scale16(int16_t v) const { return static_cast<int16_t>(int64_t(percent_) * v / 100); }

    // Positions start at 1, so the third object in the map gives 3 and 0 is left to mean "no
    // object". A null map gives 0 for any reference. FromMap does the reverse.
    int32_t MapPosition(const ObjectRef& ref) const {
        if (!map_ || !ref.object) return 0;
        auto it = std::find(map_->begin(), map_->end(), ref.object);
        return it == map_->end() ? 0 : static_cast<int32_t>(it - map_->begin()) + 1;
    }

    // Scales the values that exist only for certain kinds, addressed by byte offset in the record
    // image. For a dimension that is eight values from 112, so bytes 112 to 143. Other kinds pass
    // through unchanged.
    void ScaleKindArea(std::vector<uint8_t>& img, uint16_t kind) const {
        auto scaleLongs = [&](size_t at, size_t n) {
            for (size_t i = 0; i < n; ++i) Patch32(img, at + 4 * i, Scale(Get32(img, at + 4 * i)));
        };
        if (kind == kDimension) scaleLongs(112, 8);
        if (kind == kConnector) scaleLongs(146, 8);
        if (kind == kArray) {
            scaleLongs(88, 4);
            // +106 is the offset table's reference, never a length: only +110 is scaled with the steps.
            scaleLongs(110, 1);
        }
    }

    // Writes just the data behind a fill, not its record. The conditions must stay equal to those
    // in FillOwnedDataSize, which decides whether the record announces data; if they differed, the
    // reader would lose its place.
    void StoreFillData(ByteWriter& data, const FillRecord& fill) {
        if (const auto* g = std::get_if<GradientFill>(&fill.body)) {
            if (g->stops && g->stopCount > 0) WriteGradientStops(data, *g->stops);
        } else if (const auto* p = std::get_if<PictureFill>(&fill.body)) {
            if (p->data && p->length > 0) WriteSized(data, *p->data, static_cast<size_t>(p->length));
        }
    }
    // The fill's own pointer slot: set only when data follows.
    template <class Here>
    void FillSlot(const FillRecord& fill, ObjectSlots& slots, Here here) {
        // Has to run before StoreFillData, because here() must still point at the first byte of
        // the fill's data.
        slots.fill = FillOwnedDataSize(fill) > 0 ? here() : 0;
    }

    // For a fill that is itself part of the data, such as a text box's second fill. Its record
    // carries a plain 1 or 0 instead of an offset, which is enough because the reader tests only
    // for nonzero.
    void StoreFill(ByteWriter& data, const FillRecord& fill) {
        Slots fs;
        fs.pointers[0] = FillOwnedDataSize(fill) > 0 ? 1 : 0;
        WriteFillRecord(data, fill, &fs);
        StoreFillData(data, fill);
    }

    void StoreAttribute(ByteWriter& data, const TextAttribute& attr) {
        // Works on a copy, so the object keeps its unscaled sizes.
        TextAttribute a = attr;
        a.size = Scale16(a.size);
        a.sizeUnits = Scale16(a.sizeUnits);
        WriteTextAttribute(data, a);
    }

    // Leaves slot untouched when the member is null or of an unknown kind, so the caller's
    // starting value decides what the record says. The offset is taken before Store moves the end
    // of the data.
    template <class Here>
    void StoreMember(ByteWriter& data, const ObjectRecord* member, uint32_t& slot, Here here) {
        if (!member || !IsKindKnown(member->kind)) return;
        slot = here();
        Store(data, *member);
    }

    // Queues the data that depends on the kind and fills the kind's slots. The order of the blocks
    // in each case is fixed by RestoreKindData and does not follow the slot numbers: a picture
    // writes slot 3, then 1, then 0.
    template <class Here>
    void StoreKindData(ByteWriter& data, const ObjectRecord& obj, ObjectSlots& slots, Here here,
                       int32_t& liveLength) {
        Slots& k = slots.kind;
        // Fill data comes before the kind's own blocks, for whichever kinds have a fill.
        if (const FillRecord* fill = ObjectFill(obj)) {
            FillSlot(*fill, slots, here);
            StoreFillData(data, *fill);
        }
        switch (obj.kind) {
            case kShape: {
                const auto* d = obj.as<PathData>();
                if (d->points.empty()) break;
                k.pointers[0] = here();
                for (const PathPoint& p : d->points) WritePathPoint(data, {Scale(p.x), Scale(p.y), p.flags});
                break;
            }
            case kPicture: {
                const auto* d = obj.as<PictureData>();
                if (d->path) {
                    k.pointers[3] = here();
                    WritePathBuffer(data, *d->path);
                }
                if (!d->values.empty()) {
                    k.pointers[1] = here();
                    for (uint32_t v : d->values) data.u32(v);
                }
                if (d->frames && !d->frames->empty()) {
                    k.pointers[0] = here();
                    // All frame records go first as one table, then each frame's palette and
                    // pixels in the same frame order. The reader needs the whole table before it
                    // can size what follows.
                    for (const PictureFrame& f : *d->frames) WritePictureFrame(data, f);
                    for (const PictureFrame& f : *d->frames) {
                        for (uint32_t c : f.palette) data.u32(c);
                        if (f.pixels) WriteSized(data, *f.pixels, static_cast<size_t>(FrameBitsSize(f)));
                    }
                }
                break;
            }
            case kText: {
                const auto* d = obj.as<TextData>();
                StoreText(data, d->text, k.pointers[0], here, liveLength);
                if (d->attr) {
                    k.pointers[1] = here();
                    StoreAttribute(data, *d->attr);
                }
                k.pointers[2] = 0;  // the text's points are not stored
                break;
            }
            case kGroup: {
                const auto* d = obj.as<GroupData>();
                // The slot points at the first member actually written. If the first member is
                // skipped and the second stored, it holds the second one's offset, and the flag
                // keeps later members from moving it.
                bool first = true;
                for (const auto& m : d->members) {
                    uint32_t at = 0;
                    StoreMember(data, m.get(), at, here);
                    if (first && at) k.pointers[0] = at;
                    if (at) first = false;
                }
                break;
            }
            case kArray: {
                const auto* d = obj.as<ArrayData>();
                StoreMember(data, d->templ.get(), k.pointers[0], here);
                // Negative counts are taken as 0 before multiplying; otherwise -2 by -3 would pass
                // as 6 cells. The restoring side computes the number the same way, and the two
                // must agree.
                const int64_t cells =
                    int64_t(std::max<int16_t>(d->grid.columns, 0)) * std::max<int16_t>(d->grid.rows, 0);
                if (!d->grid.offsets.empty() && cells > 0) {
                    k.pointers[1] = here();
                    for (int64_t i = 0; i < cells; ++i) {
                        // Missing offsets become zero points, so the table fills the whole grid. A
                        // 2 by 3 grid with 4 offsets writes 6 points, the last two being 0, 0.
                        const POINT p = size_t(i) < d->grid.offsets.size() ? d->grid.offsets[size_t(i)] : POINT{};
                        data.i32(p.x);
                        data.i32(p.y);
                    }
                }
                break;
            }
            case kTextBox: {
                const auto* d = obj.as<TextBoxData>();
                // The second fill precedes the text, then come the attribute and the frame,
                // whatever their slot numbers; RestoreKindData expects this order.
                if (d->secondFill) {
                    k.pointers[2] = here();
                    StoreFill(data, *d->secondFill);
                }
                StoreText(data, d->text, k.pointers[0], here, liveLength);
                if (d->attr) {
                    k.pointers[1] = here();
                    StoreAttribute(data, *d->attr);
                }
                if (d->frame) {
                    k.pointers[3] = here();
                    WriteTextFrame(data, *d->frame);
                }
                break;
            }
            case kTable: {
                const auto* d = obj.as<TableData>();
                const int64_t n = int64_t(d->columns) * d->rows;
                // Columns times rows decides how many cells go out. If the list holds fewer than
                // that, no cells are stored and the slot is left alone, so the loops below can
                // index without a further check.
                if (d->cells.empty() || n <= 0 || size_t(n) > d->cells.size()) break;
                k.pointers[0] = here();
                for (int64_t i = 0; i < n; ++i) {
                    // A temporary cell takes only the parts that go into the image. The content
                    // object is left out and stored after the table; its presence is patched in by
                    // hand below.
                    TableCell c;
                    c.rect = d->cells[size_t(i)].rect;
                    c.rect = {Scale(c.rect.left), Scale(c.rect.top), Scale(c.rect.right), Scale(c.rect.bottom)};
                    c.fill = d->cells[size_t(i)].fill;
                    c.lines = d->cells[size_t(i)].lines;
                    c.flags = d->cells[size_t(i)].flags;
                    ByteWriter w;
                    WriteTableCell(w, c);
                    std::vector<uint8_t> img = w.take();
                    // The cell's fill and object references say only whether their data follow.
                    const FillRecord& fill = d->cells[size_t(i)].fill;
                    const bool hasData = FillOwnedDataSize(fill) > 0;
                    const uint16_t type = fill.type();
                    // The fill begins 16 bytes into the cell image and its reference sits at a
                    // place that depends on the type: 60 for type 3, 72 for type 5, 58 for type 4.
                    // Type 4 has no data behind it, so its reference is cleared.
                    if (type == 3) Patch32(img, 16 + 44, hasData ? 1 : 0);
                    if (type == 5) Patch32(img, 16 + 56, hasData ? 1 : 0);
                    if (type == 4) Patch32(img, 16 + 42, 0);
                    const ObjectRecord* content = d->cells[size_t(i)].content.get();
                    // This test must match the one in the second loop, or the reader would expect
                    // an object that was not written, or miss one that was.
                    Patch32(img, 272, content && IsKindKnown(content->kind) ? 1 : 0);
                    data.bytes(img);
                }
                // Second pass, after all cell images: for each cell its fill data and then its
                // content. The reader walks the cells in the same order.
                for (int64_t i = 0; i < n; ++i) {
                    const TableCell& cell = d->cells[size_t(i)];
                    StoreFillData(data, cell.fill);
                    if (cell.content && IsKindKnown(cell.content->kind)) Store(data, *cell.content);
                }
                break;
            }
            case kActionButton: {
                const auto* d = obj.as<ActionButtonData>();
                StoreMember(data, d->inner.get(), k.pointers[0], here);
                break;
            }
            case kMovie:
            case kSound: {
                const auto* d = obj.as<MediaData>();
                if (d->path) {
                    k.pointers[0] = here();
                    WritePathBuffer(data, *d->path);
                }
                // The same condition sets the slot and writes the block. An object with a positive
                // length but no data gets neither.
                if (d->data && d->dataLength > 0) {
                    k.pointers[1] = here();
                    WriteSized(data, *d->data, static_cast<size_t>(d->dataLength));
                }
                break;
            }
            case kOle: {
                const auto* d = obj.as<OleData>();
                if (d->data && d->dataLength > 0) {
                    k.pointers[1] = here();
                    WriteSized(data, *d->data, static_cast<size_t>(d->dataLength));
                }
                break;
            }
            case kUnits: {
                const auto* d = obj.as<UnitsData>();
                if (!d->units.empty()) {
                    k.pointers[0] = here();
                    for (char16_t u : d->units) data.u16(u);
                }
                break;
            }
            default:
                break;
        }
    }

    // Reports the XML length of live text through liveLength, for Store to patch into the record;
    // plain text leaves liveLength alone. The slot stays as it was when there is nothing to write.
    template <class Here>
    void StoreText(ByteWriter& data, const TextBody& text, uint32_t& slot, Here here, int32_t& liveLength) {
        const StoredText s = StoreForm(text);
        if (text.isLive()) liveLength = s.length;
        if (!s.present) return;
        slot = here();
        WriteSized(data, s.bytes, static_cast<size_t>(s.length));
    }

    // Path first, then data. RestoreMedia reads them in that order, guided by the marks from
    // MediaSlots.
    void StoreMedia(ByteWriter& data, const MediaReference& m) {
        if (m.path) WritePathBuffer(data, *m.path);
        if (m.data && m.dataLength > 0) WriteSized(data, *m.data, static_cast<size_t>(m.dataLength));
    }
    // Gives 1 or 0 instead of offsets. The tests are the same as in StoreMedia, so a mark is set
    // just when the block is written.
    static Slots MediaSlots(const MediaReference& m) {
        Slots s;
        s.pointers[0] = m.path ? 1 : 0;
        s.pointers[1] = m.data && m.dataLength > 0 ? 1 : 0;
        return s;
    }

    // Appends the optional parts after the kind's data, in the order effect, transform, link,
    // actions, text layout. RestoreSubRecords depends on this order. A part that is missing leaves
    // its slot alone.
    template <class Here>
    void StoreSubRecords(ByteWriter& data, const ObjectRecord& obj, ObjectSlots& slots, Here here) {
        // An effect without flags is not stored at all, so it comes back as no effect.
        if (obj.effect && obj.effect->flags != 0) {
            slots.effect = here();
            ByteWriter w;
            WriteEffectRecord(w, *obj.effect);
            std::vector<uint8_t> img = w.take();
            Patch32(img, 96, 0);
            // The two media references start at 14 and 60 in the effect image, each with its path
            // mark at +4 and its data mark at +12, which gives 18, 26, 64 and 72. The reader opens
            // the image at the same two places.
            const Slots a = MediaSlots(obj.effect->a.media), b = MediaSlots(obj.effect->b.media);
            Patch32(img, 14 + 4, a.pointers[0]);
            Patch32(img, 14 + 12, a.pointers[1]);
            Patch32(img, 60 + 4, b.pointers[0]);
            Patch32(img, 60 + 12, b.pointers[1]);
            data.bytes(img);
            StoreMedia(data, obj.effect->a.media);
            StoreMedia(data, obj.effect->b.media);
        }
        if (obj.transform) {
            slots.transform = here();
            Slots ts;
            // here() is still the start of the transform, so adding its size gives the place where
            // the shadow will stand.
            ts.pointers[0] = obj.transform->shadow ? here() + static_cast<uint32_t>(kTransformSize) : 0;
            WriteTransform(data, *obj.transform, &ts);
            if (obj.transform->shadow) {
                Slots ss;  // the shadow's items are not stored
                WriteShadow(data, *obj.transform->shadow, &ss);
            }
        }
        if (obj.link) {
            const LinkInfo& l = *obj.link;
            slots.link = here();
            // A connection table is announced only if the count is positive and there are entries
            // to write; the same flag governs the slot and the loop below.
            const bool entries = l.connectionCount >= 1 && !l.connections.empty();
            Slots ls;
            ls.pointers[0] = l.sites.empty() ? 0 : here() + static_cast<uint32_t>(kLinkInfoSize);
            // The connections stand behind the link record and the sites, at 8 bytes a site. With
            // 3 sites the table starts kLinkInfoSize + 24 bytes after the link.
            ls.pointers[1] = entries ? here() + static_cast<uint32_t>(kLinkInfoSize + 8 * l.sites.size()) : 0;
            ByteWriter w;
            WriteLinkInfo(w, l, &ls);
            std::vector<uint8_t> img = w.take();
            if (!entries) Patch16(img, 12, 0);
            data.bytes(img);
            for (size_t i = 0; i < l.sites.size(); ++i) {
                // The whole list goes out, including places past siteCount, but only those in use
                // are scaled. With 4 places and siteCount 2, sites 0 and 1 are scaled and 2 and 3
                // go out as they are.
                const bool used = static_cast<int>(i) < l.siteCount;
                data.i32(used ? Scale(l.sites[i].x) : l.sites[i].x);
                data.i32(used ? Scale(l.sites[i].y) : l.sites[i].y);
            }
            if (entries)
                for (LinkEntry e : l.connections) {
                    // e is a copy, so the position numbers reach the bytes without changing the
                    // object.
                    e.counterpart.number = MapPosition(e.counterpart);
                    e.connector.number = MapPosition(e.connector);
                    WriteLinkEntry(data, e);
                }
        }
        if (obj.actions) {
            slots.actions = here();
            // The number of entries leads the table; each entry is then followed directly by its
            // own media, so the table cannot be indexed by a fixed step.
            data.i32(static_cast<int32_t>(obj.actions->entries.size()));
            for (const ActionEntry& e : obj.actions->entries) {
                ByteWriter w;
                const Slots ms = MediaSlots(e.media);
                WriteActionEntry(w, e, &ms);
                data.bytes(std::span<const uint8_t>(w.data().data(), kStoredActionEntrySize));
                StoreMedia(data, e.media);
            }
        }
        if (obj.textLayout) {
            slots.textLayout = here();
            const StoredText s = StoreForm(obj.textLayout->text);
            Slots ts;
            ts.pointers[0] = s.present ? here() + static_cast<uint32_t>(kTextLayoutSize) : 0;
            ByteWriter w;
            // Built field by field so that the text itself, which may be live, is not copied. The
            // record needs just its length, and the sizes of the attribute can be scaled here.
            TextLayoutRecord head;
            head.word0 = obj.textLayout->word0;
            head.insets = obj.textLayout->insets;
            head.attr = obj.textLayout->attr;
            head.attr.size = Scale16(head.attr.size);
            head.attr.sizeUnits = Scale16(head.attr.sizeUnits);
            head.color = obj.textLayout->color;
            head.word54 = obj.textLayout->word54;
            head.word56 = obj.textLayout->word56;
            head.further = obj.textLayout->further;
            head.plain102 = obj.textLayout->plain102;
            head.laidOut = obj.textLayout->laidOut;
            // This is the length of the stored form, so for live text it is the XML's length and
            // matches the block written below.
            head.text.length = s.length;
            WriteTextLayout(w, head, &ts);
            data.bytes(w.data());
            if (s.present) WriteSized(data, s.bytes, static_cast<size_t>(s.length));
        }
    }

    // Not owned, and may be null, in which case references are stored as 0.
    const ConnectionMap* map_;
    int percent_;
};

// Reads stored objects back through one bounded cursor.
class Restorer {
  public:
    // The caller's cursor is used directly, so its position moves along with the reading. A failed
    // read shows up in in_.ok(), which is how methods without a result report trouble to Restore.
    Restorer(ByteReader& in, int* counter) : in_(in), counter_(counter) {}

    // Reads a record, then its data, then its optional parts. On false, obj may be partly filled
    // and the cursor stands somewhere inside the data, so neither can be used further.
    bool Restore(ObjectRecord& obj, int depth) {
        // The outermost object has depth 0, so 33 levels are accepted. The limit keeps deeply
        // nested data from using up the stack.
        if (depth > 32) return false;
        ObjectSlots s;
        ReadObjectRecord(in_, obj, false, &s);
        if (!in_.ok() || !IsKindKnown(obj.kind)) return false;
        // Counts nested objects too, and counts before the object's data is read, so after a
        // failure the total can include objects that were not completed.
        if (counter_) ++*counter_;
        if (!RestoreKindData(obj, s, depth) || !in_.ok()) return false;
        RestoreSubRecords(obj, s);
        return in_.ok();
    }

  private:
    void Bytes(std::vector<uint8_t>& out, uint64_t n) {
        // The length is compared with what is left before anything is allocated, so a bad length
        // cannot ask for a huge buffer. out is not touched in that case.
        if (n > in_.remaining()) {
            in_.skip(n);  // fails the cursor
            return;
        }
        out.resize(static_cast<size_t>(n));
        in_.bytes(out);
    }

    // A block of `length` bytes when it is present, else none and length 0.
    void RestoreSized(bool present, int32_t& length, std::optional<std::vector<uint8_t>>& data) {
        data.reset();
        if (!present || length <= 0) {
            length = 0;
            return;
        }
        std::vector<uint8_t> b;
        Bytes(b, static_cast<uint64_t>(length));
        data = std::move(b);
    }

    // The fill's type is already known from its record; pointer only says whether data follows.
    // Stops that are absent also set stopCount to 0, so the count does not promise stops that are
    // not there. A pattern's file name is not stored and is dropped.
    void RestoreFillData(FillRecord& fill, uint32_t pointer) {
        if (auto* g = std::get_if<GradientFill>(&fill.body)) {
            if (pointer != 0 && g->stopCount > 0) {
                GradientStops stops;
                ReadGradientStops(in_, stops);
                g->stops = stops;
            } else {
                g->stopCount = 0;
                g->stops.reset();
            }
        } else if (auto* p = std::get_if<PictureFill>(&fill.body)) {
            RestoreSized(pointer != 0, p->length, p->data);
        } else if (auto* pat = std::get_if<PatternFill>(&fill.body)) {
            pat->fileName.reset();
        }
    }

    void RestoreFill(FillRecord& fill) {
        Slots fs;
        ReadFillRecord(in_, fill, &fs);
        RestoreFillData(fill, fs.pointers[0]);
    }

    void RestoreText(TextBody& text, uint32_t pointer) {
        // The length came in with the record, so it is kept across clear(). It stays even when no
        // bytes follow. Text that was live when stored comes back as plain bytes holding its XML.
        const int32_t length = text.length;
        text.clear();
        text.length = length;
        if (pointer != 0 && length > 0) Bytes(text.bytes, static_cast<uint64_t>(length));
    }

    // Passes the depth on so that the nesting limit covers the whole chain. On failure the
    // half-read object is destroyed and callers give up the enclosing object as well, because the
    // place of the next block is then unknown.
    ObjectPtr RestoreMember(int depth, bool& ok) {
        auto m = CreateDrawObject240();
        ok = Restore(*m, depth + 1);
        return ok ? std::move(m) : nullptr;
    }

    // Takes the blocks in the order StoreKindData wrote them. It returns false itself when a count
    // does not fit the remaining data or a nested object fails; other failed reads are caught by
    // Restore through the cursor.
    bool RestoreKindData(ObjectRecord& obj, const ObjectSlots& s, int depth) {
        const Slots& k = s.kind;
        if (FillRecord* fill = ObjectFill(obj)) RestoreFillData(*fill, s.fill);
        switch (obj.kind) {
            case kShape: {
                auto* d = obj.as<PathData>();
                // The count is taken as signed 16-bit, so 65535 reads as -1 and yields no points.
                const int16_t n = static_cast<int16_t>(k.counts[0]);
                d->points.clear();
                if (k.pointers[0] != 0 && n > 0) {
                    // Tested before resize, and in 64 bits, so the memory asked for stays in
                    // proportion to the data that is really there.
                    if (uint64_t(n) * kPathPointSize > in_.remaining()) return false;
                    d->points.resize(static_cast<size_t>(n));
                    for (auto& p : d->points) ReadPathPoint(in_, p);
                }
                break;
            }
            case kPicture: {
                auto* d = obj.as<PictureData>();
                if (k.pointers[3] != 0) {
                    std::u16string path;
                    ReadPathBuffer(in_, path);
                    d->path = path;
                }
                const int16_t values = static_cast<int16_t>(k.counts[0]);
                if (values > 0 && k.pointers[1] != 0) {
                    if (uint64_t(values) * 4 > in_.remaining()) return false;
                    d->values.resize(static_cast<size_t>(values));
                    for (auto& v : d->values) v = in_.u32();
                }
                if (k.pointers[0] != 0 && d->frameCount > 0) {
                    if (uint64_t(d->frameCount) * kPictureFrameSize > in_.remaining()) return false;
                    std::vector<PictureFrame> frames(static_cast<size_t>(d->frameCount));
                    // Palette counts and marks arrive with the frame table but are needed only
                    // after it, so they are kept for each frame until its data is reached.
                    std::vector<Slots> fs(frames.size());
                    for (size_t i = 0; i < frames.size(); ++i) ReadPictureFrame(in_, frames[i], &fs[i]);
                    for (size_t i = 0; i < frames.size(); ++i) {
                        const int16_t pal = static_cast<int16_t>(fs[i].counts[0]);
                        if (pal > 0 && fs[i].pointers[0] != 0) {
                            if (uint64_t(pal) * 4 > in_.remaining()) return false;
                            frames[i].palette.resize(static_cast<size_t>(pal));
                            for (auto& c : frames[i].palette) c = in_.u32();
                        }
                        if (fs[i].pointers[1] != 0) {
                            std::vector<uint8_t> bits;
                            // The size is worked out from the frame's own width, height and bit
                            // count by the function used in storing. Changing that function on one
                            // side only would shift everything that follows.
                            Bytes(bits, FrameBitsSize(frames[i]));
                            frames[i].pixels = std::move(bits);
                        }
                    }
                    d->frames = std::move(frames);
                }
                break;
            }
            case kText: {
                auto* d = obj.as<TextData>();
                RestoreText(d->text, k.pointers[0]);
                if (k.pointers[1] != 0) {
                    TextAttribute a;
                    ReadTextAttribute(in_, a);
                    d->attr = a;
                }
                break;
            }
            case kGroup: {
                auto* d = obj.as<GroupData>();
                const int16_t n = static_cast<int16_t>(k.counts[0]);
                // An empty slot means no members were stored, whatever the count says.
                if (k.pointers[0] == 0) break;
                for (int i = 0; i < n; ++i) {
                    bool ok = false;
                    ObjectPtr m = RestoreMember(depth, ok);
                    if (!ok) return false;
                    d->members.push_back(std::move(m));
                }
                break;
            }
            case kArray: {
                auto* d = obj.as<ArrayData>();
                if (k.pointers[0] != 0) {
                    bool ok = false;
                    d->templ = RestoreMember(depth, ok);
                    if (!ok) return false;
                }
                const int64_t cells =
                    int64_t(std::max<int16_t>(d->grid.columns, 0)) * std::max<int16_t>(d->grid.rows, 0);
                if (k.pointers[1] != 0 && cells > 0) {
                    if (uint64_t(cells) * 8 > in_.remaining()) return false;
                    d->grid.offsets.resize(static_cast<size_t>(cells));
                    // Inside braces the reads run from left to right, so x is read before y. As
                    // plain function arguments their order would not be fixed.
                    for (auto& p : d->grid.offsets) p = {in_.i32(), in_.i32()};
                }
                break;
            }
            case kTextBox: {
                auto* d = obj.as<TextBoxData>();
                if (k.pointers[2] != 0) {
                    FillRecord second;
                    RestoreFill(second);
                    d->secondFill = std::move(second);
                }
                RestoreText(d->text, k.pointers[0]);
                if (k.pointers[1] != 0) {
                    TextAttribute a;
                    ReadTextAttribute(in_, a);
                    d->attr = a;
                }
                if (k.pointers[3] != 0) {
                    TextFrameRecord f;
                    ReadTextFrame(in_, f);
                    d->frame = f;
                }
                break;
            }
            case kTable: {
                auto* d = obj.as<TableData>();
                const int64_t n = int64_t(d->columns) * d->rows;
                if (k.pointers[0] == 0 || n <= 0) break;
                if (uint64_t(n) * kTableCellSize > in_.remaining()) return false;
                // The cells and their marks are collected for the whole table first, because fill
                // data and contents begin only behind the last cell.
                std::vector<TableCell> cells(static_cast<size_t>(n));
                std::vector<Slots> cs(cells.size());
                for (size_t i = 0; i < cells.size(); ++i) ReadTableCell(in_, cells[i], &cs[i]);
                for (size_t i = 0; i < cells.size(); ++i) {
                    // For a cell, slot 1 marks the fill's data and slot 0 the content object. The
                    // fill's data is read first, as it was written.
                    RestoreFillData(cells[i].fill, cs[i].pointers[1]);
                    if (cs[i].pointers[0] != 0) {
                        bool ok = false;
                        cells[i].content = RestoreMember(depth, ok);
                        if (!ok) return false;
                    }
                }
                d->cells = std::move(cells);
                break;
            }
            case kActionButton: {
                auto* d = obj.as<ActionButtonData>();
                if (k.pointers[0] != 0) {
                    bool ok = false;
                    d->inner = RestoreMember(depth, ok);
                    if (!ok) return false;
                }
                break;
            }
            case kMovie:
            case kSound: {
                auto* d = obj.as<MediaData>();
                if (k.pointers[0] != 0) {
                    std::u16string path;
                    ReadPathBuffer(in_, path);
                    d->path = path;
                }
                RestoreSized(k.pointers[1] != 0, d->dataLength, d->data);
                break;
            }
            case kOle: {
                auto* d = obj.as<OleData>();
                RestoreSized(k.pointers[1] != 0, d->dataLength, d->data);
                break;
            }
            case kUnits: {
                auto* d = obj.as<UnitsData>();
                // Taken at full width here, unlike the 16-bit counts of points, palettes and
                // members.
                const int32_t n = k.counts[0];
                if (k.pointers[0] != 0 && n > 0) {
                    if (uint64_t(n) * 2 > in_.remaining()) return false;
                    d->units.resize(static_cast<size_t>(n));
                    for (auto& u : d->units) u = static_cast<char16_t>(in_.u16());
                }
                break;
            }
            default:
                break;
        }
        return true;
    }

    // Expects m to have been read from its record already, since dataLength gives the size of the
    // data block. If that block is absent, the length is set to 0.
    void RestoreMedia(MediaReference& m, const Slots& s) {
        m.path.reset();
        m.data.reset();
        if (s.pointers[0] != 0) {
            std::u16string path;
            ReadPathBuffer(in_, path);
            m.path = path;
        }
        RestoreSized(s.pointers[1] != 0, m.dataLength, m.data);
    }

    // Each part is reset before its slot is looked at, so an object that is reused keeps nothing
    // from before. Having no result, it signals failure through the cursor, which Restore tests
    // right afterwards.
    void RestoreSubRecords(ObjectRecord& obj, const ObjectSlots& s) {
        obj.effect.reset();
        if (s.effect != 0) {
            std::vector<uint8_t> img;
            Bytes(img, kEffectRecordSize);
            if (!in_.ok()) return;
            ObjectEffectRecord e;
            // A second cursor parses the copied image, while the main one already stands at the
            // media blocks behind it.
            ByteReader r(img);
            ReadEffectRecord(r, e);
            Slots a, b;
            // The media references are parsed again from their places at 14 and 60 just to get
            // their marks; the values read here are thrown away.
            MediaReference ignored;
            ByteReader ra(std::span<const uint8_t>(img).subspan(14, kMediaReferenceSize));
            ByteReader rb(std::span<const uint8_t>(img).subspan(60, kMediaReferenceSize));
            ReadMediaReference(ra, ignored, &a);
            ReadMediaReference(rb, ignored, &b);
            RestoreMedia(e.a.media, a);
            RestoreMedia(e.b.media, b);
            obj.effect = std::move(e);
        }
        obj.transform.reset();
        if (s.transform != 0) {
            ObjectTransform t;
            Slots ts;
            ReadTransform(in_, t, &ts);
            if (ts.pointers[0] != 0) {
                ShadowRecord sh;
                ReadShadow(in_, sh);  // stored without its items: none come back
                t.shadow = std::move(sh);
            }
            obj.transform = std::move(t);
        }
        obj.link.reset();
        if (s.link != 0) {
            LinkInfo l;
            Slots ls;
            ReadLinkInfo(in_, l, &ls);
            const int16_t room = static_cast<int16_t>(ls.counts[0]);
            if (ls.pointers[0] != 0 && room > 0) {
                // Skipping one byte more than remains makes the cursor fail, which is this
                // method's way of refusing a count too large for the data.
                if (uint64_t(room) * 8 > in_.remaining()) return (void)in_.skip(in_.remaining() + 1);
                l.sites.resize(static_cast<size_t>(room));
                for (auto& p : l.sites) p = {in_.i32(), in_.i32()};
            }
            // The count in use is held to the sites really read: 5 with 3 sites becomes 3, and a
            // negative count becomes 0. Code that loops up to siteCount stays inside the list.
            l.siteCount = std::clamp<int16_t>(l.siteCount, 0, static_cast<int16_t>(l.sites.size()));
            const int16_t capacity = static_cast<int16_t>(ls.counts[1]);
            if (ls.pointers[1] != 0 && capacity > 0) {
                if (uint64_t(capacity) * kLinkEntrySize > in_.remaining())
                    return (void)in_.skip(in_.remaining() + 1);
                l.connections.resize(static_cast<size_t>(capacity));
                for (auto& e : l.connections) ReadLinkEntry(in_, e);
            }
            l.connectionCount = std::clamp<int16_t>(l.connectionCount, 0, static_cast<int16_t>(l.connections.size()));
            obj.link = std::move(l);
        }
        obj.actions.reset();
        if (s.actions != 0) {
            const int32_t n = in_.i32();
            ObjectActionTable table;
            // n is not used to reserve memory. The loop also stops when the cursor fails, so an
            // oversized count ends with the data.
            for (int32_t i = 0; i < n && in_.ok(); ++i) {
                std::vector<uint8_t> img;
                Bytes(img, kStoredActionEntrySize);
                if (!in_.ok()) return;
                // The shortened entry is brought back to full size with zeros, because
                // ReadActionEntry parses the full layout.
                img.resize(kActionEntrySize, 0);
                ActionEntry e;
                Slots ms;
                ByteReader r(img);
                ReadActionEntry(r, e, &ms);
                RestoreMedia(e.media, ms);
                table.entries.push_back(std::move(e));
            }
            obj.actions = std::move(table);
        }
        obj.textLayout.reset();
        if (s.textLayout != 0) {
            TextLayoutRecord t;
            Slots ts;
            ReadTextLayout(in_, t, &ts);
            RestoreText(t.text, ts.pointers[0]);
            obj.textLayout = std::move(t);
        }
    }

    ByteReader& in_;
    int* counter_;
};

// Position 3 gives order[2]. Zero, negative numbers and positions past the end give null, so an
// unknown reference becomes "no object".
ObjectRecord* FromMap(const std::vector<ObjectRecord*>& order, int32_t n) {
    return n >= 1 && static_cast<size_t>(n) <= order.size() ? order[static_cast<size_t>(n - 1)] : nullptr;
}

}  // namespace

// Seven 32-bit values and 8 zero bytes, 36 bytes in all. The magic is taken from head, so the
// caller must have set it to kBlobMagic for ReadBlobHead to accept the result.
void WriteBlobHead(ByteWriter& out, const BlobHead& head) {
    out.u32(head.magic);
    out.u32(head.count);
    out.u32(head.byteCount);
    out.i32(head.box.left);
    out.i32(head.box.top);
    out.i32(head.box.right);
    out.i32(head.box.bottom);
    out.zeros(8);
}

// False when the blob is shorter than the head or the magic differs; head has been overwritten
// even then. The count and byte count are handed back as read.
bool ReadBlobHead(std::span<const uint8_t> blob, BlobHead& head) {
    ByteReader r(blob);
    head.magic = r.u32();
    head.count = r.u32();
    head.byteCount = r.u32();
    head.box = {r.i32(), r.i32(), r.i32(), r.i32()};
    r.skip(8);
    return r.ok() && head.magic == kBlobMagic;
}

// Lists an object before its members, going down into each usable one. A group G holding A and a
// group H with B gives G, A, H, B, stored as 1 to 4. The map keeps plain pointers, so the objects
// must stay in place while it is used.
void AddToConnectionMap(ConnectionMap& map, const ObjectRecord& obj) {
    map.push_back(&obj);
    if (const ObjectChain* members = GroupMembers(obj))
        for (const auto& m : *members)
            if (IsObjectUsable(*m)) AddToConnectionMap(map, *m);
}

// The map should be complete before the first object is stored, since a connector may refer to one
// that comes later. With a null map, references go out as 0.
size_t StoreDrawObject(ByteWriter& out, const ConnectionMap* map, const ObjectRecord& obj) {
    return Storer(map, 100).Store(out, obj);
}

// At 100 the scaling steps change nothing and the result equals that of StoreDrawObject.
size_t StoreDrawObjectScaled(ByteWriter& out, const ConnectionMap* map, const ObjectRecord& obj, int percent) {
    return Storer(map, percent).Store(out, obj);
}

// Performs a full store into a scratch buffer, so it costs as much as storing. Leaving out the map
// and the scaling is fine here, as they change values but not lengths.
size_t GetStoredObjectSize(const ObjectRecord& obj) {
    ByteWriter scratch;
    return Storer(nullptr, 100).Store(scratch, obj);
}

// Decides for both the slots and the size whether data follows a fill. A picture fill answers with
// its stated length, not the buffer's size, because the block is cut or padded to it.
size_t FillOwnedDataSize(const FillRecord& fill) {
    if (const auto* g = std::get_if<GradientFill>(&fill.body))
        return g->stops && g->stopCount > 0 ? kGradientStopsSize : 0;
    if (const auto* p = std::get_if<PictureFill>(&fill.body))
        return p->data && p->length > 0 ? static_cast<size_t>(p->length) : 0;
    return 0;
}

// The same form as Storer::StoreFill writes, for a fill outside an object. The mark in the slot
// guards the stops and the data from being used when absent.
void StoreFillRecord(ByteWriter& out, const FillRecord& fill) {
    Slots fs;
    fs.pointers[0] = FillOwnedDataSize(fill) > 0 ? 1 : 0;
    WriteFillRecord(out, fill, &fs);
    if (const auto* g = std::get_if<GradientFill>(&fill.body); g && fs.pointers[0])
        WriteGradientStops(out, *g->stops);
    if (const auto* p = std::get_if<PictureFill>(&fill.body); p && fs.pointers[0])
        WriteSized(out, *p->data, static_cast<size_t>(p->length));
}

size_t GetStoredFillSize(const FillRecord& fill) {
    return kFillRecordSize + FillOwnedDataSize(fill);
}

// Returns the bytes consumed, so a caller can go on to the next object with the same cursor. On
// failure it shows a message and returns 0, and obj may be partly filled.
size_t RestoreDrawObject(ObjectRecord& obj, ByteReader& in, int* counter) {
    const size_t start = in.pos();
    Restorer r(in, counter);
    if (!r.Restore(obj, 0)) {
        platform::Services::Current().Messages().ShowText(u"Unknown Object Data in Restore Object");
        return 0;
    }
    return in.pos() - start;
}

// Must visit objects in exactly the order of AddToConnectionMap, with the same test for members.
// One object more or less would shift the later positions and tie connectors to the wrong objects.
void CollectMapOrder(std::vector<ObjectRecord*>& out, ObjectRecord& obj) {
    out.push_back(&obj);
    if (ObjectChain* members = GroupMembers(obj))
        for (auto& m : *members)
            if (IsObjectUsable(*m)) CollectMapOrder(out, *m);
}

// Covers this object's own references only, not those of its members; CollectMapOrder lists the
// members separately. fn gets the reference itself and may change it.
void ForEachObjectRef(ObjectRecord& obj, const std::function<void(ObjectRef&)>& fn) {
    if (auto* c = obj.as<ConnectorData>()) {
        fn(c->start.object);
        fn(c->end.object);
    }
    if (obj.link)
        for (auto& e : obj.link->connections) {
            fn(e.counterpart);
            fn(e.connector);
        }
}

// Call it once, after all objects are restored, since a number may refer to a later object. The
// numbers are cleared on the way, so a second run would find 0 and set the pointers to null.
void ResolveBlobReferences(const std::vector<ObjectRecord*>& order) {
    for (ObjectRecord* obj : order)
        ForEachObjectRef(*obj, [&](ObjectRef& ref) {
            ref.object = FromMap(order, ref.number);
            ref.number = 0;
        });
}

}  // namespace docmodel
