// pemora-probe render FILE OUTDIR [WIDTH]: every slide drawn the way the show draws it (show flags: no
// placeholder prompts), as PNG files.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <future>
#include <string>

#include "platform/bitmap.h"
#include "platform/metafile.h"
#include "platform/picture_bitmap.h"
#include "probe.h"
#include "render/draw_context.h"
#include "render/kbitmap.h"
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
    std::error_code ec;
    std::filesystem::create_directories(args[1], ec);
    int height = 0;
    const int slides = doc.slides().count();
    render::CVelmarView view(false);
    view.SetDocument(&doc);
    // Files are compressed and written beside the drawing of the next slides; a few at a time bound
    // the pixels held.
    std::deque<std::future<void>> writing;
    auto write = [&writing](std::unique_ptr<render::KBitmap> rendered, std::string path, std::string name) {
        if (writing.size() >= 3) {
            writing.front().get();
            writing.pop_front();
        }
        writing.push_back(std::async(std::launch::async, [rendered = std::move(rendered), path = std::move(path),
                                                          name = std::move(name)] {
            if (!platform::SavePng(platform::ToBitmap(*rendered->Image()), path))
                std::fprintf(stderr, "pemora-probe render: cannot write %s\n", name.c_str());
        }));
    };
    for (int i = 0; i < slides; ++i) {
        const docmodel::PageRecord* page = doc.slides().at(i);
        if (!page || page->props.width <= 0 || page->props.height <= 0) continue;
        RECT target{0, 0, width,
                    std::max(1, static_cast<int>(std::lround(double(width) * page->props.height / page->props.width)))};
        std::unique_ptr<render::KBitmap> rendered = view.RenderPageToBitmap(i, target, render::kDrawShow | render::kDrawSites, 1);
        if (!rendered || !rendered->Image()) continue;
        height = rendered->Image()->Height();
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
