// Reads arbitrary bytes as stored text: tags, skipped elements, attributes and text sections, the
// colour texts of their attributes, the same bytes as a font's character map, and pasted into an
// editor's text as a copied fragment and as a clipboard block.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/kfile.h"
#include "richtext/char_format.h"
#include "richtext/glyph_coverage.h"
#include "richtext/text_fragment.h"
#include "richtext/xml_formatter.h"

using base::KArchive;
using base::KMemoryFile;

// Sends one input down four independent paths: the character map parser, a tag loop over an
// archive, and two kinds of paste into a one-object text view. The pastes share the view and
// caret, so the second lands in text the first has changed. The check at the end covers every
// paragraph that results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    richtext::CoverageRecord coverage;
    richtext::ParseCmapCoverage(bytes, coverage);

    KMemoryFile file(bytes);
    KArchive ar(file, KArchive::load);
    richtext::CXMLVelmarFormatter f(ar);
    std::string tag, before;
    // The cap bounds the run on inputs made of very many tiny tags.
    for (int n = 0; n < 10000 && f.ReadTag(tag, &before); ++n) {
        // The empty test comes first because tag[0] is read after it.
        if (tag.empty() || richtext::IsXmlCommentTag(tag) || tag[0] == '?') continue;
        if (tag.rfind("![CDATA[", 0) == 0) {
            std::u16string t(tag.begin(), tag.end()), text;
            richtext::ReadXmlCData(t, text);
            continue;
        }
        const std::string name = richtext::FirstToken(tag);
        // The clamp keeps substr from throwing should the name be longer than the tag.
        std::string rest = tag.substr(std::min(tag.size(), name.size()));
        std::vector<std::string> items;
        richtext::ParseXmlAttributes(items, rest);
        // An item without an equals sign is passed whole, since npos + 1 wraps to 0: "a=red" gives
        // "red", "red" stays "red".
        for (const auto& item : items) (void)richtext::TextToColour(item.substr(item.find('=') + 1));
        // Only this name has its body consumed; other elements' contents come back through the
        // loop as further tags.
        if (name == "SKIP" && !f.ReadElementBody(rest, name)) break;
    }

    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    richtext::ZCharFormatPool pool;
    richtext::ZTextEditFormatterBreakWords formatter(&pool);
    richtext::ZTextView view;
    view.AddPage()->SetObject(0, std::make_unique<richtext::ZTextViewObject>(
                                     std::make_unique<richtext::ZTextDoc>(nullptr, &pool, &formatter, nullptr)));
    richtext::ZTextCaret caret;
    caret.Init(&view, &pool);
    richtext::ReadXmlFragment(raw, &view, &caret);
    // The block form runs only when a fragment is found in the bytes.
    if (auto fragment = richtext::TextEditBlockFragment(raw)) richtext::ReadXmlFragment(*fragment, &view, &caret);
    // Whatever the pasted text asked for, each paragraph's indent level must be from 0 to kLevels
    // - 1.
    for (richtext::ZTextEditParag* p = view.ObjectAt(0, 0)->doc()->first(); p; p = p->next())
        if (p->GetIndentLevel() < 0 || p->GetIndentLevel() >= richtext::ZTextDoc::kLevels) std::abort();
    return 0;
}
