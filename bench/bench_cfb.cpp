// Opening every corpus file and reading every stream.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pptimport/storage_listing.h"

namespace {

std::vector<std::string> CorpusFiles() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    std::filesystem::path dir = std::filesystem::path(env && *env ? env : "../shared/corpus") / "ppt";
    std::vector<std::string> files;
    if (std::filesystem::is_directory(dir))
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(e.path().string());
    return files;
}

void BM_OpenAndReadCorpus(benchmark::State& state) {
    static const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        state.SkipWithError("no corpus (set PEMORA_CORPUS_DIR)");
        return;
    }
    size_t streams = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& f : files) {
            pptimport::StreamListing r = pptimport::ListCompoundStreams(f, true);
            streams += r.streams.size();
            for (const auto& s : r.streams) bytes += s.size;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["files"] = static_cast<double>(files.size());
    benchmark::DoNotOptimize(streams);
}
BENCHMARK(BM_OpenAndReadCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
