// pemora-probe show FILE OUTDIR [--size WxH] [--script "STEP ..."]: plays a presentation in the real
// show window (offscreen platform), feeding the steps as input, and prints what was shown.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "docmodel/velmar_doc.h"
#include "platform/font.h"
#include "platform/window.h"
#include "probe.h"
#include "slideshow/slide_show.h"

namespace {

struct Shot {
    std::string png;
    int slide = 0;
};

bool ParsePoint(const std::string& text, std::vector<int>& out, size_t count) {
    out.clear();
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        char* end = nullptr;
        const long v = std::strtol(part.c_str(), &end, 10);
        if (end == part.c_str() || *end != '\0') return false;
        out.push_back(static_cast<int>(v));
    }
    return out.size() == count;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: pemora-probe show FILE OUTDIR [--size WxH] [--script \"STEP ...\"]\n");
        return probe::kExitUsage;
    }
    SIZE size{1024, 768};
    std::string script;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            int w = 0, h = 0;
            char rest = 0;
            if (std::sscanf(args[++i].c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0 || w > 8192 ||
                h > 8192) {
                std::fprintf(stderr, "pemora-probe show: bad size\n");
                return probe::kExitUsage;
            }
            size = {w, h};
        } else if (args[i] == "--script" && i + 1 < args.size()) {
            script = args[++i];
        } else {
            std::fprintf(stderr, "pemora-probe show: unknown option '%s'\n", args[i].c_str());
            return probe::kExitUsage;
        }
    }
    // Made by the probe's start for this command.
    if (!platform::EnsureWidgetApplication()) {
        std::fprintf(stderr, "pemora-probe show: no window system\n");
        return 1;
    }
    const std::filesystem::path outDir(args[1]);
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);

    docmodel::CVelmarDoc doc;
    const probe::Opened opened = probe::OpenPresentation(args[0], doc);
    if (opened.result != 0) {
        std::printf("{\"result\": %d}\n", opened.result);
        return probe::kExitOk;
    }
    if (opened.nothing) {
        // A PowerPoint file without slides opens no show.
        std::printf("{\"result\": 0, \"shots\": [], \"slides_shown\": [], \"ended\": true}\n");
        return probe::kExitOk;
    }

    std::vector<int> shown;
    bool ended = false;
    auto* show = new slideshow::CSlideShow(u"Pemora", 0, -1, -1, false, size);
    show->onSlideShown = [&shown](int slide) { shown.push_back(slide); };
    show->onShowEnded = [&ended] { ended = true; };
    show->Start(&doc);
    // The first slide comes on the start timer.
    for (int i = 0; i < 500 && shown.empty() && !ended; ++i) platform::RunEventLoopFor(10);

    std::vector<Shot> shots;
    std::stringstream steps(script);
    std::string step;
    bool bad = false;
    while (!bad && steps >> step) {
        if (ended) break;
        platform::Window& w = show->Window();
        std::vector<int> v;
        if (step == "shot") {
            // Let a running transition finish first, as a viewer would see the slide.
            for (int i = 0; i < 600 && show->TransitionRunning(); ++i) platform::RunEventLoopFor(10);
            char name[32];
            std::snprintf(name, sizeof name, "shot-%03zu.png", shots.size() + 1);
            platform::SaveBitmapPng(w.Backing(), (outDir / name).string());
            const int slide = show->CurrentSlide();
            shots.push_back({name, slide < 0 ? 0 : slide + 1});
        } else if (step.rfind("wait:", 0) == 0) {
            platform::RunEventLoopFor(std::atoi(step.c_str() + 5));
        } else if (step.rfind("click:", 0) == 0 && ParsePoint(step.substr(6), v, 2)) {
            platform::SendMouseButton(w, 1, true, {v[0], v[1]});
            if (!ended) platform::SendMouseButton(w, 1, false, {v[0], v[1]});
        } else if (step.rfind("rclick:", 0) == 0 && ParsePoint(step.substr(7), v, 2)) {
            platform::DismissMenuAfter(50);  // the show menu opens on the release
            platform::SendMouseButton(w, 2, true, {v[0], v[1]});
            if (!ended) platform::SendMouseButton(w, 2, false, {v[0], v[1]});
        } else if (step.rfind("drag:", 0) == 0 && ParsePoint(step.substr(5), v, 4)) {
            platform::SendMouseButton(w, 1, true, {v[0], v[1]});
            for (int i = 1; i <= 9 && !ended; ++i)
                platform::SendMouseMove(w, {v[0] + (v[2] - v[0]) * i / 9, v[1] + (v[3] - v[1]) * i / 9}, true);
            if (!ended) platform::SendMouseButton(w, 1, false, {v[2], v[3]});
        } else {
            if (step == "Menu") platform::DismissMenuAfter(50);  // the menu key opens the show menu
            if (!platform::SendKey(w, step)) {
                std::fprintf(stderr, "pemora-probe show: unknown step '%s'\n", step.c_str());
                bad = true;
            }
        }
        // Each step after the last one's events.
        if (!ended) platform::RunEventLoopFor(0);
    }
    if (!ended) {
        platform::RunEventLoopFor(0);
        if (!ended) {
            show->EndShow(FALSE);
            platform::RunEventLoopFor(0);
            ended = false;  // ended by the probe, not by the show
        } else {
            platform::RunEventLoopFor(0);
        }
    } else {
        platform::RunEventLoopFor(0);  // the show deletes itself
    }
    if (bad) return probe::kExitUsage;

    std::string json = "{\"result\": 0, \"shots\": [";
    for (size_t i = 0; i < shots.size(); ++i)
        json += std::string(i ? ", " : "") + "{\"png\": " + probe::JsonString(shots[i].png) +
                ", \"slide\": " + std::to_string(shots[i].slide) + "}";
    json += "], \"slides_shown\": [";
    bool first = true;
    for (int s : shown) {
        if (s < 0) continue;  // the end slide is not one
        json += std::string(first ? "" : ", ") + std::to_string(s + 1);
        first = false;
    }
    json += std::string("], \"ended\": ") + (ended ? "true" : "false") + "}";
    std::printf("%s\n", json.c_str());
    return probe::kExitOk;
}

const bool registered = probe::Register(
    {"show", "show FILE OUTDIR [--size WxH] [--script S]", "plays a presentation with scripted input", Run});

}  // namespace
