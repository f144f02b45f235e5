// pemora-probe show FILE OUTDIR [--size WxH] [--script "STEP ..."]: plays a presentation in the real
// show window (offscreen platform), feeding the steps as input, and prints what was shown.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "composition/root.h"
#include "composition/readers.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/font.h"
#include "platform/window.h"
#include "probe.h"
#include "shell/viewer_app.h"
#include "slideshow/slide_show.h"

namespace {

class StderrMessages final : public platform::MessageService {
  public:
    platform::MessageAnswer Show(const platform::Message& message) override {
        std::fprintf(stderr, "message %u: %s\n", message.stringId,
                     platform::FromUtf16(message.text, platform::CodePage::Utf8).c_str());
        return platform::DefaultAnswer(message.buttons);
    }
};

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

int Run(composition::Engine& engine, const std::vector<std::string>& args) {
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

    // The viewer's open road: native files and PowerPoint files alike. Its messages become the result.
    platform::RecordingMessageSink openMessages;
    shell::CPemoraViewerDoc doc(platform::Services::Current(), composition::FileReaders(engine), engine.Docs());
    engine.Adopt(doc);
    {
        platform::ScopedServices scope;
        scope.Messages(openMessages);
        if (!doc.OnOpenDocument(args[0])) {
            // A PowerPoint file without slides opens nothing and says nothing: no show.
            if (openMessages.Messages().empty()) {
                std::printf("{\"result\": 0, \"shots\": [], \"slides_shown\": [], \"ended\": true}\n");
                return probe::kExitOk;
            }
            std::printf("{\"result\": %u}\n", openMessages.Messages().front().stringId);
            return probe::kExitOk;
        }
    }
    // During the show no one answers: every message goes to standard error with its default answer
    // (No where it asks whether to run a program).
    StderrMessages showMessages;
    platform::ScopedServices showScope;
    showScope.Messages(showMessages);

    std::vector<int> shown;
    bool ended = false;
    auto* show = new slideshow::CSlideShow(engine.Show(), u"Pemora", 0, -1, -1, false, size, engine.Render());
    show->onShowEnded = [&ended] { ended = true; };
    double firstFrameMs = -1;
    int framesPainted = 0;
    // The frame a key waits for is timed as it is painted: work the show does after it (drawing the
    // next slides ahead) is not the key's.
    int timedFrame = -1;
    std::chrono::steady_clock::time_point timedFrameAt;
    std::vector<double> keyToFrameMs;
    // Per slide change of the script: from the step's input to the last frame of its transition (none
    // without a transition). A change that no step caused is measured from the change itself.
    using SteadyClock = std::chrono::steady_clock;
    bool scripted = false, inputUsed = true;
    SteadyClock::time_point input;
    struct Change {
        SteadyClock::time_point from;
        std::optional<SteadyClock::time_point> lastFrame;
    };
    std::vector<Change> changes;
    show->onSlideShown = [&](int slide) {
        shown.push_back(slide);
        if (!scripted) return;
        changes.push_back({inputUsed ? SteadyClock::now() : input, std::nullopt});
        inputUsed = true;
    };
    show->onFramePainted = [&] {
        if (framesPainted == timedFrame) timedFrameAt = std::chrono::steady_clock::now();
        if (framesPainted++ == 0) firstFrameMs = probe::MsSinceProcessStart();
        if (!changes.empty() && show->TransitionRunning()) changes.back().lastFrame = SteadyClock::now();
    };
    show->Start(&doc);
    // The first slide comes on the start timer; the script starts once it is on screen.
    for (int i = 0; i < 500 && shown.empty() && !ended; ++i) platform::RunEventLoopFor(10);
    for (int i = 0; i < 500 && framesPainted == 0 && !ended; ++i) platform::RunEventLoopFor(1);

    std::vector<Shot> shots;
    std::stringstream steps(script);
    std::string step;
    bool bad = false;
    scripted = true;
    while (!bad && steps >> step) {
        if (ended) break;
        platform::Window& w = show->Window();
        if (step != "shot" && step != "frame" && step.rfind("wait:", 0) != 0) {
            input = SteadyClock::now();
            inputUsed = false;
        }
        std::vector<int> v;
        if (step == "shot" || step == "frame") {
            // A shot lets a running transition finish first, as a viewer would see the slide.
            for (int i = 0; step == "shot" && i < 600 && show->TransitionRunning(); ++i) platform::RunEventLoopFor(10);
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
            const int paintedBefore = framesPainted;
            timedFrame = framesPainted;
            const auto pressed = std::chrono::steady_clock::now();
            if (!platform::SendKey(w, step)) {
                std::fprintf(stderr, "pemora-probe show: unknown step '%s'\n", step.c_str());
                bad = true;
            } else if (step != "Menu" && step != "Escape") {
                // Until the key's first frame is on screen (a key that changes nothing shows none).
                for (int i = 0; i < 100 && !ended && framesPainted == paintedBefore; ++i) platform::RunEventLoopFor(1);
                keyToFrameMs.push_back(framesPainted == paintedBefore
                                           ? -1
                                           : std::chrono::duration<double, std::milli>(timedFrameAt - pressed)
                                                 .count());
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

    // The 41582 that the open told for a document cut short is its damaged mark.
    std::string json = "{\"result\": 0" + probe::DamagedField(doc) + ", \"shots\": [";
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
    json += std::string("], \"ended\": ") + (ended ? "true" : "false");
    auto ms = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", v);
        return std::string(v < 0 ? "null" : text);
    };
    json += ", \"first_frame_ms\": " + ms(firstFrameMs) + ", \"key_to_frame_ms\": [";
    for (size_t i = 0; i < keyToFrameMs.size(); ++i) json += std::string(i ? ", " : "") + ms(keyToFrameMs[i]);
    json += "], \"transition_ms\": [";
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        json += std::string(i ? ", " : "") +
                ms(c.lastFrame ? std::chrono::duration<double, std::milli>(*c.lastFrame - c.from).count() : -1);
    }
    json += "]}";
    std::printf("%s\n", json.c_str());
    return probe::kExitOk;
}

const bool registered = probe::Register(
    {"show", "show FILE OUTDIR [--size WxH] [--script S]", "plays a presentation with scripted input", Run,
     "script steps of show, separated by spaces:\n"
     "  shot                 the window as a PNG once a running transition has ended (shot-001.png, ...)\n"
     "  frame                the window as a PNG at once, in the middle of a transition or build\n"
     "  wait:MS              the show runs on for MS milliseconds\n"
     "  click:X,Y            a left click at X,Y of the window\n"
     "  rclick:X,Y           a right click (the show menu opens and is closed again)\n"
     "  drag:X1,Y1,X2,Y2     the left button held from X1,Y1 to X2,Y2 (drawing with the pen)\n"
     "  KEY                  a key: Right, Left, Space, Return, BackSpace, Escape, Home, End, PageUp,\n"
     "                       PageDown, Menu, a letter, a digit, F1..F24, KP0..KP9\n"});

}  // namespace
