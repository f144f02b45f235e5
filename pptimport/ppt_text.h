#pragma once
// Text and format runs of the import: master text style levels, the texts of the slide lists.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pptimport {

// One clickable action of a shape or a text range, from an interactive-information atom.
struct Interaction {
    uint32_t soundId = 0;
    uint32_t hyperlinkId = 0;
    uint8_t action = 0;
    uint8_t oleVerb = 0;
    uint8_t jump = 0;
    uint8_t flags = 0;
    friend bool operator==(const Interaction&, const Interaction&) = default;
};

// One paragraph's numbering or picture bullet: kind 0 none, 2 numbering, 4 picture bullet.
struct TextExtension {
    uint32_t kind = 0, value = 0, start = 0;
    friend bool operator==(const TextExtension&, const TextExtension&) = default;
};
using TextExtensionList = std::vector<TextExtension>;
// mode 0: the records of a text's paragraphs; mode 1: the levels of a master style.
void ReadPP9Records(std::span<const uint8_t> data, TextExtensionList& list, int mode);

// Paragraph format of one run or style level. `setMask` tells which fields were given.
struct CParaInfo {
    int32_t length = 0;
    uint32_t alignment = 0;
    uint32_t bulletFlags = 0;
    uint16_t bulletMask = 0;
    uint16_t bulletChar = 0;
    uint32_t bulletColor = 0;
    uint32_t bulletFont = 0;
    uint32_t bulletSize = 100;
    uint32_t charAlignment = 3;
    int32_t lineSpacing = 100;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    int32_t depth = 0;
    int32_t bulletOffset = 0;
    int32_t textOffset = 0;
    int32_t extra1 = 0;
    int32_t extra2 = 0;
    uint32_t setMask = 0;

    // Reads a format mask and the fields it names; false when the bytes run out.
    bool ParseMasks(std::span<const uint8_t> data, size_t& pos);
};

// Character format of one run or style level.
struct CCharInfo {
    int32_t length = 0;
    uint16_t style = 0;
    int16_t escapement = 0;
    uint16_t size = 24;
    uint16_t korFontNo = 0;
    uint16_t engFontNo = 0;
    uint16_t symbolFontNo = 0;
    uint16_t etcFontNo = 0;
    uint32_t color = 0x1000000;
    uint32_t setMask = 0;

    bool ParseMasks(std::span<const uint8_t> data, size_t& pos);
};

// One indentation level of a master text style.
struct CPptStyle {
    CCharInfo charInfo;
    CParaInfo paraInfo;
    bool Parse(std::span<const uint8_t> data, size_t& pos);
};

// Text types: 0 title, 1 body, 2 notes, 4 other, 5 centred body, 6 centred title, 7 half body, 8 quarter.
class CPptStyleItem {
  public:
    explicit CPptStyleItem(int32_t type) : type_(type) {}
    // Reads the levels; a level starts from the base style's level of the same number, or without a
    // base from the level before it. Returns the last level's parse result.
    bool Parse(std::span<const uint8_t> data, const CPptStyleItem* base);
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
    bool AddStyle(int32_t type, std::span<const uint8_t> data);
    const CPptStyleItem* FindStyle(int32_t type) const;
    int32_t GetMaxType() const;

  private:
    std::vector<std::unique_ptr<CPptStyleItem>> items_;  // oldest first
    std::map<int32_t, const CPptStyleItem*> newest_;     // by text type
};

// One text of a slide list or a shape's own text box.
struct CTextboxStr {
    std::u16string text;
    bool hasText = false;
    int32_t index = -1;
    int32_t persistRef = -1;
    int32_t textType = -1;
    int32_t textKind = 0;
    const CPptStyleItem* masterStyle = nullptr;
    std::vector<uint8_t> styleTextProp;  // kept whole; its runs are read by the text conversion
    std::vector<uint8_t> baseTextProp;
    std::vector<Interaction> interactions;
    std::vector<std::pair<int32_t, int32_t>> ranges;

    bool Start(int32_t ref, int32_t idx, int32_t type);
    void UpdateTextKind();
    bool SetText(std::span<const uint8_t> utf16le);
    bool SetText8(std::span<const uint8_t> bytes);
    void AddInteraction(const Interaction& i) { interactions.push_back(i); }
    int32_t AddInteractionRange(int32_t first, int32_t last);
};

// The texts of the document's slide lists, keyed by slide persist reference and text index.
class CTextboxStringCtrl {
  public:
    void Reset();
    bool Reserve(int32_t n);
    bool NewText(int32_t ref, int32_t index, int32_t type);
    CTextboxStr* Last();
    const CTextboxStr* Find(int32_t ref, int32_t index) const;
    size_t Count() const { return texts_.size(); }

  private:
    int32_t capacity_ = 0;
    std::vector<std::unique_ptr<CTextboxStr>> texts_;
    std::map<std::pair<int32_t, int32_t>, const CTextboxStr*> byKey_;  // the first text of each key
};

}  // namespace pptimport
