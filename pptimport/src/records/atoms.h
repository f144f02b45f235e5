#pragma once
// Small atoms that several containers share.
#include <string>

#include "pptimport/ppt_text.h"
#include "pptimport/src/records/record_cursor.h"

namespace pptimport {

// UTF-16 text of an atom body, at most `maxChars` characters.
inline std::u16string Utf16Text(Bytes b, size_t maxChars = SIZE_MAX) {
    std::u16string s;
    for (size_t i = 0; i + 1 < b.size() && s.size() < maxChars; i += 2) s.push_back(char16_t(U16At(b, i)));
    return s;
}

// An interactive-information atom: sound id, hyperlink id, then action, OLE verb, jump and flags bytes.
inline Interaction ReadInteraction(Bytes b) {
    return {U32At(b, 0), U32At(b, 4), U8At(b, 8), U8At(b, 9), U8At(b, 10), U8At(b, 11)};
}

}  // namespace pptimport
