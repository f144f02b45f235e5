// Reads arbitrary bytes as stored text: tags, skipped elements, attributes and text sections, the
// colour texts of their attributes, and the same bytes as a font's character map.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/kfile.h"
#include "richtext/char_format.h"
#include "richtext/glyph_coverage.h"
#include "richtext/xml_formatter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    richtext::CoverageRecord coverage;
    richtext::ParseCmapCoverage(bytes, coverage);

    KMemoryFile file(bytes);
    KArchive ar(file, KArchive::load);
    richtext::CXMLVelmarFormatter f(ar);
    std::string tag, before;
    for (int n = 0; n < 10000 && f.ReadTag(tag, &before); ++n) {
        if (tag.empty() || richtext::IsXmlCommentTag(tag) || tag[0] == '?') continue;
        if (tag.rfind("![CDATA[", 0) == 0) {
            std::u16string t(tag.begin(), tag.end()), text;
            richtext::ReadXmlCData(t, text);
            continue;
        }
        const std::string name = richtext::FirstToken(tag);
        std::string rest = tag.substr(std::min(tag.size(), name.size()));
        std::vector<std::string> items;
        richtext::ParseXmlAttributes(items, rest);
        for (const auto& item : items) (void)richtext::TextToColour(item.substr(item.find('=') + 1));
        if (name == "SKIP" && !f.ReadElementBody(rest, name)) break;
    }
    return 0;
}
