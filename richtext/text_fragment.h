#pragma once
// The copied form of a selection: one "P" element per paragraph with its "TEXT" runs, read back at
// the caret on paste, and the clipboard block that frames it behind the plain text.
#include <optional>
#include <string>
#include <string_view>

#include "richtext/text_view.h"

namespace richtext {

struct TextFragment {
    std::string xml;     // UTF-8
    std::u16string text; // paragraphs separated by "\n"
};

// The paragraphs first..last of a document with the selected ranges of `selection`; empty without
// a layout cache.
TextFragment WriteXmlParagraphs(int selection, ZTextEditParag* first, ZTextEditParag* last, ZTextFormatCache* cache);
// The start tag line of a paragraph; with the format, every non-zero field of it.
std::string WriteXmlParagraphStart(const ZTextEditParag* p, bool withFormat);
std::string WriteXmlTextRunStart(const ZCharAttrib& a);

// Inserts the fragment at the caret. Elements other than "P" and "TEXT" are passed over; input that
// ends early keeps what was inserted. The number of characters inserted.
int ReadXmlFragment(std::string_view xml, ZTextView* view, ZTextCaret* caret);

// The clipboard block: the plain text's byte length as "%8d", the plain text (Korean code page),
// the fragment, a zero byte.
std::string MakeTextEditBlock(std::u16string_view text, std::string_view xml);
// The fragment of a block, or nothing when the length field is not a number that fits the block or
// the fragment does not begin with "<".
std::optional<std::string_view> TextEditBlockFragment(std::string_view block);

}  // namespace richtext
