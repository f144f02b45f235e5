#pragma once
// Reader of property-set streams (the summary-information streams of a compound file): sections of
// typed properties kept as raw bytes and decoded on request.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pptimport/block_ptr_list.h"
#include "pptimport/storage.h"
#include "pptimport/sv_stream.h"

namespace pptimport {

// Property types whose values are kept.
enum PropType : uint32_t {
    kPropI2 = 2,
    kPropI4 = 3,
    kPropR4 = 4,
    kPropR8 = 5,
    kPropCurrency = 6,
    kPropDate = 7,
    kPropBstr = 8,
    kPropError = 10,
    kPropBool = 11,
    kPropI1 = 16,
    kPropUI1 = 17,
    kPropUI2 = 18,
    kPropUI4 = 19,
    kPropI8 = 20,
    kPropUI8 = 21,
    kPropLpstr = 30,
    kPropLpwstr = 31,
    kPropFileTime = 64,
    kPropBlob = 65,
};

// One property: its id and the bytes kept for it (type word, then the value).
struct PropEntry {
    uint32_t id = 0;
    std::vector<uint8_t> bytes;
    uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
};

// Holds one property's bytes for decoding.
class PropItem : public SvMemoryStream {
  public:
    PropItem() : SvMemoryStream(512, 64) {}
    void Clear();
    // Types 30 (8-bit text in the system code page) and 31 (UTF-16).
    bool ReadString(std::u16string& out);
    // Type 64: two 32-bit words, low then high.
    bool ReadFileTime(uint32_t& low, uint32_t& high);
};

class PropSection {
  public:
    PropSection() = default;
    PropSection(const PropSection& other);
    PropSection& operator=(const PropSection&) = delete;

    void AddProperty(uint32_t id, std::span<const uint8_t> bytes);
    bool GetProperty(uint32_t id, PropItem& item) const;
    void Read(ITobStream& stream);

    std::array<uint8_t, 16> formatId{};
    // Entries in ascending id order.
    std::vector<const PropEntry*> Entries() const;

  private:
    mutable BlockPtrList<PropEntry> entries_{1024, 16, 16};
};

class PropSetReader {
  public:
    PropSetReader() = default;
    // Opens the named stream of the storage for reading.
    PropSetReader(CompoundStorage& storage, std::string_view streamName);
    ~PropSetReader();

    // Number of sections read (0 without a stream).
    uint32_t Read(ITobStream* stream);
    uint32_t Read() { return ownStream_ ? Read(ownStream_.get()) : 0; }
    bool GetProperty(uint32_t id, PropItem& item) const;
    bool GetString(uint32_t id, std::u16string& out) const;
    bool GetFileTime(uint32_t id, uint32_t& low, uint32_t& high) const;
    uint32_t SectionCount() const { return sections_.Count(); }
    const PropSection* Section(uint32_t i) const { return sections_.GetAt(i); }
    bool IsValid() const { return valid_; }

    uint16_t byteOrder = 0xFFFE;
    uint16_t format = 0;
    uint16_t systemVersion = 4;
    uint16_t systemKind = 2;
    std::array<uint8_t, 16> classId{};

  private:
    mutable BlockPtrList<PropSection> sections_{1024, 16, 16};
    TobPtr<ITobStream> ownStream_;
    bool valid_ = false;
};

}  // namespace pptimport
