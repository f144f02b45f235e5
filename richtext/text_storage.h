#pragma once
// The stored form of a text (the UTF-8 XML that object records keep, or plain text) read into a text
// document and written back out of one.
#include <string>
#include <string_view>

#include "docmodel/fwd.h"
#include "richtext/text_doc.h"

namespace richtext {

// True when the bytes hold the XML form: its declaration comes first, after blanks or a byte-order mark.
bool IsStoredXml(std::string_view bytes);
// Plain-text bytes as text: UTF-8 when they are valid UTF-8, else the Korean code page.
std::u16string DecodeStoredPlainText(std::string_view bytes);
// The text style a placeholder's text is written and read against: its kind (0: none) and the page
// whose styles it follows (null: the drawing document's current page). A paragraph then stores only
// what differs from its level's style, and what it does not store follows the style.
struct StoredTextStyle {
    int kind = 0;
    docmodel::PageRecord* page = nullptr;
};

// Replaces the document's text with the stored one; what a damaged form holds up to the fault is kept.
// The number of paragraphs read.
// With fontMapping above 0, stored face codes are mapped through the drawing document's font map.
// A view that grows with its text reads without the style.
int LoadStoredText(ZTextDoc& doc, std::string_view bytes, ZTextFormatCache* cache, ZTextViewSettings* view,
                   int fontMapping = 0, const StoredTextStyle& style = {});
// The storage form of the whole document. In a view whose style is being edited, each paragraph is
// written whole and its level's style entry takes the paragraph's look.
std::string SaveStoredText(const ZTextDoc& doc, const StoredTextStyle& style = {},
                           const ZTextViewSettings* view = nullptr);

}  // namespace richtext
