#pragma once
// The system clipboard: one private block of bytes under a MIME type of its own beside plain text.
// Texts inside the system separate lines with "\n"; what other programs put there with "\r\n" or a
// lone "\r" is read as "\n".
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The type the text editor keeps its formatted copies under.
inline constexpr std::string_view kTextEditDataType = "application/x-kztexteditdata";

class Clipboard {
  public:
    // Replaces what the clipboard holds with the block (unless empty) and the text; false when there
    // is no clipboard.
    static bool Put(std::string_view type, std::string_view block, std::u16string_view text);
    // The block stored under the type, or nothing.
    static std::optional<std::string> Block(std::string_view type);
    // The plain text, or nothing when the clipboard holds none.
    static std::optional<std::u16string> Text();
    static void Clear();
};

// "\r\n" and lone "\r" as "\n".
std::u16string NormalizeLineBreaks(std::u16string_view text);

}  // namespace platform
