#pragma once
// The texts of bullets and list numbers, and the face symbol bullets are drawn in.
#include <cstdint>

#include "docmodel/kwstring.h"
#include "richtext/char_format.h"

namespace richtext {

class ZTextDoc;
struct ZParagFormat;

// The bullet or number text of a paragraph whose list counter is n (the number shown is n + 1).
docmodel::KWString BulletTextOf(const ZParagFormat* f, int listCounter);
// The number written by a style byte (high nibble the way, low nibble the suffix); with `measure`
// every character of the number is an "M".
docmodel::KWString FormatListNumber(uint8_t style, int number, bool measure);
docmodel::KWString FormatDecimal(int n);
docmodel::KWString FormatCircled(int n);
docmodel::KWString FormatRoman(int n);
docmodel::KWString FormatUpperLetters(int n);
docmodel::KWString FormatLowerLetters(int n);
docmodel::KWString FormatIdeographic(int n);
// The bullet's own face: symbol bullets and type-5 characters up to 255 are drawn in "Wingdings".
bool UsesWingdings(uint16_t bulletType, char16_t ch);
void ApplyBulletFont(uint16_t bulletType, ZTextDoc* doc, ZCharAttrib& a, char16_t ch);

}  // namespace richtext
