// pemora-probe render FILE OUTDIR [WIDTH]: every slide drawn the way the show draws it (show flags: no
// placeholder prompts), as PNG files.
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <future>
#include <string>

#include "docmodel/decode_ahead.h"
#include "docmodel/frame_cache.h"
#include "platform/bitmap.h"
#include "platform/metafile.h"
#include "probe.h"
#include "render/draw_context.h"
#include "render/velmar_view.h"

namespace {

void Print(int result, int slides, int width, int height) {
    std::printf("{\"result\": %d, \"slides\": %d, \"width\": %d, \"height\": %d}\n", result, slides, width, height);
}

int Run(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: pemora-probe render FILE OUTDIR [WIDTH]\n");
        return probe::kExitUsage;
    }
    int width = 960;
    if (args.size() == 3) {
        const std::string& w = args[2];
        if (w.empty() || w.size() > 5 || !std::all_of(w.begin(), w.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(w) < 1) {
            std::fprintf(stderr, "pemora-probe render: WIDTH must be a whole number from 1 to 99999\n");
            return probe::kExitUsage;
        }
        width = std::stoi(w);
    }
    docmodel::CVelmarDoc doc;
    const probe::Opened opened = probe::OpenPresentation(args[0], doc);
    if (opened.result != 0 || opened.nothing) {
        // A PowerPoint file without slides draws nothing and refuses nothing.
        Print(opened.result, 0, width, 0);
        return probe::kExitOk;
    }
    // Every slide takes a new surface of some megabytes, freed on a writer thread: kept in the heap
    // rather than handed back to the system, the next one is not faulted in page by page again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    std::error_code ec;
    std::filesystem::create_directories(args[1], ec);
    int height = 0;
    const int slides = doc.slides().count();
    render::CVelmarView view(false);
    view.SetDocument(&doc);
    // The slides' still pictures are decoded on workers while the first slides are drawn, within the
    // frame cache's budget.
    docmodel::PictureDecodeAhead ahead(doc.GetBinCache(), docmodel::SlidePictureItems(doc), 3,
                                       docmodel::FrameCache::kDefaultBudget);
    // Files are compressed and written beside the drawing of the next slides; a few at a time bound
    // the pixels held.
    std::deque<std::future<void>> writing;
    auto write = [&writing](platform::Bitmap rendered, std::string path, std::string name) {
        if (writing.size() >= 6) {
            writing.front().get();
            writing.pop_front();
        }
        writing.push_back(std::async(std::launch::async, [rendered = std::move(rendered), path = std::move(path),
                                                          name = std::move(name)] {
            if (!platform::SavePng(rendered, path))
                std::fprintf(stderr, "pemora-probe render: cannot write %s\n", name.c_str());
        }));
    };
    for (int i = 0; i < slides; ++i) {
        const docmodel::PageRecord* page = doc.slides().at(i);
        if (!page || page->props.width <= 0 || page->props.height <= 0) continue;
        RECT target{0, 0, width,
                    std::max(1, static_cast<int>(std::lround(double(width) * page->props.height / page->props.width)))};
        ahead.Feed();
        platform::Bitmap rendered =
            view.RenderPageToSurface(i, target, render::kDrawShow | render::kDrawSites, 1);
        if (rendered.IsNull()) continue;
        height = rendered.Height();
        char name[32];
        std::snprintf(name, sizeof name, "slide-%03d.png", i + 1);
        write(std::move(rendered), (std::filesystem::path(args[1]) / name).string(), name);
    }
    for (auto& w : writing) w.get();
    Print(0, slides, width, height);
    return probe::kExitOk;
}

const bool registered =
    probe::Register({"render", "render FILE OUTDIR [WIDTH]", "draws every slide into OUTDIR/slide-NNN.png", Run});

}  // namespace
