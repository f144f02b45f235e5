// pemora-probe render FILE OUTDIR [WIDTH]: every slide drawn the way the show draws it (show flags: no
// placeholder prompts), as PNG files.
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <new>
#include <string>
#include <vector>

#include "composition/root.h"
#include "docmodel/decode_ahead.h"
#include "docmodel/frame_cache.h"
#include "platform/bitmap.h"
#include "platform/metafile.h"
#include "probe.h"
#include "render/draw_context.h"
#include "render/velmar_view.h"

namespace {

void Print(int result, const std::string& damaged, int slides, int width, int height) {
    std::printf("{\"result\": %d%s, \"slides\": %d, \"width\": %d, \"height\": %d}\n", result, damaged.c_str(),
                slides, width, height);
}

// PNG files compressed at once beside the drawing of one process.
constexpr size_t kWritesInFlight = 6;

struct Drawn {
    int slide;
    int width, height;  // of the image written
};

// Draws the slides `claim` hands out (one past the last when none are left) into `outdir`, and
// returns them with their heights. The `pictures` given and those of the next slide are decoded
// on workers while a slide is drawn; files are written beside the drawing.
std::vector<Drawn> DrawSlides(docmodel::CVelmarDoc& doc, const std::shared_ptr<render::RenderContext>& render,
                              const std::function<int()>& claim, std::vector<uint16_t> pictures,
                              const std::string& outdir, int width, size_t writesInFlight) {
    const int slides = doc.slides().count();
    std::vector<Drawn> drawn;
    render::CVelmarView view(false);
    view.SetRenderContext(render);
    view.SetDocument(&doc);
    // Within the frame cache's budget.
    docmodel::PictureDecodeAhead ahead(doc.GetBinCache(), std::move(pictures), 3,
                                       docmodel::FrameCache::kDefaultBudget);
    // Files are compressed and written beside the drawing of the next slides; a few at a time bound
    // the pixels held.
    std::deque<std::future<void>> writing;
    auto write = [&writing, writesInFlight](platform::Bitmap rendered, std::string path, std::string name) {
        if (writing.size() >= writesInFlight) {
            writing.front().get();
            writing.pop_front();
        }
        writing.push_back(std::async(std::launch::async, [rendered = std::move(rendered), path = std::move(path),
                                                          name = std::move(name)] {
            if (!platform::SavePng(rendered, path))
                std::fprintf(stderr, "pemora-probe render: cannot write %s\n", name.c_str());
        }));
    };
    int next = claim();
    if (next < slides) ahead.Add(docmodel::SlidePictureItems(doc, {next}));
    while (next < slides) {
        const int i = next;
        next = claim();
        if (next < slides) ahead.Add(docmodel::SlidePictureItems(doc, {next}));
        ahead.Feed();
        const docmodel::PageRecord* page = doc.slides().at(i);
        if (!page || page->props.width <= 0 || page->props.height <= 0) continue;
        RECT target{0, 0, width,
                    std::max(1, static_cast<int>(std::lround(double(width) * page->props.height / page->props.width)))};
        platform::Bitmap rendered =
            view.RenderPageToSurface(i, target, render::kDrawShow | render::kDrawSites, 1);
        if (rendered.IsNull()) continue;
        drawn.push_back({i, rendered.Width(), rendered.Height()});
        char name[32];
        std::snprintf(name, sizeof name, "slide-%03d.png", i + 1);
        write(std::move(rendered), (std::filesystem::path(outdir) / name).string(), name);
    }
    for (auto& w : writing) w.get();
    return drawn;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The drawn slides a helper process reports, read to its end.
std::vector<Drawn> ReadDrawn(int fd) {
    std::vector<char> bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    std::vector<Drawn> drawn(bytes.size() / sizeof(Drawn));
    if (!drawn.empty()) std::memcpy(drawn.data(), bytes.data(), drawn.size() * sizeof(Drawn));
    return drawn;
}

// The size reported is that of the last slide drawn, as when one process draws them all; without
// one, the width asked for and no height.
Drawn LastDrawn(const std::vector<Drawn>& drawn, int width) {
    Drawn last{-1, width, 0};
    for (const Drawn& d : drawn)
        if (d.slide > last.slide) last = d;
    return last;
}

struct Helper {
    pid_t pid;
    int fd;
};

int Run(composition::Engine& engine, const std::vector<std::string>& args) {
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
    docmodel::CVelmarDoc doc(engine.Docs());
    engine.Adopt(doc);
    const probe::Opened opened = probe::OpenPresentation(engine, args[0], doc);
    if (opened.result != 0 || opened.nothing) {
        // A PowerPoint file without slides draws nothing and refuses nothing.
        Print(opened.result, "", 0, width, 0);
        return probe::kExitOk;
    }
    // Every slide takes a new surface of some megabytes, freed on a writer thread: kept in the heap
    // rather than handed back to the system, the next one is not faulted in page by page again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    std::error_code ec;
    std::filesystem::create_directories(args[1], ec);
    const int slides = doc.slides().count();
    // The slides are shared out once the document is open, so the drawing runs on several cores while
    // each process keeps its caches to itself.
    const int processes = probe::SingleThreaded() ? probe::ProcessesFor("PEMORA_RENDER_PROCESSES", slides) : 1;
    // The processes take the next slide not yet taken from a counter they share, so a slow slide
    // holds up only the process drawing it.
    static_assert(std::atomic<int>::is_always_lock_free);
    void* shared = processes > 1 ? ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                                          MAP_SHARED | MAP_ANONYMOUS, -1, 0)
                                 : MAP_FAILED;
    if (shared == MAP_FAILED) {
        // Alone, every slide's pictures are decoded ahead as far as the budget goes.
        int next = 0;
        const std::vector<Drawn> drawn =
            DrawSlides(doc, engine.Render(), [&next] { return next++; }, docmodel::SlidePictureItems(doc), args[1], width,
                       kWritesInFlight);
        const Drawn last = LastDrawn(drawn, width);
        Print(0, probe::DamagedField(doc), slides, last.width, last.height);
        return probe::kExitOk;
    }
    auto* counter = new (shared) std::atomic<int>(0);
    // The files written at once are shared out too: each bitmap waiting for its file is megabytes
    // held, and every process has writers of its own.
    const size_t writes = std::max<size_t>(2, kWritesInFlight / size_t(processes));
    const auto claim = [counter, slides] { return std::min(counter->fetch_add(1), slides); };

    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<Helper> helpers;
    for (int k = 1; k < processes; ++k) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) break;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            const std::vector<Drawn> mine = DrawSlides(doc, engine.Render(), claim, {}, args[1], width, writes);
            const bool sent = mine.empty() || WriteAll(pipeFds[1], mine.data(), mine.size() * sizeof(Drawn));
            std::fflush(stderr);
            ::_exit(sent ? 0 : 1);
        }
        ::close(pipeFds[1]);
        if (pid < 0) {
            ::close(pipeFds[0]);
            break;  // the processes there are share the slides
        }
        helpers.push_back({pid, pipeFds[0]});
    }
    std::vector<Drawn> drawn = DrawSlides(doc, engine.Render(), claim, {}, args[1], width, writes);
    bool failed = false;
    for (const Helper& h : helpers) {
        const std::vector<Drawn> theirs = ReadDrawn(h.fd);
        ::close(h.fd);
        int status = 0;
        while (::waitpid(h.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
        drawn.insert(drawn.end(), theirs.begin(), theirs.end());
    }
    ::munmap(shared, sizeof(std::atomic<int>));
    if (failed) {
        std::fprintf(stderr, "pemora-probe render: a drawing process failed\n");
        return probe::kExitFailure;
    }
    const Drawn last = LastDrawn(drawn, width);
    Print(0, probe::DamagedField(doc), slides, last.width, last.height);
    return probe::kExitOk;
}

const bool registered =
    probe::Register({"render", "render FILE OUTDIR [WIDTH]", "draws every slide into OUTDIR/slide-NNN.png", Run,
                     "render shares the slides out over up to 4 processes; PEMORA_RENDER_PROCESSES=N sets the number.\n"});

}  // namespace
