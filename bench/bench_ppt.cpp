// Opening and reading every PowerPoint file of the corpus (skipped when the corpus is absent).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "composition/readers.h"
#include "composition/root.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "pptimport/ppt_convert.h"
#include "pptimport/ppt_reader.h"
#include "render/kbitmap.h"
#include "render/velmar_view.h"

namespace {

// The PowerPoint corpus is collected from a folder, then timed at three depths: opened by the
// reader, converted into documents, and drawn to bitmaps through a view. Each benchmark gathers
// its file or files before its loop and skips itself when there are none. The peak memory reported
// by two of them belongs to the whole process, so it includes whatever ran earlier in it.
std::vector<std::string> CorpusFiles() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    // An unset and an empty variable both fall back to the path relative to the working directory.
    const std::filesystem::path dir = std::filesystem::path(env && *env ? env : "../shared/corpus") / "ppt";
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code passed, a missing folder gives false instead of an exception, and the
    // empty list makes the callers skip.
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
        const std::string ext = e.path().extension().string();
        // Extensions are compared as written, in lower case.
        if (e.is_regular_file() && (ext == ".ppt" || ext == ".pps" || ext == ".pot"))
            files.push_back(e.path());
    }
    return files;
}

void BM_OpenCorpus(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the folder is walked once.
    static const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        state.SkipWithError("no corpus: set PEMORA_CORPUS_DIR");
        return;
    }
    size_t pages = 0;
    for (auto _ : state) {
        for (const auto& f : files) {
            pptimport::CPowerPointReader reader;
            // Open returns 0 on success. A file that fails adds no pages, but its attempt is timed
            // and it still counts in "files".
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
    // The sum runs over all iterations, so dividing gives the slides of one pass.
    state.counters["slides"] = double(slides) / double(state.iterations());
}
BENCHMARK(BM_ConvertCorpus)->Unit(benchmark::kMillisecond);

// Opening and converting one file of about 25 slides and 550 KB (the corpus file nearest to that), with
// the process's peak memory. Drawing its slides joins once pages are drawn as a whole.
void BM_OpenConvertPresentation(benchmark::State& state) {
    // Chosen once per process, before the timing, since the choice opens every corpus file.
    static const std::string file = [] {
        std::string best;
        // Higher than real scores, so the first file that opens is taken; on a tie the earlier
        // file stays.
        double bestScore = 1e18;
        for (const auto& f : CorpusFiles()) {
            std::error_code ec;
            const double kb = double(std::filesystem::file_size(f, ec)) / 1024;
            pptimport::CPowerPointReader reader;
            // On an error file_size returns a huge value, so ec is tested before kb is used in a
            // score.
            if (ec || reader.Open(f) != 0) continue;
            // Sum of the relative distances from both goals: 605 KB and 30 slides score 0.1 + 0.2
            // = 0.3. The divisor 25.0 matters, as integer division would turn a distance below 25
            // slides into zero.
            const double score = std::abs(kb - 550) / 550 + std::abs(reader.GetSlideListCount() - 25) / 25.0;
            if (score < bestScore) bestScore = score, best = f;
        }
        return best;
    }();
    if (file.empty()) {
        state.SkipWithError("no corpus: set PEMORA_CORPUS_DIR");
        return;
    }
    int slides = 0;
    for (auto _ : state) {
        docmodel::CVelmarDoc doc;
        std::string message;
        // Assigned, not added up: each pass imports the same file, so the last count serves for
        // the counter.
        slides = pptimport::ImportPowerPointFile(doc, file, nullptr, message, 0, nullptr);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["slides"] = slides;
    // Linux gives ru_maxrss in KiB, hence one division for MiB.
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024;
    state.SetLabel(std::filesystem::path(file).filename().string());
}
BENCHMARK(BM_OpenConvertPresentation)->Unit(benchmark::kMillisecond);

// Every corpus file opened and each slide drawn at 960 px wide, one file after another in one process,
// as the probe's render does for one: the peak must stay below twice the largest one file takes in a
// process of its own (bench/whole_road.sh measures both).
void BM_DrawCorpusInOneProcess(benchmark::State& state) {
    static const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        state.SkipWithError("no corpus: set PEMORA_CORPUS_DIR");
        return;
    }
    // Made once outside the loops, so all documents and views work from the same engine.
    composition::Engine root;
    size_t drawn = 0;
    for (auto _ : state) {
        for (const auto& f : files) {
            docmodel::CVelmarDoc doc(root.Docs());
            int error = 0;
            docmodel::ReadMessage message;
            // Here 0 means that nothing was imported, the opposite of the reader's Open.
            if (doc.ImportPowerPoint(composition::FileReaders(root).powerPoint, platform::OpenFile(f, {}, error), f, 0,
                                     message) == 0)
                continue;
            // Declared after the document, so the view is destroyed before the document it points
            // to.
            render::CVelmarView view(false);
            view.SetRenderContext(root.Render());
            view.SetDocument(&doc);
            for (int i = 0; i < doc.slides().count(); ++i) {
                const docmodel::PageRecord* page = doc.slides().at(i);
                // A width of zero would also break the division below.
                if (!page || page->props.width <= 0 || page->props.height <= 0) continue;
                // The height follows the page's proportions: a 720 x 540 page gives 960 * 540 /
                // 720 = 720. A very wide page still gets one pixel.
                RECT target{0, 0, 960,
                                  std::max(1, int(std::lround(960.0 * page->props.height / page->props.width)))};
                if (view.RenderPageToBitmap(i, target, 0, 1)) ++drawn;
            }
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["files"] = double(files.size());
    state.counters["slides"] = double(drawn) / double(state.iterations());
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024;
}
// Fixed at one iteration, so the peak comes from a single pass over the corpus.
BENCHMARK(BM_DrawCorpusInOneProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
