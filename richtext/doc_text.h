#pragma once
// The rich-text side of a document: its two language font tables and its character-format pool, made
// for each document through the document model's maker, over the engine's text context.
#include "docmodel/fwd.h"
#include "docmodel/text_services.h"
#include <memory>

#include "richtext/char_format.h"
#include "richtext/font_tables.h"
#include "richtext/text_layout.h"

namespace richtext {

class ZDocTextEngine final : public docmodel::DocTextServices {
  public:
    // Over the engine's context; without one, over a bare context of its own.
    ZDocTextEngine();
    explicit ZDocTextEngine(std::shared_ptr<TextContext> context);
    int AddEntryText(int which, const std::u16string& entry) override;
    int AddFaces(const std::array<std::string, 3>& facesUtf8) override;
    int MapEntry(int from, int n) override;
    int Count(int which) const override { return tables_[static_cast<size_t>(which & 1)].count(); }
    std::array<std::string, 3> FacesOf(int which, int n) const override;
    void ClearTable(int which) override;

    ZLanguageFontTable& table(int which) { return tables_[static_cast<size_t>(which & 1)]; }
    ZCharFormatPool& pool() { return pool_; }
    ZTextEditFormatter& formatter() { return formatter_; }
    TextContext& context() const { return tables_[0].context(); }

  private:
    std::array<ZLanguageFontTable, 2> tables_;
    ZCharFormatPool pool_;
    ZTextEditFormatterBreakWords formatter_{&pool_};
};

// The document's working table and pool; null when the document has no text engine.
ZLanguageFontTable* FontTableOf(docmodel::CVelmarDoc& doc, int which = 0);
ZCharFormatPool* PoolOf(docmodel::CVelmarDoc& doc);
// The document's line-breaking formatter, made on its pool; null without a text engine.
ZTextEditFormatter* FormatterOf(docmodel::CVelmarDoc& doc);
// The text context of the document's text engine; null without one.
TextContext* TextContextOf(const docmodel::CVelmarDoc* doc);

}  // namespace richtext
