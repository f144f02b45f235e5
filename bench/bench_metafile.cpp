// Playing every EMF and WMF picture of the corpus presentations into a 512-pixel image (skipped when
// the corpus is absent).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/dc.h"
#include "platform/font.h"
#include "platform/metafile.h"
#include "pptimport/ppt_reader.h"

namespace {

std::vector<std::vector<uint8_t>> CorpusMetafiles() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    const std::filesystem::path dir = std::filesystem::path(env && *env ? env : "../shared/corpus") / "ppt";
    std::vector<std::vector<uint8_t>> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        pptimport::CPowerPointReader reader;
        if (reader.Open(e.path().string()) != 0) continue;
        for (int32_t n = 1; n <= 4096; ++n) {
            const std::string* path = reader.GetPictureFilePath(n);
            if (!path) continue;
            const std::string ext = std::filesystem::path(*path).extension().string();
            if (ext != ".emf" && ext != ".wmf") continue;
            std::ifstream in(*path, std::ios::binary);
            out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return out;
}

void BM_PlayCorpusMetafiles(benchmark::State& state) {
    platform::InitFontService();
    static const std::vector<std::vector<uint8_t>> files = CorpusMetafiles();
    if (files.empty()) {
        state.SkipWithError("no corpus: set PEMORA_CORPUS_DIR");
        return;
    }
    platform::Bitmap image(512, 512);
    size_t records = 0;
    for (auto _ : state) {
        for (const auto& f : files) {
            image.Fill(0xFFFFFFFF);
            platform::DeviceContext dc(image);
            records += size_t(platform::PlayMetafileInto(dc, f, RECT{0, 0, 512, 512}).records);
        }
    }
    state.counters["metafiles"] = double(files.size());
    benchmark::DoNotOptimize(records);
}
BENCHMARK(BM_PlayCorpusMetafiles)->Unit(benchmark::kMillisecond);

}  // namespace
