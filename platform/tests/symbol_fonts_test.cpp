/*
 * Checks two lookups against tables: the symbol face that a font name and charset stand for, and
 * the Unicode character that a code of such a face shows. The second takes the kind of value the
 * first returns, with 0 as the answer for a code that has no character.
 */
#include "platform/symbol_fonts.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SymbolFonts, FacesByNameAndCharset) {
    struct Case {
        const char* face;
        int charset;
        SymbolFace want;
    } cases[] = {
        {"Symbol", 0, SymbolFace::Symbol},         {"SYMBOL", 2, SymbolFace::Symbol},
        {"wingdings", 0, SymbolFace::Wingdings},   {"Wingdings 2", 2, SymbolFace::Wingdings2},
        {"WINGDINGS 3", 0, SymbolFace::Wingdings3}, {"Webdings", 0, SymbolFace::Webdings},
        {"Arial", 2, SymbolFace::Symbol},          {"Arial", 0, SymbolFace::None},
        {"Wingdings2", 0, SymbolFace::None},       {"", 1, SymbolFace::None},
    };
    // Case does not matter but the blank does: "Wingdings2" gives None. Charset 2 turns Arial into
    // Symbol yet leaves "Wingdings 2" its own face, so a known name goes before the charset.
    for (const Case& k : cases) EXPECT_EQ(SymbolFaceOf(k.face, k.charset), k.want) << k.face;
}

TEST(SymbolFonts, CodesMapToTheirCharactersInBothRanges) {
    struct Case {
        SymbolFace face;
        char16_t code;
        char32_t want;
    } cases[] = {
        {SymbolFace::Symbol, u'a', U'α'},        {SymbolFace::Symbol, 0xF061, U'α'},
        {SymbolFace::Symbol, u'P', U'Π'},        {SymbolFace::Symbol, 0xD5, U'∏'},
        {SymbolFace::Symbol, 0xB7, U'•'},        {SymbolFace::Symbol, u'1', U'1'},
        {SymbolFace::Symbol, 0xE5, U'∑'},        {SymbolFace::Symbol, 0xF2, U'∫'},
        {SymbolFace::Symbol, 0x7F, 0},           {SymbolFace::Symbol, 0x1F, 0},
        {SymbolFace::Symbol, 0x3B1, 0},          {SymbolFace::Symbol, 0xF100, 0},
        {SymbolFace::Wingdings, 0x6C, U'●'},     {SymbolFace::Wingdings, 0xF0A7, U'▪'},
        {SymbolFace::Wingdings, 0xFC, U'✔'},     {SymbolFace::Wingdings, 0x4A, U'☺'},
        {SymbolFace::Wingdings, 0x8C, U'❶'},     {SymbolFace::Wingdings, 0xB7, U'🕐'},
        {SymbolFace::Wingdings, 0xFF, 0},        {SymbolFace::Wingdings2, 0x50, U'✓'},
        {SymbolFace::Webdings, 0x34, U'▶'},      {SymbolFace::Webdings, 0x6E, U'●'},
        {SymbolFace::None, u'a', 0},
    };
    // 0x61 and 0xF061 both give alpha, while 0xF100 is past the second range. 0x3B1, alpha's own
    // Unicode value, is no font code and gives 0.
    for (const Case& k : cases)
        EXPECT_EQ(MapSymbolChar(k.face, k.code), k.want) << int(k.face) << " " << int(k.code);
    EXPECT_STREQ(SymbolFallbackFamily(), "Symbola");
}
