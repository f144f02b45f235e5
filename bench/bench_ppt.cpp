// Opening and reading every PowerPoint file of the corpus (skipped when the corpus is absent).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "docmodel/velmar_doc.h"
#include "pptimport/ppt_convert.h"
#include "pptimport/ppt_reader.h"

namespace {

std::vector<std::string> CorpusFiles() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    const std::filesystem::path dir = std::filesystem::path(env && *env ? env : "../shared/corpus") / "ppt";
    std::vector<std::string> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".ppt" || ext == ".pps" || ext == ".pot"))
            files.push_back(e.path());
    }
    return files;
}

void BM_OpenCorpus(benchmark::State& state) {
    static const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        state.SkipWithError("no corpus: set PEMORA_CORPUS_DIR");
        return;
    }
    size_t pages = 0;
    for (auto _ : state) {
        for (const auto& f : files) {
            pptimport::CPowerPointReader reader;
            if (reader.Open(f) == 0) pages += reader.PageCount();
        }
    }
    state.counters["files"] = double(files.size());
    benchmark::DoNotOptimize(pages);
}
BENCHMARK(BM_OpenCorpus)->Unit(benchmark::kMillisecond);

// Opening and converting every corpus file into a document.
void BM_ConvertCorpus(benchmark::State& state) {
    static const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        state.SkipWithError("no corpus: set PEMORA_CORPUS_DIR");
        return;
    }
    size_t slides = 0;
    for (auto _ : state) {
        for (const auto& f : files) {
            docmodel::CVelmarDoc doc;
            std::string message;
            slides += size_t(pptimport::ImportPowerPointFile(doc, f, nullptr, message, 0, nullptr));
        }
    }
    state.counters["files"] = double(files.size());
    state.counters["slides"] = double(slides) / double(state.iterations());
}
BENCHMARK(BM_ConvertCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
