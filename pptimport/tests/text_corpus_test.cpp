// Texts of the real files: where the corpus notes state a file's script and amount of text, that text
// comes through as characters of that script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_summary.h"

namespace {

std::filesystem::path CorpusDir() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    return std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR);
}

struct Script {
    const char* name;  // as the notes write it, before " text (N chars)"
    bool (*in)(char32_t);
};

const Script kScripts[] = {
    {"Han (CJK ideographs)",
     [](char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }},
    {"Japanese kana", [](char32_t c) { return c >= 0x3040 && c <= 0x30FF; }},
    {"Hangul", [](char32_t c) { return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF); }},
    {"Cyrillic", [](char32_t c) { return c >= 0x0400 && c <= 0x04FF; }},
};

// Characters of each script in the texts of every page of the file.
std::map<std::string, int> CountScripts(const pptimport::CPowerPointReader& r) {
    std::map<std::string, int> n;
    auto add = [&](const pptimport::CPptDrawObjectCtrl* page) {
        if (!page) return;
        for (const std::u16string& t : pptimport::PageTexts(*page))
            for (char16_t c : t)
                for (const Script& s : kScripts)
                    if (s.in(c)) ++n[s.name];
    };
    for (int32_t i = 0; i < r.GetSlideListCount(); ++i) add(r.GetSlidePage(i));
    for (int32_t i = 0; i < r.GetNotesListCount(); ++i) add(r.GetNotesPage(i));
    for (int32_t i = 0; i < r.GetMasterListCount(); ++i) add(r.GetMasterPage(i));
    return n;
}

TEST(TextCorpus, StatedScriptsComeThroughAsTheirCharacters) {
    const auto dir = CorpusDir();
    if (!std::filesystem::is_directory(dir / "ppt")) GTEST_SKIP() << "no corpus at " << dir;
    std::ifstream in(dir / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line);
    int checked = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, '\t');) cols.push_back(c);
        if (cols.size() < 7 || cols[6].find("encrypted") != std::string::npos) continue;
        std::map<std::string, int> stated;
        for (const Script& s : kScripts) {
            std::smatch m;
            const std::regex re(std::regex_replace(std::string(s.name), std::regex(R"([()])"), R"(\$&)") +
                                R"( text \((\d+) chars\))");
            if (std::regex_search(cols[6], m, re)) stated[s.name] = std::stoi(m[1]);
        }
        if (stated.empty()) continue;
        SCOPED_TRACE(cols[0]);
        pptimport::CPowerPointReader reader;
        if (reader.Open((dir / cols[0]).string()) != 0) continue;
        const auto found = CountScripts(reader);
        for (const auto& [script, count] : stated)
            EXPECT_EQ(found.count(script) ? found.at(script) : 0, count) << script;
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

}  // namespace
