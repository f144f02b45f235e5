// Undo snapshots: the snapshot builder, the entries of each operation and the batches. Every batch
// goes to the undo recorder with its snapshots; nothing here keeps a batch after handing it over.
#include <cstring>
#include <limits>

#include "docmodel/object_ops.h"
#include "docmodel/record_io.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "platform/byte_cursor.h"
#include "richtext/object_text.h"

namespace editing {

namespace {

// Snapshot data grows through this writer; every size is checked against the 32-bit size field.
class SnapshotWriter {
  public:
    void u16(uint16_t v) { w_.u16(v); }
    void i32(int32_t v) { w_.i32(v); }
    void u32(uint32_t v) { w_.u32(v); }
    // Four 32-bit values, 16 bytes; the entries that state a dataSize of 16 or 40 depend on this.
    void rect(const RECT& r) { i32(r.left), i32(r.top), i32(r.right), i32(r.bottom); }
    void bytes(std::span<const uint8_t> b) { w_.bytes(b); }
    platform::ByteWriter& raw() { return w_; }
    std::vector<uint8_t> take() { return w_.take(); }
    size_t size() const { return w_.size(); }

  private:
    platform::ByteWriter w_;
};

// Writes a 32-bit byte count and then the text. A missing or empty body is a count of 0 with
// nothing after it.
void WriteText(SnapshotWriter& w, const docmodel::TextBody* body) {
    if (!body || body->empty()) {
        w.u32(0);
        return;
    }
    std::string stored;
    if (body->isLive()) {
        // A live text is serialized at this moment, so the snapshot holds its current state and
        // not the stored bytes.
        body->live->SaveXml(stored);
    } else {
        // A negative length means the whole buffer. Otherwise the smaller value wins: length 10
        // with 6 bytes present writes 6.
        const size_t n = body->length >= 0 ? std::min(body->bytes.size(), size_t(body->length)) : body->bytes.size();
        stored.assign(reinterpret_cast<const char*>(body->bytes.data()), n);
    }
    w.u32(static_cast<uint32_t>(stored.size()));
    w.bytes({reinterpret_cast<const uint8_t*>(stored.data()), stored.size()});
}

// Each node is its kind, a 32-bit payload size and the payload, with children nested inside their
// parent's payload. The payload is built in `inner` first because its size has to stand before it.
// Beyond depth 64 a node writes nothing, not even its kind.
void WriteTextTree(SnapshotWriter& w, const docmodel::ObjectRecord& o, bool attributes, int depth) {
    if (depth > 64) return;
    w.u16(o.kind);
    SnapshotWriter inner;
    if (const auto* g = o.as<docmodel::GroupData>()) {
        for (const auto& m : g->members) WriteTextTree(inner, *m, attributes, depth + 1);
    } else if (const auto* a = o.as<docmodel::ArrayData>()) {
        if (a->templ) WriteTextTree(inner, *a->templ, attributes, depth + 1);
    } else if (const auto* t = o.as<docmodel::TableData>()) {
        for (const auto& cell : t->cells)
            if (cell.content) WriteTextTree(inner, *cell.content, attributes, depth + 1);
    } else if (const auto* text = o.as<docmodel::TextData>()) {
        // The flag matters for simple texts alone: type 17 stores the layout word, type 16 the
        // character block. Text boxes and attached texts write their character block and text
        // either way.
        if (attributes)
            inner.u16(text->value196);
        else if (text->attr)
            docmodel::WriteTextAttribute(inner.raw(), *text->attr);
    } else if (const auto* box = o.as<docmodel::TextBoxData>()) {
        if (box->attr) docmodel::WriteTextAttribute(inner.raw(), *box->attr);
        WriteText(inner, &box->text);
    } else if (o.textLayout) {
        docmodel::WriteTextAttribute(inner.raw(), o.textLayout->attr);
        WriteText(inner, &o.textLayout->text);
    }
    const std::vector<uint8_t> data = inner.take();
    w.u32(static_cast<uint32_t>(data.size()));
    w.bytes(data);
}

// Same nesting as WriteTextTree, with the bounds after the kind. Groups hold their members, arrays
// their template, and other kinds their own rectangle; a table therefore stores its rectangle but
// not its cells.
void WriteGeometry(SnapshotWriter& w, const docmodel::ObjectRecord& o, int depth) {
    if (depth > 64) return;
    w.u16(o.kind);
    w.rect(o.bounds);
    SnapshotWriter inner;
    if (const auto* g = o.as<docmodel::GroupData>()) {
        for (const auto& m : g->members) WriteGeometry(inner, *m, depth + 1);
    } else if (const auto* a = o.as<docmodel::ArrayData>()) {
        if (a->templ) WriteGeometry(inner, *a->templ, depth + 1);
    } else {
        inner.rect(o.rect);
    }
    const std::vector<uint8_t> data = inner.take();
    w.u32(static_cast<uint32_t>(data.size()));
    w.bytes(data);
}

// Types 18 (colours), 19 (fills) and 21 (line and fill): per object its kind, then its records;
// groups and arrays member by member.
void WriteAttributeTree(SnapshotWriter& w, const docmodel::ObjectRecord& o, int type, int depth) {
    if (depth > 64) return;
    // A group or array adds no header or count of its own, so the result is a flat run of leaf
    // objects in tree order.
    if (const auto* g = o.as<docmodel::GroupData>()) {
        for (const auto& m : g->members) WriteAttributeTree(w, *m, type, depth + 1);
        return;
    }
    if (const auto* a = o.as<docmodel::ArrayData>()) {
        if (a->templ) WriteAttributeTree(w, *a->templ, type, depth + 1);
        return;
    }
    SnapshotWriter inner;
    if (type == 18) {
        // 40 bytes an object: its kind as a 32-bit word, the 32-byte attribute block with its colour
        // and a spare word.
        w.u32(o.kind);
        // Without an attached text the block stays empty here and becomes 36 zero bytes below.
        if (o.textLayout) {
            docmodel::WriteTextAttribute(inner.raw(), o.textLayout->attr);
            docmodel::WriteColorRecord(inner.raw(), o.textLayout->color);
        }
        std::vector<uint8_t> block = inner.take();
        // Forces a fixed size, so each object takes 4 + 36 = 40 bytes whatever was written.
        block.resize(36, 0);
        w.bytes(block);
        return;
    }
    w.u16(o.kind);
    // Decided at compile time for each data type: a kind whose data has no `line` member adds no
    // line record, and its payload starts with the fill.
    if (type == 21)
        std::visit(
            [&](const auto& d) {
                if constexpr (requires { d.line; }) docmodel::WriteLineRecord(inner.raw(), d.line);
            },
            o.data);
    // A table gives one fill per cell, in cell order. Other kinds give one fill, or none when
    // ObjectFill returns null.
    if (const auto* t = o.as<docmodel::TableData>()) {
        for (const auto& cell : t->cells) docmodel::WriteFillRecord(inner.raw(), cell.fill);
    } else if (const docmodel::FillRecord* fill = docmodel::ObjectFill(o)) {
        docmodel::WriteFillRecord(inner.raw(), *fill);
    }
    const std::vector<uint8_t> data = inner.take();
    w.u32(static_cast<uint32_t>(data.size()));
    w.bytes(data);
}

}  // namespace

// Works in two passes: with a null `out` it returns the size, with a buffer it also fills it, and
// the buffer must hold the full size. A type that does not fit the object returns 0. `extra` is a
// cell index for types 22 and 27 and a member pointer for type 24; other types ignore it.
int64_t EditingLayer::BuildSnapshot(uint8_t* out, const docmodel::ObjectRecord& o, int type, intptr_t extra) const {
    SnapshotWriter w;
    const bool typed = type != 24 && type != 25;  // these two keep their stated sizes without the type word
    // The type word counts in the size: a type 13 snapshot is 4 + 16 = 20 bytes.
    if (typed) w.u32(static_cast<uint32_t>(type));
    switch (type) {
        case 10: {
            const auto* r = o.as<docmodel::RectData>();
            // Having rectangle data is not enough; the kind has to be the rectangle kind as well.
            if (!r || o.kind != docmodel::kRectangle) return 0;
            w.i32(r->roundV), w.i32(r->roundH);
            break;
        }
        case 11: {
            const auto* p = o.as<docmodel::PathData>();
            if (!p) return 0;
            // The point count goes first, since the points follow without a terminator.
            w.u32(static_cast<uint32_t>(p->points.size()));
            for (const auto& pt : p->points) docmodel::WritePathPoint(w.raw(), pt);
            break;
        }
        case 12: {
            const auto* d = o.as<docmodel::DimensionData>();
            if (!d) return 0;
            w.i32(d->start.x), w.i32(d->start.y), w.i32(d->end.x), w.i32(d->end.y);
            for (int32_t e : d->extensions) w.i32(e);
            break;
        }
        case 13:
            w.rect(o.rect);
            break;
        case 14: {
            const auto* e = o.as<docmodel::EllipseData>();
            if (!e) return 0;
            w.i32(e->startAngle), w.i32(e->endAngle);
            break;
        }
        case 16:
        case 17:
            WriteTextTree(w, o, type == 17, 0);
            break;
        case 18:
        case 19:
        case 21:
            WriteAttributeTree(w, o, type, 0);
            break;
        case 20:
            docmodel::WriteObjectRecord(w.raw(), o, false);
            break;
        case 22: {
            if (const auto* t = o.as<docmodel::TableData>()) {
                const int cell = static_cast<int>(extra);
                w.i32(cell);
                // The index is stored even when it is out of range or the cell has no content; the
                // text is then a length of 0.
                const bool valid = cell >= 0 && static_cast<size_t>(cell) < t->cells.size();
                WriteText(w, valid && t->cells[static_cast<size_t>(cell)].content
                                 ? richtext::ObjectTextBody(*t->cells[static_cast<size_t>(cell)].content)
                                 : nullptr);
            } else {
                WriteText(w, richtext::ObjectTextBody(o));
            }
            break;
        }
        case 23:
            WriteGeometry(w, o, 0);
            break;
        case 24: {
            // With `extra` 0 the pointer is null and the object's own rectangle is used. A member
            // passed here must still exist during the call.
            const auto* member = reinterpret_cast<const docmodel::ObjectRecord*>(extra);
            const RECT& r = member ? member->rect : o.rect;
            // Stores the upper left corner even of a flipped rectangle: left 50 and right 20 give
            // 20.
            w.i32(std::min(r.left, r.right)), w.i32(std::min(r.top, r.bottom));
            break;
        }
        case 25: {
            const auto* a = o.as<docmodel::ArrayData>();
            if (!a) return 0;
            const docmodel::ArrayGrid& g = a->grid;
            w.u16(static_cast<uint16_t>(g.columns)), w.u16(static_cast<uint16_t>(g.rows));
            w.i32(g.columnStep), w.i32(g.rowStep), w.i32(g.xShift), w.i32(g.yShift);
            w.u16(static_cast<uint16_t>(g.stepIsGap));
            w.bytes(g.rest);
            w.u32(0);  // the place of the per-copy offsets, which a snapshot does not take
            break;
        }
        case 26: {
            const auto* u = o.as<docmodel::UnitsData>();
            if (!u) return 0;
            // No count is written, so the number of units follows from the size: (size - 4) / 2.
            for (char16_t c : u->units) w.raw().u16(c);
            break;
        }
        case 27: {
            // After the type word and this one the rectangle starts at byte 8.
            // RecordUndoTableCells overwrites it there, so the order and widths of these fields
            // must not change alone.
            w.u32(IsEditingText() ? 0 : 1);
            w.rect(o.rect);
            const auto* t = o.as<docmodel::TableData>();
            const int cell = static_cast<int>(extra);
            const bool valid = t && cell >= 0 && static_cast<size_t>(cell) < t->cells.size();
            // From here on the layout equals a type 22 snapshot of a table cell, its type word
            // included. An object that is not a table gets an empty text.
            w.u32(22);
            w.i32(cell);
            WriteText(w, valid && t->cells[static_cast<size_t>(cell)].content
                             ? richtext::ObjectTextBody(*t->cells[static_cast<size_t>(cell)].content)
                             : nullptr);
            break;
        }
        default:
            return 0;
    }
    const std::vector<uint8_t> data = w.take();
    if (out) std::memcpy(out, data.data(), data.size());
    return static_cast<int64_t>(data.size());
}

// The entry's data is cleared first, so a failed snapshot leaves it empty with size 0. The callers
// here still record such an entry.
void EditingLayer::AttachSnapshot(UndoEntry& entry, const docmodel::ObjectRecord& o, int type, intptr_t extra) const {
    entry.data.clear();
    entry.dataSize = 0;
    const int64_t size = BuildSnapshot(nullptr, o, type, extra);
    // The size field has 32 bits; a larger snapshot is left out and not truncated.
    if (size <= 0 || size > std::numeric_limits<uint32_t>::max()) return;
    entry.data.assign(static_cast<size_t>(size), 0);
    // The second pass builds everything again and copies its own size into the buffer of the
    // first, so the object and a live text must not change in between.
    BuildSnapshot(entry.data.data(), o, type, extra);
    entry.dataSize = static_cast<uint32_t>(size);
}

// Without a document the object's running number stands in for its id.
UndoEntry EditingLayer::MakeEntry(const docmodel::ObjectRecord& o) const {
    UndoEntry e;
    const docmodel::CVelmarDoc* doc = document();
    e.objectId = doc ? doc->GetObjectId(&o) : o.runningNumber;
    e.kind = o.kind;
    return e;
}

// For a member of a group this is the id of the page-level object that holds it. An object
// standing on the page itself, or one not found there, gives its own id.
int32_t EditingLayer::TopLevelId(const docmodel::ObjectRecord& o) const {
    const docmodel::CVelmarDoc* doc = document();
    const docmodel::PageRecord* page = doc ? doc->currentPage() : nullptr;
    if (page)
        for (const auto& top : page->objects)
            if (top.get() == &o || docmodel::IsGroupMember(top.get(), &o)) return doc->GetObjectId(top.get());
    return doc ? doc->GetObjectId(&o) : o.runningNumber;
}

namespace {

UndoBatch MakeBatch(int32_t code, std::vector<UndoEntry> entries) {
    UndoBatch b;
    b.code = code;
    // The count has to be read before the entries are moved away.
    b.count = static_cast<int32_t>(entries.size());
    b.entries = std::move(entries);
    return b;
}

}  // namespace

// Records nothing when the kind differs from `kind`, which lets the small wrappers below be called
// on any object. As with the other recorders, the snapshot holds the state at the time of the
// call, so call it before changing the object.
void EditingLayer::RecordSingle(docmodel::ObjectRecord& o, uint16_t kind, int32_t code, int type, intptr_t extra) {
    if (o.kind != kind) return;
    std::vector<UndoEntry> entries;
    entries.push_back(MakeEntry(o));
    AttachSnapshot(entries.back(), o, type, extra);
    RecordUndo(MakeBatch(code, std::move(entries)));
}

// Entries carry id and kind without a snapshot. Null pointers are skipped, and a list of nothing
// but nulls records no batch.
void EditingLayer::RecordUndoObjectList(int count, docmodel::ObjectRecord* const* objects) {
    std::vector<UndoEntry> entries;
    for (int i = 0; i < count; ++i)
        if (objects[i]) entries.push_back(MakeEntry(*objects[i]));
    if (!entries.empty()) RecordUndo(MakeBatch(kUndoObjectList, std::move(entries)));
}

// Records the objects and does not change them. `value` goes into the flag of each entry; with
// `snapshot` the entry also gets the top-level id and the full record of type 20.
void EditingLayer::SetObjectsProperty(int count, docmodel::ObjectRecord* const* objects, bool snapshot, uint16_t value) {
    std::vector<UndoEntry> entries;
    for (int i = 0; i < count; ++i) {
        if (!objects[i]) continue;
        UndoEntry e = MakeEntry(*objects[i]);
        e.flag = value;
        if (snapshot) {
            e.value = TopLevelId(*objects[i]);
            AttachSnapshot(e, *objects[i], 20, 0);
        }
        entries.push_back(std::move(e));
    }
    if (!entries.empty()) RecordUndo(MakeBatch(kUndoObjectsProperty, std::move(entries)));
}

void EditingLayer::RecordUndoBounds(int count, docmodel::ObjectRecord* const* objects, int32_t code) {
    std::vector<UndoEntry> entries;
    for (int i = 0; i < count; ++i) {
        if (!objects[i]) continue;
        UndoEntry e = MakeEntry(*objects[i]);
        e.value = -1;
        // The bounds are written directly, without the type word that BuildSnapshot puts before
        // most snapshots.
        SnapshotWriter w;
        w.rect(objects[i]->bounds);
        e.data = w.take();
        e.dataSize = 16;
        entries.push_back(std::move(e));
    }
    if (!entries.empty()) RecordUndo(MakeBatch(code, std::move(entries)));
}

// Same 16 byte bounds as RecordUndoBounds, but the caller supplies the value and flag stored with
// each entry.
void EditingLayer::RecordUndoPlacement(int count, docmodel::ObjectRecord* const* objects, int32_t value, uint16_t flag) {
    std::vector<UndoEntry> entries;
    for (int i = 0; i < count; ++i) {
        if (!objects[i]) continue;
        UndoEntry e = MakeEntry(*objects[i]);
        e.value = value;
        e.flag = flag;
        SnapshotWriter w;
        w.rect(objects[i]->bounds);
        e.data = w.take();
        e.dataSize = 16;
        entries.push_back(std::move(e));
    }
    if (!entries.empty()) RecordUndo(MakeBatch(kUndoPlacement, std::move(entries)));
}

void EditingLayer::RecordUndoKindData(int count, docmodel::ObjectRecord* const* objects) {
    std::vector<UndoEntry> entries;
    for (int i = 0; i < count; ++i) {
        if (!objects[i]) continue;
        UndoEntry e = MakeEntry(*objects[i]);
        SnapshotWriter w;
        // The rectangle takes 16 bytes and the six adjust values 24, together the 40 stated below.
        // An object without preset data still gets an entry, with 40 zero bytes.
        if (const auto* p = objects[i]->as<docmodel::PresetData>()) {
            w.rect(p->shapeRect);
            for (int k = 0; k < 6; ++k) w.i32(p->adjust[static_cast<size_t>(k)]);
        }
        std::vector<uint8_t> data = w.take();
        data.resize(40, 0);
        e.data = std::move(data);
        e.dataSize = 40;
        entries.push_back(std::move(e));
    }
    if (!entries.empty()) RecordUndo(MakeBatch(kUndoKindData, std::move(entries)));
}

void EditingLayer::RecordUndoTextAttributes(int count, docmodel::ObjectRecord* const* objects, int32_t code) {
    std::vector<UndoEntry> entries;
    for (int i = 0; i < count; ++i) {
        if (!objects[i]) continue;
        UndoEntry e = MakeEntry(*objects[i]);
        e.value = 1;
        // Type 17 makes simple texts save their layout word in place of the character block; see
        // WriteTextTree.
        AttachSnapshot(e, *objects[i], 17, 0);
        entries.push_back(std::move(e));
    }
    if (!entries.empty()) RecordUndo(MakeBatch(code, std::move(entries)));
}

void EditingLayer::RecordUndoLine(docmodel::ObjectRecord& o) {
    RecordSingle(o, docmodel::kLine, kUndoLine, 13);
}
void EditingLayer::RecordUndoDimensionLine(docmodel::ObjectRecord& o) {
    RecordSingle(o, docmodel::kDimension, kUndoDimension, 12);
}
void EditingLayer::RecordUndoPolygonPoints(docmodel::ObjectRecord& o) {
    RecordSingle(o, docmodel::kShape, kUndoPolygonPoints, 11);
}
void EditingLayer::RecordUndoRectangle(docmodel::ObjectRecord& o) {
    RecordSingle(o, docmodel::kRectangle, kUndoRectangle, 10);
}
void EditingLayer::RecordUndoPie(docmodel::ObjectRecord& o) {
    RecordSingle(o, docmodel::kPie, kUndoPie, 14);
}

// Does nothing for an object that is not a group. The entry names the group, and its value is the
// member's id, or 0 without a member or document.
void EditingLayer::RecordUndoGroup(docmodel::ObjectRecord& group, docmodel::ObjectRecord* member) {
    if (group.kind != docmodel::kGroup) return;
    std::vector<UndoEntry> entries;
    entries.push_back(MakeEntry(group));
    const docmodel::CVelmarDoc* doc = document();
    entries.back().value = doc && member ? doc->GetObjectId(member) : 0;
    // Saves the corner of the member if there is one, else the group's own, as 8 bytes without a
    // type word.
    AttachSnapshot(entries.back(), group, 24, reinterpret_cast<intptr_t>(member));
    RecordUndo(MakeBatch(kUndoGroup, std::move(entries)));
}

void EditingLayer::RecordUndoArray(docmodel::ObjectRecord& o) {
    const auto* a = o.as<docmodel::ArrayData>();
    if (o.kind != docmodel::kArray || !a) return;
    std::vector<UndoEntry> entries;
    entries.push_back(MakeEntry(o));
    // Negative columns or rows become 0 before the cast; as size_t they would turn into huge
    // numbers.
    const size_t cells = static_cast<size_t>(std::max<int16_t>(a->grid.columns, 0)) *
                         static_cast<size_t>(std::max<int16_t>(a->grid.rows, 0));
    // The offsets are saved when there is one for each cell, 8 bytes apiece: 3 columns by 2 rows
    // give 48 bytes. Otherwise the batch is recorded without data.
    if (!a->grid.offsets.empty() && a->grid.offsets.size() >= cells && cells * 8 <= UINT32_MAX) {
        SnapshotWriter w;
        for (size_t i = 0; i < cells; ++i) w.i32(a->grid.offsets[i].x), w.i32(a->grid.offsets[i].y);
        entries.back().data = w.take();
        entries.back().dataSize = static_cast<uint32_t>(entries.back().data.size());
    }
    RecordUndo(MakeBatch(kUndoArray, std::move(entries)));
}

void EditingLayer::RecordUndoObject(docmodel::ObjectRecord& o, int32_t code) {
    std::vector<UndoEntry> entries;
    entries.push_back(MakeEntry(o));
    entries.back().value = TopLevelId(o);
    // These two codes record the object's ids alone; other codes add the geometry of the whole
    // object tree.
    if (code != 71 && code != 72) AttachSnapshot(entries.back(), o, 23, 0);
    RecordUndo(MakeBatch(code, std::move(entries)));
}

// Saves three 32-bit words, 12 bytes: the end, the connector style and the site of that end. 0
// selects the start, and any other value the end.
void EditingLayer::RecordUndoConnector(docmodel::ObjectRecord& o, int end) {
    const auto* c = o.as<docmodel::ConnectorData>();
    if (o.kind != docmodel::kConnector || !c) return;
    std::vector<UndoEntry> entries;
    entries.push_back(MakeEntry(o));
    SnapshotWriter w;
    w.i32(end);
    w.i32(c->style);
    w.u32((end == 0 ? c->start : c->end).site);
    entries.back().data = w.take();
    entries.back().dataSize = 12;
    RecordUndo(MakeBatch(kUndoConnector, std::move(entries)));
}

// Unlike RecordUndoConnector this saves the complete record of one end; the entry's value is 1 for
// the start and 0 for the end.
void EditingLayer::RecordUndoConnectorEnd(docmodel::ObjectRecord& o, bool first) {
    const auto* c = o.as<docmodel::ConnectorData>();
    if (o.kind != docmodel::kConnector || !c) return;
    std::vector<UndoEntry> entries;
    entries.push_back(MakeEntry(o));
    entries.back().value = first ? 1 : 0;
    SnapshotWriter w;
    docmodel::WriteConnectorEnd(w.raw(), first ? c->start : c->end);
    entries.back().data = w.take();
    entries.back().dataSize = static_cast<uint32_t>(entries.back().data.size());
    RecordUndo(MakeBatch(kUndoConnectorEnd, std::move(entries)));
}

void EditingLayer::RecordUndoTable(docmodel::ObjectRecord& o) {
    RecordSingle(o, docmodel::kTable, kUndoTable, 20);
}

// The flag keeps the low 16 bits of `cell`, so -1 is stored as 65535, while the snapshot of a
// table holds the full value. For an object that is not a table the snapshot takes its own text
// and ignores the cell.
void EditingLayer::RecordUndoObjectText(docmodel::ObjectRecord& o, int cell) {
    std::vector<UndoEntry> entries;
    entries.push_back(MakeEntry(o));
    entries.back().flag = static_cast<uint16_t>(cell);
    AttachSnapshot(entries.back(), o, 22, cell);
    RecordUndo(MakeBatch(kUndoObjectText, std::move(entries)));
}

void EditingLayer::RecordUndoTableCells(const RECT& rect, int count,
                                        const std::pair<docmodel::ObjectRecord*, int32_t>* pairs) {
    std::vector<UndoEntry> entries;
    for (int i = 0; i < count; ++i) {
        docmodel::ObjectRecord* o = pairs[i].first;
        if (!o) continue;
        UndoEntry e = MakeEntry(*o);
        e.pairValue = pairs[i].second;
        // Shifted by one, so an editCell of -1 gives 0 and cell 0 gives 1.
        if (o->kind == docmodel::kTable) e.flag = static_cast<uint16_t>(editCell + 1);
        const int cell = o->kind == docmodel::kTable ? editCell : -1;
        AttachSnapshot(e, *o, 27, cell);
        // The snapshot's rectangle is the given one, not the object's.
        if (e.data.size() >= 24) {
            // Bytes 0 to 3 hold the type word and 4 to 7 the editing word, so the 16 bytes of the
            // rectangle end at 24, the size tested above.
            platform::ByteWriter w;
            w.i32(rect.left), w.i32(rect.top), w.i32(rect.right), w.i32(rect.bottom);
            std::copy(w.data().begin(), w.data().end(), e.data.begin() + 8);
        }
        entries.push_back(std::move(e));
    }
    if (!entries.empty()) RecordUndo(MakeBatch(kUndoTableCells, std::move(entries)));
}

// Opens the batch that the add methods fill and CommitUndoBatch hands over. An open batch that was
// not committed is discarded. `count` is an upper limit, and a negative one becomes 0, so later
// adds have no effect.
void EditingLayer::BeginUndoBatch(int count, int32_t code) {
    batch_ = std::make_unique<UndoBatch>();
    batch_->code = code;
    batch_->count = std::max(count, 0);
    batch_->entries.reserve(static_cast<size_t>(batch_->count));
    batchFilled_ = 0;
}

void EditingLayer::AddToUndoBatch(docmodel::ObjectRecord& o) {
    // Without an open batch, or once the announced count is reached, the entry is dropped
    // silently; the other two add methods share this rule.
    if (!batch_ || batchFilled_ >= batch_->count) return;
    UndoEntry e = MakeEntry(o);
    e.value = TopLevelId(o);
    // Takes the full record as it is now, so the object has to be added before it is changed.
    AttachSnapshot(e, o, 20, 0);
    batch_->entries.push_back(std::move(e));
    ++batchFilled_;
}

void EditingLayer::AddLinkedUndoEntry(docmodel::ObjectRecord& o, const docmodel::ObjectRecord* other) {
    if (!batch_ || batchFilled_ >= batch_->count) return;
    UndoEntry e = MakeEntry(o);
    const docmodel::CVelmarDoc* doc = document();
    // Links to the other object by id, not by pointer; 0 means there is none.
    e.value = other && doc ? doc->GetObjectId(other) : 0;
    batch_->entries.push_back(std::move(e));
    ++batchFilled_;
}

void EditingLayer::AddProtectionEntry(docmodel::ObjectRecord& o) {
    if (!batch_ || batchFilled_ >= batch_->count) return;
    UndoEntry e = MakeEntry(o);
    // The protection value at the time of the call is the whole saved state; there is no snapshot.
    e.value = o.protection;
    batch_->entries.push_back(std::move(e));
    ++batchFilled_;
}

void EditingLayer::CommitUndoBatch() {
    // The batch ends here: a later add without a new begin does nothing.
    std::unique_ptr<UndoBatch> batch = std::move(batch_);
    // A batch without entries is not recorded.
    if (!batch || batchFilled_ == 0) return;
    // Fewer adds than announced are fine: begun with 5 and filled with 3, the batch goes out with
    // a count of 3.
    batch->count = batchFilled_;
    batchFilled_ = 0;
    RecordUndo(std::move(*batch));
}

}  // namespace editing
