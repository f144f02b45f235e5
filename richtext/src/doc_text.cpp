/*
 * Joins a document to its font tables, character format pool and formatter. Table 0 is the working
 * table the pool reads, table 1 is the file's, and both share one context; MapEntry carries an
 * entry from one to the other. The free functions at the end reach these parts through the
 * document's text services and give null when those are not this engine.
 */
#include "richtext/doc_text.h"

#include "docmodel/velmar_doc.h"
#include "richtext/context.h"

namespace richtext {

ZDocTextEngine::ZDocTextEngine() : ZDocTextEngine(std::make_shared<TextContext>()) {}

ZDocTextEngine::ZDocTextEngine(std::shared_ptr<TextContext> context)
    : tables_{ZLanguageFontTable(context), ZLanguageFontTable(context)} {
    pool_.SetFontTable(&tables_[0]);
    // Only the working table gets a default face here; the alternates this fills belong to the
    // context, so both tables see them.
    ZAlterFtObj::BuildDefaults(tables_[0]);
}

int ZDocTextEngine::AddEntryText(int which, const std::u16string& entry) {
    return table(which).AddEntryText(entry);
}

int ZDocTextEngine::AddFaces(const std::array<std::string, 3>& facesUtf8) {
    // Names come in the order Korean, Latin, symbol, matching the bits of kr, en and sy. FacesOf
    // returns them in the same order.
    static constexpr uint32_t kBits[] = {0x8, 0x1, 0x2};
    ZLanguageFtObj obj;
    for (size_t i = 0; i < 3; ++i)
        if (!facesUtf8[i].empty()) obj.SetFace(kBits[i], facesUtf8[i]);
    return tables_[0].FindOrAdd(obj);
}

int ZDocTextEngine::MapEntry(int from, int n) {
    ZLanguageFtObj obj;
    // Indices differ between the tables, so the entry is copied out and looked up by content on
    // the other side; an index without an entry gives -1.
    if (!table(from).CopyEntry(n, obj)) return -1;
    return table(from ^ 1).FindOrAdd(obj);
}

std::array<std::string, 3> ZDocTextEngine::FacesOf(int which, int n) const {
    static constexpr uint32_t kBits[] = {0x8, 0x1, 0x2};
    std::array<std::string, 3> faces;
    // Checked before the narrowing cast, since 0x10000 would otherwise wrap to entry 0.
    if (n < 0 || n > 0xFFFF) return faces;
    const ZLanguageFtObj* obj = tables_[static_cast<size_t>(which & 1)].At(static_cast<uint16_t>(n));
    if (!obj) return faces;
    for (size_t i = 0; i < 3; ++i)
        if (const ZLanguageFontItem* item = obj->FindItem(kBits[i])) faces[i] = item->face;
    return faces;
}

void ZDocTextEngine::ClearTable(int which) {
    // The working table keeps its defaults and the pool's pointer; only the file's table is emptied.
    if ((which & 1) == 1) tables_[1].Assign(ZLanguageFontTable(tables_[1].sharedContext()));
}

ZLanguageFontTable* FontTableOf(docmodel::CVelmarDoc& doc, int which) {
    auto* engine = dynamic_cast<ZDocTextEngine*>(doc.textServices());
    return engine ? &engine->table(which) : nullptr;
}

ZCharFormatPool* PoolOf(docmodel::CVelmarDoc& doc) {
    auto* engine = dynamic_cast<ZDocTextEngine*>(doc.textServices());
    return engine ? &engine->pool() : nullptr;
}

ZTextEditFormatter* FormatterOf(docmodel::CVelmarDoc& doc) {
    auto* engine = dynamic_cast<ZDocTextEngine*>(doc.textServices());
    return engine ? &engine->formatter() : nullptr;
}

TextContext* TextContextOf(const docmodel::CVelmarDoc* doc) {
    auto* engine = doc ? dynamic_cast<ZDocTextEngine*>(doc->textServices()) : nullptr;
    return engine ? &engine->context() : nullptr;
}

}  // namespace richtext
