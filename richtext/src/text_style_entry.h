#pragma once
// The page text-style entry that a placeholder's text follows at one indent level, in the engine's
// terms, and writing a text's look back into it.
#include <cstdint>

#include "docmodel/fwd.h"
#include "richtext/char_format.h"
#include "richtext/paragraph.h"
#include "richtext/text_doc.h"

namespace richtext {

// Style-follow bits of a character: face, size, attribute bits, colour, and all of them.
constexpr uint32_t kFollowFace = 0x8000000, kFollowSize = 0x4000, kFollowBits = 0x7B8000,
                   kFollowColour = 0x40000000;
constexpr uint32_t kFollowCharWhole = 0x487BC000;
// Every paragraph field but the line gap and the indent pair.
constexpr uint32_t kFollowParagraphWhole = 0x3E1A;

struct StyleLook {
    const docmodel::TextStyleRecord* entry = nullptr;
    bool substituted = false;  // the lookup answered for another kind
    ZParagFormat format;
    ZCharAttrib attrib;  // whole points, face, the eight attribute bits
    ZTextColour colour;
    IndentPair indent;
    bool hasIndent = false;
};

// The entry of (kind, level) on the page (null: the drawing document's current page), with its
// master's and the document's as fallbacks; false without drawing document, kind or entry.
bool LookUpTextStyle(const ZTextDoc* doc, int kind, int level, docmodel::PageRecord* page, StyleLook& out);
// The page of the editor a view belongs to; null without one.
docmodel::PageRecord* StylePage(const ZTextViewSettings* view);
// The style steps of a paragraph run only in a normal view (not one that grows with its text or an
// outline).
bool FollowsStyles(const ZTextViewSettings* view);
// A copy of the found entry with the given look (size in whole points, face, attribute bits, width
// ratio, colour, paragraph format and, when given, the level's indent pair) stored into the entry of
// (kind, level) where the document first holds it exactly; nothing is added.
void StoreTextStyleLook(docmodel::CVelmarDoc& drawing, const StyleLook& found, int kind, int level,
                        const ZCharAttrib& attrib, const ZTextColour& colour, const ZParagFormat& format,
                        const IndentPair* indent);

}  // namespace richtext
