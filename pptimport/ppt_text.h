#pragma once
// Text and format runs of the import: master text style levels, the texts of the slide lists.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pptimport/text_model.h"

namespace pptimport {

// One indentation level of a master text style.
struct CPptStyle {
    CCharInfo charInfo;
    CParaInfo paraInfo;
    bool Parse(std::span<const uint8_t> data, size_t& pos, TraceLog* trace = nullptr);
};

// Text types: 0 title, 1 body, 2 notes, 4 other, 5 centred body, 6 centred title, 7 half body, 8 quarter.
class CPptStyleItem {
  public:
    explicit CPptStyleItem(int32_t type) : type_(type) {}
    // Reads the levels; a level starts from the base style's level of the same number, or without a
    // base from the level before it. Returns the last level's parse result.
    bool Parse(std::span<const uint8_t> data, const CPptStyleItem* base, TraceLog* trace = nullptr);
    int32_t Type() const { return type_; }
    int32_t LevelCount() const { return static_cast<int32_t>(levels_.size()); }
    const CPptStyle* GetLevel(int32_t n) const {
        return n >= 0 && n < LevelCount() ? &levels_[static_cast<size_t>(n)] : nullptr;
    }

  private:
    int32_t type_;
    std::vector<CPptStyle> levels_;
};

// Master text styles, newest first in lookups.
class CPptStyleCtrl {
  public:
    bool AddStyle(int32_t type, std::span<const uint8_t> data, TraceLog* trace = nullptr);
    const CPptStyleItem* FindStyle(int32_t type) const;
    int32_t GetMaxType() const;

  private:
    std::vector<std::unique_ptr<CPptStyleItem>> items_;  // oldest first
    std::map<int32_t, const CPptStyleItem*> newest_;     // by text type
};

}  // namespace pptimport
