#pragma once
// Symbol faces: their 8-bit codes stand for pictures and signs that Unicode has as characters of its
// own. Text in such a face is drawn as those characters in an installed face that has them.
#include <string_view>

namespace platform {

enum class SymbolFace { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings };

// The symbol face a font is, by its name (ASCII case folded); charset 2 (symbol) with a name that is
// none of them counts as Symbol.
SymbolFace SymbolFaceOf(std::string_view faceUtf8, int charset);

// The Unicode character of a code of the face: 0x20-0xFF, and U+F020-U+F0FF by their low byte; 0 when
// the code has none (or the face is None).
char32_t MapSymbolChar(SymbolFace face, char16_t code);

// The installed family that draws the mapped characters.
const char* SymbolFallbackFamily();

}  // namespace platform
