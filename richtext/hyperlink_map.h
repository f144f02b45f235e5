#pragma once
// The links of one text: each character holds a 16-bit id that keys an entry holding the link's
// actions and the number of characters that use it.
#include <cstdint>
#include <map>
#include <memory>

#include "docmodel/records.h"

namespace richtext {

struct CZtextActionData {
    docmodel::ObjectActionTable actions;
    int32_t useCount = 0;
};

class CZtextHyperLinkMap {
  public:
    // The key the entry is stored under: the next free one of 0..32767 (ids characters can hold);
    // -1 and no entry when none is free.
    int32_t Add(std::unique_ptr<CZtextActionData> data);
    // Stores an entry under a read key (a stored text's link number); the next key passes it.
    void Put(uint16_t key, std::unique_ptr<CZtextActionData> data);
    void Release(uint16_t key);
    void RemoveAll();
    CZtextActionData* Lookup(uint16_t key) const;
    size_t count() const { return entries_.size(); }
    uint32_t nextKey() const { return next_; }
    const std::map<uint16_t, std::unique_ptr<CZtextActionData>>& entries() const { return entries_; }

  private:
    std::map<uint16_t, std::unique_ptr<CZtextActionData>> entries_;
    uint32_t next_ = 0;
};

}  // namespace richtext
