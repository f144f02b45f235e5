#pragma once
// The installed faces as the text engine sees them: one stable name per face (code-page bytes), the
// character sets it serves, and its raw font tables. Faces of the substitution table are listed under
// their own names with the sets and tables of the family drawn in their place.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct EnumeratedFace {
    std::string faceAnsi;
    std::vector<int> charsets;  // Windows character-set numbers, symbol set 2 included
    bool hasLatinA = false;     // the face draws a capital A of its own
};

// Every installed face (and every substitute whose family is installed), in no particular order.
std::vector<EnumeratedFace> EnumerateFaces();

// The same faces by name only, from the font database's own cache: nothing of their tables is read.
struct ListedFace {
    std::string faceAnsi;
    std::string family;  // UTF-8 family drawn for it
};
std::vector<ListedFace> ListFaces();
// What EnumerateFaces tells of one listed face (its tables are read); no character sets when the face
// serves none.
EnumeratedFace DescribeFace(const ListedFace& face);

// Character sets of an OS/2 code-page range word: the Latin, Central European, Cyrillic, Greek,
// Turkish, Hebrew, Arabic, Baltic, Vietnamese, Thai, Japanese, Simplified Chinese, Korean and symbol
// bits. Nothing of a table shorter than the range field.
std::vector<int> CharsetsOfOs2(const std::vector<uint8_t>& os2);

// A raw table of the face (big-endian tag such as 'cmap'); empty when the face or table is missing.
// Symbol faces drawn by the mapped fallback answer a character map of symbol encoding that covers
// the codes 0xF020-0xF0FF.
std::vector<uint8_t> FontTableOf(std::string_view faceAnsi, uint32_t tag);

// Face names compared as the system compares them: ASCII letters without regard to case, two-byte
// characters of the code page whole. <0, 0, >0.
int CompareFaceNames(std::string_view a, std::string_view b);

}  // namespace platform
