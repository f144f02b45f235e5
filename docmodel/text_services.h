#pragma once
// What the document model needs of the rich-text engine: a live text container that an object may
// own, and the per-document format pool with its language font tables. The engine supplies the real
// container; the document makes and frees the pool and the tables with itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace docmodel {

// A live text held by a text box while it is edited. Owners destroy it through this interface.
class ZTextContainer {
  public:
    virtual ~ZTextContainer() = default;
    // Writes the text's storage form (UTF-8 XML); false when the container has nothing to give.
    virtual bool SaveXml(std::string& out) const = 0;
};

// One language font entry: a face name per language bit.
struct ZLanguageFtObj {
    std::vector<std::pair<uint32_t, std::u16string>> faces;
    void SetFace(uint32_t languageBit, const std::u16string& face);
    friend bool operator==(const ZLanguageFtObj&, const ZLanguageFtObj&) = default;
};

class ZLanguageFontTable {
  public:
    // Index of an equal entry, or of a copy appended at the end.
    int FindOrAdd(const ZLanguageFtObj& entry);
    const ZLanguageFtObj* At(int n) const;
    int count() const { return static_cast<int>(entries_.size()); }
    void Assign(const ZLanguageFontTable& other) { entries_ = other.entries_; }

  private:
    std::vector<ZLanguageFtObj> entries_;
};

// The document's pool of character formats. Formats are pooled by the text engine; here the pool only
// lives and dies with its document and knows the document's working font table.
class ZCharFormatPool {
  public:
    explicit ZCharFormatPool(ZLanguageFontTable* fonts) : fonts_(fonts) {}
    virtual ~ZCharFormatPool() = default;
    ZLanguageFontTable* fontTable() const { return fonts_; }

  private:
    ZLanguageFontTable* fonts_;
};

// The word-breaking paragraph formatter made over a pool.
class ZTextEditFormatterBreakWords {
  public:
    explicit ZTextEditFormatterBreakWords(ZCharFormatPool& pool) : pool_(&pool) {}
    virtual ~ZTextEditFormatterBreakWords() = default;
    ZCharFormatPool& pool() const { return *pool_; }

  private:
    ZCharFormatPool* pool_;
};

}  // namespace docmodel
