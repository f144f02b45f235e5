// Printing the corpus's decks of 20 to 40 slides into PDF files at 150 and 300 dpi: the time, and the
// PDF's size per slide (the aim is at most 100 KiB for a slide of text). Skipped without the corpus.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "composition/readers.h"
#include "composition/root.h"
#include "platform/codepage.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "shell/page_printer.h"
#include "shell/print_options.h"
#include "shell/viewer_app.h"

namespace {

namespace fs = std::filesystem;

// Decks of the corpus are printed to PDF through the viewer's own document and printing code,
// giving the time and the file size per slide. The choice of decks opens each .ppt file once to
// count its slides, and the list is kept for both resolutions. Each deck is then opened again and
// printed to one temporary path, where its size is read before the next deck replaces it.
std::vector<fs::path> Decks() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    const fs::path dir = fs::path(env && *env ? env : "../shared/corpus") / "ppt";
    std::vector<fs::path> decks;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return decks;
    composition::Engine root;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".ppt") continue;
        shell::CPemoraViewerDoc doc(platform::Services::Current(), composition::FileReaders(root), root.Docs());
        if (!doc.OnOpenDocument(e.path().string())) continue;
        const int slides = doc.slides().count();
        if (slides >= 20 && slides <= 40) decks.push_back(e.path());
    }
    // Directory iteration has no set order; sorting makes runs print the decks in the same
    // sequence.
    std::sort(decks.begin(), decks.end());
    return decks;
}

void BM_PrintDecks(benchmark::State& state) {
    static const std::vector<fs::path> decks = Decks();
    if (decks.empty()) {
        state.SkipWithError("no corpus decks of 20-40 slides: set PEMORA_CORPUS_DIR");
        return;
    }
    composition::Engine root;
    // The process number keeps benchmarks running at the same time from writing to each other's
    // file.
    const fs::path pdf = fs::temp_directory_path() / ("pemora-bench-print-" + std::to_string(::getpid()) + ".pdf");
    double bytes = 0, slides = 0, largest = 0;
    for (auto _ : state) {
        // Cleared for each pass, so the counters describe the last pass and not a sum.
        bytes = slides = largest = 0;
        for (const fs::path& deck : decks) {
            shell::CPemoraViewerDoc doc(platform::Services::Current(), composition::FileReaders(root), root.Docs());
            if (!doc.OnOpenDocument(deck.string())) continue;
            doc.PrintOptions().SetPrintRange(0, 0, 0);
            doc.PrintOptions().SetPrintOption(shell::kOptionWhat, 0);
            platform::PrinterOptions options;
            options.pdfPath = pdf;
            // The resolution comes from the Arg values at the registration, 150 and 300.
            options.dpi = static_cast<int>(state.range(0));
            // Without an answer about the orientation the deck is printed in portrait.
            options.landscape = shell::WantsLandscape(doc).value_or(false);
            shell::CVelmarDocPrinter printer;
            printer.SetRenderContext(root.Render());
            const int sheets =
                shell::PrintAllSheets(printer, doc, options, platform::Services::Current().Printers());
            // Must come before the size is read: the path could still hold the previous deck's
            // PDF, and the division by sheets needs a count above zero.
            if (sheets <= 0) continue;
            const double size = double(fs::file_size(pdf));
            bytes += size;
            slides += sheets;
            // Compares averages per deck, not single slides: 2,048,000 bytes over 20 sheets count
            // as 102,400, or 100 KiB.
            largest = std::max(largest, size / sheets);
        }
    }
    std::error_code ec;
    fs::remove(pdf, ec);
    state.counters["decks"] = double(decks.size());
    state.counters["slides"] = slides;
    // All bytes over all slides, so long decks weigh more; zero when nothing was printed.
    state.counters["KiB_per_slide"] = slides > 0 ? bytes / slides / 1024 : 0;
    state.counters["KiB_per_slide_worst_deck"] = largest / 1024;
}
BENCHMARK(BM_PrintDecks)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
