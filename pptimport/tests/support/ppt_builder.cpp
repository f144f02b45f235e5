/*
 * Assembles record streams for tests from small pieces. RawRecord writes the 8-byte head, and the
 * atom and container helpers build on it, so nested calls mirror the nesting of the records.
 * DocStream appends records and notes the offsets of persistent objects; Commit then writes their
 * directory and an edit record that links to the edit before it. Storage puts the stream beside a
 * "Current User" stream that points at the last edit, so the objects have to be committed before
 * Storage is called.
 */
#include "ppt_builder.h"

namespace ppttest {

ByteVec U16s(std::initializer_list<uint16_t> v) {
    ByteVec out;
    for (uint16_t x : v) out.push_back(uint8_t(x)), out.push_back(uint8_t(x >> 8));
    return out;
}

ByteVec U32s(std::initializer_list<uint32_t> v) {
    ByteVec out;
    for (uint32_t x : v)
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(x >> (8 * i)));
    return out;
}

ByteVec Utf16(const std::u16string& s) {
    ByteVec out;
    for (char16_t c : s) out.push_back(uint8_t(c)), out.push_back(uint8_t(c >> 8));
    return out;
}

ByteVec Cat(std::initializer_list<ByteVec> parts) {
    ByteVec out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The stated length is independent of the body, so a test can make a record that claims too much.
// Version fills the low 4 bits of the first word and instance the 12 above: version 0xF with
// instance 1 gives 0x001F.
ByteVec RawRecord(uint16_t type, uint32_t statedLength, const ByteVec& body, uint16_t version,
                  uint16_t instance) {
    ByteVec out = Cat({U16s({uint16_t((version & 0xF) | (instance << 4)), type}), U32s({statedLength})});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

ByteVec Atom(uint16_t type, const ByteVec& body, uint16_t instance) {
    return RawRecord(type, uint32_t(body.size()), body, 0, instance);
}

// Version 0xF marks a container. Its length is the sum of its complete children, heads included.
ByteVec Container(uint16_t type, const std::vector<ByteVec>& children, uint16_t instance) {
    ByteVec body;
    for (const auto& c : children) body.insert(body.end(), c.begin(), c.end());
    return RawRecord(type, uint32_t(body.size()), body, 0xF, instance);
}

ByteVec Container(uint16_t type, std::initializer_list<ByteVec> children, uint16_t instance) {
    return Container(type, std::vector<ByteVec>(children), instance);
}

uint32_t DocStream::AddRaw(const ByteVec& b) {
    // Taken before the append, so it is the offset of the record's head.
    const auto off = uint32_t(bytes_.size());
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return off;
}

// The record is in the stream at once, but no directory lists it until the next commit.
uint32_t DocStream::AddObject(uint32_t persistId, const ByteVec& record) {
    const uint32_t off = AddRaw(record);
    pending_.push_back({persistId, off});
    return off;
}

uint32_t DocStream::Commit(uint32_t docPersistId) {
    return CommitWithPrevious(lastEdit_, docPersistId);
}

// Takes the previous edit's offset from the caller, so a test can link edits in ways Commit would
// not.
uint32_t DocStream::CommitWithPrevious(uint32_t previous, uint32_t docPersistId) {
    // One block per object keeps the builder simple; readers accept any split.
    ByteVec dir;
    for (auto [id, off] : pending_) {
        // The low 20 bits hold the id and the upper 12 the number of offsets that follow, here 1.
        // Id 5 gives 0x00100005; an id of 1 << 20 or more would spill into the count.
        const ByteVec block = U32s({id | (1u << 20), off});
        dir.insert(dir.end(), block.begin(), block.end());
    }
    // The next commit then lists just the objects added after this one; earlier ones are reached
    // through the previous edit.
    pending_.clear();
    // The directory goes in first because the edit record holds its offset.
    const uint32_t dirOffset = AddRaw(Atom(0x1772, dir));
    const ByteVec edit = U32s({0, 0, previous, dirOffset, docPersistId, 0, 0});
    lastEdit_ = AddRaw(Atom(0x0FF5, edit));
    return lastEdit_;
}

ByteVec CurrentUser(uint32_t editOffset, bool encrypted) {
    // The leading 20 is the size of the whole body: three 32-bit words and four 16-bit ones. The
    // second word is what tells an encrypted file from a plain one.
    return Cat({Atom(
        0x0FF6, Cat({U32s({20, encrypted ? 0xF3D1C4DF : 0xE391C05F, editOffset}), U16s({0, 0x3F4, 3, 0})}))});
}

std::unique_ptr<pptimport::MemoryPptStorage> Storage(const DocStream& doc,
                                                     std::map<std::string, ByteVec> more) {
    auto s = std::make_unique<pptimport::MemoryPptStorage>();
    s->Put("Current User", CurrentUser(doc.LastEdit()));
    s->Put("PowerPoint Document", doc.Bytes());
    for (auto& [name, bytes] : more) s->Put(name, std::move(bytes));
    return s;
}

ByteVec Document(std::initializer_list<ByteVec> children) {
    // The atom of type 1001 is put ahead of the caller's children.
    std::vector<ByteVec> all{Atom(1001, U32s({5760, 4320, 4320, 5760, 0, 0, 0, 0, 1, 0}))};
    all.insert(all.end(), children.begin(), children.end());
    return Container(1000, all);
}

ByteVec SlidePersist(uint32_t ref, uint32_t id, uint32_t texts) {
    // The order in the record differs from the parameters: the id comes fourth, after texts.
    return Atom(1011, U32s({ref, 0, texts, id, 0}));
}

ByteVec SlideList(std::initializer_list<std::pair<uint32_t, uint32_t>> refsAndIds, uint16_t instance) {
    std::vector<ByteVec> entries;
    for (auto [ref, id] : refsAndIds) entries.push_back(SlidePersist(ref, id));
    return Container(4080, entries, instance);
}

ByteVec SlideAtom(uint32_t masterId, uint32_t notesId) {
    // masterId lands 12 bytes into the body and notesId at 16.
    return Atom(1007, U32s({0, 0, 0, masterId, notesId, 0}));
}

ByteVec SimpleShape(uint32_t id) {
    return Container(0xF004, {Sp(id, 0xA00, 1), ClientAnchor(0, 0, 100, 100)});
}

ByteVec Sp(uint32_t id, uint32_t flags, uint16_t shapeType) {
    // The shape type travels in the head's instance field, and the version is 2 rather than an
    // atom's 0, so Atom cannot be used. The length of 8 is the two words.
    return RawRecord(0xF00A, 8, U32s({id, flags}), 2, shapeType);
}

ByteVec ClientAnchor(int16_t top, int16_t left, int16_t right, int16_t bottom) {
    // The stored order is top, left, right, bottom, unlike ChildAnchor. Negative values keep their
    // bit pattern: -1 is written as 0xFFFF.
    return Atom(0xF010, U16s({uint16_t(top), uint16_t(left), uint16_t(right), uint16_t(bottom)}));
}

ByteVec ChildAnchor(int32_t l, int32_t t, int32_t r, int32_t b) {
    return Atom(0xF00F, U32s({uint32_t(l), uint32_t(t), uint32_t(r), uint32_t(b)}));
}

ByteVec Spgr(int32_t l, int32_t t, int32_t r, int32_t b) {
    return Atom(0xF009, U32s({uint32_t(l), uint32_t(t), uint32_t(r), uint32_t(b)}));
}

ByteVec Page(uint16_t type, const ByteVec& atom, std::initializer_list<ByteVec> shapes,
             std::initializer_list<ByteVec> more) {
    // The group's own shape, with id 1024, must come first in the group; the caller's shapes
    // follow as its members.
    std::vector<ByteVec> group{Container(0xF004, {Spgr(0, 0, 0, 0), Sp(1024, 0x5, 0)})};
    group.insert(group.end(), shapes.begin(), shapes.end());
    const ByteVec drawing = Container(1036, {Container(0xF002, {Container(0xF003, group)})});
    // The order inside the page is the given atom, the drawing, then the extra records.
    std::vector<ByteVec> children{atom, drawing};
    children.insert(children.end(), more.begin(), more.end());
    return Container(type, children);
}

}  // namespace ppttest
