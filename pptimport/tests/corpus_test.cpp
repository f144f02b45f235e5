// The real files of the shared corpus: each is listed or refused with a storage code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "pptimport/storage.h"
#include "pptimport/storage_listing.h"

namespace {

using namespace pptimport;

std::filesystem::path CorpusFolder() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    return std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR) / "ppt";
}

TEST(CompoundCorpus, EveryFileIsListedOrRefused) {
    std::filesystem::path dir = CorpusFolder();
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
    const std::set<uint32_t> codes = {kErrGeneral,  kErrNotFound,    kErrAccessDenied,
                                      kErrPageRead, kErrWrongFormat, kErrCannotCreate};
    int files = 0, listed = 0, refusedFuzzed = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        ++files;
        StreamListing r = ListCompoundStreams(e.path().string());
        if (r.result == 0) {
            ++listed;
            EXPECT_FALSE(r.streams.empty()) << e.path();
        } else {
            if (e.path().filename().string().starts_with("clusterfuzz-testcase-minimized-")) ++refusedFuzzed;
            EXPECT_TRUE(codes.count(r.result)) << e.path() << " refused with " << r.result;
            EXPECT_TRUE(r.streams.empty()) << e.path();
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_EQ(refusedFuzzed, 0) << "a minimized fuzz case with intact tables was refused";
    // Nearly all of the corpus is well-formed; only damaged files may be refused.
    EXPECT_GE(listed * 10, files * 9);
}

TEST(CompoundCorpus, KnownFiles) {
    std::filesystem::path dir = CorpusFolder();
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
    struct Case {
        const char* file;
        uint32_t result;
        std::vector<ListedStream> streams;  // the first streams, in order
        size_t count;
    };
    const Case cases[] = {
        {"apache-poi/41071.ppt",
         0,
         {{"Current User", 68},
          {"\x05SummaryInformation", 876},
          {"PowerPoint Document", 10457},
          {"\x05"
           "DocumentSummaryInformation",
           496}},
         4},
        {"apache-poi/53446.ppt",
         0,
         {{"Pictures", 593949},
          {"Current User", 44},
          {"\x05SummaryInformation", 21100},
          {"PowerPoint Document", 475947}},
         5},
        {"format-corpus/unc- oxford.ppt",
         0,
         {{"PP40", 256251}, {"Object2/\x01Ole", 20}, {"Object2/Book", 7056}},
         26},
        {"mimetype/ppt.ppt", kErrWrongFormat, {}, 0},  // only the first 4 KiB of a file
        // Damaged streams (chains leaving the file) are listed with their directory sizes.
        {"apache-poi/clusterfuzz-testcase-minimized-POIHSLFFuzzer-5018229722382336.ppt",
         0,
         {{"Current User", 74},
          {"\x05SummaryInformation", 1168},
          {"PowerPoint Document", 5116},
          {"\x05"
           "DocumentSummaryInformation",
           572}},
         4},
        // A name whose stored length ends before its terminator.
        {"apache-poi/clusterfuzz-testcase-minimized-POIHSLFFuzzer-6416153805979648.ppt",
         0,
         {{"Current User", 56},
          {"\x05SummaryInformation", 1136},
          {"\x05"
           "DocumentSummaryInformati",
           516}},
         3},
    };
    for (const Case& c : cases) {
        std::filesystem::path p = dir / c.file;
        if (!std::filesystem::exists(p)) {
            ADD_FAILURE() << "missing corpus file " << p;
            continue;
        }
        StreamListing r = ListCompoundStreams(p.string());
        EXPECT_EQ(r.result, c.result) << c.file;
        ASSERT_EQ(r.streams.size(), c.count) << c.file;
        for (size_t i = 0; i < c.streams.size(); ++i) {
            EXPECT_EQ(r.streams[i].path, c.streams[i].path) << c.file;
            EXPECT_EQ(r.streams[i].size, c.streams[i].size) << c.file << " " << c.streams[i].path;
        }
        if (c.result == 0) {
            EXPECT_TRUE(IsCompoundFile(p.string())) << c.file;
        }
    }
}

}  // namespace
