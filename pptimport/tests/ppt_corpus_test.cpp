// Every real file of the corpus: read or refused with the right message, never a crash or a hang;
// slide counts where the corpus notes state one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_summary.h"

namespace {

std::filesystem::path CorpusDir() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    return std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR);
}

// local_path -> notes
std::map<std::string, std::string> Manifest(const std::filesystem::path& dir) {
    std::map<std::string, std::string> notes;
    std::ifstream in(dir / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, '\t');) cols.push_back(c);
        if (cols.size() >= 7) notes[cols[0]] = cols[6];
    }
    return notes;
}

int SlidesWithPages(const pptimport::CPowerPointReader& r) {
    int n = 0;
    for (int32_t i = 0; i < r.GetSlideListCount(); ++i) n += r.GetSlidePage(i) != nullptr;
    return n;
}

TEST(PptCorpus, EveryFileReadOrRefusedWithItsMessage) {
    const auto dir = CorpusDir();
    if (!std::filesystem::is_directory(dir / "ppt")) GTEST_SKIP() << "no corpus at " << dir;
    const auto notes = Manifest(dir);
    ASSERT_FALSE(notes.empty());
    const std::regex slides(R"(slides: (\d+))");
    int opened = 0, counted = 0;
    for (const auto& [path, note] : notes) {
        SCOPED_TRACE(path);
        pptimport::CPowerPointReader reader;
        const int result = reader.Open((dir / path).string());
        const int message = pptimport::MessageForOpenResult(result);
        if (note.find("encrypted") != std::string::npos) {
            EXPECT_EQ(message, pptimport::kMsgUnsupported);
            continue;
        }
        if (note.find("no PowerPoint Document stream") != std::string::npos ||
            note.find("no Current User stream") != std::string::npos) {
            EXPECT_NE(message, 0);
            continue;
        }
        if (result != 0) continue;  // damaged files may be refused; they must not crash
        ++opened;
        // Only these lose something for damage: records past their containers, storages whose data
        // breaks off. Whole files read without the mark.
        static const std::set<std::string> kCutShort = {
            "ppt/apache-poi/bug60345_suba.ppt",
            "ppt/apache-poi/clusterfuzz-testcase-minimized-POIHSLFFuzzer-4630915954114560.ppt",
            "ppt/apache-poi/clusterfuzz-testcase-minimized-POIHSLFFuzzer-5962760801091584.ppt"};
        EXPECT_EQ(reader.CutShort(), kCutShort.contains(path));
        for (int32_t i = 0; i < reader.GetSlideListCount(); ++i)
            if (const auto* page = reader.GetSlidePage(i)) {
                (void)pptimport::CountShapes(*page);
                (void)pptimport::PageTexts(*page);
            }
        std::smatch m;
        if (std::regex_search(note, m, slides)) {
            ++counted;
            EXPECT_EQ(reader.GetSlideListCount(), std::stoi(m[1]));
            // Every slide the list names is there, unless the file is known to be damaged.
            const bool damaged = note.find("structural check") != std::string::npos ||
                                 note.find("corrupt") != std::string::npos ||
                                 note.find("malformed") != std::string::npos;
            if (!damaged) {
                EXPECT_EQ(SlidesWithPages(reader), reader.GetSlideListCount());
            }
        }
    }
    // Most of the corpus is ordinary files: a reader that opens few of them is broken.
    EXPECT_GT(opened, int(notes.size()) * 3 / 4);
    EXPECT_GT(counted, 100);
}

// Files whose current user or edit chain is broken open as their sound chain would.
TEST(PptCorpus, BrokenEditChainsAreMended) {
    const auto dir = CorpusDir();
    if (!std::filesystem::is_directory(dir / "ppt")) GTEST_SKIP() << "no corpus at " << dir;
    const std::pair<const char*, int> cases[] = {
        {"ppt/apache-poi/57272_corrupted_usereditatom.ppt", 6},  // a link that points forward
        {"ppt/apache-poi/bug56240.ppt", 105},  // garbage current user; the current streams in a storage
    };
    for (const auto& [file, slides] : cases) {
        pptimport::CPowerPointReader reader;
        ASSERT_EQ(reader.Open((dir / file).string()), 0) << file;
        EXPECT_EQ(reader.GetSlideListCount(), slides) << file;
        EXPECT_EQ(SlidesWithPages(reader), slides) << file;
    }
}

}  // namespace
