#pragma once
// The stored form of a text (the UTF-8 XML that object records keep, or plain text) read into a text
// document and written back out of one.
#include <string>
#include <string_view>

#include "richtext/text_doc.h"

namespace richtext {

// True when the bytes hold the XML form: its declaration comes first, after blanks or a byte-order mark.
bool IsStoredXml(std::string_view bytes);
// Plain-text bytes as text: UTF-8 when they are valid UTF-8, else the Korean code page.
std::u16string DecodeStoredPlainText(std::string_view bytes);
// Replaces the document's text with the stored one; what a damaged form holds up to the fault is kept.
// The number of paragraphs read.
// With fontMapping above 0, stored face codes are mapped through the drawing document's font map.
int LoadStoredText(ZTextDoc& doc, std::string_view bytes, ZTextFormatCache* cache, ZTextViewSettings* view,
                   int fontMapping = 0);
// The storage form of the whole document.
std::string SaveStoredText(const ZTextDoc& doc);

}  // namespace richtext
