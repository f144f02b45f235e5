// Soak: a scripted show pages through a long presentation for many rounds (forward, back, jumps, pen
// strokes, erase) in the real show window, offscreen, and reports its memory, open file handles and
// threads as it goes. Not a test: it reports figures for a person to read.
//   soak_show [FILE] [ROUNDS]   FILE: a presentation (the corpus's 91-slide file by default);
//                               ROUNDS: 500 by default; figures after round 1, 50 and every 50th.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "composition/readers.h"
#include "composition/root.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/window.h"
#include "slideshow/slide_show.h"

namespace {

struct Figures {
    long rssKb = 0, peakKb = 0, threads = 0, handles = 0;
};

long StatusField(const std::string& name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
    return -1;
}

Figures Measure() {
    Figures f;
    f.rssKb = StatusField("VmRSS");
    f.peakKb = StatusField("VmHWM");
    f.threads = StatusField("Threads");
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++f.handles;
    return f;
}

void Print(int round, long shown, const Figures& f) {
    std::printf("round %4d  slides shown %6ld  rss %7.1f MB  peak %7.1f MB  handles %3ld  threads %3ld\n", round,
                shown, f.rssKb / 1024.0, f.peakKb / 1024.0, f.handles, f.threads);
    std::fflush(stdout);
}

// Lets the events of a step run; a transition or build started by it runs to its end first.
void Settle(slideshow::CSlideShow& show) {
    platform::RunEventLoopFor(0);
    for (int i = 0; i < 300 && show.TransitionRunning(); ++i) platform::RunEventLoopFor(5);
}

void Key(slideshow::CSlideShow& show, const char* name) {
    platform::SendKey(show.Window(), name);
    Settle(show);
}

void Stroke(slideshow::CSlideShow& show, POINT from, POINT to) {
    platform::Window& w = show.Window();
    platform::SendMouseButton(w, 1, true, from);
    for (int i = 1; i <= 8; ++i)
        platform::SendMouseMove(w, {from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8}, true);
    platform::SendMouseButton(w, 1, false, to);
    platform::RunEventLoopFor(0);
}

// One round: from the first slide forward and back, a jump by number, pen strokes and their erasing,
// the last slide and back.
void Round(slideshow::CSlideShow& show, int slides, int round) {
    Key(show, "Home");
    for (int i = 0; i < 6; ++i) Key(show, "Right");
    for (int i = 0; i < 2; ++i) Key(show, "Left");
    const std::string target = std::to_string(1 + (round * 37) % slides);
    for (char c : target) platform::SendKey(show.Window(), std::string(1, c));
    Key(show, "Return");
    show.OnShowCommand(slideshow::kCmdPen);
    Stroke(show, {100, 100}, {500, 300});
    Stroke(show, {500, 100}, {100, 400});
    show.OnShowCommand(slideshow::kCmdErasePen);
    Key(show, "Escape");  // leaves the pen, not the show
    Key(show, "End");
    Key(show, "Left");
}


int Soak(const std::string& file, int rounds) {
    composition::Engine root({.screenDpi = 96});
    docmodel::CVelmarDoc doc(root.Docs());
    int error = 0;
    docmodel::ReadMessage message;
    if (doc.ImportPowerPoint(composition::FileReaders(root).powerPoint, platform::OpenFile(file, {}, error), file, 0,
                             message) == 0) {
        std::fprintf(stderr, "soak_show: %s does not open\n", file.c_str());
        return 1;
    }
    const int slides = doc.slides().count();
    std::printf("%s: %d slides, %d rounds\n", std::filesystem::path(file).filename().c_str(), slides, rounds);

    bool ended = false;
    long shown = 0;
    auto* show = new slideshow::CSlideShow(root.Show(), u"Pemora", 0, -1, -1, false, SIZE{1024, 768},
                                           root.Render());  // deletes itself
    show->onShowEnded = [&ended] { ended = true; };
    show->onSlideShown = [&shown](int) { ++shown; };
    show->Start(&doc);
    for (int i = 0; i < 500 && show->CurrentSlide() < 0 && !ended; ++i) platform::RunEventLoopFor(10);

    Figures at50, last;
    for (int r = 1; r <= rounds && !ended; ++r) {
        Round(*show, slides, r);
        if (r == 1 || r % 50 == 0 || r == rounds) {
            last = Measure();
            if (r == 50) at50 = last;
            Print(r, shown, last);
        }
    }
    if (ended) {
        std::fprintf(stderr, "soak_show: the show ended before the last round\n");
        return 1;
    }
    show->EndShow(FALSE);
    platform::RunEventLoopFor(0);
    if (at50.peakKb > 0) {
        std::printf("peak after %d rounds / after 50: %.3f\n", rounds, double(last.peakKb) / double(at50.peakKb));
        std::printf("rss after %d rounds / after 50: %.3f\n", rounds, double(last.rssKb) / double(at50.rssKb));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* defaultFile =
        "../shared/corpus/ppt/apache-poi/"
        "br.com.diversas.palestras_Nelson_20-_20Temas_20Diversos_20XXXVI_pmrg_462538ba7a204-programa_alianca_12-04-2007.ppt";
    const std::string file = argc > 1 && argv[1][0] ? argv[1] : defaultFile;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 500;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::fprintf(stderr, "soak_show: %s not found (the corpus is not here); nothing measured\n", file.c_str());
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::ToolkitApplication toolkit;
    return Soak(file, rounds);
}
