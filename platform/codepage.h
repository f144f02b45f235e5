#pragma once
// Code-page service: the system's "ANSI code page" is CP949 (Korean). UTF-16 is the text form inside.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class CodePage : uint32_t {
    Ansi = 949,    // the system ANSI code page
    Latin1 = 1252, // bytes widened one for one
    Utf8 = 65001,
    MacRoman = 10000,
};
// Any other Windows code page converts too, by its number: CodePage(1253) is Greek.

// The code page of a font's character set (lfCharSet): 0 (ANSI) is 1252, 1 (default) the system's,
// the national sets their Windows code pages, 77 Mac Roman; an unknown set is 1252.
CodePage CodePageOfCharset(int charset);

// Converts bytes in the code page to UTF-16. Bytes that do not form a character become U+FFFD
// (CP949) or are decoded as replacement (UTF-8); the result never reads past `bytes`.
std::u16string ToUtf16(std::string_view bytes, CodePage cp = CodePage::Ansi);

// Converts UTF-16 to the code page. Characters the code page cannot hold become `defaultChar`
// ('?' as the system converter uses); `usedDefault`, when given, tells whether that happened.
// Lone surrogates count as unmappable.
std::string FromUtf16(std::u16string_view text, CodePage cp = CodePage::Ansi, char defaultChar = '?',
                      bool* usedDefault = nullptr);

// Counts without building the result (what the system converter answers for a size query).
size_t Utf16Length(std::string_view bytes, CodePage cp = CodePage::Ansi);
size_t ByteLength(std::u16string_view text, CodePage cp = CodePage::Ansi);

// True for a byte that starts a two-byte character of the code page (0x81..0xFE for CP949; the
// lead bytes of 932, 936, 950 and 1361 likewise; never for single-byte code pages).
bool IsDbcsLeadByte(uint8_t byte, CodePage cp = CodePage::Ansi);

}  // namespace platform
