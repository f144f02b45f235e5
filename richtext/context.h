#pragma once
// What the rich-text engine keeps for the documents of one engine: the installed-font list and the
// alternate faces it falls back on, the settings that name them, what the installed faces cover, the
// hidden container through which object texts are loaded, drawn and read, and the host's text undo
// its editors are given. The engine owns one and
// gives it to the text engine of every document it makes; a font table or text engine given none keeps
// a bare one of its own (no installed fonts, the program's default settings).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "richtext/font_tables.h"
#include "richtext/fwd.h"
#include "richtext/glyph_coverage.h"
#include "richtext/text_edit_ops.h"

namespace richtext {

class TextContext {
  public:
    TextContext();
    ~TextContext();
    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;

    // The installed-font list, made on the first call from the machine's faces; a face's tables are
    // read when it is first looked up.
    ZFontList& BuildFontList();
    const ZFontList* fontList() const { return fontList_.get(); }  // null before BuildFontList
    // Bumped whenever the installed-font or alternate lists change: faces resolved before are stale.
    uint32_t generation() const { return generation_; }
    void ListsChanged() { ++generation_; }

    // The alternates a character falls back on when its own face cannot draw it.
    std::vector<ZAlterFtObj> koreanAlternates;
    std::vector<ZAlterFtObj> latinAlternates;
    // The settings (ANSI): the default face and the alternate lists, the program's defaults until the
    // settings set others.
    std::string defaultFaceAnsi;
    std::string alterFontList;
    std::string alterFontListEng;
    // The default face in UTF-8, taken from the default face when first asked.
    const std::string& DefaultKoreanFaceUtf8();

    // Which characters the installed faces have glyphs for, by installed-font index.
    GlyphCoverageCache coverage;

    // The host's text undo, given to the editor of every container made for one of its documents.
    TextUndoSeams undo;

    // The hidden container every drawing of object texts borrows; made when first asked.
    ZTextContainer& SharedContainer();
    void FreeSharedContainer();
    // Frees the font lists, the alternates and what the faces cover (before the font service stops).
    void FreeFonts();

  private:
    std::unique_ptr<ZFontList> fontList_;
    uint32_t generation_ = 1;
    std::string defaultKoreanFaceUtf8_;
    std::unique_ptr<ZTextContainer> shared_;
};

}  // namespace richtext
