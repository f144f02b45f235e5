// Round trips arbitrary bytes through the code-page service.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (auto cp : {platform::CodePage::Ansi, platform::CodePage::Utf8, platform::CodePage::Latin1}) {
        std::u16string wide = platform::ToUtf16(bytes, cp);
        (void)platform::FromUtf16(wide, cp);
    }
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    (void)platform::FromUtf16(units, platform::CodePage::Ansi);
    (void)platform::FromUtf16(units, platform::CodePage::Utf8);
    return 0;
}
