#pragma once
// Composes "PowerPoint Document" record streams and their companion streams byte by byte, for tests.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pptimport/ppt_storage.h"

namespace ppttest {

using ByteVec = std::vector<uint8_t>;

// Little-endian pieces of a record body.
ByteVec U16s(std::initializer_list<uint16_t> v);
ByteVec U32s(std::initializer_list<uint32_t> v);
ByteVec Utf16(const std::u16string& s);
ByteVec Cat(std::initializer_list<ByteVec> parts);

// A record: 8-byte head (version and instance, type, length), then the body.
ByteVec Atom(uint16_t type, const ByteVec& body, uint16_t instance = 0);
// A container record (version 0xF) holding the children one after the other.
ByteVec Container(uint16_t type, std::initializer_list<ByteVec> children, uint16_t instance = 0);
ByteVec Container(uint16_t type, const std::vector<ByteVec>& children, uint16_t instance = 0);
// A record whose stated length differs from its body (damaged on purpose).
ByteVec RawRecord(uint16_t type, uint32_t statedLength, const ByteVec& body, uint16_t version = 0,
                  uint16_t instance = 0);

// The document stream: persist objects, then per edit a persist directory and a user-edit atom.
class DocStream {
  public:
    // Appends a persist object; it goes into the next edit's directory.
    uint32_t AddObject(uint32_t persistId, const ByteVec& record);
    // A directory entry for an offset where no object is (damaged on purpose).
    void AddEntryAt(uint32_t persistId, uint32_t offset) { pending_.push_back({persistId, offset}); }
    // Appends raw bytes (not a persist object).
    uint32_t AddRaw(const ByteVec& bytes);
    // Writes the directory of the objects added since the last edit and a user-edit atom that points
    // back to the previous one. Returns the atom's offset.
    uint32_t Commit(uint32_t docPersistId = 1);
    // A directory and user-edit atom whose previous-edit offset is given (for chains that loop).
    uint32_t CommitWithPrevious(uint32_t previous, uint32_t docPersistId = 1);

    const ByteVec& Bytes() const { return bytes_; }
    uint32_t LastEdit() const { return lastEdit_; }

  private:
    ByteVec bytes_;
    std::vector<std::pair<uint32_t, uint32_t>> pending_;  // id, offset
    uint32_t lastEdit_ = 0;
};

// "Current User" stream with the current edit's offset at 16; the token at 12 tells encryption.
ByteVec CurrentUser(uint32_t editOffset, bool encrypted = false);

// A storage holding "Current User" and "PowerPoint Document" (and more streams when given).
std::unique_ptr<pptimport::MemoryPptStorage> Storage(const DocStream& doc,
                                                     std::map<std::string, ByteVec> more = {});

// A minimal document container: a document atom, then the children given.
ByteVec Document(std::initializer_list<ByteVec> children);
// A slide list entry: persist atom for (ref, id) announcing `texts` texts.
ByteVec SlidePersist(uint32_t ref, uint32_t id, uint32_t texts = 0);
// A slide list (instance 0 slides, 1 masters, 2 notes) of (persist reference, id) entries.
ByteVec SlideList(std::initializer_list<std::pair<uint32_t, uint32_t>> refsAndIds, uint16_t instance = 0);
// A slide atom naming its master and notes ids.
ByteVec SlideAtom(uint32_t masterId = 0x80000000, uint32_t notesId = 0);
// A simple shape (rectangle) with a client anchor.
ByteVec SimpleShape(uint32_t id);
// Drawing records of a page.
ByteVec Sp(uint32_t id, uint32_t flags, uint16_t shapeType = 1);
ByteVec ClientAnchor(int16_t top, int16_t left, int16_t right, int16_t bottom);
ByteVec ChildAnchor(int32_t l, int32_t t, int32_t r, int32_t b);
ByteVec Spgr(int32_t l, int32_t t, int32_t r, int32_t b);
// A page record (type 1006 slide, 1008 notes, 1016 master) holding a drawing of the given shapes
// (each an SpContainer or an SpgrContainer) after the patriarch.
ByteVec Page(uint16_t type, const ByteVec& atom, std::initializer_list<ByteVec> shapes,
             std::initializer_list<ByteVec> more = {});

}  // namespace ppttest
