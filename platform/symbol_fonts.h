#pragma once
// Symbol-encoded faces: their character codes stand for pictures and Greek letters, not the Latin
// letters of the same numbers. One table maps them to Unicode so that text and metafiles show the
// intended glyphs in a font that has them.
#include <string_view>

namespace platform {

enum class SymbolFace { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings };

// The symbol face a face name (UTF-8, ASCII case folded) names; the character set plays no part
// beyond marking the face (2 is the symbol set) and is kept for callers that have it.
SymbolFace SymbolFaceOf(std::string_view faceUtf8, int charset);
// Unicode for a code of a symbol face: 0x20-0xFF, or U+F020-U+F0FF by its low byte; 0 when unmapped.
char32_t MapSymbolChar(SymbolFace face, char16_t code);
// The installed family that draws mapped symbol text.
const char* SymbolFallbackFamily();  // "Symbola"

}  // namespace platform
